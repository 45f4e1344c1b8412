#pragma once

// The ES 1.1 device's test fixtures: the headless ES 1.1 context with the
// device's own type, and the device over a recording GL table.

#include <gtest/gtest.h>

#include "External/lumerka/Library/PropertySheet.h"
#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/GfxDevice/CombinerWord.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

// Combiner words the tests use.
const uint32_t kModulateTexturePrevious = MakeCombinerWord(kCombinerModulate, kCombinerSourceTexture, 0,
                                                           kCombinerSourcePrevious, 0);
const uint32_t kReplaceTexture = MakeCombinerWord(kCombinerReplace, kCombinerSourceTexture, 0,
                                                  kCombinerSourcePrevious, 0);

class GLESDeviceTest : public HeadlessDeviceTest
{
protected:
    int ClientVersion() const override { return 1; }
    GfxDeviceGLES& GetDevice() { return static_cast<GfxDeviceGLES&>(GetGfxDevice()); }

    // One texture stage sampling the texture as "_MainTex" with the given
    // combiner words, set on the device through the sheet; the caller
    // deletes the combiners when done drawing.
    TextureCombinersHandle* SetTextureCombiner(Lumerka::PropertySheet& sheet, TextureName texture,
                                               uint32_t colorWord, uint32_t alphaWord)
    {
        const int mainTex = FastPropertyName("_MainTex").index;
        sheet.SetTextureID(mainTex, texture, kTexDim2D);
        m_Stage = ShaderTexStage();
        m_Stage.textureNameID = mainTex;
        m_Stage.colorCombiner = colorWord;
        m_Stage.alphaCombiner = alphaWord;
        m_Stage.hasConstantColor = m_UseConstant;
        m_Stage.constantColor = m_Constant;
        TextureCombinersHandle* combiners = GetDevice().CreateCombiners(1, &m_Stage, nullptr, false, false);
        if (combiners != nullptr)
            GetDevice().SetCombiners(combiners, &sheet);
        return combiners;
    }
    TextureCombinersHandle* SetTextureCombiner(Lumerka::PropertySheet& sheet, TextureName texture, uint32_t word)
    {
        return SetTextureCombiner(sheet, texture, word, word);
    }

    // A 2x2 texture, bottom row first: red, green / blue, white.
    TextureName UploadQuadrantTexture()
    {
        static const uint8_t kTexels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        const TextureName texture = GetDevice().AllocTextureName();
        EXPECT_TRUE(
            GetDevice().UploadImage2D(texture, kTexDim2D, kTexels, sizeof(kTexels), 2, 2, kTexFormatRGBA32, 1, 0, 0));
        GetDevice().SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
        return texture;
    }

    void NoCulling()
    {
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        GetDevice().BindRasterState(GetDevice().MakeRasterState(noCull));
    }

    ShaderTexStage m_Stage;
    bool m_UseConstant = false;
    Vector4f m_Constant;
};

// The ES 1.1 device against a recording GL table with no context behind it.
class RecordedGLESDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordingGLESApi(&m_Log, false);
        DeviceCaps = GfxDeviceCaps();
        DeviceCaps.maxTexUnits = 2;
        DeviceCaps.maxTexCoords = 2;
        DeviceCaps.maxLights = 8;
        DeviceCaps.maxTextureSize = 2048;
        DeviceCaps.hasRenderToTexture = true;
        DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        ConfigureCaps(DeviceCaps);
        m_Device = new GfxDeviceGLES();
        SetGfxDevice(m_Device);
        m_Log.Clear();
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        UninstallRecordingGLESApi();
        renderLoopStateReuse = false;
    }
    virtual void ConfigureCaps(GfxDeviceCaps&) {}

    GLCallLog m_Log;
    GfxDeviceGLES* m_Device = nullptr;
};

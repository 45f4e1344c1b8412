#pragma once

// The ES 2.0 device's test fixtures: the headless context with the device's
// own type, a console capture, and the device over a recording GL table.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "External/lumerka/Library/PropertySheet.h"
#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

class GLES20DeviceTest : public HeadlessDeviceTest
{
protected:
    GfxDeviceGLES20& GetDevice() { return static_cast<GfxDeviceGLES20&>(GetGfxDevice()); }

    // One texture stage sampling the texture as "_MainTex" with the given
    // combiner word, set on the device through the sheet; the caller
    // deletes the combiners when done drawing.
    TextureCombinersHandle* SetTextureCombiner(Lumerka::PropertySheet& sheet, TextureName texture,
                                               uint32_t combiner)
    {
        const int mainTex = FastPropertyName("_MainTex").index;
        sheet.SetTextureID(mainTex, texture, kTexDim2D);
        ShaderTexStage stage;
        stage.textureNameID = mainTex;
        stage.colorCombiner = stage.alphaCombiner = combiner;
        TextureCombinersHandle* combiners = GetDevice().CreateCombiners(1, &stage, nullptr, false, false);
        if (combiners != nullptr)
            GetDevice().SetCombiners(combiners, &sheet);
        return combiners;
    }
};

// Captures the console (engine log) between construction and Text().
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    std::string Text();

private:
    FILE* m_File;
};

// The ES 2.0 device against a recording GL table with no context behind it.
class RecordedDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordingGLES20Api(&m_Log, false);
        DeviceCaps = GfxDeviceCaps();
        DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = 8;
        DeviceCaps.maxTextureSize = 2048;
        DeviceCaps.gles20.hasGLSL = true;
        DeviceCaps.hasTwoSidedStencil = true;
        m_Device = new GfxDeviceGLES20();
        SetGfxDevice(m_Device);
        m_Log.Clear();
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        UninstallRecordingGLES20Api();
    }

    GLCallLog m_Log;
    GfxDeviceGLES20* m_Device = nullptr;
};

// What both OpenGL ES devices send GL the same way, against each device over
// its recording GL table with no context behind it: one table of devices,
// the same tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/MainFramebuffer.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// A device of the table (1: ES 1.1, 2: ES 2.0) over its recording table.
class SharedRecordedTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // The recording table goes in before the device exists, so GL calls made by a device
        // constructor land in m_Log and need no context.
        if (GetParam() == 1)
            InstallRecordingGLESApi(&m_Log, false);
        else
            InstallRecordingGLES20Api(&m_Log, false);
        // DeviceCaps is global and the tests change it, so every test starts again from defaults.
        // The values are set before the device is constructed, so a constructor that reads them
        // sees these and not those of the previous test.
        DeviceCaps = GfxDeviceCaps();
        DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = 2;
        DeviceCaps.maxTextureSize = 2048;
        DeviceCaps.gles20.hasGLSL = true;
        GfxDeviceGL* device = nullptr;
        if (GetParam() == 1)
            device = new GfxDeviceGLES();
        else
            device = new GfxDeviceGLES20();
        m_Device = device;
        SetGfxDevice(device);
        // Drops the calls logged while the device was built, so the counts in a test start at
        // zero.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the device goes while the recording table is still
        // installed, so GL calls made during its destruction are logged instead of reaching the
        // restored table.
        DestroyGfxDevice();
        if (GetParam() == 1)
            UninstallRecordingGLESApi();
        else
            UninstallRecordingGLES20Api();
    }

    // The recorder keeps a plain pointer to this log from SetUp until the uninstall in TearDown.
    GLCallLog m_Log;
    // The same pointer SetGfxDevice received; the fixture never deletes it itself and ends the
    // device through DestroyGfxDevice.
    GfxDeviceGL* m_Device = nullptr;
};

std::string DeviceName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 1 ? "ES11" : "ES20";
}

// Source bytes for a whole mip chain plus 16 spare ones. Tests pass the full vector size to the
// upload, so it has to accept more data than the chain needs. The fill value is arbitrary, since
// the tests look at the calls and not at the texels.
std::vector<uint8_t> ChainData(int width, int height, int format, int mips)
{
    return std::vector<uint8_t>(size_t(ComputeMipLevelsSize(width, height, format, mips)) + 16, 0x55);
}
} // namespace

// SetUp and TearDown treat 1 as ES 1.1 and anything else as ES 2.0, so a third value here would
// run the ES 2.0 device again.
INSTANTIATE_TEST_SUITE_P(Devices, SharedRecordedTest, ::testing::Values(1, 2), DeviceName);

TEST_P(SharedRecordedTest, SkippedLevelsAndLevelsAboveTheMaximumSizeShiftTheGLLevels)
{
    struct Case
    {
        // size is the edge of source level 0, mips the length of the chain, skip the number of top
        // levels asked to be left out, and maxSize the device limit for the case.
        int size, mips, skip, maxSize;
        // What GL should see: the edge of its level 0 and the number of levels. For 256 with 9
        // levels and a skip of 2 that is 256 / 4 = 64 and 9 - 2 = 7.
        int firstGLSize, definedLevels;
    } cases[] = {
        {256, 9, 2, 2048, 64, 7},      // source levels 2-8 become GL levels 0-6
        {2048, 12, 0, 1024, 1024, 11}, // level 0 is too large: GL level 0 is source level 1
        {256, 9, 20, 2048, 1, 1},      // a skip past the chain keeps the last level
    };
    // Lets the device set the highest mip level, which the last two checks of the loop look for.
    DeviceCaps.hasMipMaxLevel = true;
    for (const Case& c : cases)
    {
        DeviceCaps.maxTextureSize = c.maxSize;
        std::vector<uint8_t> data = ChainData(c.size, c.size, kTexFormatRGBA32, c.mips);
        m_Log.Clear();
        ASSERT_TRUE(m_Device->UploadImage2D(40, kTexDim2D, data.data(), int(data.size()), c.size, c.size,
                                            kTexFormatRGBA32, c.mips, 1, c.skip));
        EXPECT_EQ(m_Log.Count("TexImage2D("), c.definedLevels) << c.size;
        EXPECT_EQ(m_Log.Count(FormatToString("TexImage2D(3553, 0, 6408, %d, %d,", c.firstGLSize, c.firstGLSize)), 1)
            << m_Log.Joined();
        // Each source chain runs down to 1x1, so the last GL level is 1x1 too. In the third case
        // it is also level 0, and this check matches the same call as the one before.
        EXPECT_EQ(m_Log.Count(FormatToString("TexImage2D(3553, %d, 6408, 1, 1,", c.definedLevels - 1)), 1)
            << m_Log.Joined();
        // The highest level is the last one defined, so the texture is complete.
        EXPECT_EQ(m_Log.Count("TexParameteri(3553, 33085, "), 1) << m_Log.Joined();
        // Together with the count above, which accepts any value, this shows that the level is set
        // once and to the right number.
        EXPECT_EQ(m_Log.Count(FormatToString("TexParameteri(3553, 33085, %d)", c.definedLevels - 1)), 1)
            << m_Log.Joined();
    }
}

// One format table for both devices; only the internal format BGRA data
// takes differs (the BGRA extension each device checks).
TEST_P(SharedRecordedTest, FormatsGoNativeConvertedOrDecompressed)
{
    // The log prints GL enums in decimal: 3553 is GL_TEXTURE_2D, 6408 GL_RGBA, 32993 GL_BGRA_EXT
    // and 5121 GL_UNSIGNED_BYTE.
    const char* const nativeBGRA = GetParam() == 1 ? "TexImage2D(3553, 0, 32993, 2, 2, 0, 32993, 5121, ptr)"
                                                   : "TexImage2D(3553, 0, 6408, 2, 2, 0, 32993, 5121, ptr)";
    struct Case
    {
        // The sizes fix the byte count of a compressed upload. DXT1 at 6x6 rounds up to 2x2 blocks
        // of 8 bytes, so 32; PVRTC at 4 bits per pixel counts at least 8x8 pixels, so 4x4 also
        // takes 32.
        int format, width, height;
        bool supported;
        const char* expected;
        // Null means that the console is not checked, not that it has to stay silent.
        const char* warning;
    } cases[] = {
        {kTexFormatDXT1, 4, 4, true, "CompressedTexImage2D(3553, 0, 33776, 4, 4, 0, 8, ptr)", nullptr},
        {kTexFormatDXT1, 6, 6, true, "CompressedTexImage2D(3553, 0, 33776, 6, 6, 0, 32, ptr)", nullptr},
        {kTexFormatPVRTC_RGB4, 4, 4, true, "CompressedTexImage2D(3553, 0, 35840, 4, 4, 0, 32, ptr)", nullptr},
        {kTexFormatETC_RGB4, 4, 4, true, "CompressedTexImage2D(3553, 0, 36196, 4, 4, 0, 8, ptr)", nullptr},
        {kTexFormatPVRTC_RGBA4, 8, 8, false, "TexImage2D(3553, 0, 6408, 8, 8, 0, 6408, 5121, ptr)",
         "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {kTexFormatDXT5, 4, 4, false, "TexImage2D(3553, 0, 6408, 4, 4, 0, 6408, 5121, ptr)",
         "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {kTexFormatETC_RGB4, 4, 4, false, "TexImage2D(3553, 0, 6408, 4, 4, 0, 6408, 5121, ptr)",
         "WARNING: ETC texture format is not supported, decompressing texture\n"},
        // ATC never goes to GL compressed, whatever the capabilities say.
        {kTexFormatATC_RGB4, 4, 4, true, "TexImage2D(3553, 0, 6408, 4, 4, 0, 6408, 5121, ptr)",
         "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {kTexFormatBGRA32, 2, 2, true, nativeBGRA, nullptr},
        {kTexFormatBGRA32, 2, 2, false, "TexImage2D(3553, 0, 6408, 2, 2, 0, 6408, 5121, ptr)", nullptr},
        {kTexFormatARGB32, 2, 2, true, "TexImage2D(3553, 0, 6408, 2, 2, 0, 6408, 5121, ptr)", nullptr},
        {kTexFormatARGB32, 2, 2, false, "TexImage2D(3553, 0, 6408, 2, 2, 0, 6408, 5121, ptr)", nullptr},
        {kTexFormatRGB24Alias, 2, 2, true, "TexImage2D(3553, 0, 6407, 2, 2, 0, 6407, 5121, ptr)", nullptr},
        {kTexFormatRGB565, 2, 2, true, "TexImage2D(3553, 0, 6407, 2, 2, 0, 6407, 33635, ptr)", nullptr},
        {kTexFormatARGB4444, 2, 2, true, "TexImage2D(3553, 0, 6408, 2, 2, 0, 6408, 32819, ptr)", nullptr},
        {kTexFormatAlpha16, 2, 2, false, "TexImage2D(3553, 0, 6406, 2, 2, 0, 6406, 5121, ptr)", nullptr},
    };
    for (const Case& c : cases)
    {
        // Only the entry of this format changes, so a format listed twice overwrites its own
        // earlier answer.
        DeviceCaps.supportsTextureFormat[c.format] = c.supported;
        std::vector<uint8_t> data = ChainData(c.width, c.height, c.format, 1);
        m_Log.Clear();
        // A new capture for each case, so a warning from an earlier one cannot satisfy the check
        // below.
        ConsoleCapture console;
        ASSERT_TRUE(m_Device->UploadImage2D(41, kTexDim2D, data.data(), int(data.size()), c.width, c.height,
                                            c.format, 1, 1, 0))
            << c.format;
        EXPECT_EQ(m_Log.Count(c.expected), 1) << c.format << "\n" << m_Log.Joined();
        if (c.warning != nullptr)
        {
            EXPECT_TRUE(console.Contains(c.warning)) << c.format << ": " << console.Text();
        }
    }
}

TEST_P(SharedRecordedTest, ReadBackRefusesRectanglesOutsideTheImage)
{
    PixelImage image(20, 10, kTexFormatRGBA32);
    ConsoleCapture console;
    // The last two arguments place the block in the image, which is 20 wide and 10 high: 11 + 10
    // passes the right edge, 1 + 10 in the next call passes the top row count, and -1 starts
    // before the first column.
    EXPECT_FALSE(m_Device->ReadPixelsToImage(image, 0, 0, 10, 10, 11, 0));
    EXPECT_FALSE(m_Device->ReadPixelsToImage(image, 0, 0, 10, 10, 0, 1));
    EXPECT_FALSE(m_Device->ReadPixelsToImage(image, 0, 0, 10, 10, -1, 0));
    // The refusal has to come before GL is asked for any pixels.
    EXPECT_EQ(m_Log.Count("ReadPixels("), 0);
    // A view onto the memory of image with 16 bytes a row (4 pixels of 4 bytes). The 4x4 block
    // fits it exactly, so the refusal is about the format and not the bounds.
    PixelImageRef unsupported(kTexFormatBGRA32, 4, 4, 16, image.GetData());
    EXPECT_FALSE(m_Device->ReadPixelsToImage(unsupported, 0, 0, 4, 4, 0, 0));
    // A 10x10 block into a 20-wide image always reads through a buffer.
    EXPECT_TRUE(m_Device->ReadPixelsToImage(image, 3, 4, 10, 10, 10, 0));
    EXPECT_EQ(m_Log.Count("ReadPixels(3, 4, 10, 10, 6408, 5121, ptr)"), 1) << m_Log.Joined();
}

// What both devices reset: after it the same state objects reach GL again.
TEST_P(SharedRecordedTest, AResetForgetsEveryBoundStateObject)
{
    GfxBlendState additive;
    // A destination factor other than the default zero makes this state need blending, so binding
    // it has to enable GL_BLEND.
    additive.dstBlend = additive.dstBlendAlpha = kBlendOne;
    DeviceBlendState* blend = m_Device->MakeBlendState(additive);
    GfxDepthState depthDesc;
    depthDesc.depthFunc = kFuncLess;
    DeviceDepthState* depth = m_Device->MakeDepthState(depthDesc);
    GfxStencilState stencilDesc;
    stencilDesc.stencilEnable = true;
    DeviceStencilState* stencil = m_Device->MakeStencilState(stencilDesc);
    // Makes the three objects current. Without the reset that follows, binding them again could be
    // skipped as redundant.
    m_Device->BindBlendState(blend, 0.0F);
    m_Device->BindDepthState(depth);
    m_Device->BindStencilState(stencil, 1);

    m_Device->InvalidateState();
    // Leaves only the second round of binds in the log, so each count of one below belongs to it.
    m_Log.Clear();
    m_Device->BindBlendState(blend, 0.0F);
    m_Device->BindDepthState(depth);
    m_Device->BindStencilState(stencil, 1);
    EXPECT_EQ(m_Log.Count("Enable(3042)"), 1) << m_Log.Joined(); // GL_BLEND
    EXPECT_EQ(m_Log.Count("Enable(2929)"), 1);                   // GL_DEPTH_TEST
    EXPECT_EQ(m_Log.Count("DepthFunc(513)"), 1);
    EXPECT_EQ(m_Log.Count("Enable(2960)"), 1); // GL_STENCIL_TEST
    EXPECT_EQ(m_Log.Count("StencilMask("), 1);
}

namespace
{
// The shell's end of the device's present.
class PresentingShell : public MainFramebufferShell
{
public:
    unsigned GetMainFramebuffer() override { return 0; }
    // With no multisampling reported there is nothing to resolve, and presents is all this shell
    // keeps track of.
    bool IsMultisampleActive(unsigned) override { return false; }
    bool ResolveMultisampleInto(unsigned, unsigned, unsigned, unsigned, unsigned) override { return false; }
    void PresentFrame() override { presents++; }
    int presents = 0;
};
} // namespace

// The frame's present goes through the device, which flushes its work and
// asks the shell to show its main framebuffer; without a shell it flushes.
TEST_P(SharedRecordedTest, ThePresentFlushesAndHandsTheFrameToTheShell)
{
    // No shell is set yet, so this covers the flush on its own.
    m_Device->PresentFrame();
    EXPECT_EQ(1, m_Log.Count("Flush("));
    PresentingShell shell;
    SetMainFramebufferShell(&shell);
    m_Device->PresentFrame();
    m_Device->PresentFrame();
    // The shell is a local object, so the global pointer to it is cleared before it goes out of
    // scope and before TearDown destroys the device.
    SetMainFramebufferShell(nullptr);
    EXPECT_EQ(2, shell.presents);
    // The log is not cleared in between: one flush without the shell and two with it.
    EXPECT_EQ(3, m_Log.Count("Flush("));
}

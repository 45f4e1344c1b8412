// Texture uploads and read-back of the ES 1.1 device: which levels, formats
// and sizes reach GL (recording table), and every upload format drawn and
// read back on Mesa.

#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Word.h"

namespace
{
std::vector<uint8_t> ChainData(int width, int height, int format, int mips)
{
    return std::vector<uint8_t>(size_t(ComputeMipLevelsSize(width, height, format, mips)) + 16, 0x55);
}
} // namespace

TEST_F(RecordedGLESDeviceTest, FormatsGoNativeConvertedOrDecompressed)
{
    struct Case
    {
        int format, width, height;
        bool supported;
        const char* expected;
        const char* warning;
    } cases[] = {
        {kTexFormatDXT1, 4, 4, true, "CompressedTexImage2D(3553, 0, 33776, 4, 4, 0, 8, ptr)", nullptr},
        {kTexFormatETC_RGB4, 4, 4, true, "CompressedTexImage2D(3553, 0, 36196, 4, 4, 0, 8, ptr)", nullptr},
        {kTexFormatPVRTC_RGBA4, 8, 8, false, "TexImage2D(3553, 0, 6408, 8, 8, 0, 6408, 5121, ptr)",
         "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {kTexFormatDXT5, 4, 4, false, "TexImage2D(3553, 0, 6408, 4, 4, 0, 6408, 5121, ptr)",
         "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {kTexFormatATC_RGB4, 4, 4, true, "TexImage2D(3553, 0, 6408, 4, 4, 0, 6408, 5121, ptr)",
         "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {kTexFormatBGRA32, 2, 2, true, "TexImage2D(3553, 0, 32993, 2, 2, 0, 32993, 5121, ptr)", nullptr},
        {kTexFormatBGRA32, 2, 2, false, "TexImage2D(3553, 0, 6408, 2, 2, 0, 6408, 5121, ptr)", nullptr},
        {kTexFormatARGB32, 2, 2, false, "TexImage2D(3553, 0, 6408, 2, 2, 0, 6408, 5121, ptr)", nullptr},
        {kTexFormatRGB565, 2, 2, true, "TexImage2D(3553, 0, 6407, 2, 2, 0, 6407, 33635, ptr)", nullptr},
        {kTexFormatARGB4444, 2, 2, true, "TexImage2D(3553, 0, 6408, 2, 2, 0, 6408, 32819, ptr)", nullptr},
        {kTexFormatAlpha16, 2, 2, false, "TexImage2D(3553, 0, 6406, 2, 2, 0, 6406, 5121, ptr)", nullptr},
    };
    for (const Case& c : cases)
    {
        DeviceCaps.supportsTextureFormat[c.format] = c.supported;
        std::vector<uint8_t> data = ChainData(c.width, c.height, c.format, 1);
        m_Log.Clear();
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

TEST_F(RecordedGLESDeviceTest, UploadsStopAtTheDataTheyAreGiven)
{
    std::vector<uint8_t> data(4096, 0);
    ConsoleCapture console;
    EXPECT_FALSE(m_Device->UploadImage2D(42, 3, data.data(), 64, 4, 4, kTexFormatRGBA32, 1, 0, 0));
    EXPECT_TRUE(console.Contains("Incorrect texture dimension! (dimension = 3)"));
    // 8x8 RGBA32 with 4 levels needs 340 bytes.
    EXPECT_FALSE(m_Device->UploadImage2D(42, kTexDim2D, data.data(), 339, 8, 8, kTexFormatRGBA32, 4, 0, 0));
    EXPECT_FALSE(m_Device->UpdateImage2DRect(44, data.data(), 15, 0, 0, 0, 2, 2, kTexFormatRGBA32));
    EXPECT_EQ(m_Log.Count("TexImage2D"), 0);
    EXPECT_EQ(m_Log.Count("TexSubImage2D"), 0);
    std::vector<uint8_t> block(2 * 2 * 4, 9);
    ASSERT_TRUE(m_Device->UpdateImage2DRect(51, block.data(), int(block.size()), 1, 2, 3, 2, 2, kTexFormatARGB32));
    EXPECT_EQ(m_Log.Count("TexSubImage2D(3553, 1, 2, 3, 2, 2, 6408, 5121, ptr)"), 1) << m_Log.Joined();
}

struct UploadFormatCase
{
    const char* name;
    int format;
};

class GLESUploadImageTest : public GLESDeviceTest, public ::testing::WithParamInterface<UploadFormatCase>
{
};

// A 4x4 texture of one colour, made in the format from RGBA32 by the
// blitter (or taken as it is for the compressed formats' decoded tests),
// drawn over the screen and read back into an RGBA32 image.
TEST_P(GLESUploadImageTest, EveryFormatDrawsItsColourAndReadsBack)
{
    const int format = GetParam().format;
    GfxDeviceGLES& device = GetDevice();
    PixelImage source(4, 4, kTexFormatRGBA32);
    for (int i = 0; i < 16; ++i)
    {
        uint8_t* p = source.GetData() + i * 4;
        p[0] = 255;
        p[1] = 0;
        p[2] = 255;
        p[3] = 255;
    }
    PixelImage converted(4, 4, format);
    ASSERT_TRUE(converted.BlitFrom(source));
    const TextureName texture = device.AllocTextureName();
    ASSERT_TRUE(device.UploadImage2D(texture, kTexDim2D, converted.GetData(),
                                     ComputeTextureSize(4, 4, format), 4, 4, format, 1, 0, 0));
    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearAll, black, 1.0F, 0);
    NoCulling();
    Lumerka::PropertySheet sheet;
    TextureCombinersHandle* combiners = SetTextureCombiner(sheet, texture, kReplaceTexture);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    device.DeleteCombiners(combiners);
    // An alpha-only texture has no colour: replacing gives black.
    const bool alphaOnly = format == kTexFormatAlpha8;
    const RGBA expected = alphaOnly ? RGBA{0, 0, 0, 255} : RGBA{255, 0, 255, 255};
    ExpectPixel(32, 32, expected, 8);

    PixelImage readBack(8, 8, kTexFormatRGBA32);
    memset(readBack.GetData(), 0, size_t(8) * 8 * 4);
    ASSERT_TRUE(device.ReadPixelsToImage(readBack, 30, 30, 4, 4, 2, 2));
    const uint8_t* inside = readBack.GetData() + (3 * 8 + 3) * 4;
    EXPECT_NEAR(inside[0], expected.r, 8);
    EXPECT_NEAR(inside[1], expected.g, 8);
    EXPECT_EQ(readBack.GetData()[0], 0);
    device.DeleteTextureName(texture);
}

INSTANTIATE_TEST_SUITE_P(Formats, GLESUploadImageTest,
                         ::testing::Values(UploadFormatCase{"Alpha8", kTexFormatAlpha8},
                                           UploadFormatCase{"ARGB4444", kTexFormatARGB4444},
                                           UploadFormatCase{"RGB24", kTexFormatRGB24},
                                           UploadFormatCase{"RGBA32", kTexFormatRGBA32},
                                           UploadFormatCase{"ARGB32", kTexFormatARGB32},
                                           UploadFormatCase{"RGB565", kTexFormatRGB565},
                                           UploadFormatCase{"RGBA4444", kTexFormatRGBA4444},
                                           UploadFormatCase{"BGRA32", kTexFormatBGRA32}),
                         [](const ::testing::TestParamInfo<UploadFormatCase>& info) {
                             return std::string(info.param.name);
                         });

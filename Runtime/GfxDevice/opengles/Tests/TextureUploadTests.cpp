// Texture uploads and read-back of the ES 1.1 device: the requests it
// refuses (recording table), and every upload format drawn and read back on
// Mesa. What both devices upload the same way is tested on both in
// opengl/Tests.

#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Word.h"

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

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/GL/GLContext.h"
#include "PlatformDependent/iPhonePlayer/Tests/LowerResBlitTestSupport.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
bool SameRect(const ScreenRect& a, const ScreenRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
} // namespace

// A 16 x 8 frame of four coloured quarters drawn over a 64 x 64 display by
// the engine's copy blit on both ES devices: each quarter lands upright and
// whole, the render window rectangle is the frame's again afterwards, and
// one hidden, unsaved texture object carries every blit.
TEST(LowerResBlitTexture, TheFrameIsCopiedOverTheWholeDisplayOnEitherDevice)
{
    for (int clientVersion : {2, 1})
    {
        GLSurfaceFormat format;
        format.clientVersion = clientVersion;
        GLContext* context = GLContext::CreateHeadless(64, 64, format);
        ASSERT_NE(nullptr, context) << clientVersion;
        BlitCopyEngine engine;
        ASSERT_TRUE(engine.SetUp()) << clientVersion;
        GfxDevice& device = GetGfxDevice();
        // Rows from the bottom: red and green, then blue and white.
        std::vector<uint8_t> texels(16 * 8 * 4);
        for (int y = 0; y < 8; y++)
        {
            for (int x = 0; x < 16; x++)
            {
                uint8_t* p = &texels[size_t(y * 16 + x) * 4];
                const bool right = x >= 8, top = y >= 4;
                p[0] = uint8_t(!top && !right ? 255 : (top && right ? 255 : 0));
                p[1] = uint8_t(!top && right ? 255 : (top && right ? 255 : 0));
                p[2] = uint8_t(top ? 255 : 0);
                p[3] = 255;
            }
        }
        const TextureName frame = device.AllocTextureName();
        ASSERT_TRUE(device.UploadImage2D(frame, kTexDim2D, texels.data(), int(texels.size()), 16, 8,
                                         kTexFormatRGBA32, 1, 0, 0));
        device.SetTextureParams(frame, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
        const ScreenRect target{0, 0, 16, 8};
        SetRenderWindowRect(target);
        ConsoleCapture console;
        BlitLowerResTexture(frame, 16, 8, 64, 64);
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(context->ReadPixels(pixels));
        const struct
        {
            int x, y, r, g, b;
        } expected[] = {{1, 1, 255, 0, 0}, {30, 30, 255, 0, 0}, {62, 1, 0, 255, 0}, {34, 30, 0, 255, 0},
                        {1, 62, 0, 0, 255}, {30, 34, 0, 0, 255}, {62, 62, 255, 255, 255}, {34, 34, 255, 255, 255}};
        for (const auto& e : expected)
        {
            const uint8_t* p = &pixels[size_t(e.y * 64 + e.x) * 4];
            EXPECT_EQ(e.r, p[0]) << "ES " << clientVersion << " at " << e.x << "," << e.y;
            EXPECT_EQ(e.g, p[1]) << "ES " << clientVersion << " at " << e.x << "," << e.y;
            EXPECT_EQ(e.b, p[2]) << "ES " << clientVersion << " at " << e.x << "," << e.y;
        }
        EXPECT_TRUE(SameRect(target, GetRenderWindowRect())) << clientVersion;
        LowerResBlitTexture* wrapper = GetLowerResBlitTexture();
        ASSERT_NE(nullptr, wrapper);
        EXPECT_EQ(13, wrapper->GetHideFlags());
        EXPECT_EQ(frame, wrapper->GetTextureID());
        EXPECT_EQ(16, wrapper->GetDataWidth());
        EXPECT_EQ(8, wrapper->GetDataHeight());
        EXPECT_FLOAT_EQ(1.0f / 16.0f, wrapper->GetTexelSizeX());
        EXPECT_FLOAT_EQ(1.0f / 8.0f, wrapper->GetTexelSizeY());
        EXPECT_FALSE(wrapper->HasMipMap());
        // A later blit (another frame texture after the context came back)
        // goes through the same object with the new name.
        const TextureName again = device.AllocTextureName();
        ASSERT_TRUE(device.UploadImage2D(again, kTexDim2D, texels.data(), int(texels.size()), 16, 8,
                                         kTexFormatRGBA32, 1, 0, 0));
        BlitLowerResTexture(again, 16, 8, 64, 64);
        EXPECT_EQ(wrapper, GetLowerResBlitTexture());
        EXPECT_EQ(again, wrapper->GetTextureID());
        EXPECT_FALSE(console.Contains("rror")) << console.Text();
        device.DeleteTextureName(frame);
        device.DeleteTextureName(again);
        engine.TearDown();
        delete context;
    }
}

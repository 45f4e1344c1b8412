/*
 * Drives the common base of video textures with a simulated camera whose pixel values encode their
 * position, so a misplaced or wrongly padded texel shows as a wrong number. A test sets
 * frameArrived, calls Play and then the static UpdateAll, which reaches Update on playing
 * textures; Update fills the padded buffer and uploads it. The checks read that buffer and the
 * call log of the recording device. The last test stands apart and checks entries of the YUV
 * conversion tables.
 */
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

#include <memory>

#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/Image.h"

namespace
{
// Stands in for the camera texture: frames of a set size, written as a
// gradient, in the camera's BGRA order.
class SimulatedCameraTexture : public BaseVideoTexture
{
public:
    SimulatedCameraTexture(int width, int height)
        : BaseVideoTexture(kMemTexture, kCreateOnMainThread), m_FrameWidth(width), m_FrameHeight(height)
    {
    }
    void Update() override
    {
        // Counted before the early return, so a test can tell an Update that found no frame from
        // one that was never called.
        ++updates;
        if (!frameArrived)
            return;
        // One set flag stands for one frame. The next UpdateAll still calls Update but uploads
        // nothing, which is how the tests see DidUpdateThisFrame fall back to false.
        frameArrived = false;
        if (GetImageBuffer() == nullptr)
            AllocateFrameBuffer(m_FrameWidth, m_FrameHeight);
        // The buffer stays null when the frame size overflows, so this is asked again after the
        // allocation and nothing is written or uploaded.
        uint32_t* pixels = GetImageBuffer();
        if (pixels == nullptr)
            return;
        // Rows are a padded width apart, not a frame width: with 17 pixels padded to 18, pixel (0,
        // 1) lies at index 18 and holds 1000. The extra column and row are not written here; the
        // base fills them.
        for (int y = 0; y < m_FrameHeight; ++y)
            for (int x = 0; x < m_FrameWidth; ++x)
                pixels[y * GetPaddedWidth() + x] = uint32_t(y * 1000 + x);
        UploadFrame();
    }
    int GetFrameFormat() const override { return kTexFormatBGRA32; }

    bool frameArrived = false;
    int updates = 0;

private:
    int m_FrameWidth, m_FrameHeight;
};

class BaseVideoTextureTest : public TextureFixture
{
};
} // namespace

TEST_F(BaseVideoTextureTest, SizesPaddingAndUploadsOfAStream)
{
    // The texture takes the next power of two and, where that is larger than the frame, the buffer
    // gains one column or row. 640x480 gives 1024x512 and 641x481, with UV scales 640/1024 = 0.625
    // and 480/512 = 0.9375; 17x16 is padded in width only.
    struct Case
    {
        int width, height, textureWidth, textureHeight, paddedWidth, paddedHeight;
        float uvX, uvY;
    } cases[] = {
        {640, 480, 1024, 512, 641, 481, 0.625F, 0.9375F},
        {512, 256, 512, 256, 512, 256, 1.0F, 1.0F},
        {17, 16, 32, 16, 18, 16, 17.0F / 32.0F, 1.0F},
    };
    for (const Case& c : cases)
    {
        auto camera = std::make_unique<SimulatedCameraTexture>(c.width, c.height);
        const TextureName name = camera->GetTextureID();
        camera->Play();
        camera->frameArrived = true;
        // Cleared after construction and Play, so the counts below cover this one UpdateAll.
        m_Device->log.clear();
        BaseVideoTexture::UpdateAll();
        EXPECT_EQ(camera->GetTextureWidth(), c.textureWidth);
        EXPECT_EQ(camera->GetTextureHeight(), c.textureHeight);
        EXPECT_EQ(camera->GetPaddedWidth(), c.paddedWidth);
        EXPECT_EQ(camera->GetPaddedHeight(), c.paddedHeight);
        EXPECT_FLOAT_EQ(camera->GetUVScaleX(), c.uvX);
        EXPECT_FLOAT_EQ(camera->GetUVScaleY(), c.uvY);
        // The first frame creates the whole power-of-two texture once and then sends just the
        // padded rectangle into it.
        EXPECT_EQ(m_Device->Count(FormatToString("UploadImage2D(%d, %dx%d, format %d, mips 1, flags 1, skip 0,", name,
                                                 c.textureWidth, c.textureHeight, kTexFormatBGRA32)),
                  1);
        EXPECT_EQ(m_Device->Count(FormatToString("SetTextureParams(%d, 1, 1, 1, 0)", name)), 1);
        EXPECT_EQ(m_Device->Count(FormatToString("UpdateImage2DRect(%d, mip 0, 0 0 %dx%d, format %d)", name,
                                                 c.paddedWidth, c.paddedHeight, kTexFormatBGRA32)),
                  1);
        EXPECT_TRUE(camera->DidUpdateThisFrame());
        // Memory is counted for the texture, not the frame: 640x480 costs 1024 * 512 * 4 = 2097152
        // bytes.
        EXPECT_EQ(camera->GetRuntimeMemorySize(), c.textureWidth * c.textureHeight * 4);

        // The right column and the bottom row repeat the video's edge; the
        // corner takes the repeated row's value.
        const uint32_t* pixels = camera->GetImageBuffer();
        const int stride = camera->GetPaddedWidth();
        for (int y = 0; c.paddedWidth > c.width && y < c.height; ++y)
        {
            // For a 640 pixel wide frame, row 2 must hold 2639 at column 640, the value of column
            // 639.
            EXPECT_EQ(pixels[y * stride + c.width], uint32_t(y * 1000 + c.width - 1)) << y;
        }
        for (int x = 0; c.paddedHeight > c.height && x < c.width; ++x)
        {
            EXPECT_EQ(pixels[c.height * stride + x], uint32_t((c.height - 1) * 1000 + x)) << x;
        }
        if (c.paddedWidth > c.width && c.paddedHeight > c.height)
        {
            // At 640x480 the corner is 479 * 1000 + 639 = 479639.
            EXPECT_EQ(pixels[c.height * stride + c.width], uint32_t((c.height - 1) * 1000 + c.width - 1));
        }
    }
}

TEST_F(BaseVideoTextureTest, ExtractImageCopiesExactlyTheVideoPixels)
{
    SimulatedCameraTexture camera(3, 2);
    PixelImage out(3, 2, kTexFormatBGRA32);
    // There is no buffer before the first frame, so extraction has to fail rather than hand out
    // empty pixels.
    EXPECT_FALSE(camera.ExtractImage(out, 0));
    camera.Play();
    camera.frameArrived = true;
    BaseVideoTexture::UpdateAll();
    ASSERT_TRUE(camera.ExtractImage(out, 0));
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(out.GetData());
    // The output has a stride of exactly 3, so any padding in the camera's buffer must be dropped
    // row by row.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixels[y * 3 + x], uint32_t(y * 1000 + x));
}

TEST_F(BaseVideoTextureTest, OnlyPlayingTexturesUpdateAndTheFlagLastsOneFrame)
{
    SimulatedCameraTexture camera(8, 8);
    camera.frameArrived = true;
    BaseVideoTexture::UpdateAll();
    // The waiting frame survives this pass because only Update clears the flag; after Play the
    // same frame is delivered.
    EXPECT_EQ(camera.updates, 0);
    EXPECT_FALSE(camera.DidUpdateThisFrame());
    camera.Play();
    BaseVideoTexture::UpdateAll();
    EXPECT_TRUE(camera.DidUpdateThisFrame());
    BaseVideoTexture::UpdateAll();
    EXPECT_FALSE(camera.DidUpdateThisFrame());
    BaseVideoTexture::SuspendAll();
    EXPECT_FALSE(camera.IsPlaying());
    camera.Play();
    BaseVideoTexture::StopAll();
    EXPECT_FALSE(camera.IsPlaying());
}

TEST_F(BaseVideoTextureTest, TheListFollowsConstructionAndDestruction)
{
    // Other video textures may already be listed, so the checks are relative to this count.
    const size_t before = BaseVideoTexture::GetVideoTextureList().size();
    auto a = std::make_unique<SimulatedCameraTexture>(4, 4);
    auto b = std::make_unique<SimulatedCameraTexture>(4, 4);
    ASSERT_EQ(BaseVideoTexture::GetVideoTextureList().size(), before + 2);
    EXPECT_EQ(BaseVideoTexture::GetVideoTextureList()[before], a.get());
    // Read while the object still exists; the name is needed to find its deletion in the log.
    const TextureName name = a->GetTextureID();
    a.reset();
    EXPECT_EQ(BaseVideoTexture::GetVideoTextureList().size(), before + 1);
    // Removal closes the gap: b moves down to the index a had.
    EXPECT_EQ(BaseVideoTexture::GetVideoTextureList()[before], b.get());
    EXPECT_EQ(m_Device->Count("DeleteTextureName(" + std::to_string(name) + ")"), 1);
}

TEST_F(BaseVideoTextureTest, FrameSizesThatOverflowKeepNoBuffer)
{
    // 65536 * 65536 is 2^32, one more than 32 bits can hold.
    SimulatedCameraTexture camera(1 << 16, 1 << 16);
    camera.Play();
    camera.frameArrived = true;
    ConsoleCapture console;
    m_Device->log.clear();
    BaseVideoTexture::UpdateAll();
    EXPECT_TRUE(console.Contains("integer overflow in multiplication"));
    EXPECT_EQ(camera.GetImageBuffer(), nullptr);
    EXPECT_EQ(m_Device->Count("UploadImage2D"), 0);
    PixelImage out(4, 4, kTexFormatBGRA32);
    EXPECT_FALSE(camera.ExtractImage(out, 0));
    // Called directly, without a buffer, the upload must do nothing.
    camera.UploadFrame();
    EXPECT_EQ(m_Device->Count("UpdateImage2DRect"), 0);
}

TEST(YuvToRgbTables, EntriesOfBT601InFixedPoint)
{
    const YuvToRgbTables& t = GetYuvToRgbTables();
    struct Entry
    {
        const int32_t* table;
        // Chroma 128 is the neutral value and adds nothing. The ends follow the BT.601 factors:
        // -128 * 1.596 = -204.3 gives -204 for red, and 127 * 2.017 = 256.2 gives 256 for blue.
        int index, value;
    } entries[] = {
        {t.redFromV, 128, 0}, {t.greenFromV, 128, 0}, {t.greenFromU, 128, 0}, {t.blueFromU, 128, 0},
        {t.redFromV, 0, -204}, {t.redFromV, 255, 203}, {t.blueFromU, 0, -258}, {t.blueFromU, 255, 256},
        {t.luma, 16, 0},       {t.luma, 235, 254},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(e.table[e.index], e.value) << e.index;
    // Entry 384 + v holds v limited to 0..255; the offset lets a negative sum index the table
    // without a test.
    EXPECT_EQ(t.clamp[384 + 300], 255);
    EXPECT_EQ(t.clamp[384 - 5], 0);
    EXPECT_EQ(t.clamp[384 + 100], 100);
}

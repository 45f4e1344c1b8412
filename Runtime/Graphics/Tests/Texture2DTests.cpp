/*
 * Checks textures against a recording device: a test builds a texture, clears the device's log,
 * performs one action and counts the logged calls whose text matches. Expected strings usually
 * stop after the fields of interest, so a change in the log format breaks many tests at once.
 * Error paths are checked through ConsoleCapture, which has to exist before the call that logs.
 * Loading is covered both from memory and from a temporary file, and uploading both directly and
 * through the queue filled by a loading thread. Several settings used here are global (active
 * colour space, master texture limit, anisotropy, render view services), so the order of setting,
 * clearing the log and restoring matters.
 */
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RenderViewServices.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"

namespace
{
class Texture2DTest : public TextureFixture
{
};

// Reads `object` through the file reader that levels and shared assets load
// with, from a file holding `lead` bytes, the object's bytes and `trail`
// bytes; `cut` bytes of the object's end are left out of the file.
void ReadObjectFromFile(Object& object, const std::vector<UInt8>& bytes, size_t lead, size_t trail, size_t cut = 0)
{
    // mkstemp replaces the X characters in place, so this must be a writable array; afterwards it
    // holds the real path that the reader and unlink use.
    char pattern[] = "/tmp/tavro-texture-XXXXXX";
    int fd = mkstemp(pattern);
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // with an object that was never read.
    ASSERT_GE(fd, 0);
    // The filler differs from zero and from the trailing filler, so a read that starts too early
    // or runs too far brings in recognisable bytes.
    std::vector<UInt8> file(lead, 0x5A);
    // `cut` must not exceed the size of `bytes`, or the end iterator would lie before the
    // beginning.
    file.insert(file.end(), bytes.begin(), bytes.end() - cut);
    file.insert(file.end(), trail, 0xA5);
    ASSERT_EQ(write(fd, file.data(), file.size()), ssize_t(file.size()));
    close(fd);
    {
        FileCacherRead reader(pattern, FileCacherRead::kSerializedFileCacheSize, 4);
        BinaryTransferReader transfer;
        // The full object size is announced even when `cut` is not zero. The transfer then expects
        // bytes that the file does not have, which is how a truncated file is simulated.
        transfer.InitRead(reader, lead, bytes.size(), 0, lead);
        object.TransferRead(transfer);
        transfer.End();
    }
    // A mapping outlives its file's name and reader.
    unlink(pattern);
}
} // namespace

TEST_F(Texture2DTest, InitTextureBoundsAndFormats)
{
    // One texture goes through all the cases, so each InitTexture also has to cope with what the
    // previous success or failure left behind.
    Texture2D* texture = Object::Produce<Texture2D>();
    struct Case
    {
        int width, height, format, images;
        bool ok;
        // With a null message only the return value is checked.
        const char* message;
    } cases[] = {
        {10000, 1, kTexFormatAlpha8, 1, true, nullptr},
        {10001, 1, kTexFormatAlpha8, 1, false, "Texture has out of range widht / height"},
        {-1, 1, kTexFormatAlpha8, 1, false, "Texture has out of range widht / height"},
        {1, -1, kTexFormatAlpha8, 1, false, "Texture has out of range widht / height"},
        {4, 4, 14, 1, false, "TextureFormat is invalid!"},
        {4, 4, kTexFormatRGBA32, -1, false, nullptr},
        {10000, 10000, kTexFormatARGBFloat, 6, false, nullptr}, // overflows 32 bits
        {0, 0, kTexFormatRGBA32, 1, true, nullptr},
    };
    // The limits are inclusive: 10000 passes and 10001 fails, while zero by zero is a valid empty
    // texture. The overflow case needs 10000 x 10000 x 16 bytes = 1.6 billion for one image, which
    // still fits 32 bits; six images make 9.6 billion, which does not.
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_EQ(texture->InitTexture(c.width, c.height, c.format, 0, c.images), c.ok)
            << c.width << "x" << c.height << " format " << c.format;
        if (c.message != nullptr)
        {
            EXPECT_TRUE(console.Contains(c.message)) << c.message;
        }
    }
    ASSERT_TRUE(texture->InitTexture(100, 60, kTexFormatRGB24, kTextureMipMap, 1));
    // The GL size is the data size rounded up to powers of two: 100 becomes 128 and 60 becomes 64.
    EXPECT_EQ(texture->GetGLWidth(), 128);
    EXPECT_EQ(texture->GetGLHeight(), 64);
    EXPECT_FALSE(texture->IsPowerOfTwo());
    // Memory is counted from the 100x60 data with its mip chain, whereas the texel size below
    // follows the rounded GL width, 1/128 and not 1/100.
    EXPECT_EQ(texture->GetCompleteImageSize(), ComputeMipmapSize(100, 60, kTexFormatRGB24));
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0F / 128.0F);
    EXPECT_EQ(texture->GetDimension(), kTexDim2D);
}

// A texture whose size is not a power of two owns two device names: GetTextureID for the copy
// scaled up to 128x64 and GetUnscaledTextureID for the copy padded to the same size.
TEST_F(Texture2DTest, NonPowerOfTwoTexturesUploadAScaledAndAPaddedCopy)
{
    struct Case
    {
        // The scaled copy of a DXT1 texture is expected as RGBA32, while the padded copy keeps the
        // texture's own format.
        int format, scaledFormat;
    } cases[] = {{kTexFormatRGB24, kTexFormatRGB24}, {kTexFormatDXT1, kTexFormatRGBA32}};
    for (const Case& c : cases)
    {
        Texture2D* texture = MakeTexture(100, 60, c.format);
        memset(texture->GetRawImageData(), 0x40, size_t(texture->GetCompleteImageSize()));
        m_Device->log.clear();
        ASSERT_TRUE(texture->UploadTexture(false));
        // The text ends at "skip 0," so that the lightmap and colour space fields after it don't
        // affect this match.
        const std::string scaled = FormatToString("UploadImage2D(%d, 128x64, format %d, mips 1, flags 1, skip 0,",
                                                  texture->GetTextureID(), c.scaledFormat);
        const std::string padded = FormatToString("UploadImage2D(%d, 128x64, format %d, mips 1, flags 1, skip 0,",
                                                  texture->GetUnscaledTextureID(), c.format);
        EXPECT_EQ(m_Device->Count(scaled), 1) << c.format;
        EXPECT_EQ(m_Device->Count(padded), 1) << c.format;
        EXPECT_EQ(texture->GetUnscaledTextureName(), texture->GetUnscaledTextureID());
        // A second upload refreshes both copies.
        m_Device->log.clear();
        texture->UploadTexture(false);
        // One upload for each of the two names. The scaled copy now logs flags 0, where the first
        // upload logged flags 1.
        EXPECT_EQ(m_Device->Count("UploadImage2D(") , 2);
        EXPECT_EQ(m_Device->Count(FormatToString("UploadImage2D(%d, 128x64, format %d, mips 1, flags 0",
                                                 texture->GetTextureID(), c.scaledFormat)),
                  1);
    }
}

TEST_F(Texture2DTest, BothCopiesUploadWithTheLightmapFormatAndTheColourSpaceWhileLinear)
{
    struct Case
    {
        // The device gets colour space 1 only when the active space and the texture's own are both
        // 1. An active space of 0 or undecided, or a texture stored with 0, gives 0. The lightmap
        // format passes through unchanged in every case.
        int activeColorSpace, textureColorSpace, lightmapFormat, expectedColorSpace;
    } cases[] = {
        {1, 1, 2, 1},
        {0, 1, 2, 0},
        {kActiveColorSpaceUndecided, 1, 0, 0},
        {1, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = MakeTexture(100, 60, kTexFormatRGB24);
        memset(texture->GetRawImageData(), 0x40, size_t(texture->GetCompleteImageSize()));
        texture->SetStoredColorSpace(c.textureColorSpace);
        texture->SetLightmapFormat(c.lightmapFormat);
        SetActiveColorSpace(c.activeColorSpace);
        m_Device->log.clear();
        ASSERT_TRUE(texture->UploadTexture(false));
        // The active colour space is global, so it is put back before the next case makes its
        // texture.
        SetActiveColorSpace(kActiveColorSpaceUndecided);
        const char* format =
            "UploadImage2D(%d, 128x64, format %d, mips 1, flags 1, skip 0, lightmap %d, colour space %d)";
        // Both names are checked because a setting passed to only one upload would make the scaled
        // and padded copies render differently.
        for (TextureName name : {texture->GetTextureID(), texture->GetUnscaledTextureID()})
        {
            EXPECT_EQ(m_Device->Count(FormatToString(format, name, kTexFormatRGB24, c.lightmapFormat,
                                                     c.expectedColorSpace)),
                      1)
                << "active " << c.activeColorSpace << " texture " << c.textureColorSpace << ": "
                << m_Device->log.back();
        }
    }
}

TEST_F(Texture2DTest, MasterTextureLimitAndMipChainReachTheDevice)
{
    Texture2D* texture = MakeTexture(256, 256, kTexFormatRGBA32, true);
    // Passing false changes the limit without reloading. The log is cleared afterwards, so only
    // the explicit upload is counted.
    Texture::SetMasterTextureLimit(2, false);
    m_Device->log.clear();
    texture->UploadTexture(true);
    // 256x256 has nine levels, from 256 down to 1. The limit arrives as skip 2, while the size and
    // level count are still those of the full texture.
    EXPECT_EQ(m_Device->Count(FormatToString("UploadImage2D(%d, 256x256, format 4, mips 9, flags 1, skip 2,",
                                             texture->GetTextureID())),
              1)
        << m_Device->log.back();
    // A changed limit with reloading uploads every texture again.
    m_Device->log.clear();
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(m_Device->Count("UploadImage2D("), 1);
    m_Device->log.clear();
    // The limit is already 1, so even with reloading requested nothing is uploaded.
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(m_Device->Count("UploadImage2D("), 0);
}

TEST_F(Texture2DTest, SamplerSettingsAndAnisotropyModes)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    const TextureName name = texture->GetTextureID();
    m_Device->log.clear();
    // Setting the value a texture already has must not reach the device.
    texture->SetFilterMode(kTexFilterBilinear); // unchanged
    EXPECT_EQ(m_Device->Count("SetTextureParams"), 0);
    texture->SetAnisoLevel(8);
    EXPECT_EQ(m_Device->Count(FormatToString("SetTextureParams(%d, 1, 0, 8, 0)", name)), 1);
    struct Case
    {
        // Default limits are 9 and 16. Disabled gives 1 whatever the level. Forced raises 1 to 9,
        // but leaves 1 for nearest filtering and for a level of 0, so 0 opts a texture out. Per
        // texture keeps the level up to the maximum, so 32 becomes 16.
        int mode, aniso, filter, expected;
    } cases[] = {
        {kAnisoDisabled, 8, kTexFilterBilinear, 1}, {kAnisoForceOn, 1, kTexFilterBilinear, 9},
        {kAnisoPerTexture, 1, kTexFilterBilinear, 1}, {kAnisoPerTexture, 32, kTexFilterBilinear, 16},
        {kAnisoForceOn, 4, kTexFilterNearest, 1},   {kAnisoForceOn, 0, kTexFilterTrilinear, 1},
    };
    for (const Case& c : cases)
    {
        // Writing through GetSettings doesn't apply anything by itself, hence the ApplySettings
        // call below. The mode is set before the log is cleared, so calls it may cause are not
        // counted.
        texture->GetSettings().m_Aniso = c.aniso;
        texture->GetSettings().m_FilterMode = c.filter;
        Texture::SetAnisotropicFilteringMode(c.mode);
        m_Device->log.clear();
        texture->ApplySettings();
        EXPECT_EQ(m_Device->Count(FormatToString("SetTextureParams(%d, %d, 0, %d, 0)", name, c.filter, c.expected)),
                  1)
            << "mode " << c.mode << " aniso " << c.aniso << ": " << m_Device->log.back();
    }
    // Limits back to their defaults re-apply only when they change.
    Texture::SetGlobalAnisotropicFilteringLimits(2, 4);
    m_Device->log.clear();
    Texture::SetGlobalAnisotropicFilteringLimits(2, 4);
    EXPECT_EQ(m_Device->Count("SetTextureParams"), 0);
    // Negative limits restore the defaults, read back below as 9 and 16. They differ from 2 and 4,
    // so the texture's settings are applied once more.
    Texture::SetGlobalAnisotropicFilteringLimits(-1, -1);
    EXPECT_EQ(m_Device->Count("SetTextureParams"), 1);
    int minimum = 0, maximum = 0;
    GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 9);
    EXPECT_EQ(maximum, 16);
    ConsoleCapture console;
    // Each bound is one step outside the range 1 to 16, and each is reported separately.
    SetAnisoLimits(0, 17);
    EXPECT_TRUE(console.Contains("gUserMinAniso < 1"));
    EXPECT_TRUE(console.Contains("gUserMaxAniso > 16"));
}

TEST_F(Texture2DTest, PixelAccessReadableRules)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatARGB32, true);
    texture->SetName("tiles");
    texture->SetPixel(0, 1, 2, ColorRGBAf(1.0F, 0.0F, 0.0F, 1.0F));
    ColorRGBAf c = texture->GetPixel(0, 1, 2);
    EXPECT_FLOAT_EQ(c.r, 1.0F);
    EXPECT_FLOAT_EQ(c.g, 0.0F);
    // Repeat wrapping: (5, 6) is (1, 2).
    EXPECT_FLOAT_EQ(texture->GetPixel(0, 5, 6).r, 1.0F);
    {
        ConsoleCapture console;
        // The texture has one image, so index 1 is out of range: the call logs the valid range and
        // returns a fallback colour whose green is 1.
        EXPECT_FLOAT_EQ(texture->GetPixel(1, 0, 0).g, 1.0F);
        EXPECT_TRUE(console.Contains("GetPixel called on an undefined image (valid values are 0 - 0"));
    }
    // The second argument gives up the CPU copy: the pixels are freed, the size drops to 0 and the
    // texture can't be reloaded from memory.
    texture->Apply(true, true);
    EXPECT_EQ(texture->GetRawImageData(), nullptr);
    EXPECT_EQ(texture->GetCompleteImageSize(), 0);
    EXPECT_TRUE(texture->GetIsUnreloadable());
    ConsoleCapture console;
    c = texture->GetPixel(0, 1, 2);
    // Green tells the two results apart: the stored red pixel has 0, the fallback colour has 1.
    EXPECT_FLOAT_EQ(c.g, 1.0F);
    EXPECT_TRUE(console.Contains("Texture 'tiles' is not readable, the texture memory can not be accessed from "
                                 "scripts. You can make the texture readable in the Texture Import Settings."));
    EXPECT_FALSE(texture->Resize(8, 8, kTexFormatRGBA32, false));
    EXPECT_TRUE(console.Contains("Texture is not readable."));
}

TEST_F(Texture2DTest, BlocksLevelsAndThirtyTwoBitPixels)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32, true);
    std::vector<ColorRGBA32> colors(16, ColorRGBA32(10, 20, 30, 40));
    texture->SetPixels32(0, colors.data(), 15); // one too few: nothing changes
    std::vector<ColorRGBA32> read(16);
    ASSERT_TRUE(texture->GetPixels32(0, read.data()));
    // Only the last pixel differs, so the checks on elements 15 and 0 show that the whole level
    // was written and in order.
    colors.back() = ColorRGBA32(1, 2, 3, 4);
    texture->SetPixels32(0, colors.data(), 16);
    ASSERT_TRUE(texture->GetPixels32(0, read.data()));
    EXPECT_EQ(read[15].r, 1);
    EXPECT_EQ(read[0].a, 40);
    std::vector<ColorRGBAf> block(4, ColorRGBAf(0, 1, 0, 1));
    // Level 1 of a 4x4 texture is 2x2, so four green pixels fill it completely.
    EXPECT_TRUE(texture->SetPixels(0, 0, 2, 2, 4, block.data(), 1));
    ConsoleCapture console;
    // A 4x4 texture has levels 0 to 2 (4, 2 and 1 pixels wide), so 3 is the first invalid one.
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 3, block.data()));
    EXPECT_TRUE(console.Contains("Invalid mip level"));
    EXPECT_TRUE(texture->GetPixels(0, 0, 0, 5, 9, block.data())); // empty block succeeds first
    // Rebuilding starts from level 0 and replaces the green block written to level 1.
    texture->RebuildMipMap();
    ColorRGBA32 level2;
    ASSERT_TRUE(texture->GetPixels32(2, &level2));
    // Fifteen reds of 10 and one of 1 average about 9.4, within the tolerance for rounding at each
    // level. A result built from the green block would have a red of 0.
    EXPECT_NEAR(level2.r, 10, 2);
    // Compressed levels read through decoding; a level below the block size too.
    Texture2D* dxt = MakeTexture(8, 8, kTexFormatDXT1, true);
    memset(dxt->GetRawImageData(), 0, size_t(dxt->GetCompleteImageSize()));
    ColorRGBA32 tiny[4];
    // Level 2 of an 8x8 texture is 2x2, smaller than the 4x4 block that stores it. Only four
    // pixels may be written, which is all `tiny` has room for.
    EXPECT_TRUE(dxt->GetPixels32(2, tiny));
    // An all-zero DXT1 block decodes to opaque black, so alpha is 255 although every stored byte
    // is 0.
    EXPECT_EQ(tiny[0].a, 255);
    dxt->RebuildMipMap();
    EXPECT_TRUE(console.Contains("Rebuilding mipmaps of compressed textures is not supported"));
}

TEST_F(Texture2DTest, ReadPixelsClipsTheSourceAndRefusesDestinationsOutside)
{
    Texture2D* texture = MakeTexture(100, 100, kTexFormatRGBA32);
    // Reading the system frame buffer is expected inside a frame; without this, each call would
    // log the message checked after EndFrame.
    m_Device->BeginFrame();
    m_Device->log.clear();
    texture->ReadPixels(0, -10, 0, 100, 50, 0, 0, false, false);
    // Clipping the source's left edge removes 10 of the 100 columns and doesn't move the
    // destination.
    EXPECT_EQ(m_Device->Count("ReadPixelsToImage(0 0 90x50 to 0 0)"), 1) << m_Device->log.back();
    // A negative destination moves the source with it; the far sides cut
    // the block at the texture's edge.
    struct Clipped
    {
        // The source is clipped first, then shifted by a negative destination, then cut at the
        // texture's far edges. In the last case x goes from -2 to 0 and then to 5, and the
        // remaining 293 columns are cut to 100; shifting first would have given x = 3.
        int x, y, width, height, destinationX, destinationY;
        const char* read;
    } clipped[] = {
        {5, 5, 10, 10, -3, 0, "ReadPixelsToImage(8 5 7x10 to 0 0)"},
        {5, 5, 10, 10, 0, -4, "ReadPixelsToImage(5 9 10x6 to 0 0)"},
        {0, 0, 50, 50, 80, 70, "ReadPixelsToImage(0 0 20x30 to 80 70)"},
        {-2, 0, 300, 300, -5, -5, "ReadPixelsToImage(5 5 100x100 to 0 0)"},
    };
    for (const Clipped& c : clipped)
    {
        m_Device->log.clear();
        texture->ReadPixels(0, c.x, c.y, c.width, c.height, c.destinationX, c.destinationY, false, false);
        // Calling back() on an empty log is undefined, and an empty log is one way this check can
        // fail.
        EXPECT_EQ(m_Device->Count(c.read), 1) << (m_Device->log.empty() ? "nothing read" : m_Device->log.back());
    }
    m_Device->log.clear();
    // Ten columns moved ten to the left leave nothing, so the device must not be called at all,
    // not even with an empty rectangle.
    texture->ReadPixels(0, 0, 0, 10, 10, -10, 0, false, false);
    EXPECT_EQ(m_Device->Count("ReadPixelsToImage"), 0) << "clipped away";
    // The back buffer's source rectangle is relative to the window's origin.
    class Window : public RenderViewServices
    {
    public:
        // The origin (20, 10) is added before clipping. Source x -30 becomes -10, which loses 10
        // of 50 columns and leaves 40. Clipping first would lose 30 and leave 20.
        RenderViewRect GetWindowRect() override { return RenderViewRect{20, 10, 60, 40}; }
        bool GetCurrentCameraPixelRect(CameraPixelRect&) override { return false; }
        bool GetCurrentCameraWorldToCamera(Matrix4x4f&) override { return false; }
    } window;
    SetRenderViewServices(&window);
    m_Device->log.clear();
    texture->ReadPixels(0, 5, 5, 10, 10, 0, 0, false, false);
    texture->ReadPixels(0, -30, 0, 50, 10, 0, 0, false, false);
    // The services pointer refers to a local object, so it is cleared before that object goes out
    // of scope.
    SetRenderViewServices(nullptr);
    EXPECT_EQ(m_Device->Count("ReadPixelsToImage(25 15 10x10 to 0 0)"), 1);
    EXPECT_EQ(m_Device->Count("ReadPixelsToImage(0 10 40x10 to 0 0)"), 1) << "clipped after the offset";
    struct Case
    {
        // Valid destinations are 0 to 99, so 100 is the first position outside on either axis.
        // Unlike a block clipped away on the near side, this is reported.
        int x, y;
    } outside[] = {{100, 0}, {0, 100}};
    for (const Case& c : outside)
    {
        ConsoleCapture console;
        m_Device->log.clear();
        texture->ReadPixels(0, 0, 0, 10, 10, c.x, c.y, false, false);
        EXPECT_EQ(m_Device->Count("ReadPixelsToImage"), 0) << c.x << ", " << c.y;
        EXPECT_TRUE(console.Contains("lies outside the 100x100 texture"));
    }
    m_Device->EndFrame();
    ConsoleCapture console;
    // Called after EndFrame and with an image that doesn't exist, this one call must produce both
    // messages, so the frame check doesn't end the call early.
    texture->ReadPixels(1, 0, 0, 10, 10, 0, 0, false, false);
    EXPECT_TRUE(console.Contains("ReadPixels was called to read pixels from system frame buffer, while not inside "
                                 "drawing frame."));
    EXPECT_TRUE(console.Contains("ReadPixels called on undefined image 1 (valid values are 0 - 0"));
    Texture2D* alpha = MakeTexture(4, 4, kTexFormatAlpha8);
    alpha->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_TRUE(console.Contains("Unsupported image format - the texture needs to be ARGB32 or RGB24"));
}

TEST_F(Texture2DTest, SerializedFormIsByteExact)
{
    // Four pixels of three bytes make 12 bytes, numbered 1 to 12 so that any shift or reordering
    // shows.
    Texture2D* texture = MakeTexture(2, 2, kTexFormatRGB24);
    texture->SetName("t");
    for (int i = 0; i < 12; ++i)
        texture->GetRawImageData()[i] = uint8_t(i + 1);
    // A level that differs from its neighbours marks its place among the four sampler settings.
    texture->GetSettings().m_Aniso = 3;
    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteObjectToVector(*texture, bytes));
    // This is the stored format itself: changing a field's order, width or alignment makes
    // existing data unreadable. The name is a length, its characters and padding to four bytes;
    // the three flags take one byte each plus one of padding. The final 12 is the length in front
    // of the pixels.
    std::vector<UInt8> expected = ByteBuilder()
                                      .U32(1).U8('t').U8(0).U8(0).U8(0) // m_Name, aligned
                                      .U32(2).U32(2).U32(12).U32(3)     // size, image size, format
                                      .U8(0).U8(1).U8(1).U8(0)          // mip, readable, read allowed, align
                                      .U32(1).U32(2)                    // images, dimension
                                      .U32(1).U32(3).U32(0).U32(0)   // sampler settings
                                      .U32(0).U32(0)                    // lightmap format, colour space
                                      .U32(12)
                                      .bytes;
    for (int i = 0; i < 12; ++i)
        expected.push_back(UInt8(i + 1));
    EXPECT_EQ(bytes, expected);

    Texture2D* read = Object::Produce<Texture2D>();
    ASSERT_TRUE(ReadObjectFromVector(*read, bytes));
    EXPECT_EQ(read->GetDataWidth(), 2);
    EXPECT_EQ(read->GetSettings().m_Aniso, 3);
    EXPECT_EQ(memcmp(read->GetRawImageData(), texture->GetRawImageData(), 12), 0);
    // The GL width is not among the stored fields, so loading has to work it out from the data
    // size.
    EXPECT_EQ(read->GetGLWidth(), 2);

    TypeTree tree;
    GenerateTypeTree(*texture, tree);
    const std::string text = TypeTreeToString(tree);
    for (const char* field : {"m_Name", "m_Width", "m_Height", "m_CompleteImageSize", "m_TextureFormat", "m_MipMap",
                              "m_IsReadable", "m_ReadAllowed", "m_ImageCount", "m_TextureDimension",
                              "m_TextureSettings", "m_FilterMode", "m_Aniso", "m_MipBias", "m_WrapMode",
                              "m_LightmapFormat", "m_ColorSpace", "image data", "TypelessData", "GLTextureSettings"})
        EXPECT_NE(text.find(field), std::string::npos) << field << "\n" << text;
    // The type tree must list fields in the order in which the bytes are written: size, then
    // settings, then pixels.
    const size_t width = text.find("m_Width"), settings = text.find("m_TextureSettings"),
                 data = text.find("image data");
    EXPECT_LT(width, settings);
    EXPECT_LT(settings, data);
}

TEST_F(Texture2DTest, StoredLayoutsThatDoNotAddUpLoadAnEmptyTexture)
{
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    std::vector<UInt8> good;
    ASSERT_TRUE(WriteObjectToVector(*texture, good));
    // Offsets after the empty name (4 bytes): width 4, height 8, image size
    // 12, format 16, flags 20, image count 24.
    struct Patch
    {
        // The valid object holds 4 x 4 x 4 = 64 bytes of pixels, and each patch changes one field
        // so that the layout no longer fits. Width 64 would need 1024 bytes, two images 128, and
        // the float format at 16 bytes a pixel 256.
        size_t offset;
        int32_t value;
        const char* why;
    } patches[] = {
        {4, 64, "wider than the data"},       {8, 10001, "taller than allowed"},
        {12, 1 << 20, "image size past the data"}, {16, 99, "invalid format"},
        {24, 7, "more images than a cube map"}, {24, 2, "two images of data for one"},
        {16, kTexFormatARGBFloat, "the format needs more bytes"},
    };
    for (const Patch& patch : patches)
    {
        std::vector<UInt8> bytes = good;
        memcpy(bytes.data() + patch.offset, &patch.value, 4);
        Texture2D* read = Object::Produce<Texture2D>();
        ConsoleCapture console;
        ReadObjectFromVector(*read, bytes);
        EXPECT_TRUE(console.Contains("stored image data of")) << patch.why;
        // A rejected layout leaves no pixels and a width of 0, not the width read from the data,
        // so later code can't index by a size that has no memory behind it.
        EXPECT_EQ(read->GetRawImageData(), nullptr) << patch.why;
        EXPECT_EQ(read->GetDataWidth(), 0) << patch.why;
        m_Device->log.clear();
        // Waking an object that was refused must not send anything to the device.
        read->OnAwake(1);
        EXPECT_EQ(m_Device->Count("UploadImage2D"), 0) << patch.why;
    }
}

TEST_F(Texture2DTest, LargeImagesFromAFileAreMappedWithTheirBytesAndWritesStayPrivate)
{
    struct Case
    {
        int edge;
        // Mapping needs both a large image and readable bytes after it. The first two cases have
        // 262144 bytes of pixels and 16 bytes behind them; the third has only 1024 bytes of
        // pixels, and the fourth has nothing after them.
        size_t lead, trail, cut;
        bool mapped;
        const char* why;
    } cases[] = {
        {256, 7, 16, 0, true, "a large image at an offset off any page or word boundary"},
        {256, 4096, 16, 0, true, "a large image on a page boundary"},
        {16, 7, 16, 0, false, "a small image is copied"},
        {256, 7, 0, 0, false, "the pixel conversions may read past a large image that ends the file"},
        {256, 7, 0, 1000, false, "a cut-short file"},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = MakeTexture(c.edge, c.edge, kTexFormatRGBA32);
        const size_t size = size_t(c.edge) * c.edge * 4;
        // i * 7 alone repeats every 256 bytes, so a mapping off by a whole page would still match.
        // Adding i / 251 changes the pattern from one stretch to the next and exposes such a
        // shift.
        for (size_t i = 0; i < size; ++i)
            texture->GetRawImageData()[i] = uint8_t(i * 7 + i / 251);
        std::vector<UInt8> bytes;
        ASSERT_TRUE(WriteObjectToVector(*texture, bytes));
        Texture2D* read = Object::Produce<Texture2D>();
        ConsoleCapture console;
        ReadObjectFromFile(*read, bytes, c.lead, c.trail, c.cut);
        EXPECT_EQ(read->IsImageDataMapped(), c.mapped) << c.why;
        // A truncated file is reported and its pixels are not compared, so the case ends here.
        if (c.cut > 0)
        {
            EXPECT_TRUE(console.Contains("is corrupted")) << c.why;
            continue;
        }
        ASSERT_NE(read->GetRawImageData(), nullptr) << c.why;
        EXPECT_EQ(memcmp(read->GetRawImageData(), texture->GetRawImageData(), size), 0) << c.why;
        // Written pixels are the texture's own; the next load is unchanged.
        read->GetRawImageData()[0] ^= 0xFF;
        // First and last byte of a large image lie on different pages, so both ends have to be
        // writable.
        read->GetRawImageData()[size - 1] ^= 0xFF;
        Texture2D* again = Object::Produce<Texture2D>();
        ReadObjectFromFile(*again, bytes, c.lead, c.trail);
        EXPECT_EQ(memcmp(again->GetRawImageData(), texture->GetRawImageData(), size), 0) << c.why;
        // Released, a mapped image gives way to a fresh one.
        ASSERT_TRUE(read->InitTexture(4, 4, kTexFormatRGBA32, 0));
        EXPECT_FALSE(read->IsImageDataMapped()) << c.why;
        // 4 x 4 x 4 bytes is 64, so index 63 is the last byte of the new image and checks that all
        // of it is writable.
        read->GetRawImageData()[63] = 1;
    }
}

TEST_F(Texture2DTest, TheLoadingThreadsQueueUploadsOnTheMainThread)
{
    // 128x128 ARGB32 is 65536 bytes: eight of them are exactly 524288.
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 9; ++i)
        textures.push_back(MakeTexture(128, 128, kTexFormatARGB32));
    std::thread loader([&] {
        for (Texture2D* texture : textures)
            texture->ThreadAwake();
    });
    // The lambda holds references to locals, and the count below is final only once the thread has
    // finished.
    loader.join();
    // ThreadAwake only queues; the uploads wait for UploadPendingTextures on the main thread.
    EXPECT_EQ(Texture2D::GetPendingUploadCount(), 9u);
    // One destroyed while queued leaves the queue instead of being uploaded.
    const TextureName destroyed = textures[8]->GetTextureID();
    Object::DestroyAndFree(textures[8]);
    EXPECT_EQ(Texture2D::GetPendingUploadCount(), 8u);
    m_Device->log.clear();
    // The eight textures left total exactly 524288 bytes, and a single call uploads them all and
    // empties the queue.
    Texture2D::UploadPendingTextures();
    EXPECT_EQ(Texture2D::GetPendingUploadCount(), 0u);
    EXPECT_EQ(m_Device->Count("UploadImage2D("), 8);
    EXPECT_EQ(m_Device->Count(FormatToString("UploadImage2D(%d,", destroyed)), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(textures[i]->IsTextureUploaded());
    // Integration on the main thread finds them uploaded already.
    m_Device->log.clear();
    textures[0]->OnAwake(3);
    EXPECT_EQ(m_Device->Count("UploadImage2D("), 0);
}

TEST_F(Texture2DTest, ExtractImageScalesOrPadsTheBestLevel)
{
    Texture2D* texture = MakeTexture(8, 8, kTexFormatRGBA32, true);
    std::vector<ColorRGBA32> red(64, ColorRGBA32(255, 0, 0, 255));
    texture->SetPixels32(0, red.data(), 64);
    // SetPixels32 wrote only level 0. The smaller levels have to be rebuilt before a small
    // extraction can find red in them.
    texture->RebuildMipMap();
    PixelImage small(2, 2, kTexFormatRGB24);
    ASSERT_TRUE(texture->ExtractImage(small, 0));
    EXPECT_EQ(small.GetData()[0], 255);
    EXPECT_EQ(small.GetData()[1], 0);
    PixelImage larger(16, 8, kTexFormatRGBA32);
    // False pads instead of scaling: columns 8 to 15 repeat column 7. Byte 15 * 4 is the red of
    // the last column in the first row.
    ASSERT_TRUE(texture->ExtractImage(larger, 0, false));
    EXPECT_EQ(larger.GetData()[15 * 4], 255); // padded from the last column
    Texture2D* empty = Object::Produce<Texture2D>();
    ConsoleCapture console;
    // A texture that was never initialised has no pixels, so extraction fails with a message.
    EXPECT_FALSE(empty->ExtractImage(small, 0));
    EXPECT_TRUE(console.Contains("Texture is not accessible."));
}

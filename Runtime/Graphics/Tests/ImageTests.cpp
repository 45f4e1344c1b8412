/*
 * Checks pixel conversion, sampling, mip chains, block compression and image buffers against bytes
 * worked out by hand. Encode and Decode are a separate model of the uncompressed formats: a
 * conversion is tested by writing pixels with one, blitting, and reading the result with the
 * other. Compressed formats are tested from blocks built bit by bit. Where a refusal is expected,
 * a ConsoleCapture is opened before the call, and the test then checks both the message and that
 * the target bytes did not change.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Channels are ints rather than bytes so that Decode can return -1 for a channel the format does
// not store. No stored byte equals -1, so comparing an absent channel by mistake fails.
struct RGBA8
{
    int r, g, b, a;
};

// The test's own reading of the format table: which channels a format has
// and how one pixel is stored.
bool HasColor(int format)
{
    return format != kTexFormatAlpha8;
}
bool HasAlpha(int format)
{
    // A blit out of one of these three formats is expected to produce alpha 255, because there is
    // no stored alpha to carry over.
    return format != kTexFormatRGB24 && format != kTexFormatRGB24Alias && format != kTexFormatRGB565;
}

// Writes one pixel at p. Formats with a byte per channel are stored directly and return; the
// 16-bit ones build a word in w and break to the shared copy at the end. Channels must lie in 0 to
// 255 because nothing is masked: in RGB565 a green of 256 would become 64 << 5 and spill into red.
void Encode(int format, RGBA8 c, uint8_t* p)
{
    uint16_t w = 0;
    switch (format)
    {
    case kTexFormatAlpha8: p[0] = uint8_t(c.a); return;
    case kTexFormatRGB24:
    case kTexFormatRGB24Alias: p[0] = uint8_t(c.r); p[1] = uint8_t(c.g); p[2] = uint8_t(c.b); return;
    case kTexFormatRGBA32: p[0] = uint8_t(c.r); p[1] = uint8_t(c.g); p[2] = uint8_t(c.b); p[3] = uint8_t(c.a); return;
    case kTexFormatARGB32: p[0] = uint8_t(c.a); p[1] = uint8_t(c.r); p[2] = uint8_t(c.g); p[3] = uint8_t(c.b); return;
    case kTexFormatBGRA32: p[0] = uint8_t(c.b); p[1] = uint8_t(c.g); p[2] = uint8_t(c.r); p[3] = uint8_t(c.a); return;
    // The low bits are dropped: red 255 becomes 31 << 11 = 0xF800 and green 255 becomes 63 << 5 =
    // 0x07E0.
    case kTexFormatRGB565: w = uint16_t(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); break;
    case kTexFormatARGB4444:
        w = uint16_t(((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4));
        break;
    case kTexFormatRGBA4444:
        w = uint16_t(((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
        break;
    }
    // Copying the word keeps host byte order, which Decode also uses, and lets p be an odd
    // address.
    memcpy(p, &w, 2);
}

// Inverse of Encode. Channels the format lacks come back as -1, so callers ask HasColor or
// HasAlpha before comparing them.
RGBA8 Decode(int format, const uint8_t* p)
{
    uint16_t w;
    memcpy(&w, p, 2);
    // Repeats the nibble in both halves of the byte, so 15 becomes 240 | 15 = 255 and 0 stays 0. A
    // plain shift would stop at 240 and fail the comparison with 255.
    const auto x4 = [](int v) { return (v << 4) | v; };
    switch (format)
    {
    case kTexFormatAlpha8: return {-1, -1, -1, p[0]};
    case kTexFormatRGB24:
    case kTexFormatRGB24Alias: return {p[0], p[1], p[2], -1};
    case kTexFormatRGBA32: return {p[0], p[1], p[2], p[3]};
    case kTexFormatARGB32: return {p[1], p[2], p[3], p[0]};
    case kTexFormatBGRA32: return {p[2], p[1], p[0], p[3]};
    case kTexFormatRGB565:
        // The top bits are repeated in the vacated low ones: 31 becomes 248 | 7 = 255, and the
        // six-bit 63 becomes 252 | 3 = 255.
        return {((w >> 11) << 3) | ((w >> 11) >> 2), (((w >> 5) & 63) << 2) | (((w >> 5) & 63) >> 4),
                ((w & 31) << 3) | ((w & 31) >> 2), -1};
    case kTexFormatARGB4444: return {x4((w >> 8) & 15), x4((w >> 4) & 15), x4(w & 15), x4(w >> 12)};
    case kTexFormatRGBA4444: return {x4(w >> 12), x4((w >> 8) & 15), x4((w >> 4) & 15), x4(w & 15)};
    }
    return {-1, -1, -1, -1};
}

// Drives both loops of the pair test, 9 x 9 = 81 conversions. A format added here needs a case in
// Encode and in Decode, or it is written as a zero word and read back as -1 in every channel.
const int kAddressable[] = {kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24,  kTexFormatRGBA32,  kTexFormatARGB32,
                            kTexFormatRGB565, kTexFormatRGB24Alias, kTexFormatRGBA4444, kTexFormatBGRA32};
} // namespace

// Covers each ordered pair, including a format with itself. A refused blit ends the test at once,
// while channel mismatches are collected so that a swapped channel shows up in full.
TEST(ImageConversion, EveryAddressableFormatPairConvertsChannelByChannel)
{
    // Values every format stores exactly, one channel lit per pixel.
    const RGBA8 pixels[4] = {{255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 255}, {255, 255, 255, 0}};
    for (int from : kAddressable)
    {
        for (int to : kAddressable)
        {
            // Three columns: RGB24 rows of 9 bytes are not 4-byte aligned.
            PixelImage source(3, 4, from), destination(3, 4, to);
            // Pixel i sits at i * bytes per pixel, so rows are taken to be packed without padding.
            // Four colours over rows of three make the rows start with colours 0, 3, 2 and 1, so a
            // wrong row stride cannot go unnoticed.
            for (int i = 0; i < 12; ++i)
                Encode(from, pixels[i % 4], source.GetData() + i * GetBytesPerPixel(from));
            ASSERT_TRUE(destination.BlitFrom(source)) << from << " -> " << to;
            for (int i = 0; i < 12; ++i)
            {
                const RGBA8 in = pixels[i % 4];
                const RGBA8 out = Decode(to, destination.GetData() + i * GetBytesPerPixel(to));
                if (HasColor(to))
                {
                    // An alpha-only source reads as white.
                    const RGBA8 expected = HasColor(from) ? in : RGBA8{255, 255, 255, 0};
                    EXPECT_EQ(out.r, expected.r) << from << " -> " << to << " pixel " << i;
                    EXPECT_EQ(out.g, expected.g) << from << " -> " << to << " pixel " << i;
                    EXPECT_EQ(out.b, expected.b) << from << " -> " << to << " pixel " << i;
                }
                if (HasAlpha(to))
                {
                    // A source without alpha counts as opaque: pixels 1 and 3 carry alpha 0 in the
                    // table but must arrive as 255.
                    EXPECT_EQ(out.a, HasAlpha(from) ? in.a : 255) << from << " -> " << to << " pixel " << i;
                }
            }
        }
    }
}

// A refused blit must leave its destination alone, and a view in a format that cannot be addressed
// per pixel must hold no data even when it is given a valid pointer.
TEST(ImageConversion, FloatSurfacesAreRefusedAndUnaddressableViewsHoldNoData)
{
    ConsoleCapture console;
    // Room for 2x2 pixels of four floats and for 2x2 RGBA32 pixels. The fill value 7 makes a write
    // by the refused blit visible.
    std::vector<uint8_t> floats(4 * 16), bytes(4 * 4, 7);
    // A float view cannot be made (format 6 is addressable, but the kit refuses it).
    PixelImageRef floatView(kTexFormatARGBFloat, 2, 2, 32, floats.data());
    PixelImageRef rgba(kTexFormatRGBA32, 2, 2, 8, bytes.data());
    EXPECT_FALSE(rgba.BlitFrom(floatView));
    EXPECT_TRUE(console.Contains("Float blitting is not supported in the standalone player"));
    EXPECT_EQ(bytes[0], 7);
    PixelImageRef alpha16(kTexFormatAlpha16, 2, 2, 4, bytes.data());
    EXPECT_FALSE(alpha16.HasData());
    PixelImageRef dxt(kTexFormatDXT1, 4, 4, 0, bytes.data());
    EXPECT_FALSE(dxt.HasData());
}

TEST(ImageConversion, ScaledBlitFiltersAndCopyBlitKeepsTheBottomLeftCorner)
{
    // 2x1 black and white scaled to 4x1: the inner pixels are blends.
    PixelImage source(2, 1, kTexFormatRGBA32), wide(4, 1, kTexFormatRGBA32);
    const uint8_t texels[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    memcpy(source.GetData(), texels, 8);
    wide.BlitFrom(source, kImageBlitBilinear);
    // Byte 0 is the red of the first pixel and byte 12 the red of the fourth. Both ends must keep
    // the source values exactly, while the blend at byte 4 is only bounded, which leaves the
    // filter weights open.
    EXPECT_EQ(wide.GetData()[0], 0);
    EXPECT_GT(wide.GetData()[4], 0);
    EXPECT_LT(wide.GetData()[4], 255);
    EXPECT_EQ(wide.GetData()[12], 255);
    // Mode 0: only the overlap is written.
    PixelImage small(1, 1, kTexFormatRGBA32);
    // A marker that differs from the black pixel 0 of the wide image, so reading 0 afterwards
    // proves that the copy wrote the pixel.
    small.GetData()[0] = 9;
    small.BlitFrom(wide, kImageBlitCopy);
    EXPECT_EQ(small.GetData()[0], 0);
}

TEST(ImagePixels, CoordinatesWrapOrClamp)
{
    PixelImage image(4, 1, kTexFormatAlpha8);
    // Texels 10 to 13 name their own column, so each value read back tells which coordinate was
    // really used.
    for (int x = 0; x < 4; ++x)
        image.GetData()[x] = uint8_t(10 + x);
    uint8_t out[4];
    // The flag before the coordinates selects clamping. Without it -1 wraps to column 3 and reads
    // 13; with it -1 is held at column 0 and reads 10.
    GetImagePixel(out, image.GetData(), 4, 1, kTexFormatAlpha8, false, -1, 0);
    EXPECT_EQ(out[3], 13);
    GetImagePixel(out, image.GetData(), 4, 1, kTexFormatAlpha8, true, -1, 0);
    EXPECT_EQ(out[3], 10);
    // A negative multiple of the width must land on 0. Taking the remainder and always adding the
    // width would give 4, one past the row.
    GetImagePixel(out, image.GetData(), 4, 1, kTexFormatAlpha8, false, -4, 0);
    EXPECT_EQ(out[3], 10);
    GetImagePixel(out, image.GetData(), 4, 1, kTexFormatAlpha8, false, 9, 0);
    EXPECT_EQ(out[3], 11);
    EXPECT_EQ(out[0], 255); // alpha-only reads white
    // An empty axis answers 0 instead of taking a remainder by zero.
    EXPECT_EQ(WrapOrClampCoordinate(5, 0, false), 0);
    // Script coordinates at the ends of the int range wrap like any other.
    struct Case
    {
        // INT_MIN is -2^31, a multiple of 4, hence 0. For size 3, 2^31 leaves 2, so its negative
        // wraps to 1. INT_MAX is one below a multiple of 4, hence 3. INT_MIN has no positive
        // counterpart in an int, so negating it first would overflow.
        int c, size;
        bool clamp;
        int expected;
    } extremes[] = {
        {INT_MIN, 4, false, 0}, {INT_MIN + 1, 4, false, 1}, {INT_MIN, 3, false, 1},
        {INT_MAX, 4, false, 3}, {INT_MIN, 4, true, 0},      {INT_MAX, 4, true, 3},
    };
    for (const Case& c : extremes)
        EXPECT_EQ(WrapOrClampCoordinate(c.c, c.size, c.clamp), c.expected) << c.c << " in " << c.size;
}

// Texels hold 0, 40, 80 and 120, and only u varies. Results are compared as alpha times 255.
TEST(ImagePixels, BilinearReadsTakeAnyScriptCoordinate)
{
    PixelImage image(4, 1, kTexFormatAlpha8);
    for (int x = 0; x < 4; ++x)
        image.GetData()[x] = uint8_t(40 * x);
    struct Case
    {
        // The sample position is u * 4 with no half-texel shift. 0.25 hits texel 1 (40), and -0.25
        // wraps to texel 3 (120). 0.875 gives 3.5, half way between texel 3 (120) and the wrapped
        // texel 0 (0), so 60. At 1e20 the product is far outside the int range, so it has to be
        // reduced or clamped before it becomes an index.
        float u;
        bool clamp;
        float alpha;
    } cases[] = {
        {0.0F, false, 0.0F},  {0.25F, false, 40.0F},   {-0.25F, false, 120.0F}, {1e20F, false, 0.0F},
        {-1e20F, false, 0.0F}, {1e20F, true, 120.0F}, {-1e20F, true, 0.0F},   {0.875F, false, 60.0F},
    };
    for (const Case& c : cases)
    {
        ColorRGBAf out;
        GetImagePixelBilinear(out, image.GetData(), 4, 1, kTexFormatAlpha8, c.clamp, c.u, 0.0F);
        EXPECT_FLOAT_EQ(out.a * 255.0F, c.alpha) << c.u << (c.clamp ? " clamped" : " repeated");
    }
    ConsoleCapture console;
    // Starts at alpha 0 so that an answer of 1 shows the failed read really wrote its result.
    ColorRGBAf out(0.0F, 0.0F, 0.0F, 0.0F);
    GetImagePixelBilinear(out, image.GetData(), 4, 1, kTexFormatAlpha8, false, std::nanf(""), 0.0F);
    EXPECT_EQ(out.a, 1.0F) << "a failed read answers white";
    EXPECT_TRUE(console.Contains("are not finite"));
}

TEST(ImagePixels, ColourChannelsRoundToBytes)
{
    EXPECT_EQ(ColorChannelToByte(1.2F), 255);
    EXPECT_EQ(ColorChannelToByte(-0.1F), 0);
    // 0.5 * 255 is 127.5, which rounds up to 128; truncation would give 127.
    EXPECT_EQ(ColorChannelToByte(0.5F), 128);
    PixelImage image(1, 1, kTexFormatARGB32);
    SetImagePixel(image, 0, 0, true, ColorRGBAf(1.0F, 0.5F, 0.0F, 0.2F));
    // Bytes in A, R, G, B order: 0.2 * 255 = 51, then 255, then 128 for the half, then 0.
    const uint8_t expected[4] = {51, 255, 128, 0};
    EXPECT_EQ(memcmp(image.GetData(), expected, 4), 0);
}

TEST(ImagePixels, UnsupportedFormatsReportAndAnswerWhite)
{
    ConsoleCapture console;
    PixelImage image(2, 2, kTexFormatRGB565);
    memset(image.GetData(), 0, 8);
    // Starts at zero, so the white found below was written by the failing read and not left over.
    uint8_t out[4] = {0, 0, 0, 0};
    GetImagePixel(out, image.GetData(), 2, 2, kTexFormatRGB565, true, 0, 0);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[3], 255);
    EXPECT_TRUE(
        console.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT"));
    // The match stops before the line number, so edits to the image source do not break it.
    EXPECT_TRUE(console.Contains("(Filename: Runtime/Graphics/Image Line:")) << console.Text();
    // The setter's list of formats is shorter than the reader's, so its message can be told apart
    // in the same capture. The pixel must stay 0 although white was asked for.
    SetImagePixel(image, 0, 0, true, ColorRGBAf(1, 1, 1, 1));
    EXPECT_TRUE(console.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));
    EXPECT_EQ(image.GetData()[0], 0);
}

TEST(ImagePixels, BlockChecksReportInTheirOrder)
{
    std::vector<uint8_t> data(4 * 4 * 4, 0);
    std::vector<ColorRGBAf> colors(16, ColorRGBAf(1, 1, 1, 1));
    struct Case
    {
        // Each case breaks one rule and meets the others, so the message shows which check spoke.
        // For example 2x2 with 3 colours is one short, and 2x2 at (3, 3) ends at 5 in a 4x4 image.
        int format, x, y, w, h, count;
        const char* message;
    } cases[] = {
        {kTexFormatDXT1, 0, 0, 1, 1, 1, "needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
        {kTexFormatRGBA32, 0, 0, 0, 1, 1, "Width and height must be positive"},
        {kTexFormatRGBA32, 0, 0, 2, 2, 3, "Array size must be at least width*height"},
        {kTexFormatRGBA32, 3, 3, 2, 2, 4, "Texture rectangle is out of bounds"},
        {kTexFormatRGB565, 0, 0, 1, 1, 1, "needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
    };
    for (const Case& c : cases)
    {
        // A new capture per case keeps an earlier message from satisfying a later one; the first
        // and last cases expect the same text.
        ConsoleCapture console;
        EXPECT_FALSE(SetImagePixelBlock(data.data(), 4, 4, c.format, c.x, c.y, c.w, c.h, c.count, colors.data()));
        EXPECT_TRUE(console.Contains(c.message)) << c.message;
    }
    // None of the five refusals may have written even part of a block.
    for (uint8_t byte : data)
        ASSERT_EQ(byte, 0);
    ConsoleCapture console;
    std::vector<ColorRGBAf> out(16);
    EXPECT_FALSE(GetImagePixelBlock(data.data(), 4, 4, kTexFormatRGBA32, -1, 0, 2, 2, out.data()));
    EXPECT_TRUE(console.Contains("Texture rectangle is out of bounds (-1 < 0)"));
    EXPECT_FALSE(GetImagePixelBlock(data.data(), 4, 4, kTexFormatRGBA32, 3, 0, 2, 2, out.data()));
    EXPECT_TRUE(console.Contains("Texture rectangle is out of bounds (3 + 2 > 4)"));
    // The rectangle touches the edges exactly, 2 + 2 = 4 and 1 + 3 = 4, and 6 colours are just
    // enough for 2x3. Byte 24 is the red of its first pixel; byte 20 belongs to the pixel left of
    // it and must stay 0.
    EXPECT_TRUE(SetImagePixelBlock(data.data(), 4, 4, kTexFormatRGBA32, 2, 1, 2, 3, 6, colors.data()));
    EXPECT_EQ(data[(1 * 4 + 2) * 4], 255);
    EXPECT_EQ(data[(1 * 4 + 1) * 4], 0);
}

TEST(ImageMipMaps, ChainsHalveEachAxisDownToOne)
{
    // 8x2: levels 4x1, 2x1, 1x1 after the first.
    const int size = ComputeMipmapSize(8, 2, kTexFormatRGBA32);
    ASSERT_EQ(size, (16 + 4 + 2 + 1) * 4);
    // The 16 spare bytes behind the chain act as a guard against writing one level too many.
    std::vector<uint8_t> data(size_t(size) + 16, 0);
    for (int i = 0; i < 16; ++i)
        data[size_t(i) * 4] = 200; // red everywhere
    // The levels are written behind the first in the same buffer: 4x1 from texel 16, 2x1 from 20
    // and 1x1 at 22. Averaging equal values gives 200 again, so the check does not depend on
    // filter rounding.
    CreateMipMap(data.data(), 8, 2, 1, kTexFormatRGBA32);
    for (int texel = 16; texel < 23; ++texel)
        EXPECT_EQ(data[size_t(texel) * 4], 200) << texel;
    EXPECT_EQ(data[size_t(size)], 0); // nothing past the chain
}

TEST(ImageMipMaps, FlipAndBorderPadding)
{
    PixelImage image(3, 3, kTexFormatAlpha8);
    const uint8_t rows[9] = {1, 2, 0, 3, 4, 0, 0, 0, 0};
    memcpy(image.GetData(), rows, 9);
    // Only the lower-left 2x2 pixels are valid. Their last column is repeated to the right and
    // then the last padded row upwards, so the corner ends as 4.
    PadImageBorder(image, 2, 2);
    const uint8_t padded[9] = {1, 2, 2, 3, 4, 4, 3, 4, 4};
    EXPECT_EQ(memcmp(image.GetData(), padded, 9), 0);
    // Works on the padded result: rows 0 and 2 change places and the middle row stays.
    FlipImageY(image);
    const uint8_t flipped[9] = {3, 4, 4, 3, 4, 4, 1, 2, 2};
    EXPECT_EQ(memcmp(image.GetData(), flipped, 9), 0);
    // The request for 5x5 at (2, 1) is cut to what is left of the 3x3 image, 1 wide and 2 high.
    // The view points into the image's own pixels at row 1, column 2, so it must not outlive that
    // buffer.
    PixelImageRef clipped = image.ClipImage(2, 1, 5, 5);
    EXPECT_EQ(clipped.GetWidth(), 1);
    EXPECT_EQ(clipped.GetHeight(), 2);
    EXPECT_EQ(clipped.GetData(), image.GetData() + 3 + 2);
}

namespace
{
// A DXT1 block of one colour (RGB565 c0 = c1, all indices 0).
void SolidDXT1Block(uint8_t* block, uint16_t color565)
{
    memcpy(block, &color565, 2);
    memcpy(block + 2, &color565, 2);
    memset(block + 4, 0, 4);
}
} // namespace

TEST(ImageCompressed, DXTReadsCountEveryStartedBlockOfARow)
{
    // 6x4 DXT1: two blocks per row (ceil(6 / 4)); the second is green. A
    // row count of width / 4 would read block 1 as block 0 of row 1.
    uint8_t blocks[2 * 8];
    SolidDXT1Block(blocks, 0xF800);
    SolidDXT1Block(blocks + 8, 0x07E0);
    uint8_t out[4];
    // Column 5 falls in block 5 / 4 = 1, the green one. Column 1 of row 3 below is still in block
    // 0, because a block covers four rows.
    GetImagePixel(out, blocks, 6, 4, kTexFormatDXT1, true, 5, 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255);
    GetImagePixel(out, blocks, 6, 4, kTexFormatDXT1, true, 1, 3);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
    std::vector<ColorRGBAf> colors(6 * 4);
    ASSERT_TRUE(GetImagePixelBlock(blocks, 6, 4, kTexFormatDXT1, 0, 0, 6, 4, colors.data()));
    // Colours 3 and 5 of the first row lie on either side of the block edge at column 4.
    EXPECT_FLOAT_EQ(colors[5].g, 1.0F);
    EXPECT_FLOAT_EQ(colors[3].r, 1.0F);
}

TEST(ImageCompressed, EveryCompressedFamilyDecodesToDefinedPixels)
{
    struct Case
    {
        int format;
        int width, height;
    } cases[] = {{kTexFormatDXT1, 5, 3}, {kTexFormatDXT3, 4, 4}, {kTexFormatDXT5, 8, 4}, {kTexFormatPVRTC_RGB4, 4, 4},
                 {kTexFormatPVRTC_RGBA2, 16, 8}, {kTexFormatETC_RGB4, 4, 4}, {kTexFormatATC_RGBA8, 4, 4}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> source(size_t(ComputeTextureSize(c.width, c.height, c.format)), 0);
        // Filled with 0xCD and four bytes longer than the level. A changed tail means an overrun,
        // and a 0xCD inside the level means a pixel was skipped, which works because no output
        // expected here contains that value.
        std::vector<uint8_t> rgba(size_t(c.width) * c.height * 4 + 4, 0xCD);
        ConsoleCapture console;
        ASSERT_TRUE(DecompressTextureLevelToRGBA32(c.format, c.width, c.height, source.data(), rgba.data()))
            << c.format;
        EXPECT_EQ(rgba[rgba.size() - 1], 0xCD) << "wrote past the level, format " << c.format;
        for (size_t i = 0; i + 4 < rgba.size(); ++i)
            ASSERT_NE(rgba[i], 0xCD) << "byte " << i << " left unwritten, format " << c.format;
        // For these two the call still succeeds: it reports the absent decoder and fills the level
        // with a fixed colour. The other formats must not print the message.
        const bool undecodable = c.format == kTexFormatETC_RGB4 || c.format == kTexFormatATC_RGBA8;
        EXPECT_EQ(console.Contains("No decoder for compressed texture format"), undecodable);
        if (undecodable)
        {
            EXPECT_EQ(memcmp(rgba.data(), &kUndecodedTextureColor, 4), 0);
        }
    }
    std::vector<uint8_t> unsized(16), out(64);
    EXPECT_FALSE(DecompressTextureLevelToRGBA32(kTexFormatUnsized38, 4, 4, unsized.data(), out.data()));
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatDXT1, 4, 4, unsized.data(), out.data()));
}

namespace
{
// One PVRTC block word pair: modulation word, then the colour word with
// opaque colours A (RGB 5-5-4) and B (RGB 5-5-5).
void PVRTCBlock(uint8_t* block, uint32_t modulation, uint32_t colorA554, uint32_t colorB555, bool punchThrough)
{
    // Bit 0 is the mode, bits 1 to 14 colour A, bit 15 its opaque flag, bits 16 to 30 colour B and
    // bit 31 its opaque flag. The colours are not masked, so they must fit in 14 and 15 bits.
    const uint32_t color = (1u << 31) | (colorB555 << 16) | (1u << 15) | (colorA554 << 1) | (punchThrough ? 1u : 0u);
    memcpy(block, &modulation, 4);
    memcpy(block + 4, &color, 4);
}
} // namespace

TEST(ImageCompressed, PVRTCColoursFollowFromTheBlockWords)
{
    // Every block the same: colour A red, colour B blue; the interpolation
    // between equal neighbours leaves them exact.
    const uint32_t red554 = (31u << 9), blue555 = 31u;
    uint8_t blocks[4 * 8];
    // 8x8 at 4 bpp: 2x2 blocks. Modulation 0 everywhere: colour A.
    for (int b = 0; b < 4; ++b)
        PVRTCBlock(blocks + b * 8, 0x00000000u, red554, blue555, false);
    std::vector<uint8_t> rgba(8 * 8 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 8, 8, blocks, rgba.data()));
    for (int p = 0; p < 64; ++p)
    {
        ASSERT_EQ(rgba[p * 4 + 0], 255) << p;
        ASSERT_EQ(rgba[p * 4 + 2], 0) << p;
        ASSERT_EQ(rgba[p * 4 + 3], 255) << p;
    }
    // Modulation 3 (all bits set): colour B.
    for (int b = 0; b < 4; ++b)
        PVRTCBlock(blocks + b * 8, 0xFFFFFFFFu, red554, blue555, false);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 8, 8, blocks, rgba.data()));
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[2], 255);
    // Punch-through mode, modulation 2: half way, alpha 0.
    for (int b = 0; b < 4; ++b)
        PVRTCBlock(blocks + b * 8, 0xAAAAAAAAu, red554, blue555, true);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGBA4, 8, 8, blocks, rgba.data()));
    EXPECT_EQ(rgba[3], 0);
    // Half way between 255 and 0 is 127.5, so a tolerance of 1 accepts either rounding.
    EXPECT_NEAR(rgba[0], 127, 1);
    EXPECT_NEAR(rgba[2], 127, 1);
    // A 4x4 level still decodes from its two-block minimum.
    std::vector<uint8_t> small(4 * 4 * 4);
    // The blocks still hold the punch-through data from the step before, hence alpha 0.
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatPVRTC_RGB4, 4, 4, blocks, small.data()));
    EXPECT_EQ(small[3], 0);
}

TEST(ImageCompressed, BlockCopiesPadAndPromote)
{
    // 8x4 DXT1 (two blocks) into a 16x8 destination (four per row, two rows).
    uint8_t source[16];
    for (int i = 0; i < 16; ++i)
        source[i] = uint8_t(i + 1);
    // The 0xEE fill shows bytes the padding missed. Source bytes are 1 to 16, never 0, so copied
    // and padded blocks cannot be confused.
    std::vector<uint8_t> destination(4 * 2 * 8, 0xEE);
    CopyCompressedBlocksPadded(kTexFormatDXT1, source, 8, 4, destination.data(), 16, 8, true);
    EXPECT_EQ(memcmp(destination.data(), source, 16), 0);
    for (size_t i = 16; i < destination.size(); ++i)
        ASSERT_EQ(destination[i], 0) << i;
    std::vector<uint8_t> dxt5(2 * 16);
    // Each 8-byte block grows to 16: eight alpha bytes of 0xFF, which decode as opaque, then the
    // colour block unchanged. The colours therefore sit at offsets 8 and 24.
    ConvertDXT1ToDXT5Blocks(source, 8, 4, dxt5.data(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dxt5[size_t(i)], 0xFF);
    EXPECT_EQ(memcmp(dxt5.data() + 8, source, 8), 0);
    EXPECT_EQ(memcmp(dxt5.data() + 24, source + 8, 8), 0);
}

TEST(ImageBuffers, SetImageSizeReallocatesOnlyWhenItMust)
{
    PixelImage image(8, 8, kTexFormatRGBA32);
    uint8_t* data = image.GetData();
    image.SetImageSize(4, 4, kTexFormatRGBA32);
    EXPECT_EQ(image.GetData(), data);
    EXPECT_EQ(image.GetRowBytes(), 16);
    // 1024 bytes cannot fit in the original 256. Only non-null is checked, since an allocator may
    // return any address, and the old pointer must not be used from here on.
    image.SetImageSize(16, 16, kTexFormatRGBA32);
    EXPECT_NE(image.GetData(), nullptr);
    PixelImage reformatted(2, 1, kTexFormatRGBA32);
    const uint8_t texels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    memcpy(reformatted.GetData(), texels, 8);
    // The pixels survive the format change with their channels reordered: R, G, B, A of 1, 2, 3, 4
    // becomes 4, 1, 2, 3.
    reformatted.ReformatImage(2, 1, kTexFormatARGB32);
    const uint8_t argb[8] = {4, 1, 2, 3, 8, 5, 6, 7};
    EXPECT_EQ(memcmp(reformatted.GetData(), argb, 8), 0);
    PixelImage invalid(0, 4, kTexFormatRGBA32);
    EXPECT_FALSE(invalid.HasData());
}

/*
 * Checks the kit on tiny buffers laid out by hand: how a channel mask splits into shift and width,
 * blits between 4444 and 24-bit pixels in both directions, and row mirroring. The helpers build
 * formats and surfaces from plain values. A surface only borrows its pixels, so a test's arrays
 * must outlive the call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/ImagingKit/ImagingKit.h"

namespace
{
ImagingPixelFormat Format(int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    ImagingPixelFormat f;
    f.bitsPerPixel = bits;
    f.redMask = r;
    f.greenMask = g;
    f.blueMask = b;
    f.alphaMask = a;
    return f;
}

ImagingSurface Surface(const ImagingPixelFormat& format, int width, int height, int rowBytes, uint8_t* pixels)
{
    ImagingSurface s;
    s.format = format;
    s.width = width;
    s.height = height;
    s.rowBytes = rowBytes;
    s.pixels = pixels;
    return s;
}
} // namespace

TEST(ImagingKit, MaskShiftsAndWidths)
{
    // Neither -1 is a valid result, so a call that wrote nothing would fail the checks.
    int shift = -1, bits = -1;
    // 0x07E0 covers bits 5 to 10, hence shift 5 and width 6.
    ImagingMaskShiftAndBits(0x07E0, shift, bits);
    EXPECT_EQ(shift, 5);
    EXPECT_EQ(bits, 6);
    ImagingMaskShiftAndBits(0xFF000000u, shift, bits);
    EXPECT_EQ(shift, 24);
    EXPECT_EQ(bits, 8);
    ImagingMaskShiftAndBits(0, shift, bits);
    EXPECT_EQ(bits, 0);
}

TEST(ImagingKit, SwizzledRGBA4444ConvertsBothWaysThroughUnalignedRows)
{
    const ImagingPixelFormat rgba4444 = Format(16, 0xF000, 0x0F00, 0x00F0, 0x000F);
    const ImagingPixelFormat rgb24 = Format(24, 0xFF, 0xFF00, 0xFF0000, 0);
    // One row of three pixels at an odd address: neither pixman-aligned.
    std::vector<uint8_t> storage(1 + 9 + 1, 0);
    uint8_t* rgb = storage.data() + 1;
    const uint8_t pixels[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    memcpy(rgb, pixels, 9);
    uint16_t packed[3] = {};
    ASSERT_TRUE(ImagingBlit(Surface(rgba4444, 3, 1, 6, reinterpret_cast<uint8_t*>(packed)),
                            Surface(rgb24, 3, 1, 9, rgb), kImagingBlitCopy));
    // Red 255 fills the top nibble, and the alpha that rgb24 lacks becomes opaque in the lowest
    // one.
    EXPECT_EQ(packed[0], 0xF00F);
    EXPECT_EQ(packed[1], 0x0F0F);
    EXPECT_EQ(packed[2], 0x00FF);
    // Overwritten so that the way back has to write all nine bytes itself.
    memset(rgb, 7, 9);
    ASSERT_TRUE(ImagingBlit(Surface(rgb24, 3, 1, 9, rgb),
                            Surface(rgba4444, 3, 1, 6, reinterpret_cast<uint8_t*>(packed)),
                            kImagingBlitCopy));
    // Four-bit 0 and 15 widen to exactly 0 and 255, so these colours survive the round trip.
    EXPECT_EQ(memcmp(rgb, pixels, 9), 0);
    // The spare byte after the row shows that the 9-byte row was not overrun.
    EXPECT_EQ(storage.back(), 0);
}

TEST(ImagingKit, RowsMirrorInPlace)
{
    const ImagingPixelFormat a8 = Format(8, 0, 0, 0, 0xFF);
    uint8_t rows[6] = {1, 2, 3, 4, 5, 6};
    ImagingMirrorRows(Surface(a8, 2, 3, 2, rows));
    // The outer rows swap and the middle one stays; bytes within a row keep their order.
    const uint8_t expected[6] = {5, 6, 3, 4, 1, 2};
    EXPECT_EQ(memcmp(rows, expected, 6), 0);
}

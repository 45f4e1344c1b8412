/*
 * Pins the arithmetic that texture allocation and upload build on: bytes per image for block and
 * plain formats, mip counts and chain sizes, and the classification of format numbers.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/TextureFormat.h"

TEST(TextureFormat, StorageSizesFollowTheFormatTable)
{
    // Block formats round up to whole blocks: 5x5 DXT5 takes 2x2 blocks of 16 bytes, so 64. PVRTC
    // has a minimum size, so 1x1 still costs 32 bytes. Formats without a known size, and numbers
    // that are no format, give 0.
    struct Case
    {
        int width, height, format, bytes;
    } cases[] = {
        {1, 1, kTexFormatDXT1, 8},         {5, 5, kTexFormatDXT5, 64},       {1, 1, kTexFormatPVRTC_RGB2, 32},
        {1, 1, kTexFormatPVRTC_RGB4, 32},  {2, 2, kTexFormatETC_RGB4, 8},    {7, 3, kTexFormatRGB24, 63},
        {13, 7, kTexFormatUnsized38, 0},   {6, 6, kTexFormatDXT1, 32},       {4, 4, kTexFormatPVRTC_RGBA4, 32},
        {9, 9, kTexFormatATC_RGBA8, 144},  {3, 2, kTexFormatBGRA32, 24},     {4, 4, kTexFormatARGBFloat, 256},
        {32, 8, kTexFormatPVRTC_RGBA2, 64}, {20, 1, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeTextureSize(c.width, c.height, c.format), c.bytes)
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormat, MipCountsAndChainSizes)
{
    EXPECT_EQ(CalculateMipMapCount3D(1, 1, 1), 1);
    // The longer edge decides the count: 1024 halves ten times before it reaches 1, which makes 11
    // levels.
    EXPECT_EQ(CalculateMipMapCount3D(1024, 512, 1), 11);
    EXPECT_EQ(CalculateMipMapCount3D(256, 64, 1), 9);
    // 4x2 RGBA32: 32 + 8 + 4 bytes.
    EXPECT_EQ(ComputeMipmapSize(4, 2, kTexFormatRGBA32), 44);
    EXPECT_EQ(ComputeMipLevelsSize(4, 4, kTexFormatRGBA32, 0), 0);
    EXPECT_EQ(ComputeMipLevelsSize(0, 4, kTexFormatRGBA32, 3), 0);
    // Shifts past 31 are taken as 31: every further level is 1 x 1.
    EXPECT_EQ(ComputeMipLevelsSize(2, 2, kTexFormatAlpha8, 40), 4 + 39);
}

TEST(TextureFormat, ClassificationOfEveryValue)
{
    EXPECT_EQ(GetBytesPerPixel(kTexFormatBGRA32), 4);
    EXPECT_EQ(GetBytesPerPixel(20), 0);
    EXPECT_FALSE(IsValidTextureFormat(14));
    EXPECT_FALSE(IsValidTextureFormat(41));
    EXPECT_FALSE(IsValidTextureFormat(0));
    EXPECT_TRUE(IsValidTextureFormat(kTexFormatUnsized38));
    // The loop runs from 0 to 41, one past the valid numbers on both sides. The two groups do not
    // overlap, and some values, such as 9, belong to neither.
    for (int f = 0; f <= 41; ++f)
    {
        const bool compressed = (f >= 10 && f <= 12) || (f >= 30 && f <= 36) || (f >= 38 && f <= 40);
        EXPECT_EQ(IsCompressedTextureFormat(f), compressed) << f;
        const bool addressable = (f >= 1 && f <= 8) || f == 13 || f == 37;
        EXPECT_EQ(IsAddressableImageFormat(f), addressable) << f;
    }
    EXPECT_EQ(GetTextureSizeAllowedMultiple(kTexFormatPVRTC_RGB2), 16);
    EXPECT_EQ(GetTextureSizeAllowedMultiple(kTexFormatPVRTC_RGBA4), 8);
    EXPECT_EQ(GetTextureSizeAllowedMultiple(kTexFormatDXT3), 4);
    EXPECT_EQ(GetTextureSizeAllowedMultiple(kTexFormatRGB24), 1);
}

/*
 * Works out sizes and classes of texture formats from the format number alone, keeping no state,
 * so calls may come in any order. Formats with a fixed pixel size go through GetBytesPerPixel,
 * while ComputeTextureSize has a formula for each block format. Chain sizes add up single levels,
 * with the full chain's level count taken from the largest edge. Results are plain int, so the
 * caller has to keep dimensions small enough for the byte count to fit.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>

int GetBytesPerPixel(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return 1;
    case kTexFormatARGB4444:
    case kTexFormatRGB565:
    case kTexFormatAlpha16:
    case kTexFormatRGBA4444: return 2;
    case kTexFormatRGB24:
    case kTexFormatRGB24Alias: return 3;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGRA32: return 4;
    case kTexFormatARGBFloat: return 16;
    default: return 0;
    }
}

int ComputeRowBytes(int width, int format)
{
    return width * GetBytesPerPixel(format);
}

bool IsValidTextureFormat(int format)
{
    return (format >= 1 && format <= 13) || (format >= 30 && format <= 40);
}

bool IsCompressedTextureFormat(int format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatATC_RGBA8) ||
           (format >= kTexFormatUnsized38 && format <= kTexFormatUnsized40);
}

bool IsDXTTextureFormat(int format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

bool IsPVRTCTextureFormat(int format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

bool IsAddressableImageFormat(int format)
{
    return (format >= 1 && format <= 8) || format == kTexFormatRGBA4444 || format == kTexFormatBGRA32;
}

int GetTextureSizeAllowedMultiple(int format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatETC_RGB4:
    case kTexFormatATC_RGB4:
    case kTexFormatATC_RGBA8: return 4;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2: return 16;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4: return 8;
    default: return 1;
    }
}

int ComputeTextureSize(int width, int height, int format)
{
    // Partial blocks count as whole ones: a 5 x 4 level takes 2 x 1 blocks, which is 16 bytes at 8
    // bytes a block.
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4: return blocks * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8: return blocks * 16;
    case kTexFormatPVRTC_RGB2:
    // Two bits a pixel with a floor of 16 x 8, so a 4 x 4 mip level still takes 32 bytes.
    case kTexFormatPVRTC_RGBA2: return (std::max(width, 16) * 2 * std::max(height, 8) + 7) / 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4: return (std::max(width, 8) * 4 * std::max(height, 8) + 7) / 8;
    case kTexFormatETC_RGB4: return (std::max(width, 4) * 4 * std::max(height, 4) + 7) / 8;
    // A format without a pixel size gives 0 here instead of an error.
    default: return width * height * GetBytesPerPixel(format);
    }
}

int ComputeMipLevelsSize(int width, int height, int format, int levels)
{
    if (width == 0 || height == 0 || levels <= 0)
        return 0;
    int total = 0;
    for (int i = 0; i < levels; ++i)
    {
        // Shifting an int by 32 or more is undefined, so the shift stops at 31. Levels past the
        // end of the chain are then counted as 1 x 1.
        const int shift = i < 32 ? i : 31;
        total += ComputeTextureSize(std::max(width >> shift, 1), std::max(height >> shift, 1), format);
    }
    return total;
}

int ComputeMipmapSize(int width, int height, int format)
{
    // A depth of 1 cannot raise the maximum, so this is the 2D count: 8 x 2 gives four levels, 8 x
    // 2, 4 x 1, 2 x 1 and 1 x 1.
    return ComputeMipLevelsSize(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    unsigned largest = unsigned(std::max(width, std::max(height, depth)));
    int bit = 0;
    while (largest > 1)
    {
        largest >>= 1;
        ++bit;
    }
    return bit + 1;
}

int NextPowerOfTwo(int value)
{
    if (value <= 0)
        return 0;
    // Taking 1 off first keeps exact powers in place: 8 becomes 7 and returns to 8, while 9
    // becomes 8, is filled to 15 and gives 16.
    unsigned v = unsigned(value) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int(v + 1);
}

bool IsPowerOfTwo(int value)
{
    // Clearing the lowest set bit leaves 0 for a single-bit value; 12 & 11 leaves 8. Zero would
    // pass that test, hence the check on the sign.
    return value > 0 && (value & (value - 1)) == 0;
}

/*
 * Holds the pixel level work on textures: views and owned buffers, single pixel and block access,
 * mip chains, and the handling of compressed blocks. PixelImageRef only points at memory, while
 * PixelImage allocates and frees its own and does its conversions through the same blit. The
 * static helpers translate a format into the masks or block sizes that the imaging library
 * expects. Script facing reads and writes check their arguments first and then go through
 * GetImagePixel or SetImagePixel, except that DXT rectangles are decoded block by block. Functions
 * that take a bare data pointer assume rows or blocks packed without gaps.
 */
#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/ImagingKit/ImagingKit.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

// Opaque magenta, copied as four raw bytes over each pixel of a level that has no decoder, so the
// member order of the color must match RGBA32.
const ColorRGBA32 kUndecodedTextureColor(255, 0, 255, 255);

namespace
{
const char* const kUnsupportedSetFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char* const kUnsupportedGetFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";

// Masks apply to a pixel read as one little endian integer, so the first byte in memory is the
// lowest. ARGB32 stores alpha first, hence alpha mask 0xFF and blue mask 0xFF000000, which agrees
// with the byte order SetImagePixel writes.
ImagingPixelFormat DescriptorOf(int format)
{
    ImagingPixelFormat d;
    switch (format)
    {
    case kTexFormatAlpha8: d.bitsPerPixel = 8; d.alphaMask = 0xFF; d.kind = kImagingAlphaOnly; break;
    case kTexFormatARGB4444:
        d.bitsPerPixel = 16; d.redMask = 0x0F00; d.greenMask = 0x00F0; d.blueMask = 0x000F; d.alphaMask = 0xF000;
        break;
    case kTexFormatRGB24:
    case kTexFormatRGB24Alias:
        d.bitsPerPixel = 24; d.redMask = 0x0000FF; d.greenMask = 0x00FF00; d.blueMask = 0xFF0000;
        break;
    case kTexFormatRGBA32:
        d.bitsPerPixel = 32; d.redMask = 0xFF; d.greenMask = 0xFF00; d.blueMask = 0xFF0000; d.alphaMask = 0xFF000000;
        break;
    case kTexFormatARGB32:
        d.bitsPerPixel = 32; d.redMask = 0xFF00; d.greenMask = 0xFF0000; d.blueMask = 0xFF000000; d.alphaMask = 0xFF;
        break;
    case kTexFormatARGBFloat:
        // Channels by component index: alpha 0, red 1, green 2, blue 3.
        d.bitsPerPixel = 128; d.redMask = 1; d.greenMask = 2; d.blueMask = 3; d.alphaMask = 0; d.kind = kImagingFloat;
        break;
    case kTexFormatRGB565: d.bitsPerPixel = 16; d.redMask = 0xF800; d.greenMask = 0x07E0; d.blueMask = 0x001F; break;
    case kTexFormatRGBA4444:
        d.bitsPerPixel = 16; d.redMask = 0xF000; d.greenMask = 0x0F00; d.blueMask = 0x00F0; d.alphaMask = 0x000F;
        break;
    case kTexFormatBGRA32:
        d.bitsPerPixel = 32; d.redMask = 0xFF0000; d.greenMask = 0xFF00; d.blueMask = 0xFF; d.alphaMask = 0xFF000000;
        break;
    // Formats not listed keep the default constructed descriptor, and no error is raised here.
    default: break;
    }
    return d;
}

// The surface shares the image's pixels, so a library call on it writes straight into the image's
// memory.
ImagingSurface SurfaceOf(const PixelImageRef& image)
{
    ImagingSurface s;
    s.format = DescriptorOf(image.GetFormat());
    s.width = image.GetWidth();
    s.height = image.GetHeight();
    s.rowBytes = image.GetRowBytes();
    s.pixels = image.GetData();
    return s;
}

// The sums are formed in 64 bits because x near the int limit plus a block size would overflow.
// Touching the edge is allowed: x 4 with block width 4 fits a width of 8. Block sizes are not
// checked for being positive, so callers reject those first.
bool RectangleInside(int width, int height, int x, int y, int blockWidth, int blockHeight)
{
    return x >= 0 && y >= 0 && int64_t(x) + blockWidth <= width && int64_t(y) + blockHeight <= height;
}

// Every format other than DXT1 and DXT3 counts as version 5, so call this only after
// IsDXTTextureFormat has said yes.
int DXTVersion(int format)
{
    return format == kTexFormatDXT1 ? 1 : (format == kTexFormatDXT3 ? 3 : 5);
}

int DXTBlockBytes(int format)
{
    return format == kTexFormatDXT1 ? 8 : 16;
}

// Blocks per row of a DXT level: every started block counts.
int DXTBlocksPerRow(int width)
{
    // A width of 5 needs two blocks and a width of 1 needs one. The maximum keeps the count from
    // dropping to 0.
    return std::max((width + 3) / 4, 1);
}
} // namespace

void PixelImageRef::Init(int format, int width, int height, int rowBytes, uint8_t* data)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes;
    // The pointer is kept only if there are pixels that can be addressed. The other fields are
    // stored regardless, so a null pointer, not a zero size, is what marks an image as unusable.
    m_Data = (data != nullptr && width > 0 && height > 0 && IsAddressableImageFormat(format)) ? data : nullptr;
}

bool PixelImageRef::BlitFrom(const PixelImageRef& source, int mode) const
{
    // Having nothing to copy counts as success. False can only come from the library's own blit.
    if (!HasData() || !source.HasData())
        return true;
    return ImagingBlit(SurfaceOf(*this), SurfaceOf(source), mode);
}

// Returns a view into the same memory, valid only as long as the parent's pixels are. The parent's
// row size is kept, so stepping a row skips the pixels outside the clip.
PixelImageRef PixelImageRef::ClipImage(int x, int y, int width, int height) const
{
    PixelImageRef clipped;
    if (!HasData())
        return clipped;
    x = std::min(std::max(x, 0), m_Width);
    y = std::min(std::max(y, 0), m_Height);
    // The origin is clamped first because the remaining room depends on it. In an image 10 wide, x
    // 8 with width 5 leaves width 2, and x 12 becomes 10 with width 0, for which Init stores no
    // pointer.
    width = std::max(std::min(width, m_Width - x), 0);
    height = std::max(std::min(height, m_Height - y), 0);
    clipped.Init(m_Format, width, height, m_RowBytes,
                 m_Data + size_t(y) * m_RowBytes + size_t(x) * GetBytesPerPixel(m_Format));
    return clipped;
}

PixelImage::PixelImage(int width, int height, int format)
{
    Allocate(width, height, format);
}

PixelImage::~PixelImage()
{
    Release();
}

// Overwrites the pointer without freeing it, so a block already held must be released first. For
// an empty size or a format that cannot be addressed the fields are set but no memory is taken.
void PixelImage::Allocate(int width, int height, int format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = ComputeRowBytes(width, format);
    m_Data = nullptr;
    if (width <= 0 || height <= 0 || !IsAddressableImageFormat(format))
        return;
    // The 16 spare bytes cover the extra pixel that Capacity adds, which is 16 bytes for the 128
    // bit float format.
    m_Data = static_cast<uint8_t*>(
        TAVRO_MALLOC_ALIGNED(kMemTexture, size_t(m_RowBytes) * size_t(height) + 16, 16));
}

void PixelImage::Release()
{
    TAVRO_FREE(kMemTexture, m_Data);
    // Clearing the pointer keeps the destructor from freeing the same block again. Size and format
    // stay as they were.
    m_Data = nullptr;
}

// Derived from the current size and format, not from the block that was allocated. After shrinking
// in place the larger block is forgotten, and growing back allocates again.
size_t PixelImage::Capacity() const
{
    return size_t(m_RowBytes) * size_t(m_Height) + size_t(GetBytesPerPixel(m_Format));
}

// Changes the shape without converting pixels: after reuse the old bytes are simply read in the
// new layout, and after reallocation the content is undefined. Use ReformatImage to keep the
// picture. With exact set, a block that is too large is replaced as well.
void PixelImage::SetImageSize(int width, int height, int format, bool exact)
{
    // A negative height is raised to 0, because converted to size_t it would become a huge size.
    const size_t need = size_t(ComputeRowBytes(width, format)) * size_t(std::max(height, 0)) +
                        size_t(GetBytesPerPixel(format));
    // Without data the capacity is 0, since the fields may still describe a size for which no
    // memory is held.
    const size_t capacity = m_Data != nullptr ? Capacity() : 0;
    if (capacity < need || (exact && capacity != need) || m_Data == nullptr)
    {
        Release();
        Allocate(width, height, format);
        return;
    }
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = ComputeRowBytes(width, format);
}

void PixelImage::ReformatImage(int width, int height, int format, int mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    // The converted copy must be complete before the swap, as the blit reads from the old pixels.
    // After the swap the temporary owns the old block, and its destructor frees it.
    PixelImage fresh(width, height, format);
    fresh.BlitFrom(*this, mode);
    std::swap(m_Format, fresh.m_Format);
    std::swap(m_Width, fresh.m_Width);
    std::swap(m_Height, fresh.m_Height);
    std::swap(m_RowBytes, fresh.m_RowBytes);
    std::swap(m_Data, fresh.m_Data);
}

void FlipImageY(const PixelImageRef& image)
{
    if (image.HasData())
        ImagingMirrorRows(SurfaceOf(image));
}

// Repeats the edge of the used area outwards, so that filtering near the edge does not mix in
// unused pixels.
void PadImageBorder(const PixelImageRef& image, int usedWidth, int usedHeight)
{
    if (!image.HasData() || usedWidth <= 0 || usedHeight <= 0)
        return;
    usedWidth = std::min(usedWidth, image.GetWidth());
    usedHeight = std::min(usedHeight, image.GetHeight());
    const int bpp = GetBytesPerPixel(image.GetFormat());
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = image.GetData() + size_t(y) * image.GetRowBytes();
        const uint8_t* last = row + size_t(usedWidth - 1) * bpp;
        for (int x = usedWidth; x < image.GetWidth(); ++x)
            memcpy(row + size_t(x) * bpp, last, size_t(bpp));
    }
    // The rows below are filled last because they copy the full width of the last used row,
    // including its padded right part. In a 4 x 4 image with 3 x 3 used, pixel 3, 3 thereby gets
    // the value of pixel 2, 2.
    const uint8_t* lastRow = image.GetData() + size_t(usedHeight - 1) * image.GetRowBytes();
    for (int y = usedHeight; y < image.GetHeight(); ++y)
        memcpy(image.GetData() + size_t(y) * image.GetRowBytes(), lastRow, size_t(image.GetWidth()) * bpp);
}

int WrapOrClampCoordinate(int c, int size, bool clamp)
{
    // An empty size has no valid coordinate. Returning 0 also avoids the division by zero below.
    if (size <= 0)
        return 0;
    if (clamp)
        return c < 0 ? 0 : (c > size - 1 ? size - 1 : c);
    // In 64 bits: for coordinates near INT_MIN the shift overflows an int.
    int64_t wrapped = c;
    // Division truncates towards zero, so the added multiple of size always makes the value
    // non-negative. With size 4, -5 gains 8 and becomes 3, while -4 gains 8 and becomes 4, which
    // the final remainder turns into 0.
    if (wrapped < 0)
        wrapped += (1 - wrapped / size) * int64_t(size);
    return int(wrapped % size);
}

uint8_t ColorChannelToByte(float c)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as 0
    // and never reaches the integer conversion.
    if (!(c >= 0.0F))
        return 0;
    if (c > 1.0F)
        return 255;
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5, then 128.
    return uint8_t(int(c * 255.0F + 0.5F));
}

// Coordinates outside the image are never refused, only wrapped or clamped. A format not listed in
// the switch reports an error and leaves the pixel as it was.
void SetImagePixel(const PixelImageRef& image, int x, int y, bool clamp, const ColorRGBAf& color)
{
    if (!image.HasData())
        return;
    x = WrapOrClampCoordinate(x, image.GetWidth(), clamp);
    y = WrapOrClampCoordinate(y, image.GetHeight(), clamp);
    const int format = image.GetFormat();
    uint8_t* p = image.GetData() + size_t(y) * image.GetRowBytes() + size_t(x) * GetBytesPerPixel(format);
    const uint8_t r = ColorChannelToByte(color.r), g = ColorChannelToByte(color.g), b = ColorChannelToByte(color.b),
                  a = ColorChannelToByte(color.a);
    switch (format)
    {
    case kTexFormatAlpha8: p[0] = a; break;
    case kTexFormatRGB24: p[0] = r; p[1] = g; p[2] = b; break;
    case kTexFormatRGBA32: p[0] = r; p[1] = g; p[2] = b; p[3] = a; break;
    case kTexFormatARGB32: p[0] = a; p[1] = r; p[2] = g; p[3] = b; break;
    default: ErrorString(kUnsupportedSetFormat); break;
    }
}

void GetImagePixel(uint8_t out[4], const uint8_t* data, int width, int height, int format, bool clamp, int x, int y)
{
    // Starting from white supplies the channels a format lacks: Alpha8 reads as white with its
    // alpha, RGB24 as opaque. It is also the result for missing data or an unsupported format.
    out[0] = out[1] = out[2] = out[3] = 255;
    if (data == nullptr || width <= 0 || height <= 0)
        return;
    x = WrapOrClampCoordinate(x, width, clamp);
    y = WrapOrClampCoordinate(y, height, clamp);
    if (IsDXTTextureFormat(format))
    {
        // For x 5, y 6 in a width of 10 there are three blocks per row, so the pixel is in block 1
        // * 3 + 1 = 4. Within it the position is 1, 2, which is pixel 9 and byte 36 of the decoded
        // block.
        const uint8_t* block =
            data + (size_t(y / 4) * DXTBlocksPerRow(width) + size_t(x / 4)) * DXTBlockBytes(format);
        uint8_t decoded[64];
        // The whole block of 16 pixels is decoded for one of them. GetImagePixelBlock avoids that
        // cost when a rectangle is read.
        ImagingDecompressDXTBlock(DXTVersion(format), block, decoded);
        memcpy(out, decoded + ((y % 4) * 4 + (x % 4)) * 4, 4);
        return;
    }
    const uint8_t* p = data + (size_t(y) * width + size_t(x)) * GetBytesPerPixel(format);
    switch (format)
    {
    case kTexFormatAlpha8: out[3] = p[0]; break;
    case kTexFormatRGB24: out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; break;
    case kTexFormatRGBA32: memcpy(out, p, 4); break;
    case kTexFormatARGB32: out[0] = p[1]; out[1] = p[2]; out[2] = p[3]; out[3] = p[0]; break;
    case kTexFormatBGRA32: out[0] = p[2]; out[1] = p[1]; out[2] = p[0]; out[3] = p[3]; break;
    default: ErrorString(kUnsupportedGetFormat); break;
    }
}

void GetImagePixelBilinear(ColorRGBAf& out, const uint8_t* data, int width, int height, int format, bool clamp,
                           float u, float v)
{
    out = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    if (data == nullptr || width <= 0 || height <= 0)
        return;
    // Stopping here gives one error for a format that is neither addressable nor DXT, before any
    // of the four taps runs.
    if (!IsAddressableImageFormat(format) && !IsDXTTextureFormat(format))
    {
        ErrorString(kUnsupportedGetFormat);
        return;
    }
    // There is no half texel offset: u 0.5 in a width of 4 gives x 2 with fraction 0, which
    // returns texel 2 unmixed.
    const float x = u * float(width), y = v * float(height);
    // Script coordinates: a value that is not finite has no texel, and one
    // beyond the int range cannot be converted; repeating is periodic and
    // clamping saturates, so reducing the tap first changes no result.
    if (!std::isfinite(x) || !std::isfinite(y))
    {
        ErrorString(FormatToString("Texture coordinates (%g, %g) are not finite", double(u), double(v)));
        return;
    }
    // Rounding down, not towards zero, keeps the fractions in range for negative coordinates:
    // -0.25 gives texel -1 with fraction 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    const auto tap = [clamp](float f, int size) {
        // The limits lie beyond both edges so that a far tap and its neighbour reach the same edge
        // texel. A value of -100 becomes -2, and the taps -2 and -1 both clamp to 0.
        if (clamp)
            return int(std::min(std::max(f, -2.0F), float(size) + 1.0F));
        // The remainder keeps its sign, so -5 in a size of 4 becomes -1, which GetImagePixel then
        // wraps to 3.
        return int(std::fmod(f, float(size)));
    };
    const int x0 = tap(fx, width), y0 = tap(fy, height);
    uint8_t c00[4], c10[4], c01[4], c11[4];
    GetImagePixel(c00, data, width, height, format, clamp, x0, y0);
    GetImagePixel(c10, data, width, height, format, clamp, x0 + 1, y0);
    GetImagePixel(c01, data, width, height, format, clamp, x0, y0 + 1);
    GetImagePixel(c11, data, width, height, format, clamp, x0 + 1, y0 + 1);
    float result[4];
    for (int c = 0; c < 4; ++c)
    {
        // The byte differences are taken as ints and may be negative. Between 0 and 255 a fraction
        // of 0.25 gives 63.75, which is 0.25 after the division by 255.
        const float bottom = c00[c] + (c10[c] - c00[c]) * tx;
        const float top = c01[c] + (c11[c] - c01[c]) * tx;
        result[c] = (bottom + (top - bottom) * ty) / 255.0F;
    }
    out = ColorRGBAf(result[0], result[1], result[2], result[3]);
}

// Every check comes before the first write, so a call that returns false has left the texture
// untouched.
bool SetImagePixelBlock(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedSetFormat);
        return false;
    }
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The product is formed in 64 bits, as two large block sizes could overflow an int and slip
    // past the comparison.
    if (int64_t(colorCount) < int64_t(blockWidth) * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (!RectangleInside(width, height, x, y, blockWidth, blockHeight))
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    // SetImagePixel would find an unsupported format too, but with one error for every pixel of
    // the block.
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 &&
        format != kTexFormatARGB32)
    {
        ErrorString(kUnsupportedSetFormat);
        return false;
    }
    PixelImageRef image(format, width, height, ComputeRowBytes(width, format), data);
    // The colors are packed at the block's own width, not the texture's. The rectangle is known to
    // be inside, so clamping changes no coordinate here.
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i)
            SetImagePixel(image, x + i, y + j, true, colors[size_t(j) * blockWidth + i]);
    return true;
}

// The caller must provide room for blockWidth * blockHeight colors in out, as no array size is
// passed to check against.
bool GetImagePixelBlock(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* out)
{
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (!RectangleInside(width, height, x, y, blockWidth, blockHeight))
    {
        // The edges are tested one by one, so a rectangle that breaks several limits reports each
        // of them.
        if (x < 0)
            ErrorString(FormatToString("Texture rectangle is out of bounds (%d < 0)", x));
        if (y < 0)
            ErrorString(FormatToString("Texture rectangle is out of bounds (%d < 0)", y));
        if (int64_t(x) + blockWidth > width)
            ErrorString(FormatToString("Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width));
        if (int64_t(y) + blockHeight > height)
            ErrorString(FormatToString("Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height));
        return false;
    }
    if (IsDXTTextureFormat(format))
    {
        // The blocks that cover the rectangle, decoded once.
        const int bx0 = x / 4, by0 = y / 4, bx1 = (x + blockWidth + 3) / 4, by1 = (y + blockHeight + 3) / 4;
        // The covering area is rounded out to whole blocks. For x 3 and width 6 the blocks 0 to 2
        // are needed, and the decoded area is 12 pixels wide.
        const int decodedWidth = (bx1 - bx0) * 4, decodedHeight = (by1 - by0) * 4;
        const size_t bytes = size_t(decodedWidth) * decodedHeight * 4;
        uint8_t stackBuffer[2000];
        uint8_t* decoded = stackBuffer;
        // Each block decodes to 64 bytes, so up to 31 blocks (1984 bytes) fit on the stack, while
        // 32 (2048) need the heap.
        if (bytes >= sizeof(stackBuffer))
            decoded = static_cast<uint8_t*>(TAVRO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
        // Counted from the full texture width, since the source blocks are laid out for the whole
        // level and not for the rectangle.
        const int perRow = DXTBlocksPerRow(width);
        uint8_t block[64];
        for (int by = by0; by < by1; ++by)
            for (int bx = bx0; bx < bx1; ++bx)
            {
                ImagingDecompressDXTBlock(DXTVersion(format),
                                          data + (size_t(by) * perRow + bx) * DXTBlockBytes(format), block);
                // A decoded block is four rows of 16 bytes that follow each other, but in the
                // target they lie a full decoded row apart, hence one copy per row.
                for (int row = 0; row < 4; ++row)
                    memcpy(decoded + (size_t((by - by0) * 4 + row) * decodedWidth + size_t(bx - bx0) * 4) * 4,
                           block + row * 16, 16);
            }
        for (int j = 0; j < blockHeight; ++j)
            for (int i = 0; i < blockWidth; ++i)
            {
                // Subtracting the first block's origin leaves an offset of 0 to 3 into the decoded
                // area: x 5 starts in block 1 and so at decoded column 1.
                const uint8_t* p =
                    decoded + (size_t(y - by0 * 4 + j) * decodedWidth + size_t(x - bx0 * 4 + i)) * 4;
                out[size_t(j) * blockWidth + i] = ColorRGBAf(p[0] / 255.0F, p[1] / 255.0F, p[2] / 255.0F,
                                                             p[3] / 255.0F);
            }
        if (decoded != stackBuffer)
            TAVRO_FREE(kMemTempAlloc, decoded);
        return true;
    }
    // Checked once before the loop, otherwise GetImagePixel would report the same error for each
    // pixel.
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 &&
        format != kTexFormatARGB32 && format != kTexFormatBGRA32)
    {
        ErrorString(kUnsupportedGetFormat);
        return false;
    }
    uint8_t pixel[4];
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i)
        {
            GetImagePixel(pixel, data, width, height, format, true, x + i, y + j);
            out[size_t(j) * blockWidth + i] =
                ColorRGBAf(pixel[0] / 255.0F, pixel[1] / 255.0F, pixel[2] / 255.0F, pixel[3] / 255.0F);
        }
    return true;
}

// Fills the levels below the first, each directly behind the one before it, so data must have room
// for the whole chain. An RGBA32 level of 8 x 4 takes 128 bytes, the 4 x 2 level starts at 128 and
// the next at 160.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format)
{
    if (data == nullptr || !IsAddressableImageFormat(format))
        return;
    const int levels = CalculateMipMapCount3D(width, height, depth);
    const int bpp = GetBytesPerPixel(format);
    uint8_t* source = data;
    uint8_t* slice = nullptr;
    for (int level = 1; level < levels; ++level)
    {
        // Each axis stops at 1 on its own, so a long narrow texture keeps halving its longer side.
        const int w = std::max(width / 2, 1), h = std::max(height / 2, 1), d = std::max(depth / 2, 1);
        uint8_t* destination = source + size_t(width) * height * depth * bpp;
        if (depth == 1)
        {
            PixelImageRef(format, w, h, w * bpp, destination)
                .BlitFrom(PixelImageRef(format, width, height, width * bpp, source), kImageBlitBilinear);
        }
        else
        {
            const size_t sliceBytes = size_t(w) * h * bpp;
            // Allocated at the first level that still has depth. Later levels are never larger, so
            // the same buffer serves them all.
            if (slice == nullptr)
                slice = static_cast<uint8_t*>(TAVRO_MALLOC_ALIGNED(kMemTexture, sliceBytes + bpp, 16));
            for (int k = 0; k < d; ++k)
            {
                // Two neighbouring source slices make one output slice: with depth 4, output slice
                // 1 comes from source slices 2 and 3.
                const int first = std::min(2 * k, depth - 1), second = std::min(2 * k + 1, depth - 1);
                uint8_t* out = destination + sliceBytes * k;
                PixelImageRef outView(format, w, h, w * bpp, out);
                outView.BlitFrom(PixelImageRef(format, width, height, width * bpp,
                                               source + size_t(width) * height * bpp * first),
                                 kImageBlitBilinear);
                PixelImageRef(format, w, h, w * bpp, slice)
                    .BlitFrom(PixelImageRef(format, width, height, width * bpp,
                                            source + size_t(width) * height * bpp * second),
                              kImageBlitBilinear);
                // The first slice was scaled straight into the output and the second into the
                // scratch buffer. The sum is an int, so 255 + 255 does not overflow, and halves
                // round down: 3 and 4 give 3.
                for (size_t i = 0; i < sliceBytes; ++i)
                    out[i] = uint8_t((out[i] + slice[i]) >> 1);
            }
        }
        // The level just written is the source of the next, so pointer and sizes must advance
        // together.
        source = destination;
        width = w;
        height = h;
        depth = d;
    }
    TAVRO_FREE(kMemTexture, slice);
}

// Decodes PVRTC only and returns false for any other format or empty input. The output is tightly
// packed and needs width * height * 4 bytes.
bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source, uint8_t* rgba)
{
    if (!IsPVRTCTextureFormat(format) || source == nullptr || rgba == nullptr || width <= 0 || height <= 0)
        return false;
    const bool twoBits = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
    const int blockWidth = twoBits ? 8 : 4;
    // Rounds up to whole blocks with at least two per axis. A 4 x 4 level at four bits per pixel
    // is therefore decoded as 8 x 8.
    const int decodedWidth = std::max((width + blockWidth - 1) / blockWidth, 2) * blockWidth;
    const int decodedHeight = std::max((height + 3) / 4, 2) * 4;
    if (decodedWidth == width && decodedHeight == height)
    {
        DecompressPVRTC(source, twoBits, width, height, rgba);
        return true;
    }
    // Levels smaller than two blocks per axis decode into a padded image.
    std::vector<uint8_t> padded(size_t(decodedWidth) * decodedHeight * 4);
    DecompressPVRTC(source, twoBits, decodedWidth, decodedHeight, padded.data());
    // Only the top left part is wanted. Source rows are decodedWidth apart and target rows width
    // apart, so they are copied singly.
    for (int y = 0; y < height; ++y)
        memcpy(rgba + size_t(y) * width * 4, padded.data() + size_t(y) * decodedWidth * 4, size_t(width) * 4);
    return true;
}

// Picks the decoder by format. False means the format is not handled here or the input is empty,
// and rgba has then not been filled by this function itself.
bool DecompressTextureLevelToRGBA32(int format, int width, int height, const uint8_t* source, uint8_t* rgba)
{
    if (source == nullptr || rgba == nullptr || width <= 0 || height <= 0)
        return false;
    if (IsPVRTCTextureFormat(format))
        return DecompressNativeTextureFormat(format, width, height, source, rgba);
    if (IsDXTTextureFormat(format))
    {
        ImagingDecompressDXT(DXTVersion(format), source, width, height, rgba, width * 4);
        return true;
    }
    // Returns true although nothing was decoded, so the caller gets a fully defined level and a
    // warning tells why it is magenta.
    if (format == kTexFormatETC_RGB4 || format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
    {
        WarningString(FormatToString("No decoder for compressed texture format %d: its pixels are shown as magenta",
                                     format));
        for (size_t i = 0; i < size_t(width) * height; ++i)
            memcpy(rgba + i * 4, &kUndecodedTextureColor, 4);
        return true;
    }
    return false;
}

// Moves whole 4 x 4 blocks without decoding them. If the two sizes differ, only the blocks present
// in both are copied, and without zeroFill the remaining destination blocks keep their content.
void CopyCompressedBlocksPadded(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                                uint8_t* destination, int destinationWidth, int destinationHeight, bool zeroFill)
{
    const int blockBytes =
        (format == kTexFormatDXT1 || format == kTexFormatETC_RGB4 || format == kTexFormatATC_RGB4) ? 8 : 16;
    const int sourceBlocksX = (sourceWidth + 3) / 4, sourceBlocksY = (sourceHeight + 3) / 4;
    const int destinationBlocksX = (destinationWidth + 3) / 4, destinationBlocksY = (destinationHeight + 3) / 4;
    const int copyX = std::min(sourceBlocksX, destinationBlocksX);
    const size_t destinationRow = size_t(destinationBlocksX) * blockBytes;
    for (int by = 0; by < std::min(sourceBlocksY, destinationBlocksY); ++by)
    {
        uint8_t* row = destination + by * destinationRow;
        // Each side steps by its own row length. A DXT1 source 5 wide has two blocks per row; in a
        // destination 16 wide, 16 of the 32 row bytes are copied and the other 16 can be cleared.
        memcpy(row, source + size_t(by) * sourceBlocksX * blockBytes, size_t(copyX) * blockBytes);
        if (zeroFill)
            memset(row + size_t(copyX) * blockBytes, 0, destinationRow - size_t(copyX) * blockBytes);
    }
    // Block rows below the source were not reached by the loop above and are cleared as a whole.
    if (zeroFill)
        for (int by = sourceBlocksY; by < destinationBlocksY; ++by)
            memset(destination + by * destinationRow, 0, destinationRow);
}

// A DXT5 block is 8 bytes of alpha followed by 8 bytes of color, so each DXT1 block becomes the
// second half of a 16 byte one. Only the width is limited by the destination, which must have room
// for all block rows of the source.
void ConvertDXT1ToDXT5Blocks(const uint8_t* source, int width, int height, uint8_t* destination,
                             int destinationWidth)
{
    const int sourceBlocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const int destinationBlocksX = (destinationWidth + 3) / 4;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < sourceBlocksX && bx < destinationBlocksX; ++bx)
        {
            uint8_t* out = destination + (size_t(by) * destinationBlocksX + bx) * 16;
            // With all bits set both alpha end points are 255 and every index is 7, which stands
            // for 255 when the end points are equal. All 16 pixels are thus opaque.
            memset(out, 0xFF, 8);
            memcpy(out + 8, source + (size_t(by) * sourceBlocksX + bx) * 8, 8);
        }
}

#pragma once

// Image views and buffers, pixel access in the formats scripts touch, mip
// chains, border padding and the software decoders of compressed data.
// Rows are stored bottom row first; format conversion and scaling go
// through our imaging kit (Platform/ImagingKit).

#include <cstdint>

#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"

enum ImageBlitMode
{
    kImageBlitCopy = 0,     // overlapping bottom-left rectangle, unscaled
    kImageBlitBilinear = 2, // resampled to the destination's size
};

// A non-owning view: format, size, row bytes and the first byte of row 0.
// The pointer is kept only for a positive size and a format the view can
// address (1 to 8, 13, 37); otherwise every operation on it does nothing.
class PixelImageRef
{
public:
    PixelImageRef() = default;
    PixelImageRef(int format, int width, int height, int rowBytes, uint8_t* data)
    {
        Init(format, width, height, rowBytes, data);
    }
    void Init(int format, int width, int height, int rowBytes, uint8_t* data);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetData() const { return m_Data; }
    bool HasData() const { return m_Data != nullptr; }

    // Converts the source's pixels into this view's format (mode 0 or 2).
    // False, after an engine error, when the formats cannot be converted
    // (float surfaces, unaddressable formats); nothing is done without data.
    bool BlitFrom(const PixelImageRef& source, int mode = kImageBlitCopy) const;
    // A view on the sub-rectangle, clamped to this view.
    PixelImageRef ClipImage(int x, int y, int width, int height) const;

protected:
    int m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

// An owning buffer: row bytes = width × bpp, allocated 16-byte aligned with
// 16 spare bytes.
class PixelImage : public PixelImageRef
{
public:
    PixelImage() = default;
    PixelImage(int width, int height, int format);
    ~PixelImage();
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    // Re-describes the buffer, reallocating only when it is too small (or,
    // with exact, of another size). Old pixels are not kept.
    void SetImageSize(int width, int height, int format, bool exact = false);
    // New description with the old pixels blitted into it.
    void ReformatImage(int width, int height, int format, int mode = kImageBlitCopy);

private:
    size_t Capacity() const;
    void Allocate(int width, int height, int format);
    void Release();
};

void FlipImageY(const PixelImageRef& image);
// Repeats each row's last used pixel to the right and the last used row upwards.
void PadImageBorder(const PixelImageRef& image, int usedWidth, int usedHeight);

// Coordinates outside the image wrap (clamp false) or are clamped.
int WrapOrClampCoordinate(int c, int size, bool clamp);
// Float channel to byte: 0 below 0, 255 above 1, else c × 255 + 0.5 truncated.
uint8_t ColorChannelToByte(float c);

void SetImagePixel(const PixelImageRef& image, int x, int y, bool clamp, const ColorRGBAf& color);
// Four bytes red, green, blue, alpha.
void GetImagePixel(uint8_t out[4], const uint8_t* data, int width, int height, int format, bool clamp, int x, int y);
void GetImagePixelBilinear(ColorRGBAf& out, const uint8_t* data, int width, int height, int format, bool clamp,
                           float u, float v);
bool SetImagePixelBlock(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors);
bool GetImagePixelBlock(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* out);

// Fills levels 1.. of a chain from level 0 (depth > 1: a volume).
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format);

// PVRTC (30 to 33) to RGBA32 bytes, width × height pixels; false, nothing
// written, for every other format.
bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source, uint8_t* rgba);
// Any compressed level to RGBA32, width × height pixels, tightly packed:
// PVRTC by our decoder, DXT by the imaging kit. ETC and ATC have no decoder
// here; their pixels are set to kUndecodedTextureColor and a warning is
// logged, so no scratch memory of unknown content is ever shown. False for
// uncompressed or unsized formats (nothing written).
bool DecompressTextureLevelToRGBA32(int format, int width, int height, const uint8_t* source, uint8_t* rgba);
// Opaque magenta: the colour of compressed pixels the engine cannot decode.
extern const ColorRGBA32 kUndecodedTextureColor;

void CopyCompressedBlocksPadded(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                                uint8_t* destination, int destinationWidth, int destinationHeight, bool zeroFill);
void ConvertDXT1ToDXT5Blocks(const uint8_t* source, int width, int height, uint8_t* destination,
                             int destinationWidth);

// Decodes PVRTC data (2 or 4 bits per pixel, alpha kept as stored) into
// RGBA32; width and height are at least one block pair.
void DecompressPVRTC(const uint8_t* source, bool twoBitsPerPixel, int width, int height, uint8_t* rgba);

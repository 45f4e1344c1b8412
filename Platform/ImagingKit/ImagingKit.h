#pragma once

// Our imaging kit, in place of the platform's image blitter: surfaces
// described by bits per pixel and channel masks, format-converting blits
// (unscaled and bilinear-scaled) and row mirroring on pixman, and DXT block
// decoding on libsquish. The engine's image code (Runtime/Graphics/Image)
// is its only caller; it knows nothing of pixman.

#include <cstdint>

enum ImagingChannelKind
{
    kImagingInteger = 0,
    kImagingAlphaOnly = 1,
    kImagingFloat = 2,
};

// A pixel format as the kit is given it. Masks are little-endian words;
// a float format names its channels by component index instead.
struct ImagingPixelFormat
{
    int bitsPerPixel = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    int kind = kImagingInteger;
    bool IsEmpty() const { return bitsPerPixel == 0; }
};

// Shift and width of a channel mask (0, 0 for an empty mask).
void ImagingMaskShiftAndBits(uint32_t mask, int& shift, int& bits);

struct ImagingSurface
{
    ImagingPixelFormat format;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    uint8_t* pixels = nullptr; // row 0 first; the kit never owns it
};

enum ImagingBlitMode
{
    kImagingBlitCopy = 0,  // the overlapping rectangle from row 0, column 0, unscaled
    kImagingBlitScale = 2, // the source resampled (bilinear) to the destination size
};

// Converts the source's pixels into the destination's format. Channels the
// source lacks become opaque alpha; an alpha-only source gives white colour.
// False, after an engine error, for float or unknown formats.
bool ImagingBlit(const ImagingSurface& destination, const ImagingSurface& source, int mode);

// Mirrors the rows in place.
void ImagingMirrorRows(const ImagingSurface& surface);

// Decodes `blocks` of DXT1/3/5 (version 1, 3 or 5) data covering width ×
// height pixels, block rows of ceil(width / 4) blocks, into RGBA bytes with
// the given row pitch. Pixels of partial edge blocks past the size are not
// written.
void ImagingDecompressDXT(int version, const uint8_t* blocks, int width, int height, uint8_t* rgba, int rowBytes);
// One 8- (DXT1) or 16-byte block to 16 RGBA pixels, row-major.
void ImagingDecompressDXTBlock(int version, const uint8_t* block, uint8_t rgba[64]);

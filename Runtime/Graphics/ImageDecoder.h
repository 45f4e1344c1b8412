#pragma once

// PNG and JPEG bytes into a Texture2D, and PNG encoding of images. The
// library calls live in C-style routines whose frames own no C++ objects, so
// the libraries' error jumps never skip a destructor.
// The bytes come from outside (Texture2D.LoadImage, downloads) and are
// checked here: an image past 10000 on a side, a JPEG whose output is
// neither grey nor RGB and a PNG whose image data cannot fill the rows its
// header claims are refused from their headers, a JPEG ends at a scan past
// any encoder's count, a PNG chunk longer than the bytes left is refused
// before libpng reads it, and no buffer libpng takes passes the file's size
// and a fixed allowance for its working state.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PixelImageRef;
class Texture2D;

// JPEG, then PNG; bytes no decoder takes load the 8 x 8 placeholder and
// answer false. True when the texture got uncompressed pixels and was
// uploaded.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress,
                          bool makeNonReadable);
// Each answers whether it decoded the image into the texture (RGB24 for
// JPEG, ARGB32 for PNG, rows bottom first), re-initialising the texture when
// its size or format differ.
bool LoadJPEGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress);
bool LoadPNGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress);

// RGB PNG for RGB24 and RGB565 images, RGBA otherwise; true when bytes were
// produced.
bool ImageToPNGBytes(const PixelImageRef& image, std::vector<uint8_t>& out);
bool SaveImageToPNGFile(const PixelImageRef& image, const std::string& path);

// The placeholder shown for undecodable bytes: 8 x 8 RGB24, rows as stored.
extern const uint8_t kImagePlaceholderRGB24[192];

// The decoding routines themselves, for callers with their own buffers.
// `target` is asked once for the decoded size; it answers the first byte of
// stored row 0 of a tightly packed buffer (ARGB32 for PNG, RGB24 for JPEG)
// or null to refuse the size, which ends the decode.
typedef uint8_t* (*DecodeTargetFunction)(void* user, int width, int height);
bool DecodePNGToARGB32(const uint8_t* bytes, size_t size, DecodeTargetFunction target, void* user);
bool DecodeJPEGToRGB24(const uint8_t* bytes, size_t size, DecodeTargetFunction target, void* user);

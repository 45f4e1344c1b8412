#pragma once

// Size rules of the engine's texture formats (the TextureFormat numbering of
// GfxDeviceTypes.h), shared by the texture classes, the image code and the
// devices.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Bytes per pixel for row sizes; 0 for compressed, unsized and invalid formats.
int GetBytesPerPixel(int format);
// width × bytes per pixel.
int ComputeRowBytes(int width, int format);
// 1 to 13 and 30 to 40.
bool IsValidTextureFormat(int format);
// 10 to 12, 30 to 36 and 38 to 40.
bool IsCompressedTextureFormat(int format);
// 10 to 12 (the formats the pixel reads decode block by block).
bool IsDXTTextureFormat(int format);
// 30 to 33.
bool IsPVRTCTextureFormat(int format);
// Formats an image view addresses directly: 1 to 8, 13 and 37.
bool IsAddressableImageFormat(int format);
// The block edge a decompressed image of the format is padded to (1 for
// uncompressed formats).
int GetTextureSizeAllowedMultiple(int format);
// Bytes of one w × h level.
int ComputeTextureSize(int width, int height, int format);
// Bytes of `levels` levels starting at w × h, halved per level (at least 1).
int ComputeMipLevelsSize(int width, int height, int format, int levels);
// Bytes of the full chain down to 1 × 1.
int ComputeMipmapSize(int width, int height, int format);
// 1 + the index of the highest set bit of max(w, h, d).
int CalculateMipMapCount3D(int width, int height, int depth);
// The next power of two at or above the value (0 stays 0).
int NextPowerOfTwo(int value);
bool IsPowerOfTwo(int value);

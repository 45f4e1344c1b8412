// Texture upload and read-back of the ES 1.1 device: engine images to GL
// textures (converted to a fallback format or decompressed when the driver
// lacks theirs) and the framebuffer back into images.

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/TextureUploadSupport.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

void GfxDeviceGLES::SetTextureParams(TextureName texture, int dimension, int filter, int wrap, int anisoLevel,
                                     bool hasMipMap, int)
{
    // The colour space is not used: ES 1.1 has no sRGB sampling.
    SetTexture(kShaderFragment, 0, 0, texture, dimension, INFINITY);
    const GLenum target = GL_TEXTURE_2D;
    if (DeviceCaps.hasAnisoFilter)
    {
        int level = anisoLevel < DeviceCaps.maxAnisoLevel ? anisoLevel : DeviceCaps.maxAnisoLevel;
        gGLES.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(level < 1 ? 1 : level));
    }
    const GLint wrapMode = wrap == kTexWrapRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gGLES.TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    gGLES.TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (!hasMipMap && filter == kTexFilterTrilinear)
        filter = kTexFilterBilinear;
    gGLES.TexParameteri(target, GL_TEXTURE_MAG_FILTER, filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR);
    GLint minFilter;
    if (!hasMipMap)
        minFilter = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    else
        minFilter = filter == kTexFilterNearest
                        ? GL_NEAREST_MIPMAP_NEAREST
                        : (filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    gGLES.TexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
}

namespace
{
// Not in the ES 1.1 headers; the values of GL_EXT_texture_compression_s3tc.
const GLenum kCompressedRGBADXT3 = 0x83F2;
const GLenum kCompressedRGBADXT5 = 0x83F3;

struct FormatEntryGLES
{
    GLenum internalFormat; // 0: cannot be uploaded unchanged
    GLenum format;
    GLenum type;
    int fallback;
};

FormatEntryGLES FormatEntry(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, kTexFormatRGBA32};
    // ARGB4444 keeps alpha in the top nibble, where GL's 4444 type reads
    // red: uploaded unchanged its channels would rotate, so it is converted.
    case kTexFormatARGB4444: return {0, 0, 0, kTexFormatRGBA4444};
    case kTexFormatRGB24: return {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, kTexFormatRGBA32};
    case kTexFormatRGBA32: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, kTexFormatRGBA32};
    case kTexFormatRGB565: return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, kTexFormatRGBA32};
    case kTexFormatRGB24Alias: return {0, 0, 0, kTexFormatRGB24};
    case kTexFormatAlpha16: return {0, 0, 0, kTexFormatAlpha8};
    case kTexFormatDXT1: return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, kTexFormatRGBA32};
    case kTexFormatDXT3: return {kCompressedRGBADXT3, 0, 0, kTexFormatRGBA32};
    case kTexFormatDXT5: return {kCompressedRGBADXT5, 0, 0, kTexFormatRGBA32};
    case kTexFormatRGBA4444: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGB2: return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGBA2: return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGB4: return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGBA4: return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatETC_RGB4: return {GL_ETC1_RGB8_OES, 0, 0, kTexFormatRGBA32};
    // GL_EXT_texture_format_BGRA8888 wants the same BGRA name as internal
    // format and format (a BGRA internal format with RGBA data is refused).
    case kTexFormatBGRA32: return {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, kTexFormatRGBA32};
    default: return {0, 0, 0, kTexFormatRGBA32};
    }
}

// The GL internal format of a compressed level and its byte size.
int CompressedImageSize(int format, int width, int height, unsigned& internalFormat)
{
    internalFormat = FormatEntry(format).internalFormat;
    return ComputeTextureSize(width, height, format);
}

// One level to GL: glTexImage2D, or glCompressedTexImage2D for a format
// that goes native.
void DefineLevel(GLenum target, int level, const UploadFormatGLES& upload, int w, int h, const uint8_t* pixels)
{
    if (upload.compressed)
    {
        GLenum internalFormat = 0;
        const int bytes = CompressedImageSize(upload.format, w, h, internalFormat);
        gGLES.CompressedTexImage2D(target, level, internalFormat, w, h, 0, bytes, pixels);
    }
    else
    {
        const FormatEntryGLES entry = FormatEntry(upload.format);
        gGLES.TexImage2D(target, level, GLint(entry.internalFormat), w, h, 0, entry.format, entry.type, pixels);
    }
}
} // namespace

UploadFormatGLES ChooseUploadFormat(int format)
{
    UploadFormatGLES upload;
    upload.format = format;
    upload.compressed = IsCompressedTextureFormat(format);
    upload.decompress = false;
    const FormatEntryGLES entry = FormatEntry(format);
    const bool supported = format >= 0 && format < kTexFormatCount && DeviceCaps.supportsTextureFormat[format];
    if (entry.internalFormat != 0 && supported)
        return upload;
    if (!upload.compressed)
    {
        upload.format = entry.fallback;
        return upload;
    }
    upload.format = kTexFormatRGBA32;
    upload.compressed = false;
    upload.decompress = true;
    if (IsPVRTCTextureFormat(format))
        ConsolePrintf("WARNING: PVRTC texture format is not supported, decompressing texture\n");
    else if (IsDXTTextureFormat(format))
        ConsolePrintf("WARNING: DXT texture format is not supported, decompressing texture\n");
    else if (format == kTexFormatETC_RGB4)
        ConsolePrintf("WARNING: ETC texture format is not supported, decompressing texture\n");
    else if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        ConsolePrintf("WARNING: ATC texture format is not supported, decompressing texture\n");
    return upload;
}

bool GfxDeviceGLES::UploadImage2D(TextureName texture, int dimension, const uint8_t* data, int dataSize, int width,
                                  int height, int format, int mipCount, uint32_t, int skipMipLevels)
{
    if (dimension != kTexDim2D)
    {
        ErrorString(FormatToString("Incorrect texture dimension! (dimension = %d)", dimension));
        return false;
    }
    // Everything is checked before GL sees a byte: a bad request uploads
    // nothing rather than reading past the caller's data.
    if (!CheckUploadRequest("OpenGLES", "texture upload", data, dataSize,
                            mipCount >= 1 && mipCount <= 32 ? LevelChainBytes(width, height, format, mipCount) : 0,
                            width, height, format, mipCount))
        return false;
    const UploadFormatGLES upload = ChooseUploadFormat(format);
    SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, INFINITY);
    gGLES.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int baseLevel = std::max(0, std::min(mipCount - 1, skipMipLevels));
    UploadScratch scratch;
    const uint8_t* level = data;
    int w = width, h = height, skippedForSize = 0, defined = 0;
    for (int mip = 0; mip < mipCount; ++mip)
    {
        const int bytes = ComputeTextureSize(w, h, format);
        if (mip >= baseLevel)
        {
            if (w > DeviceCaps.maxTextureSize || h > DeviceCaps.maxTextureSize)
            {
                ++skippedForSize;
            }
            else
            {
                const uint8_t* pixels = PrepareUploadLevel(upload.decompress, upload.format, format, level, w, h, scratch);
                if (pixels == nullptr)
                    break;
                DefineLevel(GL_TEXTURE_2D, mip - baseLevel - skippedForSize, upload, w, h, pixels);
                ++defined;
            }
        }
        level += bytes;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // The highest level is the last one defined: one past it (the source's
    // count with levels skipped) would leave the texture incomplete.
    if (DeviceCaps.hasMipMaxLevel && defined > 0)
        gGLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, defined - 1);
    return defined > 0;
}

bool GfxDeviceGLES::UploadImageCube(TextureName, const uint8_t*, int, int, int, int, int, uint32_t)
{
    ErrorString("Cube textures are not supported by OpenGLES!");
    return false;
}

bool GfxDeviceGLES::UpdateImage2DRect(TextureName texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                      int y, int width, int height, int format)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(FormatToString("Format not supported: %u!", unsigned(format)));
        return false;
    }
    if (!CheckUploadRequest("OpenGLES", "texture rectangle update", data, dataSize,
                            int64_t(ComputeTextureSize(width, height, format)),
                            width, height, format, 1) ||
        mipLevel < 0 || x < 0 || y < 0)
        return false;
    const UploadFormatGLES upload = ChooseUploadFormat(format);
    SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, INFINITY);
    gGLES.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    UploadScratch scratch;
    const uint8_t* pixels = PrepareUploadLevel(upload.decompress, upload.format, format, data, width, height, scratch);
    if (pixels == nullptr)
        return false;
    const FormatEntryGLES entry = FormatEntry(upload.format);
    gGLES.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, entry.format, entry.type, pixels);
    return true;
}

bool GfxDeviceGLES::ReadPixelsToImage(const PixelImageRef& image, int x, int y, int width, int height,
                                      int destinationX, int destinationY)
{
    const int format = image.GetFormat();
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 &&
        format != kTexFormatARGB32 && format != kTexFormatRGB565)
        return false;
    if (!image.HasData() || width <= 0 || height <= 0 || destinationX < 0 || destinationY < 0 ||
        int64_t(destinationX) + width > image.GetWidth() || int64_t(destinationY) + height > image.GetHeight())
    {
        ErrorString(FormatToString("ReadPixels: the %dx%d rectangle at (%d, %d) does not fit the %dx%d image", width,
                                   height, destinationX, destinationY, image.GetWidth(), image.GetHeight()));
        return false;
    }
    gGLES.PixelStorei(GL_PACK_ALIGNMENT, 1);
    uint8_t* destination =
        image.GetData() + size_t(image.GetRowBytes()) * destinationY + size_t(destinationX) * GetBytesPerPixel(format);
    GLint readFormat = 0, readType = 0;
    gGLES.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES, &readFormat);
    gGLES.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE_OES, &readType);
    const FormatEntryGLES entry = format == kTexFormatARGB32 ? FormatEntryGLES{0, 0, 0, 0} : FormatEntry(format);
    if (entry.format != 0 && GLenum(readFormat) == entry.format && GLenum(readType) == entry.type &&
        image.GetWidth() == width && image.GetRowBytes() == ComputeRowBytes(width, format))
    {
        gGLES.ReadPixels(x, y, width, height, entry.format, entry.type, destination);
        return true;
    }
    PixelImage block(width, height, kTexFormatRGBA32);
    gGLES.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, block.GetData());
    image.ClipImage(destinationX, destinationY, width, height).BlitFrom(block);
    return true;
}

void GfxDeviceGLES::UploadImage3D(TextureName, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

void GfxDeviceGLES::DeleteTextureName(TextureName texture)
{
    GLuint name = GLuint(texture);
    gGLES.DeleteTextures(1, &name);
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
    {
        if (m_Units[unit].boundTexture != texture)
            continue;
        m_Units[unit].Reset();
        UpdateTexGenMasks(unit);
    }
}

bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0)
    {
        ErrorString(FormatToString("CaptureScreenshot: no pixels to read (%d x %d)", width, height));
        return false;
    }
    // Errors left by earlier calls would otherwise be taken for the read's own;
    // bounded because a lost context keeps reporting one.
    for (int i = 0; i < 16 && gGLES.GetError() != GL_NO_ERROR; i++)
    {
    }
    gGLES.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gGLES.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    const GLenum error = gGLES.GetError();
    if (error != GL_NO_ERROR)
    {
        ErrorString(FormatToString("CaptureScreenshot: reading the frame back failed (GL error 0x%04x)", error));
        return false;
    }
    return true;
}

// Texture upload and read-back of both OpenGL ES devices: engine images to
// GL textures (converted to a fallback format or decompressed when the
// driver lacks theirs) and the framebuffer back into images.

#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/TextureUploadSupport.h"
#include "Runtime/GfxDevice/opengl/GLApi.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Each row gives the internal format, pixel format, pixel type and the engine format to convert to
// when the row cannot be used. An internal format of 0 means the format does not go to GL as it
// is. A fallback is not looked up for a further fallback, so it has to name a format with a usable
// row of its own.
GfxDeviceGL::TextureFormatGL FormatEntry(int format, unsigned bgraInternalFormat)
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
    // Compressed rows leave the pixel format and type at 0, because glCompressedTexImage2D takes
    // only the internal format.
    case kTexFormatDXT1: return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, kTexFormatRGBA32};
    case kTexFormatDXT3: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, kTexFormatRGBA32};
    case kTexFormatDXT5: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, kTexFormatRGBA32};
    case kTexFormatRGBA4444: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGB2: return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGBA2: return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGB4: return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatPVRTC_RGBA4: return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, kTexFormatRGBA32};
    case kTexFormatETC_RGB4: return {GL_ETC1_RGB8_OES, 0, 0, kTexFormatRGBA32};
    // The BGRA extensions differ in the internal format they take with BGRA
    // data (the device's traits say which).
    case kTexFormatBGRA32: return {bgraInternalFormat, GL_BGRA_EXT, GL_UNSIGNED_BYTE, kTexFormatRGBA32};
    // Formats without a row land here, ATC among them. The internal format of 0 keeps
    // ChooseUploadFormatGL from sending them natively, and they end up as RGBA32.
    default: return {0, 0, 0, kTexFormatRGBA32};
    }
}

// One level to GL: glTexImage2D, or glCompressedTexImage2D for a format
// that goes native.
void DefineLevel(GLApi& gl, const GfxDeviceGL& device, GLenum target, int level, const UploadFormatGL& upload, int w,
                 int h, const uint8_t* pixels)
{
    // The row is that of the chosen upload format, not of the source image, because the pixels
    // have already been through PrepareUploadLevel. For a DXT1 image that was decompressed it is
    // the RGBA32 row, and the uncompressed call is taken.
    const GfxDeviceGL::TextureFormatGL entry = device.GetTextureFormatGL(upload.format);
    if (upload.compressed)
        gl.CompressedTexImage2D(target, level, entry.internalFormat, w, h, 0, ComputeTextureSize(w, h, upload.format),
                                pixels);
    else
        gl.TexImage2D(target, level, GLint(entry.internalFormat), w, h, 0, entry.format, entry.type, pixels);
}
} // namespace

GfxDeviceGL::TextureFormatGL GfxDeviceGL::GetTextureFormatGL(int format) const
{
    return FormatEntry(format, m_Traits.bgraInternalFormat);
}

// There are three results: the format goes native, is converted to its table fallback, or is
// decompressed to RGBA32. The upload methods hand the same answer to PrepareUploadLevel and to the
// GL call, so the prepared bytes and the format GL is told agree.
UploadFormatGL ChooseUploadFormatGL(int format)
{
    UploadFormatGL upload;
    upload.format = format;
    upload.compressed = IsCompressedTextureFormat(format);
    upload.decompress = false;
    // Whether a format goes native does not hang on the BGRA internal format.
    const GfxDeviceGL::TextureFormatGL entry = FormatEntry(format, GL_RGBA);
    // The range test has to come first because the format indexes the capability array. A value
    // outside the range counts as unsupported.
    const bool supported = format >= 0 && format < kTexFormatCount && DeviceCaps.supportsTextureFormat[format];
    if (entry.internalFormat != 0 && supported)
        return upload;
    if (!upload.compressed)
    {
        // Alpha16 becomes Alpha8 here, and RGB565 becomes RGBA32 when the driver does not support
        // it.
        upload.format = entry.fallback;
        return upload;
    }
    upload.format = kTexFormatRGBA32;
    // Cleared although the source is compressed: the flag describes what GL receives, and
    // DefineLevel must now take the glTexImage2D path.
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

void GfxDeviceGL::BindTextureForUpload(TextureName texture, int dimension)
{
    SetTexture(kShaderFragment, 0, 0, texture, dimension, INFINITY);
}

void GfxDeviceGL::SetTextureParams(TextureName texture, int dimension, int filter, int wrap, int anisoLevel,
                                   bool hasMipMap, int)
{
    // The colour space is not used: neither API samples sRGB.
    SetTexture(kShaderFragment, 0, 0, texture, dimension, INFINITY);
    // The parameters below apply to whatever texture is bound to this target, which is why the
    // binding comes first. A cube dimension on a device without cube maps is handled as a 2D
    // texture.
    const GLenum target = m_Traits.hasCubeMaps && dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (DeviceCaps.hasAnisoFilter)
    {
        // The level ends up between 1 and the driver's maximum: with a maximum of 8, a request of
        // 16 gives 8 and a request of 0 gives 1. GL refuses values below 1 with an error.
        int level = anisoLevel < DeviceCaps.maxAnisoLevel ? anisoLevel : DeviceCaps.maxAnisoLevel;
        m_GL.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(level < 1 ? 1 : level));
    }
    const GLint wrapMode = wrap == kTexWrapRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    m_GL.TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    m_GL.TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    // Trilinear blends between two mip levels, so without a chain only its bilinear part is left.
    if (!hasMipMap && filter == kTexFilterTrilinear)
        filter = kTexFilterBilinear;
    m_GL.TexParameteri(target, GL_TEXTURE_MAG_FILTER, filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR);
    GLint minFilter;
    // A minification filter that reads mips would make a texture without a chain incomplete, and
    // it would not sample its image. Only the plain filters are chosen in that case.
    if (!hasMipMap)
        minFilter = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    else
        minFilter = filter == kTexFilterNearest
                        ? GL_NEAREST_MIPMAP_NEAREST
                        : (filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    m_GL.TexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
}

bool GfxDeviceGL::UploadImage2D(TextureName texture, int dimension, const uint8_t* data, int dataSize, int width,
                                int height, int format, int mipCount, uint32_t, int skipMipLevels, int, int)
{
    if (dimension != kTexDim2D)
    {
        ErrorString(FormatToString("Incorrect texture dimension! (dimension = %d)", dimension));
        return false;
    }
    // Everything is checked before GL sees a byte: a bad request uploads
    // nothing rather than reading past the caller's data.
    if (!CheckUploadRequest(m_Traits.apiName, "texture upload", data, dataSize,
                            mipCount >= 1 && mipCount <= 32 ? LevelChainBytes(width, height, format, mipCount) : 0,
                            width, height, format, mipCount))
        return false;
    const UploadFormatGL upload = ChooseUploadFormatGL(format);
    BindTextureForUpload(texture, kTexDim2D);
    // Rows are read without padding. With GL's default alignment of 4, a 3-pixel RGB24 row of 9
    // bytes would be read as 12, and the following rows would shift.
    m_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // At least the smallest level is kept: with 5 levels and 9 to skip, the base level is 4. A
    // negative skip counts as 0.
    const int baseLevel = std::max(0, std::min(mipCount - 1, skipMipLevels));
    UploadScratch scratch;
    const uint8_t* level = data;
    int w = width, h = height, skippedForSize = 0, defined = 0;
    for (int mip = 0; mip < mipCount; ++mip)
    {
        // Measured in the source format, since this is the step through the caller's data whatever
        // format is uploaded.
        const int bytes = ComputeTextureSize(w, h, format);
        if (mip >= baseLevel)
        {
            if (w > DeviceCaps.maxTextureSize || h > DeviceCaps.maxTextureSize)
            {
                // Levels above the driver's size limit are left out and counted, so that the first
                // one that fits still becomes GL level 0. With a limit of 2048 and a 4096 image,
                // mip 0 is left out and mip 1 is defined as level 1 - 0 - 1 = 0.
                ++skippedForSize;
            }
            else
            {
                const uint8_t* pixels = PrepareUploadLevel(upload.decompress, upload.format, format, level, w, h, scratch);
                // Levels defined before a failed one stay in the texture, and the maximum level
                // set after the loop covers just those.
                if (pixels == nullptr)
                    break;
                DefineLevel(m_GL, *this, GL_TEXTURE_2D, mip - baseLevel - skippedForSize, upload, w, h, pixels);
                ++defined;
            }
        }
        // Skipped levels are stepped over as well, because their bytes are still in the data.
        level += bytes;
        // Each side halves on its own and stops at 1: 8x2 goes on as 4x1, 2x1 and 1x1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // The highest level is the last one defined: one past it (the source's
    // count with levels skipped) would leave the texture incomplete.
    if (DeviceCaps.hasMipMaxLevel && defined > 0)
        m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, defined - 1);
    // False also when no level was small enough for the driver, in which case the texture received
    // no pixels.
    return defined > 0;
}

bool GfxDeviceGL::UploadImageCube(TextureName texture, const uint8_t* data, int dataSize, int faceDataSize,
                                  int faceSize, int format, int mipCount, uint32_t)
{
    if (!m_Traits.hasCubeMaps)
    {
        ErrorString("Cube textures are not supported by OpenGLES!");
        return false;
    }
    // The bytes one face needs for its whole chain, compared below with the bytes the caller says
    // each face has.
    const int64_t faceBytes =
        mipCount >= 1 && mipCount <= 32 ? LevelChainBytes(faceSize, faceSize, format, mipCount) : 0;
    // The total is checked as six times the face size, in 64 bits so that the product cannot
    // overflow. That alone does not show that one face holds its chain, hence the second test.
    if (!CheckUploadRequest(m_Traits.apiName, "cube map upload", data, dataSize, int64_t(faceDataSize) * 6, faceSize,
                            faceSize, format, mipCount))
        return false;
    if (faceBytes > faceDataSize)
    {
        ErrorString(FormatToString("Cube map faces of %d bytes are too small for size %d format %d (%lld bytes needed)",
                                   faceDataSize, faceSize, format, static_cast<long long>(faceBytes)));
        return false;
    }
    const UploadFormatGL upload = ChooseUploadFormatGL(format);
    BindTextureForUpload(texture, kTexDimCUBE);
    m_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The order of the faces in the caller's data, which has to stay +X, -X, +Y, -Y, +Z, -Z.
    static const GLenum kFaces[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                                     GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                                     GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
    UploadScratch scratch;
    for (int face = 0; face < 6; ++face)
    {
        // Faces start faceDataSize apart, not one chain length apart, so spare bytes at the end of
        // a face are passed over.
        const uint8_t* level = data + size_t(face) * size_t(faceDataSize);
        int size = faceSize;
        for (int mip = 0; mip < mipCount; ++mip)
        {
            const uint8_t* pixels = PrepareUploadLevel(upload.decompress, upload.format, format, level, size, size, scratch);
            // Faces and levels already defined remain in GL when a later one fails.
            if (pixels == nullptr)
                return false;
            DefineLevel(m_GL, *this, kFaces[face], mip, upload, size, size, pixels);
            level += ComputeTextureSize(size, size, format);
            size = size > 1 ? size / 2 : 1;
        }
    }
    return true;
}

bool GfxDeviceGL::UpdateImage2DRect(TextureName texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                    int y, int width, int height, int format)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(FormatToString("Format not supported: %u!", unsigned(format)));
        return false;
    }
    // The data has to cover the rectangle alone, as a single level. Negative offsets or levels are
    // refused here before anything is bound.
    if (!CheckUploadRequest(m_Traits.apiName, "texture rectangle update", data, dataSize,
                            int64_t(ComputeTextureSize(width, height, format)), width, height, format, 1) ||
        mipLevel < 0 || x < 0 || y < 0)
        return false;
    // The choice is the one UploadImage2D makes for the same format. That matters because OpenGL
    // ES does not convert a sub-image: its pixel format has to match the one the level was defined
    // with.
    const UploadFormatGL upload = ChooseUploadFormatGL(format);
    BindTextureForUpload(texture, kTexDim2D);
    m_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    UploadScratch scratch;
    const uint8_t* pixels = PrepareUploadLevel(upload.decompress, upload.format, format, data, width, height, scratch);
    if (pixels == nullptr)
        return false;
    const TextureFormatGL entry = GetTextureFormatGL(upload.format);
    m_GL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, entry.format, entry.type, pixels);
    return true;
}

void GfxDeviceGL::UploadImage3D(TextureName, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

bool GfxDeviceGL::ReadPixelsToImage(const PixelImageRef& image, int x, int y, int width, int height,
                                    int destinationX, int destinationY)
{
    const int format = image.GetFormat();
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 &&
        format != kTexFormatARGB32 && format != kTexFormatRGB565)
        return false;
    // The sums are made in 64 bits, so a large offset plus a width cannot wrap round and pass as
    // fitting.
    if (!image.HasData() || width <= 0 || height <= 0 || destinationX < 0 || destinationY < 0 ||
        int64_t(destinationX) + width > image.GetWidth() || int64_t(destinationY) + height > image.GetHeight())
    {
        ErrorString(FormatToString("ReadPixels: the %dx%d rectangle at (%d, %d) does not fit the %dx%d image", width,
                                   height, destinationX, destinationY, image.GetWidth(), image.GetHeight()));
        return false;
    }
    m_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    uint8_t* destination =
        image.GetData() + size_t(image.GetRowBytes()) * destinationY + size_t(destinationX) * GetBytesPerPixel(format);
    // Besides RGBA with unsigned bytes, OpenGL ES promises only one more pair for reading, which
    // the driver names here for the current framebuffer.
    GLint readFormat = 0, readType = 0;
    m_GL.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    m_GL.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    // ARGB32 gets an empty entry, which fails the test below and sends it through the RGBA32
    // block.
    const TextureFormatGL entry = format == kTexFormatARGB32 ? TextureFormatGL{0, 0, 0, 0} : GetTextureFormatGL(format);
    // GL writes the rows one after another with no gap, so a direct read needs a rectangle as wide
    // as the image and rows without padding. The fit test above then leaves 0 as the only possible
    // destinationX.
    if (entry.format != 0 && GLenum(readFormat) == entry.format && GLenum(readType) == entry.type &&
        image.GetWidth() == width && image.GetRowBytes() == ComputeRowBytes(width, format))
    {
        m_GL.ReadPixels(x, y, width, height, entry.format, entry.type, destination);
        return true;
    }
    // The general path reads RGBA bytes into a temporary image and blits that into the matching
    // part of the destination, which brings it to the image's format and row size.
    PixelImage block(width, height, kTexFormatRGBA32);
    m_GL.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, block.GetData());
    image.ClipImage(destinationX, destinationY, width, height).BlitFrom(block);
    return true;
}

// The caller's buffer must hold width * height * 4 bytes, for example 3,686,400 for 1280x720. GL
// delivers the bottom row first, and the rows are left in that order.
bool GfxDeviceGL::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0)
    {
        ErrorString(FormatToString("CaptureScreenshot: no pixels to read (%d x %d)", width, height));
        return false;
    }
    // Errors left by earlier calls would otherwise be taken for the read's own;
    // bounded because a lost context keeps reporting one.
    for (int i = 0; i < 16 && m_GL.GetError() != GL_NO_ERROR; i++)
    {
    }
    m_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    m_GL.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    const GLenum error = m_GL.GetError();
    if (error != GL_NO_ERROR)
    {
        ErrorString(FormatToString("CaptureScreenshot: reading the frame back failed (GL error 0x%04x)", error));
        return false;
    }
    return true;
}

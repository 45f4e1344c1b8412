#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

#include <cmath>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

void GfxDeviceGLES20::SetTextureParams(TextureName texture, int dimension, int filter, int wrap, int anisoLevel,
                                       bool hasMipMap, int)
{
    SetTexture(kShaderFragment, 0, 0, texture, dimension, INFINITY);
    const GLenum target = dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (DeviceCaps.hasAnisoFilter)
    {
        int level = anisoLevel < DeviceCaps.maxAnisoLevel ? anisoLevel : DeviceCaps.maxAnisoLevel;
        gGL.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(level < 1 ? 1 : level));
    }
    const GLint wrapMode = wrap == kTexWrapRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gGL.TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    gGL.TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (!hasMipMap && filter == kTexFilterTrilinear)
        filter = kTexFilterBilinear;
    gGL.TexParameteri(target, GL_TEXTURE_MAG_FILTER, filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR);
    GLint minFilter;
    if (!hasMipMap)
        minFilter = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    else
        minFilter = filter == kTexFilterNearest
                        ? GL_NEAREST_MIPMAP_NEAREST
                        : (filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    gGL.TexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
}

namespace
{
struct UploadFormat
{
    GLenum format;
    GLenum type;
    int bytesPerPixel;
    bool swizzleARGB; // stored A R G B, uploaded as R G B A
};

bool GetUploadFormat(int format, UploadFormat& out)
{
    switch (format)
    {
    case kTexFormatAlpha8: out = {GL_ALPHA, GL_UNSIGNED_BYTE, 1, false}; return true;
    case kTexFormatRGB24: out = {GL_RGB, GL_UNSIGNED_BYTE, 3, false}; return true;
    case kTexFormatRGBA32: out = {GL_RGBA, GL_UNSIGNED_BYTE, 4, false}; return true;
    case kTexFormatARGB32: out = {GL_RGBA, GL_UNSIGNED_BYTE, 4, true}; return true;
    case kTexFormatRGB565: out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, false}; return true;
    case kTexFormatRGBA4444: out = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2, false}; return true;
    default: return false;
    }
}
} // namespace

bool GfxDeviceGLES20::UploadImage2D(TextureName texture, int dimension, const uint8_t* data, int dataSize, int width,
                                    int height, int format, int mipCount, uint32_t, int skipMipLevels)
{
    // Everything is checked before GL sees a byte: a bad request uploads
    // nothing rather than reading past the caller's data.
    UploadFormat upload;
    if (!GetUploadFormat(format, upload))
    {
        ErrorString(FormatToString("Unsupported texture format %d for OpenGLES 2.0 upload", format));
        return false;
    }
    if (dimension != kTexDim2D || width <= 0 || height <= 0 || width > DeviceCaps.maxTextureSize ||
        height > DeviceCaps.maxTextureSize || mipCount < 1 || data == nullptr || dataSize < 0)
    {
        ErrorString(FormatToString("Invalid texture upload: %dx%d, %d mip levels, dimension %d", width, height,
                                   mipCount, dimension));
        return false;
    }
    int64_t required = 0;
    int w = width, h = height;
    for (int mip = 0; mip < mipCount; ++mip)
    {
        required += int64_t(w) * h * upload.bytesPerPixel;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    if (required > dataSize)
    {
        ErrorString(FormatToString("Texture data of %d bytes is too small for %dx%d format %d (%lld bytes needed)",
                                   dataSize, width, height, format, static_cast<long long>(required)));
        return false;
    }
    SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, INFINITY);
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (skipMipLevels < 0)
        skipMipLevels = 0;
    if (skipMipLevels >= mipCount)
        skipMipLevels = mipCount - 1;
    std::vector<uint8_t> swizzled;
    const uint8_t* level = data;
    w = width;
    h = height;
    for (int mip = 0; mip < mipCount; ++mip)
    {
        const size_t bytes = size_t(w) * h * upload.bytesPerPixel;
        if (mip >= skipMipLevels)
        {
            const uint8_t* pixels = level;
            if (upload.swizzleARGB)
            {
                swizzled.resize(bytes);
                for (size_t i = 0; i < bytes; i += 4)
                {
                    swizzled[i] = level[i + 1];
                    swizzled[i + 1] = level[i + 2];
                    swizzled[i + 2] = level[i + 3];
                    swizzled[i + 3] = level[i];
                }
                pixels = swizzled.data();
            }
            gGL.TexImage2D(GL_TEXTURE_2D, mip - skipMipLevels, GLint(upload.format), w, h, 0, upload.format,
                           upload.type, pixels);
        }
        level += bytes;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return true;
}

void GfxDeviceGLES20::UploadImage3D(TextureName, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

void GfxDeviceGLES20::DeleteTextureName(TextureName texture)
{
    GLuint name = GLuint(texture);
    gGL.DeleteTextures(1, &name);
    for (TextureUnitStateGLES20& unit : m_Textures)
        if (unit.textureName == texture)
            unit.Reset();
}

bool GfxDeviceGLES20::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0)
    {
        ErrorString(FormatToString("CaptureScreenshot: no pixels to read (%d x %d)", width, height));
        return false;
    }
    // Errors left by earlier calls would otherwise be taken for the read's own;
    // bounded because a lost context keeps reporting one.
    for (int i = 0; i < 16 && gGL.GetError() != GL_NO_ERROR; i++)
    {
    }
    gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gGL.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    const GLenum error = gGL.GetError();
    if (error != GL_NO_ERROR)
    {
        ErrorString(FormatToString("CaptureScreenshot: reading the frame back failed (GL error 0x%04x)", error));
        return false;
    }
    return true;
}

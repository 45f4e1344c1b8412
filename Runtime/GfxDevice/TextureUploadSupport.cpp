/*
 * Checks texture upload requests and produces each level's pixels in the upload format.
 * LevelChainBytes gives a total that can serve as the required size in CheckUploadRequest.
 * PrepareUploadLevel returns either the caller's source or memory owned by the UploadScratch, so a
 * level's pixels must be used before the same scratch serves another level or is destroyed.
 */
#include "Runtime/GfxDevice/TextureUploadSupport.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

UploadScratch::~UploadScratch()
{
    TAVRO_FREE(kMemTexture, m_Data);
}

uint8_t* UploadScratch::Get(size_t bytes)
{
    // The block only grows: a request for 4096 bytes and then 1024 returns the same block. Growing
    // discards the old contents and invalidates pointers returned earlier.
    if (bytes > m_Size)
    {
        TAVRO_FREE(kMemTexture, m_Data);
        m_Data = static_cast<uint8_t*>(TAVRO_MALLOC_ALIGNED(kMemTexture, bytes, 16));
        m_Size = bytes;
    }
    return m_Data;
}

const uint8_t* PrepareUploadLevel(bool decompress, int uploadFormat, int sourceFormat, const uint8_t* source, int w,
                                  int h, UploadScratch& scratch)
{
    if (decompress)
    {
        // The decoder writes every family (DXT3 and DXT5 too) as RGBA32 bytes
        // in order, so no channel swap follows: one would turn them to ABGR.
        const int pw = w < 4 ? 4 : w, ph = h < 4 ? 4 : h;
        // Compressed levels are stored in 4x4 blocks, so a 2x1 level still gets room for 4x4
        // pixels, while the decoder is told the real size.
        uint8_t* pixels = scratch.Get(size_t(ComputeTextureSize(pw, ph, uploadFormat)));
        if (!DecompressTextureLevelToRGBA32(sourceFormat, w, h, source, pixels))
        {
            ErrorString(FormatToString("Format not supported: %u!", unsigned(sourceFormat)));
            return nullptr;
        }
        return pixels;
    }
    if (uploadFormat == sourceFormat)
        return source;
    uint8_t* pixels = scratch.Get(size_t(ComputeTextureSize(w, h, uploadFormat)) + 16);
    const PixelImageRef destination(uploadFormat, w, h, ComputeRowBytes(w, uploadFormat), pixels);
    // The cast only satisfies PixelImageRef, which takes a writable pointer; the source is the
    // side being read.
    if (!destination.BlitFrom(PixelImageRef(sourceFormat, w, h, ComputeRowBytes(w, sourceFormat),
                                            const_cast<uint8_t*>(source))))
        return nullptr;
    return pixels;
}

int64_t LevelChainBytes(int width, int height, int format, int mipCount)
{
    int64_t bytes = 0;
    for (int mip = 0; mip < mipCount; ++mip)
    {
        // Each side halves with rounding down and stops at 1: 8x2 with four levels adds 8x2, 4x1,
        // 2x1 and 1x1. The sum is 64-bit because a chain can exceed the int range.
        bytes += ComputeTextureSize(width, height, format);
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return bytes;
}

bool CheckUploadRequest(const char* api, const char* what, const uint8_t* data, int dataSize, int64_t required,
                        int width, int height, int format, int mipCount)
{
    if (!IsValidTextureFormat(format))
    {
        ErrorString(FormatToString("Unsupported texture format %d for %s upload", format, api));
        return false;
    }
    // A positive int side reaches 1 within 31 levels, so the limit of 32 never rejects a full
    // chain.
    if (width <= 0 || height <= 0 || mipCount < 1 || mipCount > 32 || data == nullptr || dataSize < 0)
    {
        ErrorString(FormatToString("Invalid %s: %dx%d, %d mip levels", what, width, height, mipCount));
        return false;
    }
    if (required > dataSize)
    {
        ErrorString(FormatToString("Texture data of %d bytes is too small for %dx%d format %d (%lld bytes needed)",
                                   dataSize, width, height, format, static_cast<long long>(required)));
        return false;
    }
    return true;
}

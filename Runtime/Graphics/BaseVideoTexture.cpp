/*
 * Keeps streamed video frames in a main-memory pixel buffer and copies them to a device texture
 * with power-of-two sides. AllocateFrameBuffer sizes both and must succeed before UploadFrame or
 * ExtractImage has anything to work on; until then they return early on the null buffer.
 * Constructors and destructors maintain a global list, which UpdateAll, SuspendAll and StopAll
 * walk through copies, because the virtual calls they make may change it. The YUV lookup tables
 * are built once and shared.
 */
#include "Runtime/Graphics/BaseVideoTexture.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Main thread only, like every operation of the video textures.
std::vector<BaseVideoTexture*> gVideoTextureList;
YuvToRgbTables gYuvToRgbTables;
bool gYuvToRgbTablesBuilt = false;

// The frame buffer's clear word: first byte 0xFF, the others 0.
const uint32_t kClearPixel = 255;
// Below this many bytes the first-frame clear upload needs no heap block.
const int kStackUploadBytes = 2000;

void BuildYuvToRgbTables()
{
    // Each chroma offset is the coefficient times 128, less 128 for rounding: 409 * 128 - 128 =
    // 52224, so V = 128 gives 0 and V = 255 gives 203. Luma is zero at 16 (298 * 16 = 4768) and
    // has no rounding term.
    for (int i = 0; i < 256; ++i)
    {
        gYuvToRgbTables.redFromV[i] = (409 * i - 52224) >> 8;
        gYuvToRgbTables.greenFromV[i] = (208 * i - 26496) >> 8;
        gYuvToRgbTables.greenFromU[i] = (100 * i - 12672) >> 8;
        gYuvToRgbTables.blueFromU[i] = (516 * i - 65920) >> 8;
        gYuvToRgbTables.luma[i] = (298 * i - 4768) >> 8;
    }
    // The sums stay inside the table: blue, the widest, runs from -19 - 258 = -277 to 278 + 256 =
    // 534, within -384 to 639.
    memset(gYuvToRgbTables.clamp, 0, 384);
    for (int i = 0; i < 256; ++i)
        gYuvToRgbTables.clamp[384 + i] = uint8_t(i);
    memset(gYuvToRgbTables.clamp + 640, 255, 384);
    gYuvToRgbTablesBuilt = true;
}

int NextPowerOfTwoBySmearing(int value)
{
    // Subtracting one first keeps exact powers unchanged: 16 becomes 15 and returns 16, while 640
    // becomes 639, smears to 1023 and returns 1024.
    uint32_t v = uint32_t(value) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int(v + 1);
}
} // namespace

BaseVideoTexture::BaseVideoTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    gVideoTextureList.push_back(this);
    if (!gYuvToRgbTablesBuilt)
        BuildYuvToRgbTables();
}

BaseVideoTexture::~BaseVideoTexture()
{
    FreeFrameBuffer();
    auto it = std::find(gVideoTextureList.begin(), gVideoTextureList.end(), this);
    if (it != gVideoTextureList.end())
        gVideoTextureList.erase(it);
    // The texture may outlive the device, so the name is deleted only while a device exists.
    if (IsGfxDevice())
        GetGfxDevice().DeleteTextureName(m_TexID);
}

const std::vector<BaseVideoTexture*>& BaseVideoTexture::GetVideoTextureList()
{
    return gVideoTextureList;
}

const YuvToRgbTables& GetYuvToRgbTables()
{
    if (!gYuvToRgbTablesBuilt)
        BuildYuvToRgbTables();
    return gYuvToRgbTables;
}

void BaseVideoTexture::AllocateFrameBuffer(int width, int height)
{
    // The old buffer's start is found from the old padded width.
    FreeFrameBuffer();
    if (width <= 0 || height <= 0)
    {
        ErrorString(FormatToString("Video frame size %dx%d is not positive", width, height));
        return;
    }
    m_VideoWidth = width;
    m_VideoHeight = height;
    m_TextureWidth = NextPowerOfTwoBySmearing(width);
    m_TextureHeight = NextPowerOfTwoBySmearing(height);
    // One extra column and row hold the repeated edge, unless the side is already a power of two.
    // A 640x480 video gets a 1024x512 texture and a 641x481 padded area; a width of 1024 stays
    // 1024.
    m_PaddedWidth = std::min(width + 1, m_TextureWidth);
    m_PaddedHeight = std::min(height + 1, m_TextureHeight);

    // Counts the spare front row too; the 64-bit product lets the mask test see a count that would
    // not fit in 30 bits.
    const int64_t pixels = int64_t(m_PaddedHeight + 1) * int64_t(m_PaddedWidth);
    // The cleared texture upload multiplies the texture size as well.
    if (pixels != (pixels & 0x3FFFFFFF) ||
        int64_t(m_TextureWidth) * m_TextureHeight != ((int64_t(m_TextureWidth) * m_TextureHeight) & 0x3FFFFFFF))
    {
        ErrorString("integer overflow in multiplication");
        return;
    }
    uint32_t* block =
        static_cast<uint32_t*>(TAVRO_MALLOC_ALIGNED(GetMemoryLabel(), size_t(pixels) * 4, 16));
    if (block == nullptr)
        return;
    m_ImageBuffer = block + m_PaddedWidth;
    std::fill(m_ImageBuffer, m_ImageBuffer + size_t(m_PaddedWidth) * m_PaddedHeight, kClearPixel);

    const int clearBytes = 4 * m_TextureWidth * m_TextureHeight;
    uint32_t stackClear[kStackUploadBytes / 4];
    uint32_t* clear = stackClear;
    // A 16x16 texture needs 1024 bytes and uses the stack array; 32x16 needs 2048 and goes to the
    // heap.
    if (clearBytes + 3 >= kStackUploadBytes)
        clear = static_cast<uint32_t*>(TAVRO_MALLOC_ALIGNED(GetMemoryLabel(), size_t(clearBytes), 16));
    if (clear != nullptr && IsGfxDevice())
    {
        std::fill(clear, clear + size_t(m_TextureWidth) * m_TextureHeight, kClearPixel);
        GetGfxDevice().UploadImage2D(m_TexID, kTexDim2D, reinterpret_cast<const uint8_t*>(clear), clearBytes,
                                     m_TextureWidth, m_TextureHeight, GetFrameFormat(), 1, 1, 0);
    }
    if (clear != stackClear)
        TAVRO_FREE(GetMemoryLabel(), clear);
    m_DidUpdateThisFrame = true;
    if (IsGfxDevice())
        GetGfxDevice().SetTextureParams(m_TexID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false,
                                        GetUploadColorSpace());
    // The share of the texture the video covers: 640 of 1024 gives 0.625, 480 of 512 gives 0.9375.
    m_UVScaleX = float(m_VideoWidth) / float(m_TextureWidth);
    m_UVScaleY = float(m_VideoHeight) / float(m_TextureHeight);
    NotifyUVScaleChanged();
}

void BaseVideoTexture::UploadFrame()
{
    if (m_ImageBuffer == nullptr)
        return;
    // The bottom edge first, so that the corner takes the repeated row's value.
    if (m_PaddedHeight > m_VideoHeight && m_PaddedHeight >= 2)
        memcpy(m_ImageBuffer + size_t(m_VideoHeight) * m_PaddedWidth,
               m_ImageBuffer + size_t(m_VideoHeight - 1) * m_PaddedWidth, size_t(m_PaddedWidth) * 4);
    // With a power-of-two width there is no spare column, and row[m_VideoWidth] would be the first
    // pixel of the next row.
    if (m_PaddedWidth > m_VideoWidth && m_PaddedWidth > 1)
        for (int y = 0; y < m_PaddedHeight; ++y)
        {
            uint32_t* row = m_ImageBuffer + size_t(y) * m_PaddedWidth;
            row[m_VideoWidth] = row[m_VideoWidth - 1];
        }
    // Only the padded area is sent, to the texture's top-level origin; texels beyond it keep the
    // clear value from AllocateFrameBuffer.
    if (IsGfxDevice())
        GetGfxDevice().UpdateImage2DRect(m_TexID, reinterpret_cast<const uint8_t*>(m_ImageBuffer),
                                         4 * m_PaddedWidth * m_PaddedHeight, 0, 0, 0, m_PaddedWidth, m_PaddedHeight,
                                         GetFrameFormat());
    m_DidUpdateThisFrame = true;
}

void BaseVideoTexture::FreeFrameBuffer()
{
    if (m_ImageBuffer == nullptr)
        return;
    // Steps back over the spare row to the address the allocator returned, so m_PaddedWidth must
    // still be the value used at allocation.
    TAVRO_FREE(GetMemoryLabel(), m_ImageBuffer - m_PaddedWidth);
    m_ImageBuffer = nullptr;
}

bool BaseVideoTexture::ExtractImage(const PixelImageRef& destination, int) const
{
    if (m_ImageBuffer == nullptr)
        return false;
    // Describes the video area alone; the padded row stride makes the blit skip the repeated edge
    // column.
    PixelImageRef frame(GetFrameFormat(), m_VideoWidth, m_VideoHeight, m_PaddedWidth * 4,
                        reinterpret_cast<uint8_t*>(m_ImageBuffer));
    destination.BlitFrom(frame);
    return true;
}

void BaseVideoTexture::UpdateAll()
{
    // A texture's Update may create or destroy video textures: walk a copy.
    const std::vector<BaseVideoTexture*> textures = gVideoTextureList;
    for (BaseVideoTexture* texture : textures)
    {
        // An earlier Update in this pass may have destroyed this texture, so its pointer is looked
        // up before it is dereferenced. Textures created during the pass are first updated in the
        // next one.
        if (std::find(gVideoTextureList.begin(), gVideoTextureList.end(), texture) == gVideoTextureList.end())
            continue;
        // Cleared before Update, so a flag set by UploadFrame lasts until the next pass; paused
        // textures lose theirs too.
        texture->m_DidUpdateThisFrame = false;
        if (texture->IsPlaying())
            texture->Update();
    }
}

void BaseVideoTexture::SuspendAll()
{
    for (BaseVideoTexture* texture : std::vector<BaseVideoTexture*>(gVideoTextureList))
        texture->Pause();
}

void BaseVideoTexture::StopAll()
{
    for (BaseVideoTexture* texture : std::vector<BaseVideoTexture*>(gVideoTextureList))
    {
        texture->Stop();
        texture->ReloadToGfxDevice();
    }
}

void TickAllVideoTextures()
{
    BaseVideoTexture::UpdateAll();
}

void PauseAllVideoTextures()
{
    BaseVideoTexture::SuspendAll();
}

void StopAllVideoTextures()
{
    BaseVideoTexture::StopAll();
}

#pragma once

// The base of textures fed with streamed frames (the camera texture of the
// application shell): a 32-bit frame buffer in main memory, a device
// texture whose sides are the next powers of two, the upload of each frame
// with its right and bottom edges repeated into the padding so bilinear
// sampling at the video's edge never blends undefined texels, the play
// state, and the list of live video textures the player loop ticks once
// per frame. Not registered itself: it answers the Texture class ID.

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Texture.h"

class BaseVideoTexture : public Texture
{
public:
    BaseVideoTexture(MemLabelId label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    int GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(const PixelImageRef& destination, int imageIndex) const override;
    int GetDataWidth() const override { return m_VideoWidth; }
    int GetDataHeight() const override { return m_VideoHeight; }
    bool HasMipMap() const override { return false; }
    int CountDeviceMipmaps() const override { return 1; }
    void ReloadToGfxDevice() override {}
    int GetRuntimeMemorySize() const override { return m_TextureWidth * m_TextureHeight * 4; }

    // The subclass's per-frame work; called only while playing.
    virtual void Update() = 0;
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual int GetVideoRotationAngle() const { return 0; }
    // The format of the pixels in the frame buffer.
    virtual int GetFrameFormat() const { return kTexFormatARGB32; }

    // Sets up the frame buffer and the device texture for frames of this
    // size; the subclass then writes frames into GetImageBuffer().
    void AllocateFrameBuffer(int width, int height);
    // Uploads the frame buffer after a new frame was written.
    void UploadFrame();
    void FreeFrameBuffer();

    uint32_t* GetImageBuffer() { return m_ImageBuffer; }
    int GetVideoWidth() const { return m_VideoWidth; }
    int GetVideoHeight() const { return m_VideoHeight; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    int GetPaddedWidth() const { return m_PaddedWidth; }
    int GetPaddedHeight() const { return m_PaddedHeight; }
    bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }

    // Player-loop entry points: every frame, when a level loads, at clean-up.
    static void UpdateAll();
    static void SuspendAll();
    static void StopAll();
    static const std::vector<BaseVideoTexture*>& GetVideoTextureList();

protected:
    bool m_IsPlaying = false;
    bool m_DidUpdateThisFrame = false;

private:
    int m_VideoWidth = 16;
    int m_VideoHeight = 16;
    int m_TextureWidth = 16;
    int m_TextureHeight = 16;
    int m_PaddedWidth = 0;
    int m_PaddedHeight = 0;
    // Points one row past the start of its allocation (a spare row in front).
    uint32_t* m_ImageBuffer = nullptr;
};

// The player loop's names for the three entry points above.
void TickAllVideoTextures();
void PauseAllVideoTextures();
void StopAllVideoTextures();

// BT.601 video-range YUV to RGB in 8-bit fixed point, shared by every video
// texture; filled by the first one constructed. The clamp table at v + 384
// is v clamped to 0..255 for v from -384 to 639.
struct YuvToRgbTables
{
    int32_t redFromV[256];
    int32_t greenFromV[256];
    int32_t greenFromU[256];
    int32_t blueFromU[256];
    int32_t luma[256];
    uint8_t clamp[1024];
};
const YuvToRgbTables& GetYuvToRgbTables();

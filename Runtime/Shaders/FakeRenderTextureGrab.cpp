/*
 * Serves frame grabs from a pool of plain device textures. The host hands out a texture of the
 * exact size asked for, reads the framebuffer back into CPU memory and uploads those bytes into
 * that texture. A release just marks the texture free for a later request; the device names go
 * back when the whole pool is emptied. Both public functions work on one file-level host, so its
 * users share the pool.
 */
#include "Runtime/Shaders/FakeRenderTextureGrab.h"

#include <memory>
#include <vector>

#include "External/lumerka/Library/ShaderPass.h"
#include "External/lumerka/Library/TexEnvTexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
class FakeGrabTexture : public Lumerka::TexEnvTexture
{
public:
    FakeGrabTexture(TextureName id, int width, int height) : m_ID(id), m_Width(width), m_Height(height) {}

    TextureName GetTextureID() const override { return m_ID; }
    int GetDimension() const override { return kTexDim2D; }
    float GetUVScaleX() const override { return 1.0F; }
    float GetUVScaleY() const override { return 1.0F; }
    float GetMipBias() const override { return 0.0F; }
    float GetTexelSizeX() const override { return m_Width > 0 ? 1.0F / float(m_Width) : 0.0F; }
    float GetTexelSizeY() const override { return m_Height > 0 ? 1.0F / float(m_Height) : 0.0F; }
    int GetGLWidth() const override { return m_Width; }
    int GetGLHeight() const override { return m_Height; }
    Lumerka::TexEnvUserList& GetTexEnvUsers() override { return m_Users; }

    // Set while the texture is handed out; GetTemporary passes over it until ReleaseTemporary
    // clears the flag.
    bool inUse = false;

private:
    TextureName m_ID;
    int m_Width;
    int m_Height;
    Lumerka::TexEnvUserList m_Users;
};

class FakeRenderTextureGrabHost : public Lumerka::FrameGrabHost
{
public:
    bool RenderTexturesEnabled() const override { return true; }
    // The viewport and projection queries below use the device without checking for it, so they
    // need this to have answered true.
    bool HasCurrentCamera() const override { return IsGfxDevice() && GetGfxDevice().IsInsideFrame(); }
    void GetCameraPixelRect(float& x, float& y, float& width, float& height) const override
    {
        int viewport[4] = {0, 0, 0, 0};
        GetGfxDevice().GetViewport(viewport);
        x = float(viewport[0]);
        y = float(viewport[1]);
        width = float(viewport[2]);
        height = float(viewport[3]);
    }
    bool CameraUsesHDR() const override { return false; }
    Matrix4x4f GetCameraProjection() const override { return GetGfxDevice().QueryProjectionMatrix(); }
    bool GetActiveRenderTextureSize(int&, int&) const override { return false; }

    Lumerka::TexEnvTexture* GetTemporary(int width, int height, int, int) override
    {
        for (const std::unique_ptr<FakeGrabTexture>& texture : m_Pool)
        {
            // Sizes must match exactly: a free 512x512 texture does not serve a 256x256 request,
            // which adds a new entry.
            if (!texture->inUse && texture->GetGLWidth() == width && texture->GetGLHeight() == height)
            {
                texture->inUse = true;
                return texture.get();
            }
        }
        if (!IsGfxDevice() || width <= 0 || height <= 0)
            return nullptr;
        // Entries are held by pointer, so textures already handed out keep their address when the
        // vector grows.
        m_Pool.emplace_back(new FakeGrabTexture(GetGfxDevice().AllocTextureName(), width, height));
        m_Pool.back()->inUse = true;
        return m_Pool.back().get();
    }

    void ReleaseTemporary(Lumerka::TexEnvTexture* texture) override
    {
        for (const std::unique_ptr<FakeGrabTexture>& pooled : m_Pool)
            if (pooled.get() == texture)
                pooled->inUse = false;
    }

    void GrabPixels(Lumerka::TexEnvTexture* texture, int x, int y, int width, int height) override
    {
        if (!IsGfxDevice() || texture == nullptr || width <= 0 || height <= 0)
            return;
        // The smaller extent wins on each axis: a 128x40 grab into a 100x50 texture copies 100x40
        // pixels, 16000 bytes at four per pixel.
        const int w = texture->GetGLWidth() < width ? texture->GetGLWidth() : width;
        const int h = texture->GetGLHeight() < height ? texture->GetGLHeight() : height;
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
        GfxDevice& device = GetGfxDevice();
        // A failed read-back skips the upload, so the texture keeps what it held.
        if (!device.CaptureScreenshot(x, y, w, h, pixels.data()))
            return;
        device.UploadImage2D(texture->GetTextureID(), kTexDim2D, pixels.data(), int(pixels.size()), w, h,
                             kTexFormatRGBA32, 1, 0, 0);
    }

    void SetTexelSizeYSign(Lumerka::TexEnvTexture*, bool) override {}

    void SetBilinearFilter(Lumerka::TexEnvTexture* texture) override
    {
        if (IsGfxDevice() && texture != nullptr)
            GetGfxDevice().SetTextureParams(texture->GetTextureID(), kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1,
                                            false, 0);
    }

    void ReleaseAll()
    {
        // The grabs are forgotten while the pool's objects still exist; after the clear below, a
        // pointer from GetTemporary dangles.
        Lumerka::ForgetFrameGrabs();
        for (const std::unique_ptr<FakeGrabTexture>& texture : m_Pool)
            if (IsGfxDevice())
                GetGfxDevice().DeleteTextureName(texture->GetTextureID());
        m_Pool.clear();
    }

private:
    std::vector<std::unique_ptr<FakeGrabTexture>> m_Pool;
};

// Destroying the pool at exit does not delete device names, so the release function has to run
// while the device exists.
FakeRenderTextureGrabHost gHost;
} // namespace

Lumerka::FrameGrabHost& GetFakeRenderTextureGrabHost()
{
    return gHost;
}

void ReleaseFakeRenderTextureGrabTextures()
{
    gHost.ReleaseAll();
}

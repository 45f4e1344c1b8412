#pragma once

// A texture the device renders into: a colour surface and a depth surface
// made on the graphics device when the texture is created (explicitly, or
// on first bind or grab) and destroyed by Release. Every live render
// texture is on one list so that a device reset can release them all; the
// process-wide switch turns render textures off altogether.

#include <vector>

#include "Runtime/Graphics/Texture.h"

class RenderTexture : public Texture
{
    REGISTER_DERIVED_CLASS(RenderTexture, Texture)
    DECLARE_OBJECT_SERIALIZE(RenderTexture)
public:
    RenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~RenderTexture() override;

    void Reset() override;
    void OnAwake(int mode) override;

    int GetDimension() const override { return m_Dimension; }
    bool ExtractImage(const PixelImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountDeviceMipmaps() const override { return 1; }
    void ApplySettings() override;
    void ReloadToGfxDevice() override {}
    int GetRuntimeMemorySize() const override;

    static bool IsEnabled();
    static void SetEnabled(bool enabled);
    // Binds the back buffer and releases every render texture.
    static void ReleaseAll();
    static RenderTexture* GetActive();
    static void FindAll(std::vector<RenderTexture*>& out);

    bool Create();
    void Release();
    bool IsCreated() const { return m_ColorHandle != nullptr || m_DepthHandle != nullptr; }

    // Refused with an error while the texture is created.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetFormat(int format);
    void SetDepthFormat(int depthFormat);
    void SetMipMap(bool mipMap);
    void SetSRGB(bool sRGB);
    void SetEnableRandomWrite(bool enable);
    void SetVolumeDepth(int depth);
    void SetDimension(int dimension);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetSRGB() const { return m_SRGB; }
    bool GetEnableRandomWrite() const { return m_EnableRandomWrite; }
    bool GetDiscardOnReuse() const { return m_DiscardOnReuse; }
    void SetDiscardOnReuse(bool discard) { m_DiscardOnReuse = discard; }
    bool GetShadowCompare() const { return m_ShadowCompare; }
    void SetShadowCompare(bool compare) { m_ShadowCompare = compare; }
    bool HasDepthTexture() const { return m_HasDepthTexture; }
    TextureName GetSecondaryTextureID() const { return m_SecondaryTexID; }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

    // Binds the texture (created first when needed; the back buffer when
    // creation fails) or, for null, the back buffer. Flags: bit 0 keeps the
    // viewport; the device flags are (flags & 8) | ((flags >> 1) & 3).
    // Answers whether the target changed.
    static bool SetActive(RenderTexture* texture, int face = -1, int flags = 0);
    static bool SetRenderBuffers(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                 RenderTexture* owner, int width, int height, int face, int flags);

    void GrabFramebuffer(int x, int y, int width, int height);
    void DiscardContents();
    // Whether writes are sRGB-encoded: linear colour space and no render
    // texture, or one with sRGB.
    static void ApplySRGBWrite(RenderTexture* texture);

private:
    void UpdateTexelSize();
    size_t GetSurfaceMemorySize() const;
    void DestroySurfaces();

    int m_Width = 256;
    int m_Height = 256;
    int m_VolumeDepth = 1;
    int m_ColorFormat = 0;
    int m_DepthFormat = kDepthFormat24;
    int m_Dimension = kTexDim2D;
    bool m_MipMap = false;
    bool m_SRGB = false;
    bool m_EnableRandomWrite = false;
    bool m_DiscardOnReuse = false;
    bool m_ShadowCompare = false;
    TextureName m_SecondaryTexID;
    RenderSurfaceHandle m_ColorHandle = nullptr;
    RenderSurfaceHandle m_DepthHandle = nullptr;
    LinkedListElement<RenderTexture> m_ListNode;
    bool m_HasDepthTexture = false;

};

RenderTexture* ConstructRenderTexture(void* storage, MemLabelId label, ObjectCreationMode mode);

#pragma once
// When the engine renders at a lower resolution than the display, the
// present step draws the off-screen texture over the whole display with the
// engine's copy blit, through a texture object wrapping the GL texture the
// surface made.

#include "Runtime/Graphics/Texture.h"

class LowerResBlitTexture : public Texture
{
    REGISTER_DERIVED_CLASS(LowerResBlitTexture, Texture)
public:
    LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode);

    // The texture name (made elsewhere) and its size in pixels; the texel
    // size follows.
    void SetTexture(TextureName name, int width, int height);

    int GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(const PixelImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int CountDeviceMipmaps() const override { return 1; }
    // The surface owns the texture and its sampling: settings offered here
    // are not applied, and there is nothing to upload again.
    void ApplySettings() override {}
    void ReloadToGfxDevice() override {}

private:
    int m_Width = 0, m_Height = 0;
};

// The one wrapper, made with hide flags 13 (not saved, not shown) on first
// use and kept; null while its class is not registered.
LowerResBlitTexture* GetLowerResBlitTexture();

// Draws the texture (textureWidth x textureHeight) over the whole current
// framebuffer (systemWidth x systemHeight) with the engine's copy blit; the
// render window rectangle is the system size meanwhile and is restored
// after.
void BlitLowerResTexture(unsigned texture, int textureWidth, int textureHeight, int systemWidth, int systemHeight);

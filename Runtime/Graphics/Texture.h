#pragma once

// The abstract base of every texture asset: the stored sampler settings,
// the name under which the graphics device knows the texture, texel size
// and UV scale, colour-space and lightmap-format words, and the texture
// environments that currently point at it. The engine-wide anisotropy and
// master texture limit live beside it (TextureSettings.h).

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Utilities/LinkedList.h"

class PixelImageRef;

// What a shader texture environment links into a texture's user list. The
// texture does not own it; the environment links and unlinks itself.
class TextureEnvironmentLink
{
public:
    TextureEnvironmentLink() : m_TextureLink(this) {}
    virtual ~TextureEnvironmentLink() { m_TextureLink.RemoveFromList(); }
    virtual void TextureUVScaleChanged(float x, float y) = 0;
    virtual void TextureMipBiasChanged(float bias) = 0;

    LinkedListElement<TextureEnvironmentLink> m_TextureLink;
};

class Texture : public NamedObject
{
    REGISTER_DERIVED_CLASS(Texture, NamedObject)
public:
    Texture(MemLabelId label, ObjectCreationMode mode);
    ~Texture() override;

    void CheckConsistency() override;
    void Reset() override;
    // A texture names no other object: the unused-asset collection marks it
    // without reading its references.
    bool KeepWithoutFollowingReferences() const override { return true; }

    virtual int GetDimension() const = 0;
    // Level 0 of one image, scaled into the destination; false when the
    // texture has no pixels.
    virtual bool ExtractImage(const PixelImageRef& destination, int imageIndex) const = 0;
    virtual TextureName GetUnscaledTextureName() const { return m_TexID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const = 0;
    virtual int CountDeviceMipmaps() const = 0;
    virtual void ApplySettings();
    virtual void ReloadToGfxDevice() = 0;

    TextureName GetTextureID() const { return m_TexID; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    int GetColorSpace() const { return m_ColorSpace; }
    void SetColorSpace(int colorSpace);
    void SetStoredColorSpace(int colorSpace) { m_ColorSpace = colorSpace; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    // Takes effect with the next upload.
    void SetLightmapFormat(int format) { m_LightmapFormat = format; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    float GetUVScaleX() const { return m_UVScaleX; }
    // Makes the texel size's vertical sign follow a flipped render target:
    // positive when asked, negative otherwise, unless the device draws
    // render targets in texture orientation. A zero size is left alone.
    void SetTexelSizeYSign(bool positive);
    float GetUVScaleY() const { return m_UVScaleY; }

    void AddTextureUser(TextureEnvironmentLink& user) { m_TexEnvUsers.push_back(user.m_TextureLink); }
    void NotifyUVScaleChanged();
    void NotifyMipBiasChanged();

    // The scripting API's native texture pointer: none on these devices.
    intptr_t GetNativeTexturePtr() const { return 0; }

    static int GetMasterTextureLimit();
    // A changed limit is stored and, with reloadAll, every texture is
    // uploaded again with it.
    static void SetMasterTextureLimit(int limit, bool reloadAll);
    static void SetAnisotropicFilteringMode(int mode);
    static void SetGlobalAnisotropicFilteringLimits(int forcedMinimum, int globalMaximum);
    // Every texture uploads again (after a device reset).
    static void ReloadAllTextures();

protected:
    // The sampler settings of this texture on one device name.
    void ApplySettingsToName(TextureName name);
    // The colour-space argument of uploads: m_ColorSpace while the active
    // colour space is linear, else 0.
    int GetUploadColorSpace() const;

    GLTextureSettings m_TextureSettings;
    TextureName m_TexID;
    int m_LightmapFormat = 0;
    int m_ColorSpace = 0;
    float m_UVScaleX = 1.0F, m_UVScaleY = 1.0F;
    float m_TexelSizeX = 1.0F, m_TexelSizeY = 1.0F;
    LinkedList<TextureEnvironmentLink> m_TexEnvUsers;

private:
    static void ApplySettingsToAllTextures();
    static void ReloadTexturesByInstanceID(bool sorted);
};

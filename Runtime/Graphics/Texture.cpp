/*
 * Implements what all texture kinds share: owning a device name, sending sampler settings to it,
 * and telling linked texture environments about changes. A setter stores its value and calls the
 * virtual ApplySettings, which passes the settings to the device and then notifies the
 * environments of the mip bias. The static functions do the same for the whole process, either
 * reapplying settings or reloading every texture when a global limit changes. Without a device,
 * settings are stored but not sent.
 */
#include "Runtime/Graphics/Texture.h"

#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/ModuleInterfaces.h"

namespace
{
// Handed to the device with each 2D upload, so a change made without a reload affects just the
// textures uploaded afterwards.
int gMasterTextureLimit = 0;

// Texture names come from the device; before a device exists (the data
// tool, tests without graphics) from the process-wide counter it uses too.
TextureName AllocName()
{
    return IsGfxDevice() ? GetGfxDevice().AllocTextureName() : AllocGlobalTextureName();
}
} // namespace

IMPLEMENT_ABSTRACT_CLASS(Texture, kTextureClassID)

Texture::Texture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_TexID(AllocName())
{
}

Texture::~Texture()
{
    if (IsGfxDevice())
        GetGfxDevice().ReleaseTextureName(m_TexID);
    m_TexEnvUsers.clear();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

int Texture::GetUploadColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

// Takes the name as an argument because a texture may own more than one; Texture2D also calls it
// for its unscaled copy.
void Texture::ApplySettingsToName(TextureName name)
{
    if (!IsGfxDevice())
        return;
    GetGfxDevice().SetTextureParams(name, GetDimension(), m_TextureSettings.m_FilterMode,
                                    m_TextureSettings.m_WrapMode,
                                    EffectiveAnisoLevel(m_TextureSettings.m_Aniso, m_TextureSettings.m_FilterMode),
                                    HasMipMap(), GetUploadColorSpace());
}

void Texture::SetTexelSizeYSign(bool positive)
{
    if (IsGfxDevice() && GetGfxDevice().UsesOpenGLTextureCoords())
        return;
    if (m_TexelSizeY == 0.0F)
        return;
    // Working from the magnitude makes repeated calls harmless: 0.25 asked to be negative becomes
    // -0.25 and stays there on a second call.
    const float magnitude = m_TexelSizeY < 0.0F ? -m_TexelSizeY : m_TexelSizeY;
    m_TexelSizeY = positive ? magnitude : -magnitude;
}

void Texture::ApplySettings()
{
    ApplySettingsToName(m_TexID);
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    // An unchanged value returns early, here and in the setters below, which saves a device call
    // and a round of notifications.
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::NotifyUVScaleChanged()
{
    for (auto it = m_TexEnvUsers.begin(); it != m_TexEnvUsers.end();)
    {
        TextureEnvironmentLink* user = (*it).GetData();
        // Advances before the callback, so an environment may unlink itself while it is being
        // notified without breaking the loop.
        ++it;
        user->TextureUVScaleChanged(m_UVScaleX, m_UVScaleY);
    }
}

void Texture::NotifyMipBiasChanged()
{
    for (auto it = m_TexEnvUsers.begin(); it != m_TexEnvUsers.end();)
    {
        TextureEnvironmentLink* user = (*it).GetData();
        ++it;
        user->TextureMipBiasChanged(m_TextureSettings.m_MipBias);
    }
}

int Texture::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

void Texture::ReloadTexturesByInstanceID(bool sorted)
{
    // Instance IDs are collected instead of pointers because reloading can load or replace
    // objects. Each ID is looked up when its turn comes, and one that is not in memory is loaded
    // first.
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfClass(kTextureClassID, &ids, sorted);
    for (InstanceID id : ids)
    {
        Object* object = LookUpObjectInIDMap(id);
        if (object == nullptr)
            object = LoadPersistentObject(id);
        if (object != nullptr && object->IsDerivedFrom(kTextureClassID))
            static_cast<Texture*>(object)->ReloadToGfxDevice();
    }
}

void Texture::SetMasterTextureLimit(int limit, bool reloadAll)
{
    if (limit == gMasterTextureLimit)
        return;
    gMasterTextureLimit = limit;
    if (reloadAll)
    {
        ReloadTexturesByInstanceID(false);
    }
}

void Texture::ReloadAllTextures()
{
    ReloadTexturesByInstanceID(true);
}

void Texture::ApplySettingsToAllTextures()
{
    std::vector<Object*> textures;
    Object::FindObjectsOfClass(kTextureClassID, &textures, false);
    for (Object* texture : textures)
        static_cast<Texture*>(texture)->ApplySettings();
}

void Texture::SetAnisotropicFilteringMode(int mode)
{
    if (ApplyAnisoMode(mode, false))
        ApplySettingsToAllTextures();
}

void Texture::SetGlobalAnisotropicFilteringLimits(int forcedMinimum, int globalMaximum)
{
    if (StoreGlobalAnisotropicFilteringLimits(forcedMinimum, globalMaximum))
    {
        // The mode has not changed, only the limits it works with, so the second argument differs
        // from the call in SetAnisotropicFilteringMode.
        ApplyAnisoMode(GetAnisotropicFilteringMode(), true);
        ApplySettingsToAllTextures();
    }
}

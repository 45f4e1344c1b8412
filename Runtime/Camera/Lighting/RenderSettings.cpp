/*
 * Keeps the scene-wide fog, ambient, skybox, halo, flare and spot cookie settings and passes them
 * on to the code that draws with them. The fog setters store a value and rerun ApplyFogParams,
 * which resolves mode and colour space and writes the result to a global, the device's built-in
 * vectors and the shader library. The halo and flare strength setters make the lights update their
 * effects instead. Ambient colour is converted when it is asked for. OnAwake repeats the fog and
 * light steps, so loaded values take effect without a setter call.
 */
#include "Runtime/Camera/Lighting/RenderSettings.h"

#include <cmath>
#include <vector>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/ShaderPass.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Shaders/Material.h"

IMPLEMENT_CLASS(RenderSettings, kRenderSettingsClassID)
IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

int CurrentFogMode = 0;

namespace
{
int BuiltinVector(const char* name)
{
    // Stays -1 if the lookup does not set it, which SetBuiltinVector takes as a reason to write
    // nothing.
    int index = -1;
    FindBuiltinVectorParam(name, index);
    return index;
}

void SetBuiltinVector(const char* name, float x, float y, float z, float w)
{
    const int index = BuiltinVector(name);
    if (index >= 0 && IsGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

float Clamp01(float v)
{
    // The comparison is written so that NaN fails it and comes out as 0.
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}

void SetGlobalTexture(const char* name, Texture* texture)
{
    Lumerka::PropertySheet* global = Lumerka::GetGlobalProperties();
    // With no texture the call changes nothing, so a texture bound earlier under this name stays
    // bound.
    if (global == nullptr || texture == nullptr)
        return;
    global->SetTextureID(FastPropertyName(name).index, texture->GetTextureID(), texture->GetDimension());
}
} // namespace

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
    // Reset repeats these defaults, so a changed value has to be changed in both places.
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogMode = kFogExp2;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
}

void RenderSettings::InitializeClass()
{
    // Lets data saved under the old field name load into m_AmbientLight.
    RegisterAllowedFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    // The registry lives as long as the class, not as long as one settings object; CleanupClass
    // destroys it.
    CreateLightRegistry();
}

void RenderSettings::PostInitializeClass()
{
    // The built-in textures need a device; without one they are made when
    // graphics start.
    if (IsGfxDevice())
        CreateGeneratedTextures();
}

void RenderSettings::CleanupClass()
{
    DestroyLightRegistry();
}

template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog");
    // Pads after the single bool so that the colour behind it starts aligned; moving or dropping
    // this shifts the fields that follow in binary data.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor");
    // The mode travels through a local integer and is copied back, so a read reaches the field and
    // a write leaves it unchanged.
    SInt32 mode = m_FogMode;
    transfer.TransferWithTypeString(mode, "m_FogMode", "int");
    m_FogMode = mode;
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
    transfer.Transfer(m_AmbientLight, "m_AmbientLight");
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_Fog = false;
    m_FogMode = kFogExp2;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Brings loaded or edited values into 0..1, for example a density of 1.5 becomes 1.
    m_FogDensity = Clamp01(m_FogDensity);
    m_HaloStrength = Clamp01(m_HaloStrength);
}

void RenderSettings::OnAwake(int mode)
{
    Super::OnAwake(mode);
    SetGlobalTexture("_LightTextureB0", GetAttenuationTexture());
    ApplyFogParams();
    Texture* halo = m_HaloTexture;
    // Falls back to the generated falloff when no halo texture is assigned.
    SetGlobalTexture("_HaloFalloff", halo != nullptr ? halo : GetHaloFalloffTexture());
    if (IsGfxDevice())
        GetGfxDevice().DisableLightsFrom(0);
    // Bit 0 of the mode suppresses the light refresh: modes 0 and 2 run it, 1 and 3 do not.
    if ((mode & 1) == 0)
        RefreshLightEffects();
}

void RenderSettings::RefreshLightEffects() const
{
    std::vector<Tavro::Light*> lights;
    // Searches by type instead of walking the light registry, so the cost grows with the number of
    // light objects found.
    Object::FindObjectsOfType(lights);
    for (Tavro::Light* light : lights)
    {
        light->UpdateHalo();
        light->UpdateFlare();
    }
}

void RenderSettings::ApplyFogParams() const
{
    // Turning fog off overrides the mode only here; m_FogMode keeps its value for when fog is
    // turned on again.
    const int mode = m_Fog ? m_FogMode : kFogDisabled;
    CurrentFogMode = mode;
    // These values give no fog under the usual formulas: at distance 500 the linear one yields
    // (20000 - 500) / 10000 = 1.95, clamped to 1, and a zero density yields exp(0) = 1.
    float start = 10000.0f, end = 20000.0f, density = 0.0f;
    if (mode != kFogDisabled)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
    }
    // Converts a copy, because this runs after every fog change and converting the field itself
    // would darken it again each time. Alpha is not converted.
    ColorRGBAf color = m_FogColor;
    if (GetActiveColorSpace() == 1)
    {
        color.r = LightGammaToLinear(color.r);
        color.g = LightGammaToLinear(color.g);
        color.b = LightGammaToLinear(color.b);
    }
    // Each scalar fills all four components, so a shader can read it from any of them.
    SetBuiltinVector("tavro_FogStart", start, start, start, start);
    SetBuiltinVector("tavro_FogEnd", end, end, end, end);
    SetBuiltinVector("tavro_FogDensity", density, density, density, density);
    SetBuiltinVector("tavro_FogColor", color.r, color.g, color.b, color.a);
    // Passes without their own fog block take these.
    FogParams fog;
    fog.mode = mode;
    fog.color = color;
    fog.start = start;
    fog.end = end;
    fog.density = density;
    Lumerka::SetGlobalFogParams(fog);
}

void RenderSettings::SetAmbientLight(const ColorRGBAf& color)
{
    m_AmbientLight = color;
    ApplyFogParams();
}

void RenderSettings::SetFog(bool fog)
{
    m_Fog = fog;
    ApplyFogParams();
}

void RenderSettings::SetFogMode(int mode)
{
    m_FogMode = mode;
    ApplyFogParams();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFogParams();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFogParams();
}

void RenderSettings::SetLinearFogStart(float start)
{
    m_LinearFogStart = start;
    ApplyFogParams();
}

void RenderSettings::SetLinearFogEnd(float end)
{
    m_LinearFogEnd = end;
    ApplyFogParams();
}

void RenderSettings::SetSkyboxMaterial(Material* material)
{
    // Stores an instance ID, with 0 for no material, so the settings do not own the material.
    m_SkyboxMaterial.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial;
}

void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = strength;
    RefreshLightEffects();
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    RefreshLightEffects();
}

ColorRGBAf RenderSettings::GetAmbientForShaders() const
{
    ColorRGBAf color = m_AmbientLight;
    if (GetActiveColorSpace() == 1)
    {
        color.r = LightGammaToLinear(color.r);
        color.g = LightGammaToLinear(color.g);
        color.b = LightGammaToLinear(color.b);
    }
    return color;
}

void RenderSettings::SetupAmbient() const
{
    const ColorRGBAf color = GetAmbientForShaders();
    // The device gets half the colour, alpha included: the default 0.2 grey with alpha 1 is loaded
    // as 0.1 and 0.5. A graphics device must exist by now.
    const float values[4] = {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f};
    GetGfxDevice().LoadAmbient(values);
}

float RenderSettings::GetFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // Squared exponential fog, 0 at the camera and rising towards 1: density 0.01 at distance 100
    // gives 1 - exp(-1), about 0.63.
    return 1.0f - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}

Texture2D* RenderSettings::GetSpotCookie() const
{
    Texture2D* cookie = m_SpotCookie;
    if (cookie != nullptr)
        return cookie;
    // Shared by all settings objects and holds an ID, not a pointer, so each call resolves the
    // texture anew. It stays 0 after a failed lookup, so the next call tries again.
    static InstanceID builtin = 0;
    if (builtin == 0)
    {
        BuiltinResourceManager& resources = GetBuiltinResourceManager();
        if (!resources.IsReady())
            return nullptr;
        Object* found = resources.GetResource(kTexture2DClassID, "Soft.psd");
        if (found == nullptr)
            return nullptr;
        builtin = found->GetInstanceID();
    }
    return PPtr<Texture2D>(builtin);
}

RenderSettings* GetRenderSettingsPtr()
{
    return static_cast<RenderSettings*>(GetContextManager(ManagerContext::kRenderSettings));
}

RenderSettings& GetRenderSettings()
{
    // Dereferences without a check, so call it only when the manager exists; otherwise test
    // GetRenderSettingsPtr for null.
    return *GetRenderSettingsPtr();
}

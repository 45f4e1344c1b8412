#pragma once

// The level's render settings: fog, ambient light, the skybox material,
// halo and flare strength and the textures of halos and spot lights. Fog
// goes into the device's built-in vectors whenever a setting changes; the
// render loops read the ambient colour before every draw. Its class
// registration owns the light registry.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"

class Material;
class Texture2D;

class RenderSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(RenderSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE(RenderSettings)
public:
    RenderSettings(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void OnAwake(int mode) override;

    void SetAmbientLight(const ColorRGBAf& color);
    void SetFog(bool fog);
    void SetFogMode(int mode);
    void SetFogColor(const ColorRGBAf& color);
    void SetFogDensity(float density);
    void SetLinearFogStart(float start);
    void SetLinearFogEnd(float end);
    void SetSkyboxMaterial(Material* material);
    void SetHaloStrength(float strength);
    void SetFlareStrength(float strength);

    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    bool GetFog() const { return m_Fog; }
    int GetFogMode() const { return m_FogMode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    float GetFogDensity() const { return m_FogDensity; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    Material* GetSkyboxMaterial() const;

    void ApplyFogParams() const;
    // The ambient light, linearised in linear colour space.
    ColorRGBAf GetAmbientForShaders() const;
    // Half the shader ambient as the fixed-function ambient.
    void SetupAmbient() const;
    float GetFogFactor(float distance) const;
    Texture2D* GetSpotCookie() const;

private:
    void RefreshLightEffects() const;

    bool m_Fog;
    ColorRGBAf m_FogColor;
    int m_FogMode;
    float m_FogDensity;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    ColorRGBAf m_AmbientLight;
    PPtr<Material> m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
};

// The fog mode last applied (0 off, 1 linear, 2 exponential, 3 squared).
extern int CurrentFogMode;

// The manager of the loaded level (slot 19), or null.
RenderSettings* GetRenderSettingsPtr();
RenderSettings& GetRenderSettings();

#pragma once

// The named quality levels (lights per pixel, shadows, skin weights, texture
// resolution, filtering, anti-aliasing, sync, LOD bias, particle ray budget)
// and the index of the current one, remembered in the saved preference
// "TavroGraphicsQuality". Read from "mainData"; lives in manager slot 13.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <string>
#include <vector>

struct QualitySetting
{
    DECLARE_SERIALIZE_NO_PPTR(QualitySetting)

    std::string name = "Fastest";
    int pixelLightCount = 0;
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 1;
    int shadowCascades = 1;
    float shadowDistance = 15.0f;
    int blendWeights = 1;
    int textureQuality = 1;
    int anisotropicTextures = 0;
    int antiAliasing = 0;
    int vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 0.3f;
    int maximumLODLevel = 0;
    int particleRaycastBudget = 4;
};

// What applying a level reaches in other areas, and the saved preference.
// The shell's wiring installs the table; unset entries do nothing (the
// preference then reads as absent).
struct QualitySettingsServices
{
    void (*setAnisotropicFilteringMode)(int mode);
    void (*setMasterTextureLimit)(int limit, bool reupload);
    // False when there is no LOD group manager.
    bool (*setLODSettings)(float bias, int maximumLevel);
    void (*refreshScreenResolution)();
    int (*getSavedQuality)(const char* key, int defaultValue);
    void (*saveQuality)(const char* key, int value);
};
void SetQualitySettingsServices(const QualitySettingsServices* services);

class QualitySettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(QualitySettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(QualitySettings)
public:
    QualitySettings(MemLabelId label, ObjectCreationMode mode);

    void OnAwake(int mode) override;
    void CheckConsistency() override;
    void Reset() override;

    static std::vector<QualitySetting> MakeDefaultLevels();

    // A manager never read nor reset has no level: it answers a new record.
    const QualitySetting& GetCurrent() const;
    int GetCurrentIndex() const { return m_CurrentQuality; }
    int GetLevelCount() const { return int(m_QualitySettings.size()); }
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    std::vector<std::string> GetLevelNames() const;
    std::vector<QualitySetting>& GetLevels() { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

    void SetCurrentIndex(int index, bool applyExpensiveChanges);
    void ApplySettings(int previousIndex, bool refreshResolution);

    void SetPixelLightCount(int count);
    void SetSoftVegetation(bool enabled);
    void SetShadowDistance(float distance);
    void SetShadowProjection(int projection);
    void SetShadowCascades(int cascades);
    void SetAntiAliasing(int samples);
    void SetVSyncCount(int count);
    void SetMasterTextureLimit(int limit);
    void SetBlendWeights(int weights);
    void SetParticleRaycastBudget(int budget);
    void SetMaximumLODLevel(int level);
    void SetLODBias(float bias);

private:
    QualitySetting& Current();
    // Ensures a level exists and the current index selects one.
    void EnsureLevel();

    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel;
    int m_CurrentQuality;
};

QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();

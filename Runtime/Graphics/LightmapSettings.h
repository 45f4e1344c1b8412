#pragma once

// The level's baked lighting as the render loops need it: the list of
// lightmaps (a direct and an indirect texture each), the lightmaps mode, the
// colour space they were baked in and the level's light probes. For the
// render loops it keeps a ready table of the device texture names of every
// lightmap. Nothing is baked at run time: lightmaps come from the level's
// files or from scripts, and additively loaded levels append theirs.

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture2D;

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;
    // Not stored in files and set by nothing here; kept for the name table.
    PPtr<Texture2D> m_ThirdLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum LightmapsMode
{
    kSingleLightmapsMode = 0,
    kDualLightmapsMode = 1,
    kDirectionalLightmapsMode = 2,
    kLightmapsModeCount = 3,
};

// Names of the modes for messages, by mode.
extern const char* const kLightmapsModeNames[kLightmapsModeCount];

class LightmapSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(LightmapSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE(LightmapSettings)
public:
    enum
    {
        // Lightmap index 255 of a renderer means none, so 254 at most.
        kMaxLightmaps = 254,
    };
    // The device texture names of one lightmap: direct, indirect, third
    // (always 0 here); 0 for a missing texture.
    struct TextureNames
    {
        TextureName names[3] = {0, 0, 0};
    };

    LightmapSettings(MemLabelId label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    void OnAwake(int mode) override;

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    // Appends a level's lightmaps after the current ones, as far as the
    // limit allows; returns the index of the first appended lightmap, the
    // number the appended level's renderers' indices are shifted by.
    int AppendLightmaps(const std::vector<LightmapData>& lightmaps);

    // The light probes the reference resolves to, or null.
    Object* GetLightProbes() const;
    void SetLightProbes(Object* probes);

    int GetLightmapsMode() const { return m_LightmapsMode; }
    // Scripts set any value; it is not checked.
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetBakedColorSpace() const { return m_BakedColorSpace; }
    bool UseDualLightmapsInForward() const;
    void SetUseDualLightmapsInForward(bool use) { m_UseDualLightmapsInForward = use; }

    const TextureNames* GetLightmapTextureNames() const { return m_TextureNames.data(); }
    int GetLightmapTextureCount() const { return int(m_TextureNames.size()); }
    // Rebuilds the name table from the lightmaps' textures.
    void RefreshTextureNames();

private:
    std::vector<TextureNames> m_TextureNames;
    PPtr<Object> m_LightProbes;
    std::vector<LightmapData> m_Lightmaps;
    int m_LightmapsMode = kDualLightmapsMode;
    int m_BakedColorSpace = 0;
    bool m_UseDualLightmapsInForward = false;
};

// The manager of the loaded level (manager slot 21), or null.
LightmapSettings* GetLightmapSettingsPtr();
LightmapSettings& GetLightmapSettings();

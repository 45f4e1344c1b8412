#pragma once

// The per-level manager that carries a level's precomputed occlusion data:
// the data block as bytes, the query mode, and the references that tie the
// data's objects and portals to the level's renderers and portals. The
// occlusion kit is absent in this build, so no block is ever loaded: the
// bytes are kept exactly as read so that writing reproduces them, and the
// renderer scene culls by frustum only. Its class initialiser makes the
// renderer scene, its clean-up destroys it.

#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

namespace Tavro
{
class Renderer;
}
class OcclusionPortal;

class SceneSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(SceneSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE(SceneSettings)
public:
    SceneSettings(MemLabelId label, ObjectCreationMode mode);
    ~SceneSettings() override;

    static void InitializeClass();
    static void CleanupClass();
    void OnAwake(int mode) override;

    const std::vector<UInt8>& GetPVSData() const { return m_PVSData; }
    void SetPVSData(const std::vector<UInt8>& data) { m_PVSData = data; }
    UInt32 GetQueryMode() const { return m_QueryMode; }
    const std::vector<PPtr<Tavro::Renderer>>& GetPVSObjects() const { return m_PVSObjectsArray; }
    const std::vector<PPtr<OcclusionPortal>>& GetPVSPortals() const { return m_PVSPortalsArray; }
    // The loaded occlusion block: always null without the occlusion kit.
    const void* GetLoadedOcclusionData() const { return nullptr; }

private:
    std::vector<UInt8> m_PVSData;
    UInt32 m_QueryMode = 1;
    std::vector<PPtr<Tavro::Renderer>> m_PVSObjectsArray;
    std::vector<PPtr<OcclusionPortal>> m_PVSPortalsArray;
};

SceneSettings* GetSceneSettingsPtr();

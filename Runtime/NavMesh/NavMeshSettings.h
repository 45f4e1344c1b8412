#pragma once

// The level's navigation manager: names the level's NavMesh and hands its
// runtime mesh to the navigation manager when the level awakes. Its setters
// change the run-time state of one off-mesh connection of that mesh.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/NavMesh/NavMesh.h"

class NavMeshSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(NavMeshSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE(NavMeshSettings)
public:
    NavMeshSettings(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void OnAwake(int mode) override;
    void Reset() override;

    NavMesh* GetNavMesh() const { return m_NavMesh; }
    const PPtr<NavMesh>& GetNavMeshReference() const { return m_NavMesh; }
    void SetNavMesh(NavMesh* mesh) { m_NavMesh = mesh; }
    // Loads the named asset's runtime mesh (or none) into the manager.
    void HandMeshToManager();

    // Each does nothing and answers 0 without a level mesh.
    dtResult SetOffMeshLinkOccupied(dtPolyId ref, bool occupied);
    dtResult SetOffMeshLinkCostOverride(dtPolyId ref, float cost);
    dtResult SetOffMeshLinkInstanceID(dtPolyId ref, SInt32 instanceID);
    dtResult SetOffMeshLinkActivated(dtPolyId ref, bool activated);

private:
    dtTiledMesh* RuntimeMesh() const;
    PPtr<NavMesh> m_NavMesh;
};

NavMeshSettings* GetNavMeshSettingsPtr();

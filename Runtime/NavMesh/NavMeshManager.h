#pragma once

// The single owner of the crowd that moves every navigation agent of the
// loaded level and carries every obstacle. Built when a level's mesh is
// handed over, purged when it goes, stepped once per frame by the player
// loop through the navigation interface it installs.

#include <vector>

#include "External/Recast/Detour/Source/DetourCrowd.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/NavMesh/NavMesh.h"

class HeightMeshQuery;

// The profiling context handed to every crowd step: timers on, measuring
// nothing.
class CrowdProfiler : public dtContext
{
public:
    ~CrowdProfiler() override {}
    bool TimersEnabled() const override { return true; }
    void StartTimer(int) override {}
    void StopTimer(int) override {}
    float AccumulatedTime(int) const { return -1.0f; }
};

class NavMeshManager : public INavMeshManager
{
public:
    NavMeshManager();
    ~NavMeshManager() override;

    void Update() override;
    // Steps with this frame time (0 does nothing).
    void UpdateWithDeltaTime(float deltaTime);
    void LoadData(dtTiledMesh* mesh, const std::vector<HeightmapData>* heightmaps);
    void CleanupMeshDependencies(const dtTiledMesh* mesh);
    void UpdateLayerCost(int layer, float cost);

    dtAgentCrowd* GetCrowd() const { return m_Crowd; }
    const dtMeshQuery* GetQuery() const { return m_Crowd != nullptr ? m_Crowd->Query() : nullptr; }
    const dtTiledMesh* GetMesh() const;
    dtCrowdDebugHook* GetDebugRecord() const { return m_Debug; }
    HeightMeshQuery* GetHeightQuery() const { return m_HeightQuery; }

private:
    void DetachAllAgents();

    dtAgentCrowd* m_Crowd;
    dtCrowdDebugHook* m_Debug;
    HeightMeshQuery* m_HeightQuery;
    CrowdProfiler* m_Profiler;
};

NavMeshManager* GetNavMeshManagerPtr();
void InitializeNavMeshManager();
void CleanupNavMeshManager();

/*
 * Keeps each slot in a plain file-local variable without locking. A setter overwrites the old
 * pointer without deleting it, so passing null empties the slot and the old manager's lifetime
 * stays the caller's concern.
 */
#include "Runtime/Geometry/ModuleInterfaces.h"

namespace
{
INavMeshManager* s_NavMeshManager = nullptr;
ITerrainManager* s_TerrainManager = nullptr;
int s_ActiveColorSpace = kActiveColorSpaceUndecided;
}

INavMeshManager* GetINavMeshManager()
{
    return s_NavMeshManager;
}

void SetINavMeshManager(INavMeshManager* manager)
{
    s_NavMeshManager = manager;
}

ITerrainManager* GetITerrainManager()
{
    return s_TerrainManager;
}

void SetITerrainManager(ITerrainManager* manager)
{
    s_TerrainManager = manager;
}

int GetActiveColorSpace()
{
    return s_ActiveColorSpace;
}

void SetActiveColorSpace(int colorSpace)
{
    s_ActiveColorSpace = colorSpace;
}

void InitializeModuleInterfaces()
{
}

#pragma once

// Process-wide slots through which the engine reaches optional modules and
// a cached rendering setting without depending on them. The modules fill
// the slots when they start; readers skip their work while a slot is empty.
// Written on the main thread during start-up, before other threads read.

#include "Runtime/Math/Vector3.h"

// Installed by the navigation module; the player loop runs its per-frame update.
class INavMeshManager
{
public:
    virtual ~INavMeshManager() {}
    virtual void Update() = 0;
};

class Object;

// Installed by the terrain module.
class ITerrainManager
{
public:
    virtual ~ITerrainManager() {}
    // The height under a world point of the terrain whose data asset is
    // terrainData and whose origin is at terrainPosition; false, the result
    // untouched, when the object is no terrain data or the point lies beside
    // the terrain.
    virtual bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition,
                                       const Vector3f& worldPoint, float& outHeight) = 0;
};

INavMeshManager* GetINavMeshManager();
void SetINavMeshManager(INavMeshManager* manager);
ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* manager);

// -1 until decided; then a colour-space value of the player settings.
constexpr int kActiveColorSpaceUndecided = -1;
int GetActiveColorSpace();
void SetActiveColorSpace(int colorSpace);

// Start-up hook run by engine initialisation (the part without graphics).
void InitializeModuleInterfaces();

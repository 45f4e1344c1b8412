#pragma once

// The terrain module's answer to code that must not depend on it: the height
// of a terrain under a world point (the navigation's height queries).

#include "Runtime/Geometry/ModuleInterfaces.h"

class TerrainManager : public ITerrainManager
{
public:
    // Points on the terrain's border count as inside; y of the point is unused.
    bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition,
                               const Vector3f& worldPoint, float& outHeight) override;
};

/*
 * Turns a world point into normalized coordinates on the terrain's height map and gives the
 * interpolated height in world space, or returns false and leaves outHeight alone.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/Terrain/TerrainData.h"

bool TerrainManager::GetInterpolatedHeight(const Object* object, const Vector3f& terrainPosition,
                                           const Vector3f& worldPoint, float& outHeight)
{
    if (object == nullptr || !object->IsDerivedFrom(kTerrainDataClassID))
        return false;
    const Heightmap& heightmap = static_cast<const TerrainData*>(object)->GetHeightmap();
    const Vector3f& scale = heightmap.GetScale();
    const float u = (worldPoint.x - terrainPosition.x) / (scale.x * float(heightmap.GetWidth() - 1));
    // Negated so that NaN fails too. With 33 samples 2 apart, 16 units in gives u = 0.25.
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    const float v = (worldPoint.z - terrainPosition.z) / (scale.z * float(heightmap.GetHeight() - 1));
    if (!(v >= 0.0f && v <= 1.0f))
        return false;
    outHeight = terrainPosition.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

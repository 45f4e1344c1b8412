#include "Runtime/Terrain/TerrainClassRegistration.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"

void RegisterTerrainClasses()
{
    Object::RegisterClassCallbacks(kTerrainDataClassID, TerrainData::RegisterClass, TerrainData::InitializeClass,
                                   nullptr, TerrainData::CleanupClass);
    Object::RegisterClassCallbacks(kTerrainColliderClassID, TerrainCollider::RegisterClass,
                                   TerrainCollider::InitializeClass, nullptr, nullptr);
}

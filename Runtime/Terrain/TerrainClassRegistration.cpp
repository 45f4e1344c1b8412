/*
 * Hands the object system the callbacks of the terrain classes. Those of TerrainData matter beyond
 * the class itself: its initialise callback creates the global terrain manager and its cleanup
 * callback deletes it, so the manager's lifetime hangs on this registration.
 */
#include "Runtime/Terrain/TerrainClassRegistration.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/Wind/Wind.h"

void RegisterTerrainClasses()
{
    Object::RegisterClassCallbacks(kTerrainDataClassID, TerrainData::RegisterClass, TerrainData::InitializeClass,
                                   nullptr, TerrainData::CleanupClass);
    Object::RegisterClassCallbacks(kTerrainColliderClassID, TerrainCollider::RegisterClass,
                                   TerrainCollider::InitializeClass, nullptr, EmptyClassCallback);
    Object::RegisterClassCallbacks(kWindZoneClassID, WindZone::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kTreeClassID, Tree::RegisterClass, Tree::InitializeClass, nullptr,
                                   EmptyClassCallback);
}

/*
 * Hooks the navigation classes into the engine: AddNavMeshModule puts RegisterNavMeshClasses on
 * the module list, and that callback registers each class under its class ID. Classes that need
 * set-up or tear-down pass their own callbacks along; the others pass null.
 */
#include "Runtime/NavMesh/NavMeshClassRegistration.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"

void RegisterNavMeshClasses(void*)
{
    Object::RegisterClassCallbacks(kNavMeshLayersClassID, NavMeshLayers::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kNavMeshClassID, NavMesh::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kNavMeshAgentClassID, NavMeshAgent::RegisterClass, NavMeshAgent::InitializeClass,
                                   nullptr, EmptyClassCallback);
    // The settings class is the one here that passes its own CleanupClass, paired with its
    // InitializeClass.
    Object::RegisterClassCallbacks(kNavMeshSettingsClassID, NavMeshSettings::RegisterClass,
                                   NavMeshSettings::InitializeClass, nullptr, NavMeshSettings::CleanupClass);
    Object::RegisterClassCallbacks(kOffMeshLinkClassID, OffMeshLink::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kNavMeshObstacleClassID, NavMeshObstacle::RegisterClass,
                                   NavMeshObstacle::InitializeClass, nullptr, EmptyClassCallback);
}

void AddNavMeshModule()
{
    // Only the function pointer is stored here; no class is registered until the callback is run.
    AddModuleRegistration(ModuleRegistration{RegisterNavMeshClasses, nullptr});
}

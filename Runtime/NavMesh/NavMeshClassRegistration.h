#pragma once

// The navigation module: its classes, registered through the engine's list
// of optional modules.

void RegisterNavMeshClasses(void* argument);
// Adds the navigation module to the optional-module list.
void AddNavMeshModule();

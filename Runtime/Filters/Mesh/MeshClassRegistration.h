#pragma once

// The classes of the mesh area (meshes, the renderer base, mesh filters and
// mesh renderers), handed to the class registry as one area.
void RegisterMeshClasses();

#pragma once

// The class registry the mesh fuzz target and its seed generator share.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

inline void RegisterMeshAssetClasses()
{
    static bool registered = false;
    if (registered)
        return;
    RegisterMaximumClassID(kLargestEditorClassID);
    Mesh::RegisterClass();
    Object::InitializeAllClasses();
    registered = true;
}

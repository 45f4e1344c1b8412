#pragma once

// The common parent of game objects, components and named objects.

#include "Runtime/BaseClasses/BaseObject.h"

class EditorExtension : public Object
{
    REGISTER_DERIVED_CLASS(EditorExtension, Object)
public:
    EditorExtension(MemLabelId label, ObjectCreationMode mode);

    // No object of this program is a prefab asset.
    virtual bool IsPrefabAsset() const { return false; }
};

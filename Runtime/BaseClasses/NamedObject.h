#pragma once

// The base of every asset class: adds the asset's name.

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/EditorExtension.h"

class NamedObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(NamedObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE(NamedObject)
public:
    NamedObject(MemLabelId label, ObjectCreationMode mode);

    const char* GetName() const override { return m_Name.c_str(); }
    // Assigns only when the name differs, so an unchanged name keeps its storage.
    void SetName(const char* name) override;

protected:
    LabelString m_Name;
};

#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

IMPLEMENT_ABSTRACT_CLASS(NamedObject, kNamedObjectClassID)

NamedObject::NamedObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Name(STLAllocator<char>(kMemSTL))
{
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (strcmp(m_Name.c_str(), name) != 0)
        m_Name.assign(name);
}

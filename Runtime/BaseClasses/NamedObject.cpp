/*
 * Implements the name that named assets carry: setting it, and transferring it after the base
 * class's fields.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

#include "Runtime/BaseClasses/ObjectReferenceTransfer.h"

IMPLEMENT_ABSTRACT_CLASS(NamedObject, kNamedObjectClassID)
IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

NamedObject::NamedObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Name(STLAllocator<char>(kMemSTL))
{
}

void NamedObject::SetName(const char* name)
{
    // Null becomes the empty name, since strcmp needs a string.
    if (name == nullptr)
        name = "";
    if (strcmp(m_Name.c_str(), name) != 0)
        m_Name.assign(name);
}

// Written before a derived class's own fields.
template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // m_Name has its own allocator, so the transfer goes through a std::string; only a reader
    // copies it back.
    std::string name(m_Name.c_str(), m_Name.size());
    transfer.Transfer(name, "m_Name", kHideInEditorMask);
    if (transfer.IsReading())
        m_Name.assign(name.c_str(), name.size());
}

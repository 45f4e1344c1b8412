/*
 * Reads and writes a native pointer kept in a named field of a managed object, walking from the
 * object's class up through its parents until one declares the field.
 */
#include "Runtime/ExportGenerated/NativePointerField.h"

#include "Runtime/Scripting/Backend/ScriptingBackend.h"

namespace
{
ScriptingFieldPtr PointerField(ScriptingObjectPtr self, const char* name)
{
    if (self == nullptr)
        return nullptr;
    for (ScriptingClassPtr klass = GetClassOfObject(self); klass != nullptr; klass = GetParentClass(klass))
    {
        if (ScriptingFieldPtr field = GetScriptingField(klass, name))
            return field;
    }
    return nullptr;
}
} // namespace

void* GetNativePointerField(ScriptingObjectPtr self, const char* name)
{
    ScriptingFieldPtr field = PointerField(self, name);
    if (field == nullptr)
        return nullptr;
    // Starts as null, and its address is passed because the field's value is itself a pointer.
    void* pointer = nullptr;
    GetScriptingFieldValue(self, field, &pointer);
    return pointer;
}

bool SetNativePointerField(ScriptingObjectPtr self, void* pointer, const char* name)
{
    ScriptingFieldPtr field = PointerField(self, name);
    if (field == nullptr)
        return false;
    SetScriptingFieldValue(self, field, &pointer);
    return true;
}

#pragma once

// The native record behind a managed object that owns or points at one: the
// object's "m_Ptr" field, found on its class or a base class. The field is
// looked up on each call: finalizer threads call too, so there is no shared
// table to guard.

#include "Runtime/Scripting/ScriptingTypes.h"

// Null for a null object or a class without the field.
void* GetNativePointerField(ScriptingObjectPtr self, const char* name = "m_Ptr");
// False for a null object or a class without the field.
bool SetNativePointerField(ScriptingObjectPtr self, void* pointer, const char* name = "m_Ptr");

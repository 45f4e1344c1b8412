#pragma once
// The managed wrappers of the device services (notifications, ads) hold
// their native record in one IntPtr field, "nativeHandle". The field is
// looked up on each call: finalizer threads call Destroy too, so there is
// no shared table to guard.

#include <string>

#include "Runtime/Scripting/ScriptingTypes.h"

void* GetWrapperHandle(ScriptingObjectPtr wrapper);
void SetWrapperHandle(ScriptingObjectPtr wrapper, void* handle);
// A new object of the engine API's class `className` (namespace
// TavroEngine), made without running its constructor, holding `handle`;
// null when the class is missing.
ScriptingObjectPtr NewWrapperObject(const char* className, void* handle);
// The engine API's class `className`; null when it is missing.
ScriptingClassPtr GetEngineClass(const char* className);

// Null for no string, else its text.
bool ScriptingStringToOptional(ScriptingStringPtr text, std::string& out);

#pragma once
// Values and calls for bindings that build managed collections and records
// by hand (the device services' value conversion and wrappers), beside the
// backend's other operations (ScriptingBackend.h).

#include <cstddef>

#include "Runtime/Scripting/ScriptingTypes.h"

// The core library's image.
ScriptingImagePtr GetCoreLibraryImage();
ScriptingClassPtr GetSystemStringClass();
ScriptingClassPtr GetSystemBooleanClass();
ScriptingClassPtr GetSystemInt64Class();
ScriptingClassPtr GetSystemDoubleClass();
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
// A new object of the class (boxed for a value type), its default
// constructor run when asked.
ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass, bool runDefaultConstructor);
// Calls `method` on `object`, resolved on the object's class (interface and
// virtual methods); a value type's method gets the unboxed value.
ScriptingObjectPtr InvokeBackendMethodOnObject(BackendMethod method, ScriptingObjectPtr object, void** arguments,
                                               ScriptingExceptionPtr* exception);
// The exception raised in the calling script once the internal call returns.
void SetPendingScriptingException(ScriptingExceptionPtr exception);
// Copies a boxed value into element `index` of an array of its type.
void SetScriptingArrayValue(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr boxedValue);

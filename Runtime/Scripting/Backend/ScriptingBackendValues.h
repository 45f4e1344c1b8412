#pragma once
// Values and calls for bindings that build managed collections and records
// by hand (the device services' value conversion and wrappers), beside the
// backend's other operations (ScriptingBackend.h).

#include <cstddef>
#include <string>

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

// What a value of a class is made of, as the engine's field writers tell
// them apart.
enum class ScriptingValueKind
{
    kOther,
    kBoolean,
    kByte,
    kInt32,
    kSingle,
    kDouble,
    kString,
    kValueType, // a structure or an enumeration
    kClass,     // a reference type that is not one below
    kArray,     // of one dimension, from index 0
    kGenericInstance,
};
ScriptingValueKind GetScriptingValueKind(ScriptingClassPtr klass);
// The class's type as the runtime names it, for messages.
std::string GetScriptingTypeName(ScriptingClassPtr klass);
// The class of a field's declared type.
ScriptingClassPtr GetScriptingFieldClass(ScriptingFieldPtr field);
// The integer class an enumeration stores its values in.
ScriptingClassPtr GetEnumUnderlyingClass(ScriptingClassPtr enumClass);
// A static field's value, boxed for a value type; null for an instance
// field.
ScriptingObjectPtr GetStaticScriptingFieldValue(ScriptingFieldPtr field);
// The accessors of the property of that name on the class or its nearest
// base declaring one; null without the property or that accessor.
BackendMethod FindPropertyGetter(ScriptingClassPtr klass, const char* name);
BackendMethod FindPropertySetter(ScriptingClassPtr klass, const char* name);
// Class of a method's return type; null for void.
ScriptingClassPtr GetBackendMethodReturnClass(BackendMethod method);

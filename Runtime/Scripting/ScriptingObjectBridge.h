#pragma once

// How engine objects and their managed wrappers refer to each other, and the
// conversions every internal call makes on its arguments and results.
//
// A wrapper carries, as the first two fields of TavroEngine.Object, the
// instance ID and the native pointer of its object. A native object has at
// most one wrapper, bound under the object-map lock with a pinned handle;
// destroying the object clears the wrapper's native pointer, so a wrapper a
// script keeps converts to null afterwards and compares equal to null.
//
// Conversions check that a managed reference is an engine object, and of the
// wanted engine class, before any cast: a wrong type gives null (or, in the
// throwing forms, a managed exception), never a bad cast.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

namespace Tavro
{
class GameObject;
class Component;
}
class MonoBehaviour;

// The wrapper's fields, read and written directly; their offsets are read
// once the engine API assembly is loaded, and again after a reload.
bool IsEngineObjectWrapper(ScriptingObjectPtr object);
InstanceID GetInstanceIDFromScriptingObject(ScriptingObjectPtr object);
Object* GetCachedPtrFromScriptingObject(ScriptingObjectPtr object);
// A wrapper whose object is gone converts to null from then on.
void ClearCachedPtrOfScriptingObject(ScriptingObjectPtr object);
void SetScriptingObjectFields(ScriptingObjectPtr object, InstanceID id, Object* native);

ScriptingObjectPtr GetOrCreateScriptingObject(Object* object);
ScriptingObjectPtr ConnectScriptingObjectToNative(ScriptingObjectPtr wrapper, Object* object);
ScriptingObjectPtr ScriptingObjectFromInstanceID(InstanceID id, bool threaded = false);

// Null for a null, destroyed or foreign reference.
Object* ScriptingObjectToNativeObject(ScriptingObjectPtr object);
// Null also when the object is not of (or derived from) the class.
Object* ScriptingObjectToNativeObjectOfClass(ScriptingObjectPtr object, ClassID classID);
// Raise System.NullReferenceException for null or destroyed objects and for
// engine objects of another class, and System.InvalidCastException for a
// managed object that is no engine object; the caller returns at once when
// they give null.
Object* ScriptingObjectToNativeObjectOrThrow(ScriptingObjectPtr object);
Object* ScriptingObjectToNativeObjectOfClassOrThrow(ScriptingObjectPtr object, ClassID classID);

template<class T>
T* ScriptingObjectToObject(ScriptingObjectPtr object)
{
    return static_cast<T*>(ScriptingObjectToNativeObjectOfClass(object, T::GetClassIDStatic()));
}
template<class T>
T* ScriptingObjectToObjectOrThrow(ScriptingObjectPtr object)
{
    return static_cast<T*>(ScriptingObjectToNativeObjectOfClassOrThrow(object, T::GetClassIDStatic()));
}

Tavro::Component* ScriptingObjectToComponent(ScriptingObjectPtr object);
Tavro::Component* ScriptingObjectToComponentOrThrow(ScriptingObjectPtr object);
// Also raises TavroEngine.TavroException for a component without one.
Tavro::GameObject* ScriptingComponentToGameObjectOrThrow(ScriptingObjectPtr object);
MonoBehaviour* ScriptingObjectToMonoBehaviourOrThrow(ScriptingObjectPtr object);

bool CompareBaseObjects(ScriptingObjectPtr a, ScriptingObjectPtr b);

// -1 for null; raises TavroEngine.TavroException for an undefined tag.
int ScriptingStringToTag(ScriptingStringPtr tag);

// Walks the class and its parents for an engine API class; -1 without one.
int GetEngineClassIDOfScriptingClass(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingClassForClassID(int classID);

// Script messages by method name, to the game object alone; upwards and
// broadcast sends are in Runtime/ExportGenerated/ScriptingHierarchy.h.
bool SendScriptMessage(Tavro::GameObject& gameObject, const char* name, ScriptingObjectPtr value);

// Component queries by System.Type; a recursive query searches the
// descendants through ScriptingGetComponentsInHierarchy.
ScriptingObjectPtr ScriptingGetComponentOfType(Tavro::GameObject& gameObject, ScriptingObjectPtr systemType);
ScriptingArrayPtr ScriptingGetComponentsOfType(Tavro::GameObject& gameObject, ScriptingObjectPtr systemType,
                                               bool useTypeAsArrayType, bool recursive, bool includeInactive);
ScriptingObjectPtr ScriptingGetComponentByName(Tavro::GameObject& gameObject, const char* name);
// Whether the component is of the class behind the System.Type's class.
bool ComponentMatchesScriptingClass(Tavro::Component& component, ScriptingClassPtr klass, int classID);

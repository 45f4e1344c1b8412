#pragma once

// Creating script objects without a game object, adding script components,
// destroying objects now or after a delay, unloading assets, and searching
// all live objects of a type, for the internal calls of the engine API.

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

namespace Tavro
{
class GameObject;
class Component;
}
class MonoScript;

enum FindObjectsMode
{
    kFindIncludingAssets = 0,
    kFindSceneObjects = 1,
    kFindAllObjects = 2,
};

MonoScript* CheckScriptableObjectClass(ScriptingClassPtr klass);
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType);
ScriptingObjectPtr CreateScriptableObjectByName(const char* className);
void CreateScriptableObjectForManagedObject(ScriptingObjectPtr object);
void AwakeCreatedObject(Object* object);

// A component of the class added and woken (for class 114 a behaviour of
// the script); null with the reason in error.
Tavro::Component* AddComponentCheckedForScripts(Tavro::GameObject& gameObject, ClassID classID, Object* script,
                                                std::string& error);

void DestroyObjectFromScript(InstanceID id, float delay);
// Destroys the object at once, an asset too: the flag is not consulted, since
// the player writes no asset back and so never loses stored data by it.
void DestroyObjectImmediateFromScript(Object* object, bool allowDestroyingAssets);
// Scene objects are refused with a logged error; assets are freed.
void UnloadAssetFromScript(Object* object);

ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, FindObjectsMode mode);

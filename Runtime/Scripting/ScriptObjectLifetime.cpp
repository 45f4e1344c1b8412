/*
 * Carries out script calls that create, destroy, unload and search for engine objects, and keeps
 * each managed object paired with its native one. Creation first checks the script's kind and
 * class, then produces the native object, binds the script and wakes it, in that order. Binding,
 * waking and disabling can run script code that destroys objects, so destruction and component
 * adding hold instance IDs and look them up again before going on. Refusals are logged or put in
 * an error string, and the caller gets null.
 */
#include "Runtime/Scripting/ScriptObjectLifetime.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::Behaviour;
using Tavro::Component;
using Tavro::GameObject;

namespace
{
// Gives null both for a null type and when there is no scripting manager yet, so callers report
// the two cases with the same message.
ScriptingClassPtr ClassOfSystemType(ScriptingObjectPtr systemType)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || systemType == nullptr)
        return nullptr;
    return GetScriptingTypeFromSystemType(manager->GetTypeRegistry(), systemType);
}

// An ID missing from the map is tried as a persistent object, so this call can load from disk.
// Code that must not bring an object back uses LookUpObjectInIDMap directly.
Object* Resolve(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(id);
    return object != nullptr ? object : LoadPersistentObject(id);
}

// With a null supplied object, SetScript is left to provide the managed instance, which callers
// then read through GetInstance. A non-null one is an existing managed object that the new native
// object is bound to.
MonoBehaviour* MakeScriptObject(MonoScript& script, ScriptingObjectPtr supplied)
{
    MonoBehaviour* behaviour = Object::Produce<MonoBehaviour>(0, kMemBaseObject);
    if (behaviour == nullptr)
        return nullptr;
    if (behaviour->GetInstanceID() == 0)
        Object::AllocateInstanceID(behaviour);
    // The script is bound before the object is woken, so that OnAwake already has a script to work
    // with.
    behaviour->SetScript(script.GetInstanceID(), supplied);
    AwakeCreatedObject(behaviour);
    return behaviour;
}

// Accepts null and objects that are not behaviours, and does nothing for them, so callers can pass
// every component of a game object without sorting them first.
void DisableBehaviour(Object* object)
{
    if (object != nullptr && object->IsDerivedFrom(kBehaviourClassID))
        static_cast<Behaviour*>(object)->SetEnabled(false);
}

void DisableBehavioursOf(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        DisableBehaviour(gameObject.GetComponentPtrAtIndex(i));
}

// The modes narrow step by step: kFindAllObjects takes everything, kFindIncludingAssets drops only
// objects flagged kDontSave, and the remaining mode also drops persistent objects and those on
// inactive game objects.
bool PassesFilter(Object& object, FindObjectsMode mode)
{
    if (mode == kFindAllObjects)
        return true;
    if ((object.GetHideFlags() & kDontSave) != 0)
        return false;
    if (mode == kFindIncludingAssets)
        return true;
    if (object.IsPersistent())
        return false;
    if (object.IsDerivedFrom(kGameObjectClassID))
        return static_cast<GameObject&>(object).IsActiveInHierarchy();
    if (object.IsDerivedFrom(kComponentClassID))
    {
        // A ScriptableObject is also stored as a MonoBehaviour but has no game object to be
        // active, so it passes here. Without this test it would fail the game object check below.
        if (object.GetClassID() == kMonoBehaviourClassID &&
            static_cast<MonoBehaviour&>(object).GetScriptType() == kScriptTypeScriptableObjectDerived)
            return true;
        GameObject* gameObject = static_cast<Component&>(object).GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActiveInHierarchy();
    }
    // Neither a game object nor a component, for example a mesh made at run time: it has no active
    // state, so being non-persistent is enough.
    return true;
}
} // namespace

// Returns the script only when an instance can be made from it; otherwise it logs one error and
// returns null, so callers need no message of their own.
MonoScript* CheckScriptableObjectClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
    {
        ErrorString("Instance couldn't be created because type was null.");
        return nullptr;
    }
    const char* name = GetClassName(klass);
    // Only a listed script makes instances: the data lists every script the
    // game has, so a class without one is no script of the game.
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindMonoScriptForClass(klass) : nullptr;
    if (script == nullptr)
    {
        ErrorString(FormatToString("Instance of %s couldn't be created because there is no script with that name.",
                                   name));
        return nullptr;
    }
    // Script types 1 and 3 pass, since 1 | 2 and 3 | 2 are both 3. Types 0 and 2 both give 2 and
    // are refused, and any higher bit also makes the result differ from 3.
    if ((script->GetScriptType() | 2) != 3)
    {
        ErrorString(FormatToString(
            "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", name));
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString(FormatToString(
            "Instance of %s couldn't be created. All script needs to successfully compile first!", name));
        return nullptr;
    }
    return script;
}

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType)
{
    MonoScript* script = CheckScriptableObjectClass(ClassOfSystemType(systemType));
    if (script == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = MakeScriptObject(*script, nullptr);
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

// Looks the script up by class name alone, without a namespace, and makes its own checks because
// there is no managed class to start from.
ScriptingObjectPtr CreateScriptableObjectByName(const char* className)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindMonoScriptByClassName(className) : nullptr;
    if (script == nullptr)
    {
        ErrorString(FormatToString("Instance of %s couldn't be created because there is no script with that name.",
                                   className));
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObjectDerived)
    {
        ErrorString(FormatToString(
            "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
            className));
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString(FormatToString(
            "Instance of %s couldn't be created. All script needs to successfully compile first!", className));
        return nullptr;
    }
    MonoBehaviour* behaviour = MakeScriptObject(*script, nullptr);
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

// Handles an object that script code made with new: it warns, then gives the object its native
// half. A nonzero instance ID means it already has one, so a second call does nothing.
void CreateScriptableObjectForManagedObject(ScriptingObjectPtr object)
{
    if (object == nullptr || GetInstanceIDFromScriptingObject(object) != 0)
        return;
    ScriptingClassPtr klass = GetClassOfObject(object);
    std::string nameSpace = GetClassNamespace(klass);
    const char* name = GetClassName(klass);
    // Class Foo in namespace Game reads "Game.Foo must be instantiated ... instead of new Foo.";
    // with no namespace the dot is left out too.
    TAVRO_REPORT(FormatToString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead "
                                "of new %s.",
                                nameSpace.c_str(), nameSpace.empty() ? "" : ".", name, name),
                 kScriptingWarning, 0);
    MonoScript* script = CheckScriptableObjectClass(klass);
    // The managed object is passed in as the instance, so the one the script already holds is
    // kept. If the check failed, it stays without a native object.
    if (script != nullptr)
        MakeScriptObject(*script, object);
}

void AwakeCreatedObject(Object* object)
{
    if (object == nullptr)
        return;
    object->Reset();
    object->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// A null result does not always come with an error text: error is left untouched when the object
// could not be produced or when its own script code destroyed it.
Component* AddComponentCheckedForScripts(GameObject& gameObject, ClassID classID, Object* script, std::string& error)
{
    if (classID == -1 || !Object::IsDerivedFrom(classID, kComponentClassID))
    {
        error = FormatToString("Can't add component '%s' because it is not a Component.",
                               Object::ClassIDToClassName(classID).c_str());
        return nullptr;
    }
    if (classID != kMonoBehaviourClassID)
    {
        const ObjectClassInfo* info = Object::ClassIDToClassInfo(classID);
        if (info == nullptr || info->isAbstract)
        {
            error = FormatToString("Can't add component because '%s' is an abstract class.",
                                   Object::ClassIDToClassName(classID).c_str());
            return nullptr;
        }
        return AddComponentByClassIDDefault(gameObject, classID);
    }
    MonoScript* monoScript =
        script != nullptr && script->IsDerivedFrom(kMonoScriptClassID) ? static_cast<MonoScript*>(script) : nullptr;
    // A null script and an object that is not a MonoScript both end here, with an empty name in
    // the message.
    if (monoScript == nullptr || monoScript->GetScriptType() != kScriptTypeMonoBehaviourDerived ||
        monoScript->GetClass() == nullptr)
    {
        error = FormatToString("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!",
                               monoScript != nullptr ? monoScript->GetScriptClassName().c_str() : "");
        return nullptr;
    }
    MonoBehaviour* behaviour = Object::Produce<MonoBehaviour>(0, kMemBaseObject);
    if (behaviour == nullptr)
        return nullptr;
    InstanceID id = behaviour->GetInstanceID();
    behaviour->Reset();
    // Attached before SetScript, because script code run while the instance is made may already
    // ask for its game object.
    gameObject.AddComponentInternal(behaviour);
    behaviour->SetScript(monoScript->GetInstanceID(), nullptr);
    // Creating the script instance runs script code, which may already have
    // destroyed the new component; waking it then would touch a dead object.
    if (Resolve(id) != behaviour)
        return nullptr;
    behaviour->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Awake may have destroyed the new component.
    return Resolve(id) == behaviour ? behaviour : nullptr;
}

// With a delay of zero or less, behaviours are disabled at once and only the destruction is left
// to the delayed call. With a positive delay nothing is disabled here, and the object keeps
// running until its time comes.
void DestroyObjectFromScript(InstanceID id, float delay)
{
    Object* object = Resolve(id);
    if (object == nullptr)
        return;
    if (delay <= 0.0f)
    {
        DisableBehaviour(object);
        if (object->IsDerivedFrom(kGameObjectClassID))
        {
            GameObject& gameObject = *static_cast<GameObject*>(object);
            DisableBehavioursOf(gameObject);
            // The direct children go down with the object at the end of the
            // frame; their scripts stop now too. Ids, because an OnDisable may
            // destroy or re-parent them while we walk.
            std::vector<InstanceID> children;
            // Disabling the behaviours may have destroyed the game object, so its transform is
            // read only if the ID still leads to the same object.
            Tavro::Transform* transform =
                Resolve(id) == object ? gameObject.QueryComponent<Tavro::Transform>() : nullptr;
            if (transform != nullptr)
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    if (Tavro::Transform* child = transform->GetChild(i))
                        children.push_back(child->GetGameObjectPtr() != nullptr
                                               ? child->GetGameObjectPtr()->GetInstanceID()
                                               : 0);
            for (InstanceID childID : children)
            {
                // Looked up in the map only: a child destroyed in the meantime is skipped and not
                // loaded again.
                Object* child = childID != 0 ? LookUpObjectInIDMap(childID) : nullptr;
                if (child != nullptr && child->IsDerivedFrom(kGameObjectClassID))
                    DisableBehavioursOf(*static_cast<GameObject*>(child));
            }
        }
        // A script's OnDisable may have destroyed it already.
        object = Resolve(id);
        if (object == nullptr)
            return;
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateFromScript(Object* object, bool)
{
    if (object == nullptr)
        return;
    DestroyObjectImmediate(object, false);
}

void UnloadAssetFromScript(Object* object)
{
    if (object == nullptr)
        return;
    // Mended: unloading a scene object freed it under its game object's feet.
    if (!object->IsPersistent() || object->IsDerivedFrom(kGameObjectClassID) ||
        object->IsDerivedFrom(kComponentClassID) || object->IsDerivedFrom(kAssetBundleClassID))
    {
        TAVRO_REPORT("UnloadAsset may only be used on individual assets and can not be used on GameObject's / "
                     "Components or AssetBundles",
                     kError, object->GetInstanceID());
        return;
    }
    Object::DestroyAndFree(object);
}

// An invalid type gives null with an error, while a valid type with no matches still goes on to
// make an array from an empty list.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, FindObjectsMode mode)
{
    ScriptingClassPtr klass = ClassOfSystemType(systemType);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    int classID = GetEngineClassIDOfScriptingClass(klass);
    if (classID == -1)
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from TavroEngine.Object. Type is ") +
                    GetClassName(klass) + ".");
        return nullptr;
    }
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfClass(classID, &ids, false);
    // Gives the result a fixed order, ascending by instance ID.
    std::sort(ids.begin(), ids.end());
    std::vector<ScriptingObjectPtr> wrappers;
    wrappers.reserve(ids.size());
    for (InstanceID id : ids)
    {
        Object* object = Resolve(id);
        // Filtered before the wrapper is fetched, so that no managed object is created for one
        // that is left out.
        if (object == nullptr || !PassesFilter(*object, mode))
            continue;
        ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(object);
        if (wrapper == nullptr)
            continue;
        // The ID search knows only engine classes, and many script classes share one. For these
        // objects the wrapper's own class must therefore be the requested class or derive from it.
        if ((object->IsDerivedFrom(kMonoBehaviourClassID) || object->IsDerivedFrom(89)) &&
            !(GetClassOfObject(wrapper) == klass || ScriptingClassIsSubclassOf(GetClassOfObject(wrapper), klass)))
            continue;
        wrappers.push_back(wrapper);
    }
    return NewScriptingObjectArray(klass, wrappers);
}

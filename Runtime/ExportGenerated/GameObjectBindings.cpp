// Internal calls of TavroEngine.GameObject.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/ScriptingHierarchy.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::Component;
using Tavro::GameObject;

namespace
{
// Resolves the managed receiver to its native object. Raising does not leave the C++ function, so
// each caller that uses the result must test for null and return a neutral value.
GameObject* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<GameObject>(self);
}

// Takes void* so that strings and type objects both fit. After false the exception is already
// raised, and the caller has only to return.
bool RequireArgument(void* argument)
{
    if (argument != nullptr)
        return true;
    RaiseNullReferenceExceptionFormat("(null)");
    return false;
}

void GameObject_Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    std::string text = ScriptingStringToStdString(name);
    // A null name is passed on as a null pointer, not as empty text, so the creating function can
    // tell the two apart.
    GameObject* gameObject = CreateGameObjectForScript(name != nullptr ? text.c_str() : nullptr);
    // Links the managed object under construction to the new native one. If creation failed, self
    // stays unconnected.
    if (gameObject != nullptr)
        ConnectScriptingObjectToNative(self, gameObject);
}

ScriptingObjectPtr GameObject_Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject* gameObject = Self(self);
    // The receiver is tested first, and the short circuit skips the argument check when it is
    // gone, so one call raises one exception at most from these two tests. The other component and
    // message calls use the same order.
    if (gameObject == nullptr || !RequireArgument(type))
        return nullptr;
    return AddComponentWithTypeForScript(*gameObject, type, false);
}

ScriptingObjectPtr GameObject_AddComponent(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr || !RequireArgument(name))
        return nullptr;
    // The temporary std::string lives until the end of the full expression, so the c_str() pointer
    // is valid throughout the call but must not be kept after it.
    return AddComponentByNameForScript(*gameObject, ScriptingStringToStdString(name).c_str());
}

ScriptingObjectPtr GameObject_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr || !RequireArgument(type))
        return nullptr;
    // The lookup goes by type object here and by name in GameObject_GetComponentByName; both need
    // a live receiver and a non-null argument.
    return ScriptingGetComponentOfType(*gameObject, type);
}

ScriptingObjectPtr GameObject_GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr || !RequireArgument(name))
        return nullptr;
    return ScriptingGetComponentByName(*gameObject, ScriptingStringToStdString(name).c_str());
}

// Serves both the search on this object alone and the search through its hierarchy. A null array
// comes back only with an exception raised by the checks below, or if the search itself gives
// null.
ScriptingArrayPtr GameObject_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                   ScriptingBool useSearchType, ScriptingBool recursive,
                                                   ScriptingBool includeInactive)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr || !RequireArgument(type))
        return nullptr;
    // ScriptingBool is a number, so the flags are compared with 0 before they are passed as bool;
    // a value of 2 counts as true just like 1.
    if (recursive)
        return ScriptingGetComponentsInHierarchy(*gameObject, type, useSearchType != 0, includeInactive != 0);
    return ScriptingGetComponentsOfType(*gameObject, type, useSearchType != 0, false, includeInactive != 0);
}

ScriptingBool GameObject_get_activeSelf(ScriptingObjectPtr self)
{
    GameObject* gameObject = Self(self);
    return gameObject != nullptr && gameObject->IsSelfActive();
}

// Registered under get_activeInHierarchy and also under get_active. The setter set_active goes to
// GameObject_SetActive, so a script that writes active and reads it back goes through two
// different notions of active.
ScriptingBool GameObject_get_activeInHierarchy(ScriptingObjectPtr self)
{
    GameObject* gameObject = Self(self);
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// Serves both SetActive and set_active. Any nonzero value activates.
void GameObject_SetActive(ScriptingObjectPtr self, ScriptingBool value)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr)
        return;
    if (value)
        gameObject->Activate();
    else
        gameObject->Deactivate(kNormalDeactivate);
}

void GameObject_SetActiveRecursively(ScriptingObjectPtr self, ScriptingBool value)
{
    GameObject* gameObject = Self(self);
    if (gameObject != nullptr)
        gameObject->SetActiveRecursively(value != 0);
}

// For a lost receiver the 0 is only a filler; the raised exception is what tells the script that
// the call failed.
int GameObject_get_layer(ScriptingObjectPtr self)
{
    GameObject* gameObject = Self(self);
    return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
}

void GameObject_set_layer(ScriptingObjectPtr self, int layer)
{
    GameObject* gameObject = Self(self);
    if (gameObject != nullptr)
        gameObject->SetLayer(layer);
}

ScriptingStringPtr GameObject_get_tag(ScriptingObjectPtr self)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr)
        return nullptr;
    // The object stores a tag number, and the name is looked up at each read. An empty name means
    // that the number has no usable entry, which is raised as an error rather than returned as an
    // empty string.
    const std::string& name = TagManager::TagIDToName(gameObject->GetTag());
    if (name.empty())
    {
        RaiseTavroExceptionFormat("GameObject has undefined tag!");
        return nullptr;
    }
    return ScriptingStringFromStdString(name);
}

void GameObject_set_tag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr)
        return;
    int id = ScriptingStringToTag(tag);
    // The value -1 is the failure mark and must be caught while the id is still signed: cast to
    // UInt32 it would become 4294967295 and be stored as a tag. On failure the object keeps its
    // old tag.
    if (id != -1)
        gameObject->SetTag(UInt32(id));
}

ScriptingBool GameObject_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    // The tag name is converted first: an undefined tag raises even for a
    // destroyed receiver.
    int id = ScriptingStringToTag(tag);
    // Leaves before the receiver is resolved, so an undefined tag on a destroyed object raises for
    // the tag alone.
    if (id == -1)
        return false;
    GameObject* gameObject = Self(self);
    // Compares numbers, not text. With -1 ruled out above, the cast cannot change the id.
    return gameObject != nullptr && UInt32(id) == gameObject->GetTag();
}

// The unnamed trailing int belongs to the signature of the managed call and is not read here. The
// same holds for the upwards and broadcast forms.
void GameObject_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value, int)
{
    GameObject* gameObject = Self(self);
    // Only the name has to be present; value is passed on as it is, null included.
    if (gameObject != nullptr && RequireArgument(name))
        SendScriptMessage(*gameObject, ScriptingStringToStdString(name).c_str(), value);
}

void GameObject_SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value, int)
{
    GameObject* gameObject = Self(self);
    // Same checks as GameObject_SendMessage; only the route of the message differs, here up
    // through the hierarchy.
    if (gameObject != nullptr && RequireArgument(name))
        SendScriptMessageUpwardsThroughHierarchy(*gameObject, ScriptingStringToStdString(name).c_str(), value);
}

void GameObject_BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr value, int)
{
    GameObject* gameObject = Self(self);
    // The broadcast form, again with the receiver tested before the name.
    if (gameObject != nullptr && RequireArgument(name))
        BroadcastScriptMessageThroughHierarchy(*gameObject, ScriptingStringToStdString(name).c_str(), value);
}
// A static call without a receiver. A null name raises, while a path that matches nothing gives
// null without an exception.
ScriptingObjectPtr GameObject_Find(ScriptingStringPtr name)
{
    if (!RequireArgument(name))
        return nullptr;
    Tavro::Transform* found = FindGameObjectByPath(ScriptingStringToStdString(name).c_str());
    // The path search yields a transform, so the script gets the wrapper of the game object that
    // owns it.
    return found != nullptr ? GetOrCreateScriptingObject(found->GetGameObjectPtr()) : nullptr;
}

ScriptingObjectPtr GameObject_CreatePrimitive(int type)
{
    return GetOrCreateScriptingObject(CreatePrimitive(type));
}

// Tag name to tag number; an undefined name has raised already when this
// gives -1.
int TagOf(ScriptingStringPtr tag)
{
    // A null name raises here and gives the same -1 as an undefined one, so the callers need a
    // single test for both.
    if (!RequireArgument(tag))
        return -1;
    return ScriptingStringToTag(tag);
}

ScriptingObjectPtr GameObject_FindGameObjectWithTag(ScriptingStringPtr tag)
{
    int id = TagOf(tag);
    // On -1 the search is skipped, since the exception is already raised and -1 cast to UInt32
    // would be searched for as a real tag number.
    return id != -1 ? GetOrCreateScriptingObject(FindGameObjectWithTag(UInt32(id))) : nullptr;
}

// Null means a failed tag or a missing managed class. When no object carries the tag, the loop
// does not run and the script gets an array of length 0.
ScriptingArrayPtr GameObject_FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    int id = TagOf(tag);
    if (id == -1)
        return nullptr;
    std::vector<GameObject*> found;
    FindGameObjectsWithTag(UInt32(id), found);
    ScriptingClassPtr klass = GetScriptingClassForClassID(kGameObjectClassID);
    if (klass == nullptr)
        return nullptr;
    // The search has finished by now, so the array is created at its exact size. With three
    // matches, slots 0 to 2 are filled in the order of the search.
    ScriptingArrayPtr array = NewScriptingArray(klass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        SetScriptingArrayObject(array, i, GetOrCreateScriptingObject(found[i]));
    return array;
}

// Still registered so that scripts calling it can bind, but it only logs. The receiver is not
// resolved, so a destroyed object raises nothing.
void GameObject_StopAnimation(ScriptingObjectPtr)
{
    ErrorString("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();");
}

void GameObject_PlayAnimation(ScriptingObjectPtr, ScriptingObjectPtr)
{
    // Both arguments are ignored, as in GameObject_StopAnimation.
    ErrorString("gameObject.PlayAnimation(); is not supported anymore. Use animation.Play();");
}

// Shared by get_isStatic and get_isStaticBatchable. Self is called only for the exception it
// raises on a lost receiver; its result is not needed.
ScriptingBool GameObject_AlwaysFalse(ScriptingObjectPtr self)
{
    Self(self);
    return false;
}

// Checks the receiver and drops the value, so isStatic still reads false after a script sets it to
// true.
void GameObject_set_isStatic(ScriptingObjectPtr self, ScriptingBool)
{
    Self(self);
}

// The component getters: the first component of one engine class, exact or
// derived.
template<int kClassID, bool kExact>
ScriptingObjectPtr GameObject_GetShortcut(ScriptingObjectPtr self)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr)
        return nullptr;
    // The choice is fixed when the template is instantiated. GetShortcut<20, true> accepts only
    // class 20 itself, while GetShortcut<25, false> also accepts classes derived from 25.
    return GetOrCreateScriptingObject(kExact ? gameObject->FindComponentOfExactClass(kClassID)
                                             : gameObject->FindComponentDerivedFrom(kClassID));
}
} // namespace

void RegisterGameObjectBindings()
{
    // The casts to const void* discard the signatures, so the compiler cannot check them against
    // the managed declarations; a changed parameter list has to be changed on both sides. Several
    // names may share one function, as the active and static properties do. Each pair of template
    // arguments yields a separate function with its own address.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.GameObject::Internal_CreateGameObject", (const void*)&GameObject_Internal_CreateGameObject},
        {"TavroEngine.GameObject::Internal_AddComponentWithType",
         (const void*)&GameObject_Internal_AddComponentWithType},
        {"TavroEngine.GameObject::AddComponent", (const void*)&GameObject_AddComponent},
        {"TavroEngine.GameObject::GetComponent", (const void*)&GameObject_GetComponent},
        {"TavroEngine.GameObject::GetComponentByName", (const void*)&GameObject_GetComponentByName},
        {"TavroEngine.GameObject::GetComponentsInternal", (const void*)&GameObject_GetComponentsInternal},
        {"TavroEngine.GameObject::get_activeSelf", (const void*)&GameObject_get_activeSelf},
        {"TavroEngine.GameObject::get_activeInHierarchy", (const void*)&GameObject_get_activeInHierarchy},
        {"TavroEngine.GameObject::get_active", (const void*)&GameObject_get_activeInHierarchy},
        {"TavroEngine.GameObject::set_active", (const void*)&GameObject_SetActive},
        {"TavroEngine.GameObject::SetActive", (const void*)&GameObject_SetActive},
        {"TavroEngine.GameObject::SetActiveRecursively", (const void*)&GameObject_SetActiveRecursively},
        {"TavroEngine.GameObject::get_layer", (const void*)&GameObject_get_layer},
        {"TavroEngine.GameObject::set_layer", (const void*)&GameObject_set_layer},
        {"TavroEngine.GameObject::get_tag", (const void*)&GameObject_get_tag},
        {"TavroEngine.GameObject::set_tag", (const void*)&GameObject_set_tag},
        {"TavroEngine.GameObject::CompareTag", (const void*)&GameObject_CompareTag},
        {"TavroEngine.GameObject::SendMessage", (const void*)&GameObject_SendMessage},
        {"TavroEngine.GameObject::SendMessageUpwards", (const void*)&GameObject_SendMessageUpwards},
        {"TavroEngine.GameObject::BroadcastMessage", (const void*)&GameObject_BroadcastMessage},
        {"TavroEngine.GameObject::CreatePrimitive", (const void*)&GameObject_CreatePrimitive},
        {"TavroEngine.GameObject::Find", (const void*)&GameObject_Find},
        {"TavroEngine.GameObject::FindGameObjectWithTag", (const void*)&GameObject_FindGameObjectWithTag},
        {"TavroEngine.GameObject::FindGameObjectsWithTag", (const void*)&GameObject_FindGameObjectsWithTag},
        {"TavroEngine.GameObject::StopAnimation", (const void*)&GameObject_StopAnimation},
        {"TavroEngine.GameObject::PlayAnimation", (const void*)&GameObject_PlayAnimation},
        {"TavroEngine.GameObject::get_isStatic", (const void*)&GameObject_AlwaysFalse},
        {"TavroEngine.GameObject::set_isStatic", (const void*)&GameObject_set_isStatic},
        {"TavroEngine.GameObject::get_isStaticBatchable", (const void*)&GameObject_AlwaysFalse},
        {"TavroEngine.GameObject::get_transform", (const void*)&GameObject_GetShortcut<kTransformClassID, true>},
        {"TavroEngine.GameObject::get_camera", (const void*)&GameObject_GetShortcut<20, true>},
        {"TavroEngine.GameObject::get_light", (const void*)&GameObject_GetShortcut<108, true>},
        {"TavroEngine.GameObject::get_animation", (const void*)&GameObject_GetShortcut<111, true>},
        {"TavroEngine.GameObject::get_renderer", (const void*)&GameObject_GetShortcut<25, false>},
        {"TavroEngine.GameObject::get_rigidbody", (const void*)&GameObject_GetShortcut<54, false>},
        {"TavroEngine.GameObject::get_collider", (const void*)&GameObject_GetShortcut<56, false>},
        {"TavroEngine.GameObject::get_hingeJoint", (const void*)&GameObject_GetShortcut<59, false>},
        {"TavroEngine.GameObject::get_constantForce", (const void*)&GameObject_GetShortcut<75, false>},
        {"TavroEngine.GameObject::get_audio", (const void*)&GameObject_GetShortcut<82, false>},
        {"TavroEngine.GameObject::get_particleEmitter", (const void*)&GameObject_GetShortcut<88, false>},
        {"TavroEngine.GameObject::get_guiTexture", (const void*)&GameObject_GetShortcut<131, false>},
        {"TavroEngine.GameObject::get_guiText", (const void*)&GameObject_GetShortcut<132, false>},
        {"TavroEngine.GameObject::get_guiElement", (const void*)&GameObject_GetShortcut<133, false>},
        {"TavroEngine.GameObject::get_networkView", (const void*)&GameObject_GetShortcut<148, false>},
        {"TavroEngine.GameObject::get_particleSystem", (const void*)&GameObject_GetShortcut<198, false>},
    };
    RegisterInternalCalls(kCalls);
}

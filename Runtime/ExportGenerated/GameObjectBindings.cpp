// Internal calls of TavroEngine.GameObject.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

using Tavro::Component;
using Tavro::GameObject;

namespace
{
GameObject* Self(MonoObject* self)
{
    return ScriptingObjectToObjectOrThrow<GameObject>(self);
}

bool RequireArgument(void* argument)
{
    if (argument != nullptr)
        return true;
    RaiseNullReferenceExceptionFormat("(null)");
    return false;
}

void GameObject_Internal_CreateGameObject(MonoObject* self, MonoString* name)
{
    std::string text = ScriptingStringToStdString(name);
    GameObject* gameObject = CreateGameObjectForScript(name != nullptr ? text.c_str() : nullptr);
    if (gameObject != nullptr)
        ConnectScriptingObjectToNative(self, gameObject);
}

MonoObject* GameObject_Internal_AddComponentWithType(MonoObject* self, MonoObject* type)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr || !RequireArgument(type))
        return nullptr;
    return AddComponentWithTypeForScript(*gameObject, type, false);
}

MonoObject* GameObject_AddComponent(MonoObject* self, MonoString* name)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr || !RequireArgument(name))
        return nullptr;
    return AddComponentByNameForScript(*gameObject, ScriptingStringToStdString(name).c_str());
}

MonoObject* GameObject_GetComponent(MonoObject* self, MonoObject* type)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr || !RequireArgument(type))
        return nullptr;
    return ScriptingGetComponentOfType(*gameObject, type);
}

MonoObject* GameObject_GetComponentByName(MonoObject* self, MonoString* name)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr || !RequireArgument(name))
        return nullptr;
    return ScriptingGetComponentByName(*gameObject, ScriptingStringToStdString(name).c_str());
}

MonoArray* GameObject_GetComponentsInternal(MonoObject* self, MonoObject* type, mono_bool useSearchType,
                                            mono_bool recursive, mono_bool includeInactive)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr || !RequireArgument(type))
        return nullptr;
    return ScriptingGetComponentsOfType(*gameObject, type, useSearchType != 0, recursive != 0, includeInactive != 0);
}

mono_bool GameObject_get_activeSelf(MonoObject* self)
{
    GameObject* gameObject = Self(self);
    return gameObject != nullptr && gameObject->IsSelfActive();
}

mono_bool GameObject_get_activeInHierarchy(MonoObject* self)
{
    GameObject* gameObject = Self(self);
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void GameObject_SetActive(MonoObject* self, mono_bool value)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr)
        return;
    if (value)
        gameObject->Activate();
    else
        gameObject->Deactivate(kNormalDeactivate);
}

void GameObject_SetActiveRecursively(MonoObject* self, mono_bool value)
{
    GameObject* gameObject = Self(self);
    if (gameObject != nullptr)
        gameObject->SetActiveRecursively(value != 0);
}

int GameObject_get_layer(MonoObject* self)
{
    GameObject* gameObject = Self(self);
    return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
}

void GameObject_set_layer(MonoObject* self, int layer)
{
    GameObject* gameObject = Self(self);
    if (gameObject != nullptr)
        gameObject->SetLayer(layer);
}

MonoString* GameObject_get_tag(MonoObject* self)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr)
        return nullptr;
    const std::string& name = TagManager::TagIDToName(gameObject->GetTag());
    if (name.empty())
    {
        RaiseTavroExceptionFormat("GameObject has undefined tag!");
        return nullptr;
    }
    return ScriptingStringFromStdString(name);
}

void GameObject_set_tag(MonoObject* self, MonoString* tag)
{
    GameObject* gameObject = Self(self);
    if (gameObject == nullptr)
        return;
    int id = ScriptingStringToTag(tag);
    if (id != -1)
        gameObject->SetTag(UInt32(id));
}

mono_bool GameObject_CompareTag(MonoObject* self, MonoString* tag)
{
    // The tag name is converted first: an undefined tag raises even for a
    // destroyed receiver.
    int id = ScriptingStringToTag(tag);
    if (id == -1)
        return false;
    GameObject* gameObject = Self(self);
    return gameObject != nullptr && UInt32(id) == gameObject->GetTag();
}

void GameObject_SendMessage(MonoObject* self, MonoString* name, MonoObject* value, int)
{
    GameObject* gameObject = Self(self);
    if (gameObject != nullptr && RequireArgument(name))
        SendScriptMessage(*gameObject, ScriptingStringToStdString(name).c_str(), value);
}

void GameObject_SendMessageUpwards(MonoObject* self, MonoString* name, MonoObject* value, int)
{
    GameObject* gameObject = Self(self);
    if (gameObject != nullptr && RequireArgument(name))
        SendScriptMessageUpwards(*gameObject, ScriptingStringToStdString(name).c_str(), value);
}

void GameObject_BroadcastMessage(MonoObject* self, MonoString* name, MonoObject* value, int)
{
    GameObject* gameObject = Self(self);
    if (gameObject != nullptr && RequireArgument(name))
        BroadcastScriptMessage(*gameObject, ScriptingStringToStdString(name).c_str(), value);
}
} // namespace

void RegisterGameObjectBindings()
{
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
    };
    RegisterInternalCalls(kCalls);
}

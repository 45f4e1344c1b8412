#include "Runtime/ExportGenerated/ScriptingHierarchy.h"

#include <vector>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Misc/Transform.h"

using Tavro::GameObject;
using Tavro::Transform;

namespace
{
GameObject* LookUpGameObject(InstanceID id)
{
    Object* object = LookUpObjectInIDMap(id);
    if (object == nullptr)
        object = LoadPersistentObject(id);
    return object != nullptr && object->IsDerivedFrom(kGameObjectClassID) ? static_cast<GameObject*>(object) : nullptr;
}

Transform* TransformOf(GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.FindComponentOfExactClass(kTransformClassID));
}

// Each game object before its children, with a stack of our own: hierarchies
// are as deep as the data make them.
void CollectInHierarchy(GameObject& gameObject, ScriptingObjectPtr systemType, bool includeInactive,
                        std::vector<ScriptingObjectPtr>& out, ScriptingClassPtr& elementClass)
{
    std::vector<GameObject*> pending(1, &gameObject);
    while (!pending.empty())
    {
        GameObject* go = pending.back();
        pending.pop_back();
        // The query of one game object takes care of its own active state.
        ScriptingArrayPtr own =
            ScriptingGetComponentsOfType(*go, systemType, elementClass != nullptr, false, includeInactive);
        if (own != nullptr)
            for (int i = 0; i < GetScriptingArraySize(own); ++i)
                out.push_back(GetScriptingArrayObject(own, i));
        Transform* transform = TransformOf(*go);
        if (transform == nullptr)
            continue;
        for (int i = transform->GetChildrenCount(); i-- > 0;)
        {
            Transform* child = transform->GetChild(i);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                pending.push_back(child->GetGameObjectPtr());
        }
    }
}
} // namespace

ScriptingArrayPtr ScriptingGetComponentsInHierarchy(GameObject& gameObject, ScriptingObjectPtr systemType,
                                                    bool useTypeAsArrayType, bool includeInactive)
{
    // The element class is the one the single-object query picks.
    ScriptingArrayPtr first = ScriptingGetComponentsOfType(gameObject, systemType, useTypeAsArrayType, false, true);
    if (first == nullptr)
        return nullptr;
    ScriptingClassPtr elementClass = GetArrayElementClass(GetClassOfObject((ScriptingObjectPtr)first));
    ScriptingClassPtr marker = useTypeAsArrayType ? elementClass : nullptr;
    std::vector<ScriptingObjectPtr> found;
    CollectInHierarchy(gameObject, systemType, includeInactive, found, marker);
    return NewScriptingObjectArray(elementClass, found);
}

bool SendScriptMessageUpwardsThroughHierarchy(GameObject& gameObject, const char* name, ScriptingObjectPtr value)
{
    bool received = false;
    InstanceID id = gameObject.GetInstanceID();
    while (GameObject* current = LookUpGameObject(id))
    {
        received |= SendScriptMessage(*current, name, value);
        current = LookUpGameObject(id);
        Transform* transform = current != nullptr ? TransformOf(*current) : nullptr;
        Transform* father = transform != nullptr ? transform->GetParent() : nullptr;
        GameObject* next = father != nullptr ? father->GetGameObjectPtr() : nullptr;
        if (next == nullptr)
            break;
        id = next->GetInstanceID();
    }
    return received;
}

bool BroadcastScriptMessageThroughHierarchy(GameObject& gameObject, const char* name, ScriptingObjectPtr value)
{
    InstanceID id = gameObject.GetInstanceID();
    bool received = SendScriptMessage(gameObject, name, value);
    // The child list is read again before each child, since receivers may
    // add, remove or destroy children.
    for (int i = 0;; ++i)
    {
        GameObject* self = LookUpGameObject(id);
        Transform* transform = self != nullptr ? TransformOf(*self) : nullptr;
        if (transform == nullptr || i >= transform->GetChildrenCount())
            break;
        Transform* child = transform->GetChild(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject != nullptr)
            received |= BroadcastScriptMessageThroughHierarchy(*childObject, name, value);
    }
    return received;
}

#include "Runtime/Misc/GameObjectUtility.h"

#include <vector>

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/ComponentRequirement.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::Behaviour;
using Tavro::Component;
using Tavro::GameObject;
using Tavro::Transform;

namespace
{
const char* kDestroyedTwice =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";

Object* LookUpAgain(InstanceID id)
{
    Object* object = LookUpObjectInIDMap(id);
    return object != nullptr ? object : LoadPersistentObject(id);
}

void DestroyComponentImmediate(Component& component, bool skipDependencyCheck)
{
    InstanceID id = component.GetInstanceID();
    if (component.IsDerivedFrom(kBehaviourClassID) && static_cast<Behaviour&>(component).IsWillDestroyDone())
    {
        TAVRO_REPORT(kDestroyedTwice, kError, component.GetInstanceID());
        return;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        if (LookUpAgain(id) == &component)
            DeleteObject(&component);
        return;
    }
    if (IsImmediateDestroyForbidden())
    {
        TAVRO_REPORT("Destroying components immediately is not permitted during physics trigger/contact or "
                     "animation event callbacks. You must use Destroy instead.",
                     kError, component.GetInstanceID());
        return;
    }
    if (gameObject->IsDestroying())
    {
        TAVRO_REPORT(kDestroyedTwice, kError, component.GetInstanceID());
        return;
    }
    if (gameObject->IsActivating())
    {
        TAVRO_REPORT("Cannot destroy Component while GameObject is being activated or deactivated.", kError,
                     component.GetInstanceID());
        return;
    }
    std::string refusal;
    if (!skipDependencyCheck && !CanRemoveComponent(component, &refusal))
    {
        TAVRO_REPORT(refusal.c_str(), kError, component.GetInstanceID());
        return;
    }
    if (gameObject->IsActiveInHierarchy())
    {
        component.Deactivate(DeactivateOperation(2));
        if (LookUpAgain(id) != &component)
            return;
    }
    component.WillDestroyComponent();
    if (LookUpAgain(id) != &component)
        return;
    gameObject = component.GetGameObjectPtr();
    int index = gameObject != nullptr ? gameObject->GetComponentIndex(&component) : -1;
    if (index >= 0)
        gameObject->RemoveComponentAtIndex(index);
    else
        TAVRO_REPORT("Component Removing internal failure", kError, component.GetInstanceID());
    DeleteObject(&component);
}
} // namespace

GameObject* CreateGameObjectWithComponents(const char* name, const char* const* componentClassNames)
{
    GameObject* gameObject = Object::Produce<GameObject>(0, kMemBaseObject);
    if (gameObject == nullptr)
        return nullptr;
    gameObject->Reset();
    gameObject->SetName(name != nullptr ? name : "New Game Object");
    gameObject->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    for (const char* const* component = componentClassNames; component != nullptr && *component != nullptr;
         ++component)
    {
        ClassID classID = Object::ClassNameToClassID(*component);
        if (classID != -1 && Object::IsDerivedFrom(classID, kComponentClassID))
            AddComponentByClassIDDefault(*gameObject, classID);
    }
    gameObject->Activate();
    return gameObject;
}

namespace
{
const char* kActivationInProgress = "Cannot destroy GameObject while it is being activated or deactivated.";

void ChildGameObjects(GameObject& gameObject, std::vector<InstanceID>& out)
{
    Transform* transform = static_cast<Transform*>(gameObject.FindComponentOfExactClass(kTransformClassID));
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            out.push_back(child->GetGameObjectPtr()->GetInstanceID());
    }
}

GameObject* LookUpGameObject(InstanceID id)
{
    Object* object = LookUpAgain(id);
    return object != nullptr && object->IsDerivedFrom(kGameObjectClassID) ? static_cast<GameObject*>(object) : nullptr;
}

void PrepareHierarchyForDestruction(GameObject& gameObject)
{
    if (gameObject.IsActivating())
    {
        TAVRO_REPORT(kActivationInProgress, kError, gameObject.GetInstanceID());
        return;
    }
    InstanceID id = gameObject.GetInstanceID();
    gameObject.WillDestroyGameObject();
    // Destroy callbacks run script code, which may change the hierarchy.
    GameObject* self = LookUpGameObject(id);
    if (self == nullptr)
        return;
    std::vector<InstanceID> children;
    ChildGameObjects(*self, children);
    for (InstanceID child : children)
        if (GameObject* childObject = LookUpGameObject(child))
            PrepareHierarchyForDestruction(*childObject);
}

void DetachFromParent(GameObject& gameObject)
{
    Transform* transform = static_cast<Transform*>(gameObject.FindComponentOfExactClass(kTransformClassID));
    if (transform != nullptr)
        transform->RemoveFromParent();
}

void DeleteHierarchy(GameObject& gameObject)
{
    std::vector<InstanceID> children;
    ChildGameObjects(gameObject, children);
    for (InstanceID child : children)
        if (GameObject* childObject = LookUpGameObject(child))
            DeleteHierarchy(*childObject);
    if (gameObject.IsActivating())
    {
        DetachFromParent(gameObject);
        TAVRO_REPORT(kActivationInProgress, kError, gameObject.GetInstanceID());
        return;
    }
    // The list is emptied before the components go, so that nothing reaches a
    // freed component through it while the game object is still alive.
    std::vector<Component*> components;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            components.push_back(component);
    while (gameObject.GetComponentCount() > 0)
        gameObject.RemoveComponentAtIndex(gameObject.GetComponentCount() - 1);
    for (Component* component : components)
        DeleteObject(component);
    DeleteObject(&gameObject);
}
} // namespace

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    InstanceID id = gameObject.GetInstanceID();
    gameObject.Deactivate(DeactivateOperation(3));
    GameObject* self = LookUpGameObject(id);
    if (self == nullptr)
        return;
    PrepareHierarchyForDestruction(*self);
    self = LookUpGameObject(id);
    if (self == nullptr)
        return;
    DetachFromParent(*self);
    DeleteHierarchy(*self);
}

void DestroyObjectImmediate(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFrom(kComponentClassID))
    {
        DestroyComponentImmediate(*static_cast<Component*>(object), skipDependencyCheck);
        return;
    }
    if (object->IsDerivedFrom(kGameObjectClassID))
    {
        GameObject& gameObject = *static_cast<GameObject*>(object);
        if (IsImmediateDestroyForbidden())
        {
            ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact or "
                              "animation event callbacks. You must use Destroy instead.",
                              object);
            return;
        }
        if (gameObject.IsDestroying())
        {
            ErrorStringObject(kDestroyedTwice, object);
            return;
        }
        Transform* transform = static_cast<Transform*>(gameObject.FindComponentOfExactClass(kTransformClassID));
        Transform* father = transform != nullptr ? transform->GetParent() : nullptr;
        GameObject* fatherObject = father != nullptr ? father->GetGameObjectPtr() : nullptr;
        if (gameObject.IsActivating() || (fatherObject != nullptr && fatherObject->IsActivating()))
        {
            ErrorStringObject(kActivationInProgress, object);
            return;
        }
        DestroyGameObjectHierarchy(gameObject);
        return;
    }
    if (object->IsDerivedFrom(kAssetBundleClassID))
    {
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\n"
                          "Use AssetBundle.UnloadBundle to destroy an asset bundle.",
                          object);
        return;
    }
    DeleteObject(object);
}

#include "Runtime/Misc/GameObjectUtility.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <sparsehash/dense_hash_set>

#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/ComponentRequirement.h"
#include "Runtime/Misc/LoadedSceneCheck.h"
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
        ErrorString(kDestroyedTwice);
        return;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        if (LookUpAgain(id) == &component)
        {
            ForgetInListsReadAlone(component);
            DeleteObject(&component);
        }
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
        ErrorString(kDestroyedTwice);
        return;
    }
    if (gameObject->IsActivating())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject);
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
        component.Deactivate(kWillDestroySingleComponentDeactivate);
        if (LookUpAgain(id) != &component)
            return;
    }
    component.WillDestroyComponent();
    if (LookUpAgain(id) != &component)
        return;
    // Named while it is still its game object's.
    ForgetInListsReadAlone(component);
    gameObject = component.GetGameObjectPtr();
    int index = gameObject != nullptr ? gameObject->GetComponentIndex(&component) : -1;
    if (index >= 0)
        gameObject->RemoveComponentAtIndex(index);
    else
        ErrorString("Component Removing internal failure");
    DeleteObject(&component);
}
} // namespace

namespace
{
void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

const std::string& ClassName(ClassID classID)
{
    return Object::ClassIDToClassName(classID);
}

bool IsAbstract(ClassID classID)
{
    const ObjectClassInfo* info = Object::ClassIDToClassInfo(classID);
    return info == nullptr || info->isAbstract;
}
} // namespace

bool CheckRequiredComponentIsConcrete(GameObject& gameObject, ClassID classID, std::string* error)
{
    if (!IsAbstract(classID))
        return true;
    std::vector<ClassID> derived;
    Object::FindDerivedClasses(classID, derived, true);
    std::sort(derived.begin(), derived.end());
    std::string list;
    for (ClassID concrete : derived)
    {
        if (!list.empty())
            list += " or ";
        list += "'" + ClassName(concrete) + "'";
    }
    SetError(error, FormatToString("Adding component failed. Add required component of type %s to the game object "
                                   "'%s' first.",
                                   list.c_str(), gameObject.GetName()));
    return false;
}

Component* AddComponentChecked(GameObject& gameObject, ClassID classID, Object* script, std::string* error)
{
    if (!Object::IsDerivedFrom(classID, kComponentClassID))
    {
        SetError(error, FormatToString("Can't add component because '%s' is not derived from Component.",
                                       ClassName(classID).c_str()));
        return nullptr;
    }
    if (gameObject.FindComponentDerivedFrom(classID) != nullptr && !AllowsMultipleComponents(classID))
    {
        SetError(error, FormatToString("Can't add component '%s' to %s because such a component is already added to "
                                       "the game object!",
                                       ClassName(classID).c_str(), gameObject.GetName()));
        return nullptr;
    }
    if ((gameObject.GetHideFlags() & 8) != 0 && gameObject.IsPersistent())
    {
        SetError(error, FormatToString("Can't add component '%s' to %s because the game object is a generated prefab "
                                       "and can only be modified through an AssetPostprocessor.",
                                       ClassName(classID).c_str(), gameObject.GetName()));
        return nullptr;
    }
    // Mended: an abstract class was refused only after its required components
    // had been added, which left them behind on the game object.
    if (classID != kMonoBehaviourClassID && IsAbstract(classID))
    {
        SetError(error, FormatToString("Cannot add component of type '%s' because it is abstract. Add component of "
                                       "type that is derived from '%s' instead.",
                                       ClassName(classID).c_str(), ClassName(classID).c_str()));
        return nullptr;
    }
    InstanceID id = gameObject.GetInstanceID();
    for (ClassID required : GetRequiredComponents(classID))
    {
        if (gameObject.FindComponentDerivedFrom(required) != nullptr)
            continue;
        std::string text;
        if (!CheckRequiredComponentIsConcrete(gameObject, required, &text) ||
            AddComponentChecked(gameObject, required, nullptr, &text) == nullptr)
        {
            ErrorString(text);
            return nullptr;
        }
        // Adding ran awake code, which may have destroyed the game object.
        if (LookUpAgain(id) != &gameObject)
            return nullptr;
    }
    if (classID == kMonoBehaviourClassID)
    {
        if (script == nullptr)
        {
            SetError(error, "Can't add script behaviour because the script couldn't be found.");
            return nullptr;
        }
        ScriptingHost& host = GetScriptingHost();
        std::string refusal = host.CheckScript(script);
        if (!refusal.empty())
        {
            SetError(error, refusal);
            return nullptr;
        }
        host.AddRequiredComponents(gameObject, script);
        if (LookUpAgain(id) != &gameObject)
            return nullptr;
    }
    return AddComponentUnchecked(gameObject, classID, script, error);
}

Component* AddComponentUnchecked(GameObject& gameObject, ClassID classID, Object* script, std::string* error)
{
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateOnMainThread);
    if (object == nullptr || !object->IsDerivedFrom(kComponentClassID))
    {
        DeleteObject(object);
        SetError(error, FormatToString("Can't add component because the component '%s' can't be produced.",
                                       ClassName(classID).c_str()));
        return nullptr;
    }
    Component* component = static_cast<Component*>(object);
    InstanceID id = component->GetInstanceID();
    component->Reset();
    gameObject.AddComponentInternal(component);
    // Awake and the script's constructor run script code, which may destroy
    // the new component; it is looked up again rather than trusted.
    if (LookUpAgain(id) != component)
        return nullptr;
    if (classID == kMonoBehaviourClassID)
    {
        GetScriptingHost().SetScript(*component, script);
        if (LookUpAgain(id) != component)
            return nullptr;
    }
    component->Reset();
    component->ResetToContextDefaults();
    component->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return LookUpAgain(id) == component ? component : nullptr;
}

Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error)
{
    if (name == nullptr)
        name = "";
    if (strncmp(name, "TavroEngine.", 12) == 0)
        name += 12;
    ClassID classID = Object::ClassNameToClassID(name);
    if (classID != -1 && Object::IsDerivedFrom(classID, kComponentClassID))
        return AddComponentChecked(gameObject, classID, nullptr, error);
    Object* script = GetScriptingHost().FindScriptByClassName(name);
    if (script != nullptr)
        return AddComponentChecked(gameObject, kMonoBehaviourClassID, script, error);
    if (classID == -1)
        SetError(error, FormatToString("Can't add component because class '%s' doesn't exist!", name));
    else
        SetError(error, FormatToString("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}

void AddComponentsByName(GameObject& gameObject, const char* const* names)
{
    InstanceID id = gameObject.GetInstanceID();
    for (const char* const* name = names; name != nullptr && *name != nullptr; ++name)
    {
        if (LookUpAgain(id) != &gameObject)
            return;
        std::string error;
        if (AddComponentByName(gameObject, *name, &error) == nullptr)
            ErrorString(error);
    }
}

void SetupNewObject(Object& object, const char* name)
{
    object.Reset();
    object.SetName(name);
    object.OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void SetupNewGameObject(GameObject& gameObject, const char* name)
{
    SetupNewObject(gameObject, name);
    gameObject.Activate();
}

void ResetAndFitObject(Object& object)
{
    object.Reset();
    object.ResetToContextDefaults();
    object.OnAwake(kDefaultAwakeFromLoad);
}

GameObject* CreateGameObject(const char* name, bool activate, int hideFlags, const char* const* componentClassNames)
{
    GameObject* gameObject = Object::Produce<GameObject>(0, kMemBaseObject);
    if (gameObject == nullptr)
        return nullptr;
    InstanceID id = gameObject->GetInstanceID();
    gameObject->SetHideFlags(hideFlags);
    if (activate)
        SetupNewGameObject(*gameObject, name != nullptr ? name : "New Game Object");
    else
        SetupNewObject(*gameObject, name != nullptr ? name : "New Game Object");
    AddComponentsByName(*gameObject, componentClassNames);
    Object* object = LookUpAgain(id);
    return object == gameObject ? gameObject : nullptr;
}

GameObject* CreateGameObjectWithComponents(const char* name, const char* const* componentClassNames)
{
    return CreateGameObject(name, true, 0, componentClassNames);
}

void FreeGameObjectAndLoadedComponents(GameObject& gameObject)
{
    ObjectIDMapLock lock;
    for (GameObject::ComponentPair& pair : gameObject.GetComponentContainerInternal())
    {
        // A reference still holding an ID that is not in the map was never
        // loaded; there is nothing to free.
        TaggedObjectPtr<Component>& reference = pair.second;
        if (reference.IsNull() || (reference.IsTagged() && LookUpObjectInIDMap(reference.GetInstanceID()) == nullptr))
            continue;
        Object::DestroyAndFree(reference.Get());
    }
    gameObject.GetComponentContainerInternal().clear();
    Object::DestroyAndFree(&gameObject);
}

Object* CastToMonoBehaviour(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(kMonoBehaviourClassID) ? object : nullptr;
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
        // A child that names another father (a damaged file's, its objects
        // read alone) is that one's: it goes with its own hierarchy.
        Transform* child = transform->GetChild(i);
        if (child != nullptr && child->GetParentReference().GetInstanceID() == transform->GetInstanceID() &&
            child->GetGameObjectPtr() != nullptr)
            out.push_back(child->GetGameObjectPtr()->GetInstanceID());
    }
}

GameObject* LookUpGameObject(InstanceID id)
{
    Object* object = LookUpAgain(id);
    return object != nullptr && object->IsDerivedFrom(kGameObjectClassID) ? static_cast<GameObject*>(object) : nullptr;
}

// Pre-order, each game object's children taken after its destroy callbacks
// ran (they run script code, which may change the hierarchy). The walks
// here keep their own stacks: hierarchies are as deep as the data make them.
void PrepareHierarchyForDestruction(GameObject& gameObject)
{
    // A game object without children (most of a level's) fills no list.
    std::vector<InstanceID> pending;
    std::vector<InstanceID> children;
    auto prepare = [&pending, &children](GameObject* go, bool first) {
        // One destroying already below the first was prepared before.
        bool prepared = go != nullptr && !first && go->IsDestroying();
        if (go == nullptr || prepared)
            return;
        if (go->IsActivating())
        {
            TAVRO_REPORT(kActivationInProgress, kError, go->GetInstanceID());
            return;
        }
        InstanceID id = go->GetInstanceID();
        go->WillDestroyGameObject();
        GameObject* self = LookUpGameObject(id);
        if (self == nullptr)
            return;
        children.clear();
        ChildGameObjects(*self, children);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    };
    prepare(LookUpGameObject(gameObject.GetInstanceID()), true);
    while (!pending.empty())
    {
        GameObject* go = LookUpGameObject(pending.back());
        pending.pop_back();
        prepare(go, false);
    }
}

void DetachFromParent(GameObject& gameObject)
{
    Transform* transform = static_cast<Transform*>(gameObject.FindComponentOfExactClass(kTransformClassID));
    if (transform != nullptr)
        transform->RemoveFromParent();
}

void DeleteGameObjectAndComponents(GameObject& gameObject)
{
    if (gameObject.IsActivating())
    {
        DetachFromParent(gameObject);
        TAVRO_REPORT(kActivationInProgress, kError, gameObject.GetInstanceID());
        return;
    }
    // The list is emptied before the components go, so that nothing reaches a
    // freed component through it while the game object is still alive. The
    // first few are held on the stack: most game objects have no more, and a
    // level's unload would otherwise allocate a list for each.
    const int kHeldOnStack = 8;
    Component* heldOnStack[kHeldOnStack];
    std::vector<Component*> heldBeyond;
    int held = 0;
    bool listsAnothers = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        if (component->GetGameObjectInstanceID() != gameObject.GetInstanceID())
        {
            // Listed, but naming another game object or none (a damaged
            // file's, its objects read alone): another may list it too, and
            // it is not this one's to free.
            TAVRO_REPORT(FormatToString("The game object '%s' lists a %s that does not name it as its game object; "
                                        "the entry is removed",
                                        gameObject.GetName(), Object::GetClassName(*component).c_str()),
                         kError, gameObject.GetInstanceID());
            listsAnothers = true;
            continue;
        }
        if (held < kHeldOnStack)
            heldOnStack[held] = component;
        else
            heldBeyond.push_back(component);
        held++;
    }
    // Its own entries are taken out as it takes them; another's entry is
    // only dropped, its link left as it is.
    if (listsAnothers)
    {
        GameObject::Container& list = gameObject.GetComponentContainerInternal();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&gameObject](GameObject::ComponentPair& pair) {
                                      Component* component = pair.second.Get();
                                      return component != nullptr &&
                                             component->GetGameObjectInstanceID() != gameObject.GetInstanceID();
                                  }),
                   list.end());
    }
    // Lists read alone that hold one of them as another's let go first, while
    // each still names its game object.
    for (int i = 0; i < held; ++i)
        ForgetInListsReadAlone(*(i < kHeldOnStack ? heldOnStack[i] : heldBeyond[size_t(i - kHeldOnStack)]));
    while (gameObject.GetComponentCount() > 0)
        gameObject.RemoveComponentAtIndex(gameObject.GetComponentCount() - 1);
    for (int i = 0; i < held; ++i)
        DeleteObject(i < kHeldOnStack ? heldOnStack[i] : heldBeyond[size_t(i - kHeldOnStack)]);
    DeleteObject(&gameObject);
}

// Children before their father, each game object's children taken before
// any of them goes. The children lists of the game objects on the walk lie
// one after another in one array, and the game objects entered are kept in
// one open-addressing table: a chain as deep as the level allocates no node
// or list per game object.
void DeleteHierarchy(GameObject& gameObject)
{
    struct Step
    {
        InstanceID id;
        size_t begin; // the step's children in `children`: [begin, end)
        size_t next;
        size_t end;
    };
    std::vector<InstanceID> children;
    ChildGameObjects(gameObject, children);
    if (children.empty())
    {
        // No walk, no list and no table for a game object without children.
        DeleteGameObjectAndComponents(gameObject);
        return;
    }
    std::vector<Step> stack(1, Step{gameObject.GetInstanceID(), 0, 0, children.size()});
    // Each game object is taken once, should a list name it again. ID 0 is
    // no object's; IDs step by two, so they are mixed before the table
    // masks them.
    struct IDHash
    {
        size_t operator()(InstanceID id) const { return InstanceIDHash(id); }
    };
    google::dense_hash_set<InstanceID, IDHash> entered;
    entered.set_empty_key(0);
    entered.insert(gameObject.GetInstanceID());
    while (!stack.empty())
    {
        Step& top = stack.back();
        if (top.next < top.end)
        {
            GameObject* child = LookUpGameObject(children[top.next++]);
            if (child == nullptr || !entered.insert(child->GetInstanceID()).second)
                continue;
            // Above every list still being walked: it goes when its step does.
            size_t begin = children.size();
            ChildGameObjects(*child, children);
            stack.push_back(Step{child->GetInstanceID(), begin, begin, children.size()});
            continue;
        }
        InstanceID id = top.id;
        children.resize(top.begin);
        stack.pop_back();
        GameObject* go = LookUpGameObject(id);
        if (go != nullptr)
            DeleteGameObjectAndComponents(*go);
    }
}
} // namespace

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    InstanceID id = gameObject.GetInstanceID();
    gameObject.Deactivate(kWillDestroyGameObjectDeactivate);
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
            ErrorString(kDestroyedTwice);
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

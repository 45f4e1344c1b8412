#include "Runtime/Misc/GarbageCollectSharedAssets.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/AssetLoadingHooks.h"
#include "Runtime/Misc/LevelLookup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::Component;
using Tavro::GameObject;

namespace
{
bool HasMark(const Object& object, UInt32 mark)
{
    return (object.GetTemporaryFlags() & mark) != 0;
}

void AddMark(Object& object, UInt32 mark)
{
    object.SetTemporaryFlags(object.GetTemporaryFlags() | mark);
}

bool IsProtected(const Object& object)
{
    return (object.GetHideFlags() & kDontSave) != 0;
}

} // namespace

// The functor the remap transfer calls for each reference of the object
// being traced; it marks what it reaches and changes nothing.
class GarbageCollectorTracer : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 instanceID, int) override
    {
        if (instanceID == 0)
            return 0;
        // Objects that are not loaded stay unloaded.
        Object* object = LookUpObjectInIDMapLocked(instanceID);
        if (object != nullptr && !HasMark(*object, kGCMarked))
            Mark(*object);
        return instanceID;
    }

    void Mark(Object& object)
    {
        if (object.KeepWithoutFollowingReferences())
            AddMark(object, kGCMarked | kGCTraced);
        else
        {
            AddMark(object, kGCMarked);
            m_Stack.push_back(&object);
        }
    }

    void TraceStack()
    {
        PointerRemapTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(this);
        while (!m_Stack.empty())
        {
            Object* object = m_Stack.back();
            m_Stack.pop_back();
            if (object == nullptr)
                continue;
            object->TransferRemap(transfer);
            AddMark(*object, kGCMarked | kGCTraced);
        }
    }

private:
    std::vector<Object*> m_Stack;
};

void GarbageCollectorTrace(std::vector<Object*>& roots, bool gameObjectRule, GarbageCollectorTracer* tracer)
{
    for (Object* root : roots)
    {
        if (root == nullptr)
            continue;
        GameObject* gameObject = dynamic_cast<GameObject*>(root);
        if (gameObjectRule && gameObject != nullptr && !gameObject->IsPersistent())
        {
            // A scene object keeps all its components, whatever else they
            // reference or not.
            AddMark(*gameObject, kGCMarked | kGCTraced);
            for (int i = 0; i < gameObject->GetComponentCount(); i++)
            {
                Component* component = gameObject->GetComponentPtrAtIndex(i);
                if (component == nullptr || HasMark(*component, kGCMarked))
                    continue;
                if (component->GetClassID() == kTransformClassID)
                    AddMark(*component, kGCMarked | kGCTraced);
                else
                    tracer->Mark(*component);
            }
        }
        else if (!HasMark(*root, kGCMarked))
            tracer->Mark(*root);
    }
    tracer->TraceStack();
}

namespace
{
// The IDs of the components that go with the game object: those it lists,
// but for one that names another game object (a damaged list), which goes
// with that one. The damaged entry is reported: the game object was read on
// its own, past the check of a load's lists.
std::vector<InstanceID> ListedComponentIDs(GameObject& gameObject)
{
    std::vector<InstanceID> components;
    for (const GameObject::ComponentPair& pair : gameObject.GetComponentContainerInternal())
    {
        InstanceID id = pair.second.GetInstanceID();
        Component* component = dynamic_cast<Component*>(LookUpObjectInIDMapLocked(id));
        if (component != nullptr && component->GetGameObjectInstanceID() != 0 &&
            component->GetGameObjectInstanceID() != gameObject.GetInstanceID())
        {
            TAVRO_REPORT(FormatToString("The unused game object '%s' lists a %s that names another game object; "
                                        "it is left to that one",
                                        gameObject.GetName(), Object::GetClassName(*component).c_str()),
                         kError, gameObject.GetInstanceID());
            continue;
        }
        components.push_back(id);
    }
    return components;
}

void FreeGameObjectAndLoadedComponents(GameObject& gameObject, const std::vector<InstanceID>& components)
{
    gameObject.GetComponentContainerInternal().clear();
    for (InstanceID id : components)
    {
        if (Object* component = LookUpObjectInIDMapLocked(id))
            Object::DestroyAndFree(component);
    }
    Object::DestroyAndFree(&gameObject);
}

// Takes the components among the objects about to be freed out of every
// game object's list. Freeing a component tells no game object, and one
// that names its game object is listed by it alone, but a damaged file can
// have a game object list a component that names another or none (one read
// on its own, unchecked, or after the trace). Mended: such an entry was left
// pointing at the freed component, and the next collection read it and
// freed it again. Such an entry of a game object that stays is reported;
// the game objects freed along (`going`) lose their lists anyway.
void ForgetListedComponents(const std::vector<Object*>& freed,
                            const std::unordered_set<const GameObject*>& going = {})
{
    std::unordered_set<uintptr_t> components;
    for (Object* object : freed)
    {
        if (object != nullptr && dynamic_cast<Component*>(object) != nullptr)
            components.insert(reinterpret_cast<uintptr_t>(static_cast<Component*>(object)));
    }
    if (components.empty())
        return;
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfClass(kGameObjectClassID, &gameObjects, false);
    for (Object* object : gameObjects)
    {
        GameObject* gameObject = static_cast<GameObject*>(object);
        GameObject::Container& list = gameObject->GetComponentContainerInternal();
        // An entry not yet resolved holds an ID, looked up when it is used.
        auto freedEntry = [&](const GameObject::ComponentPair& pair) {
            return !pair.second.IsTagged() && components.count(pair.second.GetWord()) != 0;
        };
        if (going.count(gameObject) == 0)
        {
            for (const GameObject::ComponentPair& pair : list)
            {
                if (!freedEntry(pair))
                    continue;
                Component* component = reinterpret_cast<Component*>(pair.second.GetWord());
                TAVRO_REPORT(FormatToString("The game object '%s' lists a %s that is unloaded as an unused asset; "
                                            "the entry is removed",
                                            gameObject->GetName(), Object::GetClassName(*component).c_str()),
                             kError, gameObject->GetInstanceID());
            }
        }
        list.erase(std::remove_if(list.begin(), list.end(), freedEntry), list.end());
    }
}

// A component that names an unused game object which does not list it (a
// damaged file: each was read on its own, past the check of a load's lists)
// is not freed with it. Mended: it kept pointing at the freed game object,
// and the walk below, like every later look at its game object, read freed
// memory. Its link is cleared first, and the damage reported; unreached as
// its game object was, it is then freed as any component without one. The
// links are matched by their stored word, never followed.
void CutLooseFromGoingGameObjects(const std::vector<std::pair<GameObject*, std::vector<InstanceID>>>& going,
                                  const std::vector<InstanceID>& goingAlong)
{
    std::unordered_map<uintptr_t, GameObject*> byLink;
    for (const auto& entry : going)
    {
        byLink[reinterpret_cast<uintptr_t>(entry.first)] = entry.first;
        TaggedObjectPtr<GameObject> byID;
        byID.SetTaggedInstanceID(entry.first->GetInstanceID());
        byLink[byID.GetWord()] = entry.first;
    }
    if (byLink.empty())
        return;
    std::unordered_set<InstanceID> along(goingAlong.begin(), goingAlong.end());
    std::vector<Object*> components;
    Object::FindObjectsOfClass(kComponentClassID, &components, false);
    for (Object* object : components)
    {
        Component* component = static_cast<Component*>(object);
        auto owner = byLink.find(component->GetGameObjectReference().GetWord());
        if (owner == byLink.end() || along.count(component->GetInstanceID()) != 0)
            continue;
        TAVRO_REPORT(FormatToString("The %s of the unused game object '%s' is not listed by it; it is cut loose "
                                    "from it",
                                    Object::GetClassName(*component).c_str(), owner->second->GetName()),
                     kError, owner->second->GetInstanceID());
        component->SetGameObjectInternal(nullptr);
    }
}

std::vector<Object*> LookUpAll(const std::vector<InstanceID>& ids)
{
    std::vector<Object*> objects;
    for (InstanceID id : ids)
    {
        if (Object* object = LookUpObjectInIDMapLocked(id))
            objects.push_back(object);
    }
    return objects;
}

InstanceID GameObjectOfBehaviour(Object& object)
{
    Component* component = dynamic_cast<Component*>(&object);
    return component != nullptr ? component->GetGameObjectInstanceID() : 0;
}

// Whether a behaviour whose game object had the given ID when the sweep
// sorted it still has one. Scripts ran since (a new instance's constructor,
// another behaviour's unload), and one may have destroyed that game object:
// a game object frees the components it lists, but one that it did not list
// (a damaged file) stays, pointing at the freed game object. Its owner is
// therefore looked up by that ID, and a link to one that is gone is cleared
// without being followed.
bool StillHasGameObject(Object& behaviour, InstanceID owner)
{
    Component* component = dynamic_cast<Component*>(&behaviour);
    if (component == nullptr || owner == 0)
        return false;
    TaggedObjectPtr<GameObject>& link = component->GetGameObjectReference();
    if (link.IsNull())
        return false;
    if (link.IsTagged() || LookUpObjectInIDMapLocked(owner) != nullptr)
        return true;
    TAVRO_REPORT(FormatToString("The %s of a game object destroyed while unused assets were unloaded was not listed "
                                "by it; it is cut loose from it",
                                Object::GetClassName(behaviour).c_str()),
                 kError, behaviour.GetInstanceID());
    component->SetGameObjectInternal(nullptr);
    return false;
}
} // namespace

void GarbageCollectSharedAssets(bool keepObjectsWithReferencedWrapper)
{
    const AssetLoadingHooks& hooks = GetAssetLoadingHooks();
    UInt64 start = GetAbsoluteTime();
    int loadedAtStart = int(GetObjectIDMapSize());

    std::vector<Object*> all;
    Object::FindObjectsOfClass(kObjectClassID, &all, false);
    std::vector<Object*> roots, wrapped, gameObjects;
    for (Object* object : all)
    {
        object->SetTemporaryFlags(0);
        if (object->GetGCHandle() != 0)
            wrapped.push_back(object);
        ClassID classID = object->GetClassID();
        if (classID == kAssetBundleClassID)
            roots.push_back(object);
        else if (classID == kGameObjectClassID)
        {
            // A root is traced whatever it references: only the others may
            // be found unreached and freed.
            if (!object->IsPersistent() || IsProtected(*object))
                roots.push_back(object);
            else
                gameObjects.push_back(object);
        }
        else if (IsProtected(*object))
            roots.push_back(object);
    }
    for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
    {
        if (Object* manager = GetContextManager(slot))
            roots.push_back(manager);
    }
    // What a script keeps across level loads keeps what it references, also
    // when it is itself an asset.
    for (int id : GetKeptObjectList())
    {
        if (Object* kept = LookUpObjectInIDMap(id))
            roots.push_back(kept);
    }

    GarbageCollectorTracer tracer;
    GarbageCollectorTrace(roots, true, &tracer);

    // Wrappers of objects still reached keep their objects anyway; the
    // others live on only if the managed collector finds them referenced.
    auto skipped = [](Object* object) { return object->IsScriptBehaviour() && HasMark(*object, kGCTraced); };
    for (Object* object : wrapped)
    {
        if (!skipped(object))
            WeakenScriptingObjectBinding(object);
    }
    if (hooks.collectManagedGarbage != nullptr)
        hooks.collectManagedGarbage();
    for (Object* object : wrapped)
    {
        if (skipped(object))
            continue;
        bool survived = RestoreScriptingObjectBinding(object);
        if (survived && keepObjectsWithReferencedWrapper && !HasMark(*object, kGCMarked))
            tracer.Mark(*object);
        if (object->IsScriptBehaviour() && object->GetGCHandle() == 0)
            AddMark(*object, kGCWrapperCollected);
    }
    std::vector<Object*> noRoots;
    GarbageCollectorTrace(noRoots, true, &tracer);

    ObjectIDMapLock lock;
    std::vector<std::pair<GameObject*, std::vector<InstanceID>>> unreached;
    std::vector<InstanceID> unreachedComponents;
    for (Object* object : gameObjects)
    {
        if (HasMark(*object, kGCTraced))
            continue;
        GameObject* gameObject = static_cast<GameObject*>(object);
        unreached.push_back({gameObject, ListedComponentIDs(*gameObject)});
        unreachedComponents.insert(unreachedComponents.end(), unreached.back().second.begin(),
                                   unreached.back().second.end());
    }
    std::unordered_set<const GameObject*> going;
    for (const auto& gameObject : unreached)
        going.insert(gameObject.first);
    ForgetListedComponents(LookUpAll(unreachedComponents), going);
    CutLooseFromGoingGameObjects(unreached, unreachedComponents);
    for (const auto& gameObject : unreached)
        FreeGameObjectAndLoadedComponents(*gameObject.first, gameObject.second);

    all.clear();
    Object::FindObjectsOfClass(kObjectClassID, &all, false);
    std::vector<InstanceID> unownedBehaviours, unused;
    // Each with the ID of its game object at the sort.
    std::vector<std::pair<InstanceID, InstanceID>> collectedBehaviours;
    // The marks are the collector's own: left behind they would read as the
    // marks of later passes (a level load's survive mark among them). They
    // are cleared in this walk, once read: what it does not keep is only
    // destroyed, and its marks are not asked for again.
    for (Object* object : all)
    {
        const bool traced = HasMark(*object, kGCTraced);
        const bool wrapperCollected = HasMark(*object, kGCWrapperCollected);
        object->SetTemporaryFlags(0);
        if (object->IsScriptBehaviour())
        {
            InstanceID owner = GameObjectOfBehaviour(*object);
            if (owner == 0 && !traced)
                unownedBehaviours.push_back(object->GetInstanceID());
            else if (wrapperCollected)
                collectedBehaviours.push_back({object->GetInstanceID(), owner});
            continue;
        }
        if (traced)
            continue;
        if (object->GetClassID() == kGameObjectClassID)
        {
            ErrorString("Marking game object for unloading BUG");
            continue;
        }
        unused.push_back(object->GetInstanceID());
    }

    // The steps below run scripts and load objects (game objects among
    // them): what each frees leaves the lists just before, and each object
    // is looked up again by its ID. A behaviour that keeps its game object
    // gets a new script instance once the walk is done (mended: made during
    // the walk, whose script could destroy objects the walk was still to
    // read).
    for (const auto& behaviour : collectedBehaviours)
    {
        Object* object = LookUpObjectInIDMapLocked(behaviour.first);
        if (object != nullptr && hooks.recreateScriptInstance != nullptr &&
            StillHasGameObject(*object, behaviour.second))
            hooks.recreateScriptInstance(object);
    }
    for (InstanceID id : unownedBehaviours)
    {
        Object* object = LookUpObjectInIDMapLocked(id);
        if (object == nullptr)
            continue;
        if (hooks.disableBeforeUnload == nullptr || hooks.disableBeforeUnload(object))
        {
            if (Object* still = LookUpObjectInIDMapLocked(id))
            {
                ForgetListedComponents({still});
                Object::DestroyAndFree(still);
            }
        }
    }
    for (const auto& behaviour : collectedBehaviours)
    {
        Object* object = LookUpObjectInIDMapLocked(behaviour.first);
        if (object == nullptr)
            object = LoadPersistentObject(behaviour.first);
        if (object == nullptr)
            continue;
        if (StillHasGameObject(*object, behaviour.second))
        {
            if (PersistentManager* persistent = GetPersistentManagerInstance())
                persistent->ReloadObjectFromDisk(object);
        }
        else
        {
            ForgetListedComponents({object});
            Object::DestroyAndFree(object);
        }
    }
    ForgetListedComponents(LookUpAll(unused));
    for (InstanceID id : unused)
    {
        Object* object = LookUpObjectInIDMapLocked(id);
        if (object != nullptr && !IsProtected(*object))
            Object::DestroyAndFree(object);
    }
    if (PersistentManager* persistent = GetPersistentManagerInstance())
        persistent->UnloadUnusedStreams();

    int loadedNow = int(GetObjectIDMapSize());
    float milliseconds = float(AbsoluteTimeToNanoseconds(GetAbsoluteTime() - start)) * 1e-9f * 1000.0f;
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d. Operation took %f ms.\n",
                  loadedAtStart - loadedNow, loadedNow, milliseconds);
}

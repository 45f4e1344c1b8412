#include "Runtime/Misc/LoadedSceneCheck.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <unordered_set>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Prefetch.h"

using Tavro::Component;
using Tavro::GameObject;
using Tavro::Transform;

namespace
{
// The marks of one check: a game object read in this load, a component that
// a checked list keeps.
enum : UInt32
{
    kLoadedGameObject = 1,
    kListedComponent = 2,
};

const char* ClassNameOf(const Object& object)
{
    return Object::GetClassName(object).c_str();
}

// A game object's list holds a component that names another game object or
// none: the entry is removed by the caller.
void ReportListsAnothers(GameObject& go, const Object& component)
{
    TAVRO_REPORT(FormatToString("The game object '%s' lists a %s that does not name it as its game object; the "
                                "entry is removed",
                                go.GetName(), ClassNameOf(component)),
                 kError, go.GetInstanceID());
}

// The file a loaded object was read from, for the reports that skip part of
// it: a scene object's is the file the queue was read from, an asset's the
// one its ID belongs to (mended: the file of the object's file-relative
// reference was named, the first file opened, for every object); empty when
// not known.
std::string FileOf(const AwakeQueue& queue, const Object& object)
{
    if (!object.IsPersistent())
        return queue.GetFilePath();
    PersistentManager* persistent = GetPersistentManagerInstance();
    return persistent != nullptr ? persistent->InstanceIDToPathName(object.GetInstanceID()) : std::string();
}

// Keeps the entries of the game object's list that load, name it as their
// game object and come once, with the class each really is; a second
// transform goes too. Returns the components kept.
void CheckComponentList(const AwakeQueue& queue, GameObject& go, UInt32 pass)
{
    GameObject::Container& list = go.GetComponentContainerInternal();
    bool hasTransform = false;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); i++)
    {
        // Resolved by the game object, which makes the entry's recorded
        // class the component's own.
        Component* component = go.GetComponentPtrAtIndex(int(i));
        if (component == nullptr)
        {
            TAVRO_REPORT(FormatToString("Component %s could not be loaded when loading game object '%s' of the file "
                                        "'%s'. Cleaning up!",
                                        Object::ClassIDToClassName(list[i].first).c_str(), go.GetName(),
                                        FileOf(queue, go).c_str()),
                         kError, go.GetInstanceID());
            continue;
        }
        if (component->GetGameObjectInstanceID() != go.GetInstanceID())
        {
            ReportListsAnothers(go, *component);
            continue;
        }
        if (component->GetPassMarks(pass) & kListedComponent)
        {
            TAVRO_REPORT(FormatToString("The game object '%s' lists its %s twice; the second entry is removed",
                                        go.GetName(), ClassNameOf(*component)),
                         kError, go.GetInstanceID());
            continue;
        }
        bool isTransform = component->IsDerivedFrom(kTransformClassID);
        if (isTransform && hasTransform)
        {
            TAVRO_REPORT(FormatToString("The game object '%s' lists a second Transform; the entry is removed",
                                        go.GetName()),
                         kError, go.GetInstanceID());
            continue;
        }
        hasTransform = hasTransform || isTransform;
        component->AddPassMarks(pass, kListedComponent);
        list[kept++] = list[i];
    }
    list.resize(kept);
}

// By the IDs the entries hold: none is resolved (one not read yet would be
// read alone for it).
bool ListsByID(GameObject& go, InstanceID component)
{
    for (const GameObject::ComponentPair& pair : go.GetComponentContainerInternal())
    {
        if (pair.second.GetInstanceID() == component)
            return true;
    }
    return false;
}

bool IsListedBy(GameObject& go, Component& component, UInt32 pass)
{
    // A game object read with the component has had its list checked, and
    // a checked list holds only its own components.
    if (go.GetPassMarks(pass) & kLoadedGameObject)
        return (component.GetPassMarks(pass) & kListedComponent) != 0;
    return go.GetComponentIndex(&component) != -1;
}
} // namespace

void CheckLoadedScene(const AwakeQueue& queue)
{
    std::vector<GameObject*> gameObjects;
    std::vector<Component*> components;
    std::vector<Transform*> transforms;
    // Sorted by the classes the queue recorded: the objects themselves are
    // first visited by the checks, not by this sorting as well (at a large
    // level every visit is a cache miss per object).
    for (int q = 0; q < AwakeQueue::kQueueCount; q++)
    {
        for (const AwakeQueue::Item& item : queue.GetQueue(q))
        {
            if (item.object == nullptr)
                continue;
            if (Object::IsDerivedFrom(item.classID, kGameObjectClassID))
                gameObjects.push_back(static_cast<GameObject*>(item.object));
            else if (Object::IsDerivedFrom(item.classID, kComponentClassID))
            {
                components.push_back(static_cast<Component*>(item.object));
                if (Object::IsDerivedFrom(item.classID, kTransformClassID))
                    transforms.push_back(static_cast<Transform*>(item.object));
            }
        }
    }
    if (gameObjects.empty() && components.empty())
        return;

    // A list's check looks at no other game object's mark, so each game
    // object is marked as its list is checked.
    const UInt32 pass = Object::BeginMarkPass();
    for (size_t i = 0; i < gameObjects.size(); i++)
    {
        PrefetchAhead(gameObjects.data(), gameObjects.size(), i, Tavro::kGameObjectPrefetchBytes);
        GameObject* go = gameObjects[i];
        go->AddPassMarks(pass, kLoadedGameObject);
        CheckComponentList(queue, *go, pass);
    }

    for (size_t i = 0; i < components.size(); i++)
    {
        PrefetchAhead(components.data(), components.size(), i, sizeof(Component));
        Component* component = components[i];
        GameObject* go = component->GetGameObjectPtr();
        if (go == nullptr || IsListedBy(*go, *component, pass))
            continue;
        TAVRO_REPORT(FormatToString("The %s of '%s' is not listed by its game object; it is cut loose from it",
                                    ClassNameOf(*component), go->GetName()),
                     kError, component->GetInstanceID());
        component->SetGameObjectInternal(nullptr);
    }

    Transform::CheckLoadedHierarchy(transforms);
}

namespace
{
// The file an object was read from, for a report.
std::string FileOf(const Object& object)
{
    PersistentManager* persistent = GetPersistentManagerInstance();
    return persistent != nullptr ? persistent->InstanceIDToPathName(object.GetInstanceID()) : std::string();
}

// The game objects and transforms read alone whose lists named objects not
// read yet, by ID, until each is freed. Few ever are: a level checks its own
// lists whole, and a hand of play reads a handful of objects alone.
struct ListsReadAlone
{
    Mutex mutex;
    std::vector<InstanceID> holders;
    std::atomic<size_t> count{0};
};

ListsReadAlone& TheListsReadAlone()
{
    // Kept for the process: a destruction at exit may still ask.
    static ListsReadAlone& lists = *new ListsReadAlone;
    return lists;
}

void NoteListReadAlone(Object& holder)
{
    ListsReadAlone& lists = TheListsReadAlone();
    Mutex::AutoLock lock(lists.mutex);
    // An object freed and read again keeps its ID, and its entry.
    if (std::find(lists.holders.begin(), lists.holders.end(), holder.GetInstanceID()) == lists.holders.end())
        lists.holders.push_back(holder.GetInstanceID());
    lists.count.store(lists.holders.size(), std::memory_order_relaxed);
}

bool ListsUnresolvedComponent(GameObject& go)
{
    for (const GameObject::ComponentPair& pair : go.GetComponentContainerInternal())
    {
        if (pair.second.IsTagged() && !pair.second.IsNull())
            return true;
    }
    return false;
}

// Drops the entries that hold the component, about to be freed, of another
// game object; entries are compared, none is followed.
void DropComponentOfAnother(GameObject& go, Component& dying)
{
    if (dying.GetGameObjectInstanceID() == go.GetInstanceID())
        return;
    GameObject::Container& list = go.GetComponentContainerInternal();
    for (size_t i = 0; i < list.size();)
    {
        if (!list[i].second.IsTagged() && list[i].second.GetWord() == reinterpret_cast<uintptr_t>(&dying))
        {
            ReportListsAnothers(go, dying);
            list.erase(list.begin() + long(i));
        }
        else
            i++;
    }
}

// A game object read alone keeps the entries of its list that come once and,
// where the component is in memory already, name it, its class recorded as
// the component's own. The others' components are checked as each is read,
// and their classes as the game object meets them.
void CheckListReadAlone(GameObject& go)
{
    GameObject::Container& list = go.GetComponentContainerInternal();
    std::unordered_set<InstanceID> seen;
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); i++)
    {
        InstanceID id = list[i].second.GetInstanceID();
        Object* there = id != 0 ? LookUpObjectInIDMap(id) : nullptr;
        // In memory, so resolving reads nothing.
        Component* component = there != nullptr && there->IsDerivedFrom(kComponentClassID)
                                   ? go.GetComponentPtrAtIndex(int(i))
                                   : nullptr;
        if (component != nullptr && component->GetGameObjectInstanceID() != go.GetInstanceID())
        {
            ReportListsAnothers(go, *component);
            continue;
        }
        if (id != 0 && !seen.insert(id).second)
        {
            TAVRO_REPORT(FormatToString("The game object '%s' lists its %s twice; the second entry is removed",
                                        go.GetName(), Object::ClassIDToClassName(list[i].first).c_str()),
                         kError, go.GetInstanceID());
            continue;
        }
        list[kept++] = list[i];
    }
    list.resize(kept);
}
} // namespace

bool CheckObjectReadAlone(Object& object)
{
    if (object.IsDerivedFrom(kGameObjectClassID))
    {
        GameObject& go = static_cast<GameObject&>(object);
        CheckListReadAlone(go);
        if (ListsUnresolvedComponent(go))
            NoteListReadAlone(go);
        return true;
    }
    if (!object.IsDerivedFrom(kComponentClassID))
        return true;
    Component& component = static_cast<Component&>(object);
    GameObject* go = component.GetGameObjectPtr();
    // Behaviours may live without a game object (script objects); any other
    // component without one is nothing's, and a list that named it would
    // hold a component that is not its own.
    if (go == nullptr && !component.IsDerivedFrom(kBehaviourClassID))
    {
        TAVRO_REPORT(FormatToString("A %s without a game object in '%s' is not loaded", ClassNameOf(component),
                                    FileOf(component).c_str()),
                     kError, 0);
        return false;
    }
    if (go != nullptr && !ListsByID(*go, component.GetInstanceID()))
    {
        TAVRO_REPORT(FormatToString("The %s of '%s' in '%s' is not listed by its game object; it is not loaded",
                                    ClassNameOf(component), go->GetName(), FileOf(component).c_str()),
                     kError, go->GetInstanceID());
        return false;
    }
    if (go == nullptr || !component.IsDerivedFrom(kTransformClassID))
        return true;
    Transform& transform = static_cast<Transform&>(component);
    if (!transform.CheckLinksReadAlone())
    {
        // Its game object, read alone for it and awake before it, may hold
        // it already: the entry is emptied in place, as for a component
        // that cannot be loaded. That game object's own awake may be walking
        // its list, resolving this very entry, and an entry taken out would
        // move the others under the walk.
        const InstanceID id = transform.GetInstanceID();
        for (GameObject::ComponentPair& pair : go->GetComponentContainerInternal())
        {
            if (pair.second.GetInstanceID() == id)
                pair.second = nullptr;
        }
        return false;
    }
    if (transform.ListsUnresolvedChild())
        NoteListReadAlone(transform);
    return true;
}

void ForgetInListsReadAlone(Component& dying)
{
    ListsReadAlone& lists = TheListsReadAlone();
    if (lists.count.load(std::memory_order_relaxed) == 0)
        return;
    Mutex::AutoLock lock(lists.mutex);
    const bool transform = dying.IsDerivedFrom(kTransformClassID);
    size_t kept = 0;
    for (InstanceID id : lists.holders)
    {
        // A holder freed since is looked up no more.
        Object* holder = LookUpObjectInIDMap(id);
        if (holder == nullptr || holder == &dying)
            continue;
        if (holder->IsDerivedFrom(kGameObjectClassID))
            DropComponentOfAnother(static_cast<GameObject&>(*holder), dying);
        else if (transform && holder->IsDerivedFrom(kTransformClassID))
            static_cast<Transform*>(holder)->DropChildOfAnother(static_cast<Transform&>(dying));
        lists.holders[kept++] = id;
    }
    lists.holders.resize(kept);
    lists.count.store(kept, std::memory_order_relaxed);
}

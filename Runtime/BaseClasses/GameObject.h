#pragma once

// Scene objects: a GameObject is a named holder of components with a layer,
// a tag and an active flag; a Component is a part attached to one game
// object. The game object owns the list of its components; destroying them
// is the caller's (the object-destruction utilities) before the game object
// itself goes.

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Utilities/LinkedList.h"

// The awake modes of this area.
enum AwakeFromLoadMode
{
    kDefaultAwakeFromLoad = 0,
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,
    kActivateAwakeFromLoad = 8,
};

// Deactivation modes passed to Component::Deactivate.
enum DeactivateOperation
{
    kNormalDeactivate = 0,
    kDeprecatedDeactivateToggleForLevelLoad = 1,
    // The component alone is about to be destroyed.
    kWillDestroySingleComponentDeactivate = 2,
    // The game object and everything below it are about to be destroyed.
    kWillDestroyGameObjectDeactivate = 3,
};

// Kinds of messages a component may want; senders skip game objects whose
// mask lacks the kind.
enum SupportedMessages
{
    kHasOnTransformChanged = 1 << 3,
};

class AwakeQueue;

namespace Tavro
{

class GameObject;

class Component : public EditorExtension
{
    REGISTER_DERIVED_CLASS(Component, EditorExtension)
    DECLARE_OBJECT_SERIALIZE(Component)
public:
    Component(MemLabelId label, ObjectCreationMode mode);
    // Posts "OnDestroyedComponent" for this component.
    ~Component() override;

    virtual UInt32 GetSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(UInt32 mask) { (void)mask; }
    virtual void WillDestroyComponent() {}
    virtual void Deactivate(DeactivateOperation operation) { (void)operation; }

    const char* GetName() const override;
    void SetName(const char* name) override;
    void CheckConsistency() override;

    GameObject* GetGameObjectPtr() { return m_GameObject.Get(); }
    GameObject& GetGameObject() { return *m_GameObject.Get(); }
    const GameObject* GetGameObjectPtr() const { return const_cast<Component*>(this)->m_GameObject.Get(); }
    InstanceID GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    bool IsActive() const;

    void SendMessageToSelf(const MessageIdentifier& message, MessageData& data);
    void SendMessageToGameObject(const MessageIdentifier& message, MessageData& data);

    // For the game object's list bookkeeping and for readers.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }
    TaggedObjectPtr<GameObject>& GetGameObjectReference() { return m_GameObject; }

private:
    TaggedObjectPtr<GameObject> m_GameObject;
};

class GameObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(GameObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE(GameObject)
public:
    typedef std::pair<ClassID, TaggedObjectPtr<Component>> ComponentPair;
    typedef std::vector<ComponentPair, STLAllocator<ComponentPair>> Container;

    GameObject(MemLabelId label, ObjectCreationMode mode);
    // Leaves its active list; does not destroy the components.
    ~GameObject() override;

    // Object slots.
    void OnAwake(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // Components.
    void AddComponentInternal(Component* component);
    void RemoveComponentAtIndex(int index);
    int GetComponentIndex(const Component* component);
    int GetComponentCount() const { return int(m_Component.size()); }
    // An entry's component is resolved through ComponentAt, so that what
    // the entry records of its class is the component's own.
    Component& GetComponentAtIndex(int index) { return *ComponentAt(size_t(index)); }
    Component* GetComponentPtrAtIndex(int index) { return ComponentAt(size_t(index)); }
    // The class of the entry's component (resolved first); the recorded
    // class where it cannot be loaded.
    ClassID GetComponentClassIDAtIndex(int index);
    Component* FindComponentDerivedFrom(ClassID classID);
    Component* FindComponentOfExactClass(ClassID classID);
    int CountComponentsDerivedFrom(ClassID classID);
    template<class T>
    T* QueryComponent()
    {
        return static_cast<T*>(FindComponentDerivedFrom(T::GetClassIDStatic()));
    }
    Container& GetComponentContainerInternal() { return m_Component; }

    // Active state.
    bool IsActiveInHierarchy();
    bool IsSelfActive() const { return m_IsActive; }
    void SetSelfActiveInternal(bool active) { m_IsActive = active; }
    void Activate();
    void Deactivate(DeactivateOperation operation);
    void SetActiveRecursively(bool active);
    void RefreshActivation();
    bool IsActivating() const { return m_IsActivating; }
    bool IsDestroying() const { return m_IsDestroying; }

    // Layer, tag.
    UInt32 GetLayer() const { return m_Layer; }
    UInt32 GetLayerMask() const { return 1u << m_Layer; }
    void SetLayer(int layer);
    UInt16 GetTag() const { return m_Tag; }
    void SetTag(UInt32 tag);
    void UpdateActiveListMembership();

    // Messages.
    UInt32 GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateSupportedMessages();
    void SendMessageToComponents(const MessageIdentifier& message, MessageData& data);
    bool CanHandleMessage(const MessageIdentifier& message);

    void WillDestroyGameObject();

    // For readers and tests.
    UInt8 GetActiveCacheInternal() const { return m_ActiveCache; }
    void InvalidateActiveCache() { m_ActiveCache = 0xFF; }

private:
    // The entry's component, resolved. Look-ups by class and the message
    // dispatch go by the class each entry records, without touching the
    // component, and a file records it beside the reference: an entry is
    // stored as a reference and becomes a pointer only here, and the moment
    // it does, a record naming another class than the component's takes the
    // component's own (reported). A pointer entry's record is the
    // component's own from then on, as it is for one added or cloned, so
    // that no look-up hands one class out as another, whichever path (a
    // level's load, an object read alone, the loading thread) brought either
    // of them in.
    Component* ComponentAt(size_t index)
    {
        ClassID recorded = 0;
        return RecordedComponentAt(index, recorded);
    }
    // Resolves a stored entry. Reading its component alone may change this
    // list (its check, or its awake walking the list and resolving this
    // very entry, or destroying the component and adding another): the
    // component goes to the entry that still holds the reference, or holds
    // the component already, wherever it stands then, and `index` is left
    // there; null when no entry does, or when the read left no component
    // under the entry's ID.
    Component* ResolveEntry(size_t& index);
    // The entry's component; `classID`, the entry's record on the way in,
    // is its record after a read that resolved it.
    Component* RecordedComponentAt(size_t index, ClassID& classID)
    {
        TaggedObjectPtr<Component>& link = m_Component[index].second;
        if (!link.IsTagged())
            return link.GetResolved();
        Component* component = ResolveEntry(index);
        if (component != nullptr)
            classID = m_Component[index].first;
        return component;
    }
    // The first component whose record matches, a record corrected by the
    // read that resolved its entry asked again; from the first match still
    // stored on, the rest of the look-up.
    template<class Matches>
    Component* FindComponentWhere(Matches matches);
    template<class Matches>
    __attribute__((noinline)) Component* FindComponentFromStoredEntry(size_t index, Matches matches);
    void UpdateActivation(DeactivateOperation operation);
    void PropagateActivation(DeactivateOperation operation, AwakeQueue& awakeQueue);
    // The two halves of one game object's turn in PropagateActivation:
    // before its children (false when it is already activating) and after.
    struct ActivationStep;
    struct ActivationLists;
    bool BeginActivation(ActivationStep& step, ActivationLists& lists);
    void FinishActivation(const ActivationStep& step, DeactivateOperation operation, AwakeQueue& awakeQueue);

    Container m_Component;
    UInt32 m_Layer;
    UInt16 m_Tag;
    bool m_IsActive;
    UInt8 m_ActiveCache;
    bool m_IsDestroying;
    bool m_IsActivating;
    UInt32 m_SupportedMessages;
    LabelString m_Name;
    LinkedListElement<GameObject> m_ActiveGOList;

    friend struct GameObjectAccess;
};

// What a walk over a level's game objects asks for ahead of each one
// (Runtime/Utilities/Prefetch.h): the game object itself. Its components
// and its list of them lie in slabs of their own sizes (the game objects'
// allocator pools small blocks), each in the order the level's reader made
// them, so a walk in that order meets them one after another too.
const size_t kGameObjectPrefetchBytes = sizeof(GameObject);

// The two program-wide lists of game objects active in the hierarchy.
struct ActiveGameObjectLists
{
    LinkedList<GameObject> tagged;
    LinkedList<GameObject> untagged;
};
ActiveGameObjectLists& GetActiveGameObjectLists();

} // namespace Tavro

// What game objects need of the rest of the engine: the transform hierarchy,
// the notification manager and adding a component by class. The engine's
// start-up installs the areas' own (Runtime/Misc/Player/EngineWiring.cpp);
// each has a plain default (no hierarchy, no observers, the object model's
// own component creation).
struct GameObjectServices
{
    // The game object of the father of the game object's transform, or null.
    Tavro::GameObject* (*getParent)(Tavro::GameObject& gameObject);
    // The game objects of the transform's children, in child order.
    void (*getChildren)(Tavro::GameObject& gameObject, std::vector<Tavro::GameObject*>& children);
    // Posts "OnDestroyedComponent" for a component being destroyed.
    void (*postComponentDestroyed)(Tavro::Component& component);
    // Adds a component of the class, as code adding a component does.
    Tavro::Component* (*addComponentByClassID)(Tavro::GameObject& gameObject, ClassID classID);
};
void SetGameObjectServices(const GameObjectServices* services);

// Creation by class, Reset, attach, Reset, ResetToContextDefaults and wake
// with mode 4; null when the class cannot be produced.
Tavro::Component* AddComponentByClassIDDefault(Tavro::GameObject& gameObject, ClassID classID);

// Objects with a problem found after loading, as (instance ID, text).
const std::vector<std::pair<InstanceID, std::string>>& GetObjectMessageList();
void AddObjectMessage(InstanceID id, const std::string& text);

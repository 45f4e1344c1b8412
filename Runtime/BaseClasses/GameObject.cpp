#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectReferenceTransfer.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{

GameObjectServices gServices = {};

std::vector<std::pair<InstanceID, std::string>>& ObjectMessageList()
{
    static std::vector<std::pair<InstanceID, std::string>> list;
    return list;
}

void RemoveObjectMessage(InstanceID id)
{
    std::vector<std::pair<InstanceID, std::string>>& list = ObjectMessageList();
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].first == id)
        {
            list.erase(list.begin() + i);
            return;
        }
    }
}

// Meta flags of the owner references; 0x40 marks them strong.
const int kOwnerReferenceMetaFlags = 0x10041;

} // namespace

void SetGameObjectServices(const GameObjectServices* services)
{
    gServices = services ? *services : GameObjectServices();
}

const std::vector<std::pair<InstanceID, std::string>>& GetObjectMessageList()
{
    return ObjectMessageList();
}

void AddObjectMessage(InstanceID id, const std::string& text)
{
    Object* object = LookUpObjectInIDMap(id);
    if (object == nullptr)
        object = LoadPersistentObject(id);
    InstanceID key = object ? object->GetInstanceID() : id;
    std::vector<std::pair<InstanceID, std::string>>& list = ObjectMessageList();
    for (const std::pair<InstanceID, std::string>& entry : list)
    {
        if (entry.first == key)
            return;
    }
    list.push_back(std::make_pair(key, text));
}

Tavro::Component* AddComponentByClassIDDefault(Tavro::GameObject& gameObject, ClassID classID)
{
    Object* object = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateOnMainThread);
    if (object == nullptr || !object->IsDerivedFrom(kComponentClassID))
    {
        DeleteObject(object);
        TAVRO_REPORT(FormatToString("Can't add component because the component '%s' can't be produced.",
                                         Object::ClassIDToClassName(classID).c_str()), kError, gameObject.GetInstanceID());
        return nullptr;
    }
    Tavro::Component* component = static_cast<Tavro::Component*>(object);
    component->Reset();
    gameObject.AddComponentInternal(component);
    component->Reset();
    component->ResetToContextDefaults();
    component->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return component;
}

namespace Tavro
{

ActiveGameObjectLists& GetActiveGameObjectLists()
{
    static ActiveGameObjectLists lists;
    return lists;
}

// ---------------------------------------------------------------------------
// Component

IMPLEMENT_CLASS(Component, kComponentClassID)
IMPLEMENT_OBJECT_SERIALIZE(Component)

Component::Component(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
}

Component::~Component()
{
    if (gServices.postComponentDestroyed)
        gServices.postComponentDestroyed(*this);
    RemoveObjectMessage(GetInstanceID());
}

template<class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsOptionSet(kSkipOwnerReferences))
        return;
    ObjectReferenceField<GameObject> owner;
    owner.instanceID = m_GameObject.GetInstanceID();
    transfer.Transfer(owner, "m_GameObject", kOwnerReferenceMetaFlags);
    if (StoresReferences(transfer))
        m_GameObject.SetTaggedInstanceID(owner.instanceID);
}

const char* Component::GetName() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        return gameObject->GetName();
    return Object::GetClassName(*this).c_str();
}

void Component::SetName(const char* name)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->SetName(name);
}

bool Component::IsActive() const
{
    GameObject* gameObject = const_cast<Component*>(this)->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->GetComponentIndex(this) == -1)
    {
        TAVRO_REPORT(FormatToString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                                         Object::GetClassName(*this).c_str()), kError, gameObject->GetInstanceID());
        gameObject->AddComponentInternal(this);
    }
    // Behaviours may live without a game object (script objects).
    if (IsDerivedFrom(kBehaviourClassID))
        return;
    if (gameObject == nullptr)
        AddObjectMessage(GetInstanceID(), "GameObject pointer is invalid");
}

void Component::SendMessageToSelf(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    ClassID classID = GetClassID();
    if (handler.HasMessageCallback(classID, message.messageID))
        handler.HandleMessage(static_cast<Object*>(this), classID, message.messageID, data);
}

void Component::SendMessageToGameObject(const MessageIdentifier& message, MessageData& data)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->SendMessageToComponents(message, data);
}

// ---------------------------------------------------------------------------
// GameObject

IMPLEMENT_CLASS(GameObject, kGameObjectClassID)
IMPLEMENT_OBJECT_SERIALIZE(GameObject)

GameObject::GameObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(STLAllocator<ComponentPair>(kMemBaseObject)), m_Layer(0), m_Tag(0),
      m_IsActive(false), m_ActiveCache(0xFF), m_IsDestroying(false), m_IsActivating(false), m_SupportedMessages(0),
      m_Name(STLAllocator<char>(kMemSTL)), m_ActiveGOList(this)
{
}

GameObject::~GameObject()
{
    m_ActiveGOList.RemoveFromList();
}

template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if (!transfer.IsOptionSet(kSkipOwnerReferences))
    {
        typedef std::pair<SInt32, ObjectReferenceField<Component>> StoredPair;
        std::vector<StoredPair> stored;
        if (!transfer.IsReading())
        {
            stored.resize(m_Component.size());
            for (size_t i = 0; i < m_Component.size(); ++i)
            {
                stored[i].first = m_Component[i].first;
                stored[i].second.instanceID = m_Component[i].second.GetInstanceID();
            }
        }
        transfer.Transfer(stored, "m_Component", kOwnerReferenceMetaFlags);
        if (StoresReferences(transfer))
        {
            m_Component.resize(stored.size());
            for (size_t i = 0; i < stored.size(); ++i)
            {
                m_Component[i].first = stored[i].first;
                m_Component[i].second.SetTaggedInstanceID(stored[i].second.instanceID);
            }
        }
    }
    transfer.Transfer(m_Layer, "m_Layer");
    // A stored layer past 31 would be shifted out of every layer mask and
    // handed to physics as a group it has no row for: the default layer is
    // kept instead.
    if (transfer.IsReading() && m_Layer >= 32)
    {
        TAVRO_REPORT("A game object can only be in one layer. The layer needs to be in the range [0...31]", kError,
                     GetInstanceID());
        m_Layer = 0;
    }
    std::string name(m_Name.c_str(), m_Name.size());
    transfer.Transfer(name, "m_Name");
    if (transfer.IsReading())
        m_Name.assign(name.c_str(), name.size());
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    if (transfer.IsReading())
        m_ActiveCache = 0xFF;
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::OnAwake(int mode)
{
    Super::OnAwake(mode);
    UpdateSupportedMessages();
    UpdateActiveListMembership();
}

void GameObject::SetName(const char* name)
{
    m_Name.assign(name ? name : "");
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = ComponentAt(i);
        if (component != nullptr)
            component->SetHideFlags(flags);
    }
}

Component* GameObject::ResolveEntry(size_t& index)
{
    const uintptr_t word = m_Component[index].second.GetWord();
    const InstanceID id = InstanceID(UInt32(word & ~uintptr_t(1)));
    Component* component;
    // In memory (as the components of a level read whole are), nothing is
    // read and nothing runs: the entry stands where it stood.
    if (Object* object = LookUpObjectInIDMap(id))
    {
        component = object->IsDerivedFrom(Component::GetClassIDStatic()) ? static_cast<Component*>(object) : nullptr;
    }
    else
    {
        // Reading the component alone may change the list: its check may
        // empty the entry or take others out, and its awake, walking this
        // list, resolves this very entry, which then holds the component.
        // Its awake may also destroy it (a script replacing itself), leaving
        // the address read freed, or already that of a component added in
        // its place: the load hands the component out only while the ID map
        // still names it under the entry's ID, and asks the map before it
        // reads the component's class. One gone is nothing, as a refused one
        // is, and an entry holding the address handed out holds the
        // component read.
        component = static_cast<Component*>(LoadPersistentObjectOfClass(id, Component::GetClassIDStatic()));
        // The entry is the one that still holds the reference or the
        // component read, where it stood or found again; gone, nothing is
        // written and nothing is handed out as this game object's.
        const uintptr_t read = reinterpret_cast<uintptr_t>(component);
        auto holdsIt = [&](size_t i) {
            const uintptr_t held = m_Component[i].second.GetWord();
            return held == word || (component != nullptr && held == read);
        };
        if (index >= m_Component.size() || !holdsIt(index))
        {
            index = 0;
            while (index < m_Component.size() && !holdsIt(index))
                index++;
            if (index == m_Component.size())
                return nullptr;
        }
    }
    m_Component[index].second = component;
    if (component != nullptr && m_Component[index].first != component->GetClassID())
    {
        TAVRO_REPORT(FormatToString("The game object '%s' records its %s as class %d; corrected", GetName(),
                                    Object::GetClassName(*component).c_str(), m_Component[index].first),
                     kError, GetInstanceID());
        m_Component[index].first = component->GetClassID();
    }
    return component;
}

template<class Matches>
Component* GameObject::FindComponentWhere(Matches matches)
{
    // The records pick, and no component is touched but the one handed out,
    // until a match is an entry still stored as a reference.
    const size_t count = m_Component.size();
    for (size_t i = 0; i < count; ++i)
    {
        ComponentPair& pair = m_Component[i];
        if (!matches(pair.first))
            continue;
        if (pair.second.IsTagged())
            return FindComponentFromStoredEntry(i, matches);
        // An entry emptied in place (a refused component's) holds nothing.
        if (Component* component = pair.second.GetResolved())
            return component;
    }
    return nullptr;
}

template<class Matches>
Component* GameObject::FindComponentFromStoredEntry(size_t index, Matches matches)
{
    // Reading a component may change the list: its length is read again.
    for (size_t i = index; i < m_Component.size(); ++i)
    {
        const ClassID recorded = m_Component[i].first;
        if (!matches(recorded))
            continue;
        ClassID classID = recorded;
        Component* component = RecordedComponentAt(i, classID);
        if (component != nullptr && (classID == recorded || matches(classID)))
            return component;
    }
    return nullptr;
}

ClassID GameObject::GetComponentClassIDAtIndex(int index)
{
    ComponentAt(size_t(index));
    // A read that shortened the list leaves no class to tell.
    return size_t(index) < m_Component.size() ? m_Component[size_t(index)].first : ClassID(-1);
}

void GameObject::AddComponentInternal(Component* component)
{
    if (component == nullptr)
        return;
    m_Component.push_back(ComponentPair(component->GetClassID(), TaggedObjectPtr<Component>(component)));
    component->SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    component->OnAwake(IsActiveInHierarchy() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);

    MessageData data;
    data.SetObject(component, kComponentClassID);
    SendMessageToComponents(kDidAddComponent, data);
    UpdateSupportedMessages();
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || size_t(index) >= m_Component.size())
        return;
    Component* component = ComponentAt(size_t(index));
    if (size_t(index) >= m_Component.size())
        return;
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    UpdateSupportedMessages();
}

int GameObject::GetComponentIndex(const Component* component)
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (ComponentAt(i) == component)
            return int(i);
    }
    return -1;
}

Component* GameObject::FindComponentDerivedFrom(ClassID classID)
{
    return FindComponentWhere([classID](ClassID recorded) { return Object::IsDerivedFrom(recorded, classID); });
}

Component* GameObject::FindComponentOfExactClass(ClassID classID)
{
    return FindComponentWhere([classID](ClassID recorded) { return recorded == classID; });
}

int GameObject::CountComponentsDerivedFrom(ClassID classID)
{
    int count = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Object::IsDerivedFrom(m_Component[i].first, classID))
            ++count;
    }
    return count;
}

bool GameObject::IsActiveInHierarchy()
{
    if (m_ActiveCache == 0 || m_ActiveCache == 1)
        return m_ActiveCache != 0;
    // Up the fathers to the first whose answer is known, then the answer is
    // every one's on the way: a loop, not a recursion, as hierarchies are as
    // deep as the data make them. Each game object holds its own flag while
    // its fathers are asked, which ends a loop in the hierarchy. (The last
    // one below the known answer is not listed: a game object whose father
    // is answered already, as in a level's awakening from the roots down,
    // lists none.)
    std::vector<GameObject*> answeredByFather;
    GameObject* go = this;
    bool active;
    while (true)
    {
        // A game object stored in an asset file is never active.
        bool own = go->m_IsActive && !go->IsPersistent() && !go->IsPrefabAsset();
        go->m_ActiveCache = own ? 1 : 0;
        GameObject* parent = own && gServices.getParent ? gServices.getParent(*go) : nullptr;
        if (parent == nullptr)
        {
            active = own;
            break;
        }
        if (parent->m_ActiveCache == 0 || parent->m_ActiveCache == 1)
        {
            active = parent->m_ActiveCache != 0;
            go->m_ActiveCache = active ? 1 : 0;
            break;
        }
        answeredByFather.push_back(go);
        go = parent;
    }
    for (GameObject* below : answeredByFather)
        below->m_ActiveCache = active ? 1 : 0;
    return active;
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    m_IsActive = true;
    UpdateActivation(kNormalDeactivate);
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    if (IsActiveInHierarchy())
    {
        m_IsActive = false;
        UpdateActivation(operation);
    }
    else
    {
        m_IsActive = false;
    }
}

namespace
{
void SetSelfActiveBelow(GameObject& gameObject, bool active)
{
    if (!gServices.getChildren)
        return;
    std::vector<GameObject*> pending(1, &gameObject);
    std::vector<GameObject*> children;
    while (!pending.empty())
    {
        GameObject* go = pending.back();
        pending.pop_back();
        children.clear();
        gServices.getChildren(*go, children);
        for (GameObject* child : children)
        {
            if (child == nullptr)
                continue;
            child->SetSelfActiveInternal(active);
            pending.push_back(child);
        }
    }
}
} // namespace

void GameObject::SetActiveRecursively(bool active)
{
    if (IsPrefabAsset())
    {
        TAVRO_REPORT(FormatToString("Prefab GameObject's can not be made active! (%s)", GetName()), kError, GetInstanceID());
        return;
    }
    SetSelfActiveBelow(*this, active);
    m_IsActive = active;
    UpdateActivation(kNormalDeactivate);
}

void GameObject::RefreshActivation()
{
    if (m_ActiveCache != 0xFF)
        UpdateActivation(kNormalDeactivate);
}

void GameObject::UpdateActivation(DeactivateOperation operation)
{
    AwakeQueue queue;
    PropagateActivation(operation, queue);
    queue.AwakeAllInScriptOrder(kActivateAwakeFromLoad);
}

struct GameObject::ActivationStep
{
    GameObject* gameObject;
    bool changed;
    bool active;
    // The step's children in the walk's one list: [begin, end), next the
    // one to take.
    size_t begin;
    size_t next;
    size_t end;
};

// The children lists of the game objects on a walk, one after another, and
// the list the hierarchy fills for each (it may replace what it is given).
struct GameObject::ActivationLists
{
    std::vector<GameObject*> children;
    std::vector<GameObject*> found;
};

bool GameObject::BeginActivation(ActivationStep& step, ActivationLists& lists)
{
    if (m_IsActivating)
    {
        TAVRO_REPORT("GameObject is already being activated or deactivated.", kError, GetInstanceID());
        return false;
    }
    m_IsActivating = true;
    step.gameObject = this;
    if (m_ActiveCache == 0xFF)
    {
        step.changed = true;
        step.active = IsActiveInHierarchy();
    }
    else
    {
        bool wasActive = m_ActiveCache != 0;
        m_ActiveCache = 0xFF;
        step.active = IsActiveInHierarchy();
        step.changed = wasActive != step.active;
    }
    step.begin = step.next = lists.children.size();
    if (gServices.getChildren)
    {
        lists.found.clear();
        gServices.getChildren(*this, lists.found);
        lists.children.insert(lists.children.end(), lists.found.begin(), lists.found.end());
    }
    step.end = lists.children.size();
    return true;
}

void GameObject::FinishActivation(const ActivationStep& step, DeactivateOperation operation, AwakeQueue& queue)
{
    if (step.changed)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = ComponentAt(i);
            if (component == nullptr)
                continue;
            if (step.active)
            {
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
            {
                component->Deactivate(operation);
            }
        }
        if (step.active)
            UpdateActiveListMembership();
        else
            m_ActiveGOList.RemoveFromList();
    }
    m_IsActivating = false;
}

void GameObject::PropagateActivation(DeactivateOperation operation, AwakeQueue& queue)
{
    // Children before each game object's own components, with a stack of
    // our own: hierarchies are as deep as the data make them. The children
    // lists of the game objects on the walk lie one after another in one
    // array, so a deep hierarchy allocates no list per game object, and one
    // without children needs no stack.
    ActivationLists lists;
    ActivationStep first{};
    if (!BeginActivation(first, lists))
        return;
    if (first.end == first.begin)
    {
        FinishActivation(first, operation, queue);
        return;
    }
    std::vector<ActivationStep> stack(1, first);
    while (!stack.empty())
    {
        ActivationStep& top = stack.back();
        if (top.next < top.end)
        {
            GameObject* child = lists.children[top.next++];
            if (child == nullptr)
                continue;
            // Above every list still being walked: it goes when its step does.
            ActivationStep step{};
            if (child->BeginActivation(step, lists))
                stack.push_back(step);
            continue;
        }
        top.gameObject->FinishActivation(top, operation, queue);
        lists.children.resize(top.begin);
        stack.pop_back();
    }
}

void GameObject::SetLayer(int layer)
{
    if (layer < 0 || layer >= 32)
    {
        TAVRO_REPORT("A game object can only be in one layer. The layer needs to be in the range [0...31]", kError, GetInstanceID());
        return;
    }
    m_Layer = UInt32(layer);
    MessageData none;
    SendMessageToComponents(kLayerChanged, none);
}

void GameObject::SetTag(UInt32 tag)
{
    m_Tag = UInt16(tag);
    UpdateActiveListMembership();
    MessageData none;
    SendMessageToComponents(kLayerChanged, none);
}

void GameObject::UpdateActiveListMembership()
{
    m_ActiveGOList.RemoveFromList();
    if (!IsActiveInHierarchy())
        return;
    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    if (m_Tag != 0)
        lists.tagged.push_back(m_ActiveGOList);
    else
        lists.untagged.push_back(m_ActiveGOList);
}

void GameObject::UpdateSupportedMessages()
{
    UInt32 old = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (m_IsDestroying)
        return;
    UInt32 mask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = ComponentAt(i);
        if (component != nullptr)
            mask |= component->GetSupportedMessages();
    }
    m_SupportedMessages = mask;
    if (mask == old)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = ComponentAt(i);
        if (component != nullptr)
            component->SupportedMessagesDidChange(mask);
    }
}

void GameObject::SendMessageToComponents(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    int messageID = message.messageID;
    const InstanceID self = GetInstanceID();
    // The length is read again each time: receivers may add components.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ClassID recorded = m_Component[i].first;
        if (!handler.HasMessageCallback(recorded, messageID))
            continue;
        ClassID classID = recorded;
        Component* component = RecordedComponentAt(i, classID);
        if (component == nullptr || (classID != recorded && !handler.HasMessageCallback(classID, messageID)))
            continue;
        handler.HandleMessage(static_cast<Object*>(component), classID, messageID, data);
        // A receiver may destroy this game object: nothing of it is read after.
        if (LookUpObjectInIDMap(self) != this)
            return;
    }
}

bool GameObject::CanHandleMessage(const MessageIdentifier& message)
{
    const MessageHandler& handler = GetMessageHandler();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ClassID recorded = m_Component[i].first;
        if (!handler.HasMessageCallback(recorded, message.messageID))
            continue;
        ClassID classID = recorded;
        Component* component = RecordedComponentAt(i, classID);
        if (component != nullptr && (classID == recorded || handler.HasMessageCallback(classID, message.messageID)) &&
            handler.CanClassHandleMessage(static_cast<Object*>(component), classID, message.messageID))
            return true;
    }
    return false;
}

void GameObject::WillDestroyGameObject()
{
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = ComponentAt(i);
        if (component != nullptr)
            component->WillDestroyComponent();
    }
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();

    for (size_t i = 0; i < m_Component.size();)
    {
        if (!IsObjectAvailable(m_Component[i].second.GetInstanceID()))
        {
            TAVRO_REPORT(FormatToString("Component %s could not be loaded when loading game object. Cleaning up!",
                                             Object::ClassIDToClassName(m_Component[i].first).c_str()), kError, GetInstanceID());
            m_Component.erase(m_Component.begin() + i);
        }
        else
        {
            ++i;
        }
    }

    for (size_t i = 0; i < m_Component.size(); ++i)
        ComponentAt(i);

    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = ComponentAt(i);
        const std::string& className = Object::ClassIDToClassName(m_Component[i].first);
        if (component == nullptr)
        {
            TAVRO_REPORT("Failed to load component (" + className + ")! Removing it!", kError, GetInstanceID());
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == this)
        {
            ++i;
            continue;
        }
        if (owner == nullptr)
        {
            component->SetGameObjectInternal(this);
            TAVRO_REPORT("Component (" + className + ") has a broken GameObject reference. Fixing!", kError, GetInstanceID());
            continue;
        }
        TAVRO_REPORT("Failed to load component (" + className + ")! Removing it!", kError, GetInstanceID());
        component->SetHideFlags(kHideInHierarchy | kDontSave | kNotEditable);
        m_Component.erase(m_Component.begin() + i);
    }

    bool hasTransform = false;
    for (size_t i = 0; i < m_Component.size(); ++i)
        hasTransform = hasTransform || m_Component[i].first == kTransformClassID;
    if (!hasTransform)
    {
        TAVRO_REPORT("Transform component could not be found on game object. Adding one!", kError, GetInstanceID());
        if (gServices.addComponentByClassID)
            gServices.addComponentByClassID(*this, kTransformClassID);
        else
            AddComponentByClassIDDefault(*this, kTransformClassID);
    }
    UpdateSupportedMessages();
}

} // namespace Tavro

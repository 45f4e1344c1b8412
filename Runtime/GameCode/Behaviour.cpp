/*
 * Runs the per-frame callbacks of behaviours in a fixed order. A behaviour calls AddToManager or
 * RemoveFromManager when the combination of its enabled flag and its game object's activity flips.
 * A manager keeps a pending and an active list for each order index; additions wait in pending
 * until the next update merges them, and the lists then run by ascending index. The four managers
 * share that loop and differ in the list contents and the callback they invoke.
 */
#include "Runtime/GameCode/Behaviour.h"

#include "Runtime/BaseClasses/ObjectReferenceTransfer.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_ABSTRACT_CLASS(Behaviour, kBehaviourClassID)
IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

namespace
{
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;
} // namespace

Behaviour::Behaviour(MemLabelId label, ObjectCreationMode mode) : Component(label, mode), m_Enabled(1), m_IsAdded(false)
{
}

Behaviour::~Behaviour()
{
}

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    transfer.Align();
}

void Behaviour::OnAwake(int mode)
{
    Super::OnAwake(mode);
    GameObject* gameObject = GetGameObjectPtr();
    UpdateEnabledState(gameObject != nullptr && gameObject->IsActiveInHierarchy());
}

void Behaviour::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // m_Enabled keeps its value, so the next OnAwake on an active object adds the behaviour again.
    UpdateEnabledState(false);
}

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    GameObject* gameObject = GetGameObjectPtr();
    UpdateEnabledState(gameObject != nullptr && gameObject->IsActiveInHierarchy());
}

void Behaviour::UpdateEnabledState(bool active)
{
    bool shouldBeAdded = active && m_Enabled != 0;
    // Makes repeated calls harmless: a second OnAwake does not add twice. The flag is changed
    // before the manager call, so a nested call already sees the new state.
    if (shouldBeAdded == m_IsAdded)
        return;
    m_IsAdded = shouldBeAdded;
    if (shouldBeAdded)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::InitializeClass()
{
    // One pointer stands for all four, since they are created and cleared together. The getters
    // call this each time, so the managers appear on first use.
    if (gBehaviourManager != nullptr)
        return;
    gBehaviourManager = new BehaviourManager();
    gFixedBehaviourManager = new FixedBehaviourManager();
    gLateBehaviourManager = new LateBehaviourManager();
    gUpdateManager = new UpdateManager();
}

void Behaviour::CleanupClass()
{
    delete gBehaviourManager;
    delete gFixedBehaviourManager;
    delete gLateBehaviourManager;
    delete gUpdateManager;
    gBehaviourManager = nullptr;
    gFixedBehaviourManager = nullptr;
    gLateBehaviourManager = nullptr;
    gUpdateManager = nullptr;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    // Frees the lists only; the behaviours linked in them are not owned.
    for (std::map<int, Lists*>::iterator i = m_Lists.begin(); i != m_Lists.end(); ++i)
        delete i->second;
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int orderIndex)
{
    // The map creates a null entry for a new index, which is filled through the reference.
    // Unlinking the node first keeps it in one list at a time.
    Lists*& lists = m_Lists[orderIndex];
    if (lists == nullptr)
        lists = new Lists();
    node.RemoveFromList();
    lists->pending.push_back(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (std::map<int, Lists*>::iterator i = m_Lists.begin(); i != m_Lists.end(); ++i)
    {
        Lists& lists = *i->second;
        // Appending a node unlinks it from its old list, which is what ends this loop.
        while (!lists.pending.empty())
            lists.active.push_back(lists.pending.front());
    }
}

bool BaseBehaviourManager::IsEmpty()
{
    for (std::map<int, Lists*>::iterator i = m_Lists.begin(); i != m_Lists.end(); ++i)
        if (!i->second->active.empty() || !i->second->pending.empty())
            return false;
    return true;
}

template<class Call>
void BaseBehaviourManager::CommonUpdate(Call call)
{
    IntegrateLists();
    for (std::map<int, Lists*>::iterator i = m_Lists.begin(); i != m_Lists.end(); ++i)
    {
        Lists& lists = *i->second;
        BehaviourList local;
        // The pass works through a detached list, and each node returns to active before its call.
        // The behaviour may therefore remove or destroy itself, as the loop does not touch the
        // node afterwards. With A, B and C listed, A may remove B and C runs next. Anything added
        // during the pass goes to pending and first runs in the next one.
        local.swap(lists.active);
        while (!local.empty())
        {
            BehaviourListNode& node = local.front();
            lists.active.push_back(node);
            call(*node.GetData());
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
}

void FixedBehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.FixedUpdate(); });
}

void LateBehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.LateUpdate(); });
}

void UpdateManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
}

BehaviourManager& GetBehaviourManager()
{
    Behaviour::InitializeClass();
    return *gBehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    Behaviour::InitializeClass();
    return *gFixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    Behaviour::InitializeClass();
    return *gLateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    Behaviour::InitializeClass();
    return *gUpdateManager;
}

} // namespace Tavro

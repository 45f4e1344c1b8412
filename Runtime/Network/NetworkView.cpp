#include "Runtime/Network/NetworkView.h"

#include <cmath>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace NetworkKit;

IMPLEMENT_CLASS(NetworkView, kNetworkViewClassID)
IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

namespace
{
NetworkRPCScripts* gScripts = nullptr;
// The stored view ID is marked not editable in the type tree.
const int kViewIDMetaFlags = 16;

NetAddress UnknownOwner()
{
    NetAddress address;
    address.binaryAddress = 0;
    return address;
}
} // namespace

void SetNetworkRPCScripts(NetworkRPCScripts* scripts)
{
    gScripts = scripts;
}

NetworkRPCScripts* GetNetworkRPCScripts()
{
    return gScripts;
}

void NetworkView::InitializeClass() {}
void NetworkView::CleanupClass() {}

NetworkView::NetworkView(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_OwnerAddress(UnknownOwner())
{
}

NetworkView::~NetworkView()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveFromAllViews(*this);
}

template<class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", TransferMetaFlags(kViewIDMetaFlags));
}

void NetworkView::OnAwake(int mode)
{
    Behaviour::OnAwake(mode);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    manager->AddToAllViews(*this);
    if ((mode & 1) && m_ViewID.type == 1)
        m_ViewID.levelPrefix = uint32_t(manager->GetLevelPrefix());
}

void NetworkView::Reset()
{
    Behaviour::Reset();
    if (!m_Observed.IsValid())
    {
        Tavro::GameObject* gameObject = GetGameObjectPtr();
        m_Observed = gameObject != nullptr ? gameObject->QueryComponent<Tavro::Transform>() : nullptr;
    }
}

Tavro::Component* NetworkView::GetObserved() const
{
    return m_Observed;
}

void NetworkView::SetObserved(Tavro::Component* component)
{
    m_Observed = component;
}

void NetworkView::SetGroup(uint32_t group)
{
    if (group >= 32)
    {
        ErrorString("Groups must be between 0 and 31.");
        return;
    }
    m_Group = group;
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    if (m_StateSynchronization != kStateOff)
        manager->AddSyncedView(*this);
    else
        manager->AddNonSyncedView(*this);
}

void NetworkView::RemoveFromManager()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveView(*this);
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    NetworkManager& manager = GetNetworkManager();
    NetworkLog(kNetworkFull, this, "Assigning a view ID: old view ID '%s', new view ID '%s'\n",
               m_ViewID.ToText().c_str(), viewID.ToText().c_str());
    if (manager.IsViewIDMine(viewID))
        m_OwnerAddress = manager.GetPeer().LocalAddress();
    else if (manager.IsServer())
        m_OwnerAddress = manager.GetPlayerAddress(manager.GetViewIDOwner(viewID));
    else
        m_OwnerAddress.binaryAddress = 0;
    size_t size = manager.GetUsedInitIndices().size();
    if (m_Scope.size() < size)
        m_Scope.resize(size, true);
    m_ViewID = viewID;
}

void NetworkView::SetScope(uint32_t initIndex, bool inScope)
{
    const char* what = inScope ? "in" : "out of";
    if (initIndex < m_Scope.size())
    {
        m_Scope[initIndex] = inScope;
        NetworkLog(kNetworkInfo, this, "Scope index %d is now %s scope for %s", int(initIndex), what,
                   m_ViewID.ToText().c_str());
        return;
    }
    // Indices the set grows over stay in scope: players are in scope until
    // a script takes them out, whatever order their indices are asked in.
    m_Scope.resize(size_t(initIndex) + 1, true);
    m_Scope[initIndex] = inScope;
    NetworkLog(kNetworkInfo, this, "New scope index %d is now %s scope for %s", int(initIndex), what,
               m_ViewID.ToText().c_str());
}

bool NetworkView::SetScopeForPlayer(int playerID, bool inScope)
{
    NetworkPlayerRecord* player = GetNetworkManager().GetPlayerRecord(playerID);
    if (player == nullptr || player->initIndex == uint32_t(-1))
    {
        NetworkLog(kNetworkLevelError, this, "Player index %d not found when setting scope in network view %s",
                   playerID, m_ViewID.ToText().c_str());
        return false;
    }
    SetScope(player->initIndex, inScope);
    return true;
}

bool NetworkView::IsInScope(uint32_t initIndex)
{
    if (initIndex < m_Scope.size())
        return m_Scope[initIndex];
    SetScope(initIndex, true);
    return true;
}

void NetworkView::SetInitialStateSent(uint32_t initIndex, bool sent)
{
    if (initIndex < m_InitialStateSent.size())
    {
        m_InitialStateSent[initIndex] = sent;
        NetworkLog(kNetworkInfo, this, "Initial state being sent to index %d", int(initIndex));
        return;
    }
    if (sent)
    {
        m_InitialStateSent.resize(size_t(initIndex) + 1, false);
        m_InitialStateSent[initIndex] = true;
    }
}

void NetworkView::ResetNetworkState()
{
    std::vector<bool>().swap(m_InitialStateSent);
    m_OwnerAddress.binaryAddress = 0;
}

bool NetworkView::Pack(BitStream& stream, int messageID, const std::vector<uint8_t>* reference,
                       std::vector<uint8_t>* newState)
{
    NetworkManager& manager = GetNetworkManager();
    stream.Reset();
    if (manager.GetUseProxy() && manager.IsClient())
        stream.WriteUInt8(kIDRelayToServer);
    stream.WriteUInt8(kIDTimestamp);
    stream.WriteUInt64(KitTime());
    stream.WriteUInt8(uint8_t(messageID));
    WriteViewID(stream, m_ViewID);

    NetworkValuePacker packer = newState != nullptr
                                    ? NetworkValuePacker(stream, reference != nullptr ? reference->data() : nullptr,
                                                         reference != nullptr ? int(reference->size()) : 0, newState,
                                                         false)
                                    : NetworkValuePacker(stream, false);
    Tavro::Component* observed = GetObserved();
    if (observed == nullptr)
        return false;
    if (observed->IsDerivedFrom(kRigidbodyClassID))
    {
        Rigidbody& body = static_cast<Rigidbody&>(*observed);
        Vector3f position = body.GetPosition();
        Quaternionf rotation = body.GetRotation();
        Vector3f velocity = body.GetVelocity();
        Vector3f angular = body.GetAngularVelocity();
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(velocity, 0.00001f);
        packer.Serialize(angular, 0.00001f);
    }
    else if (observed->IsDerivedFrom(kTransformClassID))
    {
        Tavro::Transform& transform = static_cast<Tavro::Transform&>(*observed);
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
    }
    else if (observed->IsDerivedFrom(kAnimationClassID))
    {
        Animation& animation = static_cast<Animation&>(*observed);
        int count = animation.GetStateCount();
        for (int i = 0; i < count; ++i)
        {
            AnimationState& state = *animation.GetStateAtIndex(i);
            bool enabled = state.GetEnabled();
            float weight = state.GetWeight();
            float time = float(state.GetTime());
            packer.Serialize(enabled);
            packer.Serialize(weight, 0.01f);
            packer.Serialize(time, 0.01f);
        }
    }
    else if (observed->IsDerivedFrom(kMonoBehaviourClassID))
    {
        NetworkMessageInfo info = {-1.0, -1, m_ViewID};
        if (gScripts != nullptr)
            gScripts->SerializeScriptState(*observed, packer, info);
    }
    else
    {
        NetworkLog(kNetworkLevelError, this,
                   "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
                   Object::ClassIDToClassName(observed->GetClassID()).c_str());
        return false;
    }
    return packer.DidWriteData();
}

void NetworkView::SendState(const NetAddress& target, bool broadcast)
{
    NetworkManager& manager = GetNetworkManager();
    std::vector<NetworkPlayerRecord> players = manager.GetPlayers();
    std::vector<const NetworkPlayerRecord*> initial, update;
    for (const NetworkPlayerRecord& player : players)
    {
        bool selected = broadcast ? player.address != target : player.address == target;
        if (!manager.IsClient() && !(selected && manager.IsSendingEnabledFor(player.address, int(m_Group))))
            continue;
        if (!IsInScope(player.initIndex))
            continue;
        if (player.initIndex >= m_InitialStateSent.size() || !m_InitialStateSent[player.initIndex])
        {
            initial.push_back(&player);
            SetInitialStateSent(player.initIndex, true);
        }
        else
        {
            update.push_back(&player);
        }
    }
    Peer& peer = manager.GetPeer();
    auto sendTo = [&](const BitStream& stream, const NetworkPlayerRecord& player, PacketReliability reliability,
                      const char* relayError, const char* relayLine, const char* directError) {
        if (player.proxied)
        {
            BitStream relay;
            relay.WriteUInt8(kIDRelayToClient);
            WriteNetAddress(relay, player.address);
            relay.WriteBytes(stream.GetData(), stream.GetNumberOfBytesUsed());
            // Failed sends are errors of the manager's level-aware writer:
            // a negative debug level silences them as it does the others.
            if (!peer.Send(relay, kHighPriority, reliability, 0, manager.GetProxyAddress(), false))
                NetworkLog(kNetworkLevelError, this, "%s", relayError);
            NetworkLog(kNetworkFull, this, relayLine, AddressToString(player.address).c_str());
        }
        else if (!peer.Send(stream, kHighPriority, reliability, 0, player.address, false))
        {
            NetworkLog(kNetworkLevelError, this, "%s", directError);
        }
    };
    bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    if (!update.empty())
    {
        BitStream stream;
        std::vector<uint8_t> reference = m_LastSentState;
        std::vector<uint8_t> packed;
        if (Pack(stream, kIDStateUpdate, delta ? &reference : nullptr, delta ? &packed : nullptr))
        {
            PacketReliability reliability = delta ? kReliableOrdered : kUnreliableSequenced;
            for (const NetworkPlayerRecord* player : update)
                sendTo(stream, *player, reliability, "Failed to send relayed state update",
                       "Sending state update relay message through proxy, destination is %s",
                       "Failed to send state update");
            NetworkLog(kNetworkFull, this, "Sending generic state update, broadcast %s, view ID '%s'\n",
                       broadcast ? "on" : "off", m_ViewID.ToText().c_str());
            if (delta)
                m_LastSentState.swap(packed);
        }
    }
    if (!initial.empty())
    {
        BitStream stream;
        std::vector<uint8_t> packed;
        std::vector<uint8_t> empty;
        Pack(stream, kIDStateInitial, delta ? &empty : nullptr, delta ? &packed : nullptr);
        for (const NetworkPlayerRecord* player : initial)
            sendTo(stream, *player, kReliableOrdered, "Failed to send relayed initial update",
                   "Sending initial state relay message through proxy, destination is %s", "Failed to send initial update");
        NetworkLog(kNetworkFull, this, "Sending generic initial state update, broadcast %s, view ID '%s'\n",
                   broadcast ? "on" : "off", m_ViewID.ToText().c_str());
        if (delta)
            m_LastSentState.swap(packed);
    }
}

void NetworkView::ReceiveState(BitStream& stream, const NetworkMessageInfo& info, int messageID)
{
    bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    if (messageID == kIDStateInitial)
    {
        m_HasReceivedInitialState = true;
        m_LastReceivedState.clear();
    }
    else if (delta && !m_HasReceivedInitialState)
    {
        NetworkLog(kNetworkLevelError, this,
                   "Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                   m_ViewID.ToText().c_str());
        return;
    }
    std::vector<uint8_t> received;
    received.reserve(m_LastReceivedState.size());
    NetworkValuePacker packer = delta ? NetworkValuePacker(stream, m_LastReceivedState.data(),
                                                           int(m_LastReceivedState.size()), &received, true)
                                      : NetworkValuePacker(stream, true);
    Tavro::Component* observed = GetObserved();
    if (observed == nullptr)
    {
        LogString("Receiving state for an object whose network view exists but the observed object no longer exists");
        return;
    }
    if (observed->IsDerivedFrom(kRigidbodyClassID))
    {
        Rigidbody& body = static_cast<Rigidbody&>(*observed);
        Vector3f position, velocity, angular;
        Quaternionf rotation;
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(velocity, 0.00001f);
        packer.Serialize(angular, 0.00001f);
        // A state cut short keeps the body where it is.
        if (!packer.ReadOK())
            return;
        body.SetPosition(position);
        body.SetRotation(rotation);
        body.SetVelocity(velocity);
        body.SetAngularVelocity(angular);
    }
    else if (observed->IsDerivedFrom(kTransformClassID))
    {
        Tavro::Transform& transform = static_cast<Tavro::Transform&>(*observed);
        Vector3f position, scale;
        Quaternionf rotation;
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
        if (!packer.ReadOK())
            return;
        float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                 rotation.w * rotation.w);
        if (length < 0.00001f || !std::isfinite(length))
            rotation = Quaternionf(0, 0, 0, 1);
        else
            rotation = Quaternionf(rotation.x / length, rotation.y / length, rotation.z / length, rotation.w / length);
        transform.SetLocalRotationPositionScale(rotation, position, scale);
    }
    else if (observed->IsDerivedFrom(kAnimationClassID))
    {
        Animation& animation = static_cast<Animation&>(*observed);
        int count = animation.GetStateCount();
        for (int i = 0; i < count; ++i)
        {
            AnimationState& state = *animation.GetStateAtIndex(i);
            bool enabled = state.GetEnabled();
            float weight = state.GetWeight();
            float time = float(state.GetTime());
            packer.Serialize(enabled);
            packer.Serialize(weight, 0.01f);
            packer.Serialize(time, 0.01f);
            if (!packer.ReadOK())
                break;
            state.SetEnabled(enabled);
            state.SetTime(time);
            state.SetWeight(weight);
        }
    }
    else if (observed->IsDerivedFrom(kMonoBehaviourClassID))
    {
        if (gScripts != nullptr)
            gScripts->SerializeScriptState(*observed, packer, info);
    }
    else
    {
        ErrorString("Network View synchronization error. Received packet but the observed class is not supported as a "
                    "synchronization type");
        return;
    }
    NetworkLog(kNetworkFull, this, "Received state update for view ID %s\n", m_ViewID.ToText().c_str());
    if (delta)
        m_LastReceivedState.swap(received);
}

void NetworkView::SendRPC(const std::string& name, int mode, void* arguments)
{
    NetworkManager& manager = GetNetworkManager();
    if (manager.GetPeerType() == kDisconnected)
    {
        NetworkLog(kNetworkLevelError, this, "Can't send RPC function since no connection was started.");
        return;
    }
    if ((manager.GetSendingEnabledGroups() & (1u << m_Group)) == 0)
    {
        NetworkLog(kNetworkInfo, this, "RPC %s is ignored since the group of its network view is disabled.", name.c_str());
        return;
    }
    BitStream stream;
    WriteViewID(stream, m_ViewID);
    uint8_t modeBits = uint8_t(mode & 7);
    stream.WriteBits(&modeBits, 3);
    int headerEnd = stream.GetNumberOfBitsUsed();
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    if (gScripts == nullptr || gameObject == nullptr ||
        !gScripts->PackArguments(*gameObject, name, stream, arguments, *this))
        return;
    if ((mode & 3) == 2)
    {
        stream.SetReadOffset(headerEnd);
        gScripts->InvokeReceived(*gameObject, name, stream, manager.GetPeer().LocalAddress(), m_ViewID, KitTime(),
                                 *this);
    }
    manager.PerformRPC(name, mode, stream, m_ViewID, m_Group);
}

void NetworkView::SendRPCToPlayer(const std::string& name, int targetPlayerID, void* arguments)
{
    NetworkManager& manager = GetNetworkManager();
    if (manager.GetPeerType() == kDisconnected)
    {
        NetworkLog(kNetworkLevelError, this, "Can't send RPC function since no connection was started.");
        return;
    }
    if ((manager.GetSendingEnabledGroups() & (1u << m_Group)) == 0)
    {
        NetworkLog(kNetworkInfo, this, "RPC %s is ignored since the group of its network view is disabled.", name.c_str());
        return;
    }
    BitStream stream;
    WriteViewID(stream, m_ViewID);
    uint8_t modeBits = 3;
    stream.WriteBits(&modeBits, 3);
    NetworkPlayerRecord* target = manager.GetPlayerRecord(targetPlayerID);
    if (target != nullptr)
    {
        stream.Write0();
    }
    else if (manager.IsClient())
    {
        stream.Write1();
        stream.WriteInt32(targetPlayerID);
        target = manager.GetPlayerRecord(0);
    }
    if (target == nullptr)
    {
        NetworkLog(kNetworkLevelError, this, "Can't send RPC function because the target is not connected to the server.");
        return;
    }
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    if (gScripts == nullptr || gameObject == nullptr ||
        !gScripts->PackArguments(*gameObject, name, stream, arguments, *this))
        return;
    manager.PerformRPCSpecificTarget(name, *target, stream, m_Group);
}

void NetworkView::ReceiveRPC(const RemoteCallParameters& call)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    // The payload's own bit count, not its rounded byte count.
    BitStream payload;
    payload.WriteBits(call.input, int(call.numberOfBitsOfData), false);
    BitStream stream = payload;
    NetworkViewID viewID;
    ReadViewID(stream, viewID);
    uint8_t mode = 0;
    stream.ReadBits(&mode, 3);
    NetworkLog(kNetworkFull, nullptr, "Received RPC '%s'- mode %d - sender %s", call.functionName, mode & 3,
               AddressToString(call.sender).c_str());
    bool relay = false;
    if ((mode & 3) == 3 && stream.GetNumberOfUnreadBits() >= 1)
    {
        int mark = stream.GetReadOffset();
        stream.ReadBit(relay);
        if (!relay)
            stream.SetReadOffset(mark + 1);
    }
    if (relay)
    {
        int32_t target = -1;
        if (!manager->IsServer() || !stream.ReadInt32(target))
            return;
        NetworkLog(kNetworkFull, nullptr, "Relay RPC to specifc target - player ID %d", target);
        BitStream relayed;
        WriteViewID(relayed, viewID);
        relayed.WriteBits(&mode, 3);
        relayed.Write0();
        relayed.WriteUnreadBitsOf(stream);
        manager->RelayRPCToPlayer(call.functionName, relayed, target);
        return;
    }
    NetworkView* view = manager->ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkLog(kNetworkLevelError, nullptr, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                   call.functionName, viewID.ToText().c_str());
        return;
    }
    if (!manager->IsReceivingEnabledFrom(call.sender, int(view->GetGroup())))
    {
        NetworkLog(kNetworkInfo, view, "RPC %s is ignored since the group of the network view is disabled.",
                   call.functionName);
        return;
    }
    manager->RelayRPC(call.functionName, mode, viewID, view->GetGroup(), call.remoteTimestamp, call.sender, payload);
    Tavro::GameObject* gameObject = view->GetGameObjectPtr();
    if (gScripts != nullptr && gameObject != nullptr)
        gScripts->InvokeReceived(*gameObject, call.functionName, stream, call.sender, viewID, call.remoteTimestamp,
                                 *view);
}

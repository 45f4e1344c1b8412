#include "Runtime/Network/NetworkManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <set>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace NetworkKit;

IMPLEMENT_CLASS(NetworkManager, kNetworkManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

namespace
{
// Names of script methods with the RPC attribute, kept for managers made
// after the scripts were loaded.
std::set<std::string>& RegisteredRPCNames()
{
    static std::set<std::string> names;
    return names;
}

void RegisterRPCNameHook(const char* name)
{
    RegisteredRPCNames().insert(name);
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RegisterRPC(name);
}
} // namespace

void NetworkLog(NetworkLogKind kind, Object* context, const char* format, ...)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    int level = manager != nullptr ? manager->GetDebugLevel() : 0;
    if ((kind == kNetworkInfo && level < 1) || (kind == kNetworkFull && level < 2) ||
        (kind == kNetworkLevelError && level < 0))
        return;
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    int mode = (kind == kNetworkLevelError || kind == kNetworkError) ? kError : kLog;
    ReportMessageString(text, 0, __FILE__, __LINE__, mode, context != nullptr ? context->GetInstanceID() : 0);
}

NetworkManager* GetNetworkManagerPtr()
{
    return dynamic_cast<NetworkManager*>(GetContextManager(ManagerContext::kNetworkManager));
}

NetworkManager& GetNetworkManager()
{
    return *GetNetworkManagerPtr();
}

void NetworkManager::InitializeClass()
{
    SetScriptRPCNameHook(RegisterRPCNameHook);
}

void NetworkManager::CleanupClass()
{
    SetScriptRPCNameHook(nullptr);
}

NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(new Peer)
{
    m_ProxyAddress.binaryAddress = 0;
    m_ProxyAddress.port = 10746;
    m_Peer->RegisterRemoteFunction("__RPCRequestViewIDBatch",
                                   [this](const RemoteCallParameters& call) { RPCRequestViewIDBatch(call); });
    m_Peer->RegisterRemoteFunction("__RPCReceiveViewIDBatch",
                                   [this](const RemoteCallParameters& call) { RPCReceiveViewIDBatch(call); });
    for (const std::string& name : RegisteredRPCNames())
        RegisterRPC(name);
    m_Peer->SetOccasionalPing(true);
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    // Views outlive nothing of ours: they only forget us.
    m_Peer->Shutdown(0);
}

template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
}

void NetworkManager::RegisterRPC(const std::string& name)
{
    if (!m_Peer->IsRemoteFunctionRegistered(name))
        m_Peer->RegisterRemoteFunction(name, &NetworkView::ReceiveRPC);
}

void NetworkManager::SendToAll(const MessageIdentifier& message, int argument, bool hasArgument)
{
    MessageData data;
    if (hasArgument)
        data.SetInt(argument);
    SendMessageToAllActiveGameObjects(message, data);
}

int NetworkManager::InitializeServer(int connections, int listenPort, bool)
{
    Disconnect(200, false);
    m_MaxConnections = connections;
    if (connections < 0 || listenPort < 0 || listenPort > 65535 ||
        !m_Peer->Startup(connections + 2, 1, uint16_t(listenPort)))
    {
        ErrorString("Failed to initialize network interface. Is the listen port already in use?");
        return kCreateSocketOrThreadFailure;
    }
    m_Peer->SetMaxIncoming(connections);
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    m_SendingEnabledGroups = 0xFFFFFFFFu;
    m_ViewIDAllocator.Reset(50, m_MinimumAllocatableViewIDs, 0, -1);
    m_ViewIDAllocator.FeedAvailableBatchOnServer(m_ViewIDAllocator.AllocateBatch(0));
    m_PeerType = kServer;
    NetworkLog(kNetworkInfo, nullptr, "Running as server. Player ID is 0.");
    SendToAll(kServerInitialized, 0);
    return kNoError;
}

int NetworkManager::Connect(const std::string& ip, int remotePort, int listenPort, const std::string& password)
{
    Disconnect(200, true);
    if (listenPort < 0 || listenPort > 65535 || !m_Peer->Startup(2, 1, uint16_t(listenPort)))
    {
        ErrorString("Failed to initialize network connection before connecting.");
        return kCreateSocketOrThreadFailure;
    }
    int result = CoreConnect(ip, remotePort, password);
    if (result != kNoError)
        return result;
    NetworkLog(kNetworkInfo, nullptr, "Running as client. No player ID set yet.");
    return kNoError;
}

int NetworkManager::CoreConnect(const std::string& ip, int remotePort, const std::string& password)
{
    if (remotePort < 0 || remotePort > 65535 || !m_Peer->Connect(ip, uint16_t(remotePort), password, 12, 500))
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                    "existing connections.");
        return kIncorrectParameters;
    }
    return kNoError;
}

int NetworkManager::ConnectToIPs(const std::vector<std::string>& ips, int remotePort, int listenPort,
                                 const std::string& password)
{
    if (ips.empty())
    {
        ErrorString("Empty host IP list given in Connect\n");
        return kEmptyConnectTarget;
    }
    if (ips.size() == 1)
        return Connect(ips[0], remotePort, listenPort, password);
    if (!password.empty())
        m_ServerPassword = password;
    for (const std::string& ip : ips)
    {
        if (ip.empty())
            continue;
        if (!m_Peer->IsActive() && (listenPort < 0 || listenPort > 65535 || !m_Peer->Startup(2, 1, uint16_t(listenPort))))
        {
            ErrorString("Failed to initialize network connection before connecting.");
            return kCreateSocketOrThreadFailure;
        }
        m_Peer->PingAddress(ip, uint16_t(remotePort));
        m_PingingNATTargets = true;
        m_NATPingStartTime = GetTimeManager().GetRealtime();
    }
    return kNoError;
}

void NetworkManager::Disconnect(int timeoutMs, bool resetParameters)
{
    m_Peer->Shutdown(unsigned(timeoutMs > 0 ? timeoutMs : 0), 0, kLowPriority);
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToAll(kDisconnectedFromServer, kIDDisconnectionNotification);
    if (resetParameters)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("");
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendingEnabledGroups = 0;
    m_LevelPrefix = 0;
    m_RPCBuffer.clear();
    m_ServerAddress = kUnassignedAddress;
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0f;
    m_PingingNATTargets = false;
    m_UsedInitIndices.clear();
    ResetViews();
}

void NetworkManager::ResetViews()
{
    for (NetworkView* view : m_AllViews)
        view->ResetNetworkState();
}

int NetworkManager::CloseConnection(int playerID, bool sendNotification)
{
    NetAddress address = GetPlayerAddress(playerID);
    if (address.IsUnassigned())
    {
        ErrorString("Couldn't close connection because the player is not connected.");
        return 0;
    }
    m_Peer->CloseConnection(address, sendNotification, 0, kLowPriority);
    // A closed client hears nothing more from the kit about itself: the
    // server forgets it now, as for a client that left.
    if (IsServer())
        ClientDisconnected(address);
    return 0;
}

std::vector<int> NetworkManager::GetPlayerIDs() const
{
    std::vector<int> ids;
    for (const NetworkPlayerRecord& player : m_Players)
        ids.push_back(player.playerIndex);
    return ids;
}

NetworkPlayerRecord* NetworkManager::GetPlayerRecord(int playerID)
{
    for (NetworkPlayerRecord& player : m_Players)
        if (player.playerIndex == playerID)
            return &player;
    return nullptr;
}

int NetworkManager::FindPlayerIndex(const NetAddress& address) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return player.playerIndex;
    return -1;
}

NetAddress NetworkManager::GetPlayerAddress(int playerID) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.playerIndex == playerID)
            return player.address;
    return kUnassignedAddress;
}

std::string NetworkManager::GetPlayerGUID(int playerID) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.playerIndex == playerID)
            return player.guid;
    return "0";
}

int NetworkManager::GetLastPing(int playerID) const
{
    return m_Peer->LastPing(GetPlayerAddress(playerID));
}

namespace
{
uint32_t GroupBit(int group)
{
    int g = group & 255;
    return g < 32 ? (1u << g) : 0u;
}
} // namespace

void NetworkManager::SetReceivingEnabled(int playerID, int group, bool enabled)
{
    NetworkPlayerRecord* player = GetPlayerRecord(playerID);
    if (player == nullptr)
    {
        ErrorString("SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    player->receivingGroups = enabled ? (player->receivingGroups | GroupBit(group))
                                      : (player->receivingGroups & ~GroupBit(group));
}

void NetworkManager::SetSendingEnabled(int playerID, int group, bool enabled)
{
    NetworkPlayerRecord* player = GetPlayerRecord(playerID);
    if (player == nullptr)
    {
        ErrorString("SetSendingEnabled failed because the player is not connected.");
        return;
    }
    NetworkLog(kNetworkInfo, nullptr, enabled ? "Enabling sending group %d for player %d"
                                              : "Disabling sending group %d for player %d",
               group, playerID);
    player->sendingGroups = enabled ? (player->sendingGroups | GroupBit(group))
                                    : (player->sendingGroups & ~GroupBit(group));
}

void NetworkManager::SetSendingEnabled(int group, bool enabled)
{
    m_SendingEnabledGroups = enabled ? (m_SendingEnabledGroups | GroupBit(group))
                                     : (m_SendingEnabledGroups & ~GroupBit(group));
}

bool NetworkManager::IsSendingEnabledFor(const NetAddress& address, int group) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return (player.sendingGroups & GroupBit(group)) != 0;
    NetworkLog(kNetworkInfo, nullptr, "NetworkPlayer instance not found for address %s, probably not connected",
               AddressToString(address).c_str());
    return false;
}

bool NetworkManager::IsReceivingEnabledFrom(const NetAddress& address, int group) const
{
    for (const NetworkPlayerRecord& player : m_Players)
        if (player.address == address)
            return (player.receivingGroups & GroupBit(group)) != 0;
    return false;
}

void NetworkManager::SetMaxConnections(int connections)
{
    if (connections == -1)
        connections = int(m_Players.size());
    m_MaxConnections = connections;
    m_Peer->SetMaxIncoming(connections);
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password);
}

void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive())
    {
        ErrorString("You may not be connected when initializing security layer.");
        return;
    }
    m_Peer->InitSecurity();
}

NetworkViewID NetworkManager::AllocateViewID()
{
    int batches = m_ViewIDAllocator.ShouldRequestMoreBatches();
    if (batches > 0 && IsClient())
    {
        m_ViewIDAllocator.AddPendingBatches(batches);
        for (int i = 0; i < batches; ++i)
            if (!m_Peer->CallRemote("__RPCRequestViewIDBatch", nullptr, kHighPriority, kReliableOrdered, 0,
                                    m_ServerAddress, nullptr))
                ErrorString("Failed to request view id batch");
    }
    else if (batches > 0 && IsServer())
    {
        for (int i = 0; i < batches; ++i)
            m_ViewIDAllocator.FeedAvailableBatchOnServer(m_ViewIDAllocator.AllocateBatch(m_PlayerID));
    }
    NetworkViewID id = m_ViewIDAllocator.AllocateViewID();
    if (id.IsUnassigned())
        ErrorString("Failed to allocate view id because no NetworkView's were available to allocate from. You "
                    "should increase the minimum client NetworkViewID count.");
    NetworkLog(kNetworkInfo, nullptr, "Allocating view ID %s.\n", id.ToText().c_str());
    return id;
}

void NetworkManager::RPCRequestViewIDBatch(const RemoteCallParameters& call)
{
    if (!IsServer())
        return;
    int playerID = FindPlayerIndex(call.sender);
    if (playerID == -1)
    {
        NetworkLog(kNetworkLevelError, nullptr, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    int batch = m_ViewIDAllocator.AllocateBatch(playerID);
    BitStream payload;
    payload.WriteInt32(batch);
    if (m_Peer->CallRemote("__RPCReceiveViewIDBatch", &payload, kHighPriority, kReliableOrdered, 0, call.sender,
                           nullptr))
        NetworkLog(kNetworkFull, nullptr, "Sent batch %d of size %d to %d\n", batch, m_ViewIDAllocator.GetBatchSize(),
                   playerID);
    else
        NetworkLog(kNetworkLevelError, nullptr, "Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(const RemoteCallParameters& call)
{
    BitStream payload(call.input, (call.numberOfBitsOfData + 7) / 8);
    int32_t batch = -1;
    if (call.numberOfBitsOfData < 32 || !payload.ReadInt32(batch) || call.sender != m_ServerAddress || batch < 0)
    {
        NetworkLog(kNetworkLevelError, nullptr, "Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.FeedAvailableBatchOnClient(batch);
    m_ViewIDAllocator.ReceivedPendingBatch();
}

void NetworkManager::AddSyncedView(NetworkView& view)
{
    RemoveView(view);
    m_SyncedViews.insert(m_SyncedViews.begin(), &view);
}

void NetworkManager::AddNonSyncedView(NetworkView& view)
{
    RemoveView(view);
    m_NonSyncedViews.insert(m_NonSyncedViews.begin(), &view);
}

void NetworkManager::RemoveView(NetworkView& view)
{
    m_SyncedViews.erase(std::remove(m_SyncedViews.begin(), m_SyncedViews.end(), &view), m_SyncedViews.end());
    m_NonSyncedViews.erase(std::remove(m_NonSyncedViews.begin(), m_NonSyncedViews.end(), &view),
                           m_NonSyncedViews.end());
}

void NetworkManager::AddToAllViews(NetworkView& view)
{
    if (std::find(m_AllViews.begin(), m_AllViews.end(), &view) == m_AllViews.end())
        m_AllViews.insert(m_AllViews.begin(), &view);
}

void NetworkManager::RemoveFromAllViews(NetworkView& view)
{
    m_AllViews.erase(std::remove(m_AllViews.begin(), m_AllViews.end(), &view), m_AllViews.end());
    RemoveView(view);
}

NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& viewID) const
{
    for (NetworkView* view : m_SyncedViews)
        if (view->GetViewID() == viewID)
            return view;
    for (NetworkView* view : m_NonSyncedViews)
        if (view->GetViewID() == viewID)
            return view;
    return nullptr;
}

uint32_t NetworkManager::GetValidInitIndex()
{
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
    {
        if (!m_UsedInitIndices[i])
        {
            m_UsedInitIndices[i] = 1;
            for (NetworkView* view : m_AllViews)
            {
                view->SetInitialStateSent(uint32_t(i), false);
                view->SetScope(uint32_t(i), true);
            }
            return uint32_t(i);
        }
    }
    m_UsedInitIndices.push_back(1);
    uint32_t index = uint32_t(m_UsedInitIndices.size() - 1);
    for (NetworkView* view : m_AllViews)
        view->SetScope(index, true);
    return index;
}

void NetworkManager::ClientDisconnected(const NetAddress& address)
{
    int playerID = FindPlayerIndex(address);
    if (playerID == -1)
    {
        ErrorString("A client which was not in the connected player list disconnected. ???");
        return;
    }
    GetPlayerRecord(playerID)->disconnecting = true;
    SendToAll(kPlayerDisconnected, playerID);
    // Receivers may have closed or removed players meanwhile.
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].playerIndex != playerID)
            continue;
        uint32_t index = m_Players[i].initIndex;
        if (index < m_UsedInitIndices.size())
            m_UsedInitIndices[index] = 0;
        m_Players.erase(m_Players.begin() + long(i));
        break;
    }
}

void NetworkManager::NetworkUpdate()
{
    // Script classes loaded while another manager was current.
    if (m_RegisteredRPCNames != RegisteredRPCNames().size())
    {
        for (const std::string& name : RegisteredRPCNames())
            RegisterRPC(name);
        m_RegisteredRPCNames = RegisteredRPCNames().size();
    }
    m_Packet.reset();
    if (m_MessageQueueRunning)
        m_Packet = m_Peer->ReceiveRaw();
    if (m_PingingNATTargets && GetTimeManager().GetRealtime() - m_NATPingStartTime >= 6.0)
    {
        m_PingingNATTargets = false;
        ErrorString("Unable to connect internally to NAT target(s), no response.");
        SendToAll(kConnectionAttemptFailed, kInternalDirectConnectFailed);
    }
    while (m_Packet != nullptr)
    {
        const Packet& packet = *m_Packet;
        int id = packet.length() > 0 ? packet.bytes[0] : -1;
        if (id == kIDTimestamp)
            id = packet.length() > 9 ? packet.bytes[9] : -1;
        ProcessPacket(id);
        m_Packet.reset();
        if (!m_MessageQueueRunning)
            break;
        m_Packet = m_Peer->ReceiveRaw();
    }
    if (!m_Peer->IsActive())
        return;
    float now = float(GetTimeManager().GetRealtime());
    if (now > m_LastSendTime + 1.0f / m_Sendrate && !m_Players.empty())
    {
        NetAddress local = m_Peer->LocalAddress();
        std::vector<NetworkView*> views = m_SyncedViews;
        for (NetworkView* view : views)
        {
            if ((m_SendingEnabledGroups & GroupBit(int(view->GetGroup()))) == 0)
                continue;
            if (IsClient())
            {
                if (view->GetOwnerAddress() == local)
                    view->SendState(m_ServerAddress, false);
            }
            else if (IsServer())
            {
                view->SendStateToAllButOwner();
            }
        }
        m_LastSendTime = now;
    }
    KitSleep(0);
}

void NetworkManager::NetworkOnApplicationQuit()
{
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    m_MaxConnections = 0;
    m_ProxyAddress.binaryAddress = 0;
    m_ProxyAddress.port = 10746;
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

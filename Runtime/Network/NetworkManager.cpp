/*
 * Runs one peer's network session: it starts a server or connects as a client, keeps the players
 * and views, hands out view IDs and moves packets. InitializeServer, Connect and ConnectToGuid
 * first go through Disconnect, which brings the shared session state back to its resting values.
 * From then on NetworkUpdate drives everything: it drains incoming packets, polls the pings and
 * the connection test, and sends view state at the set rate. Script RPC names live in a set
 * outside the manager, so that they outlast any one instance.
 */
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
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkUtility.h"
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
    // Built on first use, so a hook call finds the set ready whatever the order of static
    // initialisation.
    static std::set<std::string> names;
    return names;
}

// Reached through the hook that InitializeClass sets. A repeated name does no harm: the set holds
// it once, and RegisterRPC skips names the peer already has.
void RegisterRPCNameHook(const char* name)
{
    RegisteredRPCNames().insert(name);
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RegisterRPC(name);
}
} // namespace

// kNetworkFull needs debug level 2, kNetworkInfo level 1 and kNetworkLevelError level 0, so a
// level of -1 silences the last as well. kNetworkError is not filtered. Without a manager the
// level counts as 0.
void NetworkLog(NetworkLogKind kind, Object* context, const char* format, ...)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    int level = manager != nullptr ? manager->GetDebugLevel() : 0;
    if ((kind == kNetworkInfo && level < 1) || (kind == kNetworkFull && level < 2) ||
        (kind == kNetworkLevelError && level < 0))
        return;
    // Longer messages are cut to 2047 characters and the terminator.
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    int mode = (kind == kNetworkLevelError || kind == kNetworkError) ? kError : kLog;
    ReportMessageString(text, 0, __FILE__, __LINE__, mode, context != nullptr ? context->GetInstanceID() : 0);
}

// Null when the context holds no network manager, so callers have to test the result.
NetworkManager* GetNetworkManagerPtr()
{
    return dynamic_cast<NetworkManager*>(GetContextManager(ManagerContext::kNetworkManager));
}

// For callers that know a manager exists. Where that is not certain, as in the RPC name hook,
// GetNetworkManagerPtr is the one to use.
NetworkManager& GetNetworkManager()
{
    return *GetNetworkManagerPtr();
}

void NetworkManager::InitializeClass()
{
    SetScriptRPCNameHook(RegisterRPCNameHook);
}

// Withdraws the hook, so that scripts loaded after the cleanup no longer call into this code.
void NetworkManager::CleanupClass()
{
    SetScriptRPCNameHook(nullptr);
}

namespace
{
// Gives a zero host with a fixed port: the port is known in advance, while the host is left for
// the resolving functions to fill in.
NetAddress UnsetAddress(uint16_t port)
{
    NetAddress address;
    address.binaryAddress = 0;
    address.port = port;
    return address;
}

const uint16_t kDefaultFacilitatorPort = 50005;
const uint16_t kDefaultConnTesterPort = 10737;
const uint16_t kDefaultProxyPort = 10746;

NetworkManager::DefaultHosts gDefaultServiceHosts;
} // namespace

// Reaches managers constructed afterwards, as the constructor takes its own copy of the hosts.
void SetDefaultNetworkServiceHosts(const NetworkManager::DefaultHosts& hosts)
{
    gDefaultServiceHosts = hosts;
}

const NetworkManager::DefaultHosts& GetDefaultNetworkServiceHosts()
{
    return gDefaultServiceHosts;
}

NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Peer(new Peer)
{
    m_DefaultHosts = gDefaultServiceHosts;
    m_ProxyAddress = UnsetAddress(kDefaultProxyPort);
    m_FacilitatorAddress = UnsetAddress(kDefaultFacilitatorPort);
    m_ConnTesterAddress = UnsetAddress(kDefaultConnTesterPort);
    m_NATTargetGUID.systemIndex = 0xFFFF;
    // The handlers capture this, so the peer must not call them once the manager is gone. The
    // destructor shuts the peer down for that reason.
    m_Peer->RegisterRemoteFunction("__RPCNetworkInstantiate",
                                   [this](const RemoteCallParameters& call) { RPCNetworkInstantiate(call); });
    m_Peer->RegisterRemoteFunction("__RPCNetworkDestroy",
                                   [this](const RemoteCallParameters& call) { RPCNetworkDestroy(call); });
    m_Peer->RegisterRemoteFunction("__RPCRequestViewIDBatch",
                                   [this](const RemoteCallParameters& call) { RPCRequestViewIDBatch(call); });
    m_Peer->RegisterRemoteFunction("__RPCReceiveViewIDBatch",
                                   [this](const RemoteCallParameters& call) { RPCReceiveViewIDBatch(call); });
    for (const std::string& name : RegisteredRPCNames())
        RegisterRPC(name);
    m_Peer->SetOccasionalPing(true);
    // Puts a new manager into the same resting state as one whose session has ended, so the
    // defaults stand in a single place.
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
    // The ping thread writes m_PingRunning through this, so it has to be joined before any member
    // is destroyed.
    StopPingThread();
    // The plugin is a member of the manager and the peer was given its address, so it is taken off
    // before it goes away.
    m_Peer->DetachPlugin(&m_NatPunchthrough);
    // Views outlive nothing of ours: they only forget us.
    m_Peer->Shutdown(0);
}

// m_PrefabToAsset is not stored, being merely the inverse of m_AssetToPrefab; OnAwake rebuilds it
// after loading.
template<class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}

void NetworkManager::OnAwake(int mode)
{
    GlobalGameManager::OnAwake(mode);
    RebuildPrefabToAsset();
}

// Has to run again whenever m_AssetToPrefab changes, or Instantiate would refuse the newly added
// prefabs as unknown.
void NetworkManager::RebuildPrefabToAsset()
{
    m_PrefabToAsset.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset.insert(std::make_pair(entry.second.GetInstanceID(), entry.first));
}

// The test lets the constructor, the hook and NetworkUpdate offer the same name repeatedly. It
// also keeps a script method from replacing one of the built-in handlers, which the constructor
// registers first.
void NetworkManager::RegisterRPC(const std::string& name)
{
    if (!m_Peer->IsRemoteFunctionRegistered(name))
        m_Peer->RegisterRemoteFunction(name, &NetworkView::ReceiveRPC);
}

// Receivers can run script code that changes this manager, so a caller must not rely on player
// pointers or indices it took before the call.
void NetworkManager::SendToAll(const MessageIdentifier& message, int argument, bool hasArgument)
{
    MessageData data;
    if (hasArgument)
        data.SetInt(argument);
    SendMessageToAllActiveGameObjects(message, data);
}

// Ends any running session, opens the listening socket and makes this peer player 0. A facilitator
// that cannot be reached is logged and does not stop the server.
int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    // Passes false so that an incoming password and security set up beforehand survive; Connect
    // and ConnectToGuid pass true.
    Disconnect(200, false);
    m_MaxConnections = connections;
    SetUseNat(useNat);
    // The port range is tested before the cast, which would turn 65536 into 0. For 8 connections
    // the peer starts with 10 slots while SetMaxIncoming admits 8, which leaves room for the
    // outgoing connections to the facilitator and the proxy.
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
    // The server grants itself a first batch as player 0, so view IDs are at hand without a
    // request. This has to follow the Reset.
    m_ViewIDAllocator.FeedAvailableBatchOnServer(m_ViewIDAllocator.AllocateBatch(0));
    // Set before the scripts are told, because Instantiate refuses to work while the type is still
    // kDisconnected.
    m_PeerType = kServer;
    NetworkLog(kNetworkInfo, nullptr, "Running as server. Player ID is 0.");
    if (m_UseNat && !m_Peer->IsConnected(m_FacilitatorAddress) && ResolveFacilitator() &&
        !m_Peer->Connect(AddressToString(m_FacilitatorAddress, false), m_FacilitatorAddress.port, "", 12, 500))
        ErrorString("Failed to connect to NAT facilitator\n");
    if (!m_UseProxy)
    {
        SendToAll(kServerInitialized, 0);
        return kNoError;
    }
    // The proxy's answer brings OnServerInitialized with the relay port.
    if (ResolveProxy() &&
        !m_Peer->Connect(AddressToString(m_ProxyAddress, false), m_ProxyAddress.port, m_ProxyPassword, 12, 500))
        ErrorString("Failed to connect to proxy server at " + AddressToString(m_ProxyAddress) + ".");
    return kNoError;
}

bool NetworkManager::ResolveProxy()
{
    return ResolveDefaultHost(m_ProxyAddress, m_DefaultHosts.proxy, "",
                              "Cannot resolve proxy address, make sure you are connected to the internet before "
                              "connecting to a server.");
}

bool NetworkManager::ResolveFacilitator()
{
    return ResolveDefaultHost(m_FacilitatorAddress, m_DefaultHosts.facilitator, "",
                              "Cannot resolve facilitator address, make sure you are connected to the internet "
                              "before connecting to a server with NAT punchthrough enabled");
}

// With resolve false the address comes back as it stands, possibly with the host still zero.
const NetAddress& NetworkManager::GetFacilitatorAddress(bool resolve)
{
    if (resolve)
        ResolveFacilitator();
    return m_FacilitatorAddress;
}

void NetworkManager::SetUseNat(bool use)
{
    // Repeated calls with the same value would otherwise attach or detach the plugin again.
    if (use == m_UseNat)
        return;
    m_UseNat = use;
    if (use)
        m_Peer->AttachPlugin(&m_NatPunchthrough);
    else
        m_Peer->DetachPlugin(&m_NatPunchthrough);
}

// Moves to another facilitator and reconnects just when the old one was connected. Otherwise the
// new address waits for the next connection attempt.
void NetworkManager::SwapFacilitatorAddress(const NetAddress& address)
{
    // Asked before the close, which would change the answer.
    bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, kLowPriority);
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (wasConnected && !m_Peer->Connect(AddressToString(address, false), address.port, "", 12, 500))
        ErrorString("Internal problem connecting to new facilitator address");
}

// Asks the facilitator for a connection and notes the target GUID. No connection to the target
// itself is made here, so kNoError means that the request to the facilitator went out.
int NetworkManager::ConnectToGuid(const std::string& guid, const std::string& password)
{
    NetGUID target;
    target.systemIndex = 0xFFFF;
    // The result is looked at after Disconnect and Startup, so even a malformed GUID ends the
    // running session.
    bool parsed = GuidFromString(guid, target);
    Disconnect(200, true);
    m_Peer->AttachPlugin(&m_NatPunchthrough);
    if (!m_Peer->Startup(2, 1, 0))
    {
        ErrorString("Failed to initialize network connection before connecting.");
        return kCreateSocketOrThreadFailure;
    }
    if (!parsed)
    {
        ErrorString("Failed to connect: '" + guid + "' is not a GUID.");
        return kIncorrectParameters;
    }
    if (!ResolveFacilitator() ||
        !m_Peer->Connect(AddressToString(m_FacilitatorAddress, false), m_FacilitatorAddress.port, "", 12, 500))
    {
        ErrorString("Failed to connect to NAT facilitator at " + AddressToString(m_FacilitatorAddress) + "\n");
        return kCreateSocketOrThreadFailure;
    }
    NetworkLog(kNetworkInfo, nullptr, "Sent connect request to facilitator at %s\n",
               AddressToString(m_FacilitatorAddress).c_str());
    // Stored at the end because Disconnect clears the server password.
    if (!password.empty())
        m_ServerPassword = password;
    m_NATTargetGUID = target;
    return kNoError;
}

// A result obtained from the old address no longer counts, so the status goes back to undetermined
// and the next TestConnection runs a test again.
void NetworkManager::SetConnTesterAddress(const NetAddress& address)
{
    m_ConnTesterAddress = address;
    if (m_ConnectionTester == nullptr)
        m_ConnectionTester.reset(new ConnectionTester(address));
    m_ConnectionTester->SetAddress(address);
    m_ConnectionTesterStatus = kTestUndetermined;
}

// A known result is returned as it is until forceNew is passed or the address changes. A test need
// not finish within this call: NetworkUpdate polls the tester and stores its status, so callers
// can ask again later.
int NetworkManager::TestConnection(bool forceNAT, bool forceNew)
{
    if (m_ConnectionTesterStatus != kTestUndetermined && !forceNew)
        return m_ConnectionTesterStatus;
    if (m_ConnectionTester == nullptr)
    {
        if (!ResolveDefaultHost(m_ConnTesterAddress, m_DefaultHosts.connectionTester, "",
                                "Cannot resolve connection tester address, you must be connected to the internet "
                                "before performing this or set the address to something accessible to you."))
            return kTestError;
        m_ConnectionTester.reset(new ConnectionTester(m_ConnTesterAddress));
    }
    m_ConnectionTesterStatus = m_ConnectionTester->RunTest(forceNAT);
    return m_ConnectionTesterStatus;
}

void NetworkManager::QueuePing(PingRecord* ping)
{
    // The reference keeps the record alive while it waits in the queue; StopPingThread gives it
    // back for records that were not started.
    RetainPing(ping);
    m_PingQueue.push_back(ping);
    StartNextPing();
}

// Runs one ping at a time. QueuePing starts the first, and the call in NetworkUpdate moves the
// queue on once a thread has finished.
void NetworkManager::StartNextPing()
{
    if (m_PingQueue.empty() || m_PingRunning)
        return;
    // A finished thread stays joinable until it is joined, and assigning over a joinable
    // std::thread terminates the program. The wait is brief, as m_PingRunning is already false
    // here.
    if (m_PingThread.joinable())
        m_PingThread.join();
    PingRecord* ping = m_PingQueue.front();
    m_PingQueue.pop_front();
    // Set before the thread exists. Set inside the thread, it could come too late to stop a second
    // call from starting another ping.
    m_PingRunning = true;
    m_PingThread = std::thread([this, ping] {
        RunPing(ping);
        m_PingRunning = false;
    });
}

// Waits for the ping in progress, so it can block for as long as that ping takes. Pings still
// queued are released without being run.
void NetworkManager::StopPingThread()
{
    if (m_PingThread.joinable())
        m_PingThread.join();
    m_PingRunning = false;
    for (PingRecord* ping : m_PingQueue)
        ReleasePing(ping);
    m_PingQueue.clear();
}

// kNoError says that the request went out, not that the server accepted it: m_PeerType is still
// kDisconnected, as Disconnect left it.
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

// Expects a peer that has been started. With a proxy the connection goes to the proxy, and the
// server's address and password are kept aside; without one it goes straight to the server.
int NetworkManager::CoreConnect(const std::string& ip, int remotePort, const std::string& password)
{
    m_Peer->DetachPlugin(&m_NatPunchthrough);
    if (m_UseProxy)
    {
        if (!ResolveProxy() ||
            !m_Peer->Connect(AddressToString(m_ProxyAddress, false), m_ProxyAddress.port, m_ProxyPassword, 12, 500))
        {
            ErrorString("Failed to connect to proxy server at " + AddressToString(m_ProxyAddress) + "\n");
            return kCreateSocketOrThreadFailure;
        }
        NetworkLog(kNetworkInfo, nullptr, "Sent connect request to proxy at %s\n",
                   AddressToString(m_ProxyAddress).c_str());
        NetAddress server;
        // The peer is connected to the proxy here, so the game server's own address is noted
        // separately. If the text or the port is not usable, m_ServerAddress is left as it was.
        if (remotePort >= 0 && remotePort <= 65535 && AddressFromString(ip, server))
        {
            server.port = uint16_t(remotePort);
            m_ServerAddress = server;
        }
        if (!password.empty())
            m_ServerPassword = password;
        return kNoError;
    }
    if (remotePort < 0 || remotePort > 65535 || !m_Peer->Connect(ip, uint16_t(remotePort), password, 12, 500))
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                    "existing connections.");
        return kIncorrectParameters;
    }
    return kNoError;
}

// A single address is an ordinary Connect. With several, this just pings each one and returns; if
// nothing clears m_PingingNATTargets, NetworkUpdate reports failure six seconds after the last
// ping was sent.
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
        // Disconnect is not called on this path, so a peer that is already active is kept, and an
        // idle one is started once, at the first address that is not empty.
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

// Ends the session and restores the resting state. It can also be called without a session, as the
// constructor does. The view lists and service addresses are kept.
void NetworkManager::Disconnect(int timeoutMs, bool resetParameters)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
    {
        master->UnregisterHost();
        master->ShutdownQueryPeer(unsigned(timeoutMs > 0 ? timeoutMs : 0));
    }
    m_Peer->Shutdown(unsigned(timeoutMs > 0 ? timeoutMs : 0), 0, kLowPriority);
    // m_PeerType still holds the old role, so scripts hear of a disconnect just when there was a
    // session. The player list is cleared after this, so the receivers can still read it.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToAll(kDisconnectedFromServer, kIDDisconnectionNotification);
    // These two settings are made before a session starts, so InitializeServer has to be able to
    // keep them.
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
    // -1 means that no player number has been given yet.
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0f;
    m_PingingNATTargets = false;
    m_UsedInitIndices.clear();
    ResetViews();
}

// Goes through m_AllViews, because a view that is in neither the synced nor the non-synced list
// needs the reset as well.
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

// The pointer leads into the m_Players vector, so it must not be kept across anything that adds or
// removes players, SendToAll included.
NetworkPlayerRecord* NetworkManager::GetPlayerRecord(int playerID)
{
    for (NetworkPlayerRecord& player : m_Players)
        if (player.playerIndex == playerID)
            return &player;
    return nullptr;
}

// Returns -1 for an address without a record, which callers use as the test for an unknown peer.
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
// Maps a group to its bit in a 32-bit mask, using the low byte of the number. Group 3 gives 8, and
// so does 259, as 259 & 255 = 3. Group 40 gives 0, so it cannot be enabled and tests as disabled.
// The bound also avoids a shift by 32 or more, which is undefined.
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
    // For a group without a bit both branches leave the mask as it was: one adds 0, the other
    // keeps all bits.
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

// Changes the mask for this whole peer, which NetworkUpdate tests before sending a view's state.
// The masks in the player records are separate and stay as they are.
void NetworkManager::SetSendingEnabled(int group, bool enabled)
{
    m_SendingEnabledGroups = enabled ? (m_SendingEnabledGroups | GroupBit(group))
                                     : (m_SendingEnabledGroups & ~GroupBit(group));
}

// An address without a player record counts as disabled and is logged.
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
    // -1 freezes the number at the present one: with 5 players the limit becomes 5.
    if (connections == -1)
        connections = int(m_Players.size());
    m_MaxConnections = connections;
    m_Peer->SetMaxIncoming(connections);
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password);
}

// Refused while the peer is active, so this belongs before InitializeServer, which keeps the
// setting. Connect switches security off again through Disconnect.
void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive())
    {
        ErrorString("You may not be connected when initializing security layer.");
        return;
    }
    m_Peer->InitSecurity();
}

// Tops up the stock of IDs first, then takes one. The server grants itself batches on the spot,
// while a client has to wait for the server's answer, so its ID in this call comes from what it
// already holds. The result can be unassigned, and callers have to allow for that.
NetworkViewID NetworkManager::AllocateViewID()
{
    int batches = m_ViewIDAllocator.ShouldRequestMoreBatches();
    if (batches > 0 && IsClient())
    {
        // Requests under way are put on record at once, before the answers arrive;
        // RPCReceiveViewIDBatch takes one off for each batch it accepts.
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

// Runs on the server. The batch is allocated in the name of the requesting player, and that record
// is what later tells who owns a view ID.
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
    // The bit count is rounded up to whole bytes: 33 bits need (33 + 7) / 8 = 5.
    BitStream payload(call.input, (call.numberOfBitsOfData + 7) / 8);
    int32_t batch = -1;
    // The bit count is tested on its own because of that rounding: 25 bits would fill 4 bytes and
    // still read as a full integer. The batch must also come from the server and fit the
    // allocator's range.
    if (call.numberOfBitsOfData < 32 || !payload.ReadInt32(batch) || call.sender != m_ServerAddress ||
        !NetworkViewIDAllocator::BatchFits(batch, m_ViewIDAllocator.GetBatchSize()))
    {
        NetworkLog(kNetworkLevelError, nullptr, "Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.FeedAvailableBatchOnClient(batch);
    m_ViewIDAllocator.ReceivedPendingBatch();
}

void NetworkManager::AddSyncedView(NetworkView& view)
{
    // Removing first keeps a view in at most one of the two lists, and there just once. Changing
    // between synced and non-synced is therefore a single call.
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

// The lists hold plain pointers, so a view has to be taken out here before it is destroyed.
void NetworkManager::RemoveFromAllViews(NetworkView& view)
{
    m_AllViews.erase(std::remove(m_AllViews.begin(), m_AllViews.end(), &view), m_AllViews.end());
    RemoveView(view);
}

// Searches the synced views first, and the newest first within each list, as views are added at
// the front. A miss returns null without a message.
NetworkView* NetworkManager::FindNetworkView(const NetworkViewID& viewID) const
{
    for (NetworkView* view : m_SyncedViews)
        if (view->GetViewID() == viewID)
            return view;
    for (NetworkView* view : m_NonSyncedViews)
        if (view->GetViewID() == viewID)
            return view;
    return nullptr;
}

// For callers that expect the view to exist: a miss is reported as an error. Null still comes back
// and has to be tested.
NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& viewID) const
{
    if (NetworkView* view = FindNetworkView(viewID))
        return view;
    ErrorString("View ID " + viewID.ToText() + " not found during lookup. Strange behaviour may occur");
    return nullptr;
}

// Gives out the lowest free slot, under which the views keep their per-player state. With slots 1,
// 0, 1 in use the result is 1; with 1, 1 a third slot is added and the result is 2.
// ClientDisconnected frees the slot again.
uint32_t NetworkManager::GetValidInitIndex()
{
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
    {
        if (!m_UsedInitIndices[i])
        {
            m_UsedInitIndices[i] = 1;
            for (NetworkView* view : m_AllViews)
            {
                // The slot's former holder may have left this mark set, and the new player would
                // then be taken for one that already has the initial state.
                view->SetInitialStateSent(uint32_t(i), false);
                view->SetScope(uint32_t(i), true);
            }
            return uint32_t(i);
        }
    }
    // This slot has had no holder since the list was last emptied, so there is no initial-state
    // mark to take back, just the scope to set.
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
    // The record is marked but kept while the scripts are told, so that they can still look up the
    // player's address and GUID.
    GetPlayerRecord(playerID)->disconnecting = true;
    SendToAll(kPlayerDisconnected, playerID);
    // Receivers may have closed or removed players meanwhile.
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        // The player is searched for again by number, as an earlier index might now point to
        // someone else. If a receiver called Disconnect, the list is empty and nothing is left to
        // do.
        if (m_Players[i].playerIndex != playerID)
            continue;
        uint32_t index = m_Players[i].initIndex;
        if (index < m_UsedInitIndices.size())
            m_UsedInitIndices[index] = 0;
        m_Players.erase(m_Players.begin() + long(i));
        break;
    }
}

// The order matters: packets come first, so that the state sent at the end reflects what they
// changed, and state goes out just while the peer is active.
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
    // A paused queue leaves packets with the peer; the timeout, the pings and the sending below go
    // on regardless.
    if (m_MessageQueueRunning)
        m_Packet = m_Peer->ReceiveRaw();
    if (m_PingingNATTargets && GetTimeManager().GetRealtime() - m_NATPingStartTime >= 6.0)
    {
        m_PingingNATTargets = false;
        ErrorString("Unable to connect internally to NAT target(s), no response.");
        SendToAll(kConnectionAttemptFailed, kInternalDirectConnectFailed);
    }
    if (m_ConnectionTester != nullptr)
        m_ConnectionTesterStatus = m_ConnectionTester->Update();
    StartNextPing();
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    while (m_Packet != nullptr)
    {
        const Packet& packet = *m_Packet;
        int id = packet.length() > 0 ? packet.bytes[0] : -1;
        // In a timestamped packet byte 0 is the marker and the real identifier comes after the
        // eight bytes that follow, at index 9. The packet thus needs at least 10 bytes; a shorter
        // one, like an empty one, gets -1.
        if (id == kIDTimestamp)
            id = packet.length() > 9 ? packet.bytes[9] : -1;
        if (master != nullptr && packet.sender == master->GetMasterServerAddress())
            master->ProcessPacket(packet, true);
        else
            ProcessPacket(id);
        m_Packet.reset();
        // Handling a packet may have paused the queue, so this is tested after each one and the
        // rest stays waiting.
        if (!m_MessageQueueRunning)
            break;
        m_Packet = m_Peer->ReceiveRaw();
    }
    // Handling a packet may also have shut the peer down, and then there is nothing to send
    // through.
    if (!m_Peer->IsActive())
        return;
    float now = float(GetTimeManager().GetRealtime());
    // At a rate of 15 state goes out at most about every 0.067 seconds. A rate of 0 makes the
    // quotient infinite, so no state is sent.
    if (now > m_LastSendTime + 1.0f / m_Sendrate && !m_Players.empty())
    {
        NetAddress local = m_Peer->LocalAddress();
        // A copy, so that changes to m_SyncedViews during the sends do not upset the loop.
        std::vector<NetworkView*> views = m_SyncedViews;
        for (NetworkView* view : views)
        {
            if ((m_SendingEnabledGroups & GroupBit(int(view->GetGroup()))) == 0)
                continue;
            if (IsClient())
            {
                // A client reports just the views it owns, and to the server alone. The server
                // then sends each view on to everyone but its owner, who is the source of that
                // state.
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

// Ends the session and then resets what Disconnect leaves alone: the service addresses, the proxy
// settings, the connection tester and the pings. A later session in the same process thus starts
// from the default values.
void NetworkManager::NetworkOnApplicationQuit()
{
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    SetUseNat(false);
    m_FacilitatorAddress = UnsetAddress(kDefaultFacilitatorPort);
    m_ConnTesterAddress = UnsetAddress(kDefaultConnTesterPort);
    m_ConnectionTester.reset();
    m_MaxConnections = 0;
    m_ConnectionTesterStatus = kTestUndetermined;
    StopPingThread();
    m_ProxyAddress = UnsetAddress(kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

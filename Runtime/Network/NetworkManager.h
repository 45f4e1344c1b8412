#pragma once

// The global manager of the multiplayer layer (slot 15 of the manager
// context): one peer of our network kit, the peer type (disconnected,
// server, client), the connected players, the per-frame receive and
// dispatch of every packet, the paced state sends of the network views,
// view-ID batches and the server's buffer of remote procedure calls.
//
// The engine messages on the wire are handled in NetworkMessages.cpp, the
// remote calls' routing and buffer in NetworkRPCRouting.cpp.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetworkKit/BitStream.h"
#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/NetworkPlugins.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"

class NetworkView;
class ConnectionTester;
namespace Tavro
{
class Transform;
}
struct PingRecord;

// A prefab's asset GUID, as the prefab map stores it; ordered by its words
// as unsigned numbers, the first word first.
struct NetworkAssetGUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    bool operator<(const NetworkAssetGUID& other) const
    {
        for (int i = 0; i < 4; ++i)
            if (data[i] != other.data[i])
                return data[i] < other.data[i];
        return false;
    }
    bool operator==(const NetworkAssetGUID& other) const
    {
        return !(*this < other) && !(other < *this);
    }

    DECLARE_SERIALIZE_NO_PPTR(GUID)
};

template<class TransferFunction>
void NetworkAssetGUID::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(data[0], "data[0]");
    transfer.Transfer(data[1], "data[1]");
    transfer.Transfer(data[2], "data[2]");
    transfer.Transfer(data[3], "data[3]");
}

struct NetworkPlayerRecord
{
    int32_t playerIndex = -1;
    uint32_t initIndex = 0;
    NetworkKit::NetAddress address;
    uint32_t receivingGroups = 0xFFFFFFFFu;
    uint32_t sendingGroups = 0xFFFFFFFFu;
    bool disconnecting = false;
    bool proxied = false;
    std::string guid;
};

struct BufferedRPC
{
    std::string name;
    NetworkViewID viewID;
    int32_t playerID = -1;
    uint32_t group = 0;
    std::unique_ptr<NetworkKit::BitStream> payload;
};

enum NetworkPeerType
{
    kDisconnected = 0,
    kServer = 1,
    kClient = 2,
};

enum NetworkConnectionError
{
    kNoError = 0,
    kCreateSocketOrThreadFailure = -2,
    kIncorrectParameters = -3,
    kEmptyConnectTarget = -4,
    kInternalDirectConnectFailed = -5,
};

// Results of the connection test.
enum ConnectionTesterStatus
{
    kTestError = -2,
    kTestUndetermined = -1,
    kPublicIPIsConnectable = 2,
    kPublicIPPortBlocked = 3,
    kPublicIPNoServerStarted = 4,
    kLimitedNATPunchthroughPortRestricted = 5,
    kLimitedNATPunchthroughSymmetric = 6,
    kNATPunchthroughFullCone = 7,
    kNATPunchthroughAddressRestrictedCone = 8,
};

// Engine message identifiers.
enum NetworkMessageID
{
    kIDStateUpdate = 127,
    kIDStateInitial = 128,
    kIDServerInit = 129,
    kIDRemoveRPCs = 130,
    kIDClientInit = 131,
    kIDProxyClientInit = 132,
    kIDRelayToServer = 133,
    kIDRelayToClient = 134,
    kIDRelayedMessage = 135,
    kIDRelayRegistration = 136,
};

// Bounds on counts read from messages: a message never makes the reader
// loop or allocate beyond what its own bits can hold.
enum
{
    kMaxBatchesPerInit = 1024,
    kMaxInstantiateViewIDs = 4096,
    kMaxProxyPasswordLength = 256,
};

// The proxied client's initialisation (132), as a proxy reads it.
struct ProxyClientInit
{
    int32_t relayVersion = 0;
    NetworkKit::NetAddress server;
    bool hasPassword = false;
    std::string password;
    bool useNat = false;
    int32_t protocolVersion = 0;
};
void WriteProxyClientInit(NetworkKit::BitStream& stream, const ProxyClientInit& message);
// False (with nothing trusted) for a truncated message or a password
// length that is negative, beyond the bits left or beyond the maximum.
bool ReadProxyClientInit(NetworkKit::BitStream& stream, ProxyClientInit& message);

// Log lines of the multiplayer layer, all written as the manager's own.
enum NetworkLogKind
{
    kNetworkInfo,        // debug level 1 and up
    kNetworkFull,        // debug level 2 and up
    kNetworkLevelError,  // level 0 and up
    kNetworkError,       // always
    kNetworkPlainLog,    // always
};
void NetworkLog(NetworkLogKind kind, Object* context, const char* format, ...) TAVRO_PRINTF_FORMAT(3, 4);

class NetworkManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NetworkManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(NetworkManager)
public:
    NetworkManager(MemLabelId label, ObjectCreationMode mode);
    ~NetworkManager() override;

    static void InitializeClass();
    static void CleanupClass();

    // Peer control; each answers a connection-error code.
    int InitializeServer(int connections, int listenPort, bool useNat = false);
    int Connect(const std::string& ip, int remotePort, int listenPort, const std::string& password);
    int ConnectToIPs(const std::vector<std::string>& ips, int remotePort, int listenPort,
                     const std::string& password);
    void Disconnect(int timeoutMs, bool resetParameters = true);
    int CloseConnection(int playerID, bool sendNotification);
    int ConnectToGuid(const std::string& guid, const std::string& password);

    // Players.
    int GetPlayerID() const { return m_PlayerID; }
    int GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetConnectionCount() const { return int(m_Players.size()); }
    std::vector<int> GetPlayerIDs() const;
    const std::vector<NetworkPlayerRecord>& GetPlayers() const { return m_Players; }
    NetworkPlayerRecord* GetPlayerRecord(int playerID);
    int FindPlayerIndex(const NetworkKit::NetAddress& address) const;
    NetworkKit::NetAddress GetPlayerAddress(int playerID) const;
    std::string GetPlayerGUID(int playerID) const;
    int GetLastPing(int playerID) const;

    // Groups.
    void SetReceivingEnabled(int playerID, int group, bool enabled);
    void SetSendingEnabled(int playerID, int group, bool enabled);
    void SetSendingEnabled(int group, bool enabled);
    bool IsSendingEnabledFor(const NetworkKit::NetAddress& address, int group) const;
    bool IsReceivingEnabledFrom(const NetworkKit::NetAddress& address, int group) const;
    uint32_t GetSendingEnabledGroups() const { return m_SendingEnabledGroups; }

    // Settings.
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    void SetMinimumAllocatableViewIDs(int count)
    {
        m_MinimumAllocatableViewIDs = count;
        m_ViewIDAllocator.SetMinAvailable(count);
    }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }
    int GetMaxConnections() const { return m_MaxConnections; }
    void SetMaxConnections(int connections);
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const { return m_Peer->GetIncomingPassword(); }
    void InitializeSecurity();
    double GetTime() const { return double(NetworkKit::KitTime()) / 1000.0; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool use) { m_UseProxy = use; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    void SetProxyAddress(const NetworkKit::NetAddress& address) { m_ProxyAddress = address; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    bool GetUseNat() const { return m_UseNat; }
    void SetUseNat(bool use);
    const NetworkKit::NetAddress& GetFacilitatorAddress(bool resolve);
    void SetFacilitatorAddress(const NetworkKit::NetAddress& address) { m_FacilitatorAddress = address; }
    void SwapFacilitatorAddress(const NetworkKit::NetAddress& address);
    const NetworkKit::NetAddress& GetConnTesterAddress() const { return m_ConnTesterAddress; }
    void SetConnTesterAddress(const NetworkKit::NetAddress& address);
    int TestConnection(bool forceNAT, bool forceNew);
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }
    int GetConnectionTesterStatus() const { return m_ConnectionTesterStatus; }
    void SetConnectionTesterStatus(int status) { m_ConnectionTesterStatus = status; }
    void SetOldMasterServerAddress(const NetworkKit::NetAddress& address) { m_OldMasterServerAddress = address; }
    // The default hosts of the outside services, looked up when an address
    // is not set; empty names resolve to nothing.
    struct DefaultHosts
    {
        std::string masterServer, facilitator, connectionTester, proxy;
    };
    DefaultHosts& GetDefaultHosts() { return m_DefaultHosts; }

    // Pings: the manager's queue runs one thread at a time.
    void QueuePing(PingRecord* ping);

    // View IDs.
    NetworkViewID AllocateViewID();
    int GetViewIDOwner(const NetworkViewID& viewID) const { return m_ViewIDAllocator.FindOwner(viewID); }
    bool IsViewIDMine(const NetworkViewID& viewID) const { return GetViewIDOwner(viewID) == m_PlayerID; }
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }

    // Views keep themselves in these lists.
    void AddSyncedView(NetworkView& view);
    void AddNonSyncedView(NetworkView& view);
    void RemoveView(NetworkView& view);
    void AddToAllViews(NetworkView& view);
    void RemoveFromAllViews(NetworkView& view);
    NetworkView* ViewIDToNetworkView(const NetworkViewID& viewID) const;
    // The same search without the lookup error, for callers that report the miss themselves.
    NetworkView* FindNetworkView(const NetworkViewID& viewID) const;
    // The synchronized views, then the others.
    std::vector<NetworkView*> GetListedViews() const
    {
        std::vector<NetworkView*> views = m_SyncedViews;
        views.insert(views.end(), m_NonSyncedViews.begin(), m_NonSyncedViews.end());
        return views;
    }
    const std::vector<uint8_t>& GetUsedInitIndices() const { return m_UsedInitIndices; }

    // Remote procedure calls: sending, relaying and the server's buffer.
    void PerformRPC(const std::string& name, int mode, NetworkKit::BitStream& payload, const NetworkViewID& viewID,
                    uint32_t group);
    void PerformRPCSpecificTarget(const std::string& name, NetworkPlayerRecord& player,
                                  NetworkKit::BitStream& payload, uint32_t group);
    void BroadcastRPC(const std::string& name, const NetworkKit::BitStream& payload, NetworkKit::PacketPriority priority,
                      const NetworkKit::NetAddress& excluded, uint64_t timestamp, uint32_t group);
    void RelayRPC(const std::string& name, int mode, const NetworkViewID& viewID, uint32_t group, uint64_t timestamp,
                  const NetworkKit::NetAddress& sender, const NetworkKit::BitStream& payload);
    void RelayRPCToPlayer(const std::string& name, const NetworkKit::BitStream& payload, int targetPlayerID);
    void AddRPC(const std::string& name, int playerID, const NetworkViewID& viewID, uint32_t group,
                const NetworkKit::BitStream& payload);
    void RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    void SendRPCBuffer(const NetworkPlayerRecord& player);
    size_t GetBufferedRPCCount() const { return m_RPCBuffer.size(); }
    // Script methods with the RPC attribute arrive at the views by name.
    void RegisterRPC(const std::string& name);

    // Network instantiation and destruction.
    typedef std::map<NetworkAssetGUID, PPtr<Tavro::GameObject>> AssetToPrefab;
    AssetToPrefab& GetAssetToPrefab() { return m_AssetToPrefab; }
    // Rebuilds the reverse map; the first GUID of a prefab wins.
    void RebuildPrefabToAsset();
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    Object* NetworkInstantiateImpl(NetworkKit::BitStream& payload, const NetworkKit::NetAddress& sender,
                                   uint64_t timestamp);
    void Destroy(const NetworkViewID& viewID);
    void DestroyPlayerObjects(int playerID);
    // The hierarchy walk: with `assign` each network view met takes the next
    // ID of the list (while any are left); the number of views met.
    static int AssignViewIDs(Tavro::Transform& root, const NetworkViewID* ids, int count, bool assign);

    // The per-frame and quit hooks of the player loop.
    void NetworkUpdate() override;
    void ApplicationQuit() override { NetworkOnApplicationQuit(); }
    void NetworkOnApplicationQuit();
    void ProcessPacket(int messageID);
    void OnAwake(int mode) override;

    NetworkKit::Peer& GetPeer() { return *m_Peer; }
    const NetworkKit::NetAddress& GetServerAddress() const { return m_ServerAddress; }
    const NetworkKit::NetAddress& GetProxyAddress() const { return m_ProxyAddress; }
    NetworkKit::BitStream& GetBitStream() { return m_BitStream; }
    const NetworkKit::Packet* GetCurrentPacket() const { return m_Packet.get(); }

private:
    int CoreConnect(const std::string& ip, int remotePort, const std::string& password);
    void SendToAll(const MessageIdentifier& message, int argument, bool hasArgument = true);
    void ClientDisconnected(const NetworkKit::NetAddress& address);
    uint32_t GetValidInitIndex();
    void ResetViews();
    void DestroyViewObject(NetworkView& view);
    void RPCNetworkInstantiate(const NetworkKit::RemoteCallParameters& call);
    void RPCNetworkDestroy(const NetworkKit::RemoteCallParameters& call);
    void StartNextPing();
    void StopPingThread();
    bool ResolveProxy();
    bool ResolveFacilitator();

    // Engine message handlers (NetworkMessages.cpp).
    void MsgConnectionAccepted();
    void MsgNewConnection();
    void MsgDisconnected(int messageID);
    void MsgPong();
    void MsgServerInit();
    void MsgClientInit(const NetworkKit::NetAddress* proxiedClient);
    void MsgRemoveRPCs();
    void MsgStateUpdate(const NetworkKit::NetAddress& sender);
    void MsgRelayed();
    void MsgRelayRegistration();
    void MsgNatTarget(int messageID);
    void MsgNatPunchthrough(int messageID);
    void RPCRequestViewIDBatch(const NetworkKit::RemoteCallParameters& call);
    void RPCReceiveViewIDBatch(const NetworkKit::RemoteCallParameters& call);

    bool SendCall(const std::string& name, const NetworkKit::BitStream& payload, NetworkKit::PacketPriority priority,
                  const NetworkKit::NetAddress& target, uint64_t timestamp, bool viaProxy, uint8_t relayID,
                  const NetworkKit::NetAddress& finalAddress);

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    float m_LastSendTime = -1.0f;
    int m_PeerType = kDisconnected;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumAllocatableViewIDs = 100;
    std::unique_ptr<NetworkKit::Peer> m_Peer;
    std::unique_ptr<NetworkKit::Packet> m_Packet;
    int m_LevelPrefix = 0;
    NetworkKit::BitStream m_BitStream;
    NetworkKit::NetAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::vector<BufferedRPC> m_RPCBuffer;
    std::vector<NetworkView*> m_SyncedViews;
    std::vector<NetworkView*> m_NonSyncedViews;
    std::vector<NetworkView*> m_AllViews;
    std::vector<NetworkPlayerRecord> m_Players;
    int m_DebugLevel = 0;
    NetworkViewIDAllocator m_ViewIDAllocator;
    uint32_t m_SendingEnabledGroups = 0;
    bool m_PingingNATTargets = false;
    double m_NATPingStartTime = 0;
    std::vector<uint8_t> m_UsedInitIndices;
    int m_MaxConnections = 0;
    NetworkKit::NetAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    size_t m_RegisteredRPCNames = 0;
    NetworkKit::NetGUID m_NATTargetGUID;
    bool m_UseNat = false;
    NetworkKit::NatPunchthroughClient m_NatPunchthrough;
    NetworkKit::NetAddress m_FacilitatorAddress;
    NetworkKit::NetAddress m_OldMasterServerAddress;
    NetworkKit::NetAddress m_OldFacilitatorAddress;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int m_ConnectionTesterStatus = kTestUndetermined;
    NetworkKit::NetAddress m_ConnTesterAddress;
    std::thread m_PingThread;
    std::atomic<bool> m_PingRunning{false};
    std::deque<PingRecord*> m_PingQueue;
    AssetToPrefab m_AssetToPrefab;
    std::map<InstanceID, NetworkAssetGUID> m_PrefabToAsset;
    DefaultHosts m_DefaultHosts;
};

NetworkManager* GetNetworkManagerPtr();
NetworkManager& GetNetworkManager();

// The outside services' default hosts ("name" or "name:port"; empty: none),
// taken by every network manager made from then on. The player sets them
// from its command line before the managers are loaded.
void SetDefaultNetworkServiceHosts(const NetworkManager::DefaultHosts& hosts);
const NetworkManager::DefaultHosts& GetDefaultNetworkServiceHosts();

#pragma once

// The global manager that lists a running server on the master server (a
// lightweight database: a table per game type, a row per server) and
// fetches the servers of a game type. Registration goes through the game
// peer, so the master server sees the address clients must use; queries
// through a peer of its own. Slot 16 of the manager context; its per-frame
// hook runs right after the network manager's.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/NetworkPlugins.h"
#include "Runtime/BaseClasses/GameManager.h"

struct HostEntry
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string guid;
    std::string comment;
};

enum MasterServerMessageID
{
    kIDMasterServerIdentifier = 200,
    kIDMasterServerRedirect = 201,
    kIDMasterServerMessage = 202,
};

enum MasterServerEvent
{
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4,
};

class MasterServerInterface : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(MasterServerInterface, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(MasterServerInterface)
public:
    MasterServerInterface(MemLabelId label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void QueryHostList() { QueryHostList(m_GameType); }
    std::vector<HostEntry> GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }

    NetworkKit::NetAddress& GetMasterServerAddress() { return m_MasterServerAddress; }
    void SetMasterServerAddress(const NetworkKit::NetAddress& address) { m_MasterServerAddress = address; }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    int GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    const std::vector<NetworkKit::DbCell>& GetHostCells() const { return m_HostCells; }
    // Shuts the query peer down (the network manager's disconnect).
    void ShutdownQueryPeer(unsigned blockMs) { m_Peer.Shutdown(blockMs); }

    // Packets of the query peer, and of the game peer from the master server.
    void ProcessPacket(const NetworkKit::Packet& packet, bool fromGamePeer);
    void NetworkUpdate() override;
    void ApplicationQuit() override { NetworkOnApplicationQuit(); }
    void NetworkOnApplicationQuit();

private:
    bool ResolveAddress();
    bool EnsureGameConnection();
    void ConnectGamePeer();
    void ConnectQueryPeer();
    bool UpdateHostData();
    void SendHostUpdate();
    void ReadHostList(const NetworkKit::Packet& packet);
    void Redirect(const NetworkKit::Packet& packet, bool fromGamePeer);

    NetworkKit::Peer m_Peer;
    NetworkKit::DatabaseClient m_QueryClient;
    NetworkKit::DatabaseClient m_GameClient;
    bool m_PendingRegistration = false;
    bool m_PendingQuery = false;
    std::string m_GameType, m_GameName, m_Comment;
    std::vector<HostEntry> m_HostList;
    int32_t m_HostIdentifier = -1;
    bool m_Registered = false;
    double m_LastHostUpdate = 0;
    NetworkKit::NetAddress m_MasterServerAddress;
    uint8_t m_ProtocolVersion[3] = {2, 0, 0};
    int32_t m_UpdateRate = 10;
    std::vector<NetworkKit::DbCell> m_HostCells;
    bool m_DedicatedServer = false;
    double m_LastHostListRequest = 0;
};

MasterServerInterface* GetMasterServerInterfacePtr();

#pragma once

// The outside services of the multiplayer layer, ours, for the tests: a
// master server, a NAT facilitator, a relay proxy and a connection tester.
// Each listens on 127.0.0.1 on a free port and runs on a thread of its own
// until it is stopped; nothing here reaches beyond the loopback.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/NetworkPlugins.h"

namespace NetworkTestServices
{

class LoopbackService
{
public:
    LoopbackService() {}
    // Each service stops its thread in its own destructor: by the time this
    // one runs, the thread's next packet would reach a pure Handle.
    virtual ~LoopbackService() { Stop(); }
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;

    // False when the port could not be bound.
    bool Start(int slots, const std::string& password = "");
    void Stop();
    uint16_t GetPort() const { return m_Port; }
    NetworkKit::NetAddress GetAddress() const;
    // Runs on the service's thread before its next packet.
    void Post(std::function<void(NetworkKit::Peer&)> work);
    int GetConnectionCount();

protected:
    virtual void Handle(NetworkKit::Peer& peer, const NetworkKit::Packet& packet) = 0;
    void Send(NetworkKit::Peer& peer, const NetworkKit::BitStream& stream, const NetworkKit::NetAddress& to);

private:
    void Run();

    NetworkKit::Peer m_Peer;
    std::thread m_Thread;
    std::atomic<bool> m_Running{false};
    uint16_t m_Port = 0;
    std::mutex m_Lock;
    std::vector<std::function<void(NetworkKit::Peer&)>> m_Work;
    std::atomic<int> m_Connections{0};
};

// A table per game type, a row per registered server. Query answers carry
// the columns the client reads: 0-3 the service's own (row ID, address,
// last update, row ID again), 4 NAT, 5 game name, 6 connected players, 7
// player limit, 8 password protected, 9 IP addresses (those the server
// registered, else the address it registered from), 10 port, 11 GUID, 12
// comment.
class MasterServer : public LoopbackService
{
public:
    ~MasterServer() override { Stop(); }
    void SetPassword(const std::string& password);
    // The next query is answered with these bytes instead of the table.
    void SetNextReply(const std::vector<uint8_t>& bytes);
    size_t GetRowCount(const std::string& table);
    // A registered cell's value as the service keeps it ("" when absent).
    double GetNumber(const std::string& table, const std::string& column);

protected:
    void Handle(NetworkKit::Peer& peer, const NetworkKit::Packet& packet) override;

private:
    struct Row
    {
        uint32_t id = 0;
        NetworkKit::NetAddress owner;
        uint64_t guid = 0;
        std::map<std::string, NetworkKit::DbCell> cells;
    };
    std::mutex m_DataLock;
    std::map<std::string, std::vector<Row>> m_Tables;
    uint32_t m_NextRow = 1;
    std::string m_Password;
    std::vector<uint8_t> m_NextReply;
};

// Pairs a client asking for a GUID with the connected peer of that GUID.
class Facilitator : public LoopbackService
{
public:
    ~Facilitator() override { Stop(); }

protected:
    void Handle(NetworkKit::Peer& peer, const NetworkKit::Packet& packet) override;

private:
    std::map<NetworkKit::NetAddress, uint64_t> m_Guids;
};

// Forwards a server's clients: 136 registers a server (answered with a
// relay port), 132 a client for a registered server, 133 relays a client's
// message to its server as 135, 134 a server's message to its client.
class RelayProxy : public LoopbackService
{
public:
    ~RelayProxy() override { Stop(); }
    int GetRegisteredServers();
    // The use-NAT bit of each client initialisation relayed, in order.
    std::vector<bool> GetClientInitNatBits();

protected:
    void Handle(NetworkKit::Peer& peer, const NetworkKit::Packet& packet) override;

private:
    std::mutex m_DataLock;
    std::vector<NetworkKit::NetAddress> m_Servers;
    std::map<NetworkKit::NetAddress, NetworkKit::NetAddress> m_ClientServer;
    std::vector<bool> m_ClientInitNatBits;
    uint16_t m_NextRelayPort = 41000;
};

// Answers 107 with the NAT type set here and 253 by connecting back to the
// port named (the requester sees the connection) or, failing that, 254.
class ConnectionTester : public LoopbackService
{
public:
    ~ConnectionTester() override { Stop(); }
    // The NAT type answered; -1 leaves the requests unanswered.
    void SetNatType(int type) { m_NatType = type; }
    int GetNatTypeRequests() const { return m_NatTypeRequests; }

protected:
    void Handle(NetworkKit::Peer& peer, const NetworkKit::Packet& packet) override;

private:
    std::atomic<int> m_NatType{0};
    std::atomic<int> m_NatTypeRequests{0};
    std::map<NetworkKit::NetAddress, NetworkKit::NetAddress> m_Probes;
};

} // namespace NetworkTestServices

#pragma once

// Our network kit: UDP peers with connection slots, connect attempts,
// reliable ordered and unreliable sequenced delivery on channel 0, named
// remote calls, unconnected ping and pong, peer GUIDs, an optional
// password and an optional encrypted session. ENet carries the datagrams
// behind this layer; libsodium the password challenge and the encryption.
// Nothing of either is visible here.
//
// Connection events reach the caller as packets whose first byte is one of
// the kit's message identifiers below, just like data. A peer does its
// network work inside its calls (Receive, Send, ...), on the caller's
// thread: there is no background thread to lock against.
//
// Handshake (ours): after the datagram layer connects, the server sends a
// random challenge (and its public key when secure); the client answers
// with a keyed digest of the challenge under a key derived from the
// password, so the password itself never crosses the wire, and with its
// own public key when the session is secure. Only then do both sides see
// the connection (14 and 17). A secure session seals every data packet
// with an AEAD under keys from a key exchange; a packet that fails to open
// is dropped and reported as 26.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/NetworkKit/BitStream.h"

namespace NetworkKit
{

enum MessageID
{
    kIDInternalPing = 1,
    kIDRemoteCall = 11,
    kIDConnectionRequestAccepted = 14,
    kIDConnectionAttemptFailed = 15,
    kIDAlreadyConnected = 16,
    kIDNewIncomingConnection = 17,
    kIDNoFreeIncomingConnections = 18,
    kIDDisconnectionNotification = 19,
    kIDConnectionLost = 20,
    kIDPublicKeyMismatch = 21,
    kIDConnectionBanned = 22,
    kIDInvalidPassword = 23,
    kIDModifiedPacket = 26,
    kIDTimestamp = 27,
    kIDPong = 28,
    // Plug-in messages (NetworkPlugins.h).
    kIDNatTargetNotConnected = 69,
    kIDNatPunchthroughRequest = 70,
    kIDNatTargetConnectionLost = 71,
    kIDNatConnectAt = 72,
    kIDNatPunchthroughFailed = 73,
    kIDNatPunchthroughSucceeded = 74,
    kIDDbQueryTable = 75,
    kIDDbUpdateRow = 76,
    kIDDbRemoveRow = 77,
    kIDDbQueryReply = 78,
    kIDDbNoSuchTable = 79,
    kIDDbIncorrectPassword = 80,
    kIDNatTypeDetectionRequest = 107,
    kIDNatTypeDetectionResult = 108,
};

enum PacketPriority
{
    kHighPriority = 1,
    kMediumPriority = 2,
    kLowPriority = 3,
};

enum PacketReliability
{
    kUnreliableSequenced = 1,
    kReliable = 2,
    kReliableOrdered = 3,
};

struct NetAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu; // IPv4, network byte order
    uint16_t port = 0xFFFF;
    uint16_t systemIndex = 0xFFFF;

    bool operator==(const NetAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const NetAddress& other) const { return !(*this == other); }
    bool operator<(const NetAddress& other) const
    {
        return binaryAddress != other.binaryAddress ? binaryAddress < other.binaryAddress : port < other.port;
    }
    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }
};
extern const NetAddress kUnassignedAddress;

struct NetGUID
{
    uint64_t g = ~uint64_t(0);
    uint16_t systemIndex = 0xFFFF;
    bool operator==(const NetGUID& other) const { return g == other.g; }
    bool operator!=(const NetGUID& other) const { return g != other.g; }
};

std::string AddressToString(const NetAddress& address, bool withPort = true);
// An address on the wire: 32 bits holding the complement of the IPv4 bytes
// in their network order, then the port. Reading fails (nothing trusted)
// with fewer than 48 bits left.
void WriteNetAddress(BitStream& stream, const NetAddress& address);
bool ReadNetAddress(BitStream& stream, NetAddress& address);
// "a.b.c.d" or "a.b.c.d:port" (or a host name, looked up); false when it
// does not resolve.
bool AddressFromString(const std::string& text, NetAddress& address);
std::string GuidToString(const NetGUID& guid);
bool GuidFromString(const std::string& text, NetGUID& guid);
// Milliseconds of the kit's monotonic clock.
uint64_t KitTime();
void KitSleep(unsigned milliseconds);

struct Packet
{
    NetAddress sender;
    NetGUID guid;
    std::vector<uint8_t> bytes;

    size_t length() const { return bytes.size(); }
    const uint8_t* data() const { return bytes.data(); }
};

struct RemoteCallParameters
{
    const uint8_t* input;
    uint32_t numberOfBitsOfData;
    NetAddress sender;
    uint64_t remoteTimestamp;
    const char* functionName;
};
typedef std::function<void(const RemoteCallParameters&)> RemoteFunction;

class Peer;

// A plug-in sees every packet its peer takes in, before the caller does,
// and may consume it (returning true) and queue reports of its own.
class PeerPlugin
{
public:
    virtual ~PeerPlugin() {}
    virtual void OnAttach(Peer&) {}
    virtual void OnDetach(Peer&) {}
    virtual bool OnReceive(Peer& peer, const Packet& packet) = 0;
};

// The long-term key pair of a secure server (key exchange keys).
struct SecurityKeys
{
    uint8_t publicKey[32];
    uint8_t secretKey[32];
};
SecurityKeys GenerateSecurityKeys();

class Peer
{
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // The interface Startup binds: any (the default), or one IPv4 address in
    // network byte order, such as the loopback of the test services.
    void SetBindAddress(uint32_t address) { m_BindAddress = address; }
    // localPort 0 takes any free port. The sleep and thread priority of the
    // kit's roles have no use here: the peer has no thread.
    bool Startup(int maxConnections, int sleepMs, uint16_t localPort, int threadPriority = -99999);
    // host may end in ":port", which then wins over the port argument.
    bool Connect(const std::string& host, uint16_t port, const std::string& password, int attempts = 12,
                 int intervalMs = 500);
    void Shutdown(unsigned blockMs, int orderingChannel = 0, PacketPriority priority = kLowPriority);
    void CloseConnection(const NetAddress& address, bool notify, int orderingChannel = 0,
                         PacketPriority priority = kLowPriority);
    bool IsActive() const { return m_Host != nullptr; }
    bool IsConnected(const NetAddress& address) const;
    int ConnectionCount() const;
    int MaxPeers() const { return m_MaxPeers; }
    void SetMaxIncoming(int count) { m_MaxIncoming = count; }
    int GetMaxIncoming() const { return m_MaxIncoming; }
    void SetIncomingPassword(const std::string& password) { m_IncomingPassword = password; }
    const std::string& GetIncomingPassword() const { return m_IncomingPassword; }

    // Secure sessions. A server uses the given keys (or keys made here);
    // a client that presets the server's public key refuses any other
    // (21). A peer with security on never talks in clear: a remote side
    // without security is refused as a key mismatch too.
    void InitSecurity(const SecurityKeys* serverKeys = nullptr, const uint8_t* expectedServerPublicKey = nullptr);
    void DisableSecurity();
    bool IsSecurityOn() const { return m_Secure; }
    const uint8_t* GetPublicKey() const { return m_Keys.publicKey; }
    void SetOccasionalPing(bool on) { m_OccasionalPing = on; }

    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, int channel,
              const NetAddress& address, bool broadcast);
    bool Send(const uint8_t* data, size_t length, PacketPriority priority, PacketReliability reliability,
              int channel, const NetAddress& address, bool broadcast);

    void RegisterRemoteFunction(const std::string& name, RemoteFunction handler);
    void UnregisterRemoteFunction(const std::string& name);
    bool IsRemoteFunctionRegistered(const std::string& name) const { return m_Functions.count(name) != 0; }
    bool CallRemote(const std::string& name, const BitStream* payload, PacketPriority priority,
                    PacketReliability reliability, int channel, const NetAddress& address,
                    const uint64_t* timestamp);
    // The same wrapped for the relay proxy: 133 (to the server) or 134
    // with the final address (to a client), sent to the proxy.
    bool CallRemoteViaProxy(const std::string& name, const BitStream* payload, PacketPriority priority,
                            PacketReliability reliability, int channel, const NetAddress& proxy,
                            const uint64_t* timestamp, uint8_t relayID, const NetAddress& finalAddress);

    // The next packet, or null. Receive runs remote-call packets itself;
    // ReceiveRaw hands them out like the rest.
    std::unique_ptr<Packet> Receive();
    std::unique_ptr<Packet> ReceiveRaw();
    // Runs one remote-call message; an error text, or empty.
    std::string HandleRemoteCall(const uint8_t* data, size_t length, const NetAddress& sender);

    // Plug-ins, offered every packet in the order they were attached; the
    // peer does not own them.
    void AttachPlugin(PeerPlugin* plugin);
    void DetachPlugin(PeerPlugin* plugin);
    bool HasPlugin(const PeerPlugin* plugin) const;
    // A packet handed to the caller as if it had arrived (plug-in reports).
    void QueuePacket(const NetAddress& sender, const NetGUID& guid, std::vector<uint8_t> bytes)
    {
        Queue(sender, guid, std::move(bytes));
    }
    // One datagram to an address without a connection, which the peer
    // there drops: it opens the way through an address translator.
    bool SendPunch(const NetAddress& address);

    // Unconnected ping; the answer arrives as 28 with the sent time.
    bool PingAddress(const std::string& host, uint16_t port);
    int LastPing(const NetAddress& address) const;

    NetAddress LocalAddress() const;
    NetAddress ExternalAddress(const NetAddress& target) const;
    // The own GUID for the unassigned address.
    NetGUID GuidOf(const NetAddress& address) const;

    struct Connection;

private:
    void Service();
    void OnConnect(void* enetPeer);
    void OnDisconnect(void* enetPeer, uint32_t data);
    void OnReceive(void* enetPeer, const uint8_t* data, size_t length, int channel);
    void OnHandshake(Connection& connection, const uint8_t* data, size_t length);
    void SendControl(Connection& connection, const std::vector<uint8_t>& message);
    void Reject(Connection& connection, uint8_t code);
    void Accept(Connection& connection);
    void Queue(const NetAddress& sender, const NetGUID& guid, std::vector<uint8_t> bytes);
    void QueueEvent(const Connection& connection, uint8_t id);
    Connection* FindConnected(const NetAddress& address) const;
    bool SendTo(Connection& connection, const uint8_t* data, size_t length, PacketReliability reliability);
    bool BuildRemoteCall(BitStream& out, const std::string& name, const BitStream* payload,
                         const uint64_t* timestamp);
    void DestroyConnection(void* enetPeer);
    static int Intercept(void* host, void* event);

    void* m_Host = nullptr;
    uint32_t m_BindAddress = 0;
    int m_MaxPeers = 0;
    int m_MaxIncoming = 0;
    std::string m_IncomingPassword;
    bool m_Secure = false;
    bool m_HasExpectedServerKey = false;
    uint8_t m_ExpectedServerKey[32] = {};
    SecurityKeys m_Keys = {};
    bool m_OccasionalPing = false;
    NetGUID m_Guid;
    std::map<void*, std::unique_ptr<Connection>> m_Connections;
    std::vector<std::unique_ptr<Packet>> m_Queue;
    size_t m_QueueHead = 0;
    std::map<std::string, RemoteFunction> m_Functions;
    std::vector<PeerPlugin*> m_Plugins;
};

} // namespace NetworkKit

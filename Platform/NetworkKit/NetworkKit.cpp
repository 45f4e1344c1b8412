/*
 * Runs a message peer over ENet: it opens connections, authenticates and optionally encrypts them
 * with libsodium, and hands received data and connection events to the caller through one queue.
 * Startup must succeed before anything is sent. Receive and ReceiveRaw drive the work: when the
 * queue is empty they call Service, which turns ENet events into handshake steps or queued
 * packets. Each ENet peer's data pointer leads to a Connection owned by m_Connections, and
 * application data flows only once its state is kConnected. Remote calls are ordinary packets that
 * Receive dispatches to registered handlers.
 */
#include "Platform/NetworkKit/NetworkKit.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemLibrary.h"

#include <enet/enet.h>
#include <sodium.h>

#include <arpa/inet.h>
#include <random>
#include <string.h>
#include <sys/random.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace NetworkKit
{

const NetAddress kUnassignedAddress;

namespace
{
// Handshake messages, on the datagram layer's second channel.
enum HandshakeID : uint8_t
{
    // The first byte of each control message. The accepting side sends kHello, the connecting side
    // answers with kAuth, and the accepting side ends with kAccept or kReject.
    kHello = 1,
    kAuth = 2,
    kAccept = 3,
    kReject = 4,
};
// Handshake and application bytes travel on separate channels, so OnReceive can tell them apart
// without looking at their content. Both host creation and connect ask for two channels to match.
const int kDataChannel = 0;
const int kControlChannel = 1;
// Graceful disconnects carry this word; a timeout carries 0.
const uint32_t kGracefulDisconnect = 1;
const uint8_t kPingMagic[4] = {0xFF, 'T', 'V', 'P'};
// Magic, one kind byte and an eight-byte time: 13 bytes. Intercept takes a datagram only if it has
// exactly this length and the magic.
const size_t kPingLength = 4 + 1 + 8;
const size_t kNonceBytes = 32;
// Used for the raw key copies in the handshake, so it has to equal libsodium's crypto_kx public
// key size, which is 32.
const size_t kKeyBytes = 32;

// ENet and libsodium, opened with the kit's first host, address or keys
// instead of at start-up: a player that never goes on line does not have the
// dynamic loader map and relocate them before its first frame.
#define TAVRO_ENET_FUNCTIONS(X) \
    X(enet_address_set_host) \
    X(enet_host_connect) \
    X(enet_host_create) \
    X(enet_host_destroy) \
    X(enet_host_flush) \
    X(enet_host_service) \
    X(enet_initialize) \
    X(enet_packet_create) \
    X(enet_packet_destroy) \
    X(enet_peer_disconnect) \
    X(enet_peer_disconnect_later) \
    X(enet_peer_reset) \
    X(enet_peer_send) \
    X(enet_peer_timeout) \
    X(enet_socket_get_address) \
    X(enet_socket_send)
#define TAVRO_SODIUM_FUNCTIONS(X) \
    X(crypto_aead_xchacha20poly1305_ietf_decrypt) \
    X(crypto_aead_xchacha20poly1305_ietf_encrypt) \
    X(crypto_auth) \
    X(crypto_auth_verify) \
    X(crypto_generichash) \
    X(crypto_kx_client_session_keys) \
    X(crypto_kx_keypair) \
    X(crypto_kx_server_session_keys) \
    X(randombytes_buf) \
    X(sodium_init) \
    X(sodium_memcmp) \
    X(sodium_memzero)

// One pointer for each listed function. The name table in InitializeLibraries expands the same two
// lists in the same order, ENet first, so a function is added in the list and nowhere else.
struct NetworkLibraries
{
    TAVRO_ENET_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
    TAVRO_SODIUM_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};

std::once_flag gInitOnce;
bool gInitialized = false;
NetworkLibraries gLibraries;

// Opens and starts both libraries once, from any thread: false, logged the
// first time, when either cannot be loaded or started.
bool InitializeLibraries()
{
    // The lambda returns normally even on failure, so call_once counts it as done: a failed load
    // is not tried again, and later calls just return false. call_once also makes the write to
    // gInitialized visible to other threads that come through here.
    std::call_once(gInitOnce, [] {
        static SystemLibrary library;
        static const char* const names[] = {TAVRO_ENET_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)
                                                TAVRO_SODIUM_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
        std::string error;
        if (!OpenSystemLibraryTable(library, {"libenet.so.7", "libsodium.so.23"}, names, gLibraries, error))
        {
            ErrorString("the network libraries are unavailable (no host, connection or keys): " + error);
            return;
        }
        // ENet reports success as 0, while sodium_init returns 1 when it was already initialised,
        // hence the different comparisons.
        gInitialized = gLibraries.enet_initialize() == 0 && gLibraries.sodium_init() >= 0;
        if (!gInitialized)
            ErrorString("the network libraries did not start (no host, connection or keys)");
    });
    return gInitialized;
}

// The functions, for code reached only once InitializeLibraries succeeded
// (a started host, its connections and packets).
const NetworkLibraries& Libraries()
{
    return gLibraries;
}

// The intercept callback gets only the host: this maps it back.
std::mutex gHostsMutex;
// Startup adds the entry and Shutdown removes it before the host is destroyed, so a key here
// always names a live host.
std::map<ENetHost*, Peer*> gHosts;

// ENet keeps the host part in network byte order and the port in host byte order, and both are
// carried over unchanged. Code that puts them on the wire or prints them depends on this.
NetAddress FromENet(const ENetAddress& address, uint16_t index)
{
    NetAddress result;
    result.binaryAddress = address.host;
    result.port = address.port;
    result.systemIndex = index;
    return result;
}

// Most significant byte first, whatever the machine's byte order: 0x0102 becomes six zero bytes,
// then 01 02. GetU64 is the inverse.
void PutU64(std::vector<uint8_t>& out, uint64_t value)
{
    for (int i = 7; i >= 0; --i)
        out.push_back(uint8_t(value >> (i * 8)));
}

// Reads eight bytes without a check, so the caller must have verified the length.
uint64_t GetU64(const uint8_t* in)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | in[i];
    return value;
}

// The key of the password challenge: a digest of the password, so equal
// passwords give equal keys and the password itself is never sent.
void PasswordKey(const std::string& password, uint8_t key[crypto_auth_KEYBYTES])
{
    // The fixed label is passed as the hash key and 18 is its length without the terminator. Both
    // sides must use the same label, or equal passwords would give different keys and the
    // challenge would fail.
    Libraries().crypto_generichash(key, crypto_auth_KEYBYTES, reinterpret_cast<const unsigned char*>(password.data()),
                       password.size(), reinterpret_cast<const unsigned char*>("tavro-net-password"), 18);
}
} // namespace

// The state kept for one ENet peer. m_Connections owns it, while the ENet peer's data field holds
// a plain pointer to it, so the two must be set and cleared together.
struct Peer::Connection
{
    enum State
    {
        kHandshaking,
        kConnected,
        // Set once a disconnect is under way. Handshake messages and data are then ignored, and
        // OnDisconnect reports nothing more.
        kClosing,
    };
    ENetPeer* peer = nullptr;
    NetAddress address;
    NetGUID guid;
    // True when the other side connected to us; it decides which handshake messages are accepted.
    bool incoming = false;
    State state = kHandshaking;
    // Tells OnDisconnect that the caller has already learned how its Connect ended, so no second
    // failure event is queued.
    bool outcomeReported = false;
    // Filled only by Connect and used when the server's kHello arrives.
    std::string password;
    // The random challenge this side made for an incoming connection. It must stay unchanged until
    // kAuth is verified against it.
    uint8_t nonce[kNonceBytes] = {};
    // Set once the session keys are derived; from then on SendTo seals and OnReceive opens each
    // data packet. The client's rxKey equals the server's txKey, and the reverse.
    bool secure = false;
    uint8_t rxKey[crypto_kx_SESSIONKEYBYTES] = {};
    uint8_t txKey[crypto_kx_SESSIONKEYBYTES] = {};
};

std::string AddressToString(const NetAddress& address, bool withPort)
{
    if (address.IsUnassigned())
        return "UNASSIGNED_SYSTEM_ADDRESS";
    char text[32];
    // The address is in network byte order, so its bytes in memory are already the dotted octets
    // from left to right on any machine.
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&address.binaryAddress);
    if (withPort)
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], unsigned(address.port));
    else
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

bool AddressFromString(const std::string& text, NetAddress& address)
{
    if (!InitializeLibraries())
        return false;
    std::string host = text;
    uint16_t port = 0;
    size_t colon = text.rfind(':');
    if (colon != std::string::npos)
    {
        host = text.substr(0, colon);
        port = uint16_t(std::strtoul(text.c_str() + colon + 1, nullptr, 10));
    }
    ENetAddress resolved;
    if (host.empty() || Libraries().enet_address_set_host(&resolved, host.c_str()) != 0)
        return false;
    address.binaryAddress = resolved.host;
    address.port = port;
    // 0xFFFF stands here for an address that is not tied to a connection slot.
    address.systemIndex = 0xFFFF;
    return true;
}

void WriteNetAddress(BitStream& stream, const NetAddress& address)
{
    stream.WriteUInt32(~ntohl(address.binaryAddress));
    stream.WriteUInt16(address.port);
}

bool ReadNetAddress(BitStream& stream, NetAddress& address)
{
    // 32 address bits and 16 port bits. With both checked here, neither read below can fail and a
    // short stream is left untouched.
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    uint32_t complemented = 0;
    uint16_t port = 0;
    stream.ReadUInt32(complemented);
    stream.ReadUInt16(port);
    address.binaryAddress = htonl(~complemented);
    address.port = port;
    address.systemIndex = 0xFFFF;
    return true;
}

std::string GuidToString(const NetGUID& guid)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(guid.g));
    return text;
}

bool GuidFromString(const std::string& text, NetGUID& guid)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // The whole text must be used up: "12x" stops at the x and is refused, leaving guid as it was.
    if (end == nullptr || *end != '\0')
        return false;
    guid.g = value;
    return true;
}

// Milliseconds since the first call, from a steady clock, so changes to the system time do not
// disturb it. The added 1 makes the first result 1, never 0.
uint64_t KitTime()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return uint64_t(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1;
}

void KitSleep(unsigned milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

SecurityKeys GenerateSecurityKeys()
{
    SecurityKeys keys;
    // Without the libraries no host starts, so the cleared keys are never used.
    if (InitializeLibraries())
        Libraries().crypto_kx_keypair(keys.publicKey, keys.secretKey);
    else
        memset(&keys, 0, sizeof(keys));
    return keys;
}

// If the kernel delivers fewer than eight bytes or fails, the GUID is built from two 32-bit draws
// of random_device instead.
Peer::Peer()
{
    // The kernel's generator, as libsodium's is on this system: a peer made
    // at start-up does not open the network libraries before it starts.
    if (getrandom(&m_Guid.g, sizeof(m_Guid.g), 0) != ssize_t(sizeof(m_Guid.g)))
        m_Guid.g = (uint64_t(std::random_device()()) << 32) | std::random_device()();
    // The all-ones value stands for "unassigned".
    if (m_Guid.g == ~uint64_t(0))
        m_Guid.g = 1;
}

// Plug-ins go first, so that their OnDetach still finds the host and the connections in place.
// DetachPlugin removes the entry it is given, which is what ends the loop.
Peer::~Peer()
{
    while (!m_Plugins.empty())
        DetachPlugin(m_Plugins.back());
    Shutdown(0);
}

// Refuses to run twice without a Shutdown in between, since a second host would replace the first
// one in m_Host without destroying it.
bool Peer::Startup(int maxConnections, int, uint16_t localPort, int)
{
    if (m_Host != nullptr || maxConnections <= 0 || !InitializeLibraries())
        return false;
    ENetAddress address;
    address.host = m_BindAddress != 0 ? m_BindAddress : ENET_HOST_ANY;
    address.port = localPort;
    // Two channels, and 0 for both bandwidths, which ENet takes as unlimited. maxConnections
    // covers outgoing and incoming peers together.
    ENetHost* host = Libraries().enet_host_create(&address, size_t(maxConnections), 2, 0, 0);
    if (host == nullptr)
        return false;
    // ENet calls this for each datagram before parsing it itself, which is how pings work without
    // a connection.
    host->intercept = reinterpret_cast<ENetInterceptCallback>(&Peer::Intercept);
    {
        std::lock_guard<std::mutex> lock(gHostsMutex);
        gHosts[host] = this;
    }
    m_Host = host;
    m_MaxPeers = maxConnections;
    m_MaxIncoming = maxConnections;
    m_Guid.systemIndex = 0xFFFF;
    return true;
}

// Does nothing without a host, so it may be called repeatedly. With blockMs 0 the disconnects are
// sent once by the flush and not waited for; a larger value keeps ENet running so that they can be
// acknowledged or resent.
void Peer::Shutdown(unsigned blockMs, int, PacketPriority)
{
    ENetHost* host = static_cast<ENetHost*>(m_Host);
    if (host == nullptr)
        return;
    // Becomes true only if a connection was newly told to close; if all were already closing, the
    // wait is skipped.
    bool waiting = false;
    for (auto& entry : m_Connections)
    {
        Connection& connection = *entry.second;
        if (connection.state != Connection::kClosing)
        {
            Libraries().enet_peer_disconnect(connection.peer, kGracefulDisconnect);
            connection.state = Connection::kClosing;
            waiting = true;
        }
    }
    Libraries().enet_host_flush(host);
    // Give the disconnects the time asked for to reach the other side.
    uint64_t until = KitTime() + blockMs;
    while (waiting && KitTime() < until)
    {
        ENetEvent event;
        int result = Libraries().enet_host_service(host, &event, 1);
        // Late data is no longer wanted, but a received packet belongs to the receiver and has to
        // be freed.
        if (result > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            Libraries().enet_packet_destroy(event.packet);
        if (result > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT)
            DestroyConnection(event.peer);
        waiting = !m_Connections.empty();
    }
    // Peers that did not confirm in time are dropped without further notice. This needs the map
    // keys, so the map is cleared afterwards.
    for (auto& entry : m_Connections)
        Libraries().enet_peer_reset(static_cast<ENetPeer*>(entry.first));
    m_Connections.clear();
    {
        // Removed before the host is destroyed, so the map never refers to freed memory.
        std::lock_guard<std::mutex> lock(gHostsMutex);
        gHosts.erase(host);
    }
    Libraries().enet_host_destroy(host);
    m_Host = nullptr;
    // Events and packets not yet fetched are discarded, so the caller should drain the queue first
    // if it needs them.
    m_Queue.clear();
    m_QueueHead = 0;
}

// Only begins the attempt: true means it is under way, and the outcome arrives later as a queued
// event. False means that no event will follow.
bool Peer::Connect(const std::string& hostText, uint16_t port, const std::string& password, int attempts,
                   int intervalMs)
{
    ENetHost* host = static_cast<ENetHost*>(m_Host);
    if (host == nullptr)
        return false;
    NetAddress target;
    if (!AddressFromString(hostText, target))
        return false;
    if (hostText.rfind(':') == std::string::npos || target.port == 0)
        target.port = port;
    // A second Connect to a target that is connected or still handshaking opens nothing; the
    // caller gets kIDAlreadyConnected through the queue.
    for (auto& entry : m_Connections)
    {
        if (entry.second->address == target && entry.second->state != Connection::kClosing)
        {
            Queue(target, entry.second->guid, {uint8_t(kIDAlreadyConnected)});
            return true;
        }
    }
    ENetAddress address;
    address.host = target.binaryAddress;
    address.port = target.port;
    ENetPeer* peer = Libraries().enet_host_connect(host, &address, 2, 0);
    if (peer == nullptr)
        return false;
    // ENet has no attempt count, so attempts and interval become one total time: 12 attempts of
    // 500 ms give 6000 ms. Values of zero or less count as 1 attempt and 500 ms. Minimum and
    // maximum are set equal so that ENet gives up at about that time.
    uint32_t limit = uint32_t((attempts > 0 ? attempts : 1) * (intervalMs > 0 ? intervalMs : 500));
    Libraries().enet_peer_timeout(peer, 0, limit, limit);
    std::unique_ptr<Connection> connection(new Connection);
    connection->peer = peer;
    connection->address = FromENet(address, peer->incomingPeerID);
    connection->password = password;
    // A non-null data pointer is also how OnConnect recognises a connection that this side opened.
    // Moving the unique_ptr into the map does not move the Connection, so the pointer stays valid.
    peer->data = connection.get();
    m_Connections[peer] = std::move(connection);
    Libraries().enet_host_flush(host);
    return true;
}

// With notify the entry stays as kClosing until ENet reports the disconnect. Without it the peer
// is reset and the entry removed at once, and the other side has to find out by timeout.
void Peer::CloseConnection(const NetAddress& address, bool notify, int, PacketPriority)
{
    for (auto& entry : m_Connections)
    {
        Connection& connection = *entry.second;
        if (connection.address != address || connection.state == Connection::kClosing)
            continue;
        if (notify)
        {
            Libraries().enet_peer_disconnect(connection.peer, kGracefulDisconnect);
            connection.state = Connection::kClosing;
            Libraries().enet_host_flush(static_cast<ENetHost*>(m_Host));
        }
        else
        {
            // Copied out because DestroyConnection frees the Connection that the reference points
            // to.
            ENetPeer* peer = connection.peer;
            Libraries().enet_peer_reset(peer);
            DestroyConnection(peer);
        }
        // Leaving here is required: the entry may just have been erased, and the loop's iterator
        // with it.
        return;
    }
}

// Connections still handshaking or closing are treated as absent, which keeps Send from reaching a
// peer that has not been accepted.
Peer::Connection* Peer::FindConnected(const NetAddress& address) const
{
    for (auto& entry : m_Connections)
        if (entry.second->state == Connection::kConnected && entry.second->address == address)
            return entry.second.get();
    return nullptr;
}

bool Peer::IsConnected(const NetAddress& address) const
{
    return FindConnected(address) != nullptr;
}

int Peer::ConnectionCount() const
{
    int count = 0;
    for (auto& entry : m_Connections)
        if (entry.second->state == Connection::kConnected)
            ++count;
    return count;
}

// Without serverKeys a new pair is generated. With expectedServerPublicKey, which must point to 32
// bytes, a client accepts only a server that presents that key; passing null drops an earlier
// expectation.
void Peer::InitSecurity(const SecurityKeys* serverKeys, const uint8_t* expectedServerPublicKey)
{
    m_Secure = true;
    m_Keys = serverKeys != nullptr ? *serverKeys : GenerateSecurityKeys();
    m_HasExpectedServerKey = expectedServerPublicKey != nullptr;
    if (m_HasExpectedServerKey)
        std::memcpy(m_ExpectedServerKey, expectedServerPublicKey, kKeyBytes);
}

// Affects later handshakes only: a connection that already has session keys goes on using them.
void Peer::DisableSecurity()
{
    m_Secure = false;
    m_HasExpectedServerKey = false;
    explicit_bzero(&m_Keys, sizeof(m_Keys)); // libsodium's memzero, without opening it
}

void Peer::Queue(const NetAddress& sender, const NetGUID& guid, std::vector<uint8_t> bytes)
{
    std::unique_ptr<Packet> packet(new Packet);
    packet->sender = sender;
    packet->guid = guid;
    packet->bytes = std::move(bytes);
    m_Queue.push_back(std::move(packet));
}

// Events are one-byte packets carrying the connection's address and GUID, so they reach the caller
// in order with the data.
void Peer::QueueEvent(const Connection& connection, uint8_t id)
{
    Queue(connection.address, connection.guid, {id});
}

void Peer::DestroyConnection(void* enetPeer)
{
    ENetPeer* peer = static_cast<ENetPeer*>(enetPeer);
    // ENet reuses its peer slots. A stale pointer would make OnConnect take the next incoming peer
    // for one of our own and use freed memory.
    peer->data = nullptr;
    m_Connections.erase(peer);
}

void Peer::SendControl(Connection& connection, const std::vector<uint8_t>& message)
{
    ENetPacket* packet = Libraries().enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet takes over the packet only when the send succeeds; after a failure it must be freed
    // here.
    if (Libraries().enet_peer_send(connection.peer, kControlChannel, packet) != 0)
        Libraries().enet_packet_destroy(packet);
    // Sent at once, so that a handshake step does not wait for the next Service.
    Libraries().enet_host_flush(static_cast<ENetHost*>(m_Host));
}

void Peer::Reject(Connection& connection, uint8_t code)
{
    SendControl(connection, {uint8_t(kReject), code});
    // The later form delivers what is queued before it disconnects, so the reason is not lost. A
    // plain disconnect would drop queued packets.
    Libraries().enet_peer_disconnect_later(connection.peer, 0);
    connection.state = Connection::kClosing;
}

// The caller hears of an incoming connection only here, after the password and key checks, and not
// when ENet first reports it.
void Peer::Accept(Connection& connection)
{
    connection.state = Connection::kConnected;
    SendControl(connection, {uint8_t(kAccept)});
    QueueEvent(connection, kIDNewIncomingConnection);
}

// ENet reports a connect on both sides. The connecting side already has a Connection and just
// waits; the accepting side creates one and opens the handshake.
void Peer::OnConnect(void* enetPeer)
{
    ENetPeer* peer = static_cast<ENetPeer*>(enetPeer);
    Connection* connection = static_cast<Connection*>(peer->data);
    if (connection != nullptr)
    {
        // Our own connect reached the server: the datagram layer's timeouts
        // return to their defaults; the server speaks first.
        Libraries().enet_peer_timeout(peer, 0, 0, 0);
        return;
    }
    std::unique_ptr<Connection> incoming(new Connection);
    incoming->peer = peer;
    incoming->incoming = true;
    incoming->address = FromENet(peer->address, peer->incomingPeerID);
    peer->data = incoming.get();
    Connection& created = *incoming;
    m_Connections[peer] = std::move(incoming);

    // Counts finished incoming connections; the new one is still handshaking and so is not
    // included. With a limit of 2 and two established, the third is rejected.
    int established = 0;
    for (auto& entry : m_Connections)
        if (entry.second->incoming && entry.second->state == Connection::kConnected)
            ++established;
    if (established >= m_MaxIncoming)
    {
        Reject(created, kIDNoFreeIncomingConnections);
        return;
    }
    // A fresh nonce for each connection, so a password proof made for one does not verify for
    // another.
    Libraries().randombytes_buf(created.nonce, kNonceBytes);
    // Layout: ID, 8 GUID bytes, 32 nonce bytes and a security flag, 42 bytes in all, or 74 when
    // the 32-byte public key follows. OnHandshake reads it by these offsets.
    std::vector<uint8_t> hello{uint8_t(kHello)};
    PutU64(hello, m_Guid.g);
    hello.insert(hello.end(), created.nonce, created.nonce + kNonceBytes);
    hello.push_back(m_Secure ? 1 : 0);
    if (m_Secure)
        hello.insert(hello.end(), m_Keys.publicKey, m_Keys.publicKey + kKeyBytes);
    SendControl(created, hello);
}

// Runs the handshake for both roles. The role and state checks in each case drop messages that do
// not fit, and every length check comes before the bytes it covers are read.
void Peer::OnHandshake(Connection& connection, const uint8_t* data, size_t length)
{
    if (length < 1 || connection.state == Connection::kClosing)
        return;
    switch (data[0])
    {
    case kHello:
    {
        // 1 + 8 + 32 + 1 = 42 bytes is the shortest hello. Only the connecting side handles it.
        if (connection.incoming || length < 1 + 8 + kNonceBytes + 1)
            return;
        connection.guid.g = GetU64(data + 1);
        const uint8_t* nonce = data + 9;
        bool serverSecure = data[9 + kNonceBytes] != 0;
        // These bytes exist only if serverSecure is set. The comparison below is still in bounds:
        // InitSecurity sets m_Secure along with an expected key, so a hello without a key already
        // fails the first condition.
        const uint8_t* serverKey = data + 10 + kNonceBytes;
        if (serverSecure && length < 10 + kNonceBytes + kKeyBytes)
            return;
        // Security on this side never falls back to clear text; a preset
        // server key must match.
        if ((m_Secure && !serverSecure) ||
            (m_HasExpectedServerKey && Libraries().sodium_memcmp(serverKey, m_ExpectedServerKey, kKeyBytes) != 0))
        {
            connection.outcomeReported = true;
            QueueEvent(connection, kIDPublicKeyMismatch);
            Libraries().enet_peer_disconnect(connection.peer, kGracefulDisconnect);
            connection.state = Connection::kClosing;
            return;
        }
        uint8_t key[crypto_auth_KEYBYTES];
        PasswordKey(connection.password, key);
        uint8_t mac[crypto_auth_BYTES];
        // Proves knowledge of the password by authenticating the server's nonce with the key
        // derived from it. It is sent even for an empty password, so the message layout does not
        // vary.
        Libraries().crypto_auth(mac, nonce, kNonceBytes, key);
        Libraries().sodium_memzero(key, sizeof(key));
        // Mirrors the hello: ID, 8 GUID bytes, 32 MAC bytes and a flag make 42 bytes, or 74 with
        // the client's public key.
        std::vector<uint8_t> auth{uint8_t(kAuth)};
        PutU64(auth, m_Guid.g);
        auth.insert(auth.end(), mac, mac + crypto_auth_BYTES);
        auth.push_back(serverSecure ? 1 : 0);
        // The server's flag decides, so a client without InitSecurity also encrypts when the
        // server asks for it.
        if (serverSecure)
        {
            uint8_t pk[crypto_kx_PUBLICKEYBYTES], sk[crypto_kx_SECRETKEYBYTES];
            // A new pair for each connection rather than m_Keys, so each connection gets its own
            // session keys.
            Libraries().crypto_kx_keypair(pk, sk);
            // Fails when libsodium finds the server's public key unacceptable, which is reported
            // like a mismatch.
            if (Libraries().crypto_kx_client_session_keys(connection.rxKey, connection.txKey, pk, sk, serverKey) != 0)
            {
                connection.outcomeReported = true;
                QueueEvent(connection, kIDPublicKeyMismatch);
                Libraries().enet_peer_disconnect(connection.peer, kGracefulDisconnect);
                connection.state = Connection::kClosing;
                return;
            }
            Libraries().sodium_memzero(sk, sizeof(sk));
            connection.secure = true;
            auth.insert(auth.end(), pk, pk + kKeyBytes);
        }
        SendControl(connection, auth);
        return;
    }
    case kAuth:
    {
        // Once Accept or Reject has changed the state, a repeated kAuth is ignored, so one
        // connection cannot be announced twice.
        if (!connection.incoming || connection.state != Connection::kHandshaking ||
            length < 1 + 8 + crypto_auth_BYTES + 1)
            return;
        connection.guid.g = GetU64(data + 1);
        const uint8_t* mac = data + 9;
        bool clientSecure = data[9 + crypto_auth_BYTES] != 0;
        // With no incoming password set, the MAC is not looked at and any client password is
        // accepted.
        if (!m_IncomingPassword.empty())
        {
            uint8_t key[crypto_auth_KEYBYTES];
            PasswordKey(m_IncomingPassword, key);
            bool ok = Libraries().crypto_auth_verify(mac, connection.nonce, kNonceBytes, key) == 0;
            Libraries().sodium_memzero(key, sizeof(key));
            if (!ok)
            {
                Reject(connection, kIDInvalidPassword);
                return;
            }
        }
        if (m_Secure)
        {
            // The order matters: the flag and the length are tested first, so the client key is
            // read only if all its 32 bytes are present.
            if (!clientSecure || length < 10 + crypto_auth_BYTES + kKeyBytes ||
                Libraries().crypto_kx_server_session_keys(connection.rxKey, connection.txKey, m_Keys.publicKey,
                                              m_Keys.secretKey, data + 10 + crypto_auth_BYTES) != 0)
            {
                Reject(connection, kIDPublicKeyMismatch);
                return;
            }
            connection.secure = true;
        }
        Accept(connection);
        return;
    }
    case kAccept:
        // Only a connecting side that is still handshaking takes this, so a repeat cannot queue a
        // second event.
        if (connection.incoming || connection.state != Connection::kHandshaking)
            return;
        connection.state = Connection::kConnected;
        connection.outcomeReported = true;
        QueueEvent(connection, kIDConnectionRequestAccepted);
        return;
    case kReject:
        if (connection.incoming || length < 2)
            return;
        connection.outcomeReported = true;
        // The code the server gave to Reject becomes the event ID the caller sees, such as
        // kIDInvalidPassword.
        QueueEvent(connection, data[1]);
        connection.state = Connection::kClosing;
        return;
    default:
        return;
    }
}

void Peer::OnReceive(void* enetPeer, const uint8_t* data, size_t length, int channel)
{
    ENetPeer* peer = static_cast<ENetPeer*>(enetPeer);
    Connection* connection = static_cast<Connection*>(peer->data);
    if (connection == nullptr)
        return;
    if (channel == kControlChannel)
    {
        OnHandshake(*connection, data, length);
        return;
    }
    // Application data before kAccept or after closing has begun is dropped without an event.
    if (connection->state != Connection::kConnected || length == 0)
        return;
    std::vector<uint8_t> bytes;
    if (connection->secure)
    {
        // A sealed packet is a 24-byte nonce, the ciphertext and a 16-byte tag. The overhead is
        // therefore 40 bytes, and 41 is the shortest packet that can hold data.
        const size_t overhead = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
        unsigned long long plainLength = 0;
        bool opened = length > overhead;
        if (opened)
        {
            bytes.resize(length - overhead);
            opened = Libraries().crypto_aead_xchacha20poly1305_ietf_decrypt(
                         bytes.data(), &plainLength, nullptr,
                         data + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
                         length - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, nullptr, 0, data,
                         connection->rxKey) == 0;
        }
        if (!opened || plainLength == 0)
        {
            // The packet is replaced by an event and the connection stays open.
            QueueEvent(*connection, kIDModifiedPacket);
            return;
        }
        bytes.resize(size_t(plainLength));
    }
    else
    {
        bytes.assign(data, data + length);
    }
    Queue(connection->address, connection->guid, std::move(bytes));
}

// What the caller hears depends on the state. An established connection reports a notification or
// a loss, depending on the disconnect word. An outgoing attempt still in progress reports a
// failure. Closing connections and unfinished incoming ones end silently.
void Peer::OnDisconnect(void* enetPeer, uint32_t data)
{
    ENetPeer* peer = static_cast<ENetPeer*>(enetPeer);
    Connection* connection = static_cast<Connection*>(peer->data);
    if (connection == nullptr)
        return;
    if (connection->state == Connection::kConnected)
        QueueEvent(*connection, data == kGracefulDisconnect ? kIDDisconnectionNotification : kIDConnectionLost);
    else if (connection->state == Connection::kHandshaking && !connection->incoming && !connection->outcomeReported)
        QueueEvent(*connection, kIDConnectionAttemptFailed);
    // Comes last because the events above copy the address and GUID from the Connection.
    DestroyConnection(peer);
}

// Runs inside enet_host_service. Returning 0 lets ENet parse the datagram as usual; 1 tells it
// that the datagram has been dealt with.
int Peer::Intercept(void* hostPointer, void*)
{
    ENetHost* host = static_cast<ENetHost*>(hostPointer);
    if (host->receivedDataLength != kPingLength || std::memcmp(host->receivedData, kPingMagic, 4) != 0)
        return 0;
    Peer* self = nullptr;
    {
        std::lock_guard<std::mutex> lock(gHostsMutex);
        auto found = gHosts.find(host);
        if (found != gHosts.end())
            self = found->second;
    }
    if (self == nullptr)
        return 1;
    const uint8_t* data = host->receivedData;
    if (data[4] == 'I')
    {
        // Only the kind byte changes. The sender's time goes back as it came, so the sender can
        // work out the round trip from its own clock alone.
        uint8_t answer[kPingLength];
        std::memcpy(answer, data, kPingLength);
        answer[4] = 'O';
        ENetBuffer buffer;
        buffer.data = answer;
        buffer.dataLength = kPingLength;
        Libraries().enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    }
    else if (data[4] == 'O')
    {
        // The queued pong is 9 bytes: the ID, then the 8 time bytes, most significant first. There
        // is no connection behind it, so it carries index 0xFFFF and a default GUID.
        std::vector<uint8_t> pong{uint8_t(kIDPong)};
        pong.insert(pong.end(), data + 5, data + kPingLength);
        self->Queue(FromENet(host->receivedAddress, 0xFFFF), NetGUID(), std::move(pong));
    }
    // Other kinds, such as the 'P' of SendPunch, end here too: no reply, no event, and ENet does
    // not see them.
    return 1;
}

namespace
{
// One of our own unconnected datagrams: the magic, its kind and the time.
bool SendUnconnected(void* hostPointer, uint32_t binaryAddress, uint16_t port, char kind)
{
    ENetHost* host = static_cast<ENetHost*>(hostPointer);
    if (host == nullptr)
        return false;
    ENetAddress address;
    address.host = binaryAddress;
    address.port = port;
    // 4 + 1 + 8 bytes, which must add up to kPingLength or the receiving Intercept will not
    // recognise the datagram.
    std::vector<uint8_t> datagram(kPingMagic, kPingMagic + 4);
    datagram.push_back(uint8_t(kind));
    PutU64(datagram, KitTime());
    ENetBuffer buffer;
    buffer.data = datagram.data();
    buffer.dataLength = datagram.size();
    return Libraries().enet_socket_send(host->socket, &address, &buffer, 1) >= 0;
}
} // namespace

// The port argument is used even if hostText names one. True means only that the datagram was
// sent; an answer shows up later as a kIDPong packet.
bool Peer::PingAddress(const std::string& hostText, uint16_t port)
{
    NetAddress target;
    return m_Host != nullptr && AddressFromString(hostText, target) &&
           SendUnconnected(m_Host, target.binaryAddress, port, 'I');
}

bool Peer::SendPunch(const NetAddress& target)
{
    return SendUnconnected(m_Host, target.binaryAddress, target.port, 'P');
}

// ENet's running estimate of the round trip in milliseconds, or -1 when the address has no
// established connection.
int Peer::LastPing(const NetAddress& address) const
{
    Connection* connection = FindConnected(address);
    return connection != nullptr ? int(connection->peer->roundTripTime) : -1;
}

NetAddress Peer::LocalAddress() const
{
    ENetHost* host = static_cast<ENetHost*>(m_Host);
    if (host == nullptr)
        return kUnassignedAddress;
    ENetAddress bound;
    if (Libraries().enet_socket_get_address(host->socket, &bound) != 0)
        return kUnassignedAddress;
    NetAddress address;
    // The loopback address is combined with the port actually bound, which matters when Startup
    // was given port 0 and the system chose one.
    address.binaryAddress = htonl(INADDR_LOOPBACK);
    address.port = bound.port;
    address.systemIndex = 0xFFFF;
    return address;
}

NetAddress Peer::ExternalAddress(const NetAddress&) const
{
    return LocalAddress();
}

// The unassigned address means this peer itself. Connections in any state are searched, so one
// whose handshake has not yet delivered a GUID still gives the default value, as an unknown
// address does.
NetGUID Peer::GuidOf(const NetAddress& address) const
{
    if (address.IsUnassigned())
        return m_Guid;
    for (auto& entry : m_Connections)
        if (entry.second->address == address)
            return entry.second->guid;
    return NetGUID();
}

bool Peer::SendTo(Connection& connection, const uint8_t* data, size_t length, PacketReliability reliability)
{
    // Flags of 0 mean unreliable but sequenced in ENet. Every other reliability is sent as
    // reliable.
    enet_uint32 flags = reliability == kUnreliableSequenced ? 0 : ENET_PACKET_FLAG_RELIABLE;
    ENetPacket* packet;
    if (connection.secure)
    {
        const size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
        // Created without data so that the message can be sealed straight into the packet: 100
        // bytes take 24 + 100 + 16 = 140.
        packet = Libraries().enet_packet_create(nullptr, nonceBytes + length + crypto_aead_xchacha20poly1305_ietf_ABYTES, flags);
        if (packet == nullptr)
            return false;
        // A nonce must not repeat under the same key. At 24 bytes it is long enough to be drawn at
        // random for each packet, with no counter to keep.
        Libraries().randombytes_buf(packet->data, nonceBytes);
        unsigned long long sealed = 0;
        Libraries().crypto_aead_xchacha20poly1305_ietf_encrypt(packet->data + nonceBytes, &sealed, data, length, nullptr, 0,
                                                   nullptr, packet->data, connection.txKey);
    }
    else
    {
        packet = Libraries().enet_packet_create(data, length, flags);
        if (packet == nullptr)
            return false;
    }
    if (Libraries().enet_peer_send(connection.peer, kDataChannel, packet) != 0)
    {
        Libraries().enet_packet_destroy(packet);
        return false;
    }
    return true;
}

bool Peer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, int channel,
                const NetAddress& address, bool broadcast)
{
    // The bit count is rounded up to whole bytes and not transmitted: 13 bits go out as 2 bytes
    // with 3 zero bits at the end. A receiver that needs the exact count must find it in the
    // message.
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel, address, broadcast);
}

// In a broadcast, address names the one peer to leave out; otherwise it is the only receiver, and
// the result is false if it is not connected.
bool Peer::Send(const uint8_t* data, size_t length, PacketPriority, PacketReliability reliability, int,
                const NetAddress& address, bool broadcast)
{
    if (m_Host == nullptr || length == 0)
        return false;
    bool sent = false;
    if (broadcast)
    {
        // Starts as true, so a broadcast with no receivers succeeds. SendTo stands before the &&
        // so that one failure does not keep the message from the remaining peers.
        sent = true;
        for (auto& entry : m_Connections)
            if (entry.second->state == Connection::kConnected && entry.second->address != address)
                sent = SendTo(*entry.second, data, length, reliability) && sent;
    }
    else if (Connection* connection = FindConnected(address))
    {
        sent = SendTo(*connection, data, length, reliability);
    }
    // Sends the queued packets now instead of at the next Service.
    Libraries().enet_host_flush(static_cast<ENetHost*>(m_Host));
    return sent;
}

// Registering a name again replaces its handler.
void Peer::RegisterRemoteFunction(const std::string& name, RemoteFunction handler)
{
    m_Functions[name] = std::move(handler);
}

void Peer::UnregisterRemoteFunction(const std::string& name)
{
    m_Functions.erase(name);
}

// Layout: 8-bit ID, 16-bit name length, name, timestamp flag, optional 64-bit timestamp, 32-bit
// payload size in bits, payload. "Ping" with 10 payload bits and no timestamp takes 8 + 16 + 32 +
// 1 + 32 + 10 = 99 bits, sent as 13 bytes.
bool Peer::BuildRemoteCall(BitStream& out, const std::string& name, const BitStream* payload,
                           const uint64_t* timestamp)
{
    // StringEncode with a limit of 256 keeps at most 255 bytes, so longer names are refused here
    // rather than cut. Nothing has been written yet at this point.
    if (name.empty() || name.size() >= 256)
        return false;
    out.WriteUInt8(kIDRemoteCall);
    StringEncode(name, out, 256);
    out.WriteBit(timestamp != nullptr);
    if (timestamp != nullptr)
        out.WriteUInt64(*timestamp);
    uint32_t bits = payload != nullptr ? uint32_t(payload->GetNumberOfBitsUsed()) : 0;
    out.WriteUInt32(bits);
    // Not right-aligned: a stream keeps the bits of its last partial byte at the top, and the
    // default would take the low ones.
    if (bits != 0)
        out.WriteBits(payload->GetData(), int(bits), false);
    return true;
}

bool Peer::CallRemote(const std::string& name, const BitStream* payload, PacketPriority priority,
                      PacketReliability reliability, int channel, const NetAddress& address,
                      const uint64_t* timestamp)
{
    BitStream out;
    if (!BuildRemoteCall(out, name, payload, timestamp))
        return false;
    return Send(out, priority, reliability, channel, address, false);
}

bool Peer::CallRemoteViaProxy(const std::string& name, const BitStream* payload, PacketPriority priority,
                              PacketReliability reliability, int channel, const NetAddress& proxy,
                              const uint64_t* timestamp, uint8_t relayID, const NetAddress& finalAddress)
{
    BitStream out;
    out.WriteUInt8(relayID);
    // Only this relay ID is followed by the final address; with any other, finalAddress is not
    // sent.
    if (relayID == 134)
        WriteNetAddress(out, finalAddress);
    // Built apart and then appended by its exact bit count, so no padding gets between the relay
    // header and the call.
    BitStream call;
    if (!BuildRemoteCall(call, name, payload, timestamp))
        return false;
    out.WriteBits(call.GetData(), call.GetNumberOfBitsUsed(), false);
    return Send(out, priority, reliability, channel, proxy, false);
}

// Returns an empty string when the handler ran, otherwise a text saying why it did not.
std::string Peer::HandleRemoteCall(const uint8_t* data, size_t length, const NetAddress& sender)
{
    BitStream in(data, length);
    uint8_t id = 0;
    std::string name;
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
    uint32_t bits = 0;
    // Reads in the order BuildRemoteCall writes, stopping at the first field that does not fit.
    // The payload size is compared with the bits really left before any memory is allocated for
    // it; padding bits may remain over.
    if (!in.ReadUInt8(id) || id != kIDRemoteCall || !StringDecode(name, in, 256) || !in.ReadBit(hasTimestamp) ||
        (hasTimestamp && !in.ReadUInt64(timestamp)) || !in.ReadUInt32(bits) ||
        bits > uint32_t(in.GetNumberOfUnreadBits()))
        return "Malformed remote call from " + AddressToString(sender);
    auto found = m_Functions.find(name);
    if (found == m_Functions.end())
        return "Remote function '" + name + "' is not registered (call from " + AddressToString(sender) + ")";
    // Rounded up to whole bytes: 10 bits need 2.
    std::vector<uint8_t> payload((bits + 7) / 8);
    in.ReadBits(payload.data(), int(bits), false);
    RemoteCallParameters parameters;
    // The input and the function name point into local variables here, so a handler that wants to
    // keep them must copy them.
    parameters.input = payload.data();
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.remoteTimestamp = hasTimestamp ? timestamp : 0;
    parameters.functionName = name.c_str();
    // A copy, so a handler may unregister or replace itself while it runs without destroying the
    // function being executed.
    RemoteFunction handler = found->second;
    handler(parameters);
    return std::string();
}

// Handles everything ENet has ready and does not wait for more. Pings are answered here as well,
// through Intercept.
void Peer::Service()
{
    ENetHost* host = static_cast<ENetHost*>(m_Host);
    if (host == nullptr)
        return;
    ENetEvent event;
    while (m_Host != nullptr && Libraries().enet_host_service(host, &event, 0) > 0)
    {
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            OnConnect(event.peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            OnDisconnect(event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            OnReceive(event.peer, event.packet->data, event.packet->dataLength, event.channelID);
            // Freed only after OnReceive has copied what it keeps.
            Libraries().enet_packet_destroy(event.packet);
            break;
        default:
            break;
        }
    }
}

// Returns the next packet that no plug-in consumed, or null when nothing is pending. Remote calls
// are returned as plain packets.
std::unique_ptr<Packet> Peer::ReceiveRaw()
{
    for (;;)
    {
        // Packets are taken by advancing an index, and the storage is cleared once all are gone.
        // Only then is ENet serviced, so a caller that stops fetching also stops the network work.
        if (m_QueueHead >= m_Queue.size())
        {
            m_Queue.clear();
            m_QueueHead = 0;
            Service();
        }
        if (m_QueueHead >= m_Queue.size())
            return nullptr;
        // Taken out of the queue before the plug-ins see it, because they may add to the queue or
        // shut the peer down.
        std::unique_ptr<Packet> packet = std::move(m_Queue[m_QueueHead++]);
        // A plug-in may detach itself or queue reports while it looks.
        std::vector<PeerPlugin*> plugins = m_Plugins;
        bool consumed = false;
        // The loop runs over a copy, so each plug-in is checked against the current list first;
        // one detached by an earlier plug-in may no longer exist.
        for (PeerPlugin* plugin : plugins)
            if (HasPlugin(plugin) && plugin->OnReceive(*this, *packet))
            {
                consumed = true;
                break;
            }
        if (!consumed)
            return packet;
    }
}

// The pointer is not owned: the plug-in must outlive its attachment. Attaching it twice has no
// effect.
void Peer::AttachPlugin(PeerPlugin* plugin)
{
    if (plugin == nullptr || HasPlugin(plugin))
        return;
    m_Plugins.push_back(plugin);
    plugin->OnAttach(*this);
}

void Peer::DetachPlugin(PeerPlugin* plugin)
{
    for (size_t i = 0; i < m_Plugins.size(); ++i)
        if (m_Plugins[i] == plugin)
        {
            // Removed before OnDetach, so the plug-in already counts as detached if the callback
            // looks. The return then avoids going on with an index into a list that has changed.
            m_Plugins.erase(m_Plugins.begin() + long(i));
            plugin->OnDetach(*this);
            return;
        }
}

bool Peer::HasPlugin(const PeerPlugin* plugin) const
{
    for (PeerPlugin* attached : m_Plugins)
        if (attached == plugin)
            return true;
    return false;
}

// Like ReceiveRaw, but remote calls are run here and never returned, so handlers execute inside
// this call on the caller's thread. The text from HandleRemoteCall is dropped; a caller that wants
// it uses ReceiveRaw and dispatches the call itself.
std::unique_ptr<Packet> Peer::Receive()
{
    for (;;)
    {
        std::unique_ptr<Packet> packet = ReceiveRaw();
        if (packet == nullptr || packet->length() == 0 || packet->bytes[0] != kIDRemoteCall)
            return packet;
        HandleRemoteCall(packet->data(), packet->length(), packet->sender);
    }
}

} // namespace NetworkKit

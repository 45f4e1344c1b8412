/*
 * Runs whole peers over loopback and checks the identifiers, senders and payloads of the packets
 * they report, from connecting and passwords to remote calls and encryption. PeerPair supplies a
 * started server and client, and WaitFor steps them on the test's own thread. WaitFor keeps
 * packets of the peers it is not waiting for in gBacklog, so a later wait on such a peer can still
 * find them; PeerPair's destructor empties that map. Tests that inspect the traffic put a
 * UdpForwarder between the two.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <map>

#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/Tests/UdpForwarder.h"

using namespace NetworkKit;

namespace
{
// Services every peer until a packet whose first byte is one of the
// wanted identifiers reaches `on`, or two seconds pass.
// Packets the other peers received meanwhile wait for their own turn.
std::map<Peer*, std::vector<std::unique_ptr<Packet>>> gBacklog;

// Looks in the backlog of the awaited peer first and returns the oldest match. Without a match it
// drops that backlog, then polls the others before the awaited peer in each round. Unwanted
// packets of the awaited peer are discarded, so ids must name every outcome the test wants to tell
// apart. Returns null on timeout.
std::unique_ptr<Packet> WaitFor(Peer& on, std::initializer_list<uint8_t> ids, std::vector<Peer*> others = {})
{
    auto wanted = [&](const Packet& packet) {
        for (uint8_t id : ids)
            if (packet.length() > 0 && packet.bytes[0] == id)
                return true;
        return false;
    };
    // The reference stays valid while gBacklog[other] adds entries below, because std::map never
    // moves its elements.
    std::vector<std::unique_ptr<Packet>>& backlog = gBacklog[&on];
    for (size_t i = 0; i < backlog.size(); ++i)
    {
        if (wanted(*backlog[i]))
        {
            std::unique_ptr<Packet> packet = std::move(backlog[i]);
            backlog.erase(backlog.begin() + long(i));
            return packet;
        }
    }
    backlog.clear();
    uint64_t until = KitTime() + 2000;
    while (KitTime() < until)
    {
        // A peer left out of others is not polled here. A wait for the client's accepted packet
        // therefore passes the server, which has to answer the connect.
        for (Peer* other : others)
            while (std::unique_ptr<Packet> packet = other->Receive())
                gBacklog[other].push_back(std::move(packet));
        while (std::unique_ptr<Packet> packet = on.Receive())
            if (wanted(*packet))
                return packet;
        KitSleep(1);
    }
    return nullptr;
}

uint16_t PortOf(const Peer& peer)
{
    return peer.LocalAddress().port;
}

struct PeerPair
{
    Peer server;
    Peer client;
    // The map is keyed by address, and the next pair may lie at the same place on the stack, where
    // it would otherwise find packets of this one.
    ~PeerPair() { gBacklog.clear(); }
    PeerPair(int maxIncoming = 4)
    {
        // The server starts with two more than the incoming limit: PeerPair(1) starts it with 3
        // and admits 1.
        EXPECT_TRUE(server.Startup(maxIncoming + 2, 1, 0));
        server.SetMaxIncoming(maxIncoming);
        EXPECT_TRUE(client.Startup(2, 1, 0));
    }
};
} // namespace

TEST(NetworkKitPeer, ConnectAcceptsOnBothSidesAndDataFlows)
{
    PeerPair pair;
    ASSERT_TRUE(pair.client.Connect("127.0.0.1", PortOf(pair.server), ""));
    std::unique_ptr<Packet> accepted = WaitFor(pair.client, {kIDConnectionRequestAccepted}, {&pair.server});
    ASSERT_NE(nullptr, accepted);
    EXPECT_EQ(PortOf(pair.server), accepted->sender.port);
    // GuidOf with the unassigned address gives a peer's own GUID, so this compares the server's
    // own GUID with the one the client was told.
    EXPECT_EQ(pair.server.GuidOf(kUnassignedAddress), accepted->guid);
    std::unique_ptr<Packet> incoming = WaitFor(pair.server, {kIDNewIncomingConnection});
    ASSERT_NE(nullptr, incoming);
    EXPECT_EQ(1, pair.server.ConnectionCount());
    EXPECT_EQ(pair.client.GuidOf(kUnassignedAddress), pair.server.GuidOf(incoming->sender));

    BitStream message;
    message.WriteUInt8(200);
    message.WriteUInt32(42);
    ASSERT_TRUE(pair.client.Send(message, kHighPriority, kReliableOrdered, 0, accepted->sender, false));
    std::unique_ptr<Packet> data = WaitFor(pair.server, {200});
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(5u, data->length());

    // A second connect to the same server is "already connected".
    ASSERT_TRUE(pair.client.Connect("127.0.0.1", PortOf(pair.server), ""));
    EXPECT_NE(nullptr, WaitFor(pair.client, {kIDAlreadyConnected}));

    pair.server.CloseConnection(incoming->sender, true);
    EXPECT_NE(nullptr, WaitFor(pair.client, {kIDDisconnectionNotification}, {&pair.server}));
}

// Each case gets its own pair and its own forwarder, so the searched traffic holds one connection
// attempt. The last case shows that a server without a password admits a client that offers one.
TEST(NetworkKitPeer, PasswordsAreCheckedByChallengeAndNeverSentInClear)
{
    struct Case
    {
        const char* serverPassword;
        const char* clientPassword;
        uint8_t outcome;
    } cases[] = {
        {"sesame-secret", "sesame-secret", kIDConnectionRequestAccepted},
        {"sesame-secret", "wrong-guess-1", kIDInvalidPassword},
        {"sesame-secret", "", kIDInvalidPassword},
        {"", "anything-goes", kIDConnectionRequestAccepted},
    };
    for (const Case& c : cases)
    {
        PeerPair pair;
        pair.server.SetIncomingPassword(c.serverPassword);
        UdpForwarder wire(PortOf(pair.server));
        ASSERT_TRUE(pair.client.Connect("127.0.0.1", wire.Port(), c.clientPassword));
        std::unique_ptr<Packet> outcome =
            WaitFor(pair.client, {kIDConnectionRequestAccepted, kIDInvalidPassword, kIDConnectionAttemptFailed},
                    {&pair.server});
        ASSERT_NE(nullptr, outcome) << c.clientPassword;
        EXPECT_EQ(c.outcome, outcome->bytes[0]) << c.clientPassword;
        // SawBytes finds empty text in any traffic, so the last case searches for sesame instead,
        // and the client's password below is checked only when it is not empty.
        EXPECT_FALSE(wire.SawBytes(c.serverPassword[0] ? c.serverPassword : "sesame"));
        if (c.clientPassword[0])
        {
            EXPECT_FALSE(wire.SawBytes(c.clientPassword));
        }
    }
}

TEST(NetworkKitPeer, AFullServerRefusesWith18)
{
    PeerPair pair(1);
    Peer second;
    ASSERT_TRUE(second.Startup(2, 1, 0));
    ASSERT_TRUE(pair.client.Connect("127.0.0.1", PortOf(pair.server), ""));
    ASSERT_NE(nullptr, WaitFor(pair.client, {kIDConnectionRequestAccepted}, {&pair.server}));
    ASSERT_TRUE(second.Connect("127.0.0.1", PortOf(pair.server), ""));
    // The accepted identifier is wanted too, so a server that lets the second client in fails the
    // check at once instead of running into the timeout.
    std::unique_ptr<Packet> refused = WaitFor(second, {kIDNoFreeIncomingConnections, kIDConnectionRequestAccepted},
                                              {&pair.server, &pair.client});
    ASSERT_NE(nullptr, refused);
    EXPECT_EQ(kIDNoFreeIncomingConnections, refused->bytes[0]);
}

TEST(NetworkKitPeer, ConnectingToNobodyFailsWith15)
{
    // Starting a peer and shutting it down yields a port that was in use a moment ago and now has
    // no listener.
    Peer silent;
    ASSERT_TRUE(silent.Startup(2, 1, 0));
    uint16_t deadPort = PortOf(silent);
    silent.Shutdown(0);
    Peer client;
    ASSERT_TRUE(client.Startup(2, 1, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", deadPort, "", 2, 200));
    uint64_t until = KitTime() + 3000;
    std::unique_ptr<Packet> failed;
    while (failed == nullptr && KitTime() < until)
    {
        failed = client.Receive();
        KitSleep(5);
    }
    ASSERT_NE(nullptr, failed);
    EXPECT_EQ(kIDConnectionAttemptFailed, failed->bytes[0]);
}

TEST(NetworkKitPeer, RemoteCallsCarryPayloadTimestampAndSender)
{
    PeerPair pair;
    ASSERT_TRUE(pair.client.Connect("127.0.0.1", PortOf(pair.server), ""));
    std::unique_ptr<Packet> accepted = WaitFor(pair.client, {kIDConnectionRequestAccepted}, {&pair.server});
    ASSERT_NE(nullptr, accepted);
    int calls = 0;
    std::vector<uint8_t> got;
    uint32_t bits = 0;
    uint64_t stamp = 0;
    // The handler runs inside the server's Receive, on this thread, so its captured locals need no
    // lock.
    pair.server.RegisterRemoteFunction("Hello", [&](const RemoteCallParameters& p) {
        ++calls;
        bits = p.numberOfBitsOfData;
        got.assign(p.input, p.input + (bits + 7) / 8);
        stamp = p.remoteTimestamp;
    });
    BitStream payload;
    payload.WriteUInt8(0xAB);
    payload.Write1();
    payload.Write0();
    payload.Write1();
    uint64_t time = 123456789;
    ASSERT_TRUE(pair.client.CallRemote("Hello", &payload, kHighPriority, kReliableOrdered, 0, accepted->sender, &time));
    uint64_t until = KitTime() + 2000;
    while (calls == 0 && KitTime() < until)
    {
        pair.server.Receive();
        KitSleep(1);
    }
    ASSERT_EQ(1, calls);
    EXPECT_EQ(11u, bits);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(0xAB, got[0]);
    // The 11 bits round up to (11 + 7) / 8 = 2 bytes. The last three, 1, 0, 1, sit at the top of
    // the second byte and the rest is zero: 10100000.
    EXPECT_EQ(0xA0, got[1]);
    EXPECT_EQ(time, stamp);

    // Raw receive hands the call out instead; unknown names and malformed
    // calls answer an error text.
    ASSERT_TRUE(pair.client.CallRemote("Nobody", nullptr, kHighPriority, kReliableOrdered, 0, accepted->sender, nullptr));
    std::unique_ptr<Packet> raw;
    until = KitTime() + 2000;
    // ReceiveRaw leaves the call undispatched, so it can be passed to HandleRemoteCall by hand,
    // first whole and then cut to 3 bytes.
    while (raw == nullptr && KitTime() < until)
        raw = pair.server.ReceiveRaw();
    ASSERT_NE(nullptr, raw);
    EXPECT_EQ(kIDRemoteCall, raw->bytes[0]);
    EXPECT_NE("", pair.server.HandleRemoteCall(raw->data(), raw->length(), raw->sender));
    EXPECT_NE("", pair.server.HandleRemoteCall(raw->data(), 3, raw->sender));
}

TEST(NetworkKitPeer, UnconnectedPingIsAnsweredWithPong)
{
    PeerPair pair;
    ASSERT_TRUE(pair.client.PingAddress("127.0.0.1", PortOf(pair.server)));
    std::unique_ptr<Packet> pong = WaitFor(pair.client, {kIDPong}, {&pair.server});
    ASSERT_NE(nullptr, pong);
    EXPECT_EQ(PortOf(pair.server), pong->sender.port);
    EXPECT_EQ(9u, pong->length());
}

TEST(NetworkKitPeer, SecureSessionsEncryptAndRejectTamperedPackets)
{
    PeerPair pair;
    pair.server.InitSecurity();
    // The client must know the server's public key before it connects, so the server's
    // InitSecurity has to come first.
    pair.client.InitSecurity(nullptr, pair.server.GetPublicKey());
    UdpForwarder wire(PortOf(pair.server));
    ASSERT_TRUE(pair.client.Connect("127.0.0.1", wire.Port(), ""));
    std::unique_ptr<Packet> accepted = WaitFor(pair.client, {kIDConnectionRequestAccepted}, {&pair.server});
    ASSERT_NE(nullptr, accepted);
    ASSERT_NE(nullptr, WaitFor(pair.server, {kIDNewIncomingConnection}));

    const std::string secret = "plain-text-marker-that-must-not-show";
    BitStream message;
    message.WriteUInt8(200);
    message.WriteBytes(secret.data(), secret.size());
    ASSERT_TRUE(pair.client.Send(message, kHighPriority, kReliableOrdered, 0, accepted->sender, false));
    std::unique_ptr<Packet> data = WaitFor(pair.server, {200});
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(std::string(data->bytes.begin() + 1, data->bytes.end()), secret);
    EXPECT_FALSE(wire.SawBytes(secret));

    // The message is 37 bytes, so its encrypted datagram is longer than 40 and gets damaged, while
    // datagrams of 40 bytes or fewer pass unchanged.
    wire.DamageClientDatagramsLongerThan(40);
    ASSERT_TRUE(pair.client.Send(message, kHighPriority, kReliableOrdered, 0, accepted->sender, false));
    std::unique_ptr<Packet> tampered = WaitFor(pair.server, {kIDModifiedPacket, 200});
    ASSERT_NE(nullptr, tampered);
    EXPECT_EQ(kIDModifiedPacket, tampered->bytes[0]);
}

TEST(NetworkKitPeer, MismatchedOrMissingServerKeysFailWith21)
{
    SecurityKeys other = GenerateSecurityKeys();
    // Pass 0 leaves the server without keys and pass 1 gives it keys of its own. The client
    // expects an unrelated key both times, so both must end with 21.
    for (int serverSecure = 0; serverSecure < 2; ++serverSecure)
    {
        PeerPair pair;
        if (serverSecure)
            pair.server.InitSecurity();
        pair.client.InitSecurity(nullptr, other.publicKey);
        ASSERT_TRUE(pair.client.Connect("127.0.0.1", PortOf(pair.server), ""));
        std::unique_ptr<Packet> outcome =
            WaitFor(pair.client, {kIDConnectionRequestAccepted, kIDPublicKeyMismatch}, {&pair.server});
        ASSERT_NE(nullptr, outcome);
        EXPECT_EQ(kIDPublicKeyMismatch, outcome->bytes[0]);
    }
}

TEST(NetworkKitValues, AddressesAndGuidsPrintAndParse)
{
    NetAddress address;
    EXPECT_EQ("UNASSIGNED_SYSTEM_ADDRESS", AddressToString(address));
    ASSERT_TRUE(AddressFromString("127.0.0.1:2500", address));
    EXPECT_EQ("127.0.0.1:2500", AddressToString(address));
    EXPECT_EQ("127.0.0.1", AddressToString(address, false));
    NetGUID guid;
    // Close to the top of the unsigned 64-bit range, 18446744073709551615, so a signed or
    // floating-point path would not return the same digits.
    ASSERT_TRUE(GuidFromString("18446744073709551000", guid));
    EXPECT_EQ("18446744073709551000", GuidToString(guid));
    EXPECT_FALSE(GuidFromString("12x", guid));
}

namespace
{
bool IsLoaded(const char* library)
{
    // RTLD_NOLOAD returns a handle just when the library is already in the process and never loads
    // it. The handle still counts as a reference, so it is closed again to leave the count as it
    // was.
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}
} // namespace

// The network manager makes its peer at every start: ENet and libsodium
// must wait for the peer's start, and two peers' identifiers still differ.
TEST(NetworkKitLibraries, APeerOpensENetAndLibsodiumOnlyWhenItStarts)
{
    // A fresh process: this one's earlier tests have opened both.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reads closedBefore after both peers are built but before Startup, which shows that
    // construction alone opens neither library. It exits with 0 when all four facts hold, and the
    // printed line shows which one failed. _Exit ends it without running destructors or exit
    // handlers.
    EXPECT_EXIT(
        {
            Peer first;
            Peer second;
            bool closedBefore = !IsLoaded("libenet.so.7") && !IsLoaded("libsodium.so.23");
            bool distinct = first.GuidOf(NetAddress()).g != second.GuidOf(NetAddress()).g;
            bool started = first.Startup(1, 1, 0);
            bool openAfter = IsLoaded("libenet.so.7") && IsLoaded("libsodium.so.23");
            first.Shutdown(0);
            std::fprintf(stderr, "closed before %d, distinct %d, started %d, open after %d\n", closedBefore,
                         distinct, started, openAfter);
            std::_Exit(closedBefore && distinct && started && openAfter ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "closed before 1, distinct 1, started 1, open after 1");
}

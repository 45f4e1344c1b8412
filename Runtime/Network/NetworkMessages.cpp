// The engine's messages on the wire and the manager's dispatch of every
// received packet on its identifier.

#include <arpa/inet.h>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace NetworkKit;

// Sorts received packets by identifier and runs the handshake by which a peer joins a server
// directly, through a proxy or after NAT punchthrough. A joining peer sends its init from
// MsgConnectionAccepted, the server answers in MsgClientInit with a player ID and view-ID batches,
// and MsgServerInit turns the peer into a client. Handlers take the sender from m_Packet and share
// m_BitStream for reading and for building answers, so a handler must finish reading before it
// resets the stream. MsgRelayed passes a proxied client's own address to the same handlers. The
// field order here must match ReadProxyClientInit.
void WriteProxyClientInit(BitStream& stream, const ProxyClientInit& message)
{
    stream.WriteUInt8(kIDProxyClientInit);
    stream.WriteInt32(message.relayVersion);
    WriteNetAddress(stream, message.server);
    stream.WriteBit(message.hasPassword);
    if (message.hasPassword)
    {
        stream.WriteInt32(int32_t(message.password.size()));
        stream.WriteBytes(message.password.data(), message.password.size());
    }
    stream.WriteBit(message.useNat);
    stream.WriteInt32(message.protocolVersion);
}

// Reads the fields in the order WriteProxyClientInit wrote them, including the leading ID byte, so
// the stream must stand at the start of the message. The output is usable only when the result is
// true.
bool ReadProxyClientInit(BitStream& stream, ProxyClientInit& message)
{
    uint8_t id = 0;
    // Clears whatever the caller's object held, so a message without a password cannot inherit one
    // from an earlier read.
    message = ProxyClientInit();
    if (!stream.ReadUInt8(id) || id != kIDProxyClientInit || !stream.ReadInt32(message.relayVersion) ||
        !ReadNetAddress(stream, message.server) || !stream.ReadBit(message.hasPassword))
        return false;
    if (message.hasPassword)
    {
        int32_t length = -1;
        // The checks run left to right: the maximum is tested before the multiplication, so length
        // * 8 is at most 256 * 8 = 2048 and cannot overflow. A length of 10 needs 80 unread bits;
        // with 79 left the message is refused before the string is resized.
        if (!stream.ReadInt32(length) || length < 0 || length > kMaxProxyPasswordLength ||
            length * 8 > stream.GetNumberOfUnreadBits())
        {
            message = ProxyClientInit();
            return false;
        }
        // A length of 0 is accepted: the string stays empty and the read below asks for zero
        // bytes.
        message.password.resize(size_t(length));
        stream.ReadBytes(&message.password[0], size_t(length));
    }
    // These two fields come after the password, so a message cut off here has already filled the
    // earlier ones; they are cleared again before the failure is returned.
    if (!stream.ReadBit(message.useNat) || !stream.ReadInt32(message.protocolVersion))
    {
        message = ProxyClientInit();
        return false;
    }
    return true;
}

namespace
{
// Replaces the stream, so reading starts at the packet's first byte, the message ID. Handlers that
// already know the ID skip it with IgnoreBits(8); MsgStateUpdate reads it instead, because it may
// be a timestamp marker.
void LoadPacket(BitStream& stream, const Packet& packet)
{
    stream = BitStream(packet.data(), packet.length());
}
} // namespace

// Dispatches the packet held in m_Packet, which must be set before the call. The ID comes in
// separately because it is also the argument that scripts receive with the connection failure and
// disconnection messages.
void NetworkManager::ProcessPacket(int messageID)
{
    // A reference into m_Packet, as in the handlers below; it is valid only until m_Packet is
    // replaced.
    const Packet& packet = *m_Packet;
    std::string sender = AddressToString(packet.sender);
    switch (messageID)
    {
    case kIDInternalPing:
        return;
    case kIDRemoteCall:
    {
        // The peer looks up and runs the call itself and answers with an error text; an empty text
        // means there is nothing to report.
        std::string error = m_Peer->HandleRemoteCall(packet.data(), packet.length(), packet.sender);
        if (!error.empty())
            NetworkLog(kNetworkLevelError, nullptr, "%s", error.c_str());
        return;
    }
    case kIDConnectionRequestAccepted:
        MsgConnectionAccepted();
        return;
    case kIDConnectionAttemptFailed:
        NetworkLog(kNetworkError, nullptr,
                   "The connection request to %s failed. Are you sure the server can be connected to?",
                   sender.c_str());
        SendToAll(kConnectionAttemptFailed, messageID);
        return;
    case kIDAlreadyConnected:
        NetworkLog(kNetworkLevelError, nullptr,
                   "Failed to connect to %s because this system is already connected. This can occur when the "
                   "network connection is disconnected too quickly for the remote system to receive the disconnect "
                   "notification, for example when using Network.Disconnect(0).",
                   sender.c_str());
        SendToAll(kConnectionAttemptFailed, messageID);
        return;
    case kIDNewIncomingConnection:
        MsgNewConnection();
        return;
    case kIDNoFreeIncomingConnections:
        ErrorString("The system we attempted to connect to is not accepting new connections.");
        SendToAll(kConnectionAttemptFailed, messageID);
        return;
    case kIDDisconnectionNotification:
    case kIDConnectionLost:
        MsgDisconnected(messageID);
        return;
    case kIDPublicKeyMismatch:
        ErrorString("We preset an RSA public key which does not match what the system we connected to is using.");
        SendToAll(kConnectionAttemptFailed, messageID);
        return;
    case kIDConnectionBanned:
        ErrorString("We are banned from the system we attempted to connect to.");
        SendToAll(kConnectionAttemptFailed, messageID);
        return;
    case kIDInvalidPassword:
        // With a proxy in use, the refusal can come from the proxy or from the server behind it.
        // The sender tells which password was wrong; scripts get the same failure message in both
        // cases.
        if (m_UseProxy && packet.sender == m_ProxyAddress)
            ErrorString("The proxy server is using a password and has refused our connection because we did not set "
                        "it correctly.");
        else
            ErrorString("The remote system is using a password and has refused our connection because we did not "
                        "set the correct password.");
        SendToAll(kConnectionAttemptFailed, messageID);
        return;
    case kIDModifiedPacket:
        ErrorString("A packet has been tampered with in transit.");
        return;
    case kIDPong:
        MsgPong();
        return;
    case kIDStateUpdate:
    case kIDStateInitial:
        // The ID byte is left unread here, unlike for the client init below, since MsgStateUpdate
        // parses the message from its very first byte.
        LoadPacket(m_BitStream, packet);
        MsgStateUpdate(packet.sender);
        return;
    case kIDServerInit:
        MsgServerInit();
        return;
    case kIDRemoveRPCs:
        MsgRemoveRPCs();
        return;
    case kIDClientInit:
        LoadPacket(m_BitStream, packet);
        // MsgClientInit expects the stream to stand just after the ID. MsgRelayed brings it to the
        // same place for a proxied client, so one handler serves both routes.
        m_BitStream.IgnoreBits(8);
        MsgClientInit(nullptr);
        return;
    case kIDRelayedMessage:
        MsgRelayed();
        return;
    case kIDRelayRegistration:
        MsgRelayRegistration();
        return;
    case kIDNatTargetNotConnected:
    case kIDNatTargetConnectionLost:
        MsgNatTarget(messageID);
        return;
    case kIDNatPunchthroughFailed:
    case kIDNatPunchthroughSucceeded:
        MsgNatPunchthrough(messageID);
        return;
    default:
        NetworkLog(kNetworkLevelError, nullptr, "Unhandled message %d from %s", messageID, sender.c_str());
        return;
    }
}

// An accepted connection can be one to the facilitator, the proxy or the game server, and the
// sender's address decides which. The service cases return early; what remains is a joining peer,
// which sends its init. The peer type does not change here: it becomes client only when
// MsgServerInit accepts the answer.
void NetworkManager::MsgConnectionAccepted()
{
    const Packet& packet = *m_Packet;
    // For a joining peer the facilitator is only a step on the way: the punchthrough to the target
    // starts now, and MsgNatPunchthrough makes the real connection once it succeeds. No init may
    // be sent to the facilitator, hence the return.
    if (packet.sender == m_FacilitatorAddress && m_Peer->HasPlugin(&m_NatPunchthrough) && !IsServer())
    {
        NetworkLog(kNetworkInfo, nullptr, "Connected to facilitator at %s\n", AddressToString(packet.sender).c_str());
        NetworkLog(kNetworkInfo, nullptr, "Doing NAT punch through to %s using %s\n",
                   GuidToString(m_NATTargetGUID).c_str(), AddressToString(m_FacilitatorAddress).c_str());
        m_NatPunchthrough.OpenNAT(m_NATTargetGUID, m_FacilitatorAddress);
        return;
    }
    if (packet.sender == m_FacilitatorAddress && IsServer())
    {
        NetworkLog(kNetworkInfo, nullptr, "Connected to facilitator at %s\n", AddressToString(packet.sender).c_str());
        return;
    }
    // A server that works through a proxy registers with it here; the answer, with the port or
    // zero, arrives in MsgRelayRegistration.
    if (m_UseProxy && packet.sender == m_ProxyAddress && IsServer())
    {
        m_BitStream.Reset();
        m_BitStream.WriteUInt8(kIDRelayRegistration);
        m_BitStream.WriteInt32(1);
        if (!m_Peer->Send(m_BitStream, kHighPriority, kReliableOrdered, 0, packet.sender, false))
        {
            ErrorString("Failed to send server init to proxy server.");
            return;
        }
        NetworkLog(kNetworkInfo, nullptr, "Sending init req. to proxy server at %s",
                   AddressToString(packet.sender).c_str());
        return;
    }
    if (IsServer())
    {
        ErrorString("Connected to proxy server but proxy support not enabled.");
        return;
    }
    m_BitStream.Reset();
    if (m_UseProxy)
    {
        ProxyClientInit init;
        init.relayVersion = 1;
        // The connection is to the proxy, so the real server's address has to travel inside the
        // message. m_ServerAddress keeps that address until MsgServerInit replaces it with the
        // proxy's.
        init.server = m_ServerAddress;
        init.hasPassword = !m_ServerPassword.empty();
        init.password = m_ServerPassword;
        init.useNat = m_UseNat;
        init.protocolVersion = 1;
        WriteProxyClientInit(m_BitStream, init);
        NetworkLog(kNetworkInfo, nullptr, "Sending init req. to %s, relayed through proxy",
                   AddressToString(m_ServerAddress).c_str());
    }
    else
    {
        m_BitStream.WriteUInt8(kIDClientInit);
        m_BitStream.WriteInt32(1);
        // Remembers who accepted the connection, because MsgServerInit takes an init message only
        // from this address when no proxy is used.
        m_ServerAddress = packet.sender;
    }
    if (!m_Peer->Send(m_BitStream, kHighPriority, kReliableOrdered, 0, packet.sender, false))
        ErrorString("Failed to send client init to server.");
    NetworkLog(kNetworkInfo, nullptr, "Connected to %s\n", AddressToString(packet.sender).c_str());
}

// Does not create a player. On a server the newcomer gets its record and ID only when its init
// message reaches MsgClientInit.
void NetworkManager::MsgNewConnection()
{
    const Packet& packet = *m_Packet;
    // Tested before the server case, so that the tester's connection is not logged as a new player
    // when the test runs on a live server.
    if (packet.sender == m_ConnTesterAddress)
    {
        // The tester reached our port: the public-address test passed.
        if (m_ConnectionTester != nullptr)
        {
            m_ConnectionTester->ReportConnected();
            m_ConnectionTesterStatus = kPublicIPIsConnectable;
        }
        return;
    }
    if (IsServer())
    {
        NetworkLog(kNetworkInfo, nullptr, "New connection established (%s)", AddressToString(packet.sender).c_str());
        return;
    }
    // A peer that is not a server takes no incoming connections, so it closes this one and
    // notifies the other side.
    m_Peer->CloseConnection(packet.sender, true, 0, kLowPriority);
    NetworkLog(kNetworkLevelError, nullptr, "New incoming connection but not a server.");
}

// The connections to outside services are sorted out first, since their loss must not be taken for
// a player leaving or for the end of the game. The order matters: on a server, whatever reaches
// the later IsServer branch is treated as a departing client.
void NetworkManager::MsgDisconnected(int messageID)
{
    const Packet& packet = *m_Packet;
    // A server may still hold connections to a master server or facilitator it has since moved
    // away from; their closing needs no reaction.
    if (IsServer() && (packet.sender == m_OldMasterServerAddress || packet.sender == m_OldFacilitatorAddress))
        return;
    if (packet.sender == m_ConnTesterAddress)
        return;
    // A server needs the facilitator for clients that join later, so it reconnects at once and
    // leaves its players alone.
    if (packet.sender == m_FacilitatorAddress && IsServer())
    {
        if (m_Peer->Connect(AddressToString(m_FacilitatorAddress, false), m_FacilitatorAddress.port, "", 12, 500))
            LogString("Connection lost to NAT facilitator, reconnecting.\n");
        else
            ErrorString("Failed to reconnect to NAT facilitator at " + AddressToString(m_FacilitatorAddress) + "\n");
        return;
    }
    if (m_UseProxy && packet.sender == m_ProxyAddress)
    {
        NetworkLog(kNetworkFull, nullptr, "Lost connection to proxy server at %s",
                   AddressToString(packet.sender).c_str());
        // To a client the proxy stands in for the server, so scripts hear that the server is gone.
        // A server only logs the loss.
        if (IsClient())
            SendToAll(kDisconnectedFromServer, messageID);
        return;
    }
    if (IsServer())
    {
        NetworkLog(kNetworkInfo, nullptr, "A client has disconnected from this server. Player ID %d, IP %s",
                   FindPlayerIndex(packet.sender), AddressToString(packet.sender).c_str());
        ClientDisconnected(packet.sender);
        return;
    }
    // Only the server going away ends a client's game; a stray peer's
    // goodbye does not.
    if (IsClient() && packet.sender != m_ServerAddress)
        return;
    LogString("The server has disconnected from the client. Most likely the server has shut down.");
    SendToAll(kDisconnectedFromServer, messageID);
    // The peer type and the player list are cleared after the scripts have been told, so
    // GetPeerType still gives the old state while the message is being sent.
    m_PeerType = kDisconnected;
    m_Players.clear();
}

void NetworkManager::MsgPong()
{
    const Packet& packet = *m_Packet;
    LogString(std::string("Received pong from ") + AddressToString(packet.sender));
    // Pongs matter only while several NAT targets are being pinged; the first one to answer is the
    // address to connect to. The flag is cleared before connecting so that a later pong does not
    // start a second connection.
    if (m_PingingNATTargets)
    {
        m_PingingNATTargets = false;
        CoreConnect(AddressToString(packet.sender, false), packet.sender.port, m_ServerPassword);
    }
}

// Completes the join on the client's side. Everything is read and checked before any member other
// than the stream changes, so a malformed message leaves the player ID, the allocator and the
// player list as they were.
void NetworkManager::MsgServerInit()
{
    const Packet& packet = *m_Packet;
    // Only a client waiting for its server's answer takes it, and only
    // from that server (or the proxy in front of it).
    NetAddress expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    if (IsServer() || IsClient() || packet.sender != expected)
    {
        NetworkLog(kNetworkError, nullptr, "Ignored an initialization message from %s, which is not our server.",
                   AddressToString(packet.sender).c_str());
        return;
    }
    LoadPacket(m_BitStream, packet);
    m_BitStream.IgnoreBits(8);
    int32_t marker = 0, serverID = 0, ownID = 0, batchSize = 0, count = 0;
    // The reads follow the order in which MsgClientInit writes: a marker, the server's player ID,
    // our own ID, the batch size, then the number of batches.
    bool ok = m_BitStream.ReadInt32(marker) && m_BitStream.ReadInt32(serverID) && m_BitStream.ReadInt32(ownID) &&
              m_BitStream.ReadInt32(batchSize) && m_BitStream.ReadInt32(count);
    // The batch count is bounded by the bits the message still holds.
    if (!ok || batchSize <= 0 || count < 0 || count > kMaxBatchesPerInit ||
        int64_t(count) * 32 > m_BitStream.GetNumberOfUnreadBits() || ownID <= 0)
    {
        NetworkLog(kNetworkError, nullptr,
                   "Malformed initialization message from %s (batch size %d, batch count %d); message dropped.",
                   AddressToString(packet.sender).c_str(), batchSize, count);
        return;
    }
    // The count was checked against the unread bits above, so the allocation is bounded and the
    // reads in the loop have their data: 3 batches, for example, need 96 bits.
    std::vector<int32_t> batches(static_cast<size_t>(count));
    for (int32_t& batch : batches)
    {
        m_BitStream.ReadInt32(batch);
        // A batch number must fit together with the batch size. One bad number rejects the whole
        // message, which is why the batches are collected first and fed to the allocator only
        // after this loop.
        if (!NetworkViewIDAllocator::BatchFits(batch, batchSize))
        {
            NetworkLog(kNetworkError, nullptr, "Malformed initialization message from %s (batch %d); message dropped.",
                       AddressToString(packet.sender).c_str(), batch);
            return;
        }
    }
    m_PlayerID = ownID;
    // The reset has to come before the feeding, since it sets the batch size and both player IDs
    // that the allocator works with.
    m_ViewIDAllocator.Reset(batchSize, m_MinimumAllocatableViewIDs, serverID, ownID);
    for (int32_t batch : batches)
        m_ViewIDAllocator.FeedAvailableBatchOnClient(batch);
    NetworkPlayerRecord server;
    server.playerIndex = serverID;
    server.initIndex = 0;
    // Behind a proxy this is the proxy's address, so looking up the sender of relayed traffic
    // finds the server's record.
    server.address = packet.sender;
    server.guid = GuidToString(packet.guid);
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendingEnabledGroups = 0xFFFFFFFFu;
    // From here on the proxy is the server as far as addresses go. This must follow the init
    // request, which needed the real address.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Sent once the ID, the peer type and the server's record are in place, so scripts that react
    // to it see a complete client.
    SendToAll(kConnectedToServer, 0, false);
    NetworkLog(kNetworkInfo, nullptr, "Set player ID to %d\n", m_PlayerID);
}

// Admits a client: gives it an ID, records it, sends the server init, then the buffered calls, and
// finally tells the scripts. The stream must stand just after the message ID. For a proxied client
// the address is passed in, and the packet's sender is the proxy.
void NetworkManager::MsgClientInit(const NetAddress* proxiedClient)
{
    const Packet& packet = *m_Packet;
    if (!IsServer())
    {
        NetworkLog(kNetworkError, nullptr, "Ignored a client initialization message from %s: this peer is not a server.",
                   AddressToString(packet.sender).c_str());
        return;
    }
    NetAddress clientAddress = proxiedClient != nullptr ? *proxiedClient : packet.sender;
    // One address gets one player. A repeated init would otherwise use up another ID and more
    // view-ID batches for the same peer.
    if (FindPlayerIndex(clientAddress) != -1)
    {
        NetworkLog(kNetworkError, nullptr, "Ignored a second client initialization message from %s.",
                   AddressToString(clientAddress).c_str());
        return;
    }
    int32_t version = 0;
    m_BitStream.ReadInt32(version);
    // The counter only goes up here, so a new player does not get the number of one who has left.
    // Counting from 0, the first client becomes player 1, which meets MsgServerInit's demand for
    // an ID above 0.
    int playerID = ++m_HighestPlayerID;
    NetworkLog(kNetworkFull, nullptr, "Network protocol version %d connected", version);
    // The version has been read by now; the same stream is reused to build the answer.
    m_BitStream.Reset();
    NetworkPlayerRecord player;
    player.playerIndex = playerID;
    player.initIndex = GetValidInitIndex();
    player.guid = GuidToString(packet.guid);
    if (proxiedClient != nullptr)
    {
        player.address = *proxiedClient;
        player.proxied = true;
        NetworkLog(kNetworkInfo, nullptr, "Registering new proxied client %s", AddressToString(*proxiedClient).c_str());
        // The answer goes to the proxy, so it starts with a relay header naming the client it is
        // for. The server init proper follows in the same message.
        m_BitStream.WriteUInt8(kIDRelayToClient);
        WriteNetAddress(m_BitStream, *proxiedClient);
    }
    else
    {
        player.address = packet.sender;
    }
    m_Players.push_back(player);

    int batchSize = m_ViewIDAllocator.GetBatchSize();
    // Rounds up to whole batches. With a minimum of 100 and a batch size of 50, 99 / 50 + 1 = 2
    // batches; a minimum of 101 gives 100 / 50 + 1 = 3. The batch size must not be zero. A
    // strongly negative minimum would make the count negative, so it is raised to 0 below.
    int count = (m_MinimumAllocatableViewIDs - 1) / batchSize + 1;
    if (count < 0)
        count = 0;
    // This order is the wire format that MsgServerInit reads, so a change here needs the same
    // change there. The receiver drops a message that announces more than kMaxBatchesPerInit
    // batches.
    m_BitStream.WriteUInt8(kIDServerInit);
    m_BitStream.WriteInt32(1);
    m_BitStream.WriteInt32(m_PlayerID);
    m_BitStream.WriteInt32(playerID);
    m_BitStream.WriteInt32(batchSize);
    m_BitStream.WriteInt32(count);
    for (int i = 0; i < count; ++i)
        m_BitStream.WriteInt32(m_ViewIDAllocator.AllocateBatch(playerID));
    NetworkLog(kNetworkFull, nullptr, "Allocated %d batches of size %d for player %d", count, batchSize, playerID);
    if (m_Peer->Send(m_BitStream, kHighPriority, kReliableOrdered, 0, packet.sender, false))
        NetworkLog(kNetworkInfo, nullptr, "Sent initalization to player %d", playerID);
    else
        ErrorString("Failed to send initialization message to new client");
    // The buffered calls follow the init message, which gives the client its player ID and view
    // IDs. Scripts are told last, when the player is already in the list.
    SendRPCBuffer(player);
    SendToAll(kPlayerConnected, playerID);
}

// Clears buffered calls at a client's request. The player ID in the message serves only for the
// report below; the removal goes by the sender's own ID.
void NetworkManager::MsgRemoveRPCs()
{
    const Packet& packet = *m_Packet;
    if (!IsServer())
    {
        NetworkLog(kNetworkError, nullptr, "Ignored a remove RPCs message from %s: this peer is not a server.",
                   AddressToString(packet.sender).c_str());
        return;
    }
    LoadPacket(m_BitStream, packet);
    m_BitStream.IgnoreBits(8);
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t mask = 0;
    if (!m_BitStream.ReadInt32(playerID) || !ReadViewID(m_BitStream, viewID) || !m_BitStream.ReadUInt32(mask))
    {
        NetworkLog(kNetworkError, nullptr, "Malformed remove RPCs message from %s; message dropped.",
                   AddressToString(packet.sender).c_str());
        return;
    }
    // A client removes only its own buffered calls.
    int senderID = FindPlayerIndex(packet.sender);
    if (senderID == -1)
    {
        NetworkLog(kNetworkError, nullptr, "Ignored a remove RPCs message from %s, which is not a connected player.",
                   AddressToString(packet.sender).c_str());
        return;
    }
    // -1 names no particular player and passes without a report. If player 3 sends 5, the mismatch
    // is logged and the calls of player 3 are the ones removed.
    if (playerID != -1 && playerID != senderID)
        NetworkLog(kNetworkError, nullptr,
                   "Player %d asked to remove the buffered RPCs of player %d; only its own are removed.", senderID,
                   playerID);
    RemoveRPCs(senderID, viewID, mask);
}

// Checks a view's state update and hands the rest of the stream to the view. The sender is passed
// in because for a proxied client it differs from m_Packet->sender, which is the proxy. The stream
// must stand at the message ID or at the timestamp marker before it.
void NetworkManager::MsgStateUpdate(const NetAddress& sender)
{
    uint8_t id = 0;
    // Stays -1 when the message carries no timestamp.
    double time = -1.0;
    bool read = m_BitStream.ReadUInt8(id);
    // A timestamped message is the marker, 64 bits of milliseconds, then the real ID. A value of
    // 12500 becomes 12.5 seconds, and id ends up as the update's own identifier, which
    // ReceiveState needs.
    if (read && id == kIDTimestamp)
    {
        uint64_t ms = 0;
        read = m_BitStream.ReadUInt64(ms) && m_BitStream.ReadUInt8(id);
        time = double(ms) / 1000.0;
    }
    NetworkViewID viewID;
    if (!read || !ReadViewID(m_BitStream, viewID))
    {
        NetworkLog(kNetworkLevelError, nullptr, "Malformed state update from %s; message dropped.",
                   AddressToString(sender).c_str());
        return;
    }
    // The missing view is reported once, at the manager's debug level.
    NetworkView* view = FindNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkLog(kNetworkLevelError, nullptr, "Received state update for view id' %s' but the NetworkView doesn't exist",
                   viewID.ToText().c_str());
        return;
    }
    if (!IsReceivingEnabledFrom(sender, int(view->GetGroup())))
    {
        NetworkLog(kNetworkInfo, view, "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                   viewID.ToText().c_str(), int(view->GetGroup()));
        return;
    }
    if (IsClient())
    {
        // An unset owner address is skipped, since it says nothing about who owns the view. When
        // it is our own address, the local state is the authority and must not be overwritten from
        // the network.
        if (view->GetOwnerAddress().binaryAddress != 0 && view->GetOwnerAddress() == m_Peer->LocalAddress())
        {
            NetworkLog(kNetworkLevelError, nullptr,
                       "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // Clients take state from the server alone, or from the proxy in front of it, so the
        // address compared is that of the packet itself.
        NetAddress expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (m_Packet->sender != expected)
        {
            NetworkLog(kNetworkLevelError, nullptr,
                       "State update was received from someone else than the server. Packet was ignored. Sender was %s",
                       AddressToString(m_Packet->sender).c_str());
            return;
        }
    }
    else if (IsServer() && GetViewIDOwner(viewID) != FindPlayerIndex(sender))
    {
        // Only the owner of a view speaks for it.
        NetworkLog(kNetworkLevelError, nullptr,
                   "State update for view '%s' was received from player %d, who does not own it. Packet was ignored.",
                   viewID.ToText().c_str(), FindPlayerIndex(sender));
        return;
    }
    NetworkMessageInfo info;
    info.timestamp = time;
    info.sender = FindPlayerIndex(sender);
    info.viewID = viewID;
    // The stream now stands just after the view ID, where the view's own data begins.
    view->ReceiveState(m_BitStream, info, id);
}

// Unwraps a message that the proxy forwards for one of its clients and handles it as if it came
// from that client. The packet is the relay ID, the client's address, then the original message.
void NetworkManager::MsgRelayed()
{
    const Packet& packet = *m_Packet;
    LoadPacket(m_BitStream, packet);
    m_BitStream.IgnoreBits(8);
    // Only the proxy this server relays through speaks for proxied clients:
    // taken from anyone, a peer could register, disconnect or speak as any
    // address it named (and become the proxy the server answers through).
    if (!IsServer() || !m_UseProxy || packet.sender != m_ProxyAddress)
    {
        NetworkLog(kNetworkError, nullptr, "Ignored a relayed message from %s, which is not our proxy server.",
                   AddressToString(packet.sender).c_str());
        return;
    }
    NetAddress client;
    // The relay ID and the address take 7 bytes, so at least 8 are needed for an inner message ID
    // to exist at index 7.
    if (!ReadNetAddress(m_BitStream, client) || packet.length() < 8)
        return;
    int inner = packet.bytes[7];
    // A timestamp marker at index 7 is followed by 8 bytes of time, at 8 to 15, so the real ID is
    // at index 16. A packet too short for that gives -1 and ends in the default case.
    if (inner == kIDTimestamp)
        inner = packet.length() > 16 ? packet.bytes[16] : -1;
    switch (inner)
    {
    case kIDRemoteCall:
    {
        // The call handler gets the inner message alone, without the 7 bytes of relay header, and
        // the client's address as its sender.
        std::string error = m_Peer->HandleRemoteCall(packet.data() + 7, packet.length() - 7, client);
        if (!error.empty())
            NetworkLog(kNetworkLevelError, nullptr, "Error receiving proxy RPC: %s", error.c_str());
        return;
    }
    case kIDDisconnectionNotification:
        NetworkLog(kNetworkInfo, nullptr, "A proxied client has disconnected from this server. Player ID %d, IP %s",
                   FindPlayerIndex(client), AddressToString(client).c_str());
        ClientDisconnected(client);
        return;
    case kIDStateUpdate:
    case kIDStateInitial:
        NetworkLog(kNetworkFull, nullptr, "State update from client %s, through proxy", AddressToString(client).c_str());
        // The stream stands just after the client's address, at the inner ID or timestamp marker,
        // which is where MsgStateUpdate starts reading.
        MsgStateUpdate(client);
        return;
    case kIDClientInit:
    {
        int32_t version = 0;
        // Skips the inner ID and reads the proxy's version; the protocol version comes next and is
        // left for MsgClientInit to read.
        m_BitStream.IgnoreBits(8);
        m_BitStream.ReadInt32(version);
        NetworkLog(kNetworkFull, nullptr, "Proxy version %d", version);
        MsgClientInit(&client);
        return;
    }
    default:
        NetworkLog(kNetworkLevelError, nullptr, "Unhandled relayed message %d from %s", inner,
                   AddressToString(packet.sender).c_str());
        return;
    }
}

// The proxy's answer to the registration sent in MsgConnectionAccepted. Answers from others, or
// those too short to hold a version and a port, are dropped silently.
void NetworkManager::MsgRelayRegistration()
{
    const Packet& packet = *m_Packet;
    if (!IsServer() || !m_UseProxy || packet.sender != m_ProxyAddress)
        return;
    LoadPacket(m_BitStream, packet);
    m_BitStream.IgnoreBits(8);
    int32_t version = 0;
    uint16_t port = 0;
    if (!m_BitStream.ReadInt32(version) || !m_BitStream.ReadUInt16(port))
        return;
    NetworkLog(kNetworkFull, nullptr, "Proxy version %d", version);
    // Port 0 means the proxy had none to give. Scripts get kServerInitialized either way, and the
    // argument tells the outcome: 254 with a port, 255 without.
    if (port != 0)
    {
        m_RelayPort = port;
        NetworkLog(kNetworkFull, nullptr, "Successfully initialized relay service from proxy server. Using port %u.",
                   unsigned(port));
        SendToAll(kServerInitialized, 254);
    }
    else
    {
        NetworkLog(kNetworkFull, nullptr, "Failed to initialize relay service from proxy server. No available ports reported.");
        SendToAll(kServerInitialized, 255);
    }
}

// Reports that the punchthrough target is unknown to the facilitator or was lost. The message is
// the ID byte and the target's 64-bit GUID; it is read through a local stream, so m_BitStream
// keeps its contents.
void NetworkManager::MsgNatTarget(int messageID)
{
    const Packet& packet = *m_Packet;
    BitStream in(packet.data(), packet.length());
    in.IgnoreBits(8);
    uint64_t guid = 0;
    if (!in.ReadUInt64(guid))
    {
        NetworkLog(kNetworkError, nullptr, "Malformed NAT message %d from %s; message dropped.", messageID,
                   AddressToString(packet.sender).c_str());
        return;
    }
    NetGUID target;
    target.g = guid;
    if (messageID == kIDNatTargetNotConnected)
        NetworkLog(kNetworkError, nullptr, "NAT target %s not connected to NAT facilitator %s\n",
                   GuidToString(target).c_str(), AddressToString(packet.sender).c_str());
    else
        NetworkLog(kNetworkError, nullptr, "Connection to target %s lost\n", GuidToString(target).c_str());
    SendToAll(kConnectionAttemptFailed, messageID);
}

// Both sides of a punchthrough get the result, and a flag after the ID tells whether this side
// started it. The initiator goes on to connect or reports the failure to scripts; the other side
// just logs.
void NetworkManager::MsgNatPunchthrough(int messageID)
{
    const Packet& packet = *m_Packet;
    if (messageID == kIDNatPunchthroughFailed)
    {
        BitStream in(packet.data(), packet.length());
        in.IgnoreBits(8);
        bool initiator = false;
        // A missing flag counts as the receiving side, so scripts hear of a failed connection only
        // when this peer was the one trying to connect.
        if (!in.ReadBit(initiator) || !initiator)
        {
            NetworkLog(kNetworkError, nullptr, "Receiving NAT punchthrough attempt from target %s failed\n",
                       GuidToString(packet.guid).c_str());
            return;
        }
        NetworkLog(kNetworkError, nullptr, "Initiating NAT punchthrough attempt to target %s failed\n",
                   GuidToString(packet.guid).c_str());
        SendToAll(kConnectionAttemptFailed, messageID);
        return;
    }
    // A packet of a single byte has no flag and is treated as the accepting side, which waits for
    // the other to connect.
    bool initiator = packet.length() > 1 && packet.bytes[1] != 0;
    if (!initiator)
    {
        NetworkLog(kNetworkInfo, nullptr, "Successfully accepted NAT punchthrough connection from %s\n",
                   AddressToString(packet.sender).c_str());
        return;
    }
    NetworkLog(kNetworkInfo, nullptr, "Successfully performed NAT punchthrough to %s\n",
               AddressToString(packet.sender).c_str());
    // The target's address is known only now. A connection request follows, and its acceptance
    // comes back through MsgConnectionAccepted, which sends the client init.
    m_ServerAddress = packet.sender;
    if (!m_Peer->Connect(AddressToString(packet.sender), packet.sender.port, m_ServerPassword, 12, 500))
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                    "existing connections.");
}

/*
 * Implements the loopback services on one shared loop: Start binds a peer and launches a thread,
 * Run drains posted work and then packets, and each packet goes to the Handle of the concrete
 * service. Handlers run on that thread alone, so state that only they touch needs no lock, while
 * state that tests also read or set is atomic or guarded by a data lock. A message starts with a
 * one-byte ID, and a handler either answers the sender or passes the message on to another peer.
 */
#include "Runtime/Network/Tests/Services/NetworkTestServices.h"

#include <arpa/inet.h>

#include <cstring>

#include "Runtime/Network/NetworkManager.h"

using namespace NetworkKit;

namespace NetworkTestServices
{

namespace
{
// The address is in network byte order, but the port is stored as given.
NetAddress Loopback(uint16_t port)
{
    NetAddress address;
    address.binaryAddress = htonl(INADDR_LOOPBACK);
    address.port = port;
    return address;
}

// Starts a message with its ID byte; callers append the fields in the order the receiver reads
// them.
BitStream Message(uint8_t id)
{
    BitStream stream;
    stream.WriteUInt8(id);
    return stream;
}
} // namespace

bool LoopbackService::Start(int slots, const std::string& password)
{
    m_Peer.SetBindAddress(htonl(INADDR_LOOPBACK));
    if (!m_Peer.Startup(slots, 1, 0))
        return false;
    m_Peer.SetIncomingPassword(password);
    // Startup was given no fixed port, so the one actually bound is read back here for GetPort and
    // GetAddress.
    m_Port = m_Peer.LocalAddress().port;
    // Must be set before the thread starts, since Run leaves its loop as soon as it finds this
    // false.
    m_Running = true;
    m_Thread = std::thread([this] { Run(); });
    return true;
}

// May be called repeatedly: the derived destructor and the base one both call it, and the second
// call returns at once.
void LoopbackService::Stop()
{
    if (!m_Running)
        return;
    m_Running = false;
    // Waits for Run to finish before the peer it uses is shut down.
    if (m_Thread.joinable())
        m_Thread.join();
    m_Peer.Shutdown(0);
}

NetAddress LoopbackService::GetAddress() const
{
    return Loopback(m_Port);
}

// Can be called from any thread. Run takes the queue at the start of a pass, so work still queued
// when the service stops is not run.
void LoopbackService::Post(std::function<void(Peer&)> work)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Work.push_back(std::move(work));
}

// Gives the count saved after the last non-empty packet was handled, without touching the peer
// from the caller's thread.
int LoopbackService::GetConnectionCount()
{
    return m_Connections;
}

void LoopbackService::Send(Peer& peer, const BitStream& stream, const NetAddress& to)
{
    peer.Send(stream, kHighPriority, kReliableOrdered, 0, to, false);
}

void LoopbackService::Run()
{
    while (m_Running)
    {
        std::vector<std::function<void(Peer&)>> work;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            // The swap empties the queue under the lock and lets the work run outside it, so an
            // item may itself call Post; what it adds waits for the next pass.
            work.swap(m_Work);
        }
        for (auto& item : work)
            item(m_Peer);
        while (std::unique_ptr<Packet> packet = m_Peer.ReceiveRaw())
        {
            // Handlers read the ID from byte 0 without checking, so empty packets must stop here.
            if (packet->length() == 0)
                continue;
            Handle(m_Peer, *packet);
            m_Connections = m_Peer.ConnectionCount();
        }
        KitSleep(1);
    }
}

// --- master server ---

void MasterServer::SetPassword(const std::string& password)
{
    std::lock_guard<std::mutex> guard(m_DataLock);
    m_Password = password;
}

// The bytes are kept until a query uses them; an empty vector cancels a pending reply.
void MasterServer::SetNextReply(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> guard(m_DataLock);
    m_NextReply = bytes;
}

size_t MasterServer::GetRowCount(const std::string& table)
{
    std::lock_guard<std::mutex> guard(m_DataLock);
    // Looks the table up with find, because operator[] would create it.
    auto found = m_Tables.find(table);
    return found != m_Tables.end() ? found->second.size() : 0;
}

// Reads the column from the last row of the table. The result is -1 when the table, its rows or
// the cell are absent.
double MasterServer::GetNumber(const std::string& table, const std::string& column)
{
    std::lock_guard<std::mutex> guard(m_DataLock);
    auto found = m_Tables.find(table);
    if (found == m_Tables.end() || found->second.empty())
        return -1;
    auto cell = found->second.back().cells.find(column);
    return cell != found->second.back().cells.end() ? cell->second.number : -1;
}

void MasterServer::Handle(Peer& peer, const Packet& packet)
{
    int id = packet.bytes[0];
    // An ID inside this range that is neither a removal nor an update is handled as a query
    // further down.
    if (id < kIDDbQueryTable || id > kIDDbRemoveRow)
        return;
    BitStream in(packet.data(), packet.length());
    DbRequest request;
    if (!ReadDbRequest(in, request))
        return;
    std::lock_guard<std::mutex> guard(m_DataLock);
    if (request.password != m_Password)
    {
        Send(peer, Message(kIDDbIncorrectPassword), packet.sender);
        return;
    }
    // Creates the table on first use, even for a query, which then gets an answer with columns and
    // no rows.
    std::vector<Row>& rows = m_Tables[request.table];
    if (id == kIDDbRemoveRow)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == request.rowID && rows[i].owner == packet.sender)
                rows.erase(rows.begin() + long(i));
        return;
    }
    if (id == kIDDbUpdateRow)
    {
        Row* row = nullptr;
        for (Row& existing : rows)
            if (request.hasRowID && existing.id == request.rowID && existing.owner == packet.sender)
                row = &existing;
        bool added = row == nullptr;
        if (added)
        {
            rows.push_back(Row());
            row = &rows.back();
            row->id = m_NextRow++;
            row->owner = packet.sender;
            row->guid = packet.guid.g;
        }
        // Merges by column: cells the request does not mention keep their earlier values.
        for (const DbCell& cell : request.cells)
            row->cells[cell.column] = cell;
        // Only a new row is answered, with the ID its owner must send in later updates and
        // removals.
        if (added)
        {
            BitStream answer = Message(200);
            answer.WriteUInt32(row->id);
            Send(peer, answer, packet.sender);
        }
        return;
    }
    if (!m_NextReply.empty())
    {
        peer.Send(m_NextReply.data(), m_NextReply.size(), kHighPriority, kReliableOrdered, 0, packet.sender, false);
        // A prepared reply serves one query; the next one gets the table again.
        m_NextReply.clear();
        return;
    }
    DbTable table;
    // The order is part of the format: the code below fills cells 0 to 3, 9 and 11 by index, so
    // moving a column means changing those numbers too.
    const std::pair<const char*, int> columns[] = {
        {"__ROW_ID", DbCell::kNumber},         {"__SYSTEM_ADDRESS", DbCell::kText},
        {"__LAST_UPDATE", DbCell::kNumber},    {"__ROW_KEY", DbCell::kNumber},
        {"NAT", DbCell::kNumber},              {"Game name", DbCell::kText},
        {"Connected players", DbCell::kNumber}, {"Player limit", DbCell::kNumber},
        {"Password protected", DbCell::kNumber}, {"IP address", DbCell::kBytes},
        {"Port", DbCell::kNumber},             {"GUID", DbCell::kText},
        {"Comment", DbCell::kText},
    };
    for (const auto& column : columns)
        table.columns.push_back(DbTable::Column{column.first, column.second});
    for (const Row& row : rows)
    {
        DbTable::Row out;
        out.id = row.id;
        out.cells.resize(table.columns.size());
        out.cells[0] = DbCell::Number("__ROW_ID", row.id);
        out.cells[1] = DbCell::Text("__SYSTEM_ADDRESS", AddressToString(row.owner));
        out.cells[2] = DbCell::Number("__LAST_UPDATE", double(KitTime()));
        out.cells[3] = DbCell::Number("__ROW_KEY", row.id);
        for (size_t c = 4; c < table.columns.size(); ++c)
        {
            auto found = row.cells.find(table.columns[c].name);
            // A cell registered with another kind than its column is not copied, so a text "Port"
            // never reaches the numeric column.
            if (found != row.cells.end() && found->second.kind == table.columns[c].kind)
                out.cells[c] = found->second;
        }
        if (!out.cells[9].filled || out.cells[9].bytes.empty())
        {
            std::vector<uint8_t> slot(16, 0);
            std::string seen = AddressToString(row.owner, false);
            std::memcpy(slot.data(), seen.data(), seen.size() < 15 ? seen.size() : 15);
            out.cells[9] = DbCell::Bytes("IP address", slot);
        }
        // Written after the copy loop, so the GUID seen on the connection replaces one the host
        // registered.
        out.cells[11] = DbCell::Text("GUID", std::to_string(row.guid));
        table.rows.push_back(out);
    }
    BitStream answer = Message(kIDDbQueryReply);
    TableSerialize(table, answer);
    Send(peer, answer, packet.sender);
}

// --- facilitator ---

void Facilitator::Handle(Peer& peer, const Packet& packet)
{
    int id = packet.bytes[0];
    if (id == kIDNewIncomingConnection)
    {
        // Remembers who is connected under which GUID; the entry goes when the peer leaves, so a
        // departed peer is not offered as a target.
        m_Guids[packet.sender] = packet.guid.g;
        return;
    }
    if (id == kIDDisconnectionNotification || id == kIDConnectionLost)
    {
        m_Guids.erase(packet.sender);
        return;
    }
    if (id != kIDNatPunchthroughRequest)
        return;
    BitStream in(packet.data(), packet.length());
    // Skips the message ID, which is the first 8 bits of the packet.
    in.IgnoreBits(8);
    uint64_t target = 0;
    if (!in.ReadUInt64(target))
        return;
    for (const auto& entry : m_Guids)
    {
        // The sender is passed over, so a peer asking for its own GUID is told the target is not
        // connected, unless another peer has the same one.
        if (entry.second != target || entry.first == packet.sender)
            continue;
        // Each side gets the other's GUID and address. The last byte tells the roles apart: 1 for
        // the peer that asked, 0 for its target.
        BitStream toInitiator = Message(kIDNatConnectAt);
        toInitiator.WriteUInt64(target);
        WriteNetAddress(toInitiator, entry.first);
        toInitiator.WriteUInt8(1);
        Send(peer, toInitiator, packet.sender);
        BitStream toTarget = Message(kIDNatConnectAt);
        toTarget.WriteUInt64(packet.guid.g);
        WriteNetAddress(toTarget, packet.sender);
        toTarget.WriteUInt8(0);
        Send(peer, toTarget, entry.first);
        return;
    }
    BitStream missing = Message(kIDNatTargetNotConnected);
    missing.WriteUInt64(target);
    Send(peer, missing, packet.sender);
}

// --- relay proxy ---

int RelayProxy::GetRegisteredServers()
{
    std::lock_guard<std::mutex> guard(m_DataLock);
    return int(m_Servers.size());
}

std::vector<bool> RelayProxy::GetClientInitNatBits()
{
    std::lock_guard<std::mutex> guard(m_DataLock);
    return m_ClientInitNatBits;
}

void RelayProxy::Handle(Peer& peer, const Packet& packet)
{
    // Held for the whole message, since tests read the server list and the NAT bits from their own
    // thread.
    std::lock_guard<std::mutex> guard(m_DataLock);
    int id = packet.bytes[0];
    BitStream in(packet.data(), packet.length());
    switch (id)
    {
    case kIDRelayRegistration:
    {
        in.IgnoreBits(8);
        int32_t version = 0;
        if (!in.ReadInt32(version))
            return;
        m_Servers.push_back(packet.sender);
        BitStream answer = Message(kIDRelayRegistration);
        answer.WriteInt32(1);
        // Ports are handed out in sequence, 41000 and then 41001. They are only numbers here; the
        // messages keep passing through this peer.
        answer.WriteUInt16(m_NextRelayPort++);
        Send(peer, answer, packet.sender);
        return;
    }
    case kIDProxyClientInit:
    {
        ProxyClientInit init;
        if (!ReadProxyClientInit(in, init))
            return;
        bool known = false;
        for (const NetAddress& server : m_Servers)
            known = known || server == init.server;
        // A client for a server that has not registered is dropped without an answer.
        if (!known)
            return;
        // This entry is what later routes the client's messages; initialising again points the
        // client at the new server.
        m_ClientServer[packet.sender] = init.server;
        m_ClientInitNatBits.push_back(init.useNat);
        // The server receives the client's address followed by an ordinary client message, so it
        // can tell apart the clients that share its one connection to the proxy.
        BitStream relayed = Message(kIDRelayedMessage);
        WriteNetAddress(relayed, packet.sender);
        relayed.WriteUInt8(kIDClientInit);
        relayed.WriteInt32(init.relayVersion);
        relayed.WriteInt32(init.protocolVersion);
        Send(peer, relayed, init.server);
        return;
    }
    case kIDRelayToServer:
    {
        auto server = m_ClientServer.find(packet.sender);
        if (server == m_ClientServer.end() || packet.length() < 2)
            return;
        BitStream relayed = Message(kIDRelayedMessage);
        WriteNetAddress(relayed, packet.sender);
        // Drops the relay ID byte and forwards the rest: of a 5-byte packet, 4 bytes follow the
        // address.
        relayed.WriteBytes(packet.data() + 1, packet.length() - 1);
        Send(peer, relayed, server->second);
        return;
    }
    case kIDRelayToClient:
    {
        in.IgnoreBits(8);
        NetAddress client;
        // The payload starts at byte 7, after 1 byte of ID and 6 of client address. A packet of
        // exactly 7 bytes carries nothing and is dropped; one of 10 sends 3 bytes, without any
        // wrapper.
        if (!ReadNetAddress(in, client) || packet.length() <= 7)
            return;
        peer.Send(packet.data() + 7, packet.length() - 7, kHighPriority, kReliableOrdered, 0, client, false);
        return;
    }
    case kIDDisconnectionNotification:
    case kIDConnectionLost:
    {
        // The sender may be a client or a server, so both lists are checked. A client's server is
        // told before the entry that names it is erased.
        auto server = m_ClientServer.find(packet.sender);
        if (server != m_ClientServer.end())
        {
            BitStream relayed = Message(kIDRelayedMessage);
            WriteNetAddress(relayed, packet.sender);
            relayed.WriteUInt8(kIDDisconnectionNotification);
            Send(peer, relayed, server->second);
            m_ClientServer.erase(server);
        }
        for (size_t i = 0; i < m_Servers.size(); ++i)
            if (m_Servers[i] == packet.sender)
                m_Servers.erase(m_Servers.begin() + long(i));
        return;
    }
    default:
        return;
    }
}

// --- connection tester ---

void ConnectionTester::Handle(Peer& peer, const Packet& packet)
{
    int id = packet.bytes[0];
    if (id == kIDNatTypeDetectionRequest)
    {
        // Counted before the check, so requests left unanswered show up in the total as well.
        m_NatTypeRequests++;
        if (m_NatType < 0)
            return;
        BitStream answer = Message(kIDNatTypeDetectionResult);
        answer.WriteUInt8(uint8_t(m_NatType.load()));
        Send(peer, answer, packet.sender);
        return;
    }
    if (id == 253)
    {
        BitStream in(packet.data(), packet.length());
        in.IgnoreBits(8);
        int32_t port = 0;
        // The range is checked on the 32-bit value, because narrowing to 16 bits would turn 65536
        // into 0. A port out of range and a connection that cannot be begun get the same 254.
        if (!in.ReadInt32(port) || port <= 0 || port > 65535 ||
            !peer.Connect("127.0.0.1", uint16_t(port), "", 4, 250))
        {
            Send(peer, Message(254), packet.sender);
            return;
        }
        // The outcome arrives later as a packet from the probed address, so the probe is filed
        // under that address with the requester as its value.
        m_Probes[Loopback(uint16_t(port))] = packet.sender;
        return;
    }
    auto probe = m_Probes.find(packet.sender);
    if (probe == m_Probes.end())
        return;
    if (id == kIDConnectionRequestAccepted)
    {
        // The requester sees the connection itself and gets no message. Erasing the probe makes
        // later packets from that address be ignored.
        peer.CloseConnection(packet.sender, true);
        m_Probes.erase(probe);
    }
    else if (id == kIDConnectionAttemptFailed || id == kIDInvalidPassword || id == kIDNoFreeIncomingConnections)
    {
        // The failure is reported to the peer that asked, not to the probed address, and before
        // the entry holding it is erased.
        Send(peer, Message(254), probe->second);
        m_Probes.erase(probe);
    }
}

} // namespace NetworkTestServices

/*
 * Keeps this server's row on the master server up to date and fetches the rows of other servers.
 * RegisterHost and QueryHostList act at once if their peer is connected; otherwise they start a
 * connection, set a pending flag and return, and ProcessPacket repeats the call when the
 * connection is accepted. NetworkUpdate sends changed host data at intervals and drains the query
 * peer, while packets of the game peer are handed to ProcessPacket from outside. Both paths share
 * m_GameType and m_MasterServerAddress. Emptying m_HostCells and setting m_HostIdentifier to -1
 * makes the next send a complete new row.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include <cstring>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

using namespace NetworkKit;

IMPLEMENT_CLASS(MasterServerInterface, kMasterServerInterfaceClassID)
IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

namespace
{
const uint16_t kDefaultMasterServerPort = 23466;
// Before any update, so the first registration is never "too soon".
const double kNeverUpdated = -1.0e9;

// Seconds as a double, so 2500 from KitTime becomes 2.5; the intervals in this class are all in
// seconds.
double Now()
{
    return double(KitTime()) / 1000.0;
}

NetAddress DefaultMasterServerAddress()
{
    NetAddress address;
    address.binaryAddress = 0;
    address.port = kDefaultMasterServerPort;
    return address;
}

// The registered row's columns, in order.
const char* const kColumns[8] = {"NAT",      "Game name",          "Connected players", "Player limit",
                                 "Password protected", "IP address", "Port",              "Comment"};
} // namespace

// The cast gives null when the slot is empty or holds another type, so callers have to check the
// result.
MasterServerInterface* GetMasterServerInterfacePtr()
{
    return dynamic_cast<MasterServerInterface*>(GetContextManager(ManagerContext::kMasterServerInterface));
}

// m_LastHostListRequest starts at the current time, so the 20-second idle limit in NetworkUpdate
// counts from creation and not from zero on the clock.
MasterServerInterface::MasterServerInterface(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LastHostUpdate(kNeverUpdated),
      m_MasterServerAddress(DefaultMasterServerAddress()), m_LastHostListRequest(Now())
{
}

MasterServerInterface::~MasterServerInterface()
{
    // The game peer may outlive us.
    if (Peer* game = m_GameClient.GetAttachedPeer())
        game->DetachPlugin(&m_GameClient);
    // The query client is declared after m_Peer and would be destroyed before it, so it is taken
    // off the peer first.
    m_Peer.DetachPlugin(&m_QueryClient);
    m_Peer.Shutdown(0);
}

// Adds no fields of its own: the address, names, update rate and dedicated flag are not serialized
// here.
template<class TransferFunction>
void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// Passes an empty host name when there is no network manager; the address member is handed over to
// be filled in.
bool MasterServerInterface::ResolveAddress()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    std::string host = manager != nullptr ? manager->GetDefaultHosts().masterServer : std::string();
    return ResolveDefaultHost(m_MasterServerAddress, host, "",
                              "Cannot resolve master server address, you must be connected to the internet before "
                              "using it or set the address to something accessible to you.");
}

// True means the game peer is connected to the master server and the caller may send now. False
// means the caller must stop: the connection has been requested, and RegisterHost runs again from
// ProcessPacket once it is accepted.
bool MasterServerInterface::EnsureGameConnection()
{
    ResolveAddress();
    NetworkManager& manager = GetNetworkManager();
    if (manager.GetPeer().IsActive() && manager.GetPeer().IsConnected(m_MasterServerAddress))
        return true;
    ConnectGamePeer();
    return false;
}

void MasterServerInterface::ConnectGamePeer()
{
    NetworkManager& manager = GetNetworkManager();
    if (!manager.GetPeer().Connect(AddressToString(m_MasterServerAddress, false), m_MasterServerAddress.port, "", 12,
                                   500))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        SendNetworkMessageToAll(kMasterServerConnectionAttemptFailed, kInternalDirectConnectFailed);
    }
    NetworkLog(kNetworkInfo, nullptr, "Attempting to connect to master server at %s:%d",
               AddressToString(m_MasterServerAddress, false).c_str(), int(m_MasterServerAddress.port));
    // While this is set, RegisterHost returns at once and NetworkUpdate sends no host update. An
    // accepted or failed connection clears it in ProcessPacket.
    m_PendingRegistration = true;
}

// Builds the row from the current state and compares it with the last one stored. Returns true,
// and stores the new row, only if something differs; an empty m_HostCells differs in size and so
// counts as changed.
bool MasterServerInterface::UpdateHostData()
{
    NetworkManager& manager = GetNetworkManager();
    // A server that is not dedicated has a local player who is not among the connections. With 3
    // connections and a maximum of 8 it reports 4 and 9; a dedicated one reports 3 and 8.
    int extra = m_DedicatedServer ? 0 : 1;
    char addresses[kMaxInterfaceAddresses][kInterfaceAddressSlot];
    int count = GetInterfaceAddresses(addresses);
    // The addresses are sent as one block of equal slots, kInterfaceAddressSlot bytes each, which
    // is the layout ReadHostList cuts apart again.
    std::vector<uint8_t> addressBytes(reinterpret_cast<uint8_t*>(addresses),
                                      reinterpret_cast<uint8_t*>(addresses) + count * kInterfaceAddressSlot);
    if (count == 0)
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
    // The order must match kColumns, and RegisterHost reads cells 2, 3 and 4 by position for its
    // log line.
    std::vector<DbCell> cells = {
        DbCell::Number(kColumns[0], manager.GetUseNat() ? 1 : 0),
        DbCell::Text(kColumns[1], m_GameName),
        DbCell::Number(kColumns[2], manager.GetConnectionCount() + extra),
        DbCell::Number(kColumns[3], manager.GetMaxConnections() + extra),
        DbCell::Number(kColumns[4], manager.GetIncomingPassword().empty() ? 0 : 1),
        DbCell::Bytes(kColumns[5], addressBytes),
        DbCell::Number(kColumns[6], manager.GetPeer().LocalAddress().port),
        DbCell::Text(kColumns[7], m_Comment),
    };
    bool changed = m_HostCells.size() != cells.size();
    for (size_t i = 0; !changed && i < cells.size(); ++i)
    {
        const DbCell& old = m_HostCells[i];
        changed = !old.filled || old.number != cells[i].number || old.text != cells[i].text ||
                  old.bytes != cells[i].bytes;
    }
    if (!changed)
        return false;
    m_HostCells = cells;
    return true;
}

// Stores the names, then either sends the row or leaves it to the accepted connection. The stored
// names are what that second call uses, so they are set before the connection is checked.
void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    // Calls made during a pending registration or less than 2 seconds after the last send are
    // dropped without an event.
    if (m_PendingRegistration || Now() - m_LastHostUpdate < 2.0)
        return;
    NetworkManager& manager = GetNetworkManager();
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        SendNetworkMessageToAll(kMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        SendNetworkMessageToAll(kMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    if (!manager.GetPeer().IsActive() || !manager.IsServer())
    {
        ErrorString("It's not possible to register a host until it is running.");
        SendNetworkMessageToAll(kMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    // The database client has to be on the game peer before UpdateRow can go out through it.
    // ProcessPacket's repeated call passes here again.
    manager.GetPeer().AttachPlugin(&m_GameClient);
    if (!EnsureGameConnection())
        return;
    // The return value is not needed: an explicit registration sends the row even if nothing
    // changed.
    UpdateHostData();
    m_LastHostUpdate = Now();
    m_GameClient.UpdateRow(m_ProtocolVersion, m_GameType, "", 1, false, 0, m_HostCells, m_MasterServerAddress);
    NetworkLog(kNetworkFull, nullptr,
               "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, "
               "\"%s\"",
               manager.GetUseNat() ? "" : "non-", m_GameName.c_str(), int(m_HostCells[2].number),
               int(m_HostCells[3].number), m_HostCells[4].number != 0 ? "password protected" : "not password protected",
               m_Comment.c_str());
    m_Registered = true;
}

// Sends the row again after a change, or as a new one when no identifier is held.
void MasterServerInterface::SendHostUpdate()
{
    // The connection is checked first on purpose. UpdateHostData stores the new cells as it
    // compares, so running it while disconnected would use up the change, and the next call would
    // find nothing to send.
    if (!EnsureGameConnection() || !UpdateHostData())
        return;
    m_LastHostUpdate = Now();
    // Without an identifier the row cannot be named, so it goes out as in RegisterHost. Once the
    // master server has answered with an identifier, later updates refer to that row.
    if (m_HostIdentifier == -1)
    {
        m_GameClient.UpdateRow(m_ProtocolVersion, m_GameType, "", 1, false, 0, m_HostCells, m_MasterServerAddress);
        NetworkLog(kNetworkInfo, nullptr, "Sent new host update to master server");
    }
    else
    {
        m_GameClient.UpdateRow(m_ProtocolVersion, m_GameType, "", 1, true, uint32_t(m_HostIdentifier), m_HostCells,
                               m_MasterServerAddress);
        NetworkLog(kNetworkInfo, nullptr, "Sent host update to master server with identifier %d", m_HostIdentifier);
    }
    m_Registered = true;
}

// The remote row can be removed only while connected and with a known identifier; the local state
// is cleared in either case. This has to happen after RemoveRow, which still needs the game type
// and identifier.
void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        if (manager->GetPeer().IsConnected(m_MasterServerAddress) && m_HostIdentifier != -1)
            m_GameClient.RemoveRow(m_ProtocolVersion, m_GameType, "", uint32_t(m_HostIdentifier),
                                   m_MasterServerAddress);
        if (manager->IsServer())
            manager->GetPeer().DetachPlugin(&m_GameClient);
    }
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_HostCells.clear();
    // Stops the periodic updates, and lets NetworkUpdate close the query peer again when it is
    // idle.
    m_Registered = false;
}

// Asks for the servers of one game type; the answer arrives later as a packet and ends in
// ReadHostList.
void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Set before any early return, so even a repeated request keeps the query peer from being
    // closed as idle.
    m_LastHostListRequest = Now();
    // While a connection is being made, further requests are absorbed and the first game type
    // stays in force.
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // Kept for two later uses: ProcessPacket repeats the query with it, and ReadHostList labels
    // the entries with it.
    m_GameType = gameType;
    ResolveAddress();
    if (m_Peer.IsActive() && m_Peer.IsConnected(m_MasterServerAddress))
    {
        m_QueryClient.QueryTable(m_ProtocolVersion, m_GameType, "", m_MasterServerAddress);
        return;
    }
    ConnectQueryPeer();
    // Makes ProcessPacket send the query when the connection is accepted. A query sent directly
    // above needs no flag.
    m_PendingQuery = true;
}

void MasterServerInterface::ConnectQueryPeer()
{
    // An active peer is reused; starting is needed only the first time or after a shutdown, such
    // as the idle one in NetworkUpdate.
    if (!m_Peer.IsActive() && !m_Peer.Startup(1, 30, 0))
        SendNetworkMessageToAll(kMasterServerConnectionAttemptFailed, kCreateSocketOrThreadFailure);
    m_Peer.AttachPlugin(&m_QueryClient);
    if (!m_Peer.Connect(AddressToString(m_MasterServerAddress, false), m_MasterServerAddress.port, "", 12, 500))
    {
        if (m_Peer.IsActive() && m_Peer.ConnectionCount() >= m_Peer.MaxPeers())
            ErrorString("Internal error while connecting to master server. Too many connected peers.");
        else
        {
            ErrorString("Internal error while attempting to connect to master server.");
            SendNetworkMessageToAll(kMasterServerConnectionAttemptFailed, kIncorrectParameters);
        }
    }
}

// Runs the periodic host update, then serves the query peer. The update comes first because it
// uses the game peer and must happen even when the query peer is inactive.
void MasterServerInterface::NetworkUpdate()
{
    double now = Now();
    // A rate below 1 turns periodic updates off. With a rate of 10 and a last send at 100 s,
    // updates are tried after 110 s. If nothing has changed the time is not advanced, so each
    // following call compares again and a change then goes out at once.
    if (m_UpdateRate >= 1 && m_Registered && now - m_LastHostUpdate > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_PendingRegistration)
        SendHostUpdate();
    if (!m_Peer.IsActive())
        return;
    // Closes the query peer when no host is registered or pending and the last list request is
    // more than 20 seconds old. QueryHostList opens it again.
    if (!m_Registered && !m_PendingRegistration && now - m_LastHostListRequest > 20.0)
    {
        m_Peer.Shutdown(50, 0, kLowPriority);
        return;
    }
    while (std::unique_ptr<Packet> packet = m_Peer.Receive())
    {
        ProcessPacket(*packet, false);
        // Handling a packet can shut this peer down, so it is checked before the next Receive.
        if (!m_Peer.IsActive())
            break;
    }
}

// Handles the messages of both connections. fromGamePeer tells them apart, so that an accepted
// connection resumes only the request that was waiting on that peer.
void MasterServerInterface::ProcessPacket(const Packet& packet, bool fromGamePeer)
{
    if (packet.length() == 0)
        return;
    int id = packet.bytes[0];
    std::string sender = AddressToString(packet.sender);
    NetworkManager* manager = GetNetworkManagerPtr();
    bool server = manager != nullptr && manager->IsServer();
    BitStream in(packet.data(), packet.length());
    // Skips the message id already read from the first byte; the reads below start at the payload.
    in.IgnoreBits(8);
    switch (id)
    {
    case kIDConnectionRequestAccepted:
        NetworkLog(kNetworkInfo, nullptr, "Connected to master server at %s", sender.c_str());
        if (m_PendingRegistration && fromGamePeer)
        {
            // Must be cleared before the call, because RegisterHost returns at once while it is
            // set.
            m_PendingRegistration = false;
            std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            // The first attempt was "now": the accepted connection goes on.
            m_LastHostUpdate = kNeverUpdated;
            RegisterHost(type, name, comment);
        }
        if (m_PendingQuery && !fromGamePeer)
        {
            // The same order matters here: QueryHostList would return early with the flag still
            // set.
            m_PendingQuery = false;
            QueryHostList(m_GameType);
        }
        return;
    case kIDConnectionAttemptFailed:
        ErrorString("Failed to connect to master server at " + sender);
        SendNetworkMessageToAll(kMasterServerConnectionAttemptFailed, id);
        m_PendingRegistration = false;
        m_Registered = false;
        // The query has its own connection, so a failure on the game peer leaves it waiting.
        if (!fromGamePeer)
            m_PendingQuery = false;
        return;
    case kIDAlreadyConnected:
        NetworkLog(kNetworkLevelError, nullptr,
                   "Already connected to the master server, the server probably hasn't cleaned up because of an "
                   "abrupt disconnection.");
        SendNetworkMessageToAll(kMasterServerConnectionAttemptFailed, id);
        m_PendingQuery = false;
        return;
    case kIDDisconnectionNotification:
        NetworkLog(kNetworkInfo, nullptr, "Disconnected from master server");
        SendNetworkMessageToAll(kDisconnectedFromMasterServer, id);
        m_PendingQuery = false;
        return;
    case kIDConnectionLost:
        // Only a server that loses its game peer connection reconnects by itself; in other cases
        // the loss is reported.
        if (server && fromGamePeer)
        {
            NetworkLog(kNetworkInfo, nullptr, "Lost connection to master server, reconnecting and resending host info");
            m_PendingRegistration = false;
            m_Registered = false;
            // The stored row is gone with the connection: send it whole.
            m_HostCells.clear();
            m_HostIdentifier = -1;
            // With the connection gone, this normally just reconnects and sets the pending flag;
            // the accepted packet then leads through RegisterHost, which sends the whole row.
            SendHostUpdate();
        }
        else
        {
            ErrorString("Connection with master server lost");
            SendNetworkMessageToAll(kDisconnectedFromMasterServer, id);
            m_PendingQuery = false;
        }
        return;
    case kIDConnectionBanned:
        ErrorString("Temporarily banned from the master server");
        SendNetworkMessageToAll(kMasterServerConnectionAttemptFailed, id);
        return;
    case kIDDbQueryReply:
        ReadHostList(packet);
        return;
    case kIDDbNoSuchTable:
        ErrorString("Unkown game type");
        return;
    case kIDDbIncorrectPassword:
        ErrorString("Incorrect master server password");
        return;
    // The identifier names our row: SendHostUpdate and UnregisterHost need it to update or remove
    // that row instead of adding another.
    case kIDMasterServerIdentifier:
    {
        uint32_t identifier = 0;
        if (!in.ReadUInt32(identifier))
        {
            ErrorString("Malformed identifier message from master server " + sender);
            return;
        }
        NetworkLog(kNetworkInfo, nullptr, "Received identifier %u from master server", identifier);
        SendNetworkMessageToAll(kMasterServerEvent, kRegistrationSucceeded);
        m_HostIdentifier = int32_t(identifier);
        return;
    }
    case kIDMasterServerRedirect:
        Redirect(packet, fromGamePeer);
        return;
    case kIDMasterServerMessage:
    {
        int32_t length = 0;
        if (!in.ReadInt32(length) || length < 1)
            return;
        // The text is what arrived, whatever length the message claims:
        // nothing is read or allocated from the length itself.
        size_t present = size_t(in.GetNumberOfUnreadBits() / 8);
        // The smaller of the claimed and the present length: a claim of 1000 with 20 bytes left
        // takes 20, a claim of 5 takes 5.
        size_t take = size_t(length) < present ? size_t(length) : present;
        std::string text(take, '\0');
        if (take > 0)
            in.ReadBytes(&text[0], take);
        // Going through c_str() cuts the text at its first zero byte, so padding after the message
        // is not logged.
        LogString("Message from master server: " + std::string(text.c_str()));
        return;
    }
    default:
        NetworkLog(kNetworkLevelError, nullptr, "Unknown message from master server (%s) %d", sender.c_str(), id);
        return;
    }
}

// Replaces the whole host list with the rows of one reply. A bad row is skipped and the rest are
// kept; if the table itself cannot be read, the list ends up empty.
void MasterServerInterface::ReadHostList(const Packet& packet)
{
    NetworkLog(kNetworkInfo, nullptr, "Incoming host list query response from master server.");
    BitStream in(packet.data(), packet.length());
    in.IgnoreBits(8);
    DbTable table;
    bool read = TableDeserialize(in, table);
    m_HostList.clear();
    if (!read)
        ErrorString("Received malformed data in the host list from the master server\n");
    for (size_t r = 0; read && r < table.rows.size(); ++r)
    {
        const std::vector<DbCell>& cells = table.rows[r].cells;
        // Gives null for a column that is absent or unfilled, so short rows can be examined
        // without indexing past their end.
        auto cell = [&cells](size_t column) -> const DbCell* {
            return column < cells.size() && cells[column].filled ? &cells[column] : nullptr;
        };
        auto text = [&](size_t column) { return cell(column) != nullptr && cell(column)->kind == DbCell::kText; };
        // A missing cell or one of another kind counts as 0, which is why the port check below
        // also catches a missing port.
        auto number = [&](size_t column) {
            const DbCell* c = cell(column);
            return c != nullptr && c->kind == DbCell::kNumber ? int32_t(c->number) : 0;
        };
        // The eight registered columns begin at index 4 in a reply: NAT is 4, game name 5,
        // addresses 9 and port 10. Index 11 holds the guid, which moves the comment to 12.
        const DbCell* address = cell(9);
        // Name, addresses, port and comment are required, though the comment may be empty text.
        // Player counts, NAT and password fall back to 0, and the guid to an empty string.
        if (!text(5) || address == nullptr || address->kind != DbCell::kBytes || address->bytes.empty() ||
            number(10) == 0 || !text(12))
        {
            ErrorString("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostEntry entry;
        entry.useNat = number(4);
        entry.gameType = m_GameType;
        entry.gameName = cell(5)->text;
        entry.connectedPlayers = number(6);
        entry.playerLimit = number(7);
        entry.passwordProtected = number(8) != 0;
        entry.port = number(10);
        entry.guid = text(11) ? cell(11)->text : std::string();
        entry.comment = cell(12)->text;
        size_t size = address->bytes.size();
        // A block that is not a whole number of slots cannot be divided reliably, so the entry is
        // kept but without addresses.
        if (size % kInterfaceAddressSlot != 0)
        {
            ErrorString(FormatToString("Malformed data inside IP information packet. Size was %f", double(size)));
        }
        else
        {
            for (size_t slot = 0; slot < size / kInterfaceAddressSlot; ++slot)
            {
                const char* start = reinterpret_cast<const char*>(address->bytes.data()) + slot * kInterfaceAddressSlot;
                // strnlen stops at the end of the slot, so an address that fills it without a
                // terminator does not run into the next one.
                std::string ip(start, strnlen(start, kInterfaceAddressSlot));
                // The first empty slot ends the list: with three slots of which the second is
                // empty, only the first address is taken.
                if (ip.empty())
                    break;
                entry.ip.push_back(ip);
            }
        }
        m_HostList.push_back(entry);
    }
    // Sent after a malformed reply too, so listeners are told that the request is over even if the
    // list is empty.
    SendNetworkMessageToAll(kMasterServerEvent, kHostListReceived);
}

// Switches to another master server and facilitator, then resumes the work there: a server
// registers its row again, a client repeats its query.
void MasterServerInterface::Redirect(const Packet& packet, bool fromGamePeer)
{
    // Only the master server this client talks to may send it elsewhere.
    bool connected = fromGamePeer ? GetNetworkManager().GetPeer().IsConnected(m_MasterServerAddress)
                                  : m_Peer.IsConnected(m_MasterServerAddress);
    if (packet.sender != m_MasterServerAddress || !connected)
    {
        ErrorString("Ignored a master server redirect from " + AddressToString(packet.sender) +
                    ", which is not the connected master server.");
        return;
    }
    BitStream in(packet.data(), packet.length());
    in.IgnoreBits(8);
    NetAddress master, facilitator;
    // Both addresses are read before anything is changed, so a truncated message leaves the
    // current setup as it was.
    if (!ReadNetAddress(in, master) || !ReadNetAddress(in, facilitator))
    {
        ErrorString("Malformed redirect message from master server " + AddressToString(packet.sender));
        return;
    }
    NetworkManager& manager = GetNetworkManager();
    manager.SwapFacilitatorAddress(facilitator);
    manager.SetOldMasterServerAddress(m_MasterServerAddress);
    // The member is overwritten next, but the old address is still needed to close that
    // connection.
    NetAddress old = m_MasterServerAddress;
    m_MasterServerAddress = master;
    m_PendingRegistration = false;
    m_Registered = false;
    if (manager.IsServer())
    {
        manager.GetPeer().CloseConnection(old, true, 0, kLowPriority);
        NetworkLog(kNetworkInfo, nullptr, "Redirecting master server host updates to %s",
                   AddressToString(master).c_str());
        NetworkLog(kNetworkInfo, nullptr, "Changing facilitator location to %s", AddressToString(facilitator).c_str());
        // The new master server knows nothing of the row yet.
        m_HostCells.clear();
        m_HostIdentifier = -1;
        // The game peer is not yet connected to the new address, so this starts the connection and
        // the row follows when it is accepted.
        SendHostUpdate();
    }
    else
    {
        NetworkLog(kNetworkInfo, nullptr, "Redirecting master server host list queries to %s",
                   AddressToString(master).c_str());
        NetworkLog(kNetworkInfo, nullptr, "Changing facilitator location to %s", AddressToString(facilitator).c_str());
        // The shutdown makes QueryHostList take its connecting path, where the peer is started and
        // the query client attached again.
        m_Peer.Shutdown(200);
        m_Peer.DetachPlugin(&m_QueryClient);
        // A flag left from the old connection would make the next call return without connecting.
        m_PendingQuery = false;
        QueryHostList(m_GameType);
    }
}

// Closes the query peer and drops the session's state, so no names, results or pending requests
// carry over. The game peer is not touched here.
void MasterServerInterface::NetworkOnApplicationQuit()
{
    m_Peer.Shutdown(100);
    m_HostList.clear();
    m_MasterServerAddress = DefaultMasterServerAddress();
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegistration = false;
    m_PendingQuery = false;
    m_HostIdentifier = -1;
    m_Registered = false;
    // The rate of 10 and the dedicated flag repeat the initial values in the class declaration; a
    // change to one place needs the other.
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}

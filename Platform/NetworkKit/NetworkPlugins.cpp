/*
 * Sends requests for NAT punch-through, NAT type detection and remote table access through a Peer,
 * and packs the cells and tables they carry into bit streams. The request calls never wait: their
 * return value tells only whether the peer took the message, and results come back later as
 * packets. Each reader takes fields in the order its writer put them, with few tags in between, so
 * the two sides must change together. Readers check counts against limits or the bits left before
 * they size a container.
 */
#include "Platform/NetworkKit/NetworkPlugins.h"

#include <cstring>

namespace NetworkKit
{

bool NatPunchthroughClient::OpenNAT(const NetGUID& target, const NetAddress& facilitator)
{
    if (m_Peer == nullptr)
        return false;
    // Kept so that OnReceive can compare it with a later packet's sender. A second call replaces
    // it, so only the latest facilitator is remembered.
    m_Facilitator = facilitator;
    BitStream request;
    request.WriteUInt8(kIDNatPunchthroughRequest);
    request.WriteUInt64(target.g);
    return m_Peer->Send(request, kHighPriority, kReliableOrdered, 0, facilitator, false);
}

// Takes only message 72 and leaves other packets to the caller by returning false. A 72 is always
// consumed, readable or not, and the caller sees a queued 73 or 74 in its place.
bool NatPunchthroughClient::OnReceive(Peer& peer, const Packet& packet)
{
    if (packet.length() == 0 || packet.bytes[0] != kIDNatConnectAt)
        return false;
    BitStream in(packet.data(), packet.length());
    in.IgnoreBits(8);
    uint64_t other = 0;
    NetAddress address;
    uint8_t initiator = 0;
    if (!in.ReadUInt64(other) || !ReadNetAddress(in, address) || !in.ReadUInt8(initiator))
    {
        // The facilitator's answer is unreadable: the attempt failed, and
        // only an initiator has someone to tell.
        BitStream failed;
        failed.WriteUInt8(kIDNatPunchthroughFailed);
        // The flag is one bit here but a whole byte in the success report, so code reading the two
        // packets must parse them differently.
        failed.WriteBit(packet.sender == m_Facilitator);
        peer.QueuePacket(packet.sender, packet.guid,
                         std::vector<uint8_t>(failed.GetData(), failed.GetData() + failed.GetNumberOfBytesUsed()));
        return true;
    }
    // The punch goes out before the report is queued, so the way is being opened by the time the
    // caller acts on it. Nothing waits for the other side to answer.
    peer.SendPunch(address);
    NetGUID guid;
    guid.g = other;
    // The sender given is the other peer's address and not the facilitator's, so the caller can
    // connect straight to it. A nonzero initiator byte becomes 1.
    peer.QueuePacket(address, guid, {uint8_t(kIDNatPunchthroughSucceeded), uint8_t(initiator != 0 ? 1 : 0)});
    return true;
}

bool NatTypeDetectionClient::DetectNATType(const NetAddress& tester)
{
    if (m_Peer == nullptr)
        return false;
    uint8_t request = kIDNatTypeDetectionRequest;
    return m_Peer->Send(&request, 1, kHighPriority, kReliableOrdered, 0, tester, false);
}

DbCell DbCell::Number(const std::string& column, double value)
{
    DbCell cell;
    cell.column = column;
    cell.kind = kNumber;
    cell.filled = true;
    cell.number = value;
    return cell;
}

DbCell DbCell::Text(const std::string& column, const std::string& value)
{
    DbCell cell;
    cell.column = column;
    cell.kind = kText;
    cell.filled = true;
    cell.text = value;
    return cell;
}

DbCell DbCell::Bytes(const std::string& column, const std::vector<uint8_t>& value)
{
    DbCell cell;
    cell.column = column;
    cell.kind = kBytes;
    cell.filled = true;
    cell.bytes = value;
    return cell;
}

namespace
{
// Writes the value alone, without its kind. The reader must learn the kind beforehand, from the
// cell's own kind byte or from the table's column.
void WriteValue(BitStream& stream, const DbCell& cell)
{
    switch (cell.kind)
    {
    case DbCell::kNumber:
    {
        uint64_t bits = 0;
        // Copies the bit pattern, so the double arrives exactly: 1.0 travels as
        // 0x3FF0000000000000.
        std::memcpy(&bits, &cell.number, sizeof(bits));
        stream.WriteUInt64(bits);
        break;
    }
    case DbCell::kText:
        StringEncode(cell.text, stream);
        break;
    default:
        stream.WriteUInt32(uint32_t(cell.bytes.size()));
        stream.WriteBytes(cell.bytes.data(), cell.bytes.size());
        break;
    }
}

// cell.kind must be set before the call, since it selects the decoding.
bool ReadValue(BitStream& stream, DbCell& cell)
{
    switch (cell.kind)
    {
    case DbCell::kNumber:
    {
        uint64_t bits = 0;
        if (!stream.ReadUInt64(bits))
            return false;
        std::memcpy(&cell.number, &bits, sizeof(bits));
        return true;
    }
    case DbCell::kText:
        return StringDecode(cell.text, stream);
    case DbCell::kBytes:
    {
        uint32_t length = 0;
        // Both tests come before the resize, so a short packet cannot claim a large buffer. The
        // product is widened because 0x20000000 * 8 would wrap to 0 in 32 bits.
        if (!stream.ReadUInt32(length) || length > kMaxCellBytes ||
            int64_t(length) * 8 > stream.GetNumberOfUnreadBits())
            return false;
        cell.bytes.resize(length);
        return length == 0 || stream.ReadBytes(cell.bytes.data(), length);
    }
    default:
        return false;
    }
}

void WriteHeader(BitStream& stream, uint8_t id, const uint8_t version[3], const std::string& table,
                 const std::string& password)
{
    stream.WriteUInt8(id);
    stream.WriteBytes(version, 3);
    StringEncode(table, stream);
    StringEncode(password, stream);
}
} // namespace

void WriteDbCell(BitStream& stream, const DbCell& cell)
{
    StringEncode(cell.column, stream);
    stream.WriteUInt8(uint8_t(cell.kind));
    WriteValue(stream, cell);
}

// Clears the cell first, so nothing from an earlier use remains. After a failure it may be partly
// filled, so use it only when this returns true.
bool ReadDbCell(BitStream& stream, DbCell& cell)
{
    uint8_t kind = 0;
    cell = DbCell();
    if (!StringDecode(cell.column, stream) || !stream.ReadUInt8(kind) || kind > DbCell::kBytes)
        return false;
    cell.kind = kind;
    cell.filled = true;
    return ReadValue(stream, cell);
}

void TableSerialize(const DbTable& table, BitStream& stream)
{
    stream.WriteUInt16(uint16_t(table.columns.size()));
    for (const DbTable::Column& column : table.columns)
    {
        StringEncode(column.name, stream);
        stream.WriteUInt8(uint8_t(column.kind));
    }
    stream.WriteUInt32(uint32_t(table.rows.size()));
    for (const DbTable::Row& row : table.rows)
    {
        stream.WriteUInt32(row.id);
        for (size_t c = 0; c < table.columns.size(); ++c)
        {
            // A missing cell, an unfilled one and one whose kind differs from its column all
            // become a single 0 bit. With three columns and a two-cell row, the third bit is 0. A
            // mismatched value must not be written, because the reader decodes by the column's
            // kind.
            bool filled = c < row.cells.size() && row.cells[c].filled && row.cells[c].kind == table.columns[c].kind;
            stream.WriteBit(filled);
            if (filled)
                WriteValue(stream, row.cells[c]);
        }
    }
}

// Builds into a local table and moves it out at the end, so any failure leaves the caller with an
// empty table.
bool TableDeserialize(BitStream& stream, DbTable& table)
{
    table = DbTable();
    uint16_t columnCount = 0;
    if (!stream.ReadUInt16(columnCount) || columnCount > kMaxTableColumns)
        return false;
    DbTable read;
    read.columns.resize(columnCount);
    for (DbTable::Column& column : read.columns)
    {
        uint8_t kind = 0;
        if (!StringDecode(column.name, stream) || !stream.ReadUInt8(kind) || kind > DbCell::kBytes)
            return false;
        column.kind = kind;
    }
    uint32_t rowCount = 0;
    // Every row takes at least its ID and one bit per column.
    if (!stream.ReadUInt32(rowCount) ||
        int64_t(rowCount) * (32 + columnCount) > int64_t(stream.GetNumberOfUnreadBits()))
        return false;
    // The check above bounds this by the packet's size: with 2 columns a row needs at least 34
    // bits, so a claim of 1000 rows is refused unless 34000 bits remain.
    read.rows.resize(rowCount);
    for (DbTable::Row& row : read.rows)
    {
        if (!stream.ReadUInt32(row.id))
            return false;
        row.cells.resize(columnCount);
        for (size_t c = 0; c < columnCount; ++c)
        {
            DbCell& cell = row.cells[c];
            // Name and kind travel once per column, so they are copied into each cell, empty ones
            // included.
            cell.column = read.columns[c].name;
            cell.kind = read.columns[c].kind;
            if (!stream.ReadBit(cell.filled) || (cell.filled && !ReadValue(stream, cell)))
                return false;
        }
    }
    table = std::move(read);
    return true;
}

bool ReadDbRequest(BitStream& stream, DbRequest& request)
{
    request = DbRequest();
    DbRequest read;
    // The range test relies on the three request identifiers, 75 to 77, being consecutive.
    if (!stream.ReadUInt8(read.id) || read.id < kIDDbQueryTable || read.id > kIDDbRemoveRow ||
        !stream.ReadBytes(read.version, 3) || !StringDecode(read.table, stream) || !StringDecode(read.password, stream))
        return false;
    if (read.id == kIDDbRemoveRow)
    {
        // Removal always names a row, so its ID has no flag bit before it, unlike in an update.
        read.hasRowID = true;
        if (!stream.ReadUInt32(read.rowID))
            return false;
    }
    else if (read.id == kIDDbUpdateRow)
    {
        uint16_t count = 0;
        if (!stream.ReadUInt8(read.mode) || !stream.ReadBit(read.hasRowID) ||
            (read.hasRowID && !stream.ReadUInt32(read.rowID)) || !stream.ReadUInt16(count) ||
            count > kMaxTableColumns)
            return false;
        read.cells.resize(count);
        for (DbCell& cell : read.cells)
            if (!ReadDbCell(stream, cell))
                return false;
    }
    request = std::move(read);
    return true;
}

bool DatabaseClient::Send(const BitStream& stream, const NetAddress& server)
{
    return m_Peer != nullptr && m_Peer->Send(stream, kHighPriority, kReliableOrdered, 0, server, false);
}

bool DatabaseClient::QueryTable(const uint8_t version[3], const std::string& table, const std::string& password,
                                const NetAddress& server)
{
    BitStream stream;
    WriteHeader(stream, kIDDbQueryTable, version, table, password);
    return Send(stream, server);
}

// The row ID is sent only when hasRowID is set and is otherwise ignored. Each cell carries its own
// column name and kind, as no column list precedes them.
bool DatabaseClient::UpdateRow(const uint8_t version[3], const std::string& table, const std::string& password,
                               uint8_t mode, bool hasRowID, uint32_t rowID, const std::vector<DbCell>& cells,
                               const NetAddress& server)
{
    BitStream stream;
    WriteHeader(stream, kIDDbUpdateRow, version, table, password);
    stream.WriteUInt8(mode);
    stream.WriteBit(hasRowID);
    if (hasRowID)
        stream.WriteUInt32(rowID);
    stream.WriteUInt16(uint16_t(cells.size()));
    for (const DbCell& cell : cells)
        WriteDbCell(stream, cell);
    return Send(stream, server);
}

bool DatabaseClient::RemoveRow(const uint8_t version[3], const std::string& table, const std::string& password,
                               uint32_t rowID, const NetAddress& server)
{
    BitStream stream;
    WriteHeader(stream, kIDDbRemoveRow, version, table, password);
    stream.WriteUInt32(rowID);
    return Send(stream, server);
}

} // namespace NetworkKit

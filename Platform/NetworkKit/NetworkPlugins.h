#pragma once

// The kit's plug-ins for meeting peers behind address translators and for
// talking to a lightweight database service, in formats of ours:
//
// NAT punch-through (client side). The client asks the facilitator it is
// connected to for a target GUID: [70, UInt64 target]. The facilitator
// answers the client with [69, UInt64 target] when no peer with that GUID is
// connected to it, or tells both sides where the other is:
// [72, UInt64 other GUID, address of the other, UInt8 initiator]. Each side
// then sends a punch datagram to the other and reports 74 to its caller,
// with the other's address as sender and byte 1 nonzero on the initiator.
// A connect-at message that cannot be read is reported as 73 (a bit set on
// the initiator's side). 71 from the facilitator (the target's connection
// was lost) passes to the caller unchanged.
//
// NAT-type detection: [107] to the tester, whose answer [108, type] passes
// to the caller (type 0 none, 1 full cone, 2 address-restricted, 3
// port-restricted, 4 symmetric).
//
// Lightweight database: a table per name, rows of cells named by column.
// Requests start with the 3-byte protocol version, the table name and the
// password (the kit's strings):
//   [75, version, table, password]                          query all rows
//   [76, version, table, password, UInt8 mode, bit has row ID, (UInt32 row),
//    UInt16 cell count, cells]                               update a row
//   [77, version, table, password, UInt32 row]               remove a row
// A cell is the column name, UInt8 kind (0 number, 1 text, 2 bytes) and the
// value: number as the 64 bits of a double, text as a kit string, bytes as
// UInt32 length and the bytes. Answers: [78, table] (the serialized table
// below), [79] no such table, [80] wrong password.
//
// Serialized table: UInt16 column count, per column its name and UInt8
// kind; UInt32 row count, per row UInt32 row ID and per column one bit
// (filled) followed by the value when set.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetworkKit/NetworkKit.h"

namespace NetworkKit
{

class NatPunchthroughClient : public PeerPlugin
{
public:
    // False when not attached or the request could not be sent.
    bool OpenNAT(const NetGUID& target, const NetAddress& facilitator);
    bool OnReceive(Peer& peer, const Packet& packet) override;
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }

private:
    Peer* m_Peer = nullptr;
    NetAddress m_Facilitator;
};

class NatTypeDetectionClient : public PeerPlugin
{
public:
    bool DetectNATType(const NetAddress& tester);
    bool OnReceive(Peer&, const Packet&) override { return false; }
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }

private:
    Peer* m_Peer = nullptr;
};

struct DbCell
{
    enum Kind
    {
        kNumber = 0,
        kText = 1,
        kBytes = 2,
    };
    std::string column;
    int kind = kNumber;
    bool filled = false;
    double number = 0;
    std::string text;
    std::vector<uint8_t> bytes;

    static DbCell Number(const std::string& column, double value);
    static DbCell Text(const std::string& column, const std::string& value);
    static DbCell Bytes(const std::string& column, const std::vector<uint8_t>& value);
};

struct DbTable
{
    struct Column
    {
        std::string name;
        int kind = DbCell::kNumber;
    };
    struct Row
    {
        uint32_t id = 0;
        std::vector<DbCell> cells; // one per column, in column order
    };
    std::vector<Column> columns;
    std::vector<Row> rows;
};

// Bounds of what a reader accepts: counts beyond them, or beyond the bits
// left, make the whole table unreadable.
enum
{
    kMaxTableColumns = 256,
    kMaxCellBytes = 65536,
};
void TableSerialize(const DbTable& table, BitStream& stream);
// False, with the table left empty, for anything malformed or truncated.
bool TableDeserialize(BitStream& stream, DbTable& table);

void WriteDbCell(BitStream& stream, const DbCell& cell);
bool ReadDbCell(BitStream& stream, DbCell& cell);

// What a database request carries, as a service reads it.
struct DbRequest
{
    uint8_t id = 0;
    uint8_t version[3] = {};
    std::string table;
    std::string password;
    uint8_t mode = 0;
    bool hasRowID = false;
    uint32_t rowID = 0;
    std::vector<DbCell> cells;
};
bool ReadDbRequest(BitStream& stream, DbRequest& request);

class DatabaseClient : public PeerPlugin
{
public:
    bool QueryTable(const uint8_t version[3], const std::string& table, const std::string& password,
                    const NetAddress& server);
    bool UpdateRow(const uint8_t version[3], const std::string& table, const std::string& password, uint8_t mode,
                   bool hasRowID, uint32_t rowID, const std::vector<DbCell>& cells, const NetAddress& server);
    bool RemoveRow(const uint8_t version[3], const std::string& table, const std::string& password, uint32_t rowID,
                   const NetAddress& server);
    bool OnReceive(Peer&, const Packet&) override { return false; }
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }
    bool IsAttached() const { return m_Peer != nullptr; }
    Peer* GetAttachedPeer() const { return m_Peer; }

private:
    bool Send(const BitStream& stream, const NetAddress& server);
    Peer* m_Peer = nullptr;
};

} // namespace NetworkKit

/*
 * Drives the table format and the database requests in both directions: a sample table is
 * serialized and read back, cut short or given false counts, and real requests travel from a
 * client Peer to a service Peer over loopback. A refused table must come back empty, not half
 * filled. The request test runs both peers on one thread and calls Receive on each in turn.
 */
#include <gtest/gtest.h>

#include "Platform/NetworkKit/NetworkPlugins.h"

using namespace NetworkKit;

namespace
{
DbTable SampleTable()
{
    DbTable table;
    table.columns = {{"n", DbCell::kNumber}, {"t", DbCell::kText}, {"b", DbCell::kBytes}};
    DbTable::Row row;
    row.id = 7;
    row.cells = {DbCell::Number("n", 2.5), DbCell::Text("t", "h\xc3\xa9"), DbCell::Bytes("b", {1, 2, 3})};
    table.rows.push_back(row);
    DbTable::Row empty;
    empty.id = 9;
    // Default cells have filled false, so the serialized row 9 holds just its ID and three zero
    // bits.
    empty.cells.resize(3);
    table.rows.push_back(empty);
    return table;
}
} // namespace

TEST(NetworkPlugins, TablesRoundTripWithUnfilledCells)
{
    BitStream stream;
    TableSerialize(SampleTable(), stream);
    DbTable back;
    ASSERT_TRUE(TableDeserialize(stream, back));
    ASSERT_EQ(3u, back.columns.size());
    EXPECT_EQ("t", back.columns[1].name);
    ASSERT_EQ(2u, back.rows.size());
    EXPECT_EQ(7u, back.rows[0].id);
    EXPECT_EQ(2.5, back.rows[0].cells[0].number);
    EXPECT_EQ("h\xc3\xa9", back.rows[0].cells[1].text);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), back.rows[0].cells[2].bytes);
    for (const DbCell& cell : back.rows[1].cells)
        EXPECT_FALSE(cell.filled);
}

TEST(NetworkPlugins, TruncatedOrOversizedTablesAreRefusedWhole)
{
    BitStream good;
    TableSerialize(SampleTable(), good);
    // Every cut of the serialized table fails and leaves the table empty.
    for (int bits = 0; bits < good.GetNumberOfBitsUsed(); bits += 5)
    {
        BitStream cut;
        // With false the bits are taken from the top of each byte, so a cut inside a byte keeps
        // its leading bits, as a truncated stream would.
        cut.WriteBits(good.GetData(), bits, false);
        // Starts filled, so the emptiness check below shows that the failed read cleared it.
        DbTable back = SampleTable();
        EXPECT_FALSE(TableDeserialize(cut, back)) << bits;
        EXPECT_TRUE(back.rows.empty() && back.columns.empty()) << bits;
    }
    // Counts no message can hold.
    struct Case
    {
        uint16_t columns;
        uint32_t rows;
    } cases[] = {{uint16_t(kMaxTableColumns + 1), 0}, {1, 0xFFFFFFFFu}, {0, 1000000}};
    for (const Case& c : cases)
    {
        BitStream bad;
        bad.WriteUInt16(c.columns);
        // All 257 columns of the first case are written out, so only the column limit can refuse
        // it. The other two fail on rows: each row needs at least its 32-bit ID, and no bits
        // follow the count.
        for (uint16_t i = 0; i < c.columns && i <= kMaxTableColumns; ++i)
        {
            StringEncode("c", bad);
            bad.WriteUInt8(0);
        }
        bad.WriteUInt32(c.rows);
        DbTable back;
        EXPECT_FALSE(TableDeserialize(bad, back)) << c.columns << " " << c.rows;
    }
    // A bytes cell longer than what is left.
    BitStream longCell;
    longCell.WriteUInt16(1);
    StringEncode("b", longCell);
    longCell.WriteUInt8(DbCell::kBytes);
    longCell.WriteUInt32(1);
    longCell.WriteUInt32(1);
    longCell.Write1();
    // 4096 is within kMaxCellBytes, so the check against the three bytes left has to catch it.
    longCell.WriteUInt32(4096);
    longCell.WriteBytes("abc", 3);
    DbTable back;
    EXPECT_FALSE(TableDeserialize(longCell, back));
}

TEST(NetworkPlugins, RequestsReadBackAsTheServiceSeesThem)
{
    Peer service, client;
    ASSERT_TRUE(service.Startup(2, 1, 0));
    ASSERT_TRUE(client.Startup(2, 1, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", service.LocalAddress().port, ""));
    NetAddress server;
    bool connected = false;
    for (int i = 0; i < 2000 && !connected; ++i)
    {
        service.Receive();
        if (std::unique_ptr<Packet> p = client.Receive())
            if (p->bytes[0] == kIDConnectionRequestAccepted)
            {
                // The requests need the server's address as the client's peer knows it; the
                // accepted packet carries it as sender.
                server = p->sender;
                connected = true;
            }
        KitSleep(1);
    }
    ASSERT_TRUE(connected);
    DatabaseClient database;
    client.AttachPlugin(&database);
    const uint8_t version[3] = {2, 0, 0};
    ASSERT_TRUE(database.UpdateRow(version, "games", "", 1, true, 12,
                                   {DbCell::Number("Port", 25000), DbCell::Text("Game name", "g")}, server));
    ASSERT_TRUE(database.RemoveRow(version, "games", "", 12, server));
    std::vector<DbRequest> requests;
    for (int i = 0; i < 2000 && requests.size() < 2; ++i)
    {
        while (std::unique_ptr<Packet> p = service.Receive())
        {
            // The three request identifiers are consecutive, 75 to 77, so a range check drops
            // connection notices and other packets.
            if (p->bytes[0] < kIDDbQueryTable || p->bytes[0] > kIDDbRemoveRow)
                continue;
            BitStream in(p->data(), p->length());
            DbRequest request;
            ASSERT_TRUE(ReadDbRequest(in, request));
            requests.push_back(request);
        }
        client.Receive();
        KitSleep(1);
    }
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ(kIDDbUpdateRow, requests[0].id);
    EXPECT_EQ("games", requests[0].table);
    EXPECT_TRUE(requests[0].hasRowID);
    EXPECT_EQ(12u, requests[0].rowID);
    ASSERT_EQ(2u, requests[0].cells.size());
    EXPECT_EQ("Game name", requests[0].cells[1].column);
    EXPECT_EQ(kIDDbRemoveRow, requests[1].id);
    EXPECT_EQ(12u, requests[1].rowID);
    client.DetachPlugin(&database);
    EXPECT_FALSE(database.IsAttached());
    // OnDetach cleared the peer pointer, so the query has nothing to send through and returns
    // false.
    EXPECT_FALSE(database.QueryTable(version, "games", "", server));
}

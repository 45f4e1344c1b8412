/*
 * Pins how a NetworkViewID travels by writing IDs to a BitStream and reading them back at the
 * values where one form gives way to the next. The leading bits pick the form: 00 is a short scene
 * ID, 01 a short allocated ID, 10 the 32-bit form. Literal bit strings fix the order inside the
 * short forms, and further tests cover truncated streams, text and equality.
 */
#include <gtest/gtest.h>

#include "Platform/NetworkKit/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"

using NetworkKit::BitStream;

namespace
{
// Reads the highest bit of each byte first: i = 10 picks byte 1 and mask 0x20.
std::string Bits(const BitStream& stream)
{
    std::string text;
    for (int i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        text += (stream.GetData()[i >> 3] & (0x80 >> (i & 7))) ? '1' : '0';
    return text;
}
} // namespace

TEST(NetworkViewID, EveryFormRoundTripsWithItsSize)
{
    // The 32-bit form spends 3 bits on its header. That leaves 29 for an allocated ID, so
    // 536870911 (2^29 - 1) fits and the next value does not.
    struct Case
    {
        NetworkViewID id;
        int bits; // 0: cannot be encoded
    } cases[] = {
        {NetworkViewID::Unassigned(), 16},
        {NetworkViewID::Allocated(16383), 16},
        {NetworkViewID::Allocated(16384), 32},
        {NetworkViewID::Allocated(536870911), 32},
        {NetworkViewID::Allocated(536870912), 0},
        {NetworkViewID{15, 1023, 1}, 16},
        {NetworkViewID{15, 1024, 1}, 32},
        {NetworkViewID{16, 5, 1}, 32},
        {NetworkViewID{32767, 16383, 1}, 32},
        {NetworkViewID{32768, 1, 1}, 0},
        {NetworkViewID{0, 16384, 1}, 0},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        stream.Write1(); // fields never align
        EXPECT_EQ(c.bits != 0, WriteViewID(stream, c.id)) << c.id.ToText();
        // A refused write must add nothing, so only the leading bit is counted then.
        EXPECT_EQ(1 + c.bits, stream.GetNumberOfBitsUsed()) << c.id.ToText();
        if (c.bits == 0)
            continue;
        bool bit;
        stream.ReadBit(bit);
        // None of the cases holds 77, so a read that left this value untouched would fail the
        // comparison.
        NetworkViewID back = NetworkViewID::Allocated(77);
        ASSERT_TRUE(ReadViewID(stream, back));
        EXPECT_EQ(c.id, back) << c.id.ToText();
        EXPECT_EQ(0, stream.GetNumberOfUnreadBits());
    }
}

TEST(NetworkViewID, BitLayoutsFollowTheLowByteFirstRule)
{
    BitStream unassigned;
    WriteViewID(unassigned, NetworkViewID::Unassigned());
    EXPECT_EQ("0100000000000000", Bits(unassigned));

    // Allocated 0x2AB in 14 bits: low byte 10101011, then bits 13..8 000010.
    BitStream allocated;
    WriteViewID(allocated, NetworkViewID::Allocated(0x2AB));
    EXPECT_EQ("01" "10101011" "000010", Bits(allocated));

    // Scene ID 0x2AB (10 bits: 7..0 then 9..8) with prefix 5.
    BitStream scene;
    WriteViewID(scene, NetworkViewID{5, 0x2AB, 1});
    EXPECT_EQ("00" "0101" "10101011" "10", Bits(scene));
}

TEST(NetworkViewID, ShortAndReservedStreams)
{
    BitStream fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.Write0();
    NetworkViewID id = NetworkViewID::Allocated(9);
    EXPECT_FALSE(ReadViewID(fifteen, id));
    // A failed read still overwrites the caller's ID: the 9 is gone.
    EXPECT_TRUE(id.IsUnassigned());

    // A long 32-bit form cut short.
    BitStream cut;
    cut.Write1();
    cut.Write0();
    for (int i = 0; i < 20; ++i)
        cut.Write1();
    EXPECT_FALSE(ReadViewID(cut, id));

    // The reserved 64-bit form reads as an empty ID of its kind.
    BitStream wide;
    wide.Write1();
    wide.Write1();
    wide.Write1();
    for (int i = 0; i < 61; ++i)
        wide.Write1();
    // The read succeeds after the 3 header bits alone, hence 64 - 3 = 61 unread.
    ASSERT_TRUE(ReadViewID(wide, id));
    EXPECT_EQ(0u, id.id);
    EXPECT_EQ(0u, id.type);
    EXPECT_EQ(61, wide.GetNumberOfUnreadBits());
}

TEST(NetworkViewID, TextAndEquality)
{
    EXPECT_EQ("SceneID: 7 Level Prefix: 3", (NetworkViewID{3, 7, 1}).ToText());
    EXPECT_EQ("AllocatedID: 12", NetworkViewID::Allocated(12).ToText());
    EXPECT_EQ("AllocatedID: -1", NetworkViewID::Allocated(0xFFFFFFFFu).ToText());
    EXPECT_NE((NetworkViewID{1, 7, 1}), (NetworkViewID{2, 7, 1}));
    EXPECT_NE((NetworkViewID{1, 7, 0}), (NetworkViewID{2, 7, 0}));
    // The text of an allocated ID leaves out the prefix, though equality compares it, so unequal
    // IDs can print alike.
    EXPECT_EQ((NetworkViewID{1, 7, 0}).ToText(), (NetworkViewID{2, 7, 0}).ToText());
}

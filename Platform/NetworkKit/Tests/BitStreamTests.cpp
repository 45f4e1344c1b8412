/*
 * Checks bit-level writing and reading by sending values through a BitStream and comparing the raw
 * bits or the values read back. Reads start at the first bit written and take values in the order
 * they were written. The refused reads also check the read offset, because a caller must be able
 * to go on from the same place after a failure.
 */
#include <gtest/gtest.h>

#include "Platform/NetworkKit/BitStream.h"

using NetworkKit::BitStream;

namespace
{
// Bit 0 is the top bit of byte 0: i >> 3 picks the byte and 0x80 >> (i & 7) the bit, so i = 10
// tests mask 0x20 of byte 1.
std::string Bits(const BitStream& stream)
{
    std::string text;
    for (int i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        text += (stream.GetData()[i >> 3] & (0x80 >> (i & 7))) ? '1' : '0';
    return text;
}
} // namespace

TEST(BitStream, RightAlignedBitsTakeLowByteFirstThenLowBitsOfThePartialByte)
{
    BitStream stream;
    uint32_t value = 0x2AB; // ten bits: 10 1010 1011
    // On a little-endian machine the value lies in memory as AB 02. AB goes out whole as 10101011,
    // then the low two bits of 02 as 10.
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&value), 10);
    EXPECT_EQ("1010101110", Bits(stream));
    uint8_t three = 5;
    stream.WriteBits(&three, 3);
    EXPECT_EQ("1010101110101", Bits(stream));

    uint32_t back = 0;
    ASSERT_TRUE(stream.ReadBits(reinterpret_cast<uint8_t*>(&back), 10));
    EXPECT_EQ(0x2ABu, back);
    uint8_t small = 0;
    ASSERT_TRUE(stream.ReadBits(&small, 3));
    EXPECT_EQ(5, small);
}

TEST(BitStream, NumbersAreBigEndianAndUnaligned)
{
    BitStream stream;
    stream.Write1();
    stream.WriteUInt32(0x01020304u);
    stream.WriteUInt16(0xBEEF);
    stream.WriteUInt64(0x1122334455667788ull);
    stream.WriteFloat(1.5f);
    EXPECT_EQ(1 + 32 + 16 + 64 + 32, stream.GetNumberOfBitsUsed());
    // The first byte holds the 1 bit and the top seven bits of 0x01.
    EXPECT_EQ(0x80, stream.GetData()[0]);
    // The low bit of 0x01 comes first, then the top seven bits of 0x02: 1 and 0000001 make 0x81.
    EXPECT_EQ(0x81, stream.GetData()[1]);

    bool bit = false;
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    uint64_t u64 = 0;
    float f = 0;
    ASSERT_TRUE(stream.ReadBit(bit));
    ASSERT_TRUE(stream.ReadUInt32(u32));
    ASSERT_TRUE(stream.ReadUInt16(u16));
    ASSERT_TRUE(stream.ReadUInt64(u64));
    ASSERT_TRUE(stream.ReadFloat(f));
    EXPECT_TRUE(bit);
    EXPECT_EQ(0x01020304u, u32);
    EXPECT_EQ(0xBEEF, u16);
    EXPECT_EQ(0x1122334455667788ull, u64);
    EXPECT_EQ(1.5f, f);
}

TEST(BitStream, ShortReadsFailAndConsumeNothing)
{
    BitStream stream;
    stream.WriteUInt16(7);
    uint32_t value = 0;
    EXPECT_FALSE(stream.ReadUInt32(value));
    EXPECT_EQ(0, stream.GetReadOffset());
    uint8_t bytes[3];
    EXPECT_FALSE(stream.ReadBytes(bytes, 3));
    // One bit more than the 16 written is already too many.
    EXPECT_FALSE(stream.IgnoreBits(17));
    EXPECT_EQ(0, stream.GetReadOffset());
    uint16_t back = 0;
    EXPECT_TRUE(stream.ReadUInt16(back));
    EXPECT_EQ(7, back);
}

TEST(BitStream, StringsAreCutAtTheLimitAndBoundedWhenRead)
{
    struct Case
    {
        // With the default limit at most 4095 characters survive, so 4096 is the first length to
        // be cut.
        size_t length;
        size_t expected;
    } cases[] = {{0, 0}, {5, 5}, {4095, 4095}, {4096, 4095}, {10000, 4095}};
    for (const Case& c : cases)
    {
        BitStream stream;
        stream.Write1(); // unaligned on purpose
        NetworkKit::StringEncode(std::string(c.length, 'x'), stream);
        bool bit;
        stream.ReadBit(bit);
        std::string text;
        ASSERT_TRUE(NetworkKit::StringDecode(text, stream)) << c.length;
        EXPECT_EQ(c.expected, text.size());
    }

    // A length beyond the bits left, or at the limit, is refused without
    // allocating or moving the read position.
    BitStream lying;
    lying.WriteUInt16(60000);
    lying.WriteUInt8('a');
    std::string text;
    EXPECT_FALSE(NetworkKit::StringDecode(text, lying));
    EXPECT_EQ(0, lying.GetReadOffset());
    BitStream atLimit;
    NetworkKit::StringEncode(std::string(50, 'y'), atLimit, 4096);
    // The string was written whole, but a reader's limit of 50 admits at most 49 characters.
    EXPECT_FALSE(NetworkKit::StringDecode(text, atLimit, 50));
}

// The cooking stream: growth steps, byte-exact round trips, and reads that
// stop at the bytes the stream holds.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Dynamics/Cooking/MemoryStream.h"

namespace
{
// Checks the cooking stream's buffer growth, the byte layout of its typed values and its refusal
// to go beyond what it holds. A stream made from null and zero allocates for itself as it is
// written, while one given a buffer works in that buffer. Writes append and reads advance a
// separate position, so values must be read in the order they were written.
TEST(MemoryStreamTest, GrowsInStepsOf4096OrTwiceALargerWrite)
{
    struct Case
    {
        std::vector<uint32_t> writes;
        uint32_t capacity;
        uint32_t length;
    };
    // A write grows the buffer when the length after it would reach the capacity. Growth adds
    // 4096, or twice the write if that is larger than 4096: 10 + 4086 reaches 4096, so the
    // capacity becomes 8192, while 4097 alone gives 8194. Even an empty write allocates the first
    // step.
    const Case cases[] = {
        {{10}, 4096, 10},
        // Reaching exactly the capacity grows too.
        {{10, 4086}, 8192, 4096},
        {{10, 4085}, 4096, 4095},
        {{5000}, 10000, 5000},
        {{4096}, 4096, 4096},
        {{4097}, 8194, 4097},
        {{0}, 4096, 0},
    };
    for (const Case& c : cases)
    {
        MemoryStream stream(nullptr, 0);
        EXPECT_EQ(0u, stream.GetCapacity());
        uint32_t written = 0;
        for (uint32_t n : c.writes)
        {
            std::vector<uint8_t> bytes(n);
            // The pattern runs on across writes, so byte i of the stream is i modulo 256 whichever
            // write it came from.
            for (uint32_t i = 0; i < n; i++)
                bytes[i] = uint8_t(written + i);
            stream.WriteBuffer(bytes.data(), n);
            written += n;
        }
        EXPECT_EQ(c.capacity, stream.GetCapacity()) << c.writes.size() << " writes, first " << c.writes[0];
        EXPECT_EQ(c.length, stream.GetLength());
        for (uint32_t i = 0; i < written; i++)
            ASSERT_EQ(uint8_t(i), stream.GetData()[i]) << "growth keeps what was written, byte " << i;
    }
}

TEST(MemoryStreamTest, TypedValuesRoundTripByteForByteWithoutFraming)
{
    MemoryStream stream(nullptr, 0);
    stream.WriteU8(0xAB).WriteU16(0x1234).WriteU32(0xDEADBEEF).WriteFloat(-1.5f).WriteDouble(3.25);
    EXPECT_EQ(1u + 2 + 4 + 4 + 8, stream.GetLength());
    // The first three values lie back to back with the low byte first: one, two and four bytes.
    const uint8_t head[7] = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE};
    EXPECT_EQ(0, memcmp(head, stream.GetData(), sizeof(head)));
    EXPECT_EQ(0xAB, stream.ReadU8());
    EXPECT_EQ(0x1234, stream.ReadU16());
    EXPECT_EQ(0xDEADBEEFu, stream.ReadU32());
    EXPECT_EQ(-1.5f, stream.ReadFloat());
    EXPECT_EQ(3.25, stream.ReadDouble());
    EXPECT_FALSE(stream.HasReadPastEnd());
}

// Reads used to be bounded by the buffer's capacity, so the bytes past the
// written data (never written, uninitialised) came back as data, and the
// bound test could wrap for a large size.
TEST(MemoryStreamTest, ReadsStopAtTheWrittenBytesAndReportTheShortRead)
{
    struct Case
    {
        const char* name;
        uint32_t position;
        uint32_t size;
    };
    std::vector<uint8_t> fill(4094, 7);
    // The sum must not be taken in 32 bits: 2 + 0xFFFFFFFF comes to 1, which would look well
    // inside the 4094 bytes.
    const Case cases[] = {
        {"past the written bytes, inside the capacity", 4090, 8},
        {"at the last written byte", 4094, 4},
        {"a size that wraps the bound", 2, 0xFFFFFFFFu},
        {"a size that wraps from the start", 0, 0xFFFFFFFEu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemoryStream stream(nullptr, 0);
        stream.WriteBuffer(fill.data(), uint32_t(fill.size()));
        ASSERT_EQ(4096u, stream.GetCapacity());
        stream.SetReadPosition(c.position);
        uint8_t target[16] = {0};
        if (c.size <= sizeof(target))
            EXPECT_FALSE(stream.ReadBuffer(target, c.size));
        else
            EXPECT_FALSE(stream.ReadBuffer(nullptr, c.size));
        EXPECT_TRUE(stream.HasReadPastEnd());
        // A short read is refused whole, with no partial copy and no advance.
        EXPECT_EQ(c.position, stream.GetReadPosition());
        EXPECT_EQ(0, target[0]) << "nothing is copied";
    }
    MemoryStream stream(nullptr, 0);
    stream.WriteBuffer(fill.data(), uint32_t(fill.size()));
    stream.SetReadPosition(4094);
    // Typed reads give zero on a short read. The two bytes of 7 that a partial read would have
    // picked up do not show.
    EXPECT_EQ(0u, stream.ReadU32());
    EXPECT_EQ(0.0, stream.ReadDouble());
    EXPECT_EQ(4094u, stream.GetReadPosition());
}

TEST(MemoryStreamTest, CallersBufferIsReadAndNeverOutgrown)
{
    uint8_t bytes[6] = {1, 0, 0, 0, 2, 0};
    MemoryStream stream(bytes, sizeof(bytes));
    EXPECT_FALSE(stream.OwnsBuffer());
    EXPECT_EQ(1u, stream.ReadU32());
    EXPECT_EQ(2u, stream.ReadU16());
    EXPECT_EQ(0u, stream.ReadU8());
    EXPECT_TRUE(stream.HasReadPastEnd());
    // The buffer already counts as full, so this write is dropped: size, pointer and first byte
    // stay as they were.
    stream.WriteU32(9);
    EXPECT_EQ(sizeof(bytes), stream.GetCapacity());
    EXPECT_EQ(bytes, stream.GetData());
    EXPECT_EQ(1, bytes[0]);
}
} // namespace

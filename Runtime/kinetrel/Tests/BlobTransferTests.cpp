/*
 * Checks how fixed arrays and blob arrays are read from and written to the binary stream. Most
 * tests build the bytes by hand, read them into a value, compare the fields and the number of
 * bytes consumed, and several write the value back to compare the bytes. A read that finds corrupt
 * data returns -1 and logs a message. Blob arrays take their memory from the allocator passed as
 * the transfer's user data, so the chain is declared before the values that point into it.
 */
#include <gtest/gtest.h>
#include <vector>

#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/kinetrel/ValueArray.h"
#include "Runtime/kinetrel/memory/ChainedAllocator.h"
#include "Runtime/kinetrel/memory/staticvector.h"

using namespace kinetrel;
using namespace kinetrel::memory;

namespace
{
// A fixed array between two fields, to see the stream stay in step.
struct Fixed
{
    SInt32 before = 0;
    staticvector<float, 24> values;
    SInt32 after = 0;

    DECLARE_SERIALIZE_NO_PPTR(Fixed)
};

// A wrong number of bytes consumed by the array would shift the field after it, so a correct 22
// there shows that the stream kept its place.
template<class TransferFunction>
void Fixed::Transfer(TransferFunction& transfer)
{
    TRANSFER(before);
    TRANSFER(values);
    TRANSFER(after);
}

// Two arrays that share one count.
struct Shared
{
    UInt32 count = 0;
    OffsetPtr<float> first;
    OffsetPtr<SInt32> second;
    SInt32 after = 0;

    DECLARE_SERIALIZE_NO_PPTR(Shared)
};

// The order matters: the first array sets the count, and the second is checked against it. The
// second call also receives the first link, since a mismatch has to empty both arrays.
template<class TransferFunction>
void Shared::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, "first", count, first);
    TransferSharedCountBlobArray(transfer, "second", count, second, first);
    TRANSFER(after);
}

// Builds the stored form of Fixed, with a count that may disagree with the number of elements that
// follow. The elements start at the bits of 1.0f and go up by one bit step, so they are all
// positive and close to 1.
std::vector<UInt8> FixedBytes(SInt32 count, int stored)
{
    ByteBuilder bytes;
    bytes.U32(11).U32((UInt32)count);
    for (int i = 0; i < stored; i++)
        bytes.U32(0x3F800000u + (UInt32)i);
    bytes.U32(22);
    return bytes.bytes;
}

// Returns the bytes consumed, or -1 on corrupt data. The user data must be set before the transfer
// runs, because array reads look there for memory.
template<class T>
long ReadWithAllocator(T& value, const std::vector<UInt8>& bytes, Allocator* allocator)
{
    return ReadTransfer(bytes, [&](BinaryTransferReader& transfer) {
        transfer.SetUserData(allocator);
        SerializeTraits<T>::Transfer(value, transfer);
    });
}

template<class T>
std::vector<UInt8> WriteWithAllocator(T& value, Allocator* allocator)
{
    return WriteTransfer([&](BinaryTransferWriter& transfer) {
        transfer.SetUserData(allocator);
        SerializeTraits<T>::Transfer(value, transfer);
    });
}
} // namespace

TEST(StaticVector, IsAlwaysWrittenWithItsCapacity)
{
    Fixed fixed;
    fixed.before = 11;
    fixed.after = 22;
    // Only the last element is set, yet all 24 are written: the size is 4 + 4 + 96 + 4 = 108
    // bytes. Byte 4 is the low byte of the count, right after the first field.
    fixed.values[23] = 4.0f;
    std::vector<UInt8> bytes = WriteValue(fixed);
    ASSERT_EQ(4u + 4 + 24 * 4 + 4, bytes.size());
    EXPECT_EQ(24, bytes[4]);
}

TEST(StaticVector, StoredCountsOtherThanTheCapacityReadWhatFits)
{
    const struct
    {
        const char* what;
        SInt32 count;
        int stored;
        int filled;
    } cases[] = {
        {"fewer", 10, 10, 10},
        {"the capacity", 24, 24, 24},
        {"more: the surplus is read past", 30, 30, 24},
        {"negative: nothing", -3, 0, 0},
    };
    for (const auto& c : cases)
    {
        Fixed fixed;
        // The marker -1 shows which elements the read left alone.
        for (float& value : fixed.values)
            value = -1.0f;
        std::vector<UInt8> bytes = FixedBytes(c.count, c.stored);
        // The whole stream must be consumed in each case. With 30 stored elements that is 4 + 4 +
        // 120 + 4 = 132 bytes, although only 24 elements are kept; with a count of -3 it is 12.
        EXPECT_EQ(long(bytes.size()), ReadValue(fixed, bytes)) << c.what;
        EXPECT_EQ(11, fixed.before) << c.what;
        EXPECT_EQ(22, fixed.after) << c.what << ": the field after it is in step";
        // Only the sign is compared, because the stored values differ slightly from 1.0f.
        for (int i = 0; i < 24; i++)
            EXPECT_EQ(i < c.filled ? 1.0f : -1.0f, fixed.values[i] < 0 ? -1.0f : 1.0f) << c.what << " " << i;
    }
}

TEST(StaticVector, ACountTheBytesLeftCannotHoldIsCorrupt)
{
    Fixed fixed;
    ConsoleCapture log;
    // A count of 100000 needs 400000 bytes, but only 12 follow it. A surplus is skipped only when
    // its bytes are really there.
    std::vector<UInt8> bytes = FixedBytes(100000, 2);
    EXPECT_EQ(-1, ReadValue(fixed, bytes));
    EXPECT_TRUE(log.Contains("Fixed array of 24 elements stores 100000")) << log.Text();
}

TEST(BlobArray, ReadsIntoTheBlobAllocator)
{
    ChainedAllocator chain(4096);
    ValueArrayConstant constant;
    // Two elements of four words each follow the count, so the last word, 8, is the index of the
    // second element.
    std::vector<UInt8> bytes = ByteBuilder().U32(2).U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).U32(7).U32(8).bytes;
    ASSERT_EQ(long(bytes.size()), ReadWithAllocator(constant, bytes, &chain));
    ASSERT_EQ(2u, constant.m_Count);
    EXPECT_EQ(8u, constant.m_ValueArray[1].m_Index);
    const ChainedAllocator::Block* block = chain.GetFirstBlock();
    ASSERT_NE(nullptr, block);
    // The elements must lie inside the chain's first block, not in memory of their own.
    const UInt8* at = reinterpret_cast<const UInt8*>(constant.m_ValueArray.Get());
    EXPECT_TRUE(at >= block->data && at < block->data + block->capacity);
    EXPECT_EQ(bytes, WriteWithAllocator(constant, &chain));

    // A stored count of 0 leaves a null link.
    bytes = ByteBuilder().U32(0).bytes;
    // The constant still holds the two elements of the first read, so a zero count must also
    // replace an old link.
    ASSERT_EQ(4, ReadWithAllocator(constant, bytes, &chain));
    EXPECT_EQ(0u, constant.m_Count);
    EXPECT_TRUE(constant.m_ValueArray.IsNull());
}

TEST(BlobArray, DamagedCountsAreCorruptAndLeaveTheArrayEmpty)
{
    ChainedAllocator chain(4096);
    // The first case announces 1000 elements with 4 bytes left. In the second, the count is taken
    // as signed, so all bits set reads as -1.
    const struct
    {
        const char* what;
        std::vector<UInt8> bytes;
        const char* message;
    } cases[] = {
        {"beyond the bytes left", ByteBuilder().U32(1000).U32(1).bytes, "Array size 1000 exceeds"},
        {"negative", ByteBuilder().U32(0xFFFFFFFFu).bytes, "Array size -1 exceeds"},
    };
    for (const auto& c : cases)
    {
        ValueArrayConstant constant;
        ConsoleCapture log;
        EXPECT_EQ(-1, ReadWithAllocator(constant, c.bytes, &chain)) << c.what;
        EXPECT_EQ(0u, constant.m_Count) << c.what;
        EXPECT_TRUE(constant.m_ValueArray.IsNull()) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Text();
    }

    ValueArrayConstant constant;
    ConsoleCapture log;
    // These bytes are complete and valid; the read fails only because it has no allocator to take
    // the element from.
    std::vector<UInt8> bytes = ByteBuilder().U32(1).U32(1).U32(2).U32(3).U32(4).bytes;
    EXPECT_EQ(-1, ReadWithAllocator(constant, bytes, nullptr));
    EXPECT_TRUE(log.Contains("No blob memory")) << log.Text();
}

TEST(BlobArray, SharedCountsThatDifferAreCorrupt)
{
    ChainedAllocator chain(4096);
    Shared shared;
    // Each array stores its own count in the stream, although both share one field in memory.
    std::vector<UInt8> good = ByteBuilder().U32(2).U32(0).U32(0).U32(2).U32(5).U32(6).U32(9).bytes;
    ASSERT_EQ(long(good.size()), ReadWithAllocator(shared, good, &chain));
    EXPECT_EQ(2u, shared.count);
    EXPECT_EQ(6, shared.second[1]);
    EXPECT_EQ(9, shared.after);
    EXPECT_EQ(good, WriteWithAllocator(shared, &chain)) << "each array written with its own count";

    ConsoleCapture log;
    // The second array stores one element where the first stored two. Keeping the count of 2 would
    // let a loop run past the second array, so both links are cleared. The target still holds the
    // good read, so its old contents must go as well.
    std::vector<UInt8> bad = ByteBuilder().U32(2).U32(0).U32(0).U32(1).U32(5).U32(9).bytes;
    EXPECT_EQ(-1, ReadWithAllocator(shared, bad, &chain));
    EXPECT_EQ(0u, shared.count) << "never more than either array holds";
    EXPECT_TRUE(shared.first.IsNull());
    EXPECT_TRUE(shared.second.IsNull());
    EXPECT_TRUE(log.Contains("store 2 and 1 elements")) << log.Text();
}

TEST(ValueArray, StoredFormPadsTheBools)
{
    ChainedAllocator chain(4096);
    ValueArray values;
    // Three bools take three bytes, and a fourth pads them so that the next count starts at offset
    // 8 instead of 7. Then come one int, one float and one vector of four floats.
    std::vector<UInt8> bytes = ByteBuilder()
                                   .U32(3).U8(1).U8(0).U8(1).U8(0)
                                   .U32(1).U32(0xFFFFFFFFu)
                                   .U32(1).U32(0x40000000u)
                                   .U32(1).U32(0).U32(0).U32(0).U32(0x3F800000u)
                                   .bytes;
    ASSERT_EQ(long(bytes.size()), ReadWithAllocator(values, bytes, &chain));
    EXPECT_EQ(3u, values.m_BoolCount);
    EXPECT_TRUE(values.m_BoolValues[2]);
    EXPECT_EQ(-1, values.m_IntValues[0]);
    EXPECT_EQ(2.0f, values.m_FloatValues[0]);
    EXPECT_EQ(1.0f, values.m_VectorValues[0].w);
    // In the stream the vector starts at byte 28, which is no multiple of 16, so the alignment has
    // to come from the allocation.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(values.m_VectorValues.Get()) % 16);
    EXPECT_EQ(bytes, WriteWithAllocator(values, &chain));

    TypeTree tree;
    GenerateTypeTreeOf(values, tree);
    const TypeTree* bools = FindTypeTreeChildByPath(tree, "m_BoolValues");
    ASSERT_NE(nullptr, bools);
    EXPECT_EQ("vector", bools->m_Type);
    // The type tree must record the padding too, or a reader that follows it would lose its place
    // after the bools.
    EXPECT_NE(0, bools->m_MetaFlag & kAlignAfterFlag);
    const TypeTree* vector = FindTypeTreeChildByPath(tree, "m_VectorValues.Array.data");
    ASSERT_NE(nullptr, vector);
    EXPECT_EQ("float4", vector->m_Type);
}

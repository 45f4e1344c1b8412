#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TavroDefaultAllocator.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
uint32_t Word32At(const void* p, ptrdiff_t offset)
{
    uint32_t value;
    memcpy(&value, static_cast<const char*>(p) + offset, 4);
    return value;
}
uint16_t Word16At(const void* p, ptrdiff_t offset)
{
    uint16_t value;
    memcpy(&value, static_cast<const char*>(p) + offset, 2);
    return value;
}
} // namespace

TEST(LowLevelAllocator, PrefixesBlocksWithTheRequestedSize)
{
    void* p = LowLevelAllocator::Malloc(100);
    EXPECT_EQ(100u, LowLevelAllocator::GetRequestedSize(p));
    p = LowLevelAllocator::Realloc(p, 300);
    EXPECT_EQ(300u, LowLevelAllocator::GetRequestedSize(p));
    LowLevelAllocator::Free(p);
    unsigned char* zeroed = static_cast<unsigned char*>(LowLevelAllocator::Calloc(10, 7));
    EXPECT_EQ(70u, LowLevelAllocator::GetRequestedSize(zeroed));
    for (int i = 0; i < 70; ++i)
        ASSERT_EQ(0, zeroed[i]);
    LowLevelAllocator::Free(zeroed);
    LowLevelAllocator::Free(nullptr);
    EXPECT_EQ(nullptr, LowLevelAllocator::Malloc(SIZE_MAX - 4));
    EXPECT_EQ(nullptr, LowLevelAllocator::Calloc(SIZE_MAX / 2, 4));
}

TEST(GeneralAllocator, ZeroBytesGiveNull)
{
    GeneralAllocator allocator("test");
    EXPECT_EQ(nullptr, allocator.Allocate(0, 16));
    EXPECT_EQ(0, allocator.GetAllocationCount());
}

TEST(GeneralAllocator, WritesHeaderAndGuard)
{
    GeneralAllocator allocator("test");
    const size_t alignments[] = {16, 32, 64, 256, 4096};
    for (size_t alignment : alignments)
    {
        char* p = static_cast<char*>(allocator.Allocate(50, alignment));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, (uintptr_t)p % alignment);
        EXPECT_EQ(50u, allocator.GetAllocationSize(p));
        EXPECT_EQ(alignment, GeneralAllocator::GetAlignment(p));
        EXPECT_EQ((uint16_t)allocator.GetAllocatorIdentifier(), Word16At(p, -4));
        EXPECT_EQ(0xDFA0, Word16At(p, -2) & 0xFFF0);
        EXPECT_EQ(0xFDFDFDFDu, Word32At(p, 50));
        // The padding leads back to the low-level block, which holds the
        // full request.
        size_t padding = GeneralAllocator::GetPadding(p);
        EXPECT_LT(padding, alignment);
        EXPECT_EQ(padding != 0, (Word32At(p, -16) & 1) != 0);
        const char* lowLevel = p - GeneralAllocator::kHeaderSize - padding;
        EXPECT_LE(50 + GeneralAllocator::AllocationOverhead(alignment), LowLevelAllocator::GetRequestedSize(lowLevel));
        allocator.Deallocate(p);
    }
}

TEST(GeneralAllocator, KeepsStatisticsAndOwnership)
{
    GeneralAllocator allocator("test");
    GeneralAllocator other("other");
    void* a = allocator.Allocate(100, 16);
    void* b = allocator.Allocate(300, 64);
    void* foreign = other.Allocate(10, 16);
    void* heap = malloc(16);
    EXPECT_EQ(400u, allocator.GetAllocatedBytes());
    EXPECT_EQ(2, allocator.GetAllocationCount());
    EXPECT_TRUE(allocator.Contains(a));
    EXPECT_TRUE(allocator.Contains(b));
    EXPECT_FALSE(allocator.Contains(foreign));
    EXPECT_FALSE(allocator.Contains(heap));
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(a) + 16));
    EXPECT_FALSE(allocator.Contains(nullptr));
    allocator.Deallocate(b);
    EXPECT_FALSE(allocator.Contains(b));
    EXPECT_EQ(100u, allocator.GetAllocatedBytes());
    EXPECT_EQ(400u, allocator.GetPeakAllocatedBytes());
    allocator.Deallocate(a);
    EXPECT_EQ(0u, allocator.GetAllocatedBytes());
    // Every table node was released with the last allocation.
    EXPECT_EQ(0u, allocator.GetOverheadBytes());
    other.Deallocate(foreign);
    free(heap);
}

TEST(GeneralAllocator, EmptiedLeafNodeLeavesTheOverhead)
{
    GeneralAllocator allocator("test");
    std::vector<void*> blocks;
    void* first = allocator.Allocate(4000, 16);
    void* partner = nullptr;
    // Find a second block in another 8 KiB range of the same 16 MiB range
    // (so under the same parent node); the others are freed before it.
    for (int i = 0; i < 256 && partner == nullptr; ++i)
    {
        void* p = allocator.Allocate(4000, 16);
        uintptr_t a = (uintptr_t)first, b = (uintptr_t)p;
        if ((a >> 13) != (b >> 13) && (a >> 24) == (b >> 24))
            partner = p;
        else
            blocks.push_back(p);
    }
    ASSERT_NE(nullptr, partner);
    for (void* p : blocks)
        allocator.Deallocate(p);
    size_t before = allocator.GetOverheadBytes();
    allocator.Deallocate(partner);
    EXPECT_EQ(before - GeneralAllocator::AllocationOverhead(16) - 68, allocator.GetOverheadBytes());
    allocator.Deallocate(first);
}

TEST(GeneralAllocator, ReallocateMovesContentsToTheNewAlignment)
{
    GeneralAllocator allocator("test");
    struct Case
    {
        size_t fromSize, fromAlign, toSize, toAlign;
    } cases[] = {{100, 16, 100, 64}, {100, 64, 100, 16}, {1000, 256, 40, 16},
                 {40, 16, 5000, 256}, {64, 16, 60, 16}, {3000, 4096, 3000, 16}};
    for (const Case& c : cases)
    {
        unsigned char* p = static_cast<unsigned char*>(allocator.Allocate(c.fromSize, c.fromAlign));
        for (size_t i = 0; i < c.fromSize; ++i)
            p[i] = (unsigned char)(i * 7 + 3);
        unsigned char* q = static_cast<unsigned char*>(allocator.Reallocate(p, c.toSize, c.toAlign));
        ASSERT_NE(nullptr, q);
        EXPECT_EQ(0u, (uintptr_t)q % c.toAlign);
        EXPECT_EQ(c.toSize, allocator.GetAllocationSize(q));
        EXPECT_EQ(0xFDFDFDFDu, Word32At(q, (ptrdiff_t)c.toSize));
        size_t kept = c.fromSize < c.toSize ? c.fromSize : c.toSize;
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ((unsigned char)(i * 7 + 3), q[i]) << "byte " << i;
        EXPECT_EQ(1, allocator.GetAllocationCount());
        EXPECT_EQ(c.toSize, allocator.GetAllocatedBytes());
        allocator.Deallocate(q);
    }
    EXPECT_EQ(0u, allocator.GetOverheadBytes());
}

TEST(GeneralAllocator, FailedReallocationKeepsTheOldBlock)
{
    GeneralAllocator allocator("test");
    char* p = static_cast<char*>(allocator.Allocate(32, 16));
    strcpy(p, "still here");
    EXPECT_EQ(nullptr, allocator.Reallocate(p, SIZE_MAX / 2, 16));
    EXPECT_EQ(nullptr, allocator.Reallocate(p, size_t(1) << 46, 16));
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_STREQ("still here", p);
    allocator.Deallocate(p);
}

void ShareBetweenThreads(GeneralAllocator& allocator);

TEST(GeneralAllocator, SharedBetweenThreads)
{
    for (bool pooled : {false, true})
    {
        GeneralAllocator allocator("shared", pooled);
        ShareBetweenThreads(allocator);
    }
}

void ShareBetweenThreads(GeneralAllocator& allocator)
{
    std::vector<std::thread> threads;
    std::vector<void*> handoff[4];
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
            {
                void* p = allocator.Allocate(16 + (i % 200), 16);
                if (i % 3 == 0)
                    handoff[t].push_back(p);
                else
                    allocator.Deallocate(p);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Freed on another thread than the one that allocated.
    for (auto& list : handoff)
        for (void* p : list)
        {
            ASSERT_TRUE(allocator.Contains(p));
            allocator.Deallocate(p);
        }
    EXPECT_EQ(0, allocator.GetAllocationCount());
    EXPECT_EQ(0u, allocator.GetOverheadBytes());
}

// Pooled small blocks: the same header, guard, alignment, statistics and
// ownership as the system heap's blocks, for sizes in slabs and beyond.
TEST(GeneralAllocator, PooledBlocksKeepHeaderGuardAndOwnership)
{
    GeneralAllocator allocator("pooled", true);
    struct Case
    {
        size_t size, alignment;
        bool pooled;
    } cases[] = {{1, 16, true},    {16, 16, true},  {160, 16, true},  {200, 32, true},  {48, 8, true},
                 {50, 256, true},  {480, 16, true}, {493, 16, false}, {400, 128, false},
                 {4000, 16, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " bytes aligned to " << c.alignment);
        char* p = static_cast<char*>(allocator.Allocate(c.size, c.alignment));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.pooled, GeneralAllocator::IsPooled(p));
        EXPECT_EQ(0u, (uintptr_t)p % c.alignment);
        EXPECT_EQ(c.size, allocator.GetAllocationSize(p));
        EXPECT_EQ(c.alignment, GeneralAllocator::GetAlignment(p));
        EXPECT_LT(GeneralAllocator::GetPadding(p), c.alignment);
        EXPECT_EQ(0xDFA0, Word16At(p, -2) & 0xFFF0);
        EXPECT_EQ(0xFDFDFDFDu, Word32At(p, (ptrdiff_t)c.size));
        EXPECT_TRUE(allocator.Contains(p));
        EXPECT_FALSE(allocator.Contains(p + 16));
        EXPECT_EQ(1, allocator.GetAllocationCount());
        EXPECT_EQ(c.size, allocator.GetAllocatedBytes());
        memset(p, 0xAB, c.size);
        // A neighbour of the same request, written whole, leaves the
        // block's guard alone.
        char* next = static_cast<char*>(allocator.Allocate(c.size, c.alignment));
        ASSERT_NE(nullptr, next);
        memset(next, 0xCD, c.size);
        EXPECT_EQ(0xFDFDFDFDu, Word32At(p, (ptrdiff_t)c.size));
        EXPECT_EQ(0xFDFDFDFDu, Word32At(next, (ptrdiff_t)c.size));
        allocator.Deallocate(next);
        allocator.Deallocate(p);
        EXPECT_FALSE(allocator.Contains(p));
        EXPECT_EQ(0, allocator.GetAllocationCount());
        EXPECT_EQ(0u, allocator.GetOverheadBytes());
    }
    // An allocator without pooling takes none of them from slabs.
    GeneralAllocator plain("plain");
    void* p = plain.Allocate(160, 16);
    EXPECT_FALSE(GeneralAllocator::IsPooled(p));
    plain.Deallocate(p);
}

// Blocks of one size made one after another lie one after another; freed in
// any order, their memory is handed out again without one block overlapping
// another, and the emptied slabs go back to the system heap.
TEST(GeneralAllocator, PooledBlocksLieInOrderAndAreReused)
{
    GeneralAllocator allocator("pooled", true);
    const size_t kSize = 200;
    const int kCount = 3000; // some ten slabs
    std::vector<char*> blocks;
    for (int i = 0; i < kCount; ++i)
    {
        char* p = static_cast<char*>(allocator.Allocate(kSize, 16));
        ASSERT_NE(nullptr, p);
        memset(p, i & 0xFF, kSize);
        blocks.push_back(p);
    }
    int adjacent = 0;
    for (int i = 1; i < kCount; ++i)
        adjacent += blocks[i] - blocks[i - 1] == 224 ? 1 : 0;
    // Only a slab's first block is elsewhere.
    EXPECT_GE(adjacent, kCount - kCount / 250);
    const size_t full = allocator.GetReservedBytes();
    // Every other block freed, then made again and again: each block keeps
    // its contents whatever was freed and made around it.
    for (int round = 0; round < 3; ++round)
    {
        for (int i = round % 2; i < kCount; i += 2)
        {
            allocator.Deallocate(blocks[i]);
            blocks[i] = nullptr;
        }
        for (int i = 0; i < kCount; ++i)
        {
            if (blocks[i] != nullptr)
                continue;
            blocks[i] = static_cast<char*>(allocator.Allocate(kSize, 16));
            ASSERT_NE(nullptr, blocks[i]);
            memset(blocks[i], i & 0xFF, kSize);
        }
        for (int i = 0; i < kCount; ++i)
        {
            ASSERT_EQ(char(i & 0xFF), blocks[i][0]) << i;
            ASSERT_EQ(char(i & 0xFF), blocks[i][kSize - 1]) << i;
            ASSERT_EQ(0xFDFDFDFDu, Word32At(blocks[i], kSize)) << i;
        }
        // Freed blocks were used again before any new slab.
        EXPECT_EQ(full, allocator.GetReservedBytes());
    }
    EXPECT_EQ(kCount, allocator.GetAllocationCount());
    for (char* p : blocks)
        allocator.Deallocate(p);
    EXPECT_EQ(0, allocator.GetAllocationCount());
    EXPECT_EQ(0u, allocator.GetAllocatedBytes());
    // One empty slab of the size is kept.
    EXPECT_EQ(size_t(GeneralAllocator::kSlabBytes), allocator.GetReservedBytes());
    // Laid out afresh: new blocks start at its beginning again, in order.
    char* first = static_cast<char*>(allocator.Allocate(kSize, 16));
    char* second = static_cast<char*>(allocator.Allocate(kSize, 16));
    EXPECT_EQ(224, second - first);
    allocator.Deallocate(first);
    allocator.Deallocate(second);
}

// Reallocation between pooled and system-heap blocks keeps the contents.
TEST(GeneralAllocator, PooledBlocksReallocate)
{
    GeneralAllocator allocator("pooled", true);
    char* p = static_cast<char*>(allocator.Allocate(100, 16));
    for (int i = 0; i < 100; ++i)
        p[i] = char(i);
    p = static_cast<char*>(allocator.Reallocate(p, 90, 16));
    EXPECT_TRUE(GeneralAllocator::IsPooled(p));
    EXPECT_EQ(90u, allocator.GetAllocationSize(p));
    EXPECT_EQ(0xFDFDFDFDu, Word32At(p, 90));
    p = static_cast<char*>(allocator.Reallocate(p, 2000, 16));
    EXPECT_FALSE(GeneralAllocator::IsPooled(p));
    for (int i = 0; i < 90; ++i)
        ASSERT_EQ(char(i), p[i]);
    p = static_cast<char*>(allocator.Reallocate(p, 60, 64));
    EXPECT_TRUE(GeneralAllocator::IsPooled(p));
    EXPECT_EQ(0u, (uintptr_t)p % 64);
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(char(i), p[i]);
    allocator.Deallocate(p);
    EXPECT_EQ(0, allocator.GetAllocationCount());
}

class StackAllocatorTest : public ::testing::Test
{
protected:
    StackAllocatorTest() : stack(4096, "test stack") {}
    StackAllocator stack;
};

TEST_F(StackAllocatorTest, OutOfOrderFreesAreReleasedInStackOrder)
{
    void* first = stack.Allocate(100, 16);
    void* second = stack.Allocate(100, 16);
    void* third = stack.Allocate(100, 16);
    EXPECT_EQ(3, stack.GetAllocationCount());
    stack.Deallocate(second);
    EXPECT_EQ(third, stack.GetLastAllocation());
    EXPECT_EQ(200u, stack.GetAllocatedBytes());
    stack.Deallocate(third);
    EXPECT_EQ(first, stack.GetLastAllocation());
    EXPECT_EQ(100u, stack.GetAllocatedBytes());
    // The released space is handed out again.
    EXPECT_EQ(second, stack.Allocate(100, 16));
}

// Odd sizes at byte alignment still leave each slot's header aligned for
// its words, in the block and through the inline path alike.
TEST_F(StackAllocatorTest, ByteAlignedRequestsKeepTheirHeadersAligned)
{
    for (int i = 0; i < 8; ++i)
    {
        void* p = (i & 1) ? stack.AllocateInline(3 + i, 1) : stack.Allocate(3 + i, 1);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignof(void*)) << i;
        memset(p, 0xAB, 3 + i);
    }
    EXPECT_EQ(8, stack.GetAllocationCount());
    void* grown = stack.Reallocate(const_cast<void*>(stack.GetLastAllocation()), 41, 1);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(grown) % alignof(void*));
}

TEST_F(StackAllocatorTest, LargeRequestsOverflowToTheGeneralAllocator)
{
    BaseAllocator* general = GetMemoryManager().GetAllocator(kMemTempOverflow);
    int generalBefore = general->GetAllocationCount();
    void* small = stack.Allocate(1000, 16);
    void* big = stack.Allocate(10000, 16);
    EXPECT_TRUE(stack.InBlock(small));
    EXPECT_FALSE(stack.InBlock(big));
    EXPECT_TRUE(stack.Contains(big));
    EXPECT_EQ(generalBefore + 1, general->GetAllocationCount());
    // Once overflowed, later requests stay above it.
    void* after = stack.Allocate(16, 16);
    EXPECT_FALSE(stack.InBlock(after));
    EXPECT_EQ(generalBefore + 2, general->GetAllocationCount());
    stack.Deallocate(small);
    stack.Deallocate(big);
    EXPECT_EQ(generalBefore + 2, general->GetAllocationCount());
    stack.Deallocate(after);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(generalBefore, general->GetAllocationCount());
    EXPECT_EQ(0u, stack.GetAllocatedBytes());
}

TEST_F(StackAllocatorTest, GrowsTheLastAllocationInPlace)
{
    char* a = static_cast<char*>(stack.Allocate(64, 16));
    char* b = static_cast<char*>(stack.Allocate(64, 16));
    strcpy(b, "last");
    EXPECT_EQ(b, stack.Reallocate(b, 500, 16));
    EXPECT_STREQ("last", b);
    EXPECT_EQ(500u, stack.GetAllocationSize(b));
    strcpy(a, "not last");
    char* moved = static_cast<char*>(stack.Reallocate(a, 200, 16));
    EXPECT_NE(a, moved);
    EXPECT_STREQ("not last", moved);
    EXPECT_EQ(700u, stack.GetAllocatedBytes());
    // Growing past the block moves the last allocation to an overflow slot.
    char* out = static_cast<char*>(stack.Reallocate(moved, 8000, 16));
    EXPECT_FALSE(stack.InBlock(out));
    EXPECT_STREQ("not last", out);
    stack.Deallocate(out);
    stack.Deallocate(b);
    EXPECT_TRUE(stack.IsEmpty());
}

// The last allocation sits so close to the block's end that its end, rounded
// up to the requested alignment, lies past the block: growing it must not
// hand out bytes beyond the block.
TEST(StackAllocator, GrowingNearTheBlockEndNeverPassesIt)
{
    // The new sizes pass the block's end by `beyond` bytes.
    struct Case
    {
        size_t oldSize;
        size_t beyond;
    };
    const Case cases[] = {{16, 4096}, {16, 1}, {1, 100}};
    for (const Case& c : cases)
    {
        // A block whose end has its lowest set bit (`gap`) at 32 or above:
        // with twice that alignment, the last aligned address lies `gap`
        // bytes before the end. Block sizes 16 bytes apart reach one.
        std::unique_ptr<StackAllocator> stack;
        char* block = nullptr;
        char* blockEnd = nullptr;
        size_t gap = 0;
        for (size_t extra = 0; extra < 8 * 16 && gap == 0; extra += 16)
        {
            const size_t size = (1 << 16) + extra;
            stack.reset(new StackAllocator(size, "near the end"));
            char* first = static_cast<char*>(stack->Allocate(0, 16));
            block = first - 32;
            ASSERT_TRUE(stack->InBlock(block));
            ASSERT_FALSE(stack->InBlock(block - 1));
            stack->Deallocate(first);
            blockEnd = block + size;
            uintptr_t end = reinterpret_cast<uintptr_t>(blockEnd);
            size_t lowest = end & (~end + 1);
            if (lowest >= 32 && lowest + 64 < size)
                gap = lowest;
        }
        ASSERT_NE(0u, gap);
        const size_t alignment = 2 * gap;
        char* target = blockEnd - gap;
        void* filler = stack->Allocate(size_t(target - 64 - block), 16);
        ASSERT_NE(nullptr, filler);
        char* p = static_cast<char*>(stack->Allocate(c.oldSize, 16));
        ASSERT_EQ(target, p) << c.oldSize;
        memset(p, 0x5A, c.oldSize);
        const size_t newSize = gap + c.beyond;
        char* q = static_cast<char*>(stack->Reallocate(p, newSize, alignment));
        ASSERT_NE(nullptr, q);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(q) % alignment);
        ASSERT_FALSE(stack->InBlock(q) && q + newSize > blockEnd) << c.oldSize << " " << newSize;
        for (size_t i = 0; i < c.oldSize; ++i)
            EXPECT_EQ(0x5A, (unsigned char)q[i]);
        memset(q, 0x11, newSize);
        stack->Deallocate(q);
        stack->Deallocate(filler);
        EXPECT_TRUE(stack->IsEmpty());
    }
}

TEST_F(StackAllocatorTest, ReallocatedOverflowBlocksStayLinked)
{
    char* low = static_cast<char*>(stack.Allocate(5000, 16));
    char* high = static_cast<char*>(stack.Allocate(5000, 16));
    strcpy(low, "low");
    char* grown = static_cast<char*>(stack.Reallocate(low, 200000, 16));
    ASSERT_NE(nullptr, grown);
    EXPECT_STREQ("low", grown);
    EXPECT_TRUE(stack.Contains(grown));
    stack.Deallocate(high);
    EXPECT_EQ(grown, stack.GetLastAllocation());
    stack.Deallocate(grown);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(0u, stack.GetAllocatedBytes());
}

TEST_F(StackAllocatorTest, ContainsOnlyLiveMemory)
{
    int outside = 0;
    EXPECT_FALSE(stack.Contains(&outside));
    void* p = stack.Allocate(16, 16);
    EXPECT_TRUE(stack.Contains(p));
    EXPECT_FALSE(stack.Contains(&outside));
    EXPECT_TRUE(StackAllocator::InAnyBlock(p));
    stack.Deallocate(p);
    EXPECT_FALSE(stack.Contains(p));
}

TEST(StackAllocator, DestructionReleasesOverflowBlocks)
{
    BaseAllocator* general = GetMemoryManager().GetAllocator(kMemTempOverflow);
    int before = general->GetAllocationCount();
    void* inside = nullptr;
    {
        StackAllocator stack(1024, "short-lived");
        inside = stack.Allocate(10, 16);
        stack.Allocate(5000, 32);
        stack.Allocate(6000, 64);
        EXPECT_EQ(before + 2, general->GetAllocationCount());
    }
    EXPECT_EQ(before, general->GetAllocationCount());
    EXPECT_FALSE(StackAllocator::InAnyBlock(inside));
}

// A thread's new stack must not touch the bounds another live stack has
// registered: a widened range made ordinary heap memory look like a foreign
// temporary block, and every free of it was refused.
TEST(StackAllocator, ANewStackKeepsTheBoundsOfTheLiveOnes)
{
    const size_t kBlock = 64 * 1024;
    StackAllocator first(kBlock, "first");
    // Heap memory between the two blocks, where a widened range would reach.
    std::vector<char> between(kBlock);
    StackAllocator second(kBlock, "second");
    char* inFirst = static_cast<char*>(first.Allocate(16, 16));
    char* inSecond = static_cast<char*>(second.Allocate(16, 16));
    EXPECT_TRUE(StackAllocator::InAnyBlock(inFirst));
    EXPECT_TRUE(StackAllocator::InAnyBlock(inSecond));
    // Just past each block (the allocation lies inside it, so a block's
    // length on from it is beyond its end).
    for (char* past : {inFirst + kBlock, inSecond + kBlock, between.data(), between.data() + kBlock / 2})
    {
        if (!first.InBlock(past) && !second.InBlock(past))
        {
            EXPECT_FALSE(StackAllocator::InAnyBlock(past));
        }
    }
    first.Deallocate(inFirst);
    second.Deallocate(inSecond);
}

TEST(STLAllocator, ContainersAllocateUnderTheirLabel)
{
    BaseAllocator* objects = GetMemoryManager().GetAllocator(kMemBaseObject);
    int before = objects->GetAllocationCount();
    {
        LabelVector<int> numbers{STLAllocator<int>(kMemBaseObject)};
        for (int i = 0; i < 100; ++i)
            numbers.push_back(i);
        EXPECT_EQ(before + 1, objects->GetAllocationCount());
        LabelString text("a string that is too long for the small buffer", STLAllocator<char>(kMemBaseObject));
        EXPECT_EQ(before + 2, objects->GetAllocationCount());
        EXPECT_EQ(kMemBaseObject, text.get_allocator().GetLabel());
    }
    EXPECT_EQ(before, objects->GetAllocationCount());
}

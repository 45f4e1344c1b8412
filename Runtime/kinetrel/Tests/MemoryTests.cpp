/*
 * Checks the memory layer from the bottom up: alignment arithmetic, construction of records and
 * arrays, self-relative pointers, the chained block allocator and the aligned heap allocator.
 * Construction is observed through a recording allocator whose log of calls is compared as text,
 * so both the order and the arguments count. The chain tests follow the first and current block as
 * requests fit, overflow or exceed the block size. Where memory is handed out, several tests fill
 * it completely, so that a block that is too small can do damage that shows.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/kinetrel/memory/ChainedAllocator.h"
#include "Runtime/kinetrel/memory/OffsetPtr.h"
#include "Runtime/kinetrel/memory/TavroKinetrelAllocator.h"

using namespace kinetrel;
using namespace kinetrel::memory;

namespace
{
// Records every call, in order, and serves from the heap.
class RecordingAllocator : public Allocator
{
public:
    // The blocks are freed here because Deallocate does nothing; records built in a test therefore
    // stay valid as long as the allocator lives.
    ~RecordingAllocator()
    {
        for (void* block : blocks)
            free(block);
    }
    void* Allocate(size_t size, size_t alignment) override
    {
        calls.push_back("Allocate " + std::to_string(size) + " " + std::to_string(alignment));
        // Alignments below the size of a pointer are raised, since aligned_alloc may refuse them.
        void* block = aligned_alloc(alignment < sizeof(void*) ? sizeof(void*) : alignment,
                                    (size + alignment - 1) / alignment * alignment);
        blocks.push_back(block);
        return block;
    }
    void Deallocate(void*) override {}
    // The last two arguments stay out of the log, so the expected strings do not depend on them.
    void Track(size_t size, size_t count, size_t alignment, const char* typeName, const char*, int) override
    {
        calls.push_back("Track " + std::to_string(size) + " " + std::to_string(count) + " " +
                        std::to_string(alignment) + " " + typeName);
    }
    std::vector<std::string> calls;
    std::vector<void*> blocks;
};

// The nonzero initializers show that a constructor ran, as raw heap memory would not hold them
// reliably. The size of 8 and alignment of 4 appear in the expected call strings.
struct Defaults
{
    int a = 7;
    float b = 2.5f;
};

size_t Capacity(const ChainedAllocator::Block* block)
{
    // Null gives 0, so a missing block fails the comparison instead of crashing the test.
    return block != nullptr ? block->capacity : 0;
}
} // namespace

TEST(KinetrelAllocator, AlignRoundsUpToThePowerOfTwo)
{
    RecordingAllocator allocator;
    EXPECT_EQ(32u, allocator.Align(17, 16));
    EXPECT_EQ(32u, allocator.Align(32, 16));
    EXPECT_EQ(16u, allocator.Align(1, 16));
    // Every address is a multiple of 1, so nothing may move, odd addresses included.
    for (uintptr_t address : {0u, 1u, 3u, 1021u})
        EXPECT_EQ(address, allocator.Align(address, 1));
}

TEST(KinetrelAllocator, ConstructionTracksThenAllocatesAndFillsDefaults)
{
    RecordingAllocator allocator;
    Defaults* record = Construct<Defaults>(allocator);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(7, record->a);
    EXPECT_EQ(2.5f, record->b);
    Defaults* records = ConstructArray<Defaults>(allocator, 3, 4);
    ASSERT_NE(nullptr, records);
    // The last of the three elements is checked, since filling just the first would not be enough.
    EXPECT_EQ(7, records[2].a);
    // The first number of a Track call is the size in bytes of the whole request, 3 * 8 = 24 for
    // the array, followed by the count and the alignment. Track has to come before its Allocate.
    EXPECT_EQ((std::vector<std::string>{"Track 8 1 4 unknow", "Allocate 8 4", "Track 24 3 4 unknow",
                                        "Allocate 24 4"}),
              allocator.calls);

    // Cleared so that the check below sees nothing but the zero-count calls.
    allocator.calls.clear();
    EXPECT_EQ(nullptr, ConstructArray<Defaults>(allocator, 0));
    EXPECT_EQ(nullptr, AllocateArray<float>(allocator, 0));
    EXPECT_TRUE(allocator.calls.empty()) << "an empty array asks nothing of the allocator";
}

TEST(KinetrelAllocator, OffsetPointersAreSelfRelative)
{
    struct Pair
    {
        float target[2];
        OffsetPtr<float> link;
    } pair;
    EXPECT_TRUE(pair.link.IsNull());
    EXPECT_EQ(0, pair.link.GetOffset());
    EXPECT_EQ(nullptr, pair.link.Get());

    // target takes the 8 bytes right before link, so its start lies at distance -8 from the link's
    // own address.
    float* eightBefore = reinterpret_cast<float*>(reinterpret_cast<char*>(&pair.link) - 8);
    pair.link = eightBefore;
    EXPECT_EQ(-8, pair.link.GetOffset());
    EXPECT_EQ(eightBefore, pair.link.Get());

    // A copy elsewhere still points at the same target.
    std::vector<OffsetPtr<float>> copies(3, pair.link);
    // The distance has to be worked out anew for each copy: a stored -8 taken over unchanged would
    // point 8 bytes before the copy.
    for (const OffsetPtr<float>& copy : copies)
        EXPECT_EQ(eightBefore, copy.Get());
    // Offset 0 stands for null, so a link cannot refer to its own address.
    pair.link = nullptr;
    EXPECT_EQ(0, pair.link.GetOffset());
}

TEST(KinetrelAllocator, OffsetPointersSpanSeparateBlocks)
{
    // Two blocks far apart in memory (more than 2 GB apart is possible on
    // 64-bit systems): the pointer-sized distance reaches across.
    std::vector<char> first(64), second(64);
    // Built in place in the vector's storage, which the vector frees; the link itself must not be
    // deleted.
    OffsetPtr<char>* link = new (first.data()) OffsetPtr<char>();
    *link = second.data() + 5;
    EXPECT_EQ(second.data() + 5, link->Get());
}

TEST(ChainedAllocator, BlocksAreTheFirstReservationOrAtLeastTheBlockSize)
{
    ChainedAllocator chain(4096);
    chain.Reserve(0);
    EXPECT_EQ(nullptr, chain.GetFirstBlock()) << "reserving nothing makes no block";

    // A first reservation is taken at its exact size, even below the block size of 4096.
    chain.Reserve(1000);
    ASSERT_NE(nullptr, chain.GetFirstBlock());
    EXPECT_EQ(1000u, Capacity(chain.GetFirstBlock()));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(chain.GetFirstBlock()->data) % 16);

    void* small = chain.Allocate(600, 16);
    EXPECT_EQ(chain.GetFirstBlock(), chain.GetCurrentBlock()) << "what fits stays in the reserved block";
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(small) % 16);
    // 400 of the 1000 bytes are left at most, so 2000 needs a new block; it gets the larger of
    // request and block size, 4096.
    void* large = chain.Allocate(2000, 4);
    EXPECT_NE(chain.GetFirstBlock(), chain.GetCurrentBlock());
    EXPECT_EQ(4096u, Capacity(chain.GetCurrentBlock()));
    EXPECT_EQ(chain.GetCurrentBlock()->data, large);
    memset(large, 0xAB, 2000);

    // Too big for the rest of the current block and for a standard one, so the new block has
    // exactly 5000 bytes.
    void* huge = chain.Allocate(5000, 16);
    EXPECT_EQ(5000u, Capacity(chain.GetCurrentBlock()));
    memset(huge, 0xCD, 5000);
    int blocks = 0;
    for (const ChainedAllocator::Block* block = chain.GetFirstBlock(); block != nullptr; block = block->next)
        blocks++;
    EXPECT_EQ(3, blocks);

    chain.Release();
    EXPECT_EQ(nullptr, chain.GetFirstBlock());
    EXPECT_EQ(4096u, chain.GetBlockSize());
    // Releasing a chain that is already empty has to be harmless.
    chain.Release();
    ASSERT_NE(nullptr, chain.Allocate(8, 4));
    EXPECT_EQ(4096u, Capacity(chain.GetFirstBlock())) << "after a release the next allocation starts anew";
}

TEST(ChainedAllocator, AnAllocationLargerThanTheBlockSizeGetsItsOwnBlock)
{
    ChainedAllocator chain(4096);
    void* memory = chain.Allocate(5000, 16);
    ASSERT_NE(nullptr, memory);
    // Without a reservation the chain opens with a standard block, and the request that does not
    // fit it goes into a second one.
    EXPECT_EQ(4096u, Capacity(chain.GetFirstBlock()));
    EXPECT_EQ(5000u, Capacity(chain.GetCurrentBlock()));
    EXPECT_EQ(chain.GetCurrentBlock()->data, memory);
}

TEST(TavroKinetrelAllocator, ServesEveryAlignmentAndFreesThroughTheStoredAddress)
{
    TavroKinetrelAllocator allocator(kMemAnimation);
    std::vector<void*> blocks;
    // All blocks stay allocated until the loops end, so overlapping ones could not go unnoticed by
    // the heap for long.
    for (size_t alignment : {1u, 2u, 4u, 8u, 16u, 64u})
        for (size_t size : {1u, 3u, 100u})
        {
            void* block = allocator.Allocate(size, alignment);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignment) << alignment;
            // Writing every requested byte before freeing shows that the address needed by
            // Deallocate is kept outside them.
            memset(block, 0x5A, size);
            blocks.push_back(block);
        }
    for (void* block : blocks)
        allocator.Deallocate(block);
    allocator.Deallocate(nullptr);
}

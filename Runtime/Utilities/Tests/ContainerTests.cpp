/*
 * Pins down how dynamic_array, BitArray, LinkedList and MemoryPool behave at their edges: exact
 * capacities, the words behind the bits, links after a move, blocks after reuse. Where ownership
 * matters, a test notes an allocator's allocation count first and compares it afterwards, so a
 * leaked block shows as a difference. Logged texts are read through ConsoleCapture.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/BitArray.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
BaseAllocator* ObjectAllocator()
{
    return GetMemoryManager().GetAllocator(kMemBaseObject);
}
} // namespace

TEST(DynamicArray, BufferItDoesNotOwnIsCopiedOnGrowthAndNeverFreed)
{
    int external[4] = {1, 2, 3, 4};
    int before = ObjectAllocator()->GetAllocationCount();
    {
        dynamic_array<int> view(kMemBaseObject);
        view.assign_external(external, external + 4);
        EXPECT_FALSE(view.owns_data());
        EXPECT_EQ(4u, view.size());
        EXPECT_EQ(external, view.data());
    }
    // The view is gone, yet the count is unchanged: it neither allocated nor freed the external
    // buffer.
    EXPECT_EQ(before, ObjectAllocator()->GetAllocationCount());

    dynamic_array<int> view(kMemBaseObject);
    view.assign_external(external, external + 4);
    view.reserve(10);
    EXPECT_TRUE(view.owns_data());
    EXPECT_NE(external, view.data());
    EXPECT_EQ(10u, view.capacity());
    EXPECT_EQ(before + 1, ObjectAllocator()->GetAllocationCount());
    view.reserve(100);
    // Growing an owned buffer releases the old block, so still one more than before is counted.
    EXPECT_EQ(before + 1, ObjectAllocator()->GetAllocationCount());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i + 1, view[i]);
    external[0] = 99;
    EXPECT_EQ(1, view[0]);
    view.clear_dealloc();
    EXPECT_EQ(before, ObjectAllocator()->GetAllocationCount());
    EXPECT_EQ(0u, view.capacity());
}

TEST(DynamicArray, PushBackDoublesTheCapacity)
{
    dynamic_array<float> values;
    // The capacity after each push: it changes only when a push finds the array full, as the ninth
    // does, taking 8 to 16.
    size_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
    {
        values.push_back((float)i);
        EXPECT_EQ(expected[i], values.capacity()) << i;
    }
    EXPECT_EQ(kMemDynamicArray, values.get_memory_label());
}

TEST(DynamicArray, AssignReservesExactlyWhenShort)
{
    const float longer[] = {1, 2, 3, 4, 5, 6};
    const float shorter[] = {9, 8};
    dynamic_array<float> values;
    values.assign(longer, longer + 6);
    EXPECT_EQ(6u, values.capacity());
    // Two elements fit in the six reserved, so the buffer stays and only the size drops.
    values.assign(shorter, shorter + 2);
    EXPECT_EQ(6u, values.capacity());
    EXPECT_EQ(2u, values.size());
    EXPECT_EQ(8.0f, values[1]);
}

TEST(DynamicArray, HoldsNonTrivialElements)
{
    dynamic_array<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back("name number " + std::to_string(i));
    // Twenty names become 21, then the first is erased: "inserted" moves to the front and "name
    // number 0" is gone.
    names.insert(names.begin() + 1, std::string("inserted"));
    names.erase(names.begin());
    EXPECT_EQ("inserted", names[0]);
    EXPECT_EQ("name number 1", names[1]);
    EXPECT_EQ(20u, names.size());
    dynamic_array<std::string> copy(names);
    names.clear();
    EXPECT_EQ("name number 19", copy.back());
    names = std::move(copy);
    EXPECT_EQ(20u, names.size());
    EXPECT_TRUE(copy.empty());
}

// Pushing one of the array's own elements while it grows must not read the
// buffer that growth has just released.
TEST(DynamicArray, PushBackOfOwnElementSurvivesGrowth)
{
    dynamic_array<std::string> names;
    names.push_back("a long enough text to live on the heap");
    for (int i = 0; i < 10; ++i)
        names.push_back(names[0]);
    for (const std::string& name : names)
        EXPECT_EQ("a long enough text to live on the heap", name);
    dynamic_array<int> numbers;
    numbers.push_back(5);
    // The source range lies in the array itself, which shifts or moves while the insert runs.
    for (int i = 0; i < 10; ++i)
        numbers.insert(numbers.begin(), numbers.begin(), numbers.begin() + 1);
    EXPECT_EQ(11u, numbers.size());
    EXPECT_EQ(5, numbers[10]);
}

TEST(BitArray, ResizeFillsAndClearsAsAsked)
{
    BitArray bits;
    bits.Resize(40, true);
    ASSERT_EQ(2u, bits.GetWordCount());
    EXPECT_EQ(0xFFFFFFFFu, bits.GetWords()[0]);
    // Words hold 32 bits: 40 bits fill the first and leave 8 for the second, 0xFF.
    EXPECT_EQ(0xFFu, bits.GetWords()[1]);
    EXPECT_EQ(40u, bits.Count());
    bits.Resize(8);
    ASSERT_EQ(1u, bits.GetWordCount());
    EXPECT_EQ(0xFFu, bits.GetWords()[0]);
    bits.Resize(70, false);
    EXPECT_EQ(8u, bits.Count());
    bits.Reset(3);
    bits.Resize(100, true);
    EXPECT_FALSE(bits.Test(3));
    EXPECT_FALSE(bits.Test(69));
    EXPECT_TRUE(bits.Test(70));
    EXPECT_TRUE(bits.Test(99));
    // Bit 3 was cleared, leaving 7 of the first 8; bits 70 to 99 add 30.
    EXPECT_EQ(7u + 30u, bits.Count());
    // Bits 96 to 99 are the low four of the fourth word; the bits past the size stay zero.
    EXPECT_EQ(0xFu, bits.GetWords()[3]);
    bits.Resize(0);
    EXPECT_EQ(nullptr, bits.GetWords());
    EXPECT_EQ(0u, bits.GetWordCount());
}

TEST(BitArray, GrowingWithFalseClearsTheOldLastWordsTail)
{
    BitArray bits(5, true);
    // Should this set the whole word, bits 5 to 31 would turn up as ones after growing unless
    // Resize clears them.
    bits.SetAll(true);
    bits.Resize(64, false);
    EXPECT_EQ(5u, bits.Count());
    EXPECT_EQ(0x1Fu, bits.GetWords()[0]);
}

namespace
{
struct Item
{
    // The node gets its own Item's address, so an iterator can lead from the link back to the
    // Item.
    explicit Item(int v) : value(v), node(this) {}
    int value;
    LinkedListElement<Item> node;
};

std::string Values(LinkedList<Item>& list)
{
    std::string text;
    for (LinkedList<Item>::iterator i = list.begin(); i != list.end(); ++i)
        text += std::to_string((*i)->value);
    return text;
}
} // namespace

TEST(LinkedList, PushBackMovesAnElementBetweenLists)
{
    Item a(1), b(2), c(3);
    LinkedList<Item> first, second;
    first.push_back(a.node);
    first.push_back(b.node);
    second.push_back(c.node);
    // The element is still in `first`: pushing it here takes it out of there.
    second.push_back(a.node);
    EXPECT_EQ("2", Values(first));
    EXPECT_EQ("31", Values(second));
    EXPECT_EQ(2u, second.size());
    // Inserting an element before itself must leave the order as it is.
    second.insert(LinkedList<Item>::iterator(&a.node), a.node);
    EXPECT_EQ("31", Values(second));
    second.insert(LinkedList<Item>::iterator(&c.node), a.node);
    EXPECT_EQ("13", Values(second));
    first.append(second);
    EXPECT_EQ("213", Values(first));
    EXPECT_TRUE(second.empty());
}

TEST(LinkedList, SwapRelinksBothHeads)
{
    Item a(1), b(2);
    LinkedList<Item> full, empty;
    full.push_back(a.node);
    full.push_back(b.node);
    empty.swap(full);
    EXPECT_TRUE(full.empty());
    EXPECT_EQ(full.begin(), full.end());
    EXPECT_EQ("12", Values(empty));
    EXPECT_EQ(&b.node, &empty.back());
    full.swap(empty);
    EXPECT_EQ("12", Values(full));
    EXPECT_TRUE(empty.empty());
}

TEST(LinkedList, ClearAndDestructionUnlinkElements)
{
    LinkedList<Item> list;
    Item a(1);
    {
        // Destroyed while still in the list, so its node has to unlink itself.
        Item gone(2);
        list.push_back(a.node);
        list.push_back(gone.node);
    }
    EXPECT_EQ("1", Values(list));
    list.clear();
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_TRUE(list.empty());
    a.node.RemoveFromList();
}

TEST(MemoryPool, SmallBlocksHoldTheFreeListLink)
{
    // Two bytes can't hold the pointer that links free blocks, so the size is raised to a
    // pointer's.
    MemoryPool pool(false, "test", 2, 64);
    EXPECT_EQ((int)sizeof(void*), pool.GetBlockSize());
    EXPECT_EQ(64 / (int)sizeof(void*), pool.GetBlocksPerBubble());
}

TEST(MemoryPool, HandsOutBlocksAndTakesThemBack)
{
    int before = GetMemoryManager().GetAllocator(kMemPoolAlloc)->GetAllocationCount();
    // Four blocks to a bubble: the fifth allocation needs a second one.
    MemoryPool pool(true, "test", 32, 32 * 4);
    char* blocks[5];
    for (char*& block : blocks)
        block = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(2u, pool.GetBubbleCount());
    EXPECT_EQ(blocks[0] + 32, blocks[1]);
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(blocks[i], blocks[j]);
    pool.Deallocate(blocks[2]);
    pool.Deallocate(nullptr);
    // The block returned last is handed out first, and 10 bytes fit in a block of 32.
    EXPECT_EQ(blocks[2], pool.Allocate(10));
    pool.DeallocateAll();
    EXPECT_EQ(0u, pool.GetBubbleCount());
    EXPECT_NE(nullptr, pool.Allocate());
    EXPECT_EQ(1u, pool.GetBubbleCount());
    pool.DeallocateAll();
    // The pool still lives here, so DeallocateAll itself must have returned the bubbles.
    EXPECT_EQ(before, GetMemoryManager().GetAllocator(kMemPoolAlloc)->GetAllocationCount());
}

TEST(MemoryPool, RefusesLargerRequestsAndGrowthWhenForbidden)
{
    MemoryPool pool(false, "test", 16, 64);
    {
        ConsoleCapture capture;
        EXPECT_EQ(nullptr, pool.Allocate(17));
        // Found at 0 means the output starts with this text; what follows is left open.
        EXPECT_EQ(0u, capture.Text().find("requested larger amount than block size! requested: 17, blocksize: 16\n"
                                          " \n(Filename: Runtime/Utilities/MemoryPool Line: 124)"))
            << capture.Text();
    }
    pool.SetMayGrow(false);
    // No bubble exists yet, so with growth off even the first block is refused.
    EXPECT_EQ(nullptr, pool.Allocate());
    EXPECT_EQ(0u, pool.GetBubbleCount());

    // A bubble smaller than a block holds none: the pool cannot grow.
    MemoryPool tiny(false, "tiny", 64, 16);
    ConsoleCapture capture;
    EXPECT_EQ(nullptr, tiny.Allocate());
    EXPECT_EQ(0u, capture.Text().find("out of memory!\n \n(Filename: Runtime/Utilities/MemoryPool Line: 105)"))
        << capture.Text();
}

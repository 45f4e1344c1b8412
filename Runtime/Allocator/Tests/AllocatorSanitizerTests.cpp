/*
 * Checks that bad reads in the engine's own heaps stop an AddressSanitizer build, and that memory
 * handed out again can be written in full. Each fault function makes one bad read, and the first
 * test runs them in child processes, since a caught read ends its process. The second test states
 * no expectations: its writes are the check, as a byte still marked unusable would stop the
 * program under the sanitizer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Allocator/AllocatorSanitizer.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/MemoryPool.h"

namespace
{
// Reads a byte the way a stale pointer would; volatile, so it is not dropped.
int Touch(const void* stale)
{
    return *static_cast<const volatile char*>(stale);
}

// A freed allocation of each of the engine's own heaps, read again.
void ReadAfterFreeFromTheTemporaryBlock()
{
    char* bytes = static_cast<char*>(MemAllocate(64, kMemTempAlloc, __FILE__, __LINE__));
    memset(bytes, 1, 64);
    MemFree(bytes, kMemTempAlloc);
    Touch(bytes + 8);
}

void ReadAfterFreeOutOfOrderFromTheTemporaryBlock()
{
    char* lower = static_cast<char*>(MemAllocate(64, kMemTempAlloc, __FILE__, __LINE__));
    char* upper = static_cast<char*>(MemAllocate(64, kMemTempAlloc, __FILE__, __LINE__));
    MemFree(lower, kMemTempAlloc);
    // `upper` is still live above this block, so the stack cannot take the space back yet; the
    // read must be caught all the same.
    Touch(lower + 8);
    MemFree(upper, kMemTempAlloc);
}

void ReadPastTheEndOfATemporaryAllocation()
{
    char* bytes = static_cast<char*>(MemAllocate(64, kMemTempAlloc, __FILE__, __LINE__));
    Touch(bytes + 96);
    MemFree(bytes, kMemTempAlloc);
}

void ReadAfterFreeFromAPool()
{
    MemoryPool pool(false, "test", 32, 1024);
    void* block = pool.Allocate();
    pool.Deallocate(block);
    // The pool is still alive here, so the read tests the block's return and not the pool's
    // destruction.
    Touch(static_cast<char*>(block) + 16);
}

void ReadAfterFreeFromTheObjectsSlabs()
{
    // Stays allocated across the read, so that a slab shared by both blocks is not empty when
    // `bytes` is freed.
    char* kept = static_cast<char*>(MemAllocate(48, kMemBaseObject, __FILE__, __LINE__));
    char* bytes = static_cast<char*>(MemAllocate(48, kMemBaseObject, __FILE__, __LINE__));
    MemFree(bytes, kMemBaseObject);
    Touch(bytes + 8);
    MemFree(kept, kMemBaseObject);
}

void ReadAfterFreeFromTheGeneralAllocator()
{
    char* bytes = static_cast<char*>(MemAllocate(48, kMemDefault, __FILE__, __LINE__));
    MemFree(bytes, kMemDefault);
    Touch(bytes);
}
} // namespace

// Without the sanitizer these heaps keep freed memory for later and nothing
// would notice; with it every such read stops the program.
TEST(AllocatorUnderSanitizer, AUseOfFreedOrUnownedMemoryFailsLoudly)
{
    if (!TAVRO_ADDRESS_SANITIZER)
        GTEST_SKIP() << "only an AddressSanitizer build sees these reads";
    // The child starts the test program afresh and runs this test up to the fault, instead of
    // going on from a bare fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* name;
        void (*fault)();
    } cases[] = {
        {"temporary block", ReadAfterFreeFromTheTemporaryBlock},
        {"temporary block, out of order", ReadAfterFreeOutOfOrderFromTheTemporaryBlock},
        {"past a temporary allocation", ReadPastTheEndOfATemporaryAllocation},
        {"pool", ReadAfterFreeFromAPool},
        {"objects' slabs", ReadAfterFreeFromTheObjectsSlabs},
        {"general allocator", ReadAfterFreeFromTheGeneralAllocator},
    };
    // The child must die and its error output must contain the sanitizer's name, so a crash of
    // another kind does not pass.
    for (const Case& c : cases)
        EXPECT_DEATH(c.fault(), "AddressSanitizer") << c.name;
}

// What is handed out again is usable again, to its last byte.
TEST(AllocatorUnderSanitizer, ReusedMemoryIsWholeAgain)
{
    for (int round = 0; round < 3; ++round)
    {
        char* temp = static_cast<char*>(MemAllocate(100, kMemTempAlloc, __FILE__, __LINE__));
        memset(temp, round, 100);
        char* bigger = static_cast<char*>(MemReallocateAligned(temp, 300, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        memset(bigger, round, 300);
        MemFree(bigger, kMemTempAlloc);
    }
    for (int round = 0; round < 3; ++round)
    {
        char* blocks[20];
        for (char*& block : blocks)
        {
            block = static_cast<char*>(MemAllocate(40, kMemBaseObject, __FILE__, __LINE__));
            memset(block, round, 40);
        }
        for (char* block : blocks)
            MemFree(block, kMemBaseObject);
    }
    // Made once outside the loop, so that later rounds can receive blocks given back in earlier
    // ones.
    MemoryPool pool(false, "test", 24, 256);
    for (int round = 0; round < 3; ++round)
    {
        void* blocks[20];
        for (void*& block : blocks)
        {
            block = pool.Allocate();
            memset(block, round, 24);
        }
        for (void* block : blocks)
            pool.Deallocate(block);
    }
}

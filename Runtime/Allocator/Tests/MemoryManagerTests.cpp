/*
 * Exercises the engine's memory manager through its public calls: label routing, alignment,
 * freeing, reallocation, failure reports, per-thread temporary stacks, and the global and labelled
 * forms of new. Most cases allocate under a label, then ask an allocator's name, count or Contains
 * whether the block landed where the label says and left again when freed. The manager is one
 * process-wide object, so tests on counts compare against a reading taken beforehand instead of
 * assuming zero. Whether a thread has a temporary allocator changes the routing, so tests that
 * depend on it run their bodies on fresh threads. Failure tests hold a ConsoleCapture while they
 * provoke the error and then check its text.
 */
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Runtime/Allocator/AllocatorSanitizer.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TavroDefaultAllocator.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

// Huge requests must fail with null under the sanitizers too.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace
{
// Two to the 46th is 70368744177664 bytes, the figure the failure report below must print. The
// shift needs a 64-bit size_t.
const size_t kImpossibleSize = size_t(1) << 46;

// Returns a std::string so that comparisons go by content, and turns a null allocator into a
// printable name that the routing table can list as an expected result.
std::string AllocatorName(BaseAllocator* allocator)
{
    return allocator ? allocator->GetName() : "(none)";
}

// Runs `body` on a thread that has no temporary allocator.
template <typename F>
void OnPlainThread(F body)
{
    // Joining before the return lets bodies capture the caller's locals by reference, and makes
    // their results visible to the next line of the test.
    std::thread thread(body);
    thread.join();
}

// Pairs the two thread calls on one thread. The destructor also runs when a failed ASSERT returns
// early from the body, so the stack is given back on that path too.
struct ThreadTempScope
{
    explicit ThreadTempScope(size_t size = 64 * 1024) { GetMemoryManager().ThreadInitialize(size); }
    ~ThreadTempScope() { GetMemoryManager().ThreadCleanup(); }
};
} // namespace

// Temporary labels mirror the ordinary ones at an offset of 78: label 76 is PS3DelayedRelease and
// 76 + 78 = 154 is PS3DelayedReleaseTemp. Number 77 separates the two halves, and numbers from 155
// up share the name Custom, however large.
TEST(MemoryLabels, NamesFollowTheLabelTable)
{
    struct Case
    {
        MemLabelId label;
        const char* name;
    } cases[] = {
        {0, "Default"},        {2, "NewDelete"},          {29, "BaseObject"},
        {34, "TempOverflow"},  {76, "PS3DelayedRelease"}, {77, "MemLabelSeperator"},
        {78, "DefaultTemp"},   {117, "MemoryProfilerStringTemp"}, {124, "UtilityTemp"},
        {154, "PS3DelayedReleaseTemp"}, {155, "Custom"},  {1000, "Custom"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, GetMemLabelName(c.label)) << c.label;
    EXPECT_EQ(kMemDefaultTemp, kMemTempAlloc);
    EXPECT_EQ(78 + kMemBaseObject, kMemBaseObjectTemp);
}

// The position of an allocator is part of the contract, since its identifier is 16 plus its index,
// giving 16 to 21. The names array leaves out the new/delete allocator at index 2, so from there
// on the array runs one behind the manager's index.
TEST(MemoryManager, BuildsSixAllocatorsInOrder)
{
    MemoryManager& manager = GetMemoryManager();
    const char* names[] = {"ALLOC_TEMP_THREAD", "ALLOC_DEFAULT", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"};
    // An ASSERT, because the lines below index up to 5 and must not run with fewer allocators.
    ASSERT_EQ(6, manager.GetAllocatorCount());
    EXPECT_STREQ(names[0], manager.GetAllocatorAt(0)->GetName());
    EXPECT_STREQ(names[1], manager.GetAllocatorAt(1)->GetName());
    EXPECT_STREQ("IOS new_delete", manager.GetAllocatorAt(2)->GetName());
    EXPECT_STREQ(names[2], manager.GetAllocatorAt(3)->GetName());
    EXPECT_STREQ(names[3], manager.GetAllocatorAt(4)->GetName());
    EXPECT_STREQ(names[4], manager.GetAllocatorAt(5)->GetName());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(16 + i, manager.GetAllocatorAt(i)->GetAllocatorIdentifier());
}

// Each label is looked up twice, on a thread without a temporary stack and on one with it.
// Ordinary labels give the same answer both times. Temporary labels, the separator included, use
// the stack when there is one and the default allocator otherwise. kMemLabelCount and 500 lie
// outside the table and yield no allocator.
TEST(MemoryManager, RoutesLabelsToTheirAllocators)
{
    struct Case
    {
        MemLabelId label;
        const char* plainThread;
        const char* tempThread;
    } cases[] = {
        {kMemDefault, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemNewDelete, "IOS new_delete", "IOS new_delete"},
        {kMemTexture, "ALLOC_GFX", "ALLOC_GFX"},
        {kMemVertexData, "ALLOC_GFX", "ALLOC_GFX"},
        {kMemDynamicGeometry, "ALLOC_GFX", "ALLOC_GFX"},
        {kMemParticles, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT", "ALLOC_GAMEOBJECT"},
        {kMemProfiler, "ALLOC_PROFILER", "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER", "ALLOC_PROFILER"},
        {kMemPS3DelayedRelease, "ALLOC_DEFAULT", "ALLOC_DEFAULT"},
        {kMemLabelSeperator, "ALLOC_DEFAULT", "ALLOC_TEMP_THREAD"},
        {kMemTempAlloc, "ALLOC_DEFAULT", "ALLOC_TEMP_THREAD"},
        {kMemBaseObjectTemp, "ALLOC_DEFAULT", "ALLOC_TEMP_THREAD"},
        {kMemPS3DelayedReleaseTemp, "ALLOC_DEFAULT", "ALLOC_TEMP_THREAD"},
        {kMemLabelCount, "(none)", "(none)"},
        {500, "(none)", "(none)"},
    };
    for (const Case& c : cases)
    {
        // AllocatorName is called inside the thread body because the answer depends on the calling
        // thread.
        OnPlainThread([&] { EXPECT_EQ(c.plainThread, AllocatorName(GetMemoryManager().GetAllocator(c.label))); });
        OnPlainThread([&] {
            ThreadTempScope temp;
            EXPECT_EQ(c.tempThread, AllocatorName(GetMemoryManager().GetAllocator(c.label)));
        });
    }
}

// A zero-byte request is answered with null before it can touch the books: the byte total
// including overhead is the same on both sides of the call.
TEST(MemoryManager, ZeroBytesGiveNullAndChangeNoStatistics)
{
    BaseAllocator* general = GetMemoryManager().GetAllocator(kMemDefault);
    size_t before = general->GetAllocatedBytesWithOverhead();
    EXPECT_EQ(nullptr, MemAllocate(0, kMemDefault, __FILE__, __LINE__));
    EXPECT_EQ(before, general->GetAllocatedBytesWithOverhead());
}

// Requests below 16 are raised to 16, and those that are not a power of two go up to the next one,
// so 24 must give 32 and 48 must give 64. The block size of 40 is no multiple of the larger
// alignments, so the address cannot come out right through the size alone.
TEST(MemoryManager, AlignsEveryBlockToAtLeastSixteen)
{
    struct Case
    {
        size_t requested;
        size_t expected;
    } cases[] = {{1, 16}, {4, 16}, {8, 16}, {16, 16}, {32, 32}, {64, 64}, {256, 256}, {24, 32}, {48, 64}};
    MemLabelId labels[] = {kMemDefault, kMemNewDelete, kMemTexture};
    for (MemLabelId label : labels)
    {
        for (const Case& c : cases)
        {
            void* p = MemAllocateAligned(40, c.requested, label, 0, __FILE__, __LINE__);
            ASSERT_NE(nullptr, p);
            EXPECT_EQ(0u, (uintptr_t)p % c.expected) << "label " << label << " alignment " << c.requested;
            MemFree(p, label);
        }
    }
    EXPECT_EQ(32u, MemoryManager::RoundAlignment(32));
    EXPECT_EQ(16u, MemoryManager::RoundAlignment(1));
}

// The fallback to the default allocator happens at allocation time, yet the block keeps its
// temporary label. A later free under that label may run on a thread that does have a stack, so
// the free has to go by the block's owner and not by where the label would route now.
TEST(MemoryManager, TempLabelWithoutThreadAllocatorIsServedByDefault)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* general = manager.GetAllocator(kMemDefault);
    void* block = nullptr;
    OnPlainThread([&] { block = MemAllocate(100, kMemTempAlloc, __FILE__, __LINE__); });
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(general->Contains(block));
    // Freed under the same label on another thread, one with its own stack.
    OnPlainThread([&] {
        ThreadTempScope temp;
        MemFree(block, kMemTempAlloc);
    });
    EXPECT_FALSE(general->Contains(block));
}

TEST(MemoryManager, FreeUnderWrongLabelFindsTheOwner)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* gfx = manager.GetAllocator(kMemTexture);
    // A baseline is needed because other live blocks may already be counted in this allocator.
    int countBefore = gfx->GetAllocationCount();
    void* p = MemAllocate(64, kMemTexture, __FILE__, __LINE__);
    EXPECT_EQ(gfx, manager.FindOwningAllocator(p));
    EXPECT_EQ(countBefore + 1, gfx->GetAllocationCount());
    // The label given here routes to the game object allocator, while the block belongs to the
    // graphics one. The count dropping back to the baseline shows that ownership decided the free.
    MemFree(p, kMemBaseObject);
    EXPECT_EQ(countBefore, gfx->GetAllocationCount());
    EXPECT_FALSE(gfx->Contains(p));
}

// The engine objects' small blocks come from slabs, so that the objects a
// level's reader makes one after another lie one after another; other
// labels' do not.
TEST(MemoryManager, ObjectsSmallBlocksArePooled)
{
    // Pooling needs both the object label and a small size: 160 bytes under kMemBaseObject is
    // pooled, 4000 bytes under the same label is not, and 160 bytes under the default label is not
    // either.
    const struct
    {
        MemLabelId label;
        size_t size;
        bool pooled;
    } cases[] = {{kMemBaseObject, 160, true}, {kMemBaseObject, 4000, false}, {kMemDefault, 160, false}};
    for (const auto& c : cases)
    {
        void* p = MemAllocateAligned(c.size, 16, c.label, 0, __FILE__, __LINE__);
        EXPECT_EQ(c.pooled, GeneralAllocator::IsPooled(p)) << GetMemLabelName(c.label) << " " << c.size;
        MemFree(p, c.label);
    }
}

TEST(MemoryManager, SystemHeapPointersGoToTheSystem)
{
    MemoryManager& manager = GetMemoryManager();
    // A block straight from malloc is on no allocator's books, and the lookup must then name the
    // new/delete allocator rather than return nothing.
    char* p = static_cast<char*>(malloc(32));
    strcpy(p, "system heap");
    EXPECT_STREQ("IOS new_delete", AllocatorName(manager.FindOwningAllocator(p)).c_str());
    // The old pointer is dead after this call, so only the result is used from here on. Although
    // the label says default, the grown block stays with the system heap, which the Contains check
    // below confirms.
    char* grown = static_cast<char*>(MemReallocateAligned(p, 4096, 16, kMemDefault, 0, __FILE__, __LINE__));
    ASSERT_NE(nullptr, grown);
    EXPECT_STREQ("system heap", grown);
    EXPECT_FALSE(manager.GetAllocator(kMemDefault)->Contains(grown));
    // Under the sanitizers a wrong free here would be reported.
    MemFree(grown, kMemDefault);
}

TEST(MemoryManager, ReallocateKeepsContentsAcrossAllocators)
{
    char* p = static_cast<char*>(MemAllocate(16, kMemDefault, __FILE__, __LINE__));
    // Fifteen characters and the terminator fill the 16 bytes exactly, so the string check
    // afterwards also proves that the last byte was carried over.
    memcpy(p, "0123456789abcde", 16);
    p = static_cast<char*>(MemReallocateAligned(p, 100000, 64, kMemDefault, 0, __FILE__, __LINE__));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, (uintptr_t)p % 64);
    EXPECT_STREQ("0123456789abcde", p);
    // Reallocating to zero bytes gives null. No free follows, so this call is also what releases
    // the block.
    EXPECT_EQ(nullptr, MemReallocateAligned(p, 0, 16, kMemDefault, 0, __FILE__, __LINE__));
}

TEST(MemoryManager, FailedAllocationWithReturnNullOptionIsSilent)
{
    // The option hands the failure to the caller as a bare null, so even a single character of
    // console output fails the test.
    ConsoleCapture capture;
    EXPECT_EQ(nullptr, MemAllocateAligned(kImpossibleSize, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory,
                                          __FILE__, __LINE__));
    EXPECT_EQ("", capture.Text());
}

TEST(MemoryManager, FailedAllocationIsReportedOnceAndGivesNull)
{
    ConsoleCapture capture;
    // The alignment asked for is 8 but the report must say 16, because it prints the value after
    // rounding up. File and line are passed as made-up values to show that they reach the text
    // unchanged.
    EXPECT_EQ(nullptr, MemAllocateAligned(kImpossibleSize, 8, kMemTexture, 0, "Some/Caller", 77));
    std::string text = capture.Text();
    std::string expectedStart = "Could not allocate memory: System out of memory!\n"
                                "Trying to allocate: 70368744177664B with 16 alignment. MemoryLabel: Texture\n"
                                "Allocation happend at: Line:77 in Some/Caller\n"
                                "Memory overview\n\n"
                                "\n[ ALLOC_TEMP_THREAD ] used: ";
    // Requiring position 0 means nothing may be printed ahead of the report.
    EXPECT_EQ(0u, text.find(expectedStart)) << text;
    EXPECT_NE(std::string::npos, text.find("\n[ ALLOC_PROFILER ] used: "));
    // Printed once to the console, and once more as the logged error entry.
    EXPECT_EQ(2u, capture.Count("Could not allocate memory"));
    EXPECT_EQ(1u, capture.Count("(Filename: Runtime/Allocator/MemoryManager Line: 656)"));
}

TEST(MemoryManager, OverviewListsEveryAllocator)
{
    std::string text;
    GetMemoryManager().AppendMemoryOverview(text);
    // The temporary allocator's figures are all zero because the overview describes the calling
    // thread, and this one has set up no stack.
    EXPECT_EQ(0u, text.find("Memory overview\n\n\n[ ALLOC_TEMP_THREAD ] used: 0B | peak: 0B | reserved: 0B \n"))
        << text;
    for (const char* name : {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"})
        EXPECT_NE(std::string::npos, text.find(std::string("\n[ ") + name + " ] used: ")) << name;
}

// Before set-up, GetTempAllocator still returns an object, one that reserves nothing and contains
// nothing. A second ThreadInitialize is ignored: after 32768 and then 65536 the reserve is still
// 32768. Cleanup brings back the empty state.
TEST(MemoryManager, ThreadInitializeGivesOneStackPerThread)
{
    MemoryManager& manager = GetMemoryManager();
    OnPlainThread([&] {
        EXPECT_EQ(0u, manager.GetTempAllocator()->GetReservedBytes());
        EXPECT_FALSE(manager.GetTempAllocator()->Contains(&manager));
        manager.ThreadInitialize(32768);
        manager.ThreadInitialize(65536);
        EXPECT_EQ(32768u, manager.GetTempAllocator()->GetReservedBytes());
        void* p = MemAllocate(1000, kMemTempAlloc, __FILE__, __LINE__);
        // The count is the 1000 bytes requested, without headers or padding.
        EXPECT_EQ(1000u, manager.GetTempAllocatedBytes());
        EXPECT_TRUE(manager.GetTempAllocator()->Contains(p));
        MemFree(p, kMemTempAlloc);
        EXPECT_EQ(0u, manager.GetTempAllocatedBytes());
        manager.ThreadCleanup();
        EXPECT_EQ(0u, manager.GetTempAllocator()->GetReservedBytes());
    });
}

// Temporary memory freed on the wrong thread used to reach the system free()
// as an unknown pointer, corrupting the heap.
TEST(MemoryManager, TempMemoryFreedOnAnotherThreadIsRefused)
{
    // The step counter hands control back and forth: the owner allocates and sets 1, the main
    // thread tries its foreign frees and sets 2, and only then does the owner free. Both blocks
    // are therefore live throughout the foreign attempts, and the owner's stack still exists.
    void* inBlock = nullptr;
    void* overflow = nullptr;
    std::atomic<int> step(0);
    std::thread owner([&] {
        ThreadTempScope temp(4096);
        inBlock = MemAllocate(64, kMemTempAlloc, __FILE__, __LINE__);
        // With a stack of 4096 bytes the 64-byte block fits, but 8192 does not and becomes an
        // overflow block. Both kinds must be recognised as belonging to this thread.
        overflow = MemAllocate(8192, kMemTempAlloc, __FILE__, __LINE__);
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
        // The owner frees in reverse order of allocation. A total of zero afterwards shows that
        // the refused calls had left the blocks and the accounting alone.
        MemFree(overflow, kMemTempAlloc);
        MemFree(inBlock, kMemTempAlloc);
        EXPECT_EQ(0u, GetMemoryManager().GetTempAllocatedBytes());
    });
    while (step.load() != 1)
        std::this_thread::yield();
    {
        ConsoleCapture capture;
        MemFree(inBlock, kMemTempAlloc);
        // The label does not matter to the refusal: a default label on a foreign temporary block
        // is turned down like the temporary one above, which makes two reports for freeing and one
        // for reallocating.
        MemFree(overflow, kMemDefault);
        EXPECT_EQ(nullptr, MemReallocateAligned(inBlock, 128, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        EXPECT_EQ(2u, capture.Count("Freeing memory that belongs to another thread's temporary allocator"));
        EXPECT_EQ(1u, capture.Count("Reallocating memory that belongs to another thread's temporary allocator"));
    }
    step = 2;
    owner.join();
}

TEST(OperatorNew, ZeroSizedRequestsGiveDistinctPointers)
{
    // Unlike MemAllocate, operator new may not return null for zero bytes, and two live results
    // must differ, so such requests have to occupy real blocks.
    char* a = new char[0];
    char* b = new char[0];
    EXPECT_NE(nullptr, a);
    EXPECT_NE(a, b);
    delete[] a;
    delete[] b;
}

TEST(OperatorNew, OverAlignedTypesAreAligned)
{
    // An alignment of 128 is above what plain operator new promises, so under C++17 this goes
    // through the overloads that take an alignment, for new and delete alike.
    struct alignas(128) Wide
    {
        char bytes[128];
    };
    Wide* w = new Wide;
    EXPECT_EQ(0u, (uintptr_t)w % 128);
    delete w;
}

// A failed throwing new must never hand null to the code that uses it.
TEST(OperatorNew, ExhaustedHeapIsReportedThenThrows)
{
    ConsoleCapture capture;
    // The store into p is reached only if new returns instead of throwing.
    EXPECT_THROW(
        {
            char* p = new char[kImpossibleSize];
            p[0] = 1;
        },
        std::bad_alloc);
    EXPECT_NE(std::string::npos, capture.Text().find("MemoryLabel: NewDelete\nAllocation happend at: Line:0 in "
                                                     "Overloaded New[]\n"));
    // The nothrow form turns the same failure into null.
    EXPECT_EQ(nullptr, new (std::nothrow) char[kImpossibleSize]);
}

TEST(OperatorNew, NewHandlerIsGivenTheChanceToFreeMemory)
{
    // Static because a lambda without captures is needed to convert to the plain function pointer
    // that set_new_handler takes. The reset on the next line keeps the count right when the test
    // is repeated in one process.
    static int calls;
    calls = 0;
    // operator new calls the handler and tries again for as long as one is installed. This one
    // removes itself, so the second failure finds none and throws; otherwise the loop would never
    // end. One call is therefore the exact number expected.
    std::set_new_handler([] {
        ++calls;
        std::set_new_handler(nullptr);
    });
    ConsoleCapture capture;
    EXPECT_THROW(operator delete(operator new(kImpossibleSize)), std::bad_alloc);
    EXPECT_EQ(1, calls);
}

TEST(LabelledNew, CreatesAndDeletesUnderTheLabel)
{
    struct Base
    {
        virtual ~Base() {}
        int value = 1;
    };
    struct Derived : Base
    {
        explicit Derived(int v) : extra(v) {}
        double padding[4] = {};
        int extra;
    };
    BaseAllocator* objects = GetMemoryManager().GetAllocator(kMemBaseObject);
    int before = objects->GetAllocationCount();
    // The constructor's arguments follow the macro in their own parentheses. The object is then
    // deleted through its base pointer, so the virtual destructor must run and the derived block
    // must go back to the label's allocator.
    Base* object = TAVRO_NEW(Derived, kMemBaseObject)(7);
    EXPECT_EQ(7, static_cast<Derived*>(object)->extra);
    EXPECT_EQ(before + 1, objects->GetAllocationCount());
    TAVRO_DELETE(object, kMemBaseObject);
    EXPECT_EQ(before, objects->GetAllocationCount());
}

TEST(MemoryManager, TempReallocationGrowsInPlaceOnTheStack)
{
    OnPlainThread([] {
        ThreadTempScope temp(8192);
        char* p = static_cast<char*>(MemAllocate(100, kMemTempAlloc, __FILE__, __LINE__));
        strcpy(p, "scratch");
        // The block is the latest on the stack, so 100 bytes can become 1000 within the 8192
        // without moving. Growing to 100000 cannot fit, so the contents move to an overflow block
        // that the temporary allocator still claims.
        char* same = static_cast<char*>(MemReallocateAligned(p, 1000, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        EXPECT_EQ(p, same);
        char* moved =
            static_cast<char*>(MemReallocateAligned(same, 100000, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        ASSERT_NE(nullptr, moved);
        EXPECT_STREQ("scratch", moved);
        EXPECT_TRUE(GetMemoryManager().GetTempAllocator()->Contains(moved));
        // The total is 100000 and not 101000, so the old stack block was given up in the move.
        EXPECT_EQ(100000u, GetMemoryManager().GetTempAllocatedBytes());
        MemFree(moved, kMemTempAlloc);
        EXPECT_EQ(0u, GetMemoryManager().GetTempAllocatedBytes());
    });
}

// Engine objects made under a label and destroyed with a plain delete (as a
// std::unique_ptr does) must reach their own allocator, not the system free.
TEST(LabelledNew, PlainDeleteFindsTheLabelledAllocator)
{
    struct Thing
    {
        double values[8];
    };
    BaseAllocator* objects = GetMemoryManager().GetAllocator(kMemBaseObject);
    int before = objects->GetAllocationCount();
    {
        // The default deleter calls plain delete, which knows no label. The allocation count falls
        // back only if the owner is found from the address.
        std::unique_ptr<Thing> owned(TAVRO_NEW(Thing, kMemBaseObject)());
        EXPECT_EQ(before + 1, objects->GetAllocationCount());
    }
    EXPECT_EQ(before, objects->GetAllocationCount());
    void* raw = MemAllocate(64, kMemTexture, __FILE__, __LINE__);
    // The same lookup, tried on raw memory from the graphics allocator without any destructor
    // involved.
    operator delete(raw);
    EXPECT_FALSE(GetMemoryManager().GetAllocator(kMemTexture)->Contains(raw));
}

#if defined(__SANITIZE_THREAD__)
// GCC announces the thread sanitizer through a macro and Clang through __has_feature. The feature
// test sits in a nested #if because a preprocessor without __has_feature cannot parse the call,
// even behind a defined check on the same line.
#define TAVRO_TEST_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVRO_TEST_THREAD_SANITIZER 1
#endif
#endif

// What the software rasterizer frees at each frame's clear (its last frame's
// bins, in 64 KiB blocks) stays in the process's heap for the next frame:
// trimmed back to the kernel, it was faulted in again every frame. Blocks of
// a megabyte come from the heap too, not from a mapping of their own.
TEST(MemoryManager, SystemHeapKeepsFreedPagesForTheNextFrame)
{
#if !defined(__GLIBC__) || TAVRO_ADDRESS_SANITIZER || defined(TAVRO_TEST_THREAD_SANITIZER)
    GTEST_SKIP() << "glibc's own heap only";
#else
    // 256 blocks of 64 KiB make 16 MiB. Writing to each block makes the kernel supply its pages.
    const size_t kBlock = 64 * 1024, kCount = 256;
    std::vector<void*> blocks;
    for (size_t i = 0; i < kCount; ++i)
    {
        void* block = malloc(kBlock);
        ASSERT_NE(nullptr, block);
        memset(block, 1, kBlock);
        blocks.push_back(block);
    }
    // The arena figure counts bytes the heap has obtained other than by mapping, so it shrinks
    // when the top of the heap is trimmed.
    const size_t grown = mallinfo2().arena;
    // Freeing from the last block to the first lets free space gather at the top of the heap, the
    // only place from which glibc trims the main heap.
    for (size_t i = kCount; i-- > 0;)
        free(blocks[i]);
    EXPECT_GE(mallinfo2().arena, grown) << "the freed top of the heap went back to the kernel";

    // This figure counts bytes in blocks with a mapping of their own. glibc by default begins
    // mapping at 128 KiB, so an unchanged figure after a one-megabyte request shows that a higher
    // threshold is in force.
    const size_t mapped = mallinfo2().hblkhd;
    void* large = malloc(1024 * 1024);
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(mapped, mallinfo2().hblkhd) << "a megabyte got a mapping of its own";
    free(large);
#endif
}

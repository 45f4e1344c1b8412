#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/PhysicsKit/Tests/OnDemand/Probe/StubProbe.h"

// The stubs cmake/WriteStubs.cmake writes, on a probe library of their own
// (this program links its stubs, the functions are in a module): the first
// call of a stub, which goes through the loader, must reach the function
// with every argument and bring back its result, as later calls do. Each
// check runs in a fresh copy of the program, whose stubs are not yet bound.

extern "C" void* StubProbeSlots[];
extern "C" const uint32_t StubProbeSlotCount;
extern "C" const char StubProbeSymbolNames[];

namespace
{
std::atomic<int> gLoads(0);
}

// The loader the stubs call. It ends by wiping every register a call may
// pass arguments in: the stubs must have kept them themselves.
extern "C" void StubProbeLoad()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gLoads++;
        void* module = dlopen(STUB_PROBE_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            std::abort();
        const char* name = StubProbeSymbolNames;
        for (uint32_t i = 0; i < StubProbeSlotCount; i++, name += std::strlen(name) + 1)
        {
            void* function = dlsym(module, name);
            if (function == nullptr)
                std::abort();
            __atomic_store_n(&StubProbeSlots[i], function, __ATOMIC_RELEASE);
        }
    });
    asm volatile("xorps %%xmm0, %%xmm0\n\txorps %%xmm1, %%xmm1\n\txorps %%xmm2, %%xmm2\n\t"
                 "xorps %%xmm3, %%xmm3\n\txorps %%xmm4, %%xmm4\n\txorps %%xmm5, %%xmm5\n\t"
                 "xorps %%xmm6, %%xmm6\n\txorps %%xmm7, %%xmm7\n\txorl %%edi, %%edi\n\txorl %%esi, %%esi\n\t"
                 "xorl %%edx, %%edx\n\txorl %%ecx, %%ecx\n\txorl %%r8d, %%r8d\n\txorl %%r9d, %%r9d\n\t"
                 "xorl %%eax, %%eax\n\txorl %%r10d, %%r10d"
                 :
                 :
                 : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "rdi", "rsi", "rdx", "rcx", "r8",
                   "r9", "rax", "r10");
}

namespace
{
double Expected()
{
    const int h = 8;
    return 1 * 1 + 2 * 2.5 + 3 * 3.25f + 4 * 4.0 + 5 * 5.5f + 6 * 6 + 7 * 7.75 + 8 * h + 9 * 9 + 10 * 10.5f +
           11 * 11 + 12 * 12.25 + 13 * 13.5 + 14 * 14.75f + 15 * 15 + 16 * 16.125 + 17 * 17.0625;
}

double Weigh()
{
    const int h = 8;
    return StubProbe::Weigh(1, 2.5, 3.25f, 4, 5.5f, 6, 7.75, &h, 9, 10.5f, 11, 12.25, 13.5, 14.75f, 15, 16.125,
                            17.0625);
}
} // namespace

TEST(StubProbeDeathTest, AFirstCallWithManyArgumentsArrivesWhole)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool first = Weigh() == Expected();
            const bool second = Weigh() == Expected();
            std::exit(first && second && gLoads == 1 && StubProbe::CallCount() == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StubProbeDeathTest, AFirstCallReturningAStructureInMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StubProbe::Wide wide = StubProbe::MakeWide(1.5, 3, 0.25f, -7);
            const bool right = wide.values[0] == 1.5 && wide.values[1] == 1.75 && wide.values[2] == 2.0 &&
                               wide.values[3] == 0.0 && wide.tag == -7;
            std::exit(right && gLoads == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StubProbeDeathTest, FirstCallsFromManyThreadsAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> go(false);
            std::atomic<int> right(0);
            std::vector<std::thread> threads;
            for (int i = 0; i < 8; i++)
                threads.emplace_back([&] {
                    while (!go.load())
                    {
                    }
                    if (Weigh() == Expected())
                        right++;
                });
            go.store(true);
            for (std::thread& thread : threads)
                thread.join();
            std::exit(right == 8 && gLoads == 1 && StubProbe::CallCount() == 8 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

/*
 * Checks the size of heap requests against two limits and records the largest while a probe is
 * alive. Requests arrive through the replaced malloc, calloc and realloc or through a sanitizer
 * hook, and both ways meet in Hear. The limits are stored before Listen raises the flag that Hear
 * tests first.
 */
#include "Runtime/Allocator/TestSupport/AllocationProbe.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define TAVRO_PROBE_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRO_PROBE_HOOKS 1
#endif
#endif

#ifdef TAVRO_PROBE_HOOKS
// The sanitizer's own declarations (<sanitizer/allocator_interface.h>), which
// GCC's copy of the sanitizer headers leaves out.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace
{
// Whether anyone listens: the only state an idle request reads.
std::atomic<bool> s_Listening{false};
std::atomic<bool> s_ProbeAlive{false};
std::atomic<size_t> s_Largest{0};
std::atomic<size_t> s_RefuseAbove{SIZE_MAX};
std::atomic<size_t> s_EndAt{SIZE_MAX};
const char* s_Program = "";

[[noreturn]] void EndProcess(size_t size)
{
    // Deaf from here on, so that printing may allocate.
    s_Listening.store(false);
    fprintf(stderr, "%s: a request for %zu bytes reaches the allocation limit of %zu bytes\n", s_Program, size,
            s_EndAt.load());
#ifdef TAVRO_PROBE_HOOKS
    __sanitizer_print_stack_trace();
#endif
    abort();
}

// Whether the request may be granted.
bool Hear(size_t size)
{
    if (!s_Listening.load(std::memory_order_relaxed))
        return true;
    // Tested before the probe flag, so this limit holds with no probe alive. It is inclusive where
    // refusal is not: a limit of 1000 ends the process at 1000 bytes, while a refuseAbove of 1000
    // grants 1000 and refuses 1001.
    if (size >= s_EndAt.load(std::memory_order_relaxed))
        EndProcess(size);
    if (!s_ProbeAlive.load(std::memory_order_relaxed))
        return true;
    size_t largest = s_Largest.load(std::memory_order_relaxed);
    // A failed exchange reloads `largest`: if this thread brings 300 and another has just stored
    // 500, the loop ends and 500 stays.
    while (size > largest && !s_Largest.compare_exchange_weak(largest, size, std::memory_order_relaxed))
    {
    }
    return size <= s_RefuseAbove.load(std::memory_order_relaxed);
}

#ifdef TAVRO_PROBE_HOOKS
void HearGranted(const volatile void*, size_t size)
{
    Hear(size);
}

void HearFreed(const volatile void*)
{
}

void Listen()
{
    // The static installs the pair once, however often Listen runs; afterwards the flag alone
    // switches hearing on and off.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(HearGranted, HearFreed) != 0;
    (void)installed;
    s_Listening.store(true);
}
#else
void Listen()
{
    s_Listening.store(true);
}
#endif
} // namespace

#ifndef TAVRO_PROBE_HOOKS
// glibc's allocator under its own names, which stay reachable when a program
// defines malloc.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* ptr, size_t size);

extern "C" void* malloc(size_t size) noexcept
{
    return Hear(size) ? __libc_malloc(size) : nullptr;
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    size_t total = 0;
    // A wrapped product would pass for a small request: 2^62 times 4 is 0 in 64 bits.
    if (__builtin_mul_overflow(count, size, &total))
        total = SIZE_MAX;
    return Hear(total) ? __libc_calloc(count, size) : nullptr;
}

extern "C" void* realloc(void* ptr, size_t size) noexcept
{
    return Hear(size) ? __libc_realloc(ptr, size) : nullptr;
}
#endif

AllocationProbe::AllocationProbe(size_t refuseAbove)
{
    s_Largest.store(0);
    s_RefuseAbove.store(refuseAbove);
    s_ProbeAlive.store(true);
    Listen();
}

AllocationProbe::~AllocationProbe()
{
    s_ProbeAlive.store(false);
    s_RefuseAbove.store(SIZE_MAX);
    // A limit that ends the process outlives the probe, so hearing goes on when one is set.
    s_Listening.store(s_EndAt.load() != SIZE_MAX);
}

size_t AllocationProbe::Largest() const
{
    return s_Largest.load();
}

void AllocationProbe::EndProcessAtRequestsOf(size_t limit, const char* program)
{
    // Only the pointer is kept, so the string must last as long as the limit does.
    s_Program = program;
    s_EndAt.store(limit);
    Listen();
}

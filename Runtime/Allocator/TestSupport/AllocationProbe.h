#pragma once

// The sizes a program asks its heap for, for the tests and fuzz replays that
// hold a reader of outside bytes to what its input can back: the largest
// single request made while a probe is alive, and a limit on every request
// of a run. Every thread's requests count. The probe hears malloc, calloc and
// realloc and what is built on them (operator new through the memory
// manager, libpng and zlib, libjpeg opened at run time, libopenmpt); aligned
// requests (posix_memalign, aligned_alloc) pass unheard.
//
// In a plain build the probe is the program's malloc, calloc and realloc,
// each forwarding to glibc's own. Under AddressSanitizer the sanitizer's
// allocator must stay the program's, so the probe is one of its malloc
// hooks: it hears of a request once the request is granted and can refuse
// none. Idle, a request costs one load more.

#include <cstddef>
#include <cstdint>

class AllocationProbe
{
public:
    // Listens until destroyed; one probe at a time. In a plain build a
    // request of more than `refuseAbove` bytes is answered null, as a heap
    // without that much memory answers, so that a test of code that would
    // reserve gigabytes fails on the size asked for rather than on the
    // machine's memory; it still counts as the largest.
    explicit AllocationProbe(size_t refuseAbove = SIZE_MAX);
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    // The largest single request since the probe was made, refused or not.
    size_t Largest() const;

    // For the rest of the run, a request of `limit` bytes or more ends the
    // process with a message naming `program`, the request and the limit,
    // before the memory is used (libFuzzer's -malloc_limit_mb for the
    // replays).
    static void EndProcessAtRequestsOf(size_t limit, const char* program);
};

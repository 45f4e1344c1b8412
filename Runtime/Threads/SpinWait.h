#pragma once

// A short look for another thread's hand-over before the caller blocks on
// it. Blocked, a waiter that is handed work every few tens of microseconds
// adds its wake-up to each hand-over: the handing thread's system call, and
// the waiter's trip back to a processor, which on a busy machine may be the
// handing thread's own (the scheduler places a woken thread near its
// waker), so the two then run in turns. Spinning, the waiter sees the
// hand-over at once and the handing thread makes no system call (a
// condition variable or a semaphore nobody sleeps on is signalled without
// one).
//
// The look is bounded and never stands in for the blocking wait: a caller
// whose look ran out blocks on the hand-over itself (a counted signal or a
// condition variable with its predicate), so nothing depends on the bound.

#include <sched.h>

#include <cstdint>

#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/Thread.h"

// The look the loading hand-overs use (the main thread waiting for the
// loading thread's next batch, the loading thread for the last batch's
// integration): longer than the reads of a batch (65-105 us on a quiet
// machine), so a thread that takes batches as they come stays up through a
// load; it yields after the first 10 us, so a waiter sharing a processor
// with the thread it waits for hands it over (held to one processor,
// threaded loads took 1.12x the main thread's with a first stretch of 50 us,
// 1.07-1.11x with 10 us).
const uint64_t kHandOverRelaxNanoseconds = 10000;
const uint64_t kHandOverSpinNanoseconds = 250000;

// True once `ready()` is; false when `boundNanoseconds` passed first. Past
// the first `relaxNanoseconds` it yields its processor between looks: with
// more runnable threads than processors, the thread it waits for may be the
// one it would keep from running.
template <class Ready>
bool SpinUntil(Ready&& ready, uint64_t relaxNanoseconds, uint64_t boundNanoseconds)
{
    const uint64_t start = GetAbsoluteTime();
    uint64_t now = start;
    do
    {
        for (int i = 0; i < 8; ++i)
        {
            if (ready())
                return true;
            CpuRelax();
        }
        if (now - start >= relaxNanoseconds)
            sched_yield();
        now = GetAbsoluteTime();
    } while (now - start < boundNanoseconds);
    return ready();
}

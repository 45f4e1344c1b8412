#pragma once

// Atomic operations on 32-bit counters with full barriers, as the scheduler
// and the locks use them. Each returns the new value.

#include <atomic>
#include <cstdint>

typedef std::atomic<int32_t> AtomicInt32;

inline int32_t AtomicIncrement(AtomicInt32* value)
{
    return value->fetch_add(1, std::memory_order_seq_cst) + 1;
}

inline int32_t AtomicDecrement(AtomicInt32* value)
{
    return value->fetch_sub(1, std::memory_order_seq_cst) - 1;
}

inline int32_t AtomicAdd(AtomicInt32* value, int32_t amount)
{
    return value->fetch_add(amount, std::memory_order_seq_cst) + amount;
}

// True when `value` held `expected` and now holds `desired`.
inline bool AtomicCompareExchange(AtomicInt32* value, int32_t desired, int32_t expected)
{
    return value->compare_exchange_strong(expected, desired, std::memory_order_seq_cst);
}

inline void MemoryBarrier()
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer does not see fences: in its builds every barrier is a
    // read-modify-write of one shared word, which orders the threads that
    // pass it in a way the sanitizer follows.
    static std::atomic<int32_t> s_Barrier;
    s_Barrier.fetch_add(0, std::memory_order_seq_cst);
#else
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
}

// Tells the processor that the thread is waiting in a loop for another
// thread's store, so it yields the core's shared resources meanwhile.
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

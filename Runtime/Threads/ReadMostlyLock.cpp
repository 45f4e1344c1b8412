#include "Runtime/Threads/ReadMostlyLock.h"

#include <sched.h>

namespace
{
std::atomic<unsigned> s_NextReaderSlot{0};
thread_local int t_ReaderSlot = -1;

void Pause(int& spins)
{
    // Readers hold the lock for a look-up, a writer for a registry change:
    // a short spin, then the processor goes to whoever holds it.
    if (++spins < 64)
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        return;
    }
    sched_yield();
}
} // namespace

ReadMostlyLock::ReadMostlyLock()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_WriteMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

ReadMostlyLock::~ReadMostlyLock()
{
    pthread_mutex_destroy(&m_WriteMutex);
}

ReadMostlyLock::ReaderSlot& ReadMostlyLock::OwnSlot()
{
    if (t_ReaderSlot < 0)
        t_ReaderSlot = int(s_NextReaderSlot.fetch_add(1, std::memory_order_relaxed) % kReaderSlots);
    return m_Slots[t_ReaderSlot];
}

bool ReadMostlyLock::WriterIsThisThread() const
{
    // Only the writing thread stores its ID and clears it before it lets go,
    // so no other thread can find its own ID here, however stale its view.
    return pthread_equal(m_Writer.load(std::memory_order_relaxed), pthread_self()) != 0;
}

void ReadMostlyLock::LockWrite()
{
    pthread_mutex_lock(&m_WriteMutex);
    if (m_WriteDepth++ > 0)
        return;
    m_Writer.store(pthread_self(), std::memory_order_relaxed);
    // Announced before the slots are read, and a reader counts itself before
    // it reads the flag: one of the two always sees the other.
    m_Writing.store(true, std::memory_order_seq_cst);
    for (ReaderSlot& slot : m_Slots)
    {
        int spins = 0;
        while (slot.readers.load(std::memory_order_seq_cst) != 0)
            Pause(spins);
    }
}

void ReadMostlyLock::UnlockWrite()
{
    if (--m_WriteDepth == 0)
    {
        m_Writer.store(pthread_t(), std::memory_order_relaxed);
        m_Writing.store(false, std::memory_order_release);
    }
    pthread_mutex_unlock(&m_WriteMutex);
}

bool ReadMostlyLock::LockRead()
{
    if (WriterIsThisThread())
        return false;
    ReaderSlot& slot = OwnSlot();
    for (;;)
    {
        slot.readers.fetch_add(1, std::memory_order_seq_cst);
        if (!m_Writing.load(std::memory_order_seq_cst))
            return true;
        // A writer is in or waiting: step out of its way until it is done.
        slot.readers.fetch_sub(1, std::memory_order_release);
        int spins = 0;
        while (m_Writing.load(std::memory_order_acquire))
            Pause(spins);
    }
}

void ReadMostlyLock::UnlockRead(bool taken)
{
    if (taken)
        m_Slots[t_ReaderSlot].readers.fetch_sub(1, std::memory_order_release);
}

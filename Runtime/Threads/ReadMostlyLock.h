#pragma once

// A lock for data read from many threads and changed rarely. Readers take no
// shared cache line: each thread owns a padded reader slot of its own (while
// slots last; threads past them share one more), so readers on different
// threads never contend, and a thread that owns its slot leaves it with a
// plain store. A writer excludes other writers through a recursive mutex
// (the thread that holds it may lock again), then waits for the readers
// inside to leave; readers arriving meanwhile wait for it.
//
// A thread holding the write lock may also read (the read lock is then a
// no-op); a thread holding a read lock must not ask for the write lock.

#include <atomic>
#include <pthread.h>

class ReadMostlyLock
{
public:
    ReadMostlyLock();
    ~ReadMostlyLock();
    ReadMostlyLock(const ReadMostlyLock&) = delete;
    ReadMostlyLock& operator=(const ReadMostlyLock&) = delete;

    void LockWrite();
    void UnlockWrite();
    // Returns whether a slot was taken, to be handed to UnlockRead.
    bool LockRead();
    void UnlockRead(bool taken);

    class ReadScope
    {
    public:
        explicit ReadScope(ReadMostlyLock& lock) : m_Lock(lock), m_Taken(lock.LockRead()) {}
        ~ReadScope() { m_Lock.UnlockRead(m_Taken); }
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        ReadMostlyLock& m_Lock;
        bool m_Taken;
    };

private:
    enum
    {
        // Slots owned by one thread each, for every lock alike; the one
        // after them is shared by the threads that found none free.
        kOwnedReaderSlots = 64,
        kSharedReaderSlot = kOwnedReaderSlots
    };
    struct alignas(64) ReaderSlot
    {
        std::atomic<int> readers{0};
    };

    static int ThisThreadsSlot();
    static void WaitForReaders(ReaderSlot& slot);
    bool WriterIsThisThread() const;

    ReaderSlot m_Slots[kOwnedReaderSlots + 1];
    alignas(64) std::atomic<bool> m_Writing{false};
    // The writing thread, or zero (no thread's ID) while there is none.
    std::atomic<pthread_t> m_Writer{};
    int m_WriteDepth = 0;
    pthread_mutex_t m_WriteMutex;
};

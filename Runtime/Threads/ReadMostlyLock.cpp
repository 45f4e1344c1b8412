#include "Runtime/Threads/ReadMostlyLock.h"

#include <cstdint>
#include <sched.h>

namespace
{
// The owned slots' indices, a bit each, set while a thread owns it. A thread
// gives its slot back when it ends, so threads that come and go reuse them.
std::atomic<uint64_t> s_OwnedSlots{0};
thread_local int t_ReaderSlot = -1;

void ReleaseSlot(void* value)
{
    const int slot = int(reinterpret_cast<intptr_t>(value)) - 1;
    if (slot >= 0)
        s_OwnedSlots.fetch_and(~(uint64_t(1) << slot), std::memory_order_release);
    // A read lock taken by a later thread-exit destructor shares.
    t_ReaderSlot = -2;
}

// The slot goes back through a thread-specific key's destructor rather than
// a thread_local object's: registering that object's destructor, at a
// thread's first read, takes the dynamic loader's lock, and waited for as
// long as another thread was opening a library.
// False when the key could not be made (the process is out of keys): a
// thread then shares, since it could not give an owned slot back.
bool SlotReleaseKey(pthread_key_t& key)
{
    struct Made
    {
        pthread_key_t key;
        bool ok;
    };
    static const Made made = [] {
        Made m;
        m.ok = pthread_key_create(&m.key, ReleaseSlot) == 0;
        return m;
    }();
    key = made.key;
    return made.ok;
}

int ClaimOwnedSlot()
{
    uint64_t owned = s_OwnedSlots.load(std::memory_order_relaxed);
    while (~owned != 0)
    {
        int slot = __builtin_ctzll(~owned);
        if (s_OwnedSlots.compare_exchange_weak(owned, owned | (uint64_t(1) << slot), std::memory_order_seq_cst,
                                               std::memory_order_relaxed))
            return slot;
    }
    return -1;
}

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

int ReadMostlyLock::ThisThreadsSlot()
{
    if (t_ReaderSlot >= 0)
        return t_ReaderSlot;
    int slot = kSharedReaderSlot;
    if (t_ReaderSlot == -1)
    {
        pthread_key_t release;
        int owned = SlotReleaseKey(release) ? ClaimOwnedSlot() : -1;
        if (owned >= 0)
        {
            if (pthread_setspecific(release, reinterpret_cast<void*>(intptr_t(owned) + 1)) == 0)
                slot = owned;
            else
                s_OwnedSlots.fetch_and(~(uint64_t(1) << owned), std::memory_order_release);
        }
    }
    t_ReaderSlot = slot;
    return slot;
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
    // Only the slots some thread owns, and the shared one. A thread that
    // claims a slot after this look counts itself in it afterwards, and so
    // sees the flag.
    uint64_t owned = s_OwnedSlots.load(std::memory_order_seq_cst);
    WaitForReaders(m_Slots[kSharedReaderSlot]);
    for (; owned != 0; owned &= owned - 1)
        WaitForReaders(m_Slots[__builtin_ctzll(owned)]);
}

void ReadMostlyLock::WaitForReaders(ReaderSlot& slot)
{
    int spins = 0;
    while (slot.readers.load(std::memory_order_seq_cst) != 0)
        Pause(spins);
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

namespace
{
// Only its thread writes an owned slot, so it counts with plain stores; the
// entering one must still be seen before the writer's flag is read, which
// the seq_cst store and load on both sides give.
void Enter(std::atomic<int>& readers, bool shared)
{
    if (shared)
        readers.fetch_add(1, std::memory_order_seq_cst);
    else
        readers.store(readers.load(std::memory_order_relaxed) + 1, std::memory_order_seq_cst);
}

void Leave(std::atomic<int>& readers, bool shared)
{
    if (shared)
        readers.fetch_sub(1, std::memory_order_release);
    else
        readers.store(readers.load(std::memory_order_relaxed) - 1, std::memory_order_release);
}
} // namespace

bool ReadMostlyLock::LockRead()
{
    if (WriterIsThisThread())
        return false;
    int index = ThisThreadsSlot();
    std::atomic<int>& readers = m_Slots[index].readers;
    bool shared = index == kSharedReaderSlot;
    for (;;)
    {
        Enter(readers, shared);
        if (!m_Writing.load(std::memory_order_seq_cst))
            return true;
        // A writer is in or waiting: step out of its way until it is done.
        Leave(readers, shared);
        int spins = 0;
        while (m_Writing.load(std::memory_order_acquire))
            Pause(spins);
    }
}

void ReadMostlyLock::UnlockRead(bool taken)
{
    if (taken)
        Leave(m_Slots[t_ReaderSlot].readers, t_ReaderSlot == kSharedReaderSlot);
}

#pragma once

// A counting semaphore (count 0 at creation). Every failed system call is
// reported through the engine's log and the operation returns.

#include <semaphore.h>

#include "Runtime/Threads/AtomicOps.h"

class Semaphore
{
public:
    Semaphore() { Create(); }
    ~Semaphore() { Destroy(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Create();
    void Destroy();
    // Returns only on a real signal: an interrupted wait is retried, and a
    // failed one is reported and returns false instead of counting as one.
    bool WaitForSignal();
    // Takes a signal already posted; false, at once, when there is none.
    bool TryWaitForSignal();
    void Signal();

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};

// A lock that needs the system call only under contention. Its users hold
// it for a few instructions, so a locker that finds it taken first looks
// again for a moment: queueing on the semaphore costs a sleep and a wake-up,
// which several threads arriving together would pay one after another.
class SemaphoreLock
{
public:
    enum
    {
        kFreeLookups = 256
    };
    SemaphoreLock() : m_Count(0) {}
    void Lock();
    void Unlock();

    class AutoLock
    {
    public:
        explicit AutoLock(SemaphoreLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        SemaphoreLock& m_Lock;
    };

private:
    AtomicInt32 m_Count;
    Semaphore m_Semaphore;
};

#include "Runtime/Threads/Semaphore.h"

#include <cerrno>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The reports name the places the engine's logs have always named for them,
// which tools that read stored logs look for; the close report's path is
// written as it always was, with its leading "./".
const char* const kSemaphoreFile = "Runtime/Threads/Semaphore";
const char* const kSemaphoreCloseFile = "./Runtime/Threads/Semaphore";
enum
{
    kOpenLine = 158,
    kCloseLine = 168,
    kWaitLine = 178,
    kPostLine = 188
};

void ReportSemaphoreFailure(const char* action, int error, const char* file, int line)
{
    ReportMessageString(FormatToString("Failed to %s a semaphore (errno:%d)\n", action, error), 0, file, line,
                        kError, 0);
}
} // namespace

void Semaphore::Create()
{
    if (m_Created)
        return;
    if (sem_init(&m_Semaphore, 0, 0) != 0)
    {
        ReportSemaphoreFailure("open", errno, kSemaphoreFile, kOpenLine);
        return;
    }
    m_Created = true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", errno, kSemaphoreCloseFile, kCloseLine);
    m_Created = false;
}

bool Semaphore::WaitForSignal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("wait on", EINVAL, kSemaphoreFile, kWaitLine);
        return false;
    }
    for (;;)
    {
        if (sem_wait(&m_Semaphore) == 0)
            return true;
        int error = errno;
        // A signal handler interrupted the wait: nothing was posted yet.
        if (error == EINTR)
            continue;
        ReportSemaphoreFailure("wait on", error, kSemaphoreFile, kWaitLine);
        return false;
    }
}

bool Semaphore::TryWaitForSignal()
{
    if (!m_Created)
        return false;
    for (;;)
    {
        if (sem_trywait(&m_Semaphore) == 0)
            return true;
        int error = errno;
        if (error == EINTR)
            continue;
        if (error != EAGAIN)
            ReportSemaphoreFailure("wait on", error, kSemaphoreFile, kWaitLine);
        return false;
    }
}

void Semaphore::Signal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("post to", EINVAL, kSemaphoreFile, kPostLine);
        return;
    }
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to", errno, kSemaphoreFile, kPostLine);
}

void SemaphoreLock::Lock()
{
    // Taken only while it is free: with lockers queued the count is above
    // zero, and the unlocker hands the lock to the first of them.
    for (int i = 0; i < kFreeLookups; ++i)
    {
        if (m_Count.load(std::memory_order_relaxed) == 0 && AtomicCompareExchange(&m_Count, 1, 0))
            return;
        CpuRelax();
    }
    if (AtomicIncrement(&m_Count) == 1)
        return;
    m_Semaphore.WaitForSignal();
}

void SemaphoreLock::Unlock()
{
    if (AtomicDecrement(&m_Count) != 0)
        m_Semaphore.Signal();
}

#include "Runtime/Threads/Semaphore.h"

#include <cerrno>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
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
        ReportSemaphoreFailure("open", errno, __FILE__, __LINE__);
        return;
    }
    m_Created = true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", errno, __FILE__, __LINE__);
    m_Created = false;
}

bool Semaphore::WaitForSignal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("wait on", EINVAL, __FILE__, __LINE__);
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
        ReportSemaphoreFailure("wait on", error, __FILE__, __LINE__);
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
            ReportSemaphoreFailure("wait on", error, __FILE__, __LINE__);
        return false;
    }
}

void Semaphore::Signal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("post to", EINVAL, __FILE__, __LINE__);
        return;
    }
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to", errno, __FILE__, __LINE__);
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

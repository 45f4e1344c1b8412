/*
 * Wraps one POSIX thread: Run starts it, ThreadEntry carries it through naming, allocator setup,
 * body and cleanup, and WaitForExit joins it. Two atomics link the threads: m_Running, cleared by
 * the new thread once the body returns, and m_QuitRequested, which the body has to poll itself. A
 * started thread must be joined before its Thread is destroyed or run again. A priority chosen
 * before Run is kept and applied once the thread exists.
 */
#include "Runtime/Threads/Thread.h"

#include <sched.h>
#include <cerrno>
#include <time.h>

#include <cmath>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

Thread::ThreadID Thread::mainThreadId = pthread_self();

namespace
{
// The reports name the places the engine's logs have always named for them.
const char* const kThreadFile = "Runtime/Threads/Thread";
enum
{
    kGetSchedParamLine = 148,
    kSetSchedParamLine = 183,
    kNotCleanedUpLine = 473,
    kJoinLine = 529,
    kStillRunningLine = 535
};

void ReportThreadError(const std::string& message, int line)
{
    ReportMessageString(message, 0, kThreadFile, line, kError, 0);
}
} // namespace

Thread::Thread()
    : m_Thread(),
      m_HasThread(false),
      m_DefaultPriority(0),
      m_Processor(-1),
      m_UserData(nullptr),
      m_EntryPoint(nullptr),
      m_Running(false),
      m_QuitRequested(false),
      m_Priority(kNormalPriority),
      m_Name(nullptr)
{
}

// Does not join. m_HasThread stays set after the body returns, so even a finished thread needs
// WaitForExit first.
Thread::~Thread()
{
    if (m_Running.load() || m_HasThread)
        ReportThreadError("***Thread was not cleaned up!***", kNotCleanedUpLine);
}

void* Thread::ThreadEntry(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    // The system's tools (a debugger, top, a profile) show the thread by its
    // name, cut to the 15 characters the system keeps.
    if (thread->m_Name != nullptr)
    {
        char name[16];
        strncpy(name, thread->m_Name, sizeof(name) - 1);
        // strncpy writes no terminator when the name has 15 characters or more.
        name[sizeof(name) - 1] = 0;
        pthread_setname_np(pthread_self(), name);
    }
    GetMemoryManager().ThreadInitialize(kWorkerThreadTempAllocatorSize);
    int result = thread->m_EntryPoint(thread->m_UserData);
    // Whoever polls IsRunning sees the body's results once it reads false.
    thread->m_Running.store(false, std::memory_order_seq_cst);
    // m_Running is already false here, so IsRunning can read false while the thread is still
    // ending; only the join proves it is gone.
    GetMemoryManager().ThreadCleanup();
    return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

void Thread::Run(EntryFunction entry, void* userData, uint32_t stackSize, int processor)
{
    m_QuitRequested = false;
    m_EntryPoint = entry;
    m_UserData = userData;
    // Set before the thread exists: a short body could finish at once, and setting it afterwards
    // would overwrite its false.
    m_Running = true;

    int error;
    if (stackSize != 0)
    {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, stackSize);
        error = pthread_create(&m_Thread, &attributes, ThreadEntry, this);
        pthread_attr_destroy(&attributes);
    }
    else
    {
        error = pthread_create(&m_Thread, nullptr, ThreadEntry, this);
    }
    if (error != 0)
    {
        ErrorString(FormatToString("Error creating thread: %d", error));
        m_Running = false;
        return;
    }
    m_HasThread = true;

    int policy;
    sched_param param;
    // The priority the thread starts with is what kNormalPriority later maps to, so it is read
    // before ApplyPriority can change it.
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;
    m_Processor = processor;
    if (m_Priority != kNormalPriority)
        ApplyPriority();
}

void Thread::WaitForExit(bool requestQuit)
{
    // Stopping is cooperative: the join below blocks until the body returns, however long it takes
    // to notice the request.
    if (m_Running.load() && requestQuit)
        m_QuitRequested = true;
    if (m_HasThread)
    {
        int error = pthread_join(m_Thread, nullptr);
        if (error != 0)
            ReportThreadError(FormatToString("Error joining threads: %d", error), kJoinLine);
        m_HasThread = false;
    }
    if (m_Running.load())
        ReportThreadError("Thread shouldn't be running anymore", kStillRunningLine);
    m_Running = false;
}

int Thread::SchedulingPriority(int priority, int minimum, int maximum, int defaultPriority)
{
    switch (priority)
    {
    case kHighPriority:
        return maximum;
    case kNormalPriority:
        return defaultPriority;
    case kBelowNormalPriority:
        // Halfway from the minimum to the default: 1 and 31 give 1 + 15 = 16.
        return minimum + (defaultPriority - minimum) / 2;
    default:
        return minimum;
    }
}

bool Thread::SetPriority(int priority)
{
    bool changed = priority != m_Priority;
    m_Priority = priority;
    // Without a live thread the value just waits in m_Priority for Run.
    if (!m_Running.load() || !m_HasThread || !changed)
        return true;
    return ApplyPriority();
}

bool Thread::ApplyPriority()
{
    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
    {
        ReportThreadError("pthread_getschedparam(m_Thread, &policy, &param)", kGetSchedParamLine);
        return false;
    }
    param.sched_priority = SchedulingPriority(m_Priority, sched_get_priority_min(policy),
                                              sched_get_priority_max(policy), m_DefaultPriority);
    if (pthread_setschedparam(m_Thread, policy, &param) != 0)
    {
        ReportThreadError("pthread_setschedparam(m_Thread, policy, &param)", kSetSchedParamLine);
        return false;
    }
    return true;
}

void Thread::SleepDuration(double seconds, long& wholeSeconds, long& nanoseconds)
{
    float value = (float)seconds;
    double whole = std::floor(value);
    wholeSeconds = (long)whole;
    long microseconds = (long)((seconds - whole) * 1000000.0);
    nanoseconds = microseconds * 1000;
    // nanosleep rejects values outside 0 to 999999999. Rounding to float can move the whole part
    // off the true floor: 16777217.0 becomes 16777216, which leaves a full 1000000000 to be cut
    // here.
    if (nanoseconds < 0)
        nanoseconds = 0;
    if (nanoseconds > 999999999)
        nanoseconds = 999999999;
}

void Thread::Sleep(double seconds)
{
    long wholeSeconds;
    long nanoseconds;
    SleepDuration(seconds, wholeSeconds, nanoseconds);
    // -0.5 floors to -1, so negative durations return at once.
    if (wholeSeconds < 0)
        return;
    timespec request;
    request.tv_sec = wholeSeconds;
    request.tv_nsec = nanoseconds;
    timespec remaining;
    // A signal must not cut the sleep short.
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

uint64_t AbsoluteTimeToNanoseconds(uint64_t ticks, uint32_t numerator, uint32_t denominator)
{
    if (denominator == 0)
        return 0;
    // Multiplying first keeps the fraction: 10 ticks at 125/3 give 416, not 375. The product has
    // to fit in 64 bits.
    return ticks * numerator / denominator;
}

uint64_t AbsoluteTimeToNanoseconds(uint64_t ticks)
{
    // The monotonic clock counts nanoseconds: a 1/1 timebase.
    return AbsoluteTimeToNanoseconds(ticks, 1, 1);
}

uint64_t GetAbsoluteTime()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000000ull + (uint64_t)now.tv_nsec;
}

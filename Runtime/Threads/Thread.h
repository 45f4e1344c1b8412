#pragma once

// A thin wrapper over a POSIX thread. Every thread started through Run gets
// its own temporary-memory allocator for its whole life.

#include <pthread.h>

#include <atomic>
#include <cstdint>

class Thread
{
public:
    typedef pthread_t ThreadID;
    typedef int (*EntryFunction)(void* userData);

    enum Priority
    {
        kLowPriority = 0,
        kBelowNormalPriority = 1,
        kNormalPriority = 2,
        kHighPriority = 4
    };

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread; a stack size of 0 takes the system default.
    void Run(EntryFunction entry, void* userData, uint32_t stackSize = 0, int processor = -1);
    // Joins the thread; with `requestQuit` the body is first asked to stop.
    void WaitForExit(bool requestQuit = true);

    bool IsRunning() const { return m_Running.load(); }
    bool IsQuitRequested() const { return m_QuitRequested.load(); }
    bool HasHandle() const { return m_HasThread; }

    // Returns false when the system refused the new scheduling priority.
    bool SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    int GetDefaultSchedulingPriority() const { return m_DefaultPriority; }
    // The scheduling priority for a priority value, given a policy's range.
    static int SchedulingPriority(int priority, int minimum, int maximum, int defaultPriority);

    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    int GetProcessor() const { return m_Processor; }

    static void Sleep(double seconds);
    // The seconds and nanoseconds Sleep waits for.
    static void SleepDuration(double seconds, long& wholeSeconds, long& nanoseconds);

    static ThreadID CurrentThreadId() { return pthread_self(); }
    static bool IsCurrentThread(ThreadID id) { return pthread_equal(id, pthread_self()) != 0; }
    static bool CurrentThreadIsMainThread() { return IsCurrentThread(mainThreadId); }

    // The thread that ran the program's static initialisers.
    static ThreadID mainThreadId;

private:
    static void* ThreadEntry(void* thread);
    bool ApplyPriority();

    pthread_t m_Thread;
    bool m_HasThread;
    int m_DefaultPriority;
    int m_Processor;
    void* m_UserData;
    EntryFunction m_EntryPoint;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitRequested;
    int m_Priority;
    const char* m_Name;
};

// Machine absolute time (nanosecond ticks on this system) to nanoseconds.
uint64_t AbsoluteTimeToNanoseconds(uint64_t ticks);
// The conversion for an explicit timebase (numerator / denominator).
uint64_t AbsoluteTimeToNanoseconds(uint64_t ticks, uint32_t numerator, uint32_t denominator);
uint64_t GetAbsoluteTime();

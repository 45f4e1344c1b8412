#pragma once

// Runs small jobs on a fixed set of worker threads. Jobs are submitted in
// groups; the thread that owns a group waits for the whole group and runs
// the group's remaining jobs itself while it waits.
//
//   int group = scheduler.BeginGroup(count);
//   for (...) scheduler.SubmitJob(group, Function, data, &result);
//   scheduler.WaitForGroup(group);
//
// A burst of jobs of one function is better handed over at once with
// SubmitJobs: the workers find them all together, instead of one after
// another while they contend with the submitter for the group's counters.

#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/dynamic_array.h"

typedef void* (*JobFunc)(void* userData);

struct JobInfo
{
    JobFunc func;
    void* userData;
    void** result;
};

class JobScheduler
{
public:
    enum
    {
        kMaxWorkers = 128,
        kDefaultGroupCount = 4,
        kJobArrayGranularity = 256,
        // How long an idle worker looks for work before it sleeps: longer
        // than the gap between a frame's job groups, which a worker's
        // wake-up would otherwise add to each group.
        kIdleSpinNanoseconds = 50000,
        // How long a group's owner looks for the group's end before it
        // sleeps until the last job signals.
        kGroupEndSpinNanoseconds = 50000,
        // How many sleeping workers may be on their way up at once. A
        // submitter wakes no more than these; each worker that comes up
        // and finds jobs nobody is coming for wakes the next ones, so the
        // wake-ups (each a system call and a processor interrupt) are
        // shared among the workers instead of all falling on the
        // submitting thread.
        kWakesInFlight = 2
    };

    JobScheduler(int workerCount, int groupCount, int firstProcessor = -1);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // A group for up to `jobCount` jobs, or -1 when every group is in use.
    int BeginGroup(int jobCount);
    // True when the job was accepted (or, without workers, run at once).
    bool SubmitJob(int group, JobFunc func, void* userData, void** result);
    // `count` jobs of `func`, one for each of userData[0..count), published
    // together. True when all were accepted (or, without workers, run at
    // once); false, with none accepted, when the group has no room for them.
    bool SubmitJobs(int group, JobFunc func, void* const* userData, int count);
    void WaitForGroup(int group);

    int GetWorkerCount() const { return m_WorkerCount; }
    int GetGroupCount() const { return m_GroupCount; }

    // Worker count for a device: one less than its processors, at most 128.
    static int WorkerCountForProcessors(int processorCount);

private:
    struct JobGroup
    {
        AtomicInt32 pending;
        int activeWorkers;
        AtomicInt32 nextJob;
        AtomicInt32 jobCount;
        int capacity;
        dynamic_array<JobInfo> jobs;
        Semaphore doneSemaphore;
        JobGroup() : pending(-1), activeWorkers(0), nextJob(0), jobCount(0), capacity(0), jobs(kMemDynamicArray) {}
    };

    static int WorkerLoop(void* scheduler);
    bool IsValidGroup(int group) const { return group >= 0 && group < m_GroupCount; }
    // results may be null, and so may each of its entries.
    bool Submit(int group, JobFunc func, void* const* userData, void** const* results, int count);
    bool TakeJob(JobGroup& group, JobInfo& job);
    void RunJob(JobGroup& group, const JobInfo& job);
    bool FetchJob(int& currentGroup, JobInfo& job, int& jobGroup);
    void WakeForUnclaimedJobs();
    int UnclaimedJobs() const;
    bool HasWork() const;
    bool SpinForWork() const;
    bool SpinForGroupEnd(JobGroup& group) const;

    JobGroup* m_Groups;
    int m_GroupCount;
    int m_WorkerCount;
    Thread* m_Workers;
    std::atomic<bool> m_Quit;
    SemaphoreLock m_Lock;
    Semaphore m_WorkerSemaphore;
    AtomicInt32 m_IdleWorkers;
    // Workers signalled and not yet back at work.
    AtomicInt32 m_WakingWorkers;
    std::atomic<int> m_LastServedGroup;
};

// The program's scheduler, created at engine start-up. Without an argument
// the processor count is asked of the system.
void CreateJobScheduler();
void CreateJobScheduler(int processorCount);
JobScheduler& GetJobScheduler();
void DestroyJobScheduler();

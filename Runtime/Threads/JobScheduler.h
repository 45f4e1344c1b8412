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
// A burst that opens its group is also dealt out in runs, one for each
// thread (the group's owner and every worker), and each thread takes its
// own run before it helps with the others: a frame's recurring jobs (the
// same systems in the same order) then run where they ran the frame before,
// on data still in that core's cache.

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
        // How long at most an idle worker looks for work while a group is
        // open: its jobs may all be taken, but the frame's next group
        // follows within microseconds of its end.
        kOpenGroupSpinNanoseconds = 1000000,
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
    // A thread's run of a dealt burst: jobs [next, end) of the group's table.
    struct alignas(64) DealtRun
    {
        AtomicInt32 next;
        int end;
        DealtRun() : next(0), end(0) {}
    };

    // The counters each job changes (pending, dealtLeft) and the one each
    // worker changes as it comes and goes sit on cache lines of their own:
    // idle workers keep reading the group's counts, and every write to a
    // line they share costs each of them a transfer of it.
    struct JobGroup
    {
        alignas(64) AtomicInt32 pending;
        // Workers in the group: each joins before it looks for a job there
        // and leaves when it finds none.
        alignas(64) AtomicInt32 activeWorkers;
        // Jobs past the dealt burst, taken in order: the next one to take.
        alignas(64) AtomicInt32 nextJob;
        AtomicInt32 jobCount;
        int capacity;
        dynamic_array<JobInfo> jobs;
        // The burst that opened the group, dealt out in one run per thread
        // (the first for the owner, then one per worker); `dealtLeft` counts
        // its jobs nobody has taken yet.
        DealtRun* runs;
        alignas(64) AtomicInt32 dealtLeft;
        alignas(64) Semaphore doneSemaphore;
        JobGroup()
            : pending(-1), activeWorkers(0), nextJob(0), jobCount(0), capacity(0), jobs(kMemDynamicArray),
              runs(nullptr), dealtLeft(0)
        {
        }
        ~JobGroup() { delete[] runs; }
    };

    static int WorkerLoop(void* scheduler);
    // The first worker's body: it starts the other workers, then works.
    static int StartWorkersAndWork(void* scheduler);
    bool IsValidGroup(int group) const { return group >= 0 && group < m_GroupCount; }
    // results may be null, and so may each of its entries.
    bool Submit(int group, JobFunc func, void* const* userData, void** const* results, int count);
    bool TakeJob(JobGroup& group, JobInfo& job);
    bool TakeDealtJob(JobGroup& group, JobInfo& job);
    void DealBurst(JobGroup& group, int count);
    // Runs a dealt burst is cut into: the owner's and one per worker.
    int RunCount() const { return m_WorkerCount + 1; }
    void RunJob(JobGroup& group, const JobInfo& job);
    bool FetchJob(int& currentGroup, JobInfo& job, int& jobGroup);
    void WakeForUnclaimedJobs();
    int UnclaimedJobs() const;
    bool HasWork() const;
    static bool HasUnclaimedJobs(const JobGroup& group)
    {
        return group.dealtLeft.load() > 0 || group.nextJob.load() < group.jobCount.load();
    }
    bool HasOpenGroup() const;
    bool SpinForWork() const;
    bool SpinForGroupEnd(JobGroup& group) const;

    JobGroup* m_Groups;
    int m_GroupCount;
    int m_WorkerCount;
    Thread* m_Workers;
    int m_FirstProcessor;
    std::atomic<bool> m_Quit;
    SemaphoreLock m_Lock;
    Semaphore m_WorkerSemaphore;
    AtomicInt32 m_IdleWorkers;
    // Workers signalled and not yet back at work.
    AtomicInt32 m_WakingWorkers;
    std::atomic<int> m_LastServedGroup;
    // Gives each worker, as it starts, its run of dealt bursts (1 and up).
    AtomicInt32 m_StartedWorkers;
    // Set by the first submission, which starts the workers: a program that
    // never hands out a job makes no worker threads.
    std::atomic<bool> m_WorkersStarted;
    void StartWorkers();
};

// The program's scheduler, created at engine start-up and destroyed at its
// clean-up. Without an argument the processor count is asked of the system.
// Code that runs without the engine (tools, tests) gets one made on first
// use from GetJobScheduler; GetJobSchedulerPtr makes none.
void CreateJobScheduler();
void CreateJobScheduler(int processorCount);
JobScheduler& GetJobScheduler();
JobScheduler* GetJobSchedulerPtr();
void DestroyJobScheduler();

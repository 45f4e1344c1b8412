#include "Runtime/Threads/JobScheduler.h"

#include <unistd.h>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemInformation.h"

namespace
{
JobScheduler* s_JobScheduler = nullptr;
// The run of a dealt burst this thread takes first: a worker's own, 0 for
// every other thread (a group's owner).
thread_local int t_DealtRun = 0;
} // namespace

int JobScheduler::WorkerCountForProcessors(int processorCount)
{
    int workers = processorCount - 1;
    if (workers < 0)
        workers = 0;
    return workers > kMaxWorkers ? (int)kMaxWorkers : workers;
}

JobScheduler::JobScheduler(int workerCount, int groupCount, int firstProcessor)
    : m_Groups(nullptr),
      m_GroupCount(groupCount > 0 ? groupCount : 0),
      m_WorkerCount(workerCount > 0 ? workerCount : 0),
      m_Workers(nullptr),
      m_FirstProcessor(firstProcessor),
      m_Quit(false),
      m_IdleWorkers(0),
      m_WakingWorkers(0),
      m_LastServedGroup(0),
      m_StartedWorkers(0),
      m_WorkersStarted(false)
{
    if (m_WorkerCount > kMaxWorkers)
        m_WorkerCount = kMaxWorkers;
    if (m_GroupCount > 0)
        m_Groups = new JobGroup[m_GroupCount];
    if (m_WorkerCount > 0)
        for (int i = 0; i < m_GroupCount; ++i)
            m_Groups[i].runs = new DealtRun[RunCount()];
    if (m_WorkerCount > 0)
    {
        m_Workers = new Thread[m_WorkerCount];
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].SetName("TavroWorker");
    }
}

void JobScheduler::StartWorkers()
{
    bool expected = false;
    if (!m_WorkersStarted.compare_exchange_strong(expected, true))
        return;
    // The first worker starts the others: making a thread is some tens of
    // microseconds of system calls, a millisecond for a scheduler of fifteen
    // processors that the submitting thread need not wait for. Until they
    // are up, the group's owner runs its jobs itself as it waits.
    m_Workers[0].Run(StartWorkersAndWork, this, 0, m_FirstProcessor < 0 ? -1 : m_FirstProcessor);
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount > 0 && m_WorkersStarted.load())
    {
        m_Quit.store(true, std::memory_order_seq_cst);
        for (int i = 0; i < m_WorkerCount; ++i)
            m_WorkerSemaphore.Signal();
        // The first worker has started every other one by the time it ends.
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].WaitForExit(true);
    }
    delete[] m_Workers;
    delete[] m_Groups;
}

int JobScheduler::StartWorkersAndWork(void* argument)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(argument);
    const int first = scheduler->m_FirstProcessor;
    for (int i = 1; i < scheduler->m_WorkerCount; ++i)
        scheduler->m_Workers[i].Run(WorkerLoop, scheduler, 0, first < 0 ? -1 : first + i);
    return WorkerLoop(argument);
}

int JobScheduler::BeginGroup(int jobCount)
{
    if (jobCount < 0)
    {
        ErrorString(FormatToString("JobScheduler: invalid job count %d", jobCount));
        return -1;
    }
    m_Lock.Lock();
    int found = -1;
    for (int i = 0; i < m_GroupCount && found < 0; ++i)
        if (m_Groups[i].pending.load() == -1 && m_Groups[i].activeWorkers.load() == 0)
            found = i;
    for (int i = 0; i < m_GroupCount && found < 0; ++i)
        if (m_Groups[i].pending.load() == -1)
            found = i;
    if (found < 0)
    {
        m_Lock.Unlock();
        ErrorString("JobScheduler: too many job groups");
        return -1;
    }

    JobGroup& group = m_Groups[found];
    group.pending.store(1);
    // Workers still in the group from its last use are on their way out:
    // every job is taken, so none finds more.
    while (group.activeWorkers.load() != 0)
        sched_yield();
    // A worker that joins from here on finds nothing to take until the new
    // jobs are published: the count goes to zero before the next job does,
    // so no worker sees the next job at zero and an old count above it.
    group.jobCount.store(0);
    group.nextJob.store(0);
    group.dealtLeft.store(0);
    size_t rounded = ((size_t)jobCount + kJobArrayGranularity - 1) / kJobArrayGranularity * kJobArrayGranularity;
    group.jobs.reserve(rounded);
    group.jobs.resize_uninitialized(jobCount);
    group.capacity = jobCount;
    m_Lock.Unlock();
    return found;
}

bool JobScheduler::SubmitJob(int groupIndex, JobFunc func, void* userData, void** result)
{
    return Submit(groupIndex, func, &userData, &result, 1);
}

bool JobScheduler::SubmitJobs(int groupIndex, JobFunc func, void* const* userData, int count)
{
    return Submit(groupIndex, func, userData, nullptr, count);
}

bool JobScheduler::Submit(int groupIndex, JobFunc func, void* const* userData, void** const* results, int count)
{
    if (!IsValidGroup(groupIndex) || m_Groups[groupIndex].pending.load() == -1)
    {
        ErrorString("Invalid job group ID");
        return false;
    }
    if (count <= 0)
        return true;
    if (m_WorkerCount <= 0)
    {
        for (int i = 0; i < count; ++i)
        {
            void* value = func(userData[i]);
            if (results != nullptr && results[i] != nullptr)
                *results[i] = value;
        }
        return true;
    }

    if (!m_WorkersStarted.load(std::memory_order_relaxed))
        StartWorkers();
    JobGroup& group = m_Groups[groupIndex];
    int first = group.jobCount.load();
    // The job table was sized by BeginGroup; workers read it concurrently, so
    // it cannot grow here.
    if (count > group.capacity - first)
    {
        ErrorString(FormatToString("JobScheduler: job group %d holds only %d jobs", groupIndex, group.capacity));
        return false;
    }
    AtomicAdd(&group.pending, count);
    for (int i = 0; i < count; ++i)
    {
        JobInfo& job = group.jobs[first + i];
        job.func = func;
        job.userData = userData[i];
        job.result = results != nullptr ? results[i] : nullptr;
    }
    // One store publishes them all: a worker that sees the count sees the
    // jobs below it (and a dealt burst's runs).
    if (first == 0 && count > 1)
        DealBurst(group, count);
    AtomicAdd(&group.jobCount, count);
    WakeForUnclaimedJobs();
    return true;
}

int JobScheduler::UnclaimedJobs() const
{
    int unclaimed = 0;
    for (int i = 0; i < m_GroupCount; ++i)
    {
        int left = m_Groups[i].jobCount.load() - m_Groups[i].nextJob.load();
        unclaimed += left > 0 ? left : 0;
        unclaimed += m_Groups[i].dealtLeft.load();
    }
    return unclaimed;
}

void JobScheduler::WakeForUnclaimedJobs()
{
    while (m_IdleWorkers.load() > 0)
    {
        int waking = m_WakingWorkers.load();
        if (waking >= kWakesInFlight || UnclaimedJobs() <= waking)
            return;
        if (AtomicDecrement(&m_IdleWorkers) < 0)
        {
            AtomicIncrement(&m_IdleWorkers);
            return;
        }
        AtomicIncrement(&m_WakingWorkers);
        m_WorkerSemaphore.Signal();
    }
}

void JobScheduler::DealBurst(JobGroup& group, int count)
{
    // Runs of neighbouring jobs, as even as the count allows; the jobs past
    // the burst are taken in order after it.
    const int runs = RunCount();
    for (int i = 0; i < runs; ++i)
    {
        group.runs[i].next.store(int(int64_t(count) * i / runs), std::memory_order_relaxed);
        group.runs[i].end = int(int64_t(count) * (i + 1) / runs);
    }
    group.nextJob.store(count, std::memory_order_relaxed);
    group.dealtLeft.store(count);
}

bool JobScheduler::TakeDealtJob(JobGroup& group, JobInfo& job)
{
    // This thread's own run first, then the others' in turn: a worker that
    // is late (or asleep) leaves its run to whoever comes by.
    const int runs = RunCount();
    const int own = t_DealtRun < runs ? t_DealtRun : 0;
    for (int i = 0; i < runs; ++i)
    {
        DealtRun& run = group.runs[(own + i) % runs];
        if (run.next.load(std::memory_order_relaxed) >= run.end)
            continue;
        const int index = AtomicIncrement(&run.next) - 1;
        if (index < run.end)
        {
            AtomicDecrement(&group.dealtLeft);
            job = group.jobs[index];
            return true;
        }
    }
    return false;
}

bool JobScheduler::TakeJob(JobGroup& group, JobInfo& job)
{
    if (group.dealtLeft.load() > 0 && TakeDealtJob(group, job))
        return true;
    for (;;)
    {
        int next = group.nextJob.load();
        if (next >= group.jobCount.load())
            return false;
        if (AtomicCompareExchange(&group.nextJob, next + 1, next))
        {
            job = group.jobs[next];
            return true;
        }
    }
}

void JobScheduler::RunJob(JobGroup& group, const JobInfo& job)
{
    void* value = job.func(job.userData);
    if (job.result != nullptr)
    {
        MemoryBarrier();
        *job.result = value;
    }
    if (AtomicDecrement(&group.pending) == 0)
        group.doneSemaphore.Signal();
}

bool JobScheduler::FetchJob(int& currentGroup, JobInfo& job, int& jobGroup)
{
    if (currentGroup >= 0 && currentGroup == m_LastServedGroup.load() && TakeJob(m_Groups[currentGroup], job))
    {
        jobGroup = currentGroup;
        return true;
    }
    // A worker joins a group before it looks for a job there, and a group
    // is not begun again while a worker is in it: no lock, so workers that
    // come to a burst together do not queue for one.
    if (currentGroup >= 0)
        AtomicDecrement(&m_Groups[currentGroup].activeWorkers);
    currentGroup = -1;
    int start = m_LastServedGroup.load();
    for (int i = 0; i < m_GroupCount; ++i)
    {
        int index = (start + i) % m_GroupCount;
        JobGroup& group = m_Groups[index];
        if (!HasUnclaimedJobs(group))
            continue;
        AtomicIncrement(&group.activeWorkers);
        if (TakeJob(group, job))
        {
            if (m_LastServedGroup.load(std::memory_order_relaxed) != index)
                m_LastServedGroup.store(index);
            currentGroup = index;
            jobGroup = index;
            return true;
        }
        AtomicDecrement(&group.activeWorkers);
    }
    return false;
}

bool JobScheduler::HasWork() const
{
    for (int i = 0; i < m_GroupCount; ++i)
        if (HasUnclaimedJobs(m_Groups[i]))
            return true;
    return false;
}

bool JobScheduler::HasOpenGroup() const
{
    for (int i = 0; i < m_GroupCount; ++i)
        if (m_Groups[i].pending.load(std::memory_order_relaxed) > 0)
            return true;
    return false;
}

bool JobScheduler::SpinForWork() const
{
    // Jobs come in bursts (a frame's passes one after another): a worker
    // that has just run out looks again for a few microseconds before it
    // sleeps, so the next burst does not wait for its wake-up.
    //
    // While a group is still open it looks on, up to a bound: a worker that
    // came up late, after its group's jobs were all taken, would otherwise
    // go back to sleep before the group ended and miss the next one too,
    // and a frame's groups would then be run by the few workers that
    // happened to be awake. Past the first stretch it yields its processor
    // between looks: with more runnable threads than processors, the thread
    // it would keep waiting may be the one running the group's last job.
    uint64_t now = GetAbsoluteTime();
    const uint64_t latest = now + kOpenGroupSpinNanoseconds;
    uint64_t until = now + kIdleSpinNanoseconds;
    const uint64_t firstStretch = until;
    do
    {
        if (m_Quit.load(std::memory_order_relaxed))
            return false;
        if (HasWork())
            return true;
        if (now < firstStretch)
            for (int i = 0; i < 8; ++i)
                CpuRelax();
        else
            sched_yield();
        now = GetAbsoluteTime();
        if (now >= until && now < latest && HasOpenGroup())
            until = std::min(latest, now + kIdleSpinNanoseconds);
    } while (now < until);
    return false;
}

bool JobScheduler::SpinForGroupEnd(JobGroup& group) const
{
    // The group's last jobs are running on workers and end within
    // microseconds; asleep, the waiter would add its own wake-up to them.
    // The spin ends with the last job's signal taken, not with the count
    // at zero: the signal follows the count, and a waiter that went to the
    // semaphore in between would sleep and have the last job wake it.
    const uint64_t until = GetAbsoluteTime() + kGroupEndSpinNanoseconds;
    do
    {
        for (int i = 0; i < 8; ++i)
        {
            if (group.pending.load(std::memory_order_acquire) == 0 && group.doneSemaphore.TryWaitForSignal())
                return true;
            CpuRelax();
        }
    } while (GetAbsoluteTime() < until);
    return false;
}

int JobScheduler::WorkerLoop(void* argument)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(argument);
    t_DealtRun = AtomicIncrement(&scheduler->m_StartedWorkers);
    int currentGroup = -1;
    // Set while this worker is back from sleep or a spin and has not yet
    // passed the wake-ups on.
    bool arriving = true;
    // A worker that has run no job yet sleeps at once when it finds none:
    // the look before sleeping waits for a frame's next burst, and before
    // the first there is none to wait for (the workers start with the
    // engine, whose start-up they would only slow down).
    bool worked = false;
    while (!scheduler->m_Quit.load())
    {
        JobInfo job;
        int jobGroup;
        if (scheduler->FetchJob(currentGroup, job, jobGroup))
        {
            if (arriving)
            {
                arriving = false;
                scheduler->WakeForUnclaimedJobs();
            }
            worked = true;
            scheduler->RunJob(scheduler->m_Groups[jobGroup], job);
        }
        else if (worked && scheduler->SpinForWork())
        {
            arriving = true;
        }
        else
        {
            AtomicIncrement(&scheduler->m_IdleWorkers);
            // A job submitted after the fetch above but before the count
            // went up found no idle worker to wake: look once more, and
            // take the count back as a submitter would. If a submitter
            // claimed it meanwhile, its signal is on the way.
            if (scheduler->HasWork())
            {
                if (AtomicDecrement(&scheduler->m_IdleWorkers) >= 0)
                {
                    arriving = true;
                    continue;
                }
                AtomicIncrement(&scheduler->m_IdleWorkers);
            }
            scheduler->m_WorkerSemaphore.WaitForSignal();
            AtomicDecrement(&scheduler->m_WakingWorkers);
            arriving = true;
        }
    }
    if (currentGroup >= 0)
        AtomicDecrement(&scheduler->m_Groups[currentGroup].activeWorkers);
    return 0;
}

void JobScheduler::WaitForGroup(int groupIndex)
{
    if (!IsValidGroup(groupIndex) || m_Groups[groupIndex].pending.load() == -1)
    {
        ErrorString("Invalid job group ID");
        return;
    }
    JobGroup& group = m_Groups[groupIndex];
    if (AtomicDecrement(&group.pending) != 0)
    {
        m_LastServedGroup.store(groupIndex);
        JobInfo job;
        while (TakeJob(group, job))
            RunJob(group, job);
        if (!SpinForGroupEnd(group))
            group.doneSemaphore.WaitForSignal();
    }
    AtomicDecrement(&group.pending);
}

void CreateJobScheduler(int processorCount)
{
    if (s_JobScheduler != nullptr)
        return;
    s_JobScheduler = new JobScheduler(JobScheduler::WorkerCountForProcessors(processorCount),
                                      JobScheduler::kDefaultGroupCount, -1);
}

void CreateJobScheduler()
{
    CreateJobScheduler(GetUsableProcessorCount());
}

JobScheduler& GetJobScheduler()
{
    if (s_JobScheduler == nullptr)
        CreateJobScheduler();
    return *s_JobScheduler;
}

JobScheduler* GetJobSchedulerPtr()
{
    return s_JobScheduler;
}

void DestroyJobScheduler()
{
    delete s_JobScheduler;
    s_JobScheduler = nullptr;
}

#include "Runtime/Threads/JobScheduler.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SystemInformation.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
void* Square(void* data)
{
    intptr_t value = (intptr_t)data;
    return (void*)(value * value);
}

std::atomic<bool> s_Squared(false);
void* SquareAndTell(void* data)
{
    s_Squared = true;
    return Square(data);
}

std::atomic<int> s_Runs(0);
void* CountRun(void*)
{
    s_Runs++;
    return nullptr;
}
} // namespace

TEST(JobScheduler, WorkerCountIsProcessorsLessOneUpTo128)
{
    struct Case
    {
        int processors;
        int workers;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 3}, {129, 128}, {200, 128}};
    for (const Case& c : cases)
        EXPECT_EQ(c.workers, JobScheduler::WorkerCountForProcessors(c.processors)) << c.processors;
}

namespace
{
// The threads of this process the system knows by the workers' name (the
// runtime libraries start threads of their own as they please).
int WorkerThreadsOfThisProcess()
{
    std::set<std::string> tasks;
    ListDirectory("/proc/self/task", tasks);
    int workers = 0;
    for (const std::string& task : tasks)
    {
        // The system's files report no size: read as a stream.
        std::ifstream comm(JoinPath(task, "comm"));
        std::string name;
        if (std::getline(comm, name) && name == "TavroWorker")
            workers++;
    }
    return workers;
}
} // namespace

// A scheduler makes its workers with the first job handed to it: a program
// that never hands one out (most of the player's runs before their first
// frame) makes no threads for it, and one destroyed unused has none to end.
TEST(JobScheduler, WorkersStartWithTheFirstSubmission)
{
    ASSERT_EQ(0, WorkerThreadsOfThisProcess());
    {
        JobScheduler unused(4, 2);
        EXPECT_EQ(0, WorkerThreadsOfThisProcess());
    }
    JobScheduler scheduler(4, 2);
    // Time enough for workers that were started to be up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(0, WorkerThreadsOfThisProcess());
    int group = scheduler.BeginGroup(64);
    EXPECT_EQ(0, WorkerThreadsOfThisProcess());
    std::vector<void*> data(64);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (void*)(intptr_t)i;
    s_Runs = 0;
    ASSERT_TRUE(scheduler.SubmitJobs(group, CountRun, data.data(), (int)data.size()));
    scheduler.WaitForGroup(group);
    EXPECT_EQ(64, s_Runs.load());
    // The first worker starts the other three.
    for (int i = 0; i < 5000 && WorkerThreadsOfThisProcess() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(4, WorkerThreadsOfThisProcess());
}

TEST(JobScheduler, WithoutWorkersJobsRunInsideSubmit)
{
    JobScheduler scheduler(0, 4);
    int group = scheduler.BeginGroup(2);
    ASSERT_EQ(0, group);
    void* result = nullptr;
    EXPECT_TRUE(scheduler.SubmitJob(group, Square, (void*)7, &result));
    EXPECT_EQ((void*)49, result);
    scheduler.WaitForGroup(group);
    EXPECT_EQ(0, scheduler.BeginGroup(1));
}

TEST(JobScheduler, EveryResultSlotIsFilledAfterTheWait)
{
    JobScheduler scheduler(2, 4);
    const int count = 1000;
    std::vector<void*> results(count, nullptr);
    int group = scheduler.BeginGroup(count);
    ASSERT_GE(group, 0);
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(scheduler.SubmitJob(group, Square, (void*)(intptr_t)i, &results[i]));
    scheduler.WaitForGroup(group);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ((void*)(intptr_t)(i * i), results[i]) << i;
}

TEST(JobScheduler, GroupsAreReusedAcrossManyRounds)
{
    JobScheduler scheduler(3, 4);
    s_Runs = 0;
    for (int round = 0; round < 300; ++round)
    {
        int first = scheduler.BeginGroup(5);
        int second = scheduler.BeginGroup(300);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        for (int i = 0; i < 5; ++i)
            scheduler.SubmitJob(first, CountRun, nullptr, nullptr);
        for (int i = 0; i < 300; ++i)
            scheduler.SubmitJob(second, CountRun, nullptr, nullptr);
        scheduler.WaitForGroup(second);
        scheduler.WaitForGroup(first);
    }
    EXPECT_EQ(300 * 305, s_Runs.load());
}

TEST(JobScheduler, WaitAfterAllJobsFinishedDoesNotBlock)
{
    JobScheduler scheduler(2, 4);
    void* result = nullptr;
    s_Squared = false;
    int group = scheduler.BeginGroup(1);
    scheduler.SubmitJob(group, SquareAndTell, (void*)3, &result);
    // The result slot is the scheduler's until the wait: the job says when
    // it ran, and the worker has long finished when the wait begins.
    while (!s_Squared)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    scheduler.WaitForGroup(group);
    EXPECT_EQ((void*)9, result);
}

// A job submitted just as the workers run out of work, or after they fell
// asleep, is run by a worker without its owner's wait: none is left behind
// for the owner, whatever the moment of the submission.
TEST(JobScheduler, AJobSubmittedAsWorkersGoIdleStillWakesOne)
{
    JobScheduler scheduler(3, 4);
    for (int round = 0; round < 3000; ++round)
    {
        s_Squared = false;
        void* result = nullptr;
        int group = scheduler.BeginGroup(1);
        scheduler.SubmitJob(group, SquareAndTell, (void*)intptr_t(round % 7), &result);
        while (!s_Squared)
            std::this_thread::yield();
        scheduler.WaitForGroup(group);
        ASSERT_EQ((void*)intptr_t((round % 7) * (round % 7)), result) << "round " << round;
        // Every few rounds the workers are given the time to fall asleep.
        if (round % 8 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::atomic<int> s_Arrived(0);
void* ArriveAndHold(void* data)
{
    // Each job holds its worker until every job has a worker of its own,
    // so no worker can run two of them.
    int jobs = int(intptr_t(data));
    s_Arrived++;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (s_Arrived.load() < jobs && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return (void*)std::hash<std::thread::id>()(std::this_thread::get_id());
}

// The submitter wakes only a few sleeping workers; the ones that come up
// wake the rest. Every sleeping worker must still be reached, again and
// again, without the owner's wait running any of the jobs.
TEST(JobScheduler, WorkersWokenForABurstWakeEveryOtherSleepingWorker)
{
    const int workers = 6;
    JobScheduler scheduler(workers, 4);
    for (int round = 0; round < 20; ++round)
    {
        // Past the workers' spin: all of them are asleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        s_Arrived = 0;
        std::vector<void*> results(workers, nullptr);
        int group = scheduler.BeginGroup(workers);
        for (int i = 0; i < workers; ++i)
            scheduler.SubmitJob(group, ArriveAndHold, (void*)intptr_t(workers), &results[i]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (s_Arrived.load() < workers && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(workers, s_Arrived.load()) << "round " << round << ": a sleeping worker was never woken";
        scheduler.WaitForGroup(group);
        std::set<void*> threads(results.begin(), results.end());
        EXPECT_EQ(size_t(workers), threads.size()) << "round " << round;
        EXPECT_EQ(0u, threads.count((void*)std::hash<std::thread::id>()(std::this_thread::get_id())));
    }
}

TEST(JobScheduler, FifthGroupIsRefused)
{
    JobScheduler scheduler(1, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, scheduler.BeginGroup(1));
    ConsoleCapture capture;
    EXPECT_EQ(-1, scheduler.BeginGroup(1));
    EXPECT_EQ(1u, capture.Count("JobScheduler: too many job groups"));
    for (int i = 0; i < 4; ++i)
        scheduler.WaitForGroup(i);
    EXPECT_EQ(0, scheduler.BeginGroup(1));
    scheduler.WaitForGroup(0);
}

// Group -1 (a failed BeginGroup) and slots past the table used to write
// outside the group table.
TEST(JobScheduler, InvalidGroupsAndExtraJobsAreRefused)
{
    for (int workers : {0, 2})
    {
        JobScheduler scheduler(workers, 4);
        int group = scheduler.BeginGroup(2);
        ConsoleCapture capture;
        const int invalid[] = {-1, 4, 1000, -1000};
        for (int id : invalid)
        {
            EXPECT_FALSE(scheduler.SubmitJob(id, Square, (void*)2, nullptr)) << id;
            scheduler.WaitForGroup(id);
        }
        // Group 1 was never begun.
        EXPECT_FALSE(scheduler.SubmitJob(1, Square, (void*)2, nullptr));
        EXPECT_EQ(2u * 4 + 1, capture.Count("Invalid job group ID"));

        void* results[3] = {};
        EXPECT_TRUE(scheduler.SubmitJob(group, Square, (void*)2, &results[0]));
        EXPECT_TRUE(scheduler.SubmitJob(group, Square, (void*)3, &results[1]));
        if (workers > 0)
        {
            EXPECT_FALSE(scheduler.SubmitJob(group, Square, (void*)4, &results[2]));
            EXPECT_EQ(1u, capture.Count("JobScheduler: job group 0 holds only 2 jobs"));
        }
        scheduler.WaitForGroup(group);
        EXPECT_EQ((void*)4, results[0]);
        EXPECT_EQ((void*)9, results[1]);
        // Waiting twice, or submitting after the wait, finds a free group.
        scheduler.WaitForGroup(group);
        EXPECT_FALSE(scheduler.SubmitJob(group, Square, (void*)2, nullptr));
        // Which group comes back depends on whether a worker is still
        // leaving group 0 (one without lingering workers is preferred).
        int again = scheduler.BeginGroup(1);
        EXPECT_GE(again, 0);
        scheduler.WaitForGroup(again);
    }
}

// A burst handed over at once runs every job once, beside single jobs of
// the same group; a burst the group has no room for is refused whole, and
// without workers a burst runs inside the call.
TEST(JobScheduler, BurstsRunEveryJobOnceAndAreRefusedWhole)
{
    for (int workers : {0, 3})
    {
        SCOPED_TRACE(workers);
        JobScheduler scheduler(workers, 4);
        s_Runs = 0;
        std::vector<void*> data(40, nullptr);
        for (int round = 0; round < 200; ++round)
        {
            int group = scheduler.BeginGroup(42);
            ASSERT_GE(group, 0);
            ASSERT_TRUE(scheduler.SubmitJob(group, CountRun, nullptr, nullptr));
            ASSERT_TRUE(scheduler.SubmitJobs(group, CountRun, data.data(), 40));
            if (workers > 0)
            {
                ConsoleCapture capture;
                EXPECT_FALSE(scheduler.SubmitJobs(group, CountRun, data.data(), 2));
                EXPECT_EQ(1u, capture.Count("JobScheduler: job group"));
            }
            ASSERT_TRUE(scheduler.SubmitJobs(group, CountRun, data.data(), 1));
            ASSERT_TRUE(scheduler.SubmitJobs(group, CountRun, data.data(), 0));
            scheduler.WaitForGroup(group);
        }
        EXPECT_EQ(200 * 42, s_Runs.load());
    }
}

namespace
{
void* CountIntoSlot(void* data)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
    return nullptr;
}
} // namespace

// A burst that opens its group is dealt out in runs, one for each thread:
// whatever its size against the number of runs, and with single jobs and
// bursts after it in the same group, every job runs exactly once.
TEST(JobScheduler, ADealtBurstRunsEachJobExactlyOnce)
{
    for (int workers : {1, 3, 7})
    {
        const int runs = workers + 1;
        for (int size : {2, runs - 1, runs, runs + 1, 3 * runs + 2, 500})
        {
            if (size < 2)
                continue;
            SCOPED_TRACE(testing::Message() << workers << " workers, a burst of " << size);
            JobScheduler scheduler(workers, 4);
            std::vector<std::atomic<int>> counts(size + 3);
            std::vector<void*> burst, tail;
            for (int i = 0; i < size; ++i)
                burst.push_back(&counts[i]);
            tail.push_back(&counts[size + 2]);
            const int rounds = 50;
            for (int round = 0; round < rounds; ++round)
            {
                int group = scheduler.BeginGroup(size + 3);
                ASSERT_GE(group, 0);
                ASSERT_TRUE(scheduler.SubmitJobs(group, CountIntoSlot, burst.data(), size));
                ASSERT_TRUE(scheduler.SubmitJob(group, CountIntoSlot, &counts[size], nullptr));
                ASSERT_TRUE(scheduler.SubmitJob(group, CountIntoSlot, &counts[size + 1], nullptr));
                ASSERT_TRUE(scheduler.SubmitJobs(group, CountIntoSlot, tail.data(), 1));
                scheduler.WaitForGroup(group);
            }
            for (int i = 0; i < size + 3; ++i)
                ASSERT_EQ(rounds, counts[i].load()) << "job " << i;
        }
    }
}

namespace
{
std::atomic<int> s_Blocked(0);
std::atomic<bool> s_Release(false);
void* BlockUntilReleased(void*)
{
    s_Blocked++;
    while (!s_Release.load())
        std::this_thread::yield();
    return nullptr;
}
} // namespace

// The runs dealt to workers that never come (busy with another group's
// jobs) are taken by whoever does: the owner finishes the burst alone.
TEST(JobScheduler, TheOwnerTakesTheRunsOfBusyWorkers)
{
    JobScheduler scheduler(2, 4);
    s_Blocked = 0;
    s_Release = false;
    int busy = scheduler.BeginGroup(2);
    ASSERT_GE(busy, 0);
    ASSERT_TRUE(scheduler.SubmitJob(busy, BlockUntilReleased, nullptr, nullptr));
    ASSERT_TRUE(scheduler.SubmitJob(busy, BlockUntilReleased, nullptr, nullptr));
    while (s_Blocked.load() < 2)
        std::this_thread::yield();

    std::vector<std::atomic<int>> counts(9);
    std::vector<void*> burst;
    for (std::atomic<int>& count : counts)
        burst.push_back(&count);
    int group = scheduler.BeginGroup(9);
    ASSERT_GE(group, 0);
    ASSERT_TRUE(scheduler.SubmitJobs(group, CountIntoSlot, burst.data(), 9));
    scheduler.WaitForGroup(group);
    for (std::atomic<int>& count : counts)
        EXPECT_EQ(1, count.load());

    s_Release = true;
    scheduler.WaitForGroup(busy);
}

TEST(JobScheduler, ProgramSchedulerIsCreatedAndDestroyed)
{
    CreateJobScheduler(3);
    EXPECT_EQ(2, GetJobScheduler().GetWorkerCount());
    EXPECT_EQ(4, GetJobScheduler().GetGroupCount());
    int group = GetJobScheduler().BeginGroup(1);
    void* result = nullptr;
    GetJobScheduler().SubmitJob(group, Square, (void*)5, &result);
    GetJobScheduler().WaitForGroup(group);
    EXPECT_EQ((void*)25, result);
    DestroyJobScheduler();
}

// A process held to fewer processors than the machine has (taskset, a
// container's CPU set) gets workers for the processors it may use: more
// spinning workers than processors only take turns with the main thread.
TEST(JobScheduler, ProgramSchedulerIsSizedByTheProcessorsTheProcessMayUse)
{
    cpu_set_t original;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(original), &original));
    int first = 0;
    while (!CPU_ISSET(first, &original))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(0, sched_setaffinity(0, sizeof(one), &one));
    EXPECT_EQ(1, GetUsableProcessorCount());
    CreateJobScheduler();
    EXPECT_EQ(0, GetJobScheduler().GetWorkerCount());
    DestroyJobScheduler();
    ASSERT_EQ(0, sched_setaffinity(0, sizeof(original), &original));

    EXPECT_EQ(CPU_COUNT(&original), GetUsableProcessorCount());
    EXPECT_LE(GetUsableProcessorCount(), GetProcessorCount());
}

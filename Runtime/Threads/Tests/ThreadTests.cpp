/*
 * Runs the mutex, semaphore, lock, thread, clock and spin primitives with real threads and checks
 * what other threads can observe. The tests mostly start a helper thread, let it reach a known
 * point, check from the main thread, then release and join it before reading its plain results.
 * Flags polled while a helper runs are atomic; plain variables rely on a join or on the lock under
 * test. Several failures would show as a hang rather than a failed check, since a lost wake-up
 * leaves a join waiting.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/SpinWait.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

TEST(Mutex, IsRecursiveAndIsLockedAnswersForOtherThreads)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    // The holder itself gets false here, while another thread gets true below: the answer is about
    // being locked out, not about the mutex being held.
    EXPECT_FALSE(mutex.IsLocked());
    // Both flags start at the opposite of the expected answer, so a helper that wrote nothing
    // would fail the checks.
    bool lockedElsewhere = false;
    bool acquiredElsewhere = true;
    std::thread other([&] {
        lockedElsewhere = mutex.IsLocked();
        acquiredElsewhere = mutex.TryLock();
    });
    other.join();
    EXPECT_TRUE(lockedElsewhere);
    EXPECT_FALSE(acquiredElsewhere);
    mutex.Unlock();
    // Two locks need two unlocks. If the second one did not count, the next thread would still see
    // the mutex locked.
    mutex.Unlock();
    std::thread after([&] { lockedElsewhere = mutex.IsLocked(); });
    after.join();
    EXPECT_FALSE(lockedElsewhere);
}

TEST(Mutex, AutoLockSerialisesUpdates)
{
    Mutex mutex;
    // A plain long, so only the mutex keeps the increments apart: 4 threads times 20000 rounds
    // must give exactly 80000, and a lost update would leave less.
    long counter = 0;
    std::thread threads[4];
    for (std::thread& t : threads)
        t = std::thread([&] {
            for (int i = 0; i < 20000; ++i)
            {
                Mutex::AutoLock lock(mutex);
                ++counter;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(80000, counter);
}

namespace
{
std::atomic<int> s_SignalsHandled(0);
void CountSignal(int)
{
    s_SignalsHandled++;
}
} // namespace

// An interrupted wait used to return as if the semaphore had been signalled.
TEST(Semaphore, InterruptedWaitIsNotASignal)
{
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = CountSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: sem_wait returns EINTR
    // The handler must be in place before the first signal goes out, because the default action of
    // SIGUSR1 ends the process. It is process-wide, so the previous one is put back once the
    // waiter has been joined.
    sigaction(SIGUSR1, &action, &previous);

    Semaphore semaphore;
    std::atomic<bool> returned(false);
    std::atomic<bool> result(false);
    s_SignalsHandled = 0;
    std::thread waiter([&] {
        result = semaphore.WaitForSignal();
        returned = true;
    });
    pthread_t handle = waiter.native_handle();
    for (int i = 0; i < 20; ++i)
    {
        // Aimed at the waiting thread, not the process. The pause lets it handle the signal and go
        // back into its wait; signals of one kind that are still pending merge, so the check below
        // asks for more than zero and not for 20.
        pthread_kill(handle, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(s_SignalsHandled.load(), 0);
    // Each interruption made sem_wait fail with EINTR and the loop in WaitForSignal start over, so
    // only the Signal below may end the wait.
    EXPECT_FALSE(returned.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(result.load());
    sigaction(SIGUSR1, &previous, nullptr);
}

TEST(Semaphore, FailedWaitIsReportedAndReturnsFalse)
{
    Semaphore semaphore;
    // Clears the created flag, so both calls below take their EINVAL branch (22 on Linux) and
    // never touch the destroyed sem_t. The destructor's own Destroy then returns early.
    semaphore.Destroy();
    ConsoleCapture capture;
    EXPECT_FALSE(semaphore.WaitForSignal());
    semaphore.Signal();
    // Position 0 means the wait's report comes first in the captured text. The 178 and 188 are the
    // constants passed to the report, not places in the source.
    EXPECT_EQ(0u, capture.Text().find("Failed to wait on a semaphore (errno:22)\n\n \n"
                                      "(Filename: Runtime/Threads/Semaphore Line: 178)"))
        << capture.Text();
    EXPECT_EQ(1u, capture.Count("Failed to post to a semaphore (errno:22)\n\n \n"
                                "(Filename: Runtime/Threads/Semaphore Line: 188)"))
        << capture.Text();
}

TEST(Semaphore, CountsSignals)
{
    // Both signals are posted before anyone waits, so the count stands at 2 and neither wait
    // blocks. A signal that was not counted would hang the second wait.
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    EXPECT_TRUE(semaphore.WaitForSignal());
    EXPECT_TRUE(semaphore.WaitForSignal());
}

TEST(SemaphoreLock, SecondThreadWaitsUntilUnlock)
{
    SemaphoreLock lock;
    lock.Lock();
    std::atomic<bool> entered(false);
    std::thread second([&] {
        lock.Lock();
        entered = true;
        lock.Unlock();
    });
    // Normally long enough for the second thread to use up its free looks, raise the count from 1
    // to 2 and sleep on the semaphore. The unlock below then brings the count to 1 and posts; the
    // second thread's own unlock reaches 0 and posts nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());
    lock.Unlock();
    second.join();
    EXPECT_TRUE(entered.load());
}

// Lockers that find the lock free take it at once and the rest queue: under
// heavy contention both ways must still let one thread in at a time and lose
// no queued locker.
TEST(SemaphoreLock, ContendedIncrementsAreNeitherLostNorDoubled)
{
    SemaphoreLock lock;
    // These three are plain variables on purpose: the lock alone guards them, so two threads
    // inside together could show as an inside count other than 1 or as a total below 6 * 20000 =
    // 120000.
    int counter = 0;
    int inside = 0;
    bool overlapped = false;
    const int kThreads = 6, kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                lock.Lock();
                if (++inside != 1)
                    overlapped = true;
                ++counter;
                --inside;
                lock.Unlock();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(kThreads * kRounds, counter);
}

namespace
{
// What a test and its thread body share. The atomics may be used while the body runs; reserved and
// onMainThread are plain and are read only after WaitForExit.
struct Body
{
    std::atomic<bool> quitSeen{false};
    std::atomic<bool> release{false};
    size_t reserved = 0;
    // Must be set before Run, because the body asks this object whether it should quit.
    Thread* thread = nullptr;
    bool onMainThread = true;
    std::atomic<uintptr_t> handle{0};

    static int Run(void* data)
    {
        Body* body = static_cast<Body*>(data);
        body->handle = (uintptr_t)pthread_self();
        body->reserved = GetMemoryManager().GetTempAllocator()->GetReservedBytes();
        body->onMainThread = Thread::CurrentThreadIsMainThread();
        while (!body->release.load() && !body->thread->IsQuitRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Tells the two endings apart: true after a quit request, false when release alone ended
        // the loop.
        body->quitSeen = body->thread->IsQuitRequested();
        return 5;
    }
};
} // namespace

TEST(Thread, RunGivesATempAllocatorAndWaitForExitRequestsQuit)
{
    Thread thread;
    Body body;
    body.thread = &thread;
    thread.Run(Body::Run, &body);
    EXPECT_TRUE(thread.IsRunning());
    // Nothing sets release here, so the quit request is the only thing that can end the body.
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(body.quitSeen.load());
    EXPECT_EQ((size_t)kWorkerThreadTempAllocatorSize, body.reserved);
    EXPECT_FALSE(body.onMainThread);
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());

    // The object is reused; without the request the body ends by itself.
    Body second;
    second.thread = &thread;
    thread.Run(Body::Run, &second);
    second.release = true;
    thread.WaitForExit(false);
    EXPECT_FALSE(second.quitSeen.load());
}

TEST(Thread, DestroyingAThreadNotWaitedForIsReported)
{
    Body finished;
    finished.release = true;
    {
        ConsoleCapture capture;
        Thread thread;
        finished.thread = &thread;
        thread.Run(Body::Run, &finished);
        thread.WaitForExit(false);
        EXPECT_FALSE(thread.HasHandle());
        EXPECT_EQ("", capture.Text());
    }
    Body unjoined;
    unjoined.release = true;
    // Declared outside the scope below so that it is still capturing when the thread's destructor
    // makes its report.
    ConsoleCapture capture;
    {
        // The body has ended, but nobody joined the thread.
        Thread thread;
        unjoined.thread = &thread;
        thread.Run(Body::Run, &unjoined);
        // Waits for the body to end without joining it, so the report is about the missing join
        // and not about a body still running.
        while (thread.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(1u, capture.Count("***Thread was not cleaned up!***\n \n(Filename: Runtime/Threads/Thread Line: 473)"))
        << capture.Text();
}

TEST(Thread, SleepDurationSplitsSecondsAndWholeMicroseconds)
{
    // Fractions are cut to whole microseconds: 0.0000004 s is 0.4 us and becomes 0, while 0.0015 s
    // is 1500 us, or 1500000 ns.
    struct Case
    {
        double seconds;
        long wholeSeconds;
        long nanoseconds;
    } cases[] = {{1.25, 1, 250000000}, {0.0000004, 0, 0}, {0.0015, 0, 1500000}, {2.0, 2, 0}, {0.5, 0, 500000000}};
    for (const Case& c : cases)
    {
        long s, ns;
        Thread::SleepDuration(c.seconds, s, ns);
        EXPECT_EQ(c.wholeSeconds, s) << c.seconds;
        EXPECT_EQ(c.nanoseconds, ns) << c.seconds;
    }
}

TEST(Thread, SchedulingPriorityFollowsThePriorityValue)
{
    // The calls below pass minimum 10, maximum 47 and default 31. Below normal lies halfway from
    // minimum to default in whole numbers: 10 + (31 - 10) / 2 = 20.
    struct Case
    {
        int priority;
        int expected;
    } cases[] = {{Thread::kHighPriority, 47}, {Thread::kNormalPriority, 31}, {Thread::kBelowNormalPriority, 20},
                 {Thread::kLowPriority, 10}, {3, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Thread::SchedulingPriority(c.priority, 10, 47, 31)) << c.priority;
}

// The priorities are read back from the running thread. Under the default
// policy every priority is the same, so the thread is started under a
// round-robin policy (which it inherits) when the system allows one.
TEST(Thread, PriorityIsAppliedAndRestored)
{
    pthread_t self = pthread_self();
    int savedPolicy;
    sched_param savedParam;
    ASSERT_EQ(0, pthread_getschedparam(self, &savedPolicy, &savedParam));
    sched_param roundRobin;
    roundRobin.sched_priority = 10;
    if (pthread_setschedparam(self, SCHED_RR, &roundRobin) != 0)
        GTEST_SKIP() << "this system refuses a round-robin policy: every priority would read the same";

    Thread thread;
    Body body;
    body.thread = &thread;
    thread.Run(Body::Run, &body);
    // The new thread took its policy when it was created, so the test's own thread can go back to
    // its saved one at once.
    pthread_setschedparam(self, savedPolicy, &savedParam);
    // The handle stays zero until the body stores it, and the priorities can be read back only
    // through it.
    while (body.handle.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pthread_t handle = (pthread_t)body.handle.load();
    EXPECT_EQ(10, thread.GetDefaultSchedulingPriority());
    const int minimum = sched_get_priority_min(SCHED_RR), maximum = sched_get_priority_max(SCHED_RR);
    // On Linux the round-robin range starts at 1, so below normal gives 1 + (10 - 1) / 2 = 5.
    // Normal comes last, so it has to bring the thread back up from the minimum to the inherited
    // 10.
    struct Case
    {
        int priority, scheduled;
    } cases[] = {{Thread::kHighPriority, maximum},
                 {Thread::kBelowNormalPriority, minimum + (10 - minimum) / 2},
                 {Thread::kLowPriority, minimum},
                 {Thread::kNormalPriority, 10}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(thread.SetPriority(c.priority));
        EXPECT_EQ(c.priority, thread.GetPriority());
        int policy;
        sched_param param;
        ASSERT_EQ(0, pthread_getschedparam(handle, &policy, &param));
        EXPECT_EQ(SCHED_RR, policy);
        EXPECT_EQ(c.scheduled, param.sched_priority) << c.priority;
    }
    thread.WaitForExit(true);
}

TEST(AbsoluteTime, ConvertsWithTheTimebase)
{
    // Ticks times numerator over denominator: 3 * 125 / 3 = 125. Dividing 125 by 3 first would
    // round to 41 and give 123.
    EXPECT_EQ(125u, AbsoluteTimeToNanoseconds(3, 125, 3));
    EXPECT_EQ(1000u, AbsoluteTimeToNanoseconds(1000));
    uint64_t a = GetAbsoluteTime();
    uint64_t b = GetAbsoluteTime();
    // Two readings in a row may be equal, so only going backwards fails.
    EXPECT_LE(a, b);
}

TEST(SpinUntil, EndsOnTheHandOverOrAfterItsBound)
{
    // A hand-over made by another thread some time into the look (never, for
    // the last case), with the look's first stretch and bound.
    struct Case
    {
        // Zero means handed over before the look starts, a negative value never.
        int handOverAfterMicroseconds;
        // Equal to the bound, it keeps the look from yielding before its time is up; at 0 the look
        // yields after every 8 checks.
        uint64_t relaxNanoseconds;
        uint64_t boundNanoseconds;
        bool seen;
    };
    const Case cases[] = {
        {0, 10000, 1000000000, true},         // made already
        {1000, 1000000000, 1000000000, true}, // seen while it only relaxes
        {1000, 0, 1000000000, true},          // seen while it yields
        {-1, 10000, 2000000, false},          // never made: it gives up
    };
    for (const Case& test : cases)
    {
        std::atomic<bool> handedOver(test.handOverAfterMicroseconds == 0);
        std::thread other([&] {
            if (test.handOverAfterMicroseconds <= 0)
                return;
            std::this_thread::sleep_for(std::chrono::microseconds(test.handOverAfterMicroseconds));
            handedOver.store(true);
        });
        // Taken before SpinUntil reads its own start, so the time measured here cannot be shorter
        // than the look itself and the check against the bound needs no tolerance.
        const uint64_t start = GetAbsoluteTime();
        const bool seen = SpinUntil([&] { return handedOver.load(); }, test.relaxNanoseconds, test.boundNanoseconds);
        const uint64_t elapsed = GetAbsoluteTime() - start;
        other.join();
        EXPECT_EQ(test.seen, seen) << "hand-over after " << test.handOverAfterMicroseconds << " us";
        // A look that gave up must have used its whole bound. One that succeeded must have ended
        // earlier, which rules out success found only by the last check after the time ran out.
        if (!test.seen)
            EXPECT_GE(elapsed, test.boundNanoseconds);
        else
            EXPECT_LT(elapsed, test.boundNanoseconds);
    }
}

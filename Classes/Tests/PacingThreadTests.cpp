/*
 * Runs PacingThread on an injected rate, clock and sleep, so frame intervals come from fake time
 * and not from the machine's speed. Frames and sleeps both advance the one shared clock under a
 * mutex, and the tests compare the start times that the frames record. Each test calls Reset
 * before it starts its pacing thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "Classes/FramePacing.h"

namespace
{
// A clock only the frames and the sleeps move, so intervals are exact.
std::mutex gClockMutex;
// Guarded by gClockMutex, as is gSleeps.
double gNow = 0.0;
// Atomic because a test changes it while the pacing thread is running.
std::atomic<int> gRate{60};
std::vector<double> gSleeps;

double FakeClock()
{
    std::lock_guard<std::mutex> lock(gClockMutex);
    return gNow;
}

void FakeSleep(double seconds)
{
    std::lock_guard<std::mutex> lock(gClockMutex);
    gSleeps.push_back(seconds);
    gNow += seconds;
}

int FakeRate()
{
    return gRate.load();
}

struct FrameLog
{
    double cost = 0.005;
    std::vector<double> starts;
};

// The data pointer must be a FrameLog that outlives the serving of the frame.
void Frame(void* data)
{
    FrameLog* log = static_cast<FrameLog*>(data);
    std::lock_guard<std::mutex> lock(gClockMutex);
    log->starts.push_back(gNow);
    // Added after the start is recorded, so an interval is this frame's cost plus the sleep after
    // it: at 60, 0.005 and about 0.0117 seconds.
    gNow += log->cost;
}

void Reset()
{
    // The rate is left as it was; a test that depends on one sets gRate itself.
    std::lock_guard<std::mutex> lock(gClockMutex);
    gNow = 0.0;
    gSleeps.clear();
}

// Serves `count` frames and returns their start intervals.
std::vector<double> Intervals(PacingThread& pacing, FrameLog& log, int count)
{
    log.starts.clear();
    for (int i = 0; i < count; i++)
        EXPECT_TRUE(pacing.ServeFrame(&Frame, &log, 5.0));
    std::vector<double> intervals;
    // Starting at 1 pairs each frame with the one before, so five frames give four intervals.
    for (size_t i = 1; i < log.starts.size(); i++)
        intervals.push_back(log.starts[i] - log.starts[i - 1]);
    return intervals;
}
} // namespace

TEST(PacingThread, TargetRatesGiveTheirFrameIntervals)
{
    struct Case
    {
        int rate;
        // A rate of 0 paces as 30 does, and 100 is held to 60.
        double interval;
    } cases[] = {{60, 1.0 / 60}, {30, 1.0 / 30}, {20, 1.0 / 20}, {0, 1.0 / 30}, {100, 1.0 / 60}};
    for (const Case& c : cases)
    {
        Reset();
        gRate = c.rate;
        PacingThread pacing(&FakeRate, &FakeClock, &FakeSleep);
        pacing.Start();
        FrameLog log;
        // The first frame may have been asked for before the rate was read;
        // from the second on every interval is the rate's.
        std::vector<double> intervals = Intervals(pacing, log, 5);
        pacing.Stop();
        for (double interval : intervals)
            EXPECT_NEAR(c.interval, interval, 1e-9) << c.rate;
    }
}

TEST(PacingThread, OverrunFramesYieldOneMillisecond)
{
    Reset();
    gRate = 60;
    PacingThread pacing(&FakeRate, &FakeClock, &FakeSleep);
    pacing.Start();
    FrameLog log;
    // Longer than the 1/60 second interval, so no time is left to sleep, yet one millisecond is
    // still expected: 0.030 + 0.001 = 0.031.
    log.cost = 0.030;
    std::vector<double> intervals = Intervals(pacing, log, 3);
    pacing.Stop();
    for (double interval : intervals)
        EXPECT_NEAR(0.031, interval, 1e-9);
}

TEST(PacingThread, NewRateHoldsFromTheNextFrame)
{
    Reset();
    gRate = 60;
    PacingThread pacing(&FakeRate, &FakeClock, &FakeSleep);
    pacing.Start();
    FrameLog log;
    Intervals(pacing, log, 2);
    gRate = 20;
    // The turn under way still paces at 60; the one after reads 20.
    std::vector<double> intervals = Intervals(pacing, log, 4);
    pacing.Stop();
    // An assertion, because the next line indexes the third interval and must not run without it.
    ASSERT_EQ(3u, intervals.size());
    EXPECT_NEAR(1.0 / 20, intervals[2], 1e-9);
}

TEST(PacingThread, StopsAndServesNothingAfterwards)
{
    Reset();
    PacingThread pacing(&FakeRate, &FakeClock, &FakeSleep);
    FrameLog log;
    // Without a started thread no frame is served and the call reports false.
    EXPECT_FALSE(pacing.ServeFrame(&Frame, &log, 0.01));
    pacing.Start();
    EXPECT_TRUE(pacing.IsRunning());
    EXPECT_TRUE(pacing.ServeFrame(&Frame, &log, 5.0));
    pacing.Stop();
    EXPECT_FALSE(pacing.IsRunning());
    EXPECT_FALSE(pacing.ServeFrame(&Frame, &log, 0.01));
    // Started again it paces as before.
    pacing.Start();
    EXPECT_TRUE(pacing.ServeFrame(&Frame, &log, 5.0));
}

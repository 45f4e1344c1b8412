/*
 * Checks the arithmetic that paces frames, along with the small shell rules for orientation,
 * command-line options and accelerometer retries. A target rate is clamped, turned into a number
 * of display refreshes, and given to a DisplayLink that says how long to wait until its next tick.
 * The times are passed in as numbers, so nothing here sleeps or depends on the clock.
 */
#include <gtest/gtest.h>
#include <vector>

#include "Classes/AppController.h"
#include "Classes/FramePacing.h"
#include "Classes/OrientationRules.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellState.h"
#include "Runtime/Misc/Player/TargetFrameRate.h"

TEST(FramePacing, TargetRatesGiveTheirIntervals)
{
    struct Case
    {
        int raw, clamped, interval;
    } cases[] = {{60, 60, 1}, {30, 30, 2}, {20, 20, 3}, {45, 45, 1}, {1, 1, 60},
                 {0, 30, 2},  {-5, 30, 2}, {100, 60, 1}, {-1, 30, 2}};
    // The interval is in whole refreshes of a 60 Hz display, rounded down: 60 / 45 is 1.33 and
    // gives 1. Zero and negative rates count as 30, hence 2.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.clamped, ClampTargetFrameRate(c.raw)) << c.raw;
        EXPECT_EQ(c.interval, DisplayLinkFrameInterval(ClampTargetFrameRate(c.raw))) << c.raw;
    }
    // The interval stays at least 1 for rates that skipped the clamp: zero is not divided by, and
    // 60 / 1000 does not end as 0.
    EXPECT_EQ(1, DisplayLinkFrameInterval(0));
    EXPECT_EQ(1, DisplayLinkFrameInterval(1000));
}

// The link starts from the clamped rate; a rate the scripts set afterwards
// retimes it, and -1 or 0 then give one frame per refresh.
TEST(FramePacing, ScriptRatesRetimeTheDisplayLink)
{
    ShellState& state = GetShellState();
    // The link below lives on the stack, so the shared state gets its own pointer back at the end.
    DisplayLink* saved = state.displayLink;
    DisplayLink link(DisplayLinkFrameInterval(ClampTargetFrameRate(-1)));
    EXPECT_EQ(2, link.GetFrameInterval());
    state.displayLink = &link;
    SetTargetFrameRateChangedFunction(&SetDisplayLinkFrameRate);
    struct Case
    {
        int rate, interval;
    } cases[] = {{30, 2}, {-1, 1}, {20, 3}, {0, 1}, {45, 1}, {1, 60}, {-7, 1}, {100, 1}};
    for (const Case& c : cases)
    {
        SetTargetFrameRate(c.rate);
        EXPECT_EQ(c.interval, link.GetFrameInterval()) << c.rate;
        EXPECT_EQ(c.rate, GetTargetFrameRate());
    }
    // The link is detached while the hook is still installed, so setting 30 also runs the hook
    // with no link. The hook goes before the rate returns to -1.
    state.displayLink = nullptr;
    SetTargetFrameRate(30);
    SetTargetFrameRateChangedFunction(nullptr);
    SetTargetFrameRate(-1);
    state.displayLink = saved;
}

TEST(FramePacing, PacingThreadSleep)
{
    struct Case
    {
        int rate;
        double elapsed, sleep;
    } cases[] = {{30, 0.010, 1.0 / 30 - 0.010}, {60, 1.0 / 60 + 0.0005, 0.0}, {60, 0.030, 0.001}, {0, 0.0, 1.0 / 30}};
    // At 30 a frame that took 10 ms sleeps the other 23.3 ms. At 60, running over by 0.5 ms gives
    // no sleep, but running over by 13.3 ms still gives 1 ms. Rate 0 is paced as 30.
    for (const Case& c : cases)
        EXPECT_NEAR(c.sleep, PacingSleepSeconds(c.rate, c.elapsed), 1e-9) << c.rate << " " << c.elapsed;
}

TEST(FramePacing, DisplayLinkTicksAtItsInterval)
{
    DisplayLink link(2);
    // TakeTick returns 0 when a tick is due and takes it, else the seconds still to wait. The
    // first call is due at once, and the next at 10 + 2/60.
    EXPECT_EQ(0.0, link.TakeTick(10.0));
    EXPECT_NEAR(2.0 / 60, link.TakeTick(10.0), 1e-9);
    EXPECT_EQ(0.0, link.TakeTick(10.0 + 2.0 / 60));
    link.SetFrameInterval(1);
    EXPECT_EQ(1, link.GetFrameInterval());
    // The new interval counts from the last tick, so one refresh is left and not two.
    EXPECT_NEAR(1.0 / 60, link.TakeTick(10.0 + 2.0 / 60), 1e-9);
    // A stall does not turn into a burst of catch-up frames.
    EXPECT_EQ(0.0, link.TakeTick(20.0));
    EXPECT_GT(link.TakeTick(20.0), 0.0);
    link.SetFrameInterval(0);
    EXPECT_EQ(1, link.GetFrameInterval());
}

TEST(Shell, OrientationChoices)
{
    struct Case
    {
        int setting, requested;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {7, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.requested, RequestedOrientationForSetting(c.setting)) << c.setting;
    // The wider window is landscape, 3; a square one counts as portrait, 1.
    EXPECT_EQ(3, OrientationForWindow(960, 640));
    EXPECT_EQ(1, OrientationForWindow(640, 960));
    EXPECT_EQ(1, OrientationForWindow(500, 500));
}

TEST(Shell, OptionsAreCheckedBeforeUse)
{
    struct Case
    {
        std::vector<const char*> args;
        bool ok;
    } cases[] = {
        {{"--headless", "--frames", "5", "--size", "320x200"}, true},
        {{"--screenshot-every", "10", "/tmp/x"}, true},
        {{"--frames", "-1"}, false},
        {{"--frames", "5x"}, false},
        {{"--size", "0x10"}, false},
        {{"--size", "wide"}, false},
        {{"--screenshot-every", "0", "/tmp/x"}, false},
        {{"--screenshot-every", "5"}, false},
        {{"--orientation", "6"}, false},
        {{"--bogus"}, false},
    };
    for (const Case& c : cases)
    {
        // The parser gets a whole argv, whose first entry is the program name.
        std::vector<char*> argv = {(char*)"shell"};
        for (const char* arg : c.args)
            argv.push_back((char*)arg);
        ShellOptions options;
        EXPECT_EQ(c.ok, ParseShellOptions((int)argv.size(), argv.data(), options)) << c.args[0];
    }
    ShellOptions options;
    char* argv[] = {(char*)"shell", (char*)"--size", (char*)"320x200"};
    ASSERT_TRUE(ParseShellOptions(3, argv, options));
    EXPECT_EQ(320, options.width);
    EXPECT_EQ(200, options.height);
}

// The accelerometer is registered again every 90 frames while it has no
// delegate, and never with frequency 0.
TEST(Shell, AccelerometerUpkeepRetriesEveryNinetyFrames)
{
    GetShellState().accelRetryCountdown = 0;
    GetShellState().accelerometerRegistered = false;
    std::vector<int> forced;
    for (int frame = 0; frame < 200; frame++)
    {
        if (AccelerometerUpkeep(60, false))
            forced.push_back(frame);
    }
    // The countdown starts at 0, so the first frame already asks; frame 270 would be the next.
    EXPECT_EQ((std::vector<int>{0, 90, 180}), forced);
    for (int frame = 0; frame < 200; frame++)
        EXPECT_FALSE(AccelerometerUpkeep(0, false));
    GetShellState().accelerometerRegistered = true;
    GetShellState().accelRetryCountdown = 0;
    EXPECT_FALSE(AccelerometerUpkeep(60, true));
}

TEST(FramePacing, PausedDisplayLinkNeverFiresAndResumesAtOnce)
{
    DisplayLink link(1);
    EXPECT_EQ(0.0, link.TakeTick(1.0));
    link.SetPaused(true);
    EXPECT_TRUE(link.IsPaused());
    // A running link would have been due again at 1 + 1/60, well before the second call.
    for (double now = 1.0; now < 3.0; now += 0.25)
        EXPECT_GT(link.TakeTick(now), 0.0) << now;
    link.SetPaused(false);
    EXPECT_EQ(0.0, link.TakeTick(3.0));
    EXPECT_NEAR(1.0 / 60, link.TakeTick(3.0), 1e-9);
}

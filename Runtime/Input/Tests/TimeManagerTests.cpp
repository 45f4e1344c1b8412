/*
 * Checks TimeManager against a hand-driven clock, so expected times can be worked out on paper and
 * no test waits for real time. The fixture points the global clock function at gClock; Frame moves
 * gClock, runs Update and then drains the fixed steps, which is the order the clocks need. After a
 * reset the first Update holds time and the second advances one default step of 0.02, so several
 * tests begin with two zero-length frames to reach 0.02 before measuring. Error texts are read by
 * redirecting the console stream to memory.
 */
#include "Runtime/Input/TimeManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
double gClock = 0.0;
double FakeClock()
{
    return gClock;
}

class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gClock = 100.0;
        SetTimeSinceStartupFunction(FakeClock);
        // The time member is built before SetUp runs, so its constructor took its zero point from
        // the clock installed then. This second reset moves the zero point to 100 on the fake
        // clock.
        time.ResetTime();
    }
    // The clock function is global and would stay in force for later tests in the process if it
    // were not cleared.
    void TearDown() override { SetTimeSinceStartupFunction(nullptr); }

    // One frame of the player loop: the clock, then every due fixed step.
    int Frame(double seconds)
    {
        gClock += seconds;
        time.Update();
        int steps = 0;
        // The final call, the one that returns false, makes the dynamic clock active again, so
        // getters read dynamic time once Frame returns.
        while (time.StepFixedTime())
            steps++;
        return steps;
    }

    TimeManager time{kMemBaseObject, kCreateOnMainThread};
};

// The action is a plain function pointer, so the lambdas passed in cannot capture; the manager
// reaches them as an argument.
std::string CaptureErrors(void (*action)(TimeManager&), TimeManager& time)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    SetConsoleStream(stream);
    action(time);
    // Detached before fclose so that later log output cannot reach a closed stream.
    SetConsoleStream(nullptr);
    fclose(stream);
    // Buffer and size are final only after fclose, and the memory then belongs to the caller,
    // hence the free below.
    std::string text(buffer, size);
    free(buffer);
    return text;
}
} // namespace

TEST_F(TimeManagerTest, FirstFrameKeepsTimeAndRunsOneFixedStepThenTheDefaultStep)
{
    EXPECT_EQ(1, Frame(0.5));
    EXPECT_EQ(0.0, time.GetCurTime());
    EXPECT_EQ(0.0, time.GetFixedTime());
    // Dynamic time becomes 0.02 and the next fixed time is also 0 + 0.02 from the same float
    // value, so the two compare equal and one step is due.
    EXPECT_EQ(1, Frame(0.5));
    EXPECT_FLOAT_EQ(0.02f, float(time.GetCurTime()));
    EXPECT_FLOAT_EQ(0.02f, float(time.GetFixedTime()));
    EXPECT_EQ(2, time.GetFrameCount());
    EXPECT_EQ(2, time.GetRenderedFrameCount());
    // The clock was re-based on that step: the next frame measures only the
    // real time since.
    Frame(0.01);
    EXPECT_NEAR(0.03, time.GetCurTime(), 1e-6);
}

TEST_F(TimeManagerTest, ALongFrameIsClampedToTheMaximumTimestep)
{
    Frame(0.0);
    Frame(0.0);
    // Two real seconds exceed the maximum of 1/3, so time goes from 0.02 to about 0.353; 0.333 /
    // 0.02 is about 16.7 fixed steps.
    int steps = Frame(2.0);
    EXPECT_NEAR(0.02 + 0.33333334, time.GetCurTime(), 1e-6);
    EXPECT_TRUE(steps == 16 || steps == 17) << steps;
    // No debt: the following frame measures from the clamped frame.
    Frame(0.02);
    EXPECT_NEAR(0.02 + 0.33333334 + 0.02, time.GetCurTime(), 1e-6);
}

TEST_F(TimeManagerTest, ScaledClocks)
{
    struct Case
    {
        float scale;
        double realFrame;
        double advance;
    };
    // A negative scale runs the dynamic clock backwards, and no fixed step
    // follows it.
    const Case cases[] = {{2.0f, 0.01, 0.02}, {0.5f, 0.04, 0.02}, {0.0f, 0.05, 0.0}, {-1.0f, 0.01, -0.01}};
    for (const Case& c : cases)
    {
        // Set after the default step: at time exactly 0 the step reads 0.02.
        time.ResetTime();
        // ResetTime keeps the time scale, so without this the previous case's scale would change
        // the default step and the starting time.
        time.SetTimeScale(1.0f);
        Frame(0.0);
        Frame(0.0);
        time.SetTimeScale(c.scale);
        double before = time.GetCurTime();
        int steps = Frame(c.realFrame);
        EXPECT_NEAR(c.advance, time.GetCurTime() - before, 1e-6) << c.scale;
        if (c.scale < 0.0f)
        {
            EXPECT_EQ(0, steps);
        }
        if (c.scale == 0.0f)
        {
            EXPECT_EQ(0, steps);
            EXPECT_EQ(0.0f, time.GetDeltaTime());
            EXPECT_EQ(1.0f, time.GetInvDeltaTime());
        }
    }
    time.SetTimeScale(1.0f);
}

TEST_F(TimeManagerTest, TimeScaleRange)
{
    time.SetTimeScale(99.9f);
    EXPECT_FLOAT_EQ(99.9f, time.GetTimeScale());
    std::string text = CaptureErrors([](TimeManager& t) { t.SetTimeScale(100.0f); }, time);
    EXPECT_NE(std::string::npos, text.find("Time.timeScale is out of range. Needs to be between 0.01 and 100."));
    EXPECT_FLOAT_EQ(99.9f, time.GetTimeScale());
    text = CaptureErrors([](TimeManager& t) { t.SetTimeScale(NAN); }, time);
    EXPECT_NE(std::string::npos, text.find("Time.timeScale is out of range. Needs to be between 0.01 and 100."));
    EXPECT_FLOAT_EQ(99.9f, time.GetTimeScale());
    // 0 and negative scales are accepted without a word.
    EXPECT_EQ("", CaptureErrors([](TimeManager& t) { t.SetTimeScale(-1.0f); }, time));
    EXPECT_EQ(-1.0f, time.GetTimeScale());
    EXPECT_EQ("", CaptureErrors([](TimeManager& t) { t.SetTimeScale(0.0f); }, time));
    EXPECT_EQ(0.0f, time.GetTimeScale());
    time.SetTimeScale(1.0f);
}

TEST_F(TimeManagerTest, FixedDeltaTimeIsClampedAndRaisesTheMaximum)
{
    struct Case
    {
        float value;
        float stored;
    };
    // Zero, negative and NaN values land on the floor of 0.0001, 20 on the ceiling of 10, and 0.05
    // passes unchanged.
    const Case cases[] = {{0.0f, 0.0001f}, {-3.0f, 0.0001f}, {20.0f, 10.0f}, {NAN, 0.0001f}, {0.05f, 0.05f}};
    for (const Case& c : cases)
    {
        time.SetFixedDeltaTime(c.value);
        EXPECT_FLOAT_EQ(c.stored, time.GetFixedDeltaTime()) << c.value;
        EXPECT_GE(time.GetMaximumTimestep(), time.GetFixedDeltaTime());
    }
    // The 20.0f case raised the maximum to 10 and the later ones did not lower it. The request of
    // 0.01 lies below the fixed step, so 0.05 is stored.
    time.SetMaximumTimestep(0.01f);
    EXPECT_FLOAT_EQ(0.05f, time.GetMaximumTimestep());
}

TEST_F(TimeManagerTest, CaptureFramerateStepsExactlyWhateverTheRealTime)
{
    time.SetTimeScale(0.5f);
    time.SetCaptureFramerate(25);
    // Capture mode is tested before the reset flags, so even the first frame moves: 1/25 * 0.5 =
    // 0.02, with the 3 real seconds ignored.
    Frame(3.0);
    EXPECT_NEAR(0.02, time.GetCurTime(), 1e-9);
    Frame(0.0);
    EXPECT_NEAR(0.04, time.GetCurTime(), 1e-9);
    time.SetTimeScale(1.0f);
}

TEST_F(TimeManagerTest, AfterAPauseTheFirstFrameAdvancesOneDefaultStepAndRestartsSmoothing)
{
    Frame(0.0);
    Frame(0.0);
    for (int i = 0; i < 5; i++)
        Frame(0.05);
    double before = time.GetCurTime();
    time.SetResetAfterPause();
    // The 30 seconds away count as one default step, and the re-based clock keeps them out of the
    // next frame too.
    Frame(30.0);
    EXPECT_NEAR(0.02, time.GetCurTime() - before, 1e-6);
    // A smoothing weight of 0 makes the smoothed step the step itself.
    Frame(0.05);
    EXPECT_NEAR(0.05, time.GetSmoothDeltaTime(), 1e-5);
}

TEST_F(TimeManagerTest, LevelLoadRestartsTimeSinceLevelLoadAndHoldsTheFirstFrame)
{
    Frame(0.0);
    Frame(0.0);
    Frame(0.1);
    time.DidFinishLoadingLevel();
    EXPECT_NEAR(0.0, time.GetTimeSinceLevelLoad(), 1e-9);
    double before = time.GetCurTime();
    Frame(0.1);
    EXPECT_EQ(before, time.GetCurTime());
    // The load happened at 0.12 and the frame before this one held that time; now the default step
    // gives 0.14 - 0.12 = 0.02.
    Frame(0.1);
    EXPECT_NEAR(0.02, time.GetTimeSinceLevelLoad(), 1e-6);
}

TEST_F(TimeManagerTest, FixedStepsSeeTheFixedClock)
{
    Frame(0.0);
    Frame(0.0);
    gClock += 0.05;
    time.Update();
    // Dynamic time is 0.07 and fixed time 0.02, so this step runs at 0.04 and the loop below
    // finishes the rest.
    ASSERT_TRUE(time.StepFixedTime());
    EXPECT_TRUE(time.IsInsideFixedStep());
    EXPECT_EQ(time.GetFixedTime(), time.GetCurTime());
    EXPECT_FLOAT_EQ(0.02f, time.GetDeltaTime());
    while (time.StepFixedTime())
    {
    }
    EXPECT_FALSE(time.IsInsideFixedStep());
    EXPECT_EQ(time.GetDynamicTime(), time.GetCurTime());
}

TEST_F(TimeManagerTest, StoredSettingsRoundTripAndAreCheckedOnLoad)
{
    time.SetFixedDeltaTime(0.04f);
    time.SetMaximumTimestep(0.5f);
    time.SetTimeScale(2.0f);
    std::vector<UInt8> bytes;
    ASSERT_TRUE(WriteObjectToVector(time, bytes));
    // Three floats of four bytes each: fixed step, maximum step, time scale.
    ASSERT_EQ(12u, bytes.size());
    TimeManager loaded(kMemBaseObject, kCreateOnMainThread);
    ASSERT_TRUE(ReadObjectFromVector(loaded, bytes));
    EXPECT_FLOAT_EQ(0.04f, loaded.GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(0.5f, loaded.GetMaximumTimestep());
    EXPECT_FLOAT_EQ(2.0f, loaded.GetTimeScale());

    // A stored fixed step of 0 would make the fixed loop endless.
    float zero[3] = {0.0f, 0.0f, 1.0f};
    const UInt8* raw = reinterpret_cast<const UInt8*>(zero);
    TimeManager bad(kMemBaseObject, kCreateOnMainThread);
    ASSERT_TRUE(ReadObjectFromVector(bad, std::vector<UInt8>(raw, raw + sizeof(zero))));
    // The clamp raises the fixed step to 0.0001 first, and the maximum of 0 then follows it.
    bad.CheckConsistency();
    EXPECT_FLOAT_EQ(0.0001f, bad.GetFixedDeltaTime());
    EXPECT_GE(bad.GetMaximumTimestep(), bad.GetFixedDeltaTime());
}

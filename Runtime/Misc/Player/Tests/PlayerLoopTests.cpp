#include "Runtime/Misc/Player/PlayerLoop.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
double gClock = 0.0;
double FakeClock()
{
    return gClock;
}

class ConsoleText
{
public:
    ConsoleText()
    {
        m_Stream = open_memstream(&m_Buffer, &m_Size);
        SetConsoleStream(m_Stream);
    }
    ~ConsoleText()
    {
        SetConsoleStream(nullptr);
        fclose(m_Stream);
        free(m_Buffer);
    }
    std::string Text()
    {
        fflush(m_Stream);
        return std::string(m_Buffer, m_Size);
    }

private:
    FILE* m_Stream;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
};

// Notes the fixed steps of the frame at the first callback stage, before the
// frame's present clears the statistics.
class StepCounter : public PlayerFrameCallback
{
public:
    void OnFrameStage() override
    {
        if (!seenThisFrame)
            counts.push_back(GetPlayerFrameStats()->fixedStepCount);
        seenThisFrame = true;
    }
    std::vector<int> counts;
    bool seenThisFrame = false;
};

class Reenter : public PlayerFrameCallback
{
public:
    void OnFrameStage() override { PlayerLoop(false, true, nullptr); }
};

class PlayerLoopTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeEngine(); }
    static void TearDownTestSuite() { CleanupEngine(); }
    void SetUp() override
    {
        gClock = 0.0;
        SetPlayerFrameClock(FakeClock);
        GetTimeManager().ResetTime();
        GetTimeManager().SetFixedDeltaTime(0.02f);
    }
    void TearDown() override { SetPlayerFrameClock(nullptr); }

    void Frame(double seconds, PlayerFrameCallback* callback)
    {
        gClock += seconds;
        PlayerLoop(false, true, callback);
    }
};
} // namespace

TEST_F(PlayerLoopTest, FixedStepsFollowTheClockAndCatchUpTheRemainder)
{
    StepCounter counter;
    struct Step
    {
        double seconds;
        int fixedSteps;
    };
    // After the reset the first frame keeps time 0 and runs one fixed step,
    // the second moves time by one default step; then 0.05 s holds two
    // 0.02 s steps with 0.01 s left over, which the next 0.03 s catches up.
    const Step steps[] = {{0.0, 1}, {0.0, 1}, {0.05, 2}, {0.03, 2}, {0.001, 0}, {0.019, 1}};
    for (const Step& step : steps)
    {
        counter.seenThisFrame = false;
        Frame(step.seconds, &counter);
    }
    std::vector<int> expected;
    for (const Step& step : steps)
        expected.push_back(step.fixedSteps);
    EXPECT_EQ(expected, counter.counts);
    EXPECT_EQ(6, GetTimeManager().GetFrameCount());
}

TEST_F(PlayerLoopTest, ARecursiveCallIsRefusedAndTheRunningFrameGoesOn)
{
    Reenter reenter;
    ConsoleText console;
    Frame(0.02, &reenter);
    std::string text = console.Text();
    size_t first = text.find("PlayerLoop called recursively!");
    ASSERT_NE(std::string::npos, first);
    // Once per attempt: the callback runs twice in a frame.
    EXPECT_NE(std::string::npos, text.find("PlayerLoop called recursively!", first + 1));
    EXPECT_EQ(1, GetTimeManager().GetFrameCount());
    // The refusal left no frame half open.
    Frame(0.02, nullptr);
    EXPECT_EQ(2, GetTimeManager().GetFrameCount());
}

namespace
{
// Notes on the recording device's log where the frame reaches it.
class StageRecorder : public PlayerFrameCallback
{
public:
    explicit StageRecorder(GfxDeviceRecording& device) : m_Device(device) {}
    void OnFrameStage() override { m_Device.log.push_back("frame callback"); }

private:
    GfxDeviceRecording& m_Device;
};

class RecordingVideoTexture : public BaseVideoTexture
{
public:
    explicit RecordingVideoTexture(GfxDeviceRecording& device)
        : BaseVideoTexture(kMemTexture, kCreateOnMainThread), m_Device(device)
    {
    }
    void Update() override { m_Device.log.push_back("video update"); }

private:
    GfxDeviceRecording& m_Device;
};
} // namespace

TEST_F(PlayerLoopTest, VideoTexturesUpdateAfterTheSecondCallbackAndBeforeRendering)
{
    GfxDeviceRecording* device = new GfxDeviceRecording();
    SetGfxDevice(device);
    {
        StageRecorder recorder(*device);
        RecordingVideoTexture video(*device);
        video.Play();
        device->log.clear();
        Frame(0.02, &recorder);
        std::vector<std::string> order;
        for (const std::string& entry : device->log)
            if (entry == "frame callback" || entry == "video update" || entry == "BeginFrame" || entry == "EndFrame")
                order.push_back(entry);
        const std::vector<std::string> expected = {"frame callback", "frame callback", "video update", "BeginFrame",
                                                   "EndFrame"};
        EXPECT_EQ(order, expected);

        // Nothing renders without performRendering, so no video update.
        device->log.clear();
        gClock += 0.02;
        PlayerLoop(false, false, nullptr);
        EXPECT_EQ(device->Count("video update"), 0);
    }
    DestroyGfxDevice();
}

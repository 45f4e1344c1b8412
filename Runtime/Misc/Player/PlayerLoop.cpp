#include "Runtime/Misc/Player/PlayerLoop.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool gInPlayerLoop = false;
bool gPresentPending = false;
bool gFirstFramePresented = false;
int gTargetFrameRate = -1;
PlayerFrameStats gFrameStats;
FrameClockFunction* gFrameClock = nullptr;
double gLastFrameTime = -1.0;

uint64_t Ticks()
{
    using namespace std::chrono;
    return (uint64_t)duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

double WallSeconds()
{
    return (double)Ticks() * 1e-9;
}

// Adds the scope's duration to one sum of the frame statistics.
class TimedInto
{
public:
    explicit TimedInto(uint64_t& sum) : m_Sum(sum), m_Start(Ticks()) {}
    ~TimedInto() { m_Sum += Ticks() - m_Start; }

private:
    uint64_t& m_Sum;
    uint64_t m_Start;
};

void RunDelayedCalls(int mask)
{
    TimedInto timed(gFrameStats.delayedCalls);
    GetDelayedCallManager().Update(mask);
}

void FixedStep(void*)
{
    if (gFrameStats.fixedStepCount == 0)
    {
        // The physics manager's begin-of-fixed-steps hook goes here.
    }
    {
        TimedInto timed(gFrameStats.fixedBehaviourUpdate);
        Tavro::GetFixedBehaviourManager().Update();
    }
    RunDelayedCalls(kDelayedCallFixedStep);
    gFrameStats.fixedStepCount++;
}

void AdvanceTime()
{
    double now = gFrameClock != nullptr ? gFrameClock() : WallSeconds();
    double step = gLastFrameTime < 0.0 ? 0.0 : now - gLastFrameTime;
    gLastFrameTime = now;
    GetTimeManager().NextFrame((float)step);
}
} // namespace

void SetPlayerFrameClock(FrameClockFunction* clock)
{
    gFrameClock = clock;
    gLastFrameTime = -1.0;
}

PlayerFrameStats* GetPlayerFrameStats()
{
    return &gFrameStats;
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    gTargetFrameRate = rate;
}

void PlayerPresentFrame()
{
    gPresentPending = false;
    memset(&gFrameStats, 0, sizeof(gFrameStats));
}

void PlayerFinishFrame(int frameFlag)
{
    if (frameFlag == 1 || (frameFlag == 0 && !gFirstFramePresented))
        PlayerPresentFrame();
    gFirstFramePresented = true;
}

void PlayerRenderFrame(bool present)
{
    // Cameras, the GUI repaint and the cursor draw here once their areas
    // exist; the frame itself is complete without them.
    gPresentPending = true;
    if (present)
        PlayerPresentFrame();
}

bool PlayerLoop(bool hostRenders, bool performRendering, PlayerFrameCallback* frameCallback)
{
    if (gInPlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    gInPlayerLoop = true;

    const int frameFlag = 1;
    AdvanceTime();

    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
        input->ProcessInput();
    RunDelayedCalls(kDelayedCallStartOfFrame);

    gFrameStats.fixedStepCount = 0;
    GetTimeManager().StepFixedTime(FixedStep, nullptr);

    bool textFieldInputBefore = input != nullptr && input->GetTextFieldInput();

    {
        TimedInto timed(gFrameStats.behaviourUpdate);
        Tavro::GetBehaviourManager().Update();
    }
    RunDelayedCalls(kDelayedCallFramePass);

    {
        TimedInto timed(gFrameStats.behaviourUpdate);
        Tavro::GetLateBehaviourManager().Update();
    }
    RunDelayedCalls(kDelayedCallFramePass);

    if (frameCallback != nullptr)
        frameCallback->OnFrameStage();
    Tavro::GetUpdateManager().Update();
    if (frameCallback != nullptr)
        frameCallback->OnFrameStage();

    if (performRendering)
    {
        TimedInto timed(gFrameStats.render);
        if (!hostRenders)
        {
            PlayerRenderFrame(false);
            RunDelayedCalls(kDelayedCallEndOfFrame);
            PlayerFinishFrame(frameFlag);
        }
        else
        {
            RunDelayedCalls(kDelayedCallEndOfFrame);
        }
    }
    GetTimeManager().DidRenderFrame();

    if (input != nullptr)
    {
        input->EndFrame();
        if (input->GetTextFieldInput() && !textFieldInputBefore)
            input->ResetInputAxes();
    }

    gInPlayerLoop = false;
    return true;
}

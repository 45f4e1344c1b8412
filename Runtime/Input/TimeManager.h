#pragma once

// The engine's clocks: the dynamic clock that scripts read as time and delta
// time, the fixed clock that paces the fixed-step loop, the time scale, the
// frame counters and the real time since start-up. Global manager of slot 7,
// loaded from "mainData" with its three settings.

#include "Runtime/BaseClasses/GameManager.h"

class TimeManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TimeManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(TimeManager)
public:
    struct TimeHolder
    {
        double curFrameTime;
        double lastFrameTime;
        float deltaTime;
        float smoothDeltaTime;
        float smoothingWeight;
        float invDeltaTime;
    };

    TimeManager(MemLabelId label, ObjectCreationMode mode);

    void OnAwake(int mode) override;
    // Fixed timestep into [0.0001, 10]; the maximum step at least that.
    void CheckConsistency() override;

    // Once per frame, the player loop's first step.
    virtual void Update();
    // Called by the player loop until it returns false; while it returns
    // true the fixed clock is the active one.
    bool StepFixedTime();
    void ResetTime();
    void SetTime(double time);
    void DidFinishLoadingLevel();
    void SetResetAfterPause() { m_ResetAfterPause = true; }

    // Test and tool driving: the next frame advances the dynamic clock by
    // the given unscaled seconds (clamped to the maximum timestep), without
    // the first-frame and first-fixed-step rules and without reading the
    // system clock. Counts the frame; DidRenderFrame counts the rendered one.
    void NextFrame(float unscaledSeconds);
    void DidRenderFrame() { m_RenderedFrameCount++; }
    // Runs every due fixed step with the fixed clock active.
    void StepFixedTime(void (*step)(void* userData), void* userData);

    // The active clock: the fixed one inside a fixed step, else the dynamic.
    double GetCurTime() const { return m_ActiveTime.curFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.curFrameTime + m_LevelLoadOffset; }
    double GetFixedTime() const { return m_FixedTime.curFrameTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    double GetDynamicTime() const { return m_DynamicTime.curFrameTime; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }
    // Seconds of the system clock since the last ResetTime.
    double GetRealtime() const;

    void SetFixedDeltaTime(float seconds);
    void SetMaximumTimestep(float seconds);
    // 100 and more (and NaN) report an error and change nothing.
    void SetTimeScale(float scale);
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }

private:
    void SetDynamicTime(double time, bool rebaseZeroTime);

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset;
    bool m_ResetAfterPause;
    bool m_FirstFixedFrameAfterReset;
    int m_FrameCount;
    int m_RenderedFrameCount;
    int m_CaptureFramerate;
    double m_ZeroTime;
    double m_RealtimeStartTime;
    double m_LevelLoadOffset;
    double m_FrameRealTime;
    bool m_InsideFixedStep;
    float m_TimeScale;
    float m_MaximumTimestep;
};

// 1 / delta when delta > 0.00001, else 1.
float CalcInvDeltaTime(float delta);

// The manager of slot 7; before start-up has filled the slot (tests of one
// area, tools) a standalone manager with the defaults.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();

// The system's time since start-up, in seconds, that the clocks follow; the
// monotonic clock unless a test or tool drives it (null restores it).
typedef double TimeSinceStartupFunction();
void SetTimeSinceStartupFunction(TimeSinceStartupFunction* function);
double GetSystemTimeSinceStartup();

#pragma once

// The engine's clocks: game time and its frame step, the fixed-step clock,
// time scale and frame counters. One instance for the whole run, reached with
// GetTimeManager.

class TimeManager
{
public:
    TimeManager();

    // Game time of the running pass (the fixed clock inside a fixed step).
    double GetCurTime() const { return m_ActiveIsFixed ? m_FixedTime : m_CurTime; }
    float GetDeltaTime() const { return m_ActiveIsFixed ? m_FixedDeltaTime : m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveIsFixed ? m_FixedDeltaTime : m_SmoothDeltaTime; }
    double GetTimeSinceLevelLoad() const { return GetCurTime() + m_LevelLoadOffset; }
    double GetFixedTime() const { return m_FixedTime; }
    float GetFixedDeltaTime() const { return m_FixedDeltaTime; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    // Seconds since the manager was made, on the wall clock.
    double GetRealtime() const;

    void SetFixedDeltaTime(float seconds);
    void SetMaximumTimestep(float seconds);
    // Out-of-range values report an error and change nothing.
    void SetTimeScale(float scale);
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }

    // Starts the next frame, advancing game time by the scaled step (clamped
    // to the maximum timestep).
    void NextFrame(float unscaledSeconds);
    // Runs fixed steps up to the game time; the step callback runs with the
    // fixed clock active.
    void StepFixedTime(void (*step)(void* userData), void* userData);
    void DidRenderFrame() { ++m_RenderedFrameCount; }
    void DidFinishLoadingLevel() { m_LevelLoadOffset = -m_CurTime; }
    void ResetTime();

private:
    double m_CurTime;
    double m_FixedTime;
    double m_LevelLoadOffset;
    double m_RealtimeStart;
    float m_DeltaTime;
    float m_SmoothDeltaTime;
    float m_FixedDeltaTime;
    float m_MaximumTimestep;
    float m_TimeScale;
    int m_FrameCount;
    int m_RenderedFrameCount;
    int m_CaptureFramerate;
    bool m_ActiveIsFixed;
};

TimeManager& GetTimeManager();

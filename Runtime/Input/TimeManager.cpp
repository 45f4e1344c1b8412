#include "Runtime/Input/TimeManager.h"

#include <chrono>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
double WallSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

TimeManager::TimeManager()
    : m_CurTime(0.0), m_FixedTime(0.0), m_LevelLoadOffset(0.0), m_RealtimeStart(WallSeconds()), m_DeltaTime(0.0f),
      m_SmoothDeltaTime(0.0f), m_FixedDeltaTime(0.02f), m_MaximumTimestep(1.0f / 3.0f), m_TimeScale(1.0f),
      m_FrameCount(0), m_RenderedFrameCount(0), m_CaptureFramerate(0), m_ActiveIsFixed(false)
{
}

double TimeManager::GetRealtime() const
{
    return WallSeconds() - m_RealtimeStart;
}

void TimeManager::SetFixedDeltaTime(float seconds)
{
    m_FixedDeltaTime = seconds > 0.0001f ? seconds : 0.0001f;
    if (m_MaximumTimestep < m_FixedDeltaTime)
        m_MaximumTimestep = m_FixedDeltaTime;
}

void TimeManager::SetMaximumTimestep(float seconds)
{
    m_MaximumTimestep = seconds > m_FixedDeltaTime ? seconds : m_FixedDeltaTime;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale < 100.0f && scale >= 0.0f)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0.01 and 100.");
}

void TimeManager::NextFrame(float unscaledSeconds)
{
    float step = unscaledSeconds > 0.0f ? unscaledSeconds : 0.0f;
    if (step > m_MaximumTimestep)
        step = m_MaximumTimestep;
    m_DeltaTime = step * m_TimeScale;
    m_SmoothDeltaTime = m_FrameCount == 0 ? m_DeltaTime : 0.8f * m_SmoothDeltaTime + 0.2f * m_DeltaTime;
    m_CurTime += m_DeltaTime;
    ++m_FrameCount;
}

void TimeManager::StepFixedTime(void (*step)(void* userData), void* userData)
{
    m_ActiveIsFixed = true;
    while (m_FixedTime + m_FixedDeltaTime <= m_CurTime)
    {
        m_FixedTime += m_FixedDeltaTime;
        if (step != nullptr)
            step(userData);
    }
    m_ActiveIsFixed = false;
}

void TimeManager::ResetTime()
{
    m_CurTime = 0.0;
    m_FixedTime = 0.0;
    m_LevelLoadOffset = 0.0;
    m_DeltaTime = 0.0f;
    m_SmoothDeltaTime = 0.0f;
    m_FrameCount = 0;
    m_RenderedFrameCount = 0;
}

TimeManager& GetTimeManager()
{
    static TimeManager* manager = new TimeManager();
    return *manager;
}

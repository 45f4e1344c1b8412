/*
 * Advances the engine's clocks once per frame and paces the fixed-step loop against them. Update
 * picks the new dynamic time from the capture rate, the reset flags or the system clock, and
 * SetDynamicTime derives the delta, inverse and smoothed values from it. StepFixedTime then moves
 * the fixed clock towards the dynamic one, so it has to run after Update and be repeated until it
 * returns false. Getters read m_ActiveTime, a copy of whichever clock is current, so a change to
 * either clock shows there only once it is copied. m_ZeroTime ties dynamic time to the system
 * clock: real time minus m_ZeroTime is where dynamic time should be.
 */
#include "Runtime/Input/TimeManager.h"

#include <chrono>
#include <cmath>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(TimeManager, kTimeManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

namespace
{
const float kMinimumDeltaTime = 0.00001f;
const float kDefaultStep = 0.02f;
const float kMinimumFixedTimestep = 0.0001f;
const float kMaximumFixedTimestep = 10.0f;

TimeSinceStartupFunction* gTimeSinceStartup = nullptr;

double MonotonicSinceStartup()
{
    using namespace std::chrono;
    // The origin is fixed by the first call, which therefore returns about 0. A steady clock does
    // not jump when the wall clock is adjusted.
    static const steady_clock::time_point start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

float ClampFixedTimestep(float seconds)
{
    // NaN fails both comparisons and would pass through: it becomes the floor.
    if (!(seconds >= kMinimumFixedTimestep))
        return kMinimumFixedTimestep;
    return seconds > kMaximumFixedTimestep ? kMaximumFixedTimestep : seconds;
}
} // namespace

void SetTimeSinceStartupFunction(TimeSinceStartupFunction* function)
{
    gTimeSinceStartup = function;
}

double GetSystemTimeSinceStartup()
{
    return gTimeSinceStartup != nullptr ? gTimeSinceStartup() : MonotonicSinceStartup();
}

// A stopped or backward clock has a delta of 0 or less; returning 1 avoids a division by zero or a
// negative rate.
float CalcInvDeltaTime(float delta)
{
    return delta > kMinimumDeltaTime ? 1.0f / delta : 1.0f;
}

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_FixedTime(), m_DynamicTime(), m_ActiveTime(),
      m_FirstFrameAfterReset(false), m_ResetAfterPause(false), m_FirstFixedFrameAfterReset(false), m_FrameCount(0),
      m_RenderedFrameCount(0), m_CaptureFramerate(0), m_ZeroTime(0.0), m_RealtimeStartTime(0.0),
      m_LevelLoadOffset(0.0), m_FrameRealTime(0.0), m_InsideFixedStep(false), m_TimeScale(1.0f),
      m_MaximumTimestep(1.0f / 3.0f)
{
    // Must precede ResetTime, which divides by this value and leaves the fixed step itself alone.
    m_FixedTime.deltaTime = kDefaultStep;
    m_FixedTime.smoothDeltaTime = kDefaultStep;
    m_FixedTime.invDeltaTime = 1.0f / kDefaultStep;
    ResetTime();
}

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of these three calls is the order of the values in binary data, so changing it
    // would make stored settings load into the wrong fields.
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep", 2048);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", 2048);
    transfer.Transfer(m_TimeScale, "m_TimeScale", 2048);
}

void TimeManager::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Only the step itself is stored, so its derived values are rebuilt here. The division expects
    // a nonzero step, which CheckConsistency provides.
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
}

void TimeManager::CheckConsistency()
{
    // The step is clamped first because the maximum is then measured against it. A negative scale
    // is replaced by 1 here, although SetTimeScale accepts one.
    m_FixedTime.deltaTime = ClampFixedTimestep(m_FixedTime.deltaTime);
    if (!(m_MaximumTimestep >= m_FixedTime.deltaTime))
        m_MaximumTimestep = m_FixedTime.deltaTime;
    // A stored scale out of range would stop or race every clock.
    if (!(m_TimeScale >= 0.0f && m_TimeScale < 100.0f))
        m_TimeScale = 1.0f;
}

double TimeManager::GetRealtime() const
{
    return GetSystemTimeSinceStartup() - m_RealtimeStartTime;
}

void TimeManager::SetDynamicTime(double time, bool rebaseZeroTime)
{
    TimeHolder& clock = m_DynamicTime;
    clock.lastFrameTime = clock.curFrameTime;
    clock.curFrameTime = time;
    clock.deltaTime = float(time - clock.lastFrameTime);
    // At time exactly 0 the difference from the last frame says nothing useful, so the default
    // step of 0.02 is reported instead.
    if (time == 0.0)
    {
        clock.deltaTime = kDefaultStep;
        clock.invDeltaTime = 1.0f / kDefaultStep;
    }
    else
    {
        clock.invDeltaTime = CalcInvDeltaTime(clock.deltaTime);
    }
    // The weight climbs 0.2, 0.36, 0.488 towards 1, so the share of the newest delta falls 1,
    // 0.56, 0.41 towards 0.2. After a restart at weight 0 the first delta therefore replaces the
    // old average entirely.
    clock.smoothingWeight = clock.smoothingWeight * 0.8f + 0.2f;
    float factor = 0.2f / clock.smoothingWeight;
    clock.smoothDeltaTime = clock.deltaTime * factor + (1.0f - factor) * clock.smoothDeltaTime;
    m_ActiveTime = m_DynamicTime;
    // Makes the system clock agree with the time just set, so the next Update measures only what
    // passes from here on.
    if (rebaseZeroTime)
        m_ZeroTime = GetSystemTimeSinceStartup() - clock.curFrameTime;
}

void TimeManager::SetTime(double time)
{
    SetDynamicTime(time, true);
}

void TimeManager::Update()
{
    m_FrameCount++;
    m_RenderedFrameCount++;
    const double now = m_DynamicTime.curFrameTime;
    // Comes before the reset flags and leaves them set; they take effect once capture is switched
    // off.
    if (m_CaptureFramerate >= 1)
    {
        SetTime(now + (1.0 / m_CaptureFramerate) * m_TimeScale);
        return;
    }
    // Time is held for this frame without re-basing. After a reset or level load m_ResetAfterPause
    // is also set, so the next frame takes the branch below, which discards the real time of both.
    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }
    if (m_ResetAfterPause)
    {
        m_ResetAfterPause = false;
        SetTime(now + double(kDefaultStep) * m_TimeScale);
        // Cleared after SetTime, which has just raised the weight and copied the clock; both
        // copies need the 0 so that smoothing restarts on the next frame.
        m_DynamicTime.smoothingWeight = 0.0f;
        m_ActiveTime.smoothingWeight = 0.0f;
        return;
    }
    m_FrameRealTime = GetSystemTimeSinceStartup() - m_ZeroTime;
    // Elapsed time is unscaled and is clamped before scaling: a 2 second frame at scale 0.5 with a
    // maximum of 1/3 advances about 0.167. A clock that stood still or went back still yields the
    // minimum of 0.00001.
    double elapsed = m_FrameRealTime - now;
    if (elapsed > m_MaximumTimestep)
        SetTime(now + double(m_MaximumTimestep) * m_TimeScale);
    else if (elapsed < kMinimumDeltaTime)
        SetTime(now + double(kMinimumDeltaTime) * m_TimeScale);
    else if (std::fabs(m_TimeScale - 1.0f) >= 0.000001f)
        SetTime(now + elapsed * m_TimeScale);
    else
        // Following the real clock without re-basing keeps it from drifting.
        SetDynamicTime(m_FrameRealTime, false);
}

void TimeManager::NextFrame(float unscaledSeconds)
{
    m_FrameCount++;
    // Clearing the flags keeps a pending hold or first fixed step from altering the requested
    // advance. Negative and NaN seconds count as 0.
    m_FirstFrameAfterReset = false;
    m_ResetAfterPause = false;
    m_FirstFixedFrameAfterReset = false;
    float step = unscaledSeconds > 0.0f ? unscaledSeconds : 0.0f;
    if (step > m_MaximumTimestep)
        step = m_MaximumTimestep;
    SetTime(m_DynamicTime.curFrameTime + double(step) * m_TimeScale);
}

// Returns true for each due step. The first one after a reset runs at the current fixed time
// without advancing it, even if dynamic time has not reached the next step; with dynamic time at
// 0.04 the steps run at 0, 0.02 and 0.04.
bool TimeManager::StepFixedTime()
{
    double next = m_FixedTime.curFrameTime + m_FixedTime.deltaTime;
    if (next <= m_DynamicTime.curFrameTime)
    {
        m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
        if (!m_FirstFixedFrameAfterReset)
            m_FixedTime.curFrameTime = next;
    }
    else if (m_FirstFixedFrameAfterReset)
    {
        m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
    }
    else
    {
        // Nothing is due: restoring the dynamic clock here is why callers must not leave the loop
        // early.
        m_ActiveTime = m_DynamicTime;
        m_InsideFixedStep = false;
        return false;
    }
    m_ActiveTime = m_FixedTime;
    m_InsideFixedStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::StepFixedTime(void (*step)(void* userData), void* userData)
{
    // Due steps are consumed even when no callback is given, so the fixed clock still catches up.
    while (StepFixedTime())
    {
        if (step != nullptr)
            step(userData);
    }
}

void TimeManager::ResetTime()
{
    // Fixed step, maximum step and time scale are settings and survive a reset; clocks, counters,
    // flags and the capture rate do not.
    m_DynamicTime.curFrameTime = 0.0;
    m_DynamicTime.lastFrameTime = 0.0;
    m_DynamicTime.deltaTime = kDefaultStep;
    m_DynamicTime.invDeltaTime = 1.0f / kDefaultStep;
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_DynamicTime.smoothingWeight = 0.0f;
    m_FixedTime.curFrameTime = 0.0;
    m_FixedTime.lastFrameTime = 0.0;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
    m_ActiveTime = m_DynamicTime;
    m_InsideFixedStep = false;
    m_FirstFrameAfterReset = true;
    m_ResetAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderedFrameCount = 0;
    m_CaptureFramerate = 0;
    m_ZeroTime = GetSystemTimeSinceStartup();
    m_RealtimeStartTime = m_ZeroTime;
    m_LevelLoadOffset = 0.0;
    m_FrameRealTime = 0.0;
}

void TimeManager::DidFinishLoadingLevel()
{
    // The clock itself is not rewound; the negative offset makes time since level load start at 0
    // while current time continues.
    m_LevelLoadOffset = -m_DynamicTime.curFrameTime;
    m_FirstFrameAfterReset = true;
    m_ResetAfterPause = true;
}

void TimeManager::SetFixedDeltaTime(float seconds)
{
    float value = ClampFixedTimestep(seconds);
    m_FixedTime.deltaTime = value;
    m_FixedTime.smoothDeltaTime = value;
    m_FixedTime.invDeltaTime = 1.0f / value;
    // The maximum is only ever raised here. Written as a negation so that a NaN maximum is
    // replaced as well.
    if (!(m_MaximumTimestep >= value))
        m_MaximumTimestep = value;
}

void TimeManager::SetMaximumTimestep(float seconds)
{
    // NaN fails the comparison and stores the fixed step.
    m_MaximumTimestep = seconds > m_FixedTime.deltaTime ? seconds : m_FixedTime.deltaTime;
}

void TimeManager::SetTimeScale(float scale)
{
    // 0 and negative scales are kept (a negative one runs the dynamic clock
    // backwards, the fixed steps stop); a value that is not a number fails
    // the test too.
    if (scale < 100.0f)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0.01 and 100.");
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetContextManager(ManagerContext::kTimeManager));
}

TimeManager& GetTimeManager()
{
    if (TimeManager* manager = GetTimeManagerPtr())
        return *manager;
    // Created on the first call that finds the slot empty, then kept and never deleted. Once the
    // slot is filled, calls return that manager, while references taken earlier still point to
    // this one.
    static TimeManager* standalone = new TimeManager(kMemBaseObject, kCreateOnMainThread);
    return *standalone;
}

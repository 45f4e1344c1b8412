// Internal calls of TavroEngine.Time.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include "Runtime/Input/TimeManager.h"

namespace
{
// The cast hands scripts a single float, whose steps widen as the clock grows: from 131072 seconds
// (about 36 hours) on, neighbouring values are 1/64 second apart. Differences between two such
// times get coarser accordingly, while get_deltaTime returns the manager's own step.
float Time_get_time() { return float(GetTimeManager().GetCurTime()); }
float Time_get_timeSinceLevelLoad() { return float(GetTimeManager().GetTimeSinceLevelLoad()); }
float Time_get_deltaTime() { return GetTimeManager().GetDeltaTime(); }
float Time_get_smoothDeltaTime() { return GetTimeManager().GetSmoothDeltaTime(); }
float Time_get_fixedTime() { return float(GetTimeManager().GetFixedTime()); }
// Gives the step the time manager holds, which can differ from the one a script set: a request for
// 25 reaches the manager as 10.
float Time_get_fixedDeltaTime() { return GetTimeManager().GetFixedDeltaTime(); }
// Scripts may ask for any step; ten seconds is the longest the fixed-step
// loop is meant to take (the lower bound and NaN are the time manager's).
void Time_set_fixedDeltaTime(float value) { GetTimeManager().SetFixedDeltaTime(value > 10.0f ? 10.0f : value); }
// The setter paired with this one has no upper limit of its own, unlike that of the fixed step;
// the value goes to the manager as given.
float Time_get_maximumDeltaTime() { return GetTimeManager().GetMaximumTimestep(); }
void Time_set_maximumDeltaTime(float value) { GetTimeManager().SetMaximumTimestep(value); }
float Time_get_timeScale() { return GetTimeManager().GetTimeScale(); }
void Time_set_timeScale(float value) { GetTimeManager().SetTimeScale(value); }
int Time_get_frameCount() { return GetTimeManager().GetFrameCount(); }
int Time_get_renderedFrameCount() { return GetTimeManager().GetRenderedFrameCount(); }
float Time_get_realtimeSinceStartup() { return float(GetTimeManager().GetRealtime()); }
int Time_get_captureFramerate() { return GetTimeManager().GetCaptureFramerate(); }
// Zero and negative rates are passed on unchanged, so what they mean is decided in the time
// manager.
void Time_set_captureFramerate(int value) { GetTimeManager().SetCaptureFramerate(value); }
} // namespace

// Ties the managed names to the functions above. The cast to const void* drops the signature, so
// the compiler cannot notice a mismatch: a changed parameter or return type here has to be matched
// in the managed declaration by hand.
void RegisterTimeBindings()
{
    // Static storage keeps the entries at a fixed address for the whole run of the program.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Time::get_time", (const void*)&Time_get_time},
        {"TavroEngine.Time::get_timeSinceLevelLoad", (const void*)&Time_get_timeSinceLevelLoad},
        {"TavroEngine.Time::get_deltaTime", (const void*)&Time_get_deltaTime},
        {"TavroEngine.Time::get_smoothDeltaTime", (const void*)&Time_get_smoothDeltaTime},
        {"TavroEngine.Time::get_fixedTime", (const void*)&Time_get_fixedTime},
        {"TavroEngine.Time::get_fixedDeltaTime", (const void*)&Time_get_fixedDeltaTime},
        {"TavroEngine.Time::set_fixedDeltaTime", (const void*)&Time_set_fixedDeltaTime},
        {"TavroEngine.Time::get_maximumDeltaTime", (const void*)&Time_get_maximumDeltaTime},
        {"TavroEngine.Time::set_maximumDeltaTime", (const void*)&Time_set_maximumDeltaTime},
        {"TavroEngine.Time::get_timeScale", (const void*)&Time_get_timeScale},
        {"TavroEngine.Time::set_timeScale", (const void*)&Time_set_timeScale},
        {"TavroEngine.Time::get_frameCount", (const void*)&Time_get_frameCount},
        {"TavroEngine.Time::get_renderedFrameCount", (const void*)&Time_get_renderedFrameCount},
        {"TavroEngine.Time::get_realtimeSinceStartup", (const void*)&Time_get_realtimeSinceStartup},
        {"TavroEngine.Time::get_captureFramerate", (const void*)&Time_get_captureFramerate},
        {"TavroEngine.Time::set_captureFramerate", (const void*)&Time_set_captureFramerate},
    };
    RegisterInternalCalls(kCalls);
}

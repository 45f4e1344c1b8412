/*
 * Gives each script-made type its own delete function and queues that function with the pointer on
 * the shared main-thread release queue.
 */
#include "Runtime/Animation/AnimationScriptingReleases.h"

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Threads/MainThreadReleases.h"

namespace
{
void DeleteCurve(void* curve)
{
    delete static_cast<AnimationCurve*>(curve);
}

void DeleteEvent(void* event)
{
    delete static_cast<AnimationEvent*>(event);
}
} // namespace

void ReleaseScriptAnimationCurve(AnimationCurve* curve)
{
    ReleaseOnMainThread(&DeleteCurve, curve);
}

void ReleaseScriptAnimationEvent(AnimationEvent* event)
{
    ReleaseOnMainThread(&DeleteEvent, event);
}

void ProcessPendingAnimationReleases()
{
    ProcessPendingMainThreadReleases();
}

int GetPendingAnimationReleaseCount()
{
    // The function addresses also serve as keys, so only curves and events are counted, while
    // processing runs the whole shared queue.
    return int(GetPendingMainThreadReleaseCount(&DeleteCurve) + GetPendingMainThreadReleaseCount(&DeleteEvent));
}

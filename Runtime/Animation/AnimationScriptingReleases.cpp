#include "Runtime/Animation/AnimationScriptingReleases.h"

#include <mutex>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Threads/Thread.h"

namespace
{
struct PendingReleases
{
    std::mutex lock;
    std::vector<AnimationCurve*> curves;
    std::vector<AnimationEvent*> events;
};

PendingReleases& Pending()
{
    static PendingReleases pending;
    return pending;
}
} // namespace

void ReleaseScriptAnimationCurve(AnimationCurve* curve)
{
    if (curve == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        delete curve;
        return;
    }
    PendingReleases& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    pending.curves.push_back(curve);
}

void ReleaseScriptAnimationEvent(AnimationEvent* event)
{
    if (event == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        delete event;
        return;
    }
    PendingReleases& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    pending.events.push_back(event);
}

void ProcessPendingAnimationReleases()
{
    std::vector<AnimationCurve*> curves;
    std::vector<AnimationEvent*> events;
    {
        PendingReleases& pending = Pending();
        std::lock_guard<std::mutex> guard(pending.lock);
        if (pending.curves.empty() && pending.events.empty())
            return;
        curves.swap(pending.curves);
        events.swap(pending.events);
    }
    for (AnimationCurve* curve : curves)
        delete curve;
    for (AnimationEvent* event : events)
        delete event;
}

int GetPendingAnimationReleaseCount()
{
    PendingReleases& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    return (int)(pending.curves.size() + pending.events.size());
}

/*
 * Advances one clip's playback time, maps it into the clip's range, fires the events passed on the
 * way and then moves the weight fade. UpdateAnimation drives this: it computes the new time, hands
 * the crossed stretch to FireEvents in one or two parts, and ends with UpdateFadeOut. Two clocks
 * run side by side, m_Time without wrapping and m_WrappedTime as the wrap mode maps it. The event
 * cursor, an index plus a state held in m_Flags, carries over between updates. Event functions may
 * call the setters in the middle of an update, so the setters mark the cursor for relocation and
 * FireEvents checks that mark after each call.
 */
#include "Runtime/Animation/AnimationState.h"

#include <cmath>
#include <limits>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventDispatch.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
AnimationState::WrapperRelease* gWrapperRelease = nullptr;

double CurrentGlobalTime()
{
    return GetTimeManager().GetCurTime();
}

// Zero is a sign of its own, so pausing and resuming count as changes of direction too.
int SignOf(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}
} // namespace

float WrapTime(float t, float start, float stop, int wrapMode)
{
    // The range is half open: a time equal to stop goes on to the switch, where loop gives start
    // while once and ping-pong give stop.
    if (t >= start && t < stop)
        return t;
    const float length = stop - start;
    switch (wrapMode)
    {
    case kWrapModeOnce:
    case kWrapModeClampForever:
        return t < start ? start : stop;
    case kWrapModeLoop:
        // A range of length 0 has one time in it; the division below would
        // give NaN.
        if (!(length > 0.0f))
            return start;
        // Floor, not truncation, keeps times before start in range. With range 1 to 3, time 6
        // gives 1 + 5 - 2 * 2 = 2, and time 0 gives 1 - 1 + 2 = 2.
        return start + (t - start) - std::floor((t - start) / length) * length;
    case kWrapModePingPong:
    {
        if (!(length > 0.0f))
            return start;
        float d = t - start;
        // x runs from -length up to length over one there-and-back trip, so its absolute value
        // folds the way back. With range 0 to 2, time 3 gives x = 1 and the result 1.
        float x = d - std::floor(d / (2.0f * length)) * (2.0f * length) - length;
        return start + length - std::fabs(x);
    }
    default:
        return t;
    }
}

void AnimationState::SetWrapperRelease(WrapperRelease* release)
{
    gWrapperRelease = release;
}

AnimationState::AnimationState()
    : m_ScriptingHandle(0), m_Curves(nullptr), m_Weight(0.0f), m_WrappedTime(0.0f), m_Time(0.0),
      m_LastGlobalTime(0.0), m_Layer(0), m_Speed(1.0f), m_EffectiveSpeed(1.0f), m_EndTime(0.0f),
      m_AutoFadeLength(0.0f), m_TargetWeight(0.0f), m_Flags(0), m_EventIndex(-1), m_DirtyFlags(0), m_WrapMode(0),
      m_BlendMode(0), m_FadeSpeed(0.0f), m_StoppedWrappedTime(0.0f), m_SavedWeight(0.0f), m_StartTime(0.0f),
      m_StopTime(0.0f), m_Clip(nullptr), m_ClipUserNode(this)
{
}

// Unlinking keeps the clip's user list from pointing at a deleted state. The managed wrapper is
// not released here, so Cleanup has to run first when there is one.
AnimationState::~AnimationState()
{
    FreeCurves();
    m_ClipUserNode.RemoveFromList();
}

// Puts the state at time 0 with weight 0, disabled, whatever it held before. With a null clip the
// name, the range and the event flag keep their earlier values.
void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool clone)
{
    m_Clip = clip;
    SetFlag(kQueuedClone, clone);
    if (clip != nullptr)
    {
        std::pair<float, float> range = clip->GetRange();
        m_StartTime = range.first;
        m_StopTime = range.second;
        clip->GetStateUsers().push_back(m_ClipUserNode);
        m_Name = name;
        SetFlag(kHasEvents, !clip->GetEvents().empty());
    }
    m_BlendMode = 0;
    m_Weight = 0.0f;
    m_AutoFadeLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventIndex = -1;
    m_Time = 0.0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = m_EffectiveSpeed = 1.0f;
    // Only playback flags are cleared: kOwnsCurves must go on describing m_Curves, and the clone
    // and event flags were set just above.
    m_Flags &= ~UInt32(kFading | kEnabled | kStopWhenFaded | kAutoDestroy | kFadingOut | kDestroyPending);
    SetCursorState(kCursorRelocate);
    // Needs the range and the speed set first, as it derives both the wrapped time and m_EndTime
    // from them.
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f, m_StartTime, m_StopTime, m_WrapMode);
    SetCursorState(kCursorRelocate);
    m_DirtyFlags = kRebindDirty | kResortDirty;
}

void AnimationState::Cleanup()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    m_Name.clear();
    FreeCurves();
    m_ClipUserNode.RemoveFromList();
    // The handle is still set during the callback, so the callback can read it from the state; it
    // is zeroed only afterwards.
    if (m_ScriptingHandle != 0 && gWrapperRelease != nullptr)
        gWrapperRelease(*this);
    m_ScriptingHandle = 0;
}

// Deletes the table alone, never what its entries point to, since those are the clip's curve
// records.
void AnimationState::FreeCurves()
{
    if (HasFlag(kOwnsCurves))
        delete[] m_Curves;
    m_Curves = nullptr;
    SetFlag(kOwnsCurves, false);
}

void AnimationState::AllocateCurves(int count)
{
    FreeCurves();
    // At least one entry is made, so the table is non-null even for a count of 0; the trailing
    // parentheses set the entries to null.
    m_Curves = new CurvePointer[size_t(count > 0 ? count : 1)]();
    SetFlag(kOwnsCurves, true);
}

// Freeing first also clears kOwnsCurves, so this state will not delete the borrowed table. The
// source must keep it alive for as long as it is used here.
void AnimationState::ShareCurves(const AnimationState& source)
{
    FreeCurves();
    m_Curves = source.m_Curves;
}

// The end lies in the direction of play, so a negative speed ends at the start time. Modes that do
// not end by themselves get an infinity. Must run again whenever the speed or wrap mode changes.
void AnimationState::RecomputeEndTime()
{
    const float infinity = std::numeric_limits<float>::infinity();
    if (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce)
        m_EndTime = m_Speed >= 0.0f ? m_StopTime : m_StartTime;
    else
        m_EndTime = m_Speed >= 0.0f ? infinity : -infinity;
}

void AnimationState::SetEnabled(bool enabled)
{
    // Restarting the clock only on the change from off to on keeps the disabled period out of the
    // next dt; enabling twice loses no time.
    if (enabled && !GetEnabled())
        m_LastGlobalTime = CurrentGlobalTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(time, m_StartTime, m_StopTime, m_WrapMode);
    // The cursor still belongs to the old time. The mark also tells FireEvents that an event
    // function moved the time.
    SetCursorState(kCursorRelocate);
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(float(m_Time), m_StartTime, m_StopTime, m_WrapMode);
    RecomputeEndTime();
}

// Number of the one-way trip that a time falls in. From the start time on, an odd trip runs from
// stop back to start: with range 0 to 2, time 3 is in trip 1 and time 5 in trip 2.
int AnimationState::PingPongCycle(double time) const
{
    const double length = double(m_StopTime) - double(m_StartTime);
    if (!(length > 0.0))
        return 0;
    float cycle = float(std::floor((time - m_StartTime) / length));
    if (!std::isfinite(cycle))
        return 0;
    // A time a script set far off gives a cycle past the int range, whose
    // conversion is undefined; floats that large are even, as these bounds.
    if (cycle >= 2147483648.0f)
        return 2147483646;
    if (cycle < -2147483648.0f)
        return -2147483647 - 1;
    if (cycle < 0.0f)
        cycle += -0.99999994f;
    return int(cycle);
}

void AnimationState::SetSpeed(float speed)
{
    if (GetCursorState() == kCursorPausedAtEvent)
    {
        // The cursor rests on an event that has already fired, so resuming steps off it first, or
        // it would fire again. Speed 0 leaves it resting.
        if (speed != 0.0f)
        {
            int direction = speed > 0.0f ? 1 : -1;
            // The step follows clip time, not global time. With range 0 to 2 and time 3, a
            // positive speed moves clip time down, so the index goes down by one.
            if (m_WrapMode == kWrapModePingPong && (PingPongCycle(m_Time) & 1) != 0)
                direction = -direction;
            SetCursorState(kCursorValid);
            m_EventIndex += direction > 0 ? 1 : -1;
        }
    }
    else if (SignOf(speed) != SignOf(m_Speed))
    {
        // The cursor names the next event in the old direction of play, so a turn or a pause makes
        // it stale.
        SetCursorState(kCursorRelocate);
    }
    m_Speed = m_EffectiveSpeed = speed;
    RecomputeEndTime();
}

void AnimationState::Stop()
{
    // Tested before kEnabled is cleared below, so a state that is already stopped is not marked
    // again.
    if (GetEnabled() && HasFlag(kAutoDestroy))
        SetFlag(kDestroyPending, true);
    m_Flags &= ~UInt32(kEnabled | kFading | kStopWhenFaded);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f, m_StartTime, m_StopTime, m_WrapMode);
    SetCursorState(kCursorRelocate);
}

void AnimationState::FadeTo(float target, float length, bool stopWhenFaded)
{
    // Weight change per second: from 0.25 to 1 over 0.5 seconds gives 1.5. Lengths up to 0.001
    // avoid the division and use a speed large enough to look instant.
    float speed = double(length) > 0.001 ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    // A fade already heading for the same target keeps its speed if it is faster, so repeated
    // requests cannot slow it down.
    bool sameTarget = HasFlag(kFading) && std::fabs(m_TargetWeight - target) < 0.0001f;
    if (!(sameTarget && std::fabs(m_FadeSpeed) > std::fabs(speed)))
        m_FadeSpeed = speed;
    // A speed near 0, as when the weight is already at the target, might never cross it. This one
    // overshoots on the next step, and UpdateFading then puts the weight on the target.
    if (std::fabs(m_FadeSpeed) < 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_TargetWeight = target;
    SetFlag(kFadingOut, false);
    SetFlag(kStopWhenFaded, stopWhenFaded);
    SetFlag(kFading, true);
}

void AnimationState::SetWeightNow(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    SetFlag(kFading, false);
    SetFlag(kFadingOut, false);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

// Returns true only if the fade's end also stopped the state. The fade ends once the weight is
// strictly past the target in the direction of the speed, or at once with force.
bool AnimationState::UpdateFading(float dt, bool force)
{
    m_Weight += m_FadeSpeed * dt;
    bool over = force || (m_FadeSpeed > 0.0f && m_Weight > m_TargetWeight) ||
                (m_FadeSpeed <= 0.0f && m_Weight < m_TargetWeight);
    if (!over)
        return false;
    m_Weight = m_TargetWeight;
    SetFlag(kFading, false);
    SetFlag(kFadingOut, false);
    if (HasFlag(kStopWhenFaded))
    {
        // Saved before Stop, which sets the wrapped time back to that of time 0.
        m_StoppedWrappedTime = m_WrappedTime;
        Stop();
        return true;
    }
    return false;
}

bool AnimationState::UpdateFadeOut(float dt)
{
    bool stopped = false;
    if (!HasFlag(kFadingOut) && (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce))
    {
        // How far play has gone past the point where the fade-out should begin. With end 2, fade
        // length 0.5 and time 1.6, that point is 1.5 and the overshoot 0.1.
        float overshoot = m_Speed >= 0.0f ? float(m_Time - (double(m_EndTime) - m_AutoFadeLength))
                                          : float((double(m_EndTime) + m_AutoFadeLength) - m_Time);
        if (overshoot > 0.0f)
        {
            FadeTo(0.0f, m_AutoFadeLength, true);
            // Set after FadeTo, which clears it. While it is set, later updates do not begin the
            // fade-out again.
            SetFlag(kFadingOut, true);
            stopped = UpdateFading(overshoot, m_AutoFadeLength == 0.0f);
        }
    }
    // If the fade-out above stopped the state, Stop has cleared kFading, so the true result is not
    // overwritten here.
    if (HasFlag(kFading))
        stopped = UpdateFading(dt, false);
    return stopped;
}

// A delta of 0 skips time and events but still runs the fade. New times are worked out before
// events fire, so an event function already sees the advanced m_Time but the old m_WrappedTime.
bool AnimationState::UpdateAnimation(double globalTime, Animation& animation)
{
    float dt = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    float delta = dt * m_EffectiveSpeed;
    if (delta != 0.0f)
    {
        const bool forward = m_EffectiveSpeed >= 0.0f;
        const float w0 = m_WrappedTime;
        const double oldTime = m_Time;
        m_Time += delta;
        const float guess = w0 + delta;
        const float start = m_StartTime, stop = m_StopTime, length = stop - start;
        float wrapped = w0;
        bool known = true;
        switch (m_WrapMode)
        {
        case kWrapModeDefault:
            wrapped = guess;
            break;
        case kWrapModeOnce:
        case kWrapModeClampForever:
            wrapped = m_Time < start ? start : (m_Time > stop ? stop : float(m_Time));
            break;
        case kWrapModeLoop:
            // Recomputed from m_Time only on leaving the range. With range 0 to 2, time 5.9 and
            // delta 0.2, the guess is 2.1 and the result 6.1 - 3 * 2 = 0.1.
            if (guess >= stop || guess < start)
                wrapped = length > 0.0f ? float(start + (m_Time - start) -
                                                std::floor((m_Time - start) / length) * length)
                                        : start;
            else
                wrapped = guess;
            break;
        case kWrapModePingPong:
            wrapped = WrapTime(float(m_Time), start, stop, kWrapModePingPong);
            break;
        default:
            ErrorString("Unknown wrapMode");
            known = false;
            break;
        }

        // An unknown wrap mode fires nothing and leaves the wrapped time as it was, though m_Time
        // has advanced.
        if (known && HasFlag(kHasEvents) && m_Clip != nullptr)
        {
            const int eventCount = int(m_Clip->GetEvents().size());
            switch (m_WrapMode)
            {
            case kWrapModeDefault:
                FireEvents(guess, forward, start, start, false, animation);
                break;
            case kWrapModeOnce:
            case kWrapModeClampForever:
                FireEvents(float(m_Time), forward, start, start, false, animation);
                break;
            case kWrapModeLoop:
                if (guess >= stop)
                {
                    // Global time at which the pass being left began: 6.1 - 0.1 - 2 = 4 for a step
                    // from 5.9 to 6.1 over range 0 to 2. The rest of that pass fires first, then
                    // the new pass from its first event with base 6.
                    double base = m_Time - (wrapped - start) - length;
                    if (FireEvents(stop, forward, start, base, false, animation))
                    {
                        m_EventIndex = 0;
                        SetCursorState(kCursorValid);
                        FireEvents(wrapped, forward, start, base + length, false, animation);
                    }
                }
                else if (guess < start)
                {
                    // The same split for backward play. A step from 4.1 to 3.9 over range 0 to 2
                    // has wrapped time 1.9, so the pass being left began at 3.9 + 0.1 = 4.
                    double base = m_Time + (stop - wrapped);
                    if (FireEvents(start, forward, start, base, false, animation))
                    {
                        m_EventIndex = eventCount - 1;
                        SetCursorState(kCursorValid);
                        FireEvents(wrapped, forward, start, base - length, false, animation);
                    }
                }
                else
                {
                    FireEvents(wrapped, forward, start, m_Time - (wrapped - start), false, animation);
                }
                break;
            case kWrapModePingPong:
            {
                int oldCycle = PingPongCycle(oldTime);
                int newCycle = PingPongCycle(m_Time);
                bool local = (newCycle & 1) != 0 ? !forward : forward;
                if (oldCycle == newCycle)
                {
                    FireEvents(wrapped, local, start, m_Time - (wrapped - start), false, animation);
                }
                else if (local)
                {
                    // Bounced at the start.
                    double base = forward ? m_Time - (wrapped - start) : m_Time + (wrapped - start);
                    // Here base is the moment of the bounce. Playing forward from 3.9 to 4.1 over
                    // range 0 to 2 gives 4, and as clip time falls while global time rises, an
                    // event at 0.05 lies at 4 - 0.05 = 3.95.
                    if (FireEvents(start, false, start, base, forward, animation))
                    {
                        bool firstAtStart = m_Clip != nullptr && !m_Clip->GetEvents().empty() &&
                                            m_Clip->GetEvents().front().time == start;
                        // An event exactly at the start has just fired on the way down, so the way
                        // up begins after it.
                        m_EventIndex = firstAtStart ? 1 : 0;
                        SetCursorState(kCursorValid);
                        FireEvents(wrapped, true, stop, base, !forward, animation);
                    }
                }
                else
                {
                    // Bounced at the end.
                    double base = forward ? m_Time - (stop - wrapped) : m_Time + (stop - wrapped);
                    if (FireEvents(stop, true, stop, base, !forward, animation))
                    {
                        int count = m_Clip != nullptr ? int(m_Clip->GetEvents().size()) : 0;
                        bool lastAtEnd = count > 0 && m_Clip->GetEvents().back().time == stop;
                        // Likewise, an event exactly at the end is skipped on the way back. With a
                        // single event this gives -1, which the loop in FireEvents treats as
                        // nothing left.
                        m_EventIndex = lastAtEnd ? count - 2 : count - 1;
                        SetCursorState(kCursorValid);
                        FireEvents(wrapped, false, start, base, forward, animation);
                    }
                }
                break;
            }
            default:
                break;
            }
        }
        // An event callback that set the time keeps its time.
        if (m_WrappedTime == w0)
            m_WrappedTime = wrapped;
    }
    // The fade takes dt without the speed, so a state paused at speed 0 still fades.
    return UpdateFadeOut(dt);
}

// Fires the events from the cursor up to and including clip time "to". Clip time localBase matches
// global time globalBase, and mirrored means the two run in opposite directions. Returns false
// when an event function changed the playback or the clip is gone, and the caller then leaves out
// the second part of its step.
bool AnimationState::FireEvents(float to, bool forward, double localBase, double globalBase, bool mirrored,
                                Animation& animation)
{
    if (m_Clip == nullptr)
        return false;
    int count = int(m_Clip->GetEvents().size());
    // Finds the nearest event in the direction of play, counting one exactly at the wrapped time.
    // With events at 0.5, 1 and 1.5 and wrapped time 1, both directions find index 1.
    if (GetCursorState() == kCursorRelocate)
    {
        const AnimationClip::Events& events = m_Clip->GetEvents();
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count; i++)
                if (events[size_t(i)].time >= m_WrappedTime)
                {
                    found = i;
                    break;
                }
        }
        else
        {
            for (int i = count - 1; i >= 0; i--)
                if (events[size_t(i)].time <= m_WrappedTime)
                {
                    found = i;
                    break;
                }
        }
        if (found == -1)
        {
            SetCursorState(kCursorNoFurtherEvent);
            // One past the end or -1, so the loop below does not run.
            m_EventIndex = forward ? count : -1;
        }
        else
        {
            m_EventIndex = found;
            SetCursorState(kCursorValid);
        }
    }
    // Kept to tell, after a call, whether the event function changed the direction, the time or
    // neither.
    const int speedSign = SignOf(m_EffectiveSpeed);
    const float wrappedBefore = m_WrappedTime;
    while (m_Clip != nullptr && m_EventIndex >= 0 && m_EventIndex < int(m_Clip->GetEvents().size()))
    {
        // The callback may add events to this clip, which moves the records:
        // the event is read by index and dispatched from a copy.
        AnimationEvent event = m_Clip->GetEvents()[size_t(m_EventIndex)];
        const float t = event.time;
        // The cursor stays on this event, so the next update takes it up from here.
        if ((forward && t > to) || (!forward && t < to))
            break;
        FireAnimationEvent(event, *this, animation);
        if (GetCursorState() != kCursorRelocate)
        {
            m_EventIndex += forward ? 1 : -1;
            continue;
        }
        // The event function set the time or stopped the state, so its new time stands and the
        // rest of the step is dropped.
        if (SignOf(m_EffectiveSpeed) == speedSign || m_WrappedTime != wrappedBefore)
            return false;
        // The callback only turned the direction round.
        m_Time = mirrored ? globalBase - (t - localBase) : globalBase + (t - localBase);
        // Play halts at the event itself, without the rest of the step. With range 0 to 2, a step
        // from 5.4 to 5.8 has base 4, so an event at 1.5 sets m_Time back to 5.5.
        m_WrappedTime = t;
        if (m_EffectiveSpeed == 0.0f)
        {
            SetCursorState(kCursorPausedAtEvent);
        }
        else
        {
            SetCursorState(kCursorValid);
            // Steps to the neighbour on the other side, so the event just fired does not fire
            // again on the way back.
            m_EventIndex += forward ? -1 : 1;
        }
        return false;
    }
    return m_Clip != nullptr;
}

void AnimationState::AddMixingTransform(Tavro::Transform& transform, bool recursive)
{
    // Insert keeps an existing entry, so adding the same transform again does not change its
    // recursive flag.
    m_MixingTransforms.insert(std::make_pair(transform.GetInstanceID(), recursive));
    m_DirtyFlags |= kRebindDirty;
}

void AnimationState::RemoveMixingTransform(Tavro::Transform& transform)
{
    if (m_MixingTransforms.erase(transform.GetInstanceID()) == 0)
        ErrorString(FormatToString("RemoveMixingTransform couldn't find transform '%s' in a list of mixing "
                                   "transforms. You can only remove transforms that have been added through "
                                   "AddMixingTransform",
                                   transform.GetName()));
    m_DirtyFlags |= kRebindDirty;
}

// An empty set means no restriction. Otherwise a transform matches by its own ID, or by lying
// below a recursive entry; an entry whose object no longer resolves is passed over.
bool AnimationState::ShouldMixTransform(Tavro::Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& entry : m_MixingTransforms)
    {
        if (entry.first == transform.GetInstanceID())
            return true;
        if (!entry.second)
            continue;
        Tavro::Transform* mix = ResolveObjectReference<Tavro::Transform>(entry.first);
        if (mix != nullptr && transform.IsChildOrSame(mix))
            return true;
    }
    return false;
}

// Refreshes what the states copied from their clip. A null clip detaches them all, which also ends
// a FireEvents loop in progress, since it tests m_Clip on every turn.
void AnimationState::OnClipChanged(AnimationClip* clip, LinkedList<AnimationState>& states)
{
    for (LinkedList<AnimationState>::iterator i = states.begin(); i != states.end(); ++i)
    {
        AnimationState& state = **i;
        if (clip != nullptr)
        {
            std::pair<float, float> range = clip->GetRange();
            state.m_StartTime = range.first;
            state.m_StopTime = range.second;
            state.SetFlag(kHasEvents, !clip->GetEvents().empty());
        }
        else
        {
            state.m_Clip = nullptr;
            state.SetFlag(kHasEvents, false);
        }
        state.m_DirtyFlags |= kRebindDirty;
    }
    // Cleared only after the loop, because unlinking nodes during it would break the iteration.
    if (clip == nullptr)
        states.clear();
}

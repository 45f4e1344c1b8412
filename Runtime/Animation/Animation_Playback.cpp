// The playback commands of the Animation component and its update step.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Turns play, fade, blend and queue requests into weight and enable changes on the states in
// m_States, and moves those states forward on each update. Play is a CrossFade of length 0 or a
// queue request, while Blend changes one state alone. A queued request puts a clone into m_States
// at once and, if it has to wait, an entry into m_QueuedStates. UpdateAnimation aligns synced
// layers, advances the states, deletes finished clones, starts queue entries whose turn has come,
// and then samples. Deletion is held back while updates are nested.
const char* kQueuedCloneSuffix = " - Queued Clone";

double CurrentGlobalTime()
{
    return GetTimeManager().GetCurTime();
}

void ReportNotAttached(const AnimationState& state)
{
    ErrorString(FormatToString("The animation state %s could not be played because it is not attached to the "
                               "animation component!\nYou have to provide an animation state that is attached to the "
                               "same animation component.",
                               state.GetName().c_str()));
}

void ReportNotFound(const std::string& name)
{
    ErrorString(FormatToString("The animation state %s could not be played because it couldn't be found!\nPlease "
                               "attach an animation clip with the name '%s' or call this function only for existing "
                               "animations.",
                               name.c_str(), name.c_str()));
}

bool Contributes(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > 0.0001f;
}

// Keeps a component's update depth for the length of a scope.
class UpdateScope
{
public:
    // The depth is 1 in the outermost update and higher in one started from inside it, for example
    // by an event function. UpdateAnimation deletes states only at depth 1, because an outer walk
    // may still hold pointers to them.
    explicit UpdateScope(int& depth) : m_Depth(depth) { m_Depth++; }
    ~UpdateScope() { m_Depth--; }

private:
    int& m_Depth;
};
} // namespace

// Raises the target to weight 1 and takes the others to 0 in a single walk. With kStopAll that
// covers every layer, otherwise only the target's layer. A fade of 0.001 or less is applied at
// once. The target must already be in m_States, since the walk is what enables it.
void Animation::CrossFade(AnimationState& target, float fadeLength, int playMode, bool clearQueued)
{
    bool found = false;
    for (size_t i = 0; i < m_States.size(); i++)
    {
        AnimationState& state = *m_States[i];
        if (playMode != kStopAll && state.GetLayer() != target.GetLayer())
            continue;
        if (&state == &target)
        {
            found = true;
            state.SetEnabled(true);
            if (fadeLength > 0.001f)
                state.FadeTo(1.0f, fadeLength, false);
            else
                state.SetWeightNow(1.0f, false);
            state.SetAutoFadeLength(fadeLength);
        }
        else if (fadeLength > 0.001f)
        {
            state.FadeTo(0.0f, fadeLength, true);
        }
        else
        {
            state.Stop();
            state.SetWeight(0.0f);
        }
    }
    if (clearQueued)
    {
        // Queue entries in the affected layers are dropped, so they can't start later and cut off
        // the target. The index moves on only when nothing was erased, because erasing shifts the
        // next entry into place i.
        for (size_t i = 0; i < m_QueuedStates.size();)
        {
            AnimationState* queued = m_QueuedStates[i].state;
            if (playMode == kStopAll || queued->GetLayer() == target.GetLayer())
            {
                m_QueuedStates.erase(m_QueuedStates.begin() + std::ptrdiff_t(i));
                queued->Stop();
                // The clone is still in m_States, so it is only marked here. UpdateAnimation
                // deletes it later, when no walk over the list can be holding it.
                queued->SetFlag(AnimationState::kAutoDestroy, true);
                queued->SetFlag(AnimationState::kDestroyPending, true);
            }
            else
            {
                i++;
            }
        }
    }
    if (!found)
        ReportNotAttached(target);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return;
    }
    CrossFade(*state, fadeLength, playMode, true);
}

// The deprecated play mode becomes a queue request with queue mode 0, which waits for the playing
// states of the same layer. Other modes switch over at once and clear matching queue entries.
void Animation::Play(AnimationState& state, int playMode)
{
    if (playMode == kPlayQueuedDeprecated)
        CrossFadeQueued(state, 0.0f, 0, kStopSameLayer);
    else
        CrossFade(state, 0.0f, playMode, true);
}

bool Animation::Play(const std::string& name, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
        ReportNotFound(name);
    else
        Play(*state, playMode);
    return true;
}

// Returns false when there is no default clip or no state was built for it, and true once the
// state has been handed to Play.
bool Animation::PlayDefaultAnimation(int playMode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    AnimationState* state = GetState(clip);
    if (state == nullptr)
    {
        TAVRO_REPORT("Default clip could not be found in attached animations list.", kLog, GetInstanceID());
        return false;
    }
    Play(*state, playMode);
    return true;
}

// Unlike CrossFade, this leaves the other states and the queue alone, so several states can be
// mixed by calling it once for each.
void Animation::Blend(AnimationState& state, float targetWeight, float fadeLength)
{
    if (!HasState(&state))
    {
        ReportNotAttached(state);
        return;
    }
    state.SetEnabled(true);
    state.FadeTo(targetWeight, fadeLength, false);
    state.SetAutoFadeLength(fadeLength);
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return;
    }
    Blend(*state, targetWeight, fadeLength);
}

// A clone has its own time and weight, so an animation can be queued behind itself. A source named
// "Walk" gives "Walk - Queued Clone" with parent name "Walk", and Stop and IsPlaying use that
// parent name to find it. Returns null if the source isn't attached.
AnimationState* Animation::CreateQueuedClone(AnimationState& source)
{
    // States are built first so that the check below sees the current list.
    BuildStates();
    if (!HasState(&source))
        return nullptr;
    AnimationState* clone = new AnimationState();
    clone->Init(source.GetName() + kQueuedCloneSuffix, source.GetClip(), CurrentGlobalTime(), source.GetWrapMode(),
                true);
    clone->SetParentName(source.GetName());
    clone->SetLayerQuiet(source.GetLayer());
    clone->ShareCurves(source);
    clone->SetDirtyFlags(0);
    m_States.push_back(clone);
    // The clone was appended at the end whatever its layer, so the list is flagged for sorting
    // again.
    m_DirtyFlags |= AnimationState::kResortDirty;
    return clone;
}

// Queue mode 0 waits for ProcessQueue, and any other value fades in now. The clone is already in
// m_States by then, which CrossFade needs to find it. The returned clone destroys itself after
// use, so callers shouldn't keep the pointer for long.
AnimationState* Animation::CrossFadeQueued(AnimationState& source, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CreateQueuedClone(source);
    if (clone == nullptr)
    {
        ReportNotAttached(source);
        return nullptr;
    }
    clone->SetFlag(AnimationState::kAutoDestroy, true);
    if (queueMode != 0)
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_QueuedStates.push_back(QueuedState{playMode, 0, fadeLength, clone});
    return clone;
}

AnimationState* Animation::CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return nullptr;
    }
    return CrossFadeQueued(*state, fadeLength, queueMode, playMode);
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    m_QueuedStates.clear();
}

void Animation::Stop(const std::string& name)
{
    for (AnimationState* state : m_States)
    {
        // Clones are matched by parent name, so stopping "Walk" also stops its queued copies,
        // whose own names differ.
        if (state->IsQueuedClone() ? state->GetParentName() == name : state->GetName() == name)
            state->Stop();
    }
    m_QueuedStates.erase(std::remove_if(m_QueuedStates.begin(), m_QueuedStates.end(),
                                        [&name](const QueuedState& q) { return q.state->GetParentName() == name; }),
                         m_QueuedStates.end());
}

void Animation::Rewind()
{
    for (AnimationState* state : m_States)
        state->SetTime(0.0f);
}

void Animation::Rewind(const std::string& name)
{
    // Only the first state with exactly this name is rewound. Clones carry a suffix and keep their
    // time.
    for (AnimationState* state : m_States)
        if (!state->IsDestroyPending() && state->GetName() == name)
        {
            state->SetTime(0.0f);
            return;
        }
}

// A name also counts as playing while an enabled clone of it runs, even if the original state has
// ended.
bool Animation::IsPlaying(const std::string& name)
{
    AnimationState* state = GetState(name);
    if (state != nullptr && state->GetEnabled())
        return true;
    for (AnimationState* s : m_States)
        if (s->IsQueuedClone() && s->GetParentName() == name && s->GetEnabled())
            return true;
    return false;
}

bool Animation::IsAnyPlaying() const
{
    for (AnimationState* state : m_States)
        if (state->GetEnabled())
            return true;
    return false;
}

void Animation::SyncLayer(int layer)
{
    // The list stays sorted and free of duplicates, which the binary search relies on and which
    // keeps a layer from being synced twice in one update.
    std::vector<int>::iterator at = std::lower_bound(m_SyncedLayers.begin(), m_SyncedLayers.end(), layer);
    if (at == m_SyncedLayers.end() || *at != layer)
        m_SyncedLayers.insert(at, layer);
}

// Moves the layer's enabled states to one weighted average of normalized time and speed. Take
// lengths 2 and 4, times 1 and 3, weights 0.75 and 0.25: the average is 0.75 * 0.5 + 0.25 * 0.75 =
// 0.5625, so the times become 1.125 and 2.25.
void Animation::SyncLayerTime(int layer)
{
    // A state of a clip of no length has no normalized time: divided by its
    // length of 0 it made the layer's average NaN and every state's time
    // with it, so it is left out of the sync (it plays at its own speed).
    auto synced = [layer](const AnimationState& state) {
        return state.GetLayer() == layer && state.GetEnabled() && state.GetStopTime() > 0.0f;
    };
    float weightSum = 0.0f, timeSum = 0.0f, speedSum = 0.0f;
    for (AnimationState* state : m_States)
    {
        if (!synced(*state))
            continue;
        float w = std::max(state->GetWeight(), 0.0f);
        weightSum += w;
        timeSum += w * float(state->GetTime() / double(state->GetStopTime()));
        speedSum += w * (state->GetSpeed() / state->GetStopTime());
    }
    // Written as a negated comparison so that a NaN sum also returns here, before the division.
    if (!(weightSum > 0.0001f))
        return;
    const float time = timeSum / weightSum, speed = speedSum / weightSum;
    for (AnimationState* state : m_States)
    {
        if (!synced(*state))
            continue;
        state->SetEffectiveSpeed(state->GetStopTime() * speed);
        state->SetTime(state->GetStopTime() * time);
    }
}

// Samples the states at their present times without advancing them. Dirty flags are gathered from
// all states first, so SampleInternal runs with the component's flags up to date.
void Animation::Sample()
{
    bool contributing = false;
    for (AnimationState* state : m_States)
    {
        if (Contributes(*state))
            contributing = true;
        m_DirtyFlags |= state->GetDirtyFlags();
        state->SetDirtyFlags(0);
    }
    if (contributing)
        SampleInternal();
}

// Finds the longest remaining time over all enabled states and over those in the layer. Wrap modes
// other than 0 and 1 count as endless, and infinity then survives every later max. With nothing
// enabled both results are 0, so a queued entry can start at once.
void Animation::ComputeTimeLeft(int layer, float& allStates, float& inLayer)
{
    const float infinity = std::numeric_limits<float>::infinity();
    allStates = 0.0f;
    inLayer = 0.0f;
    for (AnimationState* state : m_States)
    {
        if (!state->GetEnabled())
            continue;
        const bool sameLayer = state->GetLayer() == layer;
        if (state->GetWrapMode() == 0 || state->GetWrapMode() == 1)
        {
            float left = state->GetStopTime() - float(state->GetTime());
            allStates = std::max(allStates, left);
            if (sameLayer)
                inLayer = std::max(inLayer, left);
        }
        else
        {
            allStates = infinity;
            if (sameLayer)
                inLayer = infinity;
        }
    }
}

// Starts an entry once its fade is at least as long as the time left, so the fade overlaps the end
// of what is playing. With a length of 2 and a fade of 0.3, it waits at time 1.5 (0.5 left) and
// starts at 1.75 (0.25 left).
bool Animation::ProcessQueue()
{
    bool started = false;
    bool allKnown = false, layerKnown = false;
    int cachedLayer = 0;
    float allLeft = 0.0f, layerLeft = 0.0f;
    for (size_t i = 0; i < m_QueuedStates.size();)
    {
        // Copied, because the entry is erased below before its values are used.
        QueuedState entry = m_QueuedStates[i];
        const int layer = entry.state->GetLayer();
        float left;
        if (entry.playMode != kStopAll)
        {
            if (!layerKnown || cachedLayer != layer)
            {
                ComputeTimeLeft(layer, allLeft, layerLeft);
                cachedLayer = layer;
                // One call fills both results. The total over all states doesn't depend on the
                // layer, so a kStopAll entry can reuse it after any layer's call.
                layerKnown = allKnown = true;
            }
            left = layerLeft;
        }
        else
        {
            if (!allKnown)
            {
                ComputeTimeLeft(layer, allLeft, layerLeft);
                cachedLayer = layer;
                layerKnown = allKnown = true;
            }
            left = allLeft;
        }
        if (entry.fadeLength >= left)
        {
            m_QueuedStates.erase(m_QueuedStates.begin() + std::ptrdiff_t(i));
            // The queue isn't cleared here, so entries behind this one keep their turn.
            CrossFade(*entry.state, entry.fadeLength, entry.playMode, false);
            // The state just started now counts towards the time left, so the cached values are
            // stale. Computing them again is what makes later entries wait for it.
            layerKnown = allKnown = false;
            started = true;
        }
        else
        {
            i++;
        }
    }
    return started;
}

void Animation::UpdateAnimation(double globalTime)
{
    UpdateScope scope(m_UpdateDepth);
    // By index: a layer synced while this runs joins the walk.
    for (size_t i = 0; i < m_SyncedLayers.size(); i++)
        SyncLayerTime(m_SyncedLayers[i]);

    bool needsSample = false;
    std::vector<AnimationState*> stopped;
    // By index, re-reading the size: event functions may append states.
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        // States that report their end in this step are collected for the final sample below.
        if (state->GetEnabled() && state->UpdateAnimation(globalTime, *this) && !state->IsDestroyPending())
            stopped.push_back(state);
        if (Contributes(*state))
            needsSample = true;
        m_DirtyFlags |= state->GetDirtyFlags();
        state->SetDirtyFlags(0);
        // The list may have changed under an event function: find the state
        // again before deleting it.
        if (i >= m_States.size() || m_States[i] != state)
        {
            std::vector<AnimationState*>::iterator at = std::find(m_States.begin(), m_States.end(), state);
            if (at == m_States.end())
                continue;
            i = size_t(at - m_States.begin());
        }
        if (state->IsDestroyPending() && m_UpdateDepth == 1)
        {
            // Removed before the deletion, or the final sample would use a dangling pointer.
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            DeleteState(i);
            m_ActiveStateCount = 0;
        }
        else
        {
            i++;
        }
    }
    // Runs after the states have advanced, so it measures the time left as of this update. A state
    // started here wasn't seen by the loop above, hence the forced sample.
    if (ProcessQueue())
        needsSample = true;

    // States removed by event functions go once nothing holds them.
    if (m_UpdateDepth == 1)
    {
        for (AnimationState* state : m_States)
            if (state->IsDestroyPending())
                stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
        SweepDestroyPendingStates();
    }

    if (!stopped.empty())
    {
        // The states that ended in this update are sampled once more at the
        // time they stopped, so their targets keep the final pose.
        for (AnimationState* state : stopped)
        {
            // The current and stopped times are swapped, not overwritten, so the same swap after
            // sampling brings both back.
            float wrapped = state->GetWrappedTime();
            state->SetWrappedTime(state->GetStoppedWrappedTime());
            state->SetStoppedWrappedTime(wrapped);
            state->SetSavedWeight(state->GetWeight());
            state->SetWeight(0.0001001f);
            state->SetFlag(AnimationState::kEnabled, true);
        }
        // This one call also serves the states still playing, so an update samples once at most.
        SampleInternal();
        for (AnimationState* state : stopped)
        {
            float wrapped = state->GetWrappedTime();
            state->SetWrappedTime(state->GetStoppedWrappedTime());
            state->SetStoppedWrappedTime(wrapped);
            state->SetWeight(state->GetSavedWeight());
            state->SetFlag(AnimationState::kEnabled, false);
        }
    }
    else if (needsSample)
    {
        SampleInternal();
    }
}

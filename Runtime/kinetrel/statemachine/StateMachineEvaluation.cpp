/*
 * Advances a controller's state machine by one frame and writes weighted leaf outputs for the
 * playing state and, during a transition, for the destination. EvaluateStateMachine evaluates the
 * current state first, because the transition search needs the time window and duration that this
 * produces. It then tests any-state transitions before the state's own, starts or advances a
 * transition, evaluates the destination and swaps the two outputs once the transition is complete.
 * Progress lives in StateMachineMemory and must survive between frames, while the output is
 * rebuilt on each call. Parameters are found by ID in the shared table and read from the input's
 * typed arrays.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/kinetrel/statemachine/StateMachine.h"

namespace kinetrel
{
namespace statemachine
{
using namespace animation;

namespace
{
// Tests one condition against the parameters or this frame's time window. Only an exit-time
// condition that holds writes overshoot and exitTime; other modes leave both as the caller set
// them.
bool ConditionHolds(const ConditionConstant& condition, const TransitionInput& input, const ValueArrayConstant* values,
                    float lowA, float prev, float now, float highB, float& overshoot, bool& exitTime)
{
    UInt32 mode = condition.m_ConditionMode;
    if (mode == kConditionModeExitTime)
    {
        float e = condition.m_ExitTime;
        // Exit times count in a half-open window: the start is excluded and the end included, so a
        // time hit exactly at the end of one frame does not fire again in the next. After a wrap
        // from 0.9 to 0.1 the two windows are -0.1 to 0.1 and 0.9 to 1.1. An exit time of 0.05
        // matches the first with overshoot 0.05, and 0.95 matches the second with overshoot 0.15.
        if (lowA < e && e <= now)
            overshoot = now - e;
        else if (prev < e && e <= highB)
            overshoot = highB - e;
        else
            return false;
        exitTime = true;
        return true;
    }
    // Never and unknown modes fail here, which leaves only Equals and NotEqual for the default
    // branch of the switch.
    if (mode < kConditionModeIf || mode > kConditionModeNotEqual)
        return false;
    // A parameter absent from the table fails the condition whatever the mode, so IfNot and
    // NotEqual do not hold for it either.
    int found = FindValueIndex(values, condition.m_EventID);
    if (found < 0)
        return false;
    const ValueConstant& entry = values->m_ValueArray[(size_t)found];
    const ValueArray& v = *input.m_Values;
    switch (mode)
    {
        case kConditionModeIf:
        case kConditionModeIfNot:
        {
            if (entry.m_Index >= v.m_BoolCount)
                return false;
            bool on = v.m_BoolValues[entry.m_Index];
            return mode == kConditionModeIf ? on : !on;
        }
        case kConditionModeGreater:
        case kConditionModeLess:
        {
            float value;
            if (entry.m_Type == kIntType && entry.m_Index < v.m_IntCount)
                value = (float)v.m_IntValues[entry.m_Index];
            else if (entry.m_Type == kFloatType && entry.m_Index < v.m_FloatCount)
                value = v.m_FloatValues[entry.m_Index];
            else
                return false;
            // Both comparisons are strict: a value equal to the threshold satisfies neither
            // Greater nor Less.
            return mode == kConditionModeGreater ? value > condition.m_EventThreshold
                                                 : value < condition.m_EventThreshold;
        }
        default:
        {
            if (entry.m_Index >= v.m_IntCount)
                return false;
            float value = (float)v.m_IntValues[entry.m_Index];
            return mode == kConditionModeEquals ? value == condition.m_EventThreshold
                                                : value != condition.m_EventThreshold;
        }
    }
}
} // namespace

// Fires only if all conditions hold; the loop stops at the first that fails. The start times in
// the output matter only when m_DoTransition ends up true, as an earlier exit-time condition may
// have written them before a later one failed.
void EvaluateTransition(const TransitionConstant* transition, const TransitionInput& input, TransitionOutput& output,
                        const ValueArrayConstant* values)
{
    // A transition with no conditions never fires.
    output.m_DoTransition = transition->m_ConditionCount > 0;
    output.m_TransitionDuration = transition->m_TransitionDuration;
    output.m_TransitionOffset = transition->m_TransitionOffset;
    output.m_TransitionStartTime = 0.0f;
    output.m_NextStateStartTime = transition->m_TransitionOffset;
    // State times are unwrapped, so they are reduced to a position within one play before being
    // compared with exit times.
    float prev = std::fmod(input.m_PreviousTime, 1.0f);
    float now = std::fmod(input.m_Time, 1.0f);
    float lowA = prev, highB = now;
    // The frame passed the end of a play, so the window is expressed twice, once shifted back and
    // once forward by a full play. Without a wrap both windows are the same.
    if (prev > now)
    {
        lowA = prev - 1.0f;
        highB = now + 1.0f;
    }
    for (UInt32 c = 0; c < transition->m_ConditionCount && output.m_DoTransition; c++)
    {
        float overshoot = 0.0f;
        bool exitTime = false;
        output.m_DoTransition = ConditionHolds(*transition->m_ConditionConstantArray[c], input, values, lowA, prev,
                                               now, highB, overshoot, exitTime);
        if (output.m_DoTransition && exitTime)
        {
            // A transition without duration has nothing left to blend.
            float duration = transition->m_TransitionDuration;
            // The exit time was passed somewhere inside the frame, so the transition starts as if
            // it had begun at that moment. With overshoot 0.05, duration 0.25 and offset 0.1, it
            // starts at progress 0.2 and the next state at time 0.15.
            output.m_TransitionStartTime = duration > 0.0f ? overshoot / duration : 1.0f;
            output.m_NextStateStartTime = transition->m_TransitionOffset + overshoot;
        }
    }
}

// Evaluates the state's blend tree for each motion set and appends its leaves to that set's layer,
// scaled by weight. Appending starts at m_OutputCount, so the caller must have reset the counts.
// Returns the duration of set 0's tree, or 0 if that set has no tree.
float EvaluateStateBlendTrees(const StateConstant* state, StateResult& result, StateWorkspace& workspace,
                              const ValueArrayConstant* values, const StateMachineInput& input, float weight)
{
    float duration = 0.0f;
    BlendNodeLayer* layers = result.m_Output->m_BlendNodeLayer;
    for (UInt32 k = 0; k < state->m_MotionSetCount; k++)
    {
        SInt32 index = state->m_BlendTreeConstantIndexArray[k];
        const BlendTreeConstant* tree =
            index >= 0 && (UInt32)index < state->m_BlendTreeCount ? state->m_BlendTreeConstantArray[(size_t)index].Get()
                                                                  : nullptr;
        // A motion set without a tree is skipped and its layer stays empty, which the automatic
        // weights later rely on.
        if (tree == nullptr || workspace.m_BlendTreeMemoryArray[k] == nullptr)
            continue;
        BlendTreeMemory& treeMemory = *workspace.m_BlendTreeMemoryArray[k];
        BlendTreeOutput& treeOutput = *workspace.m_BlendTreeOutputArray[k];
        const ValueArrayConstant* events = tree->m_BlendEventArrayConstant.Get();
        if (events != nullptr && treeMemory.m_BlendEventArray != nullptr)
        {
            ValueArray& eventValues = *treeMemory.m_BlendEventArray;
            for (UInt32 e = 0; e < events->m_Count; e++)
            {
                const ValueConstant& entry = events->m_ValueArray[e];
                // A blend parameter that is missing or not a float feeds 0 into the tree, so no
                // value from an earlier frame remains.
                float value = 0.0f;
                int found = FindValueIndex(values, entry.m_ID);
                if (found >= 0)
                {
                    const ValueConstant& parameter = values->m_ValueArray[(size_t)found];
                    if (parameter.m_Type == kFloatType && parameter.m_Index < input.m_Values->m_FloatCount)
                        value = input.m_Values->m_FloatValues[parameter.m_Index];
                }
                if (entry.m_Index < eventValues.m_FloatCount)
                    eventValues.m_FloatValues[entry.m_Index] = value;
            }
        }
        EvaluateBlendTree(*tree, treeMemory, treeOutput, *workspace.m_BlendTreeWorkspaceArray[k]);
        if (k == 0)
            duration = treeOutput.m_Duration;
        if (layers == nullptr)
            continue;
        BlendNodeLayer& layer = layers[k];
        const LeafInfoConstant& leafInfo = state->m_LeafInfoArray[k];
        UInt32 search = 0;
        bool reversed = state->m_Speed < 0.0f;
        for (UInt32 l = 0; l < treeOutput.m_MaxLeafCount; l++)
        {
            const BlendTreeLeafOutput& leaf = treeOutput.m_LeafOutputArray[l];
            // This ID marks the end of the used leaves.
            if (leaf.m_ID == 0xFFFFFFFFu)
                break;
            UInt32 n = layer.m_OutputCount;
            // Blend and reverse are written before the leaf is matched, but the count grows only
            // on a match. The slot of an unmatched leaf is therefore reused by the next one.
            layer.m_OutputBlendArray[n] = leaf.m_BlendValue * weight;
            // A negative state speed flips each leaf's direction, so a leaf that is already
            // reversed plays forward.
            layer.m_ReverseArray[n] = leaf.m_Reverse != reversed;
            // The leaf table is searched forward only: leaves come in the
            // table's order.
            while (search < leafInfo.m_Count && leafInfo.m_IDArray[search] != leaf.m_ID)
                search++;
            if (search < leafInfo.m_Count)
            {
                layer.m_OutputIndexArray[n] = leafInfo.m_IndexOffset + search;
                layer.m_OutputCount++;
                // Stepping past the match lets a repeated ID take the next table entry: for a
                // table of 7, 7 two leaves with ID 7 get positions 0 and 1. A leaf that is not
                // found leaves the search at the end, so later leaves add nothing either.
                search++;
            }
        }
    }
    return duration;
}

// Evaluates the trees before moving time, since their duration converts seconds into normalised
// time. The new time is stored in the state's memory, so each call advances the state by one
// frame.
void EvaluateState(const ValueArrayConstant* values, const StateConstant* state, const StateMachineInput& input,
                   StateResult& result, StateMemory& stateMemory, StateWorkspace& workspace)
{
    StateOutput& output = *result.m_Output;
    for (UInt32 k = 0; k < state->m_MotionSetCount; k++)
        output.m_BlendNodeLayer[k].m_OutputCount = 0;
    output.m_IKOnFeet = state->m_IKOnFeet;
    float duration = EvaluateStateBlendTrees(state, result, workspace, values, input, 1.0f);
    result.m_Duration = duration;
    // With a duration of 2 seconds, a delta of 0.1 seconds is a step of 0.05. A zero duration
    // would divide by zero, so the delta is then used unscaled.
    float dt = duration != 0.0f ? input.m_DeltaTime / duration : input.m_DeltaTime;
    if (input.m_ForceTime)
    {
        output.m_Time = input.m_ForcedTime;
        // The previous time is placed one step back so that exit-time conditions still have a
        // window to test.
        output.m_PreviousTime = input.m_ForcedTime - dt;
    }
    else
    {
        // Time runs forward even at negative speed; the direction is carried by the leaves'
        // reverse flags.
        output.m_Time = stateMemory.m_StateTime + dt * std::fabs(state->m_Speed);
        output.m_PreviousTime = stateMemory.m_StateTime;
    }
    stateMemory.m_StateTime = output.m_Time;
    stateMemory.m_StateDuration = duration;
}

namespace
{
bool LayerHasOutputs(const StateOutput& output, UInt32 k)
{
    return output.m_BlendNodeLayer != nullptr && output.m_BlendNodeLayer[k].m_OutputCount > 0;
}

// The first transition of the range that fires, written into the output.
bool FirstFiring(const OffsetPtr<TransitionConstant>* transitions, UInt32 count, const TransitionInput& input,
                 const ValueArrayConstant* values, TransitionOutput& output, UInt32& fired)
{
    // Lower indices take priority. The index in fired is left untouched when nothing fires.
    for (UInt32 i = 0; i < count; i++)
    {
        EvaluateTransition(transitions[i].Get(), input, output, values);
        if (output.m_DoTransition)
        {
            fired = i;
            return true;
        }
    }
    return false;
}
} // namespace

// Requires state indices in range and a parameter table set in memory. Once a transition has
// started, the current state index stays on the source until the transition completes.
void EvaluateStateMachine(const StateMachineConstant* constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    UInt32 sets = output.m_MotionSetCount;
    output.m_BlendFactor = 0.0f;
    for (UInt32 k = 0; k < sets; k++)
    {
        output.m_Current.m_BlendNodeLayer[k].m_OutputCount = 0;
        output.m_Next.m_BlendNodeLayer[k].m_OutputCount = 0;
    }
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    // With no states there is nothing to evaluate, so the layers stay empty and every automatic
    // weight is 0.
    if (constant->m_StateCount == 0)
    {
        for (UInt32 k = 0; k < memory.m_MotionSetCount; k++)
            autoWeights[k] = 0.0f;
        return;
    }
    const ValueArrayConstant* values = memory.m_Values.Get();
    UInt32 current = memory.m_CurrentStateIndex;
    const StateConstant* state = constant->m_StateConstantArray[current].Get();
    StateResult result{0.0f, &output.m_Current};
    EvaluateState(values, state, input, result, *memory.m_StateMemoryArray[current],
                  *workspace.m_StateWorkspaceArray[current]);

    TransitionInput transitionInput;
    transitionInput.m_Values = input.m_Values;
    transitionInput.m_StateTime = memory.m_StateMemoryArray[current]->m_StateTime;
    transitionInput.m_StateDuration = result.m_Duration;
    transitionInput.m_Time = output.m_Current.m_Time;
    transitionInput.m_PreviousTime = output.m_Current.m_PreviousTime;
    bool wasInTransition = memory.m_InTransition;
    const TransitionConstant* running =
        wasInTransition ? GetTransitionConstant(constant, state, memory.m_TransitionId) : nullptr;

    // These weights stand if no transition runs: 1 for sets in which the current state has
    // outputs, 0 for the rest. The transition code below changes only sets where one side is
    // empty.
    for (UInt32 k = 0; k < memory.m_MotionSetCount; k++)
        autoWeights[k] = k < sets && LayerHasOutputs(output.m_Current, k) ? 1.0f : 0.0f;

    // The search for a transition to start.
    UInt32 anyLimit = constant->m_AnyStateTransitionCount;
    UInt32 stateLimit = state->m_TransitionCount;
    // An atomic transition cannot be interrupted, so both limits become 0. Otherwise only
    // higher-priority transitions may interrupt: with ID 3 running, all any-state transitions and
    // the state's own 0 to 2 are tested; with ID 20002, only any-state transitions 0 and 1.
    if (wasInTransition)
    {
        if (running != nullptr && running->m_Atomic)
            anyLimit = stateLimit = 0;
        else if (memory.m_TransitionId < kAnyStateTransitionBase)
            stateLimit = std::min(stateLimit, memory.m_TransitionId);
        else
        {
            anyLimit = std::min(anyLimit, memory.m_TransitionId - kAnyStateTransitionBase);
            stateLimit = 0;
        }
    }
    TransitionOutput fired;
    UInt32 index = 0;
    bool start = false;
    UInt32 id = 0;
    if (FirstFiring(constant->m_AnyStateTransitionConstantArray.Get(), anyLimit, transitionInput, values, fired, index))
    {
        start = true;
        id = kAnyStateTransitionBase + index;
    }
    else if (FirstFiring(state->m_TransitionConstantArray.Get(), stateLimit, transitionInput, values, fired, index))
    {
        start = true;
        id = index;
    }
    if (start)
    {
        const TransitionConstant* transition = GetTransitionConstant(constant, state, id);
        memory.m_InTransition = true;
        memory.m_NextStateIndex = transition->m_DestinationState;
        memory.m_TransitionId = id;
        memory.m_TransitionDuration = fired.m_TransitionDuration;
        memory.m_TransitionOffset = fired.m_TransitionOffset;
        // Without a duration the transition completes in this frame.
        memory.m_TransitionTime = fired.m_TransitionDuration > 0.0f ? fired.m_TransitionStartTime : 1.0f;
        // Must be set before the destination is evaluated below, because EvaluateState continues
        // from this time.
        memory.m_StateMemoryArray[memory.m_NextStateIndex]->m_StateTime = fired.m_NextStateStartTime;
        memory.m_InterruptedTransition = wasInTransition;
    }

    if (!memory.m_InTransition)
        return;
    // The flag dates from before the search, so a transition started from rest keeps its start
    // progress for this frame.
    if (wasInTransition)
    {
        // The transition duration is a fraction of the current state's duration. For 0.25 of a 2
        // second state the span is 0.5 seconds, and a delta of 0.1 adds 0.2 progress. If the state
        // has no duration, the value is taken as seconds.
        float d = result.m_Duration != 0.0f ? result.m_Duration : 1.0f;
        float span = memory.m_TransitionDuration * d;
        // A transition without duration completes at once.
        if (span > 0.0f)
            memory.m_TransitionTime += input.m_DeltaTime / span;
        else
            memory.m_TransitionTime = 1.0f;
    }
    // Not a number (a damaged duration) counts as complete.
    if (std::isnan(memory.m_TransitionTime))
        memory.m_TransitionTime = 1.0f;
    // The last step usually overshoots 1, so the factor is clamped while the stored progress is
    // not. A value that is not a number would pass through this clamp and fail the completion test
    // below, leaving the transition running.
    output.m_BlendFactor = std::min(std::max(memory.m_TransitionTime, 0.0f), 1.0f);

    UInt32 next = memory.m_NextStateIndex;
    StateResult nextResult{0.0f, &output.m_Next};
    EvaluateState(values, constant->m_StateConstantArray[next].Get(), input, nextResult,
                  *memory.m_StateMemoryArray[next], *workspace.m_StateWorkspaceArray[next]);
    for (UInt32 k = 0; k < sets && k < memory.m_MotionSetCount; k++)
    {
        bool hasCurrent = LayerHasOutputs(output.m_Current, k);
        bool hasNext = LayerHasOutputs(output.m_Next, k);
        // A set that only one side animates fades with the transition: at factor 0.25 it gets 0.25
        // if only the destination has outputs and 0.75 if only the source has. Sets with outputs
        // on both sides keep weight 1, and empty ones keep 0.
        if (hasNext && !hasCurrent)
            autoWeights[k] = output.m_BlendFactor;
        else if (hasCurrent && !hasNext)
            autoWeights[k] = 1.0f - output.m_BlendFactor;
    }
    // On completion the destination becomes the current state within the same frame. Its time
    // already advanced in its own memory, and the automatic weights computed at factor 1 already
    // match it.
    if (memory.m_TransitionTime >= 1.0f)
    {
        memory.m_InTransition = false;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionDuration = 0.0f;
        memory.m_TransitionOffset = 0.0f;
        memory.m_CurrentStateIndex = next;
        memory.m_InterruptedTransition = false;
        // Exchanging the pointers moves the destination's leaves into the current output without
        // copying, and both arrays remain held by the output. The scalar fields are copied to
        // match.
        std::swap(output.m_Current.m_BlendNodeLayer, output.m_Next.m_BlendNodeLayer);
        output.m_Current.m_Time = output.m_Next.m_Time;
        output.m_Current.m_PreviousTime = output.m_Next.m_PreviousTime;
        output.m_Current.m_IKOnFeet = output.m_Next.m_IKOnFeet;
        if (output.m_Next.m_BlendNodeLayer != nullptr && sets != 0)
            output.m_Next.m_BlendNodeLayer[0].m_OutputCount = 0;
        // The result now lies entirely in the current output, so the factor returns to 0.
        output.m_BlendFactor = 0.0f;
    }
}

} // namespace statemachine
} // namespace kinetrel

/*
 * Keeps animators in a per-frame and a fixed-step list and drives them through a state pass and an
 * output pass. The state pass evaluates state machines and root motion deltas in jobs, then lets
 * scripts or the built-in code move the root. The output pass solves the pose, writes it to the
 * transforms and sends change notices, taking human animators through their IK callbacks layer by
 * layer before the rest are written. Two flags in the controller scratch, m_WritePending and
 * m_IKPassPending, tell a job whether its animator has work. Callbacks may remove animators
 * between job groups, so entries are checked again after them.
 */
#include "Runtime/Animation/AnimatorManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/kinetrel/human/Human.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/skeleton/Muscle.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using namespace kinetrel::math;

namespace
{
// An animator stores its own slot number for the list it is in, or -1, so it can be taken out
// without a search. Removal fills the gap with the last entry, so the order of a list means
// nothing.
struct UpdateLists
{
    std::vector<Animator*> frame;
    std::vector<Animator*> fixed;
};

UpdateLists* gLists = nullptr;

// An animator of a running pass, with the ID it had when the pass took it:
// a script callback may destroy or disable it, and the pass then leaves it
// alone.
struct Entry
{
    Animator* animator;
    InstanceID id;
};

// An animator that is in neither list counts as gone, even if it still exists.
bool StillInPass(const Entry& e)
{
    // The lookup has to come first: the pointer may dangle, and it is only compared here, not
    // followed, until the registry confirms it.
    if (LookUpObjectInIDMap(e.id) != e.animator)
        return false;
    const Animator& a = *e.animator;
    return (a.m_UpdateListIndex != -1 || a.m_FixedUpdateListIndex != -1) && a.IsInitialized();
}

void Prune(std::vector<Entry>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return !StillInPass(e); }), list.end());
}

// One job per animator, handed over as one burst and waited for: each
// frame the same animators then go to the same threads, whose caches hold
// their state from the frame before.
void RunJobGroup(JobFunc job, const std::vector<Entry>& list)
{
    JobScheduler& scheduler = GetJobScheduler();
    int group = scheduler.BeginGroup(int(list.size()));
    // The buffer is shared by all calls to keep its capacity, so a job must not start another
    // group through this function.
    static std::vector<void*> animators;
    animators.clear();
    for (const Entry& e : list)
        animators.push_back(e.animator);
    // Without a group, or when the scheduler refuses the jobs, they run here one after another.
    // Either way the work is finished when the function returns.
    if (group < 0 || !scheduler.SubmitJobs(group, job, animators.data(), int(animators.size())))
        for (void* animator : animators)
            job(animator);
    if (group >= 0)
        scheduler.WaitForGroup(group);
}

// PrepareChildNotices stores the root transform and clears the sent flag that each write job then
// uses, so it has to run for the whole list before the group starts. The entries are followed
// unchecked: callers prune first.
void RunWriteGroup(std::vector<Entry>& list)
{
    // The jobs resolve the bound transforms and, where they can, send the
    // change notices of the transforms below (most of a frame's notices):
    // done here one after another, they were a serial third of the frame.
    for (const Entry& e : list)
        e.animator->PrepareChildNotices();
    RunJobGroup(Animator::WriteTransformsJob, list);
}

// Completes a write group on the calling thread: sends the notices a job could not send itself,
// then drops entries that have left the pass.
void NotifyWritten(std::vector<Entry>& list)
{
    for (const Entry& e : list)
    {
        if (!StillInPass(e))
            continue;
        ControllerScratch* cx = e.animator->GetAvatarScratch()->m_ControllerScratch;
        if (cx->m_WritePending)
        {
            if (!e.animator->ChildNoticesSent())
                e.animator->NotifyChildTransforms();
            // With the flag cleared, the closing write over all animators skips the ones already
            // written here.
            cx->m_WritePending = false;
        }
    }
    Prune(list);
}

float4 ToFloat4(const Vector3f& v)
{
    return float4(v.x, v.y, v.z, 0.0f);
}
} // namespace

void AnimatorManager::InitializeLists()
{
    if (gLists == nullptr)
        gLists = new UpdateLists();
}

// Animators still hold their old slot numbers after this; Remove resets them when it finds no
// lists.
void AnimatorManager::CleanupLists()
{
    delete gLists;
    gLists = nullptr;
}

bool AnimatorManager::ListsExist()
{
    return gLists != nullptr;
}

const std::vector<Animator*>& AnimatorManager::GetFrameList()
{
    static const std::vector<Animator*> none;
    return gLists != nullptr ? gLists->frame : none;
}

const std::vector<Animator*>& AnimatorManager::GetFixedList()
{
    static const std::vector<Animator*> none;
    return gLists != nullptr ? gLists->fixed : none;
}

// An animator is in at most one list, and a second Add does nothing. The physics setting is read
// only here, so a change to it takes effect once the animator is removed and added again.
void AnimatorManager::Add(Animator& animator)
{
    if (gLists == nullptr || animator.m_UpdateListIndex != -1 || animator.m_FixedUpdateListIndex != -1)
        return;
    if (animator.GetAnimatePhysics())
    {
        animator.m_FixedUpdateListIndex = int(gLists->fixed.size());
        gLists->fixed.push_back(&animator);
    }
    else
    {
        animator.m_UpdateListIndex = int(gLists->frame.size());
        gLists->frame.push_back(&animator);
    }
}

// Moves the last entry into the freed slot. With [A, B, C], removing A puts C in slot 0, sets C's
// index to 0 and leaves [C, B].
void AnimatorManager::Remove(Animator& animator)
{
    auto take = [](std::vector<Animator*>& list, int& index, bool fixed) {
        if (index == -1)
            return;
        Animator* last = list.back();
        list[size_t(index)] = last;
        (fixed ? last->m_FixedUpdateListIndex : last->m_UpdateListIndex) = index;
        list.pop_back();
        // The index is a reference into the animator being removed. If that animator is also the
        // last entry, the line that updates the moved entry has just written its old slot back, so
        // the reset to -1 must come after it.
        index = -1;
    };
    if (gLists == nullptr)
    {
        animator.m_UpdateListIndex = animator.m_FixedUpdateListIndex = -1;
        return;
    }
    take(gLists->frame, animator.m_UpdateListIndex, false);
    take(gLists->fixed, animator.m_FixedUpdateListIndex, true);
}

namespace
{
void RunList(const std::vector<Animator*>& list, float timeStep, bool statePass, bool outputPass)
{
    if (list.empty() || timeStep == 0.0f)
        return;
    // A copy: callbacks may add or remove animators while the pass runs.
    std::vector<Animator*> animators(list);
    AnimatorManager::UpdateAnimators(animators.data(), animators.size(), timeStep, statePass, outputPass);
}
} // namespace

void AnimatorManager::PrepareUpdatePass()
{
    if (gLists != nullptr)
        RunList(gLists->frame, GetTimeManager().GetDeltaTime(), true, false);
}

void AnimatorManager::FinishUpdatePass()
{
    if (gLists != nullptr)
        RunList(gLists->frame, GetTimeManager().GetDeltaTime(), false, true);
}

void AnimatorManager::PrepareFixedPass()
{
    if (gLists != nullptr)
        RunList(gLists->fixed, GetTimeManager().GetFixedDeltaTime(), true, false);
}

void AnimatorManager::FinishFixedPass()
{
    if (gLists != nullptr)
        RunList(gLists->fixed, GetTimeManager().GetFixedDeltaTime(), false, true);
}

// Both passes start from the given array and filter it on their own: the state pass takes each
// animator whose runtime records can be made, while the output pass also skips invisible ones. An
// invisible animator therefore keeps advancing its states and root motion without writing a pose.
void AnimatorManager::UpdateAnimators(Animator* const* animators, size_t count, float timeStep, bool statePass,
                                      bool outputPass)
{
    if (statePass)
    {
        std::vector<Entry> list;
        list.reserve(count);
        for (size_t i = 0; i < count; i++)
            if (animators[i]->EnsureRuntime())
                list.push_back({animators[i], animators[i]->GetInstanceID()});
        for (const Entry& e : list)
        {
            Animator& a = *e.animator;
            AvatarSettings& settings = *a.m_AvatarSettings;
            // Speed scales the time the animator sees: a step of 0.02 at speed 2 evaluates 0.04,
            // and speed 0 evaluates no time at all.
            settings.m_DeltaTime = timeStep * a.m_Speed;
            settings.m_ForceNormalizedTime = a.m_ForceStateTime;
            // A forced state time counts for one pass only, so the request is cleared as soon as
            // it is copied.
            a.m_ForceStateTime = false;
            settings.m_ForcedNormalizedTime = a.m_ForcedStateTime;
        }
        RunJobGroup(Animator::StatePassJob, list);
        // These calls can run scripts, so they wait until the jobs are done, and each entry is
        // checked because a script of an earlier one may have removed it.
        for (const Entry& e : list)
            if (StillInPass(e))
                e.animator->FinishStatePass();
    }
    if (!outputPass)
        return;

    std::vector<Entry> all, human;
    all.reserve(count);
    int layers = 0;
    for (size_t i = 0; i < count; i++)
    {
        Animator* a = animators[i];
        if (!a->EnsureRuntime() || !a->IsVisible())
            continue;
        all.push_back({a, a->GetInstanceID()});
        layers = std::max(layers, a->GetLayerCount());
        ControllerScratch* cx = a->m_AvatarScratch->m_ControllerScratch;
        // Set for every animator in the pass; whichever write group handles the animator first
        // uses it up.
        cx->m_WritePending = true;
        if (a->IsHumanAvatar())
        {
            human.push_back(all.back());
            cx->m_IKPassPending = true;
        }
    }
    // Retargeting runs once, then a first IK solve and write for all human animators. The
    // transforms thus already hold this frame's pose when the first OnAnimatorIK script reads
    // them.
    RunJobGroup(Animator::RetargetJob, human);
    RunJobGroup(Animator::IKPassJob, human);
    RunWriteGroup(human);
    NotifyWritten(human);
    // Runs up to the largest layer count of the visible animators. If one has 1 layer and another
    // 3, the first gets flag false on layers 1 and 2: no message is sent, and its IK and write
    // jobs return at once.
    for (int layer = 0; layer < layers; layer++)
    {
        for (const Entry& e : human)
        {
            if (!StillInPass(e))
                continue;
            Animator& a = *e.animator;
            // The layer count test must stay in front, as it guards the array access behind it.
            bool flag = layer < a.GetLayerCount() && a.m_ControllerConstant->m_HumanLayerArray[layer]->m_IKPass;
            if (flag)
                a.SendAnimatorIK(layer);
            // The message may have destroyed the animator, so its scratch must not be touched
            // before this second check.
            if (!StillInPass(e))
                continue;
            ControllerScratch* cx = a.m_AvatarScratch->m_ControllerScratch;
            cx->m_IKPassPending = cx->m_WritePending = flag;
        }
        Prune(human);
        RunJobGroup(Animator::IKPassJob, human);
        RunWriteGroup(human);
        NotifyWritten(human);
    }
    // Human animators had their write flag cleared by NotifyWritten, so this group writes the
    // generic ones.
    Prune(all);
    RunWriteGroup(all);
    for (const Entry& e : all)
    {
        if (!StillInPass(e))
            continue;
        Animator& a = *e.animator;
        ControllerScratch* cx = a.m_AvatarScratch->m_ControllerScratch;
        if (cx->m_WritePending)
        {
            if (!a.ChildNoticesSent())
                a.NotifyChildTransforms();
            cx->m_WritePending = false;
        }
        // Stays set only across evaluations with a time step of 0. The player-loop passes skip
        // such steps, so one of theirs always clears it.
        a.m_AvatarState->m_FirstEvaluation = a.m_AvatarState->m_FirstEvaluation && timeStep == 0.0f;
    }
}

// Jobs

void* Animator::StatePassJob(void* userData)
{
    Animator& a = *static_cast<Animator*>(userData);
    // Generic animators keep these zero values, since the deltas are filled in only for human
    // avatars.
    a.m_DeltaPosition = Vector3f(0, 0, 0);
    a.m_DeltaRotation = Quaternionf::identity();
    const AvatarConstant& avatar = *a.m_AvatarConstant;
    AvatarSettings& settings = *a.m_AvatarSettings;
    AvatarResult& result = *a.m_AvatarResult;
    AvatarState& state = *a.m_AvatarState;
    AvatarScratch& scratch = *a.m_AvatarScratch;
    EvaluateStateMachines(avatar, settings, result, state, scratch, a.m_ControllerConstant);
    EvaluateController(avatar, settings, result, state, scratch, a.m_ControllerConstant, a.m_LeafClipTable,
                       a.m_LeafSlotTable);
    bool human = a.IsHumanAvatar();
    if (human)
    {
        float scale = avatar.m_Human->m_Scale;
        // The target is scaled here, before UpdateTargetMatching reads it. The step in m_DeltaX
        // stays unscaled in the result, so each reader applies the scale itself.
        result.m_TargetX.t = result.m_TargetX.t * scale;
        a.UpdateTargetMatching(a.m_CompleteMatch);
        a.m_CompleteMatch = false;
        // Taken after target matching, which corrects m_DeltaX, and before AccumulateRootMotion,
        // so the step is turned by the root rotation from before this update.
        float4 q = skeleton::NormalizeQuat(state.m_RootX.q);
        float4 d = QuatRotate(q, result.m_DeltaX.t * scale);
        a.m_DeltaPosition = Vector3f(d.x, d.y, d.z);
        float4 r = skeleton::NormalizeQuat(result.m_DeltaX.q);
        a.m_DeltaRotation = Quaternionf(r.x, r.y, r.z, r.w);
    }
    AccumulateRootMotion(avatar, settings, result, state, scratch);
    if (human)
    {
        // Target and pivot are relative to the root as AccumulateRootMotion leaves it, so they are
        // brought into world space only now.
        const xform& R = state.m_RootX;
        float4 t = R.t + QuatRotate(R.q, result.m_TargetX.t);
        a.m_TargetPosition = Vector3f(t.x, t.y, t.z);
        float4 q = skeleton::NormalizeQuat(QuatMul(R.q, result.m_TargetX.q));
        a.m_TargetRotation = Quaternionf(q.x, q.y, q.z, q.w);
        float4 p = R.t + QuatRotate(R.q, state.m_PivotPosition);
        a.m_PivotPosition = Vector3f(p.x, p.y, p.z);
    }
    return nullptr;
}

void* Animator::RetargetJob(void* userData)
{
    Animator& a = *static_cast<Animator*>(userData);
    RetargetHuman(*a.m_AvatarConstant, *a.m_AvatarSettings, *a.m_AvatarResult, *a.m_AvatarState, *a.m_AvatarScratch,
                  a.m_ControllerConstant);
    return nullptr;
}

void* Animator::IKPassJob(void* userData)
{
    Animator& a = *static_cast<Animator*>(userData);
    if (!a.m_AvatarScratch->m_ControllerScratch->m_IKPassPending)
        return nullptr;
    SolveIKPass(*a.m_AvatarConstant, *a.m_AvatarSettings, *a.m_AvatarResult, *a.m_AvatarState, *a.m_AvatarScratch,
                a.m_ControllerConstant);
    // The solved human pose has to reach the avatar pose before the write group that follows.
    WriteHumanToAvatarPose(*a.m_AvatarConstant, *a.m_AvatarSettings, *a.m_AvatarResult, *a.m_AvatarState,
                           *a.m_AvatarScratch, a.m_ControllerConstant);
    return nullptr;
}

// Main-thread companions

bool Animator::GameObjectSupports(const MessageIdentifier& message) const
{
    Tavro::GameObject* go = const_cast<Animator*>(this)->GetGameObjectPtr();
    return go != nullptr && go->CanHandleMessage(message);
}

// A game object that handles OnAnimatorMove replaces the built-in root motion, even with
// m_ApplyRootMotion set. Afterwards the root is read back from the transform, so wherever a script
// left it is where the next step starts.
void Animator::FinishStatePass()
{
    // A script answering the message may destroy this animator: after it,
    // nothing of this object is read unless the registry still holds it.
    InstanceID id = GetInstanceID();
    if (GameObjectSupports(kAnimatorMove))
    {
        MessageData data;
        SendMessageToGameObject(kAnimatorMove, data);
    }
    else if (m_ApplyRootMotion)
        ApplyBuiltinRootMotion();
    if (LookUpObjectInIDMap(id) != this)
        return;
    // A script may have released the records or destroyed the game object.
    if (m_AvatarState != nullptr && GetGameObjectPtr() != nullptr)
        ReadRootFromTransform();
}

// Offers the motion to the game object's components first and moves the transform itself only if
// none sets handled. It then sets the accumulated root as an absolute pose; it does not add the
// delta.
void Animator::ApplyBuiltinRootMotion()
{
    AnimatorMoveData move;
    move.deltaPosition = m_DeltaPosition;
    float4 q = m_AvatarState != nullptr ? skeleton::NormalizeQuat(m_AvatarState->m_RootX.q) : float4(0, 0, 0, 1);
    move.rotation = Quaternionf(q.x, q.y, q.z, q.w);
    move.gravityWeight = IsInitialized() ? m_AvatarResult->m_GravityWeight : 0.0f;
    move.handled = false;
    MessageData data;
    // The message points at a local variable, so a receiver may use it only while it handles the
    // message.
    data.SetPointer(kMessageParameterRootMotion, &move);
    InstanceID id = GetInstanceID();
    SendMessageToGameObject(kAnimatorMoveBuiltin, data);
    if (move.handled || LookUpObjectInIDMap(id) != this || GetGameObjectPtr() == nullptr)
        return;
    Tavro::Transform* transform = OwnTransform();
    if (transform == nullptr)
        return;
    float4 t = m_AvatarState != nullptr ? m_AvatarState->m_RootX.t : float4(0, 0, 0, 0);
    Vector3f position(t.x, t.y, t.z);
    // Clips without root motion leave the root where it is: its change
    // notice would only walk the whole skeleton below it for nothing.
    if (transform->GetPosition() == position && transform->GetRotation() == move.rotation)
        return;
    transform->SetPositionAndRotation(position, move.rotation);
}

void Animator::SendAnimatorIK(int layer)
{
    if (!GameObjectSupports(kAnimatorIK))
        return;
    MessageData data;
    data.SetInt(layer);
    SendMessageToGameObject(kAnimatorIK, data);
}

// Starts at the children because the write job leaves the animator's own transform alone.
void Animator::NotifyChildTransforms()
{
    Tavro::Transform* transform = OwnTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); i++)
        if (Tavro::Transform* child = transform->GetChild(i))
            child->SendTransformChanged(kPositionChanged | kRotationChanged |
                                        kScaleChanged);
}

// Share of the remaining error to correct in this step, so that the error shrinks evenly until the
// target time. With a length of 1, a step of 0.02 and 0.1 remaining it gives 0.2; the next step,
// with 0.08 remaining, gives 0.25. Both remove a fifth of the original error.
float TargetMatchingStepWeight(float deltaTime, float stateLength, float remaining)
{
    if (!(remaining > 0.0f))
        return 1.0f;
    if (stateLength > 0.0f)
        return (deltaTime / stateLength) / remaining;
    // (dt / 0) / remaining is infinite for any time at all; 0 / 0 moves nothing.
    return deltaTime > 0.0f ? 1.0f : 0.0f;
}

// Bends this step's root delta so that the chosen body part meets the match position and rotation
// at the target time. A negative m_MatchStartTime means that no match is running.
void Animator::UpdateTargetMatching(bool complete)
{
    if (!IsInitialized() || m_MatchStartTime < 0.0f)
        return;
    const human::Human& h = *m_AvatarConstant->m_Human;
    AvatarResult& result = *m_AvatarResult;
    AvatarSettings& settings = *m_AvatarSettings;
    xform delta = result.m_DeltaX;
    delta.t = delta.t * h.m_Scale;
    // The root as it would stand after this step without correction; the errors below are measured
    // from it.
    xform P = Mul(m_AvatarState->m_RootX, delta);
    // These defaults hold when there are no layers or the current state index is out of range.
    // Otherwise time and duration come from the state machine of layer 0.
    float nt = 0.0f, length = 1.0f;
    if (m_ControllerConstant->m_LayerCount > 0)
    {
        UInt32 s = m_ControllerConstant->m_HumanLayerArray[0]->m_StateMachineIndex;
        const statemachine::StateMachineMemory* memory = m_ControllerState->m_StateMachineMemory[s];
        if (memory->m_CurrentStateIndex < memory->m_StateMemoryCount)
        {
            const statemachine::StateMemory& sm = *memory->m_StateMemoryArray[memory->m_CurrentStateIndex];
            nt = sm.m_StateTime;
            length = sm.m_StateDuration;
        }
    }
    if (nt < m_MatchStartTime)
        return;
    float remaining = std::max(0.0f, settings.m_TargetNormalizedTime - nt);
    float w = TargetMatchingStepWeight(settings.m_DeltaTime, length, remaining);
    xform T = result.m_TargetX;
    int target = settings.m_TargetIndex;
    if (!complete)
        w = std::min(std::max(w, 0.0f), 1.0f);
    else
    {
        // Completing applies the whole correction at once and measures from the current IK pose
        // instead of m_TargetX: 0 is the root itself, 1 the body, and 2 to 5 are goals 0 to 3.
        w = 1.0f;
        const human::HumanPose& ik = result.m_HumanPoseIK;
        if (target == 0)
            T = xform();
        else if (target == 1)
            T = ik.m_RootX;
        else if (target >= 2 && target <= 5)
            T = ik.m_GoalArray[target - 2].m_X;
    }
    if (target >= 2 && target <= 5)
        T.q = skeleton::NormalizeQuat(QuatMul(T.q, human::HumanGetGoalAxisRotation(target - 2)));
    float px = m_MatchWeightMask.positionXYZWeight.x * w;
    float py = m_MatchWeightMask.positionXYZWeight.y * w;
    float pz = m_MatchWeightMask.positionXYZWeight.z * w;
    float r = m_MatchWeightMask.rotationWeight * w;
    float4 dq = result.m_DeltaX.q;
    float4 Tw = P.t + QuatRotate(P.q, T.t);
    // Position error in the frame of the moved root, so the mask weights act along the root's
    // axes. It is turned by dq below because the delta is kept in the frame before this step's
    // rotation.
    float4 e = QuatRotate(QuatConj(P.q), ToFloat4(m_MatchPosition) - Tw);
    result.m_DeltaX.t = result.m_DeltaX.t + QuatRotate(dq, float4(px * e.x, py * e.y, pz * e.z, 0.0f));
    float4 mq(m_MatchRotation.x, m_MatchRotation.y, m_MatchRotation.z, m_MatchRotation.w);
    // The rotation to insert after P so that P, E and T together give the match rotation.
    float4 E = QuatMul(QuatMul(QuatConj(P.q), mq), QuatConj(T.q));
    // A quaternion and its negative are the same rotation; a positive w makes the blend from
    // identity take the short way round.
    if (E.w < 0.0f)
        E = -E;
    float4 identity(0, 0, 0, 1);
    float4 c = skeleton::NormalizeQuat(identity + r * (E - identity));
    result.m_DeltaX.q = QuatMul(dq, c);
    // Full weight ends the match, and later calls return at the first test.
    if (w >= 1.0f)
        m_MatchStartTime = -1.0f;
}

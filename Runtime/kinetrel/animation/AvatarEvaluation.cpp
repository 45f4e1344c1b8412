/*
 * Carries one animator from its state machines and clips to a root transform and an avatar
 * skeleton pose. The passes talk through the shared state, result and scratch records, so their
 * order matters: the state machines decide whether feet are stabilized, retargeting saves the
 * avatar pose, the IK pass adjusts the human pose, and the write pass joins the two. Per-node flag
 * words tell later steps what was written: the low 12 bits mark bound channels, and the same bits
 * shifted up by 12 mark animated ones.
 */
#include "Runtime/kinetrel/animation/AvatarEvaluation.h"

#include <cmath>

#include "Runtime/kinetrel/animation/MuscleClipEvaluation.h"
#include "Runtime/kinetrel/human/HumanIK.h"
#include "Runtime/kinetrel/human/HumanRetarget.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/skeleton/Muscle.h"

namespace kinetrel
{
namespace animation
{
using namespace math;
using skeleton::SkeletonPose;

namespace
{
// Bound bits of t.x-t.z, q.x-q.w and s.x-s.z.
const UInt32 kBoundTRS = 0x7F7u;
// Animated bits of t.x-t.z and q.x-q.w.
const UInt32 kAnimatedTQ = 0x000F7000u;

// Views a node's xform as consecutive floats, so it relies on t, q and s lying in that order with
// four floats each: channel 1 is t.y, channel 5 is q.y and channel 8 is s.x.
float* Channels(SkeletonPose* pose, UInt32 node)
{
    return reinterpret_cast<float*>(&pose->m_X[node]);
}

// Lanes whose bit (first + lane) is clear take the default's value.
float4 Merge(const float4& value, const float4& fallback, UInt32 flags, int first, int lanes)
{
    float v[4] = {value.x, value.y, value.z, value.w};
    const float d[4] = {fallback.x, fallback.y, fallback.z, fallback.w};
    // Lanes from the given lane count upward also take the default, so the unused w of t and s
    // never comes from a clip. With flags 0x5, first 0 and 3 lanes, x and z stay while y and w are
    // replaced.
    for (int lane = 0; lane < 4; lane++)
        if (lane >= lanes || (flags & (1u << (first + lane))) == 0)
            v[lane] = d[lane];
    return float4(v[0], v[1], v[2], v[3]);
}

// The first bits 0, 4 and 8 match the channel numbers of t, q and s. The rotation is normalized
// afterwards because mixing lanes of two quaternions seldom gives unit length.
void MergeDefaults(SkeletonPose* pose, const SkeletonPose* defaults, UInt32 node, UInt32 flags)
{
    xform& x = pose->m_X[node];
    const xform& d = defaults->m_X[node];
    x.t = Merge(x.t, d.t, flags, 0, 3);
    x.q = skeleton::NormalizeQuat(Merge(x.q, d.q, flags, 4, 4));
    x.s = Merge(x.s, d.s, flags, 8, 3);
}

// Re-expresses the root-motion node relative to rootX while keeping its global placement. Its
// global transform is taken first, then its ancestors are recomputed with rootX at node 0, and its
// local transform is derived from the two. Node 0 ends as a default xform, so rootX is no longer
// part of the pose. Root must be at least 1, because root - 1 is used as a node.
void MoveRootOut(const skeleton::Skeleton* skeleton, SkeletonPose* pose, SkeletonPose* work, int root,
                 const xform& rootX)
{
    skeleton::LocalToGlobalChain(skeleton, pose, work, root, 0);
    pose->m_X[0] = rootX;
    skeleton::LocalToGlobalChain(skeleton, pose, work, root - 1, 0);
    skeleton::GlobalToLocalChain(skeleton, work, pose, root, root);
    pose->m_X[0] = xform();
}

float4 Pow(const float4& a, float w)
{
    return float4(std::pow(a.x, w), std::pow(a.y, w), std::pow(a.z, w), std::pow(a.w, w));
}

// True when the pose can be read up to count nodes; a null, short or arrayless pose is refused.
bool Ready(const SkeletonPose* pose, UInt32 count)
{
    return pose != nullptr && pose->m_Count >= count && !pose->m_X.IsNull();
}
} // namespace

bool IsHumanAvatar(const AvatarConstant& avatar)
{
    const human::Human* h = avatar.m_Human.Get();
    return h != nullptr && !h->m_Skeleton.IsNull() && h->m_Skeleton->m_Count > 0;
}

void EvaluateStateMachines(const AvatarConstant&, const AvatarSettings& settings, AvatarResult&, AvatarState& state,
                           AvatarScratch& scratch, const ControllerConstant* controller)
{
    if (controller == nullptr)
        return;
    // Cleared ahead of the record tests below, so a return there cannot leave last frame's request
    // standing.
    scratch.m_IKOnFeet = false;
    ControllerState* cs = state.m_ControllerState.Get();
    ControllerScratch* cx = scratch.m_ControllerScratch;
    if (cs == nullptr || cx == nullptr || cs->m_StateMachineMemory == nullptr || cx->m_StateMachineOutputs == nullptr)
        return;
    for (UInt32 i = 0; i < controller->m_StateMachineCount && i < cs->m_StateMachineCount; i++)
    {
        statemachine::StateMachineInput input;
        input.m_DeltaTime = settings.m_DeltaTime;
        input.m_Values = cs->m_Values;
        // Only the first state machine can be forced to a time; the others advance by the delta
        // time alone.
        if (i == 0)
        {
            input.m_ForceTime = settings.m_ForceNormalizedTime;
            input.m_ForcedTime = settings.m_ForcedNormalizedTime;
        }
        statemachine::StateMachineMemory* memory = cs->m_StateMachineMemory[i];
        statemachine::StateMachineOutput* output = cx->m_StateMachineOutputs[i];
        statemachine::StateMachineWorkspace* workspace = cx->m_StateMachineWorkspaces[i];
        if (memory == nullptr || output == nullptr || workspace == nullptr)
            continue;
        memory->m_Values = controller->m_Values.Get();
        statemachine::EvaluateStateMachine(controller->m_StateMachineArray[i].Get(), input, *output, *memory,
                                           *workspace);
        // One machine asking for it is enough, and the next state counts as well as the current
        // one. RetargetHuman reads the flag later in the frame.
        if (output->m_Current.m_IKOnFeet || output->m_Next.m_IKOnFeet)
            scratch.m_IKOnFeet = true;
    }
}

// Human motion and root-motion nodes supply a delta that is multiplied onto the previous root.
// Without either, the root is taken absolutely from node 0 instead of being accumulated.
void AccumulateRootMotion(const AvatarConstant& avatar, const AvatarSettings&, AvatarResult& result,
                          AvatarState& state, AvatarScratch& scratch)
{
    if (IsHumanAvatar(avatar))
    {
        xform delta = result.m_DeltaX;
        // Only the translation is scaled to the avatar's size: with m_Scale 1.2, a step of 0.5
        // becomes 0.6. Rotation does not depend on size.
        delta.t = delta.t * avatar.m_Human->m_Scale;
        state.m_RootX = Mul(state.m_RootX, delta);
    }
    else if (avatar.m_RootMotionBoneIndex != -1)
        state.m_RootX = Mul(state.m_RootX, result.m_DeltaX);
    else
    {
        // The animated bits of node 0 for t, q and s, which is kBoundTRS shifted up by 12. If none
        // is set, the default pose places the root on the first evaluation only, and later frames
        // keep the root they have.
        const UInt32 rootAnimated = 0x007F7000u;
        if (scratch.m_NodeFlags != nullptr && (scratch.m_NodeFlags[0] & rootAnimated) != 0 &&
            Ready(result.m_SkeletonPose, 1))
            state.m_RootX = result.m_SkeletonPose->m_X[0];
        else if (state.m_FirstEvaluation && Ready(avatar.m_SkeletonPose.Get(), 1))
            state.m_RootX = avatar.m_SkeletonPose->m_X[0];
    }
}

void RetargetHuman(const AvatarConstant& avatar, const AvatarSettings& settings, AvatarResult& result,
                   AvatarState& state, AvatarScratch& scratch, const ControllerConstant* controller)
{
    if (controller == nullptr || !IsHumanAvatar(avatar))
        return;
    const human::Human& h = *avatar.m_Human;
    xform rootX = state.m_RootX;
    human::HumanPose reference;
    human::HumanPoseSetDefault(reference);
    const human::HumanPose* second = nullptr;
    if (settings.m_LayersAffectMassCenter)
        human::HumanPoseCopy(result.m_HumanPose, result.m_HumanPoseIK, false);
    else if (controller->m_LayerCount >= 2)
    {
        // The second pose is a local copy because m_HumanPoseIK itself is also handed to the
        // retargeting call. With fewer than two layers there is no second pose.
        human::HumanPoseCopy(reference, result.m_HumanPoseIK, false);
        second = &reference;
    }
    human::RetargetHumanPose(h, result.m_HumanPose, second, rootX, result.m_HumanPoseIK,
                             scratch.m_HumanSkeletonPose, scratch.m_HumanSkeletonPose2);
    if (scratch.m_IKOnFeet)
    {
        StabilizeFoot(1, avatar, settings, state, scratch, result);
        StabilizeFoot(0, avatar, settings, state, scratch, result);
    }
    // Saves the avatar pose for WriteHumanToAvatarPose, which restores it before merging in the
    // human pose. m_AvatarPose must therefore stay unchanged between the two passes.
    skeleton::CopyPose(result.m_SkeletonPose, scratch.m_AvatarPose);
}

void SolveIKPass(const AvatarConstant& avatar, const AvatarSettings&, AvatarResult& result, AvatarState& state,
                 AvatarScratch& scratch, const ControllerConstant* controller)
{
    if (controller == nullptr || !IsHumanAvatar(avatar))
        return;
    human::HumanPose& ik = result.m_HumanPoseIK;
    const float4& look = ik.m_LookAtWeight;
    bool active = look.x > 0.0f || look.y > 0.0f || look.z > 0.0f || look.w > 0.0f;
    for (int g = 0; !active && g < human::kLastGoal; g++)
        active = ik.m_GoalArray[g].m_WeightT > 0.0f || ik.m_GoalArray[g].m_WeightR > 0.0f;
    const human::Human& h = *avatar.m_Human;
    // Set even when no goal is active, because the write pass reads this pose whether or not IK
    // ran.
    scratch.m_HumanSkeletonPose->m_X[0] = ik.m_RootX;
    if (active)
    {
        // The solver is given both local and global transforms, so the globals are computed after
        // the root has been set.
        skeleton::LocalToGlobalPose(h.m_Skeleton.Get(), scratch.m_HumanSkeletonPose, scratch.m_HumanSkeletonPose2);
        human::HumanApplyIK(h, ik, scratch.m_HumanSkeletonPose, scratch.m_HumanSkeletonPose2,
                            scratch.m_HumanSkeletonPose3);
    }
    state.m_LeftFootX = ik.m_GoalArray[0].m_X;
    state.m_RightFootX = ik.m_GoalArray[1].m_X;
    // Weights last for one pass: they must be set again before the next one, or the solver is
    // skipped.
    ik.m_LookAtWeight = float4(0, 0, 0, 0);
    for (int g = 0; g < human::kLastGoal; g++)
        ik.m_GoalArray[g].m_WeightT = ik.m_GoalArray[g].m_WeightR = 0.0f;
}

void WriteHumanToAvatarPose(const AvatarConstant& avatar, const AvatarSettings&, AvatarResult& result,
                            AvatarState& state, AvatarScratch& scratch, const ControllerConstant*)
{
    if (!IsHumanAvatar(avatar) || avatar.m_HumanSkeletonIndexCount == 0)
        return;
    const human::Human& h = *avatar.m_Human;
    const skeleton::Skeleton* humanSkeleton = h.m_Skeleton.Get();
    const skeleton::Skeleton* avatarSkeleton = avatar.m_Skeleton.Get();
    const SInt32* index = avatar.m_HumanSkeletonIndexArray.Get();
    SkeletonPose* human2 = scratch.m_HumanSkeletonPose2;
    SkeletonPose* R = result.m_SkeletonPose;
    // The avatar node that human node 0 maps to; the two skeletons are joined there. Human node 1
    // is converted on its own below, hence the need for two nodes.
    int h0 = index[0];
    if (h0 < 0 || humanSkeleton->m_Count < 2)
        return;

    // Twist is distributed on a copy, so m_HumanSkeletonPose keeps the pose from before it.
    skeleton::CopyPose(scratch.m_HumanSkeletonPose, human2);
    human::HumanDistributeTwist(h, human2, scratch.m_HumanSkeletonPose3);
    skeleton::CopyPose(scratch.m_AvatarPose, R);
    R->m_X[0] = Mul(state.m_RootX, R->m_X[0]);
    // Both chains go to global space in place so that human node 0 can be swapped for the avatar's
    // node h0. Human node 1 is then made local to that new parent and so keeps its global
    // placement.
    skeleton::LocalToGlobalChain(avatarSkeleton, R, R, h0, 0);
    skeleton::LocalToGlobalChain(humanSkeleton, human2, human2, 1, 1);
    human2->m_X[0] = R->m_X[h0];
    skeleton::GlobalToLocalChain(avatarSkeleton, R, R, h0, 0);
    skeleton::GlobalToLocalChain(humanSkeleton, human2, human2, 1, 1);
    // Node 0 now holds the avatar's own local transform, so the copy loop writes h0 back
    // unchanged.
    human2->m_X[0] = R->m_X[h0];
    UInt32 count = avatar.m_HumanSkeletonIndexCount < human2->m_Count ? avatar.m_HumanSkeletonIndexCount
                                                                       : human2->m_Count;
    for (UInt32 k = 0; k < count; k++)
        if (index[k] >= 0 && (UInt32)index[k] < R->m_Count)
            R->m_X[index[k]] = human2->m_X[k];
    // Starts at 1 because node 0 came from the avatar itself. Only t and q are marked, not scale.
    for (UInt32 k = 1; k < count; k++)
        if (index[k] >= 0)
            scratch.m_NodeFlags[index[k]] |= kAnimatedTQ;
}

void ApplyGenericClip(const AvatarConstant& avatar, SkeletonPose* pose, SkeletonPose* work, UInt32* flags,
                      SkeletonPose* start, SkeletonPose* stop, const SkeletonPose* defaults,
                      const ClipMuscleConstant& clip, const ClipResult& result, const SInt32* binding)
{
    const Clip* c = clip.m_Clip.Get();
    const ValueArray* values = result.m_Output != nullptr ? result.m_Output->m_Values : nullptr;
    UInt32 nodes = pose->m_Count;
    UInt32 curves = c != nullptr ? c->m_StreamedClip.curveCount + c->m_DenseClip.m_CurveCount : 0;
    UInt32 valueCount = values != nullptr && !values->m_FloatValues.IsNull() ? values->m_FloatCount : 0;
    bool loop = clip.m_LoopBlend;
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    for (UInt32 k = 0; binding != nullptr && k < curves; k++)
    {
        // Bindings are pairs: curve 3 reads its node at 6 and its channel at 7. Unbound or
        // out-of-range pairs are skipped.
        SInt32 n = binding[2 * k], ch = binding[2 * k + 1];
        if (n < 0 || (UInt32)n >= nodes || ch < 0 || ch >= 12)
            continue;
        // Channel 5, for example, sets bound bit 5 and animated bit 17.
        flags[n] |= (1u << ch) | (1u << (ch + 12)) | skeleton::kNodeTouched;
        if (k < valueCount)
            Channels(pose, n)[ch] = values->m_FloatValues[k];
        if (loop && k < clip.m_ValueArrayDeltaCount)
        {
            Channels(start, n)[ch] = deltas[k].m_Start;
            Channels(stop, n)[ch] = deltas[k].m_Stop;
        }
    }

    int root = avatar.m_RootMotionBoneIndex;
    for (UInt32 u = 0; u < nodes; u++)
    {
        // Clears the bound bits of every node numbered below the root-motion node, so these fall
        // back to the defaults and are left out of loop blending. Their animated bits stay. A root
        // of -1 clears nothing.
        if ((SInt32)u < root)
            flags[u] &= ~kBoundTRS;
        MergeDefaults(pose, defaults, u, flags[u]);
        if (loop)
        {
            MergeDefaults(start, defaults, u, flags[u]);
            MergeDefaults(stop, defaults, u, flags[u]);
        }
    }

    const skeleton::Skeleton* skeleton = avatar.m_Skeleton.Get();
    // Runs after the defaults are merged, because the chains need complete local transforms. Each
    // pose has its own root transform: 1 for the current pose, 2 for the start and 3 for the stop.
    if (root >= 1 && (UInt32)root < nodes)
    {
        MoveRootOut(skeleton, pose, work, root, result.m_X[1]);
        MoveRootOut(skeleton, start, work, root, result.m_X[2]);
        MoveRootOut(skeleton, stop, work, root, result.m_X[3]);
    }

    if (!loop)
        return;
    float w = result.m_LoopBlendWeight;
    for (UInt32 u = 0; u < nodes; u++)
    {
        xform& x = pose->m_X[u];
        const xform& s = start->m_X[u];
        const xform& e = stop->m_X[u];
        // Adds the weighted gap from stop to start. With start 1.0, stop 1.4 and weight 1, a pose
        // at 1.4 returns to 1.0; weight 0.5 moves it by -0.2.
        if (flags[u] & 0x7u)
            x.t = x.t + (s.t - e.t) * w;
        if (flags[u] & 0xF0u)
        {
            // The rotation from stop to start. Scaling only its vector part and normalizing gives
            // a partial turn: none at weight 0, the whole of it at weight 1.
            float4 d = QuatMul(QuatConj(e.q), s.q);
            x.q = QuatMul(x.q, Normalize(float4(w * d.x, w * d.y, w * d.z, d.w)));
        }
        // Scale blends by ratio: start 2, stop 4 and weight 1 multiply by 0.5.
        if (flags[u] & 0x700u)
            x.s = x.s * Pow(Quotient(s.s, e.s), w);
    }
}

} // namespace animation
} // namespace kinetrel

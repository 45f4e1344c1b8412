/*
 * Evaluates a human muscle clip by splitting its body root into a motion transform and a pose
 * relative to that motion. EvaluateHumanClip samples the previous and current times, derives the
 * clip's end from its start and delta pose, and turns these roots into motions through
 * ComputeMotionX. The motions feed both ComputeRootDelta and ComputeClipTarget, so delta and
 * target share one reference. Mirroring comes last, since the curves and stored transforms are
 * used in their unmirrored form until then.
 */
#include "Runtime/kinetrel/animation/HumanClipEvaluation.h"

#include <cmath>

#include "Runtime/kinetrel/human/Human.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/skeleton/Muscle.h"

namespace kinetrel
{
namespace animation
{
using namespace math;
using skeleton::NormalizeQuat;

namespace
{
// InvMul(a, b) gives a^-1 * b, so with the identity as b only the inverse is left.
xform Inverse(const xform& x)
{
    return InvMul(x, xform());
}

// The height of root X for its motion transform: its own height, or with
// the clip's feet rule the lowest of it and its two feet.
float Height(const ClipMuscleConstant& clip, const xform& X, const float4& leftFoot, const float4& rightFoot)
{
    float h = X.t.y;
    if (!clip.m_HeightFromFeet)
        return h;
    // Goals are relative to the body root, so each foot is carried through X first. With an
    // unrotated, unscaled root at height 1.0 and feet 0.9 and 0.95 below it, the feet are at 0.1
    // and 0.05 and the result is 0.05.
    float l = (X.t + QuatRotate(X.q, X.s * leftFoot)).y;
    float r = (X.t + QuatRotate(X.q, X.s * rightFoot)).y;
    return std::fmin(h, std::fmin(l, r));
}

// t.x negated, q.y and q.z negated: the transform seen in a mirror.
xform Mirrored(const xform& x)
{
    return xform(float4(-x.t.x, x.t.y, x.t.z, x.t.w), float4(x.q.x, -x.q.y, -x.q.z, x.q.w), x.s);
}

// Left and right goals sit in pairs, so flipping the lowest bit swaps sides: 0 and 1 for the feet,
// 2 and 3 for the hands.
int MirrorGoal(int goal)
{
    return goal ^ 1;
}

struct Motions
{
    xform current, start, end;
    xform endRoot; // E, the body root at the clip's end
    // Set and read only when the clip has m_LoopBlend.
    xform correction;
    float startHeight;
};

// Steps of the match target: m_X[7] from the motions of the current sample.
void ComputeClipTarget(const ClipMuscleConstant& clip, const ClipInput& input, const Motions& m, ClipSlot& slot,
                       ClipResult& result)
{
    int target = input.m_TargetIndex;
    float tau = input.m_TargetTime;
    // A time of exactly 1 means the clip's end. NormalizeClipTime would wrap it to 0 in a looping
    // clip without a cycle offset, so it is handled apart and takes the end root already derived.
    bool atEnd = tau == 1.0f;
    float tT = 1.0f, cT = clip.m_StopTime;
    if (!atEnd)
    {
        tT = NormalizeClipTime(clip, tau, input.m_Reverse);
        cT = ClipTime(clip, tT);
    }
    xform T = m.endRoot;
    if (!atEnd)
        SampleRootX(T, clip, slot, cT);

    int goal = target - kTargetLeftFoot;
    // The curves are unmirrored, so a mirrored clip's left goal is read from the right one's
    // channels; the caller mirrors the finished target.
    if (goal >= 0 && clip.m_Mirror)
        goal = MirrorGoal(goal);
    xform G;
    if (goal >= 0)
        SampleGoalX(G, clip, slot, cT, goal);

    float4 leftFoot, rightFoot;
    if (clip.m_HeightFromFeet)
    {
        xform f0, f1;
        SampleGoalX(f0, clip, slot, cT, 0);
        SampleGoalX(f1, clip, slot, cT, 1);
        leftFoot = f0.t;
        rightFoot = f1.t;
    }
    xform mT = ComputeMotionX(T, clip.m_StartX, Height(clip, T, leftFoot, rightFoot), m.startHeight, clip);

    xform mTCycled = mT;
    if (clip.m_LoopBlend)
    {
        float first = atEnd ? 0.0f : std::trunc(tau + clip.m_CycleOffset);
        // Counts the cycle boundaries between now and the target. Without an offset, time 0.5 and
        // target 2.25 give n = 2, while a target of exactly 1 counts as cycle 0 and gives n = 0.
        float n = first - std::trunc(input.m_Time + clip.m_CycleOffset);
        if (n >= 1.0f)
        {
            // A script's target time may be huge or infinite: the count of
            // cycles is capped so that the product ends (counting in floats
            // stops advancing at 2^24, and an infinite count never ends).
            UInt32 cycles = n < float(kMaxTargetCycles) ? UInt32(n) : kMaxTargetCycles;
            xform cycle = InvMul(m.start, m.end);
            for (UInt32 k = 0; k < cycles; k++)
                mTCycled = Mul(mTCycled, cycle);
        }
    }
    xform X = InvMul(m.current, mTCycled);
    if (target >= kTargetBody)
    {
        // The root target is the motion alone. Body and goals chain on from it: the body root
        // relative to the motion, then the goal relative to the body root. T was not moved on by
        // cycles, so it is compared with mT and not mTCycled.
        xform relT = InvMul(mT, T);
        if (clip.m_LoopBlend)
            relT = Mul(relT, WeightXform(m.correction, tT));
        X = Mul(X, relT);
    }
    if (goal >= 0)
    {
        if (clip.m_LoopBlend)
            G = Mul(G, WeightXform(clip.m_DeltaPose.m_GoalArray[goal].m_X, tT));
        if (clip.m_Mirror)
        {
            // The half turn is in the goal's own frame, about y for feet and about z for hands.
            float4 c = target <= kTargetRightFoot ? float4(0, 1, 0, 0) : float4(0, 0, 1, 0);
            G.q = NormalizeQuat(QuatMul(G.q, c));
        }
        X = Mul(X, G);
    }
    result.m_X[7] = X;
}
} // namespace

void EvaluateHumanClip(const ClipMuscleConstant& clip, const ClipInput& input, ClipResult& result, ClipSlot& slot)
{
    float tPrev = NormalizeClipTime(clip, input.m_PreviousTime, input.m_Reverse);
    float t = NormalizeClipTime(clip, input.m_Time, input.m_Reverse);
    float cPrev = ClipTime(clip, tPrev);
    float c = ClipTime(clip, t);
    result.m_LoopBlendWeight = t;

    xform rootPrev, footPrev0, footPrev1;
    SampleRootX(rootPrev, clip, slot, cPrev);
    SampleGoalX(footPrev0, clip, slot, cPrev, 0);
    SampleGoalX(footPrev1, clip, slot, cPrev, 1);

    EvaluateClip(clip.m_Clip.Get(), &c, slot.m_ClipMemory, result.m_Output->m_Values);
    HumanPoseFromValues(clip, result);
    human::HumanPose& pose = result.m_HumanPose;
    const xform P = pose.m_RootX;

    const xform& S = clip.m_StartX;
    const human::HumanPose& delta = clip.m_DeltaPose;
    Motions m;
    // The delta pose holds end^-1 * start, so start * delta^-1 gives the end back: S * (S^-1 * E)
    // = E. The feet below follow the same rule.
    m.endRoot = Mul(S, Inverse(delta.m_RootX));
    float4 endLeft = Mul(clip.m_LeftFootStartX, Inverse(delta.m_GoalArray[0].m_X)).t;
    float4 endRight = Mul(clip.m_RightFootStartX, Inverse(delta.m_GoalArray[1].m_X)).t;
    m.startHeight = Height(clip, S, clip.m_LeftFootStartX.t, clip.m_RightFootStartX.t);
    float hCur = Height(clip, P, pose.m_GoalArray[0].m_X.t, pose.m_GoalArray[1].m_X.t);
    float hPrev = Height(clip, rootPrev, footPrev0.t, footPrev1.t);
    float hEnd = Height(clip, m.endRoot, endLeft, endRight);
    m.current = ComputeMotionX(P, S, hCur, m.startHeight, clip);
    xform mPrev = ComputeMotionX(rootPrev, S, hPrev, m.startHeight, clip);
    m.start = ComputeMotionX(S, S, m.startHeight, m.startHeight, clip);
    m.end = ComputeMotionX(m.endRoot, S, hEnd, m.startHeight, clip);

    xform relCur = InvMul(m.current, P);
    xform relPrev = InvMul(mPrev, rootPrev);
    if (!clip.m_LoopBlend)
    {
        pose.m_RootX = relCur;
        result.m_X[4] = relPrev;
        result.m_X[5] = footPrev0;
        result.m_X[6] = footPrev1;
    }
    else
    {
        // Takes the body's place in the motion at the end to its place at the start: (end^-1 * E)
        // * correction = start^-1 * S. Weighting it by the clip time closes the loop gradually.
        m.correction = Mul(Inverse(InvMul(m.end, m.endRoot)), InvMul(m.start, S));
        // The pose moves on by the part of the clip's start-to-end
        // difference its time has reached, so the end meets the start.
        human::HumanPose partial;
        human::HumanPoseSetDefault(partial);
        human::HumanPoseWeight(partial, delta, t);
        human::HumanPoseCombine(pose, pose, partial);
        // Set after the combine, so the root ends up with the correction measured against the
        // motion, whatever the combine left there.
        pose.m_RootX = Mul(relCur, WeightXform(m.correction, t));
        result.m_X[4] = Mul(relPrev, WeightXform(m.correction, tPrev));
        result.m_X[5] = Mul(footPrev0, WeightXform(delta.m_GoalArray[0].m_X, tPrev));
        result.m_X[6] = Mul(footPrev1, WeightXform(delta.m_GoalArray[1].m_X, tPrev));
    }

    result.m_X[0] = ComputeRootDelta(mPrev, m.current, m.start, m.end, tPrev, t, input, clip);
    result.m_X[1] = xform();
    // Must run before the mirroring below, because it compares unmirrored samples with unmirrored
    // motions.
    ComputeClipTarget(clip, input, m, slot, result);

    if (clip.m_Mirror)
    {
        human::HumanPoseMirror(pose);
        result.m_X[0] = Mirrored(result.m_X[0]);
        result.m_X[4] = Mirrored(result.m_X[4]);
        result.m_X[7] = Mirrored(result.m_X[7]);
        // Both feet are copied first, as each one's mirror image is stored in the other's place.
        xform left = result.m_X[5], right = result.m_X[6];
        result.m_X[5] = Mirrored(right);
        result.m_X[6] = Mirrored(left);
        for (int k = 5; k <= 6; k++)
            result.m_X[k].q = NormalizeQuat(QuatMul(result.m_X[k].q, float4(0, 1, 0, 0)));
    }
}

} // namespace animation
} // namespace kinetrel

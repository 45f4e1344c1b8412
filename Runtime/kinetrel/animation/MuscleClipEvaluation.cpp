/*
 * Supplies the shared steps of clip evaluation: mapping play time to clip time, sampling
 * transforms channel by channel, and splitting a root into a motion and a delta between two
 * samples. Play times pass through NormalizeClipTime and ClipTime before a curve is read; sampled
 * roots then go through ComputeMotionX, and ComputeRootDelta compares the motions.
 * EvaluateGenericClip runs this whole path for the motion channels. HumanPoseFromValues instead
 * reads an output that must already have been filled for the current time. StabilizeFoot stands
 * apart and limits how fast a foot goal may move away from the foot kept in the avatar state.
 */
#include "Runtime/kinetrel/animation/MuscleClipEvaluation.h"

#include <cmath>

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
const float4 kIdentityQ(0.0f, 0.0f, 0.0f, 1.0f);

// The argument is the tangent of half the angle, so r is its cosine and tau * r its sine. For tau
// = 1 this gives (0, 0.707, 0, 0.707), a quarter turn.
float4 YRotationFromTangent(float tau)
{
    float r = 1.0f / std::sqrt(1.0f + tau * tau);
    return float4(0.0f, tau * r, 0.0f, r);
}

float Length(const float4& v)
{
    return std::sqrt(Dot(v, v));
}

// (2 atan(x / w'), 2 atan(y / w'), 2 atan(z / w'), 0), w' = w or 1e-6 for 0.
float4 Angles(const float4& r)
{
    float w = r.w == 0.0f ? 1e-6f : r.w;
    float iw = Rcp(w);
    return float4(2.0f * std::atan(r.x * iw), 2.0f * std::atan(r.y * iw), 2.0f * std::atan(r.z * iw), 0.0f);
}

float TanClamped(float h)
{
    h = std::fmin(std::fmax(h, -1.5707954f), 1.5707973f);
    return skeleton::TanHalfApprox(h);
}

float ChannelValue(const ClipMuscleConstant& clip, ClipSlot& slot, float clipTime, int channel, float fallback)
{
    // A negative index marks a channel without a curve.
    SInt32 curve = clip.m_IndexArray[channel];
    if (curve < 0)
        return fallback;
    return EvaluateClipCurve(clip.m_Clip.Get(), &clipTime, slot.m_ClipMemory, (UInt32)curve);
}

void SampleX(xform& out, const ClipMuscleConstant& clip, ClipSlot& slot, float clipTime, int first)
{
    float v[7];
    // Seven channels in a row hold x, y, z and the quaternion. Only the last falls back to 1, so a
    // transform without curves becomes the identity and NormalizeQuat is not handed a zero
    // quaternion.
    for (int k = 0; k < 7; k++)
        v[k] = ChannelValue(clip, slot, clipTime, first + k, k == 6 ? 1.0f : 0.0f);
    out = xform(float4(v[0], v[1], v[2], 0.0f), NormalizeQuat(float4(v[3], v[4], v[5], v[6])),
                float4(1.0f, 1.0f, 1.0f, 1.0f));
}
} // namespace

float NormalizeClipTime(const ClipMuscleConstant& clip, float x, bool reverse)
{
    float t;
    if (clip.m_LoopBlend)
    {
        float sum = x + clip.m_CycleOffset;
        t = sum - std::trunc(sum);
    }
    else
        t = std::fmin(1.0f, std::fmax(0.0f, x));
    return reverse ? 1.0f - t : t;
}

// Maps 0..1 onto the clip's own range: with start 1 and stop 3, t = 0.25 gives 1.5.
float ClipTime(const ClipMuscleConstant& clip, float t)
{
    return clip.m_StartTime + t * (clip.m_StopTime - clip.m_StartTime);
}

float4 ProjectYaw(const float4& q)
{
    // normalize(0, q.y, 0, q.w) keeps the sign of (q.y, q.w); a rotation
    // that turns +y upside down has no yaw and gives the identity.
    float d = q.y * q.y + q.w * q.w;
    // Written as a negation so that NaN also ends in the identity.
    if (!(d > 0.0f))
        return kIdentityQ;
    float r = Rsqrt(d);
    return float4(0.0f, q.y * r, 0.0f, q.w * r);
}

float4 ClipOffsetRotation(const ClipMuscleConstant& clip)
{
    float a = clip.m_OrientationOffsetY * 0.0174532924f;
    float sign = a > 0.0f ? 1.0f : a < 0.0f ? -1.0f : 0.0f;
    // The added and subtracted constant cancels on paper, but in floats it rounds the low bits of
    // the half angle, so dropping it would change results slightly.
    float h = sign * ((std::fabs(a) * 0.5f + 1.5707964f) - 1.5707964f);
    // Keeps the half angle short of a quarter turn, where the tangent blows up. An offset of 90
    // degrees gives h = 0.785 and is untouched; 180 degrees is clamped to just under a half turn.
    h = std::fmin(std::fmax(h, -1.5707954f), 1.5707954f);
    return YRotationFromTangent(std::tan(h));
}

// Derives the motion for root X against the clip's start S. The pose is later taken relative to
// this motion, so whatever is left out of the motion stays visible in the pose.
xform ComputeMotionX(const xform& X, const xform& S, float heightX, float heightS, const ClipMuscleConstant& clip)
{
    float4 p(X.t.x, heightX, X.t.z, 0.0f), ps(S.t.x, heightS, S.t.z, 0.0f);
    // Both p and ps move into the start's space here, so that the locks below compare like with
    // like. With S.x = 2 and X.x = 5, p.x becomes 3 and ps.x 0; a lock then gives 0, where without
    // this step it would give 2.
    if (clip.m_KeepOriginalPositionXZ)
    {
        p.x -= S.t.x, p.z -= S.t.z;
        ps.x = 0.0f, ps.z = 0.0f;
    }
    if (clip.m_KeepOriginalPositionY)
        p.y -= heightS, ps.y = 0.0f;
    if (clip.m_LoopBlendPositionXZ)
        p.x = ps.x, p.z = ps.z;
    if (clip.m_LoopBlendPositionY)
        p.y = ps.y;
    float4 offset = ClipOffsetRotation(clip);
    // Cancelling the start's yaw makes the motion begin at the offset alone: a start yaw of 30
    // degrees and a current yaw of 50 leave 20 plus the offset.
    float4 r0 = clip.m_KeepOriginalOrientation ? QuatMul(QuatConj(ProjectYaw(S.q)), offset) : offset;
    // With the orientation locked, each sample uses the start's yaw, so turning stays in the pose.
    float4 yaw = ProjectYaw(clip.m_LoopBlendOrientation ? S.q : X.q);
    return xform(float4(p.x, p.y + clip.m_Level, p.z, X.t.w), Normalize(QuatMul(yaw, r0)), X.s);
}

xform ComputeRootDelta(const xform& previous, const xform& current, const xform& start, const xform& stop,
                       float previousT, float currentT, const ClipInput& input, const ClipMuscleConstant& clip)
{
    xform d;
    if (!clip.m_LoopBlend)
    {
        // The raw times are compared, before any clamping.
        if (input.m_PreviousTime == input.m_Time)
            return xform();
        d = InvMul(previous, current);
    }
    else if (std::fabs(currentT - previousT) <= 0.5f)
    {
        if (currentT == previousT)
            return xform();
        d = InvMul(previous, current);
    }
    else if (currentT < previousT)
        d = InvMul(previous, Mul(stop, InvMul(start, current)));
    else
        d = InvMul(previous, Mul(start, InvMul(stop, current)));
    // Only the turn about y is kept. The substitute for w = 0 avoids a division by zero and gives
    // almost a half turn.
    float w = d.q.w == 0.0f ? 1e-6f : d.q.w;
    d.q = YRotationFromTangent(d.q.y / w);
    // Locked parts are written as exact zeros or the identity, so no rounding residue leaves as
    // root motion.
    if (clip.m_LoopBlendPositionY)
        d.t.y = 0.0f;
    if (clip.m_LoopBlendPositionXZ)
        d.t.x = d.t.z = 0.0f;
    if (clip.m_LoopBlendOrientation)
        d.q = kIdentityQ;
    return d;
}

void SampleRootX(xform& out, const ClipMuscleConstant& clip, ClipSlot& slot, float clipTime)
{
    SampleX(out, clip, slot, clipTime, kChannelRootT);
}

void SampleGoalX(xform& out, const ClipMuscleConstant& clip, ClipSlot& slot, float clipTime, int goal)
{
    // Goals follow each other seven channels apart, so goal 2 starts at kChannelGoal + 14.
    SampleX(out, clip, slot, clipTime, kChannelGoal + 7 * goal);
}

void SampleMotionX(xform& out, const ClipMuscleConstant& clip, ClipSlot& slot, float clipTime)
{
    SampleX(out, clip, slot, clipTime, kChannelMotionT);
}

void EvaluateClipValues(const ClipMuscleConstant& clip, const ClipInput& input, ClipResult& result, ClipSlot& slot)
{
    float t = NormalizeClipTime(clip, input.m_Time, input.m_Reverse);
    result.m_LoopBlendWeight = t;
    float c = ClipTime(clip, t);
    EvaluateClip(clip.m_Clip.Get(), &c, slot.m_ClipMemory, result.m_Output->m_Values);
}

void HumanPoseFromValues(const ClipMuscleConstant& clip, ClipResult& result)
{
    // Without an output or values the count stays 0, so v is not read and the pose gets identity
    // transforms and zero degrees of freedom.
    const ValueArray* values = result.m_Output != nullptr ? result.m_Output->m_Values : nullptr;
    UInt32 count = values != nullptr ? values->m_FloatCount : 0;
    const float* v = count != 0 ? values->m_FloatValues.Get() : nullptr;
    // A channel whose curve the output does not hold takes its default.
    auto value = [&](int channel, float fallback) {
        SInt32 e = clip.m_IndexArray[channel];
        return e >= 0 && (UInt32)e < count ? v[e] : fallback;
    };
    human::HumanPose& pose = result.m_HumanPose;
    auto transform = [&](xform& x, int first) {
        x.t = float4(value(first, 0), value(first + 1, 0), value(first + 2, 0), 0.0f);
        x.q = NormalizeQuat(float4(value(first + 3, 0), value(first + 4, 0), value(first + 5, 0), value(first + 6, 1)));
    };
    transform(pose.m_RootX, kChannelRootT);
    for (int g = 0; g < human::kLastGoal; g++)
        transform(pose.m_GoalArray[g].m_X, kChannelGoal + 7 * g);
    for (int i = 0; i < human::kBodyDoFCount; i++)
        pose.m_DoFArray[i] = value(kChannelBodyDoF + i, 0.0f);
    for (int i = 0; i < human::kHandDoFCount; i++)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = value(kChannelLeftHandDoF + i, 0.0f);
        pose.m_RightHandPose.m_DoFArray[i] = value(kChannelRightHandDoF + i, 0.0f);
    }
}

void EvaluateGenericClip(const ClipMuscleConstant& clip, const ClipInput& input, ClipResult& result,
                         ClipSlot& slot)
{
    result.m_X[0] = xform();
    result.m_X[1] = xform();
    // Without a motion curve both transforms stay the identity, and m_X[2] and m_X[3] keep their
    // former contents.
    if (clip.m_IndexArray[kChannelMotionT] == -1)
        return;
    float tPrev = NormalizeClipTime(clip, input.m_PreviousTime, input.m_Reverse);
    float t = NormalizeClipTime(clip, input.m_Time, input.m_Reverse);
    xform yPrev, y;
    SampleMotionX(yPrev, clip, slot, ClipTime(clip, tPrev));
    SampleMotionX(y, clip, slot, ClipTime(clip, t));
    const xform& S = clip.m_MotionStartX;
    // The height is the transform's own y; the feet rule of human clips is not applied here.
    xform mPrev = ComputeMotionX(yPrev, S, yPrev.t.y, S.t.y, clip);
    xform mCur = ComputeMotionX(y, S, y.t.y, S.t.y, clip);
    xform mStart = ComputeMotionX(S, S, S.t.y, S.t.y, clip);
    xform mStop = ComputeMotionX(clip.m_MotionStopX, S, clip.m_MotionStopX.t.y, S.t.y, clip);
    result.m_X[1] = mCur;
    result.m_X[2] = mStart;
    result.m_X[3] = mStop;
    result.m_X[0] = ComputeRootDelta(mPrev, mCur, mStart, mStop, tPrev, t, input, clip);
}

void StabilizeFoot(int foot, const AvatarConstant& avatar, const AvatarSettings& settings, AvatarState& state,
                   const AvatarScratch& scratch, AvatarResult& result)
{
    const human::Human* human = avatar.m_Human.Get();
    if (human == nullptr)
        return;
    // The foot number and the goal index run opposite ways: foot 1 is the left one, whose goal is
    // 0.
    bool left = foot == 1;
    human::HumanGoal& G = result.m_HumanPoseIK.m_GoalArray[left ? 0 : 1];
    xform& F = left ? state.m_LeftFootX : state.m_RightFootX;
    float speedT = left ? scratch.m_LeftFootSpeedT : scratch.m_RightFootSpeedT;
    float speedQ = left ? scratch.m_LeftFootSpeedQ : scratch.m_RightFootSpeedQ;
    float sign = left ? -1.0f : 1.0f;
    float dt = settings.m_DeltaTime;

    G.m_WeightT = 1.0f;
    G.m_WeightR = 1.0f;
    // Without elapsed time there is no speed to limit: dividing by a delta
    // time of 0 would carry NaN into the feet kept from frame to frame.
    if (settings.m_StabilizeFeet && !state.m_FirstEvaluation && dt > 0.0f)
    {
        const xform& X = state.m_RootX;
        const xform& P = scratch.m_X;
        float invDt = 1.0f / dt;
        // The root's own speed is added to what the foot may do, so a foot carried along by a
        // moving root is not held back.
        float rootSpeedT = Length(Quotient(QuatRotate(QuatConj(X.q), P.t - X.t), X.s)) * invDt;
        float rootSpeedQ = Length(Angles(Normalize(QuatMul(QuatConj(X.q), P.q)))) * invDt;

        float4 localT = Quotient(QuatRotate(QuatConj(F.q), G.m_X.t - F.t), F.s);
        float lengthT = Length(localT);
        if (lengthT > 0.0f)
        {
            float speed = lengthT * invDt;
            float allowed = speedT + rootSpeedT;
            // An allowed speed of 0.1 or less pins the foot, and one above 1 is doubled. With 0.5
            // allowed, a foot asking for speed 1 covers half its step; one slower than the limit
            // gets limit / speed = 1 and moves in full.
            float limit = allowed > 0.1f ? allowed : 0.0f;
            if (limit > 1.0f)
                limit = 2.0f * limit;
            if (speed < limit)
                limit = speed;
            localT = localT * (limit / speed);
        }
        float4 r = NormalizeQuat(QuatMul(QuatConj(F.q), G.m_X.q));
        float4 a = Angles(r);
        float lengthQ = Length(a);
        if (lengthQ > 0.0f)
        {
            float speed = lengthQ * invDt;
            float allowed = speedQ + rootSpeedQ;
            // The same scheme in radians per second: the foot's rotation is held up to about 10
            // degrees per second, and the limit doubles above about 100.
            float limit = allowed > 0.17453292f ? allowed : 0.0f;
            if (limit > 1.7453293f)
                limit = 2.0f * limit;
            if (speed < limit)
                limit = speed;
            a = a * (limit / speed);
            // Reverses Angles: the tangents of the half angles with w = 1, normalised, give the
            // shortened rotation.
            r = NormalizeQuat(float4(TanClamped(a.x * 0.5f), TanClamped(a.y * 0.5f), TanClamped(a.z * 0.5f), 1.0f));
        }
        // The translation comes first, because localT is measured in the foot's old rotation and
        // scale, which the next lines replace.
        F.t = F.t + QuatRotate(F.q, F.s * localT);
        F.q = NormalizeQuat(QuatMul(F.q, r));
        F.s = G.m_X.s;
        G.m_X = F;
    }
    // The spacing goes only into the goal, after F is stored, so it does not build up from frame
    // to frame. Height is left alone.
    float4 v = QuatRotate(G.m_X.q, float4(0.0f, 0.0f, sign * human->m_Scale * human->m_FeetSpacing, 0.0f));
    G.m_X.t.x += v.x;
    G.m_X.t.z += v.z;
}

} // namespace animation
} // namespace kinetrel

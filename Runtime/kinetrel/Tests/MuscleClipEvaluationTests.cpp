/*
 * Calls the muscle-clip evaluation functions directly on small hand-built constants and compares
 * the results with worked numbers. The root-motion tests follow a time through normalization, the
 * motion transform and the delta between two samples. The sampling tests follow channel values
 * through a clip's m_IndexArray, where -1 leaves a channel unbound so that its default applies.
 * The foot test calls StabilizeFoot repeatedly on one AvatarState, which carries the last foot
 * transform into the next call. Clips, inputs and states are reused with a field or two changed
 * between checks, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/kinetrel/Tests/GenericRigBuilder.h"
#include "Runtime/kinetrel/Tests/HumanBuilder.h"
#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/animation/MuscleClipEvaluation.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/skeleton/Muscle.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using namespace kinetrel::math;

namespace
{
// The quaternion, in (x, y, z, w) order, holds the half angle, so a test gets the angle back as 2
// * atan2(y, w).
float4 YRot(float angle)
{
    return float4(0, std::sin(angle * 0.5f), 0, std::cos(angle * 0.5f));
}

// The w lanes of translation and scale are checked too, so a NaN in a lane that holds no
// coordinate also makes the result false.
bool Finite(const xform& x)
{
    for (float v : {x.t.x, x.t.y, x.t.z, x.t.w, x.q.x, x.q.y, x.q.z, x.q.w, x.s.x, x.s.y, x.s.z, x.s.w})
        if (!std::isfinite(v))
            return false;
    return true;
}
} // namespace

TEST(KinetrelClipRootMotion, TimeMappingOffsetsAndYaw)
{
    ClipMuscleConstant loop, once;
    loop.m_LoopBlend = true;
    // Set to show that a cycle offset does not shift a clip without loop blend: the times expected
    // for this clip hold no trace of the 0.5.
    once.m_CycleOffset = 0.5f;
    struct Case
    {
        const ClipMuscleConstant* clip;
        float x;
        bool reverse;
        float t;
    } cases[] = {{&loop, 2.25f, false, 0.25f}, {&loop, -0.25f, false, -0.25f}, {&once, 1.3f, false, 1.0f},
                 {&once, -0.2f, false, 0.0f},  {&once, 0.2f, true, 0.8f}};
    // With loop blend the whole cycles are dropped and the sign is kept: 2.25 gives 0.25 and -0.25
    // stays. Without it the time is clamped to 0..1, so 1.3 gives 1. Reverse mirrors the result: 1
    // - 0.2 = 0.8.
    for (const Case& c : cases)
        EXPECT_NEAR(c.t, NormalizeClipTime(*c.clip, c.x, c.reverse), 1e-6f) << c.x;
    once.m_StartTime = 1.0f;
    once.m_StopTime = 3.0f;
    // A normalized time is spread over the start and stop times: 1 + 0.5 * (3 - 1) = 2.
    EXPECT_EQ(2.0f, ClipTime(once, 0.5f));

    EXPECT_EQ(float4(0, 0, 0, 1), ClipOffsetRotation(loop));
    // The offset is in degrees. Half of 90 is 45 degrees, whose sine and cosine are both 0.7071.
    loop.m_OrientationOffsetY = 90.0f;
    float4 r = ClipOffsetRotation(loop);
    EXPECT_NEAR(0.7071068f, r.y, 1e-5f);
    EXPECT_NEAR(0.7071068f, r.w, 1e-5f);
    loop.m_OrientationOffsetY = 720.0f;
    EXPECT_TRUE(std::isfinite(ClipOffsetRotation(loop).y));

    // A yaw of 0.7 with a tilt about x applied on its right. The product has y = 0.95 sin 0.35 and
    // w = 0.95 cos 0.35, so the tilt cancels out of y / w and the yaw comes back whole.
    float4 q = Normalize(QuatMul(YRot(0.7f), float4(0.3f, 0, 0, 0.95f)));
    float4 yaw = ProjectYaw(q);
    EXPECT_EQ(0.0f, yaw.x);
    EXPECT_EQ(0.0f, yaw.z);
    EXPECT_NEAR(0.7f, 2.0f * std::atan2(yaw.y, yaw.w), 1e-5f);
    EXPECT_EQ(float4(0, 0, 0, 1), ProjectYaw(float4(0, 0, 0, 1)));
    // Upside down: no yaw, no NaN.
    EXPECT_EQ(float4(0, 0, 0, 1), ProjectYaw(float4(1, 0, 0, 0)));
}

TEST(KinetrelClipRootMotion, MotionTransformAndDeltaAcrossTheSeam)
{
    ClipMuscleConstant clip;
    clip.m_KeepOriginalPositionY = false;
    // The expected height is X's own 1.0 plus this level, 1.25. S's height of 0.9 does not enter
    // while m_KeepOriginalPositionY is false.
    clip.m_Level = 0.25f;
    xform S(float4(1, 0.9f, 2, 0), YRot(0.2f), float4(1, 1, 1, 1));
    xform X(float4(3, 1.0f, 5, 0), Normalize(QuatMul(YRot(0.5f), float4(0.2f, 0, 0, 0.98f))), float4(1, 1, 1, 1));
    xform m = ComputeMotionX(X, S, X.t.y, S.t.y, clip);
    EXPECT_EQ(3.0f, m.t.x);
    EXPECT_EQ(1.25f, m.t.y);
    EXPECT_NEAR(0.5f, 2.0f * std::atan2(m.q.y, m.q.w), 1e-5f);
    // The two keep flags make the motion relative to S: x is 3 - 1 = 2, z is 5 - 2 = 3 and the yaw
    // is 0.5 - 0.2 = 0.3. Before, X's own position and yaw came back.
    clip.m_KeepOriginalPositionXZ = true;
    clip.m_KeepOriginalOrientation = true;
    m = ComputeMotionX(X, S, X.t.y, S.t.y, clip);
    EXPECT_EQ(2.0f, m.t.x);
    EXPECT_EQ(3.0f, m.t.z);
    EXPECT_NEAR(0.3f, 2.0f * std::atan2(m.q.y, m.q.w), 1e-5f);
    // This flag wins over m_KeepOriginalPositionXZ, which is still set, and removes the horizontal
    // motion.
    clip.m_LoopBlendPositionXZ = true;
    m = ComputeMotionX(X, S, X.t.y, S.t.y, clip);
    EXPECT_EQ(0.0f, m.t.x);
    EXPECT_EQ(0.0f, m.t.z);

    // A clip walking 1 unit along z per cycle.
    ClipMuscleConstant loop;
    loop.m_LoopBlend = true;
    xform start, stop(float4(0, 0, 1, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
    xform prev(float4(0, 0, 0.85f, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
    xform cur(float4(0, 0, 0.05f, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
    ClipInput input;
    input.m_PreviousTime = 0.85f;
    input.m_Time = 1.05f;
    // The normalized time falls from 0.85 to 0.05, which is taken as passing the end. The way left
    // to the stop is 1 - 0.85 = 0.15, and 0.05 from the start is added.
    xform d = ComputeRootDelta(prev, cur, start, stop, 0.85f, 0.05f, input, loop);
    EXPECT_NEAR(0.2f, d.t.z, 1e-5f); // forward over the end
    // The input still holds the forward times 0.85 and 1.05, so the backward direction comes from
    // the two normalized times. The delta is -0.05 back to the start and -0.15 from the stop.
    d = ComputeRootDelta(cur, prev, start, stop, 0.05f, 0.85f, input, loop);
    EXPECT_NEAR(-0.2f, d.t.z, 1e-5f); // backward over the start
    // Same poses, but the normalized times lie only 0.4 apart, so the plain difference 0.05 - 0.85
    // is expected.
    d = ComputeRootDelta(prev, cur, start, stop, 0.2f, 0.6f, input, loop);
    EXPECT_NEAR(-0.8f, d.t.z, 1e-5f); // no wrap
    // A half turn (w exactly 0) becomes a y rotation, not NaN.
    xform turned(float4(), float4(0, 1, 0, 0), float4(1, 1, 1, 1));
    d = ComputeRootDelta(xform(), turned, start, stop, 0.2f, 0.3f, input, loop);
    EXPECT_TRUE(Finite(d));
    EXPECT_NEAR(1.0f, std::fabs(d.q.y), 1e-5f);
    // A turn about y alone comes back as the same unit rotation, w >= 0:
    // (0, sin(a / 2), 0, cos(a / 2)), within a float's rounding.
    for (float angle : {0.3f, 1.1f, 2.0f, -0.7f, 3.0f})
    {
        xform yawed(float4(), float4(0, std::sin(angle * 0.5f), 0, std::cos(angle * 0.5f)), float4(1, 1, 1, 1));
        d = ComputeRootDelta(xform(), yawed, start, stop, 0.2f, 0.3f, input, loop);
        // The reference is computed in double so that its own rounding does not use up the 3e-7
        // tolerance. At angle 3.0 the cosine is only about 0.07, close to the half turn where y /
        // w grows without bound.
        const double half = double(angle) * 0.5;
        EXPECT_EQ(0.0f, d.q.x) << angle;
        EXPECT_EQ(0.0f, d.q.z) << angle;
        EXPECT_NEAR(std::sin(half), d.q.y, 3e-7) << angle;
        EXPECT_NEAR(std::cos(half), d.q.w, 3e-7) << angle;
    }
    // Besides y, the other parts of the rotation are dropped: the tangent
    // y / w decides alone, and w is never negative.
    xform tilted(float4(), skeleton::NormalizeQuat(float4(0.3f, 0.4f, -0.2f, -0.8f)), float4(1, 1, 1, 1));
    d = ComputeRootDelta(xform(), tilted, start, stop, 0.2f, 0.3f, input, loop);
    {
        // Normalizing keeps y / w at 0.4 / -0.8 = -0.5, so the expected y is about -0.447 and w
        // about 0.894. The double arithmetic starts from the same float quotient inputs as the
        // delta does.
        const float4 q = InvMul(xform(), tilted).q;
        const double tau = double(q.y) / double(q.w);
        EXPECT_NEAR(tau / std::sqrt(1.0 + tau * tau), d.q.y, 3e-7);
        EXPECT_NEAR(1.0 / std::sqrt(1.0 + tau * tau), d.q.w, 3e-7);
    }
    // When no time passes the delta must be exactly the identity, although prev and cur lie 0.8
    // apart.
    ClipMuscleConstant still;
    input.m_Time = input.m_PreviousTime;
    EXPECT_EQ(xform(), ComputeRootDelta(prev, cur, start, stop, 0.5f, 0.5f, input, still));
}

TEST(KinetrelClipSampling, HumanPoseFromValuesUsesChannelsAndDefaults)
{
    test::Builder b;
    ValueArray* values = b.New<ValueArray>();
    // Indices 0 to 6 are valid. The 7 at the end is bound to no channel, so it would show up only
    // through a wrong index.
    b.Array({0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.25f, 7.0f}, values->m_FloatCount, values->m_FloatValues);
    ClipOutput output;
    output.m_Values = values;
    ClipResult result;
    result.m_Output = &output;
    // No channel is bound to this weight. It is filled beforehand to show that HumanPoseFromValues
    // leaves it as it was.
    result.m_HumanPose.m_LookAtWeight = float4(1, 2, 3, 4);
    ClipMuscleConstant clip;
    // Every channel must be unbound first, because 0 is a valid index and would bind a channel to
    // the first value.
    for (SInt32& e : clip.m_IndexArray)
        e = -1;
    clip.m_IndexArray[kChannelRootT] = 0;
    // The root rotation's four channels are all 0: taken as the identity.
    for (int k = 0; k < 4; k++)
        clip.m_IndexArray[kChannelRootQ + k] = 1 + k;
    clip.m_IndexArray[kChannelBodyDoF + 3] = 5;
    // Two channels may share one value: this one and body channel 3 both read 0.25.
    clip.m_IndexArray[kChannelRightHandDoF + 19] = 5;
    clip.m_IndexArray[kChannelBodyDoF + 4] = 99; // past the output: default
    HumanPoseFromValues(clip, result);
    const human::HumanPose& pose = result.m_HumanPose;
    EXPECT_EQ(0.5f, pose.m_RootX.t.x);
    EXPECT_EQ(float4(0, 0, 0, 1), pose.m_RootX.q);
    EXPECT_EQ(0.25f, pose.m_DoFArray[3]);
    EXPECT_EQ(0.0f, pose.m_DoFArray[4]);
    EXPECT_EQ(0.25f, pose.m_RightHandPose.m_DoFArray[19]);
    EXPECT_EQ(xform(), pose.m_GoalArray[2].m_X);
    EXPECT_EQ(float4(1, 2, 3, 4), pose.m_LookAtWeight);

    // A generic clip without root-motion curves keeps identity deltas.
    ClipSlot slot;
    ClipInput input;
    // A leftover from an earlier evaluation. EvaluateGenericClip must overwrite it with the
    // identity, not merely leave m_X alone.
    result.m_X[0].t.x = 5.0f;
    EvaluateGenericClip(clip, input, result, slot);
    EXPECT_EQ(xform(), result.m_X[0]);
    EXPECT_EQ(xform(), result.m_X[1]);
}

namespace
{
// A clip of 42 curves, curve k going from k + offset at clip time 0 to
// k + offset + 2 at 1, with channel slot k reading curve k; slots listed in
// unbound read none.
struct SlotClip
{
    // The rig makes the clip, while the slot and the result come from the allocator. Both members
    // outlive the destructor's body, which still needs the allocator.
    test::GenericRigBuilder rig;
    test::CountingAllocator allocator;
    ClipMuscleConstant* clip;
    ClipSlot* slot;
    ClipResult* result;

    explicit SlotClip(std::initializer_list<int> unbound = {}, float offset = 0.0f)
    {
        std::vector<test::GenericRigBuilder::Curve> curves;
        for (int k = 0; k < 42; k++)
            curves.push_back({1, 0, (float)k + offset, (float)k + offset + 2.0f});
        clip = rig.Clip(curves, false);
        for (int k = 0; k < 42; k++)
            clip->m_IndexArray[k] = k;
        // The curve itself still exists. Only the channel's way to it is cut, so a sampler that
        // ignored m_IndexArray would return the curve's value and fail.
        for (int k : unbound)
            clip->m_IndexArray[k] = -1;
        slot = CreateClipSlot(clip, false, nullptr, allocator);
        result = CreateClipResult(clip, allocator);
    }
    // Returns what the constructor took from the allocator. The clip was made by the rig and is
    // not released here.
    ~SlotClip()
    {
        DestroyClipResult(result, allocator);
        DestroyClipSlot(slot, allocator);
    }
};
} // namespace

TEST(KinetrelClipSampling, SampledTransformsReadTheirSevenSlots)
{
    struct Case
    {
        const char* what;
        int goal; // -1 root, -2 motion
        // First of seven slots in a row, three for translation and four for rotation. Goals begin
        // at slot 14, so goal 3 begins at 14 + 3 * 7 = 35.
        int first;
    } cases[] = {{"motion", -2, 0}, {"root", -1, 7}, {"left foot", 0, 14}, {"right foot", 1, 21},
                 {"right hand", 3, 35}};
    // The right hand goal's z position and rotation w have no curves: 0
    // and 1.
    SlotClip c({37, 41});
    const float time = 0.25f;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        // Filled with wrong values, so a lane that the sampler fails to write is noticed,
        // including t.w and the scale.
        xform out(float4(9, 9, 9, 9), float4(1, 0, 0, 0), float4(3, 3, 3, 3));
        if (k.goal == -2)
            SampleMotionX(out, *c.clip, *c.slot, time);
        else if (k.goal == -1)
            SampleRootX(out, *c.clip, *c.slot, time);
        else
            SampleGoalX(out, *c.clip, *c.slot, time, k.goal);
        // The value a slot should give at this time: slot 14 gives 14 + 2 * 0.25 = 14.5. An
        // unbound slot gives 0, or 1 if it is the seventh of its group, the rotation's w.
        auto v = [&](int slot) {
            if (c.clip->m_IndexArray[slot] < 0)
                return slot - k.first == 6 ? 1.0f : 0.0f;
            return (float)slot + 2.0f * time;
        };
        EXPECT_NEAR(v(k.first), out.t.x, 1e-5f);
        EXPECT_NEAR(v(k.first + 1), out.t.y, 1e-5f);
        EXPECT_NEAR(v(k.first + 2), out.t.z, 1e-5f);
        EXPECT_EQ(0.0f, out.t.w);
        // The curves do not form a unit quaternion, so the sampler has to normalize after the
        // defaults are filled in.
        float4 q = Normalize(float4(v(k.first + 3), v(k.first + 4), v(k.first + 5), v(k.first + 6)));
        EXPECT_NEAR(q.x, out.q.x, 1e-5f);
        EXPECT_NEAR(q.y, out.q.y, 1e-5f);
        EXPECT_NEAR(q.z, out.q.z, 1e-5f);
        EXPECT_NEAR(q.w, out.q.w, 1e-5f);
        EXPECT_EQ(float4(1, 1, 1, 1), out.s);
    }
    // Only the root rotation's w animated (to -7): the other lanes default
    // to 0 and the rotation normalizes to -identity.
    SlotClip w({7, 8, 9, 10, 11, 12}, -20.0f);
    xform root;
    SampleRootX(root, *w.clip, *w.slot, 0.0f);
    EXPECT_EQ(float4(0, 0, 0, 0), root.t);
    EXPECT_NEAR(-1.0f, root.q.w, 1e-6f);
    EXPECT_EQ(0.0f, root.q.x);
}

TEST(KinetrelClipSampling, EvaluateClipValuesStoresTheNormalizedTimeAndSamplesTheClipRange)
{
    struct Case
    {
        float time;
        bool reverse;
        float normalized;
        float clipTime; // start 0.5, stop 1
    } cases[] = {{0.5f, false, 0.5f, 0.75f}, {1.5f, false, 1.0f, 1.0f}, {0.25f, true, 0.75f, 0.875f},
                 {-1.0f, false, 0.0f, 0.5f}};
    // The normalized time is mapped onto 0.5..1: 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. Reversed, 0.25
    // first becomes 0.75 and then 0.875.
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.time);
        // A new slot and result for each case, so nothing sampled at an earlier time can carry
        // over.
        SlotClip c;
        c.clip->m_StartTime = 0.5f;
        c.clip->m_StopTime = 1.0f;
        ClipInput input;
        input.m_Time = k.time;
        input.m_Reverse = k.reverse;
        EvaluateClipValues(*c.clip, input, *c.result, *c.slot);
        // After this call m_LoopBlendWeight holds the normalized time, not the clip time.
        EXPECT_NEAR(k.normalized, c.result->m_LoopBlendWeight, 1e-6f);
        const float* values = c.result->m_Output->m_Values->m_FloatValues.Get();
        // The first, a middle and the last curve. At clip time 0.75 curve 17 gives 17 + 1.5 =
        // 18.5.
        for (int curve : {0, 17, 41})
            EXPECT_NEAR((float)curve + 2.0f * k.clipTime, values[curve], 1e-5f) << curve;
    }
}

TEST(KinetrelFootStabilization, SpacingSpeedLimitAndZeroDeltaTime)
{
    test::HumanBuilder h;
    h.human->m_FeetSpacing = 0.1f;
    AvatarConstant avatar;
    avatar.m_Human = h.human;
    AvatarSettings settings;
    AvatarState state;
    AvatarScratch scratch;
    AvatarResult result;
    // A reference into the result: each call reads its target from here and writes the adjusted
    // foot back, so the target has to be set again before the next call.
    human::HumanGoal& left = result.m_HumanPoseIK.m_GoalArray[0];
    left.m_X.t = float4(1, 0.5f, 0, 0);
    StabilizeFoot(1, avatar, settings, state, scratch, result);
    EXPECT_EQ(1.0f, left.m_WeightT);
    EXPECT_EQ(1.0f, left.m_WeightR);
    EXPECT_NEAR(-0.1f, left.m_X.t.z, 1e-6f); // left moves to -z, height kept
    EXPECT_EQ(0.5f, left.m_X.t.y);

    // Stabilizing with too little allowance: the foot stays where it was.
    settings.m_StabilizeFeet = true;
    settings.m_DeltaTime = 0.1f;
    // From here on the foot kept in the state counts as the previous one, and the limit is
    // measured from it.
    state.m_FirstEvaluation = false;
    h.human->m_FeetSpacing = 0.0f;
    state.m_LeftFootX.t = float4(0, 0.5f, 0, 0);
    left.m_X.t = float4(1, 0.5f, 0, 0);
    left.m_X.q = YRot(0.5f);
    StabilizeFoot(1, avatar, settings, state, scratch, result);
    EXPECT_NEAR(0.0f, left.m_X.t.x, 1e-6f);
    EXPECT_NEAR(1.0f, std::fabs(left.m_X.q.w), 1e-6f);
    // Enough allowance: the foot moves by at most the doubled limit.
    scratch.m_LeftFootSpeedT = 2.0f;
    left.m_X.t = float4(1, 0.5f, 0, 0);
    StabilizeFoot(1, avatar, settings, state, scratch, result);
    EXPECT_NEAR(0.4f, left.m_X.t.x, 1e-5f);

    // Speed 0 (delta time 0): no limit, no NaN kept in the state.
    settings.m_DeltaTime = 0.0f;
    left.m_X.t = float4(2, 0.5f, 0, 0);
    StabilizeFoot(1, avatar, settings, state, scratch, result);
    EXPECT_TRUE(Finite(state.m_LeftFootX));
    EXPECT_TRUE(Finite(left.m_X));
    // The whole target is reached in one step, although the foot stood at 0.4 before.
    EXPECT_EQ(2.0f, left.m_X.t.x);
}

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/Tests/WalkClip.h"
#include "Runtime/kinetrel/animation/HumanClipEvaluation.h"
#include "Runtime/kinetrel/math/xformOps.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using namespace kinetrel::math;
using kinetrel::test::WalkClip;

namespace
{
float4 YRot(float angle)
{
    return float4(0, std::sin(angle * 0.5f), 0, std::cos(angle * 0.5f));
}

float4 XRot(float angle)
{
    return float4(std::sin(angle * 0.5f), 0, 0, std::cos(angle * 0.5f));
}

xform At(float x, float y, float z)
{
    return xform(float4(x, y, z, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
}

void ExpectNear(const float4& expected, const float4& actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    EXPECT_NEAR(expected.w, actual.w, tolerance) << what;
}

// Position and rotation (up to the quaternion's sign).
void ExpectX(const xform& expected, const xform& actual, const char* what)
{
    ExpectNear(float4(expected.t.x, expected.t.y, expected.t.z, 0), float4(actual.t.x, actual.t.y, actual.t.z, 0),
               2e-5f, what);
    float sign = Dot(expected.q, actual.q) < 0.0f ? -1.0f : 1.0f;
    ExpectNear(expected.q, actual.q * sign, 2e-5f, what);
}

} // namespace

TEST(KinetrelHumanClip, PoseRootDeltaAndPreviousSamplesOfAWalk)
{
    WalkClip walk;
    walk.result->m_X[2] = At(9, 9, 9);
    const ClipResult& r = walk.Evaluate(0.25f, 0.5f);
    EXPECT_EQ(0.5f, r.m_LoopBlendWeight);
    // The height stays in the pose (the start's height is kept), the ground
    // position goes into the motion.
    ExpectX(At(0, 1, 0), r.m_HumanPose.m_RootX, "pose root");
    ExpectNear(float4(1, 1, 1, 1), r.m_HumanPose.m_RootX.s, 1e-5f, "pose root scale");
    ExpectX(At(0.05f, 0, 0.25f), r.m_X[0], "root delta");
    EXPECT_EQ(xform(), r.m_X[1]);
    EXPECT_EQ(At(9, 9, 9), r.m_X[2]) << "not written";
    ExpectX(At(0, 1, 0), r.m_X[4], "previous root");
    ExpectX(At(-0.05f, 0, 0.25f), r.m_X[5], "previous left foot");
    ExpectX(At(0.15f, 0, 0.25f), r.m_X[6], "previous right foot");
    ExpectX(At(0.5f, 1.5f, 0.5f), r.m_HumanPose.m_GoalArray[3].m_X, "right hand");
    EXPECT_NEAR(0.25f, r.m_HumanPose.m_DoFArray[3], 1e-6f);

    // Equal raw times give an identity delta.
    EXPECT_EQ(xform(), walk.Evaluate(0.5f, 0.5f).m_X[0]);
}

TEST(KinetrelHumanClip, RootMotionFlagsLevelAndFeetHeight)
{
    struct Case
    {
        const char* name;
        bool keepY;
        float level;
        bool heightFromFeet;
        float leftFootY;
        float poseY;   // pose root height after the motion is taken out
        float motionY; // the motion's height: 0 delta when it does not change
    } cases[] = {
        {"every flag off", false, 0.0f, false, 0.0f, 0.0f, 0.0f},
        {"level alone", true, 0.3f, false, 0.0f, 0.7f, 0.0f},
        {"level with the height absolute", false, 0.3f, false, 0.0f, -0.3f, 0.0f},
        {"height from the feet", false, 0.05f, true, -1.2f, 1.15f, 0.0f},
    };
    for (const Case& c : cases)
    {
        WalkClip walk(float4(0, 0, 0, 1), c.leftFootY);
        walk.clip->m_KeepOriginalPositionY = c.keepY;
        walk.clip->m_Level = c.level;
        walk.clip->m_HeightFromFeet = c.heightFromFeet;
        const ClipResult& r = walk.Evaluate(0.25f, 0.5f);
        EXPECT_NEAR(c.poseY, r.m_HumanPose.m_RootX.t.y, 2e-5f) << c.name;
        EXPECT_NEAR(0.0f, r.m_HumanPose.m_RootX.t.x, 2e-5f) << c.name;
        EXPECT_NEAR(0.0f, r.m_HumanPose.m_RootX.t.z, 2e-5f) << c.name;
        EXPECT_NEAR(c.motionY, r.m_X[0].t.y, 2e-5f) << c.name;
    }

    // A turned and tilted body: the yaw goes into the motion, the tilt stays.
    WalkClip turned(Normalize(QuatMul(YRot(0.6f), XRot(0.3f))));
    const ClipResult& r = turned.Evaluate(0.25f, 0.5f);
    ExpectX(xform(float4(0, 1, 0, 0), XRot(0.3f), float4(1, 1, 1, 1)), r.m_HumanPose.m_RootX, "tilt only");
    // The motion is measured in the turned frame.
    float4 step = QuatRotate(QuatConj(YRot(0.6f)), float4(0.05f, 0, 0.25f, 0));
    ExpectX(xform(step, float4(0, 0, 0, 1), float4(1, 1, 1, 1)), r.m_X[0], "delta in the turned frame");

    // The orientation baked into the pose: no turn in the delta, and the
    // pose keeps the yaw relative to the start's.
    WalkClip baked(Normalize(QuatMul(YRot(0.6f), XRot(0.3f))));
    baked.clip->m_LoopBlendOrientation = true;
    baked.clip->m_KeepOriginalOrientation = true;
    const ClipResult& rb = baked.Evaluate(0.25f, 0.5f);
    EXPECT_EQ(float4(0, 0, 0, 1), rb.m_X[0].q);
    ExpectX(xform(float4(0, 1, 0, 0), Normalize(QuatMul(YRot(0.6f), XRot(0.3f))), float4(1, 1, 1, 1)),
            rb.m_HumanPose.m_RootX, "yaw kept");
}

TEST(KinetrelHumanClip, LoopBlendAndTheSeam)
{
    WalkClip walk;
    walk.clip->m_LoopBlend = true;
    // t = 0: the loop correction has no weight.
    const ClipResult& r0 = walk.Evaluate(0.0f, 0.0f);
    ExpectX(At(0, 1, 0), r0.m_HumanPose.m_RootX, "root at 0");
    ExpectX(At(-0.1f, 0, 0), r0.m_HumanPose.m_GoalArray[0].m_X, "left foot at 0");

    // Half way: goals and muscles move on by half the clip's difference.
    const ClipResult& r = walk.Evaluate(0.25f, 0.5f);
    ExpectX(At(-0.1f, 0, 0), r.m_HumanPose.m_GoalArray[0].m_X, "left foot blended");
    EXPECT_NEAR(0.0f, r.m_HumanPose.m_DoFArray[3], 1e-6f);
    ExpectX(At(-0.1f, 0, 0), r.m_X[5], "previous left foot blended");
    // This walk's body root sits in its motion the same way at both ends:
    // no correction.
    ExpectX(At(0, 1, 0), r.m_HumanPose.m_RootX, "root blended");

    // Forward over the seam: 0.9 to 1.1 moves on by 0.2 of the cycle.
    const ClipResult& seam = walk.Evaluate(0.9f, 1.1f);
    EXPECT_NEAR(0.1f, seam.m_LoopBlendWeight, 1e-6f);
    ExpectX(At(0.04f, 0, 0.2f), seam.m_X[0], "forward over the end");
    const ClipResult& back = walk.Evaluate(1.1f, 0.9f);
    ExpectX(At(-0.04f, 0, -0.2f), back.m_X[0], "backward over the start");

    // A body root that rises over the clip: the correction brings the end
    // back onto the start.
    WalkClip rising;
    rising.clip->m_LoopBlend = true;
    rising.clip->m_KeepOriginalPositionY = false;
    rising.clip->m_LoopBlendPositionY = true;
    rising.clip->m_DeltaPose.m_RootX = InvMul(At(0.2f, 1.5f, 1), rising.clip->m_StartX);
    const ClipResult& rr = rising.Evaluate(0.0f, 0.5f);
    // corr = inverse(inverse(M_end) · E) · (inverse(M_start) · S): -0.5 in
    // y, half of it at t = 0.5.
    EXPECT_NEAR(-0.25f, rr.m_HumanPose.m_RootX.t.y, 2e-5f);
}

TEST(KinetrelHumanClip, MatchTargets)
{
    struct Case
    {
        const char* name;
        bool loop;
        bool mirror;
        float time;
        int target;
        float targetTime;
        xform expected;
    } cases[] = {
        // The end of the clip: from the start and the delta pose, no root
        // sample.
        {"root at the end", false, false, 0.5f, kTargetRoot, 1.0f, At(0.1f, 0, 0.5f)},
        {"body at the end", false, false, 0.5f, kTargetBody, 1.0f, At(0.1f, 1, 0.5f)},
        {"root at 0.999", false, false, 0.5f, kTargetRoot, 0.999f, At(0.0998f, 0, 0.499f)},
        {"left foot at 0.75", false, false, 0.5f, kTargetLeftFoot, 0.75f, At(0.1f, 1, 1)},
        // Two whole cycles on: 0.3 now, 2.7 is cycle 2 at 0.7.
        {"two cycles on", true, false, 0.3f, kTargetRoot, 2.7f, At(0.48f, 0, 2.4f)},
        {"earlier cycle", true, false, 1.3f, kTargetRoot, 0.7f, At(0.08f, 0, 0.4f)},
        // The mirror samples the right hand for the left hand's target,
        // turns it and mirrors the whole target.
        {"mirrored left hand", false, true, 0.0f, kTargetLeftHand, 1.0f,
         xform(float4(-0.7f, 2.5f, 2, 0), float4(0, 0, -1, 0), float4(1, 1, 1, 1))},
    };
    for (const Case& c : cases)
    {
        WalkClip walk;
        walk.clip->m_LoopBlend = c.loop;
        walk.clip->m_Mirror = c.mirror;
        const ClipResult& r = walk.Evaluate(c.time, c.time, c.target, c.targetTime);
        ExpectX(c.expected, r.m_X[7], c.name);
    }

    // Bind time: (0, 0, target 0 at the end).
    WalkClip walk;
    const ClipResult& r = walk.Evaluate(0.0f, 0.0f);
    EXPECT_EQ(0.0f, r.m_LoopBlendWeight);
    EXPECT_EQ(xform(), r.m_X[0]);
    ExpectX(At(0.2f, 0, 1), r.m_X[7], "the end from the start");
}

// A target time far beyond the clip (a script's SetTarget may pass any
// float) moves a looping clip's target on by at most kMaxTargetCycles
// cycles, and an infinite one ends as well.
TEST(KinetrelHumanClip, AHugeTargetTimeStopsAtTheCycleCap)
{
    WalkClip capped;
    capped.clip->m_LoopBlend = true;
    const xform atCap = capped.Evaluate(0.3f, 0.3f, kTargetRoot, float(kMaxTargetCycles)).m_X[7];
    // One step of z per cycle, less the drift of that many products.
    EXPECT_GT(atCap.t.z, float(kMaxTargetCycles) * 0.9f);
    for (float tau : {1e30f, float(kMaxTargetCycles) * 4.0f})
    {
        WalkClip walk;
        walk.clip->m_LoopBlend = true;
        const xform x = walk.Evaluate(0.3f, 0.3f, kTargetRoot, tau).m_X[7];
        EXPECT_EQ(atCap.t.x, x.t.x) << tau;
        EXPECT_EQ(atCap.t.z, x.t.z) << tau;
    }
    WalkClip endless;
    endless.clip->m_LoopBlend = true;
    endless.Evaluate(0.3f, 0.3f, kTargetRoot, std::numeric_limits<float>::infinity());
}

TEST(KinetrelHumanClip, MirrorExchangesAndTurnsTheFeet)
{
    WalkClip walk;
    walk.clip->m_Mirror = true;
    const ClipResult& r = walk.Evaluate(0.25f, 0.5f);
    ExpectX(At(-0.05f, 0, 0.25f), r.m_X[0], "delta mirrored");
    // The right foot, mirrored, in the left foot's place.
    ExpectX(xform(float4(-0.15f, 0, 0.25f, 0), float4(0, 1, 0, 0), float4(1, 1, 1, 1)), r.m_X[5], "x5");
    ExpectX(xform(float4(0.05f, 0, 0.25f, 0), float4(0, 1, 0, 0), float4(1, 1, 1, 1)), r.m_X[6], "x6");
    // The pose's right hand became a left hand at -x.
    ExpectNear(float4(-0.5f, 1.5f, 0.5f, 0), r.m_HumanPose.m_GoalArray[2].m_X.t, 2e-5f, "hand");
}

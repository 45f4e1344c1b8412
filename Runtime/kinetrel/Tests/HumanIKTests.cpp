#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/kinetrel/Tests/HumanBuilder.h"
#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/human/HumanIK.h"
#include "Runtime/kinetrel/human/HumanRetarget.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/skeleton/Muscle.h"

using namespace kinetrel;
using namespace kinetrel::skeleton;
using namespace kinetrel::human;
using kinetrel::test::HumanBuilder;
using namespace kinetrel::math;

namespace
{
float4 AxisAngle(float x, float y, float z, float angle)
{
    float s = std::sin(angle * 0.5f);
    return float4(x * s, y * s, z * s, std::cos(angle * 0.5f));
}

void ExpectQuat(const float4& expected, const float4& q, float tolerance = 2e-4f)
{
    float sign = math::Dot(expected, q) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(expected.x, sign * q.x, tolerance);
    EXPECT_NEAR(expected.y, sign * q.y, tolerance);
    EXPECT_NEAR(expected.z, sign * q.z, tolerance);
    EXPECT_NEAR(expected.w, sign * q.w, tolerance);
}

void ExpectVec(const float4& expected, const float4& v, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, v.x, tolerance);
    EXPECT_NEAR(expected.y, v.y, tolerance);
    EXPECT_NEAR(expected.z, v.z, tolerance);
}

bool Finite(const SkeletonPose* pose)
{
    for (UInt32 i = 0; i < pose->m_Count; i++)
    {
        const xform& x = pose->m_X[i];
        for (float v : {x.t.x, x.t.y, x.t.z, x.t.w, x.q.x, x.q.y, x.q.z, x.q.w, x.s.x, x.s.y, x.s.z, x.s.w})
            if (!std::isfinite(v))
                return false;
    }
    return true;
}

// A human with its three working poses, the local pose at the default pose
// and the global pose matching it.
struct Rig
{
    HumanBuilder h;
    test::CountingAllocator allocator;
    SkeletonPose* L;
    SkeletonPose* G;
    SkeletonPose* W;

    explicit Rig(UInt32 type = 1, std::initializer_list<int> missing = {}, std::initializer_list<int> noAxes = {},
                 bool upperBody = false)
        : h(type, missing, noAxes, upperBody)
    {
        L = CreateSkeletonPose(h.Skeleton(), allocator);
        G = CreateSkeletonPose(h.Skeleton(), allocator);
        W = CreateSkeletonPose(h.Skeleton(), allocator);
        Reset();
    }
    ~Rig()
    {
        for (SkeletonPose* p : {L, G, W})
            DestroySkeletonPose(p, allocator);
    }
    void Reset()
    {
        CopyPose(h.human->m_SkeletonPose.Get(), L);
        Globals();
    }
    void Globals() { LocalToGlobalPose(h.Skeleton(), L, G); }
    static size_t N(int bone) { return (size_t)HumanBuilder::NodeOf(bone); }
    size_t At(int bone) const { return (size_t)HumanBuilder::NodeOf(bone, h.upperBody); }
    xform& Local(int bone) { return L->m_X[At(bone)]; }
    xform& Global(int bone) { return G->m_X[At(bone)]; }
};
} // namespace

TEST(KinetrelHumanTwist, TheChildKeepsItsOrientationWhileTheParentGivesUpItsTwist)
{
    for (float fraction : {0.0f, 0.5f, 1.0f, -1.0f})
    {
        Rig r;
        // The left forearm twisted by 0.6 and bent by 0.3; the hand bent.
        MuscleToRotation(r.h.Skeleton(), r.L, float4(0.6f, 0, 0.3f, 0), (int)Rig::N(kLeftLowerArm));
        MuscleToRotation(r.h.Skeleton(), r.L, float4(0, 0.2f, -0.4f, 0), (int)Rig::N(kLeftHand));
        r.Globals();
        float4 handBefore = r.Global(kLeftHand).q;
        HumanDistributeSegmentTwist(*r.h.human, r.L, r.W, kLeftLowerArm, kLeftHand,
                                    float4(fraction, fraction, fraction, fraction));
        r.Globals();
        float4 m = RotationToMuscle(r.h.Skeleton(), r.L, (int)Rig::N(kLeftLowerArm));
        EXPECT_NEAR(0.6f * fraction, m.x, 2e-3f) << fraction;
        ExpectQuat(handBefore, r.Global(kLeftHand).q);
    }
}

TEST(KinetrelHumanTwist, AllSegmentsRunAndSkipWhatTheAvatarLacks)
{
    Rig full;
    for (int bone : {kLeftUpperArm, kLeftLowerArm, kRightLowerLeg, kRightUpperLeg})
        MuscleToRotation(full.h.Skeleton(), full.L, float4(0.4f, 0.1f, 0.2f, 0), (int)Rig::N(bone));
    full.Globals();
    float4 footBefore = full.Global(kRightFoot).q, handBefore = full.Global(kLeftHand).q;
    HumanDistributeTwist(*full.h.human, full.L, full.W);
    full.Globals();
    ExpectQuat(footBefore, full.Global(kRightFoot).q);
    ExpectQuat(handBefore, full.Global(kLeftHand).q);
    // Default fraction 0.5 halves the upper arm's twist.
    EXPECT_NEAR(0.2f, RotationToMuscle(full.h.Skeleton(), full.L, (int)Rig::N(kLeftUpperArm)).x, 5e-3f);

    Rig lacking(1, {kLeftLowerArm}, {kRightLowerLeg});
    MuscleToRotation(lacking.h.Skeleton(), lacking.L, float4(0.4f, 0, 0, 0), (int)Rig::N(kRightLowerLeg));
    xform before = lacking.Local(kRightLowerLeg);
    HumanDistributeTwist(*lacking.h.human, lacking.L, lacking.W);
    EXPECT_TRUE(Finite(lacking.L));
    EXPECT_EQ(before, lacking.Local(kRightLowerLeg)); // no axes: its segment is skipped
}

TEST(KinetrelHumanGoals, EndRotationHoldsAndTheTwistMovesToTheMiddleBone)
{
    Rig r;
    float4 q = math::Normalize(math::QuatMul(AxisAngle(1, 0, 0, 0.8f), AxisAngle(0, 0, 1, 0.3f)));
    float4 forearmAxisBefore = QuatXAxis(r.Global(kLeftLowerArm).q);
    HumanSetGoalEndRotation(*r.h.human, q, kLeftHandGoal, r.L, r.G, r.W);
    r.Globals();
    ExpectQuat(q, r.Global(kLeftHand).q);
    // The forearm took the twist about its own axis, which still points
    // where it pointed.
    ExpectVec(forearmAxisBefore, QuatXAxis(r.Global(kLeftLowerArm).q));
    EXPECT_GT(std::fabs(RotationToMuscle(r.h.Skeleton(), r.L, (int)Rig::N(kLeftLowerArm)).x), 0.3f);

    // An end bone at rest relative to the middle bone leaves the middle
    // bone's rotation as it was.
    Rig rest;
    MuscleToRotation(rest.h.Skeleton(), rest.L, float4(0, 0.2f, 0.5f, 0), (int)Rig::N(kLeftLowerLeg));
    rest.Globals();
    float4 kneeBefore = rest.Local(kLeftLowerLeg).q;
    HumanSetGoalEndRotation(*rest.h.human, rest.Global(kLeftFoot).q, kLeftFootGoal, rest.L, rest.G, rest.W);
    ExpectQuat(kneeBefore, rest.Local(kLeftLowerLeg).q);
}

TEST(KinetrelHumanLimb, StretchFollowsTheReachTable)
{
    // The left arm: top (-0.2, 1.5), middle 0.3 and end 0.3 further out.
    struct Case
    {
        float reach; // goal distance as a share of the limb length
        float amount;
        float factor;
    } cases[] = {{0.95f, 0.05f, 1.0f}, {0.5f, 0.05f, 1.0f}, {1.0f, 0.05f, 1.0125f}, {1.05f, 0.05f, 1.05f},
                 {2.0f, 0.05f, 1.05f},  {1.5f, 0.0f, 1.0f}};
    for (const Case& c : cases)
    {
        Rig r;
        float4 top = r.Global(kLeftUpperArm).t;
        float4 goal = top + float4(-0.6f * c.reach, 0, 0, 0);
        float4 before = r.Local(kLeftHand).t;
        StretchLimb(r.h.Skeleton(), (int)Rig::N(kLeftUpperArm), (int)Rig::N(kLeftLowerArm), (int)Rig::N(kLeftHand),
                    goal, c.amount, r.L, r.G);
        EXPECT_NEAR(before.x * c.factor, r.Local(kLeftHand).t.x, 1e-5f) << c.reach;
        EXPECT_NEAR(-0.3f * c.factor, r.Local(kLeftLowerArm).t.x, 1e-5f) << c.reach;
    }
}

TEST(KinetrelHumanLimb, TwoBoneSolveReachesBlendsAndStraightens)
{
    int top = (int)Rig::N(kLeftUpperLeg), mid = (int)Rig::N(kLeftLowerLeg), end = (int)Rig::N(kLeftFoot);
    {
        // Reachable, weight 1: the foot lands on the goal. The knee is bent
        // a little first so the bend plane is defined.
        Rig r;
        MuscleToRotation(r.h.Skeleton(), r.L, float4(0, 0, 0.2f, 0), mid);
        r.Globals();
        float4 goal = r.Global(kLeftUpperLeg).t + float4(0.2f, -0.6f, 0.3f, 0);
        SolveTwoBone(r.h.Skeleton(), top, mid, end, goal, 1.0f, r.L, r.G);
        r.Globals();
        ExpectVec(goal, r.Global(kLeftFoot).t, 1e-4f);
    }
    {
        // Weight 0 restores both rotations.
        Rig r;
        MuscleToRotation(r.h.Skeleton(), r.L, float4(0.1f, 0.3f, 0.4f, 0), mid);
        r.Local(kLeftUpperLeg).q = AxisAngle(1, 0, 0, 0.2f);
        r.Globals();
        float4 qTop = r.Local(kLeftUpperLeg).q, qMid = r.Local(kLeftLowerLeg).q;
        SolveTwoBone(r.h.Skeleton(), top, mid, end, float4(1, 0, 1, 0), 0.0f, r.L, r.G);
        ExpectQuat(qTop, r.Local(kLeftUpperLeg).q, 1e-5f);
        ExpectQuat(qMid, r.Local(kLeftLowerLeg).q, 1e-5f);
    }
    {
        // Out of reach: a straight leg aimed at the goal.
        Rig r;
        MuscleToRotation(r.h.Skeleton(), r.L, float4(0, 0, 0.5f, 0), mid);
        r.Globals();
        float4 hip = r.Global(kLeftUpperLeg).t;
        float4 dir = math::Normalize(float4(0.3f, -1.0f, 0.4f, 0));
        SolveTwoBone(r.h.Skeleton(), top, mid, end, hip + 5.0f * dir, 1.0f, r.L, r.G);
        r.Globals();
        ExpectVec(hip + 0.9f * dir, r.Global(kLeftFoot).t, 2e-3f);
        ExpectVec(hip + 0.45f * dir, r.Global(kLeftLowerLeg).t, 2e-3f);
    }
}

TEST(KinetrelHumanIK, LookAtAndGoalsOfTheFullPass)
{
    {
        // No weights: nothing moves.
        Rig r;
        HumanPose pose;
        pose.m_LookAtPosition = float4(3, 2, 1, 0);
        HumanApplyIK(*r.h.human, pose, r.L, r.G, r.W);
        for (UInt32 i = 0; i < r.L->m_Count; i++)
            EXPECT_EQ(r.h.human->m_SkeletonPose->m_X[i], r.L->m_X[i]) << i;
    }
    {
        // Full weights on the left hand and right foot: positions reached,
        // the hand's axes frame takes the goal rotation.
        Rig r;
        MuscleToRotation(r.h.Skeleton(), r.L, float4(0, 0, 0.3f, 0), (int)Rig::N(kLeftLowerArm));
        MuscleToRotation(r.h.Skeleton(), r.L, float4(0, 0, 0.3f, 0), (int)Rig::N(kRightLowerLeg));
        r.Globals();
        HumanPose pose;
        HumanGoal& hand = pose.m_GoalArray[kLeftHandGoal];
        hand.m_X.t = r.Global(kLeftUpperArm).t + float4(-0.3f, -0.3f, 0.2f, 0);
        hand.m_X.q = AxisAngle(0, 1, 0, 0.7f);
        hand.m_WeightT = hand.m_WeightR = 1.0f;
        HumanGoal& foot = pose.m_GoalArray[kRightFootGoal];
        foot.m_X.t = r.Global(kRightUpperLeg).t + float4(0.1f, -0.7f, 0.2f, 0);
        foot.m_WeightT = 1.0f;
        HumanApplyIK(*r.h.human, pose, r.L, r.G, r.W);
        r.Globals();
        ExpectVec(hand.m_X.t, r.Global(kLeftHand).t, 2e-3f);
        ExpectVec(foot.m_X.t, r.Global(kRightFoot).t, 2e-3f);
        ExpectQuat(hand.m_X.q, r.Global(kLeftHand).q, 1e-3f);
        EXPECT_TRUE(Finite(r.L));
    }
    {
        // The head turns toward a target to its side: with full head weight
        // its look axis (-y of its frame here, the head's rest frame looking
        // down the -y axis) ends nearer the target than before.
        Rig r;
        HumanPose pose;
        float4 head = r.Global(kHead).t;
        pose.m_LookAtPosition = head + float4(0, -1, 1, 0);
        pose.m_LookAtWeight = float4(0.0f, 0.0f, 1.0f, 0.0f);
        HumanApplyIK(*r.h.human, pose, r.L, r.G, r.W);
        r.Globals();
        float4 look = math::QuatRotate(r.Global(kHead).q, float4(0, -1, 0, 0));
        float4 want = math::Normalize(float4(0, -1, 1, 0));
        EXPECT_GT(math::Dot(look, want), 0.99f);
    }
}

// The head looks along -y of its frame here. With full head weight and no
// eyes it ends aimed at the (possibly clamped) target, so its look axis
// shows where the clamp put the target.
TEST(KinetrelHumanIK, LookAtClampMovesOnlyTargetsOutsideTheCone)
{
    struct Case
    {
        float wc;
        float degrees; // target angle from the look axis, turning toward +z
        float y, z;    // expected look direction
    } cases[] = {
        {0.5f, 120.0f, -0.256177f, 0.966630f}, // outside 90 degrees: moved, rotation not renormalised
        {0.25f, 170.0f, -0.774303f, 0.632814f},
        {0.5f, 60.0f, -0.5f, 0.866025f},  // inside: stays
        {0.0f, 120.0f, 0.5f, 0.866025f},  // no clamp weight: no clamp
    };
    for (const Case& c : cases)
    {
        Rig r;
        float t = c.degrees * 3.14159265f / 180.0f;
        HumanPose pose;
        pose.m_LookAtPosition = r.Global(kHead).t + 2.0f * float4(0, -std::cos(t), std::sin(t), 0);
        pose.m_LookAtWeight = float4(c.wc, 0.0f, 1.0f, 0.0f);
        HumanApplyIK(*r.h.human, pose, r.L, r.G, r.W);
        r.Globals();
        float4 look = math::QuatRotate(r.Global(kHead).q, float4(0, -1, 0, 0));
        SCOPED_TRACE(c.degrees);
        ExpectVec(float4(0, c.y, c.z, 0), look, 1e-3f);
    }
}

namespace
{
// After a full-weight look-at turn about pivot, the point the head looked at
// (head + d * look axis, d the target's distance from the head before the
// turn) lies on the line from the pivot to the target.
void ExpectAimedFrom(Rig& r, int pivot, const float4& headBefore, const float4& target)
{
    float d = std::sqrt(math::Dot(target - headBefore, target - headBefore));
    float4 look = math::QuatRotate(r.Global(kHead).q, float4(0, -1, 0, 0));
    float4 from = r.Global(pivot).t;
    ExpectVec(math::Normalize(target - from), math::Normalize(r.Global(kHead).t + d * look - from), 1e-3f);
}
} // namespace

TEST(KinetrelHumanIK, BodyLookAtSharesTheWeightBetweenSpineAndChest)
{
    const float4 target(0.8f, 1.3f, 1.0f, 0.0f);
    auto run = [&](Rig& r, float wb) {
        HumanPose pose;
        pose.m_LookAtPosition = target;
        pose.m_LookAtWeight = float4(0.0f, wb, 0.0f, 0.0f);
        HumanApplyIK(*r.h.human, pose, r.L, r.G, r.W);
        r.Globals();
    };
    // Without a chest the spine takes the whole body weight.
    Rig full;
    float4 head0 = full.Global(kHead).t;
    run(full, 1.0f);
    ExpectAimedFrom(full, kSpine, head0, target);

    // The chest sits on the spine's position, so a spine turned by half the
    // weight matches the chestless spine at weight 0.5; the chest then aims
    // the head with the whole weight from where the spine left it.
    Rig half;
    run(half, 0.5f);
    Rig chest(1, {}, {}, true);
    run(chest, 1.0f);
    ExpectQuat(half.Local(kSpine).q, chest.Local(kSpine).q, 1e-4f);
    ExpectAimedFrom(chest, kChest, half.Global(kHead).t, target);
}

TEST(KinetrelHumanIK, EyesAimTheirXAxisAndAnAbsentEyeIsSkipped)
{
    const float4 target(0.5f, 1.8f, 2.0f, 0.0f);
    for (bool both : {true, false})
    {
        Rig r = both ? Rig(1, {}, {}, true) : Rig(1, {kLeftEye}, {}, true);
        HumanPose pose;
        pose.m_LookAtPosition = target;
        pose.m_LookAtWeight = float4(0.0f, 0.0f, 0.0f, 1.0f);
        HumanApplyIK(*r.h.human, pose, r.L, r.G, r.W);
        r.Globals();
        SCOPED_TRACE(both);
        ExpectVec(math::Normalize(target - r.Global(kRightEye).t),
                  math::QuatRotate(r.Global(kRightEye).q, float4(1, 0, 0, 0)), 1e-3f);
        if (both)
            ExpectVec(math::Normalize(target - r.Global(kLeftEye).t),
                      math::QuatRotate(r.Global(kLeftEye).q, float4(1, 0, 0, 0)), 1e-3f);
        else
            EXPECT_EQ(float4(0, 0, 0, 1), r.Local(kLeftEye).q);
        ExpectQuat(float4(0, 0, 0, 1), r.Local(kHead).q, 0.0f);
    }
}

TEST(KinetrelHumanRetarget, RootGoalsAndHips)
{
    Rig r;
    HumanPose pose;
    pose.m_RootX = xform(float4(0.5f, 1.0f, -0.2f, 0), AxisAngle(0, 1, 0, 0.4f), float4(1, 1, 1, 1));
    pose.m_GoalArray[kLeftFootGoal].m_X = xform(float4(-0.1f, -0.9f, 0, 0), AxisAngle(0, 0, 1, 0.3f),
                                                float4(2, 1, 1, 1));
    pose.m_GoalArray[kLeftHandGoal].m_X.t = float4(-0.8f, 0.4f, 0.1f, 0);
    pose.m_DoFArray[0] = 0.3f;
    HumanPose work;
    work.m_GoalArray[2].m_WeightT = 0.0f;
    RetargetHumanPose(*r.h.human, pose, nullptr, xform(), work, r.L, r.G);
    ExpectVec(pose.m_RootX.t, work.m_RootX.t, 1e-6f);
    ExpectVec(math::Mul(pose.m_RootX, pose.m_GoalArray[2].m_X).t, work.m_GoalArray[2].m_X.t, 1e-5f);
    // The foot goal moves back along its own x axis by the foot length 0.2
    // times its x scale 2.
    xform foot = math::Mul(pose.m_RootX, pose.m_GoalArray[0].m_X);
    ExpectVec(foot.t + math::QuatRotate(foot.q, float4(-0.4f, 0, 0, 0)), work.m_GoalArray[0].m_X.t, 1e-5f);
    EXPECT_EQ(work.m_RootX, r.L->m_X[0]);
    EXPECT_EQ(0.0f, work.m_GoalArray[2].m_WeightT);
    // The global pose is the default pose with the muscles applied.
    ExpectQuat(AxisAngle(0, 0, 1, 0.3f), r.G->m_X[Rig::N(kSpine)].q);
    // The hips are placed relative to the body frame.
    xform body = HumanComputeBodyX(*r.h.human, r.G);
    ExpectVec(math::InvMul(body, r.G->m_X[Rig::N(kHips)]).t, r.Local(kHips).t, 1e-6f);

    // Scale 2 doubles the root and goal translations, not rotations; a
    // second pose gives the goals and the final muscles but not the hips.
    r.h.human->m_Scale = 2.0f;
    HumanPose second;
    second.m_DoFArray[0] = -0.5f;
    second.m_GoalArray[kRightHandGoal].m_X.t = float4(1, 0, 0, 0);
    xform hipsBefore = r.Local(kHips);
    RetargetHumanPose(*r.h.human, pose, &second, xform(), work, r.L, r.G);
    ExpectVec(pose.m_RootX.t * 2.0f, work.m_RootX.t, 1e-6f);
    ExpectQuat(pose.m_RootX.q, work.m_RootX.q, 1e-6f);
    ExpectVec(math::Mul(work.m_RootX, xform(float4(2, 0, 0, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1))).t,
              work.m_GoalArray[3].m_X.t, 1e-5f);
    ExpectQuat(AxisAngle(0, 0, 1, -0.5f), r.Local(kSpine).q);
    ExpectVec(hipsBefore.t, r.Local(kHips).t, 1e-5f);
}

TEST(KinetrelHumanIK, AvatarsLackingBonesSkipStepsAndSayItOnce)
{
    // Head, a forearm and a foot's axes missing.
    Rig r(1, {kHead, kLeftLowerArm}, {kRightFoot});
    HumanPose pose;
    for (HumanGoal& g : pose.m_GoalArray)
    {
        g.m_X.t = float4(0.3f, 0.5f, 0.2f, 0);
        g.m_WeightT = g.m_WeightR = 1.0f;
    }
    pose.m_LookAtPosition = float4(0, 2, 2, 0);
    pose.m_LookAtWeight = float4(0.5f, 1, 1, 1);
    HumanPose work;
    RetargetHumanPose(*r.h.human, pose, &pose, xform(), work, r.L, r.G);
    HumanDistributeTwist(*r.h.human, r.L, r.W);
    r.Globals();
    HumanApplyIK(*r.h.human, pose, r.L, r.G, r.W);
    EXPECT_TRUE(Finite(r.L));
    EXPECT_TRUE(Finite(r.G));
    UInt32 support = HumanBoneSupport(*r.h.human);
    EXPECT_EQ(0u, support & (kSupportBody | kSupportLookAt | kSupportFeet | (kSupportLimb0 << kLeftHandGoal) |
                             (kSupportLimb0 << kRightFootGoal)));
    EXPECT_NE(0u, support & (kSupportLimb0 << kLeftFootGoal));

    LogCapture log;
    HumanReportUnsupported(*r.h.human, 0);
    std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("skipped: body centre of mass and orientation, look-at, right foot IK, "
                                           "left hand IK"));
    size_t first = text.find("Avatar lacks human bones");
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, text.find("Avatar lacks human bones", first + 1));
    LogCapture quiet;
    Rig full;
    HumanReportUnsupported(*full.h.human, 0);
    EXPECT_EQ("", quiet.Text());
}

// Degenerate inputs: each case must leave every pose finite.
TEST(KinetrelHumanIK, DegenerateInputsNeverWriteNaN)
{
    int top = (int)Rig::N(kLeftUpperArm), mid = (int)Rig::N(kLeftLowerArm), end = (int)Rig::N(kLeftHand);
    struct Case
    {
        const char* name;
        std::function<void(Rig&)> run;
    } cases[] = {
        {"segment of length 0",
         [&](Rig& r) {
             r.h.human->m_SkeletonPose->m_X[(size_t)end].t = float4();
             r.Reset();
             StretchLimb(r.h.Skeleton(), top, mid, end, float4(-2, 1.5f, 0, 0), 0.05f, r.L, r.G);
             SolveTwoBone(r.h.Skeleton(), top, mid, end, float4(-0.3f, 1.4f, 0.1f, 0), 1.0f, r.L, r.G);
         }},
        {"limb of length 0",
         [&](Rig& r) {
             r.h.human->m_SkeletonPose->m_X[(size_t)mid].t = float4();
             r.h.human->m_SkeletonPose->m_X[(size_t)end].t = float4();
             r.Reset();
             StretchLimb(r.h.Skeleton(), top, mid, end, float4(-2, 1.5f, 0, 0), 0.05f, r.L, r.G);
         }},
        {"collinear limb, goal nearer",
         [&](Rig& r) {
             SolveTwoBone(r.h.Skeleton(), top, mid, end, r.Global(kLeftUpperArm).t + float4(-0.3f, 0, 0, 0), 1.0f,
                          r.L, r.G);
         }},
        {"goal on the top joint",
         [&](Rig& r) { SolveTwoBone(r.h.Skeleton(), top, mid, end, r.Global(kLeftUpperArm).t, 1.0f, r.L, r.G); }},
        {"goal opposite the end",
         [&](Rig& r) {
             SolveTwoBone(r.h.Skeleton(), top, mid, end, r.Global(kLeftUpperArm).t + float4(0.6f, 0, 0, 0), 1.0f,
                          r.L, r.G);
         }},
        {"zero rotation to muscles",
         [&](Rig& r) {
             r.Local(kLeftLowerArm).q = float4();
             float4 m = RotationToMuscle(r.h.Skeleton(), r.L, mid);
             MuscleToRotation(r.h.Skeleton(), r.L, m, mid);
         }},
        {"opposite axes to align",
         [&](Rig& r) { AlignBoneAxis(r.h.Skeleton(), float4(0, 0, 0, 1), r.Local(kLeftHand).q = float4(0, 0, 1, 0), end); }},
        {"look-at at the head itself",
         [&](Rig& r) {
             HumanPose pose;
             pose.m_LookAtPosition = r.Global(kHead).t;
             pose.m_LookAtWeight = float4(1, 1, 1, 1);
             HumanApplyIK(*r.h.human, pose, r.L, r.G, r.W);
         }},
        {"NaN weights",
         [&](Rig& r) {
             HumanPose pose;
             pose.m_LookAtWeight = float4(NAN, NAN, NAN, NAN);
             for (HumanGoal& g : pose.m_GoalArray)
                 g.m_WeightT = g.m_WeightR = NAN;
             HumanApplyIK(*r.h.human, pose, r.L, r.G, r.W);
         }},
        {"all bones at one point",
         [&](Rig& r) {
             for (UInt32 i = 0; i < r.L->m_Count; i++)
                 r.h.human->m_SkeletonPose->m_X[i].t = float4();
             HumanPose pose, work;
             pose.m_GoalArray[0].m_WeightT = 1.0f;
             RetargetHumanPose(*r.h.human, pose, nullptr, xform(), work, r.L, r.G);
             HumanApplyIK(*r.h.human, pose, r.L, r.G, r.W);
         }},
    };
    for (const Case& c : cases)
    {
        Rig r;
        c.run(r);
        r.Globals();
        EXPECT_TRUE(Finite(r.L)) << c.name;
        EXPECT_TRUE(Finite(r.G)) << c.name;
    }
}

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/kinetrel/Tests/HumanBuilder.h"
#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/human/Hand.h"
#include "Runtime/kinetrel/human/Human.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/skeleton/Muscle.h"

using namespace kinetrel;
using namespace kinetrel::skeleton;
using namespace kinetrel::human;
using kinetrel::test::Builder;
using kinetrel::test::HumanBuilder;

namespace
{
void ExpectQuat(const float4& expected, const float4& q, float tolerance = 2e-4f)
{
    // q and -q are the same rotation.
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

float4 AxisAngle(float x, float y, float z, float angle)
{
    float s = std::sin(angle * 0.5f);
    return float4(x * s, y * s, z * s, std::cos(angle * 0.5f));
}

// One node with one axes record, the pose to convert in.
struct OneBone
{
    Builder b;
    Skeleton* s;
    SkeletonPose* pose;
    Axes* axes;

    OneBone(bool withAxes = true)
    {
        s = b.New<Skeleton>();
        Node node;
        node.m_AxesId = withAxes ? 0 : -1;
        b.Array({node}, s->m_Count, s->m_Node);
        b.Array<UInt32>({1}, s->m_Count, s->m_ID);
        Axes a;
        a.m_Limit.m_Min = float4(-1, -1, -1, 0);
        a.m_Limit.m_Max = float4(1, 1, 1, 0);
        b.Array({a}, s->m_AxesCount, s->m_AxesArray);
        axes = s->m_AxesArray.Get();
        pose = b.New<SkeletonPose>();
        b.Array({xform()}, pose->m_Count, pose->m_X);
    }
    float4 To(const float4& m)
    {
        MuscleToRotation(s, pose, m, 0);
        return pose->m_X[0].q;
    }
    float4 From() { return RotationToMuscle(s, pose, 0); }
};
} // namespace

TEST(KinetrelMuscle, LimitsSignsAndAngles)
{
    OneBone one;
    one.axes->m_Type = 0;
    one.axes->m_Limit.m_Max.y = 0.8f;
    one.axes->m_Limit.m_Min.y = -0.5f;
    ExpectQuat(AxisAngle(0, 1, 0, 0.8f), one.To(float4(0, 1, 0, 0)));
    ExpectQuat(AxisAngle(0, 1, 0, -0.5f), one.To(float4(0, -1, 0, 0)));
    // Only the sign of m_Sgn counts.
    one.axes->m_Sgn.y = -3.0f;
    ExpectQuat(AxisAngle(0, 1, 0, -0.8f), one.To(float4(0, 1, 0, 0)));
    one.axes->m_Sgn.y = -1.0f;
    ExpectQuat(AxisAngle(0, 1, 0, -0.8f), one.To(float4(0, 1, 0, 0)));
    // A positive minimum passes a negative muscle through as an angle; a
    // zero limit gives angle 0 and muscle 0 back.
    one.axes->m_Sgn = float4(1, 1, 1, 1);
    one.axes->m_Limit.m_Min.z = 0.25f;
    ExpectQuat(AxisAngle(0, 0, 1, -0.3f), one.To(float4(0, 0, -0.3f, 0)));
    one.axes->m_Limit.m_Max.x = 0.0f;
    ExpectQuat(float4(0, 0, 0, 1), one.To(float4(0.7f, 0, 0, 0)));
    one.pose->m_X[0].q = AxisAngle(1, 0, 0, 0.4f);
    EXPECT_EQ(0.0f, one.From().x);
}

TEST(KinetrelMuscle, EveryTypeRoundTripsWithinLimits)
{
    struct Case
    {
        UInt32 type;
        float4 muscles;
    } cases[] = {
        {0, float4(0.3f, -0.2f, 0.5f, 0)}, {1, float4(0.3f, -0.2f, 0.5f, 0)}, {2, float4(-0.6f, 0.4f, 0.1f, 0)},
        {3, float4(0.3f, -0.2f, 0.5f, 0)}, {7, float4(0.9f, 0.9f, -0.9f, 0)},
    };
    for (const Case& c : cases)
    {
        OneBone one;
        one.axes->m_Type = c.type;
        one.axes->m_PreQ = AxisAngle(0, 0, 1, 0.3f);
        one.axes->m_PostQ = AxisAngle(1, 0, 0, -0.2f);
        one.To(c.muscles);
        ExpectVec(c.muscles, one.From(), 1e-3f);
        // Zero muscles give the rest rotation normalize(PreQ ⊗ conj(PostQ)).
        ExpectQuat(math::Normalize(math::QuatMul(one.axes->m_PreQ, math::QuatConj(one.axes->m_PostQ))),
                   one.To(float4()));
    }
    // Types 1 and 2 differ in the order of swing and twist.
    OneBone swingTwist, twistSwing;
    swingTwist.axes->m_Type = 1;
    twistSwing.axes->m_Type = 2;
    float4 m(0.5f, 0.0f, 0.5f, 0);
    ExpectQuat(math::QuatMul(AxisAngle(0, 0, 1, 0.5f), AxisAngle(1, 0, 0, 0.5f)), swingTwist.To(m));
    ExpectQuat(math::QuatMul(AxisAngle(1, 0, 0, 0.5f), AxisAngle(0, 0, 1, 0.5f)), twistSwing.To(m));
    // Type 3 is the Euler rotation z ⊗ y ⊗ x of the lanes as angles.
    OneBone euler;
    euler.axes->m_Type = 3;
    ExpectQuat(math::QuatMul(math::QuatMul(AxisAngle(0, 0, 1, 0.2f), AxisAngle(0, 1, 0, 0.3f)),
                             AxisAngle(1, 0, 0, 0.4f)),
               euler.To(float4(0.4f, 0.3f, 0.2f, 0)), 1e-5f);
}

TEST(KinetrelMuscle, PolesBoundsAndNodesWithoutAxes)
{
    OneBone euler;
    euler.axes->m_Type = 3;
    euler.axes->m_Limit.m_Min = float4(-4, -4, -4, 0);
    euler.axes->m_Limit.m_Max = float4(4, 4, 4, 0);
    // Middle angle of half pi: the third angle folds into the first.
    euler.pose->m_X[0].q = math::QuatMul(math::QuatMul(AxisAngle(0, 0, 1, 0.3f), AxisAngle(0, 1, 0, 1.5707964f)),
                                         AxisAngle(1, 0, 0, 0.2f));
    float4 m = euler.From();
    EXPECT_EQ(0.0f, m.z);
    EXPECT_NEAR(1.5707964f / 4.0f, m.y, 1e-5f);
    // Angles beyond a half turn stay finite at the half-angle bounds.
    OneBone wide;
    wide.axes->m_Type = 0;
    wide.axes->m_Limit.m_Max.z = 10.0f;
    float4 q = wide.To(float4(0, 0, 1, 0));
    EXPECT_TRUE(std::isfinite(q.z) && std::isfinite(q.w));
    EXPECT_NEAR(1.0f, std::fabs(q.z), 1e-6f); // a half turn
    OneBone bare(false);
    ExpectQuat(math::Normalize(float4(0.3f, 0.2f, 0.1f, 1)), bare.To(float4(0.3f, 0.2f, 0.1f, 0)), 1e-6f);
    ExpectVec(float4(0.3f, 0.2f, 0.1f, 0), bare.From(), 1e-5f);
    bare.pose->m_X[0].q = float4(1, 0, 0, 0);
    EXPECT_NEAR(1.0e6f, bare.From().x, 100.0f);
}

TEST(KinetrelMuscle, AlignBoneAxisKeepsOnlyTheTwist)
{
    OneBone one;
    float4 reference = AxisAngle(0, 0, 1, 0.6f);
    float4 rotation = reference;
    AlignBoneAxis(one.s, reference, rotation, 0);
    ExpectQuat(reference, rotation, 1e-6f);
    // A swing about y plus a twist about x: the swing is turned back onto
    // the reference's axis, the twist stays.
    rotation = math::QuatMul(AxisAngle(0, 1, 0, 0.5f), AxisAngle(1, 0, 0, 0.4f));
    AlignBoneAxis(one.s, float4(0, 0, 0, 1), rotation, 0);
    ExpectQuat(AxisAngle(1, 0, 0, 0.4f), rotation, 1e-5f);
    // Exactly opposite bone axes have no shortest arc: left unchanged.
    float4 opposite = AxisAngle(0, 0, 1, 3.14159265f);
    float4 before = opposite;
    AlignBoneAxis(one.s, float4(0, 0, 0, 1), opposite, 0);
    EXPECT_TRUE(std::isfinite(opposite.x) && std::isfinite(opposite.w));
    ExpectQuat(before, opposite, 1e-6f);
}

TEST(KinetrelHand, NumberingDefaultsAndFingerRotations)
{
    EXPECT_EQ(6, HandMuscleFromBone(4, 2));
    EXPECT_EQ(-1, HandMuscleFromBone(4, 1));
    EXPECT_EQ(-1, HandMuscleFromBone(0, 0));
    EXPECT_EQ(12, HandBoneFromMuscle(17));
    HandPose a, b;
    a.m_DoFArray[19] = 0.5f;
    a.m_Grab = 1.0f;
    b.m_GrabX.t = float4(1, 2, 3, 0);
    HandPoseCopyMuscles(a, b);
    EXPECT_EQ(0.5f, b.m_DoFArray[19]);
    EXPECT_EQ(0.0f, b.m_Grab);
    EXPECT_EQ(1.0f, b.m_GrabX.t.x);
    HandPoseSetDefault(b);
    EXPECT_EQ(xform(), b.m_GrabX);
    EXPECT_EQ(0.0f, b.m_DoFArray[19]);

    // Finger 1 on the left forearm's and hand's nodes: proximal on the
    // forearm node (z 0.4, y 0.2), middle on the hand node (z -0.3); the
    // distal bone and every other finger are absent.
    HumanBuilder h;
    Hand hand;
    HandSetDefault(hand);
    hand.m_HandBoneIndex[3] = HumanBuilder::NodeOf(kLeftLowerArm);
    hand.m_HandBoneIndex[4] = HumanBuilder::NodeOf(kLeftHand);
    HandPose pose;
    pose.m_DoFArray[4] = 0.4f;
    pose.m_DoFArray[5] = 0.2f;
    pose.m_DoFArray[6] = -0.3f;
    pose.m_DoFArray[7] = 0.9f; // distal: no bone
    test::CountingAllocator allocator;
    SkeletonPose* local = CreateSkeletonPose(h.Skeleton(), allocator);
    local->m_X[0].q = AxisAngle(0, 1, 0, 0.1f);
    HandPoseSetSkeletonRotations(hand, h.Skeleton(), pose, local);
    ExpectQuat(math::Normalize(float4(0, std::tan(0.1f), std::tan(0.2f), 1)),
               local->m_X[(size_t)HumanBuilder::NodeOf(kLeftLowerArm)].q);
    ExpectQuat(AxisAngle(0, 0, 1, -0.3f), local->m_X[(size_t)HumanBuilder::NodeOf(kLeftHand)].q);
    ExpectQuat(AxisAngle(0, 1, 0, 0.1f), local->m_X[0].q, 0.0f);
    DestroySkeletonPose(local, allocator);
}

TEST(KinetrelHumanModel, TablesAndDefaults)
{
    EXPECT_EQ(-1, HumanMuscleFromBone(3, 1));
    EXPECT_EQ(22, HumanMuscleFromBone(3, 0));
    EXPECT_EQ(19, HumanBoneFromMuscle(25));
    Human human;
    human.m_Scale = 3.0f;
    HumanSetDefault(human);
    float sum = 0.0f;
    for (float m : human.m_HumanBoneMass)
        sum += m;
    EXPECT_NEAR(1.0f, sum, 1e-6f);
    EXPECT_NEAR(12.0f / 82.5f, human.m_HumanBoneMass[0], 1e-7f);
    EXPECT_EQ(1.0f, human.m_Scale);
    EXPECT_EQ(0.5f, human.m_LegTwist);
    EXPECT_EQ(0.05f, human.m_ArmStretch);
    EXPECT_EQ(-1, human.m_HumanBoneIndex[10]);
    ExpectQuat(float4(0.707107f, 0, 0.707107f, 0), HumanGetGoalAxisRotation(2), 0.0f);
    HumanBuilder h;
    EXPECT_EQ(0.2f, HumanGetFootLength(*h.human, true).x);
    HumanPoseMask legs;
    legs.word0 = 0xFFF80000u;
    legs.word1 = 0x7u;
    EXPECT_TRUE(HumanPoseMaskIncludesLegs(legs));
    legs.word1 = 0x3u;
    EXPECT_FALSE(HumanPoseMaskIncludesLegs(legs));
}

TEST(KinetrelHumanModel, MirrorCombineDifferenceAndFold)
{
    HumanPose a;
    for (int k = 0; k < kBodyDoFCount; k++)
        a.m_DoFArray[k] = 0.01f * (float)(k + 1);
    a.m_LeftHandPose.m_DoFArray[3] = 0.7f;
    a.m_GoalArray[0].m_X = xform(float4(0.1f, 0.2f, 0.3f, 0), AxisAngle(0.6f, 0.8f, 0, 0.5f), float4(1, 1, 1, 1));
    a.m_GoalArray[3].m_X.t = float4(-0.4f, 1, 0, 0);
    a.m_RootX = xform(float4(1, 2, 3, 0), AxisAngle(0, 1, 0, 0.7f), float4(1, 1, 1, 1));
    a.m_GoalArray[0].m_WeightT = 0.25f;

    HumanPose m = a;
    HumanPoseMirror(m);
    EXPECT_FLOAT_EQ(a.m_DoFArray[34], m.m_DoFArray[43]);
    EXPECT_FLOAT_EQ(a.m_DoFArray[18], m.m_DoFArray[26]);
    EXPECT_FLOAT_EQ(-a.m_DoFArray[1], m.m_DoFArray[1]);
    EXPECT_EQ(0.7f, m.m_RightHandPose.m_DoFArray[3]);
    EXPECT_FLOAT_EQ(0.4f, m.m_GoalArray[2].m_X.t.x);
    EXPECT_FLOAT_EQ(-1.0f, m.m_RootX.t.x);
    EXPECT_EQ(0.25f, m.m_GoalArray[0].m_WeightT); // weights stay
    HumanPoseMirror(m);
    for (int k = 0; k < kBodyDoFCount; k++)
        EXPECT_FLOAT_EQ(k == 13 || k == 17 ? 0.0f : a.m_DoFArray[k], m.m_DoFArray[k]) << k;
    ExpectQuat(a.m_GoalArray[0].m_X.q, m.m_GoalArray[0].m_X.q, 1e-6f);
    ExpectVec(a.m_GoalArray[0].m_X.t, m.m_GoalArray[0].m_X.t, 1e-6f);
    ExpectQuat(a.m_RootX.q, m.m_RootX.q, 1e-6f);

    HumanPose b;
    b.m_DoFArray[5] = 0.3f;
    b.m_GoalArray[0].m_X = xform(float4(-1, 0, 2, 0), AxisAngle(0, 0, 1, 0.3f), float4(2, 2, 2, 1));
    b.m_RootX = xform(float4(0, 1, 0, 0), AxisAngle(1, 0, 0, -0.4f), float4(1, 1, 1, 1));
    HumanPose d, back;
    HumanPoseDifference(d, a, b);
    HumanPoseCombine(back, b, d);
    ExpectVec(a.m_GoalArray[0].m_X.t, back.m_GoalArray[0].m_X.t);
    ExpectQuat(a.m_GoalArray[0].m_X.q, back.m_GoalArray[0].m_X.q, 1e-5f);
    ExpectVec(a.m_RootX.t, back.m_RootX.t);
    EXPECT_NEAR(a.m_DoFArray[5], back.m_DoFArray[5], 1e-6f);

    HumanBuilder h; // no chest, neck or shoulders
    HumanPose f = a;
    HumanFoldMissingBoneMuscles(*h.human, f);
    EXPECT_FLOAT_EQ(a.m_DoFArray[0] + a.m_DoFArray[3], f.m_DoFArray[0]);
    EXPECT_EQ(0.0f, f.m_DoFArray[3]);
    EXPECT_EQ(0.0f, f.m_DoFArray[6]);
    EXPECT_FLOAT_EQ(a.m_DoFArray[9] + a.m_DoFArray[6], f.m_DoFArray[9]);
    EXPECT_FLOAT_EQ(a.m_DoFArray[37] + 0.28125f * a.m_DoFArray[35], f.m_DoFArray[37]);
    EXPECT_EQ(0.0f, f.m_DoFArray[44]);
}

TEST(KinetrelHumanModel, BodyFrameOfTheTPose)
{
    HumanBuilder h;
    test::CountingAllocator allocator;
    SkeletonPose* global = CreateSkeletonPose(h.Skeleton(), allocator);
    LocalToGlobalPose(h.Skeleton(), h.human->m_SkeletonPose.Get(), global);
    xform body = HumanComputeBodyX(*h.human, global);
    // Symmetric left to right and flat in z, but the left forearm's mass
    // point is the middle of upper arm and hand (x -0.5, not -0.65): the
    // centre lies 0.15 x 1.5 / 56.1 (the masses present) right of the
    // middle line; the frame is the identity.
    EXPECT_NEAR(0.15f * 1.5f / 56.1f, body.t.x, 1e-6f);
    EXPECT_NEAR(0.0f, body.t.z, 1e-6f);
    EXPECT_GT(body.t.y, 0.5f);
    EXPECT_LT(body.t.y, 1.5f);
    ExpectQuat(float4(0, 0, 0, 1), body.q, 1e-5f);
    // The whole figure turned 90 degrees about y and moved: the frame
    // follows exactly.
    xform place(float4(1, 2, 3, 0), AxisAngle(0, 1, 0, 1.5707964f), float4(1, 1, 1, 1));
    SkeletonPose* turned = CreateSkeletonPose(h.Skeleton(), allocator);
    for (UInt32 i = 0; i < global->m_Count; i++)
        turned->m_X[i] = math::Mul(place, global->m_X[i]);
    xform moved = HumanComputeBodyX(*h.human, turned);
    ExpectVec(math::Mul(place, body).t, moved.t);
    ExpectQuat(place.q, moved.q, 1e-5f);
    // The root's rotation is taken out.
    h.human->m_RootX.q = place.q;
    ExpectQuat(float4(0, 0, 0, 1), HumanComputeBodyOrientation(*h.human, turned), 1e-5f);
    DestroySkeletonPose(global, allocator);
    DestroySkeletonPose(turned, allocator);
}

TEST(KinetrelHumanModel, LookAtRotation)
{
    float4 pivot(0, 0, 0, 0), point(0, 1, 0, 0), id(0, 0, 0, 1), axis(0, 1, 0, 0);
    // The aim point is the point minus d along the rotated axis: (0, 0, 0)
    // here, the pivot itself; move it to aim along +x from the pivot.
    float4 r = HumanComputeLookAtRotation(pivot, float4(1, 1, 0, 0), id, axis, float4(0, 1, 1, 0),
                                          float4(1, 1, 1, 1));
    // aim = (1, 1, 0) - (0, |(-1, 0, 1)|, 0) ≈ (1, -0.414, 0); the turn
    // carries that direction onto (0, 1, 1).
    float4 u = math::Normalize(float4(1, 1 - std::sqrt(2.0f), 0, 0)), v = math::Normalize(float4(0, 1, 1, 0));
    ExpectVec(v, math::QuatRotate(r, u), 1e-5f);
    // No head weight: the identity; same directions: the identity.
    ExpectQuat(id, HumanComputeLookAtRotation(pivot, float4(1, 1, 0, 0), id, axis, float4(0, 1, 1, 0),
                                              float4(1, 1, 0, 1)),
               1e-6f);
    ExpectQuat(id, HumanComputeLookAtRotation(pivot, point, id, float4(0, -1, 0, 0), float4(0, 3, 0, 0),
                                              float4(1, 1, 1, 1)),
               1e-6f);
}

TEST(KinetrelHumanModel, MusclesToSkeletonRotations)
{
    HumanBuilder h(0, {kLeftLowerArm});
    HumanPose pose;
    pose.m_DoFArray[0] = 0.5f;  // spine z
    pose.m_DoFArray[1] = -0.25f; // spine y
    pose.m_DoFArray[39] = 0.9f; // left forearm z: the bone is absent
    pose.m_DoFArray[23] = 0.3f; // left foot z
    test::CountingAllocator allocator;
    SkeletonPose* local = CreateSkeletonPose(h.Skeleton(), allocator);
    CopyPose(h.human->m_SkeletonPose.Get(), local);
    float4 marker = AxisAngle(1, 0, 0, 0.123f);
    local->m_X[(size_t)HumanBuilder::NodeOf(kHips)].q = marker;
    local->m_X[(size_t)HumanBuilder::NodeOf(kLeftLowerArm)].q = marker;
    // Flags without hand records count as no hands.
    h.human->m_HasLeftHand = true;
    h.human->m_HasRightHand = true;
    HumanPoseSetSkeletonRotations(*h.human, pose, local);
    float t = std::tan(0.25f), tz = std::tan(0.125f);
    ExpectQuat(math::Normalize(float4(0, -tz, t, 1)), local->m_X[(size_t)HumanBuilder::NodeOf(kSpine)].q);
    ExpectQuat(AxisAngle(0, 0, 1, 0.3f), local->m_X[(size_t)HumanBuilder::NodeOf(kLeftFoot)].q);
    EXPECT_EQ(marker, local->m_X[(size_t)HumanBuilder::NodeOf(kHips)].q);
    EXPECT_EQ(marker, local->m_X[(size_t)HumanBuilder::NodeOf(kLeftLowerArm)].q);
    ExpectQuat(float4(0, 0, 0, 1), local->m_X[(size_t)HumanBuilder::NodeOf(kRightHand)].q, 0.0f);
    // A hand that exists: its fingers follow; a cleared flag ignores them.
    Hand* hand = h.b.New<Hand>();
    hand->m_HandBoneIndex[0] = HumanBuilder::NodeOf(kLeftHand);
    h.human->m_LeftHand = hand;
    pose.m_LeftHandPose.m_DoFArray[0] = 0.6f;
    HumanPoseSetSkeletonRotations(*h.human, pose, local);
    ExpectQuat(AxisAngle(0, 0, 1, 0.6f), local->m_X[(size_t)HumanBuilder::NodeOf(kLeftHand)].q);
    h.human->m_HasLeftHand = false;
    HumanPoseSetSkeletonRotations(*h.human, pose, local);
    ExpectQuat(float4(0, 0, 0, 1), local->m_X[(size_t)HumanBuilder::NodeOf(kLeftHand)].q);
    DestroySkeletonPose(local, allocator);
}

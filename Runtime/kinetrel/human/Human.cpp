/*
 * Works on a human through its bone table, where a negative index means an absent bone, and on a
 * pose through its muscle array and goal transforms. The body transform joins a mass-weighted
 * centre with an orientation built from the upper legs and upper arms; it tests the support bits
 * first, because the position reads index the pose unchecked. On the way to a skeleton, each
 * present bone gathers up to three muscles and MuscleToRotation turns them into its rotation. That
 * pass drops the muscles of absent bones, so folding has to run before it to keep their effect.
 */
#include "Runtime/kinetrel/human/Human.h"

#include <cmath>
#include <string>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetrel/human/Hand.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/skeleton/Muscle.h"

namespace kinetrel
{
namespace human
{
using namespace math;
using skeleton::NodeAxes;
using skeleton::NormalizeQuat;

namespace
{
// Chest (8), neck (9), shoulders (11, 12), toes, eyes and jaw are left out: the segment centres
// fall back to other bones when the first four are absent, so a missing one must not disable the
// body step.
const int kRequiredBones[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 13, 14, 15, 16, 17, 18};

bool HasBone(const Human& human, int bone)
{
    return human.m_HumanBoneIndex[bone] >= 0;
}

bool HasBoneWithAxes(const Human& human, int bone)
{
    // Skeleton and node range are tested before m_Node is indexed, so a bone index beyond the
    // skeleton's count is treated as a bone without axes.
    const skeleton::Skeleton* s = human.m_Skeleton.Get();
    int node = human.m_HumanBoneIndex[bone];
    return s != nullptr && node >= 0 && (UInt32)node < s->m_Count && s->m_Node[(size_t)node].m_AxesId >= 0;
}

// The bone must be present: an index of -1 cast to size_t would read far outside the pose.
float4 P(const Human& human, const skeleton::SkeletonPose* pose, int bone)
{
    return pose->m_X[(size_t)human.m_HumanBoneIndex[bone]].t;
}

float4 Cross(const float4& a, const float4& b)
{
    return float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

// A zero vector stays zero instead of dividing by its length.
float4 NormalizeOrZero(const float4& v)
{
    // The squared length can overflow to infinity or be NaN; both give the zero vector too.
    float d = Dot(v, v);
    return d > 0.0f && std::isfinite(d) ? v * Rsqrt(d) : float4();
}

// Reflects in the plane x = 0. The rotation keeps x and w and flips y and z, so a turn of 30
// degrees about y becomes one of -30; the scale is unchanged.
void MirrorXform(xform& x)
{
    x.t.x = -x.t.x;
    x.q = float4(x.q.x, -x.q.y, -x.q.z, x.q.w);
}

template<class T>
void Swap(T& a, T& b)
{
    T c = a;
    a = b;
    b = c;
}
} // namespace

UInt32 HumanBoneSupport(const Human& human)
{
    UInt32 support = 0;
    bool body = true;
    for (int bone : kRequiredBones)
        body = body && HasBone(human, bone);
    if (body)
        support |= kSupportBody;
    if (HasBone(human, kSpine) && HasBone(human, kHead))
        support |= kSupportLookAt;
    // The shifts put goals 0 to 3 at bits 2 to 5 and, below, twist steps 0 to 7 at bits 6 to 13. A
    // further goal or step would run into the next flag.
    for (int goal = 0; goal < 4; goal++)
        if (HasBone(human, kLimbBones[goal][0]) && HasBoneWithAxes(human, kLimbBones[goal][1]) &&
            HasBoneWithAxes(human, kLimbBones[goal][2]))
            support |= kSupportLimb0 << goal;
    for (int step = 0; step < 8; step++)
        if (HasBoneWithAxes(human, kTwistSegments[step][0]) && HasBone(human, kTwistSegments[step][1]))
            support |= kSupportTwist0 << step;
    if (HasBoneWithAxes(human, kLeftFoot) && HasBoneWithAxes(human, kRightFoot))
        support |= kSupportFeet;
    if (HasBone(human, kHips))
        support |= kSupportHips;
    return support;
}

void HumanReportUnsupported(const Human& human, int instanceID)
{
    UInt32 support = HumanBoneSupport(human);
    std::string missing;
    auto add = [&](bool ok, const char* what) {
        if (ok)
            return;
        if (!missing.empty())
            missing += ", ";
        missing += what;
    };
    // Both name tables must keep the row order of kLimbBones and kTwistSegments, since one loop
    // index picks the bit and the name.
    static const char* const kGoalNames[4] = {"left foot IK", "right foot IK", "left hand IK", "right hand IK"};
    static const char* const kTwistNames[8] = {"left forearm twist",  "left upper arm twist", "right forearm twist",
                                               "right upper arm twist", "left lower leg twist", "left upper leg twist",
                                               "right lower leg twist", "right upper leg twist"};
    add(support & kSupportBody, "body centre of mass and orientation");
    add(support & kSupportLookAt, "look-at");
    for (int goal = 0; goal < 4; goal++)
        add(support & (kSupportLimb0 << goal), kGoalNames[goal]);
    for (int step = 0; step < 8; step++)
        add(support & (kSupportTwist0 << step), kTwistNames[step]);
    add(support & kSupportFeet, "foot goal offsets");
    add(support & kSupportHips, "hips placement");
    if (!missing.empty())
        TAVRO_REPORT("Avatar lacks human bones or their axes; skipped: " + missing, kScriptingWarning, instanceID);
}

void HumanSetDefault(Human& human)
{
    human.m_RootX = xform();
    human.m_Skeleton = nullptr;
    human.m_SkeletonPose = nullptr;
    human.m_LeftHand = nullptr;
    human.m_RightHand = nullptr;
    human.m_HandleCount = 0;
    human.m_Handles = nullptr;
    human.m_ColliderCount = 0;
    human.m_ColliderArray = nullptr;
    for (int i = 0; i < kLastBone; i++)
    {
        // With the whole table at -1, a defaulted human has no support bit set until its bones are
        // filled in.
        human.m_HumanBoneIndex[i] = -1;
        human.m_HumanBoneMass[i] = HumanDefaultBoneMass(i);
        human.m_ColliderIndex[i] = -1;
    }
    human.m_Scale = 1.0f;
    human.m_ArmTwist = human.m_ForeArmTwist = human.m_UpperLegTwist = human.m_LegTwist = 0.5f;
    human.m_ArmStretch = human.m_LegStretch = 0.05f;
    human.m_FeetSpacing = 0.0f;
    human.m_HasLeftHand = human.m_HasRightHand = false;
}

void HumanPoseClearMuscles(HumanPose& pose)
{
    for (float& m : pose.m_DoFArray)
        m = 0.0f;
    for (float& m : pose.m_LeftHandPose.m_DoFArray)
        m = 0.0f;
    for (float& m : pose.m_RightHandPose.m_DoFArray)
        m = 0.0f;
}

bool HumanPoseMaskIncludesLegs(const HumanPoseMask& mask)
{
    // Mask bits sit one above the muscle indices here: the leg muscles are 18 to 33 in m_DoFArray.
    for (int bit = 19; bit <= 34; bit++)
        if (!mask.Test(bit))
            return false;
    return true;
}

// Transforms multiply and muscles add. Each element is read before it is written, which is what
// lets out be a. Of each goal only m_X is written, and the hands' grab values are left as they
// were in out.
void HumanPoseCombine(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    for (int i = 0; i < kLastGoal; i++)
        out.m_GoalArray[i].m_X = Mul(a.m_GoalArray[i].m_X, b.m_GoalArray[i].m_X);
    for (int k = 0; k < kBodyDoFCount; k++)
        out.m_DoFArray[k] = a.m_DoFArray[k] + b.m_DoFArray[k];
    for (int k = 0; k < kHandDoFCount; k++)
    {
        out.m_LeftHandPose.m_DoFArray[k] = a.m_LeftHandPose.m_DoFArray[k] + b.m_LeftHandPose.m_DoFArray[k];
        out.m_RightHandPose.m_DoFArray[k] = a.m_RightHandPose.m_DoFArray[k] + b.m_RightHandPose.m_DoFArray[k];
    }
    out.m_RootX = Mul(a.m_RootX, b.m_RootX);
}

// To get a back, combine b with the difference in that order, because transforms do not commute. A
// muscle of 0.7 in a and 0.2 in b gives 0.5, and 0.2 + 0.5 restores 0.7.
void HumanPoseDifference(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    // x relative to y, the inverse of Compose(y, ·).
    for (int i = 0; i < kLastGoal; i++)
        out.m_GoalArray[i].m_X = InvMul(b.m_GoalArray[i].m_X, a.m_GoalArray[i].m_X);
    for (int k = 0; k < kBodyDoFCount; k++)
        out.m_DoFArray[k] = a.m_DoFArray[k] - b.m_DoFArray[k];
    for (int k = 0; k < kHandDoFCount; k++)
    {
        out.m_LeftHandPose.m_DoFArray[k] = a.m_LeftHandPose.m_DoFArray[k] - b.m_LeftHandPose.m_DoFArray[k];
        out.m_RightHandPose.m_DoFArray[k] = a.m_RightHandPose.m_DoFArray[k] - b.m_RightHandPose.m_DoFArray[k];
    }
    out.m_RootX = InvMul(b.m_RootX, a.m_RootX);
}

void HumanPoseMirror(HumanPose& pose)
{
    // Muscles 0 to 11 are triples for spine, chest, neck and head: the first of each keeps its
    // value, the other two change sign.
    static const float kCentreFactors[18] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, 0, -1, 1, -1, 0};
    for (int k = 0; k < 18; k++)
        pose.m_DoFArray[k] *= kCentreFactors[k];
    // Limb muscles trade sides without a sign change: 34 to 42 with 43 to 51 for the arms, then 18
    // to 25 with 26 to 33 for the legs.
    for (int k = 0; k < 9; k++)
        Swap(pose.m_DoFArray[34 + k], pose.m_DoFArray[43 + k]);
    for (int k = 0; k < 8; k++)
        Swap(pose.m_DoFArray[18 + k], pose.m_DoFArray[26 + k]);
    Swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    Swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    for (int i = 0; i < kLastGoal; i++)
    {
        xform& x = pose.m_GoalArray[i].m_X;
        MirrorXform(x);
        // After the reflection a foot goal gets a half turn about its own y axis and a hand goal
        // one about its own z axis. The factor stands on the right, so it acts in the goal's local
        // frame.
        x.q = Normalize(QuatMul(x.q, i < 2 ? float4(0, 1, 0, 0) : float4(0, 0, 1, 0)));
    }
    MirrorXform(pose.m_RootX);
    for (int k = 0; k < kHandDoFCount; k++)
        Swap(pose.m_LeftHandPose.m_DoFArray[k], pose.m_RightHandPose.m_DoFArray[k]);
}

// The muscle pass skips absent bones, so their muscles are lost unless a neighbour takes them.
// Each source is cleared once added, so a second call changes nothing. The sums are not clamped
// here.
void HumanFoldMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    float* m = pose.m_DoFArray.begin();
    if (!HasBone(human, kNeck))
    {
        for (int k = 0; k < 3; k++)
            m[9 + k] += m[6 + k], m[6 + k] = 0.0f;
    }
    if (!HasBone(human, kChest))
    {
        for (int k = 0; k < 3; k++)
            m[0 + k] += m[3 + k], m[3 + k] = 0.0f;
    }
    if (!HasBone(human, kLeftShoulder))
    {
        // Shoulder muscles move over at reduced weight: 0.4 in m[34] adds 0.06 to m[36], and 0.8
        // in m[35] adds 0.225 to m[37].
        m[36] += 0.15f * m[34];
        m[37] += 0.28125f * m[35];
        m[34] = m[35] = 0.0f;
    }
    if (!HasBone(human, kRightShoulder))
    {
        m[45] += 0.15f * m[43];
        m[46] += 0.28125f * m[44];
        m[43] = m[44] = 0.0f;
    }
}

float4 HumanBoneSegmentCentre(const Human& human, const skeleton::SkeletonPose* pose, int bone)
{
    switch (bone)
    {
        case kHips:
            return (P(human, pose, 1) + P(human, pose, 2) + P(human, pose, 7)) * 0.33333334f;
        // Left and right alternate in the bone numbering, so bone + 2 is the next bone on the same
        // side: 3 (left lower leg) pairs with 5 (left foot).
        case 1:
        case 2:
        case 3:
        case 4:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
            return (P(human, pose, bone) + P(human, pose, bone + 2)) * 0.5f;
        case kSpine:
            if (HasBone(human, kChest))
                return (P(human, pose, 7) + P(human, pose, 8)) * 0.5f;
            // Without a chest the segment reaches up to the upper arms; the weights 0.1 + 0.45 +
            // 0.45 still sum to 1.
            return P(human, pose, 7) * 0.1f + (P(human, pose, 13) + P(human, pose, 14)) * 0.45f;
        case kChest:
            if (HasBone(human, kNeck) && HasBone(human, kLeftShoulder) && HasBone(human, kRightShoulder))
                return (P(human, pose, 8) + P(human, pose, 9) + P(human, pose, 11) + P(human, pose, 12)) * 0.25f;
            return (P(human, pose, 8) + P(human, pose, 13) + P(human, pose, 14)) * 0.33333334f;
        case kNeck:
            return (P(human, pose, 9) + P(human, pose, 10)) * 0.5f;
        case kLeftLowerArm:
            return (P(human, pose, 13) + P(human, pose, 17)) * 0.5f;
        default:
            return P(human, pose, bone);
    }
}

float4 HumanComputeBodyOrientation(const Human& human, const skeleton::SkeletonPose* pose)
{
    float4 l = P(human, pose, 1), r = P(human, pose, 2), la = P(human, pose, 13), ra = P(human, pose, 14);
    // X runs from left to right, taken over upper legs and upper arms together; Y runs from the
    // midpoint of the upper legs to that of the upper arms.
    float4 X = NormalizeOrZero((r - l) + (ra - la));
    float4 Y = NormalizeOrZero((la + ra) * 0.5f - (l + r) * 0.5f);
    float4 Z = Cross(X, Y);
    // X and Y need not be perpendicular in a leaning pose, so X is rebuilt from Y and Z while the
    // trunk direction Y is kept.
    X = Cross(Y, Z);
    // Columns X, Y, Z: m_rc is row r of column c.
    float m00 = X.x, m10 = X.y, m20 = X.z;
    float m01 = Y.x, m11 = Y.y, m21 = Y.z;
    float m02 = Z.x, m12 = Z.y, m22 = Z.z;
    float4 q;
    // The tests pick the branch whose 1 + ... term is at least 1, so the quaternion is never close
    // to zero length before it is normalized. An upright body facing +z has the unit axes as
    // columns and gives (0, 0, 0, 4), the identity once normalized.
    if (m00 >= 0.0f)
    {
        if (m11 + m22 >= 0.0f)
            q = float4(m21 - m12, m02 - m20, m10 - m01, 1.0f + m00 + m11 + m22);
        else
            q = float4(1.0f + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12);
    }
    else
    {
        if (m11 - m22 >= 0.0f)
            q = float4(m01 + m10, 1.0f - m00 + m11 - m22, m12 + m21, m02 - m20);
        else
            q = float4(m02 + m20, m12 + m21, 1.0f - m00 - m11 + m22, m10 - m01);
    }
    q = NormalizeQuat(q);
    // Takes out the root's own rotation: a body oriented exactly like m_RootX gives the identity.
    return NormalizeQuat(QuatMul(q, QuatConj(human.m_RootX.q)));
}

xform HumanComputeBodyX(const Human& human, const skeleton::SkeletonPose* pose)
{
    if ((HumanBoneSupport(human) & kSupportBody) == 0)
        return xform();
    float4 sum;
    float mass = 0.0f;
    for (int bone = 0; bone < kLastBone; bone++)
    {
        if (!HasBone(human, bone))
            continue;
        // Absent optional bones add neither position nor mass, so the centre stays a true average
        // of the present ones. Masses 2 at height 1 and 1 at height 0 give 2/3.
        sum = sum + human.m_HumanBoneMass[bone] * HumanBoneSegmentCentre(human, pose, bone);
        mass += human.m_HumanBoneMass[bone];
    }
    xform body;
    body.t = mass > 0.0f ? sum * Rcp(mass) : float4();
    body.q = HumanComputeBodyOrientation(human, pose);
    return body;
}

float4 HumanGetFootLength(const Human& human, bool left)
{
    int bone = left ? kLeftFoot : kRightFoot;
    // This test also covers a missing skeleton, so the axes looked up below exist.
    if (!HasBoneWithAxes(human, bone))
        return float4();
    return float4(NodeAxes(human.m_Skeleton.Get(), human.m_HumanBoneIndex[bone])->m_Length, 0.0f, 0.0f, 0.0f);
}

float4 HumanGetGoalAxisRotation(int goal)
{
    // In x, y, z, w order. Both feet share one rotation, while the hands differ: the right one is
    // a quarter turn about y. Other goal numbers give the identity.
    static const float4 kGoalAxes[4] = {float4(0.5f, -0.5f, 0.5f, 0.5f), float4(0.5f, -0.5f, 0.5f, 0.5f),
                                        float4(0.707107f, 0.0f, 0.707107f, 0.0f),
                                        float4(0.0f, 0.707107f, 0.0f, 0.707107f)};
    return goal >= 0 && goal < 4 ? kGoalAxes[goal] : float4(0.0f, 0.0f, 0.0f, 1.0f);
}

float4 HumanComputeLookAtRotation(const float4& pivot, const float4& point, const float4& rotation,
                                  const float4& axis, const float4& target, const float4& weights)
{
    float4 ab = target - point;
    float d = std::sqrt(Dot(ab, ab));
    float4 aim = QuatRotate(rotation, axis * d);
    float4 r = skeleton::QuatArc(point - aim - pivot, target - pivot);
    // Only weights.z is used. Scaling the vector part scales the tangent of the half angle, not
    // the angle: weight 0 gives the identity and 1 the full arc, but 0.5 turns a 90 degree arc
    // into about 53 degrees.
    return NormalizeQuat(float4(weights.z * r.x, weights.z * r.y, weights.z * r.z, r.w));
}

void HumanBoneSetMuscles(const Human& human, const HumanPose& pose, skeleton::SkeletonPose* skeletonPose, int bone)
{
    int node = human.m_HumanBoneIndex[bone];
    if (node < 0)
        return;
    float lanes[3];
    for (int axis = 0; axis < 3; axis++)
    {
        // A negative muscle number means the bone has no muscle on this axis; its lane stays 0.
        int muscle = HumanMuscleFromBone(bone, axis);
        lanes[axis] = muscle >= 0 ? pose.m_DoFArray[muscle] : 0.0f;
    }
    skeleton::MuscleToRotation(human.m_Skeleton.Get(), skeletonPose, float4(lanes[0], lanes[1], lanes[2], 0.0f), node);
}

void HumanPoseSetSkeletonRotations(const Human& human, const HumanPose& pose, skeleton::SkeletonPose* skeletonPose)
{
    for (int bone = 1; bone < kLastBone; bone++)
        HumanBoneSetMuscles(human, pose, skeletonPose, bone);
    // A hand flag without its hand record counts as no hand.
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        HandPoseSetSkeletonRotations(*human.m_LeftHand, human.m_Skeleton.Get(), pose.m_LeftHandPose, skeletonPose);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        HandPoseSetSkeletonRotations(*human.m_RightHand, human.m_Skeleton.Get(), pose.m_RightHandPose, skeletonPose);
}

} // namespace human
} // namespace kinetrel

/*
 * Builds the work pose and local pose in a fixed order: the root first, since the goals are placed
 * through it, then the muscles on the default pose, then the hips from the resulting global pose.
 * Copying in a second pose's muscles leaves the root and goals as set.
 */
#include "Runtime/kinetrel/human/HumanRetarget.h"

#include "Runtime/kinetrel/human/Hand.h"
#include "Runtime/kinetrel/math/xformOps.h"

namespace kinetrel
{
namespace human
{
using namespace math;

namespace
{
void CopyMuscles(HumanPose& work, const HumanPose& from)
{
    for (int k = 0; k < kBodyDoFCount; k++)
        work.m_DoFArray[k] = from.m_DoFArray[k];
    HandPoseCopyMuscles(from.m_LeftHandPose, work.m_LeftHandPose);
    HandPoseCopyMuscles(from.m_RightHandPose, work.m_RightHandPose);
}

void MusclePass(const Human& human, HumanPose& work, skeleton::SkeletonPose* localPose)
{
    HumanFoldMissingBoneMuscles(human, work);
    HumanPoseSetSkeletonRotations(human, work, localPose);
}
} // namespace

void RetargetHumanPose(const Human& human, const HumanPose& pose, const HumanPose* secondPose, const xform& avatarX,
                       HumanPose& work, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose)
{
    const skeleton::Skeleton* S = human.m_Skeleton.Get();
    const skeleton::SkeletonPose* defaultPose = human.m_SkeletonPose.Get();
    if (S == nullptr || defaultPose == nullptr || S->m_Count == 0)
        return;
    UInt32 support = HumanBoneSupport(human);

    work.m_RootX = pose.m_RootX;
    CopyMuscles(work, pose);
    // Scaled before avatarX is applied, so only the pose's own offset changes: height 1 at scale
    // 0.5 under an unrotated, unit-scale avatar at height 10 gives 10.5, not 5.5.
    work.m_RootX.t = work.m_RootX.t * human.m_Scale;
    work.m_RootX = Mul(avatarX, work.m_RootX);

    const HumanPose& goalSource = secondPose != nullptr ? *secondPose : pose;
    for (int g = 0; g < kLastGoal; g++)
    {
        xform x = goalSource.m_GoalArray[g].m_X;
        x.t = x.t * human.m_Scale;
        xform& goal = work.m_GoalArray[g].m_X;
        goal = Mul(work.m_RootX, x);
        if (g < 2 && (support & kSupportFeet) != 0)
        {
            float length = HumanGetFootLength(human, g == 0).x;
            // Steps back along the goal's own x axis: length 0.1 with goal.s.x 2 moves it by 0.2
            // towards negative x.
            goal.t = goal.t + QuatRotate(goal.q, float4(-length * goal.s.x, 0.0f, 0.0f, 0.0f));
        }
    }

    skeleton::CopyPose(defaultPose, localPose);
    MusclePass(human, work, localPose);
    skeleton::LocalToGlobalPose(S, localPose, globalPose);

    if ((support & kSupportHips) != 0 && (support & kSupportBody) != 0)
    {
        xform body = HumanComputeBodyX(human, globalPose);
        size_t hips = (size_t)HumanBoneNode(human, kHips);
        localPose->m_X[hips] = InvMul(body, globalPose->m_X[hips]);
    }

    // Comes after the body frame has been taken from globalPose, so the second muscles do not
    // affect that frame.
    if (secondPose != nullptr)
    {
        CopyMuscles(work, *secondPose);
        MusclePass(human, work, localPose);
    }
    // Written after the global pose was built, so globalPose does not contain this placement.
    localPose->m_X[0] = work.m_RootX;
}

} // namespace human
} // namespace kinetrel

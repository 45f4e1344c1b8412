#pragma once

// Humanoid inverse kinematics on the human skeleton's poses: spreading a
// limb segment's twist onto its child, setting an end bone's goal rotation
// and moving its twist onto the middle bone, the limb stretch and two-bone
// solve, and the IK pass that runs the look-at and the four goals.
//
// Steps whose bones the avatar lacks (HumanBoneSupport) are skipped.

#include "Runtime/kinetrel/human/Human.h"

namespace kinetrel
{
namespace human
{

// The eight segments in order, each with its twist fraction.
void HumanDistributeTwist(const Human& human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* scratchPose);
// One segment (human bones a parent, b child); only fraction.x is used.
void HumanDistributeSegmentTwist(const Human& human, skeleton::SkeletonPose* localPose,
                                 skeleton::SkeletonPose* scratchPose, int a, int b, const float4& fraction);

// The end bone of goal goalIndex takes the global rotation q (its node's
// frame); its twist then moves to the middle bone.
void HumanSetGoalEndRotation(const Human& human, const float4& rotation, int goalIndex,
                             skeleton::SkeletonPose* localPose, const skeleton::SkeletonPose* globalPose,
                             skeleton::SkeletonPose* scratchPose);
void HumanMoveEndTwist(const Human& human, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* scratchPose,
                       int middleBone, int endBone);

// Lengthens the two lower segments by up to amount when the goal is nearly
// out of reach (local translations of middle and end).
void StretchLimb(const skeleton::Skeleton* skeleton, int topIndex, int middleIndex, int endIndex, const float4& goal,
                 float amount, skeleton::SkeletonPose* localPose, const skeleton::SkeletonPose* globalPose);
// Bends the middle joint and aims the top joint so that the end reaches the
// goal, by weight. A limb with a segment of no length is left as it is; a
// straight limb, whose bend axis is undefined, is only aimed.
void SolveTwoBone(const skeleton::Skeleton* skeleton, int topIndex, int middleIndex, int endIndex,
                  const float4& goal, float weight, skeleton::SkeletonPose* localPose,
                  skeleton::SkeletonPose* globalPose);

// Look-at, goal positions and goal rotations of the pose on the local and
// global poses (consistent on entry).
void HumanApplyIK(const Human& human, const HumanPose& pose, skeleton::SkeletonPose* localPose,
                  skeleton::SkeletonPose* globalPose, skeleton::SkeletonPose* scratchPose);

} // namespace human
} // namespace kinetrel

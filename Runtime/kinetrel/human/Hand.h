#pragma once

// A humanoid hand: five fingers of three bones, posed in muscle space by the
// 20 finger muscles of a HandPose (numbering in HumanModel.h). Defaults, the
// copy of a hand pose's muscles, and the pass that turns them into the
// finger bones' local rotations.

#include "Runtime/kinetrel/animation/AvatarConstant.h"
#include "Runtime/kinetrel/human/HumanPose.h"

namespace kinetrel
{
namespace human
{

// The 20 finger muscles only.
void HandPoseCopyMuscles(const HandPose& source, HandPose& destination);
// Identity grab transform, every muscle and value 0.
void HandPoseSetDefault(HandPose& handPose);
// Every finger bone absent.
void HandSetDefault(Hand& hand);
// The local rotations of the hand's present finger bones from the pose's
// muscles; absent bones' nodes are left alone.
void HandPoseSetSkeletonRotations(const Hand& hand, const skeleton::Skeleton* skeleton, const HandPose& handPose,
                                  skeleton::SkeletonPose* skeletonPose);

} // namespace human
} // namespace kinetrel

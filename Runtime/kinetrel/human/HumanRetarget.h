#pragma once

// Places a human pose in the avatar's space and turns it into a local and a
// global pose of the human skeleton: root and goals scaled and placed, the
// default pose with the muscles applied, the hips re-expressed relative to
// the body frame, optionally a second pose's muscles, then the root.

#include "Runtime/kinetrel/human/Human.h"

namespace kinetrel
{
namespace human
{

// secondPose (may be null) gives the goals and the final muscles; pose
// always gives the root and the muscles the body frame is found from. work
// receives root, goals and muscles in avatar space (its goal weights,
// look-at values and hands' other fields are left as they are). globalPose
// is left as the global pose of pose's muscles.
void RetargetHumanPose(const Human& human, const HumanPose& pose, const HumanPose* secondPose, const xform& avatarX,
                       HumanPose& work, skeleton::SkeletonPose* localPose, skeleton::SkeletonPose* globalPose);

} // namespace human
} // namespace kinetrel

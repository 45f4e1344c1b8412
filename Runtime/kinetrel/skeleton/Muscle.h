#pragma once

// Bone muscle conversion: a bone's muscle vector (x the twist about the
// bone's own axis, y and z the two swings, each normally in [-1, 1] between
// the limits of the bone's Axes) to the node's local rotation and back, and
// the fix-up that turns a rotation so that the bone's axis points where it
// points under a reference rotation.

#include "Runtime/kinetrel/skeleton/Skeleton.h"

namespace kinetrel
{
namespace skeleton
{

// Replaces the local rotation of the node in pose from the muscles (lane w
// ignored); translation and scale stay.
void MuscleToRotation(const Skeleton* skeleton, SkeletonPose* pose, const float4& muscles, int nodeIndex);
// The muscle vector of the node's local rotation; lane w is 0.
float4 RotationToMuscle(const Skeleton* skeleton, const SkeletonPose* pose, int nodeIndex);
// Turns rotation by the shortest arc that makes the bone's x axis under
// rotation match the one under reference. Axes pointing exactly opposite
// have no shortest arc: rotation is left as it is then.
void AlignBoneAxis(const Skeleton* skeleton, const float4& reference, float4& rotation, int nodeIndex);

// The node's axes, or null for a node without.
const Axes* NodeAxes(const Skeleton* skeleton, int nodeIndex);

// Pieces shared with the other muscle-space code.
// tan(h) for |h| just inside half pi, by the rational approximation.
float TanHalfApprox(float h);
// normalize(q), with a quaternion of zero (or non-finite) length taken as
// the identity instead of dividing by zero.
float4 NormalizeQuat(const float4& q);
// The x axis of a unit quaternion.
float4 QuatXAxis(const float4& q);
// The shortest rotation turning u onto v (first three lanes; normalised);
// the identity when u or v has no length or they point exactly opposite.
float4 QuatArc(const float4& u, const float4& v);

} // namespace skeleton
} // namespace kinetrel

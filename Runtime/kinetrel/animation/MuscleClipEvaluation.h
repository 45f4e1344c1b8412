#pragma once

// Root motion of muscle clips: the clip-time mapping, the motion transform
// (ground position, height and yaw of a root), the root-motion delta
// between two samples across loop seams, sampling single transforms and the
// human pose out of a clip's channels, the generic clip's root motion, and
// the foot stabilization that turns the feet goals into IK targets.

#include "Runtime/kinetrel/animation/AvatarRecords.h"
#include "Runtime/kinetrel/animation/ControllerRecords.h"

namespace kinetrel
{
namespace animation
{

// One leaf's sample request.
struct ClipInput
{
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    SInt32 m_TargetIndex = 0;
    float m_TargetTime = 1.0f;
    bool m_Reverse = false;
};

// Slots of ClipMuscleConstant::m_IndexArray.
enum ClipChannel
{
    kChannelMotionT = 0,
    kChannelMotionQ = 3,
    kChannelRootT = 7,
    kChannelRootQ = 10,
    kChannelGoal = 14, // + 7 per goal: t then q
    kChannelBodyDoF = 42,
    kChannelLeftHandDoF = 94,
    kChannelRightHandDoF = 114,
};

// Normalised time of x: looping clips wrap (x + cycle offset) to its
// fraction (negative below 0), others clamp to [0, 1]; reverse gives 1 - t.
float NormalizeClipTime(const ClipMuscleConstant& clip, float x, bool reverse);
float ClipTime(const ClipMuscleConstant& clip, float t);
// The rotation about +y that q contains, with the sign of (q.y, q.w). A
// rotation that turns +y upside down (q.y = q.w = 0) has none: the identity.
float4 ProjectYaw(const float4& q);
// The clip's orientation offset as a rotation about +y.
float4 ClipOffsetRotation(const ClipMuscleConstant& clip);
// The motion transform of root X, with start S and the heights of X and S.
xform ComputeMotionX(const xform& X, const xform& S, float heightX, float heightS, const ClipMuscleConstant& clip);
// The root-motion delta from the previous to the current motion transform.
xform ComputeRootDelta(const xform& previous, const xform& current, const xform& start, const xform& stop,
                       float previousT, float currentT, const ClipInput& input, const ClipMuscleConstant& clip);

// Single transforms at a clip time from the clip's channels; a rotation
// whose channels are all 0 is taken as the identity.
void SampleRootX(xform& out, const ClipMuscleConstant& clip, ClipSlot& slot, float clipTime);
void SampleGoalX(xform& out, const ClipMuscleConstant& clip, ClipSlot& slot, float clipTime, int goal);
void SampleMotionX(xform& out, const ClipMuscleConstant& clip, ClipSlot& slot, float clipTime);
// Every curve at the input's time into the result's output; stores the
// normalised time.
void EvaluateClipValues(const ClipMuscleConstant& clip, const ClipInput& input, ClipResult& result, ClipSlot& slot);
// The result's human pose from the evaluated values.
void HumanPoseFromValues(const ClipMuscleConstant& clip, ClipResult& result);

// Root motion of a generic clip into m_X[0] (delta), m_X[1] (current
// motion), m_X[2] and m_X[3] (start and stop motions).
void EvaluateGenericClip(const ClipMuscleConstant& clip, const ClipInput& input, ClipResult& result,
                         ClipSlot& slot);

// The left (foot 1) or right (foot 0) foot goal of the IK pose as an IK
// target: full weights, the feet spacing and, when stabilizing, the speed
// limit against the foot kept in the state. A delta time of 0 has no speed:
// the limit is skipped then.
void StabilizeFoot(int foot, const AvatarConstant& avatar, const AvatarSettings& settings, AvatarState& state,
                   const AvatarScratch& scratch, AvatarResult& result);

} // namespace animation
} // namespace kinetrel

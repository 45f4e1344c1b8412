#pragma once

// The human body model: defaults of a Human, body-level operations on human
// poses (clearing, combining, differencing, mirroring, folding the muscles
// of missing optional bones), the body transform (centre of mass and
// orientation), foot length, goal axis rotations and the look-at rotation;
// and the muscle pass that turns a pose's muscles into the local rotations
// of the human skeleton.
//
// An avatar may lack bones the human steps need. HumanBoneSupport tells,
// from the bone table alone, which steps an avatar can run; the steps test
// it themselves and skip what they cannot do, and the avatar reports the
// gaps once when it is loaded (HumanReportUnsupported).

#include "Runtime/kinetrel/animation/AvatarConstant.h"
#include "Runtime/kinetrel/human/HumanPose.h"

namespace kinetrel
{
namespace human
{

enum HumanBone
{
    kHips = 0,
    kLeftUpperLeg = 1,
    kRightUpperLeg = 2,
    kLeftLowerLeg = 3,
    kRightLowerLeg = 4,
    kLeftFoot = 5,
    kRightFoot = 6,
    kSpine = 7,
    kChest = 8,
    kNeck = 9,
    kHead = 10,
    kLeftShoulder = 11,
    kRightShoulder = 12,
    kLeftUpperArm = 13,
    kRightUpperArm = 14,
    kLeftLowerArm = 15,
    kRightLowerArm = 16,
    kLeftHand = 17,
    kRightHand = 18,
    kLeftToes = 19,
    kRightToes = 20,
    kLeftEye = 21,
    kRightEye = 22,
    kJaw = 23,
};

enum HumanGoalIndex
{
    kLeftFootGoal = 0,
    kRightFootGoal = 1,
    kLeftHandGoal = 2,
    kRightHandGoal = 3,
};

// The limb of each goal: top, middle and end bone.
inline constexpr int kLimbBones[4][3] = {{1, 3, 5}, {2, 4, 6}, {13, 15, 17}, {14, 16, 18}};
// The twist segments (parent bone, child bone) in the order they are
// processed: each forearm before its upper arm, each lower leg before its
// upper leg.
inline constexpr int kTwistSegments[8][2] = {{15, 17}, {13, 15}, {16, 18}, {14, 16}, {3, 5}, {1, 3}, {4, 6}, {2, 4}};

// What an avatar's bone table lets the human steps do.
enum HumanSupport : UInt32
{
    // Hips, spine, head, legs, feet, upper arms, forearms and hands present
    // (the segment centres and body orientation read them).
    kSupportBody = 1u << 0,
    // Spine and head present: the look-at of the body and head.
    kSupportLookAt = 1u << 1,
    // Per goal (left foot, right foot, left hand, right hand): the limb's
    // three bones present, its middle and end bones with axes.
    kSupportLimb0 = 1u << 2,
    // Per twist segment in the order of HumanDistributeTwist.
    kSupportTwist0 = 1u << 6,
    // Both feet with axes: the foot goals' length offset.
    kSupportFeet = 1u << 14,
    // Hips present: the hips rebase of retargeting.
    kSupportHips = 1u << 15,
};

UInt32 HumanBoneSupport(const Human& human);
// One warning naming each step the avatar cannot run; nothing when it can
// run all. instanceID names the avatar.
void HumanReportUnsupported(const Human& human, int instanceID);

// The skeleton node of a human bone, or -1.
inline int HumanBoneNode(const Human& human, int bone)
{
    return human.m_HumanBoneIndex[bone];
}

// The default values (what a new Human already holds).
void HumanSetDefault(Human& human);

// 52 body and 2 x 20 finger muscles to 0.
void HumanPoseClearMuscles(HumanPose& pose);
// Whether the mask selects all 16 leg muscles.
bool HumanPoseMaskIncludesLegs(const HumanPoseMask& mask);
// out = a combined with b (goals, root, muscles); out may be a.
void HumanPoseCombine(HumanPose& out, const HumanPose& a, const HumanPose& b);
// out = a - b, the inverse of the combination; out may be a.
void HumanPoseDifference(HumanPose& out, const HumanPose& a, const HumanPose& b);
// Left to right in place: muscles, goals, root and fingers.
void HumanPoseMirror(HumanPose& pose);
// Moves the muscles of absent neck, chest and shoulders onto their
// neighbours.
void HumanFoldMissingBoneMuscles(const Human& human, HumanPose& pose);

// The mass point of a bone in a global pose of the human skeleton.
float4 HumanBoneSegmentCentre(const Human& human, const skeleton::SkeletonPose* globalPose, int bone);
float4 HumanComputeBodyOrientation(const Human& human, const skeleton::SkeletonPose* globalPose);
// Centre of mass, body orientation, unit scale; the identity for an avatar
// without kSupportBody.
xform HumanComputeBodyX(const Human& human, const skeleton::SkeletonPose* globalPose);
// (length of the foot's axes, 0, 0, 0); zero without the foot or its axes.
float4 HumanGetFootLength(const Human& human, bool left);
float4 HumanGetGoalAxisRotation(int goal);
// The partial rotation of the look-at pass, from pivot P, point A, rotation
// Q, axis V, target B and weights K.
float4 HumanComputeLookAtRotation(const float4& pivot, const float4& point, const float4& rotation,
                                  const float4& axis, const float4& target, const float4& weights);

// The muscle pass: the local rotations of the present body bones 1-23 and
// of the fingers of each hand the avatar has. The hips are not written.
void HumanPoseSetSkeletonRotations(const Human& human, const HumanPose& pose, skeleton::SkeletonPose* skeletonPose);
void HumanBoneSetMuscles(const Human& human, const HumanPose& pose, skeleton::SkeletonPose* skeletonPose, int bone);

} // namespace human
} // namespace kinetrel

#pragma once

// One animator's frame over its runtime records, in a fixed chain of
// passes. State pass: EvaluateStateMachines, EvaluateController (layers and
// their clips), AccumulateRootMotion. Output pass, human avatars only:
// RetargetHuman, then (when the controller scratch asks for it)
// SolveIKPass and WriteHumanToAvatarPose. Every pass touches only the
// records of one animator and reads shared constants; none allocates.
//
// ApplyGenericClip writes a generic clip's evaluated curves into a pose of
// the avatar skeleton.

#include "Runtime/kinetrel/animation/AvatarRecords.h"
#include "Runtime/kinetrel/animation/ControllerRecords.h"

namespace kinetrel
{
namespace animation
{

// Human: m_Human set and its skeleton has nodes.
bool IsHumanAvatar(const AvatarConstant& avatar);

void EvaluateStateMachines(const AvatarConstant& avatar, const AvatarSettings& settings, AvatarResult& result,
                           AvatarState& state, AvatarScratch& scratch, const ControllerConstant* controller);
void AccumulateRootMotion(const AvatarConstant& avatar, const AvatarSettings& settings, AvatarResult& result,
                          AvatarState& state, AvatarScratch& scratch);
void RetargetHuman(const AvatarConstant& avatar, const AvatarSettings& settings, AvatarResult& result,
                   AvatarState& state, AvatarScratch& scratch, const ControllerConstant* controller);
void SolveIKPass(const AvatarConstant& avatar, const AvatarSettings& settings, AvatarResult& result,
                 AvatarState& state, AvatarScratch& scratch, const ControllerConstant* controller);
void WriteHumanToAvatarPose(const AvatarConstant& avatar, const AvatarSettings& settings, AvatarResult& result,
                            AvatarState& state, AvatarScratch& scratch, const ControllerConstant* controller);

// pose: the target pose; work: a work pose for global transforms; flags:
// the per-node flag words; start, stop: the loop-blend poses; defaults: the
// avatar's default pose; binding: the clip memory's (node, channel) pairs.
// Channels the clip does not bind take the default pose; nodes above the
// root-motion node lose what the clip set; the root transform moves out of
// the root-motion node's ancestry; loop blending bends the pose so that the
// clip's end meets its start.
void ApplyGenericClip(const AvatarConstant& avatar, skeleton::SkeletonPose* pose, skeleton::SkeletonPose* work,
                      UInt32* flags, skeleton::SkeletonPose* start, skeleton::SkeletonPose* stop,
                      const skeleton::SkeletonPose* defaults, const ClipMuscleConstant& clip,
                      const ClipResult& result, const SInt32* binding);

} // namespace animation
} // namespace kinetrel

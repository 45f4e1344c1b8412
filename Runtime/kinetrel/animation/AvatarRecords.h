#pragma once

// The mutable records an animator with an avatar owns beside the avatar's
// read-only constant: what it asks of the next evaluation (settings), what
// survives from one evaluation to the next (state), what one evaluation
// produces (result) and the work buffers of one evaluation (scratch). All
// are made once per binding through the animator's allocator, so that
// evaluations allocate nothing.

#include "Runtime/kinetrel/animation/AvatarConstant.h"
#include "Runtime/kinetrel/human/HumanPose.h"

namespace kinetrel
{
namespace animation
{

struct ControllerState;
struct ControllerScratch;

struct AvatarSettings
{
    float m_DeltaTime = 0.0f;
    SInt32 m_TargetIndex = -1;
    float m_TargetNormalizedTime = 1.0f;
    float m_FeetPivotActive = 1.0f;
    bool m_StabilizeFeet = false;
    bool m_ForceNormalizedTime = false;
    float m_ForcedNormalizedTime = 0.0f;
    bool m_LayersAffectMassCenter = false;
};

struct alignas(16) AvatarState
{
    OffsetPtr<ControllerState> m_ControllerState;
    xform m_RootX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_PivotPosition;
    float m_PivotWeight = 0.5f;
    bool m_FirstEvaluation = true;
};

struct alignas(16) AvatarResult
{
    human::HumanPose m_HumanPose;
    human::HumanPose m_HumanPoseIK;
    skeleton::SkeletonPose* m_SkeletonPose = nullptr;
    xform m_DeltaX;
    xform m_TargetX;
    float m_GravityWeight = 0.0f;
};

struct alignas(16) AvatarScratch
{
    skeleton::SkeletonPose* m_AvatarPose = nullptr;
    skeleton::SkeletonPose* m_AvatarPose2 = nullptr;
    skeleton::SkeletonPose* m_AvatarPose3 = nullptr;
    // Per avatar node, the channel flags (skeleton::NodeFlags).
    UInt32* m_NodeFlags = nullptr;
    // Null for a generic avatar.
    skeleton::SkeletonPose* m_HumanSkeletonPose = nullptr;
    skeleton::SkeletonPose* m_HumanSkeletonPose2 = nullptr;
    skeleton::SkeletonPose* m_HumanSkeletonPose3 = nullptr;
    ControllerScratch* m_ControllerScratch = nullptr;
    xform m_X;
    float m_RootSpeedT = 0.0f, m_RootSpeedQ = 0.0f;
    float m_LeftFootSpeedT = 0.0f, m_LeftFootSpeedQ = 0.0f;
    float m_RightFootSpeedT = 0.0f, m_RightFootSpeedQ = 0.0f;
    bool m_IKOnFeet = false;
};

AvatarSettings* CreateAvatarSettings(const AvatarConstant* constant, memory::Allocator& allocator);
AvatarState* CreateAvatarState(const AvatarConstant* constant, memory::Allocator& allocator);
AvatarResult* CreateAvatarResult(const AvatarConstant* constant, memory::Allocator& allocator);
AvatarScratch* CreateAvatarScratch(const AvatarConstant* constant, memory::Allocator& allocator);
// Settings and state own nothing else.
void ReleaseBlob(void* record, memory::Allocator& allocator);
void DestroyAvatarResult(AvatarResult* result, memory::Allocator& allocator);
// Does not destroy the controller scratch (the animator does that first).
void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator);

} // namespace animation
} // namespace kinetrel

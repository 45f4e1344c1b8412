#pragma once

// An avatar's constant blob: its own skeleton with the default pose, the
// optional human description (human skeleton, hands, handles, colliders,
// bone tables and human parameters) and the root-motion node.

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/kinetrel/human/HumanModel.h"
#include "Runtime/kinetrel/memory/BlobTransfer.h"
#include "Runtime/kinetrel/memory/staticvector.h"
#include "Runtime/kinetrel/skeleton/Skeleton.h"

namespace kinetrel
{
namespace human
{

struct Hand
{
    Hand();
    // Per finger bone, the node in the human skeleton; -1 when absent.
    staticvector<SInt32, kHandBoneCount> m_HandBoneIndex;

    DECLARE_SERIALIZE_NO_PPTR(Hand)
};

struct Handle
{
    xform m_X;
    UInt32 m_ParentHumanIndex = 0xFFFFFFFFu;
    UInt32 m_ID = 0xFFFFFFFFu;

    DECLARE_SERIALIZE_NO_PPTR(Handle)
};

struct Collider
{
    xform m_X;
    UInt32 m_Type = 1;
    UInt32 m_XMotionType = 0;
    UInt32 m_YMotionType = 0;
    UInt32 m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;

    DECLARE_SERIALIZE_NO_PPTR(Collider)
};

struct Human
{
    Human();

    xform m_RootX;
    OffsetPtr<skeleton::Skeleton> m_Skeleton;
    OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    UInt32 m_HandleCount = 0;
    OffsetPtr<Handle> m_Handles;
    UInt32 m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    staticvector<SInt32, kLastBone> m_HumanBoneIndex;
    staticvector<float, kLastBone> m_HumanBoneMass;
    staticvector<SInt32, kLastBone> m_ColliderIndex;
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;

    DECLARE_SERIALIZE_NO_PPTR(Human)
};

} // namespace human

namespace animation
{

struct AvatarConstant
{
    OffsetPtr<skeleton::Skeleton> m_Skeleton;
    OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose;
    OffsetPtr<human::Human> m_Human;
    UInt32 m_HumanSkeletonIndexCount = 0;
    OffsetPtr<SInt32> m_HumanSkeletonIndexArray;
    SInt32 m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;

    DECLARE_SERIALIZE_NO_PPTR(AvatarConstant)
};

// Whether every index the runtime follows is in range: skeletons valid
// (parents before children, axes in range), poses as long as their
// skeletons, human bone, finger and collider indices inside the human
// skeleton and collider array, human skeleton indices and the root-motion
// node inside the avatar skeleton. The reason for the first failure is
// written to reason.
bool IsAvatarConstantValid(const AvatarConstant* constant, const char*& reason);

} // namespace animation

namespace human
{

template<class TransferFunction>
void Hand::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_HandBoneIndex);
}

template<class TransferFunction>
void Handle::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_ParentHumanIndex);
    TRANSFER(m_ID);
}

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_Type);
    TRANSFER(m_XMotionType);
    TRANSFER(m_YMotionType);
    TRANSFER(m_ZMotionType);
    TRANSFER(m_MinLimitX);
    TRANSFER(m_MaxLimitX);
    TRANSFER(m_MaxLimitY);
    TRANSFER(m_MaxLimitZ);
}

template<class TransferFunction>
void Human::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_RootX);
    TRANSFER(m_Skeleton);
    TRANSFER(m_SkeletonPose);
    TRANSFER(m_LeftHand);
    TRANSFER(m_RightHand);
    memory::TransferBlobArray(transfer, "m_Handles", m_HandleCount, m_Handles);
    memory::TransferBlobArray(transfer, "m_ColliderArray", m_ColliderCount, m_ColliderArray);
    TRANSFER(m_HumanBoneIndex);
    TRANSFER(m_HumanBoneMass);
    TRANSFER(m_ColliderIndex);
    TRANSFER(m_Scale);
    TRANSFER(m_ArmTwist);
    TRANSFER(m_ForeArmTwist);
    TRANSFER(m_UpperLegTwist);
    TRANSFER(m_LegTwist);
    TRANSFER(m_ArmStretch);
    TRANSFER(m_LegStretch);
    TRANSFER(m_FeetSpacing);
    TRANSFER(m_HasLeftHand);
    TRANSFER(m_HasRightHand);
    transfer.Align();
}

} // namespace human

namespace animation
{

template<class TransferFunction>
void AvatarConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Skeleton);
    TRANSFER(m_SkeletonPose);
    TRANSFER(m_Human);
    memory::TransferBlobArray(transfer, "m_HumanSkeletonIndexArray", m_HumanSkeletonIndexCount,
                              m_HumanSkeletonIndexArray);
    TRANSFER(m_RootMotionBoneIndex);
    TRANSFER(m_RootMotionBoneX);
}

} // namespace animation
} // namespace kinetrel

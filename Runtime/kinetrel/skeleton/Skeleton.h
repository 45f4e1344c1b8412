#pragma once

// An avatar's skeleton: a flat array of nodes, each naming its parent by
// index (-1 for a root) and optionally an axes record with muscle limits,
// plus one name ID per node. Poses of a skeleton are arrays of xform, one
// per node, in local space (relative to the parent) or global space
// (relative to the avatar root). Masks weight nodes for a layer.

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/kinetrel/math/xform.h"
#include "Runtime/kinetrel/memory/BlobTransfer.h"

namespace kinetrel
{
namespace skeleton
{

struct Node
{
    SInt32 m_ParentId = -1;
    SInt32 m_AxesId = -1;

    DECLARE_SERIALIZE_NO_PPTR(Node)
};

struct Limit
{
    float4 m_Min = float4(1.0f, 1.0f, 1.0f, 1.0f);
    float4 m_Max = float4(-1.0f, -1.0f, -1.0f, -1.0f);

    DECLARE_SERIALIZE_NO_PPTR(Limit)
};

// Per-node axes and limits; angles in radians, one lane per muscle axis.
struct Axes
{
    float4 m_PreQ = float4(0.0f, 0.0f, 0.0f, 1.0f);
    float4 m_PostQ = float4(0.0f, 0.0f, 0.0f, 1.0f);
    float4 m_Sgn = float4(1.0f, 1.0f, 1.0f, 1.0f);
    Limit m_Limit;
    float m_Length = 1.0f;
    UInt32 m_Type = 3;

    DECLARE_SERIALIZE_NO_PPTR(Axes)
};

struct Skeleton
{
    // Shared by m_Node and m_ID.
    UInt32 m_Count = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<UInt32> m_ID;
    UInt32 m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;

    DECLARE_SERIALIZE_NO_PPTR(Skeleton)
};

struct SkeletonPose
{
    UInt32 m_Count = 0;
    OffsetPtr<xform> m_X;

    DECLARE_SERIALIZE_NO_PPTR(SkeletonPose)
};

struct SkeletonMaskElement
{
    UInt32 m_Index = 0;
    float m_Weight = 0.0f;

    DECLARE_SERIALIZE_NO_PPTR(SkeletonMaskElement)
};

struct SkeletonMask
{
    UInt32 m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;

    DECLARE_SERIALIZE_NO_PPTR(SkeletonMask)
};

} // namespace skeleton
} // namespace kinetrel

// Stored nodes and mask elements are two words each.
template<>
inline size_t SerializeTraits<kinetrel::skeleton::Node>::MinStreamSize()
{
    return 8;
}
template<>
inline size_t SerializeTraits<kinetrel::skeleton::SkeletonMaskElement>::MinStreamSize()
{
    return 8;
}

namespace kinetrel
{
namespace skeleton
{

// Node flag words (one per node, written by the layer evaluation): bit k
// (0-11) marks lane k of the node's xform (t.x..t.w, q.x..q.w, s.x..s.w) as
// bound by the generic clip being applied, bit 12 + k as animated in this
// evaluation; bit 24 the node inside the current layer's mask, bit 25 the
// node touched by a generic clip.
enum NodeFlags : UInt32
{
    kNodeAnimatedTRSMask = 0x007F7000u, // t.x-t.z, q, s.x-s.z animated
    kNodeInMask = 1u << 24,
    kNodeTouched = 1u << 25,
    kNodeLayerMask = kNodeInMask | kNodeTouched,
};

// Creation and release through the runtime's allocator. A pose's array may
// be missing after a failed allocation (offset 0 with the count kept).
SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator);
SkeletonPose* CreateSkeletonPose(UInt32 nodeCount, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
SkeletonMask* CreateSkeletonMask(UInt32 count, const SkeletonMaskElement* elements, memory::Allocator& allocator);
void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator);

// Copies between poses.
void CopyPose(const SkeletonPose* source, SkeletonPose* destination);
void CopyPoseToIndices(const SkeletonPose* source, SkeletonPose* destination, UInt32 count, const UInt32* indices);
void CopyPoseMasked(const SkeletonPose* source, SkeletonPose* destination, const UInt32* nodeFlags);

// The first node with that ID, or -1.
int FindNodeIndex(const Skeleton* skeleton, UInt32 id);

// Local and global spaces.
void LocalToGlobalPose(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose);
void LocalToGlobalChain(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose,
                        int nodeIndex, int stopIndex);
void GlobalToLocalChain(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose,
                        int nodeIndex, int stopIndex);
void LocalToGlobalRotationChain(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose,
                                int nodeIndex, int stopIndex);
void GlobalToLocalRotationChain(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose,
                                int nodeIndex, int stopIndex);
// result[i] = reference[i]⁻¹ ∘ pose[i] for every node of result.
void PoseDifference(SkeletonPose* result, const SkeletonPose* pose, const SkeletonPose* reference);
// The mean translation of the nodes the current layer animated (flag bits
// 12-14, 16-22) at a depth below maxDepth (-1: any); zero when none does.
float4 MeanAnimatedTranslation(const Skeleton* skeleton, const SkeletonPose* pose, const UInt32* nodeFlags,
                               int maxDepth);

// Layer mixing on local poses; the layer operations touch only nodes whose
// flags carry bits 24 and 25.
void AddPoseLayer(SkeletonPose* destination, const SkeletonPose* source, float weight, const UInt32* nodeFlags);
void BlendPoseLayer(SkeletonPose* destination, const SkeletonPose* source, float weight, const UInt32* nodeFlags);
void WeightedPoseSum(SkeletonPose* destination, const SkeletonPose* const* poses, const float* weights, UInt32 count);

// Whether every parent precedes its child (node 0 the only root) and every
// axes index lies in the axes array: what the pose routines rely on.
bool IsSkeletonValid(const Skeleton* skeleton);

template<class TransferFunction>
void Node::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ParentId);
    TRANSFER(m_AxesId);
}

template<class TransferFunction>
void Limit::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Min);
    TRANSFER(m_Max);
}

template<class TransferFunction>
void Axes::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_PreQ);
    TRANSFER(m_PostQ);
    TRANSFER(m_Sgn);
    TRANSFER(m_Limit);
    TRANSFER(m_Length);
    TRANSFER(m_Type);
}

template<class TransferFunction>
void Skeleton::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "m_Node", m_Count, m_Node);
    memory::TransferSharedCountBlobArray(transfer, "m_ID", m_Count, m_ID, m_Node);
    memory::TransferBlobArray(transfer, "m_AxesArray", m_AxesCount, m_AxesArray);
}

template<class TransferFunction>
void SkeletonPose::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "m_X", m_Count, m_X);
}

template<class TransferFunction>
void SkeletonMaskElement::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Index);
    TRANSFER(m_Weight);
}

template<class TransferFunction>
void SkeletonMask::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "m_Data", m_Count, m_Data);
}

} // namespace skeleton
} // namespace kinetrel


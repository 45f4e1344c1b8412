#pragma once

// Blend trees: a tree of one-dimensional blend nodes over a float parameter
// each, whose leaves are clips. Evaluating one turns the parameter values
// into one weight per clip leaf and the weighted clip durations into the
// duration of the state that plays it.

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/kinetrel/ValueArray.h"
#include "Runtime/kinetrel/memory/BlobTransfer.h"

namespace kinetrel
{
namespace animation
{

struct BlendTreeNodeConstant
{
    // Parameter of the node's blend; all bits set for none.
    UInt32 m_BlendEventID = 0xFFFFFFFFu;
    // Shared by the two child arrays.
    UInt32 m_ChildCount = 0;
    OffsetPtr<UInt32> m_ChildIndices;
    OffsetPtr<float> m_ChildThresholdArray;
    // Clip of a leaf; all bits set for none.
    UInt32 m_ClipID = 0xFFFFFFFFu;
    // Seconds; negative for a clip played backwards.
    float m_Duration = 0.0f;

    DECLARE_SERIALIZE_NO_PPTR(BlendTreeNodeConstant)
};

struct BlendTreeConstant
{
    // Node 0 is the root; a node comes before its children.
    UInt32 m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
    OffsetPtr<ValueArrayConstant> m_BlendEventArrayConstant;

    DECLARE_SERIALIZE_NO_PPTR(BlendTreeConstant)
};

struct BlendTreeMemory
{
    // The blend parameters' values, shaped by the tree's blend-event
    // constant; null when the tree has none.
    ValueArray* m_BlendEventArray = nullptr;
};

struct BlendTreeWorkspace
{
    float* m_NodeWeightArray = nullptr;
};

struct BlendTreeLeafOutput
{
    float m_BlendValue = 0.0f;
    // -1 ends the valid leaves.
    UInt32 m_ID = 0;
    bool m_Reverse = false;
};

struct BlendTreeOutput
{
    BlendTreeLeafOutput* m_LeafOutputArray = nullptr;
    UInt32 m_MaxLeafCount = 0;
    float m_Duration = 0.0f;
};

void EvaluateBlendTree(const BlendTreeConstant& constant, const BlendTreeMemory& memory, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace);
// The most clips that can carry weight at once: a node counts 1 for its own
// clip, or the most that two neighbouring children count together (a blend
// weights at most two neighbours); 0 for a tree without nodes.
UInt32 MaxSimultaneousClips(const BlendTreeConstant& constant);
// The weight of child k of a one-dimensional node at value x.
float WeightForChild(const float* thresholds, UInt32 childCount, UInt32 child, float x);

BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant* constant, memory::Allocator& allocator);
void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(const BlendTreeConstant* constant, UInt32 maxLeafCount,
                                       memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(const BlendTreeConstant* constant, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// Whether every node exists and every child index names a later node:
// what the evaluation relies on.
bool IsBlendTreeValid(const BlendTreeConstant* constant);

template<class TransferFunction>
void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_BlendEventID);
    memory::TransferBlobArray(transfer, "m_ChildIndices", m_ChildCount, m_ChildIndices);
    memory::TransferSharedCountBlobArray(transfer, "m_ChildThresholdArray", m_ChildCount, m_ChildThresholdArray,
                                         m_ChildIndices);
    TRANSFER(m_ClipID);
    TRANSFER(m_Duration);
}

template<class TransferFunction>
void BlendTreeConstant::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "m_NodeArray", m_NodeCount, m_NodeArray);
    TRANSFER(m_BlendEventArrayConstant);
}

} // namespace animation
} // namespace kinetrel

/*
 * Blend weights come from one forward pass over the node array: the root starts at 1, each blend
 * node splits its weight among its children, and clip nodes that end up with positive weight are
 * appended to the output. The pass indexes children and thresholds unchecked, so it needs a tree
 * that IsBlendTreeValid accepts. Parameter values live in the memory record, node weights in the
 * workspace and results in the output, all made by the create functions here. MaxSimultaneousClips
 * gives a leaf count for sizing the output.
 */
#include "Runtime/kinetrel/animation/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kinetrel
{
namespace animation
{

// Needs thresholds in rising order. With thresholds 0, 1, 3 and x = 1.5, child 0 gets 0 because
// threshold 1 lies below x, child 1 gets (1.5 - 3) / (1 - 3) = 0.75 and child 2 gets (1.5 - 1) /
// (3 - 1) = 0.25, so the weights sum to 1.
float WeightForChild(const float* t, UInt32 childCount, UInt32 k, float x)
{
    if (x >= t[k])
    {
        if (k + 1 == childCount)
            return 1.0f;
        if (t[k + 1] < x)
            return 0.0f;
        // Equal thresholds: the value sits on both, this child takes it.
        return t[k] != t[k + 1] ? (x - t[k + 1]) / (t[k] - t[k + 1]) : 1.0f;
    }
    // A value below the first threshold gives the first child everything. EvaluateBlendTree clamps
    // beforehand, so this serves callers that do not.
    if (k == 0)
        return 1.0f;
    if (t[k - 1] > x)
        return 0.0f;
    return t[k] != t[k - 1] ? (x - t[k - 1]) / (t[k] - t[k - 1]) : 0.0f;
}

void EvaluateBlendTree(const BlendTreeConstant& constant, const BlendTreeMemory& memory, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace)
{
    // Marking each entry first makes the one after the last leaf written end the list. A
    // completely filled array has no end mark, so readers must also stop at m_MaxLeafCount.
    for (UInt32 i = 0; i < output.m_MaxLeafCount; i++)
        output.m_LeafOutputArray[i].m_ID = 0xFFFFFFFFu;
    output.m_Duration = 0.0f;
    UInt32 leaves = 0;
    if (constant.m_NodeCount != 0)
    {
        const OffsetPtr<BlendTreeNodeConstant>* nodes = constant.m_NodeArray.Get();
        const ValueArrayConstant* events = constant.m_BlendEventArrayConstant.Get();
        float* weights = workspace.m_NodeWeightArray;
        // The workspace still holds the previous evaluation's weights. Without the reset, a clip
        // node that no parent names would be reported with its old weight.
        for (UInt32 i = 0; i < constant.m_NodeCount; i++)
            weights[i] = 0.0f;
        weights[0] = 1.0f;
        // Ascending order matters: a parent's weight must be written before its children read
        // theirs.
        for (UInt32 i = 0; i < constant.m_NodeCount; i++)
        {
            const BlendTreeNodeConstant& node = *nodes[i];
            float weight = weights[i];
            if (node.m_ClipID != 0xFFFFFFFFu)
            {
                // Equal thresholds can weight more leaves than the count
                // the outputs were sized by; the surplus is dropped.
                if (weight > 0.0f && leaves < output.m_MaxLeafCount)
                {
                    BlendTreeLeafOutput& leaf = output.m_LeafOutputArray[leaves++];
                    leaf.m_BlendValue = weight;
                    leaf.m_ID = node.m_ClipID;
                    leaf.m_Reverse = node.m_Duration < 0.0f;
                    // Only leaves that were kept count. A 2 second clip at 0.75 and a 4 second
                    // clip played backwards (stored as -4) at 0.25 give 1.5 + 1 = 2.5 seconds.
                    output.m_Duration += std::fabs(node.m_Duration) * weight;
                }
                continue;
            }
            if (node.m_ChildCount == 0)
                continue;
            // A parameter the tree does not list blends at 0.
            float value = 0.0f;
            int found = FindValueIndex(events, node.m_BlendEventID);
            if (found >= 0 && memory.m_BlendEventArray != nullptr)
            {
                // The position found in the constant is not the position of the value: m_Index
                // names the slot within the floats, which is checked before it is read.
                UInt32 slot = events->m_ValueArray[(size_t)found].m_Index;
                if (slot < memory.m_BlendEventArray->m_FloatCount)
                    value = memory.m_BlendEventArray->m_FloatValues[slot];
            }
            const float* thresholds = node.m_ChildThresholdArray.Get();
            // Clamping to the outer thresholds lets an end child take the full weight: 5 on
            // thresholds 0 to 1 blends as 1. Both reads need at least one child, which the check
            // above ensures.
            value = std::max(value, thresholds[0]);
            value = std::min(value, thresholds[node.m_ChildCount - 1]);
            const UInt32* children = node.m_ChildIndices.Get();
            for (UInt32 c = 0; c < node.m_ChildCount; c++)
                weights[children[c]] = WeightForChild(thresholds, node.m_ChildCount, c, value) * weight;
        }
    }
    // With no weighted leaf the sum would stay at 0, so one second is reported instead.
    if (leaves == 0)
        output.m_Duration = 1.0f;
}

// For a node whose three children count 1, 2 and 1, the neighbouring pairs give 3 and 3, so the
// node counts 3.
UInt32 MaxSimultaneousClips(const BlendTreeConstant& constant)
{
    UInt32 nodes = constant.m_NodeCount;
    if (nodes == 0)
        return 0;
    // Children come after their parent, so one pass from the last node up
    // counts each node once: a stored tree sharing a child between parents
    // would make a recursive count take exponential time.
    std::vector<UInt32> counts(nodes, 0);
    // Clip nodes met so far, from the last node up to the current one. It caps each count, and the
    // sum it caps is taken in 64 bits so that it cannot wrap.
    UInt32 clips = 0;
    for (UInt32 i = nodes; i-- > 0;)
    {
        const BlendTreeNodeConstant& node = *constant.m_NodeArray[i];
        UInt32 count = node.m_ClipID != 0xFFFFFFFFu ? 1 : 0;
        clips += count;
        UInt32 previous = 0;
        for (UInt32 c = 0; c < node.m_ChildCount; c++)
        {
            UInt32 index = node.m_ChildIndices[c];
            // Only later nodes have their count filled in by now; an index that breaks the order
            // or the range counts as 0.
            UInt32 child = index > i && index < nodes ? counts[index] : 0;
            // A shared child is appended once per evaluation, so no tree
            // weights more leaves than it has clip nodes.
            count = std::max(count, (UInt32)std::min<UInt64>((UInt64)child + previous, clips));
            previous = child;
        }
        counts[i] = count;
    }
    return counts[0];
}

BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant* constant, memory::Allocator& allocator)
{
    BlendTreeMemory* memory = memory::Construct<BlendTreeMemory>(allocator);
    // A record whose value array is null is still usable: the evaluation then blends each
    // parameter at 0.
    if (memory != nullptr && !constant->m_BlendEventArrayConstant.IsNull())
        memory->m_BlendEventArray = CreateValueArray(constant->m_BlendEventArrayConstant.Get(), allocator);
    return memory;
}

void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    DestroyValueArray(memory->m_BlendEventArray, allocator);
    allocator.Deallocate(memory);
}

BlendTreeOutput* CreateBlendTreeOutput(const BlendTreeConstant*, UInt32 maxLeafCount, memory::Allocator& allocator)
{
    BlendTreeOutput* output = memory::Construct<BlendTreeOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    output->m_LeafOutputArray = memory::ConstructArray<BlendTreeLeafOutput>(allocator, maxLeafCount, 4);
    // If the leaf array could not be allocated the capacity is 0, so the evaluation writes no leaf
    // and does not touch the null pointer.
    output->m_MaxLeafCount = output->m_LeafOutputArray != nullptr ? maxLeafCount : 0;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_LeafOutputArray);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(const BlendTreeConstant* constant, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = memory::Construct<BlendTreeWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    // A tree without nodes needs no weights, so only a tree with nodes fails here.
    workspace->m_NodeWeightArray = memory::AllocateArray<float>(allocator, constant->m_NodeCount, 4);
    // Without its node weights the evaluation would write through null.
    if (constant->m_NodeCount != 0 && workspace->m_NodeWeightArray == nullptr)
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    allocator.Deallocate(workspace->m_NodeWeightArray);
    allocator.Deallocate(workspace);
}

// A null tree counts as valid. The array pointers are checked before the loops that read through
// them.
bool IsBlendTreeValid(const BlendTreeConstant* constant)
{
    if (constant == nullptr)
        return true;
    if (constant->m_NodeCount != 0 && constant->m_NodeArray.IsNull())
        return false;
    if (!IsValueArrayConstantValid(constant->m_BlendEventArrayConstant.Get()))
        return false;
    for (UInt32 i = 0; i < constant->m_NodeCount; i++)
    {
        const BlendTreeNodeConstant* node = constant->m_NodeArray[i].Get();
        if (node == nullptr)
            return false;
        if (node->m_ChildCount != 0 && (node->m_ChildIndices.IsNull() || node->m_ChildThresholdArray.IsNull()))
            return false;
        // Children after their parent: the single forward pass reaches
        // each once, and no cycle is possible.
        for (UInt32 c = 0; c < node->m_ChildCount; c++)
            if (node->m_ChildIndices[c] <= i || node->m_ChildIndices[c] >= constant->m_NodeCount)
                return false;
    }
    return true;
}

} // namespace animation
} // namespace kinetrel

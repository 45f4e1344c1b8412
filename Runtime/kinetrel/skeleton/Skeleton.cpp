/*
 * Creates and frees skeleton poses and masks, copies poses, converts them between local and global
 * space, and mixes them in layers. The conversions follow m_ParentId and rely on the order that
 * IsSkeletonValid checks: the full pass runs forward through the array, while the chain functions
 * walk one branch between a node and an ancestor. Layer functions edit a destination pose in place
 * and choose nodes by the flag words. Several routines size their loops with HeldCount, so a pose
 * whose array is missing counts as empty, while others leave the sizes to the caller.
 */
#include "Runtime/kinetrel/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/kinetrel/math/xformOps.h"

namespace kinetrel
{
namespace skeleton
{
using namespace math;

SkeletonPose* CreateSkeletonPose(UInt32 nodeCount, memory::Allocator& allocator)
{
    SkeletonPose* pose = memory::Construct<SkeletonPose>(allocator, 16);
    if (pose == nullptr)
        return nullptr;
    pose->m_Count = nodeCount;
    if (nodeCount != 0)
        pose->m_X = memory::ConstructArray<xform>(allocator, nodeCount, 16);
    return pose;
}

// A null skeleton gives an empty pose, not a null one.
SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    return CreateSkeletonPose(skeleton != nullptr ? skeleton->m_Count : 0, allocator);
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    // The array goes first, since its offset is stored inside the pose being freed.
    if (!pose->m_X.IsNull())
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

// The elements are copied, so the caller keeps ownership of its own array. Null comes back only
// when the mask object itself cannot be allocated.
SkeletonMask* CreateSkeletonMask(UInt32 count, const SkeletonMaskElement* elements, memory::Allocator& allocator)
{
    SkeletonMask* mask = memory::Construct<SkeletonMask>(allocator, 4);
    if (mask == nullptr)
        return nullptr;
    SkeletonMaskElement* copy = memory::ConstructArray<SkeletonMaskElement>(allocator, count, 4);
    if (copy == nullptr)
        return mask; // an empty mask rather than a count without storage
    mask->m_Count = count;
    mask->m_Data = copy;
    for (UInt32 i = 0; i < count; i++)
        copy[i] = elements[i];
    return mask;
}

void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    if (!mask->m_Data.IsNull())
        allocator.Deallocate(mask->m_Data.Get());
    allocator.Deallocate(mask);
}

namespace
{
// The transforms a pose really holds: none when its array is missing.
UInt32 HeldCount(const SkeletonPose* pose)
{
    return pose->m_X.IsNull() ? 0 : pose->m_Count;
}
} // namespace

void CopyPose(const SkeletonPose* source, SkeletonPose* destination)
{
    // Poses of different size share their leading nodes: 5 transforms copied into 3 fill those 3,
    // and in the opposite case the last 2 of the destination stay as they were.
    UInt32 count = std::min(HeldCount(source), HeldCount(destination));
    if (count != 0)
        std::memcpy(destination->m_X.Get(), source->m_X.Get(), count * sizeof(xform));
}

// Scatters the source: with indices {4, 0}, source 0 lands in node 4 and source 1 in node 0. Where
// an index repeats, the later entry wins. Neither the count nor the indices are checked against
// the poses, so the caller must keep both in range.
void CopyPoseToIndices(const SkeletonPose* source, SkeletonPose* destination, UInt32 count, const UInt32* indices)
{
    const xform* from = source->m_X.Get();
    xform* to = destination->m_X.Get();
    for (UInt32 i = 0; i < count; i++)
        to[indices[i]] = from[i];
}

void CopyPoseMasked(const SkeletonPose* source, SkeletonPose* destination, const UInt32* nodeFlags)
{
    UInt32 count = std::min(HeldCount(source), HeldCount(destination));
    const xform* from = source->m_X.Get();
    xform* to = destination->m_X.Get();
    // Bit 24 alone is enough here, unlike the layer functions, which also require bit 25.
    for (UInt32 i = 0; i < count; i++)
        if (nodeFlags[i] & kNodeInMask)
            to[i] = from[i];
}

int FindNodeIndex(const Skeleton* skeleton, UInt32 id)
{
    if (skeleton == nullptr || skeleton->m_ID.IsNull())
        return -1;
    const UInt32* ids = skeleton->m_ID.Get();
    for (UInt32 i = 0; i < skeleton->m_Count; i++)
        if (ids[i] == id)
            return (int)i;
    return -1;
}

void LocalToGlobalPose(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose)
{
    UInt32 count = skeleton->m_Count;
    // The root is written without a loop test below, so an empty skeleton has to leave before
    // that.
    if (count == 0)
        return;
    const Node* nodes = skeleton->m_Node.Get();
    const xform* local = localPose->m_X.Get();
    xform* global = globalPose->m_X.Get();
    global[0] = local[0];
    // One forward pass suffices because a parent has a lower index than its child, so
    // global[parent] is already final when it is read.
    for (UInt32 i = 1; i < count; i++)
        global[i] = Mul(global[nodes[i].m_ParentId], local[i]);
}

// Refreshes the global transforms from stopIndex down to nodeIndex, both included. The parent of
// stopIndex is not recomputed, so its global transform must already be current. If stopIndex is
// not on the path, the recursion runs up to the root.
void LocalToGlobalChain(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose,
                        int nodeIndex, int stopIndex)
{
    const Node* nodes = skeleton->m_Node.Get();
    const xform* local = localPose->m_X.Get();
    xform* global = globalPose->m_X.Get();
    int parent = nodes[nodeIndex].m_ParentId;
    if (parent == -1)
    {
        global[nodeIndex] = local[nodeIndex];
        return;
    }
    // Ancestors are computed before the node's own product. For the chain 0, 2, 5 with stopIndex
    // 2, node 2 is built from the existing global[0], then node 5 from the new global[2].
    if (nodeIndex != stopIndex)
        LocalToGlobalChain(skeleton, localPose, globalPose, parent, stopIndex);
    global[nodeIndex] = Mul(global[parent], local[nodeIndex]);
}

// The reverse of LocalToGlobalChain, with stopIndex again included. The global transform of every
// parent met on the way must be valid, also that of the parent of stopIndex.
void GlobalToLocalChain(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose,
                        int nodeIndex, int stopIndex)
{
    const Node* nodes = skeleton->m_Node.Get();
    const xform* global = globalPose->m_X.Get();
    xform* local = localPose->m_X.Get();
    // Going upward, a parent's slot is read for its child before it is written itself, so the walk
    // still works when both poses share one array.
    for (int i = nodeIndex;;)
    {
        int parent = nodes[i].m_ParentId;
        if (parent == -1)
        {
            local[i] = global[i];
            return;
        }
        local[i] = InvMul(global[parent], global[i]);
        if (i == stopIndex)
            return;
        i = parent;
    }
}

// Follows the same path as LocalToGlobalChain but changes only q, leaving translation and scale as
// they were.
void LocalToGlobalRotationChain(const Skeleton* skeleton, const SkeletonPose* localPose, SkeletonPose* globalPose,
                                int nodeIndex, int stopIndex)
{
    const Node* nodes = skeleton->m_Node.Get();
    const xform* local = localPose->m_X.Get();
    xform* global = globalPose->m_X.Get();
    int parent = nodes[nodeIndex].m_ParentId;
    if (parent == -1)
    {
        global[nodeIndex].q = local[nodeIndex].q;
        return;
    }
    if (nodeIndex != stopIndex)
        LocalToGlobalRotationChain(skeleton, localPose, globalPose, parent, stopIndex);
    // Normalising at each link keeps rounding errors from building up along a long chain.
    global[nodeIndex].q = Normalize(QuatMul(global[parent].q, local[nodeIndex].q));
}

void GlobalToLocalRotationChain(const Skeleton* skeleton, const SkeletonPose* globalPose, SkeletonPose* localPose,
                                int nodeIndex, int stopIndex)
{
    const Node* nodes = skeleton->m_Node.Get();
    const xform* global = globalPose->m_X.Get();
    xform* local = localPose->m_X.Get();
    for (int i = nodeIndex;;)
    {
        int parent = nodes[i].m_ParentId;
        if (parent == -1)
        {
            local[i].q = global[i].q;
            return;
        }
        // The conjugate equals the inverse only for unit quaternions, so the global rotations must
        // come in normalised.
        local[i].q = Normalize(QuatMul(QuatConj(global[parent].q), global[i].q));
        if (i == stopIndex)
            return;
        i = parent;
    }
}

void PoseDifference(SkeletonPose* result, const SkeletonPose* pose, const SkeletonPose* reference)
{
    // Only the result is asked for its size; pose and reference must hold at least as many
    // transforms.
    UInt32 count = HeldCount(result);
    xform* out = result->m_X.Get();
    const xform* x = pose->m_X.Get();
    const xform* r = reference->m_X.Get();
    for (UInt32 i = 0; i < count; i++)
        out[i] = InvMul(r[i], x[i]);
}

float4 MeanAnimatedTranslation(const Skeleton* skeleton, const SkeletonPose* pose, const UInt32* nodeFlags,
                               int maxDepth)
{
    const Node* nodes = skeleton->m_Node.Get();
    const xform* x = pose->m_X.Get();
    float4 sum;
    float count = 0.0f;
    for (UInt32 i = 0; i < skeleton->m_Count; i++)
    {
        // One animated lane is enough to qualify, even a rotation or scale lane; the node's
        // translation then enters the mean although it may not be animated itself.
        if ((nodeFlags[i] & kNodeAnimatedTRSMask) == 0)
            continue;
        // Depth is the number of steps to the root, and counting ends once maxDepth is reached.
        // With maxDepth 2 the root (0) and its children (1) count and grandchildren do not; with 0
        // no node qualifies.
        if (maxDepth != -1)
        {
            int depth = 0;
            for (int p = nodes[i].m_ParentId; p != -1 && depth < maxDepth; p = nodes[p].m_ParentId)
                depth++;
            if (depth >= maxDepth)
                continue;
        }
        sum = sum + x[i].t;
        count += 1.0f;
    }
    // No qualifying node gives zero, not the quotient 0/0.
    if (count == 0.0f)
        return float4();
    return sum * Rcp(count);
}

void AddPoseLayer(SkeletonPose* destination, const SkeletonPose* source, float weight, const UInt32* nodeFlags)
{
    // Written so that a NaN weight leaves the pose untouched, as a zero or negative one does.
    if (!(weight > 0.0f))
        return;
    UInt32 count = HeldCount(destination);
    xform* d = destination->m_X.Get();
    const xform* s = source->m_X.Get();
    for (UInt32 i = 0; i < count; i++)
        if ((nodeFlags[i] & kNodeLayerMask) == kNodeLayerMask)
            d[i] = Mul(d[i], WeightXform(s[i], weight));
}

void BlendPoseLayer(SkeletonPose* destination, const SkeletonPose* source, float weight, const UInt32* nodeFlags)
{
    if (!(weight > 0.0f))
        return;
    UInt32 count = HeldCount(destination);
    xform* d = destination->m_X.Get();
    const xform* r = source->m_X.Get();
    // Full weight copies the source exactly, without the rounding of the blend below, and covers
    // weights above 1 so that rest cannot turn negative.
    if (weight >= 1.0f)
    {
        for (UInt32 i = 0; i < count; i++)
            if ((nodeFlags[i] & kNodeLayerMask) == kNodeLayerMask)
                d[i] = r[i];
        return;
    }
    float rest = 1.0f - weight;
    for (UInt32 i = 0; i < count; i++)
    {
        if ((nodeFlags[i] & kNodeLayerMask) != kNodeLayerMask)
            continue;
        xform& x = d[i];
        const xform& y = r[i];
        x.t = x.t + weight * (y.t - x.t);
        // q and -q are the same rotation; taking the one on the same side as x.q makes the blend
        // follow the shorter way.
        float4 q = std::signbit(Dot(x.q, y.q)) ? -y.q : y.q;
        x.q = Normalize(x.q + weight * (q - x.q));
        // Scale blends by ratio, not by difference: from 1 to 4 at weight 0.5 gives 2, where a
        // linear blend would give 2.5.
        x.s = float4(std::pow(x.s.x, rest) * std::pow(y.s.x, weight), std::pow(x.s.y, rest) * std::pow(y.s.y, weight),
                     std::pow(x.s.z, rest) * std::pow(y.s.z, weight), std::pow(x.s.w, rest) * std::pow(y.s.w, weight));
    }
}

// Replaces the destination with the weighted mix of the poses. Each pose must hold at least as
// many transforms as the destination, and with a count of 0 the result is the identity.
void WeightedPoseSum(SkeletonPose* destination, const SkeletonPose* const* poses, const float* weights, UInt32 count)
{
    UInt32 nodes = HeldCount(destination);
    xform* d = destination->m_X.Get();
    // Starting values are neutral for what follows: zero for the sums of translation and rotation,
    // one for the product of scales.
    for (UInt32 i = 0; i < nodes; i++)
        d[i] = xform(float4(), float4(), float4(1.0f, 1.0f, 1.0f, 1.0f));
    float total = 0.0f;
    for (UInt32 k = 0; k < count; k++)
    {
        float w = weights[k];
        const xform* p = poses[k]->m_X.Get();
        for (UInt32 i = 0; i < nodes; i++)
        {
            xform& x = d[i];
            x.t = x.t + w * p[i].t;
            // Each rotation is flipped to the side of the sum so far, so opposite signs of equal
            // rotations do not cancel. The first pose meets a zero sum and goes in unchanged.
            x.q = Dot(x.q, p[i].q) < 0.0f ? x.q - w * p[i].q : x.q + w * p[i].q;
            x.s = x.s * float4(std::pow(p[i].s.x, w), std::pow(p[i].s.y, w), std::pow(p[i].s.z, w),
                               std::pow(p[i].s.w, w));
        }
        total += w;
    }
    // Weight missing from a full 1 goes to the identity rotation: weights 0.25 and 0.5 leave 0.25.
    // Translation and scale need no such step, since their starting values already stand for the
    // missing share. Totals above 1 add nothing.
    float rest = std::min(1.0f, std::max(0.0f, 1.0f - total));
    for (UInt32 i = 0; i < nodes; i++)
        d[i].q = Normalize(d[i].q + float4(0.0f, 0.0f, 0.0f, rest));
}

// A null skeleton passes. Because each parent index is lower than its child's, a walk along
// m_ParentId cannot loop and must end at node 0.
bool IsSkeletonValid(const Skeleton* skeleton)
{
    if (skeleton == nullptr)
        return true;
    // Array presence is settled before the loop reads any node.
    if (skeleton->m_Count != 0 && (skeleton->m_Node.IsNull() || skeleton->m_ID.IsNull()))
        return false;
    if (skeleton->m_AxesCount != 0 && skeleton->m_AxesArray.IsNull())
        return false;
    const Node* nodes = skeleton->m_Node.Get();
    for (UInt32 i = 0; i < skeleton->m_Count; i++)
    {
        SInt32 parent = nodes[i].m_ParentId;
        // Node 0 is the root; every other parent comes before its child.
        if (i == 0 ? parent != -1 : (parent < 0 || (UInt32)parent >= i))
            return false;
        // -1 means no axes. Other negative values are rejected here, although NodeAxes would treat
        // them as none.
        SInt32 axes = nodes[i].m_AxesId;
        if (axes < -1 || (axes >= 0 && (UInt32)axes >= skeleton->m_AxesCount))
            return false;
    }
    return true;
}

} // namespace skeleton
} // namespace kinetrel

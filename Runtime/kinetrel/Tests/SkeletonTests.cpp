/*
 * Checks skeleton poses on very small skeletons with numbers that can be worked by hand: creating
 * and copying, turning local into global space and back, and blending. Skeletons are built with a
 * Builder, while poses come from a CountingAllocator and go back through DestroySkeletonPose at
 * the end of each test. Calls that take flags expect one UInt32 per node, whose bits decide
 * whether the node takes part. Destination poses are reused between checks, so an expected value
 * can rest on an earlier call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/skeleton/Skeleton.h"

using namespace kinetrel;
using namespace kinetrel::skeleton;
using kinetrel::test::Builder;
using kinetrel::test::CountingAllocator;

namespace
{
// A chain 0 <- 1 <- 2 and a second child 3 of node 0.
Skeleton* MakeSkeleton(Builder& b)
{
    Skeleton* s = b.New<Skeleton>();
    Node nodes[4];
    nodes[1].m_ParentId = 0;
    nodes[2].m_ParentId = 1;
    nodes[3].m_ParentId = 0;
    b.Array({nodes[0], nodes[1], nodes[2], nodes[3]}, s->m_Count, s->m_Node);
    // Id 11 is given to nodes 1 and 3 on purpose, so that a lookup has two candidates.
    b.Array<UInt32>({10, 11, 12, 11}, s->m_Count, s->m_ID);
    return s;
}

// Rotation and scale keep the defaults of xform, the identity.
xform Translation(float x, float y, float z)
{
    xform t;
    t.t = float4(x, y, z, 0);
    return t;
}

// Compares lane by lane, so q and -q count as different although they are the same rotation.
void ExpectNear(const float4& a, const float4& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

// A layer blend needs both bits on a node; the layer test below shows that one alone changes
// nothing.
const UInt32 kLayerNode = kNodeInMask | kNodeTouched;
} // namespace

TEST(KinetrelSkeletonPose, CreationCopiesAndLookup)
{
    Builder b;
    CountingAllocator allocator;
    Skeleton* s = MakeSkeleton(b);
    SkeletonPose* pose = CreateSkeletonPose(s, allocator);
    ASSERT_EQ(4u, pose->m_Count);
    EXPECT_EQ(xform(), pose->m_X[3]);
    // The u suffix picks the overload that takes a count. A plain 0 could just as well convert to
    // a null skeleton pointer.
    SkeletonPose* empty = CreateSkeletonPose(0u, allocator);
    EXPECT_TRUE(empty->m_X.IsNull());
    SkeletonPose* six = CreateSkeletonPose(6u, allocator);
    for (UInt32 i = 0; i < 6; i++)
        six->m_X[i] = Translation((float)i + 1, 0, 0);
    // The poses differ in size: the first four of the six nodes are copied, and node 3 gets x = 4.
    CopyPose(six, pose);
    EXPECT_EQ(4.0f, pose->m_X[3].t.x);
    CopyPose(empty, pose);
    UInt32 flags[4] = {kNodeTouched, kNodeInMask, 0, kNodeInMask};
    SkeletonPose* masked = CreateSkeletonPose(s, allocator);
    CopyPoseMasked(six, masked, flags);
    EXPECT_EQ(0.0f, masked->m_X[0].t.x); // bit 25 alone copies nothing
    EXPECT_EQ(2.0f, masked->m_X[1].t.x);
    EXPECT_EQ(4.0f, masked->m_X[3].t.x);
    UInt32 indices[2] = {3, 0};
    // Source node i goes to destination node indices[i]: source 0 with x = 1 lands in node 3, and
    // source 1 with x = 2 in node 0.
    CopyPoseToIndices(six, masked, 2, indices);
    EXPECT_EQ(1.0f, masked->m_X[3].t.x);
    EXPECT_EQ(2.0f, masked->m_X[0].t.x);
    // Nodes 1 and 3 share this id, and the lower index is returned.
    EXPECT_EQ(1, FindNodeIndex(s, 11));
    EXPECT_EQ(-1, FindNodeIndex(s, 99));
    SkeletonMaskElement elements[2] = {{1, 0.5f}, {3, 1.0f}};
    SkeletonMask* mask = CreateSkeletonMask(2, elements, allocator);
    EXPECT_EQ(3u, mask->m_Data[1].m_Index);
    DestroySkeletonMask(mask, allocator);
    for (SkeletonPose* p : {pose, empty, six, masked})
        DestroySkeletonPose(p, allocator);
    DestroySkeletonPose(nullptr, allocator);
}

TEST(KinetrelSkeletonChains, LocalAndGlobalSpacesRoundTrip)
{
    Builder b;
    CountingAllocator allocator;
    Skeleton* s = MakeSkeleton(b);
    SkeletonPose* local = CreateSkeletonPose(s, allocator);
    SkeletonPose* global = CreateSkeletonPose(s, allocator);
    SkeletonPose* back = CreateSkeletonPose(s, allocator);
    float h = std::sqrt(0.5f);
    // A quarter turn about z at (1, 0, 0). It carries node 1's offset (1, 0, 0) to (0, 1, 0),
    // giving (1, 1, 0), and node 2's offset (0, 2, 0) to (-2, 0, 0), giving (-1, 1, 0).
    local->m_X[0] = xform(float4(1, 0, 0, 0), float4(0, 0, h, h), float4(1, 1, 1, 1));
    local->m_X[1] = Translation(1, 0, 0);
    local->m_X[2] = xform(float4(0, 2, 0, 0), float4(h, 0, 0, h), float4(2, 2, 2, 1));
    local->m_X[3] = Translation(0, 0, 5);
    LocalToGlobalPose(s, local, global);
    ExpectNear(float4(1, 1, 0, 0), global->m_X[1].t);
    ExpectNear(float4(-1, 1, 0, 0), global->m_X[2].t);

    // The chain from node 2 up to the root gives the same as the whole pose.
    SkeletonPose* chain = CreateSkeletonPose(s, allocator);
    // A stop of -1 lets the chain run through the root. Node 3 is not on the way from node 2, so
    // the loop below compares nodes 0 to 2.
    LocalToGlobalChain(s, local, chain, 2, -1);
    ExpectNear(global->m_X[2].t, chain->m_X[2].t);
    GlobalToLocalChain(s, global, back, 2, -1);
    for (int i = 0; i < 3; i++)
    {
        ExpectNear(local->m_X[i].t, back->m_X[i].t, 1e-4f);
        ExpectNear(local->m_X[i].q, back->m_X[i].q);
        ExpectNear(local->m_X[i].s, back->m_X[i].s, 1e-4f);
    }
    // With the stop at the node itself only that node is computed.
    SkeletonPose* single = CreateSkeletonPose(s, allocator);
    GlobalToLocalChain(s, global, single, 2, 2);
    // Node 1 still has its first value, the identity, so the call did not go on to the parent.
    EXPECT_EQ(xform(), single->m_X[1]);
    // Rotation chains leave translation and scale alone.
    SkeletonPose* rotations = CreateSkeletonPose(s, allocator);
    LocalToGlobalRotationChain(s, local, rotations, 2, -1);
    ExpectNear(global->m_X[2].q, rotations->m_X[2].q);
    EXPECT_EQ(float4(), rotations->m_X[2].t);

    SkeletonPose* difference = CreateSkeletonPose(s, allocator);
    // The difference of a pose with itself has the identity as its rotation.
    PoseDifference(difference, global, global);
    ExpectNear(float4(0, 0, 0, 1), difference->m_X[2].q);
    for (SkeletonPose* p : {local, global, back, chain, single, rotations, difference})
        DestroySkeletonPose(p, allocator);
}

TEST(KinetrelSkeletonChains, MeanAnimatedTranslationCountsOnlyAnimatedNodesAboveTheDepth)
{
    Builder b;
    CountingAllocator allocator;
    Skeleton* s = MakeSkeleton(b);
    SkeletonPose* pose = CreateSkeletonPose(s, allocator);
    for (UInt32 i = 0; i < 4; i++)
        pose->m_X[i] = Translation(2.0f * i, 1, 0);
    // Only nodes 0 and 2 have a bit that counts. Their x values are 0 and 4, so the mean is 2, and
    // y is 1 at both.
    UInt32 flags[4] = {1u << 12, 1u << 15, 1u << 18, 1u << 23}; // t.x, t.w (ignored), q.z, s.w (ignored)
    float4 mean = MeanAnimatedTranslation(s, pose, flags, -1);
    // The allowed error is relative, as for a reciprocal, so a mean of 2 gets twice the tolerance
    // of a mean of 1.
    EXPECT_NEAR(2.0f, mean.x, 2.0f * math::kRcpTolerance);
    EXPECT_NEAR(1.0f, mean.y, math::kRcpTolerance);
    // A last argument of 1 shuts out node 2 and leaves node 0, whose x is 0.
    EXPECT_FLOAT_EQ(0.0f, MeanAnimatedTranslation(s, pose, flags, 1).x);
    // No qualifying node gives zero, not a quotient 0/0.
    float4 none = MeanAnimatedTranslation(s, pose, flags, 0);
    EXPECT_EQ(float4(), none);
    DestroySkeletonPose(pose, allocator);
}

TEST(KinetrelPoseBlending, LayerBlendsFollowTheirFlagsAndWeights)
{
    CountingAllocator allocator;
    SkeletonPose* d = CreateSkeletonPose(3u, allocator);
    SkeletonPose* r = CreateSkeletonPose(3u, allocator);
    UInt32 flags[3] = {kLayerNode, kNodeInMask, kNodeTouched};
    for (int i = 0; i < 3; i++)
    {
        r->m_X[i].t = float4(4, 0, 0, 0);
        r->m_X[i].s = float4(4, 4, 4, 1);
        r->m_X[i].q = float4(0, 0, 0, -1); // the same rotation as the destination's
    }
    BlendPoseLayer(d, r, 0.0f, flags);
    EXPECT_EQ(xform(), d->m_X[0]);
    // Translation is mixed linearly, 0.5 * 4 = 2. Scale is mixed by powers, 4^0.5 = 2, where a
    // linear mix would give 2.5. The source's -identity has to be flipped first, or the two
    // rotations would cancel to zero.
    BlendPoseLayer(d, r, 0.5f, flags);
    EXPECT_FLOAT_EQ(2.0f, d->m_X[0].t.x);
    EXPECT_FLOAT_EQ(2.0f, d->m_X[0].s.x);
    ExpectNear(float4(0, 0, 0, 1), d->m_X[0].q);
    EXPECT_EQ(xform(), d->m_X[1]);
    EXPECT_EQ(xform(), d->m_X[2]);
    // A weight above 1 acts as 1. The result is exactly the source, including its rotation's
    // negative w.
    BlendPoseLayer(d, r, 1.5f, flags);
    EXPECT_EQ(r->m_X[0], d->m_X[0]);

    // Adding half of a 90° turn about x gives normalize(0.5 sin 45°, 0, 0,
    // cos 45°), not a 45° turn.
    SkeletonPose* a = CreateSkeletonPose(1u, allocator);
    SkeletonPose* turn = CreateSkeletonPose(1u, allocator);
    float h = std::sqrt(0.5f);
    turn->m_X[0].q = float4(h, 0, 0, h);
    AddPoseLayer(a, turn, 0.5f, flags);
    // Only the vector part is scaled by the weight. The length is about 0.79, so the result is
    // about (0.447, 0, 0, 0.894), a turn of some 53°.
    float length = std::sqrt(0.25f * 0.5f + 0.5f);
    ExpectNear(float4(0.5f * h / length, 0, 0, h / length), a->m_X[0].q);
    for (SkeletonPose* p : {d, r, a, turn})
        DestroySkeletonPose(p, allocator);
}

TEST(KinetrelPoseBlending, WeightedPoseSumGivesTheRestToTheIdentity)
{
    CountingAllocator allocator;
    SkeletonPose* d = CreateSkeletonPose(1u, allocator);
    SkeletonPose* p = CreateSkeletonPose(1u, allocator);
    SkeletonPose* n = CreateSkeletonPose(1u, allocator);
    float h = std::sqrt(0.5f);
    p->m_X[0] = xform(float4(4, 0, 0, 0), float4(h, 0, 0, h), float4(4, 1, 1, 1));
    const SkeletonPose* poses[] = {p, n};
    float quarter[] = {0.25f};
    // The weight left over, 0.75, goes to the identity and adds 0.75 to the rotation's w.
    // Translation is 0.25 * 4 = 1, and scale is 4^0.25, the square root of 2.
    WeightedPoseSum(d, poses, quarter, 1);
    EXPECT_FLOAT_EQ(1.0f, d->m_X[0].t.x);
    ExpectNear(math::Normalize(float4(0.25f * h, 0, 0, 0.25f * h + 0.75f)), d->m_X[0].q);
    EXPECT_NEAR(std::sqrt(2.0f), d->m_X[0].s.x, 1e-5f);
    // With a count of 0 the identity gets the whole weight, and the earlier result in d is
    // replaced.
    WeightedPoseSum(d, poses, quarter, 0);
    ExpectNear(float4(0, 0, 0, 1), d->m_X[0].q);
    // A rotation opposite to the running sum is added flipped.
    n->m_X[0].q = float4(-h, 0, 0, -h);
    float halves[] = {0.5f, 0.5f};
    WeightedPoseSum(d, poses, halves, 2);
    ExpectNear(float4(h, 0, 0, h), d->m_X[0].q);
    for (SkeletonPose* x : {d, p, n})
        DestroySkeletonPose(x, allocator);
}

TEST(KinetrelSkeleton, ParentsAfterChildrenOrAxesOutOfRangeAreInvalid)
{
    Builder b;
    Skeleton* s = MakeSkeleton(b);
    EXPECT_TRUE(IsSkeletonValid(s));
    // Node 1 now names a later node as its parent. A single pass in index order needs each parent
    // to be done before its children.
    s->m_Node[1].m_ParentId = 2;
    EXPECT_FALSE(IsSkeletonValid(s));
    // The parent is put right first, so the next failure can come only from the axes index.
    s->m_Node[1].m_ParentId = 0;
    s->m_Node[2].m_AxesId = 0; // no axes records
    EXPECT_FALSE(IsSkeletonValid(s));
}

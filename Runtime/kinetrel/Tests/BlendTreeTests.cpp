/*
 * Checks blend tree weights, clip counts, validation and evaluation on trees whose nodes sit in
 * one flat array and name their children by index into it. A test builds its tree with the
 * Builder, then either queries it directly or hands it to Evaluated, which allocates the working
 * buffers, sets the parameter and evaluates at once. Leaf results fill the output from slot 0, and
 * an ID of 0xFFFFFFFF marks a slot that got no leaf.
 */
#include <gtest/gtest.h>

#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/animation/BlendTree.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using kinetrel::test::Builder;
using kinetrel::test::CountingAllocator;

namespace
{
// Holds one finished evaluation, so its output can be read until the object leaves scope. The
// allocator is a member too, and is still alive when the destructor body hands the three buffers
// back to it.
struct Evaluated
{
    CountingAllocator allocator;
    BlendTreeMemory* memory;
    BlendTreeOutput* output;
    BlendTreeWorkspace* workspace;

    // A maxLeaves of 0 sizes the output by MaxSimultaneousClips, so these tests also rely on that
    // count being right for the tree.
    Evaluated(const BlendTreeConstant* tree, float value, UInt32 maxLeaves = 0)
    {
        memory = CreateBlendTreeMemory(tree, allocator);
        output = CreateBlendTreeOutput(tree, maxLeaves ? maxLeaves : MaxSimultaneousClips(*tree), allocator);
        workspace = CreateBlendTreeWorkspace(tree, allocator);
        // Only the first float slot is set, which is why the trees here list one parameter at
        // most. The guard lets trees without a float parameter through.
        if (memory->m_BlendEventArray != nullptr && memory->m_BlendEventArray->m_FloatCount > 0)
            memory->m_BlendEventArray->m_FloatValues[0] = value;
        EvaluateBlendTree(*tree, *memory, *output, *workspace);
    }
    ~Evaluated()
    {
        DestroyBlendTreeMemory(memory, allocator);
        DestroyBlendTreeOutput(output, allocator);
        DestroyBlendTreeWorkspace(workspace, allocator);
    }
};
} // namespace

TEST(KinetrelBlendTree, WeightForChildSharesBetweenNeighbours)
{
    // Between 0 and 1, the value 0.25 leaves 1 - 0.25 = 0.75 for the first child and 0.25 for the
    // second. A value exactly on the middle threshold gives that child everything and both
    // neighbours 0.
    float two[] = {0.0f, 1.0f}, three[] = {0.0f, 0.5f, 1.0f};
    EXPECT_FLOAT_EQ(0.75f, WeightForChild(two, 2, 0, 0.25f));
    EXPECT_FLOAT_EQ(0.25f, WeightForChild(two, 2, 1, 0.25f));
    EXPECT_FLOAT_EQ(0.0f, WeightForChild(three, 3, 0, 0.5f));
    EXPECT_FLOAT_EQ(1.0f, WeightForChild(three, 3, 1, 0.5f));
    EXPECT_FLOAT_EQ(0.0f, WeightForChild(three, 3, 2, 0.5f));
}

TEST(KinetrelBlendTree, LeavesCarryWeightsReverseFlagsAndTheDuration)
{
    Builder b;
    // The blend's children 1, 2, 3 are node indices, while 10, 11, 12 are the leaf IDs that reach
    // the output. At 0.8 the value lies 0.3 into the 0.5 wide gap, so leaf 12 weighs 0.6 and leaf
    // 11 weighs 0.4. The negative length of leaf 11 sets its reverse flag and counts as 3 in the
    // duration: 0.4 * 3 + 0.6 * 4 = 3.6. Leaf 10 has no weight and takes no slot.
    BlendTreeConstant* tree = b.Tree({b.Blend(5, {1, 2, 3}, {0.0f, 0.5f, 1.0f}), b.Leaf(10, 2.0f), b.Leaf(11, -3.0f),
                                      b.Leaf(12, 4.0f)},
                                     b.Values({{5, kFloatType}}));
    EXPECT_EQ(2u, MaxSimultaneousClips(*tree));
    Evaluated e(tree, 0.8f);
    EXPECT_NEAR(0.4f, e.output->m_LeafOutputArray[0].m_BlendValue, 1e-6f);
    EXPECT_EQ(11u, e.output->m_LeafOutputArray[0].m_ID);
    EXPECT_TRUE(e.output->m_LeafOutputArray[0].m_Reverse);
    EXPECT_NEAR(0.6f, e.output->m_LeafOutputArray[1].m_BlendValue, 1e-6f);
    EXPECT_EQ(12u, e.output->m_LeafOutputArray[1].m_ID);
    EXPECT_NEAR(3.6f, e.output->m_Duration, 1e-5f);
    // Clamped to the thresholds.
    Evaluated low(tree, -3.0f);
    // At -3 the value counts as 0, so leaf 10 plays alone and the second slot stays unused.
    EXPECT_EQ(10u, low.output->m_LeafOutputArray[0].m_ID);
    EXPECT_EQ(0xFFFFFFFFu, low.output->m_LeafOutputArray[1].m_ID);
}

TEST(KinetrelBlendTree, CountsAndEmptyTrees)
{
    Builder b;
    BlendTreeConstant* nested =
        b.Tree({b.Blend(5, {1, 2}, {0, 1}), b.Blend(5, {3, 4}, {0, 1}), b.Blend(5, {5, 6}, {0, 1}), b.Leaf(1, 1),
                b.Leaf(2, 1), b.Leaf(3, 1), b.Leaf(4, 1)},
               nullptr);
    // The root blends nodes 1 and 2, and each of them blends two leaves, so 2 + 2 clips can play
    // together.
    EXPECT_EQ(4u, MaxSimultaneousClips(*nested));
    BlendTreeConstant* empty = b.Tree({}, nullptr);
    EXPECT_EQ(0u, MaxSimultaneousClips(*empty));
    Evaluated e(empty, 0.0f);
    // A tree with no leaves reports a duration of 1, not 0.
    EXPECT_EQ(1.0f, e.output->m_Duration);
}

// Only neighbouring children blend together, so a tree counts the best pair
// of neighbours, not all of its clips.
TEST(KinetrelBlendTree, MaxSimultaneousClipsCountsTheHeaviestPairOfNeighbours)
{
    Builder b;
    // In the fourth case the children weigh 2, 1 and 2 clips. The neighbour sums are 2 + 1 and 1 +
    // 2, so the answer is 3; the two outer pairs never blend with each other, and a plain total
    // would give 5.
    const struct
    {
        const char* what;
        BlendTreeConstant* tree;
        UInt32 clips;
    } cases[] = {
        {"one clip", b.Tree({b.Leaf(1, 1)}, nullptr), 1},
        {"three clips side by side", b.Tree({b.Blend(5, {1, 2, 3}, {0, 0.5f, 1}), b.Leaf(1, 1), b.Leaf(2, 1),
                                             b.Leaf(3, 1)},
                                            nullptr),
         2},
        {"a pair between two clips",
         b.Tree({b.Blend(5, {1, 2, 5}, {0, 0.5f, 1}), b.Leaf(1, 1), b.Blend(5, {3, 4}, {0, 1}), b.Leaf(2, 1),
                 b.Leaf(3, 1), b.Leaf(4, 1)},
                nullptr),
         3},
        {"a pair, then a lone clip, then a pair",
         b.Tree({b.Blend(5, {1, 4, 5}, {0, 0.5f, 1}), b.Blend(5, {2, 3}, {0, 1}), b.Leaf(1, 1), b.Leaf(2, 1),
                 b.Leaf(3, 1), b.Blend(5, {6, 7}, {0, 1}), b.Leaf(4, 1), b.Leaf(5, 1)},
                nullptr),
         3},
        {"no nodes", b.Tree({}, nullptr), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.clips, MaxSimultaneousClips(*c.tree)) << c.what;
}

TEST(KinetrelBlendTree, AMissingParameterBlendsAtZeroAndEqualThresholdsStayInTheOutputs)
{
    Builder b;
    // The node's parameter (9) is not in the tree's list: it blends at 0.
    BlendTreeConstant* tree =
        b.Tree({b.Blend(9, {1, 2}, {0.0f, 1.0f}), b.Leaf(1, 1), b.Leaf(2, 1)}, b.Values({{5, kFloatType}}));
    // The 0.7 lands in the slot of parameter 5, which the node does not read, so the child at
    // threshold 0 gets the full weight.
    Evaluated e(tree, 0.7f);
    EXPECT_EQ(1u, e.output->m_LeafOutputArray[0].m_ID);
    EXPECT_EQ(1.0f, e.output->m_LeafOutputArray[0].m_BlendValue);
    // Three equal thresholds weight all three children; the outputs hold
    // only the two the count allows.
    BlendTreeConstant* equal = b.Tree({b.Blend(5, {1, 2, 3}, {0.5f, 0.5f, 0.5f}), b.Leaf(1, 1), b.Leaf(2, 1),
                                       b.Leaf(3, 1)},
                                      b.Values({{5, kFloatType}}));
    Evaluated f(equal, 0.5f);
    EXPECT_EQ(2u, f.output->m_MaxLeafCount);
    EXPECT_NE(0xFFFFFFFFu, f.output->m_LeafOutputArray[1].m_ID);
}

TEST(KinetrelBlendTree, ChildrenBeforeTheirParentOrPastTheNodesAreInvalid)
{
    Builder b;
    BlendTreeConstant* tree = b.Tree({b.Blend(5, {1, 2}, {0, 1}), b.Leaf(1, 1), b.Leaf(2, 1)}, nullptr);
    EXPECT_TRUE(IsBlendTreeValid(tree));
    // With three nodes the last index is 2, so 3 is the first one out of range.
    tree->m_NodeArray[0]->m_ChildIndices[1] = 3;
    EXPECT_FALSE(IsBlendTreeValid(tree));
    // Index 0 is the blend node itself. Children must come after their parent, which also rules
    // out cycles.
    tree->m_NodeArray[0]->m_ChildIndices[1] = 0;
    EXPECT_FALSE(IsBlendTreeValid(tree));
}

TEST(KinetrelBlendTree, SharedChildrenAreCountedOnceAndQuickly)
{
    // Every node blends the same next node twice: a count that follows
    // each path would visit 2^80 paths.
    Builder b;
    const UInt32 depth = 80;
    BlendTreeConstant* chain = b.Tree({}, nullptr);
    OffsetPtr<BlendTreeNodeConstant>* nodes =
        memory::ConstructArray<OffsetPtr<BlendTreeNodeConstant>>(b.blob, depth + 1);
    // The node array is filled by hand because the chain is built in a loop. Node i names i + 1 as
    // both children, and the leaf at index 80 ends the chain.
    for (UInt32 i = 0; i < depth; i++)
        nodes[i] = b.Blend(5, {i + 1, i + 1}, {0, 0});
    nodes[depth] = b.Leaf(1, 1);
    chain->m_NodeCount = depth + 1;
    chain->m_NodeArray = nodes;
    EXPECT_EQ(1u, MaxSimultaneousClips(*chain));
    // Evaluation has to cope with the same sharing, and its output has a single slot because the
    // count is 1.
    Evaluated e(chain, 0.5f);
    EXPECT_EQ(1u, e.output->m_LeafOutputArray[0].m_ID);
}

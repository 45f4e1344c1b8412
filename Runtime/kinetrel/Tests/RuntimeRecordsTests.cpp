/*
 * Checks that avatar and controller records get their sizes and first values from the constants,
 * and that they can be handed back to their allocator. The helpers build the constants with a
 * Builder, while the records come from a CountingAllocator whose counters the tests read. One test
 * also runs a state machine on the created records: numbers go in from the controller state's
 * values, and leaf indices and blend weights come out in the scratch's output.
 */
#include <gtest/gtest.h>

#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/animation/AvatarRecords.h"
#include "Runtime/kinetrel/animation/ControllerRecords.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using namespace kinetrel::statemachine;
using kinetrel::test::Builder;
using kinetrel::test::Condition;
using kinetrel::test::CountingAllocator;

namespace
{
// Builds a chain in which the parent of node i is node i - 1. The loop starts at 1, so node 0
// keeps its default parent and a count of 0 also works. No human is set, which is what makes the
// avatar generic.
AvatarConstant* GenericAvatar(Builder& b, UInt32 nodes)
{
    AvatarConstant* avatar = b.New<AvatarConstant>();
    skeleton::Skeleton* s = b.New<skeleton::Skeleton>();
    skeleton::Node* n = memory::ConstructArray<skeleton::Node>(b.blob, nodes);
    for (UInt32 i = 1; i < nodes; i++)
        n[i].m_ParentId = (SInt32)i - 1;
    s->m_Node = n;
    s->m_ID = memory::AllocateArray<UInt32>(b.blob, nodes);
    s->m_Count = nodes;
    avatar->m_Skeleton = s;
    return avatar;
}

// One layer over a state machine whose one state blends a clip with a
// tree of two clips (three leaves at once).
ControllerConstant* Controller(Builder& b)
{
    ControllerConstant* c = b.New<ControllerConstant>();
    // Node 0 blends nodes 1, 2 and 3 at thresholds 0, 0.5 and 1, and node 3 blends nodes 4 and 5
    // at 0 and 1. Both blends read value 1, so one number sets every weight. In node order the
    // leaves 10, 11, 12 and 13 get the leaf indices 0 to 3.
    BlendTreeConstant* tree = b.Tree({b.Blend(1, {1, 2, 3}, {0, 0.5f, 1}), b.Leaf(10, 1), b.Leaf(11, 1),
                                      b.Blend(1, {4, 5}, {0, 1}), b.Leaf(12, 1), b.Leaf(13, 1)},
                                     b.Values({{1, kFloatType}}));
    StateConstant* state = b.State(tree, {10, 11, 12, 13});
    StateMachineConstant* machine = b.New<StateMachineConstant>();
    b.Links({state}, machine->m_StateCount, machine->m_StateConstantArray);
    machine->m_MotionSetCount = 1;
    b.Links({machine}, c->m_StateMachineCount, c->m_StateMachineArray);
    b.Links({b.New<HumanLayerConstant>()}, c->m_LayerCount, c->m_HumanLayerArray);
    c->m_Values = b.Values({{1, kFloatType}, {2, kFloatType}});
    ValueArray* defaults = b.New<ValueArray>();
    // In the order of m_Values: value 1 defaults to 0.25 and value 2 to 0.75.
    b.Array({0.25f, 0.75f}, defaults->m_FloatCount, defaults->m_FloatValues);
    c->m_DefaultValues = defaults;
    return c;
}
} // namespace

TEST(KinetrelAvatarRecords, AreCreatedWithTheirInitialValuesAndFreedWhole)
{
    Builder b;
    CountingAllocator allocator;
    AvatarConstant* avatar = GenericAvatar(b, 3);
    AvatarSettings* settings = CreateAvatarSettings(avatar, allocator);
    AvatarState* state = CreateAvatarState(avatar, allocator);
    AvatarResult* result = CreateAvatarResult(avatar, allocator);
    AvatarScratch* scratch = CreateAvatarScratch(avatar, allocator);
    EXPECT_EQ(-1, settings->m_TargetIndex);
    EXPECT_EQ(1.0f, settings->m_TargetNormalizedTime);
    EXPECT_EQ(1.0f, settings->m_FeetPivotActive);
    EXPECT_EQ(0.5f, state->m_PivotWeight);
    EXPECT_TRUE(state->m_FirstEvaluation);
    EXPECT_EQ(3u, result->m_SkeletonPose->m_Count);
    EXPECT_EQ(nullptr, scratch->m_HumanSkeletonPose); // a generic avatar
    EXPECT_NE(nullptr, scratch->m_NodeFlags);
    // The result must start on a 16-byte boundary.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(result) % 16);
    // Settings and state go back through ReleaseBlob, while the result and the scratch have
    // destroy functions of their own. The scratch's one must also accept null.
    ReleaseBlob(settings, allocator);
    ReleaseBlob(state, allocator);
    DestroyAvatarResult(result, allocator);
    DestroyAvatarScratch(scratch, allocator);
    DestroyAvatarScratch(nullptr, allocator);
    EXPECT_EQ(allocator.tracks, allocator.allocations);

    // With no nodes there is no flag array, and destroying such a scratch must still work.
    AvatarScratch* empty = CreateAvatarScratch(GenericAvatar(b, 0), allocator);
    EXPECT_EQ(nullptr, empty->m_NodeFlags);
    DestroyAvatarScratch(empty, allocator);
}

TEST(KinetrelControllerRecords, AreSizedByTheConstantsAndFreedWhole)
{
    Builder b;
    CountingAllocator allocator;
    AvatarConstant* avatar = GenericAvatar(b, 4);
    ControllerConstant* controller = Controller(b);
    const char* reason;
    ASSERT_TRUE(IsControllerConstantValid(controller, reason)) << reason;
    EXPECT_EQ(4u, GetLayerLeafCount(controller, 0));
    // Four leaves and two further slots. The controller without leaves below has just those two.
    EXPECT_EQ(6u, GetBlendSlotCount(controller));

    ControllerState* state = CreateControllerState(controller, avatar, allocator);
    ControllerScratch* scratch = CreateControllerScratch(controller, avatar, allocator);
    LeafClipTable* clips = CreateLeafClipTable(controller, allocator);
    LeafSlotTable* slots = CreateLeafSlotTable(controller, allocator);
    EXPECT_EQ(0.25f, state->m_Values->m_FloatValues[0]);
    EXPECT_EQ(0u, state->m_StateMachineMemory[0]->m_CurrentStateIndex);
    EXPECT_EQ(6u, scratch->m_BlendScratch->m_SlotCount);
    // Slot 5 is the last of the six, and its pose takes its size from the avatar's four nodes, not
    // from the controller.
    EXPECT_EQ(4u, scratch->m_BlendScratch->m_SkeletonPoses[5]->m_Count);
    EXPECT_EQ(nullptr, clips->m_Layers[0][3].m_Clip);

    // Driven values fall back to their defaults; others keep theirs.
    state->m_Values->m_FloatValues[0] = 9.0f;
    state->m_Values->m_FloatValues[1] = 9.0f;
    state->m_DrivenValues[1] = true;
    ResetDrivenValues(state->m_Values, controller->m_Values.Get(), controller->m_DefaultValues.Get(),
                      state->m_DrivenValues);
    EXPECT_EQ(9.0f, state->m_Values->m_FloatValues[0]);
    EXPECT_EQ(0.75f, state->m_Values->m_FloatValues[1]);

    // The state machine runs on these records without allocating.
    state->m_StateMachineMemory[0]->m_Values = controller->m_Values.Get();
    // Taken after all records exist, so a difference at the end could come only from the
    // evaluations.
    int before = allocator.allocations;
    StateMachineInput input;
    input.m_DeltaTime = 0.1f;
    input.m_Values = state->m_Values;
    state->m_Values->m_FloatValues[0] = 0.75f;
    for (int i = 0; i < 100; i++)
        EvaluateStateMachine(controller->m_StateMachineArray[0].Get(), input, *scratch->m_StateMachineOutputs[0],
                             *state->m_StateMachineMemory[0], *scratch->m_StateMachineWorkspaces[0]);
    EXPECT_EQ(before, allocator.allocations);
    // Leaves 11 (0.5) and the inner tree's 12 (0.125) and 13 (0.375).
    BlendNodeLayer& layer = scratch->m_StateMachineOutputs[0]->m_Current.m_BlendNodeLayer[0];
    ASSERT_EQ(3u, layer.m_OutputCount);
    // The outputs name leaves by index, not by id: 1 is leaf 11 and 3 is leaf 13.
    EXPECT_EQ(1u, layer.m_OutputIndexArray[0]);
    EXPECT_FLOAT_EQ(0.5f, layer.m_OutputBlendArray[0]);
    EXPECT_EQ(3u, layer.m_OutputIndexArray[2]);

    DestroyLeafClipTable(clips, allocator);
    DestroyLeafSlotTable(slots, allocator);
    DestroyControllerState(state, allocator);
    DestroyControllerScratch(scratch, allocator);
}

TEST(KinetrelControllerRecords, AControllerWithoutStateMachinesHasNoLeaves)
{
    Builder b;
    CountingAllocator allocator;
    // Neither m_Values nor m_DefaultValues is set, so the state must come out with zero floats and
    // no driven flags.
    ControllerConstant* controller = b.New<ControllerConstant>();
    b.Links({b.New<HumanLayerConstant>()}, controller->m_LayerCount, controller->m_HumanLayerArray);
    EXPECT_EQ(0u, GetLayerLeafCount(controller, 0));
    EXPECT_EQ(2u, GetBlendSlotCount(controller));
    ControllerState* state = CreateControllerState(controller, GenericAvatar(b, 1), allocator);
    EXPECT_EQ(nullptr, state->m_DrivenValues);
    EXPECT_EQ(0u, state->m_Values->m_FloatCount);
    ControllerScratch* scratch = CreateControllerScratch(controller, GenericAvatar(b, 1), allocator);
    // A layer without leaves has a null entry here, which the destroy call below must accept.
    EXPECT_EQ(nullptr, scratch->m_ClipResults[0]);
    DestroyControllerState(state, allocator);
    DestroyControllerScratch(scratch, allocator);
}

/*
 * Drives a machine of two states step by step and checks when transitions fire, how long they
 * last, what may interrupt them, and how creation and evaluation treat memory. Machine gathers
 * states and parameters in one constant; a test links its transitions, calls Build to create the
 * runtime blocks, sets parameter values and calls Step. The memory then tells which state was
 * reached, and the output what each side plays. Transitions have to be linked before Build,
 * because the blocks are created from the constant.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/statemachine/StateMachine.h"

using namespace kinetrel;
using namespace kinetrel::statemachine;
using kinetrel::test::Builder;
using kinetrel::test::Condition;
using kinetrel::test::CountingAllocator;

namespace
{
// Each has a kind of its own, so each is element 0 of its own array in the ValueArray: kGo is
// m_BoolValues[0], kSpeed m_FloatValues[0] and kCount m_IntValues[0].
const UInt32 kGo = 100, kSpeed = 101, kCount = 102;

// Two states of one clip each (2 s and 4 s); the transitions are the
// test's.
struct Machine
{
    Builder b;
    CountingAllocator allocator;
    StateMachineConstant* constant;
    ValueArrayConstant* parameters;
    ValueArray* values = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput* output = nullptr;
    StateConstant* a;
    StateConstant* c;

    Machine()
    {
        parameters = b.Values({{kGo, kBoolType}, {kSpeed, kFloatType}, {kCount, kIntType}});
        a = b.State(b.Tree({b.Leaf(1, 2.0f)}, nullptr), {1}, 0);
        c = b.State(b.Tree({b.Leaf(2, 4.0f)}, nullptr), {2}, 1);
        constant = b.New<StateMachineConstant>();
        b.Links({a, c}, constant->m_StateCount, constant->m_StateConstantArray);
        constant->m_MotionSetCount = 1;
    }
    void AnyState(std::initializer_list<TransitionConstant*> transitions)
    {
        b.Links(transitions, constant->m_AnyStateTransitionCount, constant->m_AnyStateTransitionConstantArray);
    }
    // Call once, after the last transition is linked: the leaf count and all blocks follow the
    // constant as it stands here. The destructor releases just the blocks these pointers hold at
    // the end.
    void Build()
    {
        ASSERT_TRUE(IsStateMachineValid(constant));
        UInt32 leaves = std::max(2u, GetStateMachineMaxLeafCount(constant));
        values = CreateValueArray(parameters, allocator);
        memory = CreateStateMachineMemory(constant, allocator);
        workspace = CreateStateMachineWorkspace(constant, leaves, allocator);
        output = CreateStateMachineOutput(constant, leaves, allocator);
        // Step passes the values alone; the constant that tells which ID sits at which position
        // reaches the evaluation through the memory.
        memory->m_Values = parameters;
    }
    void Step(float dt)
    {
        StateMachineInput input;
        input.m_DeltaTime = dt;
        input.m_Values = values;
        EvaluateStateMachine(constant, input, *output, *memory, *workspace);
    }
    ~Machine()
    {
        DestroyValueArray(values, allocator);
        DestroyStateMachineMemory(memory, allocator);
        DestroyStateMachineWorkspace(workspace, allocator);
        DestroyStateMachineOutput(output, allocator);
    }
};
} // namespace

// The first clip lasts 2 s, so a step of 0.5 s advances it by 0.25: after two steps it stands at
// 0.5, and the third reaches the exit time 0.75 exactly, without overshoot.
TEST(KinetrelStateMachine, AnExitTimeTransitionFiresAndCompletesOnSchedule)
{
    Machine m;
    m.b.Links({m.b.Transition(1, 0.25f, 0.1f, {Condition(kConditionModeExitTime, 0, 0, 0.75f)})},
              m.a->m_TransitionCount, m.a->m_TransitionConstantArray);
    m.Build();
    m.Step(0.5f);
    m.Step(0.5f);
    EXPECT_FALSE(m.memory->m_InTransition);
    m.Step(0.5f);
    ASSERT_TRUE(m.memory->m_InTransition);
    EXPECT_EQ(1u, m.memory->m_NextStateIndex);
    EXPECT_EQ(0.0f, m.memory->m_TransitionTime);
    EXPECT_FLOAT_EQ(0.1f, m.output->m_Next.m_PreviousTime);
    // The next state starts at the offset 0.1 and already plays during this step: 0.5 s of its 4 s
    // clip are 0.125, which gives 0.225.
    EXPECT_FLOAT_EQ(0.225f, m.output->m_Next.m_Time);
    EXPECT_EQ(1u, m.output->m_Current.m_BlendNodeLayer[0].m_OutputCount);
    EXPECT_EQ(1u, m.output->m_Next.m_BlendNodeLayer[0].m_OutputIndexArray[0]);
    // The transition lasts 0.25, just what one more step of 0.5 s adds on the 2 s clip, so it
    // completes here and state 1 becomes the current one.
    m.Step(0.5f);
    EXPECT_FALSE(m.memory->m_InTransition);
    EXPECT_EQ(1u, m.memory->m_CurrentStateIndex);
    EXPECT_EQ(0.0f, m.output->m_BlendFactor);
    // The current side now shows the former next state's clip.
    EXPECT_EQ(1u, m.output->m_Current.m_BlendNodeLayer[0].m_OutputIndexArray[0]);
}

TEST(KinetrelStateMachine, TransitionConditionsReadTheParameters)
{
    TransitionConstant* t;
    ValueArray* values;
    Machine m;
    m.Build();
    values = m.values;
    TransitionInput input;
    input.m_Values = values;
    input.m_PreviousTime = 0.9f;
    input.m_Time = 1.1f;
    // Shared by all cases, so a false expected after a true also proves that the evaluation resets
    // the flag.
    TransitionOutput out;
    struct Case
    {
        ConditionConstant condition;
        bool fires;
    } cases[] = {
        {Condition(kConditionModeIf, kGo, 0), true},
        {Condition(kConditionModeIfNot, kGo, 0), false},
        {Condition(kConditionModeGreater, kSpeed, 0.5f), true},
        {Condition(kConditionModeLess, kSpeed, 0.5f), false},
        {Condition(kConditionModeGreater, kGo, -1.0f), false}, // a bool never compares
        {Condition(kConditionModeEquals, kCount, 3.0f), true},
        {Condition(kConditionModeNotEqual, kCount, 3.0f), false},
        {Condition(kConditionModeIf, 999, 0), false}, // an unknown parameter
        {Condition(kConditionModeNever, kGo, 0), false},
        {Condition(kConditionModeExitTime, 0, 0, 0.05f), true},
    };
    values->m_BoolValues[0] = true;
    values->m_FloatValues[0] = 0.75f;
    values->m_IntValues[0] = 3;
    for (const Case& c : cases)
    {
        t = m.b.Transition(1, 0.5f, 0.0f, {c.condition});
        EvaluateTransition(t, input, out, m.parameters);
        EXPECT_EQ(c.fires, out.m_DoTransition) << c.condition.m_ConditionMode;
    }
    // Looped from 0.9 to 1.1: exit times 0.05 and 0.95 overshoot by 0.05
    // and 0.15.
    t = m.b.Transition(1, 0.5f, 0.0f, {Condition(kConditionModeExitTime, 0, 0, 0.95f)});
    EvaluateTransition(t, input, out, m.parameters);
    EXPECT_NEAR(0.15f, out.m_NextStateStartTime, 1e-5f);
    // The overshoot as a share of the duration: 0.15 / 0.5 = 0.3.
    EXPECT_NEAR(0.3f, out.m_TransitionStartTime, 1e-5f);
    // Without conditions a transition never fires.
    EvaluateTransition(m.b.Transition(1, 0.5f, 0.0f, {}), input, out, m.parameters);
    EXPECT_FALSE(out.m_DoTransition);
}

// A zero duration leaves nothing to divide by, and 0 / 0 would give NaN. Both ways of firing are
// tried: the bool has no overshoot, while the exit time 0.1 is passed by 0.15 when 0.5 s takes the
// 2 s clip to 0.25.
TEST(KinetrelStateMachine, ATransitionWithoutDurationCompletesAtOnce)
{
    for (bool exitTime : {false, true})
    {
        Machine m;
        ConditionConstant condition = exitTime ? Condition(kConditionModeExitTime, 0, 0, 0.1f)
                                               : Condition(kConditionModeIf, kGo, 0);
        m.b.Links({m.b.Transition(1, 0.0f, 0.0f, {condition})}, m.a->m_TransitionCount,
                  m.a->m_TransitionConstantArray);
        m.Build();
        m.values->m_BoolValues[0] = true;
        m.Step(0.5f);
        EXPECT_FALSE(m.memory->m_InTransition) << exitTime;
        EXPECT_EQ(1u, m.memory->m_CurrentStateIndex);
        EXPECT_FALSE(std::isnan(m.output->m_BlendFactor));
        EXPECT_FALSE(std::isnan(m.memory->m_TransitionTime));
    }
}

// Both transitions last 1, and a step of 0.1 s moves the 2 s clip by just 0.05, so the first is
// still running when the condition of the second comes true.
TEST(KinetrelStateMachine, AnAtomicTransitionIsNotInterruptedButOthersAre)
{
    for (bool atomic : {true, false})
    {
        Machine m;
        m.b.Links({m.b.Transition(1, 1.0f, 0.0f, {Condition(kConditionModeIf, kGo, 0)}, atomic)},
                  m.a->m_TransitionCount, m.a->m_TransitionConstantArray);
        m.AnyState({m.b.Transition(0, 1.0f, 0.0f, {Condition(kConditionModeGreater, kSpeed, 0.5f)})});
        m.Build();
        m.values->m_BoolValues[0] = true;
        // kSpeed is still 0 here, so the any-state condition fails and the state's own transition,
        // number 0, starts alone.
        m.Step(0.1f);
        ASSERT_TRUE(m.memory->m_InTransition);
        EXPECT_EQ(0u, m.memory->m_TransitionId);
        EXPECT_EQ(atomic, IsCurrentTransitionAtomic(m.constant, m.memory));
        m.values->m_FloatValues[0] = 1.0f;
        m.Step(0.1f);
        EXPECT_EQ(atomic ? 0u : kAnyStateTransitionBase, m.memory->m_TransitionId) << atomic;
        EXPECT_EQ(!atomic, m.memory->m_InterruptedTransition);
    }
}

// The two states lead to each other, and 200 steps of 0.1 s make 20 s against clips of 2 s and 4 s
// left at their middle, so transitions start and complete repeatedly in both directions.
TEST(KinetrelStateMachine, EvaluationAllocatesNothing)
{
    Machine m;
    m.b.Links({m.b.Transition(1, 0.25f, 0.0f, {Condition(kConditionModeExitTime, 0, 0, 0.5f)})},
              m.a->m_TransitionCount, m.a->m_TransitionConstantArray);
    m.b.Links({m.b.Transition(0, 0.25f, 0.0f, {Condition(kConditionModeExitTime, 0, 0, 0.5f)})},
              m.c->m_TransitionCount, m.c->m_TransitionConstantArray);
    m.Build();
    int before = m.allocator.allocations;
    for (int i = 0; i < 200; i++)
        m.Step(0.1f);
    EXPECT_EQ(before, m.allocator.allocations);
}

// Each bad index is taken out before the next is planted, so every false has a single cause. Build
// is not called, and the destructor passes null pointers to the Destroy calls.
TEST(KinetrelStateMachine, OutOfRangeIndicesMakeTheConstantInvalid)
{
    Machine m;
    EXPECT_TRUE(IsStateMachineValid(m.constant));
    m.constant->m_DefaultState = 2;
    EXPECT_FALSE(IsStateMachineValid(m.constant));
    m.constant->m_DefaultState = 0;
    m.b.Links({m.b.Transition(5, 0.25f, 0.0f, {Condition(kConditionModeIf, kGo, 0)})}, m.a->m_TransitionCount,
              m.a->m_TransitionConstantArray);
    EXPECT_FALSE(IsStateMachineValid(m.constant));
    m.a->m_TransitionCount = 0;
    m.a->m_BlendTreeConstantIndexArray[0] = 3;
    EXPECT_FALSE(IsStateMachineValid(m.constant));
}

namespace
{
// Refuses every allocation from the n-th on (n counted from 1).
class FailingAllocator : public CountingAllocator
{
public:
    explicit FailingAllocator(int failFrom) : m_FailFrom(failFrom) {}
    // The count goes on rising after the first refusal, so later requests fail too. With n = 2 the
    // first request compares 1 >= 2 and passes; the second compares 2 >= 2 and returns null
    // without reaching CountingAllocator.
    void* Allocate(size_t size, size_t alignment) override
    {
        if (++m_Seen >= m_FailFrom)
            return nullptr;
        return CountingAllocator::Allocate(size, alignment);
    }

private:
    int m_FailFrom;
    int m_Seen = 0;
};
} // namespace

TEST(KinetrelStateMachine, CreationWithoutStatesWithoutTreesAndFailingHalfWayReleasesWhatItMade)
{
    // No states: empty arrays, the current state is the default one.
    {
        Builder b;
        CountingAllocator allocator;
        StateMachineConstant* empty = b.New<StateMachineConstant>();
        empty->m_DefaultState = 3;
        StateMachineMemory* memory = CreateStateMachineMemory(empty, allocator);
        ASSERT_NE(nullptr, memory);
        EXPECT_EQ(0u, memory->m_StateMemoryCount);
        EXPECT_EQ(3u, memory->m_CurrentStateIndex);
        DestroyStateMachineMemory(memory, allocator);
        DestroyStateMachineMemory(nullptr, allocator);
        DestroyStateMachineWorkspace(nullptr, allocator);
        DestroyStateMachineOutput(nullptr, allocator);
    }

    // A state without a tree (index -1) gets no tree entries and releases none.
    {
        Machine m;
        StateConstant* bare = m.b.State(nullptr, {});
        m.b.Links({m.a, m.c, bare}, m.constant->m_StateCount, m.constant->m_StateConstantArray);
        m.Build();
        ASSERT_NE(nullptr, m.workspace);
        ASSERT_EQ(3u, m.workspace->m_StateCount);
        const StateWorkspace& ws = *m.workspace->m_StateWorkspaceArray[2];
        // The state keeps its one entry per motion set; the pointers in that entry are null.
        ASSERT_EQ(1u, ws.m_MotionSetCount);
        EXPECT_EQ(nullptr, ws.m_BlendTreeMemoryArray[0]);
        EXPECT_EQ(nullptr, ws.m_BlendTreeOutputArray[0]);
        EXPECT_EQ(nullptr, ws.m_BlendTreeWorkspaceArray[0]);
        EXPECT_NE(nullptr, m.workspace->m_StateWorkspaceArray[0]->m_BlendTreeMemoryArray[0]);
    }

    // Failing at every allocation in turn: null, and nothing left allocated
    // (each allocator checks that all its blocks came back).
    Machine shape;
    int memoryAllocations = 0, workspaceAllocations = 0;
    {
        // A dry run without refusals finds out how many requests there are to fail one by one.
        CountingAllocator count;
        DestroyStateMachineMemory(CreateStateMachineMemory(shape.constant, count), count);
        memoryAllocations = count.allocations;
        DestroyStateMachineWorkspace(CreateStateMachineWorkspace(shape.constant, 2, count), count);
        workspaceAllocations = count.allocations - memoryAllocations;
    }
    // With more than two allocations the loops also fail after something was already made, which
    // is when partial results have to be released.
    ASSERT_GT(memoryAllocations, 2);
    ASSERT_GT(workspaceAllocations, 2);
    for (int n = 1; n <= memoryAllocations; n++)
    {
        // A new allocator for each turn, because m_Seen has to start from 0. The last n refuses
        // just the final request; one higher would refuse none.
        FailingAllocator failing(n);
        EXPECT_EQ(nullptr, CreateStateMachineMemory(shape.constant, failing)) << n;
    }
    for (int n = 1; n <= workspaceAllocations; n++)
    {
        FailingAllocator failing(n);
        EXPECT_EQ(nullptr, CreateStateMachineWorkspace(shape.constant, 2, failing)) << n;
    }
}

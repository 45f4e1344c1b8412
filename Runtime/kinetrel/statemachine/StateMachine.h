#pragma once

// State machines of an animator controller: the constant records (states,
// transitions with their conditions, leaf tables, blend trees) and the
// per-animator records an evaluation needs: the relocatable memory that
// survives from frame to frame, the workspace of one evaluation and the
// output handed to the pose stage.

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/kinetrel/ValueArray.h"
#include "Runtime/kinetrel/animation/BlendTree.h"
#include "Runtime/kinetrel/memory/BlobTransfer.h"

namespace kinetrel
{
namespace statemachine
{

using animation::BlendTreeConstant;
using animation::BlendTreeMemory;
using animation::BlendTreeOutput;
using animation::BlendTreeWorkspace;

enum ConditionMode
{
    kConditionModeNever = 0,
    kConditionModeIf = 1,
    kConditionModeIfNot = 2,
    kConditionModeGreater = 3,
    kConditionModeLess = 4,
    kConditionModeExitTime = 5,
    kConditionModeEquals = 6,
    kConditionModeNotEqual = 7,
};

// Transition IDs from this value on name any-state transitions.
const UInt32 kAnyStateTransitionBase = 20000;

struct ConditionConstant
{
    UInt32 m_ConditionMode = kConditionModeIf;
    // The parameter the condition reads.
    UInt32 m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;

    DECLARE_SERIALIZE_NO_PPTR(ConditionConstant)
};

struct TransitionConstant
{
    UInt32 m_ConditionCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    UInt32 m_DestinationState = 0;
    UInt32 m_ID = 0;
    UInt32 m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_Atomic = true;

    DECLARE_SERIALIZE_NO_PPTR(TransitionConstant)
};

struct LeafInfoConstant
{
    UInt32 m_Count = 0;
    OffsetPtr<UInt32> m_IDArray;
    UInt32 m_IndexOffset = 0;

    DECLARE_SERIALIZE_NO_PPTR(LeafInfoConstant)
};

struct StateConstant
{
    UInt32 m_TransitionCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // Shared by the next two arrays: one entry per motion set.
    UInt32 m_MotionSetCount = 0;
    OffsetPtr<SInt32> m_BlendTreeConstantIndexArray;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    UInt32 m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    UInt32 m_ID = 0;
    UInt32 m_TagID = 0;
    float m_Speed = 1.0f;
    bool m_IKOnFeet = true;
    bool m_Loop = false;

    DECLARE_SERIALIZE_NO_PPTR(StateConstant)
};

struct StateMachineConstant
{
    UInt32 m_StateCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    UInt32 m_AnyStateTransitionCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    UInt32 m_DefaultState = 0;
    UInt32 m_MotionSetCount = 0;

    DECLARE_SERIALIZE_NO_PPTR(StateMachineConstant)
};

// Runtime records.

struct StateMemory
{
    // Normalised time (1 = one full play of the state's motion), unwrapped.
    float m_StateTime = 0.0f;
    // Seconds, as the blend tree reported at the last evaluation.
    float m_StateDuration = 0.0f;
};

struct StateMachineMemory
{
    UInt32 m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    UInt32 m_StateMemoryCount = 0;
    OffsetPtr<OffsetPtr<StateMemory>> m_StateMemoryArray;
    // The controller's parameter table, set before each evaluation.
    OffsetPtr<const ValueArrayConstant> m_Values;
    UInt32 m_CurrentStateIndex = 0;
    UInt32 m_NextStateIndex = 0;
    // Index in the current state's transitions, or 20000 + any-state index.
    UInt32 m_TransitionId = 0;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InterruptedTransition = false;
    bool m_InTransition = false;
};

struct TransitionWorkspace
{
    UInt32 m_ConditionCount = 0;
};

struct StateWorkspace
{
    TransitionWorkspace** m_TransitionWorkspaceArray = nullptr;
    BlendTreeMemory** m_BlendTreeMemoryArray = nullptr;
    BlendTreeOutput** m_BlendTreeOutputArray = nullptr;
    BlendTreeWorkspace** m_BlendTreeWorkspaceArray = nullptr;
    UInt32 m_TransitionCount = 0;
    UInt32 m_MotionSetCount = 0;
};

struct StateMachineWorkspace
{
    StateWorkspace** m_StateWorkspaceArray = nullptr;
    UInt32 m_StateCount = 0;
    TransitionWorkspace** m_AnyStateTransitionWorkspaceArray = nullptr;
    UInt32 m_AnyStateTransitionCount = 0;
};

struct BlendNodeLayer
{
    UInt32 m_OutputCount = 0;
    UInt32* m_OutputIndexArray = nullptr;
    float* m_OutputBlendArray = nullptr;
    bool* m_ReverseArray = nullptr;
};

struct StateOutput
{
    BlendNodeLayer* m_BlendNodeLayer = nullptr;
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    bool m_IKOnFeet = false;
};

struct StateMachineOutput
{
    float m_BlendFactor = 0.0f;
    StateOutput m_Current;
    StateOutput m_Next;
    UInt32 m_MotionSetCount = 0;
    // Length of every leaf array.
    UInt32 m_MaxLeafCount = 0;
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    const ValueArray* m_Values = nullptr;
    bool m_ForceTime = false;
    float m_ForcedTime = 0.0f;
};

struct TransitionInput
{
    const ValueArray* m_Values = nullptr;
    float m_StateTime = 0.0f;
    float m_StateDuration = 0.0f;
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
};

struct TransitionOutput
{
    bool m_DoTransition = false;
    float m_TransitionStartTime = 0.0f;
    float m_NextStateStartTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
};

struct StateResult
{
    float m_Duration = 0.0f;
    StateOutput* m_Output = nullptr;
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* constant, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant* constant, UInt32 maxLeafCount,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant* constant, UInt32 maxLeafCount,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

const TransitionConstant* GetTransitionConstant(const StateMachineConstant* constant,
                                                const StateConstant* stateConstant, UInt32 transitionId);
bool IsCurrentTransitionAtomic(const StateMachineConstant* constant, const StateMachineMemory* memory);
// Resolves every link of the state array, the states' transition arrays
// and the transitions' condition arrays once; changes no offsets.
void RefreshStateMachinePointers(const StateMachineConstant* constant);

// The most leaves any blend tree of the state machine can weight at once.
UInt32 GetStateMachineMaxLeafCount(const StateMachineConstant* constant);

void EvaluateStateMachine(const StateMachineConstant* constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);
void EvaluateState(const ValueArrayConstant* values, const StateConstant* state, const StateMachineInput& input,
                   StateResult& result, StateMemory& stateMemory, StateWorkspace& stateWorkspace);
float EvaluateStateBlendTrees(const StateConstant* state, StateResult& result, StateWorkspace& stateWorkspace,
                              const ValueArrayConstant* values, const StateMachineInput& input, float weight);
void EvaluateTransition(const TransitionConstant* transition, const TransitionInput& input, TransitionOutput& output,
                        const ValueArrayConstant* values);

// Whether every record exists and every index is in range (states,
// destinations, default state, motion sets, blend-tree indices and trees):
// what the evaluation relies on; every state has the machine's motion sets.
bool IsStateMachineValid(const StateMachineConstant* constant);

template<class TransferFunction>
void ConditionConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ConditionMode);
    TRANSFER(m_EventID);
    TRANSFER(m_EventThreshold);
    TRANSFER(m_ExitTime);
}

template<class TransferFunction>
void TransitionConstant::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "m_ConditionConstantArray", m_ConditionCount, m_ConditionConstantArray);
    TRANSFER(m_DestinationState);
    TRANSFER(m_ID);
    TRANSFER(m_UserID);
    TRANSFER(m_TransitionDuration);
    TRANSFER(m_TransitionOffset);
    TRANSFER(m_Atomic);
    transfer.Align();
}

template<class TransferFunction>
void LeafInfoConstant::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "m_IDArray", m_Count, m_IDArray);
    TRANSFER(m_IndexOffset);
}

template<class TransferFunction>
void StateConstant::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "m_TransitionConstantArray", m_TransitionCount, m_TransitionConstantArray);
    memory::TransferBlobArray(transfer, "m_BlendTreeConstantIndexArray", m_MotionSetCount,
                              m_BlendTreeConstantIndexArray);
    memory::TransferSharedCountBlobArray(transfer, "m_LeafInfoArray", m_MotionSetCount, m_LeafInfoArray,
                                         m_BlendTreeConstantIndexArray);
    memory::TransferBlobArray(transfer, "m_BlendTreeConstantArray", m_BlendTreeCount, m_BlendTreeConstantArray);
    TRANSFER(m_ID);
    TRANSFER(m_TagID);
    TRANSFER(m_Speed);
    TRANSFER(m_IKOnFeet);
    TRANSFER(m_Loop);
    transfer.Align();
}

template<class TransferFunction>
void StateMachineConstant::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "m_StateConstantArray", m_StateCount, m_StateConstantArray);
    memory::TransferBlobArray(transfer, "m_AnyStateTransitionConstantArray", m_AnyStateTransitionCount,
                              m_AnyStateTransitionConstantArray);
    TRANSFER(m_DefaultState);
    TRANSFER(m_MotionSetCount);
}

} // namespace statemachine
} // namespace kinetrel

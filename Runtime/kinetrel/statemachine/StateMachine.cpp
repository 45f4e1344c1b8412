/*
 * Allocates, frees and checks the data a state machine runs on. From one StateMachineConstant come
 * three separate objects: the memory with the current state, the workspace with scratch data for
 * states and transitions, and the output with the clip lists of the current and next state. The
 * create functions follow the constant's pointers largely untested, so IsStateMachineValid belongs
 * before them. The memory and workspace creators hand a half-built object to the matching destroy
 * function on failure, which is why counts and null slots are set in a careful order. Objects must
 * be destroyed with the allocator that made them.
 */
#include "Runtime/kinetrel/statemachine/StateMachine.h"

#include <algorithm>

namespace kinetrel
{
namespace statemachine
{
using namespace animation;

// Builds one StateMemory per state and one weight per motion set, with the default state as the
// current one. The result is complete or null.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* constant, memory::Allocator& allocator)
{
    StateMachineMemory* memory = memory::Construct<StateMachineMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    memory->m_CurrentStateIndex = constant->m_DefaultState;
    UInt32 states = constant->m_StateCount;
    memory->m_StateMemoryArray = memory::ConstructArray<OffsetPtr<StateMemory>>(allocator, states);
    memory->m_MotionSetAutoWeightArray = memory::AllocateArray<float>(allocator, constant->m_MotionSetCount, 4);
    // A null array is an error only if it was meant to have elements; a machine without states or
    // motion sets is allowed.
    if ((states != 0 && memory->m_StateMemoryArray.IsNull()) ||
        (constant->m_MotionSetCount != 0 && memory->m_MotionSetAutoWeightArray.IsNull()))
    {
        DestroyStateMachineMemory(memory, allocator);
        return nullptr;
    }
    // Stored only once the arrays are known to exist, because DestroyStateMachineMemory indexes
    // the state array by this count without testing the array.
    memory->m_StateMemoryCount = states;
    memory->m_MotionSetCount = constant->m_MotionSetCount;
    for (UInt32 k = 0; k < constant->m_MotionSetCount; k++)
        memory->m_MotionSetAutoWeightArray[k] = 0.0f;
    for (UInt32 i = 0; i < states; i++)
    {
        // If state 3 of 5 cannot be allocated, the cleanup frees the earlier ones and its null
        // test passes over the slots not yet filled.
        StateMemory* state = memory::Construct<StateMemory>(allocator);
        if (state == nullptr)
        {
            DestroyStateMachineMemory(memory, allocator);
            return nullptr;
        }
        memory->m_StateMemoryArray[i] = state;
    }
    return memory;
}

// Frees from the inside out: the state records are reached through their array, and the arrays
// through the memory object, so each holder goes after what it holds.
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (UInt32 i = 0; i < memory->m_StateMemoryCount; i++)
        if (!memory->m_StateMemoryArray[i].IsNull())
            allocator.Deallocate(memory->m_StateMemoryArray[i].Get());
    if (!memory->m_MotionSetAutoWeightArray.IsNull())
        allocator.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    if (!memory->m_StateMemoryArray.IsNull())
        allocator.Deallocate(memory->m_StateMemoryArray.Get());
    allocator.Deallocate(memory);
}

namespace
{
// Only the number of conditions is taken over from the transition. The workspace keeps no pointer
// to the constant.
TransitionWorkspace* CreateTransitionWorkspace(const TransitionConstant* transition, memory::Allocator& allocator)
{
    TransitionWorkspace* workspace = memory::Construct<TransitionWorkspace>(allocator);
    if (workspace != nullptr)
        workspace->m_ConditionCount = transition->m_ConditionCount;
    return workspace;
}

// Clears every slot so that an array filled only in part can still be destroyed. The result may be
// null, which callers treat as a failure only when count is not zero.
template<class T>
T** NewPointerArray(memory::Allocator& allocator, UInt32 count)
{
    T** array = memory::AllocateArray<T*>(allocator, count, alignof(T*));
    for (UInt32 i = 0; array != nullptr && i < count; i++)
        array[i] = nullptr;
    return array;
}

// The tree a state plays for one motion set, or null if the set has none. The motion set itself is
// not range-checked, so it must be below the state's m_MotionSetCount.
const BlendTreeConstant* StateBlendTree(const StateConstant* state, UInt32 motionSet)
{
    SInt32 index = state->m_BlendTreeConstantIndexArray[motionSet];
    // The sign is tested before the cast, since -1 as unsigned would be a huge index; an index
    // past the end also counts as no tree.
    if (index < 0 || (UInt32)index >= state->m_BlendTreeCount)
        return nullptr;
    return state->m_BlendTreeConstantArray[(size_t)index].Get();
}

// Accepts a workspace in any stage of construction, which lets CreateStateWorkspace use it as its
// only cleanup path.
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // The array test sits in the loop condition because m_TransitionCount is set even if the array
    // could not be allocated.
    for (UInt32 i = 0; workspace->m_TransitionWorkspaceArray != nullptr && i < workspace->m_TransitionCount; i++)
        allocator.Deallocate(workspace->m_TransitionWorkspaceArray[i]);
    // A creation that failed half-way may have left any of the three arrays
    // unallocated.
    for (UInt32 k = 0; k < workspace->m_MotionSetCount; k++)
    {
        if (workspace->m_BlendTreeMemoryArray != nullptr)
            DestroyBlendTreeMemory(workspace->m_BlendTreeMemoryArray[k], allocator);
        if (workspace->m_BlendTreeOutputArray != nullptr)
            DestroyBlendTreeOutput(workspace->m_BlendTreeOutputArray[k], allocator);
        if (workspace->m_BlendTreeWorkspaceArray != nullptr)
            DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaceArray[k], allocator);
    }
    allocator.Deallocate(workspace->m_BlendTreeMemoryArray);
    allocator.Deallocate(workspace->m_BlendTreeOutputArray);
    allocator.Deallocate(workspace->m_BlendTreeWorkspaceArray);
    allocator.Deallocate(workspace->m_TransitionWorkspaceArray);
    allocator.Deallocate(workspace);
}

// Prepares one workspace per transition of the state and, for each motion set with a blend tree,
// that tree's memory, output and workspace. maxLeafCount is only handed on to the blend tree
// outputs.
StateWorkspace* CreateStateWorkspace(const StateConstant* state, UInt32 maxLeafCount, memory::Allocator& allocator)
{
    StateWorkspace* workspace = memory::Construct<StateWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    UInt32 sets = state->m_MotionSetCount;
    workspace->m_TransitionWorkspaceArray = NewPointerArray<TransitionWorkspace>(allocator, state->m_TransitionCount);
    workspace->m_BlendTreeMemoryArray = NewPointerArray<BlendTreeMemory>(allocator, sets);
    workspace->m_BlendTreeOutputArray = NewPointerArray<BlendTreeOutput>(allocator, sets);
    workspace->m_BlendTreeWorkspaceArray = NewPointerArray<BlendTreeWorkspace>(allocator, sets);
    // The counts are stored before the arrays are checked, so the cleanup relies on null tests of
    // the arrays and not on the counts.
    workspace->m_TransitionCount = state->m_TransitionCount;
    workspace->m_MotionSetCount = sets;
    // From here one flag carries the failure: it stops both loops and leads to the single cleanup
    // at the end, so no step needs an exit of its own.
    bool failed = (state->m_TransitionCount != 0 && workspace->m_TransitionWorkspaceArray == nullptr) ||
                  (sets != 0 && (workspace->m_BlendTreeMemoryArray == nullptr ||
                                 workspace->m_BlendTreeOutputArray == nullptr ||
                                 workspace->m_BlendTreeWorkspaceArray == nullptr));
    for (UInt32 i = 0; !failed && i < state->m_TransitionCount; i++)
    {
        workspace->m_TransitionWorkspaceArray[i] =
            CreateTransitionWorkspace(state->m_TransitionConstantArray[i].Get(), allocator);
        failed = workspace->m_TransitionWorkspaceArray[i] == nullptr;
    }
    for (UInt32 k = 0; !failed && k < sets; k++)
    {
        const BlendTreeConstant* tree = StateBlendTree(state, k);
        // A motion set without a tree is not an error; its three slots stay null, and code using
        // them has to expect that.
        if (tree == nullptr)
            continue;
        workspace->m_BlendTreeMemoryArray[k] = CreateBlendTreeMemory(tree, allocator);
        workspace->m_BlendTreeOutputArray[k] = CreateBlendTreeOutput(tree, maxLeafCount, allocator);
        workspace->m_BlendTreeWorkspaceArray[k] = CreateBlendTreeWorkspace(tree, allocator);
        // The three allocations are tested together. Whichever succeeded is already in its slot,
        // so the cleanup finds it.
        failed = workspace->m_BlendTreeMemoryArray[k] == nullptr || workspace->m_BlendTreeOutputArray[k] == nullptr ||
                 workspace->m_BlendTreeWorkspaceArray[k] == nullptr;
    }
    if (failed)
    {
        DestroyStateWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}
} // namespace

// Builds the state workspaces first and the ones for the any-state transitions after them. Each
// state brings its own transitions along in CreateStateWorkspace; the any-state ones belong to the
// machine as a whole.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant* constant, UInt32 maxLeafCount,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = memory::Construct<StateMachineWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    workspace->m_StateWorkspaceArray = NewPointerArray<StateWorkspace>(allocator, constant->m_StateCount);
    // The count drops to 0 when the array is missing, because DestroyStateMachineWorkspace loops
    // on it without testing the array. The any-state count below follows the same rule.
    workspace->m_StateCount = workspace->m_StateWorkspaceArray != nullptr ? constant->m_StateCount : 0;
    bool failed = constant->m_StateCount != 0 && workspace->m_StateWorkspaceArray == nullptr;
    for (UInt32 i = 0; !failed && i < constant->m_StateCount; i++)
    {
        workspace->m_StateWorkspaceArray[i] =
            CreateStateWorkspace(constant->m_StateConstantArray[i].Get(), maxLeafCount, allocator);
        failed = workspace->m_StateWorkspaceArray[i] == nullptr;
    }
    UInt32 any = constant->m_AnyStateTransitionCount;
    if (!failed)
    {
        workspace->m_AnyStateTransitionWorkspaceArray = NewPointerArray<TransitionWorkspace>(allocator, any);
        workspace->m_AnyStateTransitionCount = workspace->m_AnyStateTransitionWorkspaceArray != nullptr ? any : 0;
        failed = any != 0 && workspace->m_AnyStateTransitionWorkspaceArray == nullptr;
    }
    for (UInt32 i = 0; !failed && i < any; i++)
    {
        workspace->m_AnyStateTransitionWorkspaceArray[i] =
            CreateTransitionWorkspace(constant->m_AnyStateTransitionConstantArray[i].Get(), allocator);
        failed = workspace->m_AnyStateTransitionWorkspaceArray[i] == nullptr;
    }
    if (failed)
    {
        DestroyStateMachineWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

// The loops depend on the counts matching arrays that exist, which the create function guarantees.
// State workspaces own further arrays and need their own destroy function; transition workspaces
// are single blocks and are freed directly.
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (UInt32 i = 0; i < workspace->m_StateCount; i++)
        DestroyStateWorkspace(workspace->m_StateWorkspaceArray[i], allocator);
    for (UInt32 i = 0; i < workspace->m_AnyStateTransitionCount; i++)
        allocator.Deallocate(workspace->m_AnyStateTransitionWorkspaceArray[i]);
    allocator.Deallocate(workspace->m_StateWorkspaceArray);
    allocator.Deallocate(workspace->m_AnyStateTransitionWorkspaceArray);
    allocator.Deallocate(workspace);
}

namespace
{
// Takes the pointer by reference so that the array ends up in the caller's output node. Each
// motion set gets one layer with three parallel arrays, each with room for the given number of
// leaves: blend weight, index and reverse flag of the same clip share a position.
void CreateLayers(BlendNodeLayer*& layers, UInt32 sets, UInt32 leaves, memory::Allocator& allocator)
{
    layers = memory::ConstructArray<BlendNodeLayer>(allocator, sets);
    for (UInt32 k = 0; layers != nullptr && k < sets; k++)
    {
        layers[k].m_OutputBlendArray = memory::AllocateArray<float>(allocator, leaves, 4);
        layers[k].m_OutputIndexArray = memory::AllocateArray<UInt32>(allocator, leaves, 4);
        layers[k].m_ReverseArray = memory::AllocateArray<bool>(allocator, leaves, 1);
    }
}

// Frees only what the layers point to. The layer array itself is left to the caller.
void DestroyLayers(BlendNodeLayer* layers, UInt32 sets, memory::Allocator& allocator)
{
    for (UInt32 k = 0; layers != nullptr && k < sets; k++)
    {
        allocator.Deallocate(layers[k].m_OutputBlendArray);
        allocator.Deallocate(layers[k].m_OutputIndexArray);
        allocator.Deallocate(layers[k].m_ReverseArray);
    }
}
} // namespace

// Gives the current and the next state separate layers, so both can be filled during a transition.
// With 3 motion sets and 8 leaves that makes 6 layers with 8 entries per array. Null is returned
// only if the output object itself cannot be allocated.
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant* constant, UInt32 maxLeafCount,
                                             memory::Allocator& allocator)
{
    StateMachineOutput* output = memory::Construct<StateMachineOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    // The set count is kept because DestroyStateMachineOutput has no access to the constant and
    // needs it to walk the layers.
    output->m_MotionSetCount = constant->m_MotionSetCount;
    output->m_MaxLeafCount = maxLeafCount;
    CreateLayers(output->m_Current.m_BlendNodeLayer, constant->m_MotionSetCount, maxLeafCount, allocator);
    CreateLayers(output->m_Next.m_BlendNodeLayer, constant->m_MotionSetCount, maxLeafCount, allocator);
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    // The contents of the layers go before the layer arrays, since their pointers are stored in
    // those arrays.
    DestroyLayers(output->m_Next.m_BlendNodeLayer, output->m_MotionSetCount, allocator);
    DestroyLayers(output->m_Current.m_BlendNodeLayer, output->m_MotionSetCount, allocator);
    allocator.Deallocate(output->m_Current.m_BlendNodeLayer);
    allocator.Deallocate(output->m_Next.m_BlendNodeLayer);
    allocator.Deallocate(output);
}

// One id space serves two lists: ids below kAnyStateTransitionBase index the state's own
// transitions, and ids from there on the machine's any-state ones. kAnyStateTransitionBase + 2 is
// thus any-state transition 2. An id outside its list gives null, which callers must handle.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant* constant,
                                                const StateConstant* stateConstant, UInt32 transitionId)
{
    if (transitionId < kAnyStateTransitionBase)
        return transitionId < stateConstant->m_TransitionCount
                   ? stateConstant->m_TransitionConstantArray[transitionId].Get()
                   : nullptr;
    // Cannot wrap around, as smaller ids have already returned.
    UInt32 index = transitionId - kAnyStateTransitionBase;
    return index < constant->m_AnyStateTransitionCount ? constant->m_AnyStateTransitionConstantArray[index].Get()
                                                       : nullptr;
}

// Looks up the transition id stored in memory relative to the current state. A state index or id
// out of range answers false instead of failing, and whether the transition is running at the
// moment is not examined.
bool IsCurrentTransitionAtomic(const StateMachineConstant* constant, const StateMachineMemory* memory)
{
    if (memory->m_CurrentStateIndex >= constant->m_StateCount)
        return false;
    const TransitionConstant* transition = GetTransitionConstant(
        constant, constant->m_StateConstantArray[memory->m_CurrentStateIndex].Get(), memory->m_TransitionId);
    return transition != nullptr && transition->m_Atomic;
}

void RefreshStateMachinePointers(const StateMachineConstant*)
{
    // Our offset pointers keep no resolved-address word: every use
    // resolves the offset, so there is nothing to refresh.
}

// The largest number of clips any single blend tree can play at once, over all states. It takes
// the maximum and not the sum because a layer holds the clips of one state at a time: trees with
// 3, 7 and 2 clips need room for 7. Without trees the result is 0.
UInt32 GetStateMachineMaxLeafCount(const StateMachineConstant* constant)
{
    UInt32 most = 0;
    for (UInt32 i = 0; i < constant->m_StateCount; i++)
    {
        const StateConstant* state = constant->m_StateConstantArray[i].Get();
        for (UInt32 b = 0; b < state->m_BlendTreeCount; b++)
            if (const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[b].Get())
                most = std::max(most, MaxSimultaneousClips(*tree));
    }
    return most;
}

// Checks the pointers, counts and indices that the other functions use untested. Every array is
// confirmed to exist before its elements are read, and that order has to be kept when checks are
// added. Unlike IsSkeletonValid, it rejects null.
bool IsStateMachineValid(const StateMachineConstant* constant)
{
    if (constant == nullptr)
        return false;
    UInt32 states = constant->m_StateCount;
    if ((states != 0 && constant->m_StateConstantArray.IsNull()) ||
        (constant->m_AnyStateTransitionCount != 0 && constant->m_AnyStateTransitionConstantArray.IsNull()))
        return false;
    // A machine without states has no valid default, so the index is then ignored.
    if (states != 0 && constant->m_DefaultState >= states)
        return false;
    // Shared by the any-state transitions and those of each state. The destination is compared
    // with the number of states, so in a machine without states no transition can pass.
    auto transitionValid = [&](const TransitionConstant* t) {
        if (t == nullptr || t->m_DestinationState >= states)
            return false;
        if (t->m_ConditionCount != 0 && t->m_ConditionConstantArray.IsNull())
            return false;
        for (UInt32 c = 0; c < t->m_ConditionCount; c++)
            if (t->m_ConditionConstantArray[c].IsNull())
                return false;
        return true;
    };
    for (UInt32 i = 0; i < constant->m_AnyStateTransitionCount; i++)
        if (!transitionValid(constant->m_AnyStateTransitionConstantArray[i].Get()))
            return false;
    for (UInt32 s = 0; s < states; s++)
    {
        const StateConstant* state = constant->m_StateConstantArray[s].Get();
        // The counts must agree because weights and output layers are sized by the machine's
        // motion sets, while the blend tree slots are sized by the state's.
        if (state == nullptr || state->m_MotionSetCount != constant->m_MotionSetCount)
            return false;
        // The index array and the leaf info array are both read per motion set below, so both are
        // required as soon as there is one.
        if ((state->m_TransitionCount != 0 && state->m_TransitionConstantArray.IsNull()) ||
            (state->m_BlendTreeCount != 0 && state->m_BlendTreeConstantArray.IsNull()) ||
            (state->m_MotionSetCount != 0 &&
             (state->m_BlendTreeConstantIndexArray.IsNull() || state->m_LeafInfoArray.IsNull())))
            return false;
        for (UInt32 t = 0; t < state->m_TransitionCount; t++)
            if (!transitionValid(state->m_TransitionConstantArray[t].Get()))
                return false;
        for (UInt32 k = 0; k < state->m_MotionSetCount; k++)
        {
            SInt32 index = state->m_BlendTreeConstantIndexArray[k];
            // -1 marks a motion set without a tree. StateBlendTree would also turn other bad
            // indices into null, but here they make the whole constant invalid.
            if (index < -1 || (index >= 0 && (UInt32)index >= state->m_BlendTreeCount))
                return false;
            const LeafInfoConstant& leaf = state->m_LeafInfoArray[k];
            // A motion set may have no leaves, and then needs no ID array.
            if (leaf.m_Count != 0 && leaf.m_IDArray.IsNull())
                return false;
        }
        // Goes through all trees of the state, including those no motion set refers to, because
        // GetStateMachineMaxLeafCount visits them too.
        for (UInt32 b = 0; b < state->m_BlendTreeCount; b++)
            if (!animation::IsBlendTreeValid(state->m_BlendTreeConstantArray[b].Get()))
                return false;
    }
    return true;
}

} // namespace statemachine
} // namespace kinetrel

/*
 * Allocates, frees and checks the records that controller evaluation works on: state kept between
 * frames, scratch space, and tables with an entry per layer and leaf. Their sizes come from the
 * controller constant, so a record belongs with the constant it was created from. A create
 * function returns null when its outer record cannot be allocated, but a failed inner array is
 * left null inside the record. The destroy functions accept null and must get the allocator used
 * for creation. Validate the constant first, because the sizing code follows state pointers
 * without testing them.
 */
#include "Runtime/kinetrel/animation/ControllerRecords.h"

#include <algorithm>

namespace kinetrel
{
namespace animation
{
using namespace statemachine;

namespace
{
// Null when the layer is missing or names a state machine out of range; the counting functions
// below then treat the layer as having no leaves.
const StateMachineConstant* LayerStateMachine(const ControllerConstant* constant, UInt32 layer)
{
    const HumanLayerConstant* l = constant->m_HumanLayerArray[layer].Get();
    if (l == nullptr || l->m_StateMachineIndex >= constant->m_StateMachineCount)
        return nullptr;
    return constant->m_StateMachineArray[l->m_StateMachineIndex].Get();
}

// Allocates count elements and sets them to T(), which is null for pointers and 0 for numbers, so
// entries not filled later read as absent. The alignment is raised to at least 4, even for bool. A
// failed allocation comes back as null.
template<class T>
T* NewZeroed(memory::Allocator& allocator, UInt32 count, size_t alignment = alignof(T))
{
    T* array = memory::AllocateArray<T>(allocator, count, std::max<size_t>(alignment, 4));
    for (UInt32 i = 0; array != nullptr && i < count; i++)
        array[i] = T();
    return array;
}

skeleton::Skeleton* AvatarSkeleton(const AvatarConstant* avatar)
{
    return avatar != nullptr ? avatar->m_Skeleton.Get() : nullptr;
}

// A missing avatar or skeleton counts as 0 nodes, which lets the records be created without an
// avatar.
UInt32 AvatarNodeCount(const AvatarConstant* avatar)
{
    const skeleton::Skeleton* s = AvatarSkeleton(avatar);
    return s != nullptr ? s->m_Count : 0;
}
} // namespace

// Adds up the leaves of the machine's states for the layer's motion set: states with 2, 1 and 3
// leaves give 6. A state without that set adds none. The rows of the leaf tables are sized by this
// number and EvaluateLayer checks leaf indices against it, so the two uses must stay in agreement.
UInt32 GetLayerLeafCount(const ControllerConstant* constant, UInt32 layer)
{
    const StateMachineConstant* machine = LayerStateMachine(constant, layer);
    if (machine == nullptr)
        return 0;
    UInt32 set = constant->m_HumanLayerArray[layer]->m_StateMachineMotionSetIndex;
    UInt32 count = 0;
    for (UInt32 s = 0; s < machine->m_StateCount; s++)
    {
        const StateConstant* state = machine->m_StateConstantArray[s].Get();
        if (set < state->m_MotionSetCount)
            count += state->m_LeafInfoArray[set].m_Count;
    }
    return count;
}

// A transition samples two states at once, hence twice the largest leaf count among the layers'
// machines: 3 leaves need 6 slots. The minimum of 2 keeps the scratch usable when there are no
// leaves, and leaves a slot for the saved blend of an interrupted transition.
UInt32 GetBlendSlotCount(const ControllerConstant* constant)
{
    UInt32 most = 0;
    for (UInt32 l = 0; l < constant->m_LayerCount; l++)
        if (const StateMachineConstant* machine = LayerStateMachine(constant, l))
            most = std::max(most, GetStateMachineMaxLeafCount(machine));
    return std::max(2u, 2 * most);
}

// Builds the state that lives across frames: one memory per state machine, and per layer the saved
// blend that EvaluateLayer stores during a transition.
ControllerState* CreateControllerState(const ControllerConstant* constant, const AvatarConstant* avatar,
                                       memory::Allocator& allocator)
{
    ControllerState* state = memory::Construct<ControllerState>(allocator);
    if (state == nullptr)
        return nullptr;
    UInt32 layers = constant->m_LayerCount, machines = constant->m_StateMachineCount;
    // The counts are stored in the record because DestroyControllerState does not receive the
    // constant and loops by them.
    state->m_StateMachineCount = machines;
    state->m_StateMachineMemory = NewZeroed<StateMachineMemory*>(allocator, machines);
    state->m_LayerCount = layers;
    state->m_LayerStates = memory::ConstructArray<LayerState>(allocator, layers, 16);
    // Layer weights start at 0 and masks at null, which EvaluateController reads as the whole
    // skeleton.
    state->m_LayerWeights = NewZeroed<float>(allocator, layers);
    state->m_LayerMasks = NewZeroed<skeleton::SkeletonMask*>(allocator, layers);
    const ValueArrayConstant* values = constant->m_Values.Get();
    state->m_Values = CreateValueArray(values, allocator);
    // Parameters start from the controller's defaults when it has them.
    if (state->m_Values != nullptr && !constant->m_DefaultValues.IsNull())
        ValueArrayCopy(constant->m_DefaultValues.Get(), state->m_Values);
    UInt32 valueCount = values != nullptr ? values->m_Count : 0;
    state->m_ValueCount = valueCount;
    // One flag per value, false at first, so ResetDrivenValues leaves the values alone until a
    // flag is set.
    state->m_DrivenValues = NewZeroed<bool>(allocator, valueCount, 1);
    for (UInt32 l = 0; state->m_LayerStates != nullptr && l < layers; l++)
    {
        LayerState& layer = state->m_LayerStates[l];
        layer.m_HumanPose = memory::Construct<human::HumanPose>(allocator, 16);
        layer.m_SkeletonPose = skeleton::CreateSkeletonPose(AvatarSkeleton(avatar), allocator);
        layer.m_NodeFlags = memory::AllocateArray<UInt32>(allocator, AvatarNodeCount(avatar), 4);
        // Created from the same constant as the controller's values, because EvaluateLayer copies
        // whole arrays between the scratch and this one.
        layer.m_Values = CreateValueArray(values, allocator);
        layer.m_ValueCount = valueCount;
        // One word per value covers the worst case, in which each value has weight and its index
        // is listed.
        layer.m_ValueWords = memory::AllocateArray<UInt32>(allocator, valueCount, 4);
    }
    for (UInt32 m = 0; state->m_StateMachineMemory != nullptr && m < machines; m++)
        state->m_StateMachineMemory[m] = CreateStateMachineMemory(constant->m_StateMachineArray[m].Get(), allocator);
    return state;
}

// Frees the contents before the arrays that point to them, and the record last. The loops are
// skipped for arrays that failed to allocate, so a partly built state can be destroyed.
void DestroyControllerState(ControllerState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    for (UInt32 l = 0; state->m_LayerStates != nullptr && l < state->m_LayerCount; l++)
    {
        LayerState& layer = state->m_LayerStates[l];
        allocator.Deallocate(layer.m_HumanPose);
        skeleton::DestroySkeletonPose(layer.m_SkeletonPose, allocator);
        DestroyValueArray(layer.m_Values, allocator);
        allocator.Deallocate(layer.m_ValueWords);
        allocator.Deallocate(layer.m_NodeFlags);
    }
    for (UInt32 m = 0; state->m_StateMachineMemory != nullptr && m < state->m_StateMachineCount; m++)
        DestroyStateMachineMemory(state->m_StateMachineMemory[m], allocator);
    DestroyValueArray(state->m_Values, allocator);
    // This frees the array of mask pointers; the masks themselves are not released here.
    allocator.Deallocate(state->m_LayerMasks);
    allocator.Deallocate(state->m_LayerWeights);
    allocator.Deallocate(state->m_DrivenValues);
    allocator.Deallocate(state->m_LayerStates);
    allocator.Deallocate(state->m_StateMachineMemory);
    allocator.Deallocate(state);
}

// Makes slotCount parallel slots; index i in each array describes the same sampled leaf. Skeleton
// poses and node flags are allocated per slot, while the human pose, binding and value entries are
// pointers that EvaluateLayer sets to data held elsewhere.
BlendScratch* CreateBlendScratch(UInt32 slotCount, const AvatarConstant* avatar, memory::Allocator& allocator)
{
    BlendScratch* scratch = memory::Construct<BlendScratch>(allocator);
    if (scratch == nullptr)
        return nullptr;
    UInt32 n = slotCount;
    scratch->m_HumanPoses = NewZeroed<human::HumanPose*>(allocator, n);
    scratch->m_SkeletonPoses = NewZeroed<skeleton::SkeletonPose*>(allocator, n);
    scratch->m_NodeFlags = NewZeroed<UInt32*>(allocator, n);
    // One array per transform kind, in the order of LayerTransform, aligned to 16 bytes for xform.
    for (xform*& x : scratch->m_X)
        x = memory::ConstructArray<xform>(allocator, n, 16);
    scratch->m_GravityWeights = NewZeroed<float>(allocator, n);
    scratch->m_Weights = NewZeroed<float>(allocator, n);
    scratch->m_Bindings = NewZeroed<const ValueArrayConstant*>(allocator, n);
    scratch->m_ValueArrays = NewZeroed<const ValueArray*>(allocator, n);
    scratch->m_AdditionalCurveIndices = NewZeroed<const SInt32*>(allocator, n);
    scratch->m_AdditionalCurveCounts = NewZeroed<UInt32>(allocator, n);
    scratch->m_SlotCount = n;
    // Both pointer arrays must exist before the slots are filled, since the loop writes to the two
    // together.
    for (UInt32 i = 0; scratch->m_SkeletonPoses != nullptr && scratch->m_NodeFlags != nullptr && i < n; i++)
    {
        scratch->m_SkeletonPoses[i] = skeleton::CreateSkeletonPose(AvatarSkeleton(avatar), allocator);
        scratch->m_NodeFlags[i] = memory::AllocateArray<UInt32>(allocator, AvatarNodeCount(avatar), 4);
    }
    return scratch;
}

void DestroyBlendScratch(BlendScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    // The pointer arrays are tested inside the loop because either may have failed to allocate
    // while m_SlotCount was still set.
    for (UInt32 i = 0; i < scratch->m_SlotCount; i++)
    {
        if (scratch->m_SkeletonPoses != nullptr)
            skeleton::DestroySkeletonPose(scratch->m_SkeletonPoses[i], allocator);
        if (scratch->m_NodeFlags != nullptr)
            allocator.Deallocate(scratch->m_NodeFlags[i]);
    }
    // The poses behind these pointers belong to the clip results, so just the array is freed.
    allocator.Deallocate(scratch->m_HumanPoses);
    allocator.Deallocate(scratch->m_SkeletonPoses);
    allocator.Deallocate(scratch->m_NodeFlags);
    for (xform* x : scratch->m_X)
        allocator.Deallocate(x);
    allocator.Deallocate(scratch->m_GravityWeights);
    allocator.Deallocate(scratch->m_Weights);
    allocator.Deallocate(scratch->m_Bindings);
    allocator.Deallocate(scratch->m_ValueArrays);
    allocator.Deallocate(scratch->m_AdditionalCurveIndices);
    allocator.Deallocate(scratch->m_AdditionalCurveCounts);
    allocator.Deallocate(scratch);
}

// Builds the working memory for evaluation. The clip result tables start out empty; the results
// are created separately with CreateClipResult, and a leaf without one is skipped during sampling.
ControllerScratch* CreateControllerScratch(const ControllerConstant* constant, const AvatarConstant* avatar,
                                           memory::Allocator& allocator)
{
    ControllerScratch* scratch = memory::Construct<ControllerScratch>(allocator);
    if (scratch == nullptr)
        return nullptr;
    UInt32 machines = constant->m_StateMachineCount, layers = constant->m_LayerCount;
    scratch->m_StateMachineWorkspaces = NewZeroed<StateMachineWorkspace*>(allocator, machines);
    scratch->m_StateMachineOutputs = NewZeroed<StateMachineOutput*>(allocator, machines);
    const ValueArrayConstant* values = constant->m_Values.Get();
    scratch->m_Values = CreateValueArray(values, allocator);
    // Four bytes per value, because EvaluateLayer and EvaluateController use this array as one
    // float weight for each controller value.
    scratch->m_ValueWords = memory::AllocateArray<UInt32>(allocator, values != nullptr ? values->m_Count : 0, 4);
    scratch->m_StateMachineCount = machines;
    scratch->m_LayerCount = layers;
    scratch->m_ClipResults = NewZeroed<ClipResult**>(allocator, layers);
    // A row per layer, as long as the layer's leaf count, so the leaf index that finds the clip
    // and slot also finds the result.
    for (UInt32 l = 0; scratch->m_ClipResults != nullptr && l < layers; l++)
        scratch->m_ClipResults[l] = NewZeroed<ClipResult*>(allocator, GetLayerLeafCount(constant, l));
    // The same slot count goes to the blend scratch, the outputs and the workspaces, so it is
    // computed once for the whole controller and fits its largest layer.
    UInt32 slots = GetBlendSlotCount(constant);
    scratch->m_BlendScratch = CreateBlendScratch(slots, avatar, allocator);
    for (UInt32 m = 0; scratch->m_StateMachineOutputs != nullptr && m < machines; m++)
    {
        const StateMachineConstant* machine = constant->m_StateMachineArray[m].Get();
        scratch->m_StateMachineOutputs[m] = CreateStateMachineOutput(machine, slots, allocator);
        scratch->m_StateMachineWorkspaces[m] = CreateStateMachineWorkspace(machine, slots, allocator);
    }
    return scratch;
}

void DestroyControllerScratch(ControllerScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    // Frees the rows of pointers and not the ClipResult records they point to. Those have to be
    // released with DestroyClipResult beforehand, while the table can still be read.
    for (UInt32 l = 0; scratch->m_ClipResults != nullptr && l < scratch->m_LayerCount; l++)
        allocator.Deallocate(scratch->m_ClipResults[l]);
    for (UInt32 m = 0; scratch->m_StateMachineOutputs != nullptr && m < scratch->m_StateMachineCount; m++)
    {
        DestroyStateMachineOutput(scratch->m_StateMachineOutputs[m], allocator);
        DestroyStateMachineWorkspace(scratch->m_StateMachineWorkspaces[m], allocator);
    }
    DestroyBlendScratch(scratch->m_BlendScratch, allocator);
    allocator.Deallocate(scratch->m_ClipResults);
    scratch->m_ClipResults = nullptr;
    allocator.Deallocate(scratch->m_StateMachineWorkspaces);
    allocator.Deallocate(scratch->m_StateMachineOutputs);
    DestroyValueArray(scratch->m_Values, allocator);
    allocator.Deallocate(scratch->m_ValueWords);
    allocator.Deallocate(scratch);
}

// Makes a default-constructed clip reference per layer and leaf.
LeafClipTable* CreateLeafClipTable(const ControllerConstant* constant, memory::Allocator& allocator)
{
    LeafClipTable* table = memory::Construct<LeafClipTable>(allocator);
    if (table == nullptr)
        return nullptr;
    table->m_Layers = NewZeroed<LeafClipRef*>(allocator, constant->m_LayerCount);
    // If the row array failed, the layer count becomes 0. The loops here and in the destroy
    // function then do nothing, and LeafAt finds every layer out of range.
    table->m_LayerCount = table->m_Layers != nullptr ? constant->m_LayerCount : 0;
    for (UInt32 l = 0; l < table->m_LayerCount; l++)
        table->m_Layers[l] = memory::ConstructArray<LeafClipRef>(allocator, GetLayerLeafCount(constant, l));
    return table;
}

// Releases the rows and the table; the clips they refer to are left alone.
void DestroyLeafClipTable(LeafClipTable* table, memory::Allocator& allocator)
{
    if (table == nullptr)
        return;
    for (UInt32 l = 0; l < table->m_LayerCount; l++)
        allocator.Deallocate(table->m_Layers[l]);
    allocator.Deallocate(table->m_Layers);
    allocator.Deallocate(table);
}

// The counterpart of the clip table for ClipSlot pointers, with the same shape. Entries start as
// null, which LeafAt reports as a leaf that cannot be sampled.
LeafSlotTable* CreateLeafSlotTable(const ControllerConstant* constant, memory::Allocator& allocator)
{
    LeafSlotTable* table = memory::Construct<LeafSlotTable>(allocator);
    if (table == nullptr)
        return nullptr;
    table->m_Layers = NewZeroed<ClipSlot**>(allocator, constant->m_LayerCount);
    table->m_LayerCount = table->m_Layers != nullptr ? constant->m_LayerCount : 0;
    for (UInt32 l = 0; l < table->m_LayerCount; l++)
        table->m_Layers[l] = NewZeroed<ClipSlot*>(allocator, GetLayerLeafCount(constant, l));
    return table;
}

// Slots that the table still points to are not destroyed, so release them with DestroyClipSlot
// first.
void DestroyLeafSlotTable(LeafSlotTable* table, memory::Allocator& allocator)
{
    if (table == nullptr)
        return;
    for (UInt32 l = 0; l < table->m_LayerCount; l++)
        allocator.Deallocate(table->m_Layers[l]);
    allocator.Deallocate(table->m_Layers);
    allocator.Deallocate(table);
}

// Holds what one leaf keeps between frames: the clip's memory and, on request, reference poses.
// The clip itself must not be null.
ClipSlot* CreateClipSlot(const ClipMuscleConstant* clip, bool wantHumanPose, const skeleton::Skeleton* skeleton,
                         memory::Allocator& allocator)
{
    ClipSlot* slot = memory::Construct<ClipSlot>(allocator);
    if (slot == nullptr)
        return nullptr;
    slot->m_ClipMemory = CreateClipMemory(clip->m_Clip.Get(), allocator);
    // The reference poses matter to additive layers, which subtract them from the sampled pose.
    // Without a skeleton no skeleton pose is made, and the subtraction is skipped for the leaf.
    if (skeleton != nullptr)
        slot->m_SkeletonPose = skeleton::CreateSkeletonPose(skeleton, allocator);
    if (wantHumanPose)
        slot->m_HumanPose = memory::Construct<human::HumanPose>(allocator, 16);
    return slot;
}

void DestroyClipSlot(ClipSlot* slot, memory::Allocator& allocator)
{
    if (slot == nullptr)
        return;
    skeleton::DestroySkeletonPose(slot->m_SkeletonPose, allocator);
    allocator.Deallocate(slot->m_HumanPose);
    DestroyClipMemory(slot->m_ClipMemory, allocator);
    allocator.Deallocate(slot);
}

// The output is sized for this clip, so a leaf that changes to another clip needs a new result.
// The record is aligned to 16 bytes for the pose and transforms it contains.
ClipResult* CreateClipResult(const ClipMuscleConstant* clip, memory::Allocator& allocator)
{
    ClipResult* result = memory::Construct<ClipResult>(allocator, 16);
    if (result != nullptr)
        result->m_Output = CreateClipOutput(clip->m_Clip.Get(), allocator);
    return result;
}

void DestroyClipResult(ClipResult* result, memory::Allocator& allocator)
{
    if (result == nullptr)
        return;
    DestroyClipOutput(result->m_Output, allocator);
    allocator.Deallocate(result);
}

// Runs RefreshStateMachinePointers on each state machine of the controller; a null constant is
// accepted and does nothing.
void RefreshControllerConstant(const ControllerConstant* constant)
{
    for (UInt32 m = 0; constant != nullptr && m < constant->m_StateMachineCount; m++)
        RefreshStateMachinePointers(constant->m_StateMachineArray[m].Get());
}

// Puts the values flagged as driven back to their defaults and leaves the others as they were.
// EvaluateController calls it before blending the layers, so a value whose clip stops playing
// returns to its default instead of keeping the last sample.
void ResetDrivenValues(ValueArray* values, const ValueArrayConstant* constant, const ValueArray* defaults,
                       const bool* drivenFlags)
{
    if (constant == nullptr || drivenFlags == nullptr)
        return;
    for (UInt32 i = 0; i < constant->m_Count; i++)
    {
        if (!drivenFlags[i])
            continue;
        // A controller without defaults starts its driven values at 0.
        UInt32 index = constant->m_ValueArray[i].m_Index;
        // m_Index is a position among the floats, not among all values, so it is tested against
        // m_FloatCount.
        if (index >= values->m_FloatCount)
            continue;
        values->m_FloatValues[index] =
            defaults != nullptr && index < defaults->m_FloatCount ? defaults->m_FloatValues[index] : 0.0f;
    }
}

namespace
{
// Returns the first problem found in layer l, or null if there is none. The state machines must
// have passed IsStateMachineValid already, because the machine and its states are dereferenced
// here without a null test.
const char* CheckLayer(const ControllerConstant* constant, UInt32 l)
{
    const HumanLayerConstant* layer = constant->m_HumanLayerArray[l].Get();
    if (layer == nullptr)
        return "a layer is missing";
    if (constant->m_StateMachineCount == 0)
        return nullptr;
    if (layer->m_StateMachineIndex >= constant->m_StateMachineCount)
        return "a layer's state machine index is out of range";
    const StateMachineConstant* machine = constant->m_StateMachineArray[layer->m_StateMachineIndex].Get();
    // A machine without states has no motion sets to select, so the set index is not checked for
    // it.
    if (machine->m_StateCount != 0 && layer->m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
        return "a layer's motion set index is out of range";
    // Every leaf index a state can hand out lies in the layer's leaf table.
    UInt32 leaves = GetLayerLeafCount(constant, l);
    for (UInt32 s = 0; s < machine->m_StateCount; s++)
    {
        const StateConstant* state = machine->m_StateConstantArray[s].Get();
        if (layer->m_StateMachineMotionSetIndex >= state->m_MotionSetCount)
            continue;
        const LeafInfoConstant& info = state->m_LeafInfoArray[layer->m_StateMachineMotionSetIndex];
        // Added in 64 bits so that the sum cannot wrap. An offset of 4294967295 with a count of 2
        // would wrap to 1 in 32 bits and pass; here it is 4294967297 and fails. An offset of 4
        // with 2 leaves still fits a layer of 6.
        if ((UInt64)info.m_IndexOffset + info.m_Count > leaves)
            return "a state's leaf index offset runs past the layer's leaves";
    }
    return nullptr;
}
} // namespace

// Checks in an order where later steps rely on earlier ones: the arrays exist, the state machines
// are sound, then the layers that index into them, then the parameters and their defaults. A null
// constant passes, in keeping with EvaluateController, which accepts one. The reason is an empty
// string on success.
bool IsControllerConstantValid(const ControllerConstant* constant, const char*& reason)
{
    reason = "";
    if (constant == nullptr)
        return true;
    // An array may be null as long as its count is 0. The return statements use the comma
    // operator: the reason is assigned first and false is the value returned.
    if ((constant->m_LayerCount != 0 && constant->m_HumanLayerArray.IsNull()) ||
        (constant->m_StateMachineCount != 0 && constant->m_StateMachineArray.IsNull()))
        return reason = "its layer or state machine array is missing", false;
    for (UInt32 m = 0; m < constant->m_StateMachineCount; m++)
        if (!IsStateMachineValid(constant->m_StateMachineArray[m].Get()))
            return reason = "a state machine has an index out of range", false;
    for (UInt32 l = 0; l < constant->m_LayerCount; l++)
        if (const char* problem = CheckLayer(constant, l))
            return reason = problem, false;
    const ValueArrayConstant* values = constant->m_Values.Get();
    if (!IsValueArrayConstantValid(values))
        return reason = "a parameter's index is not below its kind's count", false;
    // Missing defaults are allowed, since ResetDrivenValues falls back to 0. If present, they must
    // fit the parameters, because they are copied into an array created from the parameter
    // constant.
    if (!constant->m_DefaultValues.IsNull() && !ValueArrayFits(values, constant->m_DefaultValues.Get()))
        return reason = "its default values are fewer than its parameters", false;
    return true;
}

} // namespace animation
} // namespace kinetrel

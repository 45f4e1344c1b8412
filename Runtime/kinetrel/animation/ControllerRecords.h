#pragma once

// The records an animator with an avatar and a controller owns beside the
// avatar records: the persistent controller state (one layer state per
// layer, one state machine memory per state machine, the parameters), the
// per-frame scratch (state machine workspaces and outputs, the blend
// scratch), the (layer, leaf clip) tables and one clip slot and clip result
// per bound leaf clip. Made once per binding, so evaluations allocate
// nothing.

#include "Runtime/kinetrel/animation/AvatarConstant.h"
#include "Runtime/kinetrel/animation/ClipEvaluation.h"
#include "Runtime/kinetrel/animation/ControllerConstant.h"
#include "Runtime/kinetrel/human/HumanPose.h"

namespace kinetrel
{
namespace animation
{

struct alignas(16) LayerState
{
    human::HumanPose* m_HumanPose = nullptr;
    skeleton::SkeletonPose* m_SkeletonPose = nullptr;
    UInt32* m_NodeFlags = nullptr;
    xform m_X[5];
    float4 m_GravityWeight;
    ValueArray* m_Values = nullptr;
    UInt32* m_ValueWords = nullptr;
    UInt32 m_ValueCount = 0;
};

struct ControllerState
{
    UInt32 m_StateMachineCount = 0;
    statemachine::StateMachineMemory** m_StateMachineMemory = nullptr;
    UInt32 m_LayerCount = 0;
    LayerState* m_LayerStates = nullptr;
    float* m_LayerWeights = nullptr;
    skeleton::SkeletonMask** m_LayerMasks = nullptr;
    UInt32 m_ValueCount = 0;
    bool* m_DrivenValues = nullptr;
    // The animator's parameter values.
    ValueArray* m_Values = nullptr;
};

struct BlendScratch
{
    human::HumanPose** m_HumanPoses = nullptr;
    skeleton::SkeletonPose** m_SkeletonPoses = nullptr;
    UInt32** m_NodeFlags = nullptr;
    xform* m_X[5] = {};
    float* m_GravityWeights = nullptr;
    float* m_Weights = nullptr;
    const ValueArrayConstant** m_Bindings = nullptr;
    const ValueArray** m_ValueArrays = nullptr;
    const SInt32** m_AdditionalCurveIndices = nullptr;
    UInt32* m_AdditionalCurveCounts = nullptr;
    UInt32 m_SlotCount = 0;
};

struct alignas(16) ClipResult
{
    ClipOutput* m_Output = nullptr;
    human::HumanPose m_HumanPose;
    xform m_X[8];
    float m_LoopBlendWeight = 0.0f;
};

struct ControllerScratch
{
    statemachine::StateMachineWorkspace** m_StateMachineWorkspaces = nullptr;
    statemachine::StateMachineOutput** m_StateMachineOutputs = nullptr;
    ValueArray* m_Values = nullptr;
    UInt32* m_ValueWords = nullptr;
    UInt32 m_StateMachineCount = 0;
    UInt32 m_LayerCount = 0;
    // Per layer, one result per leaf (null for leaves without a clip).
    ClipResult*** m_ClipResults = nullptr;
    BlendScratch* m_BlendScratch = nullptr;
    bool m_IKPassPending = false;
    bool m_WritePending = false;
};

struct LeafClipRef
{
    const ClipMuscleConstant* m_Clip = nullptr;
    UInt32 m_ClipSize = 0;
};

struct LeafClipTable
{
    LeafClipRef** m_Layers = nullptr;
    UInt32 m_LayerCount = 0;
};

struct ClipSlot
{
    ClipMemory* m_ClipMemory = nullptr;
    human::HumanPose* m_HumanPose = nullptr;
    skeleton::SkeletonPose* m_SkeletonPose = nullptr;
};

struct LeafSlotTable
{
    ClipSlot*** m_Layers = nullptr;
    UInt32 m_LayerCount = 0;
};

// Leaves of a layer: over the states of its state machine, the leaf IDs of
// the layer's motion set.
UInt32 GetLayerLeafCount(const ControllerConstant* constant, UInt32 layer);
// The blend slot count: twice the most leaves any blend tree can weight at
// once, at least 2.
UInt32 GetBlendSlotCount(const ControllerConstant* constant);

ControllerState* CreateControllerState(const ControllerConstant* constant, const AvatarConstant* avatar,
                                       memory::Allocator& allocator);
void DestroyControllerState(ControllerState* state, memory::Allocator& allocator);
ControllerScratch* CreateControllerScratch(const ControllerConstant* constant, const AvatarConstant* avatar,
                                           memory::Allocator& allocator);
void DestroyControllerScratch(ControllerScratch* scratch, memory::Allocator& allocator);
BlendScratch* CreateBlendScratch(UInt32 slotCount, const AvatarConstant* avatar, memory::Allocator& allocator);
void DestroyBlendScratch(BlendScratch* scratch, memory::Allocator& allocator);
LeafClipTable* CreateLeafClipTable(const ControllerConstant* constant, memory::Allocator& allocator);
void DestroyLeafClipTable(LeafClipTable* table, memory::Allocator& allocator);
LeafSlotTable* CreateLeafSlotTable(const ControllerConstant* constant, memory::Allocator& allocator);
void DestroyLeafSlotTable(LeafSlotTable* table, memory::Allocator& allocator);
ClipSlot* CreateClipSlot(const ClipMuscleConstant* clip, bool wantHumanPose, const skeleton::Skeleton* skeleton,
                         memory::Allocator& allocator);
void DestroyClipSlot(ClipSlot* slot, memory::Allocator& allocator);
ClipResult* CreateClipResult(const ClipMuscleConstant* clip, memory::Allocator& allocator);
void DestroyClipResult(ClipResult* result, memory::Allocator& allocator);

// After loading: our offset pointers keep no resolved address, so there is
// nothing to rewrite; kept as the one place a loaded constant is fixed up.
void RefreshControllerConstant(const ControllerConstant* constant);
// Each driven parameter's float goes back to its default.
void ResetDrivenValues(ValueArray* values, const ValueArrayConstant* constant, const ValueArray* defaults,
                       const bool* drivenFlags);

} // namespace animation
} // namespace kinetrel

#pragma once

// An animator controller's constant blob: its layers, its state machines
// and its parameters with their default values.

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/kinetrel/ValueArray.h"
#include "Runtime/kinetrel/human/HumanPose.h"
#include "Runtime/kinetrel/skeleton/Skeleton.h"
#include "Runtime/kinetrel/statemachine/StateMachine.h"

namespace kinetrel
{
namespace animation
{

struct AvatarConstant;

using human::HumanPoseMask;

struct HumanLayerConstant
{
    UInt32 m_StateMachineIndex = 0;
    UInt32 m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<skeleton::SkeletonMask> m_SkeletonMask;
    UInt32 m_Binding = 0;
    SInt32 m_LayerBlendingMode = 0;
    bool m_IKPass = true;

    DECLARE_SERIALIZE_NO_PPTR(HumanLayerConstant)
};

struct ControllerConstant
{
    UInt32 m_LayerCount = 0;
    OffsetPtr<OffsetPtr<HumanLayerConstant>> m_HumanLayerArray;
    UInt32 m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<statemachine::StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    DECLARE_SERIALIZE_NO_PPTR(ControllerConstant)
};

// Whether every index the runtime follows is in range: each layer's state
// machine and motion set, each state machine (states, transitions, blend
// trees), the parameters (kinds and positions) and their defaults. The
// reason for the first failure is written to reason.
bool IsControllerConstantValid(const ControllerConstant* constant, const char*& reason);

template<class TransferFunction>
void HumanLayerConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StateMachineIndex);
    TRANSFER(m_StateMachineMotionSetIndex);
    TRANSFER(m_BodyMask);
    TRANSFER(m_SkeletonMask);
    TRANSFER(m_Binding);
    transfer.TransferWithTypeString(m_LayerBlendingMode, "(int&)m_LayerBlendingMode", "int");
    TRANSFER(m_IKPass);
    transfer.Align();
}

template<class TransferFunction>
void ControllerConstant::Transfer(TransferFunction& transfer)
{
    memory::TransferBlobArray(transfer, "m_HumanLayerArray", m_LayerCount, m_HumanLayerArray);
    memory::TransferBlobArray(transfer, "m_StateMachineArray", m_StateMachineCount, m_StateMachineArray);
    TRANSFER(m_Values);
    TRANSFER(m_DefaultValues);
}

} // namespace animation
} // namespace kinetrel

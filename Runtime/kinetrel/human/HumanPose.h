#pragma once

// A pose of the human model: the root, the look-at target, the four limb
// goals (left foot, right foot, left hand, right hand), both hands' finger
// poses and the 52 body degrees of freedom (muscles). Clips carry the
// difference a clip makes as one of these.

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/kinetrel/math/xform.h"
#include "Runtime/kinetrel/memory/staticvector.h"

namespace kinetrel
{
namespace human
{

enum
{
    kLastGoal = 4,
    kHandDoFCount = 20,
    kBodyDoFCount = 52,
};

struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;

    DECLARE_SERIALIZE_NO_PPTR(HumanGoal)
};

struct HandPose
{
    xform m_GrabX;
    staticvector<float, kHandDoFCount> m_DoFArray;
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;

    DECLARE_SERIALIZE_NO_PPTR(HandPose)
};

struct HumanPose
{
    xform m_RootX;
    float4 m_LookAtPosition;
    float4 m_LookAtWeight;
    staticvector<HumanGoal, kLastGoal> m_GoalArray;
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    staticvector<float, kBodyDoFCount> m_DoFArray;

    DECLARE_SERIALIZE_NO_PPTR(HumanPose)
};

// Rest: identity transforms, every weight, look-at value and degree of
// freedom 0 (what a new pose already is).
void ResetHandPose(HandPose& pose);
void ResetHumanPose(HumanPose& pose);

template<class TransferFunction>
void HumanGoal::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_WeightT);
    TRANSFER(m_WeightR);
}

template<class TransferFunction>
void HandPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_GrabX);
    TRANSFER(m_DoFArray);
    TRANSFER(m_Override);
    TRANSFER(m_CloseOpen);
    TRANSFER(m_InOut);
    TRANSFER(m_Grab);
}

template<class TransferFunction>
void HumanPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_RootX);
    TRANSFER(m_LookAtPosition);
    TRANSFER(m_LookAtWeight);
    TRANSFER(m_GoalArray);
    TRANSFER(m_LeftHandPose);
    TRANSFER(m_RightHandPose);
    TRANSFER(m_DoFArray);
}

} // namespace human
} // namespace kinetrel

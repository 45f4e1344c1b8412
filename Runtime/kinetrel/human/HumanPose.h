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

// A set of bits over the parts of a human pose (a layer's body mask): bit 0
// the root, bits 1-52 the body muscles, 53-56 the goals' transforms, 57 and
// 58 the left and right hand's finger muscles. Bit n is bit n % 32 of word
// n / 32.
struct HumanPoseMask
{
    UInt32 word0 = 0;
    UInt32 word1 = 0;

    bool Test(int bit) const { return (((bit < 32 ? word0 : word1) >> (bit & 31)) & 1u) != 0; }

    DECLARE_SERIALIZE_NO_PPTR(HumanPoseMask)
};

enum
{
    kMaskRootBit = 0,
    kMaskFirstMuscleBit = 1,
    kMaskFirstGoalBit = 53,
    kMaskLeftHandBit = 57,
    kMaskRightHandBit = 58,
};

// Every bit of the 59 parts set.
HumanPoseMask FullHumanPoseMask();

// Rest: identity transforms, every weight, look-at value and muscle 0 (what
// a new pose already is).
void HumanPoseSetDefault(HumanPose& pose);

// Pose arithmetic of the layer and blend evaluation. These read and write
// only the root, the goals' transforms and the body and finger muscles;
// look-at values, goal weights and the hands' other fields are never
// touched. dst and src must not overlap.
// Muscles, and unless musclesOnly the root and goal transforms.
void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool musclesOnly);
// What the mask selects is copied, what it does not is reset (muscles 0,
// transforms identity).
void HumanPoseMaskCopy(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask);
// The additive layer: the masked parts of src scaled by weight on top of dst;
// nothing for a weight that is not above 0.
void HumanPoseAdd(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask);
// dst = src scaled by weight.
void HumanPoseWeight(HumanPose& dst, const HumanPose& src, float weight);
// dst moved toward src by weight in the masked parts; a weight of 1 or more
// copies, one not above 0 does nothing.
void HumanPoseBlend(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask);
// dst = the weighted sum of count poses; what the weights leave below 1 goes
// to identity rotations.
void HumanPoseSum(HumanPose& dst, const HumanPose* const* poses, const float* weights, UInt32 count);

template<class TransferFunction>
void HumanPoseMask::Transfer(TransferFunction& transfer)
{
    TRANSFER(word0);
    TRANSFER(word1);
}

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

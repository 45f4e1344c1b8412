/*
 * Copies, masks, scales, adds and blends human poses part by part. Muscles are plain numbers and
 * combine linearly, while the root and goal transforms need their own rules: translations are
 * lerped or summed, rotations blended with matching signs and normalised, and scales combined as
 * powers. Masked functions test one bit per muscle or goal but a single bit for a whole hand. Add
 * and Blend leave unselected parts of dst alone, whereas MaskCopy resets them.
 */
#include "Runtime/kinetrel/human/HumanPose.h"

#include <cmath>

#include "Runtime/kinetrel/human/Hand.h"
#include "Runtime/kinetrel/math/xformOps.h"

namespace kinetrel
{
namespace human
{
using namespace math;

namespace
{
// f is a plain function pointer, so a lambda that captures cannot be passed; HumanPoseSum loops by
// hand for that reason.
void ForEachXform(HumanPose& pose, void (*f)(xform&))
{
    for (HumanGoal& goal : pose.m_GoalArray)
        f(goal.m_X);
    f(pose.m_RootX);
}

float4 PowLanes(const float4& s, float w)
{
    return float4(std::pow(s.x, w), std::pow(s.y, w), std::pow(s.z, w), std::pow(s.w, w));
}

// Scales blend geometrically: from 1 to 4 at weight 0.5 gives 2, not 2.5. A negative scale with a
// fractional weight would give NaN.
void BlendXform(xform& d, const xform& r, float w)
{
    d.t = d.t + w * (r.t - d.t);
    float4 q = std::signbit(Dot(d.q, r.q)) ? -r.q : r.q;
    d.q = Normalize(d.q + w * (q - d.q));
    float rest = 1.0f - w;
    d.s = float4(std::pow(d.s.x, rest) * std::pow(r.s.x, w), std::pow(d.s.y, rest) * std::pow(r.s.y, w),
                 std::pow(d.s.z, rest) * std::pow(r.s.z, w), std::pow(d.s.w, rest) * std::pow(r.s.w, w));
}
} // namespace

HumanPoseMask FullHumanPoseMask()
{
    HumanPoseMask mask;
    mask.word0 = 0xFFFFFFFFu;
    // The 32 bits of word0 and these 27 make up bits 0 to 58.
    mask.word1 = 0x07FFFFFFu;
    return mask;
}

void HumanPoseSetDefault(HumanPose& pose)
{
    pose.m_RootX = xform();
    pose.m_LookAtPosition = float4();
    pose.m_LookAtWeight = float4();
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = xform();
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
    }
    HandPoseSetDefault(pose.m_LeftHandPose);
    HandPoseSetDefault(pose.m_RightHandPose);
    for (float& muscle : pose.m_DoFArray)
        muscle = 0.0f;
}

void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool musclesOnly)
{
    if (!musclesOnly)
    {
        dst.m_RootX = src.m_RootX;
        for (int i = 0; i < kLastGoal; i++)
            dst.m_GoalArray[i].m_X = src.m_GoalArray[i].m_X;
    }
    for (int k = 0; k < kBodyDoFCount; k++)
        dst.m_DoFArray[k] = src.m_DoFArray[k];
    HandPoseCopyMuscles(src.m_LeftHandPose, dst.m_LeftHandPose);
    HandPoseCopyMuscles(src.m_RightHandPose, dst.m_RightHandPose);
}

void HumanPoseMaskCopy(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask)
{
    HumanPoseMask full = FullHumanPoseMask();
    // A shortcut with the same result as the masked path. A mask with further bits set above 58
    // does not match and takes the longer way.
    if (mask.word1 == full.word1 && mask.word0 == full.word0)
    {
        HumanPoseCopy(dst, src, false);
        return;
    }
    // Bit 0 is the root, so muscle n - 1 sits under bit n: muscle 51 is bit 52.
    for (int n = 1; n <= kBodyDoFCount; n++)
        dst.m_DoFArray[n - 1] = mask.Test(n) ? src.m_DoFArray[n - 1] : 0.0f;
    bool left = mask.Test(kMaskLeftHandBit), right = mask.Test(kMaskRightHandBit);
    for (int k = 0; k < kHandDoFCount; k++)
        dst.m_LeftHandPose.m_DoFArray[k] = left ? src.m_LeftHandPose.m_DoFArray[k] : 0.0f;
    for (int k = 0; k < kHandDoFCount; k++)
        dst.m_RightHandPose.m_DoFArray[k] = right ? src.m_RightHandPose.m_DoFArray[k] : 0.0f;
    for (int i = 0; i < kLastGoal; i++)
        dst.m_GoalArray[i].m_X = mask.Test(kMaskFirstGoalBit + i) ? src.m_GoalArray[i].m_X : xform();
    dst.m_RootX = mask.Test(kMaskRootBit) ? src.m_RootX : xform();
}

void HumanPoseAdd(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask)
{
    // Written as a negation so that a NaN weight also returns. Weights above 1 are not clamped
    // here, unlike in HumanPoseBlend.
    if (!(weight > 0.0f))
        return;
    for (int n = 1; n <= kBodyDoFCount; n++)
        if (mask.Test(n))
            dst.m_DoFArray[n - 1] += src.m_DoFArray[n - 1] * weight;
    if (mask.Test(kMaskLeftHandBit))
        for (int k = 0; k < kHandDoFCount; k++)
            dst.m_LeftHandPose.m_DoFArray[k] += src.m_LeftHandPose.m_DoFArray[k] * weight;
    if (mask.Test(kMaskRightHandBit))
        for (int k = 0; k < kHandDoFCount; k++)
            dst.m_RightHandPose.m_DoFArray[k] += src.m_RightHandPose.m_DoFArray[k] * weight;
    for (int i = 0; i < kLastGoal; i++)
        if (mask.Test(kMaskFirstGoalBit + i))
            dst.m_GoalArray[i].m_X = Mul(dst.m_GoalArray[i].m_X, WeightXform(src.m_GoalArray[i].m_X, weight));
    if (mask.Test(kMaskRootBit))
        dst.m_RootX = Mul(dst.m_RootX, WeightXform(src.m_RootX, weight));
}

// Has neither a mask nor an early return, so a weight of 0 still writes dst.
void HumanPoseWeight(HumanPose& dst, const HumanPose& src, float weight)
{
    for (int i = 0; i < kLastGoal; i++)
        dst.m_GoalArray[i].m_X = WeightXform(src.m_GoalArray[i].m_X, weight);
    for (int k = 0; k < kBodyDoFCount; k++)
        dst.m_DoFArray[k] = src.m_DoFArray[k] * weight;
    for (int k = 0; k < kHandDoFCount; k++)
    {
        dst.m_LeftHandPose.m_DoFArray[k] = src.m_LeftHandPose.m_DoFArray[k] * weight;
        dst.m_RightHandPose.m_DoFArray[k] = src.m_RightHandPose.m_DoFArray[k] * weight;
    }
    dst.m_RootX = WeightXform(src.m_RootX, weight);
}

void HumanPoseBlend(HumanPose& dst, const HumanPose& src, float weight, const HumanPoseMask& mask)
{
    if (!(weight > 0.0f))
        return;
    // Full weight assigns instead of calculating. That gives the exact source value, keeps a NaN
    // in dst from surviving through 0 * d, and stops weights above 1 from overshooting.
    bool copy = weight >= 1.0f;
    float rest = 1.0f - weight;
    auto blend = [&](float& d, float s) { d = copy ? s : rest * d + s * weight; };
    for (int n = 1; n <= kBodyDoFCount; n++)
        if (mask.Test(n))
            blend(dst.m_DoFArray[n - 1], src.m_DoFArray[n - 1]);
    if (mask.Test(kMaskLeftHandBit))
        for (int k = 0; k < kHandDoFCount; k++)
            blend(dst.m_LeftHandPose.m_DoFArray[k], src.m_LeftHandPose.m_DoFArray[k]);
    if (mask.Test(kMaskRightHandBit))
        for (int k = 0; k < kHandDoFCount; k++)
            blend(dst.m_RightHandPose.m_DoFArray[k], src.m_RightHandPose.m_DoFArray[k]);
    for (int i = 0; i < kLastGoal; i++)
    {
        if (!mask.Test(kMaskFirstGoalBit + i))
            continue;
        if (copy)
            dst.m_GoalArray[i].m_X = src.m_GoalArray[i].m_X;
        else
            BlendXform(dst.m_GoalArray[i].m_X, src.m_GoalArray[i].m_X, weight);
    }
    if (mask.Test(kMaskRootBit))
    {
        if (copy)
            dst.m_RootX = src.m_RootX;
        else
            BlendXform(dst.m_RootX, src.m_RootX, weight);
    }
}

// Clears dst before reading the inputs, so dst must not be among the poses. Weights are used as
// given, not divided by their total.
void HumanPoseSum(HumanPose& dst, const HumanPose* const* poses, const float* weights, UInt32 count)
{
    for (float& m : dst.m_DoFArray)
        m = 0.0f;
    for (float& m : dst.m_LeftHandPose.m_DoFArray)
        m = 0.0f;
    for (float& m : dst.m_RightHandPose.m_DoFArray)
        m = 0.0f;
    // The rotation sums start from the zero quaternion, not the identity.
    ForEachXform(dst, [](xform& x) { x = xform(float4(), float4(), float4(1.0f, 1.0f, 1.0f, 1.0f)); });
    float total = 0.0f;
    for (UInt32 k = 0; k < count; k++)
    {
        float w = weights[k];
        const HumanPose& p = *poses[k];
        for (int i = 0; i < kBodyDoFCount; i++)
            dst.m_DoFArray[i] += w * p.m_DoFArray[i];
        for (int i = 0; i < kHandDoFCount; i++)
        {
            dst.m_LeftHandPose.m_DoFArray[i] += w * p.m_LeftHandPose.m_DoFArray[i];
            dst.m_RightHandPose.m_DoFArray[i] += w * p.m_RightHandPose.m_DoFArray[i];
        }
        auto add = [w](xform& d, const xform& x) {
            d.t = d.t + w * x.t;
            // Opposite signs of one rotation would cancel in the sum, so a quaternion facing away
            // from the running sum is subtracted. The first one meets a zero sum and is added as
            // it is.
            d.q = Dot(d.q, x.q) < 0.0f ? d.q - w * x.q : d.q + w * x.q;
            // Scales multiply up from 1, so a weight of 0 contributes a factor of 1.
            d.s = d.s * PowLanes(x.s, w);
        };
        for (int i = 0; i < kLastGoal; i++)
            add(dst.m_GoalArray[i].m_X, p.m_GoalArray[i].m_X);
        add(dst.m_RootX, p.m_RootX);
        total += w;
    }
    // Weights totalling 0.7 leave 0.3, added to w as that much identity rotation; a total of 1 or
    // more adds nothing. With count 0 the rest is 1, which turns the zero quaternion into the
    // identity.
    float rest = std::fmin(1.0f, std::fmax(0.0f, 1.0f - total));
    auto complete = [rest](xform& x) {
        x.q.w += rest;
        // Normalising waits until the whole sum is in, since doing so after each pose would
        // distort the weights.
        x.q = Normalize(x.q);
    };
    for (int i = 0; i < kLastGoal; i++)
        complete(dst.m_GoalArray[i].m_X);
    complete(dst.m_RootX);
}

} // namespace human
} // namespace kinetrel

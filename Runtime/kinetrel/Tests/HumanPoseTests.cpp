// The human pose arithmetic of layers and blends, called directly: weights
// that do nothing, masks, exact copies, sums and the shorter arc.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/kinetrel/human/HumanPose.h"
#include "Runtime/kinetrel/math/xformOps.h"

using namespace kinetrel;
using namespace kinetrel::human;
using namespace kinetrel::math;

namespace
{
// A pose whose every part differs: translations from seed, unit rotations
// about y, scales above 1, muscles counting up.
HumanPose Distinct(float seed)
{
    HumanPose pose;
    const float a = 0.3f + 0.1f * seed;
    // Both sin and cos take the half-angle, so q has unit length. At equal k the half-angles of
    // two seeds differ by 0.1 per seed step, so their dot product stays positive and blends
    // between these poses need no sign flip.
    auto x = [&](float k) {
        return xform(float4(seed + k, 2 * seed - k, k, 0), float4(0, std::sin(a + 0.05f * k), 0, std::cos(a + 0.05f * k)),
                     float4(1.5f + 0.1f * k, 1.25f, 2.0f, 1.0f));
    };
    pose.m_RootX = x(0);
    // Goals start at k = 1 because the root took k = 0; a goal mixed up with the root or with its
    // neighbour then shows.
    for (int i = 0; i < kLastGoal; i++)
        pose.m_GoalArray[i].m_X = x(float(i + 1));
    for (int k = 0; k < kBodyDoFCount; k++)
        pose.m_DoFArray[k] = seed + 0.01f * float(k);
    // The hands get opposite signs so that swapped hands show: for seed 1, finger muscle 2 is
    // -1.02 on the left and 0.54 on the right.
    for (int k = 0; k < kHandDoFCount; k++)
    {
        pose.m_LeftHandPose.m_DoFArray[k] = -seed - 0.01f * float(k);
        pose.m_RightHandPose.m_DoFArray[k] = seed * 0.5f + 0.02f * float(k);
    }
    return pose;
}

// Exact comparison of all four lanes: q and -q count as different here although they are the same
// rotation, and a NaN lane never matches.
bool Same(const float4& a, const float4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool Same(const xform& a, const xform& b)
{
    return Same(a.t, b.t) && Same(a.q, b.q) && Same(a.s, b.s);
}

// Every part the arithmetic reads or writes, exactly.
std::string Differences(const HumanPose& a, const HumanPose& b)
{
    // Stays empty when nothing differs; otherwise it reads like " root goal2 muscle7", so a failed
    // comparison with "" prints which parts are off.
    std::string out;
    if (!Same(a.m_RootX, b.m_RootX))
        out += " root";
    // Just the goal transforms are compared, not the goal weights.
    for (int i = 0; i < kLastGoal; i++)
        if (!Same(a.m_GoalArray[i].m_X, b.m_GoalArray[i].m_X))
            out += " goal" + std::to_string(i);
    for (int k = 0; k < kBodyDoFCount; k++)
        if (a.m_DoFArray[k] != b.m_DoFArray[k])
            out += " muscle" + std::to_string(k);
    for (int k = 0; k < kHandDoFCount; k++)
        if (a.m_LeftHandPose.m_DoFArray[k] != b.m_LeftHandPose.m_DoFArray[k] ||
            a.m_RightHandPose.m_DoFArray[k] != b.m_RightHandPose.m_DoFArray[k])
            out += " finger" + std::to_string(k);
    return out;
}
} // namespace

TEST(KinetrelHumanPose, WeightsThatAreNotAboveZeroAndEmptyMasksLeaveThePose)
{
    const HumanPose src = Distinct(2);
    const HumanPoseMask full = FullHumanPoseMask();
    const HumanPoseMask empty;
    struct Case
    {
        const char* name;
        float weight;
        const HumanPoseMask* mask;
    };
    // NaN compares false with everything, so a test for weight <= 0 would let it through; the
    // weight has to be checked as not above zero. The last case has a useful weight, which leaves
    // the mask alone to stop the change.
    const Case cases[] = {
        {"0", 0.0f, &full},
        {"negative", -0.5f, &full},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), &full},
        {"empty mask", 0.5f, &empty},
    };
    for (const Case& c : cases)
    {
        const HumanPose before = Distinct(1);
        // Separate copies, so that a change made by one function is not blamed on the other.
        HumanPose added = before, blended = before;
        HumanPoseAdd(added, src, c.weight, *c.mask);
        HumanPoseBlend(blended, src, c.weight, *c.mask);
        EXPECT_EQ("", Differences(before, added)) << c.name;
        EXPECT_EQ("", Differences(before, blended)) << c.name;
    }
}

TEST(KinetrelHumanPose, FullWeightsAndMasksCopyExactly)
{
    const HumanPose src = Distinct(3);
    HumanPose blended = Distinct(1);
    // A weight above 1 has to land on src, not run past it: muscle 0 goes from 1 to 3, where
    // extrapolating by 1.5 would give 4.
    HumanPoseBlend(blended, src, 1.5f, FullHumanPoseMask());
    EXPECT_EQ("", Differences(src, blended));

    HumanPose copied = Distinct(1), masked = Distinct(1);
    HumanPoseCopy(copied, src, false);
    HumanPoseMaskCopy(masked, src, FullHumanPoseMask());
    EXPECT_EQ("", Differences(copied, masked));
    // Bits 59 to 63 make another mask, copied part by part: the same result.
    HumanPoseMask more = FullHumanPoseMask();
    // word1 holds bits 32 to 63, so bit 59 is its bit 27 and bits 59 to 63 are 0xF8000000.
    more.word1 |= 0xF8000000u;
    HumanPose perBit = Distinct(1);
    HumanPoseMaskCopy(perBit, src, more);
    EXPECT_EQ("", Differences(copied, perBit));

    // Muscles only: the transforms stay.
    HumanPose muscles = Distinct(1);
    HumanPoseCopy(muscles, src, true);
    EXPECT_TRUE(Same(Distinct(1).m_RootX, muscles.m_RootX));
    EXPECT_EQ(src.m_DoFArray[7], muscles.m_DoFArray[7]);

    // An empty mask resets everything: zero muscles, identity transforms.
    HumanPose reset = Distinct(1);
    // Unlike add and blend, which leave the pose alone under an empty mask, the masked copy
    // overwrites the parts whose bits are clear with their defaults.
    HumanPoseMaskCopy(reset, src, HumanPoseMask());
    HumanPose rest;
    HumanPoseSetDefault(rest);
    EXPECT_EQ("", Differences(rest, reset));
}

TEST(KinetrelHumanPose, SumsFillTheWeightMissingBelowOneWithTheIdentity)
{
    HumanPose none = Distinct(1);
    // The pose starts filled (muscle 3 is 1.03), so values left over from before the sum would
    // show. With a count of 0 both arrays may be null.
    HumanPoseSum(none, nullptr, nullptr, 0);
    EXPECT_EQ(0.0f, none.m_DoFArray[3]);
    EXPECT_TRUE(Same(xform(), none.m_RootX)) << "zero translation, identity rotation, unit scale";

    const HumanPose one = Distinct(2);
    const HumanPose* poses[] = {&one};
    const float half[] = {0.5f};
    HumanPose sum;
    HumanPoseSum(sum, poses, half, 1);
    EXPECT_FLOAT_EQ(0.5f * one.m_DoFArray[9], sum.m_DoFArray[9]);
    EXPECT_FLOAT_EQ(0.5f * one.m_RootX.t.x, sum.m_RootX.t.x);
    // The rotation is 0.5 * q plus 0.5 of the identity, normalized. Here q is (0, sin 0.5, 0, cos
    // 0.5), so the result is about (0, 0.247, 0, 0.969): half the angle.
    const float4 q = one.m_RootX.q;
    const float length = std::sqrt(0.25f * q.y * q.y + (0.5f * q.w + 0.5f) * (0.5f * q.w + 0.5f));
    EXPECT_NEAR(0.5f * q.y / length, sum.m_RootX.q.y, 1e-5f);
    EXPECT_NEAR((0.5f * q.w + 0.5f) / length, sum.m_RootX.q.w, 1e-5f);
    // Scales are weighted as powers, not linearly: 1.5 at half weight gives about 1.225, where a
    // linear mix with 1 would give 1.25.
    EXPECT_NEAR(std::pow(one.m_RootX.s.x, 0.5f), sum.m_RootX.s.x, 1e-5f);

    // Weight 0 scales to nothing: zero muscles, unit scales and the rotation
    // normalize(0, 0, 0, w): the identity, or its negative for w below 0.
    HumanPose weighed;
    HumanPose flipped = one;
    flipped.m_RootX.q = float4(0, 0.6f, 0, -0.8f);
    HumanPoseWeight(weighed, flipped, 0.0f);
    EXPECT_EQ(0.0f, weighed.m_DoFArray[5]);
    EXPECT_TRUE(Same(float4(1, 1, 1, 1), weighed.m_RootX.s));
    EXPECT_NEAR(-1.0f, weighed.m_RootX.q.w, 1e-6f);
    EXPECT_NEAR(0.0f, weighed.m_RootX.q.y, 1e-6f);
}

TEST(KinetrelHumanPose, BlendsTakeTheShorterArc)
{
    HumanPose dst, src;
    dst.m_RootX.q = float4(0, 0, 0, 1);
    // The same rotation as (0, 0.6, 0, 0.8), on the other hemisphere.
    src.m_RootX.q = float4(0, -0.6f, 0, -0.8f);
    // With just the root bit set, the blend is confined to the root transform.
    HumanPoseMask root;
    root.word0 = 1u << kMaskRootBit;
    HumanPoseBlend(dst, src, 0.5f, root);
    // Halfway toward -src: normalize((0, 0.3, 0, 0.9)).
    const float length = std::sqrt(0.3f * 0.3f + 0.9f * 0.9f);
    EXPECT_NEAR(0.3f / length, dst.m_RootX.q.y, 1e-5f);
    EXPECT_NEAR(0.9f / length, dst.m_RootX.q.w, 1e-5f);
    EXPECT_GT(dst.m_RootX.q.w, 0.0f);
}

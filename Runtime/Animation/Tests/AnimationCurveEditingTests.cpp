/*
 * Checks the calls that edit or search the keys of animation curves, from single insertions to
 * merging component curves into one rotation or position. Helpers build a curve from literal keys
 * and read its times back, so many tests compare the complete list of times after a call. Several
 * tests run their calls in sequence on the same curve, so a later expectation rests on the keys
 * left by the earlier calls. Refused edits are checked twice: by the result and by the keys
 * staying as they were.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"

namespace
{
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// The vector is gone once this returns, so the helper relies on Assign leaving the curve with no
// pointer into it.
AnimationCurve Curve(std::vector<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

std::vector<float> Times(const AnimationCurve& curve)
{
    std::vector<float> times;
    for (const Keyframe& key : curve.GetKeys())
        times.push_back(key.time);
    return times;
}

AnimationCurve FourKeys()
{
    return Curve({Key(0, 0), Key(1, 10), Key(2, 20), Key(3, 30)});
}
} // namespace

TEST(CurveEditing, InsertionKeepsTimeOrderAndRefusesATimeThatIsTaken)
{
    AnimationCurve curve = Curve({Key(0, 0), Key(2, 2)});
    EXPECT_EQ(1, curve.InsertKey(Key(1, 1)));
    EXPECT_EQ(3, curve.InsertKey(Key(5, 5)));
    EXPECT_EQ(0, curve.InsertKey(Key(-1, 5)));
    // Time 2 already belongs to the key now at index 3, so the result is -1 instead of an index,
    // and that key keeps its value 2 rather than taking 9.
    EXPECT_EQ(-1, curve.InsertKey(Key(2, 9)));
    EXPECT_EQ((std::vector<float>{-1, 0, 1, 2, 5}), Times(curve));
    EXPECT_EQ(2.0f, curve.GetKey(3).value);
    // The end index is exclusive: one of the five keys goes, and the result is the four that
    // remain.
    EXPECT_EQ(4, curve.EraseKeys(0, 1));
}

TEST(CurveEditing, AddedKeysSmoothTheirNeighbours)
{
    AnimationCurve curve = Curve({Key(0, 0), Key(2, 2)});
    ASSERT_EQ(1, curve.AddKeyWithSmoothing(1, 5));
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(1).inSlope) << "the mean of 5/1 and -3/1";
    EXPECT_FLOAT_EQ(1.0f, curve.GetKey(1).outSlope);
    // An end key has a neighbour on one side only, so its slope is that side alone: (5 - 0) / 1
    // for key 0 and (2 - 5) / 1 for key 2.
    EXPECT_FLOAT_EQ(5.0f, curve.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(-3.0f, curve.GetKey(2).inSlope);
    EXPECT_EQ(-1, curve.AddKeyWithSmoothing(1, 7));
    EXPECT_EQ(5.0f, curve.GetKey(1).value);

    // The bias takes one side: +1 the left, -1 the right.
    curve.SmoothKeyTangents(1, 1.0f);
    EXPECT_FLOAT_EQ(5.0f, curve.GetKey(1).outSlope);
    curve.SmoothKeyTangents(1, -1.0f);
    EXPECT_FLOAT_EQ(-3.0f, curve.GetKey(1).outSlope);
}

TEST(CurveEditing, MovingAKeyNextToAnotherKeepsItsTime)
{
    AnimationCurve curve = FourKeys();
    // Time 2.000005 is too close to key 2, so the moved key stays at time 1, yet its new value and
    // slopes are still taken over.
    EXPECT_EQ(1, curve.MoveKey(1, Key(2.000005f, 99, 1, 2)));
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3}), Times(curve));
    EXPECT_EQ(99.0f, curve.GetKey(1).value);
    EXPECT_EQ(2.0f, curve.GetKey(1).outSlope);

    // The index is counted after the key has left its old place: only the keys at 1 and 2 come
    // before 2.5, so it lands at 2, not 3.
    EXPECT_EQ(2, curve.MoveKey(0, Key(2.5f, 7)));
    EXPECT_EQ((std::vector<float>{1, 2, 2.5f, 3}), Times(curve));
}

TEST(CurveEditing, MovingAKeyOntoAnEndKeysTimeRestoresIt)
{
    // Inner keys go onto either end, and each end goes onto the other. Unlike a move next to an
    // inner key, these are refused whole, so the value 77 is dropped too.
    const struct
    {
        int index;
        float time;
    } cases[] = {{1, 0.0f}, {1, 3.0f}, {0, 3.0f}, {3, 0.0f}};
    for (const auto& c : cases)
    {
        AnimationCurve curve = FourKeys();
        curve.Evaluate(1.5f);
        EXPECT_EQ(-1, curve.MoveKey(c.index, Key(c.time, 77))) << c.index << " to " << c.time;
        EXPECT_EQ((std::vector<float>{0, 1, 2, 3}), Times(curve)) << c.index << " to " << c.time;
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(10.0f * i, curve.GetKey(i).value) << "the key itself is back";
        EXPECT_FLOAT_EQ(FourKeys().Evaluate(1.5f), curve.Evaluate(1.5f));
    }
}

TEST(CurveEditing, NearestKeyAndSegments)
{
    AnimationCurve curve = FourKeys();
    EXPECT_EQ(1, curve.FindNearestKey(1.5f)) << "halfway goes to the earlier key";
    EXPECT_EQ(2, curve.FindNearestKey(1.6f));
    EXPECT_EQ(3, curve.FindNearestKey(9.0f));
    EXPECT_EQ(0, curve.FindNearestKey(-9.0f));
    EXPECT_EQ(-1, curve.FindInteriorSegment(0.0f));
    EXPECT_EQ(-1, curve.FindInteriorSegment(3.0f));
    EXPECT_EQ(0, curve.FindInteriorSegment(0.5f));
    // An inner key's time belongs to the segment that ends there, so 2 gives segment 1. The
    // curve's own first and last times count as outside and give -1.
    EXPECT_EQ(1, curve.FindInteriorSegment(2.0f));
    int hint = -1;
    // The hint is read and written back: starting from -1 the call stores 2, and that outdated
    // hint must not mislead the next search, for 0.5.
    EXPECT_EQ(2, curve.FindSegmentHinted(hint, 2.5f));
    EXPECT_EQ(2, hint);
    EXPECT_EQ(0, curve.FindSegmentHinted(hint, 0.5f));
    EXPECT_EQ(2, curve.FindSegmentHinted(hint, 7.0f)) << "clamped to the last segment";
}

TEST(CurveEditing, InterpolatedKeysLieOnTheSegment)
{
    Keyframe left = Key(0, 0, 0, 0);
    Keyframe right = Key(2, 2, 0, 0);
    // Outside the segment the requested time is kept, while the value is that of the nearer end
    // and the slope is flat.
    Keyframe before = InterpolateKey(left, right, -1.0f);
    EXPECT_EQ(-1.0f, before.time);
    EXPECT_EQ(0.0f, before.value);
    EXPECT_EQ(0.0f, before.outSlope);
    Keyframe after = InterpolateKey(left, right, 3.0f);
    EXPECT_EQ(2.0f, after.value);
    Keyframe middle = InterpolateKey(left, right, 1.0f);
    // With flat ends the value is 2(3s² - 2s³), which is 1 at s = 0.5.
    EXPECT_FLOAT_EQ(1.0f, middle.value);
    EXPECT_FLOAT_EQ(1.5f, middle.inSlope) << "the derivative 3 per unit of s, over a segment of 2";
    EXPECT_EQ(middle.inSlope, middle.outSlope);

    // A key placed inside a stepped segment takes the held value and the infinite out slope, so
    // the part after it still steps.
    Keyframe stepped = InterpolateKey(Key(0, 3, 0, INFINITY), right, 1.0f);
    EXPECT_EQ(3.0f, stepped.value);
    EXPECT_EQ(INFINITY, stepped.outSlope);
}

TEST(CurveEditing, RangeCopiesStartAtZero)
{
    AnimationCurve source = FourKeys();
    AnimationCurve copy;
    // Both cuts fall between keys, so keys are made at 0.5 and 2.5 around those at 1 and 2;
    // subtracting 0.5 gives the times below.
    ASSERT_TRUE(source.CopyRange(copy, 0.5f, 2.5f));
    EXPECT_EQ((std::vector<float>{0, 0.5f, 1.5f, 2}), Times(copy));
    EXPECT_FLOAT_EQ(source.Evaluate(0.5f), copy.GetKey(0).value);
    EXPECT_EQ(10.0f, copy.GetKey(1).value);

    // Cuts that fall on existing keys add none, and the four keys of the previous copy are
    // replaced.
    ASSERT_TRUE(source.CopyRange(copy, 1.0f, 2.0f));
    EXPECT_EQ((std::vector<float>{0, 1}), Times(copy));
    EXPECT_EQ(10.0f, copy.GetKey(0).value);
    EXPECT_EQ(20.0f, copy.GetKey(1).value);

    copy.SetPostWrapMode(2);
    EXPECT_FALSE(source.CopyRange(copy, 5.0f, 9.0f)) << "clamped to one time";
    EXPECT_FALSE(Curve({Key(0, 1)}).CopyRange(copy, 0, 1));
    EXPECT_EQ(2, copy.GetKeyCount()) << "a failed copy changes nothing";
    EXPECT_EQ(2, copy.GetPostWrapMode());
}

TEST(CurveEditing, LoopKeysCloseTheCurve)
{
    AnimationCurve curve = Curve({Key(0, 1, 0, 4), Key(1, 3)});
    // The smoothing replaces key 0's out slope of 4 by 2, since both of its sides measure 2; both
    // sides of the closing key measure -2.
    curve.AppendLoopKey(2.0f);
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(1.0f, curve.GetKey(2).value);
    // Key 0's left neighbour is key 1, the one before the closing key, and
    // the closing key's right neighbour is key 1 too; the time differences
    // are the plain ones.
    EXPECT_FLOAT_EQ(((1.0f - 3.0f) / (0.0f - 1.0f) + (3.0f - 1.0f) / 1.0f) * 0.5f, curve.GetKey(0).outSlope);
    EXPECT_FLOAT_EQ(((1.0f - 3.0f) / (2.0f - 1.0f) + (3.0f - 1.0f) / (1.0f - 2.0f)) * 0.5f, curve.GetKey(2).inSlope);
}

TEST(CurveEditing, ScalingTimeScalesSlopesInversely)
{
    AnimationCurve curve = Curve({Key(1, 0, 2, 4), Key(3, 1, -2, 8)});
    // Doubling the times halves the slopes, which keeps the shape: in slope 2 becomes 1 and out
    // slope 8 becomes 4.
    curve.ScaleTime(2.0f);
    EXPECT_EQ((std::vector<float>{2, 6}), Times(curve));
    EXPECT_EQ(1.0f, curve.GetKey(0).inSlope);
    EXPECT_EQ(4.0f, curve.GetKey(1).outSlope);
}

TEST(CurveEditing, RotationSignsFollowTheirNeighbours)
{
    AnimationCurveQuat curve;
    AnimationCurveQuat::Keyframe keys[3] = {AnimationCurveQuat::Keyframe(0, Quaternionf(0, 0, 0, 1)),
                                            AnimationCurveQuat::Keyframe(1, Quaternionf(0, 0, 0, -1)),
                                            AnimationCurveQuat::Keyframe(2, Quaternionf(0, 0, 0, 1))};
    curve.Assign(keys, keys + 3);
    // A quaternion and its negative are the same rotation, so key 1 can be flipped to match its
    // neighbours. Measured against the unflipped key, key 0's slope in w would be -2 instead of 0.
    curve.AlignQuaternionSigns();
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(Quaternionf(0, 0, 0, 1), curve.GetKey(i).value) << i;
        EXPECT_EQ(0.0f, curve.GetKey(i).outSlope.w) << i;
    }

    AnimationCurveQuat loop;
    keys[2].value = Quaternionf(0, 0, 0, -1);
    keys[1].value = Quaternionf(0, 0, 0, 1);
    loop.Assign(keys, keys + 3);
    loop.AlignLoopKeySign();
    EXPECT_EQ(1.0f, loop.GetKey(2).value.w);
}

TEST(CurveEditing, ComponentCurvesMergeIntoTheUnionOfTheirTimes)
{
    AnimationCurveQuat rotation;
    AnimationCurve w = Curve({Key(0, 1), Key(2, 0.5f)});
    w.SetPostWrapMode(2);
    // Merging into a curve without keys creates them at the source's times, with the other
    // components at 0.
    MergeComponentCurve(w, 3, rotation);
    ASSERT_EQ(2, rotation.GetKeyCount());
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), rotation.GetKey(0).value);
    EXPECT_EQ(8, rotation.GetPostWrapMode()) << "only the x component brings the wrap modes";

    AnimationCurve x = Curve({Key(1, 0.25f)});
    x.SetPostWrapMode(2);
    // The union gains time 1, where w is halfway between 1 and 0.5 on a flat-ended segment, hence
    // 0.75.
    MergeComponentCurve(x, 0, rotation);
    ASSERT_EQ(3, rotation.GetKeyCount());
    EXPECT_EQ(1.0f, rotation.GetKey(1).time);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(0.25f, rotation.GetKey(i).value.x) << "a one-key source holds its value";
    EXPECT_FLOAT_EQ(0.75f, rotation.GetKey(1).value.w) << "the inserted key lies on the old segment";
    EXPECT_EQ(2, rotation.GetPostWrapMode());

    AnimationCurveVec3 position;
    MergeComponentCurve(Curve({Key(0, 1), Key(1, 2)}), 1, position);
    MergeComponentCurve(Curve({Key(0.5f, 3), Key(4, 3)}), 2, position);
    std::vector<float> times;
    for (const auto& key : position.GetKeys())
        times.push_back(key.time);
    EXPECT_EQ((std::vector<float>{0, 0.5f, 1, 4}), times);
    EXPECT_EQ(2.0f, position.GetKey(3).value.y) << "a time past the end holds the end value";
    EXPECT_EQ(3.0f, position.GetKey(0).value.z);
}

// A neighbour closer in time than the slope can be measured over counts as
// flat on its side, whatever memory held before.
TEST(CurveEditing, ANeighbourTooCloseInTimeGivesAFlatSideToTheSmoothedSlope)
{
    // Measured directly, the right side would be 49 over about a millionth and would swamp the
    // left side's slope of 1.
    AnimationCurve curve = Curve({Key(0, 0), Key(1, 1), Key(1.000001f, 50), Key(2, 52)});
    curve.SmoothKeyTangents(1, 0.0f);
    EXPECT_FLOAT_EQ(0.5f, curve.GetKey(1).outSlope) << "the mean of 1/1 and a flat right side";
    curve.SmoothKeyTangents(1, -1.0f);
    EXPECT_FLOAT_EQ(0.0f, curve.GetKey(1).outSlope);
}

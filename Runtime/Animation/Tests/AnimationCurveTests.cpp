/*
 * Checks how animation curves are evaluated, cached, wrapped and stored. Evaluate applies the wrap
 * modes and SampleClamped does not; each keeps a cache of its own, and EvaluateHermite serves as
 * the reference for both. Several tests change keys through GetKeysForEditing, which leaves the
 * caches filled, so an old result shows that the cache answered. The storage tests compare exact
 * bytes and type trees, then read keys from a resource image, where the curve may point into the
 * image instead of owning its keys.
 */
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include <unistd.h>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// The modes here are the stored constants, not the script numbers that SetPreWrapMode and
// SetPostWrapMode take.
AnimationCurve Curve(std::vector<Keyframe> keys, int pre = kCurveWrapClamp, int post = kCurveWrapClamp)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    return curve;
}

// Both slopes are zero, so this is no straight line: between the keys the value is s²(3 - 2s),
// which is 0.5 at the middle but 0.15625 at 0.25.
AnimationCurve UnitRamp(int post = kCurveWrapClamp)
{
    return Curve({Key(0, 0), Key(1, 1)}, kCurveWrapClamp, post);
}
} // namespace

TEST(AnimationCurve, CurvesWithoutKeysOrWithOneKey)
{
    AnimationCurve empty;
    for (float t : {-3.0f, 0.0f, 7.5f})
    {
        EXPECT_EQ(0.0f, empty.Evaluate(t));
        EXPECT_EQ(0.0f, empty.SampleClamped(t)) << "a clip may hold a curve without keys";
    }
    // One key makes no segment, so its slopes 1 and -1 have no effect and its value holds at any
    // of these times.
    AnimationCurve single = Curve({Key(2, 4, 1, -1)});
    for (float t : {-3.0f, 2.0f, 7.5f})
        EXPECT_EQ(4.0f, single.Evaluate(t));
    float first, last;
    // Without keys the range comes back inverted, first above last, so it changes nothing when
    // combined with other ranges by minimum and maximum.
    empty.GetTimeRange(first, last);
    EXPECT_EQ(kInfinity, first);
    EXPECT_EQ(-kInfinity, last);
}

TEST(AnimationCurve, EvaluatesWithTheWrapModes)
{
    // Time 1.25 repeats to 0.25, giving 0.15625, and mirrors to 0.75, giving 0.84375. At exactly
    // 1, repeat has already started the next pass and gives 0, while ping-pong is at its turning
    // point and gives 1.
    const struct
    {
        int post;
        float time;
        float expected;
    } cases[] = {
        {kCurveWrapClamp, 0.5f, 0.5f},      {kCurveWrapClamp, 2.0f, 1.0f},    {kCurveWrapClamp, 1.0f, 1.0f},
        {kCurveWrapRepeat, 1.25f, 0.15625f}, {kCurveWrapRepeat, 1.0f, 0.0f},   {kCurveWrapRepeat, 3.5f, 0.5f},
        {kCurveWrapPingPong, 1.25f, 0.84375f}, {kCurveWrapPingPong, 1.0f, 1.0f}, {kCurveWrapPingPong, 2.5f, 0.5f},
    };
    for (const auto& c : cases)
    {
        AnimationCurve curve = UnitRamp(c.post);
        EXPECT_FLOAT_EQ(c.expected, curve.Evaluate(c.time)) << c.post << " at " << c.time;
    }
    AnimationCurve repeat = UnitRamp(kCurveWrapRepeat);
    AnimationCurve plain = UnitRamp();
    EXPECT_FLOAT_EQ(plain.Evaluate(0.25f), repeat.Evaluate(1.25f));
    AnimationCurve pingPong = UnitRamp(kCurveWrapPingPong);
    EXPECT_FLOAT_EQ(plain.Evaluate(0.75f), pingPong.Evaluate(1.25f));
}

TEST(AnimationCurve, TheCacheAnswersLaterQueriesInItsInterval)
{
    AnimationCurve curve = Curve({Key(0, 3), Key(1, 5)});
    EXPECT_EQ(3.0f, curve.Evaluate(-5.0f));
    // Changing a key without emptying the caches shows which queries the
    // cache answers: down to 1000 seconds before the query that filled it.
    curve.GetKeysForEditing()[0].value = 9.0f;
    EXPECT_EQ(3.0f, curve.Evaluate(-500.0f));
    EXPECT_EQ(3.0f, curve.Evaluate(-1004.9f));
    // The first query, at -5, cached an interval reaching down to -1005. This time lies below it,
    // so the edited key is read at last.
    EXPECT_EQ(9.0f, curve.Evaluate(-1005.5f));
    // Code that edits keys through GetKeysForEditing has to call this itself, or times within a
    // cached interval keep their old values.
    curve.InvalidateCache();
    EXPECT_EQ(9.0f, curve.Evaluate(-500.0f));

    // The two caches are independent.
    AnimationCurve both = UnitRamp();
    // Evaluate caches the segment, SampleClamped the stretch after the last key. With one shared
    // cache, the second call would displace the first, and Evaluate at 0.5 would then see the
    // edited key and give 1 instead of 0.5.
    EXPECT_FLOAT_EQ(0.5f, both.Evaluate(0.5f));
    EXPECT_EQ(1.0f, both.SampleClamped(4.0f));
    both.GetKeysForEditing()[1].value = 2.0f;
    EXPECT_FLOAT_EQ(0.5f, both.Evaluate(0.5f));
    EXPECT_EQ(1.0f, both.SampleClamped(5.0f));
}

TEST(AnimationCurve, CachedCubicAgreesWithTheHermiteForm)
{
    AnimationCurve curve = Curve({Key(0, 0, 0, 2), Key(0.5f, 1, -1, -1), Key(2, -1, 3, 0.5f), Key(3, 2, 0, 0)},
                                 kCurveWrapPingPong, kCurveWrapPingPong);
    AnimationCurve reference = curve;
    // The step is a power of two, so t gathers no rounding error and lands exactly on the key
    // times 0, 0.5, 2 and 3.
    for (float t = -4.0f; t <= 7.0f; t += 0.0625f)
    {
        float expected = reference.EvaluateHermite(t);
        EXPECT_NEAR(expected, curve.Evaluate(t), 1e-4f) << t;
        // SampleClamped does not wrap, so it can match the reference only within the range of the
        // keys.
        if (t >= 0.0f && t <= 3.0f)
        {
            EXPECT_NEAR(expected, curve.SampleClamped(t), 1e-4f) << t;
        }
    }
    // Repeat moves the cache with each repetition and still agrees.
    AnimationCurve repeat = Curve({Key(0, 0, 0, 2), Key(0.5f, 1, -1, -1), Key(2, -1, 3, 0.5f), Key(3, 2, 0, 0)},
                                  kCurveWrapRepeat, kCurveWrapRepeat);
    for (float t = -4.0f; t <= 7.0f; t += 0.0625f)
    {
        // The floor makes negative times wrap upwards: -4 becomes -4 + 6 = 2. The result stays
        // within the keys, so the reference's own ping-pong modes do not come into play.
        float wrapped = t - 3.0f * std::floor(t / 3.0f);
        EXPECT_NEAR(reference.EvaluateHermite(wrapped), repeat.Evaluate(t), 1e-3f) << t;
    }
}

TEST(AnimationCurve, AnInfiniteOutSlopeStepsTheSegment)
{
    AnimationCurve stepped = Curve({Key(0, 2, 0, kInfinity), Key(1, 6)}, kCurveWrapClamp, kCurveWrapPingPong);
    EXPECT_EQ(2.0f, stepped.Evaluate(0.7f));
    EXPECT_EQ(2.0f, stepped.EvaluateHermite(0.7f));
    // Time 1.3 mirrors to 0.7. Although the segment is now run backwards, it still holds the value
    // of its left key, 2, not 6.
    EXPECT_EQ(2.0f, stepped.EvaluateHermite(1.3f)) << "the ping-pong side steps too";
    EXPECT_EQ(2.0f, stepped.SampleClamped(0.7f));
    AnimationCurve negative = Curve({Key(0, 2, 0, -kInfinity), Key(1, 6)});
    EXPECT_NE(2.0f, negative.SampleClamped(0.7f)) << "minus infinity is an ordinary slope";

    AnimationCurveQuat rotation;
    AnimationCurveQuat::Keyframe keys[2] = {AnimationCurveQuat::Keyframe(0, Quaternionf(0, 0, 0, 1)),
                                            AnimationCurveQuat::Keyframe(1, Quaternionf(1, 1, 1, 0))};
    // Only y has an infinite out slope, yet x must stay at 0 as well, where interpolation would
    // have moved it towards 1.
    keys[0].outSlope.y = kInfinity;
    rotation.Assign(keys, keys + 2);
    Quaternionf held = rotation.SampleClamped(0.5f);
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), held) << "one infinite component holds all four";

    AnimationCurveVec3 position;
    AnimationCurveVec3::Keyframe points[2] = {AnimationCurveVec3::Keyframe(0, Vector3f(0, 0, 0)),
                                              AnimationCurveVec3::Keyframe(1, Vector3f(1, 1, 1))};
    points[0].outSlope.x = kInfinity;
    position.Assign(points, points + 2);
    Vector3f moved = position.SampleClamped(0.5f);
    EXPECT_EQ(0.0f, moved.x);
    EXPECT_FLOAT_EQ(0.5f, moved.y) << "a position steps per component";
}

TEST(AnimationCurve, KeysOfOneTimeDivideByNothing)
{
    // Two keys at time 1 form a segment of zero length. The times just before, at and just after
    // it would show a division by that length as an infinity or NaN.
    AnimationCurve curve = Curve({Key(0, 0, 1, 1), Key(1, 1, 1, 1), Key(1, 5, 1, 1), Key(2, 5)});
    for (float t : {0.99f, 1.0f, 1.01f})
    {
        EXPECT_TRUE(std::isfinite(curve.Evaluate(t))) << t;
        EXPECT_TRUE(std::isfinite(curve.SampleClamped(t))) << t;
    }
    AnimationCurve same = Curve({Key(1, 3, 2, 2), Key(1, 7, 2, 2)}, kCurveWrapPingPong, kCurveWrapPingPong);
    EXPECT_EQ(3.0f, same.EvaluateHermite(1.0f)) << "a segment of no length gives its left value";
    // Keys that all share one time leave no range to repeat or mirror.
    for (int wrap : {(int)kCurveWrapRepeat, (int)kCurveWrapPingPong, 7})
    {
        // Repeating and mirroring both need the length of the key range, which is 0 here, so each
        // time has to come down to the one time there is, 1.
        AnimationCurve one = Curve({Key(1, 3, 2, 2), Key(1, 7, 2, 2)}, wrap, wrap);
        for (float t : {-4.0f, 1.0f, 2.5f})
        {
            EXPECT_TRUE(std::isfinite(one.Evaluate(t))) << wrap << " at " << t;
            EXPECT_TRUE(std::isfinite(one.Evaluate(t))) << wrap << " at " << t << " from the cache";
        }
        EXPECT_EQ(1.0f, one.WrapCurveTime(-4.0f)) << wrap;
    }
}

TEST(AnimationCurve, SamplingAtTheLastKeyLeavesAnEmptyInterval)
{
    AnimationCurve curve = UnitRamp();
    EXPECT_EQ(1.0f, curve.SampleClamped(1.0f));
    // The caches are not emptied after this edit, so the new value can appear only if the first
    // sample left no interval behind. A sample past the last key, by contrast, does leave one.
    curve.GetKeysForEditing()[1].value = 4.0f;
    EXPECT_EQ(4.0f, curve.SampleClamped(1.0f)) << "nothing was cached for the last key's time";
}

TEST(AnimationCurve, WrapModesCrossAsScriptNumbers)
{
    // Only 2 and 4 come back as they were set. The other numbers are all stored as clamp and read
    // as 8, so a mode set as 0 or 1 does not read back as itself.
    const struct
    {
        int set;
        int stored;
        int read;
    } cases[] = {{0, kCurveWrapClamp, 8}, {1, kCurveWrapClamp, 8}, {2, kCurveWrapRepeat, 2},
                 {4, kCurveWrapPingPong, 4}, {8, kCurveWrapClamp, 8}, {77, kCurveWrapClamp, 8}};
    for (const auto& c : cases)
    {
        AnimationCurve curve;
        EXPECT_EQ(8, curve.GetPostWrapMode());
        curve.SetPostWrapMode(c.set);
        curve.SetPreWrapMode(c.set);
        EXPECT_EQ(c.stored, curve.GetPostInfinity()) << c.set;
        EXPECT_EQ(c.read, curve.GetPostWrapMode()) << c.set;
        EXPECT_EQ(c.read, curve.GetPreWrapMode()) << c.set;
    }
}

TEST(AnimationCurve, StoredFormOfEachValueType)
{
    AnimationCurve floats = Curve({Key(0, 1, 2, 3), Key(1, 4, 5, 6)}, kCurveWrapRepeat, kCurveWrapPingPong);
    ByteBuilder expected;
    // The layout is the key count, then time, value, in slope and out slope for each key, then the
    // two wrap modes, with repeat stored as 1 and ping-pong as 0.
    expected.U32(2);
    for (float f : {0.0f, 1.0f, 2.0f, 3.0f, 1.0f, 4.0f, 5.0f, 6.0f})
    {
        UInt32 bits;
        memcpy(&bits, &f, 4);
        expected.U32(bits);
    }
    expected.U32(1).U32(0);
    EXPECT_EQ(expected.bytes, WriteValue(floats));

    // Reading empties the caches the old keys filled.
    AnimationCurve read = UnitRamp();
    // Both caches now hold the ramp's segment, which gives 0.5 at 0.5. The keys read below give
    // 2.25 there, so a cache that survived the read would show.
    read.Evaluate(0.5f);
    read.SampleClamped(0.5f);
    ASSERT_EQ(long(expected.bytes.size()), ReadValue(read, expected.bytes));
    EXPECT_EQ(2, read.GetKeyCount());
    EXPECT_EQ(kCurveWrapRepeat, read.GetPreInfinity());
    EXPECT_EQ(kCurveWrapPingPong, read.GetPostInfinity());
    EXPECT_FLOAT_EQ(floats.Evaluate(0.5f), read.Evaluate(0.5f));
    EXPECT_FLOAT_EQ(floats.Evaluate(0.5f), read.SampleClamped(0.5f));

    AnimationCurveVec3 positions;
    AnimationCurveVec3::Keyframe point(0.5f, Vector3f(1, 2, 3));
    positions.Assign(&point, &point + 1);
    // A key is its time plus three vectors of 12 bytes, 40 in all. The count takes 4 bytes before
    // the keys and the wrap modes 8 after them; a quaternion key has three times 16 bytes instead,
    // so 52.
    EXPECT_EQ(4u + 40 + 8, WriteValue(positions).size());
    AnimationCurveQuat rotations;
    AnimationCurveQuat::Keyframe turn(0.5f, Quaternionf(0, 0, 0, 1));
    rotations.Assign(&turn, &turn + 1);
    std::vector<UInt8> stored = WriteValue(rotations);
    EXPECT_EQ(4u + 52 + 8, stored.size());
    AnimationCurveQuat back;
    ASSERT_EQ(long(stored.size()), ReadValue(back, stored));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), back.GetKey(0).value);
}

TEST(AnimationCurve, AKeyCountBeyondTheStreamReadsNoKeys)
{
    // The count claims a million keys, but only 8 bytes follow. The read has to fail with -1 and
    // leave the curve without keys, not with those of the ramp it held before.
    std::vector<UInt8> bytes = ByteBuilder().U32(1000000).U32(0).U32(0).bytes;
    AnimationCurve curve = UnitRamp();
    ConsoleCapture log;
    EXPECT_EQ(-1, ReadValue(curve, bytes));
    EXPECT_EQ(0, curve.GetKeyCount());
    EXPECT_TRUE(log.Contains("Array size 1000000 exceeds")) << log.Text();
}

namespace
{
// The three curve types share one tree layout and differ only in the type name of the value and
// the two slopes.
template<class Curve>
void ExpectCurveTypeTree(const std::string& valueType)
{
    Curve curve;
    TypeTree tree;
    GenerateTypeTreeOf(curve, tree);
    EXPECT_EQ("AnimationCurve", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    std::vector<std::string> children;
    for (const TypeTree& child : tree.m_Children)
    {
        children.push_back(child.m_Name + ":" + child.m_Type);
        EXPECT_EQ(1, child.m_MetaFlag & 1) << child.m_Name;
    }
    EXPECT_EQ((std::vector<std::string>{"m_Curve:vector", "m_PreInfinity:int", "m_PostInfinity:int"}), children);
    const TypeTree* key = FindTypeTreeChildByPath(tree, "m_Curve.Array.data");
    // A fatal check returns from this helper only, and googletest allows it only in a function
    // returning void.
    ASSERT_NE(nullptr, key);
    EXPECT_EQ("Keyframe", key->m_Type);
    std::vector<std::string> fields;
    for (const TypeTree& child : key->m_Children)
        fields.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ((std::vector<std::string>{"time:float", "value:" + valueType, "inSlope:" + valueType,
                                        "outSlope:" + valueType}),
              fields);
}
} // namespace

TEST(AnimationCurve, TypeTreeIsVersionTwoWithKeysAndWrapModes)
{
    ExpectCurveTypeTree<AnimationCurve>("float");
    ExpectCurveTypeTree<AnimationCurveVec3>("Vector3f");
    ExpectCurveTypeTree<AnimationCurveQuat>("Quaternionf");
}

TEST(AnimationCurve, KeysFromAResourceImageAreMappedNotCopied)
{
    // The process id keeps test runs that overlap on one machine from writing to the same file.
    std::string path = "/tmp/tavro-curve-image-" + std::to_string(getpid()) + ".res";
    {
        // Two pad bytes, then two keys at offset 4 (mapped) and the same keys
        // again at offset 38 (off a float boundary: copied).
        std::vector<float> keys = {0, 1, 0, 0, 2, 3, 0, 0};
        // The first copy of the keys fills bytes 4 to 35 and the second 38 to 69. Since 38 is not
        // a multiple of 4, its floats are misaligned.
        std::vector<UInt8> image(4 + 32 + 2 + 32, 0);
        memcpy(image.data() + 4, keys.data(), 32);
        memcpy(image.data() + 38, keys.data(), 32);
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        fwrite(image.data(), 1, image.size(), file);
        fclose(file);
    }
    ResourceImage image(path, false);
    // The image sits in slot 1, which is the index made active in the reader before the curve is
    // read.
    ResourceImage* images[3] = {nullptr, &image, nullptr};
    for (UInt32 offset : {4u, 38u})
    {
        AnimationCurve curve = UnitRamp();
        // With an image active, the stream holds the key count and an offset into the image in
        // place of the keys themselves; the wrap modes follow as usual.
        std::vector<UInt8> bytes = ByteBuilder().U32(2).U32(offset).U32(1).U32(0).bytes;
        ASSERT_EQ(long(bytes.size()), ReadTransfer(bytes, [&](BinaryTransferReader& transfer) {
                      transfer.GetCachedReader().SetResourceImages(images);
                      transfer.GetCachedReader().SetActiveResourceImage(1);
                      curve.TransferRead(transfer);
                  }));
        ASSERT_EQ(2, curve.GetKeyCount());
        EXPECT_EQ(3.0f, curve.GetKey(1).value);
        EXPECT_EQ(kCurveWrapRepeat, curve.GetPreInfinity());
        EXPECT_EQ(offset == 4, !curve.GetKeys().owns_data()) << offset;
        if (offset == 4)
        {
            // The keys are the image's own memory, so the image has to outlive the curve; here it
            // is declared outside the loop.
            EXPECT_EQ(static_cast<void*>(image.GetData() + 4), curve.GetKeys().data());
        }
        // Copying makes the keys independent of the image, even when the source curve is only
        // mapped.
        AnimationCurve copy = curve;
        EXPECT_TRUE(copy.GetKeys().owns_data()) << "a copy owns its keys";
        EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), copy.Evaluate(1.0f));
    }
    // The image object still exists here, but on POSIX systems removing a file's name leaves
    // existing mappings of it intact.
    unlink(path.c_str());
}

/*
 * Compresses rotation curves into packed bit vectors, expands them again and checks both the
 * packed form and what is lost on the way. Rotation and Turn build the input;
 * CompressRotationCurve turns it into times, values and slopes, and ExpandRotationCurve rebuilds
 * the keys from these. Times are stored as steps between keys and slopes as codes within a shared
 * range, so the expected numbers follow from the largest step and the spread of the slopes.
 * Further tests fix the serialized layout and check that inconsistent records expand to a curve
 * without keys.
 */
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
typedef AnimationCurveQuat::Keyframe QuatKey;

// With the slopes left out, the in and out slopes are equal, so the key does not count as a broken
// tangent.
QuatKey Turn(float time, Quaternionf value, Quaternionf inSlope = Quaternionf(),
             Quaternionf outSlope = Quaternionf())
{
    QuatKey key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

QuaternionCurve Rotation(std::vector<QuatKey> keys, const char* path = "Arm/Hand")
{
    QuaternionCurve record;
    record.path = path;
    record.curve.Assign(keys.data(), keys.data() + keys.size());
    return record;
}

// The components go in the order x, y, z, w, so this is the unit quaternion for no rotation.
const Quaternionf kIdentity(0, 0, 0, 1);

// Returns the packed integers as stored, which are steps from key to key and not absolute times.
// The vector is sized first because UnpackInts writes through a bare pointer.
std::vector<UInt32> TimeItems(const CompressedAnimationCurve& compressed)
{
    std::vector<UInt32> items(compressed.m_Times.m_NumItems);
    compressed.m_Times.UnpackInts(items.data());
    return items;
}
} // namespace

TEST(CompressedAnimationCurve, TimesAreHundredthsRoundedDown)
{
    CompressedAnimationCurve compressed;
    compressed.CompressRotationCurve(Rotation({Turn(0, kIdentity), Turn(0.5f, kIdentity), Turn(1.017f, kIdentity)}));
    // In hundredths the times are 0, 50 and 101, as 101.7 is rounded down. Stored as steps they
    // are 0, 50 and 51, and the largest, 51, fits in 6 bits.
    EXPECT_EQ((std::vector<UInt32>{0, 50, 51}), TimeItems(compressed));
    EXPECT_EQ(6, compressed.m_Times.m_BitSize);
    QuaternionCurve back;
    ASSERT_TRUE(compressed.ExpandRotationCurve(back));
    ASSERT_EQ(3, back.curve.GetKeyCount());
    EXPECT_EQ(0.0f, back.curve.GetKey(0).time);
    EXPECT_EQ(0.5f, back.curve.GetKey(1).time);
    // The steps add up to 0 + 50 + 51 = 101, so 1.017 comes back as 1.01. The product is taken in
    // double and then narrowed, because the comparison is exact.
    EXPECT_EQ((float)(0.01 * 101), back.curve.GetKey(2).time);
    EXPECT_EQ("Arm/Hand", back.path);

    // A first key before 0 moves every key so that it lies at 0.
    compressed.CompressRotationCurve(Rotation({Turn(-0.5f, kIdentity), Turn(0.25f, kIdentity)}));
    ASSERT_TRUE(compressed.ExpandRotationCurve(back));
    EXPECT_EQ(0.0f, back.curve.GetKey(0).time);
    // The shift is 0.5, so the key at 0.25 moves to 0.75 and the spacing between the keys is kept.
    EXPECT_EQ(0.75f, back.curve.GetKey(1).time);
}

TEST(CompressedAnimationCurve, ValuesKeepTheirSignAndNearlyTheirComponents)
{
    const float h = std::sqrt(0.5f);
    CompressedAnimationCurve compressed;
    compressed.CompressRotationCurve(
        Rotation({Turn(0, Quaternionf(0, 0, 0, -1)), Turn(1, Quaternionf(h, 0, 0, h)), Turn(2, Quaternionf(0.5f, -0.5f, 0.5f, -0.5f))}));
    QuaternionCurve back;
    ASSERT_TRUE(compressed.ExpandRotationCurve(back));
    // A quaternion and its negative are the same rotation, but the sign matters when blending
    // towards neighbouring keys, so w must come back as -1 and not 1.
    EXPECT_NEAR(-1.0f, back.curve.GetKey(0).value.w, 1e-5f);
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(0.0f, back.curve.GetKey(0).value[c], 0.002f);
    EXPECT_NEAR(h, back.curve.GetKey(1).value.x, 0.002f);
    EXPECT_NEAR(h, back.curve.GetKey(1).value.w, 0.002f);
    // Even components are 0.5 and odd ones -0.5. With four equal magnitudes no component stands
    // out as the largest, and each sign still has to survive.
    for (int c = 0; c < 4; c++)
        EXPECT_NEAR(c % 2 == 0 ? 0.5f : -0.5f, back.curve.GetKey(2).value[c], 0.005f) << c;
}

TEST(CompressedAnimationCurve, OutSlopesAreStoredOnlyForBrokenTangents)
{
    const Quaternionf slope(0.5f, -1, 2, 0);
    CompressedAnimationCurve compressed;
    compressed.CompressRotationCurve(Rotation({Turn(0, kIdentity, slope, slope), Turn(1, kIdentity, slope, slope)}));
    // Two keys with four components each make 8 slopes. In and out slopes are equal, so only one
    // set is stored, and expanding uses it for both sides.
    EXPECT_EQ(8u, compressed.m_Slopes.m_NumItems);
    EXPECT_EQ(6, compressed.m_Slopes.m_BitSize);
    // The components run from -1 to 2, which gives start -1 and range 3. Codes of 6 bits divide
    // that into 63 steps, hence the tolerance of 3/63 below.
    EXPECT_EQ(-1.0f, compressed.m_Slopes.m_Start);
    EXPECT_EQ(3.0f, compressed.m_Slopes.m_Range);
    QuaternionCurve back;
    ASSERT_TRUE(compressed.ExpandRotationCurve(back));
    EXPECT_EQ(back.curve.GetKey(1).inSlope, back.curve.GetKey(1).outSlope);
    EXPECT_NEAR(2.0f, back.curve.GetKey(1).outSlope.z, 3.0f / 63);

    compressed.CompressRotationCurve(
        Rotation({Turn(0, kIdentity, slope, slope), Turn(1, kIdentity, slope, Quaternionf(0, 0, 0, 1))}));
    // One broken key is enough to store out slopes for both: 8 in slopes plus 8 out slopes.
    EXPECT_EQ(16u, compressed.m_Slopes.m_NumItems);
    ASSERT_TRUE(compressed.ExpandRotationCurve(back));
    // The new out slope lies within -1 to 2, so the step size is unchanged. Here w is code 42 on
    // the out side and 21 on the in side, which a shared slope could not give.
    EXPECT_NEAR(1.0f, back.curve.GetKey(1).outSlope.w, 3.0f / 63);
    EXPECT_NEAR(0.0f, back.curve.GetKey(1).inSlope.w, 3.0f / 63);

    // All slope components equal: no range, every slope the start.
    const Quaternionf flat(0.25f, 0.25f, 0.25f, 0.25f);
    compressed.CompressRotationCurve(Rotation({Turn(0, kIdentity, flat, flat), Turn(1, kIdentity, flat, flat)}));
    EXPECT_EQ(0.0f, compressed.m_Slopes.m_Range);
    ASSERT_TRUE(compressed.ExpandRotationCurve(back));
    EXPECT_EQ(flat, back.curve.GetKey(0).inSlope);
    EXPECT_EQ(flat, back.curve.GetKey(1).outSlope);
}

TEST(CompressedAnimationCurve, WrapModesAndTheStoredForm)
{
    QuaternionCurve record = Rotation({Turn(0, kIdentity), Turn(1, kIdentity)}, "Root");
    record.curve.SetPreInfinity(kCurveWrapRepeat);
    record.curve.SetPostInfinity(kCurveWrapPingPong);
    CompressedAnimationCurve compressed;
    compressed.CompressRotationCurve(record);
    EXPECT_EQ(kCurveWrapRepeat, compressed.m_PreInfinity);
    EXPECT_EQ(kCurveWrapPingPong, compressed.m_PostInfinity);

    std::vector<UInt8> bytes = WriteValue(compressed);
    // The expected bytes are put together by hand, so a changed field order, width or padding
    // shows up even if writing and reading still agree with each other.
    ByteBuilder expected;
    expected.U32(4).Raw({'R', 'o', 'o', 't'});
    // Times 0 and 100 hundredths: 7 bits each, 2 bytes.
    ASSERT_EQ(2u, compressed.m_Times.m_Data.size());
    // Item count, byte count, data, padding to four bytes, then the bit size with its own padding.
    // The values below have no bit size and their 8 bytes need no padding.
    expected.U32(2).U32(2).Raw(compressed.m_Times.m_Data).Zeros(2).U8(7).Zeros(3);
    expected.U32(2).U32(8).Raw(compressed.m_Values.m_Data);
    // Eight zero slopes: no range, start 0, 6 bytes of 6-bit codes.
    expected.U32(8).U32(0).U32(0).U32(6).Zeros(6).Zeros(2).U8(6).Zeros(3);
    // Repeat is stored as 1 and ping-pong as 0, so a zero here is a real wrap mode and not an
    // unset field.
    expected.U32(1).U32(0);
    EXPECT_EQ(expected.bytes, bytes);

    CompressedAnimationCurve read;
    // The count returned by the read must equal the full size, so no trailing bytes are left over.
    ASSERT_EQ(long(bytes.size()), ReadValue(read, bytes));
    QuaternionCurve back;
    ASSERT_TRUE(read.ExpandRotationCurve(back));
    EXPECT_EQ(kCurveWrapRepeat, back.curve.GetPreInfinity());
    EXPECT_EQ(kCurveWrapPingPong, back.curve.GetPostInfinity());

    TypeTree tree;
    GenerateTypeTreeOf(compressed, tree);
    std::vector<std::string> children;
    for (const TypeTree& child : tree.m_Children)
        children.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_Path:string", "m_Times:PackedBitVector", "m_Values:PackedBitVector",
                                        "m_Slopes:PackedBitVector", "m_PreInfinity:int", "m_PostInfinity:int"}),
              children);
    // The three vectors share a type name but not a layout: times have no range and start, values
    // have no bit size either, and slopes carry all five fields.
    EXPECT_EQ(3u, FindTypeTreeChildByPath(tree, "m_Times")->m_Children.size());
    EXPECT_EQ(2u, FindTypeTreeChildByPath(tree, "m_Values")->m_Children.size());
    EXPECT_EQ(5u, FindTypeTreeChildByPath(tree, "m_Slopes")->m_Children.size());
}

TEST(CompressedAnimationCurve, DamagedRecordsExpandWithoutKeys)
{
    // The undamaged record has 2 times, 2 values in 8 bytes and 8 slopes in 6 bytes. Twelve slopes
    // would be 6 per key, and a time of 33 bits would not fit the 32-bit integers it is unpacked
    // to.
    const struct
    {
        const char* fault;
        std::function<void(CompressedAnimationCurve&)> damage;
    } cases[] = {
        {"more values than times", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 3; }},
        {"fewer values than times", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 1; }},
        {"a slope count of neither 4 nor 8 per key", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 12; }},
        {"times of 33 bits", [](CompressedAnimationCurve& c) { c.m_Times.m_BitSize = 33; }},
        {"slopes of 200 bits", [](CompressedAnimationCurve& c) { c.m_Slopes.m_BitSize = 200; }},
        {"time data too short", [](CompressedAnimationCurve& c) {
             // All counts are raised together, 4000 being 4 per key, so they still agree and only
             // the length of the data gives the fault away. At 8 bits each, 1000 times need 1000
             // bytes.
             c.m_Times.m_NumItems = c.m_Values.m_NumItems = 1000;
             c.m_Slopes.m_NumItems = 4000;
         }},
        {"value data too short", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.resize(5); }},
        {"slope data too short", [](CompressedAnimationCurve& c) { c.m_Slopes.m_Data.resize(1); }},
    };
    for (const auto& c : cases)
    {
        // The record is built anew for each case, so one fault cannot hide behind an earlier one.
        CompressedAnimationCurve compressed;
        QuaternionCurve record = Rotation({Turn(0, kIdentity), Turn(1.5f, kIdentity)});
        record.curve.SetPostInfinity(kCurveWrapRepeat);
        compressed.CompressRotationCurve(record);
        c.damage(compressed);
        // The target starts with a key and another path, so the checks can tell a cleared curve
        // from an untouched one. A failed expansion drops the keys but still hands over the path
        // and wrap mode.
        QuaternionCurve back = Rotation({Turn(0, kIdentity)}, "old");
        ConsoleCapture log;
        EXPECT_FALSE(compressed.ExpandRotationCurve(back)) << c.fault;
        EXPECT_EQ(0, back.curve.GetKeyCount()) << c.fault;
        EXPECT_EQ("Arm/Hand", back.path) << c.fault;
        EXPECT_EQ(kCurveWrapRepeat, back.curve.GetPostInfinity()) << c.fault;
        // One message per damaged record is expected, even where a fault upsets more than one
        // check.
        EXPECT_EQ(1u, log.Count("The compressed rotation curve 'Arm/Hand' is damaged")) << c.fault << log.Text();
    }
}

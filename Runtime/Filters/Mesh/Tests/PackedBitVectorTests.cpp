/*
 * Checks the packed arrays of the compressed mesh down to their bits: integers, floats quantised
 * over a range, and quaternions in 32 bits each. Most tests pack known values, compare the bytes
 * and unpack them again. Others fill the fields by hand to show what unpacking does with contents
 * the packer would not produce. The last one fixes the stored layouts and the type tree of the
 * integer form.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

TEST(PackedBitVector, IntegersTakeTheBitsOfTheLargestLeastSignificantBitFirst)
{
    // For 1, 2, 3 the width is 2 bits and the byte is 1 + (2 << 2) + (3 << 4) = 0x39. For 0, 50,
    // 51 it is 6 bits: (50 << 6) + (51 << 12) = 0x33C80, stored lowest byte first, so items cross
    // byte borders. Zeros need no bits and no data, so their number survives in m_NumItems alone.
    const struct
    {
        std::vector<UInt32> values;
        int bits;
        std::vector<UInt8> data;
    } cases[] = {
        {{}, 0, {}},
        {{0, 0, 0}, 0, {}},
        {{1, 2, 3}, 2, {0x39}},
        {{0, 50, 51}, 6, {0x80, 0x3C, 0x03}},
        {{5}, 3, {0x05}},
        {{0xFFFFFFFFu, 1}, 32, {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases)
    {
        PackedBitVector packed;
        packed.PackInts(c.values.data(), (int)c.values.size());
        EXPECT_EQ(c.values.size(), packed.m_NumItems);
        EXPECT_EQ(c.bits, packed.m_BitSize) << c.bits;
        EXPECT_EQ(c.data, packed.m_Data) << c.bits;
        std::vector<UInt32> back(c.values.size());
        packed.UnpackInts(back.data());
        EXPECT_EQ(c.values, back);
    }
}

TEST(PackedBitVector, FloatsQuantiseOverTheirRange)
{
    const float values[] = {-1.0f, 0.0f, 0.5f, 3.0f};
    PackedBitVector packed;
    // The range is 3 - (-1) = 4 and six bits give the codes 0 to 63. The value 0 maps to 15.75, is
    // cut to 15 and comes back as about -0.048. Four codes of six bits fill three bytes.
    packed.PackFloats(values, 1, sizeof(float), 4, 6);
    EXPECT_EQ(-1.0f, packed.m_Start);
    EXPECT_EQ(4.0f, packed.m_Range);
    EXPECT_EQ(6, packed.m_BitSize);
    EXPECT_EQ(3u, packed.m_Data.size());
    float back[4];
    packed.UnpackFloats(back, 1, sizeof(float));
    for (int i = 0; i < 4; i++)
    {
        EXPECT_LE(back[i], values[i]) << i << ": codes round down";
        // Rounding down loses less than one step, and a step is the range divided by 63.
        EXPECT_NEAR(values[i], back[i], 4.0f / 63.0f) << i;
    }
    // The two ends of the range have the codes 0 and 63 and come back exact.
    EXPECT_EQ(-1.0f, back[0]);
    EXPECT_EQ(3.0f, back[3]);

    // Equal values have a range of 0: every code is 0, every value the start.
    const float same[] = {2.5f, 2.5f};
    // Packs into the same object, so the earlier range and data have to be replaced. Two codes of
    // six bits take 12 bits, hence two bytes.
    packed.PackFloats(same, 1, sizeof(float), 2, 6);
    EXPECT_EQ(0.0f, packed.m_Range);
    EXPECT_EQ((std::vector<UInt8>{0, 0}), packed.m_Data);
    packed.UnpackFloats(back, 1, sizeof(float));
    EXPECT_EQ(2.5f, back[0]);
    EXPECT_EQ(2.5f, back[1]);
}

TEST(PackedBitVector, DamagedSizesNeverReadPastTheData)
{
    PackedBitVector packed;
    // A thousand items of 7 bits would need 875 bytes, and there is one.
    packed.m_NumItems = 1000;
    packed.m_BitSize = 7;
    packed.m_Data = {0xFF};
    EXPECT_FALSE(packed.HoldsItems());
    // Filled with 99, so a zero at the end shows that the item was written and not skipped.
    std::vector<UInt32> values(1000, 99);
    packed.UnpackInts(values.data());
    // The first item takes seven of the eight bits; the second gets the last one and zeros for the
    // rest.
    EXPECT_EQ(0x7Fu, values[0]);
    EXPECT_EQ(0x01u, values[1]);
    EXPECT_EQ(0u, values[999]);

    packed.m_BitSize = 40;
    EXPECT_FALSE(packed.HoldsItems()) << "no item has more than 32 bits";
    packed.m_BitSize = 8;
    // One item of 8 bits fits the single byte exactly, which counts as enough.
    packed.m_NumItems = 1;
    EXPECT_TRUE(packed.HoldsItems());
}

namespace
{
UInt32 Bits32(const std::vector<UInt8>& data, size_t at)
{
    // Reads four bytes, lowest first, whatever the byte order of the machine. The caller makes
    // sure that at + 3 is inside the data.
    return UInt32(data[at]) | UInt32(data[at + 1]) << 8 | UInt32(data[at + 2]) << 16 | UInt32(data[at + 3]) << 24;
}
} // namespace

TEST(QuatBitVector, TheLargestComponentIsRebuiltFromTheOthers)
{
    const Quaternionf identity(0, 0, 0, 1);
    QuatBitVector packed;
    packed.Pack(&identity, 1);
    ASSERT_EQ(4u, packed.m_Data.size());
    // Bits 0 and 1 name the dropped component, 3 for w, and bit 2 is its sign. The others follow
    // in 9, 10 and 10 bits over -1 to 1, so a zero falls at 255.5 or 511.5 and is cut to 255 or
    // 511.
    EXPECT_EQ(3u | 255u << 3 | 511u << 12 | 511u << 22, Bits32(packed.m_Data, 0));
    Quaternionf back;
    packed.Unpack(&back);
    EXPECT_NEAR(0.0f, back.x, 0.002f);
    EXPECT_NEAR(0.0f, back.y, 0.002f);
    EXPECT_NEAR(0.0f, back.z, 0.002f);
    // The zeros come back slightly negative, about -0.002 and -0.001, so the w rebuilt from them
    // falls just short of 1.
    EXPECT_LT(back.w, 1.0f);
    EXPECT_GT(back.w, 0.999f);

    const Quaternionf negative(0, 0, 0, -1);
    packed.Pack(&negative, 1);
    EXPECT_EQ(7u, Bits32(packed.m_Data, 0) & 7u) << "index 3 with the sign bit";
    packed.Unpack(&back);
    EXPECT_LT(back.w, -0.999f);

    // Ties go to the first component of the largest magnitude.
    const float h = std::sqrt(0.5f);
    // Both x and z have the largest magnitude. Choosing x gives index 0 and a positive sign, so 0;
    // choosing z would give index 2 with the sign bit, so 6.
    const Quaternionf tie(h, 0, -h, 0);
    packed.Pack(&tie, 1);
    EXPECT_EQ(0u, Bits32(packed.m_Data, 0) & 7u);
}

TEST(QuatBitVector, ComponentsSquaringPastOneRebuildZeroNotNaN)
{
    // Header: largest w, positive; x, y and z at their largest codes (1 each).
    QuatBitVector packed;
    packed.m_NumItems = 1;
    // The squares add up to 3, so the root would be taken of 1 - 3 = -2. The remainder has to be
    // clamped to 0 first.
    UInt32 bits = 3u | 511u << 3 | 1023u << 12 | 1023u << 22;
    packed.m_Data = {UInt8(bits), UInt8(bits >> 8), UInt8(bits >> 16), UInt8(bits >> 24)};
    Quaternionf back;
    packed.Unpack(&back);
    EXPECT_EQ(1.0f, back.x);
    EXPECT_EQ(0.0f, back.w);
    EXPECT_FALSE(std::isnan(back.w));
}

TEST(PackedBitVector, StoredFormsAndTheirTypeTrees)
{
    PackedBitVector floats;
    floats.m_NumItems = 2;
    floats.m_Range = 1.0f;
    floats.m_Start = -0.5f;
    floats.m_Data = {0xAB, 0xCD, 0xEF};
    floats.m_BitSize = 9;
    // Number of items, range 1.0, start -0.5, then the data with its length and one byte of
    // padding, then the bit size padded to four bytes.
    std::vector<UInt8> expected = ByteBuilder()
                                      .U32(2)
                                      .U32(0x3F800000)
                                      .U32(0xBF000000)
                                      .U32(3)
                                      .U8(0xAB).U8(0xCD).U8(0xEF).U8(0)
                                      .U8(9).Zeros(3)
                                      .bytes;
    EXPECT_EQ(expected, WriteValue(floats));

    // The integer form wraps the same vector and leaves out range and start. It refers to the
    // vector it is given, which is why reading through one below fills readBack.
    PackedIntegers integers(floats);
    expected = ByteBuilder().U32(2).U32(3).U8(0xAB).U8(0xCD).U8(0xEF).U8(0).U8(9).Zeros(3).bytes;
    EXPECT_EQ(expected, WriteValue(integers));
    PackedBitVector readBack;
    PackedIntegers into(readBack);
    // The number of bytes consumed has to match too, or whatever follows in a stream would be read
    // from the wrong place.
    EXPECT_EQ(long(expected.size()), ReadValue(into, expected));
    EXPECT_EQ(floats.m_Data, readBack.m_Data);
    EXPECT_EQ(9, readBack.m_BitSize);

    QuatBitVector rotations;
    rotations.m_NumItems = 1;
    rotations.m_Data = {1, 2, 3, 4};
    // Each rotation has a fixed 32 bits, so no bit size is stored.
    EXPECT_EQ(ByteBuilder().U32(1).U32(4).U8(1).U8(2).U8(3).U8(4).bytes, WriteValue(rotations));

    TypeTree tree;
    GenerateTypeTreeOf(integers, tree);
    // The type name does not tell the integer form from the float form; the list of children does.
    EXPECT_EQ("PackedBitVector", tree.m_Type);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    EXPECT_EQ((std::vector<std::string>{"m_NumItems", "m_Data", "m_BitSize"}), names);
}

/*
 * Checks the ID hash, the damper and the value arrays that hold parameters by kind. The value
 * array tests build constants from pairs of ID and kind, create arrays shaped by them, and run
 * copies and blends whose results can be worked out by hand. Entries are numbered across all
 * kinds, but the values are stored per kind, so the expectations index two different things: masks
 * and weights by entry, values by position within the kind.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "Runtime/kinetrel/NameID.h"
#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/ValueArray.h"

using namespace kinetrel;
using kinetrel::test::Builder;
using kinetrel::test::CountingAllocator;

// zlib's crc32 serves as the independent reference, started from 0 and run over the characters
// without the terminator.
TEST(KinetrelNameID, IsTheStandardCRC32)
{
    for (const char* name : {"", "a", "PositionX", "Base Layer.Run", "GravityWeight"})
        EXPECT_EQ((UInt32)crc32(0, reinterpret_cast<const Bytef*>(name), (uInt)std::strlen(name)), NameID(name))
            << name;
    EXPECT_EQ(NameID("PositionX"), GetPredefinedNameID(kPositionXName));
    EXPECT_EQ(NameID("GravityWeight"), GetPredefinedNameID(kGravityWeightName));
    EXPECT_EQ(NameID("ScaleZ"), GetPredefinedNameID(kScaleZName));
    EXPECT_EQ(0u, GetPredefinedNameID(102));
}

// With equal damp time and step the value goes half way to the target 1. A negative step moves as
// far as a positive one, and a damp time of 0 or less reaches the target at once, even with a step
// of 0.
TEST(KinetrelDamper, MovesByTheShareOfTheStepAndJumpsWithoutDampTime)
{
    struct Case
    {
        float dampTime, dt, expected;
    } cases[] = {{0.1f, 0.1f, 0.5f}, {0.1f, -0.1f, 0.5f}, {0.0f, 0.1f, 1.0f}, {-1.0f, 0.0f, 1.0f}};
    for (const Case& c : cases)
    {
        // A new damper for each case, since Evaluate moves m_Value on from where it stands.
        Damper damper;
        damper.m_DampTime = c.dampTime;
        damper.Evaluate(1.0f, c.dt);
        EXPECT_FLOAT_EQ(c.expected, damper.m_Value) << c.dampTime << " " << c.dt;
    }
}

// The fourth entry has a kind that is none of the four, so it adds to no count and gets no
// storage.
TEST(KinetrelValueArray, IsShapedByItsConstantPerKind)
{
    Builder b;
    CountingAllocator allocator;
    ValueArrayConstant* constant = b.Values({{1, kFloatType}, {2, kBoolType}, {3, kFloatType}, {4, 9}});
    ValueArray* values = CreateValueArray(constant, allocator);
    EXPECT_EQ(2u, values->m_FloatCount);
    EXPECT_EQ(1u, values->m_BoolCount);
    EXPECT_EQ(0u, values->m_IntCount);
    EXPECT_TRUE(values->m_IntValues.IsNull());
    EXPECT_TRUE(values->m_VectorValues.IsNull());
    EXPECT_EQ(0.0f, values->m_FloatValues[1]);
    EXPECT_FALSE(values->m_BoolValues[0]);
    DestroyValueArray(values, allocator);
    DestroyValueArray(nullptr, allocator);
}

// Entry 0 finds ID 7 as a float and is skipped for being an int. Entry 1 matches ID 8 as a float
// and is copied. Entry 2 finds ID 8 too, but as an int, and is skipped.
TEST(KinetrelValueArray, CopiesByIDOnlyBetweenEqualKinds)
{
    Builder b;
    CountingAllocator allocator;
    ValueArrayConstant* from = b.Values({{7, kIntType}, {8, kFloatType}, {8, kIntType}});
    ValueArrayConstant* to = b.Values({{8, kFloatType}, {7, kFloatType}});
    EXPECT_EQ(1, FindValueIndex(from, 8)); // the first of two equal IDs
    EXPECT_EQ(-1, FindValueIndex(from, 99));
    EXPECT_EQ(-1, FindValueIndex(nullptr, 8));
    ValueArray* source = CreateValueArray(from, allocator);
    ValueArray* destination = CreateValueArray(to, allocator);
    source->m_IntValues[0] = 5;
    source->m_FloatValues[0] = 2.5f;
    // Starts at 7 so that the 0 expected for the unwritten entry proves the copy clears the mask
    // first.
    float written[2] = {7.0f, 7.0f};
    ValueArrayCopy(from, source, nullptr, from->m_Count, to, destination, written);
    EXPECT_EQ(2.5f, destination->m_FloatValues[0]);
    EXPECT_EQ(0.0f, destination->m_FloatValues[1]); // an int never lands in a float
    EXPECT_EQ(1.0f, written[0]);
    EXPECT_EQ(0.0f, written[1]);
    DestroyValueArray(source, allocator);
    DestroyValueArray(destination, allocator);
}

TEST(KinetrelValueArray, FloatBlendsTouchOnlyFloatsAndMissingValuesBlendTheirDefault)
{
    Builder b;
    CountingAllocator allocator;
    ValueArrayConstant* constant = b.Values({{1, kFloatType}, {2, kIntType}});
    ValueArrayConstant* partial = b.Values({{5, kFloatType}});
    ValueArray* a = CreateValueArray(constant, allocator);
    ValueArray* c = CreateValueArray(constant, allocator);
    ValueArray* p = CreateValueArray(partial, allocator);
    ValueArray* defaults = CreateValueArray(constant, allocator);
    ValueArray* out = CreateValueArray(constant, allocator);
    a->m_FloatValues[0] = 4.0f;
    a->m_IntValues[0] = 3;
    c->m_FloatValues[0] = 8.0f;
    c->m_IntValues[0] = 9;
    defaults->m_FloatValues[0] = 100.0f;

    ValueArrayLerp(constant, c, a, 0.0f, nullptr, nullptr);
    EXPECT_EQ(8.0f, c->m_FloatValues[0]);
    ValueArrayLerp(constant, c, a, 1.0f, nullptr, nullptr);
    EXPECT_EQ(4.0f, c->m_FloatValues[0]);
    EXPECT_EQ(9, c->m_IntValues[0]);
    // One weight and one mask flag per entry of the constant.
    float half[] = {0.5f, 0.5f};
    // 4 + 1 * 4 * 0.5 = 6.
    ValueArrayAdd(constant, c, a, 1.0f, half, nullptr);
    EXPECT_EQ(6.0f, c->m_FloatValues[0]);
    // The float entry is masked off and the int entry, though let through, is no float, so nothing
    // changes.
    bool off[] = {false, true};
    ValueArrayAdd(constant, c, a, 1.0f, nullptr, off);
    EXPECT_EQ(6.0f, c->m_FloatValues[0]);

    const ValueArrayConstant* constants[] = {constant, partial};
    const ValueArray* sources[] = {a, p};
    float weights[] = {0.25f, 0.75f}, sums[2];
    // The second source has no ID 1, so the default 100 takes its share: 0.25 * 4 + 0.75 * 100 =
    // 76. The weight still counts in full, which makes the sum 1.
    ValueArrayBlend(constants, sources, weights, 2, constant, defaults, out, sums);
    EXPECT_FLOAT_EQ(0.25f * 4.0f + 0.75f * 100.0f, out->m_FloatValues[0]);
    EXPECT_FLOAT_EQ(1.0f, sums[0]);
    EXPECT_EQ(0, out->m_IntValues[0]);

    // A source whose value of that ID is an int lacks the float: the default.
    ValueArrayConstant* other = b.Values({{1, kIntType}, {3, kFloatType}});
    ValueArray* o = CreateValueArray(other, allocator);
    o->m_IntValues[0] = 7;
    o->m_FloatValues[0] = 50.0f;
    const ValueArrayConstant* mixed[] = {constant, other};
    const ValueArray* mixedSources[] = {a, o};
    ValueArrayBlend(mixed, mixedSources, weights, 2, constant, defaults, out, sums);
    // Taking the other source's float by position would give 0.25 * 4 + 0.75 * 50 = 38.5; the
    // default gives 76 again.
    EXPECT_FLOAT_EQ(0.25f * 4.0f + 0.75f * 100.0f, out->m_FloatValues[0]);
    DestroyValueArray(o, allocator);
    for (ValueArray* v : {a, c, p, defaults, out})
        DestroyValueArray(v, allocator);
}

TEST(KinetrelValueArray, AConstantWhosePositionsRunPastItsKindsIsInvalid)
{
    Builder b;
    ValueArrayConstant* constant = b.Values({{1, kFloatType}, {2, kFloatType}});
    EXPECT_TRUE(IsValueArrayConstantValid(constant));
    // Two floats take the positions 0 and 1, so 2 is the first one past the end.
    constant->m_ValueArray[1].m_Index = 2;
    EXPECT_FALSE(IsValueArrayConstantValid(constant));
}

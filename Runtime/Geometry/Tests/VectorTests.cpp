/*
 * Checks the vector, rectangle and colour helpers against results that can be worked out by hand.
 * The tests share no state, and several feed in degenerate input such as zero-length, parallel or
 * opposite vectors, where the helpers must fall back to a defined answer. Some results are
 * compared exactly, others within a tolerance that leaves room for float rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

namespace
{
// The tolerance applies to each component, not to the distance between the vectors, and a
// tolerance of 0 demands equal values. EXPECT rather than ASSERT lets one failure report all three
// axes.
void ExpectVecNear(const Vector3f& a, const Vector3f& b, float tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}

TEST(Vector, LayoutsAndDefaults)
{
    // These sizes leave no room for padding or a vtable: three 4-byte floats make exactly 12
    // bytes.
    EXPECT_EQ(sizeof(Vector2f), 8u);
    EXPECT_EQ(sizeof(Vector3f), 12u);
    EXPECT_EQ(sizeof(Vector4f), 16u);
    EXPECT_EQ(sizeof(ColorRGBAf), 16u);
    EXPECT_EQ(sizeof(ColorRGBA32), 4u);
    EXPECT_EQ(sizeof(Rectf), 16u);
    EXPECT_EQ(Vector4f(), Vector4f(0, 0, 0, 0));
    // The literal is the float nearest to 1e-5, so the exact comparison holds.
    EXPECT_EQ(Vector3f::epsilon, 9.99999975e-6F);
    EXPECT_EQ(Vector3f::zero, Vector3f(0, 0, 0));
}

TEST(Vector, CrossFollowsRightHandRule)
{
    EXPECT_EQ(Cross(Vector3f(1, 0, 0), Vector3f(0, 1, 0)), Vector3f(0, 0, 1));
    EXPECT_EQ(Cross(Vector3f(0, 1, 0), Vector3f(0, 0, 1)), Vector3f(1, 0, 0));
}

TEST(Vector, OrthogonalVectorIsUnitAndPerpendicular)
{
    const Vector3f normals[] = {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Normalize(Vector3f(1, 1, 1)),
                                Normalize(Vector3f(0.1F, -0.2F, -0.97F))};
    // The inputs cover two axes, a diagonal and a direction close to -z, since a method that
    // favours one axis can break down near it.
    for (const Vector3f& n : normals)
    {
        Vector3f o = OrthogonalVector(n);
        EXPECT_NEAR(Magnitude(o), 1.0F, 1e-6F);
        EXPECT_NEAR(Dot(o, n), 0.0F, 1e-6F);
    }
}

TEST(Vector, OrthoNormalize)
{
    // Each vector loses its part along the earlier ones before it is scaled: b (1, 3, 0) becomes
    // (0, 3, 0) and then (0, 1, 0), while c (1, 1, 5) becomes (0, 0, 5) and then (0, 0, 1).
    Vector3f a(2, 0, 0), b(1, 3, 0), c(1, 1, 5);
    OrthoNormalize(&a, &b, &c);
    EXPECT_EQ(a, Vector3f(1, 0, 0));
    ExpectVecNear(b, Vector3f(0, 1, 0), 1e-6F);
    ExpectVecNear(c, Vector3f(0, 0, 1), 1e-6F);

    // Degenerate inputs fall back: a to the x axis, b to a perpendicular, c to a x b.
    a = Vector3f(0, 0, 0);
    // Parallel to the x axis that a falls back to, so nothing of b is left once its part along a
    // is removed.
    b = Vector3f(3, 0, 0);
    c = Vector3f(0, 2e-6F, 0);
    OrthoNormalize(&a, &b, &c);
    EXPECT_EQ(a, Vector3f(1, 0, 0));
    // Many perpendiculars would do for b, so the test pins its angle and length but not its
    // direction.
    EXPECT_NEAR(Dot(a, b), 0.0F, 1e-6F);
    EXPECT_NEAR(Magnitude(b), 1.0F, 1e-6F);
    ExpectVecNear(c, Cross(a, b), 1e-6F);
}

TEST(Vector, MoveTowards)
{
    struct Case
    {
        Vector3f current, target;
        float maxDelta;
        Vector3f expected;
    };
    // The first two rows differ in reach: a step of 3 covers part of a distance of 10, but a
    // distance of 1 ends on the target without overshooting.
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(10, 0, 0), 3.0F, Vector3f(3, 0, 0)},
        {Vector3f(0, 0, 0), Vector3f(1, 0, 0), 3.0F, Vector3f(1, 0, 0)},
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), 0.0F, Vector3f(1, 1, 1)},
        // Too short to have a direction, yet farther than maxDelta: stays.
        {Vector3f(0, 0, 0), Vector3f(1e-6F, 0, 0), 1e-7F, Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
        ExpectVecNear(MoveTowards(c.current, c.target, c.maxDelta), c.expected, 1e-6F);
}

TEST(Vector, SlerpVectors)
{
    // The inputs are 90 degrees apart with lengths 1 and 2, so halfway means 45 degrees (0.785398
    // radians) and length 1.5.
    ExpectVecNear(SlerpVectors(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5F),
                  Vector3f(std::cos(0.785398F), std::sin(0.785398F), 0) * 1.5F, 1e-5F);
    // Opposite vectors turn about a perpendicular axis by t * pi.
    Vector3f half = SlerpVectors(Vector3f(0, 0, 1), Vector3f(0, 0, -1), 0.5F);
    // Half of pi is a quarter turn, which brings z to 0. The axis is left open, so x and y are not
    // checked.
    EXPECT_NEAR(Magnitude(half), 1.0F, 1e-5F);
    EXPECT_NEAR(half.z, 0.0F, 1e-5F);
    // Parallel or zero-length inputs keep the linear result.
    ExpectVecNear(SlerpVectors(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5F), Vector3f(2, 0, 0), 0.0F);
    ExpectVecNear(SlerpVectors(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 0.25F), Vector3f(0, 1, 0), 0.0F);
}

TEST(Vector, RotateTowards)
{
    // Limited by the angle, the length grows by at most maxMagnitude.
    Vector3f r = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 3, 0), 0.5F, 0.25F);
    // The vectors are about 1.57 radians apart, so the turn stops at 0.5, and the length goes from
    // 1 towards 3 by 0.25.
    ExpectVecNear(r, Vector3f(std::cos(0.5F), std::sin(0.5F), 0) * 1.25F, 1e-5F);
    // Within reach: the target direction and length.
    r = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 4.0F, 4.0F);
    ExpectVecNear(r, Vector3f(0, 2, 0), 1e-5F);
    // Shrinking is limited too.
    r = RotateTowards(Vector3f(4, 0, 0), Vector3f(0, 1, 0), 4.0F, 1.0F);
    // 4 radians is more than the angle between them, so the direction arrives, while the length
    // goes from 4 towards 1 by just 1.
    ExpectVecNear(r, Vector3f(0, 3, 0), 1e-5F);
    // Parallel: MoveTowards.
    ExpectVecNear(RotateTowards(Vector3f(1, 0, 0), Vector3f(5, 0, 0), 1.0F, 2.0F), Vector3f(3, 0, 0), 1e-6F);
}

TEST(Vector, NormalizeRobust)
{
    // Starts at a value no inverse length can have, so an output left unwritten would show.
    float inv = -1.0F;
    // Squaring 1e30 exceeds the float range, so a plain sum of squares would be infinite.
    Vector3f n = NormalizeRobust(Vector3f(1e30F, 1e30F, 0), inv);
    ExpectVecNear(n, Vector3f(0.7071068F, 0.7071068F, 0), 1e-6F);
    EXPECT_NEAR(inv * 1e30F, 0.7071068F, 1e-6F);

    // Too short to normalize: the result is the y axis, and an inverse length of 0 tells the
    // caller so.
    n = NormalizeRobust(Vector3f(1e-6F, 0, 0), inv);
    EXPECT_EQ(n, Vector3f(0, 1, 0));
    EXPECT_EQ(inv, 0.0F);

    // A 3-4-5 triangle: length 5, inverse 0.2.
    n = NormalizeRobust(Vector3f(0, -3, 4), inv);
    ExpectVecNear(n, Vector3f(0, -0.6F, 0.8F), 1e-6F);
    EXPECT_NEAR(inv, 0.2F, 1e-7F);
    // The largest component is exactly +-k.
    n = NormalizeRobust(Vector3f(0, 0, -7), inv);
    EXPECT_EQ(n, Vector3f(0, 0, -1));
}

TEST(Rect, IntersectRects)
{
    struct Case
    {
        Rectf a, b, expected;
    };
    // In the first row x runs from 5 to min(10, 15) = 10 and y from 2 to min(10, 5) = 5, giving a
    // 5 by 3 overlap.
    const Case cases[] = {
        {Rectf(0, 0, 10, 10), Rectf(5, 2, 10, 3), Rectf(5, 2, 5, 3)},
        {Rectf(0, 0, 10, 10), Rectf(2, 2, 1, 1), Rectf(2, 2, 1, 1)},
        // Disjoint: size 0 at the larger corner.
        {Rectf(0, 0, 1, 1), Rectf(5, 7, 2, 2), Rectf(5, 7, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // IntersectRects writes its result into the first argument, so it works on a copy of the
        // const case.
        Rectf r = c.a;
        IntersectRects(r, c.b);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(Color, ByteConversionAndPacking)
{
    // Values outside 0 to 1 are clamped, 0.5 * 255 = 127.5 rounds up to 128, and NaN becomes 0.
    ColorRGBA32 c(ColorRGBAf(1.5F, 0.5F, -1.0F, NAN));
    EXPECT_EQ(c, ColorRGBA32(255, 128, 0, 0));
    // r is the low byte of the little-endian word.
    ColorRGBA32 d(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(d.GetUInt32(), 0x44332211u);
    EXPECT_EQ(ColorRGBA32(0x44332211u), d);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&d);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
}

/*
 * Checks the box helpers and the intersection queries against small cases worked out by hand. Many
 * of them use one cube and coordinates that floats hold exactly, so results are compared for
 * equality; the transform tests involve rotations and allow a tolerance. Several cases sit exactly
 * on a boundary, because whether touching counts differs from function to function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
// Centre and half-size, so the cube spans -1 to 1 on each axis.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

void ExpectVecNear(const Vector3f& a, const Vector3f& b, float tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}

TEST(AABB, ZeroAndLayout)
{
    EXPECT_EQ(AABB::zero.m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(AABB::zero.m_Extent, Vector3f(0, 0, 0));
    // The sizes pin six packed floats for either box type and four for a plane, so an added member
    // or virtual function fails here.
    EXPECT_EQ(sizeof(AABB), 24u);
    EXPECT_EQ(sizeof(MinMaxAABB), 24u);
    EXPECT_EQ(sizeof(Plane), 16u);
}

TEST(AABB, ContainsPointAndDistance)
{
    struct Case
    {
        Vector3f p;
        bool inside;
        float sqrDistance;
        Vector3f closest;
    };
    // The squared distance sums the squared overshoot on each axis. For (2, -3, 0.5) the
    // overshoots are 1, 2 and 0, giving 1 + 4 = 5, and the closest point is the input clamped to
    // the box.
    const Case cases[] = {
        {Vector3f(0.5F, 0, 0), true, 0.0F, Vector3f(0.5F, 0, 0)},
        {Vector3f(1, 1, -1), true, 0.0F, Vector3f(1, 1, -1)}, // on a corner
        {Vector3f(3, 0, 0), false, 4.0F, Vector3f(1, 0, 0)},
        {Vector3f(2, -3, 0.5F), false, 5.0F, Vector3f(1, -1, 0.5F)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AABBContainsPoint(kUnitBox, c.p), c.inside);
        EXPECT_EQ(SqrDistancePointAABB(c.p, kUnitBox), c.sqrDistance);
        Vector3f closest;
        // No squared distance is negative, so an output left unwritten would fail the comparison.
        float s = -1.0F;
        ClosestPointOnAABB(c.p, kUnitBox, closest, s);
        EXPECT_EQ(closest, c.closest);
        EXPECT_EQ(s, c.sqrDistance);
    }
}

TEST(AABB, EncapsulateAndCorners)
{
    AABB box = kUnitBox;
    // The x range grows from [-1, 1] to [-1, 3], hence centre 1 and extent 2; y and z keep their
    // range.
    box.Encapsulate(Vector3f(3, 0, 0));
    EXPECT_EQ(box.m_Center, Vector3f(1, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(2, 1, 1));

    Vector3f corners[8];
    // The box runs from the origin to (2, 4, 6). Bits 0, 1 and 2 of the corner index choose the
    // maximum in x, y and z, so corner 4 differs from corner 0 in z alone and corner 7 is the
    // maximum.
    GetAABBCorners(AABB(Vector3f(1, 2, 3), Vector3f(1, 2, 3)), corners);
    EXPECT_EQ(corners[0], Vector3f(0, 0, 0));
    EXPECT_EQ(corners[1], Vector3f(2, 0, 0));
    EXPECT_EQ(corners[2], Vector3f(0, 4, 0));
    EXPECT_EQ(corners[4], Vector3f(0, 0, 6));
    EXPECT_EQ(corners[7], Vector3f(2, 4, 6));

    // This order goes around each z face instead of counting in binary: corner 2 is (2, 4, 0) and
    // corner 3 is (0, 4, 0). Code that indexes corners must not mix the two orders.
    GetMinMaxAABBCorners(MinMaxAABB(Vector3f(0, 0, 0), Vector3f(2, 4, 6)), corners);
    EXPECT_EQ(corners[2], Vector3f(2, 4, 0));
    EXPECT_EQ(corners[3], Vector3f(0, 4, 0));
    EXPECT_EQ(corners[5], Vector3f(2, 0, 6));
}

TEST(AABB, CombineMinMax)
{
    MinMaxAABB empty;
    EXPECT_TRUE(empty.IsEmpty());
    MinMaxAABB b(Vector3f(-1, 0, 2), Vector3f(1, 3, 4));
    // Starts with a real box so that a combine which grew the output instead of overwriting it
    // would fail.
    MinMaxAABB out(Vector3f(9, 9, 9), Vector3f(9, 9, 9));

    CombineMinMaxAABBs(out, empty, empty);
    EXPECT_TRUE(out.IsEmpty());
    CombineMinMaxAABBs(out, empty, b);
    EXPECT_EQ(out.m_Min, b.m_Min);
    EXPECT_EQ(out.m_Max, b.m_Max);
    CombineMinMaxAABBs(out, b, empty);
    EXPECT_EQ(out.m_Min, b.m_Min);
    EXPECT_EQ(out.m_Max, b.m_Max);

    // Flat in z, with minimum and maximum both 3, yet not empty: its y minimum of -2 and x maximum
    // of 5 must reach the union.
    MinMaxAABB a(Vector3f(0, -2, 3), Vector3f(5, 1, 3));
    CombineMinMaxAABBs(out, a, b);
    EXPECT_EQ(out.m_Min, Vector3f(-1, -2, 2));
    EXPECT_EQ(out.m_Max, Vector3f(5, 3, 4));
}

TEST(AABB, TransformsAgree)
{
    Matrix3x3f r;
    // A turn of 45 degrees about y brings the cube's diagonal onto x and z, so those extents
    // become cos 45 + sin 45 = sqrt(2) while y stays 1.
    r.SetAxisAngle(Vector3f(0, 1, 0), 3.14159265F / 4);
    Matrix4x4f rotation(r);
    AABB byMatrix, byCorners;
    TransformAABBByMatrix(kUnitBox, rotation, byMatrix);
    TransformAABBCorners(kUnitBox, rotation, byCorners);
    ExpectVecNear(byMatrix.m_Extent, Vector3f(1.4142135F, 1, 1.4142135F), 1e-6F);
    ExpectVecNear(byCorners.m_Extent, byMatrix.m_Extent, 1e-6F);

    // A tilted rotation, unequal scales and an off-centre box expose swapped axes or a lost
    // translation, which the centred cube would hide. The quaternion is normalised because only a
    // unit one stands for a pure rotation.
    Quaternionf q = Normalize(Quaternionf(0.2F, -0.5F, 0.3F, 0.7F));
    Matrix4x4f tr;
    tr.SetTranslationRotationScale(Vector3f(4, -2, 1), q, Vector3f(2, 0.5F, 3));
    AABB box(Vector3f(1, 2, -1), Vector3f(0.5F, 2, 1));
    TransformAABBByMatrix(box, tr, byMatrix);
    TransformAABBCorners(box, tr, byCorners);
    ExpectVecNear(byMatrix.m_Center, byCorners.m_Center, 1e-5F);
    ExpectVecNear(byMatrix.m_Extent, byCorners.m_Extent, 1e-5F);

    AABB byTR, back;
    TransformAABBByTR(box, Vector3f(4, -2, 1), q, byTR);
    // The translation-rotation variant takes no scale, so its reference matrix is built without
    // one.
    Matrix4x4f rt;
    rt.SetTranslationRotation(Vector3f(4, -2, 1), q);
    TransformAABBByMatrix(box, rt, byMatrix);
    ExpectVecNear(byTR.m_Center, byMatrix.m_Center, 1e-5F);
    ExpectVecNear(byTR.m_Extent, byMatrix.m_Extent, 1e-5F);
    // The inverse brings the centre back; extents only grow.
    InverseTransformAABB(byTR, Vector3f(4, -2, 1), q, back);
    ExpectVecNear(back.m_Center, box.m_Center, 1e-5F);
    // Each pass puts a new axis-aligned box around a rotated one, so the round trip is not exact
    // and only a lower bound can be checked.
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(back.m_Extent[i], box.m_Extent[i] - 1e-5F);
}

TEST(AABB, OverlapTouchingFaces)
{
    // Shares just the face x = 1 with the unit box, which separates the inclusive test from the
    // strict one.
    AABB right(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(AABBsOverlap(kUnitBox, right));
    EXPECT_FALSE(AABBsOverlapStrictly(kUnitBox, right));
    AABB inside(Vector3f(0.5F, 0, 0), Vector3f(0.1F, 0.1F, 0.1F));
    EXPECT_TRUE(AABBsOverlapStrictly(kUnitBox, inside));
    // Starts at x = 1.5, leaving a gap of 0.5.
    AABB apart(Vector3f(2.5F, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(AABBsOverlap(kUnitBox, apart));
}

TEST(Intersection, BoxAgainstPlanes)
{
    // Inside is x <= distance; the box at x = 2 reaches down to x = 1, so
    // n . centre + distance + radius = distance - 1.
    struct Case
    {
        float distance;
        bool expected;
    };
    const Case cases[] = {
        {1.0F, true},     // sum exactly 0: touching counts
        {0.999F, false},  // sum -0.001: rejected
        {3.0F, true},
        {-5.0F, false},
    };
    for (const Case& c : cases)
    {
        Plane p(-1, 0, 0, c.distance);
        // A box of no size at the origin has radius 0 and n . centre 0, so the sign of the
        // distance alone decides.
        EXPECT_EQ(AABBIntersectsPlanes(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), &p, 1), c.distance >= 0.0F);
        EXPECT_EQ(AABBIntersectsPlanes(AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), &p, 1), c.expected);
    }
}

TEST(Intersection, FrustumMasksAndCounts)
{
    // Inward-facing planes of the cube [-1, 1]^3.
    Plane frustum[6] = {Plane(1, 0, 0, 1), Plane(-1, 0, 0, 1), Plane(0, 1, 0, 1),
                        Plane(0, -1, 0, 1), Plane(0, 0, 1, 1), Plane(0, 0, -1, 1)};
    // Spans z from 4 to 6, so only the last plane, whose inside is z <= 1, rejects it: -5 + 1 + 1
    // = -3.
    AABB outsideLast(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    AABB inside(Vector3f(0, 0, 0), Vector3f(0.5F, 0.5F, 0.5F));
    EXPECT_TRUE(AABBIntersectsFrustum(inside, frustum));
    EXPECT_FALSE(AABBIntersectsFrustum(outsideLast, frustum));
    // 0x1F leaves out plane 5, the only one that rejects this box, and 0x20 tests it alone. Counts
    // 5 and 6 below make the same distinction.
    EXPECT_TRUE(AABBIntersectsPlanesMasked(outsideLast, frustum, 0x1F));
    EXPECT_FALSE(AABBIntersectsPlanesMasked(outsideLast, frustum, 0x20));
    EXPECT_TRUE(AABBIntersectsPlanesByCount(frustum, 5, outsideLast));
    EXPECT_FALSE(AABBIntersectsPlanesByCount(frustum, 6, outsideLast));
    // Mask 0 reads no plane at all.
    EXPECT_TRUE(AABBIntersectsPlanesMasked(outsideLast, nullptr, 0));

    // At z = 2 the last plane gives -2 + 1 + 1 = 0, which still touches; at 2.01 the sum is about
    // -0.01.
    EXPECT_TRUE(SphereIntersectsFrustum(Vector3f(0, 0, 2), 1.0F, frustum));
    EXPECT_FALSE(SphereIntersectsFrustum(Vector3f(0, 0, 2.01F), 1.0F, frustum));

    // NaN makes every comparison false: the box is kept.
    AABB nanBox(Vector3f(NAN, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(AABBIntersectsFrustum(nanBox, frustum));
}

TEST(Intersection, SphereAgainstBoxIsStrict)
{
    // The centre is 2 away from the face x = 1, so radius 2 compares 4 < 4 and fails.
    EXPECT_FALSE(SphereIntersectsAABB(kUnitBox, Sphere(Vector3f(3, 0, 0), 2.0F)));
    EXPECT_TRUE(SphereIntersectsAABB(kUnitBox, Sphere(Vector3f(3, 0, 0), 2.001F)));
    EXPECT_TRUE(SphereIntersectsAABB(kUnitBox, Sphere(Vector3f(0, 0, 0), 0.1F)));
}

TEST(Intersection, RayAgainstBox)
{
    struct Case
    {
        Vector3f origin, direction;
        bool hit;
        float enter, exit;
    };
    const float inf = std::numeric_limits<float>::infinity();
    (void)inf;
    // In the first case entry is (5 - 1) / 1 = 4 and exit (5 + 1) / 1 = 6. The zero y and z
    // components also exercise division by zero, and the last case yields a NaN in y that must not
    // narrow the interval.
    const Case cases[] = {
        {Vector3f(-5, 0, 0), Vector3f(1, 0, 0), true, 4.0F, 6.0F},
        {Vector3f(-5, 2, 0), Vector3f(1, 0, 0), false, 0, 0},
        {Vector3f(0, 0, 0), Vector3f(1, 0, 0), true, -1.0F, 1.0F},
        {Vector3f(-5, 0, 0), Vector3f(2, 0, 0), true, 2.0F, 3.0F},  // distances in direction lengths
        {Vector3f(5, 0, 0), Vector3f(1, 0, 0), false, 0, 0},        // box behind the ray
        {Vector3f(-5, 1, 0), Vector3f(1, 0, 0), true, 4.0F, 6.0F},  // grazing a face
    };
    for (const Case& c : cases)
    {
        float enter = 99, exit = 99;
        EXPECT_EQ(IntersectRayAABB(Ray(c.origin, c.direction), kUnitBox, &enter, &exit), c.hit)
            << c.origin.x << "," << c.origin.y;
        // A miss leaves the outputs unwritten, so distances are compared only after a hit.
        if (c.hit)
        {
            EXPECT_EQ(enter, c.enter);
            EXPECT_EQ(exit, c.exit);
            float enterOnly = 99;
            EXPECT_TRUE(IntersectRayAABB(Ray(c.origin, c.direction), kUnitBox, &enterOnly));
            EXPECT_EQ(enterOnly, c.enter);
        }
    }
}

TEST(Intersection, SegmentAgainstPlane)
{
    Plane ground(0, 1, 0, 0);
    Vector3f hit(9, 9, 9);
    // The segment ends on the plane: t = -2 / -2 = 1, which is still accepted.
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 2, 3), Vector3f(1, 0, 3), ground, &hit));
    EXPECT_EQ(hit, Vector3f(1, 0, 3));
    // Here v . normal is -2 and t = -1 / -2 = 0.5, the middle of the segment.
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(2, -1, 0), ground, &hit));
    EXPECT_EQ(hit, Vector3f(1, 0, 0));
    hit = Vector3f(9, 9, 9);
    // The first segment runs parallel to the plane; the second would reach it at t = 2, past its
    // end. Neither may touch the output.
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(5, 1, 0), ground, &hit));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 2, 0), Vector3f(0, 1, 0), ground, &hit));
    EXPECT_EQ(hit, Vector3f(9, 9, 9));
}

TEST(Intersection, TriangleArea)
{
    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)), 3.0F);
    // Collinear points span no area: the cross product of their edges is zero.
    EXPECT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)), 0.0F);
}

/*
 * Checks the geometry derived from the eight corners of a frustum, from reading them out of a
 * matrix to extruding the clipped volume towards a light. Many inputs come from one cube whose
 * corners 0 to 3 form the near face and 4 to 7 the far face, each listed around its edge, so
 * corners i and i + 4 end the same side edge. Expected results rely on that order. Results are
 * compared exactly where the arithmetic allows it and within a tolerance elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Geometry/FrustumCorners.h"

namespace
{
void ExpectVecNear(const Vector3f& a, const Vector3f& b, float tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void CubeCorners(Vector3f out[8])
{
    const float c[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3f(c[i]);
}

// Both conditions are needed: the face test alone would accept a point in the plane of a face but
// far beside the box.
bool OnBoxSurface(const Vector3f& p, const MinMaxAABB& box, float tol)
{
    bool inside = true, onFace = false;
    for (int a = 0; a < 3; ++a)
    {
        inside = inside && p[a] >= box.m_Min[a] - tol && p[a] <= box.m_Max[a] + tol;
        onFace = onFace || std::fabs(p[a] - box.m_Min[a]) <= tol || std::fabs(p[a] - box.m_Max[a]) <= tol;
    }
    return inside && onFace;
}
}

TEST(FrustumCorners, FromInverseOrthographic)
{
    Matrix4x4f ortho, inverse;
    // The near and far distances are 1 and 3 and the view looks down negative z, so the corners
    // come back at z = -1 and z = -3.
    ortho.SetOrtho(-1, 1, -1, 1, 1, 3);
    ASSERT_TRUE(InvertMatrix4x4Full(ortho, inverse));
    Vector3f corners[8];
    FrustumCornersFromMatrix(inverse, corners);
    Vector3f cube[8];
    CubeCorners(cube);
    for (int i = 0; i < 8; ++i)
        ExpectVecNear(corners[i], Vector3f(cube[i].x, cube[i].y, i < 4 ? -1.0F : -3.0F), 1e-6F);

    // A w of zero maps to the origin instead of dividing.
    Matrix4x4f flat;
    FrustumCornersFromMatrix(flat, corners);
    for (const Vector3f& c : corners)
        EXPECT_EQ(c, Vector3f(0, 0, 0));
}

TEST(FrustumCorners, SplitCorners)
{
    Vector3f corners[8], out[8];
    // Depth runs from 0 on the near face to 10 on the far face, so a split fraction f shows up
    // directly as z = 10 * f.
    for (int i = 0; i < 8; ++i)
        corners[i] = Vector3f((float)i, (float)(i % 4), i < 4 ? 0.0F : 10.0F);
    GetFrustumSplitCorners(corners, 0.0F, 1.0F, out);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], corners[i]);
    GetFrustumSplitCorners(corners, 0.5F, 0.5F, out);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i].z, 5.0F);
    // Input and output are the same array, so both ends of an edge must be read before either is
    // written. If corner 0 were replaced first, corner 4 would become 2 + 0.6 * 8 = 6.8 instead of
    // 6.
    GetFrustumSplitCorners(corners, 0.2F, 0.6F, corners);
    EXPECT_FLOAT_EQ(corners[0].z, 2.0F);
    EXPECT_FLOAT_EQ(corners[4].z, 6.0F);
}

TEST(FrustumCorners, BoundingSphere)
{
    Vector3f cube[8];
    CubeCorners(cube);
    Vector3f centre;
    float radius;
    FrustumBoundingSphere(cube, &centre, &radius);
    ExpectVecNear(centre, Vector3f(0, 0, 0), 1e-6F);
    // Half the diagonal of a cube with side 2 is sqrt(3).
    EXPECT_NEAR(radius, 1.7320508F, 1e-6F);

    // A tiny near face inside the sphere over the far face's diagonal.
    Vector3f frustum[8];
    for (int i = 0; i < 8; ++i)
    {
        const float s = i < 4 ? 0.01F : 10.0F;
        frustum[i] = Vector3f(cube[i].x * s, cube[i].y * s, i < 4 ? -1.0F : -2.0F);
    }
    FrustumBoundingSphere(frustum, &centre, &radius);
    // The far corners are 10 away from the axis in both x and y, so half their diagonal is
    // sqrt(100 + 100). The near corners lie about 1 from that centre, well inside.
    EXPECT_EQ(centre, Vector3f(0, 0, -2));
    EXPECT_FLOAT_EQ(radius, std::sqrt(200.0F));

    // The second candidate spans the near edge from corner 0 to corner 3.
    for (int i = 0; i < 8; ++i)
        frustum[i] = i < 4 ? Vector3f(cube[i].x * 10.0F, cube[i].y * 10.0F, -1.0F)
                           : Vector3f(-10.0F, cube[i].y * 0.01F, -1.5F);
    FrustumBoundingSphere(frustum, &centre, &radius);
    EXPECT_EQ(centre, Vector3f(-10, 0, -1));
    EXPECT_FLOAT_EQ(radius, 10.0F);

    // Otherwise the sphere through corners 0, 3, 5 and 7, which holds all eight
    // corners of a frustum symmetric about its axis.
    for (int i = 0; i < 8; ++i)
    {
        const float s = i < 4 ? 10.0F : 0.01F;
        frustum[i] = Vector3f(cube[i].x * s, cube[i].y * s, i < 4 ? -1.0F : -2.0F);
    }
    FrustumBoundingSphere(frustum, &centre, &radius);
    // Only containment is asserted here. The slack grows with the radius because corners that
    // define the sphere lie on its surface only to within rounding.
    for (const Vector3f& corner : frustum)
        EXPECT_LE(Magnitude(corner - centre), radius * (1.0F + 1e-5F));
}

TEST(FrustumCorners, CircumscribedSphereThroughFourPoints)
{
    const Vector3f c(1, -2, 3);
    const float r = 2.5F;
    // Each point is r away from c. The four do not share a plane, which is needed for exactly one
    // sphere to pass through them; coplanar points would leave the centre undetermined.
    const Vector3f points[4] = {c + Vector3f(r, 0, 0), c + Vector3f(0, r, 0), c + Vector3f(0, 0, -r),
                                c + Normalize(Vector3f(-1, -1, 1)) * r};
    Vector3f centre;
    float radius;
    CircumscribedSphere(points, &centre, &radius);
    ExpectVecNear(centre, c, 1e-5F);
    EXPECT_NEAR(radius, r, 1e-5F);
}

TEST(FrustumCorners, ClipPolygonByPlane)
{
    const Plane keepPositiveX(1, 0, 0, 0);
    Vector3f out[16], newPoints[16];
    // Starting at 99 shows that a call sets the output count, also when it returns false.
    uint8_t outCount = 99, newCount = 0;

    const Vector3f inside[3] = {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 1, 0)};
    EXPECT_TRUE(ClipPolygonByPlane(3, inside, keepPositiveX, outCount, out, 16, newCount, newPoints, 16));
    ASSERT_EQ(outCount, 3);
    // The polygon comes back rotated by one vertex, beginning with the second, while its winding
    // stays the same.
    EXPECT_EQ(out[0], inside[1]);
    EXPECT_EQ(out[1], inside[2]);
    EXPECT_EQ(out[2], inside[0]);
    EXPECT_EQ(newCount, 0);

    const Vector3f outside[3] = {Vector3f(-1, 0, 0), Vector3f(-2, 0, 0), Vector3f(-1, 1, 0)};
    EXPECT_FALSE(ClipPolygonByPlane(3, outside, keepPositiveX, outCount, out, 16, newCount, newPoints, 16));
    EXPECT_EQ(outCount, 0);

    // Two vertices make no polygon, so the call fails although both lie on the kept side.
    EXPECT_FALSE(ClipPolygonByPlane(2, inside, keepPositiveX, outCount, out, 16, newCount, newPoints, 16));
    EXPECT_EQ(outCount, 0);

    const Vector3f square[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    // The bottom edge enters the kept side at (0, -1) and the top edge leaves it at (0, 1). These
    // two cuts replace the two corners at x = -1, so four vertices remain, and both cuts are also
    // reported as new points.
    ASSERT_TRUE(ClipPolygonByPlane(4, square, keepPositiveX, outCount, out, 16, newCount, newPoints, 16));
    ASSERT_EQ(outCount, 4);
    EXPECT_EQ(out[0], Vector3f(0, -1, 0));
    EXPECT_EQ(out[1], Vector3f(1, -1, 0));
    EXPECT_EQ(out[2], Vector3f(1, 1, 0));
    EXPECT_EQ(out[3], Vector3f(0, 1, 0));
    ASSERT_EQ(newCount, 2);
    EXPECT_EQ(newPoints[0], Vector3f(0, -1, 0));
    EXPECT_EQ(newPoints[1], Vector3f(0, 1, 0));

    // Small buffers are never overrun.
    Vector3f tiny[2];
    Vector3f oneNew[1];
    newCount = 0;
    // The full result needs room for four vertices and two new points; with room for 2 and 1 the
    // counts stop at those capacities.
    ClipPolygonByPlane(4, square, keepPositiveX, outCount, tiny, 2, newCount, oneNew, 1);
    EXPECT_EQ(outCount, 2);
    EXPECT_EQ(newCount, 1);
}

TEST(FrustumCorners, ClippedProjectedBounds)
{
    // Two squares in the plane z = -2; the plane keeps x >= 0.
    const Vector3f vertices[8] = {Vector3f(-4, -1, -2), Vector3f(4, -1, -2), Vector3f(4, 0.5F, -2),
                                  Vector3f(-4, 0.5F, -2), Vector3f(0.25F, 0, -2), Vector3f(0.5F, 0, -2),
                                  Vector3f(0.5F, 0.25F, -2), Vector3f(0.25F, 0.25F, -2)};
    const uint8_t counts[2] = {4, 4};
    MinMaxAABB bounds;
    // With an identity projection the first square is cut to x from 0 to 4, and the 4 is then
    // clamped to 1. The second square lies within those bounds and changes nothing.
    CalculateClippedProjectedBounds(vertices, counts, 2, Plane(1, 0, 0, 0), Matrix4x4f::identity, bounds);
    EXPECT_EQ(bounds.m_Min, Vector3f(0, -1, -2));
    // x is clamped to 1, z is not clamped.
    EXPECT_EQ(bounds.m_Max, Vector3f(1, 0.5F, -2));
}

TEST(FrustumCorners, ClippedProjectedBoundsOfManyPolygons)
{
    // 100 quads, 400 vertices in all: far more than one shared clip buffer
    // would hold. The last quad must still count.
    const int kQuads = 100;
    std::vector<Vector3f> vertices;
    std::vector<uint8_t> counts(kQuads, 4);
    for (int q = 0; q < kQuads; ++q)
    {
        // Only the last quad reaches x = 0.95; the others span 0.1 to 0.15, so losing it would
        // show in the maximum.
        const float x = q == kQuads - 1 ? 0.9F : 0.1F;
        vertices.push_back(Vector3f(x, 0, 0));
        vertices.push_back(Vector3f(x + 0.05F, 0, 0));
        vertices.push_back(Vector3f(x + 0.05F, 0.1F, 0));
        vertices.push_back(Vector3f(x, 0.1F, 0));
    }
    MinMaxAABB bounds;
    CalculateClippedProjectedBounds(vertices.data(), counts.data(), kQuads, Plane(1, 0, 0, 0), Matrix4x4f::identity,
                                    bounds);
    EXPECT_FLOAT_EQ(bounds.m_Max.x, 0.95F);
    EXPECT_FLOAT_EQ(bounds.m_Min.x, 0.1F);
}

TEST(FrustumCorners, ExtrudeWithEnclosingBox)
{
    Vector3f cube[8];
    CubeCorners(cube);
    const MinMaxAABB box(Vector3f(-3, -4, -5), Vector3f(3, 4, 5));
    const Vector3f light = Normalize(Vector3f(0.3F, -1, 0.2F));
    dynamic_array<Vector3f> points(kMemGeometry);
    ClipFrustumAndExtrudeToBounds(cube, light, box, points);
    // All 24 face vertices, each followed by its exit point.
    ASSERT_EQ(points.size(), 48u);
    for (size_t i = 0; i < points.size(); i += 2)
    {
        const Vector3f& q = points[i];
        const Vector3f& exit = points[i + 1];
        EXPECT_EQ(std::fabs(q.x), 1.0F);
        EXPECT_EQ(std::fabs(q.y), 1.0F);
        EXPECT_EQ(std::fabs(q.z), 1.0F);
        EXPECT_TRUE(OnBoxSurface(exit, box, 1e-4F)) << exit.x << " " << exit.y << " " << exit.z;
        // The exit lies on the reversed light ray from q.
        Vector3f d = q - exit;
        // The exit is reached by going against the light, so q - exit must point along it. An exit
        // on the wrong side would give -1, not 1.
        EXPECT_NEAR(Dot(Normalize(d), light), 1.0F, 1e-5F);
    }
}

TEST(FrustumCorners, ExtrudeClipsToTheBox)
{
    Vector3f cube[8];
    CubeCorners(cube);
    // Outside the box entirely: nothing.
    dynamic_array<Vector3f> points(kMemGeometry);
    ClipFrustumAndExtrudeToBounds(cube, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(5, 5, 5), Vector3f(6, 6, 6)), points);
    EXPECT_EQ(points.size(), 0u);

    // Half the frustum inside: the kept volume lies within the box and is closed by caps.
    const MinMaxAABB box(Vector3f(0, -2, -2), Vector3f(2, 2, 2));
    // The box face x = 0 halves the cube, so kept points have x from 0 to 1. The light is
    // vertical, so exit points keep the x of their vertex and the same range holds for them.
    ClipFrustumAndExtrudeToBounds(cube, Vector3f(0, -1, 0), box, points);
    ASSERT_FALSE(points.empty());
    bool sawCut = false;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vector3f& p = points[i];
        EXPECT_GE(p.x, -1e-5F);
        EXPECT_LE(p.x, 1.0F + 1e-5F);
        sawCut = sawCut || std::fabs(p.x) < 1e-6F;
    }
    // Without a point at x = 0 the range checks above could pass although the cut face was
    // missing.
    EXPECT_TRUE(sawCut);
    // With the light straight down every vertex extrudes to the box top (y = 2).
    for (size_t i = 1; i < points.size(); i += 2)
        EXPECT_FLOAT_EQ(points[i].y, 2.0F);
}

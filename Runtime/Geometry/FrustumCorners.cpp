/*
 * Builds frustum corners by unprojecting the clip cube, then slices them, bounds them with a
 * sphere or clips them against a box. The corner order is shared state in effect: the split,
 * sphere and face tables all index by it. Clipping goes through ClipPolygonByPlane, which handles
 * one polygon and one plane; its callers loop over polygons and planes and own the buffers.
 */
#include "Runtime/Geometry/FrustumCorners.h"

#include <cmath>

#include "Runtime/Geometry/Intersection.h"

namespace
{
const float kCubeCorners[8][3] = {
    {-1.0F, -1.0F, -1.0F}, {1.0F, -1.0F, -1.0F}, {1.0F, 1.0F, -1.0F}, {-1.0F, 1.0F, -1.0F},
    {-1.0F, -1.0F, 1.0F},  {1.0F, -1.0F, 1.0F},  {1.0F, 1.0F, 1.0F},  {-1.0F, 1.0F, 1.0F},
};

// Each row walks around one face: z-, z+, x-, x+, y-, y+. Neighbouring faces run along their
// shared edge in opposite directions, as 0 to 1 in the first row and 1 to 0 in the fifth, so the
// winding is consistent.
const int kFaceQuads[6][4] = {
    {0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2},
};

inline Vector3f ProjectOrOrigin(const Matrix4x4f& m, const Vector3f& p)
{
    Vector3f out;
    m.PerspectiveMultiplyPoint3(p, out);
    return out;
}
}

void FrustumCornersFromMatrix(const Matrix4x4f& clipToWorld, Vector3f outCorners[8])
{
    for (int i = 0; i < 8; ++i)
        outCorners[i] = ProjectOrOrigin(clipToWorld, Vector3f(kCubeCorners[i]));
}

// Blends each near corner with its far partner. With a = 0.25, an edge from depth 0 to depth 100
// starts at 25. Fractions outside 0 to 1 extrapolate, as nothing clamps them.
void GetFrustumSplitCorners(const Vector3f corners[8], float a, float b, Vector3f out[8])
{
    // Each input corner feeds two outputs, so a local result lets out be the corners array itself.
    Vector3f result[8];
    for (int i = 0; i < 4; ++i)
    {
        result[i] = corners[i] * (1.0F - a) + corners[i + 4] * a;
        result[i + 4] = corners[i] * (1.0F - b) + corners[i + 4] * b;
    }
    for (int i = 0; i < 8; ++i)
        out[i] = result[i];
}

void FrustumBoundingSphere(const Vector3f corners[8], Vector3f* outCenter, float* outRadius)
{
    // Only the left near edge and one far diagonal are tested. In a symmetric frustum the other
    // corners mirror these about the view axis and lie at the same distances.
    const Vector3f p[4] = {corners[0], corners[3], corners[5], corners[7]};

    // A wide frustum fits in the sphere over its far diagonal. With a square near half width of 1,
    // a far one of 4 and a depth of 3, r2 is 32 and a near corner is at 1 + 1 + 9 = 11, so the
    // radius is about 5.66.
    Vector3f m = (p[2] + p[3]) * 0.5F;
    float r2 = SqrMagnitude(p[2] - m);
    if (SqrMagnitude(p[0] - m) <= r2 && SqrMagnitude(p[1] - m) <= r2)
    {
        *outCenter = m;
        *outRadius = std::sqrt(r2);
        return;
    }
    m = (p[0] + p[1]) * 0.5F;
    r2 = SqrMagnitude(p[0] - m);
    if (SqrMagnitude(p[2] - m) <= r2 && SqrMagnitude(p[3] - m) <= r2)
    {
        *outCenter = m;
        *outRadius = std::sqrt(r2);
        return;
    }
    // These four corners span a tetrahedron unless the frustum is flat, which the call below
    // requires.
    CircumscribedSphere(p, outCenter, outRadius);
}

// Solves the sphere equation by Cramer's rule: each coordinate's numerator replaces that
// coordinate's column with the squared lengths s.
void CircumscribedSphere(const Vector3f points[4], Vector3f* outCenter, float* outRadius)
{
    float x[4], y[4], z[4], s[4];
    for (int i = 0; i < 4; ++i)
    {
        x[i] = points[i].x;
        y[i] = points[i].y;
        z[i] = points[i].z;
        s[i] = x[i] * x[i] + y[i] * y[i] + z[i] * z[i];
    }
    const float one[4] = {1.0F, 1.0F, 1.0F, 1.0F};
    // Row i of each determinant holds the given columns of point i.
    auto det = [](const float* c0, const float* c1, const float* c2, const float* c3) {
        Matrix4x4f m;
        for (int i = 0; i < 4; ++i)
        {
            m.Get(i, 0) = c0[i];
            m.Get(i, 1) = c1[i];
            m.Get(i, 2) = c2[i];
            m.Get(i, 3) = c3[i];
        }
        return m.GetDeterminant();
    };
    // Proportional to the tetrahedron's volume, so it is zero for points in one plane, and the
    // divisions by it need it non-zero.
    const double a = det(x, y, z, one);
    const double dx = det(s, y, z, one);
    const double dy = det(x, s, z, one);
    const double dz = det(x, y, s, one);
    // For (1,0,0), (-1,0,0), (0,1,0) and (0,0,1), s equals the column of ones. The centre
    // numerators vanish, c is -a, and the radius is sqrt(0 + 1) = 1.
    const double c = det(s, x, y, z);
    const double cx = dx * 0.5 / a;
    const double cy = dy * 0.5 / a;
    const double cz = dz * 0.5 / a;
    *outCenter = Vector3f((float)cx, (float)cy, (float)cz);
    *outRadius = (float)std::sqrt(cx * cx + cy * cy + cz * cz - c / a);
}

bool ClipPolygonByPlane(int vertexCount, const Vector3f* v, const Plane& plane, uint8_t& outCount,
                        Vector3f* out, int outCapacity, uint8_t& newPointCount, Vector3f* newPoints,
                        int newCapacity)
{
    // outCount starts afresh, but newPointCount is carried on, so the caller sets it to zero
    // before the first polygon whose cuts it wants to collect.
    outCount = 0;
    if (vertexCount <= 2)
        return false;
    // The count is returned in eight bits, so a larger buffer is used only up to 255 points.
    const int capacity = outCapacity < 255 ? outCapacity : 255;
    int emitted = 0;
    auto emit = [&](const Vector3f& p) {
        if (emitted < capacity)
            out[emitted++] = p;
    };
    auto addNew = [&](const Vector3f& p) {
        if (newPointCount < newCapacity && newPointCount < 255)
            newPoints[newPointCount++] = p;
    };

    // A vertex on the plane is inside. Each edge emits its end vertex if inside, plus any
    // crossing, so a triangle with one vertex outside becomes four vertices and two new points.
    bool insideJ = plane.GetDistanceToPoint(v[0]) >= 0.0F;
    for (int j = 0; j < vertexCount; ++j)
    {
        const int k = j + 1 == vertexCount ? 0 : j + 1;
        const bool insideK = plane.GetDistanceToPoint(v[k]) >= 0.0F;
        Vector3f hit;
        if (insideJ && insideK)
        {
            emit(v[k]);
        }
        else if (insideJ)
        {
            if (IntersectSegmentPlane(v[j], v[k], plane, &hit))
            {
                emit(hit);
                addNew(hit);
            }
        }
        else if (insideK)
        {
            if (IntersectSegmentPlane(v[j], v[k], plane, &hit))
            {
                emit(hit);
                addNew(hit);
            }
            emit(v[k]);
        }
        // Reusing the result gives a vertex the same side in both edges that meet there.
        insideJ = insideK;
    }
    outCount = (uint8_t)emitted;
    return emitted != 0;
}

void CalculateClippedProjectedBounds(const Vector3f* vertices, const uint8_t* vertexCounts, int polygonCount,
                                     const Plane& plane, const Matrix4x4f& projection, MinMaxAABB& bounds)
{
    // One clipped polygon at a time, so a long polygon list cannot overrun
    // the buffers; the clipper's 8-bit count bounds each clipped polygon.
    Vector3f clipped[255];
    Vector3f newPoints[128];
    // The cut points are not used here, so losing those past 128 does not change the bounds.
    uint8_t newCount = 0;
    for (int p = 0; p < polygonCount; ++p)
    {
        const int count = vertexCounts[p];
        uint8_t outCount = 0;
        ClipPolygonByPlane(count, vertices, plane, outCount, clipped, 255, newCount, newPoints, 128);
        for (int i = 0; i < outCount; ++i)
            bounds.Encapsulate(ProjectOrOrigin(projection, clipped[i]));
        // Advances by the unclipped count, even when the polygon was cut away entirely.
        vertices += count;
    }
    // Min is only raised and max only lowered, so bounds that are still empty (+inf, -inf) stay
    // empty.
    if (bounds.m_Min.x < -1.0F)
        bounds.m_Min.x = -1.0F;
    if (bounds.m_Min.y < -1.0F)
        bounds.m_Min.y = -1.0F;
    if (bounds.m_Max.x > 1.0F)
        bounds.m_Max.x = 1.0F;
    if (bounds.m_Max.y > 1.0F)
        bounds.m_Max.y = 1.0F;
}

namespace
{
enum
{
    kMaxClipPoints = 256,
    kMaxClipPolygons = 64,
};

// Vertices of all polygons lie back to back in points; counts tells where each one ends.
struct PolygonList
{
    Vector3f points[kMaxClipPoints];
    uint8_t counts[kMaxClipPolygons];
    int pointCount;
    int polygonCount;
};

// Where the ray q - L t (t >= 0) leaves the box; false when it never lies inside.
bool ExtrudeToBounds(const Vector3f& q, const Vector3f& light, const MinMaxAABB& box, Vector3f* out)
{
    // Intersects the ray's parameter ranges for the three pairs of faces. From the origin in a box
    // from -1 to 1 with light (0, -1, 0), y gives -1 to 1, so tmax is 1 and the exit is (0, 1, 0).
    // Starting at 0 keeps to the forward half of the ray.
    float tmin = 0.0F;
    float tmax = 1e30F;
    for (int a = 0; a < 3; ++a)
    {
        const float dir = -light[a];
        // The ray runs along this pair of faces, so dividing is pointless: the start is between
        // them or the ray never is.
        if (std::fabs(dir) <= 1e-10F)
        {
            if (q[a] < box.m_Min[a] || q[a] > box.m_Max[a])
                return false;
            continue;
        }
        float t0 = (box.m_Min[a] - q[a]) / dir;
        float t1 = (box.m_Max[a] - q[a]) / dir;
        if (t0 > t1)
        {
            float t = t0;
            t0 = t1;
            t1 = t;
        }
        if (t0 > tmin)
            tmin = t0;
        if (t1 < tmax)
            tmax = t1;
        if (tmin > tmax)
            return false;
    }
    *out = q - light * tmax;
    return true;
}
}

void ClipFrustumAndExtrudeToBounds(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxAABB& box,
                                   dynamic_array<Vector3f>& outPoints)
{
    // Normals point into the box, so a non-negative distance means inside, as the clipper expects.
    const Plane planes[6] = {
        Plane(0.0F, 1.0F, 0.0F, -box.m_Min.y), Plane(0.0F, -1.0F, 0.0F, box.m_Max.y),
        Plane(1.0F, 0.0F, 0.0F, -box.m_Min.x), Plane(-1.0F, 0.0F, 0.0F, box.m_Max.x),
        Plane(0.0F, 0.0F, 1.0F, -box.m_Min.z), Plane(0.0F, 0.0F, -1.0F, box.m_Max.z),
    };

    // Two lists alternate as source and destination.
    PolygonList lists[2];
    PolygonList* src = &lists[0];
    PolygonList* dst = &lists[1];
    src->pointCount = 0;
    src->polygonCount = 6;
    for (int f = 0; f < 6; ++f)
    {
        for (int i = 0; i < 4; ++i)
            src->points[src->pointCount++] = corners[kFaceQuads[f][i]];
        src->counts[f] = 4;
    }

    Vector3f newPoints[kMaxClipPoints];
    for (int p = 0; p < 6; ++p)
    {
        // Reset per plane, not per polygon, to gather the cuts of all polygons for this plane's
        // cap.
        uint8_t newCount = 0;
        dst->pointCount = 0;
        dst->polygonCount = 0;
        const Vector3f* v = src->points;
        for (int poly = 0; poly < src->polygonCount; ++poly)
        {
            const int count = src->counts[poly];
            uint8_t outCount = 0;
            if (dst->polygonCount < kMaxClipPolygons &&
                ClipPolygonByPlane(count, v, planes[p], outCount, dst->points + dst->pointCount,
                                   kMaxClipPoints - dst->pointCount, newCount, newPoints, kMaxClipPoints))
            {
                dst->counts[dst->polygonCount++] = outCount;
                dst->pointCount += outCount;
            }
            v += count;
        }
        // Nothing of the frustum is left inside the box, and outPoints stays as the caller passed
        // it.
        if (dst->polygonCount == 0)
            return;
        // The cap that closes the clipped volume on this plane.
        if (p < 5 && newCount > 0 && dst->polygonCount < kMaxClipPolygons)
        {
            // Later planes can cut only polygons in the list, so the opening needs one of its own.
            // The sixth plane adds none: no plane follows, and its cut points are already in the
            // clipped polygons.
            int room = kMaxClipPoints - dst->pointCount;
            int capCount = newCount < room ? newCount : room;
            for (int i = 0; i < capCount; ++i)
                dst->points[dst->pointCount + i] = newPoints[i];
            if (capCount > 0)
            {
                dst->counts[dst->polygonCount++] = (uint8_t)capCount;
                dst->pointCount += capCount;
            }
        }
        PolygonList* t = src;
        src = dst;
        dst = t;
    }

    // After the last swap src is the list just written. Points are appended, and corners shared by
    // faces repeat: a frustum strictly inside the box gives 24 vertices and 24 exits.
    outPoints.reserve(outPoints.size() + 2 * (size_t)src->pointCount);
    for (int i = 0; i < src->pointCount; ++i)
    {
        const Vector3f& q = src->points[i];
        outPoints.push_back(q);
        Vector3f exit;
        if (ExtrudeToBounds(q, lightDirection, box, &exit))
            outPoints.push_back(exit);
    }
}

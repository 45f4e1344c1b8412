/*
 * Rejects boxes and spheres that lie outside a set of planes, and finds where rays and segments
 * meet a box or a plane. The box-against-planes functions differ only in how they choose the
 * planes; they share one helper and stop at the first plane that has the box wholly outside. A box
 * beyond an edge of the volume that no single plane rejects is therefore kept. No state is held
 * between calls.
 */
#include "Runtime/Geometry/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The radius is the box's half-size along the normal, so the sum is the signed distance of the
// corner furthest inside. With normal (-1, 0, 0), distance 0.5, centre x 2 and extent 1 it is -2 +
// 0.5 + 1 = -0.5: outside.
inline bool BoxOutsidePlane(const AABB& box, const Plane& p)
{
    const Vector3f& n = p.normal;
    const float radius = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                         std::fabs(n.z) * box.m_Extent.z;
    return Dot(n, box.m_Center) + p.distance + radius < 0.0F;
}
}

bool AABBIntersectsPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (BoxOutsidePlane(box, planes[i]))
            return false;
    return true;
}

bool AABBIntersectsFrustum(const AABB& box, const Plane planes[6])
{
    return AABBIntersectsPlanes(box, planes, 6);
}

bool AABBIntersectsPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // Stops once no higher bit is set, so planes beyond the highest set bit are not read.
    for (int i = 0; i < 31 && (mask >> i) != 0; ++i)
        if ((mask & (1U << i)) != 0 && BoxOutsidePlane(box, planes[i]))
            return false;
    return true;
}

bool AABBIntersectsPlanesByCount(const Plane* planes, int count, const AABB& box)
{
    // Count 5 gives 0x1F. Counts from 31 up are capped because shifting a 32-bit value by 32 is
    // undefined.
    uint32_t mask;
    if (count == 6)
        mask = 0x3F;
    else if (count <= 0)
        mask = 0;
    else if (count >= 31)
        mask = 0x7FFFFFFF;
    else
        mask = (1U << count) - 1U;
    return AABBIntersectsPlanesMasked(box, planes, mask);
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    return AABBIntersectsPlanes(box, planes, std::min(count, 32));
}

bool SphereIntersectsPlanes(const Vector3f& center, float radius, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (Dot(planes[i].normal, center) + planes[i].distance + radius < 0.0F)
            return false;
    return true;
}

bool SphereIntersectsFrustum(const Vector3f& center, float radius, const Plane planes[6])
{
    return SphereIntersectsPlanes(center, radius, planes, 6);
}

bool SphereIntersectsAABB(const AABB& box, const Sphere& sphere)
{
    // Comparing squares saves a square root; a zero radius intersects nothing, even inside the
    // box.
    return SqrDistancePointAABB(sphere.m_Center, box) < sphere.m_Radius * sphere.m_Radius;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter, float* outExit)
{
    const Vector3f d = box.m_Center - ray.m_Origin;
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a)
    {
        // A zero direction component gives infinities: the slab is then no
        // constraint (origin inside it) or empty (NaN or crossed bounds).
        const float inv = 1.0F / ray.m_Direction[a];
        const float t1 = (d[a] - box.m_Extent[a]) * inv;
        const float t2 = (d[a] + box.m_Extent[a]) * inv;
        // A negative direction swaps the near and far faces. An origin exactly on a face of a
        // parallel slab gives 0 * infinity = NaN, which fmin and fmax ignore, so the interval is
        // kept.
        if (t2 < t1)
        {
            tmax = std::fmin(tmax, t1);
            tmin = std::fmax(tmin, t2);
        }
        else
        {
            tmax = std::fmin(tmax, t2);
            tmin = std::fmax(tmin, t1);
        }
        if (tmin > tmax || tmax < 0.0F)
            return false;
    }
    if (outEnter)
        *outEnter = tmin;
    if (outExit)
        *outExit = tmax;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter)
{
    return IntersectRayAABB(ray, box, outEnter, nullptr);
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f* outPoint)
{
    const Vector3f v = p1 - p0;
    const float den = Dot(v, plane.normal);
    if (std::fabs(den) < 0.000001F)
        return false;
    // Solves normal . (p0 + v * t) + distance = 0; t from 0 to 1 lies on the segment, ends
    // included.
    const float t = (-Dot(p0, plane.normal) - plane.distance) / den;
    if (t < 0.0F || t > 1.0F)
        return false;
    *outPoint = p0 + v * t;
    return true;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Magnitude(Cross(b - a, c - a)) * 0.5F;
}

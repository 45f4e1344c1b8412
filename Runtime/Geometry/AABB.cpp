/*
 * Implements growing, point queries, unions, transforms and overlap tests for axis-aligned boxes.
 * The centre form suits transforms and overlap tests, where centre and extents can be handled
 * apart; the min/max form suits unions, because its empty box needs no special first point. The
 * transforms return the axis-aligned box around the moved box, so repeated transforms can make it
 * grow.
 */
#include "Runtime/Geometry/AABB.h"

#include <cmath>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"

// Spelled out rather than copied from Vector3f::zero: the order in which
// globals of different files are set up is not defined.
const AABB AABB::zero(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F));

// Both corners are worked out before either member changes, since each needs the old centre and
// extent. On one axis, centre 0 and extent 1 with p = 3 give the range -1 to 3, so centre 1 and
// extent 2.
void AABB::Encapsulate(const Vector3f& p)
{
    const Vector3f minP = Min(m_Center - m_Extent, p);
    const Vector3f maxP = Max(m_Center + m_Extent, p);
    m_Center = (minP + maxP) * 0.5F;
    m_Extent = (maxP - minP) * 0.5F;
}

bool AABB::IsInside(const Vector3f& p) const
{
    return AABBContainsPoint(*this, p);
}

// One corner wholly at its initial infinity is enough. A box whose finite min and max are swapped
// is not empty.
bool MinMaxAABB::IsEmpty() const
{
    const float inf = std::numeric_limits<float>::infinity();
    return (m_Min.x == inf && m_Min.y == inf && m_Min.z == inf) ||
           (m_Max.x == -inf && m_Max.y == -inf && m_Max.z == -inf);
}

// Points on a face count as inside.
bool AABBContainsPoint(const AABB& box, const Vector3f& p)
{
    for (int i = 0; i < 3; ++i)
    {
        if (p[i] < box.m_Center[i] - box.m_Extent[i])
            return false;
        if (p[i] > box.m_Center[i] + box.m_Extent[i])
            return false;
    }
    return true;
}

// Clamps the offset from the centre axis by axis and sums the squared overshoots. With centre 0,
// extents 1 and p = (3, 0, 0), the overshoot is 2, so the distance is 4 and the point is (1, 0,
// 0).
void ClosestPointOnAABB(const Vector3f& p, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    Vector3f d = p - box.m_Center;
    float s = 0.0F;
    for (int i = 0; i < 3; ++i)
    {
        const float u = d[i];
        const float e = box.m_Extent[i];
        if (u < -e)
        {
            s += (u + e) * (u + e);
            d[i] = -e;
        }
        else if (u > e)
        {
            s += (u - e) * (u - e);
            d[i] = e;
        }
    }
    // No axis overshot, so p itself is returned, free of the rounding that subtracting and adding
    // the centre could bring.
    if (s == 0.0F)
    {
        outPoint = p;
        outSqrDistance = 0.0F;
    }
    else
    {
        outPoint = box.m_Center + d;
        outSqrDistance = s;
    }
}

float SqrDistancePointAABB(const Vector3f& p, const AABB& box)
{
    Vector3f closest;
    float s;
    ClosestPointOnAABB(p, box, closest, s);
    return s;
}

void GetAABBCorners(const AABB& box, Vector3f out[8])
{
    const Vector3f lo = box.m_Center - box.m_Extent;
    const Vector3f hi = box.m_Center + box.m_Extent;
    // Bits 0, 1 and 2 of i pick the high side of x, y and z: corner 5 is (hi.x, lo.y, hi.z).
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3f(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
}

void GetMinMaxAABBCorners(const MinMaxAABB& box, Vector3f out[8])
{
    const Vector3f& lo = box.m_Min;
    const Vector3f& hi = box.m_Max;
    out[0] = Vector3f(lo.x, lo.y, lo.z);
    out[1] = Vector3f(hi.x, lo.y, lo.z);
    out[2] = Vector3f(hi.x, hi.y, lo.z);
    out[3] = Vector3f(lo.x, hi.y, lo.z);
    out[4] = Vector3f(lo.x, lo.y, hi.z);
    out[5] = Vector3f(hi.x, lo.y, hi.z);
    out[6] = Vector3f(hi.x, hi.y, hi.z);
    out[7] = Vector3f(lo.x, hi.y, hi.z);
}

void CombineMinMaxAABBs(MinMaxAABB& out, const MinMaxAABB& a, const MinMaxAABB& b)
{
    // Built in a local so that out may be the same object as a or b.
    MinMaxAABB result;
    if (!a.IsEmpty())
        result = a;
    // An empty b must be skipped: taking both its corners would pull min to -inf and max to +inf.
    if (!b.IsEmpty())
    {
        // Both corners of b take part, so a b with min and max swapped still counts.
        result.m_Min = Min(result.m_Min, Min(b.m_Min, b.m_Max));
        result.m_Max = Max(result.m_Max, Max(b.m_Min, b.m_Max));
    }
    out = result;
}

namespace
{
// Absolute values add up the farthest reach of the three half axes along each output axis. Extents
// (1, 1, 1) turned 45 degrees about z become about (1.414, 1.414, 1).
Vector3f RotateExtents(const Matrix3x3f& r, const Vector3f& e)
{
    Vector3f out;
    for (int row = 0; row < 3; ++row)
        out[row] = std::fabs(r.Get(row, 0)) * e.x + std::fabs(r.Get(row, 1)) * e.y + std::fabs(r.Get(row, 2)) * e.z;
    return out;
}
}

void TransformAABBByMatrix(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    // Centre and extent are both complete before out is written, so out may be box.
    const Vector3f center = m.MultiplyPoint3(box.m_Center);
    Vector3f extent;
    for (int row = 0; row < 3; ++row)
        extent[row] = std::fabs(m.Get(row, 0)) * box.m_Extent.x + std::fabs(m.Get(row, 1)) * box.m_Extent.y +
                      std::fabs(m.Get(row, 2)) * box.m_Extent.z;
    out.m_Center = center;
    out.m_Extent = extent;
}

// Bounds the eight transformed corners instead of using absolute matrix entries. The corners are
// copied first, so out may be box here too.
void TransformAABBCorners(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    MinMaxAABB bounds;
    for (const Vector3f& c : corners)
        bounds.Encapsulate(m.MultiplyPoint3(c));
    out.m_Center = (bounds.m_Max + bounds.m_Min) * 0.5F;
    out.m_Extent = (bounds.m_Max - bounds.m_Min) * 0.5F;
}

void TransformAABBByTR(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    const Vector3f center = r.MultiplyVector3(box.m_Center) + position;
    out.m_Extent = RotateExtents(r, box.m_Extent);
    out.m_Center = center;
}

void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(Conjugate(rotation), r);
    // Undoes rotate-then-translate in reverse order: position comes off first, then the conjugate
    // turns the centre. The conjugate is the inverse rotation only for a unit quaternion.
    const Vector3f center = r.MultiplyVector3(box.m_Center - position);
    out.m_Extent = RotateExtents(r, box.m_Extent);
    out.m_Center = center;
}

bool AABBsOverlap(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool AABBsOverlapStrictly(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

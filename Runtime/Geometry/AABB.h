#pragma once

// Axis-aligned boxes. AABB is centre then extents (half sizes, never
// negative; serialized as "AABB" with "m_Center" and "m_Extent").
// MinMaxAABB is the min then max corner; its empty box (min +inf, max -inf)
// is the neutral element of a union.

#include <limits>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

struct Quaternionf;

class AABB
{
public:
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() {}
    AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f& GetCenter() { return m_Center; }
    const Vector3f& GetCenter() const { return m_Center; }
    Vector3f& GetExtent() { return m_Extent; }
    const Vector3f& GetExtent() const { return m_Extent; }
    void SetCenterAndExtent(const Vector3f& c, const Vector3f& e) { m_Center = c; m_Extent = e; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    void Encapsulate(const Vector3f& p);
    bool IsInside(const Vector3f& p) const;

    bool operator==(const AABB& o) const { return m_Center == o.m_Center && m_Extent == o.m_Extent; }
    bool operator!=(const AABB& o) const { return !(*this == o); }

    static const AABB zero;

    static const char* GetTypeString() { return "AABB"; }
    static bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};

class MinMaxAABB
{
public:
    Vector3f m_Min;
    Vector3f m_Max;

    // The empty box.
    MinMaxAABB() { Init(); }
    MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    void Init()
    {
        const float inf = std::numeric_limits<float>::infinity();
        m_Min = Vector3f(inf, inf, inf);
        m_Max = Vector3f(-inf, -inf, -inf);
    }
    bool IsEmpty() const;
    void Encapsulate(const Vector3f& p) { m_Min = Min(m_Min, p); m_Max = Max(m_Max, p); }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5F; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5F; }
    AABB ToAABB() const { return AABB(GetCenter(), GetExtent()); }
    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
};

bool AABBContainsPoint(const AABB& box, const Vector3f& p);
float SqrDistancePointAABB(const Vector3f& p, const AABB& box);
void ClosestPointOnAABB(const Vector3f& p, const AABB& box, Vector3f& outPoint, float& outSqrDistance);
// x varies fastest: (-,-,-), (+,-,-), (-,+,-), (+,+,-), then the same with +z.
void GetAABBCorners(const AABB& box, Vector3f outCorners[8]);
// The min-z ring (min,min), (max,min), (max,max), (min,max), then the max-z ring.
void GetMinMaxAABBCorners(const MinMaxAABB& box, Vector3f outCorners[8]);
void CombineMinMaxAABBs(MinMaxAABB& out, const MinMaxAABB& a, const MinMaxAABB& b);
void TransformAABBByMatrix(const AABB& box, const Matrix4x4f& m, AABB& out);
void TransformAABBCorners(const AABB& box, const Matrix4x4f& m, AABB& out);
void TransformAABBByTR(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// Touching boxes overlap.
bool AABBsOverlap(const AABB& a, const AABB& b);
// Touching boxes do not overlap.
bool AABBsOverlapStrictly(const AABB& a, const AABB& b);

#pragma once

// Plane: unit normal then distance. A point p is on the inside (positive)
// side when normal . p + distance >= 0; frustum planes point inwards.

#include "Runtime/Math/Vector3.h"

class Plane
{
public:
    Vector3f normal;
    float distance;

    Plane() : distance(0.0F) {}
    Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}
    Plane(const Vector3f& n, float d) : normal(n), distance(d) {}

    const Vector3f& GetNormal() const { return normal; }
    float GetDistance() const { return distance; }
    void SetNormalAndPosition(const Vector3f& n, const Vector3f& p) { normal = n; distance = -Dot(n, p); }
    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
    bool GetSide(const Vector3f& p) const { return GetDistanceToPoint(p) >= 0.0F; }
    // Rescales a plane built from an unnormalised (a, b, c, d).
    void NormalizeRobust()
    {
        float mag = Magnitude(normal);
        if (mag > 0.0F)
        {
            float inv = 1.0F / mag;
            normal *= inv;
            distance *= inv;
        }
    }
};

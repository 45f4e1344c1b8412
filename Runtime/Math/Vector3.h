/*
 * Provides the three-float vector, its arithmetic and the small inline helpers, and declares the
 * longer routines defined in Vector3.cpp. Free functions take their inputs by const reference and
 * return new values; the compound operators and OrthoNormalize write in place instead. Plain
 * helpers such as Normalize and the divisions check nothing, while NormalizeSafe and
 * NormalizeRobust handle vectors too short to have a direction.
 */
#pragma once

// Three-float vector: x, y, z in memory order (serialized as "Vector3f").
// Local axes: +z forward, +y up.

#include <cmath>

struct Vector3f
{
    float x, y, z;

    Vector3f() : x(0.0F), y(0.0F), z(0.0F) {}
    Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    // Reads three consecutive floats without a null check.
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }
    // Treats the members as an array of three floats, as the index operators do, so a field added
    // between them or a change of order would break both.
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    // Exact, component by component: 0 equals -0, and NaN equals nothing. CompareApproximately is
    // the form with a tolerance.
    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    // Degenerate-length threshold shared by the rotation and vector routines.
    static constexpr float epsilon = 0.00001F;
    // These constants are defined in Vector3.cpp; zero is also the default fallback of
    // NormalizeSafe.
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
    static const Vector3f infinityVec;

    static const char* GetTypeString() { return "Vector3f"; }
    static bool MightContainPPtr() { return false; }
    // The names passed here label the fields for the transfer function, so renaming a member must
    // leave the strings as they are.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator*(const Vector3f& a, float s) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator*(float s, const Vector3f& a) { return Vector3f(a.x * s, a.y * s, a.z * s); }
inline Vector3f operator/(const Vector3f& a, float s) { return Vector3f(a.x / s, a.y / s, a.z / s); }

inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of arguments sets the sign: x axis with y axis gives (0, 0, 1), and swapping them
// gives (0, 0, -1). Parallel inputs give zero, so the result cannot then be normalised.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(SqrMagnitude(v)); }
// The length must not be zero, or the components become NaN; use NormalizeSafe where it might be.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
// Returns the fallback instead of dividing by a length below epsilon.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero)
{
    float mag = Magnitude(v);
    return mag > Vector3f::epsilon ? v / mag : fallback;
}
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return a + (b - a) * t; }
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
// Chosen per component, so the result can mix both inputs: (1, 5, 0) and (2, 3, 0) give (1, 3, 0).
// If either component is NaN the comparison fails and b's is taken.
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
inline bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// The limit is the square of the distance allowed, and the test is strict.
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float maxSqrDistance = 0.00001F * 0.00001F)
{
    return SqrMagnitude(a - b) < maxSqrDistance;
}

// A unit vector perpendicular to the unit vector n.
Vector3f OrthogonalVector(const Vector3f& n);
// Argument order is priority: a keeps its direction and b is bent to fit. A vector too short to
// normalise is replaced, so both come back with unit length.
void OrthoNormalize(Vector3f* a, Vector3f* b);
void OrthoNormalize(Vector3f* a, Vector3f* b, Vector3f* c);
// Returns target itself once it is within the step, so repeated calls end exactly on it.
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistanceDelta);
// t is not clamped.
Vector3f SlerpVectors(const Vector3f& a, const Vector3f& b, float t);
// Angle and length have separate limits, the first in radians and the second in units of length.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta,
                       float maxMagnitudeDelta);
// Normalises without overflow for any finite input; writes 1/|v| (0 for a
// vector too short to have a direction, which yields (0, 1, 0)).
Vector3f NormalizeRobust(const Vector3f& v, float& invMagnitude);
// For callers that do not need the inverse length.
Vector3f NormalizeRobust(const Vector3f& v);

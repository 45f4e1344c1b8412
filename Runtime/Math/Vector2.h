/*
 * Holds two floats and does component-wise arithmetic on them, returning new values except for the
 * compound operators, which change the left side in place. The length helpers build on each other:
 * Magnitude takes the root of SqrMagnitude, which is Dot of a vector with itself. Inputs are not
 * checked, so a zero divisor follows float rules.
 */
#pragma once

// Two-float vector: x, y in memory order (serialized as "Vector2f").

#include <cmath>

struct Vector2f
{
    float x, y;

    Vector2f() : x(0.0F), y(0.0F) {}
    Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // Indexes from the address of x, so y must stay directly after it; i is not checked and must
    // be 0 or 1.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }
    Vector2f operator-() const { return Vector2f(-x, -y); }

    // Exact comparison: a NaN component makes a vector unequal even to itself.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    static const char* GetTypeString() { return "Vector2f"; }
    static bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator*(const Vector2f& a, float s) { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator*(float s, const Vector2f& a) { return Vector2f(a.x * s, a.y * s); }
inline Vector2f operator/(const Vector2f& a, float s) { return Vector2f(a.x / s, a.y / s); }

inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(SqrMagnitude(v)); }
// Needs a nonzero length: (0, 0) gives 0/0, which is NaN in both components.
inline Vector2f Normalize(const Vector2f& v) { return v / Magnitude(v); }
inline Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
// t is not clamped: from 2 to 4, t = 1.5 gives 5.
inline Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t) { return a + (b - a) * t; }
inline Vector2f Min(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
}
inline Vector2f Max(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
}
// The limit is a squared distance, so a tolerance of 0.01 is passed as 0.0001. The test is strict,
// so a limit of 0 rejects even equal vectors.
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float maxSqrDistance = 0.00001F * 0.00001F)
{
    return SqrMagnitude(a - b) < maxSqrDistance;
}

/*
 * Builds, multiplies, transposes and inverts 3x3 matrices of rotation and scale. Elements lie
 * column by column, so row r, column c is m_Data[c * 3 + r], and direct index use has to match
 * Get. Most operations change the matrix in place and return it for chaining, while the two
 * inversions return a success flag instead.
 */
#include "Runtime/Math/Matrix3x3.h"

#include <cmath>

#include "Runtime/Math/Matrix4x4.h"

namespace
{
Matrix3x3f MakeIdentity3x3()
{
    Matrix3x3f m;
    m.SetIdentity();
    return m;
}
}

// Initialised by a function call at start-up, so static initialisers in other source files cannot
// rely on it being set.
const Matrix3x3f Matrix3x3f::identity = MakeIdentity3x3();

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    // Keeps the upper-left block; the fourth row and column are dropped.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0F;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0F;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[4] = s.y;
    m_Data[8] = s.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasisTransposed(const Vector3f& row0, const Vector3f& row1, const Vector3f& row2)
{
    // The vectors become rows, so multiplying a vector by the result gives its dot product with
    // each of them.
    for (int c = 0; c < 3; ++c)
    {
        Get(0, c) = row0[c];
        Get(1, c) = row1[c];
        Get(2, c) = row2[c];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float radians)
{
    // The axis must have unit length, as it is not normalised here. For axis (0, 0, 1) and a
    // quarter turn, element (1, 0) is 1 and (0, 1) is -1, which turns x into y.
    float s = std::sin(radians);
    float c = std::cos(radians);
    float t = 1.0F - c;
    float x = axis.x, y = axis.y, z = axis.z;
    Get(0, 0) = t * x * x + c;
    Get(1, 0) = t * x * y + z * s;
    Get(2, 0) = t * x * z - y * s;
    Get(0, 1) = t * x * y - z * s;
    Get(1, 1) = t * y * y + c;
    Get(2, 1) = t * y * z + x * s;
    Get(0, 2) = t * x * z + y * s;
    Get(1, 2) = t * y * z - x * s;
    Get(2, 2) = t * z * z + c;
    return *this;
}

// Moeller and Hughes, "Efficiently Building a Matrix to Rotate One Vector to
// Another" (1999).
Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    // Both vectors must be of unit length, so that e is the cosine of the angle. Nearly parallel
    // and nearly opposite pairs are handled apart because their cross product is close to 0 and
    // the general case divides by its square.
    const double kEpsilon = 0.000001;
    float e = Dot(from, to);
    if ((double)e > 1.0 - kEpsilon)
        return SetIdentity();

    if ((double)e < -1.0 + kEpsilon)
    {
        // Half turn about an axis perpendicular to from.
        Vector3f let(0.0F, from.z, -from.y);
        // A from vector along x leaves the first candidate near zero, so a second one is used.
        if ((double)Dot(let, let) < kEpsilon)
            let = Vector3f(-from.z, 0.0F, from.x);
        let = Normalize(let);
        // The vectors up, from and let are mutually perpendicular, so this sum is a half turn
        // about up and sends from to its negative.
        Vector3f up = Cross(let, from);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Get(r, c) = up[r] * up[c] - from[r] * from[c] - let[r] * let[c];
        return *this;
    }

    Vector3f v = Cross(from, to);
    // Equals 1 / (1 + e) for unit vectors. From x to y: e = 0, v = (0, 0, 1), h = 1, which gives a
    // quarter turn about z.
    float h = (1.0F - e) / Dot(v, v);
    float hvx = h * v.x;
    float hvz = h * v.z;
    float hvxy = hvx * v.y;
    float hvxz = hvx * v.z;
    float hvyz = hvz * v.y;
    Get(0, 0) = e + hvx * v.x;
    Get(0, 1) = hvxy - v.z;
    Get(0, 2) = hvxz + v.y;
    Get(1, 0) = hvxy + v.z;
    Get(1, 1) = e + h * v.y * v.y;
    Get(1, 2) = hvyz - v.x;
    Get(2, 0) = hvxz - v.y;
    Get(2, 1) = hvyz + v.x;
    Get(2, 2) = e + hvz * v.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& other)
{
    // The product is this * other. It is gathered apart because writing directly would overwrite
    // elements still to be read, also when other is this same matrix.
    float out[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[c * 3 + r] = Get(r, 0) * other.Get(0, c) + Get(r, 1) * other.Get(1, c) + Get(r, 2) * other.Get(2, c);
    for (int i = 0; i < 9; ++i)
        m_Data[i] = out[i];
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    float t;
    t = m_Data[1]; m_Data[1] = m_Data[3]; m_Data[3] = t;
    t = m_Data[2]; m_Data[2] = m_Data[6]; m_Data[6] = t;
    t = m_Data[5]; m_Data[5] = m_Data[7]; m_Data[7] = t;
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    bool ok = InvertMatrix4x4Full(m.m_Data, m.m_Data);
    // Copied back whatever the flag says, so callers must check the result before using the
    // contents.
    FromMatrix4x4(m);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    // Used for normals under uneven scale: a diagonal of (2, 1, 1) becomes (0.5, 1, 1). The
    // transpose runs even when the inversion reports failure.
    bool ok = Invert();
    Transpose();
    return ok;
}

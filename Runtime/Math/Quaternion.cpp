/*
 * Converts rotations between quaternions, matrices, axis-angle and Euler angles, and blends them.
 * The 3x3 matrix is the hub: vectors are rotated through it, Euler angles are read from it, and
 * look and from-to rotations are built in it before MatrixToQuaternion takes over. The functions
 * keep no state between calls.
 */
#include "Runtime/Math/Quaternion.h"

#include <cmath>

namespace
{
const float kPi = 3.14159265358979F;
const float kTwoPi = 6.2831855F;
}

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return m.MultiplyVector3(v);
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float radians)
{
    const float half = radians * 0.5F;
    const float s = std::sin(half);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

void QuaternionToAxisAngle(const Quaternionf& q, Vector3f* axis, float* radians)
{
    *radians = 2.0F * std::acos(q.w < -1.0F ? -1.0F : (q.w > 1.0F ? 1.0F : q.w));
    float s = std::sqrt(1.0F - q.w * q.w);
    // s is the sine of the half angle. Near zero there is no usable axis, so x stands in; the
    // negated test also catches the NaN from a w just outside [-1, 1].
    if (!(s > 0.000001F))
        *axis = Vector3f(1.0F, 0.0F, 0.0F);
    else
        *axis = Vector3f(q.x / s, q.y / s, q.z / s);
}

// The columns are the rotated x, y and z axes. For a quarter turn about z, zz and wz are both 1,
// so the first column is (0, 1, 0).
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float x2 = x * 2.0F, y2 = y * 2.0F, z2 = z * 2.0F;
    const float xx = x * x2, yy = y * y2, zz = z * z2;
    const float xy = x * y2, xz = x * z2, yz = y * z2;
    const float wx = w * x2, wy = w * y2, wz = w * z2;
    m.Get(0, 0) = 1.0F - (yy + zz);
    m.Get(1, 0) = xy + wz;
    m.Get(2, 0) = xz - wy;
    m.Get(0, 1) = xy - wz;
    m.Get(1, 1) = 1.0F - (xx + zz);
    m.Get(2, 1) = yz + wx;
    m.Get(0, 2) = xz + wy;
    m.Get(1, 2) = yz - wx;
    m.Get(2, 2) = 1.0F - (xx + yy);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& m)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(q, r);
    m.FromMatrix3x3(r);
}

// Shoemake's method.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0F)
    {
        // For a rotation matrix s is 2w and f is 1 / (4w); the identity has trace 3, giving s = 2
        // and w = 1.
        float s = std::sqrt(trace + 1.0F);
        q.w = s * 0.5F;
        float f = 0.5F / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * f;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * f;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * f;
    }
    else
    {
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];
        // Starting from the largest diagonal entry keeps s well above zero for the division below.
        // A half turn about x has diagonal (1, -1, -1), so i is 0, s is 2 and q.x is 1.
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0F);
        float* v = &q.x;
        v[i] = s * 0.5F;
        float f = 0.5F / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * f;
        v[j] = (m.Get(j, i) + m.Get(i, j)) * f;
        v[k] = (m.Get(k, i) + m.Get(i, k)) * f;
    }
    q = Normalize(q);
}

void EulerToQuaternion(Quaternionf& out, const Vector3f& euler)
{
    const Quaternionf qx(std::sin(euler.x * 0.5F), 0.0F, 0.0F, std::cos(euler.x * 0.5F));
    const Quaternionf qy(0.0F, std::sin(euler.y * 0.5F), 0.0F, std::cos(euler.y * 0.5F));
    const Quaternionf qz(0.0F, 0.0F, std::sin(euler.z * 0.5F), std::cos(euler.z * 0.5F));
    out = (qy * qx) * qz;
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    Quaternionf q;
    EulerToQuaternion(q, euler);
    return q;
}

namespace
{
// Shifts by one turn at most, so -1.57 becomes about 4.71. Values just below zero stay, or
// rounding noise would turn 0 into nearly a full turn.
float WrapAngle(float a)
{
    if (a < -0.0001F)
        return a + kTwoPi;
    if (a > 6.2830853F)
        return a - kTwoPi;
    return a;
}
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& v)
{
    const float m12 = m.Get(1, 2);
    bool result;
    // m12 is minus the sine of the x angle. Within about 2.6 degrees of a quarter turn, y and z
    // turn about nearly the same axis, so the other branches put the whole turn in y and set z to
    // 0. They still fill in all three angles.
    if (m12 < 0.999F && m12 > -0.999F)
    {
        v.x = std::asin(-m12);
        v.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        v.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
        result = true;
    }
    else if (m12 <= -0.999F)
    {
        v.x = kPi * 0.5F;
        v.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        v.z = 0.0F;
        result = false;
    }
    else
    {
        v.x = kPi * 1.5F;
        v.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        v.z = 0.0F;
        result = false;
    }
    v.x = WrapAngle(v.x);
    v.y = WrapAngle(v.y);
    v.z = WrapAngle(v.z);
    return result;
}

bool QuaternionToEuler(Vector3f& out, const Quaternionf& q)
{
    out = Vector3f(0.0F, 0.0F, 0.0F);
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return MatrixToEuler(m, out);
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Vector3f euler;
    QuaternionToEuler(euler, q);
    return euler;
}

void QuaternionSlerp(Quaternionf& out, const Quaternionf& a, const Quaternionf& bIn, float t)
{
    // Copied so the sign flip stays local; out may be the same object as either input.
    Quaternionf b = bIn;
    float d = Dot(a, b);
    // The shorter arc.
    if (d < 0.0F)
    {
        b = -b;
        d = -d;
    }
    // For unit inputs sinA is at least about 0.31 in this branch. Closer together it heads for
    // zero, so a normalised straight blend avoids dividing by it.
    if (d < 0.95F)
    {
        const float angle = std::acos(d);
        const float sinA = std::sin(angle);
        out = (a * std::sin((1.0F - t) * angle) + b * std::sin(t * angle)) / sinA;
    }
    else
    {
        out = Normalize(a + (b - a) * t);
    }
}

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf q;
    QuaternionSlerp(q, a, b, t);
    return q;
}

// up need be neither unit length nor perpendicular to forward, only not parallel to it: forward +z
// with up +y gives the identity basis.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    const float length = Magnitude(forward);
    if (length < Vector3f::epsilon)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f z = forward / length;
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    if (xLength < Vector3f::epsilon)
    {
        out.SetIdentity();
        return false;
    }
    x /= xLength;
    const Vector3f y = Cross(z, x);
    // Negated so that NaN fails too. This exit leaves out as it was, while the two above set it to
    // the identity.
    if (!(std::fabs(SqrMagnitude(y) - 1.0F) < 0.000001F))
        return false;
    out.SetBasisTransposed(x, y, z);
    out.Transpose();
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    MatrixToQuaternion(m, out);
    return true;
}

void FromToRotation(Quaternionf& out, const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    if (fromLength < Vector3f::epsilon || toLength < Vector3f::epsilon)
    {
        out = Quaternionf::identity();
        return;
    }
    Matrix3x3f m;
    m.SetFromToRotation(from / fromLength, to / toLength);
    MatrixToQuaternion(m, out);
}

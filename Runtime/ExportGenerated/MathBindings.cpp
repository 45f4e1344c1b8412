// Internal calls of the scripting math value types: Quaternion, Matrix4x4,
// Mathf, Vector3 and Bounds. The managed structs share the native layouts, so
// the INTERNAL_CALL_ forms receive pointers to copies of the managed values
// and return their results by value.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <cmath>
#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const float kPi = 3.14159265358979F;

// Maps below 0 to 0 and above 1 to 1; NaN stays NaN.
float ClampToUnit(float t)
{
    if (t < 0.0F)
        return 0.0F;
    if (t > 1.0F)
        return 1.0F;
    return t;
}

// Takes half the rotation angle and an axis of any length; dividing the sine by the length
// normalizes the axis on the way. Axis (0, 2, 0) with half angle 0.7854 gives s = 0.3536 and the
// quaternion (0, 0.7071, 0, 0.7071), a quarter turn about y.
Quaternionf AxisAngleHalf(const Vector3f& axis, float halfAngle)
{
    float length = Magnitude(axis);
    // Written as a negated test so that a NaN length also ends in the identity; a plain "length <=
    // limit" would let it through.
    if (!(length > 0.000001F))
        return Quaternionf::identity();
    float s = std::sin(halfAngle) / length;
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

// Log listeners see this file and line 53 for the report, wherever the
// call sits in the file.
const int kLookRotationReportLine = 53;

// Tries the full look rotation first. If that fails, a forward vector that is too short is logged
// and gives the identity, and otherwise the fallback turns +z onto forward without using upwards.
Quaternionf Quaternion_LookRotation(const Vector3f* forward, const Vector3f* upwards)
{
    Quaternionf result = Quaternionf::identity();
    if (LookRotationToQuaternion(*forward, *upwards, result))
        return result;
    float length = Magnitude(*forward);
    // The negation sends a NaN length down this branch too.
    if (!(length > Vector3f::epsilon))
    {
        ReportMessage("Look rotation viewing vector is zero", 0, __FILE__, kLookRotationReportLine, kLog, 0);
        // Returns a new identity and not result, which was already handed to the failed call for
        // writing.
        return Quaternionf::identity();
    }
    // Forward parallel to upwards: still look along forward.
    Matrix3x3f m;
    // The length was checked above, so this division gives a unit vector.
    m.SetFromToRotation(Vector3f(0.0F, 0.0F, 1.0F), *forward / length);
    MatrixToQuaternion(m, result);
    return result;
}

Quaternionf Quaternion_AngleAxis(float angleDegrees, const Vector3f* axis)
{
    // Degrees to half the angle in radians: 90 gives 0.25 * 2 * pi * 0.5 = 0.7854.
    float h = ((angleDegrees / 360.0F) * 2.0F * kPi) * 0.5F;
    return AxisAngleHalf(*axis, h);
}

Quaternionf Quaternion_AxisAngle(const Vector3f* axis, float angleRadians)
{
    return AxisAngleHalf(*axis, angleRadians * 0.5F);
}

Quaternionf Quaternion_FromToRotation(const Vector3f* from, const Vector3f* to)
{
    Quaternionf result = Quaternionf::identity();
    FromToRotation(result, *from, *to);
    return result;
}

Quaternionf Quaternion_Slerp(const Quaternionf* a, const Quaternionf* b, float t)
{
    return QuaternionSlerp(*a, *b, ClampToUnit(t));
}

// The counterpart of Quaternion_Slerp without the clamp: a t of 1.5 reaches QuaternionSlerp as it
// is, where the clamped form would pass 1.
Quaternionf Quaternion_UnclampedSlerp(const Quaternionf* a, const Quaternionf* b, float t)
{
    return QuaternionSlerp(*a, *b, t);
}

// Blends the four components in a straight line and normalizes the sum, so the result is a
// rotation again but does not turn at constant speed over t.
Quaternionf Quaternion_Lerp(const Quaternionf* a, const Quaternionf* b, float t)
{
    t = ClampToUnit(t);
    Quaternionf to = *b;
    // q and -q are the same rotation. Flipping the end point when the dot product is negative
    // makes the blend take the shorter way round.
    if (Dot(*a, to) < 0.0F)
        to = -to;
    Quaternionf r = *a + (to - *a) * t;
    float length = Magnitude(r);
    // Halfway between q and -q the sum vanishes; answer a rotation, not NaN.
    if (!(length > Vector3f::epsilon))
        return Quaternionf::identity();
    return r / length;
}

// The conjugate equals the inverse for a quaternion of length 1. Nothing is normalized here, so
// the input's length carries over to the result.
Quaternionf Quaternion_Inverse(const Quaternionf* q)
{
    return Conjugate(*q);
}

// Lets the conversions below accept quaternions that are not of unit length. One that is almost
// zero, such as a managed struct left at its default, counts as no rotation, which also avoids
// dividing by zero.
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    float length = Magnitude(q);
    if (length < Vector3f::epsilon)
        return Quaternionf::identity();
    return q / length;
}

Vector3f Quaternion_ToEulerRad(const Quaternionf* q)
{
    Vector3f euler;
    QuaternionToEuler(euler, NormalizedOrIdentity(*q));
    return euler;
}

Quaternionf Quaternion_FromEulerRad(const Vector3f* euler)
{
    return EulerToQuaternion(*euler);
}

// The angle is twice the arc cosine of w and lies in 0..2 pi; the axis is the vector part divided
// by the sine of the half angle. For (0, 0.7071, 0, 0.7071) the angle is 1.5708, s is 0.7071 and
// the axis is (0, 1, 0).
void Quaternion_ToAxisAngleRad(const Quaternionf* q, Vector3f* axis, float* angle)
{
    Quaternionf n = NormalizedOrIdentity(*q);
    // Rounding of the division can leave w just past 1, where acos is NaN.
    float w = n.w > 1.0F ? 1.0F : (n.w < -1.0F ? -1.0F : n.w);
    *angle = 2.0F * std::acos(w);
    // A rotation this small has no usable axis, so x is reported as a fixed choice.
    if (std::fabs(*angle) < 0.000001F)
    {
        *axis = Vector3f(1.0F, 0.0F, 0.0F);
        return;
    }
    // The sine of the half angle, from sin² + cos² = 1 with w as the cosine.
    float s = std::sqrt(1.0F - w * w);
    // Reached with w = -1, where the angle is 2 pi and passes the test above but s is 0; the
    // division below would give infinities or NaN.
    if (!(s > 0.0F))
    {
        *axis = Vector3f(1.0F, 0.0F, 0.0F);
        return;
    }
    *axis = Vector3f(n.x, n.y, n.z) / s;
}

// Inverts a copy in place, with the same storage as source and destination. The success value is
// not looked at; Matrix4x4_Invert is the form that reports it.
Matrix4x4f Matrix4x4_Inverse(const Matrix4x4f* m)
{
    Matrix4x4f result = *m;
    InvertMatrix4x4Full(result.m_Data, result.m_Data);
    return result;
}

bool Matrix4x4_Invert(const Matrix4x4f* m, Matrix4x4f* result)
{
    return InvertMatrix4x4Full(*m, *result);
}

Matrix4x4f Matrix4x4_Transpose(const Matrix4x4f* m)
{
    // The argument is const, so the copy is what gets transposed.
    Matrix4x4f result = *m;
    result.Transpose();
    return result;
}

// An instance member of a value type: the runtime passes the receiver's address.
bool Matrix4x4_get_isIdentity(const Matrix4x4f* self)
{
    return self->IsIdentity(Vector3f::epsilon);
}

Matrix4x4f Matrix4x4_TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale)
{
    Matrix4x4f result;
    result.SetTranslationRotationScale(*position, *rotation, *scale);
    return result;
}

Matrix4x4f Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetOrtho(left, right, bottom, top, zNear, zFar);
    return result;
}

Matrix4x4f Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f result;
    result.SetPerspective(fov, aspect, zNear, zFar);
    return result;
}

bool Bounds_Contains(const AABB* bounds, const Vector3f* point)
{
    return AABBContainsPoint(*bounds, *point);
}

// The helper takes the point first, the reverse of this function's parameter order.
float Bounds_SqrDistance(const AABB* bounds, const Vector3f* point)
{
    return SqrDistancePointAABB(*point, *bounds);
}

bool Bounds_IntersectRay(const Ray* ray, const AABB* bounds, float* distance)
{
    // Starts at 0 because *distance is written on a miss as well and must not receive an
    // uninitialized value.
    float enter = 0.0F;
    bool hit = IntersectRayAABB(*ray, *bounds, &enter);
    *distance = enter;
    return hit;
}

// Copies the highest set bit of v - 1 into every lower bit, then adds 1. For 5: 4 is binary 100,
// becomes 111, and the sum is 8. For 0 the subtraction wraps to all ones and the sum wraps back to
// 0.
uint32_t NextPowerOfTwoBits(uint32_t v)
{
    // Subtracting first makes a power of two map to itself: 8 becomes 7 and returns to 8, where
    // smearing 8 itself would give 16.
    uint32_t u = v - 1;
    u |= u >> 16;
    u |= u >> 8;
    u |= u >> 4;
    u |= u >> 2;
    u |= u >> 1;
    return u + 1;
}

// The work is done on unsigned bits. A negative input such as -5 smears to all ones and gives 0;
// an input above 0x40000000 gives the pattern 0x80000000, which reads as the lowest int.
int32_t Mathf_NextPowerOfTwo(int32_t v)
{
    return static_cast<int32_t>(NextPowerOfTwoBits(static_cast<uint32_t>(v)));
}

int32_t Mathf_ClosestPowerOfTwo(int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    uint32_t next = NextPowerOfTwoBits(u);
    uint32_t previous = next >> 1;
    // A tie goes to the larger power: 5 is 1 away from 4 and 3 from 8, so it gives 4, while 6 is 2
    // away from both and gives 8. An exact power has distance 0 to next and is returned unchanged.
    return static_cast<int32_t>(u - previous < next - u ? previous : next);
}

bool Mathf_IsPowerOfTwo(int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    // u & (u - 1) clears the lowest set bit, so nothing remains if there was one bit at most. 16 &
    // 15 is 0 and passes, 12 & 11 is 8 and fails; 0 passes as well.
    return (u & (u - 1)) == 0;
}

// Follows the sRGB curve up to 1, so 0.5 gives about 0.214, and a plain power of 2.4 from there
// on. Both forms give 1 at 1, so there is no jump. Negative values stay on the linear part and
// keep their sign.
float Mathf_GammaToLinearSpace(float v)
{
    if (v <= 0.04045F)
        return v / 12.92F;
    if (v < 1.0F)
        return std::pow((v + 0.055F) / 1.055F, 2.4F);
    return std::pow(v, 2.4F);
}

// Undoes the curve of Mathf_GammaToLinearSpace, with 0.41666666 as 1 / 2.4: 0.214 gives about 0.5.
// Negative input is cut to 0 here, so the two are inverses for values from 0 up.
float Mathf_LinearToGammaSpace(float v)
{
    if (v <= 0.0F)
        return 0.0F;
    if (v <= 0.0031308F)
        return v * 12.92F;
    float p = std::pow(v, 0.41666666F);
    if (v <= 1.0F)
        return 1.055F * p - 0.055F;
    return p;
}


float Mathf_PerlinNoise(float x, float y)
{
    return PerlinNoise::NoiseNormalized(x, y);
}

Vector3f Vector3_Slerp(const Vector3f* a, const Vector3f* b, float t)
{
    return SlerpVectors(*a, *b, ClampToUnit(t));
}

Vector3f Vector3_RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadiansDelta,
                               float maxMagnitudeDelta)
{
    return RotateTowards(*current, *target, maxRadiansDelta, maxMagnitudeDelta);
}

// The vectors are both input and output: the results go back through the same pointers, which is
// why these are not const as elsewhere.
void Vector3_OrthoNormalize2(Vector3f* normal, Vector3f* tangent)
{
    OrthoNormalize(normal, tangent);
}

void Vector3_OrthoNormalize3(Vector3f* normal, Vector3f* tangent, Vector3f* binormal)
{
    OrthoNormalize(normal, tangent, binormal);
}

// The function types are lost in the casts, so each entry relies on its function having exactly
// the parameters and return type that the managed side declares. A renamed managed method needs
// its string changed here.
const InternalCallEntry kMathCalls[] = {
    {"TavroEngine.Quaternion::INTERNAL_CALL_AngleAxis", reinterpret_cast<const void*>(&Quaternion_AngleAxis)},
    {"TavroEngine.Quaternion::INTERNAL_CALL_AxisAngle", reinterpret_cast<const void*>(&Quaternion_AxisAngle)},
    {"TavroEngine.Quaternion::INTERNAL_CALL_FromToRotation", reinterpret_cast<const void*>(&Quaternion_FromToRotation)},
    {"TavroEngine.Quaternion::INTERNAL_CALL_LookRotation", reinterpret_cast<const void*>(&Quaternion_LookRotation)},
    {"TavroEngine.Quaternion::INTERNAL_CALL_Slerp", reinterpret_cast<const void*>(&Quaternion_Slerp)},
    {"TavroEngine.Quaternion::INTERNAL_CALL_UnclampedSlerp", reinterpret_cast<const void*>(&Quaternion_UnclampedSlerp)},
    {"TavroEngine.Quaternion::INTERNAL_CALL_Lerp", reinterpret_cast<const void*>(&Quaternion_Lerp)},
    {"TavroEngine.Quaternion::INTERNAL_CALL_Inverse", reinterpret_cast<const void*>(&Quaternion_Inverse)},
    {"TavroEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", reinterpret_cast<const void*>(&Quaternion_ToEulerRad)},
    {"TavroEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
     reinterpret_cast<const void*>(&Quaternion_FromEulerRad)},
    {"TavroEngine.Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad",
     reinterpret_cast<const void*>(&Quaternion_ToAxisAngleRad)},
    {"TavroEngine.Matrix4x4::INTERNAL_CALL_Inverse", reinterpret_cast<const void*>(&Matrix4x4_Inverse)},
    {"TavroEngine.Matrix4x4::INTERNAL_CALL_Invert", reinterpret_cast<const void*>(&Matrix4x4_Invert)},
    {"TavroEngine.Matrix4x4::INTERNAL_CALL_Transpose", reinterpret_cast<const void*>(&Matrix4x4_Transpose)},
    {"TavroEngine.Matrix4x4::get_isIdentity", reinterpret_cast<const void*>(&Matrix4x4_get_isIdentity)},
    {"TavroEngine.Matrix4x4::INTERNAL_CALL_TRS", reinterpret_cast<const void*>(&Matrix4x4_TRS)},
    {"TavroEngine.Matrix4x4::Ortho", reinterpret_cast<const void*>(&Matrix4x4_Ortho)},
    {"TavroEngine.Matrix4x4::Perspective", reinterpret_cast<const void*>(&Matrix4x4_Perspective)},
    {"TavroEngine.Bounds::INTERNAL_CALL_Internal_Contains", reinterpret_cast<const void*>(&Bounds_Contains)},
    {"TavroEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance", reinterpret_cast<const void*>(&Bounds_SqrDistance)},
    {"TavroEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay", reinterpret_cast<const void*>(&Bounds_IntersectRay)},
    {"TavroEngine.Mathf::ClosestPowerOfTwo", reinterpret_cast<const void*>(&Mathf_ClosestPowerOfTwo)},
    {"TavroEngine.Mathf::NextPowerOfTwo", reinterpret_cast<const void*>(&Mathf_NextPowerOfTwo)},
    {"TavroEngine.Mathf::IsPowerOfTwo", reinterpret_cast<const void*>(&Mathf_IsPowerOfTwo)},
    {"TavroEngine.Mathf::GammaToLinearSpace", reinterpret_cast<const void*>(&Mathf_GammaToLinearSpace)},
    {"TavroEngine.Mathf::LinearToGammaSpace", reinterpret_cast<const void*>(&Mathf_LinearToGammaSpace)},
    {"TavroEngine.Mathf::PerlinNoise", reinterpret_cast<const void*>(&Mathf_PerlinNoise)},
    {"TavroEngine.Vector3::INTERNAL_CALL_Slerp", reinterpret_cast<const void*>(&Vector3_Slerp)},
    {"TavroEngine.Vector3::INTERNAL_CALL_RotateTowards", reinterpret_cast<const void*>(&Vector3_RotateTowards)},
    {"TavroEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2",
     reinterpret_cast<const void*>(&Vector3_OrthoNormalize2)},
    {"TavroEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize3",
     reinterpret_cast<const void*>(&Vector3_OrthoNormalize3)},
};
} // namespace

void RegisterMathBindings()
{
    RegisterInternalCalls(kMathCalls);
}

/*
 * Converts between a bone's muscle values and its local rotation, and re-aims rotations.
 * MuscleToRotation maps muscles to angles, builds a core rotation in the axes' own frame and wraps
 * it in m_PreQ and m_PostQ; RotationToMuscle strips that wrapping first and then solves for the
 * angles. Both branch on m_Type, which fixes the order of twist and swing, so a change to one
 * branch needs its counterpart changed too. The functions keep no state: everything comes from the
 * skeleton and the pose.
 */
#include "Runtime/kinetrel/skeleton/Muscle.h"

#include <cmath>

#include "Runtime/kinetrel/math/xformOps.h"

namespace kinetrel
{
namespace skeleton
{
using namespace math;

namespace
{
const float kHalfPi = BitsFloat(0x3fc90fdbu);
const float kLowerHalfAngle = BitsFloat(0xbfc90fd3u);
const float kUpperHalfAngle = BitsFloat(0x3fc90fe3u);
const float kTanC1 = BitsFloat(0xbdc42983u);
const float kTanC2 = BitsFloat(0xbedbb51eu);
const float kTanC3 = BitsFloat(0x3c1f166du);
const float kEulerPole = BitsFloat(0x3effffdeu);
const float kSmallestDivisor = BitsFloat(0x358637bdu);

float Lane(const float4& v, int k)
{
    return k == 0 ? v.x : k == 1 ? v.y : k == 2 ? v.z : v.w;
}

// Scales each side of zero by its own limit: m = -0.5 with lo = -1.2 gives -0.6. A limit of the
// wrong sign, as in a default Limit (min 1, max -1), passes m through as the angle itself, and a
// zero limit locks that side. Values beyond 1 are not clamped.
float LimitMap(float m, float lo, float hi)
{
    if (m < 0.0f)
        return lo < 0.0f ? -m * lo : lo > 0.0f ? m : 0.0f;
    return hi > 0.0f ? m * hi : hi < 0.0f ? m : 0.0f;
}

float InverseLimitMap(float a, float lo, float hi)
{
    if (a < 0.0f)
        return lo < 0.0f ? -a / lo : lo > 0.0f ? a : 0.0f;
    return hi > 0.0f ? a / hi : hi < 0.0f ? a : 0.0f;
}

// Tests the sign bit, so -0.0 counts as negative and the factor is never zero.
float SignFactor(float sgn)
{
    return std::signbit(sgn) ? -1.0f : 1.0f;
}

float4 HalfAngleQuat(int axis, float angle)
{
    float s = std::sin(angle * 0.5f), c = std::cos(angle * 0.5f);
    return float4(axis == 0 ? s : 0.0f, axis == 1 ? s : 0.0f, axis == 2 ? s : 0.0f, c);
}

// A half turn has w = 0; the tiny divisor keeps the ratios finite.
float SafeDivisor(float w)
{
    return w == 0.0f ? kSmallestDivisor : w;
}
} // namespace

// The index is not range-checked; IsSkeletonValid is the check that makes it usable.
const Axes* NodeAxes(const Skeleton* skeleton, int nodeIndex)
{
    int axes = skeleton->m_Node[(size_t)nodeIndex].m_AxesId;
    return axes < 0 ? nullptr : &skeleton->m_AxesArray[(size_t)axes];
}

float TanHalfApprox(float h)
{
    float h2 = h * h;
    return (h + kTanC1 * h2 * h) * Rcp(1.0f + kTanC2 * h2 + kTanC3 * h2 * h2);
}

float4 NormalizeQuat(const float4& q)
{
    float d = Dot(q, q);
    // The negated comparison also catches NaN, which a plain d <= 0 would let through.
    if (!(d > 0.0f) || !std::isfinite(d))
        return float4(0.0f, 0.0f, 0.0f, 1.0f);
    return q * Rsqrt(d);
}

float4 QuatXAxis(const float4& q)
{
    return float4(2.0f * (q.w * q.w + q.x * q.x - 0.5f), 2.0f * (q.x * q.y + q.w * q.z),
                  2.0f * (q.x * q.z - q.w * q.y), 0.0f);
}

float4 QuatArc(const float4& u, const float4& v)
{
    float uv = u.x * v.x + u.y * v.y + u.z * v.z;
    float lu = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z), lv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Cross product in xyz and dot plus lengths in w is the half-angle quaternion up to scale, so
    // no trigonometry is needed. Turning x onto y gives (0, 0, 1, 1), which normalises to 90
    // degrees about z.
    float4 arc(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x, uv + lu * lv);
    // Opposite directions leave a (nearly) zero arc; no shortest one exists.
    if (!(arc.w > 1e-7f * lu * lv))
        return float4(0.0f, 0.0f, 0.0f, 1.0f);
    return NormalizeQuat(arc);
}

void MuscleToRotation(const Skeleton* skeleton, SkeletonPose* pose, const float4& muscles, int nodeIndex)
{
    xform& x = pose->m_X[(size_t)nodeIndex];
    const Axes* axes = NodeAxes(skeleton, nodeIndex);
    if (axes == nullptr)
    {
        // Without axes the muscles are read directly as half-angle tangents: xyz over a w of 1.
        x.q = NormalizeQuat(float4(muscles.x, muscles.y, muscles.z, 1.0f));
        return;
    }
    float4 core;
    if (axes->m_Type == 3)
    {
        // For type 3 the muscles are angles in radians; m_Limit and m_Sgn play no part here.
        core = QuatMul(QuatMul(HalfAngleQuat(2, muscles.z), HalfAngleQuat(1, muscles.y)),
                       HalfAngleQuat(0, muscles.x));
    }
    else
    {
        float t[3];
        for (int k = 0; k < 3; k++)
        {
            float angle = LimitMap(Lane(muscles, k), Lane(axes->m_Limit.m_Min, k), Lane(axes->m_Limit.m_Max, k));
            float h = 0.0f;
            if (angle != 0.0f)
            {
                // Adding and removing kHalfPi rounds the half angle to float's step size near that
                // value, so tiny angles become 0. Shortening this to angle * 0.5f would change the
                // low bits of results.
                float half = std::fabs(angle) * 0.5f + kHalfPi;
                h = (angle > 0.0f ? 1.0f : -1.0f) * (half - kHalfPi);
            }
            h = std::fmin(std::fmax(h, kLowerHalfAngle), kUpperHalfAngle);
            t[k] = TanHalfApprox(h) * SignFactor(Lane(axes->m_Sgn, k));
        }
        // A quaternion (tan(h), 0, 0, 1), once normalised, is a turn by 2h about x, so tangents
        // can be used as components.
        float4 twist = Normalize(float4(t[0], 0.0f, 0.0f, 1.0f));
        float4 swing = Normalize(float4(0.0f, t[1], t[2], 1.0f));
        if (axes->m_Type == 1)
            core = QuatMul(swing, twist);
        else if (axes->m_Type == 2)
            core = QuatMul(twist, swing);
        else
            core = float4(t[0], t[1], t[2], 1.0f);
    }
    x.q = NormalizeQuat(QuatMul(QuatMul(axes->m_PreQ, core), QuatConj(axes->m_PostQ)));
}

float4 RotationToMuscle(const Skeleton* skeleton, const SkeletonPose* pose, int nodeIndex)
{
    const float4& q = pose->m_X[(size_t)nodeIndex].q;
    const Axes* axes = NodeAxes(skeleton, nodeIndex);
    if (axes == nullptr)
    {
        float r = Rcp(SafeDivisor(q.w));
        return float4(q.x * r, q.y * r, q.z * r, 0.0f);
    }
    float4 c = NormalizeQuat(QuatMul(QuatMul(QuatConj(axes->m_PreQ), q), axes->m_PostQ));
    float x = c.x, y = c.y, z = c.z, w = c.w;
    float angle[3];
    if (axes->m_Type == 3)
    {
        // p is minus half the sine of the y angle. Near either pole x and z turn about the same
        // line, so z is set to 0 and x takes the whole turn.
        float p = x * z - w * y;
        if (p >= kEulerPole)
        {
            angle[0] = std::atan2(w * x - y * z, -(x * z + w * y));
            angle[1] = -kHalfPi;
            angle[2] = 0.0f;
        }
        else if (p <= -kEulerPole)
        {
            angle[0] = std::atan2(x * y - w * z, y * y + w * w - 0.5f);
            angle[1] = kHalfPi;
            angle[2] = 0.0f;
        }
        else
        {
            angle[0] = std::atan2(w * x + y * z, w * w + z * z - 0.5f);
            // Rounding can push the sine slightly past 1, where asin would return NaN.
            angle[1] = std::asin(std::fmin(1.0f, std::fmax(-1.0f, 2.0f * (w * y - x * z))));
            angle[2] = std::atan2(x * y + w * z, w * w + x * x - 0.5f);
        }
    }
    else
    {
        float r = Rcp(SafeDivisor(w));
        float u = x * r, v = y * r, s = z * r;
        float t[3] = {u, v, s};
        if (axes->m_Type == 1 || axes->m_Type == 2)
        {
            // Multiplying swing (0, b, c, 1) by twist (a, 0, 0, 1) gives (a, b + ac, c - ab, 1),
            // which these lines solve for b and c. With a = 1, b = 0.5, c = 0 the input is (1,
            // 0.5, -0.5) and the result 0.5 and 0. Type 2 multiplies the other way round, which
            // flips the sign of the mixed terms.
            float d = Rcp(1.0f + u * u);
            float sign = axes->m_Type == 1 ? 1.0f : -1.0f;
            t[1] = (v - sign * u * s) * d;
            t[2] = (s + sign * u * v) * d;
        }
        for (int k = 0; k < 3; k++)
            angle[k] = 2.0f * std::atan(t[k] * SignFactor(Lane(axes->m_Sgn, k)));
    }
    float m[3];
    for (int k = 0; k < 3; k++)
        m[k] = InverseLimitMap(angle[k], Lane(axes->m_Limit.m_Min, k), Lane(axes->m_Limit.m_Max, k));
    return float4(m[0], m[1], m[2], 0.0f);
}

void AlignBoneAxis(const Skeleton* skeleton, const float4& reference, float4& rotation, int nodeIndex)
{
    const Axes* axes = NodeAxes(skeleton, nodeIndex);
    if (axes == nullptr)
        return;
    // m_PostQ carries both rotations into the frame whose x axis is the bone; m_PreQ is common to
    // both and is not needed. The arc goes on the left because it is measured in the parent's
    // space.
    float4 a = NormalizeQuat(QuatMul(reference, axes->m_PostQ));
    float4 b = NormalizeQuat(QuatMul(rotation, axes->m_PostQ));
    float4 arc = QuatArc(QuatXAxis(b), QuatXAxis(a));
    rotation = NormalizeQuat(QuatMul(arc, rotation));
}

} // namespace skeleton
} // namespace kinetrel

#pragma once

// Four-lane arithmetic of the animation runtime, written as portable scalar
// code. Normalisation multiplies by a reciprocal-square-root estimate refined
// by two Newton-Raphson steps; lane-wise division multiplies by a reciprocal
// estimate refined by one. The estimates take eight mantissa bits from a
// table, as a vector unit's estimate instructions do, so the refined results
// stay within kRsqrtTolerance and kRcpTolerance (relative) of exact
// arithmetic.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/kinetrel/math/xform.h"

namespace kinetrel
{
namespace math
{

// Largest relative error of the refined estimates against exact arithmetic.
constexpr float kRsqrtTolerance = 5e-7f;
constexpr float kRcpTolerance = 2e-5f;

// The tables behind the estimates: 256 reciprocals of the mantissa
// intervals' midpoints and 512 reciprocal square roots (even and odd
// exponent), each as the 23 mantissa bits of a value in [0.5, 1).
extern const uint32_t* const kRcpEstimateTable;
extern const uint32_t* const kRsqrtEstimateTable;

inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

inline float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// 1/x to about eight bits.
inline float RcpEstimate(float x)
{
    uint32_t bits = FloatBits(x);
    uint32_t exponent = (bits >> 23) & 0xFF;
    if (exponent == 0 || exponent > 252)
        return 1.0f / x; // zero, tiny, huge, infinite or not a number
    uint32_t sign = bits & 0x80000000u;
    return BitsFloat(sign | ((253 - exponent) << 23) | kRcpEstimateTable[(bits >> 15) & 0xFF]);
}

// 1/sqrt(x) to about eight bits, x > 0.
inline float RsqrtEstimate(float x)
{
    uint32_t bits = FloatBits(x);
    uint32_t exponent = (bits >> 23) & 0xFF;
    if (exponent == 0 || exponent == 0xFF || (bits & 0x80000000u) != 0)
        return 1.0f / std::sqrt(x);
    int e = (int)exponent - 127;
    int odd = e & 1;
    int even = e - odd;
    uint32_t index = ((uint32_t)odd << 8) | ((bits >> 15) & 0xFF);
    return BitsFloat((uint32_t)(126 - even / 2) << 23 | kRsqrtEstimateTable[index]);
}

inline float Rcp(float x)
{
    float y = RcpEstimate(x);
    if (!std::isfinite(y))
        return y;
    return y * (2.0f - x * y);
}

inline float Rsqrt(float x)
{
    float y = RsqrtEstimate(x);
    if (!std::isfinite(y))
        return y;
    y = y * (1.5f - 0.5f * x * y * y);
    return y * (1.5f - 0.5f * x * y * y);
}

inline float4 operator+(const float4& a, const float4& b) { return float4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline float4 operator-(const float4& a, const float4& b) { return float4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline float4 operator*(const float4& a, const float4& b) { return float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline float4 operator*(const float4& a, float s) { return float4(a.x * s, a.y * s, a.z * s, a.w * s); }
inline float4 operator*(float s, const float4& a) { return a * s; }
inline float4 operator-(const float4& a) { return float4(-a.x, -a.y, -a.z, -a.w); }

inline float Dot(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Lane-wise quotient through the refined reciprocal.
inline float4 Quotient(const float4& a, const float4& b)
{
    return float4(a.x * Rcp(b.x), a.y * Rcp(b.y), a.z * Rcp(b.z), a.w * Rcp(b.w));
}

inline float4 Normalize(const float4& v) { return v * Rsqrt(Dot(v, v)); }

// a ⊗ b: b applied first, then a.
inline float4 QuatMul(const float4& a, const float4& b)
{
    return float4(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                  a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline float4 QuatConj(const float4& q) { return float4(-q.x, -q.y, -q.z, q.w); }

// Turns the first three lanes of v by the unit quaternion q; the fourth
// lane stays.
inline float4 QuatRotate(const float4& q, const float4& v)
{
    // v + 2w (u × v) + 2 u × (u × v), u = q.xyz
    float cx = q.y * v.z - q.z * v.y;
    float cy = q.z * v.x - q.x * v.z;
    float cz = q.x * v.y - q.y * v.x;
    float ccx = q.y * cz - q.z * cy;
    float ccy = q.z * cx - q.x * cz;
    float ccz = q.x * cy - q.y * cx;
    return float4(v.x + 2.0f * (q.w * cx + ccx), v.y + 2.0f * (q.w * cy + ccy), v.z + 2.0f * (q.w * cz + ccz), v.w);
}

// a ∘ b: b expressed in a's frame.
inline xform Mul(const xform& a, const xform& b)
{
    return xform(a.t + QuatRotate(a.q, a.s * b.t), Normalize(QuatMul(a.q, b.q)), a.s * b.s);
}

// a⁻¹ ∘ b.
inline xform InvMul(const xform& a, const xform& b)
{
    float4 cq = QuatConj(a.q);
    return xform(Quotient(QuatRotate(cq, b.t - a.t), a.s), Normalize(QuatMul(cq, b.q)), Quotient(b.s, a.s));
}

// x scaled by w: t · w, q = normalize(w q.xyz, q.w), s raised to w per lane.
inline xform WeightXform(const xform& x, float w)
{
    return xform(x.t * w, Normalize(float4(w * x.q.x, w * x.q.y, w * x.q.z, x.q.w)),
                 float4(std::pow(x.s.x, w), std::pow(x.s.y, w), std::pow(x.s.z, w), std::pow(x.s.w, w)));
}

} // namespace math
} // namespace kinetrel

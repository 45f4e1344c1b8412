/*
 * Evaluates a particle parameter at a time and random factor, bounds its values, and integrates it
 * in closed form. Curve modes have two routes: compact polynomials when compactValid is set,
 * otherwise the key curves for values and segmented polynomials for integrals. Both polynomial
 * forms have the scalar built in, while values read from the keys are multiplied by it at each
 * use. The integrator copies what it needs when constructed, so later changes to the curve do not
 * reach it.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"

#include <algorithm>
#include <atomic>

namespace
{
// Gives a flat curve over 0 to 1; clamping at both ends holds the same value for times outside
// that span.
void SetTwoKeys(AnimationCurve& curve, float value)
{
    Keyframe keys[2] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
    curve.SetPreInfinity(kCurveWrapClamp);
    curve.SetPostInfinity(kCurveWrapClamp);
}

float FirstKeyValue(const AnimationCurve& curve)
{
    // A curve without keys contributes 0 rather than reading past its array.
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

// AnimationCurve::Evaluate keeps a cache; a curve is only evaluated by the
// one job that owns its system, so the const reads go through it.
float EvaluateCurve(const AnimationCurve& curve, float t)
{
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    return const_cast<AnimationCurve&>(curve).Evaluate(t);
}
} // namespace

uint32_t NextRandomSeed()
{
    // Atomic, so threads asking at once get different seeds. The first seed is 1, and the count
    // wraps through 0 after 2^32 calls.
    static std::atomic<uint32_t> counter(0);
    return ++counter;
}

MinMaxCurve::MinMaxCurve() : scalar(1.0f), minMaxState(kMinMaxScalar), compactValid(false)
{
    // With these keys and scalar 1, a switch to either two-valued mode gives a blend from 0 to 1.
    // compactValid stays false here; Transfer sets it on reading.
    SetTwoKeys(maxCurve, 1.0f);
    SetTwoKeys(minCurve, 0.0f);
    compactMax.Build(maxCurve, 1.0f);
    compactMin.Build(minCurve, 1.0f);
}

float MinMaxCurve::FirstKeyMin() const
{
    return FirstKeyValue(minCurve);
}

float MinMaxCurve::FirstKeyMax() const
{
    return FirstKeyValue(maxCurve);
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
    case kMinMaxTwoScalars:
        // With scalar 2, first keys 0.5 and 1.5 and r 0.25, this is 1 * 0.75 + 3 * 0.25 = 1.5.
        return scalar * FirstKeyMin() * (1.0f - r) + scalar * FirstKeyMax() * r;
    case kMinMaxScalar:
        return scalar;
    case kMinMaxCurve:
    case kMinMaxTwoCurves:
        if (compactValid)
            return compactMin.Evaluate(t) * (1.0f - r) + compactMax.Evaluate(t) * r;
        {
            float m = EvaluateCurve(maxCurve, t) * scalar;
            if (minMaxState == kMinMaxCurve)
                return m;
            return r * m + (1.0f - r) * EvaluateCurve(minCurve, t) * scalar;
        }
    default:
        return scalar;
    }
}

bool MinMaxCurve::BuildCompactCurves()
{
    if (!compactMax.Build(maxCurve, scalar))
        return false;
    // In the single-valued modes both compact curves come from maxCurve, so blending them gives
    // the same result for any r.
    const AnimationCurve& second = (minMaxState == kMinMaxTwoCurves || minMaxState == kMinMaxTwoScalars) ? minCurve
                                                                                                          : maxCurve;
    return compactMin.Build(second, scalar);
}

void MinMaxCurve::SetScalar(float value)
{
    scalar = value;
    BuildCompactCurves();
}

CurveRange MinMaxCurve::GetValueRange() const
{
    if (minMaxState == kMinMaxScalar)
        return CurveRange(scalar, scalar);
    CurveRange range = CurveRange::Empty();
    GetCurveValueRange(maxCurve, range);
    if (minMaxState == kMinMaxTwoCurves || minMaxState == kMinMaxTwoScalars)
        GetCurveValueRange(minCurve, range);
    // For example, values 1 to 3 with scalar -2 give a = -2 and b = -6, returned as -6 to -2.
    float a = range.lowest * scalar;
    float b = range.highest * scalar;
    // A negative scalar turns the ends over; callers read the second as the highest.
    return a <= b ? CurveRange(a, b) : CurveRange(b, a);
}

bool MinMaxCurve::CanBuildSegmented() const
{
    if (!SegmentedCurve::Fits(maxCurve))
        return false;
    if (minMaxState == kMinMaxTwoCurves || minMaxState == kMinMaxTwoScalars)
        return SegmentedCurve::Fits(minCurve);
    return true;
}

bool MinMaxCurve::BuildSegmentedPair(SegmentedCurve& max, SegmentedCurve& second) const
{
    bool ok = max.Build(maxCurve, scalar);
    const AnimationCurve& other = (minMaxState == kMinMaxTwoCurves || minMaxState == kMinMaxTwoScalars) ? minCurve
                                                                                                         : maxCurve;
    // Build stands left of && so that the second curve is built even when the first did not fit.
    return second.Build(other, scalar) && ok;
}

CurveRange MinMaxCurve::GetIntegralRange() const
{
    CurveRange a, b;
    if (compactValid)
    {
        // Works on copies, because ToIntegral converts a curve in place and Evaluate still needs
        // the plain values.
        CompactCurve hi = compactMax, lo = compactMin;
        hi.ToIntegral();
        lo.ToIntegral();
        a = hi.GetIntegralRange();
        b = lo.GetIntegralRange();
    }
    else
    {
        SegmentedCurve hi, lo;
        BuildSegmentedPair(hi, lo);
        hi.ToIntegral();
        lo.ToIntegral();
        a = hi.GetIntegralRange();
        b = lo.GetIntegralRange();
    }
    // A blend with r in 0 to 1 lies between the two integrals, so the union of their ranges covers
    // every particle.
    return CurveRange(std::min(a.lowest, b.lowest), std::max(a.highest, b.highest));
}

CurveRange MinMaxCurve::GetDoubleIntegralRange() const
{
    CurveRange a, b;
    if (compactValid)
    {
        CompactCurve hi = compactMax, lo = compactMin;
        hi.ToDoubleIntegral();
        lo.ToDoubleIntegral();
        a = hi.GetDoubleIntegralRange();
        b = lo.GetDoubleIntegralRange();
    }
    else
    {
        SegmentedCurve hi, lo;
        BuildSegmentedPair(hi, lo);
        hi.ToDoubleIntegral();
        lo.ToDoubleIntegral();
        a = hi.GetDoubleIntegralRange();
        b = lo.GetDoubleIntegralRange();
    }
    return CurveRange(std::min(a.lowest, b.lowest), std::max(a.highest, b.highest));
}

MinMaxCurveIntegrator::MinMaxCurveIntegrator(const MinMaxCurve& curve)
    : m_Mode(curve.minMaxState), m_Compact(curve.compactValid), m_Low(0.0f), m_High(0.0f)
{
    // Constant modes return before any polynomial is prepared, so both integral methods must test
    // for them first.
    if (m_Mode == kMinMaxScalar)
    {
        m_Low = m_High = curve.scalar;
        return;
    }
    if (m_Mode == kMinMaxTwoScalars)
    {
        m_Low = curve.scalar * curve.FirstKeyMin();
        m_High = curve.scalar * curve.FirstKeyMax();
        return;
    }
    if (m_Compact)
    {
        // Each conversion overwrites its curve, so the single and double integrals need a copy
        // each.
        for (int k = 0; k < 2; ++k)
        {
            m_CompactMax[k] = curve.compactMax;
            m_CompactMin[k] = curve.compactMin;
        }
        m_CompactMax[0].ToIntegral();
        m_CompactMin[0].ToIntegral();
        m_CompactMax[1].ToDoubleIntegral();
        m_CompactMin[1].ToDoubleIntegral();
        return;
    }
    curve.BuildSegmentedPair(m_SegmentedMax[0], m_SegmentedMin[0]);
    // Must come before the ToIntegral calls, or slot 1 would start from curves that are already
    // integrated.
    m_SegmentedMax[1] = m_SegmentedMax[0];
    m_SegmentedMin[1] = m_SegmentedMin[0];
    m_SegmentedMax[0].ToIntegral();
    m_SegmentedMin[0].ToIntegral();
    m_SegmentedMax[1].ToDoubleIntegral();
    m_SegmentedMin[1].ToDoubleIntegral();
}

float MinMaxCurveIntegrator::Integral(float t, float r) const
{
    if (m_Mode == kMinMaxScalar || m_Mode == kMinMaxTwoScalars)
        return (m_Low * (1.0f - r) + m_High * r) * t;
    // A single curve ignores the caller's random factor: r = 1 leaves only the maximum curve.
    if (m_Mode == kMinMaxCurve)
        r = 1.0f;
    if (m_Compact)
        return (1.0f - r) * m_CompactMin[0].EvaluateIntegral(t) + r * m_CompactMax[0].EvaluateIntegral(t);
    return (1.0f - r) * m_SegmentedMin[0].EvaluateIntegral(t) + r * m_SegmentedMax[0].EvaluateIntegral(t);
}

float MinMaxCurveIntegrator::DoubleIntegral(float t, float r) const
{
    // A constant v integrates twice to v * t * t / 2. With low 2, high 4, r 0.25 and t 3, v is 2.5
    // and the result 11.25, where Integral gives 7.5.
    if (m_Mode == kMinMaxScalar || m_Mode == kMinMaxTwoScalars)
        return (m_Low * (1.0f - r) + m_High * r) * t * t * 0.5f;
    if (m_Mode == kMinMaxCurve)
        r = 1.0f;
    if (m_Compact)
        return (1.0f - r) * m_CompactMin[1].EvaluateDoubleIntegral(t) +
               r * m_CompactMax[1].EvaluateDoubleIntegral(t);
    return (1.0f - r) * m_SegmentedMin[1].EvaluateDoubleIntegral(t) +
           r * m_SegmentedMax[1].EvaluateDoubleIntegral(t);
}

#pragma once

// The animated float of particle parameters: a constant, a curve, a random
// value between two curves or between two constants. The curves are also
// kept in compact polynomial form, so per-particle reads need no key search.

#include <cstdint>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRandom.h"
#include "Runtime/Graphics/ParticleSystem/PolynomialCurve.h"

enum MinMaxCurveState
{
    kMinMaxScalar = 0,
    kMinMaxCurve = 1,
    kMinMaxTwoCurves = 2,
    kMinMaxTwoScalars = 3,
};

class MinMaxCurve
{
public:
    CompactCurve compactMax;
    CompactCurve compactMin;
    float scalar;
    SInt16 minMaxState;
    bool compactValid;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    MinMaxCurve();

    // At normalised time t with random factor r.
    float Evaluate(float t, float r) const;
    // The two constants of the two-constants mode: the first key of each
    // curve (0 for a curve without keys).
    float FirstKeyMin() const;
    float FirstKeyMax() const;

    bool BuildCompactCurves();
    // Scripts change the scalar; the compact forms follow, validity stays.
    void SetScalar(float value);

    CurveRange GetValueRange() const;
    bool CanBuildSegmented() const;
    bool BuildSegmentedPair(SegmentedCurve& max, SegmentedCurve& second) const;
    CurveRange GetIntegralRange() const;
    CurveRange GetDoubleIntegralRange() const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template<class TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar, "scalar");
    transfer.Transfer(maxCurve, "maxCurve");
    transfer.Transfer(minCurve, "minCurve");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    if (transfer.IsReading())
        compactValid = BuildCompactCurves();
}

// The closed-form single and double integrals over [0, t] of a curve at
// random factor r, prepared once per call so particles need no key search:
// (1 - r) times the integral of the minimum curve plus r times that of the
// maximum curve. Constants integrate exactly, whatever keys a file left in
// the curves of the constant modes.
class MinMaxCurveIntegrator
{
public:
    explicit MinMaxCurveIntegrator(const MinMaxCurve& curve);
    float Integral(float t, float r) const;
    float DoubleIntegral(float t, float r) const;

private:
    SInt16 m_Mode;
    bool m_Compact;
    float m_Low, m_High;
    CompactCurve m_CompactMax[2], m_CompactMin[2]; // [0] single, [1] double
    SegmentedCurve m_SegmentedMax[2], m_SegmentedMin[2];
};

// The normalised age of particle i: 0 at birth, 1 at death.
inline float NormalizedAge(float startLifetime, float lifetime)
{
    return (startLifetime - lifetime) / startLifetime;
}

// Calls op(i, value) for every particle of [first, end), with the value of
// the curve at the particle's age. The mode is looked at once: one loop per
// mode, no per-particle test, and no random number where none is needed.
template<class Op>
void EvaluateCurveOverParticles(const MinMaxCurve& curve, const float* startLifetimes, const float* lifetimes,
                                const uint32_t* seeds, uint32_t randomOffset, size_t first, size_t end, Op op)
{
    switch (curve.minMaxState)
    {
    case kMinMaxScalar:
        for (size_t i = first; i < end; ++i)
            op(i, curve.scalar);
        break;
    case kMinMaxCurve:
        if (curve.compactValid)
        {
            for (size_t i = first; i < end; ++i)
                op(i, curve.compactMax.Evaluate(NormalizedAge(startLifetimes[i], lifetimes[i])));
        }
        else
        {
            for (size_t i = first; i < end; ++i)
                op(i, curve.Evaluate(NormalizedAge(startLifetimes[i], lifetimes[i]), 0.0f));
        }
        break;
    case kMinMaxTwoCurves:
        if (curve.compactValid)
        {
            for (size_t i = first; i < end; ++i)
            {
                float t = NormalizedAge(startLifetimes[i], lifetimes[i]);
                float r = RandomValueFromSeed(seeds[i] + randomOffset);
                op(i, curve.compactMin.Evaluate(t) * (1.0f - r) + curve.compactMax.Evaluate(t) * r);
            }
        }
        else
        {
            for (size_t i = first; i < end; ++i)
                op(i, curve.Evaluate(NormalizedAge(startLifetimes[i], lifetimes[i]),
                                     RandomValueFromSeed(seeds[i] + randomOffset)));
        }
        break;
    case kMinMaxTwoScalars:
    {
        float lo = curve.scalar * curve.FirstKeyMin();
        float hi = curve.scalar * curve.FirstKeyMax();
        for (size_t i = first; i < end; ++i)
        {
            float r = RandomValueFromSeed(seeds[i] + randomOffset);
            op(i, lo * (1.0f - r) + hi * r);
        }
        break;
    }
    default:
        break;
    }
}

#pragma once

// Animation curves held as polynomials, so particles can read them without
// a key search and the velocity, force and rotation paths can integrate
// them in closed form. A CompactCurve is at most two cubics over [0, 1]; a
// SegmentedCurve up to eight. Each record holds one of three functions (the
// value, its single integral or its double integral) depending on how it
// was last converted; the caller keeps track of which.

#include "Runtime/Animation/AnimationCurve.h"

// A (lowest, highest) pair of values.
struct CurveRange
{
    float lowest;
    float highest;

    CurveRange() : lowest(0.0f), highest(0.0f) {}
    CurveRange(float lo, float hi) : lowest(lo), highest(hi) {}
    void Include(float v)
    {
        if (v < lowest)
            lowest = v;
        if (v > highest)
            highest = v;
    }
    static CurveRange Empty();
};

struct CompactCurve
{
    float segment0[4]; // ((c0 t + c1) t + c2) t + c3 for t <= boundary
    float segment1[4]; // the same in x = t - boundary beyond it
    float boundary;
    float integralAtBoundary; // only after ToDoubleIntegral

    CompactCurve();

    // Fewer than two keys, or two or three keys spanning [0, 1] within 1e-4.
    static bool CanHold(const AnimationCurve& curve);
    // False (record untouched) when the curve does not fit.
    bool Build(const AnimationCurve& curve, float scale);
    float Evaluate(float t) const;

    void ToIntegral();
    void ToDoubleIntegral();
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;
    // Of a record in the matching integrated form.
    CurveRange GetIntegralRange() const;
    CurveRange GetDoubleIntegralRange() const;
};

struct SegmentedCurve
{
    static constexpr int kMaxSegments = 8;

    float coefficients[kMaxSegments][4];
    float integrals[kMaxSegments];
    float doubleIntegrals[kMaxSegments];
    float segmentEnds[kMaxSegments]; // the last is always 1.01
    int segmentCount;

    SegmentedCurve();

    static int SegmentCount(const AnimationCurve& curve);
    static bool Fits(const AnimationCurve& curve) { return SegmentCount(curve) <= kMaxSegments; }
    // False (a single zero segment) when the curve has too many segments.
    bool Build(const AnimationCurve& curve, float scale);
    float Evaluate(float t) const;

    void ToIntegral();
    void ToDoubleIntegral();
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;
    CurveRange GetIntegralRange() const;
    CurveRange GetDoubleIntegralRange() const;

private:
    float SegmentStart(int k) const { return k == 0 ? 0.0f : segmentEnds[k - 1]; }
    int FindSegment(float t) const;
    void ComputeIntegrals();
};

// Widens range by the exact extremes of the curve over the span of its keys.
void GetCurveValueRange(const AnimationCurve& curve, CurveRange& range);
// Real roots of a x^3 + b x^2 + c x + d; returns how many were written.
int SolveCubic(float a, float b, float c, float d, float roots[3]);

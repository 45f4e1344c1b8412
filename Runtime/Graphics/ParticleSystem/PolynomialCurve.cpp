#include "Runtime/Graphics/ParticleSystem/PolynomialCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
inline float Cubic(const float c[4], float x)
{
    return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}

// The Hermite cubic between keys left and right, in a variable that starts
// at the left key's time.
void SegmentCoefficients(const AnimationCurve& curve, int left, int right, float out[4])
{
    CurveCache<float> cache;
    curve.BuildSegmentCache(cache, left, right, 0.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = cache.coeff[i];
}

void SetConstant(float c[4], float value)
{
    c[0] = c[1] = c[2] = 0.0f;
    c[3] = value;
}

void ScaleCoefficients(float c[4], float s)
{
    for (int i = 0; i < 4; ++i)
        c[i] *= s;
}

// The integral of c0 x^3 + c1 x^2 + c2 x + c3 is x times a cubic with coefficients c0/4, c1/3,
// c2/2 and c3. The factor x is left out here, and the evaluators multiply it back in; c3 needs no
// change.
void ToIntegralCoefficients(float c[4])
{
    c[0] *= 1.0f / 4.0f;
    c[1] *= 1.0f / 3.0f;
    c[2] *= 1.0f / 2.0f;
}

// Integrating x^n twice divides by (n + 1)(n + 2), hence 20, 12, 6 and 2, and leaves a factor x^2
// for the evaluators to supply. A constant 3 becomes 1.5, and at x = 2 gives 4 * 1.5 = 6.
void ToDoubleIntegralCoefficients(float c[4])
{
    c[0] *= 1.0f / 20.0f;
    c[1] *= 1.0f / 12.0f;
    c[2] *= 1.0f / 6.0f;
    c[3] *= 1.0f / 2.0f;
}

// The integral of a value-form cubic from 0 to length.
float IntegrateValueCubic(const float c[4], float length)
{
    // Holds only for unconverted coefficients, as the divisions by 2, 3 and 4 happen here.
    return length * (c[3] + length * (c[2] / 2.0f + length * (c[1] / 3.0f + length * c[0] / 4.0f)));
}

int SolveQuadratic(float a, float b, float c, float* roots)
{
    // A tiny leading coefficient would blow up the division by 2a, so the equation is taken as
    // linear, or as having no roots if b is tiny too. A double root is written twice by the
    // quadratic branch below.
    if (std::fabs(a) < 1e-5f)
    {
        if (std::fabs(b) > 1e-5f)
        {
            roots[0] = -c / b;
            return 1;
        }
        return 0;
    }
    float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return 0;
    float root = std::sqrt(disc);
    roots[0] = (-b + root) / (2.0f * a);
    roots[1] = (-b - root) / (2.0f * a);
    return 2;
}

// Extremes of an integrated record: the roots of its value cubic inside
// [start, end), and the end itself.
template<class Record>
void IncludeIntegralSegment(const Record& record, const float converted[4], float start, float end, CurveRange& range)
{
    float roots[3];
    // The integral's slope is the value cubic, so the factors 4, 3 and 2 undo
    // ToIntegralCoefficients. For the value 1 - 2x the converted terms are -1 and 1; the root is
    // 0.5, where the integral peaks at 0.25 before returning to 0 at x = 1.
    int n = SolveCubic(4.0f * converted[0], 3.0f * converted[1], 2.0f * converted[2], converted[3], roots);
    for (int i = 0; i < n; ++i)
    {
        float t = start + roots[i];
        if (t >= start && t < end) // a NaN root fails both
            range.Include(record.EvaluateIntegral(t));
    }
    // The start needs no evaluation: it is the previous segment's end, or t = 0, which the
    // caller's initial range covers.
    range.Include(record.EvaluateIntegral(end));
}

template<class Record>
CurveRange SampleDoubleIntegral(const Record& record)
{
    // A double integral is 0 at t = 0, so the range starts there. The rest is sampled at 20 steps,
    // so a peak between two samples is slightly underestimated.
    CurveRange range(0.0f, 0.0f);
    float t = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        t += 0.05f;
        range.Include(record.EvaluateDoubleIntegral(t));
    }
    return range;
}
} // namespace

CurveRange CurveRange::Empty()
{
    // Inverted infinities make the first Include set both ends; the default range would pull 0 in.
    return CurveRange(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
}

CompactCurve::CompactCurve() : boundary(1.0f), integralAtBoundary(0.0f)
{
    for (int i = 0; i < 4; ++i)
        segment0[i] = segment1[i] = 0.0f;
}

bool CompactCurve::CanHold(const AnimationCurve& curve)
{
    int n = curve.GetKeyCount();
    if (n < 2)
        return true;
    if (n > 3)
        return false;
    return std::fabs(curve.GetKey(0).time) <= 0.0001f && std::fabs(curve.GetKey(n - 1).time - 1.0f) <= 0.0001f;
}

bool CompactCurve::Build(const AnimationCurve& curve, float scale)
{
    if (!CanHold(curve))
        return false;
    *this = CompactCurve();
    int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    if (n == 1)
    {
        segment0[3] = segment1[3] = scale * curve.GetKey(0).value;
        return true;
    }
    SegmentCoefficients(curve, 0, 1, segment0);
    if (n == 3)
    {
        SegmentCoefficients(curve, 1, 2, segment1);
        // With two keys boundary keeps its default of 1, so segment0 alone serves all of [0, 1].
        boundary = curve.GetKey(1).time;
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            segment1[i] = segment0[i];
    }
    ScaleCoefficients(segment0, scale);
    ScaleCoefficients(segment1, scale);
    return true;
}

float CompactCurve::Evaluate(float t) const
{
    if (t > boundary)
        return Cubic(segment1, t - boundary);
    return Cubic(segment0, t);
}

void CompactCurve::ToIntegral()
{
    ToIntegralCoefficients(segment0);
    ToIntegralCoefficients(segment1);
}

void CompactCurve::ToDoubleIntegral()
{
    // Must come before the conversion, since IntegrateValueCubic needs the value form.
    integralAtBoundary = IntegrateValueCubic(segment0, boundary);
    ToDoubleIntegralCoefficients(segment0);
    ToDoubleIntegralCoefficients(segment1);
}

float CompactCurve::EvaluateIntegral(float t) const
{
    // Splits t into the parts spent in each segment. With boundary 0.4, t = 0.7 gives a = 0.4 and
    // b = 0.3, so the first term stays at its full integral while the second grows.
    float a = std::min(t, boundary);
    float b = std::max(t - boundary, 0.0f);
    return a * Cubic(segment0, a) + b * Cubic(segment1, b);
}

float CompactCurve::EvaluateDoubleIntegral(float t) const
{
    float a = std::min(t, boundary);
    float b = std::max(t - boundary, 0.0f);
    // Beyond the boundary the first integral already accumulated keeps contributing linearly,
    // which is the last term.
    return a * a * Cubic(segment0, a) + b * b * Cubic(segment1, b) + integralAtBoundary * b;
}

CurveRange CompactCurve::GetIntegralRange() const
{
    CurveRange range(0.0f, 0.0f);
    IncludeIntegralSegment(*this, segment0, 0.0f, boundary, range);
    IncludeIntegralSegment(*this, segment1, boundary, 1.0f, range);
    return range;
}

CurveRange CompactCurve::GetDoubleIntegralRange() const
{
    return SampleDoubleIntegral(*this);
}

SegmentedCurve::SegmentedCurve() : segmentCount(1)
{
    for (int k = 0; k < kMaxSegments; ++k)
    {
        SetConstant(coefficients[k], 0.0f);
        integrals[k] = doubleIntegrals[k] = 0.0f;
        segmentEnds[k] = 1.01f;
    }
}

int SegmentedCurve::SegmentCount(const AnimationCurve& curve)
{
    int n = curve.GetKeyCount();
    if (n == 0)
        return 1;
    // n keys make n - 1 segments, plus a flat one before a first key not at 0 and after a last key
    // not at 1. Keys at 0.2, 0.5 and 0.8 give 4.
    int count = n;
    if (curve.GetKey(n - 1).time != 1.0f)
        ++count;
    if (curve.GetKey(0).time == 0.0f)
        --count;
    return count;
}

bool SegmentedCurve::Build(const AnimationCurve& curve, float scale)
{
    *this = SegmentedCurve();
    int n = curve.GetKeyCount();
    if (n == 0)
        return true;
    if (n == 1)
    {
        SetConstant(coefficients[0], scale * curve.GetKey(0).value);
        return true;
    }
    // SegmentCount uses the same exact time comparisons as the code below, so count cannot run
    // past the arrays.
    if (!Fits(curve))
        return false;
    int count = 0;
    const Keyframe& first = curve.GetKey(0);
    const Keyframe& last = curve.GetKey(n - 1);
    if (first.time != 0.0f)
    {
        SetConstant(coefficients[count], first.value);
        segmentEnds[count++] = first.time;
    }
    for (int i = 0; i + 1 < n; ++i)
    {
        SegmentCoefficients(curve, i, i + 1, coefficients[count]);
        segmentEnds[count++] = curve.GetKey(i + 1).time;
    }
    if (last.time != 1.0f)
    {
        SetConstant(coefficients[count], last.value);
        segmentEnds[count++] = 1.01f;
    }
    // Stretches the last segment a little past 1, so a t that rounding pushes just over 1 still
    // finds a segment.
    segmentEnds[count - 1] = 1.01f;
    segmentCount = count;
    for (int k = 0; k < count; ++k)
        ScaleCoefficients(coefficients[k], scale);
    return true;
}

int SegmentedCurve::FindSegment(float t) const
{
    for (int k = 0; k < segmentCount; ++k)
    {
        // Ends ascend, so the first match is the segment; a t exactly on an end belongs to the
        // earlier one, and a negative t to segment 0.
        if (t <= segmentEnds[k])
            return k;
    }
    return -1;
}

float SegmentedCurve::Evaluate(float t) const
{
    int k = FindSegment(t);
    if (k < 0)
        return 1.0f;
    return Cubic(coefficients[k], t - SegmentStart(k));
}

void SegmentedCurve::ComputeIntegrals()
{
    integrals[0] = 0.0f;
    for (int k = 1; k < segmentCount; ++k)
    {
        // integrals[k] is the integral from 0 up to the start of segment k. The last segment's
        // length is never used, so its 1.01 end does not enter.
        float length = segmentEnds[k - 1] - SegmentStart(k - 1);
        integrals[k] = integrals[k - 1] + IntegrateValueCubic(coefficients[k - 1], length);
    }
}

void SegmentedCurve::ToIntegral()
{
    ComputeIntegrals();
    for (int k = 0; k < segmentCount; ++k)
        ToIntegralCoefficients(coefficients[k]);
}

void SegmentedCurve::ToDoubleIntegral()
{
    // Needs the value form, so it precedes the conversion; the loop for doubleIntegrals needs the
    // converted form, so it follows.
    ComputeIntegrals();
    for (int k = 0; k < segmentCount; ++k)
        ToDoubleIntegralCoefficients(coefficients[k]);
    doubleIntegrals[0] = 0.0f;
    for (int k = 0; k + 1 < segmentCount; ++k)
    {
        float length = std::max(segmentEnds[k] - SegmentStart(k), 0.0f);
        doubleIntegrals[k + 1] =
            doubleIntegrals[k] + integrals[k] * length + length * length * Cubic(coefficients[k], length);
    }
}

float SegmentedCurve::EvaluateIntegral(float t) const
{
    int k = FindSegment(t);
    if (k < 0)
        return 1.0f;
    float x = t - SegmentStart(k);
    return integrals[k] + x * Cubic(coefficients[k], x);
}

float SegmentedCurve::EvaluateDoubleIntegral(float t) const
{
    int k = FindSegment(t);
    if (k < 0)
        return 1.0f;
    float x = t - SegmentStart(k);
    // The double integral at the segment's start, the first integral there carried over x, and the
    // segment's own share.
    return doubleIntegrals[k] + x * integrals[k] + x * x * Cubic(coefficients[k], x);
}

CurveRange SegmentedCurve::GetIntegralRange() const
{
    CurveRange range(0.0f, 0.0f);
    for (int k = 0; k < segmentCount; ++k)
        IncludeIntegralSegment(*this, coefficients[k], SegmentStart(k), segmentEnds[k], range);
    return range;
}

CurveRange SegmentedCurve::GetDoubleIntegralRange() const
{
    return SampleDoubleIntegral(*this);
}

void GetCurveValueRange(const AnimationCurve& curve, CurveRange& range)
{
    int n = curve.GetKeyCount();
    if (n == 0)
        return;
    range.Include(curve.GetKey(0).value);
    for (int i = 0; i + 1 < n; ++i)
    {
        float c[4];
        SegmentCoefficients(curve, i, i + 1, c);
        float leftTime = curve.GetKey(i).time;
        float rightTime = curve.GetKey(i + 1).time;
        // Extremes where the derivative 3a x^2 + 2b x + c vanishes.
        float roots[2];
        // A flat-ended arch 4x - 4x^2 has equal keys of 0, but its root at 0.5 adds the peak value
        // 1.
        int count = SolveQuadratic(3.0f * c[0], 2.0f * c[1], c[2], roots);
        for (int r = 0; r < count; ++r)
        {
            // Roots count from the left key, so they are shifted before the comparison with
            // rightTime.
            if (roots[r] >= 0.0f && leftTime + roots[r] < rightTime)
                range.Include(Cubic(c, roots[r]));
        }
        range.Include(Cubic(c, rightTime - leftTime));
    }
}

int SolveCubic(float a, float b, float c, float d, float roots[3])
{
    if (std::fabs(a) >= 1e-4f)
    {
        double A = a, B = b, C = c, D = d;
        // Substituting x = y - p removes the square term and leaves y^3 + 3q y + 2s = 0; the sign
        // of disc then tells one real root from three.
        double p = B / (3.0 * A);
        double q = C / (3.0 * A) - p * p;
        double s = p * p * p - (C / A) * p / 2.0 + (D / A) / 2.0;
        double disc = q * q * q + s * s;
        double root;
        if (disc >= 0.0)
        {
            double u = std::cbrt(std::sqrt(disc) - s);
            root = -p - q / u + u;
        }
        else
        {
            // Here q is negative and |s| < m, so the square root and acos are defined. The result
            // is the largest root: for x^3 - 6x^2 + 11x - 6, q = -1/3 and s = 0 give 3.
            double m = std::sqrt(-q * q * q);
            double theta = std::acos(-s / m);
            double mc = std::cbrt(m);
            root = (mc - q / mc) * std::cos(theta / 3.0) - p;
        }
        float r = float(root);
        roots[0] = r;
        // Dividing by (x - r) leaves a x^2 + k1 x + k0, which holds the other roots. In the same
        // example that is x^2 - 3x + 2, giving 2 and 1.
        float k1 = r * a + b;
        float k0 = r * b + c + r * r * a;
        return 1 + SolveQuadratic(a, k1, k0, roots + 1);
    }
    return SolveQuadratic(b, c, d, roots);
}

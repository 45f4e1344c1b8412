/*
 * Checks the polynomial forms that particle curves and colour gradients are converted to against
 * the keyframe curves and gradients they come from. Small builders make clamped curves from key
 * lists; each test then builds a compact or segmented form, or a curve holding both bounds, and
 * compares it with direct evaluation, hand-worked numbers or a numeric integral. Forms are derived
 * from the keys, so tests that use them first set the keys and then build. Conversion to an
 * integral happens in place, so single and double integrals start from separate copies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"

namespace
{
// Both ends clamp, so before the first key and after the last the curve holds that key's value.
// The segmented forms are compared over those stretches too. An empty list gives an empty range
// and a curve with no keys.
AnimationCurve MakeCurve(std::vector<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinity(kCurveWrapClamp);
    curve.SetPostInfinity(kCurveWrapClamp);
    return curve;
}

// One slope serves both sides of the key, so the tangent is continuous there. The default of 0
// makes the curve flat at the key.
Keyframe Key(float time, float value, float slope = 0.0f)
{
    Keyframe k(time, value);
    k.inSlope = k.outSlope = slope;
    return k;
}

// Needs a count of at least 2, because the spacing divides by count - 1. Values cycle 0, 1, 2 so
// neighbouring segments differ; nine keys from 0.1 to 0.9 lie 0.1 apart.
std::vector<Keyframe> EvenKeys(int count, float from, float to)
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(Key(from + (to - from) * float(i) / float(count - 1), float(i % 3)));
    return keys;
}
} // namespace

TEST(ParticleRandomValue, MatchesTheFirstDrawOfASeededGenerator)
{
    // The comparison is exact, not approximate: the shortcut must give the same float as the full
    // generator, including at seed 0 and at the largest seed.
    for (uint32_t seed : {0u, 1u, 7u, 0x96AA4DE3u, 0xBC524E5Fu, 0xFFFFFFFFu, 123456789u})
    {
        ParticleRandom generator(seed);
        EXPECT_EQ(generator.Value01(), RandomValueFromSeed(seed)) << seed;
    }
    // From x = 0 only w contributes.
    const uint32_t w = 1900727103u;
    // The mask keeps the low 23 bits and the divisor is the largest number they hold, 2^23 - 1, so
    // the result lies in 0..1 with both ends possible.
    EXPECT_EQ(float((w ^ (w >> 19)) & 0x7FFFFFu) * (1.0f / 8388607.0f), RandomValueFromSeed(0));
}

TEST(MinMaxCurve, EvaluatesEachModeOfTheDefaultCurves)
{
    MinMaxCurve curve;
    for (float t : {0.0f, 0.4f, 1.0f})
    {
        for (float r : {0.0f, 0.25f, 1.0f})
        {
            curve.minMaxState = kMinMaxScalar;
            EXPECT_EQ(1.0f, curve.Evaluate(t, r));
            curve.minMaxState = kMinMaxCurve;
            EXPECT_FLOAT_EQ(1.0f, curve.Evaluate(t, r));
            curve.minMaxState = kMinMaxTwoCurves;
            // The default lower curve gives 0 and the upper 1, so blending by r returns r itself,
            // whatever the time.
            EXPECT_FLOAT_EQ(r, curve.Evaluate(t, r));
        }
    }
}

TEST(MinMaxCurve, TwoConstantsComeFromTheFirstKeysAlongBothPaths)
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxTwoScalars;
    // The key times 0.3 and 0.7 must have no effect in this mode; only the key values 0.5 and 2
    // count.
    curve.minCurve = MakeCurve({Key(0.3f, 0.5f)});
    curve.maxCurve = MakeCurve({Key(0.7f, 2.0f)});
    // Done after both curves are set, since the compact forms are computed from their keys. The
    // result says whether both curves fitted.
    curve.compactValid = curve.BuildCompactCurves();

    // Seeds whose first value is (almost) 0 and 1 are not needed: the
    // per-particle path must agree with the general one for any seed.
    float start[3] = {2.0f, 2.0f, 2.0f};
    // The ratios of life to start differ between the three particles, yet the expected values
    // below all use time 0.5: two constants must not depend on age.
    float life[3] = {2.0f, 1.0f, 0.1f};
    uint32_t seeds[3] = {1u, 99u, 12345u};
    // Added to each particle's seed before the draw, so the expected value has to be drawn from
    // the same sum.
    const uint32_t offset = 0x8D2C8431u;
    std::vector<float> values(3);
    EvaluateCurveOverParticles(curve, start, life, seeds, offset, 0, 3, [&](size_t i, float v) { values[i] = v; });
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, RandomValueFromSeed(seeds[i] + offset)), values[i]);
    for (float t : {0.0f, 0.9f})
    {
        EXPECT_FLOAT_EQ(0.5f, curve.Evaluate(t, 0.0f));
        EXPECT_FLOAT_EQ(2.0f, curve.Evaluate(t, 1.0f));
    }

    // Curves without keys give 0, not a read of an empty key array.
    curve.minCurve = AnimationCurve();
    // The compact forms are not rebuilt after this change, so the zeros below also show that this
    // mode reads the curves' keys and not the forms built earlier.
    curve.maxCurve = AnimationCurve();
    EXPECT_EQ(0.0f, curve.Evaluate(0.5f, 0.7f));
    EvaluateCurveOverParticles(curve, start, life, seeds, offset, 0, 3, [&](size_t i, float v) { values[i] = v; });
    EXPECT_EQ(std::vector<float>(3, 0.0f), values);
}

TEST(CompactCurve, HoldsShortCurvesSpanningTheUnitRange)
{
    // A curve fits with at most three keys, the first at 0 and the last at 1 within a small
    // tolerance: 0.00005 and 0.99995 pass, 0.98 does not. No key or a single key fits wherever it
    // lies, as the curve is then constant.
    struct Case
    {
        std::vector<Keyframe> keys;
        bool compact;
    } cases[] = {
        {{}, true},
        {{Key(0.5f, 3.0f)}, true},
        {{Key(0.0f, 0.0f), Key(0.3f, 1.0f), Key(1.0f, 0.5f)}, true},
        {{Key(0.0f, 0.0f), Key(0.5f, 1.0f), Key(0.98f, 0.5f)}, false},
        {{Key(0.00005f, 0.0f), Key(0.99995f, 1.0f)}, true},
        {{Key(0.0f, 0.0f), Key(0.2f, 1.0f), Key(0.6f, 0.0f), Key(1.0f, 1.0f)}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.compact, CompactCurve::CanHold(MakeCurve(c.keys))) << c.keys.size();
}

TEST(CompactCurve, MatchesTheCurveOnBothSidesOfTheMiddleKey)
{
    AnimationCurve curve = MakeCurve({Key(0.0f, 0.0f, 1.0f), Key(0.3f, 1.0f, -2.0f), Key(1.0f, 0.5f, 0.5f)});
    CompactCurve compact;
    // The second argument is a scale worked into the coefficients, which is why the expected
    // values below are twice the curve.
    ASSERT_TRUE(compact.Build(curve, 2.0f));
    EXPECT_FLOAT_EQ(0.3f, compact.boundary);
    for (float t : {0.0f, 0.1f, 0.3f, 0.31f, 0.7f, 1.0f})
        EXPECT_NEAR(2.0f * curve.Evaluate(t), compact.Evaluate(t), 1e-5f) << t;
    // At the boundary segment 0 holds; just past it segment 1 at x = 0.01.
    float seg1 = ((compact.segment1[0] * 0.01f + compact.segment1[1]) * 0.01f + compact.segment1[2]) * 0.01f +
                 compact.segment1[3];
    // Segments are evaluated in time measured from their own start, with the cubic coefficient
    // first: 0.31 - 0.3 gives x = 0.01.
    EXPECT_FLOAT_EQ(seg1, compact.Evaluate(0.31f));
}

TEST(CompactCurve, IntegratesAConstantInClosedForm)
{
    CompactCurve constant;
    ASSERT_TRUE(constant.Build(MakeCurve({Key(0.0f, 2.0f), Key(1.0f, 2.0f)}), 1.0f));
    // Each conversion overwrites the coefficients of the object it is called on, so the two
    // integrals need their own copies of the plain curve.
    CompactCurve single = constant, twice = constant;
    single.ToIntegral();
    twice.ToDoubleIntegral();
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        // For the constant 2 the integral is 2t and the integral of that is t * t; at 0.5 they are
        // 1 and 0.25.
        EXPECT_NEAR(2.0f * t, single.EvaluateIntegral(t), 1e-6f);
        EXPECT_NEAR(t * t, twice.EvaluateDoubleIntegral(t), 1e-6f);
    }
    CurveRange range = single.GetIntegralRange();
    // The running integral rises from 0 to 2 over the unit range, so its extremes are its two
    // ends.
    EXPECT_NEAR(0.0f, range.lowest, 1e-6f);
    EXPECT_NEAR(2.0f, range.highest, 1e-6f);
}

TEST(SegmentedCurve, CountsAndBuildsItsSegments)
{
    // Keys give one segment between each pair, plus one if the first key lies after 0 and one if
    // the last lies before 1. Keys at 0.2 and 0.6 give 1 + 1 + 1 = 3; nine keys from 0.1 to 0.9
    // give 8 + 2 = 10. A curve without keys still takes one.
    struct Case
    {
        std::vector<Keyframe> keys;
        int segments;
    } cases[] = {
        {{}, 1},
        {{Key(0.2f, 1.0f), Key(0.6f, 3.0f)}, 3},
        {EvenKeys(9, 0.0f, 1.0f), 8},
        {EvenKeys(9, 0.1f, 0.9f), 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.segments, SegmentedCurve::SegmentCount(MakeCurve(c.keys)));

    AnimationCurve curve = MakeCurve({Key(0.2f, 1.0f), Key(0.6f, 3.0f)});
    SegmentedCurve segmented;
    ASSERT_TRUE(segmented.Build(curve, 1.0f));
    ASSERT_EQ(3, segmented.segmentCount);
    EXPECT_FLOAT_EQ(0.2f, segmented.segmentEnds[0]);
    EXPECT_FLOAT_EQ(0.6f, segmented.segmentEnds[1]);
    // The last segment ends past 1, so time 1 lies inside it and not on its edge.
    EXPECT_FLOAT_EQ(1.01f, segmented.segmentEnds[2]);
    for (float t : {0.0f, 0.2f, 0.4f, 0.6f, 0.9f, 1.0f})
        EXPECT_NEAR(curve.Evaluate(t), segmented.Evaluate(t), 1e-5f) << t;

    // Ten segments are more than the form has room for, so the build reports failure and the
    // caller needs another way to evaluate the curve.
    SegmentedCurve tooLong;
    EXPECT_FALSE(tooLong.Build(MakeCurve(EvenKeys(9, 0.1f, 0.9f)), 1.0f));
}

TEST(SegmentedCurve, IntegralsMatchNumericIntegration)
{
    // Keys at 0.2, 0.6 and 0.8 make four segments, so each later one must carry on from the area
    // gathered by those before it.
    AnimationCurve curve = MakeCurve({Key(0.2f, 1.0f, 2.0f), Key(0.6f, 3.0f, -1.0f), Key(0.8f, -1.0f)});
    SegmentedCurve single, twice;
    ASSERT_TRUE(single.Build(curve, 0.5f));
    twice = single;
    single.ToIntegral();
    twice.ToDoubleIntegral();
    // Midpoint sums of the curve, and of its running integral.
    const int steps = 20000;
    double integral = 0.0, doubleIntegral = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        double t = (i + 0.5) / steps;
        // The factor 0.5 repeats the scale given to Build.
        double v = 0.5 * curve.Evaluate(float(t));
        // Must run before the integral is advanced: the old integral plus half a step's area is
        // the running integral at the middle of the step. With the order swapped each step would
        // count too much area.
        doubleIntegral += (integral + v * 0.5 / steps) / steps;
        integral += v / steps;
        // Compares at 0.25, 0.5, 0.75 and 1, which fall in the second, third and last segments.
        if ((i + 1) % 5000 == 0)
        {
            float end = float(double(i + 1) / steps);
            EXPECT_NEAR(integral, single.EvaluateIntegral(end), 2e-4) << end;
            EXPECT_NEAR(doubleIntegral, twice.EvaluateDoubleIntegral(end), 2e-4) << end;
        }
    }
}

TEST(MinMaxCurve, ValueRangesFollowTheModeAndScalar)
{
    MinMaxCurve curve;
    CurveRange r = curve.GetValueRange();
    EXPECT_EQ(1.0f, r.lowest);
    EXPECT_EQ(1.0f, r.highest);

    // A bump peaking at 0.5 between two zero keys: the extreme is inside a segment.
    curve.minMaxState = kMinMaxCurve;
    // At 0.5 the Hermite weights of the two slopes are 0.125 and -0.125, so the value is 0.125 * 4
    // + 0.125 * 4 = 1, although both keys are 0. Looking at the keys alone would miss it.
    curve.maxCurve = MakeCurve({Key(0.0f, 0.0f, 4.0f), Key(1.0f, 0.0f, -4.0f)});
    curve.scalar = 2.0f;
    r = curve.GetValueRange();
    EXPECT_NEAR(0.0f, r.lowest, 1e-6f);
    EXPECT_NEAR(2.0f, r.highest, 1e-5f); // peak value 1 (Hermite), times 2

    // A negative scalar still gives (lowest, highest) in order.
    curve.scalar = -2.0f;
    r = curve.GetValueRange();
    EXPECT_NEAR(-2.0f, r.lowest, 1e-5f);
    EXPECT_NEAR(0.0f, r.highest, 1e-6f);
    EXPECT_LE(r.lowest, r.highest);
}

TEST(SolveCubic, FindsTheRealRoots)
{
    // Leading coefficients of 0 turn the cubic into a quadratic or a line, which must be solved
    // without dividing by them. The list also has a quadratic with no real root and x^3 = 8, whose
    // other two roots are complex.
    struct Case
    {
        float a, b, c, d;
        std::vector<float> roots;
    } cases[] = {
        {1.0f, -6.0f, 11.0f, -6.0f, {1.0f, 2.0f, 3.0f}},
        {0.0f, 1.0f, -3.0f, 2.0f, {1.0f, 2.0f}},
        {0.0f, 0.0f, 2.0f, -1.0f, {0.5f}},
        {0.0f, 1.0f, 0.0f, 1.0f, {}},
        {1.0f, 0.0f, 0.0f, -8.0f, {2.0f}},
    };
    for (const Case& c : cases)
    {
        // Three is the most real roots a cubic can have; only the first n entries are filled.
        float roots[3];
        int n = SolveCubic(c.a, c.b, c.c, c.d, roots);
        std::vector<float> found(roots, roots + n);
        // Sorted because the order in which the roots come back is not part of what is tested.
        std::sort(found.begin(), found.end());
        // Stops on a count mismatch, so the loop below cannot index past either list.
        ASSERT_EQ(c.roots.size(), found.size()) << c.a << " " << c.b << " " << c.c << " " << c.d;
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(c.roots[i], found[i], 1e-4f);
    }
}

TEST(MinMaxCurve, ReadingRebuildsTheCompactForms)
{
    MinMaxCurve written;
    written.minMaxState = kMinMaxCurve;
    written.scalar = 3.0f;
    written.maxCurve = MakeCurve({Key(0.0f, 0.0f, 1.0f), Key(1.0f, 1.0f, 1.0f)});
    std::vector<UInt8> bytes = WriteValue(written);
    // scalar, two curves of two keys (count, 2 x 16 bytes, wrap modes), the mode and its padding.
    EXPECT_EQ(size_t(4 + 2 * (4 + 32 + 8) + 4), bytes.size());

    MinMaxCurve read;
    EXPECT_EQ(long(bytes.size()), ReadValue(read, bytes));
    // The byte count above leaves no room for the compact forms, so they can only have been
    // rebuilt from the keys while reading.
    EXPECT_TRUE(read.compactValid);
    EXPECT_EQ(kMinMaxCurve, read.minMaxState);
    // The curve is the line from 0 to 1, so 0.5 times the scalar 3 gives 1.5; the random factor
    // 0.3 has no effect with a single curve.
    EXPECT_NEAR(1.5f, read.Evaluate(0.5f, 0.3f), 1e-5f);
    EXPECT_EQ(bytes, WriteValue(read));
}

TEST(LerpColor32, FloorsEachChannelOfTheDifference)
{
    // The fraction runs from 0 to 256, and 256 gives b exactly. Halfway up, 255 * 128 / 256 =
    // 127.5 floors to 127. Going down, -127.5 floors to -128, and 255 - 128 is 127 again. In the
    // last case -255 / 256 floors to -1, giving FE; rounding towards zero would leave FF.
    struct Case
    {
        uint32_t a, b, f, out;
    } cases[] = {
        {0x10203040u, 0xF0E0D0C0u, 0, 0x10203040u},
        {0x00000000u, 0xFFFFFFFFu, 128, 0x7F7F7F7Fu},
        {0x00000000u, 0xFFFFFFFFu, 255, 0xFEFEFEFEu},
        {0x00000000u, 0xFFFFFFFFu, 256, 0xFFFFFFFFu},
        {0xFF00FF00u, 0x00FF00FFu, 128, 0x7F7F7F7Fu},
        {0x000000FFu, 0x00000000u, 1, 0x000000FEu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, LerpColor32(ColorRGBA32(c.a), ColorRGBA32(c.b), c.f).GetUInt32()) << std::hex << c.a;
}

TEST(MinMaxGradient, EvaluatesEachModeAndItsMergedKeys)
{
    MinMaxGradient gradient;
    gradient.minColor = ColorRGBA32(0u);
    gradient.maxColor = ColorRGBA32(0xFFFFFFFFu);
    gradient.minMaxState = kMinMaxGradientTwoColors;
    EXPECT_EQ(0x7F7F7F7Fu, gradient.Evaluate(0.3f, 128).GetUInt32());
    gradient.minMaxState = kMinMaxGradientColor;
    EXPECT_EQ(0xFFFFFFFFu, gradient.Evaluate(0.3f, 128).GetUInt32());

    GradientColorKey colors[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    // Colour keys at 0 and 1 and alpha keys at 0, 0.5 and 1 share two times, so the merged list
    // has three keys, with a colour interpolated at 0.5.
    GradientAlphaKey alphas[3] = {{1.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 1.0f}};
    gradient.maxGradient.SetKeys(colors, 2, alphas, 3);
    gradient.minMaxState = kMinMaxGradientGradient;
    MergedKeyGradient merged[2];
    gradient.BuildMergedKeyGradients(merged);
    ASSERT_EQ(3u, merged[0].keys.count);
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f})
    {
        // Merging rounds the key colours to bytes before blending, so a channel may differ by one
        // from the separate gradients.
        ColorRGBA32 a = merged[0].Evaluate(t), b = gradient.Evaluate(t, 0);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(int(b[c]), int(a[c]), 1) << t << " channel " << c;
    }
    // The last key is reached exactly (fraction 256).
    EXPECT_EQ(gradient.maxGradient.Evaluate(1.0f).GetUInt32(), merged[0].Evaluate(1.0f).GetUInt32());
    // With no keys the merged gradient gives opaque white.
    EXPECT_EQ(0xFFFFFFFFu, MergedKeyGradient().Evaluate(0.5f).GetUInt32());
}

TEST(MinMaxCurveIntegrator, MatchesNumericIntegrationInEveryMode)
{
    // A compact curve (two keys over [0, 1]) and one that needs segments
    // (four keys), alone and between a lower curve, at several random
    // factors: the closed forms equal midpoint sums of Evaluate.
    struct Case
    {
        const char* name;
        SInt16 mode;
        std::vector<Keyframe> upper, lower;
    } cases[] = {
        {"compact curve", kMinMaxCurve, {Key(0.0f, 1.0f, 2.0f), Key(1.0f, 3.0f, 2.0f)}, {}},
        {"segmented curve", kMinMaxCurve, {Key(0.1f, 1.0f), Key(0.4f, -2.0f, 1.0f), Key(0.7f, 2.0f), Key(0.9f, 0.5f)},
         {}},
        {"two compact curves", kMinMaxTwoCurves, {Key(0.0f, 1.0f), Key(1.0f, 5.0f, 4.0f)},
         {Key(0.0f, -1.0f), Key(1.0f, 0.0f, 1.0f)}},
        {"two segmented curves", kMinMaxTwoCurves, {Key(0.1f, 1.0f), Key(0.4f, -2.0f, 1.0f), Key(0.7f, 2.0f), Key(0.9f, 0.5f)},
         {Key(0.2f, 0.0f), Key(0.5f, 1.0f), Key(0.6f, -1.0f), Key(0.8f, 0.0f)}},
        {"two constants", kMinMaxTwoScalars, {Key(0.3f, 4.0f)}, {Key(0.6f, -2.0f)}},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        curve.minMaxState = c.mode;
        curve.scalar = 1.5f;
        curve.maxCurve = MakeCurve(c.upper);
        if (!c.lower.empty())
            curve.minCurve = MakeCurve(c.lower);
        // Set before the integrator is made from the curve, so that it sees whether the compact
        // forms are usable.
        curve.compactValid = curve.BuildCompactCurves();
        const MinMaxCurveIntegrator integrator(curve);
        for (float r : {0.0f, 0.3f, 1.0f})
        {
            const int steps = 20000;
            double integral = 0.0, doubleIntegral = 0.0;
            for (int i = 0; i < steps; ++i)
            {
                const double t = (i + 0.5) / steps;
                // Evaluate already applies the scalar and the random blend, so the sums need no
                // further factor.
                const double v = curve.Evaluate(float(t), r);
                doubleIntegral += (integral + v * 0.5 / steps) / steps;
                integral += v / steps;
                if ((i + 1) % 5000 == 0)
                {
                    const float end = float(double(i + 1) / steps);
                    EXPECT_NEAR(integral, integrator.Integral(end, r), 5e-4) << c.name << " r " << r << " t " << end;
                    EXPECT_NEAR(doubleIntegral, integrator.DoubleIntegral(end, r), 5e-4)
                        << c.name << " r " << r << " t " << end;
                }
            }
        }
    }
}

TEST(MinMaxCurve, ValueAndIntegralRangesAreTheSampledExtremes)
{
    // The ranges hold every value (and every running integral over [0, 1])
    // of both bounding curves, and reach the extremes that sampling finds;
    // a segmented curve's last segment runs on to 1.01, whose integral
    // counts too.
    struct Case
    {
        const char* name;
        SInt16 mode;
        std::vector<Keyframe> upper, lower;
    } cases[] = {
        {"bump", kMinMaxCurve, {Key(0.0f, 0.0f, 4.0f), Key(1.0f, 0.0f, -4.0f)}, {}},
        {"segments", kMinMaxCurve, {Key(0.1f, 1.0f), Key(0.4f, -2.0f, 1.0f), Key(0.7f, 2.0f), Key(0.9f, 0.5f)}, {}},
        {"two curves", kMinMaxTwoCurves, {Key(0.0f, 1.0f, -3.0f), Key(1.0f, 1.0f, 3.0f)},
         {Key(0.2f, -1.0f), Key(0.5f, 2.0f), Key(0.6f, -3.0f), Key(0.8f, 0.0f)}},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        curve.minMaxState = c.mode;
        // The bump is 4t(1 - t), so doubled its values span 0..2 and its running integral ends at
        // 2 * 2/3 = 4/3.
        curve.scalar = 2.0f;
        curve.maxCurve = MakeCurve(c.upper);
        if (!c.lower.empty())
            curve.minCurve = MakeCurve(c.lower);
        curve.compactValid = curve.BuildCompactCurves();
        const CurveRange values = curve.GetValueRange();
        const CurveRange integrals = curve.GetIntegralRange();
        float lo = 1e30f, hi = -1e30f;
        // Starts at 0 because the running integral is 0 at time 0, so every integral range
        // includes 0.
        float ilo = 0.0f, ihi = 0.0f;         // the running integral over [0, 1]
        float ilo101 = 0.0f, ihi101 = 0.0f;   // and on to 1.01
        // Factors 0 and 1 pick the two bounding curves. Values in between are blends of them and
        // cannot go further out.
        for (float r : {0.0f, 1.0f})
        {
            // Steps of 1/4000 reach 1 at i = 4000 and 1.01 at i = 4040.
            const int steps = 4040;
            double integral = 0.0;
            for (int i = 0; i <= steps; ++i)
            {
                const float t = float(i) / 4000.0f;
                const float v = curve.Evaluate(t, r);
                // Values count only up to time 1, while the integral below is followed on to 1.01.
                if (i <= 4000)
                {
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                if (i == 0)
                    continue;
                // Trapezoid rule: the mean of this sample and the one before, times the step. The
                // first sample has none before it and is skipped.
                integral += 0.5 * (v + curve.Evaluate(float(i - 1) / 4000.0f, r)) / 4000.0;
                ilo101 = std::min(ilo101, float(integral));
                ihi101 = std::max(ihi101, float(integral));
                if (i <= 4000)
                {
                    ilo = std::min(ilo, float(integral));
                    ihi = std::max(ihi, float(integral));
                }
            }
        }
        EXPECT_NEAR(lo, values.lowest, 1e-3f) << c.name;
        EXPECT_NEAR(hi, values.highest, 1e-3f) << c.name;
        // The four checks bracket the range: it must cover the extremes up to 1 but not go beyond
        // those up to 1.01. This admits both a compact curve, which ends at 1, and a segmented
        // one, which runs on.
        EXPECT_LE(integrals.lowest, ilo + 1e-3f) << c.name;
        EXPECT_GE(integrals.highest, ihi - 1e-3f) << c.name;
        EXPECT_GE(integrals.lowest, ilo101 - 1e-3f) << c.name;
        EXPECT_LE(integrals.highest, ihi101 + 1e-3f) << c.name;
    }
}

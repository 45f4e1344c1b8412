/*
 * Computes particle colours from a fixed colour, a gradient or a random mix of two of either.
 * MinMaxGradient::Evaluate picks the case, MergedKeyGradient finds the two keys around a time, and
 * LerpColor32 does the blending for both. Weights are in 256ths.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"

ColorRGBA32 LerpColor32(ColorRGBA32 a, ColorRGBA32 b, uint32_t f)
{
    const uint32_t u = a.GetUInt32();
    const uint32_t v = b.GetUInt32();
    uint32_t out = 0;
    // Channels 0 and 2, then 1 and 3; each lane is worked out with its own
    // floor so a negative difference rounds down like the word form does.
    for (int lane = 0; lane < 4; ++lane)
    {
        int shift = lane * 8;
        int x = int((u >> shift) & 0xFF);
        int y = int((v >> shift) & 0xFF);
        int d = (y - x) * int(f);
        // Integer division truncates towards zero, so negative steps are rounded down by hand:
        // from 10 to 0 with f = 100, d is -1000 and the step -4, giving 6.
        int step = d >= 0 ? d / 256 : -((-d + 255) / 256);
        out |= uint32_t((x + step) & 0xFF) << shift;
    }
    return ColorRGBA32(out);
}

ColorRGBA32 MergedKeyGradient::Evaluate(float t) const
{
    if (keys.count < 2)
        return ColorRGBA32(0xFFFFFFFFu);
    float clamped = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    // NaN passes the clamp above, as its comparisons are false.
    if (!(clamped == clamped))
        clamped = 0.0f;
    uint32_t time = uint32_t(clamped * 65535.0f + 0.5f);
    uint32_t firstTime = keys.times[0];
    uint32_t lastTime = keys.times[keys.count - 1];
    // Keeps the unsigned subtraction below from wrapping before the first key.
    if (time < firstTime)
        time = firstTime;
    if (time > lastTime)
        time = lastTime;
    uint32_t k = 1;
    while (k + 1 < keys.count && keys.times[k] < time)
        ++k;
    // The 16-bit shift leaves the position between the two keys in 256ths.
    uint32_t f = (keys.inverseDeltas[k] * (time - keys.times[k - 1])) >> 16;
    return LerpColor32(ColorRGBA32(keys.colors[k - 1]), ColorRGBA32(keys.colors[k]), f);
}

MinMaxGradient::MinMaxGradient()
    : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255), minMaxState(kMinMaxGradientColor)
{
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, uint32_t f) const
{
    switch (minMaxState)
    {
    case kMinMaxGradientGradient:
        return maxGradient.Evaluate(t);
    case kMinMaxGradientTwoColors:
        return LerpColor32(minColor, maxColor, f);
    case kMinMaxGradientTwoGradients:
        return LerpColor32(minGradient.Evaluate(t), maxGradient.Evaluate(t), f);
    default:
        return maxColor;
    }
}

void MinMaxGradient::BuildMergedKeyGradients(MergedKeyGradient merged[2]) const
{
    merged[0].Build(maxGradient);
    if (minMaxState == kMinMaxGradientTwoGradients)
        merged[1].Build(minGradient);
}

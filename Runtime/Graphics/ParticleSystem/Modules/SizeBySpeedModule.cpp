/*
 * Multiplies the sizes already in the array by the curve's value at each particle's speed, with
 * negative values counting as 0.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/SizeBySpeedModule.h"

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t first,
                               size_t end) const
{
    if (curve.minMaxState == kMinMaxScalar)
    {
        const float v = std::max(curve.scalar, 0.0f);
        for (size_t i = first; i < end; ++i)
            sizes[i] *= v;
        return;
    }
    // A plain curve needs no random number; the other modes draw it from the particle's seed, so
    // it stays the same from step to step.
    const bool random = curve.minMaxState != kMinMaxCurve;
    const SpeedMapping speed(range);
    for (size_t i = first; i < end; ++i)
    {
        const float r = random ? RandomValueFromSeed(particles.randomSeed[i] + kRandomOffset) : 0.0f;
        sizes[i] *= std::max(curve.Evaluate(speed(particles, i), r), 0.0f);
    }
}

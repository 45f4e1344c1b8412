/*
 * Adds a speed-driven spin to the angular velocity, and does nothing if the particles carry none.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/RotationBySpeedModule.h"

void RotationBySpeedModule::Update(ParticleSystemParticles& particles, size_t first, size_t end) const
{
    if (!particles.usesAngularVelocity)
        return;
    float* angular = particles.angularVelocity.data();
    // A scalar does not depend on speed, so the mapping is skipped.
    if (curve.minMaxState == kMinMaxScalar)
    {
        for (size_t i = first; i < end; ++i)
            angular[i] += curve.scalar;
        return;
    }
    // A single curve needs no random value, so the seed is hashed just for the remaining modes.
    const bool random = curve.minMaxState != kMinMaxCurve;
    const SpeedMapping speed(range);
    for (size_t i = first; i < end; ++i)
    {
        const float r = random ? RandomValueFromSeed(particles.randomSeed[i] + kRandomOffset) : 0.0f;
        angular[i] += curve.Evaluate(speed(particles, i), r);
    }
}

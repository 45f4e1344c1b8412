/*
 * Applies a spin curve over age, either as angular velocity for one step or as the total angle
 * turned so far. Both forms use the same seed offset, so a particle follows the same curve in
 * each.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/RotationModule.h"

void RotationModule::Update(ParticleSystemParticles& particles, size_t first, size_t end) const
{
    if (!particles.usesAngularVelocity)
        return;
    float* angular = particles.angularVelocity.data();
    EvaluateCurveOverParticles(curve, particles.startLifetime.data(), particles.lifetime.data(),
                               particles.randomSeed.data(), kRandomOffset, first, end,
                               [&](size_t i, float v) { angular[i] += v; });
}

void RotationModule::UpdateProcedural(ParticleSystemParticles& particles) const
{
    if (particles.rotation.empty())
        return;
    const MinMaxCurveIntegrator integral(curve);
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float L = particles.startLifetime[i];
        const float t = NormalizedAge(L, particles.lifetime[i]);
        const float r = RandomValueFromSeed(particles.randomSeed[i] + kRandomOffset);
        // The integral is over normalized age, so L turns it back into time: a constant 90 with L
        // = 4 at t = 0.5 adds 4 * 45 = 180.
        particles.rotation[i] += L * integral.Integral(t, r);
    }
}

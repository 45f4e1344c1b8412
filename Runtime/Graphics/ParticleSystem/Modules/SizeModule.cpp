/*
 * Multiplies the sizes already in the array by a curve over age, using a random number fixed by
 * each particle's seed.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/SizeModule.h"

void SizeModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const
{
    EvaluateCurveOverParticles(curve, particles.startLifetime.data(), particles.lifetime.data(),
                               particles.randomSeed.data(), kRandomOffset, first, end,
                               [&](size_t i, float v) { sizes[i] *= std::max(v, 0.0f); });
}

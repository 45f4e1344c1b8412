/*
 * Tints drawn colours by age; the lambda reads lifetimes through raw pointers, so the arrays must
 * not be resized during the call.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"

void ColorModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colours, size_t first,
                         size_t end) const
{
    const float* start = particles.startLifetime.data();
    const float* life = particles.lifetime.data();
    ModulateColorsByGradient(gradient, particles, colours, first, end, kRandomOffset,
                             [&](size_t i) { return NormalizedAge(start[i], life[i]); });
}

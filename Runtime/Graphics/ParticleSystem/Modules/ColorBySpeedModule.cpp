/*
 * Tints drawn colours by speed, building the mapping once per call so that each particle costs
 * only a scale and clamp.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ColorBySpeedModule.h"

void ColorBySpeedModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colours, size_t first,
                                size_t end) const
{
    const SpeedMapping speed(range);
    ModulateColorsByGradient(gradient, particles, colours, first, end, kRandomOffset,
                             [&](size_t i) { return speed(particles, i); });
}

#pragma once

// Tints the drawn colour by a gradient over the particle's age.

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Math/Vector2.h"

// colour := ((c + 1) x colour) >> 8 per channel: 255 keeps it, 0 clears it.
inline ColorRGBA32 ModulateColor32(ColorRGBA32 colour, ColorRGBA32 c)
{
    return ColorRGBA32(uint8_t(((c.r + 1u) * colour.r) >> 8), uint8_t(((c.g + 1u) * colour.g) >> 8),
                       uint8_t(((c.b + 1u) * colour.b) >> 8), uint8_t(((c.a + 1u) * colour.a) >> 8));
}

// Multiplies colours[first, end) by the gradient at param(i), each particle
// mixing by its random byte for randomOffset. The merged keys are built and
// the mode is looked at once per call.
template<class Param>
void ModulateColorsByGradient(const MinMaxGradient& gradient, const ParticleSystemParticles& particles,
                              ColorRGBA32* colours, size_t first, size_t end, uint32_t randomOffset, Param param)
{
    MergedKeyGradient merged[2];
    gradient.BuildMergedKeyGradients(merged);
    switch (gradient.minMaxState)
    {
    case kMinMaxGradientGradient:
        for (size_t i = first; i < end; ++i)
            colours[i] = ModulateColor32(colours[i], merged[0].Evaluate(param(i)));
        break;
    case kMinMaxGradientTwoGradients:
        for (size_t i = first; i < end; ++i)
        {
            const float t = param(i);
            const uint32_t f = RandomByteFromSeed(particles.randomSeed[i] + randomOffset);
            colours[i] = ModulateColor32(colours[i], LerpColor32(merged[1].Evaluate(t), merged[0].Evaluate(t), f));
        }
        break;
    default:
        for (size_t i = first; i < end; ++i)
        {
            const uint32_t f = RandomByteFromSeed(particles.randomSeed[i] + randomOffset);
            colours[i] = ModulateColor32(colours[i], gradient.Evaluate(param(i), f));
        }
        break;
    }
}

// A speed range mapped onto [0, 1]: s = clamp01(offset + scale |v|).
struct SpeedMapping
{
    float scale, offset;
    explicit SpeedMapping(const Vector2f& range)
    {
        scale = 1.0f / (range.y - range.x);
        offset = -range.x * scale;
    }
    float operator()(const ParticleSystemParticles& particles, size_t i) const
    {
        return ClampFloat(offset + scale * Magnitude(particles.velocity[i] + particles.animatedVelocity[i]), 0.0f,
                          1.0f);
    }
};

class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() : ParticleSystemModule(false) {}

    MinMaxGradient gradient;

    static constexpr uint32_t kRandomOffset = 0x591BC05Cu;
    // Tints the drawn colours of particles [first, end), never the stored ones.
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colours, size_t first, size_t end) const;

    static const char* GetTypeString() { return "ColorModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
    }
    void CheckConsistency()
    {

    }
};

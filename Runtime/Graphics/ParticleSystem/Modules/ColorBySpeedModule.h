/*
 * Holds the gradient and speed range for tinting by speed, and keeps the range usable for the
 * division that SpeedMapping makes.
 */
#pragma once

// Tints the drawn colour by a gradient over the particle's speed mapped
// from range onto [0, 1].

#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Math/Vector2.h"

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

    MinMaxGradient gradient;
    Vector2f range;

    // Differs from ColorModule's offset, so the two modules do not share one random byte per
    // particle.
    static constexpr uint32_t kRandomOffset = 0x40EB95E4u;
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colours, size_t first, size_t end) const;

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range", 0x200000);
    }
    void CheckConsistency()
    {
        // Keeps the lower end below the upper, since SpeedMapping divides by their difference: (5,
        // 5) becomes (4.999, 5).
        range.x = std::min(range.x, range.y - 0.001f);
    }
};

/*
 * Declares a spin that depends on how fast a particle moves. The range sets which speeds the curve
 * spans, and CheckConsistency keeps that range usable before Update maps speeds through it.
 */
#pragma once

// Adds to the angular velocity a curve over the particle's mapped speed.

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Math/Vector2.h"

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

    MinMaxCurve curve;
    Vector2f range;

    // Added to the particle's seed so that its value here differs from those other modules take
    // with their own offsets.
    static constexpr uint32_t kRandomOffset = 0xDEC4AEA1u;
    void Update(ParticleSystemParticles& particles, size_t first, size_t end) const;

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", 0x200000);
    }
    void CheckConsistency()
    {
        // Keeps the upper end above the lower one, so the mapping has a width to work with: a
        // range of (2, 2) becomes (2, 2.001).
        range.y = std::max(range.y, range.x + 0.001f);
    }
};

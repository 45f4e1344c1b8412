/*
 * Multiplies sizes that the caller has already filled in, so it combines with other size scaling
 * instead of replacing it. Transfer moves the curve and range, and CheckConsistency then repairs
 * the range.
 */
#pragma once

// Scales the drawn size by a curve over the particle's mapped speed.

#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Math/Vector2.h"

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

    MinMaxCurve curve;
    Vector2f range;

    // Added to the particle's seed so that this module's random numbers differ from those of
    // modules with another offset.
    static constexpr uint32_t kRandomOffset = 0xF3857F6Fu;
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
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
        // Keeps the low end at least 0.001 below the high end: a range of (1, 1) becomes (0.999,
        // 1).
        range.x = std::min(range.x, range.y - 0.001f);
    }
};

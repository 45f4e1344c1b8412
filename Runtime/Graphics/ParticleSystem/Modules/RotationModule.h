#pragma once

// Sets the angular velocity from a curve over the particle's age.

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Math/Vector2.h"

class RotationModule : public ParticleSystemModule
{
public:
    RotationModule() : ParticleSystemModule(false) {}

    MinMaxCurve curve;

    static constexpr uint32_t kRandomOffset = 0x6AED452Eu;
    // Adds the curve's value to the angular velocity (cleared earlier in the step).
    void Update(ParticleSystemParticles& particles, size_t first, size_t end) const;
    // Turns every particle by the integral of the curve over its life so far.
    void UpdateProcedural(ParticleSystemParticles& particles) const;

    static const char* GetTypeString() { return "RotationModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
    }
    void CheckConsistency()
    {

    }
};

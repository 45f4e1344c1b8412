#pragma once

// Limits the particles' velocity per axis or in length.

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Math/Vector2.h"

class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule() : ParticleSystemModule(false), inWorldSpace(false), separateAxis(false), dampen(1.0f) {}

    MinMaxCurve x, y, z;
    MinMaxCurve magnitude;
    bool inWorldSpace;
    bool separateAxis;
    float dampen;

    static constexpr uint32_t kRandomOffset = 0x13371337u;
    // Reduces the excess of the total velocity over the limit by dampen, and
    // writes the result back into the stored velocity.
    void Update(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end) const;

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        // The two flags are stored in the opposite order of memory.
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
    void CheckConsistency()
    {
        dampen = ClampFloat(dampen, 0.0f, 1.0f);
        for (MinMaxCurve* c : {&x, &y, &z, &magnitude})
        {
            c->scalar = AtLeast(c->scalar, 0.0f);
            c->BuildCompactCurves();
        }
    }
};

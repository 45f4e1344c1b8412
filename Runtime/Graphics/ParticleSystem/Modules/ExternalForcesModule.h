#pragma once

// Scales the wind zones' pull on the particles.

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Math/Vector2.h"

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false), multiplier(1.0f) {}

    float multiplier;

    // The strength of a zone at time T (seconds since the level loaded), pulses included.
    static float WindStrength(float windMain, float pulseMagnitude, float pulseFrequency, float T);
    // Snapshots the active wind zones for the frame, in list order: where
    // each is, its forward axis (scale included), mode, radius and strength.
    void PrepareFrame(ParticleSystemState& state) const;
    static void ReleaseFrame(ParticleSystemState& state);
    void Update(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt) const;

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
    void CheckConsistency()
    {

    }
};

#pragma once

// The start values of new particles (lifetime, speed, colour, size,
// rotation), the gravity pull and the particle cap. Always enabled; its
// update runs first in every simulation step.

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

// Per-use constant of the start speed's random value.
const UInt32 kStartSpeedRandomOffset = 0x96AA4DE3u;

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    // A gravity step whose squared length is below this (the float with bit
    // pattern 0x322BCC76, just under 1e-8) leaves the velocities untouched.
    static const float kMinGravityStepSqr;

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier;
    float inheritVelocity;
    SInt32 maxNumParticles;
    ParticleRandom random;

    void ResetSeed(const ParticleSystemPlaybackSettings& settings);
    void Start(const ParticleSystemPlaybackSettings& settings, ParticleSystemParticles& particles,
               const Matrix4x4f& matrix, size_t from, float time);
    void StartQueued(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                     ParticleSystemParticles& particles, const QueuedEmission& record);
    Vector3f GetGravity(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state) const;
    void Update(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt) const;

    static const char* GetTypeString() { return "InitialModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        enabled = true;
        TransferEnabled(transfer);
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
    }
    void CheckConsistency();

private:
    void WriteParticle(ParticleSystemParticles& particles, size_t i, const Matrix4x4f& matrix, float lifetime,
                       float startLifetimeValue, float size, float angle, ColorRGBA32 color);
};

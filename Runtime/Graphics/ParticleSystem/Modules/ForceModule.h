/*
 * Declares a force that can be applied step by step or in closed form from a particle's age.
 * Transfer carries the curves and the two flags, but not the random generator, which is runtime
 * state. The stepwise and closed forms read the same curves, so a change to one needs its
 * counterpart in the other and in the bounds.
 */
#pragma once

// Accelerates particles by three curves over their age.

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Graphics/ParticleSystem/Modules/VelocityModule.h"

class ForceModule : public ParticleSystemModule
{
public:
    ForceModule() : ParticleSystemModule(false), inWorldSpace(false), randomizePerFrame(false) {}

    MinMaxCurve x, y, z;
    bool inWorldSpace;
    // Read by Update alone; UpdateProcedural takes its values from the particle's seed whatever
    // this says.
    bool randomizePerFrame;
    ParticleRandom random;

    static constexpr uint32_t kRandomOffset = 0x12460F3Bu;
    // Adds dt x acceleration to the velocity of particles [first, end); the
    // force accumulates in the stored velocity.
    void Update(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt);
    // Adds to the stored position and velocity, so both must hold their start values before each
    // call; a second call on the result would add the motion twice.
    void UpdateProcedural(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    void CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix,
                                   float time) const;

    static const char* GetTypeString() { return "ForceModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
    void CheckConsistency()
    {

    }
};

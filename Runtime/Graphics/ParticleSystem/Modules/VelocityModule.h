#pragma once

// Adds a velocity given by three curves over the particle's age.

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Math/Vector2.h"

// The box in which the integral (or double integral) over [0, 1] of a curve
// lies, per axis, carried into the particles' local axes when the curves are
// in world axes.
void IntegralBoundsOfCurves(const MinMaxCurve* curves[3], bool doubleIntegral, bool inWorldSpace,
                            const Matrix4x4f& matrix, float scale, Vector3f& boundsMin, Vector3f& boundsMax);

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() : ParticleSystemModule(false), inWorldSpace(false) {}

    MinMaxCurve x, y, z;
    bool inWorldSpace;

    static constexpr uint32_t kRandomOffset = 0xE0FBD834u;
    // The step's animated velocity of particles [first, end) (cleared earlier in the step).
    void Update(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end) const;
    // Moves every particle by the integral of the curves over its life so far.
    void UpdateProcedural(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    // The box of the displacements the curves can cause over time seconds.
    void CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix,
                                   float time) const;

    static const char* GetTypeString() { return "VelocityModule"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
    void CheckConsistency()
    {

    }
};

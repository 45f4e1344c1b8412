#pragma once

// Scales the drawn size by a curve over the particle's age.

#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGradients.h"
#include "Runtime/Math/Vector2.h"

class SizeModule : public ParticleSystemModule
{
public:
    SizeModule() : ParticleSystemModule(false) {}

    MinMaxCurve curve;

    static constexpr uint32_t kRandomOffset = 0x8D2C8431u;
    // Scales the drawn sizes of particles [first, end); a negative curve value draws size 0.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;

    static const char* GetTypeString() { return "SizeModule"; }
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

#pragma once

// The sub-emitters of a system: two slots each for particles being born,
// colliding and dying.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Serialize/PPtrTransfer.h"

namespace Tavro
{
class ParticleSystem;
}

enum SubEmitterKind
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterKindCount = 3,
};

class SubModule : public ParticleSystemModule
{
public:
    SubModule() : ParticleSystemModule(false) {}

    // Indexed by kind, then slot.
    PPtr<Tavro::ParticleSystem> subEmitters[kSubEmitterKindCount][2];

    // The sub-emitter systems of one kind that resolve, slot 0 before slot 1
    // and without gaps (up to two); returns how many.
    int GetSubEmitters(int kind, Tavro::ParticleSystem* out[2]) const;
    int GetBirthSubEmitters(Tavro::ParticleSystem* out[2]) const { return GetSubEmitters(kSubEmitterBirth, out); }
    int GetCollisionSubEmitters(Tavro::ParticleSystem* out[2]) const
    {
        return GetSubEmitters(kSubEmitterCollision, out);
    }
    int GetDeathSubEmitters(Tavro::ParticleSystem* out[2]) const { return GetSubEmitters(kSubEmitterDeath, out); }
    int CountBirthSubEmitters() const;
    // Birth, collision and death sub-emitters in this order (0 to 6).
    int GetAllSubEmitters(Tavro::ParticleSystem* out[6]) const;
    // Continuous emission of the birth sub-emitters along the lives of
    // particles [first, end) over a step of dt.
    void UpdateBirthSubEmitters(const ParticleSystemPlaybackSettings& settings, ParticleSystemState& state,
                                ParticleSystemParticles& particles, size_t first, size_t end, float dt) const;

    static const char* GetTypeString() { return "SubModule"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(subEmitters[kSubEmitterBirth][0], "subEmitterBirth");
        transfer.Transfer(subEmitters[kSubEmitterBirth][1], "subEmitterBirth1");
        transfer.Transfer(subEmitters[kSubEmitterCollision][0], "subEmitterCollision");
        transfer.Transfer(subEmitters[kSubEmitterCollision][1], "subEmitterCollision1");
        transfer.Transfer(subEmitters[kSubEmitterDeath][0], "subEmitterDeath");
        transfer.Transfer(subEmitters[kSubEmitterDeath][1], "subEmitterDeath1");
    }
    void CheckConsistency() {}
};

// Hands particle particleIndex of a parent to one sub-emitter: counts the
// sub-emitter's emission over [windowStart, windowStart + windowLength)
// and queues the spawn for the parent's end of update, or, during an
// immediate update, emits it into the sub-emitter at once. Returns the
// number of particles asked for.
int TriggerSubEmitter(EmissionState& emissionState, const SubEmitterSnapshot& snapshot,
                      const ParticleSystemPlaybackSettings& settings, ParticleSystemState& state,
                      const ParticleSystemParticles& particles, int kind, int slot, size_t particleIndex,
                      float windowStart, float windowLength, float duration);
// A particle's collision or death: every sub-emitter of that kind, in order.
void TriggerSubEmittersOnce(const ParticleSystemPlaybackSettings& settings, ParticleSystemState& state,
                            const ParticleSystemParticles& particles, int kind, size_t particleIndex);
// Removes particle index (death sub-emitters first); the last particle
// takes its place and count shrinks by one.
void KillParticle(const ParticleSystemPlaybackSettings& settings, ParticleSystemState& state,
                  ParticleSystemParticles& particles, size_t index, size_t& count);

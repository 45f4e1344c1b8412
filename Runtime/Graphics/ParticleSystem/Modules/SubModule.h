#pragma once

// The sub-emitters of a system: two slots each for particles being born,
// colliding and dying.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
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

    // The live sub-emitter systems of one kind, up to two; returns how many.
    int GetSubEmitters(int kind, Tavro::ParticleSystem* out[2]) const;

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

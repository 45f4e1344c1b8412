/*
 * Holds the settings of particle collisions, transfers and clamps them, and declares the steps
 * that use them. UpdatePlanes writes a plane list into ParticleSystemState, Update takes that
 * state along with the particles and reports Counts, and ReleasePlanes needs the state alone.
 * Beside its settings the module owns a plane cache that lasts from one update to the next.
 */
#pragma once

// Collisions of particles with up to six planes or, through the physics
// raycasts, with the world's colliders.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionPlaneCache.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Serialize/PPtrTransfer.h"

namespace Tavro
{
class Transform;
}

enum ParticleCollisionType
{
    // Stored as plain numbers through type, so existing values must keep their meaning.
    kParticleCollisionPlanes = 0,
    kParticleCollisionWorld = 1,
};

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxPlanes = 6;

    CollisionModule() : ParticleSystemModule(false) {}

    SInt32 type = kParticleCollisionPlanes;
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    BitField collidesWith;
    SInt32 quality = 0;
    float voxelSize = 0.5f;
    PPtr<Tavro::Transform> planes[kMaxPlanes];
    // Left out of Transfer, so planes learned from raycasts are not saved with the settings.
    CollisionPlaneCache cache;

    // What one update found, for tests and the benchmark.
    struct Counts
    {
        UInt32 raycast = 0, cached = 0, planes = 0;
    };

    // The frame's plane list from the plane transforms (main thread).
    void UpdatePlanes(const ParticleSystemPlaybackSettings& settings, ParticleSystemState& state) const;
    static void ReleasePlanes(ParticleSystemState& state);
    // Collides particles [first, count) for a step of dt; may remove
    // particles (death sub-emitters fire) and resizes the storage.
    Counts Update(const ParticleSystemPlaybackSettings& settings, ParticleSystemState& state,
                  ParticleSystemParticles& particles, size_t first, float dt);

    // Any number but 1 gives false, so an unknown stored type such as 7 does not count as world
    // collision.
    bool IsWorldCollision() const { return type == kParticleCollisionWorld; }

    static const char* GetTypeString() { return "CollisionModule"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Needs a name for each index below kMaxPlanes; raising the constant alone would leave
        // null names at the end.
        static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2",
                                                            "plane3", "plane4", "plane5"};
        TransferEnabled(transfer);
        transfer.Transfer(type, "type");
        for (int i = 0; i < kMaxPlanes; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Align();
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(quality, "quality");
        transfer.Align();
        transfer.Transfer(voxelSize, "voxelSize");
    }
    // Limits four of the settings: a dampen of 1.7 becomes 1, a bounce of 1.5 stays because its
    // range runs to 2, and a particleRadius of 0 rises to 0.01.
    void CheckConsistency()
    {
        dampen = ClampFloat(dampen, 0.0f, 1.0f);
        bounce = ClampFloat(bounce, 0.0f, 2.0f);
        energyLossOnCollision = ClampFloat(energyLossOnCollision, 0.0f, 1.0f);
        particleRadius = AtLeast(particleRadius, 0.01f);
    }
};

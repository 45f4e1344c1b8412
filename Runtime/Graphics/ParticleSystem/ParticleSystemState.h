#pragma once

// The serialized playback settings of a particle system and its run-time
// state, with the per-frame records of emission and sub-emitter hand-off.

#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace Tavro
{
class ParticleSystem;
}

struct ParticleSystemPlaybackSettings
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    UInt32 randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;

    // Right after every transfer of the settings.
    void Clamp()
    {
        // Written so that a NaN from a damaged file takes the lower bound too
        // (std::max would keep it and feed it to every curve and cycle).
        lengthInSec = lengthInSec >= 0.1f ? lengthInSec : 0.1f;
        startDelay = startDelay >= 0.0f ? startDelay : 0.0f;
        speed = speed >= 0.0f ? speed : 0.0f;
    }
};

struct ParticleSystemState;

// The direction matrix that carries values given in world axes (valuesInWorld)
// or in the system's local axes into the space the particles live in;
// false when the two spaces are the same and nothing needs carrying.
inline bool GetValuesToParticleSpace(const ParticleSystemPlaybackSettings& settings,
                                     const ParticleSystemState& state, bool valuesInWorld, Matrix4x4f& m);

// Where the next step's rate particles fall: the interval per particle as a
// share of the step, and the phase of the first one.
struct EmissionState
{
    float interval = 0.0f;
    float phase = 0.0f;

    void Clear() { interval = phase = 0.0f; }
};

// An emission recorded for procedural playback.
struct QueuedEmission
{
    float endTime;
    float age;
    float phase;
    float stepTimesInterval;
    SInt32 count;
    SInt32 rateCount;
    SInt32 reserved;
};

// The emission module's working data, copied whole so a snapshot counts
// exactly as the module does.
struct EmissionData
{
    SInt32 type = 0;
    MinMaxCurve rate;
    float burstTime[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    UInt16 burstCount[4] = {30, 30, 30, 30};
    UInt8 burstCountUsed = 0;
};

struct SubEmitterSnapshot
{
    EmissionData emission;
    float startDelay;
    float duration; // the largest float for a looping system
    Tavro::ParticleSystem* system;
    // The sub-emitter's particle cap: the job counts without reading the
    // other system.
    SInt32 maxParticles;
};

struct SubEmitterSpawn
{
    EmissionState emissionState;
    Vector3f position;
    Vector3f velocity;
    SInt32 kind;
    SInt32 slot;
    SInt32 count;
    SInt32 rateCount;
    float windowLength;
    float windowStart;
    float age;
};

// One active wind zone as the external-forces module reads it in a step.
struct WindZoneSnapshot
{
    Vector3f position;
    Vector3f direction; // the zone's forward axis in world space, scale included
    SInt32 mode;        // 0 directional, 1 spherical
    float radius;
    float strength;
};

struct ParticleSystemState
{
    float accumulatedTime = 0.0f;
    float delayRemaining = 0.0f;
    bool playing = false;
    bool stopped = true;
    bool stopEmitting = false;
    SInt32 raycastBudget = 0;
    SInt32 nextRaycastIndex = 0;
    bool isSubEmitter = false;
    bool frameUpdate = false;
    bool supportsProcedural = true;
    bool invalidateProcedural = false;
    bool culled = false;
    double cullTime = 0.0;
    SInt32 loopCount = 0;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity;
    Vector3f emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f minBounds;
    Vector3f maxBounds;
    float sizeMargin = 0.0f;
    float t = 0.0f;
    dynamic_array<SubEmitterSnapshot> subEmitters[3];
    dynamic_array<SubEmitterSpawn> pendingSpawns;
    size_t pendingSpawnCapacity = 0;
    dynamic_array<QueuedEmission> emissionQueue;
    EmissionState emissionState;
    // Per-frame scratch of the collision planes (normal and distance each)
    // and of the wind zones, from the pre-update to the end of the update.
    dynamic_array<Vector4f> collisionPlanes;
    dynamic_array<WindZoneSnapshot> windZones;

    ParticleSystemState()
    {
        localToWorld.SetIdentity();
        worldToLocal.SetIdentity();
    }
    // Not serialized: its transfer does nothing under every visitor.
    template<class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }
    void ReleaseFrameBuffers()
    {
        for (dynamic_array<SubEmitterSnapshot>& list : subEmitters)
            list.clear_dealloc();
        pendingSpawns.clear_dealloc();
        pendingSpawnCapacity = 0;
    }
};

inline bool GetValuesToParticleSpace(const ParticleSystemPlaybackSettings& settings,
                                     const ParticleSystemState& state, bool valuesInWorld, Matrix4x4f& m)
{
    const bool particlesLocal = settings.moveWithTransform;
    if (particlesLocal != valuesInWorld)
        return false;
    m = particlesLocal ? state.worldToLocal : state.localToWorld;
    return true;
}

// The three values in [0, 1] of a generator seeded with seed: the per-axis
// random factors of the velocity, force and clamp modules.
inline void RandomTripleFromSeed(uint32_t seed, float out[3])
{
    ParticleRandom generator(seed);
    out[0] = generator.Value01();
    out[1] = generator.Value01();
    out[2] = generator.Value01();
}

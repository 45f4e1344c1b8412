/*
 * Turns events in a parent's particles into emission by its sub-emitters. Birth sub-emitters emit
 * along each particle's life through UpdateBirthSubEmitters, while collisions and deaths go
 * through TriggerSubEmittersOnce; both end in TriggerSubEmitter. That function works from the
 * snapshots in the parent's state and either queues a spawn there or emits it at once.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"

#include <limits>

#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

// Entries of out past the returned count are left as they were, and a kind out of range writes
// none.
int SubModule::GetSubEmitters(int kind, Tavro::ParticleSystem* out[2]) const
{
    if (kind < 0 || kind >= kSubEmitterKindCount)
        return 0;
    int n = 0;
    for (int slot = 0; slot < 2; ++slot)
    {
        Tavro::ParticleSystem* system = subEmitters[kind][slot];
        if (system != nullptr)
            out[n++] = system;
    }
    return n;
}

int SubModule::CountBirthSubEmitters() const
{
    Tavro::ParticleSystem* out[2];
    return GetBirthSubEmitters(out);
}

int SubModule::GetAllSubEmitters(Tavro::ParticleSystem* out[6]) const
{
    // GetSubEmitters writes only the slots it fills, so the rest are nulled here. Before each kind
    // n is at most twice the kind, which leaves room for two more.
    for (int i = 0; i < 6; ++i)
        out[i] = nullptr;
    int n = 0;
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
        n += GetSubEmitters(kind, out + n);
    return n;
}

void SubModule::UpdateBirthSubEmitters(const ParticleSystemPlaybackSettings& settings, ParticleSystemState& state,
                                       ParticleSystemParticles& particles, size_t first, size_t end,
                                       float dt) const
{
    const dynamic_array<SubEmitterSnapshot>& births = state.subEmitters[kSubEmitterBirth];
    // Each birth slot needs its own array of per-particle accumulators; a slot without one is not
    // emitted.
    const int accumulators = std::min(int(births.size()), particles.numEmitAccumulators);
    for (int i = 0; i < accumulators; ++i)
    {
        const SubEmitterSnapshot& s = births[size_t(i)];
        float* accumulator = particles.emitAccumulator[i].data();
        for (size_t j = first; j < end; ++j)
        {
            // The lifetime is already reduced by this step: this is the age at its start.
            const float a =
                std::max(particles.startLifetime[j] - particles.lifetime[j] - dt, 0.0f) - s.startDelay;
            // With a start lifetime of 5, 3.9 left, a dt of 0.1 and a delay of 0.5, a is 0.5.
            // Before the delay has passed or once the duration is over, the accumulator stays
            // untouched.
            if (a < 0.0f || a >= s.duration)
                continue;
            // Only the phase lasts between steps, kept per particle and slot, so emission carries
            // on from where the last step left it.
            EmissionState emission;
            emission.interval = 0.0f;
            emission.phase = accumulator[j];
            TriggerSubEmitter(emission, s, settings, state, particles, kSubEmitterBirth, i, j, a, dt, s.duration);
            accumulator[j] = emission.phase;
        }
    }
}

int TriggerSubEmitter(EmissionState& emissionState, const SubEmitterSnapshot& snapshot,
                      const ParticleSystemPlaybackSettings& settings, ParticleSystemState& state,
                      const ParticleSystemParticles& particles, int kind, int slot, size_t particleIndex,
                      float windowStart, float windowLength, float duration)
{
    Vector3f position = particles.position[particleIndex];
    Vector3f velocity = particles.velocity[particleIndex] + particles.animatedVelocity[particleIndex];
    // With moveWithTransform the particles are in the system's local axes, but a spawn carries
    // world position and velocity.
    if (settings.moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
    // The window stops at the end of the duration, while windowLength still holds the full step.
    const float windowEnd = std::min(windowStart + windowLength, duration);
    // The snapshot's cap: the job does not read the other system.
    const EmissionCount count = ComputeEmissionCount(snapshot.emission, emissionState, velocity, windowStart,
                                                     windowEnd, windowLength, duration, snapshot.maxParticles);
    if (count.total == 0)
        return 0;
    SubEmitterSpawn spawn;
    spawn.emissionState = emissionState;
    spawn.position = position;
    spawn.velocity = velocity;
    spawn.kind = kind;
    spawn.slot = slot;
    spawn.count = count.total;
    spawn.rateCount = count.rateCount;
    spawn.windowLength = windowLength;
    spawn.windowStart = windowStart;
    spawn.age = 0.0f;
    // During the frame update this may run on a worker, so the other system must not be touched
    // and the spawn waits in the parent's queue. The queue does not grow past its set capacity: a
    // spawn that finds it full is dropped, yet its count is still returned.
    if (!state.frameUpdate)
    {
        if (snapshot.system != nullptr)
            snapshot.system->EmitSpawn(spawn, true);
    }
    else if (state.pendingSpawns.size() < state.pendingSpawnCapacity)
    {
        state.pendingSpawns.push_back(spawn);
    }
    return count.total;
}

void TriggerSubEmittersOnce(const ParticleSystemPlaybackSettings& settings, ParticleSystemState& state,
                            const ParticleSystemParticles& particles, int kind, size_t particleIndex)
{
    const dynamic_array<SubEmitterSnapshot>& list = state.subEmitters[kind];
    for (size_t s = 0; s < list.size(); ++s)
    {
        // A fresh state and a tiny window at time 0 take only the very start of the sub-emitter's
        // emission, and nothing carries over from one event to the next.
        EmissionState fresh;
        TriggerSubEmitter(fresh, list[s], settings, state, particles, kind, int(s), particleIndex, 0.0f, 0.0001f,
                          1.0f);
    }
}

void KillParticle(const ParticleSystemPlaybackSettings& settings, ParticleSystemState& state,
                  ParticleSystemParticles& particles, size_t index, size_t& count)
{
    // The death spawn reads the particle's position and velocity, so it must come before the last
    // particle overwrites them. The count must be at least 1 on entry, and a caller walking
    // forwards has to visit the same index again.
    if (!state.subEmitters[kSubEmitterDeath].empty())
        TriggerSubEmittersOnce(settings, state, particles, kSubEmitterDeath, index);
    particles.CopyParticle(index, count - 1);
    --count;
}

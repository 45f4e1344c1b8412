/*
 * Advances a particle system through a frame. PreUpdate takes the transform and readies the
 * particle arrays, sub-emitter snapshots and scratch buffers, Update cuts the time into steps, and
 * EndUpdate hands over pending spawns and frees the scratch; they must run in that order, as
 * UpdateImmediate does. In each step the living particles are simulated first and new ones emitted
 * after, each newborn being aged by its own share of the step. When emissions are queued, the
 * steps only record them, and the particles are then rebuilt from the records by formula. The
 * cycle time, accumulated time and emission phase in m_State carry over from frame to frame.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Input/TimeManager.h"

namespace Tavro
{

namespace
{
const float kLargestFreeStep = 0.03f;
const float kMinimumStep = 0.00001f;
// Matches the limit at which EstimateFrameParticles stops counting; raising this one alone would
// have no effect for a single snapshot.
const size_t kPendingSpawnCap = 1024;

float FixedDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

// A script's NaN acts as 0.
float Sanitize(float v)
{
    return v == v ? v : 0.0f;
}
} // namespace

// Moves the particles that waited in the incoming store to the end of the live ones. The incoming
// store is emptied afterwards, so calling this again adds nothing twice.
void ParticleSystem::MergeIncoming()
{
    size_t incoming = m_IncomingParticles.GetParticleCount();
    if (incoming == 0)
        return;
    size_t live = m_Particles.GetParticleCount();
    // The store grows first; live, the old count, is where the incoming particles begin.
    m_Particles.Resize(live + incoming);
    m_Particles.AppendAll(m_IncomingParticles, live, m_Particles.usesAxisOfRotation,
                          m_Particles.numEmitAccumulators > 0);
    m_IncomingParticles.Resize(0);
}

void ParticleSystem::PreUpdate(float deltaTime, bool fixedStep)
{
    (void)fixedStep;
    ParticleSystemState& state = *m_State;
    // Must be read before TakeTransform renews the matrix, or the distance moved would be lost.
    Vector3f previous = state.localToWorld.GetPosition();
    TakeTransform();
    // A move of 0.5 in 0.02 seconds gives a speed of 25. Below the time limit the last velocity
    // stays, which also avoids a division by zero. Local particles follow the transform by
    // themselves, so their emitter velocity is zero.
    if (state.playing && deltaTime > 0.0001f)
        state.emitterVelocity = m_Settings->moveWithTransform
                                    ? Vector3f(0.0f, 0.0f, 0.0f)
                                    : (state.localToWorld.GetPosition() - previous) / deltaTime;
    MergeIncoming();
    ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleSystemMesh)
        renderer->EnsureHierarchyRotationAxes(*this);
    // Both stores get the array, since newborns are written to either one and MergeIncoming joins
    // them.
    if (m_RotationModule->enabled || m_RotationBySpeedModule->enabled)
    {
        m_Particles.SetUsesAngularVelocity();
        m_IncomingParticles.SetUsesAngularVelocity();
    }
    if (m_SubModule->enabled)
    {
        const int births = m_SubModule->CountBirthSubEmitters();
        // One accumulator per birth sub-emitter for each particle, again in both stores.
        if (births > 0)
        {
            m_Particles.SetAccumulatorCount(births);
            m_IncomingParticles.SetAccumulatorCount(births);
        }
    }
    RebuildSubEmitterSnapshots();
    size_t snapshots = 0;
    for (const dynamic_array<SubEmitterSnapshot>& list : state.subEmitters)
        snapshots += list.size();
    state.pendingSpawns.clear();
    state.pendingSpawnCapacity = 0;
    // Only a frame update reserves room for pending spawns. UpdateImmediate clears frameUpdate, so
    // there the capacity stays 0. An estimate of 35 with 2 snapshots reserves 70.
    if (state.frameUpdate && snapshots > 0)
    {
        const size_t estimate = size_t(EstimateFrameParticles(deltaTime));
        state.pendingSpawnCapacity = std::min<size_t>(estimate * snapshots, kPendingSpawnCap);
        state.pendingSpawns.reserve(state.pendingSpawnCapacity);
    }
    if (m_CollisionModule->enabled)
        m_CollisionModule->UpdatePlanes(*m_Settings, state);
    if (m_ExternalForcesModule->enabled)
        m_ExternalForcesModule->PrepareFrame(state);
}

// The spawns are handed over first because ReleaseFrameBuffers frees their list and the snapshots.
void ParticleSystem::EndUpdate()
{
    HandPendingSpawns();
    CollisionModule::ReleasePlanes(*m_State);
    ExternalForcesModule::ReleaseFrame(*m_State);
    m_State->ReleaseFrameBuffers();
    MergeIncoming();
    if (ParticleSystemRenderer* renderer = GetRenderer())
    {
        AABB bounds;
        renderer->CalculateHierarchyBounds(*this, bounds);
        renderer->SetLocalBounds(bounds);
    }
}

void ParticleSystem::UpdateImmediate(float deltaTime, bool fixedStep, bool queueEmissions, int raycastBudget)
{
    m_State->frameUpdate = false;
    // While this entry lives, EmitSpawn refuses immediate spawns that lead back to this system.
    ImmediateChainEntry entry(this);
    PreUpdate(deltaTime, fixedStep);
    Update(m_Particles, deltaTime, fixedStep, queueEmissions, raycastBudget);
    EndUpdate();
}

// Makes the system simulate particles it was given without starting its own emission: playing lets
// Update run the steps, while stopEmitting keeps RunSteps from emitting. An inactive system is
// left as it is.
void ParticleSystem::StartForScriptEmit()
{
    if (!IsActiveInScene())
        return;
    m_State->playing = true;
    m_State->stopEmitting = true;
    AddToLiveList();
}

// Adds the scaled time to the accumulator and runs as many whole steps as fit. A system that is
// not playing only has its bounds renewed.
void ParticleSystem::Update(ParticleSystemParticles& particles, float deltaTime, bool fixedStep,
                            bool queueEmissions, int raycastBudget)
{
    ParticleSystemState& state = *m_State;
    m_LastStepCount = 0;
    state.raycastBudget = raycastBudget;
    // A NaN time or speed and a negative speed all count as 0, so the accumulator can neither run
    // backwards nor become NaN.
    const float scaled = Sanitize(deltaTime) * std::max(Sanitize(m_Settings->speed), 0.0f);
    float step;
    if (fixedStep)
        step = FixedDeltaTime();
    else
        step = scaled > kLargestFreeStep ? scaled / std::ceil(scaled / kLargestFreeStep) : scaled;
    // The negated comparison also catches a NaN step, which would otherwise never end the loop in
    // RunSteps properly.
    if (!(step >= kMinimumStep))
        return;
    if (state.playing)
    {
        state.accumulatedTime += scaled;
        // Emission over distance is counted once for the whole frame, not per step, and before the
        // steps run. At time 4.9 with 0.2 accumulated and a looping length of 5, the curves are
        // read at 0.1.
        if (m_EmissionModule.GetType() == kEmissionRateOverDistance)
        {
            float t0 = state.t;
            float t1 = state.t + state.accumulatedTime;
            t1 = m_Settings->looping ? std::fmod(t1, m_Settings->lengthInSec) : std::min(t1, m_Settings->lengthInSec);
            if (m_EmissionModule.enabled)
            {
                EmissionCount count =
                    m_EmissionModule.ComputeCount(state.emissionState, state.emitterVelocity, t0, t1, scaled,
                                                  m_Settings->lengthInSec, m_InitialModule.maxNumParticles);
                EmitNow(particles, count.total, count.rateCount, t1, scaled, 0);
            }
        }
        RunSteps(particles, step, queueEmissions);
        if (queueEmissions)
            PlayQueuedEmissions();
    }
    UpdateBounds();
}

// Moves the cycle time on by one step and ages the pending spawns with it, so that EmitSpawn later
// knows how much time to catch up on.
void ParticleSystem::AdvanceTime(float d)
{
    ParticleSystemState& state = *m_State;
    state.t += d;
    for (SubEmitterSpawn& spawn : state.pendingSpawns)
        spawn.age += d;
    if (m_Settings->looping)
    {
        // The usual wrap of a single cycle: 5.5 with a length of 5 becomes 0.5 and counts one
        // loop.
        if (state.t > m_Settings->lengthInSec)
        {
            state.t -= m_Settings->lengthInSec;
            state.loopCount += 1;
        }
        // A skipped span can be many cycles long.
        if (state.t > m_Settings->lengthInSec)
        {
            float cycles = std::floor(state.t / m_Settings->lengthInSec);
            state.t -= cycles * m_Settings->lengthInSec;
            // The limit keeps the conversion to int within range.
            state.loopCount += int(std::min(cycles, 1e9f));
        }
    }
    else
    {
        state.t = std::min(state.t, m_Settings->lengthInSec);
    }
}

// Does the work of AdvanceTime for a long span without simulating, in double so that large spans
// keep their fractions. From time 1 with a length of 5, skipping 12 gives 13: two loops and a new
// time of 3.
void ParticleSystem::SkipTime(double d)
{
    ParticleSystemState& state = *m_State;
    for (SubEmitterSpawn& spawn : state.pendingSpawns)
        spawn.age += float(d);
    const double L = double(m_Settings->lengthInSec);
    const double t = double(state.t) + d;
    if (!m_Settings->looping)
    {
        state.t = float(std::min(t, L));
        return;
    }
    const double cycles = std::floor(t / L);
    // Rounding can push the remainder slightly outside the cycle, so it is clamped to it.
    state.t = float(std::min(std::max(t - cycles * L, 0.0), L));
    state.loopCount += int(std::min(cycles, 1e9));
}

// Spends the accumulated time in whole steps; what is left below one step waits in the accumulator
// for the next call.
void ParticleSystem::RunSteps(ParticleSystemParticles& particles, float step, bool queueEmissions)
{
    ParticleSystemState& state = *m_State;
    if (state.delayRemaining > 0.0f)
    {
        // The old delay is kept because both lines need it. A delay of 0.5 with 0.75 accumulated
        // ends the delay and leaves 0.25 to simulate.
        float delay = state.delayRemaining;
        state.delayRemaining = std::max(delay - state.accumulatedTime, 0.0f);
        state.accumulatedTime = std::max(state.accumulatedTime - delay, 0.0f);
    }
    if (state.accumulatedTime < step)
        return;
    // Nothing older than the longest life (and its sub-emitter chain) can
    // still be alive: a huge span (a speed or simulate time of 1e9) runs
    // only the steps of that window; the rest just advances the cycle.
    float window = std::max(m_InitialModule.startLifetime.GetValueRange().highest, GetSubEmitterChainLength());
    // One step more than the window needs, as a margin for rounding.
    double windowSteps = std::ceil(double(window) / double(step)) + 1.0;
    double needed = std::floor(double(state.accumulatedTime) / double(step));
    if (needed > windowSteps)
    {
        // In double: at such spans a float has no room left for the window.
        const double accumulated = double(state.accumulatedTime);
        // The fraction of a step is kept so that the step rhythm does not shift. With a window of
        // 5, a step of 0.5 and 100.25 accumulated, 11 steps plus 0.25 are kept, 5.75 in all, and
        // 94.5 is skipped.
        const double keep = windowSteps * double(step) + std::fmod(accumulated, double(step));
        SkipTime(accumulated - keep);
        state.accumulatedTime = float(keep);
        // The end may lie inside the skipped span, and then the remaining steps must not emit.
        if (!m_Settings->looping && state.t >= m_Settings->lengthInSec)
            state.stopped = state.stopEmitting = true;
    }
    // The number of steps still to come after the current one: 1.0 accumulated with a step of 0.25
    // counts 3, 2, 1, 0. EmitNow uses it to place newborns on the emitter's path.
    int remaining = int(std::floor(state.accumulatedTime / step)) - 1;
    while (state.accumulatedTime >= step)
    {
        float t0 = state.t;
        AdvanceTime(step);
        float t1 = state.t;
        ++m_LastStepCount;
        // Set before the emission test further down, so the step that reaches the end of a system
        // that does not loop emits nothing.
        if (!m_Settings->looping && t1 >= m_Settings->lengthInSec)
            state.stopped = state.stopEmitting = true;
        // The living particles move before the step's emission, so newborns are not given a full
        // step on top of their own share. In queued mode only the ages of the records advance.
        if (!queueEmissions)
            SimulationStep(particles, 0, step);
        else
            for (QueuedEmission& q : state.emissionQueue)
                q.age += step;
        // The distance type was already served once in Update, so it is left out here.
        if (m_EmissionModule.GetType() != kEmissionRateOverDistance && !state.stopEmitting &&
            m_EmissionModule.enabled)
        {
            EmissionCount count =
                m_EmissionModule.ComputeCount(state.emissionState, state.emitterVelocity, t0, t1, step,
                                              m_Settings->lengthInSec, m_InitialModule.maxNumParticles);
            if (queueEmissions)
                QueueEmission(t1, step, count);
            else
                EmitNow(particles, count.total, count.rateCount, t1, step, std::max(remaining, 0));
        }
        state.accumulatedTime -= step;
        // Particles that arrived in the incoming store during the step join now and take part in
        // the next one.
        MergeIncoming();
        // The wind zones are looked up by the bounds.
        if (!queueEmissions && state.accumulatedTime >= step && m_ExternalForcesModule->enabled)
            UpdateBounds();
        --remaining;
    }
}

void ParticleSystem::KillParticle(ParticleSystemParticles& particles, size_t index, size_t& count)
{
    ::KillParticle(*m_Settings, *m_State, particles, index, count);
}

// Runs the enabled modules on [first, end), either a whole range or a single newborn. The order is
// part of the result: each module sees what the earlier ones wrote, so the clamp follows the
// velocity and force modules, and rotation by speed comes after the clamp.
void ParticleSystem::UpdateModules(ParticleSystemParticles& particles, size_t first, size_t end, float dt)
{
    const ParticleSystemPlaybackSettings& settings = *m_Settings;
    const ParticleSystemState& state = *m_State;
    m_InitialModule.Update(settings, state, particles, first, end, dt);
    if (m_RotationModule->enabled)
        m_RotationModule->Update(particles, first, end);
    if (m_VelocityModule->enabled)
        m_VelocityModule->Update(settings, state, particles, first, end);
    if (m_ForceModule->enabled)
        m_ForceModule->Update(settings, state, particles, first, end, dt);
    if (m_ExternalForcesModule->enabled)
        m_ExternalForcesModule->Update(settings, state, particles, first, end, dt);
    if (m_ClampVelocityModule->enabled)
        m_ClampVelocityModule->Update(settings, state, particles, first, end);
    if (m_RotationBySpeedModule->enabled)
        m_RotationBySpeedModule->Update(particles, first, end);
}

// One step for the particles from first on; those before it are left alone, which lets EmitSpawn
// catch up only its newborns. The dead are removed before the move, so no work is spent on them.
void ParticleSystem::SimulationStep(ParticleSystemParticles& particles, size_t first, float dt)
{
    size_t count = particles.GetParticleCount();
    UpdateModules(particles, first, count, dt);
    for (size_t i = first; i < count;)
    {
        // lifetime is the time left. After a kill i stays, because another particle may now be in
        // that slot and still has to be aged.
        particles.lifetime[i] -= dt;
        if (particles.lifetime[i] < 0.0f)
            KillParticle(particles, i, count);
        else
            ++i;
    }
    particles.Resize(count);
    // The two velocities are stored apart and only added here, for the movement.
    for (size_t i = first; i < count; ++i)
        particles.position[i] = particles.position[i] + (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
    if (particles.usesAngularVelocity)
    {
        for (size_t i = first; i < count; ++i)
            particles.rotation[i] += dt * particles.angularVelocity[i];
    }
    // Runs after the movement, so birth sub-emitters see the particles' new positions.
    if (m_SubModule->enabled)
        m_SubModule->UpdateBirthSubEmitters(*m_Settings, *m_State, particles, first, count, dt);
    if (m_CollisionModule->enabled)
        m_CollisionModule->Update(*m_Settings, *m_State, particles, first, dt);
}

// Adds up to count particles and brings each to its state at the end of the step. The first
// rateCount are spread over the step; the rest, from bursts, are born at its end with no age.
void ParticleSystem::EmitNow(ParticleSystemParticles& particles, int count, int rateCount, float curveTime,
                             float stepLength, int remainingSteps, const Matrix4x4f* spawnMatrix)
{
    if (count <= 0)
        return;
    ParticleSystemState& state = *m_State;
    size_t from = particles.GetParticleCount();
    size_t cap = size_t(std::max(m_InitialModule.maxNumParticles, 0));
    // With 990 live particles, a cap of 1000 and a count of 20, only 10 are made.
    size_t newCount = std::min(cap, from + size_t(count));
    particles.Resize(newCount);
    // If the cap now lies below the live count, the store has just been cut to the cap, and there
    // are no newborns to start.
    if (newCount < from)
        from = newCount;
    // Newborns start in the space the particles live in: a spawn brings its own matrix, local
    // particles need none, and world particles take the system's transform.
    Matrix4x4f matrix;
    if (spawnMatrix != nullptr)
        matrix = *spawnMatrix;
    else if (m_Settings->moveWithTransform)
        matrix.SetIdentity();
    else
        matrix = state.localToWorld;
    m_InitialModule.Start(*m_Settings, particles, matrix, from, curveTime);
    if (m_ShapeModule.enabled)
        m_ShapeModule.Start(state, particles, matrix, from);
    const float t = curveTime / m_Settings->lengthInSec;
    for (size_t i = from; i < newCount; ++i)
    {
        // Until here velocity holds only the start direction. The speed comes from the particle's
        // seed, so PlayQueuedEmissions, which uses the same expression, finds the same value.
        float speed = m_InitialModule.startSpeed.Evaluate(
            t, RandomValueFromSeed(particles.randomSeed[i] + kStartSpeedRandomOffset));
        particles.velocity[i] =
            particles.velocity[i] * speed + state.emitterVelocity * m_InitialModule.inheritVelocity;
    }
    size_t end = newCount;
    // k is the newborn's place in the step; a particle moved into the slot
    // of one that died at birth keeps that place.
    size_t k = 0;
    for (size_t i = from; i < end;)
    {
        // f is the share of the step the newborn has already lived. With interval 0.25 and phase
        // 0.5, the first two get 0.125 and 0.375; in a step of 0.04 that is 0.005 and 0.015
        // seconds.
        float f = int(k) < rateCount
                      ? ClampFloat((float(k) + state.emissionState.phase) * state.emissionState.interval, 0.0f, 1.0f)
                      : 0.0f;
        float a = f * stepLength;
        UpdateModules(particles, i, i + 1, a);
        // Moves the newborn back to where the emitter was at its birth. At speed 10 with a step of
        // 0.02, f of 0.5 and one step remaining, that is 10 * 1.5 * 0.02 = 0.3.
        particles.position[i] =
            particles.position[i] - state.emitterVelocity * ((f + float(remainingSteps)) * stepLength);
        particles.lifetime[i] -= a;
        // A particle whose life is shorter than its share dies at once; neither i nor k advances,
        // so the next one takes over both.
        if (particles.lifetime[i] < 0.0f)
        {
            KillParticle(particles, i, end);
            continue;
        }
        particles.position[i] = particles.position[i] + (particles.velocity[i] + particles.animatedVelocity[i]) * a;
        if (particles.usesAngularVelocity)
            particles.rotation[i] += particles.angularVelocity[i] * a;
        if (m_SubModule->enabled)
            m_SubModule->UpdateBirthSubEmitters(*m_Settings, state, particles, i, i + 1, a);
        ++i;
        ++k;
    }
    // Cuts off the slots of the newborns that died.
    particles.Resize(end);
}

// Records an emission instead of making particles. The record keeps the phase and the seconds
// between particles, a step of 0.04 with interval 0.25 giving 0.01, from which the replay finds
// each particle's age.
void ParticleSystem::QueueEmission(float endTime, float step, const EmissionCount& count)
{
    ParticleSystemState& state = *m_State;
    int queued = 0;
    for (const QueuedEmission& q : state.emissionQueue)
        queued += q.count;
    // The cap applies to the sum over the queue: with 95 queued, 10 new and a cap of 100, the
    // record gets 5.
    int n = std::min(std::max(m_InitialModule.maxNumParticles, 0), queued + count.total);
    if (n == queued)
        return;
    QueuedEmission record = {endTime, 0.0f, state.emissionState.phase, step * state.emissionState.interval,
                             n - queued, count.rateCount, 0};
    state.emissionQueue.push_back(record);
}

// Rebuilds all particles from the queue each time, computing each state directly from its age, so
// the cost does not depend on how many steps have passed.
void ParticleSystem::PlayQueuedEmissions()
{
    ParticleSystemState& state = *m_State;
    m_Particles.Resize(0);
    Matrix4x4f matrix;
    if (m_Settings->moveWithTransform)
        matrix.SetIdentity();
    else
        matrix = state.localToWorld;
    const Vector3f g = m_InitialModule.GetGravity(*m_Settings, state);
    for (size_t r = 0; r < state.emissionQueue.size();)
    {
        const QueuedEmission record = state.emissionQueue[r];
        size_t from = m_Particles.GetParticleCount();
        m_InitialModule.StartQueued(*m_Settings, state, m_Particles, record);
        if (m_ShapeModule.enabled)
            m_ShapeModule.Start(state, m_Particles, matrix, from);
        size_t end = m_Particles.GetParticleCount();
        const float t = record.endTime / m_Settings->lengthInSec;
        for (size_t i = from; i < end; ++i)
        {
            size_t k = i - from;
            float speed = m_InitialModule.startSpeed.Evaluate(
                t, RandomValueFromSeed(m_Particles.randomSeed[i] + kStartSpeedRandomOffset));
            Vector3f v = m_Particles.velocity[i] * speed;
            // Rate particles are older the later they stand in the record: age 0.1, phase 0.5 and
            // spacing 0.01 make the second one 0.115 old. Burst particles have just the record's
            // age.
            float age = record.age + (float(k) + record.phase) * record.stepTimesInterval *
                                         (int(k) < record.rateCount ? 1.0f : 0.0f);
            // Motion under constant gravity in closed form: start plus v * age plus half of g *
            // age squared. The stored velocity must follow the same formula.
            m_Particles.position[i] = m_Particles.position[i] + v * age + g * (age * age * 0.5f);
            m_Particles.velocity[i] = v + g * age;
        }
        // A record that yields no particles is replaced by the last one. r stays, so the moved
        // record is handled next; the order of the queue is not kept.
        if (end == from)
        {
            state.emissionQueue[r] = state.emissionQueue.back();
            state.emissionQueue.pop_back();
        }
        else
        {
            ++r;
        }
    }
    if (m_RotationModule->enabled)
        m_RotationModule->UpdateProcedural(m_Particles);
    if (m_VelocityModule->enabled)
        m_VelocityModule->UpdateProcedural(*m_Settings, state, m_Particles);
    if (m_ForceModule->enabled)
        m_ForceModule->UpdateProcedural(*m_Settings, state, m_Particles);
}

// Finds the box of the particles in the space they live in. In procedural mode it covers every
// place a particle can reach during its life; otherwise it encloses the current positions, which
// takes a pass over all of them.
void ParticleSystem::UpdateBounds()
{
    ParticleSystemState& state = *m_State;
    const size_t count = m_Particles.GetParticleCount();
    if (count == 0)
    {
        // Without particles the box is a point at the origin, with no margin added.
        state.minBounds = state.maxBounds = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    if (CanUseProceduralMode())
    {
        lo = hi = Vector3f(0.0f, 0.0f, 0.0f);
        float T = m_InitialModule.startLifetime.GetValueRange().highest;
        CurveRange speed = m_InitialModule.startSpeed.GetValueRange();
        // The farthest travel along the z axis: speeds from 2 to 5 with a life of 3 reach from 6
        // to 15. Min and Max sort the ends, as the speeds may be negative.
        Vector3f a(0.0f, 0.0f, speed.lowest * T), b(0.0f, 0.0f, speed.highest * T);
        lo = Min(lo, Min(a, b));
        hi = Max(hi, Max(a, b));
        if (m_ShapeModule.enabled)
        {
            Vector3f smin, smax;
            m_ShapeModule.CalculateProceduralBounds(smin, smax, state.emitterScale, speed.lowest * T,
                                                    speed.highest * T);
            lo = Min(lo, smin);
            hi = Max(hi, smax);
        }
        // The drop over the longest life widens the box only on the side it points to: gravity of
        // -10 over 2 seconds lowers lo by 20 and leaves hi alone.
        Vector3f d = m_InitialModule.GetGravity(*m_Settings, state) * (T * T * 0.5f);
        hi = hi + Max(d, Vector3f(0.0f, 0.0f, 0.0f));
        lo = lo + Min(d, Vector3f(0.0f, 0.0f, 0.0f));
        if (m_VelocityModule->enabled)
        {
            Vector3f vmin, vmax;
            m_VelocityModule->CalculateProceduralBounds(vmin, vmax, state.localToWorld, T);
            lo = lo + vmin;
            hi = hi + vmax;
        }
        if (m_ForceModule->enabled)
        {
            Vector3f fmin, fmax;
            m_ForceModule->CalculateProceduralBounds(fmin, fmax, state.localToWorld, T);
            lo = lo + fmin;
            hi = hi + fmax;
        }
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
        {
            lo = Min(lo, m_Particles.position[i]);
            hi = Max(hi, m_Particles.position[i]);
        }
        // Stretched particles reach back along their velocity.
        ParticleSystemRenderer* renderer = GetRenderer();
        if (renderer != nullptr && renderer->GetRenderMode() == kParticleSystemStretched)
        {
            const float velocityScale = renderer->GetVelocityScale(), lengthScale = renderer->GetLengthScale();
            for (size_t i = 0; i < count; ++i)
            {
                const Vector3f v = m_Particles.velocity[i] + m_Particles.animatedVelocity[i];
                const float vv = SqrMagnitude(v);
                // A particle nearly at rest has no usable direction, and the division by its speed
                // below would blow up.
                if (vv <= 0.00001f)
                    continue;
                // At speed 4 with velocity scale 0.5, length scale 2 and size 1, the factor is 0.5
                // + 2 / 4 = 1, so the tail lies 4 units behind.
                const Vector3f tail =
                    m_Particles.position[i] - v * (velocityScale + lengthScale * m_Particles.size[i] / std::sqrt(vv));
                lo = Min(lo, tail);
                hi = Max(hi, tail);
            }
        }
    }
    // The positions are only centres, so the box grows by the largest size: a start size of 2 and
    // a size curve up to 1.5 give 0.71 * 2 * 1.5 = 2.13. state.sizeMargin can raise this further.
    float margin = 0.71f * m_InitialModule.startSize.GetValueRange().highest;
    if (m_SizeModule->enabled)
        margin *= m_SizeModule->curve.GetValueRange().highest;
    if (m_SizeBySpeedModule->enabled)
        margin *= m_SizeBySpeedModule->curve.GetValueRange().highest;
    margin = std::max(margin, state.sizeMargin);
    const Vector3f m(margin, margin, margin);
    state.minBounds = lo - m;
    state.maxBounds = hi + m;
}

// Tells whether the particles can be rebuilt from the emission queue alone. Any feature that
// PlayQueuedEmissions cannot replay has to be refused here, so a new module needs a place in both.
bool ParticleSystem::ComputeSupportsProcedural() const
{
    // World particles stay where they were emitted, and the queue records hold no past transforms.
    if (!m_Settings->moveWithTransform)
        return false;
    SInt16 lifetimeMode = m_InitialModule.startLifetime.minMaxState;
    if (lifetimeMode != kMinMaxScalar && lifetimeMode != kMinMaxCurve)
        return false;
    // This type emits directly from Update and never enters the queue.
    if (m_EmissionModule.GetType() == kEmissionRateOverDistance)
        return false;
    if (m_ExternalForcesModule->enabled || m_ClampVelocityModule->enabled || m_RotationBySpeedModule->enabled ||
        m_CollisionModule->enabled || m_SubModule->enabled)
        return false;
    if (m_RotationModule->enabled && !m_RotationModule->curve.CanBuildSegmented())
        return false;
    if (m_VelocityModule->enabled &&
        !(m_VelocityModule->x.CanBuildSegmented() && m_VelocityModule->y.CanBuildSegmented() &&
          m_VelocityModule->z.CanBuildSegmented()))
        return false;
    // Besides needing suitable curves, a force randomised anew each frame cannot be computed from
    // a particle's age.
    if (m_ForceModule->enabled &&
        (!(m_ForceModule->x.CanBuildSegmented() && m_ForceModule->y.CanBuildSegmented() &&
           m_ForceModule->z.CanBuildSegmented()) ||
         m_ForceModule->randomizePerFrame))
        return false;
    return true;
}

// Adds to the stored answer what can change at run time: the renderer's mode and the flag that is
// set, for one, when the system becomes a sub-emitter.
bool ParticleSystem::CanUseProceduralMode() const
{
    // Stretched particles need their velocities, which the replay does not keep.
    ParticleSystemRenderer* renderer = const_cast<ParticleSystem*>(this)->GetRenderer();
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleSystemStretched)
        return false;
    return m_State->supportsProcedural && !m_State->invalidateProcedural;
}

namespace
{
// The longest time from a root particle's birth to the death of its last descendant, base being
// the time up to the end of system's own life. Lives of 5, 2 and 3 down a chain give 7, then 10.
float ChainLength(const ParticleSystem& system, float base, std::vector<const ParticleSystem*>& chain)
{
    ParticleSystem& s = const_cast<ParticleSystem&>(system);
    // Gives 0, not base, so callers must allow for the system's own lifetime separately, as
    // RunSteps does with its maximum.
    if (!s.GetSubModule().enabled)
        return 0.0f;
    float longest = 0.0f;
    chain.push_back(&system);
    ParticleSystem* subs[6];
    const int n = s.GetSubModule().GetAllSubEmitters(subs);
    for (int i = 0; i < n; ++i)
    {
        ParticleSystem* sub = subs[i];
        // A system already on the chain adds nothing further: cycles end here.
        if (std::find(chain.begin(), chain.end(), sub) != chain.end())
            continue;
        float length = base + sub->GetInitialModule().startLifetime.GetValueRange().highest;
        longest = std::max(longest, length);
        longest = std::max(longest, ChainLength(*sub, length, chain));
    }
    // The chain holds only the current path, so a system shared by two branches is counted in
    // both.
    chain.pop_back();
    return longest;
}
} // namespace

float ParticleSystem::GetSubEmitterChainLength() const
{
    std::vector<const ParticleSystem*> chain;
    float T = const_cast<ParticleSystem*>(this)->GetInitialModule().startLifetime.GetValueRange().highest;
    return ChainLength(*this, T, chain);
}

} // namespace Tavro

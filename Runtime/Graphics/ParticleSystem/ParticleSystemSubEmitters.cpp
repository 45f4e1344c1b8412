// The system's side of sub-emitters: the snapshots a parent takes at its
// pre-update, the size of the frame's pending spawn buffer, and a parent's
// spawn emitted into this system.

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"

namespace Tavro
{

namespace
{
// The systems now being updated or emitted into on this thread, innermost last. Each thread has
// its own list, so no lock is needed.
std::vector<const ParticleSystem*>& ImmediateChain()
{
    static thread_local std::vector<const ParticleSystem*> chain;
    return chain;
}
} // namespace

ImmediateChainEntry::ImmediateChainEntry(const ParticleSystem* system)
{
    ImmediateChain().push_back(system);
}

// Removes the last entry, whichever system it is, so entries must end in the reverse order of
// their creation, as scoped locals do.
ImmediateChainEntry::~ImmediateChainEntry()
{
    ImmediateChain().pop_back();
}

bool ImmediateChainEntry::Contains(const ParticleSystem* system)
{
    const std::vector<const ParticleSystem*>& chain = ImmediateChain();
    return std::find(chain.begin(), chain.end(), system) != chain.end();
}

// Called by the parent on its sub-emitter. Besides filling out, it changes this system's own
// state, so taking a snapshot is not a read-only act.
void ParticleSystem::TakeSubEmitterSnapshot(SubEmitterSnapshot& out)
{
    out.emission = m_EmissionModule.data;
    out.startDelay = m_Settings->startDelay;
    out.duration = m_Settings->looping ? std::numeric_limits<float>::max() : m_Settings->lengthInSec;
    out.system = this;
    out.maxParticles = std::max(m_InitialModule.maxNumParticles, 0);
    // A system that serves as a sub-emitter never emits by itself.
    m_State->stopEmitting = true;
    // Particles spawned by a parent are not in this system's emission queue, so a replay of the
    // queue would lose them.
    m_State->invalidateProcedural = true;
    m_State->isSubEmitter = true;
}

void ParticleSystem::RebuildSubEmitterSnapshots()
{
    ParticleSystemState& state = *m_State;
    // Cleared before the enabled test, so a module that was switched off leaves no old system
    // pointers behind.
    for (dynamic_array<SubEmitterSnapshot>& list : state.subEmitters)
        list.clear();
    if (!m_SubModule->enabled)
        return;
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
    {
        ParticleSystem* systems[2];
        const int n = m_SubModule->GetSubEmitters(kind, systems);
        state.subEmitters[kind].resize(size_t(n));
        for (int i = 0; i < n; ++i)
            systems[i]->TakeSubEmitterSnapshot(state.subEmitters[kind][size_t(i)]);
    }
}

// Adds up the live count over the steps of the coming frame, since each particle may spawn in each
// step. With 10 live, no emission and a frame of 0.05, there are two steps of 0.025; the sum is 20
// and the result 10 + 20 + 5 = 35.
int ParticleSystem::EstimateFrameParticles(float deltaTime) const
{
    const ParticleSystemState& state = *m_State;
    const int kSlack = 5;
    const long kEnough = 1024; // the spawn buffer's cap: counting further changes nothing
    const float step = deltaTime > 0.03f ? deltaTime / std::ceil(deltaTime / 0.03f) : deltaTime;
    long c = long(m_Particles.GetParticleCount());
    long sum = 0;
    if (step >= 0.00001f)
    {
        // Capped before the conversion: a frame of a huge stored maximum
        // time step would overflow the int (undefined). Each step with
        // particles adds at least one, so the cap reaches the same result.
        const int steps = int(std::min(std::floor(double(deltaTime) / double(step)), double(kEnough)));
        // Counting moves the emission state on, so it runs on a copy and the real update starts
        // from the same place.
        EmissionState scratch = state.emissionState;
        const float L = m_Settings->lengthInSec;
        float t = state.t;
        for (int k = 0; k < steps && c + sum + kSlack < kEnough; ++k)
        {
            const float t0 = t;
            float t1 = t0 + step;
            if (m_Settings->looping)
            {
                if (t1 > L)
                    t1 -= L;
            }
            else
            {
                t1 = std::min(t1, L);
            }
            if (m_EmissionModule.enabled)
                c += m_EmissionModule
                         .ComputeCount(scratch, state.emitterVelocity, t0, t1, step, L, m_InitialModule.maxNumParticles)
                         .total;
            sum += c;
            t = t1;
        }
    }
    return int(std::min(c + sum + kSlack, kEnough));
}

void ParticleSystem::HandPendingSpawns()
{
    ParticleSystemState& state = *m_State;
    if (state.pendingSpawns.empty())
        return;
    // Spawns that the hand-off itself triggers find no room and are dropped,
    // so a system that names itself cannot feed itself without end.
    dynamic_array<SubEmitterSpawn> spawns;
    spawns.swap(state.pendingSpawns);
    state.pendingSpawnCapacity = 0;
    for (const SubEmitterSpawn& spawn : spawns)
    {
        ParticleSystem* systems[2];
        const int n = m_SubModule->GetSubEmitters(spawn.kind, systems);
        // The slot was noted when the spawn was recorded; it is checked against the sub-emitters
        // found now before it is used as an index.
        if (spawn.slot >= 0 && spawn.slot < n)
            systems[spawn.slot]->EmitSpawn(spawn, false);
    }
}

// Emits a parent's spawn as if this system stood at the spawn's position, facing along its
// velocity. With intoIncoming the newborns wait in m_IncomingParticles until MergeIncoming;
// otherwise they join the live particles directly.
void ParticleSystem::EmitSpawn(const SubEmitterSpawn& spawn, bool intoIncoming)
{
    if (spawn.count < 1)
        return;
    // A system already on this thread's chain takes no further immediate spawn, which ends
    // sub-emitter cycles.
    if (intoIncoming && ImmediateChainEntry::Contains(this))
        return;
    ImmediateChainEntry entry(this);
    ParticleSystemState& state = *m_State;
    ParticleSystemParticles& target = intoIncoming ? m_IncomingParticles : m_Particles;
    TakeTransform();

    Vector3f velocity = spawn.velocity;
    const float speed = Magnitude(velocity);
    const Vector3f d = speed > 1e-5f ? velocity / speed : Vector3f(0.0f, 0.0f, 0.0f);
    const float az = std::fabs(d.z);
    // Keeps up from being parallel to the direction: a velocity along z gets the y axis as up, one
    // along y gets the z axis.
    const Vector3f up = Vector3f(0.0f, 1.0f, 0.0f) * az + Vector3f(0.0f, 0.0f, 1.0f) * (1.0f - az);
    Quaternionf rotation;
    if (!LookRotationToQuaternion(d, up, rotation))
        rotation = Quaternionf::identity();
    Matrix4x4f matrix;
    matrix.SetTranslationRotation(spawn.position, rotation);
    // The spawn is given in world space, so a system with local particles carries both the matrix
    // and the velocity into its own space.
    if (m_Settings->moveWithTransform)
    {
        matrix = state.worldToLocal * matrix;
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }

    TimeManager* time = GetTimeManagerPtr();
    const float fixedStep = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    float curveTime = spawn.windowStart;
    // A window starting at 7 in a looping system of length 5 reads its curves at 2.
    if (m_Settings->looping)
        curveTime = std::fmod(curveTime, m_Settings->lengthInSec);

    const size_t before = target.GetParticleCount();
    // EmitNow reads the emitter velocity and emission state from m_State, so the spawn's values
    // stand in for the system's own during the call and are put back after it.
    const Vector3f savedVelocity = state.emitterVelocity;
    const EmissionState savedEmission = state.emissionState;
    state.emitterVelocity = velocity;
    state.emissionState = spawn.emissionState;
    const int count = std::min(spawn.count, std::max(m_InitialModule.maxNumParticles, 0));
    EmitNow(target, count, spawn.rateCount, curveTime, spawn.windowLength, 0, &matrix);
    state.emitterVelocity = savedVelocity;
    state.emissionState = savedEmission;
    if (before == 0)
        StartForScriptEmit();
    if (fixedStep > 0.0001f)
    {
        // Catches up on the time since the spawn was recorded, from index before on so that older
        // particles are not moved twice. An age of 0.05 with a step of 0.02 runs two steps; the
        // remaining 0.01 is not simulated.
        for (float age = spawn.age; age >= fixedStep; age -= fixedStep)
            SimulationStep(target, before, fixedStep);
    }
}

} // namespace Tavro

/*
 * Runs the frame update of the listed particle systems and handles their loading, waking and
 * removal. BeginUpdateAll prepares the active systems on the calling thread, shares out the
 * raycast budget and hands the updates to two groups of jobs. Systems with a raycast budget are
 * finished before it returns; the others may run on until SyncJobs waits for them and calls
 * EndUpdate on the listed systems. EndUpdateAll syncs and then unlists systems that have stopped
 * and run empty. Code that changes mesh caches or frees a system while jobs are in flight has to
 * call SyncJobs first.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Threads/JobScheduler.h"

namespace Tavro
{

IMPLEMENT_CLASS(ParticleSystem, kParticleSystemClassID)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

namespace
{
// State shared by the frame functions. A group of -1 means there is none to wait for, and
// jobsInFlight stays set until SyncJobs begins the EndUpdate calls.
struct LiveParticleSystems
{
    dynamic_array<ParticleSystem*> systems;
    int groupA = -1;
    int groupB = -1;
    bool jobsInFlight = false;
    // The frame's jobs of each group, handed to the scheduler together.
    dynamic_array<void*> jobsA;
    dynamic_array<void*> jobsB;

    LiveParticleSystems() { systems.reserve(32); }
};

LiveParticleSystems& Live()
{
    static LiveParticleSystems live;
    return live;
}
} // namespace

// All of a group's systems at once, so that the workers find them together;
// a burst the group refuses is updated here rather than left still.
void ParticleSystem::SubmitUpdateJobs(int group, dynamic_array<void*>& jobs)
{
    // A group of -1 comes with an empty job list, so it never reaches the scheduler.
    if (jobs.empty() || GetJobScheduler().SubmitJobs(group, UpdateJob, jobs.data(), int(jobs.size())))
        return;
    for (void* system : jobs)
        UpdateJob(system);
}

namespace
{
// A script may change the mesh while this frame's jobs emit from its
// caches: they are rebuilt only after the jobs have finished.
void ShapeMeshChanged(void* receiver, int, MessageData&)
{
    ParticleSystem::SyncJobs();
    ShapeModule& shape = static_cast<ParticleSystem*>(receiver)->GetShapeModule();
    shape.RebuildMeshCache();
}

void ShapeMeshDeleted(void* receiver, int, MessageData&)
{
    // A job may still be reading the caches that DropMesh is about to change.
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().DropMesh();
}
} // namespace

void ParticleSystem::InitializeClass()
{
    RegisterMessageCallback(kParticleSystemClassID, kDidModifyMesh, ShapeMeshChanged, 0);
    RegisterMessageCallback(kParticleSystemClassID, kDidDeleteMesh, ShapeMeshDeleted, 0);
    // The systems' renderers draw in batches through the batch renderer.
    ParticleSystemRenderer::InitializeClass();
    // A camera rendered outside the frame's render step still sees the
    // bounds this frame's jobs end with.
    SetParticleJobsSync(&ParticleSystem::SyncJobs);
}

dynamic_array<ParticleSystem*>& ParticleSystem::GetLiveSystems()
{
    return Live().systems;
}

ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), m_Settings(new ParticleSystemPlaybackSettings), m_State(new ParticleSystemState),
      m_SizeModule(new SizeModule), m_RotationModule(new RotationModule), m_ColorModule(new ColorModule),
      m_UVModule(new UVModule), m_VelocityModule(new VelocityModule), m_ForceModule(new ForceModule),
      m_ExternalForcesModule(new ExternalForcesModule), m_ClampVelocityModule(new ClampVelocityModule),
      m_SizeBySpeedModule(new SizeBySpeedModule), m_RotationBySpeedModule(new RotationBySpeedModule),
      m_ColorBySpeedModule(new ColorBySpeedModule), m_CollisionModule(new CollisionModule),
      m_SubModule(new SubModule)
{
}

ParticleSystem::~ParticleSystem()
{
    // Destroyed while the frame's jobs may still run (from a late update, or
    // with its game object): no job may touch the freed system.
    if (Live().jobsInFlight && IsListed())
        SyncJobs();
    // The live list holds plain pointers, so a destroyed system must not stay in it.
    RemoveFromLiveList();
    m_State->emissionQueue.clear_dealloc();
}

template<class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    ParticleSystemPlaybackSettings& s = *m_Settings;
    transfer.Transfer(s.lengthInSec, "lengthInSec");
    transfer.Transfer(s.startDelay, "startDelay");
    transfer.Transfer(s.speed, "speed");
    transfer.Transfer(s.randomSeed, "randomSeed");
    transfer.Transfer(s.looping, "looping");
    transfer.Transfer(s.prewarm, "prewarm");
    transfer.Transfer(s.playOnAwake, "playOnAwake");
    transfer.Transfer(s.moveWithTransform, "moveWithTransform");
    s.Clamp();

// Each module's values are checked right after its transfer, so the code that follows, such as the
// procedural test below, sees them in range. The check also runs when writing, after the values
// have gone out.
#define TRANSFER_MODULE(module, name)   \
    transfer.Transfer(module, name);    \
    (module).CheckConsistency();
    TRANSFER_MODULE(m_InitialModule, "InitialModule")
    TRANSFER_MODULE(m_ShapeModule, "ShapeModule")
    TRANSFER_MODULE(m_EmissionModule, "EmissionModule")
    TRANSFER_MODULE(*m_SizeModule, "SizeModule")
    TRANSFER_MODULE(*m_RotationModule, "RotationModule")
    TRANSFER_MODULE(*m_ColorModule, "ColorModule")
    TRANSFER_MODULE(*m_UVModule, "UVModule")
    TRANSFER_MODULE(*m_VelocityModule, "VelocityModule")
    TRANSFER_MODULE(*m_ForceModule, "ForceModule")
    TRANSFER_MODULE(*m_ExternalForcesModule, "ExternalForcesModule")
    TRANSFER_MODULE(*m_ClampVelocityModule, "ClampVelocityModule")
    TRANSFER_MODULE(*m_SizeBySpeedModule, "SizeBySpeedModule")
    TRANSFER_MODULE(*m_RotationBySpeedModule, "RotationBySpeedModule")
    TRANSFER_MODULE(*m_ColorBySpeedModule, "ColorBySpeedModule")
    TRANSFER_MODULE(*m_CollisionModule, "CollisionModule")
    TRANSFER_MODULE(*m_SubModule, "SubModule")
#undef TRANSFER_MODULE

    if (transfer.IsReading())
    {
        // This depends on the modules, so it has to wait until they have all been read.
        m_State->supportsProcedural = ComputeSupportsProcedural();
        m_State->invalidateProcedural = true;
    }
}

bool ParticleSystem::IsActiveInScene()
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

// The matrix holds only position and rotation; the local scale is kept apart in emitterScale.
// Without a game object or transform, the previous values stay.
void ParticleSystem::TakeTransform()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    m_State->localToWorld.SetTranslationRotation(transform->GetPosition(), transform->GetRotation());
    InvertAffineMatrix4x4(m_State->localToWorld, m_State->worldToLocal);
    m_State->emitterScale = transform->GetLocalScale();
}

void ParticleSystem::OnAwake(int mode)
{
    Component::OnAwake(mode);
    m_InitialModule.ResetSeed(*m_Settings);
    m_ShapeModule.AwakeFromLoad(this, *m_Settings);
    // Seeds and mesh data are set up in each case, but a mode of 0 or an inactive object neither
    // takes the transform nor starts playing.
    if (IsActiveInScene() && mode != 0)
    {
        TakeTransform();
        m_State->sizeMargin = 0.0f;
        m_State->invalidateProcedural = false;
        if (IsPlayModeActive() && m_Settings->playOnAwake)
            Play(true);
        // Play may already have listed the system; AddToLiveList ignores a second request.
        if (GetParticleCount() > 0 || m_State->playing)
            AddToLiveList();
    }
}

void ParticleSystem::Deactivate(DeactivateOperation operation)
{
    Component::Deactivate(operation);
    // The jobs must finish and EndUpdate must run while this system is still listed, since
    // SyncJobs walks the list. It completes the update of the other listed systems as well.
    SyncJobs();
    RemoveFromLiveList();
}

// m_RegistryIndex is the system's place in the live list, or -1 when it is not listed. It makes
// removal possible without a search.
void ParticleSystem::AddToLiveList()
{
    if (m_RegistryIndex != -1)
        return;
    dynamic_array<ParticleSystem*>& systems = Live().systems;
    m_RegistryIndex = int(systems.size());
    systems.push_back(this);
}

// The last system fills the gap, so removal is quick but changes the order: taking out index 1 of
// four moves index 3 to 1. When this system is itself the last, it is written over itself, which
// is why its index is set to -1 only at the end.
void ParticleSystem::RemoveFromLiveList()
{
    if (m_RegistryIndex == -1)
        return;
    dynamic_array<ParticleSystem*>& systems = Live().systems;
    ParticleSystem* last = systems.back();
    systems[size_t(m_RegistryIndex)] = last;
    last->m_RegistryIndex = m_RegistryIndex;
    systems.pop_back();
    m_RegistryIndex = -1;
}

void* ParticleSystem::UpdateJob(void* userData)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(userData);
    // The delta time and raycast budget are stored in the system by BeginUpdateAll, because a job
    // receives just one pointer.
    system.Update(system.m_Particles, system.m_FrameDeltaTime, false, false, system.m_RaycastBudget);
    return nullptr;
}

void ParticleSystem::BeginUpdateAll()
{
    TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // The negated test also turns away a NaN. In a paused frame no system is prepared and no job
    // starts.
    if (!(deltaTime >= 0.0001f))
        return;
    LiveParticleSystems& live = Live();
    dynamic_array<ParticleSystem*>& systems = live.systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
        if (system->IsActiveInScene())
        {
            // Makes TriggerSubEmitter queue its spawns instead of emitting into other systems,
            // which may be updating at the same time.
            system->m_State->frameUpdate = true;
            system->PreUpdate(deltaTime, false);
            ++i;
        }
        else
        {
            // Removal moves the last system into slot i, so i must not advance or that system
            // would be skipped.
            system->RemoveFromLiveList();
        }
    }
    live.jobsInFlight = true;

    // Raycast budgets: world collisions share the quality level's budget.
    int sharing = 0;
    for (ParticleSystem* system : systems)
    {
        CollisionModule& collision = *system->m_CollisionModule;
        if (collision.quality != system->m_LastCollisionQuality)
        {
            // For quality 2 the countdown runs 4, 3, 2, 1, 0 and raycasts are allowed at 0, so
            // they come every fifth frame. Other qualities stay at 0 and may raycast each frame.
            system->m_RaycastFrameInterval = collision.quality == 2 ? 4 : 0;
            system->m_RaycastCountdown = system->m_RaycastFrameInterval;
            system->m_LastCollisionQuality = collision.quality;
        }
        system->m_RaycastBudget = 0;
        bool mayRaycast = collision.enabled && collision.IsWorldCollision() && system->m_RaycastCountdown == 0;
        if (mayRaycast)
        {
            // Quality 0 or below gets one raycast per particle outside the shared budget.
            if (collision.quality <= 0)
                system->m_RaycastBudget = int(system->GetParticleCount());
            else
                ++sharing;
        }
    }
    if (sharing > 0)
    {
        QualitySettings* quality = GetQualitySettingsPtr();
        int budget = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 4;
        int share = budget / sharing;
        // Must pick the same systems as the count above, so it has to run before the countdowns
        // advance.
        auto isSharing = [](ParticleSystem* s) {
            CollisionModule& c = *s->m_CollisionModule;
            return c.enabled && c.IsWorldCollision() && s->m_RaycastCountdown == 0 && c.quality > 0;
        };
        // The first pass gives each system an equal share, capped by its particle count, and the
        // second hands out the rest in list order. With a budget of 100 and systems of 20 and 200
        // particles, the share is 50: they get 20 and 50, then the remaining 30 goes to the
        // second, which ends with 80. With fewer raycasts than systems the share is 0, and the
        // earliest in the list are served first.
        for (ParticleSystem* system : systems)
        {
            if (!isSharing(system))
                continue;
            system->m_RaycastBudget = std::min(std::max(share, 0), int(system->GetParticleCount()));
            budget = std::max(budget - system->m_RaycastBudget, 0);
        }
        for (ParticleSystem* system : systems)
        {
            if (isSharing(system))
            {
                int extra = std::min(int(system->GetParticleCount()) - system->m_RaycastBudget, budget);
                system->m_RaycastBudget += extra;
                budget -= extra;
            }
        }
    }
    for (ParticleSystem* system : systems)
        system->m_RaycastCountdown =
            system->m_RaycastCountdown != 0 ? system->m_RaycastCountdown - 1 : system->m_RaycastFrameInterval;

    int withBudget = 0;
    for (ParticleSystem* system : systems)
        withBudget += system->m_RaycastBudget > 0 ? 1 : 0;
    // A group only where there are jobs for it. A system whose group was
    // refused (every group in use) is updated here rather than left still.
    // Without systems the scheduler is not asked for: its first use starts
    // its workers, a thread for each processor but one.
    JobScheduler* scheduler = systems.empty() ? nullptr : &GetJobScheduler();
    const int withoutBudget = int(systems.size()) - withBudget;
    live.groupA = withBudget > 0 ? scheduler->BeginGroup(withBudget) : -1;
    live.groupB = withoutBudget > 0 ? scheduler->BeginGroup(withoutBudget) : -1;
    live.jobsA.clear();
    live.jobsB.clear();
    for (ParticleSystem* system : systems)
    {
        // Has to be set before the system's job can start, as UpdateJob reads it.
        system->m_FrameDeltaTime = deltaTime;
        int group = system->m_RaycastBudget > 0 ? live.groupA : live.groupB;
        if (group < 0)
            UpdateJob(system);
        else
            (group == live.groupA ? live.jobsA : live.jobsB).push_back(system);
    }
    SubmitUpdateJobs(live.groupA, live.jobsA);
    SubmitUpdateJobs(live.groupB, live.jobsB);
    // Raycasting systems are waited for here, so none of them is still updating when this returns.
    // Group B is left running for SyncJobs.
    if (live.groupA != -1)
    {
        scheduler->WaitForGroup(live.groupA);
        live.groupA = -1;
    }
}

// Can be called at any point in the frame: without a pending update it returns at once, so
// repeated calls cost little.
void ParticleSystem::SyncJobs()
{
    LiveParticleSystems& live = Live();
    if (!live.jobsInFlight)
        return;
    if (live.groupB != -1)
    {
        GetJobScheduler().WaitForGroup(live.groupB);
        live.groupB = -1;
    }
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr || !(time->GetDeltaTime() >= 0.0001f))
        return;
    // Cleared before the EndUpdate calls, so that a SyncJobs reached from within one of them
    // returns instead of starting the walk again.
    live.jobsInFlight = false;
    // EndUpdate may list or unlist systems (sub-emitter spawns): walk a copy.
    dynamic_array<ParticleSystem*> systems = live.systems;
    for (ParticleSystem* system : systems)
        system->EndUpdate();
}

void ParticleSystem::EndUpdateAll()
{
    // EndUpdate may still emit queued spawns into a system, so emptiness can be judged only after
    // the sync.
    SyncJobs();
    dynamic_array<ParticleSystem*>& systems = Live().systems;
    for (size_t i = 0; i < systems.size();)
    {
        ParticleSystem* system = systems[i];
        ParticleSystemState& state = *system->m_State;
        // An empty system that has not been told to stop stays listed, as it may emit again. After
        // a removal the same index holds another system, so i stays put.
        if (system->GetParticleCount() == 0 && state.playing && state.stopEmitting)
        {
            state.playing = false;
            system->RemoveFromLiveList();
        }
        else
        {
            ++i;
        }
    }
}

} // namespace Tavro

#pragma once

// The modular particle system component: its playback settings and state,
// its particle storage and sixteen modules. Once a frame every listed
// system is advanced by a job of its own on the scheduler's workers; every
// access from outside the job waits for the frame's jobs first (SyncJobs).

#include <memory>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

namespace Tavro
{
class ParticleSystemRenderer;
struct ParticleDrawValues;

// The systems that immediate updates on this thread are driving, outermost
// first, while they run: a sub-emitter chain that leads back to one of them
// (A -> B -> A) stops there instead of recursing.
class ImmediateChainEntry
{
public:
    explicit ImmediateChainEntry(const ParticleSystem* system);
    ~ImmediateChainEntry();
    ImmediateChainEntry(const ImmediateChainEntry&) = delete;
    ImmediateChainEntry& operator=(const ImmediateChainEntry&) = delete;
    static bool Contains(const ParticleSystem* system);
};

class ParticleSystem : public Component
{
    REGISTER_DERIVED_CLASS(ParticleSystem, Component)
    DECLARE_OBJECT_SERIALIZE(ParticleSystem)
public:
    ParticleSystem(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    // Hears the shape mesh's "OnDidModifyMesh" and "OnDidModifyMeshDelete".
    static void InitializeClass();
    void OnAwake(int mode) override;
    void Deactivate(DeactivateOperation operation) override;
    // A new system brings its renderer with the default particle material.
    void ResetToContextDefaults() override;

    // The frame: BeginUpdateAll after the animation passes, EndUpdateAll
    // before the renderer flush; SyncJobs before any outside access.
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void SyncJobs();
    // The systems the frame update visits.
    static dynamic_array<ParticleSystem*>& GetLiveSystems();
    void AddToLiveList();
    void RemoveFromLiveList();
    bool IsListed() const { return m_RegistryIndex >= 0; }

    // Playback.
    void Play(bool allowPrewarm = true);
    void Stop();
    void Pause();
    void Clear(bool updateBounds = true);
    void Simulate(float t, bool restart);
    void Emit(int count);
    void EmitParticle(ParticleSystemParticleRecord& record);
    void SetParticles(const ParticleSystemParticleRecord* records, int count);
    int GetParticles(ParticleSystemParticleRecord* records, int count);
    bool IsAlive() const;
    bool IsPlaying() const { return m_State->playing; }
    bool IsStopped() const { return !m_State->playing && m_State->stopped; }
    bool IsPaused() const { return !m_State->playing && !m_State->stopped; }

    // Building blocks of the frame update and the playback controls.
    void PreUpdate(float deltaTime, bool fixedStep);
    void Update(ParticleSystemParticles& particles, float deltaTime, bool fixedStep, bool queueEmissions,
                int raycastBudget);
    void EndUpdate();
    void UpdateImmediate(float deltaTime, bool fixedStep, bool queueEmissions, int raycastBudget);
    void StartForScriptEmit();
    void UpdateBounds();
    bool ComputeSupportsProcedural() const;
    bool CanUseProceduralMode() const;

    // Visibility, from the renderer: an invisible system that can replay in
    // closed form stops simulating and catches up when seen again.
    void Cull();
    void OnBecameInvisible();
    void OnBecameVisible();
    // The drawn colours, sizes and sheet frames of particles [first, end).
    void EvaluateDrawValues(const ParticleSystemParticles& particles, ParticleDrawValues& out, size_t first,
                            size_t end);
    void GetTextureSheetTiles(int& tilesX, int& tilesY) const;
    bool UsesTextureSheet() const { return m_UVModule->enabled; }
    void EnsureAxisOfRotationArrays();
    bool IsWorldSpace() const { return !m_Settings->moveWithTransform; }
    // The transform's position and rotation as a matrix (no scale).
    Matrix4x4f GetLocalToWorldNoScale();
    // Steps the last update ran (scripts' simulate windows are bounded by them).
    int GetLastUpdateStepCount() const { return m_LastStepCount; }

    ParticleSystemPlaybackSettings& GetSettings() { return *m_Settings; }
    ParticleSystemState& GetState() { return *m_State; }
    ParticleSystemParticles& GetParticlesStorage() { return m_Particles; }
    size_t GetParticleCount() const { return m_Particles.GetParticleCount(); }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }

    // Sub-emitters: the copy of this system's emission inputs a parent takes
    // at its pre-update (which marks this system as a sub-emitter), and a
    // parent's spawn emitted into this system's live particles, or into its
    // incoming ones during the parent's immediate update.
    void TakeSubEmitterSnapshot(SubEmitterSnapshot& out);
    void EmitSpawn(const SubEmitterSpawn& spawn, bool intoIncoming);
    ParticleSystemParticles& GetIncomingParticles() { return m_IncomingParticles; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    UVModule& GetUVModule() { return *m_UVModule; }

    // The largest start lifetime along any chain of sub-emitters; a system
    // already on the chain adds nothing, so cycles end.
    float GetSubEmitterChainLength() const;

private:
    void EmitNow(ParticleSystemParticles& particles, int count, int rateCount, float curveTime, float stepLength,
                 int remainingSteps, const Matrix4x4f* spawnMatrix = nullptr);
    // The step's module updates of particles [first, end), in their order.
    void UpdateModules(ParticleSystemParticles& particles, size_t first, size_t end, float dt);
    void RebuildSubEmitterSnapshots();
    int EstimateFrameParticles(float deltaTime) const;
    void HandPendingSpawns();
    void SimulationStep(ParticleSystemParticles& particles, size_t first, float dt);
    void RunSteps(ParticleSystemParticles& particles, float step, bool queueEmissions);
    void AdvanceTime(float d);
    // Moves the cycle on by a span no particle can outlive.
    void SkipTime(double d);
    void KillParticle(ParticleSystemParticles& particles, size_t index, size_t& count);
    void MergeIncoming();
    void QueueEmission(float endTime, float step, const EmissionCount& count);
    void PlayQueuedEmissions();
    bool IsActiveInScene();
    void TakeTransform();
    ParticleSystemRenderer* GetRenderer();
    static void* UpdateJob(void* userData);
    static void SubmitUpdateJobs(int group, dynamic_array<void*>& jobs);

    ParticleSystemParticles m_Particles;
    ParticleSystemParticles m_IncomingParticles;
    std::unique_ptr<ParticleSystemPlaybackSettings> m_Settings;
    std::unique_ptr<ParticleSystemState> m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    std::unique_ptr<SizeModule> m_SizeModule;
    std::unique_ptr<RotationModule> m_RotationModule;
    std::unique_ptr<ColorModule> m_ColorModule;
    std::unique_ptr<UVModule> m_UVModule;
    std::unique_ptr<VelocityModule> m_VelocityModule;
    std::unique_ptr<ForceModule> m_ForceModule;
    std::unique_ptr<ExternalForcesModule> m_ExternalForcesModule;
    std::unique_ptr<ClampVelocityModule> m_ClampVelocityModule;
    std::unique_ptr<SizeBySpeedModule> m_SizeBySpeedModule;
    std::unique_ptr<RotationBySpeedModule> m_RotationBySpeedModule;
    std::unique_ptr<ColorBySpeedModule> m_ColorBySpeedModule;
    std::unique_ptr<CollisionModule> m_CollisionModule;
    std::unique_ptr<SubModule> m_SubModule;
    float m_FrameDeltaTime = 1.0f;
    int m_LastCollisionQuality = 0;
    int m_RaycastFrameInterval = 0;
    int m_RaycastCountdown = 0;
    int m_RaycastBudget = 0;
    int m_RegistryIndex = -1;
    int m_LastStepCount = 0;
};

} // namespace Tavro

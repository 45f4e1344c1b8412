#pragma once

// The abstract legacy emitter: it owns the particles of its game object and
// makes new ones, as a stream or in one-shot bursts; the concrete kinds
// (ellipsoid, mesh) place them. Once a frame every listed emitter runs its
// emission, then the animator, the collider and the renderer's pending
// update of its game object, in that order. An emitter is listed while it
// is awake on an active game object.

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Utilities/LinkedList.h"

class ParticleRandom;

namespace Tavro
{
class ParticleAnimator;

class ParticleEmitter : public Component
{
    REGISTER_DERIVED_CLASS(ParticleEmitter, Component)
    DECLARE_OBJECT_SERIALIZE(ParticleEmitter)
public:
    ParticleEmitter(MemLabelId label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    void OnAwake(int mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // The frame entry: every listed emitter with the frame's delta time;
    // nothing when that is below 0.0001 s.
    static void UpdateAllParticleEmitters();
    // One emitter's step (also the scripts' Simulate): emission, animator,
    // collider, renderer.
    void Update(float deltaTime);
    // Emits count particles now (the scripts' Emit(count)): the emitter's
    // remembered position is reset first, so no motion share is given.
    void EmitFromScript(int count);

    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEmit(bool emit);
    bool IsEmitting() const { return m_Emit; }
    void ClearParticles();
    int GetParticleCount() const { return int(m_Particles.size()); }
    void SetParticles(const ScriptParticle* records, int count);
    // False (after an error, nothing copied) for a range outside the particles.
    bool GetParticles(ScriptParticle* records, int first, int count) const;
    void EmitOne(const Vector3f& position, const Vector3f& velocity, float size, float energy, ColorRGBA32 color,
                 float rotationDegrees, float angularVelocityDegrees);

    ParticleArray& GetParticles() { return m_Particles; }
    const ParticleArray& GetParticles() const { return m_Particles; }
    EmitterFrameInfo& GetFrameInfo() { return m_FrameInfo; }
    const EmitterFrameInfo& GetFrameInfo() const { return m_FrameInfo; }
    bool IsListed() const { return m_ListNode.IsInList(); }
    void UpdateListMembership(bool listed);
    void ResetEmitterPosition();
    const Vector3f& GetEmitterPosition() const { return m_EmitterPosition; }
    const Vector3f& GetPreviousEmitterPosition() const { return m_PreviousEmitterPosition; }
    float GetEmissionRemainder() const { return m_EmissionRemainder; }

    // Settings; the clamping setters are the scripts'.
    float GetMinSize() const { return m_MinSize; }
    void SetMinSize(float value) { m_MinSize = std::max(0.0f, value); }
    float GetMaxSize() const { return m_MaxSize; }
    void SetMaxSize(float value) { m_MaxSize = std::max(0.0f, value); }
    float GetMinEnergy() const { return m_MinEnergy; }
    void SetMinEnergy(float value) { m_MinEnergy = std::max(0.0f, value); }
    float GetMaxEnergy() const { return m_MaxEnergy; }
    void SetMaxEnergy(float value) { m_MaxEnergy = std::max(0.0f, value); }
    float GetMinEmission() const { return m_MinEmission; }
    void SetMinEmission(float value) { m_MinEmission = std::max(0.0f, value); }
    float GetMaxEmission() const { return m_MaxEmission; }
    void SetMaxEmission(float value) { m_MaxEmission = std::max(0.0f, value); }
    float GetEmitterVelocityScale() const { return m_EmitterVelocityScale; }
    void SetEmitterVelocityScale(float value) { m_EmitterVelocityScale = value; }
    const Vector3f& GetWorldVelocity() const { return m_WorldVelocity; }
    void SetWorldVelocity(const Vector3f& value) { m_WorldVelocity = value; }
    const Vector3f& GetLocalVelocity() const { return m_LocalVelocity; }
    void SetLocalVelocity(const Vector3f& value) { m_LocalVelocity = value; }
    const Vector3f& GetRndVelocity() const { return m_RndVelocity; }
    void SetRndVelocity(const Vector3f& value) { m_RndVelocity = value; }
    const Vector3f& GetTangentVelocity() const { return m_TangentVelocity; }
    void SetTangentVelocity(const Vector3f& value) { m_TangentVelocity = value; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool value) { m_UseWorldSpace = value; }
    bool GetRndRotation() const { return m_RndRotation; }
    void SetRndRotation(bool value) { m_RndRotation = value; }
    float GetAngularVelocity() const { return m_AngularVelocity; }
    void SetAngularVelocity(float value) { m_AngularVelocity = value; }
    float GetRndAngularVelocity() const { return m_RndAngularVelocity; }
    void SetRndAngularVelocity(float value) { m_RndAngularVelocity = std::max(0.0f, value); }
    bool GetOneShot() const { return m_OneShot; }
    void SetOneShot(bool value) { m_OneShot = value; }

    // Appends up to count particles (at most the cap), initialised by the
    // concrete kind; invDeltaTime scales the emitter's motion share.
    void Emit(unsigned count, float invDeltaTime);

protected:
    // Fills particles[first..] of the grown array and grows the frame box.
    virtual void InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                               size_t first) = 0;
    // Energy and start energy of one new particle (one draw).
    void InitParticleEnergy(ParticleRandom& random, Particle& particle, float deltaTime) const;
    // Frame spread and random velocity shared by the concrete kinds.
    void SpreadAlongFrame(ParticleRandom& random, Particle& particle, const Vector3f& velocity, float deltaTime) const;
    Vector3f RandomBallVelocity(ParticleRandom& random, const Matrix3x3f& rotation) const;
    // Rotation, angular velocity, colour and size (the last steps of both kinds).
    void InitSpinColorAndSize(ParticleRandom& random, Particle& particle) const;
    bool IsActiveInScene();

private:
    void TimedEmit(float deltaTime);
    void PrepareEmitFrame(Vector3f& velocity, Matrix3x3f& rotation, float invDeltaTime);
    Vector3f CurrentEmitterPosition();

    Vector3f m_EmitterPosition;
    Vector3f m_PreviousEmitterPosition;
    ParticleArray m_Particles;
    EmitterFrameInfo m_FrameInfo;
    float m_EmissionRemainder = 0.0f;
    float m_MinSize = 0.1f;
    float m_MaxSize = 0.1f;
    float m_MinEnergy = 3.0f;
    float m_MaxEnergy = 3.0f;
    float m_MinEmission = 50.0f;
    float m_MaxEmission = 50.0f;
    float m_EmitterVelocityScale = 0.05f;
    Vector3f m_WorldVelocity;
    Vector3f m_LocalVelocity;
    Vector3f m_TangentVelocity;
    Vector3f m_RndVelocity;
    bool m_UseWorldSpace = true;
    bool m_RndRotation = false;
    float m_RndAngularVelocity = 0.0f;
    float m_AngularVelocity = 0.0f;
    bool m_Enabled = true;
    bool m_Emit = true;
    bool m_OneShot = false;
    bool m_PositionResetPending = true;
    LinkedListElement<ParticleEmitter> m_ListNode;
};

// The emitters the frame update visits, in the order they were listed.
LinkedList<ParticleEmitter>& GetLegacyEmitterList();

} // namespace Tavro

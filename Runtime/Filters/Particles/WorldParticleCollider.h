#pragma once

// The legacy component that bounces the particles of its game object's
// emitter off physics colliders: one ray per moving particle and frame over
// the step it just made; a hit particle bounces, loses energy, may die, and
// both game objects can hear of the hit ("OnParticleCollision"). The
// emitter's update calls it after the animator.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"

namespace Tavro
{

class WorldParticleCollider : public Component
{
    REGISTER_DERIVED_CLASS(WorldParticleCollider, Component)
    DECLARE_OBJECT_SERIALIZE(WorldParticleCollider)
public:
    WorldParticleCollider(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;

    void Update(ParticleArray& particles, EmitterFrameInfo& info, float deltaTime);

    float GetMinKillVelocity() const { return m_MinKillVelocity; }
    void SetMinKillVelocity(float value) { m_MinKillVelocity = value; }
    float GetBounceFactor() const { return m_BounceFactor; }
    void SetBounceFactor(float value) { m_BounceFactor = value; }
    float GetCollisionEnergyLoss() const { return m_CollisionEnergyLoss; }
    void SetCollisionEnergyLoss(float value) { m_CollisionEnergyLoss = value; }
    UInt32 GetCollidesWith() const { return m_CollidesWith; }
    void SetCollidesWith(UInt32 mask) { m_CollidesWith = mask; }
    bool GetSendCollisionMessage() const { return m_SendCollisionMessage; }
    void SetSendCollisionMessage(bool value) { m_SendCollisionMessage = value; }

private:
    // Both messages of one hit; immediate destruction is refused meanwhile.
    void SendCollisionMessages(InstanceID other);

    float m_MinKillVelocity = 0.0f;
    float m_BounceFactor = 0.5f;
    float m_CollisionEnergyLoss = 0.0f;
    UInt32 m_CollidesWith = 0xFFFFFFFF;
    bool m_SendCollisionMessage = false;
};

} // namespace Tavro

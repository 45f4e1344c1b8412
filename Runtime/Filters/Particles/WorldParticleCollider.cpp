/*
 * Bounces an emitter's particles off the physics scene with one raycast per moving particle.
 * Update casts along the step a particle has just taken; on a hit it reflects the velocity, moves
 * the particle to the surface, takes away energy and kills it if it is spent or too slow. If
 * messages are on, SendCollisionMessages notifies both game objects in the middle of that pass, so
 * handlers can change the very array being walked. Physics works in world space, so particles kept
 * in local space are converted there and back.
 */
#include "Runtime/Filters/Particles/WorldParticleCollider.h"

#include <cmath>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(WorldParticleCollider, kWorldParticleColliderClassID)
IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

namespace
{
// The layer mask as stored: "BitField" with one field "m_Bits".
struct CollidesWithField
{
    UInt32 m_Bits;
    static const char* GetTypeString() { return "BitField"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// Mirrors v at the plane with normal n, which must have unit length. For v = (1, -1, 0) and n =
// (0, 1, 0) the dot product is -1 and the result is (1, 1, 0).
Vector3f Reflect(const Vector3f& v, const Vector3f& n)
{
    return v - n * (2.0f * Dot(n, v));
}
} // namespace

WorldParticleCollider::WorldParticleCollider(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

void WorldParticleCollider::Reset()
{
    Component::Reset();
    // Zero kills no particle for being slow, because the comparison in Update is strict.
    m_MinKillVelocity = 0.0f;
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith = 0xFFFFFFFF;
    m_SendCollisionMessage = false;
}

// Sends each of the two objects a message that carries the other. The earlier destroy setting is
// saved and put back, so a nested call does not lift an outer ban.
void WorldParticleCollider::SendCollisionMessages(InstanceID other)
{
    const InstanceID self = GetGameObjectInstanceID();
    const bool wasForbidden = IsImmediateDestroyForbidden();
    // A handler must not free this component, the emitter or the hit
    // object under the pass: destruction waits for the delayed calls.
    SetImmediateDestroyForbidden(true);
    GameObject* own = dynamic_cast<GameObject*>(LookUpObjectInIDMap(self));
    GameObject* hit = dynamic_cast<GameObject*>(LookUpObjectInIDMap(other));
    if (own != nullptr && hit != nullptr)
    {
        MessageData data;
        data.SetObject(hit, kGameObjectClassID);
        own->SendMessageToComponents(kParticleCollisionEvent, data);
    }
    // The handlers of the first message may have changed anything, so both objects are looked up
    // again by ID.
    own = dynamic_cast<GameObject*>(LookUpObjectInIDMap(self));
    hit = dynamic_cast<GameObject*>(LookUpObjectInIDMap(other));
    if (own != nullptr && hit != nullptr)
    {
        MessageData data;
        data.SetObject(own, kGameObjectClassID);
        hit->SendMessageToComponents(kParticleCollisionEvent, data);
    }
    SetImmediateDestroyForbidden(wasForbidden);
}

// Expects particles that have already been moved by velocity x d, since the ray's start is found
// by stepping back from the position.
void WorldParticleCollider::Update(ParticleArray& particles, EmitterFrameInfo& info, float d)
{
    PhysicsManager* physics = GetPhysicsManagerPtr();
    GameObject* go = GetGameObjectPtr();
    if (physics == nullptr || go == nullptr)
        return;
    Transform* transform = go->QueryComponent<Transform>();
    const bool world = info.useWorldSpace || transform == nullptr;
    Matrix4x4f toWorld;
    Matrix3x3f rotation;
    Vector3f translation;
    if (!world)
    {
        // Without scale the matrix is only rotation and translation, so the transposed rotation
        // can serve as the inverse further down.
        toWorld = transform->GetLocalToWorldMatrixNoScale();
        rotation = Matrix3x3f(toWorld);
        translation = toWorld.GetPosition();
    }
    const float minSpeedSqr = m_MinKillVelocity * m_MinKillVelocity;
    const int layers = int(m_CollidesWith);

    size_t i = 0;
    while (i < particles.size())
    {
        Particle& p = particles[i];
        Vector3f step = p.velocity * d;
        Vector3f origin = p.position - step;
        if (!world)
        {
            step = rotation.MultiplyVector3(step);
            origin = toWorld.MultiplyPoint3(p.position) - step;
        }
        const float length = Magnitude(step);
        // A particle that barely moves has no usable direction, and dividing by its length would
        // blow up.
        if (length < 0.00001f)
        {
            i++;
            continue;
        }
        RaycastHit hit;
        // Half the size is added so that the particle's edge hits, not its centre: a step of 0.2
        // with size 0.1 casts 0.25.
        if (!physics->Raycast(origin, step / length, length + p.size * 0.5f, hit, layers))
        {
            i++;
            continue;
        }
        const Vector3f& n = hit.m_Normal;
        if (world)
        {
            p.velocity = Reflect(p.velocity * m_BounceFactor, n);
            // Slightly more than half the size, so the particle ends just clear of the surface.
            p.position = hit.m_Point + n * (p.size * 0.51f);
        }
        else
        {
            const Vector3f v = Reflect(rotation.MultiplyVector3(p.velocity) * m_BounceFactor, n);
            const Vector3f position = hit.m_Point + n * (p.size * 0.51f);
            // Undoes the transform: subtract the translation first, then rotate back.
            p.position = rotation.MultiplyVector3Transpose(position - translation);
            p.velocity = rotation.MultiplyVector3Transpose(v);
        }
        if (m_SendCollisionMessage && hit.m_Collider != nullptr)
        {
            SendCollisionMessages(hit.m_Collider->GetGameObjectInstanceID());
            // A handler may have cleared, replaced or grown the particles:
            // the pass goes on with what the array holds now.
            if (i >= particles.size())
                break;
        }
        // Fetched anew, because p dangles if a handler made the array reallocate.
        Particle& q = particles[i];
        q.energy -= m_CollisionEnergyLoss;
        if (q.energy <= 0.0f || SqrMagnitude(q.velocity) < minSpeedSqr)
        {
            // The index stays put, because another particle may now occupy this slot.
            KillParticle(particles, i);
            continue;
        }
        // Only particles that hit something and survived reach this line; their position changed,
        // so the box must grow to include it.
        info.aabb.Encapsulate(q.position);
        i++;
    }
}

template<class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    // The mask passes through a wrapper so that it is stored as a nested field. Copying it back
    // afterwards matters when reading and changes nothing when writing.
    CollidesWithField collidesWith = {m_CollidesWith};
    transfer.Transfer(collidesWith, "m_CollidesWith");
    m_CollidesWith = collidesWith.m_Bits;
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    // The bool takes a single byte, so padding is needed before the next float.
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}

} // namespace Tavro

/*
 * Simulates a cloth built from its own mesh in the physics scene and keeps its tuning up to date.
 * Setters check and store a value, then push it to the kit cloth or, for some changes, rebuild
 * through Create. Create throws the old cloth away, so it also clears the torn state and attaches
 * the listed colliders afresh. Fixed steps and render updates compare vertex counts to notice
 * tearing, which switches pressure off until the next build.
 */
#include "Runtime/Dynamics/Cloth.h"

#include "Platform/PhysicsKit/ClothKit.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tavro
{

IMPLEMENT_CLASS(InteractiveCloth, kInteractiveClothClassID)
IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

template<class TransferFunction>
void ClothAttachment::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Collider);
    TRANSFER(m_TwoWayInteraction);
    TRANSFER(m_Tearable);
}

InteractiveCloth::InteractiveCloth(MemLabelId label, ObjectCreationMode mode)
    : Cloth(label, mode), m_Friction(0.5f), m_Density(1.0f), m_Pressure(0.0f), m_CollisionResponse(0.0f),
      m_TearFactor(0.0f), m_AttachmentTearFactor(0.5f), m_AttachmentResponse(0.2f), m_IsTeared(false),
      m_InteractiveUpdateNode(this)
{
}

InteractiveCloth::~InteractiveCloth()
{
    // Leaves the update list first, so that no list still holds a node belonging to a destroyed
    // object.
    m_InteractiveUpdateNode.RemoveFromList();
    Cleanup();
}

template<class TransferFunction>
void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    // The call order is the stored layout, and it differs from the order of the fields in the
    // class. m_IsTeared and m_CreatedMesh are left out; Create sets them.
    Super::Transfer(transfer);
    TRANSFER(m_Mesh);
    TRANSFER(m_Friction);
    TRANSFER(m_Density);
    TRANSFER(m_Pressure);
    TRANSFER(m_CollisionResponse);
    TRANSFER(m_AttachmentTearFactor);
    TRANSFER(m_AttachmentResponse);
    TRANSFER(m_TearFactor);
    TRANSFER(m_AttachedColliders);
}

void InteractiveCloth::Reset()
{
    Super::Reset();
    m_Friction = 0.5f;
    m_Density = 1.0f;
    m_Pressure = 0.0f;
    m_CollisionResponse = 0.0f;
    m_TearFactor = 0.0f;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
}

void InteractiveCloth::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_InteractiveUpdateNode, -1);
}

void InteractiveCloth::RemoveFromManager()
{
    m_InteractiveUpdateNode.RemoveFromList();
}

void InteractiveCloth::SetFriction(float value)
{
    value = CheckRange(value, 0.0f, true, 1.0f, true);
    // Only the wake-up depends on a change. The value is pushed to the kit in either case, which
    // OnAwake relies on when it passes the fields to their own setters.
    if (value != m_Friction)
        m_NeedsWakeUp = true;
    m_Friction = value;
    if (m_Cloth != nullptr)
        m_Cloth->SetFriction(value);
}

void InteractiveCloth::SetDensity(float value)
{
    value = CheckRange(value, 0.0f, false, 0.0f, false);
    if (value != m_Density)
        m_NeedsWakeUp = true;
    m_Density = value;
    // Compared with the kit cloth's density and not the old field, so an equal value does not cost
    // a rebuild.
    if (m_Cloth != nullptr && value != m_Cloth->GetDensity())
        Create();
}

void InteractiveCloth::SetPressure(float value)
{
    value = CheckRange(value, 0.0f, true, 0.0f, false);
    if (value != m_Pressure)
        m_NeedsWakeUp = true;
    m_Pressure = value;
    if (m_Cloth == nullptr)
        return;
    // A torn cloth cannot hold pressure, so the value is stored but the flag stays off; a rebuild
    // clears m_IsTeared and can turn it on again.
    if (value > 0.0f && !m_IsTeared)
    {
        m_Cloth->SetPressure(value);
        SetKitFlag(kFlagPressure, true);
    }
    else
        SetKitFlag(kFlagPressure, false);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = CheckRange(value, 0.0f, true, 0.0f, false);
    if (value != m_CollisionResponse)
        m_NeedsWakeUp = true;
    m_CollisionResponse = value;
    if (m_Cloth == nullptr)
        return;
    if (value > 0.0f)
    {
        m_Cloth->SetCollisionResponseCoefficient(value);
        SetKitFlag(kFlagTwoWayCollision, true);
    }
    else
        SetKitFlag(kFlagTwoWayCollision, false);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = CheckRange(value, 0.0f, true, 0.0f, false);
    if (value != m_TearFactor)
        m_NeedsWakeUp = true;
    m_TearFactor = value;
    if (m_Cloth == nullptr)
        return;
    // Going between zero and a positive factor changes the mesh setup and the flag chosen in
    // Create, so it needs a rebuild. From one positive factor to another a plain update is enough,
    // offset by one: a stored 0.5 reaches the kit as 1.5.
    if (((m_Cloth->GetFlags() & kFlagTearable) != 0) != (value > 0.0f))
        Create();
    else if (value > 0.0f)
        m_Cloth->SetTearFactor(value + 1.0f);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = CheckRange(value, 0.0f, true, 0.0f, false);
    if (value != m_AttachmentTearFactor)
        m_NeedsWakeUp = true;
    m_AttachmentTearFactor = value;
    if (m_Cloth != nullptr && value > 0.0f)
        m_Cloth->SetAttachmentTearFactor(value + 1.0f);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = CheckRange(value, 0.0f, true, 1.0f, true);
    if (value != m_AttachmentResponse)
        m_NeedsWakeUp = true;
    m_AttachmentResponse = value;
    if (m_Cloth != nullptr)
        m_Cloth->SetAttachmentResponseCoefficient(value);
}

void InteractiveCloth::SetMesh(PPtr<Mesh> mesh)
{
    // Compares with the mesh of the last build, not with m_Mesh, so passing that same mesh again
    // does not throw a running cloth away.
    if (mesh == m_CreatedMesh)
        return;
    m_Mesh = mesh;
    Create();
}

void InteractiveCloth::Create()
{
    Cleanup();
    // Recorded ahead of the early returns, so a failed build also counts as done for this mesh and
    // SetMesh will not repeat it.
    m_CreatedMesh = m_Mesh;
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
        return;
    m_IsTeared = false;
    if (!SetupMeshData(true, false, m_TearFactor > 0.0f ? 2 : 1))
        return;
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    PhysicsKit::ClothDesc desc;
    InitClothDesc(desc);
    SetupClothDesc(desc, true);
    desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    if (m_TearFactor > 0.0f)
        desc.tearFactor = m_TearFactor + 1.0f;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1.0f;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    if (m_Pressure > 0.0f)
        desc.flags |= kFlagPressure;
    if (m_CollisionResponse > 0.0f)
        desc.flags |= kFlagTwoWayCollision;
    if (m_TearFactor > 0.0f)
        desc.flags |= kFlagTearable;
    m_ClothScene = scene;
    m_Cloth = desc.clothMesh != nullptr ? scene->CreateCloth(desc) : nullptr;
    if (m_Cloth == nullptr)
    {
        // No cloth was made to use the prepared mesh, so it has to be released here.
        if (desc.clothMesh != nullptr)
            PhysicsKit::SDK::ReleaseClothMesh(*desc.clothMesh);
        return;
    }
    // Must follow the creation of m_Cloth, because AttachToCollider returns at once without it.
    // Null entries are skipped there too.
    for (const ClothAttachment& attachment : m_AttachedColliders)
    {
        Collider* collider = attachment.m_Collider;
        AttachToCollider(collider, attachment.m_Tearable, attachment.m_TwoWayInteraction);
    }
}

void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction)
{
    if (collider == nullptr || m_Cloth == nullptr)
        return;
    // The collider may wake after the cloth, so its shape is made on demand; an inactive or
    // disabled one may still have none and is skipped. m_AttachedColliders is not changed, so an
    // attachment made by a direct call lasts until the next Create.
    collider->CreateIfNeeded();
    PhysicsKit::Shape* shape = collider->GetShape();
    if (shape == nullptr)
        return;
    m_Cloth->AttachToShape(*shape, (tearable ? PhysicsKit::kClothAttachmentTearable : 0) |
                                       (twoWayInteraction ? PhysicsKit::kClothAttachmentTwoWay : 0));
    m_NeedsWakeUp = true;
}

void InteractiveCloth::DetachFromCollider(Collider* collider)
{
    if (collider == nullptr)
        return;
    GameObject* gameObject = collider->GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || m_Cloth == nullptr ||
        collider->GetShape() == nullptr)
        return;
    m_Cloth->DetachFromShape(*collider->GetShape());
    m_NeedsWakeUp = true;
}

void InteractiveCloth::AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius, int mode)
{
    if (m_Cloth == nullptr)
        return;
    // A paused cloth is not woken, though the force is still handed on. The kit takes position
    // before force, the reverse of this method.
    if (!m_IsPaused)
        m_Cloth->WakeUp(kWakeCounter);
    m_Cloth->AddDirectedForceAtPos(position, force, radius, PhysicsKit::ForceMode(mode));
}

void InteractiveCloth::CheckTearing()
{
    // Tearing splits vertices, so a kit count above the mesh's own shows a tear: 100 in the mesh
    // and 102 from the kit mark it torn. The mark stays until Create clears it.
    if (m_Cloth == nullptr || !(SInt32(m_NumVertices) < m_NumVerticesFromKit))
        return;
    m_IsTeared = true;
    SetKitFlag(kFlagPressure, false);
}

void InteractiveCloth::FixedUpdate()
{
    Cloth::FixedUpdate();
    if (m_Cloth != nullptr)
        CheckTearing();
}

void InteractiveCloth::UpdateRenderBuffers()
{
    CheckTearing();
    Cloth::UpdateRenderBuffers();
}

void InteractiveCloth::PauseSimulation()
{
    Cloth::PauseSimulation();
    SetKitFlag(kFlagStatic, true);
    SetKitFlag(kFlagDisableCollision, true);
}

void InteractiveCloth::ResumeSimulation()
{
    Cloth::ResumeSimulation();
    SetKitFlag(kFlagStatic, false);
    SetKitFlag(kFlagDisableCollision, false);
}

void InteractiveCloth::OnAwake(int mode)
{
    if (m_Cloth != nullptr)
    {
        // The setters below bring the live cloth into line with the stored fields. A rebuild may
        // leave m_Cloth null, and each setter tests for that.
        if (m_Mesh != m_CreatedMesh)
            Create();
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Cloth::OnAwake(mode);
}

} // namespace Tavro

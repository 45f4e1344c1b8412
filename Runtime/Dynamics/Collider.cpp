/*
 * Gives a game object a collision shape in the physics kit and keeps it in step with the object's
 * layer, material, transform and active state. FinalizeCreate puts the shape on the nearest active
 * rigidbody up the hierarchy, or on a static actor of its own if there is none. The actor's user
 * data tells the two cases apart afterwards, and Cleanup, GetRigidbody and FollowTransform depend
 * on it. A null m_Shape means nothing is built, and most methods then do nothing or return a plain
 * default.
 */
#include "Runtime/Dynamics/Collider.h"

#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/ColliderSupport.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_ABSTRACT_CLASS(Collider, kColliderClassID)
IMPLEMENT_OBJECT_SERIALIZE(Collider)

using Tavro::GameObject;
using Tavro::Transform;

namespace
{
Transform* TransformOf(GameObject* gameObject)
{
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

bool IsFiniteMatrix(const Matrix4x4f& m)
{
    // The fourth row is not tested, since in an affine matrix it is the constant 0, 0, 0, 1.
    for (int column = 0; column < 4; column++)
        for (int row = 0; row < 3; row++)
            if (!std::isfinite(m.Get(row, column)))
                return false;
    return true;
}
} // namespace

Collider::Collider(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), m_Shape(nullptr), m_IsTrigger(false), m_Enabled(true)
{
}

Collider::~Collider()
{
    Cleanup();
}

template<class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Align();
}

void Collider::InitializeClass()
{
    RegisterMessageCallback(kColliderClassID, kLayerChanged, &Collider::OnLayersChanged, 0);
    RegisterMessageCallback(kColliderClassID, kForceRecreateCollider, &Collider::OnForceRecreate, 0);
    RegisterMessageCallback(kColliderClassID, kTransformChanged, &Collider::OnTransformChangedMessage,
                            kMessageParameterInt);
}

void Collider::OnLayersChanged(void* receiver, int, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    // The layer doubles as the shape's collision group. Without a shape nothing is lost, because
    // FinalizeCreate reads the layer when it makes one.
    if (collider.m_Shape != nullptr && collider.GetGameObjectPtr() != nullptr)
        collider.m_Shape->SetGroup(uint16_t(collider.GetGameObjectPtr()->GetLayer()));
}

void Collider::OnForceRecreate(void* receiver, int, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    // Unlike ReCreate, this also calls Create for an active collider that has no shape yet.
    if (collider.IsActiveAndEnabled())
        collider.Create(nullptr);
}

void Collider::OnTransformChangedMessage(void* receiver, int, MessageData& data)
{
    // Simulated poses written back move nothing of the shapes.
    if (!PhysicsManager::AreTransformMessagesEnabled())
        return;
    static_cast<Collider*>(receiver)->TransformChanged(int(data.data));
}

UInt32 Collider::GetSupportedMessages()
{
    return kHasOnTransformChanged;
}

bool Collider::IsActiveAndEnabled()
{
    GameObject* gameObject = GetGameObjectPtr();
    return m_Enabled && gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Collider::OnAwake(int mode)
{
    Super::OnAwake(mode);
    if (IsActiveAndEnabled())
    {
        // An existing shape is kept, so the stored material and trigger state are pushed to it;
        // CreateIfNeeded then finds the shape and does nothing.
        if (m_Shape != nullptr)
        {
            SetMaterial(m_Material);
            SetIsTrigger(m_IsTrigger);
        }
        CreateIfNeeded();
    }
    else
        Cleanup();
}

void Collider::SupportedMessagesDidChange(UInt32 mask)
{
    // This group belongs to the actor and is separate from the shape's group, which holds the
    // layer. Dynamic actors are left alone here. Stay outranks enter and exit, so a mask with both
    // gives 2.
    if (m_Shape == nullptr || m_Shape->GetActor().IsDynamic())
        return;
    uint16_t group = 0;
    if ((mask & kHasCollisionStay) != 0)
        group = 2;
    else if ((mask & kHasCollisionEnterExit) != 0)
        group = 1;
    m_Shape->GetActor().SetGroup(group);
}

void Collider::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Collider::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    // Set before the two calls because CreateIfNeeded reads it: disabling ends with no shape,
    // while enabling builds one if the object is active.
    m_Enabled = enabled;
    Cleanup();
    CreateIfNeeded();
}

AABB Collider::GetBounds()
{
    if (m_Shape != nullptr)
    {
        Vector3f min, max;
        m_Shape->GetWorldBounds(min, max);
        // The box is given as centre and half size: corners (0, 0, 0) and (2, 4, 6) make centre
        // (1, 2, 3) and extent (1, 2, 3).
        return AABB((min + max) * 0.5f, (max - min) * 0.5f);
    }
    Transform* transform = TransformOf(GetGameObjectPtr());
    return AABB(transform != nullptr ? transform->GetPosition() : Vector3f::zero, Vector3f::zero);
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetFlag(PhysicsKit::kTriggerEnable, trigger);
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // A missing manager counts as letting rays hit triggers, so ray casts are disabled just for a
    // trigger whose manager rules such hits out.
    bool hitTriggers = manager == nullptr || manager->GetRaycastsHitTriggers();
    m_Shape->SetFlag(PhysicsKit::kDisableRaycasting, trigger && !hitTriggers);
    UpdateAttachedRigidbodyMass();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->SetMaterialIndex(uint16_t(GetMaterialIndex()));
}

int Collider::GetMaterialIndex() const
{
    PhysicMaterial* material = m_Material;
    // No material, or one with a negative index, falls back to index 0, so the callers' cast to
    // uint16_t does not turn -1 into 65535.
    if (material == nullptr || material->GetMaterialIndex() < 0)
        return 0;
    return material->GetMaterialIndex();
}

Rigidbody* Collider::GetRigidbody() const
{
    // The actor's user data is the body, while the shape's is the collider. FinalizeCreate gives a
    // static actor no user data, so its colliders report no body.
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->GetActor().GetUserData()) : nullptr;
}

Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* skip)
{
    Transform* transform = TransformOf(GetGameObjectPtr());
    // Starts at the collider's own object and climbs, so the nearest active body wins. The skip
    // body is passed over and the search goes on to one higher up.
    for (; transform != nullptr; transform = transform->GetParent())
    {
        GameObject* gameObject = transform->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        Rigidbody* body = gameObject->QueryComponent<Rigidbody>();
        if (body != nullptr && body != skip && gameObject->IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

void Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsActiveAndEnabled())
        Create(nullptr);
}

void Collider::CreateIgnoringRigidbody(Rigidbody* body)
{
    if (IsActiveAndEnabled())
        Create(body);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::Actor& actor = m_Shape->GetActor();
    // On a body the actor outlives the collider, so the shape alone is released. A static actor
    // was made for this one shape and goes as a whole.
    if (actor.GetUserData() != nullptr)
        actor.ReleaseShape(*m_Shape);
    else
        actor.GetScene().ReleaseActor(actor);
    m_Shape = nullptr;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetCollider(*this);
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::UpdateAttachedRigidbodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::FinalizeCreate(PhysicsKit::ShapeDesc& desc, bool setMaterial, Rigidbody* skip)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    GameObject* gameObject = GetGameObjectPtr();
    if (scene == nullptr || gameObject == nullptr)
        return;
    if (m_IsTrigger)
    {
        desc.flags |= PhysicsKit::kTriggerEnable;
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            desc.flags |= PhysicsKit::kDisableRaycasting;
    }
    Rigidbody* body = FindNewAttachedRigidbody(skip);
    desc.userData = this;
    if (setMaterial)
        desc.materialIndex = uint16_t(GetMaterialIndex());
    desc.group = uint16_t(gameObject->GetLayer());
    // Checked before body->Create, so illegal dimensions are reported without changing anything on
    // the body.
    if (!desc.IsValid())
    {
        TAVRO_REPORT("This collider has some illegal parameters. Choose 'Reset' in the component popup menu to "
                          "fix it.", kError, GetInstanceID());
        return;
    }
    if (body != nullptr)
    {
        // Mode 0 adds no flag, mode 1 adds the swept test, and mode 2 adds kDynamicDynamicCCD on
        // top of it.
        if (body->GetCollisionDetectionMode() != 0)
        {
            desc.flags |= PhysicsKit::kShapeSweptSphere;
            if (body->GetCollisionDetectionMode() == 2)
                desc.flags |= PhysicsKit::kDynamicDynamicCCD;
        }
        // The body may not have its actor yet, so it is asked to create one before the shape can
        // be added.
        body->Create(true);
        PhysicsKit::Actor* actor = body->GetActor();
        if (actor == nullptr || !body->IsInMainScene())
        {
            TAVRO_REPORT("Could not create actor. Maybe you are using too many colliders or rigidbodies in your "
                         "scene?", kError, GetInstanceID());
            return;
        }
        if (!GetPoseOnBody(*body, desc.localPose))
            return;
        m_Shape = actor->CreateShape(desc);
        // A trigger leaves the body's mass distribution alone. For other shapes it is refreshed
        // here, after CreateShape, so that the new shape is counted.
        if (m_Shape != nullptr && !m_IsTrigger && GetClassID() != 140)
            actor->UpdateMassFromShapes(0.0f, body->GetMass());
        return;
    }
    PhysicsKit::ActorDesc actorDesc;
    actorDesc.shapes.push_back(desc);
    PhysicsKit::Actor* actor = scene->CreateActor(actorDesc);
    if (actor == nullptr || actor->GetShapeCount() != 1)
    {
        TAVRO_REPORT("Could not create actor. Maybe you are using too many colliders or rigidbodies in your "
                          "scene?", kError, GetInstanceID());
        return;
    }
    m_Shape = actor->GetShape(0);
    // The actor descriptor was given no pose, so the shape is placed once it exists. The message
    // group likewise needs m_Shape to be set first.
    UpdateStaticPose();
    SupportedMessagesDidChange(gameObject->GetSupportedMessages());
}

PhysicsKit::Pose Collider::ShapeWorldPose()
{
    return WorldPoseWithCenter(Vector3f::zero);
}

bool Collider::GetPoseOnBody(Rigidbody& body, PhysicsKit::Pose& pose)
{
    Transform* own = TransformOf(GetGameObjectPtr());
    Transform* bodyTransform = TransformOf(body.GetGameObjectPtr());
    if (own == nullptr || bodyTransform == nullptr)
        return false;
    PhysicsKit::Pose world = ShapeWorldPose();
    PhysicsKit::Pose bodyPose(bodyTransform->GetRotation(), bodyTransform->GetPosition());
    // Expresses the world pose in the body's frame: with no rotation, a body at x = 5 and a shape
    // at x = 7 give a local x of 2. The result is written before the test, so callers must not use
    // it after a false return.
    pose = bodyPose.Inverse() * world;
    if (!std::isfinite(pose.position.x) || !std::isfinite(pose.position.y) || !std::isfinite(pose.position.z) ||
        !std::isfinite(pose.rotation.x) || !std::isfinite(pose.rotation.w))
    {
        TAVRO_REPORT("Invalid parameter because it was infinity or nan.", kError, GetInstanceID());
        return false;
    }
    return true;
}

PhysicsKit::Pose Collider::WorldPoseWithCenter(const Vector3f& center)
{
    Transform* transform = TransformOf(GetGameObjectPtr());
    if (transform == nullptr)
        return PhysicsKit::Pose();
    return PhysicsKit::Pose(transform->GetRotation(), transform->TransformPoint(center));
}

void Collider::UpdateStaticPose()
{
    UpdateStaticPoseWithCenter(Vector3f::zero);
}

void Collider::UpdateStaticPoseWithCenter(const Vector3f& center)
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::Pose pose = WorldPoseWithCenter(center);
    // Turning a bad pose down leaves the shape where it last was.
    if (!std::isfinite(pose.position.x) || !std::isfinite(pose.position.y) || !std::isfinite(pose.position.z))
    {
        TAVRO_REPORT("Invalid parameter because it was infinity or nan.", kError, GetInstanceID());
        return;
    }
    m_Shape->SetGlobalPose(pose);
}

bool Collider::GetRelativeToParentPositionAndRotation(Transform& own, Transform& body, Matrix4x4f& matrix)
{
    return GetRelativePoseWithCenter(own, body, Vector3f::zero, matrix);
}

bool Collider::GetRelativePoseWithCenter(Transform& own, Transform& body, const Vector3f& center,
                                         Matrix4x4f& matrix)
{
    Matrix4x4f world;
    QuaternionToMatrix4x4(own.GetRotation(), world);
    world.SetPosition(own.TransformPoint(center));
    // Leaving out the body's scale keeps offsets in world units: under a body scaled by 2, a
    // collider 4 units away stays at 4 and does not become 2. The output is already written when
    // the test below fails.
    matrix = body.GetWorldToLocalMatrixNoScale() * world;
    if (!IsFiniteMatrix(matrix))
    {
        ErrorString("Invalid parameter because it was infinity or nan.");
        return false;
    }
    return true;
}

// The base reacts to a new parent only: a shape on a body keeps its local
// pose until it is made again.
void Collider::TransformChanged(int mask)
{
    if (m_Shape == nullptr)
        return;
    // A new parent under the same body changes nothing here; the shape is rebuilt only when the
    // search finds a different body from the one it is on.
    if ((mask & kParentingChanged) != 0 && GetRigidbody() != FindNewAttachedRigidbody(nullptr))
        ReCreate();
}

void Collider::FollowTransform(int mask)
{
    if (m_Shape == nullptr)
        return;
    // A shape that moves against its body (its own centre, or its object
    // apart from the body's) or changes size shifts the body's mass.
    bool refreshMass = false;
    Rigidbody* body = GetRigidbody();
    if (body != nullptr)
    {
        PhysicsKit::Pose pose;
        // On failure the error has already been reported and the shape keeps its old local pose.
        if (GetPoseOnBody(*body, pose))
            m_Shape->SetLocalPose(pose);
        refreshMass = body->GetGameObjectPtr() != GetGameObjectPtr() ||
                      (mask & (kColliderCenterChanged | kScaleChanged)) != 0;
    }
    else
        UpdateStaticPose();
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
    // After the new dimensions are set: a mass taken before would come from
    // the old size.
    if (refreshMass)
        UpdateAttachedRigidbodyMass();
}

Vector3f Collider::ClosestPointOnBounds(const Vector3f& position, float& squaredDistance)
{
    AABB bounds = GetBounds();
    Vector3f min = bounds.GetCenter() - bounds.GetExtent(), max = bounds.GetCenter() + bounds.GetExtent();
    // Clamps each axis into the box, so a point inside comes back unchanged with distance 0. For a
    // box from 0 to 2 on each axis, (3, 1, 1) gives (2, 1, 1) and a squared distance of 1. The
    // point belongs to the bounds and may lie off the shape itself.
    Vector3f point(std::min(std::max(position.x, min.x), max.x), std::min(std::max(position.y, min.y), max.y),
                   std::min(std::max(position.z, min.z), max.z));
    squaredDistance = SqrMagnitude(point - position);
    return point;
}

bool Collider::Raycast(const Vector3f& origin, const Vector3f& direction, float distance, RaycastHit& hit)
{
    if (m_Shape == nullptr)
        return false;
    PhysicsKit::RaycastHit kitHit;
    // Tests this one shape and not the scene. On a miss hit is left as it was, so its fields mean
    // something only after a true return.
    if (!m_Shape->Raycast(origin, direction, KitRayDistance(distance), kitHit))
        return false;
    hit.m_Point = kitHit.point;
    hit.m_Normal = kitHit.normal;
    hit.m_FaceID = kitHit.faceID;
    hit.m_Distance = kitHit.distance;
    hit.m_UV = Vector2f(kitHit.u, kitHit.v);
    hit.m_Collider = this;
    return true;
}

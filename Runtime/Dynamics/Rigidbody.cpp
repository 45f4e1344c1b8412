/*
 * Keeps a body component and its kit actor in step: the members hold the serialized settings and
 * the actor the live state, so a setting such as the mass is written to both and read from the
 * actor while there is one. Create puts the actor into the active or the inactive scene, and a
 * change of scene releases it and builds a new one from its saved state. Transform changes come in
 * through OnTransformChanged, while the depth list and the interpolation record enrol the body
 * with PhysicsManager. Without an actor, forces and motion calls do nothing.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(Rigidbody, kRigidbodyClassID)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

using PhysicsKit::Actor;
using Tavro::GameObject;
using Tavro::Transform;

namespace
{
const float kWakeCounter = PhysicsKit::Actor::kDefaultWakeCounter;
const float kSweepInfinity = 1e6f;
const int kMaxSweepHits = 128;

// The user data must have been stored as a Collider pointer, since the cast from void* cannot
// adjust it. A shape without user data gives null, which callers have to expect.
Collider* ColliderOf(const PhysicsKit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->GetUserData()) : nullptr;
}
} // namespace

// ---- math ----

void QuaternionToRows(const Quaternionf& q, float* m)
{
    // Row-major, for column vectors: a quarter turn about z (z = w = 0.7071) gives m[0] = 0, m[1]
    // = -1 and m[3] = 1, which takes x to y. The formula expects unit length and does not
    // normalise.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y - w * z);
    m[2] = 2 * (x * z + w * y);
    m[3] = 2 * (x * y + w * z);
    m[4] = 1 - 2 * (x * x + z * z);
    m[5] = 2 * (y * z - w * x);
    m[6] = 2 * (x * z - w * y);
    m[7] = 2 * (y * z + w * x);
    m[8] = 1 - 2 * (x * x + y * y);
}

// Takes the root for the largest component that the diagonal points to, so the later division is
// never by a value near zero. For a rotation matrix with trace >= 0 the root is at least 1 and w
// at least 0.5.
void Matrix3x3ToQuaternion(const float* m, Quaternionf& q)
{
    auto M = [m](int r, int c) { return m[3 * r + c]; };
    float trace = M(0, 0) + M(1, 1) + M(2, 2);
    if (trace >= 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (M(2, 1) - M(1, 2)) * s;
        q.y = (M(0, 2) - M(2, 0)) * s;
        q.z = (M(1, 0) - M(0, 1)) * s;
        return;
    }
    // With a negative trace w may be close to zero, so the largest diagonal entry picks x, y or z
    // instead. A half turn about x has the diagonal 1, -1, -1: the last branch finds s = 2, x = 1
    // and zero for the rest.
    float d = M(0, 0) < M(1, 1) ? M(1, 1) : M(0, 0);
    if (M(2, 2) > d)
    {
        float s = std::sqrt(M(2, 2) - (M(0, 0) + M(1, 1)) + 1.0f);
        q.z = s * 0.5f;
        s = 0.5f / s;
        q.x = (M(0, 2) + M(2, 0)) * s;
        q.y = (M(1, 2) + M(2, 1)) * s;
        q.w = (M(1, 0) - M(0, 1)) * s;
    }
    else if (M(0, 0) < M(1, 1))
    {
        float s = std::sqrt(M(1, 1) - (M(0, 0) + M(2, 2)) + 1.0f);
        q.y = s * 0.5f;
        s = 0.5f / s;
        q.z = (M(1, 2) + M(2, 1)) * s;
        q.x = (M(0, 1) + M(1, 0)) * s;
        q.w = (M(0, 2) - M(2, 0)) * s;
    }
    else
    {
        float s = std::sqrt(M(0, 0) - (M(1, 1) + M(2, 2)) + 1.0f);
        q.x = s * 0.5f;
        s = 0.5f / s;
        q.y = (M(0, 1) + M(1, 0)) * s;
        q.z = (M(0, 2) + M(2, 0)) * s;
        q.w = (M(2, 1) - M(1, 2)) * s;
    }
}

namespace
{
// The rotation of q as the kit takes it: through its matrix, unnormalised.
Quaternionf ThroughMatrix(const Quaternionf& q)
{
    // The sign of q is lost on the way: (0, 0, 0, -1) becomes the identity matrix and returns as
    // (0, 0, 0, 1). A zero quaternion also comes back as the identity.
    float m[9];
    QuaternionToRows(q, m);
    Quaternionf out;
    Matrix3x3ToQuaternion(m, out);
    return out;
}
} // namespace

// ---- life cycle ----

Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), m_DepthNode(this), m_Actor(nullptr), m_Mass(1.0f), m_Drag(0.0f), m_AngularDrag(0.05f),
      m_InScene(false), m_AutomaticMass(true), m_UseGravity(true), m_IsKinematic(false), m_Constraints(0),
      m_CollisionDetection(0), m_AppliedCollisionDetection(0), m_Interpolate(0), m_TransformDriven(0),
      m_InterpolationInfo(nullptr)
{
}

Rigidbody::~Rigidbody()
{
    // The colliders are not made again, as the body is going away. ReleaseActor returns early when
    // there is no actor, so the list node and the interpolation record are dealt with here as
    // well.
    ReleaseActor(false);
    m_DepthNode.RemoveFromList();
    if (m_InterpolationInfo != nullptr)
    {
        m_InterpolationInfo->node.RemoveFromList();
        delete m_InterpolationInfo;
        m_InterpolationInfo = nullptr;
    }
}

// The order of the calls is the serialized layout. Two bools and the one-byte m_Interpolate come
// before Align, which pads them ahead of the wider m_Constraints. m_AppliedCollisionDetection is
// not transferred, so after a load it can differ from m_CollisionDetection, which is how OnAwake
// notices a new mode.
template<class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_Drag, "m_Drag", 0x800);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", 0x800);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 0x800);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

// Messages arrive at static functions that cast the receiver back to Rigidbody, so these callbacks
// may be registered for this class ID only.
void Rigidbody::InitializeClass()
{
    RegisterMessageCallback(kRigidbodyClassID, kTransformChanged, &Rigidbody::OnTransformChangedMessage,
                            kMessageParameterInt);
    RegisterMessageCallback(kRigidbodyClassID, kAnimatorMoveBuiltin, &Rigidbody::OnAnimatorMoveBuiltinMessage,
                            kMessageParameterRootMotion);
}

// The cast is there because GetGameObjectPtr is not const. The result is null without a game
// object or without a Transform, and callers test for that.
Transform* Rigidbody::GetTransform() const
{
    GameObject* gameObject = const_cast<Rigidbody*>(this)->GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Makes sure that an actor exists in the scene that `active` asks for. An actor already there is
// left alone, so OnAwake can call this each time; without a scene nothing changes, and an old
// actor stays where it is.
void Rigidbody::Create(bool active)
{
    if (m_Actor != nullptr && m_InScene == active)
        return;
    PhysicsKit::Scene* scene = active ? GetPhysicsScene() : GetInactivePhysicsScene();
    if (scene == nullptr)
        return;
    PhysicsKit::BodyDesc body;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    body.solverIterationCount = manager != nullptr ? manager->GetSolverIterationCount() : 6;
    PhysicsKit::ActorDesc desc;
    desc.body = &body;
    desc.userData = this;
    if (m_Actor != nullptr)
    {
        // The new actor carries the old one's state into the other scene.
        m_Actor->SaveBodyToDesc(body);
        // State and flags have to be read before ReleaseActor, which destroys the actor they come
        // from. The flags carry settings that have no member here, such as the one behind
        // SetDetectCollisions.
        desc.flags = m_Actor->GetFlags();
        ReleaseActor(true);
    }
    else
    {
        // A first actor is described from the members. The unit inertia is only a starting value;
        // UpdateMassDistribution replaces it.
        body.massSpaceInertia = Vector3f::one;
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        if (!m_UseGravity)
            body.flags |= PhysicsKit::kBodyDisableGravity;
        if (m_IsKinematic)
            body.flags |= PhysicsKit::kBodyKinematic;
        // The constraints are stored as the kit's own flag bits, so they go in without
        // translation.
        body.flags |= UInt32(m_Constraints);
    }
    m_Actor = scene->CreateActor(desc);
    if (m_Actor == nullptr)
        return;
    m_InScene = active;
    if (active)
    {
        // The contact group is set for an actor in the active scene only, from the messages that
        // the game object handles at this moment.
        GameObject* gameObject = GetGameObjectPtr();
        SupportedMessagesDidChange(gameObject != nullptr ? gameObject->GetSupportedMessages() : 0);
    }
    UpdateInterpolationRecord();
}

void Rigidbody::ReleaseActor(bool recreateColliders)
{
    if (m_Actor == nullptr)
    {
        m_DepthNode.RemoveFromList();
        return;
    }
    // The colliders are gathered before the first Cleanup, so the walk over the shapes does not
    // depend on the actor keeping its list unchanged. They are cleaned up while the actor still
    // exists, because their shapes belong to it.
    std::vector<Collider*> colliders;
    colliders.reserve(size_t(m_Actor->GetShapeCount()));
    for (int i = 0; i < m_Actor->GetShapeCount(); i++)
    {
        if (Collider* collider = ColliderOf(m_Actor->GetShape(i)))
            colliders.push_back(collider);
    }
    for (Collider* collider : colliders)
        collider->Cleanup();
    m_Actor->GetScene().ReleaseActor(*m_Actor);
    m_Actor = nullptr;
    if (recreateColliders)
    {
        // m_Actor is already null here. This body is passed along as the one to ignore, so that
        // the colliders do not attach to it again while it has no actor.
        for (Collider* collider : colliders)
            collider->CreateIgnoringRigidbody(this);
    }
    if (m_InterpolationInfo != nullptr)
    {
        m_InterpolationInfo->node.RemoveFromList();
        delete m_InterpolationInfo;
        m_InterpolationInfo = nullptr;
    }
    // There are no shapes left with an older mode, so the stored mode counts as applied.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_DepthNode.RemoveFromList();
}

// Rotations go through the matrix form here as in OnTransformChanged, so both paths hand the kit
// the same quaternion for the same transform.
void Rigidbody::SetActorPoseFromTransform()
{
    Transform* transform = GetTransform();
    if (m_Actor == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    PhysicsKit::Pose pose(ThroughMatrix(rotation), position);
    m_Actor->SetGlobalPose(pose);
    // A kinematic actor gets the pose by the move call too, so that the two agree.
    // m_TransformDriven becomes 1 where the pose came from the transform and 0 where a call on the
    // body set it.
    if (GetIsKinematic())
    {
        m_Actor->MoveGlobalPose(pose);
        m_TransformDriven = 1;
    }
}

// Spreads m_Mass over the shapes, unless a centre of mass or an inertia was set by hand, which
// clears m_AutomaticMass. Triggers and RaycastColliders carry no mass, so one other shape is
// enough to choose the calculation from shapes.
void Rigidbody::UpdateMassDistribution()
{
    if (!m_AutomaticMass || m_Actor == nullptr)
        return;
    for (int i = 0; i < m_Actor->GetShapeCount(); i++)
    {
        PhysicsKit::Shape* shape = m_Actor->GetShape(i);
        Collider* collider = ColliderOf(shape);
        bool massless = shape->IsTrigger() ||
                        (collider != nullptr && collider->GetClassID() == kRaycastColliderClassID);
        // A shape without a Collider counts as one with mass, even when it is a trigger.
        if (!massless || collider == nullptr)
        {
            // Exactly one of the two arguments is meant to be in use: the total mass here, the
            // density in SetDensity.
            m_Actor->UpdateMassFromShapes(0.0f, m_Mass);
            return;
        }
    }
    // Only massless shapes, or none: there is no volume to work from. A body of mass 5 with just a
    // trigger gets mass 5, its centre at the actor's origin and the inertia (1, 1, 1).
    m_Actor->SetMass(m_Mass);
    m_Actor->SetCMassOffsetLocalPosition(Vector3f::zero);
    m_Actor->SetMassSpaceInertiaTensor(Vector3f::one);
}

// Leaving the old list first keeps the body in at most one. The depth is the number of ancestors,
// so the call has to be repeated when the body awakes under another parent; a body outside the
// active scene stays in no list.
void Rigidbody::AddToDepthList()
{
    m_DepthNode.RemoveFromList();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Transform* transform = GetTransform();
    if (!m_InScene || m_Actor == nullptr || manager == nullptr || transform == nullptr)
        return;
    manager->AddRigidbodyAtDepth(transform->CountAncestors(), m_DepthNode);
}

// Keeps one rule: a record exists only while interpolation is on and the actor is in the active
// scene with a manager present. An existing record is kept as it is, so switching between two
// nonzero modes does not lose its state.
void Rigidbody::UpdateInterpolationRecord()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Interpolate == 0 || !m_InScene || m_Actor == nullptr || manager == nullptr)
    {
        if (m_InterpolationInfo != nullptr)
        {
            // The body owns the record and the manager's list merely links its node, so it has to
            // be unlinked before it is deleted.
            m_InterpolationInfo->node.RemoveFromList();
            delete m_InterpolationInfo;
            m_InterpolationInfo = nullptr;
        }
        return;
    }
    if (m_InterpolationInfo != nullptr)
        return;
    m_InterpolationInfo = new RigidbodyInterpolationInfo();
    m_InterpolationInfo->body = this;
    manager->GetInterpolationList().push_back(m_InterpolationInfo->node);
}

// Order matters: first the actor, then the settings, then the pose. SetIsKinematic clears
// m_TransformDriven, and SetActorPoseFromTransform needs the final kinematic state to decide
// whether to set it again.
void Rigidbody::OnAwake(int mode)
{
    Super::OnAwake(mode);
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    Create(active);
    // Create takes settings from the members only for a first actor; one that already existed
    // still has its old values. The setters bring it up to date with what was loaded.
    if ((mode & 1) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        if (m_Actor != nullptr)
        {
            m_Actor->SetLinearDamping(m_Drag);
            m_Actor->SetAngularDamping(m_AngularDrag);
        }
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        ApplyConstraints(m_Constraints);
    }
    UpdateInterpolationRecord();
    if (active)
        SetActorPoseFromTransform();
    if (!GetIsKinematic())
        m_TransformDriven = 0;
    // Colliders in the hierarchy may have been set up before this body had its actor, so they are
    // told to build their shapes again.
    if ((mode & kActivateAwakeFromLoad) != 0 && gameObject != nullptr)
    {
        if (Transform* transform = GetTransform())
        {
            MessageData none;
            transform->BroadcastMessageToHierarchy(kForceRecreateCollider, none);
        }
    }
    AddToDepthList();
}

// A deactivated body keeps its state in an actor of the inactive scene. When the whole game object
// is being destroyed that move would be wasted, and the destructor releases the actor. The body
// leaves its depth list in both cases.
void Rigidbody::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (operation != kWillDestroyGameObjectDeactivate)
        Create(false);
    m_DepthNode.RemoveFromList();
}

void Rigidbody::Reset()
{
    Super::Reset();
    // With an actor the setters are used, so that the live values change too; without one the
    // members are enough, since Create reads them later.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        m_AngularDrag = 0.05f;
        m_Actor->SetAngularDamping(0.05f);
        m_Drag = 0.0f;
        m_Actor->SetLinearDamping(0.0f);
        ApplyConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_AngularDrag = 0.05f;
        m_Drag = 0.0f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = m_AppliedCollisionDetection = 0;
    }
    m_Interpolate = 0;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negated comparison so that a NaN mass is caught along with zero and negative
    // ones; all of them become 1e-7.
    if (!(m_Mass > 1e-7f))
        m_Mass = 1e-7f;
}

void Rigidbody::SupportedMessagesDidChange(UInt32 mask)
{
    if (m_Actor == nullptr)
        return;
    // The group tells how much contact reporting the game object wants: 0 none, 1 enter and exit,
    // 2 stay. Stay is tested first, so an object that handles both kinds gets 2.
    uint16_t group = 0;
    if ((mask & Collider::kHasCollisionStay) != 0)
        group = 2;
    else if ((mask & Collider::kHasCollisionEnterExit) != 0)
        group = 1;
    m_Actor->SetGroup(group);
}

// ---- messages ----

void Rigidbody::OnTransformChangedMessage(void* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->OnTransformChanged(int(data.data));
}

void Rigidbody::OnAnimatorMoveBuiltinMessage(void* receiver, int, MessageData& data)
{
    if (data.data != 0)
        static_cast<Rigidbody*>(receiver)->OnAnimatorMoveBuiltin(*reinterpret_cast<RootMotionData*>(data.data));
}

// Carries a change of the transform over to the actor, unless the manager itself caused it.
void Rigidbody::OnTransformChanged(int flags)
{
    if (m_Actor == nullptr || !PhysicsManager::AreRigidbodyTransformMessagesEnabled())
        return;
    const bool kinematic = GetIsKinematic();
    // While simulated poses are written back, an awake dynamic body must not take them for a move
    // by the user and place its actor again. Kinematic and sleeping bodies do follow, for instance
    // when a parent moves.
    if (!kinematic && !PhysicsManager::AreTransformMessagesEnabled() && !m_Actor->IsSleeping())
        return;
    Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // A change of scale counts as a change of both, since it can shift the children's positions.
    // With the position bit alone the actor keeps its own rotation, and the other way round.
    const bool both = ((flags & kPositionChanged) && (flags & kRotationChanged)) || (flags & kScaleChanged);
    const bool rotate = both || (flags & kRotationChanged);
    const bool move = both || (flags & kPositionChanged);
    if (!rotate && !move)
        return;
    PhysicsKit::Pose present = m_Actor->GetGlobalPose();
    PhysicsKit::Pose pose(rotate ? ThroughMatrix(rotation) : present.rotation, move ? position : present.position);
    if (kinematic)
    {
        // With bit 0x10 set a kinematic actor gets the move call only; otherwise it is placed at
        // the pose as well.
        if ((flags & 0x10) == 0)
            m_Actor->SetGlobalPose(pose);
        m_Actor->MoveGlobalPose(pose);
        m_TransformDriven = 1;
    }
    else
    {
        m_Actor->SetGlobalPose(pose);
        // The body was placed, not simulated, so the poses in the record no longer describe a
        // continuous motion.
        if (m_InterpolationInfo != nullptr)
            m_InterpolationInfo->disabled = 1;
    }
}

// Turns the animator's root motion into a velocity and a rotation of the actor. didApply is both
// tested and set, so the same motion is not applied twice.
void Rigidbody::OnAnimatorMoveBuiltin(RootMotionData& motion)
{
    if (m_Actor == nullptr || motion.didApply)
        return;
    float r[9];
    QuaternionToRows(m_Actor->GetGlobalPose().rotation, r);
    auto rotate = [&r](const Vector3f& v) {
        return Vector3f(r[0] * v.x + r[1] * v.y + r[2] * v.z, r[3] * v.x + r[4] * v.y + r[5] * v.z,
                        r[6] * v.x + r[7] * v.y + r[8] * v.z);
    };
    // Multiplies by the transposed rows, which for a rotation is the inverse: world to body space.
    auto unrotate = [&r](const Vector3f& v) {
        return Vector3f(r[0] * v.x + r[3] * v.y + r[6] * v.z, r[1] * v.x + r[4] * v.y + r[7] * v.z,
                        r[2] * v.x + r[5] * v.y + r[8] * v.z);
    };
    Vector3f v = m_Actor->GetLinearVelocity();
    // The step becomes a velocity: 0.1 units in a frame of 0.02 s is 5 units per second.
    Vector3f m = motion.deltaPosition * GetTimeManager().GetInvDeltaTime();
    float g = motion.gravityWeight;
    Vector3f V = unrotate(v), M = unrotate(m);
    // Sideways and forward speed come from the animation, the body's own y axis is blended. With a
    // weight of 0.25, a simulated -4 and an animated 2 give -1 + 1.5 = 0.5.
    Vector3f local(M.x, g * V.y + (1.0f - g) * M.y, M.z);
    if (GetUseGravity())
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr)
            AddForce(manager->GetGravity() * -(1.0f - g), PhysicsKit::kForce);
    }
    m_Actor->SetLinearVelocity(rotate(local));
    MoveRotation(motion.targetRotation);
    motion.didApply = true;
}

// ---- settings ----

float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->GetMass() : m_Mass;
}

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    if (m_Actor == nullptr)
        return;
    // With automatic mass the inertia has to follow the new mass. Otherwise only the mass changes,
    // and a centre or inertia set by hand survives.
    if (m_AutomaticMass)
        UpdateMassDistribution();
    else
        m_Actor->SetMass(mass);
}

void Rigidbody::SetDensity(float density)
{
    // The mass found this way is kept in the actor, not in m_Mass; GetMass reads it there.
    if (m_Actor != nullptr)
        m_Actor->UpdateMassFromShapes(density, 0.0f);
}

float Rigidbody::GetDrag() const
{
    return m_Actor != nullptr ? m_Actor->GetLinearDamping() : m_Drag;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetLinearDamping(drag);
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor != nullptr ? m_Actor->GetAngularDamping() : m_AngularDrag;
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->SetAngularDamping(drag);
}

bool Rigidbody::GetUseGravity() const
{
    if (m_Actor == nullptr)
        return m_UseGravity;
    return (m_Actor->GetBodyFlags() & PhysicsKit::kBodyDisableGravity) == 0;
}

void Rigidbody::SetUseGravity(bool use)
{
    if (m_Actor != nullptr)
    {
        if (use)
        {
            m_Actor->ClearBodyFlag(PhysicsKit::kBodyDisableGravity);
            // A body at rest without gravity would otherwise stay asleep and not begin to fall.
            m_Actor->WakeUp(kWakeCounter);
        }
        else
            m_Actor->RaiseBodyFlag(PhysicsKit::kBodyDisableGravity);
    }
    m_UseGravity = use;
}

bool Rigidbody::GetIsKinematic() const
{
    if (m_Actor == nullptr)
        return m_IsKinematic;
    return (m_Actor->GetBodyFlags() & PhysicsKit::kBodyKinematic) != 0;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_Actor != nullptr)
    {
        if (kinematic)
            m_Actor->RaiseBodyFlag(PhysicsKit::kBodyKinematic);
        else
            m_Actor->ClearBodyFlag(PhysicsKit::kBodyKinematic);
    }
    m_IsKinematic = kinematic;
    // An existing record survives the change, whichever way it goes.
    UpdateInterpolationRecord();
    m_TransformDriven = 0;
}

int Rigidbody::GetConstraints() const
{
    if (m_Actor == nullptr)
        return m_Constraints;
    int sum = 0;
    // Walks the six freeze flags one bit at a time, from position x to rotation z, and leaves out
    // the other body flags.
    for (UInt32 bit = PhysicsKit::kBodyFrozenPositionX; bit <= PhysicsKit::kBodyFrozenRotationZ; bit <<= 1)
    {
        if ((m_Actor->GetBodyFlags() & bit) != 0)
            sum += int(bit);
    }
    return sum;
}

// Bits that are not freeze flags are dropped, so a caller cannot switch on an unrelated body flag.
// The old freeze flags are all cleared first, else an axis left out of the new set would stay
// frozen.
void Rigidbody::ApplyConstraints(int constraints)
{
    int c = constraints & PhysicsKit::kBodyFrozen;
    if (m_Actor != nullptr)
    {
        m_Actor->ClearBodyFlag(PhysicsKit::kBodyFrozen);
        if (c != 0)
            m_Actor->RaiseBodyFlag(UInt32(c));
    }
    m_Constraints = c;
}

void Rigidbody::SetConstraints(int constraints)
{
    ApplyConstraints(constraints);
}

bool Rigidbody::GetFreezeRotation() const
{
    // True only when all three rotation axes are frozen; 0x30, for example, gives false.
    return (GetConstraints() & 0x70) == 0x70;
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    // Position freezes are kept and the rotation bits replaced as a group: 0x0A becomes 0x7A when
    // freezing and 0x0A again afterwards. The masks share no bits, so adding works like an or. A
    // single frozen rotation axis is not remembered.
    SetConstraints((GetConstraints() & 0x0E) + (freeze ? 0x70 : 0));
}

// Compares with the applied mode, not the stored one: after a load has written 2 into
// m_CollisionDetection while 0 is applied, the call still goes through.
void Rigidbody::SetCollisionDetectionMode(int mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    // Both members change before the colliders are made again, so whatever they read in the
    // process is the new mode. Without an actor the mode is just kept.
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    std::vector<Collider*> colliders;
    for (int i = 0; i < m_Actor->GetShapeCount(); i++)
    {
        if (Collider* collider = ColliderOf(m_Actor->GetShape(i)))
            colliders.push_back(collider);
    }
    // ReCreate replaces the shapes, so it must not run inside the loop that walks them.
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = UInt8(mode);
    UpdateInterpolationRecord();
}

bool Rigidbody::GetDetectCollisions() const
{
    return m_Actor == nullptr || (m_Actor->GetFlags() & PhysicsKit::kActorDisableCollision) == 0;
}

// The flag lives in the actor alone: without one the call has no effect, and the getter reports
// true. Create copies it when the actor changes scene.
void Rigidbody::SetDetectCollisions(bool detect)
{
    if (m_Actor == nullptr)
        return;
    if (detect)
        m_Actor->ClearActorFlag(PhysicsKit::kActorDisableCollision);
    else
        m_Actor->RaiseActorFlag(PhysicsKit::kActorDisableCollision);
}

bool Rigidbody::GetUseConeFriction() const
{
    return m_Actor == nullptr || (m_Actor->GetFlags() & PhysicsKit::kActorForceConeFriction) == 0;
}

void Rigidbody::SetUseConeFriction(bool use)
{
    if (m_Actor == nullptr)
        return;
    if (use)
        m_Actor->ClearActorFlag(PhysicsKit::kActorForceConeFriction);
    else
        m_Actor->RaiseActorFlag(PhysicsKit::kActorForceConeFriction);
}

// The count has no member of its own. A first actor takes the manager's count, or 6 without a
// manager.
int Rigidbody::GetSolverIterationCount() const
{
    return m_Actor != nullptr ? m_Actor->GetSolverIterationCount() : 0;
}

void Rigidbody::SetSolverIterationCount(int count)
{
    if (m_Actor != nullptr)
        m_Actor->SetSolverIterationCount(count);
}

float Rigidbody::GetSleepVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetSleepLinearVelocity() : 0.0f;
}

void Rigidbody::SetSleepVelocity(float value)
{
    if (m_Actor != nullptr)
        m_Actor->SetSleepLinearVelocity(value);
}

float Rigidbody::GetSleepAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetSleepAngularVelocity() : 0.0f;
}

void Rigidbody::SetSleepAngularVelocity(float value)
{
    if (m_Actor != nullptr)
        m_Actor->SetSleepAngularVelocity(value);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetMaxAngularVelocity() : 0.0f;
}

void Rigidbody::SetMaxAngularVelocity(float value)
{
    if (m_Actor != nullptr)
        m_Actor->SetMaxAngularVelocity(value);
}

// ---- mass distribution ----

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? m_Actor->GetCMassLocalPose().position : Vector3f::zero;
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    // From here on UpdateMassDistribution does nothing, so that later changes of the mass or the
    // shapes do not overwrite the chosen centre. The two inertia setters do the same.
    m_AutomaticMass = false;
    if (m_Actor != nullptr)
        m_Actor->SetCMassOffsetLocalPosition(center);
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    return m_Actor != nullptr ? m_Actor->GetCMassGlobalPosition() : Vector3f::zero;
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? m_Actor->GetMassSpaceInertiaTensor() : Vector3f::zero;
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    m_AutomaticMass = false;
    if (m_Actor != nullptr)
        m_Actor->SetMassSpaceInertiaTensor(tensor);
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    if (m_Actor == nullptr)
        return Quaternionf(0, 0, 0, 1);
    // The rotation part of the centre-of-mass pose holds the axes in which the inertia tensor is
    // diagonal.
    return ThroughMatrix(m_Actor->GetCMassLocalPose().rotation);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_AutomaticMass = false;
    if (m_Actor != nullptr)
        m_Actor->SetCMassOffsetLocalOrientation(ThroughMatrix(rotation));
}

// ---- motion ----

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetLinearVelocity() : Vector3f::zero;
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetLinearVelocity(velocity);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->GetAngularVelocity() : Vector3f::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->SetAngularVelocity(velocity);
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor != nullptr ? m_Actor->GetPointVelocity(worldPoint) : Vector3f::zero;
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& localPoint) const
{
    return m_Actor != nullptr ? m_Actor->GetLocalPointVelocity(localPoint) : Vector3f::zero;
}

bool Rigidbody::IsSleeping() const
{
    // A body without an actor counts as asleep.
    return m_Actor == nullptr || m_Actor->IsSleeping();
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->PutToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->WakeUp(kWakeCounter);
}

// The actor's pose comes first because the transform may show an interpolated one; the transform
// is used only while there is no actor.
Vector3f Rigidbody::GetPosition() const
{
    if (m_Actor != nullptr)
        return m_Actor->GetGlobalPose().position;
    Transform* transform = GetTransform();
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

Quaternionf Rigidbody::GetRotation() const
{
    if (m_Actor != nullptr)
        return m_Actor->GetGlobalPose().rotation;
    Transform* transform = GetTransform();
    return transform != nullptr ? transform->GetRotation() : Quaternionf(0, 0, 0, 1);
}

// Places the body at once. A kinematic actor gets the position by the move call too, so that an
// earlier move target does not pull it away again.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (GetIsKinematic())
    {
        m_Actor->SetGlobalPosition(position);
        m_Actor->MoveGlobalPosition(position);
        m_TransformDriven = 0;
        return;
    }
    // A jump should not be drawn as a glide from the old place, so the record is marked before the
    // actor moves.
    if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->disabled = 1;
    m_Actor->SetGlobalPosition(position);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (GetIsKinematic())
    {
        m_Actor->SetGlobalOrientation(rotation);
        m_Actor->MoveGlobalOrientation(rotation);
        m_TransformDriven = 0;
        return;
    }
    if (m_InterpolationInfo != nullptr)
        m_InterpolationInfo->disabled = 1;
    m_Actor->SetGlobalOrientation(rotation);
}

// Only a kinematic body is moved towards the position by the kit. A dynamic one is placed there
// directly and, unlike in SetPosition, its interpolation record is not marked.
void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (GetIsKinematic())
    {
        m_Actor->MoveGlobalPosition(position);
        m_TransformDriven = 0;
    }
    else
        m_Actor->SetGlobalPosition(position);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    // OnAnimatorMoveBuiltin ends here as well, so its target rotation takes the same path through
    // the matrix.
    Quaternionf turned = ThroughMatrix(rotation);
    if (GetIsKinematic())
    {
        m_Actor->MoveGlobalOrientation(turned);
        m_TransformDriven = 0;
    }
    else
        m_Actor->SetGlobalOrientation(turned);
}

// ---- forces ----

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // Kinematic bodies do not react to forces, so the call is dropped for them here and in the
    // other force functions. The mode is cast unchecked and has to be a valid kit force mode.
    if (m_Actor != nullptr && !GetIsKinematic())
        m_Actor->AddForce(force, PhysicsKit::ForceMode(mode), true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !GetIsKinematic())
        m_Actor->AddLocalForce(force, PhysicsKit::ForceMode(mode), true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !GetIsKinematic())
        m_Actor->AddTorque(torque, PhysicsKit::ForceMode(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !GetIsKinematic())
        m_Actor->AddLocalTorque(torque, PhysicsKit::ForceMode(mode), true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (m_Actor != nullptr && !GetIsKinematic())
        m_Actor->AddForceAtPos(force, position, PhysicsKit::ForceMode(mode), true);
}

// Uses two points: the true centre decides how strong the push is, the lowered one its direction
// and where it acts. Lowering the centre adds lift without weakening the force.
void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier,
                                  int mode)
{
    if (m_Actor == nullptr || GetIsKinematic())
        return;
    Vector3f closest;
    float squared;
    ClosestPointOnBounds(position, closest, squared);
    // With the centre at the origin, a modifier of 1 and a box whose nearest corner is (3, 0, 0),
    // the distance stays 3, while the push points along (3, 1, 0).
    Vector3f lowered = position - Vector3f(0.0f, upwardsModifier, 0.0f);
    if (upwardsModifier != 0.0f)
    {
        float ignored;
        ClosestPointOnBounds(lowered, closest, ignored);
    }
    float falloff = 1.0f;
    // Falls off linearly to zero at the radius: distance 4 of 10 leaves 0.6, so a force of 500
    // becomes 300. A radius of 1e-5 or less turns the falloff off and the full force applies at
    // any distance.
    if (radius > 1e-5f)
        falloff = 1.0f - std::min(std::max(std::sqrt(squared) / radius, 0.0f), 1.0f);
    Vector3f dir = closest - lowered;
    float length = Magnitude(dir);
    // When the lowered centre lies inside the bounds the difference is zero and has no direction,
    // so the push goes straight up.
    dir = length > 1e-5f ? dir / length : Vector3f(0.0f, 1.0f, 0.0f);
    AddForceAtPosition(dir * (force * falloff), closest, mode);
}

// ---- queries ----

void Rigidbody::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& squaredDistance) const
{
    // Without an actor the body's position stands for its bounds, and without shapes the centre of
    // mass does, so both outputs are filled on each path.
    if (m_Actor == nullptr)
    {
        closest = GetPosition();
        squaredDistance = SqrMagnitude(closest - point);
        return;
    }
    if (m_Actor->GetShapeCount() == 0)
    {
        closest = m_Actor->GetCMassGlobalPosition();
        squaredDistance = SqrMagnitude(closest - point);
        return;
    }
    // Starting at infinity lets the first shape with a valid distance win. Later shapes must be
    // strictly nearer, so a tie keeps the earlier one.
    squaredDistance = std::numeric_limits<float>::infinity();
    closest = point;
    for (int i = 0; i < m_Actor->GetShapeCount(); i++)
    {
        Vector3f lo, hi;
        m_Actor->GetShape(i)->GetWorldBounds(lo, hi);
        // Clamping each axis to the box gives its nearest point: x = 7 against 1 to 3 becomes 3. A
        // point inside is its own nearest point, at distance 0. The box is axis-aligned, so for a
        // turned shape the result may lie off its surface.
        Vector3f p(std::min(std::max(point.x, lo.x), hi.x), std::min(std::max(point.y, lo.y), hi.y),
                   std::min(std::max(point.z, lo.z), hi.z));
        float d = SqrMagnitude(p - point);
        if (d < squaredDistance)
        {
            squaredDistance = d;
            closest = p;
        }
    }
}

namespace
{
void HitFromSweep(RaycastHit& out, const PhysicsKit::SweepHit& hit, float length)
{
    out.m_Point = hit.point;
    out.m_Normal = hit.normal;
    out.m_FaceID = hit.faceID;
    // The kit reports the hit as a fraction of the sweep: t = 0.25 over a length of 8 is a
    // distance of 2. The caller must pass the same length that it swept with.
    out.m_Distance = hit.t * length;
    out.m_UV = Vector2f(0.0f, 0.0f);
    out.m_Collider = ColliderOf(hit.shape);
}

float SweepLength(float distance)
{
    // An infinite length would turn each zero component of the direction into NaN, so a large
    // finite one replaces it. Other values pass unchanged.
    return distance == std::numeric_limits<float>::infinity() ? kSweepInfinity : distance;
}
} // namespace

// Asks for a single hit against static and dynamic shapes. `hit` is written only when the result
// is true.
bool Rigidbody::SweepTest(const Vector3f& direction, float distance, RaycastHit& hit)
{
    if (m_Actor == nullptr)
        return false;
    float length = SweepLength(distance);
    std::vector<PhysicsKit::SweepHit> hits;
    if (m_Actor->LinearSweep(direction * length, PhysicsKit::kSweepStatics | PhysicsKit::kSweepDynamics, 1, hits) ==
        0)
        return false;
    HitFromSweep(hit, hits[0], length);
    return true;
}

const std::vector<RaycastHit>& Rigidbody::SweepTestAll(const Vector3f& direction, float distance)
{
    // The lists are shared by all bodies, which saves an allocation per call. The reference is
    // good only until the next call on any body, and the function must stay on one thread.
    static std::vector<RaycastHit> results;
    static std::vector<PhysicsKit::SweepHit> hits;
    results.clear();
    hits.clear();
    if (m_Actor == nullptr)
        return results;
    float length = SweepLength(distance);
    // At most kMaxSweepHits hits are asked for, and they are returned in the order in which the
    // kit delivers them, without sorting here.
    m_Actor->LinearSweep(direction * length,
                         PhysicsKit::kSweepStatics | PhysicsKit::kSweepDynamics | PhysicsKit::kSweepAllHits,
                         kMaxSweepHits, hits);
    results.resize(hits.size());
    for (size_t i = 0; i < hits.size(); i++)
        HitFromSweep(results[i], hits[i], length);
    return results;
}

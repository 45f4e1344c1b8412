/*
 * Turns the stored settings of a joint component into a kit descriptor and keeps the matching kit
 * joint in the physics scene up to date. OnAwake and SetConnectedBody lead to the kind's Create,
 * which reads back a simulating joint, lets FillJointDesc set the actors and frames, and passes
 * the result to LoadOrCreate. The read back has to come before FillJointDesc, which compares the
 * actors in the descriptor with the current ones and drops the kit joint when they differ. Most
 * setters take a shorter way: they store the value and change the live kit joint, if there is one.
 */
#include "Runtime/Dynamics/Joint.h"

#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tavro
{

IMPLEMENT_ABSTRACT_CLASS(Joint, kJointClassID)
IMPLEMENT_OBJECT_SERIALIZE(Joint)
IMPLEMENT_CLASS(HingeJoint, kHingeJointClassID)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)
IMPLEMENT_CLASS(SpringJoint, kSpringJointClassID)
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)
IMPLEMENT_CLASS(FixedJoint, kFixedJointClassID)
IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

namespace
{
// An unlimited break force is stored as infinity, but the kit gets the largest finite float. Only
// positive infinity is replaced; 250 stays 250.
float KitLimit(float value)
{
    return value == std::numeric_limits<float>::infinity() ? std::numeric_limits<float>::max() : value;
}

// A constraint's frames, read back from the kit joint, are only kept when
// the joint is simulated.
template<class Desc>
void ReadBackIfSimulating(PhysicsKit::Joint* joint, Desc& desc)
{
    // A joint in another state leaves desc as the caller set it up. Desc is the kind's own
    // descriptor type, so the read back covers the kind's settings as well as the shared part.
    if (joint != nullptr && joint->GetState() == PhysicsKit::kJointSimulating)
        joint->SaveToDesc(desc);
}
} // namespace

// ---- the base ----

Joint::Joint(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), m_Joint(nullptr), m_Anchor(Vector3f::zero), m_Axis(1, 0, 0), m_DidSetupAxes(false),
      m_BreakForce(std::numeric_limits<float>::infinity()), m_BreakTorque(std::numeric_limits<float>::infinity()),
      m_WarnedNoBody(false), m_FramesComputed(false)
{
}

Joint::~Joint()
{
    // The kit joint carries this object as its userData, so it has to go while the object still
    // exists.
    ReleaseKitJoint();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetJoint(*this);
}

template<class TransferFunction>
void Joint::Transfer(TransferFunction& transfer)
{
    // The hinge, spring and fixed kinds call Component::Transfer instead of this function, because
    // the break limits sent here would then come before their own fields.
    Super::Transfer(transfer);
    TransferLeading(transfer, true, true);
    TransferTrailing(transfer);
}

Transform* Joint::GetOwnTransform()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

Rigidbody* Joint::GetOwnBody()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
}

bool Joint::IsActiveInHierarchy()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Joint::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Awaking an active object again is fine: Create updates the present kit joint or replaces it.
    // An inactive object must not hold one.
    if (IsActiveInHierarchy())
        Create();
    else
        ReleaseKitJoint();
}

void Joint::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // The settings stay in the component, so a later OnAwake can build the joint again.
    ReleaseKitJoint();
}

void Joint::Reset()
{
    Super::Reset();
    // The anchor sits in the middle of the top face of the object's local
    // bounds (its renderer's, else its mesh's); without bounds at the origin.
    Vector3f anchor = Vector3f::zero;
    AABB bounds;
    // Bounds with centre y 1 and extent y 0.5 give the anchor (0, 1.5, 0); x and z are 0 in every
    // case.
    if (GameObject* gameObject = GetGameObjectPtr())
        if (CalculateLocalAABB(*gameObject, bounds))
            anchor = Vector3f(0.0f, bounds.GetCenter().y + bounds.GetExtent().y, 0.0f);
    m_Axis = Vector3f(1, 0, 0);
    // A kit joint made while the component joined its object moves along.
    if (m_Joint != nullptr && anchor != m_Anchor)
        SetAnchor(anchor);
    else
        m_Anchor = anchor;
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    // A body cannot be joined to itself, so such a link is cleared, which ties the joint to the
    // world instead.
    Rigidbody* own = GetOwnBody();
    if (own != nullptr && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::ReleaseKitJoint()
{
    if (m_Joint == nullptr)
        return;
    // Without a scene there is nothing to hand the joint to and only the pointer is dropped. It is
    // cleared either way, because the other methods go by the null test.
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
        scene->ReleaseJoint(*m_Joint);
    m_Joint = nullptr;
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (m_ConnectedBody != body)
        m_ConnectedBody = body;
    // Create runs even when the body is the same as before. On an inactive object the new body
    // waits for the next OnAwake.
    if (IsActiveInHierarchy())
        Create();
}

// Only stores the value; the hinge, spring and fixed kinds override this to move the anchors of a
// live kit joint too.
void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    // SetBreakable takes both limits at once, so the unchanged torque has to go along.
    if (m_Joint != nullptr)
        m_Joint->SetBreakable(KitLimit(m_BreakForce), KitLimit(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_Joint != nullptr)
        m_Joint->SetBreakable(KitLimit(m_BreakForce), KitLimit(m_BreakTorque));
}

// Gives the joint's frame in world space: the anchor, the primary axis and a normal at right
// angles to it. Axis (1, 0, 0) and anchor (0, 0.5, 0) have the cross product (0, 0, 0.5), which
// becomes the normal (0, 0, 1). An anchor at zero or along the axis makes the product zero, and
// the normal's direction is then up to OrthoNormalize.
void Joint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform* transform = GetOwnTransform();
    axis = m_Axis;
    // A squared length of 1e-5 is a length of about 0.003; anything shorter counts as no direction
    // and the x axis is used.
    if (SqrMagnitude(axis) < 1e-5f)
        axis = Vector3f(1, 0, 0);
    normal = Cross(axis, m_Anchor);
    OrthoNormalize(&axis, &normal);
    if (transform == nullptr)
    {
        anchor = m_Anchor;
        return;
    }
    anchor = transform->TransformPoint(m_Anchor);
    axis = transform->TransformDirection(axis);
    normal = transform->TransformDirection(normal);
}

// Writes the one world frame from CalculateGlobalFrame into desc twice, relative to each side, so
// both sides describe the same place at the moment of the call. Index 0 is the own side here even
// when FillJointDesc was told to swap the actors.
void Joint::SetupAxesAndAnchors(PhysicsKit::JointDesc& desc, int which)
{
    Vector3f anchor, axis, normal;
    CalculateGlobalFrame(anchor, axis, normal);
    Transform* own = GetOwnTransform();
    Rigidbody* connected = m_ConnectedBody;
    GameObject* other = connected != nullptr ? connected->GetGameObjectPtr() : nullptr;
    // A connected body whose game object is inactive counts as the world
    // for its frames too, as it does for the actors.
    Transform* otherTransform =
        other != nullptr && other->IsActiveInHierarchy() ? other->QueryComponent<Transform>() : nullptr;
    if (own != nullptr)
    {
        // TransformPoint has already applied the scale, and the offset is only turned back, not
        // scaled back: without rotation and with a scale of 2, an anchor of (0, 0.5, 0) gives (0,
        // 1, 0).
        if ((which & 2) != 0)
            desc.localAnchor[0] = own->InverseTransformDirection(anchor - own->GetPosition());
        if ((which & 1) != 0)
        {
            desc.localNormal[0] = own->InverseTransformDirection(normal);
            desc.localAxis[0] = own->InverseTransformDirection(axis);
        }
    }
    if (otherTransform != nullptr)
    {
        if ((which & 2) != 0)
            desc.localAnchor[1] = otherTransform->InverseTransformDirection(anchor - otherTransform->GetPosition());
        if ((which & 1) != 0)
        {
            desc.localAxis[1] = otherTransform->InverseTransformDirection(axis);
            desc.localNormal[1] = otherTransform->InverseTransformDirection(normal);
        }
    }
    else
    {
        // The world has no transform, so its side takes the world-space values as they are.
        if ((which & 2) != 0)
            desc.localAnchor[1] = anchor;
        if ((which & 1) != 0)
        {
            desc.localAxis[1] = axis;
            desc.localNormal[1] = normal;
        }
    }
}

// Fills in what the joint kinds share and releases a kit joint whose actors no longer fit, so that
// LoadOrCreate then makes a new one. On false, which also covers an own body without an actor,
// Create must not go on to LoadOrCreate.
bool Joint::FillJointDesc(PhysicsKit::JointDesc& desc, bool swap)
{
    desc.maxForce = KitLimit(m_BreakForce);
    desc.maxTorque = KitLimit(m_BreakTorque);
    desc.userData = this;
    // Cleared before the early return, so that a failed call does not leave an older true behind.
    m_FramesComputed = false;
    Rigidbody* own = GetOwnBody();
    if (own == nullptr)
    {
        // Mended: a joint needs a body of its own; without one nothing is
        // made in the kit.
        if (!m_WarnedNoBody)
        {
            TAVRO_REPORT("A joint needs a Rigidbody on its game object; no joint is made in the physics kit.",
                         kScriptingWarning, GetInstanceID());
            m_WarnedNoBody = true;
        }
        ReleaseKitJoint();
        return false;
    }
    // The actor is brought to the transform's pose first, since the frames further down are
    // computed from the transforms and have to agree with it.
    own->Create(true);
    own->SetActorPoseFromTransform();
    // Without swap the own actor is side 0 and the other is side 1; with swap they are 1 and 0.
    const int ownSide = swap ? 1 : 0, otherSide = 1 - ownSide;
    // For a simulating joint desc still holds the actors read back from it, so a difference means
    // that the own actor is a new one.
    bool changed = desc.actor[ownSide] != own->GetActor();
    desc.actor[ownSide] = own->GetActor();
    Rigidbody* connected = m_ConnectedBody;
    GameObject* other = connected != nullptr ? connected->GetGameObjectPtr() : nullptr;
    if (connected != nullptr && other != nullptr && other->IsActiveInHierarchy())
    {
        connected->Create(true);
        connected->SetActorPoseFromTransform();
        if (desc.actor[otherSide] != connected->GetActor())
        {
            desc.actor[otherSide] = connected->GetActor();
            ReleaseKitJoint();
        }
        else if (changed)
            ReleaseKitJoint();
    }
    else if (desc.actor[otherSide] != nullptr)
    {
        // A null actor stands for the world. This is reached without a connected body and also
        // when its game object is inactive.
        desc.actor[otherSide] = nullptr;
        ReleaseKitJoint();
    }
    else if (changed)
        ReleaseKitJoint();
    // A release above has set m_Joint to null, so changed actors lead to new frames. With the kit
    // joint kept, the frames read back into desc stay as they are, and the joint does not take the
    // bodies' present poses as its new rest position.
    if (!m_DidSetupAxes || m_Joint == nullptr)
    {
        SetupAxesAndAnchors(desc, 3);
        m_DidSetupAxes = true;
        m_FramesComputed = true;
    }
    return desc.actor[ownSide] != nullptr;
}

void Joint::LoadOrCreate(const PhysicsKit::JointDesc& desc)
{
    // Loading in place keeps the kit joint's identity. Without a scene no joint is made and
    // m_Joint stays null.
    if (m_Joint != nullptr)
    {
        m_Joint->LoadFromDesc(desc);
        return;
    }
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
        m_Joint = scene->CreateJoint(desc);
}

void Joint::ReloadFrames(PhysicsKit::JointDesc& desc, int which)
{
    // m_Joint is used untested, so callers check it first, and they pass a descriptor of their own
    // kind. Saving first preserves the settings and the frames that which leaves out.
    m_Joint->SaveToDesc(desc);
    SetupAxesAndAnchors(desc, which);
    m_Joint->LoadFromDesc(desc);
}

// ---- hinge ----

namespace
{
PhysicsKit::MotorDesc KitMotor(const JointMotor& motor)
{
    // Only the velocity is an angle: 180 degrees per second become about 3.14 radians per second.
    return PhysicsKit::MotorDesc{JointDegreesToRadians(motor.targetVelocity), motor.force, motor.freeSpin};
}

PhysicsKit::SpringDesc KitSpring(const JointSpring& spring)
{
    return PhysicsKit::SpringDesc{spring.spring, spring.damper, JointDegreesToRadians(spring.targetPosition)};
}

// Ordered by angle; each bounce and hardness stays with its angle.
PhysicsKit::JointLimitPairDesc KitLimits(const JointLimits& limits)
{
    float a = JointDegreesToRadians(limits.min), b = JointDegreesToRadians(limits.max);
    PhysicsKit::JointLimitDesc low = {a, limits.minBounce, limits.minHardness};
    PhysicsKit::JointLimitDesc high = {b, limits.maxBounce, limits.maxHardness};
    // With min 30 and max -45 the pair is turned round: -45 degrees becomes the low limit and
    // takes maxBounce and maxHardness with it.
    if (a > b)
        return PhysicsKit::JointLimitPairDesc{high, low};
    return PhysicsKit::JointLimitPairDesc{low, high};
}
} // namespace

// The records have no constructors, so the empty parentheses are what sets their numbers to zero.
// The limit range of 0 to 0 does nothing while m_UseLimits is off.
HingeJoint::HingeJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode), m_Limits(), m_Spring(), m_Motor(), m_UseLimits(false), m_UseMotor(false),
      m_UseSpring(false)
{
}

template<class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    TransferLeading(transfer, true, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    // Padding after each flag keeps the record behind it aligned. The order of these calls is the
    // order of the stored data.
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTrailing(transfer);
}

void HingeJoint::Create()
{
    PhysicsKit::RevoluteJointDesc desc;
    // Read back first, so that the stored settings written below win over what the kit joint held.
    ReadBackIfSimulating(m_Joint, desc);
    desc.motor = KitMotor(m_Motor);
    desc.limit = KitLimits(m_Limits);
    desc.spring = KitSpring(m_Spring);
    // Starting from zero keeps an option that was turned off from surviving in the flags read
    // back.
    desc.flags = 0;
    if (m_UseMotor)
        desc.flags |= PhysicsKit::kRevoluteMotorEnabled;
    if (m_UseLimits)
        desc.flags |= PhysicsKit::kRevoluteLimitEnabled;
    if (m_UseSpring)
        desc.flags |= PhysicsKit::kRevoluteSpringEnabled;
    if (FillJointDesc(desc, false))
        LoadOrCreate(desc);
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    if (m_Joint != nullptr)
        m_Joint->SetMotor(KitMotor(m_Motor));
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    if (m_Joint != nullptr)
        m_Joint->SetSpring(KitSpring(m_Spring));
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    if (m_Joint == nullptr)
        return;
    m_Joint->SetLimits(KitLimits(m_Limits));
    m_Joint->SetMotor(KitMotor(m_Motor));
}

void HingeJoint::SetFlag(uint32_t flag, bool value)
{
    if (m_Joint == nullptr)
        return;
    // One word holds all three options, so only the given bit may change. Without a kit joint the
    // stored bool is enough, as Create builds the flags from it.
    uint32_t flags = m_Joint->GetFlags();
    m_Joint->SetFlags(value ? (flags | flag) : (flags & ~flag));
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    SetFlag(PhysicsKit::kRevoluteMotorEnabled, use);
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    SetFlag(PhysicsKit::kRevoluteLimitEnabled, use);
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    SetFlag(PhysicsKit::kRevoluteSpringEnabled, use);
}

float HingeJoint::GetAngle() const
{
    // The angle lives in the kit joint alone, so a result of 0 can also mean that there is none.
    return m_Joint != nullptr ? JointRadiansToDegrees(m_Joint->GetAngle()) : 0.0f;
}

float HingeJoint::GetVelocity() const
{
    return m_Joint != nullptr ? JointRadiansToDegrees(m_Joint->GetVelocity()) : 0.0f;
}

void HingeJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    if (!IsActiveInHierarchy() || m_Joint == nullptr)
        return;
    PhysicsKit::RevoluteJointDesc desc;
    ReloadFrames(desc, 1);
}

void HingeJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    if (!IsActiveInHierarchy() || m_Joint == nullptr)
        return;
    PhysicsKit::RevoluteJointDesc desc;
    ReloadFrames(desc, 2);
}

// ---- spring ----

SpringJoint::SpringJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode), m_MinDistance(0.0f), m_MaxDistance(0.5f), m_Spring(2.0f), m_Damper(0.2f)
{
}

template<class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    // The axis is not part of the stored data for this kind.
    TransferLeading(transfer, true, false);
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_Damper, "m_Damper");
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    TransferTrailing(transfer);
}

void SpringJoint::Reset()
{
    Joint::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

namespace
{
void OrderDistances(PhysicsKit::DistanceJointDesc& desc, float minDistance, float maxDistance)
{
    // The kit gets the distances in order, whichever way they were set: min 2 and max 0.5 go out
    // as 0.5 and 2. The stored fields keep the caller's values.
    desc.minDistance = maxDistance < minDistance ? maxDistance : minDistance;
    desc.maxDistance = maxDistance < minDistance ? minDistance : maxDistance;
}
} // namespace

void SpringJoint::Create()
{
    PhysicsKit::DistanceJointDesc desc;
    ReadBackIfSimulating(m_Joint, desc);
    desc.spring.spring = m_Spring;
    desc.spring.damper = m_Damper;
    OrderDistances(desc, m_MinDistance, m_MaxDistance);
    // All three are on for every spring joint; the bits are added, so others already in desc stay.
    desc.flags |= PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled |
                  PhysicsKit::kDistanceSpringEnabled;
    if (FillJointDesc(desc, false))
        LoadOrCreate(desc);
}

// Changes one group of settings in a live kit joint, the distances or else spring and damper, and
// leaves the rest as saved.
void SpringJoint::Reload(bool distances)
{
    if (m_Joint == nullptr)
        return;
    PhysicsKit::DistanceJointDesc desc;
    m_Joint->SaveToDesc(desc);
    if (distances)
        OrderDistances(desc, m_MinDistance, m_MaxDistance);
    else
    {
        desc.spring.spring = m_Spring;
        desc.spring.damper = m_Damper;
    }
    m_Joint->LoadFromDesc(desc);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    Reload(false);
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    Reload(false);
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    Reload(true);
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    Reload(true);
}

void SpringJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    if (!IsActiveInHierarchy() || m_Joint == nullptr)
        return;
    PhysicsKit::DistanceJointDesc desc;
    ReloadFrames(desc, 1);
}

void SpringJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    if (!IsActiveInHierarchy() || m_Joint == nullptr)
        return;
    PhysicsKit::DistanceJointDesc desc;
    ReloadFrames(desc, 2);
}

// ---- fixed ----

FixedJoint::FixedJoint(MemLabelId label, ObjectCreationMode mode) : Joint(label, mode)
{
}

template<class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    // Neither anchor nor axis is stored for this kind.
    TransferLeading(transfer, false, false);
    TransferTrailing(transfer);
}

void FixedJoint::Create()
{
    PhysicsKit::D6JointDesc desc;
    // With all six motions locked, the general D6 joint becomes a rigid connection. The read back
    // can follow because a joint made here already carries these locks.
    desc.xMotion = desc.yMotion = desc.zMotion = PhysicsKit::kMotionLocked;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = PhysicsKit::kMotionLocked;
    ReadBackIfSimulating(m_Joint, desc);
    if (FillJointDesc(desc, false))
        LoadOrCreate(desc);
}

void FixedJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    if (!IsActiveInHierarchy() || m_Joint == nullptr)
        return;
    PhysicsKit::D6JointDesc desc;
    ReloadFrames(desc, 1);
}

void FixedJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    if (!IsActiveInHierarchy() || m_Joint == nullptr)
        return;
    PhysicsKit::D6JointDesc desc;
    // Both anchors are computed from the present transforms, so the locked offset is taken anew
    // from where the bodies are now, while the axes stay as they were.
    ReloadFrames(desc, 2);
}

} // namespace Tavro

#include "Runtime/Dynamics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/ColliderSupport.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(WheelCollider, kWheelColliderClassID)
IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

namespace
{
const float kPi = 3.1415927f;
// Wheels stand on the friction-free kit material the physics manager makes
// at index 2.
const uint16_t kWheelMaterialIndex = 2;
const uint32_t kWheelFlags =
    PhysicsKit::kWheelInputLateralSlipVelocity | PhysicsKit::kWheelInputLongitudinalSlipVelocity;

PhysicsKit::TireFunctionDesc ToKit(const WheelFrictionCurve& curve)
{
    PhysicsKit::TireFunctionDesc desc;
    desc.extremumSlip = curve.extremumSlip;
    desc.extremumValue = curve.extremumValue;
    desc.asymptoteSlip = curve.asymptoteSlip;
    desc.asymptoteValue = curve.asymptoteValue;
    desc.stiffnessFactor = curve.stiffnessFactor;
    return desc;
}

PhysicsKit::SpringDesc ToKit(const Tavro::JointSpring& spring)
{
    PhysicsKit::SpringDesc desc;
    desc.spring = spring.spring;
    desc.damper = spring.damper;
    desc.targetValue = spring.targetPosition;
    return desc;
}

bool operator!=(const Tavro::JointSpring& a, const Tavro::JointSpring& b)
{
    return a.spring != b.spring || a.damper != b.damper || a.targetPosition != b.targetPosition;
}
} // namespace

WheelCollider::WheelCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_Center(Vector3f::zero), m_Radius(1.0f), m_SuspensionDistance(0.1f), m_Mass(1.0f)
{
    m_SuspensionSpring.spring = 1.0f;
    m_SuspensionSpring.damper = 0.0f;
    m_SuspensionSpring.targetPosition = 0.0f;
}

template<class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    // The collider's material and trigger flag are not stored.
    Tavro::Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", 0x800);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", 0x800);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}

void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Radius = 1.0f;
    m_SuspensionDistance = 0.1f;
    m_SuspensionSpring.spring = 1.0f;
    m_SuspensionSpring.damper = 0.0f;
    m_SuspensionSpring.targetPosition = 0.0f;
    m_Mass = 1.0f;
    m_ForwardFriction = WheelFrictionCurve(1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f);
    m_SidewaysFriction = m_ForwardFriction;
}

void WheelCollider::FitToBounds()
{
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        SetCenter(bounds.GetCenter());
        SetRadius(bounds.GetExtent().y);
        SetSuspensionDistance(0.1f * bounds.GetExtent().y);
    }
    else
    {
        SetCenter(Vector3f::zero);
        SetRadius(1.0f);
        SetSuspensionDistance(0.1f);
    }
    SetForwardFriction(WheelFrictionCurve(1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f));
    SetSidewaysFriction(WheelFrictionCurve(1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f));
}

void WheelCollider::OnAwake(int mode)
{
    if (m_Shape != nullptr)
    {
        // Every stored value reaches the shape again, equal or not.
        SetCenter(m_Center);
        m_Shape->SetRadius(KitRadius());
        m_Shape->SetSuspensionTravel(KitSuspensionTravel());
        m_Shape->SetSuspension(ToKit(m_SuspensionSpring));
        m_Shape->SetLongitudalTireForceFunction(ToKit(m_ForwardFriction));
        m_Shape->SetLateralTireForceFunction(ToKit(m_SidewaysFriction));
        m_Shape->SetInverseWheelMass(1.0f / m_Mass);
        WakeActor();
    }
    Super::OnAwake(mode);
    // The collider's awake hands its material to the shape: a wheel stays
    // on the friction-free one, its tires doing the gripping.
    if (m_Shape != nullptr)
        m_Shape->SetMaterialIndex(kWheelMaterialIndex);
}

float WheelCollider::KitRadius()
{
    return std::max(std::fabs(LossyScaleOf(*this).y * m_Radius), kSmallestKitSize);
}

float WheelCollider::KitSuspensionTravel()
{
    return std::max(std::fabs(LossyScaleOf(*this).y * m_SuspensionDistance), kSmallestKitSize);
}

void WheelCollider::WakeActor()
{
    if (m_Shape != nullptr)
        m_Shape->GetActor().WakeUp(PhysicsKit::Actor::kDefaultWakeCounter);
}

void WheelCollider::Create(Rigidbody* skip)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc(PhysicsKit::kWheelShape);
    desc.materialIndex = kWheelMaterialIndex;
    desc.radius = KitRadius();
    desc.suspensionTravel = KitSuspensionTravel();
    desc.suspension = ToKit(m_SuspensionSpring);
    desc.longitudalTireForceFunction = ToKit(m_ForwardFriction);
    desc.lateralTireForceFunction = ToKit(m_SidewaysFriction);
    desc.inverseWheelMass = 1.0f / std::max(m_Mass, kSmallestKitSize);
    desc.wheelFlags = kWheelFlags;
    m_IsTrigger = false;
    if (FindNewAttachedRigidbody(skip) == nullptr)
    {
        TAVRO_REPORT("WheelCollider requires an attached Rigidbody to function.", kError, GetInstanceID());
        return;
    }
    FinalizeCreate(desc, false, skip);
}

PhysicsKit::Pose WheelCollider::ShapeWorldPose()
{
    return WorldPoseWithCenter(m_Center);
}

void WheelCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->SetRadius(KitRadius());
    m_Shape->SetSuspensionTravel(KitSuspensionTravel());
    WakeActor();
}

void WheelCollider::TransformChanged(int mask)
{
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
        UpdateStaticPose();
    else
    {
        PhysicsKit::Pose pose;
        if (GetPoseOnBody(*body, pose))
            m_Shape->SetLocalPose(pose);
    }
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
    WakeActor();
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (!(center == m_Center))
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged);
}

void WheelCollider::SetRadius(float radius)
{
    if (radius != m_Radius)
        m_Radius = radius;
    if (m_Shape != nullptr)
    {
        m_Shape->SetRadius(KitRadius());
        WakeActor();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance != m_SuspensionDistance)
        m_SuspensionDistance = distance;
    if (m_Shape != nullptr)
    {
        m_Shape->SetSuspensionTravel(KitSuspensionTravel());
        WakeActor();
    }
}

void WheelCollider::SetSuspensionSpring(const Tavro::JointSpring& spring)
{
    if (spring != m_SuspensionSpring)
        m_SuspensionSpring = spring;
    if (m_Shape != nullptr)
    {
        m_Shape->SetSuspension(ToKit(m_SuspensionSpring));
        WakeActor();
    }
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (curve != m_ForwardFriction)
        m_ForwardFriction = curve;
    if (m_Shape != nullptr)
    {
        m_Shape->SetLongitudalTireForceFunction(ToKit(m_ForwardFriction));
        WakeActor();
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (curve != m_SidewaysFriction)
        m_SidewaysFriction = curve;
    if (m_Shape != nullptr)
    {
        m_Shape->SetLateralTireForceFunction(ToKit(m_SidewaysFriction));
        WakeActor();
    }
}

void WheelCollider::SetMass(float mass)
{
    if (mass != m_Mass)
        m_Mass = std::max(mass, kSmallestKitSize);
    if (m_Shape != nullptr)
    {
        m_Shape->SetInverseWheelMass(1.0f / m_Mass);
        WakeActor();
    }
}

float WheelCollider::GetMotorTorque() const
{
    return m_Shape != nullptr ? m_Shape->GetMotorTorque() : 0.0f;
}

void WheelCollider::SetMotorTorque(float torque)
{
    if (m_Shape == nullptr)
        return;
    m_Shape->SetMotorTorque(torque);
    WakeActor();
}

float WheelCollider::GetBrakeTorque() const
{
    return m_Shape != nullptr ? m_Shape->GetBrakeTorque() : 0.0f;
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (m_Shape == nullptr)
        return;
    m_Shape->SetBrakeTorque(torque);
    WakeActor();
}

float WheelCollider::GetSteerAngle() const
{
    return m_Shape != nullptr ? m_Shape->GetSteerAngle() * 0.5f / kPi * 360.0f : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (m_Shape == nullptr)
        return;
    m_Shape->SetSteerAngle(degrees / 360.0f * 2.0f * kPi);
    WakeActor();
}

float WheelCollider::GetRpm() const
{
    if (m_Shape == nullptr)
        return 0.0f;
    return float(double(m_Shape->GetAxleSpeed()) / 6.2831854820251465 * 60.0);
}

bool WheelCollider::IsGrounded() const
{
    PhysicsKit::WheelContactData contact;
    return m_Shape != nullptr && m_Shape->GetContact(contact) != nullptr;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    if (m_Shape == nullptr)
        return false;
    PhysicsKit::WheelContactData contact;
    PhysicsKit::Shape* ground = m_Shape->GetContact(contact);
    if (ground == nullptr)
        return false;
    hit.point = contact.contactPoint;
    hit.normal = contact.contactNormal;
    hit.forwardDir = contact.longitudalDirection;
    hit.sidewaysDir = contact.lateralDirection;
    hit.force = contact.contactForce;
    hit.forwardSlip = contact.longitudalSlip;
    hit.sidewaysSlip = contact.lateralSlip;
    hit.collider = static_cast<Collider*>(ground->GetUserData());
    return true;
}

void WheelCollider::InitializeClass()
{
    RegisterMessageCallback(kWheelColliderClassID, kTransformChanged, &Collider::OnTransformChangedMessage,
                            kMessageParameterInt);
}

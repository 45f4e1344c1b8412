/*
 * Turns a centre and a length into a thin kit capsule and keeps that capsule on the transform.
 * Create builds the shape; from then on SetCenter, SetLength and the transform messages end in
 * TransformChanged, which sets the shape's pose on its Rigidbody, or moves the shape's own actor
 * when there is no body. The fields are usable without a shape, so the setters may run before
 * Create, which takes its height from them.
 */
#include "Runtime/Dynamics/RaycastCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/ColliderSupport.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(RaycastCollider, kRaycastColliderClassID)
IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)

namespace
{
// The kit capsule's radius: a segment, or a thin tube for triggers.
const float kSegmentRadius = 0.00001f;
const float kTriggerRadius = 0.05f;
} // namespace

RaycastCollider::RaycastCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_Center(Vector3f::zero), m_Length(1.0f)
{
}

template<class TransferFunction>
void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center", 0x800);
    transfer.Transfer(m_Length, "m_Length", 0x800);
}

void RaycastCollider::Reset()
{
    Super::Reset();
    m_Length = 1.0f;
    m_Center = Vector3f::zero;
}

void RaycastCollider::FitToBounds()
{
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        SetLength(bounds.GetExtent().y);
        SetCenter(bounds.GetCenter());
    }
    else
    {
        SetLength(1.0f);
        SetCenter(Vector3f::zero);
    }
}

void RaycastCollider::OnAwake(int mode)
{
    // Loading writes the fields directly, so a shape that already exists is brought up to date
    // through the setters before the base class awakes.
    if (m_Shape != nullptr)
    {
        SetLength(m_Length);
        SetCenter(m_Center);
    }
    Super::OnAwake(mode);
}

// The magnitude is used, so a mirrored transform works: length 2 at y scale -3 gives 6. A length
// or scale of 0 gives kSmallestKitSize.
float RaycastCollider::GetGlobalLength()
{
    // The bound second: a NaN stays NaN for the kit's check to refuse.
    return std::max(std::fabs(m_Length * LossyScaleOf(*this).y), kSmallestKitSize);
}

PhysicsKit::Pose RaycastCollider::GetGlobalPose()
{
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    Tavro::Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Tavro::Transform>() : nullptr;
    if (transform == nullptr)
        return PhysicsKit::Pose();
    // A half turn about x: the capsule's y axis runs along the collider's -y.
    const Quaternionf halfTurn(1.0f, 0.0f, 0.0f, std::cos(3.1415927f * 0.5f));
    // TransformPoint scales the offset, so it agrees with GetGlobalLength: with centre zero,
    // length 2, no rotation and a scale of 3, the origin lies 3 below the object and the height is
    // 6.
    return PhysicsKit::Pose(transform->GetRotation() * halfTurn,
                            transform->TransformPoint(m_Center + Vector3f(0.0f, -0.5f * m_Length, 0.0f)));
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged);
}

void RaycastCollider::SetLength(float length)
{
    m_Length = length;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetHeight(GetGlobalLength());
    // The shape's origin is the segment's lower end, which moves with the
    // length: left where it was, the segment no longer sat on its centre.
    TransformChanged(kPositionChanged | kRotationChanged);
}

void RaycastCollider::Create(Rigidbody* skip)
{
    // An earlier shape goes first, so a second Create does not leave two.
    Cleanup();
    PhysicsKit::ShapeDesc desc(PhysicsKit::kCapsuleShape);
    desc.radius = m_IsTrigger ? kTriggerRadius : kSegmentRadius;
    desc.height = GetGlobalLength();
    desc.flags |= PhysicsKit::kShapeSweptCapsule;
    FinalizeCreate(desc, true, skip);
}

void RaycastCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->SetHeight(GetGlobalLength());
}

void RaycastCollider::UpdateStaticPose()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::Pose pose = GetGlobalPose();
    // Only the position is tested. A bad one is reported and the actor keeps the pose it had.
    if (!std::isfinite(pose.position.x) || !std::isfinite(pose.position.y) || !std::isfinite(pose.position.z))
    {
        TAVRO_REPORT("Invalid parameter because it was infinity or nan.", kError, GetInstanceID());
        return;
    }
    m_Shape->GetActor().SetGlobalPose(pose);
}

void RaycastCollider::TransformChanged(int mask)
{
    if (m_Shape == nullptr)
        return;
    // On a body the shape moves relative to the actor; if GetPoseOnBody returns false the old
    // local pose stays.
    if (Rigidbody* body = GetRigidbody())
    {
        PhysicsKit::Pose pose;
        if (GetPoseOnBody(*body, pose))
            m_Shape->SetLocalPose(pose);
    }
    else
        UpdateStaticPose();
    // SetCenter and SetLength pass only the position and rotation bits, so they do not come
    // through here.
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

PhysicsKit::Pose RaycastCollider::ShapeWorldPose()
{
    return GetGlobalPose();
}

void RaycastCollider::InitializeClass()
{
    RegisterMessageCallback(kRaycastColliderClassID, kTransformChanged, &Collider::OnTransformChangedMessage,
                            kMessageParameterInt);
}

/*
 * Keeps a physics capsule in step with a radius, height, direction and center. GetGlobalExtents
 * turns the fields and the world scale into the kit's two sizes, and GetGlobalPose adds the turn
 * for the direction; creation, setters, bounds and pose updates draw on these two. The setters
 * store their field before anything else, because both functions read the fields afresh.
 */
#include "Runtime/Dynamics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Dynamics/ColliderSupport.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(CapsuleCollider, kCapsuleColliderClassID)
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

namespace
{
// A quarter turn that lays the kit's capsule axis (its local y) along the
// collider's direction.
Quaternionf AxisTurn(int direction)
{
    // The sine and cosine of 45 degrees, half of the quarter turn, as a quaternion needs. Which
    // end of the axis points forward doesn't matter, since a capsule is symmetric.
    const float h = std::sqrt(0.5f);
    if (direction == 0)
        return Quaternionf(0, 0, h, h);
    if (direction == 2)
        return Quaternionf(h, 0, 0, h);
    return Quaternionf::identity();
}
} // namespace

CapsuleCollider::CapsuleCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Height(1.0f), m_Direction(1), m_Center(Vector3f::zero)
{
}

template<class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Height, "m_Height", 0x800);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f::zero;
}

// The direction stays as it is.
void CapsuleCollider::FitToBounds()
{
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        const Vector3f& e = bounds.GetExtent();
        SetRadius(std::max(e.x, e.z));
        // The height follows the radius because the kit's height subtracts the caps, which must be
        // those of the new radius. Half extents of (1, 2, 0.5) give radius 1 and height 4.
        SetHeight(2.0f * e.y);
        SetCenter(bounds.GetCenter());
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f::zero);
    }
}

void CapsuleCollider::OnAwake(int mode)
{
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        TransformChanged(kColliderCenterChanged);
    }
    Super::OnAwake(mode);
}

// The kit wants the distance between the cap centres, so both caps come off the full length.
// Radius 0.5 and height 2 at scale 1 give 0.5 and 1. With an x scale of 2 the radius becomes 1,
// the caps use up the whole length, and the height falls back to kSmallestKitSize.
void CapsuleCollider::GetGlobalExtents(float& radius, float& height)
{
    Vector3f s = LossyScaleOf(*this);
    float k = std::max(std::fabs(s.x), std::fabs(s.z));
    // The bound second: a NaN stays NaN for the kit's check to refuse.
    radius = std::max(m_Radius * k, kSmallestKitSize);
    height = std::max(std::max(std::fabs(m_Height * s.y), kSmallestKitSize) - 2.0f * m_Radius * k, kSmallestKitSize);
}

PhysicsKit::Pose CapsuleCollider::GetGlobalPose()
{
    PhysicsKit::Pose pose = WorldPoseWithCenter(m_Center);
    // The axis turn stands on the right so that it acts first, in the capsule's own space, before
    // the object's world rotation. Normalizing removes the rounding error of the product.
    pose.rotation = Normalize(pose.rotation * AxisTurn(m_Direction));
    return pose;
}

// Boxes the segment between the cap centres, then grows it by the radius on every side. An upright
// capsule at the origin with radius 0.5 and height 2 has centres at y = 0.5 and -0.5, which gives
// extents of (0.5, 1, 0.5).
AABB CapsuleCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    float r, h;
    GetGlobalExtents(r, h);
    PhysicsKit::Pose pose = GetGlobalPose();
    Vector3f a = pose.Apply(Vector3f(0, h * 0.5f, 0)), b = pose.Apply(Vector3f(0, -h * 0.5f, 0));
    Vector3f min(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    Vector3f max(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    return AABB((min + max) * 0.5f, (max - min) * 0.5f + Vector3f(r, r, r));
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderCenterChanged | kPositionChanged | kRotationChanged);
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape != nullptr)
    {
        float r, h;
        GetGlobalExtents(r, h);
        m_Shape->SetRadius(r);
        UpdateAttachedRigidbodyMass();
    }
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (m_Shape != nullptr)
    {
        float r, h;
        GetGlobalExtents(r, h);
        m_Shape->SetHeight(h);
        UpdateAttachedRigidbodyMass();
    }
}

// GetGlobalExtents does not read the direction, so a change affects the pose alone and the kit's
// sizes stay.
void CapsuleCollider::SetDirection(int direction)
{
    m_Direction = direction;
    TransformChanged(kColliderCenterChanged);
}

void CapsuleCollider::Create(Rigidbody* skip)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc(PhysicsKit::kCapsuleShape);
    GetGlobalExtents(desc.radius, desc.height);
    FinalizeCreate(desc, true, skip);
}

void CapsuleCollider::UpdateStaticPose()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::Pose pose = GetGlobalPose();
    // A position that isn't finite is reported and dropped, which leaves the actor at its last
    // pose.
    if (!std::isfinite(pose.position.x) || !std::isfinite(pose.position.y) || !std::isfinite(pose.position.z))
    {
        ErrorString("Invalid parameter because it was infinity or nan.");
        return;
    }
    // The capsule moves its static actor, the others their shape.
    m_Shape->GetActor().SetGlobalPose(pose);
}

// Both sizes are pushed because the kit's height depends on the x and z scales too, through the
// caps it subtracts.
void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    float r, h;
    GetGlobalExtents(r, h);
    m_Shape->SetRadius(r);
    m_Shape->SetHeight(h);
}

void CapsuleCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    FollowTransform(mask);
}

PhysicsKit::Pose CapsuleCollider::ShapeWorldPose()
{
    return GetGlobalPose();
}

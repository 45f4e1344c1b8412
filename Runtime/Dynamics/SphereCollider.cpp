/*
 * Holds a radius and a centre in local space and feeds a kit sphere from them. The setters store a
 * value first and pass it on only while a shape exists, so either can be set before creation, and
 * Create then builds its descriptor from what is stored. The radius reaches the kit through
 * GetGlobalRadius, the centre through the transform-change path and ShapeWorldPose.
 */
#include "Runtime/Dynamics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Dynamics/ColliderSupport.h"
#include "Runtime/Filters/AABBUtility.h"

IMPLEMENT_CLASS(SphereCollider, kSphereColliderClassID)
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

SphereCollider::SphereCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Center(Vector3f::zero)
{
}

template<class TransferFunction>
void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Center, "m_Center");
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f::zero;
}

void SphereCollider::FitToBounds()
{
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        const Vector3f& e = bounds.GetExtent();
        // The longest half side becomes the radius, so corners of the box can lie outside the
        // sphere: extents (1, 2, 0.5) give radius 2.
        SetRadius(std::max(e.x, std::max(e.y, e.z)));
        SetCenter(bounds.GetCenter());
    }
    else
    {
        SetRadius(0.5f);
        SetCenter(Vector3f::zero);
    }
}

void SphereCollider::OnAwake(int mode)
{
    // Transfer fills the fields without going through the setters, so a shape that already exists
    // is given the stored values here.
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::OnAwake(mode);
}

float SphereCollider::GetGlobalRadius()
{
    Vector3f s = LossyScaleOf(*this);
    // Absolute values let a mirrored axis count by its size: m_Radius 0.5 under scale (1, -3, 2)
    // gives 1.5.
    float largest = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
    // A NaN stays NaN (max with the bound second), so the kit's descriptor
    // check refuses it with the illegal-parameters message instead of the
    // collider becoming a speck.
    return std::max(std::fabs(m_Radius * largest), kSmallestKitSize);
}

Vector3f SphereCollider::GetGlobalCenter()
{
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    Tavro::Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Tavro::Transform>() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

AABB SphereCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    float r = GetGlobalRadius();
    return AABB(GetGlobalCenter(), Vector3f(r, r, r));
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderCenterChanged | kPositionChanged | kRotationChanged);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape != nullptr)
    {
        // The shape takes the scaled radius, not the argument, and has it before the mass update
        // runs.
        m_Shape->SetRadius(GetGlobalRadius());
        UpdateAttachedRigidbodyMass();
    }
}

void SphereCollider::Create(Rigidbody* skip)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc(PhysicsKit::kSphereShape);
    desc.radius = GetGlobalRadius();
    FinalizeCreate(desc, true, skip);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->SetRadius(GetGlobalRadius());
}

void SphereCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    FollowTransform(mask);
}

PhysicsKit::Pose SphereCollider::ShapeWorldPose()
{
    return WorldPoseWithCenter(m_Center);
}

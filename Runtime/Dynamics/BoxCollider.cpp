/*
 * Keeps a physics box in step with a center and size given in local space. The setters store the
 * value first and then, if a shape exists, push the result to it, so they also work before Create
 * has run. Whatever needs the kit's dimensions gets them from GetGlobalExtents, and pose changes
 * go through TransformChanged. Both fields start at zero until Reset, a fit or loading fills them.
 */
#include "Runtime/Dynamics/BoxCollider.h"

#include <cmath>

#include "Runtime/Dynamics/ColliderSupport.h"
#include "Runtime/Filters/AABBUtility.h"

IMPLEMENT_CLASS(BoxCollider, kBoxColliderClassID)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

BoxCollider::BoxCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_Center(Vector3f::zero), m_Size(Vector3f::zero)
{
}

template<class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size", 0x800);
    transfer.Transfer(m_Center, "m_Center");
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Size = Vector3f::one;
}

void BoxCollider::FitToBounds()
{
    Tavro::GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, bounds))
    {
        // The bounds hold half extents while m_Size holds full edges: an extent of (1, 2, 3) gives
        // a size of (2, 4, 6).
        SetSize(bounds.GetExtent() * 2.0f);
        SetCenter(bounds.GetCenter());
    }
    else
    {
        SetSize(Vector3f::one);
        SetCenter(Vector3f::zero);
    }
}

void BoxCollider::OnAwake(int mode)
{
    // Loading writes the fields without the setters, so an existing shape is brought up to date by
    // passing them through again.
    if (m_Shape != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::OnAwake(mode);
}

// The absolute value keeps mirrored objects valid: an edge of 4 under a scale of -2 gives a half
// extent of 4.
Vector3f BoxCollider::GetGlobalExtents()
{
    Vector3f scale = LossyScaleOf(*this);
    return Vector3f(std::fabs(scale.x * m_Size.x * 0.5f), std::fabs(scale.y * m_Size.y * 0.5f),
                    std::fabs(scale.z * m_Size.z * 0.5f));
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderCenterChanged | kPositionChanged | kRotationChanged);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
    if (m_Shape != nullptr)
    {
        m_Shape->SetDimensions(GetGlobalExtents());
        // This comes after the new dimensions are set, so the mass update sees the resized shape.
        UpdateAttachedRigidbodyMass();
    }
}

void BoxCollider::Create(Rigidbody* skip)
{
    Cleanup();
    PhysicsKit::ShapeDesc desc(PhysicsKit::kBoxShape);
    desc.dimensions = GetGlobalExtents();
    FinalizeCreate(desc, true, skip);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->SetDimensions(GetGlobalExtents());
}

void BoxCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    FollowTransform(mask);
}

PhysicsKit::Pose BoxCollider::ShapeWorldPose()
{
    return WorldPoseWithCenter(m_Center);
}

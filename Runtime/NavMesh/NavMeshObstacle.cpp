/*
 * Mirrors a component's position, size and velocity into one obstacle slot of the shared crowd.
 * AddToManager claims the slot and keeps its number in m_Index, where -1 means no slot;
 * RemoveFromManager gives it back. Between the two, transform messages, velocity messages and the
 * setters push changes on. Radius and height are stored unscaled, and the transform's scale is
 * applied at each push.
 */
#include "Runtime/NavMesh/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

using Tavro::Transform;

IMPLEMENT_CLASS(NavMeshObstacle, kNavMeshObstacleClassID)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)

namespace
{
// Lower bound for radius and height, so that a cylinder cannot shrink to zero or turn negative.
const float kMinSize = 0.00001f;

dtAgentCrowd* Crowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}

// The receiver is cast without a check, which holds because the callback is registered for this
// class ID.
void ObstacleTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(data.GetInt());
}

void ObstacleVelocityChanged(void* receiver, int, MessageData& data)
{
    const Vector3f* velocity = static_cast<const Vector3f*>(data.GetPointer());
    if (velocity != nullptr)
        static_cast<NavMeshObstacle*>(receiver)->SetVelocity(*velocity);
}
} // namespace

NavMeshObstacle::NavMeshObstacle(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Index(-1), m_Radius(0.5f), m_Height(2.0f), m_Velocity(Vector3f::zero)
{
}

NavMeshObstacle::~NavMeshObstacle() {}

void NavMeshObstacle::InitializeClass()
{
    // The parameter kind must match what the callback reads: an int here, a Vector3f pointer
    // below.
    RegisterMessageCallback(kNavMeshObstacleClassID, kTransformChanged, ObstacleTransformChanged,
                            kMessageParameterInt);
    RegisterMessageCallback(kNavMeshObstacleClassID, kDidVelocityChange, ObstacleVelocityChanged,
                            kMessageParameterVector3);
}

template<class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the sizes are stored; slot and velocity are run-time state. The order of these calls is
    // the stream order.
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Height, "m_Height");
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated comparison also catches NaN, for which a plain "less than" would be false.
    if (!(m_Radius >= kMinSize))
        m_Radius = kMinSize;
    if (!(m_Height >= kMinSize))
        m_Height = kMinSize;
}

void NavMeshObstacle::Reset()
{
    Super::Reset();
    // The crowd slot stays with a registered obstacle: a component added at
    // run time is reset after it joined, and dropping the index would leave
    // the slot taken for good.
    if (!IsAddedToManager())
        m_Index = -1;
    m_Velocity = Vector3f::zero;
    m_Radius = 0.5f;
    m_Height = 2.0f;
}

void NavMeshObstacle::ResetToContextDefaults()
{
    Tavro::GameObject* go = GetGameObjectPtr();
    AABB box;
    if (go == nullptr || !Tavro::CalculateLocalAABB(*go, box))
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
        return;
    }
    // Sizes are measured from the object's origin, not the box centre: centre (1, 0, 0) with
    // extents (0.5, 1, 0.25) gives radius max(1.5, 0.25) = 1.5 and height 2 * (0 + 1) = 2.
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    SetRadius(std::max(c.x + e.x, c.z + e.z));
    SetHeight(2.0f * (c.y + e.y));
}

void NavMeshObstacle::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Awaking can follow a read of new sizes, so an obstacle already in the crowd is pushed again.
    if (m_Index != -1)
    {
        PushPosition();
        PushShape();
    }
}

void NavMeshObstacle::PushPosition()
{
    dtAgentCrowd* crowd = Crowd();
    Tavro::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    if (crowd == nullptr || transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    crowd->SetObstaclePosition(m_Index, position.GetPtr());
}

void NavMeshObstacle::PushShape()
{
    dtAgentCrowd* crowd = Crowd();
    Tavro::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    if (crowd == nullptr)
        return;
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f::one;
    // The wider horizontal scale wins, and the absolute value keeps mirrored objects positive.
    // Scale (2, 1, -3) turns radius 0.5 and height 2 into 1.5 and 2.
    crowd->SetObstacleShape(m_Index, m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)),
                            m_Height * std::fabs(scale.y));
}

void NavMeshObstacle::SetRadius(float value)
{
    m_Radius = std::max(value, kMinSize);
    PushShape();
}

void NavMeshObstacle::SetHeight(float value)
{
    m_Height = std::max(value, kMinSize);
    PushShape();
}

void NavMeshObstacle::SetVelocity(const Vector3f& value)
{
    m_Velocity = value;
    if (dtAgentCrowd* crowd = Crowd())
        crowd->SetObstacleVelocity(m_Index, value.GetPtr());
}

void NavMeshObstacle::AddToManager()
{
    dtAgentCrowd* crowd = Crowd();
    if (crowd == nullptr || crowd->Query() == nullptr)
        return;
    m_Index = crowd->AddObstacle();
    // The crowd can refuse a slot; nothing is pushed then.
    if (m_Index == -1)
        return;
    PushPosition();
    PushShape();
}

void NavMeshObstacle::RemoveFromManager()
{
    if (dtAgentCrowd* crowd = Crowd())
        crowd->RemoveObstacle(m_Index);
    m_Index = -1;
}

void NavMeshObstacle::OnTransformChanged(int mask)
{
    if (m_Index == -1)
        return;
    // The bits are independent: mask 9 pushes both, mask 2 neither.
    if (mask & 1)
        PushPosition();
    if (mask & 8)
        PushShape();
}

/*
 * Connects a game object to a member of the manager's crowd and carries state both ways.
 * AddToManager creates the member and stores its handle, and RemoveFromManager gives it up; a
 * handle of -1 means not placed. Settings flow out through UpdateActiveAgentParameters, which
 * clamps them and sends a fresh parameter set. UpdateState reads the member back, handles braking
 * and repathing, and ends in WriteTransform. Outside moves of the transform arrive in
 * OnTransformChanged, and a flag shared by all agents keeps the agents' own writes from coming
 * back that way.
 */
#include "Runtime/NavMesh/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::Transform;

IMPLEMENT_CLASS(NavMeshAgent, kNavMeshAgentClassID)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

bool NavMeshAgent::s_TransformMessagesOff = false;

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
const float kMinSize = 0.00001f;
const float kMaxSpeed = 1e15f;
// Stands for no destination polygon while the agent is not placed.
const UInt32 kNoPolygon = 0xFFFFFFFFu;
const float kPi = 3.14159265358979f;

// Looked up on each use, so no crowd pointer is kept here that could go stale. Callers must accept
// null.
dtAgentCrowd* Crowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}

void AgentTransformChanged(void* receiver, int, MessageData& data)
{
    // The cast relies on the callback being registered for this class id in InitializeClass.
    static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(data.GetInt());
}

Vector3f ToVector(const float* v)
{
    return Vector3f(v[0], v[1], v[2]);
}
} // namespace

// An infinite m_Yaw means the heading has not been read yet; WriteTransform fetches it from the
// transform when it first needs it.
NavMeshAgent::NavMeshAgent(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Destination(kInfinity, kInfinity, kInfinity), m_Radius(0.5f), m_Height(2.0f),
      m_BaseOffset(0.0f), m_Speed(3.5f), m_AngularSpeed(120.0f), m_Yaw(kInfinity), m_Acceleration(8.0f),
      m_StoppingDistance(0.0f), m_Handle(-1), m_DestinationPolygon(kNoPolygon), m_ObstacleAvoidanceType(4),
      m_WalkableMask(0xFFFFFFFFu), m_AvoidancePriority(50), m_AutoTraverseOffMeshLink(true), m_AutoRepath(true),
      m_State(kUpdatePosition | kUpdateRotation)
{
}

NavMeshAgent::~NavMeshAgent() {}

void NavMeshAgent::InitializeClass()
{
    RegisterMessageCallback(kNavMeshAgentClassID, kTransformChanged, AgentTransformChanged, kMessageParameterInt);
}

// The order and the name strings define the stored format, including avoidancePriority, which has
// no prefix unlike the others. The two bools are followed by an alignment so that m_Height starts
// on an aligned offset. Handle, destination and state are runtime values and are not stored.
template<class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.TransferWithTypeString(m_AvoidancePriority, "avoidancePriority", "int");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath", kAlignAfterFlag);
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.TransferWithTypeString(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType", "int");
}

void NavMeshAgent::OnAwake(int mode)
{
    Super::OnAwake(mode);
    UpdateActiveAgentParameters();
}

// Brings the tunable values into range before they reach the crowd. Setters that store their
// argument unchecked depend on this, through UpdateActiveAgentParameters. The smallest size of
// kMinSize keeps radius and height above zero.
void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_AvoidancePriority = std::min(std::max(m_AvoidancePriority, 0), 99);
    // Written so that NaN lands on the lower bound too.
    if (!(m_Speed >= 0.0f))
        m_Speed = 0.0f;
    if (m_Speed > kMaxSpeed)
        m_Speed = kMaxSpeed;
    if (!(m_StoppingDistance >= 0.0f))
        m_StoppingDistance = 0.0f;
    if (!(m_Acceleration >= 0.0f))
        m_Acceleration = 0.0f;
    if (!(m_AngularSpeed >= 0.0f))
        m_AngularSpeed = 0.0f;
    if (!(m_Height >= kMinSize))
        m_Height = kMinSize;
    if (!(m_Radius >= kMinSize))
        m_Radius = kMinSize;
    if (m_ObstacleAvoidanceType < 0 || m_ObstacleAvoidanceType > 4)
        m_ObstacleAvoidanceType = std::min(std::max(m_ObstacleAvoidanceType, 0), 4);
}

void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_Speed = 3.5f;
    m_AngularSpeed = 120.0f;
    m_Acceleration = 8.0f;
    m_StoppingDistance = 0.0f;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    m_AvoidancePriority = 50;
    m_AutoTraverseOffMeshLink = true;
    m_AutoRepath = true;
    // Braking and stopped survive a reset because they describe what the agent is doing, not how
    // it is set up. Both update flags come back on and a held rotation is released.
    m_State = UInt8((m_State & (kBraking | kStopped)) | kUpdatePosition | kUpdateRotation);
}

void NavMeshAgent::ResetToContextDefaults()
{
    Tavro::GameObject* go = GetGameObjectPtr();
    AABB box;
    if (go == nullptr || !Tavro::CalculateLocalAABB(*go, box))
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
        SetBaseOffset(0.0f);
        return;
    }
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    // The sizes use the box's upper corner relative to the pivot. A box centred on the pivot with
    // half extents 0.5, 1 and 0.5 gives radius 0.5, height 2 and base offset 1.
    SetRadius(std::max(std::max(c.x + e.x, c.z + e.z), kMinSize));
    SetHeight(std::max(2.0f * (c.y + e.y), kMinSize));
    SetBaseOffset(c.y + e.y);
}

Transform* NavMeshAgent::GetTransformPtr() const
{
    Tavro::GameObject* go = const_cast<NavMeshAgent*>(this)->GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}

// Gives the point the crowd should use for this transform. It applies the same negative base
// offset that WriteTransform passes when it goes the other way; the two must stay matched or the
// agent would shift on each round trip.
Vector3f NavMeshAgent::AgentPointOfTransform() const
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->TransformPoint(Vector3f(0, -m_BaseOffset, 0)) : Vector3f::zero;
}

float NavMeshAgent::ReadYawFromTransform() const
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? QuaternionToEuler(transform->GetRotation()).y : 0.0f;
}

// Null covers both no crowd and no handle, so callers test a single result.
dtCrowdMember* NavMeshAgent::Member() const
{
    dtAgentCrowd* crowd = Crowd();
    return (crowd != nullptr && m_Handle != -1) ? crowd->MemberAt(m_Handle) : nullptr;
}

bool NavMeshAgent::CheckPlaced(const char* operation) const
{
    if (m_Handle != -1 && Member() != nullptr)
        return true;
    TAVRO_REPORT(std::string("\"") + operation +
                     "\" can only be called on an active agent that has been placed on a NavMesh.",
                 kError, GetInstanceID());
    return false;
}

// Expects values that CheckConsistency has already clamped, since the avoidance type is narrowed
// to a byte and the priority is subtracted from 99.
dtCrowdMemberParams NavMeshAgent::BuildParameters() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f::one;
    dtCrowdMemberParams params;
    // The larger horizontal scale decides the radius and signs are dropped: radius 0.5 under a
    // scale of (2, 1, -3) becomes 1.5.
    params.radius = std::max(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)), kMinSize);
    params.height = std::max(m_Height * std::fabs(scale.y), kMinSize);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    // Reverses the order, so priority 0 becomes key 99 and priority 50 becomes 49.
    params.priorityKey = 99 - m_AvoidancePriority;
    UInt8 flags = DT_CROWD_SEPARATION | DT_CROWD_VISIBILITY_SHORTCUTS | DT_CROWD_TOPOLOGY_SHORTCUTS;
    if (m_ObstacleAvoidanceType != 0)
        flags |= DT_CROWD_AVOIDANCE;
    if (m_AutoTraverseOffMeshLink)
        flags |= DT_CROWD_AUTO_OFFMESH;
    params.updateFlags = flags;
    params.avoidanceType = UInt8(m_ObstacleAvoidanceType);
    params.walkableMask = m_WalkableMask;
    params.userData = const_cast<NavMeshAgent*>(this);
    return params;
}

// Clamping runs even when the agent is not placed, so the stored settings are in range by the time
// it joins a crowd.
void NavMeshAgent::UpdateActiveAgentParameters()
{
    CheckConsistency();
    dtAgentCrowd* crowd = Crowd();
    if (crowd != nullptr && m_Handle != -1)
        crowd->UpdateMemberParams(m_Handle, BuildParameters());
}

void NavMeshAgent::AddToManager()
{
    dtAgentCrowd* crowd = Crowd();
    if (crowd == nullptr || crowd->Query() == nullptr)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    CheckConsistency();
    const dtCrowdMemberParams params = BuildParameters();
    const Vector3f start = AgentPointOfTransform();
    // From here on the handle decides everything: a refused agent keeps -1 and the other methods
    // treat it as not placed.
    m_Handle = crowd->AddMember(start.GetPtr(), params);
    if (m_Handle == -1)
    {
        TAVRO_REPORT("Failed to create agent because it is not close enough to the NavMesh", kScriptingWarning,
                     GetInstanceID());
        return;
    }
    dtCrowdMember* member = crowd->MemberAt(m_Handle);
    m_DestinationPolygon = member->corridor.FirstPolygon();
    // The destination starts as the member's own position on the mesh, so a new agent has nowhere
    // to go until it is given one.
    m_Destination = ToVector(member->corridor.Position());
    dtPolyFilter* filter = const_cast<dtPolyFilter*>(crowd->MemberFilter(m_Handle));
    NavMeshLayers* layers = GetNavMeshLayersPtr();
    if (filter != nullptr && layers != nullptr)
        for (int i = 0; i < NavMeshLayers::kLayerCount; i++)
            filter->SetAreaCost(i, layers->GetLayer(i).cost);
    m_Yaw = kInfinity;
}

// Clears the debug record if it points at this member, since the handle means nothing to it
// afterwards. The handle is reset even when the crowd is already gone.
void NavMeshAgent::RemoveFromManager()
{
    if (m_Handle != -1)
    {
        if (dtAgentCrowd* crowd = Crowd())
            crowd->RemoveMember(m_Handle);
        NavMeshManager* manager = GetNavMeshManagerPtr();
        if (manager != nullptr && manager->GetDebugRecord() != nullptr &&
            manager->GetDebugRecord()->member == m_Handle)
            manager->GetDebugRecord()->member = -1;
    }
    m_Handle = -1;
    m_DestinationPolygon = kNoPolygon;
}

// Does nothing unless the agent is placed. Braking is settled before the repath check, and the
// transform is written last.
void NavMeshAgent::UpdateState(float deltaTime)
{
    dtAgentCrowd* crowd = Crowd();
    dtCrowdMember* member = Member();
    if (crowd == nullptr || member == nullptr)
        return;
    const float remaining = GetRemainingDistance();
    // The comparison is strict: with a stopping distance of 0, a remaining distance of 0 does not
    // brake.
    if (remaining < m_StoppingDistance && HasPath())
        m_State |= kBraking;
    else
        m_State &= ~kBraking;
    if ((m_State & kStopped) == 0)
        m_State &= ~kRotationHeld;
    if ((m_State & (kBraking | kStopped)) != 0)
        crowd->SetMemberStopped(m_Handle);
    else
        crowd->ResumeMember(m_Handle);

    if (m_AutoRepath)
    {
        const UInt8 flags = member->corridor.Flags();
        const bool invalid = (flags & DT_CORRIDOR_PASSABLE) == 0;
        // A partial path is tried again only once the agent is within its radius of the path's end
        // and the path has gone stale. Retrying earlier, or without staleness, would repeat the
        // search for an unreachable goal. Agents on an off-mesh link are left alone.
        const bool staleEnd = !IsOnOffMeshLink() && (flags & DT_CORRIDOR_PARTIAL) != 0 && IsPathStale() &&
                              remaining <= member->params.radius;
        if (invalid || staleEnd)
        {
            // Copied first so that the goal survives whatever ResetPath does to m_Destination.
            const Vector3f destination = m_Destination;
            ResetPath();
            SetDestination(destination);
        }
    }
    WriteTransform(deltaTime);
}

void NavMeshAgent::WriteTransform(float deltaTime)
{
    dtCrowdMember* member = Member();
    Transform* transform = GetTransformPtr();
    if (member == nullptr || transform == nullptr)
        return;
    // Without this, the writes below would come back through OnTransformChanged, which would
    // reposition the member and discard m_Yaw.
    s_TransformMessagesOff = true;
    if (m_State & kUpdatePosition)
        transform->SetPositionWithLocalOffset(ToVector(member->position), Vector3f(0, -m_BaseOffset, 0));
    if ((m_State & kUpdateRotation) && (m_State & kRotationHeld) == 0)
    {
        if (m_Yaw == kInfinity)
            m_Yaw = ReadYawFromTransform();
        const float vx = member->velocity[0], vz = member->velocity[2];
        const float speedSqr = vx * vx + vz * vz;
        // Below a speed of about 0.03 the direction of the velocity says little, so the heading
        // stays as it is.
        if (speedSqr > 0.001f)
        {
            const float target = std::atan2(vx, vz);
            float d = target - m_Yaw;
            // Wraps the turn to the short way round. From yaw 3.0 to -3.0, d is -6; adding a full
            // turn gives 0.283, a small positive turn. A d of 5 stays 5 here and then becomes
            // -1.283.
            d -= std::floor(d / (2.0f * kPi)) * 2.0f * kPi;
            if (d > kPi)
                d -= 2.0f * kPi;
            const float omega = m_AngularSpeed / 360.0f * 2.0f * kPi;
            const float speed = std::sqrt(speedSqr);
            // The turn rate is the smaller of the angular speed and a rate that shrinks with the
            // remaining angle. At 120 degrees per second omega is 2.094; with d 0.283 and speed 3
            // the rate is 1.132, so a 0.02 second step turns 0.0226. The next line caps the step
            // at d, so a long frame cannot overshoot.
            const float step = deltaTime * std::min(omega, std::fabs(d) * (speed + 1.0f));
            m_Yaw += (d < 0.0f ? -1.0f : 1.0f) * std::min(step, std::fabs(d));
        }
        // Builds a rotation about the y axis alone, so any pitch or roll on the transform is
        // replaced.
        transform->SetRotation(Quaternionf(0.0f, std::sin(m_Yaw * 0.5f), 0.0f, std::cos(m_Yaw * 0.5f)));
    }
    s_TransformMessagesOff = false;
}

// Bit 1 sends the new position to the crowd, bit 2 forgets the yaw so that WriteTransform reads it
// again, and bit 8 rebuilds the parameters, which depend on world scale. Several bits may be set
// at once.
void NavMeshAgent::OnTransformChanged(int mask)
{
    if (s_TransformMessagesOff || m_Handle == -1)
        return;
    dtAgentCrowd* crowd = Crowd();
    if (crowd == nullptr)
        return;
    if (mask & 1)
    {
        const Vector3f point = AgentPointOfTransform();
        crowd->SetMemberPosition(m_Handle, point.GetPtr());
    }
    if (mask & 2)
        m_Yaw = kInfinity;
    if (mask & 8)
        UpdateActiveAgentParameters();
}

void NavMeshAgent::SetRadius(float value)
{
    // A NaN passes through std::max with this argument order; CheckConsistency, called next,
    // replaces it.
    m_Radius = std::max(value, kMinSize);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetHeight(float value)
{
    m_Height = std::max(value, kMinSize);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetSpeed(float value)
{
    m_Speed = std::min(std::max(value, 0.0f), kMaxSpeed);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAngularSpeed(float value)
{
    // Stored as given; the call below raises a negative or NaN value to 0.
    m_AngularSpeed = value;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAcceleration(float value)
{
    m_Acceleration = value;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAvoidancePriority(int value)
{
    m_AvoidancePriority = value;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetObstacleAvoidanceType(int value)
{
    m_ObstacleAvoidanceType = value;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAutoTraverseOffMeshLink(bool value)
{
    m_AutoTraverseOffMeshLink = value;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetWalkableMask(UInt32 mask)
{
    // An unchanged mask returns early, so setting it repeatedly does not force a new path each
    // time.
    if (mask == m_WalkableMask)
        return;
    m_WalkableMask = mask;
    if (HasPath() || GetPathStatus() == kPathPartial)
        if (dtAgentCrowd* crowd = Crowd())
            crowd->ForceRepath(m_Handle);
    UpdateActiveAgentParameters();
}

// Keeps the member where it is and moves the transform instead. The crowd parameters do not
// contain the offset, so they need no update.
void NavMeshAgent::SetBaseOffset(float value)
{
    m_BaseOffset = value;
    dtCrowdMember* member = Member();
    Transform* transform = GetTransformPtr();
    if (member != nullptr && transform != nullptr && (m_State & kUpdatePosition))
    {
        s_TransformMessagesOff = true;
        transform->SetPositionWithLocalOffset(ToVector(member->position), Vector3f(0, -value, 0));
        s_TransformMessagesOff = false;
    }
}

void NavMeshAgent::SetUpdatePosition(bool flag)
{
    if (!flag)
    {
        m_State &= ~kUpdatePosition;
        return;
    }
    const bool wasOn = (m_State & kUpdatePosition) != 0;
    m_State |= kUpdatePosition;
    dtAgentCrowd* crowd = Crowd();
    // While the flag was off the transform may have moved apart from the member. Moving the member
    // to it first keeps the next WriteTransform from pulling the object back.
    if (!wasOn && crowd != nullptr && m_Handle != -1)
    {
        const Vector3f point = AgentPointOfTransform();
        crowd->SetMemberPosition(m_Handle, point.GetPtr());
    }
}

void NavMeshAgent::SetUpdateRotation(bool flag)
{
    if (!flag)
    {
        m_State &= ~kUpdateRotation;
        return;
    }
    m_State |= kUpdateRotation;
    // Turning resumes from the transform's present heading and not from the yaw held before the
    // flag went off.
    m_Yaw = ReadYawFromTransform();
}

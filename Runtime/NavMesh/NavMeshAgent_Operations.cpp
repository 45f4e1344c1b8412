// The operations scripts call on an agent: destinations and paths,
// stopping, moving by hand, mesh queries from the agent's position, layer
// costs, off-mesh links and the read-only path state.

#include "Runtime/NavMesh/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Misc/Transform.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::Transform;

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
// Marks an agent without a destination polygon in m_DestinationPolygon. It is distinct from 0,
// which is what a query leaves in a reference when it finds no polygon.
const UInt32 kNoPolygon = 0xFFFFFFFFu;

// Null while there is no manager or the manager has no crowd. The operations use the result
// untested once CheckPlaced has passed, so a placed agent must imply a live crowd.
dtAgentCrowd* Crowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}

// Null when there are no settings or they hold no mesh; the queries below then answer false or 0
// without logging.
NavMesh* LevelNavMesh()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    return settings != nullptr ? settings->GetNavMesh() : nullptr;
}

Vector3f ToVector(const float* v)
{
    return Vector3f(v[0], v[1], v[2]);
}
} // namespace

// Snaps the target to the mesh with the member's own filter, then hands the snapped point to the
// crowd. The agent's fields change only after the crowd has accepted the request, so each failure
// leaves the previous destination and the stopped state as they were.
bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    if (!CheckPlaced("SetDestination"))
        return false;
    dtAgentCrowd* crowd = Crowd();
    const dtPolyFilter* filter = crowd->MemberFilter(m_Handle);
    dtPolyId ref = 0;
    Vector3f nearest;
    const dtResult status =
        crowd->Query()->NearestPolygon(target.GetPtr(), crowd->QueryExtents(), filter, &ref, nearest.GetPtr());
    // A successful query can still find no polygon within the search extents; ref then stays 0 and
    // there is nowhere to go.
    if (dtFailed(status) || ref == 0)
        return false;
    // A new polygon needs a full target request, while a target that moves within the same polygon
    // only nudges the existing one. With polygon 57 stored, a target that snaps to 57 is nudged
    // and one that snaps to 58 is requested. After ResetPath the stored value is kNoPolygon, so
    // the next call makes a full request.
    if (m_DestinationPolygon == kNoPolygon || m_DestinationPolygon != ref)
    {
        if (!crowd->RequestTarget(m_Handle, ref, nearest.GetPtr()))
            return false;
        m_DestinationPolygon = ref;
    }
    else if (!crowd->NudgeTarget(m_Handle, m_DestinationPolygon, nearest.GetPtr()))
        return false;
    // The snapped point is stored, not the caller's target, so GetDestination can differ from what
    // was passed in. Clearing kStopped means that a new destination also sets a stopped agent
    // going again.
    m_Destination = nearest;
    m_State &= ~kStopped;
    return true;
}

bool NavMeshAgent::SetPath(const NavMeshPath& path)
{
    if (!CheckPlaced("SetPath"))
        return false;
    // The old path goes first, so an empty or invalid path simply clears the agent and still
    // counts as success. It also leaves m_DestinationPolygon at kNoPolygon, which makes a later
    // SetDestination issue a full request.
    ResetPath();
    if (path.polygonCount <= 0 || path.status == kPathInvalid)
        return true;
    // The count comes from the caller's record, so it is held to the size of the polygon array
    // before the crowd reads from it.
    const int count = std::min<int>(path.polygonCount, NavMeshPath::kMaxPolygons);
    Crowd()->SetMemberPath(m_Handle, path.targetPosition.GetPtr(), path.polygons, count,
                           path.status == kPathPartial);
    return true;
}

void NavMeshAgent::ResetPath()
{
    if (!CheckPlaced("ResetPath"))
        return;
    // Dropping the target also lifts braking and stopping, so that neither carries over to the
    // next path.
    Crowd()->ClearTarget(m_Handle);
    m_State &= ~(kBraking | kStopped);
    m_DestinationPolygon = kNoPolygon;
}

int NavMeshAgent::CalculatePolygonPath(const Vector3f& target, NavMeshPath& path)
{
    if (!CheckPlaced("CalculatePolygonPath"))
        return 0;
    NavMesh* mesh = LevelNavMesh();
    if (mesh == nullptr)
        return 0;
    const dtPolyFilter* filter = Crowd()->MemberFilter(m_Handle);
    // The search starts from the corridor's position, with the costs and flags of this agent's
    // filter. It fills only the caller's record; the agent's own path does not change.
    return mesh->CalculatePolygonPath(ToVector(Member()->corridor.Position()), target, *filter, path);
}

void NavMeshAgent::Stop(bool stopUpdates)
{
    if (!CheckPlaced("Stop"))
        return;
    // The target and the corridor stay as they are, which lets Resume carry on along the same
    // path.
    m_State |= kStopped;
    // The stronger form also kills the current velocity at once and stops the agent from writing
    // its transform position; without it only the stopped bit is set.
    if (stopUpdates)
    {
        const float zero[3] = {0, 0, 0};
        Crowd()->SetMemberVelocity(m_Handle, zero);
        SetUpdatePosition(false);
        m_State |= kRotationHeld;
    }
}

void NavMeshAgent::Resume()
{
    if (!CheckPlaced("Resume"))
        return;
    m_State &= ~kStopped;
    // Undoes the position part of Stop(true). It also turns position updates back on if a script
    // had switched them off itself.
    if (!GetUpdatePosition())
        SetUpdatePosition(true);
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!CheckPlaced("Move"))
        return;
    dtCrowdMember* member = Member();
    // The offset is added to the crowd's position, not to the transform's, because the two may
    // differ while position updates are off.
    const Vector3f goal = ToVector(member->position) + offset;
    Crowd()->MoveMemberTo(m_Handle, goal.GetPtr());
    Transform* transform = GetTransformPtr();
    if (GetUpdatePosition() && transform != nullptr)
    {
        s_TransformMessagesOff = true;
        // member->position is read again after MoveMemberTo, so the transform receives the place
        // the crowd settled on and not the raw goal. The negative base offset converts the crowd's
        // point into the transform's position.
        transform->SetPositionWithLocalOffset(ToVector(member->position), Vector3f(0, -m_BaseOffset, 0));
        s_TransformMessagesOff = false;
    }
}

float NavMeshAgent::GetRemainingDistance()
{
    if (!CheckPlaced("GetRemainingDistance"))
        return kInfinity;
    const dtCrowdMember* member = Member();
    const int n = member->cornerCount;
    if (n > 0)
    {
        // The distance is known only if the last corner is the end of the path. Otherwise the
        // corners cover just the nearer part of the route, and infinity says that the rest is
        // unknown.
        if (member->cornerFlags[n - 1] & DT_CORNER_END)
            return Magnitude(ToVector(&member->cornerPoints[(n - 1) * 3]) - ToVector(member->position));
        return kInfinity;
    }
    // Without corners, a corridor of a single polygon has its target in the polygon the agent is
    // on, so the straight line is the distance.
    if (member->corridor.Count() == 1)
        return Magnitude(ToVector(member->corridor.Target()) - ToVector(member->position));
    return kInfinity;
}

bool NavMeshAgent::DistanceToEdge(NavMeshHit& hit)
{
    if (!CheckPlaced("DistanceToEdge"))
        return false;
    NavMesh* mesh = LevelNavMesh();
    if (mesh == nullptr)
        return false;
    // The corridor's position is used as the start because it belongs to the polygons the agent is
    // following; Raycast below does the same.
    return mesh->DistanceToEdge(ToVector(Member()->corridor.Position()), hit, *Crowd()->MemberFilter(m_Handle));
}

bool NavMeshAgent::Raycast(const Vector3f& target, NavMeshHit& hit)
{
    if (!CheckPlaced("Raycast"))
        return false;
    NavMesh* mesh = LevelNavMesh();
    if (mesh == nullptr)
        return false;
    return mesh->Raycast(ToVector(Member()->corridor.Position()), target, hit, *Crowd()->MemberFilter(m_Handle));
}

// The polygon the agent is on, or 0 if it is not placed. During a link traversal the active
// animation names the link's polygon; in other cases the corridor's first polygon is the answer.
dtPolyId NavMeshAgent::CurrentPolygon() const
{
    dtAgentCrowd* crowd = Crowd();
    const dtCrowdMember* member = Member();
    if (crowd == nullptr || member == nullptr)
        return 0;
    if (member->state == DT_MEMBER_OFFMESH)
    {
        const dtOffMeshAnimation* animation = crowd->MemberAnimationAt(m_Handle);
        if (animation != nullptr && animation->active)
            return animation->poly;
    }
    return member->corridor.FirstPolygon();
}

// Walks the known corners segment by segment for up to maxDistance and reports the first
// obstruction. True means blocked; false with hit.hit at 0 means that the path is clear up to the
// reported position.
bool NavMeshAgent::SamplePathPosition(int mask, float maxDistance, NavMeshHit& hit)
{
    if (!CheckPlaced("SamplePathPosition"))
        return false;
    dtAgentCrowd* crowd = Crowd();
    const dtCrowdMember* member = Member();
    // The filter is a copy, so narrowing it does not affect how the agent itself plans. The mask
    // can only take flags away: -1 keeps all those the agent may use, and no mask adds one it may
    // not.
    dtPolyFilter filter = *crowd->MemberFilter(m_Handle);
    filter.SetIncludeFlags(filter.IncludeFlags() & UInt32(mask));
    const dtMeshQuery* query = crowd->Query();
    const UInt32 currentFlags = query->PolygonFlags(CurrentPolygon());
    // With no corners or no distance to cover there is nothing to sample, so the answer is the
    // agent's own position, not blocked.
    if (member->cornerCount == 0 || maxDistance <= 0.0f)
    {
        hit.position = ToVector(member->position);
        hit.normal = Vector3f::zero;
        hit.distance = 0.0f;
        hit.layerMask = currentFlags;
        hit.hit = 0;
        return false;
    }
    // The narrowed mask can exclude the very polygon the path starts on. That counts as a hit at
    // distance 0, before a ray is cast.
    if (!query->IsPolygonPassable(member->corridor.FirstPolygon(), &filter))
    {
        hit.position = ToVector(member->corridor.Position());
        hit.normal = Vector3f::zero;
        hit.distance = 0.0f;
        hit.layerMask = currentFlags;
        hit.hit = 1;
        return true;
    }
    NavMesh* mesh = LevelNavMesh();
    if (mesh == nullptr)
        return false;
    Vector3f from = ToVector(member->corridor.Position());
    float travelled = 0.0f;
    for (int i = 0; i < member->cornerCount; i++)
    {
        const Vector3f corner = ToVector(&member->cornerPoints[i * 3]);
        // hit.distance is measured from the start of this segment, so the length already walked is
        // added before comparing and before returning. A hit beyond maxDistance is ignored, and
        // the block below then overwrites it with the clear end point.
        if (mesh->Raycast(from, corner, hit, filter) && travelled + hit.distance <= maxDistance)
        {
            hit.distance += travelled;
            return true;
        }
        const float segment = Magnitude(corner - from);
        if (maxDistance < travelled + segment)
        {
            // Interpolates to the point exactly maxDistance along the path. With segments of 4 and
            // 3 and a maxDistance of 5, the first pass leaves travelled at 4; the second finds 5 <
            // 7 and takes t = 1/3, one unit past the first corner. Earlier passes return before
            // travelled can exceed maxDistance, so t stays between 0 and 1.
            const float t = segment > 0.0f ? (maxDistance - travelled) / segment : 0.0f;
            hit.position = from * (1.0f - t) + corner * t;
            hit.normal = Vector3f::zero;
            hit.distance = maxDistance;
            hit.layerMask = query->PolygonFlags(member->cornerPolys[i]);
            hit.hit = 0;
            return false;
        }
        travelled += segment;
        from = corner;
    }
    return false;
}

float NavMeshAgent::GetLayerCost(int layer)
{
    if (!CheckPlaced("GetLayerCost"))
        return 0.0f;
    if (layer < 0 || layer >= NavMeshLayers::kLayerCount)
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return Crowd()->MemberFilter(m_Handle)->AreaCost(layer);
}

void NavMeshAgent::SetLayerCost(int layer, float cost)
{
    if (!CheckPlaced("SetLayerCost"))
        return;
    if (layer < 0 || layer >= NavMeshLayers::kLayerCount)
    {
        ErrorString("Index out of bounds");
        return;
    }
    // Writes straight into the filter the crowd keeps for this member; the project's layer costs
    // stay unchanged. A later NavMeshLayers::SetLayerCost for the same layer replaces the value
    // through NavMeshManager::UpdateLayerCost.
    const_cast<dtPolyFilter*>(Crowd()->MemberFilter(m_Handle))->SetAreaCost(layer, cost);
}

void NavMeshAgent::CompleteOffMeshLink()
{
    if (!CheckPlaced("CompleteOffMeshLink"))
        return;
    Crowd()->CompleteOffMeshTraversal(m_Handle);
}

void NavMeshAgent::CopyPathTo(NavMeshPath& path) const
{
    const dtCrowdMember* member = Member();
    // An agent that is not placed yields an empty, invalid path; the record's two positions keep
    // their old contents.
    if (member == nullptr)
    {
        path.polygonCount = 0;
        path.status = kPathInvalid;
        return;
    }
    // The record has a fixed array, so a longer corridor is cut to its first kMaxPolygons
    // polygons.
    const int count = std::min<int>(member->corridor.Count(), NavMeshPath::kMaxPolygons);
    std::copy(member->corridor.Path(), member->corridor.Path() + count, path.polygons);
    path.polygonCount = count;
    path.targetPosition = ToVector(member->corridor.Target());
    path.sourcePosition = ToVector(member->corridor.Position());
    path.status = GetPathStatus();
}

bool NavMeshAgent::HasPath() const
{
    const dtCrowdMember* member = Member();
    if (member == nullptr)
        return false;
    return m_DestinationPolygon != kNoPolygon && (member->cornerCount > 0 || member->corridor.Count() > 1);
}

bool NavMeshAgent::PathPending() const
{
    const dtCrowdMember* member = Member();
    return member != nullptr && member->requestPending != 0;
}

bool NavMeshAgent::IsPathStale() const
{
    const dtCrowdMember* member = Member();
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (member == nullptr || manager == nullptr || manager->GetMesh() == nullptr)
        return false;
    // A corridor is current only while its version equals the mesh's change counter: version 7
    // against counter 8 is stale. Version 0 is stale whatever the counter says.
    const UInt32 version = member->corridor.Version();
    return version == 0 || version != manager->GetMesh()->ChangeCounter();
}

int NavMeshAgent::GetPathStatus() const
{
    const dtCrowdMember* member = Member();
    if (member == nullptr)
        return kPathInvalid;
    const UInt8 flags = member->corridor.Flags();
    // The partial flag counts only together with the passable one; a corridor that is not passable
    // is invalid even if it is marked partial.
    if (flags & DT_CORRIDOR_PASSABLE)
        return (flags & DT_CORRIDOR_PARTIAL) ? kPathPartial : kPathComplete;
    return kPathInvalid;
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    const dtCrowdMember* member = Member();
    return member != nullptr && member->state == DT_MEMBER_OFFMESH;
}

Vector3f NavMeshAgent::GetDestination() const
{
    const dtCrowdMember* member = Member();
    // While a request is pending the corridor may still lead to the earlier target, so the point
    // stored by SetDestination is returned instead.
    if (member == nullptr || !HasPath() || PathPending())
        return m_Destination;
    return ToVector(member->corridor.Target());
}

Vector3f NavMeshAgent::GetPathEndPosition() const
{
    const dtCrowdMember* member = Member();
    return member != nullptr ? ToVector(member->corridor.Target()) : m_Destination;
}

Vector3f NavMeshAgent::GetSteeringTarget() const
{
    const dtCrowdMember* member = Member();
    if (member == nullptr)
    {
        Transform* transform = GetTransformPtr();
        return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    }
    return ToVector(Crowd()->MemberSteerTarget(member));
}

Vector3f NavMeshAgent::GetNextPosition() const
{
    const dtCrowdMember* member = Member();
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return Vector3f::zero;
    if (member == nullptr)
        return transform->GetPosition();
    return transform->PositionForLocalOffset(ToVector(member->position), Vector3f(0, -m_BaseOffset, 0));
}

void NavMeshAgent::SetNextPosition(const Vector3f& value)
{
    Transform* transform = GetTransformPtr();
    if (Member() == nullptr || transform == nullptr)
        return;
    // The opposite sign to GetNextPosition: here a transform position becomes the crowd's point,
    // there the crowd's point becomes a transform position. The two must stay mirrored, or reading
    // and writing back would shift the agent by its base offset.
    const Vector3f point = transform->PositionForLocalOffset(value, Vector3f(0, m_BaseOffset, 0));
    Crowd()->MoveMemberTo(m_Handle, point.GetPtr());
}

Vector3f NavMeshAgent::GetVelocity() const
{
    const dtCrowdMember* member = Member();
    return member != nullptr ? ToVector(member->realisedVelocity) : Vector3f::zero;
}

void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    if (Member() != nullptr)
        Crowd()->SetMemberVelocity(m_Handle, velocity.GetPtr());
}

Vector3f NavMeshAgent::GetDesiredVelocity() const
{
    const dtCrowdMember* member = Member();
    return member != nullptr ? ToVector(member->newVelocity) : Vector3f::zero;
}

// Fills the fields that come from the mesh; the callers set the two end points. Without a mesh it
// returns early and valid stays 0, which is why callers clear the record first.
void NavMeshAgent::FillLinkData(dtPolyId ref, OffMeshLinkData& data) const
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    const dtTiledMesh* mesh = manager != nullptr ? manager->GetMesh() : nullptr;
    if (mesh == nullptr)
        return;
    uint16_t state = 0, type = 0;
    uint32_t owner = 0;
    mesh->OffMeshLinkState(ref, &state);
    mesh->OffMeshLinkType(ref, &type);
    // The owner is read only when the state says there is one. A link that is active but has no
    // owner reports activated 1 and instanceID 0.
    if (state & DT_LINK_OWNER)
        mesh->OffMeshLinkOwner(ref, &owner);
    data.valid = 1;
    data.activated = (state & DT_LINK_ACTIVE) ? 1 : 0;
    data.instanceID = SInt32(owner);
    data.linkType = type;
}

bool NavMeshAgent::GetCurrentOffMeshLinkData(OffMeshLinkData& data) const
{
    data = OffMeshLinkData();
    if (!IsOnOffMeshLink())
        return false;
    // The state alone is not enough: the end points and the polygon come from the animation
    // record, which must exist and be active.
    const dtOffMeshAnimation* animation = Crowd()->MemberAnimationAt(m_Handle);
    if (animation == nullptr || !animation->active)
        return false;
    data.startPos = ToVector(animation->start);
    data.endPos = ToVector(animation->end);
    FillLinkData(animation->poly, data);
    return true;
}

bool NavMeshAgent::GetNextOffMeshLinkData(OffMeshLinkData& data) const
{
    data = OffMeshLinkData();
    const dtCrowdMember* member = Member();
    NavMeshManager* manager = GetNavMeshManagerPtr();
    const dtTiledMesh* mesh = manager != nullptr ? manager->GetMesh() : nullptr;
    if (member == nullptr || mesh == nullptr)
        return false;
    const dtPolyId* path = member->corridor.Path();
    // Starts at 1 because the end points are asked for with the polygon that precedes the link.
    // For a path of 12, 15, 40 and 41 with 40 as the link, 15 is passed over and the ends are
    // requested for the pair 15 and 40.
    for (int i = 1; i < member->corridor.Count(); i++)
    {
        const dtTileSlot* slot = nullptr;
        const dtNavPolygon* poly = nullptr;
        if (dtFailed(mesh->DecodePolygon(path[i], &slot, &poly)) || !poly->IsOffMesh())
            continue;
        Vector3f start, end;
        if (dtFailed(mesh->OffMeshLinkEnds(path[i - 1], path[i], start.GetPtr(), end.GetPtr())))
            return false;
        data.startPos = start;
        data.endPos = end;
        FillLinkData(path[i], data);
        return true;
    }
    return false;
}

void NavMeshAgent::ActivateCurrentOffMeshLink(bool activated)
{
    if (!IsOnOffMeshLink())
        return;
    const dtOffMeshAnimation* animation = Crowd()->MemberAnimationAt(m_Handle);
    NavMeshManager* manager = GetNavMeshManagerPtr();
    const dtTiledMesh* mesh = manager != nullptr ? manager->GetMesh() : nullptr;
    if (animation == nullptr || mesh == nullptr)
        return;
    uint16_t state = 0;
    mesh->OffMeshLinkState(animation->poly, &state);
    // A link without an owner is switched through the settings; an owned one is switched through
    // its OffMeshLink component below.
    if ((state & DT_LINK_OWNER) == 0)
    {
        if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
            settings->SetOffMeshLinkActivated(animation->poly, activated);
        return;
    }
    uint32_t owner = 0;
    mesh->OffMeshLinkOwner(animation->poly, &owner);
    // The owner is stored as an instance ID, so the object may be gone or be of another type. The
    // cast then gives null and nothing is switched.
    if (OffMeshLink* link = dynamic_cast<OffMeshLink*>(PPtr<Object>(InstanceID(owner)).operator Object*()))
        link->SetActivated(activated);
}


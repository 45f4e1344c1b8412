// Internal calls of TavroEngine.NavMeshAgent, NavMesh, NavMeshPath,
// NavMeshObstacle, OffMeshLink and OffMeshLinkData. Vectors and hit records
// cross by address in the native layouts; a path's native record is its
// "m_Ptr" field, freed on the main thread.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshPathRelease.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
// Stands for "no distance known": it fills the miss records and is the remaining distance when
// there is no agent.
const float kInfinity = std::numeric_limits<float>::infinity();

// Turns the managed object into its native component. Callers in this file still test the result
// for null, then return a neutral value or leave their output as it was.
template<class T>
T* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<T>(self);
}

// Gives managed code exactly 1 or 0, whatever the native expression was.
ScriptingBool Scripted(bool value)
{
    return value ? 1 : 0;
}

// Just the low 16 bits count: 2 converts to true, while a value of 0x10000 would convert to false
// because its set bit lies above the mask.
bool ToBool(ScriptingBool value)
{
    return (UInt32(value) & 0xFFFFu) != 0;
}

// Fetched from the manager on each call instead of being cached. Without a manager the class is
// null, and the array-building calls below pass that on as it is.
ScriptingClassPtr Vector3Class()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses().vector3 : nullptr;
}

// The native record of a managed path; null (after raising) when it is gone.
NavMeshPath* PathOf(ScriptingObjectPtr path, const char* nullMessage)
{
    // A null object, a class without the field and a field holding null all give null here, so the
    // three cases raise the same exception.
    NavMeshPath* record = static_cast<NavMeshPath*>(GetNativePointerField(path));
    if (record == nullptr)
    {
        // A caller passes a message to choose the formatted exception, or null for the plain one.
        // The text goes through "%s" so that a percent sign in it is not read as a format.
        if (nullMessage != nullptr)
            RaiseNullReferenceExceptionFormat("%s", nullMessage);
        else
            RaiseNullReferenceException();
    }
    return record;
}

// Null both when there are no settings and when the settings hold no mesh. Callers treat the two
// alike, as a level without navigation data, and each supplies its own fallback result.
NavMesh* LevelMesh()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    return settings != nullptr ? settings->GetNavMesh() : nullptr;
}

// The signed mask from script is reinterpreted bit for bit: -1 becomes 0xFFFFFFFF, which has every
// layer bit set.
dtPolyFilter MaskFilter(int mask)
{
    return dtPolyFilter(UInt32(mask));
}

// Writes all the fields that a script may read after a failed query, so that stale values from an
// earlier hit do not survive. Infinity in position and distance cannot be mistaken for a real
// point.
void MissRecord(NavMeshHit& hit)
{
    hit.position = Vector3f(kInfinity, kInfinity, kInfinity);
    hit.normal = Vector3f::zero;
    hit.distance = kInfinity;
    hit.hit = 0;
}

// ---- NavMeshAgent ----

ScriptingBool NavMeshAgent_INTERNAL_CALL_SetDestination(ScriptingObjectPtr self, const Vector3f* target)
{
    // The && keeps the target from being read when there is no agent; the script then sees false.
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return Scripted(agent != nullptr && agent->SetDestination(*target));
}

// Generates a getter that returns its vector through an address. Without an agent nothing is
// written, so the caller's variable keeps its previous contents. The method name is pasted from
// NAME and must match the name used in the registration table at the end.
#define AGENT_VECTOR_GET(NAME, GETTER)                                           \
    void NavMeshAgent_INTERNAL_get_##NAME(ScriptingObjectPtr self, Vector3f* out) \
    {                                                                            \
        if (NavMeshAgent* agent = Self<NavMeshAgent>(self))                      \
            *out = agent->GETTER();                                              \
    }
// The first three of these also have hand-written setters below; steeringTarget, desiredVelocity
// and pathEndPosition can be read but not set from script.
AGENT_VECTOR_GET(destination, GetDestination)
AGENT_VECTOR_GET(velocity, GetVelocity)
AGENT_VECTOR_GET(nextPosition, GetNextPosition)
AGENT_VECTOR_GET(steeringTarget, GetSteeringTarget)
AGENT_VECTOR_GET(desiredVelocity, GetDesiredVelocity)
AGENT_VECTOR_GET(pathEndPosition, GetPathEndPosition)
#undef AGENT_VECTOR_GET

void NavMeshAgent_INTERNAL_set_destination(ScriptingObjectPtr self, const Vector3f* value)
{
    // The property form drops the success result that the SetDestination call above returns, since
    // a setter has nowhere to report it.
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->SetDestination(*value);
}
void NavMeshAgent_INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector3f* value)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->SetVelocity(*value);
}
void NavMeshAgent_INTERNAL_set_nextPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->SetNextPosition(*value);
}

// Generates a getter and setter pair. For example, NAME speed gives NavMeshAgent_get_speed and
// NavMeshAgent_set_speed, the two functions that NAV_PROPERTY(NavMeshAgent, speed) looks for.
// Without an agent the getter returns 0 and the setter does nothing.
#define AGENT_FLOAT(NAME, GETTER, SETTER)                                    \
    float NavMeshAgent_get_##NAME(ScriptingObjectPtr self)                   \
    {                                                                        \
        NavMeshAgent* agent = Self<NavMeshAgent>(self);                      \
        return agent != nullptr ? agent->GETTER() : 0.0f;                    \
    }                                                                        \
    void NavMeshAgent_set_##NAME(ScriptingObjectPtr self, float value)       \
    {                                                                        \
        if (NavMeshAgent* agent = Self<NavMeshAgent>(self))                  \
            agent->SETTER(value);                                            \
    }
// Values pass through unchanged in both directions; any limit on them has to come from the agent's
// own setters.
AGENT_FLOAT(stoppingDistance, GetStoppingDistance, SetStoppingDistance)
AGENT_FLOAT(baseOffset, GetBaseOffset, SetBaseOffset)
AGENT_FLOAT(speed, GetSpeed, SetSpeed)
AGENT_FLOAT(angularSpeed, GetAngularSpeed, SetAngularSpeed)
AGENT_FLOAT(acceleration, GetAcceleration, SetAcceleration)
AGENT_FLOAT(radius, GetRadius, SetRadius)
AGENT_FLOAT(height, GetHeight, SetHeight)
#undef AGENT_FLOAT

#define AGENT_BOOL(NAME, GETTER, SETTER)                                           \
    ScriptingBool NavMeshAgent_get_##NAME(ScriptingObjectPtr self)                 \
    {                                                                              \
        NavMeshAgent* agent = Self<NavMeshAgent>(self);                            \
        return Scripted(agent != nullptr && agent->GETTER());           \
    }                                                                              \
    void NavMeshAgent_set_##NAME(ScriptingObjectPtr self, ScriptingBool value)     \
    {                                                                              \
        if (NavMeshAgent* agent = Self<NavMeshAgent>(self))                        \
            agent->SETTER(ToBool(value));                                          \
    }
AGENT_BOOL(autoTraverseOffMeshLink, GetAutoTraverseOffMeshLink, SetAutoTraverseOffMeshLink)
AGENT_BOOL(autoRepath, GetAutoRepath, SetAutoRepath)
AGENT_BOOL(updatePosition, GetUpdatePosition, SetUpdatePosition)
AGENT_BOOL(updateRotation, GetUpdateRotation, SetUpdateRotation)
#undef AGENT_BOOL

#define AGENT_INT(NAME, GETTER, SETTER, TYPE)                               \
    int NavMeshAgent_get_##NAME(ScriptingObjectPtr self)                    \
    {                                                                       \
        NavMeshAgent* agent = Self<NavMeshAgent>(self);                     \
        return agent != nullptr ? int(agent->GETTER()) : 0;                 \
    }                                                                       \
    void NavMeshAgent_set_##NAME(ScriptingObjectPtr self, int value)        \
    {                                                                       \
        if (NavMeshAgent* agent = Self<NavMeshAgent>(self))                 \
            agent->SETTER(TYPE(value));                                     \
    }
AGENT_INT(walkableMask, GetWalkableMask, SetWalkableMask, UInt32)
AGENT_INT(avoidancePriority, GetAvoidancePriority, SetAvoidancePriority, int)
AGENT_INT(obstacleAvoidanceType, GetObstacleAvoidanceType, SetObstacleAvoidanceType, int)
#undef AGENT_INT

#define AGENT_BOOL_GET(NAME, GETTER)                                      \
    ScriptingBool NavMeshAgent_get_##NAME(ScriptingObjectPtr self)        \
    {                                                                     \
        NavMeshAgent* agent = Self<NavMeshAgent>(self);                   \
        return Scripted(agent != nullptr && agent->GETTER());  \
    }
AGENT_BOOL_GET(isOnOffMeshLink, IsOnOffMeshLink)
AGENT_BOOL_GET(hasPath, HasPath)
AGENT_BOOL_GET(pathPending, PathPending)
AGENT_BOOL_GET(isPathStale, IsPathStale)
#undef AGENT_BOOL_GET

float NavMeshAgent_get_remainingDistance(ScriptingObjectPtr self)
{
    // Infinity instead of 0 when there is no agent: a script that compares the distance with a
    // stopping distance would take 0 as having arrived.
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return agent != nullptr ? agent->GetRemainingDistance() : kInfinity;
}

int NavMeshAgent_get_pathStatus(ScriptingObjectPtr self)
{
    // Without an agent the status is the invalid one, given as a plain int because that is how the
    // enum crosses to script.
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return agent != nullptr ? agent->GetPathStatus() : int(kPathInvalid);
}

void NavMeshAgent_ActivateCurrentOffMeshLink(ScriptingObjectPtr self, ScriptingBool activated)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->ActivateCurrentOffMeshLink(ToBool(activated));
}

void NavMeshAgent_GetCurrentOffMeshLinkDataInternal(ScriptingObjectPtr self, OffMeshLinkData* out)
{
    // The link record is filled in place through the caller's address; without an agent it is not
    // touched.
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->GetCurrentOffMeshLinkData(*out);
}

void NavMeshAgent_GetNextOffMeshLinkDataInternal(ScriptingObjectPtr self, OffMeshLinkData* out)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->GetNextOffMeshLinkData(*out);
}

void NavMeshAgent_CompleteOffMeshLink(ScriptingObjectPtr self)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->CompleteOffMeshLink();
}

void NavMeshAgent_INTERNAL_CALL_Move(ScriptingObjectPtr self, const Vector3f* offset)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->Move(*offset);
}

void NavMeshAgent_Stop(ScriptingObjectPtr self, ScriptingBool stopUpdates)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->Stop(ToBool(stopUpdates));
}

void NavMeshAgent_Resume(ScriptingObjectPtr self)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->Resume();
}

void NavMeshAgent_ResetPath(ScriptingObjectPtr self)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->ResetPath();
}

ScriptingBool NavMeshAgent_SetPath(ScriptingObjectPtr self, ScriptingObjectPtr path)
{
    // The agent is checked before the path, so a missing agent returns false without also raising
    // an exception about the path.
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    if (agent == nullptr)
        return Scripted(false);
    // The native record is passed by reference and the managed object keeps its pointer to it, so
    // the path stays usable by the script after this call.
    NavMeshPath* record = PathOf(path, "(null)");
    return Scripted(record != nullptr && agent->SetPath(*record));
}

void NavMeshAgent_CopyPathTo(ScriptingObjectPtr self, ScriptingObjectPtr path)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    if (agent == nullptr)
        return;
    // Copies into the record the managed path already has; no new record is made here, so a path
    // whose record is gone raises instead of being filled.
    if (NavMeshPath* record = PathOf(path, "(null)"))
        agent->CopyPathTo(*record);
}

ScriptingBool NavMeshAgent_FindClosestEdge(ScriptingObjectPtr self, NavMeshHit* hit)
{
    // The hit record is left as it was when there is no agent, unlike the mesh-wide query further
    // down, which fills in a miss.
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return Scripted(agent != nullptr && agent->DistanceToEdge(*hit));
}

ScriptingBool NavMeshAgent_INTERNAL_CALL_Raycast(ScriptingObjectPtr self, const Vector3f* target, NavMeshHit* hit)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return Scripted(agent != nullptr && agent->Raycast(*target, *hit));
}

ScriptingBool NavMeshAgent_INTERNAL_CALL_CalculatePathInternal(ScriptingObjectPtr self, const Vector3f* target,
                                                               ScriptingObjectPtr path)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    if (agent == nullptr)
        return Scripted(false);
    // Passing no message selects the plain null reference exception, where SetPath and CopyPathTo
    // use the formatted one.
    NavMeshPath* record = PathOf(path, nullptr);
    if (record == nullptr)
        return Scripted(false);
    // Emptied before the search, so that a failed search does not leave the polygons of an earlier
    // path to be read as the new result.
    record->polygonCount = 0;
    // The search result is compared with zero: 3 gives true, and 0 gives false.
    return Scripted(agent->CalculatePolygonPath(*target, *record) > 0);
}

ScriptingBool NavMeshAgent_SamplePathPosition(ScriptingObjectPtr self, int mask, float maxDistance, NavMeshHit* hit)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    // The mask goes to the agent as a plain int; the mesh-wide queries below wrap theirs in a
    // filter first.
    return Scripted(agent != nullptr && agent->SamplePathPosition(mask, maxDistance, *hit));
}

void NavMeshAgent_SetLayerCost(ScriptingObjectPtr self, int layer, float cost)
{
    if (NavMeshAgent* agent = Self<NavMeshAgent>(self))
        agent->SetLayerCost(layer, cost);
}

float NavMeshAgent_GetLayerCost(ScriptingObjectPtr self, int layer)
{
    NavMeshAgent* agent = Self<NavMeshAgent>(self);
    return agent != nullptr ? agent->GetLayerCost(layer) : 0.0f;
}

// ---- NavMesh ----

ScriptingBool NavMesh_INTERNAL_CALL_Raycast(const Vector3f* source, const Vector3f* target, NavMeshHit* hit, int mask)
{
    // With no mesh nothing can block the ray, so it is reported as reaching its target. From
    // (0,0,0) to (3,0,4) the record gets position (3,0,4), distance 5 and a zero normal, and the
    // call returns false for "no hit".
    NavMesh* mesh = LevelMesh();
    if (mesh == nullptr)
    {
        hit->position = *target;
        hit->normal = Vector3f::zero;
        hit->distance = Magnitude(*target - *source);
        hit->hit = 0;
        return Scripted(false);
    }
    return Scripted(mesh->Raycast(*source, *target, *hit, MaskFilter(mask)));
}

ScriptingBool NavMesh_INTERNAL_CALL_CalculatePathInternal(const Vector3f* source, const Vector3f* target, int mask,
                                                          ScriptingObjectPtr path)
{
    // The order matters: the path is resolved and emptied before the mesh is looked up, so a level
    // without a mesh returns false and also leaves the path with no polygons.
    NavMeshPath* record = PathOf(path, nullptr);
    if (record == nullptr)
        return Scripted(false);
    record->polygonCount = 0;
    NavMesh* mesh = LevelMesh();
    if (mesh == nullptr)
        return Scripted(false);
    return Scripted(mesh->CalculatePolygonPath(*source, *target, MaskFilter(mask), *record) > 0);
}

ScriptingBool NavMesh_INTERNAL_CALL_FindClosestEdge(const Vector3f* position, NavMeshHit* hit, int mask)
{
    NavMesh* mesh = LevelMesh();
    // Without a mesh the record is filled explicitly, since the script may read it even after a
    // false result.
    if (mesh == nullptr)
    {
        MissRecord(*hit);
        return Scripted(false);
    }
    return Scripted(mesh->DistanceToEdge(*position, *hit, MaskFilter(mask)));
}

ScriptingBool NavMesh_INTERNAL_CALL_SamplePosition(const Vector3f* position, NavMeshHit* hit, float maxDistance,
                                                   int mask)
{
    // The managed signature puts maxDistance before the mask, while the mesh takes the filter
    // first; keep the two orders apart when changing either.
    NavMesh* mesh = LevelMesh();
    if (mesh == nullptr)
    {
        MissRecord(*hit);
        return Scripted(false);
    }
    return Scripted(mesh->SamplePosition(*position, *hit, MaskFilter(mask), maxDistance));
}

void NavMesh_SetLayerCost(int layer, float cost)
{
    // Without a layer table the cost is dropped silently, and GetLayerCost then reads 0 in the
    // same situation.
    if (NavMeshLayers* layers = GetNavMeshLayersPtr())
        layers->SetLayerCost(layer, cost);
}

float NavMesh_GetLayerCost(int layer)
{
    NavMeshLayers* layers = GetNavMeshLayersPtr();
    return layers != nullptr ? layers->GetLayerCost(layer) : 0.0f;
}

int NavMesh_GetNavMeshLayerFromName(ScriptingStringPtr name)
{
    // Without a layer table the answer is -1; 0 could be taken for the layer with index 0.
    NavMeshLayers* layers = GetNavMeshLayersPtr();
    return layers != nullptr ? layers->GetNavMeshLayerFromName(ScriptingStringToStdString(name)) : -1;
}

void NavMesh_Triangulate(ScriptingArrayPtr* vertices, ScriptingArrayPtr* indices)
{
    // The mesh fills native vectors first, because the managed arrays need their final length when
    // they are created. With no mesh both vectors stay empty and the script is given zero-length
    // arrays.
    std::vector<Vector3f> points;
    std::vector<int> triangles;
    if (NavMesh* mesh = LevelMesh())
        mesh->Triangulate(points, triangles);
    // Each output is optional, and a null address skips just that array.
    if (vertices != nullptr)
    {
        *vertices = NewScriptingArray(Vector3Class(), points.size());
        // The copy is a raw one, so the managed Vector3 must have the same layout as Vector3f. It
        // is skipped for an empty vector, whose data pointer may be null.
        if (*vertices != nullptr && !points.empty())
            memcpy(GetScriptingArrayStart(*vertices, sizeof(Vector3f)), points.data(),
                   points.size() * sizeof(Vector3f));
    }
    if (indices != nullptr)
    {
        *indices = NewScriptingArray(GetSystemInt32Class(), triangles.size());
        // Needs int to be the same size as the managed Int32 element.
        if (*indices != nullptr && !triangles.empty())
            memcpy(GetScriptingArrayStart(*indices, sizeof(int)), triangles.data(), triangles.size() * sizeof(int));
    }
}

// ---- NavMeshPath ----

void NavMeshPath_ctor(ScriptingObjectPtr self)
{
    // An object that already has a record keeps it. Creating another would overwrite the pointer
    // and leak the first.
    if (GetNativePointerField(self) != nullptr)
        return;
    // From here the managed object owns the record, until NavMeshPath_DestroyNavMeshPath takes it
    // back out.
    SetNativePointerField(self, new NavMeshPath());
}

void NavMeshPath_DestroyNavMeshPath(ScriptingObjectPtr self)
{
    NavMeshPath* record = static_cast<NavMeshPath*>(GetNativePointerField(self));
    if (record == nullptr)
        return;
    // The field is cleared before the record is given up, so a later destroy call on the same
    // object finds null and returns, and the record is not released twice.
    SetNativePointerField(self, nullptr);
    // Handed over for release instead of deleted on the spot, because this call may arrive on a
    // finalizer thread.
    ReleaseScriptNavMeshPath(record);
}

int NavMeshPath_get_status(ScriptingObjectPtr self)
{
    // A path whose record is gone raises the exception, and the fallback value returned with it is
    // the invalid status.
    NavMeshPath* record = PathOf(self, nullptr);
    return record != nullptr ? record->status : int(kPathInvalid);
}

ScriptingArrayPtr NavMeshPath_CalculateCornersInternal(ScriptingObjectPtr self)
{
    NavMeshPath* record = PathOf(self, nullptr);
    if (record == nullptr)
        return nullptr;
    NavMesh* mesh = LevelMesh();
    // The stored count is clamped to 0..kMaxPolygons before it sizes anything: -1 becomes 0, and a
    // count above the limit becomes the limit.
    const int polygons = std::min<int>(std::max<int>(record->polygonCount, 0), NavMeshPath::kMaxPolygons);
    // A path with nothing to walk gives an empty array, so a script can read its length; null is
    // kept for the case where the record is gone.
    if (mesh == nullptr || polygons == 0)
        return NewScriptingArray(Vector3Class(), 0);
    // Two slots more than there are polygons, so 3 polygons give room for 5 corners. The same
    // number is passed to the corner search as its limit.
    const int capacity = polygons + 2;
    // Short paths use a stack buffer and avoid a heap allocation. With a 12-byte Vector3f the
    // buffer holds 166 corners: 164 polygons need 166 slots, or 1992 bytes, and stay on the stack,
    // while 165 need 2004 bytes and go to the heap.
    const size_t kStackBytes = 2000;
    Vector3f stackCorners[kStackBytes / sizeof(Vector3f)];
    std::vector<Vector3f> heapCorners;
    Vector3f* corners = stackCorners;
    if (size_t(capacity) * sizeof(Vector3f) >= kStackBytes)
    {
        // The vector is declared outside this block because corners points into it until the final
        // copy; it must not be resized again after this.
        heapCorners.resize(capacity);
        corners = heapCorners.data();
    }
    // Works on a copy so that the clamped count reaches the corner search without changing the
    // record that the script's path holds.
    NavMeshPath bounded = *record;
    bounded.polygonCount = polygons;
    const int found = mesh->CalculatePathCorners(bounded, corners, capacity);
    // Sized by the number of corners found, not by the capacity, so the script sees no unused
    // trailing entries.
    ScriptingArrayPtr array = NewScriptingArray(Vector3Class(), size_t(found));
    if (array != nullptr && found > 0)
        memcpy(GetScriptingArrayStart(array, sizeof(Vector3f)), corners, size_t(found) * sizeof(Vector3f));
    return array;
}

void NavMeshPath_ClearCornersInternal(ScriptingObjectPtr self)
{
    // Setting the count to 0 is enough to empty the path, since the corner calculation returns
    // early on it. The record stays allocated and its status is not changed here.
    if (NavMeshPath* record = PathOf(self, nullptr))
        record->polygonCount = 0;
}

// ---- OffMeshLink and OffMeshLinkData ----

ScriptingBool OffMeshLink_get_activated(ScriptingObjectPtr self)
{
    // Reads as not activated when there is no link.
    OffMeshLink* link = Self<OffMeshLink>(self);
    return Scripted(link != nullptr && link->GetActivated());
}
void OffMeshLink_set_activated(ScriptingObjectPtr self, ScriptingBool value)
{
    if (OffMeshLink* link = Self<OffMeshLink>(self))
        link->SetActivated(ToBool(value));
}
ScriptingBool OffMeshLink_get_occupied(ScriptingObjectPtr self)
{
    // Has no setter counterpart: scripts can read the occupied state but not change it through
    // these bindings.
    OffMeshLink* link = Self<OffMeshLink>(self);
    return Scripted(link != nullptr && link->GetOccupied());
}
float OffMeshLink_get_costOverride(ScriptingObjectPtr self)
{
    // A result of 0 can be the link's own value or the fallback for a missing link.
    OffMeshLink* link = Self<OffMeshLink>(self);
    return link != nullptr ? link->GetCostOverride() : 0.0f;
}
void OffMeshLink_set_costOverride(ScriptingObjectPtr self, float value)
{
    if (OffMeshLink* link = Self<OffMeshLink>(self))
        link->SetCostOverride(value);
}

ScriptingObjectPtr OffMeshLinkData_GetOffMeshLinkInternal(int instanceID)
{
    // The link data carries an instance ID, not a pointer, so the object is looked up on each
    // call. The dynamic_cast gives null both when the ID finds nothing and when it finds an object
    // of another type, and the script then gets null.
    OffMeshLink* link = dynamic_cast<OffMeshLink*>(PPtr<Object>(InstanceID(instanceID)).operator Object*());
    return link != nullptr ? GetOrCreateScriptingObject(link) : nullptr;
}

// ---- NavMeshObstacle ----

float NavMeshObstacle_get_height(ScriptingObjectPtr self)
{
    // Same pattern as the agent's float properties: 0 without an obstacle, and the setter does
    // nothing.
    NavMeshObstacle* obstacle = Self<NavMeshObstacle>(self);
    return obstacle != nullptr ? obstacle->GetHeight() : 0.0f;
}
void NavMeshObstacle_set_height(ScriptingObjectPtr self, float value)
{
    if (NavMeshObstacle* obstacle = Self<NavMeshObstacle>(self))
        obstacle->SetHeight(value);
}
float NavMeshObstacle_get_radius(ScriptingObjectPtr self)
{
    NavMeshObstacle* obstacle = Self<NavMeshObstacle>(self);
    return obstacle != nullptr ? obstacle->GetRadius() : 0.0f;
}
void NavMeshObstacle_set_radius(ScriptingObjectPtr self, float value)
{
    if (NavMeshObstacle* obstacle = Self<NavMeshObstacle>(self))
        obstacle->SetRadius(value);
}
void NavMeshObstacle_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f* out)
{
    // The output vector is not written when there is no obstacle, so the caller's value stays.
    if (NavMeshObstacle* obstacle = Self<NavMeshObstacle>(self))
        *out = obstacle->GetVelocity();
}
void NavMeshObstacle_INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector3f* value)
{
    if (NavMeshObstacle* obstacle = Self<NavMeshObstacle>(self))
        obstacle->SetVelocity(*value);
}
} // namespace

// Builds one table entry from two names: NAV_CALL(NavMeshAgent, Stop) pairs the string
// "TavroEngine.NavMeshAgent::Stop" with the address of NavMeshAgent_Stop. A name with no matching
// function fails to compile, but the cast to const void* drops the signature, so a mismatch with
// the managed declaration is not caught here.
#define NAV_CALL(CLASS, METHOD) {"TavroEngine." #CLASS "::" #METHOD, (const void*)&CLASS##_##METHOD}
// Expands to two entries, so both accessors must exist. Read-only properties are listed through
// NAV_CALL with an explicit get_ name instead.
#define NAV_PROPERTY(CLASS, NAME) NAV_CALL(CLASS, get_##NAME), NAV_CALL(CLASS, set_##NAME)
// The vector form of NAV_PROPERTY, for accessors that pass the value by address and carry the
// INTERNAL_ prefix.
#define NAV_VECTOR(CLASS, NAME) NAV_CALL(CLASS, INTERNAL_get_##NAME), NAV_CALL(CLASS, INTERNAL_set_##NAME)

// Publishes the functions above under their managed names. A new binding needs both its function
// and an entry here; without the entry, this table does not make it known to the scripting side.
void RegisterNavMeshBindings()
{
    // Static, so the entries stay valid after this function returns. The path constructor is
    // written out by hand because ".ctor" cannot be part of a C++ function name, which the macro
    // would need.
    static const InternalCallEntry entries[] = {
        NAV_CALL(NavMeshAgent, INTERNAL_CALL_SetDestination),
        NAV_VECTOR(NavMeshAgent, destination),
        NAV_PROPERTY(NavMeshAgent, stoppingDistance),
        NAV_VECTOR(NavMeshAgent, velocity),
        NAV_VECTOR(NavMeshAgent, nextPosition),
        NAV_CALL(NavMeshAgent, INTERNAL_get_steeringTarget),
        NAV_CALL(NavMeshAgent, INTERNAL_get_desiredVelocity),
        NAV_CALL(NavMeshAgent, get_remainingDistance),
        NAV_PROPERTY(NavMeshAgent, baseOffset),
        NAV_CALL(NavMeshAgent, get_isOnOffMeshLink),
        NAV_CALL(NavMeshAgent, ActivateCurrentOffMeshLink),
        NAV_CALL(NavMeshAgent, GetCurrentOffMeshLinkDataInternal),
        NAV_CALL(NavMeshAgent, GetNextOffMeshLinkDataInternal),
        NAV_CALL(NavMeshAgent, CompleteOffMeshLink),
        NAV_PROPERTY(NavMeshAgent, autoTraverseOffMeshLink),
        NAV_PROPERTY(NavMeshAgent, autoRepath),
        NAV_CALL(NavMeshAgent, get_hasPath),
        NAV_CALL(NavMeshAgent, get_pathPending),
        NAV_CALL(NavMeshAgent, get_isPathStale),
        NAV_CALL(NavMeshAgent, get_pathStatus),
        NAV_CALL(NavMeshAgent, INTERNAL_get_pathEndPosition),
        NAV_CALL(NavMeshAgent, INTERNAL_CALL_Move),
        NAV_CALL(NavMeshAgent, Stop),
        NAV_CALL(NavMeshAgent, Resume),
        NAV_CALL(NavMeshAgent, ResetPath),
        NAV_CALL(NavMeshAgent, SetPath),
        NAV_CALL(NavMeshAgent, CopyPathTo),
        NAV_CALL(NavMeshAgent, FindClosestEdge),
        NAV_CALL(NavMeshAgent, INTERNAL_CALL_Raycast),
        NAV_CALL(NavMeshAgent, INTERNAL_CALL_CalculatePathInternal),
        NAV_CALL(NavMeshAgent, SamplePathPosition),
        NAV_CALL(NavMeshAgent, SetLayerCost),
        NAV_CALL(NavMeshAgent, GetLayerCost),
        NAV_PROPERTY(NavMeshAgent, walkableMask),
        NAV_PROPERTY(NavMeshAgent, speed),
        NAV_PROPERTY(NavMeshAgent, angularSpeed),
        NAV_PROPERTY(NavMeshAgent, acceleration),
        NAV_PROPERTY(NavMeshAgent, radius),
        NAV_PROPERTY(NavMeshAgent, height),
        NAV_PROPERTY(NavMeshAgent, avoidancePriority),
        NAV_PROPERTY(NavMeshAgent, updatePosition),
        NAV_PROPERTY(NavMeshAgent, updateRotation),
        NAV_PROPERTY(NavMeshAgent, obstacleAvoidanceType),
        NAV_CALL(NavMesh, INTERNAL_CALL_Raycast),
        NAV_CALL(NavMesh, INTERNAL_CALL_CalculatePathInternal),
        NAV_CALL(NavMesh, INTERNAL_CALL_FindClosestEdge),
        NAV_CALL(NavMesh, INTERNAL_CALL_SamplePosition),
        NAV_CALL(NavMesh, SetLayerCost),
        NAV_CALL(NavMesh, GetLayerCost),
        NAV_CALL(NavMesh, GetNavMeshLayerFromName),
        NAV_CALL(NavMesh, Triangulate),
        {"TavroEngine.NavMeshPath::.ctor", (const void*)&NavMeshPath_ctor},
        NAV_CALL(NavMeshPath, DestroyNavMeshPath),
        NAV_CALL(NavMeshPath, get_status),
        NAV_CALL(NavMeshPath, CalculateCornersInternal),
        NAV_CALL(NavMeshPath, ClearCornersInternal),
        NAV_PROPERTY(OffMeshLink, activated),
        NAV_CALL(OffMeshLink, get_occupied),
        NAV_PROPERTY(OffMeshLink, costOverride),
        NAV_CALL(OffMeshLinkData, GetOffMeshLinkInternal),
        NAV_PROPERTY(NavMeshObstacle, height),
        NAV_PROPERTY(NavMeshObstacle, radius),
        NAV_VECTOR(NavMeshObstacle, velocity),
    };
    RegisterInternalCalls(entries);
}

/*
 * Moves a set of agents over a navigation mesh, keeping them on their paths and apart from each
 * other and from moving obstacles. Target requests are only recorded; Step carries them out and
 * then runs neighbours, steering, velocity choice, integration, collision passes and a slide back
 * onto the mesh. Each phase reads what earlier ones left in the member records, so their order
 * matters. Members sit in one array that moves when it grows, and m_Active points into it.
 * Neighbour ids count through m_Active first and obstacle slots after it, so they have meaning
 * only within one step.
 */
#include "External/Recast/Detour/Source/DetourCrowd.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "External/Recast/Detour/Source/DetourAlloc.h"
#include "External/Recast/Detour/Source/DetourMath.h"

namespace
{
// Serves as corridor capacity, result buffer size and splice limit alike, so a path taken from the
// queue fits the corridor it is assigned to.
const int kPathMax = 256;
// Length of the soonest-first list FindNeighbours builds; once it is full, a candidate gets in
// only by being met sooner than the last entry.
const int kMaxNeighbours = 8;
const int kMaxCorners = 4;
// In a dense crowd the neighbours are picked from at most this many grid hits.
const int kMaxGridIds = 64;

// Profiling labels of the step's phases.
enum
{
    kTimerVelocityPlanning = 1,
    kTimerSampling = 2,
    kTimerNeighbourhood = 3,
    kTimerGrid = 4,
    kTimerNeighbours = 5,
    kTimerRequests = 6,
    // Used for two separate spans of Step: the choice of corners and speeds, and the final slide
    // along the mesh.
    kTimerSteering = 7,
    kTimerIntegration = 8,
};

// Ties a timer to a block, so leaving the block early still stops it.
struct ScopedTimer
{
    dtContext* context;
    int label;
    // A missing context or one with timers off is stored as null. The decision is taken once, so a
    // label that was started is also stopped, whatever happens to the setting in between.
    ScopedTimer(dtContext* c, int l) : context(c != nullptr && c->TimersEnabled() ? c : nullptr), label(l)
    {
        if (context != nullptr)
            context->StartTimer(label);
    }
    ~ScopedTimer()
    {
        if (context != nullptr)
            context->StopTimer(label);
    }
};

// Share of a mutual push that falls on the first party. The larger key has the right of way: with
// keys 1 and 2 the first gets smaller, with 2 and 1 it gets 0, and with equal keys both get equal.
float PriorityFactor(int own, int other, float smaller, float equal)
{
    if (own == other)
        return equal;
    return own < other ? smaller : 0.0f;
}

// Ground-plane box, x and z only, around the disc's path over the next 2 time units, the same
// horizon FindNeighbours accepts. With p.x = 1, v.x = -2 and r = 0.5 it runs from -3.5 to 1.5 in
// x.
void SweptBox(const float* p, const float* v, float r, float* bmin, float* bmax)
{
    bmin[0] = std::min(p[0], p[0] + 2 * v[0]) - r;
    bmin[1] = std::min(p[2], p[2] + 2 * v[2]) - r;
    bmax[0] = std::max(p[0], p[0] + 2 * v[0]) + r;
    bmax[1] = std::max(p[2], p[2] + 2 * v[2]) + r;
}

// Constructs n elements in raw memory. The arrays are later given to dtFree, which runs no
// destructors, so T must not own anything. A count of 0 still allocates one element, so null means
// failure.
template <typename T>
T* NewArray(int n)
{
    T* a = static_cast<T*>(dtAlloc(sizeof(T) * (n > 0 ? n : 1)));
    if (a == nullptr)
        return nullptr;
    for (int i = 0; i < n; ++i)
        new (&a[i]) T();
    return a;
}
}

dtAgentCrowd::dtAgentCrowd()
    : m_MemberCapacity(0), m_PathIterations(0), m_Members(nullptr), m_Active(nullptr), m_ActiveCount(0),
      m_Animations(nullptr), m_Filters(nullptr), m_PathQueue(nullptr), m_Sampler(nullptr), m_Grid(nullptr),
      m_PathResult(nullptr), m_ObstacleCapacity(0), m_ObstaclesInUse(0), m_ObstacleUsed(nullptr),
      m_Obstacles(nullptr), m_SampleCount(0), m_Requests(nullptr), m_RequestCount(0), m_Query(nullptr),
      m_Mesh(nullptr)
{
    dtVset(m_QueryExtents, 0, 0, 0);
    for (dtAvoidanceConfig& c : m_Configs)
        c = dtDefaultAvoidanceConfig();
}

dtAgentCrowd::~dtAgentCrowd()
{
    Release();
}

// Puts the crowd back into its empty state, also after an Initialize that stopped halfway, since
// each pointer is either null or owned here.
void dtAgentCrowd::Release()
{
    // The records were built by placement new in raw memory, so their destructors must be called
    // by hand before the block is freed; this is what lets the corridors give up their paths.
    for (int i = 0; i < m_MemberCapacity; ++i)
        m_Members[i].~dtCrowdMember();
    dtFree(m_Members);
    dtFree(m_Active);
    dtFree(m_Animations);
    dtFree(m_Filters);
    dtFree(m_Requests);
    dtFree(m_PathResult);
    dtFree(m_ObstacleUsed);
    dtFree(m_Obstacles);
    dtDeleteObject(m_PathQueue);
    dtDeleteObject(m_Sampler);
    dtDeleteObject(m_Grid);
    dtDeleteObject(m_Query);
    m_Members = nullptr;
    m_Active = nullptr;
    m_Animations = nullptr;
    m_Filters = nullptr;
    m_Requests = nullptr;
    m_PathResult = nullptr;
    m_ObstacleUsed = nullptr;
    m_Obstacles = nullptr;
    m_PathQueue = nullptr;
    m_Sampler = nullptr;
    m_Grid = nullptr;
    m_Query = nullptr;
    // With the counts at zero a second call has no members to destroy, and index checks reject old
    // handles.
    m_MemberCapacity = m_ObstacleCapacity = m_ObstaclesInUse = m_RequestCount = m_ActiveCount = 0;
}

// Builds all the shared helpers and then the member arrays. A false return leaves m_Grid null,
// which makes Step return at once; a later Initialize starts by releasing what was built.
bool dtAgentCrowd::Initialize(int memberCapacity, float maxRadius, const dtTiledMesh* mesh, int pathIterations)
{
    Release();
    m_Mesh = mesh;
    m_PathIterations = pathIterations;
    // Half-extents of the box in which AddMember looks for a polygon. A maxRadius of 0.5 gives 1.0
    // by 0.75 by 1.0, so the search is tighter vertically than sideways.
    dtVset(m_QueryExtents, maxRadius * 2.0f, maxRadius * 1.5f, maxRadius * 2.0f);
    m_Sampler = dtNewObject<dtAvoidanceSampler>();
    if (m_Sampler == nullptr || !m_Sampler->Initialize(8, 8))
        return false;
    for (dtAvoidanceConfig& c : m_Configs)
        c = dtDefaultAvoidanceConfig();
    m_PathResult = static_cast<dtPolyId*>(dtAlloc(sizeof(dtPolyId) * kPathMax));
    if (m_PathResult == nullptr)
        return false;
    m_PathQueue = dtNewObject<dtPathRequestQueue>();
    if (m_PathQueue == nullptr || !m_PathQueue->Initialize(kPathMax, 4096, mesh))
        return false;
    // Must be set before ResizeMembers, because RebuildGrid sizes the grid from both capacities.
    m_ObstacleCapacity = 4;
    m_ObstacleUsed = static_cast<uint8_t*>(dtAlloc(m_ObstacleCapacity));
    m_Obstacles = NewArray<dtCrowdObstacle>(m_ObstacleCapacity);
    if (m_ObstacleUsed == nullptr || m_Obstacles == nullptr)
        return false;
    std::memset(m_ObstacleUsed, 0, m_ObstacleCapacity);
    m_Query = dtNewObject<dtMeshQuery>();
    if (m_Query == nullptr || dtFailed(m_Query->Initialize(mesh, 512)))
        return false;
    m_RequestCount = 0;
    // A capacity of 0 succeeds without building a grid; the first AddMember then grows the arrays
    // to 4 and creates it.
    return ResizeMembers(memberCapacity);
}

// Sizes the grid for four entries per possible member and obstacle, so 100 members and 4 obstacles
// give 416. The old grid is dropped only once the new one is ready, so a failure leaves the old
// one in place.
bool dtAgentCrowd::RebuildGrid()
{
    dtAgentGrid* grid = dtNewObject<dtAgentGrid>();
    if (grid == nullptr || !grid->Initialize(4 * (m_MemberCapacity + m_ObstacleCapacity)))
    {
        dtDeleteObject(grid);
        return false;
    }
    dtDeleteObject(m_Grid);
    m_Grid = grid;
    return true;
}

// Grows the five per-member arrays together; it never shrinks them. Pointers obtained from
// MemberAt or MemberAnimationAt are invalid after a successful growth, while indices stay the
// same.
bool dtAgentCrowd::ResizeMembers(int capacity)
{
    if (capacity <= m_MemberCapacity)
        return true;
    dtCrowdMember* members = static_cast<dtCrowdMember*>(dtAlloc(sizeof(dtCrowdMember) * capacity));
    dtCrowdMoveRequest* requests = static_cast<dtCrowdMoveRequest*>(dtAlloc(sizeof(dtCrowdMoveRequest) * capacity));
    dtPolyFilter* filters = static_cast<dtPolyFilter*>(dtAlloc(sizeof(dtPolyFilter) * capacity));
    dtOffMeshAnimation* animations =
        static_cast<dtOffMeshAnimation*>(dtAlloc(sizeof(dtOffMeshAnimation) * capacity));
    dtCrowdMember** active = static_cast<dtCrowdMember**>(dtAlloc(sizeof(dtCrowdMember*) * capacity));
    // All five blocks are obtained before anything is touched, so running out of memory leaves the
    // present members as they were.
    if (members == nullptr || requests == nullptr || filters == nullptr || animations == nullptr ||
        active == nullptr)
    {
        dtFree(members);
        dtFree(requests);
        dtFree(filters);
        dtFree(animations);
        dtFree(active);
        return false;
    }
    // Members own their corridor's path array: the old records are moved
    // bytewise and the old block released without running destructors.
    const int old = m_MemberCapacity;
    if (old > 0)
    {
        std::memcpy(static_cast<void*>(members), m_Members, sizeof(dtCrowdMember) * old);
        std::memcpy(static_cast<void*>(requests), m_Requests, sizeof(dtCrowdMoveRequest) * old);
        std::memcpy(static_cast<void*>(filters), m_Filters, sizeof(dtPolyFilter) * old);
        std::memcpy(static_cast<void*>(animations), m_Animations, sizeof(dtOffMeshAnimation) * old);
    }
    // Only the added slots are constructed; the earlier ones already carry live objects from the
    // bytewise move.
    for (int i = old; i < capacity; ++i)
    {
        new (&members[i]) dtCrowdMember();
        new (&requests[i]) dtCrowdMoveRequest();
        new (&filters[i]) dtPolyFilter();
        new (&animations[i]) dtOffMeshAnimation();
        members[i].boundary.Clear();
    }
    // m_Active was not copied because Step refills it before use.
    dtFree(m_Members);
    dtFree(m_Requests);
    dtFree(m_Filters);
    dtFree(m_Animations);
    dtFree(m_Active);
    m_Members = members;
    m_Requests = requests;
    m_Filters = filters;
    m_Animations = animations;
    m_Active = active;
    m_MemberCapacity = capacity;
    return RebuildGrid();
}

// Places a new member on the nearest polygon it may walk on and returns its slot, or -1 when no
// polygon is in reach or memory runs out. It starts idle, standing on the projected point rather
// than on the given position.
int dtAgentCrowd::AddMember(const float* position, const dtCrowdMemberParams& params)
{
    if (m_Query == nullptr)
        return -1;
    int index = -1;
    for (int i = 0; i < m_MemberCapacity; ++i)
    {
        if (!m_Members[i].active)
        {
            index = i;
            break;
        }
    }
    if (index < 0)
    {
        // No slot is free, so the first one beyond the old capacity is taken: growing from 4 to 8
        // gives index 4.
        index = m_MemberCapacity;
        if (!ResizeMembers(m_MemberCapacity > 0 ? m_MemberCapacity * 2 : 4))
            return -1;
    }
    // The member's own filter may still belong to an earlier user of the slot, so the search uses
    // a temporary one made from the new mask.
    dtPolyFilter filter(params.walkableMask);
    dtPolyId ref = 0;
    float nearest[3];
    // A search that succeeds but finds nothing is told apart by a ref of 0.
    if (dtFailed(m_Query->NearestPolygon(position, m_QueryExtents, &filter, &ref, nearest)) || ref == 0)
        return -1;
    dtCrowdMember& m = m_Members[index];
    if (!m.corridor.Initialize(m_Mesh, kPathMax))
        return -1;
    m.corridor.Restart(ref, nearest);
    m.boundary.Clear();
    m.params = params;
    m.neighbourCount = 0;
    m.cornerCount = 0;
    dtVset(m.displacement, 0, 0, 0);
    dtVset(m.desiredVelocity, 0, 0, 0);
    dtVset(m.velocity, 0, 0, 0);
    dtVset(m.newVelocity, 0, 0, 0);
    dtVset(m.realisedVelocity, 0, 0, 0);
    dtVcopy(m.position, nearest);
    m.topologyTimer = 0;
    m.desiredSpeed = 0;
    m.state = DT_MEMBER_IDLE;
    // Set only after the polygon search and the corridor setup have succeeded; until then a failed
    // call leaves the slot free.
    m.active = 1;
    m.stopped = m.nearGoal = m.requestPending = 0;
    m_Animations[index].active = 0;
    // The walkable mask is not set here: MemberFilter writes it on every use.
    m_Filters[index] = dtPolyFilter();
    return index;
}

void dtAgentCrowd::RemoveMember(int index)
{
    if (!ValidIndex(index))
        return;
    // Must come before the member is switched off, because an unfinished traversal still marks its
    // link as occupied and others would go on waiting for it.
    CompleteOffMeshTraversal(index);
    m_Members[index].active = 0;
    m_Members[index].corridor.Release();
}

// A member has at most one request, since both target calls look here before making a new one. The
// list is compacted at the end of UpdateMoveRequests, so the pointer must not be kept across a
// step.
dtCrowdMoveRequest* dtAgentCrowd::RequestFor(int index)
{
    for (int i = 0; i < m_RequestCount; ++i)
        if (m_Requests[i].member == index)
            return &m_Requests[i];
    return nullptr;
}

// One request per member is enough, so the array is as long as the member array and a full list
// gives null. Zeroing also clears adjustRef, which would otherwise be taken for a pending nudge.
dtCrowdMoveRequest* dtAgentCrowd::NewRequest(int index)
{
    if (m_RequestCount >= m_MemberCapacity)
        return nullptr;
    dtCrowdMoveRequest* r = &m_Requests[m_RequestCount++];
    std::memset(r, 0, sizeof(*r));
    r->member = index;
    return r;
}

// Records a new goal; the search is submitted in the next Step. Asking again replaces the goal of
// the existing request and sends it back to the requesting state.
bool dtAgentCrowd::RequestTarget(int index, dtPolyId polygon, const float* position)
{
    if (!ValidIndex(index) || polygon == 0)
        return false;
    dtCrowdMoveRequest* r = RequestFor(index);
    if (r == nullptr)
        r = NewRequest(index);
    if (r == nullptr)
        return false;
    r->state = DT_REQUEST_REQUESTING;
    r->ref = polygon;
    dtVcopy(r->pos, position);
    r->handle = 0;
    // temp tracks the polygons the goal passes through when it is nudged while the search is
    // pending, starting from the requested one.
    r->temp[0] = polygon;
    r->tempCount = 1;
    dtCrowdMember& m = m_Members[index];
    // A traversal in progress is not interrupted; the member takes up walking when it ends.
    if (m.state != DT_MEMBER_OFFMESH)
        m.state = DT_MEMBER_WALKING;
    m.requestPending = 1;
    return true;
}

// Shifts the goal a short way without a new search. What gets shifted depends on whether a full
// request is pending: that request's goal if so, otherwise the target end of the present corridor.
bool dtAgentCrowd::NudgeTarget(int index, dtPolyId polygon, const float* position)
{
    if (!ValidIndex(index) || polygon == 0)
        return false;
    dtCrowdMoveRequest* r = RequestFor(index);
    if (r == nullptr)
    {
        r = NewRequest(index);
        if (r == nullptr)
            return false;
        // Set only on a fresh request; an existing one keeps its state so that its search still
        // goes ahead.
        r->state = DT_REQUEST_ADJUST;
    }
    r->adjustRef = polygon;
    dtVcopy(r->adjustPos, position);
    dtCrowdMember& m = m_Members[index];
    if (m.state != DT_MEMBER_OFFMESH)
        m.state = DT_MEMBER_WALKING;
    m.requestPending = 1;
    return true;
}

// Makes the member stand on its current polygon with no target.
void dtAgentCrowd::ClearTarget(int index)
{
    if (!ValidIndex(index))
        return;
    dtCrowdMember& m = m_Members[index];
    m.cornerCount = 0;
    // The request itself stays in the list, and the next UpdateMoveRequests drops it on seeing
    // this flag cleared.
    m.requestPending = 0;
    m.corridor.Restart(m.corridor.FirstPolygon(), m.position);
    m.state = DT_MEMBER_IDLE;
    dtVset(m.desiredVelocity, 0, 0, 0);
    m_Animations[index].active = 0;
}

// Installs a path computed elsewhere. The member's own polygon has to lie on it, or be reachable
// by sliding onto it; otherwise the member is left idle with its corridor marked impassable.
void dtAgentCrowd::SetMemberPath(int index, const float* target, const dtPolyId* path, int count, bool partial)
{
    if (!ValidIndex(index))
        return;
    dtCrowdMember& m = m_Members[index];
    m_Animations[index].active = 0;
    m.cornerCount = 0;
    // An empty path means none was found: the corridor shrinks to the current polygon.
    if (count <= 0)
    {
        m.corridor.Restart(m.corridor.FirstPolygon(), m.position);
        m.corridor.SetPassable(false);
        m.state = DT_MEMBER_IDLE;
        return;
    }
    // Skips the part of the path already behind the member. With path A, B, C, D and the member on
    // B, from becomes 1 and the corridor gets B, C, D. An empty corridor accepts the path from its
    // start.
    const dtPolyId first = m.corridor.FirstPolygon();
    int from = -1;
    if (m.corridor.Count() == 0)
        from = 0;
    else
        for (int i = 0; i < count && from < 0; ++i)
            if (path[i] == first)
                from = i;
    if (from >= 0)
    {
        if (m.corridor.Count() == 0)
            m.corridor.Restart(path[0], m.position);
        m.corridor.Assign(target, path + from, count - from, partial);
        m.state = DT_MEMBER_WALKING;
        return;
    }
    const float far[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    m.corridor.Restart(path[0], far);
    m.corridor.Assign(target, path, count, partial);
    m.corridor.SlideStart(m.position, m_Query, MemberFilter(index));
    // The new path is kept only if the corridor again begins at the polygon the member stood on.
    if (m.corridor.FirstPolygon() == first)
        m.state = DT_MEMBER_WALKING;
    else
    {
        m.corridor.Restart(first, m.position);
        m.corridor.SetPassable(false);
        m.state = DT_MEMBER_IDLE;
    }
}

// Moves along the mesh surface, so walls are respected and the member may end short of the given
// point.
void dtAgentCrowd::MoveMemberTo(int index, const float* position)
{
    if (!ValidIndex(index))
        return;
    dtCrowdMember& m = m_Members[index];
    m.corridor.SlideStart(position, m_Query, MemberFilter(index));
    dtVcopy(m.position, m.corridor.Position());
}

// Writes the raw position and leaves the corridor alone; the slide at the end of the next Step
// brings the two together.
void dtAgentCrowd::SetMemberPosition(int index, const float* position)
{
    if (ValidIndex(index))
        dtVcopy(m_Members[index].position, position);
}

void dtAgentCrowd::SetMemberVelocity(int index, const float* velocity)
{
    if (ValidIndex(index))
        dtVcopy(m_Members[index].velocity, velocity);
}

// Holds the member at speed 0 but keeps its state and path, so ResumeMember continues from there.
// An automatic link traversal is paused as well.
void dtAgentCrowd::SetMemberStopped(int index)
{
    if (ValidIndex(index))
        m_Members[index].stopped = 1;
}

void dtAgentCrowd::ResumeMember(int index)
{
    if (ValidIndex(index))
        m_Members[index].stopped = 0;
}

void dtAgentCrowd::UpdateMemberParams(int index, const dtCrowdMemberParams& params)
{
    if (ValidIndex(index))
        m_Members[index].params = params;
}

void dtAgentCrowd::ForceRepath(int index)
{
    if (ValidIndex(index))
        m_Members[index].corridor.MarkStale(true);
}

// Ends a traversal and frees the link for the next member. The state becomes walking even if no
// traversal was active.
void dtAgentCrowd::CompleteOffMeshTraversal(int index)
{
    if (!ValidIndex(index))
        return;
    m_Members[index].state = DT_MEMBER_WALKING;
    dtOffMeshAnimation& anim = m_Animations[index];
    // Only an active animation holds the link; clearing the mark without this test could free a
    // link another member is using.
    if (anim.active && m_Mesh != nullptr)
        const_cast<dtTiledMesh*>(m_Mesh)->SetOffMeshLinkOccupied(anim.poly, false);
    anim.active = 0;
}

// The result points into the member, so it changes with the next corner update.
const float* dtAgentCrowd::MemberSteerTarget(const dtCrowdMember* member) const
{
    return member->cornerCount > 0 ? member->cornerPoints : member->corridor.Target();
}

// Copies the walkable mask into the filter on each call, so a change through UpdateMemberParams
// takes effect at the next use without further steps.
const dtPolyFilter* dtAgentCrowd::MemberFilter(int index)
{
    if (!ValidIndex(index))
        return nullptr;
    m_Filters[index].SetIncludeFlags(m_Members[index].params.walkableMask);
    return &m_Filters[index];
}

// Ground distance to the goal, capped at range; a result equal to range means that far or farther.
// With two or more corners of which the last is not the path's end, the goal lies beyond the known
// corners and range is returned.
float dtAgentCrowd::DistanceToGoal(const dtCrowdMember* member, float range) const
{
    float d;
    if (member->cornerCount < 2)
        d = dtVdist2D(member->position, member->corridor.Target());
    else if (member->cornerFlags[member->cornerCount - 1] & DT_CORNER_END)
        d = dtVdist2D(member->position, &member->cornerPoints[(member->cornerCount - 1) * 3]);
    else
        d = range;
    return std::min(d, range);
}

dtCrowdMember* dtAgentCrowd::MemberAt(int index)
{
    return ValidIndex(index) ? &m_Members[index] : nullptr;
}

dtOffMeshAnimation* dtAgentCrowd::MemberAnimationAt(int index)
{
    return ValidIndex(index) ? &m_Animations[index] : nullptr;
}

dtAvoidanceConfig* dtAgentCrowd::AvoidanceConfigAt(int index)
{
    return index >= 0 && index < 8 ? &m_Configs[index] : nullptr;
}

void dtAgentCrowd::SetAvoidanceConfig(int index, const dtAvoidanceConfig& config)
{
    if (index >= 0 && index < 8)
        m_Configs[index] = config;
}

// Lists members in rising slot order. The position in the output, not the slot, is what Step uses
// as the member's id in the grid.
int dtAgentCrowd::CollectActiveMembers(dtCrowdMember** out, int max)
{
    int n = 0;
    for (int i = 0; i < m_MemberCapacity && n < max; ++i)
        if (m_Members[i].active)
            out[n++] = &m_Members[i];
    return n;
}

// Returns the lowest free slot, doubling the arrays when all are taken. Slots keep their numbers
// when the arrays grow.
int dtAgentCrowd::AddObstacle()
{
    if (m_ObstacleCapacity == 0)
        return -1;
    int slot = -1;
    if (m_ObstaclesInUse < m_ObstacleCapacity)
    {
        for (int i = 0; i < m_ObstacleCapacity; ++i)
            if (!m_ObstacleUsed[i])
            {
                slot = i;
                break;
            }
    }
    if (slot < 0)
    {
        const int capacity = m_ObstacleCapacity * 2;
        uint8_t* used = static_cast<uint8_t*>(dtAlloc(capacity));
        dtCrowdObstacle* obstacles = NewArray<dtCrowdObstacle>(capacity);
        if (used == nullptr || obstacles == nullptr)
        {
            dtFree(used);
            dtFree(obstacles);
            return -1;
        }
        std::memset(used, 0, capacity);
        // Carries over the marks of the old slots; the added half stays zero, meaning free.
        std::memcpy(used, m_ObstacleUsed, m_ObstacleCapacity);
        std::memcpy(obstacles, m_Obstacles, sizeof(dtCrowdObstacle) * m_ObstacleCapacity);
        dtFree(m_ObstacleUsed);
        dtFree(m_Obstacles);
        m_ObstacleUsed = used;
        m_Obstacles = obstacles;
        slot = m_ObstacleCapacity;
        m_ObstacleCapacity = capacity;
        // The grid's size depends on the obstacle capacity, so it has to follow the growth.
        RebuildGrid();
    }
    // A reused slot must not show the previous obstacle's data. Until the setters are called it is
    // a point of zero radius at the origin.
    std::memset(&m_Obstacles[slot], 0, sizeof(dtCrowdObstacle));
    m_ObstacleUsed[slot] = 1;
    m_ObstaclesInUse++;
    return slot;
}

// The in-use test keeps a repeated removal from lowering the count twice. The data stays behind,
// but every reader checks the mark first.
void dtAgentCrowd::RemoveObstacle(int slot)
{
    if (slot < 0 || slot >= m_ObstacleCapacity || !m_ObstacleUsed[slot])
        return;
    m_ObstacleUsed[slot] = 0;
    m_ObstaclesInUse--;
}

void dtAgentCrowd::SetObstaclePosition(int slot, const float* position)
{
    if (slot >= 0 && slot < m_ObstacleCapacity && m_ObstacleUsed[slot])
        dtVcopy(m_Obstacles[slot].position, position);
}

void dtAgentCrowd::SetObstacleVelocity(int slot, const float* velocity)
{
    if (slot >= 0 && slot < m_ObstacleCapacity && m_ObstacleUsed[slot])
        dtVcopy(m_Obstacles[slot].velocity, velocity);
}

void dtAgentCrowd::SetObstacleShape(int slot, float radius, float height)
{
    if (slot >= 0 && slot < m_ObstacleCapacity && m_ObstacleUsed[slot])
    {
        m_Obstacles[slot].radius = radius;
        m_Obstacles[slot].height = height;
    }
}

// Advances all goal requests in three passes: apply nudges and submit searches, collect finished
// searches, then remove what is settled. Running the queue between the first two lets a short
// search be answered in the step that submitted it.
void dtAgentCrowd::UpdateMoveRequests()
{
    for (int i = 0; i < m_RequestCount; ++i)
    {
        dtCrowdMoveRequest& r = m_Requests[i];
        dtCrowdMember& m = m_Members[r.member];
        // Covers members removed or cleared since the request was made, and slots reused by
        // AddMember, which resets the flag.
        if (!m.active || !m.requestPending)
        {
            r.state = DT_REQUEST_NONE;
            continue;
        }
        const dtPolyFilter* filter = MemberFilter(r.member);
        if (r.adjustRef != 0)
        {
            // No search is pending, so the corridor's own target end is slid and the request is
            // finished.
            if (r.state == DT_REQUEST_ADJUST)
            {
                m.corridor.SlideTarget(r.adjustPos, m_Query, filter);
                r.state = DT_REQUEST_VALID;
            }
            else
            {
                float result[3];
                dtPolyId visited[16];
                int n = 0;
                // Slides the pending goal from its last known polygon and records the polygons
                // crossed, so they can be joined to the search result, which still leads to the
                // requested polygon.
                if (dtSucceeded(m_Query->SlideAlongSurface(r.temp[r.tempCount - 1], r.pos, r.adjustPos, filter,
                                                           result, visited, &n, 16)))
                {
                    r.tempCount = dtSpliceEndVisited(r.temp, r.tempCount, 32, visited, n);
                    dtVcopy(r.pos, result);
                }
                r.adjustRef = 0;
                dtVset(r.adjustPos, 0, 0, 0);
            }
        }
        if (r.state == DT_REQUEST_REQUESTING)
        {
            const dtPolyId first = m.corridor.FirstPolygon();
            r.handle = m_PathQueue->Submit(first, r.ref, m.corridor.Position(), r.pos, filter);
            // A handle of 0 means the queue took nothing; the state stays unchanged and the
            // submission is tried again next step.
            if (r.handle != 0)
            {
                // While waiting, the corridor is just the start polygon with the member's position
                // as target. That polygon is the joint at which the result is attached later.
                m.corridor.Assign(m.corridor.Position(), &first, 1, false);
                r.state = DT_REQUEST_WAITING;
            }
        }
    }

    // The iteration budget is shared by all queued searches, so a long one may spread over several
    // steps.
    m_PathQueue->Service(m_PathIterations);

    for (int i = 0; i < m_RequestCount; ++i)
    {
        dtCrowdMoveRequest& r = m_Requests[i];
        if (r.state != DT_REQUEST_WAITING)
            continue;
        dtCrowdMember& m = m_Members[r.member];
        const dtResult status = m_PathQueue->StatusOf(r.handle);
        if (dtFailed(status))
        {
            r.handle = 0;
            r.state = DT_REQUEST_NONE;
            continue;
        }
        // Neither failed nor succeeded means the search is still running.
        if (!dtSucceeded(status))
            continue;
        int n = 0;
        bool valid = dtSucceeded(m_PathQueue->TakeResult(r.handle, m_PathResult, &n, kPathMax));
        r.handle = 0;
        // More than one entry in temp means the goal has crossed into other polygons, so the
        // path's end is extended to follow it.
        if (valid && r.tempCount >= 2)
            n = dtSpliceEndVisited(m_PathResult, n, kPathMax, r.temp, r.tempCount);
        // The result must begin where the corridor now ends; otherwise the two cannot be joined
        // and the result is dropped.
        valid = valid && n > 0 && m_PathResult[0] == m.corridor.LastPolygon();
        if (valid)
        {
            // The corridor's path but its last polygon goes in front.
            const int front = m.corridor.Count() - 1;
            if (front > 0)
            {
                // With corridor A, B and result B, C, D, front is 1 and the joined path is A, B,
                // C, D. Entries that would exceed the buffer are cut from the far end. The result
                // is shifted before the front is copied in, as both share the buffer.
                const int keep = std::max(0, std::min(n, kPathMax - front));
                std::memmove(m_PathResult + front, m_PathResult, sizeof(dtPolyId) * keep);
                std::memcpy(m_PathResult, m.corridor.Path(), sizeof(dtPolyId) * front);
                n = front + keep;
            }
        }
        float target[3];
        dtVcopy(target, r.pos);
        // The path ends elsewhere than on the requested polygon, because the search was partial,
        // the goal was nudged or the tail was cut, so the target is moved onto the polygon it
        // really ends on.
        if (valid && m_PathResult[n - 1] != r.ref)
            valid = dtSucceeded(m_Query->ProjectOnPolygon(m_PathResult[n - 1], r.pos, target));
        if (valid)
        {
            m.corridor.Assign(target, m_PathResult, n, dtHasDetail(status, DT_PARTIAL_RESULT));
            r.state = DT_REQUEST_VALID;
        }
        else
            r.state = DT_REQUEST_NONE;
    }

    // Compacts the list in place, keeping the order of requests that still wait to be submitted or
    // answered.
    int kept = 0;
    for (int i = 0; i < m_RequestCount; ++i)
    {
        dtCrowdMoveRequest& r = m_Requests[i];
        if (r.state == DT_REQUEST_NONE || r.state == DT_REQUEST_VALID)
        {
            m_Members[r.member].requestPending = 0;
            continue;
        }
        if (kept != i)
            m_Requests[kept] = r;
        kept++;
    }
    m_RequestCount = kept;
}

// Runs the costly corridor search for at most one member per step: the one waiting longest, once
// it has waited 0.5. Others keep their accumulated time, so their turn comes in later steps.
void dtAgentCrowd::OptimizeTopology(float dt)
{
    dtCrowdMember* best = nullptr;
    for (int i = 0; i < m_ActiveCount; ++i)
    {
        dtCrowdMember* m = m_Active[i];
        // Up to two polygons leave no middle part to shorten.
        if (m->state != DT_MEMBER_WALKING || !(m->params.updateFlags & DT_CROWD_TOPOLOGY_SHORTCUTS) ||
            m->corridor.Count() <= 2)
            continue;
        m->topologyTimer += dt;
        if (m->topologyTimer >= 0.5f && (best == nullptr || m->topologyTimer > best->topologyTimer))
            best = m;
    }
    if (best != nullptr)
    {
        best->corridor.ShortcutSearch(m_Query, MemberFilter(MemberIndex(best)));
        best->topologyTimer = 0;
    }
}

// Tests the corridor from the member's polygon up to the one at its first corner, or the next
// polygon if no corner polygon is known. Trouble farther along does not clear the passable flag
// yet.
void dtAgentCrowd::CheckPathAhead(dtCrowdMember* member)
{
    const dtCorridor& c = member->corridor;
    dtPolyId limit;
    if (member->cornerCount > 0 && member->cornerPolys[0] != 0)
        limit = member->cornerPolys[0];
    else if (c.Count() > 1)
        limit = c.Path()[1];
    else
        limit = c.Count() > 0 ? c.Path()[0] : 0;
    if (limit == 0)
        return;
    const dtPolyFilter* filter = MemberFilter(MemberIndex(member));
    bool passable = true;
    // The limit polygon is itself tested before the loop stops. If it is not in the corridor, the
    // whole corridor is tested.
    for (int i = 0; i < c.Count(); ++i)
    {
        if (!m_Query->IsPolygonPassable(c.Path()[i], filter))
        {
            passable = false;
            break;
        }
        if (c.Path()[i] == limit)
            break;
    }
    member->corridor.SetPassable(passable);
}

// Collects the members and obstacles this member may touch within 2 time units, sorted by time to
// contact. Steering, avoidance and the collision passes all work from this one list.
void dtAgentCrowd::FindNeighbours(dtCrowdMember* member)
{
    float bmin[2], bmax[2];
    SweptBox(member->position, member->velocity, member->params.radius, bmin, bmax);
    uint16_t ids[kMaxGridIds];
    const int n = m_Grid->Query(bmin[0], bmin[1], bmax[0], bmax[1], ids, kMaxGridIds);
    dtCrowdNeighbour found[kMaxNeighbours];
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        const int id = ids[i];
        const float *pos, *vel;
        float radius, height;
        if (id < m_ActiveCount)
        {
            // Lower keys are left out: they have to give way, so this member does not react to
            // them.
            const dtCrowdMember* other = m_Active[id];
            if (other == member || other->params.priorityKey < member->params.priorityKey)
                continue;
            pos = other->position;
            vel = other->velocity;
            radius = other->params.radius;
            height = other->params.height;
        }
        else
        {
            // Obstacle ids follow the active members: with 10 active, id 12 is obstacle slot 2.
            const int slot = id - m_ActiveCount;
            if (slot >= m_ObstacleCapacity || !m_ObstacleUsed[slot])
                continue;
            pos = m_Obstacles[slot].position;
            vel = m_Obstacles[slot].velocity;
            radius = m_Obstacles[slot].radius;
            height = m_Obstacles[slot].height;
        }
        // Skips those wholly above or below, such as members on another floor; positions are taken
        // as the feet.
        if (pos[1] > member->position[1] + member->params.height || member->position[1] > pos[1] + height)
            continue;
        const float dist = dtVdist2D(member->position, pos);
        const float gap = dist - member->params.radius - radius;
        float t;
        // Touching or overlapping counts as contact now, and sorts first whatever the velocities
        // are.
        if (gap < 0.00001f)
            t = 0;
        else
        {
            const float rv[3] = {member->velocity[0] - vel[0], 0, member->velocity[2] - vel[2]};
            const float d[3] = {pos[0] - member->position[0], 0, pos[2] - member->position[2]};
            // Relative velocity dotted with the offset, that is closing speed times distance. Zero
            // means the gap does not change, and would divide by zero below.
            const float approach = rv[0] * d[0] + rv[2] * d[2];
            if (approach == 0)
                continue;
            // Gap over closing speed. With dist 3, both radii 0.5 and a closing speed of 2, gap is
            // 2 and approach 6, so t is 2 * 3 / 6 = 1. Parties moving apart give a negative t and
            // are dropped.
            t = gap * dist / approach;
            if (!(t >= 0 && t <= 2))
                continue;
        }
        if (count == kMaxNeighbours && !(t < found[kMaxNeighbours - 1].time))
            continue;
        int at = count < kMaxNeighbours ? count : kMaxNeighbours - 1;
        // Insertion step that shifts later contacts down; in a full list the last entry is
        // overwritten. Equal times keep their order of arrival.
        while (at > 0 && found[at - 1].time > t)
        {
            if (at < kMaxNeighbours)
                found[at] = found[at - 1];
            at--;
        }
        found[at].id = id;
        found[at].time = t;
        if (count < kMaxNeighbours)
            count++;
    }
    std::memcpy(member->neighbours, found, sizeof(dtCrowdNeighbour) * count);
    member->neighbourCount = count;
}

// Advances the whole crowd by dt. debug, if given, records details of one member only, and both
// debug and context may be null.
void dtAgentCrowd::Step(float dt, dtCrowdDebugHook* debug, dtContext* context)
{
    m_SampleCount = 0;
    if (m_Query == nullptr || m_Grid == nullptr)
        return;
    // Fixes the ids for this step. Adding or removing members while it runs would make the
    // neighbour lists point at the wrong records.
    m_ActiveCount = CollectActiveMembers(m_Active, m_MemberCapacity);
    if (m_ActiveCount == 0)
        return;
    const int debugIndex = debug != nullptr ? debug->member : -1;
    {
        ScopedTimer timer(context, kTimerRequests);
        UpdateMoveRequests();
        OptimizeTopology(dt);
    }

    {
        ScopedTimer timer(context, kTimerNeighbourhood);
        {
            ScopedTimer gridTimer(context, kTimerGrid);
            // Finds the largest swept box of any member or obstacle, 2 radii plus 2 times the
            // speed along each axis, to fit the grid to this step's motion.
            float cw = 0, cd = 0;
            for (int i = 0; i < m_ActiveCount; ++i)
            {
                const dtCrowdMember* m = m_Active[i];
                cw = std::max(cw, 2 * m->params.radius + 2 * std::fabs(m->velocity[0]));
                cd = std::max(cd, 2 * m->params.radius + 2 * std::fabs(m->velocity[2]));
            }
            for (int j = 0; j < m_ObstacleCapacity; ++j)
            {
                if (!m_ObstacleUsed[j])
                    continue;
                cw = std::max(cw, 2 * m_Obstacles[j].radius + 2 * std::fabs(m_Obstacles[j].velocity[0]));
                cd = std::max(cd, 2 * m_Obstacles[j].radius + 2 * std::fabs(m_Obstacles[j].velocity[2]));
            }
            m_Grid->Reset(cw, cd);
            float bmin[2], bmax[2];
            for (int i = 0; i < m_ActiveCount; ++i)
            {
                const dtCrowdMember* m = m_Active[i];
                SweptBox(m->position, m->velocity, m->params.radius, bmin, bmax);
                m_Grid->Insert(static_cast<uint16_t>(i), bmin[0], bmin[1], bmax[0], bmax[1]);
            }
            // The bound on j keeps ids within 16 bits.
            for (int j = 0; j < m_ObstacleCapacity && j < 65535 - m_ActiveCount; ++j)
            {
                if (!m_ObstacleUsed[j])
                    continue;
                SweptBox(m_Obstacles[j].position, m_Obstacles[j].velocity, m_Obstacles[j].radius, bmin, bmax);
                m_Grid->Insert(static_cast<uint16_t>(m_ActiveCount + j), bmin[0], bmin[1], bmax[0], bmax[1]);
            }
        }
        ScopedTimer neighbourTimer(context, kTimerNeighbours);
        for (int i = 0; i < m_ActiveCount; ++i)
        {
            dtCrowdMember* m = m_Active[i];
            // Without DT_CROWD_AVOIDANCE no neighbours are gathered here, and separation and the
            // collision passes depend on that list too.
            if (m->state == DT_MEMBER_OFFMESH || !(m->params.updateFlags & DT_CROWD_AVOIDANCE))
                continue;
            FindNeighbours(m);
            const dtCorridor& c = m->corridor;
            // The corners are still those of the previous step, as new ones are found in the
            // steering phase. Near the end of the path or a link, walls are dropped so that they
            // cannot keep the member from reaching it.
            if (c.Count() > 0 && c.LastPolygon() != c.FirstPolygon() &&
                (m->cornerCount == 0 || (m->cornerFlags[0] & (DT_CORNER_END | DT_CORNER_OFFMESH)) == 0))
            {
                // Walls are gathered again only after the member has moved a quarter of the range.
                // Radius 0.5 and speed 1.75 give a range of 4, so a refresh comes after 1 unit. A
                // centre of FLT_MAX forces one at once.
                const float range = m->params.radius + 2 * dtVlen(m->velocity);
                if (dtVdist2DSqr(m->boundary.Centre(), m->position) >= (range / 4) * (range / 4) ||
                    m->boundary.Centre()[0] == FLT_MAX)
                    m->boundary.Refresh(c.FirstPolygon(), m->position, range, m_Query, MemberFilter(MemberIndex(m)));
            }
            else
                m->boundary.Clear();
        }
    }

    {
        ScopedTimer timer(context, kTimerSteering);
        for (int i = 0; i < m_ActiveCount; ++i)
        {
            dtCrowdMember* m = m_Active[i];
            const int index = MemberIndex(m);
            // Waiting members keep their old corners, which the link test further down needs in
            // order to try again.
            if (m->state != DT_MEMBER_WALKING)
                continue;
            const dtPolyFilter* filter = MemberFilter(index);
            m->cornerCount = m->corridor.Corners(m->cornerPoints, m->cornerFlags, m->cornerPolys, kMaxCorners, m_Query);
            if (debug != nullptr && debugIndex == index)
            {
                dtVset(debug->shortcutStart, 0, 0, 0);
                dtVset(debug->shortcutEnd, 0, 0, 0);
            }
            if ((m->params.updateFlags & DT_CROWD_VISIBILITY_SHORTCUTS) && m->cornerCount > 0)
            {
                // Aims past the next corner at the one after it, or at the only corner there is.
                const float* target = &m->cornerPoints[std::min(1, m->cornerCount - 1) * 3];
                bool shortcut = true;
                if (m->cornerCount >= 2)
                {
                    float t, normal[3], direct = 0, toCorner = 0, fromCorner = 0;
                    uint32_t flags;
                    m_Query->TraceRayWithCost(m->corridor.FirstPolygon(), m->position, target, filter, &t, normal,
                                              &flags, &direct);
                    m_Query->TraceRayWithCost(m->corridor.FirstPolygon(), m->position, &m->cornerPoints[0], filter,
                                              &t, normal, &flags, &toCorner);
                    if (m->cornerPolys[0] != 0)
                        m_Query->TraceRayWithCost(m->cornerPolys[0], &m->cornerPoints[0], target, filter, &t, normal,
                                                  &flags, &fromCorner);
                    // If going by way of the corner costs no more than the straight line, the
                    // corridor is left as it is. This matters where the direct line crosses
                    // expensive ground.
                    if (toCorner + fromCorner <= direct)
                        shortcut = false;
                }
                if (shortcut)
                {
                    m->corridor.ShortcutVisible(target, m->params.radius * 30.0f, m_Query, filter);
                    if (debug != nullptr && debugIndex == index)
                    {
                        dtVcopy(debug->shortcutStart, m->position);
                        dtVcopy(debug->shortcutEnd, target);
                    }
                }
            }
        }
        // Runs after the shortcuts, which may have changed the polygons that need testing.
        for (int i = 0; i < m_ActiveCount; ++i)
            CheckPathAhead(m_Active[i]);

        for (int i = 0; i < m_ActiveCount; ++i)
        {
            dtCrowdMember* m = m_Active[i];
            const int index = MemberIndex(m);
            if (m->state == DT_MEMBER_OFFMESH)
                continue;
            // The last corner is a link entrance and the member is within 2.25 radii of it: with
            // radius 0.4, closer than 0.9.
            const bool nearLink = m->cornerCount > 0 &&
                                  (m->cornerFlags[m->cornerCount - 1] & DT_CORNER_OFFMESH) &&
                                  dtVdist2DSqr(&m->cornerPoints[(m->cornerCount - 1) * 3], m->position) <
                                      (2.25f * m->params.radius) * (2.25f * m->params.radius);
            if (nearLink)
            {
                // Assumed until the link is won. A member that finds it inactive or occupied
                // stands still in this state and tries again each step.
                m->state = DT_MEMBER_WAITING;
                const dtPolyId link = m->cornerPolys[m->cornerCount - 1];
                uint16_t word = 0;
                dtOffMeshAnimation& anim = m_Animations[index];
                dtPolyId refs[2];
                // The masked comparison demands that the link is active and not occupied. The
                // corridor is changed last, only once the link is known to be free.
                if (dtSucceeded(m_Mesh->OffMeshLinkState(link, &word)) &&
                    (word & (DT_LINK_ACTIVE | DT_LINK_OCCUPIED)) == DT_LINK_ACTIVE &&
                    m->corridor.EnterOffMeshLink(link, refs, anim.start, anim.end, m_Query))
                {
                    // Marked inside the loop, so a member handled later in the same step already
                    // sees the link as taken. CompleteOffMeshTraversal removes the mark.
                    const_cast<dtTiledMesh*>(m_Mesh)->SetOffMeshLinkOccupied(link, true);
                    dtVcopy(anim.initial, m->position);
                    anim.poly = link;
                    anim.active = 1;
                    anim.t = 0;
                    anim.length = dtVdist2D(anim.start, anim.end);
                    m->state = DT_MEMBER_OFFMESH;
                    // Corners and neighbours describe the ground being left, and phases skipped
                    // during the traversal would not refresh them.
                    m->cornerCount = 0;
                    m->neighbourCount = 0;
                }
            }
            else if (m->state == DT_MEMBER_WAITING)
                m->state = DT_MEMBER_WALKING;
        }

        for (int i = 0; i < m_ActiveCount; ++i)
        {
            dtCrowdMember* m = m_Active[i];
            // Decided afresh each step; the integration phase reads it to choose between limited
            // and immediate velocity changes.
            m->nearGoal = 0;
            if (m->state != DT_MEMBER_WALKING && m->state != DT_MEMBER_WAITING)
                continue;
            float dir[3] = {0, 0, 0};
            if (!(m->params.updateFlags & DT_CROWD_SMOOTH_TURNS))
            {
                if (m->state == DT_MEMBER_WALKING)
                {
                    // Heads straight for the next corner, or for the target when no corner is
                    // known.
                    if (m->cornerCount > 0)
                        dtVsub(dir, &m->cornerPoints[0], m->position);
                    else if (m->corridor.Count() > 0)
                        dtVsub(dir, m->corridor.Target(), m->position);
                    dir[1] = 0;
                    dtVnormalize(dir);
                }
            }
            else if (m->cornerCount > 0)
            {
                float d0[3], d1[3];
                dtVsub(d0, &m->cornerPoints[0], m->position);
                dtVsub(d1, &m->cornerPoints[std::min(1, m->cornerCount - 1) * 3], m->position);
                d0[1] = d1[1] = 0;
                const float len0 = dtVlen(d0);
                if (dtVlen(d1) > 0.001f)
                    dtVnormalize(d1);
                // Bends the heading away from the second corner so the turn is taken wide. With
                // the first corner at offset (2, 0) and the second at (3, 4), the direction is (2,
                // 0) - (0.6, 0.8) = (1.4, -0.8) before normalising. With a single corner both
                // offsets agree and it points straight there.
                dtVset(dir, d0[0] - d1[0] * len0 * 0.5f, 0, d0[2] - d1[2] * len0 * 0.5f);
                dtVnormalize(dir);
            }
            float speed = (m->stopped || m->state == DT_MEMBER_WAITING) ? 0.0f : m->params.maxSpeed;
            const float slowRadius = 2 * m->params.radius;
            const float distance = DistanceToGoal(m, slowRadius);
            const float stepLength = dtVlen(m->velocity) * dt;
            // Arrival if the goal is nearer than one step. The second test catches fast members
            // whose step exceeds the slow zone: with slowRadius 0.2, a step of 0.5 and the goal
            // 0.3 away, the capped distance alone would not show that the goal is within reach.
            if ((distance < stepLength + 0.0001f && distance < slowRadius) ||
                (slowRadius < stepLength && DistanceToGoal(m, stepLength) < stepLength))
            {
                // Speed 0 also makes the limit after separation cancel any push from neighbours,
                // so an arrived member stays put.
                speed = 0;
                m->corridor.CollapseToTarget();
                dtVcopy(m->position, m->corridor.Position());
                dtVset(m->velocity, 0, 0, 0);
                m->boundary.Clear();
                m->nearGoal = 1;
            }
            else if (distance < slowRadius)
            {
                // Full speed is kept down to a third of the slow radius and falls linearly from
                // there. With slowRadius 1 and distance 0.2 the factor is 0.6.
                speed *= std::min(1.0f, 3.0f * distance / slowRadius);
                m->boundary.Clear();
                m->nearGoal = 1;
            }
            m->desiredSpeed = speed;
            dtVscale(m->desiredVelocity, dir, speed);

            if (m->params.updateFlags & DT_CROWD_SEPARATION)
            {
                const float separation = 2.5f * m->params.radius;
                float disp[3] = {0, 0, 0};
                float count = 0;
                for (int k = 0; k < m->neighbourCount; ++k)
                {
                    // Obstacles take no part in separation; avoidance and the collision passes
                    // deal with them.
                    if (m->neighbours[k].id >= m_ActiveCount)
                        continue;
                    const dtCrowdMember* other = m_Active[m->neighbours[k].id];
                    float diff[3] = {m->position[0] - other->position[0], 0, m->position[2] - other->position[2]};
                    const float d2 = dtVlenSqr(diff);
                    // Coincident members are skipped too, as they give no direction to push in.
                    if (d2 < 0.00001f || d2 > separation * separation)
                        continue;
                    const float d = std::sqrt(d2);
                    const float factor =
                        PriorityFactor(m->params.priorityKey, other->params.priorityKey, 2.0f, 1.0f);
                    // Falls from 0.7 at contact to 0 at the separation distance. With equal keys,
                    // radius 0.4 and d 0.5, separation is 1 and the weight is 0.7 * 0.75 = 0.525.
                    // Dividing by d afterwards makes diff a unit vector.
                    const float weight = 0.7f * factor * (1 - (d / separation) * (d / separation));
                    dtVmad(disp, disp, diff, weight / d);
                    count += 1;
                }
                if (count > 0.0001f)
                {
                    dtVmad(m->desiredVelocity, m->desiredVelocity, disp, 1.0f / count);
                    const float len2 = dtVlenSqr(m->desiredVelocity);
                    if (len2 > speed * speed && len2 > 0)
                        dtVscale(m->desiredVelocity, m->desiredVelocity, speed * speed / len2);
                }
            }
        }
    }

    {
        ScopedTimer timer(context, kTimerVelocityPlanning);
        for (int i = 0; i < m_ActiveCount; ++i)
        {
            dtCrowdMember* m = m_Active[i];
            const int index = MemberIndex(m);
            if (m->state == DT_MEMBER_OFFMESH)
                continue;
            // Without avoidance the desired velocity is taken over as it is. Idle members are not
            // skipped, so with avoidance on they can still step aside.
            if (!(m->params.updateFlags & DT_CROWD_AVOIDANCE))
            {
                dtVcopy(m->newVelocity, m->desiredVelocity);
                continue;
            }
            m_Sampler->Clear();
            for (int k = 0; k < m->neighbourCount; ++k)
            {
                const int id = m->neighbours[k].id;
                if (id < m_ActiveCount)
                {
                    const dtCrowdMember* other = m_Active[id];
                    // Between equal keys each side is entered with 0.5, as both will dodge;
                    // against a larger key this member takes the full 1.0.
                    m_Sampler->AddDisc(other->position, other->params.radius,
                                       PriorityFactor(m->params.priorityKey, other->params.priorityKey, 1.0f, 0.5f),
                                       other->velocity, other->desiredVelocity);
                }
                else
                {
                    const dtCrowdObstacle& o = m_Obstacles[id - m_ActiveCount];
                    m_Sampler->AddDisc(o.position, o.radius, 1.0f, o.velocity, o.velocity);
                }
            }
            for (int k = 0; k < m->boundary.SegmentCount(); ++k)
            {
                const dtWallBoundary::Segment& s = m->boundary.SegmentAt(k);
                const float* p = m->position;
                // Keeps only walls that face the member, judged by the winding of the segment
                // around its position. From the origin, a wall from (-1, 1) to (1, 1) gives 2 and
                // is kept; the same wall reversed gives -2 and is skipped.
                if ((s.end[0] - p[0]) * (s.start[2] - p[2]) - (s.start[0] - p[0]) * (s.end[2] - p[2]) >= 0)
                    m_Sampler->AddWall(s.start, s.end, s.kind);
            }
            const float* target = MemberSteerTarget(m);
            // The mask keeps the index within the eight configurations, so type 9 uses number 1.
            const dtAvoidanceConfig& config = m_Configs[m->params.avoidanceType & 7];
            dtAvoidanceDebugRecord* record = debug != nullptr && debugIndex == index ? debug->avoidance : nullptr;
            ScopedTimer sampling(context, kTimerSampling);
            if (config.gridSize == 0)
                m_SampleCount += m_Sampler->SampleByPattern(m->position, m->params.radius, m->desiredSpeed,
                                                            m->velocity, m->desiredVelocity, target, m->newVelocity,
                                                            config, record);
            else
                m_SampleCount += m_Sampler->SampleOnGrid(m->position, m->params.radius, m->desiredSpeed, m->velocity,
                                                         m->desiredVelocity, target, m->newVelocity, config, record);
        }
    }

    {
        ScopedTimer timer(context, kTimerIntegration);
        for (int i = 0; i < m_ActiveCount; ++i)
        {
            dtCrowdMember* m = m_Active[i];
            // Holds the old position for now; the last loop turns it into a velocity. It is stored
            // before the off-mesh test so that traversing members get a correct value as well.
            dtVcopy(m->realisedVelocity, m->position);
            if (m->state == DT_MEMBER_OFFMESH)
                continue;
            if (!m->nearGoal)
            {
                dtVmad(m->position, m->position, m->velocity, dt);
                float dv[3];
                dtVsub(dv, m->newVelocity, m->velocity);
                // Limits the change of velocity per step. With an acceleration of 8 and dt 0.1 it
                // is at most 0.8, so a wanted change of length 2 is scaled by 0.4.
                const float maxDelta = m->params.maxAcceleration * dt;
                const float len = dtVlen(dv);
                if (len > maxDelta && len > 0)
                    dtVscale(dv, dv, maxDelta / len);
                dtVadd(m->velocity, m->velocity, dv);
            }
            else
            {
                // Near the goal the acceleration limit is bypassed; braking under it could carry
                // the member past the target.
                dtVcopy(m->newVelocity, m->desiredVelocity);
                dtVcopy(m->velocity, m->desiredVelocity);
                dtVmad(m->position, m->position, m->desiredVelocity, dt);
            }
        }
        // Overlaps are relaxed in several passes, because pushing one pair apart may press a
        // member into another.
        for (int iter = 0; iter < 4; ++iter)
        {
            for (int i = 0; i < m_ActiveCount; ++i)
            {
                dtCrowdMember* m = m_Active[i];
                // Pushes are gathered for all members first and applied in a second loop, so each
                // pass works on one set of positions whatever the member order.
                dtVset(m->displacement, 0, 0, 0);
                if (m->state == DT_MEMBER_OFFMESH)
                    continue;
                float count = 0;
                for (int k = 0; k < m->neighbourCount; ++k)
                {
                    const int id = m->neighbours[k].id;
                    const float* pos;
                    float radius;
                    int key;
                    if (id < m_ActiveCount)
                    {
                        pos = m_Active[id]->position;
                        radius = m_Active[id]->params.radius;
                        key = m_Active[id]->params.priorityKey;
                    }
                    else
                    {
                        pos = m_Obstacles[id - m_ActiveCount].position;
                        radius = m_Obstacles[id - m_ActiveCount].radius;
                        // Obstacles do not yield, so they get a high key and the member below it
                        // makes the whole correction.
                        key = 255;
                    }
                    float diff[3] = {m->position[0] - pos[0], 0, m->position[2] - pos[2]};
                    const float d = dtVlen(diff);
                    const float sum = m->params.radius + radius;
                    if (d > sum)
                        continue;
                    if (d >= 0.0001f)
                    {
                        // Moves along the offset by 0.7 of this side's share of the overlap. With
                        // radii 0.5 each, d 0.8 and equal keys that is 0.2 * 0.5 * 0.7 = 0.07 per
                        // pass.
                        const float factor = PriorityFactor(m->params.priorityKey, key, 1.0f, 0.5f);
                        dtVmad(m->displacement, m->displacement, diff, (sum - d) * factor * 0.7f / d);
                    }
                    else if (id < i)
                    {
                        m->displacement[0] += 0.01f * -m->desiredVelocity[2];
                        m->displacement[2] += 0.01f * m->desiredVelocity[0];
                    }
                    else
                    {
                        m->displacement[0] += 0.01f * m->desiredVelocity[2];
                        m->displacement[2] += 0.01f * -m->desiredVelocity[0];
                    }
                    count += 1;
                }
                // Averaging keeps a member in a crowd from being thrown far by many small
                // overlaps.
                if (count > 0.0001f)
                    dtVscale(m->displacement, m->displacement, 1.0f / count);
            }
            for (int i = 0; i < m_ActiveCount; ++i)
            {
                dtCrowdMember* m = m_Active[i];
                if (m->state != DT_MEMBER_OFFMESH)
                    dtVadd(m->position, m->position, m->displacement);
            }
        }
    }

    {
        ScopedTimer timer(context, kTimerSteering);
        for (int i = 0; i < m_ActiveCount; ++i)
        {
            dtCrowdMember* m = m_Active[i];
            const int index = MemberIndex(m);
            dtOffMeshAnimation& anim = m_Animations[index];
            if (!m->stopped && anim.active && (m->params.updateFlags & DT_CROWD_AUTO_OFFMESH))
            {
                // t measures distance along the link, not time, at twice the member's top speed:
                // maxSpeed 3 and dt 0.1 add 0.6.
                anim.t += 2 * m->params.maxSpeed * dt;
                if (anim.t > anim.length)
                {
                    // The traversal ends on the link's end point: carrying
                    // the interpolation past it would overshoot the link by
                    // the step's excess before the slide brought it back.
                    CompleteOffMeshTraversal(index);
                    dtVcopy(m->position, anim.end);
                }
                else
                {
                    // The first stretch, ta, blends from where the member stood to the link's
                    // start; the rest runs from start to end. With length 10 and radius 0.4, ta is
                    // 0.9, and at t = 5.45 the member is halfway along the link.
                    const float ta = std::min(0.15f * anim.length, 2.25f * m->params.radius);
                    // Coincident end points give a zero-length link: the
                    // member lands on the end point.
                    if (anim.t >= ta && anim.length > ta)
                        dtVlerp(m->position, anim.start, anim.end, (anim.t - ta) / (anim.length - ta));
                    else if (ta > 0)
                        dtVlerp(m->position, anim.initial, anim.start, anim.t / ta);
                    else
                        dtVcopy(m->position, anim.end);
                }
            }
            // Integration and the collision passes ignored the mesh, so the position is now
            // brought back onto it and the corridor follows. A traversal completed just above has
            // already set the state to walking and is included.
            if (m->state != DT_MEMBER_OFFMESH)
            {
                m->corridor.SlideStart(m->position, m_Query, MemberFilter(index));
                dtVcopy(m->position, m->corridor.Position());
            }
            if (dt > 0)
            {
                // The stored old position becomes the velocity actually achieved, with walls and
                // collision pushes included. A dt of 0 would divide by zero and gives a zero
                // velocity instead.
                dtVsub(m->realisedVelocity, m->position, m->realisedVelocity);
                dtVscale(m->realisedVelocity, m->realisedVelocity, 1.0f / dt);
            }
            else
                dtVset(m->realisedVelocity, 0, 0, 0);
        }
    }
}

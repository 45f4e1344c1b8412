/*
 * Maintains a polygon path between a moving position and a moving target without searching it anew
 * each time. The first polygon belongs to the position and the last to the target. When either end
 * slides along the mesh, the polygons it visited are spliced into the path, and ray casts or short
 * searches replace the front with a more direct way. Restart or Assign must supply a path first,
 * since most operations do nothing on an empty one.
 */
#include "External/Recast/Detour/Source/DetourCorridor.h"

#include <cstring>

#include "External/Recast/Detour/Source/DetourAlloc.h"
#include "External/Recast/Detour/Source/DetourMath.h"

namespace
{
// The furthest common polygon: path scanned from its end, visited from its
// end for each entry; -1 when none.
void FurthestCommon(const dtPolyId* path, int count, const dtPolyId* visited, int visitedCount, int& furthestPath,
                    int& furthestVisited)
{
    furthestPath = -1;
    furthestVisited = -1;
    for (int i = count - 1; i >= 0; --i)
    {
        bool found = false;
        // The scan goes on after a match, so the lowest visited index wins: for visited A, B, A a
        // match on A gives 0.
        for (int j = visitedCount - 1; j >= 0; --j)
        {
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
                found = true;
            }
        }
        if (found)
            break;
    }
}
}

// Rebuilds the front after the start has moved and returns the new count. Path A B C with visited
// A B becomes B C; with visited A X, a step off the path, it becomes X A B C.
int dtSpliceStartVisited(dtPolyId* path, int count, int capacity, const dtPolyId* visited, int visitedCount)
{
    int fp, fv;
    FurthestCommon(path, count, visited, visitedCount, fp, fv);
    // Without a common polygon the two cannot be joined, and the path stays as it is.
    if (fp == -1 || fv == -1)
        return count;
    // New front: visited from its end back to the match (reversed); then the
    // path after the match.
    const int req = visitedCount - fv;
    const int orig = std::min(fp + 1, count);
    int size = std::max(0, count - orig);
    // Whatever does not fit is cut from the far end. The size can turn negative when the front
    // alone exceeds the capacity, hence the max in the return.
    if (req + size > capacity)
        size = capacity - req;
    // The tail has to move before the front is written over it.
    if (size > 0)
        std::memmove(path + req, path + orig, size * sizeof(dtPolyId));
    for (int i = 0; i < req && i < capacity; ++i)
        path[i] = visited[(visitedCount - 1) - i];
    return std::min(req + std::max(size, 0), capacity);
}

// Joins the target's walk to the end. Path A B C with visited C D becomes A B C D. Scanning the
// path from its front also shortens it when the target comes back: visited C B leaves A B.
int dtSpliceEndVisited(dtPolyId* path, int count, int capacity, const dtPolyId* visited, int visitedCount)
{
    int fp = -1, fv = -1;
    for (int i = 0; i < count && fp == -1; ++i)
    {
        for (int j = visitedCount - 1; j >= 0; --j)
        {
            if (path[i] == visited[j])
            {
                fp = i;
                fv = j;
            }
        }
    }
    if (fp == -1 || fv == -1)
        return count;
    const int ppos = fp + 1;
    const int vpos = fv + 1;
    const int n = std::max(0, std::min(visitedCount - vpos, capacity - ppos));
    if (n > 0)
        std::memcpy(path + ppos, visited + vpos, sizeof(dtPolyId) * n);
    return ppos + n;
}

// Here visited leads forward from the start and replaces the path up to the furthest polygon they
// share: A B C D with visited A X D becomes A X D.
int dtSpliceStartShortcut(dtPolyId* path, int count, int capacity, const dtPolyId* visited, int visitedCount)
{
    int fp, fv;
    FurthestCommon(path, count, visited, visitedCount, fp, fv);
    // A match at visited index 0 offers no new polygons to put in front.
    if (fp == -1 || fv <= 0)
        return count;
    // The path from the match on moves behind the first fv visited entries;
    // a front longer than the capacity is cut to it.
    const int req = std::min(fv, capacity);
    const int orig = fp;
    int size = std::max(0, count - orig);
    if (req + size > capacity)
        size = capacity - req;
    if (size > 0)
        std::memmove(path + req, path + orig, size * sizeof(dtPolyId));
    for (int i = 0; i < req; ++i)
        path[i] = visited[i];
    return req + std::max(size, 0);
}

dtCorridor::dtCorridor()
    : m_Mesh(nullptr), m_Path(nullptr), m_Count(0), m_Capacity(0), m_Flags(DT_CORRIDOR_PASSABLE), m_Version(0)
{
    dtVset(m_Position, 0, 0, 0);
    dtVset(m_Target, 0, 0, 0);
}

dtCorridor::~dtCorridor()
{
    Release();
}

bool dtCorridor::Initialize(const dtTiledMesh* mesh, int capacity)
{
    Release();
    m_Mesh = mesh;
    if (capacity < 1)
        return false;
    m_Path = static_cast<dtPolyId*>(dtAlloc(sizeof(dtPolyId) * capacity));
    if (m_Path == nullptr)
        return false;
    m_Capacity = capacity;
    m_Count = 0;
    m_Flags = DT_CORRIDOR_PASSABLE;
    m_Version = mesh != nullptr ? mesh->ChangeCounter() : 0;
    return true;
}

void dtCorridor::Release()
{
    dtFree(m_Path);
    m_Path = nullptr;
    m_Count = 0;
    m_Capacity = 0;
}

// Puts both ends at one point on a single polygon, dropping the old path and its flags.
void dtCorridor::Restart(dtPolyId polygon, const float* position)
{
    dtVcopy(m_Position, position);
    dtVcopy(m_Target, position);
    if (m_Capacity > 0)
    {
        m_Path[0] = polygon;
        m_Count = 1;
    }
    m_Flags = DT_CORRIDOR_PASSABLE;
    m_Version = m_Mesh != nullptr ? m_Mesh->ChangeCounter() : 0;
}

// Takes over a path found elsewhere. The position is kept, so the path has to begin at the polygon
// under it.
void dtCorridor::Assign(const float* target, const dtPolyId* path, int count, bool partial)
{
    dtVcopy(m_Target, target);
    // A path that is too long loses its far end, although the target is stored as given.
    count = std::max(0, std::min(count, m_Capacity));
    if (count > 0 && path != m_Path)
        std::memmove(m_Path, path, sizeof(dtPolyId) * count);
    m_Count = count;
    m_Flags = partial ? (DT_CORRIDOR_PASSABLE | DT_CORRIDOR_PARTIAL) : DT_CORRIDOR_PASSABLE;
}

void dtCorridor::CollapseToTarget()
{
    dtVcopy(m_Position, m_Target);
    if (m_Count > 0)
    {
        m_Path[0] = m_Path[m_Count - 1];
        m_Count = 1;
    }
}

void dtCorridor::SetPassable(bool passable)
{
    if (passable)
        m_Flags |= DT_CORRIDOR_PASSABLE;
    else
        m_Flags &= static_cast<uint8_t>(~DT_CORRIDOR_PASSABLE);
}

void dtCorridor::MarkStale(bool stale)
{
    // Zero is stored for stale, otherwise the mesh's current change counter.
    m_Version = stale ? 0 : (m_Mesh != nullptr ? m_Mesh->ChangeCounter() : 0);
}

void dtCorridor::SlideStart(const float* position, dtMeshQuery* query, const dtPolyFilter* filter)
{
    if (m_Count == 0 || dtVequalXZ(position, m_Position))
        return;
    float result[3];
    dtPolyId visited[16];
    int n = 0;
    // The slide can stop short of the requested position, so its result is what gets stored.
    if (dtFailed(query->SlideAlongSurface(m_Path[0], m_Position, position, filter, result, visited, &n, 16)))
        return;
    // Splicing comes before the height lookup, because only then is the first polygon the one the
    // slide ended in.
    m_Count = dtSpliceStartVisited(m_Path, m_Count, m_Capacity, visited, n);
    float h = m_Position[1];
    if (dtFailed(query->PolygonHeightAt(m_Path[0], result, &h)))
        h = m_Position[1]; // a height source may write its guess even when it fails
    result[1] = h;
    dtVcopy(m_Position, result);
}

void dtCorridor::SlideTarget(const float* target, dtMeshQuery* query, const dtPolyFilter* filter)
{
    if (m_Count == 0)
        return;
    float result[3];
    dtPolyId visited[16];
    int n = 0;
    // Walks from the last polygon, so the visited list extends or shortens the path's end; the
    // start is not touched.
    if (dtFailed(query->SlideAlongSurface(m_Path[m_Count - 1], m_Target, target, filter, result, visited, &n, 16)))
        return;
    m_Count = dtSpliceEndVisited(m_Path, m_Count, m_Capacity, visited, n);
    dtVcopy(m_Target, result);
}

int dtCorridor::Corners(float* points, uint8_t* flags, dtPolyId* polys, int max, dtMeshQuery* query) const
{
    if (m_Count == 0)
        return 0;
    int n = 0;
    query->BuildCornerPath(m_Position, m_Target, m_Path, m_Count, points, flags, polys, &n, max);
    // Leading corners within 0.01 units of the position in x-z are already reached and would give
    // no direction to steer. An off-mesh corner is kept even that close, since the link still has
    // to be taken.
    while (n > 0 && !(flags[0] & DT_CORNER_OFFMESH) && dtVdist2DSqr(&points[0], m_Position) <= 0.0001f)
    {
        n--;
        if (n > 0)
        {
            std::memmove(points, points + 3, sizeof(float) * 3 * n);
            std::memmove(flags, flags + 1, n);
            std::memmove(polys, polys + 1, sizeof(dtPolyId) * n);
        }
    }
    for (int i = 0; i < n; ++i)
    {
        if (flags[i] & DT_CORNER_OFFMESH)
        {
            // Nothing past an off-mesh link can be steered to before the link is crossed, so its
            // corner is the last one returned.
            n = i + 1;
            break;
        }
    }
    return n;
}

void dtCorridor::ShortcutVisible(const float* next, float range, dtMeshQuery* query, const dtPolyFilter* filter)
{
    if (m_Count == 0)
        return;
    const float dist = dtVdist2D(m_Position, next);
    if (dist < 0.01f)
        return;
    float delta[3], goal[3];
    dtVsub(delta, next, m_Position);
    // Looks beyond a near corner: with next 2 away and range 10 the factor is about 4.98, putting
    // the goal almost 10 away. If next is further than the range, the factor is 1 and the goal is
    // next itself.
    dtVmad(goal, m_Position, delta, range / std::min(dist + 0.01f, range));
    float t, normal[3];
    dtPolyId visited[32];
    int n = 0;
    if (dtFailed(query->TraceRay(m_Path[0], m_Position, goal, filter, &t, normal, visited, &n, 32)))
        return;
    // The ray must get practically all the way and enter another polygon; otherwise its visited
    // list is no shortcut.
    if (n > 1 && t > 0.99f)
        m_Count = dtSpliceStartShortcut(m_Path, m_Count, m_Capacity, visited, n);
}

bool dtCorridor::ShortcutSearch(dtMeshQuery* query, const dtPolyFilter* filter)
{
    // Two polygons or fewer leave nothing in between to save.
    if (m_Count <= 2)
        return false;
    dtResult r = query->StartPathSearch(m_Path[0], m_Path[m_Count - 1], m_Position, m_Target, filter);
    // The small step limit and the 8-entry result bound the cost, so this improves the path
    // locally rather than replanning it.
    if (!dtFailed(r))
        r = query->StepPathSearch(8, nullptr);
    if (!dtSucceeded(r))
        return false;
    dtPolyId result[8];
    int n = 0;
    r = query->EndPartialPathSearch(m_Path, m_Count, result, &n, 8);
    if (dtSucceeded(r) && n > 0)
    {
        m_Count = dtSpliceStartShortcut(m_Path, m_Count, m_Capacity, result, n);
        return true;
    }
    return false;
}

// Cuts the path up to and including the link and moves the position to the link's far end. For A B
// L C D and link L, refs receives B and L and the path becomes C D.
bool dtCorridor::EnterOffMeshLink(dtPolyId offMesh, dtPolyId* refs, float* start, float* end, dtMeshQuery* query)
{
    dtPolyId previous = 0;
    int index = -1;
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Path[i] == offMesh)
        {
            index = i;
            break;
        }
        previous = m_Path[i];
    }
    // A link that is absent, or last with no polygon to land on, leaves the corridor unchanged.
    if (index < 0 || index == m_Count - 1)
        return false;
    const int keep = m_Count - (index + 1);
    std::memmove(m_Path, m_Path + index + 1, sizeof(dtPolyId) * keep);
    m_Count = keep;
    refs[0] = previous;
    refs[1] = offMesh;
    if (dtSucceeded(query->Mesh()->OffMeshLinkEnds(previous, offMesh, start, end)))
    {
        dtVcopy(m_Position, end);
        return true;
    }
    return false;
}

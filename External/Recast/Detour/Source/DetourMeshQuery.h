// Spatial questions asked of a tiled mesh: nearest polygons, projections and
// heights, portals, the sliced A* search, corner paths, ray casts, sliding
// along the surface, the local neighbourhood, walls and the nearest edge.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/Source/DetourNodePool.h"
#include "External/Recast/Detour/Source/DetourPolyFilter.h"
#include "External/Recast/Detour/Source/DetourStatus.h"
#include "External/Recast/Detour/Source/DetourTiledMesh.h"

// Point flags of corner paths.
static const uint8_t DT_CORNER_START = 1;
// The corner flags are separate bits, so one byte can carry several: 5 holds DT_CORNER_START and
// DT_CORNER_OFFMESH together. Test them with a mask, not with equality.
static const uint8_t DT_CORNER_END = 2;
static const uint8_t DT_CORNER_OFFMESH = 4;

class dtMeshQuery
{
public:
    dtMeshQuery();
    ~dtMeshQuery();
    // A member-wise copy would leave two objects pointing at the same pools and heap, each
    // overwriting the other's nodes.
    dtMeshQuery(const dtMeshQuery&) = delete;
    dtMeshQuery& operator=(const dtMeshQuery&) = delete;

    // A capacity above the 16-bit node range is clamped; the success then
    // carries the invalid-parameter detail.
    dtResult Initialize(const dtTiledMesh* mesh, int nodeCapacity);
    const dtTiledMesh* Mesh() const { return m_Mesh; }
    // Only the pointer is kept, so the provider has to outlive its use here or be replaced first.
    void SetHeightProvider(const dtHeightQuery* provider) { m_HeightProvider = provider; }
    // Gives the capacity the pool settled on, not the one asked for: a request of 70000 reads back
    // as 65535. Zero means there is no main pool yet.
    int NodeCapacity() const { return m_MainPool != nullptr ? m_MainPool->Capacity() : 0; }

    dtResult NearestPolygon(const float* centre, const float* halfExtents, const dtPolyFilter* filter, dtPolyId* ref,
                            float* point) const;
    dtResult CollectPolygons(const float* centre, const float* halfExtents, const dtPolyFilter* filter,
                             dtPolyId* refs, int* count, int max) const;
    dtResult ProjectOnPolygon(dtPolyId ref, const float* pos, float* closest) const;
    dtResult ProjectOnPolygonBoundary(dtPolyId ref, const float* pos, float* closest) const;
    dtResult PolygonHeightAt(dtPolyId ref, const float* pos, float* height) const;
    dtResult PortalBetween(dtPolyId from, dtPolyId to, float* left, float* right, uint8_t* fromType,
                           uint8_t* toType) const;
    bool PolygonEdge(dtPolyId ref, int edge, float* start, float* end) const;
    bool IsPolygonPassable(dtPolyId ref, const dtPolyFilter* filter) const;
    uint32_t PolygonFlags(dtPolyId ref) const;

    // Begins the sliced search, which StepPathSearch then advances in portions and one of the two
    // End calls turns into a path. The progress stays in m_Search between calls, so one object
    // carries one such search at a time.
    dtResult StartPathSearch(dtPolyId startRef, dtPolyId endRef, const float* startPos, const float* endPos,
                             const dtPolyFilter* filter);
    dtResult StepPathSearch(int maxIterations, int* doneIterations);
    dtResult EndPathSearch(dtPolyId* path, int* count, int max);
    dtResult EndPartialPathSearch(const dtPolyId* existing, int existingCount, dtPolyId* path, int* count, int max);
    // Reads the stored status without advancing the search, so it can be polled between steps.
    dtResult SearchStatus() const { return m_Search.status; }

    dtResult BuildCornerPath(const float* startPos, const float* endPos, const dtPolyId* path, int pathCount,
                             float* points, uint8_t* flags, dtPolyId* polys, int* count, int max) const;
    dtResult TraceRay(dtPolyId startRef, const float* startPos, const float* endPos, const dtPolyFilter* filter,
                      float* t, float* hitNormal, dtPolyId* visited, int* visitedCount, int max) const;
    dtResult TraceRayWithCost(dtPolyId startRef, const float* startPos, const float* endPos,
                              const dtPolyFilter* filter, float* t, float* hitNormal, uint32_t* blockingFlags,
                              float* cost) const;
    dtResult SlideAlongSurface(dtPolyId startRef, const float* startPos, const float* endPos,
                               const dtPolyFilter* filter, float* result, dtPolyId* visited, int* visitedCount,
                               int max) const;
    dtResult GatherLocalPolygons(dtPolyId startRef, const float* centre, float radius, const dtPolyFilter* filter,
                                 dtPolyId* refs, dtPolyId* parents, int* count, int max) const;
    dtResult PolygonWallSegments(dtPolyId ref, const dtPolyFilter* filter, float* segments, dtPolyId* segmentRefs,
                                 int* count, int max) const;
    dtResult NearestBoundaryEdge(dtPolyId startRef, const float* pos, const dtPolyFilter* filter,
                                 uint32_t* blockingFlags, float* normal, float* point) const;

private:
    // State that must survive from one slice to the next. The positions are held by value, so the
    // caller's arrays need not stay alive.
    struct SearchBlock
    {
        dtResult status;
        // Points into a node pool. Once that pool is cleared, the same slot can be handed out for
        // another polygon, so the pointer must not be used across a clear.
        dtSearchNode* bestNode;
        float bestHeuristic;
        dtPolyId startRef;
        dtPolyId endRef;
        float startPos[3];
        float endPos[3];
        // Held by pointer, so the filter must stay alive and unchanged while the search runs; a
        // change midway would mix costs from two rule sets.
        const dtPolyFilter* filter;
    };

    void ClearSearch();
    bool DetailHeight(const dtTileSlot* slot, const dtNavPolygon* poly, const float* pos, float* height) const;
    bool FanHeight(const dtTileSlot* slot, const dtNavPolygon* poly, const float* pos, float* height) const;
    // Looks at a single tile, so a box that crosses tile borders needs a call for each tile it
    // touches.
    int QueryTilePolygons(const dtTileSlot* slot, const float* qmin, const float* qmax, const dtPolyFilter* filter,
                          dtPolyId* out, int max) const;
    float StepCost(const float* a, const float* b, dtPolyId ref, const dtTileSlot* slot,
                   const dtNavPolygon* poly) const;
    // Parent links lead from the given node back towards the start, so the path is met in reverse
    // and its length is unknown before the walk. A parent index of 0 ends the chain, as pool
    // indices are stored plus one.
    int WritePath(dtSearchNode* node, dtPolyId* path, int max, bool& cut) const;

    const dtTiledMesh* m_Mesh;
    const dtHeightQuery* m_HeightProvider;
    SearchBlock m_Search;
    // Const methods can still change the nodes behind these pool pointers, so const alone does not
    // let threads share one query object. Clearing this pool leaves the nodes of m_MainPool
    // untouched.
    dtSearchNodePool* m_SmallPool;
    dtSearchNodePool* m_MainPool;
    // Holds pointers to pool nodes, not copies. It has to be emptied along with the pool that
    // supplies them, or old entries would refer to reused nodes.
    dtOpenHeap* m_Heap;
};

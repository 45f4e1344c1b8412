/*
 * Answers spatial questions on a tiled polygon mesh: nearest polygon and height, polygon paths,
 * corner paths, ray casts, surface slides and wall distances. Queries turn a polygon reference
 * into a tile slot and polygon through m_Mesh, and many then follow that polygon's links. A path
 * search runs as StartPathSearch, repeated StepPathSearch, then one of the two End calls, with its
 * state in m_Search and its nodes in m_MainPool and m_Heap. NearestBoundaryEdge reuses that pool
 * and heap, and the local surface walks share m_SmallPool, so one object must not serve
 * overlapping queries. Initialize has to come first.
 */
#include "External/Recast/Detour/Source/DetourMeshQuery.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "External/Recast/Detour/Source/DetourAlloc.h"
#include "External/Recast/Detour/Source/DetourMath.h"

namespace
{
// Keeps the distance estimate just under the straight-line distance, so rounding does not push it
// above the real remaining length. A goal 100 units away is estimated as 99.9.
const float kHeuristicScale = 0.999f;
// Bounds the queue that SlideAlongSurface and GatherLocalPolygons keep on the stack. Entries are
// not reused, so one walk expands at most 48 polygons; later ones are left out of the queue
// without a status bit.
const int kLocalStack = 48;
// NearestPolygon compares at most this many polygons.
const int kMaxCandidates = 128;
const int kMaxTilesPerCell = 32;
// Guards the surface walks against cycles in degenerate geometry; a real
// walk never visits this many polygons.
const int kMaxWalkSteps = 8192;

// The result points into the tile's own vertex array, so it is valid only as long as the slot
// keeps that array. Polygons store vertex indices and a vertex is three floats: index 7 starts at
// float 21.
const float* PolyVertex(const dtTileSlot* slot, const dtNavPolygon* poly, int i)
{
    return &slot->verts[poly->verts[i] * 3];
}

// The buffer must hold three floats for each vertex; the callers size it with DT_MAX_POLY_VERTS.
int GatherVerts(const dtTileSlot* slot, const dtNavPolygon* poly, float* verts)
{
    const int n = poly->vertCount;
    for (int i = 0; i < n; ++i)
        dtVcopy(&verts[i * 3], PolyVertex(slot, poly, i));
    return n;
}

// Pointer subtraction gives the index, so the polygon must lie in this very slot's array.
uint32_t PolyIndexOf(const dtTileSlot* slot, const dtNavPolygon* poly)
{
    return static_cast<uint32_t>(poly - slot->polys);
}
}

dtMeshQuery::dtMeshQuery()
    : m_Mesh(nullptr), m_HeightProvider(nullptr), m_SmallPool(nullptr), m_MainPool(nullptr), m_Heap(nullptr)
{
    // A zero status is what the End calls take as no search started, so the state has to be zeroed
    // before any use.
    std::memset(&m_Search, 0, sizeof(m_Search));
}

// The two pools and the heap belong to this object. The mesh and the height provider are only
// borrowed and are not deleted here.
dtMeshQuery::~dtMeshQuery()
{
    dtDeleteObject(m_SmallPool);
    dtDeleteObject(m_MainPool);
    dtDeleteObject(m_Heap);
}

void dtMeshQuery::ClearSearch()
{
    std::memset(&m_Search, 0, sizeof(m_Search));
}

// May be called again to change the mesh or the capacity. Pools and heap that are already large
// enough are emptied and reused, smaller ones are replaced. Any search in progress is lost.
dtResult dtMeshQuery::Initialize(const dtTiledMesh* mesh, int nodeCapacity)
{
    m_Mesh = mesh;
    dtResult detail = 0;
    // Too large a capacity is not a failure: it is clamped, and DT_INVALID_PARAM is returned as a
    // detail bit beside DT_SUCCESS. A value below 1 is raised to 1 without a detail bit.
    if (nodeCapacity > DT_MAX_SEARCH_NODES)
    {
        nodeCapacity = DT_MAX_SEARCH_NODES;
        detail = DT_INVALID_PARAM;
    }
    if (nodeCapacity < 1)
        nodeCapacity = 1;
    if (m_MainPool == nullptr || m_MainPool->Capacity() < nodeCapacity)
    {
        dtDeleteObject(m_MainPool);
        // One hash bucket for about four nodes, rounded up to a power of two: a capacity of 100
        // gives 25, then 32 buckets. Capacities below 4 divide to zero, hence the floor of 1 in
        // the next line.
        int buckets = static_cast<int>(dtNextPow2(static_cast<unsigned int>(nodeCapacity / 4)));
        m_MainPool = dtNewObject<dtSearchNodePool>(nodeCapacity, buckets < 1 ? 1 : buckets);
        if (m_MainPool == nullptr)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    else
        m_MainPool->Clear();
    if (m_SmallPool == nullptr)
    {
        m_SmallPool = dtNewObject<dtSearchNodePool>(64, 32);
        if (m_SmallPool == nullptr)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    else
        m_SmallPool->Clear();
    if (m_Heap == nullptr || m_Heap->Capacity() < nodeCapacity)
    {
        dtDeleteObject(m_Heap);
        m_Heap = dtNewObject<dtOpenHeap>(nodeCapacity);
        if (m_Heap == nullptr)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    else
        m_Heap->Clear();
    // Creating the objects is not enough: each one also reports whether its own storage is usable.
    if (!m_MainPool->Valid() || !m_SmallPool->Valid() || !m_Heap->Valid())
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    // The best node of an earlier search would point into a pool that was just cleared or deleted.
    ClearSearch();
    return DT_SUCCESS | detail;
}

// Gathers the accepted polygons whose tiles touch the box centre ± halfExtents. The box corners
// become a range of tile cells, and PolygonsInTileBox appends the matches of one tile after
// another to refs. A full buffer is a success with DT_BUFFER_TOO_SMALL.
dtResult dtMeshQuery::CollectPolygons(const float* centre, const float* halfExtents, const dtPolyFilter* filter,
                                      dtPolyId* refs, int* count, int max) const
{
    *count = 0;
    if (m_Mesh == nullptr || filter == nullptr || max < 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    float bmin[3], bmax[3];
    dtVsub(bmin, centre, halfExtents);
    dtVadd(bmax, centre, halfExtents);
    int minx, miny, maxx, maxy;
    m_Mesh->TileCoordinates(bmin, minx, miny);
    m_Mesh->TileCoordinates(bmax, maxx, maxy);
    int n = 0;
    // Appends one tile's matches behind those already found and tells the caller to stop once the
    // buffer is full. A result that fills refs exactly also stops the walk and is reported as too
    // small.
    auto addTile = [&](const dtTileSlot* slot) {
        n += m_Mesh->PolygonsInTileBox(slot, bmin, bmax, refs + n, max - n, filter);
        return n >= max;
    };
    // A huge box would walk more cells than the mesh has tiles: then the
    // tiles are visited in slot order instead.
    const int64_t cells = (int64_t(maxx) - minx + 1) * (int64_t(maxy) - miny + 1);
    // With 100 slots the limit is 416 cells: a box of 30 by 30 cells takes the slot loop, one of
    // 10 by 10 the cell loop.
    if (cells > int64_t(m_Mesh->SlotCount()) * 4 + 16)
    {
        for (int i = 0; i < m_Mesh->SlotCount(); ++i)
        {
            const dtTileSlot* slot = m_Mesh->SlotAt(i);
            // A slot without a header holds no tile. The coordinate test keeps the result the same
            // kind as the cell walk, limited to tiles in the range.
            if (slot->header == nullptr || slot->header->x < minx || slot->header->x > maxx ||
                slot->header->y < miny || slot->header->y > maxy)
                continue;
            if (addTile(slot))
            {
                *count = n;
                return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
            }
        }
        *count = n;
        return DT_SUCCESS;
    }
    for (int y = miny; y <= maxy; ++y)
    {
        for (int x = minx; x <= maxx; ++x)
        {
            // Several tiles can share one grid cell, so a cell yields a list.
            dtTileSlot* tiles[kMaxTilesPerCell];
            const int nt = m_Mesh->TilesAt(x, y, tiles, kMaxTilesPerCell);
            for (int j = 0; j < nt; ++j)
            {
                if (addTile(tiles[j]))
                {
                    *count = n;
                    return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
                }
            }
        }
    }
    *count = n;
    return DT_SUCCESS;
}

// Projects centre on the candidates in the box and keeps the one with the smallest 3D distance.
// Finding nothing is still a success, with ref set to 0 and point left untouched, so callers must
// test ref.
dtResult dtMeshQuery::NearestPolygon(const float* centre, const float* halfExtents, const dtPolyFilter* filter,
                                     dtPolyId* ref, float* point) const
{
    *ref = 0;
    dtPolyId polys[kMaxCandidates];
    int n = 0;
    // Only real failures leave here. A full candidate buffer counts as success, and the search
    // goes on with the polygons that did fit.
    if (dtFailed(CollectPolygons(centre, halfExtents, filter, polys, &n, kMaxCandidates)))
        return DT_FAILURE | DT_INVALID_PARAM;
    float bestD = FLT_MAX;
    dtPolyId best = 0;
    float bestPt[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
    {
        float pt[3];
        if (dtFailed(ProjectOnPolygon(polys[i], centre, pt)))
            continue;
        const float d = dtVdistSqr(centre, pt);
        // The strict comparison lets the first candidate win when two are equally close.
        if (d < bestD)
        {
            bestD = d;
            best = polys[i];
            dtVcopy(bestPt, pt);
        }
    }
    *ref = best;
    if (best != 0 && point != nullptr)
        dtVcopy(point, bestPt);
    return DT_SUCCESS;
}

// Finds the point of a polygon closest to pos: first the position in the XZ plane, then the height
// of the surface there. An off-mesh connection has no area, so its nearer end point is returned.
dtResult dtMeshQuery::ProjectOnPolygon(dtPolyId ref, const float* pos, float* closest) const
{
    const dtTileSlot* slot;
    const dtNavPolygon* poly;
    if (m_Mesh == nullptr || dtFailed(m_Mesh->DecodePolygon(ref, &slot, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (poly->IsOffMesh())
    {
        const float* v0 = PolyVertex(slot, poly, 0);
        const float* v1 = PolyVertex(slot, poly, 1);
        // At equal distances the second end point is taken.
        dtVcopy(closest, dtVdistSqr(pos, v0) < dtVdistSqr(pos, v1) ? v0 : v1);
        return DT_SUCCESS;
    }
    // Sets X and Z first, because the height lookups below need a point on the polygon. The status
    // can be ignored: the same reference was decoded a few lines above.
    ProjectOnPolygonBoundary(ref, pos, closest);
    float h;
    // The height comes from the provider or the detail mesh if possible. Failing that, tiles
    // flagged DT_TILE_HEIGHT_MESH try the plain polygon fan, and as a last resort the query's own
    // height is kept.
    if (dtSucceeded(PolygonHeightAt(ref, closest, &h)))
        closest[1] = h;
    else if ((slot->header->flags & DT_TILE_HEIGHT_MESH) && FanHeight(slot, poly, closest, &h))
        closest[1] = h;
    else
        closest[1] = pos[1];
    return DT_SUCCESS;
}

// Clamps pos to the polygon in the XZ plane. A point already inside is returned unchanged, height
// included; a point outside moves to the closest edge point, with the height interpolated along
// that edge.
dtResult dtMeshQuery::ProjectOnPolygonBoundary(dtPolyId ref, const float* pos, float* closest) const
{
    const dtTileSlot* slot;
    const dtNavPolygon* poly;
    if (m_Mesh == nullptr || dtFailed(m_Mesh->DecodePolygon(ref, &slot, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    float verts[DT_MAX_POLY_VERTS * 3];
    const int n = GatherVerts(slot, poly, verts);
    dtVcopy(closest, pos);
    if (n == 0 || dtPointInPolygon(pos, verts, n))
        return DT_SUCCESS;
    float bestD = FLT_MAX, bestT = 0;
    int best = -1;
    // The pair j, i walks the edges, starting with the closing one: for four vertices 3-0, 0-1,
    // 1-2, 2-3. An edge is named by its first vertex j, the same numbering as link edges.
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        float t;
        const float d = dtDistPtSegSqr2D(pos, &verts[j * 3], &verts[i * 3], t);
        if (d < bestD)
        {
            bestD = d;
            bestT = t;
            best = j;
        }
    }
    // The modulo closes the loop, so edge 3 of a quad runs from vertex 3 to vertex 0.
    if (best >= 0)
        dtVlerp(closest, &verts[best * 3], &verts[((best + 1) % n) * 3], bestT);
    return DT_SUCCESS;
}

// Looks up the height in the detail triangles of one polygon. Returns false, with height
// unwritten, if the polygon has no detail mesh entry or no triangle covers the position.
bool dtMeshQuery::DetailHeight(const dtTileSlot* slot, const dtNavPolygon* poly, const float* pos,
                               float* height) const
{
    const uint32_t index = PolyIndexOf(slot, poly);
    if (index >= static_cast<uint32_t>(slot->header->detailMeshCount))
        return false;
    const dtDetailSubMesh& dm = slot->detailMeshes[index];
    // In tiles with this flag the detail triangles may lie above each other in the XZ plane, so
    // all are tested and the highest hit wins. Otherwise the first hit is enough.
    const bool highest = (slot->header->flags & DT_TILE_HEIGHT_MESH) != 0;
    bool found = false;
    float best = -FLT_MAX;
    for (int t = 0; t < dm.triCount; ++t)
    {
        // A triangle record takes four values, of which the first three are vertex indices.
        const uint16_t* tri = &slot->detailTris[(dm.triBase + t) * 4];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
        {
            // Indices below vertCount name the polygon's own corners, larger ones the extra detail
            // vertices. With five corners and a vertBase of 20, index 7 means detail vertex 22.
            if (tri[k] < poly->vertCount)
                v[k] = PolyVertex(slot, poly, tri[k]);
            else
                v[k] = &slot->detailVerts[(dm.vertBase + (tri[k] - poly->vertCount)) * 3];
        }
        float h;
        if (dtTriangleHeight(pos, v[0], v[1], v[2], h))
        {
            if (!highest)
            {
                *height = h;
                return true;
            }
            if (!found || h > best)
                best = h;
            found = true;
        }
    }
    if (found)
        *height = best;
    return found;
}

// Height from the polygon itself, split into triangles that share vertex 0: a quad gives 0-1-2 and
// 0-2-3. It needs no detail data but misses the relief between the corners.
bool dtMeshQuery::FanHeight(const dtTileSlot* slot, const dtNavPolygon* poly, const float* pos, float* height) const
{
    for (int i = 2; i < poly->vertCount; ++i)
    {
        float h;
        if (dtTriangleHeight(pos, PolyVertex(slot, poly, 0), PolyVertex(slot, poly, i - 1), PolyVertex(slot, poly, i),
                             h))
        {
            *height = h;
            return true;
        }
    }
    return false;
}

// Height may be null when the caller only wants the status. The sources are tried in a fixed
// order: off-mesh interpolation, then the height provider if one is set, then the detail mesh. A
// provider replaces the detail mesh entirely, even when it fails.
dtResult dtMeshQuery::PolygonHeightAt(dtPolyId ref, const float* pos, float* height) const
{
    const dtTileSlot* slot;
    const dtNavPolygon* poly;
    if (m_Mesh == nullptr || dtFailed(m_Mesh->DecodePolygon(ref, &slot, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (poly->IsOffMesh())
    {
        const float* v0 = PolyVertex(slot, poly, 0);
        const float* v1 = PolyVertex(slot, poly, 1);
        const float d0 = dtVdist(pos, v0);
        const float d1 = dtVdist(pos, v1);
        // Interpolates by the share of the two distances, so the position need not lie on the
        // line. With end heights 2 and 6 and distances 1 and 3, u is 0.25 and the height 3. The
        // test avoids a division by zero when both ends coincide with pos.
        const float u = (d0 + d1) > 0 ? d0 / (d0 + d1) : 0.0f;
        if (height != nullptr)
            *height = v0[1] + (v1[1] - v0[1]) * u;
        return DT_SUCCESS;
    }
    if (m_HeightProvider != nullptr)
    {
        float h = 0;
        // The provider's status is passed on unchanged. As h starts at 0, that is what the caller
        // gets if the provider writes nothing.
        const dtResult r = m_HeightProvider->HeightAt(ref, pos, &h);
        if (height != nullptr)
            *height = h;
        return r;
    }
    float h;
    if (!DetailHeight(slot, poly, pos, &h))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (height != nullptr)
        *height = h;
    return DT_SUCCESS;
}

// Returns the opening through which one walks from one polygon into a linked one. The two must be
// joined by a link stored in the from polygon; being close is not enough. The type outputs are
// written before that check, so they are set even when no link is found.
dtResult dtMeshQuery::PortalBetween(dtPolyId from, dtPolyId to, float* left, float* right, uint8_t* fromType,
                                    uint8_t* toType) const
{
    const dtTileSlot *fromSlot, *toSlot;
    const dtNavPolygon *fromPoly, *toPoly;
    if (m_Mesh == nullptr || dtFailed(m_Mesh->DecodePolygon(from, &fromSlot, &fromPoly)) ||
        dtFailed(m_Mesh->DecodePolygon(to, &toSlot, &toPoly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (fromType != nullptr)
        *fromType = fromPoly->Type();
    if (toType != nullptr)
        *toType = toPoly->Type();
    const dtPolyLink* link = nullptr;
    for (uint32_t i = fromPoly->firstLink; i != DT_NO_LINK; i = fromSlot->links[i].next)
    {
        if (fromSlot->links[i].target == to)
        {
            link = &fromSlot->links[i];
            break;
        }
    }
    if (link == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    // A connection is left through one of its two end points. The link's edge is then the index of
    // that vertex, and left and right coincide.
    if (fromPoly->IsOffMesh())
    {
        if (link->edge >= fromPoly->vertCount)
            return DT_FAILURE | DT_INVALID_PARAM;
        dtVcopy(left, PolyVertex(fromSlot, fromPoly, link->edge));
        dtVcopy(right, left);
        return DT_SUCCESS;
    }
    // The link out of the ground polygon does not tell which end is entered, so the connection's
    // own link back to it is looked up for the vertex.
    if (toPoly->IsOffMesh())
    {
        for (uint32_t i = toPoly->firstLink; i != DT_NO_LINK; i = toSlot->links[i].next)
        {
            if (toSlot->links[i].target == from)
            {
                const uint8_t e = toSlot->links[i].edge;
                if (e >= toPoly->vertCount)
                    break;
                dtVcopy(left, PolyVertex(toSlot, toPoly, e));
                dtVcopy(right, left);
                return DT_SUCCESS;
            }
        }
        return DT_FAILURE | DT_INVALID_PARAM;
    }
    // Two ground polygons: the portal is the from polygon's edge, in that polygon's vertex order.
    // That order is what makes v0 the left side and v1 the right side.
    const int n = fromPoly->vertCount;
    if (link->edge >= n)
        return DT_FAILURE | DT_INVALID_PARAM;
    const float* v0 = PolyVertex(fromSlot, fromPoly, link->edge);
    const float* v1 = PolyVertex(fromSlot, fromPoly, (link->edge + 1) % n);
    dtVcopy(left, v0);
    dtVcopy(right, v1);
    // At a tile border the neighbour may touch only part of the edge, stored as bytes from 0 to
    // 255. On an edge from x 0 to x 10, a range of 51 to 102 gives a portal from x 2 to x 4.
    if (link->side != DT_INNER_SIDE && (link->portalStart != 0 || link->portalEnd != 255))
    {
        const float s = 1.0f / 255.0f;
        dtVlerp(left, v0, v1, std::max(link->portalStart * s, 0.0f));
        dtVlerp(right, v0, v1, std::min(link->portalEnd * s, 1.0f));
    }
    return DT_SUCCESS;
}

// Copies the end points of one edge. The last edge wraps to vertex 0, and an edge outside the
// vertex range returns false without touching the outputs.
bool dtMeshQuery::PolygonEdge(dtPolyId ref, int edge, float* start, float* end) const
{
    const dtTileSlot* slot;
    const dtNavPolygon* poly;
    if (m_Mesh == nullptr || dtFailed(m_Mesh->DecodePolygon(ref, &slot, &poly)))
        return false;
    if (edge < 0 || edge >= poly->vertCount)
        return false;
    dtVcopy(start, PolyVertex(slot, poly, edge));
    dtVcopy(end, PolyVertex(slot, poly, (edge + 1) % poly->vertCount));
    return true;
}

// A reference that no longer decodes counts as blocked, as does a missing filter.
bool dtMeshQuery::IsPolygonPassable(dtPolyId ref, const dtPolyFilter* filter) const
{
    const dtTileSlot* slot;
    const dtNavPolygon* poly;
    if (m_Mesh == nullptr || filter == nullptr || dtFailed(m_Mesh->DecodePolygon(ref, &slot, &poly)))
        return false;
    return filter->Accepts(poly);
}

// A reference that cannot be decoded gives the 16 low bits all set, not zero, so it matches a
// non-zero mask within those bits.
uint32_t dtMeshQuery::PolygonFlags(dtPolyId ref) const
{
    const dtTileSlot* slot;
    const dtNavPolygon* poly;
    if (m_Mesh == nullptr || dtFailed(m_Mesh->DecodePolygon(ref, &slot, &poly)))
        return 0xFFFF;
    return poly->flags;
}

// Cost of walking from a to b inside poly. StartPathSearch must have stored a filter before this
// is called.
float dtMeshQuery::StepCost(const float* a, const float* b, dtPolyId ref, const dtTileSlot*,
                            const dtNavPolygon* poly) const
{
    // A connection marked with DT_LINK_COST carries its own factor, which replaces the filter's
    // area cost. Without an entry the filter decides as usual.
    if (poly->IsOffMesh() && (poly->LinkState() & DT_LINK_COST))
    {
        const dtOffMeshEntry* entry = m_Mesh->OffMeshEntryOf(ref);
        if (entry != nullptr)
            return dtVdist(a, b) * entry->cost;
    }
    return m_Search.filter->TraversalCost(a, b, poly);
}

// Prepares an A* search that StepPathSearch then advances in slices. The filter is kept by
// pointer, so it must outlive the last step. Starting anew drops the previous search.
dtResult dtMeshQuery::StartPathSearch(dtPolyId startRef, dtPolyId endRef, const float* startPos,
                                      const float* endPos, const dtPolyFilter* filter)
{
    ClearSearch();
    // Set to failure first, so that each early return below leaves a search that the End calls
    // refuse.
    m_Search.status = DT_FAILURE;
    m_Search.startRef = startRef;
    m_Search.endRef = endRef;
    dtVcopy(m_Search.startPos, startPos);
    dtVcopy(m_Search.endPos, endPos);
    m_Search.filter = filter;
    if (m_Mesh == nullptr || m_MainPool == nullptr || m_Heap == nullptr || filter == nullptr ||
        !m_Mesh->IsLivePolygon(startRef) || !m_Mesh->IsLivePolygon(endRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    // No nodes are needed here: the End calls see the equal references and return the single
    // polygon themselves.
    if (startRef == endRef)
    {
        m_Search.status = DT_SUCCESS;
        return DT_SUCCESS;
    }
    m_MainPool->Clear();
    m_Heap->Clear();
    dtSearchNode* start = m_MainPool->Acquire(startRef);
    if (start == nullptr)
        return DT_FAILURE | DT_OUT_OF_NODES;
    dtVcopy(start->pos, startPos);
    start->cost = 0;
    float projected[3];
    // The estimate is the distance from the goal to the closest point of the polygon, not to the
    // entry point, so a large polygon is not charged for distance inside it.
    ProjectOnPolygon(startRef, endPos, projected);
    start->total = dtVdist(endPos, projected) * kHeuristicScale;
    start->parentAndState = DT_NODE_OPEN;
    m_Heap->Push(start);
    // The start is the fallback result: if nothing gets closer, the path consists of this polygon
    // alone.
    m_Search.bestNode = start;
    m_Search.bestHeuristic = start->total;
    m_Search.status = DT_IN_PROGRESS;
    return m_Search.status;
}

// Expands up to maxIterations polygons and returns the current status, so a long search can be
// spread over many calls. Once the search has ended, further calls do no work and repeat the final
// status.
dtResult dtMeshQuery::StepPathSearch(int maxIterations, int* doneIterations)
{
    if (doneIterations != nullptr)
        *doneIterations = 0;
    if (!dtInProgress(m_Search.status))
        return m_Search.status;
    // Tiles can be removed between two slices. If either end is gone, the search cannot finish.
    if (!m_Mesh->IsLivePolygon(m_Search.startRef) || !m_Mesh->IsLivePolygon(m_Search.endRef))
    {
        m_Search.status = DT_FAILURE;
        return m_Search.status;
    }
    int iterations = 0;
    while (iterations < maxIterations && !m_Heap->Empty())
    {
        iterations++;
        dtSearchNode* best = m_Heap->Pop();
        best->parentAndState = (best->parentAndState & ~DT_NODE_OPEN) | DT_NODE_CLOSED;
        // The goal is tested when it is popped, not when it is first reached, because a cheaper
        // way to it may still be found while it is open.
        if (best->poly == m_Search.endRef)
        {
            m_Search.bestNode = best;
            // Keeps the detail bits, such as DT_OUT_OF_NODES, gathered on the way.
            m_Search.status = DT_SUCCESS | (m_Search.status & DT_DETAIL_MASK);
            if (doneIterations != nullptr)
                *doneIterations = iterations;
            return m_Search.status;
        }
        const dtPolyId bestRef = best->poly;
        const dtTileSlot* bestSlot;
        const dtNavPolygon* bestPoly;
        if (dtFailed(m_Mesh->DecodePolygon(bestRef, &bestSlot, &bestPoly)))
        {
            m_Search.status = DT_FAILURE;
            return m_Search.status;
        }
        dtPolyId parentRef = 0;
        // A parent index of 0 means none, which is the case for the start node.
        if (best->Parent() != 0)
        {
            parentRef = m_MainPool->NodeAt(best->Parent())->poly;
            const dtTileSlot* ps;
            const dtNavPolygon* pp;
            if (dtFailed(m_Mesh->DecodePolygon(parentRef, &ps, &pp)))
            {
                m_Search.status = DT_FAILURE;
                return m_Search.status;
            }
        }
        for (uint32_t li = bestPoly->firstLink; li != DT_NO_LINK; li = bestSlot->links[li].next)
        {
            const dtPolyId neighbourRef = bestSlot->links[li].target;
            // Going straight back to the parent could not make the path cheaper.
            if (neighbourRef == 0 || neighbourRef == parentRef)
                continue;
            const dtTileSlot* nSlot;
            const dtNavPolygon* nPoly;
            if (dtFailed(m_Mesh->DecodePolygon(neighbourRef, &nSlot, &nPoly)))
                continue;
            if (!m_Search.filter->Accepts(nPoly))
                continue;
            // The filter comes first, so rejected polygons do not use up nodes of the limited
            // pool.
            dtSearchNode* node = m_MainPool->Acquire(neighbourRef);
            if (node == nullptr)
            {
                // Running out is remembered but does not end the search: links to polygons that
                // already have a node can still be followed.
                m_Search.status |= DT_OUT_OF_NODES;
                continue;
            }
            // A node without state is new. Its position is fixed by the first portal that reaches
            // it and stays the same when a cheaper parent is found later.
            if (!node->IsOpen() && !node->IsClosed())
            {
                float left[3], right[3];
                if (dtFailed(PortalBetween(bestRef, neighbourRef, left, right, nullptr, nullptr)))
                {
                    m_Search.status = DT_FAILURE;
                    if (doneIterations != nullptr)
                        *doneIterations = iterations;
                    return m_Search.status;
                }
                float d[3];
                dtVsub(d, right, left);
                const float len = dtVlenSqr(d);
                // The length is squared, so portals up to 0.01 units wide count as a point. This
                // covers off-mesh ends, where left equals right, and avoids dividing by zero.
                if (len <= 0.0001f)
                    dtVcopy(node->pos, left);
                else
                {
                    float rel[3];
                    dtVsub(rel, best->pos, left);
                    // Projects the current position on the portal and keeps it off the ends. For a
                    // portal from x 0 to x 4, a position at x 9 gives t 2.25, clamped to 0.95,
                    // hence x 3.8; one at x 1 gives t 0.25 and stays at x 1.
                    const float t = dtClampf(dtVdot(rel, d) / len, 0.05f, 0.95f);
                    dtVmad(node->pos, left, d, t);
                }
            }
            // The segment lies inside the polygon being left, so that polygon's cost applies to
            // it, not the neighbour's.
            float cost = best->cost + StepCost(best->pos, node->pos, bestRef, bestSlot, bestPoly);
            float heuristic;
            // For the goal polygon the last stretch to the end position is known exactly. It is
            // added to the cost and nothing is left to estimate.
            if (neighbourRef == m_Search.endRef)
            {
                cost += StepCost(node->pos, m_Search.endPos, neighbourRef, nSlot, nPoly);
                heuristic = 0;
            }
            else
            {
                float projected[3];
                ProjectOnPolygon(neighbourRef, m_Search.endPos, projected);
                heuristic = dtVdist(m_Search.endPos, projected) * kHeuristicScale;
            }
            const float total = cost + heuristic;
            // Remembers the node closest to the goal, which becomes the end of a partial path if
            // the goal is not reached.
            if (heuristic < m_Search.bestHeuristic)
            {
                m_Search.bestHeuristic = heuristic;
                m_Search.bestNode = node;
            }
            if (node->IsOpen() && total >= node->total)
                continue;
            // A closed node is opened again if this way is cheaper, since the estimate does not
            // rule that out.
            if (node->IsClosed() && total >= node->total)
                continue;
            // Has to be read before the state bits change. A node already in the heap is only
            // moved up; pushing it again would put it there twice.
            const bool wasOpen = node->IsOpen();
            node->SetParent(m_MainPool->IndexOf(best));
            node->poly = neighbourRef;
            node->cost = cost;
            node->total = total;
            node->parentAndState &= ~DT_NODE_CLOSED;
            if (wasOpen)
                m_Heap->Raise(node);
            else
            {
                node->parentAndState |= DT_NODE_OPEN;
                m_Heap->Push(node);
            }
        }
    }
    // An empty heap means that everything reachable was tried, which counts as success even
    // without reaching the goal. EndPathSearch notices that from the best node.
    if (m_Heap->Empty())
        m_Search.status = DT_SUCCESS | (m_Search.status & DT_DETAIL_MASK);
    if (doneIterations != nullptr)
        *doneIterations = iterations;
    return m_Search.status;
}

// Writes the chain of parents in path order, start first. The first pass counts the nodes so that
// the second can fill the array from its far end.
int dtMeshQuery::WritePath(dtSearchNode* node, dtPolyId* path, int max, bool& cut) const
{
    int length = 0;
    // Ends at the start node, whose parent index 0 has no node. The length limit stops the count
    // if the parents ever formed a loop.
    for (dtSearchNode* n = node; n != nullptr && length <= DT_MAX_SEARCH_NODES; n = m_MainPool->NodeAt(n->Parent()))
        length++;
    cut = length > max;
    int i = length - 1;
    // If the path is too long, the part next to the start is kept: with five polygons and room for
    // three, indices 4 and 3 are skipped and 2, 1 and 0 are written.
    for (dtSearchNode* n = node; n != nullptr && i >= 0; n = m_MainPool->NodeAt(n->Parent()), --i)
    {
        if (i < max)
            path[i] = n->poly;
    }
    return length < max ? length : max;
}

// Delivers the path and clears the search, so it can be called once per search. It also accepts a
// search still in progress and then returns the way to the best node so far.
dtResult dtMeshQuery::EndPathSearch(dtPolyId* path, int* count, int max)
{
    *count = 0;
    if (dtFailed(m_Search.status) || m_Search.status == 0)
    {
        ClearSearch();
        return DT_FAILURE;
    }
    dtResult detail = m_Search.status & DT_DETAIL_MASK;
    if (m_Search.startRef == m_Search.endRef)
    {
        if (max > 0)
        {
            path[0] = m_Search.startRef;
            *count = 1;
        }
        else
            detail |= DT_BUFFER_TOO_SMALL;
    }
    else
    {
        dtSearchNode* node = m_Search.bestNode;
        // The caller sees from this bit that the path stops short of the goal.
        if (node->poly != m_Search.endRef)
            detail |= DT_PARTIAL_RESULT;
        bool cut = false;
        *count = WritePath(node, path, max, cut);
        if (cut)
            detail |= DT_BUFFER_TOO_SMALL;
    }
    ClearSearch();
    return DT_SUCCESS | detail;
}

// Ends the search along a path the caller already has: it returns the searched way to the furthest
// polygon of that path the search has seen. This suits repairing a path whose later part was not
// reached yet.
dtResult dtMeshQuery::EndPartialPathSearch(const dtPolyId* existing, int existingCount, dtPolyId* path, int* count,
                                           int max)
{
    *count = 0;
    if (existingCount <= 0)
        return DT_FAILURE;
    if (dtFailed(m_Search.status) || m_Search.status == 0)
    {
        ClearSearch();
        return DT_FAILURE;
    }
    dtResult detail = m_Search.status & DT_DETAIL_MASK;
    if (m_Search.startRef == m_Search.endRef)
    {
        if (max > 0)
        {
            path[0] = m_Search.startRef;
            *count = 1;
        }
    }
    else
    {
        dtSearchNode* node = nullptr;
        // Goes backwards from the end of the old path. If it is A, B, C and the search has no node
        // for C but has one for B, the result ends at B.
        for (int i = existingCount - 1; i >= 0 && node == nullptr; --i)
            node = m_MainPool->Find(existing[i]);
        if (node == nullptr)
            return DT_FAILURE;
        if (node->poly != m_Search.endRef)
            detail |= DT_PARTIAL_RESULT;
        bool cut = false;
        *count = WritePath(node, path, max, cut);
        if (cut)
            detail |= DT_BUFFER_TOO_SMALL;
    }
    ClearSearch();
    return DT_SUCCESS | detail;
}

namespace
{
// Collects corners into the caller's arrays. Flags and polys may be null; count points to the
// caller's counter and is updated directly.
struct CornerWriter
{
    float* points;
    uint8_t* flags;
    dtPolyId* polys;
    int* count;
    int max;

    // In progress while more points may follow.
    dtResult Append(const float* pos, uint8_t flag, dtPolyId ref)
    {
        const float eps = 1.0f / 16384.0f;
        // A point within about 0.00006 units of the last one is merged into it, and the newer flag
        // and polygon win. Two corners therefore do not share one position in sequence.
        if (*count > 0 && dtVdistSqr(&points[(*count - 1) * 3], pos) < eps * eps)
        {
            if (flags != nullptr)
                flags[*count - 1] = flag;
            if (polys != nullptr)
                polys[*count - 1] = ref;
            return DT_IN_PROGRESS;
        }
        if (*count < max)
        {
            dtVcopy(&points[*count * 3], pos);
            if (flags != nullptr)
                flags[*count] = flag;
            if (polys != nullptr)
                polys[*count] = ref;
        }
        (*count)++;
        // Filling the last place stops the writer with DT_BUFFER_TOO_SMALL, even if that corner is
        // the end: with max 4, the fourth point does so.
        if (flag == DT_CORNER_END || *count >= max)
            return DT_SUCCESS | (*count >= max ? DT_BUFFER_TOO_SMALL : 0);
        return DT_IN_PROGRESS;
    }
};

// Uses the same tolerance as the merging in CornerWriter. The funnel below treats a side this
// close to the apex as not yet opened.
bool PointsEqual(const float* a, const float* b)
{
    const float eps = 1.0f / 16384.0f;
    return dtVdistSqr(a, b) < eps * eps;
}
}

// Pulls a polygon path into the fewest corners with a funnel: from the last corner, left and right
// bounds narrow portal by portal until one side crosses the other, and the crossed side becomes
// the next corner. Both ends are first projected on the first and last polygon.
dtResult dtMeshQuery::BuildCornerPath(const float* startPos, const float* endPos, const dtPolyId* path,
                                      int pathCount, float* points, uint8_t* flags, dtPolyId* polys, int* count,
                                      int max) const
{
    *count = 0;
    if (max <= 0 || pathCount <= 0 || path == nullptr || path[0] == 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    float closestStart[3], closestEnd[3];
    if (dtFailed(ProjectOnPolygon(path[0], startPos, closestStart)))
        return DT_FAILURE | DT_INVALID_PARAM;
    CornerWriter out = {points, flags, polys, count, max};
    out.Append(closestStart, DT_CORNER_START, path[0]);
    if (max <= 1)
    {
        *count = 1;
        return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
    }
    if (dtFailed(ProjectOnPolygon(path[pathCount - 1], endPos, closestEnd)))
        return DT_FAILURE | DT_INVALID_PARAM;

    if (pathCount > 1)
    {
        float apex[3], left[3], right[3];
        dtVcopy(apex, closestStart);
        dtVcopy(left, closestStart);
        // The funnel starts closed, with both sides on the apex, and opens with the first portal
        // that is not skipped.
        dtVcopy(right, closestStart);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        dtPolyId leftPoly = path[0], rightPoly = path[0];
        uint8_t leftType = DT_POLY_GROUND, rightType = DT_POLY_GROUND;
        int guard = 0;
        // A new corner sets i back, so the loop can take more than pathCount passes. The guard
        // bounds them: a path of 10 polygons gets at most 224.
        for (int i = 0; i < pathCount && guard < 16 * pathCount + 64; ++i, ++guard)
        {
            float l[3], r[3];
            uint8_t toType = DT_POLY_GROUND;
            if (i + 1 < pathCount)
            {
                uint8_t fromType;
                if (dtFailed(PortalBetween(path[i], path[i + 1], l, r, &fromType, &toType)))
                {
                    // A stale portal: the path ends at the boundary of the
                    // last polygon reached.
                    if (dtFailed(ProjectOnPolygonBoundary(path[i], endPos, closestEnd)))
                        return DT_FAILURE | DT_INVALID_PARAM;
                    out.Append(closestEnd, 0, path[i]);
                    if (*count > max)
                        *count = max;
                    return DT_SUCCESS | (*count >= max ? DT_BUFFER_TOO_SMALL : 0);
                }
                if (i == 0)
                {
                    float t;
                    // If the start lies on the first portal, its direction from the apex means
                    // nothing, and the funnel would turn on it. The next portal opens the funnel
                    // instead.
                    if (dtDistPtSegSqr2D(apex, l, r, t) < 1e-6f)
                        continue;
                }
            }
            else
            {
                // The end acts as a last portal of zero width, so the same code decides whether a
                // corner is still needed before it.
                dtVcopy(l, closestEnd);
                dtVcopy(r, closestEnd);
            }
            // The polygon entered through this portal. Zero stands for the end position and later
            // turns into DT_CORNER_END.
            const dtPolyId nextRef = i + 1 < pathCount ? path[i + 1] : 0;

            // Right side: the new point only counts if it does not widen the funnel. A point
            // further out is ignored and the tighter bound stays.
            if (dtTriArea2D(apex, right, r) <= 0.0f)
            {
                // The funnel narrows while it is still closed or while the new right point has not
                // passed the left side.
                if (PointsEqual(apex, right) || dtTriArea2D(apex, left, r) > 0.0f)
                {
                    dtVcopy(right, r);
                    rightPoly = nextRef;
                    rightType = toType;
                    rightIndex = i;
                }
                else
                {
                    // The right side has crossed the left one, so the straight line must bend
                    // around the left point. That point becomes a corner and the new apex.
                    dtVcopy(apex, left);
                    apexIndex = leftIndex;
                    const uint8_t flag = leftPoly == 0 ? DT_CORNER_END
                                                       : (leftType == DT_POLY_OFFMESH ? DT_CORNER_OFFMESH : 0);
                    const dtResult st = out.Append(apex, flag, leftPoly);
                    if (st != DT_IN_PROGRESS)
                    {
                        if (*count > max)
                            *count = max;
                        return st;
                    }
                    dtVcopy(left, apex);
                    dtVcopy(right, apex);
                    leftIndex = rightIndex = apexIndex;
                    // Restarts behind the portal that gave the corner, as the loop still
                    // increments i. If the corner came from portal 2 and the crossing was seen at
                    // portal 6, portal 3 is next. Portals in between must be read again for the
                    // new apex.
                    i = apexIndex;
                    continue;
                }
            }

            // The left side mirrors the right one, with the signs of the areas reversed and the
            // right point as the corner.
            if (dtTriArea2D(apex, left, l) >= 0.0f)
            {
                if (PointsEqual(apex, left) || dtTriArea2D(apex, right, l) < 0.0f)
                {
                    dtVcopy(left, l);
                    leftPoly = nextRef;
                    leftType = toType;
                    leftIndex = i;
                }
                else
                {
                    dtVcopy(apex, right);
                    apexIndex = rightIndex;
                    const uint8_t flag = rightPoly == 0 ? DT_CORNER_END
                                                        : (rightType == DT_POLY_OFFMESH ? DT_CORNER_OFFMESH : 0);
                    const dtResult st = out.Append(apex, flag, rightPoly);
                    if (st != DT_IN_PROGRESS)
                    {
                        if (*count > max)
                            *count = max;
                        return st;
                    }
                    dtVcopy(left, apex);
                    dtVcopy(right, apex);
                    leftIndex = rightIndex = apexIndex;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }
    // If the funnel already wrote a corner at this place, Append merges the two and sets the end
    // flag and polygon 0 on it.
    const dtResult st = out.Append(closestEnd, DT_CORNER_END, 0);
    if (*count > max)
        *count = max;
    // A merged last point returns in progress although nothing follows, so it is turned into a
    // success here.
    if (st == DT_IN_PROGRESS)
        return DT_SUCCESS | (*count >= max ? DT_BUFFER_TOO_SMALL : 0);
    return st;
}

// Walks a straight line through linked polygons in the XZ plane. On return t is the fraction of
// the way to the wall, or FLT_MAX if the end was reached; hitNormal is zero unless an edge stopped
// the ray.
dtResult dtMeshQuery::TraceRay(dtPolyId startRef, const float* startPos, const float* endPos,
                               const dtPolyFilter* filter, float* t, float* hitNormal, dtPolyId* visited,
                               int* visitedCount, int max) const
{
    *t = 0;
    if (visitedCount != nullptr)
        *visitedCount = 0;
    dtVset(hitNormal, 0, 0, 0);
    if (m_Mesh == nullptr || filter == nullptr || !m_Mesh->IsLivePolygon(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    dtResult status = DT_SUCCESS;
    int n = 0;
    dtPolyId cur = startRef;
    for (int step = 0; cur != 0 && step < kMaxWalkSteps; ++step)
    {
        const dtTileSlot* slot;
        const dtNavPolygon* poly;
        // The unchecked decode is allowed here because the start was tested as live and every
        // later reference was decoded with a check before it became next.
        m_Mesh->DecodePolygonUnchecked(cur, &slot, &poly);
        float verts[DT_MAX_POLY_VERTS * 3];
        const int nv = GatherVerts(slot, poly, verts);
        float tmin, tmax;
        int segMin, segMax;
        // The segment misses this polygon, so the walk ends with the t reached so far.
        if (!dtClipSegmentPolygon2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax))
            break;
        // Only ever grows, so rounding in a later polygon cannot move the hit point back.
        if (tmax > *t)
            *t = tmax;
        // Without a buffer nobody asked for the path: nothing is too small.
        if (visited != nullptr)
        {
            if (n < max)
                visited[n++] = cur;
            else
                status |= DT_BUFFER_TOO_SMALL;
        }
        // No exit edge means that the line ends inside this polygon.
        if (segMax == -1)
        {
            *t = FLT_MAX;
            break;
        }
        dtPolyId next = 0;
        for (uint32_t li = poly->firstLink; li != DT_NO_LINK; li = slot->links[li].next)
        {
            const dtPolyLink& link = slot->links[li];
            // Several links can share the exit edge at a tile border, each covering a part of it,
            // so the search goes on until one fits.
            if (link.edge != segMax || link.target == 0)
                continue;
            const dtTileSlot* nSlot;
            const dtNavPolygon* nPoly;
            if (dtFailed(m_Mesh->DecodePolygon(link.target, &nSlot, &nPoly)))
                continue;
            if (nPoly->IsOffMesh() || !filter->Accepts(nPoly))
                continue;
            if (link.side == DT_INNER_SIDE || (link.portalStart == 0 && link.portalEnd == 255))
            {
                next = link.target;
                break;
            }
            const float* v0 = &verts[link.edge * 3];
            const float* v1 = &verts[((link.edge + 1) % nv) * 3];
            // Tile sides 0 and 4 run along Z, sides 2 and 6 along X, so the portal range is
            // compared on that axis. Other sides are skipped.
            const int axis = (link.side == 0 || link.side == 4) ? 2 : (link.side == 2 || link.side == 6) ? 0 : -1;
            if (axis < 0)
                continue;
            const float s = 1.0f / 255.0f;
            float lmin = v0[axis] + (v1[axis] - v0[axis]) * (link.portalStart * s);
            float lmax = v0[axis] + (v1[axis] - v0[axis]) * (link.portalEnd * s);
            // The edge may run against the axis: from 10 down to 0, a range of 51 to 102 gives 8
            // and 6, which must be swapped for the test below.
            if (lmin > lmax)
                std::swap(lmin, lmax);
            const float hit = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (hit >= lmin && hit <= lmax)
            {
                next = link.target;
                break;
            }
        }
        // No link lets the ray through, so the exit edge is a wall. Its normal is the edge turned
        // by a quarter: an edge along +Z gives a normal along +X.
        if (next == 0)
        {
            const float* a = &verts[segMax * 3];
            const float* b = &verts[((segMax + 1) % nv) * 3];
            dtVset(hitNormal, b[2] - a[2], 0, -(b[0] - a[0]));
            dtVnormalize(hitNormal);
            break;
        }
        cur = next;
    }
    if (visitedCount != nullptr)
        *visitedCount = n;
    return status;
}

// Like TraceRay, but it adds up the travel cost and reports what stopped the ray. A polygon
// rejected by the filter leaves its flags in blockingFlags; a plain wall leaves 0. At the end
// position t is 1, not FLT_MAX.
dtResult dtMeshQuery::TraceRayWithCost(dtPolyId startRef, const float* startPos, const float* endPos,
                                       const dtPolyFilter* filter, float* t, float* hitNormal,
                                       uint32_t* blockingFlags, float* cost) const
{
    *t = 0;
    *blockingFlags = 0;
    *cost = 0;
    dtVset(hitNormal, 0, 0, 0);
    if (m_Mesh == nullptr || filter == nullptr || !m_Mesh->IsLivePolygon(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    const float dx = endPos[0] - startPos[0];
    const float dz = endPos[2] - startPos[2];
    // Length in the XZ plane, used to charge each polygon for its share. With length 10, a stretch
    // from 0.2 to 0.5 through an area of cost 2 adds 6.
    const float length = std::sqrt(dx * dx + dz * dz);
    dtPolyId cur = startRef;
    for (int step = 0; cur != 0 && step < kMaxWalkSteps; ++step)
    {
        const dtTileSlot* slot;
        const dtNavPolygon* poly;
        m_Mesh->DecodePolygonUnchecked(cur, &slot, &poly);
        // The filter is tested on entering, so when a polygon is rejected t and hitNormal still
        // describe the edge crossed to reach it.
        if (!filter->Accepts(poly))
        {
            *blockingFlags = poly->flags;
            break;
        }
        const int nv = poly->vertCount;
        float w[DT_MAX_POLY_VERTS];
        for (int i = 0; i < nv; ++i)
        {
            const float* v = PolyVertex(slot, poly, i);
            // Tells on which side of the ray a vertex lies. For a ray along +X, a vertex 2 units
            // towards +Z gives a positive value and one towards -Z a negative value.
            w[i] = dx * (v[2] - startPos[2]) - dz * (v[0] - startPos[0]);
        }
        float best = 1.0f;
        bool taken = false;
        dtPolyId takenNeighbour = 0;
        dtPolyId neighbour = 0;
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            // The ray leaves through an edge that goes from the positive to the negative side; the
            // entry edge goes the other way. The tolerances let an edge that starts or ends on the
            // ray still count.
            const bool leaves = (w[j] > 0.0001f && w[i] <= 0.0f) || (w[j] >= 0.0f && w[i] < -0.0001f);
            if (!leaves)
                continue;
            const float* a = PolyVertex(slot, poly, j);
            const float* b = PolyVertex(slot, poly, i);
            const float ex = b[0] - a[0], ez = b[2] - a[2];
            const float denom = dx * ez - dz * ex;
            // The edge is parallel to the ray and has no single crossing.
            if (denom == 0.0f)
                continue;
            const float s = ((a[0] - startPos[0]) * ez - (a[2] - startPos[2]) * ex) / denom;
            // When the ray leaves through a corner, two edges give the same fraction. The one with
            // a neighbour is preferred, so a ray is not stopped by a wall that only touches that
            // corner.
            if (s < best || (s == best && taken && takenNeighbour == 0))
            {
                best = s;
                taken = true;
                dtVset(hitNormal, ez, 0, -ex);
                takenNeighbour = 0;
                for (uint32_t li = poly->firstLink; li != DT_NO_LINK; li = slot->links[li].next)
                {
                    if (slot->links[li].edge == j)
                    {
                        takenNeighbour = slot->links[li].target;
                        break;
                    }
                }
                neighbour = takenNeighbour;
            }
        }
        *cost += length * (best - *t) * filter->AreaCost(poly->Area());
        // Also holds when no exit edge was found, since best starts at 1. The normal of the last
        // edge crossed is cleared, as nothing was hit.
        if (best > 0.9999f)
        {
            *t = 1;
            dtVset(hitNormal, 0, 0, 0);
            return DT_SUCCESS;
        }
        *t = std::max(0.0f, best);
        // Zero if the edge has no neighbour, which ends the loop.
        cur = neighbour;
    }
    dtVnormalize(hitNormal);
    return DT_SUCCESS;
}

// Moves towards endPos without leaving the accepted surface. A breadth-first walk looks for the
// polygon that contains the end; if none does, the closest edge point met is used, which makes the
// move slide along walls. The height of result is not taken from the detail surface.
dtResult dtMeshQuery::SlideAlongSurface(dtPolyId startRef, const float* startPos, const float* endPos,
                                        const dtPolyFilter* filter, float* result, dtPolyId* visited,
                                        int* visitedCount, int max) const
{
    *visitedCount = 0;
    if (m_Mesh == nullptr || filter == nullptr || m_SmallPool == nullptr || !m_Mesh->IsLivePolygon(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    m_SmallPool->Clear();
    dtSearchNode* stack[kLocalStack];
    int head = 0, tail = 0;
    dtSearchNode* start = m_SmallPool->Acquire(startRef);
    if (start == nullptr)
        return DT_FAILURE | DT_OUT_OF_NODES;
    start->parentAndState = DT_NODE_CLOSED;
    stack[tail++] = start;

    float bestPos[3];
    dtVcopy(bestPos, startPos);
    float bestDist = FLT_MAX;
    dtSearchNode* bestNode = start;
    float centre[3];
    dtVlerp(centre, startPos, endPos, 0.5f);
    // Only edges within a circle around the middle of the move are crossed, which keeps the walk
    // local. A move of 4 units searches a radius of 2.001.
    const float radius = dtVdist(startPos, endPos) / 2.0f + 0.001f;
    const float radiusSqr = radius * radius;

    while (head < tail)
    {
        dtSearchNode* cur = stack[head++];
        const dtTileSlot* slot;
        const dtNavPolygon* poly;
        m_Mesh->DecodePolygonUnchecked(cur->poly, &slot, &poly);
        const int nv = poly->vertCount;
        float verts[DT_MAX_POLY_VERTS * 3];
        GatherVerts(slot, poly, verts);

        bool inside = nv > 0;
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            const float* vi = &verts[i * 3];
            const float* vj = &verts[j * 3];
            // True if the end lies on the outer side of this edge. A point exactly on the edge
            // counts as inside, and a polygon without vertices contains nothing.
            if ((vi[2] - vj[2]) * (endPos[0] - vj[0]) < (endPos[2] - vj[2]) * (vi[0] - vj[0]))
            {
                inside = false;
                break;
            }
        }
        if (inside)
        {
            dtVcopy(bestPos, endPos);
            bestNode = cur;
            break;
        }
        const dtTileId base = m_Mesh->PolygonIdBase(slot);
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            dtPolyId neis[8];
            int nneis = 0;
            const uint16_t code = poly->neighbours[j];
            // A border edge can lead to several polygons in other tiles, found through the links.
            // At most 8 of them are followed.
            if (code & DT_BORDER_EDGE)
            {
                for (uint32_t li = poly->firstLink; li != DT_NO_LINK && nneis < 8; li = slot->links[li].next)
                {
                    const dtPolyLink& link = slot->links[li];
                    if (link.edge != j || link.target == 0)
                        continue;
                    const dtTileSlot* nSlot;
                    const dtNavPolygon* nPoly;
                    if (dtSucceeded(m_Mesh->DecodePolygon(link.target, &nSlot, &nPoly)) && filter->Accepts(nPoly))
                        neis[nneis++] = link.target;
                }
            }
            else if (code != 0)
            {
                // Inside a tile the code is the polygon index plus one, as zero means no
                // neighbour: code 5 is polygon 4.
                const dtPolyId ref = base | static_cast<uint32_t>(code - 1);
                if (filter->Accepts(&slot->polys[code - 1]))
                    neis[nneis++] = ref;
            }
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float tseg;
            const float d = dtDistPtSegSqr2D(endPos, vj, vi, tseg);
            // The fallback for an end that no visited polygon contains: the closest point over all
            // edges tested so far.
            if (d < bestDist)
            {
                dtVlerp(bestPos, vj, vi, tseg);
                bestDist = d;
                bestNode = cur;
            }
            for (int k = 0; k < nneis; ++k)
            {
                dtSearchNode* node = m_SmallPool->Acquire(neis[k]);
                if (node == nullptr || node->IsClosed())
                    continue;
                float tc;
                // The node is not closed here, so the polygon can still be reached over another
                // edge that is near enough.
                if (dtDistPtSegSqr2D(centre, vj, vi, tc) > radiusSqr)
                    continue;
                // The assignment overwrites the whole field, so the parent has to be set after it.
                node->parentAndState = DT_NODE_CLOSED;
                node->SetParent(m_SmallPool->IndexOf(cur));
                if (tail < kLocalStack)
                    stack[tail++] = node;
            }
        }
    }

    dtResult status = DT_SUCCESS;
    int length = 0;
    // The small pool has 64 nodes, which bounds the length of a chain.
    for (dtSearchNode* n = bestNode; n != nullptr && length <= 64; n = m_SmallPool->NodeAt(n->Parent()))
        length++;
    int i = length - 1;
    for (dtSearchNode* n = bestNode; n != nullptr && i >= 0; n = m_SmallPool->NodeAt(n->Parent()), --i)
    {
        if (i < max)
            visited[i] = n->poly;
    }
    // The start of the chain is kept and the end cut off, so the last polygon in visited may then
    // not be the one that holds result.
    if (length > max)
    {
        status |= DT_BUFFER_TOO_SMALL;
        length = max < 0 ? 0 : max;
    }
    *visitedCount = length;
    dtVcopy(result, bestPos);
    return status;
}

// Collects polygons around the start whose portals lie within the radius and which do not overlap
// in the XZ plane, so the result can be treated as flat. Parents may be null; otherwise it holds
// the polygon from which each one was reached, and 0 for the start.
dtResult dtMeshQuery::GatherLocalPolygons(dtPolyId startRef, const float* centre, float radius,
                                          const dtPolyFilter* filter, dtPolyId* refs, dtPolyId* parents, int* count,
                                          int max) const
{
    *count = 0;
    if (m_Mesh == nullptr || filter == nullptr || m_SmallPool == nullptr || startRef == 0 ||
        !m_Mesh->IsLivePolygon(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (max < 1)
        return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
    m_SmallPool->Clear();
    dtSearchNode* stack[kLocalStack];
    int head = 0, tail = 0;
    dtSearchNode* start = m_SmallPool->Acquire(startRef);
    if (start == nullptr)
        return DT_FAILURE | DT_OUT_OF_NODES;
    start->parentAndState = DT_NODE_CLOSED;
    stack[tail++] = start;
    const float radiusSqr = radius * radius;
    dtResult status = DT_SUCCESS;
    int n = 0;
    refs[n] = startRef;
    if (parents != nullptr)
        parents[n] = 0;
    n++;

    while (head < tail)
    {
        dtSearchNode* cur = stack[head++];
        const dtTileSlot* slot;
        const dtNavPolygon* poly;
        m_Mesh->DecodePolygonUnchecked(cur->poly, &slot, &poly);
        for (uint32_t li = poly->firstLink; li != DT_NO_LINK; li = slot->links[li].next)
        {
            const dtPolyId target = slot->links[li].target;
            if (target == 0)
                continue;
            dtSearchNode* node = m_SmallPool->Acquire(target);
            if (node == nullptr || node->IsClosed())
                continue;
            const dtTileSlot* nSlot;
            const dtNavPolygon* nPoly;
            if (dtFailed(m_Mesh->DecodePolygon(target, &nSlot, &nPoly)))
                continue;
            if (nPoly->IsOffMesh() || !filter->Accepts(nPoly))
                continue;
            float va[3], vb[3];
            if (dtFailed(PortalBetween(cur->poly, target, va, vb, nullptr, nullptr)))
                continue;
            float tseg;
            if (dtDistPtSegSqr2D(centre, va, vb, tseg) > radiusSqr)
                continue;
            // Closed before the overlap test, so a polygon rejected there is not tried again from
            // another side.
            node->parentAndState = DT_NODE_CLOSED;
            node->SetParent(m_SmallPool->IndexOf(cur));

            float pa[DT_MAX_POLY_VERTS * 3];
            const int npa = GatherVerts(nSlot, nPoly, pa);
            bool overlap = false;
            for (int k = 0; k < n && !overlap; ++k)
            {
                // Polygons linked to the current one are exempt from the overlap test, since they
                // meet the new one around the same polygon. The others are compared shape against
                // shape.
                bool connected = false;
                for (uint32_t lk = poly->firstLink; lk != DT_NO_LINK; lk = slot->links[lk].next)
                {
                    if (slot->links[lk].target == refs[k])
                    {
                        connected = true;
                        break;
                    }
                }
                if (connected)
                    continue;
                const dtTileSlot* kSlot;
                const dtNavPolygon* kPoly;
                m_Mesh->DecodePolygonUnchecked(refs[k], &kSlot, &kPoly);
                float pb[DT_MAX_POLY_VERTS * 3];
                const int npb = GatherVerts(kSlot, kPoly, pb);
                overlap = dtPolygonsOverlap2D(pa, npa, pb, npb);
            }
            // A rejected polygon is not queued either, so the walk does not continue on a floor
            // above or below.
            if (overlap)
                continue;
            // A full buffer does not stop the walk; it only sets the status.
            if (n < max)
            {
                refs[n] = target;
                if (parents != nullptr)
                    parents[n] = cur->poly;
                n++;
            }
            else
                status |= DT_BUFFER_TOO_SMALL;
            if (tail < kLocalStack)
                stack[tail++] = node;
        }
    }
    *count = n;
    return status;
}

namespace
{
// A part of one edge, in the 0 to 255 units of link portals. A zero ref marks a limit instead of
// an opening.
struct PortalInterval
{
    dtPolyId ref;
    short tmin, tmax;
};

// Keeps the intervals sorted by their start, so that the gaps between neighbours in the list are
// the walls. An interval that no longer fits is dropped.
void InsertInterval(PortalInterval* ints, int& nints, int maxInts, short tmin, short tmax, dtPolyId ref)
{
    if (nints + 1 > maxInts)
        return;
    int idx = 0;
    // Stops at the first interval that begins at or after the new one's end.
    while (idx < nints && tmax > ints[idx].tmin)
        idx++;
    if (nints - idx > 0)
        std::memmove(ints + idx + 1, ints + idx, sizeof(PortalInterval) * (nints - idx));
    ints[idx].ref = ref;
    ints[idx].tmin = tmin;
    ints[idx].tmax = tmax;
    nints++;
}

// Stores segments as six floats, start then end, and counts in n what was written. When full it
// records the status and ignores the rest.
struct SegmentWriter
{
    float* segments;
    dtPolyId* refs;
    int n;
    int max;
    dtResult status;

    void Add(const float* a, const float* b, dtPolyId ref)
    {
        if (n >= max)
        {
            status |= DT_BUFFER_TOO_SMALL;
            return;
        }
        dtVcopy(&segments[n * 6], a);
        dtVcopy(&segments[n * 6 + 3], b);
        if (refs != nullptr)
            refs[n] = ref;
        n++;
    }
};
}

// Lists the walls of a polygon. If segmentRefs is given, openings are listed too, with the polygon
// behind them; walls have the reference 0.
dtResult dtMeshQuery::PolygonWallSegments(dtPolyId ref, const dtPolyFilter* filter, float* segments,
                                          dtPolyId* segmentRefs, int* count, int max) const
{
    *count = 0;
    const dtTileSlot* slot;
    const dtNavPolygon* poly;
    if (m_Mesh == nullptr || filter == nullptr || dtFailed(m_Mesh->DecodePolygon(ref, &slot, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    SegmentWriter out = {segments, segmentRefs, 0, max, DT_SUCCESS};
    const bool storePortals = segmentRefs != nullptr;
    const dtTileId base = m_Mesh->PolygonIdBase(slot);
    const int nv = poly->vertCount;
    const int kMaxIntervals = 16;
    for (int i = 0, j = nv - 1; i < nv; j = i++)
    {
        const float* vj = PolyVertex(slot, poly, j);
        const float* vi = PolyVertex(slot, poly, i);
        const uint16_t code = poly->neighbours[j];
        if (code & DT_BORDER_EDGE)
        {
            PortalInterval ints[kMaxIntervals];
            int nints = 0;
            for (uint32_t li = poly->firstLink; li != DT_NO_LINK; li = slot->links[li].next)
            {
                const dtPolyLink& link = slot->links[li];
                if (link.edge != j || link.target == 0)
                    continue;
                const dtTileSlot* nSlot;
                const dtNavPolygon* nPoly;
                if (dtSucceeded(m_Mesh->DecodePolygon(link.target, &nSlot, &nPoly)) && filter->Accepts(nPoly))
                    InsertInterval(ints, nints, kMaxIntervals, link.portalStart, link.portalEnd, link.target);
            }
            // The two limits sit just outside the edge, ending at 0 and starting at 255, so the
            // stretches before the first opening and after the last one appear as ordinary gaps.
            InsertInterval(ints, nints, kMaxIntervals, -1, 0, 0);
            InsertInterval(ints, nints, kMaxIntervals, 255, 256, 0);
            for (int k = 1; k < nints; ++k)
            {
                if (storePortals && ints[k].ref != 0)
                {
                    float a[3], b[3];
                    dtVlerp(a, vj, vi, ints[k].tmin / 255.0f);
                    dtVlerp(b, vj, vi, ints[k].tmax / 255.0f);
                    out.Add(a, b, ints[k].ref);
                }
                // The gap between two intervals is wall. With one opening from 64 to 128 the walls
                // are 0 to 64 and 128 to 255; an opening over the full 0 to 255 leaves none.
                const int imin = ints[k - 1].tmax;
                const int imax = ints[k].tmin;
                if (imin != imax)
                {
                    float a[3], b[3];
                    dtVlerp(a, vj, vi, imin / 255.0f);
                    dtVlerp(b, vj, vi, imax / 255.0f);
                    out.Add(a, b, 0);
                }
            }
        }
        else if (code != 0)
        {
            const dtPolyId neighbour = base | static_cast<uint32_t>(code - 1);
            if (storePortals)
                out.Add(vj, vi, neighbour);
            else if (!filter->Accepts(&slot->polys[code - 1]))
                out.Add(vj, vi, 0);
        }
        else
            out.Add(vj, vi, 0);
    }
    *count = out.n;
    return out.status;
}

// Finds the wall or rejected polygon nearest to pos by growing outwards from the start polygon.
// The nodes are ordered by the distance from pos to the edge they were entered through, not by
// path length, so the first blocked node popped is the nearest. It empties the main pool and heap,
// so it must not run between StartPathSearch and its End call.
dtResult dtMeshQuery::NearestBoundaryEdge(dtPolyId startRef, const float* pos, const dtPolyFilter* filter,
                                          uint32_t* blockingFlags, float* normal, float* point) const
{
    if (m_Mesh == nullptr || filter == nullptr || m_MainPool == nullptr || m_Heap == nullptr ||
        !m_Mesh->IsLivePolygon(startRef))
        return DT_FAILURE;
    m_MainPool->Clear();
    m_Heap->Clear();
    dtSearchNode* start = m_MainPool->Acquire(startRef);
    if (start == nullptr)
        return DT_FAILURE | DT_OUT_OF_NODES;
    // The node position keeps the edge index through which it was reached.
    dtVset(start->pos, -1, 0, 0);
    start->cost = start->total = 0;
    start->parentAndState = DT_NODE_OPEN;
    m_Heap->Push(start);
    dtSearchNode* stop = nullptr;
    while (!m_Heap->Empty())
    {
        dtSearchNode* best = m_Heap->Pop();
        best->parentAndState = (best->parentAndState & ~DT_NODE_OPEN) | DT_NODE_CLOSED;
        // Edges without a neighbour lead to reference 0, so reaching that node means a plain wall,
        // which has no flags.
        if (best->poly == 0)
        {
            *blockingFlags = 0;
            stop = best;
            break;
        }
        const dtTileSlot* slot;
        const dtNavPolygon* poly;
        m_Mesh->DecodePolygonUnchecked(best->poly, &slot, &poly);
        if (!filter->Accepts(poly))
        {
            *blockingFlags = poly->flags;
            stop = best;
            break;
        }
        const int nv = poly->vertCount;
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            dtPolyId neighbour = 0;
            for (uint32_t li = poly->firstLink; li != DT_NO_LINK; li = slot->links[li].next)
            {
                if (slot->links[li].edge == j)
                {
                    neighbour = slot->links[li].target;
                    break;
                }
            }
            // All walls share the single node of reference 0. It therefore holds the closest wall
            // edge found so far, replaced below when a nearer one turns up.
            dtSearchNode* node = m_MainPool->Acquire(neighbour);
            if (node == nullptr || node->IsClosed())
                continue;
            const float* a = PolyVertex(slot, poly, j);
            const float* b = PolyVertex(slot, poly, i);
            float t;
            dtDistPtSegSqr2D(pos, a, b, t);
            float pt[3];
            dtVlerp(pt, a, b, t);
            const float d = dtVdist(pos, pt);
            if (node->IsOpen())
            {
                // A nearer edge into the same polygon replaces distance, parent and edge index
                // together. They must match, since the hit point is rebuilt from them at the end.
                if (d < node->total)
                {
                    node->cost = node->total = d;
                    node->SetParent(m_MainPool->IndexOf(best));
                    node->pos[0] = static_cast<float>(j);
                    m_Heap->Raise(node);
                }
                continue;
            }
            node->cost = node->total = d;
            node->SetParent(m_MainPool->IndexOf(best));
            node->pos[0] = static_cast<float>(j);
            node->parentAndState |= DT_NODE_OPEN;
            m_Heap->Push(node);
        }
    }
    // The whole reachable area was walked without meeting a wall or a rejected polygon. The three
    // outputs keep their old values in this case.
    if (stop == nullptr)
        return DT_SUCCESS;
    dtSearchNode* parent = m_MainPool->NodeAt(stop->Parent());
    // Only the start node has no parent, so the start polygon itself is rejected: the position is
    // returned as the point, with a zero normal.
    if (parent == nullptr)
    {
        dtVcopy(point, pos);
        dtVset(normal, 0, 0, 0);
        return DT_SUCCESS;
    }
    float a[3], b[3];
    // The edge belongs to the parent, the last accepted polygon, so its index is looked up there
    // and not in the blocked one.
    if (!PolygonEdge(parent->poly, static_cast<int>(stop->pos[0]), a, b))
        return DT_FAILURE;
    float t;
    dtDistPtSegSqr2D(pos, a, b, t);
    dtVlerp(point, a, b, t);
    // Perpendicular to the edge in the XZ plane: an edge from the origin to x 4 gives (0, 0, -4),
    // normalised to (0, 0, -1).
    dtVset(normal, b[2] - a[2], 0, a[0] - b[0]);
    dtVnormalize(normal);
    return DT_SUCCESS;
}

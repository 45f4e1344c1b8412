/*
 * Turns baked tile data into a runtime mesh and a query over it, then answers position, edge, ray,
 * path and triangulation requests through them. OnAwake runs Create, which starts with Destroy, so
 * between calls the mesh and query are either both present or both null, and testing m_Query is
 * enough before touching m_Mesh. DistanceToEdge, Raycast and CalculatePolygonPath first snap their
 * start points to a polygon within m_QueryExtents. CalculatePolygonPath fills a NavMeshPath that
 * CalculatePathCorners later turns into corner points.
 */
#include "Runtime/NavMesh/NavMesh.h"

#include <cmath>
#include <limits>
#include <map>

#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(NavMesh, kNavMeshClassID)
IMPLEMENT_OBJECT_SERIALIZE(NavMesh)

namespace
{
const int kQueryNodes = 2048;
const float kInfinity = std::numeric_limits<float>::infinity();

// Infinity in position and distance keeps a miss from reading as a near hit when a caller looks at
// the record and not at the return value.
void FillMiss(NavMeshHit& hit)
{
    hit.position = Vector3f(kInfinity, kInfinity, kInfinity);
    hit.normal = Vector3f::zero;
    hit.distance = kInfinity;
    hit.layerMask = 0;
    hit.hit = 0;
}
} // namespace

NavMesh::NavMesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_QueryExtents(1, 1, 1), m_Mesh(nullptr), m_Query(nullptr)
{
}

NavMesh::~NavMesh()
{
    Destroy();
}

template<class TransferFunction>
void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The byte array can end at any offset, so the stream is aligned before the heightmaps;
    // reading and writing share this order.
    transfer.Transfer(m_MeshData, "m_MeshData", kAlignAfterFlag);
    transfer.Align();
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
}

void NavMesh::OnAwake(int mode)
{
    Super::OnAwake(mode);
    Create();
}

// Rebuilds from m_MeshData, which SetMeshData only stores, so new bytes take effect when this
// runs. Empty data leaves the object without mesh or query, and no error is logged. If any later
// step fails, Destroy drops the half-built pair, so no mesh is left without its query.
void NavMesh::Create()
{
    Destroy();
    if (m_MeshData.empty())
        return;
    bool failed = true;
    m_Mesh = dtNewObject<dtTiledMesh>();
    if (m_Mesh != nullptr && !dtFailed(m_Mesh->LoadTileSet(m_MeshData.data(), int(m_MeshData.size()))))
    {
        m_Query = dtNewObject<dtMeshQuery>();
        if (m_Query != nullptr && !dtFailed(m_Query->Initialize(m_Mesh, kQueryNodes)))
            failed = false;
    }
    if (failed)
    {
        ErrorString("Creating NavMesh failed");
        Destroy();
        return;
    }
    // The snapping box comes from the agent size in the first tile: radius 0.5 and height 2 search
    // 0.5 sideways and 2 up and down. Without a tile header the unit box stays.
    m_QueryExtents = Vector3f(1, 1, 1);
    const dtTileSlot* slot = m_Mesh->SlotAt(0);
    if (slot != nullptr && slot->header != nullptr)
        m_QueryExtents = Vector3f(slot->header->walkableRadius, slot->header->walkableHeight,
                                  slot->header->walkableRadius);
    // The level's settings may have awoken before this asset; hand the new
    // mesh over then.
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    // Only the mesh the settings refer to is handed over. The zero test keeps a mesh with id 0
    // from matching a reference that also reads 0.
    if (settings != nullptr && settings->GetNavMeshReference().GetInstanceID() == GetInstanceID() &&
        GetInstanceID() != 0)
        settings->HandMeshToManager();
}

// The manager has to drop what depends on the mesh while the mesh still exists, so its cleanup
// comes before the deletes, and the query goes before the mesh it was initialized with. The
// pointers are nulled because Create and the destructor both come through here again and would
// otherwise delete twice.
void NavMesh::Destroy()
{
    if (m_Mesh != nullptr)
    {
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->CleanupMeshDependencies(m_Mesh);
    }
    dtDeleteObject(m_Query);
    dtDeleteObject(m_Mesh);
    m_Query = nullptr;
    m_Mesh = nullptr;
    m_QueryExtents = Vector3f(1, 1, 1);
}

bool NavMesh::SamplePosition(const Vector3f& position, NavMeshHit& hit, const dtPolyFilter& filter,
                             float maxDistance) const
{
    if (m_Query == nullptr)
        return false;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyId ref = 0;
    Vector3f nearest;
    m_Query->NearestPolygon(position.GetPtr(), extents, &filter, &ref, nearest.GetPtr());
    if (ref != 0)
    {
        // The search covers a box, but the limit is a true distance. With maxDistance 2, a nearest
        // point offset by 1.5 on x and z lies inside the box yet 2.12 away, so it counts as a
        // miss.
        const float distance = Magnitude(nearest - position);
        if (distance <= maxDistance)
        {
            hit.position = nearest;
            hit.normal = Vector3f::zero;
            hit.distance = distance;
            hit.layerMask = m_Query->PolygonFlags(ref);
            hit.hit = 1;
            return true;
        }
    }
    FillMiss(hit);
    return false;
}

bool NavMesh::DistanceToEdge(const Vector3f& position, NavMeshHit& hit, const dtPolyFilter& filter) const
{
    if (m_Query == nullptr)
        return false;
    dtPolyId ref = 0;
    Vector3f nearest;
    dtResult status = m_Query->NearestPolygon(position.GetPtr(), m_QueryExtents.GetPtr(), &filter, &ref,
                                              nearest.GetPtr());
    if (dtFailed(status) || ref == 0)
        return false;
    hit.distance = kInfinity;
    UInt32 flags = 0;
    status = m_Query->NearestBoundaryEdge(ref, nearest.GetPtr(), &filter, &flags, hit.normal.GetPtr(),
                                          hit.position.GetPtr());
    hit.layerMask = flags;
    // Measured from the caller's position and not from the snapped point, so any gap between the
    // two is part of the distance.
    hit.distance = Magnitude(hit.position - position);
    const bool found = !dtFailed(status);
    hit.hit = found ? 1 : 0;
    return found;
}

// The ray starts at the snapped source. False also comes back when there is no query or no polygon
// near the source, and in those cases hit is left as it was.
bool NavMesh::Raycast(const Vector3f& source, const Vector3f& target, NavMeshHit& hit,
                      const dtPolyFilter& filter) const
{
    if (m_Query == nullptr)
        return false;
    dtPolyId ref = 0;
    Vector3f start;
    dtResult status = m_Query->NearestPolygon(source.GetPtr(), m_QueryExtents.GetPtr(), &filter, &ref,
                                              start.GetPtr());
    if (dtFailed(status) || ref == 0)
        return false;
    // Starting at 1 means a trace that never lowers t reads as unblocked.
    float t = 1.0f;
    Vector3f normal = Vector3f::zero;
    UInt32 flags = 0;
    float cost = 0.0f;
    m_Query->TraceRayWithCost(ref, start.GetPtr(), target.GetPtr(), &filter, &t, normal.GetPtr(), &flags, &cost);
    hit.normal = normal;
    if (t < 1.0f)
    {
        // t is the share of the way from the snapped start to the target: from x 0 to x 8, a t of
        // 0.25 puts the hit at x 2. The height is blended the same way and not taken from the
        // surface.
        hit.position = start * (1.0f - t) + target * t;
        hit.layerMask = flags;
        hit.hit = 1;
        hit.distance = Magnitude(hit.position - source);
        return true;
    }
    hit.position = target;
    hit.layerMask = 0;
    hit.hit = 0;
    hit.distance = Magnitude(target - source);
    return false;
}

// Returns the polygon count, or 0 on failure. If either end finds no polygon, path is not touched,
// so a reused record keeps its former contents; a search that fails later marks it kPathInvalid.
int NavMesh::CalculatePolygonPath(const Vector3f& source, const Vector3f& target, const dtPolyFilter& filter,
                                  NavMeshPath& path) const
{
    if (m_Query == nullptr)
        return 0;
    dtPolyId endRef = 0, startRef = 0;
    Vector3f endPos, startPos;
    m_Query->NearestPolygon(target.GetPtr(), m_QueryExtents.GetPtr(), &filter, &endRef, endPos.GetPtr());
    if (endRef == 0)
        return 0;
    m_Query->NearestPolygon(source.GetPtr(), m_QueryExtents.GetPtr(), &filter, &startRef, startPos.GetPtr());
    if (startRef == 0)
        return 0;
    // Areas are always priced by the global layer costs.
    dtPolyFilter priced = filter;
    if (NavMeshLayers* layers = GetNavMeshLayersPtr())
        for (int i = 0; i < NavMeshLayers::kLayerCount; i++)
            priced.SetAreaCost(i, layers->GetLayer(i).cost);
    int count = 0;
    // Start, step and end form one search on the shared query and must run in this order. The
    // whole search happens inside this call.
    const dtResult started =
        m_Query->StartPathSearch(startRef, endRef, startPos.GetPtr(), endPos.GetPtr(), &priced);
    const dtResult stepped = m_Query->StepPathSearch(65535, nullptr);
    const dtResult ended = m_Query->EndPathSearch(path.polygons, &count, NavMeshPath::kMaxPolygons);
    if (count < 0 || count > NavMeshPath::kMaxPolygons)
        count = 0;
    // Records which state of the mesh the polygons belong to, so that a later change can be
    // noticed by comparing counters.
    path.meshCounter = m_Mesh->ChangeCounter();
    path.polygonCount = count;
    path.sourcePosition = startPos;
    path.targetPosition = endPos;
    if (dtFailed(started) || dtFailed(stepped) || dtFailed(ended))
    {
        path.status = kPathInvalid;
        return 0;
    }
    // A search that cannot reach the target ends on some other polygon, which is what marks the
    // path partial.
    path.status = (count >= 1 && path.polygons[count - 1] != endRef) ? kPathPartial : kPathComplete;
    return count;
}

int NavMesh::CalculatePathCorners(const NavMeshPath& path, Vector3f* corners, int maxCorners) const
{
    if (m_Query == nullptr || corners == nullptr || maxCorners <= 0)
        return 0;
    // A record from a script may carry any count: never read past its list.
    int count = path.polygonCount;
    if (count <= 0)
        return 0;
    if (count > NavMeshPath::kMaxPolygons)
        count = NavMeshPath::kMaxPolygons;
    int found = 0;
    // The corners are written as plain floats, which relies on Vector3f being three packed floats.
    // The end points are the snapped ones stored with the path.
    const dtResult status =
        m_Query->BuildCornerPath(path.sourcePosition.GetPtr(), path.targetPosition.GetPtr(), path.polygons, count,
                                 corners->GetPtr(), nullptr, nullptr, &found, maxCorners);
    if (dtFailed(status) || found < 0)
        return 0;
    return found > maxCorners ? maxCorners : found;
}

void NavMesh::Triangulate(std::vector<Vector3f>& vertices, std::vector<int>& indices) const
{
    vertices.clear();
    indices.clear();
    if (m_Mesh == nullptr || m_Query == nullptr)
        return;
    const int tiles = m_Mesh->LoadedTileCount();
    for (int t = 0; t < tiles; t++)
    {
        const dtTileSlot* slot = m_Mesh->SlotAt(t);
        if (slot == nullptr || slot->header == nullptr || slot->header->polyCount == 0)
            continue;
        const dtTileId base = m_Mesh->PolygonIdBase(slot);
        for (int p = 0; p < slot->header->polyCount; p++)
        {
            const dtNavPolygon& poly = slot->polys[p];
            if (poly.vertCount <= 2)
                continue;
            // The map lives for one polygon, so a vertex is emitted once per polygon but repeated
            // for its neighbours. Each copy gets its height from its own polygon.
            std::map<int, int> outputIndex;
            for (int v = 0; v < poly.vertCount; v++)
            {
                const int tileVertex = poly.verts[v];
                if (outputIndex.count(tileVertex))
                    continue;
                Vector3f vertex(slot->verts[tileVertex * 3], slot->verts[tileVertex * 3 + 1],
                                slot->verts[tileVertex * 3 + 2]);
                float height = vertex.y;
                // The tile's base id combined with the polygon index forms the full polygon id.
                // When no height is found, the vertex keeps its baked y.
                if (!dtFailed(m_Query->PolygonHeightAt(base | dtPolyId(p), vertex.GetPtr(), &height)))
                    vertex.y = height;
                outputIndex[tileVertex] = int(vertices.size());
                vertices.push_back(vertex);
            }
            // Fans the polygon out from its first vertex: 5 vertices give the triangles 0-1-2,
            // 0-2-3 and 0-3-4, so 9 indices.
            for (int k = 2; k < poly.vertCount; k++)
            {
                indices.push_back(outputIndex[poly.verts[0]]);
                indices.push_back(outputIndex[poly.verts[k - 1]]);
                indices.push_back(outputIndex[poly.verts[k]]);
            }
        }
    }
}

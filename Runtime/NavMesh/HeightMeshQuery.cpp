/*
 * Finds the ground height under a point inside a polygon from two sources: the tile's detail
 * triangles and the level's terrains. Init must supply both first; it keeps raw pointers, so the
 * query and the list have to outlive their use here. HeightAt forwards to GetHeight, which raises
 * the point, asks both sources and keeps one answer.
 */
#include "Runtime/NavMesh/HeightMeshQuery.h"

#include <cmath>

#include "External/Recast/Detour/Source/DetourMath.h"
#include "Runtime/Geometry/ModuleInterfaces.h"

void HeightMeshQuery::Init(const dtMeshQuery* query, const std::vector<HeightmapData>* heightmaps, float walkableClimb)
{
    m_Query = query;
    m_Heightmaps = heightmaps;
    // A climb of 0.4 gives 0.42, so ground a full step above the point still lies below the raised
    // sample.
    m_VerticalTolerance = walkableClimb * 1.05f;
}

dtResult HeightMeshQuery::HeightAt(dtPolyId ref, const float* pos, float* height) const
{
    return GetHeight(ref, Vector3f(pos[0], pos[1], pos[2]), height);
}

dtResult HeightMeshQuery::GetHeight(dtPolyId ref, const Vector3f& position, float* height) const
{
    // With a tolerance of 0.42 and y 10 the sample sits at 10.42. A mesh height of 10.1 and a
    // terrain height of 10.3 are then 0.32 and 0.12 away, so the terrain wins, as it also does on
    // a tie.
    const Vector3f sample(position.x, position.y + m_VerticalTolerance, position.z);
    float meshHeight = 0.0f, terrainHeight = 0.0f;
    const bool hasMesh = MeshHeight(ref, sample, meshHeight);
    const bool hasTerrain = TerrainHeight(sample, terrainHeight);
    if (hasMesh && hasTerrain)
    {
        *height = std::fabs(meshHeight - sample.y) < std::fabs(terrainHeight - sample.y) ? meshHeight : terrainHeight;
        return DT_SUCCESS;
    }
    if (hasMesh || hasTerrain)
    {
        *height = hasMesh ? meshHeight : terrainHeight;
        return DT_SUCCESS;
    }
    *height = position.y;
    return DT_FAILURE;
}

bool HeightMeshQuery::MeshHeight(dtPolyId ref, const Vector3f& point, float& height) const
{
    if (m_Query == nullptr || m_Query->Mesh() == nullptr)
        return false;
    const dtTileSlot* slot = nullptr;
    const dtNavPolygon* poly = nullptr;
    if (dtFailed(m_Query->Mesh()->DecodePolygon(ref, &slot, &poly)))
        return false;
    if (poly->IsOffMesh())
    {
        const float* a = &slot->verts[poly->verts[0] * 3];
        const float* b = &slot->verts[poly->verts[1] * 3];
        const float dA = dtVdist(point.GetPtr(), a);
        const float dB = dtVdist(point.GetPtr(), b);
        const float sum = dA + dB;
        // Blends the end heights by distance share: ends at 0 and 4 with distances 1 and 3 give 1.
        // A zero sum would divide by zero, so it takes the first end.
        height = sum > 0.0f ? a[1] + (b[1] - a[1]) * dA / sum : a[1];
        return true;
    }
    const int polyIndex = int(poly - slot->polys);
    if (slot->detailMeshes == nullptr || polyIndex >= slot->header->detailMeshCount)
        return false;
    const dtDetailSubMesh& sub = slot->detailMeshes[polyIndex];
    bool found = false;
    float best = 0.0f;
    for (int t = 0; t < sub.triCount; t++)
    {
        const uint16_t* tri = &slot->detailTris[(sub.triBase + t) * 4];
        const float* v[3];
        for (int k = 0; k < 3; k++)
        {
            // Corners below vertCount are the polygon's own vertices, the rest are extra detail
            // vertices: with 5 polygon vertices, corner 6 is extra vertex 1 of this submesh.
            if (tri[k] < poly->vertCount)
                v[k] = &slot->verts[poly->verts[tri[k]] * 3];
            else
                v[k] = &slot->detailVerts[(sub.vertBase + (tri[k] - poly->vertCount)) * 3];
        }
        float h = 0.0f;
        if (dtTriangleHeight(point.GetPtr(), v[0], v[1], v[2], h))
        {
            if (!found || std::fabs(h - point.y) < std::fabs(best - point.y))
                best = h;
            found = true;
        }
    }
    if (found)
        height = best;
    return found;
}

bool HeightMeshQuery::TerrainHeight(const Vector3f& point, float& height) const
{
    ITerrainManager* terrains = GetITerrainManager();
    if (m_Heightmaps == nullptr || terrains == nullptr || m_Heightmaps->empty())
        return false;
    bool found = false;
    float best = 0.0f;
    for (const HeightmapData& entry : *m_Heightmaps)
    {
        // Resolved on every query: a destroyed terrain is skipped, never read.
        Object* terrainData = entry.terrainData;
        if (terrainData == nullptr)
            continue;
        float h = 0.0f;
        if (!terrains->GetInterpolatedHeight(terrainData, entry.position, point, h))
            continue;
        // Ground at or above the raised point is ignored and the highest remaining wins: for
        // 10.42, terrains at 9, 10.3 and 11 give 10.3.
        if (h < point.y && (!found || h > best))
        {
            best = h;
            found = true;
        }
    }
    if (found)
        height = best;
    return found;
}

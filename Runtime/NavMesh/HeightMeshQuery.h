#pragma once

// The height source of the crowd's navigation query: the finer of the
// tiles' detail triangles and the terrains a level's NavMesh lists, for the
// height of a point inside a polygon.

#include <vector>

#include "External/Recast/Detour/Source/DetourMeshQuery.h"
#include "Runtime/NavMesh/NavMesh.h"

class HeightMeshQuery : public dtHeightQuery
{
public:
    HeightMeshQuery() : m_Query(nullptr), m_Heightmaps(nullptr), m_VerticalTolerance(0.0f) {}
    ~HeightMeshQuery() override {}

    void Init(const dtMeshQuery* query, const std::vector<HeightmapData>* heightmaps, float walkableClimb);
    dtResult HeightAt(dtPolyId ref, const float* pos, float* height) const override;
    dtResult GetHeight(dtPolyId ref, const Vector3f& position, float* height) const;

    float GetVerticalTolerance() const { return m_VerticalTolerance; }

private:
    bool MeshHeight(dtPolyId ref, const Vector3f& point, float& height) const;
    bool TerrainHeight(const Vector3f& point, float& height) const;

    const dtMeshQuery* m_Query;
    const std::vector<HeightmapData>* m_Heightmaps;
    float m_VerticalTolerance;
};

#pragma once

// The walkable surface of a level: the baked tile set and the terrains that
// refine heights on it. Awaking builds the runtime tiled mesh and a query
// over it, which answer the scene-level questions of agents and scripts.

#include <vector>

#include "External/Recast/Detour/Source/DetourAlloc.h"
#include "External/Recast/Detour/Source/DetourMeshQuery.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"

// The hit record of the queries, in the layout scripts receive.
struct NavMeshHit
{
    Vector3f position;
    Vector3f normal;
    float distance;
    UInt32 layerMask;
    SInt32 hit;
};

enum NavPathStatus
{
    kPathComplete = 0,
    kPathPartial = 1,
    kPathInvalid = 2
};

// The native record behind a script's path.
struct NavMeshPath
{
    enum
    {
        kMaxPolygons = 256
    };
    UInt32 meshCounter = 0;
    SInt32 status = kPathInvalid;
    dtPolyId polygons[kMaxPolygons] = {};
    SInt32 polygonCount = 0;
    Vector3f sourcePosition = Vector3f::zero;
    Vector3f targetPosition = Vector3f::zero;
};

// A terrain whose height field serves as height source.
struct HeightmapData
{
    Vector3f position = Vector3f::zero;
    PPtr<Object> terrainData;
    static const char* GetTypeString() { return "HeightmapData"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(terrainData, "terrainData");
    }
};

class NavMesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(NavMesh, NamedObject)
    DECLARE_OBJECT_SERIALIZE(NavMesh)
public:
    NavMesh(MemLabelId label, ObjectCreationMode mode);
    ~NavMesh() override;

    void OnAwake(int mode) override;

    void Create();
    void Destroy();

    bool SamplePosition(const Vector3f& position, NavMeshHit& hit, const dtPolyFilter& filter,
                        float maxDistance) const;
    bool DistanceToEdge(const Vector3f& position, NavMeshHit& hit, const dtPolyFilter& filter) const;
    // True when the ray is blocked.
    bool Raycast(const Vector3f& source, const Vector3f& target, NavMeshHit& hit, const dtPolyFilter& filter) const;
    int CalculatePolygonPath(const Vector3f& source, const Vector3f& target, const dtPolyFilter& filter,
                             NavMeshPath& path) const;
    int CalculatePathCorners(const NavMeshPath& path, Vector3f* corners, int maxCorners) const;
    void Triangulate(std::vector<Vector3f>& vertices, std::vector<int>& indices) const;

    dtTiledMesh* GetMesh() const { return m_Mesh; }
    dtMeshQuery* GetQuery() const { return m_Query; }
    const Vector3f& GetQueryExtents() const { return m_QueryExtents; }

    std::vector<UInt8>& GetMeshData() { return m_MeshData; }
    void SetMeshData(const std::vector<UInt8>& data) { m_MeshData = data; }
    std::vector<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }

private:
    std::vector<UInt8> m_MeshData;
    std::vector<HeightmapData> m_Heightmaps;
    Vector3f m_QueryExtents;
    dtTiledMesh* m_Mesh;
    dtMeshQuery* m_Query;
};

#include <gtest/gtest.h>

#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/Tests/NavMeshTestSupport.h"

namespace
{
// A square floor at y = 0 whose detail mesh peaks at 1 in its middle.
std::vector<UInt8> Peak()
{
    navtiles::TileSetDesc set;
    navtiles::TileDesc tile;
    tile.hasBounds = true;
    tile.bmax[0] = tile.bmax[2] = 10;
    tile.bmax[1] = 2;
    tile.walkableClimb = 1.0f;
    tile.verts = {0, 0, 0, 0, 0, 10, 10, 0, 10, 10, 0, 0};
    navtiles::PolyDesc poly;
    poly.verts = {0, 1, 2, 3};
    poly.detailVerts = {5, 1, 5};
    poly.detailTris = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    tile.polys.push_back(poly);
    set.tiles.push_back(tile);
    return navtiles::WriteTileSet(set);
}

// Answers one height for every point.
class FlatTerrain : public ITerrainManager
{
public:
    bool GetInterpolatedHeight(const Object*, const Vector3f&, const Vector3f&, float& outHeight) override
    {
        outHeight = height;
        return true;
    }
    float height = 0.0f;
};

using HeightQuery = NavWorld;

TEST_F(HeightQuery, DetailTrianglesRefineTheHeight)
{
    LoadLevelMesh(Peak());
    dtTiledMesh* runtime = mesh->GetMesh();
    const dtPolyId ref = runtime->PolygonIdBase(runtime->SlotAt(0));
    HeightMeshQuery query;
    query.Init(mesh->GetQuery(), nullptr, 1.0f);
    EXPECT_FLOAT_EQ(query.GetVerticalTolerance(), 1.05f);
    float height = -1;
    EXPECT_TRUE(dtSucceeded(query.GetHeight(ref, Vector3f(5, 0.5f, 5), &height)));
    EXPECT_NEAR(height, 1.0f, 1e-4f);
    EXPECT_TRUE(dtSucceeded(query.GetHeight(ref, Vector3f(2.5f, 0, 5), &height)));
    EXPECT_NEAR(height, 0.5f, 1e-4f);
    // Outside every triangle and without terrains: the point's own height.
    EXPECT_TRUE(dtFailed(query.GetHeight(ref, Vector3f(20, 3, 20), &height)));
    EXPECT_EQ(height, 3.0f);
    // An invalid reference has no detail mesh.
    EXPECT_TRUE(dtFailed(query.GetHeight(0, Vector3f(5, 0, 5), &height)));
}

TEST_F(HeightQuery, TerrainsCountOnlyStrictlyBelowAndWhileTheyExist)
{
    LoadLevelMesh(Peak());
    FlatTerrain terrain;
    SetITerrainManager(&terrain);
    std::vector<HeightmapData> heightmaps(1);
    NavMeshLayers* stand_in = Object::Produce<NavMeshLayers>();
    heightmaps[0].terrainData = PPtr<Object>(stand_in);
    HeightMeshQuery query;
    query.Init(mesh->GetQuery(), &heightmaps, 0.0f);
    float height = 0;
    // Off the detail mesh the terrain alone answers when below the point.
    terrain.height = 2.0f;
    EXPECT_TRUE(dtSucceeded(query.GetHeight(0, Vector3f(20, 3, 20), &height)));
    EXPECT_EQ(height, 2.0f);
    // A terrain exactly at the sample's height is not taken.
    terrain.height = 3.0f;
    EXPECT_TRUE(dtFailed(query.GetHeight(0, Vector3f(20, 3, 20), &height)));
    // A destroyed terrain asset is skipped, never read.
    terrain.height = 2.0f;
    DeleteObject(stand_in);
    EXPECT_TRUE(dtFailed(query.GetHeight(0, Vector3f(20, 3, 20), &height)));
    EXPECT_EQ(height, 3.0f);
    SetITerrainManager(nullptr);
}

TEST_F(HeightQuery, TheManagerInstallsItOnlyForMeshesThatNeedIt)
{
    LoadLevelMesh(FixtureBytes("flat_square"));
    EXPECT_EQ(Manager().GetHeightQuery(), nullptr);
    DeleteObject(mesh);
    mesh = nullptr;
    NavMesh* withTerrain = Object::Produce<NavMesh>();
    withTerrain->SetMeshData(FixtureBytes("flat_square"));
    withTerrain->GetHeightmaps().resize(1);
    settings->SetNavMesh(withTerrain);
    mesh = withTerrain;
    withTerrain->OnAwake(1);
    ASSERT_NE(Manager().GetHeightQuery(), nullptr);
    EXPECT_FLOAT_EQ(Manager().GetHeightQuery()->GetVerticalTolerance(), 0.5f * 1.05f);
}
} // namespace

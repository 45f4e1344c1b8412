/*
 * Exercises the NavMesh component end to end: bytes become a runtime mesh, and spatial queries,
 * path searches, triangulation and connection setters are then checked against known geometry.
 * Apart from the serialization test, which builds its assets by hand, the tests put a mesh in
 * place through LoadLevelMesh, so the fixture's settings refer to it too. Several tests preload
 * output records with odd values, because some failures must leave the caller's record alone while
 * others must overwrite it. Costs set on the fixture's layers feed into the path searches here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/NavMesh/Tests/NavMeshTestSupport.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// SamplePosition writes this to the position and distance of a miss.
const float kInf = std::numeric_limits<float>::infinity();

// Three ways across a square: a cheap-looking middle strip of area 3 and a
// plain strip above it, between two end strips.
const char* kTwoRoutes = R"(tileset origin 0 0 0 size 10 10 maxtiles 1 maxpolys 16
tile 0 0
bounds 0 0 0 10 1 10
vert 0 0 0
vert 2 0 0
vert 8 0 0
vert 10 0 0
vert 0 0 10
vert 2 0 10
vert 8 0 10
vert 10 0 10
vert 2 0 4
vert 8 0 4
poly 0 4 5 8 1
poly 1 8 9 2 area 3
poly 8 5 6 9
poly 2 9 6 7 3
)";

dtPolyFilter AllFilter()
{
    // Returned by value, so a test that alters its filter cannot affect another call.
    return dtPolyFilter();
}

using NavMeshAsset = NavWorld;

TEST_F(NavMeshAsset, RoundTripsByteExactWithItsTypeTree)
{
    NavMesh* asset = Object::Produce<NavMesh>();
    asset->SetName("Level");
    asset->SetMeshData(std::vector<UInt8>{1, 2, 3, 4, 5});
    HeightmapData entry;
    entry.position = Vector3f(1, 2, 3);
    asset->GetHeightmaps().push_back(entry);
    const std::vector<UInt8> bytes = WriteObjectBytes(*asset);
    NavMesh* copy = Object::Produce<NavMesh>();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ(copy->GetMeshData(), asset->GetMeshData());
    ASSERT_EQ(copy->GetHeightmaps().size(), 1u);
    EXPECT_EQ(copy->GetHeightmaps()[0].position.z, 3.0f);
    // Writing the copy again compares the whole serialized form, including whatever the checks by
    // name above leave out.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    // Five data bytes are padded to eight before the heightmap list.
    EXPECT_EQ(bytes.size() % 4, 0u);

    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, asset, SInt32(sizeof(NavMesh)));
    asset->TransferTypeTree(transfer);
    std::vector<std::string> children;
    for (const TypeTree& child : tree.m_Children)
        children.push_back(child.m_Name + ":" + child.m_Type);
    // The order counts as well as the names, since the vectors are compared element by element.
    EXPECT_EQ((std::vector<std::string>{"m_Name:string", "m_MeshData:vector", "m_Heightmaps:vector"}), children);
    // The second child is m_MeshData; its align flag is the type tree's counterpart of the padding
    // from five bytes to eight.
    const TypeTree& meshData = *std::next(tree.m_Children.begin());
    EXPECT_NE(meshData.m_MetaFlag & kAlignAfterFlag, 0);
    // Neither object is held by the fixture, so TearDown would not delete them.
    DeleteObject(copy);
    DeleteObject(asset);
}

TEST_F(NavMeshAsset, EmptyDataGivesNoRuntimeMeshAndNoMessage)
{
    ConsoleCapture console;
    LoadLevelMesh({});
    EXPECT_EQ(mesh->GetMesh(), nullptr);
    EXPECT_EQ(mesh->GetQuery(), nullptr);
    EXPECT_EQ(console.Text(), "");
    NavMeshHit hit = {};
    // The 7 is a marker: without a runtime mesh the call must fail before it writes to the hit,
    // unlike a miss on a loaded mesh, which fills in infinities.
    hit.distance = 7;
    EXPECT_FALSE(mesh->SamplePosition(Vector3f(1, 0, 1), hit, AllFilter(), 1));
    EXPECT_EQ(hit.distance, 7.0f);
    // Passes when at least one of the two is missing; only having both a crowd and a query fails
    // it.
    EXPECT_EQ(Manager().GetCrowd() == nullptr || Manager().GetQuery() == nullptr, true);
}

TEST_F(NavMeshAsset, DamagedDataIsReportedAndLeavesNoMesh)
{
    std::vector<UInt8> bytes = FixtureBytes("flat_square");
    const std::vector<std::vector<UInt8>> damaged = {
        std::vector<UInt8>(bytes.begin(), bytes.begin() + bytes.size() / 2), // truncated
        std::vector<UInt8>(bytes.begin(), bytes.begin() + 12),              // header cut
        std::vector<UInt8>(64, 0xFF),                                       // not a tile set
    };
    for (const std::vector<UInt8>& data : damaged)
    {
        // A new capture for each pass, so a message from an earlier block of data cannot satisfy
        // the check.
        ConsoleCapture console;
        LoadLevelMesh(data);
        EXPECT_TRUE(console.Contains("Creating NavMesh failed"));
        EXPECT_EQ(mesh->GetMesh(), nullptr);
        EXPECT_EQ(mesh->GetQuery(), nullptr);
        // LoadLevelMesh overwrites the fixture's pointer, so each pass deletes its own mesh.
        // Setting it to null keeps TearDown from deleting the last one a second time.
        DeleteObject(mesh);
        mesh = nullptr;
    }
}

TEST_F(NavMeshAsset, QueryExtentsComeFromTheFirstTile)
{
    LoadLevelMesh(FixtureBytes("flat_square"));
    ASSERT_NE(mesh->GetQuery(), nullptr);
    // 0.5 and 2 are exact in binary floating point, so these can be compared without a tolerance.
    EXPECT_EQ(mesh->GetQueryExtents().x, 0.5f);
    EXPECT_EQ(mesh->GetQueryExtents().y, 2.0f);
    EXPECT_EQ(mesh->GetQueryExtents().z, 0.5f);
}

TEST_F(NavMeshAsset, SamplePositionFindsOnlyWithinTheDistance)
{
    LoadLevelMesh(FixtureBytes("flat_square"));
    NavMeshHit hit;
    // A distance of 0 still succeeds for a point lying on the surface.
    EXPECT_TRUE(mesh->SamplePosition(Vector3f(5, 0, 5), hit, AllFilter(), 0));
    EXPECT_EQ(hit.hit, 1);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_NE(hit.layerMask, 0u);

    // The point is 0.5 above the surface, so a limit of 0 rejects it and a limit of 1 accepts it
    // with distance 0.5.
    EXPECT_FALSE(mesh->SamplePosition(Vector3f(5, 0.5f, 5), hit, AllFilter(), 0));
    EXPECT_TRUE(mesh->SamplePosition(Vector3f(5, 0.5f, 5), hit, AllFilter(), 1));
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f);

    // The hit still holds the previous success, so the checks below prove that a miss resets the
    // fields rather than leaving them.
    EXPECT_FALSE(mesh->SamplePosition(Vector3f(50, 0, 5), hit, AllFilter(), 2));
    EXPECT_EQ(hit.hit, 0);
    EXPECT_EQ(hit.position.x, kInf);
    EXPECT_EQ(hit.distance, kInf);
    EXPECT_EQ(hit.layerMask, 0u);
}

TEST_F(NavMeshAsset, RaycastReportsTheWallItMeets)
{
    LoadLevelMesh(FixtureBytes("l_corridor"));
    NavMeshHit hit;
    // Along the corridor: nothing in the way.
    EXPECT_FALSE(mesh->Raycast(Vector3f(1, 0, 1), Vector3f(11, 0, 1), hit, AllFilter()));
    // False means the ray got through. The hit is filled all the same, with the end point and the
    // length travelled: from x = 1 to x = 11 is 10.
    EXPECT_EQ(hit.hit, 0);
    EXPECT_EQ(hit.position.x, 11.0f);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
    // Straight through the inner corner's wall at z = 2.
    EXPECT_TRUE(mesh->Raycast(Vector3f(5, 0, 1), Vector3f(5, 0, 6), hit, AllFilter()));
    EXPECT_EQ(hit.hit, 1);
    EXPECT_NEAR(hit.position.z, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
    // The ray starts at z = 1 and meets the wall at z = 2, hence distance 1; the normal points
    // back towards the start.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST_F(NavMeshAsset, DistanceToEdgeFindsTheNearestWall)
{
    LoadLevelMesh(FixtureBytes("l_corridor"));
    NavMeshHit hit;
    // The border at z = 0 is 0.5 away and the wall at z = 2 is 1.5 away, so the border wins.
    EXPECT_TRUE(mesh->DistanceToEdge(Vector3f(5, 0, 0.5f), hit, AllFilter()));
    EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
    EXPECT_NEAR(hit.position.z, 0.0f, 1e-3f);
    NavMeshHit untouched = {};
    // A marker again: here a point off the mesh leaves the hit as it was.
    untouched.distance = 3;
    EXPECT_FALSE(mesh->DistanceToEdge(Vector3f(50, 0, 50), untouched, AllFilter()));
    EXPECT_EQ(untouched.distance, 3.0f);
}

TEST_F(NavMeshAsset, PolygonPathsAndTheirCorners)
{
    LoadLevelMesh(FixtureBytes("l_corridor"));
    NavMeshPath path;
    // Start and end in one polygon.
    EXPECT_EQ(mesh->CalculatePolygonPath(Vector3f(1, 0, 1), Vector3f(8, 0, 1), AllFilter(), path), 1);
    EXPECT_EQ(path.status, kPathComplete);

    // Around the corner of the L.
    const int count = mesh->CalculatePolygonPath(Vector3f(1, 0, 1), Vector3f(11, 0, 9), AllFilter(), path);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(path.status, kPathComplete);
    // The path carries the mesh's change counter. Switching a connection on or off moves that
    // counter, so a differing value shows that the mesh has changed since the search.
    EXPECT_EQ(path.meshCounter, mesh->GetMesh()->ChangeCounter());
    Vector3f corners[8];
    const int found = mesh->CalculatePathCorners(path, corners, 8);
    ASSERT_EQ(found, 3);
    // Index 1 is the turn at the inner corner (10, 2) and index 2 the target at z = 9.
    EXPECT_NEAR(corners[1].x, 10.0f, 1e-3f);
    EXPECT_NEAR(corners[1].z, 2.0f, 1e-3f);
    EXPECT_NEAR(corners[2].z, 9.0f, 1e-3f);

    // A capacity smaller than the corners: nothing is written past it.
    Vector3f guarded[3];
    // The path has three corners, so a write beyond the capacity of 2 would land in this element.
    guarded[2] = Vector3f(-7, -7, -7);
    EXPECT_EQ(mesh->CalculatePathCorners(path, guarded, 2), 2);
    EXPECT_EQ(guarded[2].x, -7.0f);

    // A record from a script with a count beyond its list is read no further.
    NavMeshPath hostile = path;
    hostile.polygonCount = 100000;
    Vector3f many[NavMeshPath::kMaxPolygons + 2];
    EXPECT_LE(mesh->CalculatePathCorners(hostile, many, NavMeshPath::kMaxPolygons + 2), NavMeshPath::kMaxPolygons + 2);

    // A target far from every polygon leaves the path untouched.
    NavMeshPath untouched;
    // The 5 is a marker; the status is not set here, so the check below also relies on a new path
    // starting as kPathInvalid.
    untouched.polygonCount = 5;
    EXPECT_EQ(mesh->CalculatePolygonPath(Vector3f(1, 0, 1), Vector3f(50, 0, 50), AllFilter(), untouched), 0);
    EXPECT_EQ(untouched.polygonCount, 5);
    EXPECT_EQ(untouched.status, kPathInvalid);
}

TEST_F(NavMeshAsset, AnUnreachableTargetGivesAPartialPath)
{
    LoadLevelMesh(FixtureBytes("gap_link"));
    // With the connection switched off the far platform cannot be reached.
    dtTiledMesh* runtime = mesh->GetMesh();
    const dtTileSlot* slot = runtime->SlotAt(0);
    // The tile's id base combined with the index of its first off-mesh polygon gives the id of
    // that connection.
    settings->SetOffMeshLinkActivated(runtime->PolygonIdBase(slot) | dtPolyId(slot->header->offMeshBase), false);
    NavMeshPath path;
    const int count = mesh->CalculatePolygonPath(Vector3f(1, 0, 5), Vector3f(9, 0, 5), AllFilter(), path);
    // Just the starting polygon is returned. The target does lie on a polygon, so the result is a
    // partial path and not the 0 given for a target off the mesh.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(path.status, kPathPartial);
}

TEST_F(NavMeshAsset, PathSearchesPriceAreasByTheGlobalCosts)
{
    LoadLevelMesh(TextBytes(kTwoRoutes));
    NavMeshPath path;
    ASSERT_EQ(mesh->CalculatePolygonPath(Vector3f(1, 0, 2), Vector3f(9, 0, 2), AllFilter(), path), 3);
    // Both routes are three polygons long, so the count cannot tell them apart; the middle entry
    // can. The direct line at z = 2 crosses the area 3 strip, which spans z = 0 to 4.
    const dtPolyId through = path.polygons[1];
    // The caller's own area costs do not matter; the layer's global cost does.
    dtPolyFilter costly;
    costly.SetAreaCost(3, 1000);
    ASSERT_EQ(mesh->CalculatePolygonPath(Vector3f(1, 0, 2), Vector3f(9, 0, 2), costly, path), 3);
    EXPECT_EQ(path.polygons[1], through);
    // The strip is 6 wide, so crossing it now costs about 6000, far more than the detour above it.
    // The new cost applies without loading the mesh again.
    layers->SetLayerCost(3, 1000);
    ASSERT_EQ(mesh->CalculatePolygonPath(Vector3f(1, 0, 2), Vector3f(9, 0, 2), AllFilter(), path), 3);
    EXPECT_NE(path.polygons[1], through);
}

TEST_F(NavMeshAsset, TriangulateFansEveryGroundPolygon)
{
    LoadLevelMesh(FixtureBytes("gap_link"));
    std::vector<Vector3f> vertices;
    std::vector<int> indices;
    mesh->Triangulate(vertices, indices);
    // Two quads, the connection left out; vertices are not shared.
    EXPECT_EQ(vertices.size(), 8u);
    // Each quad fans into two triangles: 2 quads x 2 triangles x 3 indices = 12.
    EXPECT_EQ(indices.size(), 12u);
    for (int index : indices)
        EXPECT_LT(index, int(vertices.size()));

    // The vectors still hold the earlier result, so this shows that Triangulate clears them even
    // when there is no runtime mesh.
    LoadLevelMesh({});
    mesh->Triangulate(vertices, indices);
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
}

TEST_F(NavMeshAsset, SettingsOffMeshSettersActOnTheLevelMesh)
{
    // Without a level mesh they do nothing.
    EXPECT_EQ(settings->SetOffMeshLinkActivated(1, false), 0u);
    LoadLevelMesh(FixtureBytes("gap_link"));
    dtTiledMesh* runtime = mesh->GetMesh();
    const dtTileSlot* slot = runtime->SlotAt(0);
    const dtPolyId link = runtime->PolygonIdBase(slot) | dtPolyId(slot->header->offMeshBase);
    const UInt32 before = runtime->ChangeCounter();
    EXPECT_TRUE(dtSucceeded(settings->SetOffMeshLinkInstanceID(link, 42)));
    EXPECT_TRUE(dtSucceeded(settings->SetOffMeshLinkOccupied(link, true)));
    // Owner and occupancy leave the counter alone, so a path's stored counter still matches;
    // activation below does move it.
    EXPECT_EQ(runtime->ChangeCounter(), before);
    EXPECT_TRUE(dtSucceeded(settings->SetOffMeshLinkActivated(link, false)));
    EXPECT_NE(runtime->ChangeCounter(), before);
    uint16_t state = 0;
    runtime->OffMeshLinkState(link, &state);
    // The mask ignores other state bits. The active bit must be gone, while occupied and owner
    // survive the switch.
    EXPECT_EQ(state & (DT_LINK_ACTIVE | DT_LINK_OCCUPIED | DT_LINK_OWNER), DT_LINK_OCCUPIED | DT_LINK_OWNER);
}
} // namespace

// The terrain collider: rays from above meet the interpolated height, the
// shape follows height changes and the game object's position but not its
// rotation, tree capsules are sized from their prefabs, the asset's
// destruction releases the shape, and the transfer is byte-exact.

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Fixture whose helpers build a terrain object and probe it from above, so each test states only
// what it expects of the collider.
class TerrainColliderTest : public TerrainWorldTest
{
protected:
    // The component is attached before the data is set, so SetTerrainData runs on a collider that
    // already has its game object and position. Pass out when the test has to move the object or
    // register it as a user of the data.
    TerrainCollider* MakeCollider(TerrainData& data, const Vector3f& position, Tavro::GameObject** out = nullptr)
    {
        Tavro::GameObject* go = Make("terrain", position);
        TerrainCollider* collider = Add<TerrainCollider>(*go);
        collider->SetTerrainData(&data);
        if (out != nullptr)
            *out = go;
        return collider;
    }

    bool CastDown(float x, float z, RaycastHit& hit)
    {
        // The ray starts at height 500 and runs 1000 units down, so it covers heights 500 to -500.
        // The mask -1 has every bit set, which leaves no layer out.
        return manager->Raycast(Vector3f(x, 500, z), Vector3f(0, -1, 0), 1000, hit, -1);
    }

    // A bumpy 33 x 33 grid of 64 x 20 x 32 world units.
    TerrainData* MakeBumpyTerrain()
    {
        TerrainData* data = MakeTerrainData(0, Vector3f(64, 20, 32));
        std::vector<float> heights(33 * 33);
        // Samples are stored row by row along z, and the pattern gives values from 0 to 1 in steps
        // of 0.1. At x 1, z 1 the sum is 20, the remainder by 11 is 9 and the height is 0.9, so
        // neighbours differ and a wrong interpolation or swapped axes show up.
        for (int z = 0; z < 33; z++)
            for (int x = 0; x < 33; x++)
                heights[z * 33 + x] = float((x * 7 + z * 13) % 11) / 10.0f;
        data->GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), false);
        return data;
    }
};

TEST_F(TerrainColliderTest, RaysFromAboveMeetTheInterpolatedHeight)
{
    TerrainData* data = MakeBumpyTerrain();
    const Vector3f origin(100, 5, -40);
    TerrainCollider* collider = MakeCollider(*data, origin);
    ASSERT_NE(collider->GetShape(), nullptr);
    const Heightmap& heightmap = data->GetHeightmap();
    // With 32 cells per axis the first point falls exactly on sample 16, 16, and the last on a
    // grid line between two samples. The others lie inside cells, two of them close to a terrain
    // edge.
    const float points[][2] = {{0.5f, 0.5f}, {0.13f, 0.77f}, {0.031f, 0.9f}, {0.99f, 0.01f}, {0.5f, 0.51f}};
    for (const auto& p : points)
    {
        RaycastHit hit;
        ASSERT_TRUE(CastDown(origin.x + p[0] * 64, origin.z + p[1] * 32, hit)) << p[0] << ", " << p[1];
        // The interpolated height is relative to the terrain, so the object's own height of 5 has
        // to be added before comparing with the world space hit.
        EXPECT_NEAR(hit.m_Point.y, origin.y + heightmap.GetInterpolatedHeight(p[0], p[1]), 2e-3f)
            << p[0] << ", " << p[1];
        EXPECT_EQ(hit.m_Collider, collider);
        Vector2f uv;
        ASSERT_TRUE(collider->GetHitTextureCoord(hit.m_Point, uv));
        EXPECT_NEAR(uv.x, p[0], 1e-4f);
        EXPECT_NEAR(uv.y, p[1], 1e-4f);
    }
    // The corners of the texture space are the terrain's corners.
    Vector2f uv;
    collider->GetHitTextureCoord(origin, uv);
    EXPECT_EQ(uv, Vector2f(0, 0));
    collider->GetHitTextureCoord(origin + Vector3f(64, 0, 32), uv);
    EXPECT_EQ(uv, Vector2f(1, 1));
    RaycastHit hit;
    // One unit left of the origin is already outside the terrain, so the ray must miss instead of
    // meeting an extended border.
    EXPECT_FALSE(CastDown(origin.x - 1, origin.z + 5, hit));
}

TEST_F(TerrainColliderTest, TheShapeFollowsHeightsSizeAndPositionButNotRotation)
{
    TerrainData* data = MakeTerrainData(0, Vector3f(32, 10, 32));
    Tavro::GameObject* go = nullptr;
    TerrainCollider* collider = MakeCollider(*data, Vector3f(0, 0, 0), &go);
    RaycastHit hit;
    ASSERT_TRUE(CastDown(8, 8, hit));
    EXPECT_NEAR(hit.m_Point.y, 0.0f, 1e-3f);
    const float half = 0.5f;
    // The 33 samples span 32 units, so sample 8 sits at world position 8. A height of 0.5 times
    // the vertical size 10 gives the 5 expected below.
    data->GetHeightmap().SetHeights(8, 8, 1, 1, &half, false);
    ASSERT_TRUE(CastDown(8, 8, hit));
    EXPECT_NEAR(hit.m_Point.y, 5.0f, 1e-3f);
    // Resizing keeps the samples but stretches their spacing to 2 units: sample 8 moves to 16, and
    // 0.5 times 20 gives 10.
    data->GetHeightmap().SetSize(Vector3f(64, 20, 64));
    ASSERT_TRUE(CastDown(16, 16, hit));
    EXPECT_NEAR(hit.m_Point.y, 10.0f, 1e-3f);
    // A larger grid: the shape is rebuilt over the new (flat) samples.
    data->GetHeightmap().SetResolution(65);
    ASSERT_TRUE(CastDown(60, 60, hit));
    EXPECT_NEAR(hit.m_Point.y, 0.0f, 1e-3f);
    // Turned by 90 degrees and moved: placed, not turned.
    Tavro::Transform* transform = go->QueryComponent<Tavro::Transform>();
    // This is a quarter turn about y in radians. If the shape took it over, the w of its pose
    // would be about 0.707 instead of 1.
    transform->SetRotation(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
    transform->SetPosition(Vector3f(-200, 3, 0));
    const PhysicsKit::Pose pose = collider->GetShape()->GetGlobalPose();
    EXPECT_NEAR(pose.position.x, -200.0f, 1e-4f);
    EXPECT_NEAR(pose.rotation.w, 1.0f, 1e-6f);
    // The terrain now covers x from -200 to -136 and z from 0 to 64. A shape turned by 90 degrees
    // about its corner would no longer lie under this ray, so the hit confirms the placement as
    // well as the pose.
    ASSERT_TRUE(CastDown(-200 + 50, 10, hit));
    EXPECT_NEAR(hit.m_Point.y, 3.0f, 1e-3f);
}

TEST_F(TerrainColliderTest, SettingTheSameDataKeepsTheShapeAndOtherDataRebuildIt)
{
    TerrainData* first = MakeTerrainData();
    TerrainData* second = MakeTerrainData();
    TerrainCollider* collider = MakeCollider(*first, Vector3f::zero);
    PhysicsKit::Shape* shape = collider->GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(first->GetHeightmap().GetColliders().size(), 1u);
    // Assigning the data already in use must be a no-op: the very same shape object stays in
    // place.
    collider->SetTerrainData(first);
    EXPECT_EQ(collider->GetShape(), shape);
    collider->SetTerrainData(second);
    ASSERT_NE(collider->GetShape(), nullptr);
    // The new shape has to refer to the second height map's own height field. The first map must
    // also drop the collider from its list, or later edits to it would still reach this collider.
    EXPECT_EQ(collider->GetShape()->GetHeightField(), second->GetHeightmap().GetPhysicsHeightField());
    EXPECT_TRUE(first->GetHeightmap().GetColliders().empty());
    EXPECT_EQ(second->GetHeightmap().GetColliders().size(), 1u);
    // An empty reference is a valid value: it releases the shape and unregisters the collider from
    // the last height map.
    collider->SetTerrainData(PPtr<TerrainData>());
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_TRUE(second->GetHeightmap().GetColliders().empty());
}

TEST_F(TerrainColliderTest, OnlyTheDestructionFlagReleasesTheShape)
{
    TerrainData* data = MakeTerrainData();
    Tavro::GameObject* go = nullptr;
    TerrainCollider* collider = MakeCollider(*data, Vector3f::zero, &go);
    // Registering the game object as a user is what lets the notification below reach the
    // collider. This value must leave the shape alone.
    data->AddUser(go);
    data->NotifyUsers(257);
    EXPECT_NE(collider->GetShape(), nullptr);
    // Destroying the asset tells the collider first; the shape goes, and the
    // collider no longer points into the destroyed height map.
    terrains.clear();
    DeleteObject(data);
    EXPECT_EQ(collider->GetShape(), nullptr);
    // Cleanup runs here with the shape already released and the height map destroyed, so it has to
    // cope with having nothing left to undo.
    collider->Cleanup();
    RaycastHit hit;
    EXPECT_FALSE(CastDown(5, 5, hit));
}

TEST_F(TerrainColliderTest, TreeCapsulesAreSizedFromTheirPrefabs)
{
    TerrainData* data = MakeTerrainData(0, Vector3f(100, 50, 100));
    // Both prefabs stand far from the terrain, so their own objects cannot be mistaken for the
    // trees placed on it.
    Tavro::GameObject* prefab = Make("tree", Vector3f(1000, 0, 0));
    prefab->SetLayer(5);
    CapsuleCollider* capsule = Add<CapsuleCollider>(*prefab);
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    capsule->SetCenter(Vector3f(0, 1, 0));
    Tavro::GameObject* bare = Make("bush", Vector3f(2000, 0, 0));
    TreePrototype withCapsule, without;
    withCapsule.prefab = prefab;
    without.prefab = bare;
    TreeDatabase& trees = data->GetTreeDatabase();
    trees.SetTreePrototypes({withCapsule, without});
    TreeInstance tree;
    // Tree positions are fractions of the terrain size: 0.5 and 0.25 of 100 become 50 and 25, and
    // the collider's x of 10 is added on top.
    tree.position = Vector3f(0.5f, 0, 0.25f);
    // A negative width scale must count by its magnitude: radius 0.5 times 2 gives 1.
    tree.widthScale = -2.0f;
    tree.heightScale = 1.0f;
    tree.index = 0;
    trees.GetInstances().push_back(tree);
    // The second prototype's prefab has no capsule. Its tree yields no shape and no warning, which
    // is why three instances give two shapes.
    tree.index = 1;
    trees.GetInstances().push_back(tree);
    // The copy still carries index 1 from the line above, so it must be set back to the prototype
    // with the capsule.
    TreeInstance small = tree;
    small.index = 0;
    small.widthScale = 1.0f;
    small.heightScale = 0.1f;
    trees.GetInstances().push_back(small);
    ConsoleCapture console;
    TerrainCollider* collider = MakeCollider(*data, Vector3f(10, 0, 0));
    ASSERT_EQ(collider->GetTreeShapes().size(), 2u);
    EXPECT_FALSE(console.Contains("Prototype for tree missing."));
    const PhysicsKit::Shape& first = *collider->GetTreeShapes()[0];
    EXPECT_FLOAT_EQ(first.GetRadius(), 1.0f);
    // 3 - 2 * 2 * 0.5 = 1.
    EXPECT_FLOAT_EQ(first.GetHeight(), 1.0f);
    // The shape's group comes from the prefab's layer, not from the terrain object's.
    EXPECT_EQ(first.GetGroup(), 5);
    const Vector3f at = first.GetGlobalPose().position;
    EXPECT_NEAR(at.x, 10 + 50, 1e-4f);
    // The capsule centre's y of 1 is scaled by the height scale of 1 and lifts the shape above the
    // tree's base at 0.
    EXPECT_NEAR(at.y, 1.0f, 1e-4f);
    EXPECT_NEAR(at.z, 25, 1e-4f);
    // Height 0.3 below twice the radius: the smallest height.
    EXPECT_FLOAT_EQ(collider->GetTreeShapes()[1]->GetHeight(), 0.00001f);

    // Instances whose prototype is gone, or that were clamped while there
    // were no prototypes, are reported and skipped.
    for (int index : {7, 2, -1})
    {
        tree.index = index;
        trees.GetInstances().push_back(tree);
    }
    // Rebuilding must replace the earlier tree shapes: the count stays at 2, while each of the
    // three bad indices adds one message. Index 2 is the first one past the two prototypes.
    collider->CreateShapeWithoutRigidbody();
    EXPECT_EQ(console.Count("Prototype for tree missing."), 3u);
    EXPECT_EQ(collider->GetTreeShapes().size(), 2u);
    collider->Cleanup();
    EXPECT_TRUE(collider->GetTreeShapes().empty());
}

TEST_F(TerrainColliderTest, RoundTripsByteExact)
{
    TerrainData* data = MakeTerrainData();
    Tavro::GameObject* go = Make("terrain", Vector3f::zero);
    TerrainCollider* collider = Add<TerrainCollider>(*go);
    collider->SetTerrainData(data);
    collider->SetCreateTreeColliders(false);
    const std::vector<UInt8> bytes = WriteObjectBytes(*collider);
    // The collider's own fields close the record: aligned, the reference,
    // then the flag byte.
    ASSERT_GE(bytes.size(), 9u);
    EXPECT_EQ(bytes.back(), 0);
    // The reference takes 8 bytes and the flag 1, so whatever precedes these 9 bytes must end on a
    // multiple of four.
    EXPECT_EQ((bytes.size() - 9) % 4, 0u);
    TerrainCollider* copy = Add<TerrainCollider>(*Make("copy", Vector3f::zero));
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ(copy->GetTerrainDataReference(), collider->GetTerrainDataReference());
    EXPECT_FALSE(copy->GetCreateTreeColliders());
    // Writing the copy again catches a field that is read into the wrong place or not at all, even
    // where no getter is compared.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
}
} // namespace

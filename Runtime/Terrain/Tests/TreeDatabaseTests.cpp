// The tree database's prepared prototypes: the mesh, the two material copies
// of every material with their colours and cut-offs, the sizes from the
// mesh's bounds, the failures that leave a prototype undrawable, and the
// clamping of instance indices.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/Tests/TreeTestSupport.h"

namespace
{
class TreeDatabaseTest : public TreeWorldTest
{
};

TEST_F(TreeDatabaseTest, PreparedPrototypesCopyEveryMaterialTwiceAndMeasureTheMesh)
{
    Shader* leaves = AddTreeShaders();
    Shader* plain = AddShader("Test/Plain", "SubShader { Pass { } }");
    // The first material sets both a colour and a cut-off while the second sets neither, so one
    // prefab covers the copied values and the defaults.
    Material* green = MakeMaterial(leaves);
    green->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.2f, 0.8f, 0.1f, 1.0f));
    green->SetFloat(FastPropertyName("_Cutoff"), 0.4f);
    Material* bark = MakeMaterial(plain);
    // Off-centre in x: the widest side sets the billboard width.
    Mesh* mesh = MakeMesh(Vector3f(-1, 0, -0.5f), Vector3f(3, 8, 0.5f), 2);
    Tavro::GameObject* prefab = MakePrefab("oak", mesh, {green, bark});
    TerrainData* data = MakeTerrainData();
    TreeDatabase& trees = data->GetTreeDatabase();
    TreePrototype prototype;
    prototype.prefab = prefab;
    prototype.bendFactor = 2.5f;
    // The capture must exist before the prototypes are set, because setting them prepares them at
    // once and logs during that call.
    LogCapture log;
    trees.SetTreePrototypes({prototype});
    // This message is a warning and not a failure: the plain bark material is still copied, as the
    // checks below show.
    EXPECT_NE(log.Text().find("The tree oak must use the Nature/Soft Occlusion shader."), std::string::npos)
        << log.Text();

    ASSERT_EQ(trees.GetPreparedPrototypes().size(), 1u);
    const TreeDatabase::PreparedPrototype& p = trees.GetPreparedPrototypes()[0];
    EXPECT_EQ(p.mesh, PPtr<Mesh>(mesh));
    ASSERT_EQ(p.meshMaterials.size(), 2u);
    ASSERT_EQ(p.billboardMaterials.size(), 2u);
    struct Case
    {
        ColorRGBAf color;
        float cutoffScale;
        const char* billboardShader;
    };
    // The scale is 0.5 over the material's own cut-off, here 0.5 / 0.4 = 1.25, and 1 when the
    // material has none.
    const Case cases[] = {
        {ColorRGBAf(0.2f, 0.8f, 0.1f, 1.0f), 0.5f / 0.4f, "Hidden/Test/Leaves Rendertex"},
        // No "_Color", no "_Cutoff", no billboard shader: the copy keeps its own.
        {ColorRGBAf(1, 1, 1, 1), 1.0f, "Test/Plain"},
    };
    for (size_t j = 0; j < 2; j++)
    {
        const Case& c = cases[j];
        EXPECT_FLOAT_EQ(p.baseColors[j].g, c.color.g) << j;
        EXPECT_FLOAT_EQ(p.baseColors[j].r, c.color.r) << j;
        EXPECT_FLOAT_EQ(p.cutoffScales[j], c.cutoffScale) << j;
        for (Material* copy : {p.meshMaterials[j], p.billboardMaterials[j]})
        {
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->GetHideFlags(), 13);
            // The copies are separate objects, so changing one of them leaves the material of the
            // prefab as it was.
            EXPECT_NE(copy, j == 0 ? green : bark);
        }
        // The mesh copy keeps the source shader; just the billboard copy may switch to another
        // one.
        EXPECT_EQ(p.meshMaterials[j]->GetShader(), j == 0 ? leaves : plain);
        EXPECT_EQ(p.billboardMaterials[j]->GetShader()->GetShaderName(), c.billboardShader);
    }
    // Centre (1, 4, 0), extents (2, 4, 0.5).
    EXPECT_FLOAT_EQ(p.boundsHeight, 8.0f);
    // Top is centre plus extent in y, 4 + 4 = 8. It equals the height here because the mesh starts
    // at y = 0.
    EXPECT_FLOAT_EQ(p.boundsTop, 8.0f);
    // The half width is the farthest reach from the trunk's axis, not from the mesh's centre: 1 +
    // 2 = 3 in x against 0 + 0.5 in z. The width is then 1.9 * 3 = 5.7, and 5.7 / 8 = 0.7125 is
    // its ratio to the height.
    EXPECT_FLOAT_EQ(p.billboardWidth, 1.9f * 3.0f);
    EXPECT_FLOAT_EQ(p.widthToHeight, 1.9f * 3.0f / 8.0f);
    EXPECT_FLOAT_EQ(p.bendFactor, 2.5f);

    // A second refresh deletes the first copies before making new ones.
    const InstanceID first = p.meshMaterials[0]->GetInstanceID();
    const InstanceID firstBillboard = p.billboardMaterials[1]->GetInstanceID();
    trees.RefreshPrototypes();
    EXPECT_EQ(LookUpObjectInIDMap(first), nullptr);
    EXPECT_EQ(LookUpObjectInIDMap(firstBillboard), nullptr);
    EXPECT_NE(trees.GetPreparedPrototypes()[0].meshMaterials[0], nullptr);
}

TEST_F(TreeDatabaseTest, AFlatMeshCountsAsSquare)
{
    Material* material = MakeMaterial(AddTreeShaders());
    // Lowest and highest y are both 1, so the height is 0 and width over height would divide by
    // zero. The ratio falls back to 1, which the billboard layout can still use.
    Mesh* flat = MakeMesh(Vector3f(-2, 1, -2), Vector3f(2, 1, 2));
    TerrainData* data = MakeTerrainData();
    TreePrototype prototype;
    prototype.prefab = MakePrefab("flat", flat, {material});
    data->GetTreeDatabase().SetTreePrototypes({prototype});
    const TreeDatabase::PreparedPrototype& p = data->GetTreeDatabase().GetPreparedPrototypes()[0];
    EXPECT_EQ(p.boundsHeight, 0.0f);
    EXPECT_TRUE(std::isfinite(p.widthToHeight));
    EXPECT_EQ(p.widthToHeight, 1.0f);
    std::vector<Rectf> areas;
    EXPECT_EQ(ImposterRenderTexture::ComputeLayout({p.widthToHeight}, areas), 256);
}

TEST_F(TreeDatabaseTest, PrototypesThatCannotBePreparedAreLoggedAndKeepNoMaterials)
{
    Material* material = MakeMaterial(AddTreeShaders());
    Mesh* mesh = MakeMesh(Vector3f(-1, 0, -1), Vector3f(1, 4, 1));
    Tavro::GameObject* noRenderer = Make("bare", Vector3f::zero);
    // A mesh filter alone is not enough: without a mesh renderer the prototype is refused and even
    // its mesh is not recorded.
    Add<Tavro::MeshFilter>(*noRenderer)->SetSharedMesh(mesh);
    // The first material is valid and the second null. One gap empties all the material lists, so
    // the valid one leaves no copy behind.
    Tavro::GameObject* noMaterial = MakePrefab("hollow", mesh, {material, nullptr});
    TerrainData* data = MakeTerrainData();
    data->SetName("Island");
    struct Case
    {
        PPtr<Tavro::GameObject> prefab;
        const char* message;
        // True just for the missing material: by then the mesh has already been recorded, so a
        // mesh does not prove that a prototype can be drawn.
        bool hasMesh;
    };
    const Case cases[] = {
        {PPtr<Tavro::GameObject>(), "A tree couldn't be loaded because the prefab is missing.\nPlease select any "
                                    "instance of the Island asset in a scene",
         false},
        {noRenderer, "The tree bare couldn't be instanced because the prefab contains no valid mesh renderer", false},
        {noMaterial, "The tree hollow couldn't be instanced because one of the materials is missing", true},
    };
    for (const Case& c : cases)
    {
        TreePrototype prototype;
        prototype.prefab = c.prefab;
        LogCapture log;
        data->GetTreeDatabase().SetTreePrototypes({prototype});
        EXPECT_NE(log.Text().find(c.message), std::string::npos) << log.Text();
        const TreeDatabase::PreparedPrototype& p = data->GetTreeDatabase().GetPreparedPrototypes()[0];
        EXPECT_EQ(p.mesh.GetInstanceID() != 0, c.hasMesh) << c.message;
        EXPECT_TRUE(p.meshMaterials.empty() && p.billboardMaterials.empty() && p.baseColors.empty());
        // The height keeps its default of 1 although the mesh is 4 high: a failed prototype is not
        // measured, and its height is not left at zero.
        EXPECT_EQ(p.boundsHeight, 1.0f);
    }
    LogCapture log;
    // Removal logs a message and changes nothing, so the list still holds its one prototype.
    data->GetTreeDatabase().RemoveTreePrototype(0);
    EXPECT_NE(log.Text().find("only implemented in editor"), std::string::npos);
    EXPECT_EQ(data->GetTreeDatabase().GetTreePrototypes().size(), 1u);
}

TEST_F(TreeDatabaseTest, IndicesWithoutPrototypesBecomeMinusOneAndComeBackLater)
{
    TerrainData* data = MakeTerrainData();
    TreeDatabase& trees = data->GetTreeDatabase();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Writing to the list directly skips all checks; indices and positions are put in range when
    // the replacement is announced below.
    trees.GetInstances() = {Tree(0.5f, 0.5f, -3), Tree(0.5f, 0.5f, 2), Tree(1.5f, -1, 0), Tree(nan, nan, 0)};
    trees.GetInstances()[3].position.y = nan;
    trees.OnTreeInstancesReplaced();
    // A not-a-number position from a script lands inside the terrain.
    EXPECT_EQ(trees.GetInstances()[3].position, Vector3f(0, 0, 0));
    // With no prototypes the valid range runs from 0 to -1. An index of -3 is below the lower
    // bound and becomes 0, while 2 and 0 are above the upper bound and become -1.
    EXPECT_EQ(trees.GetInstances()[0].index, 0);
    EXPECT_EQ(trees.GetInstances()[1].index, -1);
    EXPECT_EQ(trees.GetInstances()[2].index, -1);
    EXPECT_EQ(trees.GetInstances()[2].position.x, 1.0f);
    EXPECT_EQ(trees.GetInstances()[2].position.z, 0.0f);
    EXPECT_EQ(trees.FindPrepared(-1), nullptr);
    // The first instance now holds index 0, yet nothing is prepared there, so a caller has to
    // check for null even when an index is not negative.
    EXPECT_EQ(trees.FindPrepared(0), nullptr);
    {
        LogCapture log;
        trees.SetTreePrototypes({TreePrototype(), TreePrototype()});
    }
    // The earlier clamp did not remember the asked index: the tree that wanted 2 comes back as 0,
    // not as the last prototype.
    for (const TreeInstance& tree : trees.GetInstances())
        EXPECT_EQ(tree.index, 0);
    // These prototypes have no prefab but still take up their slots. A non-null result therefore
    // means that the index exists, not that the tree can be drawn.
    EXPECT_NE(trees.FindPrepared(1), nullptr);
    EXPECT_EQ(trees.FindPrepared(2), nullptr);
}

// On a height map that is a plane, 0.4 x + 0.2 z of its height: an added
// tree stands on the ground under it, and every tree is placed again when
// the heights change.
TEST_F(TreeDatabaseTest, TreesStandOnTheHeightMapWhenAddedAndWhenPlacedAgain)
{
    TerrainData* data = MakeTerrainData();
    Heightmap& heightmap = data->GetHeightmap();
    const int n = heightmap.GetWidth();
    // The map must be square, because n serves as both the row length and the row count of the
    // samples.
    ASSERT_EQ(heightmap.GetHeight(), n);
    std::vector<float> plane(size_t(n * n));
    for (int z = 0; z < n; z++)
        for (int x = 0; x < n; x++)
            plane[size_t(z * n + x)] = (0.4f * float(x) + 0.2f * float(z)) / float(n - 1);
    heightmap.SetHeights(0, 0, n, n, plane.data(), false);
    TreeDatabase& trees = data->GetTreeDatabase();
    struct Case
    {
        float x, z;
        float y; // normalized, after the position is clamped
        float clampedX, clampedZ;
    };
    // For the second case 0.4 * 0.3 + 0.2 * 0.8 = 0.28. The last is clamped to (1, 0) before the
    // ground is read, giving 0.4; the unclamped point would give 0.6 - 0.1 = 0.5.
    const Case cases[] = {
        {0.5f, 0.5f, 0.3f, 0.5f, 0.5f},
        {0.3f, 0.8f, 0.28f, 0.3f, 0.8f},
        {0.9f, 0.1f, 0.38f, 0.9f, 0.1f},
        {1.5f, -0.5f, 0.4f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        TreeInstance tree = Tree(c.x, c.z);
        // No case expects 0.9, so a height passed in by the caller is shown to be replaced by the
        // ground's.
        tree.position.y = 0.9f;
        trees.AddTree(tree);
        const TreeInstance& added = trees.GetInstances().back();
        EXPECT_NEAR(added.position.y, c.y, 1e-3f) << c.x << ", " << c.z;
        EXPECT_EQ(added.position.x, c.clampedX);
        EXPECT_EQ(added.position.z, c.clampedZ);
    }
    // The ground twice as high: every tree goes up with it.
    for (float& h : plane)
        h *= 2.0f;
    heightmap.SetHeights(0, 0, n, n, plane.data(), false);
    // Doubled, the highest case goes from 0.4 to 0.8 and so stays within the normalized range. The
    // tolerance is doubled along with the heights.
    trees.RecalculateTreePositions();
    ASSERT_EQ(trees.GetInstances().size(), 4u);
    for (size_t i = 0; i < 4; i++)
        EXPECT_NEAR(trees.GetInstances()[i].position.y, 2.0f * cases[i].y, 2e-3f) << i;
}
} // namespace

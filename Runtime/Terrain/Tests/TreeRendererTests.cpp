// The tree renderer: the partition of the instances, the imposter layout and
// view factors, mesh trees near the camera, squashed in the fade band and
// billboards beyond, the mesh limit, shadow casters, the wind's bend, and
// trees whose prototype index names no prototype.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/Tests/TreeTestSupport.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/Wind/Wind.h"

namespace
{
// Serves two roles: the start value of the property readers below, and the stored angle that tells
// the imposters they have not been rendered yet.
const float kInfinity = std::numeric_limits<float>::infinity();

// Draws land in the global scene's intermediate renderer list, which a second render adds to. A
// test that renders again and then counts draws clears the list first. The terrain of MakeForest
// is 1000 units wide, so a stored position of 0.0625 is 62.5 units.
class TreeRendererTest : public TreeWorldTest
{
protected:
    // A directional zone with no pulse, its forward axis turned by the
    // rotation.
    WindZone* MakeZone(const Quaternionf& rotation, float main, float turbulence)
    {
        Tavro::GameObject* go = Make("wind", Vector3f(0, 0, 0));
        go->QueryComponent<Tavro::Transform>()->SetRotation(rotation);
        WindZone* zone = Add<WindZone>(*go);
        zone->SetMode(WindZone::kDirectional);
        zone->SetWindMain(main);
        zone->SetWindTurbulence(turbulence);
        zone->SetWindPulseMagnitude(0.0f);
        return zone;
    }

    // A 1000 x 1000 terrain with one prototype: a mesh 2 wide and 10 tall
    // with two materials.
    TerrainData* MakeForest(const std::vector<TreeInstance>& trees, bool billboardShader = true,
                            const char* leavesBillboardBody = "SubShader { Pass { } }")
    {
        Shader* leaves = AddTreeShaders(billboardShader, leavesBillboardBody);
        Material* a = MakeMaterial(leaves);
        // Only the first material sets its colour and cut-off. The second keeps the shader's
        // defaults, so a test can tell a value read from the material from one that comes from the
        // shader.
        a->SetColor(FastPropertyName("_Color"), ColorRGBAf(0.5f, 1.0f, 0.25f, 1.0f));
        a->SetFloat(FastPropertyName("_Cutoff"), 0.25f);
        Material* b = MakeMaterial(leaves);
        Mesh* mesh = MakeMesh(Vector3f(-1, 0, -1), Vector3f(1, 10, 1), 2);
        TerrainData* data = MakeTerrainData(0, Vector3f(1000, 100, 1000));
        TreePrototype prototype;
        prototype.prefab = MakePrefab("pine", mesh, {a, b});
        prototype.bendFactor = 1.0f;
        data->GetTreeDatabase().SetTreePrototypes({prototype});
        // The instances are assigned straight into the database with their prototype indices as
        // given, so a test can plant trees whose index names no prototype.
        data->GetTreeDatabase().GetInstances() = trees;
        return data;
    }

    // A camera looking straight down at a point of the terrain. Tree distances are measured across
    // the ground, so the height has no part in them, and the expected distances are simply offsets
    // in x and z.
    static TreeCameraView LookDown(float x, float height, float z, float farPlane = 5000.0f)
    {
        TreeCameraView view;
        view.position = Vector3f(x, height, z);
        view.forward = Vector3f(0, -1, 0);
        view.worldToClip = LookDownWorldToClip(view.position, farPlane);
        return view;
    }

    // The last member is the layer, fixed at 3 here. The shadow caster test passes 4 instead, so
    // the draws of the two paths can be told apart.
    static TreeRenderArguments Arguments(float mesh, float trees, float fade, int maxMeshTrees = 1000)
    {
        return TreeRenderArguments{mesh, trees, fade, maxMeshTrees, 3};
    }

    // Returns a reference to the live list: a later render or clear changes what it holds, so a
    // draw taken from it must not be used after the list is cleared.
    static const IntermediateRendererList& Draws() { return GetRendererScene().GetIntermediateRenderers(); }

    static size_t CountDraws(Mesh* mesh)
    {
        size_t count = 0;
        for (IntermediateRenderer* draw : Draws())
            count += draw->GetMesh() == mesh ? 1 : 0;
        return count;
    }

    static float FloatOf(const IntermediateRenderer& draw, const char* name)
    {
        // Infinity is a value no test expects, so a lookup that writes nothing fails the
        // comparison instead of passing by chance. It also fails a "less than 1" search.
        float value = kInfinity;
        draw.GetPropertyBlock().GetFloat(FastPropertyName(name).index, value);
        return value;
    }

    static Vector4f VectorOf(const IntermediateRenderer& draw, const char* name)
    {
        Vector4f value(kInfinity, kInfinity, kInfinity, kInfinity);
        draw.GetPropertyBlock().GetVector(FastPropertyName(name).index, value);
        return value;
    }

    // The placement holds a pointer to the prototypes, not a copy, so the vector passed in must
    // outlive the placement and each build or insert that uses it.
    static TreePlacement Placement(const PreparedPrototypes& prototypes, float size)
    {
        TreePlacement placement;
        placement.prototypes = &prototypes;
        placement.size = Vector3f(size, 10, size);
        return placement;
    }

    // Walks the positive child before the negative one, so the sizes come out in tree order and
    // not by size. A node that is not a leaf must have both children, as both are followed
    // unchecked.
    static void CountLeaves(const TreeClusterNode& node, std::vector<size_t>& sizes)
    {
        if (node.IsLeaf())
            sizes.push_back(node.instances.size());
        else
        {
            CountLeaves(*node.positiveChild, sizes);
            CountLeaves(*node.negativeChild, sizes);
        }
    }
};

TEST_F(TreeRendererTest, ThePartitionSplitsLeavesAbove500OnTheWiderAxis)
{
    PreparedPrototypes prototypes(1);
    // The box reaches from 0 to 2 in height and half a unit to each side. The bounds expected
    // further down follow from it.
    prototypes[0].SetBounds(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)));
    const TreePlacement placement = Placement(prototypes, 100);
    auto line = [](int count, float xSpread, float zSpread) {
        std::vector<TreeInstance> trees;
        for (int i = 0; i < count; i++)
        {
            // Runs from 0 to 1 with both ends included, so the trees cover the whole spread
            // evenly. The test for a single tree avoids dividing zero by zero.
            const float t = count > 1 ? float(i) / float(count - 1) : 0.0f;
            trees.push_back(Tree(0.1f + xSpread * t, 0.1f + zSpread * t));
        }
        return trees;
    };
    struct Case
    {
        const char* name;
        std::vector<TreeInstance> trees;
        std::vector<size_t> leaves;
        Vector3f firstNormal;
    };
    // Of 501 evenly spaced trees, number 250 stands on the middle and has to go to one side,
    // giving 250 and 251. 1500 trees halve to 750 and again to 375. Trees on one spot have no
    // spread for a plane to cut, so that leaf stays above the limit. On equal spread z wins over
    // x.
    const Case cases[] = {
        {"500 make one leaf", line(500, 0.8f, 0.1f), {500}, Vector3f::zero},
        {"501 split along x", line(501, 0.8f, 0.1f), {250, 251}, Vector3f(1, 0, 0)},
        {"equal spread splits along z", line(501, 0.5f, 0.5f), {250, 251}, Vector3f(0, 0, 1)},
        {"one spot never splits", line(1200, 0, 0), {1200}, Vector3f::zero},
        {"every child above 500 splits again", line(1500, 0.8f, 0), {375, 375, 375, 375}, Vector3f(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        TreeClusterNode* root = BuildClusterTree(c.trees, placement, 500);
        std::vector<size_t> sizes;
        CountLeaves(*root, sizes);
        // Sorted because the expected sizes are listed in ascending order and do not say which
        // side of the plane holds the larger part.
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, c.leaves) << c.name;
        // The plane means something only on a node that was split, so the normal is compared only
        // there; the zero normals in the table are placeholders.
        if (!root->IsLeaf())
        {
            EXPECT_EQ(root->splitPlane.normal, c.firstNormal) << c.name;
        }
        // The bounds hold every tree's box: from the ground to two units up.
        EXPECT_NEAR(root->bounds.GetMin().y, 0.0f, 1e-5) << c.name;
        EXPECT_NEAR(root->bounds.GetMax().y, 2.0f, 1e-5) << c.name;
        // The caller owns the root that the build returns and has to delete it.
        delete root;
    }

    // A tree exactly on the split plane goes to the negative side, when
    // building and when inserting; trees naming no prototype stay out.
    std::vector<TreeInstance> three = {Tree(0, 0), Tree(0.5f, 0), Tree(1, 0), Tree(0.7f, 0, 1), Tree(0.7f, 0, -1)};
    // Prototype 0 is the only one, so the trees naming 1 and -1 are left out and three remain.
    // That is one above the limit of 2, and the cut falls at x = 50, where the tree at 0.5 stands
    // exactly on the plane.
    TreeClusterNode* root = BuildClusterTree(three, placement, 2);
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_EQ(root->negativeChild->instances.size(), 2u);
    EXPECT_EQ(root->positiveChild->instances.size(), 1u);
    // The negative leaf already holds 2 trees, the limit for building, and still takes a third.
    // Inserting therefore tolerates a fuller leaf than building makes, and does not split it.
    EXPECT_TRUE(InsertIntoClusterTree(*root, Tree(0.5f, 0.3f), placement, 2));
    EXPECT_EQ(root->negativeChild->instances.size(), 3u);
    // Returns true although the tree is not stored, as the unchanged count shows. True means that
    // no leaf refused the tree, not that it was added.
    EXPECT_TRUE(InsertIntoClusterTree(*root, Tree(0.9f, 0, 4), placement, 2));
    EXPECT_EQ(root->positiveChild->instances.size(), 1u);
    delete root;
}

TEST_F(TreeRendererTest, InsertingIntoAFullLeafFailsAndDropsItsBillboardMesh)
{
    PreparedPrototypes prototypes(1);
    prototypes[0].SetBounds(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)));
    const TreePlacement placement = Placement(prototypes, 100);
    // A thousand trees on one spot cannot be split, so they form a single leaf with twice the
    // building limit, which is full enough to refuse another tree.
    std::vector<TreeInstance> spot(1000, Tree(0.5f, 0.5f));
    TreeClusterNode* root = BuildClusterTree(spot, placement, 500);
    ASSERT_TRUE(root->IsLeaf());
    root->billboardMesh = MakeMesh(Vector3f::zero, Vector3f::one);
    // The leaf now owns the mesh and destroys it during the failed insert. Taking it off the
    // fixture's list leaves the leaf as its only owner.
    objects.pop_back();
    // The ID is taken while the mesh still exists. Afterwards the pointer dangles, and only a
    // lookup by ID can show that the mesh is gone.
    const InstanceID mesh = root->billboardMesh->GetInstanceID();
    // Both fields get values other than their resting ones, 0 and -1, so the checks below can see
    // that the failed insert put them back.
    root->meshState = 1;
    root->sortedCell = 3;
    EXPECT_FALSE(InsertIntoClusterTree(*root, Tree(0.9f, 0.5f), placement, 500));
    EXPECT_EQ(root->instances.size(), 1000u);
    EXPECT_EQ(LookUpObjectInIDMap(mesh), nullptr);
    EXPECT_EQ(root->meshState, 0);
    EXPECT_EQ(root->sortedCell, -1);
    // The refused tree stands at x = 0.9 * 100 = 90 and its box reaches 0.5 further. The bounds
    // take it in even though the tree itself is not stored.
    EXPECT_NEAR(root->bounds.GetMax().x, 90.5f, 1e-4) << "the bounds grew";
    delete root;

    TreeClusterNode* empty = BuildClusterTree({}, placement, 500);
    EXPECT_TRUE(InsertIntoClusterTree(*empty, Tree(0.2f, 0.4f), placement, 500));
    // The first tree sets the bounds of an empty leaf outright. Had its box been merged with an
    // empty one at the origin, the range would run from 0 to 20.5 and the centre would be 10.25,
    // not 20.
    EXPECT_NEAR(empty->bounds.GetCenter().x, 20.0f, 1e-4);
    EXPECT_NEAR(empty->bounds.GetExtent().x, 0.5f, 1e-4);
    delete empty;
}

TEST_F(TreeRendererTest, DistancesAndViewCellsAroundABox)
{
    // The box covers 8 to 12 in x and 17 to 23 in z.
    const AABB box(Vector3f(10, 0, 20), Vector3f(2, 5, 3));
    struct Case
    {
        Vector3f camera;
        float distanceSq;
        int cell;
    };
    // Cells count three to a row: x below, within or above the box picks the column, and z above,
    // within or below it the row. The camera at (4, 27) is 4 units off on both axes, hence 16 + 16
    // = 32 and cell 0. The last two cases stand on edges: the lower edge of an axis belongs to the
    // outer cell, the upper edge to the middle one. The camera's height is ignored.
    const Case cases[] = {
        {Vector3f(10, 100, 20), 0, 4},   {Vector3f(5, 0, 20), 9, 3},    {Vector3f(15, 0, 20), 9, 5},
        {Vector3f(10, 0, 25), 4, 1},     {Vector3f(10, 0, 10), 49, 7},  {Vector3f(4, 0, 27), 32, 0},
        {Vector3f(16, 0, 10), 65, 8},    {Vector3f(8, 0, 23), 0, 3},    {Vector3f(12, 0, 17), 0, 7},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(HorizontalDistanceSq(box, c.camera), c.distanceSq) << c.camera.x << ", " << c.camera.z;
        EXPECT_EQ(ComputeViewCell(box, c.camera), c.cell) << c.camera.x << ", " << c.camera.z;
    }
}

TEST_F(TreeRendererTest, ImposterStripsShareTheNearestPowerOfTwo)
{
    struct Case
    {
        std::vector<float> ratios;
        int width;
    };
    const Case cases[] = {
        {{0.5f, 1, 2}, 512}, {{1}, 256}, {{0.1f, 0.1f}, 64}, {std::vector<float>(12, 1.0f), 2048},
    };
    for (const Case& c : cases)
    {
        std::vector<Rectf> areas;
        EXPECT_EQ(ImposterRenderTexture::ComputeLayout(c.ratios, areas), c.width) << c.ratios.size();
        ASSERT_EQ(areas.size(), c.ratios.size());
        // Side by side with a texel free on both sides of each, within the texture.
        const float texel = 1.0f / float(c.width);
        // The right end of the last strip including its free texel. The next strip must begin one
        // further texel along, so two neighbours have two texels between them.
        float end = 0.0f;
        for (const Rectf& area : areas)
        {
            EXPECT_TRUE(area.y == 0 && area.height == 1);
            EXPECT_NEAR(area.x, end + texel, 1e-5);
            end = area.x + area.width + texel;
        }
        EXPECT_LE(end, 1.0f + 1e-5f);
        // Together with the check above it, this makes the strips fill the width: at most a
        // twentieth of the texture may be left over at the right.
        EXPECT_GT(end, 0.95f);
    }
    std::vector<Rectf> one;
    ImposterRenderTexture::ComputeLayout({1}, one);
    EXPECT_FLOAT_EQ(one[0].x, 1.0f / 256);
    // A lone strip gets a share of 256 / 257 of the width and gives up one texel of 1 / 256 on
    // each side, which leaves about 0.988.
    EXPECT_FLOAT_EQ(one[0].width, 256.0f / 257 - 2.0f / 256);

    struct Pitch
    {
        float degrees, first, second;
    };
    // The first factor is one minus the cosine of the pitch. 300 degrees counts as 60 degrees the
    // other way, so its first factor is 1 - 0.5 = 0.5. The second stays at 0.1 for the flat
    // pitches of 0 and 30 degrees and has reached 0.5 at 65.
    const Pitch pitches[] = {{30, 1 - std::cos(30 * 3.14159265f / 180), 0.1f},
                             {65, 1 - std::cos(65 * 3.14159265f / 180), 0.5f},
                             {300, 1 - std::cos(60 * 3.14159265f / 180), 0.352f},
                             {0, 0, 0.1f}};
    for (const Pitch& p : pitches)
    {
        float first = 0, second = 0;
        ImposterRenderTexture::ComputeBillboardParams(p.degrees * 3.14159265f / 180, first, second);
        EXPECT_NEAR(first, p.first, 1e-4) << p.degrees;
        EXPECT_NEAR(second, p.second, 1e-3) << p.degrees;
    }

    const float degree = 3.14159265f / 180;
    struct Turn
    {
        float storedX, storedY, x, y;
        bool renders;
    };
    // A turn of 0.05 degrees on both axes is ignored, while 0.2 degrees on either one alone asks
    // for a new render. At the wrap the angles 0.01 and 359.99 degrees are only 0.02 apart, though
    // subtracting them would give nearly a full turn. A single infinite stored angle is enough to
    // render.
    const Turn turns[] = {
        {kInfinity, kInfinity, 0, 0, true},
        {1, 2, 1 + 0.05f * degree, 2 - 0.05f * degree, false},
        {1, 2, 1 + 0.2f * degree, 2, true},
        {1, 2, 1, 2 - 0.2f * degree, true},
        // Across the wrap of a full turn.
        {0.01f * degree, 0, 2 * 3.14159265f - 0.01f * degree, 0, false},
        {1, kInfinity, 1, 2, true},
    };
    for (const Turn& t : turns)
        EXPECT_EQ(ImposterRenderTexture::AnglesChanged(t.storedX, t.storedY, t.x, t.y), t.renders)
            << t.x << ", " << t.y;
}

TEST_F(TreeRendererTest, WithoutImpostersTreesAreMeshesUpToTheMeshDistanceAndNothingBeyond)
{
    // Looking down from above (500, 500): trees 0, 31.25, 62.5 and 250 units away.
    TreeInstance tinted = Tree(0.5f, 0.5f);
    tinted.color = ColorRGBA32(255, 128, 0, 255);
    tinted.lightmapColor = ColorRGBA32(255, 255, 127, 255);
    tinted.widthScale = 2.0f;
    tinted.heightScale = 3.0f;
    TerrainData* data = MakeForest({tinted, Tree(0.53125f, 0.5f), Tree(0.5625f, 0.5f), Tree(0.75f, 0.5f)});
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f::zero, 5);
    ASSERT_FALSE(renderer.IsInert());
    ASSERT_FALSE(renderer.GetImposterTexture()->IsEnabled());
    const Mesh* mesh = data->GetTreeDatabase().GetPreparedPrototypes()[0].mesh;
    // The tree distance does not matter without imposters.
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(50, 4000, 10));
    // 50 squared: without imposters the mesh distance is also the farthest drawing distance. The
    // 4000 passed as tree distance and the fade of 10 are both dropped.
    EXPECT_FLOAT_EQ(renderer.GetMaxDistanceSq(), 2500.0f);
    EXPECT_FLOAT_EQ(renderer.GetFadeEndDistanceSq(), 2500.0f);
    EXPECT_EQ(renderer.GetCrossFadeLength(), 0.0f);
    ASSERT_EQ(renderer.GetMeshTrees().size(), 2u);
    EXPECT_FLOAT_EQ(renderer.GetMeshTrees()[0].cameraDistanceSq, 31.25f * 31.25f) << "farthest first";
    // Two parts per tree, nothing for billboards.
    ASSERT_EQ(Draws().size(), 4u);
    // Each tree queues one draw per material and the farthest tree goes first, so entries 0 and 1
    // belong to the tree 31.25 units away and entries 2 and 3 to the tinted one below the camera.
    IntermediateRenderer& near = *Draws()[2];
    EXPECT_EQ(near.GetMesh(), mesh);
    EXPECT_EQ(near.GetLayer(), 3);
    // The renderer was given lightmap index 5, yet the draw carries 254. An index of -1 reaches
    // the draw unchanged, as the second render of this test checks.
    EXPECT_EQ(near.GetLightmapIndex(), 254);
    EXPECT_EQ(near.GetSubsetIndex(), 0);
    EXPECT_EQ(Draws()[3]->GetSubsetIndex(), 1);
    // Colour: base (0.5, 1, 0.25) times the tint ((lightmap + 1) * colour) >> 8.
    const Vector4f color = VectorOf(near, "_Color");
    // The tint works out as red (256 * 255) >> 8 = 255, green (256 * 128) >> 8 = 128 and blue 0.
    // Divided by 255 and multiplied by the base colour this gives 0.5, about 0.502 and 0.
    EXPECT_FLOAT_EQ(color.x, 0.5f * 255 / 255);
    EXPECT_FLOAT_EQ(color.y, 1.0f * 128 / 255);
    EXPECT_FLOAT_EQ(color.z, 0.0f);
    EXPECT_FLOAT_EQ(FloatOf(near, "_Cutoff"), 0.25f);
    EXPECT_FLOAT_EQ(FloatOf(*Draws()[3], "_Cutoff"), 0.25f) << "the shader's default cut-off";
    const Vector4f scale = VectorOf(near, "_Scale");
    EXPECT_TRUE(scale.x == 2 && scale.y == 3 && scale.z == 2 && scale.w == 1);
    // 1 means full depth. The fade band has no length here, so a tree is either a whole mesh or
    // not drawn.
    EXPECT_FLOAT_EQ(FloatOf(near, "_SquashAmount"), 1.0f);
    // Squashing towards the camera's forward by half the scaled width.
    const Vector4f squash = VectorOf(near, "_SquashPlaneNormal");
    EXPECT_FLOAT_EQ(squash.y, -1.0f);
    // The prototype's width is 1.9 here, slightly less than the mesh's 2. Half of 1.9 times the
    // width scale of 2 is 1.9.
    EXPECT_FLOAT_EQ(squash.w, 0.5f * 1.9f * 2.0f);
    EXPECT_EQ(near.GetCastShadows(), true);
    // The bounds keep their bottom: scaled by 2 across and 3 up.
    const AABB& bounds = near.GetTransformInfo().localBounds;
    // The unscaled box has its centre and its extent at 5. Tripling the height gives an extent of
    // 15, and the centre moves up by 5 * (3 - 1) to 15, so the bottom stays at 0.
    EXPECT_FLOAT_EQ(bounds.GetCenter().y, 5.0f + 5.0f * 2.0f);
    EXPECT_FLOAT_EQ(bounds.GetExtent().x, 2.0f);
    EXPECT_FLOAT_EQ(bounds.GetExtent().y, 15.0f);

    // At most maxMeshTrees meshes: the nearest stay, the rest are not drawn.
    GetRendererScene().ClearIntermediateRenderers();
    renderer.SetLightmapIndex(-1);
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(50, 4000, 10, 1));
    // Two trees lie within 50 units and the limit is 1, so the one at 31.25 drops out. With no
    // imposters it does not come back as a billboard.
    ASSERT_EQ(renderer.GetMeshTrees().size(), 1u);
    EXPECT_FLOAT_EQ(renderer.GetMeshTrees()[0].cameraDistanceSq, 0.0f);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(Draws()[0]->GetLightmapIndex(), -1);
    // A negative limit is no limit.
    GetRendererScene().ClearIntermediateRenderers();
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(100, 4000, 10, -1));
    // The mesh distance is now 100, so the tree 62.5 units away joins the two nearer ones; the one
    // at 250 stays out.
    EXPECT_EQ(renderer.GetMeshTrees().size(), 3u);
}

TEST_F(TreeRendererTest, TreesNamingNoPrototypeAreSkippedAndNoPrototypesMakeAnInertRenderer)
{
    TerrainData* data = MakeForest({Tree(0.5f, 0.5f), Tree(0.51f, 0.5f, 7), Tree(0.52f, 0.5f, -1)});
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f::zero, -1);
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(50, 4000, 10));
    EXPECT_EQ(renderer.GetMeshTrees().size(), 1u);
    EXPECT_EQ(Draws().size(), 2u);
    // Injected ones too.
    renderer.InjectTree(Tree(0.5f, 0.51f, 3));
    GetRendererScene().ClearIntermediateRenderers();
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(50, 4000, 10));
    EXPECT_EQ(renderer.GetMeshTrees().size(), 1u);
    // A renderer outliving its terrain data draws nothing.
    terrains.erase(std::find(terrains.begin(), terrains.end(), data));
    DeleteObject(data);
    GetRendererScene().ClearIntermediateRenderers();
    // Rendering, injecting and reloading must each cope with the data being gone. The renderer was
    // built while it existed, so it is not inert and has to notice the loss by itself.
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(50, 4000, 10));
    renderer.InjectTree(Tree(0.5f, 0.51f));
    renderer.ReloadTrees();
    EXPECT_TRUE(Draws().empty());

    TerrainData* bare = MakeTerrainData();
    bare->GetTreeDatabase().GetInstances() = {Tree(0.5f, 0.5f, -1)};
    TreeRenderer inert(bare->GetTreeDatabase(), Vector3f::zero, -1);
    EXPECT_TRUE(inert.IsInert());
    GetRendererScene().ClearIntermediateRenderers();
    inert.Render(LookDown(16, 30, 16), {}, Arguments(50, 4000, 10));
    inert.InjectTree(Tree(0.5f, 0.5f));
    inert.ReloadTrees();
    // An inert renderer has no cluster tree, and neither injecting nor reloading makes one.
    EXPECT_EQ(inert.GetRoot(), nullptr);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(TreeRendererTest, ShadowCastersAreTreesOutsideTheViewNearestFirstUpToTheLimit)
{
    // A row of trees along x; the view looks down at the far end.
    std::vector<TreeInstance> trees;
    for (int i = 0; i < 10; i++)
        trees.push_back(Tree(0.1f + 0.01f * float(i), 0.5f));
    TerrainData* data = MakeForest(trees);
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f::zero, -1);
    // This render comes first because the casters are limited by the farthest drawing distance it
    // leaves behind, here 200. The nearest tree is 310 units away, so it draws no meshes.
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(200, 200, 0));
    ASSERT_TRUE(renderer.GetMeshTrees().empty());
    const TreeCameraView view = LookDown(95, 20, 500, 1000);
    Plane cameraPlanes[6];
    ExtractFrustumPlanes(view.worldToClip, cameraPlanes);
    // Casters on the side of x below 100.
    const Plane casters[1] = {Plane(Vector3f(-1, 0, 0), 100)};
    struct Case
    {
        float shadowDistance;
        int maxCasters;
        std::vector<float> distancesSq;
    };
    // The trees stand at x = 100, 110, ... 190; x = 100 is inside the frustum.
    const Case cases[] = {
        {200, -1, {}},
        {2000, 2, {}},
    };
    for (const Case& c : cases)
    {
        GetRendererScene().ClearIntermediateRenderers();
        renderer.RenderShadowCasters(casters, 1, cameraPlanes, view.position, nullptr, c.shadowDistance,
                                     c.maxCasters, 4);
        EXPECT_TRUE(Draws().empty()) << c.shadowDistance;
    }
    // Planes that take in every tree, a view that sees none of them.
    const Plane everything[1] = {Plane(Vector3f(0, 1, 0), 100)};
    const TreeCameraView away = LookDown(900, 20, 900, 50);
    ExtractFrustumPlanes(away.worldToClip, cameraPlanes);
    // The trees at x = 140, 150 and 160 are the three nearest to this point, at 10, 0 and 10
    // units, so with a limit of 3 no squared distance may exceed 100.
    const Vector3f from(150, 20, 500);
    renderer.RenderShadowCasters(everything, 1, cameraPlanes, from, nullptr, 200, 3, 4);
    ASSERT_EQ(renderer.GetMeshTrees().size(), 3u);
    for (const TreeInstance& tree : renderer.GetMeshTrees())
        EXPECT_LE(tree.cameraDistanceSq, 100.0f + 1e-3f) << "the nearest";
    ASSERT_EQ(Draws().size(), 6u);
    for (IntermediateRenderer* draw : Draws())
    {
        EXPECT_EQ(draw->GetLayer(), 4);
        EXPECT_TRUE(draw->GetCastShadows());
        // Casters use a cut-off of 0.525 for both materials, where the scene draws of the same
        // materials carry 0.25.
        EXPECT_FLOAT_EQ(FloatOf(*draw, "_Cutoff"), 0.525f);
        EXPECT_EQ(VectorOf(*draw, "_SquashPlaneNormal").w, 0.0f);
    }
    // Beyond the farthest drawing distance of the last render, none.
    GetRendererScene().ClearIntermediateRenderers();
    // The nearest tree is 600 units away. The shadow distance of 2000 would admit it, but the 200
    // left by the last render does not.
    renderer.RenderShadowCasters(everything, 1, cameraPlanes, Vector3f(-500, 20, 500), nullptr, 2000, -1, 4);
    EXPECT_TRUE(renderer.GetMeshTrees().empty());
}

TEST_F(TreeRendererTest, WindBendsTreesAroundTheAxisAcrossIt)
{
    const AABB box(Vector3f(10, 0, 20), Vector3f(1, 5, 1));
    Matrix4x4f bend;
    Vector4f wind;
    TreeRenderer::ComputeBendMatrix(box, 1.0f, 3.0f, bend, wind);
    EXPECT_EQ(wind.x, 0.0f);
    EXPECT_TRUE(bend == Matrix4x4f::identity) << "no wind, no bend";

    // A zone blowing west.
    const float quarter = 1.5707964f;
    // Turning the forward axis (0, 0, 1) by minus a quarter about y gives (-1, 0, 0), so a main
    // strength of 2 arrives as a wind of -2 along x.
    WindZone* west = MakeZone(AxisAngleToQuaternion(Vector3f(0, 1, 0), -quarter), 2.0f, 0.0f);
    TreeRenderer::ComputeBendMatrix(box, 2.0f, 3.0f, bend, wind);
    EXPECT_NEAR(wind.x, -2.0f, 1e-5);
    EXPECT_NEAR(wind.z, 0.0f, 1e-5);
    // Bent about (0, 0, 1) by 2 * 7 degrees per unit of wind * 2.
    const Vector3f top = bend.MultiplyVector3(Vector3f(0, 1, 0));
    // That is 28 degrees, or about 0.489 radians. The tip of an upright unit vector moves to
    // roughly (-0.469, 0.883, 0), leaning the way the wind blows.
    const float angle = 2.0f * 7.0f * 0.0174533f * 2.0f;
    EXPECT_NEAR(top.x, -std::sin(angle), 1e-4);
    EXPECT_NEAR(top.y, std::cos(angle), 1e-4);
    EXPECT_NEAR(top.z, 0.0f, 1e-4);

    // Wind straight up bends nothing but its turbulence still sways.
    west->SetEnabled(false);
    MakeZone(AxisAngleToQuaternion(Vector3f(1, 0, 0), -quarter), 3.0f, 1.0f);
    TreeRenderer::ComputeBendMatrix(box, 10.0f, 3.0f, bend, wind);
    EXPECT_NEAR(wind.y, 3.0f, 1e-5);
    EXPECT_EQ(wind.w, 1.0f);
    const Vector3f sway = bend.MultiplyVector3(Vector3f(0, 1, 0));
    // The matrix must remain a rotation even though a vertical wind has no horizontal direction to
    // bend along. An axis that came out as not a number would fail this check too.
    EXPECT_NEAR(Magnitude(sway), 1.0f, 1e-4);
    EXPECT_FALSE(bend == Matrix4x4f::identity);
}

// With vertex programs the imposters exist: trees beyond the fade end are
// billboards.
class TreeBillboardTest : public TreeRendererTest
{
protected:
    void SetUp() override
    {
        TreeRendererTest::SetUp();
        // Has to be set before a test builds its renderer, because the imposters are enabled only
        // with this capability.
        DeviceCaps.hasVertexPrograms = true;
    }
};

TEST_F(TreeBillboardTest, TheDistancesFollowTheImposters)
{
    TerrainData* data = MakeForest({Tree(0.5f, 0.5f)});
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f::zero, -1);
    ASSERT_TRUE(renderer.GetImposterTexture()->IsEnabled());
    EXPECT_EQ(renderer.GetImposterTexture()->GetTexture()->GetName(), std::string("Tree Imposter Texture"));
    EXPECT_EQ(renderer.GetImposterTexture()->GetTexture()->GetWidth(), 64);
    struct Case
    {
        float mesh, trees, fade;
        float meshSq, maxSq, crossFade;
    };
    // The mesh distance is cut to the tree distance and the fade to the room between the two,
    // never below 0. With 50, 80 and 100 the fade becomes 30 and ends at 80. With 600 and 500 the
    // meshes reach 500 and no fade is left.
    const Case cases[] = {
        {50, 500, 10, 2500, 250000, 10},
        {50, 500, -4, 2500, 250000, 0},
        {50, 80, 100, 2500, 6400, 30},
        {600, 500, 5, 250000, 250000, 0},
    };
    for (const Case& c : cases)
    {
        renderer.Render(LookDown(500, 300, 500), {}, Arguments(c.mesh, c.trees, c.fade));
        EXPECT_FLOAT_EQ(renderer.GetMeshDistanceSq(), c.meshSq) << c.mesh << " " << c.trees << " " << c.fade;
        EXPECT_FLOAT_EQ(renderer.GetMaxDistanceSq(), c.maxSq);
        EXPECT_FLOAT_EQ(renderer.GetCrossFadeLength(), c.crossFade);
        const float fadeEnd = std::sqrt(c.meshSq) + c.crossFade;
        EXPECT_FLOAT_EQ(renderer.GetFadeEndDistanceSq(), fadeEnd * fadeEnd);
    }
    // Imposters going away (an OpenGL ES 1.1 device) make the renderer
    // replace them and draw meshes only.
    DeviceCaps.hasVertexPrograms = false;
    // The capability is looked at again on each render, so the renderer need not be rebuilt. The
    // farthest distance falls from 500 squared to 50 squared.
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(50, 500, 10));
    EXPECT_FALSE(renderer.GetImposterTexture()->IsEnabled());
    EXPECT_FLOAT_EQ(renderer.GetMaxDistanceSq(), 2500.0f);
}

TEST_F(TreeBillboardTest, ImpostersDrawTheirMeshAtOnceAndPutTheMatricesBack)
{
    TerrainData* data = MakeForest({Tree(0.5f, 0.5f)});
    // The renderer prepares the prototypes the imposters draw.
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f::zero, -1);
    std::unique_ptr<ImposterRenderTexture> imposters(new ImposterRenderTexture(data->GetTreeDatabase()));
    ASSERT_TRUE(imposters->IsEnabled());
    Tavro::GameObject* eye = Make("eye", Vector3f(0, 50, -100));
    eye->QueryComponent<Tavro::Transform>()->SetRotation(
        AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.5f));
    Tavro::Camera* camera = Add<Tavro::Camera>(*eye);
    // Clears what building the renderer and the imposters sent to the device, so the log holds
    // only the calls of the update that follows.
    device.log.clear();
    imposters->UpdateImposters(*camera);

    // The prototype's two materials, one pass each, one submesh each: every
    // draw is an immediate mesh draw at the origin, after which the view and
    // the world matrices are loaded back as they were before it.
    std::vector<size_t> draws;
    for (size_t i = 0; i < device.log.size(); i++)
        if (device.log[i].rfind("Draw(", 0) == 0)
            draws.push_back(i);
    ASSERT_EQ(draws.size(), 2u);
    for (size_t d : draws)
    {
        // Makes sure the two entries after the draw exist before they are read.
        ASSERT_LT(d + 2, device.log.size());
        EXPECT_EQ(device.log[d + 1], "LoadViewMatrix") << d;
        EXPECT_EQ(device.log[d + 2], "LoadWorldMatrix") << d;
    }
    // The draws see the imposter camera's view.
    Matrix4x4f expectedView = imposters->GetCamera()->GetWorldToCameraMatrix();
    // The device is read after the last draw, so this also shows that the view matrix loaded back
    // is the imposter camera's and not one left over from the mesh draw.
    for (int e = 0; e < 16; e++)
        EXPECT_FLOAT_EQ(device.QueryViewMatrix().GetPtr()[e], expectedView.GetPtr()[e]) << e;
}

// The imposters draw a pass only when the quality level allows it: a
// soft-vegetation pass waits for soft vegetation, as in the scene.
class TreeImposterPassTest : public TreeBillboardTest
{
protected:
    // Adds the quality settings class to those of the base fixture. The test below creates an
    // object of that class, which needs the class registered first.
    void RegisterTestClasses() override
    {
        TreeBillboardTest::RegisterTestClasses();
        Object::RegisterClassCallbacks(kQualitySettingsClassID, QualitySettings::RegisterClass, nullptr, nullptr,
                                       nullptr);
    }
};

TEST_F(TreeImposterPassTest, ImpostersDrawASoftVegetationPassOnlyWithSoftVegetation)
{
    // The first pass asks for soft vegetation, the second for nothing. The two materials therefore
    // give two draws without the option and four with it.
    TerrainData* data = MakeForest({Tree(0.5f, 0.5f)}, true,
                                   "SubShader { Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } } Pass { } }");
    QualitySettings* quality = Object::Produce<QualitySettings>();
    objects.push_back(quality);
    quality->Reset();
    SetContextManager(ManagerContext::kQualitySettings, quality);
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f::zero, -1);
    Tavro::GameObject* eye = Make("eye", Vector3f(0, 50, -100));
    Tavro::Camera* camera = Add<Tavro::Camera>(*eye);
    // Two materials of two passes each.
    for (bool soft : {false, true})
    {
        quality->SetSoftVegetation(soft);
        // A new object on each turn has no stored angles, so the second turn is not skipped for a
        // camera that has not moved.
        std::unique_ptr<ImposterRenderTexture> imposters(new ImposterRenderTexture(data->GetTreeDatabase()));
        ASSERT_TRUE(imposters->IsEnabled());
        device.log.clear();
        imposters->UpdateImposters(*camera);
        EXPECT_EQ(device.Count("Draw("), soft ? 4 : 2) << "soft vegetation " << soft;
    }
    // Empties the global slot, which would otherwise still point at this test's settings object
    // when later tests run.
    SetContextManager(ManagerContext::kQualitySettings, nullptr);
}

TEST_F(TreeBillboardTest, NearTreesAreMeshesTheFadeBandSquashesAndFarTreesAreBillboards)
{
    // Trees 0, 62.5 and 125 units from the camera: mesh, fading, billboard.
    TreeInstance far = Tree(0.625f, 0.5f);
    far.color = ColorRGBA32(255, 0, 128, 255);
    far.widthScale = 2;
    TerrainData* data = MakeForest({Tree(0.5f, 0.5f), Tree(0.5625f, 0.5f), far, Tree(0.9f, 0.9f)});
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f::zero, -1);
    // Meshes end at 50, the fade at 75 and the billboards at 150. The fourth tree is about 566
    // units away and is not drawn, which is why the loose mesh holds just one quad.
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(50, 150, 25));
    ASSERT_EQ(renderer.GetMeshTrees().size(), 2u);
    Mesh* loose = renderer.GetLooseBillboardMesh();
    ASSERT_NE(loose, nullptr);
    ASSERT_EQ(loose->GetVertexCount(), 4u);
    EXPECT_EQ(CountDraws(loose), 1u);
    IntermediateRenderer* billboard = nullptr;
    for (IntermediateRenderer* draw : Draws())
        if (draw->GetMesh() == loose)
            billboard = draw;
    EXPECT_EQ(billboard->GetMaterial(0), PPtr<Object>(renderer.GetBillboardMaterial()));
    EXPECT_FLOAT_EQ(VectorOf(*billboard, "_TreeBillboardDistances").x, 22500.0f);
    EXPECT_FLOAT_EQ(VectorOf(*billboard, "_TreeBillboardCameraPos").y, 300.0f);
    EXPECT_EQ(renderer.GetBillboardMaterial()->GetTexture(FastPropertyName("_MainTex")),
              renderer.GetImposterTexture()->GetTexture());

    // The quad: at the root, offsets squared up to the taller side.
    const VertexData& vertices = loose->GetVertexData();
    // The cast is needed because the iterator is made by a non-const method; the test only reads
    // through it.
    StrideIterator<Vector3f> positions = const_cast<VertexData&>(vertices).MakeStrideIterator<Vector3f>(
        kVertexChannelPosition);
    EXPECT_FLOAT_EQ((*positions).x, 625.0f);
    StrideIterator<Vector2f> uv0 = const_cast<VertexData&>(vertices).MakeStrideIterator<Vector2f>(kVertexChannelUV0);
    StrideIterator<Vector2f> uv1 = const_cast<VertexData&>(vertices).MakeStrideIterator<Vector2f>(kVertexChannelUV1);
    StrideIterator<ColorRGBA32> colors =
        const_cast<VertexData&>(vertices).MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
    const Rectf& area = renderer.GetImposterTexture()->GetAreas()[0];
    EXPECT_FLOAT_EQ((*uv0).x, area.x);
    EXPECT_FLOAT_EQ((*uv0).y, -0.5f * 10 * 2);
    // A width scale of 2 makes the quad 3.8 wide, so its first corner lies 1.9 to the left of the
    // root.
    EXPECT_FLOAT_EQ((*uv1).x, -0.5f * 1.9f * 2);
    // The mesh is taller than wide: its bottom is the root.
    EXPECT_FLOAT_EQ((*uv1).y, 0.0f);
    EXPECT_EQ((*colors).g, 0);
    EXPECT_EQ((*colors).b, 128);
    ++uv0;
    EXPECT_FLOAT_EQ((*uv0).x, area.x + area.width);

    // The fading tree is squashed: u = (75 - 62.5) / 25.
    const IntermediateRenderer* fading = nullptr;
    // The tree below the camera has a squash amount of 1, so anything lower picks out the tree in
    // the fade band.
    for (IntermediateRenderer* draw : Draws())
        if (draw->GetMesh() != loose && FloatOf(*draw, "_SquashAmount") < 1.0f)
            fading = draw;
    ASSERT_NE(fading, nullptr);
    const float u = 0.5f, fade = 3 * u * u - 2 * u * u * u;
    // Halfway through the band u is 0.5 and the smooth step 0.75 - 0.25 = 0.5, so the amount is
    // 0.5 + 0.5 * 0.04 = 0.52. At the far end of the band 0.04 would remain, so a mesh is never
    // pressed entirely flat.
    EXPECT_NEAR(FloatOf(*fading, "_SquashAmount"), fade + (1 - fade) * 0.04f, 1e-4);
    EXPECT_FALSE(fading->GetCastShadows());

    // A tree at exactly the fade end is a billboard.
    GetRendererScene().ClearIntermediateRenderers();
    // 37.5 + 25 puts the fade end at 62.5, exactly where the second tree stands, so it joins the
    // far one as a second quad.
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(37.5f, 150, 25));
    EXPECT_EQ(renderer.GetMeshTrees().size(), 1u);
    // The pointer from the first render is still good: the renderer refills its loose mesh and
    // does not make a new one.
    EXPECT_EQ(loose->GetVertexCount(), 8u);
    // Mesh trees above the limit join the billboards.
    GetRendererScene().ClearIntermediateRenderers();
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(50, 150, 25, 0));
    EXPECT_TRUE(renderer.GetMeshTrees().empty());
    // With no meshes allowed, the three trees within 150 units become quads of four vertices each,
    // including the one right below the camera, and share a single draw.
    EXPECT_EQ(loose->GetVertexCount(), 12u);
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(TreeBillboardTest, DistantLeavesKeepTheirBillboardMeshWhileBatched)
{
    // Two clusters of 600 trees: one below the camera, one 400 units away.
    std::vector<TreeInstance> trees;
    for (int i = 0; i < 600; i++)
    {
        // The rows run from x = 100 to 159.9 and from 500 to 559.9, both at z = 100. Each holds
        // 600 trees, too many for one leaf.
        trees.push_back(Tree(0.1f + 0.0001f * float(i), 0.1f));
        trees.push_back(Tree(0.5f + 0.0001f * float(i), 0.1f));
    }
    TerrainData* data = MakeForest(trees);
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f::zero, -1);
    renderer.Render(LookDown(130, 500, 100), {}, Arguments(50, 1000, 10, 100000));
    ASSERT_EQ(renderer.GetBatchedLeaves().size(), 2u) << "the far cluster's two leaves";
    TreeClusterNode* leaf = renderer.GetBatchedLeaves()[0];
    Mesh* kept = leaf->billboardMesh;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetName(), std::string("tree billboard"));
    EXPECT_EQ(kept->GetVertexCount(), 4 * leaf->instances.size());
    EXPECT_EQ(leaf->meshState, 1);
    // The triangles are ordered for the cell the camera is in, so the cell they were sorted for
    // must match the current one.
    EXPECT_EQ(leaf->sortedCell, leaf->viewCell);
    EXPECT_EQ(CountDraws(kept), 1u);
    // Seen from the west: drawn west to east, the far trees first... the
    // leaf lies east of the camera, so its farthest trees are the eastern ones.
    std::vector<UInt32> indices;
    kept->GetTriangles(indices, 0);
    ASSERT_EQ(indices.size(), 6 * leaf->instances.size());
    // Each tree owns four consecutive vertices in instance order, so an index divided by 4 is the
    // number of its tree. The first index belongs to the tree drawn first.
    EXPECT_GE(leaf->instances[indices[0] / 4].position.x, leaf->instances[indices[indices.size() - 1] / 4].position.x);

    // Kept over the next frame; lost when the leaf is drawn tree by tree.
    const InstanceID id = kept->GetInstanceID();
    renderer.Render(LookDown(130, 500, 100), {}, Arguments(50, 1000, 10, 100000));
    EXPECT_EQ(renderer.GetBatchedLeaves()[0]->billboardMesh, kept);
    // A mesh distance of 800 reaches past the far cluster, so its leaves are no longer batched and
    // their meshes are destroyed. The leaves themselves stay, so the pointer taken above can still
    // be read.
    renderer.Render(LookDown(130, 500, 100), {}, Arguments(800, 1000, 10, 100000));
    EXPECT_TRUE(renderer.GetBatchedLeaves().empty());
    EXPECT_EQ(LookUpObjectInIDMap(id), nullptr);
    EXPECT_EQ(leaf->meshState, 0);
}

TEST_F(TreeBillboardTest, BillboardMeshesHoldAtMostWhatSixteenBitIndicesAddress)
{
    // One tree below the camera keeps the whole forest drawn tree by tree;
    // more far trees than one mesh can address stand beside it.
    const size_t kFar = TreeRenderer::kMaxBillboardsPerMesh + 100;
    std::vector<TreeInstance> trees(kFar, Tree(0.625f, 0.5f));
    trees.push_back(Tree(0.5f, 0.5f));
    TerrainData* data = MakeForest(trees);
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f::zero, -1);
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(50, 150, 25));
    size_t billboards = 0;
    // Far trees may end up in loose meshes or in the mesh of a batched leaf, so both kinds are
    // collected before counting.
    std::vector<Mesh*> meshes = renderer.GetLooseBillboardMeshes();
    for (TreeClusterNode* leaf : renderer.GetBatchedLeaves())
        meshes.push_back(leaf->billboardMesh);
    for (Mesh* mesh : meshes)
    {
        ASSERT_NE(mesh, nullptr);
        // A 16-bit index reaches vertices 0 to 65535, which at four vertices a tree is room for
        // 16384 billboards.
        EXPECT_LE(mesh->GetVertexCount(), 65536u);
        std::vector<UInt32> indices;
        mesh->GetTriangles(indices, 0);
        for (size_t i = 0; i < indices.size(); i++)
            ASSERT_LT(indices[i], mesh->GetVertexCount()) << "index " << i;
        billboards += mesh->GetVertexCount() / 4;
    }
    EXPECT_GE(billboards, TreeRenderer::kMaxBillboardsPerMesh);
}

TEST_F(TreeBillboardTest, WithoutTheBillboardShaderNoBillboardIsQueued)
{
    TerrainData* data = MakeForest({Tree(0.5f, 0.5f), Tree(0.6f, 0.5f)}, false);
    // The capture has to start before the renderer is built, because the constructor is what
    // reports the shader it cannot find.
    LogCapture log;
    TreeRenderer renderer(data->GetTreeDatabase(), Vector3f::zero, -1);
    EXPECT_NE(log.Text().find("Unable to find Hidden/TerrainEngine/BillboardTree shader"), std::string::npos)
        << log.Text();
    EXPECT_EQ(renderer.GetBillboardMaterial(), nullptr);
    renderer.Render(LookDown(500, 300, 500), {}, Arguments(50, 150, 10));
    EXPECT_EQ(renderer.GetMeshTrees().size(), 1u);
    // The mesh tree's two parts only.
    EXPECT_EQ(Draws().size(), 2u);
}
} // namespace

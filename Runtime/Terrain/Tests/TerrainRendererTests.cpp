// The patch renderer: the cached index lists per edge mask, the level of
// detail chosen per camera, the fix-up across terrain borders, the meshes
// kept for drawn patches and the draws queued for them, and links to a
// deleted neighbour.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
class TerrainRendererTest : public TerrainWorldTest
{
protected:
    void TearDown() override
    {
        GetRendererScene().ClearIntermediateRenderers();
        TerrainWorldTest::TearDown();
    }

    // Bumps at every odd sample: every level above 0 has an error.
    TerrainData* MakeBumpyTerrain(int resolution, const Vector3f& size)
    {
        TerrainData* data = MakeTerrainData(resolution, size);
        const int w = data->GetHeightmap().GetWidth();
        std::vector<float> heights(size_t(w) * w);
        for (int z = 0; z < w; z++)
            for (int x = 0; x < w; x++)
                heights[size_t(z) * w + x] = ((x | z) & 1) != 0 ? 0.2f : 0.0f;
        data->GetHeightmap().SetHeights(0, 0, w, w, heights.data(), false);
        return data;
    }

    static int CountState(const TerrainRenderer& renderer, int level, int state)
    {
        int count = 0;
        for (const TerrainRenderer::Patch& patch : renderer.GetPatches())
            count += patch.level == level && patch.state == state ? 1 : 0;
        return count;
    }

    // A camera of 60 degrees, near plane 0.3, 600 pixels high.
    static void Choose(TerrainRenderer& renderer, const Vector3f& at, int maxLevel = 0, float pixelError = 5.0f,
                       float basemapDistance = 1000.0f)
    {
        renderer.RenderStep1(at, 60.0f, 0.3f, 600.0f, maxLevel, pixelError, basemapDistance);
    }
};

float SignedArea(const std::vector<UInt16>& indices, size_t t)
{
    auto i = [&](size_t k) { return float(indices[t + k] / 17); };
    auto j = [&](size_t k) { return float(indices[t + k] % 17); };
    return 0.5f * ((i(1) - i(0)) * (j(2) - j(0)) - (i(2) - i(0)) * (j(1) - j(0)));
}

TEST(PatchIndexLists, EveryMaskCoversThePatchOnceWithOneWinding)
{
    EXPECT_EQ(Heightmap::GetPatchIndexList(0).size(), 480u * 3u);
    EXPECT_EQ(Heightmap::GetPatchIndexList(15).size(), 512u * 3u);
    for (int mask = 0; mask < 16; mask++)
    {
        const std::vector<UInt16>& list = Heightmap::GetPatchIndexList(mask);
        ASSERT_EQ(list.size() % 3, 0u) << mask;
        float area = 0.0f;
        for (size_t t = 0; t < list.size(); t += 3)
        {
            const float a = SignedArea(list, t);
            // All triangles face the same way (up, seen from above).
            EXPECT_LT(a, 0.0f) << "mask " << mask << " triangle " << t / 3;
            area += a;
            for (int k = 0; k < 3; k++)
                EXPECT_LT(list[t + k], 289) << mask;
        }
        // No gaps, no overlaps: the triangles cover the 16 x 16 cells.
        EXPECT_FLOAT_EQ(-area, 256.0f) << mask;
        // A stitched edge uses no odd vertex of its border.
        for (int side = 0; side < 4; side++)
        {
            if ((mask & (1 << side)) != 0)
                continue;
            for (UInt16 index : list)
            {
                const int i = index / 17, j = index % 17;
                const bool onEdge = (side == 0 && i == 0) || (side == 1 && i == 16) || (side == 2 && j == 16) ||
                                    (side == 3 && j == 0);
                if (onEdge)
                {
                    EXPECT_EQ((side < 2 ? j : i) % 2, 0) << "mask " << mask << " side " << side;
                }
            }
        }
    }
    // Built once and shared.
    EXPECT_EQ(&Heightmap::GetPatchIndexList(5), &Heightmap::GetPatchIndexList(5));
}

TEST_F(TerrainRendererTest, ALevelOneTerrainHasFivePatchRecords)
{
    TerrainData* data = MakeTerrainData();
    TerrainRenderer renderer(0, data, Vector3f(1, 2, 3), 7);
    ASSERT_EQ(renderer.GetPatches().size(), 5u);
    const TerrainRenderer::Patch& root = renderer.GetPatches().back();
    EXPECT_EQ(root.level, 1);
    EXPECT_EQ(root.mesh, nullptr);
    EXPECT_EQ(root.edgeMask, -1);
    EXPECT_EQ(root.bounds.GetMin(), Vector3f(1, 2, 3));
    EXPECT_EQ(renderer.GetLightmapIndex(), 7);
}

TEST_F(TerrainRendererTest, TheMaxLevelIsClampedAndBoundsTheRefinement)
{
    TerrainData* data = MakeBumpyTerrain(129, Vector3f(128, 20, 128));
    TerrainRenderer renderer(0, data, Vector3f::zero, -1);
    struct Case
    {
        int asked, used;
    };
    const Case cases[] = {{-3, 0}, {0, 0}, {2, 2}, {9, 3}};
    for (const Case& c : cases)
    {
        Choose(renderer, Vector3f(5, 3, 5), c.asked);
        EXPECT_EQ(renderer.GetMaxLevel(), c.used) << c.asked;
        // The camera stands inside the corner patch: split down to the max level.
        EXPECT_EQ(renderer.GetPatch(0, 0, c.used)->state, TerrainRenderer::kDrawn) << c.asked;
        for (int level = 0; level < c.used; level++)
            EXPECT_EQ(CountState(renderer, level, TerrainRenderer::kDrawn), 0) << c.asked;
    }
    // 600 pixels over 2 * 5 * tan(30 degrees).
    EXPECT_NEAR(renderer.GetLodFactor(), 600.0f / (2.0f * 5.0f * std::tan(3.14159265f / 6)), 1e-2f);
}

TEST_F(TerrainRendererTest, FlatPatchesAreDrawnWholeUnlessTheCameraIsInside)
{
    TerrainData* data = MakeTerrainData(65, Vector3f(64, 10, 64));
    TerrainRenderer renderer(0, data, Vector3f::zero, -1);
    Choose(renderer, Vector3f(32, 50, 32));
    EXPECT_EQ(renderer.GetPatches().back().state, TerrainRenderer::kDrawn);
    EXPECT_EQ(CountState(renderer, 0, TerrainRenderer::kHidden), 16);
    // Inside the bounds (a flat box: on its plane) the distance is 0.
    Choose(renderer, Vector3f(10, 0, 10));
    EXPECT_EQ(renderer.GetPatches().back().state, TerrainRenderer::kSplit);
    EXPECT_EQ(renderer.GetPatch(0, 0, 0)->state, TerrainRenderer::kDrawn);
    EXPECT_EQ(renderer.GetPatch(1, 1, 1)->state, TerrainRenderer::kDrawn);
}

TEST_F(TerrainRendererTest, DistantPatchesAreCoarserAndNearOnesKeepTheirSplats)
{
    TerrainData* data = MakeBumpyTerrain(129, Vector3f(1280, 20, 1280));
    TerrainRenderer renderer(0, data, Vector3f::zero, -1);
    Choose(renderer, Vector3f(5, 5, 5), 0, 5.0f, 300.0f);
    const TerrainRenderer::Patch* nearPatch = renderer.GetPatch(0, 0, 0);
    ASSERT_EQ(nearPatch->state, TerrainRenderer::kDrawn);
    EXPECT_TRUE(nearPatch->nearCamera);
    // The far corner is drawn coarser and with the base map.
    int farLevel = -1;
    for (const TerrainRenderer::Patch& patch : renderer.GetPatches())
        if (patch.state == TerrainRenderer::kDrawn && patch.bounds.GetMax().x == 1280 && patch.bounds.GetMax().z == 1280)
        {
            farLevel = patch.level;
            EXPECT_FALSE(patch.nearCamera);
        }
    EXPECT_GT(farLevel, 0);
}

TEST_F(TerrainRendererTest, TheFixUpSplitsTheCoarserNeighbourAcrossTheBorderWhenTheirPatchesLineUp)
{
    // Left: bumpy, three levels, drawn at level 1 along its right edge.
    // Right: flat, drawn whole. With three levels too the fix-up splits it to
    // level 2 and the left patch's edge is stitched to the coarser patch
    // beyond it; with two levels its patches do not line up with the left's,
    // so it counts as absent: not split, and no edge stitched to it.
    struct Case
    {
        const char* name;
        int rightResolution;
        TerrainRenderer::PatchState rightRoot;
        int rightDrawnAtLevel2;
        int leftRightEdgeBit;
    };
    const Case cases[] = {
        {"same levels", 129, TerrainRenderer::kSplit, 4, 0},
        {"fewer levels", 65, TerrainRenderer::kDrawn, 1, 2},
    };
    for (const Case& c : cases)
    {
        TerrainData* leftData = MakeBumpyTerrain(129, Vector3f(128, 20, 128));
        TerrainData* rightData = MakeTerrainData(c.rightResolution, Vector3f(128, 20, 128));
        TerrainRenderer left(0, leftData, Vector3f::zero, -1);
        TerrainRenderer right(0, rightData, Vector3f(128, 0, 0), -1);
        const Vector3f camera(120, 30, 64);
        Choose(left, camera, 1);
        Choose(right, camera, 1);
        ASSERT_EQ(right.GetPatches().back().state, TerrainRenderer::kDrawn) << c.name;
        ASSERT_EQ(left.GetPatch(3, 1, 1)->state, TerrainRenderer::kDrawn) << c.name;
        left.SetNeighbors(nullptr, nullptr, &right, nullptr);
        left.RenderStep2();
        EXPECT_EQ(right.GetPatches().back().state, c.rightRoot) << c.name;
        EXPECT_EQ(CountState(right, 2, TerrainRenderer::kDrawn), c.rightDrawnAtLevel2) << c.name;
        EXPECT_EQ(left.ComputeEdgeMask(*left.GetPatch(3, 1, 1)) & 2, c.leftRightEdgeBit) << c.name;
        if (c.rightResolution == 129)
        {
            right.SetNeighbors(&left, nullptr, nullptr, nullptr);
            right.RenderStep2();
            EXPECT_EQ(right.ComputeEdgeMask(*right.GetPatch(0, 0, 2)) & 1, 1);
        }
    }
}

TEST_F(TerrainRendererTest, MeshesFollowTheDrawnPatchesAndDrawsAreQueued)
{
    TerrainData* data = MakeBumpyTerrain(65, Vector3f(64, 20, 64));
    TerrainRenderer renderer(0, data, Vector3f(10, 0, 0), 3);
    RendererScene& scene = GetRendererScene();
    // Far away: the root alone, with the base map (one draw).
    Choose(renderer, Vector3f(5000, 100, 5000), 0, 5.0f, 100.0f);
    renderer.RenderStep2();
    renderer.RenderStep3(nullptr, 4, true, nullptr);
    const TerrainRenderer::Patch& root = renderer.GetPatches().back();
    ASSERT_NE(root.mesh, nullptr);
    EXPECT_EQ(root.mesh->GetVertexCount(), 289u);
    EXPECT_EQ(root.mesh->GetHideFlags(), 4);
    EXPECT_EQ(root.edgeMask, 15);
    EXPECT_EQ(root.mesh->GetTotalIndexCount(), 512u * 3u);
    ASSERT_EQ(scene.GetIntermediateRenderers().size(), 1u);
    EXPECT_EQ(scene.GetIntermediateRenderers()[0]->GetLayer(), 4);
    EXPECT_EQ(scene.GetIntermediateRenderers()[0]->GetLightmapIndex(), 3);
    // Vertices relative to the terrain, texture coordinates across it.
    std::vector<Vector3f> vertices(289);
    root.mesh->GetVertices(vertices.data());
    EXPECT_EQ(vertices[288], Vector3f(64, 0, 64));
    const InstanceID rootMesh = root.mesh->GetInstanceID();

    // Close by: the root is split and its mesh deleted; drawn patches get
    // meshes of their own.
    scene.ClearIntermediateRenderers();
    Choose(renderer, Vector3f(12, 5, 2), 0, 5.0f, 100.0f);
    renderer.RenderStep2();
    renderer.RenderStep3(nullptr, 4, true, nullptr);
    EXPECT_EQ(root.mesh, nullptr);
    EXPECT_EQ(LookUpObjectInIDMap(rootMesh), nullptr);
    size_t drawn = 0;
    for (const TerrainRenderer::Patch& patch : renderer.GetPatches())
    {
        EXPECT_EQ(patch.mesh != nullptr, patch.state == TerrainRenderer::kDrawn) << patch.x << patch.z << patch.level;
        EXPECT_EQ(patch.previousState, patch.state);
        drawn += patch.state == TerrainRenderer::kDrawn ? 1 : 0;
    }
    // One pass material per near patch (no layers: one pass), the base map
    // for the rest.
    EXPECT_EQ(scene.GetIntermediateRenderers().size(), drawn);

    // Far again: the root releases every mesh below it.
    Choose(renderer, Vector3f(5000, 100, 5000), 0, 5.0f, 100.0f);
    renderer.RenderStep2();
    renderer.RenderStep3(nullptr, 4, true, nullptr);
    for (size_t i = 0; i + 1 < renderer.GetPatches().size(); i++)
        EXPECT_EQ(renderer.GetPatches()[i].mesh, nullptr) << i;
    EXPECT_NE(root.mesh, nullptr);
    renderer.Cleanup();
    EXPECT_EQ(root.mesh, nullptr);
    EXPECT_EQ(root.state, TerrainRenderer::kHidden);
}

TEST_F(TerrainRendererTest, ADeletedRendererIsNoLongerLinkedAsANeighbour)
{
    TerrainData* data = MakeTerrainData();
    TerrainRenderer left(0, data, Vector3f::zero, -1);
    TerrainRenderer* right = new TerrainRenderer(0, data, Vector3f(32, 0, 0), -1);
    left.SetNeighbors(nullptr, right, right, right);
    EXPECT_EQ(left.GetNeighbor(TerrainRenderer::kRight), right);
    delete right;
    for (int side = 0; side < 4; side++)
        EXPECT_EQ(left.GetNeighbor(side), nullptr) << side;
    // Lookups across the border now treat it as absent.
    Choose(left, Vector3f(16, 40, 16));
    left.RenderStep2();
    EXPECT_FLOAT_EQ(data->GetHeightmap().GetHeightAcrossNeighbors(40, 3, &left), data->GetHeightmap().GetHeight(32, 3));
}
} // namespace

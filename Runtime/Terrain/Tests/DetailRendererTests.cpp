// The detail renderer: patches picked around the camera, one cached mesh per
// patch and mode, the distance and frustum tests, the per-draw waving grass
// values, eviction of meshes a render did not ask for, and the reloads.

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
// Shared fixture: MakeGrassTerrain builds the data, LookDown the camera, and a test then calls
// Render and reads the results back from the renderer's caches and from the draws queued in the
// global renderer scene.
class DetailRendererTest : public TerrainWorldTest
{
protected:
    void TearDown() override
    {
        // The scene is global, so draws left here would leak into the next test. They go first,
        // while the textures and shaders listed in objects still exist.
        GetRendererScene().ClearIntermediateRenderers();
        for (Object* object : objects)
            DeleteObject(object);
        objects.clear();
        TerrainWorldTest::TearDown();
    }

    // A flat terrain of size x size with patches x patches detail patches
    // of 8 cells, every cell holding `count` details of each prototype.
    TerrainData* MakeGrassTerrain(float size, int patches, std::initializer_list<DetailRenderMode> modes, int count)
    {
        TerrainData* data = MakeTerrainData(0, Vector3f(size, 10, size));
        Texture2D* texture = Object::Produce<Texture2D>();
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatARGB32, 0, 1);
        objects.push_back(texture);
        DetailDatabase& details = data->GetDetailDatabase();
        // Eight cells per patch: 10 patches on 1000 units give 80 cells a side and patches of 100
        // units, while 2 patches on 64 units give 16 cells and patches of 32 units.
        details.SetDetailResolution(patches * 8, 8);
        std::vector<DetailPrototype> prototypes;
        for (DetailRenderMode mode : modes)
        {
            DetailPrototype prototype;
            prototype.prototypeTexture = texture;
            prototype.renderMode = int(mode);
            prototypes.push_back(prototype);
        }
        // Prototypes are set before the counts because SetLayers addresses a layer by its
        // prototype's index, in the order of modes.
        details.SetDetailPrototypes(prototypes);
        const int res = details.GetResolution();
        // The cast widens the product to size_t before multiplying. The one buffer serves every
        // layer, since all prototypes get the same count.
        std::vector<int> counts(size_t(res) * res, count);
        for (int layer = 0; layer < int(prototypes.size()); layer++)
            details.SetLayers(0, 0, res, res, layer, counts.data());
        return data;
    }

    // Looking straight down from above (x, z) with a 90 degree frustum.
    static DetailCameraView LookDown(float x, float height, float z, float farPlane = 1000.0f)
    {
        DetailCameraView view;
        view.position = Vector3f(x, height, z);
        view.worldToClip = LookDownWorldToClip(view.position, farPlane);
        view.right = Vector3f(1, 0, 0);
        // Looking down, the top of the picture points along world +z, so up is not the y axis
        // here. The billboard test finds this z again in _CameraUp.
        view.up = Vector3f(0, 0, 1);
        return view;
    }

    // Returns the keys in the cache's own iteration order. The expected lists are ascending, so
    // the comparisons also rely on the cache iterating by ascending key.
    static std::vector<int> Keys(const DetailRenderer& renderer, int mode)
    {
        std::vector<int> keys;
        for (const auto& entry : renderer.GetCache(mode))
            keys.push_back(entry.first);
        return keys;
    }

    // Owned by the fixture and deleted in TearDown. Whatever a test or helper produces outside the
    // base fixture's care must be added here.
    std::vector<Object*> objects;
};

TEST_F(DetailRendererTest, WithoutPatchesNothingIsDrawnButTheFramesAdvance)
{
    TerrainData* data = MakeTerrainData();
    DetailRenderer renderer(data, Vector3f::zero, 2);
    for (int mode = 0; mode < kDetailRenderModeCount; mode++)
        ASSERT_NE(renderer.GetMaterial(mode), nullptr);
    renderer.Render(LookDown(16, 50, 16), 100.0f, 0, 1.0f);
    renderer.Render(LookDown(16, 50, 16), 100.0f, 0, 1.0f);
    // The counter moves once per Render call, even when there is no patch to visit.
    EXPECT_EQ(renderer.GetFrameCounter(), 2);
    EXPECT_TRUE(GetRendererScene().GetIntermediateRenderers().empty());
    // The lightmap index is kept in one byte.
    renderer.SetLightmapIndex(-1);
    // -1 keeps its low eight bits, which read back as 255; 258 is 256 + 2 and reads back as 2.
    EXPECT_EQ(renderer.GetLightmapIndex(), 255);
    renderer.SetLightmapIndex(258);
    EXPECT_EQ(renderer.GetLightmapIndex(), 2);
}

TEST_F(DetailRendererTest, PatchesAroundTheCameraAreBuiltCulledAndEvicted)
{
    // 10 x 10 patches of 100 units.
    TerrainData* data = MakeGrassTerrain(1000, 10, {DetailRenderMode::WavingMesh}, 1);
    DetailRenderer renderer(data, Vector3f::zero, -1);
    struct Case
    {
        float x, z, distance;
        std::vector<int> keys; // patch x + patch z * 10, ascending
    };
    // The camera position divided by the patch size is rounded to a centre patch, and the block
    // around it is clipped to the terrain. 440 / 100 gives 4, so columns and rows 3 to 5, and key
    // 53 is column 3 in row 5. At x = -60 the centre is column -1, whose block reaches columns -2
    // to 0, leaving just column 0.
    const Case cases[] = {
        // A distance of 0 still visits the 3 x 3 block around the camera.
        {440, 440, 0, {33, 34, 35, 43, 44, 45, 53, 54, 55}},
        // 10 left of the terrain rounds to column 0; 60 left to column -1.
        {-10, 440, 0, {30, 31, 40, 41, 50, 51}},
        {-60, 440, 0, {30, 40, 50}},
        // Two patches' reach plus one.
        {50, 50, 100, {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33}},
    };
    for (const Case& c : cases)
    {
        GetRendererScene().ClearIntermediateRenderers();
        renderer.Render(LookDown(c.x, 2, c.z), c.distance, 0, 1.0f);
        // One renderer serves all the cases, so an exact match also shows that keys of the
        // previous case were evicted. Mode 2 is the waving mesh and mode 1 the lit mesh.
        EXPECT_EQ(Keys(renderer, 2), c.keys) << c.x << ", " << c.z;
        // The patches hold no lit details: cached as empty, nothing built.
        EXPECT_EQ(Keys(renderer, 1), c.keys);
        for (const auto& entry : renderer.GetCache(1))
            EXPECT_TRUE(entry.second.empty && entry.second.mesh == nullptr && !entry.second.visible);
    }
    // Inside a patch's bounds the distance test passes even at distance 0;
    // the others of the block fail it.
    GetRendererScene().ClearIntermediateRenderers();
    // Patch 44 spans 400 to 500 on both axes and holds the camera. Patch 43 ends about 40 units to
    // the left and patch 54 begins about 60 units further along z, so both fail a distance of 0
    // though they are cached.
    renderer.Render(LookDown(440, 0.5f, 440), 0, 0, 1.0f);
    const DetailRenderer::PatchCache& cache = renderer.GetCache(2);
    ASSERT_EQ(cache.size(), 9u);
    EXPECT_TRUE(cache.at(44).visible);
    EXPECT_FALSE(cache.at(43).visible);
    EXPECT_FALSE(cache.at(54).visible);
    ASSERT_EQ(GetRendererScene().GetIntermediateRenderers().size(), 1u);
    IntermediateRenderer* draw = GetRendererScene().GetIntermediateRenderers()[0];
    EXPECT_EQ(draw->GetMesh(), cache.at(44).mesh);
    // The -1 given to the constructor reaches the draw as -1, unlike the renderer's own getter,
    // which reports a set -1 as 255.
    EXPECT_EQ(draw->GetLightmapIndex(), -1);

    // Moving away destroys the meshes no longer asked for.
    const InstanceID kept = cache.at(44).mesh->GetInstanceID();
    // IDs are kept instead of pointers because the next render destroys this mesh. Looking up an
    // ID is still valid afterwards, whereas the pointer would dangle.
    const InstanceID dropped = cache.at(33).mesh->GetInstanceID();
    // 540 rounds to patch 5, so the block becomes columns and rows 4 to 6. Patch 44 is in both
    // blocks and patch 33 is not.
    renderer.Render(LookDown(540, 2, 540), 0, 0, 1.0f);
    EXPECT_EQ(LookUpObjectInIDMap(dropped), nullptr);
    EXPECT_NE(LookUpObjectInIDMap(kept), nullptr);
    // The same ID means the cached mesh was reused, not rebuilt under the same key.
    EXPECT_EQ(renderer.GetCache(2).at(44).mesh->GetInstanceID(), kept);

    // Behind the camera's frustum: within the distance, not visible.
    GetRendererScene().ClearIntermediateRenderers();
    // The camera sits 50 below the ground and looks further down, so the whole terrain is behind
    // it. The distance of 200 still covers the patches overhead, which leaves the frustum test to
    // reject them.
    renderer.Render(LookDown(440, -50, 440, 10.0f), 200, 0, 1.0f);
    for (const auto& entry : renderer.GetCache(2))
        EXPECT_FALSE(entry.second.visible) << entry.first;
    EXPECT_TRUE(GetRendererScene().GetIntermediateRenderers().empty());
}

TEST_F(DetailRendererTest, DrawsCarryTheWavingGrassValuesAndLitMeshesNeverWave)
{
    TerrainData* data = MakeGrassTerrain(64, 2, {DetailRenderMode::LitMesh, DetailRenderMode::WavingMesh}, 2);
    DetailDatabase& details = data->GetDetailDatabase();
    details.SetWavingGrassAmount(0.5f);
    details.SetWavingGrassSpeed(2.0f);
    details.SetWavingGrassTint(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    // The offset terrain position makes the relative camera differ from the world one: (116, 60,
    // 16) minus (100, 5, 0) is (16, 55, 16).
    DetailRenderer renderer(data, Vector3f(100, 5, 0), 7);
    // The view distance of 80 reaches all four patches: the farthest one starts 16 units away on x
    // and z and at most 55 below, about 59.5 in all. Its square, 6400, is what the draws carry.
    renderer.Render(LookDown(116, 60, 16), 80, 3, 1.0f);
    const auto& draws = GetRendererScene().GetIntermediateRenderers();
    // Two modes over four patches.
    ASSERT_EQ(draws.size(), 8u);
    const int waveID = FastPropertyName("_WaveAndDistance").index;
    const int cameraID = FastPropertyName("_CameraPosition").index;
    const int tintID = FastPropertyName("_WavingTint").index;
    const int rightID = FastPropertyName("_CameraRight").index;
    const int maxID = FastPropertyName("_maxDistanceSqr").index;
    int lit = 0;
    for (IntermediateRenderer* draw : draws)
    {
        EXPECT_EQ(draw->GetLayer(), 3);
        EXPECT_EQ(draw->GetLightmapIndex(), 7);
        const MaterialPropertyBlock& block = draw->GetPropertyBlock();
        Vector4f wave, camera, tint, right;
        ASSERT_TRUE(block.GetVector(waveID, wave));
        ASSERT_TRUE(block.GetVector(cameraID, camera));
        ASSERT_TRUE(block.GetVector(tintID, tint));
        ASSERT_TRUE(block.GetVector(rightID, right));
        float maxDistance = 0;
        ASSERT_TRUE(block.GetFloat(maxID, maxDistance));
        EXPECT_FLOAT_EQ(maxDistance, 6400.0f);
        EXPECT_FLOAT_EQ(wave.y, 0.8f);
        EXPECT_FLOAT_EQ(wave.w, 6400.0f);
        // Draws are told apart by their material, so the test does not depend on the order in
        // which the renderer queues modes or patches.
        const bool isLit = PPtr<Object>(renderer.GetMaterial(1)) == draw->GetMaterial(0);
        lit += isLit ? 1 : 0;
        // The wave component is the one value that differs by mode; the remaining checks hold for
        // lit and waving draws alike.
        EXPECT_FLOAT_EQ(wave.z, isLit ? 0.0f : 3.0f);
        // The camera relative to the terrain, and 1 / distance squared.
        EXPECT_FLOAT_EQ(camera.x, 16.0f);
        EXPECT_FLOAT_EQ(camera.y, 55.0f);
        EXPECT_FLOAT_EQ(camera.w, 1.0f / 6400.0f);
        EXPECT_FLOAT_EQ(tint.z, 0.3f);
        EXPECT_FLOAT_EQ(right.x, 1.0f);
        EXPECT_FLOAT_EQ(right.w, 0.0f);
    }
    // One lit draw per patch. Without this count the zero-wave branch above could pass without
    // ever being taken.
    EXPECT_EQ(lit, 4);
}

TEST_F(DetailRendererTest, DirtyPatchesAreDroppedWhileUsersHearAndDensityWaitsForAReload)
{
    TerrainData* data = MakeGrassTerrain(64, 2, {DetailRenderMode::WavingMesh}, 4);
    DetailRenderer renderer(data, Vector3f::zero, 0);
    renderer.Render(LookDown(32, 30, 32), 100, 0, 1.0f);
    ASSERT_EQ(renderer.GetCache(2).size(), 4u);
    // Taken at full density from patch 0. It can be compared with patch 1 later because every cell
    // of the terrain starts with the same count.
    const UInt32 fullCount = renderer.GetCache(2).at(0).mesh->GetVertexCount();
    const InstanceID untouched = renderer.GetCache(2).at(1).mesh->GetInstanceID();

    // The user answers flag 16 while the patch flags are still set.
    Tavro::GameObject* go = Make("terrain", Vector3f::zero);
    TerrainListener* listener = Listen(*go, *data);
    listener->userData = &renderer;
    // The lambda captures nothing and gets the renderer back through userData, so the pointer
    // stored there must really be a DetailRenderer. The flags are compared for equality, so a
    // notification that combines this flag with others is ignored.
    listener->onHeard = [](TerrainListener& self, int flags) {
        if (flags == kTerrainChangedDetails)
            static_cast<DetailRenderer*>(self.userData)->ReloadDirtyDetails();
    };
    const int more = 9;
    // Changes the single cell (2, 3) of layer 0. With 8 cells per patch it lies in patch 0, so
    // that is the one patch marked dirty.
    data->GetDetailDatabase().SetLayers(2, 3, 1, 1, 0, &more);
    // No render happens in between: the listener runs inside SetLayers, and the entry is already
    // gone when the call returns.
    EXPECT_EQ(renderer.GetCache(2).count(0), 0u);
    ASSERT_EQ(renderer.GetCache(2).count(1), 1u);
    EXPECT_EQ(renderer.GetCache(2).at(1).mesh->GetInstanceID(), untouched);

    // A new density shows only after every mesh is dropped.
    renderer.Render(LookDown(32, 30, 32), 100, 0, 0.25f);
    // Patch 1 is checked because its mesh survived the edit. Patch 0 was dropped, so this render
    // had to build it again.
    EXPECT_EQ(renderer.GetCache(2).at(1).mesh->GetVertexCount(), fullCount);
    renderer.ReloadAllDetails();
    EXPECT_TRUE(renderer.GetCache(2).empty());
    // The mesh object itself is destroyed, not merely forgotten by the cache.
    EXPECT_EQ(LookUpObjectInIDMap(untouched), nullptr);
    renderer.Render(LookDown(32, 30, 32), 100, 0, 0.25f);
    // A quarter of 4 details per cell should leave about a quarter of the vertices; the bound of
    // half leaves room for rounding.
    EXPECT_LT(renderer.GetCache(2).at(1).mesh->GetVertexCount(), fullCount / 2);
}

TEST_F(DetailRendererTest, DensitiesOutsideZeroToOneAreBounded)
{
    TerrainData* data = MakeGrassTerrain(64, 2, {DetailRenderMode::WavingMesh}, 4);
    UInt32 fullCount = 0;
    {
        // The baseline renderer lives in its own block, so it is gone before the cases run. The
        // count is copied out because the mesh does not outlive its use here.
        DetailRenderer renderer(data, Vector3f::zero, 0);
        renderer.Render(LookDown(32, 30, 32), 100, 0, 1.0f);
        ASSERT_EQ(renderer.GetCache(2).count(0), 1u);
        fullCount = renderer.GetCache(2).at(0).mesh->GetVertexCount();
    }
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float density;
        bool drawn;
    };
    // Scripts set the density: not-a-number and below zero draw nothing,
    // above one draws as one.
    const Case cases[] = {{std::numeric_limits<float>::quiet_NaN(), false}, {-inf, false}, {-3.0f, false},
                          {0.0f, false}, {2.0f, true}, {inf, true}};
    for (const Case& c : cases)
    {
        // Each case needs a fresh renderer, because a cached mesh keeps the density it was built
        // with.
        DetailRenderer renderer(data, Vector3f::zero, 0);
        renderer.Render(LookDown(32, 30, 32), 100, 0, c.density);
        // A patch that draws nothing still has a cache entry, with a null mesh. The entry is
        // therefore required in every case, and the mesh pointer tells the two outcomes apart.
        ASSERT_EQ(renderer.GetCache(2).count(0), 1u) << c.density;
        const Mesh* mesh = renderer.GetCache(2).at(0).mesh;
        EXPECT_EQ(mesh != nullptr, c.drawn) << c.density;
        if (mesh != nullptr)
        {
            EXPECT_EQ(mesh->GetVertexCount(), fullCount) << c.density;
        }
    }
}

TEST_F(DetailRendererTest, CameraVectorsFaceTheCameraAndStayUpright)
{
    Tavro::GameObject* go = Make("camera", Vector3f(0, 10, 0));
    Tavro::Transform* transform = go->QueryComponent<Tavro::Transform>();
    struct Case
    {
        Quaternionf rotation;
        Vector3f right, up;
    };
    // The sine and cosine of 45 degrees. A quaternion holds half the angle, so a component of s
    // with w = s is a turn of 90 degrees, about y in the second case and about x in the third.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        // Turned to look along +x.
        {Quaternionf(0, s, 0, s), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
        // Looking straight down: world up lies along the view, no up left.
        {Quaternionf(s, 0, 0, s), Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        transform->SetRotation(c.rotation);
        Vector3f right, up;
        DetailRenderer::ComputeCameraVectors(*transform, right, up);
        for (int axis = 0; axis < 3; axis++)
        {
            // The tolerance absorbs rounding from the rotation. A not-a-number result would fail
            // too, so the straight-down case also checks that degenerate vectors come out as zero.
            EXPECT_NEAR(right[axis], c.right[axis], 1e-5);
            EXPECT_NEAR(up[axis], c.up[axis], 1e-5);
        }
    }
}
// With the billboard shader in the registry the grass quads get their own
// cached meshes and draws with the camera's vectors.
class DetailBillboardTest : public DetailRendererTest
{
protected:
    void SetUp() override
    {
        // The capabilities are global, so they are copied before being changed and put back at the
        // end of TearDown.
        m_SavedCaps = DeviceCaps;
        DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = 8;
        device.SetRenderer(kGfxRendererOpenGLES20);
        // The recording device is installed before the base SetUp runs, so whatever that creates
        // already finds it in place.
        SetGfxDevice(&device);
        DetailRendererTest::SetUp();
        mapper = Object::Produce<ScriptMapper>();
        SetContextManager(ManagerContext::kScriptMapper, mapper);
    }
    void TearDown() override
    {
        // The manager slot is emptied before the mapper is deleted, so it never points at a dead
        // object. The mapper is not in objects and has to be deleted here.
        SetContextManager(ManagerContext::kScriptMapper, nullptr);
        DeleteObject(mapper);
        DetailRendererTest::TearDown();
        // The device is detached after the base TearDown has deleted the shaders and textures, and
        // before the fixture that holds it as a member is destroyed.
        SetGfxDevice(nullptr);
        DeviceCaps = m_SavedCaps;
    }
    void RegisterTestClasses() override
    {
        DetailRendererTest::RegisterTestClasses();
        Object::RegisterClassCallbacks(kScriptMapperClassID, ScriptMapper::RegisterClass, nullptr, nullptr, nullptr);
    }
    // Builds a minimal shader with a _MainTex property and one empty pass, and registers it under
    // the name used in its source. Call it before constructing the DetailRenderer, whose materials
    // are checked right after construction.
    Shader* AddShader(const char* name)
    {
        Shader* shader = Object::Produce<Shader>();
        shader->Reset();
        shader->SetScript(std::string("Shader \"") + name +
                          "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } } }");
        shader->OnAwake(4);
        mapper->AddShader(shader, name);
        objects.push_back(shader);
        return shader;
    }

    GfxDeviceRecording device;
    ScriptMapper* mapper = nullptr;

private:
    GfxDeviceCaps m_SavedCaps;
};

TEST_F(DetailBillboardTest, BillboardsAreDrawnWhenTheirShaderIsUsable)
{
    Shader* shader = AddShader("Hidden/TerrainEngine/Details/BillboardWavingDoublePass");
    ASSERT_TRUE(shader->IsSupported());
    TerrainData* data = MakeGrassTerrain(64, 2, {DetailRenderMode::Billboard, DetailRenderMode::WavingMesh}, 2);
    DetailRenderer renderer(data, Vector3f::zero, 0);
    ASSERT_EQ(renderer.GetMaterial(0)->GetShader(), shader);
    renderer.Render(LookDown(32, 40, 32), 100, 0, 1.0f);
    ASSERT_EQ(renderer.GetCache(0).size(), 4u);
    const Mesh* quads = renderer.GetCache(0).at(0).mesh;
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(quads->GetAvailableChannels(), 63u);
    // The atlas went to the material that has the texture property.
    EXPECT_EQ(renderer.GetMaterial(0)->GetTexture(FastPropertyName("_MainTex")),
              data->GetDetailDatabase().GetAtlasTexture());
    const int upID = FastPropertyName("_CameraUp").index;
    int billboards = 0;
    for (IntermediateRenderer* draw : GetRendererScene().GetIntermediateRenderers())
    {
        // The waving mesh draws share the scene and are skipped by material. The final total of 8
        // accounts for them: two modes over four patches.
        if (draw->GetMaterial(0) != PPtr<Object>(renderer.GetMaterial(0)))
            continue;
        billboards++;
        Vector4f up;
        ASSERT_TRUE(draw->GetPropertyBlock().GetVector(upID, up));
        EXPECT_FLOAT_EQ(up.z, 1.0f);
    }
    EXPECT_EQ(billboards, 4);
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().size(), 8u);
}
} // namespace

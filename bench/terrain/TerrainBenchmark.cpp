/*
 * Times four pieces of terrain work (writing heights, choosing patch detail levels, meshing grass,
 * culling trees), each followed by a plain loop over data of like size that serves as its floor.
 * Scenes come from MakeTerrain, which sets up the engine's classes on first use, so it has to run
 * before other engine objects are produced. The height benchmark builds and deletes its own
 * terrain at every run. The larger scenes sit in function-local statics, built by whichever
 * benchmark asks first and then shared, so their set-up stays outside the timed loops and no
 * benchmark depends on another having run.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainClassRegistration.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
// The classes the terrain needs and a physics manager with its kit, once.
void InitializeOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Registrations all come before InitializeAllClasses, and the message identifiers before
    // BuildMessageHandler. A class added to this list belongs above that call.
    Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass,
                                   Tavro::Behaviour::InitializeClass, nullptr, Tavro::Behaviour::CleanupClass);
    RegisterDynamicsClasses();
    Object::RegisterClassCallbacks(kTexture2DClassID, Texture2D::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kMeshClassID, Mesh::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kShaderClassID, Shader::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kMaterialClassID, Material::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kRendererClassID, Tavro::Renderer::RegisterClass, Tavro::Renderer::InitializeClass,
                                   nullptr, nullptr);
    Object::RegisterClassCallbacks(kMeshFilterClassID, Tavro::MeshFilter::RegisterClass,
                                   Tavro::MeshFilter::InitializeClass, nullptr, nullptr);
    Object::RegisterClassCallbacks(kMeshRendererClassID, Tavro::MeshRenderer::RegisterClass,
                                   Tavro::MeshRenderer::InitializeClass, nullptr, nullptr);
    RegisterTerrainClasses();
    Object::InitializeAllClasses();
    GetMessageHandler().InitializeMessageIdentifiers();
    Object::CallInitializeClassCallbacks();
    BuildMessageHandler();
    PhysicsManager* manager = Object::Produce<PhysicsManager>();
    manager->Reset();
    // The manager is installed in the context before it is woken, so code that looks it up from
    // OnAwake onwards finds it.
    SetContextManager(ManagerContext::kPhysicsManager, manager);
    manager->OnAwake(0);
}

// Returns a flat-sided square terrain whose height range is an eighth of its side: a size of 512
// gives 512 x 64 x 512. The caller owns the result; BM_SetHeights513 deletes its terrain, while
// the shared scenes keep theirs until the process ends.
TerrainData* MakeTerrain(int resolution, float size)
{
    InitializeOnce();
    TerrainData* data = Object::Produce<TerrainData>();
    data->Reset();
    data->GetHeightmap().SetResolution(resolution);
    data->OnAwake(4);
    data->GetHeightmap().SetSize(Vector3f(size, size / 8, size));
    return data;
}

// Smooth rolling heights, stored row by row with z as the row. The waves stay within 0.25 to 0.75:
// at x = 0, z = 0 the sine is 0 and the height is 0.5, and near x = 31, z = 0 it peaks at about
// 0.75.
std::vector<float> Hills(int width)
{
    std::vector<float> heights(size_t(width) * width);
    for (int z = 0; z < width; z++)
        for (int x = 0; x < width; x++)
            heights[size_t(z) * width + x] = 0.5f + 0.25f * std::sin(x * 0.05f) * std::cos(z * 0.07f);
    return heights;
}

void BM_SetHeights513(benchmark::State& state)
{
    TerrainData* data = MakeTerrain(513, 512);
    // The physics height field exists, as it does once a collider uses it.
    data->GetHeightmap().EnsurePhysicsHeightField();
    // Computed before the loop, so that the sines and cosines are not timed.
    const std::vector<float> heights = Hills(513);
    for (auto _ : state)
        data->GetHeightmap().SetHeights(0, 0, 513, 513, heights.data(), false);
    // One item is one height sample, 263,169 an iteration, the same count as in the memcpy floor,
    // so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * 513 * 513);
    DeleteObject(data);
}
BENCHMARK(BM_SetHeights513)->Unit(benchmark::kMillisecond);

// The floor: the same samples copied and nothing else.
void BM_MemcpySamples513(benchmark::State& state)
{
    std::vector<SInt16> source(513 * 513, 1234), target(513 * 513);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(SInt16));
        // Without this the compiler could drop a copy whose target is not read.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 513 * 513);
}
BENCHMARK(BM_MemcpySamples513)->Unit(benchmark::kMillisecond);

struct Terrain2049
{
    // The hills are written before the renderer is made, so it starts from the finished heights
    // and the timed loop holds no height edits.
    Terrain2049() : data(MakeTerrain(2049, 2048))
    {
        const std::vector<float> heights = Hills(2049);
        data->GetHeightmap().SetHeights(0, 0, 2049, 2049, heights.data(), false);
        renderer = new TerrainRenderer(0, data, Vector3f::zero, -1);
    }
    TerrainData* data;
    TerrainRenderer* renderer;
};

// Built on the first call and shared by both 2049 benchmarks, since filling over four million
// samples again for each run would be slow.
Terrain2049& Big()
{
    static Terrain2049 terrain;
    return terrain;
}

void BM_LodChoiceAndFixUp2049(benchmark::State& state)
{
    Terrain2049& terrain = Big();
    // Local to the run, so each run starts the circle at the same place; a full lap takes about
    // 628 iterations.
    float angle = 0.0f;
    for (auto _ : state)
    {
        // A camera circling over the terrain.
        angle += 0.01f;
        // The circle has radius 700 about the middle (1024, 1024), so x and z stay between 324 and
        // 1724, inside the 2048 terrain. Moving the camera each time keeps the choice from being
        // repeated for one fixed view.
        const Vector3f camera(1024 + 700 * std::cos(angle), 120, 1024 + 700 * std::sin(angle));
        terrain.renderer->RenderStep1(camera, 60.0f, 0.3f, 768.0f, 0, 5.0f, 1000.0f);
        // Four null neighbours make this a terrain standing alone. They are set between the two
        // steps, so they are in place when RenderStep2 runs.
        terrain.renderer->SetNeighbors(nullptr, nullptr, nullptr, nullptr);
        terrain.renderer->RenderStep2();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(terrain.renderer->GetPatches().size()));
}
BENCHMARK(BM_LodChoiceAndFixUp2049)->Unit(benchmark::kMicrosecond);

// The floor: one pass over the same patch records, reading what the choice
// reads.
void BM_PlainPatchWalk2049(benchmark::State& state)
{
    Terrain2049& terrain = Big();
    const std::vector<TerrainRenderer::Patch>& patches = terrain.renderer->GetPatches();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const TerrainRenderer::Patch& patch : patches)
            sum += patch.error + patch.bounds.GetCenter().x;
        // Keeps the sum alive; otherwise the whole walk could be optimised away.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(patches.size()));
}
BENCHMARK(BM_PlainPatchWalk2049)->Unit(benchmark::kMicrosecond);

// One detail patch of 16 x 16 cells holding 4 grass quads each (4096
// vertices), meshed from scratch, beside a memcpy of the same vertex bytes.
struct GrassPatch
{
    GrassPatch() : data(MakeTerrain(129, 128))
    {
        const std::vector<float> heights = Hills(129);
        data->GetHeightmap().SetHeights(0, 0, 129, 129, heights.data(), false);
        texture = Object::Produce<Texture2D>();
        texture->Reset();
        texture->InitTexture(8, 8, kTexFormatARGB32, 0, 1);
        DetailDatabase& details = data->GetDetailDatabase();
        // 64 cells a side in patches of 16 gives 4 x 4 patches. The layer below fills only cells 0
        // to 15 each way, which is the first patch, the one measured and meshed.
        details.SetDetailResolution(64, 16);
        DetailPrototype grass;
        grass.prototypeTexture = texture;
        details.SetDetailPrototypes({grass});
        const std::vector<int> counts(16 * 16, 4);
        details.SetLayers(0, 0, 16, 16, 0, counts.data());
        mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->OnAwake(4);
        // The counts are worked out once here and handed to GenerateMesh, which is called with the
        // same 2 and 1.0f; change those values in all the calls together.
        details.ComputePatchMeshSize(details.GetPatches()[0], 2, 1.0f, vertexCount, indexCount);
    }
    TerrainData* data;
    Texture2D* texture;
    Mesh* mesh;
    int vertexCount = 0, indexCount = 0;
};

GrassPatch& Grass()
{
    static GrassPatch patch;
    return patch;
}

void BM_BuildDetailPatchMesh(benchmark::State& state)
{
    GrassPatch& patch = Grass();
    DetailDatabase& details = patch.data->GetDetailDatabase();
    const Vector3f size = patch.data->GetHeightmap().GetSize();
    for (auto _ : state)
        details.GenerateMesh(*patch.mesh, 0, 0, size, 2, 1.0f, patch.vertexCount, patch.indexCount);
    state.SetItemsProcessed(state.iterations() * patch.vertexCount);
    // The data size is read after the loop, when the mesh has been built.
    state.SetBytesProcessed(state.iterations() * int64_t(patch.mesh->GetVertexData().GetDataSize()));
}
BENCHMARK(BM_BuildDetailPatchMesh)->Unit(benchmark::kMicrosecond);

// The floor: the built mesh's vertex bytes copied and nothing else.
void BM_MemcpyDetailPatchVertices(benchmark::State& state)
{
    GrassPatch& patch = Grass();
    DetailDatabase& details = patch.data->GetDetailDatabase();
    // Builds the mesh here too, so the copy has vertices even when this benchmark is run alone
    // through a filter.
    details.GenerateMesh(*patch.mesh, 0, 0, patch.data->GetHeightmap().GetSize(), 2, 1.0f, patch.vertexCount,
                         patch.indexCount);
    const VertexData& vertices = patch.mesh->GetVertexData();
    std::vector<UInt8> target(vertices.GetDataSize());
    for (auto _ : state)
    {
        std::memcpy(target.data(), vertices.GetDataPtr(), target.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * patch.vertexCount);
    state.SetBytesProcessed(state.iterations() * int64_t(target.size()));
}
BENCHMARK(BM_MemcpyDetailPatchVertices)->Unit(benchmark::kMicrosecond);

// 20,000 trees spread over a 1000 x 1000 terrain, and a camera 200 above
// its middle looking down with a wide view: every leaf near enough is
// culled tree by tree, and the trees found are sorted farthest first. The
// mesh limit of 0 moves them all to the billboards, sorted again; without
// imposters nothing is queued, so a render is culling and sorting only.
struct Forest
{
    TerrainData* data = nullptr;
    // Also marks whether the forest is built: null until TwentyThousandTrees has got that far.
    TreeRenderer* renderer = nullptr;
    TreeCameraView view;
};

Forest& TwentyThousandTrees()
{
    static Forest forest;
    if (forest.renderer != nullptr)
        return forest;
    // Has to come first: it registers the classes that the mesh, prefab and material below are
    // produced from.
    forest.data = MakeTerrain(257, 1000);
    Mesh* mesh = Object::Produce<Mesh>();
    mesh->Reset();
    mesh->OnAwake(4);
    const Vector3f corners[3] = {Vector3f(-2, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 10, 0)};
    mesh->SetVertices(corners, 3);
    const UInt16 triangle[3] = {0, 1, 2};
    mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles, kSetIndices16Bit);
    // Follows SetVertices, since the bounds are taken from the vertices: 4 wide and 10 high.
    mesh->RecalculateBounds();
    const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
    Tavro::GameObject* prefab = CreateGameObject("tree", false, 0, components);
    prefab->QueryComponent<Tavro::MeshFilter>()->SetSharedMesh(mesh);
    Tavro::MeshRenderer* meshRenderer = prefab->QueryComponent<Tavro::MeshRenderer>();
    meshRenderer->SetMaterialCount(1);
    meshRenderer->SetMaterialAt(PPtr<Object>(Material::CreateFromShader(nullptr, 0)), 0);
    TreeDatabase& trees = forest.data->GetTreeDatabase();
    TreePrototype prototype;
    prototype.prefab = prefab;
    trees.SetTreePrototypes({prototype});
    // A fixed seed gives the same forest on every run, so timings can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<TreeInstance> instances(20000);
    // Positions are fractions of the terrain's size: (0.5, 0, 0.5) lies at (500, 0, 500), right
    // under the camera.
    for (TreeInstance& tree : instances)
        tree.position = Vector3f(unit(random), 0.0f, unit(random));
    trees.GetInstances() = instances;
    forest.renderer = new TreeRenderer(trees, Vector3f::zero, -1);
    forest.view.position = Vector3f(500, 200, 500);
    forest.view.forward = Vector3f(0, -1, 0);
    Matrix4x4f projection, look, translate, worldToCamera;
    // With 120 degrees and a square view, the camera 200 up sees about 346 to each side (200 x tan
    // 60), so ground from roughly 154 to 846 on both axes. Trees beyond that are there to be
    // culled.
    projection.SetPerspective(120.0f, 1.0f, 0.5f, 2000.0f);
    // A quarter turn about x that makes world down the camera's forward, -z: y becomes -z and z
    // becomes y. The ground point (500, 0, 500) is first moved to (0, -200, 0), then turned to (0,
    // 0, -200), 200 ahead. The matrix has to agree with the forward vector set above.
    look.SetIdentity();
    look.Get(1, 1) = 0;
    look.Get(1, 2) = -1;
    look.Get(2, 1) = 1;
    look.Get(2, 2) = 0;
    translate.SetTranslate(-forest.view.position);
    MultiplyMatrices4x4(look, translate, worldToCamera);
    MultiplyMatrices4x4(projection, worldToCamera, forest.view.worldToClip);
    return forest;
}

void BM_CullAndSortTwentyThousandTrees(benchmark::State& state)
{
    Forest& forest = TwentyThousandTrees();
    const TreeRenderArguments arguments = {400.0f, 1000.0f, 5.0f, 0, 0};
    for (auto _ : state)
    {
        forest.renderer->Render(forest.view, {}, arguments);
        benchmark::DoNotOptimize(forest.renderer->GetMeshTrees().data());
    }
    // Counts the whole forest, not just the trees that survive culling.
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_CullAndSortTwentyThousandTrees)->Unit(benchmark::kMicrosecond);

// Copying and sorting 20,000 random floats.
void BM_SortTwentyThousandFloats(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> values(20000);
    for (float& value : values)
        value = unit(random);
    std::vector<float> sorted(values.size());
    for (auto _ : state)
    {
        // Restores the unsorted order each time, as later iterations would otherwise sort sorted
        // data. The sizes already match, so the timed copy does not allocate.
        sorted = values;
        std::sort(sorted.begin(), sorted.end(), [](float a, float b) { return a > b; });
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_SortTwentyThousandFloats)->Unit(benchmark::kMicrosecond);
} // namespace

// Stands outside the unnamed namespace because it defines main, which must be global.
BENCHMARK_MAIN();

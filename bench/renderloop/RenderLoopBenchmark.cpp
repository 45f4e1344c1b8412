// One camera's forward loop (light culling, per-object light selection with
// four point lights, pass records, sort, batching) over 1,000 and 10,000
// visible objects on the recording device, alone and after the camera's
// cull of the same objects through the renderer scene, beside issuing the
// same draws straight to the device: one pass applied, then a world matrix
// and a draw per object, no cull, no sort and no lights. And frames per
// second on Mesa llvmpipe of 1,000 small mesh renderers culled and drawn
// through the forward loop, with dynamic batching on and off.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/Misc/BuildSettings.h"

namespace
{
// A renderer with almost no work of its own: one material, layer 0 and a Render that draws
// nothing. Timings over it therefore show the cost of the code around the renderer, not of
// drawing.
class Cheap : public BaseRenderer
{
public:
    Cheap() : BaseRenderer(kRendererUnknown) {}
    // Placed for the cull: a unit box at the centre, nothing dirty.
    void Place(const VisibleEntry& entry)
    {
        m_TransformInfo = entry.transform;
        m_TransformDirty = m_BoundsDirty = 0;
    }
    // Passing this to DoNotOptimize keeps the otherwise empty call from being optimised away.
    void Render(int, const ChannelBinding&) override { benchmark::DoNotOptimize(this); }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Object> GetMaterial(int) const override { return material; }
    PPtr<Object> material;
};

// A test fixture used as a plain object: the constructor calls SetUp and the destructor calls
// TearDown, since no test runner does so here. TestBody is overridden only so that the class can
// be instantiated.
class Scene : public RenderLoopFixture
{
public:
    explicit Scene(int count)
    {
        // SetUp has to come first, because the next line already uses m_Device.
        SetUp();
        m_Device->recording = false;
        camera = MakeCamera(Vector3f(0, 0, -50));
        // The four lights stand at x = -15, -5, 5 and 15, all at z = 20.
        for (int i = 0; i < 4; i++)
            MakeLight(kLightTypePoint, Vector3f(float(i * 10 - 15), 0, 20), 1.0f, 40.0f);
        Material* materials[4];
        for (Material*& material : materials)
            material = MakeMaterial(MakeShader(
                "Shader \"Bench\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } "
                "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Blend One One } } }"));
        quality = Object::Produce<QualitySettings>();
        quality->Reset();
        // The pixel light count is below the number of lights, so two of the four cannot all be
        // treated alike by a loop that honours the setting.
        quality->SetPixelLightCount(2);
        SetContextManager(ManagerContext::kQualitySettings, quality);
        // The constant seed repeats the same scene on every run of a build. Objects fall within x
        // -40 to 40, y -20 to 20 and z 0 to 80.
        std::mt19937 random(3);
        std::uniform_real_distribution<float> spread(-40.0f, 40.0f);
        for (int i = 0; i < count; i++)
        {
            // Each renderer has its own heap allocation, so its address stays valid for the entry
            // in visible when the vector grows.
            renderers.emplace_back(new Cheap());
            // Materials rotate with the index, so neighbours in the unsorted list never share one:
            // objects 0 to 3 use materials 0 to 3, and object 4 uses material 0 again.
            renderers.back()->material = PPtr<Object>(materials[i % 4]);
            visible.push_back(Visible(*renderers.back(), Vector3f(spread(random), spread(random) * 0.5f,
                                                                  spread(random) + 40.0f)));
        }
        state = static_cast<RenderLoopState*>(camera->GetRenderLoopState());
        firstMaterial = materials[0];
    }
    // The renderers enter the renderer scene, which the camera culls.
    void InsertIntoRendererScene()
    {
        // renderers and visible were filled in step, so index i names the same object in both.
        // Place must run before Insert, so that the renderer already has its transform when it
        // enters the scene.
        for (size_t i = 0; i < renderers.size(); i++)
        {
            renderers[i]->Place(visible[i]);
            renderers[i]->SetSceneHandle(GetRendererScene().Insert(*renderers[i], 0));
        }
    }
    ~Scene() override
    {
        // Handles are erased while the renderers still exist. A scene that never called
        // InsertIntoRendererScene is expected to hold only invalid handles, and those are skipped.
        for (auto& renderer : renderers)
            if (renderer->GetSceneHandle() != kInvalidSceneHandle)
            {
                GetRendererScene().Erase(renderer->GetSceneHandle());
                renderer->SetSceneHandle(kInvalidSceneHandle);
            }
        // The manager slot is cleared before the settings are destroyed, so it never points at a
        // dead object.
        SetContextManager(ManagerContext::kQualitySettings, nullptr);
        Object::DestroyAndFree(quality);
        renderers.clear();
        TearDown();
    }
    void TestBody() override {}

    Tavro::Camera* camera = nullptr;
    QualitySettings* quality = nullptr;
    RenderLoopState* state = nullptr;
    Material* firstMaterial = nullptr;
    std::vector<std::unique_ptr<Cheap>> renderers;
    VisibleList visible;
};

// The scene is built before the loop and is not timed. Every iteration passes the same visible
// list, and items per second counts objects, not loops.
void ForwardLoop(benchmark::State& run)
{
    Scene scene(int(run.range(0)));
    for (auto _ : run)
        DoRenderLoop(*scene.state, kRenderPathForward, scene.visible, false);
    run.SetItemsProcessed(run.iterations() * run.range(0));
}

void CullAndForwardLoop(benchmark::State& run)
{
    Scene scene(int(run.range(0)));
    scene.InsertIntoRendererScene();
    // Far enough back that every object is inside the view, as in the loop
    // alone.
    scene.camera->GetGameObject().QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(0, 0, -100));
    Culler culler;
    // This list is filled by the cull and is separate from scene.visible, which only supplied the
    // placements. It is reserved up front and reused, so it need not grow during timing.
    VisibleList visible;
    visible.reserve(scene.visible.size());
    for (auto _ : run)
    {
        // The query is filled anew each iteration, so its cost is part of the measured cull.
        CullQuery query;
        scene.camera->FillCullQuery(query, false);
        visible.clear();
        culler.Cull(query, nullptr, visible);
        DoRenderLoop(*scene.state, kRenderPathForward, visible, false);
        // Closes the scene's visibility for this frame before the next iteration culls again.
        GetRendererScene().EndFrameVisibility();
    }
    // Holds the count from the last cull. It should equal the benchmark's argument, such as 1000;
    // a smaller number means objects were culled and the time is not comparable with ForwardLoop.
    run.counters["visible"] = double(visible.size());
    run.SetItemsProcessed(run.iterations() * run.range(0));
}

void StraightDraws(benchmark::State& run)
{
    Scene scene(int(run.range(0)));
    GfxDevice& device = GetGfxDevice();
    for (auto _ : run)
    {
        // The pass is applied once per iteration, and its channel binding serves every object,
        // including those whose own material is another of the four.
        const ChannelBinding* channels = scene.firstMaterial->SetPass(0);
        for (const VisibleEntry& entry : scene.visible)
        {
            device.SetWorldMatrixWithFlags(entry.transform.worldMatrix, entry.transform.transformKind);
            // This reaches Cheap's Render, as the forward loop's draws do, so both sides leave out
            // the same geometry work.
            entry.renderer->Render(0, *channels);
        }
    }
    run.SetItemsProcessed(run.iterations() * run.range(0));
}

void RegisterMeshSceneClasses()
{
    RegisterRenderLoopTestClasses();
    BuildSettings::RegisterClass();
}

// Tiles of two triangles, 40 x 25 of them filling a 256 x 256 frame.
class MeshScene : public RenderLoopFixture
{
public:
    enum
    {
        kSize = 256,
        kTiles = 1000
    };
    explicit MeshScene(bool dynamicBatching)
    {
        GLSurfaceFormat format;
        format.clientVersion = 2;
        // Without a context the constructor stops before SetUp, leaving the other members null.
        // Callers must test context before calling Frame, and the destructor makes the same test
        // before undoing anything.
        context = GLContext::CreateHeadless(kSize, kSize, format);
        if (context == nullptr)
            return;
        // Called from this constructor's body, SetUp dispatches to the overrides below for class
        // registration and device creation. A call from the base constructor would not reach them.
        SetUp();
        m_Manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        settings = Object::Produce<BuildSettings>();
        settings->enableDynamicBatching = dynamicBatching;
        SetContextManager(ManagerContext::kBuildSettings, settings);
        camera = MakeCamera(Vector3f(0, 0, -20));
        Material* material = MakeMaterial(MakeShader("Shader \"Bench/Flat\" { SubShader { Pass { Cull Off "
                                                     "Color (1,1,1,1) } } }"));
        mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(0.2f, 0, 0), Vector3f(0.2f, 0.2f, 0),
                                     Vector3f(0, 0.2f, 0)};
        mesh->SetVertices(corners, 4);
        // Both triangles share the diagonal from corner 0 to corner 2, so four vertices are enough
        // for a tile.
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(indices, 6, 0, kTopologyTriangles, 0);
        // Column is i % 40 and row is i / 40, spaced 0.5 apart with tiles 0.2 wide. Tile 41 is in
        // column 1, row 1, at (-9.5, -5.75); the last, 999, is at (9.5, 5.75).
        for (int i = 0; i < kTiles; i++)
        {
            const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
            Tavro::GameObject* go = CreateGameObjectWithComponents("Tile", components);
            m_Objects.push_back(go);
            go->QueryComponent<Tavro::Transform>()->SetPosition(
                Vector3f(-10.0f + 0.5f * float(i % 40), -6.25f + 0.5f * float(i / 40), 0));
            go->QueryComponent<Tavro::MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
            Tavro::MeshRenderer* renderer = go->QueryComponent<Tavro::MeshRenderer>();
            renderer->SetMaterialCount(1);
            renderer->SetMaterialAt(PPtr<Object>(material), 0);
        }
        // Pushes the pending changes from the new tiles through now, before the first frame culls
        // them.
        FlushPendingRendererUpdates();
    }
    ~MeshScene() override
    {
        if (context == nullptr)
            return;
        // Teardown runs opposite to setup: settings leave their slot before being destroyed, the
        // mesh outlives the fixture's TearDown because the tiles refer to it, and the GL context
        // goes last.
        SetContextManager(ManagerContext::kBuildSettings, nullptr);
        Object::DestroyAndFree(settings);
        TearDown();
        Object::DestroyAndFree(mesh);
        delete context;
    }
    void TestBody() override {}
    void (*ClassRegistration())() override { return RegisterMeshSceneClasses; }
    void InitializeExtraClasses() override
    {
        Tavro::Renderer::InitializeClass();
        Tavro::MeshFilter::InitializeClass();
        Tavro::MeshRenderer::InitializeClass();
    }
    GfxDevice* CreateDevice() override { return CreatePlatformGfxDevice(); }

    // One frame as the player draws it, finished.
    void Frame(Culler& culler, VisibleList& visible)
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Manager->SetCurrentCamera(camera);
        camera->PrepareRenderState(kRenderFlagSetTarget);
        Tavro::Camera::ClearTarget(kCameraClearSolidColor, camera->GetTargetPixelRect(), ColorRGBAf(0, 0, 0, 1),
                                   false);
        // The query is taken after the camera has prepared its render state, and the list is
        // emptied first so that tiles from the previous frame are not drawn again.
        CullQuery query;
        camera->FillCullQuery(query, false);
        visible.clear();
        culler.Cull(query, nullptr, visible);
        DoRenderLoop(*static_cast<RenderLoopState*>(camera->GetRenderLoopState()), kRenderPathForward, visible,
                     false);
        device.EndFrame();
        // Waits until GL has completed the frame, so the measured time includes rasterising and
        // not just the submission of commands.
        device.GLFinish();
        GetRendererScene().EndFrameVisibility();
    }

    GLContext* context = nullptr;
    BuildSettings* settings = nullptr;
    Mesh* mesh = nullptr;
    Tavro::Camera* camera = nullptr;
};

void MeshesOnLlvmpipe(benchmark::State& run)
{
    MeshScene scene(run.range(0) != 0);
    if (scene.context == nullptr)
    {
        run.SkipWithError("no GL ES 2.0 context");
        return;
    }
    Culler culler;
    VisibleList visible;
    scene.Frame(culler, visible); // builds the programs outside the timing
    // Clearing the statistics here makes draw_calls the count for exactly one frame, the untimed
    // one that follows.
    GetGfxDevice().ClearStats();
    scene.Frame(culler, visible);
    run.counters["draw_calls"] = double(GetGfxDevice().GetStats().drawCalls);
    for (auto _ : run)
        scene.Frame(culler, visible);
    run.counters["visible"] = double(visible.size());
    // kIsRate divides the iteration count by the elapsed time, and one iteration is one frame, so
    // 50 iterations in 2 seconds report 25.
    run.counters["frames_per_second"] = benchmark::Counter(double(run.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(ForwardLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CullAndForwardLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StraightDraws)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
// Real time is used because llvmpipe rasterises on worker threads, whose work the main thread's
// CPU time would miss. Argument 1 turns dynamic batching on and 0 turns it off.
BENCHMARK(MeshesOnLlvmpipe)->ArgNames({"dynamic_batching"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();

// One camera's forward loop (light culling, per-object light selection with
// four point lights, pass records, sort, batching) over 1,000 and 10,000
// visible objects on the recording device, beside issuing the same draws
// straight to the device: one pass applied, then a world matrix and a draw
// per object, no sort and no lights.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"

namespace
{
class Cheap : public BaseRenderer
{
public:
    Cheap() : BaseRenderer(kRendererUnknown) {}
    void Render(int, const ChannelBinding&) override { benchmark::DoNotOptimize(this); }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Object> GetMaterial(int) const override { return material; }
    PPtr<Object> material;
};

class Scene : public RenderLoopFixture
{
public:
    explicit Scene(int count)
    {
        SetUp();
        m_Device->recording = false;
        camera = MakeCamera(Vector3f(0, 0, -50));
        for (int i = 0; i < 4; i++)
            MakeLight(kLightTypePoint, Vector3f(float(i * 10 - 15), 0, 20), 1.0f, 40.0f);
        Material* materials[4];
        for (Material*& material : materials)
            material = MakeMaterial(MakeShader(
                "Shader \"Bench\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } "
                "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Blend One One } } }"));
        quality = Object::Produce<QualitySettings>();
        quality->Reset();
        quality->SetPixelLightCount(2);
        SetContextManager(ManagerContext::kQualitySettings, quality);
        std::mt19937 random(3);
        std::uniform_real_distribution<float> spread(-40.0f, 40.0f);
        for (int i = 0; i < count; i++)
        {
            renderers.emplace_back(new Cheap());
            renderers.back()->material = PPtr<Object>(materials[i % 4]);
            visible.push_back(Visible(*renderers.back(), Vector3f(spread(random), spread(random) * 0.5f,
                                                                  spread(random) + 40.0f)));
        }
        state = static_cast<RenderLoopState*>(camera->GetRenderLoopState());
        firstMaterial = materials[0];
    }
    ~Scene() override
    {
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

void ForwardLoop(benchmark::State& run)
{
    Scene scene(int(run.range(0)));
    for (auto _ : run)
        DoRenderLoop(*scene.state, kRenderPathForward, scene.visible, false);
    run.SetItemsProcessed(run.iterations() * run.range(0));
}

void StraightDraws(benchmark::State& run)
{
    Scene scene(int(run.range(0)));
    GfxDevice& device = GetGfxDevice();
    for (auto _ : run)
    {
        const ChannelBinding* channels = scene.firstMaterial->SetPass(0);
        for (const VisibleEntry& entry : scene.visible)
        {
            device.SetWorldMatrixWithFlags(entry.transform.worldMatrix, entry.transform.transformKind);
            entry.renderer->Render(0, *channels);
        }
    }
    run.SetItemsProcessed(run.iterations() * run.range(0));
}
} // namespace

BENCHMARK(ForwardLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StraightDraws)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

// One camera's frustum cull of 10,000 renderers with mixed layers and
// per-layer distances through the renderer scene and the culler's callback,
// beside a plain loop testing the same boxes against the same planes and
// layer distances. The scene's cull should stay within twice the loop.
// The same renderers spread over 500 LOD groups of three levels show the
// cost of the per-camera LOD selection and the LOD test beside the cull
// without LOD groups.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"

namespace
{
const int kRendererCount = 10000;

class BoxRenderer : public BaseRenderer
{
public:
    BoxRenderer(const AABB& box, int layer) : BaseRenderer(kRendererMesh), m_Layer(layer)
    {
        m_TransformInfo.worldBounds = box;
        m_TransformDirty = m_BoundsDirty = 0;
    }
    void Render(int, const ChannelBinding&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Object> GetMaterial(int) const override { return PPtr<Object>(); }

private:
    int m_Layer;
};

struct Scene
{
    Scene()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-300.0f, 300.0f);
        std::uniform_real_distribution<float> size(0.2f, 3.0f);
        std::uniform_int_distribution<int> layer(0, 7);
        for (int i = 0; i < kRendererCount; i++)
        {
            const AABB box(Vector3f(spread(random), spread(random) * 0.2f, spread(random) + 300.0f),
                           Vector3f(size(random), size(random), size(random)));
            renderers.emplace_back(box, layer(random));
        }
        for (BoxRenderer& renderer : renderers)
            renderer.SetSceneHandle(GetRendererScene().Insert(renderer, uint32_t(renderer.GetLayer())));

        // A 60-degree camera at the origin looking down +z, far 600, with
        // every other layer limited to 150 units (planar distances).
        Matrix4x4f projection, view, flip;
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 600.0f);
        flip.SetScale(Vector3f(1, 1, -1));
        view = flip;
        query.worldToClip = projection * view;
        Plane planes[6];
        ExtractPlanes(query.worldToClip, planes);
        for (int i = 0; i < 6; i++)
            query.planes[i] = planes[i];
        query.planeCount = 6;
        query.cullingMask = ~(1u << 6);
        query.layerCullMode = kLayerCullPlanar;
        for (int i = 0; i < 32; i++)
            query.layerFarCullDistances[i] = (i % 2) ? 150.0f : 600.0f;
    }

    static void ExtractPlanes(const Matrix4x4f& m, Plane planes[6])
    {
        for (int i = 0; i < 6; i++)
        {
            const int row = i / 2;
            const float sign = (i % 2) ? -1.0f : 1.0f;
            planes[i] = Plane(m.Get(3, 0) + sign * m.Get(row, 0), m.Get(3, 1) + sign * m.Get(row, 1),
                              m.Get(3, 2) + sign * m.Get(row, 2), m.Get(3, 3) + sign * m.Get(row, 3));
            planes[i].NormalizeRobust();
        }
    }

    // The culler culls the engine's one renderer scene.
    std::vector<BoxRenderer> renderers;
    CullQuery query;
};

Scene& GetScene()
{
    static Scene* scene = new Scene();
    return *scene;
}

void BM_RendererSceneCull(benchmark::State& state)
{
    Scene& s = GetScene();
    Culler culler;
    VisibleList visible;
    visible.reserve(kRendererCount);
    for (auto _ : state)
    {
        CullQuery query = s.query;
        visible.clear(); // as the camera does before each cull
        culler.Cull(query, nullptr, visible);
        benchmark::DoNotOptimize(visible.data());
        GetRendererScene().EndFrameVisibility();
    }
    state.counters["visible"] = double(visible.size());
}
BENCHMARK(BM_RendererSceneCull);

// 500 groups of 20 renderers each (LOD 0, 1 and 2 in turn), placed at the
// centre of their renderers; the camera is the same.
void BM_RendererSceneCullWithLODGroups(benchmark::State& state)
{
    Scene& s = GetScene();
    static std::vector<Tavro::LODGroup*> groups;
    const int kGroups = 500;
    const int perGroup = kRendererCount / kGroups;
    if (groups.empty())
    {
        RegisterMaximumClassID(kLargestEditorClassID);
        EditorExtension::RegisterClass();
        Tavro::Component::RegisterClass();
        Tavro::LODGroup::RegisterClass();
        Object::InitializeAllClasses();
        CreateLODGroupManager();
        for (int g = 0; g < kGroups; g++)
        {
            Tavro::LODGroup* group = Object::Produce<Tavro::LODGroup>();
            std::vector<Tavro::LOD> lods(3);
            lods[0].screenRelativeHeight = 0.1f;
            lods[1].screenRelativeHeight = 0.03f;
            lods[2].screenRelativeHeight = 0.01f;
            group->SetLODs(lods);
            group->SetLocalReferencePoint(s.renderers[size_t(g * perGroup)].GetTransformInfo().worldBounds.GetCenter());
            group->SetSize(4.0f);
            group->RegisterWithManager();
            groups.push_back(group);
        }
    }
    for (int g = 0; g < kGroups; g++)
        for (int r = 0; r < perGroup; r++)
        {
            RendererSceneEntry& entry =
                GetRendererScene().GetEntry(s.renderers[size_t(g * perGroup + r)].GetSceneHandle());
            entry.lodGroupIndex = groups[size_t(g)]->GetManagerIndex();
            entry.lodMask = 1u << (r % 3);
        }
    Culler culler;
    VisibleList visible;
    visible.reserve(kRendererCount);
    for (auto _ : state)
    {
        CullQuery query = s.query;
        visible.clear();
        culler.Cull(query, nullptr, visible);
        benchmark::DoNotOptimize(visible.data());
        GetRendererScene().EndFrameVisibility();
    }
    state.counters["visible"] = double(visible.size());
    // The other benchmarks cull the renderers outside LOD groups.
    for (BoxRenderer& renderer : s.renderers)
    {
        RendererSceneEntry& entry = GetRendererScene().GetEntry(renderer.GetSceneHandle());
        entry.lodGroupIndex = 0;
        entry.lodMask = 0;
    }
}
BENCHMARK(BM_RendererSceneCullWithLODGroups);

// The renderer scene's share alone: the same cull with a callback that only
// collects the renderers, as the plain loop does (no snapshots).
void BM_RendererSceneCullNoSnapshots(benchmark::State& state)
{
    Scene& s = GetScene();
    std::vector<const BaseRenderer*> visible;
    visible.reserve(kRendererCount);
    for (auto _ : state)
    {
        visible.clear();
        CullQuery query = s.query;
        GetRendererScene().CullForView(query,
                                       [](void* user, const RendererSceneEntry& entry, const AABB&) {
                                           static_cast<std::vector<const BaseRenderer*>*>(user)->push_back(
                                               entry.renderer);
                                           return true;
                                       },
                                       &visible, nullptr);
        benchmark::DoNotOptimize(visible.data());
        GetRendererScene().EndFrameVisibility();
    }
    state.counters["visible"] = double(visible.size());
}
BENCHMARK(BM_RendererSceneCullNoSnapshots);

void BM_PlainLoopCull(benchmark::State& state)
{
    Scene& s = GetScene();
    std::vector<const BaseRenderer*> visible;
    visible.reserve(kRendererCount);
    const CullQuery& query = s.query;
    for (auto _ : state)
    {
        visible.clear();
        for (const BoxRenderer& renderer : s.renderers)
        {
            const AABB& box = renderer.GetTransformInfo().worldBounds;
            const int layer = renderer.GetLayer();
            if ((query.cullingMask & (1u << layer)) == 0)
                continue;
            if (!AABBIntersectsPlanes(box, query.planes, query.planeCount))
                continue;
            const Plane far(query.planes[CullQuery::kFarPlane].normal, query.layerFarCullDistances[layer]);
            if (!AABBIntersectsPlanes(box, &far, 1))
                continue;
            visible.push_back(&renderer);
        }
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = double(visible.size());
}
BENCHMARK(BM_PlainLoopCull);
} // namespace

BENCHMARK_MAIN();

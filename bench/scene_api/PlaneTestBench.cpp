// plane_test_bench: a script testing 10,000 boxes against a camera's six
// frustum planes with GeometryUtility.TestPlanesAABB (one managed method
// that loops over the boxes, so each box costs the script's call and its
// crossing into the engine) beside the native test called directly on the
// same planes and boxes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kBoxes = 10000;

ScriptingImagePtr gFixture = nullptr;
MonoManager* gManager = nullptr;

// The script runtime with the engine's API assembly and the fixture, once
// per process.
bool StartOnce()
{
    static bool started = [] {
        FILE* quiet = fopen("/dev/null", "w");
        SetConsoleStream(quiet);
        const std::string managed = std::string(TAVRO_DATA_DIR) + "/Managed";
        if (InitializeScriptRuntime({managed}, managed))
        {
            Object::RegisterClassCallbacks(kMonoManagerClassID, MonoManager::RegisterClass, nullptr, nullptr,
                                           nullptr);
            Object::InitializeAllClasses();
            RegisterProjectorBindings();
            gManager = Object::Produce<MonoManager>();
            std::vector<std::string> names = {"TavroEngine.dll", "", "../../ManagedTests/SceneApiBenchFixture.dll"};
            gManager->SetAssemblyNames(names);
            gManager->ReloadAssemblies({true, false, true});
            gFixture = gManager->GetAssemblyImage(2);
        }
        SetConsoleStream(nullptr);
        return gFixture != nullptr;
    }();
    return started;
}

// The planes of a camera at the origin looking down +z (90 degrees, square,
// 1 to 100), and boxes on a grid around it, some inside, some straddling,
// most outside.
struct Scene
{
    Plane planes[6];
    std::vector<AABB> boxes;

    Scene()
    {
        Matrix4x4f projection;
        projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
        Matrix4x4f view;
        view.SetIdentity();
        view.Get(2, 2) = -1.0f;
        Matrix4x4f viewProjection;
        MultiplyMatrices4x4(projection, view, viewProjection);
        ExtractFrustumPlanes(viewProjection, planes);
        boxes.reserve(kBoxes);
        for (int i = 0; i < kBoxes; i++)
        {
            const float x = float(i % 25) * 8.0f - 100.0f;
            const float y = float((i / 25) % 20) * 10.0f - 100.0f;
            const float z = float(i / 500) * 10.0f - 50.0f;
            boxes.emplace_back(Vector3f(x, y, z), Vector3f(1.5f, 1.5f, 1.5f));
        }
    }
};

void BM_ScriptTestPlanesAABB10000(benchmark::State& state)
{
    if (!StartOnce())
    {
        state.SkipWithError("the script runtime, the engine's API assembly or the fixture did not start");
        return;
    }
    Scene scene;
    ScriptingImagePtr engine = gManager->GetEngineImage();
    ScriptingArrayPtr planes = NewScriptingArray(FindClassInImage(engine, "TavroEngine", "Plane"), 6);
    ScriptingArrayPtr boxes = NewScriptingArray(FindClassInImage(engine, "TavroEngine", "Bounds"), kBoxes);
    if (planes == nullptr || boxes == nullptr)
    {
        state.SkipWithError("the engine's Plane or Bounds class is missing");
        return;
    }
    // The pinned handles keep the arrays in place between the calls.
    const ScriptingGCHandle planesHandle = ScriptingGCHandleNewPinned(reinterpret_cast<ScriptingObjectPtr>(planes));
    const ScriptingGCHandle boxesHandle = ScriptingGCHandleNewPinned(reinterpret_cast<ScriptingObjectPtr>(boxes));
    std::copy(scene.planes, scene.planes + 6, static_cast<Plane*>(GetScriptingArrayStart(planes, int(sizeof(Plane)))));
    std::copy(scene.boxes.begin(), scene.boxes.end(),
              static_cast<AABB*>(GetScriptingArrayStart(boxes, int(sizeof(AABB)))));
    ScriptingInvocation invocation(FindClassInImage(gFixture, "SceneApiBench", "PlaneTests"), "CountInside");
    int inside = 0;
    for (auto _ : state)
    {
        invocation.arguments.Clear();
        invocation.AddArray(planes);
        invocation.AddArray(boxes);
        ScriptingObjectPtr result = invocation.Invoke();
        inside = result != nullptr ? *static_cast<int*>(UnboxScriptingObject(result)) : -1;
        benchmark::DoNotOptimize(inside);
    }
    ScriptingGCHandleFree(planesHandle);
    ScriptingGCHandleFree(boxesHandle);
    state.counters["inside"] = inside;
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_ScriptTestPlanesAABB10000)->Unit(benchmark::kMicrosecond);

void BM_NativeTestPlanesAABB10000(benchmark::State& state)
{
    Scene scene;
    int inside = 0;
    for (auto _ : state)
    {
        inside = 0;
        for (const AABB& box : scene.boxes)
            if (TestPlanesAABB(scene.planes, 6, box))
                inside++;
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = inside;
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_NativeTestPlanesAABB10000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

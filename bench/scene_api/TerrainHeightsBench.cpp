// terrain_heights_bench: a script's TerrainData.GetHeights and SetHeights of
// the whole 513 x 513 height map (the managed methods invoked as a script
// calls them: the managed checks, the crossing, the new managed array of
// the getter, the setter's samples, patch errors and physics height field)
// beside memcpy of the same 263,169 samples.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/ExportGenerated/Terrains/TerrainsBindingsAreas.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainClassRegistration.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Both script benchmarks build a ScriptTerrain, whose Make starts the runtime through StartOnce,
// produces a native TerrainData and fills it from Hills. Their calls then go through a
// ScriptingInvocation on the terrain's managed wrapper. The setter is fed the array that one
// earlier GetHeights call returned. The memcpy benchmark needs neither engine nor runtime and
// copies the output of Hills directly. All three count 513 x 513 items per iteration, so their
// rates can be compared.
const int kSamples = 513;

// The terrain's classes, a physics manager and the script runtime with the
// engine's API assembly, once per process.
MonoManager* StartOnce()
{
    // The lambda runs on the first call only. If the runtime does not start, the null result is
    // kept and later calls return it without another attempt.
    static MonoManager* manager = [] {
        FILE* quiet = fopen("/dev/null", "w");
        SetConsoleStream(quiet);
        const std::string managed = std::string(TAVRO_DATA_DIR) + "/Managed";
        MonoManager* started = nullptr;
        if (InitializeScriptRuntime({managed}, managed))
        {
            // The classes are all registered before InitializeAllClasses runs, and objects are
            // produced only after that.
            Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr,
                                           nullptr);
            Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr,
                                           nullptr);
            // Of the classes registered directly here, Behaviour alone passes initialise and
            // cleanup callbacks.
            Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass,
                                           Tavro::Behaviour::InitializeClass, nullptr, Tavro::Behaviour::CleanupClass);
            RegisterDynamicsClasses();
            Object::RegisterClassCallbacks(kTexture2DClassID, Texture2D::RegisterClass, nullptr, nullptr, nullptr);
            Object::RegisterClassCallbacks(kMeshClassID, Mesh::RegisterClass, nullptr, nullptr, nullptr);
            Object::RegisterClassCallbacks(kShaderClassID, Shader::RegisterClass, nullptr, nullptr, nullptr);
            Object::RegisterClassCallbacks(kMaterialClassID, Material::RegisterClass, nullptr, nullptr, nullptr);
            Object::RegisterClassCallbacks(kMonoManagerClassID, MonoManager::RegisterClass, nullptr, nullptr,
                                           nullptr);
            RegisterTerrainClasses();
            Object::InitializeAllClasses();
            GetMessageHandler().InitializeMessageIdentifiers();
            Object::CallInitializeClassCallbacks();
            BuildMessageHandler();
            PhysicsManager* physics = Object::Produce<PhysicsManager>();
            physics->Reset();
            // The manager must be in the context before a terrain is made, because Make asks for a
            // physics height field.
            SetContextManager(ManagerContext::kPhysicsManager, physics);
            physics->OnAwake(0);
            // The native side of the terrain calls is registered before the assemblies are loaded.
            RegisterTerrainsInternalCalls();
            started = Object::Produce<MonoManager>();
            std::vector<std::string> names = {"TavroEngine.dll", ""};
            started->SetAssemblyNames(names);
            // One flag per name. Clearing entry 1 leaves {true, false}, so only the engine
            // assembly is marked.
            std::vector<bool> mask(names.size(), true);
            mask[1] = false;
            started->ReloadAssemblies(mask);
        }
        SetConsoleStream(nullptr);
        return started;
    }();
    return manager;
}

std::vector<float> Hills()
{
    // Samples are stored row by row along z: x = 2, z = 1 lands at index 1 * 513 + 2 = 515. The
    // product of sine and cosine stays within -1 to 1, so heights stay within 0.25 to 0.75, and
    // the sample at (0, 0) is exactly 0.5. The cast makes the size arithmetic run in size_t.
    std::vector<float> heights(size_t(kSamples) * kSamples);
    for (int z = 0; z < kSamples; z++)
        for (int x = 0; x < kSamples; x++)
            heights[size_t(z) * kSamples + x] = 0.5f + 0.25f * std::sin(x * 0.05f) * std::cos(z * 0.07f);
    return heights;
}

// A 513 x 513 terrain with hills, seen from scripts. Its managed wrapper is
// looked up per call: the collector may move it in between.
struct ScriptTerrain
{
    // Owned by this struct. It stays null when the runtime did not start, and the destructor then
    // has nothing to delete.
    TerrainData* data = nullptr;

    ScriptingObjectPtr Managed() const { return GetOrCreateScriptingObject(data); }

    // Returns false when the runtime is not there or when no managed wrapper could be had for the
    // terrain.
    bool Make()
    {
        if (StartOnce() == nullptr)
            return false;
        data = Object::Produce<TerrainData>();
        data->Reset();
        data->GetHeightmap().SetResolution(kSamples);
        data->OnAwake(4);
        // 513 samples span 512 intervals, so a size of 512 along x and z puts neighbouring samples
        // one unit apart.
        data->GetHeightmap().SetSize(Vector3f(512, 64, 512));
        // The height field exists before any heights are set, so the timed SetHeights calls work
        // on a terrain that already has one.
        data->GetHeightmap().EnsurePhysicsHeightField();
        const std::vector<float> heights = Hills();
        data->GetHeightmap().SetHeights(0, 0, kSamples, kSamples, heights.data(), false);
        return Managed() != nullptr;
    }
    ~ScriptTerrain()
    {
        if (data != nullptr)
            DeleteObject(data);
    }

    // TerrainData.GetHeights(0, 0, 513, 513).
    ScriptingObjectPtr GetHeights()
    {
        ScriptingObjectPtr managed = Managed();
        // A new invocation is built for every call, so its argument list starts empty; the timed
        // getter therefore also pays for setting up the invocation by method name.
        ScriptingInvocation invocation(GetClassOfObject(managed), "GetHeights");
        invocation.object = managed;
        for (int value : {0, 0, kSamples, kSamples})
            invocation.AddInt(value);
        return invocation.Invoke();
    }
};

void BM_ScriptGetHeights513(benchmark::State& state)
{
    ScriptTerrain terrain;
    if (!terrain.Make())
    {
        state.SkipWithError("the script runtime or the engine's API assembly did not start");
        return;
    }
    // Each returned array is dropped at once, so garbage collection it causes can fall inside the
    // timed loop.
    for (auto _ : state)
        benchmark::DoNotOptimize(terrain.GetHeights());
    state.SetItemsProcessed(state.iterations() * kSamples * kSamples);
}
BENCHMARK(BM_ScriptGetHeights513)->Unit(benchmark::kMicrosecond);

void BM_ScriptSetHeights513(benchmark::State& state)
{
    ScriptTerrain terrain;
    if (!terrain.Make())
    {
        state.SkipWithError("the script runtime or the engine's API assembly did not start");
        return;
    }
    // The pinned handle keeps the array, read once, between the calls.
    const ScriptingGCHandle heights = ScriptingGCHandleNewPinned(terrain.GetHeights());
    // Unlike the getter's, this invocation is built once outside the loop, so its set-up is not
    // timed.
    ScriptingInvocation invocation(GetClassOfObject(terrain.Managed()), "SetHeights");
    for (auto _ : state)
    {
        // The invocation outlives an iteration, so its object is fetched again each time; a
        // pointer kept from the previous pass could be stale.
        invocation.object = terrain.Managed();
        // Without this the list would grow by three with each pass, to six arguments on the
        // second.
        invocation.arguments.Clear();
        invocation.AddInt(0);
        invocation.AddInt(0);
        invocation.AddArray(reinterpret_cast<ScriptingArrayPtr>(ScriptingGCHandleGetTarget(heights)));
        benchmark::DoNotOptimize(invocation.Invoke());
    }
    // Freed only after the last call has used the array; until then the handle keeps it alive.
    ScriptingGCHandleFree(heights);
    state.SetItemsProcessed(state.iterations() * kSamples * kSamples);
}
BENCHMARK(BM_ScriptSetHeights513)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOf513Samples(benchmark::State& state)
{
    const std::vector<float> in = Hills();
    // Sized before the loop, so the allocation is not timed.
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        std::memcpy(out.data(), in.data(), in.size() * sizeof(float));
        // Together with ClobberMemory this makes the compiler treat the copied bytes as read;
        // otherwise it could drop a copy whose result nobody uses.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSamples * kSamples);
}
BENCHMARK(BM_MemcpyOf513Samples)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

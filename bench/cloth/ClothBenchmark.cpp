// One cloth update of the physics manager (the cloth scenes stepped as one
// job each, the main thread waiting) over four 32 x 32 cloths, with the job
// scheduler's full set of workers and with none.

#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/PhysicsKit/ClothKit.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/Tests/ClothGrid.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/Cooking/MemoryStream.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/SystemInformation.h"

namespace
{
// Times the cloth step of one physics world, built on first use and shared by both benchmarks.
// ClothWorld registers the engine's classes, makes the physics manager and cooks four cloths into
// its scene; RunClothUpdate then swaps in a job scheduler of the wanted size and steps that world
// once per iteration. The cloths keep their state between runs, so the second benchmark goes on
// from where the first one left them.
const int kSide = 32;
const int kCloths = 4;

// A cloth's own buffers, as a component keeps them.
struct ClothBuffers
{
    // AddCloth hands out raw pointers into these vectors, so they get their final size before the
    // pointers are taken and are not resized afterwards.
    std::vector<Vector3f> positions, normals;
    std::vector<uint16_t> indices;
    int32_t numVertices = 0;
    uint32_t numIndices = 0;
};

struct ClothWorld
{
    PhysicsManager* manager;
    ClothBuffers buffers[kCloths];

    ClothWorld()
    {
        RegisterDynamicsClasses();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        BuildMessageHandler();
        manager = Object::Produce<PhysicsManager>();
        manager->Reset();
        // The manager has to be in the context before AddCloth runs, which reaches the cloth scene
        // through a static call on PhysicsManager.
        SetContextManager(ManagerContext::kPhysicsManager, manager);
        manager->OnAwake(0);
        // Time moves on once here and not in the timed loop, so the updates run against the same
        // frame time.
        GetTimeManager().NextFrame(1.0f / 60.0f);
        for (int c = 0; c < kCloths; c++)
            AddCloth(buffers[c], float(c) * 2.0f);
    }

    void AddCloth(ClothBuffers& b, float x0)
    {
        const ClothGrid grid = MakeClothGrid(kSide, 1.0f, 0.0f, x0);
        b.positions = grid.points;
        b.indices = grid.triangles;
        b.normals.assign(b.positions.size(), Vector3f(0, 1, 0));
        PhysicsKit::ClothMeshDesc meshDesc;
        meshDesc.numVertices = uint32_t(b.positions.size());
        meshDesc.numTriangles = uint32_t(b.indices.size() / 3);
        meshDesc.points = b.positions.data();
        meshDesc.triangles = b.indices.data();
        MemoryStream stream(nullptr, 0);
        // The cooked mesh goes through memory: written to the stream here, read back from it by
        // CreateClothMesh.
        PhysicsKit::CookClothMesh(meshDesc, stream);
        PhysicsKit::ClothDesc desc;
        desc.clothMesh = GetPhysicsSDK()->CreateClothMesh(stream);
        desc.meshData.positions = b.positions.data();
        desc.meshData.normals = b.normals.data();
        desc.meshData.maxVertices = uint32_t(b.positions.size());
        desc.meshData.numVerticesPtr = &b.numVertices;
        desc.meshData.indices = b.indices.data();
        desc.meshData.maxIndices = uint32_t(b.indices.size());
        desc.meshData.numIndicesPtr = &b.numIndices;
        desc.flags = PhysicsKit::kClothGravity | PhysicsKit::kClothBending | PhysicsKit::kClothDisableCollision;
        desc.sleepLinearVelocity = 0.0f;
        PhysicsManager::GetClothScene()->CreateCloth(desc);
    }
};

ClothWorld& GetClothWorld()
{
    static ClothWorld world;
    return world;
}

// Processors 1 gives a scheduler without workers.
void RunClothUpdate(benchmark::State& state, int processors)
{
    ClothWorld& world = GetClothWorld();
    // Any earlier scheduler goes first, so the worker count comes from this run's argument.
    DestroyJobScheduler();
    CreateJobScheduler(processors);
    for (auto _ : state)
    {
        world.manager->UpdateCloth();
        benchmark::DoNotOptimize(world.buffers[0].positions[0]);
    }
    state.counters["workers"] = GetJobScheduler().GetWorkerCount();
    // The four grids are equal, so the first cloth's count times kCloths is the total.
    state.counters["vertices"] = double(world.buffers[0].numVertices * kCloths);
    DestroyJobScheduler();
}

void BM_ClothUpdateAllWorkers(benchmark::State& state)
{
    RunClothUpdate(state, GetUsableProcessorCount());
}
// Real time counts because the step runs on worker threads, whose work the main thread's CPU time
// would miss.
BENCHMARK(BM_ClothUpdateAllWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ClothUpdateNoWorkers(benchmark::State& state)
{
    RunClothUpdate(state, 1);
}
BENCHMARK(BM_ClothUpdateNoWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();

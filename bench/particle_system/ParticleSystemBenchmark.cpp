// The modular particle system: one frame update of 16 systems holding
// 2,000 particles each (initial, shape and emission modules), run by all
// workers and by the main thread alone; and the billboard quad build of
// 5,000 particles beside a memcpy of the same vertex bytes. The quad build
// should stay within 8 times its copy.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemClassRegistration.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/SystemInformation.h"
#include "bench/PairedRounds.h"

using namespace Tavro;

namespace
{
// Together 32,000 particles, the figure the "particles" counter can be held against.
const int kSystems = 16;
const int kParticlesPerSystem = 2000;
const size_t kQuadParticles = 5000;

// A null time manager marks the scene as not yet built. The pointers are plain ones: the objects
// live until the process ends.
struct Scene
{
    TimeManager* time = nullptr;
    std::vector<ParticleSystem*> systems;
};

// The classes, a time manager and 16 systems in their steady state: 400
// particles a second living 5 seconds.
Scene& GetScene()
{
    // Builds the scene on the first call and hands out the same one afterwards, so all frame
    // benchmarks go on from each other's state.
    static Scene scene;
    if (scene.time != nullptr)
        return scene;
    // A scheduler has to be there before the systems are simulated below, and RunFrames destroys
    // the current one before making its own.
    CreateJobScheduler(1);
    RegisterObjectModelClasses();
    Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
    RegisterInputClasses();
    RegisterMeshClasses();
    RegisterParticleSystemClasses();
    // The classes are registered above this point so that the initialisation covers them all; the
    // message handler is built last, after the class callbacks have run.
    Object::InitializeAllClasses();
    GetMessageHandler().InitializeMessageIdentifiers();
    Object::CallInitializeClassCallbacks();
    BuildMessageHandler();
    // Static, so that the address passed on stays valid after this function returns.
    static GameObjectServices services = {};
    services.getParent = GetTransformParentGameObject;
    services.getChildren = GetTransformChildGameObjects;
    SetGameObjectServices(&services);
    scene.time = Object::Produce<TimeManager>();
    scene.time->Reset();
    // The time manager is in place before the first system is created and simulated.
    SetContextManager(ManagerContext::kTimeManager, scene.time);
    for (int i = 0; i < kSystems; ++i)
    {
        // The list of component names ends with a null pointer in place of a count.
        const char* components[] = {"Transform", "ParticleSystem", nullptr};
        GameObject* go = CreateGameObject("system", true, 0, components);
        go->QueryComponent<Transform>()->SetPosition(Vector3f(float(i), 0, 0));
        ParticleSystem* system = go->QueryComponent<ParticleSystem>();
        // Seeds 1 to 16: each system has its own random sequence, and the sequences are the same
        // in every run.
        system->GetSettings().randomSeed = UInt32(1 + i);
        system->GetInitialModule().maxNumParticles = kParticlesPerSystem;
        system->GetInitialModule().startLifetime.SetScalar(5.0f);
        // 2,000 / 5 gives 400 particles a second, which at a lifetime of 5 seconds levels off just
        // at the maximum set above.
        system->GetEmissionModule().GetRate().SetScalar(float(kParticlesPerSystem) / 5.0f);
        system->GetShapeModule().enabled = true;
        // Simulating one whole lifetime fills the system before anything is timed; starting empty,
        // the first 5 seconds of frames would be cheaper than the rest.
        system->Simulate(5.0f, true);
        system->Play();
        scene.systems.push_back(system);
    }
    return scene;
}

// The clock has to move first, as the update works on the new frame's time step. At 0.016 seconds
// a system emits 6.4 particles a frame on average, with about as many dying. The begin call must
// be matched by the end call before the clock moves again.
void Frame(Scene& scene)
{
    scene.time->NextFrame(0.016f);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

// Swaps the scheduler for one made with the given processor count and times frames on it. GetScene
// comes first because it makes the scheduler that is destroyed here.
void RunFrames(benchmark::State& state, int processors)
{
    Scene& scene = GetScene();
    DestroyJobScheduler();
    CreateJobScheduler(processors);
    // One frame outside the timing, so the first use of the new scheduler isn't measured.
    Frame(scene);
    size_t particles = 0;
    for (auto _ : state)
        Frame(scene);
    for (ParticleSystem* system : scene.systems)
        particles += system->GetParticleCount();
    state.counters["particles"] = double(particles);
    // Reports what the scheduler really made, which shows at a glance whether the run had workers.
    state.counters["workers"] = double(GetJobScheduler().GetWorkerCount());
}

void BM_FrameUpdateAllWorkers(benchmark::State& state)
{
    // At least 2, so that on a machine with one processor this run still differs from the one
    // without workers.
    RunFrames(state, std::max(2, GetUsableProcessorCount()));
}
// Wall-clock time, since much of the work is done on threads other than the one being timed.
BENCHMARK(BM_FrameUpdateAllWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FrameUpdateNoWorkers(benchmark::State& state)
{
    RunFrames(state, 1);
}
BENCHMARK(BM_FrameUpdateNoWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The two above in turns, 10 rounds of 2,000 frames each: the median of the
// rounds' ratios is the workers' speed-up.
void BM_FrameUpdateWorkersPaired(benchmark::State& state)
{
    Scene& scene = GetScene();
    const int processors = std::max(2, GetUsableProcessorCount());
    // Returns a set-up step with the count captured by value, so each side of the pair puts its
    // own scheduler in place before its frames.
    auto withSchedulerOf = [](int count) {
        return [count] {
            DestroyJobScheduler();
            CreateJobScheduler(count);
        };
    };
    auto frame = [&scene] { Frame(scene); };
    for (auto _ : state)
    {
        PairedFigures figures =
            RunPairedRounds(10, 2000, {withSchedulerOf(processors), frame}, {withSchedulerOf(1), frame});
        state.counters["workers_us"] = figures.firstMicroseconds;
        state.counters["no_workers_us"] = figures.secondMicroseconds;
        state.counters["speedup"] = figures.ratio;
    }
}
// A single iteration, because the rounds inside do their own timing and each pass of the loop
// would overwrite the counters.
BENCHMARK(BM_FrameUpdateWorkersPaired)->Iterations(1)->Unit(benchmark::kMillisecond);

// Spreads the particles over 100 columns and 50 rows, seven depths from -10 to -16, and gives each
// its own rotation. Particle 203 stands at (3, 2, -10), as 203 % 7 is 0.
ParticleSystemParticles QuadParticles()
{
    ParticleSystemParticles p;
    p.Resize(kQuadParticles);
    for (size_t i = 0; i < kQuadParticles; ++i)
    {
        p.position[i] = Vector3f(float(i % 100), float(i / 100 % 50), -10.0f - float(i % 7));
        p.velocity[i] = Vector3f(0.1f, 0.2f, 0.3f);
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        p.rotation[i] = float(i) * 0.01f;
        p.size[i] = 0.5f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        p.randomSeed[i] = UInt32(i);
        p.lifetime[i] = p.startLifetime[i] = 5.0f;
    }
    return p;
}

void BM_BillboardQuadBuild(benchmark::State& state)
{
    const ParticleSystemParticles particles = QuadParticles();
    ParticleDrawValues values;
    // The draw values are filled once by plain copies, so no module cost enters the quad build.
    values.Resize(kQuadParticles, false);
    for (size_t i = 0; i < kQuadParticles; ++i)
    {
        values.color[i] = particles.color[i];
        values.size[i] = particles.size[i];
    }
    Matrix4x4f view;
    view.SetIdentity();
    ParticleSystemQuadSettings settings;
    ParticleSystemQuadConstants constants;
    SetupQuadAxes(constants, settings, view);
    constants.kDepth = -0.01f;
    // Four vertices for each particle, 20,000 in all, allocated before the loop so that only the
    // writing is timed.
    std::vector<ParticleSystemQuadVertex> out(kQuadParticles * 4);
    for (auto _ : state)
    {
        WriteParticleQuads(out.data(), constants, settings, particles, values, 0, kQuadParticles);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts the vertex bytes written by the same formula as the copy benchmark, so the two rates
    // can be divided directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size() * sizeof(ParticleSystemQuadVertex)));
}
BENCHMARK(BM_BillboardQuadBuild)->Unit(benchmark::kMicrosecond);

void BM_CopyQuadBytes(benchmark::State& state)
{
    // As many vertices as the quad build writes; the sizes must change together for the comparison
    // to hold.
    const std::vector<ParticleSystemQuadVertex> source(kQuadParticles * 4);
    std::vector<ParticleSystemQuadVertex> out(source.size());
    for (auto _ : state)
    {
        memcpy(out.data(), source.data(), source.size() * sizeof(ParticleSystemQuadVertex));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size() * sizeof(ParticleSystemQuadVertex)));
}
BENCHMARK(BM_CopyQuadBytes)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

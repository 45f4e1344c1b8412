// The cost per object of a level's life in the player: the level file read,
// its objects integrated and awakened, the scene then unloaded
// ("PlayerLoadLevel" and "UnloadSceneObjects"). Levels of 1,000, 10,000 and
// 50,000 empty game objects ("BM_LevelOfRoots"), and chains of 10,000 and
// 100,000 game objects, each below the one before ("BM_LevelOfOneChain").
//
// Only the load and the unload are timed, by hand around the two calls (the
// level file is written before the first iteration): "per_object" is their
// wall-clock time per game object, "per_object_cpu" the main thread's CPU
// time per game object. The load runs on the calling thread alone, so the
// main thread's CPU time is the load's own work: the engine's other threads
// (audio output, device watchers, job workers) are not counted, nor is the
// waiting of a busy machine, where the wall-clock figure says little. A load
// that scales keeps the per-object figures close from the smallest level to
// the largest and deepest.
//
// The baseline ("BM_BareBlocksOfLevel", 1,000 to 50,000 game objects) is the
// floor of the memory such a level touches: per game object, blocks of a
// game object's, its component list's and its transform's sizes made one
// after another through the engine's allocator, as the level's reader makes
// them, walked kBareWalks times (each walk reads through the three blocks
// by their pointers and writes a word of the first, as the load's passes
// over all the objects do), then freed. Its per-object figure also rises
// with the count once the blocks no longer fit the caches: the level's rise
// beyond that is the engine's own.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kLevelFile = "level0";

// The engine as the player has it before a level loads, without the script
// runtime: a level of empty game objects needs none.
struct Engine
{
    std::string folder;
    PersistentManager* persistent = nullptr;

    Engine()
    {
        char pattern[] = "/tmp/tavro-level-bench-XXXXXX";
        folder = mkdtemp(pattern);
        if (chdir(folder.c_str()) != 0)
            abort();
        persistent = new PathNamePersistentManager(0, 0);
        InitializeEngine();
        BuildMessageHandler();
        Object::Produce<MonoManager>();
        AwakeQueue empty;
        CollectLoadedManagers(empty);
        BuildSettings& settings = GetBuildSettings();
        settings.levels = {"Assets/Boot.tavro", "Assets/Level.tavro"};
        settings.OnAwake(0);
    }
};

Engine& GetEngine()
{
    static Engine engine;
    return engine;
}

// "level0" with count game objects, each with its transform; in one chain
// or all roots. Written by a persistent manager of its own, as the data
// build does, then the objects are gone again.
void WriteLevel(int count, bool chain)
{
    GetEngine();
    {
        PathNamePersistentManager writer(0, 0);
        std::vector<Tavro::GameObject*> made;
        made.reserve(size_t(count));
        Tavro::Transform* father = nullptr;
        for (int i = 0; i < count; i++)
        {
            Tavro::GameObject* go = Object::Produce<Tavro::GameObject>();
            go->Reset();
            go->SetName("GameObject");
            go->SetSelfActiveInternal(true);
            Tavro::Transform* transform = Object::Produce<Tavro::Transform>();
            transform->Reset();
            go->AddComponentInternal(transform);
            if (chain && father != nullptr)
                transform->SetParent(father, 0);
            father = transform;
            writer.MakeObjectPersistent(go->GetInstanceID(), kLevelFile, 2 * i + 1);
            writer.MakeObjectPersistent(transform->GetInstanceID(), kLevelFile, 2 * i + 2);
            made.push_back(go);
        }
        if (!writer.WriteFile(kLevelFile))
            abort();
        for (Tavro::GameObject* go : made)
        {
            Tavro::Component* transform = go->GetComponentPtrAtIndex(0);
            go->RemoveComponentAtIndex(0);
            Object::DestroyAndFree(transform);
            Object::DestroyAndFree(go);
        }
    }
    // The writer was the persistent manager while it lived.
    delete GetEngine().persistent;
    GetEngine().persistent = new PathNamePersistentManager(0, 0);
}

double ThreadCPUSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RunLevel(benchmark::State& state, int count, bool chain)
{
    WriteLevel(count, chain);
    double wall = 0;
    double cpu = 0;
    for (auto _ : state)
    {
        const double wallStart = WallSeconds();
        const double cpuStart = ThreadCPUSeconds();
        const bool loaded = PlayerLoadLevel("", 1, false);
        if (loaded)
            UnloadSceneObjects();
        const double cpuTime = ThreadCPUSeconds() - cpuStart;
        const double wallTime = WallSeconds() - wallStart;
        if (!loaded)
        {
            state.SkipWithError("the level did not load");
            break;
        }
        wall += wallTime;
        cpu += cpuTime;
    }
    const double loads = double(state.iterations()) * double(count);
    if (loads > 0)
    {
        state.counters["per_object"] = benchmark::Counter(wall / loads * 1e6);
        state.counters["per_object_cpu"] = benchmark::Counter(cpu / loads * 1e6);
    }
    state.SetLabel("us per game object; wall clock and main-thread CPU");
    unlink(kLevelFile);
}

// The walks over all of a level's objects in its load and unload: the
// registration, the scene and hierarchy checks, the awakening, the unused
// asset collection, the level-loaded message, the unload's collection and
// its destruction.
const int kBareWalks = 16;

struct BareGameObject
{
    char* object;
    char* list;
    char* transform;
};

char* MakeBareBlock(size_t size)
{
    char* block = static_cast<char*>(MemAllocateAligned(size, 16, kMemBaseObject, 0, __FILE__, __LINE__));
    memset(block, 0, size);
    return block;
}

void BM_BareBlocksOfLevel(benchmark::State& state)
{
    // The same engine, and so the same heap, as the levels' runs.
    GetEngine();
    const int count = int(state.range(0));
    std::vector<BareGameObject> made(static_cast<size_t>(count));
    double wall = 0;
    double cpu = 0;
    uint64_t sum = 0;
    for (auto _ : state)
    {
        const double wallStart = WallSeconds();
        const double cpuStart = ThreadCPUSeconds();
        for (BareGameObject& go : made)
        {
            go.object = MakeBareBlock(sizeof(Tavro::GameObject));
            go.list = MakeBareBlock(sizeof(Tavro::GameObject::ComponentPair));
            go.transform = MakeBareBlock(sizeof(Tavro::Transform));
            memcpy(go.object, &go.list, sizeof(char*));
            memcpy(go.list, &go.transform, sizeof(char*));
        }
        for (int walk = 0; walk < kBareWalks; walk++)
        {
            for (const BareGameObject& go : made)
            {
                char* list;
                char* transform;
                memcpy(&list, go.object, sizeof(char*));
                memcpy(&transform, list, sizeof(char*));
                sum += uint64_t(transform[sizeof(char*)]);
                go.object[sizeof(char*)] = char(walk);
            }
        }
        for (BareGameObject& go : made)
        {
            MemFree(go.transform, kMemBaseObject);
            MemFree(go.list, kMemBaseObject);
            MemFree(go.object, kMemBaseObject);
        }
        cpu += ThreadCPUSeconds() - cpuStart;
        wall += WallSeconds() - wallStart;
    }
    benchmark::DoNotOptimize(sum);
    const double loads = double(state.iterations()) * double(count);
    if (loads > 0)
    {
        state.counters["per_object"] = benchmark::Counter(wall / loads * 1e6);
        state.counters["per_object_cpu"] = benchmark::Counter(cpu / loads * 1e6);
    }
    state.SetLabel("us per game object; wall clock and main-thread CPU");
}

void BM_LevelOfRoots(benchmark::State& state)
{
    RunLevel(state, int(state.range(0)), false);
}

void BM_LevelOfOneChain(benchmark::State& state)
{
    RunLevel(state, int(state.range(0)), true);
}
} // namespace

// A few loads of even the largest level: the first load of a size also
// grows the engine's tables and the heap to it, which later loads reuse.
BENCHMARK(BM_LevelOfRoots)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_LevelOfOneChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_BareBlocksOfLevel)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(1);

int main(int argc, char** argv)
{
    // The level's loads report nothing worth printing per iteration.
    static FILE* nowhere = fopen("/dev/null", "w");
    SetConsoleStream(nowhere);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The cost per object of a level's life in the player: the level file read,
// its objects integrated and awakened, the scene then unloaded
// ("PlayerLoadLevel" and "UnloadSceneObjects"). Levels of 1,000, 10,000 and
// 50,000 empty game objects ("BM_LevelOfRoots"), and chains of 10,000 and
// 100,000 game objects, each below the one before ("BM_LevelOfOneChain").
// The "per_object" counter is the time per game object; a load that scales
// keeps it close from the smallest level to the largest and deepest.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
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

void RunLevel(benchmark::State& state, int count, bool chain)
{
    WriteLevel(count, chain);
    for (auto _ : state)
    {
        if (!PlayerLoadLevel("", 1, false))
        {
            state.SkipWithError("the level did not load");
            return;
        }
        UnloadSceneObjects();
    }
    state.counters["per_object"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    unlink(kLevelFile);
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

BENCHMARK(BM_LevelOfRoots)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelOfOneChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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

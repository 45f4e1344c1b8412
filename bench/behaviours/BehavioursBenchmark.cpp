// behaviours_bench: one frame of the Update pass over 10,000 script
// behaviours, and one frame of 10,000 coroutines that each resume once per
// frame, against 10,000 bare invocations of an empty managed method (the
// floor that the scripting host's own benchmark measures per call).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/ExportGenerated/EngineScriptingHost.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/AssetLoadingHooks.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptObjectLifetime.h"
#include "Runtime/Scripting/ScriptingClassRegistration.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Every benchmark here handles this many items per iteration, so the rows compare directly: 1 ms
// per iteration means 100 ns per item.
const int kCount = 10000;

// Set by StartHost; the class lookups below need it, so each benchmark calls StartHost first.
ScriptingImagePtr gFixture = nullptr;

// Starts the scripting host once per process and remembers the result. After a failure, later
// calls return false without trying again, and each benchmark reports itself as skipped.
bool StartHost()
{
    static bool started = [] {
        std::string managed = std::string(TAVRO_DATA_DIR) + "/Managed";
        if (!InitializeScriptRuntime({managed}, managed))
            return false;
        // The scripting layer's services, as the engine's start-up installs
        // them (Runtime/Misc/Player/EngineWiring.cpp).
        SetScriptingHost(&GetEngineScriptingHost());
        SetAssetLoadingHooks(&GetScriptingAssetLoadingHooks());
        // Both areas are added before RegisterAllClasses so that the script classes are registered
        // along with the rest, and the classes are initialized before the MonoManager object is
        // produced.
        AddClassRegistrationArea(RegisterScriptingClasses);
        AddClassRegistrationArea(RegisterScriptBehaviourClasses);
        RegisterAllClasses();
        Object::InitializeAllClasses();
        MonoManager* manager = Object::Produce<MonoManager>();
        std::vector<std::string> names = {"TavroEngine.dll", "", "../../ManagedTests/BehaviourBenchFixture.dll"};
        manager->SetAssemblyNames(names);
        manager->ReloadAssemblies({true, false, true});
        // Index 2 is the fixture's place in the names list above; inserting an entry before it
        // means changing this number.
        gFixture = manager->GetAssemblyImage(2);
        return gFixture != nullptr;
    }();
    return started;
}

// Creates kCount game objects with one behaviour each, all sharing a single script object. The
// returned pointers don't own anything; DestroyAll must be called to remove the objects.
std::vector<MonoBehaviour*> MakeBehaviours(const char* className)
{
    std::vector<MonoBehaviour*> made;
    ScriptingClassPtr klass = FindClassInImage(gFixture, "BehaviourBench", className);
    Object* script = GetOrCreateMonoScriptForClass(klass);
    // A list holding just the terminating null: the game object gets no components by name, and
    // the script is added separately.
    static const char* const none[] = {nullptr};
    for (int i = 0; i < kCount; ++i)
    {
        Tavro::GameObject* gameObject = CreateGameObjectWithComponents("bench", none);
        std::string error;
        Tavro::Component* component =
            AddComponentCheckedForScripts(*gameObject, kMonoBehaviourClassID, script, error);
        made.push_back(static_cast<MonoBehaviour*>(component));
    }
    return made;
}

// Destroys each behaviour through its game object, then clears the vector, whose pointers are now
// dangling. The library may call a benchmark function several times, so objects left behind would
// add 10,000 more to every later pass.
void DestroyAll(std::vector<MonoBehaviour*>& behaviours)
{
    for (MonoBehaviour* behaviour : behaviours)
        DestroyObjectImmediate(behaviour->GetGameObjectPtr(), false);
    behaviours.clear();
}

// Advances by a fixed 16 ms rather than real time, so each simulated frame is alike however long
// an iteration takes.
void NextFrame()
{
    GetTimeManager().NextFrame(0.016f);
}

void BM_BareInvocations(benchmark::State& state)
{
    if (!StartHost())
    {
        state.SkipWithError("host did not start");
        return;
    }
    // Class and method are looked up once, outside the loop, so the timing covers the calls alone.
    ScriptingInvocation invocation(FindClassInImage(gFixture, "BehaviourBench", "Empty"), "Nothing");
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
            invocation.Invoke();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BareInvocations)->Unit(benchmark::kMillisecond);

void BM_UpdatePass(benchmark::State& state)
{
    if (!StartHost())
    {
        state.SkipWithError("host did not start");
        return;
    }
    std::vector<MonoBehaviour*> behaviours = MakeBehaviours("Ticker");
    NextFrame();
    // One untimed pass first, so that work done only on a behaviour's first update doesn't enter
    // the measurement.
    Tavro::GetBehaviourManager().Update();
    for (auto _ : state)
    {
        NextFrame();
        Tavro::GetBehaviourManager().Update();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    DestroyAll(behaviours);
}
BENCHMARK(BM_UpdatePass)->Unit(benchmark::kMillisecond);

void BM_CoroutineFrame(benchmark::State& state)
{
    if (!StartHost())
    {
        state.SkipWithError("host did not start");
        return;
    }
    std::vector<MonoBehaviour*> behaviours = MakeBehaviours("Looper");
    // Starts a coroutine on each behaviour before timing begins; the loop then measures only the
    // resuming.
    for (MonoBehaviour* behaviour : behaviours)
        behaviour->CallMethodByName("Begin");
    for (auto _ : state)
    {
        // The frame has to advance before each pass, since the coroutines resume once per frame.
        // Its own cost is timed too, but it is a single call shared by 10,000 items.
        NextFrame();
        GetDelayedCallManager().Update(kDelayedCallFramePass);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    DestroyAll(behaviours);
}
BENCHMARK(BM_CoroutineFrame)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

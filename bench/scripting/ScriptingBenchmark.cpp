// scripting_bench: one ScriptingInvocation of an empty managed method and one
// internal call made from managed code, against a direct C++ virtual call;
// start-up of the host (runtime and engine assembly) against a bare start
// and stop of the runtime (BareStartup --runtime-only), each measured in a
// child process because the runtime starts only once per process.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

// The call benchmarks run in this process against the host that Host() starts on first use, while
// the start-up benchmarks spawn children and pass the measured wall time on as manual time. For
// the host, TimeHostChild runs this same executable again with --startup-child, which main routes
// to RunStartupChild. StartHost serves both paths, with the fixture assembly for the calls and
// without it in the child. The children inherit this process's environment through environ.
extern char** environ;

namespace
{
std::string ManagedFolder()
{
    return std::string(TAVRO_DATA_DIR) + "/Managed";
}

void NativeNothing()
{
}

// Does no work of its own, so a managed caller pays only for the crossing, one int argument and
// the result.
int NativeRound(int value)
{
    return value;
}

// Returns null when the runtime does not initialise. The internal calls are registered before the
// assemblies load. The caller owns the manager: Host() keeps it for the rest of the process, the
// start-up child deletes it.
MonoManager* StartHost(bool withFixture)
{
    std::string managed = ManagedFolder();
    if (!InitializeScriptRuntime({managed}, managed))
        return nullptr;
    RegisterInternalCall("HostFixture.Native::Nothing", (const void*)&NativeNothing);
    RegisterInternalCall("HostFixture.Native::Round", (const void*)&NativeRound);
    Object::RegisterClassCallbacks(kMonoManagerClassID, MonoManager::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    MonoManager* manager = Object::Produce<MonoManager>();
    std::vector<std::string> names = {"TavroEngine.dll", ""};
    // Added last, so the fixture gets index 2, the number FixtureCalls asks for. A name inserted
    // before it would shift that index.
    if (withFixture)
        names.push_back("../../ManagedTests/HostFixture.dll");
    manager->SetAssemblyNames(names);
    // Sized after the fixture may have been added, giving {true, false, true} with it and {true,
    // false} without.
    std::vector<bool> mask(names.size(), true);
    mask[1] = false;
    manager->ReloadAssemblies(mask);
    return manager;
}

MonoManager& Host()
{
    static MonoManager* manager = [] {
        // The host reports the engine classes this build lacks; benchmarks
        // print only their table.
        FILE* quiet = fopen("/dev/null", "w");
        SetConsoleStream(quiet);
        MonoManager* started = StartHost(true);
        SetConsoleStream(nullptr);
        return started;
    }();
    return *manager;
}

ScriptingClassPtr FixtureCalls()
{
    return FindClassInImage(Host().GetAssemblyImage(2), "HostFixture", "Calls");
}

void BM_InvocationOfEmptyMethod(benchmark::State& state)
{
    // The class is found, and the host started if need be, before the loop, so only Invoke is
    // timed.
    ScriptingInvocation invocation(FixtureCalls(), "Empty");
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke());
}
BENCHMARK(BM_InvocationOfEmptyMethod);

void BM_InternalCallFromManagedCode(benchmark::State& state)
{
    // Many native calls per invocation make the cost of entering managed code negligible: an entry
    // of 1000 ns would add 0.1 ns to each of 10,000 calls.
    const int kCallsPerLoop = 10000;
    ScriptingInvocation invocation(FixtureCalls(), "CallNativeLoop");
    invocation.AddInt(kCallsPerLoop);
    for (auto _ : state)
        benchmark::DoNotOptimize(invocation.Invoke());
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
BENCHMARK(BM_InternalCallFromManagedCode);

struct Callee
{
    virtual ~Callee() {}
    virtual int Call(int value) = 0;
};

struct EmptyCallee : Callee
{
    int Call(int value) override { return value; }
};

void BM_DirectVirtualCall(benchmark::State& state)
{
    EmptyCallee callee;
    // The pointer itself is volatile, so it is reloaded for each call and the compiler cannot
    // assume the object's type and inline the call.
    Callee* volatile target = &callee;
    int value = 0;
    for (auto _ : state)
    {
        // Feeding the result back makes each call depend on the one before.
        value = target->Call(value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_DirectVirtualCall);

// Runs the program with the arguments (argv[0] its path) and returns its wall
// time.
double TimeProgram(char* const argv[])
{
    // Started before the spawn, so creating the process counts as well.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) != 0)
        return 0.0;
    int status = 0;
    // Waits until the child has exited, so its shutdown is part of the time, and reaps it.
    waitpid(child, &status, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs this program in its start-up child mode.
double TimeHostChild()
{
    char self[4096];
    // readlink adds no terminator. Reading at most 4095 bytes leaves room for the one written
    // below.
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return 0.0;
    self[length] = '\0';
    char flag[] = "--startup-child";
    char* argv[] = {self, flag, nullptr};
    return TimeProgram(argv);
}

void BM_StartupOfHost(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TimeHostChild());
}
// The work happens in another process, so the time comes from SetIterationTime, and the count is
// fixed at 10 instead of being chosen by the library.
BENCHMARK(BM_StartupOfHost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartupOfBareRuntime(benchmark::State& state)
{
    char program[] = TAVRO_BARE_STARTUP;
    char flag[] = "--runtime-only";
    char* argv[] = {program, flag, nullptr};
    for (auto _ : state)
        state.SetIterationTime(TimeProgram(argv));
}
BENCHMARK(BM_StartupOfBareRuntime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Starts the host once and takes it down in reverse order: the manager, then the classes, then the
// runtime. Stopping is included because the bare program it is compared with also starts and
// stops.
int RunStartupChild()
{
    FILE* quiet = fopen("/dev/null", "w");
    SetConsoleStream(quiet);
    MonoManager* manager = StartHost(false);
    if (manager == nullptr)
        return 1;
    DeleteObject(manager);
    Object::CleanupAllClasses();
    CleanupScriptRuntime();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Tested before benchmark::Initialize, so the library never sees the child's flag.
    if (argc == 2 && strcmp(argv[1], "--startup-child") == 0)
        return RunStartupChild();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

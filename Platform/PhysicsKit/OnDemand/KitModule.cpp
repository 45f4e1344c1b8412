#include "Platform/PhysicsKit/OnDemand/KitModule.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Runtime/Utilities/StubLibrary.h"

// Written with the stubs: a slot for each stubbed function, their count,
// and their names one after another, each ending in a zero.
extern "C" void* TavroPhysicsKitSlots[];
extern "C" const uint32_t TavroPhysicsKitSlotCount;
extern "C" const char TavroPhysicsKitSymbolNames[];

namespace PhysicsKit
{
namespace
{
std::mutex gLoadMutex;
std::atomic<bool> gLoaded(false);

// The module beside the running program comes first, then the one the build
// made.
std::vector<std::string> ModuleCandidates()
{
    std::vector<std::string> candidates;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length > 0)
    {
        std::string folder(self, size_t(length));
        const size_t slash = folder.rfind('/');
        if (slash != std::string::npos)
            candidates.push_back(folder.substr(0, slash + 1) + TAVRO_PHYSICS_KIT_MODULE_NAME);
    }
    candidates.push_back(TAVRO_PHYSICS_KIT_MODULE_PATH);
    return candidates;
}
} // namespace

bool LoadKitModule(const char* path, std::string& error)
{
    std::lock_guard<std::mutex> lock(gLoadMutex);
    if (gLoaded.load())
        return true;
    if (!OpenStubLibrary(path, TavroPhysicsKitSymbolNames, TavroPhysicsKitSlots, TavroPhysicsKitSlotCount, error))
        return false;
    gLoaded.store(true);
    return true;
}

bool IsKitModuleLoaded()
{
    return gLoaded.load();
}
} // namespace PhysicsKit

// The stubs' first call, every argument register saved around it. Without
// the module the program cannot go on, as when a library it was linked to
// is missing: the reason is reported and the program ends.
extern "C" __attribute__((visibility("hidden"))) void TavroPhysicsKitLoad()
{
    if (PhysicsKit::IsKitModuleLoaded())
        return;
    std::string reasons;
    for (const std::string& candidate : PhysicsKit::ModuleCandidates())
    {
        std::string error;
        if (PhysicsKit::LoadKitModule(candidate.c_str(), error))
            return;
        reasons += "\n" + error;
    }
    ExitForMissingStubLibrary("Couldn't load the physics kit module " TAVRO_PHYSICS_KIT_MODULE_NAME ":" + reasons);
}

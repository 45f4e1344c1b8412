#pragma once

// What background loading, bundle checks and the unused-asset collection need
// of the script runtime, which sits above this library. The scripting area
// fills the table and the engine's start-up installs it; without it the
// loaders work on engine objects alone (no thread attach, no managed
// collection, no script hash checks).

#include <string>

#include "Runtime/Serialize/SerializationTypes.h"

class Object;

struct AssetLoadingHooks
{
    // The calling thread's script domain, captured on the main thread.
    void* (*currentDomain)();
    void (*attachThread)(void* domain);
    void (*detachThread)();
    // A full collection of the managed heap.
    void (*collectManagedGarbage)();
    // Script behaviours during the unused-asset sweep.
    bool (*disableBeforeUnload)(Object* behaviour);
    void (*recreateScriptInstance)(Object* behaviour);
    // The current serialization hash of a loaded script; false when no
    // script of that class is loaded.
    bool (*findScriptHash)(const std::string& className, const std::string& nameSpace,
                           const std::string& assemblyName, UInt32& hash);
};

void SetAssetLoadingHooks(const AssetLoadingHooks* hooks);
// Never null: a table of empty entries until the scripting area sets one.
const AssetLoadingHooks& GetAssetLoadingHooks();

#pragma once

// The runtime of the native scripting tests: started once per test process
// (the runtime cannot restart), with the engine API assembly of the build's
// data folder and the test fixture assembly loaded by a MonoManager, the
// scripting layer's services installed and the fixture's internal calls
// registered.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/ExportGenerated/EngineScriptingHost.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Misc/AssetLoadingHooks.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace ScriptingTest
{
// Relative to "Managed": the fixture is built beside the managed tests.
inline const char* FixtureAssemblyName()
{
    return "../../ManagedTests/HostFixture.dll";
}

// Script classes; built only when the engine API has its script base classes.
inline const char* ScriptFixtureAssemblyName()
{
    return "../../ManagedTests/ScriptFixture.dll";
}

inline MonoImage* FixtureImage();

inline int NativeRound(int value)
{
    // Calls back into managed code from inside an internal call.
    ScriptingInvocation invocation(mono_class_from_name(FixtureImage(), "HostFixture", "Calls"), "Twice");
    invocation.AddInt(value);
    MonoObject* result = invocation.Invoke();
    return result != nullptr ? *(int*)mono_object_unbox(result) : -1;
}

inline void NativeNothing()
{
}

inline MonoManager& Manager()
{
    static MonoManager* manager = [] {
        std::string managed = std::string(TAVRO_DATA_DIR) + "/Managed";
        SetConsoleStream(stderr);
        if (!InitializeScriptRuntime({managed}, managed))
            abort();
        // The scripting layer's services, as the engine's start-up installs
        // them (Runtime/Misc/Player/EngineWiring.cpp).
        SetScriptingHost(&GetEngineScriptingHost());
        SetAssetLoadingHooks(&GetScriptingAssetLoadingHooks());
        RegisterInternalCall("HostFixture.Native::Round", (const void*)&NativeRound);
        RegisterInternalCall("HostFixture.Native::Nothing", (const void*)&NativeNothing);
        Object::RegisterClassCallbacks(kMonoManagerClassID, MonoManager::RegisterClass, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
        MonoManager* created = Object::Produce<MonoManager>();
        created->SetAssemblyNames({"TavroEngine.dll", "", FixtureAssemblyName(), ScriptFixtureAssemblyName()});
        std::vector<bool> mask = created->BuildAssemblyMask();
        mask[2] = true;
        if (created->ReloadAssemblies(mask) != MonoManager::kReloadSucceeded)
            abort();
        SetConsoleStream(nullptr);
        return created;
    }();
    return *manager;
}

inline MonoImage* FixtureImage()
{
    return Manager().GetAssemblyImage(2);
}

// Null when the script fixture was not built.
inline MonoImage* ScriptFixtureImage()
{
    return Manager().GetAssemblyImage(3);
}

inline MonoClass* FixtureClass(const char* name, const char* nameSpace = "HostFixture")
{
    return mono_class_from_name(FixtureImage(), nameSpace, name);
}


inline int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}
} // namespace ScriptingTest

#include "Runtime/Mono/TestHost/CoreApiHostProbes.h"

#include <string>

#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefsBindings.h"
#include "PlatformDependent/iPhonePlayer/ProtectedStoreBindings.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/Player/ApplicationPlayerBindings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

namespace
{
// Points the saved settings at a file and loads what it holds, as the
// player does at start: a second call with the same path is a restart.
void SetPlayerPrefsPath(MonoString* path)
{
    PlayerPrefs::SetStoragePath(path != nullptr ? ScriptingStringToStdString(path) : std::string());
}

// Any engine object serves as a cursor image here: the records keep only
// its instance ID and hot spot.
void SetNativeCursors(MonoObject* defaultImage, MonoObject* currentImage)
{
    SetDefaultCursor(ScriptingObjectToNativeObject(defaultImage), 1.0f, 2.0f);
    SetCursor(ScriptingObjectToNativeObject(currentImage), 5.0f, 6.0f);
}

// The shell's own answers, "|"-separated: system, processor, processor
// count, memory.
MonoString* ShellSystemFacts()
{
    return ScriptingStringFromStdString(GetOperatingSystemName() + "|" + GetProcessorTypeName() + "|" +
                                        std::to_string(GetProcessorCount()) + "|" +
                                        std::to_string(GetSystemMemoryMB()));
}

// Adds an object of the script's as a resource under the path. The host has
// no data folder, so the resource manager the player loads with its global
// managers is made here on first use, in its slot.
void AddResource(MonoString* path, MonoObject* asset)
{
    Object* native = ScriptingObjectToNativeObject(asset);
    if (native == nullptr)
        return;
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
    {
        manager = Object::Produce<ResourceManager>();
        SetContextManager(ManagerContext::kResourceManager, manager);
    }
    manager->AddResource(ScriptingStringToStdString(path), native);
}

// A bundle whose container holds each object under its path, as a bundle
// file's index object does once read.
MonoObject* MakeAssetBundle(MonoArray* paths, MonoArray* assets)
{
    if (paths == nullptr || assets == nullptr || GetScriptingArraySize(paths) != GetScriptingArraySize(assets))
        return nullptr;
    AssetBundle* bundle = Object::Produce<AssetBundle>();
    for (int i = 0; i < GetScriptingArraySize(paths); ++i)
    {
        AssetInfo info;
        info.asset = PPtr<Object>(ScriptingObjectToNativeObject(mono_array_get(assets, MonoObject*, i)));
        bundle->m_Container.insert(
            std::make_pair(ToLowerAssetPath(ScriptingStringToStdString(mono_array_get(paths, MonoString*, i))), info));
    }
    return GetOrCreateScriptingObject(bundle);
}

int CurrentCursorImage() { return GetCurrentCursor().texture; }
float CurrentCursorHotSpotX() { return GetCurrentCursor().hotSpotX; }
float CurrentCursorHotSpotY() { return GetCurrentCursor().hotSpotY; }
} // namespace

void RegisterCoreApiHostProbes()
{
    RegisterPlayerPrefsBindings();
    RegisterProtectedStoreBindings();
    RegisterApplicationPlayerBindings();
    RegisterApplicationShellBindings();
    static const InternalCallEntry kProbes[] = {
        {"TavroTest.CoreApiHost::SetPlayerPrefsPath", (const void*)&SetPlayerPrefsPath},
        {"TavroTest.CoreApiHost::SetNativeCursors", (const void*)&SetNativeCursors},
        {"TavroTest.CoreApiHost::CurrentCursorImage", (const void*)&CurrentCursorImage},
        {"TavroTest.CoreApiHost::CurrentCursorHotSpotX", (const void*)&CurrentCursorHotSpotX},
        {"TavroTest.CoreApiHost::CurrentCursorHotSpotY", (const void*)&CurrentCursorHotSpotY},
        {"TavroTest.CoreApiHost::ShellSystemFacts", (const void*)&ShellSystemFacts},
        {"TavroTest.CoreApiHost::AddResource", (const void*)&AddResource},
        {"TavroTest.CoreApiHost::MakeAssetBundle", (const void*)&MakeAssetBundle},
    };
    RegisterInternalCalls(kProbes);
}

#include "Runtime/Misc/Player/EngineWiring.h"

#include "Runtime/Audio/ScriptSampleArrays.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/ExportGenerated/EngineScriptingHost.h"
#include "Runtime/Misc/AssetLoadingHooks.h"
#include "Runtime/Misc/LoadedSceneCheck.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScriptSampleArrays.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Game objects find their place in the hierarchy through their transforms,
// and a destroyed component is announced by the notification manager.
const GameObjectServices& HierarchyServices()
{
    static GameObjectServices services = [] {
        GameObjectServices filled = {};
        filled.getParent = GetTransformParentGameObject;
        filled.getChildren = GetTransformChildGameObjects;
        filled.postComponentDestroyed = PostComponentDestroyedNotification;
        return filled;
    }();
    return services;
}
} // namespace

void InstallEngineServices()
{
    SetPersistentObjectCallbacks(&GetPersistentManagerObjectCallbacks());
    SetGameObjectServices(&HierarchyServices());
    SetLevelLoadFinisher(FinishPreloadedLevel);
    // Scene hierarchies read from files are checked before anything awakes.
    AwakeQueue::SetLoadedObjectsCheck(CheckLoadedScene);
    // The data tool starts the engine without the script runtime, which it
    // starts later for a dump only; it calls this again then.
    if (IsScriptRuntimeRunning())
    {
        SetScriptingHost(&GetEngineScriptingHost());
        SetAssetLoadingHooks(&GetScriptingAssetLoadingHooks());
        SetScriptSampleArraysFactory(CreateMonoScriptSampleArrays);
    }
    // Left to their defaults until the areas that fill them exist: the
    // software cursor's drawing (SetSoftwareCursorServices), tiled
    // screenshots (SetScreenshotTileRenderFunction), the scripts' execution
    // order (AwakeQueue::SetExecutionOrderFunction) and the primitives'
    // meshes (SetPrimitiveSetUpFunction).
}

void UninstallEngineServices()
{
    SetScriptSampleArraysFactory(nullptr);
    SetAssetLoadingHooks(nullptr);
    SetScriptingHost(nullptr);
    SetLevelLoadFinisher(nullptr);
    AwakeQueue::SetLoadedObjectsCheck(nullptr);
    SetGameObjectServices(nullptr);
    SetPersistentObjectCallbacks(nullptr);
}

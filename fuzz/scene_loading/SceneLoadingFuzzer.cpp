// libFuzzer target: any bytes as a level file, loaded the player's way. The
// engine starts once, as the player does, on a scratch copy of the built data
// folder (script runtime, global managers, the first level); each input is
// written as that folder's "level0" and loaded twice, first as the player's
// --load-level does (read on this thread, integrated and awakened at once),
// then as a script's Application.LoadLevel does (read on the loading thread),
// which unloads the first copy. One frame runs, then the scene is unloaded
// and everything the level brought is destroyed. Nothing may crash, hang or
// touch freed memory.
//
// The data folder is the build's (TAVRO_DATA_DIR) unless the environment
// variable TAVRO_FUZZ_DATA names another.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLookup.h"
#include "Runtime/Misc/Player/ApplicationPlayerBindings.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/PlayerBindings.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
std::string gFolder;
// What lives once the engine has started: every object of a level comes
// after these and goes with its input.
std::set<InstanceID> gStartUpObjects;

void Fail(const char* what)
{
    fprintf(stderr, "scene_loading_fuzzer: %s\n", what);
    abort();
}

// A scratch data folder beside the built one's files: only its "level0"
// changes.
std::string MakeScratchFolder(const std::string& data)
{
    char pattern[] = "/tmp/tavro-fuzz-scene-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        Fail("no scratch folder");
    std::string folder = pattern;
    for (const char* name : {"mainData", "sharedassets0.assets", "level1", "Managed"})
    {
        std::string from = JoinPath(data, name);
        if (access(from.c_str(), F_OK) == 0 && symlink(from.c_str(), JoinPath(folder, name).c_str()) != 0)
            Fail("cannot link the data folder");
    }
    return folder;
}

void WriteLevel(const uint8_t* data, size_t size)
{
    std::string path = JoinPath(gFolder, "level0");
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr || (size > 0 && fwrite(data, 1, size, file) != size) || fclose(file) != 0)
        Fail("cannot write level0");
}

// Runs the preload manager's main-thread side until its queue is empty, as
// the player's start-up does.
void FinishLoading()
{
    PreloadManager& preload = GetPreloadManager();
    while (preload.IsLoadingOrQueued())
    {
        preload.UpdateOnMainThread();
        usleep(200);
    }
    preload.WaitUntilIdle();
}

bool IsContextManager(const Object& object)
{
    for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
        if (GetContextManager(slot) == &object)
            return true;
    return false;
}

// Game objects first (each takes its hierarchy along), then components cut
// loose from theirs, then anything else the level brought; each looked up
// again, as destroying one destroys others.
void DestroyEverythingOfTheLevel()
{
    ClearKeptObjectList();
    UnloadSceneObjects();
    for (ClassID classID : {ClassID(kGameObjectClassID), ClassID(kComponentClassID), ClassID(kObjectClassID)})
    {
        std::vector<InstanceID> ids;
        Object::FindInstanceIDsOfClass(classID, &ids, true);
        for (InstanceID id : ids)
        {
            Object* object = LookUpObjectInIDMap(id);
            if (object == nullptr || gStartUpObjects.count(id) || object->IsPersistent() || IsContextManager(*object))
                continue;
            if (classID == kObjectClassID)
                DeleteObject(object);
            else
                DestroyObjectImmediate(object, true);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static FILE* nowhere = fopen("/dev/null", "w");
    SetConsoleStream(nowhere);
    // The scripts write to standard output.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, 1);

    const char* data = getenv("TAVRO_FUZZ_DATA");
    std::string source = data != nullptr ? data : TAVRO_DATA_DIR;
    gFolder = MakeScratchFolder(source);
    std::string managed = JoinPath(gFolder, "Managed");
    if (!InitializeScriptRuntime({managed}, managed))
        Fail("the script runtime did not start");
    RegisterPlayerBindings();
    if (!PlayerInitEngineNoGraphics(gFolder, DeleteLastPathNameComponent(gFolder)) || !PlayerInitEngineGraphics())
        Fail("the engine did not start");
    PlayerLoadFirstLevel();
    PlayerLoop(false, true, nullptr);
    // The first level goes too: what stays is the engine's own.
    UnloadSceneObjects();
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfClass(kObjectClassID, &ids, false);
    gStartUpObjects.insert(ids.begin(), ids.end());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteLevel(data, size);
    PlayerLoadLevel("", 1, false);
    if (PreloadLevelOperation* operation = ApplicationLoadLevel("", 1, false, true))
    {
        FinishLoading();
        operation->Release();
    }
    PlayerLoop(false, true, nullptr);
    // A script may have started loads of its own.
    FinishLoading();
    DestroyEverythingOfTheLevel();
    GetPersistentManager().UnloadStream("level0");
    return 0;
}

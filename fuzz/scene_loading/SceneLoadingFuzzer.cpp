// libFuzzer target: any bytes as a sequence of levels, loaded the player's
// way one after another. The engine starts once, as the player does, on a
// scratch copy of the built data folder (script runtime, global managers,
// the first level). An input holds up to kMaxLevels levels, each ending where
// the text kNextLevel starts the next (the last takes the rest, further
// separators included). Each level is written as that folder's "level0" and
// loaded twice, first as the player's --load-level does (read on this
// thread, integrated and awakened at once), then as a script's
// Application.LoadLevel does (read on the loading thread), which unloads the
// first copy; one frame runs, then the scene is unloaded and the objects it
// brought are destroyed. What the level read as assets (objects of other
// files a reference named, each read on its own) is left to the next level,
// as the player leaves it. Nothing may crash, hang or touch freed memory, no
// game object may be left listing a freed component and no component naming
// a freed game object.
//
// After the last level everything the input brought goes, assets and what
// scripts keep too: each input starts from the state the engine's start-up
// left, so an input that crashes crashes again alone. A fault that needs
// objects of an earlier load is found, and replayed, as one input of several
// levels (the seeds hold such sequences of the data folder's levels).
//
// The data folder is the build's (TAVRO_DATA_DIR) unless the environment
// variable TAVRO_FUZZ_DATA names another.
//
// The player works inside its data folder (the scratch copy), so the paths
// of the command line are made absolute before libFuzzer reads them: inputs
// and corpus folders given relative to where the fuzzer was started are
// found, and crash inputs land there too (or where -artifact_prefix says),
// not in the scratch folder. The scratch folder goes when the process ends,
// also when it ends by a crash.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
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
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "fuzz/scene_loading/LevelSequence.h"

namespace
{
std::string gFolder;
// What lives once the engine has started: every object of a level comes
// after these and goes with its input.
std::set<InstanceID> gStartUpObjects;

// The input being run and where the fuzzer started: the script runtime's
// crash handler takes the abort of a failed check before libFuzzer can
// write the input out, so the check writes it itself.
const uint8_t* gInput = nullptr;
size_t gInputSize = 0;
std::string gStartFolder;

void Fail(const char* what)
{
    fprintf(stderr, "scene_loading_fuzzer: %s\n", what);
    if (gInput != nullptr)
    {
        std::string path = gStartFolder + "/check-failure-" + std::to_string(getpid());
        if (FILE* file = fopen(path.c_str(), "wb"))
        {
            fwrite(gInput, 1, gInputSize, file);
            fclose(file);
            fprintf(stderr, "scene_loading_fuzzer: the input is in %s\n", path.c_str());
        }
    }
    abort();
}

void RemoveScratchFolder()
{
    if (!gFolder.empty())
        DeletePathRecursive(gFolder);
}

// Removes the folder once this process has ended, however it ends: a child
// waits for the end of a pipe only this process holds open. (A crash leaves
// by _exit, past the exit handlers.)
void RemoveWhenThisProcessEnds(const std::string& folder)
{
    int ends[2];
    if (pipe(ends) != 0)
        Fail("no pipe for the scratch folder's removal");
    pid_t child = fork();
    if (child < 0)
        Fail("cannot start the scratch folder's removal");
    if (child == 0)
    {
        close(ends[1]);
        // An interrupt of the fuzzer's terminal is for the fuzzer.
        signal(SIGINT, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
        signal(SIGTERM, SIG_IGN);
        char byte;
        while (read(ends[0], &byte, 1) > 0 || errno == EINTR)
        {
        }
        execlp("rm", "rm", "-rf", "--", folder.c_str(), (char*)nullptr);
        _exit(1);
    }
    close(ends[0]);
    // The write end stays open until this process is gone; it is not handed
    // to the programs libFuzzer starts.
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    atexit(RemoveScratchFolder);
}

// libFuzzer reads its command line after this target's initialisation: a
// relative input, corpus folder or file flag is made absolute here, and
// crash inputs are written to the starting folder unless said otherwise.
void MakeCommandLinePathsAbsolute(int* argc, char*** argv)
{
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    const char* const kPathFlags[] = {"artifact_prefix", "exact_artifact_path", "dict", "merge_control_file",
                                      "features_dir", "mutation_graph_file", "stop_file", "data_flow_trace"};
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd)) == nullptr)
        return;
    auto absolute = [&](const std::string& path) {
        return path.empty() || path[0] == '/' ? path : std::string(cwd) + "/" + path;
    };
    bool hasArtifactPrefix = false;
    texts.push_back((*argv)[0]);
    for (int i = 1; i < *argc; i++)
    {
        std::string arg = (*argv)[i];
        if (arg.size() > 1 && arg[0] == '-')
        {
            size_t equals = arg.find('=');
            size_t name = arg[1] == '-' ? 2 : 1;
            std::string flag = arg.substr(name, equals == std::string::npos ? std::string::npos : equals - name);
            for (const char* pathFlag : kPathFlags)
                if (equals != std::string::npos && flag == pathFlag)
                    arg = arg.substr(0, equals + 1) + absolute(arg.substr(equals + 1));
            hasArtifactPrefix = hasArtifactPrefix || flag == "artifact_prefix";
        }
        else
            arg = absolute(arg);
        texts.push_back(arg);
    }
    if (!hasArtifactPrefix)
        texts.push_back(std::string("-artifact_prefix=") + cwd + "/");
    for (std::string& text : texts)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    *argc = int(texts.size());
    *argv = pointers.data();
}

// A scratch data folder beside the built one's files: only its "level0"
// changes.
std::string MakeScratchFolder(const std::string& data)
{
    char pattern[] = "/tmp/tavro-fuzz-scene-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        Fail("no scratch folder");
    std::string folder = pattern;
    RemoveWhenThisProcessEnds(folder);
    for (const char* name : {"mainData", "sharedassets0.assets", "level1", "Managed", "tavro default resources"})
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
// loose from theirs, then anything else; each looked up again, as destroying
// one destroys others. Scene objects only, or everything that came after the
// start-up.
void DestroyWhatTheLevelBrought(bool assetsToo)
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
            if (object == nullptr || gStartUpObjects.count(id) || (object->IsPersistent() && !assetsToo) ||
                IsContextManager(*object))
                continue;
            if (classID == kObjectClassID)
                DeleteObject(object);
            else
                DestroyObjectImmediate(object, true);
        }
    }
}

// Every game object left lists only components that are there, each
// resolved one recorded as its own class, and every
// component left names a game object that is there: a list entry of a freed
// component is read, and the component freed again, by the next load's
// collection of unused assets, which also reads each behaviour's game
// object. No entry and no link is followed.
void CheckLinks()
{
    std::vector<Object*> components;
    Object::FindObjectsOfClass(kComponentClassID, &components, false);
    std::set<uintptr_t> liveComponents;
    for (Object* object : components)
        liveComponents.insert(reinterpret_cast<uintptr_t>(static_cast<Tavro::Component*>(object)));
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfClass(kGameObjectClassID, &gameObjects, false);
    std::set<uintptr_t> liveGameObjects;
    for (Object* object : gameObjects)
    {
        Tavro::GameObject* gameObject = static_cast<Tavro::GameObject*>(object);
        liveGameObjects.insert(reinterpret_cast<uintptr_t>(gameObject));
        for (const Tavro::GameObject::ComponentPair& pair : gameObject->GetComponentContainerInternal())
        {
            if (pair.second.IsNull() || pair.second.IsTagged())
                continue;
            if (liveComponents.count(pair.second.GetWord()) == 0)
                Fail("a game object lists a freed component");
            // Look-ups by class cast on the record.
            else if (reinterpret_cast<Tavro::Component*>(pair.second.GetWord())->GetClassID() != pair.first)
                Fail("a game object records a component as another class");
        }
    }
    for (Object* object : components)
    {
        const TaggedObjectPtr<Tavro::GameObject>& owner =
            static_cast<Tavro::Component*>(object)->GetGameObjectReference();
        if (!owner.IsNull() && !owner.IsTagged() && liveGameObjects.count(owner.GetWord()) == 0)
            Fail("a component names a freed game object");
    }
}

void LoadLevel(const uint8_t* data, size_t size)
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
    // The links as the level's frame left them, before its destruction
    // follows them.
    CheckLinks();
    DestroyWhatTheLevelBrought(false);
    GetPersistentManager().UnloadStream("level0");
    CheckLinks();
}

// What the levels left goes as a load's collection of unused assets frees
// it; what that keeps (what scripts keep, or made not to be unloaded) is
// destroyed after it.
void ReturnToStartUp()
{
    ClearKeptObjectList();
    GarbageCollectSharedAssets(true);
    DestroyWhatTheLevelBrought(true);
    GetPersistentManager().UnloadUnusedStreams();
    CheckLinks();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    char start[4096];
    gStartFolder = getcwd(start, sizeof(start)) != nullptr ? start : ".";
    MakeCommandLinePathsAbsolute(argc, argv);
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
    // The first level goes too, and what it read as assets: what stays is
    // the engine's own, the state every input starts from.
    UnloadSceneObjects();
    GarbageCollectSharedAssets(true);
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfClass(kObjectClassID, &ids, false);
    gStartUpObjects.insert(ids.begin(), ids.end());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gInput = data;
    gInputSize = size;
    for (const LevelBytes& level : SplitLevelSequence(data, size))
        LoadLevel(level.data, level.size);
    ReturnToStartUp();
    gInput = nullptr;
    return 0;
}

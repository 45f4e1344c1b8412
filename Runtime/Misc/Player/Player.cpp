#include "Runtime/Misc/Player/Player.h"

#include "Runtime/Misc/CaptureScreenshot.h"

#include "Runtime/Filters/Renderer.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Filters/Particles/ParticlesClassRegistration.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemClassRegistration.h"
#include "Runtime/Network/NetworkClassRegistration.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameCodeClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Camera/CameraClassRegistration.h"
#include "Runtime/Camera/Lighting/LightingClassRegistration.h"
#include "Runtime/Camera/Effects/CameraEffectsClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Deformation/DeformationClassRegistration.h"
#include "Runtime/Filters/Misc/FontClassRegistration.h"
#include "Runtime/Filters/Misc/RibbonRendererClassRegistration.h"
#include "Runtime/Filters/Misc/TextMesh/TextMesh.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Filters/Misc/SystemFontRegistry.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/AssetClassRegistration.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/MiscClassRegistration.h"
#include "Runtime/Misc/Player/EngineWiring.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/NavMesh/NavMeshClassRegistration.h"
#include "Runtime/Scripting/ScriptingClassRegistration.h"
#include "Runtime/Shaders/ShaderServices.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"
#include "Runtime/Terrain/TerrainClassRegistration.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

const char* const kEngineVersion = "2.1.3k5";

namespace
{
// A paused or quitting player has no pointer over it and holds no cursor
// lock.
void ReleaseScreenPointer()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetMouseInsideWindow(false);
        screen->SetLockCursor(false);
    }
}

const char* const kMainData = "mainData";
const char* const kFirstSharedAssets = "sharedassets0.assets";
const int kPreloadedSlots[] = {ManagerContext::kPlayerSettings, ManagerContext::kInputManager,
                               ManagerContext::kBuildSettings, ManagerContext::kRenderManager,
                               ManagerContext::kQualitySettings};

int gPauseState = kPlayerRunning;
bool gGraphicsInitialized = false;
bool gEngineInitialized = false;
std::thread::id gMainThread;
std::unique_ptr<PersistentManager> gPersistentManager;

Object* ObjectOfInstanceID(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(id);
    return object != nullptr ? object : LoadPersistentObject(id);
}

// The data files do not carry the script manager's assembly list yet: it is
// the "Managed" folder's, set before the manager awakes and loads them.
Object* CreateScriptManager(ClassID classID)
{
    MonoManager* manager =
        static_cast<MonoManager*>(Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateOnMainThread));
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    const std::vector<std::string>& folders = GetScriptRuntimeSearchFolders();
    manager->SetAssemblyNames(ListManagedAssemblyNames(folders.empty() ? std::string("Managed") : folders.front()));
    manager->OnAwake(kDefaultAwakeFromLoad);
    manager->SetName(Object::ClassIDToClassName(classID).c_str());
    return manager;
}

void CollectGameManagers(std::vector<Object*>& out)
{
    Object::FindObjectsOfClass(kGameManagerClassID, &out, true);
}

void DestroyAllDerivedFrom(ClassID classID, bool (*keep)(Object&))
{
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfClass(classID, &ids, true);
    for (InstanceID id : ids)
    {
        Object* object = LookUpObjectInIDMap(id);
        if (object != nullptr && (keep == nullptr || !keep(*object)))
            DestroyObjectImmediate(object, true);
    }
}

bool IsPersistentObject(Object& object)
{
    return object.IsPersistent();
}

bool IsKeptObject(Object& object)
{
    return IsInKeptObjectList(object.GetInstanceID());
}

bool IsPersistentOrKept(Object& object)
{
    return object.IsPersistent() || IsKeptObject(object);
}

void DeleteObjectsNotDerivedFromManagers(bool (*keep)(Object&))
{
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfClass(kObjectClassID, &ids, true);
    for (InstanceID id : ids)
    {
        Object* object = LookUpObjectInIDMap(id);
        if (object == nullptr || object->IsDerivedFrom(kGameManagerClassID))
            continue;
        if (keep != nullptr && keep(*object))
            continue;
        Object::DestroyAndFree(object);
    }
}

// The environment's paths that the engine reads after it has entered the
// data folder (the user's folders, temporary files, the overlay font).
const char* const kEnvironmentPaths[] = {"HOME",   "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                                         "TMPDIR", "TAVRO_UI_FONT", "TAVRO_DATA_HOME"};

// Empty when the built-in resources file at `path` (its absolute place) is
// there and opens, else what is wrong with it.
std::string GetBuiltinResourcesProblem(const std::string& path)
{
    if (!IsRegularFile(path))
        return FormatToString("the built-in resources file '%s' is missing", path.c_str());
    PersistentManager& persistent = GetPersistentManager();
    if (persistent.GetSerializedFile(kBuiltinResourcesPath) == nullptr)
        return FormatToString("the built-in resources file '%s' cannot be read: %s", path.c_str(),
                              persistent.GetFileReadProblem(kBuiltinResourcesPath).c_str());
    return std::string();
}
} // namespace

// Mended: a relative path in the environment was resolved from the data
// folder once the player had entered it; it names a place from where the
// player was started, as the command line's paths do.
void ResolveRelativeEnvironmentPaths()
{
    for (const char* name : kEnvironmentPaths)
    {
        const char* value = getenv(name);
        if (value != nullptr && value[0] != 0 && value[0] != '/')
            setenv(name, MakeAbsoluteToWorkingDirectory(value).c_str(), 1);
    }
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& /*bundleFolder*/)
{
    ResolveRelativeEnvironmentPaths();
    if (!IsRegularFile(JoinPath(dataFolder, kMainData)))
    {
        ConsolePrintf("No mainData file was found, quitting player!\n");
        return false;
    }
    // Beside the engine's start-up, off the frame loop.
    StartScriptRuntimeWarmUp();
    gPersistentManager.reset(CreatePlayerPersistentManager());
    // Files are named relative to the data folder, as the data build wrote
    // them; the serialized-file layer resolves relative paths from the
    // working directory.
    if (chdir(dataFolder.c_str()) != 0)
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: cannot enter the data folder %s\n", dataFolder.c_str());
        gPersistentManager.reset();
        return false;
    }
    SetBaseDirectory(dataFolder);
    // System fonts are listed when the font class initialises: the data
    // folder's own "Fonts" folder leads the search.
    SetSystemFontDataFolder(dataFolder);
    // The built-in resources are the data folder's own copy, whatever the
    // folder is called (the bundle's "Data" folder on the device).
    const std::string resources = JoinPath(dataFolder, "tavro default resources");
    gPersistentManager->SetPathRemap(kBuiltinResourcesPath, resources);

    if (!InitializeEngine())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    // Mended: without its built-in resources (or with a damaged copy) the
    // player ran on, drawing nothing that needs their shaders.
    std::string problem = GetBuiltinResourcesProblem(resources);
    if (!problem.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: %s\n", problem.c_str());
        return false;
    }
    std::string error;
    PreloadGlobalManagers(error, kMainData);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool InitializeEngine()
{
    GetMemoryManager().ThreadInitialize(256 * 1024);
    gMainThread = std::this_thread::get_id();
    InitializeModuleInterfaces();
    // Every area of the engine in library order; the object model's own
    // classes come first through RegisterAllClasses.
    AddClassRegistrationArea(RegisterGraphicsClasses);
    AddClassRegistrationArea(RegisterMeshClasses);
    AddClassRegistrationArea(RegisterDeformationClasses);
    AddClassRegistrationArea(RegisterCameraClasses);
    AddClassRegistrationArea(RegisterFontClasses);
    AddClassRegistrationArea(RegisterTextMeshClasses);
    AddClassRegistrationArea(RegisterGUILayerClasses);
    AddClassRegistrationArea(RegisterGameCodeClasses);
    AddClassRegistrationArea(RegisterInputClasses);
    AddClassRegistrationArea(RegisterMiscClasses);
    AddClassRegistrationArea(RegisterAssetClasses);
    AddClassRegistrationArea(RegisterScriptingClasses);
    AddClassRegistrationArea(RegisterScriptBehaviourClasses);
    AddClassRegistrationArea(RegisterShadersClasses);
    AddClassRegistrationArea(RegisterLightingClasses);
    AddClassRegistrationArea(RegisterCameraEffectsClasses);
    AddClassRegistrationArea(RegisterAnimationClasses);
    AddClassRegistrationArea(RegisterDynamicsClasses);
    AddClassRegistrationArea(RegisterAudioClasses);
    AddClassRegistrationArea(RegisterParticlesClasses);
    AddClassRegistrationArea(RegisterRibbonRendererClasses);
    AddClassRegistrationArea(RegisterParticleSystemClasses);
    AddClassRegistrationArea(RegisterNetworkClasses);
    AddClassRegistrationArea(RegisterTerrainClasses);
    // The optional modules: navigation.
    SetAllModulesRegistration(AddNavMeshModule);
    RegisterAllClasses();
    Object::InitializeAllClasses();
    GetMessageHandler().InitializeMessageIdentifiers();
    InitializeManagerContextClassIDs();
    InstallEngineServices();
    InitializeRenderBufferManager();
    TagManager::RegisterDefaultTagsAndLayers();
    Object::CallInitializeClassCallbacks();
    // Script method caches look up every engine message by its number.
    std::vector<ScriptEngineMessage> messages;
    const MessageHandler& handler = GetMessageHandler();
    for (int id = 0; id < handler.GetMessageCount(); id++)
    {
        const MessageIdentifier& message = handler.GetMessageIdentifier(id);
        messages.push_back({message.messageName != nullptr ? message.messageName : "", message.parameterClassId,
                            message.scriptParamName != nullptr ? message.scriptParamName : "",
                            (message.options & MessageIdentifier::kSendToScripts) != 0});
    }
    SetScriptEngineMessages(messages);
    InitializeGUIManager();
    gEngineInitialized = true;
    return true;
}

void PreloadGlobalManagers(std::string& error, const std::string& path)
{
    error.clear();
    for (int slot : kPreloadedSlots)
    {
        InstanceID id = GetPersistentManager().PathAndLocalIDToInstanceID(path, slot + 1);
        Object* object = ObjectOfInstanceID(id);
        SetContextManager(slot, object);
        ClassID expected = GetContextManagerClassID(slot);
        if (object == nullptr || expected == -1 || !object->IsDerivedFrom(expected))
        {
            error = FormatToString("Could not preload global game manager #%i", slot);
            return;
        }
    }
}

bool InitializeEngineGraphics()
{
    if (gGraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", kEngineVersion);
    CreateJobScheduler();
    StoreDeviceColorSpace();
    Object::CallPostInitializeClassCallbacks();
    // Built from what the initialize and post-initialize callbacks
    // registered; the managers preloaded before graphics send no message.
    BuildMessageHandler();
    InitializeBuiltinResources();
    // The standard textures shaders fall back to, beside the built-in
    // resources; needs the device the shell has made.
    CreateGeneratedTextures();
    Tavro::Renderer::CreateIdentityTransform();
    gGraphicsInitialized = true;
    return true;
}

PersistentManager* CreatePlayerPersistentManager()
{
    return new PathNamePersistentManager(0, 2);
}

void StoreDeviceColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings != nullptr && IsGfxDevice())
        SetActiveColorSpace(settings->GetValidatedColorSpace());
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    std::string error;
    PlayerLoadGlobalManagers(error, kMainData);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // The shaders of the registry are built for the device before the first
    // level asks for them.
    if (IsGfxDevice())
    {
        Shader::GetDefault();
        LoadRegisteredShaders();
    }
    return true;
}

void PlayerLoadGlobalManagers(std::string& error, const std::string& path)
{
    error.clear();
    PersistentManager& persistent = GetPersistentManager();
    for (int i = 0; i < ManagerContext::kGlobalManagerCount; i++)
    {
        ClassID slotClass = GetContextManagerClassID(i);
        if (slotClass == -1)
            continue;
        int stored = persistent.GetClassIDInFile(path, i + 1);
        if (stored != -1 && Object::IsDerivedFrom(stored, kGlobalGameManagerClassID))
        {
            Object* object = ObjectOfInstanceID(persistent.PathAndLocalIDToInstanceID(path, i + 1));
            if (object == nullptr || !object->IsDerivedFrom(slotClass))
            {
                error = FormatToString("Could not load global game manager #%i\n", i);
                return;
            }
            SetContextManager(i, object);
        }
        else if (i == ManagerContext::kMonoManager)
        {
            SetContextManager(i, CreateScriptManager(slotClass));
        }
        else
        {
            SetContextManager(i, CreateDefaultManager(slotClass));
        }
    }

    std::string text;
    CheckManagerInstances(text);
    if (!text.empty())
    {
        error = FormatToString("PlayerLoadGlobalManagers: %s\n", text.c_str());
        return;
    }
    persistent.ReserveLowInstanceIDs();
}

void CheckManagerInstances(std::string& text)
{
    text.clear();
    std::vector<Object*> managers;
    CollectGameManagers(managers);
    for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
    {
        SetContextManager(slot, nullptr);
        ClassID classID = GetContextManagerClassID(slot);
        if (classID == -1)
            continue;
        std::vector<Object*> found;
        for (Object* manager : managers)
        {
            if (manager->IsDerivedFrom(classID))
                found.push_back(manager);
        }
        if (found.size() == 1)
            SetContextManager(slot, found[0]);
        else if (slot < ManagerContext::kGlobalManagerCount)
            text += (found.empty() ? " Missing " : " Too many instances of ") + Object::ClassIDToClassName(classID);
    }
}

namespace
{
bool RefuseFirstLevel(const std::string& problem)
{
    ErrorString(FormatToString("The first level could not be loaded: %s", problem.c_str()));
    return false;
}
} // namespace

bool PlayerLoadFirstLevel()
{
    ClearKeptObjectList();
    SetLoadedLevelIndex(0);
    {
        AwakeQueue empty;
        CollectLoadedManagers(empty);
    }

    std::string problem = GetLevelFilesProblem(kMainData, kFirstSharedAssets);
    if (!problem.empty())
        return RefuseFirstLevel(problem);
    // The shared assets are read here first: the loading thread then finds
    // them loaded and has nothing to hand over before the level, so its
    // integration poll (0.1 s a turn) does not fall on start-up.
    PersistentManager& persistent = GetPersistentManager();
    if (IsRegularFile(kFirstSharedAssets))
    {
        persistent.LoadWholeFileThreaded(kFirstSharedAssets, nullptr, nullptr, -1, false, nullptr);
        persistent.IntegrateAllThreadedObjects();
        problem = GetLevelFilesProblem(kMainData, kFirstSharedAssets);
        if (!problem.empty())
            return RefuseFirstLevel(problem);
    }
    PreloadLevelOperation* operation =
        StartLevelLoad(kMainData, kFirstSharedAssets, 0, kLoadFirstLevel, true);
    // The loading thread wakes the main thread at each hand-over, so the
    // wait costs no polling.
    GetPreloadManager().WaitUntilIdle();
    operation->Release();
    // The level's stream is closed by now; what its objects met is kept.
    for (const char* file : {kMainData, kFirstSharedAssets})
    {
        problem = persistent.GetFileReadProblem(file);
        if (!problem.empty())
            return RefuseFirstLevel(FormatToString("'%s': %s", file, problem.c_str()));
    }
    GetTimeManager().ResetTime();
    return true;
}

void SleepWhileLoading()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

int GetPlayerPause()
{
    return gPauseState;
}

void SetPlayerPause(int state)
{
    if (state == gPauseState || (gPauseState == kPlayerPaused && state == kPlayerPausing))
        return;
    if (GetBuildSettingsPtr() == nullptr)
        return;
    // Sound stops for every state but running.
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->SetPause(state != kPlayerRunning);
    // The first frame after the pause advances time by one default step.
    GetTimeManager().SetResetAfterPause();
    gPauseState = state;
    if (state == kPlayerPausing)
        return;
    if (state == kPlayerPaused)
        ReleaseScreenPointer();
    MessageData data;
    data.SetBool(state == kPlayerPaused);
    SendMessageToAllActiveGameObjects(kApplicationPause, data);
}

bool NotifyPlayerQuit(bool force)
{
    InputManager* input = GetInputManagerPtr();
    if (GetContextManager(ManagerContext::kPlayerSettings) == nullptr || input == nullptr)
        return true;
    input->QuitApplication();
    MessageData data;
    SendMessageToAllActiveGameObjects(kApplicationQuit, data);
    if (!force && !input->ShouldQuit())
        return false;
    BaseVideoTexture::StopAll();
    // The multiplayer managers shut their peers down once the quit is real.
    for (int slot : {int(ManagerContext::kNetworkManager), int(ManagerContext::kMasterServerInterface)})
        if (GameManager* manager = dynamic_cast<GameManager*>(GetContextManager(slot)))
            manager->ApplicationQuit();
    ReleaseScreenPointer();
    // The loading thread stops before anything is destroyed.
    StopPreloadManager();
    return true;
}

namespace
{
PlayerPlatformCleanup gPlatformCleanup = {nullptr, nullptr};
} // namespace

void SetPlayerPlatformCleanup(const PlayerPlatformCleanup* cleanup)
{
    gPlatformCleanup = cleanup != nullptr ? *cleanup : PlayerPlatformCleanup{nullptr, nullptr};
}

bool PlayerCleanup(bool cleanupEngine, bool force)
{
    int previous = gPauseState;
    gPauseState = kPlayerPaused;
    if (!NotifyPlayerQuit(force))
    {
        gPauseState = kPlayerRunning;
        (void)previous;
        return false;
    }
    ReleasePreloadManager();
    // What the quit handlers saved reaches storage before anything goes.
    if (gPlatformCleanup.syncSavedSettings != nullptr)
        gPlatformCleanup.syncSavedSettings();
    // Drops the cache's lock and its record of used folders, which an exit
    // without it leaves behind for the next run to trip over.
    DestroyCachingManager();
    if (cleanupEngine && gEngineInitialized)
    {
        CleanupEngine();
        CleanupScriptRuntime();
    }
    if (gPlatformCleanup.resetTouches != nullptr)
        gPlatformCleanup.resetTouches();
    gPersistentManager.reset();
    return true;
}

void CleanupAllObjects()
{
    DestroyAllDerivedFrom(kGameObjectClassID, IsPersistentOrKept);
    DestroyAllDerivedFrom(kGameObjectClassID, IsPersistentObject);
    // With the scene gone: the transform its statically batched renderers
    // drew with, the text meshes laid out for it, and the temporary render
    // buffers it held, which go while their manager still knows them; then
    // the back buffer is bound and every other render texture lets go of its
    // surfaces before the objects go.
    Tavro::Renderer::DestroyIdentityTransform();
    TextMeshGenerator2::FlushAll();
    if (RenderBufferManager* buffers = GetRenderBufferManagerPtr())
        buffers->Cleanup();
    if (IsGfxDevice())
        RenderTexture::ReleaseAll();
    DeleteObjectsNotDerivedFromManagers(IsKeptObject);
    DeleteObjectsNotDerivedFromManagers(nullptr);
    for (int slot = ManagerContext::kManagerCount - 1; slot >= 1; slot--)
    {
        Object* manager = GetContextManager(slot);
        if (manager == nullptr)
            continue;
        if (GetPersistentManagerInstance() != nullptr)
            GetPersistentManager().MakeObjectUnpersistent(manager->GetInstanceID(), 0);
        Object::DestroyAndFree(manager);
        SetContextManager(slot, nullptr);
    }
    std::vector<InstanceID> rest;
    Object::FindInstanceIDsOfClass(kObjectClassID, &rest, true);
    for (InstanceID id : rest)
    {
        Object* object = LookUpObjectInIDMap(id);
        if (object != nullptr)
            Object::DestroyAndFree(object);
    }
    SetContextManager(ManagerContext::kPlayerSettings, nullptr);
    // A screenshot still being written finishes before the engine is gone.
    WaitForScreenshotWriter();
    GetMemoryManager().ThreadCleanup();
}

void CleanupEngine()
{
    if (IsGfxDevice())
        GetGfxDevice().GLFinish();
    GetDelayedCallManager().ClearAll();
    BaseVideoTexture::StopAll();
    DestroyGeneratedTextures();
    // Cached text meshes are objects too, and name fonts that go now.
    TextMeshGenerator2::FlushAll();
    CleanupAllObjects();
    ReleaseLegacyParticleState();
    // The default shader is the one object left; it goes while the object
    // registry it is listed in still exists.
    Shader::UnloadDefaultShader();
    // The list of message constants goes before the classes; a later start
    // lists the constants again.
    CleanupMessageIdentifierList();
    Object::CleanupAllClasses();
    // The objects' destruction still reached these two.
    CleanupRenderBufferManager();
    CleanupGUIManager();
    UninstallEngineServices();
    // Lights, physics and particles hand it no more jobs now.
    DestroyJobScheduler();
    // The cursor's records name textures that are gone now.
    CleanupCursor();
    gEngineInitialized = false;
    gGraphicsInitialized = false;
}

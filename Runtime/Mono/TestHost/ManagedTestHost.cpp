// TavroManagedTestHost --data <data folder> --tests <tests.dll> --group <name> [--gfx] [--platform N]
//
// --gfx draws on the ES 2.0 device in a headless Mesa context (as
// TavroPlayerGL --gfx), so image tests read back real pixels; without it the
// recording device stands in. --platform sets the code scripts read from
// Application.platform (8, the device player, by default).
//
// Runs one group of managed tests inside the engine: the runtime is started
// and the engine assemblies of "<data>/Managed" are loaded as the player does,
// the engine's internal calls are registered, and the test framework's
// TavroTest.dll (found beside the test assembly) and the test assembly are
// loaded after them as the host's script assemblies; the framework runs the
// group. Prints the runner's "N passed, N failed" and exits non-zero when a
// test failed.

#include <algorithm>
#include <set>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Filters/Misc/FontClassRegistration.h"
#include "Runtime/Filters/Misc/TextMesh/TextMesh.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Camera/Lighting/LightingClassRegistration.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Camera/CameraClassRegistration.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Filters/Misc/FontClassRegistration.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Filters/Particles/ParticlesClassRegistration.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemClassRegistration.h"
#include "Runtime/Network/NetworkClassRegistration.h"
#include "Runtime/Mono/TestHost/NetworkHostProbes.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Platform/StoreKit/SKPaymentQueue.h"
#include "PlatformDependent/iPhonePlayer/ScreenBindings.h"
#include "PlatformDependent/iPhonePlayer/SettingsServices.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Deformation/DeformationClassRegistration.h"
#include "Runtime/Filters/Misc/RibbonRendererClassRegistration.h"
#include "Runtime/Camera/Effects/CameraEffectsClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/ExportGenerated/ApplicationPlatform.h"
#include "Runtime/Mono/TestHost/RenderingHostProbes.h"
#include "Runtime/NavMesh/NavMeshClassRegistration.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"
#include "Runtime/Terrain/TerrainClassRegistration.h"
#include "Runtime/Misc/AssetClassRegistration.h"
#include "Runtime/Misc/Player/EngineWiring.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/TestHost/AudioHostProbes.h"
#include "Runtime/Mono/TestHost/BehaviourHostProbes.h"
#include "Runtime/Mono/TestHost/CoreApiHostProbes.h"
#include "Runtime/Mono/TestHost/EngineHostProbes.h"
#include "Runtime/Mono/TestHost/WebServiceHostProbes.h"
#include "Runtime/Mono/TestHost/WidgetHostProbes.h"
#include "Runtime/Mono/TestHost/ClockHostProbes.h"
#include "Runtime/Mono/TestHost/DeviceKitHostProbes.h"
#include "Runtime/Scripting/ScriptingClassRegistration.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
int Usage()
{
    fprintf(stderr, "usage: TavroManagedTestHost --data <data folder> --tests <tests.dll> --group <name> [--gfx] "
                    "[--platform N]\n");
    return 2;
}

// The path of a file as seen from a folder: "../" for each step up out of
// the folder, then the rest of the file's path. The assembly names of the
// script manager are paths from "Managed", and the test assemblies are built
// outside it.
std::string PathFromFolder(const std::string& folder, const std::string& file)
{
    char* folderReal = realpath(folder.c_str(), nullptr);
    char* fileReal = realpath(file.c_str(), nullptr);
    std::string from = folderReal != nullptr ? folderReal : folder;
    std::string to = fileReal != nullptr ? fileReal : file;
    free(folderReal);
    free(fileReal);
    auto split = [](const std::string& path) {
        std::vector<std::string> parts;
        size_t start = 0;
        while (start <= path.size())
        {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos)
                slash = path.size();
            if (slash > start)
                parts.push_back(path.substr(start, slash - start));
            start = slash + 1;
        }
        return parts;
    };
    std::vector<std::string> a = split(from);
    std::vector<std::string> b = split(to);
    size_t common = 0;
    while (common < a.size() && common + 1 < b.size() && a[common] == b[common])
        ++common;
    std::string path;
    for (size_t i = common; i < a.size(); ++i)
        path += "../";
    for (size_t i = common; i < b.size(); ++i)
        path += b[i] + (i + 1 < b.size() ? "/" : "");
    return path;
}

// The assembly the script manager loaded under that name; null (and said)
// when it did not load it.
MonoAssembly* ManagerAssembly(const MonoManager& manager, const std::string& name)
{
    unsigned index = manager.GetAssemblyIndexFromAssemblyName(name);
    MonoImage* image = index != MonoManager::kNotFound ? manager.GetAssemblyImage(index) : nullptr;
    if (image == nullptr)
    {
        fprintf(stderr, "could not load %s\n", name.c_str());
        return nullptr;
    }
    return mono_image_get_assembly(image);
}

int RunGroup(const MonoManager& manager, const std::string& frameworkName, const std::string& testsName,
             const std::string& group)
{
    MonoAssembly* framework = ManagerAssembly(manager, frameworkName);
    MonoAssembly* tests = ManagerAssembly(manager, testsName);
    if (framework == nullptr || tests == nullptr)
        return 1;

    MonoClass* runner = mono_class_from_name(mono_assembly_get_image(framework), "TavroTest", "TestRunner");
    MonoMethod* run = runner != nullptr ? mono_class_get_method_from_name(runner, "Run", 2) : nullptr;
    if (run == nullptr)
    {
        fprintf(stderr, "TavroTest.TestRunner.Run not found\n");
        return 1;
    }
    ScriptingMethod method;
    method.method = run;
    ScriptingInvocation invocation(&method);
    invocation.AddObject((MonoObject*)mono_assembly_get_object(mono_domain_get(), tests));
    invocation.AddString(group.c_str());
    ScriptingExceptionPtr exception = nullptr;
    MonoObject* failed = invocation.Invoke(&exception);
    if (exception != nullptr || failed == nullptr)
        return 1;
    return *(int*)mono_object_unbox(failed) == 0 ? 0 : 1;
}
} // namespace

// The quality manager, which the player loads from its global settings.
static void RegisterQualitySettingsClass()
{
    Object::RegisterClassCallbacks(kQualitySettingsClassID, QualitySettings::RegisterClass, nullptr, nullptr, nullptr);
}

int main(int argc, char** argv)
{
    std::string data, tests, group;
    bool graphics = false;
    for (int i = 1; i < argc; i++)
    {
        if (strcmp(argv[i], "--gfx") == 0)
            graphics = true;
        else if (i + 1 >= argc)
            return Usage();
        else if (strcmp(argv[i], "--data") == 0)
            data = argv[++i];
        else if (strcmp(argv[i], "--tests") == 0)
            tests = argv[++i];
        else if (strcmp(argv[i], "--group") == 0)
            group = argv[++i];
        else if (strcmp(argv[i], "--platform") == 0)
        {
            int platform = 0;
            if (!ParseRuntimePlatformOption(argv[++i], platform))
                return Usage();
            SetRuntimePlatform(platform);
        }
        else
            return Usage();
    }
    if (data.empty() || tests.empty() || group.empty())
        return Usage();

    std::string managed = JoinPath(data, "Managed");
    if (!InitializeScriptRuntime({managed}, managed))
    {
        fprintf(stderr, "the script runtime did not start\n");
        return 1;
    }
    // The engine's services, as the player's start-up installs them: the
    // scripting host, and the hierarchy without which no object is inactive
    // through a parent and destroyed components notify nobody.
    InstallEngineServices();
    RegisterEngineHostProbes();
    RegisterBehaviourHostProbes();
    RegisterCoreApiHostProbes();
    RegisterAudioHostProbes();
    RegisterWebServiceHostProbes();
    RegisterWidgetHostProbes();
    RegisterClockHostProbes();
    RegisterDeviceKitHostProbes();
    RegisterNetworkHostProbes();
    RegisterCoreApiInputLayer();
    PrepareBehaviourHost();

    AddClassRegistrationArea(RegisterAssetClasses);
    AddClassRegistrationArea(RegisterScriptingClasses);
    // Game objects made by scripts get their transform.
    AddClassRegistrationArea(RegisterTransformClass);
    AddClassRegistrationArea(RegisterAnimationClasses);
    AddClassRegistrationArea(RegisterDynamicsClasses);
    AddClassRegistrationArea([] {
        Object::RegisterClassCallbacks(kPlayerSettingsClassID, PlayerSettings::RegisterClass,
                                       PlayerSettings::InitializeClass, PlayerSettings::PostInitializeClass, nullptr);
    });
    AddClassRegistrationArea(RegisterAudioClasses);
    AddClassRegistrationArea(RegisterParticlesClasses);
    AddClassRegistrationArea(RegisterParticleSystemClasses);
    AddClassRegistrationArea(RegisterNetworkClasses);
    // Textures, meshes and their renderers, shaders and materials.
    AddClassRegistrationArea(RegisterGraphicsClasses);
    AddClassRegistrationArea(RegisterMeshClasses);
    AddClassRegistrationArea(RegisterDeformationClasses);
    AddClassRegistrationArea(RegisterShadersClasses);
    // Fonts (the built-in one the GUI draws with) and text meshes.
    AddClassRegistrationArea(RegisterFontClasses);
    AddClassRegistrationArea(RegisterTextMeshClasses);
    // The input manager, which scripts read keys, axes and the mouse from.
    AddClassRegistrationArea(RegisterInputClasses);
    // Cameras and the render manager that orders them.
    AddClassRegistrationArea(RegisterCameraClasses);
    AddClassRegistrationArea(RegisterQualitySettingsClass);
    // Lights and render settings, whose class owns the light registry.
    AddClassRegistrationArea(RegisterLightingClasses);
    // The GUI layer with its GUI textures and texts.
    AddClassRegistrationArea(RegisterGUILayerClasses);
    // Line and trail renderers and lens flares, as the player has them.
    AddClassRegistrationArea(RegisterRibbonRendererClasses);
    AddClassRegistrationArea(RegisterCameraEffectsClasses);
    // Terrain data and terrain colliders.
    AddClassRegistrationArea(RegisterTerrainClasses);
    // The optional modules, as the player has them: navigation.
    SetAllModulesRegistration(AddNavMeshModule);
    RegisterAllClasses();
    Object::InitializeAllClasses();
    // As the player starts its classes: messages numbered, the classes'
    // initialize callbacks (the physics kit starts there), the handler.
    GetMessageHandler().InitializeMessageIdentifiers();
    // The manager slots know their classes: a level load fills each slot
    // from the managers of its class.
    InitializeManagerContextClassIDs();
    Object::CallInitializeClassCallbacks();
    BuildMessageHandler();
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
    // The physics manager comes from "mainData" in the player.
    PhysicsManager* physics = Object::Produce<PhysicsManager>();
    physics->Reset();
    SetContextManager(ManagerContext::kPhysicsManager, physics);
    physics->OnAwake(0);
    // So are the player settings, which the handheld classes read.
    PlayerSettings* playerSettings = Object::Produce<PlayerSettings>();
    playerSettings->Reset();
    SetContextManager(ManagerContext::kPlayerSettings, playerSettings);
    PrepareWidgetHost();
    // The render manager also comes from "mainData"; its window is the
    // screen's (the headless framebuffer with --gfx).
    RenderManager* renderManager = Object::Produce<RenderManager>();
    SetContextManager(ManagerContext::kRenderManager, renderManager);
    InitializeRenderBufferManager();
    InitScreenManager();
    GetScreenManager().SetWindowSize(kRenderingHostWidth, kRenderingHostHeight);
    renderManager->SetWindowRect(Rectf(0, 0, float(kRenderingHostWidth), float(kRenderingHostHeight)));
    // The shell's quality services: the level reaches the textures and the
    // saved preference.
    InstallQualitySettingsServices();
    QualitySettings* quality = Object::Produce<QualitySettings>();
    quality->Reset();
    SetContextManager(ManagerContext::kQualitySettings, quality);
    // So does the animation manager.
    AnimationManager* animations = Object::Produce<AnimationManager>();
    SetContextManager(ManagerContext::kAnimationManager, animations);
    // And the navigation layers.
    NavMeshLayers* navigationLayers = Object::Produce<NavMeshLayers>();
    navigationLayers->Reset();
    SetContextManager(ManagerContext::kNavMeshLayers, navigationLayers);

    // The built-in resources file of the data folder, as the player maps it.
    PathNamePersistentManager persistent(0, 0);
    persistent.SetPathRemap("library/tavro default resources", JoinPath(data, "tavro default resources"));
    InitializeBuiltinResources();
    // Nobody answers the store's confirm sheet here: the host is a device
    // whose purchases are turned off, so the bridge answers at once and sends
    // the player to the payment page. The store road has its own tests.
    SKPaymentQueue::Default().SetCanMakePayments(false);
    GLContext* context = nullptr;
    if (graphics)
    {
        context = GLContext::CreateHeadless(kRenderingHostWidth, kRenderingHostHeight);
        SetGfxDeviceFactory(CreatePlatformGfxDevice);
        if (context == nullptr || !context->MakeCurrent() || !InitializeGfxDevice())
        {
            fprintf(stderr, "the headless graphics device did not start\n");
            return 1;
        }
    }
    else
    {
        // The device keeps the state scripts read back; nothing here reads
        // its operation log, which would grow with every frame of a run.
        GfxDeviceRecording* device = new GfxDeviceRecording();
        device->recording = false;
        SetGfxDevice(device);
    }
    RegisterRenderingHostProbes(graphics);
    // The shell's screen calls, which scripts read the screen size through.
    RegisterScreenBindings();

    int status = 1;
    MonoManager* manager = Object::Produce<MonoManager>();
    // The test framework (beside the test assembly) and the tests are this
    // host's script assemblies: the manager lists and loads them after the
    // data folder's own, as the player lists and loads the game's, so their
    // classes are script classes to every part of the engine.
    std::vector<std::string> assemblyNames = ListManagedAssemblyNames(managed);
    const std::string frameworkName =
        PathFromFolder(managed, JoinPath(DeleteLastPathNameComponent(tests), "TavroTest.dll"));
    const std::string testsName = PathFromFolder(managed, tests);
    for (const std::string& name : {frameworkName, testsName})
        if (std::find(assemblyNames.begin(), assemblyNames.end(), name) == assemblyNames.end())
            assemblyNames.push_back(name);
    manager->SetAssemblyNames(assemblyNames);
    if (manager->ReloadAssemblies(manager->BuildAssemblyMask()) == MonoManager::kReloadEngineAssemblyMissing)
        fprintf(stderr, "the engine API assembly is missing from %s\n", managed.c_str());
    else
    {
        // The console reaches the engine's log from the load on.
        manager->InstallScriptLogWriter();
        // The built-in scripts that the player's registry lists from its data.
        for (const char* name : {"UserAuthorizationDialog", "Terrain", "GUISkin"})
        {
            if (Object* script = GetBuiltinResourceManager().GetResource(kMonoScriptClassID, name))
            {
                static_cast<MonoScript*>(script)->RebuildFromNames();
                manager->RegisterMonoScript(static_cast<MonoScript*>(script));
            }
        }
        status = RunGroup(*manager, frameworkName, testsName, group);
    }
    fflush(stdout);
    // The loading thread is attached to the runtime: it ends before the runtime does.
    ReleasePreloadManager();
    CleanupAudioHost();
    CleanupWidgetHostProbes();
    CleanupClockHostProbes();
    CleanupDeviceKitHostProbes();
    DeleteObject(manager);
    SetContextManager(ManagerContext::kPhysicsManager, nullptr);
    SetContextManager(ManagerContext::kRenderManager, nullptr);
    DeleteObject(renderManager);
    SetContextManager(ManagerContext::kQualitySettings, nullptr);
    DeleteObject(quality);
    CleanupRenderBufferManager();
    ReleaseScreenManager();
    DeleteObject(physics);
    SetContextManager(ManagerContext::kAnimationManager, nullptr);
    DeleteObject(animations);
    SetContextManager(ManagerContext::kNavMeshLayers, nullptr);
    DeleteObject(navigationLayers);
    Object::CleanupAllClasses();
    UninstallEngineServices();
    DestroyGfxDevice();
    delete context;
    CleanupScriptRuntime();
    return status;
}

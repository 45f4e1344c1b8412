#include "Runtime/Misc/Player/LevelLoading.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player/ApplicationPlayerBindings.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/RandomGenerator.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace LevelTest
{
std::vector<std::pair<std::string, int>> gLoadedMessages;
// Each "OnBecameInvisible" with whether its game object was still active
// and not on its way out when the message came.
std::vector<std::pair<std::string, bool>> gInvisibleMessages;
bool gLayOutTextOnAwake = false;

// Notes every "OnLevelWasLoaded" and "OnBecameInvisible" its game object
// receives; lays a text out when it awakes, if asked to.
class LevelListener : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(LevelListener, Component)
public:
    LevelListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

    void OnAwake(int mode) override
    {
        Super::OnAwake(mode);
        if (gLayOutTextOnAwake)
            TextMeshGenerator2::Get(UTF16Text("awake"), nullptr, 0, 0, 0, 16, 1, false, true, 0, 0);
    }
    static void OnLevelLoaded(void* receiver, int, MessageData& data)
    {
        LevelListener* self = static_cast<LevelListener*>(receiver);
        gLoadedMessages.push_back({self->GetGameObject().GetName(), data.GetInt()});
    }
    static void OnBecameInvisible(void* receiver, int, MessageData&)
    {
        Tavro::GameObject& go = static_cast<LevelListener*>(receiver)->GetGameObject();
        gInvisibleMessages.push_back({go.GetName(), go.IsActiveInHierarchy() && !go.IsDestroying()});
    }
};
IMPLEMENT_CLASS(LevelListener, 211)

// A component that references one object, as a script field would.
class Holder : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(Holder, Component)
    DECLARE_OBJECT_SERIALIZE(Holder)
public:
    Holder(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    PPtr<Object> held;
};

template<class TransferFunction>
void Holder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(held, "m_Held");
}
IMPLEMENT_OBJECT_SERIALIZE(Holder)
IMPLEMENT_CLASS(Holder, 212)

// Destroys the game object it holds at once when it is destroyed itself, as
// a script's OnDestroy may.
class DestroyerOnDestroy : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(DestroyerOnDestroy, Component)
public:
    DestroyerOnDestroy(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    void WillDestroyComponent() override
    {
        if (Object* target = LookUpObjectInIDMap(held))
            DestroyObjectImmediate(target, true);
    }
    InstanceID held = 0;
};
IMPLEMENT_CLASS(DestroyerOnDestroy, 214)

void RegisterLevelTestClasses()
{
    LevelListener::RegisterClass();
    Holder::RegisterClass();
    DestroyerOnDestroy::RegisterClass();
}
} // namespace LevelTest

using namespace LevelTest;

namespace
{
Tavro::GameObject* MakeObject(const char* name, Tavro::GameObject* parent)
{
    Tavro::GameObject* go = Object::Produce<Tavro::GameObject>();
    go->Reset();
    go->SetName(name);
    Tavro::Transform* transform = Object::Produce<Tavro::Transform>();
    transform->Reset();
    go->AddComponentInternal(transform);
    go->AddComponentInternal(Object::Produce<LevelListener>());
    if (parent != nullptr)
        transform->SetParent(parent->QueryComponent<Tavro::Transform>(), 0);
    return go;
}

Tavro::GameObject* FindByName(const std::string& name)
{
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfClass(kGameObjectClassID, &ids, true);
    for (InstanceID id : ids)
    {
        Tavro::GameObject* go = dynamic_cast<Tavro::GameObject*>(LookUpObjectInIDMap(id));
        if (go != nullptr && name == go->GetName())
            return go;
    }
    return nullptr;
}

template<class Action>
std::string CaptureConsole(Action action)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    SetConsoleStream(stream);
    action();
    SetConsoleStream(nullptr);
    fclose(stream);
    std::string text(buffer, size);
    free(buffer);
    return text;
}

class LevelLoadingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/tavro-levels-XXXXXX";
        folder = mkdtemp(pattern);
        ASSERT_EQ(0, chdir(folder.c_str()));
        AddClassRegistrationArea(RegisterLevelTestClasses);
        InitializeEngine();
        RegisterMessageCallback(211, kLevelWasLoaded, LevelListener::OnLevelLoaded, kMessageParameterInt);
        RegisterMessageCallback(211, kBecameInvisible, LevelListener::OnBecameInvisible, 0);
        BuildMessageHandler();
        WriteSecondLevel();
        WriteAssets();

        persistent = new PathNamePersistentManager(0, 0);
        // The script manager without its awake, which would load assemblies;
        // every other global manager is made fresh.
        Object::Produce<MonoManager>();
        AwakeQueue empty;
        CollectLoadedManagers(empty);
        BuildSettings& settings = GetBuildSettings();
        settings.levels = {"Assets/Boot.tavro", "Assets/Lobby.tavro"};
        settings.OnAwake(0);
    }
    static void TearDownTestSuite()
    {
        CleanupEngine();
        delete persistent;
        persistent = nullptr;
        unlink("level0");
        unlink("assets");
        rmdir(folder.c_str());
    }

    // "level0": a root with a child, written by a persistent manager of its
    // own that is gone before the tests load it.
    static void WriteSecondLevel()
    {
        PathNamePersistentManager writer(0, 0);
        Tavro::GameObject* root = MakeObject("Lobby", nullptr);
        Tavro::GameObject* child = MakeObject("LobbyPanel", root);
        // Stored active, as the data build writes them.
        root->SetSelfActiveInternal(true);
        child->SetSelfActiveInternal(true);
        SInt32 localID = 1;
        for (Tavro::GameObject* go : {root, child})
        {
            writer.MakeObjectPersistent(go->GetInstanceID(), "level0", localID++);
            for (int i = 0; i < go->GetComponentCount(); i++)
                writer.MakeObjectPersistent(go->GetComponentAtIndex(i).GetInstanceID(), "level0", localID++);
        }
        ASSERT_TRUE(writer.WriteFile("level0"));
        for (Tavro::GameObject* go : {child, root})
        {
            while (go->GetComponentCount() > 0)
            {
                Tavro::Component* component = go->GetComponentPtrAtIndex(0);
                go->RemoveComponentAtIndex(0);
                Object::DestroyAndFree(component);
            }
            Object::DestroyAndFree(go);
        }
    }

    // "assets": three text assets at local IDs 1 to 3, as the shared assets
    // of the level that is current before a load.
    static void WriteAssets()
    {
        PathNamePersistentManager writer(0, 0);
        std::vector<TextAsset*> assets;
        for (SInt32 localID = 1; localID <= 3; localID++)
        {
            TextAsset* asset = Object::Produce<TextAsset>();
            asset->SetName(FormatToString("Asset%d", localID).c_str());
            writer.MakeObjectPersistent(asset->GetInstanceID(), "assets", localID);
            assets.push_back(asset);
        }
        ASSERT_TRUE(writer.WriteFile("assets"));
        for (TextAsset* asset : assets)
            Object::DestroyAndFree(asset);
    }

    static Object* LoadAsset(SInt32 localID)
    {
        InstanceID id = GetPersistentManager().PathAndLocalIDToInstanceID("assets", localID);
        Object* object = LookUpObjectInIDMap(id);
        return object != nullptr ? object : LoadPersistentObject(id);
    }

    void SetUp() override
    {
        gLoadedMessages.clear();
        GetKeptObjectList().clear();
    }

    static std::string folder;
    static PersistentManager* persistent;
};

std::string LevelLoadingTest::folder;
PersistentManager* LevelLoadingTest::persistent = nullptr;
} // namespace

TEST_F(LevelLoadingTest, ASingleLoadReplacesTheSceneAndKeepsMarkedHierarchies)
{
    Tavro::GameObject* old = MakeObject("Old", nullptr);
    Tavro::GameObject* oldChild = MakeObject("OldChild", old);
    Tavro::GameObject* kept = MakeObject("Kept", nullptr);
    Tavro::GameObject* keptChild = MakeObject("KeptChild", kept);
    for (Tavro::GameObject* go : {old, oldChild, kept, keptChild})
        go->Activate();
    Tavro::GameObject* gone = MakeObject("Gone", nullptr);
    MarkDontDestroyOnLoad(kept);
    MarkDontDestroyOnLoad(kept);
    MarkDontDestroyOnLoad(gone);
    MarkDontDestroyOnLoad(nullptr);
    DestroyObjectImmediate(gone, true);
    InstanceID keptID = kept->GetInstanceID(), keptChildID = keptChild->GetInstanceID();

    ASSERT_TRUE(PlayerLoadLevel("lobby", -1, false));

    EXPECT_EQ(nullptr, FindByName("Old"));
    EXPECT_EQ(nullptr, FindByName("OldChild"));
    ASSERT_EQ(kept, LookUpObjectInIDMap(keptID));
    ASSERT_EQ(keptChild, LookUpObjectInIDMap(keptChildID));
    EXPECT_EQ(0u, kept->GetTemporaryFlags());
    EXPECT_EQ(0u, keptChild->GetTemporaryFlags());
    for (int i = 0; i < kept->GetComponentCount(); i++)
        EXPECT_EQ(0u, kept->GetComponentAtIndex(i).GetTemporaryFlags());
    ASSERT_NE(nullptr, FindByName("Lobby"));
    ASSERT_NE(nullptr, FindByName("LobbyPanel"));
    EXPECT_FALSE(FindByName("Lobby")->IsPersistent());
    EXPECT_EQ(1, GetLoadedLevelIndex());
    EXPECT_EQ("Lobby", GetLoadedLevelName());
    // Entries of objects that are gone leave the list; both marks of the
    // kept one stay and do no harm.
    EXPECT_EQ((std::vector<int>{keptID, keptID}), GetKeptObjectList());

    // Once per active game object, with the level's index.
    std::vector<std::pair<std::string, int>> expected = {{"Kept", 1}, {"KeptChild", 1}, {"Lobby", 1},
                                                         {"LobbyPanel", 1}};
    std::sort(gLoadedMessages.begin(), gLoadedMessages.end());
    EXPECT_EQ(expected, gLoadedMessages);

    // The first frame after the load holds time still.
    TimeManager& time = GetTimeManager();
    double before = time.GetCurTime();
    time.Update();
    EXPECT_EQ(before, time.GetCurTime());
    EXPECT_NEAR(0.0, time.GetTimeSinceLevelLoad(), 1e-9);

    DestroyObjectImmediate(kept, true);
}

// A single load tells the renderers seen in the last frame, the unloaded
// scene's among them, that they are no longer seen before anything goes; it
// lays its texts out afresh once the new level has awoken, so a text laid out
// by the level's awake goes with those laid out before; and its render
// textures let go of their surfaces.
TEST_F(LevelLoadingTest, ASingleLoadFlushesCullingFirstAndTextsAndRenderTexturesAfterTheLevelAwoke)
{
    SetGfxDevice(new GfxDeviceRecording());
    DeviceCaps.hasRenderToTexture = true;
    DeviceCaps.npotSupport = 1;
    DeviceCaps.maxRenderTextureSize = 1024;
    DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    RenderTexture* texture = Object::Produce<RenderTexture>();
    texture->Reset();
    texture->SetWidth(16);
    texture->SetHeight(16);
    texture->OnAwake(4);
    // Kept through the unused-asset collection.
    texture->SetHideFlags(4);
    ASSERT_TRUE(texture->Create());

    const char* const components[] = {"Transform", "MeshRenderer", nullptr};
    Tavro::GameObject* seen = CreateGameObjectWithComponents("Seen", components);
    seen->AddComponentInternal(Object::Produce<LevelListener>());
    // In the renderer scene, and seen in the frame just ended.
    FlushPendingRendererUpdates();
    ASSERT_TRUE(seen->QueryComponent<Tavro::MeshRenderer>()->IsInScene());
    CullQuery everything;
    everything.cullingMask = ~0u;
    GetRendererScene().CullForView(everything, [](void*, const RendererSceneEntry&, const AABB&) { return true; },
                                   nullptr, nullptr);
    GetRendererScene().EndFrameVisibility();
    gInvisibleMessages.clear();
    TextMeshGenerator2::FlushAll();
    TextMeshGenerator2::Get(UTF16Text("before"), nullptr, 0, 0, 0, 16, 1, false, true, 0, 0);

    gLayOutTextOnAwake = true;
    ASSERT_TRUE(PlayerLoadLevel("lobby", -1, false));
    gLayOutTextOnAwake = false;
    // Once, while "Seen" was still in the scene: its destruction would tell
    // it as well, but only on its way out, when it is inactive.
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"Seen", true}}), gInvisibleMessages);
    EXPECT_EQ(nullptr, FindByName("Seen"));
    EXPECT_EQ(0u, TextMeshGenerator2::GetCachedCount());
    EXPECT_FALSE(texture->IsCreated());
    DestroyObjectImmediate(texture, true);
    DestroyGfxDevice();
}

TEST_F(LevelLoadingTest, AKeptObjectDestroyedByASceneObjectDuringTheUnloadIsGone)
{
    Tavro::GameObject* old = MakeObject("Old", nullptr);
    Tavro::GameObject* kept = MakeObject("Kept", nullptr);
    DestroyerOnDestroy* destroyer = Object::Produce<DestroyerOnDestroy>();
    old->AddComponentInternal(destroyer);
    destroyer->held = kept->GetInstanceID();
    old->Activate();
    kept->Activate();
    MarkDontDestroyOnLoad(kept);
    InstanceID keptID = kept->GetInstanceID();

    ASSERT_TRUE(PlayerLoadLevel("lobby", -1, false));
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(keptID));
    EXPECT_EQ(nullptr, FindByName("Old"));
    ASSERT_NE(nullptr, FindByName("Lobby"));
}

// A single load's unload takes every scene game object: roots with their
// hierarchies (a child made before its father as well as after it) and those
// below an object the scene does not own, which no root of the scene takes
// along.
TEST_F(LevelLoadingTest, ASingleLoadTakesEverySceneGameObjectAndKeepsWhatTheSceneDoesNotOwn)
{
    Tavro::GameObject* earlyChild = MakeObject("EarlyChild", nullptr);
    Tavro::GameObject* root = MakeObject("Root", nullptr);
    Tavro::GameObject* lateChild = MakeObject("LateChild", root);
    Tavro::Transform* earlyTransform = earlyChild->QueryComponent<Tavro::Transform>();
    ASSERT_TRUE(earlyTransform->SetParent(root->QueryComponent<Tavro::Transform>(), 0));
    Tavro::GameObject* asset = MakeObject("Asset", nullptr);
    // Kept from the unused-asset collection too.
    asset->SetIsPersistent(true);
    asset->SetHideFlags(kDontSave);
    Tavro::GameObject* belowAsset = MakeObject("BelowAsset", asset);
    Tavro::GameObject* belowBelow = MakeObject("BelowBelow", belowAsset);
    std::vector<InstanceID> scene;
    for (Tavro::GameObject* go : {earlyChild, root, lateChild, belowAsset, belowBelow})
        scene.push_back(go->GetInstanceID());
    const InstanceID assetID = asset->GetInstanceID();

    ASSERT_TRUE(PlayerLoadLevel("lobby", -1, false));

    for (InstanceID id : scene)
        EXPECT_EQ(nullptr, LookUpObjectInIDMap(id)) << id;
    ASSERT_EQ(asset, LookUpObjectInIDMap(assetID));
    EXPECT_EQ(0, asset->QueryComponent<Tavro::Transform>()->GetChildrenCount());
    asset->SetIsPersistent(false);
    DestroyObjectImmediate(asset, true);
}

TEST_F(LevelLoadingTest, AnAdditiveLoadKeepsTheCurrentScene)
{
    Tavro::GameObject* current = MakeObject("Current", nullptr);
    current->Activate();
    int levelBefore = GetLoadedLevelIndex();
    ASSERT_TRUE(PlayerLoadLevel("", 1, true));
    EXPECT_EQ(current, FindByName("Current"));
    EXPECT_NE(nullptr, FindByName("Lobby"));
    EXPECT_EQ(levelBefore, GetLoadedLevelIndex());
    EXPECT_TRUE(gLoadedMessages.empty());
    DestroyObjectImmediate(current, true);
}

TEST_F(LevelLoadingTest, AnAdditiveLevelsLightmapsGoAfterTheCurrentOnesAndItsRenderersFollowThem)
{
    LightmapSettings* current = GetLightmapSettingsPtr();
    ASSERT_NE(nullptr, current);
    const std::vector<LightmapData> before = current->GetLightmaps();
    // Room for two of the level's three lightmaps under the limit.
    current->SetLightmaps(std::vector<LightmapData>(LightmapSettings::kMaxLightmaps - 2));
    LightmapSettings* level = Object::Produce<LightmapSettings>();
    level->Reset();
    level->SetLightmaps(std::vector<LightmapData>(3));
    level->SetLightmapsMode(current->GetLightmapsMode() == kSingleLightmapsMode ? kDirectionalLightmapsMode
                                                                                 : kSingleLightmapsMode);
    const InstanceID levelID = level->GetInstanceID();

    // The level's renderers: lightmaps 0 and 1 move behind the current
    // ones, 2 did not fit and its renderer loses it; no lightmap stays none
    // and the "lightmapped elsewhere" marker (254) is left alone.
    const struct
    {
        int stored;
        int merged;
    } cases[] = {{0, LightmapSettings::kMaxLightmaps - 2}, {1, LightmapSettings::kMaxLightmaps - 1}, {2, -1},
                 {-1, -1}, {254, 254}};
    AwakeQueue queue;
    queue.Add(*level);
    std::vector<Tavro::MeshRenderer*> renderers;
    for (const auto& c : cases)
    {
        Tavro::MeshRenderer* renderer = Object::Produce<Tavro::MeshRenderer>();
        renderer->SetLightmapIndex(c.stored);
        queue.Add(*renderer);
        renderers.push_back(renderer);
    }
    ConsoleCapture console;
    MergeLevelLightmapSettings(queue);
    EXPECT_TRUE(console.Contains("Appending only 2 lightmaps.")) << console.Text();
    const std::string currentMode = kLightmapsModeNames[current->GetLightmapsMode()];
    const std::string loadedMode = current->GetLightmapsMode() == kSingleLightmapsMode ? "Directional Lightmaps"
                                                                                       : "Single Lightmaps";
    EXPECT_TRUE(console.Contains("The loaded level has a different lightmaps mode than the current one. Current: " +
                                 currentMode + ". Loaded: " + loadedMode + ". Will use: " + currentMode + "."))
        << console.Text();
    EXPECT_EQ(LightmapSettings::kMaxLightmaps, int(current->GetLightmaps().size()));
    for (size_t i = 0; i < renderers.size(); i++)
        EXPECT_EQ(cases[i].merged, renderers[i]->GetLightmapIndex()) << cases[i].stored;
    // The level's own settings are gone; the current ones stay in their slot.
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(levelID));
    EXPECT_EQ(current, GetLightmapSettingsPtr());

    for (Tavro::MeshRenderer* renderer : renderers)
        Object::DestroyAndFree(renderer);
    current->SetLightmaps(before);
}

namespace
{
// Stands in the physics manager's slot and notes the level loader's calls.
class PhysicsHookRecorder : public GlobalGameManager
{
public:
    PhysicsHookRecorder() : GlobalGameManager(kMemBaseObject, kCreateOnMainThread) {}
    void LevelLoaded() override { log.push_back("level objects destroyed"); }
    void OnAwake(int mode) override { log.push_back(FormatToString("awake %d", mode)); }
    std::vector<std::string> log;
};
} // namespace

// A single load tells the physics manager when the old level's objects are
// gone, and has it take its settings again once the new level is in.
TEST_F(LevelLoadingTest, ASingleLoadCallsThePhysicsManagersLevelHooks)
{
    Object* physics = GetContextManager(ManagerContext::kPhysicsManager);
    ASSERT_NE(nullptr, dynamic_cast<PhysicsManager*>(physics));
    {
        PhysicsHookRecorder recorder;
        SetContextManager(ManagerContext::kPhysicsManager, &recorder);
        UnloadSceneObjects();
        SetContextManager(ManagerContext::kPhysicsManager, physics);
        EXPECT_EQ((std::vector<std::string>{"level objects destroyed"}), recorder.log);
    }
    // A kept wall keeps the physics scene; a flag changed behind the
    // manager's back is its own setting again after the load.
    Tavro::GameObject* wall = MakeObject("Wall", nullptr);
    ASSERT_NE(nullptr, AddComponentChecked(*wall, kBoxColliderClassID, nullptr, nullptr));
    wall->Activate();
    MarkDontDestroyOnLoad(wall);
    ASSERT_NE(nullptr, GetPhysicsScene());
    ASSERT_EQ(1, GetPhysicsScene()->GetStaticShapeCount());
    ASSERT_TRUE(GetPhysicsScene()->GetGroupCollisionFlag(3, 4));
    GetPhysicsScene()->SetGroupCollisionFlag(3, 4, false);
    ASSERT_TRUE(PlayerLoadLevel("", 1, false));
    EXPECT_TRUE(GetPhysicsScene()->GetGroupCollisionFlag(3, 4));
    DestroyObjectImmediate(wall, true);
}

TEST_F(LevelLoadingTest, AnAdditiveLevelWithoutLightmapsLeavesItsRenderersAndDestroysItsSettings)
{
    LightmapSettings* current = GetLightmapSettingsPtr();
    ASSERT_NE(nullptr, current);
    const std::vector<LightmapData> before = current->GetLightmaps();
    current->SetLightmaps(std::vector<LightmapData>(2));
    LightmapSettings* level = Object::Produce<LightmapSettings>();
    level->Reset();
    const InstanceID levelID = level->GetInstanceID();
    Tavro::MeshRenderer* renderer = Object::Produce<Tavro::MeshRenderer>();
    renderer->SetLightmapIndex(1);
    AwakeQueue queue;
    queue.Add(*level);
    queue.Add(*renderer);
    ConsoleCapture console;
    MergeLevelLightmapSettings(queue);
    EXPECT_EQ(1, renderer->GetLightmapIndex());
    EXPECT_EQ(2u, current->GetLightmaps().size());
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(levelID));
    EXPECT_FALSE(console.Contains("different lightmaps mode")) << console.Text();
    Object::DestroyAndFree(renderer);
    current->SetLightmaps(before);
}

TEST_F(LevelLoadingTest, AnUnknownLevelReportsTheBuildSettingsErrorAndLoadsNothing)
{
    Tavro::GameObject* current = MakeObject("Stays", nullptr);
    std::string text = CaptureConsole([] { return PlayerLoadLevel("Nowhere", -1, false); });
    EXPECT_NE(std::string::npos,
              text.find("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build "
                        "settings."))
        << text;
    text = CaptureConsole([] { return PlayerLoadLevel("", 7, false); });
    EXPECT_NE(std::string::npos, text.find("Level '' (7) couldn't be loaded")) << text;
    EXPECT_EQ(current, FindByName("Stays"));
    DestroyObjectImmediate(current, true);
}

// A listed level whose file is gone is named as a missing file, by name and
// by index, and nothing is loaded.
TEST_F(LevelLoadingTest, AListedLevelWithoutItsFileIsReportedAsMissing)
{
    // Without what earlier loads of the level left, run in one process.
    UnloadSceneObjects();
    Tavro::GameObject* current = MakeObject("Stays", nullptr);
    ASSERT_EQ(0, rename("level0", "level0.away"));
    std::string byName = CaptureConsole([] { return PlayerLoadLevel("Lobby", -1, false); });
    std::string byIndex = CaptureConsole([] { return PlayerLoadLevel("", 1, false); });
    ASSERT_EQ(0, rename("level0.away", "level0"));
    EXPECT_EQ(0u, byName.find("Level 'Lobby' (1) couldn't be loaded because its file 'level0' is missing from the "
                              "data folder."))
        << byName;
    EXPECT_EQ(0u, byIndex.find("Level '' (1) couldn't be loaded because its file 'level0' is missing")) << byIndex;
    for (const std::string& text : {byName, byIndex})
        EXPECT_EQ(std::string::npos, text.find("build settings")) << text;
    EXPECT_EQ(current, FindByName("Stays"));
    EXPECT_EQ(nullptr, FindByName("Lobby"));
    DestroyObjectImmediate(current, true);
}

// Level 1's shared assets cut short (the first half of "assets"): the load
// is refused by either path, naming the file and why, and the current scene
// stays; with the file whole again the level loads.
TEST_F(LevelLoadingTest, ALevelWithDamagedSharedAssetsIsRefusedBeforeTheSceneIsTouched)
{
    UnloadSceneObjects();
    Tavro::GameObject* current = MakeObject("Stays", nullptr);
    FILE* in = fopen("assets", "rb");
    ASSERT_NE(nullptr, in);
    std::vector<char> bytes(1 << 16);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), in));
    fclose(in);
    ASSERT_GT(bytes.size(), 40u);
    FILE* out = fopen("sharedassets1.assets", "wb");
    ASSERT_NE(nullptr, out);
    fwrite(bytes.data(), 1, bytes.size() / 2, out);
    fclose(out);

    bool damaged = false;
    std::string sync = CaptureConsole([&] { return PlayerLoadLevel("Lobby", -1, false, &damaged); });
    PreloadLevelOperation* operation = nullptr;
    std::string async = CaptureConsole([&] { operation = ApplicationLoadLevel("Lobby", -1, false, true); });
    std::string expected = FormatToString(
        "Level 'Lobby' (1) couldn't be loaded because its files cannot be read: 'sharedassets1.assets': its header "
        "gives a file of %zu bytes, but %zu are there",
        bytes.size(), bytes.size() / 2);
    EXPECT_NE(std::string::npos, sync.find(expected)) << sync;
    EXPECT_NE(std::string::npos, sync.find("The serialized file")) << sync;
    EXPECT_TRUE(damaged);
    EXPECT_EQ(nullptr, operation);
    EXPECT_NE(std::string::npos, async.find(expected)) << async;
    EXPECT_EQ(current, FindByName("Stays"));
    EXPECT_EQ(nullptr, FindByName("Lobby"));

    ASSERT_EQ(0, unlink("sharedassets1.assets"));
    EXPECT_TRUE(PlayerLoadLevel("Lobby", -1, false, &damaged));
    EXPECT_FALSE(damaged);
    EXPECT_NE(nullptr, FindByName("Lobby"));
}

TEST_F(LevelLoadingTest, LevelPathsFollowTheBuildSettings)
{
    EXPECT_EQ(2, GetLevelCount());
    std::string path, shared;
    int index = -1;
    ASSERT_TRUE(ResolveLevelPaths("", 1, path, shared, index));
    EXPECT_EQ("level0", path);
    EXPECT_EQ("sharedassets1.assets", shared);
    EXPECT_EQ(1, index);
    ASSERT_TRUE(ResolveLevelPaths("Lobby", -1, path, shared, index));
    EXPECT_EQ("level0", path);
    EXPECT_EQ(1, index);
}

TEST_F(LevelLoadingTest, TimeAndDelayedCallsAreTheManagersOfTheirSlots)
{
    Object* time = GetContextManager(ManagerContext::kTimeManager);
    Object* calls = GetContextManager(ManagerContext::kDelayedCallManager);
    ASSERT_NE(nullptr, time);
    ASSERT_NE(nullptr, calls);
    EXPECT_EQ(kTimeManagerClassID, time->GetClassID());
    EXPECT_EQ(kDelayedCallManagerClassID, calls->GetClassID());
    EXPECT_EQ(time, &GetTimeManager());
    EXPECT_EQ(calls, &GetDelayedCallManager());
    EXPECT_STREQ("TimeManager", time->GetName());
}

// The previous level's assets that nothing references any more are freed
// by the load itself; what a kept object references stays, assets and
// other scene objects alike, and so does a kept asset.
TEST_F(LevelLoadingTest, ASingleLoadFreesUnreferencedAssetsAndKeepsWhatKeptObjectsReference)
{
    Object* dropped = LoadAsset(1);
    Object* held = LoadAsset(2);
    Object* keptAsset = LoadAsset(3);
    ASSERT_TRUE(dropped != nullptr && held != nullptr && keptAsset != nullptr);
    InstanceID droppedID = dropped->GetInstanceID(), heldID = held->GetInstanceID();
    InstanceID keptAssetID = keptAsset->GetInstanceID();
    TextAsset* runtimeAsset = Object::Produce<TextAsset>();
    InstanceID runtimeID = runtimeAsset->GetInstanceID();

    Tavro::GameObject* old = MakeObject("Old", nullptr);
    Holder* oldHolder = Object::Produce<Holder>();
    old->AddComponentInternal(oldHolder);
    oldHolder->held = PPtr<Object>(dropped);
    Tavro::GameObject* referenced = MakeObject("Referenced", nullptr);
    Tavro::GameObject* referencedChild = MakeObject("ReferencedChild", referenced);
    Tavro::GameObject* kept = MakeObject("Kept", nullptr);
    Holder* assetHolder = Object::Produce<Holder>();
    kept->AddComponentInternal(assetHolder);
    assetHolder->held = PPtr<Object>(held);
    Tavro::GameObject* keptChild = MakeObject("KeptChild", kept);
    Holder* sceneHolder = Object::Produce<Holder>();
    keptChild->AddComponentInternal(sceneHolder);
    sceneHolder->held = PPtr<Object>(referenced);
    for (Tavro::GameObject* go : {old, referenced, referencedChild, kept, keptChild})
        go->Activate();
    MarkDontDestroyOnLoad(kept);
    MarkDontDestroyOnLoad(keptAsset);
    InstanceID referencedChildID = referencedChild->GetInstanceID();

    ASSERT_TRUE(PlayerLoadLevel("lobby", -1, false));

    EXPECT_EQ(nullptr, FindByName("Old"));
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(droppedID));
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(runtimeID));
    EXPECT_EQ(held, LookUpObjectInIDMap(heldID));
    EXPECT_EQ(keptAsset, LookUpObjectInIDMap(keptAssetID));
    ASSERT_EQ(referenced, FindByName("Referenced"));
    EXPECT_EQ(referencedChild, LookUpObjectInIDMap(referencedChildID));
    ASSERT_EQ(kept, FindByName("Kept"));
    EXPECT_EQ(0u, held->GetTemporaryFlags());
    EXPECT_EQ(0u, referenced->GetTemporaryFlags());
    // A dropped asset that is asked for again is read again from its file.
    EXPECT_NE(nullptr, LoadAsset(1));

    DestroyObjectImmediate(kept, true);
    DestroyObjectImmediate(referenced, true);
}

// The engine components' generators start again from their seeds after
// every single load, whatever they drew before.
TEST_F(LevelLoadingTest, ASingleLoadReseedsTheInternalGenerators)
{
    for (int i = 0; i < kInternalRandomCount; i++)
        for (int draw = 0; draw <= i; draw++)
            GetInternalRandom(InternalRandomGenerator(i)).Get();
    // The legacy particle components' own generators, in the same order.
    ParticleRandom* const particles[] = {&GetEllipsoidRandom(), &GetMeshEmitterRandom(), &GetAnimatorRandom(),
                                         &GetEmitterRandom()};
    for (ParticleRandom* random : particles)
        random->Next();
    ASSERT_TRUE(PlayerLoadLevel("lobby", -1, false));
    for (int i = 0; i < 4; i++)
    {
        ParticleRandom seeded(uint32_t(i + 2));
        for (int draw = 0; draw < 3; draw++)
            EXPECT_EQ(seeded.Next(), particles[i]->Next()) << i << " " << draw;
    }
    for (int i = 0; i < kInternalRandomCount; i++)
    {
        RandomGenerator seeded;
        seeded.SetSeed(uint32_t(i + 1));
        RandomGenerator& generator = GetInternalRandom(InternalRandomGenerator(i));
        EXPECT_EQ(seeded.x, generator.x) << i;
        EXPECT_EQ(seeded.y, generator.y) << i;
        EXPECT_EQ(seeded.z, generator.z) << i;
        EXPECT_EQ(seeded.w, generator.w) << i;
    }
    EXPECT_EQ(1u, GetInternalRandom(kClothRandom).x);
    EXPECT_EQ(5u * 1812433253u + 1u, GetInternalRandom(kParticleEmitterRandom).y);
}

// A level that brings a second manager of a global slot's class is told of,
// and the running manager stays in its slot with what it holds; the second
// one is unused and goes with the load.
TEST_F(LevelLoadingTest, ALevelBringingASecondGlobalManagerLeavesTheRunningOneInItsSlot)
{
    const struct
    {
        int slot;
        ClassID classID;
        const char* name;
    } cases[] = {
        {ManagerContext::kTimeManager, kTimeManagerClassID, "TimeManager"},
        {ManagerContext::kDelayedCallManager, kDelayedCallManagerClassID, "DelayedCallManager"},
        // Made while one runs, as a level's own copy is when it is read.
        {ManagerContext::kMonoManager, kMonoManagerClassID, "MonoManager"},
    };
    for (const auto& c : cases)
    {
        Object* running = GetContextManager(c.slot);
        ASSERT_NE(nullptr, running) << c.name;
        // Awake, a second script manager loads no assemblies (this fixture
        // has no script runtime to load them into).
        Object* second = nullptr;
        std::string made = CaptureConsole([&] { return (second = CreateDefaultManager(c.classID)) != nullptr; });
        ASSERT_NE(nullptr, second) << c.name;
        EXPECT_EQ(std::string::npos, made.find("ReloadAssembly")) << made;
        InstanceID secondID = second->GetInstanceID();
        std::string text = CaptureConsole([] { return PlayerLoadLevel("lobby", -1, false); });
        EXPECT_NE(std::string::npos, text.find(std::string("Multiple managers are loaded of type: ") + c.name))
            << text;
        EXPECT_EQ(running, GetContextManager(c.slot)) << c.name;
        EXPECT_EQ(nullptr, LookUpObjectInIDMap(secondID)) << c.name;
    }
}

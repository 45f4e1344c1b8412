// Levels whose stored hierarchy is wrong, loaded the player's way: each
// fault is reported and cut, the objects stay loaded, and unloading the level
// and shutting the engine down destroy everything without reaching a freed
// transform (the sanitizer build runs these).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player/ApplicationPlayerBindings.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Misc/Player/Tests/StoredScene.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::Transform;

namespace
{
const char* const kLevelFile = "level0";

std::vector<Object*> LiveObjectsOfClass(ClassID classID)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(classID, &objects, true);
    return objects;
}

// By instance ID, each looked up again: destroying one destroys others.
void DestroyAllOfClass(ClassID classID)
{
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfClass(classID, &ids, true);
    for (InstanceID id : ids)
    {
        Object* object = LookUpObjectInIDMap(id);
        if (object != nullptr && !object->IsPersistent())
            DestroyObjectImmediate(object, true);
    }
}

GameObject* FindGameObject(const std::string& name)
{
    for (Object* object : LiveObjectsOfClass(kGameObjectClassID))
        if (name == static_cast<GameObject*>(object)->GetName())
            return static_cast<GameObject*>(object);
    return nullptr;
}

void WriteFile(const char* path, const std::vector<UInt8>& bytes)
{
    FILE* file = fopen(path, "wb");
    ASSERT_NE(nullptr, file);
    if (!bytes.empty())
    {
        ASSERT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), file));
    }
    fclose(file);
}

void WriteLevel(const std::vector<UInt8>& bytes)
{
    WriteFile(kLevelFile, bytes);
}

// Every transform listed once, by its own father; a transform's game object
// holds it as its transform; no chain of fathers comes back.
void ExpectConsistentHierarchy()
{
    std::vector<Object*> transforms = LiveObjectsOfClass(kTransformClassID);
    for (Object* object : transforms)
    {
        Transform* t = static_cast<Transform*>(object);
        std::set<Transform*> children;
        for (int i = 0; i < t->GetChildrenCount(); i++)
        {
            Transform* child = t->GetChild(i);
            ASSERT_NE(nullptr, child) << t->GetName();
            EXPECT_EQ(t, child->GetParent()) << t->GetName() << " lists " << child->GetName();
            EXPECT_TRUE(children.insert(child).second) << t->GetName() << " lists " << child->GetName() << " twice";
        }
        if (Transform* father = t->GetParent())
        {
            EXPECT_NE(-1, father->FindChild(t)) << t->GetName();
        }
        if (GameObject* go = t->GetGameObjectPtr())
        {
            EXPECT_EQ(t, go->QueryComponent<Transform>()) << t->GetName();
        }
        size_t steps = 0;
        for (Transform* up = t->GetParent(); up != nullptr && steps <= transforms.size(); up = up->GetParent())
            steps++;
        EXPECT_LE(steps, transforms.size()) << t->GetName() << " is in a cycle";
    }
}

// Names of the game objects whose transform has no father.
std::vector<std::string> RootNames()
{
    std::vector<std::string> names;
    for (Object* object : LiveObjectsOfClass(kTransformClassID))
    {
        Transform* t = static_cast<Transform*>(object);
        if (t->GetParent() == nullptr && t->GetGameObjectPtr() != nullptr)
            names.push_back(t->GetName());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LoadedHierarchyTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/tavro-hierarchy-XXXXXX";
        folder = mkdtemp(pattern);
        ASSERT_EQ(0, chdir(folder.c_str()));
        WriteEngineScene();
        persistent = new PathNamePersistentManager(0, 0);
        StartEngine();
    }
    static void TearDownTestSuite()
    {
        StopPreloadManager();
        ReleasePreloadManager();
        CleanupEngine();
        delete persistent;
        persistent = nullptr;
        unlink(kLevelFile);
        rmdir(folder.c_str());
    }

    static void StartEngine()
    {
        InitializeEngine();
        BuildMessageHandler();
        // The script manager without its awake, which would load assemblies.
        Object::Produce<MonoManager>();
        AwakeQueue empty;
        CollectLoadedManagers(empty);
        BuildSettings& settings = GetBuildSettings();
        settings.levels = {"Assets/Boot.tavro", "Assets/Scene.tavro"};
        settings.OnAwake(0);
    }

    // The stored scene's objects made and written by the engine itself.
    static void WriteEngineScene()
    {
        InitializeEngine();
        BuildMessageHandler();
        {
            PathNamePersistentManager writer(0, 0);
            StoredScene stored = MakeStoredScene();
            std::vector<GameObject*> made;
            for (const StoredGameObject& record : stored.gameObjects)
            {
                GameObject* go = Object::Produce<GameObject>();
                go->Reset();
                go->SetName(record.m_Name.c_str());
                go->SetSelfActiveInternal(true);
                Transform* transform = Object::Produce<Transform>();
                transform->Reset();
                go->AddComponentInternal(transform);
                transform->SetLocalPosition(Vector3f(float(made.size()), 0, 0));
                const StoredTransform& storedTransform = stored.transforms[made.size()];
                if (storedTransform.m_Father.m_PathID != 0)
                    transform->SetParent(made[size_t(storedTransform.m_Father.m_PathID / 2 - 1)]
                                             ->QueryComponent<Transform>(),
                                         0);
                writer.MakeObjectPersistent(go->GetInstanceID(), "engine-scene", record.localID);
                writer.MakeObjectPersistent(transform->GetInstanceID(), "engine-scene", record.localID + 1);
                made.push_back(go);
            }
            ASSERT_TRUE(writer.WriteFile("engine-scene"));
        }
        CleanupEngine();
        ASSERT_TRUE(ReadWholeFile(engineScene, "engine-scene"));
        unlink("engine-scene");
    }

    void TearDown() override { DestroyScene(); }

    // Read on this thread, as the player's --load-level does, then on the
    // loading thread, as a script's Application.LoadLevel does; that single
    // load unloads the first copy.
    static void Load(const StoredScene& scene) { LoadBytes(scene.Write()); }
    static void LoadBytes(const std::vector<UInt8>& level)
    {
        WriteLevel(level);
        ASSERT_TRUE(PlayerLoadLevel("", 1, false));
        LoadAsAScriptDoes();
    }
    // The level file read on the loading thread, as Application.LoadLevel
    // does.
    static void LoadAsAScriptDoes()
    {
        PreloadLevelOperation* operation = ApplicationLoadLevel("", 1, false, true);
        ASSERT_NE(nullptr, operation);
        PreloadManager& preload = GetPreloadManager();
        while (preload.IsLoadingOrQueued())
        {
            preload.UpdateOnMainThread();
            usleep(1000);
        }
        preload.WaitUntilIdle();
        operation->Release();
    }

    // The level's game objects as a single load unloads them (roots first)
    // or as the shut-down destroys them (by instance ID), then what was cut
    // loose from them; nothing of the level is left.
    static void DestroyScene(bool inShutDownOrder = false)
    {
        if (inShutDownOrder)
            DestroyAllOfClass(kGameObjectClassID);
        else
            UnloadSceneObjects();
        DestroyAllOfClass(kComponentClassID);
        EXPECT_TRUE(LiveObjectsOfClass(kGameObjectClassID).empty());
        EXPECT_TRUE(LiveObjectsOfClass(kTransformClassID).empty());
    }

    static std::string folder;
    static std::string engineScene;
    static PersistentManager* persistent;
};

std::string LoadedHierarchyTest::folder;
std::string LoadedHierarchyTest::engineScene;
PersistentManager* LoadedHierarchyTest::persistent = nullptr;

// Each error is in the console text as an engine error entry of its own,
// naming its source.
void ExpectEachReported(const std::string& text, const std::vector<std::string>& errors)
{
    for (const std::string& error : errors)
    {
        size_t at = text.find(error + "\n");
        EXPECT_NE(std::string::npos, at) << error << "\nin:\n" << text;
        if (at != std::string::npos)
        {
            EXPECT_EQ(at + error.size(), text.find("\n \n(Filename: ", at)) << text;
        }
    }
}
} // namespace

namespace
{
// A single load reports the files and assets it unloads; anything else on
// the console is a complaint about the scene.
std::string WithoutUnloadNotices(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, rest;
    while (std::getline(lines, line))
        if (!line.empty() && line.compare(0, 10, "Unloading ") != 0)
            rest += line + "\n";
    return rest;
}
} // namespace

TEST_F(LoadedHierarchyTest, TheStoredSceneIsWhatTheEngineWrites)
{
    std::vector<UInt8> stored = MakeStoredScene().Write();
    EXPECT_EQ(engineScene, std::string(stored.begin(), stored.end()));

    ConsoleCapture console;
    Load(MakeStoredScene());
    EXPECT_EQ("", WithoutUnloadNotices(console.Text()));
    ExpectConsistentHierarchy();
    EXPECT_EQ(std::vector<std::string>{"Root"}, RootNames());
    Transform* root = FindGameObject("Root")->QueryComponent<Transform>();
    ASSERT_EQ(2, root->GetChildrenCount());
    EXPECT_STREQ("Child", root->GetChild(0)->GetName());
    EXPECT_STREQ("Sibling", root->GetChild(1)->GetName());
    EXPECT_STREQ("Leaf", root->GetChild(0)->GetChild(0)->GetName());
}

struct CorruptedScene
{
    const char* what;
    std::function<void(StoredScene&)> corrupt;
    std::vector<std::string> errors;
    std::vector<std::string> roots;
};

TEST_F(LoadedHierarchyTest, EachWrongLinkIsReportedAndCut)
{
    const CorruptedScene cases[] = {
        {"a child whose father does not list it",
         [](StoredScene& s) { s.TransformOf("Child").m_Children.clear(); },
         {"The Transform of 'Leaf' is not listed by its father; it becomes a root"},
         {"Leaf", "Root"}},
        {"a father that lists a child of another",
         [](StoredScene& s) { s.TransformOf("Sibling").m_Children.push_back(s.TransformOf("Leaf").localID); },
         {"The Transform of 'Sibling' lists a child ('Leaf') whose father is another transform; the entry is "
          "removed"},
         {"Root"}},
        {"a child that names another father",
         [](StoredScene& s) { s.TransformOf("Leaf").m_Father = s.TransformOf("Sibling").localID; },
         {"The Transform of 'Child' lists a child ('Leaf') whose father is another transform; the entry is removed",
          "The Transform of 'Leaf' is not listed by its father; it becomes a root"},
         {"Leaf", "Root"}},
        {"a transform whose game object does not own it",
         [](StoredScene& s) { s.TransformOf("Leaf").m_GameObject = s.GameObjectNamed("Sibling").localID; },
         {"The game object 'Leaf' lists a Transform that does not name it as its game object; the entry is removed",
          "The Transform of 'Sibling' is not listed by its game object; it is cut loose from it",
          "A Transform without a game object is cut from the hierarchy",
          "The Transform of 'Child' lists a child (a Transform without a game object) whose father is another "
          "transform; the entry is removed"},
         {"Root"}},
        {"a transform that names no game object",
         [](StoredScene& s) { s.TransformOf("Child").m_GameObject = StoredReference(0); },
         {"The game object 'Child' lists a Transform that does not name it as its game object; the entry is removed",
          "A Transform without a game object is cut from the hierarchy",
          "The Transform of 'Leaf' is not listed by its father; it becomes a root"},
         {"Leaf", "Root"}},
        {"a game object that lists the transform of another",
         [](StoredScene& s) { s.GameObjectNamed("Leaf").m_Component[0].second = s.TransformOf("Sibling").localID; },
         {"The game object 'Leaf' lists a Transform that does not name it as its game object; the entry is removed",
          "The Transform of 'Leaf' is not listed by its game object; it is cut loose from it",
          "A Transform without a game object is cut from the hierarchy"},
         {"Root"}},
        {"a cycle of fathers",
         [](StoredScene& s) {
             s.TransformOf("Root").m_Father = s.TransformOf("Leaf").localID;
             s.TransformOf("Leaf").m_Children.push_back(s.TransformOf("Root").localID);
         },
         {"The Transform of 'Child' closes a cycle of fathers; it becomes a root"},
         {"Child"}},
        {"a transform that is its own father",
         [](StoredScene& s) {
             s.TransformOf("Sibling").m_Father = s.TransformOf("Sibling").localID;
             s.TransformOf("Root").m_Children.pop_back();
             s.TransformOf("Sibling").m_Children.push_back(s.TransformOf("Sibling").localID);
         },
         {"The Transform of 'Sibling' closes a cycle of fathers; it becomes a root"},
         {"Root", "Sibling"}},
        {"a child listed twice",
         [](StoredScene& s) { s.TransformOf("Root").m_Children.push_back(s.TransformOf("Child").localID); },
         {"The Transform of 'Root' lists the child 'Child' twice; the second entry is removed"},
         {"Root"}},
        {"a child that can't be loaded",
         [](StoredScene& s) { s.TransformOf("Root").m_Children.push_back(StoredReference(99)); },
         {"The Transform of 'Root' lists a child that can't be loaded; the entry is removed"},
         {"Root"}},
        {"a game object that lists its transform twice",
         [](StoredScene& s) { s.GameObjectNamed("Root").m_Component.push_back(s.GameObjectNamed("Root").m_Component[0]); },
         {"The game object 'Root' lists its Transform twice; the second entry is removed"},
         {"Root"}},
        {"a behaviour whose script is a game object of the level, whose transform is another's",
         [](StoredScene& s) {
             // Resolving the script finds nothing until the level is in:
             // the game object does not come alone, unchecked, before it.
             s.AddBehaviour("Root", s.GameObjectNamed("Leaf").localID);
             s.TransformOf("Leaf").m_GameObject = s.GameObjectNamed("Sibling").localID;
         },
         {"The game object 'Leaf' lists a Transform that does not name it as its game object; the entry is removed",
          "The Transform of 'Sibling' is not listed by its game object; it is cut loose from it",
          "A Transform without a game object is cut from the hierarchy"},
         {"Root"}},
        {"a behaviour whose script is an object of the level read after it",
         [](StoredScene& s) {
             // Read alone while the level is read, it would come twice
             // under one ID.
             StoredBehaviour& first = s.AddBehaviour("Leaf");
             first.m_Script = first.localID + 1;
             s.AddBehaviour("Sibling");
         },
         {},
         {"Root"}},
        {"a component that can't be loaded",
         [](StoredScene& s) {
             StoredComponentEntry missing;
             missing.first = kMeshFilterClassID;
             missing.second = StoredReference(99);
             s.GameObjectNamed("Leaf").m_Component.push_back(missing);
         },
         {"Component MeshFilter could not be loaded when loading game object 'Leaf' of the file 'level0'. Cleaning up!"},
         {"Root"}},
        {"a transform recorded under another class",
         [](StoredScene& s) { s.GameObjectNamed("Root").m_Component[0].first = kMonoBehaviourClassID; },
         {"The game object 'Root' records its Transform as class 114; corrected"},
         {"Root"}},
    };
    for (const CorruptedScene& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredScene scene = MakeStoredScene();
        c.corrupt(scene);
        ConsoleCapture console;
        Load(scene);
        std::string text = console.Text();
        ExpectEachReported(text, c.errors);
        // Every game object stays loaded, and nothing twice; a component cut
        // loose from its game object belongs to nothing, so the load's
        // unused-asset collection frees it.
        for (const StoredGameObject& go : scene.gameObjects)
            EXPECT_NE(nullptr, FindGameObject(go.m_Name)) << go.m_Name;
        EXPECT_EQ(scene.gameObjects.size(), LiveObjectsOfClass(kGameObjectClassID).size());
        EXPECT_GE(scene.gameObjects.size() + scene.behaviours.size(), LiveObjectsOfClass(kComponentClassID).size());
        for (Object* component : LiveObjectsOfClass(kComponentClassID))
            EXPECT_NE(nullptr, static_cast<Tavro::Component*>(component)->GetGameObjectPtr());
        ExpectConsistentHierarchy();
        EXPECT_EQ(c.roots, RootNames());
        DestroyScene();
    }
}

namespace
{
// Where the engine's reader finds each object's record in a file.
std::vector<SerializedObjectEntry> ObjectRecords(std::vector<UInt8>& file)
{
    SerializedFile reader;
    if (!reader.InitializeReadFromReader(std::unique_ptr<CacheReaderBase>(new MemoryCacheReader(file.data(), file.size())),
                                         0, 0))
        return {};
    return reader.GetObjects();
}
} // namespace

TEST_F(LoadedHierarchyTest, EveryByteOfTheObjectRecordsFlippedLoadsAndIsDestroyed)
{
    // With a behaviour: its script reference, flipped, names the level's own
    // objects.
    StoredScene scene = MakeStoredScene();
    scene.AddBehaviour("Leaf");
    std::vector<UInt8> clean = scene.Write();
    std::vector<SerializedObjectEntry> records = ObjectRecords(clean);
    ASSERT_EQ(9u, records.size());
    for (const SerializedObjectEntry& record : records)
    {
        for (UInt32 at = record.byteStart; at < record.byteStart + record.byteSize; at++)
        {
            // All bits, and the lowest: a reference then names a neighbour.
            for (UInt8 mask : {UInt8(0xFF), UInt8(0x01)})
            {
                std::vector<UInt8> bytes = clean;
                bytes[at] ^= mask;
                WriteLevel(bytes);
                {
                    ConsoleCapture quiet;
                    // On this thread, for speed (the loading thread's hand-
                    // overs wait); the second single load unloads the first
                    // copy.
                    PlayerLoadLevel("", 1, false);
                    PlayerLoadLevel("", 1, false);
                    ExpectConsistentHierarchy();
                    DestroyScene(true);
                }
                ASSERT_FALSE(HasFailure()) << "byte " << at << " of local ID " << record.localID << " ^ "
                                           << int(mask);
            }
        }
    }
}

// Walks of the hierarchy keep their own stacks: a chain this deep would
// overflow the thread's stack one call per level.
TEST_F(LoadedHierarchyTest, AHundredThousandDeepChainLoadsMovesDeactivatesAndIsDestroyed)
{
    const int kDepth = 100000;
    StoredScene scene;
    scene.Add("Top");
    for (int i = 1; i < kDepth; i++)
        scene.AddBelowLast("Link");
    for (StoredTransform& transform : scene.transforms)
        transform.m_LocalPosition = Vector3f(1, 0, 0);
    ConsoleCapture console;
    Load(scene);
    EXPECT_EQ("", WithoutUnloadNotices(console.Text()));

    std::vector<Object*> transforms = LiveObjectsOfClass(kTransformClassID);
    ASSERT_EQ(size_t(kDepth), transforms.size());
    Transform* leaf = static_cast<Transform*>(transforms.back());
    EXPECT_EQ(kDepth - 1, leaf->CountAncestors());
    EXPECT_EQ(float(kDepth), leaf->GetPosition().x);
    EXPECT_EQ(float(kDepth), leaf->GetLocalToWorldMatrix().GetPosition().x);
    EXPECT_NEAR(0.0f, leaf->InverseTransformPoint(Vector3f(0, 0, 0)).x + float(kDepth), 1e-3f);

    GameObject* top = FindGameObject("Top");
    ASSERT_NE(nullptr, top);
    top->QueryComponent<Transform>()->SetLocalPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(float(kDepth + 1), leaf->GetPosition().x);
    EXPECT_TRUE(leaf->GetGameObjectPtr()->IsActiveInHierarchy());
    top->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(leaf->GetGameObjectPtr()->IsActiveInHierarchy());
}

// A level file cut short anywhere, from its header to its last record's last
// byte: each length is reported and loads nothing worse than what it still
// holds, and that is destroyed.
TEST_F(LoadedHierarchyTest, EveryTruncationOfTheFileIsReportedAndLoadsWhatItHolds)
{
    StoredScene scene = MakeStoredScene();
    scene.AddBehaviour("Leaf");
    std::vector<UInt8> clean = scene.Write();
    for (size_t length = 0; length < clean.size(); length++)
    {
        WriteLevel(std::vector<UInt8>(clean.begin(), clean.begin() + std::ptrdiff_t(length)));
        {
            ConsoleCapture console;
            PlayerLoadLevel("", 1, false);
            EXPECT_NE("", console.Text()) << "nothing reported at length " << length;
            ExpectConsistentHierarchy();
            DestroyScene(true);
        }
        ASSERT_FALSE(HasFailure()) << "length " << length << " of " << clean.size();
    }
}

namespace
{
// No list entry that holds a pointer holds one of a component that is gone:
// what the scene-loading fuzz target checks after each input. No entry is
// followed.
bool ExpectNoListedFreedComponent()
{
    std::set<uintptr_t> live;
    for (Object* object : LiveObjectsOfClass(kComponentClassID))
        live.insert(reinterpret_cast<uintptr_t>(static_cast<Tavro::Component*>(object)));
    bool sound = true;
    for (Object* object : LiveObjectsOfClass(kGameObjectClassID))
    {
        GameObject* go = static_cast<GameObject*>(object);
        for (const GameObject::ComponentPair& pair : go->GetComponentContainerInternal())
        {
            bool there = pair.second.IsNull() || pair.second.IsTagged() || live.count(pair.second.GetWord()) != 0;
            EXPECT_TRUE(there) << "'" << go->GetName() << "' lists a freed component";
            sound = sound && there;
            // A look-up by class casts on the record.
            if (there && !pair.second.IsNull() && !pair.second.IsTagged())
            {
                EXPECT_EQ(reinterpret_cast<Tavro::Component*>(pair.second.GetWord())->GetClassID(), pair.first)
                    << "'" << go->GetName() << "' records a component as another class";
            }
        }
    }
    return sound;
}

StoredReference InFile(SInt32 fileID, SInt32 pathID)
{
    StoredReference reference(pathID);
    reference.m_FileID = fileID;
    return reference;
}

// The objects of the file, each read on its own as a followed reference
// reads an object not in memory, in that order.
void ReadAloneFromFile(const char* path, const std::vector<SInt32>& localIDs)
{
    for (SInt32 localID : localIDs)
        LoadPersistentObject(GetPersistentManager().PathAndLocalIDToInstanceID(path, localID));
}

StoredComponentEntry TransformEntry(SInt32 pathID)
{
    StoredComponentEntry entry;
    entry.second = StoredReference(pathID);
    return entry;
}

// A behaviour of the named game object, first in its list and recorded
// there as its Transform; with `only`, its list holds nothing else.
void RecordBehaviourAsTransform(StoredScene& scene, const std::string& name, bool only)
{
    scene.AddBehaviour(name);
    std::vector<StoredComponentEntry>& list = scene.GameObjectNamed(name).m_Component;
    StoredComponentEntry entry = list.back();
    entry.first = kTransformClassID;
    list.pop_back();
    if (only)
        list.clear();
    list.insert(list.begin(), entry);
}
} // namespace

// A game object of another file read on its own, as a followed reference
// reads it, comes with whatever its stored list holds; a level's behaviour
// that names it (as its script, which reads no object that is not one)
// keeps it through the level's collection of unused assets. Here a prefab
// nothing keeps lists the transform of a game object that a behaviour of
// the level keeps, or a transform that names no game object:
// the damaged entry is reported as it is read and holds nothing, each load's
// collection of unused assets frees the prefab, and the kept game object is
// left listing nothing freed (the next load's collection would read the
// entry and free it again). The damaged levels come one after another, each
// by one of the player's entries, and a whole level after them frees what
// they kept.
TEST_F(LoadedHierarchyTest, AFreedPrefabLeavesNoListHoldingAFreedComponentFromLoadToLoad)
{
    // Each game object i has local ID 2i + 1 and its transform 2i + 2.
    StoredScene prefabs;
    for (const char* name : {"Kept", "Prefab", "Kept loose", "Prefab too"})
        prefabs.Add(name);
    for (StoredGameObject& go : prefabs.gameObjects)
        go.m_IsActive = false;
    prefabs.GameObjectNamed("Prefab").m_Component.push_back(TransformEntry(2));
    prefabs.TransformOf("Kept loose").m_GameObject = StoredReference(0);
    prefabs.GameObjectNamed("Prefab too").m_Component.push_back(TransformEntry(6));
    const char* const kPrefabsFile = "prefabs.assets";
    ASSERT_NO_FATAL_FAILURE(WriteFile(kPrefabsFile, prefabs.Write()));

    const struct
    {
        const char* what;
        SInt32 kept, prefab;
        bool onTheLoadingThread;
        // Whether the kept game object still lists its transform after.
        bool keepsItsTransform;
        const char* error;
    } cases[] = {
        {"a prefab lists the transform of a kept game object", 1, 3, false, true,
         "The game object 'Prefab' lists a Transform that does not name it as its game object; the entry is removed"},
        {"a prefab and a kept game object list a transform that names neither", 5, 7, true, false,
         "A Transform without a game object in 'prefabs.assets' is not loaded"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredScene level;
        level.externals = {kPrefabsFile};
        level.Add("Root");
        level.AddBehaviour("Root", InFile(1, c.kept));
        // Listed by no game object, it keeps nothing.
        level.AddBehaviour("Root", InFile(1, c.prefab)).m_GameObject = StoredReference(0);
        level.GameObjectNamed("Root").m_Component.pop_back();
        ConsoleCapture console;
        WriteLevel(level.Write());
        ReadAloneFromFile(kPrefabsFile, {c.kept, c.prefab});
        if (c.onTheLoadingThread)
            LoadAsAScriptDoes();
        else
            ASSERT_TRUE(PlayerLoadLevel("", 1, false));

        // One engine error entry, naming its source.
        std::string text = console.Text();
        size_t at = text.find(std::string(c.error) + "\n");
        EXPECT_NE(std::string::npos, at) << c.error << "\nin:\n" << text;
        if (at != std::string::npos)
        {
            EXPECT_EQ(at + strlen(c.error), text.find("\n \n(Filename: ", at)) << text;
        }
        const bool sound = ExpectNoListedFreedComponent();
        const std::string keptName = prefabs.gameObjects[size_t(c.kept / 2)].m_Name;
        GameObject* kept = FindGameObject(keptName);
        ASSERT_NE(nullptr, kept) << keptName;
        EXPECT_EQ(nullptr, FindGameObject(prefabs.gameObjects[size_t(c.prefab / 2)].m_Name));
        // What a list holds is followed only once it is known to be there;
        // the next load goes on either way.
        if (!sound)
            continue;
        if (c.keepsItsTransform)
        {
            ASSERT_EQ(1, kept->GetComponentCount());
            Transform* transform = kept->QueryComponent<Transform>();
            ASSERT_NE(nullptr, transform);
            EXPECT_EQ(kept, transform->GetGameObjectPtr());
        }
        else
        {
            for (int i = 0; i < kept->GetComponentCount(); i++)
                EXPECT_EQ(nullptr, kept->GetComponentPtrAtIndex(i));
        }
    }

    // The whole level's loads free what the damaged ones kept.
    ConsoleCapture quiet;
    Load(MakeStoredScene());
    ExpectNoListedFreedComponent();
    EXPECT_EQ(nullptr, FindGameObject("Kept"));
    EXPECT_EQ(nullptr, FindGameObject("Kept loose"));
    unlink(kPrefabsFile);
}

namespace
{
// No component names a game object that is gone: each link that holds a
// pointer holds one of a game object still there. No link is followed.
void ExpectNoComponentNamingAFreedGameObject()
{
    std::set<uintptr_t> live;
    for (Object* object : LiveObjectsOfClass(kGameObjectClassID))
        live.insert(reinterpret_cast<uintptr_t>(static_cast<GameObject*>(object)));
    for (Object* object : LiveObjectsOfClass(kComponentClassID))
    {
        const TaggedObjectPtr<GameObject>& owner = static_cast<Tavro::Component*>(object)->GetGameObjectReference();
        EXPECT_TRUE(owner.IsNull() || owner.IsTagged() || live.count(owner.GetWord()) != 0)
            << "a " << Object::GetClassName(*object) << " names a freed game object";
    }
}
} // namespace

// A behaviour of another file read on its own (as a followed reference
// reads it, here before a level whose behaviour names it) comes with its
// game object, read on its own too, which its check asks whether it lists
// it. Here the game object, a prefab, does not list
// the behaviour, or lists only another game object's. The behaviour is not
// let in, and reported: the reference finds nothing, and the collections of
// unused assets that free the prefab leave nothing pointing at it (the
// behaviour let in lived on pointing at the freed prefab, and the collection
// itself read through it next). Each sequence comes by one of the player's
// entries.
TEST_F(LoadedHierarchyTest, ABehaviourThatItsPrefabDoesNotListIsNotLoaded)
{
    // Game object i has local ID 2i + 1 and its transform 2i + 2; the
    // behaviours come after them.
    StoredScene prefabs;
    prefabs.Add("Prefab");
    prefabs.Add("Other prefab");
    for (StoredGameObject& go : prefabs.gameObjects)
        go.m_IsActive = false;
    // Named by its prefab's list, which the first case takes it out of.
    const SInt32 unlisted = prefabs.AddBehaviour("Prefab").localID;
    prefabs.GameObjectNamed("Prefab").m_Component.pop_back();
    // Listed by the other prefab only.
    const SInt32 listedByAnother = prefabs.AddBehaviour("Prefab").localID;
    prefabs.GameObjectNamed("Other prefab").m_Component.push_back(prefabs.GameObjectNamed("Prefab").m_Component.back());
    prefabs.GameObjectNamed("Prefab").m_Component.pop_back();
    const char* const kPrefabsFile = "prefabs.assets";
    ASSERT_NO_FATAL_FAILURE(WriteFile(kPrefabsFile, prefabs.Write()));

    const struct
    {
        const char* what;
        std::vector<SInt32> named;
        bool onTheLoadingThread;
        std::vector<std::string> errors;
    } cases[] = {
        {"a behaviour its prefab does not list", {unlisted}, false,
         {"The MonoBehaviour of 'Prefab' in 'prefabs.assets' is not listed by its game object; it is not loaded"}},
        {"a behaviour that another prefab lists", {listedByAnother, 3}, true,
         {"The MonoBehaviour of 'Prefab' in 'prefabs.assets' is not listed by its game object; it is not loaded"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredScene keeps;
        keeps.externals = {kPrefabsFile};
        keeps.Add("Root");
        for (SInt32 named : c.named)
            keeps.AddBehaviour("Root", InFile(1, named));
        ConsoleCapture console;
        WriteLevel(keeps.Write());
        ReadAloneFromFile(kPrefabsFile, c.named);
        ASSERT_TRUE(PlayerLoadLevel("", 1, false));
        ExpectNoComponentNamingAFreedGameObject();

        // A level that keeps nothing of them.
        WriteLevel(MakeStoredScene().Write());
        if (c.onTheLoadingThread)
            LoadAsAScriptDoes();
        else
            ASSERT_TRUE(PlayerLoadLevel("", 1, false));
        std::string text = console.Text();
        ExpectEachReported(text, c.errors);
        EXPECT_EQ(nullptr, FindGameObject("Prefab"));
        EXPECT_EQ(nullptr, FindGameObject("Other prefab"));
        ExpectNoComponentNamingAFreedGameObject();
        ExpectNoListedFreedComponent();
        // Only the scene's transforms are left: every behaviour went.
        EXPECT_EQ(MakeStoredScene().gameObjects.size(), LiveObjectsOfClass(kComponentClassID).size());
        DestroyScene();
    }
    unlink(kPrefabsFile);
}

namespace
{
const char* const kAssetsFile = "read-alone.assets";

// An object of the assets file, read on its own as a followed reference
// reads it.
Object* ReadAlone(SInt32 localID)
{
    return LoadPersistentObject(GetPersistentManager().PathAndLocalIDToInstanceID(kAssetsFile, localID));
}

void DestroyReadAlone(SInt32 localID)
{
    Object* object = ReadAlone(localID);
    ASSERT_NE(nullptr, object) << "local ID " << localID;
    DestroyObjectImmediate(object, true);
}

SInt32 IDOf(SInt32 localID)
{
    return GetPersistentManager().PathAndLocalIDToInstanceID(kAssetsFile, localID);
}

// The game object's transform as each look-up by class finds it: the same
// transform (or none), and never a component of another class.
void ExpectTransformLookUps(GameObject& go, bool hasOne)
{
    Tavro::Component* exact = go.FindComponentOfExactClass(kTransformClassID);
    Transform* queried = go.QueryComponent<Transform>();
    if (!hasOne)
    {
        EXPECT_EQ(nullptr, exact) << Object::GetClassName(*exact);
        EXPECT_EQ(nullptr, queried) << Object::GetClassName(*queried);
        return;
    }
    ASSERT_NE(nullptr, exact);
    EXPECT_EQ(kTransformClassID, exact->GetClassID()) << Object::GetClassName(*exact);
    EXPECT_EQ(exact, queried);
}

// Sibling (5) read alone, after its behaviour (9) with `behaviourFirst`, its
// transform looked up by class, then destroyed.
void LookUpTheTransformOfSibling(bool behaviourFirst, bool hasOne)
{
    if (behaviourFirst)
    {
        ASSERT_NE(nullptr, ReadAlone(9));
    }
    GameObject* sibling = dynamic_cast<GameObject*>(ReadAlone(5));
    ASSERT_NE(nullptr, sibling);
    ExpectTransformLookUps(*sibling, hasOne);
    DestroyReadAlone(5);
}

// Every father that a transform's link holds as a pointer, and every child
// that its list holds as one, is there. No link is followed.
void ExpectNoTransformLinkingAFreedOne()
{
    std::set<uintptr_t> live;
    std::vector<Object*> transforms = LiveObjectsOfClass(kTransformClassID);
    for (Object* object : transforms)
        live.insert(reinterpret_cast<uintptr_t>(static_cast<Transform*>(object)));
    auto there = [&live](const TaggedObjectPtr<Transform>& link) {
        return link.IsNull() || link.IsTagged() || live.count(link.GetWord()) != 0;
    };
    for (Object* object : transforms)
    {
        const Transform& transform = *static_cast<Transform*>(object);
        EXPECT_TRUE(there(transform.GetParentReference())) << "a Transform names a freed father";
        for (const TaggedObjectPtr<Transform>& child : transform.GetChildReferences())
            EXPECT_TRUE(there(child)) << "a Transform lists a freed child";
    }
}

// What the assets file brought, destroyed by instance ID (game objects first,
// each taking its hierarchy along), until nothing of it is left.
void DestroyWhatTheAssetsFileBrought()
{
    PersistentManager& persistent = GetPersistentManager();
    for (int round = 0; round < 8; round++)
    {
        std::set<SInt32> ids;
        persistent.GetLoadedInstanceIDsOfFile(kAssetsFile, ids);
        if (ids.empty())
            break;
        for (ClassID classID : {ClassID(kGameObjectClassID), ClassID(kComponentClassID)})
        {
            for (SInt32 id : ids)
            {
                Object* object = LookUpObjectInIDMap(id);
                if (object != nullptr && object->IsDerivedFrom(classID))
                    DestroyObjectImmediate(object, true);
            }
        }
    }
    persistent.UnloadStream(kAssetsFile);
}
} // namespace

// Objects read on their own (references followed to objects of a file not
// read whole, as a destroyed hierarchy reaches its children) are checked
// against what they name when they come in: one whose game object does not
// list it, or whose father does not, is not let in, or leaves that father;
// and a game object destroyed frees only what names it. Otherwise the
// destruction left a component pointing at a freed game object, or a list or
// a child pointing at a freed one. Stored as the scene-loading fuzz target
// found it, the file's game object list had lost an entry.
TEST_F(LoadedHierarchyTest, ObjectsReadAloneLeaveNoLinkToAFreedObject)
{
    // Root (1, 2), Child (3, 4), Sibling (5, 6), Leaf (7, 8): game object
    // and transform.
    const struct
    {
        const char* what;
        std::function<void(StoredScene&)> corrupt;
        std::function<void()> act;
        std::vector<std::string> errors;
    } cases[] = {
        {"a child whose game object does not list its transform, reached by destroying the hierarchy",
         [](StoredScene& s) { s.GameObjectNamed("Child").m_Component.clear(); },
         [] { DestroyReadAlone(1); },
         {"The Transform of 'Child' in 'read-alone.assets' is not listed by its game object; it is not loaded"}},
        {"a transform without a game object, a child of the destroyed hierarchy",
         [](StoredScene& s) { s.TransformOf("Child").m_GameObject = StoredReference(0); },
         [] { DestroyReadAlone(1); },
         {"A Transform without a game object in 'read-alone.assets' is not loaded"}},
        {"an active child whose father, in memory, does not list it, read alone by its transform",
         [](StoredScene& s) {
             s.TransformOf("Root").m_Children.clear();
             for (StoredGameObject& go : s.gameObjects)
                 go.m_IsActive = true;
         },
         [] {
             ASSERT_NE(nullptr, ReadAlone(2));
             EXPECT_EQ(nullptr, ReadAlone(4));
             ExpectNoListedFreedComponent();
             DestroyReadAlone(3);
         },
         {"The Transform of 'Child' in 'read-alone.assets' is not listed by its father; it is not loaded"}},
        {"a child whose father, read after it, does not list it",
         [](StoredScene& s) { s.TransformOf("Leaf").m_Father = s.TransformOf("Sibling").localID; },
         [] {
             Transform* leaf = dynamic_cast<Transform*>(ReadAlone(8));
             ASSERT_NE(nullptr, leaf);
             EXPECT_EQ(nullptr, leaf->GetParent());
             DestroyReadAlone(5);
         },
         {"The Transform of 'Leaf' is not listed by its father; it becomes a root"}},
        {"a game object that lists the transform of another, read before that one",
         [](StoredScene& s) { s.GameObjectNamed("Sibling").m_Component.push_back(TransformEntry(2)); },
         [] {
             ASSERT_NE(nullptr, ReadAlone(5));
             Transform* root = dynamic_cast<Transform*>(ReadAlone(2));
             ASSERT_NE(nullptr, root);
             DestroyReadAlone(5);
             EXPECT_NE(nullptr, root->GetGameObjectPtr());
         },
         {"The game object 'Sibling' lists a Transform that does not name it as its game object; the entry is "
          "removed"}},
        {"a game object that lists the transform of another, read after that one",
         [](StoredScene& s) { s.GameObjectNamed("Sibling").m_Component.push_back(TransformEntry(2)); },
         [] {
             Transform* root = dynamic_cast<Transform*>(ReadAlone(2));
             ASSERT_NE(nullptr, root);
             DestroyReadAlone(5);
             EXPECT_NE(nullptr, root->GetGameObjectPtr());
         },
         {"The game object 'Sibling' lists a Transform that does not name it as its game object; the entry is "
          "removed"}},
        {"a transform that lists the child of another, which is destroyed on its own",
         [](StoredScene& s) { s.TransformOf("Sibling").m_Children.push_back(s.TransformOf("Leaf").localID); },
         [] {
             Transform* sibling = dynamic_cast<Transform*>(ReadAlone(6));
             ASSERT_NE(nullptr, sibling);
             for (int i = 0; i < sibling->GetChildrenCount(); i++)
                 sibling->GetChild(i);
             DestroyReadAlone(7);
             ExpectNoTransformLinkingAFreedOne();
             DestroyReadAlone(5);
         },
         {"The Transform of 'Sibling' lists a child ('Leaf') whose father is another transform; the entry is "
          "removed"}},
        // Look-ups by class cast on a list's recorded class, which the file
        // gives: it agrees with the component the moment they meet, by
        // whichever object comes in first.
        {"a game object read alone that records its behaviour as its Transform",
         [](StoredScene& s) { RecordBehaviourAsTransform(s, "Sibling", false); },
         [] { LookUpTheTransformOfSibling(false, true); },
         {"The game object 'Sibling' records its MonoBehaviour as class 4; corrected"}},
        {"a behaviour read alone that its game object records as its Transform",
         [](StoredScene& s) { RecordBehaviourAsTransform(s, "Sibling", false); },
         [] { LookUpTheTransformOfSibling(true, true); },
         {"The game object 'Sibling' records its MonoBehaviour as class 4; corrected"}},
        {"a list of one: a behaviour recorded as the Transform, its game object destroyed",
         [](StoredScene& s) { RecordBehaviourAsTransform(s, "Sibling", true); },
         [] { LookUpTheTransformOfSibling(true, false); },
         {"The game object 'Sibling' records its MonoBehaviour as class 4; corrected"}},
        // Its game object's awake resolves its list while the refused
        // transform is read: the entries beside it stay where they are.
        {"an entry beside a transform refused as its game object's awake resolves it",
         [](StoredScene& s) {
             s.TransformOf("Root").m_Children.clear();
             for (StoredGameObject& go : s.gameObjects)
                 go.m_IsActive = true;
             s.AddBehaviour("Child");
         },
         [] {
             ASSERT_NE(nullptr, ReadAlone(2));
             EXPECT_EQ(nullptr, ReadAlone(4));
             GameObject* child = dynamic_cast<GameObject*>(LookUpObjectInIDMap(IDOf(3)));
             ASSERT_NE(nullptr, child);
             ASSERT_EQ(2, child->GetComponentCount());
             EXPECT_EQ(nullptr, child->GetComponentPtrAtIndex(0));
             EXPECT_EQ(LookUpObjectInIDMap(IDOf(9)), child->GetComponentPtrAtIndex(1));
             EXPECT_NE(nullptr, child->GetComponentPtrAtIndex(1));
             ExpectNoListedFreedComponent();
             DestroyReadAlone(3);
         },
         {"The Transform of 'Child' in 'read-alone.assets' is not listed by its father; it is not loaded"}},
        // A script reference names any object in a damaged file: one that is
        // no script is not read for it.
        {"a behaviour whose script reference names a game object",
         [](StoredScene& s) { s.AddBehaviour("Sibling", StoredReference(7)); },
         [] {
             MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(ReadAlone(9));
             ASSERT_NE(nullptr, behaviour);
             EXPECT_EQ(nullptr, behaviour->GetScript());
             EXPECT_EQ(nullptr, LookUpObjectInIDMap(IDOf(7))) << "the script reference read the game object";
             DestroyReadAlone(5);
         },
         {}},
        {"a game object that lists the transform of another, which is destroyed on its own",
         [](StoredScene& s) { s.GameObjectNamed("Sibling").m_Component.push_back(TransformEntry(8)); },
         [] {
             GameObject* sibling = dynamic_cast<GameObject*>(ReadAlone(5));
             ASSERT_NE(nullptr, sibling);
             for (int i = 0; i < sibling->GetComponentCount(); i++)
                 sibling->GetComponentPtrAtIndex(i);
             DestroyReadAlone(7);
             ExpectNoListedFreedComponent();
             DestroyReadAlone(5);
         },
         {"The game object 'Sibling' lists a Transform that does not name it as its game object; the entry is "
          "removed"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredScene scene = MakeStoredScene();
        for (StoredGameObject& go : scene.gameObjects)
            go.m_IsActive = false;
        c.corrupt(scene);
        ASSERT_NO_FATAL_FAILURE(WriteFile(kAssetsFile, scene.Write()));
        ConsoleCapture console;
        c.act();
        std::string text = console.Text();
        ExpectEachReported(text, c.errors);
        ExpectNoComponentNamingAFreedGameObject();
        bool sound = ExpectNoListedFreedComponent();
        ExpectNoTransformLinkingAFreedOne();
        // What a link holds is followed only once it is known to be there.
        if (!sound || HasFailure())
            break;
        DestroyWhatTheAssetsFileBrought();
        EXPECT_TRUE(LiveObjectsOfClass(kGameObjectClassID).empty());
        EXPECT_TRUE(LiveObjectsOfClass(kComponentClassID).empty());
    }
    unlink(kAssetsFile);
}

#include "Runtime/Misc/GarbageCollectSharedAssets.h"

#include <set>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tests/FakeScriptingHost.h"
#include "Runtime/Misc/AssetLoadingHooks.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Tests/AssetLoadingTestSupport.h"
#include "Runtime/Misc/Transform.h"

using Tavro::GameObject;
using Tavro::Transform;

// A script behaviour as the collection sees one: a component whose managed
// wrapper the script runtime may collect.
class TestScriptBehaviour : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(TestScriptBehaviour, Component)
public:
    TestScriptBehaviour(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    bool IsScriptBehaviour() const override { return true; }
};
IMPLEMENT_CLASS(TestScriptBehaviour, kMonoBehaviourClassID)

namespace
{
// A plain asset that may reference another: the serialization test asset.
void AddCollectorTestClasses()
{
    NamedObject::RegisterClass();
    Object::AddClassToRegistry(kTextureClassID, kNamedObjectClassID, "Texture", 16, nullptr, true);
    Object::AddClassToRegistry(kTextAssetClassID, kNamedObjectClassID, "TextAsset", int(sizeof(TestAsset)),
                               &TestAsset::Produce, false);
    Object::AddClassToRegistry(kTexture2DClassID, kTextureClassID, "Texture2D", int(sizeof(TestTexture)),
                               &TestTexture::Produce, false);
}

class GarbageCollectTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterObjectModelClasses();
        Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTextAssetClassID, AddCollectorTestClasses, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kMonoBehaviourClassID, TestScriptBehaviour::RegisterClass, nullptr, nullptr,
                                       nullptr);
        RegisterAssetClasses();
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroyAndFreeLocked(object);
        Object::CleanupAllClasses();
    }

    TestAsset* Asset(const char* name, bool persistent = true)
    {
        TestAsset* asset = Object::Produce<TestAsset>();
        asset->m_Name = name;
        asset->SetIsPersistent(persistent);
        return asset;
    }

    GameObject* MakeGameObject(bool persistent)
    {
        GameObject* go = Object::Produce<GameObject>();
        go->Reset();
        go->SetIsPersistent(persistent);
        Transform* transform = Object::Produce<Transform>();
        transform->Reset();
        transform->SetIsPersistent(persistent);
        go->AddComponentInternal(transform);
        return go;
    }

    static bool Alive(InstanceID id) { return LookUpObjectInIDMap(id) != nullptr; }

    void Collect()
    {
        ConsoleCapture console;
        GarbageCollectSharedAssets(true);
        m_Summary = console.Text();
    }

    std::string m_Summary;
};
} // namespace

TEST_F(GarbageCollectTests, UnreferencedAssetsGoAndReferencedOnesStay)
{
    TestAsset* lonely = Asset("lonely");
    TestAsset* listed = Asset("listed only by preload data");
    PreloadData* preload = Object::Produce<PreloadData>();
    preload->SetIsPersistent(true);
    preload->m_Assets.push_back(PPtr<Object>(listed));
    TestAsset* inBundle = Asset("in a bundle");
    TestAsset* reachedThroughBundleAsset = Asset("reached through the bundle's asset");
    inBundle->m_Strong = PPtr<Object>(reachedThroughBundleAsset);
    AssetBundle* bundle = Object::Produce<AssetBundle>();
    bundle->m_PreloadTable.push_back(PPtr<Object>(inBundle));
    // Assets the bundle names only by path or as its main asset stay too:
    // scripts can still load them from it.
    TestAsset* byPath = Asset("named by the bundle's path table only");
    AssetInfo pathEntry;
    pathEntry.asset = PPtr<Object>(byPath);
    bundle->m_Container.insert(std::make_pair(std::string("assets/by path"), pathEntry));
    TestAsset* mainAsset = Asset("the bundle's main asset only");
    bundle->m_MainAsset.asset = PPtr<Object>(mainAsset);
    TestAsset* protectedAsset = Asset("protected");
    protectedAsset->SetHideFlags(kDontSave);
    TestAsset* runtimeAsset = Asset("made at run time", false);

    InstanceID lonelyID = lonely->GetInstanceID(), listedID = listed->GetInstanceID(),
               inBundleID = inBundle->GetInstanceID(), reachedID = reachedThroughBundleAsset->GetInstanceID(),
               protectedID = protectedAsset->GetInstanceID(), runtimeID = runtimeAsset->GetInstanceID(),
               byPathID = byPath->GetInstanceID(), mainAssetID = mainAsset->GetInstanceID();
    Collect();
    EXPECT_FALSE(Alive(lonelyID));
    EXPECT_FALSE(Alive(listedID)) << "a preload list is a leaf: what it lists is not kept";
    // A loaded bundle is a root whose references are followed: its assets,
    // and what they reference, stay while it is loaded.
    EXPECT_TRUE(Alive(inBundleID));
    EXPECT_TRUE(Alive(reachedID));
    EXPECT_TRUE(Alive(byPathID));
    EXPECT_TRUE(Alive(mainAssetID));
    EXPECT_TRUE(Alive(bundle->GetInstanceID()));
    EXPECT_TRUE(Alive(protectedID));
    EXPECT_FALSE(Alive(runtimeID));
    EXPECT_NE(std::string::npos, m_Summary.find("Unloading 4 unused Assets to reduce memory usage. Loaded Objects now: 6."))
        << m_Summary;

    // Once the bundle is gone, the next run frees what only it kept.
    Object::DestroyAndFree(bundle);
    Collect();
    EXPECT_FALSE(Alive(inBundleID));
    EXPECT_FALSE(Alive(reachedID));
    EXPECT_FALSE(Alive(byPathID));
    EXPECT_FALSE(Alive(mainAssetID));
    EXPECT_TRUE(Alive(protectedID));
}

TEST_F(GarbageCollectTests, SceneObjectsStayAndUnreferencedPrefabsGoWithTheirComponents)
{
    GameObject* scene = MakeGameObject(false);
    GameObject* prefab = MakeGameObject(true);
    InstanceID sceneTransform = scene->GetComponentPtrAtIndex(0)->GetInstanceID();
    InstanceID prefabID = prefab->GetInstanceID();
    InstanceID prefabTransform = prefab->GetComponentPtrAtIndex(0)->GetInstanceID();
    GameObject* keptPrefab = MakeGameObject(true);
    TestAsset* holder = Asset("holder");
    holder->SetHideFlags(kDontSave);
    holder->m_Strong = PPtr<Object>(keptPrefab);

    Collect();
    EXPECT_TRUE(Alive(scene->GetInstanceID()));
    EXPECT_TRUE(Alive(sceneTransform));
    EXPECT_FALSE(Alive(prefabID));
    EXPECT_FALSE(Alive(prefabTransform));
    EXPECT_TRUE(Alive(keptPrefab->GetInstanceID()));
    EXPECT_TRUE(Alive(keptPrefab->GetComponentPtrAtIndex(0)->GetInstanceID()));
    EXPECT_EQ(std::string::npos, m_Summary.find("BUG"));
}

// A damaged file can have a game object list another's component. The
// collection frees an unreached prefab with what goes with it, never the
// component of a game object that stays, and no list that stays points at
// anything freed.
TEST_F(GarbageCollectTests, AComponentListedByAnUnreachedPrefabAndByAGameObjectThatStaysStays)
{
    const struct
    {
        const char* what;
        bool staysPersistent;
    } cases[] = {
        {"a scene object's transform", false},
        {"a kept prefab's transform", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* stays = MakeGameObject(c.staysPersistent);
        TestAsset* holder = Asset("holder");
        holder->SetHideFlags(kDontSave);
        holder->m_Strong = PPtr<Object>(stays);
        Transform* shared = static_cast<Transform*>(stays->GetComponentPtrAtIndex(0));
        GameObject* prefab = MakeGameObject(true);
        prefab->GetComponentContainerInternal().push_back({kTransformClassID, shared});
        InstanceID prefabID = prefab->GetInstanceID();
        InstanceID sharedID = shared->GetInstanceID();

        Collect();
        EXPECT_FALSE(Alive(prefabID));
        ASSERT_TRUE(Alive(stays->GetInstanceID()));
        EXPECT_TRUE(Alive(sharedID));
        // Every entry of every list left is an object still there.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kObjectClassID, &all, false);
        std::set<uintptr_t> live;
        for (Object* object : all)
        {
            if (Tavro::Component* component = dynamic_cast<Tavro::Component*>(object))
                live.insert(reinterpret_cast<uintptr_t>(component));
        }
        for (Object* object : all)
        {
            GameObject* go = dynamic_cast<GameObject*>(object);
            if (go == nullptr)
                continue;
            for (const GameObject::ComponentPair& pair : go->GetComponentContainerInternal())
                EXPECT_TRUE(pair.second.IsTagged() || live.count(pair.second.GetWord()) != 0);
        }
        EXPECT_EQ(stays->GetComponentPtrAtIndex(0), shared);
        for (Object* object : all)
            DestroyAndFreeLocked(object);
    }
}

TEST_F(GarbageCollectTests, ChainsFromRootsAreFollowedAndUnreachedCyclesGo)
{
    TestAsset* a = Asset("a");
    TestAsset* b = Asset("b");
    a->m_Strong = PPtr<Object>(b);
    b->m_Weak = PPtr<Object>(a);
    TestAsset* root = Asset("root");
    root->SetHideFlags(kDontSave);
    root->m_Weak = PPtr<Object>(a);
    TestAsset* c = Asset("c");
    TestAsset* d = Asset("d");
    c->m_Strong = PPtr<Object>(d);
    d->m_Strong = PPtr<Object>(c);
    // The cycle is destroyed by the collection: its IDs are taken first.
    int cID = c->GetInstanceID(), dID = d->GetInstanceID();
    Collect();
    EXPECT_TRUE(Alive(a->GetInstanceID()));
    EXPECT_TRUE(Alive(b->GetInstanceID()));
    EXPECT_FALSE(Alive(cID));
    EXPECT_FALSE(Alive(dID));
}

namespace
{
GameObject* gDestroyedByAScript = nullptr;
} // namespace

// A script that the collection runs (here the new instance of a behaviour
// whose wrapper the script runtime collected) destroys a scene game object
// that does not list that behaviour, which names it. The game object frees
// what it lists, a behaviour of its own among them, which the sorting walk
// over every object was still to read when the new instance was made in it.
// The first behaviour, still pointing at the freed game object, was then
// read through that pointer to decide whether it had a game object to be
// read again with. Its owner is looked up by ID instead: gone, it is cut
// loose, reported and freed as a behaviour without one.
TEST_F(GarbageCollectTests, ABehaviourWhoseGameObjectAScriptDestroysDuringTheCollectionGoesToo)
{
    FakeScripting::Install();
    AssetLoadingHooks hooks = {};
    hooks.collectManagedGarbage = FakeScripting::CollectWeakOnly;
    hooks.recreateScriptInstance = [](Object*) {
        if (gDestroyedByAScript != nullptr)
            DestroyObjectImmediate(gDestroyedByAScript, true);
        gDestroyedByAScript = nullptr;
    };
    SetAssetLoadingHooks(&hooks);
    GameObject* scene = MakeGameObject(false);
    TestScriptBehaviour* behaviour = Object::Produce<TestScriptBehaviour>();
    behaviour->SetGameObjectInternal(scene);
    Object::SetCachedScriptingObject(behaviour, FakeWrapper(1));
    TestScriptBehaviour* listed = Object::Produce<TestScriptBehaviour>();
    scene->AddComponentInternal(listed);
    InstanceID sceneID = scene->GetInstanceID(), behaviourID = behaviour->GetInstanceID(),
               listedID = listed->GetInstanceID();
    gDestroyedByAScript = scene;

    Collect();
    SetAssetLoadingHooks(nullptr);
    SetScriptingHost(nullptr);
    EXPECT_FALSE(Alive(sceneID));
    EXPECT_FALSE(Alive(behaviourID));
    EXPECT_FALSE(Alive(listedID));
    const std::string error = "The TestScriptBehaviour of a game object destroyed while unused assets were unloaded "
                              "was not listed by it; it is cut loose from it";
    size_t at = m_Summary.find(error + "\n");
    EXPECT_NE(std::string::npos, at) << m_Summary;
    if (at != std::string::npos)
    {
        EXPECT_EQ(at + error.size(), m_Summary.find("\n \n(Filename: ", at)) << m_Summary;
    }
}

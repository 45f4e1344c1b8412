#include "Runtime/GameCode/CloneObject.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::Transform;

namespace CloneTest
{
std::vector<std::string> gAwakes;

// A component with a value, a reference and enough payload to span blocks.
class Link : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(Link, Component)
    DECLARE_OBJECT_SERIALIZE(Link)
public:
    Link(MemLabelId label, ObjectCreationMode mode) : Component(label, mode), value(0) {}
    void OnAwake(int mode) override
    {
        gAwakes.push_back(std::string(GetName()) + ":" + std::to_string(mode) + ":" +
                          std::to_string(GetHideFlags()));
        if (gOnAwake)
            gOnAwake(*this);
    }
    UInt32 GetSupportedMessages() override { return supported; }

    // What a test has every link do in its awake.
    static std::function<void(Link&)> gOnAwake;

    UInt32 supported = 0;
    int value;
    PPtr<Object> target;
    std::vector<int> payload;
};

template<class TransferFunction>
void Link::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "m_Value");
    transfer.Transfer(target, "m_Target");
    transfer.Transfer(payload, "m_Payload");
}
std::function<void(Link&)> Link::gOnAwake;
IMPLEMENT_CLASS(Link, 214)
IMPLEMENT_OBJECT_SERIALIZE(Link)

// A named asset with a value.
class Note : public NamedObject
{
    REGISTER_DERIVED_CLASS(Note, NamedObject)
    DECLARE_OBJECT_SERIALIZE(Note)
public:
    Note(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), value(0) {}
    int value;
};

template<class TransferFunction>
void Note::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "m_Value");
}
IMPLEMENT_CLASS(Note, 215)
IMPLEMENT_OBJECT_SERIALIZE(Note)
} // namespace CloneTest

using CloneTest::Link;
using CloneTest::Note;

namespace
{
class CloneObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
        Link::RegisterClass();
        Note::RegisterClass();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        BuildMessageHandler();
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        CloneTest::gAwakes.clear();
    }
    void TearDown() override
    {
        for (InstanceID id : roots)
            DestroyObjectImmediate(LookUpObjectInIDMap(id), true);
        for (InstanceID id : assets)
            DeleteObject(LookUpObjectInIDMap(id));
        SetGameObjectServices(nullptr);
        Object::CleanupAllClasses();
    }

    GameObject* Make(const char* name, Transform* father = nullptr)
    {
        GameObject* go = Object::Produce<GameObject>();
        go->Reset();
        go->SetName(name);
        AddComponentByClassIDDefault(*go, kTransformClassID);
        go->Activate();
        if (father != nullptr)
            TransformOf(*go)->SetParent(father);
        else
            roots.push_back(go->GetInstanceID());
        return go;
    }
    Link* AddLink(GameObject& go, int value, Object* target)
    {
        Link* link = static_cast<Link*>(AddComponentByClassIDDefault(go, 214));
        link->value = value;
        link->target = PPtr<Object>(target);
        return link;
    }
    static Transform* TransformOf(GameObject& go)
    {
        return static_cast<Transform*>(go.FindComponentOfExactClass(kTransformClassID));
    }
    GameObject* Track(Object* clone)
    {
        GameObject* go = clone->IsDerivedFrom(kGameObjectClassID) ? static_cast<GameObject*>(clone)
                                                                   : static_cast<Tavro::Component*>(clone)->GetGameObjectPtr();
        roots.push_back(go->GetInstanceID());
        return go;
    }

    std::vector<InstanceID> roots;
    std::vector<InstanceID> assets;
};

TEST_F(CloneObjectTest, GameObjectHierarchyIsCopiedWithReferencesIntoTheCopy)
{
    GameObject* holder = Make("Holder");
    GameObject* outside = Make("Outside");
    GameObject* board = Make("Board", TransformOf(*holder));
    GameObject* row = Make("Row", TransformOf(*board));
    GameObject* tile = Make("Tile", TransformOf(*row));
    GameObject* spare = Make("Spare", TransformOf(*board));
    TransformOf(*row)->SetLocalPosition(Vector3f(1, 2, 3));
    Link* toRow = AddLink(*board, 7, row);
    AddLink(*tile, 8, outside);
    AddLink(*spare, 9, tile);
    board->SetHideFlags(2);

    GameObject* copy = Track(CloneObject(*board));
    EXPECT_STREQ("Board(Clone)", copy->GetName());
    Transform* copyTransform = TransformOf(*copy);
    EXPECT_EQ(nullptr, copyTransform->GetParent()) << "a clone starts at the root";
    ASSERT_EQ(2, copyTransform->GetChildrenCount());
    GameObject* rowCopy = copyTransform->GetChild(0)->GetGameObjectPtr();
    GameObject* spareCopy = copyTransform->GetChild(1)->GetGameObjectPtr();
    EXPECT_STREQ("Row", rowCopy->GetName());
    EXPECT_STREQ("Spare", spareCopy->GetName());
    EXPECT_NE(row, rowCopy);
    EXPECT_EQ(copyTransform, TransformOf(*rowCopy)->GetParent());
    EXPECT_EQ(Vector3f(1, 2, 3), TransformOf(*rowCopy)->GetLocalPosition());
    ASSERT_EQ(1, TransformOf(*rowCopy)->GetChildrenCount());
    GameObject* tileCopy = TransformOf(*rowCopy)->GetChild(0)->GetGameObjectPtr();

    Link* linkCopy = copy->QueryComponent<Link>();
    ASSERT_NE(nullptr, linkCopy);
    EXPECT_NE(toRow, linkCopy);
    EXPECT_EQ(copy, linkCopy->GetGameObjectPtr());
    EXPECT_EQ(7, linkCopy->value);
    EXPECT_EQ(rowCopy->GetInstanceID(), linkCopy->target.GetInstanceID()) << "inside the set: the copy";
    EXPECT_EQ(outside->GetInstanceID(), tileCopy->QueryComponent<Link>()->target.GetInstanceID())
        << "outside the set: unchanged";
    EXPECT_EQ(tileCopy->GetInstanceID(), spareCopy->QueryComponent<Link>()->target.GetInstanceID());
    EXPECT_EQ(row->GetInstanceID(), toRow->target.GetInstanceID()) << "the source is untouched";
    EXPECT_TRUE(copy->IsActiveInHierarchy());
    EXPECT_EQ(0, copy->GetHideFlags());
    EXPECT_EQ(0, linkCopy->GetHideFlags());
    // Every clone wakes once with mode 4 and hide flags already cleared.
    std::vector<std::string> expected = {"Board(Clone):4:0", "Tile:4:0", "Spare:4:0"};
    std::vector<std::string> woken(CloneTest::gAwakes.end() - 3, CloneTest::gAwakes.end());
    std::sort(woken.begin(), woken.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, woken);
}

TEST_F(CloneObjectTest, ComponentCloneIsThePartOfTheCopiedGameObject)
{
    GameObject* board = Make("Board");
    Make("Child", TransformOf(*board));
    Link* first = AddLink(*board, 1, nullptr);
    Link* second = AddLink(*board, 2, first);
    Object* clone = CloneObject(*second);
    GameObject* copy = Track(clone);
    ASSERT_TRUE(clone->IsDerivedFrom(214));
    EXPECT_EQ(2, static_cast<Link*>(clone)->value);
    EXPECT_STREQ("Board(Clone)", copy->GetName()) << "a component's name is its game object's";
    ASSERT_EQ(3, copy->GetComponentCount());
    EXPECT_EQ(clone, copy->GetComponentPtrAtIndex(2));
    EXPECT_EQ(copy->GetComponentPtrAtIndex(1)->GetInstanceID(), static_cast<Link*>(clone)->target.GetInstanceID());
    EXPECT_EQ(1, TransformOf(*copy)->GetChildrenCount());
    EXPECT_STREQ("Board", board->GetName());
}

TEST_F(CloneObjectTest, CloneOfACloneGetsASecondSuffix)
{
    GameObject* tile = Make("Tile");
    GameObject* once = Track(CloneObject(*tile));
    GameObject* twice = Track(CloneObject(*once));
    EXPECT_STREQ("Tile(Clone)(Clone)", twice->GetName());
}

TEST_F(CloneObjectTest, PlacedCloneGetsWorldPoseAndNormalisedRotation)
{
    GameObject* holder = Make("Holder");
    TransformOf(*holder)->SetPosition(Vector3f(10, 0, 0));
    GameObject* board = Make("Board", TransformOf(*holder));
    GameObject* copy =
        Track(CloneObjectAtPose(*board, Vector3f(1, 2, 3), Quaternionf(0, 0, 2, 0)));
    EXPECT_STREQ("Board(Clone)", copy->GetName());
    EXPECT_EQ(nullptr, TransformOf(*copy)->GetParent());
    EXPECT_EQ(Vector3f(1, 2, 3), TransformOf(*copy)->GetPosition());
    Quaternionf rotation = TransformOf(*copy)->GetRotation();
    EXPECT_FLOAT_EQ(1.0f, rotation.z);
    EXPECT_FLOAT_EQ(0.0f, rotation.w);
}

TEST_F(CloneObjectTest, AssetCloneIsOneObjectAndIsNotPlaced)
{
    Note* note = Object::Produce<Note>();
    note->SetName("Rules");
    note->value = 42;
    assets.push_back(note->GetInstanceID());
    Object* clone = CloneObjectAtPose(*note, Vector3f(5, 5, 5), Quaternionf(0, 0, 0, 1));
    ASSERT_NE(nullptr, clone);
    assets.push_back(clone->GetInstanceID());
    ASSERT_TRUE(clone->IsDerivedFrom(215));
    EXPECT_EQ(42, static_cast<Note*>(clone)->value);
    EXPECT_STREQ("Rules(Clone)", clone->GetName());
}

TEST_F(CloneObjectTest, InactiveSourceGivesAnInactiveClone)
{
    GameObject* board = Make("Board");
    AddLink(*board, 3, nullptr);
    board->Deactivate(kNormalDeactivate);
    board->SetSelfActiveInternal(false);
    GameObject* copy = Track(CloneObject(*board));
    EXPECT_FALSE(copy->IsSelfActive());
    EXPECT_FALSE(copy->IsActiveInHierarchy());
    EXPECT_EQ(3, copy->QueryComponent<Link>()->value);
}

TEST_F(CloneObjectTest, LargeObjectsSpanSeveralBlocks)
{
    GameObject* board = Make("Board");
    Link* link = AddLink(*board, 5, nullptr);
    for (int i = 0; i < 1000; ++i)
        link->payload.push_back(i * 3);
    GameObject* copy = Track(CloneObject(*board));
    EXPECT_EQ(link->payload, copy->QueryComponent<Link>()->payload);
}

TEST_F(CloneObjectTest, RemapTableKeepsFirstCloneAndFindsBySource)
{
    CloneRemapTable table;
    table.Insert(30, -10);
    table.Insert(-4, -12);
    table.Insert(30, -14);
    table.Sort();
    ASSERT_EQ(2u, table.GetPairs().size());
    EXPECT_EQ(-12, table.Find(-4));
    EXPECT_EQ(-10, table.Find(30));
    EXPECT_EQ(0, table.Find(5));
    RemapFunctorTempRemapTable functor(table);
    EXPECT_EQ(-10, functor.GenerateInstanceID(30, 0));
    EXPECT_EQ(77, functor.GenerateInstanceID(77, 0));
}

TEST_F(CloneObjectTest, BlockWriterKeepsWholeBlocksAndRefusesContiguousMemory)
{
    BlockMemoryCacheWriter writer;
    UInt8* begin = nullptr;
    UInt8* end = nullptr;
    writer.LockCacheBlock(3, &begin, &end);
    EXPECT_EQ(256, end - begin);
    EXPECT_EQ(4u, writer.GetBlockCount());
    writer.UnlockCacheBlock(3);
    EXPECT_EQ(0, writer.GetLockedCount());
    EXPECT_TRUE(writer.CompleteWriting(300));
    EXPECT_EQ(300u, writer.GetFileLength());
    EXPECT_EQ(2u, writer.GetBlockCount());
    EXPECT_TRUE(writer.CompleteWriting(0));
    EXPECT_EQ(1u, writer.GetBlockCount()) << "one block always remains";
    ConsoleCapture capture;
    EXPECT_EQ(nullptr, writer.GetAddressOfMemory());
    EXPECT_NE(std::string::npos, capture.Text().find("GetAddressOfMemory called on CacheWriterBase"));
}
} // namespace

namespace
{
TEST_F(CloneObjectTest, CloneWithoutAwakeWaitsForTheCallerToWakeIt)
{
    GameObject* board = Make("Board");
    AddLink(*board, 4, nullptr);
    Make("Child", TransformOf(*board));
    CloneTest::gAwakes.clear();
    CloneRemapTable table;
    Object* clone = CloneObjectWithoutAwake(*board, Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1), table);
    ASSERT_NE(nullptr, clone);
    GameObject* copy = Track(clone);
    EXPECT_TRUE(CloneTest::gAwakes.empty()) << "nothing is woken yet";
    // Board, its transform and link, the child and its transform.
    EXPECT_EQ(5u, table.GetPairs().size());
    EXPECT_EQ(copy->GetInstanceID(), table.Find(board->GetInstanceID()));
    AwakeClones(table);
    EXPECT_EQ(std::vector<std::string>{"Board(Clone):4:0"}, CloneTest::gAwakes);
    EXPECT_EQ(Vector3f(0, 1, 0), TransformOf(*copy)->GetPosition());
}
} // namespace

namespace
{
// Links a file holds for a game object in memory whose list names them, each
// read alone as a followed reference reads one: made under its ID, naming
// its game object, and awoken before the load returns.
struct StoredLink
{
    InstanceID id;
    GameObject* owner;
    UInt32 supported;
    int value = 0;
};
std::vector<StoredLink> gStoredLinks;

Object* ReadStoredLinkAlone(InstanceID id)
{
    for (const StoredLink& stored : gStoredLinks)
    {
        if (stored.id != id)
            continue;
        Link* link = static_cast<Link*>(Object::CreateByClassID(214, id, kMemBaseObject, kCreateOnMainThread));
        link->supported = stored.supported;
        link->value = stored.value;
        link->SetGameObjectInternal(stored.owner);
        link->OnAwake(1);
        return link;
    }
    return nullptr;
}

bool IsStoredLink(const Object& object)
{
    for (const StoredLink& stored : gStoredLinks)
        if (stored.id == object.GetInstanceID())
            return true;
    return false;
}

// The values of the links a send reached, in order.
std::vector<int> gHeard;

void HearLayersChanged(void* receiver, int, MessageData&)
{
    gHeard.push_back(static_cast<Link*>(static_cast<Object*>(receiver))->value);
}

// The links a send of a changed layer to the game object's components
// reached.
std::vector<int> SendLayersChanged(GameObject& go)
{
    gHeard.clear();
    MessageData data;
    go.SendMessageToComponents(kLayerChanged, data);
    return gHeard;
}

// Lists on the game object, as a file lists them, three links not yet read
// (valued 100, 101 and 102) under IDs from `nextID` on, which moves past
// them; the stored links are those three.
void ListThreeStoredLinks(GameObject& go, InstanceID& nextID)
{
    gStoredLinks.clear();
    for (int value : {100, 101, 102})
    {
        gStoredLinks.push_back({nextID, &go, 0u, value});
        GameObject::ComponentPair entry(214, TaggedObjectPtr<Tavro::Component>());
        entry.second.SetTaggedInstanceID(nextID);
        go.GetComponentContainerInternal().push_back(entry);
        nextID += 2;
    }
}

// For a test's length, followed references read the stored links alone;
// with `hearLayers`, a send of a changed layer reaches the links (gHeard).
// The stored links go with it.
class ReadingStoredLinks
{
public:
    explicit ReadingStoredLinks(bool hearLayers = false)
    {
        static const PersistentObjectCallbacks callbacks = {ReadStoredLinkAlone, nullptr, nullptr, nullptr,
                                                            nullptr,             nullptr, nullptr};
        SetPersistentObjectCallbacks(&callbacks);
        if (hearLayers)
        {
            RegisterMessageCallback(214, kLayerChanged, HearLayersChanged, 0);
            BuildMessageHandler();
        }
    }
    ~ReadingStoredLinks()
    {
        gStoredLinks.clear();
        SetPersistentObjectCallbacks(nullptr);
    }
    ReadingStoredLinks(const ReadingStoredLinks&) = delete;
    ReadingStoredLinks& operator=(const ReadingStoredLinks&) = delete;
};
} // namespace

// A game object whose list still names its links (as it is read) hands each
// out on its first use, though reading one alone wakes it, and its awake, as
// a behaviour's does, walks the whole list and so resolves that very entry
// before the first use has done with it. The entry handed out null there:
// the owner's message mask lost that link's bits, a look-up by index or by
// class found nothing or a later link, and a clone made meanwhile (a
// script's awake instantiating the prefab that its first read is bringing
// in) left out the link being read.
TEST_F(CloneObjectTest, ALinkWhoseAwakeWalksItsGameObjectsListIsHandedOutOnTheFirstUse)
{
    ReadingStoredLinks reading;
    struct Case
    {
        const char* what;
        // The first use, given the game object and the stored links' IDs.
        std::function<void(GameObject&, const InstanceID*)> use;
    };
    GameObject* clone = nullptr;
    const Case cases[] = {
        {"the owner's message mask",
         [](GameObject& go, const InstanceID*) {
             go.UpdateSupportedMessages();
             EXPECT_EQ(1u | 2u | 4u, go.GetSupportedMessages());
         }},
        {"a look-up by index",
         [](GameObject& go, const InstanceID* ids) {
             Tavro::Component* second = go.GetComponentPtrAtIndex(2);
             ASSERT_NE(nullptr, second);
             EXPECT_EQ(LookUpObjectInIDMap(ids[1]), second);
         }},
        {"a look-up by exact class",
         [](GameObject& go, const InstanceID* ids) {
             Tavro::Component* first = go.FindComponentOfExactClass(214);
             ASSERT_NE(nullptr, first);
             EXPECT_EQ(LookUpObjectInIDMap(ids[0]), first);
         }},
        {"a look-up by a class it derives from",
         [](GameObject& go, const InstanceID* ids) {
             EXPECT_EQ(LookUpObjectInIDMap(ids[0]), go.QueryComponent<Link>());
         }},
        {"a clone made in the first link's awake, inside the first read",
         [&clone](GameObject& go, const InstanceID* ids) {
             const InstanceID cloning = ids[0];
             Link::gOnAwake = [&clone, &go, cloning](Link& link) {
                 if (link.GetInstanceID() == cloning && clone == nullptr)
                     clone = static_cast<GameObject*>(CloneObject(go));
                 if (IsStoredLink(link))
                     link.GetGameObjectPtr()->UpdateSupportedMessages();
             };
             go.UpdateSupportedMessages();
             ASSERT_NE(nullptr, clone);
             ASSERT_EQ(4, clone->GetComponentCount());
             EXPECT_EQ(kTransformClassID, clone->GetComponentPtrAtIndex(0)->GetClassID());
             for (int i = 1; i < 4; i++)
             {
                 Tavro::Component* copy = clone->GetComponentPtrAtIndex(i);
                 ASSERT_NE(nullptr, copy) << i;
                 EXPECT_EQ(214, copy->GetClassID()) << i;
                 EXPECT_EQ(clone, copy->GetGameObjectPtr()) << i;
                 EXPECT_FALSE(IsStoredLink(*copy)) << i;
             }
         }},
    };
    InstanceID nextID = 2000000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* go = Make("Prefab");
        InstanceID ids[3];
        gStoredLinks.clear();
        for (int i = 0; i < 3; i++)
        {
            ids[i] = nextID;
            nextID += 2;
            gStoredLinks.push_back({ids[i], go, 1u << i});
            GameObject::ComponentPair entry(214, TaggedObjectPtr<Tavro::Component>());
            entry.second.SetTaggedInstanceID(ids[i]);
            go->GetComponentContainerInternal().push_back(entry);
        }
        Link::gOnAwake = [](Link& link) {
            if (IsStoredLink(link))
                link.GetGameObjectPtr()->UpdateSupportedMessages();
        };
        clone = nullptr;
        c.use(*go, ids);
        Link::gOnAwake = nullptr;
        if (clone != nullptr)
            Track(clone);

        // Each link read once and listed where the file put it.
        ASSERT_EQ(4, go->GetComponentCount());
        for (int i = 0; i < 3; i++)
        {
            Object* read = LookUpObjectInIDMap(ids[i]);
            ASSERT_NE(nullptr, read) << i;
            EXPECT_EQ(read, go->GetComponentPtrAtIndex(i + 1)) << i;
        }
    }
}

// A link read alone whose awake destroys it at once and adds another (a
// script replacing itself) leaves its address to the one added, which the
// pool hands out again. The entry read named the link destroyed and gives
// nothing: taken by that address for the added link's entry, it had the use
// that started the read meet the added link twice, so that a clone made
// then copied it twice (the second copy never filled) and a send delivered
// to it twice.
TEST_F(CloneObjectTest, ALinkWhoseAwakeReplacesItselfIsNotHandedOutAsItsReplacement)
{
    ReadingStoredLinks reading(true);
    struct Case
    {
        const char* what;
        // The first use of the game object; the values of the links it met.
        std::function<std::vector<int>(GameObject&)> use;
    };
    const Case cases[] = {
        {"a clone",
         [this](GameObject& go) {
             Object* made = CloneObject(go);
             std::vector<int> copied;
             if (made == nullptr)
             {
                 ADD_FAILURE() << "no clone";
                 return copied;
             }
             GameObject* clone = Track(made);
             for (int i = 1; i < clone->GetComponentCount(); i++)
                 copied.push_back(static_cast<Link*>(clone->GetComponentPtrAtIndex(i))->value);
             return copied;
         }},
        {"a send", SendLayersChanged},
    };
    InstanceID nextID = 2100000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* go = Make("Prefab");
        // As the file lists them: the link that replaces itself, then two.
        ListThreeStoredLinks(*go, nextID);
        const InstanceID replacing = gStoredLinks[0].id;
        const void* freed = nullptr;
        Link* replacement = nullptr;
        Link::gOnAwake = [&, replacing](Link& link) {
            if (link.GetInstanceID() != replacing)
                return;
            GameObject& owner = link.GetGameObject();
            freed = &link;
            DestroyObjectImmediate(&link, true);
            replacement = AddLink(owner, 999, nullptr);
        };
        const std::vector<int> met = c.use(*go);
        Link::gOnAwake = nullptr;

        // The case as it is meant: the link destroyed, its address the
        // replacement's, listed last.
        ASSERT_EQ(nullptr, LookUpObjectInIDMap(replacing));
        ASSERT_NE(nullptr, replacement);
        ASSERT_EQ(freed, static_cast<const void*>(replacement)) << "the pool gave the replacement another address";
        std::vector<int> listed;
        for (int i = 1; i < go->GetComponentCount(); i++)
            listed.push_back(static_cast<Link*>(go->GetComponentPtrAtIndex(i))->value);
        ASSERT_EQ((std::vector<int>{101, 102, 999}), listed);

        // Each link met once at most, none but those listed.
        std::string metText;
        for (int value : met)
            metText += std::to_string(value) + " ";
        for (int value : met)
        {
            EXPECT_EQ(1, std::count(listed.begin(), listed.end(), value)) << value << " is not listed; met " << metText;
            EXPECT_EQ(1, std::count(met.begin(), met.end(), value)) << value << " met again; met " << metText;
        }
        EXPECT_EQ(1, std::count(met.begin(), met.end(), 999)) << "met " << metText;
    }
}

// A link read alone whose awake destroys it and adds nothing (a script
// removing itself) leaves its memory freed, with nothing made there. The
// entry read gives nothing and the freed link is never read: the load read
// the class of what it had read before asking whether the ID map still named
// it, which the sanitizer reported as a use of freed memory.
TEST_F(CloneObjectTest, ALinkWhoseAwakeDestroysItselfGivesNothingAndIsNotReadOnceFreed)
{
    ReadingStoredLinks reading(true);
    struct Case
    {
        const char* what;
        // The first use of the game object; the values of the links it met.
        std::vector<int> (*use)(GameObject&);
    };
    const Case cases[] = {
        {"a look-up by index at its entry",
         [](GameObject& go) {
             EXPECT_EQ(nullptr, go.GetComponentPtrAtIndex(1));
             return std::vector<int>();
         }},
        {"a look-up by class",
         [](GameObject& go) {
             Link* found = go.QueryComponent<Link>();
             return found != nullptr ? std::vector<int>{found->value} : std::vector<int>();
         }},
        {"a send", SendLayersChanged},
    };
    InstanceID nextID = 2200000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* go = Make("Prefab");
        // As the file lists them: the link that removes itself, then two.
        ListThreeStoredLinks(*go, nextID);
        const InstanceID removing = gStoredLinks[0].id;
        const void* freed = nullptr;
        Link::gOnAwake = [&freed, removing](Link& link) {
            if (link.GetInstanceID() != removing)
                return;
            freed = &link;
            DestroyObjectImmediate(&link, true);
        };
        const std::vector<int> met = c.use(*go);
        Link::gOnAwake = nullptr;

        // The case as it is meant: the link read and destroyed, and no
        // object the registry holds at its address.
        ASSERT_NE(nullptr, freed) << "the link was never read";
        ASSERT_EQ(nullptr, LookUpObjectInIDMap(removing));
        std::vector<Object*> live;
        Object::FindObjectsOfClass(kObjectClassID, &live, false);
        ASSERT_EQ(live.end(), std::find(live.begin(), live.end(), freed)) << "an object was made at its address";
        std::vector<int> listed;
        for (int i = 1; i < go->GetComponentCount(); i++)
            listed.push_back(static_cast<Link*>(go->GetComponentPtrAtIndex(i))->value);
        ASSERT_EQ((std::vector<int>{101, 102}), listed);

        // Only links still listed are met, each once at most.
        for (int value : met)
        {
            EXPECT_EQ(1, std::count(listed.begin(), listed.end(), value)) << value << " is not listed";
            EXPECT_EQ(1, std::count(met.begin(), met.end(), value)) << value << " met again";
        }
    }
}

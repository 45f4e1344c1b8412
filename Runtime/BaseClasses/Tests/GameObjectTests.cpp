/*
 * Drives game objects and their components through activation, tagging, component look-up, message
 * masks, consistency repair and serialization. Recording components append strings to the shared
 * ComponentEvents() list, so a test that measures one step clears that list first and then
 * compares it as a whole or by its first entry. Log texts are checked through LogCapture objects
 * that live just as long as the step they watch. The serialization tests compare raw byte vectors
 * built by hand with what WriteObject produces, and feed such bytes back through ReadObject.
 * Objects are created and destroyed inside the test bodies; the fixture only sets up and drops the
 * process-wide registry, handler and hooks.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tests/ComponentTestSupport.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

using Tavro::Component;
using Tavro::GameObject;

namespace
{

class GameObjectTest : public ::testing::Test
{
protected:
    // The classes are registered before the message handler is built, because the handler answers
    // by class ID.
    void SetUp() override
    {
        InitializeClassRegistryForTests(RegisterTestComponentClasses);
        BuildMessageHandler();
        TestHierarchy::Install();
    }
    // Resets the hooks only. Game objects and loose components are not tracked here, so a test has
    // to destroy what it made before it returns.
    void TearDown() override
    {
        SetGameObjectServices(nullptr);
        SetPersistentObjectCallbacks(nullptr);
    }
};

// The cast is unchecked, so the entry at the index must really be a RecordingComponent, as it is
// for the entries MakeGameObject creates from labels.
RecordingComponent* ComponentAt(GameObject* gameObject, int index)
{
    return static_cast<RecordingComponent*>(gameObject->GetComponentPtrAtIndex(index));
}

// Walks the list from the front and compares addresses only. The game object is not read through,
// which lets a test pass a pointer whose object has already been destroyed.
bool InList(LinkedList<GameObject>& list, GameObject* gameObject)
{
    for (auto i = list.begin(); i != list.end(); ++i)
        if (i->GetData() == gameObject)
            return true;
    return false;
}

} // namespace

TEST_F(GameObjectTest, LayerOutsideTheRangeIsRefused)
{
    GameObject* go = MakeGameObject("Layered", {});
    struct Case
    {
        int layer;
        bool accepted;
    };
    // Both ends of the range, the first value past each end and one far outside. None of them is
    // 7, the layer set before each attempt.
    const Case cases[] = {{31, true}, {0, true}, {32, false}, {-1, false}, {1000, false}};
    for (const Case& c : cases)
    {
        // A known starting layer makes a refusal visible: after SetLayer(-1) the layer must still
        // be 7, while after SetLayer(31) it must be 31.
        go->SetLayer(7);
        // Made anew for each case and after the preparing call, so a message logged for 32 cannot
        // satisfy the check for -1.
        LogCapture log;
        go->SetLayer(c.layer);
        EXPECT_EQ(c.accepted ? UInt32(c.layer) : 7u, go->GetLayer()) << c.layer;
        EXPECT_EQ(!c.accepted, log.Contains("The layer needs to be in the range [0...31]")) << c.layer;
    }
    DestroyGameObject(go);
}

TEST_F(GameObjectTest, ChildrenAreDeactivatedAndQueuedBeforeTheirParent)
{
    GameObject* parent = MakeGameObject("Parent", {"p1", "p2"});
    GameObject* child = MakeGameObject("Child", {"c1"});
    TestHierarchy::SetParent(*child, *parent);
    // Lets the child work out its activity again under its new parent. Whatever this records is
    // thrown away by the clear that follows.
    child->RefreshActivation();
    ComponentEvents().clear();

    parent->Deactivate(kNormalDeactivate);
    // The parent's pass goes down into the child before it reaches the parent's own components, so
    // c1 comes before p1, and p1 before p2 in list order.
    const std::vector<std::string> deactivated = {"c1:deactivate 0", "p1:deactivate 0", "p2:deactivate 0"};
    EXPECT_EQ(deactivated, ComponentEvents());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    // Only the activity derived from the parent is lost. The child keeps its own flag, and that is
    // why activating the parent alone brings it back below.
    EXPECT_TRUE(child->IsSelfActive());

    ComponentEvents().clear();
    parent->Activate();
    // Woken after the whole pass, in queue order: the child's first.
    const std::vector<std::string> woken = {"c1:awake 8", "p1:awake 8", "p2:awake 8"};
    EXPECT_EQ(woken, ComponentEvents());
    EXPECT_TRUE(child->IsActiveInHierarchy());

    DestroyGameObject(child);
    DestroyGameObject(parent);
}

TEST_F(GameObjectTest, ActivatingUnderAnInactiveParentOnlySetsTheFlag)
{
    GameObject* parent = MakeGameObject("Parent", {"p"}, false);
    GameObject* child = MakeGameObject("Child", {"c"}, false);
    TestHierarchy::SetParent(*child, *parent);
    child->Activate();
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    // No component may wake yet: the child's own flag is on, but its parent is still off.
    EXPECT_TRUE(ComponentEvents().empty());
    EXPECT_FALSE(InList(Tavro::GetActiveGameObjectLists().untagged, child));

    // Nothing is called on the child here. Its flag was set earlier, so the parent's activation is
    // enough to make it active and put it in the list.
    parent->Activate();
    EXPECT_TRUE(child->IsActiveInHierarchy());
    EXPECT_TRUE(InList(Tavro::GetActiveGameObjectLists().untagged, child));
    DestroyGameObject(child);
    DestroyGameObject(parent);
}

TEST_F(GameObjectTest, SetActiveRecursivelySetsEveryFlagBelow)
{
    GameObject* root = MakeGameObject("Root", {"r"}, false);
    GameObject* middle = MakeGameObject("Middle", {"m"}, false);
    GameObject* leaf = MakeGameObject("Leaf", {"l"}, false);
    TestHierarchy::SetParent(*middle, *root);
    TestHierarchy::SetParent(*leaf, *middle);
    // All three start with their own flag off, so a plain Activate on the root would leave the
    // lower two inactive. The recursive form has to turn on each flag on the way down.
    root->SetActiveRecursively(true);
    for (GameObject* go : {root, middle, leaf})
    {
        EXPECT_TRUE(go->IsSelfActive()) << go->GetName();
        EXPECT_TRUE(go->IsActiveInHierarchy()) << go->GetName();
    }
    // The deepest object wakes first, the same child-before-parent order as in an ordinary
    // activation.
    const std::vector<std::string> woken = {"l:awake 8", "m:awake 8", "r:awake 8"};
    EXPECT_EQ(woken, ComponentEvents());
    root->SetActiveRecursively(false);
    // Checks the leaf's own flag. Deactivating just the root would have left it set, so this tells
    // the recursive form from the plain one.
    EXPECT_FALSE(leaf->IsSelfActive());
    for (GameObject* go : {leaf, middle, root})
        DestroyGameObject(go);
}

TEST_F(GameObjectTest, PersistentGameObjectsAreNeverActive)
{
    GameObject* go = MakeGameObject("Stored", {"s"}, false);
    go->SetIsPersistent(true);
    // Activation on a persistent object still stores the flag but goes no further: no hierarchy
    // activity and no awake call to its component.
    go->Activate();
    EXPECT_TRUE(go->IsSelfActive());
    EXPECT_FALSE(go->IsActiveInHierarchy());
    EXPECT_TRUE(ComponentEvents().empty());
    go->SetIsPersistent(false);
    DestroyGameObject(go);
}

TEST_F(GameObjectTest, TagListsHoldOnlyActiveGameObjects)
{
    Tavro::ActiveGameObjectLists& lists = Tavro::GetActiveGameObjectLists();
    GameObject* go = MakeGameObject("Tagged", {}, false);
    // Tagging an inactive object stores the tag without listing it. The list is chosen when the
    // object becomes active.
    go->SetTag(kPlayerTag);
    EXPECT_FALSE(InList(lists.tagged, go));
    EXPECT_FALSE(InList(lists.untagged, go));
    go->Activate();
    EXPECT_TRUE(InList(lists.tagged, go));
    EXPECT_FALSE(InList(lists.untagged, go));
    // Changing the tag while active has to move the object from one list to the other at once,
    // with no deactivation in between.
    go->SetTag(kUntagged);
    EXPECT_FALSE(InList(lists.tagged, go));
    EXPECT_TRUE(InList(lists.untagged, go));
    go->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(InList(lists.untagged, go));
    // Activated again so that the object is listed when it is destroyed; the last check then shows
    // that destruction unlinks it. By then the pointer serves only as an address to look for.
    go->Activate();
    DestroyGameObject(go);
    EXPECT_FALSE(InList(lists.untagged, go));
}

TEST_F(GameObjectTest, AddingAComponentWakesItByActivityAndAnnouncesIt)
{
    GameObject* active = MakeGameObject("Active", {"first"});
    GameObject* inactive = MakeGameObject("Inactive", {}, false);
    // Set before the component is added, because adding is the moment at which the component is
    // expected to take over its owner's hide flags.
    active->SetHideFlags(kDontSave);

    // Once added, the component belongs to the game object and goes with it in DestroyGameObject,
    // so the test does not delete it itself.
    RecordingComponent* added = Object::Produce<RecordingComponent>();
    added->label = "added";
    active->AddComponentInternal(added);
    EXPECT_EQ(active, added->GetGameObjectPtr());
    EXPECT_EQ(kDontSave, added->GetHideFlags());
    // Appended behind "first", which holds index 0.
    EXPECT_EQ(1, active->GetComponentIndex(added));
    EXPECT_EQ("added:awake 8", ComponentEvents().at(0));

    RecordingComponent* sleeping = Object::Produce<RecordingComponent>();
    sleeping->label = "sleeping";
    ComponentEvents().clear();
    inactive->AddComponentInternal(sleeping);
    // The component is woken under an inactive owner too, but is told 0 where the active owner's
    // component was told 8.
    EXPECT_EQ("sleeping:awake 0", ComponentEvents().at(0));
    EXPECT_STREQ("Inactive", sleeping->GetName());

    DestroyGameObject(active);
    DestroyGameObject(inactive);
}

TEST_F(GameObjectTest, QueriesUseTheCachedClassIDs)
{
    GameObject* go = MakeGameObject("Query", {});
    RecordingComponent* plain = Object::Produce<RecordingComponent>();
    RecordingSubComponent* sub = Object::Produce<RecordingSubComponent>();
    // The subclass goes in first on purpose. A derived look-up for the base class must stop at it,
    // while an exact look-up must pass over it and find the plain one behind.
    go->AddComponentInternal(sub);
    go->AddComponentInternal(plain);

    EXPECT_EQ(sub, go->FindComponentDerivedFrom(kRecordingComponentClassID));
    EXPECT_EQ(plain, go->FindComponentOfExactClass(kRecordingComponentClassID));
    EXPECT_EQ(sub, go->QueryComponent<RecordingSubComponent>());
    // Both entries derive from the component class, giving 2, while only one is of the subclass,
    // giving 1.
    EXPECT_EQ(2, go->CountComponentsDerivedFrom(kComponentClassID));
    EXPECT_EQ(1, go->CountComponentsDerivedFrom(kRecordingSubComponentClassID));
    EXPECT_EQ(nullptr, go->FindComponentOfExactClass(kTransformClassID));
    EXPECT_EQ(-1, go->GetComponentIndex(nullptr));

    // Removal detaches the component and closes the gap: the plain one moves from index 1 to 0.
    // The removed one is not deleted, so the test must delete it itself.
    go->RemoveComponentAtIndex(0);
    EXPECT_EQ(nullptr, sub->GetGameObjectPtr());
    EXPECT_EQ(plain, go->GetComponentPtrAtIndex(0));
    DeleteObject(sub);
    DestroyGameObject(go);
}

TEST_F(GameObjectTest, SupportedMessagesAreTheUnionAndStayZeroWhileDestroying)
{
    GameObject* go = MakeGameObject("Mask", {"a", "b"});
    // The two masks share no bit, so the union 8 | 2 = 10 differs from either of them and from
    // what a single component would yield.
    ComponentAt(go, 0)->supported = 8;
    ComponentAt(go, 1)->supported = 2;
    go->UpdateSupportedMessages();
    EXPECT_EQ(10u, go->GetSupportedMessages());
    const std::vector<std::string> told = {"a:mask 10", "b:mask 10"};
    EXPECT_EQ(told, ComponentEvents());

    ComponentEvents().clear();
    // The mask is 10 again. Components are told only when the value changes, so a repeated update
    // must record nothing.
    go->UpdateSupportedMessages();
    EXPECT_TRUE(ComponentEvents().empty());

    go->WillDestroyGameObject();
    EXPECT_EQ("a:will destroy", ComponentEvents().at(0));
    // The components still report 8 and 2, so an ordinary update would bring back 10. Once
    // destruction has begun the result has to stay 0.
    go->UpdateSupportedMessages();
    EXPECT_EQ(0u, go->GetSupportedMessages());
    DestroyGameObject(go);
}

TEST_F(GameObjectTest, RecursiveActivationIsRefused)
{
    GameObject* go = MakeGameObject("Reentrant", {"r"});
    RecordingComponent* component = ComponentAt(go, 0);
    // Runs while the game object is in the middle of its own deactivation, which makes the
    // Activate call a nested one. That call must be refused with the message checked below.
    component->onDeactivate = [go] { go->Activate(); };
    LogCapture log;
    go->Deactivate(kNormalDeactivate);
    EXPECT_TRUE(log.Contains("GameObject is already being activated or deactivated."));
    // The refused pass left the outer one to finish: the game object is off.
    EXPECT_FALSE(go->IsActivating());
    // Dropped before the next deactivation, or the component would call back into Activate again
    // and log another refusal.
    component->onDeactivate = nullptr;
    go->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(go->IsActiveInHierarchy());
    DestroyGameObject(go);
}

TEST_F(GameObjectTest, ConsistencyCheckRepairsTheComponentList)
{
    GameObject* go = MakeGameObject("Loaded", {});
    GameObject* other = MakeGameObject("Other", {});
    RecordingComponent* good = Object::Produce<RecordingComponent>();
    RecordingComponent* broken = Object::Produce<RecordingComponent>();
    RecordingComponent* foreign = Object::Produce<RecordingComponent>();
    // Sets just the component's pointer to its owner; the owner's list is untouched. The broken
    // component gets no owner at all, and the foreign one gets the wrong one.
    good->SetGameObjectInternal(go);
    foreign->SetGameObjectInternal(other);

    GameObject::Container& list = go->GetComponentContainerInternal();
    // Appends an entry holding a class and an instance ID instead of a pointer, so the component
    // is looked up when the check resolves it.
    auto add = [&](ClassID classID, InstanceID id) {
        list.push_back(GameObject::ComponentPair(classID, TaggedObjectPtr<Component>()));
        list.back().second.SetTaggedInstanceID(id);
    };
    add(kRecordingComponentClassID, good->GetInstanceID());
    add(kMeshFilterClassID, 80000);  // not loadable anywhere
    add(kRecordingComponentClassID, broken->GetInstanceID());
    add(kRecordingComponentClassID, foreign->GetInstanceID());

    LogCapture log;
    go->CheckConsistency();
    EXPECT_TRUE(log.Contains("Component MeshFilter could not be loaded when loading game object. Cleaning up!"));
    EXPECT_TRUE(log.Contains("Component (RecordingComponent) has a broken GameObject reference. Fixing!"));
    EXPECT_TRUE(log.Contains("Failed to load component (RecordingComponent)! Removing it!"));
    EXPECT_TRUE(log.Contains("Transform component could not be found on game object. Adding one!"));

    // Four entries go in. The unloadable one and the foreign one are dropped and a Transform is
    // added, so 4 - 2 + 1 = 3. The kept ones close up in their old order.
    ASSERT_EQ(3, go->GetComponentCount());
    EXPECT_EQ(good, go->GetComponentPtrAtIndex(0));
    EXPECT_EQ(broken, go->GetComponentPtrAtIndex(1));
    // A component without an owner is adopted by the object that lists it. One that already points
    // to another object is taken off this list instead.
    EXPECT_EQ(go, broken->GetGameObjectPtr());
    EXPECT_EQ(std::vector<ClassID>{kTransformClassID}, TestHierarchy::added);
    EXPECT_EQ(13, foreign->GetHideFlags());
    // Being dropped from the wrong list neither deletes the component nor changes its owner.
    EXPECT_EQ(other, foreign->GetGameObjectPtr());

    // The foreign component was never put in the other object's list, so destroying that object
    // would not reach it.
    DeleteObject(foreign);
    DestroyGameObject(go);
    DestroyGameObject(other);
}

TEST_F(GameObjectTest, ComponentConsistencyRelinksAndNotesOrphans)
{
    GameObject* go = MakeGameObject("Owner", {});
    RecordingComponent* unlisted = Object::Produce<RecordingComponent>();
    // The component points to the game object, but the object's list is still empty. The check has
    // to mend the link from the component's side by appending it.
    unlisted->SetGameObjectInternal(go);
    {
        LogCapture log;
        unlisted->CheckConsistency();
        EXPECT_TRUE(log.Contains("CheckConsistency: GameObject does not reference component RecordingComponent. Fixing."));
    }
    EXPECT_EQ(0, go->GetComponentIndex(unlisted));

    RecordingComponent* orphan = Object::Produce<RecordingComponent>();
    orphan->CheckConsistency();
    // Checked a second time to show that a repeated finding does not add a second note; the count
    // below must stay at 1.
    orphan->CheckConsistency();
    int entries = 0;
    for (const auto& entry : GetObjectMessageList())
        if (entry.first == orphan->GetInstanceID())
        {
            ++entries;
            EXPECT_EQ("GameObject pointer is invalid", entry.second);
        }
    EXPECT_EQ(1, entries);
    // Read before the deletion, since the component cannot be asked for its ID afterwards. The
    // notes kept under that ID must go with the object.
    InstanceID orphanID = orphan->GetInstanceID();
    DeleteObject(orphan);
    for (const auto& entry : GetObjectMessageList())
        EXPECT_NE(orphanID, entry.first);
    DestroyGameObject(go);
}

TEST_F(GameObjectTest, ComponentNamesFollowTheGameObject)
{
    GameObject* go = MakeGameObject("Named", {"n"});
    Component* component = go->GetComponentPtrAtIndex(0);
    EXPECT_STREQ("Named", component->GetName());
    // A component has no name of its own, so naming it renames the game object it belongs to.
    component->SetName("Renamed");
    EXPECT_STREQ("Renamed", go->GetName());
    RecordingComponent* loose = Object::Produce<RecordingComponent>();
    EXPECT_STREQ("RecordingComponent", loose->GetName());
    // With no game object there is nothing to rename: the call has no effect and the class name is
    // still returned.
    loose->SetName("ignored");
    EXPECT_STREQ("RecordingComponent", loose->GetName());
    DeleteObject(loose);
    DestroyGameObject(go);
}

// ---------------------------------------------------------------------------
// Serialized form

namespace
{

// Serializes the object into a byte vector. The writer works on the local vector, so the transfer
// has to be completed before the bytes are returned.
template<class T>
std::vector<UInt8> WriteObject(T& object, UInt32 options)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, options);
    object.TransferWrite(transfer);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

// Reports success only when nothing failed and the read position ended exactly at the last byte.
// Leftover bytes are therefore a failure just as a stream that is too short is.
template<class T>
bool ReadObject(T& object, const std::vector<UInt8>& bytes, UInt32 options)
{
    MemoryCacheReader reader(bytes);
    BinaryTransferReader transfer;
    transfer.InitRead(reader, 0, bytes.size(), options);
    object.TransferRead(transfer);
    return !transfer.HasFailed() && transfer.End() == bytes.size();
}

// Lowest byte first: 5 becomes 05 00 00 00. Spelling out the bytes keeps the expected data
// independent of the writer under test.
void Append32(std::vector<UInt8>& bytes, UInt32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(UInt8(value >> (8 * i)));
}

} // namespace

TEST_F(GameObjectTest, BinaryFormRoundTrips)
{
    GameObject* go = MakeGameObject("Hello", {"a"});
    go->SetLayer(5);
    go->SetTag(kRespawnTag);
    Component* component = go->GetComponentPtrAtIndex(0);

    std::vector<UInt8> expected;
    // The component list comes first: a count, then for its one entry the class ID, the instance
    // ID and a zero word, 16 bytes in all.
    Append32(expected, 1);
    Append32(expected, kRecordingComponentClassID);
    Append32(expected, UInt32(component->GetInstanceID()));
    Append32(expected, 0);
    // The two equal words mean different things: the first is the layer, the second the length of
    // "Hello".
    Append32(expected, 5);
    Append32(expected, 5);
    for (char c : std::string("Hello"))
        expected.push_back(UInt8(c));
    // Fills the five characters up to a multiple of four, so the tag starts at offset 32 and the
    // whole object takes 35 bytes.
    expected.insert(expected.end(), {0, 0, 0});
    expected.insert(expected.end(), {1, 0});  // tag
    expected.push_back(1);                    // active
    EXPECT_EQ(expected, WriteObject(*go, 0));

    // Without owner references the list is left out.
    std::vector<UInt8> skipped = WriteObject(*go, kSkipOwnerReferences);
    // The count goes as well as the entry, so the shortened form is the full one from byte 16 on,
    // beginning with the layer.
    EXPECT_EQ(std::vector<UInt8>(expected.begin() + 16, expected.end()), skipped);

    GameObject* copy = Object::Produce<GameObject>();
    ASSERT_TRUE(ReadObject(*copy, expected, 0));
    EXPECT_STREQ("Hello", copy->GetName());
    EXPECT_EQ(5u, copy->GetLayer());
    EXPECT_EQ(kRespawnTag, copy->GetTag());
    EXPECT_TRUE(copy->IsSelfActive());
    EXPECT_EQ(0xFF, copy->GetActiveCacheInternal());
    ASSERT_EQ(1, copy->GetComponentCount());
    // Stored tagged, resolved on first use.
    EXPECT_TRUE(copy->GetComponentContainerInternal()[0].second.IsTagged());
    EXPECT_EQ(component, copy->GetComponentPtrAtIndex(0));
    // The component belongs to the original object. The copy's list is emptied first so that
    // deleting the copy does not involve it.
    copy->GetComponentContainerInternal().clear();
    DeleteObject(copy);

    // A truncated stream fails instead of producing a half-read object.
    GameObject* truncated = Object::Produce<GameObject>();
    // Ten bytes end in the middle of the instance ID, which takes bytes 8 to 11, so the failure
    // comes while an entry is being read.
    std::vector<UInt8> shortBytes(expected.begin(), expected.begin() + 10);
    EXPECT_FALSE(ReadObject(*truncated, shortBytes, 0));
    truncated->GetComponentContainerInternal().clear();
    DeleteObject(truncated);
    DestroyGameObject(go);
}

TEST_F(GameObjectTest, AStoredLayerOutsideTheRangeReadsAsTheDefaultLayer)
{
    struct Case
    {
        UInt32 stored;
        UInt32 read;
        bool reported;
    };
    // Unlike SetLayer, which keeps the previous layer when it refuses a value, reading falls back
    // to 0. The last value has all bits set and checks that a huge unsigned number is caught too.
    const Case cases[] = {{31, 31, false}, {32, 0, true}, {40, 0, true}, {0xFFFFFFFFu, 0, true}};
    for (const Case& c : cases)
    {
        std::vector<UInt8> bytes;
        // The layer is the first field because these bytes have no component list. They can be
        // read only with kSkipOwnerReferences, as is done below.
        Append32(bytes, c.stored);
        Append32(bytes, 2);
        // Two characters and two bytes of padding, matching the length of 2 written just before.
        bytes.insert(bytes.end(), {'g', 'o', 0, 0});
        bytes.insert(bytes.end(), {0, 0});  // tag
        bytes.push_back(1);                 // active
        GameObject* go = Object::Produce<GameObject>();
        LogCapture log;
        // A bad layer is reported but does not fail the read: the name behind it must still come
        // out right.
        EXPECT_TRUE(ReadObject(*go, bytes, kSkipOwnerReferences)) << c.stored;
        EXPECT_EQ(c.read, go->GetLayer()) << c.stored;
        EXPECT_EQ(c.reported, log.Contains("The layer needs to be in the range [0...31]")) << c.stored;
        EXPECT_STREQ("go", go->GetName());
        DeleteObject(go);
    }
}

TEST_F(GameObjectTest, ComponentOwnerReferenceRoundTripsAndRemaps)
{
    GameObject* go = MakeGameObject("Owner", {"c"});
    Component* component = go->GetComponentPtrAtIndex(0);
    std::vector<UInt8> bytes = WriteObject(*component, 0);
    std::vector<UInt8> expected;
    // A component's own data here is just the reference to its game object: the instance ID
    // followed by a zero word. Skipping owner references therefore leaves nothing.
    Append32(expected, UInt32(go->GetInstanceID()));
    Append32(expected, 0);
    EXPECT_EQ(expected, bytes);
    EXPECT_TRUE(WriteObject(*component, kSkipOwnerReferences).empty());

    // Notes each ID it is asked about and moves it by 1000, so a remapped reference is easy to
    // tell from an untouched one. Zero stays zero, which keeps a null reference null.
    struct Shift : GenerateIDFunctor
    {
        std::vector<std::pair<InstanceID, int>> seen;
        InstanceID GenerateInstanceID(InstanceID id, int metaFlags) override
        {
            seen.push_back(std::make_pair(id, metaFlags));
            return id == 0 ? 0 : id + 1000;
        }
    } shift;
    PointerRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&shift);
    go->TransferRemap(remap);
    ASSERT_EQ(1u, shift.seen.size());
    EXPECT_EQ(component->GetInstanceID(), shift.seen[0].first);
    // Masked so that the test insists on these bits being set and lets other flags vary.
    EXPECT_EQ(0x10041, shift.seen[0].second & 0x10041);
    EXPECT_TRUE(go->GetComponentContainerInternal()[0].second.IsTagged());
    // The entry now holds a shifted ID in place of the pointer, still unresolved.
    EXPECT_EQ(component->GetInstanceID() + 1000, go->GetComponentContainerInternal()[0].second.GetInstanceID());
    // Puts the real pointer back before destruction. The shifted ID does not name this component,
    // so destroying through it would miss the component.
    go->GetComponentContainerInternal()[0].second = component;
    DestroyGameObject(go);
}

TEST_F(GameObjectTest, TypeTreeNamesTheFields)
{
    GameObject* go = MakeGameObject("Tree", {});
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, go, int(sizeof(GameObject)));
    go->TransferTypeTree(transfer);
    EXPECT_EQ("GameObject", tree.m_Type);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ(4, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name + ":" + child.m_Type);
    // Names and order follow the byte layout checked in BinaryFormRoundTrips, so moving a field
    // has to show up in both tests.
    const std::vector<std::string> expected = {"m_Component:vector", "m_Layer:UInt32", "m_Name:string",
                                               "m_Tag:UInt16", "m_IsActive:bool"};
    EXPECT_EQ(expected, names);
    // Goes from the m_Component vector to its first child and from there to that child's last one,
    // which describes a single entry.
    const TypeTree& pair = tree.m_Children.front().m_Children.front().m_Children.back();
    EXPECT_EQ("pair", pair.m_Type);
    EXPECT_EQ("PPtr<Component>", pair.m_Children.back().m_Type);
    EXPECT_EQ(0x10041, tree.m_Children.front().m_MetaFlag & 0x10041);
    DestroyGameObject(go);
}

// A look-up by class picks an entry by the class it records, and a stored
// entry it picks is read and its record, corrected to the component's own,
// asked again: a component recorded as another class is not handed out as
// that class, and the look-up goes on to the next entry that is one.
TEST_F(GameObjectTest, ALookUpByClassAsksAStoredEntrysRecordAgainOnceItIsRead)
{
    // Both look-ups are held as plain function pointers. The lambdas capture nothing, so they
    // convert to that type.
    struct Case
    {
        const char* what;
        Component* (*lookUp)(GameObject&);
    };
    const Case cases[] = {
        {"of exact class",
         [](GameObject& go) { return go.FindComponentOfExactClass(kRecordingComponentClassID); }},
        {"derived from", [](GameObject& go) { return go.FindComponentDerivedFrom(kRecordingComponentClassID); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each look-up needs a fresh object, because the first one corrects the stored record and
        // a second would no longer meet the mismatch.
        GameObject* go = MakeGameObject("Stored", {});
        // As a file lists them: a plain component recorded as a recording
        // one, then a recording one.
        Component* plain = Object::Produce<MismatchComponent>();
        RecordingComponent* recording = Object::Produce<RecordingComponent>();
        // The cast gives both elements the type Component*; with two different pointer types the
        // braced list could not be deduced.
        for (Component* component : {plain, static_cast<Component*>(recording)})
        {
            component->SetGameObjectInternal(go);
            GameObject::ComponentPair entry(kRecordingComponentClassID, TaggedObjectPtr<Component>());
            entry.second.SetTaggedInstanceID(component->GetInstanceID());
            go->GetComponentContainerInternal().push_back(entry);
        }
        LogCapture log;
        // Entry 0 matches by its record, is read, turns out to be a MismatchComponent and is
        // passed over. Entry 1 is then read and returned.
        EXPECT_EQ(recording, c.lookUp(*go));
        EXPECT_EQ(kMismatchComponentClassID, go->GetComponentContainerInternal()[0].first);
        EXPECT_TRUE(log.Contains("The game object 'Stored' records its")) << log.Text();
        // Resolved now, the entries are trusted as they record.
        EXPECT_EQ(recording, c.lookUp(*go));
        DestroyGameObject(go);
    }
}

/*
 * Exercises the object registry (instance IDs, the ID map, searches by class), the class registry
 * and the binding of objects to script wrappers. The suites share ClassRegistryFixture; the
 * scripting suite adds a fake host on top of it. Loads from files are played by callbacks that
 * record what they were asked, so a test can check both the result and whether the loader was
 * consulted at all. These records and the counters are globals, so tests reset them before relying
 * on them. Tests delete the objects they make, because several searches expect an exact number of
 * live objects.
 */
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/InstanceIDRegistry.h"
#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/BaseClasses/Tests/FakeScriptingHost.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"

namespace
{

// A persistent manager stand-in that records what it was asked.
struct FakePersistentManager
{
    // The state is static because the callbacks are plain function pointers and carry no object
    // with them.
    static std::vector<InstanceID> loads;
    static std::vector<InstanceID> offMainThreadLoads;
    static std::map<InstanceID, Object*> loadable;

    // What a read hands out is in the ID map under its ID, as it is when
    // the persistent manager reads it.
    static Object* Load(InstanceID id)
    {
        // Recorded before the search, so a load that finds nothing is counted too. Tests compare
        // the whole list, which also catches a second, needless load.
        loads.push_back(id);
        std::map<InstanceID, Object*>::iterator found = loadable.find(id);
        if (found == loadable.end())
            return nullptr;
        RegisterObjectInIDMapLocked(found->second);
        return found->second;
    }
    // Always finds nothing; its separate list tells a test which of the two load callbacks the
    // registry chose for the calling thread.
    static Object* LoadOffMainThread(InstanceID id)
    {
        offMainThreadLoads.push_back(id);
        return nullptr;
    }
    static std::vector<InstanceID> availabilityAsks;
    static bool IsAvailable(InstanceID id)
    {
        availabilityAsks.push_back(id);
        return loadable.count(id) != 0;
    }

    static void Install()
    {
        // The lists outlive a test, so asks and object pointers left from an earlier one are
        // dropped here before the callbacks go in.
        loads.clear();
        offMainThreadLoads.clear();
        availabilityAsks.clear();
        loadable.clear();
        // Static, because the registry is handed the address of this table and uses it after
        // Install has returned. The four null entries are callbacks that the tests using this fake
        // do not supply.
        static const PersistentObjectCallbacks callbacks = {Load, LoadOffMainThread, IsAvailable, nullptr, nullptr,
                                                            nullptr, nullptr};
        SetPersistentObjectCallbacks(&callbacks);
    }
};
std::vector<InstanceID> FakePersistentManager::loads;
std::vector<InstanceID> FakePersistentManager::offMainThreadLoads;
std::map<InstanceID, Object*> FakePersistentManager::loadable;
std::vector<InstanceID> FakePersistentManager::availabilityAsks;

// Gives an object with a new negative runtime ID that is already in the ID map. The caller owns it
// and must pass it to DeleteObject.
EditorExtension* NewObject()
{
    return Object::Produce<EditorExtension>();
}

// Two names for one fixture: the test framework groups tests by the name given to TEST_F, so the
// registries report as separate suites while sharing set-up.
typedef ClassRegistryFixture ObjectRegistryTest;
typedef ClassRegistryFixture ClassRegistryTest;

} // namespace

TEST_F(ObjectRegistryTest, RuntimeIDsCountDownByTwoFromTheClampAndAreNeverReused)
{
    Object::ClampRuntimeInstanceIDCounter();
    // The counter holds the last ID handed out, not the next one. From a counter of -10000 the
    // first object gets -10002 and the second -10004.
    InstanceID counter = Object::GetRuntimeInstanceIDCounter();
    ASSERT_LE(counter, -10000);

    EditorExtension* first = NewObject();
    EditorExtension* second = NewObject();
    EXPECT_EQ(counter - 2, first->GetInstanceID());
    EXPECT_EQ(counter - 4, second->GetInstanceID());
    // The clamp never moves the counter back up.
    Object::ClampRuntimeInstanceIDCounter();
    EXPECT_EQ(counter - 4, Object::GetRuntimeInstanceIDCounter());

    InstanceID firstID = first->GetInstanceID();
    // The freed ID must stay unused: were it handed out again, a reference that still holds it
    // would silently find a different object. The third object therefore gets counter - 6, not
    // counter - 2.
    DeleteObject(first);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(firstID));
    EditorExtension* third = NewObject();
    EXPECT_EQ(counter - 6, third->GetInstanceID());
    EXPECT_EQ(second, LookUpObjectInIDMap(second->GetInstanceID()));
    DeleteObject(second);
    DeleteObject(third);
}

TEST_F(ObjectRegistryTest, MakingAndDestroyingObjectsKeepsTheRegistrySmall)
{
    // Each object takes a new ID and leaves an erased entry behind: the
    // table drops those when it rehashes, without doubling each time.
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemSTL);
    // A ring of 64 live objects. The loop replaces the oldest each time, so 200000 steps go round
    // the ring 3125 times while the number of live objects stays at 64.
    std::vector<EditorExtension*> live;
    for (int i = 0; i < 64; i++)
        live.push_back(NewObject());
    // Taken with the 64 objects already live, so the comparison sees only what the churn adds.
    // Keeping 200000 erased entries would pass the 1 MiB allowance at anything above about 5.2
    // bytes an entry.
    const size_t before = allocator->GetAllocatedBytes();
    for (int i = 0; i < 200000; i++)
    {
        DeleteObject(live[size_t(i % 64)]);
        live[size_t(i % 64)] = NewObject();
    }
    EXPECT_LT(allocator->GetAllocatedBytes(), before + 1024 * 1024);
    for (EditorExtension* object : live)
        DeleteObject(object);
}

TEST_F(ObjectRegistryTest, CreationByClassIDFollowsTheModeAndTheClassRecord)
{
    // Abstract, unregistered and factory-less classes give null.
    EXPECT_EQ(nullptr, Object::CreateByClassID(kNamedObjectClassID, 0, kMemBaseObject, kCreateOnMainThread));
    EXPECT_EQ(nullptr, Object::CreateByClassID(7, 0, kMemBaseObject, kCreateOnMainThread));
    EXPECT_EQ(nullptr, Object::CreateByClassID(kMeshClassID, 0, kMemBaseObject, kCreateOnMainThread));

    struct Case
    {
        ObjectCreationMode mode;
        InstanceID givenID;
        bool registered;
    };
    // A given ID of 0 asks for a new runtime ID, which is negative; any other value is used as it
    // stands. Only the loading thread mode leaves the object out of the ID map, so its creator has
    // to register it later.
    const Case cases[] = {
        {kCreateOnMainThread, 20000, true},
        {kCreateWithoutLock, 20002, true},
        {kCreateOnLoadingThread, 20004, false},
        {kCreateOnMainThread, 0, true},
        {kCreateWithoutLock, 0, true},
    };
    for (const Case& c : cases)
    {
        Object* object = Object::CreateByClassID(kEditorExtensionClassID, c.givenID, kMemBaseObject, c.mode);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(kEditorExtensionClassID, object->GetClassID());
        if (c.givenID != 0)
            EXPECT_EQ(c.givenID, object->GetInstanceID());
        else
            EXPECT_LT(object->GetInstanceID(), 0);
        EXPECT_EQ(c.registered ? object : nullptr, LookUpObjectInIDMap(object->GetInstanceID())) << c.mode;
        // Entering the loading thread's object by hand brings it to the state of the others, so
        // the look-up and the deletion below hold for every mode.
        if (!c.registered)
            RegisterObjectInIDMapLocked(object);
        EXPECT_EQ(object, LookUpObjectInIDMap(object->GetInstanceID()));
        DeleteObject(object);
    }
}

TEST_F(ObjectRegistryTest, DestroyingALoadingThreadObjectLeavesAnotherObjectsEntry)
{
    // Two objects share ID 30000, but only this one is in the map, because the loading thread mode
    // does not register what it creates.
    Object* live = Object::CreateByClassID(kEditorExtensionClassID, 30000, kMemBaseObject, kCreateOnMainThread);
    Object* loaded = Object::CreateByClassID(kEditorExtensionClassID, 30000, kMemBaseObject, kCreateOnLoadingThread);
    // An existing entry is kept.
    RegisterObjectInIDMapLocked(loaded);
    EXPECT_EQ(live, LookUpObjectInIDMap(30000));
    // Destruction has to check that the entry holds this very object. Erasing by ID alone would
    // take out the entry of the live one.
    DeleteObject(loaded);
    EXPECT_EQ(live, LookUpObjectInIDMap(30000));
    DeleteObject(live);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(30000));
}

TEST_F(ObjectRegistryTest, LookupsOfNullReservedAndMissingIDs)
{
    FakePersistentManager::Install();
    // A plain look-up reads the map only. Even the positive ID 12345, which a loader could serve,
    // must not cause a load.
    for (InstanceID id : {0, -1, -2, -20001, 12345})
        EXPECT_EQ(nullptr, LookUpObjectInIDMap(id)) << id;
    EXPECT_TRUE(FakePersistentManager::loads.empty());

    // Only positive IDs reach the persistent manager.
    EXPECT_EQ(nullptr, FindObjectByIDLocked(0));
    EXPECT_EQ(nullptr, FindObjectByIDLocked(-30000));
    EXPECT_TRUE(FakePersistentManager::loads.empty());
    // A positive ID missing from the map is passed on exactly once, and the loader's null comes
    // back as the result.
    EXPECT_EQ(nullptr, FindObjectByIDLocked(40000));
    EXPECT_EQ(std::vector<InstanceID>{40000}, FakePersistentManager::loads);
    // Availability follows the same rule as loading: negative IDs and 0 are answered without
    // asking, and only 40002 reaches the callback.
    EXPECT_FALSE(IsObjectAvailable(-30000));
    EXPECT_FALSE(IsObjectAvailable(0));
    EXPECT_TRUE(FakePersistentManager::availabilityAsks.empty());
    EXPECT_FALSE(IsObjectAvailable(40002));
    EXPECT_EQ(std::vector<InstanceID>{40002}, FakePersistentManager::availabilityAsks);
}

TEST_F(ObjectRegistryTest, PersistentReferencesResolveThroughRegistryThenLoader)
{
    FakePersistentManager::Install();
    EditorExtension* live = NewObject();
    // Pretend `stored` lives in a file under a positive ID not yet in the map.
    EditorExtension* stored = static_cast<EditorExtension*>(
        Object::CreateByClassID(kEditorExtensionClassID, 50000, kMemBaseObject, kCreateOnLoadingThread));
    FakePersistentManager::loadable[50000] = stored;

    // Three routes: the live object comes straight from the map, 50000 is missing there and comes
    // from the loader, and -99998 is missing but negative, so nobody is asked. The load list below
    // must therefore hold 50000 alone.
    EXPECT_EQ(live, static_cast<EditorExtension*>(PPtr<EditorExtension>(live)));
    EXPECT_EQ(stored, static_cast<EditorExtension*>(PPtr<EditorExtension>(50000)));
    EXPECT_EQ(nullptr, static_cast<EditorExtension*>(PPtr<EditorExtension>(-99998)));
    EXPECT_EQ(std::vector<InstanceID>{50000}, FakePersistentManager::loads);
    // A reference of the wrong class does not hand out a mistyped pointer.
    EXPECT_EQ(nullptr, static_cast<NamedObject*>(PPtr<NamedObject>(live->GetInstanceID())));
    EXPECT_EQ("PPtr<EditorExtension>", PPtr<EditorExtension>::GetTypeString());

    InstanceID liveID = live->GetInstanceID();
    DeleteObject(live);
    EXPECT_EQ(nullptr, static_cast<EditorExtension*>(PPtr<EditorExtension>(liveID)));
    // Emptied before the object goes, so the static map does not keep a pointer to freed memory.
    FakePersistentManager::loadable.clear();
    DeleteObject(stored);
}

namespace
{
// Shows that the read really ran. Without it, a null result could also mean that the loader was
// never asked.
int gSelfDestroyingReads = 0;

// A file object whose read wakes it and whose awake destroys it (a script
// removing itself): the read hands back the address of freed memory.
Object* ReadObjectThatDestroysItself(InstanceID id)
{
    gSelfDestroyingReads++;
    // The main thread mode enters the object in the ID map and the deletion takes it out again. On
    // return the map has no entry for the ID, which is how a caller can tell that the address is
    // dead without touching it.
    Object* object = Object::CreateByClassID(kEditorExtensionClassID, id, kMemBaseObject, kCreateOnMainThread);
    DeleteObject(object);
    return object;
}
} // namespace

// A reference that names a class, followed on the main thread to a file
// object whose read destroyed it, finds nothing, and the freed object is
// not read to tell its class (the sanitizer reported that read).
TEST_F(ObjectRegistryTest, AReferenceToAnObjectItsReadDestroyedFindsNothing)
{
    static const PersistentObjectCallbacks callbacks = {ReadObjectThatDestroysItself, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr, nullptr};
    SetPersistentObjectCallbacks(&callbacks);
    struct Case
    {
        const char* what;
        Object* (*follow)(InstanceID id);
    };
    // Lambdas without captures convert to the plain function pointer in Case. The first one names
    // its return type because its cast yields an EditorExtension pointer, while the field wants
    // one that returns Object*.
    const Case cases[] = {
        {"a persistent reference",
         [](InstanceID id) -> Object* { return static_cast<EditorExtension*>(PPtr<EditorExtension>(id)); }},
        {"a load of a class", [](InstanceID id) { return LoadPersistentObjectOfClass(id, kEditorExtensionClassID); }},
        {"a look-up of a class, as a behaviour's script reference",
         [](InstanceID id) { return FindObjectOfClassByIDLocked(id, kEditorExtensionClassID); }},
    };
    InstanceID id = 52000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gSelfDestroyingReads = 0;
        EXPECT_EQ(nullptr, c.follow(id));
        EXPECT_EQ(1, gSelfDestroyingReads);
        EXPECT_EQ(nullptr, LookUpObjectInIDMap(id));
        // Each case follows an ID of its own, 52000, 52002 and 52004, so nothing left by one case
        // can answer the next.
        id += 2;
    }
    // Takes the destroying loader out again, so that later look-ups of missing positive IDs do not
    // run it.
    SetPersistentObjectCallbacks(nullptr);
}

TEST_F(ObjectRegistryTest, TaggedPointersResolveOnceAndForgetDestroyedTargets)
{
    FakePersistentManager::Install();
    EditorExtension* target = NewObject();
    TaggedObjectPtr<EditorExtension> tagged;
    // The word now holds an ID with a tag instead of a pointer. Get() looks the ID up and stores
    // the plain pointer in its place, which the check of GetWord() below confirms, so later calls
    // need no look-up.
    tagged.SetTaggedInstanceID(target->GetInstanceID());
    EXPECT_TRUE(tagged.IsTagged());
    EXPECT_EQ(target->GetInstanceID(), tagged.GetInstanceID());
    EXPECT_EQ(target, tagged.Get());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(target), tagged.GetWord());

    TaggedObjectPtr<EditorExtension> stale;
    stale.SetTaggedInstanceID(target->GetInstanceID());
    // The target goes while the second pointer is still unresolved. Get() then finds no entry and
    // stores 0, so the word is a plain null from there on and the ID is forgotten.
    DeleteObject(target);
    EXPECT_EQ(nullptr, stale.Get());
    EXPECT_EQ(0u, stale.GetWord());

    // Word 1 is null and needs no lookup.
    TaggedObjectPtr<EditorExtension> nullTagged;
    nullTagged.SetTaggedInstanceID(0);
    EXPECT_EQ(1u, nullTagged.GetWord());
    EXPECT_TRUE(nullTagged.IsNull());
    EXPECT_EQ(nullptr, nullTagged.Get());
    // Covers the whole test: the target's runtime ID is negative and the null one needs no search,
    // so neither has a reason to load.
    EXPECT_TRUE(FakePersistentManager::loads.empty());
}

TEST_F(ObjectRegistryTest, FindObjectsOfClassCountsSubclassesAndSortsByID)
{
    std::vector<Object*> objects;
    // Created out of order on purpose, 60002 before 60000 and mixed with negative runtime IDs, so
    // that the sorted results cannot come out right by creation order alone.
    objects.push_back(Object::CreateByClassID(kEditorExtensionClassID, 60002, kMemBaseObject, kCreateOnMainThread));
    objects.push_back(NewObject());
    objects.push_back(Object::CreateByClassID(kEditorExtensionClassID, 60000, kMemBaseObject, kCreateOnMainThread));
    objects.push_back(NewObject());

    EXPECT_EQ(4, Object::FindObjectsOfClass(kEditorExtensionClassID, nullptr, false));
    EXPECT_EQ(4, Object::FindObjectsOfClass(kObjectClassID, nullptr, false));
    // A search goes down the hierarchy, not up: an EditorExtension counts for its base Object but
    // not for the derived NamedObject.
    EXPECT_EQ(0, Object::FindObjectsOfClass(kNamedObjectClassID, nullptr, false));

    std::vector<InstanceID> ids;
    // Sorting is signed, so the two negative runtime IDs come first and the given ones, 60000 and
    // 60002, fill places 2 and 3.
    EXPECT_EQ(4, Object::FindInstanceIDsOfClass(kEditorExtensionClassID, &ids, true));
    ASSERT_EQ(4u, ids.size());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_LT(ids[0], 0);
    EXPECT_EQ(60000, ids[2]);
    EXPECT_EQ(60002, ids[3]);

    std::vector<Object*> found;
    Object::FindObjectsOfClass(kEditorExtensionClassID, &found, true);
    ASSERT_EQ(4u, found.size());
    // The object search must use the same order as the ID search, so the two lists match place by
    // place.
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(ids[i], found[i]->GetInstanceID());
    for (Object* o : objects)
        DeleteObject(o);
}

namespace
{
// An object of a class derived from EditorExtension, for searches that must
// tell two classes apart.
class NamedTestObject : public EditorExtension
{
public:
    NamedTestObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    // Decides where the registry files the object. NamedObject itself is abstract and cannot be
    // made by class ID, so this class borrows its ID to get live objects there.
    ClassID GetClassID() const override { return kNamedObjectClassID; }
    static Object* Make() { return Object::ProduceHelper<NamedTestObject>(kMemBaseObject, kCreateOnMainThread); }
};

// Collects an unsorted search into a set, so tests can compare contents without depending on the
// order in which the registry lists them. The returned count must agree with the number of IDs
// delivered.
std::set<InstanceID> IDsOfClass(ClassID classID)
{
    std::vector<InstanceID> ids;
    int count = Object::FindInstanceIDsOfClass(classID, &ids, false);
    EXPECT_EQ(size_t(count), ids.size());
    return std::set<InstanceID>(ids.begin(), ids.end());
}
} // namespace

TEST_F(ObjectRegistryTest, SearchesSeeExactlyTheLiveObjectsAfterDeletionsInAnyOrder)
{
    // Deleting the first, the last or a middle object of a class moves
    // others within the class's list; each search must still see exactly the
    // live objects of the class and of the classes derived from it.
    std::vector<Object*> plain, named;
    std::set<InstanceID> livePlain, liveNamed;
    for (int i = 0; i < 6; ++i)
    {
        plain.push_back(NewObject());
        livePlain.insert(plain.back()->GetInstanceID());
        named.push_back(NamedTestObject::Make());
        // Make() goes round creation by class ID, so the object is given its ID here. This must
        // happen before the ID is read on the next line and before a search can find it.
        Object::AllocateInstanceID(named.back());
        liveNamed.insert(named.back()->GetInstanceID());
    }
    // Takes the first, the last and then middle entries. The second class is deleted from the
    // mirrored place, 5 - k, so its list loses the last one first. After the first pass 5 objects
    // of each class are left.
    const size_t order[] = {0, 5, 2, 3, 1, 4};
    for (size_t k : order)
    {
        // The ID is taken from the expected set first, because the object cannot be asked for it
        // once it is deleted.
        livePlain.erase(plain[k]->GetInstanceID());
        DeleteObject(plain[k]);
        liveNamed.erase(named[5 - k]->GetInstanceID());
        DeleteObject(named[5 - k]);

        // NamedObject derives from EditorExtension, so a search for the base must return both
        // groups together, while the search for the derived class returns only its own.
        std::set<InstanceID> all = livePlain;
        all.insert(liveNamed.begin(), liveNamed.end());
        EXPECT_EQ(liveNamed, IDsOfClass(kNamedObjectClassID)) << "after deleting " << k;
        EXPECT_EQ(all, IDsOfClass(kEditorExtensionClassID)) << "after deleting " << k;
        EXPECT_EQ(int(all.size()), Object::FindObjectsOfClass(kObjectClassID, nullptr, false));
    }
}

TEST_F(ObjectRegistryTest, RoomMadeForALoadAfterAnUnloadKeepsEveryEntry)
{
    // A level unloads (most entries erased), room is made for the next one
    // (the tables shrink and grow in one step), and the next one's objects
    // come in: every survivor and every new object is found, nothing erased
    // comes back, and the class search sees exactly the live objects.
    const int kCount = 3000;
    std::vector<Object*> first;
    for (int i = 0; i < kCount; ++i)
        first.push_back(NewObject());
    std::vector<Object*> survivors;
    std::vector<InstanceID> erased;
    for (int i = 0; i < kCount; ++i)
    {
        // Keeps the indices 7, 307 and so on up to 2707: 10 survivors spread over the table
        // against 2990 erased entries.
        if (i % 300 == 7)
            survivors.push_back(first[i]);
        else
        {
            erased.push_back(first[i]->GetInstanceID());
            DeleteObject(first[i]);
        }
    }
    {
        // Reserving needs the ID map lock. The inner block releases it before the next objects are
        // made.
        ObjectIDMapLock lock;
        ReserveIDMapEntries(size_t(kCount));
    }
    std::vector<Object*> second;
    for (int i = 0; i < kCount; ++i)
        second.push_back(NewObject());

    for (Object* object : survivors)
        EXPECT_EQ(object, LookUpObjectInIDMap(object->GetInstanceID()));
    for (Object* object : second)
        EXPECT_EQ(object, LookUpObjectInIDMap(object->GetInstanceID()));
    // Runtime IDs are not reused, so these must stay unknown even after 3000 further objects have
    // been entered.
    for (InstanceID id : erased)
        EXPECT_EQ(nullptr, LookUpObjectInIDMap(id)) << id;
    std::set<InstanceID> live;
    for (Object* object : survivors)
        live.insert(object->GetInstanceID());
    for (Object* object : second)
        live.insert(object->GetInstanceID());
    // 10 survivors and 3000 new objects, 3010 in all. The search works from the lists by class
    // rather than from single IDs, so it is checked apart from the look-ups above.
    EXPECT_EQ(live, IDsOfClass(kEditorExtensionClassID));
    for (Object* object : survivors)
        DeleteObject(object);
    for (Object* object : second)
        DeleteObject(object);
}

TEST_F(ObjectRegistryTest, SearchesListAnEntryOnceAndOnlyTheObjectThatHoldsIt)
{
    Object* live = Object::CreateByClassID(kEditorExtensionClassID, 30010, kMemBaseObject, kCreateOnMainThread);
    Object* loaded = Object::CreateByClassID(kEditorExtensionClassID, 30010, kMemBaseObject, kCreateOnLoadingThread);
    // The loading thread's object was never entered; registering it again
    // keeps the existing entry, and registering the entry's own object twice
    // lists it once.
    EXPECT_EQ(std::set<InstanceID>{30010}, IDsOfClass(kEditorExtensionClassID));
    // Neither call may change anything: the first object loses against the existing entry, and the
    // second is that entry already. A second listing would make the count below 2.
    RegisterObjectInIDMapLocked(loaded);
    RegisterObjectInIDMapLocked(live);
    std::vector<Object*> found;
    EXPECT_EQ(1, Object::FindObjectsOfClass(kEditorExtensionClassID, &found, false));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(live, found[0]);
    // The object being destroyed was never listed, so its destruction must leave the listing of
    // the one with the same ID in place.
    DeleteObject(loaded);
    found.clear();
    EXPECT_EQ(1, Object::FindObjectsOfClass(kEditorExtensionClassID, &found, false));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(live, found[0]);
    DeleteObject(live);
    // Asks for the root class, so an entry left behind under whatever class would show up here.
    EXPECT_EQ(0, Object::FindObjectsOfClass(kObjectClassID, nullptr, false));
}

TEST_F(ObjectRegistryTest, ReadsOffTheMainThreadWaitForTheRegistryLock)
{
    EditorExtension* object = NewObject();
    InstanceID id = object->GetInstanceID();
    std::atomic<bool> done(false);
    Object* seen = nullptr;

    // Locked by explicit calls instead of a scoped lock, because it has to be released in the
    // middle of the test, before the join.
    LockObjectIDMap();
    std::thread reader([&] {
        seen = LookUpObjectInIDMap(id);
        done = true;
    });
    // While the main thread holds the lock the reader cannot have finished.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    // Must come before the join: the reader is waiting for this lock, so joining first would never
    // end. The plain pointer it wrote is read only after the join, which makes that read well
    // ordered.
    UnlockObjectIDMap();
    reader.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(object, seen);
    DeleteObject(object);
}

TEST_F(ObjectRegistryTest, OffMainThreadFindAsksTheLoaderForItsThread)
{
    FakePersistentManager::Install();
    EditorExtension* object = NewObject();
    Object* found = nullptr;
    // Starts as a value that is not null, so the null expected below can only have been written by
    // the worker.
    Object* missing = reinterpret_cast<Object*>(1);
    std::thread worker([&] {
        // The registered object is found in the map without a loader. 70000 is missing and
        // positive, so it goes to the callback for other threads and must not reach the one for
        // the main thread.
        found = FindObjectByIDLocked(object->GetInstanceID());
        missing = FindObjectByIDLocked(70000);
    });
    worker.join();
    EXPECT_EQ(object, found);
    EXPECT_EQ(nullptr, missing);
    EXPECT_EQ(std::vector<InstanceID>{70000}, FakePersistentManager::offMainThreadLoads);
    EXPECT_TRUE(FakePersistentManager::loads.empty());
    DeleteObject(object);
}

TEST_F(ObjectRegistryTest, ConcurrentCreationGivesDistinctIDs)
{
    const int kPerThread = 200;
    // Each thread appends to a list of its own, so the registry is the only thing the threads
    // share and the test itself adds no race.
    std::vector<Object*> made[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                made[t].push_back(NewObject());
        });
    for (std::thread& t : threads)
        t.join();
    // A set drops repeats, so an ID handed out twice would leave fewer than the expected 4 * 200 =
    // 800.
    std::set<InstanceID> ids;
    for (auto& list : made)
        for (Object* o : list)
        {
            ids.insert(o->GetInstanceID());
            EXPECT_EQ(o, LookUpObjectInIDMap(o->GetInstanceID()));
        }
    EXPECT_EQ(size_t(4 * kPerThread), ids.size());
    for (auto& list : made)
        for (Object* o : list)
            DeleteObject(o);
}

TEST_F(ObjectRegistryTest, HideFlagsAndPersistentBit)
{
    EditorExtension* object = NewObject();
    // Only the low four bits are kept, so 0xFF reads back as 0xF.
    object->SetHideFlags(0xFF);
    EXPECT_EQ(0xF, object->GetHideFlags());
    // Hide flags and temporary flags are set one after the other to show that writing one group
    // leaves the other alone: 3 must still be there after 5 goes into the hide flags.
    object->SetTemporaryFlags(3);
    object->SetHideFlags(5);
    EXPECT_EQ(5, object->GetHideFlags());
    EXPECT_EQ(3u, object->GetTemporaryFlags());
    EXPECT_FALSE(object->IsPersistent());
    object->SetIsPersistent(true);
    EXPECT_TRUE(object->IsPersistent());
    object->SetIsPersistent(false);
    DeleteObject(object);
}

// A plain TEST without the fixture, as the hash depends on nothing but the ID.
TEST(ObjectRegistryHash, JenkinsHashOfKnownValues)
{
    // Values worked out independently in 32-bit unsigned arithmetic.
    struct Case
    {
        InstanceID id;
        UInt32 hash;
    };
    // The negative case matters because runtime IDs are negative: -10002 is hashed as its 32-bit
    // pattern 0xFFFFD8EE.
    const Case cases[] = {{0, 0x6b4ed927u}, {2, 0xe267b84cu}, {-10002, 0xcbd28c1fu}, {10000, 0xf4d2674du}};
    for (const Case& c : cases)
        EXPECT_EQ(c.hash, InstanceIDHash(c.id)) << c.id;
}

// ---------------------------------------------------------------------------

TEST_F(ClassRegistryTest, DerivationAnswersFromTheTable)
{
    struct Case
    {
        ClassID derived;
        ClassID base;
        bool expected;
    };
    // Each row is the derived class, then the base. Reversed pairs such as 8 and 114 must fail,
    // and so must 7, which is not registered: it does not even count as derived from class 0.
    const Case cases[] = {
        {114, 8, true},   {114, 2, true},  {114, 18, true}, {114, 0, true},  {8, 114, false},
        {1, 2, false},    {5, 6, true},    {5, 9, true},    {28, 27, true},  {89, 130, true},
        {27, 28, false},  {130, 18, true}, {7, 0, false},   {0, 7, false},
        // Outside the table: no read past the bits.
        {-1, 0, false},   {0, -1, false},  {221, 0, false}, {0, 221, false}, {100000, 2, false},
        {-100000, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Object::IsDerivedFrom(c.derived, c.base)) << c.derived << " : " << c.base;

    // A class counts as derived from itself, which lets a check for "this class or a subclass" be
    // a single call.
    for (const StandInClass& c : kEngineClassTable)
        EXPECT_TRUE(Object::IsDerivedFrom(c.classID, c.classID)) << c.name;
}

TEST_F(ClassRegistryTest, ConcreteComponentClassesLeaveOutTheAbstractOnes)
{
    std::vector<ClassID> concrete;
    Object::FindDerivedClasses(kComponentClassID, concrete, true);
    EXPECT_TRUE(std::is_sorted(concrete.begin(), concrete.end()));
    // find returns end() for a missing value, so comparing equal to end() means that the abstract
    // class was left out; the next loop asks for the opposite.
    for (ClassID abstractID : {8, 25, 56, 57, 88, 133, 180, 181, 183})
        EXPECT_EQ(concrete.end(), std::find(concrete.begin(), concrete.end(), abstractID)) << abstractID;
    for (ClassID concreteID : {2, 4, 20, 23, 33, 54, 114, 220})
        EXPECT_NE(concrete.end(), std::find(concrete.begin(), concrete.end(), concreteID)) << concreteID;

    std::vector<ClassID> all;
    Object::FindDerivedClasses(kComponentClassID, all, false);
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), 8));
    // The flag alone makes the difference: with false the list also holds the abstract classes,
    // such as 8, and must be longer.
    EXPECT_GT(all.size(), concrete.size());
}

TEST_F(ClassRegistryTest, NamesAndIDsMapBothWays)
{
    EXPECT_EQ(135u, Object::GetClassMap().size());
    // Names match exactly, including case. An unknown name and a null pointer both give -1, since
    // 0 is a real class ID.
    EXPECT_EQ(4, Object::ClassNameToClassID("Transform"));
    EXPECT_EQ(-1, Object::ClassNameToClassID("transform"));
    EXPECT_EQ(-1, Object::ClassNameToClassID(nullptr));
    EXPECT_EQ(220, Object::ClassNameStringToClassID(std::string("LightProbeGroup")));
    EXPECT_EQ("", Object::ClassIDToClassName(7));
    EXPECT_EQ("MonoBehaviour", Object::ClassIDToClassName(114));
    EXPECT_EQ(8, Object::GetSuperClassID(114));
    // 0 is the answer both for the root class and for an unregistered one such as 7. To tell them
    // apart, a caller has to ask for the class record, which is null for 7.
    EXPECT_EQ(0, Object::GetSuperClassID(0));
    EXPECT_EQ(0, Object::GetSuperClassID(7));
    EXPECT_EQ(nullptr, Object::ClassIDToClassInfo(7));
    EditorExtension* object = NewObject();
    EXPECT_EQ("EditorExtension", Object::GetClassName(*object));
    DeleteObject(object);
}

TEST_F(ClassRegistryTest, RegisterCallbackRegistersMissingParentsFirst)
{
    // Starts from an empty registry, so EditorExtension and Object can only come in through the
    // registration of NamedObject.
    Object::CleanupAllClasses();
    NamedObject::RegisterClass();
    const ObjectClassInfo* named = Object::ClassIDToClassInfo(kNamedObjectClassID);
    ASSERT_NE(nullptr, named);
    ASSERT_NE(nullptr, named->parent);
    EXPECT_EQ(kEditorExtensionClassID, named->parent->classID);
    ASSERT_NE(nullptr, named->parent->parent);
    EXPECT_EQ(kObjectClassID, named->parent->parent->classID);
    // The chain ends at Object, whose parent is null; code walking up the parents can stop there.
    EXPECT_EQ(nullptr, named->parent->parent->parent);
    EXPECT_TRUE(named->isAbstract);
    EXPECT_EQ(nullptr, named->factory);

    // Adding a class again changes nothing.
    const ObjectClassInfo* again =
        Object::AddClassToRegistry(kNamedObjectClassID, 0, "Other", 1, nullptr, false);
    // The same record comes back and keeps its old name: the first registration wins, and "Other"
    // is dropped.
    EXPECT_EQ(named, again);
    EXPECT_EQ("NamedObject", again->className);
}

TEST_F(ClassRegistryTest, MaximumClassIDIsDerivedOrReportedWhenTooLow)
{
    Object::CleanupAllClasses();
    Object::RegisterClassCallbacks(kNamedObjectClassID, NamedObject::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    // The maximum is one past the highest registered ID, here 130 + 1, so it serves as the size of
    // the table.
    EXPECT_EQ(131, Object::GetMaximumClassID());
    EXPECT_TRUE(Object::IsDerivedFrom(130, 18));

    Object::CleanupAllClasses();
    LogCapture log;
    // This time the maximum is fixed beforehand, and too low for class 130. It is reported but not
    // raised, so it still reads 20 afterwards.
    RegisterMaximumClassID(20);
    Object::RegisterClassCallbacks(kNamedObjectClassID, NamedObject::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    EXPECT_TRUE(log.Contains("Predefined maximum classID is too low."));
    EXPECT_TRUE(log.Contains("(Filename: Runtime/BaseClasses/BaseObject Line: 821)")) << log.Text();
    EXPECT_EQ(20, Object::GetMaximumClassID());
    // Only IDs below the too-small maximum are covered; the rest answer false.
    EXPECT_TRUE(Object::IsDerivedFrom(18, 0));
    EXPECT_FALSE(Object::IsDerivedFrom(130, 18));
    EXPECT_FALSE(Object::IsClassRegistered(130));
    EXPECT_TRUE(Object::IsClassRegistered(18));
}

namespace
{
// Filled by the callbacks below, which are plain functions and have no other place to note their
// turn. Those ending in A stand for class 18, those ending in B for class 130.
std::vector<std::string> gCallbackOrder;
void InitA() { gCallbackOrder.push_back("init 18"); }
void InitB() { gCallbackOrder.push_back("init 130"); }
void PostB() { gCallbackOrder.push_back("post 130"); }
void CleanA() { gCallbackOrder.push_back("clean 18"); }
void CleanB() { gCallbackOrder.push_back("clean 130"); }
} // namespace

TEST_F(ClassRegistryTest, CallbacksRunInClassIDOrderAndDuplicatesAreReported)
{
    Object::CleanupAllClasses();
    gCallbackOrder.clear();
    // Class 130 is entered before class 18, so the expected order can only come from sorting by
    // ID.
    Object::RegisterClassCallbacks(kNamedObjectClassID, NamedObject::RegisterClass, InitB, PostB, CleanB);
    {
        LogCapture log;
        // The first registration of class 18 is silent and brings no callbacks beyond the class
        // registration itself.
        Object::RegisterClassCallbacks(kEditorExtensionClassID, EditorExtension::RegisterClass, nullptr, nullptr,
                                       nullptr);
        EXPECT_EQ("", log.Text());
        // The second one is reported, yet its callbacks count: "init 18" and "clean 18" in the
        // expected list can come from nowhere else.
        Object::RegisterClassCallbacks(kEditorExtensionClassID, EditorExtension::RegisterClass, InitA, nullptr,
                                       CleanA);
        EXPECT_TRUE(log.Contains("ClassID: 18 is already registered. ClassID's have to be unique"));
        EXPECT_TRUE(log.Contains("(Filename: Runtime/BaseClasses/BaseObject Line: 1115)")) << log.Text();
    }
    Object::InitializeAllClasses();
    Object::CallInitializeClassCallbacks();
    Object::CallPostInitializeClassCallbacks();
    // Runs the clean-up callbacks, also in rising ID order, and then drops the ID map along with
    // the class table.
    Object::CleanupAllClasses();
    const std::vector<std::string> expected = {"init 18", "init 130", "post 130", "clean 18", "clean 130"};
    EXPECT_EQ(expected, gCallbackOrder);
    EXPECT_FALSE(IsObjectIDMapCreated());
    // Nothing to call once the table is gone.
    Object::CallInitializeClassCallbacks();
    EXPECT_EQ(expected, gCallbackOrder);
}

namespace
{
int gModuleCalls = 0;
void RegisterTestModule(void*) { ++gModuleCalls; }
void FillModules() { AddModuleRegistration(ModuleRegistration{RegisterTestModule, nullptr}); }
} // namespace

TEST_F(ClassRegistryTest, ModuleTableIsFilledOnFirstUse)
{
    SetAllModulesRegistration(FillModules);
    // The first pass calls FillModules and then the module; the second calls the module only. Were
    // the table filled on each pass, it would hold 2 entries and the module would have been called
    // 3 times.
    RegisterModuleClasses(nullptr);
    RegisterModuleClasses(nullptr);
    // Filled once, called on every registration pass.
    EXPECT_EQ(1, GetModuleRegistrationCount());
    EXPECT_EQ(2, gModuleCalls);
    // Removes the fill function, which is global and would otherwise stay for later tests.
    SetAllModulesRegistration(nullptr);
}

// ---------------------------------------------------------------------------

namespace
{

class ScriptingBindingTest : public ClassRegistryFixture
{
protected:
    void SetUp() override
    {
        ClassRegistryFixture::SetUp();
        // The fake host goes in only after the class registry exists, and TearDown takes it out
        // before the registry goes, so the fixture's own steps run without a host.
        FakeScripting::Install();
    }
    void TearDown() override
    {
        SetScriptingHost(nullptr);
        ClassRegistryFixture::TearDown();
    }
};

} // namespace

TEST_F(ScriptingBindingTest, RebindingReleasesTheOldHandle)
{
    EditorExtension* object = NewObject();
    Object::SetCachedScriptingObject(object, FakeWrapper(1));
    UInt32 first = object->GetGCHandle();
    EXPECT_NE(0u, first);
    // The old handle has to be released before or as the new one is stored. If it were merely
    // overwritten, the table would hold two, and nothing could free the first.
    Object::SetCachedScriptingObject(object, FakeWrapper(2));
    EXPECT_EQ(1u, FakeScripting::Handles().size());
    EXPECT_EQ(0u, FakeScripting::Handles().count(first));
    EXPECT_EQ(FakeWrapper(2), object->GetCachedScriptingObject());
    // The replaced wrapper no longer points at the object.
    EXPECT_EQ(1u, FakeScripting::ClearedNativePointers().count(FakeWrapper(1)));
    DeleteObject(object);
    EXPECT_TRUE(FakeScripting::Handles().empty());
}

TEST_F(ScriptingBindingTest, DestroyingAnObjectClearsItsWrapper)
{
    EditorExtension* object = NewObject();
    // Read before the deletion, because the object cannot be asked afterwards.
    InstanceID id = object->GetInstanceID();
    Object::SetCachedScriptingObject(object, FakeWrapper(3));
    DeleteObject(object);
    // A script may still hold the wrapper, so its native pointer has to be cleared or it would
    // lead to freed memory.
    EXPECT_EQ(1u, FakeScripting::ClearedNativePointers().count(FakeWrapper(3)));
    EXPECT_TRUE(FakeScripting::Handles().empty());
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(id));
}

TEST_F(ScriptingBindingTest, WeakenedBindingsSurviveOnlyWithTheirWrapper)
{
    EditorExtension* kept = NewObject();
    EditorExtension* lost = NewObject();
    Object::SetCachedScriptingObject(kept, FakeWrapper(4));
    Object::SetCachedScriptingObject(lost, FakeWrapper(5));
    // Weakening swaps the strong hold for a weak handle: the cached wrapper is gone, but the
    // handle stays, so the wrapper can be found again if it survives a collection.
    WeakenScriptingObjectBinding(kept);
    WeakenScriptingObjectBinding(lost);
    EXPECT_EQ(nullptr, kept->GetCachedScriptingObject());
    EXPECT_NE(0u, kept->GetGCHandle());
    EXPECT_EQ(1u, FakeScripting::ClearedNativePointers().count(FakeWrapper(4)));

    // A script still holds the first wrapper; the second is collected.
    FakeScripting::Handles()[kept->GetGCHandle()].weak = false;
    FakeScripting::CollectWeakOnly();
    EXPECT_TRUE(RestoreScriptingObjectBinding(kept));
    EXPECT_EQ(FakeWrapper(4), kept->GetCachedScriptingObject());
    // A failed restore also resets the handle to 0, so the object is unbound and does not keep a
    // handle that names nothing.
    EXPECT_FALSE(RestoreScriptingObjectBinding(lost));
    EXPECT_EQ(0u, lost->GetGCHandle());
    EXPECT_EQ(nullptr, lost->GetCachedScriptingObject());
    EXPECT_EQ(1u, FakeScripting::Handles().size());

    // Destroying an object while weakened releases the weak handle too.
    WeakenScriptingObjectBinding(kept);
    DeleteObject(kept);
    DeleteObject(lost);
    EXPECT_TRUE(FakeScripting::Handles().empty());
}

namespace
{
int gAreaCalls = 0;
void RegisterTestArea()
{
    ++gAreaCalls;
    // Records callbacks only and creates no class record, which is what lets the test see the two
    // stages apart.
    Object::RegisterClassCallbacks(kPipelineClassID, nullptr, InitA, nullptr, nullptr);
}
} // namespace

TEST_F(ClassRegistryTest, RegisterAllClassesRecordsEveryAreaBeforeAnyRecordExists)
{
    Object::CleanupAllClasses();
    gAreaCalls = 0;
    AddClassRegistrationArea(RegisterTestArea);
    // The same area is added twice on purpose; the count of 1 below shows that it is kept once.
    AddClassRegistrationArea(RegisterTestArea);
    RegisterAllClasses();
    EXPECT_EQ(1, gAreaCalls);
    EXPECT_EQ(kLargestEditorClassID, Object::GetMaximumClassID());
    // RegisterAllClasses records callbacks and the maximum ID, but no class records: GameObject is
    // unknown until InitializeAllClasses runs.
    EXPECT_EQ(nullptr, Object::ClassIDToClassInfo(kGameObjectClassID));

    Object::InitializeAllClasses();
    for (ClassID id : {1, 2, 3, 6, 9, 18, 78, 130})
        EXPECT_TRUE(Object::IsClassRegistered(id)) << id;
    EXPECT_TRUE(Object::IsDerivedFrom(kTagManagerClassID, kGlobalGameManagerClassID));
    // The preset maximum was large enough, so initializing the classes neither lowers nor raises
    // it.
    EXPECT_EQ(kLargestEditorClassID, Object::GetMaximumClassID());
}

TEST_F(ObjectRegistryTest, LoadedIDsAreStruckFromALoadList)
{
    EditorExtension* live = NewObject();
    // One of each kind: already loaded, a file ID not loaded, the null ID and an unknown runtime
    // ID. Only the first is struck, by writing 0 in its place, so the list keeps its length and
    // the other IDs their positions.
    InstanceID ids[] = {live->GetInstanceID(), 90000, 0, -123456};
    {
        ObjectIDMapLock lock;
        RemoveLoadedInstanceIDs(ids, 4);
    }
    EXPECT_EQ(0, ids[0]);
    EXPECT_EQ(90000, ids[1]);
    EXPECT_EQ(-123456, ids[3]);
    // A null list is accepted even with a count of 4.
    RemoveLoadedInstanceIDs(nullptr, 4);
    DeleteObject(live);
}

TEST_F(ObjectRegistryTest, DestroyByInstanceIDAndTheImmediateDestroyGuard)
{
    EditorExtension* object = NewObject();
    InstanceID id = object->GetInstanceID();
    DestroyObjectByInstanceID(id);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(id));
    // The ID no longer names an object, so destroying it again does nothing; the two calls after
    // it show the same for null.
    DestroyObjectByInstanceID(id);
    DeleteObject(nullptr);
    DestroyAndFreeLocked(nullptr);

    EXPECT_FALSE(IsImmediateDestroyForbidden());
    SetImmediateDestroyForbidden(true);
    EXPECT_TRUE(IsImmediateDestroyForbidden());
    // The guard is global, so it is lifted again before other tests run.
    SetImmediateDestroyForbidden(false);
}

TEST_F(ObjectRegistryTest, PassMarksBelongToThePassThatSetThem)
{
    EditorExtension* a = NewObject();
    EditorExtension* b = NewObject();
    const UInt32 first = Object::BeginMarkPass();
    // Marks within a pass add up as bits: 1 and 4 give 5, and clearing 1 leaves 4.
    a->AddPassMarks(first, 1);
    a->AddPassMarks(first, 4);
    b->AddPassMarks(first, 2);
    EXPECT_EQ(5u, a->GetPassMarks(first));
    EXPECT_EQ(2u, b->GetPassMarks(first));
    a->ClearPassMarks(first, 1);
    EXPECT_EQ(4u, a->GetPassMarks(first));

    // A later pass starts with no marks on any object, and its marks hide
    // the earlier pass's.
    const UInt32 second = Object::BeginMarkPass();
    EXPECT_NE(first, second);
    EXPECT_EQ(0u, a->GetPassMarks(second));
    EXPECT_EQ(0u, b->GetPassMarks(second));
    // An object holds the marks of one pass only. This write replaces the 2 from the first pass,
    // so asking for that pass now gives 0; two passes that mark the same objects must therefore
    // not overlap.
    b->AddPassMarks(second, 8);
    EXPECT_EQ(8u, b->GetPassMarks(second));
    EXPECT_EQ(0u, b->GetPassMarks(first));
    DeleteObject(a);
    DeleteObject(b);
}

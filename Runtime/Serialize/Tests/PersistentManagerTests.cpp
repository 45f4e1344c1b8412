/*
 * Exercises the persistent manager from end to end: objects are written to files in a temporary
 * folder, the manager is replaced, and what the new one loads, refuses or logs is checked. Most
 * round trips start with WriteTwoFiles and then RestartManager, which destroys the live objects so
 * that a later load has to come from disk. Objects are asked for by instance ID, which the manager
 * derives from a path and a local ID. ConsoleCapture stands around the steps whose messages, or
 * silence, are part of the contract, so changed log wording fails tests here.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializeObjectTestSupport.h"

namespace
{
class PersistentManagerTests : public PersistentFixture
{
protected:
    // Two files: "a.assets" holds two assets, the first referencing the
    // second and a texture in "b.assets".
    void WriteTwoFiles()
    {
        // The objects get their places before either file is written, because a reference is
        // stored as a file and a local ID. Texture must therefore already belong to b.assets when
        // a.assets goes out. A failed ASSERT in this helper returns from the helper only; the
        // calling test carries on.
        TestAsset* first = Make<TestAsset>(11, "first");
        TestAsset* second = Make<TestAsset>(22, "second");
        TestTexture* texture = Make<TestTexture>(33, "texture");
        first->m_Numbers = {1, 2, 3};
        first->m_Strong = PPtr<Object>(second);
        first->m_Weak = PPtr<Object>(texture);
        ASSERT_TRUE(Manager().MakeObjectPersistent(first->GetInstanceID(), PathIn("a.assets"), 1));
        ASSERT_TRUE(Manager().MakeObjectPersistent(second->GetInstanceID(), PathIn("a.assets"), 2));
        ASSERT_TRUE(Manager().MakeObjectPersistent(texture->GetInstanceID(), PathIn("b.assets"), 5));
        ASSERT_TRUE(Manager().WriteFile(PathIn("a.assets")));
        ASSERT_TRUE(Manager().WriteFile(PathIn("b.assets")));
    }
};
} // namespace

// The full round trip: write, restart, load, follow the references, write again and compare bytes.
TEST_F(PersistentManagerTests, WrittenFilesLoadBackAndRewriteIdentically)
{
    WriteTwoFiles();
    std::vector<UInt8> original = ReadFileBytes(PathIn("a.assets"));
    RestartManager();

    ConsoleCapture console;
    SInt32 id = Manager().PathAndLocalIDToInstanceID(PathIn("a.assets"), 1);
    TestAsset* first = dynamic_cast<TestAsset*>(LoadPersistentObject(id));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(11, first->m_Value);
    EXPECT_EQ("first", first->m_Name);
    EXPECT_EQ(std::vector<SInt32>({1, 2, 3}), first->m_Numbers);
    EXPECT_TRUE(first->IsPersistent());
    EXPECT_EQ(first, LookUpObjectInIDMap(id));
    // RestartManager emptied the log, so this single record shows that loading the first asset
    // woke neither of the two objects it refers to.
    EXPECT_EQ((std::vector<AwakeRecord>{{id, kTextAssetClassID, 1}}), AwakeLog());

    // References resolve on demand, across files.
    TestAsset* second = dynamic_cast<TestAsset*>((Object*)first->m_Strong);
    // Converting the PPtr to a pointer is what loads the target. The strong reference stays inside
    // a.assets, the weak one leads into b.assets.
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(22, second->m_Value);
    TestTexture* texture = dynamic_cast<TestTexture*>((Object*)first->m_Weak);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ("texture", texture->m_Name);
    EXPECT_EQ("", console.Text());

    SerializedFile* a = Manager().GetSerializedFile(PathIn("a.assets"));
    ASSERT_NE(nullptr, a);
    // There is one external although the asset holds two references: a target in the same file
    // needs no entry in the list.
    ASSERT_EQ(1u, a->GetExternalRefs().size());
    EXPECT_EQ(PathIn("b.assets"), a->GetExternalRefs()[0].pathName);

    // Loaded objects keep their IDs, so writing them again gives the same bytes.
    ASSERT_TRUE(Manager().WriteFile(PathIn("a.assets")));
    // This also covers the references, which must translate back to the same file and local IDs as
    // in the first write.
    EXPECT_EQ(original, ReadFileBytes(PathIn("a.assets")));
}

// The first spelling of a path is the one kept, and later spellings only find its index. With
// false as second argument an unknown path gives -1 instead of a new index.
TEST_F(PersistentManagerTests, PathsDifferingInCaseShareAnIndex)
{
    int index = Manager().InsertPathName("Assets/Level.assets", true);
    EXPECT_EQ(index, Manager().InsertPathName("assets/level.ASSETS", true));
    EXPECT_EQ("Assets/Level.assets", Manager().PathIndexToPathName(index));
    EXPECT_EQ(-1, Manager().InsertPathName("other", false));
    FileIdentifier id = Manager().PathIndexToFileIdentifier(index);
    EXPECT_EQ("Assets/Level.assets", id.pathName);
    EXPECT_EQ(0, id.type);
}

// IDs of file objects go up in steps of two from the reserved range: local ID 1 gets 10002 and
// local ID 2 gets 10004. "X" with local ID 1 gives 10002 again, because paths that differ only in
// case are one file. Runtime objects count down on the negative side, so the two kinds cannot
// collide.
TEST_F(PersistentManagerTests, InstanceIDsAfterReservingLowIDs)
{
    Manager().ReserveLowInstanceIDs();
    EXPECT_EQ(10002, Manager().PathAndLocalIDToInstanceID("x", 1));
    EXPECT_EQ(10004, Manager().PathAndLocalIDToInstanceID("x", 2));
    EXPECT_EQ(10002, Manager().PathAndLocalIDToInstanceID("X", 1));
    // The runtime counter is clamped too (it only moves down, so earlier
    // objects of this process may have taken it further).
    EXPECT_LE(Object::Produce<TestAsset>()->GetInstanceID(), -10002);
}

TEST_F(PersistentManagerTests, ReferencesTranslateThroughTheActiveFile)
{
    WriteTwoFiles();
    RestartManager();
    SerializedFile* a = Manager().GetSerializedFile(PathIn("a.assets"));
    ASSERT_NE(nullptr, a);
    int aIndex = Manager().InsertPathName(PathIn("a.assets"), false);
    int bIndex = Manager().InsertPathName(PathIn("b.assets"), false);
    // File IDs mean something only relative to an active file. With a.assets pushed, 0 is a.assets
    // itself and 1 is its first external, b.assets. The pop at the end of the test balances this
    // push.
    Manager().PushActiveNameSpace(aIndex);
    const struct
    {
        // A local ID of 0 is null even with a valid file ID, as in {1, 0}. File IDs 2 and 3 are
        // null because a.assets lists a single external at this point, so {1, 5} reaches the
        // texture while {2, 7} reaches nothing.
        SInt32 fileID, pathID;
        bool null;
    } cases[] = {{0, 0, true}, {1, 0, true}, {0, 2, false}, {1, 5, false}, {3, 7, true}, {2, 7, true}};
    for (const auto& c : cases)
    {
        SInt32 id = Manager().FileAndPathIDToInstanceID(c.fileID, c.pathID);
        EXPECT_EQ(c.null, id == 0) << c.fileID << "," << c.pathID;
    }
    // The same reference taken both ways: (1, 5) to an instance ID and back.
    SInt32 texture = Manager().FileAndPathIDToInstanceID(1, 5);
    SInt32 fileID, pathID;
    Manager().InstanceIDToFileAndPathID(texture, fileID, pathID);
    EXPECT_EQ(1, fileID);
    EXPECT_EQ(5, pathID);

    // A target in a file a.assets does not list yet becomes a new external.
    SInt32 elsewhere = Manager().PathAndLocalIDToInstanceID(PathIn("c.assets"), 9);
    Manager().InstanceIDToFileAndPathID(elsewhere, fileID, pathID);
    // File IDs of externals count from one, so the new entry at index 1 of the list is file 2.
    EXPECT_EQ(2, fileID);
    EXPECT_EQ(9, pathID);
    ASSERT_EQ(2u, a->GetExternalRefs().size());
    EXPECT_EQ(PathIn("c.assets"), a->GetExternalRefs()[1].pathName);
    EXPECT_EQ(0, a->GetExternalRefs()[1].type);
    EXPECT_EQ(0u, a->GetExternalRefs()[1].guid[0] | a->GetExternalRefs()[1].guid[3]);
    Manager().InstanceIDToFileAndPathID(0, fileID, pathID);
    // The OR is zero only when both IDs are zero, so null must translate to the pair (0, 0).
    EXPECT_EQ(0, fileID | pathID);
    Manager().PopActiveNameSpace();
    (void)bIndex;
}

// A file that is gone and an ID nobody handed out are ordinary misses: the answers are null, false
// or -1, with nothing on the console.
TEST_F(PersistentManagerTests, MissingFilesAndUnknownIDsGiveNothingSilently)
{
    WriteTwoFiles();
    RestartManager();
    SInt32 id = Manager().PathAndLocalIDToInstanceID(PathIn("a.assets"), 1);
    // The ID is taken first and the file removed afterwards, so the load below meets a known ID
    // without a file behind it.
    unlink(PathIn("a.assets").c_str());
    ConsoleCapture console;
    EXPECT_EQ(nullptr, LoadPersistentObject(id));
    EXPECT_EQ(nullptr, LoadPersistentObject(123456));
    EXPECT_FALSE(IsObjectAvailable(id));
    EXPECT_EQ(-1, Manager().GetClassIDInFile(PathIn("a.assets"), 1));
    EXPECT_EQ("", console.Text());
}

TEST_F(PersistentManagerTests, AvailabilityAndClassIDs)
{
    WriteTwoFiles();
    RestartManager();
    EXPECT_TRUE(IsObjectAvailable(Manager().PathAndLocalIDToInstanceID(PathIn("b.assets"), 5)));
    // b.assets exists but holds only local ID 5, so having an instance ID for local ID 6 does not
    // make that object available.
    EXPECT_FALSE(IsObjectAvailable(Manager().PathAndLocalIDToInstanceID(PathIn("b.assets"), 6)));
    EXPECT_EQ(kTexture2DClassID, Manager().GetClassIDInFile(PathIn("b.assets"), 5));
    // The queries above have opened b.assets without loading an object from it, and it stays open.
    EXPECT_TRUE(Manager().IsFileLoaded(PathIn("b.assets")));
}

// Both streams are empty serialized files made from the same bytes, registered under two names.
// Unloading unused streams must count them as in use: 0 unloaded, 2 still loaded. Only
// UnloadStream with the name drops one.
TEST_F(PersistentManagerTests, UnloadUnusedStreamsKeepsMemoryBackedFiles)
{
    SerializedFileWriter writer;
    std::vector<UInt8> bytes;
    writer.WriteToVector(bytes);
    UInt8* blocks[1] = {bytes.data()};
    ASSERT_TRUE(Manager().LoadFileFromMemory("memory one", blocks, 0, bytes.size()));
    ASSERT_TRUE(Manager().LoadFileFromMemory("memory two", blocks, 0, bytes.size()));
    EXPECT_TRUE(Manager().IsStreamLoadedExplicitly("memory one"));
    ConsoleCapture console;
    Manager().UnloadUnusedStreams();
    EXPECT_TRUE(console.Contains(
        "Unloading 0 Unused Serialized files (Serialized files now loaded: 2 / Dirty serialized files: 0)"));
    Manager().UnloadStream("memory one");
    EXPECT_FALSE(Manager().IsFileLoaded("memory one"));
    EXPECT_FALSE(Manager().IsStreamLoadedExplicitly("memory one"));
}

// A second remap of the same path leaves the first in force, so /data/second is never seen. The
// third call takes the mapping away.
TEST_F(PersistentManagerTests, PathRemapKeepsTheFirstTarget)
{
    Manager().SetPathRemap(kBuiltinResourcesPath, "/data/first");
    Manager().SetPathRemap(kBuiltinResourcesPath, "/data/second");
    EXPECT_EQ("/data/first", Manager().RemapToAbsolutePath("Library/Tavro Default Resources"));
    Manager().SetPathRemap(kBuiltinResourcesPath, "");
    EXPECT_NE("/data/first", Manager().RemapToAbsolutePath(kBuiltinResourcesPath));
}

TEST_F(PersistentManagerTests, BuiltinResourcesObjectsAreHidden)
{
    TestAsset* asset = Make<TestAsset>(1);
    std::string real = PathIn("builtin");
    ASSERT_TRUE(Manager().MakeObjectPersistent(asset->GetInstanceID(), real, 1));
    ASSERT_TRUE(Manager().WriteFile(real));
    RestartManager();
    // The remap is set after the restart because RestartManager replaces the manager that holds
    // it. The object was saved under its real path; loading it through the built-in path is what
    // gives it the hide flags.
    Manager().SetPathRemap(kBuiltinResourcesPath, real);
    Object* loaded = LoadPersistentObject(Manager().PathAndLocalIDToInstanceID(kBuiltinResourcesPath, 1));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(kHideFlagsMask, loaded->GetHideFlags());
}

// Deleting a loaded persistent object also makes its local ID unavailable in the open file. The
// bytes are still on disk, yet the same manager must not bring the object back.
TEST_F(PersistentManagerTests, DestroyedObjectsAreNotLoadedAgain)
{
    WriteTwoFiles();
    RestartManager();
    SInt32 id = Manager().PathAndLocalIDToInstanceID(PathIn("a.assets"), 2);
    Object* object = LoadPersistentObject(id);
    ASSERT_NE(nullptr, object);
    DeleteObject(object);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(id));
    EXPECT_FALSE(Manager().GetSerializedFile(PathIn("a.assets"))->IsAvailable(2));
    EXPECT_EQ(nullptr, LoadPersistentObject(id));
}

TEST_F(PersistentManagerTests, ReloadFromDisk)
{
    WriteTwoFiles();
    RestartManager();
    TestAsset* asset = dynamic_cast<TestAsset*>(LoadPersistentObject(
        Manager().PathAndLocalIDToInstanceID(PathIn("a.assets"), 1)));
    ASSERT_NE(nullptr, asset);
    // The changed value shows that the reload writes into the existing object: the same pointer
    // reads 11 again afterwards.
    asset->m_Value = 99;
    EXPECT_TRUE(Manager().ReloadObjectFromDisk(asset));
    EXPECT_EQ(11, asset->m_Value);

    ConsoleCapture console;
    TestAsset* runtime = Make<TestAsset>(5);
    EXPECT_FALSE(Manager().ReloadObjectFromDisk(runtime));
    EXPECT_TRUE(console.Contains("Trying to reload asset from disk that is not stored on disk"));
    unlink(PathIn("a.assets").c_str());
    // Removing the file is not enough while the manager holds it open. Unloading the stream makes
    // the next reload go back to the disk, where it finds nothing.
    Manager().UnloadStream(PathIn("a.assets"));
    EXPECT_FALSE(Manager().ReloadObjectFromDisk(asset));
    EXPECT_TRUE(console.Contains("Trying to reload asset but can't find object on disk"));
}

// Faults in object data: each gets a message and no object; nothing half
// read stays registered.
TEST_F(PersistentManagerTests, HostileObjectData)
{
    std::vector<UInt8> good;
    {
        TestAsset* asset = Make<TestAsset>(7, "ok");
        WriteObjectToVector(*asset, good);
    }
    // The value 7 is followed by a string length of 0x7FFFFFFF. Padding to the size of the good
    // data leaves the length as the only fault.
    std::vector<UInt8> hugeCount = ByteBuilder().U32(7).U32(0x7FFFFFFF).bytes;
    hugeCount.resize(good.size(), 0);
    // Six bytes hold the 4-byte value and half of the string's length, so the read runs out in the
    // middle of a field.
    std::vector<UInt8> shortData(good.begin(), good.begin() + 6);
    std::vector<UInt8> longData = good;
    longData.resize(good.size() + 8, 0);

    const struct
    {
        const char* fault;
        SInt16 classID;
        std::vector<UInt8> data;
        bool loads;
        const char* message;
    } cases[] = {
        {"good", kTextAssetClassID, good, true, nullptr},
        {"unknown class", 999, good, false, "Could not produce class with ID 999"},
        {"abstract class", kTextureClassID, good, false, "Could not produce class with ID 27"},
        {"huge string length", kTextAssetClassID, hugeCount, false, "is corrupted and was not loaded."},
        {"data shorter than the fields", kTextAssetClassID, shortData, false, "Position out of bounds!"},
        {"data longer than the fields", kTextAssetClassID, longData, true,
         "Mismatched serialization in the builtin class 'TextAsset'. (Read 32 bytes but expected 40 bytes)"},
        {"script data longer than the fields", kMonoBehaviourClassID, longData, true,
         "A script behaviour has a different serialization layout when loading. (Read 32 bytes but expected 40 "
         "bytes)"},
    };
    // The expected messages quote this size. It is made up of value 4, string length 4, "ok" with
    // padding 4, array count 4 and two references of 8 each, 32 in all; longData adds 8 to reach
    // 40. A field added to SerTestBase::Transfer changes these numbers.
    ASSERT_EQ(32u, good.size());
    for (const auto& c : cases)
    {
        SerializedFileWriter writer;
        writer.AddObject(1, c.classID, c.data);
        // One manager serves the whole loop, so each case has its own path and cannot meet a file
        // opened for an earlier case.
        std::string path = PathIn(std::string("hostile-") + c.fault);
        ASSERT_TRUE(writer.WriteToFile(path));
        ConsoleCapture console;
        SInt32 id = Manager().PathAndLocalIDToInstanceID(path, 1);
        Object* object = LoadPersistentObject(id);
        EXPECT_EQ(c.loads, object != nullptr) << c.fault;
        // On a failed load both sides must be null, which proves that the object was taken out of
        // the ID map. On success the map must hold the object returned.
        EXPECT_EQ(object, LookUpObjectInIDMap(id)) << c.fault;
        if (c.message)
            EXPECT_TRUE(console.Contains(c.message)) << c.fault << ": " << console.Text();
        else
            EXPECT_EQ("", console.Text()) << c.fault;
    }
}

TEST_F(PersistentManagerTests, CorruptFileIsReportedAndRetriedLater)
{
    std::string path = PathIn("broken.assets");
    // The header adds up: 20 bytes of header and 30 of metadata end at 50, where the data starts,
    // and 20 plus 40 zeros make the stated size of 60. What is left to reject is the zeroed
    // metadata.
    std::vector<UInt8> bytes = ByteBuilder().BE32(30).BE32(60).BE32(9).BE32(50).U8(0).Zeros(3).Zeros(40).bytes;
    WriteFileBytes(path, bytes);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, Manager().GetSerializedFile(path));
    EXPECT_TRUE(console.Contains("because it is corrupted."));
    // Mended in place, the next request opens it.
    SerializedFileWriter writer;
    writer.AddObject(1, kTextAssetClassID, std::vector<UInt8>(40, 0));
    ASSERT_TRUE(writer.WriteToFile(path));
    // A failed open must not be remembered against the path. The 40 zero bytes are never read as
    // an object here; the file only has to open.
    EXPECT_NE(nullptr, Manager().GetSerializedFile(path));
}

// Streams can carry a name other than their path, so "level" and a.assets are separate entries for
// one file on disk. Loading a name again differs by call: LoadStreamFromPath warns and returns
// true, LoadExternalStream returns false.
TEST_F(PersistentManagerTests, StreamsLoadedExplicitlySurviveUnloadingUnusedOnes)
{
    WriteTwoFiles();
    RestartManager();
    ASSERT_TRUE(Manager().LoadStreamFromPath("level", PathIn("a.assets")));
    EXPECT_TRUE(Manager().IsStreamLoadedExplicitly("level"));
    {
        ConsoleCapture console;
        EXPECT_TRUE(Manager().LoadStreamFromPath("level", PathIn("a.assets")));
        EXPECT_TRUE(console.Contains("Tryng to load a stream which is already loaded."));
    }
    // An external stream opens once; a missing real path is refused quietly.
    EXPECT_TRUE(Manager().LoadExternalStream("bundle", PathIn("b.assets"), 0, 0));
    EXPECT_FALSE(Manager().LoadExternalStream("bundle", PathIn("b.assets"), 0, 0));
    EXPECT_FALSE(Manager().LoadExternalStream("absent", PathIn("nothing"), 0, 0));
    // This opens a.assets under its own path as a third stream, and nobody asked for it to stay.
    // It is the one unloaded below, which leaves "level" and "bundle".
    ASSERT_NE(nullptr, Manager().GetSerializedFile(PathIn("a.assets")));

    ConsoleCapture console;
    Manager().UnloadUnusedStreams();
    EXPECT_TRUE(console.Contains("Unloading 1 Unused Serialized files (Serialized files now loaded: 2 / Dirty "
                                 "serialized files: 0)"));
    Object* object = LoadPersistentObject(Manager().PathAndLocalIDToInstanceID("level", 1));
    ASSERT_NE(nullptr, object);
    std::set<SInt32> loaded;
    Manager().GetLoadedInstanceIDsOfFile("level", loaded);
    // The set holds loaded objects only: local ID 2 is in the file as well, but nothing has
    // followed the reference to it.
    EXPECT_EQ(std::set<SInt32>({object->GetInstanceID()}), loaded);
    EXPECT_TRUE(Manager().ForgetFileInstanceIDs("level"));
    EXPECT_FALSE(Manager().ForgetFileInstanceIDs("never heard of"));
}

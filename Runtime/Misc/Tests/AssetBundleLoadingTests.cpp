/*
 * Tests opening asset bundles from files and from memory, unloading them, and refusing damaged
 * input. The fixture writes bundle files to disk or builds stream bytes, a console capture
 * collects the error text, and the persistent manager is asked whether a bundle's inner file is
 * still registered. Memory bundles go through a request that is either queued for the preload
 * manager or finished at once with an error. Registration is global state, so refusals are checked
 * for leaving nothing behind.
 */
#include "Runtime/Misc/AssetBundleLoading.h"

#include <gtest/gtest.h>

#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Tests/AssetLoadingTestSupport.h"

namespace
{
class AssetBundleLoadingTests : public AssetFixture
{
protected:
    // The entry name, not the file name on disk, is what gets registered with the manager. Two
    // bundles written with the default name therefore clash even when their paths differ.
    std::string WriteGoodBundle(const std::string& fileName, const std::string& entryName = "CAB-hero")
    {
        return WriteBundle(fileName, {{entryName, WriteBundleFile("cab-source")}});
    }
};

// 64 bytes that start with an unknown signature, long enough that the refusal is for the content
// and not for missing data.
std::vector<uint8_t> ForeignBytes()
{
    std::vector<uint8_t> bytes(64, 0);
    memcpy(bytes.data(), "TavroNope", 9);
    return bytes;
}

struct HostileCase
{
    const char* what;
    std::vector<UInt8> bytes;
    // The text is searched for within the console output, whereas "" demands that nothing at all
    // was printed.
    const char* error; // expected error text, "" for a silent refusal
};
} // namespace

// Opening must register the inner file and print nothing; only then are the path lookup and the
// main asset tried.
TEST_F(AssetBundleLoadingTests, BundleFileOpensAndGivesItsAssets)
{
    std::string path = WriteGoodBundle("hero.tavro3d");
    ConsoleCapture console;
    AssetBundle* bundle = CreateAssetBundleFromFile(path);
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ("", console.Text());
    EXPECT_TRUE(Manager().IsFileLoaded("CAB-hero"));
    ASSERT_EQ(1u, bundle->GetSourceFiles().size());
    EXPECT_EQ("CAB-hero", bundle->GetSourceFiles()[0].name);

    // Mixed case finds the lower-case key.
    AssetBundle::Range range = bundle->GetPathRange("Assets/HERO");
    ASSERT_NE(range.first, range.second);
    // Loading the main asset must also bring in the object it refers to through m_Strong, which
    // the test never loads itself.
    TestAsset* hero = dynamic_cast<TestAsset*>(GetAssetBundleMainAsset(*bundle));
    ASSERT_NE(nullptr, hero);
    EXPECT_EQ("hero", hero->m_Name);
    // The preload stretch came first.
    EXPECT_NE(nullptr, LookUpObjectInIDMap(hero->m_Strong.GetInstanceID()));
}

// The copy has the same bytes under another path, so it carries the same inner file name. This
// shows that the clash is decided by the files inside and not by the path of the bundle.
TEST_F(AssetBundleLoadingTests, SameFilesTwiceFailUntilTheFirstIsUnloaded)
{
    std::string first = WriteGoodBundle("one.tavro3d");
    std::string second = PathIn("two.tavro3d");
    WriteFileBytes(second, ReadFileBytes(first));
    AssetBundle* bundle = CreateAssetBundleFromFile(first);
    ASSERT_NE(nullptr, bundle);
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, CreateAssetBundleFromFile(second));
        EXPECT_NE(std::string::npos, console.Text().find("because another asset bundle with the same files are "
                                                         "already loaded"));
    }
    SInt32 heroID = Manager().PathAndLocalIDToInstanceID("CAB-hero", 2);
    // The asset has to be in memory before the unload, or the null lookup afterwards would prove
    // nothing.
    ASSERT_NE(nullptr, LoadPersistentObject(heroID));
    UnloadAssetBundleFiles(*bundle, true);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(heroID));
    EXPECT_FALSE(Manager().IsFileLoaded("CAB-hero"));

    // The copy that was refused above now opens, so the refusal depended on the first bundle's
    // registration and the unload released it.
    AssetBundle* again = CreateAssetBundleFromFile(second);
    ASSERT_NE(nullptr, again);
    EXPECT_NE(nullptr, GetAssetBundleMainAsset(*again));
}

// Passing false drops the file registration but leaves objects alive. Comparing with the old
// pointer shows it is the same object and not a reloaded one.
TEST_F(AssetBundleLoadingTests, UnloadingWithoutObjectsKeepsLoadedAssets)
{
    AssetBundle* bundle = CreateAssetBundleFromFile(WriteGoodBundle("hero.tavro3d"));
    ASSERT_NE(nullptr, bundle);
    Object* hero = GetAssetBundleMainAsset(*bundle);
    ASSERT_NE(nullptr, hero);
    SInt32 heroID = hero->GetInstanceID();
    UnloadAssetBundleFiles(*bundle, false);
    EXPECT_EQ(hero, LookUpObjectInIDMap(heroID));
    EXPECT_FALSE(Manager().IsFileLoaded("CAB-hero"));
}

// Each case damages a copy of one good bundle in a single place, so the expected message belongs
// to that damage. The byte positions follow the raw layout: the directory starts at 59 with a
// four-byte count, then the entry's name with its ending zero, then eight bytes before the stored
// file.
TEST_F(AssetBundleLoadingTests, HostileBundleFilesAreRefusedAndLeaveNothingRegistered)
{
    std::vector<UInt8> file = WriteBundleFile("cab-source");
    std::vector<UInt8> good = BuildRawBundleBytes({{"CAB-hero", file}});
    std::vector<UInt8> webSignature = BuildRawBundleBytes({{"CAB-hero", file}}, "TavroWeb");
    std::vector<UInt8> truncated(good.begin(), good.end() - 100);
    std::vector<UInt8> entryOutside = good;
    // The entry's offset (after count and name) points past the file.
    size_t offsetField = 59 + 4 + strlen("CAB-hero") + 1;
    // For "CAB-hero" this is 59 + 4 + 8 + 1 = 72. Changing the name or the header length moves the
    // field.
    entryOutside[offsetField] = 0x7F;
    std::vector<UInt8> hugeHeader = good;
    hugeHeader[31] = 0x7F;
    std::vector<UInt8> hugeCount = good;
    hugeCount[59] = 0x7F;
    std::vector<UInt8> corrupt = good;
    // Starts at 59 + 4 + 9 + 8 = 80, the first byte of the stored file, and overwrites 24 bytes.
    // The directory stays valid, so the refusal comes from reading the serialized file.
    for (size_t i = 59 + 4 + 9 + 8; i < 59 + 4 + 9 + 8 + 24; i++)
        corrupt[i] = 0xFF;
    std::vector<UInt8> levelName = BuildRawBundleBytes({{"level0", file}});
    std::vector<UInt8> empty = BuildRawBundleBytes({});

    const HostileCase cases[] = {
        {"signature of a compressed stream", webSignature,
         "This asset bundle was not created with UncompressedAssetBundle flag, expected id 'TavroRaw', got "
         "'TavroWeb'"},
        {"shorter than the header", std::vector<UInt8>(good.begin(), good.begin() + 40),
         "Error while reading asset bundle header!"},
        {"truncated in the stored file", truncated, "Failed to parsed asset bundle header"},
        {"entry outside the file", entryOutside, "Failed to parsed asset bundle header"},
        {"header size past the file", hugeHeader, ""},
        {"directory count past the directory", hugeCount, "Failed to parsed asset bundle header"},
        {"corrupt serialized file", corrupt, "was not built with the right version or build target"},
        {"first file named like a level", levelName, "The tavro3d file is not a valid asset bundle."},
        {"empty directory", empty, "The tavro3d file is not a valid asset bundle."},
    };
    for (const HostileCase& hostile : cases)
    {
        std::string path = PathIn("hostile.tavro3d");
        WriteFileBytes(path, hostile.bytes);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, CreateAssetBundleFromFile(path)) << hostile.what;
        // Only the oversized header case expects silence; the others must print their own message,
        // not just fail.
        if (hostile.error[0] == '\0')
            EXPECT_EQ("", console.Text()) << hostile.what;
        else
            EXPECT_NE(std::string::npos, console.Text().find(hostile.error)) << hostile.what << ": " << console.Text();
        EXPECT_FALSE(Manager().IsFileLoaded("CAB-hero")) << hostile.what;
        // One case stores its file as "level0", so checking "CAB-hero" alone would miss a
        // registration left by it.
        EXPECT_FALSE(Manager().IsFileLoaded("level0")) << hostile.what;
    }
    EXPECT_EQ(nullptr, CreateAssetBundleFromFile(PathIn("no such file")));
    // After all of them the good bundle still opens.
    WriteFileBytes(PathIn("good.tavro3d"), good);
    // Uses the same inner name as most of the refused bundles, so a leftover registration would
    // make this open fail.
    EXPECT_NE(nullptr, CreateAssetBundleFromFile(PathIn("good.tavro3d")));
}

// The build settings slot is shared by the whole process, so the test swaps in a local object and
// must put the former one back before that object dies.
TEST_F(AssetBundleLoadingTests, ClassHashesFailOnlyWhenTheBuildKnowsADifferentOne)
{
    // The build's hashes come from the build settings of the running player.
    Object* before = GetContextManager(ManagerContext::kBuildSettings);
    BuildSettings build(kMemBaseObject, kCreateOnMainThread);
    build.runtimeClassHashes = {{kTextAssetClassID, 0x1234u}, {kTexture2DClassID, 0u}};
    SetContextManager(ManagerContext::kBuildSettings, &build);
    ConsoleCapture console;
    EXPECT_TRUE(CheckClassCompatibility({}));
    // Three ways to pass: an equal hash, a build hash of 0, which counts as unknown even against
    // 0x99, and class 777, which the build does not list.
    EXPECT_TRUE(CheckClassCompatibility({{kTextAssetClassID, 0x1234u}, {kTexture2DClassID, 0x99u}, {777, 5u}}));
    EXPECT_EQ("", console.Text());
    EXPECT_FALSE(CheckClassCompatibility({{kTextAssetClassID, 0x42u}}));
    EXPECT_NE(std::string::npos,
              console.Text().find("the TextAsset class serialization hash does not match. Supported: 00001234, "
                                  "loading: 00000042"));
    // Without build settings nothing fails.
    SetContextManager(ManagerContext::kBuildSettings, nullptr);
    // The same mismatch that failed above passes once the slot is empty.
    EXPECT_TRUE(CheckClassCompatibility({{kTextAssetClassID, 0x42u}}));
    // Reached even after a failed check, because the EXPECT macros carry on where ASSERT would
    // return early.
    SetContextManager(ManagerContext::kBuildSettings, before);
}

TEST_F(AssetBundleLoadingTests, BundleFromMemoryLoadsThroughThePreloadManager)
{
    std::vector<UInt8> file = WriteBundleFile("cab-source");
    // A name that makes the directory a multiple of four bytes: serialized
    // files align their fields to the absolute position in the data.
    std::vector<WebStreamEntry> entries = {{"CAB-memory1", file}};
    std::vector<uint8_t> data = BuildWebStreamData(entries);
    std::vector<uint8_t> stream = BuildWebStreamFile(data, true, {uint32_t(data.size())}, 1);

    AssetBundleCreateRequest* request = StartAssetBundleCreateRequest(stream.data(), stream.size());
    ASSERT_TRUE(request->IsQueued());
    // The request is only queued until now; the bundle's instance ID is read after the queue has
    // been drained.
    GetPreloadManager().WaitUntilIdle();
    ASSERT_TRUE(request->IsDone());
    AssetBundle* bundle = dynamic_cast<AssetBundle*>(LookUpObjectInIDMap(request->GetAssetBundleInstanceID()));
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(bundle->IsPersistent());
    EXPECT_NE(nullptr, bundle->GetSourceStream());
    // The same stream gives the same bundle.
    EXPECT_EQ(bundle, CreateAssetBundleFromStream(bundle->GetSourceStream(), "again"));
    TestAsset* hero = dynamic_cast<TestAsset*>(GetAssetBundleMainAsset(*bundle));
    ASSERT_NE(nullptr, hero);
    EXPECT_EQ(7, hero->m_Value);
    // The bundle outlives its request, so releasing the request first is fine and the files are
    // unloaded separately.
    request->Release();
    UnloadAssetBundleFiles(*bundle, true);
    EXPECT_FALSE(Manager().IsFileLoaded("CAB-memory1"));
}

// Input refused while the request is being started never reaches the queue. The request still
// reports done with full progress and ID 0, so a caller polling it does not wait forever, and it
// still has to be released.
TEST_F(AssetBundleLoadingTests, IncompleteOrForeignBytesFinishAtOnceWithoutABundle)
{
    std::vector<uint8_t> stream = BuildWebStreamFile(std::vector<uint8_t>(64, 1), false, {64}, 1);
    const struct
    {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {std::vector<uint8_t>(stream.begin(), stream.begin() + 20), "Asset bundle is incomplete"},
        {ForeignBytes(), "Error parsing asset bundle"},
    };
    for (const auto& hostile : cases)
    {
        ConsoleCapture console;
        AssetBundleCreateRequest* request = StartAssetBundleCreateRequest(hostile.bytes.data(), hostile.bytes.size());
        EXPECT_TRUE(request->IsDone());
        EXPECT_FALSE(request->IsQueued());
        EXPECT_FLOAT_EQ(1.0f, request->GetProgress());
        EXPECT_EQ(0, request->GetAssetBundleInstanceID());
        EXPECT_NE(std::string::npos, console.Text().find(hostile.error)) << hostile.error << " got " << console.Text();
        request->Release();
    }
}

TEST_F(AssetBundleLoadingTests, ACorruptStreamBodyGivesNoBundleAndRegistersNothing)
{
    std::vector<UInt8> file = WriteBundleFile("cab-source");
    std::vector<uint8_t> data = BuildWebStreamData({{"CAB-memory1", file}});
    std::vector<uint8_t> stream = BuildWebStreamFile(data, true, {uint32_t(data.size())}, 1);
    AssetBundleHeader header;
    // Must be an ASSERT, since the loop below takes its start from the parsed headerSize.
    ASSERT_EQ(kWebStreamParsed, ParseWebStreamHeader(header, stream.data(), stream.data() + stream.size()));
    // Flips bits in every seventh byte of the body and leaves the header whole. The header
    // therefore still parses, and the failure comes from the body.
    for (size_t i = header.headerSize + 13; i < stream.size(); i += 7)
        stream[i] ^= 0x5A;

    ConsoleCapture console;
    AssetBundleCreateRequest* request = StartAssetBundleCreateRequest(stream.data(), stream.size());
    GetPreloadManager().WaitUntilIdle();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(0, request->GetAssetBundleInstanceID());
    EXPECT_NE(std::string::npos, console.Text().find("Failed to load asset bundle")) << console.Text();
    EXPECT_FALSE(Manager().IsFileLoaded("CAB-memory1"));
    request->Release();
}

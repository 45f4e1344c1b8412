/*
 * Tests the tag and layer tables through TagManager's static lookups and through its serialized
 * form. The helpers build the expected byte layout by hand, independently of the writer, so
 * reading and writing are each checked against the same description. The lookup tables are shared
 * by the whole process and not held per manager object, which is why a test reads into one manager
 * and then queries the class. The fixture restores the built-in names before each test.
 */
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"

namespace
{

typedef ClassRegistryFixture TagsTest;

// Appends a little-endian length, the characters and zero padding. The padding looks at the size
// of the whole vector, so it is right only if the string starts on a multiple of four; the
// four-byte count and the padded strings before it ensure that.
void AppendString(std::vector<UInt8>& bytes, const std::string& text)
{
    UInt32 size = UInt32(text.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(UInt8(size >> (8 * i)));
    bytes.insert(bytes.end(), text.begin(), text.end());
    while (bytes.size() % 4)
        bytes.push_back(0);
}

// The tag list carries its own count, while the layers are written as exactly kNumLayers strings
// with no count. Missing layers become empty strings of four zero bytes, so a short or empty layer
// list still gives a full-length image.
std::vector<UInt8> TagManagerBytes(const std::vector<std::string>& tags, const std::vector<std::string>& layers)
{
    std::vector<UInt8> bytes;
    UInt32 count = UInt32(tags.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(UInt8(count >> (8 * i)));
    for (const std::string& tag : tags)
        AppendString(bytes, tag);
    for (int i = 0; i < kNumLayers; ++i)
        AppendString(bytes, i < int(layers.size()) ? layers[i] : std::string());
    return bytes;
}

// Returns whether the read succeeded, leaving the caller to decide if failure is expected. The
// names it registers stay in the shared tables after the reader is gone.
bool ReadTagManager(TagManager& manager, const std::vector<UInt8>& bytes)
{
    MemoryCacheReader reader(bytes);
    BinaryTransferReader transfer;
    transfer.InitRead(reader, 0, bytes.size(), 0);
    manager.TransferRead(transfer);
    return !transfer.HasFailed();
}

std::vector<UInt8> WriteTagManager(TagManager& manager)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, 0);
    manager.TransferWrite(transfer);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

} // namespace

TEST_F(TagsTest, BuiltInTagsAndLayersMapBothWays)
{
    struct TagCase
    {
        const char* name;
        int id;
    };
    // The lower-case "player" expects -1 because lookups are case-sensitive. ID 4 has no built-in
    // tag and gives an empty name, as does 20000 while no project tags are loaded.
    const TagCase tags[] = {{"Untagged", 0}, {"Respawn", 1},    {"Finish", 2},         {"EditorOnly", 3},
                            {"MainCamera", 5}, {"Player", 6}, {"GameController", 7}, {"player", -1}};
    for (const TagCase& c : tags)
    {
        EXPECT_EQ(c.id, TagManager::TagNameToID(c.name)) << c.name;
        if (c.id >= 0)
        {
            EXPECT_EQ(c.name, TagManager::TagIDToName(c.id));
        }
    }
    EXPECT_EQ("", TagManager::TagIDToName(4));
    EXPECT_EQ("", TagManager::TagIDToName(20000));

    const TagCase layers[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
                              {"water", -1}};
    for (const TagCase& c : layers)
        EXPECT_EQ(c.id, TagManager::LayerNameToIndex(c.name)) << c.name;
    EXPECT_EQ("Water", TagManager::LayerIndexToName(4));
    EXPECT_EQ("", TagManager::LayerIndexToName(3));
    EXPECT_EQ(0, TagManager::DefaultLayer());
}

TEST_F(TagsTest, LayerIndicesOutsideTheTableGiveEmptyNames)
{
    // 32 is the first index past the table and -1 the first before it. A new capture in each round
    // makes every index produce its own message.
    for (int index : {32, -1, -100, 1000})
    {
        LogCapture log;
        EXPECT_EQ("", TagManager::LayerIndexToName(index)) << index;
        EXPECT_TRUE(log.Contains("Layer index out of bounds")) << index;
    }
}

TEST_F(TagsTest, ProjectTagsAndLayersAreReadAfterTheDefaults)
{
    TagManager* manager = Object::Produce<TagManager>();
    std::vector<std::string> layers(kNumLayers);
    // Three cases in one image: an attempt to rename a built-in layer, a new name in a free slot,
    // and a name that layer 0 already holds.
    layers[0] = "Renamed";
    layers[8] = "Tiles";
    layers[9] = "Default";
    std::vector<UInt8> bytes = TagManagerBytes({"Enemy", "Ally", ""}, layers);
    {
        LogCapture log;
        ASSERT_TRUE(ReadTagManager(*manager, bytes));
        EXPECT_TRUE(log.Contains("Default GameObject BitMask: Default already registered"));
    }
    // Project tags are numbered from 20000 by their place in the list, so "Ally", second in line,
    // gets 20001. The empty third entry takes 20002 like any other tag.
    EXPECT_EQ(20000, TagManager::TagNameToID("Enemy"));
    EXPECT_EQ(20001, TagManager::TagNameToID("Ally"));
    EXPECT_EQ("", TagManager::TagIDToName(20002));
    EXPECT_EQ(20002, TagManager::TagNameToID(""));
    EXPECT_EQ(6, TagManager::TagNameToID("Player"));
    // Built-in layers cannot be renamed by data.
    EXPECT_EQ("Default", TagManager::LayerIndexToName(0));
    EXPECT_EQ(0, TagManager::LayerNameToIndex("Default"));
    // The name was taken, but layer 9 still carries it.
    EXPECT_EQ("Default", TagManager::LayerIndexToName(9));
    EXPECT_EQ(8, TagManager::LayerNameToIndex("Tiles"));

    // Writing gives the same tag list back; the layers as they now are.
    std::vector<std::string> written = layers;
    // Slots 1, 2 and 4 were empty in the input, yet the built-in names are written back there;
    // slots 8 and 9 come back as they were read.
    written[0] = "Default";
    written[1] = "TransparentFX";
    written[2] = "Ignore Raycast";
    written[4] = "Water";
    EXPECT_EQ(TagManagerBytes({"Enemy", "Ally", ""}, written), WriteTagManager(*manager));
    DeleteObject(manager);
}

TEST_F(TagsTest, WritingWithoutProjectTagsStoresOneEmptyName)
{
    TagManager* manager = Object::Produce<TagManager>();
    std::vector<UInt8> bytes = WriteTagManager(*manager);
    std::vector<std::string> layers(kNumLayers);
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    // With no project tags the list is not empty: it has a count of 1 followed by one empty
    // string.
    EXPECT_EQ(TagManagerBytes({""}, layers), bytes);
    DeleteObject(manager);
}

TEST_F(TagsTest, DuplicateTagsKeepTheFirstAndAreLogged)
{
    LogCapture log;
    // Name to ID and ID to name are filled separately. Here the name is taken, so "Player" still
    // maps to 6, but ID 20000 was free and receives the name.
    TagManager::RegisterTag(20000, "Player");
    EXPECT_TRUE(log.Contains("Default GameObject Tag: Player already registered"));
    TagManager::RegisterTag(6, "Hero");
    EXPECT_TRUE(log.Contains("Default GameObject Tag for name: Hero already registered"));
    EXPECT_EQ(6, TagManager::TagNameToID("Player"));
    EXPECT_EQ("Player", TagManager::TagIDToName(6));
    EXPECT_EQ("Player", TagManager::TagIDToName(20000));
    // The name was new, so it is entered; the ID keeps its first name.
    EXPECT_EQ(6, TagManager::TagNameToID("Hero"));
}

TEST_F(TagsTest, ATruncatedTagManagerKeepsOnlyTheDefaults)
{
    TagManager* manager = Object::Produce<TagManager>();
    std::vector<UInt8> bytes = TagManagerBytes({"Enemy", ""}, {});
    // The count and two tags take 4 + 12 + 4 = 20 bytes and each empty layer 4. With ten or more
    // layers, half the image still holds both tags whole, so the test shows that tags already read
    // are not registered when the rest fails.
    bytes.resize(bytes.size() / 2);
    {
        LogCapture log;
        EXPECT_FALSE(ReadTagManager(*manager, bytes));
    }
    EXPECT_EQ(-1, TagManager::TagNameToID("Enemy"));
    EXPECT_EQ(6, TagManager::TagNameToID("Player"));
    DeleteObject(manager);
}

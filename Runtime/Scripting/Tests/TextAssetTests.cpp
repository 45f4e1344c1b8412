/*
 * Checks what a TextAsset keeps of the text it is given and how its fields look as bytes. The
 * fixture sets up the class and one fresh asset for each test. One test drives the three setters
 * and reads the content back; the other two pass the asset through WriteObjectBytes and compare
 * fields or exact bytes.
 */
#include "Runtime/Scripting/TextAsset.h"

#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/TransferRoundTrip.h"

namespace
{
class TextAssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        Object::RegisterClassCallbacks(kTextAssetClassID, TextAsset::RegisterClass, nullptr, nullptr, nullptr);
        Object::InitializeAllClasses();
        asset = Object::Produce<TextAsset>();
        ASSERT_NE(nullptr, asset);
    }
    void TearDown() override { DeleteObject(asset); }

    TextAsset* asset = nullptr;
};
} // namespace

TEST_F(TextAssetTest, InvalidTextKeepsOnlyLowBytesUnlessKeptAsIs)
{
    // The cases share one asset, so each also shows that SetScriptText replaces the content of the
    // case before.
    struct Case
    {
        std::string text;
        bool keepAsIs;
        std::string stored;
    } cases[] = {
        {"abc", false, "abc"},
        {"a\xff" "b", false, "ab"},
        {"a\xff" "b", true, "a\xff" "b"},
        {"\x7f" "x", false, "\x7f" "x"},                  // valid text keeps byte 127
        {"\x7f" "x\xc3", false, "x"},                     // invalid text drops it
        {"caf\xc3\xa9", false, "caf\xc3\xa9"},            // valid multi-byte text stays
        {"\xc0\xaf", false, ""},                          // overlong form
        {"\xed\xa0\x80", false, ""},                      // surrogate
        {std::string("a\0\xff", 3), false, std::string("a\0\xff", 3)}, // judged up to the first NUL, as the runtime does
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(asset->SetScriptText(c.text, c.keepAsIs));
        EXPECT_EQ(c.stored, asset->GetScript());
    }
    // The checked setter passes keepAsIs as false, so 0xFE goes; SetScript below stores the same
    // kind of byte untouched.
    asset->SetScriptTextChecked("t\xfe");
    EXPECT_EQ("t", asset->GetScript());
    asset->SetScript("raw\xfe");
    EXPECT_EQ("raw\xfe", asset->GetScript());
}

TEST_F(TextAssetTest, BinaryContentSurvivesWriteAndRead)
{
    // Holds each byte value once, starting with NUL, so a copy that stops at a NUL or filters high
    // bytes would show.
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary.push_back((char)i);
    asset->SetName("table");
    asset->SetScript(binary);
    asset->SetPathName("Assets/Data/table.bytes");
    std::vector<UInt8> bytes = WriteObjectBytes(*asset);

    TextAsset* copy = Object::Produce<TextAsset>();
    EXPECT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ(binary, copy->GetScript());
    EXPECT_EQ("Assets/Data/table.bytes", copy->GetPathName());
    EXPECT_STREQ("table", copy->GetName());
    EXPECT_EQ(bytes, WriteObjectBytes(*copy));
    DeleteObject(copy);
}

// Reader and writer share one Transfer routine, so a round trip would still pass with the two
// fields swapped. Only the literal bytes pin the order.
TEST_F(TextAssetTest, StoredFormHasContentBeforePath)
{
    asset->SetScript("ab");
    asset->SetPathName("p");
    std::vector<UInt8> bytes = WriteObjectBytes(*asset);
    // name "" (length 0), script "ab" padded to 4, path "p" padded to 4.
    std::vector<UInt8> expected = {0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 0, 1, 0, 0, 0, 'p', 0, 0, 0};
    EXPECT_EQ(expected, bytes);
    EXPECT_EQ("", asset->GetScriptClassName());
    EXPECT_EQ(kTextAssetClassID, asset->GetClassID());
}

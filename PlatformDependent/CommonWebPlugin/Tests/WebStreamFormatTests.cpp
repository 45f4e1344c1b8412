/*
 * Checks the web stream header, directory and checksum code by building bytes with the writing
 * functions and reading them back. Header tests go through MakeHeader and Parse, then damage or
 * shorten the built bytes to see which result code comes out. Directory tests pack small files
 * with BuildWebStreamData and feed them to a stream in one piece, so the offsets can be worked out
 * by hand. The checksum tests compare against published values for short texts.
 */
#include "PlatformDependent/CommonWebPlugin/Checksums.h"
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Builds the header twice in effect: headerSize is still 0 when the length is measured, which is
// fine because the field takes four bytes whatever its value. The measuring call must come after
// the texts and levels are set, since they decide the length: 50 bytes for version 1, 54 for
// version 2 and 58 for version 3.
AssetBundleHeader MakeHeader(uint32_t version, bool compressed)
{
    AssetBundleHeader header;
    header.streamVersion = version;
    header.compressed = compressed;
    header.firstText = "ab";
    header.secondText = "c";
    header.sizeField = 77;
    header.requiredLevelCount = 1;
    header.levels = {{10, 20}, {30, 40}};
    header.headerSize = uint32_t(BuildWebStreamHeader(header).size());
    header.completeFileSize = 1234;
    return header;
}

// Passing a length below bytes.size() plays a download that has only partly arrived.
int Parse(const std::vector<uint8_t>& bytes, size_t length, AssetBundleHeader& out)
{
    return ParseWebStreamHeader(out, bytes.data(), bytes.data() + length);
}

// A sink that keeps everything in one block, for directory and CRC checks.
class TestStream : public UncompressedFileStream
{
public:
    explicit TestStream(const std::vector<uint8_t>& data) : UncompressedFileStream(uint32_t(data.size()))
    {
        FeedData(data.data(), uint32_t(data.size()));
    }
};
} // namespace

TEST(WebStreamHeader, ParsesEveryVersionAndKeepsItsFields)
{
    for (uint32_t version : {1u, 2u, 3u})
    {
        for (bool compressed : {true, false})
        {
            AssetBundleHeader written = MakeHeader(version, compressed);
            std::vector<uint8_t> bytes = BuildWebStreamHeader(written);
            AssetBundleHeader read;
            ASSERT_EQ(kWebStreamParsed, Parse(bytes, bytes.size(), read)) << version;
            EXPECT_TRUE(read.parsed);
            EXPECT_EQ(compressed, read.compressed);
            EXPECT_EQ(version, read.streamVersion);
            EXPECT_EQ("ab", read.firstText);
            EXPECT_EQ("c", read.secondText);
            EXPECT_EQ(77u, read.sizeField);
            EXPECT_EQ(bytes.size(), read.headerSize);
            // Version 1 has no field for the complete file size, so the 1234 set by MakeHeader is
            // not written and reads back as 0.
            EXPECT_EQ(version == 1 ? 0u : 1234u, read.completeFileSize);
            EXPECT_EQ(written.levels, read.levels);
        }
    }
}

TEST(WebStreamHeader, EveryTruncationAsksForMoreData)
{
    for (uint32_t version : {1u, 2u, 3u})
    {
        std::vector<uint8_t> bytes = BuildWebStreamHeader(MakeHeader(version, true));
        // Every prefix counts, from no bytes up to one byte short. Cuts before the end of the
        // headerSize field fail a field read; later cuts fail because headerSize is larger than
        // the bytes given.
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            AssetBundleHeader read;
            EXPECT_EQ(kWebStreamNeedsMoreData, Parse(bytes, length, read)) << "version " << version << " length " << length;
            EXPECT_FALSE(read.parsed);
        }
    }
}

TEST(WebStreamHeader, RejectsWhatIsNoWebStream)
{
    // The sums in the cases are byte offsets: signature with NUL 9, version 4, "ab" 3, "c" 2,
    // sizeField 4, which puts headerSize at 22 to 25 and requiredLevelCount at 26 to 29. Numbers
    // are big-endian, so the last byte is the lowest: offset 29 set to 5 asks for 5 of 2 levels,
    // offset 24 set to 0x7F claims 32562 bytes, and offset 25 set to 8 ends the header inside its
    // 50 bytes of fields. Changing a signature letter keeps its length, so no offset moves.
    struct Case
    {
        const char* what;
        void (*change)(std::vector<uint8_t>&);
        int expected;
    } cases[] = {
        {"wrong signature", [](std::vector<uint8_t>& b) { b[5] = 'X'; }, kWebStreamNotAWebStream},
        {"required above count", [](std::vector<uint8_t>& b) { b[9 + 4 + 3 + 2 + 4 + 4 + 3] = 5; }, kWebStreamNotAWebStream},
        {"header size past the bytes", [](std::vector<uint8_t>& b) { b[9 + 4 + 3 + 2 + 4 + 2] = 0x7F; }, kWebStreamNeedsMoreData},
        {"header size inside the fields", [](std::vector<uint8_t>& b) { b[9 + 4 + 3 + 2 + 4 + 3] = 8; }, kWebStreamNotAWebStream},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = BuildWebStreamHeader(MakeHeader(1, true));
        c.change(bytes);
        AssetBundleHeader read;
        EXPECT_EQ(c.expected, Parse(bytes, bytes.size(), read)) << c.what;
    }
}

TEST(WebStreamHeader, HugeLevelCountDoesNotAllocateBeforeTheBytesArrive)
{
    std::vector<uint8_t> bytes = BuildWebStreamHeader(MakeHeader(2, true));
    // The level count sits at offset 30, right after requiredLevelCount. The count becomes
    // 0xFFFFFFF0, while only 20 bytes follow it in this 54-byte header, so the parser has to stop
    // before it resizes the table.
    size_t countAt = 9 + 4 + 3 + 2 + 4 + 4 + 4;
    bytes[countAt] = 0xFF; bytes[countAt + 1] = 0xFF; bytes[countAt + 2] = 0xFF; bytes[countAt + 3] = 0xF0;
    bytes[countAt - 1] = 1;
    // The header size must cover the buffer for the table to be looked at.
    AssetBundleHeader read;
    EXPECT_EQ(kWebStreamNeedsMoreData, Parse(bytes, bytes.size(), read));
    EXPECT_TRUE(read.levels.empty());
}

TEST(Checksums, KnownValues)
{
    EXPECT_EQ(0x352441C2u, CRC32Finish(CRC32Update(CRC32Init(), "abc", 3)));
    EXPECT_EQ(0xCBF43926u, CRC32Finish(CRC32Update(CRC32Init(), "123456789", 9)));
    // With no input, finishing has to cancel the starting value exactly.
    EXPECT_EQ(0u, CRC32Finish(CRC32Init()));
    // Split updates give the same value as one.
    uint32_t crc = CRC32Update(CRC32Init(), "1234", 4);
    EXPECT_EQ(0xCBF43926u, CRC32Finish(CRC32Update(crc, "56789", 5)));

    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", ComputeSHA1HexString("abc", 3));
    EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", ComputeSHA1HexString("", 0));
    // These 56 bytes leave no room in a 64-byte SHA-1 block for the padding byte and the 8-byte
    // length, so the padding spills into a second block.
    const char* two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ("84983e441c3bd26ebaae4aa1f95129e5e54670f1", ComputeSHA1HexString(two, strlen(two)));
}

TEST(WebStreamDirectory, ReadsEntriesAndFailsOnTruncation)
{
    // The directory takes 4 + (8 + 8) + (13 + 8) = 41 bytes, so the files lie at 41 to 44 and 44
    // to 46, with the end exclusive. Offsets count from the start of the data, directory included.
    std::vector<WebStreamEntry> files = {{"CAB-one", {1, 2, 3}}, {"CAB-two.resS", {4, 5}}};
    std::vector<uint8_t> data = BuildWebStreamData(files);
    TestStream stream(data);
    ASSERT_TRUE(ReadDirectory(stream, data.data(), uint32_t(data.size())));
    ASSERT_EQ(2u, stream.GetFileList().size());
    EXPECT_EQ("CAB-two.resS", stream.GetFileList()[1].name);
    EXPECT_EQ(data.size() - 2, stream.GetFileList()[1].start);
    EXPECT_EQ(data.size(), stream.GetFileList()[1].end);

    // Cut inside the second name: the first entry stays, the error is set.
    uint32_t cut = 4 + 8 + 8 + 3;
    // The cut of 23 bytes covers the count, the whole first entry and three letters of the second
    // name.
    TestStream truncated(data);
    EXPECT_FALSE(ReadDirectory(truncated, data.data(), cut));
    EXPECT_EQ(1u, truncated.GetFileList().size());
    EXPECT_EQ("Invalid Tavro Web File (Can't read Directory).", truncated.GetError());

    // No files still gives four bytes, a count of zero. That is a valid directory, whereas three
    // bytes cannot even hold the count.
    std::vector<uint8_t> empty = BuildWebStreamData({});
    TestStream none(empty);
    EXPECT_TRUE(ReadDirectory(none, empty.data(), uint32_t(empty.size())));
    EXPECT_TRUE(none.GetFileList().empty());
    EXPECT_FALSE(ReadDirectory(none, empty.data(), 3));
}

TEST(WebStreamDirectory, CRCCoversFileBytesInDirectoryOrder)
{
    std::vector<WebStreamEntry> files = {{"a", {'a', 'b'}}, {"b", {'c'}}};
    std::vector<uint8_t> data = BuildWebStreamData(files);
    uint32_t abc = CRC32Finish(CRC32Update(CRC32Init(), "abc", 3));

    struct Case
    {
        // An expected value of 0 passes although the files' CRC differs from it, so 0 means no
        // check. The last case takes the CRC over all 27 bytes, the 24 of the directory included,
        // and must fail because only the three file bytes count.
        uint32_t expected;
        bool fails;
    } cases[] = {{0, false}, {abc, false}, {abc ^ 1, true},
                 {CRC32Finish(CRC32Update(CRC32Init(), data.data(), data.size())), true}};
    for (const Case& c : cases)
    {
        TestStream stream(data);
        stream.SetExpectedCRC(c.expected);
        stream.Finish();
        EXPECT_EQ(c.fails, stream.HasError()) << std::hex << c.expected;
        if (c.fails)
        {
            EXPECT_NE(std::string::npos, stream.GetError().find("CRC Mismatch. Expected")) << stream.GetError();
        }
    }
}

TEST(WebStreamDirectory, EntryPastTheDataFailsTheStream)
{
    // The directory is complete at 14 bytes and the file should end at 17, but only 16 remain. The
    // names read fine, so the failure comes from the entry's range.
    std::vector<uint8_t> data = BuildWebStreamData({{"a", {1, 2, 3}}});
    data.pop_back();
    UncompressedFileStream stream(uint32_t(data.size()));
    stream.FeedData(data.data(), uint32_t(data.size()));
    stream.Finish();
    EXPECT_EQ("Invalid Tavro Web File (Can't read Directory).", stream.GetError());
}

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializeObjectTestSupport.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"

// A serialized file inside a web stream or a bundle starts wherever the
// container put it; its fields' padding counts from the file's own start.

namespace
{
const size_t kWebBlockSize = 102400;

std::vector<UInt8> SampleFile()
{
    SampleRecord record = MakeSampleRecord();
    std::vector<UInt8> data;
    MemoryCacheWriter writer(data);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, 0);
    record.Transfer(transfer);
    transfer.CompleteWriting();

    SerializedFileWriter file;
    file.AddObject(1, 1, data);
    std::vector<UInt8> bytes;
    file.WriteToVector(bytes);
    return bytes;
}

void ReadSample(BinaryTransferReader& transfer, void* user)
{
    static_cast<SampleRecord*>(user)->Transfer(transfer);
}

size_t DataOffset(const std::vector<UInt8>& file)
{
    return (size_t(file[12]) << 24) | (size_t(file[13]) << 16) | (size_t(file[14]) << 8) | file[15];
}

void ExpectSampleReads(SerializedFile& file, size_t offset)
{
    ASSERT_EQ(1u, file.GetObjects().size()) << "offset " << offset;
    const SerializedObjectEntry& entry = file.GetObjects()[0];
    SampleRecord record;
    size_t bytesRead = 0;
    EXPECT_TRUE(file.ReadObjectData(entry, 0, ReadSample, &record, bytesRead)) << "offset " << offset;
    EXPECT_EQ(entry.byteSize, bytesRead) << "offset " << offset;
    EXPECT_EQ(MakeSampleRecord(), record) << "offset " << offset;
}
} // namespace

TEST(EmbeddedFileAlignment, AFileInAMemoryStreamReadsAtEveryOffset)
{
    std::vector<UInt8> file = SampleFile();
    for (size_t offset = 0; offset < 8; offset++)
    {
        ConsoleCapture console;
        // Bytes around the file that a shifted read would pick up.
        std::vector<UInt8> stream(offset, 0xEE);
        stream.insert(stream.end(), file.begin(), file.end());
        stream.insert(stream.end(), 16, 0xEE);
        SerializedFile serialized;
        ASSERT_TRUE(serialized.InitializeReadFromReader(
            std::unique_ptr<CacheReaderBase>(new MemoryCacheReader(stream)), offset, 0))
            << "offset " << offset;
        ExpectSampleReads(serialized, offset);
        EXPECT_EQ("", console.Text()) << "offset " << offset;
    }
}

// The web stream hands its data to the persistent manager as a list of
// 100 KiB blocks; the file is placed so its object crosses a block end.
TEST(EmbeddedFileAlignment, AFileInWebStreamBlocksReadsAtEveryOffsetAcrossABlockEnd)
{
    std::vector<UInt8> file = SampleFile();
    size_t objectMiddle = DataOffset(file) + 20;
    for (size_t offset = 0; offset < 8; offset++)
    {
        ConsoleCapture console;
        std::vector<UInt8> stream(2 * kWebBlockSize, 0xEE);
        size_t start = kWebBlockSize - objectMiddle + offset;
        std::copy(file.begin(), file.end(), stream.begin() + start);
        UInt8* blocks[2] = {stream.data(), stream.data() + kWebBlockSize};
        SerializedFile serialized;
        ASSERT_TRUE(serialized.InitializeReadFromMemory("web", blocks, stream.size(), start, 0)) << "offset " << offset;
        ExpectSampleReads(serialized, offset);
        EXPECT_EQ("", console.Text()) << "offset " << offset;
    }
}

// A block list whose later blocks were never filled: the header and the
// metadata lie in the first block, the object runs into the missing one.
TEST(EmbeddedFileAlignment, AMissingStreamBlockReadsAsCorruptData)
{
    std::vector<UInt8> file = SampleFile();
    std::vector<UInt8> first(kWebBlockSize, 0xEE);
    size_t start = kWebBlockSize - DataOffset(file) - 8;
    std::copy(file.begin(), file.begin() + (kWebBlockSize - start), first.begin() + start);
    UInt8* blocks[2] = {first.data(), nullptr};
    ConsoleCapture console;
    SerializedFile serialized;
    ASSERT_TRUE(serialized.InitializeReadFromMemory("web", blocks, 2 * kWebBlockSize, start, 0));
    ASSERT_EQ(1u, serialized.GetObjects().size());
    SampleRecord record;
    size_t bytesRead = 0;
    EXPECT_FALSE(serialized.ReadObjectData(serialized.GetObjects()[0], 0, ReadSample, &record, bytesRead));
    EXPECT_TRUE(console.Contains("is corrupted!"));
}

// A bundle file on disk: its serialized files are read through the file
// cache, in blocks of 7168 bytes, at the entry's offset.
TEST(EmbeddedFileAlignment, AFileInsideADiskFileReadsAtEveryOffset)
{
    std::vector<UInt8> file = SampleFile();
    std::string path = "/tmp/tavro-embedded-" + std::to_string(getpid()) + ".bundle";
    for (size_t offset = 0; offset < 8; offset++)
    {
        ConsoleCapture console;
        size_t start = FileCacherRead::kSerializedFileCacheSize - DataOffset(file) - 8 + offset;
        std::vector<UInt8> stream(start, 0xEE);
        stream.insert(stream.end(), file.begin(), file.end());
        FILE* out = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, out);
        ASSERT_EQ(stream.size(), fwrite(stream.data(), 1, stream.size(), out));
        fclose(out);
        SerializedFile serialized;
        ASSERT_TRUE(serialized.InitializeRead(path, nullptr, FileCacherRead::kSerializedFileCacheSize, 2, 0, start))
            << "offset " << offset;
        ExpectSampleReads(serialized, offset);
        EXPECT_EQ("", console.Text()) << "offset " << offset;
    }
    remove(path.c_str());
}

TEST(EmbeddedFileAlignment, CursorAlignsFromItsOrigin)
{
    std::vector<UInt8> bytes(32, 0);
    MemoryCacheReader reader(bytes);
    struct Case
    {
        size_t origin;
        size_t start;
        size_t read;
        size_t expected;
    };
    const Case cases[] = {
        {0, 5, 0, 8},  // a cursor without an origin pads to the stream's multiples of four
        {5, 5, 0, 5},  // at the origin nothing moves
        {5, 5, 1, 9},  // one byte in, three bytes of padding
        {6, 6, 4, 10}, // four bytes in is aligned already
        {3, 6, 2, 11}, // the range may start after the origin
    };
    for (const Case& c : cases)
    {
        CacheWrapReader cursor;
        cursor.InitRead(reader, c.start, 20, c.origin);
        cursor.Skip(c.read);
        cursor.Align();
        EXPECT_EQ(c.expected, cursor.End()) << "origin " << c.origin << " start " << c.start;
    }
}

namespace
{
class EmbeddedFileLoading : public PersistentFixture
{
};
} // namespace

// The path a downloaded bundle takes: the persistent manager opens a file
// inside the stream's blocks and loads an object from it.
TEST_F(EmbeddedFileLoading, AnAssetLoadsFromAFileAtAnyOffsetInStreamBlocks)
{
    TestAsset* asset = Make<TestAsset>(41, "odd");
    asset->m_Numbers = {5, 6, 7};
    ASSERT_TRUE(Manager().MakeObjectPersistent(asset->GetInstanceID(), PathIn("bundled.assets"), 1));
    ASSERT_TRUE(Manager().WriteFile(PathIn("bundled.assets")));
    std::vector<UInt8> file = ReadFileBytes(PathIn("bundled.assets"));
    ASSERT_FALSE(file.empty());
    RestartManager();

    std::vector<UInt8> stream(2 * kWebBlockSize, 0xEE);
    UInt8* blocks[2] = {stream.data(), stream.data() + kWebBlockSize};
    for (size_t offset = 0; offset < 8; offset++)
    {
        size_t start = kWebBlockSize - DataOffset(file) - 8 + offset;
        std::copy(file.begin(), file.end(), stream.begin() + start);
        std::string name = "stream file " + std::to_string(offset);
        ConsoleCapture console;
        ASSERT_TRUE(Manager().LoadFileFromMemory(name, blocks, start, stream.size())) << "offset " << offset;
        TestAsset* loaded =
            dynamic_cast<TestAsset*>(LoadPersistentObject(Manager().PathAndLocalIDToInstanceID(name, 1)));
        ASSERT_NE(nullptr, loaded) << "offset " << offset;
        EXPECT_EQ(41, loaded->m_Value) << "offset " << offset;
        EXPECT_EQ("odd", loaded->m_Name) << "offset " << offset;
        EXPECT_EQ((std::vector<SInt32>{5, 6, 7}), loaded->m_Numbers) << "offset " << offset;
        EXPECT_EQ("", console.Text()) << "offset " << offset;
        Manager().UnloadStream(name);
        std::fill(stream.begin(), stream.end(), 0xEE);
    }
}

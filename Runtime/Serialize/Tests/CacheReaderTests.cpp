/*
 * Tests the read and write cursors together with the block stores beneath them: blocks in memory,
 * a growing byte array and a cached file. A read cursor is given a start and a size by InitRead
 * and finished with End, while a write cursor is finished with CompleteWriting. Tests that use
 * FileCacherRead directly lock a block, look at its bytes and unlock it by the same number. Source
 * bytes follow a simple pattern of their position, so the expected content can be worked out from
 * an offset.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <numeric>
#include <unistd.h>

#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"

namespace
{
// A stream in blocks of 8 bytes holding 0, 1, 2, ...
struct BlockStream
{
    // The blocks are pointers into data, not copies. The reader is declared last and so destroyed
    // first, before the memory it was given. Byte values repeat after 256, so shorter streams have
    // a different value at each position.
    explicit BlockStream(size_t length, size_t blockSize = 8) : data(length)
    {
        std::iota(data.begin(), data.end(), 0);
        for (size_t at = 0; at < length; at += blockSize)
            blocks.push_back(data.data() + at);
        reader.reset(new MemoryCacherReadBlocks(blocks.data(), length, blockSize));
    }
    std::vector<UInt8> data;
    std::vector<UInt8*> blocks;
    std::unique_ptr<MemoryCacherReadBlocks> reader;
};

std::string WriteTempFile(const std::vector<UInt8>& bytes)
{
    // mkstemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal. The file stays on disk until the caller unlinks it.
    char path[] = "/tmp/tavro-cache-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ((ssize_t)bytes.size(), write(fd, bytes.data(), bytes.size()));
    close(fd);
    return path;
}
} // namespace

TEST(CacheWrapReader, ValueAcrossBlockEndTakesBothBlocks)
{
    BlockStream stream(32);
    CacheWrapReader cursor;
    // The range starts two bytes before the end of the first block, so the value takes bytes 6 and
    // 7 from block 0 and 8 and 9 from block 1. Read as little-endian that is 0x09080706.
    cursor.InitRead(*stream.reader, 6, 20);
    UInt32 value = 0;
    cursor.ReadValue(value);
    EXPECT_EQ(0x09080706u, value);
    EXPECT_EQ(10u, cursor.GetPosition());
    EXPECT_FALSE(cursor.IsOutOfRange());
    cursor.End();
}

TEST(CacheWrapReader, ReadingToRangeEndIsAllowedOneMoreByteIsNot)
{
    BlockStream stream(32);
    ConsoleCapture console;
    CacheWrapReader cursor;
    // The range is [4, 12), which two 4-byte reads use up exactly. The stream itself goes on to
    // 32, so it is the range and not the end of the data that stops the next read.
    cursor.InitRead(*stream.reader, 4, 8);
    UInt32 a = 0, b = 0;
    cursor.ReadValue(a);
    cursor.ReadValue(b);
    EXPECT_EQ(0x07060504u, a);
    EXPECT_EQ(0x0B0A0908u, b);
    EXPECT_FALSE(cursor.IsOutOfRange());
    EXPECT_EQ("", console.Text());

    // Starts nonzero so that the 0 expected below shows the failed read cleared it. The message
    // compares the position after the read, 13, with the range end, 12.
    UInt8 extra = 0xAA;
    cursor.ReadValue(extra);
    EXPECT_TRUE(cursor.IsOutOfRange());
    EXPECT_EQ(0, extra);
    EXPECT_TRUE(console.Contains("The file 'none' is corrupted! Remove it and launch tavro again!\n"
                                 "[Position out of bounds! 13 > 12]"));
    // Every later read yields zeros and reports nothing more.
    std::string before = console.Text();
    UInt32 later = 0xFFFFFFFF;
    cursor.ReadValue(later);
    EXPECT_EQ(0u, later);
    EXPECT_EQ(before, console.Text());
    cursor.End();
}

TEST(CacheWrapReader, InlineReadsNeverRunIntoTheNextObject)
{
    // Range [0, 6) inside one 8-byte block: the 4-byte read at 4 would fit the
    // block but not the range.
    BlockStream stream(16);
    ConsoleCapture console;
    CacheWrapReader cursor;
    cursor.InitRead(*stream.reader, 0, 6);
    UInt32 a = 0, b = 0xFFFFFFFF;
    cursor.ReadValue(a);
    // Would cover bytes 4 to 7, past the range end at 6. The whole value must come back as zero,
    // not just the two bytes outside.
    cursor.ReadValue(b);
    EXPECT_EQ(0u, b);
    EXPECT_TRUE(cursor.IsOutOfRange());
    cursor.End();
}

TEST(CacheWrapReader, ReadDirectCrossesManyBlocksAndMatchesSource)
{
    BlockStream stream(200);
    // The cases cover the whole stream, a start and end inside blocks (3 to 153), whole blocks
    // only (8 to 72), the last byte of a block, an end on a block boundary (5 to 16) and the tail
    // of the stream.
    const struct
    {
        size_t start, size;
    } cases[] = {{0, 200}, {3, 150}, {8, 64}, {7, 1}, {5, 11}, {190, 10}};
    for (const auto& c : cases)
    {
        CacheWrapReader cursor;
        cursor.InitRead(*stream.reader, c.start, c.size);
        std::vector<UInt8> out(c.size, 0xEE);
        cursor.ReadDirect(out.data(), c.size);
        EXPECT_FALSE(cursor.IsOutOfRange()) << c.start << "+" << c.size;
        EXPECT_EQ(std::vector<UInt8>(stream.data.begin() + c.start, stream.data.begin() + c.start + c.size), out);
        // End returns the position in the stream, not the count of bytes read: 153 for the case
        // {3, 150}.
        EXPECT_EQ(c.start + c.size, cursor.End());
    }
}

TEST(CacheWrapReader, HugeSizesDoNotWrapPastTheStream)
{
    BlockStream stream(32);
    ConsoleCapture console;
    CacheWrapReader cursor;
    // Added plainly, 4 + SIZE_MAX wraps round to 3, which lies before the start. The cursor has to
    // keep to the stream's 32 bytes instead.
    cursor.InitRead(*stream.reader, 4, SIZE_MAX);
    std::vector<UInt8> out(64, 0xEE);
    // Runs from 4 to 44, past the stream's end at 32. Checking bytes 0 and 39 shows that the
    // request is zeroed from its first byte to its last, even though 28 of its bytes exist.
    cursor.ReadDirect(out.data(), 40);
    EXPECT_TRUE(cursor.IsOutOfRange());
    EXPECT_EQ(std::vector<UInt8>(64, 0).size(), out.size());
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0, out[39]);
    cursor.End();
}

TEST(CacheWrapReader, AlignMovesToNextMultipleOfFour)
{
    BlockStream stream(32);
    const struct
    {
        // A position already on a multiple of four, such as 8, must stay where it is.
        size_t from, to;
    } cases[] = {{5, 8}, {8, 8}, {6, 8}, {7, 8}, {9, 12}};
    for (const auto& c : cases)
    {
        CacheWrapReader cursor;
        cursor.InitRead(*stream.reader, 0, 32);
        cursor.SetPosition(c.from);
        cursor.Align();
        EXPECT_EQ(c.to, cursor.GetPosition()) << c.from;
        cursor.End();
    }
}

TEST(MemoryCacheWriter, CompletesWithExactSizeAndCapacity)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    CacheWrapWriter cursor;
    cursor.InitWrite(writer);
    // The value wraps at 256, so byte 256 is 0 again; the comparison below casts in the same way.
    for (int i = 0; i < 300; i++)
        cursor.WriteValue((UInt8)i);
    EXPECT_TRUE(cursor.CompleteWriting());
    EXPECT_EQ(300u, bytes.size());
    // Equal size and capacity show that no spare room from growing is left once writing is
    // complete.
    EXPECT_EQ(300u, bytes.capacity());
    for (int i = 0; i < 300; i++)
        ASSERT_EQ((UInt8)i, bytes[i]);
}

TEST(MemoryCacheWriter, AlignWritesZeroBytesAndLargeWritesCrossBlocks)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    CacheWrapWriter cursor;
    cursor.InitWrite(writer);
    const UInt8 five[5] = {1, 2, 3, 4, 5};
    cursor.WriteDirect(five, 5);
    cursor.Align();
    // Five bytes are followed by three zeros. The large write therefore starts at 8 and ends at
    // 1008.
    EXPECT_EQ(8u, cursor.GetPosition());
    std::vector<UInt8> big(1000);
    std::iota(big.begin(), big.end(), 0);
    cursor.WriteDirect(big.data(), big.size());
    ASSERT_TRUE(cursor.CompleteWriting());
    ASSERT_EQ(1008u, bytes.size());
    EXPECT_EQ(std::vector<UInt8>({1, 2, 3, 4, 5, 0, 0, 0}), std::vector<UInt8>(bytes.begin(), bytes.begin() + 8));
    EXPECT_EQ(big, std::vector<UInt8>(bytes.begin() + 8, bytes.end()));
}

// The byte array grows and is cut as blocks are written, so its address is
// no stable view of the content: the writer refuses it as every block writer
// does.
TEST(MemoryCacheWriter, RefusesContiguousMemory)
{
    // Filled beforehand so that the last check can show that neither creating the writer nor the
    // refused call alters the array.
    std::vector<UInt8> bytes(16, 7);
    MemoryCacheWriter writer(bytes);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, writer.GetAddressOfMemory());
    EXPECT_TRUE(console.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
    EXPECT_EQ(std::vector<UInt8>(16, 7), bytes);
}

TEST(FileCacherRead, KeepsMaxBlocksAndEvictsLeastRecentlyUsed)
{
    std::vector<UInt8> bytes(10000);
    std::iota(bytes.begin(), bytes.end(), 0);
    std::string path = WriteTempFile(bytes);
    {
        // The inner scope destroys the reader before the file is unlinked. With 1024-byte blocks
        // the 10000 bytes make blocks 0 to 9, and the budget is two.
        FileCacherRead reader(path, 1024, 2);
        UInt8* begin;
        UInt8* end;
        reader.LockCacheBlock(0, &begin, &end);
        reader.UnlockCacheBlock(0);
        reader.LockCacheBlock(1, &begin, &end);
        reader.UnlockCacheBlock(1);
        reader.LockCacheBlock(0, &begin, &end); // 0 is now more recent than 1
        reader.UnlockCacheBlock(0);
        // A third block exceeds the budget, so block 1, the least recently used, has to go. The
        // checks run while block 2 is still locked.
        reader.LockCacheBlock(2, &begin, &end);
        EXPECT_EQ(2u, reader.GetBlocksInMemory());
        EXPECT_TRUE(reader.IsBlockInMemory(0));
        EXPECT_FALSE(reader.IsBlockInMemory(1));
        EXPECT_EQ(bytes[2048], begin[0]);
        reader.UnlockCacheBlock(2);

        // The last block is short and ends at the end of the file.
        reader.LockCacheBlock(9, &begin, &end);
        // The last block holds 10000 - 9216 = 784 bytes.
        EXPECT_EQ(10000 - 9 * 1024, end - begin);
        EXPECT_EQ(bytes[9216], begin[0]);
        reader.UnlockCacheBlock(9);
    }
    unlink(path.c_str());
}

// Without a budget of blocks (the player's files) the last one stays: the
// objects of a file, read one after another, share it instead of each
// reading it again.
TEST(FileCacherRead, WithoutABudgetTheLastBlockStays)
{
    std::vector<UInt8> bytes(3000, 7);
    std::string path = WriteTempFile(bytes);
    {
        FileCacherRead reader(path, 1024, 0);
        UInt8* begin;
        UInt8* end;
        reader.LockCacheBlock(1, &begin, &end);
        UInt8* first = begin;
        reader.UnlockCacheBlock(1);
        EXPECT_EQ(1u, reader.GetBlocksInMemory());
        reader.LockCacheBlock(1, &begin, &end);
        // The same address as before shows that the unlocked block was kept and handed out again.
        EXPECT_EQ(first, begin);
        reader.UnlockCacheBlock(1);
        // Locking another block replaces the one that stayed, so the count remains 1 rather than
        // growing with each block used.
        reader.LockCacheBlock(2, &begin, &end);
        reader.UnlockCacheBlock(2);
        EXPECT_EQ(1u, reader.GetBlocksInMemory());
        EXPECT_TRUE(reader.IsBlockInMemory(2));
    }
    unlink(path.c_str());
}

namespace
{
// A cursor from the file's second byte to its end reads those bytes.
void ExpectCursorReadsAllButTheFirstByte(FileCacherRead& reader, const std::vector<UInt8>& bytes)
{
    CacheWrapReader cursor;
    // Starting at 1 keeps the cursor's range out of step with the block boundaries. End must still
    // return the file's length, 1 + (size - 1).
    cursor.InitRead(reader, 1, bytes.size() - 1);
    std::vector<UInt8> out(bytes.size() - 1);
    cursor.ReadDirect(out.data(), out.size());
    EXPECT_EQ(std::vector<UInt8>(bytes.begin() + 1, bytes.end()), out);
    EXPECT_EQ(bytes.size(), cursor.End());
}
} // namespace

TEST(FileCacherRead, CursorReadsTheWholeFileThroughTheCache)
{
    std::vector<UInt8> bytes(20000);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (UInt8)(i * 7);
    std::string path = WriteTempFile(bytes);
    {
        // The file takes three blocks, of 7168, 7168 and 5664 bytes, against a budget of two, so
        // it does not fit in the cache at once.
        FileCacherRead reader(path, 7168, 2);
        ExpectCursorReadsAllButTheFirstByte(reader, bytes);
    }
    unlink(path.c_str());
}

// Once a large block has mapped the file whole, the blocks are ranges of
// that mapping: the bytes of the file, the last block short, and none read
// into a buffer of its own.
TEST(FileCacherRead, AfterTheWholeFileIsMappedBlocksAreRangesOfTheMapping)
{
    std::vector<UInt8> bytes(10000);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (UInt8)(i * 13);
    std::string path = WriteTempFile(bytes);
    {
        FileCacherRead reader(path, 1024, 2);
        UInt8* begin;
        UInt8* end;
        // Loads one block before the mapping exists. Its count of 1 is the baseline for the check
        // after the loop.
        reader.LockCacheBlock(0, &begin, &end);
        reader.UnlockCacheBlock(0);
        EXPECT_EQ(1u, reader.GetBlocksInMemory());
        FileMapping mapping;
        UInt8* mapped = reader.MapRange(3000, 4000, mapping);
        ASSERT_NE(nullptr, mapped);
        EXPECT_EQ(bytes[3000], mapped[0]);
        // Block 2 starts at 2048, 952 bytes before the offset asked of MapRange, so finding it in
        // the mapping shows that more than the requested range was mapped. Block 9 is the short
        // last one.
        for (size_t block : {size_t(2), size_t(5), size_t(9)})
        {
            reader.LockCacheBlock(block, &begin, &end);
            // mapped points at file offset 3000, so mapped - 3000 is where the file's first byte
            // lies in the mapping.
            EXPECT_EQ(mapped - 3000 + block * 1024, begin) << block;
            ASSERT_EQ(std::min<size_t>(1024, bytes.size() - block * 1024), size_t(end - begin)) << block;
            EXPECT_TRUE(std::equal(begin, end, bytes.begin() + block * 1024)) << block;
            reader.UnlockCacheBlock(block);
        }
        // Still only block 0's buffer: blocks served from the mapping are not counted and do not
        // report as in memory.
        EXPECT_EQ(1u, reader.GetBlocksInMemory());
        EXPECT_FALSE(reader.IsBlockInMemory(2));
        // A cursor over the whole file reads the same bytes through them.
        ExpectCursorReadsAllButTheFirstByte(reader, bytes);
    }
    unlink(path.c_str());
}

TEST(FileCacherRead, MissingFileReportsAndHasNoLength)
{
    // Must exist before the reader, since the constructor itself tries to open the file and logs
    // the failure.
    ConsoleCapture console;
    FileCacherRead reader("/tmp/tavro-does-not-exist/file", 7168, 2);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(0u, reader.GetFileLength());
    EXPECT_TRUE(console.Contains("Could not open file /tmp/tavro-does-not-exist/file for read"));
}

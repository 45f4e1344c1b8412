/*
 * Checks the serialized file format from both sides: files made by SerializedFileWriter or laid
 * out byte by byte are opened, and their tables, object data, console lines and refusal reasons
 * are compared with what is expected. Files held in memory go through Open; two cases use real
 * files under /tmp instead. Object data comes back through ReadObjectData, which hands a transfer
 * to a callback together with a user pointer; ReadRaw, ReadSample and ReadImage are those
 * callbacks. The hand-made layouts contain computed sizes and offsets, so a change to the format
 * means working these out again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/MetadataStream.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/HostileSerializedFiles.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"
#include "Runtime/Serialize/TypeTreeBlob.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
struct OpenResult
{
    std::unique_ptr<SerializedFile> file;
    bool ok;
};

OpenResult Open(const std::vector<UInt8>& bytes, UInt32 options = 0, size_t baseOffset = 0)
{
    OpenResult result;
    // Returned even when parsing fails, because the refusal cases read GetReadProblem and
    // GetObjects from it.
    result.file.reset(new SerializedFile());
    // The reader keeps a pointer into the bytes; keep a copy alive with it.
    static std::vector<std::vector<UInt8>> keep;
    // Growing the outer vector moves the inner ones but leaves their heap buffers in place, so
    // pointers into the bytes of earlier files stay valid. Being static, the vector keeps them
    // until the program ends.
    keep.push_back(bytes);
    result.ok = result.file->InitializeReadFromReader(
        std::unique_ptr<CacheReaderBase>(new MemoryCacheReader(keep.back())), baseOffset, options);
    return result;
}

// Object data through a plain routine that reads raw bytes.
struct RawRead
{
    size_t size;
    std::vector<UInt8> bytes;
};
// The caller sets the size and leaves the buffer empty. The buffer grows here, so one that is
// still empty afterwards shows that this callback did not run.
void ReadRaw(BinaryTransferReader& transfer, void* user)
{
    RawRead& raw = *static_cast<RawRead*>(user);
    raw.bytes.resize(raw.size);
    transfer.GetCachedReader().ReadDirect(raw.bytes.data(), raw.size);
}

// Takes the record by value because Transfer is not const: the same routine fills the fields when
// reading. CompleteWriting ends the transfer before the bytes are handed back.
std::vector<UInt8> Serialize(SampleRecord record)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, 0);
    record.Transfer(transfer);
    transfer.CompleteWriting();
    return bytes;
}

void ReadSample(BinaryTransferReader& transfer, void* user)
{
    static_cast<SampleRecord*>(user)->Transfer(transfer);
}
} // namespace

TEST(SerializedFile, WriterProducesTheSmallestVersion9FileByteForByte)
{
    SerializedFileWriter writer;
    writer.AddObject(1, 1, Twelve());
    std::vector<UInt8> bytes;
    writer.WriteToVector(bytes);
    EXPECT_EQ(SmallestVersion9File(), bytes);
}

TEST(SerializedFile, ReadsTheSmallestVersion9File)
{
    // Starts before the open, so the empty text checked at the end covers parsing as well as the
    // object read.
    ConsoleCapture console;
    OpenResult open = Open(SmallestVersion9File());
    ASSERT_TRUE(open.ok);
    SerializedFile& file = *open.file;
    EXPECT_EQ(9u, file.GetVersion());
    EXPECT_EQ("2.1.3k5", file.GetEngineVersion());
    EXPECT_EQ(9, file.GetTargetPlatform());
    ASSERT_EQ(1u, file.GetObjects().size());
    const SerializedObjectEntry& entry = file.GetObjects()[0];
    EXPECT_EQ(1, entry.localID);
    // The header takes 20 bytes and the metadata 49, which ends at 69; three bytes of padding
    // bring the data to 72. With the twelve data bytes the file is 84 long.
    EXPECT_EQ(72u, entry.byteStart);
    EXPECT_EQ(12u, entry.byteSize);
    EXPECT_EQ(1, entry.classID);
    EXPECT_TRUE(file.GetExternalRefs().empty());
    EXPECT_TRUE(file.IsAvailable(1));
    EXPECT_FALSE(file.IsAvailable(2));
    EXPECT_EQ(1, file.GetHighestLocalID());

    RawRead raw{12, {}};
    size_t bytesRead = 0;
    EXPECT_TRUE(file.ReadObjectData(entry, 0, ReadRaw, &raw, bytesRead));
    EXPECT_EQ(12u, bytesRead);
    EXPECT_EQ(Twelve(), raw.bytes);
    EXPECT_EQ("", console.Text());
}

// A file whose header cannot be right is refused with a line that names it
// and says why, and the reason stays with the file for its loader to report.
TEST(SerializedFile, AHeaderThatCannotBeRightIsRefusedWithItsReason)
{
    const std::vector<UInt8> whole = SmallestVersion9File();
    // Changes one byte in a fresh copy, so a case has a single fault. Offset 11 is the low byte of
    // the big-endian format version, turned from 9 into 10; offset 16 is the byte order mark.
    auto with = [&](size_t offset, UInt8 value) {
        std::vector<UInt8> bytes = whole;
        bytes[offset] = value;
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::vector<UInt8> bytes;
        std::string reason;
    } cases[] = {
        {"cut short", std::vector<UInt8>(whole.begin(), whole.begin() + 40),
         FormatToString("its header gives a file of %zu bytes, but 40 are there", whole.size())},
        {"no header", std::vector<UInt8>(whole.begin(), whole.begin() + 10),
         "it holds 10 bytes, too few for a header at offset 0"},
        {"newer format", with(11, 10), "its header gives format version 10, which this player does not read"},
        {"byte order", with(16, 2), "its header gives byte order 2"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        OpenResult open = Open(c.bytes);
        EXPECT_FALSE(open.ok) << c.name;
        EXPECT_EQ(c.reason, open.file->GetReadProblem()) << c.name;
        EXPECT_TRUE(console.Contains("The serialized file '")) << c.name << ": " << console.Text();
        EXPECT_TRUE(console.Contains("' cannot be read: " + c.reason)) << c.name << ": " << console.Text();
    }
    // The unchanged bytes open, which ties the refusals above to the bytes that were changed or
    // cut off. A successful open leaves the reason empty.
    OpenResult open = Open(whole);
    ASSERT_TRUE(open.ok);
    EXPECT_EQ("", open.file->GetReadProblem());
}

TEST(SerializedFile, RoundTripWriteReadWriteIsIdentical)
{
    SerializedFileWriter writer;
    SampleRecord a = MakeSampleRecord();
    SampleRecord b;
    // The other fields keep their defaults, so empty arrays, an empty table and an empty set make
    // the round trip too.
    b.m_Name = "second";
    // Added as 7 then 3, but stored as 3 then 7. The second writer gets them in stored order, so
    // equal files also show that the order of adding leaves no trace.
    writer.AddObject(7, 49, Serialize(a));
    writer.AddObject(3, 21, Serialize(b));
    FileIdentifier external;
    external.pathName = "library/tavro default resources";
    external.type = 0;
    writer.AddExternalReference(external);
    std::vector<UInt8> first;
    writer.WriteToVector(first);

    OpenResult open = Open(first);
    ASSERT_TRUE(open.ok);
    SerializedFileWriter again;
    // The external list is separate from the object data and has to be carried over by hand, or
    // the second file would lack the entry and differ.
    again.SetExternalReferences(open.file->GetExternalRefs());
    for (const SerializedObjectEntry& entry : open.file->GetObjects())
    {
        SampleRecord record;
        size_t bytesRead = 0;
        ASSERT_TRUE(open.file->ReadObjectData(entry, 0, ReadSample, &record, bytesRead));
        // Reading has to use up the whole object; a field skipped or read at the wrong width would
        // show up as a different count.
        EXPECT_EQ(entry.byteSize, bytesRead);
        again.AddObject(entry.localID, entry.classID, Serialize(record));
        if (entry.localID == 7)
        {
            EXPECT_TRUE(record == a);
        }
    }
    std::vector<UInt8> second;
    again.WriteToVector(second);
    EXPECT_EQ(first, second);
    ASSERT_EQ(1u, open.file->GetExternalRefs().size());
    EXPECT_EQ("library/tavro default resources", open.file->GetExternalRefs()[0].pathName);
    // Objects come out in local ID order whatever order they were added in.
    EXPECT_EQ(3, open.file->GetObjects()[0].localID);
}

TEST(SerializedFile, BigEndianMetadataWideIDsAndTypeTreesRoundTrip)
{
    SerializedFileWriter writer;
    writer.SetBigEndianMetadata(true);
    writer.SetWideLocalIDs(true);
    SampleRecord record;
    TypeTree tree;
    // The tree is generated from the record's own Transfer. The object stored under the same class
    // ID is just twelve plain bytes, since nothing here reads it by way of the tree.
    GenerateTypeTreeOf(record, tree);
    writer.AddTypeTree(114, tree);
    writer.AddObject(5, 114, Twelve());
    std::vector<UInt8> bytes;
    writer.WriteToVector(bytes);

    ConsoleCapture console;
    OpenResult open = Open(bytes);
    ASSERT_TRUE(open.ok);
    EXPECT_EQ(1, open.file->GetEndianness());
    EXPECT_TRUE(open.file->IsAvailable(5));
    EXPECT_EQ(12u, open.file->GetObjects()[0].byteSize);
    ASSERT_EQ(1u, open.file->GetTypeTrees().count(114));
    EXPECT_TRUE(CompareTypeTrees(tree, open.file->GetTypeTrees().at(114)));
    // The message does not make the open fail: the tree is still parsed and kept, as the
    // comparison above shows.
    EXPECT_TRUE(console.Contains("Serialized file contains typetree's but the target can't use them."));

    // Big-endian object data is not read: the object keeps its defaults.
    RawRead raw{12, {}};
    // Starts at 1 so that the zero checked below must have been written by the call. The call
    // still returns true, and the empty buffer shows that ReadRaw was not run.
    size_t bytesRead = 1;
    EXPECT_TRUE(open.file->ReadObjectData(open.file->GetObjects()[0], 0, ReadRaw, &raw, bytesRead));
    EXPECT_EQ(0u, bytesRead);
    EXPECT_TRUE(raw.bytes.empty());
}

TEST(SerializedFile, WideLocalIDUsesTheLowWord)
{
    std::vector<UInt8> bytes = SmallestVersion9File();
    // Rebuild with a 24-byte record whose local ID is 5 + (1 << 32).
    std::vector<UInt8> wide = ByteBuilder()
        .BE32(53).BE32(92).BE32(9).BE32(80).U8(0).Zeros(3)
        .Str("2.1.3k5")
        .U32(9).U32(0).U32(1).U32(1)
        .U32(5).U32(1).U32(0).U32(12).U32(0).U16(1).U16(0)
        .U32(0)
        .Str("")
        .Zeros(7)
        .Raw(Twelve())
        .bytes;
    OpenResult open = Open(wide);
    ASSERT_TRUE(open.ok);
    EXPECT_TRUE(open.file->IsAvailable(5));
}

TEST(SerializedFile, OlderVersionsKeepMetadataAtTheEnd)
{
    // Version 8: data first, then the endianness byte and the metadata; the
    // header's bytes 12 to 19 are ignored.
    std::vector<UInt8> metadata = ByteBuilder()
        .U8(0)
        .Str("2.1.3k5")
        .U32(9).U32(0).U32(0).U32(1)
        .U32(2).U32(20).U32(12).U32(0).U16(28).U16(0)
        .U32(1).Str("").Zeros(16).U32(0).Str("other.assets")
        .Str("")
        .bytes;
    // Twenty header bytes and twelve data bytes come before the metadata, hence a file size of 32
    // plus its length. The record stores 20 as its start, counted from the beginning of the file,
    // whereas the version 9 records in these tests count from the start of the data.
    std::vector<UInt8> v8 = ByteBuilder()
        .BE32((UInt32)metadata.size()).BE32((UInt32)(32 + metadata.size())).BE32(8).BE32(0xFFFFFFFF)
        .U8(7).U8(7).U8(7).U8(7)
        .Raw(Twelve())
        .Raw(metadata)
        .bytes;
    OpenResult open = Open(v8);
    ASSERT_TRUE(open.ok);
    EXPECT_EQ(20u, open.file->GetObjects()[0].byteStart);
    ASSERT_EQ(1u, open.file->GetExternalRefs().size());
    EXPECT_EQ("other.assets", open.file->GetExternalRefs()[0].pathName);

    // Version 0: no version string, platform, wide flag, GUIDs or trailer.
    std::vector<UInt8> metadata0 = ByteBuilder()
        .U8(0).U32(0).U32(1).U32(1).U32(0).U32(4).U32(0).U16(1).U16(0).U32(1).Str("x.assets").bytes;
    // Here 20 header bytes and one 4-byte value come first, so the metadata begins at 24.
    std::vector<UInt8> v0 = ByteBuilder()
        .BE32((UInt32)metadata0.size()).BE32((UInt32)(24 + metadata0.size())).BE32(0).BE32(0).Zeros(4)
        .U32(0xAABBCCDD)
        .Raw(metadata0)
        .bytes;
    // Such a file has no engine version to check; only the built-in
    // resources file skips that check.
    EXPECT_FALSE(Open(v0).ok);
    OpenResult open0 = Open(v0, kBuiltinResourcesFile);
    ASSERT_TRUE(open0.ok);
    EXPECT_EQ(1, open0.file->GetObjects()[0].localID);
    EXPECT_EQ("x.assets", open0.file->GetExternalRefs()[0].pathName);
}

// Strings of the metadata end at their NUL or at the end of the block; an
// exhausted block, or one with no data at all, reads empty ones.
TEST(SerializedFile, MetadataStringsStopAtTheBlocksEnd)
{
    // There is no NUL after the 'd', so the end of the second string can come only from the
    // block's size.
    const UInt8 block[] = {'a', 'b', 0, 'c', 'd'};
    MetadataReader reader(block, sizeof(block), false);
    EXPECT_EQ("ab", reader.ReadString());
    EXPECT_EQ("cd", reader.ReadString());
    EXPECT_EQ("", reader.ReadString());
    EXPECT_FALSE(reader.Failed());

    MetadataReader empty(nullptr, 0, false);
    EXPECT_EQ("", empty.ReadString());
    EXPECT_FALSE(empty.Failed());
}

TEST(SerializedFile, EngineVersionCheck)
{
    // A number after a newline overrides the text before it: "anything" followed by 1 is accepted,
    // while the matching 2.1.3k5 followed by 2 is refused. The option for the built-in resources
    // file lets a plain mismatch, 2.1.3k4, through.
    const struct
    {
        const char* version;
        UInt32 options;
        bool accepted;
    } cases[] = {
        {"2.1.3k5", 0, true},
        {"anything\n1", 0, true},
        {"2.1.3k5\n2", 0, false},
        {"2.1.3k4", 0, false},
        {"2.1.3k4", kBuiltinResourcesFile, true},
    };
    for (const auto& c : cases)
    {
        SerializedFileWriter writer;
        writer.SetEngineVersion(c.version);
        // The object is needed for the version check to apply; the file without one at the end of
        // this test opens with version 1.0.
        writer.AddObject(1, 1, Twelve());
        std::vector<UInt8> bytes;
        writer.WriteToVector(bytes);
        ConsoleCapture console;
        EXPECT_EQ(c.accepted, Open(bytes, c.options).ok) << c.version;
        if (!c.accepted)
        {
            EXPECT_TRUE(console.Contains("Invalid serialized file version. File: \"MemoryStream\". Expected version: "
                                         "2.1.3k5. Actual version: " + std::string(c.version) + "."));
        }
    }
    // Without objects any version string is accepted.
    SerializedFileWriter empty;
    empty.SetEngineVersion("1.0");
    std::vector<UInt8> bytes;
    empty.WriteToVector(bytes);
    EXPECT_TRUE(Open(bytes).ok);
}

TEST(SerializedFile, OtherTargetPlatformIsRejected)
{
    SerializedFileWriter writer;
    // The files that open elsewhere in these tests carry platform 9. This one has no objects, so
    // the platform is checked even where the engine version would not be.
    writer.SetTargetPlatform(5);
    std::vector<UInt8> bytes;
    writer.WriteToVector(bytes);
    ConsoleCapture console;
    EXPECT_FALSE(Open(bytes).ok);
    EXPECT_TRUE(console.Contains("File's Build target is: 5\n"));
}

// Any nonzero destroyed mark of a stored record means destroyed: the record
// stays in the table and its object is never produced.
TEST(SerializedFile, EveryNonzeroStoredDestroyedMarkKeepsTheRecordWithoutItsObject)
{
    // The mark is a 16-bit value stored low byte first, so {0, 1} means 256 and would be missed by
    // a test of the low byte alone. Its offset, 62, is 20 header bytes, 24 bytes of metadata
    // before the record and 18 bytes into the record.
    const struct
    {
        UInt8 low, high;
        bool destroyed;
    } cases[] = {{0, 0, false}, {1, 0, true}, {2, 0, true}, {0, 1, true}, {0xFF, 0xFF, true}};
    for (const auto& c : cases)
    {
        std::vector<UInt8> bytes = SmallestVersion9File();
        // The first record's destroyed field, after its local ID, start,
        // size, type ID and class ID.
        bytes[62] = c.low;
        bytes[63] = c.high;
        ConsoleCapture console;
        OpenResult open = Open(bytes);
        ASSERT_TRUE(open.ok) << int(c.low) << "," << int(c.high) << console.Text();
        SerializedFile& file = *open.file;
        ASSERT_EQ(1u, file.GetObjects().size());
        EXPECT_EQ(!c.destroyed, file.IsAvailable(1));
        EXPECT_EQ("", console.Text());
    }
}

TEST(SerializedFile, MarkObjectDestroyedAndExternals)
{
    OpenResult open = Open(SmallestVersion9File());
    ASSERT_TRUE(open.ok);
    SerializedFile& file = *open.file;
    EXPECT_TRUE(file.MarkObjectDestroyed(1));
    EXPECT_FALSE(file.IsAvailable(1));
    // Marking an ID the file does not hold returns false but still adds a record for it. The table
    // stays sorted, so -4 comes before 1 and is found at the front.
    EXPECT_FALSE(file.MarkObjectDestroyed(-4));
    EXPECT_FALSE(file.IsAvailable(-4));
    EXPECT_EQ(-4, file.GetObjects().front().localID);
    EXPECT_TRUE(file.IsDirty());
    FileIdentifier id;
    id.pathName = "a";
    // Indices count from 1. Adding the same path again gives a new index instead of finding the
    // first.
    EXPECT_EQ(1, file.AddExternalReference(id));
    EXPECT_EQ(2, file.AddExternalReference(id));
}

TEST(SerializedFile, BaseOffsetInsideALargerStream)
{
    // Positions inside the file count from the base offset, so the object's bytes lie at 100 + 72
    // = 172 in the stream. The five bytes after the file show that a stream may go on past the
    // size given in the header.
    std::vector<UInt8> stream = ByteBuilder().Zeros(100).Raw(SmallestVersion9File()).Zeros(5).bytes;
    OpenResult open = Open(stream, 0, 100);
    ASSERT_TRUE(open.ok);
    RawRead raw{12, {}};
    size_t bytesRead = 0;
    EXPECT_TRUE(open.file->ReadObjectData(open.file->GetObjects()[0], 0, ReadRaw, &raw, bytesRead));
    EXPECT_EQ(Twelve(), raw.bytes);
}

// Each fixture is the smallest file with one fault. Header faults are
// refused with their reason; metadata faults report the corruption; none may
// crash or read outside the stream (the ASan build checks that).
TEST(SerializedFile, HostileFilesAreRejected)
{
    for (const HostileSerializedFile& c : HostileSerializedFiles())
    {
        ConsoleCapture console;
        OpenResult open = Open(c.bytes);
        EXPECT_FALSE(open.ok) << c.fault;
        // A refused file must not expose a partly filled object table.
        EXPECT_TRUE(open.file->GetObjects().empty()) << c.fault;
        EXPECT_EQ(c.reportedCorrupt,
                  console.Contains("Failed to read file 'MemoryStream' because it is corrupted."))
            << c.fault;
        // A reason is required for both kinds of fault. They differ in the console line:
        // corruption has its own message, while the other faults print the reason itself.
        EXPECT_FALSE(open.file->GetReadProblem().empty()) << c.fault;
        if (!c.reportedCorrupt)
        {
            EXPECT_TRUE(console.Contains("The serialized file 'MemoryStream' cannot be read: " +
                                         open.file->GetReadProblem()))
                << c.fault << ": " << console.Text();
        }
    }
}

TEST(SerializedFile, DuplicateAndUnorderedLocalIDsAreRejected)
{
    // Stored local IDs must rise strictly, so an equal pair and a falling pair are both refused.
    // The pair 1, 2 goes through the same layout and opens, which leaves the IDs as the cause.
    const struct
    {
        SInt32 first, second;
        bool ok;
    } cases[] = {{1, 2, true}, {2, 2, false}, {3, 2, false}};
    for (const auto& c : cases)
    {
        // Two 20-byte records make the metadata 8 + 16 + 40 + 4 + 1 = 69 bytes. It ends at 89,
        // seven zeros bring the data to 96, and 16 data bytes make 112. The objects take four
        // bytes each at 0 and 8 within the data, so their ranges neither overlap nor leave the
        // file.
        std::vector<UInt8> bytes = ByteBuilder()
            .BE32(69).BE32(112).BE32(9).BE32(96).U8(0).Zeros(3)
            .Str("2.1.3k5")
            .U32(9).U32(0).U32(0).U32(2)
            .U32((UInt32)c.first).U32(0).U32(4).U32(0).U16(1).U16(0)
            .U32((UInt32)c.second).U32(8).U32(4).U32(0).U16(1).U16(0)
            .U32(0)
            .Str("")
            .Zeros(7)
            .Zeros(16)
            .bytes;
        ConsoleCapture console;
        EXPECT_EQ(c.ok, Open(bytes).ok) << c.first << " " << c.second;
    }
}

TEST(SerializedFile, HostileTypeTrees)
{
    // A valid type tree, then the same with one field broken at a time.
    TypeTree tree;
    SampleRecord record;
    GenerateTypeTreeOf(record, tree);
    std::vector<UInt8> blob;
    MetadataWriter w(blob, false);
    WriteTypeTreeBlob(tree, w);
    SInt32 nodeCount = (SInt32)blob[0] | (blob[1] << 8);

    // Compares just the success flag. The parsed tree is returned for the valid case to compare;
    // the broken cases drop it.
    auto check = [](std::vector<UInt8> bytes, bool expectOk, const char* what) {
        MetadataReader in(bytes.data(), bytes.size(), false);
        TypeTree out;
        EXPECT_EQ(expectOk, ReadTypeTreeBlob(in, out, SerializedFile::kMaxTypeTreeDepth)) << what;
        return out;
    };
    TypeTree back = check(blob, true, "valid");
    EXPECT_TRUE(CompareTypeTrees(tree, back));

    // Patches a fresh copy, so faults do not add up from one check to the next. The memcpy stores
    // the value in host byte order, which matches the blob on a little-endian machine.
    auto patch = [&](size_t offset, SInt32 value) {
        std::vector<UInt8> b = blob;
        std::memcpy(&b[offset], &value, 4);
        return b;
    };
    auto patchByte = [&](size_t offset, UInt8 value) {
        std::vector<UInt8> b = blob;
        b[offset] = value;
        return b;
    };
    // The blob opens with two 4-byte values, the node count and the string buffer's size, and the
    // 24-byte nodes follow, so the second node starts at 32. Within a node the depth is the byte
    // at 2, the type offset is at 4 and the name offset at 8.
    const size_t node1 = 8 + 24;
    check(patch(0, 0x7FFFFFFF), false, "node count huge");
    check(patch(0, 0), false, "node count zero");
    check(patch(0, -1), false, "node count negative");
    check(patch(4, 0x7FFFFFFF), false, "string buffer past the end");
    check(patch(node1 + 4, 100000), false, "type offset out of range");
    check(patch(node1 + 8, -5), false, "name offset negative");
    check(patchByte(8 + 2, 1), false, "root not at depth 0");
    // The node after the root has to be its child, at depth 1. A depth of 3 leaves it without a
    // parent, and the 0 in the next check would make it another root.
    check(patchByte(node1 + 2, 3), false, "depth jumps two levels");
    check(patchByte(node1 + 2, 0), false, "second root");
    // The string buffer comes last in the blob, so dropping the final byte leaves it shorter than
    // its stated size.
    check(std::vector<UInt8>(blob.begin(), blob.end() - 1), false, "string buffer truncated");
    (void)nodeCount;

    // A chain deeper than the limit is refused.
    TypeTree deep;
    TypeTree* at = &deep;
    // Each pass hangs one child below the deepest node, so the last one lies kMaxTypeTreeDepth + 1
    // levels below the root. A node gets a single child, so its child list does not grow again and
    // the pointers in `at` and m_Father stay valid.
    for (int i = 0; i < SerializedFile::kMaxTypeTreeDepth + 1; i++)
    {
        at->m_Children.emplace_back();
        at->m_Children.back().m_Father = at;
        at = &at->m_Children.back();
    }
    std::vector<UInt8> deepBlob;
    MetadataWriter dw(deepBlob, false);
    WriteTypeTreeBlob(deep, dw);
    check(deepBlob, false, "too deep");
}

TEST(SerializedFile, WritesAndReadsThroughTheFileCache)
{
    SerializedFileWriter writer;
    std::vector<UInt8> big(50000);
    // 31 is odd, so the pattern runs through all 256 byte values before it repeats, and data read
    // a few bytes out of place would not compare equal.
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (UInt8)(i * 31);
    writer.AddObject(1, 49, big);
    writer.AddObject(2, 49, Twelve());
    // The process ID keeps test programs that run at the same time from writing to one another's
    // file.
    std::string path = "/tmp/tavro-serialized-" + std::to_string(getpid()) + ".assets";
    ASSERT_TRUE(writer.WriteToFile(path));
    {
        SerializedFile file;
        ASSERT_TRUE(file.InitializeRead(path, nullptr, 7168, 2, 0, 0));
        // Guards the purpose of the test: a file held in memory could give the same bytes without
        // going through the cache.
        EXPECT_FALSE(file.IsMemoryBacked());
        RawRead raw{big.size(), {}};
        size_t bytesRead = 0;
        ASSERT_TRUE(file.ReadObjectData(*file.FindEntry(1), 0, ReadRaw, &raw, bytesRead));
        EXPECT_EQ(big, raw.bytes);
        RawRead small{12, {}};
        ASSERT_TRUE(file.ReadObjectData(*file.FindEntry(2), 0, ReadRaw, &small, bytesRead));
        EXPECT_EQ(Twelve(), small.bytes);
    }
    unlink(path.c_str());
}

namespace
{
// A texture-like record whose pixel bytes may live in a resource image.
struct ImageRecord
{
    DECLARE_SERIALIZE_NO_PPTR(ImageRecord)
    SInt32 m_Width = 0;
    std::vector<UInt8> m_Pixels;
    // Set by the test and not transferred. With -1 the pixels are read inline; zero and up select
    // the resource image to read them from.
    int m_Image = -1;
};
template<class TransferFunction>
void ImageRecord::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Width);
    // The discarded branch is not instantiated for transfers that don't read, so they need no
    // cached reader. The image is selected after the width and right before the pixels because it
    // is meant for the array alone.
    if constexpr (TransferFunction::IsReading())
    {
        if (m_Image >= 0)
            transfer.GetCachedReader().SetActiveResourceImage(m_Image);
    }
    TRANSFER(m_Pixels);
}
void ReadImage(BinaryTransferReader& transfer, void* user)
{
    static_cast<ImageRecord*>(user)->Transfer(transfer);
}
} // namespace

TEST(SerializedFile, ArraysFromResourceImages)
{
    std::string path = "/tmp/tavro-resource-" + std::to_string(getpid()) + ".assets";
    {
        FILE* image = fopen((path + ".res").c_str(), "wb");
        ASSERT_NE(nullptr, image);
        // Each digit equals its own offset, so the bytes read back show where they came from. Ten
        // are written, without the closing NUL.
        const char bytes[] = "0123456789";
        fwrite(bytes, 1, 10, image);
        fclose(image);
    }
    // (size, offset) pairs instead of inline bytes: 4 bytes at 3, then a
    // range past the image's end.
    SerializedFileWriter writer;
    // Both objects hold a width of 8, then size and offset. The first takes 4 bytes from offset 3;
    // the second would need the image to reach 8 + 4 = 12, but it ends at 10.
    writer.AddObject(1, 28, ByteBuilder().U32(8).U32(4).U32(3).bytes);
    writer.AddObject(2, 28, ByteBuilder().U32(8).U32(4).U32(8).bytes);
    ASSERT_TRUE(writer.WriteToFile(path));

    ResourceImage res(path + ".res", false);
    ResourceImage resS(path + ".resS", true);
    EXPECT_EQ(10u, res.GetSize());
    // Slot 0 stays null for the missing image case at the end. The images and this array are
    // declared before the file, so they outlive it.
    ResourceImage* images[3] = {nullptr, &res, &resS};
    SerializedFile file;
    ASSERT_TRUE(file.InitializeRead(path, images, 7168, 2, 0, 0));

    ImageRecord record;
    record.m_Image = 1;
    size_t bytesRead = 0;
    EXPECT_TRUE(file.ReadObjectData(*file.FindEntry(1), 0, ReadImage, &record, bytesRead));
    // Counts the three 32-bit values taken from the object itself; the four pixel bytes came from
    // the image and are not included.
    EXPECT_EQ(12u, bytesRead);
    EXPECT_EQ(8, record.m_Width);
    EXPECT_EQ(std::vector<UInt8>({'3', '4', '5', '6'}), record.m_Pixels);

    ConsoleCapture console;
    ImageRecord outside;
    outside.m_Image = 1;
    // A range past the image's end makes the whole read fail and leaves the pixels empty.
    EXPECT_FALSE(file.ReadObjectData(*file.FindEntry(2), 0, ReadImage, &outside, bytesRead));
    EXPECT_TRUE(outside.m_Pixels.empty());
    EXPECT_TRUE(console.Contains("Resource image range out of bounds"));

    ImageRecord missing;
    missing.m_Image = 0;
    // Unlike a bad range, a null image does not fail the read: it returns true with empty pixels,
    // and the console message is the sign of trouble.
    EXPECT_TRUE(file.ReadObjectData(*file.FindEntry(1), 0, ReadImage, &missing, bytesRead));
    EXPECT_TRUE(missing.m_Pixels.empty());
    EXPECT_TRUE(console.Contains("Resource image for '" + path + "' couldn't be loaded!"));

    unlink(path.c_str());
    unlink((path + ".res").c_str());
}

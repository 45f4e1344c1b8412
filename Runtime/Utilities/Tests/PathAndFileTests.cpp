/*
 * Checks path text handling, file access, directory operations, GUID text, command-line flags and
 * shared file mappings against expected results. The path cases work on strings alone, while each
 * FileTest case gets a fresh directory under /tmp, builds names in it through Path and has it
 * deleted afterwards. Error reporting is judged by the console text that a ConsoleCapture
 * collects. The base directory, application folders, retry delay and working directory are shared
 * by the whole process, so the cases that change them put them back, or leave that to TearDown.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/FileMapping.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

TEST(PathNameUtility, JoinPath)
{
    // Exactly one slash ends up between two non-empty parts: "a/" with "/b" drops one, "a" with
    // "b" gains one. An empty side yields the other part with no slash added.
    struct Case
    {
        const char* a;
        const char* b;
        const char* expected;
    } cases[] = {{"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"", "b", "b"}, {"a/", "b", "a/b"},
                 {"a", "", "a"},      {"/", "b", "/b"},  {"a", "/b", "a/b"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, JoinPath(c.a, c.b)) << c.a << " + " << c.b;
}

TEST(PathNameUtility, Components)
{
    EXPECT_EQ("file.txt", LastPathComponent("dir/file.txt"));
    EXPECT_EQ("file", LastPathComponent("file"));
    // A dot counts only in the last component: dir.old/file has no extension, and a/b.tar.gz loses
    // just its final gz.
    EXPECT_EQ("dir.old/file", StripPathExtension("dir.old/file"));
    EXPECT_EQ("", GetPathNameExtension("dir.old/file"));
    EXPECT_EQ("gz", GetPathNameExtension("a/b.tar.gz"));
    EXPECT_EQ("a/b.tar", StripPathExtension("a/b.tar.gz"));
    // The slash before the removed component goes too, and a path of one component becomes empty.
    EXPECT_EQ("a/b", DeleteLastPathNameComponent("a/b/c"));
    EXPECT_EQ("", DeleteLastPathNameComponent("c"));
    EXPECT_EQ("name.png", AppendPathNameExtension("name", "png"));
    EXPECT_EQ("name", AppendPathNameExtension("name", ""));
    std::string windows("a\\b\\c");
    ConvertBackslashesToSlashes(windows);
    EXPECT_EQ("a/b/c", windows);
    std::vector<std::string> pieces;
    // Leading, doubled and trailing separators give no empty pieces.
    SplitString("/a//b/c/", '/', pieces);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), pieces);
}

TEST(PathNameUtility, IsPathPrefix)
{
    // Letter case is ignored, but a match must end at a component boundary: Assets is a prefix of
    // Assets/Foo and not of AssetsX. The empty prefix matches.
    struct Case
    {
        const char* path;
        const char* prefix;
        bool expected;
    } cases[] = {{"Assets/Foo", "assets", true}, {"Assets", "ASSETS", true}, {"AssetsX", "Assets", false},
                 {"Assets/Foo", "", true},       {"As", "Assets", false},    {"a/b/c", "a/b", true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, IsPathPrefix(c.path, c.prefix)) << c.path << " / " << c.prefix;
}

// Gives each test its own directory, so leftovers of one case cannot change the outcome of
// another.
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and is copied to root only afterwards.
        char pattern[] = "/tmp/tavro-file-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        root = pattern;
    }
    void TearDown() override
    {
        // The base directory outlives the fixture object; left set, it would point later tests at
        // a deleted directory.
        SetBaseDirectory("");
        DeletePathRecursive(root);
    }
    std::string Path(const char* name) const { return JoinPath(root, name); }
    std::string root;
};

TEST_F(FileTest, WritesAndReadsAtOffsets)
{
    File file;
    ASSERT_TRUE(file.Open(Path("data.bin"), kWritePermission));
    EXPECT_TRUE(file.WriteSequential("hello world", 11));
    // Overwrites bytes 6 to 10, so the position lands on 6 + 5 = 11 and the length stays the same.
    EXPECT_TRUE(file.Write(6, "WORLD", 5));
    EXPECT_EQ(11, file.GetPosition());
    file.Close();
    EXPECT_EQ("", file.GetPath());

    ASSERT_TRUE(file.Open(Path("data.bin"), kReadPermission));
    // The zero fill supplies the terminator that the string comparison needs after a five-byte
    // read.
    char buffer[32] = {};
    EXPECT_EQ(5, file.Read(6, buffer, 5));
    EXPECT_STREQ("WORLD", buffer);
    EXPECT_EQ(11, file.GetPosition());
    // Bytes 7 to 10 are all that remain of the 11, so a request for 20 returns 4 and is no
    // failure.
    EXPECT_EQ(4, file.Read(7, buffer, 20));
    // Past the end: nothing read, nothing reported, the position kept.
    ConsoleCapture capture;
    EXPECT_EQ(0, file.Read(100, buffer, 4));
    EXPECT_EQ(100, file.GetPosition());
    EXPECT_EQ("", capture.Text());
    file.Close();

    ASSERT_TRUE(file.Open(Path("data.bin"), kAppendPermission));
    // Opening for append keeps the contents and starts at the end, here 11.
    EXPECT_EQ(11, file.GetPosition());
    file.Close();
}

TEST_F(FileTest, OperationsOnAClosedFileAreReported)
{
    File file;
    char buffer[4];
    ConsoleCapture capture;
    EXPECT_EQ(0, file.Read(0, buffer, 4));
    EXPECT_EQ(0, file.ReadSequential(buffer, 4));
    EXPECT_FALSE(file.Write(0, "x", 1));
    EXPECT_FALSE(file.WriteSequential("x", 1));
    // Two reads and two writes give two messages of each kind, and all four carry the source file
    // tag.
    EXPECT_EQ(2u, capture.Count("Reading failed because the file was not opened"));
    EXPECT_EQ(2u, capture.Count("Writing failed because the file was not opened"));
    EXPECT_EQ(4u, capture.Count("(Filename: Runtime/Utilities/File Line: "));
}

TEST_F(FileTest, OpenFailureIsReportedUnlessAskedNotTo)
{
    File file;
    {
        // The inner scope ends this capture before the next one starts, so each sees only its own
        // output.
        ConsoleCapture capture;
        EXPECT_FALSE(file.Open(Path("missing"), kReadPermission, kFileFlagDontReportFailure));
        EXPECT_EQ("", capture.Text());
    }
    ConsoleCapture capture;
    EXPECT_FALSE(file.Open(Path("missing"), kReadPermission));
    // Position 0 means that the message opens the captured text, with nothing printed before it.
    EXPECT_EQ(0u, capture.Text().find("Failed to open file at path: " + Path("missing") + "\n"));
    // A directory exists at this path, yet it must not open as a file.
    EXPECT_FALSE(file.Open(root, kReadPermission, kFileFlagDontReportFailure));
}

TEST_F(FileTest, RetriedOpenWaitsForTheFileAndReportsOnce)
{
    // The delay is a static member shared by all File objects, so it is saved here and restored at
    // the end.
    double savedDelay = File::s_RetryDelaySeconds;
    File::s_RetryDelaySeconds = 0.05;
    std::thread creator([this] {
        // The file appears after 60 ms, later than the first attempt is expected, so success
        // normally depends on a retry made 50 ms or more after a miss.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        WriteBytesToFile("late", 4, Path("late"));
    });
    File file;
    // A non-fatal check is needed here: an ASSERT would return before the join, and destroying a
    // joinable thread terminates the process.
    EXPECT_TRUE(file.Open(Path("late"), kReadPermission, kFileFlagRetryOpen));
    creator.join();
    file.Close();

    // One millisecond between attempts keeps the run that must exhaust its retries short.
    File::s_RetryDelaySeconds = 0.001;
    ConsoleCapture capture;
    EXPECT_FALSE(file.Open(Path("never"), kReadPermission, kFileFlagRetryOpen));
    EXPECT_EQ(1u, capture.Count("Failed to open file at path: "));
    File::s_RetryDelaySeconds = savedDelay;
}

TEST_F(FileTest, WholeFileOperations)
{
    // The explicit length carries the text past its embedded null: 24 characters plus the
    // literal's own terminator make 25.
    std::string content("line one\nline two\0binary", 25);
    ASSERT_TRUE(WriteBytesToFile(content.data(), (int)content.size(), Path("whole")));
    EXPECT_EQ(25, GetFileLength(Path("whole")));
    EXPECT_EQ(0, GetFileLength(Path("missing")));
    std::string read;
    ASSERT_TRUE(ReadWholeFile(read, Path("whole")));
    EXPECT_EQ(content, read);
    EXPECT_FALSE(ReadWholeFile(read, Path("missing")));
    // A failed read also empties the output string, which still held the earlier contents.
    EXPECT_TRUE(read.empty());
    char prefix[8];
    EXPECT_TRUE(ReadFromFile(Path("whole"), prefix, 8));
    EXPECT_EQ(0, memcmp(prefix, "line one", 8));
    char tooMuch[64];
    // Asking for 64 bytes of a 25-byte file fails as a whole instead of reporting a short read.
    EXPECT_FALSE(ReadFromFile(Path("whole"), tooMuch, 64));

    // From here relative names resolve against root, while absolute ones such as /abs pass through
    // unchanged.
    SetBaseDirectory(root);
    EXPECT_TRUE(IsRegularFile("whole"));
    EXPECT_EQ(Path("whole"), MakeAbsolutePath("whole"));
    EXPECT_EQ("/abs", MakeAbsolutePath("/abs"));
}

// A relative path is created under the base directory; without one it is
// refused rather than made in the working directory.
TEST_F(FileTest, RelativeDirectoriesNeedABaseDirectory)
{
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
    // The working directory is made the same as the later base directory, so a directory wrongly
    // created in either place is found by the one stat below.
    ASSERT_EQ(0, chdir(root.c_str()));
    // The cases without a base run first; after the based ones "single" would already exist and
    // the check for its absence would fail.
    struct Case
    {
        bool based;
        const char* path;
        bool created;
    } cases[] = {{false, "single", false}, {false, "two/levels", false}, {false, "", false},
                 {true, "single", true},   {true, "two/levels", true}};
    for (const Case& c : cases)
    {
        SetBaseDirectory(c.based ? root : std::string());
        EXPECT_EQ(c.created, CreateDirectoryRecursive(c.path)) << c.based << " " << c.path;
        SetBaseDirectory("");
        struct stat status;
        // The empty path is excluded because Path("") is root itself, which exists.
        EXPECT_EQ(c.created, *c.path != 0 && stat(Path(c.path).c_str(), &status) == 0) << c.based << " " << c.path;
    }
    // TearDown deletes root, so the process must leave it first or later tests would run in a
    // removed directory.
    EXPECT_EQ(0, chdir(saved));
}

TEST_F(FileTest, DirectoriesAreCreatedListedAndDeleted)
{
    ASSERT_TRUE(CreateDirectoryRecursive(Path("a/b/c")));
    EXPECT_TRUE(IsDirectory(Path("a/b/c")));
    // An existing directory counts as success, but a plain file in the way, as the last component
    // or as a parent, is a failure.
    EXPECT_TRUE(CreateDirectory(Path("a")));
    WriteBytesToFile("x", 1, Path("a/file"));
    EXPECT_FALSE(CreateDirectory(Path("a/file")));
    EXPECT_FALSE(CreateDirectoryRecursive(Path("a/file/sub")));

    // Listing skips names with a leading dot, CVS in either case, a trailing tilde and a .tmp
    // extension in either case. The bare name "tmp" has no extension and stays.
    const char* names[] = {"keep.txt", ".hidden", "CVS", "cvs", "backup~", "scratch.TMP", "also.tmp", "tmp"};
    for (const char* name : names)
        WriteBytesToFile("x", 1, JoinPath(Path("a"), name));
    std::set<std::string> entries;
    ASSERT_TRUE(ListDirectory(Path("a"), entries));
    // Entries carry the directory's path in front, and a/b/c is absent because the listing does
    // not descend.
    std::set<std::string> expected = {Path("a/b"), Path("a/file"), Path("a/keep.txt"), Path("a/tmp")};
    EXPECT_EQ(expected, entries);
    EXPECT_FALSE(ListDirectory(Path("none"), entries));

    EXPECT_TRUE(DeletePathRecursive(Path("a")));
    EXPECT_FALSE(IsDirectory(Path("a")));
    // Deleting a path that is already gone returns false.
    EXPECT_FALSE(DeletePathRecursive(Path("a")));
}

TEST_F(FileTest, LockedFilesAreDetected)
{
    CreateDirectoryRecursive(Path("cache/sub"));
    WriteBytesToFile("x", 1, Path("cache/sub/entry"));
    EXPECT_FALSE(IsFileOrDirectoryLocked(Path("cache")));
    int fd = open(Path("cache/sub/entry").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file description, so another open of the same file
    // conflicts with it even inside this process.
    ASSERT_EQ(0, flock(fd, LOCK_EX));
    EXPECT_TRUE(IsFileOrDirectoryLocked(Path("cache/sub/entry")));
    // The directory counts as locked through a file two levels below it.
    EXPECT_TRUE(IsFileOrDirectoryLocked(Path("cache")));
    flock(fd, LOCK_UN);
    close(fd);
    EXPECT_FALSE(IsFileOrDirectoryLocked(Path("cache")));
    // A path that does not exist is reported as not locked.
    EXPECT_FALSE(IsFileOrDirectoryLocked(Path("nothing")));
}

TEST_F(FileTest, ApplicationFolders)
{
    SetApplicationFolders("/app/Game.app", Path("Caches"), "");
    EXPECT_EQ("/app/Game.app/Data", GetDataPath());
    EXPECT_EQ("/app/Game.app/Data/Raw", GetStreamingAssetsPath());
    EXPECT_EQ(Path("Caches"), GetTemporaryCachePath());
    // Setting the folders also creates the cache directory, which did not exist before.
    EXPECT_TRUE(IsDirectory(Path("Caches")));
    EXPECT_EQ("", GetPersistentDataPath());
    // A plain file named blocked makes it impossible to create Documents under it, and the path
    // then reads back as empty instead of naming an unusable folder.
    WriteBytesToFile("x", 1, Path("blocked"));
    SetApplicationFolders("", "", Path("blocked/Documents"));
    EXPECT_EQ("", GetPersistentDataPath());
    SetApplicationFolders("", "", "");
}

TEST(GUID, HexTextGivesEachBytesLowDigitFirst)
{
    TavroGUID guid;
    unsigned char bytes[16];
    // Byte 0 is 0x1f to have two different non-zero digits: it prints as f1, which shows the
    // order. Byte 10 (0x0a) prints as a0.
    for (int i = 0; i < 16; ++i)
        bytes[i] = (unsigned char)(i == 0 ? 0x1f : i);
    memcpy(guid.data, bytes, 16);
    EXPECT_EQ("f1102030405060708090a0b0c0d0e0f0", GUIDToHexString(guid));

    TavroGUID a, b;
    GenerateGUID(a);
    GenerateGUID(b);
    EXPECT_NE(GUIDToHexString(a), GUIDToHexString(b));
    // The high four bits of byte 6 hold the version in a standard UUID, and 4 marks a random one.
    EXPECT_EQ(0x40, ((const unsigned char*)a.data)[6] & 0xF0);
}

TEST(Argv, FlagsAreMatchedWithOneDashInAnyCase)
{
    const char* batch[] = {"player", "-BatchMode", "-logFile", "out.txt"};
    SetupCommandLine(4, batch);
    EXPECT_TRUE(HasArgument("batchmode"));
    EXPECT_TRUE(IsBatchmode());
    EXPECT_FALSE(IsAutomated());
    EXPECT_FALSE(IsInteractiveRun());
    // The value is the argument that follows the flag, and the flag's own case does not matter.
    EXPECT_STREQ("out.txt", GetArgumentValue("logfile"));
    EXPECT_EQ(nullptr, GetArgumentValue("missing"));

    // Two dashes do not match, while -automated is found although it stands at index 0.
    const char* doubled[] = {"-automated", "--batchmode"};
    SetupCommandLine(2, doubled);
    EXPECT_FALSE(HasArgument("batchmode"));
    EXPECT_TRUE(IsAutomated());

    const char* plain[] = {"player"};
    SetupCommandLine(1, plain);
    EXPECT_TRUE(IsInteractiveRun());
    // Each setup replaces the previous command line; an empty one leaves nothing to find.
    SetupCommandLine(0, nullptr);
    EXPECT_FALSE(HasArgument("player"));
}

// Blocks shared out of one mapping of a whole file keep its pages while any
// of them is held: the whole file's mapping and one block let go, the other
// block still reads its bytes; ranges outside the mapping share nothing.
TEST(FileMapping, SharedBlocksOutliveTheWholeMappingAndEachOther)
{
    char pattern[] = "/tmp/tavro-mapping-XXXXXX";
    int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    // Three full 4096-byte stretches and a partial one, 12388 bytes, leave room for blocks that
    // start off a page boundary.
    std::vector<uint8_t> bytes(3 * 4096 + 100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    FileMapping whole;
    uint8_t* base = MapFileBytes(fd, bytes.size(), 0, bytes.size(), whole);
    // A mapping stays valid after its descriptor is closed and its name removed, so nothing is
    // left to tidy up if a later check fails.
    close(fd);
    unlink(pattern);
    ASSERT_NE(nullptr, base);

    FileMapping first, second, outside;
    // This block starts at byte 10 and runs to 4106, across a page boundary; equal pointers show
    // that the bytes are shared, not copied.
    uint8_t* a = ShareMappedBytes(whole, 10, 4096, first);
    uint8_t* b = ShareMappedBytes(whole, 2 * 4096 + 50, 50, second);
    ASSERT_EQ(base + 10, a);
    ASSERT_EQ(base + 2 * 4096 + 50, b);
    EXPECT_TRUE(first.IsMapped() && second.IsMapped());
    // In turn: an empty range, a start at the very end, an end one byte too far, and an offset
    // whose sum with the size wraps round to 1, which a plain offset + size comparison would let
    // through.
    struct Range
    {
        size_t offset, size;
    } refused[] = {{0, 0}, {bytes.size(), 1}, {bytes.size() - 10, 11}, {size_t(-1), 2}};
    for (const Range& r : refused)
    {
        EXPECT_EQ(nullptr, ShareMappedBytes(whole, r.offset, r.size, outside)) << r.offset << "+" << r.size;
        EXPECT_FALSE(outside.IsMapped());
    }

    UnmapFileBytes(whole);
    UnmapFileBytes(first);
    EXPECT_FALSE(whole.IsMapped() || first.IsMapped());
    EXPECT_EQ(nullptr, ShareMappedBytes(whole, 0, 1, outside)) << "nothing is shared out of an empty mapping";
    // Only the second block still holds the pages here; had they been released, this read would
    // touch unmapped memory.
    EXPECT_EQ(0, memcmp(b, bytes.data() + 2 * 4096 + 50, 50));
    UnmapFileBytes(second);
}

/*
 * Exercises the on-disk bundle cache, both through its path and info-file functions and through
 * its manager, with a temporary library folder for each test. Most tests lay out bundle folders
 * first, each holding its files and an "__info" file, and only then ask for the manager. Its scan
 * picks up what is already on disk, deletes expired folders and orders the rest by last use. The
 * checks then compare the manager's folder list and totals with the directories that remain and
 * with the info files read back.
 */
#include "Runtime/Misc/CachingManager.h"

#include "PlatformDependent/CommonWebPlugin/Checksums.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
// Bundles that a test wants counted are made before its first Manager() call, because the scan
// which that call waits for is what finds them.
class CachingManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and
        // not a string literal. m_Folder keeps its own copy after the array is gone.
        char pattern[] = "/tmp/tavro-caching-XXXXXX";
        m_Folder = mkdtemp(pattern);
        SetLibraryFolderPath(JoinPath(m_Folder, "Library"));
    }
    void TearDown() override
    {
        // The manager goes before the folder it works in, so the next test starts with a new
        // manager that scans its own library path.
        DestroyCachingManager();
        DeletePathRecursive(m_Folder);
    }

    // Returns the manager with its scan finished. Without the wait, folder lists and totals would
    // depend on how far the scan had come.
    CachingManager& Manager()
    {
        CachingManager& manager = GetCachingManager();
        manager.GetCurrentCache()->WaitForScan();
        return manager;
    }

    // A cached bundle folder as a finished download leaves it.
    std::string MakeBundle(const std::string& url, int version, const std::vector<std::pair<std::string, std::string>>& files,
                           int64_t time)
    {
        // The true argument has the folder created, which the file writes below rely on. The
        // "Shared" part and the hashed name must match what the manager looks up for the same URL
        // and version.
        std::string folder = GetCacheFolderPath(JoinPath("Shared", GetCachedBundleFolderName(url, version)), true);
        std::vector<std::string> names;
        for (const auto& file : files)
        {
            WriteBytesToFile(file.second.data(), int(file.second.size()), JoinPath(folder, file.first));
            names.push_back(file.first);
        }
        WriteBundleInfoFile(folder, names, time);
        return folder;
    }

    std::string m_Folder;
};
} // namespace

// Host, directories and query do not count, so two servers offering the same file name and version
// share one cache folder. The hashed text is 14 characters for "bundle.tavro3d"; any version but 0
// adds a suffix, and "@2" makes it 16.
TEST_F(CachingManagerTest, FolderNamesHashOnlyTheFileNameAndVersion)
{
    std::string a = GetCachedBundleFolderName("http://one.example/x/y/bundle.tavro3d?session=1", 2);
    std::string b = GetCachedBundleFolderName("https://two.example/bundle.tavro3d", 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(ComputeSHA1HexString("bundle.tavro3d@2", 16), a);
    EXPECT_EQ(ComputeSHA1HexString("bundle.tavro3d", 14), GetCachedBundleFolderName("http://h/bundle.tavro3d", 0));
    EXPECT_EQ(ComputeSHA1HexString("bundle.tavro3d@1", 16), GetCachedBundleFolderName("http://h/bundle.tavro3d", 1));
}

TEST_F(CachingManagerTest, CacheNamesStayInsideTheRoot)
{
    std::string root = GetCacheRootPath();
    EXPECT_EQ(JoinPath(m_Folder, "Library/TavroCache"), root);
    EXPECT_EQ(JoinPath(root, "Shared/abc"), GetCacheFolderPath("Shared/abc", false));
    // Parent steps, an absolute path and a backslash form are each refused with an empty path,
    // even when creation is asked for.
    for (const char* name : {"../outside", "Shared/../../outside", "/tmp/outside", "a\\..\\b"})
    {
        EXPECT_EQ("", GetCacheFolderPath(name, true)) << name;
        EXPECT_FALSE(CleanNamedCache(name)) << name;
    }
    // The first two names would both resolve to this place: from Library/TavroCache, one step up,
    // or into Shared and two steps up, ends at Library/outside.
    EXPECT_FALSE(IsDirectory(JoinPath(m_Folder, "Library/outside")));
    // With no library folder set there is no root, and the functions answer with an empty path
    // instead of falling back to a relative one.
    SetLibraryFolderPath("");
    EXPECT_EQ("", GetCacheRootPath());
    EXPECT_EQ("", MakeTempCacheFolder());
}

TEST_F(CachingManagerTest, BundleInfoFilesAreReadOnlyWhenComplete)
{
    std::string folder = JoinPath(m_Folder, "info");
    CreateDirectoryRecursive(folder);
    struct Case
    {
        const char* text;
        bool readWithNames;
        bool readWithoutNames;
    };
    // The layout is a first line of -1, the time, the count of names, then one name per line. A
    // caller that passes no name list needs only the time, so a bad count or a short list fails
    // just the reading with names.
    const Case cases[] = {
        {"-1\n1234\n2\na\nb\n", true, true},
        {"-1\n1234\n2\na\nb\nextra\n", true, true},
        {"-1\n1234\n3\na\nb\n", false, true},            // fewer names than the count
        {"-1\n1234\n2147483647\na\n", false, true},      // a count that would size a huge list
        {"-1\n1234\n-5\na\n", false, true},
        {"-1\n1234\n0\n", false, true},                  // an empty list reads only with a line after it
        {"-1\n1234\n", false, false},
        {"7\n1234\n1\na\n", false, false},               // not a bundle folder's info
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        WriteBytesToFile(c.text, int(strlen(c.text)), JoinPath(folder, "__info"));
        int64_t time = 0;
        std::vector<std::string> names;
        EXPECT_EQ(c.readWithNames, ReadBundleInfoFile(folder, time, &names)) << c.text;
        EXPECT_EQ(c.readWithoutNames, ReadBundleInfoFile(folder, time, nullptr)) << c.text;
        // The time is compared only where a reading is expected to succeed.
        if (c.readWithoutNames)
        {
            EXPECT_EQ(1234, time);
        }
    }
    int64_t time = 0;
    std::vector<std::string> names;
    // The return value is the number of bytes written, here 3 + 3 + 2 + 2 + 2 = 12.
    EXPECT_EQ(uint64_t(strlen("-1\n99\n2\nx\ny\n")), WriteBundleInfoFile(folder, {"x", "y"}, 99));
    ASSERT_TRUE(ReadBundleInfoFile(folder, time, &names));
    EXPECT_EQ(99, time);
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), names);
    // The writer does not create missing folders; it reports 0 bytes.
    EXPECT_EQ(0u, WriteBundleInfoFile(JoinPath(m_Folder, "missing/folder"), {"x"}, 1));
}

TEST_F(CachingManagerTest, ScanCountsBundlesAndDeletesExpiredOnes)
{
    int64_t now = GetCacheTimeNow();
    std::string fresh = MakeBundle("http://h/fresh", 0, {{"CAB-f", std::string(100, 'f')}}, now - 10);
    // Ten past the longest delay the cache accepts, so the scan has to delete this folder.
    std::string expired = MakeBundle("http://h/expired", 0, {{"CAB-e", std::string(50, 'e')}}, now - kMaxCacheExpirationDelay - 10);
    std::string unreadable = MakeBundle("http://h/unreadable", 0, {{"CAB-u", std::string(30, 'u')}}, now - 5);
    // Overwrites the valid info that MakeBundle has just written. The folder keeps its data file,
    // so it still takes up space while its time can no longer be read.
    WriteBytesToFile("garbage", 7, JoinPath(unreadable, "__info"));

    CachingManager& manager = Manager();
    EXPECT_TRUE(manager.IsReady());
    EXPECT_FALSE(IsDirectory(expired));
    std::vector<CachedBundleFolder> folders = manager.GetCurrentCache()->GetFolders();
    ASSERT_EQ(2u, folders.size());
    // The unreadable one counts as never used: it is the first to go.
    EXPECT_EQ(unreadable, folders[0].path);
    EXPECT_EQ(0, folders[0].time);
    EXPECT_EQ(fresh, folders[1].path);
    // The unreadable folder is part of the total, although IsVersionCached denies it below: it
    // uses disk space but cannot be loaded.
    EXPECT_EQ(folders[0].size + folders[1].size, manager.GetSpaceUsedTotal());
    EXPECT_TRUE(manager.IsVersionCached("http://h/fresh", 0));
    EXPECT_FALSE(manager.IsVersionCached("http://h/unreadable", 0));
    // The cache's own info: expiration, format 1, the oldest bundle's time.
    int64_t expiration = 0, oldest = -1;
    ASSERT_TRUE(ReadCacheInfoFile(manager.GetCurrentCache()->GetFolder(), expiration, oldest));
    // The oldest time is 0 because the unreadable folder counts as never used, not because the
    // value was left unset; the variable starts at -1 to tell the two apart.
    EXPECT_EQ(0, oldest);
    EXPECT_GE(expiration, now + kMaxCacheExpirationDelay);
}

// Three folders of roughly equal size, each 1000 bytes of data plus its info file, make it
// possible to tell from the space asked for how many must go.
TEST_F(CachingManagerTest, FreeSpaceEvictsOldestUnlockedFoldersFirst)
{
    int64_t now = GetCacheTimeNow();
    std::string oldest = MakeBundle("http://h/1", 0, {{"CAB-1", std::string(1000, '1')}}, now - 300);
    std::string middle = MakeBundle("http://h/2", 0, {{"CAB-2", std::string(1000, '2')}}, now - 200);
    std::string newest = MakeBundle("http://h/3", 0, {{"CAB-3", std::string(1000, '3')}}, now - 100);
    CachingManager& manager = Manager();
    uint64_t used = manager.GetSpaceUsedTotal();
    manager.SetMaximumAvailableDiskSpace(used);
    EXPECT_EQ(0, manager.GetSpaceFree());
    // A budget below what the cache holds leaves a negative free space.
    manager.SetMaximumAvailableDiskSpace(used - 1200);
    EXPECT_EQ(-1200, manager.GetSpaceFree());
    // The largest unsigned budget does not fit the signed result, so free space is counted from
    // INT64_MAX.
    manager.SetMaximumAvailableDiskSpace(~uint64_t(0));
    EXPECT_EQ(INT64_MAX - int64_t(used), manager.GetSpaceFree()) << "the unlimited budget";
    manager.SetMaximumAvailableDiskSpace(used);

    // Another holder has the oldest folder's file locked: it stays.
    int fd = open(JoinPath(oldest, "CAB-1").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // flock belongs to the open file description, so this lock also conflicts with another open of
    // the same file inside this process.
    ASSERT_EQ(0, flock(fd, LOCK_EX));
    // Free space is 0 here. The locked oldest folder is passed over, and the middle one alone
    // yields over 1000 bytes, enough for 500, so the newest survives.
    EXPECT_TRUE(manager.EnsureFreeSpace(500));
    EXPECT_TRUE(IsDirectory(oldest));
    EXPECT_FALSE(IsDirectory(middle));
    EXPECT_TRUE(IsDirectory(newest));
    // Asking for the whole budget needs every folder gone. The call evicts the newest, cannot take
    // the locked one and returns false, so a failed call may still have deleted data.
    EXPECT_FALSE(manager.EnsureFreeSpace(used));
    EXPECT_TRUE(IsDirectory(oldest));
    EXPECT_FALSE(IsDirectory(newest));
    // Closing the only descriptor releases the lock, and the same request now succeeds.
    close(fd);
    EXPECT_TRUE(manager.EnsureFreeSpace(used));
    EXPECT_EQ(0u, manager.GetSpaceUsedTotal());
}

TEST_F(CachingManagerTest, ExpirationDelayIsCappedWithAnError)
{
    CachingManager& manager = Manager();
    ConsoleCapture console;
    // A delay over the limit is cut down to the limit and logged, not ignored; a value below it is
    // taken as given.
    manager.SetExpirationDelay(20000000);
    EXPECT_EQ(kMaxCacheExpirationDelay, manager.GetExpirationDelay());
    EXPECT_TRUE(console.Contains("Cache expiration may not be higher then 12960000"));
    manager.SetExpirationDelay(60);
    EXPECT_EQ(60, manager.GetExpirationDelay());
}

// Marking rewrites the time in the folder's "__info" and reorders the list. The first bundle
// starts older, at -300 against -200, and ends up last.
TEST_F(CachingManagerTest, MarkAsUsedMovesTheBundleToTheNewEnd)
{
    int64_t now = GetCacheTimeNow();
    std::string first = MakeBundle("http://h/first", 0, {{"CAB-a", "a"}}, now - 300);
    std::string second = MakeBundle("http://h/second", 0, {{"CAB-b", "b"}}, now - 200);
    CachingManager& manager = Manager();
    EXPECT_TRUE(manager.MarkAsUsed("http://h/first", 0));
    EXPECT_FALSE(manager.MarkAsUsed("http://h/never", 0));
    std::vector<CachedBundleFolder> folders = manager.GetCurrentCache()->GetFolders();
    ASSERT_EQ(2u, folders.size());
    EXPECT_EQ(second, folders[0].path);
    EXPECT_EQ(first, folders[1].path);
    int64_t time = 0;
    ASSERT_TRUE(ReadBundleInfoFile(first, time, nullptr));
    // At least, not equal: the clock may have advanced since now was read.
    EXPECT_GE(time, now);
}

TEST_F(CachingManagerTest, CleaningRemovesTheCacheAndTempLeftovers)
{
    MakeBundle("http://h/a", 0, {{"CAB-a", "aaaa"}}, GetCacheTimeNow());
    // A temporary folder whose "__lock" file nobody holds stands for an interrupted download. It
    // is already gone when Manager() returns, before any cleaning is asked for.
    std::string leftover = GetCacheFolderPath("Temp/0123456789abcdef0123456789abcdef", true);
    WriteBytesToFile("", 0, JoinPath(leftover, "__lock"));
    CachingManager& manager = Manager();
    EXPECT_FALSE(IsDirectory(leftover));
    EXPECT_GT(manager.GetSpaceUsedTotal(), 0u);
    EXPECT_TRUE(manager.CleanCache());
    EXPECT_EQ(0u, manager.GetSpaceUsedTotal());
    EXPECT_FALSE(manager.IsVersionCached("http://h/a", 0));
}

// One load object serves all the calls, so each check also shows that the call replaced the error
// of the one before it.
TEST_F(CachingManagerTest, OpeningACachedBundleChecksItsInfoAndCRC)
{
    std::string contents = "some serialized bytes";
    MakeBundle("http://h/b", 1, {{"CAB-b", contents}}, GetCacheTimeNow() - 100);
    CachingManager& manager = Manager();
    CachedBundleLoad load;

    manager.OpenCachedBundle("http://h/b", 1, 0x1234, load);
    // The checksum covers the bytes of the data file, not the info file, and the message prints
    // both values in hexadecimal without a prefix.
    uint32_t crc = CRC32Finish(CRC32Update(CRC32Init(), contents.data(), contents.size()));
    EXPECT_EQ(FormatToString("CRC Mismatch. Expected 1234, got %x. Will not load cached AssetBundle", crc), load.error);

    manager.OpenCachedBundle("http://h/missing", 1, 0, load);
    EXPECT_EQ("Could not read __info file.", load.error);

    // An "__info" edited to name a file outside its folder is not followed.
    std::string folder = manager.GetBundleFolder("http://h/b", 1);
    // The info is well formed, so it is the name that gets it refused. Four steps up from
    // Library/TavroCache/Shared and the hashed folder lead to m_Folder itself, outside the cache.
    WriteBundleInfoFile(folder, {"../../../../escape"}, GetCacheTimeNow());
    manager.OpenCachedBundle("http://h/b", 1, 0, load);
    EXPECT_EQ("Could not read __info file.", load.error);
    EXPECT_TRUE(load.names.empty());

    SetLibraryFolderPath("");
    manager.OpenCachedBundle("http://h/b", 1, 0, load);
    EXPECT_EQ("Cannot find cache folder for http://h/b", load.error);
}

TEST_F(CachingManagerTest, AFileAlreadyOpenFromAnotherBundleIsReported)
{
    SetPersistentObjectCallbacks(&GetPersistentManagerObjectCallbacks());
    PathNamePersistentManager persistent(0, 0);
    MakeBundle("http://h/c", 0, {{"CAB-c", "not a serialized file"}}, GetCacheTimeNow());
    CachingManager& manager = Manager();
    CachedBundleLoad load;
    // The bytes are no serialized file, and with an expected CRC of 0 no mismatch is reported
    // first, so the load itself fails. The name must not stay registered as a loaded file
    // afterwards.
    manager.OpenCachedBundle("http://h/c", 0, 0, load);
    EXPECT_EQ("Cannot load cached AssetBundle.", load.error);
    EXPECT_FALSE(load.fileAlreadyLoaded);
    EXPECT_FALSE(persistent.IsFileLoaded("CAB-c"));
}

TEST_F(CachingManagerTest, CleaningWhileTheScanRunsLeavesAReadyCache)
{
    for (int i = 0; i < 20; ++i)
        MakeBundle(FormatToString("http://h/%d", i), 0, {{"CAB", std::string(100, 'c')}}, GetCacheTimeNow());
    // Fetched directly and not through Manager(), so that cleaning may begin before the scan has
    // ended. The results must hold whichever finishes first.
    CachingManager& manager = GetCachingManager();
    EXPECT_TRUE(manager.CleanCache());
    EXPECT_TRUE(manager.IsReady());
    EXPECT_EQ(0u, manager.GetSpaceUsedTotal());
}

namespace
{
// The attribute device backups look for: one byte, 1.
const char kNoBackupAttribute[] = "user.com.apple.MobileBackup";

// getxattr returns the size of the value, or -1 when the attribute is missing or longer than the
// one byte offered, so only a single byte of 1 counts.
bool HasNoBackupMark(const std::string& path)
{
    unsigned char value = 0;
    return getxattr(path.c_str(), kNoBackupAttribute, &value, 1) == 1 && value == 1;
}
} // namespace

TEST_F(CachingManagerTest, NoBackupMarksFollowTheBundleVersion)
{
    std::string folder = MakeBundle("http://h/k", 2, {{"CAB-k", "k"}, {"CAB-k.resS", "r"}}, GetCacheTimeNow());
    const std::string files[] = {JoinPath(folder, "CAB-k"), JoinPath(folder, "CAB-k.resS")};
    unsigned char one = 1;
    // Tries whether the file system supports user attributes before testing with them; the probe
    // is removed again so that both files start unmarked.
    if (setxattr(files[0].c_str(), kNoBackupAttribute, &one, 1, 0) != 0)
        GTEST_SKIP() << "the temporary folder keeps no user attributes";
    removexattr(files[0].c_str(), kNoBackupAttribute);
    CachingManager& manager = Manager();

    // The version is part of the hashed folder name, so version 3 leads to another folder and
    // leaves these files alone.
    manager.SetNoBackupFlags("http://h/k", 3);
    for (const std::string& file : files)
        EXPECT_FALSE(HasNoBackupMark(file)) << "another version marks nothing: " << file;
    manager.SetNoBackupFlags("http://h/k", 2);
    for (const std::string& file : files)
        EXPECT_TRUE(HasNoBackupMark(file)) << file;
    manager.ClearNoBackupFlags("http://h/k", 3);
    for (const std::string& file : files)
        EXPECT_TRUE(HasNoBackupMark(file)) << "another version clears nothing: " << file;
    manager.ClearNoBackupFlags("http://h/k", 2);
    for (const std::string& file : files)
        EXPECT_FALSE(HasNoBackupMark(file)) << file;
    EXPECT_FALSE(HasNoBackupMark(JoinPath(folder, "__info"))) << "only the bundle's own files are marked";
}

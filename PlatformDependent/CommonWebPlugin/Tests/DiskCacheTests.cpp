/*
 * Runs whole downloads through TavroWebStream into a cache in a fresh temporary folder and checks
 * what is left on disk. Each test builds a web stream file, and Download feeds it in pieces, waits
 * for the thread and returns the finished stream. The tests then compare the bundle folder, the
 * temporary folder and the caching manager's records with what was sent. Failures come in two
 * kinds: those on the first data, which fall back to memory, and later ones, which end the stream
 * with an error and leave no entry.
 */
#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
// Repeatable bytes from a linear congruential generator, whose unsigned arithmetic wraps by
// design. Values stay within 0 to 15, so LZMA has something to compress, and different seeds keep
// the files apart.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> out(size);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        x = x * 1103515245u + 12345u;
        out[i] = uint8_t((x >> 24) & 0x0F);
    }
    return out;
}

// The first file spans more than one download block and one decoder chunk.
std::vector<WebStreamEntry> SampleFiles()
{
    // At 300000 bytes the first file passes two download blocks, 262144 bytes, and reaches a
    // third. The empty file must still get its directory entry and its file on disk.
    return {{"CAB-level0", Pattern(300000, 1)}, {"CAB-level1", Pattern(90000, 2)}, {"CAB-empty", {}},
            {"CAB-res.resS", Pattern(300, 3)}};
}

// A directory written by hand, for names and ranges the builder never makes.
std::vector<uint8_t> DataWithDirectory(const std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>>& entries,
                                       uint32_t dataSize)
{
    // Writes the entry count, then for each entry a zero-terminated name, its offset and its size.
    // One entry named CAB-a takes 4 + 6 + 8 = 18 bytes.
    std::vector<uint8_t> data;
    AppendBigEndian32(data, uint32_t(entries.size()));
    for (const auto& entry : entries)
    {
        data.insert(data.end(), entry.first.begin(), entry.first.end());
        data.push_back(0);
        AppendBigEndian32(data, entry.second.first);
        AppendBigEndian32(data, entry.second.second);
    }
    // Fills up to dataSize, which must be no smaller than the directory or the subtraction wraps.
    std::vector<uint8_t> body = Pattern(dataSize - data.size(), 9);
    data.insert(data.end(), body.begin(), body.end());
    return data;
}

// Releases instead of deleting, as the destructor is private and the last reference destroys the
// stream.
struct StreamDeleter
{
    void operator()(TavroWebStream* s) const { s->Release(); }
};
typedef std::unique_ptr<TavroWebStream, StreamDeleter> StreamPtr;

class DiskCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A local array and not a pointer to a literal, because mkdtemp writes the chosen name
        // over the X characters.
        char pattern[] = "/tmp/tavro-cache-XXXXXX";
        m_Folder = mkdtemp(pattern);
        // Set before the first GetCachingManager call, so that the manager starts out with this
        // test's folder.
        SetLibraryFolderPath(JoinPath(m_Folder, "Library"));
        GetCachingManager();
        // Waits for the scan, so it cannot run alongside the test's own downloads.
        GetCachingManager().GetCurrentCache()->WaitForScan();
    }
    void TearDown() override
    {
        // The manager goes first, so nothing is still using the folder when it is deleted.
        DestroyCachingManager();
        DeletePathRecursive(m_Folder);
    }

    // Feeds at most 50000 bytes at a time: 120000 bytes go as 50000, 50000 and 20000, the last one
    // flagged. A nonzero cut ends the download early but still flags it as complete, as a dropped
    // connection would look. The file must not be empty, since no last flag would be sent and the
    // wait would not end.
    StreamPtr Download(const std::vector<uint8_t>& file, const char* url, int version = 0, size_t cut = 0)
    {
        TavroWebStream* stream = new TavroWebStream(url, version, 0);
        stream->Retain();
        size_t end = cut ? cut : file.size();
        for (size_t at = 0; at < end; at += 50000)
        {
            size_t n = std::min<size_t>(50000, end - at);
            stream->FeedDownloadData(file.data() + at, uint32_t(n), at + n == end);
        }
        stream->WaitForDecompression();
        return StreamPtr(stream);
    }

    // Expected to be empty after each download, finished or failed, as a bundle is either moved
    // into place or removed.
    std::set<std::string> TempEntries()
    {
        std::set<std::string> entries;
        ListDirectory(GetCacheFolderPath("Temp", false), entries);
        return entries;
    }

    // Every file under the test folder, outside the cache root included.
    std::set<std::string> AllFiles(const std::string& folder)
    {
        std::set<std::string> out, entries;
        ListDirectory(folder, entries);
        for (const std::string& entry : entries)
        {
            if (IsDirectory(entry))
            {
                std::set<std::string> below = AllFiles(entry);
                out.insert(below.begin(), below.end());
            }
            else
                out.insert(entry);
        }
        return out;
    }

    std::string m_Folder;
};
} // namespace

TEST_F(DiskCache, CompressedAndRawDownloadsAreWrittenWholeAndMovedIntoPlace)
{
    std::vector<WebStreamEntry> files = SampleFiles();
    std::vector<uint8_t> data = BuildWebStreamData(files);
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "raw");
        const char* url = compressed ? "http://host/a/bundle.tavro3d?x=1" : "http://host/b/raw.tavro3d";
        // One level that ends with the data, so the ready count can only be 0 or 1.
        std::vector<uint8_t> file = BuildWebStreamFile(data, compressed, {uint32_t(data.size())}, 1);
        ConsoleCapture console;
        StreamPtr stream = Download(file, url, 3);
        ASSERT_TRUE(stream->IsDone());
        ASSERT_FALSE(stream->HasError()) << stream->GetError();
        EXPECT_EQ(compressed ? kCompressedDiskCacheStream : kUncompressedDiskCacheStream, stream->GetFileStream()->GetKind());
        EXPECT_TRUE(stream->IsCacheBacked());
        // A cache sink's levels count only when the stream is done; the update inside
        // WaitForDecompression has seen that.
        EXPECT_EQ(1, stream->GetReadyLevels());

        std::string folder = GetCachingManager().GetBundleFolder(url, 3);
        EXPECT_TRUE(console.Contains(std::string(url) + " cached to " + folder + "\n"));
        int64_t time = 0;
        std::vector<std::string> names;
        ASSERT_TRUE(ReadBundleInfoFile(folder, time, &names));
        EXPECT_EQ((std::vector<std::string>{"CAB-level0", "CAB-level1", "CAB-empty", "CAB-res.resS"}), names);
        uint64_t written = 0;
        for (const WebStreamEntry& entry : files)
        {
            std::string bytes;
            ASSERT_TRUE(ReadWholeFile(bytes, JoinPath(folder, entry.name))) << entry.name;
            EXPECT_EQ(std::string(entry.bytes.begin(), entry.bytes.end()), bytes) << entry.name;
            written += entry.bytes.size();
        }
        EXPECT_FALSE(IsRegularFile(JoinPath(folder, "__lock")));
        EXPECT_TRUE(TempEntries().empty());
        EXPECT_TRUE(GetCachingManager().IsVersionCached(url, 3));
        // The version is part of the key: the same url under another number is not a hit.
        EXPECT_FALSE(GetCachingManager().IsVersionCached(url, 4));
        // The registered size includes the info file: 300000 + 90000 + 0 + 300 = 390300 bytes of
        // packed files plus the length of "__info".
        written += uint64_t(GetFileLength(JoinPath(folder, "__info")));
        std::vector<CachedBundleFolder> registered = GetCachingManager().GetCurrentCache()->GetFolders();
        ASSERT_FALSE(registered.empty());
        EXPECT_EQ(folder, registered.back().path);
        EXPECT_EQ(written, registered.back().size);
    }
}

// Both urls end in the same file name and use version 0, so they share one folder despite their
// different hosts. The planted file must vanish along with the old entry.
TEST_F(DiskCache, ExistingEntryOfTheSameNameIsReplaced)
{
    std::vector<uint8_t> data = BuildWebStreamData({{"CAB-new", Pattern(1000, 4)}});
    std::string folder = GetCachingManager().GetBundleFolder("http://x/same.tavro3d", 0);
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    ASSERT_TRUE(WriteBytesToFile("old", 3, JoinPath(folder, "CAB-old")));
    StreamPtr stream = Download(BuildWebStreamFile(data, false, {uint32_t(data.size())}, 1), "http://y/same.tavro3d");
    ASSERT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_FALSE(IsRegularFile(JoinPath(folder, "CAB-old")));
    EXPECT_TRUE(IsRegularFile(JoinPath(folder, "CAB-new")));
}

// Hostile directories and a full cache fail on the first data, so the
// download still succeeds in memory; nothing is written anywhere.
TEST_F(DiskCache, UnplaceableDownloadsFallBackToMemoryAndWriteNothing)
{
    struct Case
    {
        const char* what;
        // Name, then offset and size within the data.
        std::vector<std::pair<std::string, std::pair<uint32_t, uint32_t>>> entries;
        uint64_t maximum;
        uint32_t dataSize;
    };
    std::string outside = JoinPath(m_Folder, "escaped");
    // A maximum of UINT64_MAX / 2 takes the space limit out of play, so just the directory can
    // cause the failure. In the overlapping case CAB-a covers 100 to 290100 and CAB-b 200 to 210.
    // The last case has a harmless directory but 6000 bytes of data against a limit of 1000.
    std::vector<Case> cases = {
        {"climbing name", {{"../../../escaped", {200, 100}}}, UINT64_MAX / 2, 6000},
        {"absolute name", {{outside, {200, 100}}}, UINT64_MAX / 2, 6000},
        {"cache's own info file", {{"__info", {200, 100}}}, UINT64_MAX / 2, 6000},
        {"line break in a name", {{"CAB-a\n../x", {200, 100}}}, UINT64_MAX / 2, 6000},
        {"repeated name", {{"CAB-a", {200, 100}}, {"CAB-a", {300, 100}}}, UINT64_MAX / 2, 6000},
        // The first file runs past the first chunk while the second lies
        // inside it.
        {"overlapping files", {{"CAB-a", {100, 290000}}, {"CAB-b", {200, 10}}}, UINT64_MAX / 2, 300000},
        {"cache full", {{"CAB-a", {200, 100}}}, 1000, 6000},
    };
    for (const Case& c : cases)
    {
        for (bool compressed : {true, false})
        {
            SCOPED_TRACE(std::string(c.what) + (compressed ? " compressed" : " raw"));
            // Set on each pass, since the manager lives through the whole test and would keep the
            // previous limit.
            GetCachingManager().SetMaximumAvailableDiskSpace(c.maximum);
            std::vector<uint8_t> data = DataWithDirectory(c.entries, c.dataSize);
            StreamPtr stream = Download(BuildWebStreamFile(data, compressed, {uint32_t(data.size())}, 1), "http://h/evil.tavro3d");
            EXPECT_FALSE(stream->HasError()) << stream->GetError();
            // The memory stream has replaced the cache sink by now. The writer error stays unset
            // because it is recorded only for a failure that the fallback did not absorb.
            EXPECT_FALSE(stream->IsCacheBacked());
            EXPECT_FALSE(stream->HasCacheWriterError());
            EXPECT_FALSE(GetCachingManager().IsVersionCached("http://h/evil.tavro3d", 0));
            EXPECT_TRUE(TempEntries().empty());
            EXPECT_FALSE(IsRegularFile(outside));
            // Only the cache's own "__info" files exist under the test folder.
            for (const std::string& path : AllFiles(m_Folder))
                EXPECT_EQ("__info", LastPathComponent(path)) << path;
        }
    }
}

TEST_F(DiskCache, CutOrAbortedDownloadsLeaveNoEntry)
{
    std::vector<uint8_t> data = BuildWebStreamData(SampleFiles());
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "raw");
        std::vector<uint8_t> file = BuildWebStreamFile(data, compressed, {uint32_t(data.size())}, 1);
        {
            // Flagged as complete at two thirds of its length, so the stream reaches its length
            // check and fails there, not in the cache writer. The inner scope releases the stream
            // before the disk is looked at.
            StreamPtr cut = Download(file, "http://h/cut.tavro3d", 0, file.size() * 2 / 3);
            ASSERT_TRUE(cut->HasError());
            EXPECT_EQ("Bad file length.", cut->GetError());
            EXPECT_FALSE(cut->HasCacheWriterError());
        }
        EXPECT_FALSE(GetCachingManager().IsVersionCached("http://h/cut.tavro3d", 0));
        EXPECT_TRUE(TempEntries().empty());

        TavroWebStream* aborted = new TavroWebStream("http://h/aborted.tavro3d", 0, 0);
        aborted->Retain();
        // Never flagged as last, so the thread is still waiting for data when Release drops the
        // only reference. The destructor aborts and joins it, so the checks below run after the
        // sink was closed.
        aborted->FeedDownloadData(file.data(), uint32_t(file.size() / 2), false);
        aborted->Release();
        EXPECT_FALSE(GetCachingManager().IsVersionCached("http://h/aborted.tavro3d", 0));
        EXPECT_TRUE(TempEntries().empty());
    }
}

// A directory that promises bytes past the end of the data: the download
// fails, and no entry holding a short file is left.
TEST_F(DiskCache, DirectoryBeyondTheDataLeavesNoEntry)
{
    // CAB-b would end at 1100 + 9000 = 10100, far past the 3000 bytes of data. The body has the
    // length its header declares, so the length check passes and the directory is what fails.
    std::vector<uint8_t> data = DataWithDirectory({{"CAB-a", {100, 1000}}, {"CAB-b", {1100, 9000}}}, 3000);
    StreamPtr stream = Download(BuildWebStreamFile(data, false, {uint32_t(data.size())}, 1), "http://h/short.tavro3d");
    ASSERT_TRUE(stream->HasError());
    EXPECT_EQ("Invalid Tavro Web File (Can't read Directory).", stream->GetError());
    EXPECT_FALSE(GetCachingManager().IsVersionCached("http://h/short.tavro3d", 0));
    EXPECT_TRUE(TempEntries().empty());
}

TEST_F(DiskCache, WithoutACacheTheStreamKeepsItsDataInMemory)
{
    // The url is still passed as a cache path, so the stream first creates a cache sink and then
    // falls back to memory on its first data.
    DestroyCachingManager();
    std::vector<uint8_t> data = BuildWebStreamData(SampleFiles());
    StreamPtr stream = Download(BuildWebStreamFile(data, true, {uint32_t(data.size())}, 1), "http://h/a.tavro3d");
    EXPECT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_EQ(kCompressedMemoryStream, stream->GetFileStream()->GetKind());
    EXPECT_EQ(4u, stream->GetFileStream()->GetFileList().size());
}

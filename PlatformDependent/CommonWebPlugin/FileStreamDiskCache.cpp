/*
 * Splits the data of a web stream into its packed files, writes each into a temporary folder and
 * renames that folder into the cache at the end. Both sinks drive a DiskCacheWriter: the first
 * bytes must hold the directory with the file ranges, then each chunk is cut along those ranges.
 * CheckSpace and AcceptDirectory must precede WriteChunk, and Finish comes last. An error on the
 * stream stops further writing, and Finish then deletes the folder. Failures of the cache itself
 * go through Fail, bad data through SetError alone, so the owner can tell them apart.
 */
#include "PlatformDependent/CommonWebPlugin/FileStreamDiskCache.h"

#include "PlatformDependent/CommonWebPlugin/WebStreamCache.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <set>

namespace
{
// Not owned: replacing it deletes nothing. A DiskCacheWriter copies the pointer when it is built,
// so the cache must outlive its writers.
std::atomic<WebStreamCache*> gWebStreamCache{nullptr};

const char* const kWriteError = "Couldn't write to cache file!";
const char* const kDirectoryError = "Invalid Tavro Web File (Can't read Directory).";
const char* const kLockFileName = "__lock";
const uint32_t kStagingPieceSize = 262144;
} // namespace

void SetWebStreamCache(WebStreamCache* cache)
{
    gWebStreamCache.store(cache);
}

WebStreamCache* GetWebStreamCache()
{
    return gWebStreamCache.load();
}

bool IsSafeCacheFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name == "__info" || name == kLockFileName)
        return false;
    // Unsigned, so that UTF-8 bytes of 0x80 and above pass; as a negative char they would compare
    // below 0x20.
    for (unsigned char c : name)
    {
        // Line breaks would split the name across lines of the "__info"
        // file, which lists one name per line.
        if (c == '/' || c == '\\' || c < 0x20)
            return false;
    }
    return true;
}

// Writer

DiskCacheWriter::DiskCacheWriter(const std::string& address, int version)
    : m_Cache(GetWebStreamCache()), m_Address(address), m_Version(version)
{
    if (m_Cache == nullptr)
        return;
    std::string folder = m_Cache->CreateTempFolder();
    if (folder.empty())
        return;
    // The constructor has no stream to report to. On failure m_TempFolder stays empty, IsOpen() is
    // false, and the sink raises the write error at its first chunk.
    if (!m_LockFile.Open(JoinPath(folder, kLockFileName), kWritePermission, 0))
    {
        DeletePathRecursive(folder);
        return;
    }
    m_TempFolder = folder;
}

DiskCacheWriter::~DiskCacheWriter()
{
    CloseAndRemove();
}

void DiskCacheWriter::Fail(FileStream& stream, const char* error)
{
    m_Failed = true;
    stream.SetError(error);
}

void DiskCacheWriter::CloseAndRemove()
{
    // Empty also after a successful move, so the destructor leaves the finished cache entry alone.
    if (m_TempFolder.empty())
        return;
    m_DataFile.Close();
    m_LockFile.Close();
    DeletePathRecursive(m_TempFolder);
    m_TempFolder.clear();
    m_OpenEntry = -1;
}

bool DiskCacheWriter::CheckSpace(FileStream& stream, uint32_t expectedSize)
{
    // With 900 of 1000 bytes used, a stream of 200 exceeds the 100 left, so EnsureFreeSpace(200)
    // decides. Testing used <= maximum first keeps the subtraction from wrapping.
    uint64_t used = m_Cache->GetSpaceUsed();
    uint64_t maximum = m_Cache->GetMaximumSpace();
    // Written as a difference so that a budget near the 64-bit limit
    // cannot wrap around.
    bool fits = used <= maximum && expectedSize <= maximum - used;
    if (!fits && !m_Cache->EnsureFreeSpace(expectedSize))
    {
        Fail(stream, "Not enough space in cache to write file.");
        return false;
    }
    return true;
}

bool DiskCacheWriter::AcceptDirectory(FileStream& stream)
{
    std::set<std::string> names;
    for (const FileStreamEntry& entry : stream.GetFileList())
    {
        // The names come from the download: one that climbs out of the
        // folder or repeats an earlier one would write outside the entry or
        // overwrite a file already written.
        if (!IsSafeCacheFileName(entry.name) || !names.insert(entry.name).second)
        {
            stream.SetError(kDirectoryError);
            return false;
        }
    }
    // One zeroed counter per list entry; MoveIntoPlace compares them with the range sizes, so the
    // file list must not change after this.
    m_EntryWritten.assign(stream.GetFileList().size(), 0);
    return true;
}

// Keeps at most one data file open, which may stay open between calls. Bytes that no range covers
// are dropped. Chunks are expected in order, since a file is closed once its range's last byte is
// written.
void DiskCacheWriter::WriteChunk(FileStream& stream, uint64_t position, const uint8_t* bytes, uint32_t length)
{
    std::vector<FileStreamEntry>& files = stream.GetFileList();
    std::vector<char> handled(files.size(), 0);
    for (;;)
    {
        bool deferred = false;
        bool progress = false;
        for (size_t i = 0; i < files.size() && !stream.HasError(); ++i)
        {
            if (handled[i])
                continue;
            const FileStreamEntry& entry = files[i];
            // Both bounds are offsets within the chunk. For a chunk of 500 at position 1000 and a
            // file at [1200, 1800), from is 200 and to is 500: 300 bytes go to file offset 0, and
            // the file stays open.
            uint64_t from = entry.start > position ? entry.start - position : 0;
            uint64_t to = entry.end > position ? std::min<uint64_t>(entry.end - position, length) : 0;
            if (from >= to)
            {
                handled[i] = 1;
                continue;
            }
            if (m_OpenEntry != int(i))
            {
                if (m_OpenEntry != -1)
                {
                    // Another file is still open. If that one is listed later and ends in this
                    // chunk, this pass finishes it and the next pass writes this entry.
                    deferred = true;
                    continue;
                }
                handled[i] = 1;
                if (!m_DataFile.Open(JoinPath(m_TempFolder, entry.name), kWritePermission, 0))
                {
                    Fail(stream, kWriteError);
                    continue;
                }
                m_OpenEntry = int(i);
            }
            handled[i] = 1;
            uint64_t inside = position + from - entry.start;
            // The file offset is passed as an int, so one above 2147483647 counts as a write
            // error.
            if (inside > uint64_t(INT_MAX) ||
                !m_DataFile.Write(int(inside), bytes + from, int(to - from)))
            {
                Fail(stream, kWriteError);
                m_DataFile.Close();
                m_OpenEntry = -1;
                continue;
            }
            progress = true;
            m_BytesWritten += to - from;
            m_EntryWritten[i] += to - from;
            if (position + to == entry.end)
            {
                m_DataFile.Close();
                m_OpenEntry = -1;
            }
        }
        if (!deferred || stream.HasError())
            return;
        // Only overlapping entries keep one file open while another waits
        // for the same bytes; repeating the pass would never end.
        if (!progress)
        {
            stream.SetError(kDirectoryError);
            return;
        }
    }
}

void DiskCacheWriter::Finish(FileStream& stream, bool complete)
{
    MoveIntoPlace(stream, complete);
    // A failed entry is removed at once rather than when the stream goes:
    // its owner may keep the stream for a long time.
    if (stream.HasError())
        CloseAndRemove();
}

void DiskCacheWriter::MoveIntoPlace(FileStream& stream, bool complete)
{
    if (stream.HasError() || !IsOpen())
        return;
    m_DataFile.Close();
    m_OpenEntry = -1;
    // A download cut short (or aborted) must not become a cache entry that
    // later loads as if it were whole.
    if (!complete)
    {
        stream.SetError(kBadFileLengthError);
        return;
    }
    std::vector<std::string> names;
    const std::vector<FileStreamEntry>& files = stream.GetFileList();
    for (size_t i = 0; i < files.size(); ++i)
    {
        const FileStreamEntry& entry = files[i];
        uint64_t size = entry.end - entry.start;
        // Checked per file, because a total of the right size can still leave one short: a range
        // of [100, 400) in data of 300 bytes gets 200 bytes, not 300.
        if (m_EntryWritten.size() != files.size() || m_EntryWritten[i] != size)
        {
            // The directory promised bytes that the data never held.
            stream.SetError(kDirectoryError);
            return;
        }
        // An empty packed file has no bytes to write, yet its "__info" lists
        // it and a later load opens it.
        if (size == 0 && !m_DataFile.Open(JoinPath(m_TempFolder, entry.name), kWritePermission, 0))
        {
            Fail(stream, kWriteError);
            return;
        }
        m_DataFile.Close();
        names.push_back(entry.name);
    }

    m_Cache->GetCachePath("", true);
    uint64_t infoBytes = m_Cache->WriteCacheInfo(m_TempFolder, names);
    if (infoBytes == 0)
    {
        Fail(stream, "Couldn't write cache header file.");
        return;
    }
    m_BytesWritten += infoBytes;

    std::string destination = m_Cache->GetCachePath(m_Cache->GetFolderNameForURL(m_Address, m_Version), false);
    if (destination.empty())
    {
        Fail(stream, "Couldn't move cache data into place.");
        return;
    }
    // rename() cannot replace a directory that holds files, so an older entry at this path goes
    // first.
    if (IsDirectory(destination) && !DeletePathRecursive(destination))
    {
        Fail(stream, "Couldn't remove existing cached file.");
        return;
    }
    // The lock is closed and deleted before the move, so that the final folder carries no
    // "__lock".
    m_LockFile.Close();
    DeletePathRecursive(JoinPath(m_TempFolder, kLockFileName));
    if (rename(MakeAbsolutePath(m_TempFolder).c_str(), MakeAbsolutePath(destination).c_str()) != 0)
    {
        Fail(stream, "Couldn't move cache data into place.");
        return;
    }
    // Marks the folder as handed over, so that CloseAndRemove has nothing left to delete.
    m_TempFolder.clear();
    for (const std::string& name : names)
        m_Cache->SetNoBackupFlag(JoinPath(destination, name));
    ConsolePrintf("%s cached to %s\n", m_Address.c_str(), destination.c_str());
    m_Cache->AddCachedFolder(destination, m_BytesWritten);
}

// Compressed sink

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& address, int version)
    : m_Writer(address, version)
{
}

void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    FileStream::AddFile(name, start, end);
}

void CompressedFileStreamDiskCache::WriteDecompressed(uint32_t count)
{
    if (m_FirstChunk)
    {
        // Cleared before the checks, so they run once. If one fails, the error left on the stream
        // makes WriteChunk write nothing for later chunks.
        m_FirstChunk = false;
        if (!m_Writer.IsOpen())
        {
            m_Writer.Fail(*this, kWriteError);
            return;
        }
        if (!m_Writer.CheckSpace(*this, GetExpectedSize()))
            return;
        if (!ReadDirectory(*this, GetOutput(), count) || !m_Writer.AcceptDirectory(*this))
            return;
    }
    // m_Decompressed serves as the start position of this chunk, so it must not yet include count.
    m_Writer.WriteChunk(*this, m_Decompressed.load(), GetOutput(), count);
}

void CompressedFileStreamDiskCache::Finish()
{
    // Without a single chunk m_FirstChunk is still true, so an empty body counts as incomplete
    // even when the expected size is 0.
    m_Writer.Finish(*this, !m_FirstChunk && m_Decompressed.load() == GetExpectedSize());
    CompressedFileStream::Finish();
}

// Raw sink

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& address, int version,
                                                                 uint32_t expectedSize)
    : UncompressedFileStream(expectedSize), m_Writer(address, version)
{
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    FileStream::AddFile(name, start, end);
}

void UncompressedFileStreamDiskCache::FeedData(const uint8_t* bytes, uint32_t count)
{
    if (count == 0 || m_Received.load() > m_ExpectedSize)
        return;
    while (count > 0 && !HasError())
    {
        uint32_t n = std::min(count, kStagingPieceSize);
        WritePiece(bytes, n);
        // Advanced only after WritePiece, which reads it as the start of the piece. A call with
        // 600000 bytes becomes pieces of 262144, 262144 and 75712.
        m_Received += n;
        bytes += n;
        count -= n;
    }
}

void UncompressedFileStreamDiskCache::WritePiece(const uint8_t* bytes, uint32_t count)
{
    uint64_t position = m_Received.load();
    if (!m_DirectoryRead)
    {
        if (!m_Writer.IsOpen())
        {
            m_Writer.Fail(*this, kWriteError);
            return;
        }
        // Later pieces start inside the data, where no directory can be
        // read: it must lie within the first one, and within the data.
        if (position != 0 || !ReadDirectory(*this, bytes, std::min(count, m_ExpectedSize)))
        {
            SetError(kDirectoryError);
            return;
        }
        m_DirectoryRead = true;
        if (!m_Writer.CheckSpace(*this, GetExpectedSize()) || !m_Writer.AcceptDirectory(*this))
            return;
    }
    if (position >= m_ExpectedSize)
        return;
    // Excess bytes are counted by FeedData but not written. With 300000 expected, a piece of 50000
    // at 262144 is cut to 37856; Finish then sees 312144 received and treats the download as
    // incomplete.
    uint32_t n = uint32_t(std::min<uint64_t>(count, m_ExpectedSize - position));
    m_Writer.WriteChunk(*this, position, bytes, n);
}

void UncompressedFileStreamDiskCache::Finish()
{
    m_Writer.Finish(*this, m_DirectoryRead && m_Received.load() == m_ExpectedSize);
}

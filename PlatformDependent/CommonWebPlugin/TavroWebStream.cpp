/*
 * Carries downloaded bytes from a feeder, through a queue of fixed-size blocks, to one
 * decompression thread per stream. That thread parses the header from the first block and passes
 * the rest to a FileStream held in memory or in the cache. FinishStream closes that sink after the
 * last block and settles the final error, while UpdateProgress turns the processed size into ready
 * levels and registers packed files. One static mutex covers reference counts, the list of active
 * streams and the creation or replacement of a file stream. Feeder and thread sleep on a shared
 * wake count, which they read before looking at the state they wait for.
 */
#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"

#include "PlatformDependent/CommonWebPlugin/FileStreamDiskCache.h"

#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
Mutex& WebStreamMutex()
{
    static Mutex mutex;
    return mutex;
}

std::list<TavroWebStream*>& ActiveStreams()
{
    static std::list<TavroWebStream*> streams;
    return streams;
}

// Guards the spare blocks alone, so taking one never waits for a stream that holds WebStreamMutex
// while it finishes.
Mutex& BlockPoolMutex()
{
    static Mutex mutex;
    return mutex;
}

// Spare blocks shared by all streams. ReleaseBlock keeps at most four here and deletes the rest.
std::vector<uint8_t*>& BlockPool()
{
    static std::vector<uint8_t*> pool;
    return pool;
}

const char* const kHeaderError = "Invalid Tavro Web File (Can't parse header).";
} // namespace

// The reference count starts at 0, so the creator calls Retain before handing the stream on, and
// the matching Release destroys it. A null path is stored as an empty one.
TavroWebStream::TavroWebStream(const char* cachePath, int cacheVersion, uint32_t expectedCRC)
    : m_CachePath(cachePath ? cachePath : ""), m_CacheVersion(cacheVersion), m_ExpectedCRC(expectedCRC)
{
    {
        Mutex::AutoLock lock(WebStreamMutex());
        ActiveStreams().push_back(this);
        m_InActiveList = true;
    }
    m_Thread.SetName("WebStreamDecompression");
    // Started last: the thread uses the queue, the flags and the wake count at once.
    m_Thread.Run(&TavroWebStream::DecompressionThread, this, 0, -1);
}

TavroWebStream::~TavroWebStream()
{
    // Set before the wake, because a thread woken earlier would see no abort and go back to sleep.
    m_Abort = true;
    WakeAll();
    // Joined before the file stream is deleted, since RunDecompression still calls Finish on it on
    // its way out.
    m_Thread.WaitForExit(true);
    delete m_FileStream;
    m_FileStream = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // An abort or a failed ProcessData can leave blocks queued. They would leak if they were
        // not handed back here.
        for (QueuedBlock& block : m_Queue)
            ReleaseBlock(block.bytes);
        m_Queue.clear();
    }
    LeaveActiveList();
}

void TavroWebStream::Retain()
{
    Mutex::AutoLock lock(WebStreamMutex());
    ++m_RefCount;
}

// The decision is made under the lock, but the delete happens outside it. The destructor joins a
// thread that takes WebStreamMutex on its way out, so deleting with the mutex held would deadlock.
void TavroWebStream::Release()
{
    bool destroy;
    {
        Mutex::AutoLock lock(WebStreamMutex());
        --m_RefCount;
        destroy = m_RefCount <= 0;
    }
    if (destroy)
        delete this;
}

// Called when the last level is ready and again from the destructor; the flag turns the second
// call into a no-op.
void TavroWebStream::LeaveActiveList()
{
    Mutex::AutoLock lock(WebStreamMutex());
    if (m_InActiveList)
    {
        ActiveStreams().remove(this);
        m_InActiveList = false;
    }
}

int TavroWebStream::GetActiveStreamCount()
{
    Mutex::AutoLock lock(WebStreamMutex());
    return int(ActiveStreams().size());
}

void TavroWebStream::UpdateAllWebStreams()
{
    // Works on a copy, because UpdateProgress may take its stream off the list and so invalidate
    // an iterator over it.
    std::vector<TavroWebStream*> streams;
    {
        Mutex::AutoLock lock(WebStreamMutex());
        streams.assign(ActiveStreams().begin(), ActiveStreams().end());
    }
    for (TavroWebStream* stream : streams)
        stream->UpdateProgress();
}

// The first error stays and later ones are dropped, so the cause is reported and not what followed
// from it. The text is written before the flag, so whoever sees m_HasError finds the text in
// place.
void TavroWebStream::SetErrorOnce(const std::string& error)
{
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    if (!m_HasError)
    {
        m_Error = error;
        m_HasError = true;
    }
    // A feeder waiting for a free block gives up on an error.
    WakeAll();
}

void TavroWebStream::WakeAll()
{
    {
        // Counting under the mutex closes the gap between a waiter's check and its sleep; a bare
        // notify in that gap would be lost.
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        ++m_WakeCount;
    }
    m_Wake.notify_all();
}

unsigned TavroWebStream::WakeCount()
{
    std::lock_guard<std::mutex> lock(m_WakeMutex);
    return m_WakeCount;
}

// Returns at once if the count has moved: with since at 7 and a block freed in the meantime, the
// count is 8 and there is no sleep. Only inequality is tested, so wrapping of the count does no
// harm. After an abort no call blocks.
void TavroWebStream::WaitForWake(unsigned since)
{
    std::unique_lock<std::mutex> lock(m_WakeMutex);
    m_Wake.wait(lock, [this, since] { return m_WakeCount != since || m_Abort.load(); });
}

std::string TavroWebStream::GetError()
{
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    return m_Error;
}

// Download blocks

uint8_t* TavroWebStream::AcquireBlock()
{
    for (;;)
    {
        // Read before the count: a block released after it is a new wake.
        unsigned since = WakeCount();
        // The slot is reserved before a block is looked for. With nine in use the sum is 10, over
        // the limit, so the reservation is undone and the feeder waits. Blocks that are queued and
        // blocks being processed both hold a slot.
        if (m_BlocksInUse.fetch_add(1) + 1 <= kMaxDownloadBlocksPerStream)
            break;
        m_BlocksInUse.fetch_sub(1);
        // A stream that is done takes no more blocks off the queue.
        if (m_HasError || m_Abort || m_Done)
            return nullptr;
        WaitForWake(since);
    }
    {
        Mutex::AutoLock lock(BlockPoolMutex());
        if (!BlockPool().empty())
        {
            uint8_t* block = BlockPool().back();
            BlockPool().pop_back();
            return block;
        }
    }
    uint8_t* block = new (std::nothrow) uint8_t[kDownloadBlockSize];
    if (block == nullptr)
    {
        ConsolePrintf("Could not allocate download block (size %u)\n", kDownloadBlockSize);
        // No block will reach ReleaseBlock for this slot, so it is given back here. The null
        // result makes FeedDownloadData stop.
        m_BlocksInUse.fetch_sub(1);
    }
    return block;
}

// Frees the slot before waking, so a feeder woken by it finds room. The slot is per stream, while
// the memory returns to the pool of all streams.
void TavroWebStream::ReleaseBlock(uint8_t* block)
{
    m_BlocksInUse.fetch_sub(1);
    {
        Mutex::AutoLock lock(BlockPoolMutex());
        if (BlockPool().size() > 3)
            delete[] block;
        else
            BlockPool().push_back(block);
    }
    WakeAll();
}

// Tops up the last queued block before taking a new one. Three calls of 50000 bytes fill one block
// of 131072, the third giving 31072 to it and 18928 to a second block. A count of 0 with isLast
// set just ends the download.
void TavroWebStream::FeedDownloadData(const uint8_t* bytes, uint32_t count, bool isLast)
{
    while (count > 0)
    {
        QueuedBlock block{0, nullptr};
        {
            Mutex::AutoLock lock(m_QueueMutex);
            if (!m_Queue.empty() && m_Queue.back().used < kDownloadBlockSize)
            {
                // Taken off the queue while it is filled, so the decompression thread cannot pick
                // it up half written and the copy needs no lock.
                block = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (block.bytes == nullptr)
        {
            block.bytes = AcquireBlock();
            if (block.bytes == nullptr)
                break;
        }
        uint32_t n = std::min(count, kDownloadBlockSize - block.used);
        memcpy(block.bytes + block.used, bytes, n);
        block.used += n;
        bytes += n;
        count -= n;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            m_Queue.push_back(block);
        }
        WakeAll();
    }
    if (isLast)
    {
        // Set after the last push, so a thread that reads the flag as true also finds the blocks
        // queued before it.
        m_DownloadComplete = true;
        WakeAll();
    }
}

// Decompression thread

int TavroWebStream::DecompressionThread(void* stream)
{
    return static_cast<TavroWebStream*>(stream)->RunDecompression();
}

// Handles blocks in order, holding back a part-filled one until the download is complete. The
// first ProcessData call therefore sees a full block or the whole file, which lets the header be
// parsed in one go.
int TavroWebStream::RunDecompression()
{
    while (!m_Abort)
    {
        // Read before the queue: whatever is queued after it wakes the wait
        // below, so the thread sleeps only while there is nothing to do.
        unsigned since = WakeCount();
        // Sampled before the queue is looked at. Read after finding the queue empty, it could be
        // true while a block pushed in between was still unprocessed, and the stream would finish
        // without it.
        bool complete = m_DownloadComplete;
        for (;;)
        {
            QueuedBlock block;
            {
                Mutex::AutoLock lock(m_QueueMutex);
                if (m_Queue.empty())
                {
                    if (complete)
                    {
                        FinishStream();
                        return 0;
                    }
                    break;
                }
                // The feeder may still take this block back to fill it up.
                if (m_Queue.front().used < kDownloadBlockSize && !complete)
                    break;
                block = m_Queue.front();
                m_Queue.pop_front();
            }
            // Runs without the queue lock, so the feeder can go on queueing during decoding.
            bool ok = ProcessData(block.bytes, block.used);
            ReleaseBlock(block.bytes);
            if (!ok)
            {
                // A feeder waiting in AcquireBlock gives up once it sees this flag. Blocks still
                // queued stay there until the destructor.
                m_Done = true;
                WakeAll();
                return 0;
            }
            if (m_Abort)
                break;
        }
        WaitForWake(since);
    }
    // Reached only through an abort: the sink is closed, with no length check.
    Mutex::AutoLock lock(WebStreamMutex());
    if (m_FileStream != nullptr)
        m_FileStream->Finish();
    return 0;
}

// Runs once, after the last block was processed without error. The length is checked before
// Finish, so a wrong size is reported ahead of a directory or CRC error.
void TavroWebStream::FinishStream()
{
    Mutex::AutoLock lock(WebStreamMutex());
    if (m_FileStream == nullptr)
    {
        // A download that ended before its header is no web stream at all.
        SetErrorOnce(kHeaderError);
        m_Done = true;
        return;
    }
    if (!m_HasError && m_FileStream->GetProcessedSize() != m_FileStream->GetExpectedSize())
    {
        SetErrorOnce(kBadFileLengthError);
        // The sink only lets go of a body whose length is wrong: its
        // directory and CRC would be read over data that is not all there,
        // and the cache's sink must not move it into place.
        m_FileStream->SetError(kBadFileLengthError);
        m_FileStream->Finish();
        m_Done = true;
        return;
    }
    m_FileStream->Finish();
    {
        Mutex::AutoLock streamLock(m_FileStream->GetLock());
        // Finish can bring up errors of its own, such as a CRC mismatch, so the sink is asked
        // again.
        if (m_FileStream->HasError())
        {
            if (m_FileStream->HasCacheWriterError())
                m_CacheWriterFailed = true;
            SetErrorOnce(m_FileStream->GetError());
        }
    }
    // Set after the error, so whoever sees the stream done can rely on HasError.
    m_Done = true;
}

FileStream* TavroWebStream::CreateFileStream(bool useCache)
{
    FileStream* stream;
    // A complete size of 5000 with a header of 60 gives 4940. ProcessData has turned away raw
    // headers for which this would wrap below zero, and the compressed sinks do not use the value.
    uint32_t rawSize = m_Header.completeFileSize - m_Header.headerSize;
    if (m_Header.compressed)
        stream = useCache ? static_cast<FileStream*>(new CompressedFileStreamDiskCache(m_CachePath, m_CacheVersion))
                          : new CompressedFileStreamMemory();
    else
        stream = useCache ? static_cast<FileStream*>(new UncompressedFileStreamDiskCache(m_CachePath, m_CacheVersion, rawSize))
                          : new UncompressedFileStream(rawSize);
    stream->SetExpectedCRC(m_ExpectedCRC);
    return stream;
}

// Before a sink exists this tells which kind ProcessData would create; afterwards the sink's own
// kind decides.
bool TavroWebStream::IsCacheBacked()
{
    Mutex::AutoLock lock(WebStreamMutex());
    if (m_FileStream == nullptr)
        return !m_CachePath.empty() && !m_CacheGivenUp;
    int kind = m_FileStream->GetKind();
    return kind == kCompressedDiskCacheStream || kind == kUncompressedDiskCacheStream;
}

bool TavroWebStream::HasCacheWriterError()
{
    return m_CacheWriterFailed.load();
}

// The first call parses the header and skips past it; later calls pass their bytes straight on. A
// false result ends the decompression thread.
bool TavroWebStream::ProcessData(const uint8_t* bytes, uint32_t count)
{
    if (!m_HeaderParsed)
    {
        AssetBundleHeader header;
        int result = ParseHeader(header, bytes, bytes + count);
        // A raw body is sized from the complete file size, which a version 1
        // header lacks and which must not lie below the header itself.
        if (result == kWebStreamParsed && !header.compressed &&
            (header.streamVersion < 2 || header.completeFileSize < header.headerSize))
            result = kWebStreamNotAWebStream;
        if (result != kWebStreamParsed)
        {
            SetErrorOnce(kHeaderError);
            m_Abort = true;
            return false;
        }
        // Copied before m_HeaderParsed is set, because the progress methods test that flag before
        // they read m_Header.
        m_Header = header;
        bytes += header.headerSize;
        count -= header.headerSize;
        m_HeaderParsed = true;
    }
    bool created = false;
    {
        Mutex::AutoLock lock(WebStreamMutex());
        if (m_FileStream == nullptr)
        {
            m_FileStream = CreateFileStream(!m_CachePath.empty() && !m_CacheGivenUp);
            created = true;
        }
    }
    m_FileStream->FeedData(bytes, count);
    // Falling back works only on the call that created the sink: the whole body so far is still in
    // bytes and can be fed again to a memory stream. Later the earlier blocks are gone, so an
    // error then is final.
    if (created && m_FileStream->HasError() && !m_CacheGivenUp && !m_CachePath.empty())
    {
        // A cache that cannot take the download (no space, no folder, a
        // directory it cannot place) is given up on the first data: the
        // download still succeeds, only uncached.
        Mutex::AutoLock lock(WebStreamMutex());
        m_FileStream->Finish();
        delete m_FileStream;
        m_CacheGivenUp = true;
        m_FileStream = CreateFileStream(false);
        m_FileStream->FeedData(bytes, count);
    }
    if (m_FileStream->HasError())
    {
        if (m_FileStream->HasCacheWriterError())
            m_CacheWriterFailed = true;
        SetErrorOnce(m_FileStream->GetError());
        Mutex::AutoLock lock(WebStreamMutex());
        m_FileStream->Finish();
        return false;
    }
    // Counts body bytes as downloaded, without the header. GetProgressForLevel compares them with
    // a level's first value, while UpdateProgress compares decoded bytes with the second.
    m_BodyBytesFed += count;
    return true;
}

// Main thread

void TavroWebStream::UpdateProgress()
{
    if (m_HasError)
        return;
    FileStream* fileStream;
    {
        Mutex::AutoLock lock(WebStreamMutex());
        fileStream = m_FileStream;
    }
    if (fileStream == nullptr)
        return;
    // Read before the processed size, so that a true value goes with a final size.
    bool done = m_Done;
    int n = m_ReadyLevels;
    uint32_t processed = fileStream->GetProcessedSize();
    // With level ends of 1000 and 250000 and 131000 bytes processed, n stops at 1.
    while (n < int(m_Header.levels.size()) && m_Header.levels[n].second <= processed)
        ++n;
    if (n == m_ReadyLevels)
        return;

    int kind = fileStream->GetKind();
    if (kind == kCompressedMemoryStream || kind == kUncompressedMemoryStream)
    {
        Mutex::AutoLock lock(fileStream->GetLock());
        uint8_t** blocks = fileStream->GetBlocks();
        if (blocks == nullptr || blocks[0] == nullptr)
            return;
        // Until the stream is done the decoder may still be filling the
        // first block; a directory not yet complete is no error then.
        if (!ReadDirectory(*fileStream, blocks[0], std::min(processed, kFileStreamBlockSize), false))
            return;
        if (m_RegisterFiles)
        {
            PersistentManager& manager = GetPersistentManager();
            manager.Lock();
            // Runs again as each further level arrives, so names already loaded are skipped.
            for (const FileStreamEntry& entry : fileStream->GetFileList())
                if (!manager.IsFileLoaded(entry.name))
                    manager.LoadFileFromMemory(entry.name, entry.blocks, entry.start, entry.end);
            manager.Unlock();
        }
        // Advanced only once the directory was read. The early returns above leave it alone, and
        // the next call tries again.
        m_ReadyLevels = n;
    }
    else if (done)
    {
        // With a cache sink no level counts as ready before the whole stream is done.
        m_ReadyLevels = n;
    }
    m_LevelsReady = m_ReadyLevels >= int(m_Header.requiredLevelCount);
    if (m_ReadyLevels == int(m_Header.levels.size()))
        LeaveActiveList();
}

// The thread ends only after the last data, an error or an abort, so feed with isLast before
// calling this. The extra update picks up levels that finished since the last frame.
void TavroWebStream::WaitForDecompression()
{
    m_Thread.WaitForExit(true);
    UpdateProgress();
}

float TavroWebStream::GetProgressForLevel(int level)
{
    if (!m_HeaderParsed || level < 0 || level >= int(m_Header.levels.size()))
    {
        ErrorString("GetProgressForLevel level index is out of range");
        return 0.0f;
    }
    if (level < m_ReadyLevels)
        return 1.0f;
    uint32_t end = m_Header.levels[level].first;
    if (end == 0)
        return 0.0f;
    // With a level ending at 200000 and 50000 bytes fed this gives 0.25. Bytes of later levels can
    // push it past 1, hence the clamp.
    float progress = float(double(m_BodyBytesFed) / double(end));
    return std::min(1.0f, std::max(0.0f, progress));
}

float TavroWebStream::GetProgress()
{
    // Checked here as well, so polling before the header arrives does not log the range error.
    if (!m_HeaderParsed)
        return 0.0f;
    return GetProgressForLevel(int(m_Header.requiredLevelCount) - 1);
}

bool TavroWebStream::IsReady() const
{
    // A CRC is settled only at the end of the stream, so levels that have already arrived are held
    // back until then.
    if (m_ExpectedCRC != 0 && !m_Done)
        return false;
    return m_LevelsReady;
}

#pragma once

// A web stream receives the bytes of a web stream file as they download; a
// thread of its own parses the header, decodes the body into a file stream
// and reads the directory. The main thread polls progress once per frame.

#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>

const uint32_t kDownloadBlockSize = 131072;
const int kMaxDownloadBlocksPerStream = 9;

class TavroWebStream
{
public:
    // cachePath null or empty keeps the data in memory.
    TavroWebStream(const char* cachePath, int cacheVersion, uint32_t expectedCRC);

    static int ParseHeader(AssetBundleHeader& header, const uint8_t* data, const uint8_t* end)
    {
        return ParseWebStreamHeader(header, data, end);
    }

    void Retain();
    void Release();

    // Any thread; blocks while the stream holds its most download blocks.
    void FeedDownloadData(const uint8_t* bytes, uint32_t count, bool isLast);
    void UpdateProgress();
    void WaitForDecompression();

    float GetProgressForLevel(int level);
    float GetProgress();
    bool IsReady() const;
    bool IsDone() const { return m_Done.load(); }
    bool HasError() const { return m_HasError.load(); }
    std::string GetError();
    int GetReadyLevels() const { return m_ReadyLevels; }
    const AssetBundleHeader& GetHeader() const { return m_Header; }
    // The whole stream's size from its header; 0 until the header is parsed.
    uint32_t GetCompleteFileSize() const { return m_HeaderParsed.load() ? m_Header.completeFileSize : 0; }
    FileStream* GetFileStream() { return m_FileStream; }
    void SetRegisterFiles(bool registerFiles) { m_RegisterFiles = registerFiles; }
    Thread& GetThread() { return m_Thread; }
    const std::string& GetCachePath() const { return m_CachePath; }
    // The packed files go into the download cache: the stream was made with
    // a cache path and its cache sink has not been given up.
    bool IsCacheBacked();
    // The stream failed in its cache sink after the first data (the cache
    // filled up or a file could not be written), not in the download itself.
    bool HasCacheWriterError();
    int GetCacheVersion() const { return m_CacheVersion; }

    // Runs UpdateProgress on every active stream; the player calls it each frame.
    static void UpdateAllWebStreams();
    static int GetActiveStreamCount();

private:
    ~TavroWebStream();
    struct QueuedBlock
    {
        uint32_t used;
        uint8_t* bytes;
    };

    static int DecompressionThread(void* stream);
    int RunDecompression();
    bool ProcessData(const uint8_t* bytes, uint32_t count);
    void FinishStream();
    FileStream* CreateFileStream(bool useCache);
    void SetErrorOnce(const std::string& error);
    uint8_t* AcquireBlock();
    void ReleaseBlock(uint8_t* block);
    void LeaveActiveList();
    // Every change a waiting thread may be waiting for (a block queued or
    // freed, the last data, an error, the abort) counts one wake; a waiter
    // reads the count before it looks and sleeps until it changes.
    void WakeAll();
    unsigned WakeCount();
    void WaitForWake(unsigned since);

    int m_RefCount = 0;
    std::string m_CachePath;
    int m_CacheVersion;
    std::atomic<int> m_ReadyLevels{0};
    std::atomic<uint64_t> m_BodyBytesFed{0};
    uint32_t m_ExpectedCRC;
    bool m_RegisterFiles = false;
    std::atomic<bool> m_LevelsReady{false};
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_Abort{false};
    std::atomic<bool> m_DownloadComplete{false};
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_CacheGivenUp{false};
    std::atomic<bool> m_CacheWriterFailed{false};
    std::atomic<bool> m_HasError{false};
    std::mutex m_ErrorMutex;
    std::string m_Error;
    AssetBundleHeader m_Header;
    Thread m_Thread;
    bool m_InActiveList = false;
    FileStream* m_FileStream = nullptr;
    std::atomic<int> m_BlocksInUse{0};
    Mutex m_QueueMutex;
    std::list<QueuedBlock> m_Queue;
    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
    unsigned m_WakeCount = 0;
};

#include "Platform/WebRequest/WWW.h"

#include "Platform/WebRequest/CachedWebDownload.h"
#include "Platform/WebRequest/DownloadBuffer.h"
#include "Platform/WebRequest/WebRequest.h"
#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <cstring>
#include <vector>

WWW::WWW(bool cached, int version, uint32_t crc)
    : m_Version(version), m_CRC(crc), m_ThreadPriority(Thread::kNormalPriority), m_Cached(cached), m_Stream(nullptr),
      m_RefCount(1)
{
}

WWW::~WWW()
{
    if (TavroWebStream* stream = m_Stream.load())
        stream->Release();
}

void WWW::Retain()
{
    Mutex::AutoLock lock(m_RefMutex);
    ++m_RefCount;
}

void WWW::Release()
{
    bool destroy;
    {
        Mutex::AutoLock lock(m_RefMutex);
        destroy = --m_RefCount <= 0;
    }
    if (destroy)
        delete this;
}

const uint8_t* WWW::GetData()
{
    return nullptr;
}

size_t WWW::GetSize()
{
    return 0;
}

bool WWW::IsDataAvailable()
{
    const char* error = GetError();
    if (error != nullptr)
    {
        ErrorString(FormatToString("You are trying to load data from a www stream which had the following error when downloading.\n%s", error));
        return false;
    }
    return true;
}

bool WWW::IsForCache()
{
    if (TavroWebStream* stream = m_Stream.load())
        return stream->IsCacheBacked();
    return m_Cached;
}

void WWW::SetThreadPriority(int priority)
{
    Mutex::AutoLock lock(m_PriorityMutex);
    m_ThreadPriority.store(priority);
    if (TavroWebStream* stream = m_Stream.load())
        stream->GetThread().SetPriority(priority);
}

void WWW::PublishStream(TavroWebStream* stream)
{
    Mutex::AutoLock lock(m_PriorityMutex);
    stream->GetThread().SetPriority(m_ThreadPriority.load());
    m_Stream.store(stream);
}

uint64_t WWW::GetWebStreamSize()
{
    TavroWebStream* stream = m_Stream.load();
    return stream != nullptr ? stream->GetCompleteFileSize() : 0;
}

float EstimateTimeLeft(uint64_t received, uint64_t expected, double elapsedSeconds)
{
    float remaining = expected > received ? float(expected - received) : 0.0f;
    float elapsed = float(std::max(elapsedSeconds, 0.1));
    return remaining / (float(received) / elapsed);
}

namespace
{
const char kOutOfMemory[] = "WWW: out of memory";

double SecondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The platform download: the bytes in memory, and for a cached download a web
// stream fed as they arrive. The loader's thread writes; scripts on the main
// thread read only what it has published (atomics, or under a lock).
class PlatformWWW : public WWW, private URLLoaderDelegate
{
public:
    PlatformWWW(const std::string& url, const std::vector<uint8_t>* postData, const std::vector<std::string>& headers,
                bool cached, int version, uint32_t crc)
        : WWW(cached, version, crc), m_URL(RemoveURLUserInfo(url)), m_MaxBody(GetURLLoaderSettings().maxBodyBytes),
          m_StartTime(SecondsNow())
    {
        if (cached)
            MakeStream(m_URL.c_str());
        m_Loader.reset(new URLLoader(url, postData, headers, this));
    }

    ~PlatformWWW() override
    {
        // The loader's thread calls back into this object until it is joined.
        m_Loader.reset();
    }

    const uint8_t* GetData() override
    {
        if (!IsDone())
            return nullptr;
        return m_Data.Empty() ? nullptr : m_Data.Data();
    }
    size_t GetSize() override { return IsDone() ? m_Data.Size() : 0; }
    const uint8_t* GetPartialData() override { return m_Data.Empty() ? nullptr : m_Data.Data(); }
    size_t GetPartialSize() override { return m_Data.Size(); }
    // The loader's thread appends under the same lock.
    void LockPartialData() override { m_DataMutex.Lock(); }
    void UnlockPartialData() override { m_DataMutex.Unlock(); }
    double GetETA() override { return m_Finished ? 0.0 : double(m_ETA.load()); }
    uint64_t GetExpectedSize() override
    {
        int64_t expected = m_Expected.load();
        return expected > 0 ? uint64_t(expected) : GetWebStreamSize();
    }
    // A finished download keeps what it has: a late cancel changes nothing.
    void Cancel() override
    {
        if (!m_Finished)
            m_Loader->Cancel();
    }
    bool IsDone() override
    {
        if (!m_Finished)
            return false;
        TavroWebStream* stream = m_Stream.load();
        return stream == nullptr || stream->IsDone() || stream->HasError();
    }
    float GetProgress() override
    {
        if (IsDone())
            return 1.0f;
        uint64_t expected = GetExpectedSize();
        if (expected == 0)
            return 0.0f;
        return std::min(1.0f, float(double(m_Received.load()) / double(expected)));
    }
    float GetUploadProgress() override { return m_UploadFinished ? 1.0f : m_UploadProgress.load(); }
    const char* GetError() override
    {
        if (!m_Finished)
            return nullptr;
        if (!m_Error.empty())
            return m_Error.c_str();
        TavroWebStream* stream = m_Stream.load();
        if (stream != nullptr && stream->IsDone() && stream->HasError())
        {
            Mutex::AutoLock lock(m_ErrorMutex);
            m_StreamError = stream->GetError();
            return m_StreamError.c_str();
        }
        return nullptr;
    }
    const char* GetUrl() override { return m_URL.c_str(); }
    std::string GetResponseHeaders() override
    {
        Mutex::AutoLock lock(m_HeaderMutex);
        return m_Headers;
    }
    void WaitUntilDone() override
    {
        m_Loader->Wait();
        if (TavroWebStream* stream = m_Stream.load())
            stream->WaitForDecompression();
    }
    int GetKind() const override { return kWWWTypePlatform; }

private:
    void MakeStream(const char* cachePath)
    {
        TavroWebStream* stream = new TavroWebStream(cachePath, m_Version, m_CRC);
        stream->Retain();
        PublishStream(stream);
    }

    // An asset bundle is read through a web stream as it arrives; other
    // downloads are only kept as bytes. The header is read again from the
    // first byte at each delivery until it is complete, and the stream is
    // made only then: a download that ends inside the header gets none.
    void RecogniseWebStream()
    {
        const uint8_t* data = m_Data.Data();
        const size_t size = m_Data.Size();
        // Bytes that already depart from both signatures (with their NUL)
        // are no web stream: the full reader would only say so once a NUL
        // arrives, rescanning a long text file at every delivery till then.
        static const char kCompressed[] = "TavroWeb", kRaw[] = "TavroRaw";
        const size_t prefix = std::min(size, sizeof(kCompressed));
        if (memcmp(data, kCompressed, prefix) != 0 && memcmp(data, kRaw, prefix) != 0)
        {
            m_Sniffed = true;
            return;
        }
        AssetBundleHeader header;
        switch (TavroWebStream::ParseHeader(header, data, data + size))
        {
        case kWebStreamNotAWebStream:
            m_Sniffed = true;
            return;
        case kWebStreamNeedsMoreData:
            return;
        case kWebStreamParsed:
            m_Sniffed = true;
            MakeStream(nullptr);
            Feed(*m_Stream.load(), data, size);
        }
    }

    void Feed(TavroWebStream& stream, const uint8_t* bytes, size_t count)
    {
        // The stream takes the download in pieces its counts can hold.
        for (size_t at = 0; at < count;)
        {
            uint32_t n = uint32_t(std::min<size_t>(count - at, 1u << 30));
            stream.FeedDownloadData(bytes + at, n, false);
            at += n;
        }
    }

    // Room for `count` more bytes, grown in 64 bits: to the announced length
    // at once when it holds them, else by half the capacity plus the chunk,
    // never past the cap. False when the body does not fit or memory runs
    // out; the request then ends with the out-of-memory error.
    bool Reserve(size_t count)
    {
        uint64_t needed = uint64_t(m_Data.Size()) + count;
        uint64_t expected = GetExpectedSize();
        if (needed > m_MaxBody || expected > m_MaxBody)
            return false;
        uint64_t capacity = m_Data.Capacity();
        if (needed <= capacity)
            return true;
        uint64_t grown = needed <= expected ? expected : capacity + capacity / 2 + count;
        grown = std::min(std::max(grown, needed), m_MaxBody);
        return m_Data.Reserve(size_t(grown));
    }

    bool OnData(const uint8_t* bytes, size_t count, std::string& stopError) override
    {
        if (m_Cached)
        {
            // A cache-backed download keeps nothing but the stream.
            Feed(*m_Stream.load(), bytes, count);
            m_Received += count;
            m_ETA = EstimateTimeLeft(m_Received, GetExpectedSize(), SecondsNow() - m_StartTime);
            return true;
        }
        {
            // Growing the buffer may move it under a reader of the partial data.
            Mutex::AutoLock lock(m_DataMutex);
            if (!Reserve(count))
            {
                ErrorString(kOutOfMemory);
                stopError = kOutOfMemory;
                return false;
            }
            m_Data.Append(bytes, count);
        }
        m_Received += count;
        m_ETA = EstimateTimeLeft(m_Received, GetExpectedSize(), SecondsNow() - m_StartTime);
        if (TavroWebStream* stream = m_Stream.load())
            Feed(*stream, bytes, count);
        else if (!m_Sniffed)
            RecogniseWebStream();
        return true;
    }
    void OnResponse(long, int64_t expectedLength, const std::string& headers) override
    {
        {
            Mutex::AutoLock lock(m_HeaderMutex);
            m_Headers = headers;
        }
        m_Expected = expectedLength;
        m_UploadFinished = true;
    }
    void OnUploadProgress(uint64_t sent, uint64_t total) override { m_UploadProgress = float(sent) / float(total); }
    void OnFinished(const std::string& error) override
    {
        m_Error = error;
        if (TavroWebStream* stream = m_Stream.load())
            stream->FeedDownloadData(nullptr, 0, true);
        m_Finished = true;
    }

    std::string m_URL;
    const uint64_t m_MaxBody;
    const double m_StartTime;
    DownloadBuffer m_Data;
    Mutex m_DataMutex;
    std::string m_Error;
    std::string m_StreamError;
    Mutex m_ErrorMutex;
    std::string m_Headers;
    Mutex m_HeaderMutex;
    std::atomic<int64_t> m_Expected{-1};
    std::atomic<uint64_t> m_Received{0};
    std::atomic<float> m_ETA{std::numeric_limits<float>::infinity()};
    std::atomic<float> m_UploadProgress{0.0f};
    std::atomic<bool> m_UploadFinished{false};
    std::atomic<bool> m_Finished{false};
    bool m_Sniffed = false;
    std::unique_ptr<URLLoader> m_Loader;
};
} // namespace

WWW* CreatePlatformWWW(const std::string& url, const std::vector<uint8_t>* postData,
                       const std::vector<std::string>& headers, bool cached, int version, uint32_t crc)
{
    return new PlatformWWW(url, postData, headers, cached, version, crc);
}

AssetBundle* GetAssetBundleFromWWW(WWW& download)
{
    if (!download.IsDataAvailable())
        return nullptr;
    download.WaitUntilDone();
    if (download.GetKind() == kWWWTypeCached)
        return static_cast<WWWCached&>(download).GetAssetBundle();
    // A finished download that failed only now is refused like one that
    // failed before.
    if (!download.IsDataAvailable())
        return nullptr;
    return CreateAssetBundleFromStream(download.GetWebStream(), download.GetUrl());
}

namespace
{
Mutex& PendingReleaseMutex()
{
    static Mutex mutex;
    return mutex;
}

std::vector<WWW*>& PendingReleases()
{
    static std::vector<WWW*> pending;
    return pending;
}
} // namespace

void ReleaseWWWOnMainThread(WWW* download)
{
    if (download == nullptr)
        return;
    if (Thread::CurrentThreadIsMainThread())
    {
        download->Release();
        return;
    }
    Mutex::AutoLock lock(PendingReleaseMutex());
    PendingReleases().push_back(download);
}

void ProcessPendingWWWReleases()
{
    std::vector<WWW*> pending;
    {
        Mutex::AutoLock lock(PendingReleaseMutex());
        pending.swap(PendingReleases());
    }
    for (WWW* download : pending)
        download->Release();
}

namespace
{
struct DoneArrangement
{
    WWW* download;
    WWW::DoneCallback* callback;
    void* userData;
    WWW::DoneCleanup* cleanup;
};

bool IsArrangement(void* userData, void* arrangement)
{
    return userData == arrangement;
}

// Runs when the arrangement's delayed call is removed, whatever removed it.
void EndArrangement(void* userData)
{
    DoneArrangement* arrangement = static_cast<DoneArrangement*>(userData);
    arrangement->download->Release();
    if (arrangement->cleanup != nullptr)
        arrangement->cleanup(arrangement->userData);
    delete arrangement;
}
} // namespace

void WWW::CallWhenDone(WWW* download, DoneCallback* callback, Object* behaviour, void* userData,
                       DoneCleanup* cleanup)
{
    if (download == nullptr)
        return;
    DoneArrangement* arrangement = new DoneArrangement{download, callback, userData, cleanup};
    download->Retain();
    // Due at once and again in every frame (repeat rate -1), in the update
    // pass and never in the frame that queued it.
    GetDelayedCallManager().CallDelayed(CompletionCallback, behaviour != nullptr ? behaviour->GetInstanceID() : 0,
                                        0.0f, arrangement, -1.0f, EndArrangement, kDelayedCallNextFrame);
}

void WWW::CompletionCallback(Object* behaviour, void* userData)
{
    DoneArrangement* arrangement = static_cast<DoneArrangement*>(userData);
    if (!arrangement->download->IsDone())
        return;
    const InstanceID behaviourID = behaviour->GetInstanceID();
    if (arrangement->callback != nullptr)
        arrangement->callback(behaviour, arrangement->userData);
    // Ends this very arrangement; the call may have queued another one.
    GetDelayedCallManager().CancelCallDelayed(behaviourID, CompletionCallback, IsArrangement, arrangement);
}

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
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

WWW::WWW(bool cached, int version, uint32_t crc)
    : m_Version(version), m_CRC(crc), m_ThreadPriority(Thread::kNormalPriority), m_Cached(cached), m_Stream(nullptr),
      m_RefCount(1)
{
}

WWW::~WWW()
{
    if (m_Stream != nullptr)
        m_Stream->Release();
}

void WWW::Retain()
{
    Mutex::AutoLock lock(m_RefMutex);
    ++m_RefCount;
}

bool WWW::TryRetain()
{
    Mutex::AutoLock lock(m_RefMutex);
    if (m_RefCount <= 0)
        return false;
    ++m_RefCount;
    return true;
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
    if (m_Stream != nullptr)
        return m_Stream->IsCacheBacked();
    return m_Cached;
}

void WWW::SetThreadPriority(int priority)
{
    m_ThreadPriority = priority;
    if (m_Stream != nullptr)
        m_Stream->GetThread().SetPriority(priority);
}

uint64_t WWW::GetWebStreamSize()
{
    return m_Stream != nullptr ? m_Stream->GetCompleteFileSize() : 0;
}

namespace
{
// What a web stream's header says of bytes that begin with neither signature
// (with its NUL): no web stream. The full reader would only say so once a
// NUL arrives, rescanning a long text file at every delivery till then.
bool MayBeWebStream(const uint8_t* data, size_t size)
{
    static const char kCompressed[] = "TavroWeb", kRaw[] = "TavroRaw";
    const size_t prefix = std::min(size, sizeof(kCompressed));
    return memcmp(data, kCompressed, prefix) == 0 || memcmp(data, kRaw, prefix) == 0;
}
} // namespace

void WWW::FeedWebStream(bool isLast)
{
    LockPartialData();
    const uint8_t* data = GetPartialData();
    const size_t size = data != nullptr ? GetPartialSize() : 0;
    if (!m_HeaderChecked && size > 0)
    {
        AssetBundleHeader header;
        int result = MayBeWebStream(data, size) ? TavroWebStream::ParseHeader(header, data, data + size)
                                                : kWebStreamNotAWebStream;
        if (result == kWebStreamNotAWebStream)
            m_HeaderChecked = true;
        else if (result == kWebStreamParsed)
        {
            m_Stream = m_Cached ? new TavroWebStream(GetUrl(), m_Version, m_CRC) : new TavroWebStream(nullptr, 0, m_CRC);
            m_Stream->GetThread().SetPriority(m_ThreadPriority);
            m_Stream->Retain();
            m_HeaderChecked = true;
        }
    }
    if (m_Stream != nullptr)
    {
        // The stream counts in 32 bits: a long delivery goes in pieces.
        while (m_BytesFed < size)
        {
            uint32_t n = uint32_t(std::min<size_t>(size - m_BytesFed, 1u << 30));
            m_Stream->FeedDownloadData(data + m_BytesFed, n, false);
            m_BytesFed += n;
        }
        if (isLast)
            m_Stream->FeedDownloadData(nullptr, 0, true);
    }
    UnlockPartialData();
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

// Counts every hand-over of a transfer to the main thread, so that a wait
// outside the frame loop sleeps only while nothing new has been queued.
struct DeliveryWake
{
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t count = 0;
};

DeliveryWake& Wake()
{
    static DeliveryWake wake;
    return wake;
}

uint64_t WakeCount()
{
    std::lock_guard<std::mutex> lock(Wake().mutex);
    return Wake().count;
}

void SignalWake()
{
    {
        std::lock_guard<std::mutex> lock(Wake().mutex);
        ++Wake().count;
    }
    Wake().changed.notify_all();
}

// False when the wait ran out with nothing new.
bool WaitForWake(uint64_t since, double timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(Wake().mutex);
    auto changed = [since] { return Wake().count != since; };
    if (timeoutSeconds < 0.0)
    {
        Wake().changed.wait(lock, changed);
        return true;
    }
    return Wake().changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), changed);
}

class PlatformWWW;

Mutex& LiveDownloadsMutex()
{
    static Mutex mutex;
    return mutex;
}

std::vector<PlatformWWW*>& LiveDownloads()
{
    static std::vector<PlatformWWW*> downloads;
    return downloads;
}

// The platform download: the bytes in memory, and for an asset bundle a web
// stream fed as they arrive. The loader's thread only queues what the
// transfer gives (the inbox); everything a script sees is the main thread's,
// changed when the inbox is handed over.
class PlatformWWW : public WWW, private URLLoaderDelegate
{
public:
    PlatformWWW(const std::string& url, const std::vector<uint8_t>* postData, const std::vector<std::string>& headers,
                bool cached, int version, uint32_t crc)
        : WWW(cached, version, crc), m_URL(RemoveURLUserInfo(url)), m_MaxBody(GetURLLoaderSettings().maxBodyBytes),
          m_StartTime(SecondsNow())
    {
        {
            Mutex::AutoLock lock(LiveDownloadsMutex());
            LiveDownloads().push_back(this);
        }
        m_Loader.reset(new URLLoader(url, postData, headers, this));
    }

    ~PlatformWWW() override
    {
        // The loader's thread queues into this object until it is joined.
        m_Loader.reset();
        Mutex::AutoLock lock(LiveDownloadsMutex());
        std::vector<PlatformWWW*>& live = LiveDownloads();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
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
    // The bytes grow on the main thread; an audio clip streaming from them
    // reads them on the mixer's thread under this lock.
    void LockPartialData() override { m_DataMutex.Lock(); }
    void UnlockPartialData() override { m_DataMutex.Unlock(); }
    double GetETA() override { return m_Finished ? 0.0 : double(m_ETA); }
    uint64_t GetExpectedSize() override { return m_Expected > 0 ? uint64_t(m_Expected) : GetWebStreamSize(); }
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
        return m_Stream == nullptr || m_Stream->IsDone() || m_Stream->HasError();
    }
    float GetProgress() override
    {
        if (IsDone())
            return 1.0f;
        uint64_t expected = GetExpectedSize();
        if (expected == 0)
            return 0.0f;
        return std::min(1.0f, float(double(m_Received) / double(expected)));
    }
    float GetUploadProgress() override { return m_UploadFinished ? 1.0f : m_UploadProgress; }
    const char* GetError() override
    {
        if (!m_Finished)
            return nullptr;
        if (!m_Error.empty())
            return m_Error.c_str();
        if (m_Stream != nullptr && m_Stream->IsDone() && m_Stream->HasError())
        {
            m_StreamError = m_Stream->GetError();
            return m_StreamError.c_str();
        }
        return nullptr;
    }
    const char* GetUrl() override { return m_URL.c_str(); }
    std::string GetResponseHeaders() override { return m_Headers; }
    // The data may be read once the transfer has finished, and not when it
    // failed; before the end nothing is read and nothing waits for it.
    bool IsDataAvailable() override { return m_Finished && WWW::IsDataAvailable(); }
    void WaitUntilDone() override
    {
        if (m_Stream == nullptr)
            return;
        // The stream ends only with the whole download, and the download is
        // fed here: take in the rest of the transfer as it arrives, then wait
        // for the decompression.
        while (!m_Finished)
        {
            uint64_t since = WakeCount();
            if (!Deliver())
                WaitForWake(since, -1.0);
        }
        m_Stream->WaitForDecompression();
    }
    int GetKind() const override { return kWWWTypePlatform; }

    // Main thread: hands over what the loader's thread queued, in order.
    // True when there was anything.
    bool Deliver()
    {
        std::vector<Delivery> inbox;
        {
            std::lock_guard<std::mutex> lock(m_InboxMutex);
            inbox.swap(m_Inbox);
        }
        for (Delivery& delivery : inbox)
        {
            switch (delivery.kind)
            {
            case Delivery::kResponse:
                m_Headers = delivery.text;
                m_Expected = delivery.value;
                m_UploadFinished = true;
                break;
            case Delivery::kUploadProgress:
                m_UploadProgress = float(delivery.sent) / float(delivery.value);
                break;
            case Delivery::kData:
                TakeBytes(delivery.bytes);
                break;
            case Delivery::kFinished:
                Finish(delivery.text);
                break;
            }
        }
        if (!inbox.empty())
        {
            std::lock_guard<std::mutex> lock(m_InboxMutex);
            for (Delivery& delivery : inbox)
                if (delivery.kind == Delivery::kData && m_Spare.size() < 2)
                {
                    delivery.bytes.clear();
                    m_Spare.push_back(std::move(delivery.bytes));
                }
        }
        return !inbox.empty();
    }

    bool Retained() { return TryRetain(); }

private:
    // One hand-over from the loader's thread. Adjacent body bytes share one.
    struct Delivery
    {
        enum Kind
        {
            kResponse,
            kUploadProgress,
            kData,
            kFinished
        };
        explicit Delivery(Kind kind_) : kind(kind_) {}
        Kind kind;
        // The expected length of a response, the total of an upload.
        int64_t value = 0;
        uint64_t sent = 0;
        // The header text of a response, the error of the end.
        std::string text;
        std::vector<uint8_t> bytes;
    };
    // Body bytes of one delivery are gathered up to this much.
    static const size_t kDeliveryBytes = size_t(1) << 20;

    // Room for `count` more bytes, grown in 64 bits: to the announced length
    // at once when it holds them, else by half the capacity plus the chunk,
    // never past the cap. False when the body does not fit or memory runs
    // out.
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

    void TakeBytes(const std::vector<uint8_t>& bytes)
    {
        // After running out of memory the rest of the transfer is dropped.
        if (m_OutOfMemory)
            return;
        {
            // Growing the buffer may move it under a reader of the partial data.
            Mutex::AutoLock lock(m_DataMutex);
            if (!Reserve(bytes.size()))
            {
                m_OutOfMemory = true;
                m_Loader->Cancel();
                return;
            }
            m_Data.Append(bytes.data(), bytes.size());
        }
        m_Received += bytes.size();
        m_ETA = EstimateTimeLeft(m_Received, GetExpectedSize(), SecondsNow() - m_StartTime);
        FeedWebStream(false);
    }

    void Finish(const std::string& error)
    {
        m_Error = m_OutOfMemory ? std::string(kOutOfMemory) : error;
        m_Finished = true;
        // The stream learns the download's end whatever it was: a short one
        // ends it with its length error.
        FeedWebStream(true);
        // Last: a log handler may look at the download.
        if (m_Error == kOutOfMemory)
            ErrorString(kOutOfMemory);
    }

    void Post(Delivery&& delivery)
    {
        {
            std::lock_guard<std::mutex> lock(m_InboxMutex);
            m_Inbox.push_back(std::move(delivery));
        }
        SignalWake();
    }

    // The loader's thread.
    void OnResponse(long, int64_t expectedLength, const std::string& headers) override
    {
        m_LoaderExpected = expectedLength;
        Delivery delivery(Delivery::kResponse);
        delivery.value = expectedLength;
        delivery.text = headers;
        Post(std::move(delivery));
    }
    void OnUploadProgress(uint64_t sent, uint64_t total) override
    {
        {
            std::lock_guard<std::mutex> lock(m_InboxMutex);
            if (!m_Inbox.empty() && m_Inbox.back().kind == Delivery::kUploadProgress)
            {
                m_Inbox.back().sent = sent;
                m_Inbox.back().value = int64_t(total);
                return;
            }
        }
        Delivery delivery(Delivery::kUploadProgress);
        delivery.sent = sent;
        delivery.value = int64_t(total);
        Post(std::move(delivery));
    }
    bool OnData(const uint8_t* bytes, size_t count, std::string& stopError) override
    {
        // A body past the cap is refused here, before it is queued.
        m_LoaderReceived += count;
        if (m_LoaderReceived > m_MaxBody || (m_LoaderExpected > 0 && uint64_t(m_LoaderExpected) > m_MaxBody))
        {
            stopError = kOutOfMemory;
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(m_InboxMutex);
            if (!m_Inbox.empty() && m_Inbox.back().kind == Delivery::kData &&
                m_Inbox.back().bytes.size() + count <= kDeliveryBytes)
            {
                m_Inbox.back().bytes.insert(m_Inbox.back().bytes.end(), bytes, bytes + count);
                return true;
            }
        }
        Delivery delivery(Delivery::kData);
        {
            std::lock_guard<std::mutex> lock(m_InboxMutex);
            if (!m_Spare.empty())
            {
                delivery.bytes = std::move(m_Spare.back());
                m_Spare.pop_back();
            }
        }
        // Room for the deliveries that follow, up to the announced length.
        uint64_t room = kDeliveryBytes;
        if (m_LoaderExpected > 0)
            room = std::min(room, uint64_t(m_LoaderExpected));
        delivery.bytes.reserve(std::max(count, size_t(room)));
        delivery.bytes.assign(bytes, bytes + count);
        Post(std::move(delivery));
        return true;
    }
    void OnFinished(const std::string& error) override
    {
        Delivery delivery(Delivery::kFinished);
        delivery.text = error;
        Post(std::move(delivery));
    }

    std::string m_URL;
    const uint64_t m_MaxBody;
    const double m_StartTime;
    std::unique_ptr<URLLoader> m_Loader;

    // The loader's thread.
    uint64_t m_LoaderReceived = 0;
    int64_t m_LoaderExpected = -1;

    // Between the threads.
    std::mutex m_InboxMutex;
    std::vector<Delivery> m_Inbox;
    std::vector<std::vector<uint8_t>> m_Spare;

    // The main thread's.
    DownloadBuffer m_Data;
    Mutex m_DataMutex;
    std::string m_Error;
    std::string m_StreamError;
    std::string m_Headers;
    int64_t m_Expected = -1;
    uint64_t m_Received = 0;
    float m_ETA = std::numeric_limits<float>::infinity();
    float m_UploadProgress = 0.0f;
    bool m_UploadFinished = false;
    bool m_Finished = false;
    bool m_OutOfMemory = false;
};
} // namespace

void UpdateWebDownloads()
{
    (void)WaitForWebDownloads(0.0);
}

bool WaitForWebDownloads(double timeoutSeconds)
{
    auto deliverAll = [] {
        // A download let go of while it is handed its bytes (by a script's
        // log handler, say) lives until this pass is over.
        std::vector<PlatformWWW*> downloads;
        {
            Mutex::AutoLock lock(LiveDownloadsMutex());
            for (PlatformWWW* download : LiveDownloads())
                if (download->Retained())
                    downloads.push_back(download);
        }
        bool delivered = false;
        for (PlatformWWW* download : downloads)
            delivered = download->Deliver() || delivered;
        for (PlatformWWW* download : downloads)
            download->Release();
        return delivered;
    };
    uint64_t since = WakeCount();
    if (deliverAll())
        return true;
    if (timeoutSeconds <= 0.0 || !WaitForWake(since, timeoutSeconds))
        return false;
    return deliverAll();
}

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

#include "Platform/WebRequest/WWW.h"

#include "Platform/WebRequest/CachedWebDownload.h"
#include "Platform/WebRequest/WebRequest.h"
#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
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
    m_ThreadPriority = priority;
    if (TavroWebStream* stream = m_Stream.load())
        stream->GetThread().SetPriority(priority);
}

namespace
{
// The platform download: the bytes in memory, and for a cached download a web
// stream fed as they arrive.
class PlatformWWW : public WWW, private URLLoaderDelegate
{
public:
    PlatformWWW(const std::string& url, const std::vector<uint8_t>* postData, const std::vector<std::string>& headers,
                bool cached, int version, uint32_t crc)
        : WWW(cached, version, crc), m_URL(url)
    {
        if (cached)
            MakeStream(url.c_str());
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
        return m_Data.empty() ? nullptr : m_Data.data();
    }
    size_t GetSize() override { return IsDone() ? m_Data.size() : 0; }
    const uint8_t* GetPartialData() override { return m_Data.empty() ? nullptr : m_Data.data(); }
    size_t GetPartialSize() override { return m_Data.size(); }
    // The loader's thread appends under the same lock.
    void LockPartialData() override { m_DataMutex.Lock(); }
    void UnlockPartialData() override { m_DataMutex.Unlock(); }
    void Cancel() override { m_Loader->Cancel(); }
    bool IsDone() override
    {
        if (!m_Finished)
            return false;
        TavroWebStream* stream = m_Stream.load();
        return stream == nullptr || stream->IsDone();
    }
    float GetProgress() override
    {
        if (IsDone())
            return 1.0f;
        int64_t expected = m_Expected.load();
        if (expected <= 0)
            return 0.0f;
        return std::min(1.0f, float(double(m_Loader->GetBytesReceived()) / double(expected)));
    }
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
        stream->GetThread().SetPriority(m_ThreadPriority);
        m_Stream.store(stream);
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

    bool OnData(const uint8_t* bytes, size_t count) override
    {
        if (m_Cached)
        {
            // A cache-backed download keeps nothing but the stream.
            Feed(*m_Stream.load(), bytes, count);
            return true;
        }
        {
            // Growing the buffer may move it under a reader of the partial data.
            Mutex::AutoLock lock(m_DataMutex);
            m_Data.insert(m_Data.end(), bytes, bytes + count);
        }
        if (TavroWebStream* stream = m_Stream.load())
            Feed(*stream, bytes, count);
        else if (!m_Sniffed && m_Data.size() >= 8)
        {
            // An asset bundle is read through a web stream as it arrives;
            // other downloads are only kept as bytes.
            m_Sniffed = true;
            if (memcmp(m_Data.data(), "TavroWeb", 8) == 0 || memcmp(m_Data.data(), "TavroRaw", 8) == 0)
            {
                MakeStream(nullptr);
                Feed(*m_Stream.load(), m_Data.data(), m_Data.size());
            }
        }
        return true;
    }
    void OnResponse(long, int64_t expectedLength) override { m_Expected = expectedLength; }
    void OnFinished(const std::string& error) override
    {
        m_Error = error;
        if (TavroWebStream* stream = m_Stream.load())
            stream->FeedDownloadData(nullptr, 0, true);
        m_Finished = true;
    }

    std::string m_URL;
    std::vector<uint8_t> m_Data;
    Mutex m_DataMutex;
    std::string m_Error;
    std::string m_StreamError;
    Mutex m_ErrorMutex;
    std::atomic<int64_t> m_Expected{-1};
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

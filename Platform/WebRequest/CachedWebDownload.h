#pragma once

// An asset-bundle download that is served from the download cache when the
// (URL, version) is there, and otherwise downloaded into the cache and then
// loaded from it. Its data can only be taken as an asset bundle.

#include "Platform/WebRequest/WWW.h"

class AssetBundle;
class AsyncCachedTavroWebStream;

class WWWCached : public WWW
{
public:
    WWWCached(const std::string& url, int version, uint32_t crc);
    ~WWWCached() override;

    const uint8_t* GetData() override;
    size_t GetSize() override;
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetPartialSize() override { return GetSize(); }
    double GetETA() override;
    void Cancel() override;
    bool IsDone() override;
    float GetProgress() override;
    const char* GetError() override;
    const char* GetUrl() override { return m_ShownURL.c_str(); }
    bool IsDataAvailable() override;
    void WaitUntilDone() override;
    int GetKind() const override { return kWWWTypeCached; }
    TavroWebStream* GetWebStream() override { return nullptr; }
    bool IsForCache() override { return false; }
    void SetThreadPriority(int priority) override;

    // Blocks until done; the bundle from the cache, or made from a download
    // that could not be cached. Null on failure.
    AssetBundle* GetAssetBundle();
    bool IsServedFromCache() const { return m_ServedFromCache; }
    WWW* GetInnerDownload() { return m_Inner; }

private:
    void StartDownload(bool writeToCache);
    void ReleaseInner();
    void ReleaseCacheOperation();

    // The cache is keyed by the URL as given; logs, errors and scripts see
    // it without its user information.
    std::string m_URL;
    std::string m_ShownURL;
    bool m_ServedFromCache = false;
    bool m_Decided = false;
    WWW* m_Inner = nullptr;
    std::string m_Error;
    AsyncCachedTavroWebStream* m_CacheOperation = nullptr;
    bool m_BundleTaken = false;
};

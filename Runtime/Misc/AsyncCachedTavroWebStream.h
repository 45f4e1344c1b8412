#pragma once

// Loading an asset bundle from the download cache in the background: the
// loading thread checks the entry's "__info" and CRC and opens its files; the
// main thread finishes with the bundle object.

#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/PreloadManager.h"

#include <string>

class AsyncCachedTavroWebStream : public PreloadManagerOperation
{
public:
    AsyncCachedTavroWebStream(const std::string& url, int version, uint32_t crc);

    void LoadOnThread() override;
    void FinishOnMainThread() override;
    bool NeedsMainThreadFinish() override { return true; }

    // Valid once done: the bundle (0 when none) and why there is none.
    InstanceID GetAssetBundleInstanceID() const { return m_BundleInstanceID; }
    const std::string& GetError() const { return m_Load.error; }
    bool IsFileAlreadyLoaded() const { return m_Load.fileAlreadyLoaded; }

private:
    std::string m_URL;
    int m_Version;
    uint32_t m_CRC;
    CachedBundleLoad m_Load;
    InstanceID m_BundleInstanceID = 0;
};

// Queues a load on the preload manager; one reference for the caller. Null
// when there is no cache.
AsyncCachedTavroWebStream* LoadCachedBundleAsync(const std::string& url, int version, uint32_t crc);

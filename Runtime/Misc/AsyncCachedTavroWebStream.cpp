/*
 * Opens a cached bundle in two stages that share m_Load. The loading thread lets the caching
 * manager check and open the files, and the main thread then finds or creates the bundle object,
 * because object lookup and creation happen there. An error text in m_Load makes the second stage
 * skip straight to completion.
 */
#include "Runtime/Misc/AsyncCachedTavroWebStream.h"

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Serialize/PersistentManager.h"

AsyncCachedTavroWebStream::AsyncCachedTavroWebStream(const std::string& url, int version, uint32_t crc)
    : m_URL(url), m_Version(version), m_CRC(crc)
{
}

void AsyncCachedTavroWebStream::LoadOnThread()
{
    GetCachingManager().OpenCachedBundle(m_URL, m_Version, m_CRC, m_Load);
    SetProgress(1.0f);
}

void AsyncCachedTavroWebStream::FinishOnMainThread()
{
    if (m_Load.error.empty())
    {
        if (PersistentManager* persistent = GetPersistentManagerInstance())
            persistent->IntegrateAllThreadedObjects();
        AssetBundle* bundle = nullptr;
        if (m_Load.bundleInstanceID != 0)
        {
            // The object may already be in memory; it is read from the opened file only when the
            // ID map has no entry for it.
            Object* object = LookUpObjectInIDMap(m_Load.bundleInstanceID);
            if (object == nullptr)
                object = LoadPersistentObject(m_Load.bundleInstanceID);
            if (object != nullptr && object->IsDerivedFrom(kAssetBundleClassID))
                bundle = static_cast<AssetBundle*>(object);
        }
        if (bundle == nullptr)
        {
            // A cached entry whose first file holds no bundle object still
            // opens as a bundle of those files.
            bundle = Object::Produce<AssetBundle>();
            bundle->Reset();
            bundle->OnAwake(2);
        }
        // Unloading the bundle closes the cached files it opened.
        bundle->SetOpenedPaths(m_Load.names);
        m_BundleInstanceID = bundle->GetInstanceID();
    }
    // Reached after a failed load too, so whoever waits is released; the bundle ID is then still 0
    // and GetError gives the reason.
    MarkDone(1.0f);
}

AsyncCachedTavroWebStream* LoadCachedBundleAsync(const std::string& url, int version, uint32_t crc)
{
    if (GetCacheRootPath().empty())
        return nullptr;
    AsyncCachedTavroWebStream* operation = new AsyncCachedTavroWebStream(url, version, crc);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

#include "Platform/WebRequest/CachedWebDownload.h"

#include "Platform/WebRequest/WebRequest.h"

#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Misc/AsyncCachedTavroWebStream.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char* const kDataRefused = "WWWCached data can only be accessed using the assetBundle property!";

AssetBundle* BundleOfInstanceID(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(id);
    if (object == nullptr)
        object = LoadPersistentObject(id);
    if (object == nullptr || !object->IsDerivedFrom(kAssetBundleClassID))
        return nullptr;
    return static_cast<AssetBundle*>(object);
}
} // namespace

WWWCached::WWWCached(const std::string& url, int version, uint32_t crc)
    : WWW(false, version, crc), m_URL(url), m_ShownURL(RemoveURLUserInfo(url))
{
    if (GetCachingManager().GetEnabled())
        m_CacheOperation = LoadCachedBundleAsync(url, version, crc);
    if (m_CacheOperation == nullptr)
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    ReleaseCacheOperation();
    ReleaseInner();
}

void WWWCached::ReleaseInner()
{
    if (m_Inner != nullptr)
    {
        m_Inner->Release();
        m_Inner = nullptr;
    }
}

void WWWCached::ReleaseCacheOperation()
{
    if (m_CacheOperation != nullptr)
    {
        m_CacheOperation->Release();
        m_CacheOperation = nullptr;
    }
}

void WWWCached::StartDownload(bool writeToCache)
{
    ReleaseInner();
    ConsolePrintf("starting www download: %s\n", m_ShownURL.c_str());
    m_Inner = CreatePlatformWWW(m_URL, nullptr, std::vector<std::string>(), writeToCache, m_Version, m_CRC);
    m_Inner->SetThreadPriority(Thread::kNormalPriority);
}

const uint8_t* WWWCached::GetData()
{
    ErrorString(kDataRefused);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    ErrorString(kDataRefused);
    return 0;
}

double WWWCached::GetETA()
{
    if (m_ServedFromCache || (m_CacheOperation != nullptr && m_CacheOperation->IsDone() &&
                              m_CacheOperation->GetAssetBundleInstanceID() != 0))
        return 0.0f;
    return m_Inner != nullptr ? m_Inner->GetETA() : 0.0;
}

float WWWCached::GetProgress()
{
    if (m_ServedFromCache || (m_CacheOperation != nullptr && m_CacheOperation->IsDone() &&
                              m_CacheOperation->GetAssetBundleInstanceID() != 0))
        return 1.0f;
    return m_Inner != nullptr ? m_Inner->GetProgress() : 0.0f;
}

const char* WWWCached::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    return m_Inner != nullptr ? m_Inner->GetError() : nullptr;
}

bool WWWCached::IsDataAvailable()
{
    if (const char* error = GetError())
    {
        ErrorString(FormatToString("You are trying to load data from a www stream which had the following error when downloading.\n%s", error));
        return false;
    }
    return m_Inner != nullptr ? m_Inner->IsDataAvailable() : true;
}

void WWWCached::SetThreadPriority(int priority)
{
    if (m_Inner != nullptr)
        m_Inner->SetThreadPriority(priority);
}

bool WWWCached::IsDone()
{
    if (m_Decided)
        return true;
    if (m_Inner != nullptr)
    {
        if (!m_Inner->IsDone())
            return false;
        const char* error = m_Inner->GetError();
        if (!m_Inner->IsForCache())
        {
            if (error == nullptr)
                return true;
            m_Error = error;
            m_Decided = true;
            ReleaseInner();
            return false;
        }
        if (error == nullptr)
        {
            m_ServedFromCache = true;
            ConsolePrintf("loading from cache: %s\n", m_ShownURL.c_str());
            m_CacheOperation = LoadCachedBundleAsync(m_URL, m_Version, m_CRC);
            if (m_CacheOperation != nullptr)
                ReleaseInner();
            else
                StartDownload(false);
            return false;
        }
        TavroWebStream* stream = m_Inner->GetWebStream();
        if (stream != nullptr && stream->HasCacheWriterError())
        {
            // The cache could not take it: the bundle comes from memory.
            StartDownload(false);
            return false;
        }
        m_Error = error;
        m_Decided = true;
        ReleaseInner();
        return false;
    }
    if (m_CacheOperation == nullptr || !m_CacheOperation->IsDone())
        return false;
    InstanceID bundleID = m_CacheOperation->GetAssetBundleInstanceID();
    if (bundleID != 0)
    {
        AssetBundle* bundle = BundleOfInstanceID(bundleID);
        if (bundle == nullptr)
            return true;
        if (!CheckScriptCompatibility(bundle->m_ScriptCompatibility))
        {
            m_Error = FormatToString("The asset bundle '%s' couldn't be loaded because it references scripts that are not compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.", m_ShownURL.c_str());
            m_Decided = true;
            return false;
        }
        if (CheckClassCompatibility(bundle->m_ClassCompatibility))
            return true;
        m_Error = FormatToString("The asset bundle '%s' couldn't be loaded because it contains run-time classes of incompatible version. Rebuild the AssetBundle to fix this error.", m_ShownURL.c_str());
        m_Decided = true;
        return false;
    }
    if (m_CacheOperation->IsFileAlreadyLoaded())
    {
        m_Error = m_CacheOperation->GetError();
        m_Decided = true;
    }
    else
    {
        // After a download the cache already failed once: no second write.
        StartDownload(m_ServedFromCache ? false : GetCachingManager().IsReady());
    }
    ReleaseCacheOperation();
    return false;
}

void WWWCached::WaitUntilDone()
{
    // Each wait ends when the thread doing the work signals: the inner
    // download's transfer when it hands over more (or, with a web stream,
    // its decompression when it ends), the loading thread at its next
    // hand-over.
    while (!IsDone())
    {
        if (m_Inner == nullptr && m_CacheOperation == nullptr)
            break; // nothing left that could finish it
        if (m_Inner != nullptr)
        {
            m_Inner->WaitUntilDone();
            if (!m_Inner->IsDone())
                WaitForWebDownloads(0.05);
        }
        if (m_CacheOperation != nullptr)
            GetPreloadManager().UpdateAndWaitForLoadingThread();
    }
}

AssetBundle* WWWCached::GetAssetBundle()
{
    WaitUntilDone();
    // A download that is no web stream has none: that fails here too.
    if (m_Inner != nullptr && !m_Inner->IsForCache())
        return CreateAssetBundleFromStream(m_Inner->GetWebStream(), m_ShownURL);
    if (m_CacheOperation != nullptr)
    {
        m_BundleTaken = true;
        return BundleOfInstanceID(m_CacheOperation->GetAssetBundleInstanceID());
    }
    return nullptr;
}

void WWWCached::Cancel()
{
    if (m_Inner != nullptr)
        m_Inner->Cancel();
    if (m_CacheOperation != nullptr && !m_BundleTaken)
    {
        while (!m_CacheOperation->IsDone())
            GetPreloadManager().UpdateAndWaitForLoadingThread();
        if (m_CacheOperation->GetAssetBundleInstanceID() != 0)
        {
            m_BundleTaken = true;
            if (AssetBundle* bundle = BundleOfInstanceID(m_CacheOperation->GetAssetBundleInstanceID()))
                UnloadAssetBundleFiles(*bundle, true);
        }
    }
    m_Decided = true;
}

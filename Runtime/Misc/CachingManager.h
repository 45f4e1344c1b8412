#pragma once

// The download cache: downloaded asset bundles kept on disk under the user's
// Library folder, one folder per (URL, version), each with an "__info" file
// naming its files and when it was last used. A `BundleCache` is one named
// cache with a space budget and an expiry delay; the `CachingManager` owns the
// current cache ("Shared") and is what the web stream's cache sinks write
// through.

#include "PlatformDependent/CommonWebPlugin/WebStreamCache.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

const int kMaxCacheExpirationDelay = 12960000; // 150 days
const char* const kCacheInfoFileName = "__info";
const char* const kCacheLockFileName = "__lock";

// The root of the cache is the Library folder joined with "TavroCache". The
// shell sets the Library folder; by default it is the user's data folder's
// "tavro/Library". An empty Library folder means there is no cache.
void SetLibraryFolderPath(const std::string& path);
std::string GetLibraryFolderPath();
std::string GetCacheRootPath();
// The root joined with `name`. A name that is absolute or climbs with ".."
// gives the empty path: cache names never leave the root.
std::string GetCacheFolderPath(const std::string& name, bool create);
std::string MakeTempCacheFolder();

// SHA-1 of the URL's last path component (cut at "?"), with "@version"
// appended for a version other than 0.
std::string GetCachedBundleFolderName(const std::string& url, int version);

// A bundle folder's "__info": "-1", the last-used time, the file count, the
// file names.
bool ReadBundleInfoFile(const std::string& folder, int64_t& time, std::vector<std::string>* names);
uint64_t WriteBundleInfoFile(const std::string& folder, const std::vector<std::string>& names, int64_t time);
uint64_t WriteBundleInfoFileNow(const std::string& folder, const std::vector<std::string>& names);
// A cache folder's "__info": the expiration time, the format 1, the oldest
// bundle's last-used time.
bool ReadCacheInfoFile(const std::string& folder, int64_t& expiration, int64_t& oldest);
// Sum of the lengths of the files below a folder.
uint64_t GetFolderSize(const std::string& folder);
// Removes the leftovers of downloads that were being written.
void CleanTempFolder();
int64_t GetCacheTimeNow();

struct CachedBundleFolder
{
    std::string path;
    uint64_t size;
    int64_t time;
    bool operator<(const CachedBundleFolder& other) const { return time < other.time; }
};

class BundleCache
{
public:
    BundleCache();
    ~BundleCache();
    BundleCache(const BundleCache&) = delete;
    BundleCache& operator=(const BundleCache&) = delete;

    // With `scan` the folder's bundles are counted on a thread of their own.
    void Open(const std::string& name, bool scan);
    const std::string& GetPath() const { return m_Path; }
    void SetPath(const std::string& name) { m_Path = name; }
    std::string GetFolder() const { return GetCacheFolderPath(m_Path, false); }

    bool IsReady() const { return m_Ready.load(); }
    // Joins the scan thread (tests and shutdown).
    void WaitForScan();
    uint64_t GetUsed();
    uint64_t GetMaximum() const { return m_Maximum.load(); }
    void SetMaximum(uint64_t maximum) { m_Maximum = maximum; }
    int64_t GetExpirationTime() const { return m_ExpirationTime; }
    int GetExpirationDelay() const { return m_ExpirationDelay; }
    void SetExpirationDelay(int seconds);
    std::vector<CachedBundleFolder> GetFolders();

    void AddCachedFolder(const std::string& folder, uint64_t size);
    void MarkFolderUsed(const std::string& folder, int64_t time);
    bool FreeSpace(uint64_t bytes);
    void WriteInfoFile(bool refresh);
    bool Clean();

private:
    static int ScanThreadMain(void* cache);
    void Scan();

    std::string m_Path;
    int64_t m_ExpirationTime;
    uint64_t m_Used = 0;
    std::atomic<uint64_t> m_Maximum;
    int m_ExpirationDelay = kMaxCacheExpirationDelay;
    Thread m_ScanThread;
    Mutex m_Lock;
    std::atomic<bool> m_Ready{false};
    std::multiset<CachedBundleFolder> m_Folders;
};

// The files of a cached bundle opened for loading (the cache's side of
// loading a bundle from the cache).
struct CachedBundleLoad
{
    std::string error;
    bool fileAlreadyLoaded = false;
    std::string folder;
    std::vector<std::string> names;
    // The bundle object of the first file (local ID 1) when it is one.
    int bundleInstanceID = 0;
};

class CachingManager : public WebStreamCache
{
public:
    CachingManager();
    ~CachingManager() override;

    void Initialize();
    void OpenCache(const std::string& name, uint64_t maximum);
    void CloseCaches();
    BundleCache* GetCurrentCache() { return m_CurrentCache; }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsReady();
    uint64_t GetSpaceUsedTotal();
    // The budget minus the bytes used; negative when the cache holds more.
    int64_t GetSpaceFree();
    uint64_t GetMaximumAvailableDiskSpace();
    void SetMaximumAvailableDiskSpace(uint64_t bytes);
    int GetExpirationDelay();
    void SetExpirationDelay(int seconds);
    bool CleanCache();

    std::string GetBundleFolder(const std::string& url, int version);
    bool MarkAsUsed(const std::string& url, int version);
    bool IsVersionCached(const std::string& url, int version);
    void SetNoBackupFlags(const std::string& url, int version);
    void ClearNoBackupFlags(const std::string& url, int version);

    // Checks and opens a cached bundle's files with the persistent manager
    // (a loading thread may call it); failures leave their text in `error`.
    void OpenCachedBundle(const std::string& url, int version, uint32_t crc, CachedBundleLoad& out);

    // The disk-cache sinks' side.
    std::string CreateTempFolder() override;
    uint64_t GetSpaceUsed() override;
    uint64_t GetMaximumSpace() override;
    bool EnsureFreeSpace(uint64_t bytes) override;
    std::string GetCachePath(const std::string& relative, bool create) override;
    std::string GetFolderNameForURL(const std::string& url, int version) override;
    uint64_t WriteCacheInfo(const std::string& folder, const std::vector<std::string>& names) override;
    void AddCachedFolder(const std::string& folder, uint64_t size) override;
    void SetNoBackupFlag(const std::string& path) override;

private:
    // Guards the current cache against a swap while a download writes.
    Mutex m_Lock;
    BundleCache* m_CurrentCache = nullptr;
    bool m_Enabled = true;
};

// Created and initialised on first use; installs itself as the web streams'
// cache.
CachingManager& GetCachingManager();
void DestroyCachingManager();

// One record per cache folder under the root, built on first use.
std::vector<BundleCache*>& GetCacheIndex();
void DestroyCacheIndex();
bool CleanNamedCache(const std::string& name);

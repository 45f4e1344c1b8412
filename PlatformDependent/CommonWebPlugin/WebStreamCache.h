#pragma once

// What the disk-cache sinks of a web stream need of the download cache. The
// cache's owner (the caching manager) implements it and installs itself; with
// none installed, web streams keep their data in memory.

#include <cstdint>
#include <string>
#include <vector>

class WebStreamCache
{
public:
    virtual ~WebStreamCache() {}

    // A new, empty folder for one download being written; empty on failure.
    virtual std::string CreateTempFolder() = 0;
    virtual uint64_t GetSpaceUsed() = 0;
    virtual uint64_t GetMaximumSpace() = 0;
    // Evicts old entries until `bytes` fit; false when they cannot.
    virtual bool EnsureFreeSpace(uint64_t bytes) = 0;
    // The cache root joined with `relative`; with `create` the folder is made
    // (empty result when that fails).
    virtual std::string GetCachePath(const std::string& relative, bool create) = 0;
    virtual std::string GetFolderNameForURL(const std::string& url, int version) = 0;
    // Writes the entry's "__info" into `folder`; the bytes written, 0 on failure.
    virtual uint64_t WriteCacheInfo(const std::string& folder, const std::vector<std::string>& names) = 0;
    virtual void AddCachedFolder(const std::string& folder, uint64_t size) = 0;
    // Keeps a cached file out of device backups.
    virtual void SetNoBackupFlag(const std::string& path) = 0;
};

// Installed on the main thread before downloads start; read by the
// decompression threads.
void SetWebStreamCache(WebStreamCache* cache);
WebStreamCache* GetWebStreamCache();

// A packed file's name becomes a file of the cache folder: a single plain
// path component without control characters that is neither "." nor ".."
// nor one of the cache's own "__info" and "__lock" files, so no directory can
// place a file elsewhere or break the line-based "__info".
bool IsSafeCacheFileName(const std::string& name);

#pragma once

// The download cache of the web stream fuzz targets: a scratch folder under
// /tmp whose files every run must keep below its "root".

#include "PlatformDependent/CommonWebPlugin/WebStreamCache.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

class ScratchCache : public WebStreamCache
{
public:
    ScratchCache()
    {
        char pattern[] = "/tmp/tavro-fuzz-cache-XXXXXX";
        m_Base = mkdtemp(pattern);
        m_Root = JoinPath(m_Base, "root");
    }
    std::string CreateTempFolder() override
    {
        std::string folder = JoinPath(m_Root, "Temp/" + std::to_string(++m_Count));
        return CreateDirectoryRecursive(folder) ? folder : std::string();
    }
    uint64_t GetSpaceUsed() override { return 0; }
    uint64_t GetMaximumSpace() override { return 64u << 20; }
    bool EnsureFreeSpace(uint64_t) override { return false; }
    std::string GetCachePath(const std::string& relative, bool create) override
    {
        std::string path = JoinPath(m_Root, relative);
        if (create)
            CreateDirectoryRecursive(path);
        return path;
    }
    std::string GetFolderNameForURL(const std::string&, int) override { return "entry"; }
    uint64_t WriteCacheInfo(const std::string& folder, const std::vector<std::string>& names) override
    {
        return WriteBundleInfoFileNow(folder, names);
    }
    void AddCachedFolder(const std::string&, uint64_t) override {}
    void SetNoBackupFlag(const std::string&) override {}

    // Call once no sink is left: stops the run when a temporary folder was
    // left behind or anything was written beside the root, then empties it.
    void Check()
    {
        std::set<std::string> entries;
        ListDirectory(JoinPath(m_Root, "Temp"), entries);
        if (!entries.empty())
        {
            fprintf(stderr, "a disk cache sink left its temporary folder: %s\n", entries.begin()->c_str());
            abort();
        }
        DeletePathRecursive(m_Root);
        ListDirectory(m_Base, entries);
        if (!entries.empty())
        {
            fprintf(stderr, "disk cache sink wrote outside its folder: %s\n", entries.begin()->c_str());
            abort();
        }
    }
    const std::string& GetBase() const { return m_Base; }

private:
    std::string m_Base;
    std::string m_Root;
    int m_Count = 0;
};

// The one scratch cache of the process, installed as the download cache.
// The engine's console goes nowhere, from a target's first input on: the
// inputs have it report on nearly every run.
inline void SilenceConsole()
{
    static bool quiet = [] {
        SetConsoleStream(fopen("/dev/null", "w"));
        return true;
    }();
    (void)quiet;
}

// Its folder goes when the process exits; a run that ends on a fault keeps
// it as it was.
inline ScratchCache& Scratch()
{
    static ScratchCache* cache = [] {
        ScratchCache* made = new ScratchCache();
        SetWebStreamCache(made);
        atexit([] { DeletePathRecursive(Scratch().GetBase()); });
        return made;
    }();
    return *cache;
}

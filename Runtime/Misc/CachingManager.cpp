/*
 * Keeps downloaded bundles on disk, one folder per bundle inside a named cache, each with an
 * "__info" file that holds its last use and file names. The free functions build paths and read or
 * write those info files. A BundleCache scans its folder on a thread to learn sizes and ages,
 * drops expired bundles and evicts others to make room. The CachingManager owns the current cache,
 * guards it with its own lock, and opens cached bundles for the loader. A separate index lists all
 * caches under the root and is rebuilt on demand.
 */
#include "Runtime/Misc/CachingManager.h"

#include "PlatformDependent/CommonWebPlugin/Checksums.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sys/xattr.h>

namespace
{
const char* const kNoBackupAttribute = "user.com.apple.MobileBackup";
const int kCRCChunkSize = 65536;

bool gLibraryFolderSet = false;
std::string gLibraryFolder;
CachingManager* gCachingManager = nullptr;
std::vector<BundleCache*>* gCacheIndex = nullptr;

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    SplitString(text, '\n', lines);
    std::vector<std::string> kept;
    for (std::string& line : lines)
    {
        // Dropping empty pieces removes the one after the final newline, so the number of lines
        // equals the number of stored values.
        if (!line.empty())
            kept.push_back(line);
    }
    return kept;
}

// Reads a decimal prefix, so "12x" gives 12. Text without leading digits, or a number that
// overflows, returns false and leaves value as it was, which lets callers preset a default.
bool ParseInteger(const std::string& text, int64_t& value)
{
    char* end = nullptr;
    errno = 0;
    long long parsed = strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno != 0)
        return false;
    value = parsed;
    return true;
}

// Written next to the target and renamed over it, so a reader never sees a
// half-written "__info" and a crash leaves the previous one.
uint64_t WriteTextFileAtomically(const std::string& path, const std::string& text)
{
    std::string temp = path + ".tmp";
    if (!WriteBytesToFile(text.data(), int(text.size()), temp))
        return 0;
    // A rename within one directory replaces the target in a single step, which is why the
    // temporary file sits beside it. Returns the number of bytes written, or 0 on failure with the
    // temporary file removed.
    if (rename(MakeAbsolutePath(temp).c_str(), MakeAbsolutePath(path).c_str()) != 0)
    {
        DeletePathRecursive(temp);
        return 0;
    }
    return text.size();
}

// Accepts relative names only, since the result is joined to the cache root. Whole components are
// compared, so "a..b" passes while "a/../b" does not.
bool IsSafeCacheName(const std::string& name)
{
    if ((!name.empty() && name[0] == '/') || name.find('\\') != std::string::npos)
        return false;
    std::vector<std::string> parts;
    SplitString(name, '/', parts);
    for (const std::string& part : parts)
    {
        if (part == "..")
            return false;
    }
    return true;
}

void SetNoBackupAttribute(const std::string& path)
{
    unsigned char value = 1;
    // Not every file system keeps user attributes; the mark is advisory.
    setxattr(MakeAbsolutePath(path).c_str(), kNoBackupAttribute, &value, 1, 0);
}

void ClearNoBackupAttribute(const std::string& path)
{
    removexattr(MakeAbsolutePath(path).c_str(), kNoBackupAttribute);
}

std::string DefaultLibraryFolder()
{
    const char* dataHome = getenv("XDG_DATA_HOME");
    std::string base;
    // Only an absolute path counts; a relative or empty XDG_DATA_HOME is ignored in favour of
    // HOME. With neither usable the result is empty, which the path functions below pass on as "no
    // cache".
    if (dataHome != nullptr && dataHome[0] == '/')
        base = dataHome;
    else
    {
        const char* home = getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return std::string();
        base = std::string(home) + "/.local/share";
    }
    return base + "/tavro/Library";
}
} // namespace

// Paths

void SetLibraryFolderPath(const std::string& path)
{
    gLibraryFolder = path;
    gLibraryFolderSet = true;
}

std::string GetLibraryFolderPath()
{
    // The flag, not the text, decides: setting an empty path turns the cache off instead of
    // bringing the default back.
    return gLibraryFolderSet ? gLibraryFolder : DefaultLibraryFolder();
}

std::string GetCacheRootPath()
{
    std::string library = GetLibraryFolderPath();
    if (library.empty())
        return std::string();
    return JoinPath(library, "TavroCache");
}

// An empty result means there is no library folder, the name was refused, or the directory could
// not be created. Callers must test for it before joining anything to it.
std::string GetCacheFolderPath(const std::string& name, bool create)
{
    std::string root = GetCacheRootPath();
    if (root.empty() || !IsSafeCacheName(name))
        return std::string();
    std::string path = JoinPath(root, name);
    if (create && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

std::string MakeTempCacheFolder()
{
    TavroGUID guid;
    GenerateGUID(guid);
    // A fresh GUID gives each download a folder of its own, so parallel downloads do not mix their
    // files.
    return GetCacheFolderPath(JoinPath("Temp", GUIDToHexString(guid)), true);
}

std::string GetCachedBundleFolderName(const std::string& url, int version)
{
    // Only the last path component without its query counts, so the same file name and version on
    // two hosts share one folder. A URL ending in "props.bundle?x=1" with version 3 hashes
    // "props.bundle@3"; version 0 adds no suffix.
    std::string name = LastPathComponent(url);
    size_t query = name.find('?');
    if (query != std::string::npos)
        name.erase(query);
    if (version != 0)
        name += FormatToString("@%d", version);
    return ComputeSHA1HexString(name.data(), name.size());
}

int64_t GetCacheTimeNow()
{
    return int64_t(time(nullptr));
}

// Info files

bool ReadBundleInfoFile(const std::string& folder, int64_t& time, std::vector<std::string>* names)
{
    std::string text;
    if (!ReadWholeFile(text, JoinPath(folder, kCacheInfoFileName)))
        return false;
    std::vector<std::string> lines = SplitLines(text);
    int64_t marker = 0;
    // A negative first line marks a bundle's info file. A cache's own file has the same name but
    // starts with its expiration time, so it is refused here.
    if (lines.empty() || !ParseInteger(lines[0], marker) || marker >= 0 || lines.size() < 3)
        return false;
    int64_t stamp = 0;
    ParseInteger(lines[1], stamp);
    time = stamp;
    // Callers that want only the time stop here, before the name list is checked.
    if (names == nullptr)
        return true;
    int64_t count = 0;
    ParseInteger(lines[2], count);
    size_t following = lines.size() - 3;
    // The count is checked against the lines present before anything is
    // sized from it: a stored count is outside input.
    if (count < 0 || uint64_t(count) > following || (count == 0 && following == 0))
        return false;
    // For the lines -1, 5000, 2, a, b there are two lines after the count, and names becomes a and
    // b. Lines beyond the count are ignored.
    names->assign(lines.begin() + 3, lines.begin() + 3 + count);
    return true;
}

uint64_t WriteBundleInfoFile(const std::string& folder, const std::vector<std::string>& names, int64_t time)
{
    // The layout ReadBundleInfoFile expects: marker, time of last use, number of names, then one
    // name per line. A name must therefore contain no newline.
    std::string text = FormatToString("-1\n%" PRId64 "\n%d\n", time, int(names.size()));
    for (const std::string& name : names)
        text += name + "\n";
    return WriteTextFileAtomically(JoinPath(folder, kCacheInfoFileName), text);
}

uint64_t WriteBundleInfoFileNow(const std::string& folder, const std::vector<std::string>& names)
{
    return WriteBundleInfoFile(folder, names, GetCacheTimeNow());
}

// Either output keeps the caller's value when its line is absent or not a number, so callers
// preset both. A file with the expiration alone is accepted; with more lines, a format number of
// at least 1 and a third line are required.
bool ReadCacheInfoFile(const std::string& folder, int64_t& expiration, int64_t& oldest)
{
    std::string text;
    if (!ReadWholeFile(text, JoinPath(folder, kCacheInfoFileName)))
        return false;
    std::vector<std::string> lines = SplitLines(text);
    if (lines.empty())
        return false;
    int64_t value = 0;
    if (ParseInteger(lines[0], value))
        expiration = value;
    if (lines.size() == 1)
        return true;
    int64_t format = 0;
    if (!ParseInteger(lines[1], format) || format < 1 || lines.size() < 3)
        return false;
    if (ParseInteger(lines[2], value))
        oldest = value;
    return true;
}

uint64_t GetFolderSize(const std::string& folder)
{
    std::set<std::string> entries;
    if (!ListDirectory(folder, entries))
        return 0;
    uint64_t size = 0;
    for (const std::string& entry : entries)
    {
        // ListDirectory's entries are used as paths as they are, without joining the folder again.
        // A negative length, as from a file that vanished meanwhile, counts as zero.
        if (IsDirectory(entry))
            size += GetFolderSize(entry);
        else if (IsRegularFile(entry))
            size += uint64_t(std::max(0, GetFileLength(entry)));
    }
    return size;
}

void CleanTempFolder()
{
    std::string temp = GetCacheFolderPath("Temp", false);
    if (temp.empty() || !IsDirectory(temp))
        return;
    std::set<std::string> entries;
    ListDirectory(temp, entries);
    for (const std::string& entry : entries)
    {
        // An entry survives only if it has a lock file and is reported as locked, which spares
        // downloads still in progress; leftovers of earlier runs go.
        if (!IsRegularFile(JoinPath(entry, kCacheLockFileName)) || !IsFileOrDirectoryLocked(entry))
            DeletePathRecursive(entry);
    }
}

// One cache

BundleCache::BundleCache() : m_ExpirationTime(2147483647), m_Maximum(0)
{
    m_ScanThread.SetName("TavroCacheScan");
}

BundleCache::~BundleCache()
{
    // Scan tests this flag before each folder and stops early. The wait must follow, because the
    // thread works on this object's members.
    m_Ready = true;
    WaitForScan();
}

void BundleCache::WaitForScan()
{
    if (m_ScanThread.HasHandle())
        m_ScanThread.WaitForExit(false);
}

void BundleCache::Open(const std::string& name, bool scan)
{
    m_Path = name;
    std::string folder = GetFolder();
    // The default is set first, as a cache without an info file keeps it. The file is read before
    // the thread starts, so the expiration time is valid as soon as Open returns.
    m_ExpirationTime = GetCacheTimeNow() + m_ExpirationDelay;
    int64_t expiration = m_ExpirationTime;
    int64_t oldest = 0;
    ReadCacheInfoFile(folder, expiration, oldest);
    m_ExpirationTime = expiration;
    if (!scan)
    {
        m_Ready = true;
        return;
    }
    // Must be cleared before the thread starts, or Scan would take the flag as a request to stop.
    // The old totals are cleared as well, since the scan adds to them.
    m_Ready = false;
    {
        Mutex::AutoLock lock(m_Lock);
        m_Used = 0;
        m_Folders.clear();
    }
    m_ScanThread.Run(&BundleCache::ScanThreadMain, this, 0, -1);
}

int BundleCache::ScanThreadMain(void* cache)
{
    static_cast<BundleCache*>(cache)->Scan();
    return 0;
}

void BundleCache::Scan()
{
    std::set<std::string> entries;
    ListDirectory(GetFolder(), entries);
    for (const std::string& entry : entries)
    {
        if (m_Ready || m_ScanThread.IsQuitRequested())
            break;
        // The size is measured before AddCachedFolder takes the lock, so walking a large folder
        // does not block GetUsed or FreeSpace. Plain files such as "__info" are skipped.
        if (IsDirectory(entry))
            AddCachedFolder(entry, GetFolderSize(entry));
    }
    Mutex::AutoLock lock(m_Lock);
    // Passes false so that scanning a cache does not extend its life; only the oldest time is
    // brought up to date.
    WriteInfoFile(false);
    m_Ready = true;
}

uint64_t BundleCache::GetUsed()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Used;
}

std::vector<CachedBundleFolder> BundleCache::GetFolders()
{
    Mutex::AutoLock lock(m_Lock);
    // Returns a copy made under the lock, as the scan may still be inserting while the caller
    // walks the list.
    return std::vector<CachedBundleFolder>(m_Folders.begin(), m_Folders.end());
}

void BundleCache::AddCachedFolder(const std::string& folder, uint64_t size)
{
    int64_t time = 0;
    if (!ReadBundleInfoFile(folder, time, nullptr))
        time = 0;
    // With a clock of 10000 and a delay of 3000, a folder last used at 6999 is deleted and one
    // used at 7000 stays. A time of 0 means unknown and is never treated as expired.
    if (time > 0 && time < GetCacheTimeNow() - m_ExpirationDelay)
    {
        DeletePathRecursive(folder);
        return;
    }
    Mutex::AutoLock lock(m_Lock);
    m_Used += size;
    m_Folders.insert(CachedBundleFolder{folder, size, time});
}

void BundleCache::MarkFolderUsed(const std::string& folder, int64_t time)
{
    Mutex::AutoLock lock(m_Lock);
    for (auto it = m_Folders.begin(); it != m_Folders.end(); ++it)
    {
        if (it->path == folder)
        {
            // The folders are ordered, so the entry is taken out and inserted again with its new
            // time rather than changed in place. A folder not yet listed is left alone; the scan
            // will read its time from disk.
            CachedBundleFolder entry = *it;
            entry.time = time;
            m_Folders.erase(it);
            m_Folders.insert(entry);
            return;
        }
    }
}

bool BundleCache::FreeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Lock);
    uint64_t maximum = m_Maximum;
    // Gives 0 instead of wrapping around when more is stored than the budget allows.
    auto available = [&]() { return m_Used <= maximum ? maximum - m_Used : 0; };
    if (available() >= bytes)
        return true;
    // Walks from the front, where WriteInfoFile takes the oldest entry from. With a maximum of
    // 100, 90 used and 30 wanted, removing folders of 15 and 10 leaves 65 used and 35 available,
    // and the loop ends.
    for (auto it = m_Folders.begin(); it != m_Folders.end() && available() < bytes;)
    {
        bool gone = !IsDirectory(it->path);
        // A folder that has vanished from disk is only taken off the books. A locked one, or one
        // that cannot be deleted, stays counted and the walk moves on.
        if (gone || (!IsFileOrDirectoryLocked(it->path) && DeletePathRecursive(it->path)))
        {
            m_Used = m_Used >= it->size ? m_Used - it->size : 0;
            it = m_Folders.erase(it);
        }
        else
            ++it;
    }
    // Can be false after folders were deleted, when the rest are locked or the request exceeds the
    // whole budget.
    return available() >= bytes;
}

void BundleCache::WriteInfoFile(bool refresh)
{
    std::string folder = GetFolder();
    // A cache folder that does not exist yet is not created just to hold its info file.
    if (folder.empty() || !IsDirectory(folder))
        return;
    if (refresh)
        m_ExpirationTime = GetCacheTimeNow() + m_ExpirationDelay;
    int64_t oldest;
    {
        Mutex::AutoLock lock(m_Lock);
        oldest = m_Folders.empty() ? 0 : m_Folders.begin()->time;
    }
    // Three lines: expiration, format number, oldest use. For example 9000, 1 and 4000;
    // ReadCacheInfoFile refuses a format number below 1.
    std::string text = FormatToString("%" PRIu64 "\n%d\n%" PRIu64 "\n", uint64_t(m_ExpirationTime), 1, uint64_t(oldest));
    WriteTextFileAtomically(JoinPath(folder, kCacheInfoFileName), text);
}

void BundleCache::SetExpirationDelay(int seconds)
{
    if (seconds > kMaxCacheExpirationDelay)
    {
        ErrorString(FormatToString("Cache expiration may not be higher then %d", kMaxCacheExpirationDelay));
        seconds = kMaxCacheExpirationDelay;
    }
    m_ExpirationDelay = seconds;
    // Passing true restarts the cache's expiration from now with the new delay.
    WriteInfoFile(true);
}

bool BundleCache::Clean()
{
    // The scan takes m_Lock for each folder it adds, so waiting for it must come before the lock
    // is taken below, or neither thread could go on.
    if (!m_Ready && m_ScanThread.HasHandle())
        m_ScanThread.WaitForExit(true);
    // A scan stopped short never marks the cache ready; the cleaned cache
    // is empty and complete, and downloads may be written into it again.
    m_Ready = true;
    Mutex::AutoLock lock(m_Lock);
    bool cleaned = CleanNamedCache(m_Path);
    // If the folder was locked or could not be deleted, the list and the total stay.
    if (cleaned)
    {
        m_Used = 0;
        m_Folders.clear();
    }
    return cleaned;
}

// The index of every cache

std::vector<BundleCache*>& GetCacheIndex()
{
    // Built on the first call and then reused until DestroyCacheIndex, so caches created later
    // appear only after a rebuild.
    if (gCacheIndex != nullptr)
        return *gCacheIndex;
    gCacheIndex = new std::vector<BundleCache*>();
    std::set<std::string> entries;
    std::string root = GetCacheRootPath();
    if (!root.empty())
        ListDirectory(root, entries);
    for (const std::string& entry : entries)
    {
        std::string name = LastPathComponent(entry);
        // "Temp" holds unfinished downloads and is not a cache.
        if (!IsDirectory(entry) || name == "Temp")
            continue;
        BundleCache* cache = new BundleCache();
        cache->Open(name, true);
        if (cache->GetExpirationTime() < GetCacheTimeNow())
        {
            // The object goes first: its destructor waits for the scan thread, which would
            // otherwise still be reading the folder being deleted.
            delete cache;
            DeletePathRecursive(entry);
            continue;
        }
        gCacheIndex->push_back(cache);
    }
    return *gCacheIndex;
}

// The index owns its caches, so pointers taken from GetCacheIndex are invalid afterwards. Deleting
// each one waits for its scan.
void DestroyCacheIndex()
{
    if (gCacheIndex == nullptr)
        return;
    for (BundleCache* cache : *gCacheIndex)
        delete cache;
    delete gCacheIndex;
    gCacheIndex = nullptr;
}

bool CleanNamedCache(const std::string& name)
{
    // Only one plain folder of the cache root: anything else would delete
    // outside the cache.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    std::string folder = GetCacheFolderPath(name, false);
    if (folder.empty() || IsFileOrDirectoryLocked(folder))
        return false;
    // An indexed cache may still be scanning this folder or writing its info file; dropping the
    // index ends those scans first, and the next GetCacheIndex lists what is left.
    DestroyCacheIndex();
    return DeletePathRecursive(folder);
}

// The manager

CachingManager::CachingManager() {}

CachingManager::~CachingManager()
{
    // Unregisters only itself, so a cache registered by someone else stays in place.
    if (GetWebStreamCache() == this)
        SetWebStreamCache(nullptr);
    CloseCaches();
}

void CachingManager::Initialize()
{
    // Lets Initialize be called again: the old cache and its thread are gone before "Shared" is
    // opened with a practically unlimited budget.
    CloseCaches();
    OpenCache("Shared", uint64_t(INT64_MAX));
    CleanTempFolder();
    m_Enabled = true;
}

void CachingManager::OpenCache(const std::string& name, uint64_t maximum)
{
    Mutex::AutoLock lock(m_Lock);
    delete m_CurrentCache;
    m_CurrentCache = new BundleCache();
    m_CurrentCache->SetPath(name);
    // Written before Open so that Open reads back a renewed expiration. The folder list is still
    // empty here, so the oldest time goes out as 0 until the scan writes it again.
    if (IsDirectory(m_CurrentCache->GetFolder()))
        m_CurrentCache->WriteInfoFile(true);
    m_CurrentCache->SetMaximum(maximum);
    m_CurrentCache->Open(name, true);
}

void CachingManager::CloseCaches()
{
    DestroyCacheIndex();
    Mutex::AutoLock lock(m_Lock);
    delete m_CurrentCache;
    m_CurrentCache = nullptr;
}

bool CachingManager::IsReady()
{
    Mutex::AutoLock lock(m_Lock);
    return m_CurrentCache != nullptr && m_CurrentCache->IsReady();
}

uint64_t CachingManager::GetSpaceUsedTotal()
{
    return GetSpaceUsed();
}

int64_t CachingManager::GetSpaceFree()
{
    Mutex::AutoLock lock(m_Lock);
    if (m_CurrentCache == nullptr)
        return 0;
    // Negative when the cache holds more than its budget (a budget lowered
    // below what is stored); the unlimited budget counts as the largest
    // signed size, so the difference never wraps.
    const uint64_t kLargest = uint64_t(INT64_MAX);
    int64_t used = int64_t(std::min(m_CurrentCache->GetUsed(), kLargest));
    int64_t maximum = int64_t(std::min(m_CurrentCache->GetMaximum(), kLargest));
    return maximum - used;
}

uint64_t CachingManager::GetMaximumAvailableDiskSpace()
{
    return GetMaximumSpace();
}

void CachingManager::SetMaximumAvailableDiskSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Lock);
    if (m_CurrentCache != nullptr)
        m_CurrentCache->SetMaximum(bytes);
}

int CachingManager::GetExpirationDelay()
{
    Mutex::AutoLock lock(m_Lock);
    // Without a current cache the longest permitted delay is reported.
    return m_CurrentCache != nullptr ? m_CurrentCache->GetExpirationDelay() : kMaxCacheExpirationDelay;
}

void CachingManager::SetExpirationDelay(int seconds)
{
    Mutex::AutoLock lock(m_Lock);
    if (m_CurrentCache != nullptr)
        m_CurrentCache->SetExpirationDelay(seconds);
}

bool CachingManager::CleanCache()
{
    Mutex::AutoLock lock(m_Lock);
    return m_CurrentCache != nullptr && m_CurrentCache->Clean();
}

// Gives the path below the current cache without creating it, so a non-empty result does not mean
// the bundle exists.
std::string CachingManager::GetBundleFolder(const std::string& url, int version)
{
    return GetCachePath(GetCachedBundleFolderName(url, version), false);
}

bool CachingManager::MarkAsUsed(const std::string& url, int version)
{
    std::string folder = GetBundleFolder(url, version);
    std::vector<std::string> names;
    int64_t time = 0;
    if (folder.empty() || !ReadBundleInfoFile(folder, time, &names))
        return false;
    int64_t now = GetCacheTimeNow();
    // The new time goes to both places: the file, which the next scan reads, and the list in
    // memory, which decides the order of eviction.
    WriteBundleInfoFile(folder, names, now);
    Mutex::AutoLock lock(m_Lock);
    if (m_CurrentCache != nullptr)
        m_CurrentCache->MarkFolderUsed(folder, now);
    return true;
}

bool CachingManager::IsVersionCached(const std::string& url, int version)
{
    std::string folder = GetBundleFolder(url, version);
    std::vector<std::string> names;
    int64_t time = 0;
    // Passes a name list although it is not used, because only then does ReadBundleInfoFile check
    // the count against the lines.
    return !folder.empty() && ReadBundleInfoFile(folder, time, &names);
}

void CachingManager::SetNoBackupFlags(const std::string& url, int version)
{
    std::string folder = GetBundleFolder(url, version);
    std::vector<std::string> names;
    int64_t time = 0;
    if (folder.empty() || !ReadBundleInfoFile(folder, time, &names))
        return;
    for (const std::string& name : names)
    {
        // Names come from the stored file, so those that do not pass the check are skipped one by
        // one; the others are still marked.
        if (IsSafeCacheFileName(name))
            SetNoBackupAttribute(JoinPath(folder, name));
    }
}

void CachingManager::ClearNoBackupFlags(const std::string& url, int version)
{
    std::string folder = GetBundleFolder(url, version);
    std::vector<std::string> names;
    int64_t time = 0;
    if (folder.empty() || !ReadBundleInfoFile(folder, time, &names))
        return;
    for (const std::string& name : names)
    {
        if (IsSafeCacheFileName(name))
            ClearNoBackupAttribute(JoinPath(folder, name));
    }
}

void CachingManager::OpenCachedBundle(const std::string& url, int version, uint32_t crc, CachedBundleLoad& out)
{
    // Clears results of an earlier use, so each early return below leaves only its own error text
    // behind.
    out = CachedBundleLoad();
    out.folder = GetBundleFolder(url, version);
    if (out.folder.empty())
    {
        out.error = "Cannot find cache folder for " + url;
        return;
    }
    int64_t time = 0;
    bool namesSafe = true;
    bool read = ReadBundleInfoFile(out.folder, time, &out.names);
    for (const std::string& name : out.names)
        namesSafe = namesSafe && IsSafeCacheFileName(name);
    // The names are joined to the folder and opened: an "__info" edited to
    // name files elsewhere counts as unreadable.
    if (!read || !namesSafe)
    {
        out.error = "Could not read __info file.";
        out.names.clear();
        return;
    }
    int64_t now = GetCacheTimeNow();
    // Renewing the time before the long reads below moves this bundle behind older ones in the
    // order of eviction.
    WriteBundleInfoFile(out.folder, out.names, now);
    {
        Mutex::AutoLock lock(m_Lock);
        if (m_CurrentCache != nullptr)
            m_CurrentCache->MarkFolderUsed(out.folder, now);
    }

    // A crc of 0 skips the check. Otherwise one running checksum covers the files in the order
    // "__info" lists them, so reordering the names changes the result.
    if (crc != 0)
    {
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCRCChunkSize]);
        uint32_t computed = CRC32Init();
        for (const std::string& name : out.names)
        {
            File file;
            if (!file.Open(JoinPath(out.folder, name), kReadPermission, kFileFlagDontReportFailure))
                continue;
            int n;
            while ((n = file.ReadSequential(buffer.get(), kCRCChunkSize)) > 0)
                computed = CRC32Update(computed, buffer.get(), size_t(n));
            file.Close();
        }
        computed = CRC32Finish(computed);
        if (computed != crc)
        {
            out.error = FormatToString("CRC Mismatch. Expected %x, got %x. Will not load cached AssetBundle", crc, computed);
            return;
        }
    }

    PersistentManager* persistent = GetPersistentManagerInstance();
    if (persistent == nullptr)
    {
        out.error = "Cannot load cached AssetBundle.";
        return;
    }
    // Held from the first name check to the ID lookup, so no other holder of the lock can load a
    // file of the same name in between. The error paths leave the loop with break, not return, to
    // reach the Unlock.
    persistent->Lock();
    std::vector<std::string> opened;
    for (const std::string& name : out.names)
    {
        if (persistent->IsFileLoaded(name))
        {
            out.error = "Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.";
            out.fileAlreadyLoaded = true;
            break;
        }
        if (!persistent->LoadStreamFromPath(name, JoinPath(out.folder, name)))
        {
            out.error = "Cannot load cached AssetBundle.";
            break;
        }
        opened.push_back(name);
    }
    if (!out.error.empty())
    {
        // Files opened before the failure would keep their names taken and
        // make the next attempt fail as "already loaded".
        for (const std::string& name : opened)
            persistent->UnloadStream(name);
    }
    else if (!out.names.empty() && persistent->GetClassIDInFile(out.names[0], 1) == int(kAssetBundleClassID))
        out.bundleInstanceID = persistent->PathAndLocalIDToInstanceID(out.names[0], 1);
    persistent->Unlock();
}

std::string CachingManager::CreateTempFolder()
{
    return MakeTempCacheFolder();
}

uint64_t CachingManager::GetSpaceUsed()
{
    Mutex::AutoLock lock(m_Lock);
    return m_CurrentCache != nullptr ? m_CurrentCache->GetUsed() : 0;
}

uint64_t CachingManager::GetMaximumSpace()
{
    Mutex::AutoLock lock(m_Lock);
    return m_CurrentCache != nullptr ? m_CurrentCache->GetMaximum() : 0;
}

bool CachingManager::EnsureFreeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Lock);
    return m_CurrentCache != nullptr && m_CurrentCache->FreeSpace(bytes);
}

std::string CachingManager::GetCachePath(const std::string& relative, bool create)
{
    Mutex::AutoLock lock(m_Lock);
    if (m_CurrentCache == nullptr)
        return std::string();
    // For the cache "Shared" and a relative name N the path is TavroCache/Shared/N under the
    // library folder. Takes m_Lock itself, and the bundle methods above call it before they take
    // the lock.
    return GetCacheFolderPath(JoinPath(m_CurrentCache->GetPath(), relative), create);
}

std::string CachingManager::GetFolderNameForURL(const std::string& url, int version)
{
    return GetCachedBundleFolderName(url, version);
}

uint64_t CachingManager::WriteCacheInfo(const std::string& folder, const std::vector<std::string>& names)
{
    return WriteBundleInfoFileNow(folder, names);
}

void CachingManager::AddCachedFolder(const std::string& folder, uint64_t size)
{
    Mutex::AutoLock lock(m_Lock);
    if (m_CurrentCache != nullptr)
        m_CurrentCache->AddCachedFolder(folder, size);
}

void CachingManager::SetNoBackupFlag(const std::string& path)
{
    SetNoBackupAttribute(path);
}

CachingManager& GetCachingManager()
{
    // Created on first use and registered as the web stream cache only once Initialize has opened
    // it.
    if (gCachingManager == nullptr)
    {
        gCachingManager = new CachingManager();
        gCachingManager->Initialize();
        SetWebStreamCache(gCachingManager);
    }
    return *gCachingManager;
}

void DestroyCachingManager()
{
    delete gCachingManager;
    // With the pointer cleared, a later GetCachingManager builds a new manager. The destructor has
    // by then removed the registration.
    gCachingManager = nullptr;
}

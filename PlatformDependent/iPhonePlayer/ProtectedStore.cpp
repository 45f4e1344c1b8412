#include "PlatformDependent/iPhonePlayer/ProtectedStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/SettingsTextEscape.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
typedef std::map<std::string, std::string> Entries;

Entries gEntries;
std::string gLoadedPath;
bool gLoaded = false;

// One line an entry: escaped key, tab, escaped value. A malformed line is
// skipped with an error that names the line, never its content.
void Load(const std::string& path)
{
    gEntries.clear();
    gLoadedPath = path;
    gLoaded = true;
    if (path.empty())
        return;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return;
    std::string content;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        content.append(buffer, got);
    fclose(file);
    size_t start = 0;
    int lineNumber = 0;
    while (start < content.size())
    {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        lineNumber++;
        if (line.empty())
            continue;
        size_t tab = line.find('\t');
        std::string key, value;
        if (tab == std::string::npos || !UnescapeSettingsText(line.substr(0, tab), key) || !UnescapeSettingsText(line.substr(tab + 1), value))
        {
            ErrorString(FormatToString("Protected store: line %d of '%s' is malformed and was skipped", lineNumber,
                                       path.c_str()));
            continue;
        }
        gEntries[key] = value;
    }
}

void EnsureLoaded()
{
    std::string path = ProtectedStore::GetStoragePath();
    if (!gLoaded || path != gLoadedPath)
        Load(path);
}

bool MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// The store's own folder is private whatever made it: an existing folder the
// user owns is narrowed to 0700. A folder shared with others (someone else's,
// or a sticky one such as /tmp) cannot be narrowed without harm, so the
// secret is not written there at all.
bool MakeFolderPrivate(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && info.st_uid == geteuid() && (info.st_mode & S_ISVTX) == 0;
    if (ok && (info.st_mode & 0777) != 0700)
        ok = fchmod(fd, 0700) == 0;
    close(fd);
    return ok;
}

bool WriteAll(int fd, const std::string& content)
{
    size_t written = 0;
    while (written < content.size())
    {
        ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += (size_t)n;
    }
    return true;
}

// Written beside the store and renamed over it. The temporary file is made
// 0600 before the first byte goes in, so the secret is never readable by
// others, not even for the moment between create and rename.
bool Write(const Entries& entries)
{
    const std::string& path = gLoadedPath;
    if (path.empty())
        return true;
    std::string content;
    for (const auto& entry : entries)
        content += EscapeSettingsText(entry.first) + '\t' + EscapeSettingsText(entry.second) + '\n';
    if (!MakeFolders(path))
    {
        ErrorString(FormatToString("Protected store: cannot make the folder of '%s'", path.c_str()));
        return false;
    }
    if (!MakeFolderPrivate(path))
    {
        ErrorString(FormatToString("Protected store: the folder of '%s' cannot be made private to this user", path.c_str()));
        return false;
    }
    std::string temp = path + ".tmp";
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    bool ok = fd >= 0 && fchmod(fd, 0600) == 0 && WriteAll(fd, content);
    int error = errno;
    if (fd >= 0)
    {
        ok = fsync(fd) == 0 && ok;
        ok = close(fd) == 0 && ok;
    }
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        if (error == 0)
            error = errno;
        unlink(temp.c_str());
        ErrorString(FormatToString("Protected store: writing '%s' failed: %s", path.c_str(), strerror(error)));
    }
    return ok;
}
} // namespace

std::string ProtectedStore::GetStoragePath()
{
    const std::string& prefs = PlayerPrefs::GetStoragePath();
    return prefs.empty() ? std::string() : prefs + ".protected";
}

bool ProtectedStore::HasKey(const std::string& key)
{
    EnsureLoaded();
    return gEntries.count(key) > 0;
}

std::string ProtectedStore::GetString(const std::string& key)
{
    EnsureLoaded();
    auto it = gEntries.find(key);
    return it == gEntries.end() ? std::string() : it->second;
}

bool ProtectedStore::SetString(const std::string& key, const std::string& value)
{
    EnsureLoaded();
    Entries changed = gEntries;
    changed[key] = value;
    if (!Write(changed))
        return false;
    gEntries.swap(changed);
    return true;
}

bool ProtectedStore::DeleteKey(const std::string& key)
{
    EnsureLoaded();
    if (gEntries.count(key) == 0)
        return true;
    Entries changed = gEntries;
    changed.erase(key);
    if (!Write(changed))
        return false;
    gEntries.swap(changed);
    return true;
}

/*
 * Gives the engine its file access: a File class over a stdio stream, whole-file helpers,
 * directory operations, the application's folders and GUID creation. Relative paths are resolved
 * by MakeAbsolutePath against the base directory, so SetBaseDirectory has to come before they are
 * used. File tracks its stream position to skip needless seeks, with -1 for unknown. Failures come
 * back as false, 0, null or an empty string, and some are logged too. The shared folder strings
 * are plain globals without locking.
 */
#include "Runtime/Utilities/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

// Waited before each retry in File::Open, but not before the first attempt.
double File::s_RetryDelaySeconds = 0.2;

namespace
{
std::string s_BaseDirectory;
std::string s_BundlePath;
std::string s_CachesDirectory;
std::string s_DocumentsDirectory;

// "wb" empties an existing file, while "r+b" needs the file to exist and keeps its contents. A
// value outside the enum gives null, which OpenStdioFile turns into a failed open.
const char* ModeText(FilePermission permission)
{
    switch (permission)
    {
    case kReadPermission:
        return "rb";
    case kWritePermission:
        return "wb";
    case kReadWritePermission:
        return "r+b";
    case kAppendPermission:
        return "ab";
    }
    return nullptr;
}

// Moves the stream to `offset` unless it is there already.
bool SeekTo(FILE* file, int& position, int offset)
{
    if (offset == position)
        return true;
    if (offset < 0 || fseek(file, offset, SEEK_SET) != 0)
    {
        // With the position unknown, the next offset of 0 or more is sought afresh, even if it
        // repeats the last good one.
        position = -1;
        return false;
    }
    position = offset;
    return true;
}
} // namespace

File::File() : m_File(nullptr), m_Position(0)
{
}

// Leaves the stream alone; whoever opens a File ends with Close, as the helpers below do.
File::~File()
{
}

bool File::Open(const std::string& path, FilePermission permission, int flags)
{
    // A File holds one stream at a time, so reopening first lets go of the old one.
    Close();
    m_Path = path;
    int attempts = (flags & kFileFlagRetryOpen) ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt != 0)
            Thread::Sleep(s_RetryDelaySeconds);
        m_File = OpenStdioFile(path, permission);
        if (m_File != nullptr)
        {
            m_Position = 0;
            // An appending stream need not start at 0, so its position is asked for.
            if (permission == kAppendPermission)
                m_Position = (int)ftell(m_File);
            return true;
        }
    }
    if ((flags & kFileFlagDontReportFailure) == 0)
        ErrorString("Failed to open file at path: " + path);
    return false;
}

bool File::Close()
{
    if (m_File != nullptr)
    {
        // fclose flushes buffered writes, so a disk error may first show up here. The stream is
        // gone even when it fails, hence the pointer is cleared either way.
        if (fclose(m_File) != 0)
            ErrorString("Closing file " + m_Path);
        m_File = nullptr;
    }
    m_Path.clear();
    return true;
}

int File::Read(int offset, void* buffer, int length)
{
    if (m_File == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (length <= 0 || buffer == nullptr)
        return 0;
    if (!SeekTo(m_File, m_Position, offset))
        return 0;
    return ReadSequential(buffer, length);
}

int File::ReadSequential(void* buffer, int length)
{
    if (m_File == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (length <= 0 || buffer == nullptr)
        return 0;
    size_t count = fread(buffer, 1, (size_t)length, m_File);
    // A short count at the end of the file is no failure: reading 20 bytes at offset 4 of a
    // 10-byte file returns 6 and leaves the position at 10. Clearing the end-of-file mark lets a
    // later read try again.
    if (count == (size_t)length || !ferror(m_File))
    {
        clearerr(m_File);
        if (m_Position >= 0)
            m_Position += (int)count;
        return (int)count;
    }
    clearerr(m_File);
    // After an error the stream may stand anywhere, so the next Read or Write must seek.
    m_Position = -1;
    return 0;
}

bool File::Write(int offset, const void* data, int length)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (!SeekTo(m_File, m_Position, offset))
        return false;
    return WriteSequential(data, length);
}

bool File::WriteSequential(const void* data, int length)
{
    if (m_File == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    // Null data is accepted with a length of 0, which succeeds and writes nothing.
    if (length < 0 || (data == nullptr && length != 0))
        return false;
    size_t count = length == 0 ? 0 : fwrite(data, 1, (size_t)length, m_File);
    if (count != (size_t)length)
    {
        clearerr(m_File);
        // Part of the data may have been written, so the position can no longer be counted.
        m_Position = -1;
        return false;
    }
    if (m_Position >= 0)
        m_Position += length;
    return true;
}

void SetBaseDirectory(const std::string& path)
{
    s_BaseDirectory = path;
}

const std::string& GetBaseDirectory()
{
    return s_BaseDirectory;
}

std::string MakeAbsolutePath(const std::string& path)
{
    // Absolute paths pass through unchanged, so with an absolute base directory a second call on
    // the result does no harm.
    if (!path.empty() && path[0] == '/')
        return path;
    return JoinPath(s_BaseDirectory, path);
}

FILE* OpenStdioFile(const std::string& path, FilePermission permission)
{
    const char* mode = ModeText(permission);
    if (mode == nullptr)
        return nullptr;
    std::string absolute = MakeAbsolutePath(path);
    // fopen opens directories for reading on this system; a directory is no file.
    if (IsDirectory(absolute))
        return nullptr;
    return fopen(absolute.c_str(), mode);
}

int GetFileLength(const std::string& path)
{
    FILE* file = OpenStdioFile(path, kReadPermission);
    // A file that cannot be opened and an empty one both give 0; callers that must tell them apart
    // need IsRegularFile.
    if (file == nullptr)
        return 0;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    fclose(file);
    return length < 0 ? 0 : (int)length;
}

bool ReadFromFile(const std::string& path, void* buffer, int length)
{
    if (length < 0)
        return false;
    File file;
    if (!file.Open(path, kReadPermission, kFileFlagDontReportFailure))
        return false;
    // Reads an exact prefix: 8 bytes of a 10-byte file succeed, while asking for 12 fails before
    // the buffer is touched. GetFileLength opens the file a second time to measure it.
    bool ok = GetFileLength(path) >= length && file.Read(0, buffer, length) == length;
    file.Close();
    return ok;
}

bool ReadWholeFile(std::string& out, const std::string& path)
{
    out.clear();
    FILE* file = OpenStdioFile(path, kReadPermission);
    if (file == nullptr)
        return false;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    // Measuring left the stream at its end, so it has to go back before the read.
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0)
    {
        fclose(file);
        return false;
    }
    out.resize((size_t)length);
    size_t count = length == 0 ? 0 : fread(&out[0], 1, (size_t)length, file);
    fclose(file);
    if (count != (size_t)length)
    {
        // Callers get the whole content or an empty string, not a partial one.
        out.clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, int length, const std::string& path)
{
    File file;
    if (!file.Open(path, kWritePermission, 0))
        return false;
    bool ok = file.WriteSequential(data, length);
    file.Close();
    return ok;
}

bool IsDirectory(const std::string& path)
{
    struct stat status;
    // stat follows symbolic links, so a link to a directory counts as one.
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsRegularFile(const std::string& path)
{
    struct stat status;
    return stat(MakeAbsolutePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsFileCreated(const std::string& path)
{
    return IsRegularFile(path);
}

bool CreateDirectory(const std::string& path)
{
    if (IsRegularFile(path))
        return false;
    // An existing directory is a success, so repeated calls are fine. mkdir makes one level only;
    // the parent must be there.
    if (IsDirectory(path))
        return true;
    return mkdir(MakeAbsolutePath(path).c_str(), 0755) == 0;
}

bool CreateDirectoryRecursive(const std::string& path)
{
    std::string trimmed(path);
    // Trailing slashes would hide the last name from the parent lookup. The size check keeps "/"
    // itself.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    std::string parent = DeleteLastPathNameComponent(trimmed);
    // For a path such as "/data" an empty parent would be taken for the base directory, so the
    // root is put in its place.
    if (parent.empty() && !trimmed.empty() && trimmed[0] == '/')
        parent = "/";
    // An empty parent is the base directory; without one there is nothing
    // to create the path in (the working directory is not a stand-in).
    if (IsDirectory(parent))
        return CreateDirectory(trimmed);
    // A single name has no further parent to create, which ends the recursion.
    if (trimmed.find('/') == std::string::npos)
        return false;
    // With only "a" present, "a/b/c" fails the parent check on "a/b", recurses to create it inside
    // "a", then creates "c".
    if (!CreateDirectoryRecursive(parent))
        return false;
    return CreateDirectory(trimmed);
}

bool DeletePathRecursive(const std::string& path)
{
    std::string absolute = MakeAbsolutePath(path);
    struct stat status;
    // lstat does not follow links, so a link to a directory is removed itself and the contents of
    // its target stay.
    if (lstat(absolute.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode))
        return unlink(absolute.c_str()) == 0;
    DIR* directory = opendir(absolute.c_str());
    if (directory == nullptr)
        return false;
    bool ok = true;
    while (dirent* entry = readdir(directory))
    {
        // Following these two would recurse into the same directory or climb to its parent.
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        if (!DeletePathRecursive(JoinPath(absolute, entry->d_name)))
        {
            // The first failure stops the walk; entries deleted before it stay deleted.
            ok = false;
            break;
        }
    }
    closedir(directory);
    // rmdir removes only an empty directory, so it comes after the children.
    return ok && rmdir(absolute.c_str()) == 0;
}

bool IsIgnoredDirectoryEntry(const char* name)
{
    if (name == nullptr || name[0] == '\0' || name[0] == '.')
        return true;
    if (CompareCaseInsensitiveAscii(name, "cvs") == 0)
        return true;
    size_t length = strlen(name);
    // Empty names have returned above, so there is a last character to look at.
    if (name[length - 1] == '~')
        return true;
    // Compares the last four characters in any letter case, so "Level.TMP" is ignored.
    return length >= 4 && CompareCaseInsensitiveAscii(name + length - 4, ".tmp") == 0;
}

bool ListDirectory(const std::string& path, std::set<std::string>& entries)
{
    DIR* directory = opendir(MakeAbsolutePath(path).c_str());
    if (directory == nullptr)
        return false;
    while (dirent* entry = readdir(directory))
    {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        if (IsIgnoredDirectoryEntry(entry->d_name))
            continue;
        // Names are joined to the path as given, so the results of a relative path stay relative
        // to the base directory. The set is added to, not cleared, and keeps the entries sorted.
        entries.insert(JoinPath(path, entry->d_name));
    }
    closedir(directory);
    return true;
}

bool IsFileOrDirectoryLocked(const std::string& path)
{
    if (IsDirectory(path))
    {
        std::set<std::string> entries;
        // Ignored entries are left out of the listing, so a lock on one of them goes unnoticed.
        ListDirectory(path, entries);
        for (const std::string& entry : entries)
            if (IsFileOrDirectoryLocked(entry))
                return true;
        return false;
    }
    if (!IsRegularFile(path))
        return false;
    File file;
    // A file that exists but cannot be opened counts as locked.
    if (!file.Open(path, kReadPermission))
        return true;
    // Tries to take the lock itself, without waiting. flock locks are advisory, so this notices
    // only holders that use flock too.
    bool locked = flock(fileno(file.GetHandle()), LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(fileno(file.GetHandle()), LOCK_UN);
    file.Close();
    return locked;
}

void SetApplicationFolders(const std::string& bundlePath, const std::string& cachesDirectory,
                           const std::string& documentsDirectory)
{
    // Only stored here; the caches and documents folders are created when their getters are
    // called.
    s_BundlePath = bundlePath;
    s_CachesDirectory = cachesDirectory;
    s_DocumentsDirectory = documentsDirectory;
}

std::string GetApplicationBundlePathSetting()
{
    return s_BundlePath;
}

std::string GetDataPath()
{
    return JoinPath(s_BundlePath, "Data");
}

std::string GetStreamingAssetsPath()
{
    return JoinPath(GetDataPath(), "Raw");
}

namespace
{
std::string EnsureFolder(const std::string& folder)
{
    // An unset folder must stop here, because an empty path would otherwise resolve against the
    // base directory. Callers see an empty string both for this and for a folder that could not be
    // created.
    if (folder.empty())
        return std::string();
    if (!IsDirectory(folder) && !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}
} // namespace

std::string GetTemporaryCachePath()
{
    return EnsureFolder(s_CachesDirectory);
}

std::string GetPersistentDataPath()
{
    return EnsureFolder(s_DocumentsDirectory);
}

void GenerateGUID(TavroGUID& guid)
{
    unsigned char bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on until all 16 are filled.
        ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            ErrorString(FormatToString("Failed to generate a GUID (errno:%d)", errno));
            // An all-zero GUID marks failure; success cannot produce it, as the version bits are
            // set below.
            memset(&guid, 0, sizeof(guid));
            return;
        }
        filled += (size_t)got;
    }
    // A random (version 4, RFC 4122 variant) UUID, as the system's would be.
    bytes[6] = (unsigned char)((bytes[6] & 0x0F) | 0x40);
    // The top two bits become 10: 0xFF turns into 0xBF and 0x00 into 0x80.
    bytes[8] = (unsigned char)((bytes[8] & 0x3F) | 0x80);
    memcpy(guid.data, bytes, sizeof(bytes));
}

std::string GUIDToHexString(const TavroGUID& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    int index = 0;
    for (int word = 0; word < 4; ++word)
    {
        unsigned int value = guid.data[word];
        for (int digit = 0; digit < 8; ++digit)
        {
            // Each word is written lowest digit first, so 0x12345678 becomes "87654321". Code that
            // parses the text has to use the same order.
            text[index++] = kDigits[value & 15];
            value >>= 4;
        }
    }
    return text;
}

std::string GetExecutableFolder()
{
    char path[4096];
    // readlink adds no terminator, so one byte is held back for the zero written below.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    path[length] = 0;
    return DeleteLastPathNameComponent(path);
}

std::string MakeAbsoluteToWorkingDirectory(const std::string& path)
{
    // Unlike MakeAbsolutePath, this resolves against the process's working directory, not the base
    // directory.
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[4096];
    // If the working directory cannot be read, the path comes back still relative.
    if (getcwd(cwd, sizeof(cwd)) == nullptr)
        return path;
    return JoinPath(cwd, path);
}

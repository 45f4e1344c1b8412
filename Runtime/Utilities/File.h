#pragma once

// The engine's file layer over standard I/O and POSIX. Relative paths are
// resolved against one program-wide base directory.

#include <cstdio>
#include <set>
#include <string>

enum FilePermission
{
    kReadPermission = 0,
    kWritePermission = 1,
    kReadWritePermission = 2,
    kAppendPermission = 3
};

enum FileOpenFlags
{
    kFileFlagDontReportFailure = 1,
    kFileFlagRetryOpen = 2
};

class File
{
public:
    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, FilePermission permission, int flags = 0);
    bool Close();
    bool IsOpen() const { return m_File != nullptr; }

    // Byte counts read; 0 on failure (the position then becomes -1).
    int Read(int offset, void* buffer, int length);
    int ReadSequential(void* buffer, int length);
    bool Write(int offset, const void* data, int length);
    bool WriteSequential(const void* data, int length);

    int GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }
    FILE* GetHandle() const { return m_File; }

    // Attempts and the pause between them when kFileFlagRetryOpen is given.
    static const int kOpenAttempts = 5;
    static double s_RetryDelaySeconds;

private:
    std::string m_Path;
    FILE* m_File;
    int m_Position;
};

void SetBaseDirectory(const std::string& path);
const std::string& GetBaseDirectory();
std::string MakeAbsolutePath(const std::string& path);
// The folder of the running program, "." when the system can't tell.
std::string GetExecutableFolder();
// A path taken relative to the process's working directory made absolute.
std::string MakeAbsoluteToWorkingDirectory(const std::string& path);

FILE* OpenStdioFile(const std::string& path, FilePermission permission);
int GetFileLength(const std::string& path);
bool ReadFromFile(const std::string& path, void* buffer, int length);
bool ReadWholeFile(std::string& out, const std::string& path);
bool WriteBytesToFile(const void* data, int length, const std::string& path);

bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
bool IsFileCreated(const std::string& path);
bool CreateDirectory(const std::string& path);
bool CreateDirectoryRecursive(const std::string& path);
bool DeletePathRecursive(const std::string& path);
// Sorted entries of a directory, each joined to `path`, without hidden,
// backup, temporary and version-control names.
bool ListDirectory(const std::string& path, std::set<std::string>& entries);
bool IsIgnoredDirectoryEntry(const char* name);
bool IsFileOrDirectoryLocked(const std::string& path);

// The application's well-known folders. The device shell supplies the bundle,
// caches and documents folders at start-up.
void SetApplicationFolders(const std::string& bundlePath, const std::string& cachesDirectory,
                           const std::string& documentsDirectory);
std::string GetApplicationBundlePathSetting();
std::string GetDataPath();
std::string GetStreamingAssetsPath();
std::string GetTemporaryCachePath();
std::string GetPersistentDataPath();

// GUIDs: 16 bytes read as four 32-bit words in memory order.
struct TavroGUID
{
    unsigned int data[4];
};
void GenerateGUID(TavroGUID& guid);
std::string GUIDToHexString(const TavroGUID& guid);

#include "Runtime/Serialize/FileCacherRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "Runtime/Utilities/LogAssert.h"

std::string MakeSerializePathAbsolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char buffer[4096];
    if (getcwd(buffer, sizeof(buffer)) == nullptr)
        return path;
    return std::string(buffer) + "/" + path;
}

// At least the last block stays, whatever the budget: a file's objects are
// read one after another, most of them from the block the one before used.
FileCacherRead::FileCacherRead(const std::string& path, size_t cacheSize, size_t maxBlocks)
    : m_CacheSize(std::max<size_t>(cacheSize, 4)), m_MaxBlocks(std::max<size_t>(maxBlocks, 1)), m_FileSize(0), m_UsageCounter(0),
      m_Path(MakeSerializePathAbsolute(path)), m_File(-1)
{
    m_File = open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (m_File >= 0 && fstat(m_File, &info) == 0 && S_ISREG(info.st_mode))
        m_FileSize = (size_t)info.st_size;
    if (m_File < 0)
        ErrorString(FormatToString("Could not open file %s for read", m_Path.c_str()));
}

FileCacherRead::~FileCacherRead()
{
    if (m_File >= 0)
        close(m_File);
}

// The file is mapped once, whole, with the first block asked for: a data
// file's large blocks (a level's or the shared assets' texture images) are
// many, and one mapping for each cost the loading thread a system call and
// an address-space change apiece. What is handed out shares the pages, so a
// block stays readable after the reader is gone.
UInt8* FileCacherRead::MapRange(size_t position, size_t size, FileMapping& mapping)
{
    if (!m_WholeFile.IsMapped() && !m_WholeFileRefused)
        m_WholeFileRefused = MapFileBytes(m_File, m_FileSize, 0, m_FileSize, m_WholeFile) == nullptr;
    return ShareMappedBytes(m_WholeFile, position, size, mapping);
}

size_t FileCacherRead::ReadAt(void* dst, size_t position, size_t size)
{
    size_t done = 0;
    while (m_File >= 0 && done < size)
    {
        ssize_t got = pread(m_File, static_cast<UInt8*>(dst) + done, size - done, (off_t)(position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += (size_t)got;
    }
    return done;
}

void FileCacherRead::EvictOne()
{
    auto victim = m_Blocks.end();
    for (auto i = m_Blocks.begin(); i != m_Blocks.end(); ++i)
    {
        if (i->second.lockCount == 0 && (victim == m_Blocks.end() || i->second.stamp < victim->second.stamp))
            victim = i;
    }
    if (victim != m_Blocks.end())
        m_Blocks.erase(victim);
}

void FileCacherRead::LockCacheBlock(size_t block, UInt8** begin, UInt8** end)
{
    // Once the file is mapped whole (its first large block was), every block
    // is a range of that mapping: no copy, no buffer of its own.
    if (m_WholeFile.IsMapped())
    {
        size_t start = std::min(block * m_CacheSize, m_WholeFile.length);
        *begin = m_WholeFile.pages.get() + start;
        *end = *begin + std::min(m_CacheSize, m_WholeFile.length - start);
        return;
    }
    auto found = m_Blocks.find(block);
    if (found == m_Blocks.end())
    {
        if (m_Blocks.size() >= m_MaxBlocks)
            EvictOne();
        CacheBlock fresh;
        fresh.data.reset(new UInt8[m_CacheSize]);
        size_t start = block * m_CacheSize;
        size_t want = start < m_FileSize ? std::min(m_CacheSize, m_FileSize - start) : 0;
        // A file that shrank since it was opened yields a short block, never
        // bytes left in the buffer from before.
        fresh.size = want ? ReadAt(fresh.data.get(), start, want) : 0;
        found = m_Blocks.emplace(block, std::move(fresh)).first;
    }
    CacheBlock& cached = found->second;
    cached.stamp = ++m_UsageCounter;
    cached.lockCount++;
    *begin = cached.data.get();
    *end = cached.data.get() + cached.size;
}

void FileCacherRead::UnlockCacheBlock(size_t block)
{
    auto found = m_Blocks.find(block);
    if (found == m_Blocks.end())
        return;
    found->second.lockCount--;
    if (found->second.lockCount <= 0 && m_Blocks.size() > m_MaxBlocks)
        EvictOne();
}

void FileCacherRead::DirectRead(void* dst, size_t position, size_t size)
{
    // Reads past the end are not passed to the file: the missing bytes come
    // back as zeros instead of stale buffer contents.
    size_t available = position < m_FileSize ? std::min(size, m_FileSize - position) : 0;
    if (available < size)
        TAVRO_REPORT("m_FileSize - position < size", kError | kFatal | kReportBug, 0);
    size_t got = available ? ReadAt(dst, position, available) : 0;
    if (got < size)
        std::memset(static_cast<UInt8*>(dst) + got, 0, size - got);
}

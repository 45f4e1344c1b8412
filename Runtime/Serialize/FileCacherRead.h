#pragma once

// A file reader with a small least-recently-used cache of fixed-size blocks.
// Only max-blocks unlocked blocks stay in memory.

#include <map>
#include <memory>
#include <string>

#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Utilities/FileMapping.h"

class FileCacherRead : public CacheReaderBase
{
public:
    enum
    {
        kSerializedFileCacheSize = 7168
    };

    FileCacherRead(const std::string& path, size_t cacheSize, size_t maxBlocks);
    ~FileCacherRead() override;

    void DirectRead(void* dst, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return m_CacheSize; }
    std::string GetPathName() const override { return m_Path; }
    UInt8* MapRange(size_t position, size_t size, FileMapping& mapping) override;
    size_t GetFileLength() const override { return m_FileSize; }

    bool IsOpen() const { return m_File >= 0; }
    size_t GetBlocksInMemory() const { return m_Blocks.size(); }
    bool IsBlockInMemory(size_t block) const { return m_Blocks.count(block) != 0; }

private:
    struct CacheBlock
    {
        std::unique_ptr<UInt8[]> data;
        size_t size = 0;
        int lockCount = 0;
        UInt32 stamp = 0;
    };
    void EvictOne();
    size_t ReadAt(void* dst, size_t position, size_t size);

    std::map<size_t, CacheBlock> m_Blocks;
    size_t m_CacheSize;
    size_t m_MaxBlocks;
    size_t m_FileSize;
    UInt32 m_UsageCounter;
    std::string m_Path;
    int m_File;
    // The whole file, mapped with the first range asked for.
    FileMapping m_WholeFile;
    bool m_WholeFileRefused = false;
};

// The path made absolute against the working directory.
std::string MakeSerializePathAbsolute(const std::string& path);

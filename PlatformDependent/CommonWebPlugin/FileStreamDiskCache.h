#pragma once

// Sinks that write the packed files of a download into the download cache:
// each file becomes a file of its own in a fresh temporary folder (guarded by
// its "__lock" file), and at the end the folder gets its "__info" and is moved
// to its final name. Nothing is kept in memory.

#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "Runtime/Utilities/File.h"

class WebStreamCache;

// The writing shared by both sinks; the sink owns it and passes itself in.
class DiskCacheWriter
{
public:
    DiskCacheWriter(const std::string& address, int version);
    ~DiskCacheWriter();

    // Whether the temporary folder and its lock file exist.
    bool IsOpen() const { return !m_TempFolder.empty(); }
    // The space check before the first bytes of a sink of `expectedSize`.
    bool CheckSpace(FileStream& stream, uint32_t expectedSize);
    // Checks the packed file names and makes the per-file bookkeeping; call
    // after the directory was read.
    bool AcceptDirectory(FileStream& stream);
    // Writes one chunk of data bytes starting at data position `position`.
    void WriteChunk(FileStream& stream, uint64_t position, const uint8_t* bytes, uint32_t length);
    // Moves the complete folder into the cache.
    void Finish(FileStream& stream, bool complete);
    const std::string& GetTempFolder() const { return m_TempFolder; }
    // Sets the error of a failure of the cache itself (space, files, moving).
    void Fail(FileStream& stream, const char* error);
    bool HasFailed() const { return m_Failed; }

private:
    void MoveIntoPlace(FileStream& stream, bool complete);
    void CloseAndRemove();

    WebStreamCache* m_Cache;
    File m_DataFile;
    File m_LockFile;
    int m_OpenEntry = -1;
    std::string m_TempFolder;
    std::string m_Address;
    int m_Version;
    uint64_t m_BytesWritten = 0;
    bool m_Failed = false;
    // Bytes written into each packed file, in file-list order.
    std::vector<uint64_t> m_EntryWritten;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& address, int version);
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    int GetKind() const override { return kCompressedDiskCacheStream; }
    void WriteDecompressed(uint32_t count) override;
    const std::string& GetTempFolder() const { return m_Writer.GetTempFolder(); }
    bool HasCacheWriterError() const override { return m_Writer.HasFailed(); }

private:
    DiskCacheWriter m_Writer;
    bool m_FirstChunk = true;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& address, int version, uint32_t expectedSize);
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    void FeedData(const uint8_t* bytes, uint32_t count) override;
    int GetKind() const override { return kUncompressedDiskCacheStream; }
    uint8_t** GetBlocks() override { return nullptr; }
    const std::string& GetTempFolder() const { return m_Writer.GetTempFolder(); }
    bool HasCacheWriterError() const override { return m_Writer.HasFailed(); }

private:
    void WritePiece(const uint8_t* bytes, uint32_t count);

    DiskCacheWriter m_Writer;
    bool m_DirectoryRead = false;
};

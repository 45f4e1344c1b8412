#pragma once

// Data sinks of a web stream: they take the body bytes, decode them when the
// body is LZMA and keep the data in 100 KiB blocks. The file list names the
// packed files and their ranges within the data.

#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <algorithm>
#include <vector>

const uint32_t kFileStreamBlockSize = 102400;
const uint32_t kDecompressBufferSize = 262144;
// The error of a body longer or shorter than its header says.
const char kBadFileLengthError[] = "Bad file length.";

struct FileStreamEntry
{
    std::string name;
    uint32_t end = 0;
    uint8_t** blocks = nullptr; // null for sinks that keep no data
    uint32_t start = 0;
};

enum FileStreamKind
{
    kCompressedMemoryStream = 0,
    kCompressedDiskCacheStream = 1,
    kUncompressedMemoryStream = 2,
    kUncompressedDiskCacheStream = 3
};

class FileStream
{
public:
    virtual void AddFile(const std::string& name, uint32_t start, uint32_t end);
    virtual ~FileStream();
    virtual void Finish() = 0;
    virtual void FeedData(const uint8_t* bytes, uint32_t count) = 0;
    virtual int GetKind() const = 0;
    virtual uint32_t GetExpectedSize() const = 0;
    virtual uint32_t GetProcessedSize() const = 0;

    std::vector<FileStreamEntry>& GetFileList() { return m_FileList; }
    const std::string& GetError() const { return m_Error; }
    bool HasError() const { return !m_Error.empty(); }
    // Only the first failure is kept.
    void SetError(const std::string& error)
    {
        if (m_Error.empty())
            m_Error = error;
    }
    void ClearError() { m_Error.clear(); }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    Mutex& GetLock() { return m_Lock; }
    // The error came from writing into the download cache, not from the data.
    virtual bool HasCacheWriterError() const { return false; }

    // The data of the memory sinks, in blocks of kFileStreamBlockSize; null
    // for the other sinks.
    virtual uint8_t** GetBlocks() { return nullptr; }
    // Copies data bytes [offset, offset + length) out of the blocks.
    bool CopyData(uint32_t offset, void* out, uint32_t length);

protected:
    std::vector<FileStreamEntry> m_FileList;
    std::string m_Error;
    uint32_t m_ExpectedCRC = 0;
    Mutex m_Lock;
};

// Reads the directory at the start of the data; replaces the stream's list.
// Without `reportError` a directory not yet complete leaves the error text alone.
bool ReadDirectory(FileStream& stream, const uint8_t* data, uint32_t length, bool reportError = true);
// Compares the CRC-32 of the packed files with the stream's expected value.
void VerifyFileStreamCRC(FileStream& stream);

// Keeps data blocks for the memory sinks; blocks are allocated as the data
// reaches them, so a size field that lies costs no memory up front.
class FileStreamBlocks
{
public:
    ~FileStreamBlocks();
    bool Reserve(uint32_t expectedSize);
    bool Write(uint32_t position, const uint8_t* bytes, uint32_t count);
    uint8_t** Get() { return m_Blocks.load(); }
    void Free();

private:
    // Read by the main thread while the decompression thread fills it; the
    // processed size is published only after the bytes it covers are written.
    std::atomic<uint8_t**> m_Blocks{nullptr};
    uint32_t m_BlockCount = 0;
};

class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream();
    ~CompressedFileStream() override;
    void Finish() override;
    void FeedData(const uint8_t* bytes, uint32_t count) override;
    uint32_t GetExpectedSize() const override { return m_UncompressedSize; }
    uint32_t GetProcessedSize() const override;
    virtual void WriteDecompressed(uint32_t count) = 0;

protected:
    void FreeDecoder();
    const uint8_t* GetOutput() const { return m_Output; }
    // Decoded bytes handed to the sink; never more than the size in the
    // LZMA header.
    std::atomic<uint64_t> m_Decompressed{0};

private:
    struct Decoder;
    Decoder* m_Decoder = nullptr;
    bool m_Started = false;
    uint32_t m_UncompressedSize = 0;
    uint8_t* m_Output = nullptr;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    int GetKind() const override { return kCompressedMemoryStream; }
    void WriteDecompressed(uint32_t count) override;
    uint8_t** GetBlocks() override { return m_Blocks.Get(); }

private:
    FileStreamBlocks m_Blocks;
};

class UncompressedFileStream : public FileStream
{
public:
    explicit UncompressedFileStream(uint32_t expectedSize) : m_ExpectedSize(expectedSize) {}
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    void FeedData(const uint8_t* bytes, uint32_t count) override;
    int GetKind() const override { return kUncompressedMemoryStream; }
    uint32_t GetExpectedSize() const override { return m_ExpectedSize; }
    uint32_t GetProcessedSize() const override { return uint32_t(std::min<uint64_t>(m_Received.load(), 0xFFFFFFFFu)); }
    uint8_t** GetBlocks() override { return m_Blocks.Get(); }

protected:
    uint32_t m_ExpectedSize;
    std::atomic<uint64_t> m_Received{0};
    FileStreamBlocks m_Blocks;
};

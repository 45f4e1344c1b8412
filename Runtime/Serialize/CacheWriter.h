#pragma once

// Block writers under the binary write visitor, mirror of CacheReader.h.

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase();
    virtual bool CompleteWriting(size_t size) = 0;
    virtual bool WriteHeaderAndCloseFile(void* header, size_t headerPosition, size_t headerSize);
    virtual void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual UInt8* GetAddressOfMemory();
};

// A writer into a byte array in 256-byte blocks; the array grows as blocks
// are locked and is cut to the written size at completion.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kCacheSize = 256
    };
    explicit MemoryCacheWriter(std::vector<UInt8>& data) : m_Data(&data) {}

    bool CompleteWriting(size_t size) override;
    void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return kCacheSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data->size(); }
    // GetAddressOfMemory stays the base's refusal: the array moves as it
    // grows and is cut at completion, so no address of it stays valid.

private:
    std::vector<UInt8>* m_Data;
    int m_LockCount = 0;
};

// The cursor of one object write: InitWrite, the transfer, CompleteWriting.
class CacheWrapWriter
{
public:
    CacheWrapWriter() = default;
    ~CacheWrapWriter();
    CacheWrapWriter(const CacheWrapWriter&) = delete;
    CacheWrapWriter& operator=(const CacheWrapWriter&) = delete;

    void InitWrite(CacheWriterBase& writer);
    void SetPosition(size_t position);
    size_t GetPosition() const { return (size_t)(m_Current - m_BlockBegin) + m_Block * m_BlockSize; }
    // Slow path of the inline writes, for a write that crosses a block end.
    void Write(const void* src, size_t size);
    void WriteDirect(const void* src, size_t size);
    void Align();
    bool CompleteWriting();

    template<class T>
    void WriteValue(const T& value)
    {
        if (sizeof(T) < (size_t)(m_BlockEnd - m_Current))
        {
            std::memcpy(m_Current, &value, sizeof(T));
            m_Current += sizeof(T);
        }
        else
            Write(&value, sizeof(T));
    }

private:
    void LockBlock(size_t block);
    void UnlockBlock();

    UInt8* m_Current = nullptr;
    UInt8* m_BlockBegin = nullptr;
    UInt8* m_BlockEnd = nullptr;
    size_t m_Block = 0;
    size_t m_BlockSize = 1;
    bool m_BlockLocked = false;
    CacheWriterBase* m_Writer = nullptr;
};

#pragma once

// Block readers under the binary read visitor. A reader hands out fixed-size
// blocks of a stream; the CacheWrapReader cursor keeps one block locked and
// moves a pointer inside it, so a small value costs a bounds test and a copy.

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

class ResourceImage;
struct FileMapping;

// Where a streamed resource's bytes are: stored by a field instead of the
// bytes themselves.
struct StreamedResourceInfo
{
    size_t offset = 0;
    size_t size = 0;
    std::string path;
};

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase();
    // Copies size bytes at an absolute position, bypassing the cursor's block.
    virtual void DirectRead(void* dst, size_t position, size_t size) = 0;
    // Makes a block available; blocks count from position 0 in cache-size units.
    virtual void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual UInt8* GetAddressOfMemory();
    // Maps `size` bytes at an absolute position copy-on-write instead of
    // copying them; null (nothing mapped) where the reader has no file to
    // map them from.
    virtual UInt8* MapRange(size_t position, size_t size, FileMapping& mapping);
};

// A reader over a list of memory blocks of one size; never owns them.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(UInt8** blocks, size_t length, size_t blockSize);

    void DirectRead(void* dst, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "none"; }
    size_t GetFileLength() const override { return m_Length; }
    UInt8* GetAddressOfMemory() override;

private:
    UInt8** m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};

// A reader over a byte array, in 256-byte blocks.
class MemoryCacheReader : public CacheReaderBase
{
public:
    enum
    {
        kCacheSize = 256
    };
    explicit MemoryCacheReader(const std::vector<UInt8>& data) : m_Data(data.data()), m_Size(data.size()) {}
    MemoryCacheReader(const UInt8* data, size_t size) : m_Data(data), m_Size(size) {}

    void DirectRead(void* dst, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, UInt8** begin, UInt8** end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return kCacheSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Size; }
    UInt8* GetAddressOfMemory() override { return const_cast<UInt8*>(m_Data); }
    int GetLockCount() const { return m_LockCount; }

private:
    const UInt8* m_Data;
    size_t m_Size;
    int m_LockCount = 0;
};

// The cursor of one object read: InitRead, the transfer, End.
class CacheWrapReader
{
public:
    enum
    {
        kResourceImageCount = 3
    };

    CacheWrapReader();
    ~CacheWrapReader();
    CacheWrapReader(const CacheWrapReader&) = delete;
    CacheWrapReader& operator=(const CacheWrapReader&) = delete;

    // alignOrigin is where the stream's alignment counts from: the start of
    // the serialized file the object belongs to, which inside a web stream or
    // bundle need not sit on a multiple of four.
    void InitRead(CacheReaderBase& reader, size_t position, size_t size, size_t alignOrigin = 0);
    void SetPosition(size_t position);
    size_t GetPosition() const { return (size_t)(m_Current - m_BlockBegin) + m_Block * m_BlockSize; }
    void Skip(size_t size);
    // Returns the absolute position and releases the block.
    size_t End();

    // Slow path of the inline reads; zero-fills once out of range.
    void Read(void* dst, size_t size);
    // Large reads go around the block cache in whole blocks.
    void ReadDirect(void* dst, size_t size);
    // The next `size` bytes mapped instead of copied, with `readable` more
    // after them that the file must also hold (the cursor passes only
    // `size`); null, reading nothing, where the reader cannot map them.
    UInt8* MapDirect(size_t size, size_t readable, FileMapping& mapping);
    // Moves to the next multiple of four counted from the alignment origin.
    void Align();
    size_t GetAlignOrigin() const { return m_AlignOrigin; }

    template<class T>
    void ReadValue(T& value)
    {
        if (sizeof(T) <= (size_t)(m_BlockEnd - m_Current))
        {
            std::memcpy(&value, m_Current, sizeof(T));
            m_Current += sizeof(T);
        }
        else
            Read(&value, sizeof(T));
    }

    // Bytes left before the end of the readable range; 0 once out of range.
    size_t GetRemaining() const;
    bool IsOutOfRange() const { return m_OutOfRange; }
    // Marks the data as corrupt with a message naming the stream, so that every
    // later read yields zeros and the caller drops the object.
    void ReportCorrupt(const char* what);
    size_t GetRangeEnd() const { return m_RangeEnd; }
    CacheReaderBase* GetCacheReader() const { return m_Reader; }

    void SetResourceImages(ResourceImage* const images[kResourceImageCount]);
    ResourceImage* GetResourceImage(int index) const { return m_ResourceImages[index]; }
    // The next array field is stored as (size, offset) in that image, even
    // when the file has no such image (the fetch then reports it).
    void SetActiveResourceImage(int index)
    {
        m_ResourceImageActive = index >= 0 && index < kResourceImageCount;
        m_ActiveResourceImage = m_ResourceImageActive ? m_ResourceImages[index] : nullptr;
    }
    bool IsResourceImageActive() const { return m_ResourceImageActive; }
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    void ClearActiveResourceImage()
    {
        m_ActiveResourceImage = nullptr;
        m_ResourceImageActive = false;
    }
    // Address of size bytes at offset in the active image, null when there is
    // none or the range lies outside it.
    UInt8* FetchResourceImage(size_t offset, size_t size);
    StreamedResourceInfo MakeStreamedResourceInfo(size_t offset, size_t size) const;

private:
    bool CheckReadRange(size_t position, size_t size);
    void LockBlock(size_t block);
    void UnlockBlock();

    UInt8* m_Current;
    UInt8* m_BlockBegin;
    UInt8* m_BlockEnd;
    CacheReaderBase* m_Reader;
    size_t m_Block;
    bool m_BlockLocked;
    size_t m_BlockSize;
    size_t m_RangeStart;
    size_t m_RangeEnd;
    size_t m_AlignOrigin;
    bool m_OutOfRange;
    ResourceImage* m_ActiveResourceImage;
    bool m_ResourceImageActive;
    ResourceImage* m_ResourceImages[kResourceImageCount];
};

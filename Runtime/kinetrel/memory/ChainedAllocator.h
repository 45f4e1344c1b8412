#pragma once

// A bump allocator over a chain of blocks, for an asset's constant blob: the
// asset reserves the blob's stored size before reading it, so a blob read
// from a file normally lies in one block; anything that does not fit goes
// on in further blocks of at least the default size. Single allocations are
// never freed; Release hands back every block at once.

#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/kinetrel/memory/Allocator.h"

namespace kinetrel
{
namespace memory
{

class ChainedAllocator : public Allocator
{
public:
    // One piece of raw memory: this header (next, data start, capacity;
    // pointer-sized words), then the data area on the next 16-byte boundary.
    struct Block
    {
        Block* next;
        UInt8* data;
        size_t capacity;
    };

    explicit ChainedAllocator(UInt32 blockSize);
    ~ChainedAllocator();
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    // Memory comes back only through Release.
    void Deallocate(void*) override {}
    void Track(size_t, size_t, size_t, const char*, const char*, int) override {}

    // A first block of the default size when there is none.
    bool EnsureFirstBlock();
    // A block of exactly byteCount bytes when there is none yet, else of at
    // least the default size after the current one; 0 does nothing. The
    // allocator is unchanged when memory cannot be had.
    void Reserve(size_t byteCount);
    // Frees every block; the block size stays.
    void Release();

    UInt32 GetBlockSize() const { return m_BlockSize; }
    const Block* GetFirstBlock() const { return m_Begin; }
    const Block* GetCurrentBlock() const { return m_Current; }

private:
    Block* NewBlock(size_t capacity);
    void Append(Block* block);

    Block* m_Begin;
    Block* m_Current;
    UInt8* m_Cursor;
    UInt32 m_BlockSize;
};

} // namespace memory
} // namespace kinetrel

/*
 * Hands out memory by moving a cursor through the last block of a linked chain, and adds a block
 * when a request might not fit. The cursor never returns to an earlier block, so space left there
 * stays unused until the whole chain is freed.
 */
#include "Runtime/kinetrel/memory/ChainedAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace kinetrel
{
namespace memory
{

namespace
{
// The header plus the slack that puts the data area on a 16-byte boundary.
const size_t kBlockOverhead = sizeof(ChainedAllocator::Block) + 15;
} // namespace

ChainedAllocator::ChainedAllocator(UInt32 blockSize)
    : m_Begin(nullptr), m_Current(nullptr), m_Cursor(nullptr), m_BlockSize(blockSize)
{
}

ChainedAllocator::~ChainedAllocator()
{
    Release();
}

ChainedAllocator::Block* ChainedAllocator::NewBlock(size_t capacity)
{
    // Without this the sum below could wrap and yield a tiny block.
    if (capacity > SIZE_MAX - kBlockOverhead)
        return nullptr;
    void* raw = MemAllocateAligned(capacity + kBlockOverhead, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory,
                                   __FILE__, __LINE__);
    if (raw == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(raw);
    block->next = nullptr;
    // On a 64-bit build the header takes 24 bytes, so data starts at offset 32, within the 39
    // bytes of overhead.
    block->data = reinterpret_cast<UInt8*>(Align(reinterpret_cast<uintptr_t>(block + 1), 16));
    block->capacity = capacity;
    return block;
}

void ChainedAllocator::Append(Block* block)
{
    if (m_Current == nullptr)
        m_Begin = block;
    else
    {
        block->next = m_Current->next;
        m_Current->next = block;
    }
    m_Current = block;
    m_Cursor = block->data;
}

bool ChainedAllocator::EnsureFirstBlock()
{
    if (m_Begin != nullptr)
        return true;
    Block* block = NewBlock(m_BlockSize);
    if (block == nullptr)
        return false;
    Append(block);
    return true;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (!EnsureFirstBlock())
        return nullptr;
    uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
    uintptr_t end = reinterpret_cast<uintptr_t>(m_Current->data) + m_Current->capacity;
    // The first test keeps cursor + size from wrapping for a huge size. The second assumes the
    // worst padding: 16 bytes at alignment 8 need 23 free, even when the cursor is already
    // aligned.
    if (size > end - cursor || cursor + size + alignment - 1 > end)
    {
        // A block's data starts 16-aligned, so only a wider alignment needs
        // room beyond the size itself.
        size_t needed = size + (alignment > 16 ? alignment - 16 : 0);
        Block* block = NewBlock(needed > m_BlockSize ? needed : m_BlockSize);
        if (block == nullptr)
            return nullptr;
        Append(block);
    }
    uintptr_t result = Align(reinterpret_cast<uintptr_t>(m_Cursor), alignment);
    m_Cursor = reinterpret_cast<UInt8*>(result + size);
    return reinterpret_cast<void*>(result);
}

void ChainedAllocator::Reserve(size_t byteCount)
{
    if (byteCount == 0)
        return;
    // With a block size of 1024, a first call for 100 makes a 100-byte block and a second makes
    // one of 1024, even if the current block has room.
    size_t capacity = m_Begin == nullptr || byteCount > m_BlockSize ? byteCount : m_BlockSize;
    Block* block = NewBlock(capacity);
    if (block != nullptr)
        Append(block);
}

void ChainedAllocator::Release()
{
    for (Block* block = m_Begin; block != nullptr;)
    {
        // Read first, because the link lies in the memory being freed.
        Block* next = block->next;
        MemFree(block, kMemDefault);
        block = next;
    }
    m_Begin = nullptr;
    m_Current = nullptr;
    m_Cursor = nullptr;
}

} // namespace memory
} // namespace kinetrel

/*
 * Hands out fixed-size blocks cut from larger bubbles, keeping the free ones in a singly linked
 * list threaded through their own memory. Allocate pops the head of that list and adds a bubble
 * when it is empty; Deallocate pushes the block back, so the block freed last is reused first.
 * Bubbles go back to the allocator only in DeallocateAll, which the destructor also runs.
 */
#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Allocator/AllocatorSanitizer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The pool's reports and allocations name the places the engine's logs and
// memory statistics have always named for them.
const char* const kMemoryPoolFile = "Runtime/Utilities/MemoryPool";
enum
{
    kBubbleAllocationLine = 82,
    kOutOfMemoryLine = 105,
    kLargerThanBlockLine = 124
};

void ReportPoolError(const std::string& message, int line)
{
    ReportMessageString(message, 0, kMemoryPoolFile, line, kError, 0);
}
} // namespace

MemoryPool::MemoryPool(bool threadSafe, const char* name, int blockSize, int bubbleSize, MemLabelId label)
    : m_BlockSize(blockSize < (int)sizeof(void*) ? (int)sizeof(void*) : blockSize),
      m_BubbleSize(bubbleSize),
      m_BlocksPerBubble(0),
      m_Bubbles(label),
      m_HeadOfFreeList(nullptr),
      m_MayGrow(true),
      m_Label(label)
{
    (void)threadSafe;
    (void)name;
    // A free block holds the pointer to the next one: blocks are at least
    // pointer-sized and pointer-aligned.
    m_BlockSize = (m_BlockSize + (int)sizeof(void*) - 1) & ~((int)sizeof(void*) - 1);
    // Counts whole blocks only: with 8-byte pointers a block size of 20 rounds up to 24, and a
    // 1000-byte bubble holds 41 of them, leaving 16 bytes unused.
    m_BlocksPerBubble = m_BubbleSize > 0 ? m_BubbleSize / m_BlockSize : 0;
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

void* MemoryPool::Allocate()
{
    return Allocate(m_BlockSize);
}

void* MemoryPool::Allocate(size_t amount)
{
    if (amount > (size_t)m_BlockSize)
    {
        ReportPoolError(FormatToString("requested larger amount than block size! requested: %d, blocksize: %d",
                                       (int)amount, m_BlockSize),
                        kLargerThanBlockLine);
        return nullptr;
    }
    if (m_HeadOfFreeList == nullptr)
        AllocNewBubble();
    void* block = m_HeadOfFreeList;
    if (block != nullptr)
    {
        // Must come before the next line, which reads the link stored in the poisoned block.
        UnpoisonOwnedBytes(block, (size_t)m_BlockSize);
        m_HeadOfFreeList = *static_cast<void**>(block);
    }
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    *static_cast<void**>(block) = m_HeadOfFreeList;
    m_HeadOfFreeList = block;
    // Poisoned last, since the link has to be written into the block first.
    PoisonUnownedBytes(block, (size_t)m_BlockSize);
}

// Invalidates every block still handed out. The pool stays usable: the next Allocate finds an
// empty list and asks for a new bubble.
void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
    {
        UnpoisonOwnedBytes(bubble, (size_t)m_BubbleSize);
        MemFree(bubble, m_Label);
    }
    m_Bubbles.clear_dealloc();
    m_HeadOfFreeList = nullptr;
}

void MemoryPool::AllocNewBubble()
{
    // With growth off the caller just gets null; a bubble too small for even one block is reported
    // as out of memory.
    if (!m_MayGrow || m_BlocksPerBubble <= 0)
    {
        if (m_MayGrow)
            ReportPoolError("out of memory!", kOutOfMemoryLine);
        return;
    }
    char* bubble = static_cast<char*>(MemAllocateAligned(m_BubbleSize, 16, m_Label, 0, kMemoryPoolFile, kBubbleAllocationLine));
    if (bubble == nullptr)
    {
        ReportPoolError("out of memory!", kOutOfMemoryLine);
        return;
    }
    m_Bubbles.push_back(bubble);
    // Chain the bubble's blocks in address order, the old free list behind them.
    for (int i = 0; i < m_BlocksPerBubble; ++i)
    {
        char* block = bubble + (size_t)i * m_BlockSize;
        // Three 24-byte blocks link as 0 to 24 to 48, and the last one to the previous head.
        void* next = i + 1 < m_BlocksPerBubble ? block + m_BlockSize : m_HeadOfFreeList;
        *reinterpret_cast<void**>(block) = next;
        PoisonUnownedBytes(block, (size_t)m_BlockSize);
    }
    m_HeadOfFreeList = bubble;
}

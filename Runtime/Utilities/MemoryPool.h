#pragma once

// A pool of fixed-size blocks handed out and taken back in constant time.
// Memory is taken one bubble (many blocks) at a time under the pool's label.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/dynamic_array.h"

class MemoryPool
{
public:
    // The thread-safety flag and the name are accepted for callers' sake; the
    // pool does not lock.
    MemoryPool(bool threadSafe, const char* name, int blockSize, int bubbleSize, MemLabelId label = kMemPoolAlloc);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void* Allocate();
    void* Allocate(size_t amount);
    void Deallocate(void* block);
    void DeallocateAll();

    void SetMayGrow(bool mayGrow) { m_MayGrow = mayGrow; }
    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

private:
    void AllocNewBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_HeadOfFreeList;
    bool m_MayGrow;
    MemLabelId m_Label;
};

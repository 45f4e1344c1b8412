#pragma once

// The general allocator: system-heap blocks (through LLAlloc) with a small
// header in front of the user data, a trailing guard word, and an ownership
// bitmap with one bit per 16-byte address granule so that "is this pointer
// mine" needs no search.
//
// Freed small blocks are kept on per-size lists (at most kCachePerClass each,
// counted as reserved bytes) and handed out again without a trip through
// the system heap, whose size classes would otherwise make every block's
// bookkeeping bytes cost a slower heap path.
//
// An allocator made with pooled small blocks (the game objects' one) takes
// its small blocks from 64 KiB slabs of one block size each instead: blocks
// made one after another lie one after another, with no system-heap header
// between them, so the passes over a level's objects walk memory in order,
// and a level's objects take about half the memory. A slab whose blocks are
// all free again goes back to the system heap (one per block size stays).
//
// Block layout (user pointer p, 64-bit form):
//   LLAlloc header | padding | p-16: size << 1 | padding flag (64 bits)
//   | p-8: padding (31 bits) and, in the top bit, "in a slab"
//   | p-4: allocator id (16 bits)
//   | p-2: 0xDFA0 | log2(alignment) (16 bits) | user data | guard 0xFDFDFDFD

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Threads/Mutex.h"

template <class LLAlloc>
class TavroDefaultAllocator : public BaseAllocator
{
public:
    enum
    {
        kHeaderSize = 16,
        kGuardSize = 4,
        kAlignmentTag = 0xDFA0,
        kLevelCount = 4,
        kCacheGranule = 16,
        kCacheClasses = 32, // blocks up to 512 bytes
        kCachePerClass = 256,
        kSlabBytes = 64 * 1024,
        kSlabHeaderBytes = 64,
    };
    static constexpr uint32_t kGuardWord = 0xFDFDFDFDu;

    explicit TavroDefaultAllocator(const char* name, bool poolSmallBlocks = false);
    ~TavroDefaultAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetAllocationSize(const void* ptr) override;

    // A lock-free form of Contains for pointers the caller might own: never
    // false for a live allocation of this allocator, but a true answer must
    // be confirmed with Contains.
    bool MayContain(const void* ptr) const;
    // True when ptr points into (not at) a live allocation whose header lies
    // at most `maxOffset` bytes before it.
    bool ContainsInterior(const void* ptr, size_t maxOffset);

    // Bookkeeping bytes per allocation of the given alignment.
    static size_t AllocationOverhead(size_t alignment) { return alignment + kHeaderSize + kGuardSize - 1; }
    static size_t GetPadding(const void* ptr);
    static size_t GetAlignment(const void* ptr);
    // True for a block that lies in a slab of pooled small blocks.
    static bool IsPooled(const void* ptr);

    struct Node;
    struct Slab;

private:
    bool RegisterPointer(const void* ptr);
    bool UnregisterPointer(const void* ptr);
    void ReleaseEmptyPath(uintptr_t address, Node** path, int level);
    bool TestBit(const void* ptr) const;
    Node* NewNode(int level);
    char* PlaceAndRegister(char* raw, size_t size, size_t alignment, size_t overhead, bool pooled);
    static int CacheClass(size_t blockSize)
    {
        size_t index = (blockSize + kCacheGranule - 1) / kCacheGranule - 1;
        return index < (size_t)kCacheClasses ? (int)index : -1;
    }
    static size_t CacheClassBytes(int sizeClass) { return (size_t)(sizeClass + 1) * kCacheGranule; }
    void RecycleNode(int level, Node* node);
    void WriteHeader(char* user, size_t size, size_t padding, size_t alignment, bool pooled);
    static char* BlockStart(void* user);
    // The slab block size of a request, or 0 when it is not pooled.
    size_t PooledBlockBytes(size_t size, size_t alignment) const;
    void* AllocatePooled(size_t size, size_t alignment, size_t blockBytes);
    void FreePooled(char* raw);
    void ReleaseSlab(Slab* slab);
    void UnlinkPartial(Slab* slab);

    std::atomic<Node*> m_Root;
    Node* m_FreeNodes[kLevelCount];
    struct CacheList
    {
        char* head;
        int count;
    };
    CacheList m_Cache[kCacheClasses];
    bool m_PoolSmallBlocks;
    // Per block size, the slabs with a free block; every slab, for the
    // destructor.
    Slab* m_PartialSlabs[kCacheClasses];
    Slab* m_Slabs;
    Mutex m_Mutex;
};

typedef TavroDefaultAllocator<LowLevelAllocator> GeneralAllocator;
extern template class TavroDefaultAllocator<LowLevelAllocator>;

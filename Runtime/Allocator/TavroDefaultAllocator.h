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
// Block layout (user pointer p, 64-bit form):
//   LLAlloc header | padding | p-16: size << 1 | padding flag (64 bits)
//   | p-8: padding (32 bits) | p-4: allocator id (16 bits)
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
    };
    static constexpr uint32_t kGuardWord = 0xFDFDFDFDu;

    explicit TavroDefaultAllocator(const char* name);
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

    struct Node;

private:
    bool RegisterPointer(const void* ptr);
    bool UnregisterPointer(const void* ptr);
    void ReleaseEmptyPath(uintptr_t address, Node** path, int level);
    bool TestBit(const void* ptr) const;
    Node* NewNode(int level);
    char* PlaceAndRegister(char* raw, size_t size, size_t alignment, size_t overhead);
    static int CacheClass(size_t blockSize)
    {
        size_t index = (blockSize + kCacheGranule - 1) / kCacheGranule - 1;
        return index < (size_t)kCacheClasses ? (int)index : -1;
    }
    static size_t CacheClassBytes(int sizeClass) { return (size_t)(sizeClass + 1) * kCacheGranule; }
    void RecycleNode(int level, Node* node);
    void WriteHeader(char* user, size_t size, size_t padding, size_t alignment);
    static char* BlockStart(void* user);

    std::atomic<Node*> m_Root;
    Node* m_FreeNodes[kLevelCount];
    struct CacheList
    {
        char* head;
        int count;
    };
    CacheList m_Cache[kCacheClasses];
    Mutex m_Mutex;
};

typedef TavroDefaultAllocator<LowLevelAllocator> GeneralAllocator;
extern template class TavroDefaultAllocator<LowLevelAllocator>;

#include "Runtime/Allocator/TavroDefaultAllocator.h"

#include "Runtime/Allocator/AllocatorSanitizer.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The ownership table over the 48-bit user address space: three levels of
// pointer nodes (address bits 36-47, 24-35 and 13-23), then leaves of
// sixteen 32-bit words, one bit per 16-byte granule of an 8 KiB range. Few
// levels keep each ownership test to four dependent loads.
const int kEntries[4] = {4096, 4096, 2048, 16};
const int kShift[4] = {36, 24, 13, 9};
const int kLeafLevel = 3;
const uintptr_t kAddressLimit = uintptr_t(1) << 48;

inline int IndexAt(uintptr_t address, int level)
{
    return (int)((address >> kShift[level]) & (uintptr_t)(kEntries[level] - 1));
}

inline size_t Log2(size_t value)
{
    size_t log = 0;
    while ((size_t(1) << log) < value)
        ++log;
    return log;
}
} // namespace

// One table node: pointer entries (or the leaf's bit words) and a count of
// the entries in use (the bits set, in a leaf). Its booked size is the
// entries plus the count.
template <class LLAlloc>
struct TavroDefaultAllocator<LLAlloc>::Node
{
    int count;
    Node* nextFree;
    // The entries follow the node in the same block.
    std::atomic<Node*>* Children() { return reinterpret_cast<std::atomic<Node*>*>(this + 1); }
    std::atomic<uint32_t>* Words() { return reinterpret_cast<std::atomic<uint32_t>*>(this + 1); }
};

namespace
{
size_t NodeBookedSize(int level)
{
    return level == kLeafLevel ? 16 * sizeof(uint32_t) + sizeof(int32_t)
                               : kEntries[level] * sizeof(void*) + sizeof(int32_t);
}
size_t NodeEntryBytes(int level)
{
    return level == kLeafLevel ? 16 * sizeof(uint32_t) : kEntries[level] * sizeof(void*);
}
} // namespace

// A slab's header, at its start (slabs are aligned to their size, so a
// block finds its slab by rounding its address down). Its blocks follow: the
// free ones on a list, the never used ones past `bump`.
template <class LLAlloc>
struct TavroDefaultAllocator<LLAlloc>::Slab
{
    Slab* previous;
    Slab* next;
    Slab* previousPartial;
    Slab* nextPartial;
    char* freeList;
    char* bump;
    uint32_t live;
    uint32_t blockBytes;
    bool partial;

    char* FirstBlock() { return reinterpret_cast<char*>(this) + kSlabHeaderBytes; }
    char* End() { return reinterpret_cast<char*>(this) + kSlabBytes; }
    bool IsFull() { return freeList == nullptr && bump + blockBytes > End(); }
};

namespace
{
const uint32_t kPooledPaddingBit = 0x80000000u;
} // namespace

template <class LLAlloc>
TavroDefaultAllocator<LLAlloc>::TavroDefaultAllocator(const char* name, bool poolSmallBlocks)
    : BaseAllocator(name), m_Root(nullptr), m_FreeNodes(), m_Cache(),
      m_PoolSmallBlocks(poolSmallBlocks), m_PartialSlabs(), m_Slabs(nullptr)
{
    static_assert(sizeof(Slab) <= kSlabHeaderBytes, "a slab's header fits before its first block");
}

template <class LLAlloc>
TavroDefaultAllocator<LLAlloc>::~TavroDefaultAllocator()
{
    // Only allocators made by tests are destroyed; the table goes with them.
    struct Walker
    {
        static void Free(Node* node, int level)
        {
            if (node == nullptr)
                return;
            if (level != kLeafLevel)
                for (int i = 0; i < kEntries[level]; ++i)
                    Free(node->Children()[i].load(std::memory_order_relaxed), level + 1);
            LLAlloc::Free(node);
        }
    };
    Walker::Free(m_Root.load(), 0);
    for (CacheList& list : m_Cache)
    {
        while (char* raw = list.head)
        {
            list.head = *reinterpret_cast<char**>(raw);
            LLAlloc::Free(raw);
        }
    }
    for (int level = 0; level < kLevelCount; ++level)
    {
        while (Node* node = m_FreeNodes[level])
        {
            m_FreeNodes[level] = node->nextFree;
            LLAlloc::Free(node);
        }
    }
    while (Slab* slab = m_Slabs)
    {
        m_Slabs = slab->next;
        free(slab);
    }
}

template <class LLAlloc>
typename TavroDefaultAllocator<LLAlloc>::Node* TavroDefaultAllocator<LLAlloc>::NewNode(int level)
{
    Node* node = m_FreeNodes[level];
    if (node != nullptr)
        m_FreeNodes[level] = node->nextFree;
    else
    {
        node = static_cast<Node*>(LLAlloc::Calloc(1, sizeof(Node) + NodeEntryBytes(level)));
        if (node == nullptr)
            return nullptr;
    }
    node->count = 0;
    node->nextFree = nullptr;
    m_OverheadBytes += NodeBookedSize(level);
    return node;
}

// Emptied nodes are kept for reuse rather than returned to the heap, so that
// a lock-free MayContain never reads freed memory; their bytes leave the
// overhead statistic at once.
template <class LLAlloc>
void TavroDefaultAllocator<LLAlloc>::RecycleNode(int level, Node* node)
{
    if (level == kLeafLevel)
        for (int i = 0; i < 16; ++i)
            node->Words()[i].store(0, std::memory_order_relaxed);
    else
        for (int i = 0; i < kEntries[level]; ++i)
            node->Children()[i].store(nullptr, std::memory_order_relaxed);
    node->nextFree = m_FreeNodes[level];
    m_FreeNodes[level] = node;
    m_OverheadBytes -= NodeBookedSize(level);
}

// A pointer node counts its used entries and a leaf its set bits, so that
// registering in a populated range touches the leaf alone.
template <class LLAlloc>
bool TavroDefaultAllocator<LLAlloc>::RegisterPointer(const void* ptr)
{
    uintptr_t address = (uintptr_t)ptr;
    if (address >= kAddressLimit)
        return false;
    Node* node = m_Root.load(std::memory_order_relaxed);
    if (node == nullptr)
    {
        node = NewNode(0);
        if (node == nullptr)
            return false;
        m_Root.store(node, std::memory_order_release);
    }
    Node* path[kLevelCount];
    path[0] = node;
    for (int level = 1; level < kLevelCount; ++level)
    {
        Node* parent = path[level - 1];
        std::atomic<Node*>& slot = parent->Children()[IndexAt(address, level - 1)];
        Node* child = slot.load(std::memory_order_relaxed);
        if (child == nullptr)
        {
            child = NewNode(level);
            if (child == nullptr)
            {
                ReleaseEmptyPath(address, path, level - 1);
                return false;
            }
            slot.store(child, std::memory_order_release);
            parent->count++;
        }
        path[level] = child;
    }
    Node* leaf = path[kLeafLevel];
    std::atomic<uint32_t>& word = leaf->Words()[(address >> 9) & 15];
    word.store(word.load(std::memory_order_relaxed) | (1u << ((address >> 4) & 31)), std::memory_order_release);
    leaf->count++;
    return true;
}

// Frees the nodes of `path` from `level` upward while they are empty.
template <class LLAlloc>
void TavroDefaultAllocator<LLAlloc>::ReleaseEmptyPath(uintptr_t address, Node** path, int level)
{
    for (; level >= 0 && path[level]->count == 0; --level)
    {
        if (level == 0)
            m_Root.store(nullptr, std::memory_order_release);
        else
        {
            path[level - 1]->Children()[IndexAt(address, level - 1)].store(nullptr, std::memory_order_release);
            path[level - 1]->count--;
        }
        RecycleNode(level, path[level]);
    }
}

template <class LLAlloc>
bool TavroDefaultAllocator<LLAlloc>::UnregisterPointer(const void* ptr)
{
    uintptr_t address = (uintptr_t)ptr;
    if (address >= kAddressLimit)
        return false;
    Node* path[kLevelCount];
    Node* node = m_Root.load(std::memory_order_relaxed);
    for (int level = 0; level < kLevelCount; ++level)
    {
        if (node == nullptr)
            return false;
        path[level] = node;
        if (level != kLeafLevel)
            node = node->Children()[IndexAt(address, level)].load(std::memory_order_relaxed);
    }
    Node* leaf = path[kLeafLevel];
    std::atomic<uint32_t>& word = leaf->Words()[(address >> 9) & 15];
    uint32_t bits = word.load(std::memory_order_relaxed);
    uint32_t bit = 1u << ((address >> 4) & 31);
    if ((bits & bit) == 0)
        return false;
    word.store(bits & ~bit, std::memory_order_release);
    leaf->count--;
    ReleaseEmptyPath(address, path, kLeafLevel);
    return true;
}

template <class LLAlloc>
bool TavroDefaultAllocator<LLAlloc>::TestBit(const void* ptr) const
{
    uintptr_t address = (uintptr_t)ptr;
    if (address >= kAddressLimit)
        return false;
    Node* node = m_Root.load(std::memory_order_acquire);
    for (int level = 0; level < kLeafLevel; ++level)
    {
        if (node == nullptr)
            return false;
        node = node->Children()[IndexAt(address, level)].load(std::memory_order_acquire);
    }
    if (node == nullptr)
        return false;
    uint32_t word = node->Words()[(address >> 9) & 15].load(std::memory_order_acquire);
    return (word >> ((address >> 4) & 31)) & 1;
}

template <class LLAlloc>
bool TavroDefaultAllocator<LLAlloc>::MayContain(const void* ptr) const
{
    return ((uintptr_t)ptr & 15) == 0 && TestBit(ptr);
}

template <class LLAlloc>
bool TavroDefaultAllocator<LLAlloc>::Contains(const void* ptr)
{
    if (!MayContain(ptr))
        return false;
    Mutex::AutoLock lock(m_Mutex);
    return TestBit(ptr);
}

template <class LLAlloc>
bool TavroDefaultAllocator<LLAlloc>::ContainsInterior(const void* ptr, size_t maxOffset)
{
    uintptr_t address = (uintptr_t)ptr & ~(uintptr_t)15;
    for (size_t offset = 16; offset <= maxOffset && offset <= address; offset *= 2)
    {
        const char* candidate = (const char*)(address - offset);
        if (!MayContain(candidate))
            continue;
        Mutex::AutoLock lock(m_Mutex);
        if (TestBit(candidate) && (const char*)ptr < candidate + GetAllocationSize(candidate))
            return true;
    }
    return false;
}

template <class LLAlloc>
size_t TavroDefaultAllocator<LLAlloc>::GetAllocationSize(const void* ptr)
{
    uint64_t word;
    memcpy(&word, static_cast<const char*>(ptr) - 16, sizeof(word));
    return (size_t)(word >> 1);
}

template <class LLAlloc>
size_t TavroDefaultAllocator<LLAlloc>::GetPadding(const void* ptr)
{
    uint32_t padding;
    memcpy(&padding, static_cast<const char*>(ptr) - 8, sizeof(padding));
    return padding & ~kPooledPaddingBit;
}

template <class LLAlloc>
bool TavroDefaultAllocator<LLAlloc>::IsPooled(const void* ptr)
{
    uint32_t padding;
    memcpy(&padding, static_cast<const char*>(ptr) - 8, sizeof(padding));
    return (padding & kPooledPaddingBit) != 0;
}

template <class LLAlloc>
size_t TavroDefaultAllocator<LLAlloc>::GetAlignment(const void* ptr)
{
    uint16_t tag;
    memcpy(&tag, static_cast<const char*>(ptr) - 2, sizeof(tag));
    return size_t(1) << (tag & 15);
}

template <class LLAlloc>
char* TavroDefaultAllocator<LLAlloc>::BlockStart(void* user)
{
    return static_cast<char*>(user) - kHeaderSize - GetPadding(user);
}

template <class LLAlloc>
void TavroDefaultAllocator<LLAlloc>::WriteHeader(char* user, size_t size, size_t padding, size_t alignment,
                                                 bool pooled)
{
    uint64_t sizeWord = ((uint64_t)size << 1) | (padding != 0 ? 1u : 0u);
    uint32_t paddingWord = (uint32_t)padding | (pooled ? kPooledPaddingBit : 0u);
    uint16_t id = (uint16_t)m_AllocatorIdentifier;
    uint16_t tag = (uint16_t)(kAlignmentTag | (Log2(alignment) & 15));
    uint32_t guard = kGuardWord;
    memcpy(user - 16, &sizeWord, 8);
    memcpy(user - 8, &paddingWord, 4);
    memcpy(user - 4, &id, 2);
    memcpy(user - 2, &tag, 2);
    memcpy(user + size, &guard, 4);
}

template <class LLAlloc>
char* TavroDefaultAllocator<LLAlloc>::PlaceAndRegister(char* raw, size_t size, size_t alignment, size_t overhead,
                                                       bool pooled)
{
    size_t padding = (size_t)(-(intptr_t)(raw + kHeaderSize)) & (alignment - 1);
    char* user = raw + padding + kHeaderSize;
    WriteHeader(user, size, padding, alignment, pooled);
    if (!RegisterPointer(user))
        return nullptr;
    RegisterAllocation(size, overhead);
    return user;
}

template <class LLAlloc>
void* TavroDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    if (size == 0)
        return nullptr;
    size_t overhead = AllocationOverhead(alignment);
    if (size > SIZE_MAX / 2 - overhead)
        return nullptr;
    if (size_t pooled = PooledBlockBytes(size, alignment))
        return AllocatePooled(size, alignment, pooled);
    size_t blockSize = size + overhead;
    int sizeClass = CacheClass(blockSize);
    if (sizeClass >= 0)
    {
        blockSize = CacheClassBytes(sizeClass);
        Mutex::AutoLock lock(m_Mutex);
        if (char* raw = m_Cache[sizeClass].head)
        {
            m_Cache[sizeClass].head = *reinterpret_cast<char**>(raw);
            m_Cache[sizeClass].count--;
            m_ReservedBytes -= blockSize;
            if (char* user = PlaceAndRegister(raw, size, alignment, overhead, false))
                return user;
            LLAlloc::Free(raw);
            return nullptr;
        }
    }
    char* raw = static_cast<char*>(LLAlloc::Malloc(blockSize));
    if (raw == nullptr)
        return nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (char* user = PlaceAndRegister(raw, size, alignment, overhead, false))
            return user;
    }
    LLAlloc::Free(raw);
    return nullptr;
}

template <class LLAlloc>
size_t TavroDefaultAllocator<LLAlloc>::PooledBlockBytes(size_t size, size_t alignment) const
{
    if (!m_PoolSmallBlocks || size > kCacheClasses * kCacheGranule)
        return 0;
    // Blocks in a slab start 16-aligned: a larger alignment pads by at most
    // the difference, a smaller one (from a caller other than the memory
    // manager, which rounds up to 16) by nothing.
    const size_t extra = alignment > kCacheGranule ? alignment - kCacheGranule : 0;
    size_t bytes = kHeaderSize + size + kGuardSize + extra;
    bytes = (bytes + kCacheGranule - 1) & ~size_t(kCacheGranule - 1);
    return bytes <= kCacheClasses * kCacheGranule ? bytes : 0;
}

template <class LLAlloc>
void* TavroDefaultAllocator<LLAlloc>::AllocatePooled(size_t size, size_t alignment, size_t blockBytes)
{
    const int sizeClass = CacheClass(blockBytes);
    Mutex::AutoLock lock(m_Mutex);
    Slab* slab = m_PartialSlabs[sizeClass];
    if (slab == nullptr)
    {
        slab = static_cast<Slab*>(aligned_alloc(kSlabBytes, kSlabBytes));
        if (slab == nullptr)
            return nullptr;
        slab->previous = nullptr;
        slab->next = m_Slabs;
        if (m_Slabs != nullptr)
            m_Slabs->previous = slab;
        m_Slabs = slab;
        slab->previousPartial = nullptr;
        slab->nextPartial = nullptr;
        slab->partial = true;
        m_PartialSlabs[sizeClass] = slab;
        slab->freeList = nullptr;
        slab->bump = slab->FirstBlock();
        slab->live = 0;
        slab->blockBytes = (uint32_t)blockBytes;
        m_ReservedBytes += kSlabBytes;
        // Under the address sanitizer a slab's blocks are poisoned while
        // nobody owns them.
        PoisonUnownedBytes(slab->FirstBlock(), kSlabBytes - kSlabHeaderBytes);
    }
    char* raw = slab->freeList;
    if (raw != nullptr)
    {
        UnpoisonOwnedBytes(raw, blockBytes);
        slab->freeList = *reinterpret_cast<char**>(raw);
    }
    else
    {
        raw = slab->bump;
        slab->bump += blockBytes;
        UnpoisonOwnedBytes(raw, blockBytes);
    }
    char* user = PlaceAndRegister(raw, size, alignment, AllocationOverhead(alignment), true);
    if (user == nullptr)
    {
        *reinterpret_cast<char**>(raw) = slab->freeList;
        slab->freeList = raw;
        PoisonUnownedBytes(raw, blockBytes);
        return nullptr;
    }
    slab->live++;
    m_ReservedBytes -= blockBytes;
    if (slab->IsFull())
        UnlinkPartial(slab);
    return user;
}

template <class LLAlloc>
void TavroDefaultAllocator<LLAlloc>::UnlinkPartial(Slab* slab)
{
    if (slab->previousPartial != nullptr)
        slab->previousPartial->nextPartial = slab->nextPartial;
    else
        m_PartialSlabs[CacheClass(slab->blockBytes)] = slab->nextPartial;
    if (slab->nextPartial != nullptr)
        slab->nextPartial->previousPartial = slab->previousPartial;
    slab->previousPartial = nullptr;
    slab->nextPartial = nullptr;
    slab->partial = false;
}

// Entered with the mutex held.
template <class LLAlloc>
void TavroDefaultAllocator<LLAlloc>::FreePooled(char* raw)
{
    Slab* slab = reinterpret_cast<Slab*>((uintptr_t)raw & ~(uintptr_t)(kSlabBytes - 1));
    *reinterpret_cast<char**>(raw) = slab->freeList;
    slab->freeList = raw;
    PoisonUnownedBytes(raw, slab->blockBytes);
    slab->live--;
    m_ReservedBytes += slab->blockBytes;
    if (!slab->partial)
    {
        Slab*& head = m_PartialSlabs[CacheClass(slab->blockBytes)];
        slab->previousPartial = nullptr;
        slab->nextPartial = head;
        if (head != nullptr)
            head->previousPartial = slab;
        head = slab;
        slab->partial = true;
    }
    if (slab->live != 0)
        return;
    // Emptied: the last slab of its size stays, laid out afresh so that its
    // blocks are handed out in address order again; the others go.
    if (slab->previousPartial == nullptr && slab->nextPartial == nullptr)
    {
        slab->freeList = nullptr;
        slab->bump = slab->FirstBlock();
        return;
    }
    ReleaseSlab(slab);
}

template <class LLAlloc>
void TavroDefaultAllocator<LLAlloc>::ReleaseSlab(Slab* slab)
{
    UnlinkPartial(slab);
    if (slab->previous != nullptr)
        slab->previous->next = slab->next;
    else
        m_Slabs = slab->next;
    if (slab->next != nullptr)
        slab->next->previous = slab->previous;
    m_ReservedBytes -= kSlabBytes;
    free(slab);
}

template <class LLAlloc>
void TavroDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template <class LLAlloc>
bool TavroDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr || ((uintptr_t)ptr & 15) != 0)
        return false;
    char* raw;
    {
        Mutex::AutoLock lock(m_Mutex);
        // The header is read only once the pointer is known to be ours.
        if (!UnregisterPointer(ptr))
            return false;
        raw = BlockStart(ptr);
        RegisterDeallocation(GetAllocationSize(ptr), AllocationOverhead(GetAlignment(ptr)));
        if (IsPooled(ptr))
        {
            FreePooled(raw);
            return true;
        }
        size_t blockSize = LLAlloc::GetRequestedSize(raw);
        int sizeClass = CacheClass(blockSize);
        // Under the address sanitizer nothing is cached: a freed block goes
        // back to the system heap at once, where a use after free is seen.
        if (!TAVRO_ADDRESS_SANITIZER && sizeClass >= 0 && CacheClassBytes(sizeClass) == blockSize &&
            m_Cache[sizeClass].count < kCachePerClass)
        {
            *reinterpret_cast<char**>(raw) = m_Cache[sizeClass].head;
            m_Cache[sizeClass].head = raw;
            m_Cache[sizeClass].count++;
            m_ReservedBytes += blockSize;
            return true;
        }
    }
    LLAlloc::Free(raw);
    return true;
}

// A new block is taken before the old one is given up, so a failure leaves
// the old allocation registered and valid; the contents move to the new
// alignment's position with the copy.
template <class LLAlloc>
void* TavroDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    size_t oldSize = GetAllocationSize(ptr);
    if (size <= oldSize && GetAlignment(ptr) == alignment && ((uintptr_t)ptr & (alignment - 1)) == 0 &&
        size > oldSize / 2)
    {
        // Shrinking a little: keep the block, rewrite the size and the guard.
        Mutex::AutoLock lock(m_Mutex);
        m_AllocatedBytes -= oldSize - size;
        WriteHeader(static_cast<char*>(ptr), size, GetPadding(ptr), alignment, IsPooled(ptr));
        return ptr;
    }
    void* user = Allocate(size, alignment);
    if (user == nullptr)
        return nullptr;
    memcpy(user, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return user;
}

template class TavroDefaultAllocator<LowLevelAllocator>;

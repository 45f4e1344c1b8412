/*
 * Serves temporary allocations from one block in stack order and turns to general allocations
 * under kMemTempOverflow when the block can't take a slot. Headers link the slots from m_Last
 * downwards, so a free in the middle only flags its slot, and the slot is released once those
 * above it are gone. The list itself has no locking; the block registry and the overflow count are
 * atomic and shared by all instances, so one thread can test an address against another's block.
 */
#include "Runtime/Allocator/StackAllocator.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The blocks of every live stack allocator, for the cross-thread test.
const int kMaxRegisteredBlocks = 512;
struct RegisteredBlock
{
    // 0 marks a free slot and kClaimedSlot one being filled; any other value is a block's start,
    // stored after its end.
    std::atomic<uintptr_t> begin;
    std::atomic<uintptr_t> end;
};
RegisteredBlock s_Blocks[kMaxRegisteredBlocks];
const uintptr_t kClaimedSlot = UINTPTR_MAX;
// One past the highest slot ever used. It never falls, so InAnyBlock scans up to it and skips
// slots whose begin is 0.
std::atomic<int> s_BlockHighWater(0);
std::atomic<int> s_LiveOverflowBlocks(0);

} // namespace

int StackAllocator::GetLiveOverflowCount()
{
    return s_LiveOverflowBlocks.load(std::memory_order_acquire);
}

bool StackAllocator::InAnyBlock(const void* ptr)
{
    uintptr_t address = (uintptr_t)ptr;
    int count = s_BlockHighWater.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        uintptr_t begin = s_Blocks[i].begin.load(std::memory_order_acquire);
        if (begin != 0 && address >= begin && address < s_Blocks[i].end.load(std::memory_order_acquire))
            return true;
    }
    return false;
}

StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_Block(nullptr), m_BlockSize(0), m_Last(nullptr), m_RegistrySlot(-1)
{
    m_Block = static_cast<char*>(LowLevelAllocator::Malloc(blockSize));
    if (m_Block == nullptr)
        return;
    m_BlockSize = blockSize;
    m_ReservedBytes = blockSize;
    PoisonUnownedBytes(m_Block, m_BlockSize);
    for (int i = 0; i < kMaxRegisteredBlocks; ++i)
    {
        // A slot is claimed with a begin no address reaches, so a reader
        // never pairs the new block's bounds with a stale end; the end is
        // only ever written into a slot this block owns.
        uintptr_t expected = 0;
        if (s_Blocks[i].begin.compare_exchange_strong(expected, kClaimedSlot))
        {
            s_Blocks[i].end.store((uintptr_t)(m_Block + m_BlockSize), std::memory_order_relaxed);
            s_Blocks[i].begin.store((uintptr_t)m_Block, std::memory_order_release);
            m_RegistrySlot = i;
            // Raises the mark to at least i + 1: slot 4 needs 5. A failed exchange reloads high,
            // so the loop also ends when another thread has already raised it further.
            int high = s_BlockHighWater.load();
            while (high < i + 1 && !s_BlockHighWater.compare_exchange_weak(high, i + 1))
            {
            }
            break;
        }
    }
}

// Releases what is still allocated, overflow slots included, then withdraws the block from the
// registry before freeing it, so that InAnyBlock stops claiming the range before the system heap
// can hand it out again.
StackAllocator::~StackAllocator()
{
    while (m_Last != nullptr)
        ReleaseLast();
    if (m_RegistrySlot >= 0)
        s_Blocks[m_RegistrySlot].begin.store(0, std::memory_order_release);
    if (m_Block != nullptr)
        UnpoisonOwnedBytes(m_Block, m_BlockSize);
    LowLevelAllocator::Free(m_Block);
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    alignment = SlotAlignment(alignment);
    // Keeps the slot arithmetic below from wrapping and the size small enough to lose no bit when
    // shifted left for the header.
    if (size > SIZE_MAX / 2 - 2 * alignment - sizeof(Header))
        return nullptr;
    size_t header = HeaderSpace(alignment);
    size_t slot = AlignUp(size + header, alignment);
    char* start = m_Block != nullptr ? AlignUp(Top(), alignment) : nullptr;
    char* blockEnd = m_Block + m_BlockSize;
    // The comparison is strict: a slot that would exactly fill the rest of the block goes to
    // overflow. A missing block takes the same path, as start is then null.
    if (!(start != nullptr && start >= m_Block && start < blockEnd && slot < (size_t)(blockEnd - start)))
    {
        start = static_cast<char*>(
            MemAllocateAligned(slot, alignment, kMemTempOverflow, kAllocateOptionReturnNullIfOutOfMemory,
                               __FILE__, __LINE__));
        if (start == nullptr)
            return nullptr;
        s_LiveOverflowBlocks.fetch_add(1, std::memory_order_release);
    }
    else
        UnpoisonOwnedBytes(start, header + size);
    char* user = start + header;
    Header* h = HeaderOf(user);
    // The low bit is the freed flag: a size of 100 is stored as 200 and becomes 201 once freed.
    h->sizeAndFreed = size << 1;
    h->previous = m_Last;
    h->slotStart = start;
    m_Last = user;
    RegisterAllocation(size, sizeof(Header));
    return user;
}

// Pops the top slot. Deallocate has already flagged and accounted for its slots; the destructor
// may arrive with live ones, which are accounted for here. The previous link must be read before
// MemFree, since the header lies inside the slot being freed.
void StackAllocator::ReleaseLast()
{
    char* ptr = m_Last;
    Header* h = HeaderOf(ptr);
    if (!(h->sizeAndFreed & 1))
    {
        RegisterDeallocation(h->sizeAndFreed >> 1, sizeof(Header));
        h->sizeAndFreed |= 1;
    }
    m_Last = h->previous;
    if (!InBlock(ptr))
    {
        MemFree(h->slotStart, kMemTempOverflow);
        s_LiveOverflowBlocks.fetch_sub(1, std::memory_order_release);
    }
    else
        PoisonUnownedBytes(h->slotStart, size_t(ptr + (h->sizeAndFreed >> 1) - h->slotStart));
}

// With A, B and C allocated in that order, freeing B only flags it; freeing C then releases C and
// B and leaves A as m_Last.
void StackAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    Header* h = HeaderOf(ptr);
    if (h->sizeAndFreed & 1)
        return;
    RegisterDeallocation(h->sizeAndFreed >> 1, sizeof(Header));
    h->sizeAndFreed |= 1;
    if (ptr != m_Last)
    {
        // Freed out of order: its bytes are no one's, its header is still
        // read when the slots above it go.
        if (InBlock(ptr))
            PoisonUnownedBytes(ptr, h->sizeAndFreed >> 1);
        return;
    }
    ReleaseLast();
    while (m_Last != nullptr && IsFreed(m_Last))
        ReleaseLast();
}

// Redirects the one link that still names a moved overflow slot: m_Last or the header above it.
// oldPtr is only compared, never read, because its memory may already be gone.
void StackAllocator::Relink(char* oldPtr, char* newPtr)
{
    if (m_Last == oldPtr)
    {
        m_Last = newPtr;
        return;
    }
    for (char* entry = m_Last; entry != nullptr && !InBlock(entry); entry = HeaderOf(entry)->previous)
    {
        if (HeaderOf(entry)->previous == oldPtr)
        {
            HeaderOf(entry)->previous = newPtr;
            return;
        }
    }
    ErrorString("Allocation no found in temp allocation list");
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    alignment = SlotAlignment(alignment);
    if (ptr == nullptr)
        return Allocate(size, alignment);
    char* p = static_cast<char*>(ptr);
    size_t oldSize = SizeOf(p);
    if (InBlock(p))
    {
        bool aligned = ((uintptr_t)p & (alignment - 1)) == 0;
        if (p == m_Last && aligned)
        {
            // Signed: the aligned end of the allocation may lie past the
            // block's end, and then there is no room to grow in place.
            char* blockEnd = m_Block + m_BlockSize;
            // With the block's end at offset 1024, p at 512, 100 old bytes and alignment 16, the
            // old end rounds up from 612 to 624, so room is 400 + 100 = 500 and sizes up to 499
            // stay in place.
            ptrdiff_t room = (blockEnd - AlignUp(p + oldSize, alignment)) + (ptrdiff_t)oldSize;
            if (p + oldSize <= blockEnd && room > 0 && size < (size_t)room)
            {
                if (size > oldSize)
                    UnpoisonOwnedBytes(p, size);
                else
                    PoisonUnownedBytes(p + size, oldSize - size);
                HeaderOf(p)->sizeAndFreed = size << 1;
                RegisterDeallocation(oldSize, sizeof(Header));
                RegisterAllocation(size, sizeof(Header));
                return p;
            }
        }
        // The copy becomes the new top, so freeing p afterwards only flags its slot. If no memory
        // is found, p stays valid and unchanged.
        void* moved = Allocate(size, alignment);
        if (moved == nullptr)
            return nullptr;
        memcpy(moved, p, oldSize < size ? oldSize : size);
        Deallocate(p);
        return moved;
    }

    // An overflow allocation: resize its slot in the general allocator.
    Header saved = *HeaderOf(p);
    size_t header = HeaderSpace(alignment);
    size_t oldHeader = (size_t)(p - saved.slotStart);
    if (header != oldHeader)
    {
        // The header space depends on the alignment; moving the contents
        // within a resized slot would be needed, so take a fresh slot.
        void* moved = Allocate(size, alignment);
        if (moved == nullptr)
            return nullptr;
        memcpy(moved, p, oldSize < size ? oldSize : size);
        Deallocate(p);
        return moved;
    }
    // The header space is unchanged here, so the contents keep their offset in the resized slot.
    // One overflow slot replaces another, and the live count stays as it is.
    char* slot = static_cast<char*>(MemReallocateAligned(saved.slotStart, AlignUp(size + header, alignment),
                                                         alignment, kMemTempOverflow,
                                                         kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                         __LINE__));
    if (slot == nullptr)
        return nullptr;
    char* user = slot + header;
    Header* h = HeaderOf(user);
    h->sizeAndFreed = size << 1;
    h->previous = saved.previous;
    h->slotStart = slot;
    if (user != p)
        Relink(p, user);
    RegisterDeallocation(oldSize, sizeof(Header));
    RegisterAllocation(size, sizeof(Header));
    return user;
}

// Any address within the block counts as owned while something is allocated, but an overflow
// allocation matches only by its exact user pointer, not by an address inside it.
bool StackAllocator::Contains(const void* ptr)
{
    if (m_Last == nullptr)
        return false;
    if (InBlock(ptr))
        return true;
    for (char* entry = m_Last; entry != nullptr && !InBlock(entry); entry = HeaderOf(entry)->previous)
        if (entry == ptr)
            return true;
    return false;
}

size_t StackAllocator::GetAllocationSize(const void* ptr)
{
    return SizeOf(ptr);
}

#pragma once

// A per-thread bump allocator for temporary memory over one fixed block.
// Requests that do not fit overflow to the general allocators (label
// "TempOverflow"); blocks freed out of order are only marked and their space
// returns when everything above them has been released.

#include <cstddef>

#include "Runtime/Allocator/AllocatorSanitizer.h"
#include "Runtime/Allocator/BaseAllocator.h"

class StackAllocator final : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetAllocationSize(const void* ptr) override;
    bool IsThreadSafe() override { return false; }

    // The common cases, inline for the memory manager's temporary path:
    // a request that fits the block, the release of the top allocation and
    // the ownership of block memory. Everything else goes out of line.
    void* AllocateInline(size_t size, size_t alignment)
    {
        alignment = SlotAlignment(alignment);
        size_t header = HeaderSpace(alignment);
        char* start = AlignUp(Top(), alignment);
        char* blockEnd = m_Block + m_BlockSize;
        if (size < m_BlockSize && start >= m_Block && start < blockEnd &&
            AlignUp(size + header, alignment) < (size_t)(blockEnd - start))
        {
            char* user = start + header;
            UnpoisonOwnedBytes(start, header + size);
            Header* h = HeaderOf(user);
            h->sizeAndFreed = size << 1;
            h->previous = m_Last;
            h->slotStart = start;
            m_Last = user;
            RegisterAllocation(size, sizeof(Header));
            return user;
        }
        return Allocate(size, alignment);
    }
    void DeallocateInline(void* ptr)
    {
        char* p = static_cast<char*>(ptr);
        if (p == m_Last && InBlock(p))
        {
            Header* h = HeaderOf(p);
            if (!(h->sizeAndFreed & 1) && (h->previous == nullptr || !IsFreed(h->previous)))
            {
                size_t size = h->sizeAndFreed >> 1;
                RegisterDeallocation(size, sizeof(Header));
                m_Last = h->previous;
                PoisonUnownedBytes(h->slotStart, size_t(p + size - h->slotStart));
                return;
            }
        }
        Deallocate(ptr);
    }
    bool ContainsInline(const void* ptr)
    {
        if (m_Last != nullptr && InBlock(ptr))
            return true;
        return Contains(ptr);
    }

    bool InBlock(const void* ptr) const { return ptr >= m_Block && ptr < m_Block + m_BlockSize; }
    bool IsEmpty() const { return m_Last == nullptr; }
    const void* GetLastAllocation() const { return m_Last; }

    // True when ptr lies inside the block of any live stack allocator, on any
    // thread. Lets the memory manager refuse to hand another thread's
    // temporary memory to the system heap.
    static bool InAnyBlock(const void* ptr);
    // Overflow allocations alive on all threads; while there are none, no
    // pointer can be one.
    static int GetLiveOverflowCount();

private:
    struct Header
    {
        size_t sizeAndFreed; // bit 0: freed; the rest: requested size
        char* previous;      // the stack link
        char* slotStart;     // inside the block, or the overflow allocation
    };
    static Header* HeaderOf(const void* ptr)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) - sizeof(Header));
    }
    static size_t SizeOf(const void* ptr) { return HeaderOf(ptr)->sizeAndFreed >> 1; }
    static bool IsFreed(const void* ptr) { return HeaderOf(ptr)->sizeAndFreed & 1; }
    static size_t HeaderSpace(size_t alignment) { return AlignUp(sizeof(Header), alignment); }
    // Slots are aligned for their header too, whatever the caller asks: the
    // header sits right below the user's bytes.
    static size_t SlotAlignment(size_t alignment)
    {
        return alignment < alignof(Header) ? alignof(Header) : alignment;
    }
    static size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
    static char* AlignUp(char* p, size_t alignment)
    {
        return reinterpret_cast<char*>(AlignUp(reinterpret_cast<size_t>(p), alignment));
    }
    char* Top() const { return m_Last != nullptr ? m_Last + SizeOf(m_Last) : m_Block; }
    void ReleaseLast();
    void Relink(char* oldPtr, char* newPtr);

    char* m_Block;
    size_t m_BlockSize;
    char* m_Last;
    int m_RegistrySlot;
};

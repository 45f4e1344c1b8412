#pragma once

// A per-thread bump allocator for temporary memory over one fixed block.
// Requests that do not fit overflow to the general allocators (label
// "TempOverflow"); blocks freed out of order are only marked and their space
// returns when everything above them has been released.

#include <cstddef>

#include "Runtime/Allocator/BaseAllocator.h"

class StackAllocator : public BaseAllocator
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

    bool InBlock(const void* ptr) const { return ptr >= m_Block && ptr < m_Block + m_BlockSize; }
    bool IsEmpty() const { return m_Last == nullptr; }
    const void* GetLastAllocation() const { return m_Last; }

    // True when ptr lies inside the block of any live stack allocator, on any
    // thread. Lets the memory manager refuse to hand another thread's
    // temporary memory to the system heap.
    static bool InAnyBlock(const void* ptr);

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
    static size_t HeaderSpace(size_t alignment);
    char* Top() const;
    void ReleaseLast();
    void Relink(char* oldPtr, char* newPtr);

    char* m_Block;
    size_t m_BlockSize;
    char* m_Last;
    int m_RegistrySlot;
};

#pragma once

// The base of every allocator the memory manager owns: a name, an id and
// the allocation statistics.

#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* ptr, size_t size, size_t alignment);
    virtual void Deallocate(void* ptr) = 0;
    virtual bool Contains(const void* ptr) = 0;
    virtual bool IsAvailable() { return true; }
    // Frees ptr when this allocator owns it; one ownership test and one lock
    // where Contains followed by Deallocate would take two.
    virtual bool TryDeallocate(void* ptr)
    {
        if (!Contains(ptr))
            return false;
        Deallocate(ptr);
        return true;
    }

    virtual size_t GetAllocatedBytes() { return m_AllocatedBytes; }
    virtual size_t GetAllocatedBytesWithOverhead() { return m_AllocatedBytes + m_OverheadBytes; }
    virtual size_t GetReservedBytes() { return m_ReservedBytes; }
    virtual size_t GetPeakAllocatedBytes() { return m_PeakAllocatedBytes; }
    virtual int GetAllocationCount() { return m_AllocationCount; }
    virtual size_t GetOverheadBytes() { return m_OverheadBytes; }

    // The requested size of a live allocation; 0 when the allocator keeps none.
    virtual size_t GetAllocationSize(const void* ptr)
    {
        (void)ptr;
        return 0;
    }
    // Whether allocations may be freed on another thread than their own.
    virtual bool IsThreadSafe() { return true; }

    const char* GetName() const { return m_Name; }
    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    void RegisterAllocation(size_t size, size_t overhead)
    {
        m_AllocatedBytes += size;
        m_OverheadBytes += overhead;
        if (m_AllocatedBytes > m_PeakAllocatedBytes)
            m_PeakAllocatedBytes = m_AllocatedBytes;
        ++m_AllocationCount;
    }
    void RegisterDeallocation(size_t size, size_t overhead)
    {
        m_AllocatedBytes -= size;
        m_OverheadBytes -= overhead;
        --m_AllocationCount;
    }

    const char* m_Name;
    int m_AllocatorIdentifier;
    size_t m_AllocatedBytes;
    size_t m_ReservedBytes;
    size_t m_OverheadBytes;
    size_t m_PeakAllocatedBytes;
    int m_AllocationCount;
};

#pragma once

// The "ALLOC_TEMP_THREAD" allocator: forwards every request to the calling
// thread's own allocator (a StackAllocator), kept in a pthread key.

#include <pthread.h>

#include "Runtime/Allocator/BaseAllocator.h"

template <class UnderlyingAllocator>
class TLSAllocator : public BaseAllocator
{
public:
    explicit TLSAllocator(const char* name) : BaseAllocator(name)
    {
        pthread_key_create(&m_Key, nullptr);
        pthread_setspecific(m_Key, nullptr);
    }
    ~TLSAllocator() override
    {
        pthread_setspecific(m_Key, nullptr);
        pthread_key_delete(m_Key);
    }

    UnderlyingAllocator* GetThreadAllocator() const
    {
        return static_cast<UnderlyingAllocator*>(pthread_getspecific(m_Key));
    }
    void SetThreadAllocator(UnderlyingAllocator* allocator) { pthread_setspecific(m_Key, allocator); }

    void* Allocate(size_t size, size_t alignment) override
    {
        UnderlyingAllocator* a = GetThreadAllocator();
        return a ? a->Allocate(size, alignment) : nullptr;
    }
    void* Reallocate(void* ptr, size_t size, size_t alignment) override
    {
        UnderlyingAllocator* a = GetThreadAllocator();
        return a ? a->Reallocate(ptr, size, alignment) : nullptr;
    }
    void Deallocate(void* ptr) override
    {
        if (UnderlyingAllocator* a = GetThreadAllocator())
            a->Deallocate(ptr);
    }
    bool Contains(const void* ptr) override
    {
        UnderlyingAllocator* a = GetThreadAllocator();
        return a != nullptr && a->Contains(ptr);
    }
    size_t GetAllocatedBytes() override
    {
        UnderlyingAllocator* a = GetThreadAllocator();
        return a ? a->GetAllocatedBytes() : 0;
    }
    size_t GetAllocatedBytesWithOverhead() override
    {
        UnderlyingAllocator* a = GetThreadAllocator();
        return a ? a->GetAllocatedBytesWithOverhead() : 0;
    }
    size_t GetReservedBytes() override
    {
        UnderlyingAllocator* a = GetThreadAllocator();
        return a ? a->GetReservedBytes() : 0;
    }
    int GetAllocationCount() override
    {
        UnderlyingAllocator* a = GetThreadAllocator();
        return a ? a->GetAllocationCount() : 0;
    }
    size_t GetAllocationSize(const void* ptr) override
    {
        UnderlyingAllocator* a = GetThreadAllocator();
        return a ? a->GetAllocationSize(ptr) : 0;
    }
    bool IsThreadSafe() override { return false; }

private:
    pthread_key_t m_Key;
};

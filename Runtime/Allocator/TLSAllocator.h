#pragma once

// The "ALLOC_TEMP_THREAD" allocator: forwards every request to the calling
// thread's own allocator (a StackAllocator). The per-thread slot is a C++
// thread_local, one per allocator type: the program has one such allocator.

#include "Runtime/Allocator/BaseAllocator.h"

template <class UnderlyingAllocator>
class TLSAllocator : public BaseAllocator
{
public:
    explicit TLSAllocator(const char* name) : BaseAllocator(name) { s_ThreadAllocator = nullptr; }
    ~TLSAllocator() override { s_ThreadAllocator = nullptr; }

    static UnderlyingAllocator* GetThreadAllocator() { return s_ThreadAllocator; }
    static void SetThreadAllocator(UnderlyingAllocator* allocator) { s_ThreadAllocator = allocator; }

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
    size_t GetPeakAllocatedBytes() override
    {
        UnderlyingAllocator* a = GetThreadAllocator();
        return a ? a->GetPeakAllocatedBytes() : 0;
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
    static thread_local UnderlyingAllocator* s_ThreadAllocator;
};

// The engine is linked into executables: the initial-exec model makes the
// slot one register-relative load instead of a __tls_get_addr call.
template <class UnderlyingAllocator>
thread_local UnderlyingAllocator* TLSAllocator<UnderlyingAllocator>::s_ThreadAllocator
    __attribute__((tls_model("initial-exec"))) = nullptr;

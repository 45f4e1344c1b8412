#pragma once

// All engine memory is obtained and released through the memory manager. It
// routes each label to one of its six allocators, answers which allocator
// owns a pointer and reports an exhausted allocation. The global operator new
// and operator delete are routed through it as well (see NewDelete.cpp: a
// throwing new reports and then throws std::bad_alloc, never returns null).
//
// Custom labels (155 and above) have no allocator of their own; requests
// under them are served by "ALLOC_DEFAULT". Memory that belongs to another
// thread's temporary allocator is never handed to the system free(): such a
// free is reported and the memory kept.

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>

#include "Runtime/Allocator/MemoryLabels.h"

class BaseAllocator;

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    // The caller handles a null result: no out-of-memory report.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

// Stack sizes of the per-thread temporary allocators.
enum
{
    kMainThreadTempAllocatorSize = 256 * 1024,
    kWorkerThreadTempAllocatorSize = 128 * 1024,
};

class MemoryManager
{
public:
    enum
    {
        kMaxAllocators = 16,
        kAllocatorCount = 6
    };

    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, size_t alignment, MemLabelId label, int options = kAllocateOptionNone,
                   const char* file = "", int line = 0);
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemLabelId label, int options = kAllocateOptionNone,
                     const char* file = "", int line = 0);
    void Deallocate(void* ptr, MemLabelId label);

    // The allocator that serves the label on the calling thread, or null.
    BaseAllocator* GetAllocator(MemLabelId label);
    BaseAllocator* FindOwningAllocator(const void* ptr);

    // Gives the calling thread a temporary stack allocator of `size` bytes
    // unless it already has one; ThreadCleanup releases it.
    void ThreadInitialize(size_t size);
    void ThreadCleanup();
    size_t GetTempAllocatedBytes();

    void ReportOutOfMemory(size_t size, size_t alignment, MemLabelId label, int line, const char* file);
    void AppendMemoryOverview(std::string& text);

    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetAllocatorAt(int index) const;
    BaseAllocator* GetTempAllocator() const { return m_TempAllocator; }
    BaseAllocator* GetNewDeleteAllocator() const { return m_Allocators[2]; }

    // True for a pointer that no allocator but the system heap can own: not
    // owned by a general or temporary allocator and not inside another
    // thread's temporary memory or inside a general allocation.
    bool IsSystemHeapPointer(const void* ptr);
    // Temporary memory of another thread, or the inside of a general block:
    // memory that must never reach the system free.
    bool IsForeignEngineMemory(const void* ptr);

    // Every allocation is aligned to a multiple of 16 bytes.
    static size_t RoundAlignment(size_t alignment) { return ((alignment - 1) | 15) + 1; }

private:
    BaseAllocator* m_TempAllocator;
    BaseAllocator* m_Allocators[kMaxAllocators];
    int m_AllocatorCount;
    BaseAllocator* m_LabelAllocators[kMemLabelCount];
};

// Built on first use in a static arena; never destroyed.
extern MemoryManager* g_MemoryManager;
MemoryManager& CreateMemoryManager();
inline MemoryManager& GetMemoryManager()
{
    return g_MemoryManager != nullptr ? *g_MemoryManager : CreateMemoryManager();
}

void* MemAllocate(size_t size, MemLabelId label, const char* file, int line);
void* MemAllocateAligned(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
void* MemReallocateAligned(void* ptr, size_t size, size_t alignment, MemLabelId label, int options,
                           const char* file, int line);
void MemFree(void* ptr, MemLabelId label);
void MemFreeAlias(void* ptr, MemLabelId label);

#define TAVRO_MALLOC(label, size) MemAllocate((size), (label), __FILE__, __LINE__)
#define TAVRO_MALLOC_ALIGNED(label, size, align) MemAllocateAligned((size), (align), (label), 0, __FILE__, __LINE__)
#define TAVRO_MALLOC_NULL(label, size) \
    MemAllocateAligned((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define TAVRO_REALLOC_ALIGNED(label, ptr, size, align) \
    MemReallocateAligned((ptr), (size), (align), (label), 0, __FILE__, __LINE__)
#define TAVRO_FREE(label, ptr) MemFree((ptr), (label))

// Labelled object creation: TAVRO_NEW(Type, label)(constructor arguments).
// Like the global operator new, an exhausted heap is reported and then
// std::bad_alloc is thrown, so the expression never yields null.
struct MemLabelNewTag
{
};
void* operator new(size_t size, MemLabelNewTag, MemLabelId label, size_t alignment, const char* file, int line);
void operator delete(void* ptr, MemLabelNewTag, MemLabelId label, size_t alignment, const char* file, int line);

#define TAVRO_NEW(type, label) new (MemLabelNewTag(), (label), alignof(type), __FILE__, __LINE__) type
#define TAVRO_DELETE(ptr, label) DeleteWithLabel((ptr), (label))

template <typename T>
void DeleteWithLabel(T* ptr, MemLabelId label)
{
    if (ptr == nullptr)
        return;
    void* start;
    if constexpr (std::is_polymorphic<T>::value)
        start = dynamic_cast<void*>(ptr);
    else
        start = ptr;
    ptr->~T();
    MemFree(start, label);
}

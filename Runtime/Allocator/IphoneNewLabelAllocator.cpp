/*
 * Passes requests straight to the system heap, with a separate path for alignments above 16, and
 * leaves the ownership question to the memory manager.
 */
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
const size_t kHeapAlignment = 16;
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment <= kHeapAlignment)
        return malloc(size);
    void* ptr = nullptr;
    // posix_memalign needs a power of two that is a multiple of the pointer size; the memory
    // manager rounds alignments before calling.
    if (posix_memalign(&ptr, alignment, size) != 0)
        return nullptr;
    return ptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    void* result = realloc(ptr, size);
    // A block that happens to land on the wanted boundary is kept, which saves the copy.
    if (result == nullptr || alignment <= kHeapAlignment || ((uintptr_t)result & (alignment - 1)) == 0)
        return result;
    // realloc keeps only the heap's own alignment: move to an aligned block.
    void* aligned = Allocate(size, alignment);
    if (aligned == nullptr)
        return nullptr;
    memcpy(aligned, result, size);
    free(result);
    return aligned;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    free(ptr);
}

bool IphoneNewLabelAllocator::Contains(const void* ptr)
{
    // The manager's search skips this allocator, so the call does not recurse.
    return ptr != nullptr && GetMemoryManager().IsSystemHeapPointer(ptr);
}

size_t IphoneNewLabelAllocator::GetMallocSize(const void* ptr)
{
    return malloc_usable_size(const_cast<void*>(ptr));
}

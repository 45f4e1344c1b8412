#pragma once

// The allocator of the "NewDelete" label: the plain system heap. The system
// cannot say whether it owns an arbitrary pointer, so ownership is decided
// by elimination: a pointer no other allocator of the memory manager owns,
// and that is not inside some thread's temporary memory, is the heap's.

#include "Runtime/Allocator/BaseAllocator.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

    // Alignments above the heap's natural 16 bytes are honoured too.
    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetMallocSize(const void* ptr);
};

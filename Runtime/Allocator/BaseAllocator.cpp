/*
 * Gives each allocator zeroed statistics and its own id, taken from an atomic counter so that
 * concurrent constructions cannot share one.
 */
#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>

namespace
{
// Allocator ids start at 16; the memory manager's six get 16 to 21.
std::atomic<int> s_NextAllocatorIdentifier(16);
} // namespace

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name),
      m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1)),
      m_AllocatedBytes(0),
      m_ReservedBytes(0),
      m_OverheadBytes(0),
      m_PeakAllocatedBytes(0),
      m_AllocationCount(0)
{
}

// The default for allocators that cannot resize: null, with ptr left untouched and still
// allocated.
void* BaseAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    (void)ptr;
    (void)size;
    (void)alignment;
    return nullptr;
}

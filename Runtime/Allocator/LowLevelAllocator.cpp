/*
 * Wraps the C heap so that a block's requested size can be read back from just before the pointer
 * the caller holds. Callers must free and resize through this class, since their pointer is not
 * the heap's own.
 */
#include "Runtime/Allocator/LowLevelAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
inline char* HeaderOf(void* ptr)
{
    return static_cast<char*>(ptr) - LowLevelAllocator::kHeaderSize;
}

inline void* Finish(void* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    // For a 100-byte request the heap is asked for 116, 100 is stored at the start and the caller
    // gets block + 16.
    memcpy(block, &size, sizeof(size));
    return static_cast<char*>(block) + LowLevelAllocator::kHeaderSize;
}

// The header is added to every request; a size that would wrap is refused.
inline bool TooLarge(size_t size)
{
    return size > SIZE_MAX - LowLevelAllocator::kHeaderSize;
}
} // namespace

void* LowLevelAllocator::Malloc(size_t size)
{
    if (TooLarge(size))
        return nullptr;
    return Finish(malloc(size + kHeaderSize), size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    // Dividing avoids the overflow that count * size could hit; the size test prevents a division
    // by zero.
    if (size != 0 && count > (SIZE_MAX - kHeaderSize) / size)
        return nullptr;
    size_t total = count * size;
    return Finish(calloc(1, total + kHeaderSize), total);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    if (ptr == nullptr)
        return Malloc(size);
    if (TooLarge(size))
        return nullptr;
    // On failure the old block and its header stay as they were.
    return Finish(realloc(HeaderOf(ptr), size + kHeaderSize), size);
}

void LowLevelAllocator::Free(void* ptr)
{
    if (ptr != nullptr)
        free(HeaderOf(ptr));
}

size_t LowLevelAllocator::GetRequestedSize(const void* ptr)
{
    size_t size;
    memcpy(&size, static_cast<const char*>(ptr) - kHeaderSize, sizeof(size));
    return size;
}

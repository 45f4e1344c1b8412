#pragma once

// Walks over the objects of a large level (game objects, components) visit
// thousands of blocks that lie apart in memory, each with enough work of its
// own that the processor does not reach the next one's loads early: every
// visit would wait for memory in turn. Such a walk asks for the object a few
// steps ahead, so that its fetch overlaps the work on the ones before.
//
// Only a hint: an address that is no longer valid (an object destroyed
// meanwhile) costs nothing but the fetch.

#include <cstddef>
#include <cstdint>

// How many objects ahead a walk asks for.
const size_t kPrefetchDistance = 8;

// Every cache line of the bytes from start on that a walk reads.
inline void PrefetchBytes(const void* start, size_t bytes)
{
    const uintptr_t end = uintptr_t(start) + bytes;
    for (uintptr_t line = uintptr_t(start) & ~uintptr_t(63); line < end; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// The element of a walk's array that lies kPrefetchDistance ahead of index,
// if any.
template<class T>
inline void PrefetchAhead(const T* const* items, size_t count, size_t index, size_t bytes)
{
    if (index + kPrefetchDistance < count)
        PrefetchBytes(items[index + kPrefetchDistance], bytes);
}

#pragma once

// The engine's own heaps under AddressSanitizer. Memory a heap keeps for
// later (the temporary allocator's block, a pool's free blocks) is poisoned
// while no one owns it and unpoisoned as it is handed out (so are the free
// blocks of the general allocator's slabs), and the general allocator gives
// its other freed blocks straight back to the system heap instead of
// caching them; so a use after free or past the end inside these heaps fails
// as loudly as one in the system heap. Without the sanitizer this is nothing.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TAVRO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TAVRO_ADDRESS_SANITIZER
#define TAVRO_ADDRESS_SANITIZER 0
#endif

#if TAVRO_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
inline void PoisonUnownedBytes(const void* start, size_t size)
{
    ASAN_POISON_MEMORY_REGION(start, size);
}
inline void UnpoisonOwnedBytes(const void* start, size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(start, size);
}
#else
inline void PoisonUnownedBytes(const void*, size_t) {}
inline void UnpoisonOwnedBytes(const void*, size_t) {}
#endif

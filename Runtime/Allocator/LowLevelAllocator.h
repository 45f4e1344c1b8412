#pragma once

// The system-heap layer under the general allocator: each block carries a
// 16-byte header whose first word holds the requested size.

#include <cstddef>

class LowLevelAllocator
{
public:
    enum
    {
        kHeaderSize = 16
    };
    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* ptr, size_t size);
    static void Free(void* ptr);
    static size_t GetRequestedSize(const void* ptr);
};

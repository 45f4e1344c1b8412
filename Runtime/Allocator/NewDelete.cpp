// The program's global operator new and operator delete, routed through the
// memory manager under the "NewDelete" label.
//
// A throwing new never hands back null: when the heap is exhausted it calls
// the installed new-handler as the standard asks, and when there is none it
// writes the out-of-memory report and throws std::bad_alloc (uncaught, that
// ends the program with the report as the last log entry). The nothrow forms
// return null without a report, as a caller that handles failure expects.

#include <new>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
void* AllocateOrNull(size_t size, size_t alignment, const char* what)
{
    // A request for 0 bytes is taken as 4 so that each new yields a
    // distinct pointer.
    if (size == 0)
        size = 4;
    return GetMemoryManager().Allocate(size, alignment, kMemNewDelete, kAllocateOptionReturnNullIfOutOfMemory,
                                       what, 0);
}

void* AllocateOrThrow(size_t size, size_t alignment, MemLabelId label, const char* what, const char* file, int line)
{
    if (size == 0)
        size = 4;
    for (;;)
    {
        void* ptr = GetMemoryManager().Allocate(size, alignment, label, kAllocateOptionReturnNullIfOutOfMemory,
                                                file ? file : what, line);
        if (ptr != nullptr)
            return ptr;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            break;
        handler();
    }
    GetMemoryManager().ReportOutOfMemory(size, MemoryManager::RoundAlignment(alignment), label, line,
                                         file ? file : what);
    throw std::bad_alloc();
}

void Release(void* ptr)
{
    GetMemoryManager().Deallocate(ptr, kMemNewDelete);
}
} // namespace

void* operator new(size_t size)
{
    return AllocateOrThrow(size, 16, kMemNewDelete, "Overloaded New", nullptr, 0);
}

void* operator new[](size_t size)
{
    return AllocateOrThrow(size, 16, kMemNewDelete, "Overloaded New[]", nullptr, 0);
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, (size_t)alignment, kMemNewDelete, "Overloaded New", nullptr, 0);
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, (size_t)alignment, kMemNewDelete, "Overloaded New[]", nullptr, 0);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, 16, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, 16, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, (size_t)alignment, "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, (size_t)alignment, "Overloaded New[]");
}

void operator delete(void* ptr) noexcept { Release(ptr); }
void operator delete[](void* ptr) noexcept { Release(ptr); }
void operator delete(void* ptr, size_t) noexcept { Release(ptr); }
void operator delete[](void* ptr, size_t) noexcept { Release(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { Release(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { Release(ptr); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { Release(ptr); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { Release(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { Release(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { Release(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { Release(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { Release(ptr); }

void* operator new(size_t size, MemLabelNewTag, MemLabelId label, size_t alignment, const char* file, int line)
{
    return AllocateOrThrow(size, alignment, label, "Overloaded New", file, line);
}

void operator delete(void* ptr, MemLabelNewTag, MemLabelId label, size_t, const char*, int)
{
    MemFree(ptr, label);
}

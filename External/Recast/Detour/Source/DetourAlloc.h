// The one pair of allocation hooks of the navigation core. Everything the
// core allocates (meshes, tile copies, queries, pools, crowds) goes through
// dtAlloc/dtFree so that it is charged to the navigation memory label.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

struct dtAllocatorHooks
{
    void* (*allocate)(size_t size);
    void (*release)(void* block);
};

// The default hooks: the engine's memory manager under the navigation label.
void* dtAllocate(size_t size);
void dtRelease(void* block);

// Replaces the hooks (null restores the defaults); used by tests that make
// allocations fail.
void dtSetAllocatorHooks(const dtAllocatorHooks* hooks);
const dtAllocatorHooks& dtGetAllocatorHooks();

// The allocation entries every part of the core calls.
void* dtAlloc(size_t size);
void dtFree(void* block);

// Object helpers on the same hooks: null when the allocation failed.
template <typename T, typename... Args>
T* dtNewObject(Args&&... args)
{
    void* block = dtAlloc(sizeof(T));
    if (block == nullptr)
        return nullptr;
    return new (block) T(std::forward<Args>(args)...);
}

template <typename T>
void dtDeleteObject(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    dtFree(object);
}

#include "External/Recast/Detour/Source/DetourAlloc.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
const dtAllocatorHooks kDefaultHooks = {dtAllocate, dtRelease};
dtAllocatorHooks g_Hooks = kDefaultHooks;
}

void* dtAllocate(size_t size)
{
    // No options: an exhausted heap goes through the memory manager's own
    // out-of-memory report. Blocks hold pointer-sized fields on this
    // target, so they are aligned for any object rather than to 4 bytes.
    return MemAllocateAligned(size, alignof(std::max_align_t), kMemNavigation, 0, "External/Recast/Detour/Source/DetourAlloc", 61);
}

void dtRelease(void* block)
{
    MemFree(block, kMemNavigation);
}

void dtSetAllocatorHooks(const dtAllocatorHooks* hooks)
{
    g_Hooks = hooks != nullptr ? *hooks : kDefaultHooks;
}

const dtAllocatorHooks& dtGetAllocatorHooks()
{
    return g_Hooks;
}

void* dtAlloc(size_t size)
{
    return g_Hooks.allocate(size);
}

void dtFree(void* block)
{
    if (block == nullptr)
        return;
    g_Hooks.release(block);
}

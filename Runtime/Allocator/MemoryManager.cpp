#include "Runtime/Allocator/MemoryManager.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Allocator/BaseAllocator.h"

namespace
{
const char* const kPermanentLabelNames[] = {
#define TAVRO_LABEL_NAME(name) #name,
    TAVRO_MEMORY_LABELS(TAVRO_LABEL_NAME)
#undef TAVRO_LABEL_NAME
};
const char* const kTempLabelNames[] = {
#define TAVRO_LABEL_NAME(name) #name "Temp",
    TAVRO_MEMORY_LABELS(TAVRO_LABEL_NAME)
#undef TAVRO_LABEL_NAME
};
} // namespace

const char* GetMemLabelName(MemLabelId label)
{
    if (label < 0 || label >= kMemLabelCount)
        return "Custom";
    if (label < kMemLabelSeperator)
        return kPermanentLabelNames[label];
    if (label == kMemLabelSeperator)
        return "MemLabelSeperator";
    return kTempLabelNames[label - kMemFirstTempLabel];
}

MemoryManager::MemoryManager() : m_TempAllocator(nullptr), m_Allocators(), m_AllocatorCount(0), m_LabelAllocators()
{
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemLabelId, int, const char*, int)
{
    if (size == 0)
        return nullptr;
    alignment = RoundAlignment(alignment);
    return aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t, MemLabelId, int, const char*, int)
{
    return realloc(ptr, size);
}

void MemoryManager::Deallocate(void* ptr, MemLabelId)
{
    free(ptr);
}

BaseAllocator* MemoryManager::GetAllocator(MemLabelId) { return nullptr; }
BaseAllocator* MemoryManager::FindOwningAllocator(const void*) { return nullptr; }
void MemoryManager::ThreadInitialize(size_t) {}
void MemoryManager::ThreadCleanup() {}
size_t MemoryManager::GetTempAllocatedBytes() { return 0; }
void MemoryManager::ReportOutOfMemory(size_t, size_t, MemLabelId, int, const char*) {}
void MemoryManager::AppendMemoryOverview(std::string&) {}
BaseAllocator* MemoryManager::GetAllocatorAt(int) const { return nullptr; }

MemoryManager& GetMemoryManager()
{
    static MemoryManager manager;
    return manager;
}

void* MemAllocate(size_t size, MemLabelId label, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, 16, label, 0, file, line);
}
void* MemAllocateAligned(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}
void* MemReallocateAligned(void* ptr, size_t size, size_t alignment, MemLabelId label, int options,
                           const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
}
void MemFree(void* ptr, MemLabelId label) { GetMemoryManager().Deallocate(ptr, label); }
void MemFreeAlias(void* ptr, MemLabelId label) { GetMemoryManager().Deallocate(ptr, label); }

void* operator new(size_t size, MemLabelNewTag, MemLabelId label, size_t alignment, const char* file, int line)
{
    void* p = MemAllocateAligned(size ? size : 4, alignment, label, 0, file, line);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* ptr, MemLabelNewTag, MemLabelId label, size_t, const char*, int)
{
    MemFree(ptr, label);
}

#include "Runtime/Allocator/MemoryManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/TavroDefaultAllocator.h"
#include "Runtime/Utilities/LogAssert.h"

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
static_assert(sizeof(kPermanentLabelNames) / sizeof(kPermanentLabelNames[0]) == kMemLabelSeperator,
              "one name per permanent label");

typedef TLSAllocator<StackAllocator> TempAllocator;

enum AllocatorIndex
{
    kTempIndex = 0,
    kDefaultIndex = 1,
    kNewDeleteIndex = 2,
    kGameObjectIndex = 3,
    kGfxIndex = 4,
    kProfilerIndex = 5
};

// The manager and its six allocators live in one static arena, so building
// them needs no heap and operator new can be routed through them from the
// first static initialiser on. The arena is never destroyed: operator delete
// must keep working while static objects are torn down.
template <typename T>
struct ArenaSlot
{
    alignas(T) unsigned char bytes[sizeof(T)];
};
struct Arena
{
    ArenaSlot<MemoryManager> manager;
    ArenaSlot<TempAllocator> temp;
    ArenaSlot<GeneralAllocator> general[4];
    ArenaSlot<IphoneNewLabelAllocator> newDelete;
};
Arena s_Arena;

// The largest header offset of a temporary overflow block that a free on the
// wrong thread is checked against (the header grows with the alignment).
const size_t kMaxOverflowHeader = 256;

// Out-of-memory reports are built here rather than on the exhausted heap.
char s_ReportBuffer[30720];
const int kOutOfMemoryReportLine = 656;
std::mutex s_ReportMutex;
thread_local bool t_InsideOutOfMemoryReport = false;

// Alignments are raised to a multiple of 16 and, as the allocators' padding
// arithmetic needs, to a power of two.
inline size_t RoundAlignmentToPowerOfTwo(size_t alignment)
{
    if (alignment <= 16)
        return 16;
    if ((alignment & (alignment - 1)) == 0)
        return alignment;
    return size_t(1) << (64 - __builtin_clzll((unsigned long long)alignment - 1));
}

GeneralAllocator* AsGeneral(BaseAllocator* allocator)
{
    return static_cast<GeneralAllocator*>(allocator);
}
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
    TempAllocator* temp = new (s_Arena.temp.bytes) TempAllocator("ALLOC_TEMP_THREAD");
    m_TempAllocator = temp;
    m_Allocators[m_AllocatorCount++] = temp;
    m_Allocators[m_AllocatorCount++] = new (s_Arena.general[0].bytes) GeneralAllocator("ALLOC_DEFAULT");
    m_Allocators[m_AllocatorCount++] = new (s_Arena.newDelete.bytes) IphoneNewLabelAllocator("IOS new_delete");
    m_Allocators[m_AllocatorCount++] = new (s_Arena.general[1].bytes) GeneralAllocator("ALLOC_GAMEOBJECT", true);
    m_Allocators[m_AllocatorCount++] = new (s_Arena.general[2].bytes) GeneralAllocator("ALLOC_GFX");
    m_Allocators[m_AllocatorCount++] = new (s_Arena.general[3].bytes) GeneralAllocator("ALLOC_PROFILER");

    for (int label = 0; label < kMemLabelSeperator; ++label)
        m_LabelAllocators[label] = m_Allocators[kDefaultIndex];
    for (int label = kMemLabelSeperator; label < kMemLabelCount; ++label)
        m_LabelAllocators[label] = temp;
    m_LabelAllocators[kMemNewDelete] = m_Allocators[kNewDeleteIndex];
    const int gfxLabels[] = {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry,
                             kMemGeometry,        kMemBatchedGeometry, kMemTexture};
    for (int label : gfxLabels)
        m_LabelAllocators[label] = m_Allocators[kGfxIndex];
    m_LabelAllocators[kMemBaseObject] = m_Allocators[kGameObjectIndex];
    m_LabelAllocators[kMemProfiler] = m_Allocators[kProfilerIndex];
    m_LabelAllocators[kMemMemoryProfiler] = m_Allocators[kProfilerIndex];
    m_LabelAllocators[kMemMemoryProfilerString] = m_Allocators[kProfilerIndex];
}

MemoryManager* g_MemoryManager = nullptr;

namespace
{
// The system heap keeps the pages it is given back instead of returning the
// free top of the heap to the kernel whenever it passes the trim threshold.
// Mesa's software rasterizer frees the last frame's bins at the next frame's
// clear: the heap trimmed them each time (a brk shrink, whose TLB shoot-down
// stops every processor of a virtual machine) and faulted them in again
// while the next frame was binned, about 0.5 ms of a 1024x768 render-texture
// frame of the table scene. The thresholds are those glibc's own sliding
// ones stop at (blocks from 32 MiB up still get a mapping of their own and
// go back when freed; at most 64 MiB of free heap top is kept).
void KeepSystemHeapPages()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}
} // namespace

MemoryManager& CreateMemoryManager()
{
    static MemoryManager* manager = [] {
        KeepSystemHeapPages();
        return new (s_Arena.manager.bytes) MemoryManager();
    }();
    g_MemoryManager = manager;
    return *manager;
}

namespace
{
// GetMemoryManager reads g_MemoryManager without a lock: it is set here, by
// the static initialisers on the main thread, before any other thread can
// start, so every thread sees the manager whole. Left to the first
// allocation, a worker could build it while another thread read the pointer.
const bool s_MemoryManagerBuilt = (CreateMemoryManager(), true);
} // namespace

BaseAllocator* MemoryManager::GetAllocatorAt(int index) const
{
    return index >= 0 && index < m_AllocatorCount ? m_Allocators[index] : nullptr;
}

BaseAllocator* MemoryManager::GetAllocator(MemLabelId label)
{
    while (label >= 0 && label < kMemLabelCount)
    {
        BaseAllocator* allocator = m_LabelAllocators[label];
        if (allocator != m_TempAllocator)
            return allocator;
        if (label == kMemDefault || m_TempAllocator->GetReservedBytes() != 0)
            return allocator;
        // No temporary allocator on this thread: served as "Default".
        label = kMemDefault;
    }
    // Custom labels have no allocators in this system.
    return nullptr;
}

namespace
{
// The report allocates and frees through this manager too; should one of
// its own frees be refused, a nested report would recurse until the stack
// runs out, so only the outermost one is written.
void ReportRefusedForeignMemory(const char* message)
{
    static thread_local bool s_Reporting = false;
    if (s_Reporting)
        return;
    s_Reporting = true;
    ErrorString(message);
    s_Reporting = false;
}
} // namespace

bool MemoryManager::IsForeignEngineMemory(const void* ptr)
{
    if (StackAllocator::InAnyBlock(ptr))
        return true;
    if (StackAllocator::GetLiveOverflowCount() == 0)
        return false;
    return AsGeneral(m_Allocators[kDefaultIndex])->ContainsInterior(ptr, kMaxOverflowHeader);
}

bool MemoryManager::IsSystemHeapPointer(const void* ptr)
{
    if (m_TempAllocator->Contains(ptr))
        return false;
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        if (i == kTempIndex || i == kNewDeleteIndex)
            continue;
        if (m_Allocators[i]->Contains(ptr))
            return false;
    }
    return !IsForeignEngineMemory(ptr);
}

BaseAllocator* MemoryManager::FindOwningAllocator(const void* ptr)
{
    if (ptr == nullptr)
        return nullptr;
    for (int i = 0; i < m_AllocatorCount; ++i)
        if (m_Allocators[i]->Contains(ptr))
            return m_Allocators[i];
    return nullptr;
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemLabelId label, int options, const char* file,
                              int line)
{
    if (size == 0)
        return nullptr;
    alignment = RoundAlignmentToPowerOfTwo(alignment);
    void* ptr;
    StackAllocator* stack = TempAllocator::GetThreadAllocator();
    if (IsTempLabel(label) && stack != nullptr && stack->GetReservedBytes() != 0)
    {
        // Temporary requests cost a few additions and no lock.
        ptr = stack->AllocateInline(size, alignment);
    }
    else
    {
        BaseAllocator* allocator = GetAllocator(label);
        if (allocator == nullptr)
            allocator = m_Allocators[kDefaultIndex];
        ptr = allocator->Allocate(size, alignment);
    }
    if (ptr == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return ptr;
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t alignment, MemLabelId label, int options,
                                const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    BaseAllocator* allocator = GetAllocator(label);
    if (allocator == nullptr || !allocator->Contains(ptr))
    {
        allocator = FindOwningAllocator(ptr);
        if (allocator == nullptr)
        {
            if (IsForeignEngineMemory(ptr))
            {
                ReportRefusedForeignMemory("Reallocating memory that belongs to another thread's temporary "
                                           "allocator or lies inside another allocation; the request is refused");
                return nullptr;
            }
            return realloc(ptr, size);
        }
    }
    alignment = RoundAlignmentToPowerOfTwo(alignment);
    void* result = allocator->Reallocate(ptr, size, alignment);
    if (result == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return result;
}

void MemoryManager::Deallocate(void* ptr, MemLabelId label)
{
    if (ptr == nullptr)
        return;
    StackAllocator* stack = TempAllocator::GetThreadAllocator();
    if (stack != nullptr && IsTempLabel(label) && stack->ContainsInline(ptr))
    {
        stack->DeallocateInline(ptr);
        return;
    }
    BaseAllocator* allocator = GetAllocator(label);
    if (allocator != nullptr && allocator != m_TempAllocator && allocator->TryDeallocate(ptr))
        return;
    allocator = FindOwningAllocator(ptr);
    if (allocator != nullptr)
    {
        allocator->Deallocate(ptr);
        return;
    }
    // Handing such memory to free() would corrupt the heap; keep it instead.
    if (IsForeignEngineMemory(ptr))
    {
        ReportRefusedForeignMemory("Freeing memory that belongs to another thread's temporary allocator or lies "
                                   "inside another allocation; the memory is kept");
        return;
    }
    free(ptr);
}

void MemoryManager::ThreadInitialize(size_t size)
{
    TempAllocator* temp = static_cast<TempAllocator*>(m_TempAllocator);
    if (temp->GetReservedBytes() != 0)
        return;
    StackAllocator* previous = temp->GetThreadAllocator();
    if (previous != nullptr)
    {
        // A stack whose block could not be reserved: try again.
        temp->SetThreadAllocator(nullptr);
        delete previous;
    }
    temp->SetThreadAllocator(new StackAllocator(size, "ALLOC_TEMP_THREAD"));
}

void MemoryManager::ThreadCleanup()
{
    TempAllocator* temp = static_cast<TempAllocator*>(m_TempAllocator);
    StackAllocator* stack = temp->GetThreadAllocator();
    temp->SetThreadAllocator(nullptr);
    delete stack;
}

size_t MemoryManager::GetTempAllocatedBytes()
{
    return m_TempAllocator->GetAllocatedBytes();
}

void MemoryManager::AppendMemoryOverview(std::string& text)
{
    text += "Memory overview\n\n";
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        size_t peak = allocator == m_TempAllocator ? 0 : allocator->GetPeakAllocatedBytes();
        text += FormatToString("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                               allocator->GetAllocatedBytes(), peak, allocator->GetReservedBytes());
    }
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t alignment, MemLabelId label, int line, const char* file)
{
    // An allocation failing inside the report itself is not reported again.
    if (t_InsideOutOfMemoryReport)
        return;
    t_InsideOutOfMemoryReport = true;
    {
        std::lock_guard<std::mutex> lock(s_ReportMutex);
        int used = snprintf(s_ReportBuffer, sizeof(s_ReportBuffer),
                            "Could not allocate memory: System out of memory!\n"
                            "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n"
                            "Allocation happend at: Line:%d in %s\n",
                            size, (int)alignment, GetMemLabelName(label), line, file ? file : "");
        if (used < 0)
            used = 0;
        size_t length = (size_t)used < sizeof(s_ReportBuffer) ? (size_t)used : sizeof(s_ReportBuffer) - 1;
        auto append = [&length](const char* text) {
            size_t n = strlen(text);
            if (n > sizeof(s_ReportBuffer) - 1 - length)
                n = sizeof(s_ReportBuffer) - 1 - length;
            memcpy(s_ReportBuffer + length, text, n);
            length += n;
            s_ReportBuffer[length] = '\0';
        };
        append("Memory overview\n\n");
        for (int i = 0; i < m_AllocatorCount; ++i)
        {
            BaseAllocator* allocator = m_Allocators[i];
            char lineText[256];
            size_t peak = allocator == m_TempAllocator ? 0 : allocator->GetPeakAllocatedBytes();
            snprintf(lineText, sizeof(lineText), "\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                     allocator->GetName(), allocator->GetAllocatedBytes(), peak, allocator->GetReservedBytes());
            append(lineText);
        }
        ConsolePrintf("%s", s_ReportBuffer);
        try
        {
            // The report's entry names the line it has always named, wherever the code moves.
            ReportMessage(s_ReportBuffer, 0, "Runtime/Allocator/MemoryManager", kOutOfMemoryReportLine,
                          kOutOfMemoryMode, 0);
        }
        catch (...)
        {
            // The log itself ran out of memory; the console already has the text.
        }
    }
    t_InsideOutOfMemoryReport = false;
}

void* MemAllocate(size_t size, MemLabelId label, const char* file, int line)
{
    // The temporary path first: no routing, no lock.
    if (IsTempLabel(label) && size != 0)
    {
        StackAllocator* stack = TempAllocator::GetThreadAllocator();
        if (stack != nullptr && stack->GetReservedBytes() != 0)
        {
            if (void* ptr = stack->AllocateInline(size, 16))
                return ptr;
        }
    }
    return GetMemoryManager().Allocate(size, 16, label, kAllocateOptionNone, file, line);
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

void MemFree(void* ptr, MemLabelId label)
{
    if (IsTempLabel(label))
    {
        StackAllocator* stack = TempAllocator::GetThreadAllocator();
        if (stack != nullptr && stack->ContainsInline(ptr))
        {
            stack->DeallocateInline(ptr);
            return;
        }
    }
    GetMemoryManager().Deallocate(ptr, label);
}

void MemFreeAlias(void* ptr, MemLabelId label)
{
    GetMemoryManager().Deallocate(ptr, label);
}

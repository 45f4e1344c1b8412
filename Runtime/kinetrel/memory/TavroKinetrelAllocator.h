#pragma once

// The animation runtime's allocator over the engine's memory manager, under
// the memory label of the object that owns it. Every block carries, in the
// pointer-sized word just before the address handed out, the raw address
// the memory manager gave, so any alignment can be served and freed.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/kinetrel/memory/Allocator.h"

class TavroKinetrelAllocator : public kinetrel::memory::Allocator
{
public:
    explicit TavroKinetrelAllocator(MemLabelId label) : m_Label(label) {}

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* address) override;
    void Track(size_t, size_t, size_t, const char*, const char*, int) override {}

    MemLabelId GetLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
};

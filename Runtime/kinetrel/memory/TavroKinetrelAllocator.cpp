/*
 * Over-allocates from the memory manager so that the raw address fits before the aligned result,
 * and reads it back to free the block.
 */
#include "Runtime/kinetrel/memory/TavroKinetrelAllocator.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

void* TavroKinetrelAllocator::Allocate(size_t size, size_t alignment)
{
    const size_t header = sizeof(void*);
    if (size > SIZE_MAX - alignment - header)
        return nullptr;
    void* raw = MemAllocateAligned(size + alignment + header - 1, alignment, m_Label, 0, nullptr, 0);
    if (raw == nullptr)
        return nullptr;
    // With an 8-byte word and alignment 16, a raw address of 0x1000 gives 0x1010 and the word goes
    // at 0x1008.
    uintptr_t result = Align(reinterpret_cast<uintptr_t>(raw) + header, alignment);
    // Below an alignment of the word's size the word itself may be unaligned.
    std::memcpy(reinterpret_cast<void*>(result - header), &raw, header);
    return reinterpret_cast<void*>(result);
}

void TavroKinetrelAllocator::Deallocate(void* address)
{
    void* raw = nullptr;
    // Null skips the read and reaches MemFree as null.
    if (address != nullptr)
        std::memcpy(&raw, static_cast<char*>(address) - sizeof(void*), sizeof(void*));
    MemFree(raw, m_Label);
}

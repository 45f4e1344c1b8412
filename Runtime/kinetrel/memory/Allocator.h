#pragma once

// The allocator interface through which every blob record of the animation
// runtime is made, and the construction operations over it. Records are
// plain data connected by offset pointers; they are made here with their
// defaults and never destroyed one by one beyond handing their memory back.

#include <cstddef>
#include <cstdint>
#include <new>

namespace kinetrel
{
namespace memory
{

class Allocator
{
public:
    // The address rounded up to the alignment (a power of two).
    virtual uintptr_t Align(uintptr_t address, size_t alignment) const
    {
        return address + ((0 - address) & (alignment - 1));
    }
    // At least size bytes with that alignment, or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    // Null is allowed.
    virtual void Deallocate(void* address) = 0;
    // Called before every allocation of the construction operations.
    virtual void Track(size_t size, size_t count, size_t alignment, const char* typeName, const char* file,
                       int line) = 0;

protected:
    // Allocators are owned by the objects that use them, never deleted
    // through the interface.
    ~Allocator() = default;
};

// The alignment a record of type T is made with: 16 for records holding
// four-lane vectors, else 4, raised to what the type itself needs (on a
// 64-bit build a record with an offset pointer needs 8).
template<class T>
constexpr size_t RecordAlignment()
{
    return alignof(T) >= 16 ? 16 : (alignof(T) > 4 ? alignof(T) : 4);
}

// One record with its defaults, or null when the allocator has no memory.
template<class T>
T* Construct(Allocator& allocator, size_t alignment = RecordAlignment<T>())
{
    allocator.Track(sizeof(T), 1, alignment, "unknow", nullptr, 0);
    void* memory = allocator.Allocate(sizeof(T), alignment);
    return memory != nullptr ? new (memory) T() : nullptr;
}

// count records with their defaults; a count of 0 asks nothing of the
// allocator and gives null.
template<class T>
T* ConstructArray(Allocator& allocator, size_t count, size_t alignment = RecordAlignment<T>())
{
    if (count == 0 || count > SIZE_MAX / sizeof(T))
        return nullptr;
    allocator.Track(count * sizeof(T), count, alignment, "unknow", nullptr, 0);
    T* elements = static_cast<T*>(allocator.Allocate(count * sizeof(T), alignment));
    if (elements != nullptr)
        for (size_t i = 0; i < count; i++)
            new (elements + i) T();
    return elements;
}

// count plain scalars, not filled.
template<class T>
T* AllocateArray(Allocator& allocator, size_t count, size_t alignment = alignof(T))
{
    if (count == 0 || count > SIZE_MAX / sizeof(T))
        return nullptr;
    allocator.Track(count * sizeof(T), count, alignment, "unknow", nullptr, 0);
    return static_cast<T*>(allocator.Allocate(count * sizeof(T), alignment));
}

} // namespace memory
} // namespace kinetrel

/*
 * Carries one label from construction through a container's requests, handing it to
 * MemAllocateAligned and later to MemFree. Rebinding to another element type keeps the label, and
 * equality compares labels alone, so containers with equal labels may take over each other's
 * buffers.
 */
#pragma once

// A standard-library allocator that allocates under a memory label, so that
// standard containers and strings are accounted like the engine's own.

#include <cstddef>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"

template <typename T>
class STLAllocator
{
public:
    typedef T value_type;

    STLAllocator() noexcept : m_Label(kMemSTL) {}
    explicit STLAllocator(MemLabelId label) noexcept : m_Label(label) {}
    template <typename U>
    STLAllocator(const STLAllocator<U>& other) noexcept : m_Label(other.GetLabel())
    {
    }

    T* allocate(size_t n)
    {
        // At least 16: an int asks for 16, a type aligned to 32 asks for 32.
        size_t alignment = alignof(T) > 16 ? alignof(T) : 16;
        void* p = MemAllocateAligned(n * sizeof(T), alignment, m_Label, 0, "./Runtime/Allocator/STLAllocator", 55);
        // Containers have no path for a null buffer, so failure must leave as an exception.
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { MemFree(p, m_Label); }

    MemLabelId GetLabel() const { return m_Label; }

    template <typename U>
    bool operator==(const STLAllocator<U>& other) const
    {
        return m_Label == other.GetLabel();
    }
    template <typename U>
    bool operator!=(const STLAllocator<U>& other) const
    {
        return m_Label != other.GetLabel();
    }

private:
    MemLabelId m_Label;
};

typedef std::basic_string<char, std::char_traits<char>, STLAllocator<char>> LabelString;
template <typename T>
using LabelVector = std::vector<T, STLAllocator<T>>;

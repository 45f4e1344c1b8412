/*
 * Holds a contiguous run of T in one buffer that grows geometrically, so appending stays cheap on
 * average. Adding methods reach reserve, directly or through grow_for, before they construct into
 * the raw slots past m_Size. Slots below m_Size hold live objects and the rest up to the capacity
 * is raw storage, hence the placement new and the destructor calls by hand. The top bit of
 * m_Capacity marks a borrowed buffer; capacity() masks it off and owns_data() tests it. A growth
 * can move the buffer, which invalidates pointers, references and iterators into the array.
 */
#pragma once

// The engine's growable array. Its buffer is allocated under a memory label;
// it may also wrap memory it does not own (a view into a file image), which
// it never frees and copies into an owned buffer on the first growth.

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Allocator/MemoryManager.h"

template <typename T, size_t Align = alignof(T)>
class dynamic_array
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef size_t size_type;

    dynamic_array() : m_Data(nullptr), m_Label(kMemDynamicArray), m_Size(0), m_Capacity(0) {}
    explicit dynamic_array(MemLabelId label) : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0) {}
    dynamic_array(size_t count, const T& value, MemLabelId label = kMemDynamicArray)
        : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0)
    {
        resize_initialized(count, value);
    }
    dynamic_array(std::initializer_list<T> values, MemLabelId label = kMemDynamicArray)
        : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0)
    {
        assign(values.begin(), values.end());
    }
    dynamic_array(const dynamic_array& other) : m_Data(nullptr), m_Label(other.m_Label), m_Size(0), m_Capacity(0)
    {
        assign(other.begin(), other.end());
    }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        // The source gives up its buffer, so its destructor frees nothing and it can be filled
        // again. The capacity word was taken over whole, so a moved view is still a view.
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    ~dynamic_array() { clear_dealloc(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        // assign destroys the old elements before it copies, so assigning an array to itself would
        // read destroyed objects.
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            // Must run before m_Label is replaced, since the old buffer is freed under the old
            // label.
            clear_dealloc();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    // Wraps memory the array does not own; the array never frees it.
    void assign_external(T* begin, T* end)
    {
        clear_dealloc();
        m_Data = begin;
        m_Size = end - begin;
        // With a 64-bit size_t a view of 3 elements stores 0x8000000000000003, which capacity()
        // reads as 3. The fourth push_back then exceeds it and reserves 6 elements in an owned
        // buffer.
        m_Capacity = m_Size | kNotOwnedBit;
    }

    void assign(const T* first, const T* last)
    {
        size_t count = last - first;
        destroy_range(0, m_Size);
        // Set before reserve, so that a growth carries none of the destroyed elements over.
        m_Size = 0;
        if (count > capacity())
            reserve(count);
        copy_construct(m_Data, first, count);
        m_Size = count;
    }

    void reserve(size_t count)
    {
        if (count <= capacity())
            return;
        if (!owns_data())
        {
            // The borrowed elements are copied, not moved, and are neither destroyed nor freed,
            // because they still belong to someone else.
            T* buffer = allocate(count, "./Runtime/Utilities/dynamic_array", 282);
            copy_construct(buffer, m_Data, m_Size);
            m_Data = buffer;
        }
        else
        {
            m_Data = reallocate(m_Data, m_Size, count, "./Runtime/Utilities/dynamic_array", 299);
        }
        // A plain count has the top bit clear, so this also marks the buffer as owned.
        m_Capacity = count;
    }

    T& push_back()
    {
        grow_for(m_Size + 1);
        new (m_Data + m_Size) T();
        return m_Data[m_Size++];
    }
    void push_back(const T& value)
    {
        // Covers calls such as a.push_back(a[0]) on a full array: growing releases the buffer that
        // value refers to, so it is copied first. Without a growth the reference stays good and no
        // extra copy is needed.
        if (m_Size + 1 > capacity() && &value >= m_Data && &value < m_Data + m_Size)
        {
            T copy(value);
            grow_for(m_Size + 1);
            new (m_Data + m_Size) T(std::move(copy));
        }
        else
        {
            grow_for(m_Size + 1);
            new (m_Data + m_Size) T(value);
        }
        ++m_Size;
    }
    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        grow_for(m_Size + 1);
        new (m_Data + m_Size) T(std::forward<Args>(args)...);
        return m_Data[m_Size++];
    }
    // The array must not be empty, as the unsigned m_Size would wrap below 0. The capacity is
    // kept.
    void pop_back()
    {
        --m_Size;
        m_Data[m_Size].~T();
    }

    void resize_uninitialized(size_t count)
    {
        static_assert(std::is_trivially_copyable<T>::value, "only plain elements may stay uninitialized");
        if (count > capacity())
            reserve(count);
        m_Size = count;
    }
    void resize_initialized(size_t count, const T& value = T())
    {
        if (count > capacity())
            reserve(count);
        // One of the two steps does nothing. Going from 3 to 5 elements constructs slots 3 and 4
        // and gives destroy_range an empty range; going from 5 to 3 skips the loop and destroys
        // slots 3 and 4.
        for (size_t i = m_Size; i < count; ++i)
            new (m_Data + i) T(value);
        destroy_range(count, m_Size);
        m_Size = count;
    }
    void resize(size_t count) { resize_initialized(count); }

    iterator insert(iterator position, const T& value) { return insert(position, &value, &value + 1); }
    iterator insert(iterator position, const T* first, const T* last)
    {
        // Kept as an index because grow_for may move the buffer and leave position dangling.
        size_t index = position - m_Data;
        size_t count = last - first;
        if (count == 0)
            return m_Data + index;
        dynamic_array copy(m_Label);
        // A source inside this array would be moved by the growth or by the shift below, so it is
        // copied out first.
        bool aliased = first >= m_Data && first < m_Data + m_Size;
        if (aliased)
        {
            copy.assign(first, last);
            first = copy.begin();
        }
        grow_for(m_Size + count);
        // Runs from the back so that a target slot is raw by the time it is filled. With 4
        // elements, index 1 and count 2 the moves are 3 to 5, 2 to 4, then 1 to 3, whose old
        // object is already destroyed. Slots 1 and 2 are left raw for copy_construct.
        for (size_t i = m_Size; i-- > index;)
        {
            new (m_Data + i + count) T(std::move(m_Data[i]));
            m_Data[i].~T();
        }
        copy_construct(m_Data + index, first, count);
        m_Size += count;
        return m_Data + index;
    }

    iterator erase(iterator position) { return erase(position, position + 1); }
    iterator erase(iterator first, iterator last)
    {
        size_t index = first - m_Data;
        size_t count = last - first;
        // Moves by assignment, as the targets are still live. Erasing [1, 3) of 5 elements moves 3
        // to 1 and 4 to 2, then destroys slots 3 and 4.
        for (size_t i = index; i + count < m_Size; ++i)
            m_Data[i] = std::move(m_Data[i + count]);
        destroy_range(m_Size - count, m_Size);
        m_Size -= count;
        return m_Data + index;
    }

    void clear()
    {
        destroy_range(0, m_Size);
        m_Size = 0;
    }
    void clear_dealloc()
    {
        // A borrowed buffer is just let go: its elements are not destroyed either.
        if (owns_data())
        {
            destroy_range(0, m_Size);
            if (m_Data != nullptr)
                MemFree(m_Data, m_Label);
        }
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

    void set_memory_label(MemLabelId label) { m_Label = label; }
    MemLabelId get_memory_label() const { return m_Label; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }

    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool empty() const { return m_Size == 0; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

private:
    static constexpr size_t kNotOwnedBit = size_t(1) << (sizeof(size_t) * 8 - 1);
    static constexpr size_t kAlignment = Align;

    // Grows to twice the capacity or to count, whichever is larger. Single pushes from empty give
    // capacities 1, 2, 4, 8; inserting 5 elements into a full array of 4 needs 9, more than the
    // doubled 8, and reserves 9.
    void grow_for(size_t count)
    {
        if (count <= capacity())
            return;
        // Doubling drops the not-owned bit, as the shift of the capacity word did.
        size_t grown = capacity() * 2;
        reserve(grown < count ? (count > 1 ? count : 1) : grown);
    }

    T* allocate(size_t count, const char* file, int line)
    {
        return static_cast<T*>(MemAllocateAligned(count * sizeof(T), kAlignment, m_Label, 0, file, line));
    }
    T* reallocate(T* data, size_t size, size_t count, const char* file, int line)
    {
        // Plain elements may be moved as bytes by the allocator. Others need their move
        // constructor and destructor run, so they go to a new buffer before the old one is freed.
        if constexpr (std::is_trivially_copyable<T>::value)
        {
            (void)size;
            return static_cast<T*>(
                MemReallocateAligned(data, count * sizeof(T), kAlignment, m_Label, 0, file, line));
        }
        else
        {
            T* buffer = allocate(count, file, line);
            move_construct(buffer, data, size);
            for (size_t i = 0; i < size; ++i)
                data[i].~T();
            if (data != nullptr)
                MemFree(data, m_Label);
            return buffer;
        }
    }
    static void copy_construct(T* dest, const T* source, size_t count)
    {
        if constexpr (std::is_trivially_copyable<T>::value)
        {
            // memcpy must not be given null pointers even for 0 bytes, and an empty array has a
            // null buffer.
            if (count != 0)
                memcpy(static_cast<void*>(dest), source, count * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                new (dest + i) T(source[i]);
        }
    }
    // Used only to copy out of a buffer the array is leaving.
    static void move_construct(T* dest, T* source, size_t count)
    {
        if constexpr (std::is_trivially_copyable<T>::value)
        {
            if (count != 0)
                memcpy(static_cast<void*>(dest), source, count * sizeof(T));
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                new (dest + i) T(std::move(source[i]));
        }
    }
    // An empty range, or one with from above to, destroys nothing; resize_initialized relies on
    // that when it grows.
    void destroy_range(size_t from, size_t to)
    {
        if constexpr (!std::is_trivially_destructible<T>::value)
        {
            for (size_t i = from; i < to; ++i)
                m_Data[i].~T();
        }
        (void)from;
        (void)to;
    }

    T* m_Data;
    MemLabelId m_Label;
    size_t m_Size;
    size_t m_Capacity;
};

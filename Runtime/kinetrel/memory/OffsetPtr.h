#pragma once

// A self-relative pointer: the distance from the pointer itself to its
// target, 0 for null (so it can never point at itself). Blob records link
// one another with these, so a blob's meaning does not depend on where it
// lies. The distance is pointer-sized: the records of one blob may sit in
// separately allocated blocks, which a 32-bit distance cannot always span
// on a 64-bit build. No distance is ever stored in a file.

#include <cstddef>
#include <cstdint>

namespace kinetrel
{

template<class T>
class OffsetPtr
{
public:
    typedef T value_type;

    OffsetPtr() : m_Offset(0) {}
    // A copy points at the same target from its own address.
    OffsetPtr(const OffsetPtr& other) : m_Offset(0) { Set(other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Set(other.Get());
        return *this;
    }
    OffsetPtr& operator=(T* target)
    {
        Set(target);
        return *this;
    }

    T* Get() const
    {
        if (m_Offset == 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<intptr_t>(&m_Offset) + m_Offset);
    }
    void Set(T* target)
    {
        m_Offset = target != nullptr ? reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(&m_Offset) : 0;
    }
    bool IsNull() const { return m_Offset == 0; }
    intptr_t GetOffset() const { return m_Offset; }

    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }

private:
    intptr_t m_Offset;
};

} // namespace kinetrel

#pragma once

// A fixed-capacity array held in its record; no count in memory. Stored as a
// count (always the capacity when written) and the elements.

#include <cstddef>

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/Word.h"

namespace kinetrel
{

template<class T, int N>
struct staticvector
{
    static const int kCapacity = N;
    T m_Data[N];

    staticvector() : m_Data() {}
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    static constexpr size_t size() { return N; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + N; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + N; }
};

} // namespace kinetrel

template<class T, int N>
struct SerializeTraits<kinetrel::staticvector<T, N>>
{
    typedef kinetrel::staticvector<T, N> value_type;
    static const char* GetTypeString() { return "staticvector"; }
    static bool MightContainPPtr() { return false; }
    static size_t MinStreamSize() { return 4; }
    static const bool kIsBasicType = false;
    static const bool kAlignAfterArray = false;

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            transfer.BeginArray("Array", "Array", nullptr, kNoTransferFlags);
            transfer.Transfer(data.m_Data[0], "data");
            transfer.EndArray();
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            SInt32 count = N;
            transfer.TransferBasicData(count);
            for (T& element : data)
                transfer.Transfer(element, "data");
        }
        else if constexpr (TransferFunction::IsReading())
            ReadElements(data, transfer);
    }

private:
    // Only damaged data stores another count than the capacity: what fits is
    // read, the surplus is read past so the fields after it stay in step, a
    // negative count reads nothing, and a count the bytes left cannot hold
    // is corrupt.
    template<class Reader>
    static void ReadElements(value_type& data, Reader& transfer)
    {
        SInt32 count = 0;
        transfer.TransferBasicData(count);
        if (transfer.HasFailed() || count <= 0)
            return;
        size_t minSize = SerializeTraits<T>::MinStreamSize();
        size_t remaining = transfer.GetCachedReader().GetRemaining();
        if (minSize > 0 && (size_t)count > remaining / minSize)
        {
            transfer.GetCachedReader().ReportCorrupt(
                FormatToString("Fixed array of %d elements stores %d, more than the %zu bytes left hold", N, count,
                               remaining)
                    .c_str());
            return;
        }
        for (SInt32 i = 0; i < count && !transfer.HasFailed(); i++)
        {
            if (i < N)
                transfer.Transfer(data.m_Data[i], "data");
            else
            {
                T surplus{};
                transfer.Transfer(surplus, "data");
            }
        }
    }
};

#pragma once

// How blob records pass through the transfer visitors. A blob is read and
// written with the asset's blob allocator as the visitor's user data (the
// asset sets it around the blob's transfer):
// - an OffsetPtr field is its target record inline ("OffsetPtr" with one
//   child "data"); a null link met while reading or writing gets a new
//   record with its defaults first, so a written blob never lacks one;
// - a blob array (a count in the record and an OffsetPtr to that many
//   elements) is a "vector": an SInt32 count and the elements. Reading
//   gives the array fresh storage of the count read.
// Only the binary visitors touch memory; the type tree describes a record
// by a default one where the link is null; blobs hold no references.

#include <type_traits>

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/kinetrel/memory/Allocator.h"
#include "Runtime/kinetrel/memory/OffsetPtr.h"

namespace kinetrel
{
namespace memory
{

// The blob allocator a binary visitor carries; null when none was set.
template<class TransferFunction>
Allocator* GetBlobAllocator(TransferFunction& transfer)
{
    return static_cast<Allocator*>(transfer.GetUserData());
}

// A null link gets a record with its defaults. False when there is no
// allocator to make it with, which reading reports as corrupt data.
template<class T, class TransferFunction>
bool EnsureLinkedRecord(OffsetPtr<T>& link, TransferFunction& transfer)
{
    if (!link.IsNull())
        return true;
    Allocator* allocator = GetBlobAllocator(transfer);
    if (allocator != nullptr)
        link = Construct<T>(*allocator);
    return !link.IsNull();
}

template<class T, class TransferFunction>
void TransferArrayElements(T* elements, SInt32 count, TransferFunction& transfer)
{
    // Bools go one by one, so a stored byte other than 0 and 1 never
    // becomes an invalid bool.
    if constexpr (SerializeTraits<T>::kIsBasicType && !std::is_same<T, bool>::value)
    {
        if (count <= 0)
            return;
        if constexpr (TransferFunction::IsReading())
            transfer.GetCachedReader().ReadDirect(elements, (size_t)count * sizeof(T));
        else
            transfer.GetCachedWriter().WriteDirect(elements, (size_t)count * sizeof(T));
    }
    else
    {
        for (SInt32 i = 0; i < count; i++)
            transfer.Transfer(elements[i], "data");
    }
}

template<class T>
T* NewBlobArray(Allocator& allocator, size_t count)
{
    if constexpr (std::is_trivially_default_constructible<T>::value && std::is_scalar<T>::value)
        return AllocateArray<T>(allocator, count);
    else
        return ConstructArray<T>(allocator, count);
}

// The stored count of a blob array, checked against the bytes left; the
// element storage is made (from the blob allocator) and read. False, with
// the data marked corrupt and the array left empty, when either fails.
template<class T, class TransferFunction>
bool ReadBlobArray(TransferFunction& transfer, UInt32& count, OffsetPtr<T>& data)
{
    SInt32 stored = 0;
    count = 0;
    data = nullptr;
    if (!transfer.ReadElementCount(stored, SerializeTraits<T>::MinStreamSize()))
        return false;
    if (stored == 0)
        return true;
    Allocator* allocator = GetBlobAllocator(transfer);
    T* elements = allocator != nullptr ? NewBlobArray<T>(*allocator, (size_t)stored) : nullptr;
    if (elements == nullptr)
    {
        transfer.GetCachedReader().ReportCorrupt(
            FormatToString("No blob memory for an array of %d elements", stored).c_str());
        return false;
    }
    data = elements;
    count = (UInt32)stored;
    TransferArrayElements(elements, stored, transfer);
    return true;
}

template<class T, class TransferFunction>
void DescribeBlobArray(TransferFunction& transfer, const char* name, int metaFlags)
{
    transfer.BeginField(name, "vector", nullptr, metaFlags);
    transfer.BeginArray("Array", "Array", nullptr, kNoTransferFlags);
    T element{};
    transfer.Transfer(element, "data");
    transfer.EndArray();
    transfer.EndField();
}

// A blob array of its own count.
template<class T, class TransferFunction>
void TransferBlobArray(TransferFunction& transfer, const char* name, UInt32& count, OffsetPtr<T>& data,
                       int metaFlags = kNoTransferFlags)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        DescribeBlobArray<T>(transfer, name, metaFlags);
    else if constexpr (TransferFunction::IsWriting())
    {
        SInt32 stored = data.IsNull() ? 0 : (SInt32)count;
        transfer.TransferBasicData(stored);
        TransferArrayElements(data.Get(), stored, transfer);
    }
    else if constexpr (TransferFunction::IsReading())
        ReadBlobArray(transfer, count, data);
    else
        (void)transfer, (void)name, (void)count, (void)data, (void)metaFlags;
}

// The second of two blob arrays that share one count (the first is read
// with TransferBlobArray into the shared count). Each is stored with its
// own count; in valid data the two are equal. A second count that differs
// is corrupt data: both arrays are then left empty, so the shared count
// never exceeds the storage of either.
template<class T, class U, class TransferFunction>
void TransferSharedCountBlobArray(TransferFunction& transfer, const char* name, UInt32& sharedCount,
                                  OffsetPtr<T>& data, OffsetPtr<U>& firstArray, int metaFlags = kNoTransferFlags)
{
    if constexpr (TransferFunction::IsReading())
    {
        UInt32 firstCount = sharedCount;
        UInt32 count = 0;
        if (!ReadBlobArray(transfer, count, data) || count != firstCount)
        {
            if (!transfer.HasFailed())
                transfer.GetCachedReader().ReportCorrupt(
                    FormatToString("The arrays sharing the count of '%s' store %u and %u elements", name, firstCount,
                                   count)
                        .c_str());
            sharedCount = 0;
            data = nullptr;
            firstArray = nullptr;
        }
    }
    else
    {
        (void)firstArray;
        TransferBlobArray(transfer, name, sharedCount, data, metaFlags);
    }
}

} // namespace memory
} // namespace kinetrel

template<class T>
struct SerializeTraits<kinetrel::OffsetPtr<T>>
{
    typedef kinetrel::OffsetPtr<T> value_type;
    static const char* GetTypeString() { return "OffsetPtr"; }
    static bool MightContainPPtr() { return false; }
    static size_t MinStreamSize() { return 1; }
    static const bool kIsBasicType = false;
    static const bool kAlignAfterArray = false;

    template<class TransferFunction>
    static void Transfer(value_type& link, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            if (!link.IsNull())
                transfer.Transfer(*link, "data");
            else
            {
                T record{};
                transfer.Transfer(record, "data");
            }
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            if (kinetrel::memory::EnsureLinkedRecord(link, transfer))
                transfer.Transfer(*link, "data");
            else
            {
                // Without a blob allocator the default record is written
                // from the stack: the stream still has the record.
                T record{};
                transfer.Transfer(record, "data");
            }
        }
        else if constexpr (TransferFunction::IsReading())
        {
            if (kinetrel::memory::EnsureLinkedRecord(link, transfer))
                transfer.Transfer(*link, "data");
            else
                transfer.GetCachedReader().ReportCorrupt("No blob allocator for a linked record");
        }
        else
            (void)link, (void)transfer;
    }
};

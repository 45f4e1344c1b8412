/*
 * Forms the writing side of the transfer interface. Transfer hands each field to SerializeTraits,
 * and plain values and arrays reach m_Cache through TransferBasicData and TransferSTLStyleArray.
 * InitWrite has to come before the first field and CompleteWriting after the last. Names and flags
 * are dropped, so a reader must ask for the same fields in the same order.
 */
#pragma once

// Writes every field a transfer routine names to a byte stream, in order,
// little-endian, with the alignments the routine asks for.

#include <type_traits>

#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/SerializeTraits.h"

class BinaryTransferWriter
{
public:
    BinaryTransferWriter() = default;

    void SetOptions(UInt32 options) { m_Options = options; }
    UInt32 GetOptions() const { return m_Options; }
    bool IsOptionSet(UInt32 option) const { return (m_Options & option) != 0; }
    void SetUserData(void* data) { m_UserData = data; }
    void* GetUserData() const { return m_UserData; }

    // Compile-time answers under the names BinaryTransferReader also uses, so one routine serves
    // both. TextAsset::TransferName, for one, assigns m_Name only when IsReading is true.
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return false; }

    CacheWrapWriter& GetCachedWriter() { return m_Cache; }
    void InitWrite(CacheWriterBase& writer, UInt32 options)
    {
        m_Options = options;
        m_Cache.InitWrite(writer);
    }
    bool CompleteWriting() { return m_Cache.CompleteWriting(); }

    template<class T>
    void Transfer(T& data, const char*, int = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template<class T>
    void TransferWithTypeString(T& data, const char*, const char*, int = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template<class T>
    void TransferBasicData(T& data)
    {
        m_Cache.WriteValue(data);
    }

    template<class Container>
    void TransferSTLStyleArray(Container& data, int = kNoTransferFlags)
    {
        typedef typename ContainerElement<Container>::type Element;
        // The count goes first and no padding is added here: three 2-byte elements take 4 + 6 = 10
        // bytes, and aligning is left to a separate Align call.
        SInt32 size = (SInt32)data.size();
        m_Cache.WriteValue(size);
        if constexpr (IsContiguous<Container>::value && SerializeTraits<Element>::kIsBasicType)
        {
            if (size)
                m_Cache.WriteDirect(data.data(), (size_t)size * sizeof(Element));
        }
        else if constexpr (IsContiguous<Container>::value)
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
        else
        {
            // Set keys and map pairs are const in place; write from a copy.
            for (auto& element : data)
            {
                Element copy = element;
                Transfer(copy, "data");
            }
        }
    }

    void Align() { m_Cache.Align(); }
    void SetVersion(int) {}

    // Raw byte blocks: the count here, the bytes in the body.
    void TransferTypeless(SInt32* byteSize, const char*, int = kNoTransferFlags) { m_Cache.WriteValue(*byteSize); }
    void TransferTypelessData(SInt32 byteSize, const void* data)
    {
        // Writes neither bytes nor padding for a count of zero or less, just as the reader's
        // TransferTypelessData returns before its Align. Both must agree or later fields shift.
        if (byteSize <= 0)
            return;
        m_Cache.WriteDirect(data, (size_t)byteSize);
        m_Cache.Align();
    }

    // A persistent reference as (m_FileID, m_PathID); see PPtrTransfer.h.
    void TransferReference(SInt32& instanceID);

private:
    // Decides how an array is written: vectors and strings in place, in one block if the elements
    // are basic, and other containers through element copies.
    template<class C>
    struct IsContiguous : std::false_type
    {
    };
    template<class T, class A>
    struct IsContiguous<std::vector<T, A>> : std::true_type
    {
    };
    template<class C, class Tr, class A>
    struct IsContiguous<std::basic_string<C, Tr, A>> : std::true_type
    {
    };

    CacheWrapWriter m_Cache;
    UInt32 m_Options = 0;
    // Only kept and handed back; the writer neither reads nor frees it.
    void* m_UserData = nullptr;
};

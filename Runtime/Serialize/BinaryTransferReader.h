#pragma once

// Reads back what BinaryTransferWriter wrote. Every count read from the
// stream is checked against the bytes left in the object's range before a
// container is sized by it.

#include <type_traits>

#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializeTraits.h"

class BinaryTransferReader
{
public:
    BinaryTransferReader() = default;

    void SetOptions(UInt32 options) { m_Options = options; }
    UInt32 GetOptions() const { return m_Options; }
    bool IsOptionSet(UInt32 option) const { return (m_Options & option) != 0; }
    void SetUserData(void* data) { m_UserData = data; }
    void* GetUserData() const { return m_UserData; }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return false; }

    CacheWrapReader& GetCachedReader() { return m_Cache; }
    void InitRead(CacheReaderBase& reader, size_t position, size_t size, UInt32 options, size_t alignOrigin = 0)
    {
        m_Options = options;
        m_Cache.InitRead(reader, position, size, alignOrigin);
    }
    size_t End() { return m_Cache.End(); }
    // True once the stream ran out or a count was impossible: the object's
    // data cannot be trusted.
    bool HasFailed() const { return m_Cache.IsOutOfRange(); }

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
        if constexpr (std::is_same<T, bool>::value)
        {
            // A stored byte other than 0 or 1 must not become an invalid bool.
            UInt8 byte;
            m_Cache.ReadValue(byte);
            data = byte != 0;
        }
        else
            m_Cache.ReadValue(data);
    }

    template<class Container>
    void TransferSTLStyleArray(Container& data, int = kNoTransferFlags)
    {
        typedef typename ContainerElement<Container>::type Element;
        if (m_Cache.IsResourceImageActive())
        {
            TransferResourceImageArray(data);
            return;
        }
        SInt32 size;
        if (!ReadElementCount(size, SerializeTraits<Element>::MinStreamSize()))
        {
            data.clear();
            return;
        }
        if constexpr (IsContiguous<Container>::value)
        {
            data.resize((size_t)size);
            if constexpr (SerializeTraits<Element>::kIsBasicType)
            {
                if (size)
                    m_Cache.ReadDirect(&data[0], (size_t)size * sizeof(Element));
            }
            else
            {
                for (auto& element : data)
                    Transfer(element, "data");
            }
        }
        else
        {
            data.clear();
            for (SInt32 i = 0; i < size && !HasFailed(); i++)
            {
                Element element{};
                Transfer(element, "data");
                data.insert(data.end(), std::move(element));
            }
        }
    }

    void Align() { m_Cache.Align(); }
    void SetVersion(int) {}

    // Raw byte blocks: TransferTypeless reads the count (0 when it cannot be
    // right), TransferTypelessData the bytes, or skips them for a null dst.
    void TransferTypeless(SInt32* byteSize, const char*, int = kNoTransferFlags)
    {
        if (!ReadElementCount(*byteSize, 1))
            *byteSize = 0;
    }
    void TransferTypelessData(SInt32 byteSize, void* data)
    {
        if (byteSize <= 0)
            return;
        if (data)
            m_Cache.ReadDirect(data, (size_t)byteSize);
        else
            m_Cache.Skip((size_t)byteSize);
        m_Cache.Align();
    }

    // Raw bytes mapped from the file instead of copied, for large blocks
    // that are loaded far more often than read (a texture's pixels), with
    // `readable` bytes after them that may be read too. Null, reading
    // nothing, where they cannot be mapped: TransferTypelessData then
    // copies them.
    UInt8* MapTypelessData(SInt32 byteSize, size_t readable, FileMapping& mapping)
    {
        if (byteSize <= 0)
            return nullptr;
        UInt8* data = m_Cache.MapDirect((size_t)byteSize, readable, mapping);
        if (data != nullptr)
            m_Cache.Align();
        return data;
    }

    void TransferReference(SInt32& instanceID);

    // Reads an element count and checks it against the bytes left.
    bool ReadElementCount(SInt32& count, size_t minElementSize);

private:
    template<class Container>
    void TransferResourceImageArray(Container& data)
    {
        SInt32 size = 0, offset = 0;
        m_Cache.ReadValue(size);
        m_Cache.ReadValue(offset);
        typedef typename ContainerElement<Container>::type Element;
        if constexpr (IsContiguous<Container>::value && sizeof(Element) == 1 &&
                      !std::is_same<Element, char>::value)
        {
            UInt8* bytes = size >= 0 && offset >= 0 ? m_Cache.FetchResourceImage((size_t)offset, (size_t)size) : nullptr;
            if (bytes)
            {
                data.resize((size_t)size);
                if (size)
                    std::memcpy(&data[0], bytes, (size_t)size);
            }
        }
        m_Cache.ClearActiveResourceImage();
    }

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

    CacheWrapReader m_Cache;
    UInt32 m_Options = 0;
    void* m_UserData = nullptr;
};

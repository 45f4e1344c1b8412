/*
 * Maps a field type to a few static facts and one static Transfer that tells a visitor how to walk
 * it. A visitor looks up SerializeTraits for the field: the primary template hands control to the
 * class's own Transfer, scalars go to TransferBasicData, and containers go to
 * TransferSTLStyleArray, from where the visitor comes back for the elements. One routine thus
 * serves any visitor that offers these methods, and the order of its calls is the order in which
 * fields are visited. Changing an order or an Align call here changes the layout for every type
 * that uses it.
 */
#pragma once

// How each field type is transferred, for every visitor. A class type
// describes itself with DECLARE_SERIALIZE (its type name and a Transfer
// template); scalars, strings, pairs and the standard containers are
// described here once.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

// Declares the type name and the transfer routine of a serializable class.
#define DECLARE_SERIALIZE(TypeName)                             \
    static const char* GetTypeString() { return #TypeName; }    \
    static bool MightContainPPtr() { return true; }             \
    template<class TransferFunction>                            \
    void Transfer(TransferFunction& transfer);

// The same for a class that holds no persistent references, so the
// reference walker can skip it.
#define DECLARE_SERIALIZE_NO_PPTR(TypeName)                     \
    static const char* GetTypeString() { return #TypeName; }    \
    static bool MightContainPPtr() { return false; }            \
    template<class TransferFunction>                            \
    void Transfer(TransferFunction& transfer);

// The member's spelling becomes the field name, so renaming a member changes the name visitors are
// given. The enclosing function must call its visitor transfer.
#define TRANSFER(x) transfer.Transfer(x, #x)

// Used for any type without a specialisation below, so T has to supply GetTypeString,
// MightContainPPtr and Transfer, as the two macros declare them.
template<class T>
struct SerializeTraits
{
    typedef T value_type;
    static const char* GetTypeString() { return T::GetTypeString(); }
    static bool MightContainPPtr() { return T::MightContainPPtr(); }
    // Fewest stream bytes one value can take; bounds hostile element counts.
    static size_t MinStreamSize() { return 1; }
    static const bool kIsBasicType = false;
    static const bool kAlignAfterArray = false;

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template<class T>
struct SerializeTraitsForBasicType
{
    typedef T value_type;
    static bool MightContainPPtr() { return false; }
    static size_t MinStreamSize() { return sizeof(T); }
    static const bool kIsBasicType = true;
    // Arrays of 1- and 2-byte values are followed by an alignment.
    static const bool kAlignAfterArray = sizeof(T) < 4;

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

#define TAVRO_BASIC_SERIALIZE_TRAITS(CType, Name)                                           \
    template<>                                                                              \
    struct SerializeTraits<CType> : public SerializeTraitsForBasicType<CType>               \
    {                                                                                       \
        static const char* GetTypeString() { return Name; }                                 \
    };

// char, SInt8 and UInt8 are three distinct types in C++, so each needs its own row. A scalar that
// is not listed, such as wchar_t, falls to the primary template and does not compile when used.
TAVRO_BASIC_SERIALIZE_TRAITS(float, "float")
TAVRO_BASIC_SERIALIZE_TRAITS(double, "double")
TAVRO_BASIC_SERIALIZE_TRAITS(SInt32, "SInt32")
TAVRO_BASIC_SERIALIZE_TRAITS(UInt32, "UInt32")
TAVRO_BASIC_SERIALIZE_TRAITS(SInt64, "SInt64")
TAVRO_BASIC_SERIALIZE_TRAITS(UInt64, "UInt64")
TAVRO_BASIC_SERIALIZE_TRAITS(SInt16, "SInt16")
TAVRO_BASIC_SERIALIZE_TRAITS(UInt16, "UInt16")
TAVRO_BASIC_SERIALIZE_TRAITS(SInt8, "SInt8")
TAVRO_BASIC_SERIALIZE_TRAITS(UInt8, "UInt8")
TAVRO_BASIC_SERIALIZE_TRAITS(char, "char")
TAVRO_BASIC_SERIALIZE_TRAITS(bool, "bool")

#undef TAVRO_BASIC_SERIALIZE_TRAITS

// Marks a container transfer; visitors overload TransferSTLStyleArray on it.
template<class T>
struct SerializeTraitsForContainer
{
    // The answer comes from the element type, not from the contents: vector<vector<float>> asks
    // vector<float>, which asks float and gets false, even before any element exists.
    static bool MightContainPPtr() { return SerializeTraits<typename T::value_type>::MightContainPPtr(); }
    static size_t MinStreamSize() { return 4; }
    static const bool kIsBasicType = false;
    static const bool kAlignAfterArray = false;
};

// Every char string, whatever its allocator, is a "string".
template<class Tr, class A>
struct SerializeTraits<std::basic_string<char, Tr, A>>
    : public SerializeTraitsForContainer<std::basic_string<char, Tr, A>>
{
    typedef std::basic_string<char, Tr, A> value_type;
    static const char* GetTypeString() { return "string"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kHideInEditorMask);
        // The same rule as for a vector of char, whose kAlignAfterArray is true, written without
        // the test.
        transfer.Align();
    }
};

template<class T, class A>
struct SerializeTraits<std::vector<T, A>> : public SerializeTraitsForContainer<std::vector<T, A>>
{
    typedef std::vector<T, A> value_type;
    static const char* GetTypeString() { return "vector"; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kNoTransferFlags);
        // The element size decides: vector<SInt16> aligns after its last element because 2 < 4,
        // while vector<SInt32> does not because 4 < 4 is false.
        if (SerializeTraits<T>::kAlignAfterArray)
            transfer.Align();
    }
};

template<class T, class C, class A>
struct SerializeTraits<std::set<T, C, A>> : public SerializeTraitsForContainer<std::set<T, C, A>>
{
    typedef std::set<T, C, A> value_type;
    static const char* GetTypeString() { return "set"; }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kNoTransferFlags);
        if (SerializeTraits<T>::kAlignAfterArray)
            transfer.Align();
    }
};

template<class F, class S>
struct SerializeTraits<std::pair<F, S>>
{
    typedef std::pair<F, S> value_type;
    static const char* GetTypeString() { return "pair"; }
    static bool MightContainPPtr()
    {
        // One side is enough to have the whole pair walked; the reference walk then skips the
        // other side by its own test.
        return SerializeTraits<F>::MightContainPPtr() || SerializeTraits<S>::MightContainPPtr();
    }
    // A pair adds nothing of its own, so the minimum is the sum: pair<SInt32, SInt16> takes at
    // least 4 + 2 = 6 bytes.
    static size_t MinStreamSize() { return SerializeTraits<F>::MinStreamSize() + SerializeTraits<S>::MinStreamSize(); }
    static const bool kIsBasicType = false;
    static const bool kAlignAfterArray = false;

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

template<class K, class V, class C, class A>
struct SerializeTraits<std::map<K, V, C, A>> : public SerializeTraitsForContainer<std::map<K, V, C, A>>
{
    typedef std::map<K, V, C, A> value_type;
    static const char* GetTypeString() { return "map"; }
    // Hides the container version, which would ask about pair<const K, V>; a const scalar key
    // matches none of the scalar specialisations and would not compile.
    static bool MightContainPPtr() { return SerializeTraits<std::pair<K, V>>::MightContainPPtr(); }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        // No alignment test is needed, as the elements are pairs and their kAlignAfterArray is
        // false.
        transfer.TransferSTLStyleArray(data, kNoTransferFlags);
    }
};

// Element access shared by the visitors: a map's elements are transferred as
// non-const pairs, a set's as copies.
template<class Container>
struct ContainerElement
{
    typedef typename Container::value_type type;
};
template<class K, class V, class C, class A>
struct ContainerElement<std::map<K, V, C, A>>
{
    // The key loses its const because Transfer takes both members of the pair by non-const
    // reference.
    typedef std::pair<K, V> type;
};

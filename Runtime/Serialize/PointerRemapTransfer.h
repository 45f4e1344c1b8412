/*
 * Walks an object's fields through SerializeTraits and turns back at any type whose
 * MightContainPPtr is false, so plain data costs no visit. Transfer handles one field and
 * TransferSTLStyleArray the elements of a container; both go down through the traits, and a
 * reference reaches the functor by way of TransferReference. SetGenerateIDFunctor has to be called
 * before the walk, or references are passed over. Meta flags pile up on a stack on the way down
 * and come off on the way back.
 */
#pragma once

// Visits every persistent reference of a transfer routine, in transfer
// order, and lets a functor decide each reference's new instance ID.

#include <type_traits>
#include <vector>

#include "Runtime/Serialize/SerializeTraits.h"

class GenerateIDFunctor
{
public:
    virtual SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) = 0;
    virtual ~GenerateIDFunctor() {}
};

class PointerRemapTransfer
{
public:
    // With writeBack false the functor still sees each reference, but its answer is dropped.
    PointerRemapTransfer(UInt32 options, bool writeBack);

    UInt32 GetOptions() const { return m_Options; }
    bool IsOptionSet(UInt32 option) const { return (m_Options & option) != 0; }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }
    static constexpr bool IsTypeTreeTransfer() { return false; }

    // The functor is not owned here and must live as long as the walk.
    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    bool IsWriteBack() const { return m_WriteBack; }

    void PushMetaFlags(int flags);
    void PopMetaFlags();
    int GetCurrentMetaFlags() const { return m_CurrentFlags; }

    template<class T>
    void Transfer(T& data, const char*, int metaFlags = kNoTransferFlags)
    {
        if (!SerializeTraits<T>::MightContainPPtr())
            return;
        // Push and pop hang on the same test, which keeps the stack balanced. Under a parent with
        // 0x40, a field with 0x1000 is walked with 0x1040.
        if (metaFlags)
            PushMetaFlags(metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags)
            PopMetaFlags();
    }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, int metaFlags = kNoTransferFlags)
    {
        Transfer(data, name, metaFlags);
    }
    template<class T>
    void TransferBasicData(T&)
    {
    }

    template<class Container>
    void TransferSTLStyleArray(Container& data, int metaFlags = kNoTransferFlags)
    {
        // For a map this is pair<K, V> while value_type is pair<const K, V>; that difference is
        // how the second branch below recognises a map.
        typedef typename ContainerElement<Container>::type Element;
        if (!SerializeTraits<Element>::MightContainPPtr())
            return;
        for (auto& element : data)
        {
            if constexpr (IsSet<Container>::value)
            {
                // Set keys are const: walked, never written back.
                Element copy = element;
                Transfer(copy, "data", metaFlags);
            }
            else if constexpr (!std::is_same<typename Container::value_type, Element>::value)
            {
                // Map keys stay; values are remapped in place.
                Element copy = element;
                Transfer(copy, "data", metaFlags);
                if (m_WriteBack)
                    element.second = copy.second;
            }
            else
                Transfer(element, "data", metaFlags);
        }
    }

    void Align() {}
    void SetVersion(int) {}
    void TransferTypeless(SInt32*, const char*, int = kNoTransferFlags) {}
    void TransferTypelessData(SInt32, const void*) {}

    void TransferReference(SInt32& instanceID);

private:
    template<class C>
    struct IsSet : std::false_type
    {
    };
    template<class T, class C, class A>
    struct IsSet<std::set<T, C, A>> : std::true_type
    {
    };

    GenerateIDFunctor* m_Functor;
    std::vector<SInt32> m_MetaFlags;
    SInt32 m_CurrentFlags;
    UInt32 m_Options;
    bool m_WriteBack;
};

#pragma once

// Builds the TypeTree of a transfer routine: every field becomes a node with
// its name, type name, stream byte size and meta flags.

#include <string>

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

class TypeTreeTransfer
{
public:
    // The tree is filled from a fresh root; base and size describe the object
    // so that nodes inside it get their byte offsets.
    TypeTreeTransfer(TypeTree& root, UInt32 options, void* objectBase, SInt32 objectSize);

    UInt32 GetOptions() const { return m_Options; }
    bool IsOptionSet(UInt32 option) const { return (m_Options & option) != 0; }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return true; }

    void BeginField(const char* name, const char* typeName, void* dataPtr, int metaFlags);
    void EndField();
    void BeginArray(const char* name, const char* typeName, SInt32* sizePtr, int metaFlags);
    void EndArray();
    void Align();
    void SetVersion(int version);
    void SetLeafByteSize(SInt32 size);
    TypeTree* GetActiveNode() { return m_Current; }

    template<class T>
    void Transfer(T& data, const char* name, int metaFlags = kNoTransferFlags)
    {
        BeginField(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndField();
    }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, int metaFlags = kNoTransferFlags)
    {
        BeginField(name, typeName, &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndField();
    }
    template<class T>
    void TransferBasicData(T&)
    {
        SetLeafByteSize((SInt32)sizeof(T));
    }

    template<class Container>
    void TransferSTLStyleArray(Container&, int metaFlags = kNoTransferFlags)
    {
        typedef typename ContainerElement<Container>::type Element;
        SInt32 size = 0;
        BeginArray("Array", "Array", &size, metaFlags);
        Element element{};
        Transfer(element, "data");
        EndArray();
    }

    void TransferTypeless(SInt32* byteSize, const char* name, int metaFlags = kNoTransferFlags);
    void TransferTypelessData(SInt32 byteSize, const void* data);

    void TransferReference(SInt32& instanceID);

private:
    TypeTree* m_Root;
    TypeTree* m_Current;
    UInt32 m_Options;
    char* m_ObjectBase;
    SInt32 m_ObjectSize;
    SInt32 m_NextIndex;
    bool m_TypelessPending;
};

// Builds the tree of a whole value: root "Base" of the value's type.
template<class T>
void GenerateTypeTreeOf(T& value, TypeTree& tree, UInt32 options = 0)
{
    tree.Clear();
    TypeTreeTransfer transfer(tree, options, &value, (SInt32)sizeof(T));
    transfer.BeginField("Base", SerializeTraits<T>::GetTypeString(), &value, 0);
    SerializeTraits<T>::Transfer(value, transfer);
    transfer.EndField();
}

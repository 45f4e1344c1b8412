/*
 * Records a tree by running transfer code: opening a field appends a node below the current one,
 * closing it returns to the father and adds up the size. m_Current is the open node, null before
 * the root is opened and after it is closed, so each BeginField needs its EndField. Field values
 * are not stored, just names, types, sizes, flags and positions.
 */
#include "Runtime/Serialize/TypeTreeTransfer.h"

TypeTreeTransfer::TypeTreeTransfer(TypeTree& root, UInt32 options, void* objectBase, SInt32 objectSize)
    : m_Root(&root), m_Current(nullptr), m_Options(options), m_ObjectBase(static_cast<char*>(objectBase)),
      m_ObjectSize(objectSize), m_NextIndex(0), m_TypelessPending(false)
{
}

void TypeTreeTransfer::BeginField(const char* name, const char* typeName, void* dataPtr, int metaFlags)
{
    TypeTree* node;
    if (m_Current == nullptr)
    {
        node = m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        m_Current->m_Children.emplace_back();
        node = &m_Current->m_Children.back();
        node->m_Father = m_Current;
        // A child inherits its father's flags, except the mark for aligned children, which travels
        // the other way in EndField.
        node->m_MetaFlag = (m_Current->m_MetaFlag | metaFlags) & ~kHasAlignedChildFlag;
    }
    node->m_Type = typeName;
    node->m_Name = name;
    node->m_ByteSize = 0;
    if ((node->m_MetaFlag & kNoIndexFlag) && (m_Options & kTypeTreeNoIndexForFlagged))
        node->m_Index = -1;
    else
        node->m_Index = m_NextIndex++;
    // Data inside the object gets a byte offset; for data outside it, or a null pointer, the field
    // is left as it was.
    char* data = static_cast<char*>(dataPtr);
    if (m_ObjectBase && data && data >= m_ObjectBase && data - m_ObjectBase < m_ObjectSize)
        node->m_ByteOffset = (SInt32)(data - m_ObjectBase);
    node->m_DirectPtr = dataPtr;
    m_Current = node;
}

void TypeTreeTransfer::EndField()
{
    TypeTree* node = m_Current;
    TypeTree* father = node->m_Father;
    m_Current = father;
    if (father == nullptr)
        return;
    // -1 marks a size that is not fixed, and it sticks: children of 4 and 4 bytes give 8, and one
    // of -1 then makes the father -1 whatever follows.
    if (node->m_ByteSize == -1 || father->m_ByteSize == -1)
        father->m_ByteSize = -1;
    else
        father->m_ByteSize += node->m_ByteSize;
    if (node->m_MetaFlag & kHasAlignedChildFlag)
        father->m_MetaFlag |= kHasAlignedChildFlag;
}

void TypeTreeTransfer::BeginArray(const char* name, const char* typeName, SInt32* sizePtr, int metaFlags)
{
    BeginField(name, typeName, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    BeginField("size", "SInt32", sizePtr, 0);
    m_Current->m_ByteSize = 4;
    EndField();
}

void TypeTreeTransfer::EndArray()
{
    // The size must be set before closing, because EndField passes it on to the father.
    m_Current->m_ByteSize = -1;
    EndField();
}

void TypeTreeTransfer::Align()
{
    if (m_Current == nullptr || m_Current->m_Children.empty())
        return;
    // The flag goes on the child added last, so Align belongs after that field's EndField.
    m_Current->m_Children.back().m_MetaFlag |= kAlignAfterFlag;
    m_Current->m_MetaFlag |= kHasAlignedChildFlag;
}

void TypeTreeTransfer::SetVersion(int version)
{
    if (m_Current)
        m_Current->m_Version = version;
}

void TypeTreeTransfer::SetLeafByteSize(SInt32 size)
{
    if (m_Current)
        m_Current->m_ByteSize = size;
}

void TypeTreeTransfer::TransferTypeless(SInt32* byteSize, const char* name, int metaFlags)
{
    BeginArray(name, "TypelessData", byteSize, metaFlags);
    BeginField("data", "UInt8", nullptr, metaFlags);
    m_Current->m_ByteSize = 1;
    EndField();
    m_TypelessPending = true;
    m_Current->m_ByteSize = -1;
    EndField();
    Align();
}

void TypeTreeTransfer::TransferTypelessData(SInt32, const void*)
{
    m_TypelessPending = false;
}

void TypeTreeTransfer::TransferReference(SInt32&)
{
    // A reference appears as two integer fields; the locals merely stand in for their data, and
    // the ID passed in is not used.
    SInt32 fileID = 0;
    SInt32 pathID = 0;
    Transfer(fileID, "m_FileID");
    Transfer(pathID, "m_PathID");
}

#pragma once

// The description of one serialized field and, through its children, of the
// fields inside it. The root describes a whole object: type = class name,
// name = "Base".

#include <list>
#include <string>

#include "Runtime/Serialize/SerializationTypes.h"

class TypeTree
{
public:
    typedef std::list<TypeTree> TypeTreeList;

    TypeTree();
    // Copy construction keeps byte offset and direct pointer too; assignment
    // keeps the target's own.
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);

    // Resets to a fresh node without children.
    void Clear();

    TypeTreeList m_Children;
    TypeTree* m_Father;
    std::string m_Type;
    std::string m_Name;
    SInt32 m_ByteSize;
    SInt32 m_Index;
    SInt32 m_IsArray;
    SInt32 m_Version;
    SInt32 m_MetaFlag;
    SInt32 m_ByteOffset;
    void* m_DirectPtr;

    // Depth of the deepest node below this one (0 for a leaf).
    int GetDepth() const;
};

// Same shape and, node by node, equal byte size, name, type, version and
// align-after bit.
bool CompareTypeTrees(const TypeTree& a, const TypeTree& b);

// Child at a dotted path of field names, or null.
const TypeTree* FindTypeTreeChildByPath(const TypeTree& tree, const std::string& path);

// A readable dump, one node per line, for messages and tests.
std::string TypeTreeToString(const TypeTree& tree);

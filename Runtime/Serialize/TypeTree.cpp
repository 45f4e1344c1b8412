/*
 * Implements the node that describes a serialized field, with copying, comparing, path lookup and
 * a text dump, mostly by recursion over the child lists. Children live by value in a std::list, so
 * a node's address stays put while siblings are added and father pointers can refer to it. Copying
 * and assigning must rewrite those pointers, since copied children sit at new addresses.
 */
#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Utilities/Word.h"

TypeTree::TypeTree()
    : m_Father(nullptr), m_ByteSize(-1), m_Index(-1), m_IsArray(0), m_Version(1), m_MetaFlag(0), m_ByteOffset(-1),
      m_DirectPtr(nullptr)
{
}

// The list copy runs this constructor for every descendant, so each level repairs the father
// pointers of its own children. The copy itself starts without a father.
TypeTree::TypeTree(const TypeTree& other)
    : m_Children(other.m_Children), m_Father(nullptr), m_Type(other.m_Type), m_Name(other.m_Name),
      m_ByteSize(other.m_ByteSize), m_Index(other.m_Index), m_IsArray(other.m_IsArray), m_Version(other.m_Version),
      m_MetaFlag(other.m_MetaFlag), m_ByteOffset(other.m_ByteOffset), m_DirectPtr(other.m_DirectPtr)
{
    for (TypeTree& child : m_Children)
        child.m_Father = this;
}

// Father, byte offset and direct pointer stay the target's own. Reused children keep their offset
// and pointer too, while those added by push_back are copy-constructed and take the source's.
TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    // Existing children are reused, surplus ones dropped, missing ones added.
    auto mine = m_Children.begin();
    auto theirs = other.m_Children.begin();
    for (; mine != m_Children.end() && theirs != other.m_Children.end(); ++mine, ++theirs)
        *mine = *theirs;
    m_Children.erase(mine, m_Children.end());
    for (; theirs != other.m_Children.end(); ++theirs)
        m_Children.push_back(*theirs);
    for (TypeTree& child : m_Children)
        child.m_Father = this;
    return *this;
}

void TypeTree::Clear()
{
    *this = TypeTree();
    // Assignment skips these three fields, so they are reset by hand.
    m_ByteOffset = -1;
    m_DirectPtr = nullptr;
    m_Father = nullptr;
}

int TypeTree::GetDepth() const
{
    int deepest = 0;
    for (const TypeTree& child : m_Children)
        deepest = std::max(deepest, child.GetDepth() + 1);
    return deepest;
}

bool CompareTypeTrees(const TypeTree& a, const TypeTree& b)
{
    // The child counts are compared before the loop, which is why it can advance both iterators
    // and test just one. Index and array flag do not take part.
    if (a.m_ByteSize != b.m_ByteSize || a.m_Name != b.m_Name || a.m_Type != b.m_Type ||
        a.m_Version != b.m_Version || (a.m_MetaFlag & kAlignAfterFlag) != (b.m_MetaFlag & kAlignAfterFlag) ||
        a.m_Children.size() != b.m_Children.size())
        return false;
    auto i = a.m_Children.begin();
    auto j = b.m_Children.begin();
    for (; i != a.m_Children.end(); ++i, ++j)
    {
        if (!CompareTypeTrees(*i, *j))
            return false;
    }
    return true;
}

const TypeTree* FindTypeTreeChildByPath(const TypeTree& tree, const std::string& path)
{
    const TypeTree* node = &tree;
    size_t start = 0;
    while (true)
    {
        // For "a.b" the first pass takes "a" and moves start to 2; the second takes "b", finds no
        // further dot and returns that node. The root's own name is not part of the path, and
        // among equal names the first child wins.
        size_t dot = path.find('.', start);
        std::string segment = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const TypeTree* found = nullptr;
        for (const TypeTree& child : node->m_Children)
        {
            if (child.m_Name == segment)
            {
                found = &child;
                break;
            }
        }
        if (found == nullptr)
            return nullptr;
        node = found;
        if (dot == std::string::npos)
            return node;
        start = dot + 1;
    }
}

namespace
{
void AppendNode(const TypeTree& node, int depth, std::string& out)
{
    out.append((size_t)depth * 2, ' ');
    out += FormatToString("%s %s // ByteSize{%d}, Index{%d}, IsArray{%d}, MetaFlag{%x}\n", node.m_Type.c_str(),
                          node.m_Name.c_str(), node.m_ByteSize, node.m_Index, node.m_IsArray, node.m_MetaFlag);
    for (const TypeTree& child : node.m_Children)
        AppendNode(child, depth + 1, out);
}
} // namespace

std::string TypeTreeToString(const TypeTree& tree)
{
    std::string out;
    AppendNode(tree, 0, out);
    return out;
}

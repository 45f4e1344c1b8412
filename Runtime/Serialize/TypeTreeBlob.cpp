/*
 * Turns a type tree into a flat block of fixed-size node records plus one string buffer, and back.
 * Writing lists the nodes depth first and gathers their strings before anything goes out, since
 * the header carries both sizes. Reading checks the counts, loads the records and the buffer, then
 * rebuilds the nesting from the records' depths alone.
 */
#include "Runtime/Serialize/TypeTreeBlob.h"

#include <map>

namespace
{
struct FlatNode
{
    const TypeTree* node;
    int depth;
};

// A father goes in before its children and siblings keep their order, which lets the reader
// rebuild the tree from depths. The entries point into the tree, so it must not change while the
// list is in use.
void Flatten(const TypeTree& node, int depth, std::vector<FlatNode>& out)
{
    out.push_back({&node, depth});
    for (const TypeTree& child : node.m_Children)
        Flatten(child, depth + 1, out);
}

// Each distinct text is stored once. With an empty buffer, "int" gets offset 0, "x" gets 4 because
// of the NUL, and a second "int" gets 0 again.
SInt32 InternString(const std::string& text, std::string& buffer, std::map<std::string, SInt32>& offsets)
{
    auto found = offsets.find(text);
    if (found != offsets.end())
        return found->second;
    SInt32 offset = (SInt32)buffer.size();
    buffer += text;
    buffer.push_back('\0');
    offsets[text] = offset;
    return offset;
}

bool StringAt(const UInt8* buffer, size_t size, SInt32 offset, std::string& out)
{
    if (offset < 0 || (size_t)offset >= size)
        return false;
    // The search is bounded by the rest of the buffer, so an unterminated last string is refused
    // instead of being read past the end.
    const void* nul = std::memchr(buffer + offset, 0, size - (size_t)offset);
    if (nul == nullptr)
        return false;
    out.assign(reinterpret_cast<const char*>(buffer + offset),
               (size_t)(static_cast<const UInt8*>(nul) - (buffer + offset)));
    return true;
}
} // namespace

void WriteTypeTreeBlob(const TypeTree& tree, MetadataWriter& writer)
{
    std::vector<FlatNode> nodes;
    Flatten(tree, 0, nodes);
    std::string buffer;
    std::map<std::string, SInt32> offsets;
    std::vector<std::pair<SInt32, SInt32>> names;
    for (const FlatNode& flat : nodes)
    {
        SInt32 type = InternString(flat.node->m_Type, buffer, offsets);
        SInt32 name = InternString(flat.node->m_Name, buffer, offsets);
        names.push_back({type, name});
    }
    writer.WriteSInt32((SInt32)nodes.size());
    writer.WriteSInt32((SInt32)buffer.size());
    for (size_t i = 0; i < nodes.size(); i++)
    {
        const TypeTree& node = *nodes[i].node;
        writer.WriteUInt16((UInt16)node.m_Version);
        writer.WriteUInt8((UInt8)nodes[i].depth);
        writer.WriteUInt8((UInt8)(node.m_IsArray ? 1 : 0));
        writer.WriteSInt32(names[i].first);
        writer.WriteSInt32(names[i].second);
        writer.WriteSInt32(node.m_ByteSize);
        writer.WriteSInt32(node.m_Index);
        writer.WriteSInt32(node.m_MetaFlag);
    }
    writer.WriteBytes(buffer.data(), buffer.size());
}

bool ReadTypeTreeBlob(MetadataReader& reader, TypeTree& tree, int maxDepth)
{
    // 2 + 1 + 1 + 5 * 4 bytes. Dividing what remains by it caps the count before the vector is
    // allocated: with 50 bytes left, 3 nodes are refused.
    const size_t kNodeSize = 24;
    SInt32 nodeCount = reader.ReadSInt32();
    SInt32 bufferSize = reader.ReadSInt32();
    if (reader.Failed() || nodeCount < 1 || bufferSize < 0 || (size_t)nodeCount > reader.GetRemaining() / kNodeSize)
        return false;

    struct StoredNode
    {
        UInt16 version;
        UInt8 depth;
        UInt8 isArray;
        SInt32 typeOffset, nameOffset, byteSize, index, metaFlags;
    };
    std::vector<StoredNode> stored((size_t)nodeCount);
    for (StoredNode& n : stored)
    {
        n.version = reader.ReadUInt16();
        n.depth = reader.ReadUInt8();
        n.isArray = reader.ReadUInt8();
        n.typeOffset = reader.ReadSInt32();
        n.nameOffset = reader.ReadSInt32();
        n.byteSize = reader.ReadSInt32();
        n.index = reader.ReadSInt32();
        n.metaFlags = reader.ReadSInt32();
    }
    const UInt8* buffer = reader.ReadBytes((size_t)bufferSize);
    if (reader.Failed() || buffer == nullptr)
        return false;

    std::vector<TypeTree*> path;
    // Failures above leave the caller's tree untouched; from here on a failure leaves it partly
    // filled.
    tree.Clear();
    for (size_t i = 0; i < stored.size(); i++)
    {
        const StoredNode& n = stored[i];
        TypeTree* node;
        if (i == 0)
        {
            if (n.depth != 0)
                return false;
            node = &tree;
        }
        else
        {
            // A node opens at most one level below the previous one, never at
            // the root's level, and never deeper than the limit.
            if (n.depth == 0 || n.depth > path.size() || n.depth > maxDepth)
                return false;
            // path[d] is the last node seen at depth d, so cutting the path to the new node's
            // depth leaves its father at the end. For depths 0, 1, 2, 1 the fourth node cuts three
            // entries to one and lands under the root.
            path.resize(n.depth);
            TypeTree* father = path.back();
            father->m_Children.emplace_back();
            node = &father->m_Children.back();
            node->m_Father = father;
        }
        if (!StringAt(buffer, (size_t)bufferSize, n.typeOffset, node->m_Type) ||
            !StringAt(buffer, (size_t)bufferSize, n.nameOffset, node->m_Name))
            return false;
        node->m_ByteSize = n.byteSize;
        node->m_Index = n.index;
        node->m_IsArray = n.isArray ? 1 : 0;
        node->m_MetaFlag = n.metaFlags;
        node->m_Version = n.version;
        path.push_back(node);
    }
    return true;
}

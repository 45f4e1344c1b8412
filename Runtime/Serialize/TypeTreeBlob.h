#pragma once

// The layout of a type tree inside a serialized file's metadata:
//   SInt32 node count, SInt32 string-buffer size,
//   per node in depth-first order (24 bytes): UInt16 version, UInt8 depth,
//   UInt8 is-array, SInt32 type offset, SInt32 name offset, SInt32 byte size,
//   SInt32 index, SInt32 meta flags;
//   then the string buffer (NUL-terminated names).
// The root has depth 0; every other node is one deeper than its father.

#include "Runtime/Serialize/MetadataStream.h"
#include "Runtime/Serialize/TypeTree.h"

void WriteTypeTreeBlob(const TypeTree& tree, MetadataWriter& writer);
// Fails on counts, offsets or depths that the block cannot hold.
bool ReadTypeTreeBlob(MetadataReader& reader, TypeTree& tree, int maxDepth);

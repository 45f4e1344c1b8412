#pragma once

// Merges vertices with identical positions (and, in the full form, matching
// skin records) and rewrites the index buffer to the merged vertices. The
// positions and skin records are compacted in place; remap[j] is the output
// vertex that input vertex j became. Returns true when vertices were merged.
//
// The 16-bit forms cannot index more than 65536 vertices: when the welded
// mesh would still need more, they report an error, leave the positions,
// skin records and indices unchanged, clear the remap and return false. The
// 32-bit forms have no such limit. An index that names no vertex, or skin
// records that do not match the vertex count, are refused the same way.

#include <cstdint>

#include "Runtime/Math/BoneInfluence.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices,
                  dynamic_array<uint16_t>& remap);
bool WeldVerticesWithSkin(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>& skin,
                          dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices,
                  dynamic_array<uint32_t>& remap);
bool WeldVerticesWithSkin(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>& skin,
                          dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap);

#pragma once

// Deforming one skinned mesh: the record a skinned renderer fills, and the
// routine that blends each vertex's bone matrices by its weights and moves
// its position, normal and tangent. The graphics device runs the routine on
// the job scheduler's workers (one job per record) or on the calling thread.

#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Matrix4x4.h"

struct SkinMeshInfo
{
    int bonesPerVertex = 4;          // 1, 2 or 4
    const void* influences = nullptr; // int32_t, TwoBoneInfluence or BoneInfluence per vertex
    int boneCount = 0;
    const void* inVertices = nullptr; // vertex stream 0
    void* outVertices = nullptr;      // the mapped VBO stream 0, or a CPU buffer
    int inStride = 0;
    int outStride = 0;
    int copyOffset = 0;               // a run copied unchanged per vertex (generic path)
    int copySize = 0;
    int normalOffset = 12;
    int tangentOffset = 24;
    bool hasNormals = false;
    bool hasTangents = false;
    int vertexCount = 0;
    // boneCount matrices, 64-byte aligned, owned by the record until Release.
    Matrix4x4f* skinMatrices = nullptr;
    MemLabelId memLabel = kMemSkinning;

    void AllocateBoneMatrices(int count);
    // Frees the skin matrices; a record without them does nothing.
    void Release();
};

// The vertices [first, first + count) of a record, sharing its skin
// matrices: the view is skinned like a record of its own but never released
// (the record it came from owns the matrices). Both bounds must lie within
// the record's vertices.
SkinMeshInfo SkinMeshInfoRange(const SkinMeshInfo& info, int first, int count);

// The packed kernels when the layout is the packed one (position, normal at
// 12, tangent at 24, no gaps), else the strided ones.
void DeformSkinnedMesh(SkinMeshInfo& info);
// False only for tangents without normals (the packed layout has no such
// form); true also when bones per vertex is not 1, 2 or 4 (nothing written).
bool DeformSkinnedMeshVector(SkinMeshInfo& info);
void DeformSkinnedMeshGeneric(SkinMeshInfo& info);

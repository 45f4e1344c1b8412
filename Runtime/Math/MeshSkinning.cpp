/*
 * Deforms mesh vertices by bone matrices, with one, two or four bones per vertex. The entry point
 * checks the vertex layout and sends tightly packed data to the NEON kernels; other layouts go to
 * a scalar template loop, which blends the matrices for each vertex and moves position, normal and
 * tangent with the result. The bone matrices must be allocated and filled before either path runs.
 * A mesh can also be cut into vertex ranges to be deformed separately.
 */
#include "Runtime/Math/MeshSkinning.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/BoneInfluence.h"
#include "Runtime/Math/VectorKernels.h"

// Frees the old block first, so a repeated call does not leak it. No constructor runs on the new
// memory, so the caller has to fill each matrix before deforming. A count of 0 leaves the pointer
// null.
void SkinMeshInfo::AllocateBoneMatrices(int count)
{
    Release();
    boneCount = count;
    if (count > 0)
        skinMatrices = static_cast<Matrix4x4f*>(
            MemAllocateAligned(size_t(count) * sizeof(Matrix4x4f), 64, memLabel, 0, __FILE__, __LINE__));
}

// Clearing the pointer makes a second call harmless.
void SkinMeshInfo::Release()
{
    if (skinMatrices != nullptr)
        MemFree(skinMatrices, memLabel);
    skinMatrices = nullptr;
}

namespace
{
struct Blended
{
    float m[16];
};

void Blend(const Matrix4x4f* bones, const int32_t& index, Blended& out)
{
    memcpy(out.m, bones[index].m_Data, sizeof(out.m));
}

// Weights are used as given and are expected to sum to 1. Weights 0.75 and 0.25 with x
// translations 0 and 4 give 1; a smaller sum would pull points towards the origin.
void Blend(const Matrix4x4f* bones, const TwoBoneInfluence& inf, Blended& out)
{
    const float* a = bones[inf.index0].m_Data;
    const float* b = bones[inf.index1].m_Data;
    for (int e = 0; e < 16; ++e)
        out.m[e] = a[e] * inf.weight0 + b[e] * inf.weight1;
}

void Blend(const Matrix4x4f* bones, const BoneInfluence& inf, Blended& out)
{
    const float* a = bones[inf.boneIndex[0]].m_Data;
    const float* b = bones[inf.boneIndex[1]].m_Data;
    const float* c = bones[inf.boneIndex[2]].m_Data;
    const float* d = bones[inf.boneIndex[3]].m_Data;
    for (int e = 0; e < 16; ++e)
        out.m[e] = a[e] * inf.weight[0] + b[e] * inf.weight[1] + c[e] * inf.weight[2] + d[e] * inf.weight[3];
}

// Unaligned vertex data is read and written through copies.
void MovePoint(const Blended& m, const uint8_t* in, uint8_t* out)
{
    float p[3], r[3];
    memcpy(p, in, 12);
    r[0] = m.m[0] * p[0] + m.m[4] * p[1] + m.m[8] * p[2] + m.m[12];
    r[1] = m.m[1] * p[0] + m.m[5] * p[1] + m.m[9] * p[2] + m.m[13];
    r[2] = m.m[2] * p[0] + m.m[6] * p[1] + m.m[10] * p[2] + m.m[14];
    memcpy(out, r, 12);
}

// The translation is left out because directions have no position. The result is not renormalised,
// so a scaling bone changes its length.
void MoveVector(const Blended& m, const uint8_t* in, uint8_t* out)
{
    float v[3], r[3];
    memcpy(v, in, 12);
    r[0] = m.m[0] * v[0] + m.m[4] * v[1] + m.m[8] * v[2];
    r[1] = m.m[1] * v[0] + m.m[5] * v[1] + m.m[9] * v[2];
    r[2] = m.m[2] * v[0] + m.m[6] * v[1] + m.m[10] * v[2];
    memcpy(out, r, 12);
}

template <class Influence>
void SkinGeneric(const SkinMeshInfo& info)
{
    const Influence* influence = static_cast<const Influence*>(info.influences);
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* out = static_cast<uint8_t*>(info.outVertices);
    // Whole 4-byte words are copied, so a copySize of 10 moves 8 bytes.
    const int copyWords = info.copySize / 4;
    for (int i = 0; i < info.vertexCount; ++i, ++influence, in += info.inStride, out += info.outStride)
    {
        Blended m;
        Blend(info.skinMatrices, *influence, m);
        MovePoint(m, in, out);
        if (info.hasNormals)
        {
            MoveVector(m, in + info.normalOffset, out + info.normalOffset);
            if (info.hasTangents)
            {
                MoveVector(m, in + info.tangentOffset, out + info.tangentOffset);
                // The fourth tangent float is carried over unchanged, as the bone transform covers
                // the first three only.
                memcpy(out + info.tangentOffset + 12, in + info.tangentOffset + 12, 4);
            }
        }
        if (copyWords > 0)
            memcpy(out + info.copyOffset, in + info.copyOffset, size_t(copyWords) * 4);
    }
}
} // namespace

bool DeformSkinnedMeshVector(SkinMeshInfo& info)
{
    if (info.hasTangents && !info.hasNormals)
        return false;
    // Returns true because there is nothing to do; false would send DeformSkinnedMesh on to the
    // generic path.
    if (info.vertexCount <= 0)
        return true;
    const int channels = info.hasTangents ? 3 : (info.hasNormals ? 2 : 1);
    // Position and normal take 12 bytes each and the tangent 16. The end address relies on these
    // sizes and not on inStride, so a direct caller has to pass packed data.
    const int vertexBytes = channels == 3 ? 40 : (channels == 2 ? 24 : 12);
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    const void* end = in + size_t(info.vertexCount) * size_t(vertexBytes);
    const Matrix4x4f* bones = info.skinMatrices;
    void* out = info.outVertices;
    switch (info.bonesPerVertex)
    {
    case 1:
    {
        const int32_t* inf = static_cast<const int32_t*>(info.influences);
        if (channels == 1) SkinVertices1BoneP_NEON(bones, in, end, inf, out);
        else if (channels == 2) SkinVertices1BonePN_NEON(bones, in, end, inf, out);
        else SkinVertices1BonePNT_NEON(bones, in, end, inf, out);
        break;
    }
    case 2:
    {
        const TwoBoneInfluence* inf = static_cast<const TwoBoneInfluence*>(info.influences);
        if (channels == 1) SkinVertices2BonesP_NEON(bones, in, end, inf, out);
        else if (channels == 2) SkinVertices2BonesPN_NEON(bones, in, end, inf, out);
        else SkinVertices2BonesPNT_NEON(bones, in, end, inf, out);
        break;
    }
    case 4:
    {
        const BoneInfluence* inf = static_cast<const BoneInfluence*>(info.influences);
        if (channels == 1) SkinVertices4BonesP_NEON(bones, in, end, inf, out);
        else if (channels == 2) SkinVertices4BonesPN_NEON(bones, in, end, inf, out);
        else SkinVertices4BonesPNT_NEON(bones, in, end, inf, out);
        break;
    }
    default: break;
    }
    return true;
}

void DeformSkinnedMeshGeneric(SkinMeshInfo& info)
{
    switch (info.bonesPerVertex)
    {
    case 1: SkinGeneric<int32_t>(info); break;
    case 2: SkinGeneric<TwoBoneInfluence>(info); break;
    case 4: SkinGeneric<BoneInfluence>(info); break;
    default: break;
    }
}

SkinMeshInfo SkinMeshInfoRange(const SkinMeshInfo& info, int first, int count)
{
    // Strides, offsets and bones are kept from info; the three data pointers and the count are
    // replaced. With first = 100 and a stride of 24, a vertex pointer moves by 2400 bytes. The
    // caller keeps first + count within vertexCount.
    SkinMeshInfo range = info;
    size_t influenceSize = info.bonesPerVertex == 1   ? sizeof(int32_t)
                           : info.bonesPerVertex == 2 ? sizeof(TwoBoneInfluence)
                                                      : sizeof(BoneInfluence);
    range.influences = static_cast<const uint8_t*>(info.influences) + size_t(first) * influenceSize;
    range.inVertices = static_cast<const uint8_t*>(info.inVertices) + size_t(first) * size_t(info.inStride);
    range.outVertices = static_cast<uint8_t*>(info.outVertices) + size_t(first) * size_t(info.outStride);
    range.vertexCount = count;
    return range;
}

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    // The packed kernels walk fixed vertex sizes; any other layout (a stream
    // 0 that also carries colours or UVs, say) takes the strided path, which
    // gives the same results.
    const int packedStride = info.hasTangents ? 40 : (info.hasNormals ? 24 : 12);
    // copySize must be 0 because the kernels are given no copy range. Normals have to start at
    // byte 12 and tangents at 24; a 32-byte vertex with position, normal and UVs fails the stride
    // test.
    const bool packed = info.inStride == packedStride && info.outStride == packedStride && info.copySize == 0 &&
                        (!info.hasNormals || info.normalOffset == 12) && (!info.hasTangents || info.tangentOffset == 24);
    if (packed && DeformSkinnedMeshVector(info))
        return;
    DeformSkinnedMeshGeneric(info);
}

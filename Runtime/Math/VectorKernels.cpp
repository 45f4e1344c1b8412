/*
 * Multiplies matrices, skins vertices and transforms interleaved vertex streams with plain loops.
 * The exported functions and tables are thin: the skinning entry points instantiate one
 * SkinVertices template, and the tables hold instantiations of one TransformVerticesImpl. Both
 * build a local matrix and pass positions through TransformPoint and directions through
 * TransformVector; skinning blends a matrix per vertex, while a transform loads one for the whole
 * run. A caller picks a transform by taking the index from TransformVerticesExtraWords and calling
 * the table entry. No state is kept between calls.
 */
#include "Runtime/Math/VectorKernels.h"

#include <cstring>

void CopyMatrix4x4_NEON(const float* source, float* destination)
{
    // memmove allows the two ranges to overlap, which memcpy would not.
    std::memmove(destination, source, 16 * sizeof(float));
}

void TransposeMatrix4x4_NEON(const float* source, float* destination)
{
    // Collected in a local first, because storing directly would overwrite elements still to be
    // read when source is destination: t[1] takes source[4] and t[4] takes source[1].
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[r * 4 + c] = source[c * 4 + r];
    std::memcpy(destination, t, sizeof(t));
}

namespace
{
// Column j of out = column 0 of a * b[j*4] + column 1 * b[j*4+1] + ...,
// summed in that order as the multiply / multiply-accumulate chain does.
inline void Multiply4x4(const float* a, const float* b, float* out)
{
    // The product is built here and stored at the end, which is what lets out be a or b.
    float r[16];
    for (int j = 0; j < 4; ++j)
    {
        const float b0 = b[j * 4 + 0], b1 = b[j * 4 + 1], b2 = b[j * 4 + 2], b3 = b[j * 4 + 3];
        // Stepping by 4 walks along row i of the column-major a. For example, r[12] is a[0] *
        // b[12] + a[4] * b[13] + a[8] * b[14] + a[12] * b[15]. Regrouping the sum could change its
        // rounding.
        for (int i = 0; i < 4; ++i)
            r[j * 4 + i] = a[i] * b0 + a[4 + i] * b1 + a[8 + i] * b2 + a[12 + i] * b3;
    }
    std::memcpy(out, r, sizeof(r));
}
}

void MultiplyMatrices4x4_NEON(const float* a, const float* b, float* out)
{
    Multiply4x4(a, b, out);
}

void MultiplyMatrixArray4x4_NEON(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    // Each product is stored before the next pair is read, so out may be the same array as a or b,
    // but not one shifted forward over inputs still to come.
    for (size_t i = 0; i < count; ++i)
        Multiply4x4(a[i].m_Data, b[i].m_Data, out[i].m_Data);
}

void MultiplyMatrixArrayWithBase4x4_NEON(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                         Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // The inner product first, then the base, as the skinned renderer expects.
        float inner[16];
        Multiply4x4(a[i].m_Data, b[i].m_Data, inner);
        // base is read again for each element, so it must not lie inside out, or later products
        // would use the overwritten value.
        Multiply4x4(base.m_Data, inner, out[i].m_Data);
    }
}

namespace
{
// A blended matrix: all 16 elements in one flat loop, which the compiler
// turns into four-wide arithmetic; row 3 is computed and never read.
struct BlendedMatrix
{
    // Column-major: elements 12 to 14 are the translation, and 3, 7, 11 and 15 form the unread
    // row.
    float m[16];
};

// With a single bone the influence is a bare index and the weight is implicitly 1, so the matrix
// is copied as it is. The overloads share a name so that SkinVertices can pick one by influence
// type.
inline void Blend(const Matrix4x4f* bones, int32_t index, BlendedMatrix& out)
{
    std::memcpy(out.m, bones[index].m_Data, sizeof(out.m));
}

inline void Blend(const Matrix4x4f* bones, const TwoBoneInfluence& inf, BlendedMatrix& out)
{
    const float* m0 = bones[inf.index0].m_Data;
    const float* m1 = bones[inf.index1].m_Data;
    const float w0 = inf.weight0, w1 = inf.weight1;
    // Translations of 2 and 4 with weights of 0.5 each blend to 3. Weights that do not add up to 1
    // scale the whole matrix, translation included.
    for (int e = 0; e < 16; ++e)
        out.m[e] = m0[e] * w0 + m1[e] * w1;
}

inline void Blend(const Matrix4x4f* bones, const BoneInfluence& inf, BlendedMatrix& out)
{
    // All four matrices are read even where a weight is 0, so unused slots still need a valid bone
    // index.
    const float* m0 = bones[inf.boneIndex[0]].m_Data;
    const float* m1 = bones[inf.boneIndex[1]].m_Data;
    const float* m2 = bones[inf.boneIndex[2]].m_Data;
    const float* m3 = bones[inf.boneIndex[3]].m_Data;
    const float w0 = inf.weight[0], w1 = inf.weight[1], w2 = inf.weight[2], w3 = inf.weight[3];
    for (int e = 0; e < 16; ++e)
        out.m[e] = m0[e] * w0 + m1[e] * w1 + m2[e] * w2 + m3[e] * w3;
}

inline void TransformPoint(const BlendedMatrix& m, const float* p, float* out)
{
    // The inputs are copied before the first store, so p and out may be the same address; skinning
    // a buffer onto itself relies on this.
    const float x = p[0], y = p[1], z = p[2];
    out[0] = m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12];
    out[1] = m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13];
    out[2] = m.m[2] * x + m.m[6] * y + m.m[10] * z + m.m[14];
}

// Leaves out the translation, since a direction does not move with the origin. Normals use this
// same 3x3 part rather than its inverse transpose, so they are sure to stay perpendicular to the
// surface only under rotation and uniform scale.
inline void TransformVector(const BlendedMatrix& m, const float* v, float* out)
{
    const float x = v[0], y = v[1], z = v[2];
    out[0] = m.m[0] * x + m.m[4] * y + m.m[8] * z;
    out[1] = m.m[1] * x + m.m[5] * y + m.m[9] * z;
    out[2] = m.m[2] * x + m.m[6] * y + m.m[10] * z;
}

// Channels: 1 = P, 2 = PN, 3 = PNT.
template <int Channels, class Influence>
void SkinVertices(const Matrix4x4f* bones, const void* source, const void* sourceEnd, const Influence* influences,
                  void* destination)
{
    // Counts floats, not bytes: 3, 6 and 10 match vertices of 12, 24 and 40 bytes.
    const int floatsPerVertex = Channels == 1 ? 3 : (Channels == 2 ? 6 : 10);
    const float* src = static_cast<const float*>(source);
    const float* end = static_cast<const float*>(sourceEnd);
    float* dst = static_cast<float*>(destination);
    // One influence is consumed per vertex. The end must fall on a vertex boundary, because a
    // partial vertex before it would still be read and written whole.
    for (; src < end; src += floatsPerVertex, dst += floatsPerVertex, ++influences)
    {
        BlendedMatrix m;
        Blend(bones, *influences, m);
        TransformPoint(m, src, dst);
        // Channels is a template constant, so this test has one fixed answer in each
        // instantiation.
        if (Channels >= 2)
            TransformVector(m, src + 3, dst + 3);
        if (Channels >= 3)
        {
            TransformVector(m, src + 6, dst + 6);
            // w is not part of the direction, so it bypasses the matrix.
            dst[9] = src[9];
        }
    }
}
}

// The influence pointer selects the blend: int32_t copies one bone, TwoBoneInfluence mixes two and
// BoneInfluence four. The number in the template argument selects the channels.
void SkinVertices1BoneP_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                             const int32_t* influences, void* destination)
{
    SkinVertices<1>(bones, source, sourceEnd, influences, destination);
}
void SkinVertices1BonePN_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                              const int32_t* influences, void* destination)
{
    SkinVertices<2>(bones, source, sourceEnd, influences, destination);
}
void SkinVertices1BonePNT_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                               const int32_t* influences, void* destination)
{
    SkinVertices<3>(bones, source, sourceEnd, influences, destination);
}
// Here the template deduces TwoBoneInfluence, so two matrices are mixed for each vertex.
void SkinVertices2BonesP_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                              const TwoBoneInfluence* influences, void* destination)
{
    SkinVertices<1>(bones, source, sourceEnd, influences, destination);
}
void SkinVertices2BonesPN_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                               const TwoBoneInfluence* influences, void* destination)
{
    SkinVertices<2>(bones, source, sourceEnd, influences, destination);
}
void SkinVertices2BonesPNT_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                                const TwoBoneInfluence* influences, void* destination)
{
    SkinVertices<3>(bones, source, sourceEnd, influences, destination);
}
// Deduces BoneInfluence, the four-matrix blend.
void SkinVertices4BonesP_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                              const BoneInfluence* influences, void* destination)
{
    SkinVertices<1>(bones, source, sourceEnd, influences, destination);
}
void SkinVertices4BonesPN_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                               const BoneInfluence* influences, void* destination)
{
    SkinVertices<2>(bones, source, sourceEnd, influences, destination);
}
void SkinVertices4BonesPNT_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                                const BoneInfluence* influences, void* destination)
{
    SkinVertices<3>(bones, source, sourceEnd, influences, destination);
}

namespace
{
inline void LoadMatrix(const float* matrix, BlendedMatrix& out)
{
    std::memcpy(out.m, matrix, sizeof(out.m));
}

// The source is read through byte pointers: an arbitrary stride does not
// keep the floats aligned to their size.
inline void ReadFloats(const uint8_t* p, float* out, int n)
{
    std::memcpy(out, p, n * sizeof(float));
}

// Writes packed vertices while reading with a stride. With a normal, three extra words and a
// tangent, each output vertex takes 24 + 12 + 16 = 52 bytes, whatever the source stride.
template <int ExtraWords, bool Normal, bool Tangent>
void TransformVerticesImpl(const void* source, const void* sourceEnd, const void* extra, const float* matrix,
                           void* destination, int stride, const void* tangents)
{
    BlendedMatrix m;
    // Copied once before the loop, so stores to the destination cannot change the matrix midway.
    LoadMatrix(matrix, m);
    const uint8_t* src = static_cast<const uint8_t*>(source);
    const uint8_t* end = static_cast<const uint8_t*>(sourceEnd);
    const uint8_t* ext = static_cast<const uint8_t*>(extra);
    const uint8_t* tan = static_cast<const uint8_t*>(tangents);
    uint8_t* dst = static_cast<uint8_t*>(destination);
    // Only src is tested against the end; the extra and tangent streams advance with it and must
    // cover as many vertices.
    for (; src < end; src += stride)
    {
        float in[6];
        float out[6];
        // One read fetches both channels, so the normal must start 12 bytes after the position.
        ReadFloats(src, in, Normal ? 6 : 3);
        TransformPoint(m, in, out);
        if (Normal)
            TransformVector(m, in + 3, out + 3);
        std::memcpy(dst, out, (Normal ? 6 : 3) * sizeof(float));
        dst += (Normal ? 6 : 3) * sizeof(float);
        // With no extra words ext is neither read nor advanced, so it may then be null.
        if (ExtraWords > 0)
        {
            std::memcpy(dst, ext, ExtraWords * 4);
            dst += ExtraWords * 4;
            // Advances by the source stride, not by the block size, because the next block lies
            // one whole source vertex further on.
            ext += stride;
        }
        if (Tangent)
        {
            float t[4];
            float tOut[4];
            ReadFloats(tan, t, 4);
            TransformVector(m, t, tOut);
            // TransformVector fills only the first three floats, so w has to be carried over here.
            tOut[3] = t[3];
            std::memcpy(dst, tOut, sizeof(tOut));
            dst += sizeof(tOut);
            tan += stride;
        }
    }
}

template <int ExtraWords, bool Normal>
void TransformVerticesNoTangent(const void* source, const void* sourceEnd, const void* extra, const float* matrix,
                                void* destination, int stride)
{
    // The null tangent pointer is never read, because the Tangent argument is false.
    TransformVerticesImpl<ExtraWords, Normal, false>(source, sourceEnd, extra, matrix, destination, stride, nullptr);
}

template <int ExtraWords>
void TransformVerticesWithTangent(const void* source, const void* sourceEnd, const void* extra, const float* matrix,
                                  void* destination, int stride, const void* tangents)
{
    // The normal is fixed to true, so a tangent always comes with a normal.
    TransformVerticesImpl<ExtraWords, true, true>(source, sourceEnd, extra, matrix, destination, stride, tangents);
}
}

// Each entry's template argument must equal its index: entry 3 copies 12 bytes, such as a colour
// and one UV. An entry out of order would copy the wrong size and shift the vertices that follow.
const TransformVerticesFunc TransformVerticesPosition_NEON[kTransformVerticesMaxExtraWords + 1] = {
    TransformVerticesNoTangent<0, false>, TransformVerticesNoTangent<1, false>,
    TransformVerticesNoTangent<2, false>, TransformVerticesNoTangent<3, false>,
    TransformVerticesNoTangent<4, false>, TransformVerticesNoTangent<5, false>,
};
const TransformVerticesFunc TransformVerticesPositionNormal_NEON[kTransformVerticesMaxExtraWords + 1] = {
    TransformVerticesNoTangent<0, true>, TransformVerticesNoTangent<1, true>,
    TransformVerticesNoTangent<2, true>, TransformVerticesNoTangent<3, true>,
    TransformVerticesNoTangent<4, true>, TransformVerticesNoTangent<5, true>,
};
// A separate function type, because these entries take the tangent pointer as well.
const TransformVerticesTangentFunc TransformVerticesPositionNormalTangent_NEON[kTransformVerticesMaxExtraWords + 1] = {
    TransformVerticesWithTangent<0>, TransformVerticesWithTangent<1>, TransformVerticesWithTangent<2>,
    TransformVerticesWithTangent<3>, TransformVerticesWithTangent<4>, TransformVerticesWithTangent<5>,
};

// The scalar set has the same contracts and, on this target, the same code.
const TransformVerticesFunc TransformVerticesPosition_VFP[kTransformVerticesMaxExtraWords + 1] = {
    TransformVerticesNoTangent<0, false>, TransformVerticesNoTangent<1, false>,
    TransformVerticesNoTangent<2, false>, TransformVerticesNoTangent<3, false>,
    TransformVerticesNoTangent<4, false>, TransformVerticesNoTangent<5, false>,
};
const TransformVerticesFunc TransformVerticesPositionNormal_VFP[kTransformVerticesMaxExtraWords + 1] = {
    TransformVerticesNoTangent<0, true>, TransformVerticesNoTangent<1, true>,
    TransformVerticesNoTangent<2, true>, TransformVerticesNoTangent<3, true>,
    TransformVerticesNoTangent<4, true>, TransformVerticesNoTangent<5, true>,
};
const TransformVerticesTangentFunc TransformVerticesPositionNormalTangent_VFP[kTransformVerticesMaxExtraWords + 1] = {
    TransformVerticesWithTangent<0>, TransformVerticesWithTangent<1>, TransformVerticesWithTangent<2>,
    TransformVerticesWithTangent<3>, TransformVerticesWithTangent<4>, TransformVerticesWithTangent<5>,
};

// Colour with the first UV gives 3, and all three channels give 5, the last table index. Either UV
// alone gives 2: the size is the same, and the caller's extra pointer decides which one is copied.
int TransformVerticesExtraWords(bool hasColor, bool hasUV0, bool hasUV1)
{
    // The caller must check for this result before indexing a table with it.
    if (hasColor && hasUV1 && !hasUV0)
        return -1;
    return (hasColor ? 1 : 0) + (hasUV0 ? 2 : 0) + (hasUV1 ? 2 : 0);
}

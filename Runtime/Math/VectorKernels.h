#pragma once

// The engine's hottest matrix and vertex loops. The device build had
// hand-scheduled NEON routines; the names stay so every caller and table
// keeps one name on every target, and the bodies are portable loops with
// the same contracts and results (the compiler vectorises them).
//
// The routines are leaf functions: they read and write only the memory
// passed to them and trust their arguments (counts of at least one, valid
// bone indices).

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/BoneInfluence.h"
#include "Runtime/Math/Matrix4x4.h"

// Matrices are 16 floats, column-major.
void CopyMatrix4x4_NEON(const float* source, float* destination);
// The whole source is read before anything is stored: source may be destination.
void TransposeMatrix4x4_NEON(const float* source, float* destination);
// out = a * b; a and b are read completely before out is stored, so out may be a or b.
void MultiplyMatrices4x4_NEON(const float* a, const float* b, float* out);
// out[i] = a[i] * b[i]; count >= 1.
void MultiplyMatrixArray4x4_NEON(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
// out[i] = base * a[i] * b[i] (the skin matrices: renderer base, bone world
// matrix, bind pose); count >= 1.
void MultiplyMatrixArrayWithBase4x4_NEON(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                         Matrix4x4f* out, size_t count);

// Skinning. Source and destination vertices are tightly packed: P (12 bytes:
// position), PN (24: position, normal), PNT (40: position, normal, tangent
// xyzw). end = source + count * bytes per vertex, count >= 1. The blended
// matrix is the weighted sum of the bone matrices (weights not normalised);
// normals and tangents are not renormalised and tangent.w is kept.
void SkinVertices1BoneP_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                             const int32_t* influences, void* destination);
void SkinVertices1BonePN_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                              const int32_t* influences, void* destination);
void SkinVertices1BonePNT_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                               const int32_t* influences, void* destination);
void SkinVertices2BonesP_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                              const TwoBoneInfluence* influences, void* destination);
void SkinVertices2BonesPN_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                               const TwoBoneInfluence* influences, void* destination);
void SkinVertices2BonesPNT_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                                const TwoBoneInfluence* influences, void* destination);
void SkinVertices4BonesP_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                              const BoneInfluence* influences, void* destination);
void SkinVertices4BonesPN_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                               const BoneInfluence* influences, void* destination);
void SkinVertices4BonesPNT_NEON(const Matrix4x4f* bones, const void* source, const void* sourceEnd,
                                const BoneInfluence* influences, void* destination);

// Vertex transforms. The source is an interleaved buffer of any stride whose
// vertices start with the position, followed directly by the normal when it
// is transformed; the extra block and the tangents are read through their own
// pointers with the same stride. The destination is tightly packed: position
// (12), normal (12, when present), extra block (4 * e bytes), tangent (16,
// when present). end = source + count * stride, count >= 1.
typedef void (*TransformVerticesFunc)(const void* source, const void* sourceEnd, const void* extra,
                                      const float* matrix, void* destination, int stride);
typedef void (*TransformVerticesTangentFunc)(const void* source, const void* sourceEnd, const void* extra,
                                             const float* matrix, void* destination, int stride,
                                             const void* tangents);

constexpr int kTransformVerticesMaxExtraWords = 5;

// Indexed by the size of the extra block in 4-byte units (0..5).
extern const TransformVerticesFunc TransformVerticesPosition_NEON[kTransformVerticesMaxExtraWords + 1];
extern const TransformVerticesFunc TransformVerticesPositionNormal_NEON[kTransformVerticesMaxExtraWords + 1];
extern const TransformVerticesTangentFunc TransformVerticesPositionNormalTangent_NEON[kTransformVerticesMaxExtraWords + 1];
extern const TransformVerticesFunc TransformVerticesPosition_VFP[kTransformVerticesMaxExtraWords + 1];
extern const TransformVerticesFunc TransformVerticesPositionNormal_VFP[kTransformVerticesMaxExtraWords + 1];
extern const TransformVerticesTangentFunc TransformVerticesPositionNormalTangent_VFP[kTransformVerticesMaxExtraWords + 1];

// The extra-block index for the channels after the normal (colour 4 bytes,
// first UV 8, second UV 8); -1 when colour and second UV are present without
// the first UV, which is not contiguous and needs the scalar path.
int TransformVerticesExtraWords(bool hasColor, bool hasUV0, bool hasUV1);

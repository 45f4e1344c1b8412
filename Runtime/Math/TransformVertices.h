#pragma once

// Vertices transformed on the CPU into one tight interleaved block: the mesh
// code bakes scaled copies with it and the device's dynamic batches fill
// their streaming chunks with it, so it sits below both.

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

// One source channel for TransformVertices: null pointer = absent.
struct StridedSource
{
    const void* pointer = nullptr;
    size_t stride = 0;
};

// Writes one tightly interleaved vertex per source vertex: position (3
// floats), then normal (3 floats), colour (4 bytes), uv0, uv1 (2 floats
// each), tangent (4 floats) of those present. Positions go through the
// affine part of the matrix, normals and tangent xyz through its 3x3 part
// divided by the length of its first column; the rest is copied.
void TransformVertices(StridedSource positions, StridedSource normals, StridedSource colors, StridedSource uv0,
                       StridedSource uv1, StridedSource tangents, uint8_t* destination, const Matrix4x4f& matrix,
                       uint32_t count, bool forceGeneric);

// The channels besides positions a prepared transform reads and writes.
enum TransformVertexChannels
{
    kTransformNormal = 1,
    kTransformColor = 2,
    kTransformUV0 = 4,
    kTransformUV1 = 8,
    kTransformTangent = 16,
    kTransformChannelsMask = 31,
};

// TransformVertices for one set of channels, chosen once and applied to
// many meshes (the device's dynamic batches): sources in the order
// position, normal, colour, uv0, uv1, tangent; those not in the set are
// not read.
using TransformVerticesRoutine = void (*)(const StridedSource* sources, uint8_t* destination,
                                          const Matrix4x4f& matrix, uint32_t count);
TransformVerticesRoutine GetTransformVerticesRoutine(int channels);
// The same without the encodings only some processors have, whatever this
// one has: what every x86-64 processor runs.
TransformVerticesRoutine GetBaselineTransformVerticesRoutine(int channels);

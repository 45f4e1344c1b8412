#pragma once

// Geometry drawn at once, outside the sorted render queues: one submesh
// through a vertex buffer, a whole mesh with a matrix (the scripting call
// that draws a mesh now), and the procedural draws of the scripting
// graphics API.

#include <cstdint>

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct ChannelBinding;

// One submesh record of a mesh.
struct SubMeshRecord
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int topology = kPrimitiveTopologyTriangles;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

// What immediate drawing reads of a mesh: its submesh records and its
// shared vertex buffer prepared for a set of source channels. The mesh
// class (above the graphics library) implements it.
class DrawableMesh
{
public:
    virtual ~DrawableMesh() {}
    virtual int GetSubMeshCount() const = 0;
    virtual const SubMeshRecord& GetSubMesh(int index) const = 0;
    // Null when the mesh has no buffer for these channels.
    virtual VBO* GetSharedVBO(uint32_t sourceChannels) = 0;
};

namespace DrawUtil
{
// A submesh index past the end draws the last submesh; a mesh without
// submeshes draws nothing.
void DrawVBOSubmesh(VBO& vbo, const DrawableMesh& mesh, const ChannelBinding& channels, int subMeshIndex);
void DrawMeshSubmesh(const ChannelBinding& channels, DrawableMesh& mesh, int subMeshIndex);
// Submesh -1 draws every submesh. The device's view and world matrices are
// as they were afterwards.
void DrawMeshNow(const ChannelBinding& channels, DrawableMesh& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                 int transformFlags);
void DrawMeshNowTR(const ChannelBinding& channels, DrawableMesh& mesh, const Vector3f& position,
                   const Quaternionf& rotation, int subMeshIndex);
void DrawProcedural(int topology, int vertexCount, int instanceCount);
// bufferHandle 0 stands for a missing or released argument buffer.
void DrawProceduralIndirect(int topology, intptr_t bufferHandle, int byteOffset);
} // namespace DrawUtil

#include "Runtime/Graphics/DrawUtil.h"

#include <climits>
#include <cstdint>

#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderViewServices.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Frame statistics stop at the largest count instead of wrapping.
void AddSaturated(int& counter, int64_t amount)
{
    const int64_t sum = int64_t(counter) + amount;
    counter = sum > INT_MAX ? INT_MAX : int(sum);
}
} // namespace

namespace DrawUtil
{
void DrawVBOSubmesh(VBO& vbo, const DrawableMesh& mesh, const ChannelBinding& channels, int subMeshIndex)
{
    const int count = mesh.GetSubMeshCount();
    // Without submeshes there is no record to read.
    if (count <= 0)
        return;
    const unsigned last = unsigned(count - 1);
    const unsigned index = unsigned(subMeshIndex) > last ? last : unsigned(subMeshIndex);
    const SubMeshRecord& record = mesh.GetSubMesh(int(index));
    vbo.DrawRange(channels, record.firstByte, record.indexCount, PrimitiveTopology(record.topology),
                  record.firstVertex, record.vertexCount);
}

void DrawMeshSubmesh(const ChannelBinding& channels, DrawableMesh& mesh, int subMeshIndex)
{
    // Nothing to draw: the mesh is not asked to build a buffer for it.
    if (mesh.GetSubMeshCount() <= 0)
        return;
    VBO* vbo = mesh.GetSharedVBO(channels.sourceMask);
    if (vbo == nullptr)
        return;
    DrawVBOSubmesh(*vbo, mesh, channels, subMeshIndex);
}

void DrawMeshNow(const ChannelBinding& channels, DrawableMesh& mesh, const Matrix4x4f& matrix, int subMeshIndex,
                 int transformFlags)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.QueryViewMatrix();
    const Matrix4x4f savedWorld = device.QueryWorldMatrix();
    Matrix4x4f cameraView;
    if (GetRenderViewServices().GetCurrentCameraWorldToCamera(cameraView))
        device.LoadViewMatrix(cameraView);
    device.SetWorldMatrixWithFlags(matrix, transformFlags);
    // A matrix that may carry scale has its normals rescaled by the inverse
    // scale the device holds with the fade values. The render loops set it
    // per renderer; here it would be whatever the last renderer left (0 in a
    // frame without one, which gives zero normals and unlit, black meshes),
    // so the matrix's own scale is put there for the draw.
    const Vector4f savedFade = device.GetLODFade();
    if ((transformFlags & 3) == kNormalizationScale)
    {
        const float scale = Magnitude(matrix.GetAxisX());
        Vector4f fade = savedFade;
        fade.w = scale > 1e-6f ? 1.0f / scale : 1.0f;
        device.SetLODFade(fade);
    }
    if (subMeshIndex == -1)
    {
        for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshSubmesh(channels, mesh, i);
    }
    else
        DrawMeshSubmesh(channels, mesh, subMeshIndex);
    device.SetLODFade(savedFade);
    // Loading a view matrix resets the world matrix: the world comes second.
    device.LoadViewMatrix(savedView);
    device.LoadWorldMatrix(savedWorld);
}

void DrawMeshNowTR(const ChannelBinding& channels, DrawableMesh& mesh, const Vector3f& position,
                   const Quaternionf& rotation, int subMeshIndex)
{
    Matrix4x4f matrix;
    QuaternionToMatrix4x4(rotation, matrix);
    matrix.SetPosition(position);
    DrawMeshNow(channels, mesh, matrix, subMeshIndex, 0);
}

void DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    if (instanceCount >= 2 && !DeviceCaps.hasInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    // The counts come from scripts: a negative one would make the product
    // (and the statistics) meaningless, or overflow it.
    if (vertexCount < 0 || instanceCount < 0)
    {
        ErrorString(FormatToString("Graphics.DrawProcedural: vertex count %d and instance count %d must not be "
                                   "negative",
                                   vertexCount, instanceCount));
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawProcedural(topology, vertexCount, instanceCount);
    GfxDeviceStats& stats = device.GetStats();
    const int64_t drawn = int64_t(vertexCount) * instanceCount;
    stats.drawCalls += 1;
    AddSaturated(stats.triangles, drawn);
    AddSaturated(stats.primitives, drawn);
    AddSaturated(stats.vertices, drawn);
}

void DrawProceduralIndirect(int topology, intptr_t bufferHandle, int byteOffset)
{
    if (!DeviceCaps.hasInstancing || !DeviceCaps.hasComputeShaders)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (bufferHandle == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawProceduralIndirect(topology, bufferHandle, byteOffset);
    GfxDeviceStats& stats = device.GetStats();
    stats.drawCalls += 1;
    stats.triangles += 1;
    stats.primitives += 1;
    stats.vertices += 1;
}
} // namespace DrawUtil

/*
 * Gathers consecutive draws that share a renderer kind and channel binding, and issues them
 * together. Add queues a draw or performs it at once; a change of kind or binding flushes the
 * queue first. Flush picks between a plain draw, the kind's registered function and the mesh
 * renderer's batching. The last run is drawn only by an explicit Flush, so a pass has to end with
 * one. The function table is shared by all instances.
 */
#include "Runtime/Camera/BatchRenderer.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// Indexed directly by renderer type; a null slot means the kind has no batched draw.
BatchDrawFunction s_BatchDrawFunctions[kRendererIntermediate + 1] = {};
} // namespace

void BatchRenderer::SetBatchDrawFunction(int rendererType, BatchDrawFunction draw)
{
    // Mesh is excluded because Flush sends it to MeshRenderer::DrawInstances when its slot is
    // null. Types out of range are ignored.
    if (rendererType > kRendererMesh && rendererType <= kRendererIntermediate)
        s_BatchDrawFunctions[rendererType] = draw;
}

BatchDrawFunction BatchRenderer::GetBatchDrawFunction(int rendererType)
{
    if (rendererType < 0 || rendererType > kRendererIntermediate)
        return nullptr;
    return s_BatchDrawFunctions[rendererType];
}

BatchRenderer::BatchRenderer()
{
    m_BatchInstances.reserve(128);
}

void BatchRenderer::Add(BaseRenderer* renderer, int subMeshIndex, const ChannelBinding* channels,
                        const Matrix4x4f& worldMatrix, int transformType)
{
    const int type = renderer->GetRendererType();
    // Bindings are compared by address, so two equal bindings stored in different places still
    // split a batch.
    if (channels != m_ActiveChannels || type != m_ActiveType)
    {
        Flush();
        m_ActiveChannels = channels;
        m_ActiveType = type;
    }
    GfxDevice& device = GetGfxDevice();
    // Batched vertices are moved on the CPU: texture coordinates generated
    // from object-space positions or normals would see world space, and a
    // binding without positions has nothing to move. Mesh renderers batch,
    // and the kinds that registered a batched draw of their own while the
    // renderer says its geometry joins one.
    const bool batchable =
        !device.AnyTexGenNeedsPosition() && !device.AnyTexGenNeedsNormal() &&
        (channels->targetMask & (1u << kVertexCompVertex)) != 0 &&
        (type == kRendererMesh || (GetBatchDrawFunction(type) != nullptr && renderer->CanJoinBatch()));
    if (!batchable)
    {
        device.SetWorldMatrixWithFlags(worldMatrix, transformType);
        renderer->Render(subMeshIndex, *channels);
        return;
    }
    BatchInstanceData instance;
    instance.xform = worldMatrix;
    instance.renderer = renderer;
    instance.subMeshIndex = subMeshIndex;
    instance.xformType = transformType;
    m_BatchInstances.push_back(instance);
}

void BatchRenderer::Flush()
{
    const size_t count = m_BatchInstances.size();
    // A lone draw goes through the renderer's own Render, so batched functions receive at least
    // two instances.
    if (count == 1)
    {
        const BatchInstanceData& instance = m_BatchInstances[0];
        GetGfxDevice().SetWorldMatrixWithFlags(instance.xform, instance.xformType);
        instance.renderer->Render(instance.subMeshIndex, *m_ActiveChannels);
    }
    else if (count > 1)
    {
        // Add queues only mesh renderers and kinds with a function, so a null slot here stands for
        // mesh. A kind's function has to stay registered while its draws are queued.
        if (BatchDrawFunction draw = GetBatchDrawFunction(m_ActiveType))
            draw(m_BatchInstances.data(), count, *m_ActiveChannels);
        else
            Tavro::MeshRenderer::DrawInstances(m_BatchInstances.data(), count, *m_ActiveChannels);
    }
    // Clearing keeps the reserved capacity for the next run. The binding is forgotten because
    // callers need not keep it alive past this point.
    m_BatchInstances.clear();
    m_ActiveChannels = nullptr;
    m_ActiveType = 0;
}

/*
 * Links the mesh held by a game object's filter component to the renderer beside it, and draws
 * that renderer's submeshes singly or in batches. The filter pushes its reference to the renderer,
 * which caches the mesh and joins its list of users. Changes to mesh or transform merely set dirty
 * flags; the next request for the mesh to draw settles them, building a private scaled copy where
 * the transform scales unevenly. Batch drawing walks the instances in order, gathers neighbours
 * that can share a draw call, and falls back to single draws.
 */
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include <cmath>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(MeshFilter, kMeshFilterClassID)
IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)
IMPLEMENT_CLASS(MeshRenderer, kMeshRendererClassID)
IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

namespace
{
const int kHideAndDontSave = 13;

// Covers a renderer added after the filter: when the filter woke there was none to receive the
// mesh.
void FilterDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderers();
}
void RendererTransformChanged(void* receiver, int, MessageData& data)
{
    MeshRenderer* renderer = static_cast<MeshRenderer*>(receiver);
    // The dirty mark below is set for any transform change, while the scaled copy is concerned
    // only when the scale is among them.
    if (data.data & kScaleChanged)
        renderer->OnScaleChanged();
    renderer->SetTransformDirty();
}
void RendererMeshBounds(void* receiver, int, MessageData&) { static_cast<MeshRenderer*>(receiver)->OnMeshBoundsChanged(); }
void RendererMeshDeleted(void* receiver, int, MessageData&) { static_cast<MeshRenderer*>(receiver)->OnMeshDeleted(); }
void RendererMeshChanged(void* receiver, int, MessageData&) { static_cast<MeshRenderer*>(receiver)->OnMeshChanged(); }
} // namespace

// Holds one listener at a time: setting another replaces it, and null switches the calls off.
static MeshFilterMeshListener* gMeshFilterMeshListener = nullptr;

void SetMeshFilterMeshListener(MeshFilterMeshListener* listener)
{
    gMeshFilterMeshListener = listener;
}

MeshFilter::MeshFilter(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

void MeshFilter::InitializeClass()
{
    // The mesh reference was stored as "m_LodMesh" of type "PPtr<LodMesh>" before.
    RegisterAllowedFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterAllowedTypeConversion("PPtr<LodMesh>", "PPtr<Mesh>");
    RegisterMessageCallback(kMeshFilterClassID, kDidAddComponent, FilterDidAddComponent, kComponentClassID);
    // Older data names the field and its type after the level-of-detail mesh.
    RegisterAllowedFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterAllowedTypeConversion("PPtr<LodMesh>", "PPtr<Mesh>");
}

void MeshFilter::OnAwake(int mode)
{
    Component::OnAwake(mode);
    AssignMeshToRenderers();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    AssignMeshToRenderers();
}

// Safe to call repeatedly, as the renderer is touched only when its mesh differs. The listener is
// called either way, even if the object has no renderer, but not while the filter belongs to no
// game object.
void MeshFilter::AssignMeshToRenderers()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(go->FindComponentOfExactClass(kMeshRendererClassID));
    if (renderer != nullptr && renderer->GetSharedMesh() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
    if (gMeshFilterMeshListener != nullptr)
        gMeshFilterMeshListener(*go, m_Mesh);
}

Mesh* MeshFilter::GetOwnedMesh()
{
    Mesh* shared = m_Mesh;
    Mesh* owned = Mesh::GetOwnedInstance(shared, *this);
    // Storing the instance through the setter also hands it to the renderer, so that edits made to
    // the returned mesh show up in what is drawn.
    if (owned != shared)
        SetSharedMesh(PPtr<Mesh>(owned));
    return owned;
}

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
}

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererMesh, label, mode), m_MeshNode(this)
{
}

MeshRenderer::~MeshRenderer()
{
    // The scaled copy belongs to this renderer and goes with it. The node has to leave the mesh's
    // user list too, or the list would keep a link into a destroyed object.
    FreeScaledMesh();
    m_MeshNode.RemoveFromList();
}

void MeshRenderer::InitializeClass()
{
    RegisterMessageCallback(kMeshRendererClassID, kTransformChanged, RendererTransformChanged, 0);
    RegisterMessageCallback(kMeshRendererClassID, kDidModifyBounds, RendererMeshBounds, 0);
    RegisterMessageCallback(kMeshRendererClassID, kDidDeleteMesh, RendererMeshDeleted, 0);
    RegisterMessageCallback(kMeshRendererClassID, kDidModifyMesh, RendererMeshChanged, 0);
}

void MeshRenderer::OnAwake(int mode)
{
    Renderer::OnAwake(mode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(DeactivateOperation operation)
{
    Renderer::Deactivate(operation);
    FreeScaledMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Keeps the instance ID rather than the pointer; the lookup in UpdateCachedMesh turns it into
    // a mesh, or null.
    m_MeshID = mesh.GetInstanceID();
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = PPtr<Mesh>(m_MeshID);
    if (mesh == m_CachedMesh)
        return;
    // Subset indices refer to submeshes of the combined mesh being left, so they mean nothing in
    // the new one. While no mesh is cached yet they are kept, which lets a batched renderer
    // receive its first mesh without losing them.
    if (m_CachedMesh != nullptr && IsStaticBatched())
        ClearSubsetIndices();
    m_ScaledMeshDirty = m_MeshDataChanged = 1;
    m_CachedMesh = mesh;
    SetBoundsDirty();
    // The node sits in one mesh's user list at a time, so it leaves the old list before it joins
    // the new one. With a null mesh it stays unlinked.
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddUser(m_MeshNode);
}

void MeshRenderer::OnMeshChanged()
{
    // Both flags are needed: the dirty flag makes GetDrawMesh look again, and this one stops it
    // from keeping the scaled copy just because the scale is unchanged.
    m_MeshDataChanged = 1;
    m_ScaledMeshDirty = 1;
    SetBoundsDirty();
}

void MeshRenderer::FreeScaledMesh()
{
    if (m_ScaledMesh == nullptr)
        return;
    if (m_ScaledMesh->mesh != nullptr)
        Object::DestroyAndFree(m_ScaledMesh->mesh);
    delete m_ScaledMesh;
    m_ScaledMesh = nullptr;
}

// Picks the mesh to draw: the shared one, or a copy with the scale applied to its vertices. The
// result is borrowed and may be destroyed or refilled by a later call, so callers fetch it anew
// for each draw.
Mesh* MeshRenderer::GetDrawMesh()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // A batched renderer's geometry is already in its batch's space, scale
    // included: a scaled copy made before it was batched is dropped.
    if (IsStaticBatched())
    {
        FreeScaledMesh();
        return m_CachedMesh;
    }
    if (!m_ScaledMeshDirty)
        return m_ScaledMesh != nullptr ? m_ScaledMesh->mesh : m_CachedMesh;
    m_ScaledMeshDirty = 0;
    Transform* transform = GetTransformForDrawing();
    Matrix4x4f scale;
    scale.SetIdentity();
    int type = kNoScaleTransformType;
    if (transform != nullptr)
        type = transform->GetWorldScaleMatrix(scale);
    // Only uneven scale is baked into a copy. Evenly scaled or unscaled renderers, and meshes
    // without vertex data, draw the shared mesh itself.
    if ((type & kNonUniformScaleTransformType) == 0 || !m_CachedMesh->HasVertexData())
    {
        FreeScaledMesh();
        // Clearing this loses nothing: should uneven scale return, a new copy is created and
        // filled whatever the flag says.
        m_MeshDataChanged = 0;
        return m_CachedMesh;
    }
    if (m_ScaledMesh == nullptr)
    {
        m_ScaledMesh = new ScaledMesh();
        m_ScaledMesh->mesh = Object::Produce<Mesh>();
        m_ScaledMesh->mesh->Reset();
        m_ScaledMesh->mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_ScaledMesh->mesh->SetHideFlags(kHideAndDontSave);
    }
    else if (!m_MeshDataChanged)
    {
        bool same = true;
        // Compares with the scale the copy was built from, which is stored only on a rebuild. Tiny
        // steps therefore add up against it, and the copy is refilled once an element is off by
        // more than 0.00001.
        for (int i = 0; i < 16 && same; i++)
            same = std::fabs(m_ScaledMesh->scale.m_Data[i] - scale.m_Data[i]) <= 1e-5f;
        if (same)
            return m_ScaledMesh->mesh;
    }
    m_MeshDataChanged = 0;
    m_ScaledMesh->scale = scale;
    m_ScaledMesh->mesh->CopyWithTransform(*m_CachedMesh, scale);
    return m_ScaledMesh->mesh;
}

void MeshRenderer::Render(int subsetIndex, const ChannelBinding& channels)
{
    Mesh* mesh = GetDrawMesh();
    if (mesh == nullptr)
        return;
    if (GetCustomProperties() != nullptr)
        GetGfxDevice().SetPropertyOverrides(GetCustomProperties());
    DrawMeshSubmesh(channels, *mesh, subsetIndex);
}

namespace
{
const UInt32 kMaxDynamicBatchIndices = 32000;
const UInt32 kMaxDynamicBatchVertices = 65536;

// What a batching decision needs to know about one instance. The pointers are borrowed from the
// renderer and its mesh.
struct InstanceMesh
{
    MeshRenderer* renderer = nullptr;
    Mesh* mesh = nullptr;
    VBO* vbo = nullptr;
    const SubMesh* subMesh = nullptr;
    UInt32 uploaded = 0;
    int staticBatchID = 0;
};

// Looks up an instance's mesh, vertex buffer and submesh. False means there is nothing to draw,
// and the output may then be half filled. It may rebuild the scaled copy on the way, but a repeat
// call finds the dirty flag cleared.
bool ResolveInstance(const BatchInstanceData& instance, UInt32 channels, InstanceMesh& out)
{
    out.renderer = static_cast<MeshRenderer*>(instance.renderer);
    out.mesh = out.renderer->GetDrawMesh();
    out.vbo = out.mesh != nullptr ? out.mesh->AcquireVBO(channels) : nullptr;
    if (out.vbo == nullptr || out.mesh->GetSubMeshCount() == 0)
        return false;
    out.subMesh = &out.mesh->GetSubMeshClamped(instance.subMeshIndex);
    // Keeps just the requested channels that the mesh has uploaded. Instances whose sets differ
    // cannot share a batch.
    out.uploaded = out.mesh->GetUploadedChannels() & channels;
    out.staticBatchID = out.renderer->GetStaticBatchIndex();
    return true;
}

// Indices to reserve for one piece. Separate strips are joined into one with extra indices,
// allowed for as 1 for the first strip and 3 for each later one: strips of 10 and 7 indices count
// as 11 + 10 = 21. Other topologies are simply appended.
UInt32 StitchedIndexCount(const SubMesh& subMesh, bool first)
{
    if (subMesh.topology != kTopologyTriangleStrip)
        return subMesh.indexCount;
    return subMesh.indexCount + (first ? 1 : 3);
}
} // namespace

void MeshRenderer::DrawInstances(const BatchInstanceData* instances, size_t count, const ChannelBinding& channelBinding)
{
    GfxDevice& device = GetGfxDevice();
    const UInt32 channels = channelBinding.sourceMask;
    const BuildSettings* settings = GetBuildSettingsPtr();
    const bool dynamicBatching = settings == nullptr || settings->enableDynamicBatching;
    // The run shares the fade vector the render loop set; a dynamic batch
    // changes it, and every draw by itself gets it back.
    const Vector4f savedFade = device.GetLODFade();
    size_t i = 0;
    while (i < count)
    {
        InstanceMesh first;
        if (!ResolveInstance(instances[i], channels, first))
        {
            ++i;
            continue;
        }
        // The transform type is passed once for a whole batch, so only instances that share it are
        // grouped.
        const int transformType = instances[i].xformType;
        const int topology = first.subMesh->topology;
        UInt32 indexTotal = StitchedIndexCount(*first.subMesh, true);
        size_t end = i + 1;
        // A batch places its vertices by their positions: meshes without
        // them are drawn one by one.
        if (first.staticBatchID == 0 && dynamicBatching && (first.uploaded & (1u << kShaderChannelVertex)) != 0 &&
            CanDynamicBatchMesh(*first.mesh, channels, first.subMesh->vertexCount) &&
            (topology == kTopologyTriangles || topology == kTopologyTriangleStrip) && indexTotal < kMaxDynamicBatchIndices)
        {
            UInt32 vertexTotal = first.subMesh->vertexCount;
            // Stops at the first instance that doesn't fit instead of skipping it, which keeps the
            // draw order as given.
            for (; end < count; ++end)
            {
                InstanceMesh next;
                if (instances[end].xformType != transformType || !ResolveInstance(instances[end], channels, next) ||
                    next.staticBatchID != 0 || next.subMesh->topology != topology ||
                    !CanDynamicBatchMesh(*next.mesh, channels, next.subMesh->vertexCount) ||
                    next.uploaded != first.uploaded)
                    break;
                // Totals are worked out before they are accepted, so the piece that would break a
                // limit starts the next run. With triangle lists of 300 indices, 106 pieces make
                // 31800 and the next would make 32100, over 32000.
                const UInt32 vertices = vertexTotal + next.subMesh->vertexCount;
                const UInt32 indices = indexTotal + StitchedIndexCount(*next.subMesh, false);
                if (vertices >= kMaxDynamicBatchVertices || indices > kMaxDynamicBatchIndices)
                    break;
                vertexTotal = vertices;
                indexTotal = indices;
            }
            // A batch that gets no room in the streaming buffer is drawn one
            // by one below rather than dropped for the frame.
            if (end - i >= 2)
            {
                // The fence ID is taken ahead so that each mesh can be tagged while it is added;
                // the fence itself is marked after the flush, once the draw that reads the data
                // has been issued.
                const UInt32 fence = device.NextFenceId();
                if (device.OpenDynamicBatch(channelBinding, first.uploaded, vertexTotal, indexTotal, topology))
                {
                    for (size_t j = i; j < end; ++j)
                    {
                        InstanceMesh instance;
                        // These instances all resolved while the run was gathered, so the result
                        // isn't tested again.
                        ResolveInstance(instances[j], channels, instance);
                        VertexBufferData vertexData;
                        instance.mesh->BuildVertexBufferData(vertexData, instance.uploaded);
                        IndexBufferData indexData;
                        instance.mesh->BuildIndexBufferData(indexData);
                        instance.mesh->SetPendingFence(fence);
                        const SubMesh& s = *instance.subMesh;
                        device.AddDynamicBatchMesh(instances[j].xform, vertexData, s.firstVertex, s.vertexCount,
                                                   indexData.indices, s.firstByte, s.indexCount);
                    }
                    // The batch's vertices carry the uniform scale too, so
                    // their normals need the device's renormalisation.
                    const int flags = (transformType & kUniformScaleTransformType)
                                          ? ((transformType & ~kUniformScaleTransformType) | kNonUniformScaleTransformType)
                                          : transformType;
                    // The batch's vertices are in world space with their
                    // scale applied: no inverse scale is left to undo.
                    Vector4f batchFade = savedFade;
                    batchFade.w = 1.0f;
                    device.SetLODFade(batchFade);
                    device.FlushDynamicBatch(flags);
                    device.MarkFence();
                    i = end;
                    continue;
                }
            }
        }
        else if (first.staticBatchID != 0)
        {
            // Members of a static batch draw from the same combined mesh and vertex buffer, so
            // only their index ranges have to be gathered. The run ends where the batch, buffer,
            // topology, channels or transform type changes, or the index capacity would be passed.
            for (; end < count; ++end)
            {
                InstanceMesh next;
                if (instances[end].xformType != transformType || !ResolveInstance(instances[end], channels, next) ||
                    next.staticBatchID != first.staticBatchID || next.subMesh->topology != topology ||
                    next.vbo != first.vbo || next.uploaded != first.uploaded)
                    break;
                const UInt32 indices = indexTotal + StitchedIndexCount(*next.subMesh, false);
                if (indices > StaticBatchIndexCapacity())
                    break;
                indexTotal = indices;
            }
            IndexBufferData indexData;
            // The first mesh's indices serve the whole run, because an equal batch ID means the
            // same mesh instance. If there are none to read, the run is drawn piece by piece
            // below.
            first.mesh->BuildIndexBufferData(indexData);
            if (end - i >= 2 && indexData.indices != nullptr)
            {
                device.OpenStaticBatch(channelBinding, topology);
                for (size_t j = i; j < end; ++j)
                {
                    InstanceMesh instance;
                    ResolveInstance(instances[j], channels, instance);
                    const SubMesh& s = *instance.subMesh;
                    device.AddStaticBatchMesh(s.firstVertex, s.vertexCount, indexData.indices, s.firstByte,
                                              s.indexCount);
                }
                // The first instance's matrix stands for all of them, as the combined vertices are
                // already in the batch's common space.
                device.FlushStaticBatch(first.vbo, instances[i].xform, transformType);
                first.mesh->SetPendingFence(device.MarkFence());
                i = end;
                continue;
            }
        }
        // Draws what no batch took: a lone instance, or a gathered run whose batch could not be
        // opened.
        for (size_t j = i; j < end; ++j)
        {
            InstanceMesh instance;
            if (!ResolveInstance(instances[j], channels, instance))
                continue;
            device.SetLODFade(savedFade);
            device.SetWorldMatrixWithFlags(instances[j].xform, instances[j].xformType);
            const SubMesh& s = *instance.subMesh;
            instance.vbo->DrawRange(channelBinding, s.firstByte, s.indexCount, PrimitiveTopology(s.topology),
                                    s.firstVertex, s.vertexCount);
        }
        i = end;
    }
    // The last run may have been a dynamic batch, which leaves its own fade vector on the device.
    device.SetLODFade(savedFade);
}

// The combined mesh's instance ID serves as the batch ID, so renderers of one batch compare equal;
// 0 stands for not batched.
int MeshRenderer::GetStaticBatchIndex() const
{
    return IsStaticBatched() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

void MeshRenderer::UpdateLocalBounds()
{
    AABB& local = m_TransformInfo.localBounds;
    if (m_CachedMesh == nullptr)
    {
        local = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    if (!IsStaticBatched())
    {
        local = m_CachedMesh->GetLocalAABB();
        return;
    }
    // A batched renderer encloses only the submeshes it draws, one for each material. The combined
    // mesh's own box would span the whole batch and make the renderer seem far larger than it is.
    MinMaxAABB box;
    for (int m = 0; m < GetMaterialCount(); m++)
    {
        const AABB& sub = m_CachedMesh->GetSubMeshClamped(GetSubsetIndex(m)).localAABB;
        box.Encapsulate(sub.GetMin());
        box.Encapsulate(sub.GetMax());
    }
    // With no materials nothing was enclosed and the minimum still lies above the maximum, so an
    // empty box at the origin is used. Otherwise corners become centre and half size: 2 to 6 on an
    // axis gives centre 4 and extent 2.
    local = box.m_Min.x <= box.m_Max.x ? AABB((box.m_Max + box.m_Min) * 0.5f, (box.m_Max - box.m_Min) * 0.5f)
                                       : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
}

} // namespace Tavro

// Fills one record held by the drawable and returns a reference to it, so the next call overwrites
// the earlier result. Copy the record if two are needed at once.
const SubMeshRecord& MeshDrawable::GetSubMesh(int index) const
{
    const SubMesh& s = m_Mesh.GetSubMeshClamped(index);
    m_Record.firstByte = s.firstByte;
    m_Record.indexCount = s.indexCount;
    m_Record.topology = s.topology;
    m_Record.firstVertex = s.firstVertex;
    m_Record.vertexCount = s.vertexCount;
    return m_Record;
}

void DrawMeshSubmesh(const ChannelBinding& channels, Mesh& mesh, int subsetIndex)
{
    MeshDrawable drawable(mesh);
    DrawUtil::DrawMeshSubmesh(channels, drawable, subsetIndex);
}

// Dynamic batching copies vertices on the processor for each draw, so it is kept to small meshes:
// at most 300 vertices, and at most 900 vertices times channels. Three channels allow the full 300
// vertices, four allow 225 and five allow 180.
bool CanDynamicBatchMesh(const Mesh& mesh, UInt32 channels, UInt32 vertexCount)
{
    int channelCount = 0;
    // Counts the set bits of the channel mask, one for each channel the shader asks for, whether
    // or not the mesh has it.
    for (int c = 0; c < kVertexChannelCount; c++)
        channelCount += (channels >> c) & 1;
    return mesh.GetMeshCompression() == 0 && !mesh.GetIndexBuffer().empty() && vertexCount <= 300 &&
           vertexCount * UInt32(channelCount) <= 900;
}

/*
 * Skins meshes to their bones, either in batches for the visible renderers or on demand while
 * drawing. Visible, enabled and active renderers sit in a shared list; UpdateAllSkinnedMeshes
 * walks it, PrepareSkin fills a record for each, and the device runs the jobs. Renderers with a
 * skinned cloth are handled in a pass of their own: they are skinned into CPU memory, the cloth
 * gets pointers to it, and UploadSkinnedClothVertices later copies it to the vertex buffer. Render
 * skins at once when the buffer is out of date, and BakeMesh writes the current pose into another
 * mesh.
 */
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Tavro
{

IMPLEMENT_CLASS(SkinnedMeshRenderer, kSkinnedMeshRendererClassID)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

namespace
{
const char* const kBindPoseMismatch = "Number of bind poses doesn't match number of bones in skinned mesh.";
const char* const kMeshWithoutSkin = "SkinnedMeshRenderer requires a mesh with skinning information.";

// Skinning order: renderers are appended as they become visible.
LinkedList<SkinnedMeshRenderer> gVisibleSkinned;
// The renderers prepared in the latest pass, in record order.
std::vector<SkinnedMeshRenderer*> gPrepared;

// Scratch arrays stay on the stack below this many bytes.
const size_t kStackScratchBytes = 2000;

// A block of T on the stack when small, else on the heap.
template<class T, size_t kInline>
class ScratchArray
{
public:
    // Inline elements are raw memory, not constructed ones, so callers must write an entry before
    // reading it. m_Data may point into the object itself, so the array must not be copied.
    explicit ScratchArray(size_t count)
    {
        // With 2000 inline bytes and 64-byte matrices, 31 bones (1984 bytes) stay on the stack and
        // 32 bones (2048 bytes) go to the heap.
        if (count * sizeof(T) <= sizeof(m_Inline))
            m_Data = reinterpret_cast<T*>(m_Inline);
        else
        {
            m_Heap.resize(count);
            m_Data = m_Heap.data();
        }
    }
    T* data() { return m_Data; }

private:
    alignas(64) unsigned char m_Inline[kInline];
    std::vector<T> m_Heap;
    T* m_Data;
};

// These callbacks are registered for this class's ID in InitializeClass, which is what makes the
// cast of the untyped receiver valid.
void TransformChanged(void* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->SetTransformDirty();
}
void MeshChanged(void* receiver, int, MessageData&) { static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshChanged(); }
void MeshDeleted(void* receiver, int, MessageData&) { static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshDeleted(); }
void MeshBoundsChanged(void* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->SetBoundsDirty();
}

bool IsGameObjectActive(Component& component)
{
    GameObject* go = component.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

// Turns corners into centre and half size: x from 2 to 6 becomes centre 4 and extent 2. An
// inverted, empty box would give a negative extent, so callers test for that first.
void SetMinMax(const MinMaxAABB& box, AABB& out)
{
    out = AABB((box.m_Max + box.m_Min) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererSkinnedMesh, label, mode), m_MeshNode(this), m_VisibleNode(this)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    m_VisibleNode.RemoveFromList();
    m_MeshNode.RemoveFromList();
    // Entries are nulled and not erased, so the other entries keep their positions;
    // UploadSkinnedClothVertices skips the nulls.
    for (SkinnedMeshRenderer*& prepared : gPrepared)
        if (prepared == this)
            prepared = nullptr;
    FreeVBO();
}

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterMessageCallback(kSkinnedMeshRendererClassID, kTransformChanged, TransformChanged, 0);
    RegisterMessageCallback(kSkinnedMeshRendererClassID, kDidModifyMesh, MeshChanged, 0);
    RegisterMessageCallback(kSkinnedMeshRendererClassID, kDidDeleteMesh, MeshDeleted, 0);
    RegisterMessageCallback(kSkinnedMeshRendererClassID, kDidModifyBounds, MeshBoundsChanged, 0);
    // Older data names the mesh after the level-of-detail mesh.
    RegisterAllowedFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
}

void SkinnedMeshRenderer::FreeVBO()
{
    if (m_VBO != nullptr && IsGfxDevice())
        GetGfxDevice().FreeVertexBuffer(m_VBO);
    m_VBO = nullptr;
}

void SkinnedMeshRenderer::Reset()
{
    Renderer::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// The transform is marked dirty even when the mesh is unchanged, because UpdateCachedMesh returns
// early in that case.
void SkinnedMeshRenderer::OnAwake(int mode)
{
    Renderer::OnAwake(mode);
    UpdateCachedMesh();
    UpdateVisibleSkinnedMeshQueue(IsGameObjectActive(*this));
    SetTransformDirty();
}

void SkinnedMeshRenderer::Deactivate(DeactivateOperation operation)
{
    Renderer::Deactivate(operation);
    // Passes false outright instead of asking the hierarchy, so the renderer leaves the skinning
    // list whatever the object's active state reads at this moment.
    UpdateVisibleSkinnedMeshQueue(false);
}

void SkinnedMeshRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Resolves m_Mesh into the plain pointer that the other methods use. A changed mesh invalidates
// the buffer layout, the bounds and the transform snapshot, and moves this renderer to the new
// mesh's user list, through which mesh messages can reach it.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    if (mesh == m_CachedMesh)
        return;
    m_LayoutDirty = true;
    m_CachedMesh = mesh;
    SetBoundsDirty();
    SetTransformDirty();
    // The node belongs to one list at a time, so it leaves the old mesh's list before it joins the
    // new one.
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddUser(m_MeshNode);
}

// Drops the cached pointer but leaves the m_Mesh reference, so a later UpdateCachedMesh can
// resolve it again.
void SkinnedMeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_MeshNode.RemoveFromList();
}

// Compares the wanted state with the list membership, so repeated calls neither add a renderer
// twice nor change its place in the skinning order.
void SkinnedMeshRenderer::UpdateVisibleSkinnedMeshQueue(bool active)
{
    const bool wanted = m_Visible && GetEnabled() && active;
    if (wanted == m_VisibleNode.IsInList())
        return;
    if (wanted)
        gVisibleSkinned.push_back(m_VisibleNode);
    else
        m_VisibleNode.RemoveFromList();
}

size_t SkinnedMeshRenderer::GetVisibleSkinnedCount()
{
    return gVisibleSkinned.size();
}

void SkinnedMeshRenderer::UpdateSceneRegistration()
{
    const bool active = IsGameObjectActive(*this);
    if (GetEnabled() && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        // Stays queued: the bones move without telling this renderer.
        SetPendingUpdate(true);
        SetTransformDirty();
    }
    UpdateVisibleSkinnedMeshQueue(active);
    Renderer::UpdateSceneRegistration();
}

// Skinning is skipped while the renderer is out of the list, so its buffer may hold an old pose.
// m_NeedsSkin makes Render skin at once unless PrepareSkin has run before that.
void SkinnedMeshRenderer::RendererBecameVisible()
{
    m_Visible = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        SetTransformDirty();
    UpdateVisibleSkinnedMeshQueue(IsGameObjectActive(*this));
    m_NeedsSkin = true;
    // The count is checked so that a cloth that is not suspended does not get an unmatched resume.
    if (m_SkinnedCloth != nullptr && m_SkinnedCloth->GetSuspendCount() > 0)
        m_SkinnedCloth->SetSuspended(false);
    Renderer::RendererBecameVisible();
}

void SkinnedMeshRenderer::RendererBecameInvisible()
{
    m_Visible = false;
    UpdateVisibleSkinnedMeshQueue(IsGameObjectActive(*this));
    if (m_SkinnedCloth != nullptr)
        m_SkinnedCloth->SetSuspended(true);
    Renderer::RendererBecameInvisible();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool value)
{
    m_UpdateWhenOffscreen = value;
    SetPendingUpdate(IsGameObjectActive(*this));
    SetBoundsDirty();
}

// Clearing m_DirtyAABB keeps UpdateTransformInfo from replacing the given box with one computed
// from the bones.
void SkinnedMeshRenderer::SetLocalAABB(const AABB& box)
{
    m_AABB = box;
    m_DirtyAABB = false;
    SetBoundsDirty();
}

AABB SkinnedMeshRenderer::GetLocalAABB()
{
    // The refresh can recompute either of the two boxes below, so it must come before the choice
    // between them.
    RefreshTransformInfoIfDirty();
    return m_UpdateWhenOffscreen ? m_TransformInfo.localBounds : m_AABB;
}

// Falls back to the renderer's own transform both when no root bone is set and when the reference
// does not resolve.
Transform* SkinnedMeshRenderer::GetActualRootBone() const
{
    if (m_RootBone.GetInstanceID() != 0)
        if (Transform* root = m_RootBone)
            return root;
    return GetTransformForDrawing();
}

// A quality of 0 means that the project's quality settings decide; without those, one bone per
// vertex is used.
int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().blendWeights : 1;
}

// Fills each of the count entries, with the identity for a bone that is null or beyond the array.
// For count 3 and bones {A, null}, the result is A's matrix, identity, identity and true. False
// means that no bone resolved.
bool SkinnedMeshRenderer::GetBoneWorldMatrices(Matrix4x4f* out, int count) const
{
    if (count <= 0)
        return false;
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        Transform* bone = i < int(m_Bones.size()) ? static_cast<Transform*>(m_Bones[size_t(i)]) : nullptr;
        if (bone == nullptr)
        {
            out[i].SetIdentity();
            continue;
        }
        out[i] = bone->GetLocalToWorldMatrix();
        any = true;
    }
    return any;
}

// The result of the look-up is ignored: missing bones simply end up with the base matrix itself.
void SkinnedMeshRenderer::GetBoneMatricesRelative(const Matrix4x4f& base, Matrix4x4f* out, int count) const
{
    GetBoneWorldMatrices(out, count);
    for (int i = 0; i < count; ++i)
    {
        // Uses a temporary because out[i] is an input of the same multiplication.
        Matrix4x4f relative;
        MultiplyMatrices4x4(base, out[i], relative);
        out[i] = relative;
    }
}

// Combines base, bone world matrix and bind pose for each bone. It checks neither the cached mesh
// nor the number of bind poses; PrepareSkin does both before calling.
bool SkinnedMeshRenderer::CalculateSkinMatrices(const Matrix4x4f& base, Matrix4x4f* out, int count)
{
    ScratchArray<Matrix4x4f, 1984> world{size_t(count)};
    if (!GetBoneWorldMatrices(world.data(), count))
        return false;
    MultiplyMatrixArrayWithBase4x4_NEON(base, world.data(), m_CachedMesh->GetBindposes().data(), out, size_t(count));
    return true;
}

// Encloses the bind-space boxes of the bones after moving each by its matrix, so no vertex has to
// be skinned. The space of the result is that of the matrices passed in.
bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* boneMatrices, int count, MinMaxAABB& out)
{
    if (m_CachedMesh == nullptr)
        return false;
    const std::vector<MinMaxAABB>& boxes = m_CachedMesh->GetBoneBindBounds();
    // The boxes are matched to bones by index, so a differing count or an index outside the bones
    // makes the estimate unusable.
    if (int(boxes.size()) != count || count == 0 || m_CachedMesh->GetMaxBoneIndex() >= count ||
        m_CachedMesh->GetMinBoneIndex() < 0)
        return false;
    out = MinMaxAABB();
    for (int i = 0; i < count; ++i)
    {
        const MinMaxAABB& box = boxes[size_t(i)];
        // An inverted box encloses nothing, so that bone adds nothing. If each box is like that,
        // the function still returns true with an inverted result, which is why callers compare
        // minimum and maximum as well.
        if (box.m_Min.x > box.m_Max.x)
            continue;
        AABB moved;
        TransformAABBByMatrix(AABB((box.m_Max + box.m_Min) * 0.5f, (box.m_Max - box.m_Min) * 0.5f),
                              boneMatrices[i], moved);
        out.Encapsulate(moved.GetMin());
        out.Encapsulate(moved.GetMax());
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateRootLocalBounds(AABB& out)
{
    Transform* root = GetActualRootBone();
    const int count = int(m_Bones.size());
    if (root == nullptr || count == 0)
        return false;
    ScratchArray<Matrix4x4f, 2048> matrices{size_t(count)};
    GetBoneMatricesRelative(root->GetWorldToLocalMatrix(), matrices.data(), count);
    MinMaxAABB box;
    if (!CalculateBoneBasedBounds(matrices.data(), count, box) || box.m_Min.x > box.m_Max.x)
        return false;
    SetMinMax(box, out);
    return true;
}

// The snapshot's matrix holds just the root's position and rotation, because PrepareSkin puts the
// vertices into the root's unscaled space. The bounds come from the live bones when updating
// offscreen, and otherwise from the stored box.
void SkinnedMeshRenderer::UpdateTransformInfo()
{
    TransformSnapshot& info = m_TransformInfo;
    Transform* root = GetActualRootBone();
    Vector3f position(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    int rootType = kNoScaleTransformType;
    if (root != nullptr)
        rootType = root->GetPositionAndRotationWithTransformType(position, rotation);
    info.transformKind = rootType & kOddNegativeScaleTransformType;
    if (GetBonesPerVertex() != 1)
        info.transformKind |= kNonUniformScaleTransformType;
    info.worldMatrix.SetTranslationRotation(position, rotation);
    info.inverseScale = 1.0f;

    const int count = int(m_Bones.size());
    if (m_UpdateWhenOffscreen && count > 0)
    {
        ScratchArray<Matrix4x4f, kStackScratchBytes> bones{size_t(count)};
        MinMaxAABB world;
        if (GetBoneWorldMatrices(bones.data(), count) && CalculateBoneBasedBounds(bones.data(), count, world) &&
            world.m_Min.x <= world.m_Max.x)
        {
            SetMinMax(world, info.worldBounds);
            InverseTransformAABB(info.worldBounds, position, rotation, info.localBounds);
            return;
        }
    }
    // On failure the box is zeroed but the flag stays set, so the next update tries again, for
    // instance once the bones resolve.
    if (m_DirtyAABB)
    {
        if (CalculateRootLocalBounds(m_AABB))
            m_DirtyAABB = false;
        else
            m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    // Without scale, position and rotation alone take the stored box to world space, and it serves
    // as the local box unchanged.
    if (rootType == kNoScaleTransformType || root == nullptr)
    {
        info.localBounds = m_AABB;
        TransformAABBByTR(m_AABB, position, rotation, info.worldBounds);
        return;
    }
    // The stored bounds live in the scaled root space; the skinned vertices
    // in its unscaled one.
    const Matrix4x4f full = root->GetLocalToWorldMatrix();
    TransformAABBByMatrix(m_AABB, full, info.worldBounds);
    Matrix4x4f inverseTR, toUnscaled;
    inverseTR.SetInverseTR(position, rotation);
    // Cancelling position and rotation leaves just the scale. For a root at x = 5 with scale 2 and
    // a stored box of centre 0 and extent 1, the world box has centre 5 and extent 2, and the
    // local box centre 0 and extent 2.
    MultiplyMatrices4x4(inverseTR, full, toUnscaled);
    TransformAABBByMatrix(m_AABB, toUnscaled, info.localBounds);
}

// Fills the record for one skinning job. The matrices are allocated partway, so each failure after
// that point releases them, while earlier ones have nothing to release. After success the record
// goes to the device through SubmitSkinJob, or BakeMesh uses and releases it.
bool SkinnedMeshRenderer::PrepareSkin(SkinMeshInfo& info, UInt32 channelMask, int flags)
{
    m_NeedsSkin = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSkin().empty())
        return false;
    const int count = int(m_Bones.size());
    // Vertices address bones by index, so both the counts and the mesh's index range must fit
    // before any matrix is read.
    if (count != int(mesh->GetBindposes().size()) || mesh->GetMaxBoneIndex() >= count || mesh->GetMinBoneIndex() < 0)
    {
        TAVRO_REPORT(kBindPoseMismatch, kError, GetInstanceID());
        return false;
    }
    Transform* root = GetActualRootBone();
    Matrix4x4f base;
    // The base sets the space of the skinned vertices: world space without a root, world
    // orientation around the root's position for the cloth pass, and otherwise the unscaled root
    // space that matches the snapshot's matrix.
    if (root == nullptr)
        base.SetIdentity();
    else if (flags & kSkinTranslationBase)
        base.SetTranslate(-root->GetPosition());
    else
        base = root->GetWorldToLocalMatrixNoScale();

    const int bonesPerVertex = GetBonesPerVertex();
    info.AllocateBoneMatrices(count);
    info.bonesPerVertex = bonesPerVertex;
    info.vertexCount = int(mesh->GetVertexCount());
    info.influences = mesh->GetBoneInfluences(bonesPerVertex);
    if (!CalculateSkinMatrices(base, info.skinMatrices, count))
    {
        info.Release();
        return false;
    }

    GfxDevice& device = GetGfxDevice();
    // A buffer whose uploaded streams are all static cannot take the skinned
    // vertices: it is replaced. One not uploaded yet has no streams at all.
    if (m_VBO != nullptr && !m_VBO->HasStreamWithMode(kStreamModeDynamic) &&
        (m_VBO->HasStreamWithMode(kStreamModeNoAccess) || m_VBO->HasStreamWithMode(1)))
        FreeVBO();
    if ((flags & kSkinNoVBO) == 0 && m_VBO == nullptr)
    {
        m_VBO = device.NewVertexBuffer();
        if (m_VBO != nullptr)
        {
            m_VBO->SetStreamMode(0, kStreamModeDynamic);
            m_VBO->SetIndicesDynamic(false);
        }
        // A new buffer has no contents, so the full mesh must be written once before skinning
        // replaces the vertices of stream 0.
        m_LayoutDirty = true;
    }
    // Without a buffer to write into there is nothing to skin.
    if ((flags & (kSkinNoVBO | kSkinToCPU)) == 0 && m_VBO == nullptr)
    {
        info.Release();
        return false;
    }

    // Must come before the channel mask, stream and offsets are read, since adding colours changes
    // the mesh's channels.
    mesh->AddColorChannelIfRequested(channelMask);
    m_ChannelMask = mesh->GetAvailableChannels();

    const VertexData& vertices = mesh->GetVertexData();
    const StreamInfo& stream = vertices.GetStream(0);
    info.inVertices = vertices.GetDataPtr() + stream.offset;
    info.inStride = int(stream.stride);
    info.outStride = int(stream.stride);
    const UInt32 deformable = kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskTangent;
    // Other channels in stream 0 are reported, but skinning goes on.
    if ((stream.channelMask & ~deformable) != 0)
    {
        char message[160];
        snprintf(message, sizeof(message),
                 "Skinned mesh stream should contain only positions, normals and tangents. channelMask was %x",
                 unsigned(stream.channelMask));
        ErrorString(message);
    }
    // Writes the channels that skinning does not produce, such as texture coordinates. This is
    // needed only after a layout change or a lost buffer, not for each pose.
    if ((flags & kSkinNoVBO) == 0 && m_VBO != nullptr && (m_LayoutDirty || m_VBO->IsVertexDataLost()))
    {
        mesh->FillVBO(m_ChannelMask, *m_VBO);
        m_LayoutDirty = false;
    }
    const ChannelInfo& normal = vertices.GetChannel(kVertexChannelNormal);
    const ChannelInfo& tangent = vertices.GetChannel(kVertexChannelTangent);
    // A dimension of 0 marks an absent channel, whose offset must not be used.
    info.hasNormals = normal.dimension != 0;
    info.normalOffset = int(normal.offset);
    info.hasTangents = tangent.dimension != 0;
    info.tangentOffset = int(tangent.offset);
    info.copyOffset = 0;
    info.copySize = 0;
    if (flags & kSkinToCPU)
    {
        // The buffer is a member because the cloth keeps working on it after the job. With 100
        // vertices and a stride of 40 bytes it takes 4000 bytes.
        m_CPUSkinBuffer.resize(size_t(info.vertexCount) * size_t(info.outStride));
        info.outVertices = m_CPUSkinBuffer.data();
    }
    return true;
}

void SkinnedMeshRenderer::SubmitSkinJob(SkinMeshInfo& info, UInt32 fence, bool useVBO)
{
    // The mesh is given the fence of the batch that reads it, before the job is queued. Without a
    // buffer, the result goes to the record's outVertices.
    m_CachedMesh->SetPendingFence(fence);
    GetGfxDevice().QueueSkinJob(info, useVBO ? m_VBO : nullptr);
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int pass)
{
    const bool clothPass = pass == kSkinClothPass;
    const int flags = clothPass ? (kSkinToCPU | kSkinTranslationBase) : 0;
    // Cleared before the early return, so a pass with nothing to do leaves no renderers of an
    // earlier pass behind.
    gPrepared.clear();
    gPrepared.reserve(8);
    const size_t listed = gVisibleSkinned.size();
    if (listed == 0 || !IsGfxDevice())
        return;
    std::vector<SkinMeshInfo> records(listed);
    size_t prepared = 0;
    for (LinkedList<SkinnedMeshRenderer>::iterator it = gVisibleSkinned.begin(); it != gVisibleSkinned.end(); ++it)
    {
        SkinnedMeshRenderer* renderer = it->GetData();
        // Each pass takes one kind of renderer: those with a skinned cloth in the cloth pass, the
        // rest in the other.
        if ((renderer->m_SkinnedCloth != nullptr) != clothPass)
            continue;
        // A failed PrepareSkin does not advance the index, so its slot is reused and must be
        // reset. Thus records[i] always belongs to gPrepared[i].
        records[prepared] = SkinMeshInfo();
        if (renderer->PrepareSkin(records[prepared], renderer->m_ChannelMask, flags))
        {
            gPrepared.push_back(renderer);
            ++prepared;
        }
    }
    if (prepared == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const UInt32 fence = device.NextFenceId();
    device.StartSkinJobs(int(prepared));
    for (size_t i = 0; i < prepared; ++i)
        gPrepared[i]->SubmitSkinJob(records[i], fence, !clothPass);
    // The jobs must be finished before the cloth receives the skinned vertices below and before
    // the local records go away.
    device.FinishSkinJobs();
    device.MarkFence();
    if (!clothPass)
        return;
    for (size_t i = 0; i < prepared; ++i)
    {
        const SkinMeshInfo& info = records[i];
        uint8_t* out = static_cast<uint8_t*>(info.outVertices);
        gPrepared[i]->m_SkinnedCloth->SetSkinnedTargets(out, info.hasNormals ? out + info.normalOffset : nullptr,
                                                        info.hasTangents ? out + info.tangentOffset : nullptr,
                                                        info.outStride);
    }
}

// Must run after the cloth pass and before the next UpdateAllSkinnedMeshes, which clears
// gPrepared. Renderers without CPU-skinned data or a buffer are passed over.
void SkinnedMeshRenderer::UploadSkinnedClothVertices()
{
    for (SkinnedMeshRenderer* renderer : gPrepared)
    {
        if (renderer == nullptr || renderer->m_CPUSkinBuffer.empty() || renderer->m_VBO == nullptr)
            continue;
        VBOStreamMapping mapping;
        if (!renderer->m_VBO->MapStream(mapping, 0))
            continue;
        // Takes the smaller size, so that neither the mapped stream nor the CPU buffer is overrun
        // if their layouts differ.
        const size_t bytes = std::min(renderer->m_CPUSkinBuffer.size(), size_t(mapping.stride) * size_t(mapping.vertexCount));
        memcpy(mapping.pointer, renderer->m_CPUSkinBuffer.data(), bytes);
        renderer->m_VBO->UnmapStream(0);
    }
}

bool SkinnedMeshRenderer::SkinImmediately(UInt32 channelMask)
{
    GfxDevice& device = GetGfxDevice();
    const UInt32 fence = device.NextFenceId();
    device.StartSkinJobs(1);
    SkinMeshInfo info;
    const bool prepared = PrepareSkin(info, channelMask, 0);
    if (prepared)
        SubmitSkinJob(info, fence, true);
    // Runs even when preparation failed, to close the batch opened by StartSkinJobs.
    device.FinishSkinJobs();
    device.MarkFence();
    return prepared;
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelBinding& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->GetSkin().empty())
    {
        TAVRO_REPORT(kMeshWithoutSkin, kError, GetInstanceID());
        return;
    }
    // The buffer can be reused only if the pose is current, the layout is valid, its data is not
    // lost and it has the channels this draw reads.
    const bool skinned = !m_NeedsSkin && !m_LayoutDirty && m_VBO != nullptr && !m_VBO->IsVertexDataLost() &&
                         (channels.sourceMask & ~m_ChannelMask) == 0;
    // Asks for the union of old and new channels, so that materials with different needs do not
    // undo each other's request.
    if (!skinned && !SkinImmediately(channels.sourceMask | m_ChannelMask))
        return;
    if (m_VBO == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    if (GetCustomProperties() != nullptr)
        GetGfxDevice().SetPropertyOverrides(GetCustomProperties());
    const SubMesh& s = mesh->GetSubMeshClamped(subsetIndex);
    m_VBO->DrawRange(channels, s.firstByte, s.indexCount, PrimitiveTopology(s.topology), s.firstVertex,
                     s.vertexCount);
}

// Skins on the CPU into the target and leaves it as a plain mesh without bone weights, in the
// renderer's own unscaled space.
void SkinnedMeshRenderer::BakeMesh(Mesh& target)
{
    Mesh* source = m_CachedMesh;
    if (source == nullptr)
        return;
    const PPtr<Transform> savedRoot = m_RootBone;
    // With the root cleared, GetActualRootBone gives the renderer's own transform, so PrepareSkin
    // bakes relative to it. Both exits after this point must restore the saved root.
    m_RootBone = PPtr<Transform>();
    SkinMeshInfo info;
    if (!PrepareSkin(info, source->GetAvailableChannels(), kSkinNoVBO))
    {
        m_RootBone = savedRoot;
        return;
    }
    // The target may still be in use by a draw, so this wait comes before its vertices are resized
    // and overwritten.
    target.WaitForPendingDraw();
    target.SetBoneWeights(nullptr, 0);
    target.ResizeVertices(source->GetVertexCount(), source->GetAvailableChannels(), source->GetStreamLayout(),
                          source->GetChannelFormatLayout());
    VertexData& out = target.GetVertexDataForWriting();
    const VertexData& in = source->GetVertexData();
    info.outVertices = out.GetDataPtr() + out.GetStream(0).offset;
    info.outStride = int(out.GetStream(0).stride);
    // The offsets in the record come from the source, so they hold for the target only when stream
    // 0 has the same stride.
    if (info.outStride == info.inStride && info.vertexCount > 0)
        DeformSkinnedMesh(info);
    info.Release();
    // The channels that do not deform come over as they are.
    for (int s = 1; s < kVertexStreamCount; ++s)
    {
        const StreamInfo& from = in.GetStream(s);
        const StreamInfo& to = out.GetStream(s);
        // Raw copying works only between equal layouts, so a stream whose channels or stride
        // differ is left alone.
        if (from.channelMask != 0 && from.channelMask == to.channelMask && from.stride == to.stride)
            memcpy(out.GetDataPtr() + to.offset, in.GetDataPtr() + from.offset,
                   size_t(from.stride) * size_t(in.GetVertexCount()));
    }
    target.CopySubMeshesAndIndices(*source);
    target.SetChannelsDirty(target.GetAvailableChannels(), true);

    Transform* own = GetTransformForDrawing();
    const int count = int(m_Bones.size());
    if (own != nullptr && count > 0)
    {
        Matrix4x4f base;
        // Uses the same unscaled space as the baked vertices, so the bounds fit them. If no usable
        // box results, SetBounds is not called.
        base = own->GetWorldToLocalMatrixNoScale();
        ScratchArray<Matrix4x4f, 2048> matrices{size_t(count)};
        GetBoneMatricesRelative(base, matrices.data(), count);
        MinMaxAABB box;
        if (CalculateBoneBasedBounds(matrices.data(), count, box) && box.m_Min.x <= box.m_Max.x)
        {
            AABB local;
            SetMinMax(box, local);
            target.SetBounds(local);
        }
    }
    m_RootBone = savedRoot;
}

// The order of the fields and the alignment after the flags form the stored layout, so moving one
// changes the data. m_DirtyAABB is stored with the box, so a box still to be computed remains
// marked after loading.
template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_Quality);
    TRANSFER(m_UpdateWhenOffscreen);
    transfer.Align();
    TRANSFER(m_Mesh);
    TRANSFER(m_Bones);
    TRANSFER(m_RootBone);
    TRANSFER(m_AABB);
    TRANSFER(m_DirtyAABB);
    transfer.Align();
}

} // namespace Tavro

/*
 * Draws simulated cloth from world-space vertices through a vertex buffer that each renderer owns.
 * A new cloth state goes through FetchClothData, which refreshes the render buffers and the bounds
 * and marks the upload as due; Render later interleaves the channels and uploads them. States are
 * picked up by UpdateAllClothRenderers, by the first bounds update or by Render itself, whichever
 * comes first. The cloth is looked up again on each use through an installed function, so no
 * pointer to it is kept.
 */
#include "Runtime/Filters/Deformation/ClothRenderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Filters/Deformation/ClothRenderSource.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(ClothRenderer, kClothRendererClassID)
IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

namespace
{
// One look-up serves the whole process. While it is null, FindClothRenderSource finds no cloth and
// the renderers draw nothing.
ClothRenderSourceLookup gLookup = nullptr;
// Holds raw pointers: the constructor adds a renderer and the destructor takes it out, so
// UpdateAllClothRenderers meets live objects.
std::vector<ClothRenderer*> gClothRenderers;

// One bit per shader channel, so these masks can be compared directly with the sourceMask of a
// channel binding.
enum
{
    kPositionBit = 1 << kShaderChannelVertex,
    kNormalBit = 1 << kShaderChannelNormal,
    kColorBit = 1 << kShaderChannelColor,
    kUV0Bit = 1 << kShaderChannelTexCoord0,
    kUV1Bit = 1 << kShaderChannelTexCoord1,
    kTangentBit = 1 << kShaderChannelTangent,
};
} // namespace

void SetClothRenderSourceLookup(ClothRenderSourceLookup lookup)
{
    gLookup = lookup;
}

ClothRenderSource* FindClothRenderSource(GameObject& gameObject)
{
    return gLookup != nullptr ? gLookup(gameObject) : nullptr;
}

// The bounds start stale, so the first UpdateTransformInfo fetches the cloth, and the empty
// channel mask makes the first draw upload.
ClothRenderer::ClothRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererCloth, label, mode), m_VBO(nullptr), m_UploadedChannels(0), m_MissingChannels(0),
      m_Bounds(Vector3f::zero, Vector3f::zero), m_PauseWhenNotVisible(true), m_Suspended(false),
      m_BoundsStale(true), m_UploadStale(false), m_UploadCount(0)
{
    gClothRenderers.push_back(this);
}

ClothRenderer::~ClothRenderer()
{
    gClothRenderers.erase(std::remove(gClothRenderers.begin(), gClothRenderers.end(), this), gClothRenderers.end());
    // The buffer can be handed back only while a graphics device exists; otherwise just the
    // pointer is dropped.
    if (m_VBO != nullptr && IsGfxDevice())
        GetGfxDevice().FreeVertexBuffer(m_VBO);
    m_VBO = nullptr;
}

template<class TransferFunction>
void ClothRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_PauseWhenNotVisible);
    transfer.Align();
}

void ClothRenderer::Reset()
{
    Super::Reset();
    m_PauseWhenNotVisible = true;
}

// Waking again keeps an existing buffer but clears the channel masks. Render always asks for
// positions, so the next draw uploads afresh.
void ClothRenderer::OnAwake(int mode)
{
    Super::OnAwake(mode);
    if (m_VBO == nullptr && IsGfxDevice())
    {
        m_VBO = GetGfxDevice().NewVertexBuffer();
        if (m_VBO != nullptr)
        {
            m_VBO->SetStreamMode(0, kStreamModeDynamic);
            m_VBO->SetIndicesDynamic(true);
        }
    }
    m_UploadedChannels = 0;
    m_MissingChannels = 0;
}

ClothRenderSource* ClothRenderer::FindCloth()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? FindClothRenderSource(*gameObject) : nullptr;
}

// m_Suspended records that this renderer suspended the cloth, so that RendererBecameVisible undoes
// its own suspension and no other.
void ClothRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (!m_PauseWhenNotVisible)
        return;
    if (ClothRenderSource* cloth = FindCloth())
    {
        m_Suspended = true;
        cloth->SetSuspended(true);
    }
}

void ClothRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // Tests m_Suspended and not the pause setting: a cloth suspended earlier must resume even if
    // the setting was switched off meanwhile.
    if (!m_Suspended)
        return;
    if (ClothRenderSource* cloth = FindCloth())
    {
        m_Suspended = false;
        cloth->SetSuspended(false);
    }
}

// The vertices are already in world space, hence the identity matrix and m_Bounds used directly as
// the world box. The local box is the same box taken into the transform's position and rotation,
// without scale.
void ClothRenderer::UpdateTransformInfo()
{
    TransformSnapshot& info = m_TransformInfo;
    info.worldMatrix.SetIdentity();
    info.inverseScale = 1.0f;
    info.transformKind = 0;
    if (m_BoundsStale)
    {
        if (ClothRenderSource* cloth = FindCloth())
            FetchClothData(*cloth);
        m_BoundsStale = false;
    }
    info.worldBounds = m_Bounds;
    Transform* transform = GetTransformForDrawing();
    if (transform != nullptr)
        InverseTransformAABB(m_Bounds, transform->GetPosition(), transform->GetRotation(), info.localBounds);
    else
        info.localBounds = m_Bounds;
}

// The buffers must be refreshed before UpdateBounds reads them. ClearNewData makes HasNewData
// unable to tell Render about this state any longer, so m_UploadStale carries that news until
// UploadToVBO has run.
void ClothRenderer::FetchClothData(ClothRenderSource& cloth)
{
    cloth.UpdateRenderBuffers();
    cloth.ClearNewData();
    m_UploadStale = true;
    UpdateBounds(cloth);
}

void ClothRenderer::UpdateBounds(ClothRenderSource& cloth)
{
    ClothRenderBuffers buffers;
    cloth.GetRenderBuffers(buffers);
    // Every vertex drawn, not only the simulated ones: the box decides
    // culling of the whole mesh.
    const size_t count = std::min(size_t(std::max(buffers.vertexCount, 0)), buffers.sourceSize);
    if (count > 0 && buffers.positions != nullptr)
    {
        MinMaxAABB box;
        // Starts from the first vertex, so the origin does not get into the box of a cloth that
        // lies far from it.
        box.m_Min = box.m_Max = buffers.positions[0];
        for (size_t i = 1; i < count; i++)
            box.Encapsulate(buffers.positions[i]);
        // The box is stored as centre and half size: x from -1 to 3 gives centre 1 and extent 2.
        m_Bounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }
    else
        m_Bounds = AABB(Vector3f::zero, Vector3f::zero);
    SetBoundsDirty();
    m_BoundsStale = false;
}

// Fetching here refreshes the bounds of cloths that are not being drawn too, since culling needs
// them before any Render call.
void ClothRenderer::UpdateAllClothRenderers()
{
    for (ClothRenderer* renderer : gClothRenderers)
    {
        ClothRenderSource* cloth = renderer->FindCloth();
        if (cloth != nullptr && cloth->HasNewData())
            renderer->FetchClothData(*cloth);
    }
}

void ClothRenderer::Render(int, const ChannelBinding& channels)
{
    ClothRenderSource* cloth = FindCloth();
    if (cloth == nullptr || m_VBO == nullptr || !cloth->HasVertices())
        return;
    // Positions are requested even when the binding does not name them, as the layout is built
    // around them.
    const UInt32 requested = channels.sourceMask | kPositionBit;
    if ((requested & ~m_UploadedChannels) != 0 || cloth->HasNewData() || m_UploadStale ||
        m_VBO->IsVertexDataLost())
    {
        // Must precede the upload, or the old state would be written to the buffer.
        if (cloth->HasNewData())
            FetchClothData(*cloth);
        UploadToVBO(*cloth, requested);
    }
    ClothRenderBuffers buffers;
    // Read after the possible fetch and upload, because both can change the cloth's buffers and
    // counts.
    cloth->GetRenderBuffers(buffers);
    if (buffers.vertexCount <= 0 || buffers.indexCount == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    if (GetCustomProperties() != nullptr)
        device.SetPropertyOverrides(GetCustomProperties());
    m_VBO->DrawRange(channels, 0, buffers.indexCount, kPrimitiveTopologyTriangles, 0, UInt32(buffers.vertexCount));
}

void ClothRenderer::UploadToVBO(ClothRenderSource& cloth, UInt32 requested)
{
    ClothRenderBuffers buffers;
    cloth.GetRenderBuffers(buffers);
    // Missing colours are filled with opaque white, so the per-vertex copy below can index a
    // colour for each source entry.
    if (buffers.colors != nullptr && buffers.colors->size() < buffers.sourceSize)
        buffers.colors->resize_initialized(buffers.sourceSize, ColorRGBA32(255, 255, 255, 255));
    // Read again because the padding may have reallocated the colour array.
    cloth.GetRenderBuffers(buffers);
    UInt32 available = kPositionBit | kNormalBit | kColorBit;
    // A partly filled array is left out as a whole: with 100 source entries, 80 texture
    // coordinates do not count as a channel.
    if (buffers.uv0Size == buffers.sourceSize && buffers.uv0Size != 0)
        available |= kUV0Bit;
    if (buffers.uv1Size == buffers.sourceSize && buffers.uv1Size != 0)
        available |= kUV1Bit;
    if (buffers.tangentSize == buffers.sourceSize && buffers.tangentSize != 0)
        available |= kTangentBit;
    m_MissingChannels = requested & ~available;
    const UInt32 used = requested & available;

    VBOVertexData data;
    // Components per channel, in shader channel order. Colour counts as one because its four bytes
    // are packed into a single value.
    const int dimensions[kShaderChannelCount] = {3, 3, 1, 2, 2, 4};
    UInt32 stride = 0;
    // Packs the used channels tightly in index order. Positions, normals and the first texture
    // coordinates get offsets 0, 12 and 24 with a stride of 32; all six channels together take 60
    // bytes, which fits the 8-bit fields.
    for (int c = 0; c < kShaderChannelCount; c++)
    {
        if ((used & (1u << c)) == 0)
            continue;
        ChannelInfo& channel = data.channels[c];
        channel.stream = 0;
        channel.offset = UInt8(stride);
        channel.format = UInt8(c == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat);
        channel.dimension = UInt8(dimensions[c]);
        stride += c == kShaderChannelColor ? 4u : 4u * UInt32(dimensions[c]);
    }
    const UInt32 count = UInt32(std::max(buffers.vertexCount, 0));
    data.streams[0].channelMask = used;
    data.streams[0].offset = 0;
    data.streams[0].stride = UInt8(stride);
    data.vertexCount = count;
    std::vector<UInt8> bytes(size_t(stride) * count);
    // The copies below must keep the order and sizes of the layout loop above, since nothing but
    // that order ties a value to its channel offset.
    for (UInt32 i = 0; i < count; i++)
    {
        UInt8* out = bytes.data() + size_t(i) * stride;
        auto put = [&](const void* value, size_t size) {
            memcpy(out, value, size);
            out += size;
        };
        if (used & kPositionBit)
            put(&buffers.positions[i], 12);
        if (used & kNormalBit)
            put(&buffers.normals[i], 12);
        if (used & kColorBit)
            put(&(*buffers.colors)[i], 4);
        if (used & kUV0Bit)
            put(&buffers.uv0[i], 8);
        if (used & kUV1Bit)
            put(&buffers.uv1[i], 8);
        if (used & kTangentBit)
            put(&buffers.tangents[i], 16);
    }
    // The data points into a local array, so it is valid only until this function returns.
    data.buffer = bytes.data();
    data.bufferSize = SInt32(bytes.size());
    m_VBO->UploadVertices(data);
    // Records what was really written, not what was requested; Render compares the next draw's
    // channels with it.
    m_UploadedChannels = used;
    VBOIndexData indices;
    indices.indices = buffers.indices;
    indices.count = SInt32(buffers.indexCount);
    m_VBO->UploadIndices(indices);
    m_UploadStale = false;
    m_UploadCount++;
}

} // namespace Tavro

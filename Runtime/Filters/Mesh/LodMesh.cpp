/*
 * Keeps the vertices, 16-bit indices, submeshes and skin of a mesh, checks edits to them, and
 * passes the data to the graphics device. The vertex and index setters wait for a pending draw,
 * check their input, change the CPU copy and end in SetChannelsDirty, which sets the dirty flags,
 * drops derived data and messages the mesh's users. AcquireVBO reads those flags later and lets
 * UploadToVBO send what changed. When a mesh is loaded, Transfer reads the fields and
 * ValidateLoaded empties a mesh that does not hold together. OnAwake then fits the vertex layout,
 * uploads unskinned meshes and may drop the CPU copy.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Errors about this mesh, with its instance ID.
#define ErrorStringThis(msg) TAVRO_REPORT(msg, kError, GetInstanceID())

IMPLEMENT_CLASS(Mesh, kMeshClassID)
IMPLEMENT_OBJECT_SERIALIZE(Mesh)

namespace
{
// With at most 65535 vertices the highest vertex index is 65534, so a 16-bit index reaches them
// all.
const UInt32 kMaxVertexCount = 65535;
// Stands in for the bounds when there is no point to enclose, because a box that enclosed nothing
// has no usable centre or size.
const AABB kZeroAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

// AABB is built from a centre and a half size. A minimum of (1,0,0) and a maximum of (5,2,2) give
// the centre (3,1,1) and the half size (2,1,1).
AABB FromMinMax(const Vector3f& minimum, const Vector3f& maximum)
{
    return AABB((maximum + minimum) * 0.5f, (maximum - minimum) * 0.5f);
}

// Splits the quad 0 1 2 3 into the triangles 0 1 2 and 0 2 3, which keeps the winding. The result
// is appended, so what out already holds stays in front.
void QuadsToTriangles(const UInt16* quads, UInt32 count, std::vector<UInt32>& out)
{
    // Rounds down, so leftover indices that do not fill a quad are dropped: 10 indices give 2
    // quads and 12 output indices.
    const UInt32 whole = count / 4;
    const size_t size = out.size();
    out.resize(size + size_t(whole) * 6);
    UInt32* o = out.data() + size;
    for (UInt32 q = 0; q < whole; q++, quads += 4)
    {
        *o++ = quads[0];
        *o++ = quads[1];
        *o++ = quads[2];
        *o++ = quads[0];
        *o++ = quads[2];
        *o++ = quads[3];
    }
}
} // namespace

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // A new mesh starts with one empty submesh, so submesh 0 can be given indices without a call
    // to SetSubMeshCount.
    m_SubMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    // A draw or skinning job may still be reading the data that is freed below, so the wait has to
    // come first.
    WaitForPendingDraw();
    // Colliders release their shapes (and private cooked meshes) first.
    SendToUsers(kDidDeleteMesh);
    m_CollisionData.Cleanup();
    FreeVBO();
    // Removing an entry changes the list, so the loop takes the first entry again each time
    // instead of stepping an iterator through it.
    while (!m_Users.empty())
        m_Users.begin()->RemoveFromList();
}

void Mesh::Reset()
{
    // Resets the base part; vertices, indices and skin are not touched here. Clear empties those.
    NamedObject::Reset();
}

// Besides releasing the buffer this forgets what was uploaded and marks both halves dirty, so the
// next AcquireVBO sends everything again. Without a device the pointer is simply dropped.
void Mesh::FreeVBO()
{
    if (m_VBO != nullptr && IsGfxDevice())
        GetGfxDevice().FreeVertexBuffer(m_VBO);
    m_VBO = nullptr;
    m_UploadedChannels = 0;
    m_VerticesDirty = m_IndicesDirty = 1;
}

// Call this before changing or freeing data that a draw may read. The flag is cleared afterwards,
// so several calls in a row wait at most once per fence.
void Mesh::WaitForPendingDraw()
{
    // A batch or skinning job that read this mesh stamped it; the ES devices
    // finish every draw first, so their wait returns at once.
    if (m_HasPendingFence && IsGfxDevice())
        GetGfxDevice().WaitForFence(m_PendingFence);
    m_HasPendingFence = 0;
}

// Out-of-range numbers go to the nearest end: with 3 submeshes, -1 gives submesh 0 and 7 gives
// submesh 2. The list must hold at least one submesh, as there is no entry to clamp to otherwise.
const SubMesh& Mesh::GetSubMeshClamped(int index) const
{
    if (index < 0)
        index = 0;
    if (index >= int(m_SubMeshes.size()))
        index = int(m_SubMeshes.size()) - 1;
    return m_SubMeshes[index];
}

// Returns null for a bad submesh number and for an empty index buffer, so callers test the pointer
// before using the count. The pointer goes stale when the index buffer is resized.
const UInt16* Mesh::GetSubMeshIndices16(int index) const
{
    if (m_IndexBuffer.empty() || index < 0 || index >= int(m_SubMeshes.size()))
        return nullptr;
    // The buffer holds bytes and firstByte is a byte offset, so the offset is added before the
    // cast to 16-bit indices.
    return reinterpret_cast<const UInt16*>(m_IndexBuffer.data() + m_SubMeshes[index].firstByte);
}

// Quads count as two triangles each, so 8 quad indices add 4. A strip of 5 indices adds 3
// triangles, and a line strip of 5 adds 4 lines.
int Mesh::GetPrimitiveCount() const
{
    int total = 0;
    for (const SubMesh& s : m_SubMeshes)
    {
        // Signed on purpose: a strip with 1 index gives 1 - 2 = -1, which std::max turns into 0.
        // In unsigned arithmetic it would wrap to a huge count.
        const int n = int(s.indexCount);
        switch (s.topology)
        {
        case kTopologyTriangles: total += n / 3; break;
        case kTopologyTriangleStrip: total += std::max(n - 2, 0); break;
        case kTopologyQuads: total += (n / 4) * 2; break;
        case kTopologyLines: total += n / 2; break;
        case kTopologyLineStrip: total += std::max(n - 1, 0); break;
        case kTopologyPoints: total += n; break;
        default: break;
        }
    }
    return total;
}

void Mesh::GetIndices(std::vector<UInt32>& out, int submesh) const
{
    // Cleared before the checks, so the caller gets an empty list, not old contents, when the
    // submesh number is bad.
    out.clear();
    if (submesh < 0 || submesh >= GetSubMeshCount())
    {
        ErrorStringThis("Failed getting indices. Submesh index is out of bounds.");
        return;
    }
    const UInt16* indices = GetSubMeshIndices16(submesh);
    if (indices != nullptr)
        out.assign(indices, indices + m_SubMeshes[submesh].indexCount);
}

// Does not clear out, which lets the GetTriangles overload without a submesh number gather all
// submeshes into one list. Quads and strips are turned into separate triangles on the way.
void Mesh::AppendTriangles(std::vector<UInt32>& out, int submesh) const
{
    if (submesh < 0 || submesh >= GetSubMeshCount())
    {
        ErrorStringThis("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const UInt16* indices = GetSubMeshIndices16(submesh);
    if (indices == nullptr)
        return;
    const SubMesh& s = m_SubMeshes[submesh];
    if (s.topology == kTopologyQuads)
        QuadsToTriangles(indices, s.indexCount, out);
    else if (s.topology == kTopologyTriangleStrip)
        AppendStripAsTriangles(indices, int(s.indexCount), out);
    else
        out.insert(out.end(), indices, indices + s.indexCount);
}

void Mesh::GetTriangles(std::vector<UInt32>& out, int submesh) const
{
    out.clear();
    AppendTriangles(out, submesh);
}

void Mesh::GetTriangles(std::vector<UInt32>& out) const
{
    out.clear();
    for (int i = 0; i < GetSubMeshCount(); i++)
        AppendTriangles(out, i);
}

// A submesh that is not a strip gives an empty list without an error; a bad submesh number is
// reported.
void Mesh::GetStripIndices(std::vector<UInt32>& out, int submesh) const
{
    out.clear();
    if (submesh < 0 || submesh >= GetSubMeshCount())
    {
        ErrorStringThis("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const UInt16* indices = GetSubMeshIndices16(submesh);
    if (indices != nullptr && m_SubMeshes[submesh].topology == kTopologyTriangleStrip)
        out.assign(indices, indices + m_SubMeshes[submesh].indexCount);
}

// Numbers triangles across all submeshes in order, after quads and strips are split. The whole
// list is built on each call, so a loop over n is costly. When n is too large, out is left as it
// was.
bool Mesh::GetTriangleAt(UInt32 n, UInt32 out[3]) const
{
    std::vector<UInt32> triangles;
    GetTriangles(triangles);
    if (n >= triangles.size() / 3)
        return false;
    // Triangle 4 sits at entries 12, 13 and 14.
    out[0] = triangles[3 * n];
    out[1] = triangles[3 * n + 1];
    out[2] = triangles[3 * n + 2];
    return true;
}

namespace
{
// Copies one channel into a packed array that must have room for GetVertexCount() elements. If the
// channel or the CPU copy is missing, out is left untouched, so callers that need defaults set
// them beforehand.
template<class T>
void CopyChannelOut(const VertexData& data, int channel, T* out)
{
    if (!data.HasChannel(channel) || data.GetDataPtr() == nullptr)
        return;
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format == kVertexFormatFloat32 || info.format == kVertexFormatColor32)
    {
        // The smaller of the two sizes is copied, so neither side is overrun. A Vector4f filled
        // from a 3-float channel gets 12 bytes and keeps its old w, and a colour of dimension 1
        // copies 4 bytes.
        StrideIterator<T> it = data.MakeStrideIterator<T>(channel);
        for (UInt32 i = 0; i < data.GetVertexCount(); i++, ++it)
            memcpy(&out[i], &*it, std::min<size_t>(sizeof(T), size_t(info.dimension) * 4));
        return;
    }
    // Compressed formats convert to floats through the channel copy.
    VertexFormatLayout::Channel wanted = {kVertexFormatFloat32, UInt8(sizeof(T) / 4)};
    ChannelInfo dstChannels[kVertexChannelCount] = {};
    StreamInfo dstStreams[kVertexStreamCount] = {};
    // Describes the plain output array as a vertex buffer with one stream: this channel alone, at
    // offset 0, with a stride of one T. A half-float UV read as Vector2f is thus written as two
    // floats every 8 bytes.
    dstChannels[channel] = ChannelInfo{0, 0, wanted.format, wanted.dimension};
    dstStreams[0].channelMask = 1u << channel;
    dstStreams[0].stride = UInt8(sizeof(T));
    CopyVertexChannels(data.GetVertexCount(), 1u << channel, data.GetStreams(), data.GetChannels(),
                       data.GetDataPtr(), dstStreams, dstChannels, reinterpret_cast<UInt8*>(out));
}
} // namespace

void Mesh::GetVertices(Vector3f* out) const { CopyChannelOut(m_VertexData, kVertexChannelPosition, out); }
void Mesh::GetNormals(Vector3f* out) const { CopyChannelOut(m_VertexData, kVertexChannelNormal, out); }
void Mesh::GetTangents(Vector4f* out) const { CopyChannelOut(m_VertexData, kVertexChannelTangent, out); }
// Set 0 is the first UV channel; any other number reads the second.
void Mesh::GetUv(int set, Vector2f* out) const
{
    CopyChannelOut(m_VertexData, set == 0 ? kVertexChannelUV0 : kVertexChannelUV1, out);
}
void Mesh::GetColors32(ColorRGBA32* out) const { CopyChannelOut(m_VertexData, kVertexChannelColor, out); }
// Colours are stored as bytes, so they are fetched as such and divided by 255: 255 becomes 1.0 and
// 51 becomes 0.2.
void Mesh::GetColors(ColorRGBAf* out) const
{
    std::vector<ColorRGBA32> colors(GetVertexCount());
    GetColors32(colors.data());
    for (size_t i = 0; i < colors.size(); i++)
        out[i] = ColorRGBAf(colors[i].r / 255.0f, colors[i].g / 255.0f, colors[i].b / 255.0f, colors[i].a / 255.0f);
}

// Tells whether all the indices are smaller than n. With a null pointer it checks the mesh's own
// index buffer and ignores the count passed in. An empty list passes.
bool Mesh::IndicesBelow(UInt32 n, const UInt16* indices, size_t count) const
{
    if (indices == nullptr)
    {
        indices = reinterpret_cast<const UInt16*>(m_IndexBuffer.data());
        // The buffer size is in bytes, two for each index.
        count = m_IndexBuffer.size() / 2;
    }
    for (size_t i = 0; i < count; i++)
        if (indices[i] >= n)
            return false;
    return true;
}

// The stream layout depends on whether there is skin data, so RefreshVertexLayout must run after
// m_Skin goes from empty to filled or back.
const VertexStreamLayout& Mesh::GetStreamLayout() const
{
    return m_Skin.empty() ? kStreamLayoutSingle : kStreamLayoutSkinned;
}

namespace
{
// The skinning kernels read and write 32-bit floats: a skinned mesh keeps
// its deformed channels (stream 0) in full precision whatever compression
// the other channels use. Only the layout in memory differs; files keep
// the compression setting.
const VertexFormatLayout kFormatLayoutSkinnedHalf = {{{kVertexFormatFloat32, 3},
                                                      {kVertexFormatFloat32, 3},
                                                      {kVertexFormatColor32, 1},
                                                      {kVertexFormatFloat16, 2},
                                                      {kVertexFormatFloat16, 2},
                                                      {kVertexFormatFloat32, 4}}};
} // namespace

// Settings 1 and 2 take effect where the device can read half-float vertices; otherwise the
// channels are full floats. The result also depends on m_Skin, and the stored vertices follow a
// change only when ResizeVertices runs again.
const VertexFormatLayout& Mesh::GetChannelFormatLayout() const
{
    if (DeviceCaps.hasVertexHalfFloat)
    {
        if (!m_Skin.empty() && (m_StreamCompression == 1 || m_StreamCompression == 2))
            return kFormatLayoutSkinnedHalf;
        if (m_StreamCompression == 1)
            return kFormatLayoutHalf;
        if (m_StreamCompression == 2)
            return kFormatLayoutHalfByte;
    }
    return kFormatLayoutFloat;
}

UInt32 Mesh::ResizeVertices(UInt32 count, UInt32 channels)
{
    return ResizeVertices(count, channels, GetStreamLayout(), GetChannelFormatLayout());
}

// Brings the vertex storage to the given count, channels and layout. Returns the channels that
// were added: going from position and normal to position, normal and UV0 returns the UV0 bit. Zero
// means that nothing was added, which covers an unchanged layout and a failed resize. Values for
// added channels and vertices are the caller's job, see FillNewVertices.
UInt32 Mesh::ResizeVertices(UInt32 count, UInt32 channels, const VertexStreamLayout& streams,
                            const VertexFormatLayout& formats)
{
    const UInt32 before = m_VertexData.GetChannelMask();
    // Nothing is rebuilt if the count, channels, streams and formats all fit already. The data
    // itself must also be present, because the layout can still be known after the CPU copy was
    // dropped.
    if (count == m_VertexData.GetVertexCount() && channels == before && m_VertexData.StreamsFitLayout(streams) &&
        m_VertexData.ChannelsMatchFormats(formats) && (count == 0 || HasVertexData()))
        return 0;
    WaitForPendingDraw();
    if (!m_VertexData.Resize(count, channels, streams, formats))
        return 0;
    // A skinned mesh keeps one influence record per vertex, so the records follow the vertex
    // count. New ones have zero weights.
    if (!m_Skin.empty())
    {
        BoneInfluence zero = {};
        m_Skin.resize(count, zero);
    }
    return m_VertexData.GetChannelMask() & ~before;
}

void Mesh::RefreshVertexLayout()
{
    // Asks for the same count and channels, so work is done only if the layout no longer fits the
    // skin, the compression setting or the device, or the data is absent.
    ResizeVertices(GetVertexCount(), GetAvailableChannels());
}

// Gives the vertices from first up to first + count default values in the channels of the mask:
// white for colours, a copy of the first UV set for the second, and zero for the rest.
void Mesh::FillNewVertices(UInt32 first, UInt32 count, UInt32 channels)
{
    VertexData& v = m_VertexData;
    if (count == 0 || !HasVertexData())
        return;
    for (int c = 0; c < kVertexChannelCount; c++)
    {
        if ((channels & (1u << c)) == 0 || !v.HasChannel(c))
            continue;
        const ChannelInfo& info = v.GetChannel(c);
        // Size of one vertex's value in this channel: two half floats take 4 bytes.
        const UInt32 bytes = UInt32(info.dimension) * UInt32(GetVertexFormatByteSize(info.format));
        UInt8* base = static_cast<UInt8*>(v.GetChannelPointer(c));
        const UInt32 stride = v.GetChannelStride(c);
        for (UInt32 i = first; i < first + count; i++)
        {
            UInt8* p = base + size_t(i) * stride;
            // All bytes 0xFF is opaque white. The second UV set is copied byte for byte, so both
            // sets need the same format. UV0 comes earlier in the loop, so if both sets are in the
            // mask, UV1 receives the values UV0 was just given.
            if (c == kVertexChannelColor)
                memset(p, 0xFF, bytes);
            else if (c == kVertexChannelUV1 && v.HasChannel(kVertexChannelUV0) &&
                     v.GetChannel(kVertexChannelUV0).format == info.format)
                memcpy(p, static_cast<UInt8*>(v.GetChannelPointer(kVertexChannelUV0)) +
                              size_t(i) * v.GetChannelStride(kVertexChannelUV0),
                       bytes);
            else
                memset(p, 0, bytes);
        }
    }
}

void Mesh::NotifyBoundsChanged()
{
    SendToUsers(kDidModifyBounds);
}

// Replaces the positions and with them the vertex count. Triangles should be set after the
// vertices when a mesh grows, and cut down before them when it shrinks, because indices must stay
// below the count.
void Mesh::SetVertices(const Vector3f* positions, size_t count)
{
    if (!ChannelSetterAllowed())
        return;
    WaitForPendingDraw();
    if (count > kMaxVertexCount)
    {
        ErrorStringThis("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    const UInt32 oldCount = GetVertexCount();
    // Shrinking is refused while a stored index points past the new end. If the highest index is
    // 99, at least 100 vertices must remain.
    if (count < oldCount && !IndicesBelow(UInt32(count)))
    {
        ErrorStringThis("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                          "referenced by the triangles array.");
        return;
    }
    if (count > 0 && positions == nullptr)
        return;
    // Bounds are computed again only if the count changes. After moving the same number of
    // vertices, call RecalculateBounds to refresh them.
    const bool countChanged = count != oldCount;
    if (countChanged || !m_VertexData.HasChannel(kVertexChannelPosition) || !HasVertexData())
    {
        ResizeVertices(UInt32(count), GetAvailableChannels() | kVertexChannelMaskPosition);
        // Vertices added to an existing mesh get defaults in the other channels: growing from 4 to
        // 6 fills vertices 4 and 5. Positions are left out because they are all written below.
        if (count > oldCount && oldCount != 0)
            FillNewVertices(oldCount, UInt32(count) - oldCount,
                            GetAvailableChannels() & ~UInt32(kVertexChannelMaskPosition));
    }
    // Taken after the resize, which can move the storage.
    StrideIterator<Vector3f> it = m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
    for (size_t i = 0; i < count; i++, ++it)
        *it = positions[i];
    SetChannelsDirty(kVertexChannelMaskPosition, false);
    if (countChanged)
    {
        ComputeBounds();
        NotifyBoundsChanged();
    }
}

// Common first half of the channel setters. True means that the channel exists and the caller
// should now write count values. False means that there is nothing to write: the mesh refused the
// edit, the count was wrong, or empty input removed the channel.
template<class T>
bool Mesh::PrepareChannel(int channel, const T* data, size_t count, const char* name)
{
    if (!ChannelSetterAllowed())
        return false;
    WaitForPendingDraw();
    if (data == nullptr || count == 0)
    {
        // Passing no data is the way to remove a channel. Users are messaged only if there was one
        // to remove.
        if (m_VertexData.HasChannel(channel))
        {
            ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~(1u << channel));
            SetChannelsDirty(1u << channel, false);
        }
        return false;
    }
    if (count != GetVertexCount())
    {
        ErrorStringThis(FormatToString("Mesh.%s is out of bounds. The supplied array needs to be the same size as "
                                         "the Mesh.vertices array.",
                                         name));
        return false;
    }
    // Also taken when the channel is known but the CPU copy is gone, so that there is memory to
    // write to.
    if (!m_VertexData.HasChannel(channel) || !HasVertexData())
        ResizeVertices(GetVertexCount(), GetAvailableChannels() | (1u << channel));
    return true;
}

namespace
{
// Writes floats into a channel of any float format.
void WriteFloatChannel(VertexData& data, int channel, const float* values, int components, size_t count)
{
    // The channel may have more components than the input. Three-component values written to a
    // four-component channel get 0 in the fourth.
    const ChannelInfo& info = data.GetChannel(channel);
    UInt8* base = static_cast<UInt8*>(data.GetChannelPointer(channel));
    const UInt32 stride = data.GetChannelStride(channel);
    if (base == nullptr)
        return;
    for (size_t i = 0; i < count; i++)
    {
        UInt8* p = base + i * stride;
        const float* v = values + i * components;
        for (int k = 0; k < info.dimension; k++)
        {
            const float value = k < components ? v[k] : 0.0f;
            // Values go in with memcpy because a packed channel need not be aligned for its type.
            // Signed bytes map -1..1 to -127..127 after clamping: 0.5 gives 63.5, rounded to 64,
            // and 2.0 gives 127.
            if (info.format == kVertexFormatFloat32)
                memcpy(p + 4 * k, &value, 4);
            else if (info.format == kVertexFormatFloat16)
            {
                const UInt16 half = FloatToHalf(value);
                memcpy(p + 2 * k, &half, 2);
            }
            else if (info.format == kVertexFormatByte)
                p[k] = UInt8(SInt8(std::lround(std::max(-1.0f, std::min(1.0f, value)) * 127.0f)));
        }
    }
}
} // namespace

void Mesh::SetNormals(const Vector3f* normals, size_t count)
{
    if (!PrepareChannel(kVertexChannelNormal, normals, count, "normals"))
        return;
    // Reads the array as one run of floats, three per vertex. PrepareChannel has already ruled out
    // an empty or null array, so element 0 exists.
    WriteFloatChannel(m_VertexData, kVertexChannelNormal, &normals[0].x, 3, count);
    SetChannelsDirty(kVertexChannelMaskNormal, false);
}

void Mesh::SetTangents(const Vector4f* tangents, size_t count)
{
    if (!PrepareChannel(kVertexChannelTangent, tangents, count, "tangents"))
        return;
    WriteFloatChannel(m_VertexData, kVertexChannelTangent, &tangents[0].x, 4, count);
    SetChannelsDirty(kVertexChannelMaskTangent, false);
}

void Mesh::SetUv(int set, const Vector2f* uvs, size_t count)
{
    // Any set other than 0 goes to the second UV channel, the same rule as in GetUv.
    const int channel = set == 0 ? kVertexChannelUV0 : kVertexChannelUV1;
    if (!PrepareChannel(channel, uvs, count, set == 0 ? "uv" : "uv2"))
        return;
    WriteFloatChannel(m_VertexData, channel, &uvs[0].x, 2, count);
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetColors32(const ColorRGBA32* colors, size_t count)
{
    if (!PrepareChannel(kVertexChannelColor, colors, count, "colors"))
        return;
    StrideIterator<ColorRGBA32> it = m_VertexData.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
    for (size_t i = 0; i < count; i++, ++it)
        *it = colors[i];
    m_ColorsConverted = 0;
    SetChannelsDirty(kVertexChannelMaskColor, false);
}

void Mesh::SetColors(const ColorRGBAf* colors, size_t count)
{
    if (!PrepareChannel(kVertexChannelColor, colors, count, "colors"))
        return;
    StrideIterator<ColorRGBA32> it = m_VertexData.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
    // Colours are reduced to one byte per component, so values read back through GetColors can
    // differ slightly from those passed in.
    for (size_t i = 0; i < count; i++, ++it)
        *it = ColorRGBA32(colors[i]);
    m_ColorsConverted = 0;
    SetChannelsDirty(kVertexChannelMaskColor, false);
}

// Drops everything worked out from m_Skin; the getters build it again on demand. Call it whenever
// m_Skin changes. A maximum index of -1 marks the minimum as unknown too.
void Mesh::ClearSkinCaches()
{
    m_TwoBoneInfluences.clear();
    m_OneBoneInfluences.clear();
    m_BoneBindBounds.clear();
    m_MaxBoneIndex = -1;
}

// Null or zero influences make the mesh unskinned. Otherwise there must be one record per vertex,
// so the vertices have to be set first. A wrong count leaves the old weights in place.
bool Mesh::SetBoneWeights(const BoneInfluence* influences, size_t count)
{
    WaitForPendingDraw();
    ClearSkinCaches();
    if (count == 0 || influences == nullptr)
        m_Skin.clear();
    else
    {
        if (count != GetVertexCount())
        {
            ErrorStringThis("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as "
                              "the Mesh.vertices array.");
            return false;
        }
        m_Skin.assign(influences, influences + count);
    }
    SendToUsers(kDidModifyMesh);
    // Gaining or losing skin data changes the stream layout and, with compression, the channel
    // formats, so the stored vertices are arranged anew.
    RefreshVertexLayout();
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* matrices, size_t count)
{
    m_BindPose.assign(matrices, matrices + count);
    // The bone boxes are measured in the space the bind poses define, so they no longer hold.
    m_BoneBindBounds.clear();
}

// Finds the lowest and highest bone index in one pass and keeps both. Each starts from 0, so
// indices 2, 5 and 7 give a maximum of 7 and a minimum of 0; the minimum falls below 0 only for a
// negative index.
int Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex == -1)
    {
        m_MaxBoneIndex = 0;
        m_MinBoneIndex = 0;
        for (const BoneInfluence& b : m_Skin)
            for (int k = 0; k < 4; k++)
            {
                m_MaxBoneIndex = std::max(m_MaxBoneIndex, SInt32(b.boneIndex[k]));
                m_MinBoneIndex = std::min(m_MinBoneIndex, SInt32(b.boneIndex[k]));
            }
    }
    return m_MaxBoneIndex;
}

int Mesh::GetMinBoneIndex()
{
    // Called for its side effect: it fills m_MinBoneIndex if the range is not known yet.
    GetMaxBoneIndex();
    return m_MinBoneIndex;
}

// Gives for each bone the box of the vertices it moves, in that bone's space. A bone without
// weighted vertices keeps an empty box, which callers have to expect.
const std::vector<MinMaxAABB>& Mesh::GetBoneBindBounds()
{
    // Having one box per bind pose is the sign that the cache is valid, which is why other methods
    // clear the list when positions, bind poses or skin change. If the skin and vertex counts
    // differ, nothing is built.
    if (m_BoneBindBounds.size() == m_BindPose.size() || m_Skin.size() != GetVertexCount())
        return m_BoneBindBounds;
    m_BoneBindBounds.assign(m_BindPose.size(), MinMaxAABB());
    const int bones = int(m_BindPose.size());
    if (!m_VertexData.HasChannel(kVertexChannelPosition))
        return m_BoneBindBounds;
    StrideIterator<Vector3f> position = m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
    for (size_t v = 0; v < m_Skin.size(); ++v, ++position)
    {
        const BoneInfluence& influence = m_Skin[v];
        for (int k = 0; k < 4; ++k)
        {
            const int bone = influence.boneIndex[k];
            // Influences without weight do not stretch the box, and bone numbers outside the bind
            // pose list are skipped, so they cannot index past it.
            if (influence.weight[k] > 0.0f && bone >= 0 && bone < bones)
                m_BoneBindBounds[size_t(bone)].Encapsulate(m_BindPose[size_t(bone)].MultiplyPoint3(*position));
        }
    }
    return m_BoneBindBounds;
}

// The type behind the pointer depends on the argument: BoneInfluence for 4, TwoBoneInfluence for 2
// and a bare bone index for 1. Other values and an unskinned mesh give null. The reduced lists are
// built once and stay valid until ClearSkinCaches.
const void* Mesh::GetBoneInfluences(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return m_Skin.data();
    if (bonesPerVertex == 2)
    {
        if (m_TwoBoneInfluences.empty())
            for (const BoneInfluence& b : m_Skin)
            {
                // The first two weights are scaled to add up to 1 again. Weights 0.5, 0.3, 0.15
                // and 0.05 have a sum of 0.8 for the first two, which become 0.625 and 0.375. If
                // both are zero they stay zero, without a division.
                const float sum = b.weight[0] + b.weight[1];
                const float inverse = sum > 0.0f ? 1.0f / sum : 0.0f;
                m_TwoBoneInfluences.push_back(
                    TwoBoneInfluence{b.weight[0] * inverse, b.weight[1] * inverse, b.boneIndex[0], b.boneIndex[1]});
            }
        return m_TwoBoneInfluences.data();
    }
    if (bonesPerVertex == 1)
    {
        if (m_OneBoneInfluences.empty())
            for (const BoneInfluence& b : m_Skin)
                m_OneBoneInfluences.push_back(b.boneIndex[0]);
        return m_OneBoneInfluences.data();
    }
    return nullptr;
}

// Makes room for count indices in one submesh and moves the later ones along. It relies on the
// submeshes lying in order, one right after the other. The caller fills in the new indices. With
// submeshes of 6 and 3 indices, growing the first to 9 inserts 6 bytes at byte 12, and the second
// now starts at byte 18.
void Mesh::ReplaceSubMeshIndices(UInt32 submesh, UInt32 count)
{
    SubMesh& s = m_SubMeshes[submesh];
    const size_t oldBytes = size_t(s.indexCount) * 2;
    const size_t newBytes = size_t(count) * 2;
    // Start and end are limited to the buffer, so the iterators below stay inside it.
    const size_t first = std::min<size_t>(s.firstByte, m_IndexBuffer.size());
    const size_t oldEnd = std::min(first + oldBytes, m_IndexBuffer.size());
    if (newBytes > oldEnd - first)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + oldEnd, newBytes - (oldEnd - first), 0);
    else
        m_IndexBuffer.erase(m_IndexBuffer.begin() + first + newBytes, m_IndexBuffer.begin() + oldEnd);
    s.firstByte = UInt32(first);
    s.indexCount = count;
    UInt32 next = UInt32(first + newBytes);
    for (size_t i = submesh + 1; i < m_SubMeshes.size(); i++)
    {
        m_SubMeshes[i].firstByte = next;
        next += m_SubMeshes[i].indexCount * 2;
    }
}

// Stores the span of vertices that the indices touch: 4, 9 and 6 give first vertex 4 and count 6,
// including unused vertices in between. Run it after the indices are in place.
void Mesh::UpdateSubMeshVertexRange(SubMesh& s)
{
    if (s.indexCount == 0 || m_IndexBuffer.empty())
    {
        s.firstVertex = s.vertexCount = 0;
        return;
    }
    const UInt16* indices = reinterpret_cast<const UInt16*>(m_IndexBuffer.data() + s.firstByte);
    UInt32 lo = 0xFFFF, hi = 0;
    for (UInt32 i = 0; i < s.indexCount; i++)
    {
        lo = std::min<UInt32>(lo, indices[i]);
        hi = std::max<UInt32>(hi, indices[i]);
    }
    s.firstVertex = lo;
    s.vertexCount = hi - lo + 1;
}

// Fits the box to the vertices this submesh refers to. If it has no indices, or the positions are
// not in memory, the box becomes zero.
void Mesh::RecalculateSubMeshBounds(SubMesh& s)
{
    if (s.indexCount == 0 || m_IndexBuffer.empty() || !m_VertexData.HasChannel(kVertexChannelPosition) ||
        !HasVertexData())
    {
        s.localAABB = kZeroAABB;
        return;
    }
    const UInt16* indices = reinterpret_cast<const UInt16*>(m_IndexBuffer.data() + s.firstByte);
    const UInt32 vertexCount = GetVertexCount();
    MinMaxAABB box;
    const ChannelInfo& channel = m_VertexData.GetChannel(kVertexChannelPosition);
    if (channel.format == kVertexFormatFloat32 && channel.dimension >= 3)
    {
        // Float positions are read where they are: a submesh that changes
        // its indices every frame (a culled batch) costs no copy of all the
        // mesh's positions.
        StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
        // Indices are checked again here because SetIndices does not check them when it is called
        // with kSetIndicesDontCopy.
        for (UInt32 i = 0; i < s.indexCount; i++)
            if (indices[i] < vertexCount)
                box.Encapsulate(positions[indices[i]]);
    }
    else
    {
        std::vector<Vector3f> positions(vertexCount);
        GetVertices(positions.data());
        for (UInt32 i = 0; i < s.indexCount; i++)
            if (indices[i] < positions.size())
                box.Encapsulate(positions[indices[i]]);
    }
    // If no index was usable the box is still empty, with its minimum above its maximum, and has
    // to be replaced by the zero box.
    s.localAABB = box.m_Min.x <= box.m_Max.x ? FromMinMax(box.m_Min, box.m_Max) : kZeroAABB;
}

// Refreshes the mesh box and all submesh boxes but tells nobody; callers follow it with
// NotifyBoundsChanged. The mesh box covers all vertices, even those no index uses.
void Mesh::ComputeBounds()
{
    const UInt32 count = GetVertexCount();
    if (count == 0 || !m_VertexData.HasChannel(kVertexChannelPosition) || !HasVertexData())
        m_LocalAABB = kZeroAABB;
    else
    {
        MinMaxAABB box;
        StrideIterator<Vector3f> it = m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
        for (UInt32 i = 0; i < count; i++, ++it)
            box.Encapsulate(*it);
        m_LocalAABB = FromMinMax(box.m_Min, box.m_Max);
    }
    for (SubMesh& s : m_SubMeshes)
        RecalculateSubMeshBounds(s);
}

// Replaces the indices and topology of one submesh. All checks come before the first change, so a
// false result leaves the mesh's data as it was. The input is read as 32-bit indices unless
// kSetIndices16Bit is given.
bool Mesh::SetIndices(const void* indices, UInt32 count, UInt32 submesh, int topology, int flags)
{
    WaitForPendingDraw();
    // In this mode the space is only set aside and the input is not read, so a null pointer is
    // allowed. The caller writes the indices and is responsible for keeping them in range.
    const bool dontCopy = (flags & kSetIndicesDontCopy) != 0;
    if (indices == nullptr && count != 0 && !dontCopy)
    {
        ErrorStringThis("failed setting triangles. triangles is NULL");
        return false;
    }
    if (submesh >= m_SubMeshes.size())
    {
        ErrorStringThis("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    if (topology < 0 || topology >= kTopologyCount)
    {
        ErrorStringThis(FormatToString("Failed setting triangles. Unknown topology %d.", topology));
        return false;
    }
    // Applies to triangle lists alone: 7 indices are refused here but make a fine strip.
    if (topology == kTopologyTriangles && count % 3 != 0)
    {
        ErrorStringThis("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    const bool sixteen = (flags & kSetIndices16Bit) != 0;
    if (!dontCopy)
    {
        const UInt32 vertexCount = GetVertexCount();
        for (UInt32 i = 0; i < count; i++)
        {
            const UInt32 index = sixteen ? static_cast<const UInt16*>(indices)[i] : static_cast<const UInt32*>(indices)[i];
            if (index >= vertexCount)
            {
                ErrorStringThis("Failed setting triangles. Some indices are referencing out of bounds vertices.");
                return false;
            }
        }
    }
    // Comes before the output pointer is taken, since growing the buffer can move it.
    ReplaceSubMeshIndices(submesh, count);
    SubMesh& s = m_SubMeshes[submesh];
    s.topology = topology;
    if (!dontCopy && count > 0)
    {
        UInt16* out = reinterpret_cast<UInt16*>(m_IndexBuffer.data() + s.firstByte);
        if (sixteen)
            memcpy(out, indices, size_t(count) * 2);
        else
            for (UInt32 i = 0; i < count; i++)
                out[i] = UInt16(static_cast<const UInt32*>(indices)[i]);
    }
    // Normally the indices are scanned to find the vertex range and box. With
    // kSetIndicesWholeRange the scan is saved by using all vertices and the mesh's own box, which
    // suits indices that change often; users then get no bounds message.
    if ((flags & kSetIndicesWholeRange) == 0)
    {
        UpdateSubMeshVertexRange(s);
        RecalculateSubMeshBounds(s);
        NotifyBoundsChanged();
    }
    else
    {
        s.firstVertex = 0;
        s.vertexCount = GetVertexCount();
        s.localAABB = m_LocalAABB;
    }
    // No channel is named, so the vertices are not sent again, but the indices are, and the
    // collision data is marked dirty.
    SetChannelsDirty(0, true);
    return true;
}

bool Mesh::SetIndices32(const SInt32* indices, UInt32 count, UInt32 submesh, int topology)
{
    // Compared as unsigned: -1 is 4294967295, above any vertex count.
    return SetIndices(indices, count, submesh, topology, kSetIndicesMarkCollisionDirty);
}

// New submeshes are added empty at the end, and dropped ones take their indices with them. With a
// count of 0 the list is empty, and SetIndices refuses every submesh until there is one again.
void Mesh::SetSubMeshCount(UInt32 count)
{
    WaitForPendingDraw();
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
        return;
    }
    if (count < m_SubMeshes.size())
    {
        // Cuts the buffer where the first dropped submesh starts. With starts at bytes 0, 12 and
        // 30, going to 2 submeshes keeps 30 bytes. This relies on submeshes being stored in order.
        m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(count);
        return;
    }
    while (m_SubMeshes.size() < count)
    {
        SubMesh s;
        s.firstByte = UInt32(m_IndexBuffer.size());
        m_SubMeshes.push_back(s);
    }
    ComputeBounds();
    NotifyBoundsChanged();
}

// Vertices are not copied, so this mesh must already have, or be given, enough vertices for the
// copied indices. The dirty marks are set directly, and users are not messaged.
void Mesh::CopySubMeshesAndIndices(const Mesh& source)
{
    WaitForPendingDraw();
    m_SubMeshes = source.m_SubMeshes;
    m_IndexBuffer = source.m_IndexBuffer;
    m_ColorsConverted = source.m_ColorsConverted;
    m_IndicesDirty = 1;
    m_CollisionData.MarkDirty();
}

// Takes the box as given. The submesh boxes keep their values, and the next ComputeBounds replaces
// this box.
void Mesh::SetBounds(const AABB& aabb)
{
    m_LocalAABB = aabb;
    NotifyBoundsChanged();
}

void Mesh::RecalculateBounds()
{
    ComputeBounds();
    NotifyBoundsChanged();
}

// Gives each vertex the average direction of the triangles that use it. Triangles sharing a vertex
// are smoothed together, while separate vertices at the same place keep separate normals and so a
// hard edge.
void Mesh::RecalculateNormals()
{
    if (!ChannelSetterAllowed())
        return;
    WaitForPendingDraw();
    const UInt32 count = GetVertexCount();
    if (count == 0)
        return;
    std::vector<Vector3f> positions(count);
    GetVertices(positions.data());
    std::vector<UInt32> triangles;
    GetTriangles(triangles);
    std::vector<Vector3f> normals(count, Vector3f(0, 0, 0));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const UInt32 a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // Skips triangles that point past the vertices, which would read and write outside the
        // arrays.
        if (a >= count || b >= count || c >= count)
            continue;
        // The unnormalised cross product weighs each face by its area.
        const Vector3f n = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3f& n : normals)
    {
        const float length = Magnitude(n);
        // A vertex without triangles, or with triangles of no area, has a sum near zero. It gets a
        // zero normal instead of a division by almost nothing.
        n = length > 1e-20f ? n / length : Vector3f(0, 0, 0);
    }
    if (!m_VertexData.HasChannel(kVertexChannelNormal) || !HasVertexData())
        ResizeVertices(count, GetAvailableChannels() | kVertexChannelMaskNormal);
    WriteFloatChannel(m_VertexData, kVertexChannelNormal, &normals[0].x, 3, count);
    SetChannelsDirty(kVertexChannelMaskNormal, false);
}

// Leaves one empty submesh and no vertices. With keepVertexLayout the set of channels survives for
// the next fill; otherwise it goes too.
void Mesh::Clear(bool keepVertexLayout)
{
    WaitForPendingDraw();
    // Read before the data goes, because SetChannelsDirty at the end needs the channels that were
    // there.
    const UInt32 oldChannels = GetAvailableChannels();
    m_SubMeshes.assign(1, SubMesh());
    m_IndexBuffer.clear();
    if (GetVertexCount() > 0)
    {
        if (keepVertexLayout)
            ResizeVertices(0, oldChannels);
        else
        {
            // Swapping with an empty object hands the old storage to a temporary, which takes it
            // along when the block ends.
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    m_Skin.clear();
    m_ColorsConverted = 0;
    ClearSkinCaches();
    SetChannelsDirty(oldChannels, true);
}

void Mesh::MarkDynamic()
{
    // Takes effect at the next upload, where UploadToVBO sets the buffer modes.
    m_IsDynamic = 1;
}

void Mesh::CopyWithTransform(const Mesh& source, const Matrix4x4f& matrix)
{
    WaitForPendingDraw();
    m_VertexData = source.m_VertexData;
    const UInt32 count = GetVertexCount();
    Matrix4x4f inverse;
    InvertMatrix4x4Full(matrix, inverse);
    // Normals need the transposed inverse to stay at right angles to a surface that is scaled
    // unevenly. Scaling x by 2 turns the normal direction (1,1,0) into (0.5,1,0), which is then
    // brought to length 1.
    Matrix4x4f normalMatrix = inverse;
    normalMatrix.Transpose();
    auto transformDirection = [&](Vector3f v) {
        Vector3f r = normalMatrix.MultiplyVector3(v);
        const float length = Magnitude(r);
        return length > 1e-5f ? r / length : Vector3f(0, 0, 0);
    };
    if (m_VertexData.GetChannel(kVertexChannelPosition).format == kVertexFormatFloat32 && HasVertexData())
    {
        StrideIterator<Vector3f> p = m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
        for (UInt32 i = 0; i < count; i++, ++p)
            *p = matrix.MultiplyPoint3(*p);
    }
    if (m_VertexData.HasChannel(kVertexChannelNormal) && HasVertexData())
    {
        std::vector<Vector3f> normals(count);
        GetNormals(normals.data());
        for (Vector3f& n : normals)
            n = transformDirection(n);
        WriteFloatChannel(m_VertexData, kVertexChannelNormal, &normals[0].x, 3, count);
    }
    if (m_VertexData.HasChannel(kVertexChannelTangent) && HasVertexData())
    {
        std::vector<Vector4f> tangents(count);
        GetTangents(tangents.data());
        for (Vector4f& t : tangents)
        {
            // The w component is carried over unchanged; only x, y and z are a direction.
            const Vector3f r = transformDirection(Vector3f(t.x, t.y, t.z));
            t = Vector4f(r.x, r.y, r.z, t.w);
        }
        WriteFloatChannel(m_VertexData, kVertexChannelTangent, &tangents[0].x, 4, count);
    }
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_Skin = source.m_Skin;
    m_ColorsConverted = source.m_ColorsConverted;
    m_LocalAABB = source.m_LocalAABB;
    ClearSkinCaches();
    SetChannelsDirty(GetAvailableChannels(), true);
}

// Returns a mesh that belongs to this mesh filter. A mesh already stamped with the filter's ID
// comes back as it is, so repeated calls do not pile up copies. Any other mesh is copied, and a
// null one gives a new empty mesh with the filter's name. If no object can be made, the argument
// is returned, so the result can be null.
Mesh* Mesh::GetOwnedInstance(Mesh* mesh, Object& meshFilter)
{
    const SInt32 owner = meshFilter.GetInstanceID();
    if (mesh != nullptr && mesh->m_OwnerInstanceID == owner)
        return mesh;
    Mesh* copy = Object::Produce<Mesh>();
    if (copy == nullptr)
        return mesh;
    copy->Reset();
    if (mesh != nullptr)
    {
        CopySerializedObject(*mesh, *copy);
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
    }
    else
        copy->SetName(meshFilter.GetName());
    // Transfer does not carry the owner ID, so the copy is stamped here, after its contents are in
    // place.
    copy->m_OwnerInstanceID = owner;
    copy->OnAwake(4);
    return copy;
}

bool Mesh::BuildTriangleStrip(const UInt32* indices, int count, std::vector<UInt32>& out)
{
    // The leading :: selects the free function. Without it the name would find this method and
    // call itself forever.
    return ::BuildTriangleStrip(indices, count, out);
}

// Last step of the setters that change vertices or indices. Bone boxes and collision data depend
// on the shape alone, so a new UV set leaves them in place, while new positions or indices drop
// them. The message goes out last, when the flags are already set.
void Mesh::SetChannelsDirty(UInt32 channels, bool indicesChanged)
{
    if (channels != 0)
        m_VerticesDirty = 1;
    if (indicesChanged)
        m_IndicesDirty = 1;
    if ((channels & kVertexChannelMaskPosition) != 0 || indicesChanged)
    {
        m_BoneBindBounds.clear();
        m_CollisionData.MarkDirty();
    }
    SendToUsers(kDidModifyMesh);
}

void Mesh::SendToUsers(const MessageIdentifier& message)
{
    // A user may leave the list while it handles the message.
    std::vector<Object*> users;
    for (UserList::iterator it = m_Users.begin(); it != m_Users.end(); ++it)
        if (Object* user = it->GetData())
            users.push_back(user);
    const MessageHandler& handler = GetMessageHandler();
    MessageData data;
    for (Object* user : users)
    {
        const ClassID classID = user->GetClassID();
        // Users whose class has no handler for this message are passed over.
        if (handler.HasMessageCallback(classID, message.messageID))
            handler.HandleMessage(user, classID, message.messageID, data);
    }
}

// A shader that reads colours needs the channel even if the mesh has none. White leaves a result
// unchanged where the shader multiplies by it. The channel is added to the mesh itself, so it is
// reported as available from then on.
void Mesh::AddColorChannelIfRequested(UInt32 channels)
{
    if ((channels & kVertexChannelMaskColor) == 0 || m_VertexData.HasChannel(kVertexChannelColor) ||
        !HasVertexData())
        return;
    ResizeVertices(GetVertexCount(), GetAvailableChannels() | kVertexChannelMaskColor);
    FillNewVertices(0, GetVertexCount(), kVertexChannelMaskColor);
}

// Describes the vertex data for an upload without copying it: the buffer pointer leads into
// m_VertexData, so use the result before the mesh changes. The colour channel is added first
// because that can move the storage and change the layout.
void Mesh::BuildVertexBufferData(VertexBufferData& out, UInt32 channels)
{
    AddColorChannelIfRequested(channels);
    memcpy(out.channels, m_VertexData.GetChannels(), sizeof(out.channels));
    memcpy(out.streams, m_VertexData.GetStreams(), sizeof(out.streams));
    // A shader reading a UV set the mesh lacks reads the last set before it.
    int lastUV = -1;
    for (int c = kVertexChannelUV0; c <= kVertexChannelUV1; c++)
    {
        if (out.channels[c].dimension != 0)
            lastUV = c;
        else if ((channels & (1u << c)) != 0 && lastUV >= 0)
        {
            // Points the missing set at the same stream and offset as the one found, which costs
            // no extra vertex bytes. Only the copied description in out changes, not the mesh's
            // own.
            out.channels[c] = out.channels[lastUV];
            out.streams[out.channels[c].stream].channelMask |= 1u << c;
        }
    }
    out.buffer = m_VertexData.GetDataPtr();
    out.bufferSize = SInt32(m_VertexData.GetDataSize());
    out.vertexCount = m_VertexData.GetVertexCount();
}

void Mesh::BuildIndexBufferData(IndexBufferData& out) const
{
    out.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const UInt16*>(m_IndexBuffer.data());
    out.count = UInt32(m_IndexBuffer.size() / 2);
    out.topologyMask = 0;
    // Collects one bit per topology in use: submeshes with topologies 0 and 2 give 1 + 4 = 5. The
    // range test keeps the shift within the 32 bits.
    for (const SubMesh& s : m_SubMeshes)
        if (s.topology >= 0 && s.topology < 32)
            out.topologyMask |= 1u << s.topology;
}

// Sends the dirty parts to the device buffer and creates the buffer if needed. A mesh without
// indices has nothing to draw, so its buffer is released.
void Mesh::UploadToVBO(UInt32 channels)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_IndexBuffer.empty())
    {
        if (m_VBO != nullptr)
            FreeVBO();
        return;
    }
    if (m_VBO == nullptr)
    {
        m_VBO = device.NewVertexBuffer();
        if (m_VBO == nullptr)
            return;
        // A new buffer is empty, so both halves must be sent whatever the flags said before.
        m_VerticesDirty = m_IndicesDirty = 1;
    }
    // Channels sent earlier are kept in the set. If position and normal are there and a shader
    // asks for position and UV0, all three are sent, so two shaders taking turns do not cause an
    // upload each time.
    const UInt32 wanted = m_UploadedChannels | channels;
    if (m_VerticesDirty || (channels & ~m_UploadedChannels) != 0)
    {
        if (m_IsDynamic)
            m_VBO->SetStreamMode(0, kStreamModeDynamic);
        VertexBufferData data;
        BuildVertexBufferData(data, wanted);
        // Without a CPU copy there is nothing to send, and the vertices in the device buffer stay.
        if (data.buffer != nullptr)
            m_VBO->UploadVertices(data);
    }
    if (m_IndicesDirty)
    {
        if (m_IsDynamic)
            m_VBO->SetIndicesDynamic(true);
        IndexBufferData indices;
        BuildIndexBufferData(indices);
        VBOIndexData upload;
        upload.indices = indices.indices;
        upload.count = SInt32(indices.count);
        m_VBO->UploadIndices(upload);
    }
    m_VerticesDirty = m_IndicesDirty = 0;
    m_UploadedChannels = wanted;
}

// Returns the device buffer, brought up to date for the channels asked for. The result is null
// when there is no device, no index data at upload or no buffer to be had, so callers must check
// it.
VBO* Mesh::AcquireVBO(UInt32 channels)
{
    if (channels == 0)
        channels = kVertexChannelMaskPosition;
    // The other branch is for a mesh whose vertices live on the device alone. They cannot be sent
    // again, so the channels are just noted as uploaded.
    if (m_IsReadable || m_KeepVertices || m_VBO == nullptr || HasVertexData())
    {
        // The contents of a dynamic buffer can be lost on the device side; marking the vertices
        // dirty sends them again from the CPU copy.
        if (m_VBO != nullptr && m_IsDynamic && m_VBO->IsVertexDataLost())
            m_VerticesDirty = 1;
        if ((channels & ~m_UploadedChannels) != 0 || m_VerticesDirty || m_IndicesDirty)
            UploadToVBO(channels);
    }
    else
        m_UploadedChannels |= channels & GetAvailableChannels();
    return m_VBO;
}

// Fills a buffer that belongs to the caller. The mesh's own buffer, dirty flags and uploaded
// channels are left alone. False means that there are no indices and nothing was sent.
bool Mesh::FillVBO(UInt32 channels, VBO& vbo)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData data;
    BuildVertexBufferData(data, channels);
    if (data.buffer != nullptr)
        vbo.UploadVertices(data);
    IndexBufferData indices;
    BuildIndexBufferData(indices);
    VBOIndexData upload;
    upload.indices = indices.indices;
    upload.count = SInt32(indices.count);
    vbo.UploadIndices(upload);
    return true;
}

// On the loading thread: collision data the mesh's users will need.
void Mesh::ThreadAwake()
{
    m_CollisionData.PrecookFromUsageFlags(*this);
}

void Mesh::OnAwake(int mode)
{
    NamedObject::OnAwake(mode);
    m_CollisionData.OnAwake(mode);
    ClearSkinCaches();
    // Has to come before the upload, so that the device gets vertices in the layout that fits the
    // skin and the compression setting.
    RefreshVertexLayout();
    // Skinned meshes are not uploaded here.
    if (m_Skin.empty() && IsGfxDevice())
    {
        UInt32 channels = GetAvailableChannels();
        // Once the CPU copy is dropped, a colour channel can no longer be added for a shader that
        // asks for it, so it goes into the first upload.
        if (!m_IsReadable && !m_KeepVertices)
            channels |= kVertexChannelMaskColor;
        if (!m_IndexBuffer.empty() && HasVertexData())
            UploadToVBO(channels);
        // A non-readable mesh drops its CPU copy once the device holds it.
        const bool uploaded = m_VBO != nullptr && !m_VBO->HasNoVertexBuffer();
        // Vertices and indices are dropped separately, each unless its keep flag is set. Indices
        // also stay when the device buffer holds none of its own. Swapping with a temporary frees
        // the memory, which clear() would not do.
        if (!m_IsReadable && uploaded)
        {
            if (!m_KeepVertices)
                m_VertexData.Deallocate();
            if (!m_KeepIndices && !m_VBO->HasNoIndexBuffer())
                IndexBuffer().swap(m_IndexBuffer);
        }
    }
}

// Checks that loaded data fits together, because the methods above index the buffers by these
// numbers without checking them each time. The first problem found is reported, and the mesh is
// then left empty but usable, with one submesh.
void Mesh::ValidateLoaded()
{
    std::string problem;
    const UInt32 vertexCount = GetVertexCount();
    const size_t indexBytes = m_IndexBuffer.size();
    if (indexBytes % 2 != 0)
        problem = "an odd index buffer size";
    else if (vertexCount > kMaxVertexCount)
        problem = FormatToString("%u vertices, more than 16-bit indices reach", vertexCount);
    for (size_t i = 0; i < m_SubMeshes.size() && problem.empty(); i++)
    {
        const SubMesh& s = m_SubMeshes[i];
        // The end is worked out in 64 bits. A start of 4294967290 with 6 indices ends at
        // 4294967302; in 32 bits that would wrap to 6 and pass.
        if (s.firstByte % 2 != 0)
            problem = FormatToString("submesh %d starts at odd byte %u", int(i), s.firstByte);
        else if (s.topology < 0 || s.topology >= kTopologyCount)
            problem = FormatToString("submesh %d has topology %d", int(i), s.topology);
        else if (uint64_t(s.firstByte) + uint64_t(s.indexCount) * 2 > indexBytes)
            problem = FormatToString("submesh %d lies outside the index buffer", int(i));
    }
    // Tests the whole buffer, including any indices that no submesh covers.
    if (problem.empty() && !IndicesBelow(vertexCount))
        problem = "indices reference vertices past the vertex count";
    if (problem.empty() && !m_Skin.empty() && m_Skin.size() != vertexCount)
        problem = FormatToString("%d skin records for %u vertices", int(m_Skin.size()), vertexCount);
    if (problem.empty())
        return;
    ErrorStringThis(FormatToString("Mesh '%s' is damaged (%s); it is left empty", GetName(), problem.c_str()));
    m_IndexBuffer.clear();
    m_SubMeshes.assign(1, SubMesh());
    m_Skin.clear();
    VertexData empty;
    m_VertexData.Swap(empty);
    m_LocalAABB = kZeroAABB;
}

// Stores the mesh data either plain or packed. Both forms write the same fields in the same order
// and leave the unused one empty, so the layout does not depend on the setting. m_MeshCompression
// must have been transferred before, since it decides which form counts.
template<class TransferFunction>
void Mesh::TransferMeshData(TransferFunction& transfer)
{
    const bool compressed = m_MeshCompression != 0;
    if constexpr (TransferFunction::IsWriting())
    {
        if (compressed)
        {
            IndexBuffer noIndices;
            std::vector<BoneInfluence> noSkin;
            VertexData noVertices;
            transfer.Transfer(noIndices, "m_IndexBuffer");
            transfer.Transfer(noSkin, "m_Skin");
            transfer.Transfer(m_BindPose, "m_BindPose");
            transfer.Transfer(noVertices, "m_VertexData");
            transfer.Align();
            CompressedMesh packed;
            packed.Compress(*this, m_MeshCompression);
            transfer.Transfer(packed, "m_CompressedMesh");
        }
        else
        {
            transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
            transfer.Transfer(m_Skin, "m_Skin");
            transfer.Transfer(m_BindPose, "m_BindPose");
            transfer.Transfer(m_VertexData, "m_VertexData");
            transfer.Align();
            CompressedMesh empty;
            transfer.Transfer(empty, "m_CompressedMesh");
        }
    }
    else if constexpr (TransferFunction::IsReading())
    {
        // Read into locals first, so the current data stays until all fields are through, and just
        // the form in use replaces it.
        IndexBuffer indices;
        std::vector<BoneInfluence> skin;
        VertexData vertices;
        transfer.Transfer(indices, "m_IndexBuffer");
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(m_BindPose, "m_BindPose");
        transfer.Transfer(vertices, "m_VertexData");
        transfer.Align();
        CompressedMesh packed;
        transfer.Transfer(packed, "m_CompressedMesh");
        // The device buffer and the skin caches belong to the old data, so they go before the new
        // data is taken over.
        FreeVBO();
        ClearSkinCaches();
        if (compressed)
        {
            m_IndexBuffer.clear();
            m_Skin.clear();
            VertexData empty;
            m_VertexData.Swap(empty);
            // The members are emptied first, so after a failed read the mesh holds no old data.
            // Damaged packed data may have filled some of them, and they are cleared again.
            if (!transfer.HasFailed() && !packed.Decompress(*this))
            {
                ErrorStringThis(FormatToString("Mesh '%s': the compressed data is damaged; it is left empty",
                                                 GetName()));
                m_IndexBuffer.clear();
                m_Skin.clear();
                m_SubMeshes.assign(1, SubMesh());
                VertexData none;
                m_VertexData.Swap(none);
            }
        }
        else
        {
            m_IndexBuffer.swap(indices);
            m_Skin.swap(skin);
            m_VertexData.Swap(vertices);
        }
    }
    else
    {
        // Passes that neither read nor write visit the same fields in the same order, without
        // packing anything.
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
        transfer.Transfer(m_Skin, "m_Skin");
        transfer.Transfer(m_BindPose, "m_BindPose");
        transfer.Transfer(m_VertexData, "m_VertexData");
        transfer.Align();
        CompressedMesh empty;
        transfer.Transfer(empty, "m_CompressedMesh");
    }
}

// The order of the calls is the stored format, so a field cannot be moved without changing it. The
// compression settings come before the mesh data because TransferMeshData needs them.
template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(8);
    transfer.Transfer(m_SubMeshes, "m_SubMeshes");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_StreamCompression, "m_StreamCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();
    TransferMeshData(transfer);
    transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    if constexpr (TransferFunction::IsReading())
    {
        // Runs after the data was read, where just zero or not zero mattered, so limiting the
        // level here does not affect this load.
        if (m_MeshCompression > 3)
            m_MeshCompression = 3;
        // Restores the rule that a loaded mesh has at least one submesh, which GetSubMeshClamped
        // needs.
        if (m_SubMeshes.empty())
            m_SubMeshes.push_back(SubMesh());
        // Comes after all fields are read, as it compares them with one another and may replace
        // the bounds.
        ValidateLoaded();
        m_VerticesDirty = m_IndicesDirty = 1;
    }
}

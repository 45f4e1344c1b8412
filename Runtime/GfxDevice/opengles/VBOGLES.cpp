/*
 * Draws meshes and short-lived geometry through OpenGL ES 1.1 client arrays. A static mesh keeps a
 * copy in main memory and a GL buffer filled from it, while a dynamic mesh or a streamed chunk is
 * drawn straight from main memory. Both kinds of draw describe their channels to
 * SetupVertexArrays, which switches arrays on or off against a shared mask, and then issue the
 * call once the device agrees to draw. Vertex array objects can save that setup for static meshes,
 * and that mask must then describe whichever object is bound. For streamed chunks the order is
 * acquire, commit, draw.
 */
#include "Runtime/GfxDevice/opengles/VBOGLES.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/Utilities/LogAssert.h"

// Bit (1 << target) is set while that client array is on. The mask has to match the GL state of
// the bound vertex array object: a bit wrongly set means a needed enable call is skipped.
uint32_t EnabledClientArrays = 0;
// Counts full array setups; a draw through a cached vertex array object does not add to it.
uint32_t SetupVertexArraysCount = 0;

namespace
{
// Eight is the ceiling even if the hardware reports more units, which bounds the texture
// coordinate targets handled below.
int TexUnitCount()
{
    return DeviceCaps.maxTexUnits < 8 ? DeviceCaps.maxTexUnits : 8;
}

// Quads map to triangles because their indices are expanded before the draw. A value outside the
// table also falls back to triangles.
GLenum GLModeOfTopology(PrimitiveTopology topology)
{
    static const GLenum kModes[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES,
                                     GL_LINES,     GL_LINE_STRIP,     GL_POINTS};
    return topology >= 0 && topology < 6 ? kModes[topology] : GL_TRIANGLES;
}

// Takes the number of indices actually drawn. Strips too short to form a primitive give 0, so the
// unsigned subtraction cannot wrap.
int PrimitiveCount(PrimitiveTopology topology, uint32_t count)
{
    switch (topology)
    {
    case kPrimitiveTopologyTriangles: return int(count / 3);
    case kPrimitiveTopologyTriangleStrip: return count >= 2 ? int(count - 2) : 0;
    case kPrimitiveTopologyQuads: return int(count / 3); // of the expanded indices: two per quad
    case kPrimitiveTopologyLines: return int(count / 2);
    case kPrimitiveTopologyLineStrip: return count >= 1 ? int(count - 1) : 0;
    case kPrimitiveTopologyPoints: return int(count);
    default: return 0;
    }
}

// Zero marks a format that cannot be used; the caller reports it.
unsigned GLTypeOfChannelFormat(int format)
{
    switch (format)
    {
    case kChannelFormatFloat: return GL_FLOAT;
    case kChannelFormatFloat16: return 0x8D61; // GL_HALF_FLOAT_OES
    case kChannelFormatColor: return GL_UNSIGNED_BYTE;
    case kChannelFormatByte: return GL_BYTE;
    default: return 0;
    }
}

// For example, 100 rounded to 16 gives 112, and 112 stays 112. The multiple must not be zero.
size_t RoundUp(size_t value, size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// One client array by its target bit: enables or disables it as wanted and
// points it at the channel.
void SetClientArray(int target, bool wanted, const void* pointer, int components, unsigned type, int stride)
{
    const uint32_t bit = 1u << target;
    const bool texCoords = target >= kVertexCompTexCoord0;
    GLenum array = GL_TEXTURE_COORD_ARRAY;
    if (target == kVertexCompVertex)
        array = GL_VERTEX_ARRAY;
    else if (target == kVertexCompColor)
        array = GL_COLOR_ARRAY;
    else if (target == kVertexCompNormal)
        array = GL_NORMAL_ARRAY;
    // Enabling, disabling and pointing a texture coordinate array act on the selected client unit,
    // so the unit is chosen first. When the array is off and stays off, the call is saved.
    if (texCoords && (wanted || (EnabledClientArrays & bit)))
        gGLES.ClientActiveTexture(GL_TEXTURE0 + GLenum(target - kVertexCompTexCoord0));
    if (!wanted)
    {
        // The mask is only read in this function. The caller replaces it after handling its
        // targets, so each comparison here is against the state before the setup.
        if (EnabledClientArrays & bit)
            gGLES.DisableClientState(array);
        return;
    }
    if (!(EnabledClientArrays & bit))
        gGLES.EnableClientState(array);
    switch (target)
    {
    case kVertexCompVertex: gGLES.VertexPointer(components, type, stride, pointer); break;
    case kVertexCompColor: gGLES.ColorPointer(components, type, stride, pointer); break;
    // Normals have no component count in this API: they always have three.
    case kVertexCompNormal: gGLES.NormalPointer(type, stride, pointer); break;
    default: gGLES.TexCoordPointer(components, type, stride, pointer); break;
    }
}
} // namespace

// Points each wanted client array at its channel and turns the others off. The four arrays are
// indexed by source channel, and leaveOut is a mask of channels the vertex data lacks.
void SetupVertexArrays(const ChannelBinding& binding, const void* const pointers[kShaderChannelCount],
                       const int components[kShaderChannelCount], const int strides[kShaderChannelCount],
                       const unsigned glTypes[kShaderChannelCount], uint32_t leaveOut)
{
    ++SetupVertexArraysCount;
    uint32_t targets = binding.targetMask;
    for (int target = 1; target < kVertexCompCount; ++target)
    {
        // leaveOut speaks of channels but targets of destinations, so each destination is looked
        // up. One missing channel can remove several destinations.
        const int channel = binding.GetSourceForTarget(target);
        if (channel >= 0 && channel < kShaderChannelCount && (leaveOut & (1u << channel)))
            targets &= ~(1u << target);
    }
    const int units = TexUnitCount();
    const int lastTarget = kVertexCompTexCoord0 + (units > 2 ? units : 2) - 1;
    static const int kOrder[3] = {kVertexCompVertex, kVertexCompColor, kVertexCompNormal};
    uint32_t enabled = 0;
    // The first three steps handle position, colour and normal, the rest the texture units. With 4
    // units that makes 7 steps.
    for (int i = 0; i < 3 + (lastTarget - kVertexCompTexCoord0 + 1); ++i)
    {
        const int target = i < 3 ? kOrder[i] : kVertexCompTexCoord0 + (i - 3);
        const int channel = binding.GetSourceForTarget(target);
        const bool wanted = (targets & (1u << target)) && channel >= 0 && channel < kShaderChannelCount;
        if (wanted)
        {
            SetClientArray(target, true, pointers[channel], components[channel], glTypes[channel], strides[channel]);
            enabled |= 1u << target;
        }
        else
            SetClientArray(target, false, nullptr, 0, 0, 0);
    }
    // Stored only after the loop, because SetClientArray needs the old mask to tell which arrays
    // change.
    EnabledClientArrays = enabled;

    // Texture-coordinate generation: positions or normals as the texture
    // coordinates of the units that generate from them.
    GfxDevice& device = GetGfxDevice();
    // Each row joins a quick test for the whole device, the channel to take coordinates from, and
    // the test for a single unit, so positions and normals share one loop.
    const struct
    {
        bool any;
        int channel;
        bool (GfxDevice::*needs)(int) const;
    } kGenerated[2] = {{device.AnyTexGenNeedsPosition(), kShaderChannelVertex, &GfxDevice::TexGenNeedsPosition},
                       {device.AnyTexGenNeedsNormal(), kShaderChannelNormal, &GfxDevice::TexGenNeedsNormal}};
    for (const auto& generated : kGenerated)
    {
        // A unit can take its coordinates from this channel only if the binding reads it and the
        // vertex data has it.
        if (!generated.any || !(binding.sourceMask & (1u << generated.channel)) ||
            (leaveOut & (1u << generated.channel)))
            continue;
        for (int unit = 0; unit < units; ++unit)
        {
            if (!(device.*generated.needs)(unit))
                continue;
            const uint32_t bit = 1u << (kVertexCompTexCoord0 + unit);
            gGLES.ClientActiveTexture(GL_TEXTURE0 + GLenum(unit));
            // The binding may already have turned this array on, in which case just its pointer is
            // replaced.
            if (!(EnabledClientArrays & bit))
                gGLES.EnableClientState(GL_TEXTURE_COORD_ARRAY);
            // Positions and normals are both passed as three components, whatever the unit's own
            // coordinates would have had.
            gGLES.TexCoordPointer(3, glTypes[generated.channel], strides[generated.channel],
                                  pointers[generated.channel]);
            EnabledClientArrays |= bit;
        }
    }
}

// Disables the arrays without consulting the mask, so it also works when the mask and GL may
// disagree. The default vertex array object is bound first, since otherwise the calls would change
// whichever object was current.
void ResetClientArrays()
{
    if (DeviceCaps.gles.hasVertexArrayObjects && gGLES.BindVertexArrayOES != nullptr)
        gGLES.BindVertexArrayOES(0);
    gGLES.DisableClientState(GL_VERTEX_ARRAY);
    gGLES.DisableClientState(GL_NORMAL_ARRAY);
    gGLES.DisableClientState(GL_COLOR_ARRAY);
    for (int unit = 0; unit < TexUnitCount(); ++unit)
    {
        gGLES.ClientActiveTexture(GL_TEXTURE0 + GLenum(unit));
        gGLES.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    EnabledClientArrays = 0;
}

GLESVBO::GLESVBO()
{
}

// ReleaseBuffers returns early when the GL table has no delete function, so the map is emptied
// here as well.
GLESVBO::~GLESVBO()
{
    ReleaseBuffers();
    m_VAOCache.clear();
}

// Must run whenever the buffer or the layout changes, because a cached object keeps the pointers
// it was built with. Without support for these objects there is nothing to delete in GL.
void GLESVBO::ClearVAOCache()
{
    if (!DeviceCaps.gles.hasVertexArrayObjects || gGLES.DeleteVertexArraysOES == nullptr)
    {
        m_VAOCache.clear();
        return;
    }
    if (m_VAOCache.empty())
        return;
    // Binding the default object first means that none of the objects being deleted is current.
    gGLES.BindVertexArrayOES(0);
    for (const auto& entry : m_VAOCache)
        gGLES.DeleteVertexArraysOES(1, &entry.second);
    m_VAOCache.clear();
}

void GLESVBO::UploadToBuffer()
{
    gGLES.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    // m_DataBytes leaves out the padding at the end of the copy in main memory, so only stream
    // data is sent.
    gGLES.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_DataBytes), m_Data.data(), GL_STATIC_DRAW);
    gGLES.BindBuffer(GL_ARRAY_BUFFER, 0);
    GfxDeviceStats& stats = GetGfxDevice().GetStats();
    stats.vertexBufferUploads += 1;
    stats.vertexBufferUploadBytes += int(m_DataBytes);
}

// Copies the streams into one block, packed anew, then brings the GL buffer into line with the
// stream mode. The first pass works out the offsets and the second copies, so the block is sized
// once.
void GLESVBO::UploadVertices(const VBOVertexData& data)
{
    memcpy(m_Channels, data.channels, sizeof(m_Channels));
    m_VertexCount = data.vertexCount;
    size_t total = 0;
    StreamInfo streams[kMaxVertexStreams];
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        streams[s] = data.streams[s];
        // The offset now refers to our own block and not to the caller's. If stream 0 has 100
        // bytes it takes up 112, and stream 1 starts at 112.
        streams[s].offset = uint32_t(total);
        if (data.streams[s].channelMask != 0)
            total += RoundUp(data.GetStreamByteSize(s), 16);
    }
    // The zero fill is what a stream holds if its copy is skipped below. The 16 extra bytes also
    // keep the offset of an empty last stream a valid index.
    m_Data.assign(total + 16, 0);
    m_DataBytes = total;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const size_t bytes = data.GetStreamByteSize(s);
        if (data.streams[s].channelMask == 0 || data.buffer == nullptr || bytes == 0)
            continue;
        // The layout comes from the mesh; bytes past the buffer are never read.
        if (int64_t(data.streams[s].offset) + int64_t(bytes) > int64_t(data.bufferSize))
        {
            ErrorString("Vertex data is smaller than its stream layout; the stream is left empty");
            continue;
        }
        memcpy(&m_Data[streams[s].offset], data.buffer + data.streams[s].offset, bytes);
    }
    memcpy(m_Streams, streams, sizeof(m_Streams));

    // Dynamic vertices are drawn from the CPU copy (client memory).
    if (m_VertexBuffer != 0 && IsDynamic())
    {
        // The mesh may have been static at its last upload; leaving the buffer in place would make
        // the draw code read from it.
        gGLES.DeleteBuffers(1, &m_VertexBuffer);
        m_VertexBuffer = 0;
    }
    // An existing buffer keeps its name and is refilled, so repeated uploads do not create new
    // ones.
    if (m_VertexBuffer == 0 && !IsDynamic())
        gGLES.GenBuffers(1, &m_VertexBuffer);
    if (m_VertexBuffer != 0)
        UploadToBuffer();
    ClearVAOCache();
}

// Keeps the caller's pointer without copying, so the index array must outlive the draws that use
// it. A null pointer gives a count of zero.
void GLESVBO::UploadIndices(const VBOIndexData& data)
{
    m_Indices = data.indices;
    m_IndexCount = data.indices != nullptr ? data.count : 0;
}

// For use when the GL objects are already gone: the old names are forgotten and not deleted, and
// the buffer is built again from the copy in main memory.
void GLESVBO::RestoreBuffers()
{
    m_VertexBuffer = 0;
    if (!IsDynamic() && !m_Data.empty())
    {
        gGLES.GenBuffers(1, &m_VertexBuffer);
        UploadToBuffer();
    }
    m_VAOCache.clear();
}

// The vertex copy in main memory stays, so RestoreBuffers can bring the buffer back later.
void GLESVBO::ReleaseBuffers()
{
    if (gGLES.DeleteBuffers == nullptr)
        return;
    if (m_VertexBuffer != 0)
        gGLES.DeleteBuffers(1, &m_VertexBuffer);
    m_VertexBuffer = 0;
    ClearVAOCache();
}

// Hands out the copy in main memory, not GL memory. The pointer holds until the next
// UploadVertices, which may move the block, and a static mesh shows the changes only after
// UnmapStream.
bool GLESVBO::MapStream(VBOStreamMapping& out, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams || m_StreamModes[stream] == kStreamModeNoAccess || m_Data.empty())
        return false;
    out.pointer = &m_Data[m_Streams[stream].offset];
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = int(m_VertexCount);
    m_StreamMapped[stream] = 1;
    return true;
}

void GLESVBO::UnmapStream(int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
        return;
    m_StreamMapped[stream] = 0;
    if (m_VertexBuffer != 0)
    {
        gGLES.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        // The streams share one buffer, so all of it is sent again even if one stream changed. Its
        // name and offsets stay the same, so cached vertex array objects remain usable.
        gGLES.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_DataBytes), m_Data.data(), GL_STATIC_DRAW);
    }
    gGLES.BindBuffer(GL_ARRAY_BUFFER, 0);
}

// A dynamic mesh has no buffer to lose, so a missing one counts only for static data.
bool GLESVBO::IsVertexDataLost() const
{
    return m_VertexBuffer == 0 && !IsDynamic();
}

void GLESVBO::DrawRange(const ChannelBinding& binding, uint32_t firstIndexByte, uint32_t indexCount,
                        PrimitiveTopology topology, uint32_t, uint32_t vertexCount)
{
    if (m_Indices == nullptr)
        return;
    // Indices past the caller's would be read from outside its array.
    if (uint64_t(firstIndexByte) + uint64_t(indexCount) * 2 > uint64_t(m_IndexCount) * 2 || (firstIndexByte & 1))
    {
        // The sums are made in 64 bits so that large arguments cannot wrap past the test. With 12
        // indices uploaded, a draw of 12 from byte 8 would end at byte 32 of 24 and is refused, as
        // is an odd byte offset.
        ErrorString(FormatToString("DrawRange of %u indices at byte %u is outside the %d indices of the buffer",
                                   indexCount, firstIndexByte, m_IndexCount));
        return;
    }
    const uint16_t* indices = m_Indices + firstIndexByte / 2;
    if (topology != kPrimitiveTopologyQuads)
    {
        DrawInternal(binding, indices, indexCount, topology, vertexCount);
        return;
    }
    // Indices left over after the last full group of four are ignored.
    const int quads = int(indexCount / 4);
    if (quads == 0)
        return;
    // Each quad becomes 6 indices of 2 bytes.
    const size_t bytes = size_t(quads) * 12;
    uint16_t* expanded = static_cast<uint16_t*>(TAVRO_MALLOC_ALIGNED(kMemVertexData, bytes, 16));
    if (expanded == nullptr)
        return;
    ExpandQuadIndices(expanded, bytes, indices, quads);
    DrawInternal(binding, expanded, uint32_t(quads * 6), topology, vertexCount);
    // The list can go at once because GL reads indices in client memory during the draw call
    // itself.
    TAVRO_FREE(kMemVertexData, expanded);
}

// Quads are not expanded on this path, so a caller passing that topology must supply triangle
// indices already. The array must hold indexCount entries, and DrawRange's limit does not apply to
// it.
void GLESVBO::DrawCustomIndices(const ChannelBinding& binding, const uint16_t* indices, uint32_t indexCount,
                                PrimitiveTopology topology, uint32_t, uint32_t, uint32_t drawnVertexCount)
{
    if (indices == nullptr)
        return;
    DrawInternal(binding, indices, indexCount, topology, drawnVertexCount);
}

void GLESVBO::DrawInternal(const ChannelBinding& binding, const uint16_t* indices, uint32_t count,
                           PrimitiveTopology topology, uint32_t vertexCount)
{
    GfxDevice& device = GetGfxDevice();
    // This mask belongs to the default vertex array object; it is put back after drawing with
    // another one.
    const uint32_t rememberedArrays = EnabledClientArrays;
    uint32_t present = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        present |= m_Streams[s].channelMask;
    // Channels the binding reads but no stream provides. Their arrays are turned off, so GL does
    // not fetch from null pointers.
    const uint32_t leaveOut = binding.sourceMask & ~present;

    unsigned vertexArray = 0;
    bool arraysReady = false;
    const bool useVAO = DeviceCaps.gles.hasVertexArrayObjects && gGLES.BindVertexArrayOES != nullptr &&
                        m_VertexBuffer != 0;
    if (useVAO)
    {
        // The cache key is the source mask alone. It records neither the targets nor texture
        // coordinate generation, so draws where those matter set up the default object each time.
        if (!device.AnyTexGenNeedsPosition() && !device.AnyTexGenNeedsNormal() && binding.direct)
        {
            auto found = m_VAOCache.find(binding.sourceMask);
            if (found != m_VAOCache.end())
            {
                vertexArray = found->second;
                gGLES.BindVertexArrayOES(vertexArray);
                arraysReady = true;
            }
            else
            {
                gGLES.BindVertexArrayOES(0);
                gGLES.GenVertexArraysOES(1, &vertexArray);
                m_VAOCache[binding.sourceMask] = vertexArray;
                // A new object starts with its arrays off. With the old mask kept, SetClientArray
                // would skip the enable calls and the object would be cached without them.
                EnabledClientArrays = 0;
                gGLES.BindVertexArrayOES(vertexArray);
            }
        }
        else
            gGLES.BindVertexArrayOES(0);
    }
    if (!arraysReady)
    {
        // The pointer calls take note of the buffer bound at that time, so this comes before them.
        // For a dynamic mesh the name is 0, which makes the pointers client memory.
        gGLES.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
        const void* pointers[kShaderChannelCount] = {};
        int strides[kShaderChannelCount] = {};
        int components[kShaderChannelCount] = {};
        unsigned types[kShaderChannelCount] = {};
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const ChannelInfo& channel = m_Channels[c];
            if (!channel.IsValid() || m_Streams[channel.stream].channelMask == 0)
                continue;
            const size_t offset = m_Streams[channel.stream].offset + channel.offset;
            // With a buffer bound, GL takes the pointer as a byte offset into it; otherwise it has
            // to be a real address.
            pointers[c] = m_VertexBuffer != 0 ? reinterpret_cast<const void*>(uintptr_t(offset)) : &m_Data[offset];
            strides[c] = m_Streams[channel.stream].stride;
            // A colour is stored as one packed element but read by GL as four bytes.
            components[c] = channel.format == kChannelFormatColor ? 4 : channel.dimension;
            types[c] = GLTypeOfChannelFormat(channel.format);
            if (types[c] == 0)
                ErrorString("Vertex channel has invalid type for GLES");
        }
        SetupVertexArrays(binding, pointers, components, strides, types, leaveOut);
    }
    // If the device declines, only the draw and its statistics are skipped; the unbinding below
    // still has to happen.
    if (device.PrepareDraw(false))
    {
        const uint64_t start = GetHostTicks();
        gGLES.DrawElements(GLModeOfTopology(topology), GLsizei(count), GL_UNSIGNED_SHORT, indices);
        device.GetStats().AddDrawCall(PrimitiveCount(topology, count), int(vertexCount), GetHostTicks() - start);
    }
    if (vertexArray != 0)
    {
        gGLES.BindVertexArrayOES(0);
        // The default object is current again, so the mask has to describe its arrays and not
        // those of the cached object.
        EnabledClientArrays = rememberedArrays;
    }
    gGLES.BindBuffer(GL_ARRAY_BUFFER, 0);
}

DynamicGLESVBO::DynamicGLESVBO()
{
    Reserve(m_VertexMemory, m_VertexCapacity, kInitialVertexBytes, 32);
    Reserve(m_IndexMemory, m_IndexCapacity, kInitialIndexBytes, 4);
}

DynamicGLESVBO::~DynamicGLESVBO()
{
    TAVRO_FREE(kMemDynamicGeometry, m_VertexMemory);
    TAVRO_FREE(kMemDynamicGeometry, m_IndexMemory);
    TAVRO_FREE(kMemDynamicGeometry, m_QuadIndices);
}

// Grows a block but never shrinks it, and does not carry old contents over. The old block is freed
// only after the new one exists, so on failure the memory and its capacity stay as they were.
bool DynamicGLESVBO::Reserve(uint8_t*& memory, size_t& capacity, size_t bytes, size_t alignment)
{
    if (memory != nullptr && capacity >= bytes)
        return true;
    uint8_t* grown = static_cast<uint8_t*>(TAVRO_MALLOC_ALIGNED(kMemDynamicGeometry, bytes, alignment));
    if (grown == nullptr)
        return false;
    TAVRO_FREE(kMemDynamicGeometry, memory);
    memory = grown;
    capacity = bytes;
    return true;
}

// Lends memory for one chunk. The block is reused, so a new call overwrites the previous chunk.
// When it returns true, a null index pointer means that the mode takes no indices or none were
// requested.
bool DynamicGLESVBO::AcquireChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                                  ChunkRenderMode mode, void** outVertices, void** outIndices)
{
    m_LendedChunk = true;
    m_RenderMode = mode;
    m_LastChunkChannels = channelMask;
    // The stride is the sum of the requested channels' sizes, because the chunk interleaves them
    // without gaps.
    m_LastChunkStride = 0;
    m_MaxVertices = m_MaxIndices = 0;
    if (outIndices != nullptr)
        *outIndices = nullptr;
    *outVertices = nullptr;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channelMask & (1u << c))
            m_LastChunkStride += uint32_t(GetVertexChannelByteSize(c));
    // A request for zero vertices is treated as one for 8, so there is still a block to hand out.
    if (maxVertices == 0)
        maxVertices = 8;
    // Sizes that overflow (or could not be addressed by 16-bit indices
    // anyway) are refused rather than wrapped into a small block.
    const uint64_t vertexBytes64 = uint64_t(m_LastChunkStride) * maxVertices;
    if (vertexBytes64 > (uint64_t(1) << 31) || uint64_t(maxIndices) * 2 > (uint64_t(1) << 31))
    {
        ErrorString(FormatToString("Dynamic chunk of %u vertices and %u indices is too large", maxVertices,
                                   maxIndices));
        m_LendedChunk = false;
        // With no channels recorded, a DrawChunk after the refusal returns without drawing.
        m_LastChunkChannels = 0;
        return false;
    }
    size_t vertexBytes = size_t(vertexBytes64);
    if (vertexBytes % 8 != 0)
        vertexBytes += 4;
    if (!Reserve(m_VertexMemory, m_VertexCapacity, vertexBytes, 32))
        return false;
    m_MaxVertices = maxVertices;
    *outVertices = m_VertexMemory;
    // Strips are drawn in vertex order and quads use the shared list, so neither needs index
    // memory from the caller.
    if (maxIndices != 0 && mode != kDrawTriangleStrip && mode != kDrawQuads)
    {
        size_t indexBytes = size_t(maxIndices) * 2;
        // Three indices take 6 bytes and are reserved as 8.
        if (indexBytes % 8 != 0)
            indexBytes += 8 - indexBytes % 8;
        if (!Reserve(m_IndexMemory, m_IndexCapacity, indexBytes, 4))
            return false;
        // Recorded only once the memory exists, since CommitChunk uses it as the limit.
        m_MaxIndices = maxIndices;
        if (outIndices != nullptr)
            *outIndices = m_IndexMemory;
    }
    return true;
}

// Tells how much of the lent memory was filled and works out where each channel starts. The counts
// may be smaller than those acquired.
void DynamicGLESVBO::CommitChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    // A chunk cannot use more than it asked for: the blocks are only that big.
    if (actualVertices > m_MaxVertices || actualIndices > m_MaxIndices)
    {
        ErrorString(FormatToString("Dynamic chunk committed %u vertices and %u indices but acquired %u and %u",
                                   actualVertices, actualIndices, m_MaxVertices, m_MaxIndices));
        // Zero vertices leads into the empty case below, so an oversized commit draws nothing.
        actualVertices = 0;
    }
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    const bool indexed = m_RenderMode != kDrawTriangleStrip && m_RenderMode != kDrawQuads;
    if (actualVertices == 0 || (indexed && actualIndices == 0))
    {
        // The cleared mask is how DrawChunk recognises that there is nothing to draw.
        m_LastChunkChannels = 0;
        return;
    }
    size_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (m_LastChunkChannels & (1u << c))
        {
            // Points at the channel in the first vertex; later vertices follow at the stride. With
            // position and colour the offsets are 0 and 12.
            m_ChannelPointers[c] = m_VertexMemory + offset;
            offset += size_t(GetVertexChannelByteSize(c));
        }
        else
            m_ChannelPointers[c] = nullptr;
    }
}

// The chunk is left as it is, so it can be drawn again with another binding until the next
// AcquireChunk.
void DynamicGLESVBO::DrawChunk(const ChannelBinding& binding)
{
    if (m_LastChunkChannels == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // The pointers below are addresses in main memory; with a buffer bound GL would read them as
    // offsets.
    gGLES.BindBuffer(GL_ARRAY_BUFFER, 0);
    // Chunk channels have fixed formats, listed here and in the next table by channel number.
    static const int kComponents[kShaderChannelCount] = {3, 3, 4, 2, 2, 4};
    static const unsigned kTypes[kShaderChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE,
                                                         GL_FLOAT, GL_FLOAT, GL_FLOAT};
    int strides[kShaderChannelCount];
    for (int& stride : strides)
        stride = int(m_LastChunkStride);
    const uint32_t leaveOut = binding.sourceMask & ~m_LastChunkChannels;

    // The shared list is built at the first quad chunk and kept until the destructor.
    if (m_RenderMode == kDrawQuads && m_QuadIndices == nullptr)
    {
        const size_t bytes = size_t(kMaxQuadsInSharedIndexBuffer) * 12;
        m_QuadIndices = static_cast<uint16_t*>(TAVRO_MALLOC_ALIGNED(kMemDynamicGeometry, bytes, 32));
        if (m_QuadIndices == nullptr)
            return;
        FillQuadIndices(m_QuadIndices, kMaxQuadsInSharedIndexBuffer);
    }

    // Quads go through the shared quad index list, which covers 16380
    // quads; a longer chunk is drawn in runs of that size with the vertex
    // pointers moved on, so no draw reads past the list.
    uint32_t firstVertex = 0;
    // Modes other than quads pass through once. For 16400 quads the first run covers 16380 and the
    // second starts at vertex 65520 with the remaining 20.
    do
    {
        const void* pointers[kShaderChannelCount];
        for (int c = 0; c < kShaderChannelCount; ++c)
            pointers[c] = m_ChannelPointers[c] != nullptr
                              ? m_ChannelPointers[c] + size_t(firstVertex) * m_LastChunkStride
                              : nullptr;
        // Set up again for each run because the pointers have moved, while the indices in the
        // shared list start from 0 every time.
        SetupVertexArrays(binding, pointers, kComponents, strides, kTypes, leaveOut);
        if (!device.PrepareDraw(false))
            break;
        const uint64_t start = GetHostTicks();
        int primitives = 0;
        uint32_t vertices = m_LastChunkVertices;
        switch (m_RenderMode)
        {
        case kDrawIndexedTriangles:
            gGLES.DrawElements(GL_TRIANGLES, GLsizei(m_LastChunkIndices), GL_UNSIGNED_SHORT, m_IndexMemory);
            primitives = int(m_LastChunkIndices / 3);
            break;
        case kDrawTriangleStrip:
            gGLES.DrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_LastChunkVertices));
            primitives = int(m_LastChunkVertices) - 2;
            break;
        case kDrawQuads:
        {
            // Vertices beyond the last full group of four are not drawn.
            const uint32_t remaining = (m_LastChunkVertices - firstVertex) / 4;
            const uint32_t quads =
                remaining < uint32_t(kMaxQuadsInSharedIndexBuffer) ? remaining : uint32_t(kMaxQuadsInSharedIndexBuffer);
            vertices = quads * 4;
            if (quads > 0)
                gGLES.DrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, m_QuadIndices);
            primitives = int(quads * 2);
            // With no full quad left, jumping to the end of the chunk makes the loop condition
            // fail.
            firstVertex = quads > 0 ? firstVertex + quads * 4 : m_LastChunkVertices;
            break;
        }
        case kDrawIndexedTriangleStrip:
            gGLES.DrawElements(GL_TRIANGLE_STRIP, GLsizei(m_LastChunkIndices), GL_UNSIGNED_SHORT, m_IndexMemory);
            primitives = int(m_LastChunkIndices) - 2;
            break;
        }
        // Each run counts as a draw call of its own, with its own triangles and vertices.
        device.GetStats().AddDrawCall(primitives, int(vertices), GetHostTicks() - start);
    } while (m_RenderMode == kDrawQuads && firstVertex + 4 <= m_LastChunkVertices);
}

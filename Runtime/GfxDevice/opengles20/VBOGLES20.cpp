/*
 * Moves vertex and index data into OpenGL ES 2.0 and issues the draw calls that read it, from
 * buffer objects or straight from client memory. Uploaded meshes keep a CPU copy, and their draws
 * meet in one internal routine that sets up attributes, or reuses a cached vertex array object,
 * before drawing. Streamed geometry is acquired as a writable chunk, committed, then drawn, with
 * its memory taken from rings of buffers or from plain blocks in client mode. Index scratch memory
 * for quad expansion and custom indices borrows the same storage, and has to be finished before
 * the draw that uses it. Both paths share a mask of enabled attribute arrays, which must match the
 * vertex array state that is bound.
 */
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

// Holds one bit per vertex component target, not per GL location, for the arrays enabled in the
// bound vertex array state. BindVertexAttributes sends GL just the differences from this mask, so
// code that switches vertex arrays or toggles attributes elsewhere must correct it too, or stale
// arrays stay enabled.
uint32_t gEnabledAttributeMask = 0;

namespace
{
// The cast is unchecked, so it holds only while the active device is the ES 2.0 one.
GfxDeviceGLES20& Device()
{
    return static_cast<GfxDeviceGLES20&>(GetGfxDevice());
}

// Counts whole primitives for the draw statistics; integer division drops an incomplete tail, so
// 10 indices as triangles count as 3.
int PrimitiveCount(PrimitiveTopology topology, uint32_t count)
{
    switch (topology)
    {
    case kPrimitiveTopologyTriangles: return int(count / 3);
    // The test keeps the unsigned subtraction from wrapping when there are fewer than two
    // vertices.
    case kPrimitiveTopologyTriangleStrip: return count >= 2 ? int(count - 2) : 0;
    // A quad counts as two triangles: 9 vertices hold 2 whole quads and give 4.
    case kPrimitiveTopologyQuads: return int(count / 4) * 2;
    case kPrimitiveTopologyLines: return int(count / 2);
    case kPrimitiveTopologyLineStrip: return count >= 1 ? int(count - 1) : 0;
    case kPrimitiveTopologyPoints: return int(count);
    default: return 0;
    }
}

GLenum GLModeOfTopology(PrimitiveTopology topology)
{
    // Indexed by the topology's value, so the order must follow the enum. Quads map to
    // GL_TRIANGLES because ES has no quad mode; their indices have to be expanded to triangles
    // before the draw.
    static const GLenum kModes[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES,
                                     GL_LINES,     GL_LINE_STRIP,     GL_POINTS};
    return topology >= 0 && topology < 6 ? kModes[topology] : GL_TRIANGLES;
}

// Leaves exact multiples alone: with a multiple of 1024, 1024 stays 1024 and 1025 becomes 2048.
// The multiple must not be zero, but need not be a power of two.
size_t RoundUp(size_t value, size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}
} // namespace

// Fixes the attribute numbering that the shader programs must share: position 0, colour 1, normal
// 2, and the eight texture coordinates 3 to 10. A result of -1 marks a target without an
// attribute, which callers must filter out before casting to GLuint.
int VertexAttributeLocationForTarget(int target)
{
    if (target == kVertexCompVertex)
        return 0;
    if (target == kVertexCompColor)
        return 1;
    if (target == kVertexCompNormal)
        return 2;
    if (target >= kVertexCompTexCoord0 && target <= kVertexCompTexCoord0 + 7)
        return 3 + (target - kVertexCompTexCoord0);
    return -1;
}

// The 0 returned for an unknown format also serves as a marker: BindVertexAttributes sets no
// pointer for a channel whose type is 0.
unsigned GetGLTypeOfChannelFormat(int format)
{
    switch (format)
    {
    case kChannelFormatFloat: return GL_FLOAT;
    case kChannelFormatFloat16: return GL_HALF_FLOAT_OES;
    case kChannelFormatColor: return GL_UNSIGNED_BYTE;
    case kChannelFormatByte: return GL_BYTE;
    default:
        ErrorString("Vertex channel has invalid type for GLES");
        return 0;
    }
}

// Works in three passes: switch arrays on or off by difference, point the wanted ones at their
// data, then feed generated texture coordinates. The pointers are byte offsets if a buffer is
// bound to GL_ARRAY_BUFFER and client addresses if 0 is bound, so the caller has to bind the
// matching buffer first.
void BindVertexAttributes(const ChannelBinding& binding, const void* const pointers[kShaderChannelCount],
                          const int strides[kShaderChannelCount], const int dimensions[kShaderChannelCount],
                          const unsigned glTypes[kShaderChannelCount], uint32_t missingChannels)
{
    // Starts from the targets the binding wants and removes those that cannot be fed. A disabled
    // array makes the shader read the attribute's constant value instead of memory.
    uint32_t mask = binding.targetMask;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (missingChannels & (1u << channel))
            mask &= ~(1u << StandardTargetForChannel(channel));
    // Only targets with a GL attribute location are real attribute arrays.
    for (int target = 0; target < 32; ++target)
        if ((mask & (1u << target)) && VertexAttributeLocationForTarget(target) < 0)
            mask &= ~(1u << target);

    // The XOR leaves the bits that differ. With 0011 enabled and 0101 wanted it gives 0110: bit 1
    // is switched off, bit 2 is switched on, and bit 0 costs no GL call.
    const uint32_t changed = mask ^ gEnabledAttributeMask;
    for (int target = 0; target < kVertexCompCount; ++target)
    {
        if (!(changed & (1u << target)))
            continue;
        const int location = VertexAttributeLocationForTarget(target);
        if (mask & (1u << target))
            gGL.EnableVertexAttribArray(GLuint(location));
        else
            gGL.DisableVertexAttribArray(GLuint(location));
    }
    for (int target = 0; target < kVertexCompCount; ++target)
    {
        if (!(mask & (1u << target)))
            continue;
        // The data comes from the channel the binding assigns to this target, which may differ
        // from the target's standard channel.
        const int channel = binding.GetSourceForTarget(target);
        if (channel < 0 || channel >= kShaderChannelCount || glTypes[channel] == 0)
            continue;
        // Positions are whole units in any type, as on the fixed-function
        // device; signed-byte normals and texture coordinates are -1..1.
        const GLboolean normalized =
            (target == kVertexCompColor || (target != kVertexCompVertex && glTypes[channel] == GL_BYTE)) ? GL_TRUE
                                                                                                         : GL_FALSE;
        // GL captures the bound array buffer together with this pointer. With the flag above, a
        // colour byte of 255 reaches the shader as 1.0, while a position byte of 5 arrives as 5.0.
        gGL.VertexAttribPointer(GLuint(VertexAttributeLocationForTarget(target)), dimensions[channel],
                                glTypes[channel], normalized, strides[channel], pointers[channel]);
    }
    // Stored before the pass below, which adds its own bits on top.
    gEnabledAttributeMask = mask;

    GfxDevice& device = GetGfxDevice();
    // Pairs each source that texture coordinate generation can read with the device query for it,
    // so one loop serves positions and normals. The first field lets the loop skip the per-unit
    // queries when no unit needs that source.
    const struct
    {
        bool any;
        int channel;
        bool (GfxDevice::*needs)(int) const;
    } kGenerated[2] = {{device.AnyTexGenNeedsPosition(), kShaderChannelVertex, &GfxDevice::TexGenNeedsPosition},
                       {device.AnyTexGenNeedsNormal(), kShaderChannelNormal, &GfxDevice::TexGenNeedsNormal}};
    for (const auto& generated : kGenerated)
    {
        if (!generated.any || !(binding.sourceMask & (1u << generated.channel)) ||
            glTypes[generated.channel] == 0)
            continue;
        for (int unit = 0; unit < DeviceCaps.maxTexUnits && unit < 8; ++unit)
        {
            if (!(device.*generated.needs)(unit))
                continue;
            // The unit's texture coordinate attribute is pointed at the position or normal data,
            // replacing what the pass above may have set there; unit 1 uses location 4. If a unit
            // asked for both sources, the normal would win because it comes second.
            gGL.EnableVertexAttribArray(GLuint(3 + unit));
            gGL.VertexAttribPointer(GLuint(3 + unit), dimensions[generated.channel], glTypes[generated.channel],
                                    GL_FALSE, strides[generated.channel], pointers[generated.channel]);
            // Recording the array lets the next call's difference switch it off again. The bit
            // belongs to the unit's texture coordinate target as long as kVertexCompTexCoord0 is
            // 5: unit 2 then sets bit 7.
            gEnabledAttributeMask |= 0x20u << unit;
        }
    }
}

// Brings GL and the mask to a known state by disabling the arrays without consulting the mask, so
// it also works when the two have drifted apart.
void ResetVertexAttributes()
{
    // Array 0 is bound first because enables belong to the bound vertex array; otherwise the calls
    // below would alter a cached one.
    if (DeviceCaps.gles20.hasVertexArrayObjects && gGL.BindVertexArrayOES != nullptr)
        gGL.BindVertexArrayOES(0);
    static const int kFirst[3] = {0, 2, 1};
    // The limit matters because GL raises an error for a location at or beyond the maximum
    // attribute count.
    for (int location : kFirst)
        if (location < DeviceCaps.gles20.maxVertexAttribs)
            gGL.DisableVertexAttribArray(GLuint(location));
    for (int unit = 0; unit < DeviceCaps.maxTexUnits && unit < 8; ++unit)
        if (3 + unit < DeviceCaps.gles20.maxVertexAttribs)
            gGL.DisableVertexAttribArray(GLuint(3 + unit));
    gEnabledAttributeMask = 0;
}

// The block grows on demand and does not shrink here. Growing can move it, so pointers from an
// earlier call must not be used after a larger request. Without keepContents the new bytes are
// undefined when it grows.
uint8_t* AlignedBlock::Reserve(size_t size, bool keepContents)
{
    if (size <= m_Capacity && m_Data != nullptr)
        return m_Data;
    if (keepContents && m_Data != nullptr)
        m_Data = static_cast<uint8_t*>(
            MemReallocateAligned(m_Data, size, 32, kMemDynamicGeometry, 0, __FILE__, __LINE__));
    else
    {
        // Freeing before allocating means the old and new blocks do not exist at the same time.
        Free();
        m_Data = static_cast<uint8_t*>(MemAllocateAligned(size, 32, kMemDynamicGeometry, 0, __FILE__, __LINE__));
    }
    m_Capacity = size;
    return m_Data;
}

// Clearing both fields makes a second call do nothing and makes the next Reserve allocate afresh.
void AlignedBlock::Free()
{
    if (m_Data != nullptr)
        MemFree(m_Data, kMemDynamicGeometry);
    m_Data = nullptr;
    m_Capacity = 0;
}

namespace
{
// Requires the capability flag and the three entry points together, because whoever creates an
// array must also be able to bind and delete it.
bool HasVertexArrayObjects()
{
    return DeviceCaps.gles20.hasVertexArrayObjects && gGL.BindVertexArrayOES != nullptr &&
           gGL.GenVertexArraysOES != nullptr && gGL.DeleteVertexArraysOES != nullptr;
}

// MapStream and UnmapStream both decide by this test, and so do the rings, so a buffer that was
// mapped is also unmapped.
bool HasMapBuffer()
{
    return DeviceCaps.gles20.hasMapBuffer && gGL.MapBufferOES != nullptr && gGL.UnmapBufferOES != nullptr;
}
} // namespace

GLES2VBO::GLES2VBO() : m_Usage(GL_STATIC_DRAW)
{
}

GLES2VBO::~GLES2VBO()
{
    ReleaseBuffers();
}

// In this mode the mesh has no vertex buffers: buffer names stay 0 and draws read the CPU copy
// directly.
bool GLES2VBO::IsClientDynamic() const
{
    return IsDynamic() && DeviceCaps.gles20.clientMemoryDynamicGeometry;
}

// Drops the cached vertex arrays, which are keyed by source channel mask and hold the offsets,
// strides and buffer names of the time they were built. Pass forgetOnly after a context loss: the
// names then mean nothing in the new context and might match objects created since.
void GLES2VBO::ClearVertexArrayCaches(bool forgetOnly)
{
    if (!forgetOnly && HasVertexArrayObjects())
    {
        for (VertexArrayCache* cache : {&m_IndexedVAOs, &m_UnindexedVAOs})
            for (const auto& entry : *cache)
            {
                // Unbinding the buffers inside the array first lets GL free
                // them when their own names are deleted.
                gGL.BindVertexArrayOES(entry.second);
                gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
                gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
                gGL.BindVertexArrayOES(0);
                gGL.DeleteVertexArraysOES(1, &entry.second);
            }
    }
    m_IndexedVAOs.clear();
    m_UnindexedVAOs.clear();
}

// Writes the CPU copy to each buffer in use, so a dynamic mesh can draw from any of its three
// right after an upload; 1000 bytes are counted as 3 uploads and 3000 bytes. The caller must ask
// for respecify when a buffer is new or the size has changed, because glBufferSubData cannot
// allocate or resize storage.
void GLES2VBO::UploadVertexBuffers(bool respecify, size_t bytes)
{
    GfxDeviceStats& stats = GetGfxDevice().GetStats();
    const int n = IsDynamic() ? 3 : 1;
    for (int i = 0; i < n; ++i)
    {
        gGL.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
        if (respecify)
            gGL.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), m_Buffer, m_Usage);
        else
            gGL.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), m_Buffer);
        stats.vertexBufferUploads += 1;
        stats.vertexBufferUploadBytes += int(bytes);
        gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

void GLES2VBO::UploadVertices(const VBOVertexData& data)
{
    // Comes first because the total size and the stream layout used below are results of this
    // call.
    UpdateVertexCopy(data);
    const size_t total = size_t(m_DataSize);
    // The GPU copy has the CPU copy's layout.
    memcpy(m_Streams, m_CopyStreams, sizeof(m_Streams));

    const bool dynamic = IsDynamic();
    m_Usage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    if (IsClientDynamic())
    {
        // The second and third names are created and deleted together, so a non-zero second name
        // means there are three.
        const int count = m_VertexBuffers[1] != 0 ? 3 : 1;
        if (m_VertexBuffers[0] != 0)
            gGL.DeleteBuffers(count, m_VertexBuffers);
        m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    }
    else
    {
        const int n = dynamic ? 3 : 1;
        // An upload of the same size can overwrite the existing storage. The two branches below
        // force a new allocation when they create names, since a fresh name has no storage yet.
        bool respecify = m_UploadedVertexBytes != total;
        if (m_VertexBuffers[0] == 0)
        {
            gGL.GenBuffers(n, m_VertexBuffers);
            respecify = true;
        }
        // Reached when a mesh that was static has become dynamic: the first buffer exists and two
        // more are added. The next branch handles the opposite change.
        if (dynamic && m_VertexBuffers[1] == 0)
        {
            gGL.GenBuffers(2, m_VertexBuffers + 1);
            respecify = true;
        }
        if (!dynamic && m_VertexBuffers[1] != 0)
        {
            gGL.DeleteBuffers(2, m_VertexBuffers + 1);
            m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
        }
        UploadVertexBuffers(respecify, total);
        m_UploadedVertexBytes = total;
    }
    m_CurrentBuffer = 0;
    // Cached arrays may describe the previous layout or name deleted buffers, so they are rebuilt
    // by later draws.
    ClearVertexArrayCaches(false);
}

// Stores the caller's index pointer in both branches without copying the array. Quad draws and
// RestoreBuffers read it later, so that memory has to outlive this upload.
void GLES2VBO::UploadIndices(const VBOIndexData& data)
{
    if (m_IndicesDynamic && DeviceCaps.gles20.clientMemoryDynamicGeometry)
    {
        // Deleting the buffer and zeroing its name is what makes DrawRange use the client pointer.
        if (m_IndexBuffer != 0)
            gGL.DeleteBuffers(1, &m_IndexBuffer);
        m_IndexBuffer = 0;
        m_ClientIndices = data.indices;
    }
    else
    {
        if (m_IndexBuffer == 0)
            gGL.GenBuffers(1, &m_IndexBuffer);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        // Indices are 16 bits wide, so 36 of them take 72 bytes; a null pointer gives an empty
        // buffer.
        const int bytes = data.indices != nullptr ? data.count * 2 : 0;
        gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, data.indices, GL_STATIC_DRAW);
        GfxDeviceStats& stats = GetGfxDevice().GetStats();
        stats.indexBufferUploads += 1;
        stats.indexBufferUploadBytes += bytes;
        m_IndexBufferSize = bytes;
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_ClientIndices = nullptr;
    }
    m_IndexCount = data.count;
    m_CallerIndices = data.indices;
}

// Takes the start as a byte offset, not an index number. The range is checked in 64 bits so that
// the sum cannot wrap: with 36 indices, or 72 bytes, 6 indices from byte 60 end exactly at 72 and
// pass, while 7 end at 74 and are refused with an error.
void GLES2VBO::DrawRange(const ChannelBinding& binding, uint32_t firstIndexByte, uint32_t indexCount,
                         PrimitiveTopology topology, uint32_t, uint32_t vertexCount)
{
    // Indices past the uploaded ones would be read from outside the buffer.
    if (uint64_t(firstIndexByte) + uint64_t(indexCount) * 2 > uint64_t(m_IndexCount) * 2)
    {
        ErrorString(FormatToString("DrawRange of %u indices at byte %u is outside the %d indices of the buffer",
                                   indexCount, firstIndexByte, m_IndexCount));
        return;
    }
    VertexArrayCache* cache = nullptr;
    if (topology == kPrimitiveTopologyQuads)
    {
        // Quads are expanded on the CPU from the caller's array, as ES 2.0 offers no way to read
        // the index buffer back. Leftover indices are dropped: 10 indices make 2 quads.
        const int quads = int(indexCount / 4);
        if (m_CallerIndices == nullptr || quads == 0)
            return;
        const uint16_t* source = m_CallerIndices + firstIndexByte / 2;
        // Six 16-bit indices per quad make 12 bytes, so 2 quads need 24.
        const size_t bytes = size_t(quads) * 12;
        if (DeviceCaps.gles20.clientMemoryDynamicGeometry)
        {
            // The vector must live until the draw call returns, which is when GL has finished with
            // client indices.
            std::vector<uint16_t> expanded(size_t(quads) * 6);
            ExpandQuadIndices(expanded.data(), bytes, source, quads);
            DrawInternal(binding, 0, expanded.data(), uint32_t(quads * 6), topology, vertexCount, nullptr);
            return;
        }
        uint16_t* scratch = static_cast<uint16_t*>(AcquireStreamingScratch(GL_ELEMENT_ARRAY_BUFFER, bytes));
        if (scratch == nullptr)
            return;
        ExpandQuadIndices(scratch, bytes, source, quads);
        // Finishing has to come before the draw, because this is where the data is unmapped or
        // uploaded. The indices start at the beginning of the buffer, hence the null offset below.
        const unsigned buffer = FinishStreamingScratch();
        if (m_VAOCachingAllowed)
            cache = &m_IndexedVAOs;
        DrawInternal(binding, buffer, nullptr, uint32_t(quads * 6), topology, vertexCount, cache);
        return;
    }
    const uint8_t* pointer = reinterpret_cast<const uint8_t*>(m_ClientIndices) + firstIndexByte;
    // ES 3 contexts (Mesa gives one for ES 2.0) refuse a vertex array object
    // whose indices are in client memory, so only draws with an index
    // buffer use the caches; the pixels are the same either way.
    if (m_VAOCachingAllowed && m_IndexBuffer != 0)
        cache = &m_IndexedVAOs;
    // The same parameter carries a byte offset when an index buffer is bound and a real address
    // when none is.
    DrawInternal(binding, m_IndexBuffer,
                 m_IndexBuffer != 0 ? reinterpret_cast<const void*>(uintptr_t(firstIndexByte)) : pointer, indexCount,
                 topology, vertexCount, cache);
}

// Draws the uploaded vertices with indices that need to stay valid just for this call: they are
// either read by the draw itself or first copied into a streaming buffer.
void GLES2VBO::DrawCustomIndices(const ChannelBinding& binding, const uint16_t* indices, uint32_t indexCount,
                                 PrimitiveTopology topology, uint32_t, uint32_t, uint32_t drawnVertexCount)
{
    if (indices == nullptr || indexCount == 0)
        return;
    if (DeviceCaps.gles20.clientMemoryDynamicGeometry)
    {
        DrawInternal(binding, 0, indices, indexCount, topology, drawnVertexCount, nullptr);
        return;
    }
    void* scratch = AcquireStreamingScratch(GL_ELEMENT_ARRAY_BUFFER, size_t(indexCount) * 2);
    if (scratch == nullptr)
        return;
    memcpy(scratch, indices, size_t(indexCount) * 2);
    const unsigned buffer = FinishStreamingScratch();
    DrawInternal(binding, buffer, nullptr, indexCount, topology, drawnVertexCount,
                 m_VAOCachingAllowed ? &m_UnindexedVAOs : nullptr);
}

// The indexed draws of this class end here. The count is what GL receives, so quads arrive already
// expanded. A cached array skips the attribute setup; the index buffer, the colour flag and
// PrepareDraw are handled on each draw, and the bindings are put back to 0 at the end.
void GLES2VBO::DrawInternal(const ChannelBinding& binding, unsigned indexBuffer, const void* indices, uint32_t count,
                            PrimitiveTopology topology, uint32_t vertexCount, VertexArrayCache* cache)
{
    GfxDeviceGLES20& device = Device();
    const unsigned vertexBuffer = m_VertexBuffers[m_CurrentBuffer];
    // The mask describes the default vertex array, so it is kept aside while another array may be
    // bound and put back afterwards.
    const uint32_t savedMask = gEnabledAttributeMask;
    bool useVertexArray = false;
    bool reused = false;
    unsigned vertexArray = 0;
    if (cache != nullptr && vertexBuffer != 0 && HasVertexArrayObjects())
    {
        // Generated texture coordinates read the position or normal through
        // extra attributes, and an indirect binding's targets are not fixed
        // by its channels: neither can be keyed by the channel set.
        if (!device.AnyTexGenNeedsPosition() && !device.AnyTexGenNeedsNormal() && binding.direct)
        {
            useVertexArray = true;
            VertexArrayCache::iterator found = cache->find(binding.sourceMask);
            if (found == cache->end())
            {
                // The new name is stored now, and the attribute setup further down fills the array
                // in while it is bound. Later draws with the same channels skip that setup.
                gGL.BindVertexArrayOES(0);
                gGL.GenVertexArraysOES(1, &vertexArray);
                cache->insert(std::make_pair(binding.sourceMask, vertexArray));
                // A new vertex array starts with its attributes disabled; a zero mask makes
                // BindVertexAttributes enable each one it wants.
                gEnabledAttributeMask = 0;
            }
            else
            {
                vertexArray = found->second;
                reused = true;
            }
        }
        // If the draw did not qualify, the name is still 0 and the default array is bound.
        gGL.BindVertexArrayOES(vertexArray);
    }
    // This is device state, not part of a vertex array, so it is set for reused arrays as well.
    device.SetVertexColorsPresent(binding.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor);
    // The index buffer binding belongs to the vertex array, so it must be set after that array is
    // bound. It is renewed on reuse because draws with the same channels can use different index
    // buffers.
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    if (!reused)
    {
        gGL.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        const void* pointers[kShaderChannelCount] = {};
        int strides[kShaderChannelCount] = {};
        int dimensions[kShaderChannelCount] = {};
        unsigned types[kShaderChannelCount] = {};
        uint32_t present = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const ChannelInfo& channel = m_Channels[c];
            // A skipped channel keeps type 0 and stays out of the present mask, so it is treated
            // as missing.
            if (!channel.IsValid() || m_CopyStreams[channel.stream].channelMask == 0)
                continue;
            // Streams lie one after another in a single block: a channel 12 bytes into a stream
            // that starts at 1200 is found at 1212.
            const size_t offset = m_CopyStreams[channel.stream].offset + channel.offset;
            pointers[c] = vertexBuffer != 0 ? reinterpret_cast<const void*>(uintptr_t(offset)) : m_Buffer + offset;
            strides[c] = m_CopyStreams[channel.stream].stride;
            // A colour is four bytes whatever dimension the channel states.
            dimensions[c] = channel.format == kChannelFormatColor ? 4 : channel.dimension;
            types[c] = GetGLTypeOfChannelFormat(channel.format);
            present |= 1u << c;
        }
        // The last argument is what the binding asks for but the mesh lacks: wanted 1011 with 0011
        // present leaves 1000.
        BindVertexAttributes(binding, pointers, strides, dimensions, types, binding.sourceMask & ~present);
    }
    // A refusal skips the draw and its statistics, while the clean-up below still runs.
    if (device.PrepareDraw(false))
    {
        const uint64_t start = GetHostTicks();
        gGL.DrawElements(GLModeOfTopology(topology), GLsizei(count), GL_UNSIGNED_SHORT, indices);
        // The count already includes the expansion, so 12 indices are 2 quads and 4 triangles.
        const int primitives = topology == kPrimitiveTopologyQuads ? int(count / 6) * 2 : PrimitiveCount(topology, count);
        device.GetStats().AddDrawCall(primitives, int(vertexCount), GetHostTicks() - start);
    }
    if (useVertexArray)
    {
        gGL.BindVertexArrayOES(0);
        // With array 0 bound again, the mask must describe that array once more.
        gEnabledAttributeMask = savedMask;
    }
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Lends write access to one stream until UnmapStream is called. The result points either into a
// mapped GL buffer or, when there is no buffer or no mapping support, into the CPU copy.
bool GLES2VBO::MapStream(VBOStreamMapping& out, int stream)
{
    // A static stream is never written from the CPU: mapping it would drop
    // the CPU copy a context loss is restored from.
    if (stream < 0 || stream >= kMaxVertexStreams || m_StreamModes[stream] == kStreamModeNoAccess)
        return false;
    // The index cycles 0, 1, 2, 0, so the write goes to a different buffer from the one drawn
    // last, which the GPU may still be reading.
    if (IsDynamic() && m_VertexBuffers[0] != 0)
    {
        // The buffers are written in turn, so a cached array (which names
        // one of them) would draw a stale one.
        m_CurrentBuffer = (m_CurrentBuffer + 1) % 3;
        m_VAOCachingAllowed = false;
    }
    else
        m_CurrentBuffer = 0;
    const unsigned buffer = m_VertexBuffers[m_CurrentBuffer];
    out.channelMask = m_CopyStreams[stream].channelMask;
    out.stride = m_CopyStreams[stream].stride;
    out.vertexCount = int(m_VertexCount);
    // Here the caller writes to the CPU copy, and UnmapStream uploads it if a buffer exists.
    if (buffer == 0 || !HasMapBuffer())
    {
        if (m_Buffer == nullptr)
            return false;
        out.pointer = m_Buffer + m_CopyStreams[stream].offset;
        m_StreamMapped[stream] = 1;
        return true;
    }
    gGL.BindBuffer(GL_ARRAY_BUFFER, buffer);
    // The mapping covers the whole buffer, as this call takes no range; the stream's offset is
    // added below.
    void* mapped = gGL.MapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    if (mapped == nullptr)
        return false;
    out.pointer = static_cast<uint8_t*>(mapped) + m_CopyStreams[stream].offset;
    // The GPU buffers hold the data from now on.
    ReleaseVertexCopy();
    m_StreamMapped[stream] = 1;
    return true;
}

// Must run before the mesh is drawn, since GL refuses to draw from a mapped buffer. It relies on
// the current buffer index being the one MapStream chose.
void GLES2VBO::UnmapStream(int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams || !m_StreamMapped[stream])
        return;
    m_StreamMapped[stream] = 0;
    const unsigned buffer = m_VertexBuffers[m_CurrentBuffer];
    // Without a buffer the draws read the CPU copy, so there is nothing to upload.
    if (buffer == 0)
        return;
    gGL.BindBuffer(GL_ARRAY_BUFFER, buffer);
    if (HasMapBuffer())
        gGL.UnmapBufferOES(GL_ARRAY_BUFFER);
    else if (!(m_Buffer == nullptr))
        gGL.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size_t(m_DataSize)), m_Buffer);
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
}

// A current buffer name of 0 means GL holds no vertices. Client-memory meshes are excluded because
// 0 is their normal state.
bool GLES2VBO::IsVertexDataLost() const
{
    return m_VertexBuffers[m_CurrentBuffer] == 0 && !IsClientDynamic();
}

// Rebuilds the buffers in a new context from the CPU copy and the caller's indices. Without a CPU
// copy the vertex names stay 0, and IsVertexDataLost then reports true for a mesh that draws from
// buffers.
void GLES2VBO::RestoreBuffers()
{
    // The context that owned the old names is gone.
    ClearVertexArrayCaches(true);
    m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    m_IndexBuffer = 0;
    m_CurrentBuffer = 0;
    if (!(m_Buffer == nullptr) && !IsClientDynamic())
    {
        gGL.GenBuffers(IsDynamic() ? 3 : 1, m_VertexBuffers);
        UploadVertexBuffers(true, size_t(m_DataSize));
        m_UploadedVertexBytes = size_t(m_DataSize);
    }
    // Reads the caller's index array again, so it must still be alive here.
    if (m_IndexBufferSize > 0 && m_CallerIndices != nullptr)
    {
        gGL.GenBuffers(1, &m_IndexBuffer);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, m_IndexBufferSize, m_CallerIndices, GL_STATIC_DRAW);
        GfxDeviceStats& stats = GetGfxDevice().GetStats();
        stats.indexBufferUploads += 1;
        stats.indexBufferUploadBytes += m_IndexBufferSize;
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void GLES2VBO::ReleaseBuffers()
{
    // With no GL entry points loaded there is nothing that could be deleted.
    if (gGL.DeleteBuffers == nullptr)
        return;
    // Goes first so that no cached array still refers to the buffers deleted next.
    ClearVertexArrayCaches(false);
    const int count = m_VertexBuffers[1] != 0 ? 3 : 1;
    if (m_VertexBuffers[0] != 0)
        gGL.DeleteBuffers(count, m_VertexBuffers);
    if (m_IndexBuffer != 0)
        gGL.DeleteBuffers(1, &m_IndexBuffer);
    m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    m_IndexBuffer = 0;
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// A ring can be created for mapping on a device that cannot map; it then writes through the
// staging block instead.
bool StreamingBufferRing::UsesMapBuffer() const
{
    return m_Mapped && HasMapBuffer();
}

// Replaces whatever the ring held before. A current index of -1 means nothing has been uploaded
// yet, and the staging block exists only when the buffers cannot be written directly.
void StreamingBufferRing::Create(unsigned target, int bufferCount, size_t initialSize, bool mapped)
{
    Destroy();
    m_Target = target;
    m_Mapped = mapped;
    const size_t size = RoundUp(initialSize, 8);
    m_Buffers.assign(size_t(bufferCount), 0);
    m_Sizes.assign(size_t(bufferCount), size);
    m_Next = 0;
    m_Current = -1;
    m_Pending = 0;
    m_HasStaging = !UsesMapBuffer();
    // Zeroed because InitializeBuffers uploads this block as the buffers' first contents.
    if (m_HasStaging)
        memset(m_Staging.Reserve(size, false), 0, size);
    gGL.GenBuffers(GLsizei(bufferCount), m_Buffers.data());
    InitializeBuffers();
}

// Gives each buffer storage up front so that End can overwrite it in place. Mapped rings skip
// this, as they allocate storage anew for each write. The staging block is kept at least as large
// as the biggest recorded size, so the upload stays inside it.
void StreamingBufferRing::InitializeBuffers()
{
    if (m_Mapped)
        return;
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        gGL.BindBuffer(m_Target, m_Buffers[i]);
        gGL.BufferData(m_Target, GLsizeiptr(m_Sizes[i]), m_Staging.data(), GL_STREAM_DRAW);
    }
    gGL.BindBuffer(m_Target, 0);
}

void StreamingBufferRing::Destroy()
{
    if (!m_Buffers.empty() && gGL.DeleteBuffers != nullptr)
        gGL.DeleteBuffers(GLsizei(m_Buffers.size()), m_Buffers.data());
    m_Buffers.clear();
    m_Sizes.clear();
    m_Staging.Free();
    m_HasStaging = false;
    m_IsMapped = false;
}

// For use after a context loss: the old names are overwritten, not deleted, while the sizes and
// the staging block are kept. A ring without buffers is left alone.
void StreamingBufferRing::Restore()
{
    if (m_Buffers.empty())
        return;
    gGL.GenBuffers(GLsizei(m_Buffers.size()), m_Buffers.data());
    m_IsMapped = false;
    m_Pending = 0;
    m_Next = 0;
    m_Current = -1;
    InitializeBuffers();
}

// Returns memory for at least the given number of bytes, to be followed by End or Cancel. A
// rotating ring lends its staging block and touches no GL state here; a mapped ring lends the
// buffer itself, or the staging block if mapping is unavailable.
void* StreamingBufferRing::Begin(size_t size)
{
    if (m_Buffers.empty())
        return nullptr;
    m_Pending = size;
    if (m_HasStaging && m_Staging.capacity() < size)
        m_Staging.Reserve(RoundUp(size, 8), true);
    if (!m_Mapped)
        return m_Staging.data();
    gGL.BindBuffer(m_Target, m_Buffers[0]);
    if (UsesMapBuffer())
    {
        // Re-specifying first orphans the storage the GPU may still read.
        gGL.BufferData(m_Target, GLsizeiptr(size), nullptr, GL_STREAM_DRAW);
        m_Sizes[0] = size;
        void* mapped = gGL.MapBufferOES(m_Target, GL_WRITE_ONLY_OES);
        gGL.BindBuffer(m_Target, 0);
        m_IsMapped = mapped != nullptr;
        return mapped;
    }
    // Drops the old storage now; End allocates it again together with the new data.
    gGL.BufferData(m_Target, 0, nullptr, GL_STREAM_DRAW);
    gGL.BindBuffer(m_Target, 0);
    return m_Staging.data();
}

// Makes the written bytes available to draws and sets the buffer that GetCurrentBuffer should
// name. A size of 0 stands for the full size given to Begin, so an empty write must go to Cancel
// instead.
void StreamingBufferRing::End(size_t size)
{
    if (m_Buffers.empty())
        return;
    if (size == 0)
        size = m_Pending;
    if (m_Mapped)
    {
        gGL.BindBuffer(m_Target, m_Buffers[0]);
        if (UsesMapBuffer())
        {
            if (m_IsMapped)
                gGL.UnmapBufferOES(m_Target);
            m_IsMapped = false;
        }
        else
        {
            gGL.BufferData(m_Target, GLsizeiptr(size), m_Staging.data(), GL_STREAM_DRAW);
            m_Sizes[0] = size;
        }
        gGL.BindBuffer(m_Target, 0);
        m_Next = m_Current = 0;
    }
    else
    {
        // Each write takes the next buffer, giving the GPU time to finish with the earlier ones;
        // in a ring of 32, buffer 31 is followed by 0.
        m_Current = m_Next;
        m_Next = (m_Next + 1) % int(m_Buffers.size());
        const size_t current = size_t(m_Current);
        gGL.BindBuffer(m_Target, m_Buffers[current]);
        // Buffers grow when needed and keep their size afterwards: 9000 bytes into one of 8096
        // allocates 9000, and a later 5000 overwrites part of that.
        if (m_Sizes[current] < size)
        {
            gGL.BufferData(m_Target, GLsizeiptr(size), m_Staging.data(), GL_STREAM_DRAW);
            m_Sizes[current] = size;
        }
        else
            gGL.BufferSubData(m_Target, 0, GLsizeiptr(size), m_Staging.data());
        gGL.BindBuffer(m_Target, 0);
    }
    m_Pending = 0;
}

// Ends a write without using it. The ring does not advance, so the next write takes the same
// buffer.
void StreamingBufferRing::Cancel()
{
    if (m_IsMapped)
    {
        gGL.BindBuffer(m_Target, m_Buffers[0]);
        gGL.UnmapBufferOES(m_Target);
        gGL.BindBuffer(m_Target, 0);
        m_IsMapped = false;
    }
    m_Pending = 0;
}

// The storage mode is chosen once, at construction: plain blocks, one mapped buffer per target, or
// rotating rings in two sizes. In the single-buffer mode the large rings are not created, which
// makes ChooseRing return the small one.
DynamicGLES2VBO::DynamicGLES2VBO() : m_ClientMode(DeviceCaps.gles20.clientMemoryDynamicGeometry)
{
    if (m_ClientMode)
    {
        m_VertexBlock.Reserve(8096, false);
        m_IndexBlock.Reserve(4096, false);
    }
    else if (DeviceCaps.gles20.singleMappedStreamBuffer)
    {
        m_SmallVertexRing.Create(GL_ARRAY_BUFFER, 1, 32768, true);
        m_SmallIndexRing.Create(GL_ELEMENT_ARRAY_BUFFER, 1, 8096, true);
    }
    else
    {
        m_SmallVertexRing.Create(GL_ARRAY_BUFFER, 32, 8096, false);
        m_SmallIndexRing.Create(GL_ELEMENT_ARRAY_BUFFER, 16, 4096, false);
        m_LargeVertexRing.Create(GL_ARRAY_BUFFER, 32, 32768, false);
        m_LargeIndexRing.Create(GL_ELEMENT_ARRAY_BUFFER, 32, 16384, false);
    }
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    if (m_QuadIndexBuffer != 0 && gGL.DeleteBuffers != nullptr)
        gGL.DeleteBuffers(1, &m_QuadIndexBuffer);
}

// Picks a ring by request size and by how far the buffers have grown. With next buffers of 8096
// and 32768 bytes the limit is 16192: a request for 20000 goes to the large ring, and one for
// 10000 to the small, as half of 32768 exceeds the limit. Once the small buffer has grown to 9000
// the limit is 18000, and the large ring takes over. At 4096 and 16384 both sides equal 8192, so
// the large ring is chosen at once.
StreamingBufferRing* DynamicGLES2VBO::ChooseRing(StreamingBufferRing& small, StreamingBufferRing& large, size_t bytes)
{
    if (!large.IsCreated())
        return &small;
    const size_t s = 2 * small.GetNextBufferSize();
    if (bytes > s)
        return &large;
    return large.GetNextBufferSize() / 2 <= s ? &large : &small;
}

void DynamicGLES2VBO::CancelChunk()
{
    if (m_ChunkVertexRing != nullptr)
        m_ChunkVertexRing->Cancel();
    if (m_ChunkIndexRing != nullptr)
        m_ChunkIndexRing->Cancel();
    m_ChunkVertexRing = m_ChunkIndexRing = nullptr;
}

// Lends memory for one chunk; the caller fills it, calls CommitChunk with the counts really used,
// then DrawChunk. Index memory is provided for the indexed modes alone. On failure the result is
// false, with no chunk pointer handed out.
bool DynamicGLES2VBO::AcquireChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                                   ChunkRenderMode mode, void** outVertices, void** outIndices)
{
    // A chunk acquired and never committed leaves nothing mapped behind.
    if (m_LendedChunk)
        CancelChunk();
    m_LendedChunk = true;
    m_ChunkMode = mode;
    m_LastChunkChannels = channelMask;
    m_LastChunkStride = 0;
    // Vertices are interleaved without padding, so the stride is the sum of the sizes of the
    // channels present. CommitChunk lays out the offsets in the same order.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channelMask & (1u << c))
            m_LastChunkStride += uint32_t(GetVertexChannelByteSize(c));
    if (maxVertices == 0)
        maxVertices = 8;
    m_MaxVertices = maxVertices;
    m_MaxIndices = 0;
    *outVertices = nullptr;
    if (outIndices != nullptr)
        *outIndices = nullptr;
    // Rounding limits how often storage has to grow: 100 vertices of 24 bytes need 2400 and
    // reserve 3072. CommitChunk uploads just the bytes used.
    const size_t vertexBytes = RoundUp(size_t(m_LastChunkStride) * maxVertices, 1024);
    if (m_ClientMode)
        *outVertices = m_VertexBlock.Reserve(vertexBytes, false);
    else
    {
        m_ChunkVertexRing = ChooseRing(m_SmallVertexRing, m_LargeVertexRing, vertexBytes);
        *outVertices = m_ChunkVertexRing->Begin(vertexBytes);
        if (*outVertices == nullptr)
        {
            CancelChunk();
            return false;
        }
    }
    m_ChunkIndexRing = nullptr;
    if (maxIndices != 0 && (mode == kDrawIndexedTriangles || mode == kDrawIndexedTriangleStrip))
    {
        m_MaxIndices = maxIndices;
        const size_t indexBytes = RoundUp(size_t(maxIndices) * 2, 1024);
        void* indices = nullptr;
        if (m_ClientMode)
            indices = m_IndexBlock.Reserve(indexBytes, false);
        else
        {
            m_ChunkIndexRing = ChooseRing(m_SmallIndexRing, m_LargeIndexRing, indexBytes);
            indices = m_ChunkIndexRing->Begin(indexBytes);
        }
        if (indices == nullptr)
        {
            // The vertex ring may already be mapped at this point, so both rings are cancelled.
            CancelChunk();
            *outVertices = nullptr;
            return false;
        }
        if (outIndices != nullptr)
            *outIndices = indices;
    }
    return *outVertices != nullptr;
}

// Ends the write, uploads what was used and works out where each channel starts. A count above
// what was acquired is reported and replaced by 0, so the chunk draws nothing. Without an acquired
// chunk the call does nothing.
void DynamicGLES2VBO::CommitChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    if (!m_LendedChunk)
        return;
    m_LendedChunk = false;
    // A chunk cannot use more than it asked for: the blocks are only that big.
    if (actualVertices > m_MaxVertices)
    {
        ErrorString(FormatToString("Dynamic chunk committed %u vertices but acquired %u", actualVertices,
                                   m_MaxVertices));
        actualVertices = 0;
    }
    if (actualIndices > m_MaxIndices)
    {
        ErrorString(FormatToString("Dynamic chunk committed %u indices but acquired %u", actualIndices, m_MaxIndices));
        actualIndices = 0;
    }
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    if (!m_ClientMode)
    {
        // An empty write still ends the ring, with no bytes to upload.
        if (m_ChunkVertexRing != nullptr)
        {
            // End would take a size of 0 as the full reserved size, so an empty chunk has to be
            // cancelled.
            if (actualVertices > 0)
                m_ChunkVertexRing->End(size_t(m_LastChunkStride) * actualVertices);
            else
                m_ChunkVertexRing->Cancel();
        }
        if (m_ChunkIndexRing != nullptr)
        {
            if (actualIndices > 0)
                m_ChunkIndexRing->End(size_t(actualIndices) * 2);
            else
                m_ChunkIndexRing->Cancel();
        }
    }
    const bool indexed = m_ChunkMode == kDrawIndexedTriangles || m_ChunkMode == kDrawIndexedTriangleStrip;
    if (actualVertices == 0 || (indexed && actualIndices == 0))
    {
        // Zero channels is the mark DrawChunk tests for nothing to draw.
        m_LastChunkChannels = 0;
        return;
    }
    // In client mode the offsets are real addresses, otherwise positions in the buffer, so
    // DrawChunk can treat both alike. The client block must therefore not be grown or refilled
    // between commit and draw.
    uintptr_t offset = m_ClientMode ? reinterpret_cast<uintptr_t>(m_VertexBlock.data()) : 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (m_LastChunkChannels & (1u << c))
        {
            // If the first channel takes 12 bytes, the second is absent and the third takes 4, the
            // first starts at 0 and the third at 12.
            m_ChannelOffsets[c] = offset;
            offset += uintptr_t(GetVertexChannelByteSize(c));
        }
        else
            m_ChannelOffsets[c] = 0;
    }
}

// Built on first use and shared by later quad chunks. The CPU block is kept, so after a context
// loss the indices need uploading but not computing again.
unsigned DynamicGLES2VBO::GetQuadIndexBuffer()
{
    if (m_QuadIndexBuffer != 0)
        return m_QuadIndexBuffer;
    // Each quad takes six 16-bit indices. At 16380 quads that is 196560 bytes, and the highest
    // vertex index, 65519, still fits in 16 bits.
    const size_t bytes = size_t(kMaxQuadsInSharedIndexBuffer) * 12;
    if (m_QuadIndices.data() == nullptr)
    {
        uint16_t* indices = reinterpret_cast<uint16_t*>(m_QuadIndices.Reserve(bytes, false));
        FillQuadIndices(indices, kMaxQuadsInSharedIndexBuffer);
    }
    gGL.GenBuffers(1, &m_QuadIndexBuffer);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
    gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), m_QuadIndices.data(), GL_STATIC_DRAW);
    return m_QuadIndexBuffer;
}

// Draws the last committed chunk without changing it, so it can be called again with another
// binding.
void DynamicGLES2VBO::DrawChunk(const ChannelBinding& binding)
{
    if (m_LastChunkChannels == 0)
        return;
    GfxDeviceGLES20& device = Device();
    // A name of 0 makes GL read the channel offsets as client addresses.
    const unsigned vertexBuffer = m_ClientMode || m_ChunkVertexRing == nullptr ? 0 : m_ChunkVertexRing->GetCurrentBuffer();
    unsigned indexBuffer = 0;
    const void* indexPointer = nullptr;
    // Quads use the shared buffer in client mode too: ES 2.0 allows vertices from client memory
    // with indices from a buffer.
    if (m_ChunkMode == kDrawQuads)
        indexBuffer = GetQuadIndexBuffer();
    else if (!m_ClientMode)
        indexBuffer = m_ChunkIndexRing != nullptr ? m_ChunkIndexRing->GetCurrentBuffer() : 0;
    else
        indexPointer = m_IndexBlock.data();
    gGL.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    device.SetVertexColorsPresent((m_LastChunkChannels & (1u << kShaderChannelColor)) != 0);

    // Both tables are in channel order and must agree with the sizes used for the stride.
    static const int kDefaultDimensions[kShaderChannelCount] = {3, 3, 4, 2, 2, 4};
    static const unsigned kTypes[kShaderChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE,
                                                         GL_FLOAT, GL_FLOAT, GL_FLOAT};
    int strides[kShaderChannelCount];
    for (int& stride : strides)
        stride = int(m_LastChunkStride);
    const uint32_t missing = binding.sourceMask & ~m_LastChunkChannels;
    // Asked once for the whole chunk. If it refuses, the attributes are still bound one time
    // before the loop ends.
    const bool usable = device.PrepareDraw(false);

    // Quads are drawn through the shared quad index buffer, which covers
    // 16380 quads; a longer chunk is drawn in runs of that size, each with
    // its vertex pointers moved on, so no draw reads past the buffer.
    uint32_t firstVertex = 0;
    // Modes other than quads pass through once. 100000 vertices are 25000 quads: the first run
    // draws 16380 and moves on to vertex 65520, and the second draws the remaining 8620.
    do
    {
        // The shared indices start at 0 in each run, so the pointers move forward by the vertices
        // already drawn.
        const void* pointers[kShaderChannelCount];
        for (int c = 0; c < kShaderChannelCount; ++c)
            pointers[c] = (m_LastChunkChannels & (1u << c))
                              ? reinterpret_cast<const void*>(m_ChannelOffsets[c] +
                                                              uintptr_t(firstVertex) * m_LastChunkStride)
                              : nullptr;
        BindVertexAttributes(binding, pointers, strides, kDefaultDimensions, kTypes, missing);
        if (!usable)
            break;
        const uint64_t start = GetHostTicks();
        int primitives = 0;
        uint32_t vertices = m_LastChunkVertices;
        switch (m_ChunkMode)
        {
        case kDrawIndexedTriangles:
            gGL.DrawElements(GL_TRIANGLES, GLsizei(m_LastChunkIndices), GL_UNSIGNED_SHORT, indexPointer);
            primitives = int(m_LastChunkIndices / 3);
            break;
        case kDrawTriangleStrip:
            gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_LastChunkVertices));
            primitives = m_LastChunkVertices >= 2 ? int(m_LastChunkVertices) - 2 : 0;
            break;
        case kDrawQuads:
        {
            const uint32_t remainingQuads = (m_LastChunkVertices - firstVertex) / 4;
            const uint32_t quads = remainingQuads < uint32_t(kMaxQuadsInSharedIndexBuffer)
                                       ? remainingQuads
                                       : uint32_t(kMaxQuadsInSharedIndexBuffer);
            vertices = quads * 4;
            if (quads > 0)
                gGL.DrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, nullptr);
            primitives = int(quads * 2);
            firstVertex += quads * 4;
            // With fewer than four vertices there is no whole quad; jumping to the end stops the
            // loop.
            if (quads == 0)
                firstVertex = m_LastChunkVertices;
            break;
        }
        case kDrawIndexedTriangleStrip:
            gGL.DrawElements(GL_TRIANGLE_STRIP, GLsizei(m_LastChunkIndices), GL_UNSIGNED_SHORT, indexPointer);
            primitives = m_LastChunkIndices >= 2 ? int(m_LastChunkIndices) - 2 : 0;
            break;
        }
        device.GetStats().AddDrawCall(primitives, int(vertices), GetHostTicks() - start);
    } while (m_ChunkMode == kDrawQuads && firstVertex + 4 <= m_LastChunkVertices);
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Forgets names from the lost context without deleting them and lets the rings create new ones.
// The pointers to rings in use are cleared because their uploads went with that context.
void DynamicGLES2VBO::RestoreBuffers()
{
    // Rebuilt from the kept index block on next use.
    m_QuadIndexBuffer = 0;
    m_ChunkVertexRing = m_ChunkIndexRing = m_ScratchRing = nullptr;
    for (StreamingBufferRing* ring : {&m_SmallVertexRing, &m_SmallIndexRing, &m_LargeVertexRing, &m_LargeIndexRing})
        ring->Restore();
}

// Shares its memory with the chunks, and in client mode it hands out the very same blocks, so a
// pending scratch and a chunk overwrite each other there. One scratch can be open at a time: an
// unfinished one is cancelled by the next request.
void* DynamicGLES2VBO::AcquireScratch(unsigned target, size_t size)
{
    if (m_ClientMode)
    {
        if (target == GL_ARRAY_BUFFER)
            return m_VertexBlock.Reserve(size, false);
        if (target == GL_ELEMENT_ARRAY_BUFFER)
            return m_IndexBlock.Reserve(size, false);
        return nullptr;
    }
    if (m_ScratchRing != nullptr)
        m_ScratchRing->Cancel();
    if (target == GL_ARRAY_BUFFER)
        m_ScratchRing = ChooseRing(m_SmallVertexRing, m_LargeVertexRing, size);
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        m_ScratchRing = ChooseRing(m_SmallIndexRing, m_LargeIndexRing, size);
    else
        return nullptr;
    void* pointer = m_ScratchRing->Begin(size);
    if (pointer == nullptr)
    {
        m_ScratchRing->Cancel();
        m_ScratchRing = nullptr;
    }
    return pointer;
}

// Uploads or unmaps the scratch and returns the buffer to bind. The result is 0 in client mode, or
// when no scratch is open.
unsigned DynamicGLES2VBO::FinishScratch()
{
    if (m_ClientMode || m_ScratchRing == nullptr)
        return 0;
    m_ScratchRing->End(0);
    // Read after End, which is what makes the written buffer the current one.
    const unsigned buffer = m_ScratchRing->GetCurrentBuffer();
    m_ScratchRing = nullptr;
    return buffer;
}

// The cast relies on the active device's streaming buffer being this class, as in
// FinishStreamingScratch.
void* AcquireStreamingScratch(unsigned target, size_t size)
{
    return static_cast<DynamicGLES2VBO&>(GetGfxDevice().StreamingVertexBuffer()).AcquireScratch(target, size);
}

unsigned FinishStreamingScratch()
{
    return static_cast<DynamicGLES2VBO&>(GetGfxDevice().StreamingVertexBuffer()).FinishScratch();
}

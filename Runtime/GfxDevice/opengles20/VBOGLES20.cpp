#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"

#include <cstring>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

uint32_t gEnabledAttributeMask = 0;

namespace
{
GfxDeviceGLES20& Device()
{
    return static_cast<GfxDeviceGLES20&>(GetGfxDevice());
}

int PrimitiveCount(PrimitiveTopology topology, uint32_t count)
{
    switch (topology)
    {
    case kPrimitiveTopologyTriangles: return int(count / 3);
    case kPrimitiveTopologyTriangleStrip: return count >= 2 ? int(count - 2) : 0;
    case kPrimitiveTopologyQuads: return int(count / 4) * 2;
    case kPrimitiveTopologyLines: return int(count / 2);
    case kPrimitiveTopologyLineStrip: return count >= 1 ? int(count - 1) : 0;
    case kPrimitiveTopologyPoints: return int(count);
    default: return 0;
    }
}

GLenum GLModeOfTopology(PrimitiveTopology topology)
{
    static const GLenum kModes[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES,
                                     GL_LINES,     GL_LINE_STRIP,     GL_POINTS};
    return topology >= 0 && topology < 6 ? kModes[topology] : GL_TRIANGLES;
}

size_t RoundUp(size_t value, size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}
} // namespace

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

void BindVertexAttributes(const ChannelBinding& binding, const void* const pointers[kShaderChannelCount],
                          const int strides[kShaderChannelCount], const int dimensions[kShaderChannelCount],
                          const unsigned glTypes[kShaderChannelCount], uint32_t missingChannels)
{
    uint32_t mask = binding.targetMask;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (missingChannels & (1u << channel))
            mask &= ~(1u << StandardTargetForChannel(channel));
    // Only targets with a GL attribute location are real attribute arrays.
    for (int target = 0; target < 32; ++target)
        if ((mask & (1u << target)) && VertexAttributeLocationForTarget(target) < 0)
            mask &= ~(1u << target);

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
        const int channel = binding.GetSourceForTarget(target);
        if (channel < 0 || channel >= kShaderChannelCount || glTypes[channel] == 0)
            continue;
        const GLboolean normalized =
            (target == kVertexCompColor || glTypes[channel] == GL_BYTE) ? GL_TRUE : GL_FALSE;
        gGL.VertexAttribPointer(GLuint(VertexAttributeLocationForTarget(target)), dimensions[channel],
                                glTypes[channel], normalized, strides[channel], pointers[channel]);
    }
    gEnabledAttributeMask = mask;

    GfxDevice& device = GetGfxDevice();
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
            gGL.EnableVertexAttribArray(GLuint(3 + unit));
            gGL.VertexAttribPointer(GLuint(3 + unit), dimensions[generated.channel], glTypes[generated.channel],
                                    GL_FALSE, strides[generated.channel], pointers[generated.channel]);
            gEnabledAttributeMask |= 0x20u << unit;
        }
    }
}

void ResetVertexAttributes()
{
    if (DeviceCaps.gles20.hasVertexArrayObjects && gGL.BindVertexArrayOES != nullptr)
        gGL.BindVertexArrayOES(0);
    static const int kFirst[3] = {0, 2, 1};
    for (int location : kFirst)
        if (location < DeviceCaps.gles20.maxVertexAttribs)
            gGL.DisableVertexAttribArray(GLuint(location));
    for (int unit = 0; unit < DeviceCaps.maxTexUnits && unit < 8; ++unit)
        if (3 + unit < DeviceCaps.gles20.maxVertexAttribs)
            gGL.DisableVertexAttribArray(GLuint(3 + unit));
    gEnabledAttributeMask = 0;
}

GLES2VBO::GLES2VBO() : m_Usage(GL_STATIC_DRAW)
{
}

GLES2VBO::~GLES2VBO()
{
    ReleaseBuffers();
}

bool GLES2VBO::IsClientDynamic() const
{
    return IsDynamic() && DeviceCaps.gles20.clientMemoryDynamicGeometry;
}

void GLES2VBO::UploadVertices(const VBOVertexData& data)
{
    memcpy(m_Streams, data.streams, sizeof(m_Streams));
    UpdateVertexCopy(data);
    const size_t total = size_t(m_DataSize);
    // The GPU copy has the CPU copy's layout.
    memcpy(m_Streams, m_CopyStreams, sizeof(m_Streams));

    GfxDeviceStats& stats = GetGfxDevice().GetStats();
    const bool dynamic = IsDynamic();
    m_Usage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    if (IsClientDynamic())
    {
        const int count = m_VertexBuffers[1] != 0 ? 3 : 1;
        if (m_VertexBuffers[0] != 0)
            gGL.DeleteBuffers(count, m_VertexBuffers);
        m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    }
    else
    {
        const int n = dynamic ? 3 : 1;
        bool respecify = m_UploadedVertexBytes != int(total);
        if (m_VertexBuffers[0] == 0)
        {
            gGL.GenBuffers(n, m_VertexBuffers);
            respecify = true;
        }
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
        for (int i = 0; i < n; ++i)
        {
            gGL.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
            if (respecify)
                gGL.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(total), m_Buffer, m_Usage);
            else
                gGL.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(total), m_Buffer);
            stats.vertexBufferUploads += 1;
            stats.vertexBufferUploadBytes += int(total);
            gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
        }
        m_UploadedVertexBytes = int(total);
    }
    m_CurrentBuffer = 0;
}

void GLES2VBO::UploadIndices(const VBOIndexData& data)
{
    if (m_IndicesDynamic && DeviceCaps.gles20.clientMemoryDynamicGeometry)
    {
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
    if (topology == kPrimitiveTopologyQuads)
    {
        const int quads = int(indexCount / 4);
        if (m_CallerIndices == nullptr || quads == 0)
            return;
        std::vector<uint16_t> expanded(size_t(quads) * 6);
        ExpandQuadIndices(expanded.data(), expanded.size() * 2, m_CallerIndices + firstIndexByte / 2, quads);
        DrawInternal(binding, 0, expanded.data(), uint32_t(quads * 6), topology, vertexCount);
        return;
    }
    const uint8_t* pointer = reinterpret_cast<const uint8_t*>(m_ClientIndices) + firstIndexByte;
    DrawInternal(binding, m_IndexBuffer, m_IndexBuffer != 0 ? reinterpret_cast<const void*>(uintptr_t(firstIndexByte))
                                                             : pointer,
                 indexCount, topology, vertexCount);
}

void GLES2VBO::DrawCustomIndices(const ChannelBinding& binding, const uint16_t* indices, uint32_t indexCount,
                                 PrimitiveTopology topology, uint32_t, uint32_t, uint32_t drawnVertexCount)
{
    DrawInternal(binding, 0, indices, indexCount, topology, drawnVertexCount);
}

void GLES2VBO::DrawInternal(const ChannelBinding& binding, unsigned indexBuffer, const void* indices, uint32_t count,
                            PrimitiveTopology topology, uint32_t vertexCount)
{
    GfxDeviceGLES20& device = Device();
    device.SetVertexColorsPresent(binding.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const unsigned vertexBuffer = m_VertexBuffers[m_CurrentBuffer];
    gGL.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);

    const void* pointers[kShaderChannelCount] = {};
    int strides[kShaderChannelCount] = {};
    int dimensions[kShaderChannelCount] = {};
    unsigned types[kShaderChannelCount] = {};
    uint32_t present = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = m_Channels[c];
        if (!channel.IsValid() || m_CopyStreams[channel.stream].channelMask == 0)
            continue;
        const size_t offset = m_CopyStreams[channel.stream].offset + channel.offset;
        pointers[c] = vertexBuffer != 0 ? reinterpret_cast<const void*>(uintptr_t(offset)) : m_Buffer + offset;
        strides[c] = m_CopyStreams[channel.stream].stride;
        dimensions[c] = channel.format == kChannelFormatColor ? 4 : channel.dimension;
        types[c] = GetGLTypeOfChannelFormat(channel.format);
        present |= 1u << c;
    }
    BindVertexAttributes(binding, pointers, strides, dimensions, types, binding.sourceMask & ~present);
    if (device.PrepareDraw(false))
    {
        const uint64_t start = GetHostTicks();
        gGL.DrawElements(GLModeOfTopology(topology), GLsizei(count), GL_UNSIGNED_SHORT, indices);
        const int primitives = topology == kPrimitiveTopologyQuads ? int(count / 6) * 2 : PrimitiveCount(topology, count);
        device.GetStats().AddDrawCall(primitives, int(vertexCount), GetHostTicks() - start);
    }
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

bool GLES2VBO::MapStream(VBOStreamMapping& out, int stream)
{
    if (!BufferedVBO::MapStream(out, stream))
        return false;
    if (IsDynamic() && m_VertexBuffers[0] != 0)
        m_CurrentBuffer = (m_CurrentBuffer + 1) % 3;
    else
        m_CurrentBuffer = 0;
    return true;
}

void GLES2VBO::UnmapStream(int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
        return;
    BufferedVBO::UnmapStream(stream);
    const unsigned buffer = m_VertexBuffers[m_CurrentBuffer];
    if (buffer != 0)
    {
        gGL.BindBuffer(GL_ARRAY_BUFFER, buffer);
        gGL.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_DataSize), m_Buffer);
        gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

bool GLES2VBO::IsVertexDataLost() const
{
    return m_VertexBuffers[m_CurrentBuffer] == 0 && !IsClientDynamic();
}

void GLES2VBO::RestoreBuffers()
{
    GfxDeviceStats& stats = GetGfxDevice().GetStats();
    if (m_Buffer != nullptr)
    {
        if (!IsClientDynamic())
        {
            const int n = IsDynamic() ? 3 : 1;
            gGL.GenBuffers(n, m_VertexBuffers);
            for (int i = 0; i < n; ++i)
            {
                gGL.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
                gGL.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_DataSize), m_Buffer, m_Usage);
                stats.vertexBufferUploads += 1;
                stats.vertexBufferUploadBytes += m_DataSize;
            }
            gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
        }
        else
            m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    }
    if (m_IndexBufferSize > 0 && m_CallerIndices != nullptr)
    {
        gGL.GenBuffers(1, &m_IndexBuffer);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, m_IndexBufferSize, m_CallerIndices, GL_STATIC_DRAW);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void GLES2VBO::ReleaseBuffers()
{
    if (gGL.DeleteBuffers == nullptr)
        return;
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

DynamicGLES2VBO::DynamicGLES2VBO()
{
    m_VertexBlock.reserve(8096);
    m_IndexBlock.reserve(4096);
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    if (m_QuadIndexBuffer != 0 && gGL.DeleteBuffers != nullptr)
        gGL.DeleteBuffers(1, &m_QuadIndexBuffer);
}

void* DynamicGLES2VBO::GrowBlock(std::vector<uint8_t>& block, size_t size)
{
    if (block.size() < size)
        block.assign(size, 0);
    return block.data();
}

bool DynamicGLES2VBO::AcquireChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                                   ChunkRenderMode mode, void** outVertices, void** outIndices)
{
    m_LendedChunk = true;
    m_ChunkMode = mode;
    m_LastChunkChannels = channelMask;
    m_LastChunkStride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channelMask & (1u << c))
            m_LastChunkStride += uint32_t(GetVertexChannelByteSize(c));
    if (maxVertices == 0)
        maxVertices = 8;
    m_MaxVertices = maxVertices;
    m_MaxIndices = 0;
    const size_t vertexBytes = RoundUp(size_t(m_LastChunkStride) * maxVertices, 1024);
    *outVertices = GrowBlock(m_VertexBlock, vertexBytes);
    if (outIndices != nullptr)
        *outIndices = nullptr;
    if (maxIndices != 0 && (mode == kDrawIndexedTriangles || mode == kDrawIndexedTriangleStrip))
    {
        m_MaxIndices = maxIndices;
        void* indices = GrowBlock(m_IndexBlock, RoundUp(size_t(maxIndices) * 2, 1024));
        if (outIndices != nullptr)
            *outIndices = indices;
    }
    return *outVertices != nullptr;
}

void DynamicGLES2VBO::CommitChunk(uint32_t actualVertices, uint32_t actualIndices)
{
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
    const bool indexed = m_ChunkMode == kDrawIndexedTriangles || m_ChunkMode == kDrawIndexedTriangleStrip;
    if (actualVertices == 0 || (indexed && actualIndices == 0))
    {
        m_LastChunkChannels = 0;
        return;
    }
    uintptr_t offset = reinterpret_cast<uintptr_t>(m_VertexBlock.data());
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (m_LastChunkChannels & (1u << c))
        {
            m_ChannelOffsets[c] = offset;
            offset += uintptr_t(GetVertexChannelByteSize(c));
        }
        else
            m_ChannelOffsets[c] = 0;
    }
}

unsigned DynamicGLES2VBO::GetQuadIndexBuffer()
{
    if (m_QuadIndexBuffer == 0)
    {
        std::vector<uint16_t> indices(size_t(kMaxQuadsInSharedIndexBuffer) * 6);
        for (int k = 0; k < kMaxQuadsInSharedIndexBuffer; ++k)
        {
            const uint16_t a = uint16_t(4 * k);
            uint16_t* q = &indices[size_t(k) * 6];
            q[0] = uint16_t(a + 1);
            q[1] = uint16_t(a + 2);
            q[2] = a;
            q[3] = uint16_t(a + 2);
            q[4] = uint16_t(a + 3);
            q[5] = a;
        }
        gGL.GenBuffers(1, &m_QuadIndexBuffer);
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
        gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
    }
    return m_QuadIndexBuffer;
}

void DynamicGLES2VBO::DrawChunk(const ChannelBinding& binding)
{
    if (m_LastChunkChannels == 0)
        return;
    GfxDeviceGLES20& device = Device();
    const unsigned indexBuffer = m_ChunkMode == kDrawQuads ? GetQuadIndexBuffer() : 0;
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    device.SetVertexColorsPresent((m_LastChunkChannels & (1u << kShaderChannelColor)) != 0);

    static const int kDefaultDimensions[kShaderChannelCount] = {3, 3, 4, 2, 2, 4};
    static const unsigned kTypes[kShaderChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE,
                                                         GL_FLOAT, GL_FLOAT, GL_FLOAT};
    int strides[kShaderChannelCount];
    for (int& stride : strides)
        stride = int(m_LastChunkStride);
    const uint32_t missing = binding.sourceMask & ~m_LastChunkChannels;
    const bool usable = device.PrepareDraw(false);

    // Quads are drawn through the shared quad index buffer, which covers
    // 16380 quads; a longer chunk is drawn in runs of that size, each with
    // its vertex pointers moved on, so no draw reads past the buffer.
    uint32_t firstVertex = 0;
    do
    {
        const void* pointers[kShaderChannelCount];
        for (int c = 0; c < kShaderChannelCount; ++c)
            pointers[c] = m_ChannelOffsets[c] != 0
                              ? reinterpret_cast<const void*>(m_ChannelOffsets[c] + uintptr_t(firstVertex) *
                                                                                        m_LastChunkStride)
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
            gGL.DrawElements(GL_TRIANGLES, GLsizei(m_LastChunkIndices), GL_UNSIGNED_SHORT, m_IndexBlock.data());
            primitives = int(m_LastChunkIndices / 3);
            break;
        case kDrawTriangleStrip:
            gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_LastChunkVertices));
            primitives = int(m_LastChunkVertices) - 2;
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
            if (quads == 0)
                firstVertex = m_LastChunkVertices;
            break;
        }
        case kDrawIndexedTriangleStrip:
            gGL.DrawElements(GL_TRIANGLE_STRIP, GLsizei(m_LastChunkIndices), GL_UNSIGNED_SHORT,
                             m_IndexBlock.data());
            primitives = int(m_LastChunkIndices) - 2;
            break;
        }
        device.GetStats().AddDrawCall(primitives, int(vertices), GetHostTicks() - start);
    } while (m_ChunkMode == kDrawQuads && firstVertex + 4 <= m_LastChunkVertices);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void DynamicGLES2VBO::RestoreBuffers()
{
    m_QuadIndexBuffer = 0;
}

void* DynamicGLES2VBO::AcquireScratch(unsigned target, size_t size)
{
    if (target == GL_ARRAY_BUFFER)
        return GrowBlock(m_VertexBlock, size);
    if (target == GL_ELEMENT_ARRAY_BUFFER)
        return GrowBlock(m_IndexBlock, size);
    return nullptr;
}

void* AcquireStreamingScratch(unsigned target, size_t size)
{
    return static_cast<DynamicGLES2VBO&>(GetGfxDevice().StreamingVertexBuffer()).AcquireScratch(target, size);
}

unsigned FinishStreamingScratch()
{
    return 0;
}

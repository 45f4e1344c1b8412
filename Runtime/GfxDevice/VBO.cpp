/*
 * Holds the shared parts of vertex buffers, chiefly the CPU copy of a mesh's streams.
 * UpdateVertexCopy packs the chosen streams into one block and records their new offsets, and
 * mapping and channel lookups then combine those offsets with the channel layout.
 * ReleaseVertexCopy frees the block but keeps the layout, so afterwards pointer lookups fail while
 * offset lookups still answer.
 */
#include "Runtime/GfxDevice/VBO.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

int GetVertexChannelByteSize(int channel)
{
    static const int kSizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
    return channel >= 0 && channel < kShaderChannelCount ? kSizes[channel] : 0;
}

int GetVertexFormatByteSize(int format)
{
    static const int kSizes[4] = {4, 2, 4, 1};
    return format >= 0 && format < 4 ? kSizes[format] : 0;
}

VBO::VBO()
{
    // These arrays have no initializers of their own; zero means no access and not mapped.
    memset(m_StreamModes, 0, sizeof(m_StreamModes));
    memset(m_StreamMapped, 0, sizeof(m_StreamMapped));
}

bool VBO::HasStreamWithMode(int mode) const
{
    // A stream without channels does not count, whatever mode is set for it.
    for (int i = 0; i < kMaxVertexStreams; ++i)
        if (m_Streams[i].channelMask != 0 && m_StreamModes[i] == mode)
            return true;
    return false;
}

int ExpandQuadIndices(uint16_t* out, size_t outBytes, const uint16_t* in, int quadCount)
{
    // A quad takes six 16-bit indices, 12 bytes: room for 30 bytes gives 2 quads and leaves 6
    // bytes unused.
    int quads = int(outBytes / 12);
    if (quadCount < quads)
        quads = quadCount;
    for (int q = 0; q < quads; ++q)
    {
        // Quad 10, 11, 12, 13 becomes 10, 11, 12, 10, 12, 13. Input and output must not overlap,
        // since six indices are written for every four read.
        const uint16_t* src = in + q * 4;
        uint16_t* dst = out + q * 6;
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = src[0];
        dst[4] = src[2];
        dst[5] = src[3];
    }
    return quads;
}

BufferedVBO::~BufferedVBO()
{
    if (m_Buffer != nullptr)
        MemFree(m_Buffer, kMemVertexData);
}

void BufferedVBO::UpdateVertexCopy(const VBOVertexData& data, uint32_t copyModes)
{
    // Channel offsets are relative to their stream's start, so they stay right when the streams
    // move to new places in the copy.
    memcpy(m_Channels, data.channels, sizeof(m_Channels));
    uint32_t running = 0;
    bool taken[kMaxVertexStreams] = {};
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const int mode = m_StreamModes[s];
        // The mode < 3 test keeps the shift within the bits that copyModes defines. With copyModes
        // 4, only streams of mode 2, the dynamic ones, are taken.
        taken[s] = mode < 3 && (copyModes & (1u << mode)) != 0 && data.streams[s].channelMask != 0;
        if (!taken[s])
        {
            // The cleared channel mask makes GetChannelDataPointer report this stream's channels
            // as absent.
            m_CopyStreams[s] = StreamInfo();
            continue;
        }
        m_CopyStreams[s] = data.streams[s];
        m_CopyStreams[s].offset = running;
        // Rounds the end up to a multiple of 16: three vertices of stride 12 take 36 bytes, so the
        // next stream starts at 48.
        running = (running + uint32_t(data.GetStreamByteSize(s)) + 15) & ~15u;
    }
    // The extra 16 bytes keep the size above zero, so a block exists even when no stream is taken.
    const int needed = int(running) + 16;
    // Any other size, a smaller one included, gets a new block, and pointers from an earlier
    // MapStream then no longer hold.
    if (needed != m_AllocatedSize)
    {
        if (m_Buffer != nullptr)
            MemFree(m_Buffer, kMemVertexData);
        m_Buffer = static_cast<uint8_t*>(TAVRO_MALLOC_ALIGNED(kMemVertexData, size_t(needed), 32));
        m_AllocatedSize = needed;
        // The gaps between streams are uploaded too: no stale bytes in them.
        memset(m_Buffer, 0, size_t(needed));
    }
    m_DataSize = int(running);
    m_VertexCount = int(data.vertexCount);
    // Copying waits for a second pass because the block can be allocated only once all offsets are
    // known.
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const size_t bytes = data.GetStreamByteSize(s);
        if (!taken[s] || data.buffer == nullptr || bytes == 0)
            continue;
        // The sum is 64-bit, so a large 32-bit offset cannot wrap around and pass the test.
        if (int64_t(data.streams[s].offset) + int64_t(bytes) > int64_t(data.bufferSize))
        {
            ErrorString("Vertex data is smaller than its stream layout; the stream is left empty");
            memset(m_Buffer + m_CopyStreams[s].offset, 0, bytes);
            continue;
        }
        memcpy(m_Buffer + m_CopyStreams[s].offset, data.buffer + data.streams[s].offset, bytes);
    }
}

void BufferedVBO::ReleaseVertexCopy()
{
    if (m_Buffer != nullptr)
        MemFree(m_Buffer, kMemVertexData);
    // The null pointer keeps the destructor from freeing the block twice, and the zero size makes
    // the next UpdateVertexCopy allocate again.
    m_Buffer = nullptr;
    m_AllocatedSize = 0;
}

bool BufferedVBO::MapStream(VBOStreamMapping& out, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams || m_StreamModes[stream] == kStreamModeNoAccess ||
        m_Buffer == nullptr)
        return false;
    // The caller writes straight into the copy, so UnmapStream has nothing to transfer and only
    // clears the flag.
    out.pointer = m_Buffer + m_CopyStreams[stream].offset;
    out.channelMask = m_CopyStreams[stream].channelMask;
    out.stride = m_CopyStreams[stream].stride;
    out.vertexCount = m_VertexCount;
    m_StreamMapped[stream] = 1;
    return true;
}

void BufferedVBO::UnmapStream(int stream)
{
    if (stream >= 0 && stream < kMaxVertexStreams)
        m_StreamMapped[stream] = 0;
}

uint8_t* BufferedVBO::GetChannelDataPointer(int channel, int& outStride) const
{
    const ChannelInfo& info = m_Channels[channel];
    if (!info.IsValid() || m_Buffer == nullptr || m_CopyStreams[info.stream].channelMask == 0)
    {
        outStride = 0;
        return nullptr;
    }
    const StreamInfo& stream = m_CopyStreams[info.stream];
    outStride = stream.stride;
    return m_Buffer + stream.offset + info.offset;
}

void BufferedVBO::GetChannelDataPointers(uint8_t* outPointers[kShaderChannelCount],
                                         int outStrides[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        outPointers[c] = GetChannelDataPointer(c, outStrides[c]);
}

void BufferedVBO::GetChannelOffsetsAndStrides(uint32_t outOffsets[kShaderChannelCount],
                                              int outStrides[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // The remainder keeps the index inside m_CopyStreams for absent channels too, whatever
        // stream number they carry.
        const StreamInfo& stream = m_CopyStreams[m_Channels[c].stream % kMaxVertexStreams];
        outOffsets[c] = stream.offset + m_Channels[c].offset;
        outStrides[c] = stream.stride;
    }
}

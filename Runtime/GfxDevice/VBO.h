#pragma once

// The two vertex-buffer abstractions all geometry reaches GL
// through: a VBO keeps one mesh's vertices and indices for many frames, a
// DynamicVBO takes geometry rebuilt every frame in chunks. Buffers are made
// and freed only by the graphics device.

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/ChannelBinding.h"

enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,
    kChannelFormatByte = 3,
};

enum PrimitiveTopology
{
    kPrimitiveTopologyTriangles = 0,
    kPrimitiveTopologyTriangleStrip = 1,
    kPrimitiveTopologyQuads = 2,
    kPrimitiveTopologyLines = 3,
    kPrimitiveTopologyLineStrip = 4,
    kPrimitiveTopologyPoints = 5,
};

enum ChunkRenderMode
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3,
};

enum StreamMode
{
    kStreamModeNoAccess = 0,
    kStreamModeDynamic = 2,
};

enum
{
    kMaxVertexStreams = 4,
    // The shared quad index buffer covers this many quads (65520 vertices).
    kMaxQuadsInSharedIndexBuffer = 16380,
};

int GetVertexChannelByteSize(int channel);
int GetVertexFormatByteSize(int format);

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;
    bool IsValid() const { return dimension != 0; }
};

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;
    uint8_t dividerOp = 0;
    uint16_t frequency = 0;
};

struct VBOVertexData
{
    ChannelInfo channels[kShaderChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    uint8_t* buffer = nullptr;
    int32_t bufferSize = 0;
    uint32_t vertexCount = 0;

    size_t GetStreamByteSize(int stream) const { return size_t(vertexCount) * streams[stream].stride; }
};

struct VBOIndexData
{
    const uint16_t* indices = nullptr;
    int32_t count = 0;
};

struct VBOStreamMapping
{
    void* pointer = nullptr;
    uint32_t channelMask = 0;
    int32_t stride = 0;
    int32_t vertexCount = 0;
};

class VBO
{
public:
    VBO();
    virtual ~VBO() {}

    virtual void UploadVertices(const VBOVertexData& data) = 0;
    virtual void UploadIndices(const VBOIndexData& data) = 0;
    virtual void DrawRange(const ChannelBinding& binding, uint32_t firstIndexByte, uint32_t indexCount,
                           PrimitiveTopology topology, uint32_t firstVertex, uint32_t vertexCount) = 0;
    virtual void DrawCustomIndices(const ChannelBinding& binding, const uint16_t* indices, uint32_t indexCount,
                                   PrimitiveTopology topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                   uint32_t drawnVertexCount) = 0;
    virtual void RestoreBuffers() {}
    virtual bool MapStream(VBOStreamMapping& out, int stream) = 0;
    virtual void UnmapStream(int stream) = 0;
    virtual bool IsStreamMapped(int stream) const { return m_StreamMapped[stream] != 0; }
    virtual bool IsVertexDataLost() const = 0;
    virtual bool IsIndexDataLost() const { return false; }
    virtual bool HasNoVertexBuffer() const { return false; }
    virtual bool HasNoIndexBuffer() const { return false; }
    virtual void SetStreamMode(int stream, int mode) { m_StreamModes[stream] = uint8_t(mode); }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    virtual int GetMemorySize() const = 0;
    virtual void ReleaseBuffers() {}

    bool HasStreamWithMode(int mode) const;

    // Membership in the device's list of live buffers.
    VBO* m_ListPrev = nullptr;
    VBO* m_ListNext = nullptr;

protected:
    StreamInfo m_Streams[kMaxVertexStreams];
    uint8_t m_StreamModes[kMaxVertexStreams];
    uint8_t m_StreamMapped[kMaxVertexStreams];
    bool m_IndicesDynamic = false;
};

// A VBO that keeps a CPU copy of its vertex streams, from which the device
// classes upload, upload again after a context loss, or draw directly when
// no GPU buffer is used. Streams sit one after another in the copy, each
// 16-byte aligned, in one 32-byte aligned buffer.
class BufferedVBO : public VBO
{
public:
    enum
    {
        kCopyAllModes = 0x7, // modes 0 (no access), 1 and 2 (dynamic)
    };

    BufferedVBO() {}
    ~BufferedVBO() override;
    BufferedVBO(const BufferedVBO&) = delete;
    BufferedVBO& operator=(const BufferedVBO&) = delete;

    bool MapStream(VBOStreamMapping& out, int stream) override;
    void UnmapStream(int stream) override;
    int GetMemorySize() const override { return m_AllocatedSize; }

    // Copies the streams whose mode's bit is set in copyModes.
    void UpdateVertexCopy(const VBOVertexData& data, uint32_t copyModes = kCopyAllModes);

    // A present channel's address in the copy and its stream's stride; null
    // and 0 for an absent one.
    uint8_t* GetChannelDataPointer(int channel, int& outStride) const;
    void GetChannelDataPointers(uint8_t* outPointers[kShaderChannelCount], int outStrides[kShaderChannelCount]) const;
    // For every channel, present or not: its offset in the copy and stride.
    void GetChannelOffsetsAndStrides(uint32_t outOffsets[kShaderChannelCount],
                                     int outStrides[kShaderChannelCount]) const;

    const ChannelInfo& GetCopyChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetCopyStream(int stream) const { return m_CopyStreams[stream]; }
    uint8_t* GetCopyBuffer() const { return m_Buffer; }
    int GetCopyDataSize() const { return m_DataSize; }
    int GetCopyVertexCount() const { return m_VertexCount; }

protected:
    // Frees the copy (its layout stays), once the GPU buffers hold the data.
    void ReleaseVertexCopy();

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_CopyStreams[kMaxVertexStreams];
    uint8_t* m_Buffer = nullptr;
    int m_DataSize = 0;
    int m_VertexCount = 0;
    int m_AllocatedSize = 0;
};

class DynamicVBO
{
public:
    virtual ~DynamicVBO() {}
    // Callers write interleaved vertices (channels in channel order, no gaps)
    // into outVertices and 16-bit indices into outIndices, then commit, then draw.
    virtual bool AcquireChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode mode,
                              void** outVertices, void** outIndices) = 0;
    virtual void CommitChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const ChannelBinding& binding) = 0;
    virtual void RestoreBuffers() {}

protected:
    uint32_t m_LastChunkChannels = 0;
    uint32_t m_LastChunkStride = 0;
    uint32_t m_LastChunkVertices = 0;
    uint32_t m_LastChunkIndices = 0;
    bool m_LendedChunk = false;
};

// For each quad a, b, c, d writes a, b, c, a, c, d; at most outBytes / 12 quads.
// Returns the number of quads written.
int ExpandQuadIndices(uint16_t* out, size_t outBytes, const uint16_t* in, int quadCount);

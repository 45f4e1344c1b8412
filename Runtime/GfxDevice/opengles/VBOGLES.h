#pragma once

// Vertex buffers of the ES 1.1 device. Vertex attributes are the fixed
// client arrays (vertex, colour, normal and one texture-coordinate array per
// unit); indices always stay in client memory; texture-coordinate
// generation is emulated by feeding positions or normals as texture
// coordinates (the device's PrepareDraw loads the matching texture matrix).

#include <map>
#include <vector>

#include "Runtime/GfxDevice/VBO.h"

// ChannelBinding target bits whose client arrays are enabled: bit 1 vertex,
// bit 2 colour, bit 3 normal, bits 5-12 the texture coordinates of units
// 0-7. One record per process, as there is one GL context.
extern uint32_t EnabledClientArrays;
// Counts SetupVertexArrays calls (what the benchmarks and tests read).
extern uint32_t SetupVertexArraysCount;

// Binds the client arrays of one draw. Channels in `leaveOut` feed nothing
// (their targets are disabled).
void SetupVertexArrays(const ChannelBinding& binding, const void* const pointers[kShaderChannelCount],
                       const int components[kShaderChannelCount], const int strides[kShaderChannelCount],
                       const unsigned glTypes[kShaderChannelCount], uint32_t leaveOut);
// Unbinds the vertex array object and disables every client array.
void ResetClientArrays();

class GLESVBO : public VBO
{
public:
    GLESVBO();
    ~GLESVBO() override;

    void UploadVertices(const VBOVertexData& data) override;
    void UploadIndices(const VBOIndexData& data) override;
    void DrawRange(const ChannelBinding& binding, uint32_t firstIndexByte, uint32_t indexCount,
                   PrimitiveTopology topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndices(const ChannelBinding& binding, const uint16_t* indices, uint32_t indexCount,
                           PrimitiveTopology topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawnVertexCount) override;
    void RestoreBuffers() override;
    bool MapStream(VBOStreamMapping& out, int stream) override;
    void UnmapStream(int stream) override;
    bool IsVertexDataLost() const override;
    bool HasNoVertexBuffer() const override { return false; }
    bool HasNoIndexBuffer() const override { return true; }
    int GetMemorySize() const override { return int(m_Data.size()); }
    void ReleaseBuffers() override;

    unsigned GetGLVertexBuffer() const { return m_VertexBuffer; }
    size_t GetCachedVertexArrayCount() const { return m_VAOCache.size(); }

private:
    bool IsDynamic() const { return HasStreamWithMode(kStreamModeDynamic); }
    void UploadToBuffer();
    void ClearVAOCache();
    void DrawInternal(const ChannelBinding& binding, const uint16_t* indices, uint32_t count,
                      PrimitiveTopology topology, uint32_t vertexCount);

    // The CPU copy: streams one after another, each rounded up to 16 bytes.
    ChannelInfo m_Channels[kShaderChannelCount];
    std::vector<uint8_t> m_Data;
    size_t m_DataBytes = 0;
    uint32_t m_VertexCount = 0;
    // The caller's indices, not copied: the caller keeps them alive.
    const uint16_t* m_Indices = nullptr;
    int m_IndexCount = 0;
    unsigned m_VertexBuffer = 0;
    std::map<uint32_t, unsigned> m_VAOCache;
};

class DynamicGLESVBO : public DynamicVBO
{
public:
    enum
    {
        kInitialVertexBytes = 32768,
        kInitialIndexBytes = 8096,
    };

    DynamicGLESVBO();
    ~DynamicGLESVBO() override;

    bool AcquireChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode mode,
                      void** outVertices, void** outIndices) override;
    void CommitChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelBinding& binding) override;

    size_t GetVertexCapacity() const { return m_VertexCapacity; }

private:
    bool Reserve(uint8_t*& memory, size_t& capacity, size_t bytes, size_t alignment);

    const uint8_t* m_ChannelPointers[kShaderChannelCount] = {};
    uint16_t* m_QuadIndices = nullptr;
    uint8_t* m_VertexMemory = nullptr;
    size_t m_VertexCapacity = 0;
    uint8_t* m_IndexMemory = nullptr;
    size_t m_IndexCapacity = 0;
    ChunkRenderMode m_RenderMode = kDrawIndexedTriangles;
    uint32_t m_MaxVertices = 0;
    uint32_t m_MaxIndices = 0;
};

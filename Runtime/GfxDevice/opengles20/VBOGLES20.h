#pragma once

// Vertex buffers of the ES 2.0 device and the vertex-attribute binding both
// kinds share. Dynamic geometry lives in client memory on this device (the
// capability is always set), so the dynamic buffer draws from CPU blocks.

#include <vector>

#include "Runtime/GfxDevice/VBO.h"

// Target bits whose GL attribute arrays are enabled (one record per process).
extern uint32_t gEnabledAttributeMask;

void BindVertexAttributes(const ChannelBinding& binding, const void* const pointers[kShaderChannelCount],
                          const int strides[kShaderChannelCount], const int dimensions[kShaderChannelCount],
                          const unsigned glTypes[kShaderChannelCount], uint32_t missingChannels);
void ResetVertexAttributes();
// GL type of a channel format; 0 (after an engine error) for unknown ones.
unsigned GetGLTypeOfChannelFormat(int format);
// GL attribute location carrying a vertex-input target, -1 for none.
int VertexAttributeLocationForTarget(int target);

class GLES2VBO : public BufferedVBO
{
public:
    GLES2VBO();
    ~GLES2VBO() override;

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
    bool HasNoVertexBuffer() const override { return m_VertexBuffers[0] == 0; }
    bool HasNoIndexBuffer() const override { return m_IndexBuffer == 0; }
    int GetMemorySize() const override { return m_AllocatedSize + m_IndexBufferSize; }
    void ReleaseBuffers() override;

    unsigned GetGLVertexBuffer() const { return m_VertexBuffers[m_CurrentBuffer]; }
    unsigned GetGLIndexBuffer() const { return m_IndexBuffer; }

private:
    bool IsDynamic() const { return HasStreamWithMode(kStreamModeDynamic); }
    bool IsClientDynamic() const;
    void DrawInternal(const ChannelBinding& binding, unsigned indexBuffer, const void* indices, uint32_t count,
                      PrimitiveTopology topology, uint32_t vertexCount);

    const uint16_t* m_ClientIndices = nullptr;
    int m_IndexCount = 0;
    unsigned m_VertexBuffers[3] = {0, 0, 0};
    int m_CurrentBuffer = 0;
    unsigned m_IndexBuffer = 0;
    unsigned m_Usage;
    int m_IndexBufferSize = 0;
    int m_UploadedVertexBytes = 0;
    const uint16_t* m_CallerIndices = nullptr; // kept, not copied: the caller keeps it alive
};

class DynamicGLES2VBO : public DynamicVBO
{
public:
    DynamicGLES2VBO();
    ~DynamicGLES2VBO() override;

    bool AcquireChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode mode,
                      void** outVertices, void** outIndices) override;
    void CommitChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelBinding& binding) override;
    void RestoreBuffers() override;

    // Scratch memory in client mode (the block of the target, grown to size).
    void* AcquireScratch(unsigned target, size_t size);
    unsigned GetQuadIndexBuffer();

private:
    void* GrowBlock(std::vector<uint8_t>& block, size_t size);

    uintptr_t m_ChannelOffsets[kShaderChannelCount] = {};
    ChunkRenderMode m_ChunkMode = kDrawIndexedTriangles;
    std::vector<uint8_t> m_VertexBlock;
    std::vector<uint8_t> m_IndexBlock;
    unsigned m_QuadIndexBuffer = 0;
    uint32_t m_MaxVertices = 0;
    uint32_t m_MaxIndices = 0;
};

void* AcquireStreamingScratch(unsigned target, size_t size);
// In client mode there is no GL buffer behind scratch memory: 0.
unsigned FinishStreamingScratch();

#pragma once

// Vertex buffers of the ES 2.0 device and the vertex-attribute binding both
// kinds share. A GLES2VBO keeps a CPU copy of its vertices beside one GL
// buffer (three, used in turn, when a stream is rewritten every frame) and
// caches vertex array objects per channel set. The streaming buffer takes
// per-frame geometry either in client memory or in rings of GL buffers
// (mapped, or written from a staging block and uploaded), as the device
// capabilities choose.

#include <map>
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

// A 32-byte aligned block of the dynamic-geometry label.
class AlignedBlock
{
public:
    AlignedBlock() = default;
    ~AlignedBlock() { Free(); }
    AlignedBlock(const AlignedBlock&) = delete;
    AlignedBlock& operator=(const AlignedBlock&) = delete;
    // At least size bytes; contents are kept only when asked.
    uint8_t* Reserve(size_t size, bool keepContents);
    void Free();
    uint8_t* data() const { return m_Data; }
    size_t capacity() const { return m_Capacity; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Capacity = 0;
};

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
    // Vertex array objects cached with and without an index buffer.
    size_t GetCachedVertexArrayCount() const { return m_IndexedVAOs.size() + m_UnindexedVAOs.size(); }
    bool IsVertexArrayCachingAllowed() const { return m_VAOCachingAllowed; }

private:
    typedef std::map<uint32_t, unsigned> VertexArrayCache;

    bool IsDynamic() const { return HasStreamWithMode(kStreamModeDynamic); }
    bool IsClientDynamic() const;
    void DrawInternal(const ChannelBinding& binding, unsigned indexBuffer, const void* indices, uint32_t count,
                      PrimitiveTopology topology, uint32_t vertexCount, VertexArrayCache* cache);
    // Deletes the cached arrays; forgetOnly drops their names unused (after a
    // context loss they belong to no context).
    void ClearVertexArrayCaches(bool forgetOnly);
    void UploadVertexBuffers(bool respecify, size_t bytes);

    // CPU copy: streams one after another, each rounded up to 16 bytes.

    const uint16_t* m_ClientIndices = nullptr;
    int m_IndexCount = 0;
    unsigned m_VertexBuffers[3] = {0, 0, 0};
    int m_CurrentBuffer = 0;
    unsigned m_IndexBuffer = 0;
    unsigned m_Usage;
    int m_IndexBufferSize = 0;
    size_t m_UploadedVertexBytes = 0;
    VertexArrayCache m_IndexedVAOs;
    VertexArrayCache m_UnindexedVAOs;
    bool m_VAOCachingAllowed = true;
    const uint16_t* m_CallerIndices = nullptr; // kept, not copied: the caller keeps it alive
};

// A ring of GL buffers of one target that per-frame data is streamed
// through. A mapped ring (one buffer) is re-specified and written in place
// each time (mapped, or from its staging block without map buffer); an
// unmapped ring is written from its staging block into its buffers in turn,
// so a buffer the GPU may still read is not rewritten at once.
class StreamingBufferRing
{
public:
    StreamingBufferRing() = default;
    ~StreamingBufferRing() { Destroy(); }
    StreamingBufferRing(const StreamingBufferRing&) = delete;
    StreamingBufferRing& operator=(const StreamingBufferRing&) = delete;

    void Create(unsigned target, int bufferCount, size_t initialSize, bool mapped);
    void Destroy();
    bool IsCreated() const { return !m_Buffers.empty(); }
    // A write pointer for size bytes, or null.
    void* Begin(size_t size);
    // Puts the written bytes into the buffer; 0 means the size begun.
    void End(size_t size);
    // Gives up a begun write (unmapping a mapped buffer).
    void Cancel();
    // New GL names after a context loss; unmapped buffers re-initialised.
    void Restore();
    unsigned GetCurrentBuffer() const { return m_Current >= 0 ? m_Buffers[size_t(m_Current)] : 0; }
    size_t GetNextBufferSize() const { return m_Sizes.empty() ? 0 : m_Sizes[size_t(m_Next)]; }
    size_t GetPendingSize() const { return m_Pending; }

private:
    bool UsesMapBuffer() const;
    void InitializeBuffers();

    unsigned m_Target = 0;
    std::vector<unsigned> m_Buffers;
    std::vector<size_t> m_Sizes;
    bool m_Mapped = false;
    bool m_IsMapped = false;
    int m_Next = 0;
    int m_Current = -1;
    AlignedBlock m_Staging;
    bool m_HasStaging = false;
    size_t m_Pending = 0;
};

class DynamicGLES2VBO : public DynamicVBO
{
public:
    // The mode follows the capabilities at creation: client memory, one
    // mapped ring per target, or small and large unmapped rings.
    DynamicGLES2VBO();
    ~DynamicGLES2VBO() override;

    bool AcquireChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, ChunkRenderMode mode,
                      void** outVertices, void** outIndices) override;
    void CommitChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelBinding& binding) override;
    void RestoreBuffers() override;

    bool IsClientMode() const { return m_ClientMode; }
    // Scratch memory for one draw: in client mode the client block of the
    // target, grown to size; in ring mode a begun ring, ended by
    // FinishScratch, which returns the GL buffer written (0 in client mode).
    void* AcquireScratch(unsigned target, size_t size);
    unsigned FinishScratch();
    unsigned GetQuadIndexBuffer();

private:
    // The ring of a pair that takes a request of the given bytes.
    static StreamingBufferRing* ChooseRing(StreamingBufferRing& small, StreamingBufferRing& large, size_t bytes);
    void CancelChunk();

    bool m_ClientMode = true;
    uintptr_t m_ChannelOffsets[kShaderChannelCount] = {};
    ChunkRenderMode m_ChunkMode = kDrawIndexedTriangles;
    StreamingBufferRing m_SmallVertexRing;
    StreamingBufferRing m_SmallIndexRing;
    StreamingBufferRing m_LargeVertexRing;
    StreamingBufferRing m_LargeIndexRing;
    StreamingBufferRing* m_ChunkVertexRing = nullptr;
    StreamingBufferRing* m_ChunkIndexRing = nullptr;
    StreamingBufferRing* m_ScratchRing = nullptr;
    AlignedBlock m_QuadIndices;
    unsigned m_QuadIndexBuffer = 0;
    AlignedBlock m_VertexBlock;
    AlignedBlock m_IndexBlock;
    uint32_t m_MaxVertices = 0;
    uint32_t m_MaxIndices = 0;
};

void* AcquireStreamingScratch(unsigned target, size_t size);
// The GL buffer the scratch memory went into; 0 in client mode.
unsigned FinishStreamingScratch();

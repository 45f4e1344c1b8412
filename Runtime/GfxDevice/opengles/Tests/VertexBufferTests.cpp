// Vertex buffers of the ES 1.1 device: client arrays, vertex array objects,
// dynamic chunks, against the recording GL table and on Mesa.

#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

#include <vector>

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"

namespace
{
// The layout is 12 bytes of position followed by 4 bytes of colour, 16 in total. The strides and
// the colour offset of 12 used in these tests depend on it.
struct ColoredVertex
{
    float position[3];
    uint8_t color[4];
};

// Two quads side by side: red on the left, blue on the right.
const ColoredVertex kVertices[8] = {
    {{-1, -1, 0}, {255, 0, 0, 255}}, {{-1, 1, 0}, {255, 0, 0, 255}},  {{0, 1, 0}, {255, 0, 0, 255}},
    {{0, -1, 0}, {255, 0, 0, 255}},  {{0, -1, 0}, {0, 0, 255, 255}},  {{0, 1, 0}, {0, 0, 255, 255}},
    {{1, 1, 0}, {0, 0, 255, 255}},   {{1, -1, 0}, {0, 0, 255, 255}},
};
// Read as quads these are left, right and left again; the first six entries also serve as two
// plain triangles in the tests that draw triangles.
const uint16_t kQuadIndices[12] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3};

// Describes the caller's vertices as a single interleaved stream. Nothing is copied, so the array
// must stay alive until the upload has taken its data.
VBOVertexData MakeVertexData(const ColoredVertex* vertices, int count)
{
    VBOVertexData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    // Colour counts as one packed element here; the draw code turns this format into four byte
    // components.
    data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data.streams[0].stride = sizeof(ColoredVertex);
    // The cast only satisfies the field's type: the upload reads from this buffer and does not
    // write to it.
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<ColoredVertex*>(vertices));
    data.bufferSize = int(sizeof(ColoredVertex)) * count;
    data.vertexCount = uint32_t(count);
    return data;
}

ChannelBinding PositionAndColor()
{
    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    binding.Bind(kShaderChannelColor, kVertexCompColor);
    return binding;
}

const float kBlack[4] = {0, 0, 0, 1};
} // namespace

// Switches vertex array objects on, so draws from a GL buffer can take the caching path.
class RecordedVAOTest : public RecordedGLESDeviceTest
{
protected:
    void ConfigureCaps(GfxDeviceCaps& caps) override { caps.gles.hasVertexArrayObjects = true; }
};

// Twelve indices make 3 quads, and each becomes two triangles of 6 indices, hence 18 indices in
// the draw call and 6 triangles in the statistics.
TEST_F(RecordedGLESDeviceTest, QuadsOfAMeshBecomeTrianglesOfItsIndices)
{
    VBO* vbo = m_Device->NewVertexBuffer();
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    VBOIndexData indices;
    indices.indices = kQuadIndices;
    indices.count = 12;
    vbo->UploadIndices(indices);
    EXPECT_EQ(m_Log.Count("BufferData(34962,"), 1); // static vertices live in a GL buffer
    m_Log.Clear();
    vbo->DrawRange(PositionAndColor(), 0, 12, kPrimitiveTopologyQuads, 0, 8);
    EXPECT_EQ(m_Log.Count("DrawElements(4, 18, 5123, ptr)"), 1) << m_Log.Joined();
    EXPECT_EQ(m_Device->GetStats().drawCalls, 1);
    EXPECT_EQ(m_Device->GetStats().triangles, 6);

    // Indices past the caller's are refused.
    ConsoleCapture console;
    m_Log.Clear();
    // Byte 8 plus 12 indices of 2 bytes ends at byte 32, but the uploaded list is only 24 bytes
    // long.
    vbo->DrawRange(PositionAndColor(), 8, 12, kPrimitiveTopologyTriangles, 0, 8);
    EXPECT_EQ(m_Log.Count("DrawElements("), 0);
    EXPECT_TRUE(console.Contains("is outside the 12 indices"));
    m_Device->FreeVertexBuffer(vbo);
}

TEST_F(RecordedGLESDeviceTest, ABindingWantingMissingChannelsDrawsWithThoseArraysOff)
{
    VBO* vbo = m_Device->NewVertexBuffer();
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    ChannelBinding binding = PositionAndColor();
    // The binding now asks for normals that the vertex data does not have. Leaving that array on
    // would make GL fetch from a pointer that was never set up.
    binding.Bind(kShaderChannelNormal, kVertexCompNormal);
    m_Log.Clear();
    vbo->DrawCustomIndices(binding, kQuadIndices, 6, kPrimitiveTopologyTriangles, 0, 8, 8);
    EXPECT_EQ(m_Log.Count("EnableClientState(32884)"), 1); // vertex
    EXPECT_EQ(m_Log.Count("EnableClientState(32886)"), 1); // colour
    EXPECT_EQ(m_Log.Count("EnableClientState(32885)"), 0); // normal: the mesh has none
    EXPECT_EQ(m_Log.Count("NormalPointer("), 0);
    EXPECT_EQ(EnabledClientArrays, (1u << kVertexCompVertex) | (1u << kVertexCompColor));

    // The same arrays again: only the pointers are set.
    m_Log.Clear();
    // Which arrays are on is remembered between draws, but the pointers are set again because
    // another mesh may have changed them in the meantime.
    vbo->DrawCustomIndices(binding, kQuadIndices, 6, kPrimitiveTopologyTriangles, 0, 8, 8);
    EXPECT_EQ(m_Log.Count("EnableClientState("), 0);
    EXPECT_EQ(m_Log.Count("VertexPointer(3, 5126, 16, null)"), 1) << m_Log.Joined(); // offset 0 in the buffer
    m_Device->FreeVertexBuffer(vbo);
}

TEST_F(RecordedGLESDeviceTest, ADynamicStreamDrawsFromClientMemory)
{
    VBO* vbo = m_Device->NewVertexBuffer();
    vbo->SetStreamMode(0, kStreamModeDynamic);
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    // A dynamic stream gets no GL buffer, which is also why it does not count as lost: its data is
    // the copy in main memory.
    EXPECT_EQ(m_Log.Count("GenBuffers("), 0);
    EXPECT_FALSE(vbo->IsVertexDataLost());
    EXPECT_TRUE(vbo->HasNoIndexBuffer());
    m_Log.Clear();
    vbo->DrawCustomIndices(PositionAndColor(), kQuadIndices, 6, kPrimitiveTopologyTriangles, 0, 8, 8);
    // One bind comes before the pointers are set, so that they mean client memory, and one ends
    // the draw.
    EXPECT_EQ(m_Log.Count("BindBuffer(34962, 0)"), 2);
    EXPECT_EQ(m_Log.Count("VertexPointer(3, 5126, 16, ptr)"), 1) << m_Log.Joined();
    m_Device->FreeVertexBuffer(vbo);
}

TEST_F(RecordedVAOTest, VertexArrayObjectsAreCachedPerBindingAndBypassedWithGeneration)
{
    // The concrete type is needed to read the number of cached objects, which the test checks
    // directly.
    GLESVBO* vbo = static_cast<GLESVBO*>(m_Device->NewVertexBuffer());
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    m_Log.Clear();
    vbo->DrawCustomIndices(PositionAndColor(), kQuadIndices, 6, kPrimitiveTopologyTriangles, 0, 8, 8);
    EXPECT_EQ(m_Log.Count("GenVertexArraysOES(1, ptr)"), 1);
    EXPECT_EQ(m_Log.Count("VertexPointer("), 1);
    EXPECT_EQ(vbo->GetCachedVertexArrayCount(), 1u);
    m_Log.Clear();
    // Same binding as before, so the object found in the cache replaces the whole pointer setup.
    vbo->DrawCustomIndices(PositionAndColor(), kQuadIndices, 6, kPrimitiveTopologyTriangles, 0, 8, 8);
    EXPECT_EQ(m_Log.Count("GenVertexArraysOES("), 0);
    EXPECT_EQ(m_Log.Count("VertexPointer("), 0) << m_Log.Joined(); // the cached object holds the arrays
    EXPECT_EQ(m_Log.Count("DrawElements("), 1);

    // Texture coordinates generated from positions on unit 1: no cached
    // object, and unit 1's coordinates are the positions (3 components).
    m_Device->SetTexture(kShaderFragment, 1, 1, 40, kTexDim2D, 0.0F);
    // Generation depends on device state that the cache key does not include, so from here on the
    // draw has to set its arrays on the default object.
    m_Device->SetTextureTransform(1, kTexDim2D, kTexGenEyeLinear, true, nullptr);
    m_Log.Clear();
    vbo->DrawCustomIndices(PositionAndColor(), kQuadIndices, 6, kPrimitiveTopologyTriangles, 0, 8, 8);
    EXPECT_EQ(m_Log.Count("BindVertexArrayOES(0)"), 1) << m_Log.Joined();
    EXPECT_EQ(m_Log.Count("GenVertexArraysOES("), 0);
    EXPECT_EQ(m_Log.Count("ClientActiveTexture(33985)"), 1);
    EXPECT_EQ(m_Log.Count("TexCoordPointer(3, 5126, 16, null)"), 1);

    // New vertex data forgets the cached objects.
    m_Log.Clear();
    // The cached objects hold pointers for the previous layout, so an upload must delete them even
    // when the new data happens to be identical.
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    EXPECT_EQ(m_Log.Count("DeleteVertexArraysOES(1, ptr)"), 1);
    EXPECT_EQ(vbo->GetCachedVertexArrayCount(), 0u);
    m_Device->FreeVertexBuffer(vbo);
}

TEST_F(RecordedGLESDeviceTest, DynamicChunksDrawWhatWasCommitted)
{
    DynamicVBO& chunks = m_Device->StreamingVertexBuffer();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t positionOnly = 1u << kShaderChannelVertex;
    ASSERT_TRUE(chunks.AcquireChunk(positionOnly, 3, 3, kDrawIndexedTriangles, &vertices, &indices));
    ASSERT_NE(indices, nullptr);
    // An empty commit clears the chunk's channel mask, and the draw that follows returns on seeing
    // it.
    chunks.CommitChunk(0, 0); // nothing written: nothing drawn
    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    chunks.DrawChunk(binding);
    EXPECT_EQ(m_Log.Count("DrawElements("), 0);

    ASSERT_TRUE(chunks.AcquireChunk(positionOnly, 3, 3, kDrawIndexedTriangles, &vertices, &indices));
    static const uint16_t kTriangle[3] = {0, 1, 2};
    // Only the indices are written; the recording table looks at the calls and not at the vertex
    // contents.
    memcpy(indices, kTriangle, sizeof(kTriangle));
    chunks.CommitChunk(3, 3);
    chunks.DrawChunk(binding);
    EXPECT_EQ(m_Log.Count("DrawElements(4, 3, 5123, ptr)"), 1) << m_Log.Joined();
    EXPECT_EQ(m_Log.Count("VertexPointer(3, 5126, 12, ptr)"), 1);

    // Sizes that overflow are refused.
    ConsoleCapture console;
    // 0x40000000 vertices times a stride that is a multiple of 4 wraps to zero in 32 bits. The
    // size has to be computed in 64 bits for the request to be seen as too large.
    EXPECT_FALSE(chunks.AcquireChunk(0x3Fu, 0x40000000u, 0, kDrawQuads, &vertices, &indices));
    EXPECT_EQ(vertices, nullptr);
    EXPECT_TRUE(console.Contains("too large"));
}

// With a shared list of 16380 quads, this chunk of 16400 needs two draws: 16380 * 6 = 98280
// indices, then 20 * 6 = 120.
TEST_F(RecordedGLESDeviceTest, AQuadChunkLongerThanTheSharedIndexListIsDrawnInPieces)
{
    DynamicGLESVBO& chunks = static_cast<DynamicGLESVBO&>(m_Device->StreamingVertexBuffer());
    const uint32_t quads = kMaxQuadsInSharedIndexBuffer + 20;
    void* vertices = nullptr;
    ASSERT_TRUE(chunks.AcquireChunk(1u << kShaderChannelVertex, quads * 4, 0, kDrawQuads, &vertices, nullptr));
    // The chunk holds positions only, 12 bytes for each vertex.
    EXPECT_GE(chunks.GetVertexCapacity(), size_t(quads) * 4 * 12);
    chunks.CommitChunk(quads * 4, 0);
    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    m_Log.Clear();
    chunks.DrawChunk(binding);
    EXPECT_EQ(m_Log.Count("DrawElements(4, 98280, 5123, ptr)"), 1) << m_Log.Joined();
    EXPECT_EQ(m_Log.Count("DrawElements(4, 120, 5123, ptr)"), 1);
    EXPECT_EQ(m_Device->GetStats().drawCalls, 2);
    // The triangles of both draws add up to 16400 * 2 = 32800, so splitting must neither lose nor
    // repeat a quad.
    EXPECT_EQ(m_Device->GetStats().triangles, int(quads) * 2);
}

TEST_F(GLESDeviceTest, StaticMeshQuadsDrawFromTheirOwnIndices)
{
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
    VBO* vbo = device.NewVertexBuffer();
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    VBOIndexData indices;
    indices.indices = kQuadIndices;
    // Eight of the twelve indices are uploaded, which is the left and the right quad once each.
    indices.count = 8;
    vbo->UploadIndices(indices);
    vbo->DrawRange(PositionAndColor(), 0, 8, kPrimitiveTopologyQuads, 0, 8);
    ExpectPixel(16, 32, {255, 0, 0, 255});
    ExpectPixel(48, 32, {0, 0, 255, 255});
    // Drawn again through the cached vertex array object.
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    vbo->DrawRange(PositionAndColor(), 0, 8, kPrimitiveTopologyQuads, 0, 8);
    ExpectPixel(16, 32, {255, 0, 0, 255});
    ExpectPixel(48, 32, {0, 0, 255, 255});
    device.FreeVertexBuffer(vbo);
}

TEST_F(GLESDeviceTest, DynamicQuadChunksReachTheFramebuffer)
{
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
    DynamicVBO& chunks = device.StreamingVertexBuffer();
    void* memory = nullptr;
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    ASSERT_TRUE(chunks.AcquireChunk(channels, 8, 0, kDrawQuads, &memory, nullptr));
    // The array can be copied in one piece because a chunk interleaves its channels in channel
    // order, position and then colour, which is the layout of ColoredVertex.
    memcpy(memory, kVertices, sizeof(kVertices));
    chunks.CommitChunk(8, 0);
    chunks.DrawChunk(PositionAndColor());
    ExpectPixel(16, 32, {255, 0, 0, 255});
    ExpectPixel(48, 32, {0, 0, 255, 255});
}

/*
 * Draws two coloured quads through the ES 2.0 device's mesh buffers and its streaming buffer, then
 * checks pixels, device counters and recorded GL calls. A mesh goes through vertex upload, index
 * upload, draw and FreeVertexBuffer; a streamed chunk goes through acquire, write, commit and
 * draw. MakeVertexData and PositionAndColor supply the layout and binding that most of this
 * shares. The parameterised tests repeat under four capability settings, which must be in place
 * before the streaming buffer is first used. A recording table must be uninstalled before the log
 * it writes to is destroyed.
 */
#include "Runtime/GfxDevice/opengles20/Tests/GLES20TestSupport.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"

namespace
{
// Sixteen bytes without padding: the position at offset 0 and the colour at 12. The streaming
// tests copy this struct straight into chunks, so its layout must stay equal to position followed
// by colour.
struct ColoredVertex
{
    float position[3];
    uint8_t color[4];
};

// Two quads side by side: red on the left, blue on the right.
const ColoredVertex kVertices[8] = {
    {{-1, -1, 0}, {255, 0, 0, 255}}, {{0, -1, 0}, {255, 0, 0, 255}}, {{0, 1, 0}, {255, 0, 0, 255}},
    {{-1, 1, 0}, {255, 0, 0, 255}},  {{0, -1, 0}, {0, 0, 255, 255}}, {{1, -1, 0}, {0, 0, 255, 255}},
    {{1, 1, 0}, {0, 0, 255, 255}},   {{0, 1, 0}, {0, 0, 255, 255}},
};

// Describes the caller's array without copying it, so the array must stay alive until
// UploadVertices has run. The const_cast is there because the buffer field is not const.
VBOVertexData MakeVertexData(const ColoredVertex* vertices, int count)
{
    VBOVertexData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    // Stream 0, byte offset 12. The four colour bytes count as one component of the colour format,
    // hence the 1.
    data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data.streams[0].stride = sizeof(ColoredVertex);
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<ColoredVertex*>(vertices));
    // Eight vertices make 128 bytes and four make 64, the sizes that the recorded buffer calls are
    // compared with.
    data.bufferSize = int(sizeof(ColoredVertex)) * count;
    data.vertexCount = uint32_t(count);
    return data;
}

// Each channel goes to its own component. This is the direct kind of binding for which a mesh may
// cache a vertex array.
ChannelBinding PositionAndColor()
{
    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    binding.Bind(kShaderChannelColor, kVertexCompColor);
    return binding;
}

const float kBlack[4] = {0, 0, 0, 1};
} // namespace

TEST_F(GLES20DeviceTest, StaticMeshQuadsDrawFromTheirOwnIndices)
{
    GfxDeviceGLES20& device = GetDevice();
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    VBO* vbo = device.NewVertexBuffer();
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    // Ten quad indices: the two whole quads are drawn, the rest is ignored.
    static const uint16_t indices[10] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1};
    VBOIndexData indexData;
    indexData.indices = indices;
    indexData.count = 10;
    vbo->UploadIndices(indexData);
    EXPECT_FALSE(vbo->HasNoVertexBuffer());
    EXPECT_FALSE(vbo->HasNoIndexBuffer());
    // Ten indices hold 10 / 4 = 2 whole quads. Each becomes two triangles, so the counters below
    // expect 4 triangles from one draw call.
    vbo->DrawRange(PositionAndColor(), 0, 10, kPrimitiveTopologyQuads, 0, 8);
    ExpectPixel(16, 32, {255, 0, 0, 255}, 1);
    ExpectPixel(48, 32, {0, 0, 255, 255}, 1);
    EXPECT_EQ(device.GetStats().drawCalls, 1);
    EXPECT_EQ(device.GetStats().triangles, 4);
    EXPECT_EQ(device.GetStats().vertices, 8);
    device.FreeVertexBuffer(vbo);
}

// Signed-byte positions are whole units, as on the fixed-function device:
// (0, -1) to (1, 1) covers the right half of the target, not a sliver of
// 1/127 of it. Signed-byte normals and texture coordinates are normalised.
TEST_F(GLES20DeviceTest, SignedBytePositionsAreNotNormalised)
{
    struct ByteVertex
    {
        int8_t position[3];
        // Keeps the colour at offset 4, where the channel description below places it, and the
        // vertex at 8 bytes.
        int8_t pad;
        uint8_t color[4];
    };
    static const ByteVertex vertices[4] = {
        {{0, -1, 0}, 0, {0, 0, 255, 255}},
        {{1, -1, 0}, 0, {0, 0, 255, 255}},
        {{1, 1, 0}, 0, {0, 0, 255, 255}},
        {{0, 1, 0}, 0, {0, 0, 255, 255}},
    };
    GfxDeviceGLES20& device = GetDevice();
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    VBOVertexData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatByte, 3};
    data.channels[kShaderChannelColor] = {0, 4, kChannelFormatColor, 1};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data.streams[0].stride = sizeof(ByteVertex);
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<ByteVertex*>(vertices));
    data.bufferSize = int(sizeof(vertices));
    data.vertexCount = 4;
    VBO* vbo = device.NewVertexBuffer();
    vbo->UploadVertices(data);
    static const uint16_t indices[4] = {0, 1, 2, 3};
    VBOIndexData indexData;
    indexData.indices = indices;
    indexData.count = 4;
    vbo->UploadIndices(indexData);
    vbo->DrawRange(PositionAndColor(), 0, 4, kPrimitiveTopologyQuads, 0, 4);
    ExpectPixel(48, 32, {0, 0, 255, 255}, 1);
    // The left half must stay black. Normalised positions would fail the check at pixel 48
    // instead: the quad would reach only 32 / 127, about a quarter of a pixel, to the right of the
    // centre.
    ExpectPixel(16, 32, {0, 0, 0, 255}, 1);
    device.FreeVertexBuffer(vbo);
}

TEST_F(GLES20DeviceTest, MeshWithoutColoursUsesTheConstantColour)
{
    GfxDeviceGLES20& device = GetDevice();
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    VBO* vbo = device.NewVertexBuffer();
    // The uploaded vertices do contain red. The draw below leaves colour out of its binding, so it
    // is the binding, not the buffer's contents, that makes the constant colour apply.
    VBOVertexData data = MakeVertexData(kVertices, 8);
    vbo->UploadVertices(data);
    static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VBOIndexData indexData;
    indexData.indices = indices;
    indexData.count = 6;
    vbo->UploadIndices(indexData);
    const float green[4] = {0, 1, 0, 1};
    device.SetColor(green);
    ChannelBinding positionOnly;
    positionOnly.Bind(kShaderChannelVertex, kVertexCompVertex);
    // The six indices cover only vertices 0 to 3, the left quad, so the right half keeps the clear
    // colour.
    vbo->DrawRange(positionOnly, 0, 6, kPrimitiveTopologyTriangles, 0, 4);
    ExpectPixel(16, 32, {0, 255, 0, 255}, 1);
    ExpectPixel(48, 32, {0, 0, 0, 255}, 0);

    // A range past the uploaded indices is refused instead of read.
    const int draws = device.GetStats().drawCalls;
    // Starts at index 6 of a buffer that holds indices 0 to 5. The unchanged draw counter shows
    // that nothing was submitted.
    vbo->DrawRange(positionOnly, 6, 6, kPrimitiveTopologyTriangles, 0, 4);
    EXPECT_EQ(device.GetStats().drawCalls, draws);
    device.FreeVertexBuffer(vbo);
}

TEST_F(GLES20DeviceTest, DynamicChunksDrawQuadsAndIndexedTriangles)
{
    GfxDeviceGLES20& device = GetDevice();
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    DynamicVBO& dynamic = device.StreamingVertexBuffer();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    void* vertices = nullptr;
    // Quads need no indices from the caller, so none are requested and the index pointer is null.
    ASSERT_TRUE(dynamic.AcquireChunk(mask, 4, 0, kDrawQuads, &vertices, nullptr));
    memcpy(vertices, kVertices, 4 * sizeof(ColoredVertex)); // channels in order, no gaps: 16 bytes each
    dynamic.CommitChunk(4, 0);
    dynamic.DrawChunk(PositionAndColor());

    void* indices = nullptr;
    ASSERT_TRUE(dynamic.AcquireChunk(mask, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
    memcpy(vertices, kVertices + 4, 4 * sizeof(ColoredVertex));
    // Indices count from the start of the chunk. The vertices come from kVertices + 4, yet they
    // are addressed as 0 to 3.
    const uint16_t triangleIndices[6] = {0, 1, 2, 0, 2, 3};
    memcpy(indices, triangleIndices, sizeof(triangleIndices));
    dynamic.CommitChunk(4, 6);
    dynamic.DrawChunk(PositionAndColor());
    ExpectPixel(16, 32, {255, 0, 0, 255}, 1);
    ExpectPixel(48, 32, {0, 0, 255, 255}, 1);
    EXPECT_EQ(device.GetStats().drawCalls, 2);
}

TEST_F(GLES20DeviceTest, ReuploadOfTheSameSizeUpdatesInPlace)
{
    GLCallLog log;
    // Calls are logged and still reach the driver; other tests read back pixels drawn while
    // recording like this.
    InstallRecordingGLES20Api(&log, true);
    GfxDeviceGLES20& device = GetDevice();
    VBO* vbo = device.NewVertexBuffer();
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    EXPECT_EQ(log.Count("BufferData(34962,"), 1);
    log.Clear();
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    EXPECT_EQ(log.Count("BufferData(34962,"), 0);
    // 34962 is GL_ARRAY_BUFFER. The second upload is again 128 bytes, so the existing storage is
    // overwritten from offset 0 instead of being allocated anew.
    EXPECT_EQ(log.Count("BufferSubData(34962, 0,"), 1);
    log.Clear();
    vbo->UploadVertices(MakeVertexData(kVertices, 4));
    // Four vertices are 64 bytes. A different size, even a smaller one, gets new storage.
    EXPECT_EQ(log.Count("BufferData(34962,"), 1);
    EXPECT_EQ(device.GetStats().vertexBufferUploads, 3);
    device.FreeVertexBuffer(vbo);
    // The log is a local variable, so the recording table has to go before the test returns.
    UninstallRecordingGLES20Api();
}

TEST_F(GLES20DeviceTest, MissingSourceChannelsLeaveTheirAttributesDisabled)
{
    GLCallLog log;
    InstallRecordingGLES20Api(&log, true);
    GfxDeviceGLES20& device = GetDevice();
    VBO* vbo = device.NewVertexBuffer();
    VBOVertexData data = MakeVertexData(kVertices, 8);
    // The channel's description and its bit in the stream mask are removed together. The stride
    // stays at 16, so the positions are still read correctly.
    data.channels[kShaderChannelColor] = ChannelInfo();
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    vbo->UploadVertices(data);
    static const uint16_t indices[3] = {0, 1, 2};
    VBOIndexData indexData;
    indexData.indices = indices;
    indexData.count = 3;
    vbo->UploadIndices(indexData);
    log.Clear();
    // The binding still asks for colour, which the mesh no longer has. Attribute 1 must then stay
    // disabled, not point at data that isn't there.
    vbo->DrawRange(PositionAndColor(), 0, 3, kPrimitiveTopologyTriangles, 0, 3);
    EXPECT_EQ(log.Count("EnableVertexAttribArray(0)"), 1);
    EXPECT_EQ(log.Count("EnableVertexAttribArray(1)"), 0);
    EXPECT_EQ(log.Count("VertexAttribPointer(1,"), 0);
    device.FreeVertexBuffer(vbo);
    UninstallRecordingGLES20Api();
}

namespace
{
// How the streaming buffer keeps per-frame geometry.
enum StreamingMode
{
    // Chunks are drawn from ordinary memory, with no buffer upload on commit.
    kClientMemory,
    // Both capability flags are off: a commit copies the chunk into a ring buffer with
    // BufferSubData.
    kUnmappedRings,
    // Chunks are written into mapped buffers, and a commit unmaps them.
    kMappedRing,
    // The single stream buffer is asked for, but the driver can't map: a commit passes the chunk
    // to BufferData instead.
    kMappedRingWithoutMapBuffer,
};

class StreamingModeTest : public GLES20DeviceTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // The streaming buffer takes its mode from the capabilities when it
        // is first used, after this.
        GfxDeviceCaps::GLES20Caps& caps = DeviceCaps.gles20;
        caps.clientMemoryDynamicGeometry = GetParam() == kClientMemory;
        caps.singleMappedStreamBuffer = GetParam() == kMappedRing || GetParam() == kMappedRingWithoutMapBuffer;
        if (GetParam() == kMappedRingWithoutMapBuffer)
            caps.hasMapBuffer = false;
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        GetDevice().BindRasterState(GetDevice().MakeRasterState(noCull));
        GetDevice().Clear(kGfxClearAll, kBlack, 1.0F, 0);
    }
    // Also covers a test that a failed ASSERT ended early. Tests that have already uninstalled the
    // table reach this a second time.
    void TearDown() override
    {
        UninstallRecordingGLES20Api();
        GLES20DeviceTest::TearDown();
    }

    // Uploads all eight vertices whatever the indices use, so a test can draw either quad from one
    // mesh. The caller frees the result.
    VBO* MakeQuadMesh(const uint16_t* indices, int count)
    {
        VBO* vbo = GetDevice().NewVertexBuffer();
        vbo->UploadVertices(MakeVertexData(kVertices, 8));
        VBOIndexData indexData;
        indexData.indices = indices;
        indexData.count = count;
        vbo->UploadIndices(indexData);
        return vbo;
    }

    // A member, not a local, so that it is still there when TearDown removes the recording table.
    GLCallLog m_Log;
};

const uint32_t kColoredMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
} // namespace

TEST_P(StreamingModeTest, DynamicChunksDrawTheSamePixelsInEveryMode)
{
    InstallRecordingGLES20Api(&m_Log, true);
    DynamicVBO& dynamic = GetDevice().StreamingVertexBuffer();
    void* vertices = nullptr;
    ASSERT_TRUE(dynamic.AcquireChunk(kColoredMask, 4, 0, kDrawQuads, &vertices, nullptr));
    memcpy(vertices, kVertices, 4 * sizeof(ColoredVertex));
    dynamic.CommitChunk(4, 0);
    dynamic.DrawChunk(PositionAndColor());
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.AcquireChunk(kColoredMask, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
    memcpy(vertices, kVertices + 4, 4 * sizeof(ColoredVertex));
    const uint16_t triangleIndices[6] = {0, 1, 2, 0, 2, 3};
    memcpy(indices, triangleIndices, sizeof(triangleIndices));
    // Cleared after the chunk is acquired and filled, so the counts below belong to this commit
    // alone and not to the first chunk or to any mapping.
    m_Log.Clear();
    dynamic.CommitChunk(4, 6);
    // One upload per ring and chunk: the vertices, then the indices.
    switch (GetParam())
    {
    case kClientMemory:
        EXPECT_EQ(m_Log.Count("BufferSubData("), 0);
        EXPECT_EQ(m_Log.Count("BufferData("), 0);
        break;
    case kUnmappedRings:
        // Four vertices of 16 bytes are 64, and six 16-bit indices are 12. 34963 is
        // GL_ELEMENT_ARRAY_BUFFER.
        EXPECT_EQ(m_Log.Count("BufferSubData(34962, 0, 64,"), 1);
        EXPECT_EQ(m_Log.Count("BufferSubData(34963, 0, 12,"), 1);
        EXPECT_EQ(m_Log.Count("BufferData("), 0);
        break;
    case kMappedRing:
        EXPECT_EQ(m_Log.Count("UnmapBufferOES(34962)"), 1);
        EXPECT_EQ(m_Log.Count("UnmapBufferOES(34963)"), 1);
        break;
    case kMappedRingWithoutMapBuffer:
        EXPECT_EQ(m_Log.Count("BufferData(34962, 64, ptr"), 1);
        EXPECT_EQ(m_Log.Count("BufferData(34963, 12, ptr"), 1);
        EXPECT_EQ(m_Log.Count("MapBufferOES"), 0);
        break;
    }
    dynamic.DrawChunk(PositionAndColor());
    ExpectPixel(16, 32, {255, 0, 0, 255}, 1);
    ExpectPixel(48, 32, {0, 0, 255, 255}, 1);
    EXPECT_EQ(GetDevice().GetStats().drawCalls, 2);
    EXPECT_EQ(GetDevice().GetStats().triangles, 4);
}

TEST_P(StreamingModeTest, QuadMeshesAndCustomIndicesDrawTheSamePixelsInEveryMode)
{
    // Quads expand into scratch memory; custom indices (static batches) are
    // copied into it in ring mode and read from the caller in client mode.
    static const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    VBO* vbo = MakeQuadMesh(quads, 8);
    // Installed after the mesh is made, so that its own index upload is not counted with those of
    // the draws.
    InstallRecordingGLES20Api(&m_Log, true);
    vbo->DrawRange(PositionAndColor(), 0, 4, kPrimitiveTopologyQuads, 0, 4);
    // These indices count from the start of the mesh's vertex buffer and select the right quad,
    // vertices 4 to 7.
    static const uint16_t custom[6] = {4, 5, 6, 4, 6, 7};
    vbo->DrawCustomIndices(PositionAndColor(), custom, 6, kPrimitiveTopologyTriangles, 4, 8, 4);
    ExpectPixel(16, 32, {255, 0, 0, 255}, 1);
    ExpectPixel(48, 32, {0, 0, 255, 255}, 1);
    if (GetParam() == kClientMemory)
    {
        EXPECT_EQ(m_Log.Count("BufferSubData(34963"), 0);
    }
    else if (GetParam() == kUnmappedRings)
    {
        // One upload for each draw: the quad expands from 4 indices to 6, and the custom list has
        // 6 already, 12 bytes both times.
        EXPECT_EQ(m_Log.Count("BufferSubData(34963, 0, 12,"), 2);
    }
    EXPECT_EQ(GetDevice().GetStats().triangles, 4);
    GetDevice().FreeVertexBuffer(vbo);
}

TEST_P(StreamingModeTest, BuffersDrawAgainAfterTheDeviceRebuildsThem)
{
    static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VBO* vbo = MakeQuadMesh(indices, 6);
    // Drawing once first gives the mesh a chance to cache a vertex array, which makes the zero
    // count after the rebuild worth checking.
    vbo->DrawRange(PositionAndColor(), 0, 6, kPrimitiveTopologyTriangles, 0, 4);
    const unsigned oldBuffer = static_cast<GLES2VBO*>(vbo)->GetGLVertexBuffer();
    InstallRecordingGLES20Api(&m_Log, true);
    GetDevice().RebuildGpuObjects();
    EXPECT_EQ(m_Log.Count("BufferData(34962, 128, ptr, 35044)"), 1); // the mesh's vertices again
    EXPECT_EQ(m_Log.Count("BufferData(34963, 12, ptr, 35044)"), 1);
    EXPECT_NE(static_cast<GLES2VBO*>(vbo)->GetGLVertexBuffer(), oldBuffer);
    // A vertex array remembers the buffers its attributes read from, so arrays made for the old
    // buffers can't be kept.
    EXPECT_EQ(static_cast<GLES2VBO*>(vbo)->GetCachedVertexArrayCount(), 0u);
    UninstallRecordingGLES20Api();

    // Wipes the quad drawn before the rebuild, so the red pixel below can come only from the
    // rebuilt mesh.
    GetDevice().Clear(kGfxClearAll, kBlack, 1.0F, 0);
    vbo->DrawRange(PositionAndColor(), 0, 6, kPrimitiveTopologyTriangles, 0, 4);
    DynamicVBO& dynamic = GetDevice().StreamingVertexBuffer();
    void* vertices = nullptr;
    ASSERT_TRUE(dynamic.AcquireChunk(kColoredMask, 4, 0, kDrawQuads, &vertices, nullptr));
    memcpy(vertices, kVertices + 4, 4 * sizeof(ColoredVertex));
    dynamic.CommitChunk(4, 0);
    dynamic.DrawChunk(PositionAndColor());
    ExpectPixel(16, 32, {255, 0, 0, 255}, 1);
    ExpectPixel(48, 32, {0, 0, 255, 255}, 1);
    GetDevice().FreeVertexBuffer(vbo);
}

INSTANTIATE_TEST_SUITE_P(Modes, StreamingModeTest,
                         ::testing::Values(int(kClientMemory), int(kUnmappedRings), int(kMappedRing),
                                           int(kMappedRingWithoutMapBuffer)));

TEST_F(GLES20DeviceTest, StreamingRingsChooseByRequestSizeAndGrow)
{
    // Set before StreamingVertexBuffer is first called, since the mode is chosen then. The
    // recording table is also in place by that point, so the creation of the rings is logged.
    DeviceCaps.gles20.clientMemoryDynamicGeometry = false;
    GLCallLog log;
    InstallRecordingGLES20Api(&log, true);
    DynamicVBO& dynamic = GetDevice().StreamingVertexBuffer();
    // Creation: 32 + 16 + 32 + 32 buffers, each initialised once.
    EXPECT_EQ(log.Count("BufferData(34962, 8096,"), 32);
    EXPECT_EQ(log.Count("BufferData(34963, 4096,"), 16);
    EXPECT_EQ(log.Count("BufferData(34962, 32768,"), 32);
    EXPECT_EQ(log.Count("BufferData(34963, 16384,"), 32);
    struct Case
    {
        uint32_t vertices; // 16-byte vertices, rounded up to 1 KB per request
        const char* upload;
    };
    // The ring is chosen by the rounded size, not the bytes uploaded. 900 vertices are 14400
    // bytes, rounded to 15360, within 2 * 8096 = 16192. 1000 vertices are 16000 bytes, which would
    // fit as well, but they round to 16384 and go to the large ring.
    const Case cases[] = {
        {64, "BufferSubData(34962, 0, 1024,"},  // a small buffer takes it
        {900, "BufferData(34962, 14400,"},      // within twice a small buffer: the small one grows
        {1000, "BufferSubData(34962, 0, 16000,"}, // past twice a small buffer: the large ring
        {3000, "BufferData(34962, 48000,"},     // larger than a large buffer: it grows
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        void* vertices = nullptr;
        ASSERT_TRUE(dynamic.AcquireChunk(kColoredMask, c.vertices, 0, kDrawQuads, &vertices, nullptr));
        // Leaves only the commit's own calls to be counted.
        log.Clear();
        dynamic.CommitChunk(c.vertices, 0);
        EXPECT_EQ(log.Count(c.upload), 1) << log.Joined();
    }
    UninstallRecordingGLES20Api();
}

TEST_P(StreamingModeTest, VertexArraysAreCachedPerChannelSetAndReused)
{
    if (!DeviceCaps.gles20.hasVertexArrayObjects)
        GTEST_SKIP() << "the driver has no vertex array objects";
    static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VBO* vbo = MakeQuadMesh(indices, 6);
    GLES2VBO* glVBO = static_cast<GLES2VBO*>(vbo);
    InstallRecordingGLES20Api(&m_Log, true);
    vbo->DrawRange(PositionAndColor(), 0, 6, kPrimitiveTopologyTriangles, 0, 4);
    EXPECT_EQ(m_Log.Count("GenVertexArraysOES"), 1);
    // One call each for position and colour, made while the new array is being filled.
    EXPECT_EQ(m_Log.Count("VertexAttribPointer("), 2);
    m_Log.Clear();
    vbo->DrawRange(PositionAndColor(), 0, 6, kPrimitiveTopologyTriangles, 0, 4);
    // The array keeps the attributes: nothing is specified again.
    EXPECT_EQ(m_Log.Count("GenVertexArraysOES"), 0);
    EXPECT_EQ(m_Log.Count("VertexAttribPointer("), 0);
    EXPECT_EQ(m_Log.Count("EnableVertexAttribArray("), 0);
    EXPECT_EQ(glVBO->GetCachedVertexArrayCount(), 1u);
    ExpectPixel(16, 32, {255, 0, 0, 255}, 1);

    // A binding that is not direct, or one drawn while texture coordinates
    // are generated from positions, never uses or fills the cache.
    ChannelBinding indirect;
    indirect.Bind(kShaderChannelVertex, kVertexCompVertex);
    // Sends the colour channel to a texture coordinate, which makes the binding indirect.
    indirect.Bind(kShaderChannelColor, kVertexCompTexCoord1);
    m_Log.Clear();
    vbo->DrawRange(indirect, 0, 6, kPrimitiveTopologyTriangles, 0, 4);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GetDevice().SetTextureTransform(0, kTexDim2D, kTexGenObject, false, identity);
    ASSERT_TRUE(GetDevice().AnyTexGenNeedsPosition());
    vbo->DrawRange(PositionAndColor(), 0, 6, kPrimitiveTopologyTriangles, 0, 4);
    // Generation is switched off again so that it doesn't affect later draws.
    GetDevice().SetTextureTransform(0, kTexDim2D, kTexGenDisabled, true, identity);
    EXPECT_EQ(m_Log.Count("GenVertexArraysOES"), 0);
    // If all the binds are binds of 0, then no cached array was in use during these two draws.
    EXPECT_EQ(m_Log.Count("BindVertexArrayOES("), m_Log.Count("BindVertexArrayOES(0)"));
    EXPECT_EQ(glVBO->GetCachedVertexArrayCount(), 1u);

    // A new upload may change the layout: the cache is emptied.
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    EXPECT_EQ(glVBO->GetCachedVertexArrayCount(), 0u);
    // The log was last cleared before the indirect draw, so this single deletion belongs to the
    // upload above.
    EXPECT_EQ(m_Log.Count("DeleteVertexArraysOES"), 1);
    GetDevice().FreeVertexBuffer(vbo);
}

TEST_P(StreamingModeTest, MappingADynamicBufferEndsItsVertexArrayCaching)
{
    static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VBO* vbo = GetDevice().NewVertexBuffer();
    // The mode is set before the first upload, so the stream is already dynamic when its storage
    // is made.
    vbo->SetStreamMode(0, kStreamModeDynamic);
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    VBOIndexData indexData;
    indexData.indices = indices;
    indexData.count = 6;
    vbo->UploadIndices(indexData);
    GLES2VBO* glVBO = static_cast<GLES2VBO*>(vbo);
    // Dynamic buffers live in client memory there: nothing to cache or map on the GPU.
    EXPECT_EQ(vbo->HasNoVertexBuffer(), GetParam() == kClientMemory);

    for (int frame = 0; frame < 4; ++frame)
    {
        VBOStreamMapping mapping;
        ASSERT_TRUE(vbo->MapStream(mapping, 0));
        // The left quad, red on even frames and blue on odd ones.
        ColoredVertex written[8];
        // Starting from kVertices keeps the positions, green and alpha; only red and blue change
        // from frame to frame.
        memcpy(written, kVertices, sizeof(written));
        for (ColoredVertex& v : written)
            v.color[0] = frame % 2 == 0 ? 255 : 0, v.color[2] = frame % 2 == 0 ? 0 : 255;
        memcpy(mapping.pointer, written, sizeof(written));
        vbo->UnmapStream(0);
        GetDevice().Clear(kGfxClearAll, kBlack, 1.0F, 0);
        // Installed after the unmap, so only the draw is recorded.
        InstallRecordingGLES20Api(&m_Log, true);
        m_Log.Clear();
        vbo->DrawRange(PositionAndColor(), 0, 6, kPrimitiveTopologyTriangles, 0, 4);
        UninstallRecordingGLES20Api();
        EXPECT_EQ(m_Log.Count("GenVertexArraysOES"), 0);
        // Each frame draws the buffer just written.
        ExpectPixel(16, 32, frame % 2 == 0 ? RGBA{255, 0, 0, 255} : RGBA{0, 0, 255, 255}, 1);
    }
    // In client memory mode no GPU buffer is mapped, so caching stays allowed. In the other modes
    // mapping ends it, because a cached array could go on reading a buffer that is no longer the
    // one just written. No array is cached in either case.
    EXPECT_EQ(glVBO->IsVertexArrayCachingAllowed(), GetParam() == kClientMemory);
    EXPECT_EQ(glVBO->GetCachedVertexArrayCount(), 0u);
    GetDevice().FreeVertexBuffer(vbo);
}

TEST_F(GLES20DeviceTest, WithoutVertexArrayObjectsTheSamePixelsAreDrawn)
{
    // Switched off before the mesh is created, so the mesh never works with vertex arrays.
    DeviceCaps.gles20.hasVertexArrayObjects = false;
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    GetDevice().BindRasterState(GetDevice().MakeRasterState(noCull));
    GetDevice().Clear(kGfxClearAll, kBlack, 1.0F, 0);
    static const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    VBO* vbo = GetDevice().NewVertexBuffer();
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    VBOIndexData indexData;
    indexData.indices = indices;
    indexData.count = 12;
    vbo->UploadIndices(indexData);
    GLCallLog log;
    InstallRecordingGLES20Api(&log, true);
    vbo->DrawRange(PositionAndColor(), 0, 12, kPrimitiveTopologyTriangles, 0, 8);
    // The second, identical draw is the one that would reuse a cached array. Here it must specify
    // its attributes again and still give the same pixels.
    vbo->DrawRange(PositionAndColor(), 0, 12, kPrimitiveTopologyTriangles, 0, 8);
    UninstallRecordingGLES20Api();
    EXPECT_EQ(log.Count("GenVertexArraysOES"), 0);
    EXPECT_EQ(log.Count("BindVertexArrayOES"), 0);
    ExpectPixel(16, 32, {255, 0, 0, 255}, 1);
    ExpectPixel(48, 32, {0, 0, 255, 255}, 1);
    GetDevice().FreeVertexBuffer(vbo);
}

#include "Runtime/GfxDevice/opengles20/Tests/GLES20TestSupport.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"

namespace
{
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

VBOVertexData MakeVertexData(const ColoredVertex* vertices, int count)
{
    VBOVertexData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 1};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data.streams[0].stride = sizeof(ColoredVertex);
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
    vbo->DrawRange(PositionAndColor(), 0, 10, kPrimitiveTopologyQuads, 0, 8);
    ExpectPixel(16, 32, {255, 0, 0, 255}, 1);
    ExpectPixel(48, 32, {0, 0, 255, 255}, 1);
    EXPECT_EQ(device.GetStats().drawCalls, 1);
    EXPECT_EQ(device.GetStats().triangles, 4);
    EXPECT_EQ(device.GetStats().vertices, 8);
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
    vbo->DrawRange(positionOnly, 0, 6, kPrimitiveTopologyTriangles, 0, 4);
    ExpectPixel(16, 32, {0, 255, 0, 255}, 1);
    ExpectPixel(48, 32, {0, 0, 0, 255}, 0);

    // A range past the uploaded indices is refused instead of read.
    const int draws = device.GetStats().drawCalls;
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
    ASSERT_TRUE(dynamic.AcquireChunk(mask, 4, 0, kDrawQuads, &vertices, nullptr));
    memcpy(vertices, kVertices, 4 * sizeof(ColoredVertex)); // channels in order, no gaps: 16 bytes each
    dynamic.CommitChunk(4, 0);
    dynamic.DrawChunk(PositionAndColor());

    void* indices = nullptr;
    ASSERT_TRUE(dynamic.AcquireChunk(mask, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
    memcpy(vertices, kVertices + 4, 4 * sizeof(ColoredVertex));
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
    InstallRecordingGLES20Api(&log, true);
    GfxDeviceGLES20& device = GetDevice();
    VBO* vbo = device.NewVertexBuffer();
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    EXPECT_EQ(log.Count("BufferData(34962,"), 1);
    log.Clear();
    vbo->UploadVertices(MakeVertexData(kVertices, 8));
    EXPECT_EQ(log.Count("BufferData(34962,"), 0);
    EXPECT_EQ(log.Count("BufferSubData(34962, 0,"), 1);
    log.Clear();
    vbo->UploadVertices(MakeVertexData(kVertices, 4));
    EXPECT_EQ(log.Count("BufferData(34962,"), 1);
    EXPECT_EQ(device.GetStats().vertexBufferUploads, 3);
    device.FreeVertexBuffer(vbo);
    UninstallRecordingGLES20Api();
}

TEST_F(GLES20DeviceTest, MissingSourceChannelsLeaveTheirAttributesDisabled)
{
    GLCallLog log;
    InstallRecordingGLES20Api(&log, true);
    GfxDeviceGLES20& device = GetDevice();
    VBO* vbo = device.NewVertexBuffer();
    VBOVertexData data = MakeVertexData(kVertices, 8);
    data.channels[kShaderChannelColor] = ChannelInfo();
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    vbo->UploadVertices(data);
    static const uint16_t indices[3] = {0, 1, 2};
    VBOIndexData indexData;
    indexData.indices = indices;
    indexData.count = 3;
    vbo->UploadIndices(indexData);
    log.Clear();
    vbo->DrawRange(PositionAndColor(), 0, 3, kPrimitiveTopologyTriangles, 0, 3);
    EXPECT_EQ(log.Count("EnableVertexAttribArray(0)"), 1);
    EXPECT_EQ(log.Count("EnableVertexAttribArray(1)"), 0);
    EXPECT_EQ(log.Count("VertexAttribPointer(1,"), 0);
    device.FreeVertexBuffer(vbo);
    UninstallRecordingGLES20Api();
}

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/VBO.h"

namespace
{
// The CPU copy alone: the GPU side of the device classes is not needed.
class CopyOnlyVBO : public BufferedVBO
{
public:
    void UploadVertices(const VBOVertexData& data) override { UpdateVertexCopy(data); }
    void UploadIndices(const VBOIndexData&) override {}
    void DrawRange(const ChannelBinding&, uint32_t, uint32_t, PrimitiveTopology, uint32_t, uint32_t) override {}
    void DrawCustomIndices(const ChannelBinding&, const uint16_t*, uint32_t, PrimitiveTopology, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    bool IsVertexDataLost() const override { return false; }
    uint8_t* Buffer() const { return m_Buffer; }
};

// Positions in stream 0 (stride 12), uv in stream 1 (stride 8).
struct TwoStreams
{
    std::vector<uint8_t> bytes;
    VBOVertexData data;

    explicit TwoStreams(uint32_t vertices)
    {
        bytes.resize(vertices * 20);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i);
        data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelTexCoord0] = ChannelInfo{1, 0, kChannelFormatFloat, 2};
        data.streams[0].channelMask = 1u << kShaderChannelVertex;
        data.streams[0].stride = 12;
        data.streams[1].channelMask = 1u << kShaderChannelTexCoord0;
        data.streams[1].offset = vertices * 12;
        data.streams[1].stride = 8;
        data.buffer = bytes.data();
        data.bufferSize = int32_t(bytes.size());
        data.vertexCount = vertices;
    }
};
} // namespace

TEST(BufferedVBOTest, StreamsStartSixteenByteAlignedInOneAlignedBuffer)
{
    CopyOnlyVBO vbo;
    TwoStreams streams(10);
    vbo.UploadVertices(streams.data);
    EXPECT_EQ(vbo.GetCopyStream(0).offset, 0u);
    EXPECT_EQ(vbo.GetCopyStream(1).offset, 128u);
    EXPECT_EQ(vbo.GetCopyDataSize(), 208);
    EXPECT_EQ(vbo.GetMemorySize(), 224);
    EXPECT_EQ(uintptr_t(vbo.Buffer()) % 32, 0u);
    EXPECT_EQ(vbo.Buffer()[128], streams.bytes[120]); // the first uv byte

    int stride = -1;
    EXPECT_EQ(vbo.GetChannelDataPointer(kShaderChannelTexCoord0, stride), vbo.Buffer() + 128);
    EXPECT_EQ(stride, 8);
    EXPECT_EQ(vbo.GetChannelDataPointer(kShaderChannelNormal, stride), nullptr);
    EXPECT_EQ(stride, 0);
    uint32_t offsets[kShaderChannelCount];
    int strides[kShaderChannelCount];
    vbo.GetChannelOffsetsAndStrides(offsets, strides);
    EXPECT_EQ(offsets[kShaderChannelTexCoord0], 128u);
    EXPECT_EQ(strides[kShaderChannelVertex], 12);
}

TEST(BufferedVBOTest, TheBufferIsReallocatedOnlyWhenTheSizeChanges)
{
    CopyOnlyVBO vbo;
    TwoStreams ten(10);
    vbo.UploadVertices(ten.data);
    uint8_t* first = vbo.Buffer();
    vbo.UploadVertices(ten.data);
    EXPECT_EQ(vbo.Buffer(), first);
    TwoStreams nine(9);
    vbo.UploadVertices(nine.data);
    EXPECT_EQ(vbo.GetCopyDataSize(), 112 + 80);
    EXPECT_EQ(vbo.GetMemorySize(), 112 + 80 + 16);
}

TEST(BufferedVBOTest, OnlyStreamsWithAnAccessModeMap)
{
    CopyOnlyVBO vbo;
    TwoStreams streams(4);
    vbo.UploadVertices(streams.data);
    VBOStreamMapping mapping;
    EXPECT_FALSE(vbo.MapStream(mapping, 0));
    vbo.SetStreamMode(0, kStreamModeDynamic);
    ASSERT_TRUE(vbo.MapStream(mapping, 0));
    EXPECT_EQ(mapping.pointer, vbo.Buffer());
    EXPECT_EQ(mapping.stride, 12);
    EXPECT_EQ(mapping.vertexCount, 4);
    EXPECT_TRUE(vbo.IsStreamMapped(0));
    vbo.UnmapStream(0);
    EXPECT_FALSE(vbo.IsStreamMapped(0));
}

TEST(BufferedVBOTest, VertexDataShorterThanItsLayoutLeavesTheStreamEmpty)
{
    CopyOnlyVBO vbo;
    TwoStreams streams(10);
    streams.data.bufferSize = 100; // the uv stream lies past the end
    vbo.UploadVertices(streams.data);
    EXPECT_EQ(vbo.Buffer()[128], 0);
    EXPECT_EQ(vbo.Buffer()[0], streams.bytes[0]);
}

TEST(MaterialPropertyBlockTest, EntriesAppendWithTheirOffsetsIntoOneBuffer)
{
    MaterialPropertyBlock block;
    const float matrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    block.AddPropertyFloat(FastPropertyName::FromIndex(3), 0.5F);
    block.AddPropertyMatrix(FastPropertyName::FromIndex(4), matrix);
    block.AddPropertyFloat(FastPropertyName::FromIndex(3), 0.25F);
    ASSERT_EQ(block.GetProperties().size(), 3u);
    EXPECT_EQ(block.GetProperties()[1].offset, 1);
    EXPECT_EQ(block.GetProperties()[1].rows, 4);
    EXPECT_EQ(block.GetProperties()[2].offset, 17);
    EXPECT_EQ(block.GetValues().size(), 18u);
    EXPECT_EQ(block.GetValues()[16], 16.0F);

    const size_t capacity = block.GetValues().capacity();
    block.Clear();
    EXPECT_EQ(block.GetProperties().size(), 0u);
    EXPECT_EQ(block.GetValues().capacity(), capacity);
    block.AddPropertyFloat(FastPropertyName::FromIndex(5), 1.0F);
    EXPECT_EQ(block.GetProperties()[0].offset, 0);
}

TEST(MaterialPropertyBlockTest, ABlockHandedToADrawIsCopiedIntoTheReceiversOwnArrays)
{
    MaterialPropertyBlock source;
    const float color[4] = {1, 0, 0, 1};
    source.AddPropertyVector(FastPropertyName::FromIndex(7), color);
    MaterialPropertyBlock receiver;
    EXPECT_EQ(receiver.GetCurrentProperties(), nullptr);
    CopyVectorAndFloatArrays(receiver, source);
    EXPECT_EQ(receiver.GetCurrentProperties(), &receiver.GetProperties());
    ASSERT_EQ(receiver.GetProperties().size(), 1u);
    EXPECT_NE(receiver.GetProperties().data(), source.GetProperties().data());
    EXPECT_NE(receiver.GetValues().data(), source.GetValues().data());
    source.Clear();
    EXPECT_EQ(receiver.GetValues()[0], 1.0F);
}

/*
 * Checks half-float conversion, the placement of channels in streams, resizing with format
 * conversion, vertex transformation and serialization. The storage tests let Resize or
 * ComputeLayout set channels, stream layout and format, fill the bytes through pointers or
 * iterators, and then expect a further Resize or a read-back to preserve or convert them. Pointers
 * are fetched again after a Resize, because the layout under them may have changed. The transform
 * tests compare packed output with worked values or, bit for bit, with the plain routine. Each
 * test builds its own objects, so their order does not matter.
 */
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Gives the raw bit pattern, since == cannot tell -0 from +0. Copying with memcpy avoids reading a
// float through an integer pointer.
uint32_t Bits(float f)
{
    uint32_t b;
    memcpy(&b, &f, 4);
    return b;
}
} // namespace

TEST(VertexData, HalfFloatsKeepSignedZeroSubnormalsInfinitiesAndNaN)
{
    const struct
    {
        uint16_t half;
        uint32_t single;
    } cases[] = {
        {0x0000, 0x00000000u}, // +0
        {0x8000, 0x80000000u}, // -0 keeps its sign
        {0x3C00, Bits(1.0f)},
        {0xC000, Bits(-2.0f)},
        {0x7BFF, Bits(65504.0f)},                // largest normal
        {0x0400, Bits(6.103515625e-05f)},        // smallest normal
        {0x0001, Bits(5.960464477539063e-08f)},  // smallest subnormal
        {0x83FF, Bits(-6.097555160522461e-05f)}, // largest negative subnormal
        {0x7C00, 0x7F800000u},                   // +inf
        {0xFC00, 0xFF800000u},                   // -inf
    };
    // Every half has an exact single, so widening must match to the bit and narrowing must return
    // the same half. For example 0x83FF is -1023 steps of 2^-24, a value that flushing subnormals
    // to zero would lose.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.single, Bits(HalfToFloat(c.half))) << std::hex << c.half;
        EXPECT_EQ(c.half, FloatToHalf(HalfToFloat(c.half))) << std::hex << c.half;
    }
    // NaNs are tested by class and not by bits, which leaves the payload free to change; the
    // second one must also keep its sign.
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
    EXPECT_TRUE(std::signbit(HalfToFloat(0xFE01)) && std::isnan(HalfToFloat(0xFE01)));
    EXPECT_EQ(0x7C00, FloatToHalf(1e6f)) << "overflow rounds to infinity";
}

TEST(VertexData, LayoutsPlaceStreamsOnSixteenByteBoundaries)
{
    VertexData data;
    // Without channels a vertex has no bytes, so even ten vertices need no data.
    data.ComputeLayout(0, 10, kStreamLayoutSingle, kFormatLayoutFloat);
    EXPECT_EQ(0u, data.GetDataSize());
    EXPECT_EQ(0u, data.GetChannelMask());
    for (int c = 0; c < kVertexChannelCount; c++)
        EXPECT_FALSE(data.HasChannel(c));

    // Three positions of 12 bytes take 36, and the total is not rounded up to 48 when no second
    // stream follows.
    data.ComputeLayout(kVertexChannelMaskPosition, 3, kStreamLayoutSkinned, kFormatLayoutFloat);
    EXPECT_EQ(12u, data.GetStream(0).stride);
    EXPECT_EQ(0u, data.GetStream(1).channelMask);
    EXPECT_EQ(36u, data.GetDataSize());

    // Colour alone in stream 1 starts at the first boundary after stream 0.
    data.ComputeLayout(kVertexChannelMaskPosition | kVertexChannelMaskColor, 3, kStreamLayoutSkinned,
                       kFormatLayoutFloat);
    // Stream 0 ends at 36, which rounds up to 48; three colours of 4 bytes then end at 60.
    EXPECT_EQ(48u, data.GetStream(1).offset);
    EXPECT_EQ(4u, data.GetStream(1).stride);
    EXPECT_EQ(60u, data.GetDataSize());
    EXPECT_EQ(1, data.GetChannel(kVertexChannelColor).stream);

    data.ComputeLayout(kVertexChannelMaskAll, 1, kStreamLayoutSingle, kFormatLayoutHalfByte);
    // Position keeps its 12 bytes in this format while the other five channels take 4 each, 32 in
    // sum. UV0 comes after position and two of those channels, at 12 + 4 + 4.
    EXPECT_EQ(12u + 4 + 4 + 4 + 4 + 4, data.GetVertexSize());
    EXPECT_EQ(20, data.GetChannel(kVertexChannelUV0).offset);
}

TEST(VertexData, GrowingKeepsBytesInPlaceOrCopiesAMovedStream)
{
    VertexData data;
    // Position and UV0 take 12 + 8 = 20 bytes, so one row of five floats is one vertex.
    ASSERT_TRUE(data.Resize(2, kVertexChannelMaskPosition | kVertexChannelMaskUV0, kStreamLayoutSingle,
                            kFormatLayoutFloat));
    const float values[2][5] = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
    memcpy(data.GetDataPtr(), values, sizeof(values));
    // Two vertices fill 40 bytes and four fill 80. In a single stream the old bytes keep their
    // offsets, and the ten floats behind them belong to the new vertices.
    ASSERT_TRUE(data.Resize(4, data.GetChannelMask(), kStreamLayoutSingle, kFormatLayoutFloat));
    EXPECT_EQ(0, memcmp(data.GetDataPtr(), values, sizeof(values)));
    const float zeros[10] = {};
    EXPECT_EQ(0, memcmp(data.GetDataPtr() + sizeof(values), zeros, sizeof(zeros))) << "new vertices are zero";

    VertexData two;
    ASSERT_TRUE(two.Resize(2, kVertexChannelMaskPosition | kVertexChannelMaskUV0, kStreamLayoutSkinned,
                           kFormatLayoutFloat));
    StrideIterator<float> uv = two.MakeStrideIterator<float>(kVertexChannelUV0);
    uv[0] = 0.25f;
    uv[1] = 0.75f;
    // With position alone in stream 0, stream 1 starts at 24 rounded up to 32 for two vertices and
    // at 60 rounded up to 64 for five, so its contents have to move with it.
    const uint32_t before = two.GetStream(1).offset;
    ASSERT_TRUE(two.Resize(5, two.GetChannelMask(), kStreamLayoutSkinned, kFormatLayoutFloat));
    EXPECT_GT(two.GetStream(1).offset, before);
    // The earlier iterator was made for the old layout; a new one is needed to find the moved
    // stream.
    uv = two.MakeStrideIterator<float>(kVertexChannelUV0);
    EXPECT_EQ(0.25f, uv[0]);
    EXPECT_EQ(0.75f, uv[1]);
}

TEST(VertexData, ConversionsBetweenFormats)
{
    VertexData half;
    ASSERT_TRUE(half.Resize(1, kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskTangent,
                            kStreamLayoutSingle, kFormatLayoutHalfByte));
    // The vertex count stays at one, so this Resize only changes the format. The normal is then
    // written directly as halves.
    ASSERT_TRUE(half.Resize(1, half.GetChannelMask(), kStreamLayoutSingle, kFormatLayoutHalf));
    uint16_t* normal = static_cast<uint16_t*>(half.GetChannelPointer(kVertexChannelNormal));
    // These are 1, -0, -1 and a fourth component of 1, which has no place in the float layout.
    normal[0] = 0x3C00;
    normal[1] = 0x8000;
    normal[2] = 0xBC00;
    normal[3] = 0x3C00;
    // Half x4 into float x3: three components convert.
    ASSERT_TRUE(half.Resize(1, half.GetChannelMask(), kStreamLayoutSingle, kFormatLayoutFloat));
    const float* n = static_cast<const float*>(half.GetChannelPointer(kVertexChannelNormal));
    EXPECT_EQ(1.0f, n[0]);
    // -0.0f equals 0.0f, so the sign needs a check of its own.
    EXPECT_TRUE(std::signbit(n[1]) && n[1] == 0.0f);
    EXPECT_EQ(-1.0f, n[2]);

    // Signed bytes come out in [-1, 1].
    VertexData bytes;
    ASSERT_TRUE(bytes.Resize(1, kVertexChannelMaskNormal, kStreamLayoutSingle, kFormatLayoutHalfByte));
    int8_t* b = static_cast<int8_t*>(bytes.GetChannelPointer(kVertexChannelNormal));
    // Both ends of the signed byte range. -128 / 127 is about -1.008, so a plain division would
    // miss the exact -1 expected below.
    b[0] = 127;
    b[1] = -128;
    b[2] = 0;
    ASSERT_TRUE(bytes.Resize(1, kVertexChannelMaskNormal, kStreamLayoutSingle, kFormatLayoutFloat));
    n = static_cast<const float*>(bytes.GetChannelPointer(kVertexChannelNormal));
    EXPECT_EQ(1.0f, n[0]);
    EXPECT_EQ(-1.0f, n[1]);
    EXPECT_EQ(0.0f, n[2]);

    // Float to half is refused; the channel reads as zeros, the others copy.
    VertexData floats;
    ASSERT_TRUE(floats.Resize(1, kVertexChannelMaskPosition | kVertexChannelMaskNormal, kStreamLayoutSingle,
                              kFormatLayoutFloat));
    // Position and normal take three floats each and lie back to back, so the values 1 to 6 fill
    // the single vertex.
    float* f = reinterpret_cast<float*>(floats.GetDataPtr());
    for (int i = 0; i < 6; i++)
        f[i] = float(i + 1);
    // Created before the Resize that reports the refusal, so the message falls within the capture.
    ConsoleCapture console;
    // A refused channel does not fail the Resize as a whole, so callers cannot learn of it from
    // the return value.
    ASSERT_TRUE(floats.Resize(1, floats.GetChannelMask(), kStreamLayoutSingle, kFormatLayoutHalf));
    EXPECT_NE(std::string::npos, console.Text().find("Unsupported conversion of vertex formats"));
    const float* p = static_cast<const float*>(floats.GetChannelPointer(kVertexChannelPosition));
    EXPECT_EQ(1.0f, p[0]);
    EXPECT_EQ(3.0f, p[2]);
    // Normals have four components in the half layout, one more than in the float layout they came
    // from, so four are checked.
    const uint16_t* h = static_cast<const uint16_t*>(floats.GetChannelPointer(kVertexChannelNormal));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(0, h[i]);
}

TEST(VertexData, TransformVerticesWritesTightVertices)
{
    // Interleaved input of 52 bytes a vertex, without a second UV set.
    struct Source
    {
        float position[3];
        float normal[3];
        uint8_t color[4];
        float uv[2];
        float tangent[4];
    } vertices[2] = {{{1, 0, 0}, {0, 1, 0}, {1, 2, 3, 4}, {0.5f, 0.25f}, {1, 0, 0, -1}},
                     {{0, 2, 0}, {1, 0, 0}, {5, 6, 7, 8}, {1, 1}, {0, 0, 1, 1}}};
    Matrix4x4f m;
    m.SetIdentity();
    // Uniform scale 2 and a translation: normals keep unit length.
    for (int i = 0; i < 3; i++)
        m.Get(i, i) = 2.0f;
    m.Get(0, 3) = 10.0f;
    // Each source pairs the address of the first element with the distance in bytes to the next
    // vertex.
    StridedSource positions{&vertices[0].position, sizeof(Source)};
    StridedSource normals{&vertices[0].normal, sizeof(Source)};
    StridedSource colors{&vertices[0].color, sizeof(Source)};
    StridedSource uv0{&vertices[0].uv, sizeof(Source)};
    StridedSource tangents{&vertices[0].tangent, sizeof(Source)};
    // 12 + 12 + 4 + 8 + 16 bytes a vertex.
    std::vector<uint8_t> out(2 * 52);
    // The default StridedSource stands for the absent second UV set, which takes no room in the
    // output. The final argument selects the plain routine.
    TransformVertices(positions, normals, colors, uv0, StridedSource(), tangents, out.data(), m, 2, true);
    // Counted in floats, an output vertex holds position at 0 to 2, normal at 3 to 5, colour at 6,
    // UV at 7 and 8 and tangent at 9 to 12. The first x is 1 * 2 + 10 = 12.
    const float* v = reinterpret_cast<const float*>(out.data());
    EXPECT_EQ(12.0f, v[0]);
    EXPECT_EQ(0.0f, v[1]);
    EXPECT_EQ(1.0f, v[4]) << "normal divided by the x scale";
    EXPECT_EQ(0, memcmp(out.data() + 24, vertices[0].color, 4));
    EXPECT_EQ(0.5f, v[7]);
    EXPECT_EQ(-1.0f, v[12]) << "tangent w copied";
    // The second vertex starts at byte 52; its x is 0 * 2 + 10 and its y is 2 * 2.
    const float* w = reinterpret_cast<const float*>(out.data() + 52);
    EXPECT_EQ(10.0f, w[0]);
    EXPECT_EQ(4.0f, w[1]);
}

// The vector routine against the plain one, bit for bit, for the channel
// sets the batches use; the destination is sized exactly, so a write past
// the last vertex shows under the sanitizer.
TEST(VertexData, TransformVerticesGivesThePlainRoutinesBitsForEveryChannelSet)
{
    // Seven is no multiple of two or four, so a routine that works in such groups is left with a
    // remainder.
    const int kVertices = 7;
    struct Source
    {
        float position[3];
        float normal[3];
        uint8_t color[4];
        float uv[2];
        float uv1[2];
        float tangent[4];
    };
    std::vector<Source> vertices(kVertices);
    for (int i = 0; i < kVertices; i++)
    {
        // f runs from -1.1 to 1.12, which gives both signs and mostly values that binary floats
        // cannot hold exactly, so differences in rounding can show.
        const float f = float(i) * 0.37f - 1.1f;
        vertices[size_t(i)] = {{f, 2 * f + 0.1f, -f * f}, {0.6f, -0.8f * f, 0.1f}, {uint8_t(i), 2, 3, 4},
                               {f, 1 - f}, {f * 3, 0.5f}, {0.3f, f, -0.7f, i % 2 ? 1.0f : -1.0f}};
    }
    Matrix4x4f m;
    m.SetIdentity();
    // Uneven scales and off-diagonal terms make a result the sum of several rounded products,
    // where another order of operations could change the last bit.
    const float values[16] = {0.9f, 0.3f, -0.2f, 0, -0.31f, 1.7f, 0.45f, 0, 0.2f, -0.4f, 1.3f, 0, 5.5f, -3.25f, 0.125f, 1};
    for (int i = 0; i < 16; i++)
        m.m_Data[i] = values[i];
    struct Case
    {
        // bytes is 12 for the position plus 12, 4, 8, 8 and 16 for the channels present, in the
        // order of the flags; normal and tangent together give 12 + 12 + 16 = 40.
        bool normal, color, uv0, uv1, tangent;
        size_t bytes;
    };
    const Case cases[] = {
        {false, false, false, false, false, 12}, {true, false, false, false, false, 24},
        {true, true, false, false, false, 28},   {false, true, true, false, false, 24},
        {true, true, true, true, true, 60},      {true, false, false, false, true, 40},
    };
    for (const Case& c : cases)
    {
        const size_t stride = sizeof(Source);
        StridedSource positions{&vertices[0].position, stride};
        StridedSource normals = c.normal ? StridedSource{&vertices[0].normal, stride} : StridedSource();
        StridedSource colors = c.color ? StridedSource{&vertices[0].color, stride} : StridedSource();
        StridedSource uv0 = c.uv0 ? StridedSource{&vertices[0].uv, stride} : StridedSource();
        StridedSource uv1 = c.uv1 ? StridedSource{&vertices[0].uv1, stride} : StridedSource();
        StridedSource tangents = c.tangent ? StridedSource{&vertices[0].tangent, stride} : StridedSource();
        std::vector<uint8_t> fast(c.bytes * kVertices), plain(c.bytes * kVertices);
        TransformVertices(positions, normals, colors, uv0, uv1, tangents, fast.data(), m, kVertices, false);
        TransformVertices(positions, normals, colors, uv0, uv1, tangents, plain.data(), m, kVertices, true);
        EXPECT_EQ(0, memcmp(fast.data(), plain.data(), fast.size())) << c.bytes << " bytes a vertex";

        // The routine prepared for the same channels reads only those: the
        // other sources point at nothing usable.
        const StridedSource junk{reinterpret_cast<const void*>(uintptr_t(8)), 4096};
        // The array has a fixed slot for each channel, used or not: position, normal, colour, UV0,
        // UV1, tangent. The mask below must name the same channels; position has no bit in it.
        const StridedSource sources[6] = {positions, c.normal ? normals : junk, c.color ? colors : junk,
                                          c.uv0 ? uv0 : junk, c.uv1 ? uv1 : junk, c.tangent ? tangents : junk};
        const int channels = (c.normal ? kTransformNormal : 0) | (c.color ? kTransformColor : 0) |
                             (c.uv0 ? kTransformUV0 : 0) | (c.uv1 ? kTransformUV1 : 0) |
                             (c.tangent ? kTransformTangent : 0);
        // Both getters are held to the plain output computed above, so whichever routine a caller
        // obtains, the bits agree.
        for (TransformVerticesRoutine routine :
             {GetTransformVerticesRoutine(channels), GetBaselineTransformVerticesRoutine(channels)})
        {
            std::vector<uint8_t> prepared(c.bytes * kVertices);
            routine(sources, prepared.data(), m, kVertices);
            EXPECT_EQ(0, memcmp(prepared.data(), plain.data(), prepared.size())) << c.bytes << " bytes a vertex";
        }
    }
}

TEST(VertexData, SerializedRoundTripAndDamagedLayouts)
{
    VertexData data;
    ASSERT_TRUE(data.Resize(3, kVertexChannelMaskPosition | kVertexChannelMaskUV0 | kVertexChannelMaskColor,
                            kStreamLayoutSkinned, kFormatLayoutFloat));
    // The product wraps at 256, for example 37 * 7 = 259 gives 3. Neighbouring bytes differ, so a
    // copy shifted by one byte would be noticed.
    for (uint32_t i = 0; i < data.GetDataSize(); i++)
        data.GetDataPtr()[i] = uint8_t(i * 7);
    std::vector<UInt8> bytes = WriteValue(data);
    VertexData back;
    ASSERT_GE(ReadValue(back, bytes), 0);
    EXPECT_EQ(data.GetDataSize(), back.GetDataSize());
    EXPECT_EQ(0, memcmp(data.GetDataPtr(), back.GetDataPtr(), data.GetDataSize()));
    EXPECT_EQ(0, memcmp(data.GetChannels(), back.GetChannels(), sizeof(ChannelInfo) * kVertexChannelCount));
    // Writing the copy again must reproduce the bytes, which also covers serialized fields that
    // have no comparison of their own.
    EXPECT_EQ(bytes, WriteValue(back));

    // Offsets in the stream: counters 8, channels 4 + 24, streams 4 + 48, size.
    const size_t kChannels = 8 + 4, kStreams = kChannels + 24 + 4, kSize = kStreams + 48;
    // The first channel record is at 12, the first stream record at 40 and the byte count at 88.
    // Each entry overwrites the bytes at its offset, lowest byte first: the vertex count at 4
    // becomes 0x7FFFFFFF, which times the vertex size no longer fits 32 bits.
    const struct
    {
        const char* what;
        size_t offset;
        std::vector<UInt8> value;
    } damage[] = {
        {"format above 3", kChannels + 2, {4}},
        {"dimension above 4", kChannels + 3, {5}},
        {"byte count off by one", kSize, {UInt8(bytes[kSize] + 1)}},
        {"channel count 5", 8, {5}},
        {"vertex count overflowing", 4, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& d : damage)
    {
        // Each case starts from a fresh copy of the good bytes and changes one field, so a failure
        // has a single cause.
        std::vector<UInt8> bad = bytes;
        memcpy(&bad[d.offset], d.value.data(), d.value.size());
        VertexData damaged;
        ConsoleCapture console;
        ReadValue(damaged, bad);
        // A rejected layout has to leave an empty object. Count, data pointer and mask are cleared
        // together, because a count left over without data would send loops over the vertices
        // through a null pointer.
        EXPECT_EQ(0u, damaged.GetVertexCount()) << d.what;
        EXPECT_EQ(nullptr, damaged.GetDataPtr()) << d.what;
        EXPECT_EQ(0u, damaged.GetChannelMask()) << d.what;
    }

    // Vertices without channels: no data backs the count.
    VertexData noChannels;
    // The fields are written by hand in serialized order, with empty channel and stream arrays and
    // a size of 0, so nothing in the stream supports the large count.
    std::vector<UInt8> hollow = WriteTransfer([](BinaryTransferWriter& t) {
        UInt32 channels = 0, count = 100000000;
        std::vector<ChannelInfo> noInfo;
        std::vector<StreamInfo> noStreams;
        t.Transfer(channels, "m_CurrentChannels");
        t.Transfer(count, "m_VertexCount");
        t.Transfer(noInfo, "m_Channels");
        t.Transfer(noStreams, "m_Streams");
        SInt32 size = 0;
        t.TransferTypeless(&size, "m_DataSize");
    });
    {
        ConsoleCapture console;
        ReadValue(noChannels, hollow);
        EXPECT_TRUE(console.Contains("100000000 vertices without channels"));
    }
    EXPECT_EQ(0u, noChannels.GetVertexCount());

    // Older data without streams loads as one float stream.
    VertexData old;
    std::vector<UInt8> legacy = WriteTransfer([](BinaryTransferWriter& t) {
        // One vertex with a position only, hence the 12 bytes of data. With both arrays empty, the
        // layout has to come from the channel mask.
        UInt32 channels = kVertexChannelMaskPosition, count = 1;
        std::vector<ChannelInfo> noChannels;
        std::vector<StreamInfo> noStreams;
        t.Transfer(channels, "m_CurrentChannels");
        t.Transfer(count, "m_VertexCount");
        t.Transfer(noChannels, "m_Channels");
        t.Transfer(noStreams, "m_Streams");
        SInt32 size = 12;
        float p[3] = {1, 2, 3};
        t.TransferTypeless(&size, "m_DataSize");
        t.TransferTypelessData(size, p);
    });
    // These are assertions because the last check reads through a channel pointer, which needs a
    // loaded vertex behind it.
    ASSERT_GE(ReadValue(old, legacy), 0);
    ASSERT_EQ(1u, old.GetVertexCount());
    EXPECT_EQ(3.0f, static_cast<const float*>(old.GetChannelPointer(kVertexChannelPosition))[2]);
}

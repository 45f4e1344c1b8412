#pragma once

// A mesh's vertex storage: one block holding up to four streams of
// interleaved vertices, and six channels (position, normal, colour, two UV
// sets, tangent), each in one stream at a byte offset with a component format
// and a dimension. The layout is never stored freely: it is always computed
// from the channel mask, a stream layout (which channels go to which stream)
// and a format layout (format and dimension per channel). Re-laying out
// converts the data both layouts share.

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/TransformVertices.h"
#include "Runtime/Serialize/SerializeTraits.h"

enum VertexChannel
{
    kVertexChannelPosition = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelUV0 = 3,
    kVertexChannelUV1 = 4,
    kVertexChannelTangent = 5,
    kVertexChannelCount = 6,
};

enum VertexChannelMask
{
    kVertexChannelMaskPosition = 1 << kVertexChannelPosition,
    kVertexChannelMaskNormal = 1 << kVertexChannelNormal,
    kVertexChannelMaskColor = 1 << kVertexChannelColor,
    kVertexChannelMaskUV0 = 1 << kVertexChannelUV0,
    kVertexChannelMaskUV1 = 1 << kVertexChannelUV1,
    kVertexChannelMaskTangent = 1 << kVertexChannelTangent,
    kVertexChannelMaskAll = 0x3F,
};

enum VertexFormat
{
    kVertexFormatFloat32 = 0,
    kVertexFormatFloat16 = 1,
    kVertexFormatColor32 = 2,
    kVertexFormatByte = 3,
    kVertexFormatCount = 4,
};

enum
{
    kVertexStreamCount = 4,
    // Spare bytes after the vertex data, so vector code may read a little past the last vertex.
    kVertexDataPadding = 16,
    kVertexDataAlignment = 32,
    kVertexStreamAlignment = 16,
};

struct VertexStreamLayout
{
    uint32_t channelMasks[kVertexStreamCount];
};

struct VertexFormatLayout
{
    struct Channel
    {
        uint8_t format;
        uint8_t dimension;
    };
    Channel channels[kVertexChannelCount];
};

extern const VertexStreamLayout kStreamLayoutSingle;
extern const VertexStreamLayout kStreamLayoutSkinned;
extern const VertexFormatLayout kFormatLayoutFloat;
extern const VertexFormatLayout kFormatLayoutHalf;
extern const VertexFormatLayout kFormatLayoutHalfByte;

// IEEE half to single precision: signed zero, subnormals, infinities and NaN kept.
float HalfToFloat(uint16_t half);
// Single to half precision, rounding to nearest even (for tests and tools).
uint16_t FloatToHalf(float value);

// Iterates one channel of one stream: the channel's first vertex and the stream stride.
template<class T>
class StrideIterator
{
public:
    StrideIterator() : m_Pointer(nullptr), m_Stride(0) {}
    StrideIterator(void* pointer, size_t stride) : m_Pointer(static_cast<uint8_t*>(pointer)), m_Stride(stride) {}
    T& operator*() const { return *reinterpret_cast<T*>(m_Pointer); }
    T* operator->() const { return reinterpret_cast<T*>(m_Pointer); }
    T& operator[](size_t i) const { return *reinterpret_cast<T*>(m_Pointer + i * m_Stride); }
    StrideIterator& operator++()
    {
        m_Pointer += m_Stride;
        return *this;
    }
    StrideIterator operator+(size_t n) const { return StrideIterator(m_Pointer + n * m_Stride, m_Stride); }
    bool operator==(const StrideIterator& o) const { return m_Pointer == o.m_Pointer; }
    bool operator!=(const StrideIterator& o) const { return m_Pointer != o.m_Pointer; }
    bool IsNull() const { return m_Pointer == nullptr; }
    void* GetPointer() const { return m_Pointer; }
    size_t GetStride() const { return m_Stride; }

private:
    uint8_t* m_Pointer;
    size_t m_Stride;
};

class VertexData
{
public:
    VertexData() { Clear(); }
    VertexData(const VertexData& other);
    VertexData& operator=(const VertexData& other);
    ~VertexData();

    // Frees the block and zeroes channels, streams, sizes and counts.
    void Clear();
    // Fills channels, streams, counts and sizes; the block is left alone.
    void ComputeLayout(uint32_t channelMask, uint32_t vertexCount, const VertexStreamLayout& streams,
                       const VertexFormatLayout& formats);
    // Re-lays out, keeping the data of the channels present before and after
    // (min(old, new) vertices). False when the layout is too large to hold.
    bool Resize(uint32_t vertexCount, uint32_t channelMask, const VertexStreamLayout& streams,
                const VertexFormatLayout& formats);
    // Frees the block; the layout stays.
    void Deallocate();
    void Swap(VertexData& other);

    bool StreamsFitLayout(const VertexStreamLayout& streams) const;
    bool ChannelsMatchFormats(const VertexFormatLayout& formats) const;
    VertexStreamLayout GetStreamLayout() const;
    VertexFormatLayout GetFormatLayout() const;

    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }

    // Start of a channel's first vertex, or null when absent or unallocated.
    void* GetChannelPointer(int channel) const;
    uint32_t GetChannelStride(int channel) const;
    template<class T>
    StrideIterator<T> MakeStrideIterator(int channel) const
    {
        return StrideIterator<T>(GetChannelPointer(channel), GetChannelStride(channel));
    }
    template<class T>
    StrideIterator<T> MakeEndIterator(int channel) const
    {
        return MakeStrideIterator<T>(channel) + m_VertexCount;
    }

    static const char* GetTypeString() { return "VertexData"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool AllocateBlock();
    template<class TransferFunction>
    void TransferReadData(TransferFunction& transfer);

    ChannelInfo m_Channels[kVertexChannelCount];
    StreamInfo m_Streams[kVertexStreamCount];
    uint32_t m_VertexSize;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint32_t m_DataSize;
};

// Copies and converts the masked channels of `count` vertices between two
// layouts. Same formats copy; float16 and byte convert to float32; any other
// pair logs "Unsupported conversion of vertex formats" and zero-fills the
// destination channel.
void CopyVertexChannels(uint32_t count, uint32_t channelMask, const StreamInfo* srcStreams,
                        const ChannelInfo* srcChannels, const uint8_t* srcData, const StreamInfo* dstStreams,
                        const ChannelInfo* dstChannels, uint8_t* dstData);
void CopyVertexChannels(uint32_t count, uint32_t channelMask, const VertexData& source, VertexData& destination);

// TransformVertices and StridedSource: Runtime/Math/TransformVertices.h.

template<>
struct SerializeTraits<ChannelInfo>
{
    typedef ChannelInfo value_type;
    static const char* GetTypeString() { return "ChannelInfo"; }
    static bool MightContainPPtr() { return false; }
    static size_t MinStreamSize() { return 4; }
    static const bool kIsBasicType = false;
    static const bool kAlignAfterArray = false;
    template<class TransferFunction>
    static void Transfer(ChannelInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.stream, "stream");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.format, "format");
        transfer.Transfer(data.dimension, "dimension");
    }
};

template<>
struct SerializeTraits<StreamInfo>
{
    typedef StreamInfo value_type;
    static const char* GetTypeString() { return "StreamInfo"; }
    static bool MightContainPPtr() { return false; }
    static size_t MinStreamSize() { return 12; }
    static const bool kIsBasicType = false;
    static const bool kAlignAfterArray = false;
    template<class TransferFunction>
    static void Transfer(StreamInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.channelMask, "channelMask");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.stride, "stride");
        transfer.Transfer(data.dividerOp, "dividerOp");
        transfer.Transfer(data.frequency, "frequency");
    }
};

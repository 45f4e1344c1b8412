/*
 * Computes vertex layouts, owns the block they describe, and moves vertex data between layouts and
 * in and out of serialized form. ComputeLayout is the one place that derives offsets, strides and
 * the total size; Resize and TransferReadData both call it before they touch the block. Resize
 * then either grows the block in place or builds a new one and lets CopyVertexChannels carry the
 * shared channels across, widening half floats and signed bytes through HalfToFloat and a
 * division. The layout members and m_Data are separate state: a layout may exist without a block,
 * so code here tests m_Data before reading vertices.
 */
#include "Runtime/Filters/Mesh/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// One stream interleaves all six channels; the other three stay empty.
const VertexStreamLayout kStreamLayoutSingle = {{0x3F, 0, 0, 0}};
// 0x23 puts position, normal and tangent (bits 0, 1 and 5) in stream 0, and 0x1C puts colour and
// both UV sets (bits 2, 3 and 4) in stream 1. Together they cover all six channels without
// overlap, which a stream layout has to do for no channel to be dropped or placed twice.
const VertexStreamLayout kStreamLayoutSkinned = {{0x23, 0x1C, 0, 0}};
// Entries are indexed by channel number, so their order must follow VertexChannel. Colour has
// dimension 1 because the packed colour counts as one component.
const VertexFormatLayout kFormatLayoutFloat = {{{kVertexFormatFloat32, 3},
                                                {kVertexFormatFloat32, 3},
                                                {kVertexFormatColor32, 1},
                                                {kVertexFormatFloat32, 2},
                                                {kVertexFormatFloat32, 2},
                                                {kVertexFormatFloat32, 4}}};
// The normal takes four halves, 8 bytes, where three would take 6 and leave the channels after it
// off a four-byte boundary. Positions stay in full floats.
const VertexFormatLayout kFormatLayoutHalf = {{{kVertexFormatFloat32, 3},
                                               {kVertexFormatFloat16, 4},
                                               {kVertexFormatColor32, 1},
                                               {kVertexFormatFloat16, 2},
                                               {kVertexFormatFloat16, 2},
                                               {kVertexFormatFloat16, 4}}};
// Normal and tangent shrink to four signed bytes each, read back as value / 127.
const VertexFormatLayout kFormatLayoutHalfByte = {{{kVertexFormatFloat32, 3},
                                                   {kVertexFormatByte, 4},
                                                   {kVertexFormatColor32, 1},
                                                   {kVertexFormatFloat16, 2},
                                                   {kVertexFormatFloat16, 2},
                                                   {kVertexFormatByte, 4}}};

namespace
{
const char* const kUnsupportedConversion = "Unsupported conversion of vertex formats";

// Rounds up to a multiple of any non-zero alignment: RoundUp(72, 16) is 87 / 16 * 16 = 80. The sum
// must not pass 32 bits, so callers have to limit the value first.
uint32_t RoundUp(uint32_t value, uint32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace

// Rebuilds the bits of a float: the sign moves up 16 places, the exponent is rebiased from 15 to
// 127 and the mantissa gains 13 low zero bits. 0x3C00 has exponent 15, which becomes 127, giving
// 1.0. Every half has an exact float value, so no rounding is needed.
float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // Subnormal: normalise into the single-precision range.
            int e = -1;
            // Shifts until the leading one reaches bit 10, counting the extra shifts in e. The
            // smallest subnormal, 0x0001, takes ten shifts, so e ends at 9 and the exponent field
            // is 127 - 15 - 9 = 103, which is 2^-24. The zero mantissa was handled above; here it
            // would loop forever.
            do
            {
                e++;
                mantissa <<= 1;
            } while ((mantissa & 0x400u) == 0);
            // The leading one is masked off because a normal float implies it.
            bits = sign | (uint32_t(127 - 15 - e) << 23) | ((mantissa & 0x3FFu) << 13);
        }
    }
    else if (exponent == 0x1F)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    float result;
    memcpy(&result, &bits, 4);
    return result;
}

// Splits the float into its fields and handles four ranges in turn: infinity and NaN, too large,
// subnormal or zero, and normal. The order matters, since each step relies on the earlier ranges
// having returned.
uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000u);
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // A NaN keeps its top mantissa bits and gets bit 0x200 set; without it, a NaN whose set bits
    // are all among the 13 dropped ones would turn into infinity.
    if (exponent == 0xFF)
        return uint16_t(sign | 0x7C00u | (mantissa != 0 ? 0x200u | (mantissa >> 13) : 0u));
    const int e = int(exponent) - 127 + 15;
    if (e >= 0x1F)
        return uint16_t(sign | 0x7C00u);
    if (e <= 0)
    {
        // Below 2^-25, half of the smallest subnormal, the value rounds to a zero that keeps its
        // sign.
        if (e < -10)
            return sign;
        // The implied leading one is made explicit, because a subnormal half has none. For 2^-15,
        // e is 0 and the shift 14, so 0x800000 becomes 0x200.
        const uint32_t m = mantissa | 0x800000u;
        const int shift = 14 - e;
        uint32_t half = m >> shift;
        const uint32_t rest = m & ((1u << shift) - 1u);
        const uint32_t halfway = 1u << (shift - 1);
        // Ties go to the even result. A carry out of 0x3FF gives 0x400, which is the smallest
        // normal half, so it needs no special case.
        if (rest > halfway || (rest == halfway && (half & 1u)))
            half++;
        return uint16_t(sign | half);
    }
    uint32_t half = (uint32_t(e) << 10) | (mantissa >> 13);
    // The 13 dropped bits decide the rounding, with 0x1000 as the exact tie. 65520.0 gives 0x7BFF
    // with a tie; that is odd, so it rounds up to 0x7C00, infinity.
    const uint32_t rest = mantissa & 0x1FFFu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u)))
        half++; // may carry into the exponent, up to infinity: correct rounding
    return uint16_t(sign | half);
}

// m_Data is already null through its member initialiser, so Clear finds no block to free and only
// gives the remaining members defined values.
VertexData::VertexData(const VertexData& other)
{
    Clear();
    *this = other;
}

// Makes a deep copy: the layout is copied as it is and the vertex bytes go into a block of this
// object's own. A source without a block passes on its layout alone.
VertexData& VertexData::operator=(const VertexData& other)
{
    // Self-assignment has to leave here, because Clear would free the very block that is to be
    // copied.
    if (this == &other)
        return *this;
    Clear();
    memcpy(m_Channels, other.m_Channels, sizeof(m_Channels));
    memcpy(m_Streams, other.m_Streams, sizeof(m_Streams));
    m_VertexSize = other.m_VertexSize;
    m_CurrentChannels = other.m_CurrentChannels;
    m_VertexCount = other.m_VertexCount;
    m_DataSize = other.m_DataSize;
    // AllocateBlock takes its size from m_DataSize, so the sizes must be copied before this call.
    if (other.m_Data != nullptr && AllocateBlock())
        memcpy(m_Data, other.m_Data, m_DataSize);
    return *this;
}

VertexData::~VertexData()
{
    Deallocate();
}

void VertexData::Clear()
{
    Deallocate();
    for (ChannelInfo& channel : m_Channels)
        channel = ChannelInfo();
    for (StreamInfo& stream : m_Streams)
        stream = StreamInfo();
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
}

// Packs each stream's channels in channel order without gaps and starts each stream on a 16-byte
// boundary. With the skinned streams, float formats, position, normal and UV0 and 3 vertices,
// stream 0 has stride 24 and 72 bytes; stream 1 has stride 8, starts at 80 and ends at 104, so
// m_DataSize is 104 and m_VertexSize 32.
void VertexData::ComputeLayout(uint32_t channelMask, uint32_t vertexCount, const VertexStreamLayout& streams,
                               const VertexFormatLayout& formats)
{
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    // Kept in 64 bits so that stride times vertex count cannot wrap before the size test at the
    // end.
    uint64_t offset = 0;
    for (int s = 0; s < kVertexStreamCount; s++)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        // A requested channel that no stream lists is dropped, so m_CurrentChannels can end up
        // smaller than channelMask.
        const uint32_t mask = streams.channelMasks[s] & channelMask & kVertexChannelMaskAll;
        if (mask == 0)
            continue;
        stream.channelMask = mask;
        m_CurrentChannels |= mask;
        uint32_t stride = 0;
        for (int c = 0; c < kVertexChannelCount; c++)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Channels[c];
            channel.stream = uint8_t(s);
            channel.offset = uint8_t(stride);
            channel.format = formats.channels[c].format;
            channel.dimension = formats.channels[c].dimension;
            stride += uint32_t(channel.dimension) * uint32_t(GetVertexFormatByteSize(channel.format));
        }
        stream.stride = uint8_t(stride);
        // The clamp keeps RoundUp from wrapping. 0xFFFFFFF0 is itself a multiple of 16, so a later
        // stream that adds any bytes still ends past the limit and is caught below.
        stream.offset = uint32_t(RoundUp(uint32_t(std::min<uint64_t>(offset, 0xFFFFFFF0u)), kVertexStreamAlignment));
        offset = uint64_t(stream.offset) + uint64_t(stride) * vertexCount;
        m_VertexSize += stride;
    }
    // HasChannel looks only at the dimension, so entries left from an earlier layout must be
    // reset.
    for (int c = 0; c < kVertexChannelCount; c++)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    // Layouts past 4 GiB cannot be held: callers test GetDataSize against the
    // 64-bit total through Resize, which refuses them.
    m_DataSize = offset > 0xFFFFFFF0u ? 0xFFFFFFFFu : uint32_t(offset);
}

// Sizes the block from m_DataSize and clears only the padding; the caller must fill the vertex
// bytes. It overwrites m_Data without freeing it, so an old block has to be released or saved
// first. A layout of zero bytes still gets a block for the padding.
bool VertexData::AllocateBlock()
{
    m_Data = static_cast<uint8_t*>(
        TAVRO_MALLOC_ALIGNED(kMemVertexData, size_t(m_DataSize) + kVertexDataPadding, kVertexDataAlignment));
    if (m_Data != nullptr)
        memset(m_Data + m_DataSize, 0, kVertexDataPadding);
    return m_Data != nullptr;
}

bool VertexData::Resize(uint32_t vertexCount, uint32_t channelMask, const VertexStreamLayout& streams,
                        const VertexFormatLayout& formats)
{
    // ComputeLayout overwrites the members, yet the old layout is still needed to restore them on
    // failure and to read the old block during conversion.
    ChannelInfo oldChannels[kVertexChannelCount];
    StreamInfo oldStreams[kVertexStreamCount];
    memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const uint32_t oldSize = m_DataSize;
    const uint32_t oldVertexSize = m_VertexSize;
    uint8_t* oldData = m_Data;

    ComputeLayout(channelMask, vertexCount, streams, formats);
    // 0xFFFFFFFF is ComputeLayout's mark for a layout that is too large. The block has not been
    // touched yet, so restoring the members leaves the object as it was.
    if (m_DataSize == 0xFFFFFFFFu)
    {
        ErrorString(FormatToString("Vertex data of %u vertices is too large", vertexCount));
        memcpy(m_Channels, oldChannels, sizeof(oldChannels));
        memcpy(m_Streams, oldStreams, sizeof(oldStreams));
        m_CurrentChannels = oldMask;
        m_VertexCount = oldCount;
        m_DataSize = oldSize;
        m_VertexSize = oldVertexSize;
        return false;
    }

    // With equal channels and streams every vertex keeps its place and the bytes can stay. Stream
    // offsets are compared too, so a new vertex count that moves the second stream takes the
    // slower path below.
    if (oldData != nullptr && memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0 &&
        memcmp(oldStreams, m_Streams, sizeof(oldStreams)) == 0)
    {
        m_Data = static_cast<uint8_t*>(TAVRO_REALLOC_ALIGNED(kMemVertexData, oldData,
                                                             size_t(m_DataSize) + kVertexDataPadding,
                                                             kVertexDataAlignment));
        memset(m_Data + m_DataSize, 0, kVertexDataPadding);
        // Only the added tail is cleared: going from 10 to 12 vertices of 24 bytes clears bytes
        // 240 to 287.
        if (m_DataSize > oldSize)
            memset(m_Data + oldSize, 0, m_DataSize - oldSize);
        return true;
    }

    m_Data = nullptr;
    AllocateBlock();
    // New vertices and channels start as zero bytes: callers fill their
    // defaults, and nothing uninitialised ever reaches the device.
    memset(m_Data, 0, m_DataSize);
    if (oldData != nullptr)
    {
        // Must run before the old block is freed. Only channels present in both layouts are
        // copied; new ones keep the zeros from above.
        CopyVertexChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels,
                           oldData, m_Streams, m_Channels, m_Data);
        TAVRO_FREE(kMemVertexData, oldData);
    }
    return true;
}

// Resetting the pointer makes a second call do nothing. m_DataSize keeps its value, so a non-zero
// size does not prove that a block exists.
void VertexData::Deallocate()
{
    if (m_Data != nullptr)
        TAVRO_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
}

// Exchanges ownership of the blocks without copying vertices; pointers and iterators taken earlier
// now refer to the other object's data. A new member has to be added here as well.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

// Tests for a subset, not equality: a stream holding 0x03 fits an allowed 0x23, while 0x08 in that
// stream does not.
bool VertexData::StreamsFitLayout(const VertexStreamLayout& streams) const
{
    for (int s = 0; s < kVertexStreamCount; s++)
        if ((m_Streams[s].channelMask & ~streams.channelMasks[s]) != 0)
            return false;
    return true;
}

// Absent channels are not compared, so data without channels matches any format layout.
bool VertexData::ChannelsMatchFormats(const VertexFormatLayout& formats) const
{
    for (int c = 0; c < kVertexChannelCount; c++)
        if (HasChannel(c) && (m_Channels[c].format != formats.channels[c].format ||
                              m_Channels[c].dimension != formats.channels[c].dimension))
            return false;
    return true;
}

// Lists only the channels present now. Passing the result to Resize with a wider mask drops the
// added channels unless they are first put into a stream.
VertexStreamLayout VertexData::GetStreamLayout() const
{
    VertexStreamLayout layout;
    for (int s = 0; s < kVertexStreamCount; s++)
        layout.channelMasks[s] = m_Streams[s].channelMask;
    return layout;
}

// An absent channel comes back with its reset entry, so its format and dimension must be filled in
// before this layout is used to add it.
VertexFormatLayout VertexData::GetFormatLayout() const
{
    VertexFormatLayout layout;
    for (int c = 0; c < kVertexChannelCount; c++)
    {
        layout.channels[c].format = m_Channels[c].format;
        layout.channels[c].dimension = m_Channels[c].dimension;
    }
    return layout;
}

// The range test has to come before HasChannel, which indexes the array unchecked. The pointer
// goes stale when Resize or Deallocate replaces or frees the block.
void* VertexData::GetChannelPointer(int channel) const
{
    if (m_Data == nullptr || channel < 0 || channel >= kVertexChannelCount || !HasChannel(channel))
        return nullptr;
    const ChannelInfo& info = m_Channels[channel];
    return m_Data + m_Streams[info.stream].offset + info.offset;
}

// An absent channel yields stride 0 along with a null pointer, so its begin and end iterators are
// equal and a loop over it runs zero times.
uint32_t VertexData::GetChannelStride(int channel) const
{
    if (channel < 0 || channel >= kVertexChannelCount || !HasChannel(channel))
        return 0;
    return m_Streams[m_Channels[channel].stream].stride;
}

// Works channel by channel, stepping through each side with its own stride. Both blocks must hold
// at least `count` vertices and must not overlap, since the copies use memcpy.
void CopyVertexChannels(uint32_t count, uint32_t channelMask, const StreamInfo* srcStreams,
                        const ChannelInfo* srcChannels, const uint8_t* srcData, const StreamInfo* dstStreams,
                        const ChannelInfo* dstChannels, uint8_t* dstData)
{
    for (int c = 0; c < kVertexChannelCount; c++)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& src = srcChannels[c];
        const ChannelInfo& dst = dstChannels[c];
        // A masked channel that is missing on either side is skipped, and the destination is not
        // written.
        if (src.dimension == 0 || dst.dimension == 0)
            continue;
        const uint32_t srcStride = srcStreams[src.stream].stride;
        const uint32_t dstStride = dstStreams[dst.stream].stride;
        const uint8_t* in = srcData + srcStreams[src.stream].offset + src.offset;
        uint8_t* out = dstData + dstStreams[dst.stream].offset + dst.offset;
        const uint32_t dstBytes = uint32_t(dst.dimension) * uint32_t(GetVertexFormatByteSize(dst.format));
        if (src.format == dst.format)
        {
            const uint32_t srcBytes = uint32_t(src.dimension) * uint32_t(GetVertexFormatByteSize(src.format));
            const uint32_t bytes = std::min(srcBytes, dstBytes);
            // The common sizes have their own loops because a constant size lets the compiler turn
            // memcpy into plain moves.
            switch (bytes)
            {
            case 12:
                for (uint32_t i = 0; i < count; i++, in += srcStride, out += dstStride)
                    memcpy(out, in, 12);
                break;
            case 8:
                for (uint32_t i = 0; i < count; i++, in += srcStride, out += dstStride)
                    memcpy(out, in, 8);
                break;
            case 4:
                for (uint32_t i = 0; i < count; i++, in += srcStride, out += dstStride)
                    memcpy(out, in, 4);
                break;
            default:
                for (uint32_t i = 0; i < count; i++, in += srcStride, out += dstStride)
                {
                    memcpy(out, in, bytes);
                    if (dstBytes > bytes)
                        memset(out + bytes, 0, dstBytes - bytes);
                }
                break;
            }
        }
        else if (src.format == kVertexFormatFloat16 && dst.format == kVertexFormatFloat32)
        {
            // Extra source components are dropped: a four-half normal read into three floats
            // converts three values and writes 12 bytes.
            const int n = std::min(src.dimension, dst.dimension);
            for (uint32_t i = 0; i < count; i++, in += srcStride, out += dstStride)
            {
                // Components the source lacks stay 0 in the output.
                float values[4] = {0, 0, 0, 0};
                for (int k = 0; k < n; k++)
                {
                    uint16_t half;
                    memcpy(&half, in + 2 * k, 2);
                    values[k] = HalfToFloat(half);
                }
                memcpy(out, values, 4u * dst.dimension);
            }
        }
        else if (src.format == kVertexFormatByte && dst.format == kVertexFormatFloat32)
        {
            const int n = std::min(src.dimension, dst.dimension);
            for (uint32_t i = 0; i < count; i++, in += srcStride, out += dstStride)
            {
                float values[4] = {0, 0, 0, 0};
                // 127 maps to 1 and -127 to -1; -128 would give about -1.008, so it is clamped to
                // -1.
                for (int k = 0; k < n; k++)
                    values[k] = std::max(float(int8_t(in[k])) / 127.0f, -1.0f);
                memcpy(out, values, 4u * dst.dimension);
            }
        }
        else
        {
            // Logged once per channel, not per vertex. Narrowing ends here too: a Resize from
            // kFormatLayoutFloat to kFormatLayoutHalf keeps positions and colours but zeroes
            // normals, UVs and tangents.
            ErrorString(kUnsupportedConversion);
            // A channel that cannot be converted reads as zeros, never as
            // leftover memory.
            for (uint32_t i = 0; i < count; i++, out += dstStride)
                memset(out, 0, dstBytes);
        }
    }
}

// Does nothing when either side has no block. `count` is not checked against the vertex counts, so
// the caller must pass no more than the smaller one.
void CopyVertexChannels(uint32_t count, uint32_t channelMask, const VertexData& source, VertexData& destination)
{
    if (source.GetDataPtr() == nullptr || destination.GetDataPtr() == nullptr)
        return;
    CopyVertexChannels(count, channelMask, source.GetStreams(), source.GetChannels(), source.GetDataPtr(),
                       destination.GetStreams(), destination.GetChannels(), destination.GetDataPtr());
}

// Reads the description into locals, checks it, computes a fresh layout from it, and only then
// allocates and reads the vertex bytes. The fields must be read in the order Transfer writes them.
template<class TransferFunction>
void VertexData::TransferReadData(TransferFunction& transfer)
{
    UInt32 currentChannels = 0;
    UInt32 vertexCount = 0;
    std::vector<ChannelInfo> channels;
    std::vector<StreamInfo> streams;
    transfer.Transfer(currentChannels, "m_CurrentChannels");
    transfer.Transfer(vertexCount, "m_VertexCount");
    transfer.Transfer(channels, "m_Channels");
    transfer.Transfer(streams, "m_Streams");
    SInt32 byteSize = 0;
    transfer.TransferTypeless(&byteSize, "m_DataSize", kHideInEditorMask);

    Deallocate();
    Clear();

    // The stored layout is rebuilt, never trusted: formats, dimensions and
    // the byte count must agree with the layout they describe.
    std::string problem;
    VertexStreamLayout streamLayout = {{0, 0, 0, 0}};
    // Starts from the float formats, which the branch without stream masks uses unchanged.
    VertexFormatLayout formatLayout = kFormatLayoutFloat;
    uint32_t mask = 0;
    // Any other number of streams leaves the mask at 0 and is handled like data without stream
    // masks.
    if (streams.size() == kVertexStreamCount)
        for (int s = 0; s < kVertexStreamCount; s++)
        {
            streamLayout.channelMasks[s] = streams[s].channelMask;
            mask |= streams[s].channelMask;
        }
    if (mask != 0)
    {
        if (channels.size() != kVertexChannelCount)
            problem = FormatToString("%d channels instead of 6", int(channels.size()));
        else if ((mask & ~uint32_t(kVertexChannelMaskAll)) != 0)
            problem = FormatToString("channel mask 0x%x", mask);
        else
        {
            // Collects the channels met so far. Masks 0x23 and 0x21 would share position and
            // tangent, and ComputeLayout would keep only the later stream's entry for them.
            uint32_t seen = 0;
            for (int s = 0; s < kVertexStreamCount && problem.empty(); s++)
            {
                if ((streamLayout.channelMasks[s] & seen) != 0)
                    problem = "a channel in two streams";
                seen |= streamLayout.channelMasks[s];
            }
            for (int c = 0; c < kVertexChannelCount && problem.empty(); c++)
            {
                if ((mask & (1u << c)) == 0)
                    continue;
                // The format has to be checked before ComputeLayout asks for its byte size.
                if (channels[c].format >= kVertexFormatCount)
                    problem = FormatToString("format %d of channel %d", channels[c].format, c);
                else if (channels[c].dimension == 0 || channels[c].dimension > 4)
                    problem = FormatToString("dimension %d of channel %d", channels[c].dimension, c);
                formatLayout.channels[c].format = channels[c].format;
                formatLayout.channels[c].dimension = channels[c].dimension;
            }
        }
    }
    else
    {
        // Without stream masks, the stored channel mask is laid out as a single float stream. The
        // byte count check below still applies: position and normal for 10 vertices must come with
        // exactly 240 bytes.
        streamLayout = kStreamLayoutSingle;
        mask = currentChannels & kVertexChannelMaskAll;
    }

    // Vertices without any channel would claim a count no data backs.
    if (problem.empty() && mask == 0 && vertexCount != 0)
        problem = FormatToString("%u vertices without channels", vertexCount);
    if (problem.empty())
    {
        // Offsets and strides from the stored streams are not used; they are computed anew here.
        ComputeLayout(mask, vertexCount, streamLayout, formatLayout);
        if (m_DataSize == 0xFFFFFFFFu)
            problem = FormatToString("%u vertices overflow the data size", vertexCount);
        else if (byteSize < 0 || uint32_t(byteSize) != m_DataSize)
            problem = FormatToString("%d data bytes for a layout of %u", byteSize, m_DataSize);
    }
    if (!problem.empty() || transfer.HasFailed())
    {
        if (!transfer.HasFailed())
            ErrorString("Vertex data is damaged (" + problem + "); the mesh is left without vertices");
        // The payload call is made on this path as well, with a negative size turned into 0, so
        // each path issues the same sequence of transfers.
        transfer.TransferTypelessData(byteSize > 0 ? byteSize : 0, nullptr);
        Clear();
        return;
    }
    if (!AllocateBlock())
    {
        transfer.TransferTypelessData(byteSize, nullptr);
        Clear();
        return;
    }
    transfer.TransferTypelessData(byteSize, m_Data);
    // A failed read may have filled only part of the block, and AllocateBlock clears just the
    // padding, so the whole block is dropped.
    if (transfer.HasFailed())
    {
        Deallocate();
        Clear();
    }
}

template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    // if constexpr discards the other branch for each transfer type, so reading and writing never
    // compile into the same instance.
    if constexpr (TransferFunction::IsReading())
    {
        TransferReadData(transfer);
    }
    else
    {
        transfer.Transfer(m_CurrentChannels, "m_CurrentChannels");
        transfer.Transfer(m_VertexCount, "m_VertexCount");
        // Written as arrays with their own length, which is what lets the reader check the number
        // of channels and streams.
        std::vector<ChannelInfo> channels(m_Channels, m_Channels + kVertexChannelCount);
        std::vector<StreamInfo> streams(m_Streams, m_Streams + kVertexStreamCount);
        transfer.Transfer(channels, "m_Channels");
        transfer.Transfer(streams, "m_Streams");
        // Without a block the size is written as 0, whatever m_DataSize says, so it agrees with
        // the bytes that follow.
        SInt32 byteSize = m_Data != nullptr ? SInt32(m_DataSize) : 0;
        transfer.TransferTypeless(&byteSize, "m_DataSize", kHideInEditorMask);
        transfer.TransferTypelessData(byteSize, m_Data);
    }
}

// The template bodies live in this source file, so a further transfer type needs its own line here
// or its users fail to link.
template void VertexData::Transfer<BinaryTransferWriter>(BinaryTransferWriter&);
template void VertexData::Transfer<BinaryTransferReader>(BinaryTransferReader&);
template void VertexData::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);
template void VertexData::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);

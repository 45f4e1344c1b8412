/*
 * Packs floats, unsigned integers and unit quaternions into streams of fixed-width codes and
 * expands them again. Each pack method settles the code width, sizes a zeroed byte vector and
 * pushes the codes through BitWriter; the unpack methods read them back with BitReader, so both
 * sides must agree on widths and order. Integers come back exactly, while floats and quaternions
 * are rounded to the code step. HoldsItems is a separate check that the unpack methods do not make
 * themselves.
 */
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
UInt64 StreamBytes(UInt64 items, UInt64 bits)
{
    // Rounds up to whole bytes: 3 items of 5 bits are 15 bits, (15 + 7) / 8 = 2 bytes. The 64-bit
    // product keeps large counts from wrapping.
    return (items * bits + 7) / 8;
}

// Appends values least significant bit first.
class BitWriter
{
public:
    explicit BitWriter(std::vector<UInt8>& data) : m_Data(data), m_Bit(0) {}

    // Only sets bits, so the vector must already be full size and zeroed. Writing 5 in 3 bits at
    // bit 6 sets bit 6 of byte 0 and bit 0 of byte 1.
    void Write(UInt32 value, int bits)
    {
        for (int i = 0; i < bits; i++, m_Bit++)
            if ((value >> i) & 1u)
                m_Data[m_Bit >> 3] |= UInt8(1u << (m_Bit & 7));
    }

private:
    std::vector<UInt8>& m_Data;
    size_t m_Bit;
};

// Reads what BitWriter wrote; bits past the data read as 0, so a vector
// whose sizes disagree is never read past its bytes.
class BitReader
{
public:
    BitReader(const std::vector<UInt8>& data, UInt64 firstBit) : m_Data(data), m_Bit(firstBit) {}

    UInt32 Read(int bits)
    {
        UInt32 value = 0;
        for (int i = 0; i < bits; i++, m_Bit++)
        {
            // The position moves on even past the end, so one short vector does not shift the
            // values after it.
            UInt64 byte = m_Bit >> 3;
            if (byte < m_Data.size() && ((m_Data[byte] >> (m_Bit & 7)) & 1u))
                value |= 1u << i;
        }
        return value;
    }

private:
    const std::vector<UInt8>& m_Data;
    UInt64 m_Bit;
};

UInt32 MaxCode(int bits)
{
    // Shifting a 32-bit value by 32 is undefined, hence the special case. A width of 10 gives
    // 1023, a width of 0 gives 0.
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// trunc(clamp(t, 0, 1) * maxCode), the product in float as stored files
// were made; a NaN quotient (a range of 0, say) codes as 0.
UInt32 Quantize(float t, UInt32 maxCode)
{
    // Written as a negation because every comparison with NaN is false, which sends NaN here too.
    if (!(t > 0.0f))
        return 0;
    if (t >= 1.0f)
        return maxCode;
    float scaled = t * (float)maxCode;
    // Past 24 bits the float product can round up to 2^bits itself.
    return (double)scaled >= (double)maxCode ? maxCode : (UInt32)scaled;
}

// 5 needs 3 bits; 0 needs none.
int BitLength(UInt32 value)
{
    int bits = 0;
    while (value != 0)
    {
        bits++;
        value >>= 1;
    }
    return bits;
}

const float* FloatAt(const float* data, int chunk, int chunkStride, int item)
{
    // The stride counts bytes, not floats, so chunks can sit inside larger structs: with a stride
    // of 32, item 1 of chunk 2 is at byte 68.
    return reinterpret_cast<const float*>(reinterpret_cast<const UInt8*>(data) + (size_t)chunk * chunkStride) +
           item;
}
} // namespace

void PackedBitVector::PackFloats(const float* data, int itemCountInChunk, int chunkStride, int numChunks,
                                 int bitSize, bool widen)
{
    // The first ordinary value replaces both infinities; a NaN fails both comparisons and leaves
    // the range alone.
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (int chunk = 0; chunk < numChunks; chunk++)
        for (int item = 0; item < itemCountInChunk; item++)
        {
            float value = *FloatAt(data, chunk, chunkStride, item);
            if (value < minimum)
                minimum = value;
            if (value > maximum)
                maximum = value;
        }
    m_Range = maximum - minimum;
    // Keeps the step size roughly independent of the range: 10 bits become 13 for a range of 5 and
    // 8 for a range of 0.2. The test keeps zero and infinite ranges away from the logarithm and
    // the cast to int.
    if (widen && m_Range > 0.0f && std::isfinite(m_Range))
        bitSize += (int)std::ceil(std::log2(m_Range));
    if (bitSize > 32)
        bitSize = 32;
    if (bitSize < 0)
        bitSize = 0;
    m_Start = minimum;
    m_BitSize = (UInt8)bitSize;
    m_NumItems = (UInt32)(itemCountInChunk * numChunks);
    m_Data.assign((size_t)StreamBytes(m_NumItems, (UInt64)bitSize), 0);

    // For values from -1 to 3 in 8 bits, 0 becomes 0.25 * 255 = 63.75, stored as 63, and unpacks
    // to about -0.012. When all values are equal the quotient is 0 / 0, which codes as 0 and
    // unpacks to the start.
    UInt32 maxCode = MaxCode(bitSize);
    BitWriter writer(m_Data);
    for (int chunk = 0; chunk < numChunks; chunk++)
        for (int item = 0; item < itemCountInChunk; item++)
            writer.Write(Quantize((*FloatAt(data, chunk, chunkStride, item) - m_Start) / m_Range, maxCode), bitSize);
}

void PackedBitVector::UnpackFloats(float* data, int itemCountInChunk, int chunkStride, int start, int numChunks) const
{
    if (itemCountInChunk <= 0 || start < 0)
        return;
    // The width may come from a file, and the shifts work on 32-bit values, so it is capped.
    int bits = m_BitSize > 32 ? 32 : m_BitSize;
    // Only whole chunks count: 10 items from start 2 in chunks of 3 give 2 chunks and leave 2
    // items out. A start past the end gives 0 instead of wrapping.
    if (numChunks == -1)
        numChunks = (int)((m_NumItems > (UInt32)start ? m_NumItems - (UInt32)start : 0) / (UInt32)itemCountInChunk);
    UInt32 maxCode = MaxCode(bits);
    BitReader reader(m_Data, (UInt64)start * (UInt64)bits);
    for (int chunk = 0; chunk < numChunks; chunk++)
    {
        float* out = reinterpret_cast<float*>(reinterpret_cast<UInt8*>(data) + (size_t)chunk * chunkStride);
        for (int item = 0; item < itemCountInChunk; item++)
        {
            UInt32 code = reader.Read(bits);
            // With no bits there is no step: every item is the start.
            out[item] = maxCode == 0 ? m_Start : m_Start + (float)code * m_Range / (float)maxCode;
        }
    }
}

void PackedBitVector::PackInts(const UInt32* data, int count)
{
    // For 3, 9 and 4 the largest needs 4 bits, so 12 bits take 2 bytes. If all values are 0, the
    // width is 0 and no data is stored.
    UInt32 largest = 0;
    for (int i = 0; i < count; i++)
        if (data[i] > largest)
            largest = data[i];
    int bits = BitLength(largest);
    m_NumItems = count > 0 ? (UInt32)count : 0;
    m_BitSize = (UInt8)bits;
    m_Data.assign((size_t)StreamBytes(m_NumItems, (UInt64)bits), 0);
    BitWriter writer(m_Data);
    for (int i = 0; i < count; i++)
        writer.Write(data[i], bits);
}

void PackedBitVector::UnpackInts(UInt32* data) const
{
    // The caller's array must have room for m_NumItems values.
    int bits = m_BitSize > 32 ? 32 : m_BitSize;
    BitReader reader(m_Data, 0);
    for (UInt32 i = 0; i < m_NumItems; i++)
        data[i] = reader.Read(bits);
}

bool PackedBitVector::HoldsItems() const
{
    // Spare bytes at the end are accepted; only too few fail.
    return m_BitSize <= 32 && (UInt64)m_Data.size() >= StreamBytes(m_NumItems, m_BitSize);
}

void QuatBitVector::Pack(const Quaternionf* data, int count)
{
    m_NumItems = count > 0 ? (UInt32)count : 0;
    // 3 + 9 + 10 + 10 bits make exactly 4 bytes per quaternion.
    m_Data.assign((size_t)m_NumItems * 4, 0);
    BitWriter writer(m_Data);
    for (int i = 0; i < count; i++)
    {
        const Quaternionf& q = data[i];
        int largest = 0;
        for (int c = 1; c < 4; c++)
            if (std::fabs(q[c]) > std::fabs(q[largest]))
                largest = c;
        // Bit 2 holds the sign: a negative component 3 gives the header 7. On a tie in magnitude
        // the lower index wins.
        writer.Write((UInt32)largest | (q[largest] < 0.0f ? 4u : 0u), 3);
        for (int c = 0; c < 4; c++)
        {
            if (c == largest)
                continue;
            int bits = c == (largest + 1) % 4 ? 9 : 10;
            // Maps -1..1 onto 0..1 before coding: 0 in 10 bits becomes 511, which unpacks to about
            // -0.001.
            writer.Write(Quantize((q[c] + 1.0f) * 0.5f, MaxCode(bits)), bits);
        }
    }
}

void QuatBitVector::Unpack(Quaternionf* data) const
{
    BitReader reader(m_Data, 0);
    for (UInt32 i = 0; i < m_NumItems; i++)
    {
        UInt32 header = reader.Read(3);
        int largest = (int)(header & 3u);
        Quaternionf& q = data[i];
        float sum = 0.0f;
        for (int c = 0; c < 4; c++)
        {
            if (c == largest)
                continue;
            // Must be the same choice of width as in Pack, or every later component is read from
            // the wrong bit.
            int bits = c == (largest + 1) % 4 ? 9 : 10;
            q[c] = (float)reader.Read(bits) / ((float)MaxCode(bits) * 0.5f) - 1.0f;
            sum += q[c] * q[c];
        }
        // Quantised components can square to a little more than 1; the
        // rebuilt one is then 0, never the root of a negative number.
        float rest = 1.0f - sum;
        q[largest] = std::sqrt(rest > 0.0f ? rest : 0.0f);
        // The root is never negative, so the sign comes from the header.
        if (header & 4u)
            q[largest] = -q[largest];
    }
}

bool QuatBitVector::HoldsItems() const
{
    return (UInt64)m_Data.size() >= (UInt64)m_NumItems * 4;
}

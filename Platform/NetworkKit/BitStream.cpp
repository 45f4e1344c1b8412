/*
 * Packs and unpacks values at single-bit granularity in a growing byte vector. Every write goes
 * through WriteBit, WriteBits or the aligned path of WriteBytes, and these keep two rules the
 * others rely on: the vector holds just enough bytes for m_BitCount, and the unused low bits of
 * its last byte are 0. Reads move m_ReadOffset separately and never change the bytes. The string
 * functions at the end are built on the public calls and rewind the stream themselves when a
 * decode fails.
 */
#include "Platform/NetworkKit/BitStream.h"

#include <cstring>

namespace NetworkKit
{

// Whole bytes are counted, so padding becomes readable: 13 bits sent as 2 bytes come back as a
// 16-bit stream.
BitStream::BitStream(const void* data, size_t byteCount)
    : m_Data(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + byteCount),
      m_BitCount(int(byteCount * 8))
{
}

void BitStream::Reset()
{
    m_Data.clear();
    m_BitCount = 0;
    m_ReadOffset = 0;
}

void BitStream::WriteBit(bool bit)
{
    // A zeroed byte is appended only on a byte boundary, so a 0 bit needs no store and a 1 bit can
    // simply be ORed in.
    if ((m_BitCount & 7) == 0)
        m_Data.push_back(0);
    if (bit)
        m_Data[size_t(m_BitCount) >> 3] |= uint8_t(0x80 >> (m_BitCount & 7));
    ++m_BitCount;
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadOffset >= m_BitCount)
        return false;
    bit = ReadBitAt(m_ReadOffset++);
    return true;
}

void BitStream::WriteBits(const uint8_t* data, int bitCount, bool rightAligned)
{
    for (int byte = 0; bitCount > 0; ++byte, bitCount -= 8)
    {
        int bits = bitCount < 8 ? bitCount : 8;
        uint8_t value = data[byte];
        // A partial byte gives its low bits when right-aligned, its high
        // bits otherwise; either way most significant first.
        if (bits < 8)
            value = rightAligned ? uint8_t(value << (8 - bits)) : uint8_t(value & (0xFF << (8 - bits)));
        // The piece may straddle two bytes. With 6 bits used and the 4 bits 1011, value is 0xB0:
        // the last byte gains 0xB0 >> 6 = 0x02 and a new byte 0xC0 takes the other two bits.
        int used = m_BitCount & 7;
        if (used == 0)
        {
            m_Data.push_back(value);
        }
        else
        {
            m_Data.back() |= uint8_t(value >> used);
            if (used + bits > 8)
                m_Data.push_back(uint8_t(value << (8 - used)));
        }
        m_BitCount += bits;
    }
}

bool BitStream::ReadBits(uint8_t* out, int bitCount, bool rightAligned)
{
    if (bitCount < 0 || GetNumberOfUnreadBits() < bitCount)
        return false;
    for (int byte = 0; bitCount > 0; ++byte, bitCount -= 8)
    {
        int bits = bitCount < 8 ? bitCount : 8;
        size_t at = size_t(m_ReadOffset) >> 3;
        int shift = m_ReadOffset & 7;
        // The next eight bits, high-aligned; the stream's spare bits are 0.
        unsigned window = unsigned(m_Data[at]) << 8;
        // The second byte is fetched only when the piece reaches into it; at the end of the stream
        // it may not exist.
        if (shift + bits > 8)
            window |= m_Data[at + 1];
        // Reading 4 bits at offset 6 from 02 C0 gives window 0x02C0, then 0xB0 after the shifts
        // and the mask, and 0x0B when right-aligned.
        uint8_t value = uint8_t((window << shift) >> 8);
        value = uint8_t(value & (0xFF << (8 - bits)));
        if (bits < 8 && rightAligned)
            value = uint8_t(value >> (8 - bits));
        out[byte] = value;
        m_ReadOffset += bits;
    }
    return true;
}

bool BitStream::IgnoreBits(int bitCount)
{
    if (bitCount < 0 || GetNumberOfUnreadBits() < bitCount)
        return false;
    m_ReadOffset += bitCount;
    return true;
}

void BitStream::SetReadOffset(int bitOffset)
{
    // Offsets outside the stream are clamped to its ends, so the unread count cannot become
    // negative here.
    m_ReadOffset = bitOffset < 0 ? 0 : (bitOffset > m_BitCount ? m_BitCount : bitOffset);
}

void BitStream::WriteBytes(const void* data, size_t byteCount)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if ((m_BitCount & 7) == 0)
    {
        m_Data.insert(m_Data.end(), bytes, bytes + byteCount);
        m_BitCount += int(byteCount * 8);
        return;
    }
    for (size_t i = 0; i < byteCount; ++i)
        WriteBits(bytes + i, 8);
}

bool BitStream::ReadBytes(void* out, size_t byteCount)
{
    if (size_t(GetNumberOfUnreadBits()) < byteCount * 8)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(out);
    if ((m_ReadOffset & 7) == 0)
    {
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (byteCount != 0)
            std::memcpy(bytes, m_Data.data() + (m_ReadOffset >> 3), byteCount);
        m_ReadOffset += int(byteCount * 8);
        return true;
    }
    for (size_t i = 0; i < byteCount; ++i)
        ReadBits(bytes + i, 8);
    return true;
}

// Goes bit by bit because the two streams may sit at different positions within a byte. The other
// stream's read offset stays where it was.
void BitStream::WriteUnreadBitsOf(const BitStream& other)
{
    for (int offset = other.m_ReadOffset; offset < other.m_BitCount; ++offset)
        WriteBit(other.ReadBitAt(offset));
}

void BitStream::WriteUInt16(uint16_t value)
{
    uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
    WriteBits(bytes, 16);
}

void BitStream::WriteUInt32(uint32_t value)
{
    uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    WriteBits(bytes, 32);
}

void BitStream::WriteUInt64(uint64_t value)
{
    WriteUInt32(uint32_t(value >> 32));
    WriteUInt32(uint32_t(value));
}

void BitStream::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteUInt32(bits);
}

bool BitStream::ReadUInt16(uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadBits(bytes, 16))
        return false;
    value = uint16_t((bytes[0] << 8) | bytes[1]);
    return true;
}

bool BitStream::ReadUInt32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBits(bytes, 32))
        return false;
    value = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    return true;
}

bool BitStream::ReadUInt64(uint64_t& value)
{
    // Checked for both halves at once; otherwise a stream with 40 bits left would lose its first
    // 32 before the second read failed.
    if (GetNumberOfUnreadBits() < 64)
        return false;
    uint32_t high = 0, low = 0;
    ReadUInt32(high);
    ReadUInt32(low);
    value = (uint64_t(high) << 32) | low;
    return true;
}

bool BitStream::ReadInt32(int32_t& value)
{
    uint32_t bits;
    if (!ReadUInt32(bits))
        return false;
    value = int32_t(bits);
    return true;
}

bool BitStream::ReadFloat(float& value)
{
    uint32_t bits;
    if (!ReadUInt32(bits))
        return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

void StringEncode(const std::string& text, BitStream& stream, size_t maxLength, int)
{
    size_t length = text.size();
    // Zero is handled apart because maxLength - 1 would wrap round to a huge limit. An empty
    // string is still written, as a 16-bit zero.
    if (maxLength == 0)
        length = 0;
    else if (length > maxLength - 1)
        length = maxLength - 1;
    // The length field has 16 bits, so a larger maxLength cannot raise the limit beyond 65535
    // bytes.
    if (length > 0xFFFF)
        length = 0xFFFF;
    stream.WriteUInt16(uint16_t(length));
    stream.WriteBytes(text.data(), length);
}

bool StringDecode(std::string& text, BitStream& stream, size_t maxLength, int)
{
    int start = stream.GetReadOffset();
    uint16_t length = 0;
    if (!stream.ReadUInt16(length))
        return false;
    // The length comes from the wire: it is bounded before anything is
    // allocated for it.
    if (length >= maxLength || size_t(stream.GetNumberOfUnreadBits()) < size_t(length) * 8)
    {
        // ReadUInt16 has already consumed the length, so the offset is put back for the caller.
        stream.SetReadOffset(start);
        return false;
    }
    text.resize(length);
    stream.ReadBytes(&text[0], length);
    return true;
}

} // namespace NetworkKit

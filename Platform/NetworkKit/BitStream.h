#pragma once

// The network kit's bit stream: bits fill each byte from its most
// significant bit, with no alignment between fields. Right-aligned writes
// take N bits from a little-endian buffer: whole bytes in order, then the
// low bits of the last partial byte. Numbers of the typed helpers go in
// network byte order. A read that finds too few bits returns false and
// consumes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NetworkKit
{

class BitStream
{
public:
    BitStream() {}
    // A copy of the bytes, read from the start.
    BitStream(const void* data, size_t byteCount);

    // Raw bits.
    void WriteBits(const uint8_t* data, int bitCount, bool rightAligned = true);
    bool ReadBits(uint8_t* out, int bitCount, bool rightAligned = true);
    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    void WriteBit(bool bit);
    bool ReadBit(bool& bit);
    // Skips bits; false (nothing skipped) when fewer are left.
    bool IgnoreBits(int bitCount);
    void ResetRead() { m_ReadOffset = 0; }
    void Reset();

    // Whole bytes at the current bit position.
    void WriteBytes(const void* data, size_t byteCount);
    bool ReadBytes(void* out, size_t byteCount);
    // Appends another stream's unread bits.
    void WriteUnreadBitsOf(const BitStream& other);

    // Numbers in network byte order.
    void WriteUInt8(uint8_t value) { WriteBits(&value, 8); }
    void WriteUInt16(uint16_t value);
    void WriteUInt32(uint32_t value);
    void WriteUInt64(uint64_t value);
    void WriteInt32(int32_t value) { WriteUInt32(uint32_t(value)); }
    void WriteFloat(float value);
    bool ReadUInt8(uint8_t& value) { return ReadBits(&value, 8); }
    bool ReadUInt16(uint16_t& value);
    bool ReadUInt32(uint32_t& value);
    bool ReadUInt64(uint64_t& value);
    bool ReadInt32(int32_t& value);
    bool ReadFloat(float& value);

    int GetNumberOfBitsUsed() const { return m_BitCount; }
    size_t GetNumberOfBytesUsed() const { return (size_t(m_BitCount) + 7) / 8; }
    int GetReadOffset() const { return m_ReadOffset; }
    void SetReadOffset(int bitOffset);
    int GetNumberOfUnreadBits() const { return m_BitCount - m_ReadOffset; }
    const uint8_t* GetData() const { return m_Data.data(); }

private:
    bool ReadBitAt(int offset) const { return (m_Data[size_t(offset) >> 3] & (0x80 >> (offset & 7))) != 0; }

    std::vector<uint8_t> m_Data;
    int m_BitCount = 0;
    int m_ReadOffset = 0;
};

// The kit's string compressor: a 16-bit byte length, then the bytes. The
// encoder writes at most maxLength - 1 bytes; the decoder refuses a length
// of maxLength or more, or one longer than the bits left, and then consumes
// nothing.
enum { kMaxCompressedString = 4096 };
void StringEncode(const std::string& text, BitStream& stream, size_t maxLength = kMaxCompressedString, int language = 0);
bool StringDecode(std::string& text, BitStream& stream, size_t maxLength = kMaxCompressedString, int language = 0);

} // namespace NetworkKit

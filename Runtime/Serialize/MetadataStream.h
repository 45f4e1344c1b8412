#pragma once

// Bounded cursors over a serialized file's metadata block. Every field is
// checked against the end of the block before it is read; a short block
// makes the reader fail instead of reading past it.

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializationTypes.h"

inline UInt16 SwapBytes16(UInt16 v)
{
    return (UInt16)((v >> 8) | (v << 8));
}
inline UInt32 SwapBytes32(UInt32 v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
inline UInt32 ReadBigEndian32(const UInt8* p)
{
    return ((UInt32)p[0] << 24) | ((UInt32)p[1] << 16) | ((UInt32)p[2] << 8) | (UInt32)p[3];
}
inline void WriteBigEndian32(UInt8* p, UInt32 v)
{
    p[0] = (UInt8)(v >> 24);
    p[1] = (UInt8)(v >> 16);
    p[2] = (UInt8)(v >> 8);
    p[3] = (UInt8)v;
}

class MetadataReader
{
public:
    MetadataReader(const UInt8* data, size_t length, bool swapped)
        : m_Data(data), m_Length(length), m_Position(0), m_Swapped(swapped), m_Failed(false)
    {
    }

    bool Failed() const { return m_Failed; }
    void Fail() { m_Failed = true; }
    size_t GetRemaining() const { return m_Failed ? 0 : m_Length - m_Position; }

    UInt32 ReadUInt32()
    {
        UInt32 v = 0;
        if (!Take(&v, 4))
            return 0;
        return m_Swapped ? SwapBytes32(v) : v;
    }
    SInt32 ReadSInt32() { return (SInt32)ReadUInt32(); }
    UInt16 ReadUInt16()
    {
        UInt16 v = 0;
        if (!Take(&v, 2))
            return 0;
        return m_Swapped ? SwapBytes16(v) : v;
    }
    UInt8 ReadUInt8()
    {
        UInt8 v = 0;
        Take(&v, 1);
        return v;
    }
    // 8-byte local IDs: only the low-order 32 bits are used.
    SInt32 ReadWideLocalID()
    {
        UInt32 a = ReadUInt32();
        UInt32 b = ReadUInt32();
        return (SInt32)(m_Swapped ? b : a);
    }
    // Up to the first NUL, or to the end of the block when none comes.
    std::string ReadString()
    {
        // An exhausted block (or an empty one, with no data at all) reads
        // the empty string.
        if (m_Failed || m_Position >= m_Length)
            return std::string();
        const UInt8* begin = m_Data + m_Position;
        const void* nul = std::memchr(begin, 0, m_Length - m_Position);
        size_t n = nul ? (size_t)(static_cast<const UInt8*>(nul) - begin) : m_Length - m_Position;
        m_Position += n + (nul ? 1 : 0);
        return std::string(reinterpret_cast<const char*>(begin), n);
    }
    const UInt8* ReadBytes(size_t size)
    {
        if (m_Failed || size > m_Length - m_Position)
        {
            m_Failed = true;
            return nullptr;
        }
        const UInt8* p = m_Data + m_Position;
        m_Position += size;
        return p;
    }

private:
    bool Take(void* dst, size_t size)
    {
        const UInt8* p = ReadBytes(size);
        if (p == nullptr)
            return false;
        std::memcpy(dst, p, size);
        return true;
    }

    const UInt8* m_Data;
    size_t m_Length;
    size_t m_Position;
    bool m_Swapped;
    bool m_Failed;
};

class MetadataWriter
{
public:
    MetadataWriter(std::vector<UInt8>& out, bool swapped) : m_Out(out), m_Swapped(swapped) {}

    void WriteUInt32(UInt32 v)
    {
        if (m_Swapped)
            v = SwapBytes32(v);
        WriteBytes(&v, 4);
    }
    void WriteSInt32(SInt32 v) { WriteUInt32((UInt32)v); }
    void WriteUInt16(UInt16 v)
    {
        if (m_Swapped)
            v = SwapBytes16(v);
        WriteBytes(&v, 2);
    }
    void WriteUInt8(UInt8 v) { m_Out.push_back(v); }
    void WriteString(const std::string& s)
    {
        WriteBytes(s.data(), s.size());
        m_Out.push_back(0);
    }
    void WriteBytes(const void* data, size_t size)
    {
        const UInt8* p = static_cast<const UInt8*>(data);
        m_Out.insert(m_Out.end(), p, p + size);
    }

private:
    std::vector<UInt8>& m_Out;
    bool m_Swapped;
};

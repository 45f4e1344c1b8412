#pragma once

// The in-memory byte stream that physics cooking runs through: the cooker
// writes into it, the kit reads the cooked data back from position 0. It
// adds no header, length prefix or alignment; values are copied byte for
// byte in the machine's order.
//
// A stream made without a buffer owns what it allocates: a write that does
// not fit grows the buffer by 4096 bytes, or by twice the write's size when
// that is larger (also when the data would exactly fill it). A stream made
// over a caller's buffer reads those bytes and never frees or outgrows it;
// a write that does not fit there is refused.
//
// Reads are bounded by the bytes the stream holds (those written, or the
// caller's buffer): a read past them copies nothing, leaves the position,
// answers 0 from the typed reads and is reported by ReadBuffer and by
// HasReadPastEnd.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include <cstdint>

class MemoryStream : public PhysicsKit::Stream
{
public:
    // With a buffer: reads the size bytes there. Without: allocates size
    // bytes (none for 0) and owns them.
    MemoryStream(uint8_t* buffer, uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t ReadU8() override;
    uint16_t ReadU16() override;
    uint32_t ReadU32() override;
    float ReadFloat() override;
    double ReadDouble() override;
    bool ReadBuffer(void* destination, uint32_t size) override;
    bool HasReadPastEnd() const override { return m_ReadPastEnd; }

    MemoryStream& WriteU8(uint8_t value) override { return WriteBuffer(&value, 1); }
    MemoryStream& WriteU16(uint16_t value) override { return WriteBuffer(&value, 2); }
    MemoryStream& WriteU32(uint32_t value) override { return WriteBuffer(&value, 4); }
    MemoryStream& WriteFloat(float value) override { return WriteBuffer(&value, 4); }
    MemoryStream& WriteDouble(double value) override { return WriteBuffer(&value, 8); }
    MemoryStream& WriteBuffer(const void* source, uint32_t size) override;

    uint32_t GetLength() const { return m_Length; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    void SetReadPosition(uint32_t position) { m_ReadPosition = position < m_Length ? position : m_Length; }
    const uint8_t* GetData() const { return m_Data; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }

private:
    template<class T>
    T ReadValue()
    {
        T value = T();
        ReadBuffer(&value, sizeof(T));
        return value;
    }

    bool m_OwnsBuffer;
    bool m_ReadPastEnd;
    uint32_t m_ReadPosition;
    uint32_t m_Length;
    uint32_t m_Capacity;
    uint8_t* m_Data;
};

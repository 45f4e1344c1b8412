/*
 * Implements a growable byte buffer with one read position and an append-only end. Writes go
 * through WriteBuffer and reads through ReadBuffer, so bounds and growth are each decided in one
 * place.
 */
#include "Runtime/Dynamics/Cooking/MemoryStream.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const uint32_t kGrowthStep = 4096;

uint8_t* Allocate(uint32_t size)
{
    return static_cast<uint8_t*>(MemAllocateAligned(size, 16, kMemPhysics, 0, __FILE__, __LINE__));
}
} // namespace

// A null buffer makes the stream the owner, even with size 0, where the first write allocates.
MemoryStream::MemoryStream(uint8_t* buffer, uint32_t size)
    : m_OwnsBuffer(buffer == nullptr), m_ReadPastEnd(false), m_ReadPosition(0), m_Length(0), m_Capacity(0),
      m_Data(nullptr)
{
    if (buffer != nullptr)
    {
        m_Data = buffer;
        m_Capacity = size;
        // The caller's bytes are the stream's contents.
        m_Length = size;
    }
    else if (size > 0)
    {
        m_Data = Allocate(size);
        m_Capacity = size;
    }
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Data != nullptr)
        MemFree(m_Data, kMemPhysics);
}

uint8_t MemoryStream::ReadU8() { return ReadValue<uint8_t>(); }
uint16_t MemoryStream::ReadU16() { return ReadValue<uint16_t>(); }
uint32_t MemoryStream::ReadU32() { return ReadValue<uint32_t>(); }
float MemoryStream::ReadFloat() { return ReadValue<float>(); }
double MemoryStream::ReadDouble() { return ReadValue<double>(); }

// A refused read moves nothing, but the past-end mark stays set for the stream's lifetime.
bool MemoryStream::ReadBuffer(void* destination, uint32_t size)
{
    // The position never passes the length, so the difference cannot wrap.
    if (size > m_Length - m_ReadPosition)
    {
        m_ReadPastEnd = true;
        return false;
    }
    if (size > 0)
        memcpy(destination, m_Data + m_ReadPosition, size);
    m_ReadPosition += size;
    return true;
}

// The source must not lie inside this stream's own buffer: a growing write frees the old block
// before it copies from the source.
MemoryStream& MemoryStream::WriteBuffer(const void* source, uint32_t size)
{
    // Summed in 64 bits, so a length near 4 GB cannot wrap and pass the capacity test.
    const uint64_t end = uint64_t(m_Length) + size;
    if (end >= m_Capacity)
    {
        if (!m_OwnsBuffer)
        {
            if (end > m_Capacity)
            {
                ErrorString("MemoryStream: a write does not fit the caller's buffer and was refused");
                return *this;
            }
        }
        else
        {
            // Writes of up to 4096 bytes add 4096, larger ones twice their size: 3000 bytes add
            // 4096, 5000 add 10000. Either is enough, since the length does not exceed the old
            // capacity.
            const uint64_t extra = size < kGrowthStep + 1 ? kGrowthStep : uint64_t(size) * 2;
            const uint64_t capacity = uint64_t(m_Capacity) + extra;
            if (capacity > 0xFFFFFFFFull)
            {
                ErrorString("MemoryStream: a write would grow the stream past 4 GB and was refused");
                return *this;
            }
            uint8_t* grown = Allocate(uint32_t(capacity));
            if (m_Length > 0)
                memcpy(grown, m_Data, m_Length);
            if (m_Data != nullptr)
                MemFree(m_Data, kMemPhysics);
            m_Data = grown;
            m_Capacity = uint32_t(capacity);
        }
    }
    if (size > 0)
        memcpy(m_Data + m_Length, source, size);
    m_Length = uint32_t(end);
    return *this;
}

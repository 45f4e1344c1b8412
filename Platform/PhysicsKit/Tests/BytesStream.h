/*
 * Keeps everything written in one growing byte array and reads it back from a separate position,
 * so a test can write and then read without rewinding. Values are stored in the machine's own byte
 * order, without tags or padding, so reads must repeat the order and sizes of the writes.
 */
#pragma once

// A plain byte stream for the kit's own tests; reads stop at the bytes held.

#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

class BytesStream : public PhysicsKit::Stream
{
public:
    std::vector<uint8_t> bytes;
    size_t at = 0;
    bool past = false;

    uint8_t ReadU8() override { return Read<uint8_t>(); }
    uint16_t ReadU16() override { return Read<uint16_t>(); }
    uint32_t ReadU32() override { return Read<uint32_t>(); }
    float ReadFloat() override { return Read<float>(); }
    double ReadDouble() override { return Read<double>(); }
    bool ReadBuffer(void* destination, uint32_t size) override
    {
        // Comparing with what is left avoids overflow in at + size. With 10 bytes held and at = 8,
        // asking for 4 fails, copies nothing and leaves at unchanged.
        if (size > bytes.size() - at)
        {
            past = true;
            return false;
        }
        memcpy(destination, bytes.data() + at, size);
        at += size;
        return true;
    }
    bool HasReadPastEnd() const override { return past; }
    PhysicsKit::Stream& WriteU8(uint8_t v) override { return WriteBuffer(&v, 1); }
    PhysicsKit::Stream& WriteU16(uint16_t v) override { return WriteBuffer(&v, 2); }
    PhysicsKit::Stream& WriteU32(uint32_t v) override { return WriteBuffer(&v, 4); }
    PhysicsKit::Stream& WriteFloat(float v) override { return WriteBuffer(&v, 4); }
    PhysicsKit::Stream& WriteDouble(double v) override { return WriteBuffer(&v, 8); }
    PhysicsKit::Stream& WriteBuffer(const void* source, uint32_t size) override
    {
        const uint8_t* from = static_cast<const uint8_t*>(source);
        bytes.insert(bytes.end(), from, from + size);
        return *this;
    }

private:
    template<class T>
    T Read()
    {
        // Starts at zero, which is what a failed read returns.
        T value = T();
        ReadBuffer(&value, sizeof(T));
        return value;
    }
};

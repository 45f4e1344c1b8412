/*
 * Turns view IDs into readable text and into the packed bit forms that packets carry. The writer
 * takes the shortest form that holds the ID, and the reader follows the same prefix bits in the
 * same order, so the two functions must change together. Each size check comes before the first
 * bit is written, so an ID that fits no form leaves the stream as it was.
 */
#include "Runtime/Network/NetworkViewID.h"

#include <cstdio>

#include "Platform/NetworkKit/BitStream.h"

using NetworkKit::BitStream;

namespace
{
// Fields go through the right-aligned bit writes from the value's
// little-endian bytes.
void WriteField(BitStream& stream, uint32_t value, int bits)
{
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    stream.WriteBits(bytes, bits);
}

uint32_t ReadField(BitStream& stream, int bits)
{
    uint8_t bytes[4] = {0, 0, 0, 0};
    stream.ReadBits(bytes, bits);
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}
} // namespace

std::string NetworkViewID::ToText() const
{
    char text[128];
    if (type == 1)
        std::snprintf(text, sizeof(text), "SceneID: %lu Level Prefix: %lu", (unsigned long)id,
                      (unsigned long)levelPrefix);
    else
        std::snprintf(text, sizeof(text), "AllocatedID: %ld", (long)(int32_t)id);
    return text;
}

bool WriteViewID(BitStream& stream, const NetworkViewID& viewID)
{
    if (viewID.type == 0)
    {
        // 2 prefix bits and 14 ID bits make 16; ID 16383 is the last that fits, and 16384 goes to
        // the 32-bit form below.
        if (viewID.id <= 16383)
        {
            stream.Write0();
            stream.Write1();
            WriteField(stream, viewID.id, 14);
            return true;
        }
        if (viewID.id <= 536870911)
        {
            stream.Write1();
            stream.Write0();
            stream.Write1();
            WriteField(stream, viewID.id, 29);
            return true;
        }
        return false;
    }
    // Both limits must hold: scene ID 5 with level prefix 16 needs the long form although its ID
    // is small.
    if (viewID.id < 1024 && viewID.levelPrefix <= 15)
    {
        stream.Write0();
        stream.Write0();
        WriteField(stream, viewID.levelPrefix, 4);
        WriteField(stream, viewID.id, 10);
        return true;
    }
    if (viewID.id <= 16383 && viewID.levelPrefix <= 32767)
    {
        stream.Write1();
        stream.Write0();
        stream.Write0();
        WriteField(stream, viewID.levelPrefix, 15);
        WriteField(stream, viewID.id, 14);
        return true;
    }
    return false;
}

bool ReadViewID(BitStream& stream, NetworkViewID& viewID)
{
    viewID = NetworkViewID();
    // 16 bits is the shortest form, so this check covers both short reads. A long form has spent 2
    // bits at the second check and needs 30 more: 1 + 29 for an allocated ID, 1 + 15 + 14 for a
    // scene ID.
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool longForm = false, wide = false, allocated = false;
    stream.ReadBit(longForm);
    if (longForm)
    {
        stream.ReadBit(wide);
        if (stream.GetNumberOfUnreadBits() < (wide ? 62 : 30))
            return false;
    }
    stream.ReadBit(allocated);
    if (longForm && wide)
    {
        // Reserved 64-bit form: no writer makes it.
        viewID.type = allocated ? 0 : 1;
        return true;
    }
    if (allocated)
    {
        viewID.type = 0;
        viewID.id = ReadField(stream, longForm ? 29 : 14);
    }
    else
    {
        viewID.type = 1;
        viewID.levelPrefix = ReadField(stream, longForm ? 15 : 4);
        viewID.id = ReadField(stream, longForm ? 14 : 10);
    }
    return true;
}

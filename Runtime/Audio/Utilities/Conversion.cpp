/*
 * Converts raw samples to floats and back, with one case per format code. Integers are divided by
 * a power of two on reading and multiplied by the same one on writing, so -1.0 stands for the most
 * negative integer of a format. The reader is given a length in bytes but the writer a count of
 * samples, and the caller provides a destination large enough for either.
 */
#include "Runtime/Audio/Utilities/Conversion.h"

#include <cmath>
#include <cstring>

#include "Runtime/Utilities/LogAssert.h"

int BytesPerSampleOfFormat(int format)
{
    switch (format)
    {
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        case 4:
        case 5: return 4;
        default: return 0;
    }
}

bool ConvertSamplesToFloat(int format, const void* source, UInt32 bytes, float* destination)
{
    const UInt8* in = static_cast<const UInt8*>(source);
    switch (format)
    {
        case 1:
            for (UInt32 i = 0; i < bytes; ++i)
                destination[i] = float(int8_t(in[i])) * (1.0f / 128.0f);
            return true;
        case 2:
            // Stops at the last whole sample: 5 bytes give two floats and the odd byte is ignored.
            // memcpy lets the source start at any address.
            for (UInt32 i = 0; i + 2 <= bytes; i += 2)
            {
                SInt16 v;
                memcpy(&v, in + i, 2);
                destination[i / 2] = float(v) * (1.0f / 32768.0f);
            }
            return true;
        case 3:
            for (UInt32 i = 0; i + 3 <= bytes; i += 3)
            {
                // The three bytes, lowest first, fill the top of the word so that the shift back
                // down carries the sign: FF FF FF becomes FFFFFF00 and then -1.
                SInt32 v = SInt32(UInt32(in[i]) << 8 | UInt32(in[i + 1]) << 16 | UInt32(in[i + 2]) << 24) >> 8;
                destination[i / 3] = float(v) * (1.0f / 8388608.0f);
            }
            return true;
        case 4:
            for (UInt32 i = 0; i + 4 <= bytes; i += 4)
            {
                SInt32 v;
                memcpy(&v, in + i, 4);
                destination[i / 4] = float(double(v) / 2147483648.0);
            }
            return true;
        case 5:
            memcpy(destination, in, bytes - bytes % 4);
            return true;
        default:
            ErrorString("Conversion from this format NOT supported");
            return false;
    }
}

namespace
{
SInt32 TruncateSaturating(double value)
{
    // Only NaN differs from itself. It and values out of range are handled before the cast, which
    // is undefined for them.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return SInt32(-2147483647 - 1);
    return SInt32(value);
}
} // namespace

bool ConvertFloatToSamples(int format, const float* source, UInt32 count, void* destination)
{
    UInt8* out = static_cast<UInt8*>(destination);
    switch (format)
    {
        case 1:
            // Negative values keep their two's complement low byte: -0.5 scales to -64 and is
            // stored as C0.
            for (UInt32 i = 0; i < count; ++i)
                out[i] = UInt8(UInt32(TruncateSaturating(double(source[i]) * 128.0)));
            return true;
        case 2:
            for (UInt32 i = 0; i < count; ++i)
            {
                UInt16 v = UInt16(UInt32(TruncateSaturating(double(source[i]) * 32768.0)));
                memcpy(out + 2 * i, &v, 2);
            }
            return true;
        case 4:
            for (UInt32 i = 0; i < count; ++i)
            {
                // 1.0 scales to 2147483648, one more than SInt32 holds, and is stored as
                // 2147483647.
                SInt32 v = TruncateSaturating(double(source[i]) * 2147483648.0);
                memcpy(out + 4 * i, &v, 4);
            }
            return true;
        case 5:
            memcpy(out, source, size_t(count) * 4);
            return true;
        default:
            return false;
    }
}

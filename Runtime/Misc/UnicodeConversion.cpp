/*
 * Turns UTF-8 bytes into UTF-16 units, checking each sequence before it is decoded. The core loop
 * sizes a sequence from its lead byte, validates it, then appends one unit or a surrogate pair. It
 * stops at the first problem, with a result code and the count of units already written. The
 * wrappers reduce that code to a bool and size the buffer for strings.
 */
#include "Runtime/Misc/UnicodeConversion.h"

namespace
{
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

const uint32_t kOffsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u, 0xFA082080u, 0x82082080u};

// The second byte is tested apart from the later ones because its range depends on the lead: E0
// and F0 exclude overlong forms, ED excludes surrogates (ED A0 80 would be U+D800), F4 excludes
// values above U+10FFFF.
bool IsLegalUTF8(const uint8_t* source, int length)
{
    if (length > 4)
        return false;
    for (int i = length - 1; i >= 2; --i)
    {
        if (source[i] < 0x80 || source[i] > 0xBF)
            return false;
    }
    if (length >= 2)
    {
        uint8_t second = source[1];
        if (second > 0xBF)
            return false;
        switch (source[0])
        {
        case 0xE0:
            if (second < 0xA0)
                return false;
            break;
        case 0xED:
            if (second > 0x9F)
                return false;
            break;
        case 0xF0:
            if (second < 0x90)
                return false;
            break;
        case 0xF4:
            if (second > 0x8F)
                return false;
            break;
        default:
            if (second < 0x80)
                return false;
        }
    }
    // Rejects a stray continuation byte, which TrailingBytes counts as a sequence of one, and the
    // leads C0 and C1, which only start overlong forms.
    if (source[0] >= 0x80 && source[0] < 0xC2)
        return false;
    return source[0] <= 0xF4;
}
} // namespace

UTF8ConversionResult ConvertUTF8ToUTF16Units(const uint8_t* bytes, size_t byteCount, uint16_t* out, size_t outCapacity,
                                             size_t& unitsWritten)
{
    const uint8_t* source = bytes;
    const uint8_t* end = bytes + byteCount;
    unitsWritten = 0;
    while (source < end)
    {
        int extra = TrailingBytes(*source);
        // Must come before the legality check, which reads all extra + 1 bytes.
        if (extra >= end - source)
            return kSourceExhausted;
        if (!IsLegalUTF8(source, extra + 1))
            return kSourceIllegal;
        uint32_t ch = 0;
        for (int i = 0; i <= extra; ++i)
        {
            ch = (ch << 6) + *source++;
        }
        // Removes the marker bits summed in with the payload: C2 A9 adds up to 0x3129, less 0x3080
        // gives U+00A9.
        ch -= kOffsetsFromUTF8[extra];
        if (unitsWritten >= outCapacity)
            return kTargetExhausted;
        if (ch <= 0xFFFF)
            out[unitsWritten++] = (ch >= 0xD800 && ch <= 0xDFFF) ? 0xFFFD : uint16_t(ch);
        else if (ch > 0x10FFFF)
            out[unitsWritten++] = 0xFFFD;
        else
        {
            // A pair is written whole or not at all.
            if (unitsWritten + 1 >= outCapacity)
                return kTargetExhausted;
            // U+1F600 leaves 0xF600, giving D83D and DE00.
            ch -= 0x10000;
            out[unitsWritten++] = uint16_t((ch >> 10) + 0xD800);
            out[unitsWritten++] = uint16_t((ch & 0x3FF) + 0xDC00);
        }
    }
    return kConversionOK;
}

bool ConvertUTF8ToUTF16(const char* bytes, size_t byteCount, uint16_t* out, size_t& unitCount)
{
    // byteCount units are enough, as no sequence yields more units than it has bytes.
    UTF8ConversionResult result =
        ConvertUTF8ToUTF16Units(reinterpret_cast<const uint8_t*>(bytes), byteCount, out, byteCount, unitCount);
    if (result == kSourceIllegal)
    {
        unitCount = 0;
        return false;
    }
    return true;
}

bool ConvertUTF8StringToUTF16(const std::string& text, std::vector<uint16_t>& out)
{
    out.resize(text.size());
    size_t count = 0;
    bool ok = ConvertUTF8ToUTF16(text.data(), text.size(), out.data(), count);
    // An ill-formed text leaves out empty, since the count is then 0.
    out.resize(count);
    return ok;
}

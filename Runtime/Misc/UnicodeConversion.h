#pragma once

// UTF-8 to UTF-16 in the lenient form of the Unicode Consortium's reference
// conversion: ill-formed sequences stop the conversion, code points that
// UTF-16 cannot hold (surrogates, above U+10FFFF) become U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum UTF8ConversionResult
{
    kConversionOK = 0,
    kSourceExhausted = 1, // a sequence cut off by the end of the input
    kTargetExhausted = 2,
    kSourceIllegal = 3
};

UTF8ConversionResult ConvertUTF8ToUTF16Units(const uint8_t* bytes, size_t byteCount, uint16_t* out, size_t outCapacity,
                                             size_t& unitsWritten);
// `out` holds at least byteCount units. False (with a count of 0) only for an
// ill-formed sequence; a cut-off end keeps the units before it.
bool ConvertUTF8ToUTF16(const char* bytes, size_t byteCount, uint16_t* out, size_t& unitCount);
bool ConvertUTF8StringToUTF16(const std::string& text, std::vector<uint16_t>& out);

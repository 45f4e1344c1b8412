/*
 * Implements ASCII string helpers that do not depend on the locale for case folding, along with
 * small number, hex and version conversions. The string versions of folding and comparison rest on
 * the character versions, and integer formatting goes through FormatToString. Malformed input is
 * answered with a plain result, such as false, 0 or a shorter count of characters read, and no
 * error is reported.
 */
#include "Runtime/Utilities/Word.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string ToLowerAscii(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = ToLowerAscii(c);
    return result;
}

std::string ToUpperAscii(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = ToUpperAscii(c);
    return result;
}

// Walks both strings together and stops at the first folded difference. A string that ends early
// differs there through its terminator, so "abc" against "ab" returns the value of c, 99.
int CompareCaseInsensitiveAscii(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        // Without the unsigned cast, bytes above 127 would be negative where char is signed and
        // sort before the letters.
        int ca = (unsigned char)ToLowerAscii(*a);
        int cb = (unsigned char)ToLowerAscii(*b);
        if (ca != cb)
            return ca - cb;
        // The characters are equal at this point, so one zero means that both strings ended.
        if (ca == 0)
            return 0;
    }
}

// Comparison ends at the first null character, even if a string holds more after it.
int CompareCaseInsensitiveAscii(const std::string& a, const std::string& b)
{
    return CompareCaseInsensitiveAscii(a.c_str(), b.c_str());
}

bool StringHasPrefix(const std::string& string, const char* prefix)
{
    size_t length = strlen(prefix);
    return string.size() >= length && string.compare(0, length, prefix) == 0;
}

bool StringHasSuffix(const std::string& string, const char* suffix)
{
    size_t length = strlen(suffix);
    // The size test has to come first: the subtraction is unsigned and would wrap for a string
    // shorter than the suffix.
    return string.size() >= length && string.compare(string.size() - length, length, suffix) == 0;
}

void ReplaceAll(std::string& string, const std::string& find, const std::string& replacement, size_t start)
{
    // An empty text is found at every position, so the loop below would never end.
    if (find.empty())
        return;
    size_t position = string.find(find, start);
    while (position != std::string::npos)
    {
        string.replace(position, find.size(), replacement);
        // Going on after the inserted text keeps a replacement that contains the searched text,
        // such as "a" to "aa", from being matched forever.
        position = string.find(find, position + replacement.size());
    }
}

// A null pointer counts as an empty string on either side.
std::string ConcatCStrings(const char* a, const char* b)
{
    std::string result(a ? a : "");
    result += b ? b : "";
    return result;
}

std::string FormatToString(const char* format, ...)
{
    char buffer[10240];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the full text would need, which may exceed the buffer; only a
    // negative value is an error. The buffer is terminated in both other cases, so it can be
    // copied as it is.
    int written = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written < 0)
        return std::string();
    return std::string(buffer);
}

std::string IntToDecimalString(int value)
{
    return FormatToString("%i", value);
}

// atol skips leading white space and stops at the first character that is no digit, so "42abc"
// gives 42 and "abc" gives 0. Null gives 0 as well.
int ParseDecimalInt(const char* text)
{
    return text ? (int)atol(text) : 0;
}

// The text must not be null. For "-1.25" the sign is noted, the digits give 1, then 2 * 0.1 and 5
// * 0.01 are added, and the result is negated with 5 characters consumed.
float ParseSimpleFloat(const char* text, int* consumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    // Sums are kept in double and narrowed once at the end, which limits the rounding of the
    // repeated 0.1 weights.
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10.0 + (*p - '0');
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        double weight = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += (*p - '0') * weight;
            weight *= 0.1;
            ++p;
        }
    }
    // A count of 0 tells the caller that no number was there, since the value 0 alone cannot; a
    // lone sign still counts as 1.
    if (consumed != nullptr)
        *consumed = (int)(p - text);
    return (float)(negative ? -value : value);
}

namespace
{
// Returns -1 for a character that is no hex digit, a value no digit can have.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

// Characters after the first 2 * byteCount are not looked at, and a count of 0 succeeds without
// reading the text.
bool HexStringToBytes(const char* text, size_t byteCount, unsigned char* bytes)
{
    for (size_t i = 0; i < byteCount; ++i)
    {
        // Stop at the terminator instead of reading past a short text.
        if (text[2 * i] == '\0' || text[2 * i + 1] == '\0')
            return false;
        int high = HexDigitValue(text[2 * i]);
        int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        // Bytes are stored as they are decoded, so those before a bad digit have already been
        // overwritten when false is returned.
        bytes[i] = (unsigned char)((high << 4) | low);
    }
    return true;
}

std::string BytesToHexString(const void* bytes, size_t byteCount)
{
    static const char kDigits[] = "0123456789abcdef";
    // Read as unsigned so that the shift by 4 yields an index from 0 to 15 for bytes above 127
    // too.
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    std::string result(byteCount * 2, '0');
    for (size_t i = 0; i < byteCount; ++i)
    {
        result[2 * i] = kDigits[p[i] >> 4];
        result[2 * i + 1] = kDigits[p[i] & 15];
    }
    return result;
}

// Packs two major digits, one minor, one bugfix, one stage and three build digits, from the top
// four bits down. For "2.1.3k5" this is 02, 1, 3, 0 and 005, giving 0x02130005. Null and empty
// text give 0.
unsigned int VersionStringToNumVersion(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    const char* p = text;
    unsigned int major = (unsigned int)(*p - '0');
    ++p;
    if (*p >= '0' && *p <= '8')
    {
        major = major * 10 + (unsigned int)(*p - '0');
        ++p;
    }
    unsigned int minor = 0;
    unsigned int bugfix = 0;
    // Used when the text ends before a stage letter, so "3" becomes 0x03008000 and ranks with a
    // final release.
    unsigned int stage = 0x8000;
    unsigned int build = 0;
    if (*p != '\0')
    {
        if (*p == '.')
        {
            ++p;
            if (*p != '\0')
            {
                // Minor and bugfix are one character each, matching the single four-bit digit that
                // each has in the result.
                minor = (unsigned int)(*p - '0');
                ++p;
            }
        }
        if (*p == '.')
        {
            ++p;
            if (*p != '\0')
            {
                bugfix = (unsigned int)(*p - '0');
                ++p;
            }
        }
        if (*p != '\0')
        {
            // The values rise from d through a and b to f and r, so for the same version number a
            // later stage yields a larger result. Any other character ranks lowest.
            switch (*p)
            {
            case 'd':
            case 'D':
                stage = 0x2000;
                break;
            case 'a':
            case 'A':
                stage = 0x4000;
                break;
            case 'b':
            case 'B':
                stage = 0x6000;
                break;
            case 'f':
            case 'F':
            case 'r':
            case 'R':
                stage = 0x8000;
                break;
            default:
                stage = 0;
                break;
            }
            ++p;
            // Stops after three characters because the build field has room for three digits.
            for (int i = 0; i < 3 && *p != '\0'; ++i, ++p)
                build = build * 10 + (unsigned int)(*p - '0');
        }
    }
    unsigned int result = 0;
    // Splitting by tens puts each decimal digit in its own four bits, so a build of 123 is stored
    // as 0x123 and reads the same in hex.
    result |= ((major / 10) % 10 & 15u) << 28;
    result |= (major % 10 & 15u) << 24;
    result |= (minor % 10 & 15u) << 20;
    result |= (bugfix % 10 & 15u) << 16;
    result |= stage;
    result |= ((build / 100) % 10 & 15u) << 8;
    result |= ((build / 10) % 10 & 15u) << 4;
    result |= (build % 10) & 15u;
    return result;
}

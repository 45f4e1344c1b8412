#pragma once

// Small string helpers shared by the whole engine.

#include <string>

#if defined(__GNUC__)
#define TAVRO_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define TAVRO_PRINTF_FORMAT(fmt, first)
#endif

// Only A-Z and a-z change.
inline char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c + ('a' - 'A')) : c;
}
inline char ToUpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - ('a' - 'A')) : c;
}
std::string ToLowerAscii(const std::string& text);
std::string ToUpperAscii(const std::string& text);

// The difference of the first differing folded characters; 0 when equal.
int CompareCaseInsensitiveAscii(const char* a, const char* b);
int CompareCaseInsensitiveAscii(const std::string& a, const std::string& b);

bool StringHasPrefix(const std::string& string, const char* prefix);
bool StringHasSuffix(const std::string& string, const char* suffix);

// Replaces every occurrence of `find` at or after `start`; an empty `find`
// changes nothing.
void ReplaceAll(std::string& string, const std::string& find, const std::string& replacement, size_t start = 0);

std::string ConcatCStrings(const char* a, const char* b);

// printf-style formatting into a string; output longer than 10239 characters
// is cut there.
std::string FormatToString(const char* format, ...) TAVRO_PRINTF_FORMAT(1, 2);

std::string IntToDecimalString(int value);
int ParseDecimalInt(const char* text);
// Sign, digits, optionally '.' and digits; no exponent. `consumed` (may be
// null) receives the characters read, a trailing '.' included.
float ParseSimpleFloat(const char* text, int* consumed);
// Two digits (0-9, a-f or A-F) per byte, high digit first. False, with
// nothing promised about `bytes`, when the text is short or not hex.
bool HexStringToBytes(const char* text, size_t byteCount, unsigned char* bytes);
std::string BytesToHexString(const void* bytes, size_t byteCount);

// A version text such as 2.1.3f5 packed into binary-coded decimal fields.
unsigned int VersionStringToNumVersion(const char* text);

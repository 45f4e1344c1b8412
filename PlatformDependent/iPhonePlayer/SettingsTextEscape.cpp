/*
 * Escapes the characters that would break a one-line, tab-separated entry, and reverses it.
 */
#include "PlatformDependent/iPhonePlayer/SettingsTextEscape.h"

namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Upper-case digits are rejected, as the writer never produces them.
    return -1;
}
} // namespace

std::string EscapeSettingsText(const std::string& text)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text)
    {
        // A tab (9) becomes "%09": 9 >> 4 is 0 and 9 & 15 is 9.
        if (c == '%' || c == '\n' || c == '\t' || c == '\r' || c == 0)
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        else
            out += (char)c;
    }
    return out;
}

bool UnescapeSettingsText(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); i++)
    {
        if (text[i] != '%')
        {
            out += text[i];
            continue;
        }
        // Two digits must follow: "a%4" fails, as 1 + 2 reaches its size 3. On failure `out` keeps
        // the part already decoded.
        if (i + 2 >= text.size())
            return false;
        int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += (char)(high * 16 + low);
        i += 2;
    }
    return true;
}

/*
 * Holds UTF-16 text in a buffer of its own or as a view of someone else's, converts it from and to
 * UTF-8, and turns rich-text markup into a list of format changes. The markup parser is a single
 * forward scan: ParseTag recognises a tag and leaves the position on the character that ended its
 * name, and the value and attribute readers carry on from there. Matching goes through CharAt,
 * which makes it case-insensitive and bounds-checked. ParseRichText then checks the nesting of
 * everything it found and keeps either all of its records or none.
 */
#include "Runtime/IMGUI/TextUtil.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Misc/UnicodeConversion.h"

// UTF16Text

UTF16Text::UTF16Text(const char* utf8)
{
    size_t bytes = utf8 != nullptr ? strlen(utf8) : 0;
    // Null and empty input both return here without allocating.
    if (bytes == 0)
        return;
    // The byte count is a sufficient capacity: one to three UTF-8 bytes become one unit and four
    // bytes become two, so there are never more units than bytes.
    Allocate((int)bytes);
    // Strict: text that is not valid UTF-8 as a whole becomes empty.
    size_t units = 0;
    if (ConvertUTF8ToUTF16Units(reinterpret_cast<const uint8_t*>(utf8), bytes, text, bytes, units) !=
        kConversionOK)
        units = 0;
    length = (SInt32)units;
    // Empty or rejected text gives its buffer back, so an empty value holds a null pointer and
    // owns nothing.
    if (length == 0)
        Free();
}

UTF16Text::UTF16Text(const UInt16* characters, int count)
{
    if (characters == nullptr || count <= 0)
        return;
    Allocate(count);
    memcpy(text, characters, sizeof(UInt16) * count);
    length = count;
}

// Drops the current contents first and leaves length at 0; the caller fills the buffer and then
// sets length.
void UTF16Text::Allocate(int count)
{
    Free();
    text = new UInt16[count];
    owned = true;
}

// Deletes the buffer only when it is owned, then resets to the empty state, so calling it twice is
// harmless.
void UTF16Text::Free()
{
    if (owned)
        delete[] text;
    text = nullptr;
    length = 0;
    owned = false;
}

void UTF16Text::CopyFrom(const UTF16Text& other)
{
    // The source may be a view into this value's own buffer.
    UTF16Text copy(other.text, other.length);
    // Safe to release only now that the characters are duplicated. The new buffer is then taken
    // over from the temporary, which is cleared so that it no longer owns what this value holds.
    Free();
    text = copy.text;
    length = copy.length;
    owned = copy.owned;
    copy.text = nullptr;
    copy.length = 0;
    copy.owned = false;
}

// Makes this value a view: owned stays false after Free, so the characters are never deleted here
// and must outlive the view.
void UTF16Text::Borrow(const UInt16* characters, int count)
{
    Free();
    if (characters == nullptr || count <= 0)
        return;
    text = const_cast<UInt16*>(characters);
    length = count;
}

std::string UTF16Text::ToUTF8() const
{
    std::string out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
    {
        UInt32 c = text[i];
        // A high surrogate followed by a low one forms a single code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80. A surrogate without
        // its partner becomes U+FFFD, so the output stays valid UTF-8.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80)
            out += (char)c;
        else if (c < 0x800)
        {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
        else
        {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool UTF16Text::operator==(const UTF16Text& other) const
{
    // The length test keeps memcmp away from the null pointer of an empty text.
    return length == other.length && (length == 0 || memcmp(text, other.text, sizeof(UInt16) * length) == 0);
}

// Rich-text markup

namespace
{
// The position in this table is the tag number used throughout the parser. Entries 0 to 5 pair
// with kTagKinds, and 6 to 9 are the quad attributes, so reordering breaks the numeric cases
// below.
const char* const kTagNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
const int kTagCount = 10;
const UInt32 kTagKinds[6] = {kTextFormatBold, kTextFormatItalic, kTextFormatColor,
                             kTextFormatSize, kTextFormatMaterial, kTextFormatQuad};

struct NamedColor
{
    const char* name;
    UInt8 r, g, b;
};
const NamedColor kColors[] = {
    {"red", 255, 0, 0},        {"cyan", 0, 255, 255},       {"blue", 0, 0, 255},        {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128}, {"yellow", 255, 255, 0},     {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},  {"white", 255, 255, 255},    {"silver", 192, 192, 192},  {"grey", 128, 128, 128},
    {"black", 0, 0, 0},        {"orange", 255, 165, 0},     {"brown", 165, 42, 42},     {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},      {"olive", 128, 128, 0},      {"navy", 0, 0, 128},        {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},     {"magenta", 255, 0, 255},
};

// The unit at pos as an ASCII character, lower-cased; 0 past the end or for
// any unit outside ASCII, so that no other character can match markup.
int CharAt(const UTF16Text& text, int pos)
{
    if (pos < 0 || pos >= text.length)
        return 0;
    UInt16 unit = text.text[pos];
    if (unit >= 0x80)
        return 0;
    return (unit >= 'A' && unit <= 'Z') ? unit - 'A' + 'a' : unit;
}

// The name must be lower-case, because CharAt folds the text. Running off the end yields 0, which
// differs from any character of the name, so no separate length check is needed.
bool MatchName(const UTF16Text& text, int pos, const char* name)
{
    for (int i = 0; name[i] != 0; ++i)
        if (CharAt(text, pos + i) != name[i])
            return false;
    return true;
}

// Returns the tag number with pos on the character after the name, or -1 with pos unchanged. A
// name that is only a prefix, such as 'b' in 'bold', fails the terminator tests and the search
// goes on.
int ParseTag(const UTF16Text& text, int& pos, bool& closing)
{
    if (CharAt(text, pos) != '<' || pos + 1 == text.length)
        return -1;
    closing = CharAt(text, pos + 1) == '/';
    int start = closing ? pos + 2 : pos + 1;
    for (int t = 0; t < kTagCount; ++t)
    {
        if (!MatchName(text, start, kTagNames[t]))
            continue;
        int end = start + (int)strlen(kTagNames[t]);
        int c = CharAt(text, end);
        if (!closing && c == '=')
        {
            pos = end;
            return t;
        }
        if (c == ' ' && t == 5)
        {
            pos = end;
            return 5;
        }
        if (c == '>')
        {
            pos = end;
            return t;
        }
    }
    return -1;
}

// Expects pos on '='; otherwise the value is empty and pos stays put. Afterwards pos rests on the
// closing bracket, on a space if stopAtSpace is set, or at the end of the text.
std::string ReadTagValue(const UTF16Text& text, int& pos, bool stopAtSpace)
{
    std::string value;
    if (CharAt(text, pos) == '=')
    {
        ++pos;
        while (pos < text.length && CharAt(text, pos) != '>' && (!stopAtSpace || CharAt(text, pos) != ' '))
        {
            value += (char)(text.text[pos] & 0xFF);
            ++pos;
        }
    }
    if (value.size() >= 3 && value.front() == value.back())
        value = value.substr(1, value.size() - 2);
    return value;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Size and material values come from the text itself: atoi of a number beyond
// the int range is undefined, so such a number saturates at the int limits.
int ParseTagInt(const std::string& value)
{
    long long parsed = strtoll(value.c_str(), nullptr, 10);
    // Text without a leading number gives 0, and trailing text is ignored: '12px' gives 12, while
    // 99999999999 gives 2147483647.
    return (int)std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, parsed));
}

// A name counts only with '=' directly after it; pos then moves to that '=', ready for
// ReadTagValue.
int MatchQuadAttribute(const UTF16Text& text, int& pos)
{
    for (int t = 0; t < kTagCount; ++t)
    {
        int length = (int)strlen(kTagNames[t]);
        if (MatchName(text, pos, kTagNames[t]) && CharAt(text, pos + length) == '=')
        {
            pos += length;
            return t;
        }
    }
    return -1;
}

void ParseQuadAttributes(const UTF16Text& text, int& pos, TextFormatChange& record)
{
    while (pos < text.length && CharAt(text, pos) != '>')
    {
        int a = MatchQuadAttribute(text, pos);
        switch (a)
        {
        case 2:
            record.flags |= kTextFormatColor;
            record.color = ParseTagColor(ReadTagValue(text, pos, true));
            break;
        case 3:
            record.flags |= kTextFormatSize;
            record.size = ParseTagInt(ReadTagValue(text, pos, true));
            break;
        case 4:
            record.flags |= kTextFormatMaterial;
            record.material = ParseTagInt(ReadTagValue(text, pos, true));
            break;
        case 6:
        case 7:
        case 8:
        case 9:
        {
            float* fields[] = {&record.x, &record.y, &record.width, &record.height};
            std::string value = ReadTagValue(text, pos, true);
            float parsed;
            // A value that does not parse leaves the field as it was. The index follows kTagNames:
            // width is 8, so it lands in fields[2].
            if (sscanf(value.c_str(), "%f", &parsed) == 1)
                *fields[a - 6] = parsed;
            break;
        }
        // Spaces and unknown characters are skipped one at a time, which also guarantees that the
        // loop advances.
        case -1:
            ++pos;
            break;
        // Names that are no quad attribute, such as 'b', have already moved pos to '=', which the
        // next turn skips.
        default:
            break;
        }
    }
}
} // namespace

// Accepts '#' with 3, 4, 6 or 8 digits, or a name from kColors in any case; an unknown name or
// another digit count gives opaque white.
ColorRGBA32 ParseTagColor(std::string v)
{
    ColorRGBA32 result(255, 255, 255, 255);
    if (!v.empty() && v[0] == '#')
    {
        // Short forms double each digit: '#f80' becomes '#ff8800', which is 255, 136, 0 with alpha
        // left at 255.
        if (v.size() == 4 || v.size() == 5)
        {
            std::string expanded = "#";
            for (size_t i = 1; i < v.size(); ++i)
                expanded += std::string(2, v[i]);
            v = expanded;
        }
        if (v.size() == 7 || v.size() == 9)
        {
            UInt8* bytes[] = {&result.r, &result.g, &result.b, &result.a};
            int count = v.size() == 7 ? 3 : 4;
            // Decoding stops at the first pair that is not hexadecimal: the bytes from there
            // on stay 255 ('#zz0000' is white, not black).
            for (int i = 0; i < count; ++i)
            {
                int high = HexDigit(v[1 + 2 * i]);
                int low = HexDigit(v[2 + 2 * i]);
                if (high < 0 || low < 0)
                    break;
                *bytes[i] = (UInt8)((high << 4) | low);
            }
        }
        return result;
    }
    for (const NamedColor& named : kColors)
        if (strcasecmp(v.c_str(), named.name) == 0)
            return ColorRGBA32(named.r, named.g, named.b, 255);
    return result;
}

void ParseRichText(const UTF16Text& text, std::vector<TextFormatChange>& records)
{
    // The list may already hold records from earlier calls; only those from this index on are
    // checked or dropped.
    const size_t firstRecord = records.size();
    int i = 0;
    while (i < text.length)
    {
        int pos = i;
        bool closing = false;
        int t = ParseTag(text, pos, closing);
        if (t == -1)
        {
            ++i;
            continue;
        }
        TextFormatChange record;
        record.startIndex = i;
        UInt32 kind = t < 6 ? kTagKinds[t] : 0;
        if (closing)
            record.flags = kTextFormatClosing | kind;
        else
        {
            if (t < 6)
                record.flags = kind;
            if (t == 2)
                record.color = ParseTagColor(ReadTagValue(text, pos, false));
            else if (t == 3)
                record.size = ParseTagInt(ReadTagValue(text, pos, false));
            else if (t == 4)
                record.material = ParseTagInt(ReadTagValue(text, pos, false));
            else if (t == 5)
                ParseQuadAttributes(text, pos, record);
        }
        // Counts from the opening to the closing bracket. For a 'size=20' tag at index 0 the name
        // ends at 5, the value reader stops at 8, and the length is 9.
        record.length = pos - i + 1;
        records.push_back(record);
        // A quad has no closing tag, so a zero-length closing record follows at once. It copies
        // the flags set by the attributes too, since the nesting check compares the whole set.
        if (t == 5)
        {
            record.flags |= kTextFormatClosing;
            record.length = 0;
            records.push_back(record);
        }
        i = pos + 1;
    }

    // Stack of the flags still open. Each closing record must match the latest one, so closing 'b'
    // while 'i' is innermost invalidates the whole text.
    std::vector<UInt32> open;
    bool valid = true;
    for (size_t r = firstRecord; r < records.size() && valid; ++r)
    {
        UInt32 flags = records[r].flags;
        if ((flags & kTextFormatClosing) == 0)
            open.push_back(flags);
        else if (open.empty() || open.back() != (flags & ~(UInt32)kTextFormatClosing))
            valid = false;
        else
            open.pop_back();
    }
    if (!valid || !open.empty())
        records.resize(firstRecord);
}

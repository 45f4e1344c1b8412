/*
 * Feeds strings to the rich text parser and compares the change records it returns, then checks
 * the UTF-16 text class on its own. A matched pair of tags yields an opening and a closing record;
 * markup that does not pair up yields none and stays text. Positions and lengths count UTF-16
 * units.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Runtime/IMGUI/TextUtil.h"

namespace
{
UTF16Text Text(const std::u16string& s)
{
    return UTF16Text(reinterpret_cast<const UInt16*>(s.data()), (int)s.size());
}

std::vector<TextFormatChange> Parse(const std::u16string& s)
{
    std::vector<TextFormatChange> records;
    ParseRichText(Text(s), records);
    return records;
}

// In the cases, flag 1 is bold, 2 italic, 4 colour and 8 size; 0x8000 marks a closing tag.
struct Expected
{
    int start, length;
    UInt32 flags;
};
} // namespace

TEST(RichText, TagsGiveRecordsWithPositionLengthAndKind)
{
    struct Case
    {
        std::u16string text;
        std::vector<Expected> records;
    };
    // In the first case the opening tag starts at 1 with 3 characters, the closing one at 5 with
    // 4. Letter case does not matter in a tag name, but the name must match whole, so bold is no
    // b. Crossed pairs or a tag left open give no records at all, not a partial result.
    const Case cases[] = {
        {u"a<b>c</b>d", {{1, 3, 1}, {5, 4, 0x8001}}},
        {u"<B>x</b>", {{0, 3, 1}, {4, 4, 0x8001}}},
        {u"<i>x</i>", {{0, 3, 2}, {4, 4, 0x8002}}},
        {u"<size=20>x</size>", {{0, 9, 8}, {10, 7, 0x8008}}},
        {u"<b><i>x</b></i>", {}},
        {u"<b>x", {}},
        {u"a<x>b", {}},
        {u"</quad>", {}},
        {u"<bold>x</bold>", {}},
        {u"plain <text", {}},
        // CJK characters whose low byte is '<' (U+5C3C) and '>' (U+4E3E) stay text.
        {u"\u5C3Cb>x</b\u4E3E", {}},
        {u"<b\u4E3Ex</b>", {}},
    };
    for (const Case& c : cases)
    {
        std::vector<TextFormatChange> records = Parse(c.text);
        // Asserted, not just expected, because the loop indexes the expected records by the parsed
        // count.
        ASSERT_EQ(c.records.size(), records.size()) << std::string(c.text.begin(), c.text.end());
        for (size_t i = 0; i < records.size(); ++i)
        {
            EXPECT_EQ(c.records[i].start, records[i].startIndex);
            EXPECT_EQ(c.records[i].length, records[i].length);
            EXPECT_EQ(c.records[i].flags, records[i].flags);
        }
    }
}

TEST(RichText, ColorValues)
{
    struct Case
    {
        std::u16string text;
        int r, g, b, a;
    };
    // Short forms double each digit, so the alpha 8 of #f008 is 0x88 = 136, and a missing alpha is
    // 255. An unknown name or an odd length such as five digits gives white. Decoding starts from
    // white as well: #00zz00 sets red to 0 and leaves the rest at 255.
    const Case cases[] = {
        {u"<color=#f00>x</color>", 255, 0, 0, 255},     {u"<color=#ff000080>x</color>", 255, 0, 0, 128},
        {u"<color=#f008>x</color>", 255, 0, 0, 136},    {u"<color=#ff0>x</color>", 255, 255, 0, 255},
        {u"<color=nonsense>x</color>", 255, 255, 255, 255}, {u"<color=\"red\">x</color>", 255, 0, 0, 255},
        {u"<color=Orange>x</color>", 255, 165, 0, 255}, {u"<color=#12345>x</color>", 255, 255, 255, 255},
        // Decoding stops at the first pair that is not hexadecimal.
        {u"<color=#zz0000>x</color>", 255, 255, 255, 255}, {u"<color=#00zz00>x</color>", 0, 255, 255, 255},
    };
    for (const Case& c : cases)
    {
        std::vector<TextFormatChange> records = Parse(c.text);
        ASSERT_EQ(2u, records.size());
        EXPECT_EQ(4u, records[0].flags);
        EXPECT_EQ(c.r, records[0].color.r);
        EXPECT_EQ(c.g, records[0].color.g);
        EXPECT_EQ(c.b, records[0].color.b);
        EXPECT_EQ(c.a, records[0].color.a);
    }
}

TEST(RichText, SizeAndMaterialNumbersSaturateAtTheIntLimits)
{
    struct Case
    {
        std::u16string text;
        int value;
    };
    // A value that is not a number gives 0, which the layout reads as the font's own size.
    const Case cases[] = {
        {u"<size=20>x</size>", 20},
        {u"<size=99999999999999999999>x</size>", INT_MAX},
        {u"<size=-99999999999>x</size>", INT_MIN},
        {u"<size=abc>x</size>", 0},
    };
    for (const Case& c : cases)
    {
        std::vector<TextFormatChange> records = Parse(c.text);
        ASSERT_EQ(2u, records.size());
        EXPECT_EQ(c.value, records[0].size) << std::string(c.text.begin(), c.text.end());
    }
    std::vector<TextFormatChange> quad = Parse(u"<quad material=98888888887 size=-77777777778>");
    ASSERT_EQ(2u, quad.size());
    EXPECT_EQ(INT_MAX, quad[0].material);
    EXPECT_EQ(INT_MIN, quad[0].size);
}

TEST(RichText, QuadClosesItselfAndCarriesItsAttributes)
{
    std::vector<TextFormatChange> records =
        Parse(u"<quad material=1 size=20 x=0.5 y=0 width=0.5 height=1>");
    ASSERT_EQ(2u, records.size());
    // 56 is 0x38, and the closing record repeats these bits with 0x8000. Having length 0, that
    // record makes the layout restore the previous format without skipping a character.
    EXPECT_EQ(56u, records[0].flags);
    EXPECT_EQ(1, records[0].material);
    EXPECT_EQ(20, records[0].size);
    EXPECT_FLOAT_EQ(0.5F, records[0].x);
    EXPECT_FLOAT_EQ(0.0F, records[0].y);
    EXPECT_FLOAT_EQ(0.5F, records[0].width);
    EXPECT_FLOAT_EQ(1.0F, records[0].height);
    EXPECT_EQ(0x8038u, records[1].flags);
    EXPECT_EQ(0, records[1].length);
    EXPECT_EQ(records[0].startIndex, records[1].startIndex);
}

TEST(UTF16Text, ConvertsCopiesAndBorrows)
{
    // Sequences of one, two and three UTF-8 bytes become one unit each.
    UTF16Text text("a\xC3\xA9\xE4\xB8\xAD");
    ASSERT_EQ(3, text.length);
    EXPECT_EQ(0xE9, text.text[1]);
    EXPECT_EQ(0x4E2D, text.text[2]);
    EXPECT_EQ("a\xC3\xA9\xE4\xB8\xAD", text.ToUTF8());

    // One bad byte voids the whole string, the valid 'a' included.
    UTF16Text invalid("a\xFF");
    EXPECT_EQ(0, invalid.length);
    EXPECT_EQ(nullptr, invalid.text);

    UTF16Text copy(text);
    EXPECT_TRUE(copy == text);
    EXPECT_NE(copy.text, text.text);

    UTF16Text view;
    // The view shares the buffer and must not outlive text; assigning from a view yields a text
    // that owns its buffer.
    view.Borrow(text.text, text.length);
    EXPECT_FALSE(view.owned);
    EXPECT_EQ(text.text, view.text);
    EXPECT_EQ(3, view.length);
    UTF16Text owned;
    owned = view;
    EXPECT_TRUE(owned.owned);
    EXPECT_TRUE(owned == text);
}

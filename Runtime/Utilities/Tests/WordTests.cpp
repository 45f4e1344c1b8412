/*
 * Pins down the results of the string helpers, mostly through tables of inputs and expected
 * outputs. The cases cover ASCII case folding, prefixes and suffixes, replacement, formatting,
 * number and hex parsing, and packed version numbers. Many rows sit on an edge, such as empty
 * text, overlapping matches or input that stops early.
 */
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

#include <string>

TEST(Word, CompareCaseInsensitiveAscii)
{
    // Only the sign is compared, as the size of the difference is incidental. "Z" against "a"
    // gives 1 since folding makes it z, although the raw Z sorts first. The bytes C4 and E4 are
    // not ASCII letters, so they stay different and compare as unsigned.
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"ABC", "abd", -1}, {"a", "A", 0}, {"Hello", "hELLO", 0}, {"abc", "ab", 1},
                 {"", "", 0},        {"Z", "a", 1}, {"\xC4", "\xE4", -1}};
    for (const Case& c : cases)
    {
        int result = CompareCaseInsensitiveAscii(c.a, c.b);
        EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.a << " vs " << c.b;
    }
    EXPECT_EQ('a', ToLowerAscii('A'));
    // The bracket directly follows Z in ASCII, so it catches a range that is one too wide.
    EXPECT_EQ('[', ToLowerAscii('['));
    EXPECT_EQ("MIXED-1", ToUpperAscii(std::string("mixed-1")));
}

TEST(Word, PrefixAndSuffix)
{
    EXPECT_TRUE(StringHasPrefix("Assets/file", "Assets/"));
    EXPECT_FALSE(StringHasPrefix("As", "Assets/"));
    EXPECT_TRUE(StringHasPrefix("anything", ""));
    EXPECT_TRUE(StringHasSuffix("file.png", ".png"));
    EXPECT_FALSE(StringHasSuffix("png", ".png"));
    EXPECT_EQ("ab", ConcatCStrings("a", "b"));
}

TEST(Word, ReplaceAll)
{
    // "aaa" with "aa" to "b" gives "ba": the search goes on after the match, where a single a is
    // left. "aaaa" with "a" to "aa" gives eight letters, since inserted text is not searched
    // again. Start 1 in "abcabc" spares the first a.
    struct Case
    {
        const char* text;
        const char* find;
        const char* replacement;
        size_t start;
        const char* expected;
    } cases[] = {
        {"aaa", "aa", "b", 0, "ba"},         {"abcabc", "b", "xbx", 0, "axbxcaxbxc"},
        {"abcabc", "abc", "", 0, ""},        {"abcabc", "a", "z", 1, "abczbc"},
        {"unchanged", "", "x", 0, "unchanged"}, {"aaaa", "a", "aa", 0, "aaaaaaaa"},
    };
    for (const Case& c : cases)
    {
        std::string text(c.text);
        ReplaceAll(text, c.find, c.replacement, c.start);
        EXPECT_EQ(c.expected, text) << c.text << " / " << c.find;
    }
}

TEST(Word, FormatToStringCutsLongOutput)
{
    std::string longText(20000, 'x');
    // The 10240-byte buffer keeps one byte for the terminator.
    EXPECT_EQ(10239u, FormatToString("%s", longText.c_str()).size());
    EXPECT_EQ("7 items", FormatToString("%d %s", 7, "items"));
    EXPECT_EQ("-12", IntToDecimalString(-12));
    EXPECT_EQ(42, ParseDecimalInt("42abc"));
}

TEST(Word, ParseSimpleFloat)
{
    struct Case
    {
        const char* text;
        float value;
        int consumed;
    } cases[] = {{"-1.25", -1.25f, 5}, {"7.", 7.0f, 2}, {"+3.5x", 3.5f, 4}, {"12", 12.0f, 2},
                 {"0.001", 0.001f, 5}, {"abc", 0.0f, 0}, {"1e5", 1.0f, 1}};
    for (const Case& c : cases)
    {
        // Starts at -1 so that a count of 0, as for "abc", proves that the function wrote it.
        int consumed = -1;
        EXPECT_FLOAT_EQ(c.value, ParseSimpleFloat(c.text, &consumed)) << c.text;
        EXPECT_EQ(c.consumed, consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(2.5f, ParseSimpleFloat("2.5", nullptr));
}

TEST(Word, HexStringToBytes)
{
    unsigned char bytes[4] = {};
    ASSERT_TRUE(HexStringToBytes("0aff", 2, bytes));
    EXPECT_EQ(0x0A, bytes[0]);
    EXPECT_EQ(0xFF, bytes[1]);
    ASSERT_TRUE(HexStringToBytes("DEADbeef", 4, bytes));
    EXPECT_EQ(0xDE, bytes[0]);
    EXPECT_EQ(0xEF, bytes[3]);
    // A short or non-hex text is refused instead of being read past its end.
    EXPECT_FALSE(HexStringToBytes("0a", 4, bytes));
    EXPECT_FALSE(HexStringToBytes("0g", 1, bytes));
    EXPECT_EQ("0aff", BytesToHexString("\x0a\xff", 2));
}

TEST(Word, VersionStringToNumVersion)
{
    // Each hex digit is one decimal digit: 10.2.1b12 packs as 10, 2, 1, then 6 for b, then 012. An
    // unknown letter such as k gives stage 0, and a text with no letter gets 8, the same as f.
    struct Case
    {
        const char* text;
        unsigned int expected;
    } cases[] = {
        {"2.1.3k5", 0x02130005u},   {"1.4.6f3", 0x01468003u}, {"3", 0x03008000u},
        {"10.2.1b12", 0x10216012u}, {"", 0u},                 {"2.6.1a7", 0x02614007u},
        {"3.5.0d123", 0x03502123u}, {"4.", 0x04008000u},      {"4.2", 0x04208000u},
        {"9.1", 0x09108000u},       {"2.1.3r", 0x02138000u},  {"1.0.0f1", 0x01008001u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, VersionStringToNumVersion(c.text)) << c.text;
}

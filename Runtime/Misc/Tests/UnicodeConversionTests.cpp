#include "Runtime/Misc/UnicodeConversion.h"

#include <gtest/gtest.h>

TEST(UnicodeConversion, UTF8ToUTF16Cases)
{
    struct Case
    {
        std::string bytes;
        bool ok;
        std::vector<uint16_t> units;
    };
    const Case cases[] = {
        {"\xC3\xA9", true, {0x00E9}},
        {"a\xE4\xB8\xAD", true, {'a', 0x4E2D}},
        {"\xF0\x9F\x80\x84", true, {0xD83C, 0xDC04}},     // mahjong tile: a surrogate pair
        {"\xED\xA0\x80", false, {}},                       // an encoded surrogate is ill-formed
        {"ok\xE2", true, {'o', 'k'}},                      // cut off at the end: the text before it
        {"\xC0\xAF", false, {}},                           // overlong
        {"\xE0\x80\xAF", false, {}},
        {"\xF4\x90\x80\x80", false, {}},                   // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", false, {}},               // five-byte form
        {"a\x80", false, {}},                              // a lone continuation byte
        {"", true, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> units;
        EXPECT_EQ(c.ok, ConvertUTF8StringToUTF16(c.bytes, units)) << c.bytes;
        EXPECT_EQ(c.units, units) << c.bytes;
    }
}

TEST(UnicodeConversion, PairsNeedRoomForBothUnits)
{
    const uint8_t bytes[] = {0xF0, 0x9F, 0x80, 0x84};
    uint16_t out[1];
    size_t written = 0;
    EXPECT_EQ(kTargetExhausted, ConvertUTF8ToUTF16Units(bytes, 4, out, 1, written));
    EXPECT_EQ(0u, written);
}

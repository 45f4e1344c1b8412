// Property names from managed strings: short ASCII names are copied on the
// stack, every other name goes through the UTF-8 conversion, and both give
// the name's one ID.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"

// The cases sit on both edges of the rule: 255 units is the longest name here that is copied and
// 256 the first refused, while 127 is the highest unit accepted and 128 the first refused.
TEST(PropertyNameConversion, OnlyShortASCIINamesTakeTheStackBuffer)
{
    struct Case
    {
        const char* what;
        std::vector<uint16_t> units;
        bool copied;
    } cases[] = {
        {"empty", {}, true},
        {"plain", {'_', 'M', 'a', 'i', 'n', 'T', 'e', 'x'}, true},
        {"255 units", std::vector<uint16_t>(255, 'a'), true},
        {"256 units", std::vector<uint16_t>(256, 'a'), false},
        {"unit 127", {'a', 127}, true},
        {"unit 128", {'a', 128}, false},
        {"e acute", {'c', 'a', 'f', 0xE9}, false},
        {"CJK", {0x724C}, false},
    };
    for (const Case& c : cases)
    {
        char buffer[kPropertyNameStackBufferSize];
        // The 'x' fill makes both outcomes visible: a copy without its terminator gives a wrong
        // strlen, and a refusal must leave the first byte as it was.
        memset(buffer, 'x', sizeof(buffer));
        // An empty vector's data() may be null, so the empty name gets a real address with a
        // length of zero.
        static const uint16_t kNone[] = {0};
        const uint16_t* units = c.units.empty() ? kNone : c.units.data();
        EXPECT_EQ(c.copied, CopyShortASCIIPropertyName(units, int(c.units.size()), buffer)) << c.what;
        if (c.copied)
        {
            EXPECT_EQ(c.units.size(), strlen(buffer)) << c.what;
            for (size_t i = 0; i < c.units.size(); ++i)
                EXPECT_EQ(char(c.units[i]), buffer[i]) << c.what;
        }
        else
        {
            // In the "unit 128" case the first unit is a valid 'a', so writing units before the
            // whole name is accepted would show here.
            EXPECT_EQ('x', buffer[0]) << c.what;
        }
    }
}

TEST(PropertyNameConversion, BothPathsGiveTheNamesID)
{
    ScriptingTest::Manager();
    EXPECT_EQ(-1, ScriptingStringToPropertyName(nullptr).index);
    const std::string names[] = {"_Color", std::string(255, 'p'), std::string(256, 'p'), "_Farbe\xC3\xA9",
                                 "\xE7\x89\x8C"};
    for (const std::string& name : names)
    {
        ScriptingStringPtr managed = ScriptingStringFromStdString(name);
        EXPECT_EQ(FastPropertyName(name.c_str()).index, ScriptingStringToPropertyName(managed).index) << name;
    }
    // If the longer name were cut to fit the buffer, both would become 255 letters and share an
    // ID.
    EXPECT_NE(ScriptingStringToPropertyName(ScriptingStringFromStdString(std::string(255, 'p'))).index,
              ScriptingStringToPropertyName(ScriptingStringFromStdString(std::string(256, 'p'))).index);
}

/*
 * Checks the small records a shader parse fills: the error list, the vertex channel bindings and a
 * sub-program's keyword mask. The binding tests feed name and target pairs through the checked and
 * the unchecked path and then compare the source and target bit masks. The keyword test goes
 * through the shared keyword registry to work out its expected mask, and releases that registry at
 * its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "External/lumerka/Library/ParserChannelBindings.h"
#include "External/lumerka/Library/ParserSubProgram.h"
#include "Runtime/Graphics/ShaderErrors.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"

using namespace Lumerka;

TEST(ShaderErrors, OrderedByLineThenTextWithoutRepeats)
{
    ShaderErrors errors;
    errors.Add("b", 3, false, false);
    errors.Add("a", 3, true, false);
    errors.Add("b", 3, false, false);
    errors.Add("b", 1, true, true);
    errors.Add("z", -1, true, false);
    std::string order;
    for (const ShaderErrors::Entry& entry : errors.GetEntries())
        order += std::to_string(entry.line) + entry.message + " ";
    EXPECT_EQ(order, "-1z 1b 3a 3b ");
    EXPECT_TRUE(errors.HasErrors());
    errors.Clear();
    ASSERT_EQ(errors.GetEntries().size(), 1u); // the persistent entry stays
    EXPECT_EQ(errors.GetEntries().begin()->message, "b");
    EXPECT_FALSE(errors.HasErrors()); // a warning
}

TEST(ParserChannelBindings, AllowedPairsAndTheirMessages)
{
    struct Case
    {
        const char* source;
        int target;
        const char* error;
    } cases[] = {
        {"TEXCOORD1", 12, nullptr},
        {"NORMAL", 2, "Invalid channel binding (1 to 2)"},
        {"TANGENT", 20, nullptr},
        {"vertex", 1, nullptr},
        {"Vertex", 3, "Invalid channel binding (0 to 3)"},
        {"normal", 3, nullptr},
        {"color", 2, nullptr},
        {"texcoord", 4, nullptr},
        {"texcoord", 3, "Invalid channel binding (3 to 3)"},
        {"bogus", 20, "Invalid channel binding (-1 to 20)"},
        {"bogus", 1, "Invalid channel binding (-1 to 1)"},
        {"VERTEX", 0, "Invalid channel binding (0 to 0)"},
    };
    // Fresh lists per row, so a mask shows one pair alone: TEXCOORD1 to 12 must leave exactly bit
    // 12 set, a refused pair no bit.
    for (const Case& c : cases)
    {
        ParserChannelBindings bindings;
        ShaderErrors errors;
        bindings.Add(c.source, c.target, errors);
        if (c.error == nullptr)
        {
            EXPECT_TRUE(errors.IsEmpty()) << c.source << " " << c.target;
            EXPECT_EQ(bindings.GetSource(c.target), ParserChannelBindings::SourceFromName(c.source));
            EXPECT_EQ(bindings.GetTargetMask(), 1u << c.target);
        }
        else
        {
            ASSERT_EQ(errors.GetEntries().size(), 1u) << c.source;
            EXPECT_EQ(errors.GetEntries().begin()->message, c.error);
            EXPECT_EQ(errors.GetEntries().begin()->line, 0);
            EXPECT_EQ(bindings.GetTargetMask(), 0u) << c.source;
            EXPECT_EQ(bindings.GetSourceMask(), 0u) << c.source;
        }
    }
}

TEST(ParserChannelBindings, UncheckedPairsDropWhatCannotBeStoredAndMergeOverwrites)
{
    ParserChannelBindings bindings;
    bindings.AddUnchecked("NORMAL", 2);    // any pair goes without validation
    bindings.AddUnchecked("bogus", 5);     // but an unknown source is no pair
    bindings.AddUnchecked("VERTEX", 29);   // nor a target past the table
    bindings.AddUnchecked("VERTEX", -1);
    EXPECT_EQ(bindings.GetSource(2), 1);
    EXPECT_EQ(bindings.GetSource(5), -1);
    EXPECT_EQ(bindings.GetTargetMask(), 1u << 2);
    EXPECT_EQ(bindings.GetSourceMask(), 1u << 1);

    ParserChannelBindings into;
    into.AddUnchecked("COLOR", 2);
    into.AddUnchecked("VERTEX", 1);
    bindings.MergeInto(into);
    // Target 2 was fed by COLOR and now takes NORMAL, source 1, from the merged table.
    EXPECT_EQ(into.GetSource(2), 1);
    EXPECT_EQ(into.GetSource(1), 0);
    EXPECT_EQ(into.GetTargetMask(), (1u << 1) | (1u << 2));
    // The masks are joined: COLOR's bit 2 stays although no target reads it any more.
    EXPECT_EQ(into.GetSourceMask(), (1u << 0) | (1u << 1) | (1u << 2));
}

TEST(ParserSubProgram, KeywordMaskHoldsOnlyIndicesBelow64)
{
    std::vector<std::string> keywords;
    // 65 distinct names cannot all get an index below 64, so at least one has no bit in the mask.
    for (int i = 0; i < 65; ++i)
        keywords.push_back("MASK_TEST_" + std::to_string(i));
    ParserSubProgram program;
    program.SetKeywords(keywords);
    uint64_t expected = 0;
    for (const std::string& keyword : keywords)
    {
        int index = ShaderKeywordIndexForName(keyword.c_str());
        // Shifting a 64-bit value by 64 or more is undefined, so such an index must be skipped.
        if (index < 64)
            expected |= 1ull << index;
    }
    EXPECT_EQ(program.keywordMask, expected);
    // Index 63 is the last that fits; a limit set one too low would lose it.
    EXPECT_NE(program.keywordMask & (1ull << 63), 0u);
    program.SetKeywords(std::vector<std::string>{"SPOT"});
    EXPECT_EQ(program.keywordMask, 1u); // rebuilt, not added to
    ReleaseKeywordRegistry();
}

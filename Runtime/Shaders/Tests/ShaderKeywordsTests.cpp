/*
 * Checks how keyword names turn into indices and how a set stores those indices as bits. Builtin
 * names take 0 to 18, new names count on from 19, and 64 is the answer once no index is left. The
 * registry is shared by the whole process, so the fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/Keywords/ShaderKeywords.h"

namespace
{
class ShaderKeywordsTest : public ::testing::Test
{
protected:
    void SetUp() override { ReleaseKeywordRegistry(); }
    void TearDown() override { ReleaseKeywordRegistry(); }
};
} // namespace

TEST_F(ShaderKeywordsTest, BuiltinNamesHaveFixedIndicesAndNewNamesCountOn)
{
    // Rows run in order: the repeated MY_KEYWORD keeps 19 and uses up no index, so "spot" gets 20.
    struct Case
    {
        const char* name;
        int index;
    } cases[] = {
        {"SPOT", 0},           {"DIRECTIONAL", 1},   {"POINT_COOKIE", 4},     {"SHADOWS_OFF", 5},
        {"SHADOWS_NATIVE", 11}, {"LIGHTMAP_ON", 13},  {"VERTEXLIGHT_ON", 16}, {"HDR_LIGHT_PREPASS_ON", 18},
        {"MY_KEYWORD", 19},    {"MY_KEYWORD", 19},   {"spot", 20}, // names are case-sensitive
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShaderKeywordIndexForName(c.name), c.index) << c.name;
}

TEST_F(ShaderKeywordsTest, AFullRegistryAnswers64WithoutRegistering)
{
    for (int i = 19; i < 64; ++i)
        EXPECT_EQ(ShaderKeywordIndexForName(("KEYWORD_" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(ShaderKeywordIndexForName("ONE_TOO_MANY"), 64);
    EXPECT_EQ(ShaderKeywordIndexForName("ONE_TOO_MANY"), 64);
    EXPECT_EQ(ShaderKeywordIndexForName("KEYWORD_63"), 63);
    ReleaseKeywordRegistry();
    EXPECT_EQ(ShaderKeywordIndexForName("ONE_TOO_MANY"), 19);
}

TEST_F(ShaderKeywordsTest, EnabledSetTouchesOnlyIndicesBelow64)
{
    ShaderKeywordSet set;
    set.Enable(0);
    set.Enable(31);
    set.Enable(32);
    set.Enable(63);
    // Indices 0 and 31 are the lowest and highest bit of word 0; 32 and 63 are the same bits of
    // word 1.
    EXPECT_EQ(set.GetWord(0), 0x80000001u);
    EXPECT_EQ(set.GetWord(1), 0x80000001u);
    const ShaderKeywordSet before = set;
    // 64 is what a full registry answers, so it must pass through without effect.
    set.Enable(64);
    set.Disable(64);
    set.Enable(-1);
    EXPECT_TRUE(set == before);
    EXPECT_FALSE(set.IsEnabled(64));
    set.Disable(31);
    EXPECT_FALSE(set.IsEnabled(31));
    EXPECT_TRUE(set.IsEnabled(32));
    EXPECT_EQ(set.GetMask(), (1ull << 0) | (1ull << 32) | (1ull << 63));
}

#include "Runtime/IMGUI/Tests/IMGUITestFixture.h"

#include <fstream>
#include <iterator>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
class TextMeshGeneratorTest : public IMGUITest
{
protected:
    // Alignment 3 lets the anchor's column decide. The tab size is 16, and neither font size nor
    // style is overridden.
    TextMeshGenerator2& Layout(const std::u16string& text, float width = 0.0F, int anchor = 0, int alignment = 3,
                               bool pixelCorrect = true, bool richText = true)
    {
        return TextMeshGenerator2::Get(Text(text), m_Font, anchor, alignment, width, 16.0F, 1.0F, richText,
                                       pixelCorrect, 0, 0);
    }
    void SetUp() override
    {
        IMGUITest::SetUp();
        m_Font = NewFixedFont();
    }
    Font* m_Font = nullptr;
};
} // namespace

TEST_F(TextMeshGeneratorTest, LookupsHitTheCacheOnEverySetting)
{
    TextMeshGenerator2& first = Layout(u"hello");
    EXPECT_EQ(&first, &Layout(u"hello"));
    EXPECT_NE(&first, &Layout(u"hello", 0.001F)) << "any change of the wrap width";
    EXPECT_NE(&first, &Layout(u"hellO"));
    EXPECT_NE(&first, &Layout(u"hello", 0.0F, 0, 3, false));
    EXPECT_NE(&first, &Layout(u"hello", 0.0F, 0, 3, true, false));
    // Anchor 4 lies in the middle column, which gives alignment 1. A lookup with anchor 9 skips
    // both anchor and alignment; when nothing matches, as for the next text, it builds a layout
    // with anchor 0.
    TextMeshGenerator2& centre = Layout(u"centre", 0.0F, 4);
    EXPECT_EQ(1, centre.GetAlignment());
    EXPECT_EQ(&centre, &Layout(u"centre", 0.0F, 9)) << "anchor 9 matches any anchor";
    TextMeshGenerator2& made = Layout(u"new", 0.0F, 9);
    EXPECT_EQ(0, made.GetAnchor());
}

TEST_F(TextMeshGeneratorTest, OverridesOnStaticFontsWarnAndMatchTheUnoverridden)
{
    ConsoleCapture capture;
    TextMeshGenerator2& plain = TextMeshGenerator2::Get(Text(u"abc"), m_Font, 0, 0, 0, 16, 1, true, true, 0, 0);
    // The static font turns size 12 into 0 before the lookup, so this finds the plain layout and
    // returns ahead of the warning. The longer text misses, and the warning comes with its new
    // layout.
    EXPECT_EQ(&plain, &TextMeshGenerator2::Get(Text(u"abc"), m_Font, 0, 0, 0, 16, 1, true, true, 12, 0));
    EXPECT_FALSE(capture.Contains("overrides are only supported"));
    TextMeshGenerator2::Get(Text(u"abcd"), m_Font, 0, 0, 0, 16, 1, true, true, 12, 0);
    EXPECT_TRUE(capture.Contains("Font size and style overrides are only supported for dynamic fonts."));
}

TEST_F(TextMeshGeneratorTest, LayoutCases)
{
    struct Case
    {
        std::u16string text;
        float width;
        int anchor;
        float boundsWidth, boundsHeight;
        std::vector<std::pair<int, Vector2f>> cursors;
    };
    // In the tab case 'a' ends at 10, the next multiple of 16 is 16 and 'b' ends at 26. In the
    // first wrapped case 'e' would end at 60 > 50, so its word goes to the second line, and the
    // space at 40 adds no width. A word that fills its line from the start splits at the glyph
    // that does not fit, here index 5. Even empty text is one line high, because the end of the
    // text closes a line.
    const Case cases[] = {
        {u"", 0, 0, 0, 16, {{0, Vector2f(0, 0)}}},
        {u"a\tb", 0, 0, 26, 16, {{1, Vector2f(10, 0)}, {2, Vector2f(16, 0)}, {3, Vector2f(26, 0)}}},
        {u"abcd efgh", 50, 0, 40, 32, {{5, Vector2f(0, 16)}, {9, Vector2f(40, 16)}}},
        {u"abcdefgh", 50, 0, 50, 32, {{4, Vector2f(40, 0)}, {5, Vector2f(0, 16)}}},
        // The width counts the broken line up to the break, the moved word's
        // first letters with it (80), not only the words left on it (40) nor
        // the longest line drawn (60).
        {u"abcd efghij", 80, 0, 80, 32, {{5, Vector2f(0, 16)}, {11, Vector2f(60, 16)}}},
        {u"ab\ncd", 0, 0, 20, 32, {{3, Vector2f(0, 16)}}},
        // Centre alignment: a line 50 wide moves by -25; pixel correction rounds.
        {u"abcde", 0, 1, 50, 16, {{0, Vector2f(-25, 0)}}},
        {u"abcde", 0, 2, 50, 16, {{0, Vector2f(-50, 0)}}},
        // Markup characters are skipped.
        {u"a<b>c</b>", 0, 0, 20, 16, {{4, Vector2f(10, 0)}, {9, Vector2f(20, 0)}}},
        // A CJK unit whose low byte is '<' is text, not markup.
        {u"\u5C3Cb>", 0, 0, 0, 16, {}},
    };
    for (const Case& c : cases)
    {
        TextMeshGenerator2& generator = Layout(c.text, c.width, c.anchor);
        const std::string name(c.text.begin(), c.text.end());
        // A width of 0 on a text that is not empty means that the case leaves the width unchecked.
        if (c.boundsWidth != 0 || c.text.empty())
        {
            EXPECT_FLOAT_EQ(c.boundsWidth, generator.GetWidth()) << name;
        }
        EXPECT_FLOAT_EQ(c.boundsHeight, generator.GetHeight()) << name;
        ASSERT_EQ(c.text.size() + 1, generator.GetCursorPositions().size());
        for (const auto& cursor : c.cursors)
        {
            EXPECT_FLOAT_EQ(cursor.second.x, generator.GetCursorPositions()[cursor.first].x) << name << cursor.first;
            EXPECT_FLOAT_EQ(cursor.second.y, generator.GetCursorPositions()[cursor.first].y) << name << cursor.first;
        }
    }
}

TEST_F(TextMeshGeneratorTest, CjkLowBytesNeverOpenTags)
{
    // U+5C3C ends in 0x3C ('<'), U+4E3E in 0x3E ('>'): all three glyph slots
    // that have glyphs keep their advances (the font lacks them: advance 0).
    TextMeshGenerator2& generator = Layout(u"x\u5C3Cb\u4E3Ey");
    // Carets run 0, 10, 10, 20, 20, 30: a character without a glyph adds no width but keeps its
    // slot.
    EXPECT_FLOAT_EQ(10.0F, generator.GetCursorPositions()[2].x);
    EXPECT_FLOAT_EQ(20.0F, generator.GetCursorPositions()[3].x) << "'b' is laid out, not swallowed as a tag";
    EXPECT_FLOAT_EQ(30.0F, generator.GetWidth());
}

TEST_F(TextMeshGeneratorTest, CursorQueries)
{
    TextMeshGenerator2& generator = Layout(u"abcd efgh", 50);
    // With anchor 0 the layout starts at (100, 200), so x 112 is 12 inside, short of the midpoint
    // 15 between the carets at 10 and 20, and x 116 is past it. Index 100 is cut to the last
    // caret, (40, 16).
    Rectf rect(100, 200, 300, 300);
    EXPECT_EQ(0, generator.GetCursorIndexAtPosition(rect, Vector2f(150, 100))) << "above the first line";
    EXPECT_EQ(9, generator.GetCursorIndexAtPosition(rect, Vector2f(150, 900))) << "below the last line";
    EXPECT_EQ(1, generator.GetCursorIndexAtPosition(rect, Vector2f(112, 205))) << "nearer the caret after 'a'";
    EXPECT_EQ(2, generator.GetCursorIndexAtPosition(rect, Vector2f(116, 205)));
    EXPECT_EQ(6, generator.GetCursorIndexAtPosition(rect, Vector2f(109, 220))) << "second line";
    Vector2f p = generator.GetCursorPosition(rect, 100);
    EXPECT_FLOAT_EQ(140.0F, p.x);
    EXPECT_FLOAT_EQ(216.0F, p.y);
    // Bottom right: x = 100 + 300 and y = 200 + 300 - 16.
    Vector2f aligned = Layout(u"ab", 0, 8).GetAlignedOffset(rect);
    EXPECT_FLOAT_EQ(400.0F, aligned.x);
    EXPECT_FLOAT_EQ(484.0F, aligned.y);
}

TEST_F(TextMeshGeneratorTest, QuadsAndIndicesPerMaterial)
{
    TextMeshGenerator2& generator = Layout(u"ab <material=1>c</material>");
    EXPECT_EQ(2, generator.GetMaterialCount());
    EXPECT_EQ(12u, generator.GetIndices(0).size());
    ASSERT_EQ(6u, generator.GetIndices(1).size());
    // 'c' is character 15, after three characters and a tag of twelve, and markup has slots too,
    // so its vertices start at 60. The space has a slot but no indices, which leaves two quads for
    // material 0.
    const UInt16 expected[6] = {4 * 15 + 1, 4 * 15 + 2, 4 * 15, 4 * 15 + 2, 4 * 15 + 3, 4 * 15};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], generator.GetIndices(1)[i]);
    const std::vector<Vector3f>& v = generator.GetVertices();
    EXPECT_FLOAT_EQ(0.0F, v[0].x);
    EXPECT_FLOAT_EQ(10.0F, v[1].x);
    EXPECT_FLOAT_EQ(12.0F, v[2].y);
    ConsoleCapture capture;
    // Material 9 is out of range and becomes 0, so one material remains.
    TextMeshGenerator2& clamped = Layout(u"<material=9>c</material>");
    EXPECT_TRUE(capture.Contains("Only 8 materials are allowed per TextMesh."));
    EXPECT_EQ(1, clamped.GetMaterialCount());
}

TEST_F(TextMeshGeneratorTest, UnusedLayoutsArePurgedAfterSixFrames)
{
    TimeManager& time = GetTimeManager();
    TextMeshGenerator2::FlushAll();
    Layout(u"kept");
    Layout(u"kept"); // a hit: used in this frame
    Layout(u"dropped");
    for (int frame = 1; frame <= 12; ++frame)
    {
        time.Update();
        // Hits in frames 5 and 10 come before the collection, so 'kept' does not stay idle for six
        // frames, while 'dropped' gets no hit at all.
        if (frame % 5 == 0)
            Layout(u"kept");
        TextMeshGenerator2::GarbageCollect();
    }
    ASSERT_EQ(1u, TextMeshGenerator2::GetCachedCount());
    EXPECT_EQ(UTF16Text("kept"), Layout(u"kept").GetText());
    TextMeshGenerator2::FlushAll();
    EXPECT_EQ(0u, TextMeshGenerator2::GetCachedCount());
}

// A dynamic font laid out at twice its size starts its first line below the
// layout origin (by the extra ascent); the mesh's box still holds the origin.
TEST_F(TextMeshGeneratorTest, TheMeshBoundsSpanTheOriginAndTheText)
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The test depends on this font file being installed; an empty read stops it here.
    ASSERT_FALSE(bytes.empty());
    Font* font = Object::Produce<Font>();
    font->Reset();
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(16);
    font->SetAscent(12.0F);
    font->GetFontData() = bytes;
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    font->SetTexture(texture);
    font->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    TextMeshGenerator2& generator =
        TextMeshGenerator2::Get(Text(u"ab"), font, 0, 0, 0, 16.0F, 1.0F, true, true, 32, 0);
    // An ascent of 12 and a size raised from 16 to 32 give an offset of 12 * (32 / 16 - 1) = 12.
    ASSERT_GT(generator.GetBounds().y, 0.0F) << "the first line starts below the origin";
    Mesh* mesh = generator.GetMesh();
    ASSERT_NE(nullptr, mesh);
    const AABB& box = mesh->GetLocalAABB();
    EXPECT_FLOAT_EQ(0.0F, box.GetMin().y);
    EXPECT_FLOAT_EQ(generator.GetBounds().y + generator.GetBounds().height, box.GetMax().y);
    EXPECT_FLOAT_EQ(0.0F, box.GetMin().x);
    EXPECT_FLOAT_EQ(generator.GetBounds().width, box.GetMax().x);
    EXPECT_FLOAT_EQ(0.0F, box.GetExtent().z);
    // Flushed while font and texture still exist, so no cached layout keeps the id of a destroyed
    // font.
    TextMeshGenerator2::FlushAll();
    Object::DestroyAndFree(font);
    Object::DestroyAndFree(texture);
}

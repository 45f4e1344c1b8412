/*
 * Checks GUIStyle at three levels: the record with its defaults and stored form, the arithmetic
 * that splits an area between image and text, and the measurements that need a font. The first two
 * run as bare tests without the engine fixture. The metrics tests use the fixture's font, which
 * advances 10 per glyph on lines of 16, so an expected size is glyphs times 10 plus padding and
 * can be checked by hand.
 */
#include <climits>

#include "Runtime/IMGUI/Tests/IMGUITestFixture.h"

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

TEST(GUIStyleRecord, NewStylesHaveTheDocumentedDefaults)
{
    GUIStyle style;
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        EXPECT_EQ(0, style.GetState(i).background);
        EXPECT_EQ(0.0F, style.GetState(i).textColor.r);
        EXPECT_EQ(1.0F, style.GetState(i).textColor.a);
    }
    EXPECT_TRUE(style.m_RichText);
    EXPECT_TRUE(style.m_StretchWidth);
    EXPECT_FALSE(style.m_StretchHeight);
    EXPECT_FALSE(style.m_WordWrap);
    EXPECT_EQ(0, style.m_Padding.left);
    EXPECT_EQ(0.0F, style.m_ClipOffset.x);
    // Compared by address, because fresh states hold equal values and a wrong index could
    // otherwise pass unnoticed.
    EXPECT_EQ(&style.m_OnFocused, &style.GetState(7));
    EXPECT_EQ(&style.m_Overflow, &style.GetOffset(3));
}

TEST(GUIStyleRecord, ReadingKeepsTheUnstoredClipOffset)
{
    GUIStyle stored;
    stored.m_Name = "box";
    stored.m_Padding.top = 3;
    stored.m_ClipOffset = Vector2f(5, 6);
    std::vector<UInt8> bytes = WriteValue(stored);
    GUIStyle read;
    // Values unlike both the default 0 and the stored (5, 6), so a read that reset the offset or
    // loaded it would show.
    read.m_ClipOffset = Vector2f(-1, -2);
    ReadValue(read, bytes);
    EXPECT_EQ("box", read.m_Name);
    EXPECT_EQ(3, read.m_Padding.top);
    EXPECT_EQ(-1.0F, read.m_ClipOffset.x) << "not part of the stored form";
    EXPECT_EQ(-2.0F, read.m_ClipOffset.y);
    EXPECT_EQ(bytes, WriteValue(read)) << "the stored form is unchanged by the new members";
}

TEST(GUIStyleRecord, ContentRectanglesShareTheArea)
{
    struct Case
    {
        Rectf area;
        float iw, ih, tw, th;
        int anchor, position;
        Rectf image, text;
        float w, h;
    };
    // Case one scales 40x40 by 20/40 to 20x20. Its text starts at 20 + 1 = 21 and (20 - 10) / 2 =
    // 5 down, while the reported width 20 + 30 = 50 leaves the gap out. Case three stacks a block
    // 30 wide and 20 + 10 = 30 high that ends at (100, 100), so it starts at (70, 70) with the
    // image centred at 70 + 5. Case four takes the smaller of 50/100 and 50/200.
    const Case cases[] = {
        // Image left, scaled to fit the height: text one pixel right of it.
        {Rectf(0, 0, 100, 20), 40, 40, 30, 10, 0, 0, Rectf(0, 0, 20, 20), Rectf(21, 5, 30, 10), 50, 20},
        // Text only, centred.
        {Rectf(10, 10, 100, 50), 0, 0, 20, 10, 4, 3, Rectf(), Rectf(50, 30, 20, 10), 20, 10},
        // Image above the text, lower right.
        {Rectf(0, 0, 100, 100), 20, 20, 30, 10, 8, 1, Rectf(75, 70, 20, 20), Rectf(70, 90, 30, 10), 30, 30},
        // Image only, larger than the area: scaled down, never up.
        {Rectf(0, 0, 50, 50), 100, 200, 0, 0, 0, 2, Rectf(0, 0, 25, 50), Rectf(), 25, 50},
        // Unknown image position: nothing.
        {Rectf(0, 0, 50, 50), 10, 10, 10, 10, 0, 7, Rectf(), Rectf(), 0, 0},
    };
    for (const Case& c : cases)
    {
        Rectf image, text;
        float w, h;
        GUIStyle::CalcContentRects(c.area, c.iw, c.ih, c.tw, c.th, c.anchor, c.position, 0, 0, image, text, w, h);
        EXPECT_EQ(c.w, w) << c.position;
        EXPECT_EQ(c.h, h) << c.position;
        const Rectf* got[] = {&image, &text};
        const Rectf* want[] = {&c.image, &c.text};
        for (int r = 0; r < 2; ++r)
        {
            EXPECT_EQ(want[r]->x, got[r]->x) << c.position << " rect " << r;
            EXPECT_EQ(want[r]->y, got[r]->y) << c.position << " rect " << r;
            EXPECT_EQ(want[r]->width, got[r]->width) << c.position << " rect " << r;
            EXPECT_EQ(want[r]->height, got[r]->height) << c.position << " rect " << r;
        }
    }
}

class GUIStyleMetricsTest : public IMGUITest
{
};

TEST_F(GUIStyleMetricsTest, SizesFromTheCachedLayoutAndThePadding)
{
    Font* font = NewFixedFont();
    GUIStyle style;
    style.m_Font = font->GetInstanceID();
    style.m_Padding.left = 2;
    style.m_Padding.right = 3;
    style.m_Padding.top = 4;
    style.m_Padding.bottom = 5;
    GUIContent content;
    content.m_Text = Text(u"abcd");
    // Four glyphs make 40, plus 2 + 3 gives 45; one line of 16 plus 4 + 5 gives 25.
    Vector2f size = style.CalcSize(content);
    EXPECT_EQ(45.0F, size.x);
    EXPECT_EQ(25.0F, size.y);

    GUIContent empty;
    size = style.CalcSize(empty);
    EXPECT_EQ(5.0F, size.x);
    EXPECT_EQ(25.0F, size.y) << "one line of the font";

    style.m_FixedWidth = 50;
    size = style.CalcSize(content);
    EXPECT_EQ(50.0F, size.x);
    EXPECT_EQ(25.0F, size.y) << "the height is still measured";

    style.m_FixedWidth = 0;
    style.m_WordWrap = true;
    // 24 characters, spaces included, make 240 unwrapped. At 105 the text gets 105 - 5 = 100,
    // which holds two words and the space between them (90), so five words take three lines.
    content.m_Text = Text(u"abcd efgh ijkl mnop qrst");
    float minWidth, maxWidth;
    style.CalcMinMaxWidth(content, minWidth, maxWidth);
    EXPECT_EQ(32.0F + 5.0F, minWidth);
    EXPECT_EQ(240.0F + 5.0F, maxWidth);
    EXPECT_EQ(9.0F + 16.0F * 3, style.CalcHeight(content, 105.0F)) << "wrapped at the width minus padding";

    // 40 - 5 leaves 35, room for three glyphs of 10.
    EXPECT_EQ(3, style.GetNumCharactersThatFitWithinWidth(Text(u"abcdef"), 40.0F));
    style.m_Font = 0;
    ConsoleCapture capture;
    EXPECT_EQ(-1, style.GetNumCharactersThatFitWithinWidth(Text(u"abcdef"), 40.0F));
    EXPECT_TRUE(capture.Contains("Cannot calculate num characters that fit within width when no font is assigned"));
}

TEST_F(GUIStyleMetricsTest, LargePaddingsAddUpWithoutWrapping)
{
    Font* font = NewFixedFont();
    GUIStyle style;
    style.m_Font = font->GetInstanceID();
    // Added as ints these would overflow. As floats they give about 4.29e9, where the 40 of the
    // text is below the precision, so minimum and maximum agree. The room for characters is then
    // negative and the count is 0; -1 is the answer for a missing font.
    style.m_Padding.left = INT_MAX;
    style.m_Padding.right = INT_MAX;
    GUIContent content;
    content.m_Text = Text(u"abcd");
    float minWidth, maxWidth;
    style.CalcMinMaxWidth(content, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(2.0F * (float)INT_MAX, minWidth);
    EXPECT_FLOAT_EQ(2.0F * (float)INT_MAX, maxWidth);
    EXPECT_EQ(0, style.GetNumCharactersThatFitWithinWidth(Text(u"abcdef"), 40.0F)) << "nothing fits";
}

TEST_F(GUIStyleMetricsTest, WordWrapWithImageOnlyHasNoText)
{
    Font* font = NewFixedFont();
    GUIContent content;
    content.m_Text = Text(u"abc");
    // The two calls differ in the fifth argument alone, so the null result comes from wrapping
    // combined with the image-only position 2.
    EXPECT_EQ(nullptr, GetGUITextGenerator(Rectf(0, 0, 100, 20), content, font, 0, true, true, 0, 0, 2));
    EXPECT_NE(nullptr, GetGUITextGenerator(Rectf(0, 0, 100, 20), content, font, 0, false, true, 0, 0, 2));
}

// Drawing with styles, seen through the drawing services: which state is
// drawn, where the rectangles land, what the clip texture points at and
// what the state records for the control.

#include "Runtime/IMGUI/Tests/IMGUITestFixture.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIDrawing.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
// One textured rectangle as the drawing code requested it. The clip is captured at the time of the
// call, because it may be changed back before the test looks.
struct DrawnQuad
{
    Rectf rect;
    Texture* texture;
    int left, right, top, bottom;
    ColorRGBA32 color;
    Rectf clip; // the clip rectangle in force
};

struct DrawnText
{
    Vector2f offset;
    ColorRGBAf color;
    Rectf clip;
};

// Globals, because the drawing services are plain function pointers with no place for a fixture.
std::vector<DrawnQuad> gQuads;
std::vector<DrawnText> gTexts;
Texture* gWhite = nullptr;

// The clip rectangle back from the clip matrix the device holds.
Rectf CurrentClip()
{
    // Undoes CalculateGUIClipMatrix: the scale is 0.875 / size and the offset 0.0625 - position *
    // scale. For x 28 and width 50 that is 0.0175 and -0.4275, and (0.0625 + 0.4275) / 0.0175
    // gives 28 again. A clip of zero width or height could not be recovered this way.
    const Matrix4x4f& m = GetGfxDevice().GetBuiltinParamValues().matrices[13];
    float sx = m.Get(0, 0), sy = m.Get(1, 1);
    float x = (0.0625F - m.Get(0, 3)) / sx, y = (0.0625F - m.Get(1, 3)) / sy;
    return Rectf(x, y, 0.875F / sx, 0.875F / sy);
}

// Drops the source rectangle and the material kind, which no test here looks at.
void RecordTexture(const Rectf& rect, Texture* texture, const Rectf&, int l, int r, int t, int b, ColorRGBA32 color,
                   GUIMaterialKind)
{
    gQuads.push_back({rect, texture, l, r, t, b, color, CurrentClip()});
}

void RecordText(TextMeshGenerator2&, const Vector2f& offset, const ColorRGBAf& color)
{
    gTexts.push_back({offset, color, CurrentClip()});
}

Texture* White()
{
    return gWhite;
}

// Does nothing, since the tests read the clip from the matrix alone.
void NoClipTexture()
{
}

// Has static lifetime because its address is installed as the current services until TearDown
// resets them.
const GUIDrawingServices kRecording = {RecordTexture, RecordText, White, NoClipTexture};

// Keeps a repaint event open during each test, with a 200 by 100 clip at the origin. Setup opens
// the state, then the clip stack, then the clip, and TearDown closes them in reverse before it
// removes the recording services.
class GUIStyleDrawTest : public IMGUITest
{
protected:
    void SetUp() override
    {
        IMGUITest::SetUp();
        gQuads.clear();
        gTexts.clear();
        SetGUIDrawingServices(&kRecording);
        gWhite = NewTexture(4, 4);
        m_State = &GetGUIState();
        m_State->m_KeyboardControl = 0;
        m_State->m_Shared->hotControl = 0;
        m_State->GetCurrentEvent().Init();
        m_State->GetCurrentEvent().type = kGUIRepaint;
        m_State->BeginOnGUI(m_List);
        m_State->m_Clip.BeginOnGUI(m_State->GetCurrentEvent());
        m_State->m_Clip.Push(m_State->GetCurrentEvent(), Rectf(0, 0, 200, 100), Vector2f(), Vector2f(), false);
    }
    void TearDown() override
    {
        m_State->m_Clip.Pop(m_State->GetCurrentEvent());
        m_State->m_Clip.EndOnGUI(m_State->GetCurrentEvent());
        m_State->EndOnGUI();
        SetGUIDrawingServices(nullptr);
        IMGUITest::TearDown();
    }

    // The clip stack starts again from a pointer at (x, y).
    void MoveMouse(float x, float y)
    {
        // Pop and EndOnGUI still write to the event's pointer, so the new position is set after
        // them, and before BeginOnGUI so that the new stack starts from it.
        GUIEventRecord& event = m_State->GetCurrentEvent();
        m_State->m_Clip.Pop(event);
        m_State->m_Clip.EndOnGUI(event);
        event.mousePosition = Vector2f(x, y);
        m_State->m_Clip.BeginOnGUI(event);
        m_State->m_Clip.Push(event, Rectf(0, 0, 200, 100), Vector2f(), Vector2f(), false);
    }

    Texture2D* NewTexture(int width, int height)
    {
        Texture2D* texture = Object::Produce<Texture2D>();
        texture->Reset();
        texture->InitTexture(width, height, 4, 0);
        return texture;
    }

    // Gives the state a texture of its own. Whether a state has a background decides if it can be
    // selected, so tests leave out the ones that should be passed over. The background is held as
    // an instance ID, not as a pointer.
    GUIStyleState& WithBackground(GUIStyleState& state, float red)
    {
        state.background = NewTexture(8, 8)->GetInstanceID();
        state.textColor = ColorRGBAf(red, 0, 0, 1);
        return state;
    }

    ControlIDList m_List;
    GUIState* m_State = nullptr;
};

// Compares with a tolerance, since clip rectangles have gone through the matrix and back and carry
// rounding errors.
bool SameRect(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) < 1e-3F && std::fabs(a.y - b.y) < 1e-3F && std::fabs(a.width - b.width) < 1e-3F &&
           std::fabs(a.height - b.height) < 1e-3F;
}
} // namespace

// Hover, focused and on-active are left without a background, so the cases show what is chosen in
// their place. States are compared by address, so SelectStyleState has to return the style's own
// state and not a copy.
TEST_F(GUIStyleDrawTest, TheStateDrawnFollowsTheFlags)
{
    GUIStyle style;
    WithBackground(style.m_Normal, 0.1F);
    WithBackground(style.m_Active, 0.3F);
    WithBackground(style.m_OnNormal, 0.5F);
    WithBackground(style.m_OnHover, 0.6F);
    struct Case
    {
        bool hover, active, on, focus, enabled;
        const GUIStyleState* expected;
        const char* why;
    };
    const Case cases[] = {
        {true, false, false, false, true, &style.m_Normal, "a hover state without background is never drawn"},
        {true, true, false, false, true, &style.m_Active, "pressed under the pointer"},
        {false, true, false, false, true, &style.m_Normal, "pressed but not hovered"},
        {true, true, false, false, false, &style.m_Normal, "disabled"},
        {true, false, true, false, true, &style.m_OnHover, "on and hovered"},
        {false, false, true, true, true, &style.m_OnHover, "focus falls back to the hover background"},
        {true, false, true, false, false, &style.m_OnNormal, "on and disabled"},
        {true, true, true, false, true, &style.m_OnHover, "no on-active background"},
    };
    for (const Case& c : cases)
    {
        m_State->m_OnGUIState.enabled = c.enabled;
        EXPECT_EQ(c.expected, &style.SelectStyleState(c.hover, c.active, c.on, c.focus)) << c.why;
    }
    // With hover as the sole background, focus alone is enough to select it, while the on flag has
    // nothing to select and falls back to normal.
    GUIStyle bare;
    WithBackground(bare.m_Hover, 0.2F);
    m_State->m_OnGUIState.enabled = 1;
    EXPECT_EQ(&bare.m_Hover, &bare.SelectStyleState(false, false, false, true))
        << "keyboard focus without a focused background shows the hover one, pointer or not";
    EXPECT_EQ(&bare.m_Normal, &bare.SelectStyleState(false, false, true, false))
        << "on without any on background: the normal state";
}

TEST_F(GUIStyleDrawTest, DrawSnapsCullsAndGrowsTheBackground)
{
    GUIStyle style;
    WithBackground(style.m_Normal, 0.0F);
    style.m_Border = RectOffset{3, 4, 5, 6};
    style.m_Overflow = RectOffset{1, 2, 3, 4};
    GUIContent content;
    // The edges are rounded, not the size: x runs from 10.4 to 30.7, which gives 10 to 31 and a
    // width of 21, where rounding 20.3 would give 20. Likewise y runs from 11 to 21. The overflow
    // then adds 1 + 2 to the width and 3 + 4 to the height.
    style.Draw(Rectf(10.4F, 10.6F, 20.3F, 10.2F), content, false, false, false, false);
    ASSERT_EQ(1u, gQuads.size());
    EXPECT_TRUE(SameRect(Rectf(10 - 1, 11 - 3, 21 + 3, 10 + 7), gQuads[0].rect)) << "snapped, then the overflow";
    // The border widths are passed on as set; the overflow does not change them.
    EXPECT_EQ(3, gQuads[0].left);
    EXPECT_EQ(6, gQuads[0].bottom);
    EXPECT_TRUE(SameRect(Rectf(0, 0, 200, 100), gQuads[0].clip));

    gQuads.clear();
    // The top overflow of 3 would reach up to 98, inside the clip, yet nothing is drawn: culling
    // goes by the rectangle without its overflow.
    style.Draw(Rectf(0, 101, 50, 20), content, false, false, false, false);
    EXPECT_TRUE(gQuads.empty()) << "wholly below the visible rectangle";
    // This one ends at -19 + 20 = 1, so a single row is visible.
    style.Draw(Rectf(0, -19, 50, 20), content, false, false, false, false);
    EXPECT_EQ(1u, gQuads.size()) << "overlapping the top by one row";

    gQuads.clear();
    m_State->m_OnGUIState.enabled = 0;
    m_State->m_OnGUIState.color = ColorRGBAf(1, 1, 1, 1);
    m_State->m_OnGUIState.backgroundColor = ColorRGBAf(1, 0.5F, 1, 1);
    style.Draw(Rectf(0, 0, 50, 20), content, false, false, false, false);
    ASSERT_EQ(1u, gQuads.size());
    // The background colour's green of 0.5 is multiplied in and becomes 128 of 255; disabling
    // halves the alpha in the same way and leaves green alone.
    EXPECT_EQ(128, gQuads[0].color.g);
    EXPECT_EQ(128, gQuads[0].color.a) << "half alpha while disabled";
}

TEST_F(GUIStyleDrawTest, ContentIsPlacedInThePaddingAndClippedWhenItOverflows)
{
    Font* font = NewFixedFont();
    GUIStyle style;
    style.m_Font = font->GetInstanceID();
    style.m_Normal.textColor = ColorRGBAf(0, 1, 0, 1);
    style.m_Padding = RectOffset{5, 5, 2, 2};
    style.m_ContentOffset = Vector2f(3, 0);
    GUIContent content;
    content.m_Text = Text(u"abcdefghij"); // 100 wide
    // The text starts at 20 + 5 + 3 = 28 and 10 + 2 = 12. Clipping is off here, so the surrounding
    // clip stays in force.
    style.Draw(Rectf(20, 10, 200, 20), content, false, false, false, false);
    ASSERT_EQ(1u, gTexts.size());
    EXPECT_EQ(Vector2f(28, 12), gTexts[0].offset) << "padding plus content offset";
    EXPECT_EQ(1.0F, gTexts[0].color.g) << "the state's text colour";
    EXPECT_TRUE(SameRect(Rectf(0, 0, 200, 100), gTexts[0].clip));

    gTexts.clear();
    style.m_TextClipping = 1;
    style.m_ClipOffset = Vector2f(-7, 0);
    // The padding leaves 50 by 16 for content, and the text is 100 wide, so it overflows and gets
    // a clip of its own at x 25 + 3 - 7 = 21.
    style.Draw(Rectf(20, 10, 60, 20), content, false, false, false, false);
    ASSERT_EQ(1u, gTexts.size());
    EXPECT_TRUE(SameRect(Rectf(25 + 3 - 7, 12, 50, 16), gTexts[0].clip))
        << "the content area moved by content and clip offsets";
    EXPECT_TRUE(SameRect(Rectf(0, 0, 200, 100), CurrentClip())) << "restored afterwards";

    gTexts.clear();
    // The clip area runs from -100 + 5 + 3 - 7 = -99 to -49, wholly left of the visible rectangle.
    style.Draw(Rectf(-100, 10, 60, 20), content, false, false, false, false);
    EXPECT_TRUE(gTexts.empty()) << "a clip area outside the visible rectangle draws no content";
}

TEST_F(GUIStyleDrawTest, ControlDrawingHoversRecordsTooltipsAndUsesTheMouse)
{
    GUIStyle style;
    WithBackground(style.m_Normal, 0.0F);
    WithBackground(style.m_Hover, 0.0F);
    GUIContent content;
    content.m_Tooltip = Text(u"tip");
    // Inside the control, which covers 10 to 30 both ways.
    MoveMouse(15, 15);
    // Cleared first, so the 1 found afterwards comes from this draw.
    m_State->m_MouseUsed = 0;
    style.DrawForControlID(Rectf(10, 10, 20, 20), content, 42, false);
    EXPECT_EQ(1, m_State->m_MouseUsed);
    ASSERT_NE(nullptr, m_State->m_OnGUIState.mouseTooltip);
    EXPECT_EQ(std::string("tip"), m_State->m_OnGUIState.mouseTooltip->ToUTF8());
    ASSERT_EQ(1u, gQuads.size());
    EXPECT_EQ(ResolveGUITexture(style.m_Hover.background), gQuads[0].texture);

    gQuads.clear();
    // The pointer has not moved, but while control 7 is hot, control 42 does not count as hovered.
    m_State->m_Shared->hotControl = 7;
    style.DrawForControlID(Rectf(10, 10, 20, 20), content, 42, false);
    EXPECT_EQ(ResolveGUITexture(style.m_Normal.background), gQuads[0].texture) << "another control is hot";

    m_State->m_Shared->hotControl = 0;
    m_State->m_KeyboardControl = 43;
    // The pointer leaves the control, so the tooltip found next is due to the keyboard control
    // alone.
    MoveMouse(150, 15);
    style.DrawForControlID(Rectf(10, 10, 20, 20), content, 43, false);
    ASSERT_NE(nullptr, m_State->m_OnGUIState.keyboardTooltip);
    EXPECT_EQ(std::string("tip"), m_State->m_OnGUIState.keyboardTooltip->ToUTF8());
}

TEST_F(GUIStyleDrawTest, CursorSelectionAndCompositionRectangles)
{
    Font* font = NewFixedFont(); // glyphs 10 wide, lines of 16
    gWhite = NewTexture(2, 2);
    GUIStyle style;
    style.m_Font = font->GetInstanceID();
    style.m_WordWrap = true;
    GUIContent content;
    content.m_Text = Text(u"abcd efgh");
    const Rectf r(10, 10, 50, 40); // wraps after "abcd "
    const ColorRGBAf cursor(1, 0, 0, 1), selection(0, 0, 1, 1);

    // Position 2 lies at 10 + 2 * 10 = 30; the cursor is one unit wide and one line high.
    style.DrawCursorAndSelection(r, content, 2, 2, cursor, selection);
    ASSERT_EQ(1u, gQuads.size());
    EXPECT_TRUE(SameRect(Rectf(30, 10, 1, 16), gQuads[0].rect));
    EXPECT_EQ(gWhite, gQuads[0].texture);

    gQuads.clear();
    // The ends are given in reverse, and the result runs from 1 to 7 all the same. The first line
    // is filled from 20 to the right edge at 60. On the second, position 7 is two glyphs in, so
    // the rectangle is 20 + 1 wide.
    style.DrawCursorAndSelection(r, content, 7, 1, cursor, selection);
    ASSERT_EQ(3u, gQuads.size()) << "a selection over two lines";
    EXPECT_TRUE(SameRect(Rectf(20, 10, 40, 16), gQuads[0].rect));
    EXPECT_TRUE(SameRect(Rectf(10, 26, 50, 0), gQuads[1].rect)) << "adjacent lines: no middle height";
    EXPECT_TRUE(SameRect(Rectf(10, 26, 21, 16), gQuads[2].rect));
    EXPECT_EQ(255, gQuads[0].color.b);

    gQuads.clear();
    GUIContent line;
    line.m_Text = Text(u"abcde");
    style.m_WordWrap = false;
    // Position 5 falls at 10 + 50 = 60, exactly the right edge, where a cursor would lie outside
    // the rectangle.
    style.DrawCursorAndSelection(Rectf(10, 10, 50, 20), line, 5, 5, cursor, selection);
    EXPECT_EQ(59.0F, gQuads[0].rect.x) << "a cursor at the end on the right edge moves one pixel left";

    gQuads.clear();
    // Characters 1 to 3 span 20 to 40, and one more unit makes 21. The line sits at 95 percent of
    // the line height, less one: 10 + 15.2 - 1 = 24.2.
    style.DrawCompositionUnderline(Rectf(10, 10, 50, 20), line, 1, 3, style.m_Normal);
    ASSERT_EQ(1u, gQuads.size());
    EXPECT_TRUE(SameRect(Rectf(20, 10 + 16 * 0.95F - 1, 21, 1), gQuads[0].rect));

    gQuads.clear();
    // Both calls would draw if enabled, as positions 1 and 3 are inside the text, so the empty
    // list is due to this flag.
    m_State->m_OnGUIState.enabled = 0;
    style.DrawCursor(Rectf(10, 10, 50, 20), line, 1, cursor);
    style.DrawCursorAndSelection(Rectf(10, 10, 50, 20), line, 1, 3, cursor, selection);
    EXPECT_TRUE(gQuads.empty()) << "nothing while the GUI is disabled";
}

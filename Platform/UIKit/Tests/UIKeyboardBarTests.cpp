/*
 * Checks the bar shown over the keyboard, from the layout made of a toolbar and an editor to the
 * hits on its buttons, and the text drawing behind its labels. The bar tests need no window, as
 * they compare frames, draw items and hit results. The drawing tests do need usable fonts, for
 * Latin and Chinese. The font path is shared by later drawing, so the test that changes it sets it
 * again before it ends.
 */
#include "Platform/UIKit/UIKeyboardBar.h"
#include "Platform/UIKit/UITextRaster.h"

#include <gtest/gtest.h>

namespace
{
// A toolbar 48 high that is both unhidden and in a view; at y 272 it ends at 320.
UIToolbar ShownToolbar(float y, float width)
{
    UIToolbar toolbar;
    toolbar.hidden = false;
    toolbar.inView = true;
    toolbar.frame = UIFrame{0, y, width, 48};
    return toolbar;
}

// Counts the pixels more than half covered, so faint edges alone do not pass as a drawn glyph.
int CoveredPixels(const UITextBitmap& bitmap)
{
    int covered = 0;
    for (uint8_t c : bitmap.coverage)
        covered += c > 128;
    return covered;
}
} // namespace

TEST(KeyboardBar, OneLineFieldButtonsAndHits)
{
    UITextEditor field(false);
    // The field leaves 154 of the bar's 480 for the two buttons and the margins, which makes it
    // 326 wide.
    field.frame.width = 480 - 154;
    field.SetText("Hi");
    field.placeholder = "Name";
    UIKeyboardBarLayout layout = UIKeyboardBarLayoutFor(ShownToolbar(272, 480), field);
    ASSERT_TRUE(layout.shown);
    // The field, Done and Cancel fill the bar's width with their margins.
    EXPECT_FLOAT_EQ(8, layout.editor.x);
    EXPECT_FLOAT_EQ(326, layout.editor.width);
    // Cancel ends at 472, leaving a margin of 8 at the right.
    EXPECT_FLOAT_EQ(480, layout.cancel.x + layout.cancel.width + 8);
    // The buttons start 9 below the bar's top at 272.
    EXPECT_FLOAT_EQ(281, layout.done.y);

    struct Case
    {
        float x, y;
        UIKeyboardBarHit hit;
    } cases[] = {
        {layout.done.x + 1, layout.done.y + 1, kUIKeyboardBarDone},
        {layout.cancel.x + layout.cancel.width - 1, layout.cancel.y + 29, kUIKeyboardBarCancel},
        {layout.done.x + layout.done.width + 4, 300, kUIKeyboardBarTouched}, // between the buttons
        {100, 273, kUIKeyboardBarTouched},
        {100, 271, kUIKeyboardBarMissed}, // above the bar: the game's
        {100, 320, kUIKeyboardBarMissed},
    };
    // The bar covers 272 up to but not including 320: y 273 is touched, while 271 and 320 are
    // missed. A point on the bar but on neither button is still touched, so it does not fall
    // through to the game.
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, UIKeyboardBarHitTest(layout, c.x, c.y)) << c.x << "," << c.y;

    // The field's text with the caret after it; the labels of both buttons.
    std::vector<std::string> texts;
    for (const UIDrawText& t : layout.items.texts)
        texts.push_back(t.text);
    // The order matters as well: the editor's text comes first, and the checks on texts[0] in
    // these tests rely on it.
    EXPECT_EQ((std::vector<std::string>{"Hi", "Done", "Cancel"}), texts);
    EXPECT_EQ(2, layout.items.texts[0].caret);
}

TEST(KeyboardBar, TextAsTheEditorShowsIt)
{
    // The caret counts characters, not bytes: the secure text is five bytes but three characters,
    // so it shows three bullets with the caret at 3. In the last case two typed characters and one
    // being composed also give 3.
    struct Case
    {
        bool secure;
        const char* text;
        const char* composition;
        const char* shown;
        int caret;
    } cases[] = {
        {false, "", "", "Name", 0},                               // the placeholder, greyed
        {true, "ab\xE4\xB8\xAD", "", "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", 3}, // a bullet a character
        {false, "ab", "\xE4\xB8\xAD", "ab\xE4\xB8\xAD", 3},      // the composition at the caret
    };
    for (const Case& c : cases)
    {
        UITextEditor field(false);
        field.frame.width = 200;
        field.placeholder = "Name";
        field.secureTextEntry = c.secure;
        field.SetText(c.text);
        // Set after the text, so that the composition goes in at the caret behind it.
        field.SetComposition(c.composition);
        UIKeyboardBarLayout layout = UIKeyboardBarLayoutFor(ShownToolbar(100, 354), field);
        ASSERT_FALSE(layout.items.texts.empty());
        EXPECT_EQ(c.shown, layout.items.texts[0].text) << c.text;
        EXPECT_EQ(c.caret, layout.items.texts[0].caret) << c.text;
    }
}

TEST(KeyboardBar, TextViewAboveTheToolbarAndHiddenBars)
{
    UITextEditor view(true);
    view.frame = UIFrame{0, 172, 480, 100};
    view.hidden = false;
    view.SetText("line one\nline two");
    UIKeyboardBarLayout layout = UIKeyboardBarLayoutFor(ShownToolbar(272, 480), view);
    ASSERT_TRUE(layout.shown);
    EXPECT_FLOAT_EQ(172, layout.editor.y);
    // The point lies in the text view, 172 to 272, above the toolbar: the editor's area belongs to
    // the bar for touches too.
    EXPECT_EQ(kUIKeyboardBarTouched, UIKeyboardBarHitTest(layout, 10, 180));
    // With the editor above it, the toolbar holds no field and Done moves to the left margin.
    EXPECT_FLOAT_EQ(8, layout.done.x);
    ASSERT_FALSE(layout.items.texts.empty());
    EXPECT_TRUE(layout.items.texts[0].multiline);

    UIToolbar hidden = ShownToolbar(272, 480);
    hidden.hidden = true;
    // The text view is still visible here, so the hidden toolbar alone is enough to hide the
    // layout, and then a point inside its frame is missed.
    EXPECT_FALSE(UIKeyboardBarLayoutFor(hidden, view).shown);
    EXPECT_EQ(kUIKeyboardBarMissed, UIKeyboardBarHitTest(UIKeyboardBarLayoutFor(hidden, view), 10, 280));
}

TEST(KeyboardBarText, LatinAndCJKDrawAndAdvance)
{
    UITextBitmap latin, cjk, empty, broken;
    std::string error;
    ASSERT_TRUE(UITextRasterLine("Done", 18, latin, error)) << error;
    EXPECT_GT(latin.height, 12);
    ASSERT_EQ(4u, latin.advances.size());
    // The advances add up along the line: the last one is the width of the whole text, not of its
    // last character.
    EXPECT_EQ(latin.width, latin.advances.back());
    EXPECT_GT(CoveredPixels(latin), 20);
    // The CJK face draws Chinese, each character about as wide as the size.
    ASSERT_TRUE(UITextRasterLine("\xE4\xB8\xAD\xE6\x96\x87", 18, cjk, error)) << error;
    ASSERT_EQ(2u, cjk.advances.size());
    // Two characters at size 18 make 36, with some room for the face's own widths.
    EXPECT_NEAR(36, cjk.width, 4);
    EXPECT_GT(CoveredPixels(cjk), 20);
    ASSERT_TRUE(UITextRasterLine("", 18, empty, error));
    EXPECT_EQ(0, empty.width);
    // An empty line has no width but keeps the height of its size, so a field does not change
    // height when its text is cleared.
    EXPECT_EQ(latin.height, empty.height);
    // A cut sequence draws as one replacement character, never past the text.
    ASSERT_TRUE(UITextRasterLine("a\xE4\xB8", 18, broken, error));
    // Three bytes, the letter and the first two of a three-byte character, become two drawn
    // characters.
    EXPECT_EQ(2u, broken.advances.size());
}

TEST(KeyboardBarText, AMissingFontIsReported)
{
    UITextSetFontPath("/nonexistent/font.ttf");
    UITextBitmap bitmap;
    std::string error;
    EXPECT_FALSE(UITextRasterLine("Done", 18, bitmap, error));
    // The message has to name the path that failed.
    EXPECT_NE(std::string::npos, error.find("/nonexistent/font.ttf"));
    UITextSetFontPath("");
    // The earlier failure must not stick: setting the path again has to make drawing work.
    EXPECT_TRUE(UITextRasterLine("Done", 18, bitmap, error)) << error;
    UITextShutdown();
}

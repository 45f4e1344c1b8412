/*
 * Turns a toolbar and an editor into a list of boxes and texts plus the frames needed to test
 * touches. UIKeyboardBarLayoutFor works out the shown text, places the field or text view, then
 * puts both buttons to its right or at the bar's left. UIKeyboardBarHitTest reads only that
 * layout, so touches match what was drawn as long as both use the same one. No state is kept
 * between calls.
 */
#include "Platform/UIKit/UIKeyboardBar.h"

namespace
{
// Used four times across a one-line bar: before the field, after it, between the buttons and after
// Cancel. 4 * 8 + 2 * 61 gives 154.
const float kMargin = 8.0f;
// Two buttons and their margins take the 154 points the field leaves.
const float kButtonWidth = 61.0f;
const float kButtonHeight = 30.0f;
const float kButtonFontSize = 15.0f;
const float kTextInset = 6.0f;

const float kToolbarColour[4] = {0.45f, 0.53f, 0.63f, 1.0f};
const float kToolbarEdgeColour[4] = {0.30f, 0.36f, 0.44f, 1.0f};
const float kFieldBorderColour[4] = {0.50f, 0.50f, 0.52f, 1.0f};
const float kFieldColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kDoneColour[4] = {0.16f, 0.38f, 0.85f, 1.0f};
const float kCancelColour[4] = {0.33f, 0.40f, 0.50f, 1.0f};
const float kTextColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float kPlaceholderColour[4] = {0.70f, 0.70f, 0.72f, 1.0f};
const float kLabelColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Takes d off all four sides, so width and height shrink by twice d.
UIFrame Inset(const UIFrame& f, float d)
{
    return UIFrame{f.x + d, f.y + d, f.width - 2 * d, f.height - 2 * d};
}

void AddButton(UIKeyboardBarLayout& layout, const UIFrame& frame, const float colour[4], const char* label)
{
    layout.items.AddBox(frame, colour);
    layout.items.AddText(frame, label, kLabelColour, kButtonFontSize, -1, false);
}

// The editor's text as shown: the display text with the composition at the
// insertion point, and the caret after both.
void EditorText(const UITextEditor& editor, std::string& text, int& caret)
{
    // The cursor is a byte offset into the real text and can't index the bullets, whose byte
    // lengths differ. It is therefore turned into a character count first and back into a byte
    // offset below.
    const std::string display = editor.DisplayText();
    const int before = UICharacterCount(editor.GetText(), editor.GetCursor());
    // The display text has one character per character of the text
    // (bullets for secure entry), so the caret's character index carries.
    size_t split = 0;
    // For a secure "é1" with the cursor after "é", before is 1 and split ends at 3, just past the
    // first three-byte bullet.
    for (int n = 0; n < before && split < display.size(); ++n)
    {
        ++split;
        while (split < display.size() && ((unsigned char)display[split] & 0xC0) == 0x80)
            ++split;
    }
    const std::string& composition = editor.GetComposition();
    text = display.substr(0, split) + composition + display.substr(split);
    caret = before + UICharacterCount(composition, composition.size());
}
} // namespace

UIKeyboardBarLayout UIKeyboardBarLayoutFor(const UIToolbar& toolbar, const UITextEditor& editor)
{
    // Starts with shown false and empty frames, which is what a hidden, absent or zero-sized
    // toolbar returns.
    UIKeyboardBarLayout layout;
    if (toolbar.hidden || !toolbar.inView || toolbar.frame.width <= 0 || toolbar.frame.height <= 0)
        return layout;
    layout.shown = true;
    layout.toolbar = toolbar.frame;
    const UIFrame& bar = toolbar.frame;
    // Centres the buttons in the bar: a height of 44 puts them 7 points below its top.
    const float buttonY = bar.y + (bar.height - kButtonHeight) * 0.5f;

    std::string text;
    int caret = 0;
    EditorText(editor, text, caret);
    // Tested after the composition is merged in, so the placeholder gives way as soon as composing
    // starts.
    const bool empty = text.empty();
    const std::string shown = empty ? editor.placeholder : text;
    const float* textColour = empty ? kPlaceholderColour : kTextColour;

    // A hidden text view leaves layout.editor empty, and an empty frame can't be hit.
    if (editor.IsMultiline() && !editor.hidden)
    {
        layout.editor = editor.frame;
        layout.items.AddBox(editor.frame, kFieldColour);
        layout.items.AddText(Inset(editor.frame, kTextInset), shown, textColour, editor.fontSize, empty ? 0 : caret, true);
    }
    layout.items.AddBox(bar, kToolbarColour);
    layout.items.AddBox(UIFrame{bar.x, bar.y, bar.width, 1.0f}, kToolbarEdgeColour);

    float x = bar.x + kMargin;
    if (!editor.IsMultiline())
    {
        // The field as a custom item at the left, as wide as the delegate
        // laid it out, then the two buttons.
        UIFrame field{x, buttonY, editor.frame.width, kButtonHeight};
        layout.editor = field;
        // The border is a full box with a fill one point smaller added after it; drawn in list
        // order, a one-point rim remains.
        layout.items.AddBox(field, kFieldBorderColour);
        layout.items.AddBox(Inset(field, 1.0f), kFieldColour);
        UIFrame inside{field.x + kTextInset, field.y, field.width - 2 * kTextInset, field.height};
        layout.items.AddText(inside, shown, textColour, editor.fontSize, empty ? 0 : caret, false);
        x = field.x + field.width + kMargin;
    }
    // With the bar at 0 and a field 166 wide, the field spans 8 to 174, Done 182 to 243 and Cancel
    // 251 to 312, which leaves the last margin of a 320-point bar.
    layout.done = UIFrame{x, buttonY, kButtonWidth, kButtonHeight};
    layout.cancel = UIFrame{x + kButtonWidth + kMargin, buttonY, kButtonWidth, kButtonHeight};
    AddButton(layout, layout.done, kDoneColour, "Done");
    AddButton(layout, layout.cancel, kCancelColour, "Cancel");
    return layout;
}

UIKeyboardBarHit UIKeyboardBarHitTest(const UIKeyboardBarLayout& layout, float x, float y)
{
    // The buttons lie on the toolbar, so they are tested before it; the other way round, a press
    // on Done would count as a plain touch on the bar.
    if (!layout.shown)
        return kUIKeyboardBarMissed;
    if (UIFrameContains(layout.done, x, y))
        return kUIKeyboardBarDone;
    if (UIFrameContains(layout.cancel, x, y))
        return kUIKeyboardBarCancel;
    if (UIFrameContains(layout.toolbar, x, y) || UIFrameContains(layout.editor, x, y))
        return kUIKeyboardBarTouched;
    return kUIKeyboardBarMissed;
}

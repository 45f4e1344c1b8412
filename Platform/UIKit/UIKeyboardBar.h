#pragma once
// The look of the keyboard's editing bar, in view points with the origin at
// the top left: the toolbar with the one-line field, Done and Cancel, or the
// multi-line text view above a toolbar with Done and Cancel. The shell draws
// it over the frame and hands it the touches that land on it.
#include <string>
#include <vector>

#include "Platform/UIKit/UIKeyboard.h"

struct UIKeyboardBarBox
{
    UIFrame frame;
    float colour[4];
};

struct UIKeyboardBarText
{
    // The box the text is drawn in, clipped to it, vertically centred for
    // one line and from the top for the text view.
    UIFrame frame;
    std::string text;
    float colour[4];
    float fontSize;
    // The insertion point, counted in characters of `text`; -1 for none.
    int caret;
    bool multiline;
};

enum UIKeyboardBarHit
{
    kUIKeyboardBarMissed = 0,
    kUIKeyboardBarTouched,  // on the bar or the text view, but no button
    kUIKeyboardBarDone,
    kUIKeyboardBarCancel
};

struct UIKeyboardBarLayout
{
    bool shown = false;
    UIFrame toolbar;
    UIFrame editor;  // the field or the text view
    UIFrame done;
    UIFrame cancel;
    // Drawn in order, then the texts.
    std::vector<UIKeyboardBarBox> boxes;
    std::vector<UIKeyboardBarText> texts;
};

// What the editing bar of `editor` inside `toolbar` shows; nothing (shown
// false) while the toolbar is hidden or out of the view.
UIKeyboardBarLayout UIKeyboardBarLayoutFor(const UIToolbar& toolbar, const UITextEditor& editor);
UIKeyboardBarHit UIKeyboardBarHitTest(const UIKeyboardBarLayout& layout, float x, float y);
// The number of characters (code points) in the first `bytes` of the text.
int UIKeyboardBarCharacters(const std::string& utf8, size_t bytes);

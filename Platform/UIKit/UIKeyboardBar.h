#pragma once
// The look of the keyboard's editing bar, in view points with the origin at
// the top left: the toolbar with the one-line field, Done and Cancel, or the
// multi-line text view above a toolbar with Done and Cancel. The shell draws
// it over the frame and hands it the touches that land on it.
#include "Platform/UIKit/UIDrawList.h"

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
    UIDrawList items;
};

// What the editing bar of `editor` inside `toolbar` shows; nothing (shown
// false) while the toolbar is hidden or out of the view.
UIKeyboardBarLayout UIKeyboardBarLayoutFor(const UIToolbar& toolbar, const UITextEditor& editor);
UIKeyboardBarHit UIKeyboardBarHitTest(const UIKeyboardBarLayout& layout, float x, float y);

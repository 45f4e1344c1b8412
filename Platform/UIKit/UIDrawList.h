#pragma once
// What our kit's own views draw over the game, in view points with the
// origin at the top left: filled boxes, then text clipped to its box. The
// shell draws a list with the graphics device.
#include <string>
#include <vector>

#include "Platform/UIKit/UIKeyboard.h"

struct UIDrawBox
{
    UIFrame frame;
    float colour[4];
};

struct UIDrawText
{
    // The box the text is drawn in, clipped to it: vertically centred for
    // one line, from the top for several.
    UIFrame frame;
    std::string text;
    float colour[4];
    float fontSize;
    // The insertion point, counted in characters of `text`; -1 for none, and
    // then the line is centred across the box.
    int caret;
    // Lines break at '\n'.
    bool multiline;
};

struct UIDrawList
{
    std::vector<UIDrawBox> boxes;
    std::vector<UIDrawText> texts;

    void AddBox(const UIFrame& frame, const float colour[4]);
    void AddText(const UIFrame& frame, const std::string& text, const float colour[4], float fontSize, int caret,
                 bool multiline);
};

bool UIFrameContains(const UIFrame& frame, float x, float y);
// The number of characters (code points) in the first `bytes` of the text.
int UICharacterCount(const std::string& utf8, size_t bytes);

/*
 * Collects copies of boxes and texts for later drawing, with the geometry and counting helpers
 * that go with them.
 */
#include "Platform/UIKit/UIDrawList.h"

void UIDrawList::AddBox(const UIFrame& frame, const float colour[4])
{
    UIDrawBox box;
    box.frame = frame;
    for (int i = 0; i < 4; ++i)
        box.colour[i] = colour[i];
    boxes.push_back(box);
}

void UIDrawList::AddText(const UIFrame& frame, const std::string& text, const float colour[4], float fontSize,
                         int caret, bool multiline)
{
    UIDrawText item;
    item.frame = frame;
    item.text = text;
    for (int i = 0; i < 4; ++i)
        item.colour[i] = colour[i];
    item.fontSize = fontSize;
    item.caret = caret;
    item.multiline = multiline;
    texts.push_back(item);
}

// Left and top edges are inside, right and bottom are not, so touching frames share no point.
bool UIFrameContains(const UIFrame& f, float x, float y)
{
    return x >= f.x && x < f.x + f.width && y >= f.y && y < f.y + f.height;
}

int UICharacterCount(const std::string& utf8, size_t bytes)
{
    // Skips UTF-8 continuation bytes: "é1" is three bytes but counts two.
    int count = 0;
    for (size_t i = 0; i < bytes && i < utf8.size(); ++i)
        if (((unsigned char)utf8[i] & 0xC0) != 0x80)
            ++count;
    return count;
}

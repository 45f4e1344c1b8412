#include "Classes/KeyboardBar.h"

#include <algorithm>
#include <vector>

#include "Classes/OverlayDrawing.h"
#include "Platform/UIKit/UIKeyboardBar.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"

namespace
{
// The touches that began on the bar, and the button the last one began on,
// pressed when it ends there too.
std::vector<const void*> gBarTouches;
UIKeyboardBarHit gPressed = kUIKeyboardBarMissed;

bool CurrentLayout(UIKeyboardBarLayout& layout)
{
    KeyboardDelegate* keyboard = KeyboardDelegate::GetIfCreated();
    if (keyboard == nullptr || keyboard->toolbar == nullptr || keyboard->inputView == nullptr || !keyboard->visible)
        return false;
    layout = UIKeyboardBarLayoutFor(*keyboard->toolbar, *keyboard->inputView);
    return layout.shown;
}
} // namespace

void DrawKeyboardBarOverFrame()
{
    UIKeyboardBarLayout layout;
    if (CurrentLayout(layout))
        DrawOverlayList(layout.items, UIKeyboardViewWidth(), UIKeyboardViewHeight());
}

bool KeyboardBarTouch(const void* identity, int phase, float x, float y)
{
    // A touch belongs to the bar from a start on it to its end, wherever it
    // moves; touches that started on the game stay the game's.
    auto owned = std::find(gBarTouches.begin(), gBarTouches.end(), identity);
    UIKeyboardBarLayout layout;
    const bool shown = CurrentLayout(layout);
    const UIKeyboardBarHit hit = shown ? UIKeyboardBarHitTest(layout, x, y) : kUIKeyboardBarMissed;
    if (phase == 0)
    {
        if (hit == kUIKeyboardBarMissed)
            return false;
        if (owned == gBarTouches.end())
            gBarTouches.push_back(identity);
        gPressed = hit;
        return true;
    }
    if (owned == gBarTouches.end())
        return false;
    if (phase == 3 || phase == 4)
    {
        gBarTouches.erase(owned);
        const UIKeyboardBarHit pressed = gPressed;
        gPressed = kUIKeyboardBarMissed;
        if (phase == 3 && shown && hit == pressed)
        {
            KeyboardDelegate& keyboard = KeyboardDelegate::Get();
            if (hit == kUIKeyboardBarDone)
                keyboard.Done();
            else if (hit == kUIKeyboardBarCancel)
                keyboard.Cancel();
        }
    }
    return true;
}

void ReleaseKeyboardBar()
{
    gBarTouches.clear();
    gPressed = kUIKeyboardBarMissed;
}

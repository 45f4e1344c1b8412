#pragma once
// Our small application kit on SDL2: the run loop's event intake. Mouse
// buttons and fingers become touches (one identity per finger, the left
// mouse button as one more finger), window size changes, the keyboard and
// the quit request are reported to the shell.
#include <cstdint>
#include <string>

struct UITouchRecord
{
    const void* identity;
    int32_t phase;  // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
    float location[2];  // window pixels, origin top-left
    float previousLocation[2];
    int32_t tapCount;
    double timestamp;  // seconds
};

class UIApplicationDelegate
{
public:
    virtual ~UIApplicationDelegate() {}
    // `changed` are this event's touches, `all` every touch still down.
    virtual void TouchesChanged(const UITouchRecord* changed, int changedCount, const void* const* all, int allCount) = 0;
    virtual void WindowResized(int width, int height) = 0;
    virtual void QuitRequested() = 0;
    // The window was minimised (true) or shown again (false).
    virtual void WindowHidden(bool) {}
    // The keyboard, while no text editor is first responder (an editor takes
    // it then, UIKeyboard.h): a key (SDL's key code) went down or up
    // (`repeat` for a held key's repeated downs), and text was typed.
    virtual void KeyChanged(int, bool, bool) {}
    virtual void TextTyped(const std::string&) {}
};

// The view the game draws into. Without multiple touches it hears one
// finger at a time: fingers that come down while another is held are left
// out, to their end.
struct UIGLView
{
    bool multipleTouchEnabled = false;
};
// The window's GL view exists (true) or is gone (false, its settings reset).
void UIApplicationSetGLViewInWindow(bool present);
// Null while the window has no GL view.
UIGLView* UIApplicationGetGLView();

// Handles every pending SDL event; false when SDL has no video (scripted
// mouse events are delivered then all the same).
bool UIApplicationPumpEvents(UIApplicationDelegate& delegate);

// Queues a scripted mouse event (0 down, 1 move, 3 up) at window pixels, as
// if the left button did it; used by tests and tools. Without SDL video (a
// headless run) the event waits for the next UIApplicationPumpEvents all the
// same. False for another phase.
bool UIApplicationPushMouseEvent(int phase, int x, int y);

// Queues typed text (UTF-8) and a key press (SDL's key code, down then up)
// as if the keyboard made them; used by tests and tools. Without SDL video
// they wait for the next UIApplicationPumpEvents all the same. The pushed
// text reaches the first responder editor, else the delegate; false for
// empty text or no key.
bool UIApplicationPushText(const std::string& utf8);
bool UIApplicationPushKeyPress(int key);
// The system's idle timer: while disabled the screen saver never starts.
void UIApplicationSetIdleTimerEnabled(bool enabled);

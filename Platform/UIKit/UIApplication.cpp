/*
 * Feeds touches, typing, keys and window changes to a delegate, from SDL's event queue while its
 * video runs and from two scripted lists while it does not. The push functions add to whichever is
 * in use at that moment, and nothing reaches the delegate before the next UIApplicationPumpEvents.
 * Mouse and fingers both go through Report, which keeps the held touches between calls, so a move
 * or release counts only after its press. The state is in plain globals without a lock, so calls
 * have to come from one thread.
 */
#include "Platform/UIKit/UIApplication.h"

#include "Platform/UIKit/UIKeyboard.h"

#include "Platform/SDL/SDLLibrary.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
// A finger or mouse button that is down, with its last reported place, which becomes the previous
// location of its next event.
struct HeldTouch
{
    int64_t key;
    float location[2];
    uint32_t lastDown;
    int taps;
};

// In the order of the presses; an entry lives from its down to its up or cancel.
std::vector<HeldTouch> gHeld;
// Identities for the touch slots: stable addresses, one per finger key.
const int kMaxIdentities = 32;
char gIdentities[kMaxIdentities];
// Finger keys are masked to 31 bits and so are not negative, which keeps the mouse's key apart
// from them.
const int64_t kMouseKey = -1;
const uint32_t kDoubleTapMilliseconds = 300;
// Zero means that no mouse release has been seen yet.
uint32_t gLastMouseUp = 0;
int gMouseTaps = 0;
UIGLView gGLView;
bool gHasGLView = false;

// Scripted mouse events while SDL has no video (a headless run): they wait
// here for the next intake instead of in SDL's queue.
struct ScriptedMouseEvent
{
    int phase;
    int x, y;
};
std::vector<ScriptedMouseEvent> gScriptedWithoutVideo;
// Scripted keyboard events likewise, as SDL would deliver them.
std::vector<SDL_Event> gScriptedKeysWithoutVideo;
bool gTypingStarted = false;

// Their times: milliseconds since the process started, as SDL counts them
// once it runs; a headless run need not open SDL for its clock.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();
uint32_t MillisecondsSinceStart()
{
    return uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gProcessStart).count());
}

// The address alone is the identity; the byte behind it is not used. The mouse has slot 0 and
// fingers share slots 1 to 31: finger 1 gets 1 + 1 % 31 = 2.
const void* IdentityOf(int64_t key)
{
    uint64_t index = key == kMouseKey ? 0 : 1 + ((uint64_t)key % (kMaxIdentities - 1));
    return &gIdentities[index];
}

// The pointer goes into gHeld's storage and is good only until a touch is added or removed.
HeldTouch* Find(int64_t key)
{
    for (HeldTouch& touch : gHeld)
    {
        if (touch.key == key)
            return &touch;
    }
    return nullptr;
}

// Turns one event into one delegate call and updates gHeld before making it, so the handler finds
// the new state in place. Phase 0 is down, 1 moved, 3 up and 4 cancelled.
void Report(UIApplicationDelegate& delegate, int64_t key, int phase, float x, float y, uint32_t time)
{
    HeldTouch* held = Find(key);
    UITouchRecord record;
    record.identity = IdentityOf(key);
    record.phase = phase;
    record.location[0] = x;
    record.location[1] = y;
    record.timestamp = time / 1000.0;
    if (phase == 0)
    {
        // A view without multiple touches takes one finger at a time.
        if (held == nullptr && gHasGLView && !gGLView.multipleTouchEnabled && !gHeld.empty())
            return;
        // A second down of a key already held reuses its entry, so a key is listed once.
        if (held == nullptr)
        {
            gHeld.push_back(HeldTouch{key, {x, y}, time, 1});
            held = &gHeld.back();
        }
        if (key == kMouseKey)
        {
            // A press up to 300 ms after the last release continues the count: released at 1000
            // and pressed at 1200 gives 2 taps, pressed at 1400 starts again at 1. Fingers keep
            // the 1 they were added with.
            gMouseTaps = time - gLastMouseUp <= kDoubleTapMilliseconds && gLastMouseUp != 0 ? gMouseTaps + 1 : 1;
            held->taps = gMouseTaps;
        }
    }
    // A move or release without a recorded press ends here, including those of a finger refused
    // above.
    if (held == nullptr)
        return;
    record.previousLocation[0] = phase == 0 ? x : held->location[0];
    record.previousLocation[1] = phase == 0 ? y : held->location[1];
    // Read before the erase below, after which held no longer points to this touch.
    record.tapCount = held->taps;
    held->location[0] = x;
    held->location[1] = y;
    if (phase == 3 || phase == 4)
    {
        if (key == kMouseKey)
            gLastMouseUp = time;
        gHeld.erase(gHeld.begin() + (held - gHeld.data()));
    }
    std::vector<const void*> all;
    for (const HeldTouch& touch : gHeld)
        all.push_back(IdentityOf(touch.key));
    // The ended touch has left gHeld but still belongs to the touches of this event, so it is
    // added at the end.
    if (phase == 3 || phase == 4)
        all.push_back(record.identity);
    delegate.TouchesChanged(&record, 1, all.data(), (int)all.size());
}
// The keyboard's events: the first responder editor's, else the shell's.
// False for any other event.
bool DeliverKeyboardEvent(UIApplicationDelegate& delegate, const SDL_Event& event)
{
    if (event.type != SDL_TEXTINPUT && event.type != SDL_TEXTEDITING && event.type != SDL_KEYDOWN &&
        event.type != SDL_KEYUP)
        return false;
    // An event the editor takes stops here, so a key typed into a field does not also act in the
    // game.
    if (UIKeyboardHandleEvent(event))
        return true;
    if (event.type == SDL_TEXTINPUT)
        delegate.TextTyped(event.text.text);
    else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
        delegate.KeyChanged(event.key.keysym.sym, event.type == SDL_KEYDOWN, event.key.repeat != 0);
    return true;
}

// Typed text in events of SDL's size, cut between characters.
std::vector<SDL_Event> TextEvents(const std::string& utf8)
{
    std::vector<SDL_Event> events;
    // One byte is kept for the terminating zero.
    const size_t room = sizeof(SDL_Event{}.text.text) - 1;
    for (size_t at = 0; at < utf8.size();)
    {
        size_t end = std::min(utf8.size(), at + room);
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to where one
        // starts. With room for 31 bytes, eleven three-byte characters are cut at 30: ten in the
        // first event, one in the second.
        while (end < utf8.size() && end > at && ((unsigned char)utf8[end] & 0xC0) == 0x80)
            --end;
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        utf8.copy(event.text.text, end - at, at);
        events.push_back(event);
        at = end;
    }
    return events;
}

// Sends the events in order, to SDL or to the scripted list. False for an empty list or when SDL
// did not take one of them.
bool PushKeyboardEvents(const std::vector<SDL_Event>& events)
{
    if (events.empty())
        return false;
    const SDLApi* sdl = StartedSDL(SDL_INIT_VIDEO);
    bool pushed = true;
    for (SDL_Event event : events)
    {
        if (sdl == nullptr)
            gScriptedKeysWithoutVideo.push_back(event);
        else
            pushed = sdl->SDL_PushEvent(&event) == 1 && pushed;
    }
    return pushed;
}
} // namespace

// Returns whether SDL video is running, not whether there were events.
bool UIApplicationPumpEvents(UIApplicationDelegate& delegate)
{
    const SDLApi* sdl = StartedSDL(SDL_INIT_VIDEO);
    if (sdl == nullptr)
    {
        // Taken out first: a touch handler may script the next event.
        std::vector<ScriptedMouseEvent> events;
        // What a handler scripts during this loop lands in the emptied list and waits for the next
        // call; adding to the list being walked would break the iteration.
        events.swap(gScriptedWithoutVideo);
        for (const ScriptedMouseEvent& event : events)
        {
            if (event.phase == 1 && Find(kMouseKey) == nullptr)
                continue;
            Report(delegate, kMouseKey, event.phase, (float)event.x, (float)event.y, MillisecondsSinceStart());
        }
        std::vector<SDL_Event> keys;
        // Scripted keys follow the scripted mouse events, whatever order they were pushed in.
        keys.swap(gScriptedKeysWithoutVideo);
        for (const SDL_Event& event : keys)
            DeliverKeyboardEvent(delegate, event);
        return false;
    }
    // The keyboard types into the application whether or not an editor is
    // open (the scripts read what it typed); SDL drops text events while
    // typing is off.
    if (!gTypingStarted)
    {
        sdl->SDL_StartTextInput();
        gTypingStarted = true;
    }
    SDL_Event event;
    while (sdl->SDL_PollEvent(&event))
    {
        // While an editor is first responder the keys and text are its own.
        if (DeliverKeyboardEvent(delegate, event))
            continue;
        switch (event.type)
        {
            case SDL_QUIT:
                delegate.QuitRequested();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    delegate.WindowResized(event.window.data1, event.window.data2);
                else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    delegate.WindowHidden(true);
                else if (event.window.event == SDL_WINDOWEVENT_RESTORED)
                    delegate.WindowHidden(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also makes mouse events out of touches. Those are left out here and below,
                // or one finger would be reported twice, as itself and as the mouse.
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                    Report(delegate, kMouseKey, event.type == SDL_MOUSEBUTTONDOWN ? 0 : 3, (float)event.button.x,
                           (float)event.button.y, event.button.timestamp);
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID && Find(kMouseKey) != nullptr)
                    Report(delegate, kMouseKey, 1, (float)event.motion.x, (float)event.motion.y, event.motion.timestamp);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
            {
                // SDL gives finger positions as fractions of the window: 0.25 across a width of
                // 1024 is 256. Without a focused window the size stays 1 by 1 and the fraction is
                // passed on as it is.
                int width = 1, height = 1;
                SDL_Window* window = sdl->SDL_GetMouseFocus();
                if (window == nullptr)
                    window = sdl->SDL_GetKeyboardFocus();
                if (window != nullptr)
                    sdl->SDL_GetWindowSize(window, &width, &height);
                int phase = event.type == SDL_FINGERDOWN ? 0 : event.type == SDL_FINGERUP ? 3 : 1;
                Report(delegate, (int64_t)event.tfinger.fingerId & 0x7fffffff, phase, event.tfinger.x * width,
                       event.tfinger.y * height, event.tfinger.timestamp);
                break;
            }
            default:
                break;
        }
    }
    return true;
}

// Queues a left button press (0), move (1) or release (3); another phase is refused. Without video
// the result is true even for a move that the intake will drop.
bool UIApplicationPushMouseEvent(int phase, int x, int y)
{
    if (phase != 0 && phase != 1 && phase != 3)
        return false;
    const SDLApi* sdl = StartedSDL(SDL_INIT_VIDEO);
    if (sdl == nullptr)
    {
        gScriptedWithoutVideo.push_back(ScriptedMouseEvent{phase, x, y});
        return true;
    }
    SDL_Event event = {};
    if (phase == 1)
    {
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = SDL_BUTTON_LMASK;
    }
    else
    {
        event.type = phase == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = phase == 0 ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    // SDL answers 1 for an event it queued, 0 for one a filter dropped and a negative number for
    // an error.
    return sdl->SDL_PushEvent(&event) == 1;
}

bool UIApplicationPushText(const std::string& utf8)
{
    return PushKeyboardEvents(TextEvents(utf8));
}

// Pushes a press and its release together, so a scripted key does not stay down. Zero is SDL's
// unknown key and is refused.
bool UIApplicationPushKeyPress(int key)
{
    if (key == 0)
        return false;
    std::vector<SDL_Event> events(2);
    for (size_t i = 0; i < 2; i++)
    {
        events[i] = SDL_Event{};
        events[i].type = i == 0 ? SDL_KEYDOWN : SDL_KEYUP;
        events[i].key.state = i == 0 ? SDL_PRESSED : SDL_RELEASED;
        events[i].key.keysym.sym = key;
    }
    return PushKeyboardEvents(events);
}

// The idle timer maps to SDL's screen saver: switching it off keeps the screen on. Without SDL
// video the call does nothing and is not remembered for later.
void UIApplicationSetIdleTimerEnabled(bool enabled)
{
    const SDLApi* sdl = StartedSDL(SDL_INIT_VIDEO);
    if (sdl == nullptr)
        return;
    if (enabled)
        sdl->SDL_EnableScreenSaver();
    else
        sdl->SDL_DisableScreenSaver();
}

// Taking the view away resets its settings, so the next one starts with the defaults; calling with
// true while it is present keeps them.
void UIApplicationSetGLViewInWindow(bool present)
{
    gHasGLView = present;
    if (!present)
        gGLView = UIGLView();
}

// Null while no view is in the window. The address is the same for each view, so a pointer kept
// from an earlier one reads the settings of the current one.
UIGLView* UIApplicationGetGLView()
{
    return gHasGLView ? &gGLView : nullptr;
}

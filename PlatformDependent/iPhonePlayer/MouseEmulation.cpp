/*
 * Turns the touches of a frame into mouse state in the input manager, then compares that state
 * with what was last reported to build GUI mouse events. The events wait in a shared queue until
 * they are taken, and the GUI path updates, takes and forwards them in one pass. Button and
 * position history is kept between frames, so the update belongs once in each frame.
 */
#include "PlatformDependent/iPhonePlayer/MouseEmulation.h"

#include "Runtime/IMGUI/GUIManager.h"

#include <cfloat>

#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Input/InputManager.h"

namespace
{
unsigned gPreviousTouchCount = 0;
float gPreviousPosition[2] = {0, 0};
// The button states the GUI has last been told of; an event goes out only when the current state
// differs.
bool gReportedButton[2] = {false, false};
float gScreenHeight = 0;
std::vector<EmulatedMouseEvent> gEvents;

EmulatedMouseEvent MakeMouseEvent(InputManager& input, int type, int button)
{
    EmulatedMouseEvent event;
    event.type = type;
    event.position[0] = input.GetMousePosition().x;
    // Flips y to count from the top: with a height of 960, a mouse y of 100 becomes 860.
    event.position[1] = gScreenHeight - input.GetMousePosition().y;
    event.button = button;
    event.pressure = 1.0f;
    event.clickCount = 1;
    int active = GetActiveTouchCount();
    for (int i = 0; i < active; i++)
    {
        Touch touch;
        // The highest tap count among the active touches wins, and never less than 1: counts of 1
        // and 2 give 2.
        if (GetTouch(i, touch) && touch.tapCount > 0 && (unsigned)touch.tapCount > event.clickCount)
            event.clickCount = (unsigned)touch.tapCount;
    }
    return event;
}

bool ButtonState(InputManager& input, int button)
{
    return input.GetKey(kMouseButtonKeyCode + button) || input.GetKeyDown(kMouseButtonKeyCode + button);
}

void PostMouseButtonEvent(InputManager& input, int button, bool down)
{
    gEvents.push_back(MakeMouseEvent(input, down ? 0 : 1, button));
    if (!down)
    {
        // Moves the emulated pointer off every control once the finger lifts.
        EmulatedMouseEvent away = MakeMouseEvent(input, 1, button);
        // This second release follows the real one, which has already reached the control under
        // the finger.
        away.position[0] = away.position[1] = FLT_MAX;
        gEvents.push_back(away);
    }
}

void PostMouseMotionEvents(InputManager& input)
{
    const Vector3f& delta = input.GetMouseDelta();
    // Compares the squared length, so movement of about 0.001 or less posts nothing.
    if (delta.x * delta.x + delta.y * delta.y + delta.z * delta.z > 1e-6f)
    {
        EmulatedMouseEvent event = MakeMouseEvent(input, 2, 0);
        if (ButtonState(input, 0))
            event.type = 3;
        if (ButtonState(input, 1))
        {
            event.type = 3;
            event.button |= 1;
        }
        gEvents.push_back(event);
    }
    // Runs after the motion event, so a release follows the drag that led to it. The third button
    // gets a key state but no event here.
    for (int button = 0; button < 2; button++)
    {
        bool state = ButtonState(input, button);
        if (state != gReportedButton[button])
        {
            PostMouseButtonEvent(input, button, state);
            gReportedButton[button] = state;
        }
    }
}
} // namespace

void UpdateMouseFromTouches()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    unsigned active = (unsigned)GetActiveTouchCount();
    for (unsigned i = 0; i < 3; i++)
    {
        // Only buttons that the previous frame's touches held are released: going from three
        // touches to one releases buttons 1 and 2 and leaves the others alone.
        if (i < active)
            input->SetKeyState(kMouseButtonKeyCode + i, true);
        else if (i < gPreviousTouchCount)
            input->SetKeyState(kMouseButtonKeyCode + i, false);
    }
    gPreviousTouchCount = active;

    int count = GetTouchCount();
    float sum[2] = {0, 0};
    for (int i = 0; i < count; i++)
    {
        Touch touch;
        if (GetTouch(i, touch))
        {
            sum[0] += touch.screenPosition[0];
            sum[1] += touch.screenPosition[1];
        }
    }
    // Without touches the mouse stays where it was, and the division by zero is avoided.
    if (count != 0)
    {
        Vector2f position(sum[0] / count, sum[1] / count);
        input->SetMousePosition(position);
        input->SetMouseDelta(Vector3f(position.x - gPreviousPosition[0], position.y - gPreviousPosition[1], 0));
        gPreviousPosition[0] = position.x;
        gPreviousPosition[1] = position.y;
    }
    PostMouseMotionEvents(*input);
}

void QueueTouchEventsForGUI()
{
    UpdateMouseFromTouches();
    std::vector<EmulatedMouseEvent> events;
    TakeEmulatedMouseEvents(events);
    GUIManager& gui = GetGUIManager();
    for (const EmulatedMouseEvent& emulated : events)
    {
        GUIEventRecord event;
        event.type = (UInt32)emulated.type;
        event.mousePosition = Vector2f(emulated.position[0], emulated.position[1]);
        event.button = emulated.button;
        event.pressure = emulated.pressure;
        event.clickCount = (SInt32)emulated.clickCount;
        gui.QueueEvent(event);
    }
}

void TakeEmulatedMouseEvents(std::vector<EmulatedMouseEvent>& out)
{
    out.swap(gEvents);
    // Drops what the caller's vector held before the swap, which would otherwise come out at the
    // next call.
    gEvents.clear();
}

void SetMouseEmulationScreenHeight(float height)
{
    gScreenHeight = height;
}

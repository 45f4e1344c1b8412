#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/MouseEmulation.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Input/InputManager.h"

namespace
{
int gFingers[4];

// One finger's event of a frame, in screen pixels (origin bottom-left).
struct FingerEvent
{
    int finger, phase;
    float x, y;
    int taps;
};

// A GUI event the frame posts; y is measured from the screen's top.
struct Posted
{
    int type, button;
    float x, y;
    unsigned clicks;
};

bool operator==(const Posted& a, const Posted& b)
{
    return a.type == b.type && a.button == b.button && a.x == b.x && a.y == b.y && a.clicks == b.clicks;
}

std::string Describe(const std::vector<Posted>& events)
{
    std::string text;
    for (const Posted& e : events)
        text += "{type " + std::to_string(e.type) + " button " + std::to_string(e.button) + " at " +
                std::to_string(e.x) + "," + std::to_string(e.y) + " clicks " + std::to_string(e.clicks) + "} ";
    return text;
}

// The touch layer and the emulation on the engine's input manager, on a
// screen 480 pixels high; each frame ends as the player loop ends it.
class MouseEmulation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeClassRegistryForTests([] { InputManager::RegisterClass(); });
        m_Input = Object::Produce<InputManager>();
        SetContextManager(ManagerContext::kInputManager, m_Input);
        InitPlatformInput();
        SetMouseEmulationScreenHeight(480.0f);
        SetTouchFrameHook(&UpdateMouseFromTouches);
    }
    void TearDown() override
    {
        SetTouchFrameHook(nullptr);
        SetContextManager(ManagerContext::kInputManager, nullptr);
        DeleteObject(m_Input);
    }
    // The frame's touch events, then the frame's touch update and the GUI
    // events it posted.
    std::vector<Posted> Frame(const std::vector<FingerEvent>& events)
    {
        m_Input->EndFrame();
        for (const FingerEvent& e : events)
        {
            const void* identity = &gFingers[e.finger];
            if (e.phase == kTouchBegan)
                m_Held.push_back(identity);
            PlatformTouchEvent event = {identity, e.phase, {e.x, e.y}, {e.x, e.y}, e.taps, 0.0};
            ProcessTouchEvents(&event, 1, m_Held.data(), int(m_Held.size()));
            if (e.phase == kTouchEnded)
                m_Held.erase(std::find(m_Held.begin(), m_Held.end(), identity));
        }
        UpdateTouchesForNewFrame();
        std::vector<EmulatedMouseEvent> taken;
        TakeEmulatedMouseEvents(taken);
        std::vector<Posted> posted;
        for (const EmulatedMouseEvent& e : taken)
            posted.push_back(Posted{e.type, e.button, e.position[0], e.position[1], e.clickCount});
        return posted;
    }

    InputManager* m_Input = nullptr;
    std::vector<const void*> m_Held;
};

} // namespace

// Types: 0 down, 1 up, 2 move, 3 drag. A finger down drags the mouse to it
// and presses button 0; a second finger presses button 1 and puts the mouse
// at the midpoint, its drags with bit 0 of the button set; a lifted button
// is released where the mouse is and once more far off every control; a
// frame without movement posts no motion; the click count is the largest
// tap count of the fingers still down.
TEST_F(MouseEmulation, TouchesPostTheGUIsMouseEvents)
{
    const float away = FLT_MAX;
    const struct
    {
        const char* step;
        std::vector<FingerEvent> events;
        std::vector<Posted> posted;
        bool keys[3];
    } frames[] = {
        {"one finger down", {{0, kTouchBegan, 100, 380, 1}}, {{3, 0, 100, 100, 1}, {0, 0, 100, 100, 1}},
         {true, false, false}},
        {"it moves", {{0, kTouchMoved, 110, 380, 1}}, {{3, 0, 110, 100, 1}}, {true, false, false}},
        {"a second finger", {{1, kTouchBegan, 130, 300, 1}}, {{3, 1, 120, 140, 1}, {0, 1, 120, 140, 1}},
         {true, true, false}},
        {"both held still", {}, {}, {true, true, false}},
        {"the second lifts", {{1, kTouchEnded, 130, 300, 1}}, {{1, 1, 120, 140, 1}, {1, 1, away, away, 1}},
         {true, false, false}},
        {"the first lifts", {{0, kTouchEnded, 110, 380, 1}},
         {{2, 0, 110, 100, 1}, {1, 0, 110, 100, 1}, {1, 0, away, away, 1}}, {false, false, false}},
        {"a tap", {{2, kTouchBegan, 200, 280, 1}}, {{3, 0, 200, 200, 1}, {0, 0, 200, 200, 1}},
         {true, false, false}},
        {"it ends", {{2, kTouchEnded, 200, 280, 1}}, {{1, 0, 200, 200, 1}, {1, 0, away, away, 1}},
         {false, false, false}},
        {"the second tap", {{3, kTouchBegan, 200, 280, 2}}, {{0, 0, 200, 200, 2}}, {true, false, false}},
    };
    for (const auto& frame : frames)
    {
        const std::vector<Posted> posted = Frame(frame.events);
        EXPECT_EQ(frame.posted, posted) << frame.step << ": " << Describe(posted);
        for (int button = 0; button < 3; button++)
            EXPECT_EQ(frame.keys[button], m_Input->GetKey(kMouseButtonKeyCode + button)) << frame.step << " " << button;
    }
}

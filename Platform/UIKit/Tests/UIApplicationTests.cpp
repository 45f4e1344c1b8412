/*
 * Checks how finger and mouse events become delegate calls, once through SDL's own queue on its
 * dummy video driver and once through the scripted list used when video is not running. Events are
 * pushed first and handed over by one pump, and the recorded phases and identities are then
 * compared. The second path needs SDL video to be stopped, which the fixture's TearDown takes care
 * of.
 */
#include "Platform/UIKit/UIApplication.h"

#include "Platform/SDL/SDLLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// The identity is compared as an address and not read through; the phases seen here are 0 for
// down, 1 for moved and 3 for up.
struct Seen
{
    const void* identity;
    int phase;
};

class RecordingDelegate : public UIApplicationDelegate
{
public:
    std::vector<Seen> seen;
    void TouchesChanged(const UITouchRecord* changed, int count, const void* const*, int) override
    {
        for (int i = 0; i < count; ++i)
            seen.push_back(Seen{changed[i].identity, changed[i].phase});
    }
    void WindowResized(int, int) override {}
    void QuitRequested() override {}
};

// The position is a fraction of the window from 0 to 1, as SDL gives it for fingers.
void PushFinger(Uint32 type, SDL_FingerID finger)
{
    SDL_Event event = {};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = 0.25f;
    event.tfinger.y = 0.5f;
    LoadSDL()->SDL_PushEvent(&event);
}

class GLViewTouches : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dummy driver needs no display; the last argument replaces a driver already set in
        // the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        const SDLApi* sdl = LoadSDL();
        ASSERT_NE(nullptr, sdl);
        ASSERT_EQ(0, sdl->SDL_InitSubSystem(SDL_INIT_VIDEO)) << sdl->SDL_GetError();
    }
    void TearDown() override
    {
        // The view and its setting are globals of the application code and would otherwise carry
        // over into the next test.
        UIApplicationSetGLViewInWindow(false);
        if (const SDLApi* sdl = LoadSDL())
            sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Two fingers: the first down, the second down and up, the first up.
    std::vector<Seen> TwoFingers()
    {
        PushFinger(SDL_FINGERDOWN, 1);
        PushFinger(SDL_FINGERDOWN, 2);
        PushFinger(SDL_FINGERMOTION, 2);
        PushFinger(SDL_FINGERUP, 2);
        PushFinger(SDL_FINGERUP, 1);
        RecordingDelegate delegate;
        EXPECT_TRUE(UIApplicationPumpEvents(delegate));
        return delegate.seen;
    }
};
} // namespace

TEST_F(GLViewTouches, WithoutMultipleTouchesTheSecondFingerIsLeftOut)
{
    UIApplicationSetGLViewInWindow(true);
    ASSERT_NE(nullptr, UIApplicationGetGLView());
    EXPECT_FALSE(UIApplicationGetGLView()->multipleTouchEnabled);
    std::vector<Seen> seen = TwoFingers();
    // The second finger's down is refused while the first is held, so its move and up find no held
    // touch and are dropped too. Of the five events, the first finger's down and up remain.
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(0, seen[0].phase);
    EXPECT_EQ(3, seen[1].phase);
    EXPECT_EQ(seen[0].identity, seen[1].identity);

    UIApplicationGetGLView()->multipleTouchEnabled = true;
    EXPECT_EQ(5u, TwoFingers().size());

    // A view that goes away forgets its setting.
    UIApplicationSetGLViewInWindow(false);
    EXPECT_EQ(nullptr, UIApplicationGetGLView());
    UIApplicationSetGLViewInWindow(true);
    EXPECT_FALSE(UIApplicationGetGLView()->multipleTouchEnabled);
}

// A headless run has no SDL video: scripted mouse events still reach the
// delegate, in order, as one finger.
TEST(ScriptedMouseWithoutVideo, ReachesTheDelegateAtTheNextIntake)
{
    ASSERT_EQ(nullptr, StartedSDL(SDL_INIT_VIDEO));
    // The push still returns true: the move is queued and is dropped at the intake, when no press
    // is held.
    EXPECT_TRUE(UIApplicationPushMouseEvent(1, 5, 5)); // a move with no button held is dropped
    EXPECT_TRUE(UIApplicationPushMouseEvent(0, 10, 20));
    EXPECT_TRUE(UIApplicationPushMouseEvent(1, 12, 22));
    EXPECT_TRUE(UIApplicationPushMouseEvent(3, 12, 22));
    EXPECT_FALSE(UIApplicationPushMouseEvent(2, 0, 0));
    RecordingDelegate delegate;
    // False tells that SDL video is not running, not that nothing was delivered.
    EXPECT_FALSE(UIApplicationPumpEvents(delegate));
    ASSERT_EQ(3u, delegate.seen.size());
    EXPECT_EQ(0, delegate.seen[0].phase);
    EXPECT_EQ(1, delegate.seen[1].phase);
    EXPECT_EQ(3, delegate.seen[2].phase);
    EXPECT_EQ(delegate.seen[0].identity, delegate.seen[2].identity);

    // Delivered once.
    RecordingDelegate again;
    UIApplicationPumpEvents(again);
    EXPECT_TRUE(again.seen.empty());
}

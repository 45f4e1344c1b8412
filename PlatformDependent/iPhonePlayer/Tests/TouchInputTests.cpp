/*
 * Feeds touch events and acceleration samples into the player's input state and checks what a
 * script would read from it frame by frame. Events gather in touch slots through
 * ProcessTouchEvents, and UpdateTouchesForNewFrame then moves on to the next frame, after which
 * GetTouchCount and GetTouch are read. That state is process-wide, so tests begin with
 * InitPlatformInput or put back what they changed. The last tests cover the multi-touch flag of
 * the view and the device's orientation notifications.
 */
#include <gtest/gtest.h>

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

namespace
{
// Only the addresses matter: they serve as touch identities, and the values are never read.
int gFingerA, gFingerB;

// (x, y) is where the touch is now and (px, py) where it was at the event before; the difference
// is the movement that this event adds.
PlatformTouchEvent Event(const void* id, int phase, float x, float y, float px, float py, double time)
{
    PlatformTouchEvent event = {id, phase, {x, y}, {px, py}, 1, time};
    return event;
}

// Sends one event together with the list of touches the platform still has, which here names this
// finger alone or nobody.
void Send(const PlatformTouchEvent& event, bool stillKnown = true)
{
    const void* all[1] = {event.identity};
    ProcessTouchEvents(&event, 1, all, stillKnown ? 1 : 0);
}

// The checks are EXPECT and not ASSERT because a fatal assertion needs a function that returns
// void. The touch starts zeroed, so a failed lookup still returns defined values.
Touch Only()
{
    Touch touch = {};
    EXPECT_EQ(1, GetTouchCount());
    EXPECT_TRUE(GetTouch(0, touch));
    return touch;
}

class TouchInput : public ::testing::Test
{
protected:
    void SetUp() override { InitPlatformInput(); }
};
} // namespace

TEST_F(TouchInput, PhasesFollowOneTouchFrameByFrame)
{
    Send(Event(&gFingerA, kTouchBegan, 10, 20, 10, 20, 1.0));
    UpdateTouchesForNewFrame();
    EXPECT_EQ(kTouchBegan, Only().phase);

    // Two moves in one frame add their deltas; a stationary event after a
    // move keeps Moved.
    Send(Event(&gFingerA, kTouchMoved, 15, 20, 10, 20, 1.1));
    // Its previous position is where the first move ended, so the deltas (5, 0) and (0, 7) add up
    // to (5, 7).
    Send(Event(&gFingerA, kTouchMoved, 15, 27, 15, 20, 1.2));
    Send(Event(&gFingerA, kTouchStationary, 15, 27, 15, 27, 1.25));
    UpdateTouchesForNewFrame();
    Touch moved = Only();
    EXPECT_EQ(kTouchMoved, moved.phase);
    EXPECT_FLOAT_EQ(5, moved.moveDelta[0]);
    EXPECT_FLOAT_EQ(7, moved.moveDelta[1]);
    // Spans all the events of the frame, from the beginning at 1.0 to the last event at 1.25, and
    // not just the final step of 0.05.
    EXPECT_NEAR(0.25f, moved.eventTimeDelta, 1e-5);

    // A held finger without events is Stationary, with no delta and its
    // time delta kept.
    UpdateTouchesForNewFrame();
    Touch held = Only();
    EXPECT_EQ(kTouchStationary, held.phase);
    EXPECT_FLOAT_EQ(0, held.moveDelta[0]);
    EXPECT_NEAR(0.25f, held.eventTimeDelta, 1e-5);

    Send(Event(&gFingerA, kTouchEnded, 15, 27, 15, 27, 1.5));
    UpdateTouchesForNewFrame();
    EXPECT_EQ(kTouchEnded, Only().phase);
    // An ended touch can be read for one frame; the next one frees its slot.
    UpdateTouchesForNewFrame();
    EXPECT_EQ(0, GetTouchCount());
}

// A tap that begins and ends between two frames is not lost at the frame
// boundary: Began in one frame, Ended in the next.
TEST_F(TouchInput, TapWithinOneFrameIsSeenBeganThenEnded)
{
    struct Case
    {
        int endPhase;
    } cases[] = {{kTouchEnded}, {kTouchCanceled}};
    for (const Case& c : cases)
    {
        // Both cases use the same finger, so the second must not find anything left by the first.
        InitPlatformInput();
        Send(Event(&gFingerA, kTouchBegan, 5, 5, 5, 5, 2.0));
        Send(Event(&gFingerA, c.endPhase, 9, 5, 5, 5, 2.01));
        UpdateTouchesForNewFrame();
        EXPECT_EQ(kTouchBegan, Only().phase);
        UpdateTouchesForNewFrame();
        Touch ended = Only();
        EXPECT_EQ(c.endPhase, ended.phase);
        // The end event lies 4 units to the right of the start, yet the late Ended frame reports
        // no movement.
        EXPECT_FLOAT_EQ(0, ended.moveDelta[0]);
        UpdateTouchesForNewFrame();
        EXPECT_EQ(0, GetTouchCount());
    }
}

TEST_F(TouchInput, TouchIdIsLowestFreeSlotAndSeventeenthIsDropped)
{
    // Seventeen distinct addresses for seventeen fingers, one more than there are slots.
    static int fingers[17];
    for (int i = 0; i < 17; i++)
        Send(Event(&fingers[i], kTouchBegan, 1, 1, 1, 1, 0.0));
    UpdateTouchesForNewFrame();
    EXPECT_EQ(16, GetTouchCount());
    Touch touch;
    // Sixteen touches have the indices 0 to 15, so 16 is the first one refused.
    EXPECT_FALSE(GetTouch(16, touch));
    EXPECT_FALSE(GetTouch(-1, touch));

    InitPlatformInput();
    Send(Event(&gFingerA, kTouchBegan, 1, 1, 1, 1, 0.0));
    Send(Event(&gFingerB, kTouchBegan, 2, 2, 2, 2, 0.0));
    UpdateTouchesForNewFrame();
    const void* both[2] = {&gFingerA, &gFingerB};
    PlatformTouchEvent end = Event(&gFingerA, kTouchEnded, 1, 1, 1, 1, 0.1);
    // Both fingers are listed as known, so that ending A does not also cancel B.
    ProcessTouchEvents(&end, 1, both, 2);
    UpdateTouchesForNewFrame();
    // The first update shows A as Ended and the second frees slot 0. With only one, the slot would
    // still be taken when A comes back.
    UpdateTouchesForNewFrame();
    PlatformTouchEvent again = Event(&gFingerA, kTouchBegan, 3, 3, 3, 3, 0.2);
    ProcessTouchEvents(&again, 1, both, 2);
    UpdateTouchesForNewFrame();
    ASSERT_EQ(2, GetTouchCount());
    ASSERT_TRUE(GetTouch(0, touch));
    // A gets id 0 again although B still holds slot 1: the lowest free slot is taken, not the one
    // after the last.
    EXPECT_EQ(0, touch.touchId);
    EXPECT_EQ(kTouchBegan, touch.phase);
}

TEST_F(TouchInput, TouchThePlatformForgotIsCanceled)
{
    Send(Event(&gFingerA, kTouchBegan, 1, 1, 1, 1, 0.0));
    UpdateTouchesForNewFrame();
    PlatformTouchEvent other = Event(&gFingerB, kTouchBegan, 2, 2, 2, 2, 0.1);
    // Finger A is left out of the list and never gets an end event, which is how a touch gets
    // lost.
    const void* all[1] = {&gFingerB};
    ProcessTouchEvents(&other, 1, all, 1);
    // Read from the slot directly, so the cancelling shows without waiting for a new frame.
    EXPECT_EQ(kTouchCanceled, GetTouchSlot(0).touch.phase);
    EXPECT_EQ(kTouchBegan, GetTouchSlot(1).touch.phase);
}

TEST(Acceleration, SamplesOfAFrameAndCompensation)
{
    InitPlatformInput();
    AddAccelerationSample(0.1f, 0.2f, -1.0f, 5.0);
    AddAccelerationSample(0.3f, 0.4f, -1.0f, 5.5);
    ASSERT_EQ(2, GetAccelerationEventCount());
    AccelerationEvent event;
    ASSERT_TRUE(GetAccelerationEvent(0, event));
    // The first sample has none before it, so its interval is 0; the second gets 5.5 - 5.0 = 0.5.
    EXPECT_FLOAT_EQ(0, event.sampleInterval);
    ASSERT_TRUE(GetAccelerationEvent(1, event));
    EXPECT_FLOAT_EQ(0.5f, event.sampleInterval);
    EXPECT_FALSE(GetAccelerationEvent(2, event));

    // A frame without samples keeps the previous ones; the next sample
    // starts a new list.
    UpdateTouchesForNewFrame();
    EXPECT_EQ(2, GetAccelerationEventCount());
    AddAccelerationSample(1, 0, 0, 6.0);
    EXPECT_EQ(1, GetAccelerationEventCount());
    float now[3];
    GetAcceleration(now);
    EXPECT_FLOAT_EQ(1, now[0]);

    // The input is (1, 2) each time. Orientation 2 negates both axes, 3 gives (-y, x), 4 gives (y,
    // -x), and 1 and 7 leave the values alone.
    struct Case
    {
        int orientation;
        float x, y;
    } cases[] = {{1, 1, 2}, {2, -1, -2}, {3, -2, 1}, {4, 2, -1}, {7, 1, 2}};
    for (const Case& c : cases)
    {
        // Set anew for each case, because the call changes both in place.
        float x = 1, y = 2;
        CompensateSensorAxes(c.orientation, x, y);
        EXPECT_FLOAT_EQ(c.x, x) << c.orientation;
        EXPECT_FLOAT_EQ(c.y, y) << c.orientation;
    }
    SetCompensateSensors(false);
    float x = 1, y = 2;
    // Orientation 2 would turn x into -1, so an unchanged 1 proves that the switch was honoured.
    CompensateSensorAxes(2, x, y);
    EXPECT_FLOAT_EQ(1, x);
    // The switch is process-wide and is turned on again for whatever runs next.
    SetCompensateSensors(true);
}

TEST(MultiTouchSetting, LivesOnTheWindowsGLView)
{
    // Headless: no window, no view, nothing kept.
    SetMultiTouchEnabled(true);
    EXPECT_EQ(nullptr, FindGLView());
    EXPECT_FALSE(IsMultiTouchEnabled());

    int window = 0;
    SetInputWindow(&window);
    EXPECT_EQ(nullptr, FindGLView()); // a window whose view is not there yet
    UIApplicationSetGLViewInWindow(true);
    ASSERT_NE(nullptr, FindGLView());
    // The view starts with the flag off: the request made while there was no view was dropped, not
    // remembered.
    EXPECT_FALSE(IsMultiTouchEnabled());
    SetMultiTouchEnabled(true);
    EXPECT_TRUE(IsMultiTouchEnabled());
    EXPECT_TRUE(FindGLView()->multipleTouchEnabled);
    SetMultiTouchEnabled(false);
    EXPECT_FALSE(FindGLView()->multipleTouchEnabled);
    UIApplicationSetGLViewInWindow(false);
    // Back to the headless state, in which the setting reads as off again.
    SetInputWindow(nullptr);
    EXPECT_FALSE(IsMultiTouchEnabled());
}

// How the device is held, as the device tells it: asking starts its
// orientation notifications, and the player's clean-up ends them with the
// touch slots.
TEST(DeviceOrientation, IsTheDevicesAndTheCleanUpEndsItsNotifications)
{
    UIDeviceSetHeldOrientation(4);
    EXPECT_FALSE(UIDeviceIsGeneratingOrientationNotifications());
    EXPECT_EQ(4, GetDeviceOrientation());
    EXPECT_TRUE(UIDeviceIsGeneratingOrientationNotifications());
    UIDeviceSetHeldOrientation(2);
    EXPECT_EQ(2, GetDeviceOrientation());

    PlatformTouchEvent touch = Event(&gFingerA, kTouchBegan, 1, 1, 1, 1, 0.0);
    // Occupies slot 0, so that the null owner at the end shows the clean-up and not a slot that
    // was never used.
    Send(touch);
    CleanupPlatformInput();
    EXPECT_FALSE(UIDeviceIsGeneratingOrientationNotifications());
    // Once the notifications have ended the device reports 0, although it was last held at 2.
    EXPECT_EQ(0, UIDeviceOrientation());
    EXPECT_EQ(nullptr, GetTouchSlot(0).owner);
}

/*
 * Keeps the device's touch, acceleration and orientation state for the engine to poll.
 * ProcessTouchEvents files touches in a fixed table of slots, stamped with gFrame;
 * UpdateTouchesForNewFrame then settles their phases and advances the counter. GetTouchCount and
 * GetTouch look for the stamp gFrame - 1, so they show a frame only after that update.
 * Acceleration samples use the same counter to tell when a new list begins. The state is plain
 * globals without a lock, so callers must not overlap.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"

#include <cstring>
#include <vector>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
TouchSlot gSlots[kMaxTouchSlots];
// Starts at 1 so that the zero stamp of a cleared slot counts as an earlier frame.
uint32_t gFrame = 1;
float gAcceleration[3] = {0, 0, 0};
std::vector<AccelerationEvent> gAccelerationEvents;
uint32_t gLastSampleFrame = 0;
// Negative until the first sample, which therefore gets an interval of 0.
double gLastSampleTime = -1.0;
bool gCompensateSensors = true;
// The shell's window, where the GL view is looked up; not owned.
const void* gInputWindow = nullptr;
TouchFrameHook* gFrameHook = nullptr;

bool IsFinished(int phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

// Empties the slots and drops the acceleration data. A slot's touchId is its index, and its phase
// is set to canceled so that an unused slot counts as finished.
void ResetSlots()
{
    for (int i = 0; i < kMaxTouchSlots; i++)
    {
        TouchSlot& slot = gSlots[i];
        memset(&slot, 0, sizeof(slot));
        slot.touch.touchId = i;
        slot.touch.phase = kTouchCanceled;
    }
    gAccelerationEvents.clear();
    gAcceleration[0] = gAcceleration[1] = gAcceleration[2] = 0;
}

// Finds the slot an identity already owns, or claims a free one. A slot whose touch ended in this
// frame, or has an end waiting, is passed over: if a touch ends and the same identity begins again
// in frame 7, the new touch gets another slot and both remain visible. Null means the table is
// full, and the caller drops the event.
TouchSlot* FindSlot(const void* identity)
{
    for (TouchSlot& slot : gSlots)
    {
        if (slot.owner != identity || IsFinished(slot.pendingPhase))
            continue;
        if (slot.lastChangeFrame < gFrame || !IsFinished(slot.touch.phase))
            return &slot;
    }
    for (TouchSlot& slot : gSlots)
    {
        if (slot.owner == nullptr)
        {
            slot.owner = identity;
            return &slot;
        }
    }
    return nullptr;
}

float NonNegative(float value)
{
    return value > 0.0f ? value : 0.0f;
}
} // namespace

void InitPlatformInput()
{
    gFrame = 1;
    ResetSlots();
}

void CleanupPlatformInput()
{
    ResetSlots();
    if (UIDeviceIsGeneratingOrientationNotifications())
        UIDeviceEndGeneratingOrientationNotifications();
}

void ResetTouches()
{
    ResetSlots();
}

void ProcessTouchEvents(const PlatformTouchEvent* changed, int changedCount, const void* const* all, int allCount)
{
    const uint32_t frame = gFrame;
    // Slots are released here, not when the touch ends, so an ended touch keeps its slot until its
    // frame has been read.
    for (TouchSlot& slot : gSlots)
    {
        if (slot.lastChangeFrame < frame && IsFinished(slot.touch.phase))
            slot.owner = nullptr;
    }
    for (int i = 0; i < changedCount; i++)
    {
        const PlatformTouchEvent& event = changed[i];
        TouchSlot* slot = FindSlot(event.identity);
        if (slot == nullptr)
            continue;
        Touch& touch = slot->touch;
        const int phase = event.phase;
        if (phase == kTouchBegan)
        {
            // Set before the shared code below, so the first event does not count the time since
            // the slot's previous touch.
            slot->lastEventTime = (float)event.timestamp;
            touch.moveDelta[0] = touch.moveDelta[1] = 0;
            touch.eventTimeDelta = 0;
            touch.tapCount = 0;
            touch.phase = kTouchBegan;
            slot->pendingPhase = 0;
        }
        else if (slot->lastChangeFrame < frame)
        {
            touch.moveDelta[0] = touch.moveDelta[1] = 0;
            touch.eventTimeDelta = 0;
            touch.tapCount = 0;
            touch.phase = phase;
            slot->pendingPhase = 0;
        }
        else if (IsFinished(phase))
        {
            // An end in the frame the touch began is shown one frame later,
            // so the scripts see the Began at all.
            if (touch.phase == kTouchBegan)
                slot->pendingPhase = phase;
            else
                touch.phase = phase;
        }
        else if (phase == kTouchMoved && touch.phase == kTouchStationary)
            touch.phase = kTouchMoved;

        // The rest applies to whatever phase was chosen. A Moved in the frame of its Began leaves
        // the phase at Began, yet its movement is still added.
        touch.screenPosition[0] = event.position[0];
        touch.screenPosition[1] = event.position[1];
        // Movement adds up over a frame: steps from 10 to 14 and from 14 to 19 give 4 + 5 = 9.
        touch.moveDelta[0] += event.position[0] - event.previousPosition[0];
        touch.moveDelta[1] += event.position[1] - event.previousPosition[1];
        touch.tapCount = event.tapCount;
        // The earlier time was rounded to float, so the difference from the double timestamp can
        // fall slightly below zero; it is then taken as 0.
        touch.eventTimeDelta += NonNegative((float)(event.timestamp - slot->lastEventTime));
        slot->lastChangeFrame = frame;
        slot->lastEventTime = NonNegative((float)event.timestamp);
        touch.eventTimeDelta = NonNegative(touch.eventTimeDelta);
    }
    for (TouchSlot& slot : gSlots)
    {
        // Touches that ended, or whose end is waiting, are skipped, as they may rightly be gone
        // from the platform's list.
        if (slot.owner == nullptr || IsFinished(slot.touch.phase) || IsFinished(slot.pendingPhase))
            continue;
        bool known = false;
        for (int i = 0; i < allCount && !known; i++)
            known = all[i] == slot.owner;
        if (!known)
        {
            slot.touch.phase = kTouchCanceled;
            ErrorString("Stale touch detected!");
        }
    }
}

// Closes the input frame. A touch that begins and ends in frame 7 is read as Began after this
// call; the call in frame 8 turns the waiting end into its phase, and the next ProcessTouchEvents
// frees the slot.
void UpdateTouchesForNewFrame()
{
    const uint32_t frame = gFrame;
    for (TouchSlot& slot : gSlots)
    {
        if (slot.lastChangeFrame < frame && slot.owner != nullptr && !IsFinished(slot.touch.phase) &&
            IsFinished(slot.pendingPhase))
        {
            slot.touch.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
            slot.touch.moveDelta[0] = slot.touch.moveDelta[1] = 0;
            slot.lastChangeFrame = frame;
        }
    }
    // Live touches without an event this frame become stationary. The new stamp is what keeps them
    // visible to GetTouch.
    for (TouchSlot& slot : gSlots)
    {
        if (slot.lastChangeFrame < frame && slot.owner != nullptr && !IsFinished(slot.touch.phase))
        {
            slot.touch.phase = kTouchStationary;
            slot.touch.moveDelta[0] = slot.touch.moveDelta[1] = 0;
            slot.lastChangeFrame = frame;
        }
    }
    // Advanced before the hook runs, so a hook that calls GetTouch sees the frame just closed.
    gFrame = frame + 1;
    if (gFrameHook != nullptr)
        gFrameHook();
}

int GetTouchCount()
{
    int count = 0;
    for (const TouchSlot& slot : gSlots)
    {
        if (slot.owner != nullptr && slot.lastChangeFrame == gFrame - 1)
            count++;
    }
    return count;
}

// The index counts visible touches, not slots: with slots 0 and 2 visible, index 1 gives slot 2,
// whose touchId is still 2.
bool GetTouch(int index, Touch& out)
{
    if (index < 0)
        return false;
    for (const TouchSlot& slot : gSlots)
    {
        if (slot.owner == nullptr || slot.lastChangeFrame != gFrame - 1)
            continue;
        if (index-- == 0)
        {
            out = slot.touch;
            return true;
        }
    }
    return false;
}

// Counts by phase without looking at the frame stamp, so ended touches are left out, while one
// whose end is still waiting is counted.
int GetActiveTouchCount()
{
    int count = 0;
    for (const TouchSlot& slot : gSlots)
    {
        if (slot.owner != nullptr && !IsFinished(slot.touch.phase))
            count++;
    }
    return count;
}

uint32_t GetInputFrameCounter()
{
    return gFrame;
}

// An index out of range gives slot 0, so the reference is valid for any argument.
const TouchSlot& GetTouchSlot(int index)
{
    return gSlots[index < 0 || index >= kMaxTouchSlots ? 0 : index];
}

void CompensateSensorAxes(int orientation, float& x, float& y)
{
    if (!gCompensateSensors)
        return;
    // Both raw values are saved because the axes swap and x is overwritten first. For orientation
    // 3, (0.5, -1) becomes (1, 0.5); for 4 it becomes (-1, -0.5).
    const float rawX = x, rawY = y;
    switch (orientation)
    {
        case 2:
            x = -rawX;
            y = -rawY;
            break;
        case 3:
            x = -rawY;
            y = rawX;
            break;
        case 4:
            x = rawY;
            y = -rawX;
            break;
        default:
            break;
    }
}

void SetCompensateSensors(bool on)
{
    gCompensateSensors = on;
}

bool GetCompensateSensors()
{
    return gCompensateSensors;
}

void AddAccelerationSample(float x, float y, float z, double timestamp)
{
    // The first sample of a frame discards the earlier list. In a frame without samples the
    // previous events and value stay readable.
    if (gLastSampleFrame != gFrame)
    {
        gAccelerationEvents.clear();
        gAcceleration[0] = gAcceleration[1] = gAcceleration[2] = 0;
    }
    AccelerationEvent event;
    event.x = x;
    event.y = y;
    event.z = z;
    // Samples at 2.00 and 2.02 seconds give the second an interval of about 0.02.
    event.sampleInterval = gLastSampleTime > 0.0 ? (float)(timestamp - gLastSampleTime) : 0.0f;
    gAccelerationEvents.push_back(event);
    gAcceleration[0] = x;
    gAcceleration[1] = y;
    gAcceleration[2] = z;
    gLastSampleTime = timestamp;
    gLastSampleFrame = gFrame;
}

void GetAcceleration(float out[3])
{
    out[0] = gAcceleration[0];
    out[1] = gAcceleration[1];
    out[2] = gAcceleration[2];
}

int GetAccelerationEventCount()
{
    return (int)gAccelerationEvents.size();
}

bool GetAccelerationEvent(int index, AccelerationEvent& out)
{
    if (index < 0 || index >= (int)gAccelerationEvents.size())
        return false;
    out = gAccelerationEvents[index];
    return true;
}

int GetDeviceOrientation()
{
    // Notifications are started on the first query; CleanupPlatformInput ends them.
    if (!UIDeviceIsGeneratingOrientationNotifications())
        UIDeviceBeginGeneratingOrientationNotifications();
    return UIDeviceOrientation();
}

void SetInputWindow(const void* window)
{
    gInputWindow = window;
}

const void* GetInputWindow()
{
    return gInputWindow;
}

// The setting lives on the GL view: without one it is not kept.
void SetMultiTouchEnabled(bool enabled)
{
    if (UIGLView* view = FindGLView())
        view->multipleTouchEnabled = enabled;
}

bool IsMultiTouchEnabled()
{
    UIGLView* view = FindGLView();
    return view != nullptr && view->multipleTouchEnabled;
}

void ResetPlatformInput()
{
}

void PausePlatformInput()
{
}

// Holds a single hook: a new one replaces the old, and null turns it off.
void SetTouchFrameHook(TouchFrameHook* hook)
{
    gFrameHook = hook;
}

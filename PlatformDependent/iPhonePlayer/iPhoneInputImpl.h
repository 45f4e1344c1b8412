#pragma once
// The device's platform input: a fixed table of 16 touch slots fed by the
// window's touch and mouse events, the current acceleration and the
// acceleration samples of the frame. Everything runs on the main thread.
#include <cstdint>

enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

enum
{
    kMaxTouchSlots = 16,
};

// The public touch record; its order and widths are copied unchanged into
// the scripting API's Touch.
struct Touch
{
    int32_t touchId;
    float screenPosition[2];
    float moveDelta[2];
    float eventTimeDelta;
    int32_t tapCount;
    int32_t phase;
};

struct TouchSlot
{
    Touch touch;
    const void* owner;
    uint32_t lastChangeFrame;
    float lastEventTime;
    int32_t pendingPhase;
};

struct AccelerationEvent
{
    float x, y, z;
    float sampleInterval;
};

// One platform touch event: an identity that stays the same for the whole
// touch, its phase, its position and previous position in screen pixels
// (origin bottom-left), its tap count and its timestamp in seconds.
struct PlatformTouchEvent
{
    const void* identity;
    int32_t phase;
    float position[2];
    float previousPosition[2];
    int32_t tapCount;
    double timestamp;
};

void InitPlatformInput();
// The player's clean-up: every touch slot empty, and the device no longer
// tells about its turns.
void CleanupPlatformInput();
// Every touch slot empty.
void ResetTouches();
// `changed` are the touches of this event, `all` every touch the platform
// still knows about; a held slot whose identity is in neither is stale.
void ProcessTouchEvents(const PlatformTouchEvent* changed, int changedCount, const void* const* all, int allCount);
void UpdateTouchesForNewFrame();
int GetTouchCount();
bool GetTouch(int index, Touch& out);
int GetActiveTouchCount();
uint32_t GetInputFrameCounter();
const TouchSlot& GetTouchSlot(int index);

void AddAccelerationSample(float x, float y, float z, double timestamp);
void GetAcceleration(float out[3]);
int GetAccelerationEventCount();
bool GetAccelerationEvent(int index, AccelerationEvent& out);
// Remaps a raw sample by the screen orientation (1-4) when compensation is on.
void CompensateSensorAxes(int orientation, float& x, float& y);
void SetCompensateSensors(bool on);
bool GetCompensateSensors();

// How the device is held (the platform's device orientations, 0 unknown);
// asking starts the device's orientation notifications.
int GetDeviceOrientation();
// Whether the GL view hears more than one finger; false, and not kept,
// while there is no GL view.
void SetMultiTouchEnabled(bool enabled);
bool IsMultiTouchEnabled();
// The window the shell draws in (null: none, as headless).
void SetInputWindow(const void* window);
const void* GetInputWindow();
void ResetPlatformInput();
void PausePlatformInput();

// Called at the end of UpdateTouchesForNewFrame; the mouse emulation.
typedef void TouchFrameHook();
void SetTouchFrameHook(TouchFrameHook* hook);

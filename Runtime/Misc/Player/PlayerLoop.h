#pragma once

// The engine's one frame: time, input, the fixed-step loop, the scripts'
// updates, coroutines and late updates, rendering and the end of the frame.
// Stages of subsystems that are not part of this build are empty calls.

#include <cstdint>

// Hosts pace the frames they run at the rate scripts ask for.
#include "Runtime/Misc/Player/TargetFrameRate.h"

struct PlayerFrameStats
{
    uint64_t fixedBehaviourUpdate;
    uint64_t physicsFixedSteps;
    uint64_t behaviourUpdate;
    uint64_t delayedCalls;
    uint64_t skinning;
    uint64_t animation;
    uint64_t render;
    int32_t fixedStepCount;
    // The main thread's temporary memory still in use when the frame
    // started: a frame should hand back what it took.
    uint64_t tempAllocatedBytes;
};

class PlayerFrameCallback
{
public:
    virtual ~PlayerFrameCallback() {}
    virtual void OnFrameStage() = 0;
};

bool PlayerLoop(bool hostRenders, bool performRendering, PlayerFrameCallback* frameCallback);

// The frame's step that hands the platform game service's results to the
// scripts, after rendering and the screen's upkeep; the shell installs its
// delivery once at start-up (null: the step does nothing).
typedef void GameCenterDeliveryFunction();
void SetGameCenterDeliveryFunction(GameCenterDeliveryFunction* deliver);

// The frame's step that delivers the messages native code queued for the
// scripts, after skinning; every host installs its queue's delivery at
// start-up (null: the step does nothing).
typedef void NativeMessageDeliveryFunction();
void SetNativeMessageDeliveryFunction(NativeMessageDeliveryFunction* deliver);
void PlayerRenderFrame(bool present);
void PlayerPresentFrame();
void PlayerFinishFrame(int frameFlag);
void UpdateMouseInsideWindow();
PlayerFrameStats* GetPlayerFrameStats();

// The clock the time manager follows (seconds since start-up); by default
// the monotonic clock. Tests and tools drive it themselves; null restores it.
typedef double FrameClockFunction();
void SetPlayerFrameClock(FrameClockFunction* clock);

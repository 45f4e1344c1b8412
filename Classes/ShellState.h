#pragma once
// The shell's process-wide flags and handles, zero at start. The delegate,
// the surface and the view upkeep each write their own fields and read the
// others'.

class DisplayLink;
class GLContext;

struct ShellState
{
    bool osAtLeast30, osAtLeast31, osAtLeast43, osAtLeast50, osAtLeast60;
    bool paused;
    bool runLoopPrepared;
    bool inSurfaceResize;
    bool surfaceSizeChanged;
    bool surfaceCreated;
    bool orientationMaskChanged;
    bool accelerometerRegistered;
    bool firstLevelLoaded;
    bool gyroscopeAtStartup;
    GLContext* context;
    DisplayLink* displayLink;
    int currentOrientation, pendingOrientation;
    int accelRetryCountdown;
};

ShellState& GetShellState();

#pragma once
// The shell's process-wide flags and handles, zero at start. The delegate,
// the surface and the view upkeep each write their own fields and read the
// others'.

class DisplayLink;
class EAGLView;
class GLContext;
class TavroViewController;
class UIWindow;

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
    // The window and its rendering view stand around the context's surface.
    GLContext* context;
    UIWindow* window;
    TavroViewController* viewController;
    EAGLView* view;
    DisplayLink* displayLink;
    int currentOrientation, pendingOrientation;
    int accelRetryCountdown;
};

ShellState& GetShellState();

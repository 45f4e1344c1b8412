#pragma once
// The application delegate and the shell's process-wide state: start-up of
// the engine, life-cycle callbacks, and one frame (Repaint).
#include <string>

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

// What the command line asks of the shell.
struct ShellOptions
{
    std::string dataFolder;
    bool headless = false;
    long frames = -1;
    int width = 0, height = 0;
    int screenshotEvery = 0;
    std::string screenshotFolder;
    int orientation = 0;  // 0 = from the window's aspect
    bool unpaced = false;
    // Frames come from the pacing thread instead of the display link, as on
    // systems without one.
    bool pacingThread = false;
    // Scripted mouse events, lines of "frame down|move|up x y".
    std::string inputEventsPath;
    // A quality level chosen once the first level is loaded (-1: none); it
    // is saved, so the next start begins with it.
    int qualityLevel = -1;
};

// Parses the shell's options; false (after a usage line) for a refused one.
bool ParseShellOptions(int argc, char** argv, ShellOptions& options);

class AppController
{
public:
    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidReceiveMemoryWarning();
    void applicationWillTerminate();
    void startTavro();
    void prepareRunLoop();
    void registerAccelerometer();
    void Repaint();
    // The accelerometer's sample, compensated for the screen orientation.
    void accelerometerDidAccelerate(float x, float y, float z, double timestamp);
};

AppController& GetAppController();
void SetShellOptions(const ShellOptions& options);
const ShellOptions& GetShellOptions();

// Requested orientation for the player setting "defaultScreenOrientation".
int RequestedOrientationForSetting(int setting);
// Orientation from the window: landscape (3) when wider than tall.
int OrientationForWindow(int width, int height);
void AppSetPaused(bool paused);
void AppShutdown();
// The accelerometer upkeep at the end of a frame: true when it forced a
// registration this frame.
bool AccelerometerUpkeep(int frequency, bool hasDelegate);
// Runs frames until the scripts quit or the frame limit is reached; the
// process exit status.
int RunShell();
// The accelerometer frequency the shell uses; the setting
// "accelerometerFrequency" when the player settings give one.
int GetAccelerometerFrequency();
void SetAccelerometerFrequency(int frequency);

// Orientation upkeep of the views (engine orientations 1-4, 5 automatic).
// The starting orientation: current and requested, the screen manager's,
// and the surface turned to match.
void StartOrientation(int orientation);
void MarkOrientationMaskChanged();
void SetPendingOrientation(int orientation);
int GetRequestedOrientation();
// Turns the screen: the screen manager's orientation and size, and the
// surface's bounds (the window or the headless framebuffer) to match.
void ApplyOrientation(int orientation);
// The per-frame orientation step after the engine frame.
void UpdateOrientation();
// A new system surface size (the window was resized): the screen follows it.
void SurfaceResized(int width, int height);

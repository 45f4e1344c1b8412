#pragma once
// The application delegate: start-up of the engine, life-cycle callbacks,
// and one frame (Repaint). Its state is the process-wide ShellState.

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

// Requested orientation for the player setting "defaultScreenOrientation".
int RequestedOrientationForSetting(int setting);
// Orientation from the window: landscape (3) when wider than tall.
int OrientationForWindow(int width, int height);

// Orientation upkeep of the views (engine orientations 1-4, 5 automatic),
// on the screen manager and the shell's state.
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

// The view's size: the system surface's as the shell last saw it. Start-up
// sets it without asking for a rebuild.
void SetViewSize(int width, int height);
int GetViewWidth();
int GetViewHeight();
// A new system surface size (the window was resized): the screen follows it
// with the next frame's rebuild.
void SurfaceResized(int width, int height);
// Without an orientation on the command line the window's aspect decides,
// and a resized window turns the screen with it.
void SetOrientationFollowsWindow(bool follows);
// After the screen took the view's new size: a window turned by its user
// turns the screen when nothing else chose the orientation.
void TurnScreenWithView();

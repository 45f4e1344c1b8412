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

// The first level (the start-up ends when it cannot be loaded), then the
// graphics device's frame statistics timer; the first frame step of
// prepareRunLoop.
void AppLoadFirstLevel();

// The shell's own internal calls, bound by the start-up once the script
// runtime runs and before any script is loaded; the shell's wiring (above
// the delegate) installs them before RunShell.
typedef void ShellInternalCallsFunction();
void SetShellInternalCallsFunction(ShellInternalCallsFunction* registerCalls);

// The graphics device presents an engine frame: the shell's overlays (the
// indicator, the keyboard's bar, the key window's views, a Game Center view,
// the purchase sheet) are drawn over it and the surface is presented.
void AppPresentFrame();

void AppSetPaused(bool paused);
// Retimes the display link when the scripts set a target frame rate: a rate
// below 1 gives one frame per refresh. Without a display link nothing
// changes (the pacing thread reads the rate every frame).
void SetDisplayLinkFrameRate(int rate);
void AppShutdown();
// The accelerometer upkeep at the end of a frame: true when it forced a
// registration this frame.
bool AccelerometerUpkeep(int frequency, bool hasDelegate);
// Launches the application and runs frames until the scripts quit or the
// frame limit is reached; the process exit status. The shell's wiring is
// installed before.
int RunShell();
// After the player's clean-up: the overlays, the window and views, the
// graphics device, the surface with its context and the screen manager go.
void AppReleaseShell();
// The accelerometer frequency the shell uses; the setting
// "accelerometerFrequency" when the player settings give one.
int GetAccelerometerFrequency();
void SetAccelerometerFrequency(int frequency);

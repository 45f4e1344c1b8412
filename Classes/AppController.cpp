#include "Classes/AppController.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Classes/FramePacing.h"
#include "Classes/KeyboardBar.h"
#include "Classes/PurchaseSheet.h"
#include "Classes/OrientationRules.h"
#include "Classes/OverlayDrawing.h"
#include "Classes/ScriptedInput.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellState.h"
#include "Classes/SplashScreen.h"
#include "Classes/ViewOrientation.h"
#include "Classes/WindowAndViews.h"
#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/GL/GLContext.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIWebView.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "PlatformDependent/iPhonePlayer/MouseEmulation.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/DeviceKits.h"
#include "PlatformDependent/iPhonePlayer/HardwareKeyboard.h"
#include "PlatformDependent/iPhonePlayer/MotionSensors.h"
#include "PlatformDependent/iPhonePlayer/Notifications.h"
#include "PlatformDependent/iPhonePlayer/MoviePlayer.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/SettingsServices.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"
#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
long gFrameCount = 0;
int gAccelerometerFrequency = 0;
// The shared accelerometer's delegate is set (registerAccelerometer): samples
// are delivered at its update interval, from the motion kit's readings.
bool gAccelerometerDelegate = false;
double gAccelerometerInterval = 0.0;
double gNextAccelerometerSample = 0.0;
// A frame after a long stall delivers at most this many samples.
const int kMaxAccelerometerSamplesPerFrame = 16;
bool gQuitRequested = false;
// The scripts asked to quit (Application.Quit): the player is cleaned up at
// once, with no resign-active step and so no "OnApplicationPause" before
// "OnApplicationQuit".
bool gScriptQuit = false;
PacingThread* gPacingThread = nullptr;
ShellInternalCallsFunction* gRegisterShellInternalCalls = nullptr;

void PlatformLog(const char* line)
{
    ConsolePrintf("%s\n", line);
}

class ShellEvents : public UIApplicationDelegate
{
public:
    void TouchesChanged(const UITouchRecord* changed, int changedCount, const void* const* all, int allCount) override
    {
        // Window pixels, origin top-left, to screen pixels, origin bottom-left;
        // a screen rendered at another size than the window is scaled to it.
        ScreenManager& screen = GetScreenManager();
        float height = (float)screen.GetHeight();
        int viewWidth = GetViewWidth(), viewHeight = GetViewHeight();
        float scaleX = viewWidth > 0 ? (float)screen.GetWidth() / viewWidth : 1.0f;
        float scaleY = viewHeight > 0 ? height / viewHeight : 1.0f;
        for (int i = 0; i < changedCount; i++)
        {
            const UITouchRecord& record = changed[i];
            // A playing movie lies over the game's view and takes the touches.
            if (IsMoviePlaying())
            {
                if (record.phase == kTouchEnded)
                    MovieTouchEndedAt(record.location[0], record.location[1], float(viewWidth), float(viewHeight));
                continue;
            }
            // The store's purchase sheet is modal over everything else.
            if (PurchaseSheetTouch(record.identity, record.phase, record.location[0], record.location[1]))
                continue;
            // The key window's views and the keyboard's editing bar lie over
            // the game's view too.
            if (UIKeyWindowHandleTouch(record.identity, record.phase, record.location[0], record.location[1]))
                continue;
            // A Game Center view shown modally takes every touch; one that
            // ends on it closes it.
            if (GameKitHandleTouch(record.phase))
                continue;
            if (KeyboardBarTouch(record.identity, record.phase, record.location[0], record.location[1]))
                continue;
            PlatformTouchEvent event;
            event.identity = record.identity;
            event.phase = record.phase;
            event.position[0] = record.location[0] * scaleX;
            event.position[1] = height - record.location[1] * scaleY;
            event.previousPosition[0] = record.previousLocation[0] * scaleX;
            event.previousPosition[1] = height - record.previousLocation[1] * scaleY;
            event.tapCount = record.tapCount;
            event.timestamp = record.timestamp;
            ProcessTouchEvents(&event, 1, all, allCount);
        }
    }
    void WindowResized(int width, int height) override { SurfaceResized(width, height); }
    // The keyboard outside the on-screen keyboard's editor: the scripts'
    // keys and typed text.
    void KeyChanged(int key, bool down, bool repeat) override { HardwareKeyChanged(key, down, repeat); }
    void TextTyped(const std::string& utf8) override { HardwareTextTyped(utf8); }
    void QuitRequested() override { gQuitRequested = true; }
    // A minimised window is the application sent to the background.
    void WindowHidden(bool hidden) override
    {
        AppController& app = GetAppController();
        if (hidden)
        {
            app.applicationWillResignActive();
            app.applicationDidEnterBackground();
        }
        else
        {
            app.applicationWillEnterForeground();
            app.applicationDidBecomeActive();
        }
    }
};

void Fail(const char* line)
{
    ConsolePrintf("%s", line);
    exit(1);
}

void AppInit(const std::string& bundlePath)
{
    // The user's folders below come from the environment; the engine enters
    // the data folder later.
    ResolveRelativeEnvironmentPaths();
    const ShellOptions& options = GetShellOptions();
    std::string data = MakeAbsoluteToWorkingDirectory(options.dataFolder.empty() ? JoinPath(bundlePath, "Data") : options.dataFolder);
    std::string managed = JoinPath(data, "Managed");
    SetApplicationFolders(DeleteLastPathNameComponent(data), GetCachesDirectory(), GetDocumentsDirectory());
    // The runtime takes the engine's internal calls on a thread of their own
    // until the script manager loads the script assemblies.
    BeginDeferredInternalCallBinding();
    if (!InitializeScriptRuntime({managed}, managed))
        Fail("   mono intialization failed\n");
    StartDeferredInternalCallBinding();
    // Beside the rest of the start-up from now on.
    StartScriptRuntimeWarmUp();
    if (gRegisterShellInternalCalls != nullptr)
        gRegisterShellInternalCalls();
    InstallScreenManagerIPhone();
    InitScreenManager();
    SetOrientationMaskChangedCallback(&MarkOrientationMaskChanged);
    if (!PlayerInitEngineNoGraphics(data, DeleteLastPathNameComponent(data)))
        Fail("   engine intialization failed\n");
    // The player settings' allowed orientations and requested orientation,
    // and the accelerometer's frequency.
    ApplyOrientationSettings(GetPlayerSettings());
    SetAccelerometerFrequency(GetPlayerSettings().accelerometerFrequency);
    SetOrientationFollowsWindow(options.orientation == 0);
    if (!CreateGLESGfxDevice(options.headless, options.width, options.height))
        Fail("   gfx device intialization failed\n");
    SetViewSize(GetSurfaceWidth(), GetSurfaceHeight());
    // The command line's orientation (else the window's aspect) is how the
    // device is held; the requested orientation decides what the screen shows.
    int held = options.orientation != 0 ? options.orientation : OrientationForWindow(GetViewWidth(), GetViewHeight());
    UIDeviceSetHeldOrientation(held);
    ScreenManager& screen = GetScreenManager();
    StartOrientation(StartingOrientation(screen.GetRequestedOrientation(), held, screen.GetAllowedAutorotateMask()));
    // The density of the device's screen, by its model and the screen scale.
    SetScreenDPI(DeviceDensityOfModel(GetDeviceModel(), GetScreenScale()));
    SetScreenCanDarkenCallback(&UIApplicationSetIdleTimerEnabled);
    SetMouseEmulationScreenHeight((float)GetScreenManager().GetHeight());
    if (!PlayerInitEngineGraphics())
        Fail("   gfx intialization failed\n");
    // The render manager came with the global managers: it takes the
    // surface's rectangle now and hears every later change.
    SetRenderWindowRect(GetRenderWindowRect());
    // The window and its views stand around the surface; the launch screen
    // holds the window until the frame loop starts.
    CreateWindowAndViews(data);
    InitPlatformInput();
    SetTouchFrameHook(QueueTouchEventsForGUI);
}

// The shell's own screenshots go through the same capture as the scripts':
// the next present reads the frame and the writer thread stores it.
void QueueFrameScreenshot(long frame)
{
    const ShellOptions& options = GetShellOptions();
    bool every = options.screenshotEvery > 0 && frame % options.screenshotEvery == 0;
    bool listed = std::binary_search(options.screenshotFrames.begin(), options.screenshotFrames.end(), frame);
    if (!every && !listed)
        return;
    CreateDirectoryRecursive(options.screenshotFolder);
    QueueScreenshotAtPath(JoinPath(options.screenshotFolder, FormatToString("frame%05ld.png", frame)), 0);
}

void RepaintOnMainThread(void*)
{
    GetAppController().Repaint();
}

int PacingRate()
{
    return GetTargetFrameRate();
}

void PacingSleep(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
} // namespace

AppController& GetAppController()
{
    static AppController controller;
    return controller;
}

void SetShellInternalCallsFunction(ShellInternalCallsFunction* registerCalls)
{
    gRegisterShellInternalCalls = registerCalls;
}

int GetAccelerometerFrequency()
{
    return gAccelerometerFrequency;
}

void SetAccelerometerFrequency(int frequency)
{
    gAccelerometerFrequency = frequency;
}


void AppSetPaused(bool paused)
{
    SetPlayerPause(paused ? kPlayerPaused : kPlayerRunning);
    PlayerPrefs::Sync();
}

void SetDisplayLinkFrameRate(int rate)
{
    DisplayLink* link = GetShellState().displayLink;
    if (link != nullptr)
        link->SetFrameInterval(DisplayLinkFrameInterval(rate));
}

void AppShutdown()
{
    // The clean-up writes what the quit handlers saved.
    PlayerCleanup(true, true);
}

bool AccelerometerUpkeep(int frequency, bool hasDelegate)
{
    ShellState& state = GetShellState();
    if (frequency < 1)
        return false;
    if (state.accelerometerRegistered && hasDelegate)
        return false;
    if (state.accelRetryCountdown > 0)
    {
        state.accelRetryCountdown--;
        return false;
    }
    PlatformLog("-> force accelerometer registration");
    GetAppController().registerAccelerometer();
    state.accelRetryCountdown = 89;
    return true;
}

void AppController::applicationDidFinishLaunching()
{
    PlatformLog("-> applicationDidFinishLaunching()");
    // A launch from a notification puts it in the lists before the engine
    // starts, so scripts find it at their first frame.
    AddLaunchNotifications();
    if (!UIDeviceIsGeneratingOrientationNotifications())
        UIDeviceBeginGeneratingOrientationNotifications();
    startTavro();
}

void AppController::applicationDidBecomeActive()
{
    ShellState& state = GetShellState();
    PlatformLog("-> applicationDidBecomeActive()");
    if (state.paused)
        AppSetPaused(false);
    state.paused = false;
}

void AppController::applicationWillResignActive()
{
    ShellState& state = GetShellState();
    PlatformLog("-> applicationWillResignActive()");
    AppSetPaused(true);
    state.paused = true;
}

void AppController::applicationDidEnterBackground()
{
    PlatformLog("-> applicationDidEnterBackground()");
}

void AppController::applicationWillEnterForeground()
{
    PlatformLog("-> applicationWillEnterForeground()");
}

void AppController::applicationDidReceiveMemoryWarning()
{
    PlatformLog("WARNING -> applicationDidReceiveMemoryWarning()");
}

void AppController::applicationWillTerminate()
{
    PlatformLog("-> applicationWillTerminate()");
    AppShutdown();
}

void AppController::startTavro()
{
    ShellState& state = GetShellState();
    const ShellOptions& options = GetShellOptions();
    // This system is past every version the flags ask about.
    state.osAtLeast30 = state.osAtLeast31 = state.osAtLeast43 = state.osAtLeast50 = state.osAtLeast60 = true;
    // The pacing thread stands in for a system without a display link.
    if (options.pacingThread)
        state.osAtLeast31 = false;
    std::string bundle = options.dataFolder.empty() ? GetExecutableFolder() : DeleteLastPathNameComponent(options.dataFolder);
    AppInit(bundle);
    if (state.gyroscopeAtStartup)
        StartGyroscope();
    // The launch screen stays up while the first level loads; a screenshot
    // run keeps it as frame 0.
    QueueFrameScreenshot(0);
    ShowSplashProgress();
}

void AppLoadFirstLevel()
{
    if (!PlayerLoadFirstLevel())
        Fail("   first level loading failed\n");
    // The device's frame statistics count from the first level on.
    if (IsGfxDevice())
        GetGfxDevice().StartStatsTimer();
    GetShellState().firstLevelLoaded = true;
    ConsolePrintf("Player started: level %d loaded\n", GetLoadedLevelIndex());
}

void AppController::prepareRunLoop()
{
    ShellState& state = GetShellState();
    // The launch screen stays up while the first level loads.
    AppLoadFirstLevel();
    // The command line's capture rate holds from the first frame on (the
    // level's load restarted the clock).
    if (GetShellOptions().captureFramerate > 0)
        GetTimeManager().SetCaptureFramerate(GetShellOptions().captureFramerate);
    // The rendering extensions: discard and multisample support. The surface
    // was built without them (no samples before the first level); the first
    // present after this rebuilds it with the level's anti-aliasing.
    if (state.surfaceCreated && state.context != nullptr)
        QueryRenderingExtensions();
    state.runLoopPrepared = true;
    // The rendering view takes the launch screen's place (the last frame
    // presented stays on screen until the first one).
    InstallRenderingView();
    delete state.displayLink;
    state.displayLink = nullptr;
    if (state.osAtLeast31)
        state.displayLink = new DisplayLink(DisplayLinkFrameInterval(ClampTargetFrameRate(GetTargetFrameRate())));
    registerAccelerometer();
    CreateKeyboardDelegate();
    SetLevelWillLoadCallback(&HideKeyboardIfPresent);
    if (state.displayLink == nullptr && !GetShellOptions().unpaced)
    {
        delete gPacingThread;
        gPacingThread = new PacingThread(&PacingRate, &ShellMonotonicSeconds, &PacingSleep);
        gPacingThread->Start();
    }
    // The first two frames run at once, before the first tick.
    Repaint();
    Repaint();
}

void AppController::registerAccelerometer()
{
    gAccelerometerDelegate = false;
    if (GetAccelerometerFrequency() < 1)
        return;
    gAccelerometerInterval = 1.0 / GetAccelerometerFrequency();
    gNextAccelerometerSample = ShellMonotonicSeconds();
    gAccelerometerDelegate = true;
}

void AppController::accelerometerDidAccelerate(float x, float y, float z, double timestamp)
{
    ShellState& state = GetShellState();
    CompensateSensorAxes(state.currentOrientation, x, y);
    ForwardAccelerometerSample(x, y, z, timestamp);
    state.accelerometerRegistered = true;
}

namespace
{
// The accelerometer's samples due since the last frame, one per update
// interval, each the motion kit's reading (none while the kit has none).
void DeliverAccelerometerSamples(double now)
{
    if (!gAccelerometerDelegate)
        return;
    for (int n = 0; n < kMaxAccelerometerSamplesPerFrame && gNextAccelerometerSample <= now; n++)
    {
        CMVector reading;
        if (CoreMotionAccelerometerReading(reading))
            GetAppController().accelerometerDidAccelerate(float(reading.x), float(reading.y), float(reading.z),
                                                           gNextAccelerometerSample);
        gNextAccelerometerSample += gAccelerometerInterval;
    }
    if (gNextAccelerometerSample <= now)
        gNextAccelerometerSample = now + gAccelerometerInterval;
}

void AppPreFrameInput()
{
    if (GetPlayerPause() != kPlayerRunning)
        return;
    // The device kits deliver what is due (fixes, headings, notifications,
    // ad events) and the gyroscope and the accelerometer are sampled for
    // this frame.
    const double now = ShellMonotonicSeconds();
    PumpDeviceKits(now);
    SampleGyroscope();
    DeliverAccelerometerSamples(now);
    UpdateTouchesForNewFrame();
}

void AppPlayerLoopStep()
{
    if (GetPlayerPause() != kPlayerRunning)
        return;
    // Script requests (Screen.SetResolution, full screen) take effect at the
    // end of the frame that made them, inside the player loop.
    ClearSurface(0.1f, 0.2f, 0.3f);
    PlayerLoop(false, true, nullptr);
    if (GetInputManager().ShouldQuit())
        gQuitRequested = gScriptQuit = true;
}

void RebuildSurfaceForNewSize()
{
    ShellState& state = GetShellState();
    ScreenManager& screen = GetScreenManager();
    int width = GetViewWidth(), height = GetViewHeight();
    if (ScreenManagerIPhone* device = dynamic_cast<ScreenManagerIPhone*>(&screen))
        device->SetNativeSize(width, height);
    else
        screen.SetWindowSize(width, height);
    TurnScreenWithView();
    SetRenderWindowRect(ScreenRect{0, 0, screen.GetWidth(), screen.GetHeight()});
    RecreateSurface(width, height);
    SetMouseEmulationScreenHeight((float)screen.GetHeight());
    if (state.runLoopPrepared)
    {
        // One engine frame at the new size whose present is dropped, so the
        // first frame shown is a whole one.
        state.inSurfaceResize = true;
        AppPlayerLoopStep();
        if (IsGfxDevice())
            GetGfxDevice().GLFinish();
        state.inSurfaceResize = false;
    }
}
} // namespace

void AppController::Repaint()
{
    ShellState& state = GetShellState();
    if (state.paused)
        return;
    if (!state.surfaceCreated)
    {
        // A surface lost with its context is made again, frames continue
        // on the new one; before start-up made it there is nothing to draw.
        const ShellOptions& options = GetShellOptions();
        if (!IsGfxDevice() || !RemakeLostSurface(options.headless))
            return;
        state.surfaceSizeChanged = true;
    }
    if (state.surfaceSizeChanged)
    {
        state.surfaceSizeChanged = false;
        RebuildSurfaceForNewSize();
    }
    AppPreFrameInput();
    if (GetPlayerPause() == kPlayerRunning)
    {
        QueueFrameScreenshot(gFrameCount + 1);
        // The engine frame presents through the graphics device, which hands
        // the present to AppPresentFrame.
        AppPlayerLoopStep();
        gFrameCount++;
        if (gFrameCount == GetShellOptions().loseContextAtFrame && state.context != nullptr)
            state.context->MarkLost();
    }
    else if (!UIKeyWindowSubviews().empty())
    {
        // A view over the paused game (a web page) keeps being drawn.
        const float black[4] = {0, 0, 0, 1};
        BindDefaultFramebuffer();
        if (IsGfxDevice())
        {
            GetGfxDevice().Clear(kGfxClearAll, black, 1.0f, 0);
            DrawKeyWindowOverFrame();
            PresentSurface();
        }
    }
    else if (IsMoviePlaying())
    {
        // The player stays paused while a movie plays over it.
        ScreenManager& screen = GetScreenManager();
        BindDefaultFramebuffer();
        if (DrawMovieFrame(screen.GetWidth(), screen.GetHeight()))
        {
            UIDrawList controls;
            if (IsGfxDevice() && GetMovieControls(float(GetViewWidth()), float(GetViewHeight()), controls))
            {
                // The movie drew with GL state of its own.
                GetGfxDevice().InvalidateState();
                DrawOverlayList(controls, float(GetViewWidth()), float(GetViewHeight()));
            }
            PresentSurface();
        }
    }
    UpdateOrientation();
    FreePendingKeyboardRequests();
    AccelerometerUpkeep(GetAccelerometerFrequency(), gAccelerometerDelegate);
    DropLostSurface();
}

void AppPresentFrame()
{
    DrawActivityIndicatorOverFrame();
    DrawKeyboardBarOverFrame();
    DrawKeyWindowOverFrame();
    DrawGameCenterViewOverFrame();
    DrawPurchaseSheetOverFrame();
    PresentSurface();
}

int RunShell()
{
    AppController& app = GetAppController();
    ShellState& state = GetShellState();
    const ShellOptions& options = GetShellOptions();
    // Mended: the saved settings' path and the Library folder were fixed
    // from the environment before its relative paths were made absolute, so
    // a relative TAVRO_DATA_HOME or XDG_DATA_HOME (skipped as no folder) put
    // them in the user's folder and only the documents in the named one.
    // Every user folder is taken from the same resolved values.
    ResolveRelativeEnvironmentPaths();
    PlayerPrefs::SetStoragePath(DefaultPlayerPrefsPath("TavroPlayer"));
    SetLibraryFolderPath(GetLibraryDirectory());
    app.applicationDidFinishLaunching();
    ShellEvents events;
    ScriptedInput scripted;
    if (!options.inputEventsPath.empty())
        scripted.Load(options.inputEventsPath);
    // The launch screen is up until the run loop is prepared: a turn of the
    // window meanwhile (scripted ones of frame 0 too) goes to the launch
    // screen's controller, and the game starts in the orientation it took.
    scripted.PushEvents(0);
    UIApplicationPumpEvents(events);
    if (state.surfaceSizeChanged && !gQuitRequested)
    {
        state.surfaceSizeChanged = false;
        RebuildSurfaceForNewSize();
        ShowSplashProgress();
    }
    // The command line's quality level holds from the first level on.
    if (options.qualityLevel >= 0)
    {
        QualitySettings& quality = GetQualitySettings();
        int previous = quality.GetCurrentIndex();
        quality.SetCurrentIndex(options.qualityLevel, true);
        ConsolePrintf("Quality level %d set (was %d)\n", quality.GetCurrentIndex(), previous);
    }
    // The launched application becomes active before the run loop's first
    // turn, which prepares the frame loop.
    app.applicationDidBecomeActive();
    app.prepareRunLoop();
    while (!gQuitRequested && (options.frames < 0 || gFrameCount < options.frames))
    {
        scripted.PushEvents(gFrameCount + 1);
        UIApplicationPumpEvents(events);
        if (gQuitRequested)
            break;
        if (scripted.ServePauseTurn())
            continue;
        if (gPacingThread != nullptr)
        {
            // Short waits keep the window's events flowing between frames.
            gPacingThread->ServeFrame(&RepaintOnMainThread, nullptr, 0.004);
            continue;
        }
        double wait = 0.0;
        if (!options.unpaced && state.displayLink != nullptr)
        {
            wait = state.displayLink->TakeTick(ShellMonotonicSeconds());
        }
        if (wait > 0.0)
        {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait < 0.004 ? wait : 0.004));
            continue;
        }
        app.Repaint();
    }
    if (gPacingThread != nullptr)
        gPacingThread->Stop();
    delete gPacingThread;
    gPacingThread = nullptr;
    ConsolePrintf("Player quitting after %ld frames\n", gFrameCount);
    if (gScriptQuit)
    {
        AppShutdown();
    }
    else
    {
        app.applicationWillResignActive();
        app.applicationWillTerminate();
    }
    AppReleaseShell();
    ConsolePrintf("Player shut down cleanly\n");
    return 0;
}

void AppReleaseShell()
{
    ReleaseKeyboardBar();
    ReleasePurchaseSheet();
    ReleaseOverlayDrawing();
    DestroyWindowAndViews();
    if (IsGfxDevice())
        DestroyGfxDevice();
    DestroySurfaceWithContext();
    ReleaseScreenManager();
}

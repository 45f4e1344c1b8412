#include "Classes/AppController.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Classes/FramePacing.h"
#include "Classes/ShellWiring.h"
#include "Classes/ViewOrientation.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Platform/UIKit/UIApplication.h"
#include "PlatformDependent/iPhonePlayer/MouseEmulation.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/SettingsServices.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"
#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/CachingManager.h"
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
ShellState gState;
ShellOptions gOptions;
long gFrameCount = 0;
int gAccelerometerFrequency = 0;
bool gHasAccelerationSource = false;
float gAccelerationSource[3] = {0, 0, 0};
int gSurfaceWidth = 0, gSurfaceHeight = 0;
bool gQuitRequested = false;
// Without an orientation on the command line the window's aspect decides,
// and a resized window rotates the screen with it.
bool gOrientationFromWindow = true;
PacingThread* gPacingThread = nullptr;

struct ScriptedEvent
{
    long frame;
    int phase;
    int x, y;
};
std::vector<ScriptedEvent> gScriptedEvents;
size_t gNextScriptedEvent = 0;
// "F pause N": before frame F the application resigns active for N turns of
// the run loop, then becomes active again. "F resize W H": before frame F
// the window (or the headless framebuffer) takes a new size, as if its user
// had resized it.
const int kScriptedPause = -2;
const int kScriptedResize = -3;
int gPauseTurnsLeft = 0;

void LoadScriptedEvents(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "r");
    if (file == nullptr)
    {
        ErrorString(FormatToString("Cannot read the input events '%s'", path.c_str()));
        return;
    }
    char line[256];
    while (fgets(line, sizeof(line), file) != nullptr)
    {
        ScriptedEvent event;
        char kind[16];
        event.y = 0;
        int fields = sscanf(line, "%ld %15s %d %d", &event.frame, kind, &event.x, &event.y);
        if (fields == 3 && strcmp(kind, "pause") == 0 && event.x > 0)
        {
            event.phase = kScriptedPause;
            gScriptedEvents.push_back(event);
            continue;
        }
        if (fields != 4)
            continue;
        if (strcmp(kind, "resize") == 0)
        {
            event.phase = kScriptedResize;
            gScriptedEvents.push_back(event);
            continue;
        }
        event.phase = strcmp(kind, "down") == 0 ? 0 : strcmp(kind, "move") == 0 ? 1 : strcmp(kind, "up") == 0 ? 3 : -1;
        if (event.phase >= 0)
            gScriptedEvents.push_back(event);
    }
    fclose(file);
}

// Events scripted for the frame about to run go in before its event intake.
void PushScriptedEvents(long nextFrame)
{
    while (gNextScriptedEvent < gScriptedEvents.size() && gScriptedEvents[gNextScriptedEvent].frame <= nextFrame)
    {
        const ScriptedEvent& event = gScriptedEvents[gNextScriptedEvent++];
        if (event.phase == kScriptedPause)
        {
            GetAppController().applicationWillResignActive();
            gPauseTurnsLeft = event.x;
        }
        else if (event.phase == kScriptedResize)
        {
            if (ResizeSystemSurface(event.x, event.y))
                SurfaceResized(GetSurfaceWidth(), GetSurfaceHeight());
        }
        else
            UIApplicationPushMouseEvent(event.phase, event.x, event.y);
    }
}

void PlatformLog(const char* line)
{
    ConsolePrintf("%s\n", line);
}

// The engine frame drains the native message queue once, after the late
// updates and before rendering.
class ShellFrameCallback : public PlayerFrameCallback
{
public:
    int stage = 0;
    void OnFrameStage() override
    {
        if (stage++ == 0)
            DrainSendMessageQueue(GetSendMessageQueue());
    }
};

class ShellEvents : public UIApplicationDelegate
{
public:
    void TouchesChanged(const UITouchRecord* changed, int changedCount, const void* const* all, int allCount) override
    {
        // Window pixels, origin top-left, to screen pixels, origin bottom-left;
        // a screen rendered at another size than the window is scaled to it.
        ScreenManager& screen = GetScreenManager();
        float height = (float)screen.GetHeight();
        float scaleX = gSurfaceWidth > 0 ? (float)screen.GetWidth() / gSurfaceWidth : 1.0f;
        float scaleY = gSurfaceHeight > 0 ? height / gSurfaceHeight : 1.0f;
        for (int i = 0; i < changedCount; i++)
        {
            const UITouchRecord& record = changed[i];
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
    std::string data = MakeAbsoluteToWorkingDirectory(gOptions.dataFolder.empty() ? JoinPath(bundlePath, "Data") : gOptions.dataFolder);
    std::string managed = JoinPath(data, "Managed");
    SetApplicationFolders(DeleteLastPathNameComponent(data), GetCachesDirectory(), GetDocumentsDirectory());
    if (!InitializeScriptRuntime({managed}, managed))
        Fail("   mono intialization failed\n");
    RegisterShellInternalCalls();
    InstallScreenManagerIPhone();
    InitScreenManager();
    SetOrientationMaskChangedCallback(&MarkOrientationMaskChanged);
    if (!PlayerInitEngineNoGraphics(data, DeleteLastPathNameComponent(data)))
        Fail("   engine intialization failed\n");
    gOrientationFromWindow = gOptions.orientation == 0;
    if (!CreateGLESGfxDevice(gOptions.headless, gOptions.width, gOptions.height))
        Fail("   gfx device intialization failed\n");
    gSurfaceWidth = GetSurfaceWidth();
    gSurfaceHeight = GetSurfaceHeight();
    int orientation = gOptions.orientation != 0 ? gOptions.orientation : OrientationForWindow(gSurfaceWidth, gSurfaceHeight);
    StartOrientation(orientation);
    SetScreenDPI(UIApplicationDisplayDPI());
    SetScreenCanDarkenCallback(&UIApplicationSetIdleTimerEnabled);
    SetMouseEmulationScreenHeight((float)GetScreenManager().GetHeight());
    if (!PlayerInitEngineGraphics())
        Fail("   gfx intialization failed\n");
    InitPlatformInput();
    SetTouchFrameHook(UpdateMouseFromTouches);
}

// The shell's own screenshots go through the same capture as the scripts':
// the next present reads the frame and the writer thread stores it.
void QueueFrameScreenshot(long frame)
{
    if (gOptions.screenshotEvery <= 0 || frame % gOptions.screenshotEvery != 0)
        return;
    CreateDirectoryRecursive(gOptions.screenshotFolder);
    QueueScreenshotAtPath(JoinPath(gOptions.screenshotFolder, FormatToString("frame%05ld.png", frame)), 0);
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

ShellState& GetShellState()
{
    return gState;
}

AppController& GetAppController()
{
    static AppController controller;
    return controller;
}

void SetShellOptions(const ShellOptions& options)
{
    gOptions = options;
}

const ShellOptions& GetShellOptions()
{
    return gOptions;
}

int GetAccelerometerFrequency()
{
    return gAccelerometerFrequency;
}

void SetAccelerometerFrequency(int frequency)
{
    gAccelerometerFrequency = frequency;
}

int RequestedOrientationForSetting(int setting)
{
    switch (setting)
    {
        case 0: return 1;
        case 1: return 2;
        case 2: return 4;
        case 3: return 3;
        case 4: return 5;
        default: return 0;
    }
}

int OrientationForWindow(int width, int height)
{
    return width > height ? 3 : 1;
}

void StartOrientation(int orientation)
{
    ScreenManager& screen = GetScreenManager();
    gState.currentOrientation = orientation;
    gState.pendingOrientation = 0;
    screen.SetRequestedOrientation(orientation);
    ApplyOrientation(orientation);
}

void MarkOrientationMaskChanged()
{
    gState.orientationMaskChanged = true;
}

void SetPendingOrientation(int orientation)
{
    gState.pendingOrientation = orientation;
}

int GetRequestedOrientation()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetRequestedOrientation() : 0;
}

void ApplyOrientation(int orientation)
{
    if (gState.runLoopPrepared && IsGfxDevice())
        GetGfxDevice().GLFinish();
    ScreenManager& screen = GetScreenManager();
    // The base keeps the value as it is; the device's screen manager reshapes
    // its size, which SetScreenOrientation skips when the value is the same.
    if (screen.GetScreenOrientation() == orientation)
        screen.SetResolutionImmediate(screen.GetWidth(), screen.GetHeight(), true, 60);
    else
        screen.SetScreenOrientation(orientation);
    // The display turns with the screen: the system surface takes the
    // oriented bounds, so the frame is not squeezed into the old shape.
    if (orientation >= 1 && orientation <= 4 && gSurfaceWidth != gSurfaceHeight)
    {
        int big = std::max(gSurfaceWidth, gSurfaceHeight), small = std::min(gSurfaceWidth, gSurfaceHeight);
        OrientedBounds bounds = OrientedScreenBounds(orientation, OrientedBounds{0, 0, small, big});
        if ((bounds.width != gSurfaceWidth || bounds.height != gSurfaceHeight) &&
            ResizeSystemSurface(bounds.width, bounds.height))
            SurfaceResized(GetSurfaceWidth(), GetSurfaceHeight());
    }
    gState.currentOrientation = orientation;
}

void UpdateOrientation()
{
    int requested = GetRequestedOrientation();
    if (requested == 5)
    {
        // Nothing turns this machine; a change of the allowed set moves the
        // screen to an allowed orientation when the current one left it.
        if (gState.orientationMaskChanged)
        {
            ScreenManager& screen = GetScreenManager();
            static const int kBits[5] = {0, 1, 2, 4, 8};
            int current = gState.currentOrientation;
            if (current >= 1 && current <= 4 && !screen.IsOrientationAllowed(kBits[current]))
            {
                for (int o = 1; o <= 4; o++)
                {
                    if (screen.IsOrientationAllowed(kBits[o]))
                    {
                        gState.pendingOrientation = o;
                        break;
                    }
                }
            }
        }
        gState.orientationMaskChanged = false;
    }
    if (gState.pendingOrientation != 0)
    {
        if (gState.pendingOrientation != gState.currentOrientation)
            ApplyOrientation(gState.pendingOrientation);
        gState.pendingOrientation = 0;
        return;
    }
    // 0 is "no request": applying it would leave the screen without an
    // orientation that any size or input compensation knows.
    if (requested >= 1 && requested <= 4 && requested != gState.currentOrientation)
        ApplyOrientation(requested);
}

void SurfaceResized(int width, int height)
{
    if (width == gSurfaceWidth && height == gSurfaceHeight)
        return;
    gSurfaceWidth = width;
    gSurfaceHeight = height;
    gState.surfaceSizeChanged = true;
}

void AppSetPaused(bool paused)
{
    SetPlayerPause(paused ? kPlayerPaused : kPlayerRunning);
    PlayerPrefs::Sync();
}

void AppShutdown()
{
    PlayerCleanup(true, true);
    // Quit handlers may still have saved settings after the last pause.
    PlayerPrefs::Sync();
}

bool AccelerometerUpkeep(int frequency, bool hasDelegate)
{
    if (frequency < 1)
        return false;
    if (gState.accelerometerRegistered && hasDelegate)
        return false;
    if (gState.accelRetryCountdown > 0)
    {
        gState.accelRetryCountdown--;
        return false;
    }
    PlatformLog("-> force accelerometer registration");
    GetAppController().registerAccelerometer();
    gState.accelRetryCountdown = 89;
    return true;
}

void AppController::applicationDidFinishLaunching()
{
    PlatformLog("-> applicationDidFinishLaunching()");
    startTavro();
}

void AppController::applicationDidBecomeActive()
{
    PlatformLog("-> applicationDidBecomeActive()");
    if (gState.paused)
        AppSetPaused(false);
    gState.paused = false;
}

void AppController::applicationWillResignActive()
{
    PlatformLog("-> applicationWillResignActive()");
    AppSetPaused(true);
    gState.paused = true;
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
    // This system is past every version the flags ask about.
    gState.osAtLeast30 = gState.osAtLeast31 = gState.osAtLeast43 = gState.osAtLeast50 = gState.osAtLeast60 = true;
    // The pacing thread stands in for a system without a display link.
    if (gOptions.pacingThread)
        gState.osAtLeast31 = false;
    std::string bundle = gOptions.dataFolder.empty() ? GetExecutableFolder() : DeleteLastPathNameComponent(gOptions.dataFolder);
    AppInit(bundle);
}

void AppController::prepareRunLoop()
{
    PlayerLoadFirstLevel();
    gState.firstLevelLoaded = true;
    gState.runLoopPrepared = true;
    ConsolePrintf("Player started: level %d loaded\n", GetLoadedLevelIndex());
    delete gState.displayLink;
    gState.displayLink = nullptr;
    if (gState.osAtLeast31)
        gState.displayLink = new DisplayLink(DisplayLinkFrameInterval(ClampTargetFrameRate(GetTargetFrameRate())));
    registerAccelerometer();
    if (gState.displayLink == nullptr && !gOptions.unpaced)
    {
        delete gPacingThread;
        gPacingThread = new PacingThread(&PacingRate, &ShellMonotonicSeconds, &PacingSleep);
        gPacingThread->Start();
    }
}

void AppController::registerAccelerometer()
{
    gHasAccelerationSource = false;
    if (GetAccelerometerFrequency() < 1)
        return;
    const char* source = getenv("TAVRO_ACCELERATION");
    if (source != nullptr && sscanf(source, "%f,%f,%f", &gAccelerationSource[0], &gAccelerationSource[1],
                                    &gAccelerationSource[2]) == 3)
        gHasAccelerationSource = true;
}

void AppController::accelerometerDidAccelerate(float x, float y, float z, double timestamp)
{
    CompensateSensorAxes(gState.currentOrientation, x, y);
    ForwardAccelerometerSample(x, y, z, timestamp);
    gState.accelerometerRegistered = true;
}

namespace
{
void AppPreFrameInput()
{
    if (GetPlayerPause() != kPlayerRunning)
        return;
    // The gyroscope sample is where a motion sensor would be read; this
    // machine has none, so the record keeps its last value.
    if (gHasAccelerationSource)
        GetAppController().accelerometerDidAccelerate(gAccelerationSource[0], gAccelerationSource[1],
                                                       gAccelerationSource[2], ShellMonotonicSeconds());
    UpdateTouchesForNewFrame();
}

void AppPlayerLoopStep()
{
    if (GetPlayerPause() != kPlayerRunning)
        return;
    // Script requests of the last frame (Screen.SetResolution, full screen)
    // take effect before this one starts.
    GetScreenManager().ApplyRequests();
    ClearSurface(0.1f, 0.2f, 0.3f);
    ShellFrameCallback callback;
    PlayerLoop(false, true, &callback);
    if (GetInputManager().ShouldQuit())
        gQuitRequested = true;
}

void RebuildSurfaceForNewSize()
{
    ScreenManager& screen = GetScreenManager();
    if (ScreenManagerIPhone* device = dynamic_cast<ScreenManagerIPhone*>(&screen))
        device->SetNativeSize(gSurfaceWidth, gSurfaceHeight);
    else
        screen.SetWindowSize(gSurfaceWidth, gSurfaceHeight);
    // A window turned by its user turns the screen when nothing else chose
    // the orientation.
    int orientation = OrientationForWindow(gSurfaceWidth, gSurfaceHeight);
    if (gOrientationFromWindow && screen.GetRequestedOrientation() == gState.currentOrientation &&
        orientation != gState.currentOrientation)
    {
        screen.SetRequestedOrientation(orientation);
        gState.currentOrientation = orientation;
        screen.SetScreenOrientation(orientation);
    }
    SetRenderWindowRect(ScreenRect{0, 0, screen.GetWidth(), screen.GetHeight()});
    RecreateSurface(gSurfaceWidth, gSurfaceHeight);
    SetMouseEmulationScreenHeight((float)screen.GetHeight());
    if (gState.runLoopPrepared)
    {
        // One engine frame at the new size whose present is dropped, so the
        // first frame shown is a whole one.
        gState.inSurfaceResize = true;
        AppPlayerLoopStep();
        if (IsGfxDevice())
            GetGfxDevice().GLFinish();
        gState.inSurfaceResize = false;
    }
}
} // namespace

void AppController::Repaint()
{
    if (gState.paused)
        return;
    if (!gState.surfaceCreated)
        return;
    if (gState.surfaceSizeChanged)
    {
        gState.surfaceSizeChanged = false;
        RebuildSurfaceForNewSize();
    }
    AppPreFrameInput();
    if (GetPlayerPause() == kPlayerRunning)
    {
        QueueFrameScreenshot(gFrameCount + 1);
        AppPlayerLoopStep();
        PresentSurface();
        gFrameCount++;
    }
    UpdateOrientation();
    AccelerometerUpkeep(GetAccelerometerFrequency(), gHasAccelerationSource);
}

bool ParseShellOptions(int argc, char** argv, ShellOptions& options)
{
    for (int i = 1; i < argc; i++)
    {
        const char* arg = argv[i];
        bool hasValue = i + 1 < argc;
        char* end = nullptr;
        if (strcmp(arg, "--data") == 0 && hasValue)
            options.dataFolder = argv[++i];
        else if ((strcmp(arg, "--headless") == 0) || strcmp(arg, "-batchmode") == 0)
            options.headless = true;
        else if (strcmp(arg, "--unpaced") == 0)
            options.unpaced = true;
        else if (strcmp(arg, "--pacing-thread") == 0)
            options.pacingThread = true;
        else if (strcmp(arg, "--frames") == 0 && hasValue)
        {
            options.frames = strtol(argv[++i], &end, 10);
            if (*end != 0 || options.frames < 0)
                return false;
        }
        else if (strcmp(arg, "--size") == 0 && hasValue)
        {
            if (sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 || options.width < 1 ||
                options.height < 1 || options.width > 16384 || options.height > 16384)
                return false;
        }
        else if (strcmp(arg, "--screenshot-every") == 0 && i + 2 < argc)
        {
            options.screenshotEvery = (int)strtol(argv[++i], &end, 10);
            if (*end != 0 || options.screenshotEvery < 1)
                return false;
            options.screenshotFolder = argv[++i];
        }
        else if (strcmp(arg, "--quality-level") == 0 && hasValue)
        {
            options.qualityLevel = (int)strtol(argv[++i], &end, 10);
            if (*end != 0 || options.qualityLevel < 0)
                return false;
        }
        else if (strcmp(arg, "--input-events") == 0 && hasValue)
            options.inputEventsPath = argv[++i];
        else if (strcmp(arg, "--orientation") == 0 && hasValue)
        {
            options.orientation = (int)strtol(argv[++i], &end, 10);
            if (*end != 0 || options.orientation < 1 || options.orientation > 4)
                return false;
        }
        else
            return false;
    }
    if (options.width == 0)
    {
        options.width = 960;
        options.height = 640;
    }
    return true;
}

int RunShell()
{
    AppController& app = GetAppController();
    PlayerPrefs::SetStoragePath(DefaultPlayerPrefsPath("TavroPlayer"));
    InstallShellServices();
    SetLibraryFolderPath(GetLibraryDirectory());
    app.applicationDidFinishLaunching();
    app.prepareRunLoop();
    if (gOptions.qualityLevel >= 0)
    {
        QualitySettings& quality = GetQualitySettings();
        int previous = quality.GetCurrentIndex();
        quality.SetCurrentIndex(gOptions.qualityLevel, true);
        ConsolePrintf("Quality level %d set (was %d)\n", quality.GetCurrentIndex(), previous);
    }
    app.applicationDidBecomeActive();
    ShellEvents events;
    if (!gOptions.inputEventsPath.empty())
        LoadScriptedEvents(gOptions.inputEventsPath);
    // The first two frames run at once, before the first tick.
    app.Repaint();
    app.Repaint();
    while (!gQuitRequested && (gOptions.frames < 0 || gFrameCount < gOptions.frames))
    {
        PushScriptedEvents(gFrameCount + 1);
        UIApplicationPumpEvents(events);
        if (gQuitRequested)
            break;
        if (gPauseTurnsLeft > 0)
        {
            // Frames keep being asked for while resigned; each returns at once.
            app.Repaint();
            if (--gPauseTurnsLeft == 0)
                app.applicationDidBecomeActive();
            continue;
        }
        if (gPacingThread != nullptr)
        {
            // Short waits keep the window's events flowing between frames.
            gPacingThread->ServeFrame(&RepaintOnMainThread, nullptr, 0.004);
            continue;
        }
        double wait = 0.0;
        if (!gOptions.unpaced && gState.displayLink != nullptr)
        {
            DisplayLink& link = *gState.displayLink;
            link.SetFrameInterval(DisplayLinkFrameInterval(ClampTargetFrameRate(GetTargetFrameRate())));
            wait = link.TakeTick(ShellMonotonicSeconds());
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
    app.applicationWillResignActive();
    app.applicationWillTerminate();
    WaitForScreenshotWriter();
    if (IsGfxDevice())
        DestroyGfxDevice();
    DestroySurfaceWithContext();
    ReleaseScreenManager();
    ConsolePrintf("Player shut down cleanly\n");
    return 0;
}

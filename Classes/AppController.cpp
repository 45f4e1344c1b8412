#include "Classes/AppController.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Classes/FramePacing.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Platform/UIKit/UIApplication.h"
#include "PlatformDependent/iPhonePlayer/InputBindings.h"
#include "PlatformDependent/iPhonePlayer/MouseEmulation.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/PlayerBindings.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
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

struct ScriptedEvent
{
    long frame;
    int phase;
    int x, y;
};
std::vector<ScriptedEvent> gScriptedEvents;
size_t gNextScriptedEvent = 0;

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
        if (sscanf(line, "%ld %15s %d %d", &event.frame, kind, &event.x, &event.y) != 4)
            continue;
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
        // Window pixels, origin top-left, to screen pixels, origin bottom-left.
        float height = (float)gSurfaceHeight;
        for (int i = 0; i < changedCount; i++)
        {
            const UITouchRecord& record = changed[i];
            PlatformTouchEvent event;
            event.identity = record.identity;
            event.phase = record.phase;
            event.position[0] = record.location[0];
            event.position[1] = height - record.location[1];
            event.previousPosition[0] = record.previousLocation[0];
            event.previousPosition[1] = height - record.previousLocation[1];
            event.tapCount = record.tapCount;
            event.timestamp = record.timestamp;
            ProcessTouchEvents(&event, 1, all, allCount);
        }
    }
    void WindowResized(int width, int height) override
    {
        if (width != gSurfaceWidth || height != gSurfaceHeight)
        {
            gSurfaceWidth = width;
            gSurfaceHeight = height;
            gState.surfaceSizeChanged = true;
        }
    }
    void QuitRequested() override { gQuitRequested = true; }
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
    if (!InitializeScriptRuntime({managed}, managed))
        Fail("   mono intialization failed\n");
    RegisterPlayerBindings();
    RegisterInputBindings();
    if (!PlayerInitEngineNoGraphics(data, DeleteLastPathNameComponent(data)))
        Fail("   engine intialization failed\n");
    gState.currentOrientation = gOptions.orientation != 0 ? gOptions.orientation
                                                          : OrientationForWindow(gOptions.width, gOptions.height);
    if (!CreateSurface(gOptions.headless, gOptions.width, gOptions.height))
        Fail("   gfx device intialization failed\n");
    gSurfaceWidth = GetSurfaceWidth();
    gSurfaceHeight = GetSurfaceHeight();
    SetMouseEmulationScreenHeight((float)gSurfaceHeight);
    if (!PlayerInitEngineGraphics())
        Fail("   gfx intialization failed\n");
    InitPlatformInput();
    SetTouchFrameHook(UpdateMouseFromTouches);
}

void TakeScreenshot()
{
    if (gOptions.screenshotEvery <= 0 || gFrameCount % gOptions.screenshotEvery != 0)
        return;
    mkdir(gOptions.screenshotFolder.c_str(), 0755);
    std::string path = JoinPath(gOptions.screenshotFolder, FormatToString("frame%05ld.png", gFrameCount));
    if (!WriteSurfacePNG(path))
        ErrorString(FormatToString("Failed to write the screenshot '%s'", path.c_str()));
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

void AppSetPaused(bool paused)
{
    SetPlayerPause(paused ? kPlayerPaused : kPlayerRunning);
    PlayerPrefs::Sync();
}

void AppShutdown()
{
    PlayerCleanup(true, true);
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
    gState.displayLink = new DisplayLink(DisplayLinkFrameInterval(ClampTargetFrameRate(GetTargetFrameRate())));
    registerAccelerometer();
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
    AddAccelerationSample(x, y, z, timestamp);
    gState.accelerometerRegistered = true;
}

void AppController::Repaint()
{
    if (gState.paused)
        return;
    if (gState.surfaceSizeChanged)
    {
        RecreateSurface(gSurfaceWidth, gSurfaceHeight);
        SetMouseEmulationScreenHeight((float)gSurfaceHeight);
        gState.surfaceSizeChanged = false;
    }
    if (GetPlayerPause() == kPlayerRunning)
    {
        if (gHasAccelerationSource)
            accelerometerDidAccelerate(gAccelerationSource[0], gAccelerationSource[1], gAccelerationSource[2],
                                       ShellMonotonicSeconds());
        UpdateTouchesForNewFrame();
        ClearSurface(0.1f, 0.2f, 0.3f);
        ShellFrameCallback callback;
        PlayerLoop(false, true, &callback);
        PresentSurface();
        gFrameCount++;
        TakeScreenshot();
        if (GetInputManager().ShouldQuit())
            gQuitRequested = true;
    }
    if (gState.pendingOrientation != 0)
    {
        gState.currentOrientation = gState.pendingOrientation;
        gState.pendingOrientation = 0;
    }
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
    app.applicationDidFinishLaunching();
    app.prepareRunLoop();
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
        DisplayLink& link = *gState.displayLink;
        link.SetFrameInterval(DisplayLinkFrameInterval(ClampTargetFrameRate(GetTargetFrameRate())));
        double wait = gOptions.unpaced ? 0.0 : link.TakeTick(ShellMonotonicSeconds());
        if (wait > 0.0)
        {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait < 0.004 ? wait : 0.004));
            continue;
        }
        app.Repaint();
    }
    ConsolePrintf("Player quitting after %ld frames\n", gFrameCount);
    app.applicationWillResignActive();
    app.applicationWillTerminate();
    DestroySurface();
    ConsolePrintf("Player shut down cleanly\n");
    return 0;
}

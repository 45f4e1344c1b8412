// TavroPlayer [--data <data folder>] [--frames N] [--unpaced] [--gfx [--gles1]]
//             [--load-level <name or index> [--at-frame N] [--additive]]
//             [--print-first-frame-time] [--print-frame-loop-time]
//             [--audio-wav FILE]
//             [--microphone-test tone[:HZ]|FILE.wav]
//
// Starts the engine on a built data folder the way the application shell
// does, runs the player loop until a script quits (or for N frames) and shuts
// down cleanly. Without --data the folder "Data" beside the executable is
// used. Frames are paced at the target frame rate unless --unpaced. With
// --gfx TavroPlayerGL renders into a headless GL ES context through the
// platform's graphics device (TavroPlayer has no GL); --gles1 makes that an
// OpenGL ES 1.1 context and so the fixed-function device. --load-level loads a level after the given
// frame (default 1), by name or by its index.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ExportGenerated/ApplicationPlatform.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/PlayerBindings.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "PlatformDependent/iPhonePlayer/DeviceInternalCalls.h"
#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "PlatformDependent/iPhonePlayer/VideoTexture.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tools/Player/PlayerEngineHooks.h"
#include "tools/Player/PlayerGraphics.h"

namespace
{
int Usage()
{
    fprintf(stderr, "usage: TavroPlayer [--data <data folder>] [--frames N] [--unpaced] [--gfx [--gles1]]\n"
                    "                   [--load-level <name or index> [--at-frame N] [--additive]]\n"
                    "                   [--print-first-frame-time] [--print-frame-loop-time]\n"
                    "                   [--audio-wav FILE] [--platform N]\n"
                    "                   [--microphone-test tone[:HZ]|FILE.wav]\n"
                    "                   [--size WxH] [--screenshot FILE --screenshot-frame N]\n");
    return 2;
}

long long WallClockNanoseconds()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The shell's pacing: the target rate, at most 60, and 30 when unset.
double FrameSeconds()
{
    int rate = GetTargetFrameRate();
    if (rate <= 0)
        rate = 30;
    if (rate > 60)
        rate = 60;
    return 1.0 / rate;
}

bool ParseCount(const char* text, long& out)
{
    char* end = nullptr;
    out = strtol(text, &end, 10);
    return end != nullptr && end != text && *end == 0 && out >= 0;
}

// The scene's game objects: prefabs and other assets loaded beside the
// level (the network manager's prefabs, the widgets' prefabs) are not the
// level's.
int CountGameObjects()
{
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfClass(kGameObjectClassID, &ids, false);
    int count = 0;
    for (InstanceID id : ids)
        if (Object* object = LookUpObjectInIDMap(id))
            count += object->IsPersistent() ? 0 : 1;
    return count;
}

// False when the level's files were found damaged; a level that is not
// there is reported and the player runs on.
bool LoadRequestedLevel(const std::string& level, bool additive)
{
    long index = -1;
    bool byIndex = ParseCount(level.c_str(), index);
    bool damaged = false;
    if (!PlayerLoadLevel(byIndex ? std::string() : level, byIndex ? (int)index : -1, additive, &damaged))
    {
        ConsolePrintf("Player could not load level %s\n", level.c_str());
        return !damaged;
    }
    ConsolePrintf("Player loaded level %d (%s%s): %d game objects\n", GetLoadedLevelIndex(),
                  GetLoadedLevelName().c_str(), additive ? ", additive" : "", CountGameObjects());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // Files named on the command line are taken from the directory the
    // player was started in, not the data folder it enters.
    std::string data;
    long frames = -1;
    bool paced = true;
    bool graphics = false;
    bool fixedFunction = false;
    std::string level;
    long loadAtFrame = 1;
    bool additive = false;
    bool printFirstFrameTime = false;
    bool printFrameLoopTime = false;
    // With --gfx: the frame size, and one frame read back to a PNG file.
    long width = 480, height = 320;
    std::string screenshot;
    long screenshotFrame = -1;
    for (int i = 1; i < argc; i++)
    {
        if (strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            data = argv[++i];
        else if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
        {
            if (!ParseCount(argv[++i], frames))
                return Usage();
        }
        else if (strcmp(argv[i], "--at-frame") == 0 && i + 1 < argc)
        {
            if (!ParseCount(argv[++i], loadAtFrame))
                return Usage();
        }
        else if (strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = MakeAbsoluteToWorkingDirectory(argv[++i]);
        else if (strcmp(argv[i], "--screenshot-frame") == 0 && i + 1 < argc)
        {
            if (!ParseCount(argv[++i], screenshotFrame))
                return Usage();
        }
        else if (strcmp(argv[i], "--size") == 0 && i + 1 < argc)
        {
            if (sscanf(argv[++i], "%ldx%ld", &width, &height) != 2 || width < 16 || height < 16 || width > 4096 ||
                height > 4096)
                return Usage();
        }
        else if (strcmp(argv[i], "--load-level") == 0 && i + 1 < argc)
            level = argv[++i];
        else if (strcmp(argv[i], "--additive") == 0)
            additive = true;
        else if (strcmp(argv[i], "--gfx") == 0)
            graphics = true;
        else if (strcmp(argv[i], "--gles1") == 0)
            graphics = fixedFunction = true;
        else if (strcmp(argv[i], "--print-first-frame-time") == 0)
            printFirstFrameTime = true;
        else if (strcmp(argv[i], "--print-frame-loop-time") == 0)
            printFrameLoopTime = true;
        else if (strcmp(argv[i], "--unpaced") == 0)
            paced = false;
        else if (strcmp(argv[i], "--audio-wav") == 0 && i + 1 < argc)
        {
            // The mix goes to a WAV file, one DSP buffer per frame, instead
            // of a device.
            AudioOutputChoice choice = GetAudioOutputChoice();
            choice.output = AudioKit::kOutputWavWriterNRT;
            choice.path = MakeAbsoluteToWorkingDirectory(argv[++i]);
            SetAudioOutputChoice(choice);
        }
        else if (strcmp(argv[i], "--microphone-test") == 0 && i + 1 < argc)
        {
            // One test microphone recording a tone or a WAV file in place
            // of the capture devices.
            std::string input = argv[++i];
            AudioKit::RecordTestDriver driver;
            if (input == "tone" || input.compare(0, 5, "tone:") == 0)
            {
                if (input.size() > 5 && !(atof(input.c_str() + 5) > 0.0))
                    return Usage();
                if (input.size() > 5)
                    driver.toneFrequency = float(atof(input.c_str() + 5));
            }
            else
                driver.wavPath = MakeAbsoluteToWorkingDirectory(input);
            AudioOutputChoice choice = GetAudioOutputChoice();
            choice.recordTestDrivers.assign(1, driver);
            SetAudioOutputChoice(choice);
        }
        else if (strcmp(argv[i], "--platform") == 0 && i + 1 < argc)
        {
            int platform = 0;
            if (!ParseRuntimePlatformOption(argv[++i], platform))
                return Usage();
            SetRuntimePlatform(platform);
        }
        else if (strcmp(argv[i], "-batchmode") == 0 || strcmp(argv[i], "--headless") == 0)
            continue;
        else
            return Usage();
    }
    if (data.empty())
        data = JoinPath(GetExecutableFolder(), "Data");
    data = MakeAbsoluteToWorkingDirectory(data);
    std::string bundle = DeleteLastPathNameComponent(data);

    std::string managed = JoinPath(data, "Managed");
    // The runtime takes the engine's few thousand internal calls on a thread
    // of their own, beside the engine's start-up, until the script manager
    // loads the script assemblies.
    BeginDeferredInternalCallBinding();
    if (!InitializeScriptRuntime({managed}, managed))
    {
        ConsolePrintf("   mono intialization failed\n");
        return 1;
    }
    StartDeferredInternalCallBinding();
    // Beside the rest of the start-up from now on.
    StartScriptRuntimeWarmUp();
    RegisterPlayerInternalCalls();
    // Scripts reach the screen, touches, the mouse, keys and saved settings
    // through the device's bindings, as under the shell.
    RegisterDeviceInternalCalls();
    // The device's classes, the native message delivery and the quit's
    // platform step, as under the shell.
    InstallPlayerEngineHooks();
    if (!PlayerInitEngineNoGraphics(data, bundle))
    {
        ConsolePrintf("   engine intialization failed\n");
        return 1;
    }
    if (graphics)
    {
        if (!CreatePlayerGraphics(int(width), int(height), fixedFunction ? 1 : 2))
        {
            ConsolePrintf("   gfx device intialization failed\n");
            return 1;
        }
    }
    if (!PlayerInitEngineGraphics())
    {
        ConsolePrintf("   gfx intialization failed\n");
        return 1;
    }
    if (graphics)
    {
        // The frame is the whole surface, for the screen and every camera.
        GetScreenManager().SetWindowSize(int(width), int(height));
        if (RenderManager* renderManager = GetRenderManagerPtr())
            renderManager->SetWindowRect(Rectf(0, 0, float(width), float(height)));
    }
    if (!PlayerLoadFirstLevel())
    {
        ConsolePrintf("   first level loading failed\n");
        PlayerCleanup(true, true);
        DestroyPlayerGraphics();
        return 1;
    }
    ConsolePrintf("Player started: level %d loaded\n", GetLoadedLevelIndex());

    long frame = 0;
    int status = 0;
    auto next = std::chrono::steady_clock::now();
    while (frames < 0 || frame < frames)
    {
        if (GetPlayerPause() != kPlayerRunning)
            break;
        PlayerLoop(false, true, nullptr);
        if (graphics && !screenshot.empty() && frame + 1 == screenshotFrame)
            QueueScreenshotAtPath(screenshot, 1);
        if (graphics)
            PresentPlayerGraphics();
        frame++;
        if (frame == 1 && (printFirstFrameTime || printFrameLoopTime))
        {
            // For the start-up and frame loop benchmarks, on the clock they
            // started from; the frame loop's first frame drawn to the end.
            if (printFrameLoopTime && graphics)
                FinishPlayerGraphics();
            ConsolePrintf("first frame at %lld\n", WallClockNanoseconds());
        }
        // A level asked for on the command line whose files are damaged
        // fails the run, though the player goes on with the scene it has.
        if (!level.empty() && frame == loadAtFrame && !LoadRequestedLevel(level, additive))
            status = 1;
        if (GetInputManager().ShouldQuit())
            break;
        if (paced)
        {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(FrameSeconds()));
            std::this_thread::sleep_until(next);
        }
    }
    if (printFrameLoopTime)
    {
        if (graphics)
            FinishPlayerGraphics();
        ConsolePrintf("last frame at %lld\n", WallClockNanoseconds());
    }
    WaitForScreenshotWriter();
    ConsolePrintf("Player quitting after %ld frames\n", frame);
    PlayerCleanup(true, true);
    DestroyPlayerGraphics();
    ConsolePrintf("Player shut down cleanly\n");
    return status;
}

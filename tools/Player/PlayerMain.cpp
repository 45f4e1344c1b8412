// TavroPlayer [--data <data folder>] [--frames N] [--unpaced]
//
// Starts the engine on a built data folder the way the application shell
// does, runs the player loop until a script quits (or for N frames) and shuts
// down cleanly. Without --data the folder "Data" beside the executable is
// used. Frames are paced at the target frame rate unless --unpaced.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/PlayerBindings.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
int Usage()
{
    fprintf(stderr, "usage: TavroPlayer [--data <data folder>] [--frames N] [--unpaced]\n");
    return 2;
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
} // namespace

int main(int argc, char** argv)
{
    std::string data;
    long frames = -1;
    bool paced = true;
    for (int i = 1; i < argc; i++)
    {
        if (strcmp(argv[i], "--data") == 0 && i + 1 < argc)
            data = argv[++i];
        else if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            frames = strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != 0 || frames < 0)
                return Usage();
        }
        else if (strcmp(argv[i], "--unpaced") == 0)
            paced = false;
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
    if (!InitializeScriptRuntime({managed}, managed))
    {
        ConsolePrintf("   mono intialization failed\n");
        return 1;
    }
    RegisterPlayerBindings();
    if (!PlayerInitEngineNoGraphics(data, bundle))
    {
        ConsolePrintf("   engine intialization failed\n");
        return 1;
    }
    // Headless: the graphics device of this build is the recording-free
    // null path, so there is nothing to create before the graphics managers.
    if (!PlayerInitEngineGraphics())
    {
        ConsolePrintf("   gfx intialization failed\n");
        return 1;
    }
    PlayerLoadFirstLevel();
    ConsolePrintf("Player started: level %d loaded\n", GetLoadedLevelIndex());

    long frame = 0;
    auto next = std::chrono::steady_clock::now();
    while (frames < 0 || frame < frames)
    {
        if (GetPlayerPause() != kPlayerRunning)
            break;
        PlayerLoop(false, true, nullptr);
        frame++;
        if (GetInputManager().ShouldQuit())
            break;
        if (paced)
        {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(FrameSeconds()));
            std::this_thread::sleep_until(next);
        }
    }
    ConsolePrintf("Player quitting after %ld frames\n", frame);
    PlayerCleanup(true, true);
    ConsolePrintf("Player shut down cleanly\n");
    return 0;
}

#include "Classes/ShellOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
ShellOptions gOptions;
} // namespace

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

const char* GetShellUsage()
{
    return "usage: TavroShell [--data DIR] [--headless] [--frames N] [--size WxH] "
           "[--screenshot-every N DIR] [--orientation 1-4] [--unpaced] [--pacing-thread] "
           "[--input-events FILE] [--quality-level N]";
}

void SetShellOptions(const ShellOptions& options)
{
    gOptions = options;
}

const ShellOptions& GetShellOptions()
{
    return gOptions;
}

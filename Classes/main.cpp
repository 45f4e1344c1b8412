// TavroShell [--data DIR] [--headless] [--frames N] [--size WxH] [--gles1]
//            [--screenshot-every N DIR] [--orientation 1-4] [--unpaced]
//            [--pacing-thread] [--input-events FILE] [--capture-framerate N] [--quality-level N]
#include <cstdio>

#include "Classes/AppController.h"
#include "Classes/RegisterModules.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellWiring.h"
#include "Runtime/Utilities/LogAssert.h"

extern const char gShellReadOnlyMarker[];
const char gShellReadOnlyMarker[] = "TavroShell";

int main(int argc, char** argv)
{
    if (InitCommandLine(argc, argv) != 1)
        return -1;
    ShellOptions options;
    if (!ParseShellOptions(argc, argv, options))
    {
        fprintf(stderr, "%s\n", GetShellUsage());
        return -1;
    }
    SetShellOptions(options);
    RegisterModules();
    ConsolePrintf("-> registered mono modules %p\n", (const void*)gShellReadOnlyMarker);
    InstallShellServices();
    return RunShell();
}

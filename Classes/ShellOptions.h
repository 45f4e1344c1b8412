#pragma once
// What the command line asks of the shell, checked once at the process
// entry; everything after start-up reads the checked options.
#include <string>
#include <vector>

struct ShellOptions
{
    std::string dataFolder;
    bool headless = false;
    long frames = -1;
    int width = 0, height = 0;
    int screenshotEvery = 0;
    // Or exactly these frames, ascending (a scripted run that reads a few
    // frames back need not store every Nth one).
    std::vector<long> screenshotFrames;
    std::string screenshotFolder;
    int orientation = 0;  // 0 = from the window's aspect
    bool unpaced = false;
    // Frames come from the pacing thread instead of the display link, as on
    // systems without one.
    bool pacingThread = false;
    // Scripted mouse events, lines of "frame down|move|up x y".
    std::string inputEventsPath;
    // The simulated device kits' settings (cameras, sensors, notifications,
    // ads); none: the device has none of them.
    std::string deviceKitsPath;
    // A quality level chosen before the first level loads (-1: none); it is
    // saved, so the next start begins with it.
    int qualityLevel = -1;
    // Frames per second of game time, whatever the real time (0: game time
    // follows the clock): scripted runs see the same game time at the same
    // frame however fast the machine draws.
    int captureFramerate = 0;
    // The device the launch image is chosen for: the tablet idiom and the
    // screen's pixels per point.
    bool padIdiom = false;
    float screenScale = 1.0f;
    // Renders through OpenGL ES 1.1 (the fixed-function device), whatever
    // "targetGlesGraphics" says.
    bool gles1 = false;
    // Web request limits (seconds; bytes kept of one body); -1 keeps the
    // loader's defaults.
    long webConnectTimeout = -1;
    long webTimeout = -1;
    long webMaxBodyBytes = -1;
    // The platform code scripts read (-1: the device player's 8).
    int platform = -1;
    // Hosts of the multiplayer services, "name" or "name:port" (empty: none;
    // a name without a port keeps the service's own port).
    std::string masterServerHost, facilitatorHost, connectionTesterHost, proxyHost;
    // After this frame is presented the shell drops its GL context as a
    // device reset does (-1: never); the next frame makes the surface and
    // every GPU object again.
    long loseContextAtFrame = -1;
};

// Hands the process's command line to the engine (the flags scripts and
// managers read, such as "-batchmode"); always 1. The vector must outlive
// the process's use of it (main's does).
int InitCommandLine(int argc, char** argv);

// Parses the shell's options; false for an unknown option, a missing value
// or a value out of its range (the caller prints the usage line).
bool ParseShellOptions(int argc, char** argv, ShellOptions& options);
// The usage line printed when the command line is refused.
const char* GetShellUsage();

// The options the process started with.
void SetShellOptions(const ShellOptions& options);
const ShellOptions& GetShellOptions();

/*
 * Turns the shell's command line into one ShellOptions value and keeps the process's copy of it.
 * ParseShellOptions walks argv from left to right, hands numeric and list values to the helpers in
 * the unnamed namespace, and stops at the first argument it does not accept. The helpers write
 * their results only after the whole value has passed, but options parsed before a refusal stay in
 * the caller's struct. SetShellOptions then stores a struct as the global one, and GetShellOptions
 * returns that to the rest of the shell; until it is called, readers see the struct's defaults.
 */
#include "Classes/ShellOptions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Runtime/ExportGenerated/ApplicationPlatform.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/File.h"

namespace
{
ShellOptions gOptions;

// The largest side --size accepts.
const long kMaxSurfaceSide = 16384;

// A decimal number that lies in [min, max] and is the whole text, or with
// `rest` the start of it (`rest` gets what follows). Empty text, trailing
// characters and numbers beyond a long are refused, so that "" does not pass
// as 0 and 4294967297 does not wrap to 1 in an int.
bool ParseNumber(const char* text, long min, long max, long& out, const char** rest = nullptr)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    long value = strtol(text, &end, 10);
    // ERANGE needs its own test: an overflowing number comes back as LONG_MAX, which would pass
    // wherever max is LONG_MAX, as it is for --frames.
    if (end == text || errno == ERANGE || value < min || value > max)
        return false;
    if (rest != nullptr)
        *rest = end;
    else if (*end != 0)
        return false;
    out = value;
    return true;
}

bool ParseIntOption(const char* text, long min, long max, int& out)
{
    long value = 0;
    if (!ParseNumber(text, min, max, value))
        return false;
    // The cast loses nothing because the callers pass bounds that fit an int.
    out = (int)value;
    return true;
}

// "WxH", each side 1 to kMaxSurfaceSide.
bool ParseSize(const char* text, int& width, int& height)
{
    long w = 0, h = 0;
    const char* rest = nullptr;
    // For "960x640" the first parse gives 960 and leaves rest at "x640"; "960" alone leaves rest
    // at the terminator and is refused here.
    if (!ParseNumber(text, 1, kMaxSurfaceSide, w, &rest) || *rest != 'x')
        return false;
    if (!ParseNumber(rest + 1, 1, kMaxSurfaceSide, h))
        return false;
    // Both sides are stored together, after both have passed, so "800x0" leaves the earlier width
    // and height as they were.
    width = (int)w;
    height = (int)h;
    return true;
}
// A path given on the command line, taken from the directory the program was
// started in: the player enters the data folder at start-up, where a
// relative screenshot folder was made and a relative input file not found.
std::string FromStartDirectory(const char* path)
{
    // Empty text stays empty instead of becoming a path to the start directory.
    return *path == 0 ? std::string() : MakeAbsoluteToWorkingDirectory(path);
}

// A file of frame numbers separated by white space, each 0 or more; false
// when it cannot be read or holds anything else.
bool ReadFrameList(const std::string& path, std::vector<long>& frames)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string word;
    std::vector<long> read;
    while (in >> word)
    {
        long frame = 0;
        if (!ParseNumber(word.c_str(), 0, LONG_MAX, frame))
            return false;
        read.push_back(frame);
    }
    // The loop ends in the same way at the end of the file and on a read error; bad() tells the
    // error apart, so a partly read list is not accepted.
    if (in.bad())
        return false;
    // Duplicates must be adjacent for unique to drop them, hence the sort first: "30 10 30"
    // becomes 10, 30.
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    // Replaces the caller's list rather than adding to it, so a second --screenshot-frames wins
    // over the first. A file with no words gives an empty list and still succeeds.
    frames.swap(read);
    return true;
}
} // namespace

bool ParseShellOptions(int argc, char** argv, ShellOptions& options)
{
    for (int i = 1; i < argc; i++)
    {
        const char* arg = argv[i];
        // An option given last without its value fails its hasValue test, matches no other branch
        // and reaches the final else, which refuses it. Whatever follows such an option is taken
        // as its value, even text that starts with dashes.
        bool hasValue = i + 1 < argc;
        if (strcmp(arg, "--data") == 0 && hasValue)
            options.dataFolder = FromStartDirectory(argv[++i]);
        else if ((strcmp(arg, "--headless") == 0) || strcmp(arg, "-batchmode") == 0)
            options.headless = true;
        else if (strcmp(arg, "--unpaced") == 0)
            options.unpaced = true;
        else if (strcmp(arg, "--pacing-thread") == 0)
            options.pacingThread = true;
        else if (strcmp(arg, "--gles1") == 0)
            options.gles1 = true;
        else if (strcmp(arg, "--frames") == 0 && hasValue)
        {
            if (!ParseNumber(argv[++i], 0, LONG_MAX, options.frames))
                return false;
        }
        else if (strcmp(arg, "--lose-context-at") == 0 && hasValue)
        {
            if (!ParseNumber(argv[++i], 1, LONG_MAX, options.loseContextAtFrame))
                return false;
        }
        else if (strcmp(arg, "--size") == 0 && hasValue)
        {
            if (!ParseSize(argv[++i], options.width, options.height))
                return false;
        }
        else if (strcmp(arg, "--screenshot-every") == 0 && i + 2 < argc)
        {
            // Two values are read, so the branch asks for i + 2 < argc; each ++i steps over one of
            // them and the loop's own i++ then lands on the next option.
            if (!ParseIntOption(argv[++i], 1, INT_MAX, options.screenshotEvery))
                return false;
            options.screenshotFolder = FromStartDirectory(argv[++i]);
        }
        else if (strcmp(arg, "--screenshot-frames") == 0 && i + 2 < argc)
        {
            if (!ReadFrameList(FromStartDirectory(argv[++i]), options.screenshotFrames))
                return false;
            options.screenshotFolder = FromStartDirectory(argv[++i]);
        }
        else if (strcmp(arg, "--quality-level") == 0 && hasValue)
        {
            if (!ParseIntOption(argv[++i], 0, INT_MAX, options.qualityLevel))
                return false;
        }
        else if (strcmp(arg, "--capture-framerate") == 0 && hasValue)
        {
            if (!ParseIntOption(argv[++i], 1, 1000, options.captureFramerate))
                return false;
        }
        else if (strcmp(arg, "--web-connect-timeout") == 0 && hasValue)
        {
            if (!ParseNumber(argv[++i], 0, 86400, options.webConnectTimeout))
                return false;
        }
        else if (strcmp(arg, "--web-timeout") == 0 && hasValue)
        {
            if (!ParseNumber(argv[++i], 0, 86400, options.webTimeout))
                return false;
        }
        else if (strcmp(arg, "--web-max-body") == 0 && hasValue)
        {
            if (!ParseNumber(argv[++i], 1, LONG_MAX, options.webMaxBodyBytes))
                return false;
        }
        else if (strcmp(arg, "--platform") == 0 && hasValue)
        {
            if (!ParseRuntimePlatformOption(argv[++i], options.platform))
                return false;
        }
        else if (strcmp(arg, "--input-events") == 0 && hasValue)
            options.inputEventsPath = FromStartDirectory(argv[++i]);
        else if (strcmp(arg, "--device-kits") == 0 && hasValue)
            options.deviceKitsPath = FromStartDirectory(argv[++i]);
        else if (strcmp(arg, "--master-server") == 0 && hasValue)
            options.masterServerHost = argv[++i];
        else if (strcmp(arg, "--facilitator") == 0 && hasValue)
            options.facilitatorHost = argv[++i];
        else if (strcmp(arg, "--connection-tester") == 0 && hasValue)
            options.connectionTesterHost = argv[++i];
        else if (strcmp(arg, "--proxy") == 0 && hasValue)
            options.proxyHost = argv[++i];
        else if (strcmp(arg, "--idiom") == 0 && hasValue)
        {
            const char* idiom = argv[++i];
            if (strcmp(idiom, "phone") != 0 && strcmp(idiom, "pad") != 0)
                return false;
            // Assigned rather than only set, so a later "phone" undoes an earlier "pad".
            options.padIdiom = strcmp(idiom, "pad") == 0;
        }
        else if (strcmp(arg, "--screen-scale") == 0 && hasValue)
        {
            // Parsed as a whole number into a local because the field is a float: "2" gives 2.0,
            // while "1.5" is refused for its trailing characters.
            int scale = 1;
            if (!ParseIntOption(argv[++i], 1, 3, scale))
                return false;
            options.screenScale = float(scale);
        }
        else if (strcmp(arg, "--orientation") == 0 && hasValue)
        {
            if (!ParseIntOption(argv[++i], 1, 4, options.orientation))
                return false;
        }
        else
            return false;
    }
    // ParseSize refuses 0 and sets both sides together, so a width still at its default of 0 means
    // that no --size was given.
    if (options.width == 0)
    {
        options.width = 960;
        options.height = 640;
    }
    return true;
}

const char* GetShellUsage()
{
    // The adjacent literals join into one string, so each piece but the last ends in a space.
    return "usage: TavroShell [--data DIR] [--headless] [--frames N] [--size WxH] "
           "[--screenshot-every N DIR] [--screenshot-frames FILE DIR] [--orientation 1-4] [--unpaced] [--pacing-thread] "
           "[--input-events FILE] [--capture-framerate N] [--quality-level N] [--gles1] [--idiom phone|pad] [--screen-scale 1-3] "
           "[--web-connect-timeout S] [--web-timeout S] [--web-max-body BYTES] [--platform N] "
           "[--device-kits FILE] [--master-server HOST[:PORT]] [--facilitator HOST[:PORT]] "
           "[--connection-tester HOST[:PORT]] [--proxy HOST[:PORT]] [--lose-context-at N]";
}

void SetShellOptions(const ShellOptions& options)
{
    // Copies the strings and the frame list too, so the caller's struct need not outlive the call.
    gOptions = options;
}

const ShellOptions& GetShellOptions()
{
    return gOptions;
}

int InitCommandLine(int argc, char** argv)
{
    SetupCommandLine(argc, const_cast<const char**>(argv));
    return 1;
}

/*
 * Tests command-line parsing at three levels. Tables of argument lists go through Parse to
 * ParseShellOptions: accepted rows are compared field by field with an expected ShellOptions,
 * refused rows only by the false return. A list file written to the working directory then covers
 * the screenshot frames. The last two tests leave the parser's tables: one sets and reads the
 * engine's process-wide arguments, the other starts the built shell and checks its output and exit
 * status.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Classes/ShellOptions.h"
#include "Runtime/Utilities/Argv.h"

namespace
{
// Puts a program name in front, so that the caller's list starts at argv[1] as it does in a real
// process. The casts only satisfy the char* signature: the strings are literals or owned by the
// caller. No null pointer follows the last argument, so argc is the only end the parser is given.
bool Parse(const std::vector<const char*>& args, ShellOptions& options)
{
    std::vector<char*> argv = {(char*)"TavroShell"};
    for (const char* arg : args)
        argv.push_back((char*)arg);
    return ParseShellOptions((int)argv.size(), argv.data(), options);
}

// A relative path as the options hold it: from the directory the test runs in.
std::string Here(const char* path)
{
    char cwd[4096];
    // Plain joining, with nothing normalised: in /build, "shots/run" becomes "/build/shots/run".
    // If getcwd fails, the result is "/shots/run" and the comparison shows the mismatch.
    return std::string(getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "") + "/" + path;
}

// Quotes each argument so that an empty one stays visible in a failure message: {"--size", ""}
// prints as '--size' ''.
std::string Describe(const std::vector<const char*>& args)
{
    std::string text;
    for (const char* arg : args)
        text += std::string(text.empty() ? "" : " ") + "'" + arg + "'";
    return text;
}
} // namespace

// Every option the README lists, and what it leaves in the options.
TEST(ShellOptions, AcceptedOptionsAndTheirValues)
{
    struct Case
    {
        std::vector<const char*> args;
        // Changes only the fields that the row's arguments should change, starting from the
        // defaults. The lambdas capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*expect)(ShellOptions&);
    } cases[] = {
        {{}, [](ShellOptions&) {}},
        {{"--headless"}, [](ShellOptions& o) { o.headless = true; }},
        {{"-batchmode"}, [](ShellOptions& o) { o.headless = true; }},
        {{"--size", "320x200"}, [](ShellOptions& o) { o.width = 320, o.height = 200; }},
        {{"--size", "1x16384"}, [](ShellOptions& o) { o.width = 1, o.height = 16384; }},
        {{"--orientation", "1"}, [](ShellOptions& o) { o.orientation = 1; }},
        {{"--orientation", "4"}, [](ShellOptions& o) { o.orientation = 4; }},
        {{"--screenshot-every", "10", "/tmp/shots"},
         [](ShellOptions& o) { o.screenshotEvery = 10, o.screenshotFolder = "/tmp/shots"; }},
        {{"--pacing-thread"}, [](ShellOptions& o) { o.pacingThread = true; }},
        {{"--unpaced"}, [](ShellOptions& o) { o.unpaced = true; }},
        {{"--gles1"}, [](ShellOptions& o) { o.gles1 = true; }},
        {{"--idiom", "pad", "--screen-scale", "2"}, [](ShellOptions& o) { o.padIdiom = true, o.screenScale = 2.0f; }},
        {{"--idiom", "phone"}, [](ShellOptions& o) { o.padIdiom = false; }},
        {{"--input-events", "events.txt"}, [](ShellOptions& o) { o.inputEventsPath = Here("events.txt"); }},
        {{"--screenshot-every", "3", "shots/run"},
         [](ShellOptions& o) { o.screenshotEvery = 3, o.screenshotFolder = Here("shots/run"); }},
        {{"--device-kits", "kits.json"}, [](ShellOptions& o) { o.deviceKitsPath = Here("kits.json"); }},
        {{"--quality-level", "0"}, [](ShellOptions& o) { o.qualityLevel = 0; }},
        {{"--quality-level", "3"}, [](ShellOptions& o) { o.qualityLevel = 3; }},
        {{"--capture-framerate", "1"}, [](ShellOptions& o) { o.captureFramerate = 1; }},
        {{"--capture-framerate", "60"}, [](ShellOptions& o) { o.captureFramerate = 60; }},
        {{"--frames", "0"}, [](ShellOptions& o) { o.frames = 0; }},
        {{"--frames", "30"}, [](ShellOptions& o) { o.frames = 30; }},
        {{"--lose-context-at", "20"}, [](ShellOptions& o) { o.loseContextAtFrame = 20; }},
        {{"--data", "/games/Data"}, [](ShellOptions& o) { o.dataFolder = "/games/Data"; }},
        {{"--web-connect-timeout", "5", "--web-timeout", "0", "--web-max-body", "1048576"},
         [](ShellOptions& o) { o.webConnectTimeout = 5, o.webTimeout = 0, o.webMaxBodyBytes = 1048576; }},
        {{"--platform", "0"}, [](ShellOptions& o) { o.platform = 0; }},
        {{"--platform", "13"}, [](ShellOptions& o) { o.platform = 13; }},
        {{"--master-server", "lobby.example:23466", "--facilitator", "10.0.0.2", "--connection-tester", "t",
          "--proxy", "p:1"},
         [](ShellOptions& o) {
             // Host values are expected back exactly as typed, port included. Only the file and
             // folder values in this table get the working directory in front when they are
             // relative.
             o.masterServerHost = "lobby.example:23466", o.facilitatorHost = "10.0.0.2";
             o.connectionTesterHost = "t", o.proxyHost = "p:1";
         }},
        {{"--data", "D", "--headless", "--frames", "5", "--size", "64x48", "--orientation", "2", "--unpaced",
          "--screenshot-every", "2", "S", "--input-events", "E", "--quality-level", "1"},
         [](ShellOptions& o) {
             // Many options on one line must not disturb each other, and each of the three
             // relative paths is resolved by itself.
             o.dataFolder = Here("D"), o.headless = true, o.frames = 5, o.width = 64, o.height = 48, o.orientation = 2;
             o.unpaced = true, o.screenshotEvery = 2, o.screenshotFolder = Here("S"), o.inputEventsPath = Here("E");
             o.qualityLevel = 1;
         }},
    };
    for (const Case& c : cases)
    {
        // Without --size the window is 960x640.
        ShellOptions expected;
        // Written out here rather than taken from a parsed result, so the row without arguments
        // really tests the default size.
        expected.width = 960;
        expected.height = 640;
        // Has to run after the default size is set: the other way round, 960x640 would overwrite
        // the 320x200 of a --size row.
        c.expect(expected);
        ShellOptions options;
        // A refused row ends the test, since its options would mean nothing. The comparisons below
        // only record a failure and go on to the next field.
        ASSERT_TRUE(Parse(c.args, options)) << Describe(c.args);
        // Every field listed here is compared for every row, so an option that also changes one of
        // the others is caught. A new field in ShellOptions needs its own line here, or rows that
        // set it prove nothing.
        EXPECT_EQ(expected.dataFolder, options.dataFolder) << Describe(c.args);
        EXPECT_EQ(expected.headless, options.headless) << Describe(c.args);
        EXPECT_EQ(expected.frames, options.frames) << Describe(c.args);
        EXPECT_EQ(expected.loseContextAtFrame, options.loseContextAtFrame) << Describe(c.args);
        EXPECT_EQ(expected.width, options.width) << Describe(c.args);
        EXPECT_EQ(expected.height, options.height) << Describe(c.args);
        EXPECT_EQ(expected.screenshotEvery, options.screenshotEvery) << Describe(c.args);
        EXPECT_EQ(expected.screenshotFolder, options.screenshotFolder) << Describe(c.args);
        EXPECT_EQ(expected.orientation, options.orientation) << Describe(c.args);
        EXPECT_EQ(expected.unpaced, options.unpaced) << Describe(c.args);
        EXPECT_EQ(expected.pacingThread, options.pacingThread) << Describe(c.args);
        EXPECT_EQ(expected.inputEventsPath, options.inputEventsPath) << Describe(c.args);
        EXPECT_EQ(expected.deviceKitsPath, options.deviceKitsPath) << Describe(c.args);
        EXPECT_EQ(expected.qualityLevel, options.qualityLevel) << Describe(c.args);
        EXPECT_EQ(expected.captureFramerate, options.captureFramerate) << Describe(c.args);
        EXPECT_EQ(expected.gles1, options.gles1) << Describe(c.args);
        EXPECT_EQ(expected.padIdiom, options.padIdiom) << Describe(c.args);
        // Exact comparison of floats is fine here, as 2.0f has an exact binary form.
        EXPECT_EQ(expected.screenScale, options.screenScale) << Describe(c.args);
        EXPECT_EQ(expected.webConnectTimeout, options.webConnectTimeout) << Describe(c.args);
        EXPECT_EQ(expected.webTimeout, options.webTimeout) << Describe(c.args);
        EXPECT_EQ(expected.webMaxBodyBytes, options.webMaxBodyBytes) << Describe(c.args);
        EXPECT_EQ(expected.platform, options.platform) << Describe(c.args);
        EXPECT_EQ(expected.masterServerHost, options.masterServerHost) << Describe(c.args);
        EXPECT_EQ(expected.facilitatorHost, options.facilitatorHost) << Describe(c.args);
        EXPECT_EQ(expected.connectionTesterHost, options.connectionTesterHost) << Describe(c.args);
        EXPECT_EQ(expected.proxyHost, options.proxyHost) << Describe(c.args);
    }
}

// A refused command line is a false return, never a partly read value taken
// as given: empty numbers, trailing characters, numbers beyond their range
// (also beyond an int, which must not wrap into it) and missing values.
TEST(ShellOptions, BadValuesAreRefused)
{
    // The large numbers are chosen to look valid if cut to 32 bits: 4294967616 is 2^32 + 320 and
    // would become a width of 320, 4294967297 would become orientation 1, and 4294967298 quality
    // level 2. The twenty nines do not fit 64 bits either. The size rows sit just past the
    // accepted limit of 16384. In the last row good options precede the bad one, which must still
    // refuse the whole line.
    const std::vector<const char*> cases[] = {
        {"--size", "0x10"},
        {"--size", "10x0"},
        {"--size", "-5x10"},
        {"--size", "16385x10"},
        {"--size", "10x16385"},
        {"--size", "wide"},
        {"--size", "320x"},
        {"--size", "x200"},
        {"--size", "320x200junk"},
        {"--size", "320"},
        {"--size", ""},
        {"--size", "4294967616x200"},
        {"--orientation", "0"},
        {"--orientation", "5"},
        {"--orientation", "x"},
        {"--orientation", ""},
        {"--orientation", "1.5"},
        {"--orientation", "4294967297"},
        {"--screenshot-every", "0", "/tmp/x"},
        {"--screenshot-every", "-2", "/tmp/x"},
        {"--screenshot-every", "x", "/tmp/x"},
        {"--screenshot-every", "", "/tmp/x"},
        {"--screenshot-every", "4294967296", "/tmp/x"},
        {"--screenshot-every", "5"},
        {"--idiom", "tablet"},
        {"--idiom"},
        {"--screen-scale", "0"},
        {"--screen-scale", "4"},
        {"--screen-scale", "1.5"},
        {"--quality-level", "-1"},
        {"--quality-level", "2x"},
        {"--quality-level", ""},
        {"--quality-level", "4294967298"},
        {"--capture-framerate", "0"},
        {"--capture-framerate", "1001"},
        {"--capture-framerate", "30fps"},
        {"--capture-framerate"},
        {"--frames", "-1"},
        {"--lose-context-at", "0"},
        {"--frames", "5x"},
        {"--frames", ""},
        {"--frames", "99999999999999999999"},
        {"--data"},
        {"--input-events"},
        {"--frames"},
        {"--size"},
        {"--orientation"},
        {"--quality-level"},
        {"--screenshot-every"},
        {"--web-timeout", "-1"},
        {"--web-connect-timeout", "1s"},
        {"--web-max-body", "0"},
        {"--web-max-body"},
        {"--platform", "-1"},
        {"--platform", "33"},
        {"--platform", "web"},
        {"--platform", ""},
        {"--platform"},
        {"--bogus"},
        {"headless"},
        {"--headless", "--frames", "3", "--orientation", "9"},
    };
    for (const std::vector<const char*>& args : cases)
    {
        // Fresh for each row, so nothing carries over from the row before. What a refusal leaves
        // in it is not looked at.
        ShellOptions options;
        EXPECT_FALSE(Parse(args, options)) << Describe(args);
    }
}

// A frame list file is read once, sorted and without repeats; a file that
// cannot be read or holds anything but frame numbers refuses the command line.
TEST(ShellOptions, ScreenshotFramesComeFromAListFile)
{
    struct Case
    {
        // The first row mixes space, tab and newline as separators and repeats 10, giving 10, 20,
        // 30. An empty file is valid and yields no frames, unlike a file that does not exist.
        const char* content;  // nullptr: no file
        bool accepted;
        std::vector<long> frames;
    } cases[] = {
        {"30 10\n10\t20\n", true, {10, 20, 30}},
        {"", true, {}},
        {"0", true, {0}},
        {"10 x", false, {}},
        {"10 -5", false, {}},
        {"12.5", false, {}},
        {nullptr, false, {}},
    };
    std::string path = Here("screenshot-frames.txt");
    for (const Case& c : cases)
    {
        // Without this the row with no file would find the "12.5" left by the row before it and be
        // refused for the wrong reason. The result is ignored because there may be nothing to
        // remove.
        std::remove(path.c_str());
        if (c.content != nullptr)
        {
            FILE* file = fopen(path.c_str(), "w");
            ASSERT_NE(nullptr, file);
            fputs(c.content, file);
            // Closing flushes the buffered text. It must happen before the parse, which could
            // otherwise see an empty file and accept it.
            fclose(file);
        }
        ShellOptions options;
        bool accepted = Parse({"--screenshot-frames", path.c_str(), "/tmp/shots"}, options);
        EXPECT_EQ(c.accepted, accepted) << (c.content ? c.content : "(no file)");
        // Follows the actual result, not the expected one, so the options are only read after a
        // successful parse.
        if (accepted)
        {
            EXPECT_EQ(c.frames, options.screenshotFrames) << c.content;
            EXPECT_EQ("/tmp/shots", options.screenshotFolder);
            // A list of frames leaves the regular interval at 0.
            EXPECT_EQ(0, options.screenshotEvery);
        }
    }
    std::remove(path.c_str());
}

// The process's command line reaches the engine as it was given.
TEST(ShellOptions, TheCommandLineIsHandedToTheEngine)
{
    char* argv[] = {(char*)"TavroShell", (char*)"--headless", (char*)"--frames", (char*)"3", nullptr};
    EXPECT_EQ(1, InitCommandLine(4, argv));
    // Fatal on a mismatch, because the next line indexes into the arguments.
    ASSERT_EQ(4, GetArgc());
    EXPECT_STREQ("--frames", GetArgv()[2]);
    // The name is passed with one dash although the argument was given with two, and the value is
    // the argument after it.
    EXPECT_STREQ("3", GetArgumentValue("-frames"));
    // GetArgc and GetArgv take no object, so their arguments are shared by the whole process. An
    // empty command line is set for the tests that run after this one.
    SetupCommandLine(0, nullptr);
}

// The process entry refuses a bad value before anything starts: the usage
// line and the exit status of -1.
TEST(ShellOptions, RefusedCommandLineEndsTheShellWithTheUsageLine)
{
#if !defined(TAVRO_SHELL_PATH)
    GTEST_SKIP() << "built without the managed compiler: the shell is not a dependency of these tests";
#else
    // The path is a string literal joined in at compile time and quoted for the shell that popen
    // starts. 2>&1 puts both output streams into the pipe, so the usage line is seen whichever one
    // carries it.
    FILE* shell = popen("'" TAVRO_SHELL_PATH "' --headless --size 320x200junk 2>&1", "r");
    ASSERT_NE(nullptr, shell);
    std::string output;
    char buffer[256];
    // Reads to the end of the output before pclose, so the child is not cut off while still
    // writing. Lines longer than the buffer arrive in pieces and are joined again.
    while (fgets(buffer, sizeof(buffer), shell) != nullptr)
        output += buffer;
    int status = pclose(shell);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    // An exit status keeps only the low eight bits, so -1 arrives as 255.
    EXPECT_EQ(255, WEXITSTATUS(status)) << output;
    // Compares the whole output, so a single log line printed before the refusal would fail the
    // test.
    EXPECT_EQ(std::string(GetShellUsage()) + "\n", output);
#endif
}

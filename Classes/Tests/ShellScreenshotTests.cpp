// Runs the shell headless on the probe's data folder and reads its
// screenshots back with libpng: their size follows the screen, also after a
// script's Screen.SetResolution, and their pixels are the frame's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <png.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Png
{
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Png ReadPng(const std::string& path)
{
    Png result;
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    image.format = PNG_FORMAT_RGB;
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    result.ok = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
    result.width = int(image.width);
    result.height = int(image.height);
    return result;
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ShellScreenshots : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if !defined(TAVRO_SHELL_PATH) || !defined(TAVRO_SHELL_PROBE_DATA)
        GTEST_SKIP() << "built without the managed compiler: no probe data";
#endif
        char pattern[] = "/tmp/shellshotsXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Folder = pattern;
    }
    void TearDown() override
    {
        if (!m_Folder.empty())
        {
            std::string command = "rm -rf '" + m_Folder + "'";
            EXPECT_EQ(0, system(command.c_str()));
        }
    }
    // Runs the shell and returns its exit status; the log is in m_Log.
    int RunShell(const std::string& environment, const std::string& arguments)
    {
        return RunShellWith("", environment, arguments);
    }
    // The same in the given locale (variable assignments, none for no
    // locale at all) in place of the test's own.
    int RunShellInLocale(const std::string& locale, const std::string& environment, const std::string& arguments)
    {
        return RunShellWith("-u LC_ALL -u LC_CTYPE -u LANG " + locale, environment, arguments);
    }
    int RunShellWith(const std::string& variables, const std::string& environment, const std::string& arguments)
    {
#if defined(TAVRO_SHELL_PATH) && defined(TAVRO_SHELL_PROBE_DATA)
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + variables + " HOME='" + m_Folder + "' " +
                              environment +
                              " timeout -k 5 60 '" TAVRO_SHELL_PATH "' --data '" TAVRO_SHELL_PROBE_DATA
                              "' --headless --unpaced " + arguments + " > '" + m_Folder + "/log' 2>&1";
        int status = system(command.c_str());
        m_Log = ReadText(m_Folder + "/log");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
        (void)variables;
        (void)environment;
        (void)arguments;
        return -1;
#endif
    }
    // Writes the scripted input events and returns the shell option that
    // replays them.
    std::string EventsOption(const char* lines)
    {
        const std::string path = m_Folder + "/events";
        FILE* events = fopen(path.c_str(), "w");
        EXPECT_NE(nullptr, events);
        if (events != nullptr)
        {
            fputs(lines, events);
            fclose(events);
        }
        return " --input-events '" + path + "'";
    }
    std::string m_Folder;
    std::string m_Log;
};

// The probe's frame lines and the application's notices, in log order.
std::vector<std::string> ProbeAndApplicationLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("ShellProbe: frame", 0) == 0 || line.rfind("-> application", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}
} // namespace

TEST_F(ShellScreenshots, FilesHaveTheScreenSizeAndTheFramePixels)
{
    ASSERT_EQ(0, RunShell("", "--frames 4 --size 64x48 --screenshot-every 2 '" + m_Folder + "/shots'")) << m_Log;
    for (const char* name : {"frame00002.png", "frame00004.png"})
    {
        Png png = ReadPng(m_Folder + "/shots/" + name);
        ASSERT_TRUE(png.ok) << name << "\n" << m_Log;
        EXPECT_EQ(64, png.width);
        EXPECT_EQ(48, png.height);
        // The shell clears each frame to (0.1, 0.2, 0.3) before the engine's.
        for (size_t i = 0; i < png.rgb.size(); i += 3)
        {
            ASSERT_NEAR(26, png.rgb[i], 1) << name << " pixel " << i / 3;
            ASSERT_NEAR(51, png.rgb[i + 1], 1);
            ASSERT_NEAR(77, png.rgb[i + 2], 1);
        }
    }
    FILE* stray = fopen((m_Folder + "/shots/frame00003.png").c_str(), "rb");
    EXPECT_EQ(nullptr, stray);
    if (stray != nullptr)
        fclose(stray);
}

TEST_F(ShellScreenshots, ScriptResolutionRequestResizesTheFrame)
{
    ASSERT_EQ(0, RunShell("SHELL_PROBE_RESIZE='3 120x160'",
                          "--frames 6 --size 320x240 --screenshot-every 2 '" + m_Folder + "/shots'"))
        << m_Log;
    EXPECT_NE(std::string::npos, m_Log.find("ShellProbe: screen 320x240 orientation 3 refresh 60")) << m_Log;
    // Landscape keeps the longer side across: 120 x 160 is taken as 160 x 120
    // from the frame after the request.
    EXPECT_NE(std::string::npos, m_Log.find("ShellProbe: frame 4 screen 160x120")) << m_Log;
    Png before = ReadPng(m_Folder + "/shots/frame00002.png");
    Png after = ReadPng(m_Folder + "/shots/frame00006.png");
    ASSERT_TRUE(before.ok && after.ok) << m_Log;
    EXPECT_EQ(320, before.width);
    EXPECT_EQ(240, before.height);
    EXPECT_EQ(160, after.width);
    EXPECT_EQ(120, after.height);
    EXPECT_NEAR(77, after.rgb[after.rgb.size() - 1], 1);
}

TEST_F(ShellScreenshots, PortraitChoiceTurnsTheSurface)
{
    ASSERT_EQ(0, RunShell("", "--frames 2 --size 64x48 --orientation 1 --screenshot-every 2 '" + m_Folder + "/shots'"))
        << m_Log;
    EXPECT_NE(std::string::npos, m_Log.find("ShellProbe: screen 48x64 orientation 1")) << m_Log;
    Png png = ReadPng(m_Folder + "/shots/frame00002.png");
    ASSERT_TRUE(png.ok) << m_Log;
    EXPECT_EQ(48, png.width);
    EXPECT_EQ(64, png.height);
}

TEST_F(ShellScreenshots, ResignedApplicationRunsNoFramesUntilActiveAgain)
{
    ASSERT_EQ(0, RunShell("SHELL_PROBE_FRAMES=1", "--frames 6 --size 64x48" + EventsOption("4 pause 5\n")))
        << m_Log;
    const std::vector<std::string> probe = ProbeAndApplicationLines(m_Log);
    std::vector<std::string> expected = {
        "-> applicationDidFinishLaunching()", "-> applicationDidBecomeActive()",
        "ShellProbe: frame 1", "ShellProbe: frame 2", "ShellProbe: frame 3",
        "-> applicationWillResignActive()", "ShellProbe: frame 3 pause True",
        "-> applicationDidBecomeActive()", "ShellProbe: frame 3 pause False",
        "ShellProbe: frame 4", "ShellProbe: frame 5", "ShellProbe: frame 6",
        "-> applicationWillResignActive()", "ShellProbe: frame 6 pause True",
        "-> applicationWillTerminate()", "ShellProbe: frame 6 quit"};
    EXPECT_EQ(expected, probe) << m_Log;
}

// Start-up as a launch runs it: the application becomes active, then the
// frame loop is prepared, which loads the first level (under the launch
// screen) and runs the first two frames at once.
TEST_F(ShellScreenshots, TheFrameLoopIsPreparedOnceTheApplicationIsActive)
{
    ASSERT_EQ(0, RunShell("SHELL_PROBE_FRAMES=1", "--frames 3 --size 64x48")) << m_Log;
    std::vector<std::string> lines;
    std::istringstream in(m_Log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("-> application", 0) == 0 || line.rfind("Player started", 0) == 0 ||
            line.rfind("ShellProbe: frame", 0) == 0)
            lines.push_back(line);
    const std::vector<std::string> expected = {
        "-> applicationDidFinishLaunching()", "-> applicationDidBecomeActive()", "Player started: level 0 loaded",
        "ShellProbe: frame 1", "ShellProbe: frame 2", "ShellProbe: frame 3",
        "-> applicationWillResignActive()", "ShellProbe: frame 3 pause True",
        "-> applicationWillTerminate()", "ShellProbe: frame 3 quit"};
    EXPECT_EQ(expected, lines) << m_Log;
}

// Off the phone (here the desktop platform) the game's text fields read the
// keyboard through the frame's typed text: the characters, Backspace as
// "\b" and Return as "\n", beside the keys' own down and up.
TEST_F(ShellScreenshots, OffThePhoneTheKeyboardTypesIntoTheScripts)
{
    ASSERT_EQ(0, RunShell("", "--frames 7 --size 64x48 --platform 13" +
                                  EventsOption("3 type ab\n4 key backspace\n5 type \xE7\x89\x8C c\n6 key return\n")))
        << m_Log;
    std::vector<std::string> lines;
    std::istringstream in(m_Log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ShellProbe: frame", 0) == 0 &&
            (line.find(" typed ") != std::string::npos || line.find(" key ") != std::string::npos))
            lines.push_back(line);
    const std::vector<std::string> expected = {
        "ShellProbe: frame 3 typed ab",
        "ShellProbe: frame 4 typed \\b",
        "ShellProbe: frame 4 key down Backspace",
        "ShellProbe: frame 4 key up Backspace",
        "ShellProbe: frame 5 typed \xE7\x89\x8C c",
        "ShellProbe: frame 6 typed \\n",
        "ShellProbe: frame 6 key down Return",
        "ShellProbe: frame 6 key up Return"};
    EXPECT_EQ(expected, lines) << m_Log;
}

// The scripts' console text reaches the log in UTF-8 in every locale: on the
// first frame through the runtime's own console writer (the warm-up routes
// the console into the engine's log from the second frame on, beside the
// frame loop), later through the engine's once it is routed.
TEST_F(ShellScreenshots, TheScriptsConsoleWritesUtf8InEveryLocale)
{
    for (const char* locale : {"LANG=C.UTF-8", "", "LANG=C"})
    {
        ASSERT_EQ(0, RunShellInLocale(locale, "", "--frames 6 --size 64x48 --platform 13" +
                                                      EventsOption("0 type \xE7\x89\x8C c\n6 type \xC3\xA9t\xC3\xA9\n")))
            << locale << "\n" << m_Log;
        std::vector<std::string> lines;
        std::istringstream in(m_Log);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("ShellProbe: frame", 0) == 0 && line.find(" typed ") != std::string::npos)
                lines.push_back(line);
        const std::vector<std::string> expected = {"ShellProbe: frame 1 typed \xE7\x89\x8C c",
                                                   "ShellProbe: frame 6 typed \xC3\xA9t\xC3\xA9"};
        EXPECT_EQ(expected, lines) << locale << "\n" << m_Log;
    }
}

// A script's quit cleans the player up after that frame: the scripts hear
// "OnApplicationQuit" and no pause before it, and the shell exits with 0.
TEST_F(ShellScreenshots, ScriptQuitCleansUpWithoutPausing)
{
    ASSERT_EQ(0, RunShell("SHELL_PROBE_FRAMES=1 SHELL_PROBE_QUIT=3", "--frames 6 --size 64x48")) << m_Log;
    const std::vector<std::string> probe = ProbeAndApplicationLines(m_Log);
    std::vector<std::string> expected = {
        "-> applicationDidFinishLaunching()", "-> applicationDidBecomeActive()", "ShellProbe: frame 1",
        "ShellProbe: frame 2", "ShellProbe: frame 3", "ShellProbe: frame 3 quit"};
    EXPECT_EQ(expected, probe) << m_Log;
    EXPECT_NE(std::string::npos, m_Log.find("Player shut down cleanly")) << m_Log;
}

TEST_F(ShellScreenshots, ResizedSurfaceTurnsTheScreenWithIt)
{
    ASSERT_EQ(0, RunShell("", "--frames 4 --size 64x48" + EventsOption("3 resize 48 64\n") + " --screenshot-every 2 '" +
                                  m_Folder + "/shots'"))
        << m_Log;
    // The rebuild runs one engine frame of its own before frame 3 is shown.
    EXPECT_NE(std::string::npos, m_Log.find("ShellProbe: frame 3 screen 48x64")) << m_Log;
    Png before = ReadPng(m_Folder + "/shots/frame00002.png");
    Png after = ReadPng(m_Folder + "/shots/frame00004.png");
    ASSERT_TRUE(before.ok && after.ok) << m_Log;
    EXPECT_EQ(64, before.width);
    EXPECT_EQ(48, after.width);
    EXPECT_EQ(64, after.height);
    EXPECT_NEAR(51, after.rgb[1], 1);
}

// A window turned while the launch screen shows (before the first frame):
// the launch screen's controller takes the turn and the game starts in it.
TEST_F(ShellScreenshots, AWindowTurnedDuringStartUpStartsTheGameTurned)
{
    ASSERT_EQ(0, RunShell("", "--frames 2 --size 64x48" + EventsOption("0 resize 48 64\n") + " --screenshot-every 2 '" +
                                  m_Folder + "/shots'"))
        << m_Log;
    EXPECT_NE(std::string::npos, m_Log.find("ShellProbe: screen 48x64 orientation 1")) << m_Log;
    EXPECT_EQ(std::string::npos, m_Log.find("ShellProbe: screen 64x48")) << m_Log;
    Png png = ReadPng(m_Folder + "/shots/frame00002.png");
    ASSERT_TRUE(png.ok) << m_Log;
    EXPECT_EQ(48, png.width);
    EXPECT_EQ(64, png.height);
}

TEST_F(ShellScreenshots, KeyboardBarIsDrawnOverTheFrame)
{
    ASSERT_EQ(0, RunShell("SHELL_PROBE_KEYBOARD='2 Hello'", "--frames 4 --size 320x240 --screenshot-every 4 '" +
                                                                 m_Folder + "/shots'"))
        << m_Log;
    Png png = ReadPng(m_Folder + "/shots/frame00004.png");
    ASSERT_TRUE(png.ok) << m_Log;
    ASSERT_EQ(320, png.width);
    auto pixel = [&](int x, int y) { return &png.rgb[(size_t(y) * size_t(png.width) + size_t(x)) * 3]; };
    auto expectNear = [&](int x, int y, int r, int g, int b, const char* what) {
        const uint8_t* p = pixel(x, y);
        EXPECT_NEAR(r, p[0], 3) << what;
        EXPECT_NEAR(g, p[1], 3) << what;
        EXPECT_NEAR(b, p[2], 3) << what;
    };
    // The game's frame above the bar; the bar in the bottom 48 rows, with the
    // white field (326 - 154 of a 320-wide view: 166 wide) and Done beside it.
    expectNear(160, 100, 26, 51, 77, "frame");
    expectNear(3, 236, 115, 135, 161, "toolbar");
    expectNear(170, 226, 255, 255, 255, "field");
    expectNear(184, 203, 41, 97, 217, "Done");
    // "Hello" in dark pixels at the field's left.
    int dark = 0;
    for (int y = 201; y < 231; ++y)
        for (int x = 14; x < 80; ++x)
            dark += pixel(x, y)[0] < 100;
    EXPECT_GT(dark, 40) << m_Log;
}

#include "PlatformDependent/iPhonePlayer/MoviePlayer.h"

#include "Platform/GL/GLContext.h"
#include "Platform/MediaPlayer/TestSupport/TestMovie.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/MovieControls.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace
{
// The player's pause needs its build settings and time manager.
class MoviePlayerTest : public ClassRegistryFixture
{
protected:
    void SetUp() override
    {
        InitializeClassRegistryForTests([] {
            BuildSettings::RegisterClass();
            TimeManager::RegisterClass();
        });
        m_BuildSettings = Object::CreateByClassID(BuildSettings::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread);
        m_Time = Object::CreateByClassID(TimeManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread);
        SetContextManager(ManagerContext::kBuildSettings, m_BuildSettings);
        SetContextManager(ManagerContext::kTimeManager, m_Time);
        char folder[] = "/tmp/tavro-bundle-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Bundle = folder;
        m_SavedBundle = GetBundlePath();
        SetBundlePath(m_Bundle);
        mkdir((m_Bundle + "/Data").c_str(), 0700);
        mkdir((m_Bundle + "/Data/Raw").c_str(), 0700);
        ASSERT_TRUE(WriteTestMovie(m_Bundle + "/Data/Raw/intro.mp4", 16, 16, 10, {{200, 30, 30}, {30, 200, 30}}, false));
        m_Context.reset(GLContext::CreateHeadless(32, 16));
        if (m_Context != nullptr)
            m_Context->MakeCurrent();
        SetPlayerPause(kPlayerRunning);
    }
    void TearDown() override
    {
        StopMovie();
        SetPlayerPause(kPlayerRunning);
        m_Context.reset();
        SetBundlePath(m_SavedBundle);
        std::remove((m_Bundle + "/Data/Raw/intro.mp4").c_str());
        rmdir((m_Bundle + "/Data/Raw").c_str());
        rmdir((m_Bundle + "/Data").c_str());
        rmdir(m_Bundle.c_str());
        SetMovieClock(nullptr);
        SetContextManager(ManagerContext::kBuildSettings, nullptr);
        SetContextManager(ManagerContext::kTimeManager, nullptr);
        DestroyObjectByInstanceID(m_BuildSettings->GetInstanceID());
        DestroyObjectByInstanceID(m_Time->GetInstanceID());
        ClassRegistryFixture::TearDown();
    }
    MovieStartInfo Info()
    {
        MovieStartInfo info;
        EXPECT_TRUE(GetPlayingMovieInfo(info));
        return info;
    }
    std::string m_Bundle;
    std::string m_SavedBundle;
    std::unique_ptr<GLContext> m_Context;
    Object* m_BuildSettings = nullptr;
    Object* m_Time = nullptr;
};

const ColorRGBA32 kBlack(0, 0, 0, 255);
} // namespace

TEST_F(MoviePlayerTest, PathsAndModesAsScriptsGiveThem)
{
    struct Case
    {
        std::string path;
        int controlMode;
        int scalingMode;
        std::string url;
        bool isURL;
        int controlStyle;
        bool cancelOnTouch;
        int usedScaling;
        bool warns;
    } cases[] = {
        {"intro.mp4", 0, 1, m_Bundle + "/Data/Raw/intro.mp4", false, 2, false, 1, false},
        {"/intro.mp4", 1, 0, m_Bundle + "/intro.mp4", false, 1, false, 0, false},
        {"https://example.com/a.mp4", 2, 3, "https://example.com/a.mp4", true, 0, true, 3, false},
        {"movies/x.mp4", 3, 2, m_Bundle + "/Data/Raw/movies/x.mp4", false, 0, false, 2, false},
        // Modes outside the tables take the managed defaults, with a warning.
        {"intro.mp4", 7, -1, m_Bundle + "/Data/Raw/intro.mp4", false, 2, false, 1, true},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_TRUE(PlayMovieFromPathOrURL(c.path, kBlack, c.controlMode, c.scalingMode));
        ASSERT_TRUE(IsMoviePlaying()) << c.path;
        EXPECT_EQ(kPlayerPaused, GetPlayerPause());
        MovieStartInfo info = Info();
        EXPECT_EQ(c.url, info.url);
        EXPECT_EQ(c.isURL, info.isURL) << c.path;
        EXPECT_EQ(c.controlStyle, info.controlStyle) << c.path;
        EXPECT_EQ(c.cancelOnTouch, info.cancelOnTouch) << c.path;
        EXPECT_EQ(c.usedScaling, info.scalingMode) << c.path;
        EXPECT_EQ(c.warns, console.Text().find("Unknown movie") != std::string::npos) << console.Text();
        StopMovie();
        EXPECT_FALSE(IsMoviePlaying());
        EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    }
}

TEST_F(MoviePlayerTest, ColoursAreClampedToBytes)
{
    ColorRGBAf given(1.5f, 0.5f, -1.0f, 1.0f);
    EXPECT_TRUE(PlayMovieFromPathOrURL("intro.mp4", ColorRGBA32(given), 0, 1));
    MovieStartInfo info = Info();
    EXPECT_FLOAT_EQ(1.0f, info.background.r);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, info.background.g);
    EXPECT_FLOAT_EQ(0.0f, info.background.b);
}

TEST_F(MoviePlayerTest, OnlyOneMovieAndNoneForAnEmptyPath)
{
    EXPECT_TRUE(PlayMovieFromPathOrURL("", kBlack, 0, 1));
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    PlayMovieFromPathOrURL("intro.mp4", kBlack, 0, 1);
    EXPECT_TRUE(PlayMovieFromPathOrURL("/other.mp4", kBlack, 2, 1));
    EXPECT_EQ(m_Bundle + "/Data/Raw/intro.mp4", Info().url);
}

TEST_F(MoviePlayerTest, AMovieThatCannotPlayResumesTheGame)
{
    ConsoleCapture console;
    PlayMovieFromPathOrURL("missing.mp4", kBlack, 0, 1);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    EXPECT_FALSE(DrawMovieFrame(32, 16));
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_NE(std::string::npos, console.Text().find("missing.mp4' cannot be played")) << console.Text();
}

double gSteppedClock = 0.0;
double SteppedClock()
{
    return gSteppedClock;
}

TEST_F(MoviePlayerTest, PlaysToItsEndThenResumes)
{
    if (m_Context == nullptr)
        GTEST_SKIP() << "no GL ES context on this machine";
    gSteppedClock = 100.0;
    SetMovieClock(&SteppedClock);
    PlayMovieFromPathOrURL("intro.mp4", ColorRGBA32(0, 0, 255, 255), 0, 1);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(DrawMovieFrame(32, 16));
    ASSERT_TRUE(m_Context->ReadPixels(pixels));
    // Aspect fit: the square movie in the middle, the background beside it.
    EXPECT_GT(pixels[(8 * 32 + 16) * 4], 150);
    EXPECT_GT(pixels[(8 * 32 + 1) * 4 + 2], 250);
    // A tap ends only the cancel-on-input mode.
    gSteppedClock += 0.6;
    MovieTouchEnded();
    EXPECT_TRUE(IsMoviePlaying());
    for (int i = 0; i < 100 && DrawMovieFrame(32, 16); ++i)
        gSteppedClock += 0.1;
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
}

TEST_F(MoviePlayerTest, ATapAfterHalfASecondCancels)
{
    if (m_Context == nullptr)
        GTEST_SKIP() << "no GL ES context on this machine";
    // The grace is measured on a clock the test steps: however long the
    // first frame takes to decode, the tap right after it is within it.
    gSteppedClock = 100.0;
    SetMovieClock(&SteppedClock);
    PlayMovieFromPathOrURL("intro.mp4", kBlack, 2, 1);
    // Before the first frame there is nothing to tap.
    MovieTouchEnded();
    EXPECT_TRUE(IsMoviePlaying());
    ASSERT_TRUE(DrawMovieFrame(32, 16));
    // The tap that started the movie, within half a second, is ignored.
    MovieTouchEnded();
    EXPECT_TRUE(IsMoviePlaying());
    gSteppedClock += 0.3;
    MovieTouchEnded();
    EXPECT_TRUE(IsMoviePlaying());
    gSteppedClock += 0.3;
    MovieTouchEnded();
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
}

TEST(MovieControls, LayoutByControlStyle)
{
    MovieControlsLayout none = MovieControlsLayoutFor(0, 480, 320, 1, 10, false);
    EXPECT_FALSE(none.shown);
    EXPECT_EQ(kMovieControlMissed, MovieControlsHitTest(none, 10, 300));

    MovieControlsLayout full = MovieControlsLayoutFor(2, 480, 320, 2.5, 10, false);
    ASSERT_TRUE(full.shown);
    MovieControlsLayout embedded = MovieControlsLayoutFor(1, 480, 320, 2.5, 10, true);
    ASSERT_TRUE(embedded.shown);
    struct Case
    {
        const MovieControlsLayout* layout;
        float x, y;
        MovieControlHit hit;
    } cases[] = {
        {&full, full.done.x + 2, full.done.y + 2, kMovieControlDone},
        {&full, 300, 20, kMovieControlBar},
        {&full, 240, 160, kMovieControlMissed},
        {&full, full.playPause.x + 2, full.playPause.y + 2, kMovieControlPlayPause},
        {&embedded, 20, 20, kMovieControlMissed}, // no top bar, no Done
        {&embedded, embedded.playPause.x + 2, embedded.playPause.y + 2, kMovieControlPlayPause},
        {&embedded, 400, 300, kMovieControlBar},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, MovieControlsHitTest(*c.layout, c.x, c.y)) << c.x << "," << c.y;

    // Elapsed and remaining time beside the track; a pause button while
    // playing (two bars), a play sign while paused.
    std::vector<std::string> texts;
    for (const UIDrawText& t : full.items.texts)
        texts.push_back(t.text);
    EXPECT_EQ((std::vector<std::string>{"Done", "0:02", "-0:07"}), texts);
    EXPECT_EQ("\xE2\x96\xB6", embedded.items.texts[0].text);
    EXPECT_EQ("1:05", FormatMovieTime(65.9));
    EXPECT_EQ("-0:00", FormatMovieTime(-0.2));
}

TEST_F(MoviePlayerTest, FullScreenControlsPauseHideAndFinish)
{
    if (m_Context == nullptr)
        GTEST_SKIP() << "no GL ES context on this machine";
    gSteppedClock = 100.0;
    SetMovieClock(&SteppedClock);
    const float w = 320, h = 240;
    PlayMovieFromPathOrURL("intro.mp4", kBlack, 0, 1);
    ASSERT_TRUE(DrawMovieFrame(32, 16));
    UIDrawList drawn;
    ASSERT_TRUE(GetMovieControls(w, h, drawn));
    MovieControlsLayout layout = MovieControlsLayoutFor(2, w, h, 0, 1, false);
    const float playX = layout.playPause.x + 4, playY = layout.playPause.y + 4;

    gSteppedClock += 0.2;
    MovieTouchEndedAt(playX, playY, w, h);
    EXPECT_TRUE(IsMoviePaused());
    const double pausedAt = GetMoviePosition();
    EXPECT_NEAR(0.2, pausedAt, 1e-9);
    gSteppedClock += 5.0;
    EXPECT_NEAR(pausedAt, GetMoviePosition(), 1e-9);
    // Paused controls stay up.
    EXPECT_TRUE(GetMovieControls(w, h, drawn));
    MovieTouchEndedAt(playX, playY, w, h);
    EXPECT_FALSE(IsMoviePaused());
    gSteppedClock += 0.1;
    EXPECT_NEAR(pausedAt + 0.1, GetMoviePosition(), 1e-9);

    // Three seconds without a tap hide them; a tap on the movie brings them
    // back, and Done finishes the movie.
    gSteppedClock += 3.5;
    EXPECT_FALSE(GetMovieControls(w, h, drawn));
    MovieTouchEndedAt(layout.done.x + 2, layout.done.y + 2, w, h);
    EXPECT_TRUE(IsMoviePlaying()); // hidden controls: the tap only shows them
    EXPECT_TRUE(GetMovieControls(w, h, drawn));
    MovieTouchEndedAt(layout.done.x + 2, layout.done.y + 2, w, h);
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
}

TEST_F(MoviePlayerTest, TheCancelModeHasNoControls)
{
    if (m_Context == nullptr)
        GTEST_SKIP() << "no GL ES context on this machine";
    gSteppedClock = 100.0;
    SetMovieClock(&SteppedClock);
    PlayMovieFromPathOrURL("intro.mp4", kBlack, 2, 1);
    ASSERT_TRUE(DrawMovieFrame(32, 16));
    UIDrawList drawn;
    EXPECT_FALSE(GetMovieControls(320, 240, drawn));
    gSteppedClock += 0.6;
    MovieTouchEndedAt(10, 230, 320, 240);
    EXPECT_FALSE(IsMoviePlaying());
}

#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/SettingsServices.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Counts the immediate resolution changes the requests lead to.
class CountingScreenManager : public ScreenManager
{
public:
    int calls = 0;
    int lastWidth = 0, lastHeight = 0;
    bool lastFullscreen = false;
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int) override
    {
        calls++;
        lastWidth = width;
        lastHeight = height;
        lastFullscreen = fullscreen;
        m_IsFullscreen = fullscreen;
        return true;
    }
};

int gMaskChanges = 0;
void CountMaskChange() { gMaskChanges++; }

class ScreenManagerIPhoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedNpot = DeviceCaps.npotSupport;
        DeviceCaps.npotSupport = 2;
        m_Screen.SetNativeSize(640, 960);
    }
    void TearDown() override
    {
        DeviceCaps.npotSupport = m_SavedNpot;
        SetScreenCanDarken(true);
    }
    ScreenManagerIPhone m_Screen;
    ConsoleCapture m_Console;
    int m_SavedNpot = 0;
};
} // namespace

TEST(ScreenManagerBase, StartsWithTheDocumentedFields)
{
    ScreenManager screen;
    EXPECT_EQ(-1, screen.GetRequestedWidth());
    EXPECT_EQ(-1, screen.GetRequestedHeight());
    EXPECT_EQ(0, screen.GetWidth());
    EXPECT_EQ(1, screen.GetScreenOrientation());
    EXPECT_EQ(0, screen.GetRequestedOrientation());
    EXPECT_EQ(0, screen.GetAllowedAutorotateMask());
    EXPECT_TRUE(screen.GetHasFocus());
    EXPECT_FALSE(screen.IsFullScreen());
    EXPECT_EQ(-1, screen.GetSleepTimeout());
    EXPECT_EQ(0, screen.GetCurrentResolution().refreshRate);
    EXPECT_TRUE(screen.GetResolutions().empty());
}

TEST(ScreenManagerBase, ResolutionRequestWaitsForApplyRequests)
{
    CountingScreenManager screen;
    screen.RequestResolution(320, 480, true, 60);
    EXPECT_EQ(0, screen.calls);
    screen.ApplyRequests();
    EXPECT_EQ(1, screen.calls);
    EXPECT_EQ(320, screen.lastWidth);
    EXPECT_EQ(480, screen.lastHeight);
    EXPECT_TRUE(screen.lastFullscreen);
    EXPECT_EQ(-1, screen.GetRequestedWidth());
    screen.ApplyRequests();
    EXPECT_EQ(1, screen.calls);
}

TEST(ScreenManagerBase, FullscreenRequestOnlyChangesWhatDiffers)
{
    CountingScreenManager screen;
    screen.RequestFullscreen(true);
    screen.ApplyRequests();
    EXPECT_EQ(1, screen.calls);
    screen.RequestFullscreen(true);
    screen.ApplyRequests();
    EXPECT_EQ(1, screen.calls);
    // A device that forbids full screen turns the request into "windowed",
    // which is what the screen already is after leaving.
    screen.RequestFullscreen(false);
    screen.ApplyRequests();
    EXPECT_EQ(2, screen.calls);
    DeviceCaps.disallowFullscreen = true;
    screen.RequestFullscreen(true);
    screen.ApplyRequests();
    DeviceCaps.disallowFullscreen = false;
    EXPECT_EQ(2, screen.calls);
}

TEST(ScreenManagerBase, AutorotateBitsMarkTheSettingsChanged)
{
    ScreenManager screen;
    gMaskChanges = 0;
    SetOrientationMaskChangedCallback(&CountMaskChange);
    screen.SetAutorotateBit(kAutorotateToLandscapeLeft, true);
    EXPECT_TRUE(screen.IsOrientationAllowed(kAutorotateToLandscapeLeft));
    screen.SetAutorotateBit(kAutorotateToLandscapeLeft, false);
    SetOrientationMaskChangedCallback(nullptr);
    EXPECT_EQ(0, screen.GetAllowedAutorotateMask());
    EXPECT_EQ(2, gMaskChanges);
}

TEST_F(ScreenManagerIPhoneTest, ResolutionFollowsTheOrientation)
{
    EXPECT_TRUE(m_Screen.SetResolutionImmediate(960, 640, true, 60));
    EXPECT_EQ(640, m_Screen.GetWidth());
    EXPECT_EQ(960, m_Screen.GetHeight());
    m_Screen.SetScreenOrientation(3);
    EXPECT_EQ(960, m_Screen.GetWidth());
    EXPECT_EQ(640, m_Screen.GetHeight());
    EXPECT_EQ(960, GetRenderWindowRect().width);
    EXPECT_EQ(640, GetRenderWindowRect().height);
    ScreenResolution current = m_Screen.GetCurrentResolution();
    EXPECT_EQ(60, current.refreshRate);
    EXPECT_EQ(960, current.width);
}

TEST_F(ScreenManagerIPhoneTest, OrientationAboveFiveOrUnchangedIsIgnored)
{
    m_Screen.SetScreenOrientation(6);
    EXPECT_EQ(1, m_Screen.GetScreenOrientation());
    EXPECT_EQ(640, m_Screen.GetWidth());
    m_Screen.SetScreenOrientation(1);
    EXPECT_EQ(640, m_Screen.GetWidth());
    EXPECT_EQ("", m_Console.Text());
}

TEST_F(ScreenManagerIPhoneTest, OtherSizesNeedNonPowerOfTwoTargets)
{
    DeviceCaps.npotSupport = 0;
    EXPECT_FALSE(m_Screen.SetResolutionImmediate(320, 480, true, 60));
    EXPECT_EQ(640, m_Screen.GetWidth());
    EXPECT_NE(std::string::npos, m_Console.Text().find("NPOT RTs are not supported: ignoring SetResolution\n"));
    EXPECT_TRUE(m_Screen.SetResolutionImmediate(640, 960, true, 60));
}

TEST_F(ScreenManagerIPhoneTest, NonPositiveSizesAreRefused)
{
    EXPECT_FALSE(m_Screen.SetResolutionImmediate(0, 480, true, 60));
    EXPECT_FALSE(m_Screen.SetResolutionImmediate(-320, -480, true, 60));
    EXPECT_EQ(640, m_Screen.GetWidth());
    EXPECT_EQ(960, m_Screen.GetHeight());
    EXPECT_NE(std::string::npos, m_Console.Text().find("invalid size"));
}

TEST_F(ScreenManagerIPhoneTest, RequestedOrientationOutsideTheTableIsRefused)
{
    EXPECT_TRUE(m_Screen.SetRequestedOrientation(5));
    for (int orientation : {-1, 6, 1000})
        EXPECT_FALSE(m_Screen.SetRequestedOrientation(orientation)) << orientation;
    EXPECT_EQ(5, m_Screen.GetRequestedOrientation());
    EXPECT_EQ(3u, m_Console.Count("unknown orientation"));
}

TEST_F(ScreenManagerIPhoneTest, SleepTimeoutIsTheIdleTimer)
{
    m_Screen.SetSleepTimeout(-1);
    EXPECT_EQ(-1, m_Screen.GetSleepTimeout());
    EXPECT_FALSE(GetScreenCanDarken());
    m_Screen.SetSleepTimeout(30);
    EXPECT_EQ(15, m_Screen.GetSleepTimeout());
}

TEST(ScreenManagerInstance, ShellFactoryMakesTheDeviceScreenManager)
{
    ReleaseScreenManager();
    InstallScreenManagerIPhone();
    InitScreenManager();
    EXPECT_NE(nullptr, dynamic_cast<ScreenManagerIPhone*>(GetScreenManagerPtr()));
    ReleaseScreenManager();
    SetScreenManagerFactory(nullptr);
    EXPECT_EQ(nullptr, GetScreenManagerPtr());
}

TEST_F(ScreenManagerIPhoneTest, FullScreenIsTheStateLastTaken)
{
    // Each request in turn: the state seen after it, and whether the screen
    // logged a change (a request for the state it is in changes nothing).
    struct Case
    {
        bool request, expected, logged;
    } cases[] = {{true, true, true}, {true, true, false}, {false, false, true}, {false, false, false}, {true, true, true}};
    for (const Case& c : cases)
    {
        const size_t before = m_Console.Count("Screen: ");
        m_Screen.RequestFullscreen(c.request);
        m_Screen.ApplyRequests();
        EXPECT_EQ(c.expected, m_Screen.IsFullScreen()) << c.request;
        EXPECT_EQ(c.logged ? before + 1 : before, m_Console.Count("Screen: ")) << c.request;
    }
    // A turn of the screen keeps the state it is in; a resolution request
    // carries its own.
    m_Screen.SetScreenOrientation(3);
    EXPECT_TRUE(m_Screen.IsFullScreen());
    m_Screen.RequestResolution(1024, 768, false, 0);
    m_Screen.ApplyRequests();
    EXPECT_FALSE(m_Screen.IsFullScreen());
    EXPECT_EQ(1024, m_Screen.GetWidth());
    EXPECT_NE(std::string::npos, m_Console.Text().find("Screen: windowed at 1024x768"));
    // A refused size leaves the state as it was.
    m_Screen.RequestResolution(0, 768, true, 0);
    m_Screen.ApplyRequests();
    EXPECT_FALSE(m_Screen.IsFullScreen());
}

namespace
{
int gSurfaceRebuilds = 0;
void CountSurfaceRebuild()
{
    gSurfaceRebuilds++;
}
} // namespace

// A quality level's new anti-aliasing or sync count asks the screen manager
// for the resolution in use (or the one still pending) again; taking that
// request at the frame's step rebuilds the drawing surface at the same size.
// A request of a script's alone rebuilds nothing here (a new size rebuilds
// the surface by itself).
TEST_F(ScreenManagerIPhoneTest, ANewSyncCountOrAntiAliasingRebuildsTheSurfaceAtTheSameSize)
{
    InstallScreenManagerIPhone();
    InitScreenManager();
    ScreenManagerIPhone* screen = static_cast<ScreenManagerIPhone*>(GetScreenManagerPtr());
    ASSERT_NE(nullptr, screen);
    screen->SetNativeSize(640, 960);
    InstallQualitySettingsServices();
    SetDrawingSurfaceRebuildCallback(&CountSurfaceRebuild);
    QualitySettings quality(kMemBaseObject, kCreateOnMainThread);
    quality.Reset();
    const struct
    {
        const char* what;
        int vSyncCount, antiAliasing;
        int pendingWidth, pendingHeight; // -1: nothing pending
        int rebuilds, width, height;
    } cases[] = {
        {"sync count 2", 2, 0, -1, -1, 1, 640, 960},
        {"the same sync count", 2, 0, -1, -1, 0, 640, 960},
        {"anti-aliasing 4", 2, 4, -1, -1, 1, 640, 960},
        {"sync count 0 beside a pending request", 0, 4, 480, 320, 1, 320, 480},
        {"a script's request alone", 0, 4, 640, 960, 0, 640, 960},
    };
    for (const auto& c : cases)
    {
        gSurfaceRebuilds = 0;
        if (c.pendingWidth != -1)
            screen->RequestResolution(c.pendingWidth, c.pendingHeight, false, 60);
        quality.SetVSyncCount(c.vSyncCount);
        quality.SetAntiAliasing(c.antiAliasing);
        screen->ApplyRequests();
        EXPECT_EQ(c.rebuilds, gSurfaceRebuilds) << c.what;
        EXPECT_EQ(c.width, screen->GetWidth()) << c.what;
        EXPECT_EQ(c.height, screen->GetHeight()) << c.what;
    }
    SetDrawingSurfaceRebuildCallback(nullptr);
    SetQualitySettingsServices(nullptr);
    ReleaseScreenManager();
    SetScreenManagerFactory(nullptr);
}

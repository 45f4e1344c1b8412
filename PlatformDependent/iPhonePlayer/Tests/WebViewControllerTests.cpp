/*
 * Opens web pages over the game through a WebViewController and checks the views, the pause, the
 * status bar and who gets a touch. A recording opener takes the place of the real one, so Load
 * reaches no browser, and it can be told to fail so that the error page appears. The last test
 * calls the desktop opener directly, with a launcher that only counts. The fixture supplies the
 * managers the pause relies on and resets opener and pause around each test.
 */
#include "PlatformDependent/iPhonePlayer/WebViewController.h"

#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The address of the latest request, emptied by SetUp so that no test sees another's.
std::string gOpened;
bool gOpenerAnswers = true;

// The failure text contains markup on purpose, to show whether the error page escapes it.
bool RecordingOpener(const std::string& url, std::string& error)
{
    gOpened = url;
    if (!gOpenerAnswers)
        error = "The server <b>example</b> could not be found.";
    return gOpenerAnswers;
}

int gLaunches = 0;
// Starts no program; the 0 it returns counts as a successful launch.
int CountingLauncher(const char* const*)
{
    ++gLaunches;
    return 0;
}

// The player's pause needs its build settings and time manager.
class WebViewControllerTest : public ClassRegistryFixture
{
protected:
    void SetUp() override
    {
        InitializeClassRegistryForTests([] {
            BuildSettings::RegisterClass();
            TimeManager::RegisterClass();
        });
        // Possible only after the registration above, since objects are created by class ID.
        m_BuildSettings = Object::CreateByClassID(BuildSettings::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread);
        m_Time = Object::CreateByClassID(TimeManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread);
        SetContextManager(ManagerContext::kBuildSettings, m_BuildSettings);
        SetContextManager(ManagerContext::kTimeManager, m_Time);
        gOpened.clear();
        gOpenerAnswers = true;
        UIWebViewSetPageOpener(&RecordingOpener);
        SetPlayerPause(kPlayerRunning);
    }
    void TearDown() override
    {
        UIWebViewSetPageOpener(nullptr);
        // The order matters here: the pause is lifted while the managers are still set, then the
        // context lets go of them, and only then are they destroyed. The class registry goes last.
        SetPlayerPause(kPlayerRunning);
        SetContextManager(ManagerContext::kBuildSettings, nullptr);
        SetContextManager(ManagerContext::kTimeManager, nullptr);
        DestroyObjectByInstanceID(m_BuildSettings->GetInstanceID());
        DestroyObjectByInstanceID(m_Time->GetInstanceID());
        ClassRegistryFixture::TearDown();
    }
    Object* m_BuildSettings = nullptr;
    Object* m_Time = nullptr;
    // A touch that begins and ends at the point.
    static bool Tap(const void* finger, float x, float y)
    {
        // Phase 0 begins a touch and 3 ends it. Both calls are made before the results are
        // combined, so the end is sent even when the beginning was not taken.
        bool began = UIKeyWindowHandleTouch(finger, 0, x, y);
        bool ended = UIKeyWindowHandleTouch(finger, 3, x, y);
        return began && ended;
    }
};
} // namespace

TEST_F(WebViewControllerTest, LoadLaysThePageOverThePausedGameAndCloseResumes)
{
    WebViewController controller;
    controller.Load("https://example.com/news");
    EXPECT_EQ("https://example.com/news", gOpened);
    EXPECT_TRUE(UIKeyWindowContains(&controller.GetWebView()));
    EXPECT_TRUE(UIKeyWindowContains(&controller.GetCloseButton()));
    // The page reaches from y = 16 to 16 + 432 = 448, where the button starts. So y = 10 misses
    // both views, 200 and 440 hit the page, and 460 hits the button.
    EXPECT_FLOAT_EQ(16, controller.GetWebView().frame.y);
    EXPECT_FLOAT_EQ(432, controller.GetWebView().frame.height);
    EXPECT_FLOAT_EQ(448, controller.GetCloseButton().frame.y);
    EXPECT_EQ("Close", controller.GetCloseButton().title);
    EXPECT_FALSE(UIApplicationIsStatusBarHidden());
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());

    int finger = 0;
    // A touch beside the views is the game's; one on the page is the page's.
    EXPECT_FALSE(UIKeyWindowHandleTouch(&finger, 0, 100, 10));
    EXPECT_TRUE(Tap(&finger, 100, 200));
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    // Begun on the page and ended on the button: no press.
    EXPECT_TRUE(UIKeyWindowHandleTouch(&finger, 0, 100, 440));
    // The views take the end of the touch, but the button is not pressed: a press has to begin on
    // it as well.
    EXPECT_TRUE(UIKeyWindowHandleTouch(&finger, 3, 100, 460));
    EXPECT_TRUE(UIKeyWindowContains(&controller.GetCloseButton()));

    EXPECT_TRUE(Tap(&finger, 160, 460));
    EXPECT_FALSE(UIKeyWindowContains(&controller.GetWebView()));
    EXPECT_FALSE(UIKeyWindowContains(&controller.GetCloseButton()));
    EXPECT_TRUE(UIApplicationIsStatusBarHidden());
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    // The same point that pressed the button is the game's again once the views are gone.
    EXPECT_FALSE(UIKeyWindowHandleTouch(&finger, 0, 160, 460));
}

TEST_F(WebViewControllerTest, AFailedLoadShowsTheErrorPageWithTheDescriptionAsText)
{
    gOpenerAnswers = false;
    WebViewController controller;
    controller.Load("https://example.invalid/");
    // The angle brackets of the description arrive as &lt; and &gt;, so they cannot act as tags in
    // the page.
    EXPECT_EQ("<html><center><font size=+5 color='red'>An error occurred:<br>"
              "The server &lt;b&gt;example&lt;/b&gt; could not be found.</font></center></html>",
              controller.GetWebView().GetHTML());
    // The shown text drops the page's own tags, turns the break into a new line and the escapes
    // back into brackets, so the player reads the description as it was given.
    EXPECT_EQ("An error occurred:\nThe server <b>example</b> could not be found.",
              controller.GetWebView().GetShownText());
    UIDrawList list;
    UIKeyWindowDraw(list);
    ASSERT_FALSE(list.texts.empty());
    EXPECT_EQ(controller.GetWebView().GetShownText(), list.texts[0].text);
    // The first colour component is at its full value, matching the red of the page's font tag.
    EXPECT_FLOAT_EQ(1.0f, list.texts[0].colour[0]);
}

TEST_F(WebViewControllerTest, DestroyingTheControllerTakesItsViewsAway)
{
    {
        WebViewController controller;
        controller.Load("https://example.com/");
        // The page and its close button, and nothing else in the window.
        ASSERT_EQ(2u, UIKeyWindowSubviews().size());
    }
    // The button was never pressed, so it is the destructor that removed both views.
    EXPECT_TRUE(UIKeyWindowSubviews().empty());
}

TEST_F(WebViewControllerTest, TheDesktopOpenerGoesThroughTheURLPath)
{
    gLaunches = 0;
    SetURLLauncher(&CountingLauncher);
    std::string error;
    EXPECT_TRUE(OpenWebPageWithApplication("https://example.com/", error));
    EXPECT_EQ(1, gLaunches);
    {
        // Holds back whatever the refusal prints, so it does not mix with the test output.
        ConsoleCapture console;
        // Only web and mail addresses leave the game.
        EXPECT_FALSE(OpenWebPageWithApplication("file:///etc/passwd", error));
    }
    // Still one launch: the file address was refused before the launcher was called.
    EXPECT_EQ(1, gLaunches);
    EXPECT_FALSE(error.empty());
    SetURLLauncher(nullptr);
}

/*
 * Checks how the window passes from the launch screen to the rendering view, and how orientation
 * travels with it. The fixture supplies player settings, a screen manager and the installed shell
 * layers, and the tests then drive the window through CreateWindowAndViews, InstallRenderingView
 * and DestroyWindowAndViews. Results are read back from the shell state, the screen manager and
 * the views. Because that state is shared between tests, the fixture resets it before a test and
 * takes the window down before the managers it depends on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ShellOptions.h"
#include "Classes/OrientationRules.h"
#include "Classes/ShellState.h"
#include "Classes/ShellWiring.h"
#include "Classes/SplashScreen.h"
#include "Classes/ViewOrientation.h"
#include "Classes/WindowAndViews.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/PlayerSettings.h"

namespace
{
// The window, its views and controllers without a surface, with the player
// settings the shell reads ("useOSAutorotation", the indicator's style).
class ShellWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The class has to be registered before CreateByClassID below can build a PlayerSettings
        // from its ID.
        InitializeClassRegistryForTests([] { PlayerSettings::RegisterClass(); });
        m_Settings = static_cast<PlayerSettings*>(
            Object::CreateByClassID(kPlayerSettingsClassID, 0, kMemBaseObject, kCreateOnMainThread));
        ASSERT_NE(nullptr, m_Settings);
        // InstallRenderingView reads the settings through the manager context, so a test changes
        // the shell's behaviour by writing to m_Settings.
        SetContextManager(ManagerContext::kPlayerSettings, m_Settings);
        m_SavedOptions = GetShellOptions();
        // The launch screen and the orientation hand-over stand on the window.
        InstallShellLayers();
        InitScreenManager();
        // The screen manager and the shell state each hold an orientation; both start at portrait
        // (1) so that no test begins with the two apart.
        GetScreenManager().SetScreenOrientation(1);
        GetShellState().currentOrientation = 1;
        GetShellState().surfaceSizeChanged = false;
    }
    void TearDown() override
    {
        // The window goes while the screen manager still exists, since the controllers read their
        // rotation rules from it.
        DestroyWindowAndViews();
        ReleaseScreenManager();
        SetShellOptions(m_SavedOptions);
        // The context slot is cleared before the object is freed, so it never points at a
        // destroyed PlayerSettings.
        SetContextManager(ManagerContext::kPlayerSettings, nullptr);
        Object::DestroyAndFree(m_Settings);
    }
    // Writes all four autorotate bits, set or cleared, so nothing allowed by an earlier case
    // carries over. A requested value of 5 means automatic rotation; 1-4 fix the orientation.
    static void Allow(int requested, int allowedBits)
    {
        ScreenManager& screen = GetScreenManager();
        for (int bit : {kAutorotateToPortrait, kAutorotateToPortraitUpsideDown, kAutorotateToLandscapeLeft,
                        kAutorotateToLandscapeRight})
            screen.SetAutorotateBit(bit, (allowedBits & bit) != 0);
        screen.SetRequestedOrientation(requested);
    }

    PlayerSettings* m_Settings = nullptr;
    ShellOptions m_SavedOptions;
};
} // namespace

// The second pass also proves that a window can be created again after DestroyWindowAndViews.
TEST_F(ShellWindow, TheLaunchScreenHoldsTheWindowUntilTheRenderingViewIsInstalled)
{
    for (bool osAutorotation : {false, true})
    {
        m_Settings->useOSAutorotation = osAutorotation;
        CreateWindowAndViews("");
        UIWindow* window = GetWindow();
        ASSERT_NE(nullptr, window);
        EXPECT_TRUE(window->IsKeyAndVisible());
        ASSERT_NE(nullptr, GetSplashScreen());
        EXPECT_TRUE(IsSplashScreenShown());
        EXPECT_EQ(GetSplashScreen(), window->GetFrontView());
        EXPECT_EQ(GetSplashScreenController(), window->GetRootViewController());
        ASSERT_NE(nullptr, GetRenderingView());
        ASSERT_NE(nullptr, GetViewController());
        EXPECT_EQ(GetRenderingView(), GetViewController()->view);
        // The rendering view already exists and belongs to its controller, but it stays outside
        // the window until InstallRenderingView adds it.
        EXPECT_EQ(nullptr, GetRenderingView()->GetWindow());
        EXPECT_TRUE(GetRenderingView()->multipleTouchEnabled);
        EXPECT_FALSE(UIViewAreAnimationsEnabled());

        InstallRenderingView();
        EXPECT_EQ(nullptr, GetSplashScreen());
        EXPECT_FALSE(IsSplashScreenShown());
        EXPECT_EQ(window, GetWindow());
        EXPECT_EQ(GetRenderingView(), window->GetFrontView());
        // A count of one shows that the launch screen's view has left the window and was not
        // merely covered.
        EXPECT_EQ(1u, window->GetSubviews().size());
        EXPECT_EQ(GetViewController(), window->GetRootViewController());
        // Animations were off during the launch; from here they follow useOSAutorotation, which
        // differs between the two passes.
        EXPECT_EQ(osAutorotation, UIViewAreAnimationsEnabled());

        DestroyWindowAndViews();
        EXPECT_EQ(nullptr, GetWindow());
        EXPECT_EQ(nullptr, GetRenderingView());
        EXPECT_EQ(nullptr, GetViewController());
    }
}

// Drives SyncOrientationWithController directly. For {1, 3, 3} the shell, the screen manager and
// the view all end at 3. For {3, 1, 1} the first two become 1 while the view keeps the rotation of
// 3.
TEST_F(ShellWindow, TheShellTakesTheControllersOrientation)
{
    CreateWindowAndViews("");
    InstallRenderingView();
    const struct
    {
        int current, controller, expected;
    } cases[] = {
        {1, 3, 3}, {3, 1, 1}, {3, 3, 3}, {2, 4, 4}, {4, 2, 2},
        // A value outside 1-4 is portrait.
        {3, 9, 1},
    };
    for (const auto& c : cases)
    {
        GetShellState().currentOrientation = c.current;
        GetScreenManager().SetScreenOrientation(c.current);
        // The view is put at the starting orientation by hand, because the sync leaves it alone
        // when it returns early or ends at portrait.
        ApplyViewOrientation(*GetRenderingView(), c.current);
        // A bare controller without a view is enough: the sync reads its interfaceOrientation, and
        // the view that turns is the one from GetRenderingView.
        TavroViewController controller;
        controller.interfaceOrientation = c.controller;
        SyncOrientationWithController(controller);
        EXPECT_EQ(c.expected, GetCurrentOrientation()) << c.current << " " << c.controller;
        EXPECT_EQ(c.expected, GetScreenManager().GetScreenOrientation()) << c.current << " " << c.controller;
        // Portrait is only recorded; the other orientations turn the view.
        const int viewOrientation = c.expected == 1 && c.expected != c.current ? c.current : c.expected;
        EXPECT_FLOAT_EQ(RotationForOrientation(viewOrientation), GetRenderingView()->rotation)
            << c.current << " " << c.controller;
    }
}

// SetBounds runs the layout pass, which compares the new size with surfaceSize. The view stands
// alone here, without a window.
TEST_F(ShellWindow, ALayoutPassAsksForARebuildOnlyWhenTheSizeChanged)
{
    EAGLView view(UIFrame{0, 0, 320, 480});
    UIFrame same;
    same.width = 320, same.height = 480;
    view.SetBounds(same);
    EXPECT_FALSE(GetShellState().surfaceSizeChanged);
    // Another origin is no new size either.
    UIFrame moved = same;
    moved.x = 10;
    view.SetBounds(moved);
    EXPECT_FALSE(GetShellState().surfaceSizeChanged);
    UIFrame wide;
    wide.width = 480, wide.height = 320;
    view.SetBounds(wide);
    EXPECT_TRUE(GetShellState().surfaceSizeChanged);
    EXPECT_EQ(480.0f, view.surfaceSize[0]);
    EXPECT_EQ(320.0f, view.surfaceSize[1]);
    // The flag is cleared by hand to show that a second pass at 480 x 320 stays quiet, the first
    // one having recorded that size.
    GetShellState().surfaceSizeChanged = false;
    view.LayoutSubviews();
    EXPECT_FALSE(GetShellState().surfaceSizeChanged);
}

// Each case offers orientation 3 to a window that still shows its launch screen. An accepted turn
// moves the splash orientation at once, while the shell's own orientation waits for
// ShowSplashProgress.
TEST_F(ShellWindow, ATurnWhileTheLaunchScreenShowsGoesToItsController)
{
    const struct
    {
        bool pad;
        int requested, allowedBits;
        bool turns;
        const char* image;
    } cases[] = {
        // A phone's launch image and view stay portrait.
        {false, 5, kAutorotateToPortrait | kAutorotateToLandscapeLeft, true, "Default"},
        // A tablet's turn with the interface.
        {true, 5, kAutorotateToPortrait | kAutorotateToLandscapeLeft, true, "Default-Landscape"},
        // A fixed request and an orientation outside the allowed set refuse.
        {false, 1, kAutorotateToPortrait | kAutorotateToLandscapeLeft, false, "Default"},
        {true, 5, kAutorotateToPortrait, false, "Default-Portrait"},
    };
    std::vector<std::string> notices;
    // The address of the vector identifies this observer, and the same address removes it at the
    // end. The lambda refers to the vector, so the removal must come before the vector goes out of
    // scope.
    NotificationCenterAddObserver(&notices, kTavroViewWillRotate, [&notices] { notices.push_back("will"); });
    for (const auto& c : cases)
    {
        ShellOptions options = m_SavedOptions;
        options.padIdiom = c.pad;
        // The idiom is in place before the window is created, so the launch screen is built for
        // the right kind of device.
        SetShellOptions(options);
        Allow(c.requested, c.allowedBits);
        // An accepted turn leaves both orientations at 3 after ShowSplashProgress, so each case
        // has to start again from portrait.
        GetShellState().currentOrientation = 1;
        GetScreenManager().SetScreenOrientation(1);
        notices.clear();
        CreateWindowAndViews("");
        ASSERT_EQ(1, GetSplashOrientation());
        // The device is turned to landscape (3) while the engine starts.
        EXPECT_EQ(c.turns, GetWindow()->OfferRotation(3, true)) << c.pad << " " << c.requested;
        const int expected = c.turns ? 3 : 1;
        EXPECT_EQ(expected, GetSplashOrientation()) << c.pad << " " << c.requested;
        EXPECT_EQ(std::string(c.image), GetSplashImageName()) << c.pad << " " << c.requested;
        // The expected rotation depends on the idiom: after an accepted turn a tablet's view has
        // the rotation of 3, a phone's still has 0.
        const float viewTurn = c.pad ? RotationForOrientation(expected) : 0.0f;
        EXPECT_FLOAT_EQ(viewTurn, GetSplashScreen()->rotation) << c.pad << " " << c.requested;
        if (!c.pad)
        {
            EXPECT_TRUE(GetSplashScreen()->bounds == MainScreenBounds());
        }
        // The launch screen's controller tells no one: the game's screen
        // takes its orientation when the indicator is shown.
        EXPECT_TRUE(notices.empty());
        // The splash may already be at 3 here while the game's orientation is still 1; the next
        // call brings them together.
        EXPECT_EQ(1, GetCurrentOrientation());
        ShowSplashProgress();
        EXPECT_EQ(expected, GetCurrentOrientation()) << c.pad << " " << c.requested;
        EXPECT_EQ(expected, GetScreenManager().GetScreenOrientation()) << c.pad << " " << c.requested;
        DestroyWindowAndViews();
    }
    NotificationCenterRemoveObserver(&notices);
}

// Styles 0 and 2 show an indicator, while -1 and 3, on either side of them, show none. Starts are
// not counted: after two of them a single stop hides it, and a further stop changes nothing.
TEST_F(ShellWindow, TheIndicatorStartsOnceAndGoesAtTheFirstStop)
{
    // The indicator stands on the rendering view, so that view is installed in the window first.
    CreateWindowAndViews("");
    InstallRenderingView();
    const struct
    {
        int style;
        bool shown;
    } cases[] = {{0, true}, {2, true}, {-1, false}, {3, false}};
    for (const auto& c : cases)
    {
        SetActivityIndicatorStyle(c.style);
        ASSERT_EQ(c.style, GetActivityIndicatorStyle());
        StartActivityIndicatorOnRenderingView();
        StartActivityIndicatorOnRenderingView();
        EXPECT_EQ(c.shown, IsActivityIndicatorShown()) << c.style;
        StopActivityIndicatorOnRenderingView();
        EXPECT_FALSE(IsActivityIndicatorShown()) << c.style;
        StopActivityIndicatorOnRenderingView();
        EXPECT_FALSE(IsActivityIndicatorShown()) << c.style;
    }
}

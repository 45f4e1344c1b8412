#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/OrientationRules.h"
#include "Classes/ShellState.h"
#include "Classes/ShellWiring.h"
#include "Classes/ViewOrientation.h"
#include "Classes/WindowAndViews.h"
#include "Platform/iAd/iAd.h"
#include "PlatformDependent/iPhonePlayer/AdServices.h"
#include "PlatformDependent/iPhonePlayer/MoviePlayer.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Misc/Player/Player.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Runtime/GfxDevice/DeviceCaps.h"

namespace
{
// The per-frame orientation step on the device's screen manager, without a
// surface: only the screen's orientation and size move.
class OrientationStep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedNpot = DeviceCaps.npotSupport;
        DeviceCaps.npotSupport = 2;
        ReleaseScreenManager();
        InstallScreenManagerIPhone();
        InitScreenManager();
        static_cast<ScreenManagerIPhone&>(GetScreenManager()).SetNativeSize(960, 640);
        GetScreenManager().SetScreenOrientation(3);
        GetShellState().currentOrientation = 3;
        GetShellState().pendingOrientation = 0;
        GetShellState().orientationMaskChanged = false;
        SetOrientationMaskChangedCallback(&MarkOrientationMaskChanged);
        InstallShellLayers();
        // The window turned by its user offers the turn to its root view
        // controller: the rendering view's, as once the frame loop runs.
        CreateWindowAndViews("");
        InstallRenderingView();
    }
    void TearDown() override
    {
        DestroyWindowAndViews();
        SetOrientationMaskChangedCallback(nullptr);
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        DeviceCaps.npotSupport = m_SavedNpot;
    }
    int m_SavedNpot = 0;
};
} // namespace

TEST_F(OrientationStep, RequestedOrientationIsApplied)
{
    GetScreenManager().SetRequestedOrientation(1);
    UpdateOrientation();
    EXPECT_EQ(1, GetShellState().currentOrientation);
    EXPECT_EQ(640, GetScreenManager().GetWidth());
    EXPECT_EQ(960, GetScreenManager().GetHeight());
}

TEST_F(OrientationStep, NoRequestLeavesTheScreenAsItIs)
{
    GetScreenManager().SetRequestedOrientation(0);
    UpdateOrientation();
    EXPECT_EQ(3, GetShellState().currentOrientation);
    EXPECT_EQ(3, GetScreenManager().GetScreenOrientation());
    EXPECT_EQ(960, GetScreenManager().GetWidth());
}

TEST_F(OrientationStep, PendingOrientationWinsForOneFrame)
{
    GetScreenManager().SetRequestedOrientation(3);
    SetPendingOrientation(4);
    UpdateOrientation();
    EXPECT_EQ(4, GetShellState().currentOrientation);
    EXPECT_EQ(0, GetShellState().pendingOrientation);
    // The next frame goes back to the requested one.
    UpdateOrientation();
    EXPECT_EQ(3, GetShellState().currentOrientation);
}

TEST_F(OrientationStep, AutomaticRotationLeavesADisallowedOrientation)
{
    ScreenManager& screen = GetScreenManager();
    screen.SetRequestedOrientation(5);
    screen.SetAutorotateBit(kAutorotateToPortrait, true);
    EXPECT_TRUE(GetShellState().orientationMaskChanged);
    UpdateOrientation();
    EXPECT_FALSE(GetShellState().orientationMaskChanged);
    EXPECT_EQ(1, GetShellState().currentOrientation);
    // Allowing the current one again moves nothing.
    screen.SetAutorotateBit(kAutorotateToLandscapeLeft, true);
    UpdateOrientation();
    EXPECT_EQ(1, GetShellState().currentOrientation);
}

TEST_F(OrientationStep, AWindowTurnedByItsUserTurnsTheScreenOnlyWhereTheControllerAgrees)
{
    const struct
    {
        int requested, allowedBits, turnedTo;
    } cases[] = {
        // Automatic rotation into an allowed orientation.
        {5, kAutorotateToPortrait | kAutorotateToLandscapeLeft, 3},
        // Not allowed, a fixed portrait request, or no request at all: the
        // controller refuses and the screen stays portrait.
        {5, kAutorotateToPortrait, 1},
        {1, kAutorotateToPortrait | kAutorotateToLandscapeLeft, 1},
        {0, kAutorotateToPortrait | kAutorotateToLandscapeLeft, 1},
    };
    std::vector<std::string> notices;
    NotificationCenterAddObserver(&notices, kTavroViewWillRotate, [&notices] { notices.push_back("will"); });
    NotificationCenterAddObserver(&notices, kTavroViewDidRotate, [&notices] { notices.push_back("did"); });
    SetOrientationFollowsWindow(true);
    for (const auto& c : cases)
    {
        ScreenManager& screen = GetScreenManager();
        for (int bit : {kAutorotateToPortrait, kAutorotateToPortraitUpsideDown, kAutorotateToLandscapeLeft,
                        kAutorotateToLandscapeRight})
            screen.SetAutorotateBit(bit, (c.allowedBits & bit) != 0);
        screen.SetRequestedOrientation(c.requested);
        screen.SetScreenOrientation(1);
        GetShellState().currentOrientation = 1;
        notices.clear();
        // The user made the window wide.
        SetViewSize(960, 640);
        TurnScreenWithView();
        EXPECT_EQ(c.turnedTo, GetShellState().currentOrientation) << c.requested << " " << c.allowedBits;
        EXPECT_EQ(c.turnedTo, screen.GetScreenOrientation()) << c.requested << " " << c.allowedBits;
        const std::vector<std::string> expected =
            c.turnedTo == 1 ? std::vector<std::string>{} : std::vector<std::string>{"will", "did"};
        EXPECT_EQ(expected, notices) << c.requested << " " << c.allowedBits;
    }
    NotificationCenterRemoveObserver(&notices);
}

TEST_F(OrientationStep, AWindowTurnedOverAPlayingMovieTurnsTheGameInItsNextFrame)
{
    ScreenManager& screen = GetScreenManager();
    screen.SetAutorotateBit(kAutorotateToPortrait, true);
    screen.SetAutorotateBit(kAutorotateToLandscapeLeft, true);
    screen.SetRequestedOrientation(5);
    screen.SetScreenOrientation(1);
    GetShellState().currentOrientation = 1;
    GetShellState().orientationMaskChanged = false;
    StartFullScreenMovie("intro.mp4", ColorRGBA32(0, 0, 0, 255), 0, 1, false);
    ASSERT_TRUE(IsMoviePlaying());
    SetOrientationFollowsWindow(true);
    SetViewSize(960, 640);
    TurnScreenWithView();
    // The movie's controller turned; the game waits for its frame.
    EXPECT_EQ(1, GetShellState().currentOrientation);
    EXPECT_EQ(3, GetShellState().pendingOrientation);
    StopMovie();
    SetPlayerPause(kPlayerRunning);
    UpdateOrientation();
    EXPECT_EQ(3, GetShellState().currentOrientation);
    EXPECT_EQ(3, screen.GetScreenOrientation());
}

// A turn the engine makes (its requested orientation) turns the interface as
// the user's turn does, and the rotation's observers hear it before and
// after: an ad banner sized by orientation takes the new shape. A step that
// turns nothing tells no one.
TEST_F(OrientationStep, AnEngineTurnReshapesAnAutoSizedBanner)
{
    iAdConfigure(nlohmann::json{{"banner", true}, {"sizeIdentifiers", "modern"}});
    {
        iPhoneADBannerView banner;
        ASSERT_NE(nullptr, banner.view);
        SetBannerAutoSize(banner, true);
        EXPECT_EQ(ADBannerContentSizeIdentifierLandscape(), banner.view->currentContentSizeIdentifier());
        std::vector<std::string> notices;
        NotificationCenterAddObserver(&notices, kTavroViewWillRotate, [&notices] { notices.push_back("will"); });
        NotificationCenterAddObserver(&notices, kTavroViewDidRotate, [&notices] { notices.push_back("did"); });
        GetScreenManager().SetRequestedOrientation(1);
        UpdateOrientation();
        EXPECT_EQ(1, GetShellState().currentOrientation);
        EXPECT_EQ(ADBannerContentSizeIdentifierPortrait(), banner.view->currentContentSizeIdentifier());
        EXPECT_EQ((std::vector<std::string>{"will", "did"}), notices);
        notices.clear();
        UpdateOrientation();
        EXPECT_TRUE(notices.empty());
        NotificationCenterRemoveObserver(&notices);
    }
    iAdConfigure(nlohmann::json());
}

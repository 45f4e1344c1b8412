#include <gtest/gtest.h>

#include "Classes/ShellState.h"
#include "Classes/ViewOrientation.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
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
    }
    void TearDown() override
    {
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

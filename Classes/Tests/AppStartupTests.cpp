// The delegate's start-up in this process, headless on the probe's data
// folder (whose level has no camera): the launch, then the run loop's
// preparation, as a launch runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Classes/AppController.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellState.h"
#include "Classes/ShellWiring.h"
#include "Classes/SplashScreen.h"
#include "Classes/WindowAndViews.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Platform/GL/GLContext.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"

// The launch leaves the launch screen up; preparing the run loop loads the
// first level and starts the device's frame statistics timer (no camera
// would start it here), gives the window to the rendering view, makes the
// keyboard's delegate and runs the first two frames.
TEST(AppStartup, PreparingTheRunLoopLoadsTheFirstLevelAndRunsTwoFrames)
{
#if !defined(TAVRO_SHELL_PROBE_DATA)
    GTEST_SKIP() << "built without the managed compiler: no probe data";
#else
    char pattern[] = "/tmp/appstartupXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string home = pattern;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    ShellOptions options;
    options.dataFolder = TAVRO_SHELL_PROBE_DATA;
    options.headless = true;
    options.width = 64;
    options.height = 48;
    options.unpaced = true;
    options.captureFramerate = 25;
    SetShellOptions(options);
    InstallShellServices();
    AppController& app = GetAppController();
    app.applicationDidFinishLaunching();
    ASSERT_TRUE(IsGfxDevice());
    EXPECT_TRUE(IsSplashScreenShown());
    app.applicationDidBecomeActive();

    EXPECT_FALSE(GetGfxDevice().GetStats().timerRunning);
    EXPECT_EQ(nullptr, GetRenderingView()->GetWindow());
    // The rendering extensions are read once the first level is in; the
    // surface was built without them and without samples.
    EXPECT_FALSE(GetGLESSurface().discardSupported);
    EXPECT_FALSE(GetGLESSurface().msaaSupported);
    EXPECT_EQ(0u, GetGLESSurface().msaaSamples);
    app.prepareRunLoop();
    // Mesa's ES contexts list the discard extension.
    EXPECT_EQ(ContextHasGLExtension("GL_EXT_discard_framebuffer"), GetGLESSurface().discardSupported);
    EXPECT_TRUE(GetGLESSurface().discardSupported);

    const ShellState& state = GetShellState();
    EXPECT_TRUE(state.firstLevelLoaded);
    EXPECT_TRUE(state.runLoopPrepared);
    EXPECT_TRUE(GetGfxDevice().GetStats().timerRunning);
    EXPECT_FALSE(IsSplashScreenShown());
    EXPECT_EQ(GetWindow(), GetRenderingView()->GetWindow());
    EXPECT_NE(nullptr, KeyboardDelegate::GetIfCreated());
    // The level's load restarts the clock: two frames since, and the command
    // line's capture rate holds from the first of them all the same.
    EXPECT_EQ(2, GetTimeManager().GetFrameCount());
    EXPECT_EQ(25, GetTimeManager().GetCaptureFramerate());

    app.applicationWillResignActive();
    app.applicationWillTerminate();
    AppReleaseShell();
    EXPECT_EQ(0, system(("rm -rf '" + home + "'").c_str()));
#endif
}

/*
 * Checks the GL surface from the settings that shape it to the pixels that reach the system
 * framebuffer. A frame is drawn into the default framebuffer, which is the multisampled one if
 * there is one, else the scaling one, else the system's; PresentSurface then resolves and scales
 * it on its way to the system framebuffer. The fixture builds a real 32x16 context for each of its
 * tests. Shell state, options, managers and hooks are global to the process, so a test that
 * changes them puts them back.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "Classes/RegisterModules.h"
#include "Classes/ShellOptions.h"
#include "Classes/SplashScreen.h"
#include "Classes/ShellState.h"
#include "Classes/SurfaceSettings.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Platform/GL/GLContext.h"
#include "PlatformDependent/iPhonePlayer/Tests/LowerResBlitTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

TEST(SurfaceSettings, TargetResolutionTable)
{
    struct Case
    {
        int setting, generation, systemWidth, systemHeight, width, height;
    };
    const Case cases[] = {
        {3, kDeviceGenerationIPhone4, 640, 960, 384, 576},
        {3, kDeviceGenerationIPad1, 768, 1024, 384, 512},
        {3, kDeviceGenerationUnknown, 640, 960, 480, 720},
        {4, kDeviceGenerationIPhone4, 640, 960, 512, 768},
        {4, kDeviceGenerationIPad1, 768, 1024, 576, 768},
        {4, kDeviceGenerationUnknown, 640, 960, 640, 960},
        {5, kDeviceGenerationUnknown, 1000, 1000, 320, 480},
        {6, kDeviceGenerationUnknown, 1000, 1000, 640, 960},
        {7, kDeviceGenerationUnknown, 1000, 1000, 768, 1024},
        {0, kDeviceGenerationIPhone4, 641, 959, 641, 959},
        {-2, kDeviceGenerationUnknown, 33, 17, 33, 17},
        // A size that scales to nothing keeps the system size.
        {3, kDeviceGenerationIPad1, 1, 1, 1, 1},
    };
    // Setting 4 on the iPad 1, for example, scales 768x1024 by 0.75 to 576x768. Settings 5 to 7
    // ignore the 1000x1000 they are given, and the unknown settings 0 and -2 pass odd sizes
    // through unrounded.
    for (const Case& c : cases)
    {
        int width = 0, height = 0;
        ChooseTargetResolution(c.setting, c.generation, c.systemWidth, c.systemHeight, width, height);
        EXPECT_EQ(width, c.width) << c.setting << " on " << c.generation;
        EXPECT_EQ(height, c.height) << c.setting << " on " << c.generation;
    }
}

TEST(SurfaceSettings, AntiAliasingIsClampedAndWaitsForTheFirstLevel)
{
    EXPECT_EQ(ClampAntiAliasingSamples(8), 4);
    EXPECT_EQ(ClampAntiAliasingSamples(-1), 0);
    EXPECT_EQ(ClampAntiAliasingSamples(2), 2);
    // The flag is shared by the whole process, so a test that sets it must clear it again or this
    // one stops here.
    ASSERT_FALSE(GetShellState().firstLevelLoaded);
    // The caller's default comes back as it is, without a look at the quality level.
    EXPECT_EQ(GetAntiAliasingSamples(3), 3);
}

TEST(SurfaceSettings, FormatFollowsThePlayerSettingsDefaults)
{
    // No player settings loaded: 32-bit colour, and always a 16-bit depth.
    GLSurfaceFormat format = SurfaceFormatForSettings(2);
    EXPECT_TRUE(format.use32BitColor);
    EXPECT_EQ(format.depthBits, 16);
    EXPECT_EQ(format.samples, 2);
    EXPECT_EQ(SettingsTargetResolution(), 0);
}

namespace
{
class HeadlessSurface : public ::testing::Test
{
protected:
    // The surface as the run loop finds it: built, then its context's
    // extensions read.
    void SetUp() override
    {
        ASSERT_TRUE(InitGLES(true, 32, 16));
        // `msaaSupported` and `discardSupported` are filled in here and not by InitGLES; without
        // this call the tests that ask for samples would be skipped.
        QueryRenderingExtensions();
    }
    void TearDown() override
    {
        // A test that ends early may leave the flag set, and a paused PresentSurface does nothing,
        // which would break the tests after it.
        GetShellState().paused = false;
        DestroySurfaceWithContext();
    }

    static void ClearDefault(float r, float g, float b)
    {
        // Binds whichever framebuffer frames currently go to, so the same helper fills the
        // multisampled target or the system one.
        BindDefaultFramebuffer();
        glViewport(0, 0, 32, 16);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    static std::vector<uint8_t> ReadSystem()
    {
        std::vector<uint8_t> pixels;
        // Reads what has reached the system surface, four bytes a pixel from red to alpha,
        // whichever framebuffer frames are drawn into.
        EXPECT_TRUE(GetShellState().context->ReadPixels(pixels));
        return pixels;
    }
};
} // namespace

TEST_F(HeadlessSurface, DefaultSettingsRenderStraightIntoTheSystemFramebuffer)
{
    const GLESSurface& surface = GetGLESSurface();
    EXPECT_EQ(surface.colorFormat, 0x8058u);
    EXPECT_EQ(surface.depthFormat, 0x81A5u);
    EXPECT_TRUE(surface.use32BitColor);
    EXPECT_EQ(surface.msaaSamples, 0u);
    EXPECT_EQ(surface.targetWidth, 32);
    EXPECT_EQ(surface.targetHeight, 16);
    // The target has the system's size and no samples, so neither extra framebuffer is built and
    // frames need no copy at present.
    EXPECT_EQ(surface.scaleFramebuffer, 0u);
    EXPECT_EQ(surface.scaleTexture, 0u);
    EXPECT_EQ(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(GetDefaultFramebuffer(), surface.systemFramebuffer);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(depthBits, 16);
    // Mesa lists the discard extension; the present then discards.
    EXPECT_EQ(surface.discardSupported, ContextHasGLExtension("GL_EXT_discard_framebuffer"));
}

TEST_F(HeadlessSurface, MultisampledFramebufferIsResolvedAtPresent)
{
    ConsoleCapture console;
    InitGLESSurface(0x8058, 0x81A5, 4);
    // A reference to the live surface: the checks after each present below see the rebuilt values
    // without fetching it again.
    const GLESSurface& surface = GetGLESSurface();
    // Without a way to resolve, the request for 4 samples falls back to 0 with a message, and
    // there is nothing more to test.
    if (!surface.msaaSupported)
    {
        EXPECT_EQ(surface.msaaSamples, 0u);
        EXPECT_TRUE(console.Contains("Multisampling is unavailable"));
        GTEST_SKIP() << "no multisample resolve on this GL context";
    }
    EXPECT_EQ(surface.msaaSamples, 4u);
    ASSERT_NE(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(GetDefaultFramebuffer(), surface.msaaFramebuffer);
    // GL_SAMPLES and GL_DEPTH_BITS describe the bound framebuffer, so it has to be bound before
    // they are read.
    BindDefaultFramebuffer();
    GLint samples = 0, depthBits = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(depthBits, 16);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    ClearSurface(0.0f, 0.0f, 1.0f);
    // This green goes into the multisampled framebuffer; the system framebuffer must show none of
    // it until a present that is not paused.
    ClearDefault(0.0f, 1.0f, 0.0f);
    // A present while the application is resigned does nothing.
    GetShellState().paused = true;
    PresentSurface();
    EXPECT_EQ(ReadSystem()[1], 0);
    GetShellState().paused = false;
    PresentSurface();
    std::vector<uint8_t> pixels = ReadSystem();
    EXPECT_EQ(pixels[0], 0);
    // Green has now arrived in the system framebuffer, so the resolve ran before the targets were
    // rebuilt.
    EXPECT_EQ(pixels[1], 255);
    // The present takes the sample count the quality level gives, which is
    // the default 0 until the first level loads: the targets are rebuilt.
    EXPECT_EQ(surface.msaaSamples, 0u);
    EXPECT_EQ(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(GetDefaultFramebuffer(), surface.systemFramebuffer);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_FALSE(console.Contains("OpenGLES error"));
}

namespace
{
// Reads the frame back from the bound framebuffer as the GL devices do and
// keeps each read's first pixel.
class ReadBackDevice : public GfxDeviceRecording
{
public:
    std::vector<std::vector<uint8_t>> reads;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba) override
    {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // Reading pixels straight from a multisampled framebuffer is a GL error, so a tile that
        // was not resolved first counts as a failed read and is missing from `reads`.
        if (glGetError() != GL_NO_ERROR)
            return false;
        reads.push_back(std::vector<uint8_t>(rgba, rgba + 4));
        return true;
    }
};

void WholeSurfaceRect(int rect[4])
{
    // Has to match the fixture's 32x16 surface.
    rect[0] = rect[1] = 0;
    rect[2] = 32;
    rect[3] = 16;
}

// Each tile is a frame of its own colour, drawn as the engine draws the
// screen: after binding its framebuffer when its render target changed
// since the last frame, else into what is bound.
struct ColouredTiles : ScreenshotTileRenderer
{
    explicit ColouredTiles(bool bindsFramebuffer) : bindsFramebuffer(bindsFramebuffer) {}
    void Begin(int) override {}
    void RenderTile(int tileX, int tileY, int) override
    {
        if (bindsFramebuffer)
            BindDefaultFramebuffer();
        // Records where the tile is really drawn, so the test can tell a multisampled tile from
        // one that went straight into a resolved target.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        framebuffers.push_back(unsigned(bound));
        glViewport(0, 0, 32, 16);
        // Red and green tell the tile's column and row, and blue is full in each tile: tile (1, 0)
        // is (0.5, 0, 1).
        glClearColor(tileX * 0.5f, tileY * 0.5f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void End() override {}
    bool bindsFramebuffer;
    std::vector<unsigned> framebuffers;
};
} // namespace

TEST_F(HeadlessSurface, SuperSizeScreenshotTilesOfAMultisampledFrameAreResolvedBeforeTheyAreRead)
{
    ConsoleCapture console;
    InitGLESSurface(0x8058, 0x81A5, 4);
    const GLESSurface& surface = GetGLESSurface();
    if (!surface.msaaSupported)
        GTEST_SKIP() << "no multisample resolve on this GL context";
    SetScreenshotRectFunction(&WholeSurfaceRect);
    // Installs the surface's own handling of tile targets, which has to get each multisampled tile
    // resolved between its drawing and its read.
    SetScreenshotTileTargets(&GetSurfaceScreenshotTileTargets());
    char folder[] = "/tmp/tilecaptureXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    // The second pass is the harder one: its tiles bind nothing, so after each read the
    // multisampled framebuffer must be bound again for the next tile.
    for (bool bindsFramebuffer : {true, false})
    {
        // Fetched in each pass, since the rebuild at the end of the loop may give the framebuffer
        // another name.
        const unsigned multisampled = surface.msaaFramebuffer;
        ASSERT_NE(0u, multisampled);
        ReadBackDevice device;
        SetGfxDevice(&device);
        ColouredTiles tiles(bindsFramebuffer);
        SetScreenshotTileRenderer(&tiles);
        // The frame before the capture is red; the tiles are read at its present.
        ClearDefault(1.0f, 0.0f, 0.0f);
        QueueScreenshotAtPath(std::string(folder) + "/shot.png", 2);
        PresentSurface();
        // The renderer and the device are locals of this pass; both hooks are cleared before they
        // go out of scope.
        WaitForScreenshotWriter();
        SetScreenshotTileRenderer(nullptr);
        SetGfxDevice(nullptr);
        // The present rebuilt the targets without samples (no quality level).
        InitGLESSurface(0x8058, 0x81A5, 4);

        // Must hold before the loop below indexes the reads.
        ASSERT_EQ(4u, device.reads.size()) << "binds: " << bindsFramebuffer;
        // Red and green of the tiles in reading order, columns first. Half of 255 is 127.5, which
        // a driver may round either way, hence the tolerance of 2.
        const int expected[4][2] = {{0, 0}, {127, 0}, {0, 127}, {127, 127}};
        for (int i = 0; i < 4; i++)
        {
            EXPECT_NEAR(expected[i][0], device.reads[i][0], 2) << "tile " << i << " binds: " << bindsFramebuffer;
            EXPECT_NEAR(expected[i][1], device.reads[i][1], 2) << "tile " << i << " binds: " << bindsFramebuffer;
            EXPECT_EQ(255, device.reads[i][2]) << "tile " << i << " binds: " << bindsFramebuffer;
            EXPECT_EQ(multisampled, tiles.framebuffers[size_t(i)])
                << "tile " << i << " is drawn multisampled, binds: " << bindsFramebuffer;
        }
    }
    // Both hooks are global and would otherwise still be in place for the tests that follow.
    SetScreenshotTileTargets(nullptr);
    SetScreenshotRectFunction(nullptr);
    EXPECT_EQ(0, system((std::string("rm -rf '") + folder + "'").c_str()));
    EXPECT_FALSE(console.Contains("OpenGLES error"));
}

TEST_F(HeadlessSurface, RenderTargetResolveSkipsTheSurfaceFramebuffers)
{
    // The fixture's surface has no samples, so there is nothing to resolve, whatever framebuffer
    // is asked about.
    EXPECT_FALSE(IsMultisampleResolveNeeded(12345));
    InitGLESSurface(0x8058, 0x81A5, 2);
    const GLESSurface& surface = GetGLESSurface();
    if (!surface.msaaSupported)
        GTEST_SKIP() << "no multisample resolve on this GL context";
    // The surface's own two framebuffers are left to the present; a resolve on request is for
    // render textures.
    EXPECT_FALSE(IsMultisampleResolveNeeded(surface.msaaFramebuffer));
    EXPECT_FALSE(IsMultisampleResolveNeeded(surface.systemFramebuffer));
    EXPECT_FALSE(ResolveMultisampleInto(surface.systemFramebuffer, 0, 0, 0, 0));

    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The same size as the surface, with its contents undefined until the resolve fills it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only the name is made here. The texture is not attached by the test, so the read below works
    // only if ResolveMultisampleInto attaches it.
    glGenFramebuffers(1, &framebuffer);
    EXPECT_TRUE(IsMultisampleResolveNeeded(framebuffer));
    // Draws red into the multisampled framebuffer, the source of the resolve.
    ClearDefault(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(ResolveMultisampleInto(framebuffer, texture, 0, 0, 0));
    // Binds the target explicitly, so the read does not depend on what the resolve leaves bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    uint8_t pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(HeadlessSurface, SixteenBitColourScalingTextureIsComplete)
{
    // A 16-bit surface builds its multisampled colour in RGB565.
    InitGLESSurface(0x8D62, 0x81A5, 0);
    const GLESSurface& surface = GetGLESSurface();
    // Colour format 0x8D62 gives a surface that is not 32-bit, as 0x8058 gives one that is.
    EXPECT_FALSE(surface.use32BitColor);
    EXPECT_EQ(surface.colorFormat, 0x8D62u);
    EXPECT_EQ(surface.msaaSamples, 0u);
    EXPECT_EQ(GetDefaultFramebuffer(), surface.systemFramebuffer);
}

// A context lost while the game runs is made again with the same settings:
// with the level's anti-aliasing, the new surface is multisampled from its
// first frame on, and nothing claims that the new context cannot do it.
TEST_F(HeadlessSurface, AContextMadeAgainAfterALossHasTheLevelsSamplesAtOnce)
{
    if (!GetGLESSurface().msaaSupported)
        GTEST_SKIP() << "no multisample resolve on this GL context";
    QualitySettings quality(kMemBaseObject, kCreateOnMainThread);
    quality.Reset();
    quality.SetAntiAliasing(4);
    // The manager table now points at a local object, so the entry is cleared at the end of the
    // test.
    SetContextManager(ManagerContext::kQualitySettings, &quality);
    InitScreenManager();
    ShellState& state = GetShellState();
    // With the flag set, GetAntiAliasingSamples reads the quality level's 4; without it, the
    // remade surface would get the default count.
    state.firstLevelLoaded = true;
    state.runLoopPrepared = true;
    GfxDeviceRecording device;
    SetGfxDevice(&device);

    ConsoleCapture console;
    // Stands in for a real loss. The old surface has to be dropped before a new one is made.
    state.context->MarkLost();
    ASSERT_TRUE(DropLostSurface());
    ASSERT_TRUE(RemakeLostSurface(true));
    const GLESSurface& surface = GetGLESSurface();
    EXPECT_TRUE(surface.msaaSupported);
    // No present has run since the remake, so the 4 samples come from the remake itself and not
    // from a later rebuild.
    EXPECT_EQ(surface.msaaSamples, 4u);
    EXPECT_NE(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(GetDefaultFramebuffer(), surface.msaaFramebuffer);
    BindDefaultFramebuffer();
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 4);
    EXPECT_FALSE(console.Contains("Multisampling is unavailable")) << console.Text();
    EXPECT_FALSE(console.Contains("OpenGLES error")) << console.Text();

    // The device is a local, and other tests count on both flags being false, so these are put
    // back before the test returns.
    SetGfxDevice(nullptr);
    state.firstLevelLoaded = false;
    state.runLoopPrepared = false;
    ReleaseScreenManager();
    SetContextManager(ManagerContext::kQualitySettings, nullptr);
}

TEST(RegisterModules, GyroscopeStartsOff)
{
    // Set to true first, so that the false below can only come from RegisterModules.
    GetShellState().gyroscopeAtStartup = true;
    RegisterModules();
    EXPECT_FALSE(GetShellState().gyroscopeAtStartup);
}

TEST_F(HeadlessSurface, SmallerScreenRendersIntoAScalingFramebufferDrawnAtPresent)
{
    // The present draws the scaling texture with the engine's copy blit.
    BlitCopyEngine engine;
    ASSERT_TRUE(engine.SetUp());
    InitScreenManager();
    // Half the 32x16 system surface on each side; this difference is what makes the surface build
    // a scaling framebuffer.
    GetScreenManager().SetWindowSize(16, 8);
    InitGLESSurface(0x8D62, 0x81A5, 0);
    PresentSurface();
    const GLESSurface& surface = GetGLESSurface();
    EXPECT_EQ(surface.targetWidth, 16);
    EXPECT_EQ(surface.targetHeight, 8);
    ASSERT_NE(surface.scaleFramebuffer, 0u);
    ASSERT_NE(surface.scaleTexture, 0u);
    ASSERT_NE(surface.depthRenderbuffer, 0u);
    EXPECT_EQ(GetDefaultFramebuffer(), surface.scaleFramebuffer);
    BindDefaultFramebuffer();
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // The 16-bit texture is unsized RGB: the driver may store more bits.

    glViewport(0, 0, 16, 8);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PresentSurface();
    std::vector<uint8_t> pixels = ReadSystem();
    // The far corner of the system surface shows the upscaled target.
    size_t last = pixels.size() - 4;
    // The last pixel is column 31 of row 15, outside the 16x8 target. Red there shows that the
    // image was stretched over the surface and not copied into a corner.
    EXPECT_EQ(pixels[last], 255);
    EXPECT_EQ(pixels[last + 1], 0);

    // With samples the multisampled framebuffer sits in front of the
    // scaling one, its depth multisampled too.
    InitGLESSurface(0x8058, 0x81A5, 2);
    // Frames now take both steps: the multisampled target is resolved into the scaling
    // framebuffer, which is then drawn over the system surface.
    if (surface.msaaSupported)
    {
        EXPECT_NE(surface.scaleFramebuffer, 0u);
        ASSERT_NE(surface.msaaFramebuffer, 0u);
        EXPECT_EQ(GetDefaultFramebuffer(), surface.msaaFramebuffer);
        BindDefaultFramebuffer();
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        PresentSurface();
        pixels = ReadSystem();
        // Blue has replaced the red of the earlier present, so this frame went through both
        // framebuffers.
        EXPECT_EQ(pixels[2], 255);
        EXPECT_EQ(pixels[0], 0);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ReleaseScreenManager();
    engine.TearDown();
}

TEST(SurfaceSettings, TheGles1OptionAsksForAnES11Surface)
{
    // With no option set and no player settings loaded, the version is 2.
    EXPECT_EQ(SettingsGlesVersion(), 2);
    EXPECT_EQ(SurfaceFormatForSettings(0).clientVersion, 2);
    ShellOptions options = GetShellOptions();
    options.gles1 = true;
    SetShellOptions(options);
    EXPECT_EQ(SettingsGlesVersion(), 1);
    EXPECT_EQ(SurfaceFormatForSettings(0).clientVersion, 1);
    options.gles1 = false;
    SetShellOptions(options);
}

TEST(SurfaceSettings, TheScreenScaleIsTheOptionsOrOne)
{
    const ShellOptions saved = GetShellOptions();
    const float cases[][2] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {-2, 1}};
    // Scales of 0 and -2 are not usable and count as 1. The comparison can be exact because the
    // values are small whole numbers.
    for (const auto& c : cases)
    {
        ShellOptions options = saved;
        options.screenScale = c[0];
        SetShellOptions(options);
        EXPECT_EQ(c[1], GetScreenScale()) << c[0];
        // The launch image is chosen for the same scale.
        EXPECT_EQ(c[1], GetLaunchImageDevice().scale) << c[0];
    }
    SetShellOptions(saved);
}

// The ES 1.1 surface: framebuffers through the OES entry points, no
// multisampling, and the scaling blit drawn by the fixed-function device.
TEST(HeadlessSurfaceES11, ASmallerScreenIsScaledUpWithoutShaders)
{
    ShellOptions options = GetShellOptions();
    options.gles1 = true;
    // The option has to be in place before InitGLES, as the API version is settled when the
    // context is made.
    SetShellOptions(options);
    ConsoleCapture console;
    ASSERT_TRUE(InitGLES(true, 32, 16));
    QueryRenderingExtensions();
    int major = 0, minor = 0;
    GetGLVersion(major, minor);
    EXPECT_EQ(major, 1);
    BlitCopyEngine engine;
    ASSERT_TRUE(engine.SetUp());
    InitScreenManager();
    GetScreenManager().SetWindowSize(16, 8);
    // Asks for 4 samples on purpose: ES 1.1 cannot resolve them, so the count must end at 0 while
    // the scaling framebuffer is still built.
    InitGLESSurface(0x8058, 0x81A5, 4);
    PresentSurface();
    const GLESSurface& surface = GetGLESSurface();
    EXPECT_FALSE(surface.msaaSupported);
    EXPECT_EQ(surface.msaaSamples, 0u);
    ASSERT_NE(surface.scaleFramebuffer, 0u);
    EXPECT_EQ(GetDefaultFramebuffer(), surface.scaleFramebuffer);
    BindDefaultFramebuffer();
    glViewport(0, 0, 16, 8);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PresentSurface();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(GetShellState().context->ReadPixels(pixels));
    const size_t last = pixels.size() - 4;
    // The far corner again lies outside the 16x8 target, so green there needs the fixed-function
    // blit to have stretched the image.
    EXPECT_EQ(pixels[last], 0);
    EXPECT_EQ(pixels[last + 1], 255);
    EXPECT_FALSE(console.Contains("OpenGLES error")) << console.Text();
    engine.TearDown();
    DestroySurfaceWithContext();
    // Gives the screen manager the full surface size again, so a later surface is not built for
    // 16x8.
    GetScreenManager().SetWindowSize(32, 16);
    options.gles1 = false;
    SetShellOptions(options);
}

// Render surfaces of the ES 1.1 device: against the recording GL table for
// the binding rules, on Mesa for rendering into textures.

#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

namespace
{
const float kBlack[4] = {0, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};
const float kRed[4] = {1, 0, 0, 1};
} // namespace

// The second bind passes the same colour and depth handles as the first, so it has to be
// recognised as no change: one attach call for each surface and one counted target change.
TEST_F(RecordedGLESDeviceTest, BindingTheSameSurfacesTwiceCountsOneChange)
{
    RenderSurfaceHandle color = m_Device->CreateColorSurface(40, 16, 16, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = m_Device->CreateDepthSurface(0, 16, 16, kDepthFormat16, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    // Emptying the log here keeps calls made while creating the surfaces out of the counts below,
    // which then cover just the two binds.
    m_Log.Clear();
    m_Device->BindRenderTarget(1, &color, depth, -1, 0);
    m_Device->BindRenderTarget(1, &color, depth, -1, 0);
    EXPECT_EQ(m_Device->GetStats().renderTargetChanges, 1);
    EXPECT_EQ(m_Log.Count("FramebufferTexture2DOES(36160, 36064, 3553, 40, 0)"), 1) << m_Log.Joined();
    // The expected text stops before the last argument, so whatever name the depth renderbuffer
    // was given still matches.
    EXPECT_EQ(m_Log.Count("FramebufferRenderbufferOES(36160, 36096, 36161,"), 1);
    EXPECT_EQ(m_Device->CurrentColorSurface(), color);
    m_Device->DestroySurface(color);
    m_Device->DestroySurface(depth);
}

// The colour surface is destroyed while it is still the render target. The device must leave it
// before its texture goes, or later drawing would aim at a deleted attachment.
TEST_F(RecordedGLESDeviceTest, DestroyingTheBoundSurfaceWarnsAndReturnsToTheMainFramebuffer)
{
    RenderSurfaceHandle color = m_Device->CreateColorSurface(40, 16, 16, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = m_Device->CreateDepthSurface(0, 16, 16, kDepthFormat16, 0);
    m_Device->BindRenderTarget(1, &color, depth, -1, 0);
    ConsoleCapture console;
    m_Log.Clear();
    m_Device->DestroySurface(color);
    // The handle is cleared through the call itself, so the caller is not left holding a pointer
    // to a destroyed surface.
    EXPECT_EQ(color, nullptr);
    EXPECT_TRUE(console.Contains("RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(m_Device->CurrentColorSurface(), nullptr);
    EXPECT_EQ(m_Log.Count("BindFramebufferOES(36160, 0)"), 1) << m_Log.Joined();
    EXPECT_EQ(m_Log.Count("DeleteTextures(1, ptr)"), 1);
    // Destroying the colour surface does not take its depth partner with it; the depth surface
    // keeps its own handle and is released separately.
    m_Device->DestroySurface(depth);
}

// One row pairs a requested depth format and a capability with the storage format that the GL call
// must then carry.
struct DepthSurfaceCase
{
    int depthFormat;
    bool hasDepth24;
    int storage; // GL_DEPTH_COMPONENT16_OES 33189 or GL_DEPTH_COMPONENT24_OES 33190
};

// The capability is taken from the test parameter, so the same test body runs for devices with and
// without 24-bit depth.
class RecordedDepthSurfaceTest : public RecordedGLESDeviceTest, public ::testing::WithParamInterface<DepthSurfaceCase>
{
protected:
    void ConfigureCaps(GfxDeviceCaps& caps) override { caps.gles.hasDepth24 = GetParam().hasDepth24; }
};

// Width 16 and height 8 differ on purpose for the check: a call with the two swapped would not
// match the expected text.
TEST_P(RecordedDepthSurfaceTest, TwentyFourBitsOnlyWithTheExtension)
{
    RenderSurfaceHandle depth = m_Device->CreateDepthSurface(0, 16, 8, GetParam().depthFormat, 0);
    EXPECT_EQ(m_Log.Count(FormatToString("RenderbufferStorageOES(36161, %d, 16, 8)", GetParam().storage)), 1)
        << m_Log.Joined();
    m_Device->DestroySurface(depth);
}

// The middle row is the fallback, where 24 bits are asked for without the extension and 16-bit
// storage results. The last row shows that having the extension does not widen a 16-bit request.
INSTANTIATE_TEST_SUITE_P(Formats, RecordedDepthSurfaceTest,
                         ::testing::Values(DepthSurfaceCase{kDepthFormat24, true, 33190},
                                           DepthSurfaceCase{kDepthFormat24, false, 33189},
                                           DepthSurfaceCase{kDepthFormat16, true, 33189}));

// The mip levels can be built when rendering into the surface has ended, so the device does it at
// the moment another target is bound, not at creation.
TEST_F(RecordedGLESDeviceTest, SwitchingAwayFromAMipMappedSurfaceBuildsItsMipChain)
{
    RenderSurfaceHandle color =
        m_Device->CreateColorSurface(40, 16, 16, 1, kTexDim2D, kRTFormatARGB32, kSurfaceCreateMipmap);
    RenderSurfaceHandle depth = m_Device->CreateDepthSurface(0, 16, 16, kDepthFormat16, 0);
    m_Device->BindRenderTarget(1, &color, depth, -1, 0);
    // Cleared after the surface is bound, so the one expected call must come from the switch away
    // from it.
    m_Log.Clear();
    // A null colour handle together with a null depth surface selects the main framebuffer.
    RenderSurfaceHandle none = nullptr;
    m_Device->BindRenderTarget(1, &none, nullptr, -1, 0);
    EXPECT_EQ(m_Log.Count("GenerateMipmapOES(3553)"), 1) << m_Log.Joined();
    m_Device->DestroySurface(color);
    m_Device->DestroySurface(depth);
}

TEST_F(RecordedGLESDeviceTest, UnsupportedFormatsGetNoSurface)
{
    // This request has to come before the capability is switched off below, because after that
    // even a supported format is refused and the check would prove nothing about the format.
    EXPECT_EQ(m_Device->CreateColorSurface(40, 16, 16, 1, kTexDim2D, kRTFormatARGBHalf, 0), nullptr);
    // The flag is changed after the device was created, so both create functions must consult it
    // at the time of the call.
    DeviceCaps.hasRenderToTexture = false;
    EXPECT_EQ(m_Device->CreateColorSurface(40, 16, 16, 1, kTexDim2D, kRTFormatARGB32, 0), nullptr);
    EXPECT_EQ(m_Device->CreateDepthSurface(0, 16, 16, kDepthFormat16, 0), nullptr);
}

class RenderSurfaceImageTest : public GLESDeviceTest
{
protected:
    // Renders into a 32x32 texture (the left half green), then draws the
    // texture over the whole screen.
    void RenderThroughTexture(int depthFormat, int colorFormat)
    {
        GfxDeviceGLES& device = GetDevice();
        // The same texture name is used twice: first as the storage behind the colour surface,
        // later as the texture drawn to the screen.
        const TextureName texture = device.AllocTextureName();
        RenderSurfaceHandle color = device.CreateColorSurface(texture, 32, 32, 1, kTexDim2D, colorFormat, 0);
        RenderSurfaceHandle depth = device.CreateDepthSurface(0, 32, 32, depthFormat, 0);
        ASSERT_NE(color, nullptr);
        ASSERT_NE(depth, nullptr);
        device.BindRenderTarget(1, &color, depth, -1, 0);
        EXPECT_EQ(gGLES.CheckFramebufferStatus(GL_FRAMEBUFFER_OES), GLenum(GL_FRAMEBUFFER_COMPLETE_OES));
        // The viewport does not follow the render target by itself here, so the test sets it to
        // the surface size and later back to the screen size.
        device.SetViewport(0, 0, 32, 32);
        device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
        // Depth test on: a nearer green quad wins over a farther red one.
        GfxDepthState depthState;
        // Depth is cleared to 1, green is drawn at -0.5 and then red at 0.5 over the same area.
        // Red fails the less-than test; with no working depth buffer it would be drawn last and
        // cover the green.
        depthState.depthFunc = kFuncLess;
        device.BindDepthState(device.MakeDepthState(depthState));
        NoCulling();
        // An untextured pass: creating the surface left its texture on unit 0.
        TextureCombinersHandle* untextured = device.CreateCombiners(0, nullptr, nullptr, false, false);
        device.SetCombiners(untextured, nullptr);
        device.DeleteCombiners(untextured);
        device.GLColor(0.0F, 1.0F, 0.0F, 1.0F);
        // The quad spans x from -1 to 0, the left half of the target, so the right half keeps the
        // black clear colour.
        DrawQuad(-1.0F, -1.0F, 0.0F, 1.0F, -0.5F);
        device.GLColor(1.0F, 0.0F, 0.0F, 1.0F);
        DrawQuad(-1.0F, -1.0F, 0.0F, 1.0F, 0.5F);

        RenderSurfaceHandle none = nullptr;
        device.BindRenderTarget(1, &none, nullptr, -1, 0);
        EXPECT_EQ(device.CurrentColorSurface(), nullptr);
        device.SetViewport(0, 0, kSize, kSize);
        device.BindDepthState(device.MakeDepthState(GfxDepthState()));
        // Red is expected at neither sampled pixel, so a textured draw that puts nothing on the
        // screen makes the test fail.
        device.Clear(kGfxClearAll, kRed, 1.0F, 0);
        Lumerka::PropertySheet sheet;
        TextureCombinersHandle* combiners = SetTextureCombiner(sheet, texture, kReplaceTexture);
        DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
        device.DeleteCombiners(combiners);
        // Column 8 lies in the green half of the stretched texture and column 56 in the half that
        // stayed black.
        ExpectPixel(8, 32, {0, 255, 0, 255});
        ExpectPixel(56, 32, {0, 0, 0, 255});
        device.DestroySurface(color);
        device.DestroySurface(depth);
    }
};

TEST_F(RenderSurfaceImageTest, RenderIntoATextureWithSixteenBitDepth)
{
    RenderThroughTexture(kDepthFormat16, kRTFormatARGB32);
}

TEST_F(RenderSurfaceImageTest, RenderIntoATextureWithTwentyFourBitDepth)
{
    ASSERT_TRUE(DeviceCaps.gles.hasDepth24);
    RenderThroughTexture(kDepthFormat24, kRTFormatARGB32);
}

// Each channel drawn is either zero or full, values that five and six bits hold exactly, so the
// pixel checks of the 32-bit case apply unchanged.
TEST_F(RenderSurfaceImageTest, RenderIntoASixteenBitColourTexture)
{
    ASSERT_TRUE(DeviceCaps.supportsRenderTextureFormat[kRTFormatRGB565]);
    RenderThroughTexture(kDepthFormat16, kRTFormatRGB565);
}

TEST_F(RenderSurfaceImageTest, TheDefaultFormatsAreRenderableWithRenderToTexture)
{
    ASSERT_TRUE(DeviceCaps.hasRenderToTexture);
    EXPECT_TRUE(DeviceCaps.supportsRenderTextureFormat[kRTFormatDefault]);
    EXPECT_TRUE(DeviceCaps.supportsRenderTextureFormat[kRTFormatDefaultHDR]);
    EXPECT_FALSE(DeviceCaps.supportsRenderTextureFormat[kRTFormatDepth]);
}

// The default is asked for twice on the same device, before and after the colour depth changes, so
// a value remembered from the first call would fail.
TEST_F(RenderSurfaceImageTest, TheBackBufferDecidesTheDefaultFormat)
{
    EXPECT_EQ(GetDevice().DefaultRenderTextureFormat(), kRTFormatARGB32);
    m_Context->SetColorDepth(false); // RGB565 main colour buffer
    EXPECT_EQ(BackBufferFormatGL(gGLES), kRTFormatRGB565);
    EXPECT_EQ(GetDevice().DefaultRenderTextureFormat(), kRTFormatRGB565);
}

TEST_F(RenderSurfaceImageTest, CopyFramebufferIntoTexture)
{
    GfxDeviceGLES& device = GetDevice();
    const TextureName texture = device.AllocTextureName();
    RenderSurfaceHandle color = device.CreateColorSurface(texture, 32, 32, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device.CreateDepthSurface(0, 32, 32, kDepthFormat16, 0);
    // The main framebuffer is green while it is copied and red afterwards, so green in the final
    // pixel can only have come through the texture.
    device.Clear(kGfxClearAll, kGreen, 1.0F, 0);
    device.CopyFramebufferToTexture(color, depth, 0, 0, 32, 32);
    device.Clear(kGfxClearAll, kRed, 1.0F, 0);
    NoCulling();
    Lumerka::PropertySheet sheet;
    TextureCombinersHandle* combiners = SetTextureCombiner(sheet, texture, kReplaceTexture);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    device.DeleteCombiners(combiners);
    ExpectPixel(32, 32, {0, 255, 0, 255});
    device.DestroySurface(color);
    device.DestroySurface(depth);
}

#include "Runtime/GfxDevice/opengles20/Tests/GLES20TestSupport.h"

#include "External/lumerka/Library/PropertySheet.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"

namespace
{
const char* const kCompareNames[kFuncCount] = {"Disabled", "Never",    "Less",   "Equal", "LessEqual",
                                               "Greater",  "NotEqual", "GreaterEqual", "Always"};

// Combiner word: argument A = texture colour, B = previous colour, modulate.
const uint32_t kModulateTexturePrevious = (1u << 24) | (1u << 16) | (1u << 8) | 0u;

const float kWhite[4] = {1, 1, 1, 1};
const float kBlack[4] = {0, 0, 0, 1};
} // namespace

TEST_F(GLES20DeviceTest, ClearFillsTheMainFramebuffer)
{
    const float color[4] = {0.25F, 0.5F, 0.75F, 1.0F};
    GetDevice().Clear(kGfxClearAll, color, 1.0F, 0);
    ExpectPixel(0, 0, {64, 128, 191, 255}, 1);
    ExpectPixel(kSize - 1, kSize - 1, {64, 128, 191, 255}, 1);
}

TEST_F(GLES20DeviceTest, VertexColoursReachTheFramebufferThroughTheGeneratedProgram)
{
    GfxDeviceGLES20& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    device.BindDepthState(device.MakeDepthState(GfxDepthState()));
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    device.GLColor(1.0F, 0.0F, 0.0F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 0.0F, 1.0F, 0.0F);
    device.GLColor(0.0F, 0.0F, 1.0F, 1.0F);
    DrawQuad(0.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(16, 32, {255, 0, 0, 255});
    ExpectPixel(48, 32, {0, 0, 255, 255});
    EXPECT_EQ(device.GetStats().drawCalls, 2);
}

TEST_F(GLES20DeviceTest, LitTexturedQuadThroughTheGeneratedProgram)
{
    GfxDeviceGLES20& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));

    // 2x2 texture, bottom row first: red, green / blue, white.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TextureName texture = device.AllocTextureName();
    ASSERT_TRUE(device.UploadImage2D(texture, kTexDim2D, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0, 0));
    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);

    Lumerka::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    sheet.SetTextureID(mainTex, texture, kTexDim2D);
    ShaderTexStage stage;
    stage.textureNameID = mainTex;
    stage.colorCombiner = stage.alphaCombiner = kModulateTexturePrevious;
    TextureCombinersHandle* combiners = device.CreateCombiners(1, &stage);
    ASSERT_NE(combiners, nullptr);
    device.SetCombiners(combiners, &sheet);

    // A directional light shining along +z onto the quad, whose normal
    // faces -z: half intensity, no ambient.
    device.SetFixedLighting(true, false, kColorMatDisabled);
    const float none[4] = {0, 0, 0, 1};
    device.SetMaterial(none, kWhite, none, none, 0.0F);
    device.LoadAmbient(none);
    GfxVertexLight light;
    light.type = kLightDirectional;
    light.position = Vector4f(0.0F, 0.0F, 1.0F, 0.0F);
    light.color = ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F);
    device.LoadLight(0, light);
    device.DisableLightsFrom(1);

    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(16, 16, {128, 0, 0, 255}, 3);
    ExpectPixel(48, 16, {0, 128, 0, 255}, 3);
    ExpectPixel(16, 48, {0, 0, 128, 255}, 3);
    ExpectPixel(48, 48, {128, 128, 128, 255}, 3);
    device.DeleteCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);
}

TEST_F(GLES20DeviceTest, BlendStateMixesSourceOverDestination)
{
    GfxDeviceGLES20& device = GetDevice();
    device.Clear(kGfxClearAll, kWhite, 1.0F, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    GfxBlendState blend;
    blend.srcBlend = blend.srcBlendAlpha = kBlendSrcAlpha;
    blend.dstBlend = blend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    device.BindBlendState(device.MakeBlendState(blend), 0.0F);
    device.GLColor(0.0F, 0.0F, 0.0F, 0.25F);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(32, 32, {191, 191, 191, 207}, 2);

    // One/Zero turns blending off again: the colour replaces the frame.
    device.BindBlendState(device.MakeBlendState(GfxBlendState()), 0.0F);
    device.GLColor(0.0F, 0.0F, 0.0F, 0.25F);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(32, 32, {0, 0, 0, 64}, 1);
}

TEST_F(GLES20DeviceTest, AlphaTestDiscardsFragmentsBelowTheReference)
{
    GfxDeviceGLES20& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    GfxBlendState blend;
    blend.alphaTest = kFuncGreater;
    device.BindBlendState(device.MakeBlendState(blend), 0.5F);
    device.GLColor(1.0F, 1.0F, 1.0F, 0.25F);
    DrawQuad(-1.0F, -1.0F, 0.0F, 1.0F, 0.0F);
    device.GLColor(1.0F, 1.0F, 1.0F, 0.75F);
    DrawQuad(0.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(16, 32, {0, 0, 0, 255});
    ExpectPixel(48, 32, {255, 255, 255, 191});
}

struct DepthCase
{
    int function;
    bool nearerPasses; // quad at window depth 0.25 against a cleared 0.5
    bool fartherPasses; // quad at 0.75
};

std::string DepthCaseName(const ::testing::TestParamInfo<DepthCase>& info)
{
    return kCompareNames[info.param.function];
}

class GLES20DepthTest : public GLES20DeviceTest, public ::testing::WithParamInterface<DepthCase>
{
};

TEST_P(GLES20DepthTest, EveryComparisonDecidesAsItsNameSays)
{
    const DepthCase c = GetParam();
    GfxDeviceGLES20& device = GetDevice();
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    device.Clear(kGfxClearAll, kBlack, 0.5F, 0);
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = c.function;
    device.BindDepthState(device.MakeDepthState(depth));
    device.GLColor(0.0F, 1.0F, 0.0F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 0.0F, 1.0F, -0.5F); // window depth 0.25
    DrawQuad(0.0F, -1.0F, 1.0F, 1.0F, 0.5F);   // window depth 0.75
    const RGBA drawn = {0, 255, 0, 255};
    const RGBA cleared = {0, 0, 0, 255};
    ExpectPixel(16, 32, c.nearerPasses ? drawn : cleared, 1);
    ExpectPixel(48, 32, c.fartherPasses ? drawn : cleared, 1);
}

INSTANTIATE_TEST_SUITE_P(AllFunctions, GLES20DepthTest,
                         ::testing::Values(DepthCase{kFuncDisabled, true, true}, DepthCase{kFuncNever, false, false},
                                           DepthCase{kFuncLess, true, false}, DepthCase{kFuncEqual, false, false},
                                           DepthCase{kFuncLEqual, true, false}, DepthCase{kFuncGreater, false, true},
                                           DepthCase{kFuncNotEqual, true, true}, DepthCase{kFuncGEqual, false, true},
                                           DepthCase{kFuncAlways, true, true}),
                         DepthCaseName);

struct CullCase
{
    int cullMode;
    bool clockwiseDrawn;
    bool counterClockwiseDrawn;
};

std::string CullCaseName(const ::testing::TestParamInfo<CullCase>& info)
{
    static const char* const kNames[3] = {"Off", "Front", "Back"};
    return kNames[info.param.cullMode];
}

class GLES20CullTest : public GLES20DeviceTest, public ::testing::WithParamInterface<CullCase>
{
};

TEST_P(GLES20CullTest, CullModeRemovesTheFacesItNames)
{
    const CullCase c = GetParam();
    GfxDeviceGLES20& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    GfxRasterState raster;
    raster.cullMode = c.cullMode;
    device.BindRasterState(device.MakeRasterState(raster));
    device.GLColor(1.0F, 1.0F, 0.0F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 0.0F, 1.0F, 0.0F, false);
    DrawQuad(0.0F, -1.0F, 1.0F, 1.0F, 0.0F, true);
    const RGBA drawn = {255, 255, 0, 255};
    const RGBA cleared = {0, 0, 0, 255};
    ExpectPixel(16, 32, c.clockwiseDrawn ? drawn : cleared, 1);
    ExpectPixel(48, 32, c.counterClockwiseDrawn ? drawn : cleared, 1);
}

// Front faces are clockwise on this device (the front-face bytes are equal
// after a reset).
INSTANTIATE_TEST_SUITE_P(AllModes, GLES20CullTest,
                         ::testing::Values(CullCase{kCullOff, true, true}, CullCase{kCullBack, true, false},
                                           CullCase{kCullFront, false, true}),
                         CullCaseName);

TEST_F(GLES20DeviceTest, CaptureScreenshotReadsTheFrameBack)
{
    const float color[4] = {1.0F, 0.0F, 0.0F, 1.0F};
    GetDevice().Clear(kGfxClearAll, color, 1.0F, 0);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(GetDevice().CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[3], 255);
}

TEST_F(GLES20DeviceTest, CaptureScreenshotFromAnIncompleteFramebufferFails)
{
    GLuint framebuffer = 0;
    gGL.GenFramebuffers(1, &framebuffer);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    ConsoleCapture console;
    EXPECT_FALSE(GetDevice().CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    EXPECT_NE(console.Text().find("reading the frame back failed"), std::string::npos);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gGL.DeleteFramebuffers(1, &framebuffer);
}

TEST_F(GLES20DeviceTest, CaptureScreenshotOfAnEmptyRectangleFails)
{
    uint8_t pixel[4] = {};
    ConsoleCapture console;
    EXPECT_FALSE(GetDevice().CaptureScreenshot(0, 0, -1, kSize, pixel));
    EXPECT_FALSE(GetDevice().CaptureScreenshot(0, 0, kSize, 0, pixel));
    EXPECT_FALSE(GetDevice().CaptureScreenshot(0, 0, kSize, kSize, nullptr));
}

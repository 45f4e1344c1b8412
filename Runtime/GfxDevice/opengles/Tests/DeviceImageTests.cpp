// The ES 1.1 device drawing for real on Mesa's ES 1.1: the frames the ES 2.0
// device's image tests expect, through the fixed-function pipeline.

#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
const char* const kCompareNames[kFuncCount] = {"Disabled", "Never",    "Less",   "Equal", "LessEqual",
                                               "Greater",  "NotEqual", "GreaterEqual", "Always"};
const float kWhite[4] = {1, 1, 1, 1};
const float kBlack[4] = {0, 0, 0, 1};
const float kNone[4] = {0, 0, 0, 1};
} // namespace

TEST_F(GLESDeviceTest, TheFactoryBuildsTheFixedFunctionDevice)
{
    EXPECT_EQ(GetDevice().GetRenderer(), kGfxRendererOpenGLES);
    EXPECT_NE(DeviceCaps.versionString.find("OpenGL ES-CM 1."), std::string::npos) << DeviceCaps.versionString;
    EXPECT_FALSE(GetDevice().HasActiveShader());
    EXPECT_GE(DeviceCaps.maxTexUnits, 2);
}

TEST_F(GLESDeviceTest, ClearFillsTheMainFramebuffer)
{
    const float color[4] = {0.25F, 0.5F, 0.75F, 1.0F};
    GetDevice().Clear(kGfxClearAll, color, 1.0F, 0);
    ExpectPixel(0, 0, {64, 128, 191, 255}, 1);
    ExpectPixel(kSize - 1, kSize - 1, {64, 128, 191, 255}, 1);
}

TEST_F(GLESDeviceTest, VertexColoursReachTheFramebuffer)
{
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    device.BindDepthState(device.MakeDepthState(GfxDepthState()));
    NoCulling();
    device.GLColor(1.0F, 0.0F, 0.0F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 0.0F, 1.0F, 0.0F);
    device.GLColor(0.0F, 0.0F, 1.0F, 1.0F);
    DrawQuad(0.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(16, 32, {255, 0, 0, 255});
    ExpectPixel(48, 32, {0, 0, 255, 255});
    EXPECT_EQ(device.GetStats().drawCalls, 2);
}

TEST_F(GLESDeviceTest, LitTexturedQuadThroughTheCombiners)
{
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
    const TextureName texture = UploadQuadrantTexture();
    Lumerka::PropertySheet sheet;
    TextureCombinersHandle* combiners = SetTextureCombiner(sheet, texture, kModulateTexturePrevious);
    ASSERT_NE(combiners, nullptr);

    // A directional light shining along +z onto the quad, whose normal
    // faces -z: half intensity, no ambient.
    device.SetFixedLighting(true, false, kColorMatDisabled);
    device.SetMaterial(kNone, kWhite, kNone, kNone, 0.0F);
    device.LoadAmbient(kNone);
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

struct CombinerImageCase
{
    const char* name;
    uint32_t colorWord;
    bool useConstant;
    RGBA red, white; // the red (bottom left) and white (top right) texels' results
};

class GLESCombinerImageTest : public GLESDeviceTest, public ::testing::WithParamInterface<CombinerImageCase>
{
};

// The quadrant texture combined with a vertex colour of mid grey (or white
// for dot-3) and a constant colour of (0.25, 0.5, 0.75, 0.25).
TEST_P(GLESCombinerImageTest, TheWordDecidesThePixel)
{
    const CombinerImageCase c = GetParam();
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
    const TextureName texture = UploadQuadrantTexture();
    m_UseConstant = c.useConstant;
    m_Constant = Vector4f(0.25F, 0.5F, 0.75F, 0.25F);
    Lumerka::PropertySheet sheet;
    const uint32_t alphaWord = kReplaceTexture;
    TextureCombinersHandle* combiners = SetTextureCombiner(sheet, texture, c.colorWord, alphaWord);
    ASSERT_NE(combiners, nullptr);
    const bool dot3 = CombinerIsDot3(c.colorWord);
    device.GLColor(dot3 ? 1.0F : 0.5F, dot3 ? 1.0F : 0.5F, dot3 ? 1.0F : 0.5F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(16, 16, c.red, 3);
    ExpectPixel(48, 48, c.white, 3);
    device.DeleteCombiners(combiners);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, GLESCombinerImageTest,
    ::testing::Values(
        CombinerImageCase{"Modulate", kModulateTexturePrevious, false, {128, 0, 0, 255}, {128, 128, 128, 255}},
        CombinerImageCase{"Add",
                          MakeCombinerWord(kCombinerAdd, kCombinerSourceTexture, 0, kCombinerSourcePrimary, 0),
                          false, {255, 128, 128, 255}, {255, 255, 255, 255}},
        CombinerImageCase{"InterpolateByConstantAlpha",
                          MakeCombinerBlendWord(kCombinerBlendInterpolate, kCombinerSourceTexture, 0,
                                                kCombinerSourcePrimary, 0, kCombinerSourceConstant, false),
                          true, {159, 96, 96, 255}, {159, 159, 159, 255}},
        CombinerImageCase{"Dot3",
                          MakeCombinerWord(kCombinerDot3, kCombinerSourceTexture, 0, kCombinerSourcePrimary, 0),
                          false, {0, 0, 0, 255}, {255, 255, 255, 255}},
        CombinerImageCase{"ConstantColour",
                          MakeCombinerWord(kCombinerReplace, kCombinerSourceConstant, 0, kCombinerSourcePrevious, 0),
                          true, {64, 128, 191, 255}, {64, 128, 191, 255}},
        CombinerImageCase{"ModulateScaledByTwo",
                          MakeCombinerWord(kCombinerModulate, kCombinerSourceTexture, 0, kCombinerSourcePrimary, 0, 2),
                          false, {255, 0, 0, 255}, {255, 255, 255, 255}},
        CombinerImageCase{"OneMinusTexture",
                          MakeCombinerWord(kCombinerReplace, kCombinerSourceTexture, kCombinerModifierOneMinusColor,
                                           kCombinerSourcePrevious, 0),
                          false, {0, 255, 255, 255}, {0, 0, 0, 255}}),
    [](const ::testing::TestParamInfo<CombinerImageCase>& info) { return std::string(info.param.name); });

TEST_F(GLESDeviceTest, BlendStateMixesSourceOverDestination)
{
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kWhite, 1.0F, 0);
    NoCulling();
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

TEST_F(GLESDeviceTest, AlphaTestDiscardsFragmentsBelowTheReference)
{
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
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

class GLESDepthTest : public GLESDeviceTest, public ::testing::WithParamInterface<DepthCase>
{
};

TEST_P(GLESDepthTest, EveryComparisonDecidesAsItsNameSays)
{
    const DepthCase c = GetParam();
    GfxDeviceGLES& device = GetDevice();
    NoCulling();
    device.Clear(kGfxClearAll, kBlack, 0.5F, 0);
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = c.function;
    device.BindDepthState(device.MakeDepthState(depth));
    device.GLColor(0.0F, 1.0F, 0.0F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 0.0F, 1.0F, -0.5F);
    DrawQuad(0.0F, -1.0F, 1.0F, 1.0F, 0.5F);
    const RGBA drawn = {0, 255, 0, 255};
    const RGBA cleared = {0, 0, 0, 255};
    ExpectPixel(16, 32, c.nearerPasses ? drawn : cleared, 1);
    ExpectPixel(48, 32, c.fartherPasses ? drawn : cleared, 1);
}

INSTANTIATE_TEST_SUITE_P(AllFunctions, GLESDepthTest,
                         ::testing::Values(DepthCase{kFuncDisabled, true, true}, DepthCase{kFuncNever, false, false},
                                           DepthCase{kFuncLess, true, false}, DepthCase{kFuncEqual, false, false},
                                           DepthCase{kFuncLEqual, true, false}, DepthCase{kFuncGreater, false, true},
                                           DepthCase{kFuncNotEqual, true, true}, DepthCase{kFuncGEqual, false, true},
                                           DepthCase{kFuncAlways, true, true}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             return std::string(kCompareNames[info.param.function]);
                         });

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

class GLESCullTest : public GLESDeviceTest, public ::testing::WithParamInterface<CullCase>
{
};

TEST_P(GLESCullTest, CullModeRemovesTheFacesItNames)
{
    const CullCase c = GetParam();
    GfxDeviceGLES& device = GetDevice();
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

// Front faces are clockwise on this engine.
INSTANTIATE_TEST_SUITE_P(AllModes, GLESCullTest,
                         ::testing::Values(CullCase{kCullOff, true, true}, CullCase{kCullBack, true, false},
                                           CullCase{kCullFront, false, true}),
                         CullCaseName);

TEST_F(GLESDeviceTest, LinearFogMixesTheFogColourByEyeDistance)
{
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
    GfxDepthState noDepth;
    noDepth.depthFunc = kFuncDisabled;
    device.BindDepthState(device.MakeDepthState(noDepth));
    FogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBAf(0.0F, 0.0F, 1.0F, 1.0F);
    fog.start = 0.0F;
    fog.end = 2.0F;
    device.FogOn(fog);
    device.GLColor(1.0F, 1.0F, 1.0F, 1.0F);
    // Eye distance 0.5: three quarters of the white remain.
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.5F);
    ExpectPixel(32, 32, {191, 191, 255, 255}, 4);
    device.FogOff();
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.5F);
    ExpectPixel(32, 32, {255, 255, 255, 255}, 1);
}

struct TexGenCase
{
    const char* name;
    int texGen;
};

class GLESTexGenTest : public GLESDeviceTest, public ::testing::WithParamInterface<TexGenCase>
{
};

// The quadrant texture reached through generated coordinates: from the
// normals for the sphere map (x, y of the eye normal scaled into 0..1), from
// the positions through the texture matrix for eye-linear.
TEST_P(GLESTexGenTest, GeneratedCoordinatesSampleTheQuadrants)
{
    const TexGenCase c = GetParam();
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
    const TextureName texture = UploadQuadrantTexture();
    Lumerka::PropertySheet sheet;
    TextureCombinersHandle* combiners = SetTextureCombiner(sheet, texture, kReplaceTexture);
    ASSERT_NE(combiners, nullptr);
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(0.5F, 0.5F, 1.0F));
    matrix.SetPosition(Vector3f(0.5F, 0.5F, 0.0F));
    const bool sphere = c.texGen == kTexGenSphereMap;
    device.SetTextureTransform(0, kTexDim2D, c.texGen, sphere, matrix.GetPtr());
    EXPECT_EQ(device.AnyTexGenNeedsNormal(), sphere);
    EXPECT_EQ(device.AnyTexGenNeedsPosition(), !sphere);

    const float xs[6] = {-1, 1, 1, -1, 1, -1}, ys[6] = {-1, 1, -1, -1, 1, 1};
    device.GLBegin(kPrimitiveTriangles);
    for (int i = 0; i < 6; ++i)
    {
        device.GLTexCoord(0.9F, 0.9F, 0.0F); // ignored: the coordinates are generated
        device.GLNormal(xs[i], ys[i], -0.5F);
        device.GLVertex(xs[i], ys[i], 0.0F);
    }
    device.GLEnd();
    ExpectPixel(16, 16, {255, 0, 0, 255}, 3);
    ExpectPixel(48, 16, {0, 255, 0, 255}, 3);
    ExpectPixel(16, 48, {0, 0, 255, 255}, 3);
    ExpectPixel(48, 48, {255, 255, 255, 255}, 3);
    device.DeleteCombiners(combiners);
}

INSTANTIATE_TEST_SUITE_P(Modes, GLESTexGenTest,
                         ::testing::Values(TexGenCase{"SphereMap", kTexGenSphereMap},
                                           TexGenCase{"EyeLinear", kTexGenEyeLinear}),
                         [](const ::testing::TestParamInfo<TexGenCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GLESDeviceTest, ImmediateStripsQuadsAndLines)
{
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
    // Left third: a strip; middle third: a quad; a red line across the top.
    device.GLColor(0.0F, 1.0F, 0.0F, 1.0F);
    device.GLBegin(kPrimitiveTriangleStripDeprecated);
    device.GLVertex(-1.0F, -1.0F, 0.0F);
    device.GLVertex(-1.0F, 0.5F, 0.0F);
    device.GLVertex(-0.34F, -1.0F, 0.0F);
    device.GLVertex(-0.34F, 0.5F, 0.0F);
    device.GLEnd();
    device.GLColor(0.0F, 0.0F, 1.0F, 1.0F);
    device.GLBegin(kPrimitiveQuads);
    device.GLVertex(-0.32F, -1.0F, 0.0F);
    device.GLVertex(-0.32F, 0.5F, 0.0F);
    device.GLVertex(0.32F, 0.5F, 0.0F);
    device.GLVertex(0.32F, -1.0F, 0.0F);
    device.GLEnd();
    device.GLColor(1.0F, 0.0F, 0.0F, 1.0F);
    device.GLBegin(kPrimitiveLines);
    const float y = (56.5F / kSize) * 2.0F - 1.0F;
    device.GLVertex(-1.0F, y, 0.0F);
    device.GLVertex(1.0F, y, 0.0F);
    device.GLEnd();
    ExpectPixel(10, 20, {0, 255, 0, 255});
    ExpectPixel(32, 20, {0, 0, 255, 255});
    ExpectPixel(56, 20, {0, 0, 0, 255});
    ExpectPixel(32, 56, {255, 0, 0, 255});
    ExpectPixel(32, 50, {0, 0, 0, 255});
    EXPECT_EQ(device.GetStats().drawCalls, 3);
}

// A strip longer than one immediate draw: the triangles across the split
// (between vertex columns 125 and 126, x -0.75 to -0.5) are drawn, and with
// back faces culled the rest of the strip keeps its front-facing winding.
TEST_F(GLESDeviceTest, ALongStripKeepsTheTrianglesAcrossTheSplit)
{
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    GfxRasterState cullBack;
    device.BindRasterState(device.MakeRasterState(cullBack));
    device.GLColor(1.0F, 1.0F, 1.0F, 1.0F);
    device.GLBegin(kPrimitiveTriangleStripDeprecated);
    for (int v = 0; v < 300; ++v)
    {
        const int column = v / 2;
        const float x = column < 126 ? -1.0F + float(column) * 0.002F : -0.5F + float(column - 126) * 0.0625F;
        device.GLVertex(x, (v & 1) ? 1.0F : -1.0F, 0.0F);
    }
    device.GLEnd();
    EXPECT_EQ(device.GetStats().drawCalls, 2);
    ExpectPixel(12, 32, {255, 255, 255, 255});
    ExpectPixel(40, 32, {255, 255, 255, 255});
}

TEST_F(GLESDeviceTest, CaptureScreenshotReadsTheFrameBack)
{
    const float color[4] = {1.0F, 0.0F, 0.0F, 1.0F};
    GetDevice().Clear(kGfxClearAll, color, 1.0F, 0);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(GetDevice().CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[3], 255);
}

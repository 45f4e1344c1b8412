// What both OpenGL ES devices do the same way, against each on the headless
// Mesa context: one table of devices, the same tests.

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "External/lumerka/Library/PropertySheet.h"
#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/GfxDevice/CombinerWord.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengl/GLApi.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
const float kWhite[4] = {1.0F, 1.0F, 1.0F, 1.0F};
const float kBlack[4] = {0.0F, 0.0F, 0.0F, 1.0F};
const char* const kCompareNames[kFuncCount] = {"Disabled", "Never",    "Less",   "Equal", "LessEqual",
                                               "Greater",  "NotEqual", "GreaterEqual", "Always"};

// The table of devices: the context's client version (1 builds the ES 1.1
// device, 2 the ES 2.0 one).
const int kDevices[] = {1, 2};

std::string DeviceName(int version)
{
    return version == 1 ? "ES11" : "ES20";
}

// A device of the table (the version given by the parameter) on the
// headless context.
template <class Param> class DeviceTableTest : public HeadlessDeviceTest, public ::testing::WithParamInterface<Param>
{
protected:
    int ClientVersion() const override { return VersionOf(this->GetParam()); }
    GfxDeviceGL& Device() { return static_cast<GfxDeviceGL&>(GetDevice()); }

    void NoCulling()
    {
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        Device().BindRasterState(Device().MakeRasterState(noCull));
    }

private:
    static int VersionOf(int version) { return version; }
    template <class Case> static int VersionOf(const std::tuple<int, Case>& param) { return std::get<0>(param); }
};

class SharedDeviceTest : public DeviceTableTest<int>
{
};

// Depth tests: a quad at window depth 0.25 and one at 0.75 against a cleared 0.5.
struct DepthCase
{
    int function;
    bool nearerPasses;
    bool fartherPasses;
};
const DepthCase kDepthCases[] = {
    {kFuncDisabled, true, true}, {kFuncNever, false, false},   {kFuncLess, true, false},
    {kFuncEqual, false, false},  {kFuncLEqual, true, false},   {kFuncGreater, false, true},
    {kFuncNotEqual, true, true}, {kFuncGEqual, false, true},   {kFuncAlways, true, true},
};
class SharedDepthTest : public DeviceTableTest<std::tuple<int, DepthCase>>
{
};

// Culling: a clockwise quad on the left, a counter-clockwise one on the
// right. Front faces are clockwise on this engine.
struct CullCase
{
    int cullMode;
    bool clockwiseDrawn;
    bool counterClockwiseDrawn;
};
const CullCase kCullCases[] = {{kCullOff, true, true}, {kCullBack, true, false}, {kCullFront, false, true}};
class SharedCullTest : public DeviceTableTest<std::tuple<int, CullCase>>
{
};
} // namespace

namespace
{
std::string DeviceCaseName(const ::testing::TestParamInfo<int>& info)
{
    return DeviceName(info.param);
}

std::string DepthCaseName(const ::testing::TestParamInfo<std::tuple<int, DepthCase>>& info)
{
    return DeviceName(std::get<0>(info.param)) + "_" + kCompareNames[std::get<1>(info.param).function];
}

std::string CullCaseName(const ::testing::TestParamInfo<std::tuple<int, CullCase>>& info)
{
    static const char* const kNames[3] = {"Off", "Front", "Back"};
    return DeviceName(std::get<0>(info.param)) + "_" + kNames[std::get<1>(info.param).cullMode];
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Devices, SharedDeviceTest, ::testing::ValuesIn(kDevices), DeviceCaseName);
INSTANTIATE_TEST_SUITE_P(Devices, SharedDepthTest,
                         ::testing::Combine(::testing::ValuesIn(kDevices), ::testing::ValuesIn(kDepthCases)),
                         DepthCaseName);
INSTANTIATE_TEST_SUITE_P(Devices, SharedCullTest,
                         ::testing::Combine(::testing::ValuesIn(kDevices), ::testing::ValuesIn(kCullCases)),
                         CullCaseName);

TEST_P(SharedDeviceTest, TheFactoryBuildsTheDeviceOfTheContext)
{
    EXPECT_EQ(Device().GetRenderer(), GetParam() == 1 ? kGfxRendererOpenGLES : kGfxRendererOpenGLES20);
}

TEST_P(SharedDeviceTest, ClearFillsTheMainFramebuffer)
{
    const float color[4] = {0.25F, 0.5F, 0.75F, 1.0F};
    Device().Clear(kGfxClearAll, color, 1.0F, 0);
    ExpectPixel(0, 0, {64, 128, 191, 255}, 1);
    ExpectPixel(kSize - 1, kSize - 1, {64, 128, 191, 255}, 1);
}

TEST_P(SharedDeviceTest, VertexColoursReachTheFramebuffer)
{
    GfxDeviceGL& device = Device();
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

// The fixed-function path of each device (combiners on ES 1.1, a generated
// program on ES 2.0): a 2x2 texture (bottom row red, green; top row blue,
// white) modulated by a directional light shining along +z onto the quad,
// whose normal faces -z: half intensity, no ambient.
TEST_P(SharedDeviceTest, LitTexturedQuadThroughTheFixedFunctionPath)
{
    GfxDeviceGL& device = Device();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TextureName texture = device.AllocTextureName();
    ASSERT_TRUE(device.UploadImage2D(texture, kTexDim2D, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0, 0));
    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);

    Lumerka::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    sheet.SetTextureID(mainTex, texture, kTexDim2D);
    ShaderTexStage stage;
    stage.textureNameID = mainTex;
    stage.colorCombiner = stage.alphaCombiner =
        MakeCombinerWord(kCombinerModulate, kCombinerSourceTexture, 0, kCombinerSourcePrevious, 0);
    TextureCombinersHandle* combiners = device.CreateCombiners(1, &stage, nullptr, false, false);
    ASSERT_NE(combiners, nullptr);
    device.SetCombiners(combiners, &sheet);

    const float none[4] = {0, 0, 0, 1};
    device.SetFixedLighting(true, false, kColorMatDisabled);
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

TEST_P(SharedDeviceTest, BlendStateMixesSourceOverDestination)
{
    GfxDeviceGL& device = Device();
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

TEST_P(SharedDeviceTest, AlphaTestDiscardsFragmentsBelowTheReference)
{
    GfxDeviceGL& device = Device();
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

TEST_P(SharedDepthTest, EveryComparisonDecidesAsItsNameSays)
{
    const DepthCase c = std::get<1>(GetParam());
    GfxDeviceGL& device = Device();
    NoCulling();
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

TEST_P(SharedCullTest, CullModeRemovesTheFacesItNames)
{
    const CullCase c = std::get<1>(GetParam());
    GfxDeviceGL& device = Device();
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

TEST_P(SharedDeviceTest, CaptureScreenshotReadsTheFrameBack)
{
    const float color[4] = {1.0F, 0.0F, 0.0F, 1.0F};
    Device().Clear(kGfxClearAll, color, 1.0F, 0);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(Device().CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[3], 255);
}

TEST_P(SharedDeviceTest, CaptureScreenshotFromAnIncompleteFramebufferFails)
{
    GLApi& gl = Device().GetGLApi();
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    ConsoleCapture console;
    EXPECT_FALSE(Device().CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
    EXPECT_TRUE(console.Contains("reading the frame back failed")) << console.Text();
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &framebuffer);
}

TEST_P(SharedDeviceTest, CaptureScreenshotOfAnEmptyRectangleFails)
{
    uint8_t pixel[4] = {};
    ConsoleCapture console;
    EXPECT_FALSE(Device().CaptureScreenshot(0, 0, -1, kSize, pixel));
    EXPECT_FALSE(Device().CaptureScreenshot(0, 0, kSize, 0, pixel));
    EXPECT_FALSE(Device().CaptureScreenshot(0, 0, kSize, kSize, nullptr));
}

// A reset (as after a context rebuild) leaves GL's depth state unknown: the
// depth object bound before it must reach GL again when bound once more,
// not be skipped as already current.
TEST_P(SharedDeviceTest, AResetForgetsTheBoundDepthObject)
{
    GfxDeviceGL& device = Device();
    NoCulling();
    GfxDepthState lessDesc;
    lessDesc.depthFunc = kFuncLess;
    DeviceDepthState* less = device.MakeDepthState(lessDesc);
    device.BindDepthState(less);

    device.InvalidateState();
    // What the reset stands for: GL holds something else now.
    device.GetGLApi().Enable(GL_DEPTH_TEST);
    device.GetGLApi().DepthFunc(GL_NEVER);
    device.BindDepthState(less);

    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    device.GLColor(0.0F, 1.0F, 0.0F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(32, 32, {0, 255, 0, 255});
}

// A triangle strip longer than one immediate-mode piece: the triangles
// across the split (between the last column of the first piece and the first
// of the next, x -0.75 to -0.5) are drawn, and with back faces culled the
// rest of the strip keeps its front-facing winding.
TEST_P(SharedDeviceTest, ALongStripKeepsTheTrianglesAcrossTheSplit)
{
    GfxDeviceGL& device = Device();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    device.BindRasterState(device.MakeRasterState(GfxRasterState()));
    device.BindDepthState(device.MakeDepthState(GfxDepthState()));
    device.GLColor(1.0F, 1.0F, 1.0F, 1.0F);
    const int splitColumn = device.GetImmediateFlushVertices() / 2;
    const int vertices = device.GetImmediateFlushVertices() + 48;
    device.GLBegin(kPrimitiveTriangleStripDeprecated);
    for (int v = 0; v < vertices; ++v)
    {
        const int column = v / 2;
        const float x = column < splitColumn ? -1.0F + float(column) * 0.25F / float(splitColumn - 1)
                                             : -0.5F + float(column - splitColumn) * 0.0625F;
        device.GLVertex(x, (v & 1) ? 1.0F : -1.0F, 0.0F);
    }
    device.GLEnd();
    EXPECT_EQ(device.GetStats().drawCalls, 2);
    ExpectPixel(12, 32, {255, 255, 255, 255});
    ExpectPixel(40, 32, {255, 255, 255, 255});
}

// A NaN colour component is drawn as 0 (its conversion to a byte would be
// undefined); the others as given, clamped.
TEST_P(SharedDeviceTest, ANaNColourComponentIsDrawnAsZero)
{
    GfxDeviceGL& device = Device();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
    device.BindDepthState(device.MakeDepthState(GfxDepthState()));
    device.GLColor(std::numeric_limits<float>::quiet_NaN(), 2.0F, -1.0F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(32, 32, {0, 255, 0, 255});
}

// The ES 1.1 device drawing for real on Mesa's ES 1.1: what only the
// fixed-function pipeline draws (combiners, fog, generated coordinates). What
// both devices draw the same way is tested on both in opengl/Tests.

#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Draws small shapes with the real ES 1.1 device and checks single pixels, after two tests of the
// device's type and capability table. An image test clears to kBlack, turns culling off, sets the
// state under test, draws in immediate mode or with DrawQuad, and then compares pixels chosen well
// inside the shapes. The textured tests upload the four-colour quadrant texture and bind it
// through a property sheet and a combiner handle, which must live until drawing is done and is
// then deleted. Expected colours follow from the fixed-function formulas, so a change of vertex
// colour, constant or fog range means working them out again.
const float kBlack[4] = {0, 0, 0, 1};
} // namespace

TEST_F(GLESDeviceTest, TheFactoryBuildsTheFixedFunctionDevice)
{
    // GetDevice casts without a check, so this value is what shows that the cast to GfxDeviceGLES
    // is right.
    EXPECT_EQ(GetDevice().GetRenderer(), kGfxRendererOpenGLES);
    // "ES-CM" marks the Common profile of ES 1.x; a later context reports its version without the
    // "-CM".
    EXPECT_NE(DeviceCaps.versionString.find("OpenGL ES-CM 1."), std::string::npos) << DeviceCaps.versionString;
    EXPECT_FALSE(GetDevice().HasActiveShader());
    EXPECT_GE(DeviceCaps.maxTexUnits, 2);
}

// The capabilities this device fills from constants and from extensions.
TEST_F(GLESDeviceTest, TheCapabilitiesFollowTheFixedFunctionDevicesTable)
{
    EXPECT_TRUE(DeviceCaps.forwardShadowSwitch);
    EXPECT_FALSE(DeviceCaps.hasShadows);
    EXPECT_FALSE(DeviceCaps.hasVertexPrograms);
    // Either extension name is enough for the ATC formats. The expectation is queried at run time
    // because it depends on the driver, whereas the first three formats in the table are refused
    // on any driver.
    const bool atc =
        QueryGLExtension("GL_AMD_compressed_ATC_texture") || QueryGLExtension("GL_ATI_texture_compression_atitc");
    struct Case
    {
        int format;
        bool supported;
    };
    const Case cases[] = {
        {kTexFormatARGB32, false}, {kTexFormatRGB24Alias, false}, {kTexFormatAlpha16, false},
        {kTexFormatATC_RGB4, atc}, {kTexFormatATC_RGBA8, atc},
        {kTexFormatETC_RGB4, QueryGLExtension("GL_OES_compressed_ETC1_RGB8_texture")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.supported, DeviceCaps.supportsTextureFormat[c.format]) << "format " << c.format;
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
    // Both constant members must be set before SetTextureCombiner, which copies them into the
    // stage it builds.
    m_UseConstant = c.useConstant;
    m_Constant = Vector4f(0.25F, 0.5F, 0.75F, 0.25F);
    Lumerka::PropertySheet sheet;
    // The texels are all opaque, so outside dot-3 replacing alpha with the texture's gives 255
    // whatever the colour word does.
    const uint32_t alphaWord = kReplaceTexture;
    TextureCombinersHandle* combiners = SetTextureCombiner(sheet, texture, c.colorWord, alphaWord);
    ASSERT_NE(combiners, nullptr);
    const bool dot3 = CombinerIsDot3(c.colorWord);
    // Dot-3 maps 0..1 to -1..1, which would turn mid grey into a zero vector and every result into
    // 0. With white, the red texel gives 1 - 1 - 1 = -1, clamped to 0, and the white texel gives
    // 3, clamped to 255.
    device.GLColor(dot3 ? 1.0F : 0.5F, dot3 ? 1.0F : 0.5F, dot3 ? 1.0F : 0.5F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(16, 16, c.red, 3);
    ExpectPixel(48, 48, c.white, 3);
    device.DeleteCombiners(combiners);
}

// On unit 0 GL_PREVIOUS is the primary colour, so both sources read the vertex grey of 127.5.
// Interpolating by the constant's alpha of 0.25 gives 255 * 0.25 + 127.5 * 0.75 = 159 where the
// texel is full and 0 + 95.6 = 96 where it is 0. Scaling the modulate by two brings 127.5 back to
// 255.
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

TEST_F(GLESDeviceTest, LinearFogMixesTheFogColourByEyeDistance)
{
    GfxDeviceGLES& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
    // Both quads of this test lie at z 0.5, so a less test would reject the second one.
    GfxDepthState noDepth;
    noDepth.depthFunc = kFuncDisabled;
    device.BindDepthState(device.MakeDepthState(noDepth));
    FogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBAf(0.0F, 0.0F, 1.0F, 1.0F);
    // Linear fog keeps (end - distance) / (end - start) = (2 - 0.5) / 2 = 0.75 of the colour.
    // White then gives 191 in red and green, and blue gets 191 + 64 = 255 with the fog's share.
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
    // Scale and offset take -1..1 to 0..1: an x of -0.5 becomes 0.25, in the left half of the
    // texture.
    matrix.SetScale(Vector3f(0.5F, 0.5F, 1.0F));
    matrix.SetPosition(Vector3f(0.5F, 0.5F, 0.0F));
    const bool sphere = c.texGen == kTexGenSphereMap;
    device.SetTextureTransform(0, kTexDim2D, c.texGen, sphere, matrix.GetPtr());
    // Sphere mapping is generated from normals and eye-linear from positions, so exactly one of
    // the two answers is true in either case.
    EXPECT_EQ(device.AnyTexGenNeedsNormal(), sphere);
    EXPECT_EQ(device.AnyTexGenNeedsPosition(), !sphere);

    const float xs[6] = {-1, 1, 1, -1, 1, -1}, ys[6] = {-1, 1, -1, -1, 1, 1};
    device.GLBegin(kPrimitiveTriangles);
    for (int i = 0; i < 6; ++i)
    {
        // (0.9, 0.9) lies in the white texel, so if it were used the red, green and blue checks
        // below would fail.
        device.GLTexCoord(0.9F, 0.9F, 0.0F); // ignored: the coordinates are generated
        // Normal and position share x and y, which lets both modes expect the same four pixels.
        // The normal isn't of unit length, but its signs choose the quadrant and rescaling doesn't
        // change them.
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
    // A strip takes its corners in a zigzag, the quad further down takes them around its edge;
    // swapping the two orders would leave holes in the shapes.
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
    // Aims at the centre of pixel row 56. A line on the border between two rows could be
    // rasterised into either one.
    const float y = (56.5F / kSize) * 2.0F - 1.0F;
    device.GLVertex(-1.0F, y, 0.0F);
    device.GLVertex(1.0F, y, 0.0F);
    device.GLEnd();
    ExpectPixel(10, 20, {0, 255, 0, 255});
    ExpectPixel(32, 20, {0, 0, 255, 255});
    ExpectPixel(56, 20, {0, 0, 0, 255});
    ExpectPixel(32, 56, {255, 0, 0, 255});
    ExpectPixel(32, 50, {0, 0, 0, 255});
    // One draw call for each GLBegin/GLEnd pair, as none has enough vertices to be split.
    EXPECT_EQ(device.GetStats().drawCalls, 3);
}


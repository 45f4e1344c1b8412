// Redundant GL state is filtered: the ES 1.1 device against the recording GL
// table, counting the calls that reach GL.

#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

#include "Runtime/Utilities/Word.h"

namespace
{
// Repeats device settings and counts the calls in m_Log, so that a value GL already holds is seen
// to be sent once. The device compares a setting with the last value it knows, and InvalidateState
// makes those values unknown so that the next setting goes through again. Order therefore matters
// in these tests: set, repeat, then change or reset, with the log cleared where a count should
// cover one step. Others check where the device changes or refuses a request: blend factors, alpha
// tests near zero, units past the caps, cube and volume images, and immediate geometry too long
// for one draw.
const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};
} // namespace

TEST_F(RecordedGLESDeviceTest, EqualSettingsReachGLOnce)
{
    m_Device->SetColor(kRed);
    m_Device->SetColor(kRed);
    EXPECT_EQ(m_Log.Count("Color4f("), 1);
    m_Device->SetColor(kGreen);
    EXPECT_EQ(m_Log.Count("Color4f("), 2);

    GfxDepthState depth;
    depth.depthFunc = kFuncLess;
    DeviceDepthState* less = m_Device->MakeDepthState(depth);
    EXPECT_EQ(less, m_Device->MakeDepthState(depth)); // one object per description
    m_Device->BindDepthState(less);
    m_Device->BindDepthState(less);
    // 513 is GL_LESS and 2929 GL_DEPTH_TEST: the first bind sends both the function and the
    // enable, the second neither.
    EXPECT_EQ(m_Log.Count("DepthFunc(513)"), 1);
    EXPECT_EQ(m_Log.Count("Enable(2929)"), 1);

    GfxRasterState raster;
    m_Device->BindRasterState(m_Device->MakeRasterState(raster));
    m_Device->BindRasterState(m_Device->MakeRasterState(raster));
    EXPECT_EQ(m_Log.Count("CullFace(1029)"), 1);
    EXPECT_EQ(m_Log.Count("PolygonOffset("), 1);
    EXPECT_EQ(m_Log.Count("Disable(32823)"), 1); // GL_POLYGON_OFFSET_FILL off for a zero bias

    m_Device->SetScissorRect(0, 0, 8, 8);
    // The rectangle differs, so it is sent again, but the scissor test (3089) is already on and
    // isn't enabled twice.
    m_Device->SetScissorRect(0, 0, 4, 4);
    EXPECT_EQ(m_Log.Count("Enable(3089)"), 1);
    EXPECT_EQ(m_Log.Count("Scissor("), 2);
    m_Device->DisableScissor();
    m_Device->DisableScissor();
    EXPECT_EQ(m_Log.Count("Disable(3089)"), 1);

    const float ambient[4] = {0.1F, 0.2F, 0.3F, 1.0F};
    m_Device->LoadAmbient(ambient);
    m_Device->LoadAmbient(ambient);
    EXPECT_EQ(m_Log.Count("LightModelfv(2899"), 1);

    // After a reset every value is unknown again.
    m_Device->InvalidateState();
    m_Log.Clear();
    // Green was the last colour set before the reset, and the same depth state was bound, so
    // without InvalidateState both calls would be filtered.
    m_Device->SetColor(kGreen);
    m_Device->BindDepthState(less);
    EXPECT_EQ(m_Log.Count("Color4f("), 1);
    EXPECT_EQ(m_Log.Count("DepthFunc(513)"), 1);
}

TEST_F(RecordedGLESDeviceTest, BlendFactorsESCannotDoSwitchBlendingOffWithAWarning)
{
    // ES 1.1 takes no source colour as the source factor, and neither destination colour nor
    // saturated source alpha as the destination factor.
    struct Case
    {
        int src, dst;
        const char* warning; // null: blending is on
    } cases[] = {
        {kBlendOne, kBlendZero, nullptr},
        {kBlendSrcAlpha, kBlendOneMinusSrcAlpha, nullptr},
        {kBlendSrcColor, kBlendOne, "Blend mode not supported by OpenGLES! Check source factor"},
        {kBlendOne, kBlendDstColor, "Blend mode not supported by OpenGLES! Check destination factor"},
        {kBlendOne, kBlendSrcAlphaSaturate, "Blend mode not supported by OpenGLES! Check destination factor"},
    };
    for (const Case& c : cases)
    {
        // The last three cases all end with blending off. Without the reset, Disable(3042) would
        // be sent for the first of them and filtered for the other two.
        m_Device->InvalidateState();
        GfxBlendState blend;
        blend.srcBlend = blend.srcBlendAlpha = c.src;
        blend.dstBlend = blend.dstBlendAlpha = c.dst;
        ConsoleCapture console;
        m_Log.Clear();
        m_Device->BindBlendState(m_Device->MakeBlendState(blend), 0.0F);
        // Blending is off for two separate reasons: a refused factor, which also warns, or
        // one/zero, which just replaces the destination and needs no warning.
        const bool off = c.warning != nullptr || (c.src == kBlendOne && c.dst == kBlendZero);
        EXPECT_EQ(m_Log.Count("Disable(3042)"), off ? 1 : 0) << c.src << " " << c.dst;
        EXPECT_EQ(m_Log.Count("Enable(3042)"), off ? 0 : 1) << c.src << " " << c.dst;
        EXPECT_EQ(m_Log.Count("BlendFunc("), off ? 0 : 1);
        if (c.warning != nullptr)
        {
            EXPECT_TRUE(console.Contains(c.warning)) << console.Text();
        }
    }
}

struct PowerVRCase
{
    const char* renderer;
    float reference;
    bool alphaTestOn;
};

class RecordedPowerVRTest : public RecordedGLESDeviceTest, public ::testing::WithParamInterface<PowerVRCase>
{
protected:
    // SetUp calls this after the default caps and before the device is constructed, so the
    // renderer is in place from the device's first use.
    void ConfigureCaps(GfxDeviceCaps& caps) override
    {
        caps.rendererString = GetParam().renderer;
        caps.gles.isPowerVR = caps.rendererString.find("PowerVR") != std::string::npos;
    }
};

TEST_P(RecordedPowerVRTest, AGreaterTestNearZeroIsOffOnPowerVROnly)
{
    GfxBlendState blend;
    blend.alphaTest = kFuncGreater;
    // At a reference of 0.005 the test would reject just the lowest 8-bit alphas, 0 and 1, since
    // 0.005 * 255 is about 1.3; at 0.5 it cuts away half the range and has to stay on.
    m_Device->BindBlendState(m_Device->MakeBlendState(blend), GetParam().reference);
    EXPECT_EQ(m_Log.Count("Enable(3008)"), GetParam().alphaTestOn ? 1 : 0) << m_Log.Joined();
    EXPECT_EQ(m_Log.Count("Disable(3008)"), GetParam().alphaTestOn ? 0 : 1);
}

// The third case repeats the reference of the first on another renderer, which shows that the
// renderer and not the value alone turns the test off.
INSTANTIATE_TEST_SUITE_P(Renderers, RecordedPowerVRTest,
                         ::testing::Values(PowerVRCase{"PowerVR SGX 535", 0.005F, false},
                                           PowerVRCase{"PowerVR SGX 535", 0.5F, true},
                                           PowerVRCase{"llvmpipe (LLVM 15.0.6, 256 bits)", 0.005F, true}));

TEST_F(RecordedGLESDeviceTest, FrontFaceFollowsMirroringAndRevertedBackfaces)
{
    // Exactly one of the two flips the winding.
    m_Device->SetNormalizeAndBackface(kNormalizationDisabled, true);
    EXPECT_EQ(m_Log.calls.back(), "FrontFace(2305)"); // GL_CCW
    m_Device->SetRevertBackfacing(true);
    EXPECT_EQ(m_Log.calls.back(), "FrontFace(2304)"); // GL_CW
    m_Log.Clear();
    // The winding depends on both settings, so repeating either one must give the same result and
    // send nothing.
    m_Device->SetRevertBackfacing(true);
    m_Device->SetNormalizeAndBackface(kNormalizationDisabled, true);
    EXPECT_EQ(m_Log.Count("FrontFace("), 0);
    m_Device->SetNormalizeAndBackface(kNormalizationScale, true);
    EXPECT_EQ(m_Log.Count("Enable(32826)"), 1); // GL_RESCALE_NORMAL
}

TEST_F(RecordedGLESDeviceTest, ImmediateGeometryIsDrawnInPiecesOnPrimitiveBoundaries)
{
    m_Device->GLBegin(kPrimitiveTriangles);
    // A piece holds 252 vertices, which divides by 3 and by 4 so that no triangle or quad is cut.
    // Here 300 vertices make 84 triangles and then 16 from the remaining 48.
    for (int i = 0; i < 300; ++i)
        m_Device->GLVertex(float(i), 0.0F, 0.0F);
    m_Device->GLEnd();
    EXPECT_EQ(m_Log.Count("DrawArrays(4, 0, 252)"), 1) << m_Log.Joined();
    EXPECT_EQ(m_Log.Count("DrawArrays(4, 0, 48)"), 1);
    EXPECT_EQ(m_Device->GetStats().drawCalls, 2);

    // A strip goes on from the last two vertices of the piece before.
    m_Log.Clear();
    m_Device->GLBegin(kPrimitiveTriangleStripDeprecated);
    // The second piece has the 48 remaining vertices plus the 2 repeated ones, so 50. The
    // triangles add up: 250 + 48 = 298, as in an uncut strip of 300. An even cut also keeps the
    // alternating winding in step.
    for (int i = 0; i < 300; ++i)
        m_Device->GLVertex(float(i), 0.0F, 0.0F);
    m_Device->GLEnd();
    EXPECT_EQ(m_Log.Count("DrawArrays(5, 0, 252)"), 1) << m_Log.Joined();
    EXPECT_EQ(m_Log.Count("DrawArrays(5, 0, 50)"), 1);

    // Quads through the prebuilt index list: two triangles each.
    m_Log.Clear();
    m_Device->GLBegin(kPrimitiveQuads);
    // ES has no quad primitive: 8 vertices are 2 quads, or 2 * 6 = 12 unsigned short indices.
    for (int i = 0; i < 8; ++i)
        m_Device->GLVertex(float(i), 0.0F, 0.0F);
    m_Device->GLEnd();
    EXPECT_EQ(m_Log.Count("DrawElements(4, 12, 5123, ptr)"), 1) << m_Log.Joined();

    ConsoleCapture console;
    m_Device->GLMultiTexCoord(8, 0.0F, 0.0F, 0.0F);
    EXPECT_TRUE(console.Contains("Invalid unit for texcoord"));
}

TEST_F(RecordedGLESDeviceTest, DeletingATextureResetsEveryUnitHoldingIt)
{
    m_Device->SetTexture(kShaderFragment, 0, 0, 40, kTexDim2D, 0.0F);
    m_Device->SetTexture(kShaderFragment, 1, 1, 40, kTexDim2D, 0.0F);
    // A repeat that must be filtered, leaving one bind for each of the two units.
    m_Device->SetTexture(kShaderFragment, 1, 1, 40, kTexDim2D, 0.0F);
    EXPECT_EQ(m_Log.Count("BindTexture(3553, 40)"), 2);
    // GL may hand out a deleted name again. A unit that still remembered 40 would then filter the
    // bind of the new texture.
    m_Device->DeleteTextureName(40);
    EXPECT_FALSE(m_Device->GetTextureUnit(0).enabled);
    EXPECT_FALSE(m_Device->GetTextureUnit(1).enabled);
    EXPECT_EQ(m_Device->GetTextureUnit(1).boundTexture, -1);
    m_Log.Clear();
    m_Device->SetTexture(kShaderFragment, 1, 1, 41, kTexDim2D, 0.0F);
    EXPECT_EQ(m_Log.Count("BindTexture(3553, 41)"), 1);
    EXPECT_EQ(m_Log.Count("Enable(3553)"), 1);
}

// The caps give two units here: a bind past them reaches no GL at all.
TEST_F(RecordedGLESDeviceTest, TexturesBindOnlyOnTheUnitsTheCapsGive)
{
    // 2 is the first index past the caps and -1 lies below the range. That ActiveTexture isn't
    // called either shows the index is checked before a unit is selected.
    for (int unit : {2, 7, 8, -1})
        m_Device->SetTexture(kShaderFragment, unit, unit, 50, kTexDim2D, 0.0F);
    EXPECT_EQ(m_Log.Count("BindTexture"), 0);
    EXPECT_EQ(m_Log.Count("ActiveTexture"), 0);
    m_Device->SetTexture(kShaderFragment, 1, 1, 50, kTexDim2D, 0.0F);
    EXPECT_EQ(m_Log.Count("BindTexture(3553, 50)"), 1);
}

TEST_F(RecordedGLESDeviceTest, DisablingLightsAfterAResetReachesEveryLight)
{
    // The state of the lights is unknown at first, so all eight are disabled explicitly, from
    // GL_LIGHT0 (0x4000, or 16384) upwards; the repeat below finds them off.
    m_Device->DisableLightsFrom(0);
    for (int light = 0; light < 8; ++light)
        EXPECT_EQ(m_Log.Count(FormatToString("Disable(%d)", 0x4000 + light)), 1) << light;
    m_Log.Clear();
    m_Device->DisableLightsFrom(0);
    EXPECT_EQ(m_Log.Count("Disable("), 0);

    GfxVertexLight light;
    light.position = Vector4f(0.0F, 0.0F, 1.0F, 0.0F);
    m_Device->LoadLight(2, light);
    EXPECT_EQ(m_Log.Count("Enable(16386)"), 1);
    EXPECT_EQ(m_Log.Count("Lightf(16386, 4614, 180)"), 1); // spot cut-off 180 for a non-spot light
    m_Log.Clear();
    m_Device->LoadLight(2, light);
    EXPECT_EQ(m_Log.Count("Enable(16386)"), 0);
    // The pattern "Lightf(" doesn't match Lightfv, so this says nothing about vector parameters
    // such as the position, which GL transforms by the modelview matrix current at the call.
    EXPECT_EQ(m_Log.Count("Lightf("), 0); // attenuation and spot unchanged
}

TEST_F(RecordedGLESDeviceTest, ShaderRequestsAreRefusedWithTheirErrors)
{
    ConsoleCapture console;
    // Refused before any data is touched, so null images will do. The cube upload reports failure
    // by its result as well; for the volume the console message is what is checked.
    EXPECT_FALSE(m_Device->UploadImageCube(40, nullptr, 0, 0, 4, kTexFormatRGBA32, 1, 0));
    m_Device->UploadImage3D(40, nullptr, 0, 4, 4, 4, kTexFormatRGBA32, 1, 0);
    EXPECT_TRUE(console.Contains("Cube textures are not supported by OpenGLES!"));
    EXPECT_TRUE(console.Contains("3D textures are not supported by OpenGLES!"));
    EXPECT_EQ(m_Log.Count("TexImage2D("), 0);
}

// The recording table names no extension at all: BGRA textures and render
// textures do not wait for one.
TEST_F(RecordedGLESDeviceTest, BGRATexturesAndRenderTexturesNeedNoExtension)
{
    DetectCapsGLES();
    EXPECT_TRUE(DeviceCaps.supportsTextureFormat[kTexFormatBGRA32]);
    EXPECT_TRUE(DeviceCaps.hasRenderToTexture);
    EXPECT_TRUE(DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32]);
    // DXT1 is the counter-check: it depends on an extension, so its absence shows that the formats
    // above were granted without one.
    EXPECT_FALSE(DeviceCaps.supportsTextureFormat[kTexFormatDXT1]) << "no extension is seen";
}

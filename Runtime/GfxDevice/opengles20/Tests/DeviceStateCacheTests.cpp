// The ES 2.0 device against a recording GL table with no context behind it:
// exactly which GL calls each device operation issues.

#include "Runtime/GfxDevice/opengles20/Tests/GLES20TestSupport.h"

#include <string>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionProgramGLES20.h"
#include "Runtime/GfxDevice/opengles20/GlslGpuProgramGLES20.h"
#include "Runtime/Utilities/SystemInformation.h"


// Binds one blend, depth and raster state twice. The first round must reach GL, and the second
// must leave the log empty, which shows that each state is compared with a cached one.
TEST_F(RecordedDeviceTest, RebindingTheCurrentStateIssuesNoGLCalls)
{
    GfxBlendState blendDesc;
    blendDesc.srcBlend = blendDesc.srcBlendAlpha = kBlendSrcAlpha;
    blendDesc.dstBlend = blendDesc.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    DeviceBlendState* blend = m_Device->MakeBlendState(blendDesc);
    GfxDepthState depthDesc;
    depthDesc.depthFunc = kFuncLess;
    DeviceDepthState* depth = m_Device->MakeDepthState(depthDesc);
    GfxRasterState rasterDesc;
    rasterDesc.cullMode = kCullFront;
    DeviceRasterState* raster = m_Device->MakeRasterState(rasterDesc);

    m_Device->BindBlendState(blend, 0.0F);
    m_Device->BindDepthState(depth);
    m_Device->BindRasterState(raster);
    // The log writes GL enums in decimal: 770 and 771 are the source alpha and
    // one-minus-source-alpha factors set above, 3042 is blending, 513 is less, 1028 is front and
    // 2884 is face culling.
    EXPECT_EQ(m_Log.Count("BlendFuncSeparate(770, 771, 770, 771)"), 1);
    EXPECT_EQ(m_Log.Count("Enable(3042)"), 1);
    EXPECT_EQ(m_Log.Count("DepthFunc(513)"), 1);
    EXPECT_EQ(m_Log.Count("CullFace(1028)"), 1);
    EXPECT_EQ(m_Log.Count("Enable(2884)"), 1);

    m_Log.Clear();
    m_Device->BindBlendState(blend, 0.0F);
    m_Device->BindDepthState(depth);
    m_Device->BindRasterState(raster);
    EXPECT_EQ(m_Log.Joined(), "");

    // After a reset every cache is unknown: the same objects issue all
    // their calls again.
    m_Device->InvalidateState();
    // This bind refills the cache after the reset, and its calls are dropped from the log, so that
    // only the switch to an unblended state and back is counted.
    m_Device->BindBlendState(blend, 0.0F);
    m_Log.Clear();
    m_Device->BindBlendState(m_Device->MakeBlendState(GfxBlendState()), 0.0F);
    m_Device->BindBlendState(blend, 0.0F);
    // Turning blending off sends no factors, so the cached ones still describe GL when blending
    // comes back and a single Enable is enough.
    EXPECT_EQ(m_Log.Count("Disable(3042)"), 1);
    EXPECT_EQ(m_Log.Count("Enable(3042)"), 1);
    // The factors did not change between the two blended states.
    EXPECT_EQ(m_Log.Count("BlendFuncSeparate"), 0);
}

// The factors are left at their defaults, one and zero, and only the operation is changed. The
// factors alone decide that blending is off, so the reverse subtraction never reaches GL as an
// equation.
TEST_F(RecordedDeviceTest, OneZeroBlendingTurnsBlendingOffWhateverTheEquation)
{
    GfxBlendState desc;
    desc.blendOp = kBlendOpRevSub;
    m_Device->BindBlendState(m_Device->MakeBlendState(desc), 0.0F);
    EXPECT_EQ(m_Log.Count("Disable(3042)"), 1);
    EXPECT_EQ(m_Log.Count("BlendEquationSeparate"), 0);
    EXPECT_EQ(m_Log.Count("Enable(3042)"), 0);
}

// Checks the mapping function on its own first, then through the depth state. The table is indexed
// by the engine's function value, so it must keep the order of that enum.
TEST_F(RecordedDeviceTest, EveryCompareFunctionMapsToItsGLEnum)
{
    // GL_ALWAYS appears twice because a disabled function and a real "always" both let everything
    // pass.
    const unsigned expected[kFuncCount] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                           GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    for (int f = 0; f < kFuncCount; ++f)
        EXPECT_EQ(GLCompareFunctionES20(f), expected[f]) << f;

    // Depth: Disabled turns the test off; Never is a real test that rejects
    // everything (it used to disable the test and so passed everything).
    for (int f = 0; f < kFuncCount; ++f)
    {
        // Without the reset, the cache would swallow the Enable from the second real function on,
        // and the expected count of 1 would fail.
        m_Device->InvalidateState();
        m_Log.Clear();
        GfxDepthState desc;
        desc.depthFunc = f;
        m_Device->BindDepthState(m_Device->MakeDepthState(desc));
        if (f == kFuncDisabled)
        {
            EXPECT_EQ(m_Log.Count("Disable(2929)"), 1);
            EXPECT_EQ(m_Log.Count("DepthFunc"), 0);
        }
        else
        {
            EXPECT_EQ(m_Log.Count("Enable(2929)"), 1) << f;
            // The enum is turned into decimal text to match how the log prints arguments.
            EXPECT_EQ(m_Log.Count("DepthFunc(" + std::to_string(expected[f]) + ")"), 1) << f;
            EXPECT_EQ(m_Log.Count("Disable(2929)"), 0) << f;
        }
    }
}

// Gives the two faces different functions, to show that they are sent separately while the
// reference value 3 and the read mask are shared.
TEST_F(RecordedDeviceTest, StencilStateProgramsBothFaces)
{
    GfxStencilState desc;
    desc.stencilEnable = 1;
    desc.readMask = 0x0F;
    desc.writeMask = 0xF0;
    desc.stencilFuncFront = kFuncEqual;
    desc.stencilPassOpFront = kStencilOpIncrWrap;
    desc.stencilFuncBack = kFuncDisabled;
    m_Device->BindStencilState(m_Device->MakeStencilState(desc), 3);
    EXPECT_EQ(m_Log.Count("Enable(2960)"), 1);
    // The arguments are face, function, reference and read mask: 1028 is front, 514 is equal and
    // 15 is the read mask 0x0F.
    EXPECT_EQ(m_Log.Count("StencilFuncSeparate(1028, 514, 3, 15)"), 1);
    // The two failure operations were not set and stay at keep, 7680; only the pass operation
    // becomes the wrapping increment, 34055.
    EXPECT_EQ(m_Log.Count("StencilOpSeparate(1028, 7680, 7680, 34055)"), 1);
    // A disabled back function behaves as always.
    EXPECT_EQ(m_Log.Count("StencilFuncSeparate(1029, 519, 3, 15)"), 1);
    // One call without a face sets the write mask of both faces; 240 is 0xF0.
    EXPECT_EQ(m_Log.Count("StencilMask(240)"), 1);
}

// Scissoring caches the enable switch apart from the rectangle: two different rectangles give two
// Scissor calls but one Enable, and a second disable gives nothing.
TEST_F(RecordedDeviceTest, ScissorAndTextureBindingsAreFiltered)
{
    m_Device->SetScissorRect(1, 2, 3, 4);
    m_Device->SetScissorRect(5, 6, 7, 8);
    EXPECT_EQ(m_Log.Count("Enable(3089)"), 1);
    EXPECT_EQ(m_Log.Count("Scissor("), 2);
    m_Device->DisableScissor();
    m_Device->DisableScissor();
    EXPECT_EQ(m_Log.Count("Disable(3089)"), 1);

    m_Log.Clear();
    m_Device->SetTexture(kShaderFragment, 0, 0, 21, kTexDim2D, 0.0F);
    m_Device->SetTexture(kShaderFragment, 0, 0, 21, kTexDim2D, 0.0F);
    m_Device->SetTexture(kShaderFragment, 1, 1, 22, kTexDimCUBE, 0.0F);
    // The repeated request for unit 0 is dropped, so three SetTexture calls leave two binds, each
    // with one unit selection. The targets are 3553 for 2D and 34067 for cube maps.
    EXPECT_EQ(m_Log.Count("BindTexture(3553, 21)"), 1);
    EXPECT_EQ(m_Log.Count("BindTexture(34067, 22)"), 1);
    EXPECT_EQ(m_Log.Count("ActiveTexture("), 2);
    EXPECT_EQ(m_Device->GetActiveStageCount(), 2);

    // Deleting a texture forgets it on every unit that held it.
    m_Device->DeleteTextureName(21);
    EXPECT_EQ(m_Device->GetTextureUnit(0).textureName, -1);
    EXPECT_EQ(m_Device->GetTextureUnit(1).textureName, 22);

    // A unit past the image units the caps give is not bound.
    DeviceCaps.maxTexUnits = 4;
    m_Log.Clear();
    m_Device->SetTexture(kShaderFragment, 4, 4, 23, kTexDim2D, 0.0F);
    m_Device->SetTexture(kShaderFragment, 8, 8, 23, kTexDim2D, 0.0F);
    EXPECT_EQ(m_Log.Count("BindTexture"), 0);
    // The refused units must not raise the stage count either, or later code would walk units that
    // hold nothing.
    EXPECT_EQ(m_Device->GetActiveStageCount(), 2);
    // Unit 3 is the last one below the limit of 4, so the name refused above is accepted here.
    m_Device->SetTexture(kShaderFragment, 3, 3, 23, kTexDim2D, 0.0F);
    EXPECT_EQ(m_Log.Count("BindTexture(3553, 23)"), 1);
}

// Each request must be refused before any TexImage2D, because GL would otherwise read past the
// data or be given sizes it cannot use.
TEST_F(RecordedDeviceTest, InvalidTextureRequestsUploadNothing)
{
    // Holds 64 bytes, exactly one 4x4 image of four bytes a pixel. The cases vary the size the
    // device is told, not the buffer itself.
    std::vector<uint8_t> data(4 * 4 * 4, 0x7F);
    // The reasons can be checked by hand. Two RGBA32 levels from 4x4 need 64 + 16 = 80 bytes, an
    // 8x8 RGB24 image needs 8 * 8 * 3 = 192, and a PVRTC block of 8x8 pixels at 4 bits each needs
    // 32.
    struct Case
    {
        int format;
        int dataSize;
        int width;
        int height;
        int mips;
        const char* why;
    } cases[] = {
        {kTexFormatRGBA32, 63, 4, 4, 1, "one byte short"},
        {kTexFormatRGBA32, 64, 4, 4, 2, "mip chain larger than the data"},
        {kTexFormatRGB24, 64, 8, 8, 1, "RGB24 8x8 needs 192 bytes"},
        {99, 64, 4, 4, 1, "unknown format"},
        {kTexFormatDXT1, 7, 4, 4, 1, "a 4x4 DXT1 level needs 8 bytes"},
        {kTexFormatPVRTC_RGB4, 31, 4, 4, 1, "a PVRTC level is at least 8x8 pixels: 32 bytes"},
        {kTexFormatRGBA32, 64, 0, 4, 1, "zero width"},
        {kTexFormatRGBA32, 64, -4, 4, 1, "negative width"},
        {kTexFormatRGBA32, 64, 4096, 4, 1, "larger than the maximum texture size"},
        {kTexFormatRGBA32, 64, 4, 4, 0, "no mip level"},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        EXPECT_FALSE(m_Device->UploadImage2D(31, kTexDim2D, data.data(), c.dataSize, c.width, c.height, c.format,
                                             c.mips, 0, 0))
            << c.why;
        EXPECT_EQ(m_Log.Count("TexImage2D"), 0) << c.why;
    }
    m_Log.Clear();
    // The counterpart of the 63-byte case: exactly 64 bytes are enough, so the size check must not
    // be off by one.
    EXPECT_TRUE(m_Device->UploadImage2D(31, kTexDim2D, data.data(), 64, 4, 4, kTexFormatRGBA32, 1, 0, 0));
    EXPECT_EQ(m_Log.Count("TexImage2D(3553, 0, 6408, 4, 4, 0, 6408, 5121, ptr)"), 1);
    m_Log.Clear();
    // ARGB pixels are reordered before GL sees them; the mip chain is walked.
    EXPECT_TRUE(m_Device->UploadImage2D(31, kTexDim2D, data.data(), 4 * 4 * 4, 4, 2, kTexFormatARGB32, 2, 0, 0));
    // Level 0 is 4x2 with 32 bytes and level 1 is 2x1 with 8, so the chain uses 40 of the 64 bytes
    // given. The upload format is RGBA, 6408, although the source is ARGB.
    EXPECT_EQ(m_Log.Count("TexImage2D(3553, 1, 6408, 2, 1,"), 1);
}

// Quads are drawn as indexed triangles with 16-bit indices. 16380 quads use 65520 vertices, which
// such indices can still address, but 17500 quads use 70000, so the chunk has to be cut in two.
TEST_F(RecordedDeviceTest, QuadChunksPastTheSharedIndexBufferAreSplitIntoSeveralDraws)
{
    DynamicVBO& vbo = m_Device->StreamingVertexBuffer();
    const uint32_t quads = 17500; // more than the 16380 the shared index buffer covers
    void* vertices = nullptr;
    ASSERT_TRUE(vbo.AcquireChunk(1u << kShaderChannelVertex, quads * 4, 0, kDrawQuads, &vertices, nullptr));
    // Each vertex is a position of three floats, 12 bytes, for four vertices a quad.
    memset(vertices, 0, size_t(quads) * 4 * 12);
    vbo.CommitChunk(quads * 4, 0);
    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    m_Log.Clear();
    vbo.DrawChunk(binding);
    // The quad index buffer holds 16380 quads.
    EXPECT_EQ(m_Log.Count("BufferData(34963, 196560,"), 1);
    // The first draw takes 16380 * 6 = 98280 indices and the second the remaining 1120 * 6 = 6720.
    // At two bytes an index the shared buffer is 98280 * 2 = 196560 bytes.
    EXPECT_EQ(m_Log.Count("DrawElements("), 2);
    EXPECT_EQ(m_Log.Count("DrawElements(4, 98280, 5123, null)"), 1);
    EXPECT_EQ(m_Log.Count("DrawElements(4, 6720, 5123, null)"), 1);
    // The statistics count the whole chunk as two triangles a quad, 35000 in all, and must not
    // depend on the split.
    EXPECT_EQ(m_Device->GetStats().primitives, int(quads * 2));
    EXPECT_EQ(m_Device->GetStats().vertices, int(quads * 4));
}

// Covers three chunks that must be dropped at the draw: an indexed one committed without indices,
// an empty strip, and one committed with more vertices than it acquired.
TEST_F(RecordedDeviceTest, ChunksWithNothingToDrawIssueNoDraw)
{
    DynamicVBO& vbo = m_Device->StreamingVertexBuffer();
    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(vbo.AcquireChunk(1u << kShaderChannelVertex, 0, 6, kDrawIndexedTriangles, &vertices, &indices));
    ASSERT_NE(indices, nullptr);
    vbo.CommitChunk(3, 0); // indexed chunk without indices
    vbo.DrawChunk(binding);
    ASSERT_TRUE(vbo.AcquireChunk(1u << kShaderChannelVertex, 0, 0, kDrawTriangleStrip, &vertices, &indices));
    vbo.CommitChunk(0, 0);
    vbo.DrawChunk(binding);
    // More vertices than were acquired would be read past the block.
    ASSERT_TRUE(vbo.AcquireChunk(1u << kShaderChannelVertex, 4, 0, kDrawTriangleStrip, &vertices, &indices));
    // Only 4 vertices were acquired, so a commit of 5000 cannot be honoured.
    vbo.CommitChunk(5000, 0);
    vbo.DrawChunk(binding);
    // The partial name covers both DrawArrays and DrawElements, so neither kind of draw may have
    // been issued by any of the chunks.
    EXPECT_EQ(m_Log.Count("Draw"), 0);
}

// Immediate vertices are collected and drawn in batches, so one long list can become several draws
// while its primitive count stays the same.
TEST_F(RecordedDeviceTest, ImmediateModeColoursTexCoordsAndBatching)
{
    m_Device->GLMultiTexCoord(8, 1.0F, 2.0F, 3.0F); // logs an error, changes nothing
    m_Device->GLBegin(kPrimitiveTriangles);
    for (int i = 0; i < 3000; ++i)
        m_Device->GLVertex(0.0F, 0.0F, 0.0F);
    m_Device->GLEnd();
    // The first batch ends at 2046 vertices, a multiple of 3, so no triangle is torn apart; 3000 -
    // 2046 = 954 remain. Together they make 682 + 318 = 1000 triangles.
    EXPECT_EQ(m_Log.Count("DrawArrays(4, 0, 2046)"), 1);
    EXPECT_EQ(m_Log.Count("DrawArrays(4, 0, 954)"), 1);
    EXPECT_EQ(m_Device->GetStats().drawCalls, 2);
    EXPECT_EQ(m_Device->GetStats().primitives, 1000);

    m_Log.Clear();
    m_Device->GLBegin(kPrimitiveQuads);
    for (int i = 0; i < 8; ++i)
        m_Device->GLVertex(0.0F, 0.0F, 0.0F);
    m_Device->GLEnd();
    // Eight vertices are two quads, and each becomes two triangles with six indices, so 12 indices
    // are drawn.
    EXPECT_EQ(m_Log.Count("DrawElements(4, 12, 5123, null)"), 1);
    // An empty list draws nothing.
    m_Log.Clear();
    m_Device->GLBegin(kPrimitiveLines);
    m_Device->GLEnd();
    EXPECT_EQ(m_Log.Count("Draw"), 0);
}

// All four lights are loaded white, then those from index 2 on are switched off. Their colour
// becomes zero, so a program that still evaluates all four slots gets no light from them, and
// their position is reset to a unit direction.
TEST_F(RecordedDeviceTest, LightsBeyondTheCountAreBlackened)
{
    GfxVertexLight light;
    light.color = ColorRGBAf(1, 1, 1, 1);
    for (int i = 0; i < 4; ++i)
        m_Device->LoadLight(i, light);
    m_Device->DisableLightsFrom(2);
    const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    EXPECT_EQ(values.GetVector(kShaderVecLight0Diffuse + 1), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(values.GetVector(kShaderVecLight0Diffuse + 2), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(values.GetVector(kShaderVecLight0Position + 3), Vector4f(0, 0, 1, 0));
    // Four lights were loaded, but the count follows the index given to DisableLightsFrom.
    EXPECT_EQ(m_Device->GetLightCount(), 2);
}

// The key describes the generated program that the current state calls for. A setting that does
// not reach the key would let a draw pick a program generated for another state.
TEST_F(RecordedDeviceTest, FixedFunctionKeyFollowsTheDeviceState)
{
    GfxVertexLight point;
    point.type = kLightPoint;
    m_Device->SetFixedLighting(true, true, kColorMatAmbientAndDiffuse);
    m_Device->LoadLight(0, point);
    m_Device->DisableLightsFrom(1);
    GfxBlendState alwaysAlpha;
    alwaysAlpha.alphaTest = kFuncAlways;
    // An alpha test that always passes rejects no pixel, so the key reports 0 for it, whatever the
    // reference value of 0.5.
    m_Device->BindBlendState(m_Device->MakeBlendState(alwaysAlpha), 0.5F);
    m_Device->SetVertexColorsPresent(false);
    FogParams fog;
    fog.mode = kFogExp2;
    m_Device->FogOn(fog);
    FixedFunctionKey key;
    m_Device->BuildFixedFunctionKey(key);
    EXPECT_TRUE(key.lighting);
    EXPECT_FALSE(key.allDirectional);
    EXPECT_EQ(key.lightCount, 4); // one point light rounds up to four
    EXPECT_TRUE(key.specular);
    EXPECT_TRUE(key.ambientDiffuseFromVertex);
    EXPECT_TRUE(key.useConstantColour);
    EXPECT_EQ(key.fogMode, kFogExp2);
    EXPECT_EQ(key.alphaFunc, 0);

    m_Device->SetFixedLighting(false, false, kColorMatDisabled);
    m_Device->FogOff();
    // The same key object is filled again, so every field checked here must be overwritten and not
    // merely left from the first build. Light 0 is still loaded, yet the count is 0 because
    // lighting is off.
    m_Device->BuildFixedFunctionKey(key);
    EXPECT_FALSE(key.lighting);
    EXPECT_EQ(key.lightCount, 0);
    EXPECT_EQ(key.fogMode, 0);
}

// Takes one name before and one after the detection; the names in between are those the probe
// used.
TEST_F(RecordedDeviceTest, CapabilityProbeTakesEngineTextureNames)
{
    // The renderable-format probe binds textures by name; names from
    // glGenTextures would sooner or later equal names the engine hands out.
    const TextureName before = m_Device->AllocTextureName();
    DetectCapsGLES20();
    const TextureName after = m_Device->AllocTextureName();
    EXPECT_EQ(m_Log.Count("GenTextures"), 0);
    // If the first name is 10 and the last is 14, the probe took 14 - 10 - 1 = 3 names, 11 to 13,
    // and each of them must have been bound exactly once.
    EXPECT_EQ(after - before - 1, 3); // one engine name per probed format
    for (TextureName name = before + 1; name < after; ++name)
        EXPECT_EQ(m_Log.Count("BindTexture(3553, " + std::to_string(name) + ")"), 1) << name;
}

// Starts from 16 MB so that a detection that leaves the value alone is noticed. The second
// expectation depends on the memory of the machine that runs the test.
TEST_F(RecordedDeviceTest, CapabilityDetectionEstimatesTheVideoMemory)
{
    DeviceCaps.videoMemoryMB = 16.0F;
    DetectCapsGLES20();
    EXPECT_EQ(DeviceCaps.videoMemoryMB, float(EstimateVideoMemoryMB(GetSystemMemoryMB())));
    EXPECT_GT(DeviceCaps.videoMemoryMB, 16.0F) << "a machine of more than 256 MB";
}

TEST_F(RecordedDeviceTest, CapabilityDetectionReportsSoftShadowsUnsupported)
{
    // Set to the opposite of the expected result, so the test passes only if the detection writes
    // the flag.
    DeviceCaps.softShadowsUnsupported = false;
    DetectCapsGLES20();
    EXPECT_TRUE(DeviceCaps.softShadowsUnsupported);
}

namespace
{
// The readers are plain function pointers without a context argument, so the answers they give and
// the range they were asked for live in globals.
int gFakeGeneration = 0;
bool gFakeVersionInRange = false;
std::string gAskedRange;
int FakeGeneration()
{
    return gFakeGeneration;
}
// Records the question as "minimum..maximum" and answers with the preset value, so the test can
// check the range itself and not only its outcome.
bool FakeVersionInRange(const char* minimum, const char* maximum)
{
    gAskedRange = std::string(minimum) + ".." + maximum;
    return gFakeVersionInRange;
}
} // namespace

// The workaround needs both facts at once: generation 10 and a system version inside the range.
// The cases turn off one of them at a time.
TEST_F(RecordedDeviceTest, ThePartialColorMaskWorkaroundIsForOneGenerationOnOneSystemRange)
{
    struct Case
    {
        int generation;
        bool versionInRange;
        bool workaround;
    };
    const Case cases[] = {{10, true, true}, {10, false, false}, {11, true, false}, {0, true, false}};
    SetDeviceFactReaders(&FakeGeneration, &FakeVersionInRange);
    for (const Case& c : cases)
    {
        gFakeGeneration = c.generation;
        gFakeVersionInRange = c.versionInRange;
        gAskedRange.clear();
        // Starts from the wrong answer for each case, so a flag left over from the case before
        // cannot pass as a detected one.
        DeviceCaps.gles20.partialColorMaskWorkaround = !c.workaround;
        DetectCapsGLES20();
        EXPECT_EQ(c.workaround, DeviceCaps.gles20.partialColorMaskWorkaround) << c.generation << c.versionInRange;
        // The range is checked for generation 10 only; for others the test does not demand that
        // the version was asked for at all.
        if (c.generation == 10)
        {
            EXPECT_EQ("4.3..5.0", gAskedRange);
        }
    }
    // Without the shell's readers the device is no known handheld.
    SetDeviceFactReaders(nullptr, nullptr);
    // Set beforehand to show that the detection clears the flag when there are no readers.
    // Removing the readers also keeps the fakes from reaching later tests.
    DeviceCaps.gles20.partialColorMaskWorkaround = true;
    DetectCapsGLES20();
    EXPECT_FALSE(DeviceCaps.gles20.partialColorMaskWorkaround);
}

// The second UseGLProgram is filtered by the cache, so one call is logged. Freeing a program must
// empty that cache even though the program in use is known only by its number.
TEST_F(RecordedDeviceTest, FreeingAProgramForgetsTheProgramInUse)
{
    m_Device->UseGLProgram(5);
    m_Device->UseGLProgram(5);
    EXPECT_EQ(m_Log.Count("UseProgram(5)"), 1);
    // GL may hand the freed program's name to the next program: the cache
    // must not skip binding it.
    GpuProgramRecord record;
    m_Device->FreeProgram(new GlslGpuProgramGLES20(record, std::string()));
    m_Device->UseGLProgram(5);
    // The log was not cleared in between, so 2 is one bind before the free and one after it.
    EXPECT_EQ(m_Log.Count("UseProgram(5)"), 2);
}

// A failed link leaves program 0 current, and a draw with it would have no defined result, so the
// draw is dropped and not counted in the statistics.
TEST_F(RecordedDeviceTest, DrawsWithAGeneratedProgramThatFailedToLinkAreSkipped)
{
    // Starts with empty caches, because a program linked by an earlier draw would be reused and
    // the forced failure would never happen.
    ClearFixedFunctionCaches();
    m_Log.failLinks = true;
    m_Device->GLBegin(kPrimitiveTriangles);
    for (int i = 0; i < 3; ++i)
        m_Device->GLVertex(0.0F, 0.0F, 0.0F);
    m_Device->GLEnd();
    EXPECT_EQ(m_Log.Count("UseProgram(0)"), 1);
    EXPECT_EQ(m_Log.Count("DrawArrays"), 0) << "drew with program 0";
    EXPECT_EQ(m_Device->GetStats().drawCalls, 0);
    // The failed program stays cached: the next draw neither relinks nor draws.
    m_Log.Clear();
    m_Device->GLBegin(kPrimitiveTriangles);
    for (int i = 0; i < 3; ++i)
        m_Device->GLVertex(0.0F, 0.0F, 0.0F);
    m_Device->GLEnd();
    // No new link attempt may appear: retrying on each draw would repeat the cost of a failure
    // that cannot change by itself.
    EXPECT_EQ(m_Log.Count("LinkProgram"), 0);
    EXPECT_EQ(m_Log.Count("DrawArrays"), 0);
    m_Log.failLinks = false;
    // Removes the failed program, which would otherwise stay cached and suppress draws in later
    // tests that need the same key.
    ClearFixedFunctionCaches();
}

// The view only moves points by -10 along z. That separates the two cases: a direction, with w =
// 0, must ignore the move, while a position, with w = 1, must follow it.
TEST_F(RecordedDeviceTest, LightsAreStoredInEyeSpaceWithTheirAttenuation)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0F, 0.0F, -10.0F));
    m_Device->LoadViewMatrix(view);
    GfxVertexLight directional;
    directional.type = kLightDirectional;
    directional.position = Vector4f(0.0F, 1.0F, 0.0F, 0.0F);
    directional.quadAtten = 0.5F;
    directional.range = 3.0F;
    m_Device->LoadLight(0, directional);
    GfxVertexLight spot;
    spot.type = kLightSpot;
    spot.position = Vector4f(1.0F, 2.0F, 3.0F, 1.0F);
    spot.spotDirection = Vector3f(0.0F, 0.0F, 1.0F);
    spot.spotAngle = 90.0F;
    m_Device->LoadLight(1, spot);
    const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    // Directional: the negated direction, translation ignored.
    EXPECT_EQ(values.GetVector(kShaderVecLight0Position), Vector4f(0.0F, -1.0F, 0.0F, 0.0F));
    // The components are the cosine limit, the cone scale, the quadratic attenuation and the
    // squared range, 3 * 3 = 9. A limit of -1 excludes no direction, so a light without a cone
    // passes.
    EXPECT_EQ(values.GetVector(kShaderVecLight0Atten), Vector4f(-1.0F, 1.0F, 0.5F, 9.0F));
    EXPECT_EQ(values.GetVector(kShaderVecLight0SpotDirection), Vector4f(0.0F, 0.0F, 1.0F, 0.0F));
    // Spot: the transformed position, the negated direction and cosines of
    // half and a quarter of the angle.
    EXPECT_EQ(values.GetVector(kShaderVecLight0Position + 1), Vector4f(1.0F, 2.0F, -7.0F, 1.0F));
    EXPECT_EQ(values.GetVector(kShaderVecLight0SpotDirection + 1), Vector4f(0.0F, 0.0F, -1.0F, 0.0F));
    const Vector4f atten = values.GetVector(kShaderVecLight0Atten + 1);
    // For an angle of 90 degrees these are the cosines of 45 and 22.5 degrees, about 0.707 and
    // 0.924. The scale 1 / (c2 - c1), about 4.61, stretches the falloff between the two to the
    // range 0 to 1.
    const float c1 = cosf(float(M_PI) / 4.0F), c2 = cosf(float(M_PI) / 8.0F);
    EXPECT_FLOAT_EQ(atten.x, c1);
    EXPECT_FLOAT_EQ(atten.y, 1.0F / (c2 - c1));
    // Light 4 and beyond are ignored.
    m_Device->LoadLight(4, spot);
    // The place after the fourth light must still hold the zero vector; a write there would land
    // outside the slots of the lights.
    EXPECT_EQ(values.GetVector(kShaderVecLight0Position + 4), Vector4f());
}

// The setters may hold their values back until PrepareDraw, so each change is followed by one
// before the builtins are read.
TEST_F(RecordedDeviceTest, MaterialAndFogValuesReachTheirBuiltinsAtTheDraw)
{
    const float ambient[4] = {0.1F, 0.2F, 0.3F, 0.5F};
    const float diffuse[4] = {0.4F, 0.5F, 0.6F, 0.7F};
    const float specular[4] = {1, 1, 1, 0};
    const float emission[4] = {0, 0, 0, 0};
    m_Device->SetFixedLighting(true, false, kColorMatDisabled);
    m_Device->SetMaterial(ambient, diffuse, specular, emission, 0.5F);
    FogParams fog;
    fog.mode = kFogLinear;
    fog.start = 10.0F;
    fog.end = 20.0F;
    fog.density = 2.0F;
    m_Device->FogOn(fog);
    m_Device->PrepareDraw(false);
    const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    // The ambient alpha of 0.5 is replaced by 1, while the diffuse alpha of 0.7 is kept.
    EXPECT_EQ(values.GetVector(kShaderVecFFMatAmbient), Vector4f(0.1F, 0.2F, 0.3F, 1.0F));
    EXPECT_EQ(values.GetVector(kShaderVecFFMatDiffuse), Vector4f(0.4F, 0.5F, 0.6F, 0.7F));
    // A shininess of 0.5 is scaled by 128 to 64 and repeated in all four components.
    EXPECT_EQ(values.GetVector(kShaderVecFFMatShininess), Vector4f(64.0F, 64.0F, 64.0F, 64.0F));
    const Vector4f params = values.GetVector(kShaderVecFFFogParams);
    EXPECT_FLOAT_EQ(params.x, 2.0F * 1.2011224F);
    EXPECT_FLOAT_EQ(params.y, 2.0F * 1.442695F);
    // The range from 10 to 20 gives -1 / 10 = -0.1 and 20 / 10 = 2. Multiplying the distance by
    // the first and adding the second yields 1 at the start and 0 at the end of the fog.
    EXPECT_FLOAT_EQ(params.z, -0.1F);
    EXPECT_FLOAT_EQ(params.w, 2.0F);

    // A zero-length linear range gives zero factors instead of a division by zero.
    fog.end = fog.start;
    m_Device->FogOn(fog);
    m_Device->PrepareDraw(false);
    EXPECT_EQ(values.GetVector(kShaderVecFFFogParams).z, 0.0F);
    EXPECT_EQ(values.GetVector(kShaderVecFFFogParams).w, 0.0F);
    // Shininess is clamped to 0..1 before the scale to 0..128.
    m_Device->SetMaterial(ambient, diffuse, specular, emission, -3.0F);
    m_Device->PrepareDraw(false);
    EXPECT_EQ(values.GetVector(kShaderVecFFMatShininess).x, 0.0F);
    m_Device->SetMaterial(ambient, diffuse, specular, emission, 7.0F);
    m_Device->PrepareDraw(false);
    EXPECT_EQ(values.GetVector(kShaderVecFFMatShininess).x, 128.0F);
}

// Mapping is refused for a static stream and allowed once the stream is dynamic. The data is
// uploaded again after the mode change, so the mapped copy belongs to the new mode.
TEST_F(RecordedDeviceTest, MappedStreamsWriteThroughTheCPUCopy)
{
    float positions[3 * 3] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    VBOVertexData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1;
    // One vertex is three floats, so the stride is 12 bytes and the nine floats make three
    // vertices.
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<uint8_t*>(positions);
    data.bufferSize = sizeof(positions);
    data.vertexCount = 3;
    VBO* vbo = m_Device->NewVertexBuffer();
    VBOStreamMapping mapping;
    vbo->UploadVertices(data);
    EXPECT_FALSE(vbo->MapStream(mapping, 0)) << "a static stream cannot be mapped";
    vbo->SetStreamMode(0, kStreamModeDynamic);
    vbo->UploadVertices(data);
    ASSERT_TRUE(vbo->MapStream(mapping, 0));
    EXPECT_TRUE(vbo->IsStreamMapped(0));
    EXPECT_EQ(mapping.stride, 12);
    EXPECT_EQ(mapping.vertexCount, 3);
    // Element 3 is the x of the second vertex, so the mapping must show the uploaded data and not
    // an empty block.
    EXPECT_EQ(static_cast<float*>(mapping.pointer)[3], 1.0F);
    vbo->UnmapStream(0);
    EXPECT_FALSE(vbo->IsStreamMapped(0));
    // A dynamic buffer lives in client memory on this device.
    EXPECT_TRUE(vbo->HasNoVertexBuffer());
    EXPECT_FALSE(vbo->IsVertexDataLost());
    m_Device->FreeVertexBuffer(vbo);
}

// Compares the addresses of the bindings, not their contents. The fragment stage still points at
// the device's defaults after the draw, while the vertex stage points into the generated program.
TEST_F(RecordedDeviceTest, BuiltinBindingsNeverOutliveTheirProgram)
{
    m_Device->GLBegin(kPrimitiveTriangles);
    for (int i = 0; i < 3; ++i)
        m_Device->GLVertex(0.0F, 0.0F, 0.0F);
    m_Device->GLEnd();
    const BuiltinParamBindings* defaults = &m_Device->GetBuiltinParamBindings(kShaderFragment);
    EXPECT_NE(&m_Device->GetBuiltinParamBindings(kShaderVertex), defaults);
    // Rebuilding deletes the generated programs that own the bindings.
    m_Device->RebuildGpuObjects();
    // Once that program is deleted the vertex stage must be back on the defaults, or the reference
    // would point into freed memory.
    EXPECT_EQ(&m_Device->GetBuiltinParamBindings(kShaderVertex), defaults);
}

namespace
{
// The reloader is a plain function, so what it saw and the surface it destroys are kept in
// globals.
int gReloadFlags = 0;
bool gReloadForgetsNames = false;
RenderSurfaceHandle gLostDepth = nullptr;
// Stands in for the engine's reload: records what it is asked and, as a
// render texture releasing its surfaces does, destroys a depth surface.
void RecordReload(int flags)
{
    // Flags are collected with OR, so the result is right whether the device asks for everything
    // at once or in several calls.
    gReloadFlags |= flags;
    // Read during the callback, because the device is in this mode only while the rebuild runs;
    // the test checks that it is off again afterwards.
    gReloadForgetsNames = GetGfxDevice().IsForgettingLostNames();
    GetGfxDevice().DestroySurface(gLostDepth);
}
} // namespace

// After a context loss the old names mean nothing, and deleting them could destroy new objects
// with the same numbers. The test makes a program and a depth surface, rebuilds, and expects both
// to go without any GL delete call.
TEST_F(RecordedDeviceTest, RebuildAfterAContextLossForgetsTheOldNamesAndReloadsEveryResource)
{
    m_Device->GLBegin(kPrimitiveTriangles);
    for (int i = 0; i < 3; ++i)
        m_Device->GLVertex(0.0F, 0.0F, 0.0F);
    m_Device->GLEnd();
    // Without a cached program the later check for an empty cache would prove nothing.
    ASSERT_GT(GetFixedFunctionProgramCacheSize(), 0u);
    DeviceCaps.hasRenderToTexture = true;
    gLostDepth = m_Device->CreateDepthSurface(0, 16, 16, kDepthFormat16, 0);
    ASSERT_NE(gLostDepth, nullptr);
    gReloadFlags = 0;
    SetGpuResourceReloader(RecordReload);
    // Cleared after the setup, so the delete counts below cover the rebuild alone.
    m_Log.Clear();
    m_Device->RebuildGpuObjects();
    SetGpuResourceReloader(nullptr);
    EXPECT_EQ(gReloadFlags, kGpuReloadAll);
    EXPECT_TRUE(gReloadForgetsNames);
    EXPECT_FALSE(m_Device->IsForgettingLostNames());
    // DestroySurface resets the handle it is given, so null shows that the surface was released
    // even though no renderbuffer was deleted.
    EXPECT_EQ(gLostDepth, nullptr);
    EXPECT_EQ(GetFixedFunctionProgramCacheSize(), 0u);
    // The old context's programs, shaders and renderbuffers are forgotten:
    // the new context may already use their numbers.
    EXPECT_EQ(m_Log.Count("DeleteProgram"), 0);
    EXPECT_EQ(m_Log.Count("DeleteShader"), 0);
    EXPECT_EQ(m_Log.Count("DeleteRenderbuffers"), 0);
    // Outside a rebuild a destroyed surface deletes its renderbuffer.
    RenderSurfaceHandle depth = m_Device->CreateDepthSurface(0, 16, 16, kDepthFormat16, 0);
    m_Log.Clear();
    m_Device->DestroySurface(depth);
    // The same kind of surface does reach GL here, which shows that the zero counts above come
    // from the rebuild and not from a surface without a renderbuffer.
    EXPECT_EQ(m_Log.Count("DeleteRenderbuffers"), 1);
}

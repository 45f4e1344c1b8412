/*
 * Takes GLSL program texts through the device from creation to drawn pixels, and tests the text
 * helpers on their own. The device tests create a program with MakeProgram, which is given a
 * GpuProgramRecord and a ShaderErrors to fill, then set state and usually a property sheet, bind,
 * draw and compare pixels. State and sheet values have to be in place before the draw that reads
 * them. The GlslSource tests need no context: they cover splitting a text into sections, patching
 * fog into it and mapping GL uniform names.
 */
#include "Runtime/GfxDevice/opengles20/Tests/GLES20TestSupport.h"

#include "External/lumerka/Library/PropertySheet.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionProgramGLES20.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GlslGpuProgramGLES20.h"

namespace
{
// _Color stands outside both sections, so the common text has to reach the fragment stage that
// reads it. tavro_Scale.w shrinks the quad in clip space, which makes the fade value visible as a
// size on screen.
const char* const kColorProgram =
    "!!GLES\n"
    "uniform lowp vec4 _Color;\n"
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "uniform vec4 tavro_Scale;\n"
    "void main() {\n"
    "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "  gl_Position.xy *= tavro_Scale.w;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "void main() {\n"
    "  gl_FragColor = _Color;\n"
    "}\n"
    "#endif\n";

// Opaque black, so pixels the quad misses read back as {0, 0, 0, 255}.
const float kBlack[4] = {0, 0, 0, 1};

// The result is null for a refused text, but not for one that fails to compile or link, so callers
// check IsUsable as well. A program that was created has to be given back with FreeProgram.
GpuProgram* MakeProgram(GpuProgramRecord& record, const char* text, ShaderErrors& errors)
{
    return GetGfxDevice().CreateGpuProgram(record, text, errors);
}
} // namespace

TEST_F(GLES20DeviceTest, GlslProgramReadsSheetValuesAndPerDrawBuiltins)
{
    GfxDeviceGLES20& device = GetDevice();
    GpuProgramRecord record;
    ShaderErrors errors;
    GpuProgram* program = MakeProgram(record, kColorProgram, errors);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsUsable());
    EXPECT_EQ(program->GetKind(), kGpuProgramGLES);
    // The per-draw built-ins are bindings, not table entries.
    GpuParamTable& table = record.GetParamTable(0);
    // GL reports -1 for a uniform the program does not have, while 0 is a valid location.
    EXPECT_GE(table.GetBuiltinBindings().instanceMatrices[kShaderInstanceMatMVP].location, 0);
    EXPECT_GE(table.GetBuiltinBindings().instanceVector.location, 0);
    ASSERT_NE(table.LookupValue(FastPropertyName("_Color").index), nullptr);
    EXPECT_EQ(record.channels.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex);

    Lumerka::PropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color").index, Vector4f(1.0F, 0.5F, 0.0F, 1.0F));
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    // The world matrix moves the quad to the right half; tavro_Scale halves it.
    Matrix4x4f world;
    world.SetIdentity();
    // Clip x runs from -0.5 to 1.5 after this shift and from -0.25 to 0.75 after the fade of 0.5.
    // In y only the fade acts, giving -0.5 to 0.5 or pixels 16 to 48, which is why (40, 5) stays
    // black.
    world[12] = 0.5F;
    device.LoadViewMatrix(Matrix4x4f::identity);
    device.LoadWorldMatrix(world);
    device.SetFadeVector(0.5F);
    device.BindShaders(program, &sheet);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    // The quad spans clip x from -0.25 to 0.75: pixels 24 to 56.
    ExpectPixel(40, 32, {255, 128, 0, 255}, 2);
    ExpectPixel(10, 32, {0, 0, 0, 255}, 0);
    ExpectPixel(60, 32, {0, 0, 0, 255}, 0);
    ExpectPixel(40, 5, {0, 0, 0, 255}, 0);
    device.FreeProgram(program);
}

// Refused texts give null, but only some say why. The first two calls leave one error entry, which
// quotes the first ten characters of its text, and one console line between them.
TEST_F(GLES20DeviceTest, TextsTheRulesRefuseGetNoProgramButTheRuleMessage)
{
    GpuProgramRecord record;
    ShaderErrors unknown;
    std::string console;
    {
        ConsoleCapture capture;
        EXPECT_EQ(MakeProgram(record, "hello world!", unknown), nullptr);
        EXPECT_EQ(MakeProgram(record, "!!error", unknown), nullptr);
        console = capture.Text();
    }
    // A wrong size has to end the test here, since begin() is dereferenced next.
    ASSERT_EQ(unknown.GetEntries().size(), 1u);
    EXPECT_EQ(unknown.GetEntries().begin()->message, "Unrecognized program string: hello worl ...");
    EXPECT_EQ(console, "Shader had programs with errors, disabling subshader\n");
    // Desktop GL and other platforms' texts are refused without a word.
    ShaderErrors other;
    EXPECT_EQ(MakeProgram(record, "!!GLSL x", other), nullptr);
    EXPECT_EQ(MakeProgram(record, "vs_2_0 dcl", other), nullptr);
    EXPECT_TRUE(other.IsEmpty());
}

TEST_F(GLES20DeviceTest, FogVariantIsBuiltOnceAndFogsTheColour)
{
    GfxDeviceGLES20& device = GetDevice();
    GpuProgramRecord record;
    ShaderErrors errors;
    GlslGpuProgramGLES20* program =
        static_cast<GlslGpuProgramGLES20*>(MakeProgram(record, kColorProgram, errors));
    ASSERT_TRUE(program != nullptr && program->IsUsable());
    Lumerka::PropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color").index, Vector4f(1.0F, 0.0F, 0.0F, 1.0F));
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    // The program scales by tavro_Scale.w, so the fade must be 1 for the quad to keep its full
    // size.
    device.SetFadeVector(1.0F);
    // Exponential fog with density d at clip depth z: factor exp2(-d × 1.442695 × z).
    FogParams fog;
    fog.mode = kFogExp;
    fog.color = ColorRGBAf(0.0F, 0.0F, 1.0F, 1.0F);
    fog.density = 1.0F;
    device.FogOn(fog);
    device.BindShaders(program, &sheet);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.5F);
    EXPECT_EQ(program->MakeFogVariant(kFogExp), kFogExp);
    EXPECT_NE(program->GetGLProgram(kFogExp), 0u);
    // This GL name must survive the second draw; a new one would mean the variant was linked
    // again.
    const unsigned built = program->GetGLProgram(kFogExp);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.5F);
    EXPECT_EQ(program->GetGLProgram(kFogExp), built);
    // exp(-0.5) = 0.6065: red × 0.6065 + blue × 0.3935.
    ExpectPixel(32, 32, {155, 0, 100, 255}, 3);
    device.FreeProgram(program);
}

// A uniform array is listed under one name per element, lights[3] as lights0, lights1 and lights2,
// and each is found like a plain property.
TEST_F(GLES20DeviceTest, UniformArraysAndSamplersAreListedInGLOrder)
{
    const char* text =
        "!!GLES\n"
        "#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\n"
        "attribute vec4 _glesMultiTexCoord0;\n"
        "uniform vec4 lights[3];\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "varying vec2 uv;\n"
        "void main() { uv = _glesMultiTexCoord0.xy; gl_Position = glstate_matrix_mvp * _glesVertex + lights[0] + "
        "lights[1] + lights[2] + _glesLightModel_ambient_dummy(); }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "uniform sampler2D _MainTex;\n"
        "uniform sampler2D _Detail;\n"
        "varying vec2 uv;\n"
        "void main() { gl_FragColor = texture2D(_MainTex, uv) * texture2D(_Detail, uv); }\n"
        "#endif\n";
    // The helper function keeps the source valid GLSL.
    std::string source(text);
    // The directive is 13 characters long, so +14 lands after its newline. The helper then sits at
    // the top of the vertex section, ahead of main, because GLSL wants a function declared before
    // it is called.
    source.insert(source.find("#ifdef VERTEX") + 14, "vec4 _glesLightModel_ambient_dummy() { return vec4(0.0); }\n");
    GpuProgramRecord record;
    ShaderErrors errors;
    GpuProgram* program = MakeProgram(record, source.c_str(), errors);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsUsable());
    GpuParamTable& table = record.GetParamTable(0);
    for (const char* name : {"lights0", "lights1", "lights2"})
        EXPECT_NE(table.LookupValue(FastPropertyName(name).index), nullptr) << name;
    ASSERT_EQ(table.GetTextureParams().size(), 2u);
    EXPECT_EQ(record.channels.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord0);
    // The n-th sampler reads unit n.
    for (int unit = 0; unit < 2; ++unit)
    {
        // Starts at -1 so that a query that writes nothing cannot pass for unit 0.
        GLint value = -1;
        glGetUniformiv(program->IsUsable() ? static_cast<GlslGpuProgramGLES20*>(program)->GetGLProgram(0) : 0,
                       table.GetTextureParams()[unit].index, &value);
        EXPECT_EQ(value, unit);
    }
    GetDevice().FreeProgram(program);
}

// The offset set on the sheet's texture property must arrive in the shader through
// glstate_matrix_texture0.
TEST_F(GLES20DeviceTest, SamplersBindTheirPropertysTextureAndTextureMatrix)
{
    const char* text =
        "!!GLES\n"
        "#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\n"
        "attribute vec4 _glesMultiTexCoord0;\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "uniform mat4 glstate_matrix_texture0;\n"
        "varying vec2 uv;\n"
        "void main() { uv = (glstate_matrix_texture0 * _glesMultiTexCoord0).xy; "
        "gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "uniform sampler2D _MainTex;\n"
        "varying vec2 uv;\n"
        "void main() { gl_FragColor = texture2D(_MainTex, uv); }\n"
        "#endif\n";
    GfxDeviceGLES20& device = GetDevice();
    GpuProgramRecord record;
    ShaderErrors errors;
    GpuProgram* program = MakeProgram(record, text, errors);
    ASSERT_TRUE(program != nullptr && program->IsUsable());

    // Two texels, red then green, repeating.
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    const TextureName texture = device.AllocTextureName();
    ASSERT_TRUE(device.UploadImage2D(texture, kTexDim2D, texels, sizeof(texels), 2, 1, kTexFormatRGBA32, 1, 0, 0));
    // Nearest filtering and repeat make the expected pixels exact. Pixel 16 has u = 16.5 / 64 =
    // 0.26, moved to 0.76, the green texel; pixel 48 moves from 0.76 to 1.26, which wraps to 0.26,
    // the red one.
    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapRepeat, 1, false, 0);
    Lumerka::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    sheet.SetTextureID(mainTex, texture, kTexDim2D);
    // The property's placement moves the texture by half its width.
    sheet.GetTexEnv(mainTex)->SetOffset(0.5F, 0.0F);

    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    // The two triangles below wind in opposite directions, so with culling on one of them would be
    // dropped.
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    device.LoadViewMatrix(Matrix4x4f::identity);
    device.LoadWorldMatrix(Matrix4x4f::identity);
    device.SetFadeVector(1.0F);
    device.BindShaders(program, &sheet);
    device.GLBegin(kPrimitiveTriangles);
    const float xs[6] = {-1, 1, 1, -1, 1, -1}, ys[6] = {-1, 1, -1, -1, 1, 1};
    for (int i = 0; i < 6; ++i)
    {
        // Maps clip positions from -1..1 to texture coordinates 0..1, set before the vertex they
        // belong to.
        device.GLTexCoord((xs[i] + 1) * 0.5F, (ys[i] + 1) * 0.5F, 0.0F);
        device.GLVertex(xs[i], ys[i], 0.0F);
    }
    device.GLEnd();
    // Unmoved the left half would be red; moved, green comes first.
    ExpectPixel(16, 32, {0, 255, 0, 255}, 0);
    ExpectPixel(48, 32, {255, 0, 0, 255}, 0);
    device.FreeProgram(program);
    device.DeleteTextureName(texture);
}

// GL names the struct member _glesLightModel.ambient, and the table lists it as
// glstate_lightmodel_ambient. No sheet is bound, so the cyan on screen has to come from
// LoadAmbient.
TEST_F(GLES20DeviceTest, LightModelAmbientUniformReceivesTheBuiltinValue)
{
    const char* text =
        "!!GLES\n"
        "#ifdef VERTEX\n"
        "struct LightModel { vec4 ambient; };\n"
        "uniform LightModel _glesLightModel;\n"
        "attribute vec4 _glesVertex;\n"
        "varying lowp vec4 c;\n"
        "void main() { gl_Position = _glesVertex; c = _glesLightModel.ambient; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "varying lowp vec4 c;\n"
        "void main() { gl_FragColor = c; }\n"
        "#endif\n";
    GfxDeviceGLES20& device = GetDevice();
    GpuProgramRecord record;
    ShaderErrors errors;
    GpuProgram* program = MakeProgram(record, text, errors);
    ASSERT_TRUE(program != nullptr && program->IsUsable());
    EXPECT_NE(record.GetParamTable(0).LookupValue(FastPropertyName("glstate_lightmodel_ambient").index), nullptr);
    const float ambient[4] = {0.0F, 1.0F, 1.0F, 1.0F};
    device.LoadAmbient(ambient);
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    device.BindShaders(program, nullptr);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(32, 32, {0, 255, 255, 255}, 1);
    device.FreeProgram(program);
}

// A text that is recognised but does not compile still yields an object, marked unusable, and the
// log names the failing stage and carries the compiler's message.
TEST_F(GLES20DeviceTest, CompileFailureLogsTheInfoLogAndFallsBackToTheFixedFunctionProgram)
{
    const char* broken =
        "!!GLES\n"
        "#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\n"
        "void main() { gl_Position = _glesVertex * undefinedThing; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "void main() { gl_FragColor = vec4(1.0); }\n"
        "#endif\n";
    GfxDeviceGLES20& device = GetDevice();
    GpuProgramRecord record;
    ShaderErrors errors;
    GpuProgram* program = nullptr;
    std::string console;
    {
        ConsoleCapture capture;
        program = MakeProgram(record, broken, errors);
        console = capture.Text();
    }
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsUsable());
    EXPECT_NE(console.find("-------- GLSL error: "), std::string::npos) << console;
    EXPECT_NE(console.find("undefinedThing"), std::string::npos) << console;
    EXPECT_NE(console.find("GLES20: failed to compile vertex shader:\n"), std::string::npos);

    // Binding the unusable program draws with the fixed-function program of
    // the state instead of program 0.
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    device.BindShaders(program, nullptr);
    EXPECT_FALSE(device.HasActiveShader());
    // Green tells the two programs apart: the broken text would write white, while the
    // fixed-function program takes the current colour.
    device.GLColor(0.0F, 1.0F, 0.0F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(32, 32, {0, 255, 0, 255}, 1);
    EXPECT_NE(device.GetCurrentGLProgram(), 0u);
    device.FreeProgram(program);
}

// GLSL ES wants a varying to have the same type in both stages. Here it is vec2 against vec3,
// which shows only when the two are linked, so the log has to print both sources for the mismatch
// to be seen.
TEST_F(GLES20DeviceTest, LinkFailurePrintsBothSourcesAndMarksTheProgramUnusable)
{
    // Compiles stage by stage, but the varying types disagree at link time.
    const char* mismatched =
        "!!GLES\n"
        "#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\n"
        "varying vec2 v;\n"
        "void main() { v = vec2(0.0); gl_Position = _glesVertex; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "varying vec3 v;\n"
        "void main() { gl_FragColor = vec4(v, 1.0); }\n"
        "#endif\n";
    GpuProgramRecord record;
    ShaderErrors errors;
    std::string console;
    GpuProgram* program = nullptr;
    {
        ConsoleCapture capture;
        program = MakeProgram(record, mismatched, errors);
        console = capture.Text();
    }
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsUsable());
    EXPECT_NE(console.find("Vertex Shader:\n"), std::string::npos) << console;
    EXPECT_NE(console.find("Fragment Shader:\n"), std::string::npos) << console;
    GetDevice().FreeProgram(program);
}

// A section ends at the #endif that matches its own #ifdef, so the inner SKIN pair is counted and
// kept. The section begins with the newline after the opening directive, while the newline after
// the closing one is cut away with it; otherwise the remainder would gain blank lines.
TEST(GlslSource, SectionsAreExtractedWithNestedDirectivesKept)
{
    const std::string source =
        "uniform vec4 common;\n"
        "#ifdef VERTEX\n"
        "#ifdef SKIN\nskin();\n#endif\n"
        "vertex();\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "fragment();\n"
        "#endif\n"
        "tail;\n";
    std::string remainder = source;
    // The same string is source and remainder, so the function must cope with both being one
    // object.
    const std::string vertex = ExtractShaderSection(remainder, "VERTEX", &remainder);
    EXPECT_EQ(vertex, "\n#ifdef SKIN\nskin();\n#endif\nvertex();\n");
    const std::string fragment = ExtractShaderSection(remainder, "FRAGMENT", &remainder);
    EXPECT_EQ(fragment, "\nfragment();\n");
    EXPECT_EQ(remainder, "uniform vec4 common;\ntail;\n");

    std::string untouched = "no sections";
    // A section that is not there gives an empty result and leaves the remainder as it was.
    EXPECT_EQ(ExtractShaderSection(untouched, "FRAGMENT", &untouched), "");
    EXPECT_EQ(untouched, "no sections");
    // Without a closing #endif there is no section to return; the remainder pointer may be null.
    EXPECT_EQ(ExtractShaderSection("#ifdef VERTEX\nopen section", "VERTEX", nullptr), "");
}

// The vertex factor goes after the first gl_Position write because it reads gl_Position.z. For
// linear fog it is z * params.z + params.w, clamped: with params of -1 and 1, a z of 0.25 gives
// 0.75.
TEST(GlslSource, FogPatchPicksTheOutputAndInsertsAfterTheFirstWrite)
{
    std::string vs = "attribute vec4 p;\nvoid main() {\n  gl_Position = p;\n  other();\n}\n";
    // Both outputs are written here; gl_FragData[0] is patched and the later gl_FragColor line
    // stays as it is. The patched write goes to a temporary first, whose rgb is mixed with the fog
    // colour before it is stored, so alpha keeps its value.
    std::string fs = "void main() {\n  gl_FragData[0] = vec4(1.0);\n  gl_FragColor = vec4(0.5);\n}\n";
    ASSERT_TRUE(PatchFog(vs, fs, kFogLinear, false));
    EXPECT_EQ(vs,
              "uniform highp vec4 _tavro_FogParams;\nvarying lowp float _tavro_FogVar;\n"
              "attribute vec4 p;\nvoid main() {\n  gl_Position = p;\n"
              "  _tavro_FogVar = clamp (_tavro_FogParams.z * gl_Position.z + _tavro_FogParams.w, 0.0, 1.0);\n"
              "  other();\n}\n");
    EXPECT_EQ(fs,
              "uniform lowp vec4 _tavro_FogColor;\nvarying lowp float _tavro_FogVar;\n"
              "void main() {\n  lowp vec4 _patchFragColor;\n_patchFragColor = vec4(1.0);\n"
              "  _patchFragColor.rgb = mix (_tavro_FogColor.rgb, _patchFragColor.rgb, _tavro_FogVar); "
              "gl_FragData[0] = _patchFragColor;\n"
              "  gl_FragColor = vec4(0.5);\n}\n");

    // Patching reports false when either stage lacks its output write, as there is no place to
    // attach the fog.
    std::string noPosition = "void main() {}\n";
    std::string fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
    EXPECT_FALSE(PatchFog(noPosition, fragment, kFogExp, true));
    std::string vertex = "void main() { gl_Position = vec4(0.0); }\n";
    std::string noOutput = "void main() { }\n";
    EXPECT_FALSE(PatchFog(vertex, noOutput, kFogExp, true));
}

// Indices carry over into the mapped name, so [2] becomes light2. Light 4 has no mapping and gives
// null, as does a null name.
TEST(GlslSource, UniformNameTableMapsGLNamesToBuiltins)
{
    EXPECT_STREQ(MapGLUniformName("gl_ModelViewProjectionMatrix"), "glstate_matrix_mvp");
    EXPECT_STREQ(MapGLUniformName("gl_TextureMatrix7"), "glstate_matrix_texture7");
    EXPECT_STREQ(MapGLUniformName("_glesLightSource[2].spotDirection"), "glstate_light2_spotDirection");
    EXPECT_STREQ(MapGLUniformName("_glesLightModel.ambient"), "glstate_lightmodel_ambient");
    EXPECT_EQ(MapGLUniformName("_glesLightSource[4].diffuse"), nullptr);
    EXPECT_EQ(MapGLUniformName(nullptr), nullptr);
}

// Both quads use the same binding. The first draws green from the overrides and the second the
// sheet's red, so the first draw uses the overrides up without changing the sheet.
TEST_F(GLES20DeviceTest, PropertyOverridesApplyToTheNextDrawOnly)
{
    GfxDeviceGLES20& device = GetDevice();
    GpuProgramRecord record;
    ShaderErrors errors;
    GpuProgram* program = MakeProgram(record, kColorProgram, errors);
    ASSERT_TRUE(program != nullptr && program->IsUsable());
    Lumerka::PropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Color").index, Vector4f(1.0F, 0.0F, 0.0F, 1.0F));
    Lumerka::PropertySheet overrides;
    overrides.SetVector(FastPropertyName("_Color").index, Vector4f(0.0F, 1.0F, 0.0F, 1.0F));
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));
    device.SetFadeVector(1.0F);
    device.BindShaders(program, &sheet);
    device.SetPropertyOverrides(&overrides);
    DrawQuad(-1.0F, -1.0F, 0.0F, 1.0F, 0.0F);
    DrawQuad(0.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(16, 32, {0, 255, 0, 255}, 1);
    ExpectPixel(48, 32, {255, 0, 0, 255}, 1);
    device.FreeProgram(program);
}

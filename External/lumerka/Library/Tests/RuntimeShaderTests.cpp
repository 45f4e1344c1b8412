/*
 * Builds shaders from source text on a recording device with ES 2.0 features and checks the
 * sub-shaders, passes, default values and messages that come out. The fixture's Build parses a
 * text, selects a sub-shader and keeps the shader until the test ends; names the text refers to
 * are looked up in NamedShaders, which a test fills through Add beforehand. Device caps and
 * enabled keywords are global, so SetUp and TearDown bring them to a known state. Later tests
 * apply passes and read the device's log, or count the calls that reach a recording grab host.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "External/lumerka/Library/IntShader.h"
#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/ShaderParser.h"
#include "External/lumerka/Library/Tests/LumerkaTestSupport.h"
#include "External/lumerka/Library/TexEnv.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/ShaderErrors.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace Lumerka;

#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
int Name(const char* name) { return FastPropertyName(name).index; }

// Shaders by name for the build's lookups, built from texts on demand.
class NamedShaders : public ShaderDependencyResolver
{
public:
    // The map holds plain pointers that Add got from the build, so they are deleted here.
    ~NamedShaders() override
    {
        for (auto& entry : shaders)
            delete entry.second;
    }
    void ClearDependencies() override { ++clears; }
    IntShader* FindDependencyShader(const std::string& name) override
    {
        lookups.push_back(name);
        auto it = shaders.find(name);
        return it != shaders.end() ? it->second : nullptr;
    }
    // Passes this object as the resolver, so a text may refer to shaders added before it. Each
    // name should be added once, since the map entry is the shader's sole owner.
    void Add(const std::string& name, const std::string& text)
    {
        ShaderErrors errors;
        std::unique_ptr<ParserShader> tree;
        IntShader* shader = BuildShaderFromText(text.c_str(), text.size(), this, false, tree, errors,
                                                kGfxRendererOpenGLES20);
        ASSERT_NE(shader, nullptr) << text;
        shader->SelectSubShader();
        shaders[name] = shader;
    }

    std::map<std::string, IntShader*> shaders;
    std::vector<std::string> lookups;
    int clears = 0;
};

// The ES 2.0 device's features on the recording device.
class RuntimeShaderTest : public ::testing::Test
{
protected:
    // Runs after the device scope was constructed as a member, so the caps set here are in place
    // for the builds of the test and not for the start of the library.
    void SetUp() override
    {
        // The whole struct is kept, because tests switch single caps off and may leave early
        // through an ASSERT.
        m_SavedCaps = DeviceCaps;
        DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = DeviceCaps.maxProgramTextureUnits = 8;
        DeviceCaps.hasBlendSrcColorFactors = DeviceCaps.hasSeparateAlphaBlend = DeviceCaps.hasBlendSubtract = true;
        DeviceCaps.hasRenderToTexture = true;
        scope.device.SetRenderer(kGfxRendererOpenGLES20);
        // Variant choice depends on the enabled keywords, which are global and could carry over
        // from an earlier test.
        GetEnabledShaderKeywords().Reset();
    }
    void TearDown() override
    {
        // gtest calls this after a failed ASSERT as well, so a cap a test turned off does not leak
        // into the next one.
        DeviceCaps = m_SavedCaps;
        GetEnabledShaderKeywords().Reset();
    }

    // The returned pointer is borrowed: m_Built owns the shader until the fixture goes, and holds
    // null for a failed build. Sub-shader selection follows the build at once, so tests can ask
    // for the active sub-shader. Without a resolver argument, names are looked up in named.
    IntShader* Build(const std::string& text, ShaderErrors& errors, ShaderDependencyResolver* resolver = nullptr)
    {
        std::unique_ptr<ParserShader> tree;
        IntShader* shader = BuildShaderFromText(text.c_str(), text.size(), resolver != nullptr ? resolver : &named,
                                                false, tree, errors, kGfxRendererOpenGLES20);
        if (shader != nullptr)
            shader->SelectSubShader();
        m_Built.emplace_back(shader);
        return shader;
    }
    IntShader* Build(const std::string& text)
    {
        ShaderErrors errors;
        return Build(text, errors);
    }
    // Text and kind must both match: the right message filed as an error does not count as a
    // warning.
    static bool HasMessage(const ShaderErrors& errors, const std::string& text, bool warning)
    {
        for (const ShaderErrors::Entry& entry : errors.GetEntries())
            if (entry.message == text && entry.warning == warning)
                return true;
        return false;
    }

    // Members are destroyed in reverse order: first the shaders in m_Built, then those of named
    // whose passes they may share, and the device and library last.
    RecordingDeviceScope scope;
    NamedShaders named;

private:
    GfxDeviceCaps m_SavedCaps;
    std::vector<std::unique_ptr<IntShader>> m_Built;
};

// A pass no device of ours can run: its only program is for desktop GL.
const char kDesktopOnlyPass[] =
    "Pass { Program \"vp\" { SubProgram \"gles \" { \"!!ARBvp1.0 END\" } } }";
} // namespace

TEST_F(RuntimeShaderTest, BuildResults)
{
    struct Case
    {
        const char* text;
        bool built;
        int subShaders;
        const char* warning;
    };
    const std::string desktop = kDesktopOnlyPass;
    // Left without its closing brace, so that a row can add a fallback or just close the shader.
    const std::string unrunnable = "Shader \"A\" { SubShader { " + desktop + " } ";
    // The second string is the sub-shader count, or null for no shader, optionally followed by a
    // colon and the message that must be in the list.
    const std::string cases[][2] = {
        {"Shader \"A\" { SubShader { Pass { } } }", "1"},
        {unrunnable + "Fallback Off }", "null"},
        {unrunnable + "}", "null: No subshaders can run on this graphics card"},
        {"Shader \"A\" { SubShader { Pass { } } Fallback \"A\" }", "1: can't fallback to the same shader name 'A'"},
        {"Shader \"A\" { SubShader { Pass { } } SubShader { Pass { } } }", "2"},
        {"Shader \"A\" { SubShader { Pass { } ", "null: Parse error: syntax error"},
    };
    for (const auto& c : cases)
    {
        ShaderErrors errors;
        IntShader* shader = Build(c[0], errors);
        const std::string expected = c[1];
        // Splits at the first colon and space: null: Parse error: syntax error gives null and
        // Parse error: syntax error. Without a separator find returns npos, and substr then yields
        // the whole text.
        const size_t colon = expected.find(": ");
        const std::string result = expected.substr(0, colon);
        if (result == "null")
        {
            EXPECT_EQ(shader, nullptr) << c[0];
        }
        else
        {
            ASSERT_NE(shader, nullptr) << c[0];
            EXPECT_EQ(std::to_string(shader->GetSubShaderCount()), result) << c[0];
        }
        if (colon != std::string::npos)
        {
            const std::string message = expected.substr(colon + 2);
            bool found = false;
            for (const ShaderErrors::Entry& entry : errors.GetEntries())
                found = found || entry.message == message;
            EXPECT_TRUE(found) << c[0] << " lacks " << message;
        }
        else if (result == "null")
        {
            // Fallback Off accepts that nothing can run, so the build fails without a message.
            EXPECT_TRUE(errors.IsEmpty()) << c[0];
        }
    }
}

TEST_F(RuntimeShaderTest, AProgramTheDeviceCannotBuildIsReportedOnceInTheShadersList)
{
    struct Case
    {
        const char* programs; // the sub-programs of the pass's vertex program
        const char* error;
    };
    // The message quotes ten characters at most, hello worl from hello world!, and adds the dots
    // even when nothing was cut, as with short.
    const Case cases[] = {
        {"SubProgram \"gles \" { \"hello world!\" }", "Unrecognized program string: hello worl ..."},
        {"SubProgram \"gles \" { \"\" }", "Empty program string"},
        // Two keyword variants with the same bad text: one entry.
        {"SubProgram \"gles \" { Keywords { \"A\" } \"short\" } SubProgram \"gles \" { Keywords { \"B\" } "
         "\"short\" }",
         "Unrecognized program string: short ..."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.programs);
        // The second sub-shader runs in place of the first; the fallback to
        // itself is the shader language's own warning.
        const std::string text = std::string("Shader \"A\" { SubShader { Pass { Program \"vp\" { ") + c.programs +
                                 " } } } SubShader { Pass { } } Fallback \"A\" }";
        ShaderErrors errors;
        IntShader* shader = Build(text, errors);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->GetSubShaderCount(), 1);
        // Counted instead of just found, since the third row has the same bad text twice and the
        // list must keep one entry.
        int programErrors = 0;
        for (const ShaderErrors::Entry& entry : errors.GetEntries())
        {
            if (entry.message != c.error)
                continue;
            ++programErrors;
            EXPECT_EQ(entry.line, -1);
            EXPECT_FALSE(entry.warning);
        }
        EXPECT_EQ(programErrors, 1);
        EXPECT_TRUE(HasMessage(errors, "can't fallback to the same shader name 'A'", true));
        EXPECT_EQ(errors.GetEntries().size(), 2u);
        EXPECT_TRUE(errors.HasErrors());
    }
}

TEST_F(RuntimeShaderTest, DefaultsCarryEveryPropertyKind)
{
    IntShader* shader = Build("Shader \"A\" { Properties { _C (\"c\", Color) = (1,0.5,0,1) _V (\"v\", Vector) = "
                              "(1,2,3,4) _F (\"f\", Float) = 3 _R (\"r\", Range(0,1)) = 0.25 _T (\"t\", 2D) = "
                              "\"white\" { TexGen SphereMap } } SubShader { Pass { } } }");
    ASSERT_NE(shader, nullptr);
    // The sheet is reference-counted. The unique_ptr covers an early return through ASSERT, and
    // the normal way out hands the pointer to Release.
    std::unique_ptr<PropertySheet> sheet(shader->CopyDefaultProperties());
    EXPECT_TRUE(sheet->IsColorProperty(Name("_C")));
    EXPECT_FLOAT_EQ(sheet->FindVector(Name("_C"))->y, 0.5F);
    EXPECT_FLOAT_EQ(sheet->FindVector(Name("_V"))->w, 4.0F);
    EXPECT_FLOAT_EQ(*sheet->FindFloat(Name("_F")), 3.0F);
    EXPECT_FLOAT_EQ(*sheet->FindFloat(Name("_R")), 0.25F);
    ASSERT_NE(sheet->GetTexEnv(Name("_T")), nullptr);
    EXPECT_EQ(sheet->GetTexEnv(Name("_T"))->GetTexGenMode(), kTexGenSphereMap);
    EXPECT_NE(sheet->FindVector(Name("_T_ST")), nullptr);
    EXPECT_NE(sheet->FindVector(Name("_T_TexelSize")), nullptr);
    sheet.release()->Release();
}

TEST_F(RuntimeShaderTest, LevelOfDetailPicksTheFirstSubShaderThatFits)
{
    IntShader* shader = Build("Shader \"A\" { SubShader { LOD 300 Pass { } } SubShader { LOD 200 Pass { } } "
                              "SubShader { LOD 100 Pass { } } }");
    ASSERT_NE(shader, nullptr);
    // LOD 300 is above 250, so the next one, 200, is taken.
    shader->SetMaximumLOD(250);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 1);
    // No sub-shader is as low as 50; the first one is used then.
    shader->SetMaximumLOD(50);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
    // -1 lifts the shader's own limit, so that the global 150 decides and LOD 100 at index 2 is
    // the first to fit.
    shader->SetMaximumLOD(-1);
    SetGlobalMaximumLOD(150);
    shader->SelectSubShader();
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 2);
    // The global limit outlives this shader and has to be opened again for later tests.
    SetGlobalMaximumLOD(INT_MAX);
}

TEST_F(RuntimeShaderTest, QueueTags)
{
    const std::pair<const char*, int> cases[] = {
        {"Transparent+1", 3001}, {"Geometry-100", 1900}, {"overlay", 4000}, {"AlphaTest", 2450}, {"Foo", 2000},
    };
    for (const auto& c : cases)
    {
        ConsoleCapture log;
        IntShader* shader =
            Build(std::string("Shader \"A\" { SubShader { Tags { \"Queue\" = \"") + c.first + "\" } Pass { } } }");
        ASSERT_NE(shader, nullptr);
        // Foo names no queue and gets 2000, the Geometry value, together with the logged line.
        EXPECT_EQ(shader->GetRenderQueue(), c.second) << c.first;
        const bool logged = log.Text().find(std::string("Undefined Queue: '") + c.first + "'") != std::string::npos;
        EXPECT_EQ(logged, std::string(c.first) == "Foo") << c.first;
    }
}

TEST_F(RuntimeShaderTest, PathsAndIgnoreProjector)
{
    IntShader* shader =
        Build("Shader \"A\" { SubShader { Tags { \"IgnoreProjector\" = \"TRUE\" } Pass { Tags { \"LightMode\" = "
              "\"ForwardBase\" } } Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } } SubShader { Pass { Lighting "
              "On } } }");
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->GetIgnoreProjector());
    // 4 is the forward path and 1 the vertex-lit path; a pass without a light mode serves both,
    // hence the 5 further down.
    EXPECT_EQ(shader->GetSubShader(0).GetPathFlags(), 4);
    EXPECT_TRUE(shader->GetSubShader(0).HasForwardAddPass());
    EXPECT_EQ(shader->GetSubShader(1).GetPathFlags(), 1);
    // Forward is first (0); vertex-lit comes later (1) and is kept.
    EXPECT_EQ(shader->GetPathSubShader(kPathForward), 0);
    // Sub-shader 0 has no vertex-lit pass, so the search goes on to 1.
    EXPECT_EQ(shader->GetPathSubShader(kPathVertexLit), 1);
    IntShader* always = Build("Shader \"B\" { SubShader { Pass { } } }");
    EXPECT_EQ(always->GetSubShader(0).GetPathFlags(), 5);
}

TEST_F(RuntimeShaderTest, LightModesAndOptions)
{
    struct Case
    {
        const char* pass;
        int lightMode;
        bool soft;
        bool error;
    };
    // Lighting On without a tag means a vertex-lit pass, and a plain pass gets the Always mode.
    // Tag values match in either case; an unknown one is logged and falls back to Always.
    const Case cases[] = {
        {"Pass { Lighting On }", kLightModeVertex, false, false},
        {"Pass { }", kLightModeAlways, false, false},
        {"Pass { Tags { \"LightMode\" = \"forwardbase\" } }", kLightModeForwardBase, false, false},
        {"Pass { Tags { \"LightMode\" = \"Foo\" } }", kLightModeAlways, false, true},
        {"Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } }", kLightModeAlways, true, false},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture log;
        IntShader* shader = Build(std::string("Shader \"L\" { SubShader { ") + c.pass + " } }");
        ASSERT_NE(shader, nullptr) << c.pass;
        Pass* pass = shader->GetSubShader(0).GetPass(0);
        EXPECT_EQ(pass->GetLightMode(), c.lightMode) << c.pass;
        EXPECT_EQ(pass->RequiresSoftVegetation(), c.soft) << c.pass;
        EXPECT_EQ(log.Text().find("Invalid lightMode: Foo") != std::string::npos, c.error) << c.pass;
    }
}

TEST_F(RuntimeShaderTest, FallbacksComeAfterTheShadersOwnAndShareTheirPasses)
{
    named.Add("Base", "Shader \"Base\" { SubShader { Pass { Name \"ONE\" } } }");
    IntShader* shader = Build("Shader \"A\" { SubShader { LOD 200 Pass { } } Fallback \"Base\" }");
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->GetSubShaderCount(), 2);
    Pass* shared = named.shaders["Base"]->GetSubShader(0).GetPass(0);
    EXPECT_EQ(shader->GetSubShader(1).GetPass(0), shared);
    // One reference from Base and one from A, so neither may delete the pass while the other
    // lives.
    EXPECT_EQ(shared->GetRefCount(), 2);
    ConsoleCapture log;
    // Missing names cost a log line but not the shader, and the dependency keeps the name it asked
    // for.
    IntShader* missing = Build("Shader \"M\" { SubShader { Pass { } } Fallback \"Nowhere\" Dependency \"D\" = "
                               "\"Gone\" }");
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(log.Text().find("Shader 'M': fallback shader 'Nowhere' not found"), std::string::npos);
    EXPECT_NE(log.Text().find("Shader 'M': dependency 'D' shader 'Gone' not found"), std::string::npos);
    ASSERT_NE(missing->GetDependencyShaderName("D"), nullptr);
    EXPECT_EQ(*missing->GetDependencyShaderName("D"), "Gone");
}

TEST_F(RuntimeShaderTest, UsePassReferences)
{
    named.Add("Other", "Shader \"Other\" { SubShader { Pass { Name \"BASE\" } Pass { Name \"ADD\" } } }");
    const std::string longName(400, 'x');
    named.Add(longName, "Shader \"" + longName + "\" { SubShader { Pass { Name \"BASE\" } } }");
    struct Case
    {
        std::string reference;
        int passes; // of the first sub-shader; -1 dropped
        bool error;
    };
    // Pass names are case-sensitive, so Other/base finds nothing and the sub-shader is dropped
    // without the split error. NoSlash has no separator and /BASE no shader name; both are
    // reported.
    const Case cases[] = {
        {"Other/BASE", 2, false},
        {"Other/base", -1, false},
        {"Nowhere/BASE", -1, false},
        {"NoSlash", -1, true},
        {"/BASE", -1, true},
        {longName + "/BASE", 2, false},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        IntShader* shader = Build("Shader \"U\" { SubShader { UsePass \"" + c.reference +
                                      "\" Pass { } } SubShader { Pass { } } }",
                                  errors);
        ASSERT_NE(shader, nullptr) << c.reference;
        // A dropped sub-shader leaves the second one alone, which then sits at index 0.
        EXPECT_EQ(shader->GetSubShaderCount(), c.passes < 0 ? 1 : 2) << c.reference;
        if (c.passes >= 0)
        {
            EXPECT_EQ(shader->GetSubShader(0).GetTotalPassCount(), c.passes) << c.reference;
        }
        EXPECT_EQ(HasMessage(errors, "UsePass: unable to separate shader/passname part in '" + c.reference + "'",
                             false),
                  c.error)
            << c.reference;
    }
}

TEST_F(RuntimeShaderTest, InapplicableShadowPassesStayWhileThePassCountDrops)
{
    const std::string shadow = "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Program \"vp\" { SubProgram "
                               "\"gles \" { \"!!ARBvp1.0 END\" } } }";
    IntShader* shader = Build("Shader \"S\" { SubShader { Pass { } " + shadow + " } }");
    ASSERT_NE(shader, nullptr);
    // The shadow pass cannot run on this device but still counts in the total; the valid count
    // leaves it out.
    EXPECT_EQ(shader->GetSubShader(0).GetTotalPassCount(), 2);
    EXPECT_EQ(shader->GetSubShader(0).GetValidPassCount(), 1);

    // Without passes that need no programs, the failing pass is dropped and
    // a sub-shader left with shadow passes only is kept, so flagged.
    DeviceCaps.hasFixedFunction = false;
    const std::string failing =
        "Pass { Program \"vp\" { SubProgram \"gles \" { \"!!ARBvp1.0 END\" } } }";
    IntShader* shadowOnly = Build("Shader \"T\" { SubShader { " + failing + " " + shadow + " } }");
    ASSERT_NE(shadowOnly, nullptr);
    EXPECT_TRUE(shadowOnly->GetSubShader(0).HasOnlyShadowPasses());
    EXPECT_EQ(shadowOnly->GetSubShader(0).GetTotalPassCount(), 1);
}

TEST_F(RuntimeShaderTest, BlendFactorsTheDeviceLacksMakeThePassInapplicable)
{
    struct Case
    {
        const char* blend;
        bool GfxDeviceCaps::*cap;
    };
    const Case cases[] = {
        {"Blend SrcColor Zero", &GfxDeviceCaps::hasBlendSrcColorFactors},
        {"Blend SrcAlpha One, One One", &GfxDeviceCaps::hasSeparateAlphaBlend},
        {"BlendOp Sub", &GfxDeviceCaps::hasBlendSubtract},
        {"BlendOp Max", &GfxDeviceCaps::hasBlendMinMax},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("Shader \"B\" { SubShader { Pass { ") + c.blend + " } } Fallback Off }";
        // SetUp does not touch this cap, and the first build of the BlendOp Max row needs it.
        DeviceCaps.hasBlendMinMax = true;
        EXPECT_NE(Build(text), nullptr) << c.blend;
        // With the cap off the sole pass becomes inapplicable, the sub-shader with it, and with
        // Fallback Off the build returns null.
        DeviceCaps.*(c.cap) = false;
        EXPECT_EQ(Build(text), nullptr) << c.blend;
        DeviceCaps.*(c.cap) = true;
    }
}

TEST_F(RuntimeShaderTest, ChannelAssignments)
{
    IntShader* shader = Build("Shader \"C\" { Properties { _A (\"a\", 2D) = \"white\" {} _B (\"b\", 2D) = "
                              "\"white\" {} } SubShader { Pass { BindChannels { Bind \"Vertex\", vertex Bind "
                              "\"TexCoord\", texcoord } SetTexture [_A] { combine texture } SetTexture [_B] { "
                              "combine texture * previous } } } }");
    ASSERT_NE(shader, nullptr);
    std::unique_ptr<PropertySheet> sheet(shader->CopyDefaultProperties());
    FakeTexture a(101, kTexDim2D, 4, 4), b(102, kTexDim2D, 4, 4);
    sheet->SetTexture(Name("_A"), &a);
    sheet->SetTexture(Name("_B"), &b);
    Pass* pass = shader->GetSubShader(0).GetPass(0);
    // Works out the assignments for the textures in the sheet; the test calls it before reading
    // GetChannels.
    pass->GetChannelMask(sheet.get());
    const ChannelAssignments& channels = pass->GetChannels();
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord0);
    // One texcoord binding without a number feeds both texture stages.
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord1), kShaderChannelTexCoord0);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompUnused), -1);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex);
    // Released before a and b go out of scope, since the sheet's environments are in their user
    // lists.
    sheet.release()->Release();

    // Default assignments: lighting adds the normal, each stage without
    // texgen its texture coordinates; stages past the last target are not
    // written.
    std::string stages;
    // More stages than there are texture coordinate targets, to run the assignment past the end of
    // the table.
    for (int i = 0; i < 30; ++i)
        stages += "SetTexture [_T" + std::to_string(i) + "] { combine texture * previous } ";
    ShaderErrors errors;
    IntShader* many = Build("Shader \"M\" { SubShader { Pass { Lighting On " + stages + "} } }", errors);
    ASSERT_NE(many, nullptr);
    Pass* manyPass = many->GetSubShader(0).GetPass(0);
    const int mask = manyPass->GetChannelMask(nullptr);
    EXPECT_EQ(mask & (1 << kShaderChannelNormal), 1 << kShaderChannelNormal);
    const ChannelAssignments& manyChannels = manyPass->GetChannels();
    for (int target = kVertexCompTexCoord0; target < kVertexCompCount; ++target)
        EXPECT_EQ(manyChannels.GetSourceForTarget(target), kShaderChannelTexCoord0) << target;
    // A bit at or above kVertexCompCount would mean that a stage beyond the last target was
    // recorded.
    EXPECT_EQ(manyChannels.targetMask >> kVertexCompCount, 0u);
}

TEST_F(RuntimeShaderTest, ApplyPassSetsTheStateWithValuesFromSheetGlobalAndDefault)
{
    IntShader* shader = Build("Shader \"P\" { Properties { _Color (\"c\", Color) = (1,0,0,1) } SubShader { Pass { "
                              "Color [_Color] Lighting On Material { Diffuse [_Color] } Fog { Mode Linear Range "
                              "[_Near], 10 } SetTexture [_MainTex] { combine texture * primary } } } }");
    ASSERT_NE(shader, nullptr);
    std::unique_ptr<PropertySheet> sheet(shader->CopyDefaultProperties());
    // The shader does not declare _Near, so the sheet copied from its defaults lacks it and the
    // lookup has to go on to the global sheet.
    GetGlobalProperties()->SetFloat(Name("_Near"), 2.0F);
    Pass* pass = shader->GetSubShader(0).GetPass(0);
    ASSERT_TRUE(pass->CanApply(sheet.get()));
    // Drops what building and CanApply may have logged, so index 0 is the first call of ApplyPass.
    scope.device.log.clear();
    const ChannelAssignments* channels = pass->ApplyPass(sheet.get());
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(channels, &pass->GetChannels());
    const std::vector<std::string> expected = {"FogOn", "BindShaders", "SetFixedLighting", "SetMaterial", "SetColor"};
    // The first five calls are fixed in order; later ones are free apart from the single
    // SetCombiners.
    ASSERT_GE(scope.device.log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(scope.device.log[i], expected[i]);
    EXPECT_EQ(scope.device.Count("SetCombiners"), 1);
    // Fog values: a literal, and a property the global sheet holds.
    EXPECT_EQ(scope.device.GetFogParams().mode, kFogLinear);
    EXPECT_FLOAT_EQ(scope.device.GetFogParams().start, 2.0F);
    EXPECT_FLOAT_EQ(scope.device.GetFogParams().end, 10.0F);
    // Applying it again does the same work: a pass keeps no device state.
    scope.device.log.clear();
    pass->ApplyPass(sheet.get());
    EXPECT_EQ(scope.device.Count("SetCombiners"), 1);
    sheet.release()->Release();
}

TEST_F(RuntimeShaderTest, VariantsAreScoredAndTheChoiceCached)
{
    const int a = ShaderKeywordIndexForName("TEST_A");
    const int b = ShaderKeywordIndexForName("TEST_B");
    auto variant = []() {
        ShaderErrors errors;
        return new SubProgram("!!GLES\n#ifdef VERTEX\nvoid main(){}\n#endif\n", errors);
    };
    struct Case
    {
        std::vector<uint64_t> masks;
        uint64_t keywords;
        int chosen;
    };
    const uint64_t A = uint64_t(1) << a, B = uint64_t(1) << b;
    // A variant asking for a keyword that is off loses: with A enabled, A is chosen over A | B.
    // Otherwise more matching keywords win, and on a tie the earlier variant. An enabled keyword
    // that no variant knows, B against 0 and A, leads to the plain one.
    const Case cases[] = {
        {{A, A | B}, A, 0},
        {{A, A | B}, A | B, 1},
        {{A, A}, A, 0},
        {{0, A}, 0, 0},
        {{0, A}, B, 0},
        {{0, A}, A, 1},
        {{}, A, -1},
    };
    for (const Case& c : cases)
    {
        Program* program = new Program(int(c.masks.size()));
        // The 64-bit mask is passed as two halves, low one first: keyword index 33 would be bit 1
        // of the second.
        for (uint64_t mask : c.masks)
            program->AddSubProgram(variant(), uint32_t(mask), uint32_t(mask >> 32));
        GetEnabledShaderKeywords().SetMask(c.keywords);
        // Has to run before the cached choice is read, because matching is what fills it.
        SubProgram* chosen = program->GetMatchingSubProgram();
        EXPECT_EQ(program->GetCachedChoice(), c.chosen);
        EXPECT_EQ(chosen, c.chosen < 0 ? nullptr : program->GetSubProgram(c.chosen));
        EXPECT_EQ(program->IsSupported(), !c.masks.empty());
        program->Release();
    }
    // A variant whose GPU program the device refuses fails the program.
    Program* failed = new Program(1);
    ShaderErrors errors;
    failed->AddSubProgram(new SubProgram("!!ARBvp1.0 END", errors), 0, 0);
    EXPECT_FALSE(failed->IsSupported());
    failed->Release();
}

TEST_F(RuntimeShaderTest, NegativeTextureUnitsMakeTheProgramUnusable)
{
    struct Case
    {
        int index, sampler;
        bool applicable;
    };
    const Case cases[] = {{0, 0, true}, {-1, 0, false}, {0, -5, false}};
    for (const Case& c : cases)
    {
        ParserPass node;
        std::unique_ptr<ParserSubProgram> sub(new ParserSubProgram());
        sub->programText = "!!GLES\n#ifdef VERTEX\nvoid main(){}\n#endif\n";
        // Built by hand as a parse node, so that negative numbers can be put in directly.
        sub->AddTextureParam("_MainTex", c.index, kTexDim2D, c.sampler);
        node.Program(1).push_back(std::move(sub));
        ShaderErrors errors;
        std::vector<int> referenced;
        Pass* pass = Pass::BuildPass(node, errors, referenced);
        // The pass is still built; it is the apply check that a negative unit or sampler fails.
        EXPECT_EQ(pass->CanApply(nullptr), c.applicable) << c.index << " " << c.sampler;
        pass->Release();
    }
}

namespace
{
class RecordingGrabHost : public FrameGrabHost
{
public:
    bool RenderTexturesEnabled() const override { return true; }
    bool HasCurrentCamera() const override { return camera; }
    // 31.6 by 20.2 becomes 32x20: rounding up would give 21, cutting off 31.
    void GetCameraPixelRect(float& x, float& y, float& w, float& h) const override
    {
        x = 0;
        y = 0;
        w = 31.6F;
        h = 20.2F;
    }
    bool CameraUsesHDR() const override { return false; }
    Matrix4x4f GetCameraProjection() const override
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }
    // False means no render texture is active, so the size comes from the camera's rectangle.
    bool GetActiveRenderTextureSize(int&, int&) const override { return false; }
    TexEnvTexture* GetTemporary(int w, int h, int, int format) override
    {
        sizes.push_back(std::to_string(w) + "x" + std::to_string(h) + "/" + std::to_string(format));
        // The ID is taken before the insertion, so the textures are numbered 500, 501 and so on.
        textures.emplace_back(new FakeTexture(TextureName(500 + textures.size()), kTexDim2D, w, h));
        return textures.back().get();
    }
    // Just counts: the texture object stays in textures, so pointers to it held elsewhere remain
    // valid until the host goes.
    void ReleaseTemporary(TexEnvTexture*) override { ++released; }
    void GrabPixels(TexEnvTexture*, int, int, int, int) override { ++grabs; }
    void SetTexelSizeYSign(TexEnvTexture*, bool) override {}
    void SetBilinearFilter(TexEnvTexture*) override {}

    bool camera = true;
    int grabs = 0;
    int released = 0;
    std::vector<std::string> sizes;
    std::vector<std::unique_ptr<FakeTexture>> textures;
};
} // namespace

TEST_F(RuntimeShaderTest, NamedGrabsGrabOncePerCameraRenderUnnamedOnesEveryTime)
{
    RecordingGrabHost host;
    SetFrameGrabHost(&host);
    IntShader* shader = Build("Shader \"G\" { SubShader { GrabPass { \"_Behind\" } GrabPass { \"_Behind\" } "
                              "GrabPass { } } }");
    ASSERT_NE(shader, nullptr);
    SubShader& sub = shader->GetSubShader(0);
    ASSERT_EQ(sub.GetTotalPassCount(), 3);
    // A grab pass returns null in place of channel assignments, although its grab went through.
    EXPECT_EQ(sub.GetPass(0)->ApplyPass(nullptr), nullptr);
    sub.GetPass(1)->ApplyPass(nullptr);
    // The second pass uses the same name within one camera render and finds the grab done.
    EXPECT_EQ(host.grabs, 1);
    EXPECT_EQ(host.sizes[0], "32x20/7");
    TexEnv* env = GetGlobalProperties()->GetTexEnv(Name("_Behind"));
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetTexGenMode(), kTexGenEyeLinear);
    EXPECT_EQ(env->GetTextureID(), 500);
    sub.GetPass(2)->ApplyPass(nullptr);
    sub.GetPass(2)->ApplyPass(nullptr);
    // The unnamed pass grabbed twice more, 1 + 2; its second grab gave back the texture of the
    // first, hence one release.
    EXPECT_EQ(host.grabs, 3);
    EXPECT_EQ(host.released, 1);
    ReleaseFrameGrabs();
    EXPECT_EQ(host.released, 2);
    // After the release the name counts as new, and the fourth grab happens.
    sub.GetPass(0)->ApplyPass(nullptr);
    EXPECT_EQ(host.grabs, 4);
    host.camera = false;
    sub.GetPass(2)->ApplyPass(nullptr);
    EXPECT_EQ(host.grabs, 4);
    ForgetFrameGrabs();
    // The host is a local of this test and is gone before the fixture shuts the library down.
    SetFrameGrabHost(nullptr);
    // The global sheet lets go of the textures before they go.
    GetGlobalProperties()->SetTexture(Name("_Behind"), nullptr);
    GetGlobalProperties()->SetTexture(Name("_GrabTexture"), nullptr);
}

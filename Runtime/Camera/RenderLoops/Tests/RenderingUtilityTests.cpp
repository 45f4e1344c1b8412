// Shader warm-up, the lightmap keywords of an object without its lightmap,
// and the quality level's pass options, on the recording device.

#include "Runtime/Camera/RenderLoops/RenderingUtility.h"

#include "External/lumerka/Library/IntShader.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Two variants of the vertex program, one fragment program; a pass without
// programs.
const char kWarmShader[] = R"(Shader "Test/Warm" {
SubShader {
  Pass {
    Program "vp" {
      SubProgram "gles " { Keywords { "WARM_A" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main () { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
void main () { gl_FragData[0] = vec4(1.0); }
#endif
" }
      SubProgram "gles " { Keywords { "WARM_B" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main () { gl_Position = _glesVertex * 2.0; }
#endif
#ifdef FRAGMENT
void main () { gl_FragData[0] = vec4(0.5); }
#endif
" }
    }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  }
  Pass { }
}
})";

void RegisterUtilityClasses()
{
    RegisterRenderLoopTestClasses();
    LightmapSettings::RegisterClass();
}

class RenderingUtilityTest : public RenderLoopFixture
{
protected:
    void (*ClassRegistration())() override { return RegisterUtilityClasses; }
    void SetUp() override
    {
        RenderLoopFixture::SetUp();
        m_Quality = Object::Produce<QualitySettings>();
        m_Assets.push_back(m_Quality);
        m_Quality->Reset();
        SetContextManager(ManagerContext::kQualitySettings, m_Quality);
    }
    void TearDown() override
    {
        SetContextManager(ManagerContext::kQualitySettings, nullptr);
        RenderLoopFixture::TearDown();
    }

    // The warm-up line without its time.
    static std::string WarmupCounts(const std::string& console)
    {
        const size_t at = console.find("Shader warmup: ");
        if (at == std::string::npos)
            return "";
        const size_t end = console.find(" combinations", at);
        return end == std::string::npos ? console.substr(at) : console.substr(at, end + 13 - at);
    }

    QualitySettings* m_Quality = nullptr;
};
} // namespace

TEST_F(RenderingUtilityTest, WarmupDrawsEveryVariantOnceAndLeavesKeywordsAndMatricesAsTheyWere)
{
    Shader::UnloadDefaultShader();
    {
        ConsoleCapture console;
        m_Device->log.clear();
        WarmupAllShaders();
        EXPECT_EQ("Shader warmup: 0 shaders 0 combinations", WarmupCounts(console.Text()));
        EXPECT_EQ(0, m_Device->Count("Draw("));
    }

    Shader* shader = MakeShader(kWarmShader);
    ASSERT_NE(nullptr, shader->GetIntShader());
    ASSERT_EQ(2, shader->GetIntShader()->GetSubShader(0).GetTotalPassCount());
    ShaderKeywordSet& keywords = GetEnabledShaderKeywords();
    keywords.SetMask(0);
    keywords.Enable(ShaderKeywordIndexForName("LIGHTMAP_ON"));
    const uint64_t before = keywords.GetMask();
    Matrix4x4f projection;
    projection.SetTranslate(Vector3f(1, 2, 3));
    m_Device->LoadProjectionMatrix(projection);

    ConsoleCapture console;
    m_Device->log.clear();
    WarmupAllShaders();
    // Two variants of the first pass, one draw of the pass without programs.
    EXPECT_EQ("Shader warmup: 1 shaders 3 combinations", WarmupCounts(console.Text()));
    EXPECT_EQ(3, m_Device->Count("Draw("));
    // The triangle is degenerate: nothing of it can show.
    ASSERT_FALSE(m_Device->lastChunkVertices.empty());
    for (uint8_t byte : m_Device->lastChunkVertices)
        ASSERT_EQ(0, byte);
    EXPECT_EQ(before, keywords.GetMask());
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(projection.GetPtr()[i], m_Device->QueryProjectionMatrix().GetPtr()[i]) << i;
}

TEST_F(RenderingUtilityTest, WarmupWithoutVertexRoomDoesNothing)
{
    MakeShader(kWarmShader);
    m_Device->failChunkAcquire = true;
    ConsoleCapture console;
    m_Device->log.clear();
    WarmupAllShaders();
    m_Device->failChunkAcquire = false;
    EXPECT_EQ("", WarmupCounts(console.Text()));
    EXPECT_EQ(0, m_Device->Count("Draw("));
}

TEST_F(RenderingUtilityTest, APassNeedingSoftVegetationIsUsableOnlyWhenTheQualityLevelHasIt)
{
    Material* material = MakeMaterial(MakeShader(
        "Shader \"Test/Soft\" { SubShader { Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } } Pass { } } }"));
    struct Case
    {
        bool softVegetation;
        int pass;
        bool usable;
    };
    const Case cases[] = {
        {false, 0, false}, {true, 0, true}, {false, 1, true}, {true, 1, true}, {true, 2, false}, {true, -1, false},
    };
    for (const Case& c : cases)
    {
        m_Quality->SetSoftVegetation(c.softVegetation);
        EXPECT_EQ(c.softVegetation, IsSoftVegetationEnabled());
        EXPECT_EQ(c.usable, IsPassRequireOptionsMet(c.pass, *material))
            << "soft vegetation " << c.softVegetation << ", pass " << c.pass;
    }
    SetContextManager(ManagerContext::kQualitySettings, nullptr);
    EXPECT_FALSE(IsSoftVegetationEnabled());
    EXPECT_FALSE(IsPassRequireOptionsMet(0, *material));
}

TEST_F(RenderingUtilityTest, AnObjectWithoutItsLightmapTurnsTheLightmapKeywordsOff)
{
    const int on = ShaderKeywordIndexForName("LIGHTMAP_ON");
    const int off = ShaderKeywordIndexForName("LIGHTMAP_OFF");
    const int dirOn = ShaderKeywordIndexForName("DIRLIGHTMAP_ON");
    const int dirOff = ShaderKeywordIndexForName("DIRLIGHTMAP_OFF");
    LightmapSettings* settings = Object::Produce<LightmapSettings>();
    m_Assets.push_back(settings);
    ShaderKeywordSet& keywords = GetEnabledShaderKeywords();
    struct Case
    {
        const LightmapSettings* settings;
        int index;
    };
    const Case cases[] = {{settings, 255}, {settings, 0}, {settings, -1}, {nullptr, 0}};
    for (const Case& c : cases)
    {
        keywords.Enable(on);
        keywords.Enable(dirOn);
        keywords.Disable(off);
        keywords.Disable(dirOff);
        EXPECT_FALSE(SetupLightmap(c.settings, c.index, Vector4f(2, 2, 0.5f, 0.5f), true)) << c.index;
        EXPECT_TRUE(keywords.IsEnabled(off));
        EXPECT_TRUE(keywords.IsEnabled(dirOff));
        EXPECT_FALSE(keywords.IsEnabled(on));
        EXPECT_FALSE(keywords.IsEnabled(dirOn));
    }
}

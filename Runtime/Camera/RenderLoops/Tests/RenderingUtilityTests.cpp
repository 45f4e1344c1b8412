// Shader warm-up, the lightmap keywords, textures and scale/offset of an
// object with and without its lightmap, and the quality level's pass
// options, on the recording device.

#include "Runtime/Camera/RenderLoops/RenderingUtility.h"

#include "External/lumerka/Library/IntShader.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/Graphics/GeneratedTextures.h"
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

// LightmapSettings is registered on top of the shared render loop classes because two of the tests
// produce instances of it.
void RegisterUtilityClasses()
{
    RegisterRenderLoopTestClasses();
    LightmapSettings::RegisterClass();
}

// Each test starts with its own QualitySettings object, reset and installed as the quality
// manager, so changes made through m_Quality are what the quality queries see. A test may also
// clear the manager itself; TearDown clearing it again does no harm.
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
        // The manager slot is emptied before the base class cleans up, so it no longer refers to
        // m_Quality by then. This is the reverse of the order in SetUp.
        SetContextManager(ManagerContext::kQualitySettings, nullptr);
        RenderLoopFixture::TearDown();
    }

    // The warm-up line without its time.
    static std::string WarmupCounts(const std::string& console)
    {
        // Without a warm-up line the result is empty, which differs from a line that reports zero
        // shaders.
        const size_t at = console.find("Shader warmup: ");
        if (at == std::string::npos)
            return "";
        // " combinations" is 13 characters long, so end + 13 cuts just behind the word, and
        // "Shader warmup: 1 shaders 3 combinations" stays without the time after it. If the word
        // is missing, the rest of the console text is returned and shows up in the failed
        // comparison.
        const size_t end = console.find(" combinations", at);
        return end == std::string::npos ? console.substr(at) : console.substr(at, end + 13 - at);
    }

    QualitySettings* m_Quality = nullptr;
};
} // namespace

TEST_F(RenderingUtilityTest, WarmupDrawsEveryVariantOnceAndLeavesKeywordsAndMatricesAsTheyWere)
{
    // The expected count of zero shaders needs the default shader to be out of the way.
    Shader::UnloadDefaultShader();
    {
        // The inner block ends this capture before the second one begins below, so the two runs
        // are read separately.
        ConsoleCapture console;
        m_Device->log.clear();
        WarmupAllShaders();
        EXPECT_EQ("Shader warmup: 0 shaders 0 combinations", WarmupCounts(console.Text()));
        EXPECT_EQ(0, m_Device->Count("Draw("));
    }

    Shader* shader = MakeShader(kWarmShader);
    // The expected count of three rests on both passes having been parsed, so this is checked
    // before the warm-up runs.
    ASSERT_NE(nullptr, shader->GetIntShader());
    ASSERT_EQ(2, shader->GetIntShader()->GetSubShader(0).GetTotalPassCount());
    ShaderKeywordSet& keywords = GetEnabledShaderKeywords();
    // The mask starts from zero plus LIGHTMAP_ON, a keyword that neither variant names. Clearing
    // the mask afterwards, or leaving WARM_A or WARM_B enabled, would therefore change it and fail
    // the comparison with before.
    keywords.SetMask(0);
    keywords.Enable(ShaderKeywordIndexForName("LIGHTMAP_ON"));
    const uint64_t before = keywords.GetMask();
    Matrix4x4f projection;
    // A translation differs from the identity, so a projection left at identity by the warm-up
    // would be noticed.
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
    // Comparing raw bytes keeps the check independent of the vertex layout: all zero means that
    // every corner has the same position.
    for (uint8_t byte : m_Device->lastChunkVertices)
        ASSERT_EQ(0, byte);
    EXPECT_EQ(before, keywords.GetMask());
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(projection.GetPtr()[i], m_Device->QueryProjectionMatrix().GetPtr()[i]) << i;
}

TEST_F(RenderingUtilityTest, WarmupWithoutVertexRoomDoesNothing)
{
    MakeShader(kWarmShader);
    // The flag stays set just for the warm-up and is reset before the expectations. The empty
    // result then means that no summary was printed at all, unlike the run without shaders, which
    // prints zeros.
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
    // Pass 0 carries the requirement and pass 1 has none, so one material covers both outcomes.
    Material* material = MakeMaterial(MakeShader(
        "Shader \"Test/Soft\" { SubShader { Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } } Pass { } } }"));
    struct Case
    {
        bool softVegetation;
        int pass;
        bool usable;
    };
    // The shader has passes 0 and 1, so 2 and -1 are out of range. They must be refused even with
    // soft vegetation on, where no option could be the reason.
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
    // With no quality manager the feature counts as off, so pass 0 is refused although the last
    // case had left soft vegetation enabled on m_Quality.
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
    // Four ways to have no lightmap: 255, which the vertex-lit loop passes for a renderer that is
    // not lightmapped, index 0 in settings that were given no lightmaps, a negative index, and no
    // settings at all.
    const Case cases[] = {{settings, 255}, {settings, 0}, {settings, -1}, {nullptr, 0}};
    for (const Case& c : cases)
    {
        // All four keywords start opposite to the expected result, so each expectation holds only
        // if SetupLightmap changed that keyword in this very case.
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

TEST_F(RenderingUtilityTest, ABoundLightmapSetsItsKeywordsTexturesAndScaleOffset)
{
    CreateGeneratedTextures();
    const TextureName black = GetBlackTextureName();
    // Black must have a real name, because the loop below resets a slot to 0 and then expects
    // black in it.
    ASSERT_NE(0u, black);
    Texture2D* direct = Object::Produce<Texture2D>();
    Texture2D* indirect = Object::Produce<Texture2D>();
    m_Assets.push_back(direct);
    m_Assets.push_back(indirect);
    // With equal names, a direct and an indirect texture bound to each other's slots would go
    // unnoticed.
    ASSERT_NE(direct->GetTextureID(), indirect->GetTextureID());
    LightmapSettings* settings = Object::Produce<LightmapSettings>();
    m_Assets.push_back(settings);
    // Entry 0 has no indirect texture and so tests the black fallback; entry 1 has both textures.
    std::vector<LightmapData> lightmaps(2);
    lightmaps[0].m_Lightmap = direct;
    lightmaps[1].m_Lightmap = direct;
    lightmaps[1].m_IndirectLightmap = indirect;
    settings->SetLightmaps(lightmaps);

    const int on = ShaderKeywordIndexForName("LIGHTMAP_ON");
    const int off = ShaderKeywordIndexForName("LIGHTMAP_OFF");
    const int dirOn = ShaderKeywordIndexForName("DIRLIGHTMAP_ON");
    const int dirOff = ShaderKeywordIndexForName("DIRLIGHTMAP_OFF");
    int lightmapSlot = -1, indirectSlot = -1, thirdSlot = -1, st = -1, matrix = -1;
    ASSERT_TRUE(FindBuiltinTexParam("tavro_Lightmap", lightmapSlot));
    ASSERT_TRUE(FindBuiltinTexParam("tavro_LightmapInd", indirectSlot));
    ASSERT_TRUE(FindBuiltinTexParam("tavro_LightmapThird", thirdSlot));
    ASSERT_TRUE(FindBuiltinVectorParam("tavro_LightmapST", st));
    ASSERT_TRUE(FindBuiltinMatrixParam("tavro_LightmapMatrix", matrix));
    BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    ShaderKeywordSet& keywords = GetEnabledShaderKeywords();
    struct Case
    {
        int mode, index;
        bool setMatrix;
        bool directional;
        TextureName indirect;
    };
    // Directional mode alone is expected to turn DIRLIGHTMAP_ON on. Dual mode uses the same entry
    // with its indirect texture but keeps DIRLIGHTMAP_OFF, and it also covers a call that must not
    // write the matrix.
    const Case cases[] = {
        {kDirectionalLightmapsMode, 1, true, true, indirect->GetTextureID()},
        {kDualLightmapsMode, 1, false, false, indirect->GetTextureID()},
        {kSingleLightmapsMode, 0, true, false, black},
    };
    const Vector4f tiling(2, 3, 0.25f, 0.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", lightmap " << c.index);
        settings->SetLightmapsMode(c.mode);
        // As above, the keywords start opposite to what the case expects, here depending on
        // whether it is directional.
        keywords.Enable(off);
        keywords.Enable(c.directional ? dirOff : dirOn);
        keywords.Disable(on);
        keywords.Disable(c.directional ? dirOn : dirOff);
        Matrix4x4f untouched;
        untouched.SetTranslate(Vector3f(7, 7, 7));
        // The translation by 7 marks the matrix: it must survive when setMatrix is false and be
        // fully replaced when it is true. The third slot is cleared for the same reason, so that
        // black has to be bound anew in each case.
        values.GetWritableMatrix(matrix) = untouched;
        values.texEnvs[thirdSlot].textureName = 0;

        EXPECT_TRUE(SetupLightmap(settings, c.index, tiling, c.setMatrix));
        EXPECT_TRUE(keywords.IsEnabled(on));
        EXPECT_FALSE(keywords.IsEnabled(off));
        EXPECT_EQ(c.directional, keywords.IsEnabled(dirOn));
        EXPECT_EQ(!c.directional, keywords.IsEnabled(dirOff));
        EXPECT_EQ(direct->GetTextureID(), values.texEnvs[lightmapSlot].textureName);
        EXPECT_EQ(c.indirect, values.texEnvs[indirectSlot].textureName);
        EXPECT_EQ(black, values.texEnvs[thirdSlot].textureName);
        EXPECT_EQ(tiling, values.GetVector(st));
        Matrix4x4f expected = untouched;
        // Scale goes on the diagonal and offset into the last column, giving u' = 2u + 0.25 and v'
        // = 3v + 0.5. The point (0.5, 0.5) thus maps to (1.25, 2).
        if (c.setMatrix)
        {
            expected.SetIdentity();
            expected.Get(0, 0) = 2;
            expected.Get(1, 1) = 3;
            expected.Get(0, 3) = 0.25f;
            expected.Get(1, 3) = 0.5f;
        }
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(expected.GetPtr()[i], values.GetMatrix(matrix).GetPtr()[i]) << i;
    }
    DestroyGeneratedTextures();
}

// Shaders built for the ES 2.0 device on a headless Mesa context and drawn:
// the pixels read back show what each pass set.

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"

namespace
{
const float kRed[4] = {1.0F, 0.0F, 0.0F, 1.0F};
const float kGreen[4] = {0.0F, 1.0F, 0.0F, 1.0F};
const float kBlue[4] = {0.0F, 0.0F, 1.0F, 1.0F};

class ShaderImageTest : public HeadlessDeviceTest
{
protected:
    // The device comes up before the classes, and TearDown undoes this in reverse, so the shaders
    // and the sheet are freed while the device still stands.
    void SetUp() override
    {
        HeadlessDeviceTest::SetUp();
        Object::CleanupAllClasses();
        RegisterShadersClasses();
        Object::InitializeAllClasses();
        InitializeManagerContextClassIDs();
    }
    void TearDown() override
    {
        // Shaders go before CleanupAllClasses, since DestroyAndFree still needs their class to be
        // registered.
        for (Shader* shader : m_Shaders)
            Object::DestroyAndFree(shader);
        if (m_Sheet != nullptr)
            m_Sheet->Release();
        Object::CleanupAllClasses();
        HeadlessDeviceTest::TearDown();
    }

    // Parses the text and keeps the shader for TearDown to destroy, so a test must not free it.
    // The one sheet is replaced by each call: after a second Make, m_Sheet holds the defaults of
    // the newer shader, and the older one would be drawn with those.
    Shader* Make(const std::string& text)
    {
        Shader* shader = Object::Produce<Shader>();
        shader->Reset();
        shader->SetScript(text);
        m_Shaders.push_back(shader);
        if (m_Sheet != nullptr)
            m_Sheet->Release();
        m_Sheet = shader->CopyDefaultProperties();
        return shader;
    }

    // Every valid pass of the active sub-shader, then a full-screen quad
    // after each one that draws.
    void DrawWith(Shader& shader)
    {
        Lumerka::IntShader& parsed = *shader.GetIntShader();
        const int active = parsed.GetActiveSubShaderIndex();
        Lumerka::SubShader& sub = parsed.GetSubShader(active);
        for (int p = 0; p < sub.GetTotalPassCount(); ++p)
        {
            // A null result means the pass set nothing to draw with. Drawing a quad anyway would
            // use the state left by the pass before it.
            if (shader.ApplyPass(active, p, m_Sheet) != nullptr)
                DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
        }
    }

    Lumerka::PropertySheet* m_Sheet = nullptr;

private:
    std::vector<Shader*> m_Shaders;
};
} // namespace

TEST_F(ShaderImageTest, AShaderThatCannotBeUsedDrawsDefaultsMagenta)
{
    // The text does not parse, so GetIntShader hands DrawWith the passes of "Default". The clear
    // is blue and magenta has blue in it too, so it is the red channel that proves the quad was
    // drawn.
    Shader* shader = Make("Not a shader");
    ASSERT_FALSE(shader->IsSupported());
    GetDevice().Clear(kGfxClearAll, kBlue, 1.0F, 0);
    DrawWith(*shader);
    ExpectPixel(32, 32, {255, 0, 255, 255});
}

TEST_F(ShaderImageTest, TwoStageCombiner)
{
    // The first stage gives (0.5, 0.25, 0) and the second adds (0, 0.5, 0.5), which makes (0.5,
    // 0.75, 0.5), or 128, 191, 128 in bytes. Alpha adds up to 2 and is clamped to 1, so 255 is
    // read back.
    Shader* shader = Make("Shader \"Two\" { SubShader { Pass { Cull Off SetTexture [_A] { constantColor "
                          "(0.5,0.25,0,1) combine constant } SetTexture [_B] { constantColor (0,0.5,0.5,1) combine "
                          "previous + constant } } } }");
    ASSERT_TRUE(shader->IsSupported());
    GetDevice().Clear(kGfxClearAll, kBlue, 1.0F, 0);
    DrawWith(*shader);
    ExpectPixel(32, 32, {128, 191, 128, 255});
}

TEST_F(ShaderImageTest, AlphaBlendingOverTheFramebuffer)
{
    // Half of red over half of the blue clear gives 128, 0, 128. The blend factors apply to alpha
    // as well: 0.5 * 0.5 + 1 * 0.5 = 0.75, or 191.
    Shader* shader = Make("Shader \"Blend\" { Properties { _Color (\"c\", Color) = (1,0,0,0.5) } SubShader { Pass "
                          "{ Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha SetTexture [_Dummy] { "
                          "constantColor [_Color] combine constant } } } }");
    ASSERT_TRUE(shader->IsSupported());
    GetDevice().Clear(kGfxClearAll, kBlue, 1.0F, 0);
    DrawWith(*shader);
    ExpectPixel(32, 32, {128, 0, 128, 191}, 4);
    // The sheet's value wins over the default.
    m_Sheet->SetVector(FastPropertyName("_Color").index, Vector4f(0.0F, 1.0F, 0.0F, 1.0F));
    // No clear is needed between the draws: with a source alpha of 1 the destination factor is 0,
    // so nothing of the first quad remains.
    DrawWith(*shader);
    ExpectPixel(32, 32, {0, 255, 0, 255}, 4);
}

TEST_F(ShaderImageTest, GlslProgramOfAPassCompilesAndReadsTheSheet)
{
    // One text under "vp" carries both stages, split by the VERTEX and FRAGMENT conditionals,
    // while "fp" has only its header line.
    Shader* shader = Make(R"(Shader "Flat" {
    Properties { _Tint ("Tint", Color) = (0,0,1,1) }
    SubShader { Pass { Cull Off
        Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
void main () { gl_FragData[0] = _Tint; }
#endif
" } }
        Program "fp" { SubProgram "gles " { "!!GLES" } }
    } }
    Fallback Off
})");
    ASSERT_TRUE(shader->IsSupported());
    Lumerka::Pass* pass = shader->GetIntShader()->GetSubShader(0).GetPass(0);
    ASSERT_NE(pass->GetProgram(1), nullptr);
    // The default tint is blue, so the clear is red here; over a blue clear a quad that never drew
    // would pass.
    GetDevice().Clear(kGfxClearAll, kRed, 1.0F, 0);
    DrawWith(*shader);
    ExpectPixel(32, 32, {0, 0, 255, 255});
    // Only the sheet changes, not the shader, so green shows that the uniform is set from the
    // sheet at each ApplyPass.
    m_Sheet->SetVector(FastPropertyName("_Tint").index, Vector4f(0.0F, 1.0F, 0.0F, 1.0F));
    DrawWith(*shader);
    ExpectPixel(32, 32, {0, 255, 0, 255});
}

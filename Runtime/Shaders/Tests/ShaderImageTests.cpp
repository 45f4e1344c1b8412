// Shaders built for the ES 2.0 device on a headless Mesa context and drawn:
// the pixels read back show what each pass set.

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderServices.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"

namespace
{
struct RGBA
{
    int r, g, b, a;
};

// A headless Mesa context with the platform's device (ES 2.0) current.
class GLES20DeviceTest : public ::testing::Test
{
protected:
    enum
    {
        kSize = 64
    };

    void SetUp() override
    {
        m_Context = GLContext::CreateHeadless(kSize, kSize);
        ASSERT_NE(m_Context, nullptr);
        GfxDevice* device = CreatePlatformGfxDevice();
        ASSERT_NE(device, nullptr);
        SetGfxDevice(device);
        GetDevice().SetViewport(0, 0, kSize, kSize);
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        delete m_Context;
    }

    GfxDevice& GetDevice() { return GetGfxDevice(); }

    void ExpectPixel(int x, int y, RGBA expected, int tolerance = 3)
    {
        std::vector<uint8_t> pixels;
        m_Context->ReadPixels(pixels);
        const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
        const RGBA actual{p[0], p[1], p[2], p[3]};
        EXPECT_TRUE(abs(actual.r - expected.r) <= tolerance && abs(actual.g - expected.g) <= tolerance &&
                    abs(actual.b - expected.b) <= tolerance && abs(actual.a - expected.a) <= tolerance)
            << "pixel (" << x << ", " << y << ") is " << actual.r << " " << actual.g << " " << actual.b << " "
            << actual.a << ", expected " << expected.r << " " << expected.g << " " << expected.b << " "
            << expected.a;
    }

    // Two triangles covering the rectangle of clip space.
    void DrawQuad(float x0, float y0, float x1, float y1, float z)
    {
        GfxDevice& device = GetDevice();
        device.GLBegin(kPrimitiveTriangles);
        const float xs[6] = {x0, x1, x1, x0, x1, x0};
        const float ys[6] = {y0, y1, y0, y0, y1, y1};
        for (int i = 0; i < 6; ++i)
        {
            device.GLTexCoord((xs[i] - x0) / (x1 - x0), (ys[i] - y0) / (y1 - y0), 0.0F);
            device.GLNormal(0.0F, 0.0F, -1.0F);
            device.GLVertex(xs[i], ys[i], z);
        }
        device.GLEnd();
    }

    GLContext* m_Context = nullptr;
};

const float kRed[4] = {1.0F, 0.0F, 0.0F, 1.0F};
const float kGreen[4] = {0.0F, 1.0F, 0.0F, 1.0F};
const float kBlue[4] = {0.0F, 0.0F, 1.0F, 1.0F};

class ShaderImageTest : public GLES20DeviceTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        Object::CleanupAllClasses();
        RegisterShadersClasses();
        Object::InitializeAllClasses();
        InitializeManagerContextClassIDs();
        InstallShaderServices();
    }
    void TearDown() override
    {
        for (Shader* shader : m_Shaders)
            Object::DestroyAndFree(shader);
        if (m_Sheet != nullptr)
            m_Sheet->Release();
        UninstallShaderServices();
        Object::CleanupAllClasses();
        GLES20DeviceTest::TearDown();
    }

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
        Lumerka::IntShader& parsed = *shader.GetShaderLabShader();
        const int active = parsed.GetActiveSubShaderIndex();
        Lumerka::SubShader& sub = parsed.GetSubShader(active);
        for (int p = 0; p < sub.GetTotalPassCount(); ++p)
        {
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
    Shader* shader = Make("Not a shader");
    ASSERT_FALSE(shader->IsSupported());
    GetDevice().Clear(kGfxClearAll, kBlue, 1.0F, 0);
    DrawWith(*shader);
    ExpectPixel(32, 32, {255, 0, 255, 255});
}

TEST_F(ShaderImageTest, TwoStageCombiner)
{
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
    Shader* shader = Make("Shader \"Blend\" { Properties { _Color (\"c\", Color) = (1,0,0,0.5) } SubShader { Pass "
                          "{ Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha SetTexture [_Dummy] { "
                          "constantColor [_Color] combine constant } } } }");
    ASSERT_TRUE(shader->IsSupported());
    GetDevice().Clear(kGfxClearAll, kBlue, 1.0F, 0);
    DrawWith(*shader);
    ExpectPixel(32, 32, {128, 0, 128, 191}, 4);
    // The sheet's value wins over the default.
    m_Sheet->SetVector(FastPropertyName("_Color").index, Vector4f(0.0F, 1.0F, 0.0F, 1.0F));
    DrawWith(*shader);
    ExpectPixel(32, 32, {0, 255, 0, 255}, 4);
}

TEST_F(ShaderImageTest, GrabPassDrawsWhatWasOnScreen)
{
    Shader* shader = Make("Shader \"Grab\" { SubShader { GrabPass { } Pass { Cull Off SetTexture [_GrabTexture] { "
                          "combine texture } } } }");
    ASSERT_TRUE(shader->IsSupported());
    GfxDevice& device = GetDevice();
    device.BeginFrame();
    device.Clear(kGfxClearAll, kGreen, 1.0F, 0);
    Lumerka::SubShader& sub = shader->GetShaderLabShader()->GetSubShader(0);
    ASSERT_EQ(shader->ApplyPass(0, 0, m_Sheet), nullptr);
    // The screen changes after the grab; the textured pass shows the grab.
    device.Clear(kGfxClearAll, kRed, 1.0F, 0);
    ASSERT_NE(sub.GetPass(1)->ApplyPass(m_Sheet), nullptr);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(32, 32, {0, 255, 0, 255});
    Lumerka::ReleaseFrameGrabs();
    device.EndFrame();
}

TEST_F(ShaderImageTest, GlslProgramOfAPassCompilesAndReadsTheSheet)
{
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
    Lumerka::Pass* pass = shader->GetShaderLabShader()->GetSubShader(0).GetPass(0);
    ASSERT_NE(pass->GetProgram(1), nullptr);
    GetDevice().Clear(kGfxClearAll, kRed, 1.0F, 0);
    DrawWith(*shader);
    ExpectPixel(32, 32, {0, 0, 255, 255});
    m_Sheet->SetVector(FastPropertyName("_Tint").index, Vector4f(0.0F, 1.0F, 0.0F, 1.0F));
    DrawWith(*shader);
    ExpectPixel(32, 32, {0, 255, 0, 255});
}

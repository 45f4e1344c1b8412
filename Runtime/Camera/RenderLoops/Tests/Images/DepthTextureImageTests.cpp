// A camera's depth and depth-normals textures drawn for real on headless
// Mesa (OpenGL ES 2.0) with the engine's own depth shaders, read from the
// data tool's sources: the camera renders them before its contents and
// publishes them, and a full-screen probe drawn last shows what it samples
// from them. The scene: a square tilted by 45 degrees 5 units in front of
// the camera on the left, a square facing it 20 units away on the right,
// nothing at the left's top; the far plane is at 100.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "Runtime/Camera/CameraRenderView.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopImageSupport.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/ScriptMapper.h"

namespace
{
const char kOpaqueShader[] = R"(Shader "Test/Opaque" {
SubShader { Tags { "RenderType" = "Opaque" }
  Pass { Cull Off Color (0.2, 0.4, 0.6, 1) }
}
Fallback Off
})";

// Draws over the whole view after everything else (its render type has no
// depth pass) what it samples at its pixel: the depth texture as linear
// depth over the far plane in red, or the depth-normals texel as it is.
const char kProbeShaderFormat[] = R"(Shader "Test/Probe" {
SubShader { Tags { "Queue" = "Overlay" "RenderType" = "Overlay" }
  Pass { Cull Off ZWrite Off ZTest Always
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main () { gl_Position = vec4(_glesVertex.xy, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform sampler2D %s;
void main () {
  highp vec4 texel = texture2D(%s, gl_FragCoord.xy / _ScreenParams.xy);
  %s
}
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  }
}
Fallback Off
})";

std::string ProbeShader(const char* texture, const char* output)
{
    char text[2048];
    snprintf(text, sizeof(text), kProbeShaderFormat, texture, texture, output);
    return text;
}

std::string ReadShaderSource(const char* fileName)
{
    std::ifstream in(std::string(TAVRO_SOURCE_DIR) + "/tools/DataBuild/Sources/Shaders/" + fileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A square of the given half size around its placement, facing -z (the
// camera) before its rotation.
class SquareRenderer : public StandInRenderer
{
public:
    SquareRenderer(const char* name, std::vector<RecordedDraw>& log, float halfSize)
        : StandInRenderer(name, log), m_HalfSize(halfSize)
    {
    }
    void Render(int subset, const ChannelBinding& channels) override
    {
        StandInRenderer::Render(subset, channels);
        GfxDevice& device = GetGfxDevice();
        const float h = m_HalfSize;
        // Clockwise as the camera sees it: the front face.
        const float corners[4][2] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
        device.GLBegin(kPrimitiveQuads);
        for (const auto& c : corners)
        {
            device.GLNormal(0.0f, 0.0f, -1.0f);
            device.GLVertex(c[0], c[1], 0.0f);
        }
        device.GLEnd();
    }

private:
    float m_HalfSize;
};

// The current camera's pixel size for the texture pool, as the shell has it.
class WindowView : public CameraRenderView
{
public:
    RenderViewRect GetWindowRect() override { return RenderViewRect{0, 0, 64, 64}; }
};

const float kTilt = 0.78539816f;
const float kFar = 100.0f;

class DepthTextureImageTest : public RenderLoopImageFixture
{
protected:
    static void RegisterClasses()
    {
        RegisterRenderLoopTestClasses();
        ScriptMapper::RegisterClass();
    }
    void (*ClassRegistration())() override { return RegisterClasses; }

    void SetUp() override
    {
        RenderLoopImageFixture::SetUp();
        if (HasFatalFailure())
            return;
        InitializeRenderBufferManager();
        RenderTexture::SetEnabled(true);
        m_Mapper = Object::Produce<ScriptMapper>();
        SetContextManager(ManagerContext::kScriptMapper, m_Mapper);
        SetRenderViewServices(&m_View);
    }
    void TearDown() override
    {
        SetRenderViewServices(nullptr);
        SetContextManager(ManagerContext::kScriptMapper, nullptr);
        if (m_Mapper != nullptr)
            Object::DestroyAndFree(m_Mapper);
        RenderLoopFixture::TearDown();
        CleanupRenderBufferManager();
        delete m_Context;
        m_Context = nullptr;
    }

    void RegisterEngineShader(const char* fileName)
    {
        Shader* shader = MakeShader(ReadShaderSource(fileName));
        ASSERT_TRUE(shader->IsSupported()) << fileName;
        m_Mapper->AddShader(shader, shader->GetShaderName());
    }

    // The squares and the probe in the camera's visible list, as its cull
    // would leave them.
    void MakeScene(const std::string& probeShader)
    {
        m_Camera = MakeCamera(Vector3f(0, 0, -10));
        m_Camera->SetNear(1.0f);
        m_Camera->SetFar(kFar);
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        Material* opaque = MakeMaterial(MakeShader(kOpaqueShader));
        Material* probe = MakeMaterial(MakeShader(probeShader));
        ASSERT_TRUE(probe->GetShader()->IsSupported());
        m_Near.reset(new SquareRenderer("near", m_Draws, 1.0f));
        m_Far.reset(new SquareRenderer("far", m_Draws, 8.0f));
        m_Probe.reset(new SquareRenderer("probe", m_Draws, 1.0f));
        m_Near->materials.push_back(PPtr<Object>(opaque));
        m_Far->materials.push_back(PPtr<Object>(opaque));
        m_Probe->materials.push_back(PPtr<Object>(probe));

        VisibleList& visible = m_Camera->GetVisibleList();
        visible = {Visible(*m_Near, Vector3f(-1.5f, 0, -5)), Visible(*m_Far, Vector3f(8, 0, 10)),
                   Visible(*m_Probe, Vector3f(0, 0, 0))};
        Matrix4x4f& tilt = visible[0].transform.worldMatrix;
        tilt.Get(0, 0) = tilt.Get(2, 2) = std::cos(kTilt);
        tilt.Get(0, 2) = std::sin(kTilt);
        tilt.Get(2, 0) = -std::sin(kTilt);
        visible[1].transform.worldBounds = AABB(Vector3f(8, 0, 10), Vector3f(8, 8, 0.01f));
        // The probe is in front of everything, so the loop draws it.
        visible[2].transform.worldBounds = AABB(Vector3f(0, 0, -8), Vector3f(1, 1, 0.01f));
    }

    void Render(UInt32 depthTextureMode)
    {
        m_Camera->SetDepthTextureMode(depthTextureMode);
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Camera->Render(kRenderFlagSetTarget, nullptr, "");
        device.EndFrame();
        m_Manager->SetCurrentCamera(nullptr);
    }

    bool HasDepthTextures() const { return DeviceCaps.supportsRenderTextureFormat[kRTFormatDepth]; }

    WindowView m_View;
    ScriptMapper* m_Mapper = nullptr;
    Tavro::Camera* m_Camera = nullptr;
    std::vector<RecordedDraw> m_Draws;
    std::unique_ptr<SquareRenderer> m_Near, m_Far, m_Probe;
};

// Pixels at the tilted square's centre, on the far square and where
// nothing is.
const int kNearPixel[2] = {15, 32};
const int kFarPixel[2] = {48, 32};
const int kEmptyPixel[2] = {10, 58};
} // namespace

TEST_F(DepthTextureImageTest, TheDepthTextureHoldsEachObjectsDistanceBeforeTheContentsAreDrawn)
{
    if (!HasDepthTextures())
        GTEST_SKIP() << "no depth render textures on this GL context";
    RegisterEngineShader("Camera-DepthTexture.shader");
    MakeScene(ProbeShader("_CameraDepthTexture",
                          "gl_FragData[0] = vec4(1.0 / (_ZBufferParams.x * texel.r + _ZBufferParams.y), 0.0, 0.0, 1.0);"));
    if (HasFatalFailure())
        return;
    Render(kDepthTexDepthBit);
    // Linear depth over the far plane: 5/100 near, 20/100 far, 1 where
    // the depth pass only cleared.
    ExpectPixel(kNearPixel[0], kNearPixel[1], 13, 0, 0);
    ExpectPixel(kFarPixel[0], kFarPixel[1], 51, 0, 0);
    ExpectPixel(kEmptyPixel[0], kEmptyPixel[1], 255, 0, 0);
    // The texture went back to the pool at the end of the render.
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_EQ(1u, GetRenderBufferManager().GetFreeCount());
}

TEST_F(DepthTextureImageTest, TheDepthNormalsTextureHoldsViewNormalsAndLinearDepth)
{
    // Both passes need depth render textures on the device.
    if (!HasDepthTextures())
        GTEST_SKIP() << "no depth render textures on this GL context";
    RegisterEngineShader("Camera-DepthNormalTexture.shader");
    MakeScene(ProbeShader("_CameraDepthNormalsTexture", "gl_FragData[0] = texel;"));
    if (HasFatalFailure())
        return;
    Render(kDepthTexDepthNormalsBit);
    struct Case
    {
        const int* pixel;
        Vector3f viewNormal;
        float depth;
    } cases[] = {
        // The tilted square's normal turns towards -x in view space.
        {kNearPixel, Vector3f(-std::sin(kTilt), 0, std::cos(kTilt)), 5.0f / kFar},
        {kFarPixel, Vector3f(0, 0, 1), 20.0f / kFar},
    };
    std::vector<uint8_t> pixels;
    m_Context->ReadPixels(pixels);
    for (const Case& c : cases)
    {
        const uint8_t* p = &pixels[(size_t(c.pixel[1]) * kSize + size_t(c.pixel[0])) * 4];
        const float scale = 1.7777f * (c.viewNormal.z + 1.0f);
        const float r = (c.viewNormal.x / scale * 0.5f + 0.5f) * 255.0f;
        const float g = (c.viewNormal.y / scale * 0.5f + 0.5f) * 255.0f;
        EXPECT_NEAR(r, p[0], 2.0f) << c.pixel[0];
        EXPECT_NEAR(g, p[1], 2.0f) << c.pixel[0];
        EXPECT_NEAR(c.depth, p[2] / 255.0f + p[3] / (255.0f * 255.0f), 0.003f) << c.pixel[0];
    }
    // Where nothing is, the clear colour: a normal facing the camera, far away.
    ExpectPixel(kEmptyPixel[0], kEmptyPixel[1], 128, 128, 255);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(DepthTextureImageTest, WithoutTheDepthShaderNoPassRunsAndTheContentsStillDraw)
{
    if (!HasDepthTextures())
        GTEST_SKIP() << "no depth render textures on this GL context";
    MakeScene(ProbeShader("_CameraDepthTexture", "gl_FragData[0] = vec4(0.0, 1.0, 0.0, 1.0);"));
    if (HasFatalFailure())
        return;
    Render(kDepthTexDepthBit | kDepthTexDepthNormalsBit);
    ExpectPixel(kNearPixel[0], kNearPixel[1], 0, 255, 0);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount() + GetRenderBufferManager().GetFreeCount());
    for (const RecordedDraw& draw : m_Draws)
        EXPECT_EQ(1, std::count_if(m_Draws.begin(), m_Draws.end(),
                                   [&](const RecordedDraw& other) { return other.renderer == draw.renderer; }))
            << draw.renderer << " drawn more than once";
}

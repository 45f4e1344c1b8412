// The forward loop drawing for real on headless Mesa (OpenGL ES 2.0): a
// surface lit by the main directional light in its base pass and by a
// point light in an additive pass limited to the light's screen rectangle;
// a renderer's property block over its material's colour.
// Expected pixels come from the shaders' lighting formulas.

#include "Runtime/Camera/RenderLoops/Tests/RenderLoopImageSupport.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"

using Tavro::Light;

namespace
{
// Lambert lighting of a surface with the normal the quad gives: the base
// pass adds the main light, the additive pass each pixel light.
const char kLambertShader[] = R"(Shader "Test/Lambert" {
SubShader {
  Pass { Tags { "LightMode" = "ForwardBase" } Cull Off
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
varying lowp vec4 lit;
void main () {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  lit = _LightColor0 * max(0.0, dot(_glesNormal, _WorldSpaceLightPos0.xyz));
}
#endif
#ifdef FRAGMENT
varying lowp vec4 lit;
void main () { gl_FragData[0] = vec4(lit.rgb, 1.0); }
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  }
  Pass { Tags { "LightMode" = "ForwardAdd" } Cull Off ZWrite Off Blend One One
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
varying highp vec3 world;
void main () {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
varying highp vec3 world;
void main () {
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - world * _WorldSpaceLightPos0.w);
  gl_FragData[0] = vec4(_LightColor0.rgb * max(0.0, dot(vec3(0.0, 0.0, -1.0), toLight)), 1.0);
}
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  }
}
Fallback Off
})";

// The material's colour, unlit.
const char kFlatShader[] = R"(Shader "Test/Flat" {
Properties { _Color ("Color", Color) = (1,0,0,1) }
SubShader {
  Pass { Cull Off
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main () { gl_FragData[0] = _Color; }
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  }
}
Fallback Off
})";

// A square of 40 units at the renderer's placement facing the camera.
class QuadRenderer : public StandInRenderer
{
public:
    QuadRenderer(std::vector<RecordedDraw>& log) : StandInRenderer("quad", log) {}
    QuadRenderer(std::vector<RecordedDraw>& log, float halfSize) : StandInRenderer("quad", log), m_HalfSize(halfSize)
    {
    }
    void Render(int subset, const ChannelBinding& channels) override
    {
        StandInRenderer::Render(subset, channels);
        GfxDevice& device = GetGfxDevice();
        device.GLBegin(kPrimitiveQuads);
        const float h = m_HalfSize;
        const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        for (const auto& c : corners)
        {
            device.GLNormal(0.0f, 0.0f, -1.0f);
            device.GLVertex(c[0], c[1], 0.0f);
        }
        device.GLEnd();
    }

private:
    float m_HalfSize = 20.0f;
};

class ForwardLightingImageTest : public RenderLoopImageFixture
{
protected:
    void SetUp() override
    {
        RenderLoopImageFixture::SetUp();
        m_Quality = Object::Produce<QualitySettings>();
        m_Assets.push_back(m_Quality);
        m_Quality->Reset();
        SetContextManager(ManagerContext::kQualitySettings, m_Quality);
        m_Quality->SetPixelLightCount(1);
    }
    void TearDown() override
    {
        SetContextManager(ManagerContext::kQualitySettings, nullptr);
        RenderLoopImageFixture::TearDown();
    }

    void ExpectGrey(int x, int y, float value)
    {
        const int expected = int(value * 255.0f + 0.5f);
        const RGBA actual = Pixel(x, y);
        const bool ok = abs(actual.r - expected) <= 3 && abs(actual.g - expected) <= 3 && abs(actual.b - expected) <= 3;
        EXPECT_TRUE(ok) << "pixel (" << x << ", " << y << ") is " << actual.r << " " << actual.g << " " << actual.b
                        << ", expected " << expected;
        if (!ok)
            WriteFailurePNG();
    }

    QualitySettings* m_Quality = nullptr;
};
} // namespace

TEST_F(ForwardLightingImageTest, MainLightInTheBasePassAndAPointLightAddedInsideItsRectangle)
{
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Light* sun = MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 0.5f);
    Light* lamp = MakeLight(kLightTypePoint, Vector3f(0, 0, -1), 0.25f, 3.0f);
    ASSERT_EQ(sun, GetLightRegistry()->GetMainLight());
    Material* material = MakeMaterial(MakeShader(kLambertShader));
    ASSERT_TRUE(material->GetShader()->IsSupported());
    std::vector<RecordedDraw> draws;
    QuadRenderer quad(draws);
    quad.materials.push_back(PPtr<Object>(material));

    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    m_Manager->SetCurrentCamera(camera);
    camera->PrepareRenderState(kRenderFlagSetTarget);
    Tavro::Camera::ClearTarget(kCameraClearSolidColor, camera->GetTargetPixelRect(), ColorRGBAf(0, 0, 0, 1), false);
    VisibleList visible = {Visible(quad, Vector3f(0, 0, 0))};
    visible[0].transform.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(20, 20, 0.01f));
    visible[0].transform.localBounds = visible[0].transform.worldBounds;
    DoRenderLoop(*static_cast<RenderLoopState*>(camera->GetRenderLoopState()), kRenderPathForward, visible, false);
    device.EndFrame();

    // The base pass once, the additive pass once for the point light.
    EXPECT_EQ(2u, draws.size());
    const Rectf rect = lamp->GetScreenRect();
    EXPECT_GT(rect.x, 0.0f);
    EXPECT_LT(rect.x + rect.width, 1.0f);
    // The centre faces both lights head-on: 0.5 from the sun, 0.25 from the
    // lamp straight in front of it.
    ExpectGrey(32, 32, 0.75f);
    // Outside the lamp's rectangle only the sun lights the surface.
    ExpectGrey(1, 1, 0.5f);
    ExpectGrey(62, 62, 0.5f);
    // Inside it, off-centre, the lamp's light comes in at an angle:
    // n·l = 1 / |(x, y, -1)| for the world point (x, y, 0) the pixel shows.
    const float tanHalf = std::tan(30.0f * 3.14159265f / 180.0f);
    const float ndc = (16.5f / 32.0f) - 1.0f;
    const float x = ndc * tanHalf * 10.0f;
    const float lambert = 1.0f / std::sqrt(x * x + x * x + 1.0f);
    const int px = 16;
    const float inside = (px + 0.5f) / 64.0f;
    if (inside > rect.x && inside < rect.x + rect.width)
        ExpectGrey(px, px, 0.5f + 0.25f * lambert);
}

TEST_F(ForwardLightingImageTest, APropertyBlockColoursItsRendererAndLeavesTheMaterialToTheOthers)
{
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    Material* material = MakeMaterial(MakeShader(kFlatShader));
    ASSERT_TRUE(material->GetShader()->IsSupported());
    std::vector<RecordedDraw> draws;
    QuadRenderer left(draws, 2.0f);
    QuadRenderer right(draws, 2.0f);
    left.materials.push_back(PPtr<Object>(material));
    right.materials.push_back(PPtr<Object>(material));
    MaterialPropertyBlock block;
    const float green[4] = {0, 1, 0, 1};
    block.AddPropertyVector(FastPropertyName("_Color"), green);
    left.SetCustomProperties(&block);

    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    m_Manager->SetCurrentCamera(camera);
    camera->PrepareRenderState(kRenderFlagSetTarget);
    Tavro::Camera::ClearTarget(kCameraClearSolidColor, camera->GetTargetPixelRect(), ColorRGBAf(0, 0, 0, 1), false);
    VisibleList visible = {Visible(left, Vector3f(-3, 0, 0)), Visible(right, Vector3f(3, 0, 0))};
    DoRenderLoop(*static_cast<RenderLoopState*>(camera->GetRenderLoopState()), kRenderPathForward, visible, false);
    device.EndFrame();

    ASSERT_EQ(2u, draws.size());
    // x = -3 and 3 at the far side of a 60-degree view 10 units away.
    const RGBA l = Pixel(15, 32);
    const RGBA r = Pixel(48, 32);
    const RGBA between = Pixel(32, 32);
    EXPECT_TRUE(l.r == 0 && l.g == 255 && l.b == 0) << "left " << l.r << " " << l.g << " " << l.b;
    EXPECT_TRUE(r.r == 255 && r.g == 0 && r.b == 0) << "right " << r.r << " " << r.g << " " << r.b;
    EXPECT_TRUE(between.r == 0 && between.g == 0 && between.b == 0) << "between " << between.r << " " << between.g;
    if (l.g != 255 || r.r != 255)
        WriteFailurePNG();
}

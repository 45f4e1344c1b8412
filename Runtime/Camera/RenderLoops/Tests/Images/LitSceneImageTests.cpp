// Whole scenes through the render loops on headless Mesa: a sphere lit by
// a directional and two point lights (one base and two additive passes on
// OpenGL ES 2.0, fixed-function vertex lighting on ES 1.1), transparent
// objects blended far to near, the skybox in its six-pass and cube forms
// and linear fog. Expected pixels are worked out from the lighting, blending
// and fog formulas at chosen points; a failing check writes the frame.

#include <cmath>
#include <memory>

#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/Utilities/Word.h"

using Tavro::Light;

namespace
{
const float kPi = 3.14159265f;
const float kSphereRadius = 4.0f;
const Vector3f kCameraPosition(0, 0, -10);
// The directional light keeps its identity rotation: it shines down +z, at
// the camera's side of everything.
const Vector3f kTowardsSun(0, 0, -1);
const Vector3f kGreenLamp(-6, 4, -6);
const Vector3f kBlueLamp(6, -4, -6);
const float kSunIntensity = 0.6f;
const float kLampIntensity = 0.8f;
const float kLampRange = 100.0f;

// One shader for both devices: per-pixel Lambert passes for the forward
// loop on ES 2.0, a fixed-function vertex-lit pass for ES 1.1 (whose device
// runs no GLSL, so the first sub-shader is unsupported there).
const char kLitShader[] = R"(Shader "Test/LitSphere" {
SubShader {
  Pass { Tags { "LightMode" = "ForwardBase" } Cull Off
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
varying highp vec3 normal;
void main () {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  normal = _glesNormal;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
varying highp vec3 normal;
void main () {
  gl_FragData[0] = vec4(_LightColor0.rgb * max(0.0, dot(normalize(normal), _WorldSpaceLightPos0.xyz)), 1.0);
}
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  }
  Pass { Tags { "LightMode" = "ForwardAdd" } Cull Off ZWrite Off Blend One One
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
varying highp vec3 world;
varying highp vec3 normal;
void main () {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  world = (_Object2World * _glesVertex).xyz;
  normal = _glesNormal;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
varying highp vec3 world;
varying highp vec3 normal;
void main () {
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - world * _WorldSpaceLightPos0.w);
  gl_FragData[0] = vec4(_LightColor0.rgb * max(0.0, dot(normalize(normal), toLight)), 1.0);
}
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  }
}
SubShader {
  Pass { Tags { "LightMode" = "Vertex" } Cull Off
    Material { Diffuse (1,1,1,1) Ambient (1,1,1,1) } Lighting On }
}
Fallback Off
})";

// A sphere of kSphereRadius around the renderer's placement, 48 x 24 quads
// with the true normals at their corners.
class SphereRenderer : public StandInRenderer
{
public:
    SphereRenderer(std::vector<RecordedDraw>& log) : StandInRenderer("sphere", log) {}
    void Render(int subset, const ChannelBinding& channels) override
    {
        StandInRenderer::Render(subset, channels);
        GfxDevice& device = GetGfxDevice();
        const int slices = 48, stacks = 24;
        device.GLBegin(kPrimitiveQuads);
        for (int j = 0; j < stacks; j++)
            for (int i = 0; i < slices; i++)
            {
                const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
                for (const auto& c : corners)
                {
                    const float theta = kPi * float(c[1]) / float(stacks);
                    const float phi = 2.0f * kPi * float(c[0]) / float(slices);
                    const Vector3f n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                    device.GLNormal(n.x, n.y, n.z);
                    device.GLVertex(n.x * kSphereRadius, n.y * kSphereRadius, n.z * kSphereRadius);
                }
            }
        device.GLEnd();
    }
};

// A camera-facing square of the given half size around the placement.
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
        const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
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

// The world direction through a pixel's centre of a 60-degree camera that
// looks down +z with +x to its right.
Vector3f PixelRay(int px, int py)
{
    const float t = std::tan(30.0f * kPi / 180.0f);
    const float x = (float(px) + 0.5f) / 32.0f - 1.0f;
    const float y = (float(py) + 0.5f) / 32.0f - 1.0f;
    return Normalize(Vector3f(x * t, y * t, 1.0f));
}

// Where the pixel's ray meets the sphere at the origin (it must).
Vector3f SpherePoint(int px, int py)
{
    const Vector3f d = PixelRay(px, py);
    const Vector3f o = kCameraPosition;
    const float b = Dot(o, d);
    const float c = Dot(o, o) - kSphereRadius * kSphereRadius;
    const float t = -b - std::sqrt(b * b - c);
    return o + d * t;
}

int ToByte(float value)
{
    value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return int(value * 255.0f + 0.5f);
}

// The sphere's colour at a pixel: the sun's Lambert term in red and each
// lamp's in its channel, attenuated as the fixed-function pipeline does
// (1 / (1 + 25 d^2 / range^2)) when `attenuated`.
RGBA LitSpherePixel(int px, int py, bool attenuated)
{
    const Vector3f p = SpherePoint(px, py);
    const Vector3f n = Normalize(p);
    auto lamp = [&](const Vector3f& position) {
        const Vector3f toLamp = position - p;
        const float d2 = SqrMagnitude(toLamp);
        const float attenuation = attenuated ? 1.0f / (1.0f + d2 * 25.0f / (kLampRange * kLampRange)) : 1.0f;
        return kLampIntensity * std::max(0.0f, Dot(n, Normalize(toLamp))) * attenuation;
    };
    const float sun = kSunIntensity * std::max(0.0f, Dot(n, kTowardsSun));
    return RGBA{ToByte(sun), ToByte(lamp(kGreenLamp)), ToByte(lamp(kBlueLamp)), 255};
}

class LitSceneImageTest : public RenderLoopFixture
{
protected:
    void StartContext(int clientVersion)
    {
        GLSurfaceFormat format;
        format.clientVersion = clientVersion;
        m_Context = GLContext::CreateHeadless(64, 64, format);
        ASSERT_NE(nullptr, m_Context);
        RenderLoopFixture::SetUp();
        m_Quality = Object::Produce<QualitySettings>();
        m_Assets.push_back(m_Quality);
        m_Quality->Reset();
        SetContextManager(ManagerContext::kQualitySettings, m_Quality);
        m_Settings = Object::Produce<RenderSettings>();
        m_Assets.push_back(m_Settings);
        m_Settings->Reset();
        m_Settings->SetAmbientLight(ColorRGBAf(0, 0, 0, 1));
        SetContextManager(ManagerContext::kRenderSettings, m_Settings);
    }
    void SetUp() override {}
    void TearDown() override
    {
        if (m_Context == nullptr)
            return;
        SetContextManager(ManagerContext::kRenderSettings, nullptr);
        SetContextManager(ManagerContext::kQualitySettings, nullptr);
        RenderLoopFixture::TearDown();
        delete m_Context;
    }
    GfxDevice* CreateDevice() override { return CreatePlatformGfxDevice(); }

    // The camera renders the visible list as the frame does: target, clear,
    // then the loop of its rendering path.
    void Render(Tavro::Camera* camera, VisibleList& visible)
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Manager->SetCurrentCamera(camera);
        camera->PrepareRenderState(kRenderFlagSetTarget);
        Tavro::Camera::ClearTarget(kCameraClearSolidColor, camera->GetTargetPixelRect(), ColorRGBAf(0, 0, 0, 1),
                                   false);
        DoRenderLoop(*static_cast<RenderLoopState*>(camera->GetRenderLoopState()), camera->GetActualRenderingPath(),
                     visible, false);
        device.EndFrame();
    }

    void ExpectPixel(int x, int y, RGBA expected, int tolerance)
    {
        std::vector<uint8_t> pixels;
        m_Context->ReadPixels(pixels);
        const uint8_t* p = &pixels[(size_t(y) * 64 + size_t(x)) * 4];
        const bool ok = abs(p[0] - expected.r) <= tolerance && abs(p[1] - expected.g) <= tolerance &&
                        abs(p[2] - expected.b) <= tolerance;
        EXPECT_TRUE(ok) << "pixel (" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1]) << " "
                        << int(p[2]) << ", expected " << expected.r << " " << expected.g << " " << expected.b;
        if (!ok)
        {
            const std::string directory = std::string(TAVRO_BINARY_DIR) + "/gfx-failures";
            if (system(("mkdir -p '" + directory + "'").c_str()) == 0)
                m_Context->WritePNG(directory + "/LitSceneImageTest." +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
        }
    }

    // The sphere scene: sun, a green lamp up left and a blue lamp down
    // right, both in front of the sphere.
    void LightTheSphere()
    {
        Light* sun = MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), kSunIntensity);
        sun->SetColor(ColorRGBAf(1, 0, 0, 1));
        Light* green = MakeLight(kLightTypePoint, kGreenLamp, kLampIntensity, kLampRange);
        green->SetColor(ColorRGBAf(0, 1, 0, 1));
        Light* blue = MakeLight(kLightTypePoint, kBlueLamp, kLampIntensity, kLampRange);
        blue->SetColor(ColorRGBAf(0, 0, 1, 1));
        ASSERT_EQ(sun, GetLightRegistry()->GetMainLight());
    }

    GLContext* m_Context = nullptr;
    QualitySettings* m_Quality = nullptr;
    RenderSettings* m_Settings = nullptr;
};

// Points on the sphere away from its outline, where the facets' normals
// follow the true ones closely.
const int kSpherePixels[][2] = {{32, 32}, {22, 41}, {42, 23}, {25, 25}, {39, 39}, {32, 45}, {45, 32}};

TEST_F(LitSceneImageTest, ASphereLitByTheSunAndTwoLampsInABaseAndTwoAdditivePasses)
{
    ASSERT_NO_FATAL_FAILURE(StartContext(2));
    m_Quality->SetPixelLightCount(4);
    Tavro::Camera* camera = MakeCamera(kCameraPosition);
    ASSERT_EQ(kRenderPathForward, camera->GetActualRenderingPath());
    LightTheSphere();
    Material* material = MakeMaterial(MakeShader(kLitShader));
    ASSERT_TRUE(material->GetShader()->IsSupported());
    std::vector<RecordedDraw> draws;
    SphereRenderer sphere(draws);
    sphere.materials.push_back(PPtr<Object>(material));
    VisibleList visible = {Visible(sphere, Vector3f(0, 0, 0))};
    visible[0].transform.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(kSphereRadius, kSphereRadius, kSphereRadius));
    visible[0].transform.localBounds = visible[0].transform.worldBounds;
    Render(camera, visible);

    // The base pass with the sun, one additive pass for each lamp.
    EXPECT_EQ(3u, draws.size());
    for (const auto& p : kSpherePixels)
        ExpectPixel(p[0], p[1], LitSpherePixel(p[0], p[1], false), 4);
    // Past the outline, nothing was drawn.
    ExpectPixel(2, 2, RGBA{0, 0, 0, 255}, 0);
}

TEST_F(LitSceneImageTest, TheSameSphereVertexLitOnTheFixedFunctionDevice)
{
    ASSERT_NO_FATAL_FAILURE(StartContext(1));
    Tavro::Camera* camera = MakeCamera(kCameraPosition);
    ASSERT_EQ(kRenderPathVertex, camera->GetActualRenderingPath());
    LightTheSphere();
    Material* material = MakeMaterial(MakeShader(kLitShader));
    ASSERT_TRUE(material->GetShader()->IsSupported());
    std::vector<RecordedDraw> draws;
    SphereRenderer sphere(draws);
    sphere.materials.push_back(PPtr<Object>(material));
    VisibleList visible = {Visible(sphere, Vector3f(0, 0, 0))};
    visible[0].transform.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(kSphereRadius, kSphereRadius, kSphereRadius));
    visible[0].transform.localBounds = visible[0].transform.worldBounds;
    Render(camera, visible);

    // All three lights in the one vertex-lit pass, lit per vertex and
    // interpolated (hence the wider tolerance).
    EXPECT_EQ(1u, draws.size());
    for (const auto& p : kSpherePixels)
        ExpectPixel(p[0], p[1], LitSpherePixel(p[0], p[1], true), 6);
    ExpectPixel(2, 2, RGBA{0, 0, 0, 255}, 0);
}

std::string FlatShader(const char* name, const char* color, bool transparent)
{
    std::string text = std::string("Shader \"Test/") + name + "\" { SubShader { ";
    if (transparent)
        text += "Tags { \"Queue\" = \"Transparent\" } Pass { Blend SrcAlpha OneMinusSrcAlpha ZWrite Off ";
    else
        text += "Pass { ";
    return text + "Cull Off Color " + color + " } } }";
}

TEST_F(LitSceneImageTest, TransparentObjectsBlendFarToNear)
{
    ASSERT_NO_FATAL_FAILURE(StartContext(2));
    Tavro::Camera* camera = MakeCamera(kCameraPosition);
    // Three overlapping squares, each half covering: handed to the loop
    // nearest first, so only the sort puts them in blending order.
    std::vector<RecordedDraw> draws;
    SquareRenderer nearSquare("near", draws, 2.0f), midSquare("mid", draws, 2.0f), farSquare("far", draws, 2.0f);
    nearSquare.materials.push_back(PPtr<Object>(MakeMaterial(MakeShader(FlatShader("Red", "(1,0,0,0.5)", true)))));
    midSquare.materials.push_back(PPtr<Object>(MakeMaterial(MakeShader(FlatShader("Green", "(0,1,0,0.5)", true)))));
    farSquare.materials.push_back(PPtr<Object>(MakeMaterial(MakeShader(FlatShader("Blue", "(0,0,1,0.5)", true)))));
    VisibleList visible = {Visible(nearSquare, Vector3f(0, 0, -4)), Visible(midSquare, Vector3f(0, 0, -2)),
                           Visible(farSquare, Vector3f(0, 0, 0))};
    Render(camera, visible);

    ASSERT_EQ(3u, draws.size());
    EXPECT_EQ("far", draws[0].renderer);
    EXPECT_EQ("mid", draws[1].renderer);
    EXPECT_EQ("near", draws[2].renderer);
    // At the centre all three cover the black background: blue first, then
    // green, red last, each keeping half of what was there.
    const float blue = 0.5f * 0.5f * 0.5f, green = 0.5f * 0.5f, red = 0.5f;
    ExpectPixel(32, 32, RGBA{ToByte(red), ToByte(green), ToByte(blue), 255}, 3);
}

// A six-pass sky shows each face's texture coordinates in red and green
// and its pass number / 5 in blue.
std::string SixPassSkyShader()
{
    std::string text = "Shader \"Test/SixSided\" { SubShader { Tags { \"Queue\" = \"Background\" } ";
    for (int face = 0; face < 6; face++)
        text += FormatToString(R"(Pass { ZWrite Off Cull Off
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
varying highp vec2 uv;
void main () { gl_FragData[0] = vec4(uv, %d.0 / 5.0, 1.0); }
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } } }
)",
                               face);
    return text + "} Fallback Off }";
}

// A one-pass sky shows its cube direction, n * 0.5 + 0.5.
const char kCubeSkyShader[] = R"(Shader "Test/CubeSky" { SubShader { Tags { "Queue" = "Background" }
  Pass { ZWrite Off Cull Off
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying highp vec3 direction;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; direction = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
varying highp vec3 direction;
void main () { gl_FragData[0] = vec4(normalize(direction) * 0.5 + 0.5, 1.0); }
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } } }
} Fallback Off })";

const int kSkyPixels[][2] = {{32, 32}, {3, 5}, {60, 58}, {10, 50}, {55, 12}};

TEST_F(LitSceneImageTest, ASixPassSkyboxDrawsTheFaceEachDirectionMeets)
{
    ASSERT_NO_FATAL_FAILURE(StartContext(2));
    Material* sky = MakeMaterial(MakeShader(SixPassSkyShader()));
    ASSERT_TRUE(sky->GetShader()->IsSupported());
    m_Settings->SetSkyboxMaterial(sky);
    const float t = std::tan(30.0f * kPi / 180.0f);
    // Looking down +z the first face (+z) fills the view, looking down +x
    // the third; on both u runs with the screen's x and v with its y.
    const struct
    {
        float yaw;
        int face;
    } views[] = {{0.0f, 0}, {90.0f, 2}};
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, 0));
    camera->SetClearFlags(kCameraClearSkybox);
    for (const auto& view : views)
    {
        SCOPED_TRACE(view.face);
        camera->GetGameObject().QueryComponent<Tavro::Transform>()->SetRotation(
            EulerToQuaternion(Vector3f(0, view.yaw * kPi / 180.0f, 0)));
        VisibleList visible;
        Render(camera, visible);
        for (const auto& p : kSkyPixels)
        {
            const float x = (float(p[0]) + 0.5f) / 32.0f - 1.0f;
            const float y = (float(p[1]) + 0.5f) / 32.0f - 1.0f;
            ExpectPixel(p[0], p[1],
                        RGBA{ToByte(0.5f + 0.5f * x * t), ToByte(0.5f + 0.5f * y * t), ToByte(float(view.face) / 5.0f),
                             255},
                        3);
        }
    }
}

TEST_F(LitSceneImageTest, ACubeSkyboxShowsTheViewDirectionAtEachPixel)
{
    ASSERT_NO_FATAL_FAILURE(StartContext(2));
    Material* sky = MakeMaterial(MakeShader(kCubeSkyShader));
    ASSERT_TRUE(sky->GetShader()->IsSupported());
    m_Settings->SetSkyboxMaterial(sky);
    // A camera away from the origin: the sky is centred on it.
    Tavro::Camera* camera = MakeCamera(Vector3f(5, -3, 2));
    camera->SetClearFlags(kCameraClearSkybox);
    VisibleList visible;
    Render(camera, visible);
    for (const auto& p : kSkyPixels)
    {
        const Vector3f d = PixelRay(p[0], p[1]);
        ExpectPixel(p[0], p[1], RGBA{ToByte(0.5f + 0.5f * d.x), ToByte(0.5f + 0.5f * d.y), ToByte(0.5f + 0.5f * d.z), 255},
                    3);
    }
}

TEST_F(LitSceneImageTest, LinearFogBlendsTowardsTheFogColourBetweenStartAndEnd)
{
    ASSERT_NO_FATAL_FAILURE(StartContext(2));
    m_Settings->SetFog(true);
    m_Settings->SetFogMode(kFogLinear);
    m_Settings->SetFogColor(ColorRGBAf(0, 0, 1, 1));
    m_Settings->SetLinearFogStart(10.0f);
    m_Settings->SetLinearFogEnd(20.0f);
    Tavro::Camera* camera = MakeCamera(kCameraPosition);
    Material* white = MakeMaterial(MakeShader(FlatShader("White", "(1,1,1,1)", false)));
    // Squares at eye distances 8, 13, 16 and 24, each sized to cover the
    // same small part of the screen (about 6 pixels) side by side.
    const float distances[] = {8.0f, 13.0f, 16.0f, 24.0f};
    const int columns[] = {8, 24, 40, 56};
    const float t = std::tan(30.0f * kPi / 180.0f);
    std::vector<RecordedDraw> draws;
    std::vector<std::unique_ptr<SquareRenderer>> squares;
    VisibleList visible;
    for (int i = 0; i < 4; i++)
    {
        const float d = distances[i];
        const float worldPerPixel = d * t / 32.0f;
        squares.emplace_back(new SquareRenderer("square", draws, 3.0f * worldPerPixel));
        squares.back()->materials.push_back(PPtr<Object>(white));
        const float x = (float(columns[i]) + 0.5f - 32.0f) * worldPerPixel;
        visible.push_back(Visible(*squares.back(), Vector3f(x, 0, kCameraPosition.z + d)));
    }
    Render(camera, visible);
    for (int i = 0; i < 4; i++)
    {
        // The eye distance at the square's centre; its corners are within a
        // quarter of a percent of it.
        const float x = (float(columns[i]) + 0.5f - 32.0f) * distances[i] * t / 32.0f;
        const float d = std::sqrt(distances[i] * distances[i] + x * x);
        float f = (20.0f - d) / (20.0f - 10.0f);
        f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        ExpectPixel(columns[i], 32, RGBA{ToByte(f), ToByte(f), ToByte(f + (1.0f - f)), 255}, 4);
    }
    // The background is cleared, not fogged.
    ExpectPixel(32, 5, RGBA{0, 0, 0, 255}, 0);
}
} // namespace

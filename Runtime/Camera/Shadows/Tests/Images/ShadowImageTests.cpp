// Shadows drawn for real on headless Mesa (OpenGL ES 2.0): a cube above a
// plane, seen from straight above, lit by a tilted directional light (in
// the base pass) and by a spot light (in the additive pass). Pixels of the
// plane in the cube's shadow are darker by the light's strength; pixels
// out of it are fully lit.
//
// The test needs depth textures (GL_OES_depth_texture or
// GL_GOOGLE_depth_texture); it prints what the context offered.

#include <cstdio>
#include <cstdlib>

#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/Camera/Shadows/Tests/ShadowTestSupport.h"

using Tavro::Light;

namespace
{
class ShadowImageTest : public ShadowFixture
{
protected:
    enum
    {
        kSize = 64
    };
    void SetUp() override
    {
        GLSurfaceFormat format;
        format.clientVersion = 2;
        m_Context = GLContext::CreateHeadless(kSize, kSize, format);
        ASSERT_NE(nullptr, m_Context);
        ShadowFixture::SetUp();
        static bool told = false;
        if (!told)
        {
            told = true;
            std::printf("ES context: %s; depth textures: %s (GL_OES_depth_texture %d, GL_GOOGLE_depth_texture %d)\n",
                        DeviceCaps.versionString.c_str(), DeviceCaps.hasNativeDepthTexture ? "yes" : "no",
                        QueryGLExtension("GL_OES_depth_texture") ? 1 : 0,
                        QueryGLExtension("GL_GOOGLE_depth_texture") ? 1 : 0);
        }
        m_Material = MakeMaterial(MakeShader(kShadowTestShader));
        ASSERT_TRUE(m_Material->GetShader()->IsSupported());
    }
    void TearDown() override
    {
        ShadowFixture::TearDown();
        delete m_Context;
    }
    GfxDevice* CreateDevice() override { return CreatePlatformGfxDevice(); }

    // Renders the scene under the light: a camera 10 above the origin
    // looking down (screen up is +z), a 10 × 10 plane at y = 0 and a unit
    // cube at y = 1.5.
    void RenderScene()
    {
        Tavro::Camera* camera = MakeCamera(Vector3f(0, 10, 0));
        camera->GetGameObject().QueryComponent<Tavro::Transform>()->SetRotation(
            EulerToQuaternion(Vector3f(90, 0, 0) * (3.14159265f / 180.0f)));
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        ShadowBoxRenderer* cube = MakeBox("cube", Vector3f(0, 1.5f, 0), Vector3f(0.5f, 0.5f, 0.5f), m_Material);
        cube->SetReceiveShadows(false);
        ShadowBoxRenderer* plane = MakeBox("plane", Vector3f(0, 0, 0), Vector3f(5, 0.01f, 5), m_Material);
        plane->SetCastShadows(false);

        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Manager->SetCurrentCamera(camera);
        camera->PrepareRenderState(kRenderFlagSetTarget);
        Tavro::Camera::ClearTarget(kCameraClearSolidColor, camera->GetTargetPixelRect(), ColorRGBAf(0, 0, 0, 1),
                                   false);
        VisibleList visible = {cube->Visible(), plane->Visible()};
        DoRenderLoop(*static_cast<RenderLoopState*>(camera->GetRenderLoopState()), kRenderPathForward, visible,
                     false);
        device.EndFrame();
    }

    // The pixel that shows the plane's point (x, 0, z).
    RGBA PlanePixel(float x, float z)
    {
        const float halfHeight = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
        const int px = int(kSize * 0.5f * (1.0f + x / halfHeight));
        const int py = int(kSize * 0.5f * (1.0f + z / halfHeight));
        std::vector<uint8_t> pixels;
        m_Context->ReadPixels(pixels);
        const uint8_t* p = &pixels[(size_t(py) * kSize + size_t(px)) * 4];
        return RGBA{p[0], p[1], p[2], p[3]};
    }
    void ExpectGrey(float x, float z, float value, const char* what)
    {
        const int expected = int(value * 255.0f + 0.5f);
        const RGBA actual = PlanePixel(x, z);
        const bool ok = abs(actual.r - expected) <= 3 && abs(actual.g - expected) <= 3 && abs(actual.b - expected) <= 3;
        EXPECT_TRUE(ok) << what << ": plane point (" << x << ", " << z << ") is " << actual.r << " " << actual.g
                        << " " << actual.b << ", expected " << expected;
        if (!ok)
            WriteFailurePNG();
    }
    void WriteFailurePNG()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string directory = std::string(TAVRO_BINARY_DIR) + "/gfx-failures";
        if (system(("mkdir -p '" + directory + "'").c_str()) != 0)
            return;
        m_Context->WritePNG(directory + "/" + info->test_suite_name() + "." + info->name() + ".png");
    }

    GLContext* m_Context = nullptr;
    Material* m_Material = nullptr;
};
} // namespace

TEST_F(ShadowImageTest, TheES2DeviceOffersShadowsWithDepthTextures)
{
    EXPECT_EQ(DeviceCaps.hasNativeDepthTexture, DeviceSupportsShadows());
    EXPECT_FALSE(DeviceCaps.hasNativeShadowMap);
    EXPECT_FALSE(DeviceCaps.hasScreenSpaceShadows);
}

TEST_F(ShadowImageTest, ACubeShadowsThePlaneUnderADirectionalLight)
{
    if (!DeviceSupportsShadows())
        GTEST_SKIP() << "the ES context offers no depth textures";
    // Tilted 60 degrees from the horizon towards +z: the shadow falls on
    // the plane between z = 0.08 and z = 1.65, the part beyond z = 0.63 not
    // hidden by the cube itself.
    MakeShadowLight(kLightTypeDirectional, Vector3f(0, 5, 0), Vector3f(60, 0, 0), 0.5f, 0.6f);
    RenderScene();
    ExpectGrey(0.0f, 1.2f, 0.5f * 0.4f, "in the shadow");
    ExpectGrey(0.0f, -2.5f, 0.5f, "before the cube");
    ExpectGrey(2.5f, 1.2f, 0.5f, "beside the shadow");
    ExpectGrey(0.0f, 3.0f, 0.5f, "beyond the shadow");
}

TEST_F(ShadowImageTest, ACubeShadowsThePlaneUnderASpotLight)
{
    if (!DeviceSupportsShadows())
        GTEST_SKIP() << "the ES context offers no depth textures";
    // Aimed through the cube from behind and above it: the shadow reaches
    // from z = 0.5 to beyond z = 2.
    MakeShadowLight(kLightTypeSpot, Vector3f(0, 4.53f, -1.75f), Vector3f(60, 0, 0), 0.5f, 0.6f);
    RenderScene();
    ExpectGrey(0.0f, 1.3f, 0.5f * 0.4f, "in the shadow");
    ExpectGrey(0.0f, -1.5f, 0.5f, "under the light");
    ExpectGrey(1.8f, 1.3f, 0.5f, "beside the shadow");
}

// Grab passes drawing for real on headless Mesa (OpenGL ES 2.0), served by
// the render-texture pool: a quad draws the inverse of what the camera had
// drawn below it; a named grab goes back to the pool after the camera's
// render, so the next render grabs its own frame.

#include "Runtime/Camera/RenderLoops/CameraFrameGrabs.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopImageSupport.h"
#include "Runtime/Graphics/RenderBufferManager.h"

#include <memory>

namespace
{
// The quad covers the middle of the view; it shows one minus the grab.
const char kUnnamedGrabShader[] = R"(Shader "Test/Grab" {
SubShader { Tags { "Queue" = "Transparent" }
  GrabPass { }
  Pass { Cull Off ZWrite Off SetTexture [_GrabTexture] { combine one - texture } }
}
Fallback Off
})";

const char kNamedGrabShader[] = R"(Shader "Test/NamedGrab" {
SubShader { Tags { "Queue" = "Transparent" }
  GrabPass { "_Behind" }
  Pass { Cull Off ZWrite Off SetTexture [_Behind] { combine one - texture } }
}
Fallback Off
})";

class QuadRenderer : public StandInRenderer
{
public:
    explicit QuadRenderer(std::vector<RecordedDraw>& log) : StandInRenderer("quad", log) {}
    void Render(int subset, const ChannelBinding& channels) override
    {
        StandInRenderer::Render(subset, channels);
        GfxDevice& device = GetGfxDevice();
        device.GLBegin(kPrimitiveQuads);
        const float corners[4][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
        for (const auto& c : corners)
            device.GLVertex(c[0], c[1], 0.0f);
        device.GLEnd();
    }
};

class GrabPassImageTest : public RenderLoopImageFixture
{
protected:
    void SetUp() override
    {
        RenderLoopImageFixture::SetUp();
        InitializeRenderBufferManager();
        RenderTexture::SetEnabled(true);
        DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        InstallCameraFrameGrabs();
    }
    void TearDown() override
    {
        UninstallCameraFrameGrabs();
        RenderLoopFixture::TearDown();
        CleanupRenderBufferManager();
        delete m_Context;
        m_Context = nullptr;
    }

    // The quad drawn with a material of the shader text, and the camera
    // that looks at it.
    void MakeScene(const char* shaderText)
    {
        m_Camera = MakeCamera(Vector3f(0, 0, -10));
        Material* material = MakeMaterial(MakeShader(shaderText));
        ASSERT_TRUE(material->GetShader()->IsSupported());
        m_Quad.reset(new QuadRenderer(m_Draws));
        m_Quad->materials.push_back(PPtr<Object>(material));
    }

    void Render(const ColorRGBAf& background) { Render(*m_Camera, *m_Quad, background); }

    // One camera render of the quad over the background, through the
    // camera's render loop.
    void Render(Tavro::Camera& camera, QuadRenderer& quad, const ColorRGBAf& background)
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Manager->SetCurrentCamera(&camera);
        camera.PrepareRenderState(kRenderFlagSetTarget);
        Tavro::Camera::ClearTarget(kCameraClearSolidColor, camera.GetTargetPixelRect(), background, false);
        VisibleList visible = {Visible(quad, Vector3f(0, 0, 0))};
        visible[0].transform.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 0.01f));
        visible[0].transform.localBounds = visible[0].transform.worldBounds;
        GetRenderLoops().DoRenderLoop(camera, *camera.GetRenderLoopState(), kRenderPathForward, visible);
        device.EndFrame();
        m_Manager->SetCurrentCamera(nullptr);
    }

    Tavro::Camera* m_Camera = nullptr;
    std::vector<RecordedDraw> m_Draws;
    std::unique_ptr<QuadRenderer> m_Quad;
};
} // namespace

TEST_F(GrabPassImageTest, AQuadShowsTheInverseOfWhatWasDrawnBelowIt)
{
    MakeScene(kUnnamedGrabShader);
    if (HasFatalFailure())
        return;
    Render(ColorRGBAf(0.2f, 0.6f, 1.0f, 1.0f));
    ExpectPixel(32, 32, 204, 102, 0);
    ExpectPixel(2, 2, 51, 153, 255);
    // The last unnamed grab stays taken until the next one replaces it.
    EXPECT_EQ(1u, GetRenderBufferManager().GetTakenCount());
    Render(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    ExpectPixel(32, 32, 0, 255, 255);
    EXPECT_EQ(1u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(GrabPassImageTest, ANamedGrabGoesBackToThePoolAfterEachCameraRender)
{
    MakeScene(kNamedGrabShader);
    if (HasFatalFailure())
        return;
    Render(ColorRGBAf(0.2f, 0.6f, 1.0f, 1.0f));
    ExpectPixel(32, 32, 204, 102, 0);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_EQ(1u, GetRenderBufferManager().GetFreeCount());
    // The next render grabs its own frame, not the first one's.
    Render(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    ExpectPixel(32, 32, 0, 255, 255);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_EQ(1u, GetRenderBufferManager().GetFreeCount()) << "the same pooled texture, reused";
}

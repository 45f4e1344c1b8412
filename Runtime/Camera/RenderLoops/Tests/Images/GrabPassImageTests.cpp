// Grab passes drawing for real on headless Mesa (OpenGL ES 2.0), served by
// the render-texture pool: a quad draws the inverse of what the camera had
// drawn below it; a named grab goes back to the pool when the camera's
// render ends, after its final image filters, so the next render grabs its
// own frame.

#include "Runtime/Camera/CameraRenderView.h"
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

// The current camera's pixel rectangle sizes the image filters' temporary
// textures; the window is the context's.
class ContextWindowView : public CameraRenderView
{
public:
    RenderViewRect GetWindowRect() override { return RenderViewRect{0, 0, 64, 64}; }
};

class GrabPassImageTest : public RenderLoopImageFixture
{
protected:
    void SetUp() override
    {
        RenderLoopImageFixture::SetUp();
        InitializeRenderBufferManager();
        SetRenderViewServices(&m_View);
        RenderTexture::SetEnabled(true);
        DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        InstallCameraFrameGrabs();
    }
    void TearDown() override
    {
        UninstallCameraFrameGrabs();
        SetRenderViewServices(nullptr);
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

    // One camera render of the quad over the background: the camera's
    // render with the quad as what its cull found.
    void Render(Tavro::Camera& camera, QuadRenderer& quad, const ColorRGBAf& background)
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Manager->SetCurrentCamera(&camera);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(background);
        camera.SetRenderingPath(kRenderPathForward);
        VisibleList& visible = camera.GetVisibleList();
        visible = {Visible(quad, Vector3f(0, 0, 0))};
        visible[0].transform.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 0.01f));
        visible[0].transform.localBounds = visible[0].transform.worldBounds;
        camera.Render(kRenderFlagSetTarget, nullptr, std::string());
        device.EndFrame();
        m_Manager->SetCurrentCamera(nullptr);
    }

    ContextWindowView m_View;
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

namespace
{
size_t gTakenDuringFilter = 0;
void CountTakenBuffers(Tavro::Behaviour*, Texture*, RenderTexture*)
{
    gTakenDuringFilter = GetRenderBufferManager().GetTakenCount();
}
} // namespace

TEST_F(GrabPassImageTest, ANamedGrabIsStillTakenWhileTheFinalImageFiltersRun)
{
    MakeScene(kNamedGrabShader);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RenderTexture::IsEnabled());
    DeviceCaps.npotSupport = 2;
    ImageFilter filter;
    filter.behaviour = m_Camera;
    filter.callback = CountTakenBuffers;
    m_Camera->AddImageFilter(filter);
    gTakenDuringFilter = 0;
    Render(ColorRGBAf(0.2f, 0.6f, 1.0f, 1.0f));
    // The chain's two temporaries and the grab.
    EXPECT_EQ(3u, gTakenDuringFilter);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_EQ(3u, GetRenderBufferManager().GetFreeCount());
    m_Camera->RemoveImageFilter(filter);
}

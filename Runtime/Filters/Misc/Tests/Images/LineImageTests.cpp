// A line renderer drawing for real on headless Mesa (OpenGL ES 2.0) through
// the forward loop: its camera-facing strip covers the pixels along the line
// at its width, its colours run from start to end, and nothing is drawn
// beside it.

#include "Runtime/Camera/RenderLoops/Tests/RenderLoopImageSupport.h"
#include "Runtime/Filters/Misc/LineRenderer.h"

using Tavro::Camera;
using Tavro::LineRenderer;

namespace
{
void RegisterLineImageClasses()
{
    RegisterRenderLoopTestClasses();
    LineRenderer::RegisterClass();
}

class LineImageTest : public RenderLoopImageFixture
{
protected:
    void (*ClassRegistration())() override { return RegisterLineImageClasses; }
    void InitializeExtraClasses() override { LineRenderer::InitializeClass(); }
    void SetUp() override
    {
        RenderLoopImageFixture::SetUp();
    }
    void TearDown() override
    {
        RenderLoopImageFixture::TearDown();
    }

};
} // namespace

TEST_F(LineImageTest, TheStripCoversTheLineAtItsWidthWithColoursFromStartToEnd)
{
    Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Material* material = MakeMaterial(MakeShader(kVertexColorTestShader));
    ASSERT_TRUE(material->GetShader()->IsSupported());

    // Across the view at the camera's focus: 10 units away the 60 degree view
    // is about 11.5 units high, so a width of 2 covers about 11 pixels.
    Tavro::GameObject* go = MakeObject("Line", "LineRenderer", Vector3f(0, 0, 0));
    LineRenderer* line = go->QueryComponent<LineRenderer>();
    line->SetMaterialCount(1);
    line->SetMaterialAt(PPtr<Object>(material), 0);
    line->SetVertexCount(2);
    line->SetPosition(0, Vector3f(-4, 0, 0));
    line->SetPosition(1, Vector3f(4, 0, 0));
    line->SetWidth(2, 2);
    line->SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));

    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    m_Manager->SetCurrentCamera(camera);
    camera->PrepareRenderState(kRenderFlagSetTarget);
    camera->DoClear();
    VisibleList visible = {Visible(*line, Vector3f(0, 0, 0))};
    DoRenderLoop(*static_cast<RenderLoopState*>(camera->GetRenderLoopState()), kRenderPathForward, visible, false);
    device.EndFrame();

    // The line spans x = +-4, about 22 pixels either side of the centre.
    const RGBA centre = Pixel(32, 32);
    EXPECT_GT(centre.r, 100);
    EXPECT_GT(centre.b, 100);
    EXPECT_NEAR(centre.r, centre.b, 12) << "half way the colours are mixed evenly";
    const RGBA start = Pixel(13, 32), end = Pixel(51, 32);
    EXPECT_GT(start.r, 200);
    EXPECT_LT(start.b, 60);
    EXPECT_GT(end.b, 200);
    EXPECT_LT(end.r, 60);
    // Inside the width, above and below the line; outside it, the background.
    EXPECT_GT(Pixel(32, 32 + 4).r, 100);
    EXPECT_GT(Pixel(32, 32 - 4).r, 100);
    const RGBA above = Pixel(32, 32 + 9), below = Pixel(32, 32 - 9);
    EXPECT_LT(above.r + above.b, 10);
    EXPECT_LT(below.r + below.b, 10);
    // Past its ends nothing is drawn.
    EXPECT_LT(Pixel(4, 32).r, 5);
    EXPECT_LT(Pixel(60, 32).b, 5);
}

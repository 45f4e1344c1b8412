// The vertex-lit loop drawing for real on the headless OpenGL ES 1.1
// device: a surface lit by a directional fixed-function light plus the
// render settings' ambient. Expected pixels come from the fixed-function
// lighting formula: material ambient x scene ambient + diffuse x light x n.l.

#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"

namespace
{
// Renders quads through the vertex-lit loop into a 64 by 64 OpenGL ES context and checks pixels
// read back from it. The fixture creates the context before the base set-up and deletes it after
// the base tear-down, because the real device it supplies works on that context. A test passes a
// camera and quads to DoRenderLoop between BeginFrame and EndFrame, then samples single pixels.
// FacingQuad both records a draw and issues its geometry, so the count of draws can be checked
// along with the picture.
class FacingQuad : public StandInRenderer
{
public:
    FacingQuad(std::vector<RecordedDraw>& log, float halfSize = 20.0f) : StandInRenderer("quad", log), m_Half(halfSize)
    {
    }
    void Render(int subset, const ChannelBinding& channels) override
    {
        StandInRenderer::Render(subset, channels);
        GfxDevice& device = GetGfxDevice();
        device.GLBegin(kPrimitiveQuads);
        const float h = m_Half;
        // The corners run round the edge of the square, as a quad primitive needs; swapping two
        // neighbours would fold it into a bow tie. The winding does not matter because the tests'
        // shaders use Cull Off.
        const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        for (const auto& c : corners)
        {
            // Points down -z, towards the camera at z = -10. It comes before the vertex because a
            // vertex takes the normal that is current when it is issued.
            device.GLNormal(0.0f, 0.0f, -1.0f);
            device.GLVertex(c[0], c[1], 0.0f);
        }
        device.GLEnd();
    }

private:
    float m_Half;
};

class VertexLitImageTest : public RenderLoopFixture
{
protected:
    void SetUp() override
    {
        GLSurfaceFormat format;
        format.clientVersion = 1;
        m_Context = GLContext::CreateHeadless(64, 64, format);
        ASSERT_NE(nullptr, m_Context);
        RenderLoopFixture::SetUp();
    }
    void TearDown() override
    {
        RenderLoopFixture::TearDown();
        delete m_Context;
    }
    GfxDevice* CreateDevice() override { return CreatePlatformGfxDevice(); }

    void ExpectGrey(int x, int y, float value)
    {
        std::vector<uint8_t> pixels;
        m_Context->ReadPixels(pixels);
        // Rows of 64 pixels with four bytes each: (32, 32) starts at byte (32 * 64 + 32) * 4 =
        // 8320.
        const uint8_t* p = &pixels[(size_t(y) * 64 + size_t(x)) * 4];
        // Rounds to the nearest byte, so 0.7 gives 178.5 + 0.5 = 179, and the tolerance of 3
        // accepts 176 to 182 in red, green and blue. Alpha is not compared.
        const int expected = int(value * 255.0f + 0.5f);
        const bool ok = abs(p[0] - expected) <= 3 && abs(p[1] - expected) <= 3 && abs(p[2] - expected) <= 3;
        EXPECT_TRUE(ok) << "pixel (" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1]) << " "
                        << int(p[2]) << ", expected " << expected;
        // A mismatch also leaves a picture of the whole target, named after the running test; a
        // second mismatch in the same test writes to the same file.
        if (!ok)
        {
            const std::string directory = std::string(TAVRO_BINARY_DIR) + "/gfx-failures";
            if (system(("mkdir -p '" + directory + "'").c_str()) == 0)
                m_Context->WritePNG(directory + "/VertexLitImageTest." +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
        }
    }

    RGBA Pixel(int x, int y)
    {
        std::vector<uint8_t> pixels;
        m_Context->ReadPixels(pixels);
        const uint8_t* p = &pixels[(size_t(y) * 64 + size_t(x)) * 4];
        return RGBA{p[0], p[1], p[2], p[3]};
    }

    GLContext* m_Context = nullptr;
};
} // namespace

TEST_F(VertexLitImageTest, ADirectionalLightAndTheAmbientLightTheSurface)
{
    RenderSettings* settings = Object::Produce<RenderSettings>();
    m_Assets.push_back(settings);
    settings->Reset();
    SetContextManager(ManagerContext::kRenderSettings, settings);
    settings->SetAmbientLight(ColorRGBAf(0.4f, 0.4f, 0.4f, 1.0f));
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    ASSERT_EQ(kRenderPathVertex, camera->GetActualRenderingPath());
    MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 0.5f);
    // White diffuse and ambient leave the light and ambient values unscaled in the lighting
    // formula. The LightMode tag matches the vertex path that DoRenderLoop is given.
    Material* material = MakeMaterial(MakeShader(
        "Shader \"Test/VertexLit\" { SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } Cull Off "
        "Material { Diffuse (1,1,1,1) Ambient (1,1,1,1) } Lighting On } } }"));
    std::vector<RecordedDraw> draws;
    FacingQuad quad(draws);
    quad.materials.push_back(PPtr<Object>(material));

    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    m_Manager->SetCurrentCamera(camera);
    camera->PrepareRenderState(kRenderFlagSetTarget);
    Tavro::Camera::ClearTarget(kCameraClearSolidColor, camera->GetTargetPixelRect(), ColorRGBAf(0, 0, 0, 1), false);
    VisibleList visible = {Visible(quad, Vector3f(0, 0, 0))};
    visible[0].transform.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(20, 20, 0.01f));
    DoRenderLoop(*static_cast<RenderLoopState*>(camera->GetRenderLoopState()), kRenderPathVertex, visible, false);
    device.EndFrame();
    SetContextManager(ManagerContext::kRenderSettings, nullptr);

    EXPECT_EQ(1u, draws.size());
    // Half the ambient as the fixed-function ambient, plus the light facing
    // the surface head-on.
    ExpectGrey(32, 32, 0.2f + 0.5f);
    ExpectGrey(3, 60, 0.2f + 0.5f);
}

// A renderer's property block on the fixed-function device: its colour
// reaches the pass for that renderer's draw, and the other renderer of the
// same material keeps the material's red, whichever is drawn first.
TEST_F(VertexLitImageTest, APropertyBlockColoursItsRendererAndLeavesTheMaterialToTheOthers)
{
    // With lighting off the pass colour reaches the pixel unchanged, which is why the checks below
    // ask for exactly 0 and 255. Red is the default wherever nothing overrides _Color.
    const char* const shader = "Shader \"Test/PassColor\" { Properties { _Color (\"C\", Color) = (1,0,0,1) } "
                               "SubShader { Pass { Cull Off Lighting Off Color [_Color] } } }";
    // The block's renderer drawn first, or after the other one.
    for (bool blockFirst : {true, false})
    {
        SCOPED_TRACE(blockFirst ? "block first" : "block second");
        Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, -10));
        Material* material = MakeMaterial(MakeShader(shader));
        std::vector<RecordedDraw> draws;
        FacingQuad left(draws, 2.0f);
        FacingQuad right(draws, 2.0f);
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
        Tavro::Camera::ClearTarget(kCameraClearSolidColor, camera->GetTargetPixelRect(), ColorRGBAf(0, 0, 0, 1),
                                   false);
        // Half size 2 at x = -3 and x = 3 puts the quads at -5 to -1 and 1 to 5, clear of each
        // other, so column 15 samples one and column 48 the other.
        VisibleList visible = {Visible(left, Vector3f(-3, 0, 0)), Visible(right, Vector3f(3, 0, 0))};
        // Swapping the entries changes the order of the list but not the positions, so both rounds
        // expect green on the left and red on the right.
        if (!blockFirst)
            std::swap(visible[0], visible[1]);
        DoRenderLoop(*static_cast<RenderLoopState*>(camera->GetRenderLoopState()), kRenderPathVertex, visible,
                     false);
        device.EndFrame();

        ASSERT_EQ(2u, draws.size());
        const RGBA l = Pixel(15, 32), r = Pixel(48, 32);
        EXPECT_TRUE(l.r == 0 && l.g == 255 && l.b == 0) << "left " << l.r << " " << l.g << " " << l.b;
        EXPECT_TRUE(r.r == 255 && r.g == 0 && r.b == 0) << "right " << r.r << " " << r.g << " " << r.b;
    }
}

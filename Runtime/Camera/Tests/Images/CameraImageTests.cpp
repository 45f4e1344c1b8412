// Cameras rendering for real on headless Mesa: clears of overlapping
// cameras in depth order, a target-texture camera before the screen
// cameras, and the six faces of a cube map.

#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"

using Tavro::Camera;

namespace
{
// Renders cameras through the platform device into a 64 by 64 headless context and compares the
// pixels read back with the cameras' clear colours. SetUp creates the context before the base
// fixture starts, and TearDown undoes the two in reverse. RenderFrame draws the target-texture
// cameras and then the screen cameras inside one device frame, after which ScreenPixel samples the
// result. The cube map test opens its own device frame instead, because it drives one camera
// directly.
class CameraImageTest : public CameraFixture
{
protected:
    enum
    {
        kSize = 64
    };
    void SetUp() override
    {
        m_Context = GLContext::CreateHeadless(kSize, kSize);
        ASSERT_NE(nullptr, m_Context);
        CameraFixture::SetUp();
        m_Manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        RenderTexture::SetEnabled(true);
    }
    void TearDown() override
    {
        CameraFixture::TearDown();
        delete m_Context;
    }
    GfxDevice* CreateDevice() override { return CreatePlatformGfxDevice(); }

    RGBA ScreenPixel(int x, int y)
    {
        // With no render texture active, the read comes from the screen and not from a target left
        // bound.
        RenderTexture::SetActive(nullptr);
        std::vector<uint8_t> pixels;
        m_Context->ReadPixels(pixels);
        // Four bytes per pixel, rows counted from the bottom like viewport rects: (60, 60) starts
        // at byte (60 * 64 + 60) * 4 = 15600. Both coordinates must lie in 0..63.
        const uint8_t* p = &pixels[(size_t(y) * kSize + size_t(x)) * 4];
        return RGBA{p[0], p[1], p[2], p[3]};
    }
    static void ExpectNear(RGBA actual, RGBA expected, const char* what)
    {
        // Each colour channel may be off by 3 of 255; alpha is not compared.
        EXPECT_TRUE(abs(actual.r - expected.r) <= 3 && abs(actual.g - expected.g) <= 3 &&
                    abs(actual.b - expected.b) <= 3)
            << what << ": " << actual.r << " " << actual.g << " " << actual.b;
    }
    void RenderFrame()
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        FlushPendingRendererUpdates();
        m_Manager->RenderTargetTextureCameras();
        m_Manager->RenderScreenCameras();
        device.EndFrame();
    }

    GLContext* m_Context = nullptr;
};

const RGBA kRed = {255, 0, 0, 255};
const RGBA kGreen = {0, 255, 0, 255};
const RGBA kBlue = {0, 0, 255, 255};
} // namespace

TEST_F(CameraImageTest, OverlappingCamerasClearInDepthOrder)
{
    // Created in the order 1, 0, 2, so drawing in creation order would let the full-screen red
    // clear wipe out the green half.
    Camera* left = MakeCamera(1, ColorRGBAf(0, 1, 0, 1));
    left->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    MakeCamera(0, ColorRGBAf(1, 0, 0, 1));
    Camera* corner = MakeCamera(2, ColorRGBAf(0, 0, 1, 1));
    // Covers pixels 48..63 on both axes, since 0.75 * 64 = 48.
    corner->SetNormalizedViewportRect(Rectf(0.75f, 0.75f, 0.25f, 0.25f));
    RenderFrame();
    ExpectNear(ScreenPixel(10, 10), kGreen, "left half");
    ExpectNear(ScreenPixel(50, 10), kRed, "right half");
    ExpectNear(ScreenPixel(60, 60), kBlue, "top right corner");
    // Level with the corner camera but left of it, so a clear that spilled out of its rect would
    // show here.
    ExpectNear(ScreenPixel(10, 60), kGreen, "top left");
}

TEST_F(CameraImageTest, ATargetTextureCameraRendersBeforeTheScreenCameras)
{
    DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    RenderTexture* target = Object::Produce<RenderTexture>();
    target->Reset();
    target->SetWidth(16);
    target->SetHeight(16);
    target->OnAwake(4);
    // By depth alone this camera would come first (-10 before 10); only the target texture puts
    // the other one ahead.
    Camera* screen = MakeCamera(-10, ColorRGBAf(1, 0, 0, 1));
    Camera* offscreen = MakeCamera(10, ColorRGBAf(0, 0, 1, 1));
    offscreen->SetTargetTexture(target);
    EXPECT_EQ(std::vector<InstanceID>{offscreen->GetInstanceID()}, m_Manager->GetTargetTextureCameras());

    // When the screen camera starts, the target already holds its colour.
    Texture2D* readBack = Object::Produce<Texture2D>();
    readBack->Reset();
    ASSERT_TRUE(readBack->InitTexture(16, 16, kTexFormatARGB32, 0, 1));
    OnMessage(screen, kPreRender, [target, readBack] {
        RenderTexture::SetActive(target);
        readBack->ReadPixels(0, 0, 0, 16, 16, 0, 0, false, false);
        // Unbinds the target again so that the screen camera's own clear goes to the screen.
        RenderTexture::SetActive(nullptr);
    });
    RenderFrame();
    const ColorRGBAf texel = readBack->GetPixel(0, 8, 8);
    EXPECT_NEAR(0.0f, texel.r, 0.02f);
    EXPECT_NEAR(1.0f, texel.b, 0.02f);
    // Blue here would mean that the offscreen camera had drawn to the screen.
    ExpectNear(ScreenPixel(32, 32), kRed, "screen");
    Object::DestroyAndFree(readBack);
    // The camera goes before the texture it renders into, so it never refers to a freed target.
    DestroyObjectImmediate(&offscreen->GetGameObject(), false);
    Object::DestroyAndFree(target);
}

TEST_F(CameraImageTest, RenderToCubemapGivesEachFaceItsOwnRender)
{
    DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    Camera* camera = MakeCamera(0, ColorRGBAf(0, 0, 0, 1));
    camera->SetEnabled(false);
    Cubemap* cubemap = Object::Produce<Cubemap>();
    cubemap->Reset();
    ASSERT_TRUE(cubemap->InitTexture(8, 8, kTexFormatARGB32, 0, 6));
    // All six differ, so swapped or repeated faces fail the comparison.
    const ColorRGBAf colors[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                  {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    // Counts the pre-render messages; the modulo keeps the index in range if more than six arrive,
    // and the count check then fails.
    int face = 0;
    // Each face's render starts with OnPreRender; the camera then clears
    // with the face's colour.
    OnMessage(camera, kPreRender, [camera, &face, &colors] { camera->SetBackgroundColor(colors[face++ % 6]); });
    GetGfxDevice().BeginFrame();
    // 63 has the low six bits set, one per face.
    EXPECT_TRUE(camera->RenderToCubemap(cubemap, 63));
    GetGfxDevice().EndFrame();
    EXPECT_EQ(6, face);
    for (int i = 0; i < 6; i++)
    {
        // Colours are handed out in render order, so this also requires faces to be rendered from
        // 0 to 5.
        const ColorRGBAf texel = cubemap->GetPixel(i, 4, 4);
        EXPECT_NEAR(colors[i].r, texel.r, 0.02f) << "face " << i;
        EXPECT_NEAR(colors[i].g, texel.g, 0.02f) << "face " << i;
        EXPECT_NEAR(colors[i].b, texel.b, 0.02f) << "face " << i;
    }
    // The camera is as it was.
    EXPECT_EQ(60.0f, camera->GetFov());
    EXPECT_TRUE(camera->IsImplicitAspect());
    EXPECT_TRUE(camera->IsImplicitWorldToCamera());
    Object::DestroyAndFree(cubemap);
}

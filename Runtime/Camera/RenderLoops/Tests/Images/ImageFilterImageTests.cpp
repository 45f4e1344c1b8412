// Image filters drawing for real on headless Mesa (OpenGL ES 2.0): the
// camera renders into the filters' temporary target and a filter that
// inverts the image blits it to the screen; a second filter after it
// inverts it back.

#include "Runtime/Camera/RenderLoops/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopImageSupport.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderViewServices.h"

using Tavro::Camera;

namespace
{
// Renders a solid background through a camera carrying one or two inverting filters, then checks
// pixels of the result. The fixture prepares the render-texture pool, the view services and a
// material built from this shader, which inverts rgb and writes alpha as 1. Each test adds filters
// to a camera and renders one frame, during which the callback counts its run and blits with that
// material. The count shows that the filters ran, the pixels that their output reached the screen.
const char kInvertShader[] = R"(Shader "Test/Invert" {
Properties { _MainTex ("Base", 2D) = "white" {} }
SubShader {
  Pass { Cull Off ZWrite Off ZTest Always
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying highp vec2 uv;
void main () {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying highp vec2 uv;
void main () { gl_FragData[0] = vec4(1.0 - texture2D(_MainTex, uv).rgb, 1.0); }
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  }
}
Fallback Off
})";

// The callback's parameters carry no fixture, so the material and the run count live at file
// scope; SetUp assigns both before each test.
Material* gInvert = nullptr;
int gFilterRuns = 0;

void InvertFilter(Tavro::Behaviour*, Texture* source, RenderTexture* destination)
{
    gFilterRuns++;
    ImageFilters::BlitWithMaterial(source, destination, *gInvert, -1, true);
}

class CurrentCameraView : public RenderViewServices
{
public:
    RenderViewRect GetWindowRect() override { return RenderViewRect{0, 0, 64, 64}; }
    // With no current camera it returns false and leaves the output rectangle untouched.
    bool GetCurrentCameraPixelRect(CameraPixelRect& out) override
    {
        Camera* camera = GetRenderManager().GetCurrentCamera();
        if (camera == nullptr)
            return false;
        const Rectf r = camera->ComputePixelRect(true);
        out = CameraPixelRect{r.x, r.y, r.width, r.height};
        return true;
    }
    bool GetCurrentCameraWorldToCamera(Matrix4x4f&) override { return false; }
};

class ImageFilterImageTest : public RenderLoopImageFixture
{
protected:
    void SetUp() override
    {
        RenderLoopImageFixture::SetUp();
        InitializeRenderBufferManager();
        SetRenderViewServices(&m_View);
        RenderTexture::SetEnabled(true);
        gInvert = MakeMaterial(MakeShader(kInvertShader));
        gFilterRuns = 0;
    }
    // Calls RenderLoopFixture's teardown directly and deletes the context last, after the pool has
    // been cleaned up.
    void TearDown() override
    {
        RenderLoopFixture::TearDown();
        CleanupRenderBufferManager();
        SetRenderViewServices(nullptr);
        delete m_Context;
    }

    // Each filter gets a Skybox component of its own to serve as its behaviour. Transform and
    // Camera take indices 0 and 1, so two filters use the components at 2 and 3.
    Camera* MakeFilterCamera(int filters, const ColorRGBAf& background)
    {
        std::vector<const char*> components = {"Transform", "Camera"};
        for (int i = 0; i < filters; i++)
            components.push_back("Skybox");
        // Only a bare pointer is passed on, so the null entry marks the end of the list.
        components.push_back(nullptr);
        Tavro::GameObject* go = CreateGameObjectWithComponents("Camera", components.data());
        m_Objects.push_back(go);
        Camera* camera = go->QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(background);
        for (int i = 0; i < filters; i++)
        {
            ImageFilter filter;
            filter.behaviour = static_cast<Tavro::Behaviour*>(go->GetComponentPtrAtIndex(2 + i));
            filter.callback = InvertFilter;
            camera->AddImageFilter(filter);
        }
        return camera;
    }
    void RenderFrame()
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Manager->RenderScreenCameras();
        device.EndFrame();
        // Leaves no render texture active when the test goes on to read pixels.
        RenderTexture::SetActive(nullptr);
    }

    CurrentCameraView m_View;
};
} // namespace

TEST_F(ImageFilterImageTest, AFilterInvertsTheCameraImage)
{
    DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    ASSERT_GT(DeviceCaps.npotSupport, 0) << "Mesa's ES context renders into any size";
    MakeFilterCamera(1, ColorRGBAf(0.2f, 0.6f, 1.0f, 1.0f));
    RenderFrame();
    EXPECT_EQ(1, gFilterRuns);
    // (51, 153, 255) inverted.
    ExpectPixel(10, 10, 204, 102, 0);
    ExpectPixel(50, 40, 204, 102, 0);
}

TEST_F(ImageFilterImageTest, TwoFiltersChainThroughATemporaryAndInvertTwice)
{
    DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    MakeFilterCamera(2, ColorRGBAf(0.2f, 0.6f, 1.0f, 1.0f));
    RenderFrame();
    // Two inversions restore the background (51 to 204 and back to 51), so the pixel check alone
    // would also pass if neither filter ran; this count rules that out.
    EXPECT_EQ(2, gFilterRuns);
    ExpectPixel(32, 32, 51, 153, 255);
}

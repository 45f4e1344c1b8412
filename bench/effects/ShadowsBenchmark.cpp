// One camera frame on headless Mesa (llvmpipe, OpenGL ES 2.0) of 200 cubes
// standing on a plane under a directional light, side by side: the light
// casting hard shadows (caster culling, the shadow map and the receivers
// sampling it) and the same light without shadows. Each frame ends with a
// GL finish so that the GPU's share is counted.

#include <benchmark/benchmark.h>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/Camera/Shadows/Tests/ShadowTestSupport.h"

namespace
{
// Renders a fixed scene of boxes through the forward render loop, borrowing the shadow tests'
// fixture outside the test runner: the constructor calls SetUp, the destructor TearDown, and
// TestBody is empty because the class must be concrete. The GL context is made before SetUp and
// deleted after TearDown. If it cannot be made, the scene stays empty, so callers check context
// before calling Frame.
class Scene : public ShadowFixture
{
public:
    explicit Scene(bool shadows)
    {
        GLSurfaceFormat format;
        format.clientVersion = 2;
        context = GLContext::CreateHeadless(256, 256, format);
        if (context == nullptr)
            return;
        SetUp();
        m_Manager->SetWindowRect(Rectf(0, 0, 256, 256));
        // Reaches past the farthest cube, at about (18.4, 0.6, 21.2), some 56 units from the
        // camera.
        Level().shadowDistance = 60.0f;
        camera = MakeCamera(Vector3f(0, 25, -25));
        camera->GetGameObject().QueryComponent<Tavro::Transform>()->SetRotation(
            EulerToQuaternion(Vector3f(45, 0, 0) * (3.14159265f / 180.0f)));
        Material* material = MakeMaterial(MakeShader(kShadowTestShader));
        Tavro::Light* sun =
            MakeShadowLight(kLightTypeDirectional, Vector3f(0, 10, 0), Vector3f(60, 20, 0), 0.8f, 0.6f);
        // Both variants build the same light, so the shadow setting is their one difference.
        if (!shadows)
            sun->SetShadows(kShadowsNone);
        ShadowBoxRenderer* plane = MakeBox("plane", Vector3f(0, 0, 0), Vector3f(20, 0.05f, 20), material);
        plane->SetCastShadows(false);
        // The visible list is filled once and reused, which leaves the camera's own culling out of
        // the frame time.
        visible.push_back(plane->Visible());
        for (int i = 0; i < 199; i++)
        {
            // Rows of fourteen, 2.8 apart: cube 15 has column 1 and row 1, so x = z = -15.2.
            const float x = float(i % 14) * 2.8f - 18.0f;
            const float z = float(i / 14) * 2.8f - 18.0f;
            visible.push_back(MakeBox("cube", Vector3f(x, 0.6f, z), Vector3f(0.5f, 0.5f, 0.5f), material)->Visible());
        }
        state = static_cast<RenderLoopState*>(camera->GetRenderLoopState());
        supported = DeviceSupportsShadows();
    }
    ~Scene() override
    {
        // Without a context SetUp never ran, so there is nothing to tear down.
        if (context == nullptr)
            return;
        TearDown();
        delete context;
    }
    void TestBody() override {}
    GfxDevice* CreateDevice() override { return CreatePlatformGfxDevice(); }

    void Frame()
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Manager->SetCurrentCamera(camera);
        camera->PrepareRenderState(kRenderFlagSetTarget);
        Tavro::Camera::ClearTarget(kCameraClearSolidColor, camera->GetTargetPixelRect(), ColorRGBAf(0, 0, 0, 1),
                                   false);
        DoRenderLoop(*state, kRenderPathForward, visible, false);
        device.EndFrame();
        device.GLFinish();
    }

    GLContext* context = nullptr;
    Tavro::Camera* camera = nullptr;
    RenderLoopState* state = nullptr;
    VisibleList visible;
    bool supported = false;
};

void Frame(benchmark::State& run)
{
    Scene scene(run.range(0) != 0);
    // Depth texture support matters just for the shadowed run; the plain one needs no more than a
    // context.
    if (scene.context == nullptr || (run.range(0) != 0 && !scene.supported))
    {
        run.SkipWithError("no OpenGL ES 2.0 context with depth textures");
        return;
    }
    for (auto _ : run)
        scene.Frame();
    run.SetLabel(run.range(0) != 0 ? "with shadows" : "without shadows");
}
} // namespace

BENCHMARK(Frame)->ArgName("shadows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// Render targets on headless Mesa (llvmpipe), side by side: 100 quads drawn
// into a 512 x 512 render texture (bind, clear, draw, switch back) against
// the same draws into the main framebuffer; temporary-buffer get/release
// pairs against creating and destroying a render texture each time.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace
{
// Each benchmark first asks Context() for the one headless GL context and skips with an error when
// there is none, so the GfxDevice is used only after it has been set. The two quad benchmarks
// share DrawQuads and end each iteration with glFinish, so they time finished rendering and not
// just queued commands. The other two compare taking a 256 x 256 texture from a
// RenderBufferManager with producing and destroying one through the object system.
const int kTargetSize = 512;
const int kQuads = 100;
const float kClearColor[4] = {0.1F, 0.2F, 0.3F, 1.0F};

struct BenchContext
{
    GLContext* context = nullptr;
    BenchContext()
    {
        context = GLContext::CreateHeadless(kTargetSize, kTargetSize);
        // On failure the constructor stops here with context still null, which is the value the
        // benchmarks test before they touch the device.
        if (context == nullptr)
            return;
        SetGfxDevice(CreatePlatformGfxDevice());
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterGraphicsClasses();
        // Runs after the classes are registered and before MakeTarget first calls Object::Produce.
        Object::InitializeAllClasses();
        GfxRasterState noCull;
        // The two triangles of a quad in DrawQuads wind in opposite directions, so with culling
        // on, one half of each quad would vanish.
        noCull.cullMode = kCullOff;
        GfxDevice& device = GetGfxDevice();
        device.BindRasterState(device.MakeRasterState(noCull));
        device.GLColor(1.0F, 0.5F, 0.25F, 1.0F);
    }
};

void DrawQuads(GfxDevice& device);

BenchContext& Context()
{
    static BenchContext context;
    static bool warmed = false;
    if (context.context != nullptr && !warmed)
    {
        // The first draw builds the fixed-function program; neither side
        // should pay for it.
        warmed = true;
        DrawQuads(GetGfxDevice());
        // Waits for the warm-up draw, so none of its work spills into the first timed iteration.
        glFinish();
    }
    return context;
}

RenderTexture* MakeTarget()
{
    RenderTexture* texture = Object::Produce<RenderTexture>();
    texture->Reset();
    texture->SetWidth(kTargetSize);
    texture->SetHeight(kTargetSize);
    texture->OnAwake(4);
    return texture;
}

void DrawQuads(GfxDevice& device)
{
    for (int i = 0; i < kQuads; ++i)
    {
        // x runs from -1.0 for the first quad to 0.881 for the last (i = 99). Each quad is 0.5
        // wide but only 0.019 from its neighbour, so they overlap heavily.
        const float x = -1.0F + 0.019F * float(i);
        device.GLBegin(kPrimitiveTriangles);
        // The triangles share the diagonal from (x, -0.5) to (x + 0.5, 0.5).
        const float xs[6] = {x, x + 0.5F, x + 0.5F, x, x + 0.5F, x};
        const float ys[6] = {-0.5F, 0.5F, -0.5F, -0.5F, 0.5F, 0.5F};
        for (int v = 0; v < 6; ++v)
            device.GLVertex(xs[v], ys[v], 0.0F);
        device.GLEnd();
    }
}

void BM_QuadsIntoRenderTexture(benchmark::State& state)
{
    if (Context().context == nullptr)
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    RenderTexture* target = MakeTarget();
    // Created before the loop, so the surface's set-up cost stays out of the timing.
    if (!target->Create())
    {
        state.SkipWithError("render texture not created");
        return;
    }
    for (auto _ : state)
    {
        RenderTexture::SetActive(target);
        device.Clear(kGfxClearAll, kClearColor, 1.0F, 0);
        DrawQuads(device);
        RenderTexture::SetActive(nullptr);
        glFinish();
    }
    // Each iteration ends with no active render texture, so the target is not bound when it is
    // destroyed.
    Object::DestroyAndFree(target);
}
BENCHMARK(BM_QuadsIntoRenderTexture)->Unit(benchmark::kMillisecond);

void BM_QuadsIntoMainFramebuffer(benchmark::State& state)
{
    if (Context().context == nullptr)
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // No target is bound in this benchmark, so it sets the viewport itself instead of relying on
    // what ran before.
    device.SetViewport(0, 0, kTargetSize, kTargetSize);
    for (auto _ : state)
    {
        device.Clear(kGfxClearAll, kClearColor, 1.0F, 0);
        DrawQuads(device);
        glFinish();
    }
}
BENCHMARK(BM_QuadsIntoMainFramebuffer)->Unit(benchmark::kMillisecond);

void BM_TempBufferGetRelease(benchmark::State& state)
{
    if (Context().context == nullptr)
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    // One manager serves all iterations, so whatever it keeps after a release is there for the
    // next get.
    RenderBufferManager buffers;
    for (auto _ : state)
    {
        RenderTexture* texture = buffers.GetTempBuffer(256, 256, 2, kRTFormatARGB32, 0, 1);
        // A texture that comes back already created skips this cost.
        if (!texture->IsCreated())
            texture->Create();
        buffers.ReleaseTempBuffer(texture);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TempBufferGetRelease);

void BM_RenderTextureCreateDestroy(benchmark::State& state)
{
    if (Context().context == nullptr)
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    // The whole life of the texture is timed, with the same 256 x 256 size as the temporary
    // buffer.
    for (auto _ : state)
    {
        RenderTexture* texture = Object::Produce<RenderTexture>();
        texture->Reset();
        texture->SetWidth(256);
        texture->SetHeight(256);
        texture->OnAwake(4);
        texture->Create();
        Object::DestroyAndFree(texture);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderTextureCreateDestroy);
} // namespace

BENCHMARK_MAIN();

// The OpenGL ES 1.1 device against the ES 2.0 one: finished frames of the
// 1,000-object scene of bench/gfx on Mesa llvmpipe through each device (draw
// calls per second side by side), the ES 1.1 device's own CPU cost per draw
// with its GL calls stopped at a recording table against the recording
// device (the caller's loop alone), and immediate-mode vertices per second
// against one glDrawArrays of the same client array.

#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "bench/gfx/ObjectScene.h"

using namespace bench_scene;

namespace
{
// A headless context of the version with the factory's device current.
bool StartDevice(benchmark::State& state, int clientVersion, GLContext*& context)
{
    GLSurfaceFormat format;
    format.clientVersion = clientVersion;
    context = GLContext::CreateHeadless(256, 256, format);
    GfxDevice* device = context != nullptr ? CreatePlatformGfxDevice() : nullptr;
    if (device == nullptr)
    {
        state.SkipWithError(clientVersion == 1 ? "no GL ES 1.1 context" : "no GL ES 2.0 context");
        delete context;
        context = nullptr;
        return false;
    }
    SetGfxDevice(device);
    device->SetViewport(0, 0, 256, 256);
    return true;
}

void EndDevice(GLContext* context)
{
    GetGfxDevice().GLFinish();
    DestroyGfxDevice();
    delete context;
}

const int kImmediateVertices = 3000;
} // namespace

static void BM_SceneOnMesa(benchmark::State& state)
{
    GLContext* context = nullptr;
    if (!StartDevice(state, int(state.range(0)), context))
        return;
    RunScene(state);
    EndDevice(context);
}
// 1: the ES 1.1 device, 2: the ES 2.0 device.
BENCHMARK(BM_SceneOnMesa)->Arg(1)->Arg(2)->ArgName("gles")->Unit(benchmark::kMillisecond);

static void BM_SceneDeviceCostWithoutGL(benchmark::State& state)
{
    DeviceCaps = GfxDeviceCaps();
    DeviceCaps.maxTexUnits = 2;
    DeviceCaps.maxLights = 8;
    GfxDevice* device = CreatePlatformGfxDeviceWithoutGL(1);
    SetGfxDevice(device);
    RunScene(state);
    DestroyGfxDevice();
    EndPlatformGfxDeviceWithoutGL();
}
BENCHMARK(BM_SceneDeviceCostWithoutGL)->Unit(benchmark::kMillisecond);

static void BM_SceneOnRecordingDevice(benchmark::State& state)
{
    GfxDeviceRecording* device = new GfxDeviceRecording();
    device->recording = false;
    SetGfxDevice(device);
    RunScene(state);
    DestroyGfxDevice();
}
BENCHMARK(BM_SceneOnRecordingDevice)->Unit(benchmark::kMillisecond);

// Small triangles through GLBegin / GLVertex / GLEnd (split every 252
// vertices as the device does).
static void BM_ImmediateTriangles(benchmark::State& state)
{
    GLContext* context = nullptr;
    if (!StartDevice(state, 1, context))
        return;
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
    {
        device.GLBegin(kPrimitiveTriangles);
        for (int v = 0; v < kImmediateVertices; ++v)
        {
            const float x = -1.0F + 2.0F * float(v % 300) / 300.0F;
            device.GLColor(1.0F, float(v & 1), 0.0F, 1.0F);
            device.GLVertex(x, (v % 3) == 1 ? 0.01F : 0.0F, 0.0F);
        }
        device.GLEnd();
        device.GLFinish();
    }
    state.counters["vertices_per_second"] =
        benchmark::Counter(double(state.iterations()) * kImmediateVertices, benchmark::Counter::kIsRate);
    EndDevice(context);
}
BENCHMARK(BM_ImmediateTriangles)->Unit(benchmark::kMicrosecond);

// The same vertices from one client array, in one glDrawArrays.
static void BM_OneDrawArraysOfTheSameVertices(benchmark::State& state)
{
    GLContext* context = nullptr;
    if (!StartDevice(state, 1, context))
        return;
    GfxDevice& device = GetGfxDevice();
    std::vector<ImmediateVertexGLES> vertices(kImmediateVertices);
    for (int v = 0; v < kImmediateVertices; ++v)
    {
        ImmediateVertexGLES& vertex = vertices[size_t(v)];
        vertex = ImmediateVertexGLES();
        vertex.position[0] = -1.0F + 2.0F * float(v % 300) / 300.0F;
        vertex.position[1] = (v % 3) == 1 ? 0.01F : 0.0F;
        vertex.color[0] = 255;
        vertex.color[1] = uint8_t((v & 1) * 255);
        vertex.color[3] = 255;
    }
    const GLsizei stride = sizeof(ImmediateVertexGLES);
    for (auto _ : state)
    {
        gGLES.BindBuffer(GL_ARRAY_BUFFER, 0);
        gGLES.EnableClientState(GL_VERTEX_ARRAY);
        gGLES.VertexPointer(3, GL_FLOAT, stride, vertices[0].position);
        gGLES.EnableClientState(GL_COLOR_ARRAY);
        gGLES.ColorPointer(4, GL_UNSIGNED_BYTE, stride, vertices[0].color);
        gGLES.DrawArrays(GL_TRIANGLES, 0, kImmediateVertices);
        ResetClientArrays();
        device.GLFinish();
    }
    state.counters["vertices_per_second"] =
        benchmark::Counter(double(state.iterations()) * kImmediateVertices, benchmark::Counter::kIsRate);
    EndDevice(context);
}
BENCHMARK(BM_OneDrawArraysOfTheSameVertices)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

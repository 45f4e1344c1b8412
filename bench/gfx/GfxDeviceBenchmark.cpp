// Finished frames of a 1,000-object scene through the device: on Mesa
// llvmpipe (GL included, each frame drawn to the end), through the ES 2.0
// device with GL calls stopped at a recording table (the device's own CPU
// cost), and through the recording device (the caller's loop alone), to
// separate our cost from Mesa's.

#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/VBO.h"
#include "bench/gfx/ObjectScene.h"

using namespace bench_scene;

static void BM_SceneOnMesa(benchmark::State& state)
{
    GLContext* context = GLContext::CreateHeadless(256, 256);
    GfxDevice* device = context != nullptr ? CreatePlatformGfxDevice() : nullptr;
    if (device == nullptr)
    {
        state.SkipWithError("no GL ES 2.0 context");
        delete context;
        return;
    }
    SetGfxDevice(device);
    device->SetViewport(0, 0, 256, 256);
    RunScene(state);
    device->GLFinish();
    DestroyGfxDevice();
    delete context;
}
BENCHMARK(BM_SceneOnMesa)->Unit(benchmark::kMillisecond);

static void BM_SceneDeviceCostWithoutGL(benchmark::State& state)
{
    // GL calls stop at the recording table: what remains is the device.
    DeviceCaps = GfxDeviceCaps();
    DeviceCaps.gles20.hasGLSL = true;
    DeviceCaps.maxTexUnits = 8;
    GfxDevice* device = CreatePlatformGfxDeviceWithoutGL();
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

BENCHMARK_MAIN();

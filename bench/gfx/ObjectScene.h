#pragma once

// The 1,000-object scene the device benchmarks draw: one quad mesh with
// position, normal and colour, drawn at 1,000 places with two alternating
// blend states, so the device has state to filter.

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

namespace bench_scene
{
const int kObjects = 1000;

struct Scene
{
    VBO* mesh = nullptr;
    ChannelBinding binding;
    std::vector<Matrix4x4f> worlds;
    DeviceBlendState* opaque = nullptr;
    DeviceBlendState* blended = nullptr;
    DeviceDepthState* depth = nullptr;
    DeviceRasterState* raster = nullptr;
    std::vector<uint16_t> indices;
};

// A quad with position, normal and colour; objects alternate two blend
// states and three colours so the device has state to filter.
inline void BuildScene(Scene& scene)
{
    GfxDevice& device = GetGfxDevice();
    struct Vertex
    {
        float position[3];
        float normal[3];
        uint8_t color[4];
    } vertices[4] = {{{-0.01F, -0.01F, 0}, {0, 0, -1}, {255, 0, 0, 255}},
                     {{0.01F, -0.01F, 0}, {0, 0, -1}, {0, 255, 0, 255}},
                     {{0.01F, 0.01F, 0}, {0, 0, -1}, {0, 0, 255, 255}},
                     {{-0.01F, 0.01F, 0}, {0, 0, -1}, {255, 255, 255, 255}}};
    VBOVertexData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    data.channels[kShaderChannelColor] = {0, 24, kChannelFormatColor, 1};
    data.streams[0].channelMask = 7;
    data.streams[0].stride = sizeof(Vertex);
    data.buffer = reinterpret_cast<uint8_t*>(vertices);
    data.bufferSize = sizeof(vertices);
    data.vertexCount = 4;
    scene.mesh = device.NewVertexBuffer();
    scene.mesh->UploadVertices(data);
    scene.indices = {0, 1, 2, 0, 2, 3};
    VBOIndexData indexData;
    indexData.indices = scene.indices.data();
    indexData.count = 6;
    scene.mesh->UploadIndices(indexData);
    scene.binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    scene.binding.Bind(kShaderChannelNormal, kVertexCompNormal);
    scene.binding.Bind(kShaderChannelColor, kVertexCompColor);
    for (int i = 0; i < kObjects; ++i)
    {
        Matrix4x4f world;
        world.SetIdentity();
        world[12] = -0.9F + 1.8F * float(i % 40) / 40.0F;
        world[13] = -0.9F + 1.8F * float(i / 40) / 25.0F;
        scene.worlds.push_back(world);
    }
    GfxBlendState blend;
    scene.opaque = device.MakeBlendState(blend);
    blend.srcBlend = blend.srcBlendAlpha = kBlendSrcAlpha;
    blend.dstBlend = blend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    scene.blended = device.MakeBlendState(blend);
    scene.depth = device.MakeDepthState(GfxDepthState());
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    scene.raster = device.MakeRasterState(raster);
}

inline void DrawScene(Scene& scene)
{
    GfxDevice& device = GetGfxDevice();
    const float clear[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearAll, clear, 1.0F, 0);
    device.LoadViewMatrix(Matrix4x4f::identity);
    device.BindDepthState(scene.depth);
    device.BindRasterState(scene.raster);
    for (int i = 0; i < kObjects; ++i)
    {
        device.BindBlendState((i / 100) % 2 ? scene.blended : scene.opaque, 0.0F);
        device.SetWorldMatrixWithFlags(scene.worlds[size_t(i)], 0);
        scene.mesh->DrawRange(scene.binding, 0, 6, kPrimitiveTopologyTriangles, 0, 4);
    }
}

inline void RunScene(benchmark::State& state)
{
    Scene scene;
    BuildScene(scene);
    // Builds the generated programs outside the timing.
    DrawScene(scene);
    GetGfxDevice().GLFinish();
    // Each frame is finished before the next: the GL only queues the draws,
    // and without the finish the timing measured command submission, not
    // drawn frames.
    for (auto _ : state)
    {
        DrawScene(scene);
        GetGfxDevice().GLFinish();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["draws_per_second"] =
        benchmark::Counter(double(state.iterations()) * kObjects, benchmark::Counter::kIsRate);
    GetGfxDevice().FreeVertexBuffer(scene.mesh);
}
} // namespace bench_scene

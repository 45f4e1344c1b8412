// What batching saves and what skinning jobs gain, side by side:
// - 1,000 small meshes (24-vertex boxes) drawn one call each against the
//   same meshes transformed into dynamic batches, per device: Mesa
//   llvmpipe (frames finished), the ES 2.0 device with GL stopped at a
//   recording table (the device's own CPU cost per object), and the
//   recording device (the caller's loop alone);
// - 200 meshes of 1,000 vertices skinned through the device's skin jobs on
//   the job scheduler against the same jobs on one thread;
// - dynamic chunks per second in client memory and in streaming rings.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/BoneInfluence.h"
#include "Runtime/Math/MeshSkinning.h"
#include "Runtime/Threads/JobScheduler.h"

namespace
{
// 1,000 objects also fill the grid of 40 columns by 25 rows that BuildScene lays out; changing the
// count means changing that grid.
const int kObjects = 1000;
// A batch takes at most 32,000 indices (as the mesh renderer keeps them).
const int kObjectsPerBatch = 800;

// The layout is 12 bytes of position, 12 of normal and 4 of color, 28 in all. The channel offsets
// 0, 12 and 24 in BuildScene are written by hand and must follow any change here.
struct Vertex
{
    float position[3];
    float normal[3];
    uint8_t color[4];
};

// One box shared by all objects, plus a world matrix for each. The data member points into the
// vertices vector, so that vector must not grow once BuildScene has filled data, and a copied
// Scene would still point at the original's vertices.
struct Scene
{
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    VBOVertexData data;
    VBO* mesh = nullptr;
    ChannelBinding binding;
    std::vector<Matrix4x4f> worlds;
    DeviceRasterState* raster = nullptr;
};

void BuildScene(Scene& scene)
{
    GfxDevice& device = GetGfxDevice();
    const float s = 0.01F;
    // Six faces of four vertices each.
    for (int face = 0; face < 6; ++face)
    {
        // Faces pair up per axis, and the odd face of a pair lies on the positive side. Face 3
        // gives axis 1 and sign +1: y is fixed at 0.01, corner bit 0 picks z and bit 1 picks x.
        // The three indices modulo 3 always differ, so each element of p is set.
        const int axis = face / 2;
        const float sign = face % 2 ? 1.0F : -1.0F;
        for (int corner = 0; corner < 4; ++corner)
        {
            Vertex v = {};
            float p[3];
            p[axis] = sign * s;
            p[(axis + 1) % 3] = (corner & 1) ? s : -s;
            p[(axis + 2) % 3] = (corner & 2) ? s : -s;
            memcpy(v.position, p, sizeof(p));
            v.normal[axis] = sign;
            v.color[0] = uint8_t(40 * face);
            v.color[1] = 200;
            v.color[2] = uint8_t(255 - 40 * face);
            v.color[3] = 255;
            scene.vertices.push_back(v);
        }
        const uint16_t a = uint16_t(face * 4);
        // Corners count in binary rather than around the edge, so the quad splits into triangles
        // 0, 1, 3 and 0, 3, 2. Face 2 starts at vertex 8 and yields 8, 9, 11, 8, 11, 10.
        const uint16_t quad[6] = {a, uint16_t(a + 1), uint16_t(a + 3), a, uint16_t(a + 3), uint16_t(a + 2)};
        scene.indices.insert(scene.indices.end(), quad, quad + 6);
    }
    VBOVertexData& data = scene.data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    data.channels[kShaderChannelColor] = {0, 24, kChannelFormatColor, 1};
    // One bit per channel: position, normal and color. DrawBatched passes the same mask to
    // OpenDynamicBatch, so the two must change together.
    data.streams[0].channelMask = 7;
    data.streams[0].stride = sizeof(Vertex);
    data.buffer = reinterpret_cast<uint8_t*>(scene.vertices.data());
    data.bufferSize = int(scene.vertices.size() * sizeof(Vertex));
    data.vertexCount = uint32_t(scene.vertices.size());
    scene.mesh = device.NewVertexBuffer();
    scene.mesh->UploadVertices(data);
    VBOIndexData indexData;
    indexData.indices = scene.indices.data();
    indexData.count = int(scene.indices.size());
    scene.mesh->UploadIndices(indexData);
    scene.binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    scene.binding.Bind(kShaderChannelNormal, kVertexCompNormal);
    scene.binding.Bind(kShaderChannelColor, kVertexCompColor);
    for (int i = 0; i < kObjects; ++i)
    {
        Matrix4x4f world;
        world.SetIdentity();
        // Elements 12 and 13 hold the x and y translation. Columns are 1.8 / 40 = 0.045 apart and
        // rows 1.8 / 25 = 0.072, while a box is only 0.02 wide, so no boxes overlap. Object 41
        // lands in column 1, row 1, at (-0.855, -0.828).
        world[12] = -0.9F + 1.8F * float(i % 40) / 40.0F;
        world[13] = -0.9F + 1.8F * float(i / 40) / 25.0F;
        scene.worlds.push_back(world);
    }
    GfxRasterState raster;
    // All six faces use the same corner order, so the negative-side ones wind the opposite way
    // when seen from outside. With culling on, part of each box would vanish and the drawn work
    // would change.
    raster.cullMode = kCullOff;
    scene.raster = device.MakeRasterState(raster);
}

// Sets a matrix and issues a draw call for each object, which is the per-object cost that batching
// is meant to avoid.
void DrawOneByOne(Scene& scene)
{
    GfxDevice& device = GetGfxDevice();
    for (int i = 0; i < kObjects; ++i)
    {
        device.SetWorldMatrixWithFlags(scene.worlds[size_t(i)], 0);
        scene.mesh->DrawRange(scene.binding, 0, uint32_t(scene.indices.size()), kPrimitiveTopologyTriangles, 0,
                              uint32_t(scene.vertices.size()));
    }
}

void DrawBatched(Scene& scene)
{
    GfxDevice& device = GetGfxDevice();
    const uint32_t vertexCount = uint32_t(scene.vertices.size());
    const uint32_t indexCount = uint32_t(scene.indices.size());
    // 1,000 objects make two batches, of 800 and 200. A full one holds 800 * 36 = 28,800 indices,
    // under the limit of 32,000, and 800 * 24 = 19,200 vertices, which 16-bit indices can address.
    for (int first = 0; first < kObjects; first += kObjectsPerBatch)
    {
        const int count = first + kObjectsPerBatch <= kObjects ? kObjectsPerBatch : kObjects - first;
        if (!device.OpenDynamicBatch(scene.binding, 7, vertexCount * uint32_t(count), indexCount * uint32_t(count),
                                     kPrimitiveTopologyTriangles))
            continue;
        // Each mesh is handed over with its own world matrix and the box's client-side arrays, not
        // the uploaded buffer, because its vertices are transformed on the way into the batch. The
        // totals added here equal the counts reserved by OpenDynamicBatch.
        for (int i = first; i < first + count; ++i)
            device.AddDynamicBatchMesh(scene.worlds[size_t(i)], scene.data, 0, vertexCount, scene.indices.data(), 0,
                                       indexCount);
        device.FlushDynamicBatch(0);
    }
}

// Needs a current device, so StartDevice must have succeeded. With finish set, every iteration
// waits for GL to complete the frame; otherwise only the cost of issuing the calls is timed.
void RunScene(benchmark::State& state, void (*draw)(Scene&), bool finish)
{
    Scene scene;
    BuildScene(scene);
    GfxDevice& device = GetGfxDevice();
    const float clear[4] = {0, 0, 0, 1};
    device.BindRasterState(scene.raster);
    device.LoadViewMatrix(Matrix4x4f::identity);
    draw(scene); // builds the generated program outside the timing
    device.GLFinish();
    for (auto _ : state)
    {
        device.Clear(kGfxClearAll, clear, 1.0F, 0);
        draw(scene);
        if (finish)
            device.GLFinish();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    // A rate, inverted, gives seconds per object: 1,000 iterations of 1,000 objects in 0.5 s are
    // 2,000,000 objects per second, so the counter holds 0.0000005, which is 500 ns.
    state.counters["ns_per_object"] =
        benchmark::Counter(double(state.iterations()) * kObjects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The buffer belongs to the device, so it is freed here, before BM_Draw calls EndDevice.
    device.FreeVertexBuffer(scene.mesh);
}

// The values double as benchmark arguments and show up in the row names, so reordering them
// renumbers the results.
enum DeviceKind
{
    kMesa,
    kDeviceWithoutGL,
    kRecording,
};

// Set only while the Mesa device runs; null for the other two kinds, for which the delete in
// EndDevice does nothing.
GLContext* gContext = nullptr;

// Returns false only when no GL context or device could be made. The state is then already marked
// as skipped and the context freed, so the caller must return without calling EndDevice.
bool StartDevice(benchmark::State& state, DeviceKind kind, bool clientMemory)
{
    if (kind == kMesa)
    {
        gContext = GLContext::CreateHeadless(256, 256);
        GfxDevice* device = gContext != nullptr ? CreatePlatformGfxDevice() : nullptr;
        if (device == nullptr)
        {
            state.SkipWithError("no GL ES 2.0 context");
            delete gContext;
            gContext = nullptr;
            return false;
        }
        SetGfxDevice(device);
        device->SetViewport(0, 0, 256, 256);
    }
    else if (kind == kDeviceWithoutGL)
    {
        // Starting from fresh caps keeps values found by an earlier Mesa run in the same process
        // out of this device. With no GL to query, the needed caps are filled in by hand before
        // the device is created.
        DeviceCaps = GfxDeviceCaps();
        DeviceCaps.gles20.hasGLSL = true;
        DeviceCaps.maxTexUnits = 8;
        SetGfxDevice(CreatePlatformGfxDeviceWithoutGL());
    }
    else
    {
        GfxDeviceRecording* device = new GfxDeviceRecording();
        // Turned off so that calls aren't stored, leaving mainly the caller's loop to be measured.
        device->recording = false;
        SetGfxDevice(device);
    }
    // The streaming buffer takes its mode when first used.
    DeviceCaps.gles20.clientMemoryDynamicGeometry = clientMemory;
    return true;
}

void EndDevice(DeviceKind kind)
{
    // The device goes before the context it was created on, the reverse of the order in
    // StartDevice.
    DestroyGfxDevice();
    if (kind == kDeviceWithoutGL)
        EndPlatformGfxDeviceWithoutGL();
    delete gContext;
    gContext = nullptr;
}

void BM_Draw(benchmark::State& state)
{
    const DeviceKind kind = DeviceKind(state.range(0));
    const bool batched = state.range(1) != 0;
    if (!StartDevice(state, kind, true))
        return;
    RunScene(state, batched ? DrawBatched : DrawOneByOne, kind == kMesa);
    EndDevice(kind);
}

// Skinning: 200 meshes of 1,000 packed position/normal vertices, two bones
// per vertex through the four-bone records.
struct SkinScene
{
    std::vector<float> vertices;
    std::vector<BoneInfluence> influences;
    std::vector<std::vector<float>> outputs;
};

void BM_SkinJobs(benchmark::State& state)
{
    const bool onWorkers = state.range(0) != 0;
    const int kMeshes = 200, kVertices = 1000;
    GfxDeviceRecording* device = new GfxDeviceRecording();
    device->recording = false;
    SetGfxDevice(device);
    SkinScene scene;
    for (int i = 0; i < kVertices; ++i)
    {
        const float v[6] = {float(i) * 0.01F, 1.0F, 0.5F, 0.0F, 1.0F, 0.0F};
        scene.vertices.insert(scene.vertices.end(), v, v + 6);
        // The weights 0.7 and 0.3 go to bones 0 and 1; the last two slots have zero weight. Bone 1
        // moves by m along x, so in mesh 10 each vertex shifts by 0.3 * 10 = 3.
        scene.influences.push_back({{0.7F, 0.3F, 0.0F, 0.0F}, {0, 1, 0, 0}});
    }
    // Every mesh has its own output, so jobs running at the same time never write to the same
    // memory; the input vertices and influences are shared.
    scene.outputs.assign(kMeshes, std::vector<float>(scene.vertices.size()));
    // Asked for before the timed loop so that any set-up on first use isn't counted.
    GetJobScheduler();
    for (auto _ : state)
    {
        device->StartSkinJobs(kMeshes);
        for (int m = 0; m < kMeshes; ++m)
        {
            SkinMeshInfo info;
            info.bonesPerVertex = 4;
            info.influences = scene.influences.data();
            info.inVertices = scene.vertices.data();
            info.outVertices = scene.outputs[size_t(m)].data();
            // Six floats per vertex, three of position and three of normal, make 24 bytes.
            info.inStride = info.outStride = 24;
            info.hasNormals = true;
            info.vertexCount = kVertices;
            info.AllocateBoneMatrices(2);
            info.skinMatrices[0].SetIdentity();
            info.skinMatrices[1].SetIdentity();
            info.skinMatrices[1].m_Data[12] = float(m);
            // A queued job takes over info along with its bone matrices. On the single-threaded
            // path nobody else does, so the matrices are released right after deforming.
            if (onWorkers)
                device->QueueSkinJob(info, nullptr);
            else
            {
                DeformSkinnedMesh(info);
                info.Release();
            }
        }
        // Waits for the queued jobs, so an iteration covers the skinning and not merely the
        // queueing.
        device->FinishSkinJobs();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes);
    state.counters["workers"] = double(GetJobScheduler().GetWorkerCount());
    DestroyGfxDevice();
}

void BM_DynamicChunks(benchmark::State& state)
{
    const bool clientMemory = state.range(0) != 0;
    if (!StartDevice(state, kMesa, clientMemory))
        return;
    GfxDevice& device = GetGfxDevice();
    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    binding.Bind(kShaderChannelColor, kVertexCompColor);
    DynamicVBO& dynamic = device.StreamingVertexBuffer();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    const int kQuads = 64;
    for (auto _ : state)
    {
        void* vertices = nullptr;
        // No indices are requested, hence the 0 and the null index pointer: the chunk is drawn as
        // quads, four vertices each.
        if (!dynamic.AcquireChunk(mask, kQuads * 4, 0, kDrawQuads, &vertices, nullptr))
            continue;
        float* out = static_cast<float*>(vertices);
        for (int q = 0; q < kQuads * 4; ++q, out += 4)
        {
            // Corners run (0, 0), (1, 0), (1, 1), (0, 1), scaled by 0.02, and each quad starts
            // 0.025 to the right of the last. Vertex 6 is corner 2 of quad 1: x = 0.02 - 0.9 +
            // 0.025 = -0.855, y = 0.02.
            out[0] = float(q % 4 == 1 || q % 4 == 2) * 0.02F - 0.9F + float(q / 4) * 0.025F;
            out[1] = float(q % 4 >= 2) * 0.02F;
            out[2] = 0.0F;
            const uint8_t color[4] = {255, 255, 255, 255};
            // The color fills the fourth float's slot as four raw bytes, making a 16-byte vertex.
            // Assigning it as a float would convert the value and change the bytes.
            memcpy(out + 3, color, 4);
        }
        dynamic.CommitChunk(kQuads * 4, 0);
        dynamic.DrawChunk(binding);
    }
    device.GLFinish();
    state.counters["chunks_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    EndDevice(kMesa);
}
} // namespace

// Arguments: device (0 Mesa, 1 ES 2.0 device without GL, 2 recording), batched.
BENCHMARK(BM_Draw)
    ->ArgNames({"device", "batched"})
    ->Args({kMesa, 0})
    ->Args({kMesa, 1})
    ->Args({kDeviceWithoutGL, 0})
    ->Args({kDeviceWithoutGL, 1})
    ->Args({kRecording, 0})
    ->Args({kRecording, 1})
    ->Unit(benchmark::kMicrosecond);
// Wall time is used because the skinning may run on worker threads, whose work the main thread's
// CPU time would leave out.
BENCHMARK(BM_SkinJobs)->ArgNames({"workers"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DynamicChunks)->ArgNames({"client"})->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

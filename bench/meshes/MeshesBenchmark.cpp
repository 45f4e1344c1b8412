// Mesh costs side by side with their baselines: reading a 60,000-vertex mesh
// through its transfer against copying its bytes, the dynamic-batching
// vertex transform against copying the same bytes, and our triangle strips
// against meshoptimizer's stripifier on the same meshes (time, and the strip
// length as a counter); 4-bone skinning of 10,000 vertices against a plain
// reference loop, and eight such meshes skinned on one thread against the
// device's skin jobs on the job scheduler.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <meshoptimizer.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Math/MeshSkinning.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "bench/PairedRounds.h"

namespace
{
// Sets up the class registry once per process, before the first mesh is produced. The order
// matters: the ID limit, then the mesh class, then the initialisation, which has to find the class
// registered. Later calls return at the flag, so MakeGridMesh can call it each time.
void RegisterClasses()
{
    static bool registered = false;
    if (registered)
        return;
    RegisterMaximumClassID(kLargestEditorClassID);
    Mesh::RegisterClass();
    Object::InitializeAllClasses();
    registered = true;
}

// A grid of quads: (side + 1)^2 vertices, 2 side^2 triangles.
std::vector<UInt32> GridTriangles(int side)
{
    std::vector<UInt32> triangles;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
        {
            // Vertices are numbered row by row: with side 2, the quad at x = 0, y = 0 has a = 0, b
            // = 1, c = 3, d = 4 and gives the triangles 0, 1, 3 and 3, 1, 4. They share the edge
            // from b to c and wind the same way.
            const UInt32 a = UInt32(y * (side + 1) + x), b = a + 1, c = a + UInt32(side) + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, b, c, c, b, d});
        }
    return triangles;
}

// Fills position, normal, uv and colour for the vertices that GridTriangles indexes. The caller
// owns the mesh and hands it to Object::DestroyAndFree.
Mesh* MakeGridMesh(int side)
{
    RegisterClasses();
    Mesh* mesh = Object::Produce<Mesh>();
    mesh->Reset();
    const int count = (side + 1) * (side + 1);
    std::vector<Vector3f> positions(count), normals(count, Vector3f(0, 0, 1));
    std::vector<Vector2f> uvs(count);
    std::vector<ColorRGBA32> colors(count, ColorRGBA32(200, 100, 50, 255));
    for (int i = 0; i < count; i++)
    {
        // The index runs along a row first: with side 2 there are 9 vertices, and i = 7 lands at x
        // = 1, y = 2 with uv (0.5, 1). GridTriangles counts the same way, so both must change
        // together.
        positions[i] = Vector3f(float(i % (side + 1)), float(i / (side + 1)), 0.0f);
        uvs[i] = Vector2f{positions[i].x / side, positions[i].y / side};
    }
    mesh->SetVertices(positions.data(), count);
    mesh->SetNormals(normals.data(), count);
    mesh->SetUv(0, uvs.data(), count);
    mesh->SetColors32(colors.data(), count);
    std::vector<UInt32> triangles = GridTriangles(side);
    mesh->SetIndices(triangles.data(), UInt32(triangles.size()), 0, kTopologyTriangles, 0);
    return mesh;
}

// Serialises the mesh into memory, which gives the read and the copy benchmark equal input.
// CompleteWriting has to come after the transfer and before the bytes are used.
std::vector<UInt8> MeshBytes(Mesh& mesh)
{
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter transfer;
    transfer.InitWrite(writer, 0);
    mesh.TransferWrite(transfer);
    transfer.CompleteWriting();
    return bytes;
}

// 244 x 244 quads: 60,025 vertices.
const int kSide = 244;

void BM_ReadMesh60k(benchmark::State& state)
{
    Mesh* source = MakeGridMesh(kSide);
    std::vector<UInt8> bytes = MeshBytes(*source);
    Mesh* target = Object::Produce<Mesh>();
    target->Reset();
    for (auto _ : state)
    {
        // Reader and transfer are made anew for each pass, so that it starts at the first byte
        // again; the target mesh is kept and read over.
        MemoryCacheReader reader(bytes);
        BinaryTransferReader transfer;
        transfer.InitRead(reader, 0, bytes.size(), 0);
        target->TransferRead(transfer);
        benchmark::DoNotOptimize(target->GetVertexData().GetDataPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    // Taken from the target, so it shows what the read delivered: 245 * 245 = 60025.
    state.counters["vertices"] = double(target->GetVertexCount());
    Object::DestroyAndFree(target);
    Object::DestroyAndFree(source);
}
BENCHMARK(BM_ReadMesh60k)->Unit(benchmark::kMicrosecond);

// The floor for BM_ReadMesh60k: it moves the same number of bytes, so the gap between the two
// throughputs is what the transfer costs beyond plain copying.
void BM_MemcpyMesh60kBytes(benchmark::State& state)
{
    Mesh* source = MakeGridMesh(kSide);
    std::vector<UInt8> bytes = MeshBytes(*source);
    std::vector<UInt8> copy(bytes.size());
    for (auto _ : state)
    {
        memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    Object::DestroyAndFree(source);
}
BENCHMARK(BM_MemcpyMesh60kBytes)->Unit(benchmark::kMicrosecond);

// A dynamic batch: as many 24-vertex cubes as 32000 vertices hold, position,
// normal, colour and uv0 (36 bytes a vertex).
struct BatchVertex
{
    // The fields leave no padding: 12 + 12 + 4 + 8 = 36 bytes. Stride, output size and the copy
    // baseline all use sizeof, so they follow a change of the layout together.
    float position[3];
    float normal[3];
    UInt8 color[4];
    float uv[2];
};
const int kBatchVertices = 32000;

void BM_TransformVerticesBatch(benchmark::State& state)
{
    std::vector<BatchVertex> source(kBatchVertices);
    for (int i = 0; i < kBatchVertices; i++)
        source[i] = BatchVertex{{float(i), 1, 2}, {0, 1, 0}, {1, 2, 3, 4}, {0.5f, 0.5f}};
    std::vector<UInt8> out(sizeof(BatchVertex) * kBatchVertices);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(0, 3) = 3;
    matrix.Get(1, 1) = 2;
    const size_t stride = sizeof(BatchVertex);
    for (auto _ : state)
    {
        // Each source is a field's address in vertex 0 with the whole vertex as its stride: the uv
        // of vertex 2 lies 2 * 36 + 28 = 100 bytes from the start. The two default sources stand
        // for channels that this vertex does not have.
        TransformVertices({source[0].position, stride}, {source[0].normal, stride}, {source[0].color, stride},
                          {source[0].uv, stride}, StridedSource(), StridedSource(), out.data(), matrix,
                          kBatchVertices, false);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_TransformVerticesBatch)->Unit(benchmark::kMicrosecond);

void BM_MemcpyBatchBytes(benchmark::State& state)
{
    std::vector<UInt8> source(sizeof(BatchVertex) * kBatchVertices, 1), out(source.size());
    for (auto _ : state)
    {
        memcpy(out.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_MemcpyBatchBytes)->Unit(benchmark::kMicrosecond);

// Strip inputs: a regular grid (argument 0) and the same triangles shuffled (1).
std::vector<UInt32> StripInput(int shuffled, int side)
{
    std::vector<UInt32> triangles = GridTriangles(side);
    if (!shuffled)
        return triangles;
    // The fixed seed gives both stripifiers the same shuffled list. Whole triangles move (t = 5
    // copies indices 15 to 17), so each keeps its corner order and only the closeness of
    // neighbours in the list is lost.
    std::mt19937 random(11);
    std::vector<size_t> order(triangles.size() / 3);
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<UInt32> out;
    for (size_t t : order)
        out.insert(out.end(), triangles.begin() + 3 * t, triangles.begin() + 3 * t + 3);
    return out;
}

// 100 * 100 quads make 20000 triangles, or 60000 indices, over 101 * 101 = 10201 vertices.
const int kStripSide = 100;

void BM_StripsOurs(benchmark::State& state)
{
    const std::vector<UInt32> triangles = StripInput(int(state.range(0)), kStripSide);
    std::vector<UInt32> strip;
    for (auto _ : state)
    {
        BuildTriangleStrip(triangles.data(), int(triangles.size()), strip);
        benchmark::DoNotOptimize(strip.data());
    }
    state.counters["strip_length"] = double(strip.size());
    state.counters["triangles"] = double(triangles.size() / 3);
}
BENCHMARK(BM_StripsOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StripsMeshoptimizer(benchmark::State& state)
{
    const std::vector<UInt32> triangles = StripInput(int(state.range(0)), kStripSide);
    const size_t vertices = size_t(kStripSide + 1) * (kStripSide + 1);
    // meshopt_stripify writes into a buffer the caller provides, so this one is sized for the
    // worst case; the returned length, not the vector's size, is the strip length to report.
    std::vector<UInt32> strip(meshopt_stripifyBound(triangles.size()));
    size_t length = 0;
    for (auto _ : state)
    {
        // No restart index: strips joined by degenerate triangles, as ours are.
        length = meshopt_stripify(strip.data(), triangles.data(), triangles.size(), vertices, 0);
        benchmark::DoNotOptimize(strip.data());
    }
    state.counters["strip_length"] = double(length);
    state.counters["triangles"] = double(triangles.size() / 3);
}
BENCHMARK(BM_StripsMeshoptimizer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

namespace
{
// Ten thousand packed vertices (position, normal, tangent) on 32 bones.
struct SkinBenchData
{
    static const int kVertices = 10000;
    static const int kBones = 32;
    std::vector<Matrix4x4f> bones;
    std::vector<BoneInfluence> influences;
    // Ten floats per vertex: position 3, normal 3, tangent 4. The order of the two matters, since
    // members are initialised as declared and the constructor sizes out from in.
    std::vector<float> in, out;

    SkinBenchData() : bones(kBones), influences(kVertices), in(size_t(kVertices) * 10), out(in.size())
    {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (Matrix4x4f& m : bones)
        {
            for (float& e : m.m_Data)
                e = value(random);
            // Elements are stored column by column, so 3, 7, 11 and 15 form the last row. Setting
            // it to 0, 0, 0, 1 makes each bone affine, and a blend whose weights add up to 1 stays
            // affine, so the reference loop needs no perspective divide.
            m.m_Data[3] = m.m_Data[7] = m.m_Data[11] = 0.0f;
            m.m_Data[15] = 1.0f;
        }
        for (BoneInfluence& b : influences)
            for (int k = 0; k < 4; ++k)
            {
                b.weight[k] = 0.25f;
                b.boneIndex[k] = int(random() % kBones);
            }
        for (float& f : in)
            f = value(random);
    }

    // Describes one skinning of the shared vertices into output, which must hold 10000 * 10
    // floats. The bone matrices are copied into storage allocated for the record, so it has to be
    // released; influences and vertices are only pointed at and must outlive its use.
    SkinMeshInfo Record(float* output) const
    {
        SkinMeshInfo info;
        info.AllocateBoneMatrices(kBones);
        memcpy(info.skinMatrices, bones.data(), bones.size() * sizeof(Matrix4x4f));
        info.bonesPerVertex = 4;
        info.influences = influences.data();
        info.inVertices = in.data();
        info.outVertices = output;
        // Strides and offsets are in bytes: three floats of position put the normal at 12, three
        // more put the tangent at 24, and its four floats end at 40.
        info.inStride = info.outStride = 40;
        info.hasNormals = info.hasTangents = true;
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.vertexCount = kVertices;
        return info;
    }
};

const SkinBenchData& GetSkinBenchData()
{
    static SkinBenchData data;
    return data;
}

// The blend and vertex maths as a plain loop, one vertex at a time.
void ReferenceSkin4(const SkinBenchData& d, float* out)
{
    for (int v = 0; v < SkinBenchData::kVertices; ++v)
    {
        const BoneInfluence& b = d.influences[size_t(v)];
        float m[16];
        for (int e = 0; e < 16; ++e)
        {
            m[e] = 0.0f;
            for (int k = 0; k < 4; ++k)
                m[e] += b.weight[k] * d.bones[size_t(b.boneIndex[k])].m_Data[e];
        }
        const float* src = &d.in[size_t(v) * 10];
        float* dst = out + size_t(v) * 10;
        for (int row = 0; row < 3; ++row)
        {
            // For row 1 the position is m[1] * x + m[5] * y + m[9] * z + m[13]. Only the position
            // adds the translation column; normal and tangent use the same blended matrix without
            // it and are not normalised afterwards.
            dst[row] = m[row] * src[0] + m[4 + row] * src[1] + m[8 + row] * src[2] + m[12 + row];
            dst[3 + row] = m[row] * src[3] + m[4 + row] * src[4] + m[8 + row] * src[5];
            dst[6 + row] = m[row] * src[6] + m[4 + row] * src[7] + m[8 + row] * src[8];
        }
        dst[9] = src[9];
    }
}
} // namespace

static void BM_Skin4BonesReferenceLoop(benchmark::State& state)
{
    const SkinBenchData& d = GetSkinBenchData();
    std::vector<float> out(d.out.size());
    for (auto _ : state)
    {
        ReferenceSkin4(d, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SkinBenchData::kVertices);
}
BENCHMARK(BM_Skin4BonesReferenceLoop)->Unit(benchmark::kMicrosecond);

static void BM_Skin4BonesKernel(benchmark::State& state)
{
    const SkinBenchData& d = GetSkinBenchData();
    std::vector<float> out(d.out.size());
    // Recorded once outside the loop, so unlike the eight-mesh runs this time leaves out
    // allocating and copying the bone matrices. The release has to wait until the last iteration
    // has used them.
    SkinMeshInfo info = d.Record(out.data());
    for (auto _ : state)
    {
        DeformSkinnedMesh(info);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    info.Release();
    state.SetItemsProcessed(state.iterations() * SkinBenchData::kVertices);
}
BENCHMARK(BM_Skin4BonesKernel)->Unit(benchmark::kMicrosecond);

// Eight skinned meshes a frame: one after another on this thread, or one
// skin job each through the device.
static const int kSkinnedMeshes = 8;

static void BM_Skin8MeshesOneThread(benchmark::State& state)
{
    const SkinBenchData& d = GetSkinBenchData();
    std::vector<std::vector<float>> outs(kSkinnedMeshes, std::vector<float>(d.out.size()));
    for (auto _ : state)
    {
        for (int i = 0; i < kSkinnedMeshes; ++i)
        {
            // Recording stays inside the timed loop because the job version also makes one record
            // per mesh and frame; moving it out would tilt the comparison.
            SkinMeshInfo info = d.Record(outs[size_t(i)].data());
            DeformSkinnedMesh(info);
            info.Release();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SkinBenchData::kVertices * kSkinnedMeshes);
}
BENCHMARK(BM_Skin8MeshesOneThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_Skin8MeshesSkinJobs(benchmark::State& state)
{
    const SkinBenchData& d = GetSkinBenchData();
    std::vector<std::vector<float>> outs(kSkinnedMeshes, std::vector<float>(d.out.size()));
    GfxDeviceRecording device;
    for (auto _ : state)
    {
        device.StartSkinJobs(kSkinnedMeshes);
        // The jobs share their input, but each has an output vector of its own, so they need no
        // order among themselves. The record is handed to the device with the call.
        for (int i = 0; i < kSkinnedMeshes; ++i)
            device.QueueSkinJob(d.Record(outs[size_t(i)].data()), nullptr);
        // The outputs count as complete only after this call. The next frame writes to the same
        // buffers, so it must not start earlier.
        device.FinishSkinJobs();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SkinBenchData::kVertices * kSkinnedMeshes);
}
// Wall-clock time, because work done on other threads would not show in this thread's CPU time.
BENCHMARK(BM_Skin8MeshesSkinJobs)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The two above in turns, 10 rounds of 1,000 frames each: the median of the
// rounds' ratios is the skin jobs' speed-up.
static void BM_Skin8MeshesPaired(benchmark::State& state)
{
    const SkinBenchData& d = GetSkinBenchData();
    std::vector<std::vector<float>> outs(kSkinnedMeshes, std::vector<float>(d.out.size()));
    GfxDeviceRecording device;
    // Ends with FinishSkinJobs, so that the jobs are done with outs before the single-threaded
    // version takes its turn on the same buffers.
    auto jobs = [&] {
        device.StartSkinJobs(kSkinnedMeshes);
        for (int i = 0; i < kSkinnedMeshes; ++i)
            device.QueueSkinJob(d.Record(outs[size_t(i)].data()), nullptr);
        device.FinishSkinJobs();
        benchmark::ClobberMemory();
    };
    auto oneThread = [&] {
        for (int i = 0; i < kSkinnedMeshes; ++i)
        {
            SkinMeshInfo info = d.Record(outs[size_t(i)].data());
            DeformSkinnedMesh(info);
            info.Release();
        }
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
    {
        PairedFigures figures = RunPairedRounds(10, 1000, {[] {}, jobs}, {[] {}, oneThread});
        state.counters["skin_jobs_us"] = figures.firstMicroseconds;
        state.counters["one_thread_us"] = figures.secondMicroseconds;
        state.counters["speedup"] = figures.ratio;
    }
}
// One iteration is enough, since the 10 rounds of 1000 frames repeat inside it; a further one
// would overwrite the counters.
BENCHMARK(BM_Skin8MeshesPaired)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

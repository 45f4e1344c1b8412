// The device's default batching and skinning bodies, shared by the OpenGL
// ES devices and the recording device: skinning jobs on the job scheduler,
// static batches (index copies into one shared index buffer, drawn from the
// meshes' own vertex buffer) and dynamic batches (vertices transformed on
// the CPU into a chunk of the streaming buffer).
//
// The batch state is process-wide: only one render loop batches at a time,
// on the main thread.

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/MeshSkinning.h"
#include "Runtime/Math/TransformVertices.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const uint32_t kStaticBatchIndexCapacity = 49152;

struct StaticBatchState
{
    ChannelBinding channels;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    uint32_t objectCount = 0;
    int topology = kPrimitiveTopologyTriangles;
    uint32_t lowestVertex = 0;
    uint32_t highestVertex = 0;
    uint16_t* indices = nullptr; // allocated once, kept until exit
    uint64_t startTicks = 0;
    bool open = false;
};

struct DynamicBatchState
{
    ChannelBinding channels;
    uint32_t channelMask = 0;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t objectCount = 0;
    int topology = kPrimitiveTopologyTriangles;
    uint32_t stride = 0;
    // The transform for the batch's channels, chosen when it opens.
    TransformVerticesRoutine transform = nullptr;
    // The current mesh's channels (kept here: filling only the batch's
    // channels each mesh, not clearing the rest).
    StridedSource sources[kShaderChannelCount];
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    uint64_t startTicks = 0;
    bool chunkObtained = false;
};

struct SkinJob
{
    SkinMeshInfo request;
    VBO* vbo = nullptr;
};

StaticBatchState gStaticBatch;
DynamicBatchState gDynamicBatch;
// A deque keeps every record where it is while later ones are appended: the
// workers hold pointers to the records they skin.
std::deque<SkinJob> gSkinJobs;
int gSkinJobGroup = -1;

// A large mesh is skinned in runs of its vertices, a job each: with one job
// a mesh, a frame of a few big meshes waited for whichever thread came last
// to a second whole mesh. Runs are at least kSkinRunVertices long, a mesh is
// cut into at most kSkinRunsPerMesh of them, and each starts on a multiple
// of 16 vertices.
const int kSkinRunVertices = 1024;
const int kSkinRunsPerMesh = 8;

struct SkinRun
{
    SkinMeshInfo range;
};
std::deque<SkinRun> gSkinRuns;
std::vector<void*> gSkinRunData;

void* DeformSkinRunJob(void* userData)
{
    DeformSkinnedMesh(static_cast<SkinRun*>(userData)->range);
    return nullptr;
}

// The meshes StartSkinJobs was told of: the frame's runs are dealt out in
// equal shares to the threads, so a mesh is cut into as many runs as leave
// the threads' shares most even.
int gSkinMeshesExpected = 0;

// Of 1 to `most` runs a mesh, the count whose frame of `meshes` such meshes
// fills the last round of `threads` most fully; of equals, the most runs,
// which leave a late worker the least to catch up on. Cut into four runs,
// eight meshes make three rounds on fifteen threads where two and a bit
// would do; into three, two rounds of which the second is 60% full.
int BalancedSkinRuns(int most, int meshes, int threads)
{
    if (meshes <= 0 || threads <= 1)
        return most;
    int best = most;
    double bestFill = 0.0;
    for (int runs = most; runs >= 1; --runs)
    {
        const int jobs = meshes * runs;
        const int rounds = (jobs + threads - 1) / threads;
        const double fill = double(jobs) / double(rounds * threads);
        if (fill > bestFill + 1e-9)
        {
            best = runs;
            bestFill = fill;
        }
    }
    return best;
}

// Cuts the mesh into its runs; they wait in gSkinRuns for FinishSkinJobs,
// which hands the frame's runs over to the workers as one burst.
void QueueSkinRuns(const SkinMeshInfo& request)
{
    JobScheduler& scheduler = GetJobScheduler();
    const int vertices = std::max(request.vertexCount, 0);
    int runs = 1;
    if (gSkinJobGroup >= 0 && scheduler.GetWorkerCount() > 0)
        runs = BalancedSkinRuns(std::min(std::max(vertices / kSkinRunVertices, 1), kSkinRunsPerMesh),
                                gSkinMeshesExpected, scheduler.GetWorkerCount() + 1);
    const int runLength = ((vertices + runs - 1) / runs + 15) & ~15;
    int first = 0;
    do
    {
        const int count = runs > 1 ? std::min(runLength, vertices - first) : vertices;
        gSkinRuns.push_back(SkinRun{SkinMeshInfoRange(request, first, count)});
        first += count;
    } while (first < vertices);
}

int PrimitiveCountOfTopology(int topology, uint32_t n)
{
    switch (topology)
    {
    case kPrimitiveTopologyTriangles: return int(n / 3);
    case kPrimitiveTopologyTriangleStrip: return n >= 2 ? int(n - 2) : 0;
    case kPrimitiveTopologyQuads: return int(n / 4) * 2;
    case kPrimitiveTopologyLines: return int(n / 2);
    case kPrimitiveTopologyLineStrip: return n >= 1 ? int(n - 1) : 0;
    case kPrimitiveTopologyPoints: return int(n);
    default: return 0;
    }
}

// Indices a mesh of n indices adds to a batch that already holds `count`.
uint32_t BatchedIndexCount(int topology, uint32_t count, uint32_t n)
{
    if (topology == kPrimitiveTopologyQuads)
        return n / 4 * 6;
    if (topology == kPrimitiveTopologyTriangleStrip)
        return (count > 0 ? 2 : 0) + n + (n & 1);
    return n;
}

// Appends n source indices, each plus `offset`, after the `count` already
// in `destination`. Strips are stitched with a degenerate pair and an odd
// strip gets its last index once more, so the next strip keeps its
// winding. Quads become two triangles each (the batch draws triangles).
// Returns the number written.
uint32_t AppendBatchIndices(uint16_t* destination, uint32_t count, const uint16_t* source, uint32_t n, int offset,
                            int topology)
{
    uint16_t* out = destination + count;
    if (topology == kPrimitiveTopologyQuads)
    {
        const uint32_t quads = n / 4;
        for (uint32_t q = 0; q < quads; ++q, source += 4, out += 6)
        {
            out[0] = uint16_t(source[0] + offset);
            out[1] = uint16_t(source[1] + offset);
            out[2] = uint16_t(source[2] + offset);
            out[3] = uint16_t(source[0] + offset);
            out[4] = uint16_t(source[2] + offset);
            out[5] = uint16_t(source[3] + offset);
        }
        return quads * 6;
    }
    const bool strip = topology == kPrimitiveTopologyTriangleStrip;
    uint16_t* const begin = out;
    if (strip && count > 0 && n > 0)
    {
        out[0] = destination[count - 1];
        out[1] = uint16_t(source[0] + offset);
        out += 2;
    }
    uint32_t i = 0;
#if defined(__SSE2__)
    // Eight indices at a time; the sum wraps at 16 bits as the cast does.
    const __m128i add = _mm_set1_epi16(int16_t(uint16_t(offset)));
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)), add));
#endif
    for (; i < n; ++i)
        out[i] = uint16_t(source[i] + offset);
    out += n;
    if (strip && (n & 1))
    {
        out[0] = out[-1];
        ++out;
    }
    return uint32_t(out - begin);
}

void AddBatchStats(GfxDeviceStats& stats, int topology, uint32_t indexCount, uint32_t vertexCount,
                   uint32_t objectCount, uint64_t startTicks)
{
    stats.batches += 1;
    stats.batchedObjects += int(objectCount);
    stats.batchedTriangles += PrimitiveCountOfTopology(topology, indexCount);
    stats.batchedVertices += int(vertexCount);
    stats.batchTime += GetHostTicks() - startTicks;
}

// The format and least dimension the transform reads in each channel.
const int kBatchableFormat[kShaderChannelCount] = {kChannelFormatFloat, kChannelFormatFloat, kChannelFormatColor,
                                                   kChannelFormatFloat, kChannelFormatFloat, kChannelFormatFloat};
const int kBatchableDimension[kShaderChannelCount] = {3, 3, 1, 2, 2, 4};

// Fills `sources` with the masked channels of the mesh from firstVertex on
// and reports whether the transform can read them: float positions,
// normals, UVs and tangents and byte colours, covering the vertices
// (anything else in the batch would be copied as garbage).
bool GetBatchSources(const VBOVertexData& data, uint32_t channelMask, uint32_t firstVertex, uint32_t vertexCount,
                     StridedSource (&sources)[kShaderChannelCount])
{
    if (data.buffer == nullptr || uint64_t(firstVertex) + vertexCount > data.vertexCount)
        return false;
    for (uint32_t bits = channelMask & ((1u << kShaderChannelCount) - 1); bits != 0; bits &= bits - 1)
    {
        const int c = __builtin_ctz(bits);
        const ChannelInfo& channel = data.channels[c];
        if (!channel.IsValid() || channel.stream >= kMaxVertexStreams || channel.format != kBatchableFormat[c] ||
            channel.dimension < kBatchableDimension[c])
            return false;
        const StreamInfo& stream = data.streams[channel.stream];
        sources[c].pointer = data.buffer + stream.offset + channel.offset + size_t(firstVertex) * stream.stride;
        sources[c].stride = stream.stride;
    }
    return true;
}
} // namespace

uint32_t StaticBatchIndexCapacity()
{
    return kStaticBatchIndexCapacity;
}

void GfxDevice::StartSkinJobs(int count)
{
    gSkinMeshesExpected = std::max(count, 0);
    gSkinJobGroup = GetJobScheduler().BeginGroup(gSkinMeshesExpected * kSkinRunsPerMesh);
}

bool GfxDevice::QueueSkinJob(const SkinMeshInfo& request, VBO* vbo)
{
    SkinJob job;
    job.request = request;
    job.vbo = vbo;
    if (vbo != nullptr)
    {
        VBOStreamMapping mapping;
        if (!vbo->MapStream(mapping, 0))
        {
            job.request.Release();
            return false;
        }
        job.request.outVertices = mapping.pointer;
    }
    gSkinJobs.push_back(job);
    QueueSkinRuns(gSkinJobs.back().request);
    return true;
}

void GfxDevice::FinishSkinJobs()
{
    // The frame's runs go to the group together: handed over one by one,
    // each met every spinning worker at the group's counters, and a frame
    // with more workers came out slower. As a burst they are also dealt out
    // a share to each thread, the same meshes' runs to the same thread each
    // frame. Runs the group refuses (or all of them, without a group) are
    // skinned here and now rather than dropped, so no mesh is drawn half
    // skinned.
    bool submitted = false;
    if (gSkinJobGroup >= 0 && !gSkinRuns.empty())
    {
        gSkinRunData.clear();
        for (SkinRun& run : gSkinRuns)
            gSkinRunData.push_back(&run);
        submitted = GetJobScheduler().SubmitJobs(gSkinJobGroup, DeformSkinRunJob, gSkinRunData.data(),
                                                 int(gSkinRunData.size()));
    }
    if (!submitted)
        for (SkinRun& run : gSkinRuns)
            DeformSkinnedMesh(run.range);
    if (gSkinJobGroup >= 0)
        GetJobScheduler().WaitForGroup(gSkinJobGroup);
    gSkinJobGroup = -1;
    for (SkinJob& job : gSkinJobs)
    {
        if (job.vbo != nullptr)
            job.vbo->UnmapStream(0);
        job.request.Release();
    }
    gSkinJobs.clear();
    gSkinRuns.clear();
}

void GfxDevice::OpenStaticBatch(const ChannelBinding& channels, int topology)
{
    StaticBatchState& batch = gStaticBatch;
    if (batch.indices == nullptr)
        batch.indices = static_cast<uint16_t*>(MemAllocateAligned(kStaticBatchIndexCapacity * sizeof(uint16_t), 32,
                                                                   kMemBatchedGeometry, 0, __FILE__, __LINE__));
    batch.startTicks = GetHostTicks();
    batch.channels = channels;
    batch.topology = topology;
    batch.indexCount = batch.vertexCount = batch.objectCount = 0;
    batch.lowestVertex = 0xFFFFFFFFu;
    batch.highestVertex = 0;
    batch.open = true;
}

bool GfxDevice::AddStaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indexBuffer,
                                   uint32_t firstIndexByte, uint32_t indexCount)
{
    StaticBatchState& batch = gStaticBatch;
    if (!batch.open || indexBuffer == nullptr)
        return false;
    const uint32_t needed = BatchedIndexCount(batch.topology, batch.indexCount, indexCount);
    if (uint64_t(batch.indexCount) + needed > kStaticBatchIndexCapacity)
    {
        ErrorString(FormatToString("Static batch of %u indices has no room for %u more (at most %u)", batch.indexCount,
                                   needed, kStaticBatchIndexCapacity));
        return false;
    }
    batch.vertexCount += vertexCount;
    if (firstVertex < batch.lowestVertex)
        batch.lowestVertex = firstVertex;
    if (firstVertex + vertexCount > batch.highestVertex)
        batch.highestVertex = firstVertex + vertexCount;
    batch.indexCount += AppendBatchIndices(batch.indices, batch.indexCount, indexBuffer + firstIndexByte / 2,
                                           indexCount, 0, batch.topology);
    batch.objectCount += 1;
    return true;
}

void GfxDevice::FlushStaticBatch(VBO* vbo, const Matrix4x4f& matrix, int transformFlags)
{
    StaticBatchState& batch = gStaticBatch;
    if (!batch.open)
        return;
    batch.open = false;
    // Quads were expanded while they were copied.
    const int topology = batch.topology == kPrimitiveTopologyQuads ? kPrimitiveTopologyTriangles : batch.topology;
    SetWorldMatrixWithFlags(matrix, transformFlags);
    if (vbo != nullptr && batch.indexCount > 0)
        vbo->DrawCustomIndices(batch.channels, batch.indices, batch.indexCount, PrimitiveTopology(topology),
                               batch.lowestVertex, batch.highestVertex, batch.vertexCount);
    AddBatchStats(m_Stats, topology, batch.indexCount, batch.vertexCount, batch.objectCount, batch.startTicks);
}

bool GfxDevice::OpenDynamicBatch(const ChannelBinding& channels, uint32_t channelMask, uint32_t maxVertices,
                                 uint32_t maxIndices, int topology)
{
    DynamicBatchState& batch = gDynamicBatch;
    batch.startTicks = GetHostTicks();
    batch.channels = channels;
    batch.channelMask = channelMask;
    batch.maxVertices = maxVertices;
    batch.maxIndices = maxIndices;
    batch.topology = topology;
    batch.vertexCount = batch.indexCount = batch.objectCount = 0;
    batch.stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channelMask & (1u << c))
            batch.stride += uint32_t(GetVertexChannelByteSize(c));
    // Every batched vertex is placed by its position; without one there is
    // nothing to transform.
    if (!(channelMask & (1u << kShaderChannelVertex)))
    {
        ErrorString("Dynamic batch needs the vertex position channel");
        batch.chunkObtained = false;
        return false;
    }
    // Position is channel 0; the transform's set starts with the normal.
    batch.transform = GetTransformVerticesRoutine(int(channelMask >> 1) & kTransformChannelsMask);
    void* vertices = nullptr;
    void* indices = nullptr;
    const ChunkRenderMode mode =
        topology == kPrimitiveTopologyTriangleStrip ? kDrawIndexedTriangleStrip : kDrawIndexedTriangles;
    const bool acquired = StreamingVertexBuffer().AcquireChunk(channelMask, maxVertices, maxIndices, mode, &vertices,
                                                               &indices);
    batch.vertexWrite = static_cast<uint8_t*>(vertices);
    batch.indexWrite = static_cast<uint16_t*>(indices);
    batch.chunkObtained = acquired && vertices != nullptr && (maxIndices == 0 || indices != nullptr);
    return batch.chunkObtained;
}

bool GfxDevice::AddDynamicBatchMesh(const Matrix4x4f& matrix, const VBOVertexData& vertexData, uint32_t firstVertex,
                                    uint32_t vertexCount, const uint16_t* indexBuffer, uint32_t firstIndexByte,
                                    uint32_t indexCount)
{
    DynamicBatchState& batch = gDynamicBatch;
    // Without a chunk there is nowhere to write.
    if (!batch.chunkObtained || indexBuffer == nullptr)
        return false;
    const uint32_t neededIndices = BatchedIndexCount(batch.topology, batch.indexCount, indexCount);
    // 16-bit indices address at most 65536 vertices of one chunk.
    if (uint64_t(batch.vertexCount) + vertexCount > batch.maxVertices ||
        uint64_t(batch.vertexCount) + vertexCount > 65536 ||
        uint64_t(batch.indexCount) + neededIndices > batch.maxIndices)
    {
        ErrorString(FormatToString("Dynamic batch cannot take a mesh of %u vertices and %u indices: it holds %u of %u "
                                   "vertices and %u of %u indices",
                                   vertexCount, indexCount, batch.vertexCount, batch.maxVertices, batch.indexCount,
                                   batch.maxIndices));
        return false;
    }
    if (!GetBatchSources(vertexData, batch.channelMask, firstVertex, vertexCount, batch.sources))
    {
        ErrorString("Dynamic batch needs float vertex channels (byte colours) covering the mesh's vertices");
        return false;
    }
    const int offset = int(batch.vertexCount) - int(firstVertex);
    const uint32_t written = AppendBatchIndices(batch.indexWrite - batch.indexCount, batch.indexCount,
                                                indexBuffer + firstIndexByte / 2, indexCount, offset, batch.topology);
    batch.indexWrite += written;
    batch.indexCount += written;
    batch.transform(batch.sources, batch.vertexWrite, matrix, vertexCount);
    batch.vertexWrite += size_t(vertexCount) * batch.stride;
    batch.vertexCount += vertexCount;
    batch.objectCount += 1;
    return true;
}

void GfxDevice::FlushDynamicBatch(int transformFlags)
{
    DynamicBatchState& batch = gDynamicBatch;
    if (!batch.chunkObtained)
        return;
    batch.chunkObtained = false;
    DynamicVBO& dynamic = StreamingVertexBuffer();
    dynamic.CommitChunk(batch.vertexCount, batch.indexCount);
    Matrix4x4f identity;
    identity.SetIdentity();
    SetWorldMatrixWithFlags(identity, transformFlags);
    dynamic.DrawChunk(batch.channels);
    const int topology = batch.topology == kPrimitiveTopologyQuads ? kPrimitiveTopologyTriangles : batch.topology;
    AddBatchStats(m_Stats, topology, batch.indexCount, batch.vertexCount, batch.objectCount, batch.startTicks);
}

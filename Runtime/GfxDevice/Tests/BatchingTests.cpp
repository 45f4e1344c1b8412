#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/BoneInfluence.h"
#include "Runtime/Math/MeshSkinning.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
class BatchingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Device = new GfxDeviceRecording();
        SetGfxDevice(m_Device);
        m_Binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
    void TearDown() override { DestroyGfxDevice(); }

    GfxDeviceRecording* m_Device = nullptr;
    ChannelBinding m_Binding;
};

// Position-only vertices, one stream of 12-byte vertices.
VBOVertexData PositionData(std::vector<float>& positions)
{
    VBOVertexData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<uint8_t*>(positions.data());
    data.bufferSize = int(positions.size() * sizeof(float));
    data.vertexCount = uint32_t(positions.size() / 3);
    return data;
}
} // namespace

TEST_F(BatchingTest, StaticBatchesCopyIndicesByTopology)
{
    // Two meshes of one buffer: indices 0..2 (vertices 0..2) and 4..7.
    static const uint16_t kIndices[7] = {0, 1, 2, 4, 5, 6, 7};
    struct Case
    {
        int topology;
        std::vector<uint16_t> drawn;
        int drawnTopology;
        int batchedTriangles;
    };
    const Case cases[] = {
        // An odd strip repeats its last index; the next strip starts after a
        // degenerate pair (last written, first new).
        {kPrimitiveTopologyTriangleStrip, {0, 1, 2, 2, 2, 4, 4, 5, 6, 7}, kPrimitiveTopologyTriangleStrip, 8},
        {kPrimitiveTopologyTriangles, {0, 1, 2, 4, 5, 6, 7}, kPrimitiveTopologyTriangles, 2},
        // Quads cannot be drawn from custom indices: each becomes two triangles.
        {kPrimitiveTopologyQuads, {4, 5, 6, 4, 6, 7}, kPrimitiveTopologyTriangles, 2},
    };
    VBO* vbo = m_Device->NewVertexBuffer();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.topology);
        m_Device->ClearStats();
        m_Device->OpenStaticBatch(m_Binding, c.topology);
        if (c.topology != kPrimitiveTopologyQuads)
        {
            EXPECT_TRUE(m_Device->AddStaticBatchMesh(0, 3, kIndices, 0, 3));
        }
        EXPECT_TRUE(m_Device->AddStaticBatchMesh(4, 4, kIndices, 6, 4));
        Matrix4x4f matrix;
        matrix.SetIdentity();
        m_Device->FlushStaticBatch(vbo, matrix, 0);
        EXPECT_EQ(m_Device->lastCustomIndices, c.drawn);
        EXPECT_EQ(m_Device->lastCustomTopology, c.drawnTopology);
        const GfxDeviceStats& stats = m_Device->GetStats();
        EXPECT_EQ(stats.batches, 1);
        EXPECT_EQ(stats.batchedObjects, c.topology == kPrimitiveTopologyQuads ? 1 : 2);
        EXPECT_EQ(stats.batchedTriangles, c.batchedTriangles);
        EXPECT_EQ(stats.batchedVertices, c.topology == kPrimitiveTopologyQuads ? 4 : 7);
    }
    m_Device->FreeVertexBuffer(vbo);
}

TEST_F(BatchingTest, StaticBatchNeverWritesPastItsIndexBuffer)
{
    EXPECT_EQ(StaticBatchIndexCapacity(), 49152u);
    std::vector<uint16_t> indices(49151, 1);
    m_Device->OpenStaticBatch(m_Binding, kPrimitiveTopologyTriangleStrip);
    EXPECT_TRUE(m_Device->AddStaticBatchMesh(0, 2, indices.data(), 0, 49150));
    ConsoleCapture console;
    // One index more would fit, but its stitching needs two more.
    EXPECT_FALSE(m_Device->AddStaticBatchMesh(0, 2, indices.data(), 0, 1));
    EXPECT_TRUE(console.Contains("Static batch of 49150 indices has no room for 4 more"));
    VBO* vbo = m_Device->NewVertexBuffer();
    Matrix4x4f matrix;
    matrix.SetIdentity();
    m_Device->FlushStaticBatch(vbo, matrix, 0);
    EXPECT_EQ(m_Device->lastCustomIndices.size(), 49150u);
    EXPECT_EQ(m_Device->GetStats().batchedObjects, 1);
    m_Device->FreeVertexBuffer(vbo);
}

TEST_F(BatchingTest, DynamicBatchTransformsVerticesAndRebasesIndices)
{
    // Two triangles of one mesh: the first uses vertices 0..2, the second
    // vertices 3..5 (first vertex 3).
    std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5, 6, 5, 5, 5, 6, 5};
    const VBOVertexData data = PositionData(positions);
    static const uint16_t kIndices[6] = {0, 1, 2, 3, 4, 5};
    Matrix4x4f moved;
    moved.SetIdentity();
    moved.m_Data[12] = 10.0F;
    ASSERT_TRUE(m_Device->OpenDynamicBatch(m_Binding, 1u << kShaderChannelVertex, 6, 6, kPrimitiveTopologyTriangles));
    EXPECT_TRUE(m_Device->AddDynamicBatchMesh(moved, data, 0, 3, kIndices, 0, 3));
    EXPECT_TRUE(m_Device->AddDynamicBatchMesh(moved, data, 3, 3, kIndices, 6, 3));
    m_Device->FlushDynamicBatch(0);

    const std::vector<uint16_t> rebased = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(m_Device->lastChunkIndices, rebased);
    ASSERT_EQ(m_Device->lastChunkVertices.size(), 6u * 12u);
    float written[18];
    memcpy(written, m_Device->lastChunkVertices.data(), sizeof(written));
    EXPECT_FLOAT_EQ(written[0], 10.0F);
    EXPECT_FLOAT_EQ(written[3], 11.0F);
    EXPECT_FLOAT_EQ(written[9], 15.0F);
    EXPECT_FLOAT_EQ(written[10], 5.0F);
    EXPECT_TRUE(m_Device->QueryWorldMatrix().IsIdentity());
    const GfxDeviceStats& stats = m_Device->GetStats();
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedObjects, 2);
    EXPECT_EQ(stats.batchedTriangles, 2);
    EXPECT_EQ(stats.batchedVertices, 6);
    EXPECT_EQ(stats.drawCalls, 1);
}

TEST_F(BatchingTest, DynamicBatchRefusesWhatDoesNotFit)
{
    std::vector<float> positions(3 * 8, 0.0F);
    const VBOVertexData data = PositionData(positions);
    static const uint16_t kIndices[6] = {0, 1, 2, 3, 4, 5};
    Matrix4x4f identity;
    identity.SetIdentity();

    // A chunk for 4 vertices and 3 indices takes one triangle, not two.
    ASSERT_TRUE(m_Device->OpenDynamicBatch(m_Binding, 1u << kShaderChannelVertex, 4, 3, kPrimitiveTopologyTriangles));
    ConsoleCapture console;
    EXPECT_FALSE(m_Device->AddDynamicBatchMesh(identity, data, 0, 6, kIndices, 0, 6));
    EXPECT_TRUE(console.Contains("Dynamic batch cannot take a mesh of 6 vertices and 6 indices"));
    EXPECT_TRUE(m_Device->AddDynamicBatchMesh(identity, data, 0, 3, kIndices, 0, 3));
    EXPECT_FALSE(m_Device->AddDynamicBatchMesh(identity, data, 3, 3, kIndices, 6, 3));
    m_Device->FlushDynamicBatch(0);
    EXPECT_EQ(m_Device->lastChunkIndices.size(), 3u);
    EXPECT_EQ(m_Device->GetStats().batchedObjects, 1);

    // Without positions there is nothing to place: refused before any chunk.
    {
        ConsoleCapture refused;
        EXPECT_FALSE(m_Device->OpenDynamicBatch(m_Binding, 1u << kShaderChannelColor, 8, 6,
                                                kPrimitiveTopologyTriangles));
        EXPECT_TRUE(refused.Contains("Dynamic batch needs the vertex position channel"));
        EXPECT_FALSE(m_Device->AddDynamicBatchMesh(identity, data, 0, 3, kIndices, 0, 3));
    }

    // Without a chunk nothing is written or drawn.
    m_Device->ClearStats();
    m_Device->failChunkAcquire = true;
    EXPECT_FALSE(m_Device->OpenDynamicBatch(m_Binding, 1u << kShaderChannelVertex, 8, 6, kPrimitiveTopologyTriangles));
    EXPECT_FALSE(m_Device->AddDynamicBatchMesh(identity, data, 0, 3, kIndices, 0, 3));
    m_Device->FlushDynamicBatch(0);
    EXPECT_EQ(m_Device->GetStats().drawCalls, 0);
    EXPECT_EQ(m_Device->GetStats().batches, 0);
}

TEST_F(BatchingTest, DynamicStripsAreStitched)
{
    std::vector<float> positions(3 * 8, 0.0F);
    const VBOVertexData data = PositionData(positions);
    static const uint16_t kIndices[7] = {0, 1, 2, 3, 4, 5, 6};
    Matrix4x4f identity;
    identity.SetIdentity();
    ASSERT_TRUE(m_Device->OpenDynamicBatch(m_Binding, 1u << kShaderChannelVertex, 7, 10,
                                           kPrimitiveTopologyTriangleStrip));
    EXPECT_TRUE(m_Device->AddDynamicBatchMesh(identity, data, 0, 3, kIndices, 0, 3));
    EXPECT_TRUE(m_Device->AddDynamicBatchMesh(identity, data, 3, 4, kIndices, 6, 4));
    m_Device->FlushDynamicBatch(0);
    const std::vector<uint16_t> stitched = {0, 1, 2, 2, 2, 3, 3, 4, 5, 6};
    EXPECT_EQ(m_Device->lastChunkIndices, stitched);
}

namespace
{
// Packed position + normal vertices skinned by two bones, with weights that
// differ from vertex to vertex: bone 0 moves by +1 in x, bone 1 rotates 90
// degrees about z.
struct SkinFixture
{
    explicit SkinFixture(int vertexCount)
    {
        for (int i = 0; i < vertexCount; ++i)
        {
            const float v[6] = {float(i), float(i % 7), 1.0F, 0.0F, 1.0F, 0.0F};
            vertices.insert(vertices.end(), v, v + 6);
            // Weights in 64ths, so every kernel's sums are exact.
            const float weight = float((i * 37) % 61 + 1) / 64.0F;
            BoneInfluence influence = {{weight, 1.0F - weight, 0, 0}, {0, 1, 0, 0}};
            influences.push_back(influence);
        }
    }
    SkinMeshInfo Request(void* out)
    {
        SkinMeshInfo info;
        info.bonesPerVertex = 4;
        info.influences = influences.data();
        info.inVertices = vertices.data();
        info.outVertices = out;
        info.inStride = info.outStride = 24;
        info.hasNormals = true;
        info.vertexCount = int(influences.size());
        info.AllocateBoneMatrices(2);
        info.skinMatrices[0].SetIdentity();
        info.skinMatrices[0].m_Data[12] = 1.0F;
        info.skinMatrices[1].SetIdentity();
        info.skinMatrices[1].m_Data[0] = 0.0F;
        info.skinMatrices[1].m_Data[1] = 1.0F;
        info.skinMatrices[1].m_Data[4] = -1.0F;
        info.skinMatrices[1].m_Data[5] = 0.0F;
        return info;
    }
    // The mesh skinned here, on this thread.
    std::vector<float> SkinnedInline()
    {
        std::vector<float> out(vertices.size());
        SkinMeshInfo info = Request(out.data());
        DeformSkinnedMesh(info);
        info.Release();
        return out;
    }
    std::vector<float> vertices;
    std::vector<BoneInfluence> influences;
};
} // namespace

// Small meshes are a job each; large ones are cut into runs of vertices
// (the last one shorter), which must join up to the whole mesh with nothing
// written past its end.
TEST_F(BatchingTest, SkinJobsOnWorkersMatchInlineSkinning)
{
    const int kMeshes = 12;
    for (int vertexCount : {500, 3 * 2048 + 5, 20000})
    {
        SCOPED_TRACE(vertexCount);
        SkinFixture fixture(vertexCount);
        const size_t floats = fixture.vertices.size();
        const std::vector<float> inlineResult = fixture.SkinnedInline();
        // The strided path gives the same vertices as the packed one.
        std::vector<float> strided(floats);
        SkinMeshInfo generic = fixture.Request(strided.data());
        DeformSkinnedMeshGeneric(generic);
        generic.Release();
        EXPECT_EQ(strided, inlineResult);

        const float kGuard = -12345.0F;
        std::vector<std::vector<float>> outputs(kMeshes, std::vector<float>(floats + 16, kGuard));
        m_Device->StartSkinJobs(kMeshes);
        for (int m = 0; m < kMeshes; ++m)
            EXPECT_TRUE(m_Device->QueueSkinJob(fixture.Request(outputs[m].data()), nullptr));
        m_Device->FinishSkinJobs();
        for (int m = 0; m < kMeshes; ++m)
        {
            EXPECT_TRUE(std::equal(inlineResult.begin(), inlineResult.end(), outputs[m].begin())) << "mesh " << m;
            EXPECT_EQ(std::vector<float>(16, kGuard), std::vector<float>(outputs[m].begin() + long(floats), outputs[m].end()))
                << "written past mesh " << m;
        }
    }
}

TEST_F(BatchingTest, SkinJobsWithoutAJobGroupRunInline)
{
    SkinFixture fixture(16);
    const std::vector<float> expected = fixture.SkinnedInline();

    // Every group of the scheduler taken: the skin jobs cannot begin one.
    JobScheduler& scheduler = GetJobScheduler();
    std::vector<int> taken;
    for (int g = 0; g < scheduler.GetGroupCount(); ++g)
        taken.push_back(scheduler.BeginGroup(1));
    std::vector<float> out(fixture.vertices.size());
    {
        ConsoleCapture console;
        m_Device->StartSkinJobs(1);
        EXPECT_TRUE(m_Device->QueueSkinJob(fixture.Request(out.data()), nullptr));
        m_Device->FinishSkinJobs();
    }
    for (int group : taken)
        scheduler.WaitForGroup(group);
    EXPECT_EQ(out, expected);
}

// More meshes queued than the frame announced: the group has no room for
// the frame's runs, and every mesh is still skinned whole, here.
TEST_F(BatchingTest, SkinJobsBeyondTheGroupsRoomAreSkinnedHere)
{
    SkinFixture fixture(20000);
    const std::vector<float> expected = fixture.SkinnedInline();

    const int kMeshes = 3;
    std::vector<std::vector<float>> outputs(kMeshes, std::vector<float>(fixture.vertices.size()));
    {
        ConsoleCapture console;
        m_Device->StartSkinJobs(1);
        for (int m = 0; m < kMeshes; ++m)
            EXPECT_TRUE(m_Device->QueueSkinJob(fixture.Request(outputs[m].data()), nullptr));
        m_Device->FinishSkinJobs();
        if (GetJobScheduler().GetWorkerCount() > 0)
        {
            EXPECT_NE(std::string::npos, console.Text().find("holds only"));
        }
    }
    for (int m = 0; m < kMeshes; ++m)
        EXPECT_EQ(expected, outputs[m]) << "mesh " << m;
}

TEST_F(BatchingTest, SkinJobsWriteIntoMappedBuffersAndRefuseUnmappableOnes)
{
    SkinFixture fixture(8);
    const std::vector<float> expected = fixture.SkinnedInline();

    VBOVertexData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 3;
    data.streams[0].stride = 24;
    data.buffer = reinterpret_cast<uint8_t*>(fixture.vertices.data());
    data.bufferSize = int(fixture.vertices.size() * sizeof(float));
    data.vertexCount = 8;
    VBO* dynamicVBO = m_Device->NewVertexBuffer();
    dynamicVBO->SetStreamMode(0, kStreamModeDynamic);
    dynamicVBO->UploadVertices(data);
    VBO* staticVBO = m_Device->NewVertexBuffer();
    staticVBO->UploadVertices(data);

    m_Device->StartSkinJobs(2);
    EXPECT_TRUE(m_Device->QueueSkinJob(fixture.Request(nullptr), dynamicVBO));
    EXPECT_TRUE(dynamicVBO->IsStreamMapped(0));
    // A static stream cannot be mapped: the request is released and refused.
    EXPECT_FALSE(m_Device->QueueSkinJob(fixture.Request(nullptr), staticVBO));
    m_Device->FinishSkinJobs();
    EXPECT_FALSE(dynamicVBO->IsStreamMapped(0));
    VBOStreamMapping mapping;
    ASSERT_TRUE(dynamicVBO->MapStream(mapping, 0));
    EXPECT_EQ(0, memcmp(mapping.pointer, expected.data(), expected.size() * sizeof(float)));
    dynamicVBO->UnmapStream(0);
    m_Device->FreeVertexBuffer(dynamicVBO);
    m_Device->FreeVertexBuffer(staticVBO);
}

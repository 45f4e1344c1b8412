/*
 * Gives mesh tests a device that draws nothing and counts what reaches it, plus a fixture that
 * builds and tears down the surroundings of each test. SetUp fills the class registry, resets the
 * device capabilities and installs a CountingDevice. When a mesh asks that device for a vertex
 * buffer it gets a CountingVBO, which notes uploads and draws for the test to read. NewMesh and
 * NewQuad make meshes that TearDown finds by class, so a test need not free them. The meshes have
 * to go before the device that owns their buffers.
 */
#pragma once

// A class registry with the object model, transforms and the mesh classes
// a recording device whose vertex buffers count their uploads, and small
// mesh builders.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

class CountingVBO : public VBO
{
public:
    void UploadVertices(const VBOVertexData& data) override
    {
        vertexUploads++;
        // Copies the descriptor by value, so a test can inspect the channel table of the latest
        // upload after the call has returned.
        lastVertices = data;
    }
    void UploadIndices(const VBOIndexData& data) override
    {
        indexUploads++;
        lastIndexCount = data.count;
    }
    void DrawRange(const ChannelBinding&, uint32_t firstByte, uint32_t indexCount, PrimitiveTopology, uint32_t,
                   uint32_t) override
    {
        // Each entry is the first byte and the index count; the other draw arguments are dropped.
        draws.push_back({firstByte, indexCount});
        // The fade is device state and not an argument of the draw, so it has to be read now,
        // before the caller changes it for the next draw. Entry i belongs to draws[i].
        drawFades.push_back(GetGfxDevice().GetLODFade());
    }
    void DrawCustomIndices(const ChannelBinding&, const uint16_t*, uint32_t, PrimitiveTopology, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    bool MapStream(VBOStreamMapping&, int) override { return false; }
    void UnmapStream(int) override {}
    // Contents are never reported lost, so a repeated upload in a test has to come from the mesh
    // itself.
    bool IsVertexDataLost() const override { return false; }
    int GetMemorySize() const override { return 0; }
    int GetStreamMode(int stream) const { return m_StreamModes[stream]; }

    int vertexUploads = 0;
    int indexUploads = 0;
    int lastIndexCount = 0;
    VBOVertexData lastVertices;
    std::vector<std::pair<uint32_t, uint32_t>> draws;
    // The device's fade vector at each draw.
    std::vector<Vector4f> drawFades;
};

class CountingDevice : public GfxDeviceRecording
{
public:
    VBO* NewVertexBuffer() override
    {
        CountingVBO* vbo = new CountingVBO();
        // The list only observes; the buffer is deleted through FreeVertexBuffer.
        buffers.push_back(vbo);
        return vbo;
    }
    void FreeVertexBuffer(VBO* vbo) override
    {
        freed++;
        // The slot is cleared and not erased, so the positions of the other buffers stay valid,
        // and a test that looks here later finds null and not a dangling pointer.
        for (auto& b : buffers)
            if (b == vbo)
                b = nullptr;
        delete vbo;
    }
    std::vector<CountingVBO*> buffers;
    int freed = 0;
};

// Ahead of the registry's stand-ins for the engine's table.
inline void RegisterMeshTestClasses()
{
    Tavro::Transform::RegisterClass();
    Mesh::RegisterClass();
    Tavro::MeshFilter::RegisterClass();
    Tavro::MeshRenderer::RegisterClass();
}

// The registry, then the mesh classes' message handlers.
inline void InitializeMeshTestClasses()
{
    InitializeClassRegistryForTests(RegisterMeshTestClasses);
    Tavro::Renderer::InitializeClass();
    Tavro::MeshFilter::InitializeClass();
    Tavro::MeshRenderer::InitializeClass();
    // Comes last, once the classes are registered and each InitializeClass has run.
    BuildMessageHandler();
}

class MeshFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMeshTestClasses();
        // Starts from default capabilities, so a change made by one test does not leak into the
        // next.
        DeviceCaps = GfxDeviceCaps();
        m_Device = new CountingDevice();
        SetGfxDevice(m_Device);
    }
    void TearDown() override
    {
        // The meshes are gathered into a list first and destroyed afterwards, while the device
        // that made their vertex buffers still exists.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kMeshClassID, &all, false);
        for (Object* object : all)
            Object::DestroyAndFree(object);
        DestroyGfxDevice();
        SetGameObjectServices(nullptr);
    }

    Mesh* NewMesh()
    {
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return mesh;
    }

    // A unit quad of four vertices and two triangles, with the channels asked for.
    Mesh* NewQuad(UInt32 channels)
    {
        Mesh* mesh = NewMesh();
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        // Positions come first because they set the vertex count, which the other channel setters
        // and the index check compare against.
        mesh->SetVertices(positions, 4);
        if (channels & kVertexChannelMaskNormal)
        {
            // These point to -z, while the winding of the triangles gives +z, so recalculated
            // normals can be told from supplied ones.
            const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
            mesh->SetNormals(normals, 4);
        }
        if (channels & kVertexChannelMaskUV0)
        {
            const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            mesh->SetUv(0, uvs, 4);
        }
        if (channels & kVertexChannelMaskUV1)
        {
            // Half of the first set, so a test can tell which of the two channels it has read.
            const Vector2f uvs[4] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
            mesh->SetUv(1, uvs, 4);
        }
        if (channels & kVertexChannelMaskColor)
        {
            const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 8, 7, 6}};
            mesh->SetColors32(colors, 4);
        }
        if (channels & kVertexChannelMaskTangent)
        {
            const Vector4f tangents[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}, {1, 0, 0, -1}};
            mesh->SetTangents(tangents, 4);
        }
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a mesh.
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kTopologyTriangles, 0));
        return mesh;
    }

    CountingDevice* m_Device = nullptr;
};

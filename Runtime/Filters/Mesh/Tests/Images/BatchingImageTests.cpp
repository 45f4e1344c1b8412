// Batched mesh renderers on the headless Mesa context: a dynamic batch and a
// static batch draw the same pixels as the same renderers drawn one by one.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/GameObjectUtility.h"

using Tavro::GameObject;
using Tavro::MeshFilter;
using Tavro::MeshRenderer;
using Tavro::Transform;

namespace
{
const int kSize = 32;
const float kBlack[4] = {0, 0, 0, 1};

// Sets up a headless context, a device and the game object services for each test, then offers two
// ways to draw the same renderers. Both clear the image and the statistics first, so their pixels
// and counts can be compared directly.
class BatchingImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMeshTestClasses();
        // Only a pointer to the table is handed over, so static storage keeps it valid after SetUp
        // returns.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        m_Context = GLContext::CreateHeadless(kSize, kSize);
        ASSERT_NE(nullptr, m_Context);
        // The device issues GL calls, so the context has to exist before it is created.
        GfxDevice* device = CreatePlatformGfxDevice();
        ASSERT_NE(nullptr, device);
        SetGfxDevice(device);
        device->SetViewport(0, 0, kSize, kSize);
        GfxRasterState noCull;
        // Without culling, a quad shows whichever way its triangles are wound, which matters as
        // the tests use lists, strips and quads.
        noCull.cullMode = kCullOff;
        device->BindRasterState(device->MakeRasterState(noCull));
        // Positions and vertex colours are the only inputs bound, so colour alone tells the tiles
        // apart.
        m_Binding.Bind(kShaderChannelVertex, kVertexCompVertex);
        m_Binding.Bind(kShaderChannelColor, kVertexCompColor);
    }
    void TearDown() override
    {
        // The order matters: renderers go before the meshes they point at, meshes before the
        // device, and the device before its context.
        for (GameObject* go : m_Objects)
            DestroyObjectImmediate(go, false);
        // The fixture keeps no list of its meshes, so they are found by class. They are gathered
        // first and destroyed afterwards, which keeps the search apart from the destruction.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kMeshClassID, &all, false);
        for (Object* object : all)
            Object::DestroyAndFree(object);
        DestroyGfxDevice();
        delete m_Context;
        SetGameObjectServices(nullptr);
    }

    Mesh* NewMesh()
    {
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return mesh;
    }

    // The corners of a quad 0.5 wide with its lower left corner at (x, y).
    static void QuadCorners(float x, float y, Vector3f* out)
    {
        // The corners run counter-clockwise from the lower left. The index lists in this fixture
        // and its tests depend on that order: 0 1 2 and 0 2 3 as triangles, 0 1 3 2 as a strip.
        out[0] = Vector3f(x, y, 0);
        out[1] = Vector3f(x + 0.5f, y, 0);
        out[2] = Vector3f(x + 0.5f, y + 0.5f, 0);
        out[3] = Vector3f(x, y + 0.5f, 0);
    }

    // A small mesh: one coloured quad at the origin.
    Mesh* NewTile(ColorRGBA32 color)
    {
        Mesh* mesh = NewMesh();
        Vector3f positions[4];
        QuadCorners(0, 0, positions);
        // All four corners share one colour, so interpolation across the tile has nothing to vary.
        const ColorRGBA32 colors[4] = {color, color, color, color};
        mesh->SetVertices(positions, 4);
        mesh->SetColors32(colors, 4);
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kTopologyTriangles, 0));
        return mesh;
    }

    MeshRenderer* MakeRenderer(Mesh* mesh, const Vector3f& position)
    {
        const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
        GameObject* go = CreateGameObjectWithComponents("Tile", components);
        // Recorded so that TearDown can destroy the object.
        m_Objects.push_back(go);
        go->QueryComponent<Transform>()->SetLocalPosition(position);
        go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
        // One material slot is all the tests use; they address it as index 0 when reading or
        // setting the submesh to draw.
        renderer->SetMaterialCount(1);
        return renderer;
    }

    // The matrix a render loop hands over: the object's own, or the identity
    // for a static batch's submeshes (their vertices are in world space).
    static Matrix4x4f DrawingMatrix(MeshRenderer* renderer, int& type)
    {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        type = 0;
        // A static-batched renderer skips its own transform and keeps the identity with type 0.
        // Applying the transform would move vertices that are already in world space a second
        // time.
        if (!renderer->IsStaticBatched())
            type = renderer->GetGameObject().QueryComponent<Transform>()->CalculateTransformMatrix(matrix);
        return matrix;
    }

    std::vector<uint8_t> DrawOneByOne(const std::vector<MeshRenderer*>& renderers)
    {
        GfxDevice& device = GetGfxDevice();
        device.Clear(kGfxClearAll, kBlack, 1.0f, 0);
        // Reset here so the counts read by the tests cover this pass only.
        device.ClearStats();
        for (MeshRenderer* renderer : renderers)
        {
            int type = 0;
            // Render takes just a submesh and the channels, so the world matrix must be set on the
            // device before each call.
            device.SetWorldMatrixWithFlags(DrawingMatrix(renderer, type), type);
            renderer->Render(renderer->GetSubsetIndex(0), m_Binding);
        }
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(m_Context->ReadPixels(pixels));
        return pixels;
    }

    std::vector<uint8_t> DrawBatched(const std::vector<MeshRenderer*>& renderers)
    {
        GfxDevice& device = GetGfxDevice();
        device.Clear(kGfxClearAll, kBlack, 1.0f, 0);
        device.ClearStats();
        BatchRenderer batch;
        for (MeshRenderer* renderer : renderers)
        {
            int type = 0;
            const Matrix4x4f matrix = DrawingMatrix(renderer, type);
            // Every instance passes the same binding, and the matrix and its type travel with the
            // instance instead of being set on the device.
            batch.Add(renderer, renderer->GetSubsetIndex(0), &m_Binding, matrix, type);
        }
        // Must come before the pixels are read, or instances still waiting in the batch would be
        // absent from the image.
        batch.Flush();
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(m_Context->ReadPixels(pixels));
        return pixels;
    }

    void ExpectSamePixels(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual, const char* name)
    {
        EXPECT_EQ(expected, actual);
        // The file written shows what the context holds at that moment. Callers draw the batched
        // version last, so that is the image saved.
        if (expected != actual)
            m_Context->WritePNG(std::string(TAVRO_BINARY_DIR) + "/gfx-failures/" + name + ".png");
    }

    static int LitPixels(const std::vector<uint8_t>& pixels)
    {
        int lit = 0;
        // Steps over four bytes per pixel and leaves alpha out, because the black clear colour has
        // an alpha of 1 and would otherwise make every pixel count as lit.
        for (size_t i = 0; i < pixels.size(); i += 4)
            lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
        return lit;
    }

    GLContext* m_Context = nullptr;
    ChannelBinding m_Binding;
    std::vector<GameObject*> m_Objects;
};
} // namespace

// Four separate meshes with different positions must collapse into one draw call: 4 quads give 4 *
// 2 = 8 triangles and 4 * 4 = 16 vertices.
TEST_F(BatchingImageTest, DynamicBatchDrawsTheSamePixelsAsSingleDraws)
{
    const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    std::vector<MeshRenderer*> renderers;
    // Tiles are 0.5 wide but stepped by 0.45, so neighbours overlap in a strip 0.05 wide, where a
    // changed drawing order could show.
    for (int k = 0; k < 4; ++k)
        renderers.push_back(MakeRenderer(NewTile(colors[k]), Vector3f(-0.9f + 0.45f * float(k), -0.25f * float(k), 0)));
    const std::vector<uint8_t> single = DrawOneByOne(renderers);
    EXPECT_EQ(GetGfxDevice().GetStats().drawCalls, 4);
    // Guards the comparison below: two entirely black images would also be equal.
    EXPECT_GT(LitPixels(single), 100);
    const std::vector<uint8_t> batched = DrawBatched(renderers);
    const GfxDeviceStats& stats = GetGfxDevice().GetStats();
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedObjects, 4);
    EXPECT_EQ(stats.batchedTriangles, 8);
    EXPECT_EQ(stats.batchedVertices, 16);
    ExpectSamePixels(single, batched, "DynamicBatch");
}

TEST_F(BatchingImageTest, StaticBatchDrawsTheSamePixelsAsSingleDraws)
{
    struct Case
    {
        int topology;
        const char* name;
        // Lists and quads give 3 * 2 = 6. The strips have 2 + 1 + 2 = 5 real triangles; the 14
        // expected also counts the degenerate ones that join them, since a strip of 16 indices, 11
        // given and 5 added, makes 16 - 2 triangles.
        int triangles;
    };
    // Strips mix an odd strip (one triangle) with even ones to exercise the
    // stitching; quads are expanded into triangles when batched.
    const Case cases[] = {{kTopologyTriangles, "StaticTriangles", 6},
                          {kTopologyTriangleStrip, "StaticStrips", 14},
                          {kTopologyQuads, "StaticQuads", 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One combined mesh: three submeshes, quads in world space.
        Mesh* combined = NewMesh();
        std::vector<Vector3f> positions(12);
        std::vector<ColorRGBA32> colors(12);
        const ColorRGBA32 palette[3] = {{255, 0, 255, 255}, {0, 255, 255, 255}, {255, 128, 0, 255}};
        for (int k = 0; k < 3; ++k)
        {
            // Writes four corners in a row, starting at vertex 0, 4 or 8. The quads are 0.5 wide
            // and 0.55 apart, so they do not overlap.
            QuadCorners(-0.8f + 0.55f * float(k), -0.6f + 0.4f * float(k), &positions[size_t(k) * 4]);
            for (int v = 0; v < 4; ++v)
                colors[size_t(k) * 4 + v] = palette[k];
        }
        combined->SetVertices(positions.data(), positions.size());
        combined->SetColors32(colors.data(), colors.size());
        // The submeshes have to exist before indices are assigned to the second and third.
        combined->SetSubMeshCount(3);
        for (UInt32 k = 0; k < 3; ++k)
        {
            // Indices refer to the whole combined mesh, so each submesh starts at its own first
            // vertex; the last one, as triangles, is 8 9 10 8 10 11.
            const UInt32 a = k * 4;
            std::vector<UInt32> indices;
            if (c.topology == kTopologyTriangles)
                indices = {a, a + 1, a + 2, a, a + 2, a + 3};
            else if (c.topology == kTopologyQuads)
                indices = {a, a + 1, a + 2, a + 3};
            else if (k == 1)
                indices = {a, a + 1, a + 2};
            else
                indices = {a, a + 1, a + 3, a + 2};
            ASSERT_TRUE(combined->SetIndices(indices.data(), UInt32(indices.size()), k, c.topology, 0));
        }
        std::vector<MeshRenderer*> renderers;
        for (int k = 0; k < 3; ++k)
        {
            // The position is deliberately far from the quads' coordinates: since their vertices
            // are already in world space, it must have no effect on the image.
            MeshRenderer* renderer = MakeRenderer(combined, Vector3f(5, 5, 0));
            // Choosing a submesh this way is what makes the renderer count as static batched, as
            // the next line confirms. The three renderers share one mesh and differ only in this
            // index.
            renderer->SetSubsetIndex(0, k);
            ASSERT_TRUE(renderer->IsStaticBatched());
            renderers.push_back(renderer);
        }
        const std::vector<uint8_t> single = DrawOneByOne(renderers);
        EXPECT_EQ(GetGfxDevice().GetStats().drawCalls, 3);
        EXPECT_GT(LitPixels(single), 100);
        const std::vector<uint8_t> batched = DrawBatched(renderers);
        const GfxDeviceStats& stats = GetGfxDevice().GetStats();
        // Three submeshes of one mesh need a single draw call here, against three when drawn
        // singly.
        EXPECT_EQ(stats.drawCalls, 1);
        EXPECT_EQ(stats.batches, 1);
        EXPECT_EQ(stats.batchedObjects, 3);
        EXPECT_EQ(stats.batchedTriangles, c.triangles);
        ExpectSamePixels(single, batched, c.name);
    }
}

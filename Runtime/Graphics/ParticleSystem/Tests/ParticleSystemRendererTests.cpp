// The particle system renderer: its stored form and clamps, the quads of
// every mode, the texture sheet, sorting, the hierarchy it draws, batch
// groups and mesh chunks.

#include <cmath>
#include <cstring>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"

using namespace Tavro;

namespace
{
// Builds a particle store without a system. Each seed is the particle's index, so after a sort it
// still tells where the particle stood, and lifetime equal to startLifetime gives each particle an
// age of zero.
ParticleSystemParticles MakeParticles(const std::vector<Vector3f>& positions, float size = 1.0f)
{
    ParticleSystemParticles p;
    p.Resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        p.position[i] = positions[i];
        p.velocity[i] = Vector3f(0, 0, 0);
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        p.rotation[i] = 0.0f;
        p.size[i] = size;
        p.color[i] = ColorRGBA32(10, 20, 30, 40);
        p.randomSeed[i] = UInt32(i);
        p.lifetime[i] = 1.0f;
        p.startLifetime[i] = 1.0f;
    }
    return p;
}

// Copies colour and size unchanged into the values the quad writer reads. No sheet frames are
// filled in, so a test that wants them must size the frame array and set hasFrames itself.
ParticleDrawValues ValuesOf(const ParticleSystemParticles& p)
{
    ParticleDrawValues values;
    values.Resize(p.GetParticleCount(), false);
    for (size_t i = 0; i < p.GetParticleCount(); ++i)
    {
        values.color[i] = p.color[i];
        values.size[i] = p.size[i];
    }
    return values;
}

// A view matrix of a camera at the origin turned by yaw degrees about +y.
Matrix4x4f YawView(float degrees)
{
    Matrix4x4f cameraToWorld;
    cameraToWorld.SetTranslationRotation(Vector3f(0, 0, 0),
                                         AxisAngleToQuaternion(Vector3f(0, 1, 0), degrees * 0.0174532925f));
    // The writer needs world to camera, so the camera's own placement is built first and then
    // inverted.
    Matrix4x4f view;
    InvertAffineMatrix4x4(cameraToWorld, view);
    return view;
}

// Runs the quad path in the order it needs: mode into the settings, view into the constants, axes
// from both, then the vertices. The settings come by value, so writing the mode leaves the
// caller's untouched. The out array must hold four vertices for each particle.
void Quads(int mode, const Matrix4x4f& view, const ParticleSystemParticles& p, ParticleSystemQuadVertex* out,
           ParticleSystemQuadSettings settings = ParticleSystemQuadSettings())
{
    settings.renderMode = mode;
    ParticleSystemQuadConstants c;
    c.particlesToView = view;
    // A limit far above the sizes used here, so the corners show the particle's own size. The size
    // limit has a test that sets up its constants by hand.
    c.kConst = 1e30f;
    SetupQuadAxes(c, settings, view);
    WriteParticleQuads(out, c, settings, p, ValuesOf(p), 0, p.GetParticleCount());
}

// Compares by component with a tolerance, since turned axes and inverted matrices carry rounding;
// the text and corner number tell which vertex failed.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what, int corner)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what << " corner " << corner;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what << " corner " << corner;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what << " corner " << corner;
}
} // namespace

class ParticleSystemRendererTest : public ParticleSystemFixture
{
};

// Checks the stored form in two ways: the bytes at fixed distances from the end fix the field
// order, and a second renderer read from the same bytes must give back each value. A matching
// mistake in writing and reading would pass the second check alone.
TEST_F(ParticleSystemRendererTest, StoresItsTwelveFieldsWithTheSortModeAfterTheFloats)
{
    GameObject* go = Make("renderer", {"ParticleSystemRenderer"});
    ParticleSystemRenderer* r = Get<ParticleSystemRenderer>(go);
    r->SetRenderMode(3);
    r->SetMaxParticleSize(0.25f);
    r->SetCameraVelocityScale(0.5f);
    r->SetVelocityScale(0.75f);
    r->SetLengthScale(3.0f);
    r->SetSortingFudge(-2.0f);
    r->SetNormalDirection(0.5f);
    r->SetSortMode(2);
    // Only the instance ID is compared after reading, so no mesh with this ID has to exist. Slot 0
    // stays empty and must come back as 0, which shows that the slots keep their places.
    r->SetMesh(1, PPtr<Mesh>(InstanceID(4242)));
    std::vector<UInt8> bytes;
    MemoryCacheWriter writer(bytes);
    BinaryTransferWriter out;
    out.InitWrite(writer, 0);
    r->TransferWrite(out);
    ASSERT_TRUE(out.CompleteWriting());
    // The stream ends with the four meshes (two 32-bit words each); before
    // them the sort mode follows the normal direction.
    ASSERT_GE(bytes.size(), size_t(64));
    // Four meshes of 8 bytes take the last 32, so the sort mode starts 36 bytes from the end and
    // the normal direction 40. The size check above keeps these subtractions from wrapping below
    // zero.
    const size_t meshes = bytes.size() - 32;
    SInt32 sortMode;
    float normalDirection;
    // Copied out byte by byte because the offset within the byte array need not suit an int or a
    // float.
    memcpy(&sortMode, &bytes[meshes - 4], 4);
    memcpy(&normalDirection, &bytes[meshes - 8], 4);
    EXPECT_EQ(2, sortMode);
    EXPECT_EQ(0.5f, normalDirection);

    ParticleSystemRenderer* copy = Get<ParticleSystemRenderer>(Make("copy", {"ParticleSystemRenderer"}));
    MemoryCacheReader reader(bytes);
    BinaryTransferReader in;
    in.InitRead(reader, 0, bytes.size(), 0);
    copy->TransferRead(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(3, copy->GetRenderMode());
    EXPECT_EQ(2, copy->GetSortMode());
    EXPECT_EQ(0.25f, copy->GetMaxParticleSize());
    EXPECT_EQ(0.5f, copy->GetCameraVelocityScale());
    EXPECT_EQ(0.75f, copy->GetVelocityScale());
    EXPECT_EQ(3.0f, copy->GetLengthScale());
    EXPECT_EQ(-2.0f, copy->GetSortingFudge());
    EXPECT_EQ(0.5f, copy->GetNormalDirection());
    EXPECT_EQ(0, copy->GetMesh(0).GetInstanceID());
    EXPECT_EQ(4242, copy->GetMesh(1).GetInstanceID());
}

TEST_F(ParticleSystemRendererTest, ConsistencyClampsTheNormalDirectionAndSizeLimit)
{
    struct Case
    {
        float normal, size;
        float expectedNormal, expectedSize;
    };
    // The normal direction is held to 0..1, so 1.7 becomes 1 and -0.2 becomes 0. The size limit
    // has only a lower bound: -1 becomes 0, while 2.0 stays although it is above one.
    const Case cases[] = {{1.7f, -1.0f, 1.0f, 0.0f}, {-0.2f, 0.3f, 0.0f, 0.3f}, {0.4f, 2.0f, 0.4f, 2.0f}};
    ParticleSystemRenderer* r = Get<ParticleSystemRenderer>(Make("renderer", {"ParticleSystemRenderer"}));
    for (const Case& c : cases)
    {
        r->SetNormalDirection(c.normal);
        r->SetMaxParticleSize(c.size);
        // The values are read after this call and not straight after the setters, so the test asks
        // for the clamp here and says nothing of the setters.
        r->CheckConsistency();
        EXPECT_EQ(c.expectedNormal, r->GetNormalDirection());
        EXPECT_EQ(c.expectedSize, r->GetMaxParticleSize());
    }
}

TEST_F(ParticleSystemRendererTest, ANewSystemBringsItsRendererAndOnlyASystemMakesItRenderable)
{
    GameObject* withSystem = Make("system", {"ParticleSystem"});
    // Only a ParticleSystem was asked for above, so finding a renderer here shows that adding the
    // system added it too.
    ParticleSystemRenderer* added = Get<ParticleSystemRenderer>(withSystem);
    ASSERT_NE(nullptr, added);
    added->UpdateSceneRegistration();
    EXPECT_TRUE(added->IsRenderable());

    ParticleSystemRenderer* alone = Get<ParticleSystemRenderer>(Make("alone", {"ParticleSystemRenderer"}));
    alone->UpdateSceneRegistration();
    EXPECT_FALSE(alone->IsRenderable());
}

TEST_F(ParticleSystemRendererTest, MeshesAreCachedFromTheFirstFreeSlotAndOnlyWithOneSubMesh)
{
    const Vector3f vertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // Builds a mesh over the four shared vertices and gives the same index list to each sub-mesh,
    // so the list and the two-part mesh differ in nothing but the number of sub-meshes.
    auto mesh = [&](const std::vector<UInt16>& indices, int topology, UInt32 subMeshes) {
        Mesh* m = Object::Produce<Mesh>();
        m_Made.push_back(m->GetInstanceID());
        m->SetVertices(vertices, 4);
        m->SetSubMeshCount(subMeshes);
        for (UInt32 k = 0; k < subMeshes; ++k)
            EXPECT_TRUE(m->SetIndices(indices.data(), UInt32(indices.size()), k, topology, 1));
        return m;
    };
    Mesh* list = mesh({0, 1, 2}, kTopologyTriangles, 1);
    Mesh* two = mesh({0, 1, 2}, kTopologyTriangles, 2);
    // A strip whose first triangle is degenerate: one triangle is left.
    Mesh* strip = mesh({0, 0, 1, 2}, kTopologyTriangleStrip, 1);
    ParticleSystemRenderer* renderer = Get<ParticleSystemRenderer>(Make("renderer", {"ParticleSystemRenderer"}));
    // Slot 0 is left empty and slot 2 gets the mesh that must be refused. The cache packs what is
    // left, so cached index 0 is slot 1 and cached index 1 is slot 3: cached indices are not slot
    // numbers.
    renderer->SetMesh(1, PPtr<Mesh>(list));
    renderer->SetMesh(2, PPtr<Mesh>(two));
    renderer->SetMesh(3, PPtr<Mesh>(strip));
    renderer->CacheMeshes();
    ASSERT_EQ(2, renderer->GetCachedMeshCount());
    EXPECT_EQ(list, renderer->GetCachedMesh(0)) << "the second slot's mesh comes first";
    EXPECT_EQ(strip, renderer->GetCachedMesh(1)) << "a mesh of two sub-meshes is never used";
    EXPECT_EQ(3u, renderer->GetCachedMeshIndices(0).size());
    ASSERT_EQ(3u, renderer->GetCachedMeshIndices(1).size());
    // The strip 0, 0, 1, 2 holds the triangles (0, 0, 1) and (0, 1, 2). The first has a repeated
    // corner and is dropped; the second is at an odd place, where a strip's winding is reversed,
    // so its first two indices are swapped to 1, 0, 2.
    const dynamic_array<UInt16>& triangle = renderer->GetCachedMeshIndices(1);
    // The strip's second triangle, its winding turned back.
    EXPECT_EQ(std::vector<UInt16>({1, 0, 2}), std::vector<UInt16>(triangle.begin(), triangle.end()));

    // A mesh of a file not loaded yet is loaded for the cache.
    static Mesh* (*makeList)() = nullptr;
    // The loader callback is a plain function pointer, so its lambda can capture nothing. These
    // statics carry the vertices and the maker to it.
    static const Vector3f* corners = vertices;
    makeList = [] {
        Mesh* m = Object::Produce<Mesh>(InstanceID(4242));
        m->SetVertices(corners, 4);
        const UInt16 indices[3] = {0, 1, 2};
        m->SetIndices(indices, 3, 0, kTopologyTriangles, 1);
        return m;
    };
    PersistentObjectCallbacks loader = {};
    // Answers for the one ID used below and gives null for any other, so a request for a different
    // object cannot produce a mesh by accident.
    loader.loadObject = [](InstanceID id) -> Object* { return id == 4242 ? makeList() : nullptr; };
    SetPersistentObjectCallbacks(&loader);
    renderer->SetMesh(0, PPtr<Mesh>(InstanceID(4242)));
    renderer->CacheMeshes();
    // The callback table is a local, so it is unhooked before the test ends. From here on the
    // lookup can find only what CacheMeshes has already brought into memory.
    SetPersistentObjectCallbacks(nullptr);
    Object* loaded = LookUpObjectInIDMap(4242);
    ASSERT_NE(nullptr, loaded);
    m_Made.push_back(loaded->GetInstanceID());
    // Three and not five: caching again rebuilds the list instead of adding to it. With slot 0 now
    // filled, the loaded mesh moves to the front.
    ASSERT_EQ(3, renderer->GetCachedMeshCount());
    EXPECT_EQ(loaded, renderer->GetCachedMesh(0));
    EXPECT_EQ(3u, renderer->GetCachedMeshIndices(0).size());
}

// Runs the draw paths against a recording device, so tests can count draw calls, read the
// statistics and look at the bytes of the last chunk without a real graphics device.
class ParticleSystemBatchDrawTest : public ParticleSystemFixture
{
protected:
    void SetUp() override
    {
        ParticleSystemFixture::SetUp();
        SetGfxDevice(new GfxDeviceRecording());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the fixture clears up while the device still exists, and only then
        // is the device destroyed.
        ParticleSystemFixture::TearDown();
        DestroyGfxDevice();
    }
    // A renderer whose system holds n particles at rest.
    ParticleSystemRenderer* RendererWith(size_t n)
    {
        ParticleSystem* system = MakeSystem("batched", 0.0f);
        // The particles are written straight into the system's storage, so the count is exactly n
        // and no emission or simulation step has a part in it.
        ParticleSystemParticles& p = system->GetParticlesStorage();
        p.Resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            p.position[i] = Vector3f(float(i % 7), 0, -10);
            p.velocity[i] = p.animatedVelocity[i] = Vector3f(0, 0, 0);
            p.rotation[i] = 0.0f;
            p.size[i] = 1.0f;
            p.color[i] = ColorRGBA32(1, 2, 3, 4);
            p.randomSeed[i] = UInt32(i);
            p.lifetime[i] = p.startLifetime[i] = 1.0f;
        }
        return Get<ParticleSystemRenderer>(system->GetGameObjectPtr());
    }
};

TEST_F(ParticleSystemBatchDrawTest, RenderersShareAChunkUpToItsParticlesAndALargeOneDrawsInChunks)
{
    GfxDeviceRecording& device = static_cast<GfxDeviceRecording&>(GetGfxDevice());
    ChannelBinding channels;
    struct Case
    {
        // Each particle becomes a quad of four vertices. In the first case 3000 + 2000 = 5000
        // particles give 20000 vertices and the last 1000 give 4000; in the second, 6000 splits
        // into 5333 and 667, giving 21332 and 2668, and 10 more give 40.
        std::vector<size_t> counts;
        std::vector<int> drawnVertices; // per draw, in order
        // Only groups of two or more renderers count here. A large renderer drawn in several
        // chunks is still one renderer, so it adds nothing to either number.
        int batches, batchedObjects;
    } cases[] = {
        // 3000 and 2000 in one chunk, 1000 alone; only the shared one counts as a batch.
        {{3000, 2000, 1000}, {20000, 4000}, 1, 2},
        // 6000 alone in chunks of at most 5333; its neighbour starts a group of its own.
        {{6000, 10}, {21332, 2668, 40}, 0, 0},
        // A renderer without particles joins the group (and its count) and draws nothing.
        {{0, 5}, {20}, 1, 2},
    };
    for (const Case& c : cases)
    {
        std::vector<BatchInstanceData> instances(c.counts.size());
        for (size_t i = 0; i < c.counts.size(); ++i)
            instances[i].renderer = RendererWith(c.counts[i]);
        // The device is shared by the cases, so the log that Count searches and the counters both
        // start afresh for each one.
        device.log.clear();
        device.GetStats().ClearCounters();
        const int before = device.GetStats().vertices;
        ParticleSystemRenderer::RenderBatch(instances.data(), instances.size(), channels);
        EXPECT_EQ(int(c.drawnVertices.size()), device.Count("Draw(")) << c.counts.size() << " renderers";
        int total = 0;
        for (int v : c.drawnVertices)
            total += v;
        EXPECT_EQ(total, device.GetStats().vertices - before);
        EXPECT_EQ(c.batches, device.GetStats().batches);
        EXPECT_EQ(c.batchedObjects, device.GetStats().batchedObjects);
        // The device keeps the vertices of the latest chunk only, so the size is compared with the
        // last draw and not with the total.
        EXPECT_EQ(size_t(c.drawnVertices.back()) * sizeof(ParticleSystemQuadVertex),
                  device.lastChunkVertices.size());
        // Destroys the whole object, system included, so that no renderer of this case lives on
        // into the next. The instance holds a base pointer, hence the cast.
        for (const BatchInstanceData& instance : instances)
            DestroyObjectImmediate(static_cast<ParticleSystemRenderer*>(instance.renderer)->GetGameObjectPtr(), true);
    }
}

// A mesh renderer between two quad renderers must not split their group: it draws when added,
// while the quads wait for the flush and still go out together.
TEST_F(ParticleSystemBatchDrawTest, AMeshModeRendererDrawsAtOnceBetweenBatchedOnes)
{
    Mesh* mesh = Object::Produce<Mesh>();
    m_Made.push_back(mesh->GetInstanceID());
    const Vector3f vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(vertices, 3);
    const UInt16 indices[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(indices, 3, 0, kTopologyTriangles, 1));
    ParticleSystemRenderer* first = RendererWith(5);
    ParticleSystemRenderer* meshes = RendererWith(2);
    meshes->SetRenderMode(kParticleSystemMesh);
    meshes->SetMesh(0, PPtr<Mesh>(mesh));
    // The cache is filled by hand after the slot is set, as in the other mesh tests, since
    // changing the slot and caching the mesh are separate steps.
    meshes->CacheMeshes();
    ParticleSystemRenderer* last = RendererWith(5);
    GfxDeviceRecording& device = static_cast<GfxDeviceRecording&>(GetGfxDevice());
    device.GetStats().ClearCounters();
    ChannelBinding channels;
    channels.targetMask = 1u << kVertexCompVertex;
    Matrix4x4f identity;
    identity.SetIdentity();
    BatchRenderer batch;
    batch.Add(first, 0, &channels, identity, 0);
    EXPECT_EQ(0, device.Count("Draw("));
    batch.Add(meshes, 0, &channels, identity, 0);
    EXPECT_EQ(1, device.Count("Draw(")) << "the mesh copies are drawn as they are added";
    // Two copies of three vertices make six, at 24 bytes each: 12 for the position, 4 for the
    // colour and 8 for the uv.
    EXPECT_EQ(6u * 24, device.lastChunkVertices.size()) << "two copies of the triangle";
    batch.Add(last, 0, &channels, identity, 0);
    EXPECT_EQ(1, device.Count("Draw("));
    batch.Flush();
    EXPECT_EQ(2, device.Count("Draw("));
    // Five particles from each side of the mesh renderer make ten quads, or 40 vertices, in one
    // chunk.
    EXPECT_EQ(40u * sizeof(ParticleSystemQuadVertex), device.lastChunkVertices.size()) << "both quad renderers";
    EXPECT_EQ(1, device.GetStats().batches);
    EXPECT_EQ(2, device.GetStats().batchedObjects);
}

TEST_F(ParticleSystemBatchDrawTest, MeshCopiesWriteTheChannelsThePassUsesAndTintByTheVertexColours)
{
    Mesh* mesh = Object::Produce<Mesh>();
    m_Made.push_back(mesh->GetInstanceID());
    const Vector3f vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vector3f normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const Vector4f tangents[3] = {{1, 0, 0, -1}, {1, 0, 0, -1}, {1, 0, 0, -1}};
    // The tint adds one to the vertex colour before multiplying, so 255, 127 and 0 become 256, 128
    // and 1: exactly the whole, exactly half, and a share that rounds down to nothing.
    const ColorRGBA32 colours[3] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(127, 127, 127, 127),
                                    ColorRGBA32(0, 0, 0, 0)};
    mesh->SetVertices(vertices, 3);
    mesh->SetNormals(normals, 3);
    mesh->SetTangents(tangents, 3);
    mesh->SetColors32(colours, 3);
    const UInt16 indices[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(indices, 3, 0, kTopologyTriangles, 1));
    ParticleSystemRenderer* renderer = RendererWith(2);
    ParticleSystem* system = renderer->GetRootSystem();
    ParticleSystemParticles& p = system->GetParticlesStorage();
    p.color[0] = p.color[1] = ColorRGBA32(200, 200, 200, 200);
    p.size[0] = p.size[1] = 2.0f;
    renderer->SetRenderMode(kParticleSystemMesh);
    renderer->SetMesh(0, PPtr<Mesh>(mesh));
    renderer->CacheMeshes();
    GfxDeviceRecording& device = static_cast<GfxDeviceRecording&>(GetGfxDevice());
    // Position, colour and uv always; normals for passes with normals or
    // tangents; tangents only with tangents.
    struct Case
    {
        const char* pass;
        uint32_t sourceMask;
        // The base is 24 bytes. A normal adds 12 for 36, and a tangent adds 16 more for 52. Asking
        // for tangents alone also gives 52, because the normal comes along with them.
        size_t stride;
    } cases[] = {
        {"plain", 0, 24},
        {"normals", 1u << kShaderChannelNormal, 36},
        {"tangents", 1u << kShaderChannelTangent, 52},
        {"both", (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent), 52},
    };
    for (const Case& c : cases)
    {
        ChannelBinding channels;
        channels.sourceMask = c.sourceMask;
        renderer->Render(0, channels);
        // Stops the test on a wrong size, since the reads below step through the bytes by this
        // stride.
        ASSERT_EQ(6 * c.stride, device.lastChunkVertices.size()) << c.pass;
        // The second copy's indices are moved up by the three vertices of the first, so both
        // copies can share one draw.
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5}), device.lastChunkIndices) << c.pass;
        const uint8_t* bytes = device.lastChunkVertices.data();
        // A normal sits between position and colour, so the colour starts after 12 bytes without
        // one and after 24 with one.
        const size_t colourAt = c.stride == 24 ? 12 : 24;
        // (200 x (vertex + 1)) >> 8 per channel: 200, 100 and 0.
        EXPECT_EQ(200, bytes[colourAt]) << c.pass;
        EXPECT_EQ(100, bytes[c.stride + colourAt]) << c.pass;
        EXPECT_EQ(0, bytes[2 * c.stride + colourAt]) << c.pass;
        // The copy is scaled by the particle's size about its position.
        Vector3f second;
        // The mesh's second vertex is (1, 0, 0), so a particle of size 2 puts it 2 units to the
        // right of the particle's position.
        memcpy(&second, bytes + c.stride, sizeof(second));
        EXPECT_NEAR(2.0f, second.x - p.position[0].x, 1e-5f) << c.pass;
    }
}

TEST(ParticleSystemQuads, BillboardCornersTurnWithTheRotation)
{
    Matrix4x4f view;
    view.SetIdentity();
    // Size 2 means a half width of 1 about (1, 2), so x runs from 0 to 2 and y from 1 to 3. The
    // corners go clockwise from the upper left.
    ParticleSystemParticles p = MakeParticles({Vector3f(1, 2, -10)}, 2.0f);
    ParticleSystemQuadVertex v[4];
    Quads(kParticleSystemBillboard, view, p, v);
    const Vector3f square[4] = {{0, 3, -10}, {2, 3, -10}, {2, 1, -10}, {0, 1, -10}};
    for (int k = 0; k < 4; ++k)
        ExpectNear(square[k], v[k].position, "billboard", k);
    EXPECT_EQ(0.0f, v[0].uv.x);
    EXPECT_EQ(1.0f, v[0].uv.y);
    // The tangent's x and y carry a second uv, used for the next tile of a texture sheet. Without
    // a sheet it is the same as the first.
    EXPECT_EQ(0.0f, v[0].tangent.x);
    EXPECT_EQ(1.0f, v[0].tangent.y);
    // A quarter turn moves corner 0 to where corner 1 was: clockwise on screen.
    p.rotation[0] = 1.5707963f;
    Quads(kParticleSystemBillboard, view, p, v);
    ExpectNear(square[1], v[0].position, "turned billboard", 0);
    ExpectNear(square[2], v[1].position, "turned billboard", 1);
}

TEST(ParticleSystemQuads, NormalsBendFromTheQuadToTheCameraByTheNormalDirection)
{
    // theta = direction x 90 degrees; N0 = sin(theta) toward the camera, and
    // each corner bends by cos(theta) along its offset (by 1/sqrt 2 more for
    // billboards, whose offsets are diagonals). Identity view: the camera
    // looks down -z, right is x, up is y.
    Matrix4x4f view;
    view.SetIdentity();
    struct Case
    {
        int mode;
        // At 0.5 the angle is 45 degrees: 0.7071 points toward the camera, and the bend is 0.7071
        // x 0.7071 = 0.5 along each screen axis, giving (-0.5, 0.5, 0.7071) at the upper left.
        float direction;
        Vector3f corner0, corner2;
    } cases[] = {
        {kParticleSystemBillboard, 1.0f, {0, 0, 1}, {0, 0, 1}},
        {kParticleSystemBillboard, 0.0f, {-0.70710677f, 0.70710677f, 0}, {0.70710677f, -0.70710677f, 0}},
        {kParticleSystemBillboard, 0.5f, {-0.5f, 0.5f, 0.70710677f}, {0.5f, -0.5f, 0.70710677f}},
        // Stretched along +x at (0, 0, -10): its side is -y, full bend.
        {kParticleSystemStretched, 0.0f, {0, -1, 0}, {0, 1, 0}},
        {kParticleSystemStretched, 1.0f, {0, 0, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        ParticleSystemParticles p = MakeParticles({Vector3f(0, 0, -10)}, 1.0f);
        p.velocity[0] = Vector3f(1, 0, 0);
        ParticleSystemQuadSettings settings;
        settings.normalDirection = c.direction;
        ParticleSystemQuadVertex v[4];
        Quads(c.mode, view, p, v, settings);
        // Corners 0 and 2 lie opposite each other, so their bends must mirror while the part
        // toward the camera stays the same.
        ExpectNear(c.corner0, v[0].normal, "normal", 0);
        ExpectNear(c.corner2, v[2].normal, "normal", 2);
    }
}

TEST(ParticleSystemQuads, HorizontalQuadsLieInTheWorldPlane)
{
    Matrix4x4f view;
    view.SetIdentity();
    // Each corner lies half the size from the centre along an axis, so size 2 gives a diamond
    // whose diagonals, not its sides, are 2 long. With an identity view, world and view positions
    // agree and can be compared directly.
    ParticleSystemParticles p = MakeParticles({Vector3f(0, 0, -10)}, 2.0f);
    ParticleSystemQuadVertex v[4];
    Quads(kParticleSystemHorizontal, view, p, v);
    // Corner 0 at p - (world x) h; the others along world z and back.
    const Vector3f corners[4] = {{-1, 0, -10}, {0, 0, -9}, {1, 0, -10}, {0, 0, -11}};
    for (int k = 0; k < 4; ++k)
    {
        ExpectNear(corners[k], v[k].position, "horizontal", k);
        // Camera-facing normals of a horizontal quad point up (world y).
        EXPECT_NEAR(0.0f, v[k].normal.x, 1e-4f);
        EXPECT_NEAR(1.0f, v[k].normal.y, 1e-4f);
    }
}

TEST(ParticleSystemQuads, VerticalQuadsFaceTheCameraAtEveryYaw)
{
    for (float yaw : {0.0f, 45.0f, 90.0f, 200.0f})
    {
        const Matrix4x4f view = YawView(yaw);
        Matrix4x4f cameraToWorld;
        InvertAffineMatrix4x4(view, cameraToWorld);
        // A particle 10 units in front of the camera.
        const Vector3f ahead = cameraToWorld.MultiplyVector3(Vector3f(0, 0, -10));
        // The particle is placed in world space, but the vertices come out in view space. At each
        // yaw it must therefore land at a depth of -10 again.
        ParticleSystemParticles p = MakeParticles({ahead}, 2.0f);
        ParticleSystemQuadVertex v[4];
        Quads(kParticleSystemVertical, view, p, v);
        // Equal depth at all four corners is what makes the quad face-on; a quad turned away from
        // the camera would have nearer and farther corners.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(-10.0f, v[k].position.z, 1e-4f) << "yaw " << yaw << " corner " << k;
        // Corner 0 lies on the camera's right, corner 1 above.
        EXPECT_NEAR(1.0f, v[0].position.x, 1e-4f) << "yaw " << yaw;
        EXPECT_NEAR(1.0f, v[1].position.y, 1e-4f) << "yaw " << yaw;
        // Face-on quads with normals straight toward the camera in world space.
        const Vector3f back = cameraToWorld.MultiplyVector3(Vector3f(0, 0, 1));
        ParticleSystemQuadSettings facing;
        facing.normalDirection = 1.0f;
        // Positions are in view space but normals are in world space, so the camera's backward
        // axis is turned into world space before it is compared with the normal.
        Quads(kParticleSystemVertical, view, p, v, facing);
        EXPECT_NEAR(1.0f, std::fabs(Dot(back, v[0].normal)), 1e-4f) << "yaw " << yaw;
    }
    // Pitching keeps the camera's right axis horizontal; rolled on its side
    // it has no horizontal part left and the quads degenerate.
    Matrix4x4f down;
    down.SetTranslationRotation(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(1, 0, 0), -1.5707963f));
    // The function takes the camera's placement, not the view matrix. Pitching about x leaves the
    // right axis at (1, 0, 0), so its horizontal part keeps its full length even when looking
    // straight down.
    EXPECT_NEAR(1.0f, Magnitude(VerticalQuadAxis(down)), 1e-4f);
    Matrix4x4f rolled;
    rolled.SetTranslationRotation(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707963f));
    // Must be exactly zero. A quarter turn in floats may leave a tiny horizontal rest, and scaling
    // that up to unit length would give the quads an arbitrary direction.
    EXPECT_EQ(0.0f, Magnitude(VerticalQuadAxis(rolled)));
}

TEST(ParticleSystemQuads, StretchedQuadsReachBackAlongTheVelocity)
{
    Matrix4x4f view;
    view.SetIdentity();
    ParticleSystemParticles p = MakeParticles({Vector3f(1, 0, -10)}, 1.0f);
    p.velocity[0] = Vector3f(0, 0, -5);
    ParticleSystemQuadSettings s;
    s.velocityScale = 0.1f;
    // The velocity scale adds length in step with speed, while the length scale is divided by the
    // speed and so adds a fixed length: 0.1 x 5 + 2 = 2.5 here.
    s.lengthScale = 2.0f;
    ParticleSystemQuadVertex v[4];
    Quads(kParticleSystemStretched, view, p, v, s);
    // tail = p - v (0.1 + 2 / 5) = p + (0, 0, 2.5)
    EXPECT_NEAR(-10.0f, v[0].position.z, 1e-4f);
    EXPECT_NEAR(-7.5f, v[1].position.z, 1e-4f);
    EXPECT_NEAR(-7.5f, v[2].position.z, 1e-4f);
    EXPECT_NEAR(-10.0f, v[3].position.z, 1e-4f);
    // At rest the quad has no length.
    p.velocity[0] = Vector3f(0, 0, 0);
    // The length scale divides by the speed, so a speed of zero needs its own handling; the tail
    // must fall on the particle instead of becoming infinite or undefined.
    Quads(kParticleSystemStretched, view, p, v, s);
    ExpectNear(v[0].position, v[1].position, "resting", 1);
}

TEST(ParticleSystemQuads, SheetTilesAndTheSizeLimit)
{
    Matrix4x4f view;
    view.SetIdentity();
    // At a depth of -10 the limit set below is -0.2 x -10 = 2, half this size, so the quad must
    // come out 2 wide and not 4.
    ParticleSystemParticles p = MakeParticles({Vector3f(0, 0, -10)}, 4.0f);
    ParticleDrawValues values = ValuesOf(p);
    values.frame.resize_uninitialized(1);
    values.frame[0] = 0.3f;
    values.hasFrames = true;
    ParticleSystemQuadSettings s;
    ParticleSystemQuadConstants c;
    SetupQuadAxes(c, s, view);
    // The sheet and limit constants are set by hand after the axes are set up, which is why this
    // test calls the writer itself and does not go through Quads.
    c.hasSheet = true;
    c.tilesX = 4;
    c.tilesY = 2;
    // A perspective camera whose far plane (100) is 200 wide, limit 0.1: 2 wide.
    c.kDepth = -(200.0f * 0.1f) / 100.0f;
    ParticleSystemQuadVertex v[4];
    WriteParticleQuads(v, c, s, p, values, 0, 1);
    // fr = 2.4: tile 2 (column 2, row 0), the next tile 3, blend 0.4.
    EXPECT_NEAR(0.5f, v[0].uv.x, 1e-5f);
    // Rows count from the top of the texture, so row 0 of two covers v from 1 down to 0.5.
    EXPECT_NEAR(1.0f, v[0].uv.y, 1e-5f);
    EXPECT_NEAR(0.5f, v[3].uv.y, 1e-5f);
    // The next tile is column 3 of 4, so its left edge is at 0.75; the blend toward it is the
    // fraction left over from the frame position.
    EXPECT_NEAR(0.75f, v[0].tangent.x, 1e-5f);
    EXPECT_NEAR(0.4f, v[0].tangent.z, 1e-5f);
    EXPECT_NEAR(2.0f, v[1].position.x - v[0].position.x, 1e-4f);
    // The last tile blends toward the row below the sheet.
    values.frame[0] = 0.99f;
    // 0.99 x 8 = 7.92 picks tile 7, the last one. The next tile, 8, falls in a third row, whose v
    // values lie below zero.
    WriteParticleQuads(v, c, s, p, values, 0, 1);
    EXPECT_LT(v[3].tangent.y, 0.0f);
}

TEST(ParticleSystemSort, OrdersByDepthAndAgeInEveryArray)
{
    Matrix4x4f view;
    view.SetIdentity();
    ParticleSystemParticles p = MakeParticles({Vector3f(0, 0, -1), Vector3f(0, 0, -10), Vector3f(0, 0, -5)});
    ParticleDrawValues values = ValuesOf(p);
    // Gives each particle a different size, so the draw values show whether they moved together
    // with the particles.
    for (size_t i = 0; i < 3; ++i)
        values.size[i] = float(i);
    // Farthest first, which with a camera looking down -z means rising z. Original indices 1, 2, 0
    // are the expected order, seen in the seeds and in the sizes alike.
    ParticleSystemRenderer::SortParticles(view, p, kParticleSortByDepth, &values);
    EXPECT_EQ(-10.0f, p.position[0].z);
    EXPECT_EQ(-5.0f, p.position[1].z);
    EXPECT_EQ(-1.0f, p.position[2].z);
    EXPECT_EQ(1u, p.randomSeed[0]);
    EXPECT_EQ(1.0f, values.size[0]);
    EXPECT_EQ(2.0f, values.size[1]);

    // Ages 2.0 and 0.1: youngest first, then oldest first.
    p.lifetime[0] = 0.9f;
    p.startLifetime[0] = 1.0f;
    p.lifetime[1] = 1.0f;
    p.startLifetime[1] = 3.0f;
    p.lifetime[2] = 0.5f;
    p.startLifetime[2] = 1.0f;
    // Lifetime is the time left, so age is startLifetime minus lifetime: 0.1, 2.0 and 0.5 for the
    // three. Sorting by the time left alone (0.9, 1.0, 0.5) would give a different order. The draw
    // values are optional and left out here.
    ParticleSystemRenderer::SortParticles(view, p, kParticleSortYoungestFirst, nullptr);
    EXPECT_NEAR(0.1f, p.startLifetime[0] - p.lifetime[0], 1e-6f);
    EXPECT_NEAR(2.0f, p.startLifetime[2] - p.lifetime[2], 1e-6f);
    ParticleSystemRenderer::SortParticles(view, p, kParticleSortOldestFirst, nullptr);
    EXPECT_NEAR(2.0f, p.startLifetime[0] - p.lifetime[0], 1e-6f);
}

TEST(ParticleSystemSort, LargeStoresSortOffTheStackToo)
{
    // 248 is the largest count whose keys stay on the stack. The 1000 particles below are well
    // past it, so they take the other path.
    EXPECT_TRUE(ParticleSystemRenderer::SortKeysFitOnStack(248));
    EXPECT_FALSE(ParticleSystemRenderer::SortKeysFitOnStack(249));
    std::vector<Vector3f> positions;
    // 7919 shares no factor with 1000, so the products modulo 1000 reach each value from 0 to 999
    // once. The depths are thus a fixed shuffle of -1 to -1000 without ties.
    for (int i = 0; i < 1000; ++i)
        positions.push_back(Vector3f(0, 0, -float((i * 7919) % 1000) - 1.0f));
    ParticleSystemParticles p = MakeParticles(positions);
    Matrix4x4f view;
    view.SetIdentity();
    ParticleSystemRenderer::SortParticles(view, p, kParticleSortByDepth, nullptr);
    for (size_t i = 1; i < p.GetParticleCount(); ++i)
        ASSERT_LE(p.position[i - 1].z, p.position[i].z) << i;
}

TEST(ParticleSystemBatch, GroupsRenderersWithinOneChunk)
{
    dynamic_array<size_t> starts;
    const size_t three[] = {3000, 2000, 1000};
    // The result holds the index of the first renderer in each group. 3000 + 2000 = 5000 fits in a
    // chunk, but another 1000 would pass the 5333 particles it can hold, so renderer 2 starts a
    // new group.
    ParticleSystemRenderer::GroupBatch(three, 3, starts);
    ASSERT_EQ(2u, starts.size());
    EXPECT_EQ(0u, starts[0]);
    EXPECT_EQ(2u, starts[1]);
    // A large renderer forms a group of its own; empty ones join the current.
    const size_t mixed[] = {100, 6000, 0, 200};
    ParticleSystemRenderer::GroupBatch(mixed, 4, starts);
    // Three entries and not five, as the array from the first call is replaced. The empty renderer
    // 2 joins the group of the large one, so the next group starts at 3.
    ASSERT_EQ(3u, starts.size());
    EXPECT_EQ(1u, starts[1]);
    EXPECT_EQ(3u, starts[2]);
}

TEST_F(ParticleSystemRendererTest, DrawsChildSystemsWithoutARendererOfTheirOwn)
{
    GameObject* root = Make("root", {"ParticleSystem"});
    GameObject* child = Make("child", {"ParticleSystem"}, Vector3f(0, 0, 0), root);
    // A new system brings a renderer with it, so it has to be removed before the child can count
    // as one without its own.
    DestroyObjectImmediate(Get<ParticleSystemRenderer>(child), true);
    GameObject* owned = Make("owned", {"ParticleSystem"}, Vector3f(0, 0, 0), root);
    for (GameObject* go : {root, child, owned})
        ASSERT_NE(nullptr, Get<ParticleSystem>(go));
    Get<ParticleSystem>(root)->Emit(3);
    Get<ParticleSystem>(child)->Emit(2);
    Get<ParticleSystem>(owned)->Emit(7);
    ParticleSystemRenderer* renderer = Get<ParticleSystemRenderer>(root);
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(nullptr, Get<ParticleSystemRenderer>(child));
    // The root's 3 and the child's 2. The 7 of the system with its own renderer are left out, or
    // they would be drawn twice.
    EXPECT_EQ(5u, renderer->CountHierarchyParticles(*Get<ParticleSystem>(root)));
    EXPECT_EQ(7u, Get<ParticleSystemRenderer>(owned)->CountHierarchyParticles(*Get<ParticleSystem>(owned)));
}

TEST(ParticleSystemMeshes, AChunkClosesBeforeAMeshWouldPassSixteenBitIndices)
{
    // Meshes of 30000 vertices: two fit (60000); the third would reach
    // 90000 and starts the next chunk.
    const UInt32 vertices[] = {30000, 30000, 30000, 5536, 10};
    const UInt32 indices[] = {300, 300, 300, 30, 30};
    uint32_t v = 0, i = 0;
    // Returns the index one past the chunk's last particle, and sets the last two arguments to the
    // chunk's vertex and index totals.
    EXPECT_EQ(2u, ParticleSystemRenderer::NextMeshChunkEnd(vertices, indices, 0, 5, v, i));
    EXPECT_EQ(60000u, v);
    EXPECT_EQ(600u, i);
    // 30000 + 5536 = 35536 fits; exactly 65536 would too.
    EXPECT_EQ(5u, ParticleSystemRenderer::NextMeshChunkEnd(vertices, indices, 2, 5, v, i));
    // 30000 + 5536 + 10. The totals start again for each chunk, and the 60000 of the call before
    // are not carried over.
    EXPECT_EQ(35546u, v);
    // Sixteen-bit indices run from 0 to 65535, so exactly 65536 vertices can still be addressed
    // and only the one after them must wait for the next chunk.
    const UInt32 exact[] = {60000, 5536, 1};
    EXPECT_EQ(2u, ParticleSystemRenderer::NextMeshChunkEnd(exact, indices, 0, 3, v, i));
    EXPECT_EQ(65536u, v);
    // The index limit is tested before each particle.
    const UInt32 few[] = {3, 3, 3};
    const UInt32 many[] = {31998, 6, 6};
    // At 31998 indices the second particle is still let in, which brings the total to 32004; that
    // stops the third. A chunk can therefore end somewhat above the index limit, by at most one
    // mesh.
    EXPECT_EQ(2u, ParticleSystemRenderer::NextMeshChunkEnd(few, many, 0, 3, v, i));
}

TEST(ParticleSystemMeshes, ASeedPicksTheSameMeshEveryTime)
{
    int counts[2] = {0, 0};
    for (UInt32 seed = 0; seed < 2000; ++seed)
    {
        const int k = ParticleSystemRenderer::ChooseParticleMesh(seed, 2);
        ASSERT_TRUE(k == 0 || k == 1);
        // Asked twice for the same seed, so a choice that depended on earlier calls would show up.
        // A particle must keep its mesh from frame to frame.
        EXPECT_EQ(k, ParticleSystemRenderer::ChooseParticleMesh(seed, 2));
        // Random values up to one half pick the first mesh.
        const float r = RandomValueFromSeed(seed + 0xBC524E5Fu);
        // Works out the choice independently from the same offset seed. The boundary itself
        // belongs to the first mesh.
        EXPECT_EQ(r <= 0.5f ? 0 : 1, k) << seed;
        ++counts[k];
    }
    // An even split would be about 1000 each. The seeds are fixed, so the counts are the same on
    // each run and the margin cannot make the test fail at random.
    EXPECT_GT(counts[0], 800);
    EXPECT_GT(counts[1], 800);
    // With a single mesh the index must be 0 whatever the seed.
    EXPECT_EQ(0, ParticleSystemRenderer::ChooseParticleMesh(12345, 1));
}

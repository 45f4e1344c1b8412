/*
 * Follows a mesh from the MeshFilter that holds it, through the MeshRenderer that caches it, to
 * the draws a counting device records. The early tests cover how the renderer gets its mesh, when
 * it swaps in a copy for a scaled transform, and what happens when the mesh is deleted. The later
 * ones cover which meshes may be batched and a whole run through DrawInstances, where small
 * meshes, a large one and submeshes of a shared mesh take different paths. Batched meshes are left
 * with a fence that a later change to their vertices has to wait for.
 */
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferNameConversions.h"

using Tavro::GameObject;
using Tavro::MeshFilter;
using Tavro::MeshRenderer;
using Tavro::Transform;

namespace
{
class MeshRendererTest : public MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        // Static, because its address is handed over and has to stay valid after SetUp returns.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
    }
    void TearDown() override
    {
        // Game objects go before the base fixture is torn down, so their components are destroyed
        // while what the base set up is still there.
        for (GameObject* go : m_Objects)
            DestroyObjectImmediate(go, false);
        MeshFixture::TearDown();
    }

    // The component names end with a null pointer, which marks the end of the array. The object is
    // destroyed in TearDown, so a test must not destroy it itself.
    GameObject* Make(const char* const* components)
    {
        GameObject* go = CreateGameObjectWithComponents("Tile", components);
        m_Objects.push_back(go);
        return go;
    }

    std::vector<GameObject*> m_Objects;
};
} // namespace

TEST_F(MeshRendererTest, TheFilterHandsItsMeshToARendererAddedLater)
{
    const char* const filterOnly[] = {"Transform", "MeshFilter", nullptr};
    GameObject* go = Make(filterOnly);
    Mesh* mesh = NewQuad(0);
    MeshFilter* filter = go->QueryComponent<MeshFilter>();
    // The mesh is set while the object has no renderer, so a renderer added afterwards has to
    // fetch it from the filter.
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    std::string error;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponentByName(*go, "MeshRenderer", &error));
    ASSERT_NE(nullptr, renderer) << error;
    EXPECT_EQ(mesh, renderer->GetCachedMesh());
    int users = 0;
    // Each match adds 1, so a renderer listed twice as a user would give 2 and fail just as a
    // missing one would.
    for (Mesh::UserList::iterator it = mesh->GetUsers().begin(); it != mesh->GetUsers().end(); ++it)
        users += it->GetData() == renderer;
    EXPECT_EQ(1, users);
    // The transform was left at its defaults, so world and local bounds coincide.
    EXPECT_EQ(mesh->GetLocalAABB(), renderer->GetWorldAABB());
}

TEST_F(MeshRendererTest, OlderDataNamesOfTheFiltersMeshAreAccepted)
{
    // Data that holds m_LodMesh as a PPtr<LodMesh> differs from the current field in both name and
    // type, so both checks have to pass for it to load.
    EXPECT_TRUE(IsAllowedFieldRename("MeshFilter", "m_LodMesh", "m_Mesh"));
    EXPECT_TRUE(IsAllowedTypeConversion("PPtr<LodMesh>", "PPtr<Mesh>"));
}

TEST_F(MeshRendererTest, OwnedMeshIsAPrivateCopyMadeOnce)
{
    const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
    GameObject* go = Make(components);
    Mesh* shared = NewQuad(0);
    shared->SetName("Quad");
    MeshFilter* filter = go->QueryComponent<MeshFilter>();
    filter->SetSharedMesh(PPtr<Mesh>(shared));
    // The first call copies the shared mesh, adds " Instance" to its name and passes the copy on
    // to the renderer. Later calls return that same copy, so changes to it do not reach other
    // users of the shared mesh.
    Mesh* owned = filter->GetOwnedMesh();
    EXPECT_NE(shared, owned);
    EXPECT_STREQ("Quad Instance", owned->GetName());
    EXPECT_EQ(owned, filter->GetOwnedMesh());
    EXPECT_EQ(owned, go->QueryComponent<MeshRenderer>()->GetCachedMesh());
}

TEST_F(MeshRendererTest, NonUniformScaleDrawsARenormalisedCopy)
{
    const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
    GameObject* go = Make(components);
    Mesh* mesh = NewQuad(kVertexChannelMaskNormal);
    const Vector3f tilted[4] = {{0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}};
    mesh->SetNormals(tilted, 4);
    go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
    Transform* transform = go->QueryComponent<Transform>();
    // Dividing (0.6, 0, 0.8) by this scale gives (0.3, 0, 0.8), about 0.854 long, so a normal that
    // was not renormalised would fail the length check below.
    transform->SetLocalScale(Vector3f(2, 1, 1));
    Mesh* drawn = renderer->GetDrawMesh();
    ASSERT_NE(mesh, drawn);
    std::vector<Vector3f> normals(4);
    drawn->GetNormals(normals.data());
    EXPECT_NEAR(1.0f, Magnitude(normals[0]), 1e-5f);
    EXPECT_EQ(drawn, renderer->GetDrawMesh()) << "kept while the scale stays";
    transform->SetLocalScale(Vector3f(1, 1, 1));
    // At a uniform scale the shared mesh is drawn again and the copy is dropped rather than kept
    // for later.
    EXPECT_EQ(mesh, renderer->GetDrawMesh());
    EXPECT_FALSE(renderer->HasScaledMesh());

    // Batched after drawing scaled: the batch's geometry is drawn, never the
    // copy made for the object's own scale.
    transform->SetLocalScale(Vector3f(-1, 2, 1));
    ASSERT_NE(mesh, renderer->GetDrawMesh());
    // Giving the renderer a subset index marks it as part of a static batch. The scale of (-1, 2,
    // 1) still stands, yet it no longer calls for a copy.
    renderer->SetSubsetIndex(0, 0);
    EXPECT_EQ(mesh, renderer->GetDrawMesh());
    EXPECT_FALSE(renderer->HasScaledMesh());
    renderer->ClearSubsetIndices();
    // The scale goes back to one as well, because without the subset index a non-uniform scale
    // would bring the copy back.
    transform->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(mesh, renderer->GetDrawMesh());

    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    renderer->Render(0, binding);
    CountingVBO* vbo = static_cast<CountingVBO*>(mesh->GetVBO());
    ASSERT_NE(nullptr, vbo);
    // GetDrawMesh picks a mesh without drawing it, so the single Render above accounts for the one
    // draw, with the quad's 6 indices.
    ASSERT_EQ(1u, vbo->draws.size());
    EXPECT_EQ(6u, vbo->draws[0].second);
}

TEST_F(MeshRendererTest, ADeletedMeshLeavesTheRendererDrawingNothing)
{
    const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
    GameObject* go = Make(components);
    Mesh* mesh = NewQuad(0);
    go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
    // The renderer still has the mesh cached at this point. Destroying the mesh has to clear that
    // pointer, or the calls below would use freed memory.
    Object::DestroyAndFree(mesh);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    EXPECT_EQ(nullptr, renderer->GetDrawMesh());
    ChannelBinding binding;
    // Nothing is checked after this call: returning normally with no mesh to draw is the result
    // wanted.
    renderer->Render(0, binding);
}

TEST_F(MeshRendererTest, DynamicBatchingSizeTest)
{
    Mesh* quad = NewQuad(0);
    const UInt32 three = kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskUV0;
    // The vertex count is an argument of its own, so a four-vertex quad can stand in for any size.
    // The two refused sizes come to 301 * 3 = 903 and 226 * 4 = 904 channel values.
    EXPECT_TRUE(CanDynamicBatchMesh(*quad, three, 24));
    EXPECT_FALSE(CanDynamicBatchMesh(*quad, three, 301));
    EXPECT_FALSE(CanDynamicBatchMesh(*quad, three | kVertexChannelMaskColor, 226));
    quad->SetMeshCompression(1);
    // The same size and channels passed above, so the mesh's compression alone is the reason for
    // refusal.
    EXPECT_FALSE(CanDynamicBatchMesh(*quad, three, 24));
}

namespace
{
// Fence ids that can be told apart, and the fade vector each dynamic batch
// was drawn with.
class FencingDevice : public CountingDevice
{
public:
    // Ids from here count up from 1 and marks from 101, so a fence found on a mesh tells which of
    // the two calls it came from.
    uint32_t NextFenceId() override { return ++nextIds; }
    uint32_t MarkFence() override { return 100 + ++marks; }
    void WaitForFence(uint32_t fence) override { waited.push_back(fence); }
    void FlushDynamicBatch(int flags) override
    {
        // Read before the base class flushes, so it is the vector in force when the batch is
        // drawn.
        batchFades.push_back(GetLODFade());
        CountingDevice::FlushDynamicBatch(flags);
    }
    uint32_t nextIds = 0;
    uint32_t marks = 0;
    std::vector<uint32_t> waited;
    std::vector<Vector4f> batchFades;
};
} // namespace

TEST_F(MeshRendererTest, ARunKeepsTheFadeVectorOfItsSingleDrawsAndFencesWhatItBatched)
{
    DestroyGfxDevice();
    FencingDevice* device = new FencingDevice();
    // The fixture's first device has been destroyed, so its pointer must be moved to the new one.
    // This is done before any mesh exists, so no buffer belongs to the old device.
    m_Device = device;
    SetGfxDevice(device);

    const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
    auto makeRenderer = [&](Mesh* mesh) {
        GameObject* go = Make(components);
        go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
        renderer->SetMaterialCount(1);
        return renderer;
    };
    // Two small quads batch dynamically; a 301-vertex mesh is drawn alone;
    // two submeshes of one combined mesh batch statically.
    Mesh* quadA = NewQuad(0);
    Mesh* quadB = NewQuad(0);
    Mesh* big = NewMesh();
    std::vector<Vector3f> positions(301, Vector3f(0, 0, 0));
    big->SetVertices(positions.data(), positions.size());
    const UInt32 triangle[3] = {0, 1, 300};
    ASSERT_TRUE(big->SetIndices(triangle, 3, 0, kTopologyTriangles, 0));
    Mesh* combined = NewQuad(0);
    combined->SetSubMeshCount(2);
    const UInt32 halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int k = 0; k < 2; ++k)
        ASSERT_TRUE(combined->SetIndices(halves[k], 3, k, kTopologyTriangles, 0));
    MeshRenderer* staticA = makeRenderer(combined);
    MeshRenderer* staticB = makeRenderer(combined);
    // The subset index both marks a renderer as statically batched and picks its submesh, here 0
    // and 1 of the same mesh.
    staticA->SetSubsetIndex(0, 0);
    staticB->SetSubsetIndex(0, 1);
    // The order matters: the single draw follows the dynamic batch, so it shows whether the fade
    // vector was put back after the batch changed it.
    MeshRenderer* renderers[] = {makeRenderer(quadA), makeRenderer(quadB), makeRenderer(big), staticA, staticB};

    std::vector<BatchInstanceData> instances;
    for (MeshRenderer* renderer : renderers)
    {
        BatchInstanceData instance;
        instance.xform.SetIdentity();
        instance.renderer = renderer;
        instance.subMeshIndex = renderer->GetSubsetIndex(0);
        instances.push_back(instance);
    }
    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    // As the render loop leaves it: LOD fade 0.5, inverse scale 0.25.
    const Vector4f fade(0, 0, 0.5f, 0.25f);
    device->SetLODFade(fade);
    MeshRenderer::DrawInstances(instances.data(), instances.size(), binding);

    ASSERT_EQ(1u, device->batchFades.size());
    EXPECT_EQ(Vector4f(0, 0, 0.5f, 1), device->batchFades[0]) << "the batch's vertices carry their scale";
    CountingVBO* bigVBO = static_cast<CountingVBO*>(big->GetVBO());
    ASSERT_NE(nullptr, bigVBO);
    ASSERT_EQ(1u, bigVBO->drawFades.size());
    EXPECT_EQ(fade, bigVBO->drawFades[0]) << "a draw after the batch gets the run's own vector back";
    EXPECT_EQ(fade, device->GetLODFade());

    EXPECT_TRUE(quadA->HasPendingFence());
    // Both quads carry id 1, taken from NextFenceId, because they went into one batch.
    EXPECT_EQ(1u, quadA->GetPendingFence());
    EXPECT_EQ(1u, quadB->GetPendingFence());
    EXPECT_FALSE(big->HasPendingFence());
    // One mark for the dynamic batch and one for the static batch, 101 and 102. The mesh drawn
    // alone adds none.
    EXPECT_EQ(2u, device->marks);
    EXPECT_TRUE(combined->HasPendingFence());
    EXPECT_EQ(102u, combined->GetPendingFence()) << "the static batch's mark";

    // A change to a mesh a batch read waits on its fence first.
    positions.assign(4, Vector3f(1, 1, 1));
    quadA->SetVertices(positions.data(), 4);
    // Exactly one wait, on the quad's own fence. The fence is then cleared, so a second change
    // would not wait again.
    EXPECT_EQ(std::vector<uint32_t>{1u}, device->waited);
    EXPECT_FALSE(quadA->HasPendingFence());

    // No room in the streaming buffer: the two quads are drawn one by one
    // with the run's vector instead of vanishing for the frame.
    device->failChunkAcquire = true;
    MeshRenderer::DrawInstances(instances.data(), 2, binding);
    for (Mesh* quad : {quadA, quadB})
    {
        CountingVBO* vbo = static_cast<CountingVBO*>(quad->GetVBO());
        ASSERT_NE(nullptr, vbo);
        // In the first run the quads went through the dynamic batch, so this one draw in each
        // buffer comes from the fallback.
        ASSERT_EQ(1u, vbo->drawFades.size());
        EXPECT_EQ(fade, vbo->drawFades[0]);
    }
}

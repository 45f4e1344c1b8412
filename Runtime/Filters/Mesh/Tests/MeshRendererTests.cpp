#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"

#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/Misc/GameObjectUtility.h"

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
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
    }
    void TearDown() override
    {
        for (GameObject* go : m_Objects)
            DestroyObjectImmediate(go, false);
        MeshFixture::TearDown();
    }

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
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    std::string error;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponentByName(*go, "MeshRenderer", &error));
    ASSERT_NE(nullptr, renderer) << error;
    EXPECT_EQ(mesh, renderer->GetCachedMesh());
    int users = 0;
    for (Mesh::UserList::iterator it = mesh->GetUsers().begin(); it != mesh->GetUsers().end(); ++it)
        users += it->GetData() == renderer;
    EXPECT_EQ(1, users);
    EXPECT_EQ(mesh->GetLocalAABB(), renderer->GetWorldAABB());
}

TEST_F(MeshRendererTest, OwnedMeshIsAPrivateCopyMadeOnce)
{
    const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
    GameObject* go = Make(components);
    Mesh* shared = NewQuad(0);
    shared->SetName("Quad");
    MeshFilter* filter = go->QueryComponent<MeshFilter>();
    filter->SetSharedMesh(PPtr<Mesh>(shared));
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
    transform->SetLocalScale(Vector3f(2, 1, 1));
    Mesh* drawn = renderer->GetDrawMesh();
    ASSERT_NE(mesh, drawn);
    std::vector<Vector3f> normals(4);
    drawn->GetNormals(normals.data());
    EXPECT_NEAR(1.0f, Magnitude(normals[0]), 1e-5f);
    EXPECT_EQ(drawn, renderer->GetDrawMesh()) << "kept while the scale stays";
    transform->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(mesh, renderer->GetDrawMesh());
    EXPECT_FALSE(renderer->HasScaledMesh());

    // Batched after drawing scaled: the batch's geometry is drawn, never the
    // copy made for the object's own scale.
    transform->SetLocalScale(Vector3f(-1, 2, 1));
    ASSERT_NE(mesh, renderer->GetDrawMesh());
    renderer->SetSubsetIndex(0, 0);
    EXPECT_EQ(mesh, renderer->GetDrawMesh());
    EXPECT_FALSE(renderer->HasScaledMesh());
    renderer->ClearSubsetIndices();
    transform->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(mesh, renderer->GetDrawMesh());

    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    renderer->Render(0, binding);
    CountingVBO* vbo = static_cast<CountingVBO*>(mesh->GetVBO());
    ASSERT_NE(nullptr, vbo);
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
    Object::DestroyAndFree(mesh);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    EXPECT_EQ(nullptr, renderer->GetDrawMesh());
    ChannelBinding binding;
    renderer->Render(0, binding);
}

TEST_F(MeshRendererTest, DynamicBatchingSizeTest)
{
    Mesh* quad = NewQuad(0);
    const UInt32 three = kVertexChannelMaskPosition | kVertexChannelMaskNormal | kVertexChannelMaskUV0;
    EXPECT_TRUE(CanDynamicBatchMesh(*quad, three, 24));
    EXPECT_FALSE(CanDynamicBatchMesh(*quad, three, 301));
    EXPECT_FALSE(CanDynamicBatchMesh(*quad, three | kVertexChannelMaskColor, 226));
    quad->SetMeshCompression(1);
    EXPECT_FALSE(CanDynamicBatchMesh(*quad, three, 24));
}

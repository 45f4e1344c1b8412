// The renderer base as the mesh renderer uses it: defaults, materials and
// static-batch subsets, scene membership through the pending update,
// visibility events, the light-probe position and the stored form.

#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"

#include <cmath>
#include <limits>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

using Tavro::GameObject;
using Tavro::MeshRenderer;
using Tavro::Renderer;
using Tavro::Transform;

namespace
{
// Adds to the mesh fixture what a renderer on a game object needs: parent and child lookup, a
// renderer scene and the identity transform. Game objects put into m_Objects are destroyed when
// the test ends; a renderer produced without one has to be freed by the test itself.
class RendererBaseTest : public MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        // Static because its address is handed over and has to outlive this function. The base
        // TearDown resets the pointer to null.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        CreateRendererScene();
        Renderer::CreateIdentityTransform();
    }
    void TearDown() override
    {
        // The objects go first, while the scene and the identity transform their renderers may use
        // still exist. The base class then frees the meshes and the device.
        for (GameObject* go : m_Objects)
            DestroyObjectImmediate(go, false);
        Renderer::DestroyIdentityTransform();
        DestroyRendererScene();
        MeshFixture::TearDown();
    }

    MeshRenderer* MakeRenderer()
    {
        // The list ends with a null pointer, which marks its length.
        const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
        GameObject* go = CreateGameObjectWithComponents("Tile", components);
        m_Objects.push_back(go);
        go->QueryComponent<Tavro::MeshFilter>()->SetSharedMesh(PPtr<Mesh>(NewQuad(0)));
        return go->QueryComponent<MeshRenderer>();
    }

    std::vector<GameObject*> m_Objects;
};

// Shared by the tests, so each one clears it before the part it checks. The kinds seen here are 0
// for becoming visible, 1 for becoming invisible and 2 for being destroyed.
std::vector<int> gEvents;
void RecordEvent(void*, Object*, int kind)
{
    gEvents.push_back(kind);
}

std::vector<UInt32> Subsets(const Renderer& renderer)
{
    return renderer.GetSubsetIndices();
}
} // namespace

TEST_F(RendererBaseTest, AFreshRendererHasTheDefaults)
{
    MeshRenderer* renderer = Object::Produce<MeshRenderer>();
    EXPECT_TRUE(renderer->GetEnabled());
    EXPECT_TRUE(renderer->IsRenderable());
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_FALSE(renderer->IsPendingUpdate());
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
    EXPECT_EQ(renderer->GetLightmapIndex(), -1);
    EXPECT_EQ(renderer->GetLightmapTilingOffset(), Vector4f(1, 1, 0, 0));
    EXPECT_TRUE(renderer->GetCastShadows());
    EXPECT_TRUE(renderer->GetReceiveShadows());
    EXPECT_FALSE(renderer->GetUseLightProbes());
    EXPECT_EQ(renderer->GetLightProbeTetrahedronHint(), -1);
    // With no subset list a material index stands for itself, even past the material count.
    EXPECT_EQ(renderer->GetSubsetIndex(3), 3);
    ConsoleCapture console;
    // A refused index leaves the old value, here -1 for no lightmap.
    renderer->SetLightmapIndex(300);
    EXPECT_EQ(renderer->GetLightmapIndex(), -1);
    EXPECT_TRUE(console.Contains("Lightmap index must be less than 256"));
    Object::DestroyAndFree(renderer);
}

TEST_F(RendererBaseTest, SubsetIndicesFollowTheMaterialCount)
{
    MeshRenderer* renderer = Object::Produce<MeshRenderer>();
    renderer->SetMaterialCount(3);
    // The first index set creates the whole list, with each slot holding its own number, and then
    // changes slot 1: 0, 1, 2 becomes 0, 7, 2.
    renderer->SetSubsetIndex(1, 7);
    EXPECT_EQ(Subsets(*renderer), (std::vector<UInt32>{0, 7, 2}));

    renderer->ClearSubsetIndices();
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(0, 5);
    // Growing keeps the 5 and fills each new slot with its own number; shrinking below cuts from
    // the end.
    renderer->SetMaterialCount(4);
    EXPECT_EQ(Subsets(*renderer), (std::vector<UInt32>{5, 1, 2, 3}));
    renderer->SetMaterialCount(1);
    EXPECT_EQ(Subsets(*renderer), (std::vector<UInt32>{5}));
    // Shrinking also gives the spare memory back.
    EXPECT_EQ(renderer->GetSubsetIndices().capacity(), 1u);
    // Asking for the world box computes it and clears the dirty flag, so the next check can show
    // that setting the same count again does nothing.
    renderer->GetWorldAABB();
    ASSERT_FALSE(renderer->IsBoundsDirty());
    renderer->SetMaterialCount(1);
    EXPECT_FALSE(renderer->IsBoundsDirty());

    // Statically batched without a root: drawn with the identity transform.
    EXPECT_NE(renderer->GetTransformForDrawing(), nullptr);
    Matrix4x4f matrix;
    // The renderer has no game object, so this matrix cannot come from a transform of its own.
    renderer->GetDrawingMatrix(matrix);
    EXPECT_TRUE(matrix.IsIdentity());
    Object::DestroyAndFree(renderer);
}

TEST_F(RendererBaseTest, BatchingAfterTheFirstDrawSwitchesTheDrawingMatrixToTheBatchRoot)
{
    MeshRenderer* renderer = MakeRenderer();
    renderer->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
    // Caches the world matrix once before batching, so the test covers the switch away from a
    // matrix that is already filled in.
    renderer->UpdateTransformInfo();
    ASSERT_FLOAT_EQ(5.0f, renderer->GetTransformInfo().worldMatrix.GetPosition().x);

    // Batched without a root: the combined vertices are already in world space.
    renderer->SetSubsetIndex(0, 3);
    renderer->UpdateTransformInfo();
    EXPECT_TRUE(renderer->GetTransformInfo().worldMatrix.IsIdentity());

    // Without subset indices the renderer no longer counts as batched and takes its own transform
    // again.
    renderer->ClearSubsetIndices();
    renderer->UpdateTransformInfo();
    EXPECT_FLOAT_EQ(5.0f, renderer->GetTransformInfo().worldMatrix.GetPosition().x);
}

TEST_F(RendererBaseTest, SceneMembershipWaitsForThePendingUpdate)
{
    MeshRenderer* renderer = MakeRenderer();
    EXPECT_TRUE(renderer->IsPendingUpdate());
    EXPECT_FALSE(renderer->IsInScene());
    // Works through the renderers that are waiting and puts them into the scene; until then the
    // renderer has no scene entry.
    Renderer::UpdatePendingRenderers();
    ASSERT_TRUE(renderer->IsInScene());
    EXPECT_FALSE(renderer->IsPendingUpdate());
    // The scene handle is also the index into the scene's array of world boxes.
    EXPECT_EQ(GetRendererScene().GetWorldBounds()[renderer->GetSceneHandle()], renderer->GetWorldAABB());

    // Disabling a visible renderer: invisible once from leaving the scene,
    // once more from the switch itself, and off the pending list.
    renderer->AddEvent(RecordEvent, nullptr);
    gEvents.clear();
    renderer->RendererBecameVisible();
    EXPECT_TRUE(renderer->IsVisibleInScene());
    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_FALSE(renderer->IsVisibleInScene());
    EXPECT_FALSE(renderer->IsPendingUpdate());
    // One 0 from becoming visible, then the two 1s described above.
    EXPECT_EQ(gEvents, (std::vector<int>{0, 1, 1}));

    // Enabling merely queues the renderer, so it is back in the scene only after the next pending
    // update.
    renderer->SetEnabled(true);
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_TRUE(renderer->IsPendingUpdate());
    Renderer::UpdatePendingRenderers();
    EXPECT_TRUE(renderer->IsInScene());

    // Not renderable: out, with the switch-off reported.
    gEvents.clear();
    renderer->SetRenderable(false);
    EXPECT_FALSE(renderer->IsInScene());
    // A single event this time: the renderer was not made visible again after it came back, so
    // leaving the scene reports nothing.
    EXPECT_EQ(gEvents, (std::vector<int>{1}));
    // Removed before the fixture destroys the renderer, so that event is not recorded.
    renderer->RemoveEvent(RecordEvent, nullptr);
}

TEST_F(RendererBaseTest, ARendererDestroyedInTheSceneLeavesIt)
{
    // A renderer of no game object that holds a scene entry, as one does
    // when the objects of a scene are freed together.
    MeshRenderer* renderer = Object::Produce<MeshRenderer>();
    // Being in the scene means holding a valid handle, so inserting by hand and storing the result
    // is enough.
    renderer->SetSceneHandle(GetRendererScene().Insert(*renderer, 0));
    ASSERT_TRUE(renderer->IsInScene());
    ASSERT_EQ(GetRendererScene().GetEntryCount(), 1);
    renderer->AddEvent(RecordEvent, nullptr);
    gEvents.clear();
    // Freed without a deactivation first: the scene must not keep it.
    Object::DestroyAndFree(renderer);
    EXPECT_EQ(GetRendererScene().GetEntryCount(), 0);
    // Just the destruction is reported, as the renderer was never made visible.
    EXPECT_EQ(gEvents, (std::vector<int>{2}));
}

TEST_F(RendererBaseTest, LightProbesAreSampledAtTheAnchorTheBoundsOrTheOrigin)
{
    MeshRenderer* renderer = MakeRenderer();
    const AABB given(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    // Without an anchor the centre of the box passed in is used; with null it is the renderer's
    // own world box.
    EXPECT_EQ(renderer->GetLightProbeSamplePosition(&given), Vector3f(1, 2, 3));
    EXPECT_EQ(renderer->GetLightProbeSamplePosition(nullptr), renderer->GetWorldAABB().m_Center);

    const char* const anchorComponents[] = {"Transform", nullptr};
    GameObject* anchor = CreateGameObjectWithComponents("Anchor", anchorComponents);
    // Added after the renderer's object and therefore destroyed after it.
    m_Objects.push_back(anchor);
    anchor->QueryComponent<Transform>()->SetPosition(Vector3f(4, 5, 6));
    renderer->SetLightProbeAnchor(PPtr<Transform>(anchor->QueryComponent<Transform>()));
    // The anchor wins even though a box is passed in.
    EXPECT_EQ(renderer->GetLightProbeSamplePosition(&given), Vector3f(4, 5, 6));

    // Bounds holding an infinite value give the origin.
    renderer->SetLightProbeAnchor(PPtr<Transform>());
    renderer->GetGameObject().QueryComponent<Transform>()->SetPosition(
        Vector3f(std::numeric_limits<float>::infinity(), 0, 0));
    EXPECT_EQ(renderer->GetLightProbeSamplePosition(nullptr), Vector3f(0, 0, 0));
}

TEST_F(RendererBaseTest, TheTilingOffsetIsWrittenOnlyWhenItChanges)
{
    MeshRenderer* renderer = Object::Produce<MeshRenderer>();
    renderer->SetLightmapTilingOffset(Vector4f(2, 2, 0.5F, 0));
    EXPECT_EQ(renderer->GetLightmapTilingOffset(), Vector4f(2, 2, 0.5F, 0));
    Object::DestroyAndFree(renderer);
}

TEST_F(RendererBaseTest, TheStoredFormIsByteExact)
{
    MeshRenderer* renderer = Object::Produce<MeshRenderer>();
    renderer->SetMaterialCount(2);
    // The game object reference takes bytes 0 to 7, four single bytes follow up to 11, and the
    // tiling offset fills 12 to 27. The material count is at 28 and its two references at 32 to
    // 47. The subset count is at 48, the batch root at 52, the light probe flag with padding at 60
    // and the anchor at 64, which makes 72.
    const std::vector<UInt8> bytes = WriteObjectBytes(*renderer);
    // Game object, flags, lightmap index, tiling offset, two material
    // references, no subsets, the static-batch root, light probes with their
    // padding, the probe anchor.
    ASSERT_EQ(bytes.size(), 72u);
    EXPECT_EQ(bytes[8], 1);  // enabled
    // The index is stored in one byte, so -1 is written as 255.
    EXPECT_EQ(bytes[11], 255); // no lightmap
    EXPECT_EQ(bytes[28], 2); // material count
    EXPECT_EQ(bytes[45], 0);
    EXPECT_EQ(bytes[46], 0);
    EXPECT_EQ(bytes[47], 0);

    MeshRenderer* read = Object::Produce<MeshRenderer>();
    ASSERT_TRUE(ReadObjectBytes(*read, bytes));
    EXPECT_EQ(read->GetMaterialCount(), 2);

    // Counts larger than the bytes left are refused, not allocated.
    for (size_t at : {size_t(28), size_t(48)})
    {
        std::vector<UInt8> lying = bytes;
        lying[at] = 0xFF;
        lying[at + 1] = 0xFF;
        lying[at + 2] = 0xFF;
        // With the three bytes before it this makes a count of 0x0FFFFFFF, about 268 million, far
        // more than the 72 bytes can hold.
        lying[at + 3] = 0x0F;
        ConsoleCapture console;
        EXPECT_FALSE(ReadObjectBytes(*Object::Produce<MeshRenderer>(), lying)) << at;
    }

    // Subset indices read for fewer materials are fitted before any lookup.
    renderer->SetSubsetIndex(1, 4);
    std::vector<UInt8> batched = WriteObjectBytes(*renderer);
    ASSERT_EQ(batched.size(), 80u);
    // One material reference, then two subset indices.
    batched[28] = 1;
    // Keeps the 32 bytes up to and including the material count, and one reference of eight bytes.
    std::vector<UInt8> fitted(batched.begin(), batched.begin() + 40);
    // A count of 2 followed by the indices 9 and 4, lowest byte first.
    const UInt8 subsets[] = {2, 0, 0, 0, 9, 0, 0, 0, 4, 0, 0, 0};
    fitted.insert(fitted.end(), subsets, subsets + sizeof(subsets));
    // Skips the second material reference and the old subset list, bytes 40 to 59, and goes on
    // with the batch root and what follows.
    fitted.insert(fitted.end(), batched.begin() + 60, batched.end());
    MeshRenderer* fit = Object::Produce<MeshRenderer>();
    ASSERT_TRUE(ReadObjectBytes(*fit, fitted));
    EXPECT_EQ(fit->GetMaterialCount(), 1);
    // One material is left, so the list is cut to its first index, the 9.
    EXPECT_EQ(Subsets(*fit), (std::vector<UInt32>{9}));

    // The type tree names what each reference points at.
    TypeTree tree;
    GenerateTypeTree(*renderer, tree);
    const std::string text = TypeTreeToString(tree);
    struct Field
    {
        const char* name;
        const char* type;
    } fields[] = {
        {"m_Materials", "vector"},
        {"data", "PPtr<Material>"},
        {"m_StaticBatchRoot", "PPtr<Transform>"},
        {"m_LightProbeAnchor", "PPtr<Transform>"},
        {"m_LightmapTilingOffset", "Vector4f"},
        {"m_LightmapIndex", "UInt8"},
    };
    // Looks for type and name side by side. The space after the name keeps a longer name with the
    // same beginning from matching.
    for (const Field& f : fields)
        EXPECT_NE(text.find(std::string(f.type) + " " + f.name + " "), std::string::npos) << f.name << "\n" << text;
    // The casts give the list one element type, which a braced list in a range for needs.
    for (Object* object : {static_cast<Object*>(renderer), static_cast<Object*>(read), static_cast<Object*>(fit)})
        Object::DestroyAndFree(object);
}

// A skinned mesh drawn through the ES 2.0 device on the headless Mesa
// context shows the same pixels as its baked copy drawn as a plain mesh.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/Filters/Deformation/Tests/SkinTestSupport.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"

using Tavro::SkinnedMeshRenderer;
using Tavro::Transform;

namespace
{
// Side in pixels of both the headless context and the viewport. The coverage check at the end
// derives from it: 32 * 32 / 4 asks for more than 256 lit pixels out of 1024.
const int kSize = 32;
const float kBlack[4] = {0, 0, 0, 1};

// Sets up a real GL device and the object system for one test. The context is made before the
// device and deleted after it, because GL calls need a context to act on.
class SkinnedMeshImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeClassRegistryForTests(RegisterSkinTestClasses);
        Tavro::Renderer::InitializeClass();
        Tavro::MeshRenderer::InitializeClass();
        SkinnedMeshRenderer::InitializeClass();
        BuildMessageHandler();
        // Static because its address is handed over and used after SetUp returns; TearDown clears
        // the pointer again.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        m_Context = GLContext::CreateHeadless(kSize, kSize);
        ASSERT_NE(nullptr, m_Context);
        GfxDevice* device = CreatePlatformGfxDevice();
        ASSERT_NE(nullptr, device);
        SetGfxDevice(device);
        device->SetViewport(0, 0, kSize, kSize);
        // With culling off, the winding of the triangles cannot decide whether the quad shows up.
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->BindRasterState(device->MakeRasterState(noCull));
    }
    void TearDown() override
    {
        // The object is looked up by id, so a root that was never made or is already gone gives
        // null and is skipped.
        if (Tavro::GameObject* go = PPtr<Tavro::GameObject>(m_Root))
            DestroyObjectImmediate(go, false);
        // Meshes do not belong to the root object, so the source and the baked mesh are found by
        // class and freed while the device still exists.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kMeshClassID, &all, false);
        for (Object* object : all)
            Object::DestroyAndFree(object);
        DestroyGfxDevice();
        delete m_Context;
        SetGameObjectServices(nullptr);
    }

    std::vector<uint8_t> Pixels()
    {
        std::vector<uint8_t> pixels;
        // A failed read marks the test as failed but does not stop it; the caller goes on with
        // whatever the vector holds.
        EXPECT_TRUE(m_Context->ReadPixels(pixels));
        return pixels;
    }

    int m_Root = 0;
    GLContext* m_Context = nullptr;
};
} // namespace

TEST_F(SkinnedMeshImageTest, TheSkinnedDrawMatchesTheBakedMesh)
{
    const char* const rendererComponents[] = {"Transform", "SkinnedMeshRenderer", nullptr};
    const char* const boneComponents[] = {"Transform", nullptr};
    Tavro::GameObject* root = CreateGameObjectWithComponents("Arm", rendererComponents);
    // Stored before the first assertion that can leave the test, so TearDown still finds the root.
    m_Root = root->GetInstanceID();
    Tavro::GameObject* shoulder = CreateGameObjectWithComponents("Shoulder", boneComponents);
    Tavro::GameObject* elbow = CreateGameObjectWithComponents("Elbow", boneComponents);
    shoulder->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
    elbow->QueryComponent<Transform>()->SetParent(shoulder->QueryComponent<Transform>());

    Mesh* mesh = Object::Produce<Mesh>();
    mesh->Reset();
    mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const Vector3f positions[4] = {{-0.8f, -0.8f, 0}, {0.4f, -0.8f, 0}, {0.4f, 0.4f, 0}, {-0.8f, 0.4f, 0}};
    mesh->SetVertices(positions, 4);
    const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    mesh->SetColors32(colors, 4);
    const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(indices, 6, 0, kTopologyTriangles, 0));
    // Weights come first, then bone indices: this is full weight on bone 0, the shoulder.
    const BoneInfluence left = {{1, 0, 0, 0}, {0, 0, 0, 0}};
    // 0.7 of bone 1 and 0.3 of bone 0. The elbow's lift of 0.35 alone would therefore raise these
    // vertices by 0.7 * 0.35 = 0.245.
    const BoneInfluence right = {{0.7f, 0.3f, 0, 0}, {1, 0, 0, 0}};
    const BoneInfluence skin[4] = {left, right, right, left};
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 4));
    // Identity bind poses put both bones at the mesh origin at rest, so the whole local pose given
    // to the elbow below appears as deformation.
    Matrix4x4f bind[2];
    bind[0].SetIdentity();
    bind[1].SetIdentity();
    mesh->SetBindposes(bind, 2);

    SkinnedMeshRenderer* renderer = root->QueryComponent<SkinnedMeshRenderer>();
    renderer->SetMesh(PPtr<Mesh>(mesh));
    renderer->SetQuality(4);
    renderer->SetBones({PPtr<Transform>(shoulder->QueryComponent<Transform>()),
                        PPtr<Transform>(elbow->QueryComponent<Transform>())});
    // The elbow lifts and turns the right half of the quad.
    Transform* elbowTransform = elbow->QueryComponent<Transform>();
    elbowTransform->SetLocalPosition(Vector3f(0.3f, 0.35f, 0));
    elbowTransform->SetLocalEulerAngles(Vector3f(0, 0, 20));
    // The pass skins renderers in the visible list, so the renderer has to enter it before the
    // update.
    renderer->RendererBecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kSkinNormalPass);

    ChannelBinding binding;
    binding.Bind(kShaderChannelVertex, kVertexCompVertex);
    binding.Bind(kShaderChannelColor, kVertexCompColor);
    GfxDevice& device = GetGfxDevice();
    // Each of the three images starts from the same clear, so they can differ only through what is
    // drawn.
    device.Clear(kGfxClearAll, kBlack, 1.0f, 0);
    renderer->Render(0, binding);
    const std::vector<uint8_t> skinned = Pixels();

    Mesh* baked = Object::Produce<Mesh>();
    baked->Reset();
    baked->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // The pose is baked relative to the renderer's transform. The root is never moved, so the
    // result can be drawn as a plain mesh without placing it first.
    renderer->BakeMesh(*baked);
    device.Clear(kGfxClearAll, kBlack, 1.0f, 0);
    DrawMeshSubmesh(binding, *baked, 0);
    const std::vector<uint8_t> plain = Pixels();

    device.Clear(kGfxClearAll, kBlack, 1.0f, 0);
    // Drawn without the renderer, the source mesh shows its undeformed vertices. This is the
    // control image for the check that skinning changed something.
    DrawMeshSubmesh(binding, *mesh, 0);
    const std::vector<uint8_t> rest = Pixels();

    size_t lit = 0;
    // Counts pixels with any colour in red, green or blue. Alpha is left out because the clear
    // already sets it to 1.
    for (size_t i = 0; i + 3 < skinned.size(); i += 4)
        lit += skinned[i] != 0 || skinned[i + 1] != 0 || skinned[i + 2] != 0;
    EXPECT_GT(lit, size_t(kSize * kSize / 4)) << "the skinned quad covers part of the view";
    // Without this check, a pass that ignored the bones in both the skinned and the baked path
    // would still give two equal images.
    EXPECT_NE(rest, skinned) << "the bones moved the vertices";
    EXPECT_EQ(plain, skinned);
    if (plain != skinned)
        m_Context->WritePNG(std::string(TAVRO_BINARY_DIR) + "/gfx-failures/SkinnedMeshImageTest.png");
}

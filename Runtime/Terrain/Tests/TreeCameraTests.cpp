/*
 * Draws a tree in a windy scene through screen cameras and checks the wind vector that the draw
 * leaves in the tree renderer's property block. The fixture adds the wind and tree classes to the
 * camera test world, keeps hold of the objects the test makes and runs a frame on request. The
 * test reads the block before the first frame, after it, and again once the wind has changed.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/Wind/Wind.h"

namespace
{
void RegisterTreeCameraClasses()
{
    RegisterCameraTestClasses();
    WindZone::RegisterClass();
    Tree::RegisterClass();
}

// Cameras that draw a tree's mesh renderer in a scene with wind.
class TreeCameraTest : public CameraFixture
{
protected:
    TestClassRegistration TestClasses() override { return RegisterTreeCameraClasses; }
    void SetUp() override
    {
        CameraFixture::SetUp();
        Tree::InitializeClass();
        BuildMessageHandler();
    }
    Tavro::GameObject* Keep(Tavro::GameObject* go)
    {
        m_Objects.push_back(go);
        m_ObjectIDs[go] = go->GetInstanceID();
        return go;
    }
    void RenderFrame()
    {
        // Pending renderer changes are applied first, so that the cameras draw the scene as it was
        // last set up.
        FlushPendingRendererUpdates();
        m_Manager->RenderScreenCameras();
    }
};
} // namespace

TEST_F(TreeCameraTest, ACameraDrawingATreeHandsItsRendererTheWind)
{
    const int windID = FastPropertyName("_Wind").index;
    MakeCamera(0);
    const char* const treeComponents[] = {"Transform", "MeshFilter", "MeshRenderer", "Tree", nullptr};
    Tavro::GameObject* tree = Keep(CreateGameObjectWithComponents("Tree", treeComponents));
    tree->QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(0, 0, 10));
    const char* const windComponents[] = {"Transform", "WindZone", nullptr};
    WindZone* zone = Keep(CreateGameObjectWithComponents("Wind", windComponents))->QueryComponent<WindZone>();
    zone->SetWindMain(3);
    zone->SetWindPulseMagnitude(0);

    Tavro::MeshRenderer* renderer = tree->QueryComponent<Tavro::MeshRenderer>();
    EXPECT_EQ(nullptr, renderer->GetPropertyBlock());
    RenderFrame();
    ASSERT_NE(nullptr, renderer->GetPropertyBlock());
    Vector4f wind;
    ASSERT_TRUE(renderer->GetPropertyBlock()->GetVector(windID, wind));
    // The zone is never rotated and has no pulse, so its main strength of 3 arrives whole in z.
    EXPECT_NEAR(0.0f, wind.x, 1e-6f);
    EXPECT_NEAR(0.0f, wind.y, 1e-6f);
    EXPECT_NEAR(3.0f, wind.z, 1e-6f);
    EXPECT_NEAR(1.0f, wind.w, 1e-6f);

    // Every draw rewrites the block with the wind of the moment.
    zone->SetWindMain(5);
    RenderFrame();
    // Still one property after two draws: the vector is overwritten, not added a second time.
    ASSERT_EQ(1u, renderer->GetPropertyBlock()->GetProperties().size());
    ASSERT_TRUE(renderer->GetPropertyBlock()->GetVector(windID, wind));
    EXPECT_NEAR(5.0f, wind.z, 1e-6f);
}

// Cameras and the render manager on the recording device: list order and
// deferred changes, matrices, viewport and conversions, serialization,
// culling and rendering with scripts that disable or destroy cameras.

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include <climits>
#include <cmath>

#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"

using Tavro::Camera;

namespace
{
class CameraTest : public CameraFixture
{
protected:
    // The background colours' red channels of the colour clears, in order.
    std::vector<float> ClearedReds() const
    {
        // Clears without the colour bit are skipped, so a depth-only clear adds no entry.
        std::vector<float> reds;
        for (const RecordedClear& clear : m_Recording->clears)
            if (clear.flags & kGfxClearColor)
                reds.push_back(clear.color[0]);
        return reds;
    }
    // As the frame loop: queued renderers are brought up to date first.
    void RenderFrame()
    {
        FlushPendingRendererUpdates();
        m_Manager->RenderTargetTextureCameras();
        m_Manager->RenderScreenCameras();
    }
};

class CountingRenderable : public Renderable
{
public:
    void RenderAtQueue(Camera&) override {}
};
} // namespace

TEST_F(CameraTest, ScreenCamerasRenderInDepthOrderTiesByRegistration)
{
    Camera* a = MakeCamera(0, ColorRGBAf(0.1f, 0, 0, 1));
    Camera* b = MakeCamera(0, ColorRGBAf(0.2f, 0, 0, 1));
    Camera* c = MakeCamera(-1, ColorRGBAf(0.3f, 0, 0, 1));
    // Depth -1 puts c first although it was made last; a and b share depth 0 and keep the order in
    // which they were made.
    EXPECT_EQ((std::vector<InstanceID>{c->GetInstanceID(), a->GetInstanceID(), b->GetInstanceID()}), ScreenOrder());
    RenderFrame();
    EXPECT_EQ((std::vector<float>{0.3f, 0.1f, 0.2f}), ClearedReds());
    // The camera rendered last stays current after the frame.
    EXPECT_EQ(b, m_Manager->GetCurrentCamera());
}

TEST_F(CameraTest, ACameraEnabledDuringThePassRendersFromTheNextFrame)
{
    Camera* a = MakeCamera(0, ColorRGBAf(0.1f, 0, 0, 1));
    Camera* late = MakeCamera(-5, ColorRGBAf(0.5f, 0, 0, 1));
    late->SetEnabled(false);
    // The action runs while the manager is going through its cameras, so enabling must not alter
    // the pass under way.
    OnMessage(a, kPreCull, [late] { late->SetEnabled(true); });
    RenderFrame();
    EXPECT_EQ((std::vector<float>{0.1f}), ClearedReds());
    // The list itself is already updated once the frame ends: depth -5 sorts ahead of 0, though
    // the camera has not rendered yet.
    EXPECT_EQ(late->GetInstanceID(), ScreenOrder().front());
    // Dropping the first frame's clears leaves the second frame's order to be compared alone.
    m_Recording->clears.clear();
    RenderFrame();
    EXPECT_EQ((std::vector<float>{0.5f, 0.1f}), ClearedReds());
}

TEST_F(CameraTest, ACameraDisabledByItsOwnPreCullIsCulledButNotRendered)
{
    Camera* a = MakeCamera(0, ColorRGBAf(0.1f, 0, 0, 1));
    MakeCamera(1, ColorRGBAf(0.2f, 0, 0, 1));
    int culls = 0;
    OnMessage(a, kPreCull, [a, &culls] {
        culls++;
        a->SetEnabled(false);
    });
    RenderFrame();
    // The count shows that the cull did start, so the missing 0.1 clear comes from the disabling
    // and not from a camera that was skipped from the beginning.
    EXPECT_EQ(1, culls);
    EXPECT_EQ((std::vector<float>{0.2f}), ClearedReds());
}

TEST_F(CameraTest, ACameraDestroyedInItsOwnCallbacksEndsThereAndTheOthersGoOn)
{
    for (const MessageIdentifier* message : {&kPreCull, &kPreRender, &kPostRender})
    {
        // Each round judges its own frame, so the clears of the previous message are dropped.
        m_Recording->clears.clear();
        Camera* doomed = MakeCamera(0, ColorRGBAf(0.1f, 0, 0, 1));
        Camera* other = MakeCamera(1, ColorRGBAf(0.2f, 0, 0, 1));
        Tavro::GameObject* go = &doomed->GetGameObject();
        // The whole game object goes, taking the camera and the receiver of the running message
        // with it.
        OnMessage(doomed, *message, [go] { DestroyObjectImmediate(go, false); });
        RenderFrame();
        const std::vector<float> reds = ClearedReds();
        // How many clears there are depends on the message: a camera destroyed in PreCull has not
        // cleared yet, while one destroyed in PostRender has. Hence only the last entry is
        // checked, which must be the other camera's 0.2.
        ASSERT_FALSE(reds.empty()) << message->messageName;
        EXPECT_EQ(0.2f, reds.back()) << message->messageName;
        EXPECT_EQ(std::vector<InstanceID>{other->GetInstanceID()}, ScreenOrder()) << message->messageName;
        EXPECT_NE(nullptr, m_Manager->GetCurrentCamera());
        // The surviving camera is removed so that the next round starts with no screen cameras.
        // TearDown passes over both objects because their IDs no longer find them.
        DestroyObjectImmediate(&other->GetGameObject(), false);
    }
}

TEST_F(CameraTest, UnregisteringTheCurrentCameraMakesTheFirstScreenCameraCurrent)
{
    Camera* a = MakeCamera(0);
    Camera* b = MakeCamera(1);
    m_Manager->SetCurrentCamera(b);
    // With b gone from the screen list, a at depth 0 is the first one left; once a is disabled
    // too, no camera can take over and the current one is null.
    b->SetEnabled(false);
    EXPECT_EQ(a, m_Manager->GetCurrentCamera());
    a->SetEnabled(false);
    EXPECT_EQ(nullptr, m_Manager->GetCurrentCamera());
}

TEST_F(CameraTest, WindowRectChangesOnlyAutomaticAspects)
{
    Camera* automatic = MakeCamera(0);
    Camera* scripted = MakeCamera(0);
    scripted->SetAspect(3.0f);
    // 200 / 100 gives an automatic aspect of 2, while the aspect set by script stays at 3.
    m_Manager->SetWindowRect(Rectf(0, 0, 200, 100));
    EXPECT_FLOAT_EQ(2.0f, automatic->GetAspect());
    EXPECT_FLOAT_EQ(3.0f, scripted->GetAspect());
    // Resetting returns the camera to the automatic aspect, worked out at once from the present
    // window without another SetWindowRect.
    scripted->ResetAspect();
    EXPECT_FLOAT_EQ(2.0f, scripted->GetAspect());
}

TEST_F(CameraTest, QueueRenderablesRegisteredTwiceLeaveTogether)
{
    CountingRenderable a, b;
    m_Manager->RegisterQueueRenderable(&a, 3000);
    m_Manager->RegisterQueueRenderable(&b, 3000);
    m_Manager->RegisterQueueRenderable(&a, 2000);
    // Entries are sorted by queue, so a's second registration at 2000 comes before both at 3000.
    EXPECT_EQ(&a, m_Manager->GetQueueRenderables().begin()->second);
    // One call removes a from queue 2000 and from queue 3000; b, which shares queue 3000, must
    // stay.
    m_Manager->UnregisterQueueRenderable(&a);
    ASSERT_EQ(1u, m_Manager->GetQueueRenderables().size());
    EXPECT_EQ(&b, m_Manager->GetQueueRenderables().begin()->second);
}

TEST_F(CameraTest, PixelRectAndAspectFromTheViewport)
{
    struct Case
    {
        Rectf viewport;
        Rectf pixels;
    };
    // The second viewport runs from 0.8 to 1.3 and is cut at the window's edge: x is 0.8 * 1024 =
    // 819.2 and the width is the remaining 0.2 * 1024 = 204.8, not 512.
    const Case cases[] = {
        {Rectf(0.5f, 0, 0.5f, 1), Rectf(512, 0, 512, 768)},
        {Rectf(0.8f, 0, 0.5f, 1), Rectf(819.2f, 0, 204.8f, 768)},
        {Rectf(0, 0, 1, 1), Rectf(0, 0, 1024, 768)},
    };
    Camera* camera = MakeCamera(0);
    for (const Case& c : cases)
    {
        camera->SetNormalizedViewportRect(c.viewport);
        const Rectf r = camera->ComputePixelRect(true);
        EXPECT_NEAR(c.pixels.x, r.x, 0.01f);
        EXPECT_NEAR(c.pixels.width, r.width, 0.01f);
        EXPECT_NEAR(c.pixels.height, r.height, 0.01f);
        // The aspect follows the clipped pixel rectangle, so a viewport that hangs over the edge
        // does not stretch the picture.
        EXPECT_NEAR(r.width / r.height, camera->GetAspect(), 0.0001f);
    }
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    // Half the window is 512 by 768, and 512 / 768 = 0.6667.
    EXPECT_NEAR(0.6667f, camera->GetAspect(), 0.0001f);
}

// Rounding to pixels: x and y to the nearest integer, sizes truncated after
// adding a half; values no int holds saturate and NaN gives 0.
TEST(CameraUtil, RoundRectToPixelsRoundsAndSaturates)
{
    struct Case
    {
        Rectf rect;
        int x, y, width, height;
    };
    const float nan = std::nanf("");
    // In the first case -1.5 becomes -1, since halves round upwards, and the width 10.4 + 0.5 =
    // 10.9 is cut to 10 while 10.5 gives 11. In the second, -0.6 rounds down to -1 and a height of
    // 0.4 + 0.5 = 0.9 is cut to 0.
    const Case cases[] = {
        {Rectf(1.5f, -1.5f, 10.4f, 10.5f), 2, -1, 10, 11},
        {Rectf(-0.6f, 0.49f, 0.0f, 0.4f), -1, 0, 0, 0},
        {Rectf(1e20f, -1e20f, 1e20f, -1e20f), INT_MAX, INT_MIN, INT_MAX, INT_MIN},
        {Rectf(nan, nan, nan, nan), 0, 0, 0, 0},
        {Rectf(INFINITY, -INFINITY, INFINITY, 4.0f), INT_MAX, INT_MIN, INT_MAX, 4},
    };
    for (const Case& c : cases)
    {
        const IntRect r = RoundRectToPixels(c.rect);
        EXPECT_EQ(c.x, r.x);
        EXPECT_EQ(c.y, r.y);
        EXPECT_EQ(c.width, r.width);
        EXPECT_EQ(c.height, r.height);
    }
}

TEST_F(CameraTest, MatricesIgnoreTheTransformScale)
{
    Camera* camera = MakeCamera(0);
    camera->SetOrthographic(true);
    // The size is half the visible height, so with an aspect of 2 the view reaches 5 units up and
    // 10 units sideways.
    camera->SetOrthographicSize(5);
    camera->SetAspect(2);
    Tavro::Transform* transform = camera->GetGameObject().QueryComponent<Tavro::Transform>();
    // If the scale of 3 entered the matrix, the point at x = 10 would land at about 0.33 instead
    // of 1.
    transform->SetLocalScale(Vector3f(3, 3, 3));
    const Matrix4x4f& clip = camera->GetWorldToClipMatrix();
    // x = 10 is the right edge; the camera looks along +z.
    EXPECT_NEAR(1.0f, clip.MultiplyPoint3(Vector3f(10, 0, 5)).x, 1e-5f);
    EXPECT_NEAR(1.0f, clip.MultiplyPoint3(Vector3f(0, 5, 5)).y, 1e-5f);
}

TEST_F(CameraTest, ConsistencyRaisesNearAndFar)
{
    Camera* camera = MakeCamera(0);
    // Both planes start below their limits, and far must end beyond the raised near plane: lifting
    // far to 0.01 as well would leave a view volume without depth.
    camera->SetNear(0);
    camera->SetFar(0.005f);
    camera->CheckConsistency();
    EXPECT_FLOAT_EQ(0.01f, camera->GetNear());
    EXPECT_FLOAT_EQ(0.02f, camera->GetFar());
}

TEST_F(CameraTest, RaysThroughTheScreenAndTheirFallback)
{
    Camera* camera = MakeCamera(0);
    // The middle of the 1024 by 768 window, so the ray has to run straight along the view
    // direction.
    const Ray centre = camera->ScreenPointToRay(Vector2f(512, 384));
    EXPECT_NEAR(0.0f, centre.m_Direction.x, 1e-4f);
    EXPECT_NEAR(0.0f, centre.m_Direction.y, 1e-4f);
    EXPECT_NEAR(1.0f, centre.m_Direction.z, 1e-4f);
    // The ray starts on the near plane, 0.3 in front of a camera at the origin, and not at the
    // camera itself.
    EXPECT_NEAR(0.3f, centre.m_Origin.z, 1e-3f);

    // An empty viewport cannot be unprojected: a failure with a zero point,
    // and the ray falls back to the camera's position looking along +z.
    camera->GetGameObject().QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(1, 2, 3));
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0, 1));
    // Set to true beforehand so that the false seen afterwards must have been written by the call.
    bool ok = true;
    const Vector3f point = camera->ScreenToWorldPoint(Vector3f(0, 0, 5), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Vector3f(0, 0, 0), point);
    const Ray fallback = camera->ScreenPointToRay(Vector2f(0, 0));
    EXPECT_EQ(Vector3f(1, 2, 3), fallback.m_Origin);
    EXPECT_EQ(Vector3f(0, 0, 1), fallback.m_Direction);
    // With identity matrices and a valid viewport, the x coordinate is the one bad input. The
    // result must be a zero point rather than NaN or infinity passed on to the caller.
    for (float x : {std::nanf(""), INFINITY})
    {
        Vector3f out;
        Matrix4x4f identity;
        identity.SetIdentity();
        EXPECT_FALSE(CameraUnProject(Vector3f(x, 0, 1), identity, identity, IntRect{0, 0, 10, 10}, out));
        EXPECT_EQ(Vector3f(0, 0, 0), out);
    }
}

TEST_F(CameraTest, ScriptProjectionWithSkewKeepsTheStoredPlanes)
{
    Camera* camera = MakeCamera(0);
    Matrix4x4f projection;
    projection.SetPerspective(60, 1, 2, 50);
    // The lambda sets the matrix before the getter runs, and near = 2 is then recovered from the
    // matrix, as is far = 50 below. The tolerances allow for the rounding of that calculation.
    EXPECT_NEAR(2.0f, [&] { camera->SetProjectionMatrix(projection); return camera->GetProjectionNear(); }(), 1e-3f);
    EXPECT_NEAR(50.0f, camera->GetProjectionFar(), 1e-2f);
    // An element off the diagonal skews the projection, so the planes are no longer taken from the
    // matrix.
    projection.Get(0, 1) = 0.5f;
    camera->SetProjectionMatrix(projection);
    // These are the camera's own stored planes, untouched by the script matrix, and not the 2 and
    // 50 of the previous one.
    EXPECT_FLOAT_EQ(0.3f, camera->GetProjectionNear());
    EXPECT_FLOAT_EQ(1000.0f, camera->GetProjectionFar());
}

TEST_F(CameraTest, SerializationRoundTrip)
{
    Camera* camera = MakeCamera(2.5f, ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    camera->SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    camera->SetNear(0.5f);
    camera->SetFar(200);
    camera->SetFov(45);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(7);
    camera->SetCullingMask(0x55);
    camera->SetRenderingPath(0);
    camera->SetHDR(true);
    camera->SetClearFlags(kCameraClearDepthOnly);
    // Taken once the setters are done, as these bytes are both the input for the copy and the
    // reference for the final comparison.
    const std::vector<UInt8> bytes = WriteObjectBytes(*camera);
    // The stored form ends with m_HDR's byte, unpadded.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(1, bytes.back());
    // Produced outside MakeCamera, so TearDown does not know it and the test frees it itself.
    Camera* copy = Object::Produce<Camera>();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ(kCameraClearDepthOnly, int(copy->GetClearFlags()));
    EXPECT_EQ(0.5f, copy->GetBackgroundColor().g);
    EXPECT_EQ(Rectf(0.1f, 0.2f, 0.3f, 0.4f), copy->GetNormalizedViewportRect());
    EXPECT_EQ(0.5f, copy->GetNear());
    EXPECT_EQ(200.0f, copy->GetFar());
    EXPECT_EQ(45.0f, copy->GetFov());
    EXPECT_TRUE(copy->GetOrthographic());
    EXPECT_EQ(7.0f, copy->GetOrthographicSize());
    EXPECT_EQ(2.5f, copy->GetDepth());
    EXPECT_EQ(0x55u, copy->GetCullingMask());
    EXPECT_EQ(0, copy->GetRenderingPath());
    EXPECT_TRUE(copy->GetHDR());
    // Writing the copy again also covers stored fields that have no check of their own above.
    EXPECT_EQ(bytes, WriteObjectBytes(*copy));
    Object::DestroyAndFree(copy);
}

TEST_F(CameraTest, CullingMaskZeroGivesAnEmptyListAndRecursiveCullsAreRefused)
{
    Camera* camera = MakeCamera(0);
    const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
    Tavro::GameObject* box = CreateGameObjectWithComponents("Box", components);
    m_Objects.push_back(box);
    m_ObjectIDs[box] = box->GetInstanceID();
    // Ten units in front of the camera at the origin, well inside its near and far planes, so an
    // empty list later can only come from the mask.
    box->QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(0, 0, 10));
    // The new renderer waits for the pending update before it enters the scene.
    EXPECT_FALSE(box->QueryComponent<Tavro::MeshRenderer>()->IsInScene());
    FlushPendingRendererUpdates();
    ASSERT_TRUE(box->QueryComponent<Tavro::MeshRenderer>()->IsInScene());

    camera->CullScene();
    EXPECT_EQ(1u, camera->GetVisibleList().size());
    camera->SetCullingMask(0);
    // The list of the previous cull held one renderer, so this also shows that an early finish
    // does not leave old results behind.
    camera->CullScene();
    EXPECT_TRUE(camera->GetVisibleList().empty());

    // Culling the same camera again from an OnWillRenderObject handler is
    // refused; the outer cull completes with its results.
    camera->SetCullingMask(~0u);
    AddComponentByName(*box, "OcclusionArea", nullptr);
    // The receiver was added after the renderer had entered the scene, so the registration is
    // brought up to date before the cull that should send the message.
    box->QueryComponent<Tavro::MeshRenderer>()->UpdateSceneRegistration();
    Object* receiver = box->FindComponentDerivedFrom(kOcclusionAreaClassID);
    int calls = 0;
    // Stored in the map directly because the receiver is on the box, while OnMessage looks for one
    // on a camera's game object.
    CameraMessageActions::Actions()[{receiver->GetInstanceID(), kOnWillRenderObject.messageID}] = [camera, &calls] {
        calls++;
        camera->CullScene();
    };
    ConsoleCapture console;
    camera->CullScene();
    // A nested cull that went ahead would send the message again and raise the count above one.
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(console.Contains("Recursive culling with the same camera is not possible"));
    EXPECT_EQ(1u, camera->GetVisibleList().size());
}

TEST_F(CameraTest, OneFrameRenderersForOneCameraOrEveryCamera)
{
    Camera* a = MakeCamera(0);
    Camera* b = MakeCamera(1);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0, 0, 10));
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The last argument picks the audience: with a given, the renderer joins a's own list and b
    // never sees it.
    AddIntermediateRenderer(ConstructIntermediateRenderer(matrix, box, nullptr, PPtr<Object>(), 0, true, true, 0), a);
    a->CullScene();
    b->CullScene();
    EXPECT_EQ(1u, a->GetVisibleList().size());
    EXPECT_TRUE(b->GetVisibleList().empty());
    a->Render(kRenderFlagSetTarget, nullptr, std::string());
    // Rendering uses up the camera's one-frame renderers; culling alone leaves them in place.
    EXPECT_TRUE(a->GetIntermediateRenderers().empty());

    AddIntermediateRenderer(ConstructIntermediateRenderer(matrix, box, nullptr, PPtr<Object>(), 0, true, true, 0),
                            nullptr);
    a->CullScene();
    b->CullScene();
    EXPECT_EQ(1u, a->GetVisibleList().size());
    EXPECT_EQ(1u, b->GetVisibleList().size());
    // Renderers meant for every camera are kept by the scene, not by a camera. They lasted through
    // both culls and stay until the scene is told to drop them.
    GetRendererScene().ClearIntermediateRenderers();
    a->CullScene();
    EXPECT_TRUE(a->GetVisibleList().empty());
}

TEST_F(CameraTest, AOneFrameRendererDrawsWithItsOwnCopyOfAPropertyBlock)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    IntermediateRenderer* renderer =
        ConstructIntermediateRenderer(matrix, box, nullptr, PPtr<Object>(), 0, true, true, 0);
    // No block is held until one is set, so a draw without properties reports null.
    EXPECT_EQ(nullptr, renderer->GetCustomProperties());
    const FastPropertyName tint("_Tint");
    MaterialPropertyBlock block;
    const float red[4] = {1, 0, 0, 1};
    block.AddPropertyVector(tint, red);
    renderer->SetPropertyBlock(block);
    // Changing the caller's block afterwards does not reach the draw.
    block.Clear();
    const float blue[4] = {0, 0, 1, 1};
    block.AddPropertyVector(tint, blue);
    ASSERT_NE(nullptr, renderer->GetCustomProperties());
    Vector4f value;
    // Still red: the later Clear and the blue value changed the caller's block alone.
    ASSERT_TRUE(renderer->GetCustomProperties()->GetVector(tint.index, value));
    EXPECT_EQ(Vector4f(1, 0, 0, 1), value);
    // It was never handed to AddIntermediateRenderer, so the test still owns it.
    delete renderer;
}

TEST_F(CameraTest, LayerDistancesPlanarFromTheCameraAndZeroMeansFar)
{
    Camera* camera = MakeCamera(0);
    float distances[32] = {};
    // Layer 3 gets a limit of 20 units; the other entries stay 0.
    distances[3] = 20;
    camera->SetLayerCullDistances(distances);
    camera->GetGameObject().QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(0, 0, 100));
    CullQuery query;
    camera->FillCullQuery(query, false);
    EXPECT_EQ(kLayerCullPlanar, query.layerCullMode);
    // Seen from the camera at z = 100, this box lies 14 to 16 units away and is kept, while the
    // next one at 24 to 26 units is beyond the limit of 20. Measured from the world origin, both
    // would be too far.
    const AABB nearBox(Vector3f(0, 0, 115), Vector3f(1, 1, 1));
    const AABB farBox(Vector3f(0, 0, 125), Vector3f(1, 1, 1));
    EXPECT_FALSE(IsCulledByLayerDistance(3, nearBox, query));
    EXPECT_TRUE(IsCulledByLayerDistance(3, farBox, query));
    // Layer 0 keeps the far plane (1000).
    EXPECT_FALSE(IsCulledByLayerDistance(0, AABB(Vector3f(0, 0, 900), Vector3f(1, 1, 1)), query));
    // 1200 - 100 = 1100 is past the far plane at 1000, whereas the box at 900 is 800 units away
    // and stays.
    EXPECT_TRUE(IsCulledByLayerDistance(0, AABB(Vector3f(0, 0, 1200), Vector3f(1, 1, 1)), query));

    camera->SetLayerCullSpherical(true);
    // The query holds the values from when it was filled, so it is filled again after the mode
    // changes.
    camera->FillCullQuery(query, false);
    EXPECT_EQ(kLayerCullSpherical, query.layerCullMode);
    // With spherical distances a layer at 0 has no distance limit: 4900 units away is far beyond
    // the far plane, yet this check does not cull it.
    EXPECT_FALSE(IsCulledByLayerDistance(0, AABB(Vector3f(0, 0, 5000), Vector3f(1, 1, 1)), query));
}

TEST_F(CameraTest, DisablingACameraFromItsPostRenderReportsTheFlush)
{
    Camera* camera = MakeCamera(0);
    const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", nullptr};
    Tavro::GameObject* box = CreateGameObjectWithComponents("Box", components);
    m_Objects.push_back(box);
    m_ObjectIDs[box] = box->GetInstanceID();
    box->QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(0, 0, 10));
    // PostRender arrives while the camera is still inside its render, so disabling it there throws
    // away cull results still in use, which is what the message reports.
    OnMessage(camera, kPostRender, [camera] { camera->SetEnabled(false); });
    ConsoleCapture console;
    RenderFrame();
    EXPECT_TRUE(console.Contains("Flushing Culler but we havent completed rendering"));
    // The flush must leave no entry behind that points to the box's renderer.
    EXPECT_TRUE(camera->GetVisibleList().empty());
}

TEST_F(CameraTest, ARendererDestroyedByOnWillRenderObjectIsDroppedAtOnce)
{
    Camera* camera = MakeCamera(0);
    const char* const components[] = {"Transform", "MeshFilter", "MeshRenderer", "OcclusionArea", nullptr};
    Tavro::GameObject* box = CreateGameObjectWithComponents("Box", components);
    m_Objects.push_back(box);
    m_ObjectIDs[box] = box->GetInstanceID();
    box->QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(0, 0, 10));
    Tavro::MeshRenderer* renderer = box->QueryComponent<Tavro::MeshRenderer>();
    // Puts the renderer in the scene now, with its message receiver already on the object.
    renderer->UpdateSceneRegistration();
    Object* receiver = box->FindComponentDerivedFrom(kOcclusionAreaClassID);
    CameraMessageActions::Actions()[{receiver->GetInstanceID(), kOnWillRenderObject.messageID}] = [renderer] {
        // Only the component is destroyed, in the middle of the cull that is visiting it. The box
        // and the receiver live on, and TearDown removes them.
        DestroyObjectImmediate(renderer, false);
    };
    RenderFrame();
    EXPECT_TRUE(camera->GetVisibleList().empty());
    // Checked besides the visible list, since an entry left in the scene would be visited by the
    // next cull.
    EXPECT_EQ(0, GetRendererScene().GetEntryCount());
}

namespace
{
// Runs the camera fixture on a device that reports itself unusable, to reach the failure path of
// rendering into textures.
class LostDeviceTest : public CameraTest
{
protected:
    class LostDevice : public ClearRecordingDevice
    {
    public:
        bool IsDeviceUsable() const override { return false; }
    };
    GfxDevice* CreateDevice() override
    {
        // Assigned to m_Recording as well, so the helpers that read clears keep working with this
        // device.
        m_Recording = new LostDevice();
        return m_Recording;
    }
};
} // namespace

TEST_F(LostDeviceTest, CubemapRenderOnAnUnusableDeviceRestoresTheCameraAndFreesTheTexture)
{
    // SetUp resets the capabilities, so they are filled in here. With render textures supported,
    // the failure below must come from the device state and not from a missing feature.
    DeviceCaps.hasRenderToTexture = true;
    DeviceCaps.hasCubeMaps = true;
    DeviceCaps.maxRenderTextureSize = 1024;
    DeviceCaps.npotSupport = 2;
    DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    RenderTexture::SetEnabled(true);
    Camera* camera = MakeCamera(0);
    // Neither value suits a cube face, which needs 90 degrees and an aspect of 1, so a camera that
    // was not restored would show.
    camera->SetFov(50);
    camera->SetAspect(1.5f);
    Cubemap* cubemap = Object::Produce<Cubemap>();
    cubemap->Reset();
    ASSERT_TRUE(cubemap->InitTexture(16, 16, kTexFormatARGB32, 0, 6));
    {
        ConsoleCapture console;
        EXPECT_FALSE(camera->RenderToCubemap(nullptr, 63));
        EXPECT_TRUE(console.Contains("Cubemap is null"));
    }
    EXPECT_FALSE(camera->RenderToCubemap(cubemap, 63));
    EXPECT_EQ(50.0f, camera->GetFov());
    EXPECT_EQ(1.5f, camera->GetAspect());
    // The aspect must come back as one set by script; restoring just the number would let the next
    // window change overwrite it.
    EXPECT_FALSE(camera->IsImplicitAspect());
    EXPECT_EQ(nullptr, camera->GetTargetTexture());
    // The temporary texture went back to the pool: the next request of the
    // same size gets it again instead of a new one.
    RenderTexture* first = GetRenderBufferManager().GetTempBuffer(16, 16, 2, kRTFormatARGB32, 0, 0);
    ASSERT_NE(nullptr, first);
    // A leaked temporary texture would still exist beside the one just handed out, making two.
    EXPECT_EQ(1u, [] {
        std::vector<RenderTexture*> all;
        RenderTexture::FindAll(all);
        return all.size();
    }());
    // Given back before TearDown cleans up the buffer manager.
    GetRenderBufferManager().ReleaseTempBuffer(first);
    Object::DestroyAndFree(cubemap);
}

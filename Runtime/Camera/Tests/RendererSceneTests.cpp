// The renderer scene on plain renderers: handles, erasure with move and
// under the lock, dirty bounds, filters and the once-per-frame
// visibility notifications; one-frame renderers.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// A renderer with a one-unit box that draws nothing and counts the calls the scene makes on it, so
// the tests can compare numbers of notices.
class BoxRenderer : public BaseRenderer
{
public:
    explicit BoxRenderer(const Vector3f& center, int layer = 0) : BaseRenderer(kRendererMesh), m_Layer(layer)
    {
        m_TransformInfo.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_Center = center;
    }
    void Render(int, const ChannelBinding&) override {}
    void UpdateTransformInfo() override
    {
        updates++;
        m_TransformInfo.worldMatrix.SetTranslate(m_Center);
        m_TransformInfo.worldBounds = AABB(m_Center, Vector3f(0.5f, 0.5f, 0.5f));
    }
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Object> GetMaterial(int) const override { return PPtr<Object>(); }
    void RendererBecameVisible() override
    {
        BaseRenderer::RendererBecameVisible();
        becameVisible++;
    }
    void RendererBecameInvisible() override
    {
        BaseRenderer::RendererBecameInvisible();
        becameInvisible++;
    }
    // Only records the new centre and marks the renderer. The world box changes when
    // UpdateTransformInfo next runs, and the scene has to be told separately with MarkBoundsDirty.
    void MoveTo(const Vector3f& center)
    {
        m_Center = center;
        m_BoundsDirty = 1;
    }

    Vector3f m_Center;
    int m_Layer;
    int updates = 0;
    int becameVisible = 0;
    int becameInvisible = 0;
};

// An axis-aligned box query: everything with |x|, |y|, |z| below 10 is inside.
CullQuery BoxQuery(uint32_t mask = ~0u)
{
    CullQuery query;
    const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The normals point inwards. For x = 50 the plane (-1, 0, 0) with distance 10 gives -50 + 10 =
    // -40, which is outside.
    for (int i = 0; i < 6; i++)
        query.planes[i] = Plane(normals[i], 10.0f);
    query.planeCount = 6;
    query.cullingMask = mask;
    return query;
}

// Runs one cull and returns the accepted renderers in the order the scene reports them; the tests
// compare whole vectors, so that order counts. Each call also marks what it saw as visible in this
// frame, which the visibility tests use.
std::vector<BaseRenderer*> Cull(RendererScene& scene, CullQuery query,
                                const IntermediateRendererList* cameraList = nullptr)
{
    std::vector<BaseRenderer*> seen;
    scene.CullForView(query,
                      [](void* user, const RendererSceneEntry& entry, const AABB&) {
                          static_cast<std::vector<BaseRenderer*>*>(user)->push_back(entry.renderer);
                          return true;
                      },
                      &seen, cameraList);
    return seen;
}

// Does both halves of a registration: the scene stores the entry, the renderer stores the handle.
// The scene rewrites that handle when it moves the entry, so ask the renderer again after an
// erasure instead of keeping the old number.
SceneHandle Insert(RendererScene& scene, BoxRenderer& renderer)
{
    renderer.SetSceneHandle(scene.Insert(renderer, uint32_t(renderer.GetLayer())));
    return renderer.GetSceneHandle();
}
} // namespace

TEST(RendererScene, ErasingMovesTheLastEntryWithItsStateAndDirtyFlag)
{
    BoxRenderer a(Vector3f(0, 0, 0)), b(Vector3f(1, 0, 0)), c(Vector3f(2, 0, 0));
    RendererScene scene;
    EXPECT_EQ(0, Insert(scene, a));
    EXPECT_EQ(1, Insert(scene, b));
    EXPECT_EQ(2, Insert(scene, c));
    Cull(scene, BoxQuery());
    scene.MarkBoundsDirty(2);
    c.MoveTo(Vector3f(50, 0, 0));

    // Handles are positions among the entries. Erasing 0 moves the last entry, c at 2, into the
    // gap and leaves b at 1, so nothing else has to shift.
    EXPECT_EQ(&a, scene.Erase(0));
    ASSERT_EQ(2, scene.GetEntryCount());
    EXPECT_EQ(0, c.GetSceneHandle());
    EXPECT_EQ(&c, scene.GetEntry(0).renderer);
    EXPECT_EQ(RendererScene::kVisibleThisFrame | RendererScene::kBecameVisibleSent, scene.GetVisibilityState(0));
    EXPECT_EQ(1, scene.GetEntry(0).boundsDirty);
    // The dirty box followed the entry: c has moved out of view.
    EXPECT_EQ(std::vector<BaseRenderer*>{&b}, Cull(scene, BoxQuery()));

    // Erasing the last entry only shrinks.
    EXPECT_EQ(&b, scene.Erase(1));
    EXPECT_EQ(1, scene.GetEntryCount());
    EXPECT_EQ(0, c.GetSceneHandle());
}

TEST(RendererScene, InvalidHandlesAreReportedAndChangeNothing)
{
    BoxRenderer a(Vector3f(0, 0, 0));
    RendererScene scene;
    Insert(scene, a);
    // Below the range, one past the single entry, and far beyond it. The capture is made anew for
    // each handle, so each has to cause its own message.
    for (SceneHandle handle : {-1, 1, 100})
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, scene.Erase(handle));
        EXPECT_TRUE(console.Contains("Invalid SceneHandle"));
    }
    EXPECT_EQ(1, scene.GetEntryCount());
}

TEST(RendererScene, ErasuresUnderTheLockWaitAndAreSkippedByCulls)
{
    BoxRenderer a(Vector3f(0, 0, 0)), b(Vector3f(1, 0, 0)), c(Vector3f(2, 0, 0));
    RendererScene scene;
    Insert(scene, a);
    Insert(scene, b);
    Insert(scene, c);
    scene.SetEraseLock(true);
    // Inserting is refused while the lock is on, whereas Erase still returns the renderer but
    // leaves its entry in place.
    EXPECT_EQ(kInvalidSceneHandle, scene.Insert(a, 0));
    EXPECT_EQ(&a, scene.Erase(0));
    EXPECT_EQ(&b, scene.Erase(1));
    scene.SetEraseLock(false);
    // Dropping the lock removes nothing by itself. The two entries stay until
    // ApplyDeferredErasures, and until then a cull has to pass over them.
    EXPECT_EQ(3, scene.GetEntryCount());
    EXPECT_EQ(std::vector<BaseRenderer*>{&c}, Cull(scene, BoxQuery()));
    scene.ApplyDeferredErasures();
    ASSERT_EQ(1, scene.GetEntryCount());
    EXPECT_EQ(&c, scene.GetEntry(0).renderer);
    EXPECT_EQ(0, c.GetSceneHandle());
}

TEST(RendererScene, FiltersByMaskLayerAndLayerDistance)
{
    struct Case
    {
        const char* name;
        int layer;
        Vector3f center;
        uint32_t mask;
        int mode;
        float distance;
        bool visible;
    };
    // The box reaches 0.5 around its centre. In the planar cases with distance 4, a centre at 4.4
    // starts at 3.9 and is kept, while one at 6 starts at 5.5 and is dropped.
    const Case cases[] = {
        {"in view", 0, {0, 0, 5}, ~0u, kLayerCullNone, 0, true},
        {"outside the planes", 0, {0, 0, 20}, ~0u, kLayerCullNone, 0, false},
        {"layer masked out", 3, {0, 0, 5}, ~(1u << 3), kLayerCullNone, 0, false},
        {"spherical within", 2, {0, 0, 5}, ~0u, kLayerCullSpherical, 6, true},
        {"spherical beyond", 2, {0, 0, 5}, ~0u, kLayerCullSpherical, 4, false},
        {"spherical 0 means no limit", 2, {0, 0, 9}, ~0u, kLayerCullSpherical, 0, true},
        // Planar: the far plane (normal -z) placed at z = distance.
        {"planar within", 1, {0, 0, 3}, ~0u, kLayerCullPlanar, 4, true},
        {"planar beyond", 1, {0, 0, 6}, ~0u, kLayerCullPlanar, 4, false},
        {"planar box straddling", 1, {0, 0, 4.4f}, ~0u, kLayerCullPlanar, 4, true},
    };
    for (const Case& c : cases)
    {
        BoxRenderer renderer(c.center, c.layer);
        RendererScene scene;
        Insert(scene, renderer);
        CullQuery query = BoxQuery(c.mask);
        query.layerCullMode = c.mode;
        query.layerFarCullDistances[c.layer] = c.distance;
        // Planar culling works on the plane at kFarPlane, so that slot is set here and does not
        // depend on the order in which BoxQuery lists its normals.
        query.planes[CullQuery::kFarPlane] = Plane(Vector3f(0, 0, -1), 10.0f);
        EXPECT_EQ(c.visible, Cull(scene, query).size() == 1) << c.name;
    }
}

TEST(RendererScene, BecameVisibleOncePerFrameAndInvisibleOnceAfter)
{
    BoxRenderer a(Vector3f(0, 0, 0));
    RendererScene scene;
    Insert(scene, a);
    // Two cameras in one frame.
    Cull(scene, BoxQuery());
    Cull(scene, BoxQuery());
    EXPECT_EQ(1, a.becameVisible);
    EXPECT_TRUE(a.IsVisibleInSceneFlag());
    // Ends a frame in which the renderer was seen, so no notice is due. Only a frame that ends
    // without a cull sends became-invisible, and the next sighting after that counts as new.
    scene.EndFrameVisibility();
    // Seen again next frame: no new notification.
    Cull(scene, BoxQuery());
    EXPECT_EQ(1, a.becameVisible);
    scene.EndFrameVisibility();
    // Seen by no camera: one became-invisible, then nothing more.
    scene.EndFrameVisibility();
    scene.EndFrameVisibility();
    EXPECT_EQ(1, a.becameInvisible);
    EXPECT_FALSE(a.IsVisibleInSceneFlag());
    Cull(scene, BoxQuery());
    EXPECT_EQ(2, a.becameVisible);
}

// A renderer may leave the scene from its own became-invisible notice, or
// take another with it: the entry moved into the freed slot is told once and
// keeps its own state, whether its turn has come or not.
TEST(RendererScene, ErasingFromABecameInvisibleNoticeMissesNoneAndRepeatsNone)
{
    struct Leaving : BoxRenderer
    {
        using BoxRenderer::BoxRenderer;
        RendererScene* scene = nullptr;
        BoxRenderer* target = nullptr;
        void RendererBecameInvisible() override
        {
            BoxRenderer::RendererBecameInvisible();
            if (target != nullptr && target->GetSceneHandle() != kInvalidSceneHandle)
            {
                // The handle is cleared before Erase because the slot may belong to another
                // renderer right afterwards; a second erase with the old number would remove that
                // one. The check above relies on this to skip a target that has already left.
                SceneHandle handle = target->GetSceneHandle();
                target->SetSceneHandle(kInvalidSceneHandle);
                scene->Erase(handle);
            }
        }
    };
    struct Case
    {
        const char* name;
        int eraser, erased; // handles at the start of the frame
    };
    // With four entries, erasing handle 2 during the turn of 0 moves renderer 3 to slot 2, still
    // ahead of the walk. Erasing 0 during the turn of 0 or 2 moves renderer 3 into a slot whose
    // turn has come already, yet it must still get its notice. Erasing 3 moves nothing.
    const Case cases[] = {
        {"the first erases itself", 0, 0},
        {"a middle one erases itself", 1, 1},
        {"the first erases a later one", 0, 2},
        {"the first erases the last one", 0, 3},
        {"a later one erases the first", 2, 0},
    };
    for (const Case& c : cases)
    {
        // The renderers outlive the scene, as components outlive it at shut-down.
        Leaving all[4] = {Leaving(Vector3f(0, 0, 0)), Leaving(Vector3f(1, 0, 0)), Leaving(Vector3f(2, 0, 0)),
                          Leaving(Vector3f(3, 0, 0))};
        RendererScene scene;
        for (Leaving& renderer : all)
        {
            renderer.scene = &scene;
            Insert(scene, renderer);
        }
        // One frame seen, then one seen by no camera: each is due one notice.
        Cull(scene, BoxQuery());
        scene.EndFrameVisibility();
        all[c.eraser].target = &all[c.erased];
        scene.EndFrameVisibility();
        for (int i = 0; i < 4; i++)
        {
            // Only a renderer erased ahead of its turn gets no notice. In the case of 2 erasing 0,
            // renderer 0 was told before, so its count is 1.
            const bool erasedBeforeItsTurn = c.erased != c.eraser && c.erased > c.eraser && i == c.erased;
            EXPECT_EQ(erasedBeforeItsTurn ? 0 : 1, all[i].becameInvisible) << c.name << ": renderer " << i;
        }
        // Nothing is due any more.
        scene.EndFrameVisibility();
        ASSERT_EQ(3, scene.GetEntryCount()) << c.name;
        for (int h = 0; h < 3; h++)
        {
            EXPECT_EQ(h, scene.GetEntry(h).renderer->GetSceneHandle()) << c.name;
            EXPECT_EQ(0, scene.GetVisibilityState(h)) << c.name;
            EXPECT_EQ(1, static_cast<Leaving*>(scene.GetEntry(h).renderer)->becameInvisible) << c.name;
        }
    }
}

TEST(RendererScene, SceneWideAndCameraOneFrameRenderersAreCulledToo)
{
    RendererScene scene;
    Matrix4x4f inView, outOfView;
    inView.SetTranslate(Vector3f(0, 0, 1));
    outOfView.SetTranslate(Vector3f(0, 0, 100));
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    IntermediateRenderer* wide = ConstructIntermediateRenderer(inView, unit, nullptr, PPtr<Object>(), 0, true, true, 0);
    IntermediateRenderer* away = ConstructIntermediateRenderer(outOfView, unit, nullptr, PPtr<Object>(), 0, true, true, 0);
    scene.AddIntermediateRenderer(wide);
    scene.AddIntermediateRenderer(away);
    IntermediateRendererList cameraList = {ConstructIntermediateRenderer(inView, unit, nullptr, PPtr<Object>(), 5,
                                                                         true, true, 0)};
    // Scene-wide renderers come before the camera's own, and the second scene-wide one is dropped
    // by the planes: its box spans z = 99 to 101.
    EXPECT_EQ((std::vector<BaseRenderer*>{wide, cameraList[0]}), Cull(scene, BoxQuery(), &cameraList));
    EXPECT_EQ(std::vector<BaseRenderer*>{wide}, Cull(scene, BoxQuery(~(1u << 5)), &cameraList));
    scene.ClearIntermediateRenderers();
    EXPECT_TRUE(Cull(scene, BoxQuery()).empty());
    ClearIntermediateRenderers(cameraList);
    EXPECT_TRUE(cameraList.empty());
}

TEST(RendererScene, PortalsAndRebuildsWithoutOcclusionData)
{
    BoxRenderer a(Vector3f(0, 0, 0));
    RendererScene scene;
    Insert(scene, a);
    // No data is ever bound: portal changes are ignored and a rebuild keeps
    // every entry, so culling stays a frustum cull.
    scene.SetPortalOpen(0, false);
    scene.RequestOcclusionRebuild();
    EXPECT_TRUE(scene.IsRebuildRequested());
    // A request only sets a flag; the next camera update takes it up and clears it, even when
    // there is no data to bind.
    scene.BeginCameraUpdate();
    EXPECT_FALSE(scene.IsRebuildRequested());
    EXPECT_FALSE(scene.HasOcclusionData());
    EXPECT_EQ(1u, scene.GetOcclusionQueryMode());
    EXPECT_EQ(std::vector<BaseRenderer*>{&a}, Cull(scene, BoxQuery()));
}

TEST(IntermediateRenderer, LayerSubmeshAndSnapshotAtConstruction)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2, 2, 2));
    matrix.SetPosition(Vector3f(1, 2, 3));
    IntermediateRenderer* renderer =
        ConstructIntermediateRenderer(matrix, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), nullptr, PPtr<Object>(), 40,
                                      false, true, 7);
    // Layer 40 is outside the 32 layers and falls back to 0, which gives the mask 1.
    EXPECT_EQ(0, renderer->GetLayer());
    EXPECT_EQ(1u, renderer->GetLayerMask());
    // Without a mesh the index is kept.
    EXPECT_EQ(7, renderer->GetSubsetIndex());
    EXPECT_FALSE(renderer->GetCastShadows());
    EXPECT_TRUE(renderer->IsVisibleInSceneFlag());
    EXPECT_FALSE(renderer->IsTransformDirty());
    const TransformSnapshot& snapshot = renderer->GetTransformInfo();
    // The matrix scales by 2, so the inverse is 0.5 and the half extent of 1 becomes 2; the centre
    // is the translation, as the local centre is the origin.
    EXPECT_FLOAT_EQ(0.5f, snapshot.inverseScale);
    EXPECT_EQ(Vector3f(1, 2, 3), snapshot.worldBounds.m_Center);
    EXPECT_EQ(Vector3f(2, 2, 2), snapshot.worldBounds.m_Extent);
    EXPECT_EQ(1, renderer->GetSceneEntry().isIntermediate);
    delete renderer;
}

TEST(BaseRenderer, LightmapIndexRange)
{
    struct Case
    {
        int set;
        int get;
        bool lightmapped;
        bool error;
    };
    // 255 and -1 both read back as -1 without an error, and 254 is kept but does not count as
    // lightmapped. Cut to eight bits, 256 would become 0 and -2 would become 254, so the -1 for
    // both shows that such values are caught before any cut.
    const Case cases[] = {{255, -1, false, false}, {-1, -1, false, false}, {254, 254, false, false},
                          {3, 3, true, false},     {256, -1, false, true}, {-2, -1, false, true}};
    for (const Case& c : cases)
    {
        BoxRenderer renderer(Vector3f(0, 0, 0));
        ConsoleCapture console;
        renderer.SetLightmapIndex(c.set);
        EXPECT_EQ(c.get, renderer.GetLightmapIndex()) << c.set;
        EXPECT_EQ(c.lightmapped, renderer.IsLightmapped()) << c.set;
        EXPECT_EQ(c.error, console.Contains("Lightmap index must be less than 256")) << c.set;
    }
}

// A renderer deleted while the scene holds it (a stand-in renderer, a
// component freed without being deactivated) leaves the scene at once, or,
// under the erase lock, leaves a waiting entry that no longer points at it;
// the scene's culls and its own end never call into it afterwards.
TEST(RendererScene, ARendererDestroyedWhileRegisteredLeavesNoEntryBehind)
{
    CreateRendererScene();
    RendererScene& scene = GetRendererScene();
    BoxRenderer* a = new BoxRenderer(Vector3f(0, 0, 0));
    BoxRenderer* b = new BoxRenderer(Vector3f(1, 0, 0));
    BoxRenderer* c = new BoxRenderer(Vector3f(2, 0, 0));
    Insert(scene, *a);
    Insert(scene, *b);
    Insert(scene, *c);

    delete a;
    ASSERT_EQ(2, scene.GetEntryCount());
    // Deleting the first renderer moved the last one into slot 0, so both are looked up through
    // their current handles.
    EXPECT_EQ(c, scene.GetEntry(c->GetSceneHandle()).renderer);
    EXPECT_EQ(b, scene.GetEntry(b->GetSceneHandle()).renderer);

    scene.SetEraseLock(true);
    // Taken before the delete, since the renderer cannot be asked afterwards.
    SceneHandle waiting = b->GetSceneHandle();
    delete b;
    EXPECT_EQ(nullptr, scene.GetEntry(waiting).renderer);
    EXPECT_EQ(std::vector<BaseRenderer*>{c}, Cull(scene, BoxQuery()));
    scene.SetEraseLock(false);
    scene.ApplyDeferredErasures();
    ASSERT_EQ(1, scene.GetEntryCount());
    EXPECT_EQ(c, scene.GetEntry(0).renderer);
    EXPECT_EQ(0, c->GetSceneHandle());

    // Erased under the lock by its owner, then deleted before the lock
    // drops, and the scene ends first.
    scene.SetEraseLock(true);
    scene.Erase(c->GetSceneHandle());
    // With its handle cleared, the renderer no longer says which entry it had, yet the waiting
    // entry still has to lose its pointer when the renderer is deleted.
    c->SetSceneHandle(kInvalidSceneHandle);
    delete c;
    EXPECT_EQ(nullptr, scene.GetEntry(0).renderer);
    // The lock is still on and the entry still waits here, so ending the scene has to cope with an
    // entry without a renderer.
    DestroyRendererScene();
}

// The legacy renderer's quads in every mode, its texture tiles, the sorted
// mode's order, its bounds and its place in the scene.

#include <cmath>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/Tests/ParticleTestSupport.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"

using namespace Tavro;

namespace
{
// Energy equal to the start energy makes a particle with its whole life ahead. The four colour
// channels differ, so a swapped channel would show.
Particle MakeParticle(const Vector3f& position, float size, const Vector3f& velocity = Vector3f(), float rotation = 0)
{
    Particle p;
    p.position = position;
    p.size = size;
    p.velocity = velocity;
    p.rotation = rotation;
    p.energy = p.startEnergy = 1;
    p.color = ColorRGBA32(10, 20, 30, 40);
    return p;
}

// One row of the corner table: the inputs that vary between cases, and the four expected positions
// in the order BuildParticleQuads writes them.
struct CornerCase
{
    const char* what;
    int mode;
    Particle particle;
    float lengthScale;
    Vector3f corners[4];
};

// Works on a copy of the base settings, so one case's mode and length scale do not leak into the
// next.
void ExpectCorners(const CornerCase& c, const ParticleQuadSettings& base)
{
    ParticleQuadSettings settings = base;
    settings.mode = c.mode;
    settings.lengthScale = c.lengthScale;
    ParticleArray particles(1, c.particle);
    // Each particle yields four vertices, and the caller provides the room for them.
    ParticleVertex vertices[4];
    BuildParticleQuads(particles, settings, vertices);
    for (int k = 0; k < 4; k++)
    {
        EXPECT_NEAR(c.corners[k].x, vertices[k].position.x, 1e-4f) << c.what << " corner " << k;
        EXPECT_NEAR(c.corners[k].y, vertices[k].position.y, 1e-4f) << c.what << " corner " << k;
        EXPECT_NEAR(c.corners[k].z, vertices[k].position.z, 1e-4f) << c.what << " corner " << k;
    }
}
} // namespace

// Positions are in view space, with -z in front of the camera. In the stretch cases the length is
// size 1 x length scale 2 = 2, and the speed of 3 gives only the direction. Stretch trails from x
// = 1 back to -1, while forward stretch leads from 1 to 3. A positive rotation turns a billboard
// clockwise: at 0.3 the corner offset (-0.5, 0.5) becomes (-0.3299, 0.6254).
TEST(ParticleQuads, CornersOfEveryRenderMode)
{
    const Vector3f at(1, 2, -10);
    const Vector3f moving(3, 0, 0);
    const CornerCase cases[] = {
        {"billboard", kParticleBillboard, MakeParticle(at, 1), 2, {{0.5f, 2.5f, -10}, {1.5f, 2.5f, -10}, {1.5f, 1.5f, -10}, {0.5f, 1.5f, -10}}},
        {"turned billboard", kParticleBillboard, MakeParticle(at, 1, Vector3f(), 0.3f), 2,
         {{0.6701f, 2.6254f, -10}, {1.6254f, 2.3299f, -10}, {1.3299f, 1.3746f, -10}, {0.3746f, 1.6701f, -10}}},
        {"stretch", kParticleStretch, MakeParticle(at, 1, moving), 2, {{1, 1.5f, -10}, {-1, 1.5f, -10}, {-1, 2.5f, -10}, {1, 2.5f, -10}}},
        {"forward stretch", kParticleForwardStretch, MakeParticle(at, 1, moving), 2,
         {{1, 2.5f, -10}, {3, 2.5f, -10}, {3, 1.5f, -10}, {1, 1.5f, -10}}},
        {"forward stretch along the view", kParticleForwardStretch, MakeParticle(at, 1, Vector3f(0, 0, 3)), 2,
         {{1, 2.5f, -10}, {1, 2.5f, -8}, {1, 1.5f, -8}, {1, 1.5f, -10}}},
        {"horizontal", kParticleHorizontalBillboard, MakeParticle(Vector3f(0, 0, -10), 2), 2,
         {{-1, 0, -9}, {1, 0, -9}, {1, 0, -11}, {-1, 0, -11}}},
        {"horizontal turned", kParticleHorizontalBillboard, MakeParticle(Vector3f(0, 0, -10), 2, Vector3f(), kParticlePi / 2), 2,
         {{1, 0, -9}, {1, 0, -11}, {-1, 0, -11}, {-1, 0, -9}}},
        {"unknown mode", 7, MakeParticle(at, 1), 2, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    };
    const ParticleQuadSettings settings;
    for (const CornerCase& c : cases)
        ExpectCorners(c, settings);
}

TEST(ParticleQuads, TheSizeLimitNarrowsButTheStretchKeepsItsLength)
{
    ParticleQuadSettings settings;
    settings.hasCamera = true;
    // Far plane width over far clip is 1 here, so at depth 10 the limit is 0.1 x 10 x 1 = 1, well
    // below the particle's size of 4.
    settings.farPlaneWidth = 1.0f;
    settings.farClip = 1.0f;
    settings.maxParticleSize = 0.1f; // a limit of 0.1 times the depth distance
    settings.mode = kParticleForwardStretch;
    ParticleArray particles(1, MakeParticle(Vector3f(0, 0, -10), 4, Vector3f(1, 0, 0)));
    ParticleVertex v[4];
    BuildParticleQuads(particles, settings, v);
    EXPECT_NEAR(1.0f, v[0].position.y - v[3].position.y, 1e-5f) << "width limited to 1";
    // The length uses the unlimited size: 4 x 2 = 8.
    EXPECT_NEAR(8.0f, v[1].position.x - v[0].position.x, 1e-5f) << "length stays 4 x the length scale";

    // A camera moving with the particle leaves no stretch: in mode 3 the
    // quad collapses, in mode 1 it is a segment along view y.
    settings.hasCamera = false;
    // The same velocity as the particle's, at scale 1, so the relative velocity is zero and there
    // is no direction to stretch along.
    settings.cameraVelocity = Vector3f(1, 0, 0);
    settings.cameraVelocityScale = 1;
    particles[0].size = 1;
    settings.mode = kParticleStretch;
    BuildParticleQuads(particles, settings, v);
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(Vector3f(0, 0, -10), v[k].position);
    settings.mode = kParticleForwardStretch;
    BuildParticleQuads(particles, settings, v);
    // With size 1 the segment reaches half a unit to either side of the centre.
    EXPECT_EQ(Vector3f(0, 0.5f, -10), v[0].position);
    EXPECT_EQ(Vector3f(0, -0.5f, -10), v[3].position);
}

// Covers how tile counts produce rectangles, how a particle's remaining energy picks one, and
// which calls keep or drop tiles that were assigned by hand.
TEST(ParticleQuads, TileRectanglesFollowTheRemainingLife)
{
    ParticleRenderer renderer(kMemBaseObject, kCreateOnMainThread);
    renderer.Reset();
    renderer.SetUVAnimationXTile(2);
    renderer.SetUVAnimationYTile(2);
    const std::vector<Rectf>& tiles = renderer.GetUVTiles();
    ASSERT_EQ(4u, tiles.size());
    // Tiles run left to right from the top row down. Texture y grows upwards, so the top row
    // starts at 0.5.
    const Rectf expected[4] = {{0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}};
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(expected[i].x, tiles[size_t(i)].x) << i;
        EXPECT_EQ(expected[i].y, tiles[size_t(i)].y) << i;
    }
    ParticleQuadSettings settings;
    // The settings only point at the tile list, so it must stay alive and unchanged while they are
    // in use, and rectCount must match its length.
    settings.rects = tiles.data();
    settings.rectCount = 4;
    ParticleArray particles(2, MakeParticle(Vector3f(), 1));
    // With 0.3 of its life left, 0.7 has passed, and 0.7 x 4 = 2.8 falls in tile 2.
    particles[1].energy = 0.3f;
    ParticleVertex v[8];
    BuildParticleQuads(particles, settings, v);
    // c0 takes (x, y + height): rectangle 0 for the newborn, 2 at f = 0.3.
    EXPECT_EQ(Vector2f(0, 1), v[0].uv);
    // The second particle's quad starts at vertex 4. Tile 2 begins at (0, 0) and is 0.5 high,
    // hence (0, 0.5).
    EXPECT_EQ(Vector2f(0, 0.5f), v[4].uv);
    EXPECT_EQ(ColorRGBA32(10, 20, 30, 40).GetUInt32(), v[0].color.GetUInt32());
    EXPECT_EQ(Vector3f(0, 0, 1), v[0].normal);

    // A tile count set again keeps assigned tiles; 1 x 1 has none.
    const Rectf custom(0.25f, 0.25f, 0.5f, 0.5f);
    renderer.SetUVTiles(&custom, 1);
    // The count is already 2, so nothing is rebuilt; a rebuild would give four tiles instead of
    // the single custom one.
    renderer.SetUVAnimationXTile(2);
    EXPECT_EQ(1u, renderer.GetUVTiles().size());
    renderer.SetUVAnimationXTile(0);
    // A count of 0 is raised to 1, so there is always at least one column.
    EXPECT_EQ(1, renderer.GetUVAnimationXTile());
    renderer.SetUVAnimationYTile(1);
    EXPECT_TRUE(renderer.GetUVTiles().empty());
    // Default settings carry no rectangles, and each quad then spans the texture from 0 to 1.
    BuildParticleQuads(particles, ParticleQuadSettings(), v);
    EXPECT_EQ(Vector2f(1, 0), v[2].uv) << "the whole texture";
    renderer.SetUVAnimationCycles(-3);
    // Negative cycle counts are raised to 0.
    EXPECT_EQ(0.0f, renderer.GetUVAnimationCycles());
}

// The view looks along -z, so the smallest z is the farthest and must come first for blending to
// layer correctly. The identity matrix makes the given positions view positions.
TEST(ParticleQuads, TheSortedModeOrdersTheEmittersParticlesBackToFront)
{
    ParticleArray particles = {MakeParticle(Vector3f(0, 0, -1), 1), MakeParticle(Vector3f(0, 0, -5), 1),
                               MakeParticle(Vector3f(0, 0, -3), 1)};
    Matrix4x4f identity;
    identity.SetIdentity();
    SortParticlesByDepth(particles, identity);
    EXPECT_EQ(-5.0f, particles[0].position.z);
    EXPECT_EQ(-3.0f, particles[1].position.z);
    EXPECT_EQ(-1.0f, particles[2].position.z);
}

namespace
{
// Adds a recording graphics device, so that rendering can be checked by what reached the device.
class RendererTest : public ParticleFixture
{
protected:
    void SetUp() override
    {
        ParticleFixture::SetUp();
        SetGfxDevice(new GfxDeviceRecording());
    }
    void TearDown() override
    {
        // The base teardown destroys the game objects while the device still exists; only then is
        // the device removed.
        ParticleFixture::TearDown();
        DestroyGfxDevice();
    }
};
} // namespace

// Follows one renderer in and out of the scene. The emitter's Update marks the renderer as
// pending, and FlushPendingRendererUpdates then applies the change, so both calls are needed
// before each check.
TEST_F(RendererTest, TheRendererIsInTheSceneExactlyWhileItsEmitterHasParticles)
{
    GameObject* go = Make("particles", {"EllipsoidParticleEmitter", "ParticleRenderer"}, Vector3f(10, 0, 0));
    ParticleEmitter* emitter = Get<ParticleEmitter>(go);
    ParticleRenderer* renderer = Get<ParticleRenderer>(go);
    emitter->SetEmit(false);
    // The padding of the box comes from the emitter's largest size, not from the sizes of the
    // particles alive.
    emitter->SetMaxSize(1);
    FlushPendingRendererUpdates();
    EXPECT_FALSE(renderer->IsInScene());
    emitter->EmitOne(Vector3f(10, 0, 0), Vector3f(), 1, 5, ColorRGBA32(), 0, 0);
    emitter->EmitOne(Vector3f(12, 0, 0), Vector3f(), 1, 5, ColorRGBA32(), 0, 0);
    emitter->Update(0.1f);
    EXPECT_TRUE(renderer->IsPendingUpdate());
    FlushPendingRendererUpdates();
    ASSERT_TRUE(renderer->IsInScene());
    // The box of the particles padded by the largest size / sqrt 2.
    const AABB& bounds = renderer->GetWorldAABB();
    EXPECT_NEAR(11.0f, bounds.m_Center.x, 1e-5f);
    // Particles at x = 10 and 12 give an extent of 1. The padding is half the diagonal of a unit
    // quad, so a billboard turned to any angle still fits.
    EXPECT_NEAR(1.0f + 0.70710677f, bounds.m_Extent.x, 1e-5f);
    EXPECT_NEAR(0.70710677f, bounds.m_Extent.y, 1e-5f);
    // World centre 11 minus the transform's x of 10.
    EXPECT_NEAR(1.0f, renderer->GetLocalAABB().m_Center.x, 1e-5f) << "the local box is relative to the transform";

    // Drawn into one chunk of 36-byte vertices, then taken out of the scene.
    GfxDeviceRecording& device = static_cast<GfxDeviceRecording&>(GetGfxDevice());
    ChannelBinding channels;
    renderer->Render(0, channels);
    // Two particles make eight vertices, and the recorded chunk is measured in bytes: 8 x 36 =
    // 288.
    EXPECT_EQ(8u * sizeof(ParticleVertex), device.lastChunkVertices.size());
    emitter->ClearParticles();
    // Clearing alone does not remove the renderer; the next Update has to report the empty array
    // first.
    emitter->Update(0.1f);
    FlushPendingRendererUpdates();
    EXPECT_FALSE(renderer->IsInScene());
}

TEST_F(RendererTest, TheStretchModesBoxReachesBackToTheTails)
{
    // Stretch mode only: a particle at x = 10 moving at 4 along x, with a
    // velocity scale of 0.5 and a length scale of 2, has its tail at
    // 10 - 4 x (0.5 + 2 x 1 / 4) = 6; the box is padded by the size / sqrt 2.
    struct Case
    {
        int mode;
        float minX;
    } cases[] = {{kParticleStretch, 6.0f}, {kParticleForwardStretch, 10.0f}, {kParticleBillboard, 10.0f}};
    for (const Case& c : cases)
    {
        GameObject* go = Make("stretched", {"EllipsoidParticleEmitter", "ParticleRenderer"}, Vector3f(10, 0, 0));
        ParticleEmitter* emitter = Get<ParticleEmitter>(go);
        ParticleRenderer* renderer = Get<ParticleRenderer>(go);
        emitter->SetEmit(false);
        emitter->SetMaxSize(1);
        // Mode and scales are set before the particle is emitted, so the first box already uses
        // them.
        renderer->SetRenderMode(c.mode);
        renderer->SetVelocityScale(0.5f);
        renderer->SetLengthScale(2.0f);
        emitter->EmitOne(Vector3f(10, 0, 0), Vector3f(4, 0, 0), 1, 5, ColorRGBA32(), 0, 0);
        emitter->Update(0.1f);
        FlushPendingRendererUpdates();
        const AABB& bounds = renderer->GetWorldAABB();
        EXPECT_NEAR(c.minX - 0.70710677f, bounds.m_Center.x - bounds.m_Extent.x, 1e-5f) << c.mode;
        EXPECT_NEAR(10.0f + 0.70710677f, bounds.m_Center.x + bounds.m_Extent.x, 1e-5f) << c.mode;
        // Each case's object goes before the next is made. Its ID stays in m_Made, where the
        // fixture's teardown looks it up and skips it if nothing is found.
        DestroyObjectImmediate(go, true);
    }
}

// Walks one object through the sources of its box: the mesh while the renderer cannot draw, the
// renderer once it has particles, and the mesh again when the renderer is disabled or the object
// inactive.
TEST_F(RendererTest, GameObjectBoxesComeFromADrawableRendererElseTheMesh)
{
    Mesh* mesh = Object::Produce<Mesh>();
    mesh->Reset();
    const Vector3f vertices[2] = {Vector3f(-1, -1, -1), Vector3f(1, 1, 1)};
    mesh->SetVertices(vertices, 2);
    // The two vertices give a local box with extent 1 on each axis, which the transform's scale
    // doubles in world space.
    mesh->RecalculateBounds();

    // A particle renderer without particles cannot draw: the mesh counts.
    GameObject* go = Make("boxed", {"MeshFilter", "EllipsoidParticleEmitter", "ParticleRenderer"}, Vector3f(5, 0, 0));
    Get<ParticleEmitter>(go)->SetEmit(false);
    Get<MeshFilter>(go)->SetSharedMesh(PPtr<Mesh>(mesh));
    go->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    AABB world, local;
    ASSERT_TRUE(CalculateWorldAABB(*go, world));
    EXPECT_EQ(Vector3f(5, 0, 0), world.m_Center);
    EXPECT_EQ(Vector3f(2, 2, 2), world.m_Extent) << "the world box grows with the scale";
    ASSERT_TRUE(CalculateLocalAABB(*go, local));
    EXPECT_EQ(Vector3f(1, 1, 1), local.m_Extent) << "the local box does not";

    // With particles the renderer's box is used, in both spaces.
    ParticleEmitter* emitter = Get<ParticleEmitter>(go);
    // A largest size of 0 removes the padding, so the box of the particles at x = 5 and 9 has
    // exactly centre 7 and extent 2.
    emitter->SetMaxSize(0);
    emitter->EmitOne(Vector3f(5, 0, 0), Vector3f(), 0, 5, ColorRGBA32(), 0, 0);
    emitter->EmitOne(Vector3f(9, 0, 0), Vector3f(), 0, 5, ColorRGBA32(), 0, 0);
    emitter->Update(0.1f);
    FlushPendingRendererUpdates();
    ASSERT_TRUE(CalculateWorldAABBOrZero(world, *go));
    EXPECT_EQ(Vector3f(7, 0, 0), world.m_Center);
    EXPECT_EQ(Vector3f(2, 0, 0), world.m_Extent);
    ASSERT_TRUE(CalculateLocalAABB(*go, local));
    // The particle renderer's local box is relative to position and
    // rotation only; the drawing matrix's scale is undone again.
    EXPECT_NEAR(2.0f, local.m_Center.x, 1e-5f);

    // A disabled renderer draws nothing: the mesh counts again, in both spaces.
    Get<ParticleRenderer>(go)->SetEnabled(false);
    ASSERT_TRUE(CalculateWorldAABB(*go, world));
    EXPECT_EQ(Vector3f(5, 0, 0), world.m_Center);
    EXPECT_EQ(Vector3f(2, 2, 2), world.m_Extent);
    ASSERT_TRUE(CalculateLocalAABB(*go, local));
    EXPECT_EQ(Vector3f(0, 0, 0), local.m_Center);
    EXPECT_EQ(Vector3f(1, 1, 1), local.m_Extent);
    // Enabled again, so that the next check depends on the inactive object alone and not on the
    // renderer's own switch.
    Get<ParticleRenderer>(go)->SetEnabled(true);

    // An inactive object falls through to its mesh; nothing gives the zero box.
    go->Deactivate(kNormalDeactivate);
    ASSERT_TRUE(CalculateWorldAABB(*go, world));
    EXPECT_EQ(Vector3f(2, 2, 2), world.m_Extent);
    GameObject* empty = Make("empty", {});
    // Starts from a box that is not zero, so a function that leaves its output untouched would be
    // caught.
    world = AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    EXPECT_FALSE(CalculateWorldAABBOrZero(world, *empty));
    EXPECT_EQ(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), world);
    EXPECT_FALSE(CalculateLocalAABB(*empty, local));
    // The object goes first, since its filter still refers to the mesh. The mesh was made by this
    // test, so the fixture does not delete it.
    DestroyObjectImmediate(go, true);
    DeleteObject(mesh);
}

// Shadows on the recording device: the caster volume's planes, the shadow
// range and sphere, caster collection, the map a light gets and what the
// forward loop hands its receivers, and the screen-space collection that
// only a device offering it takes.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/Shadows/Tests/ShadowTestSupport.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

using Tavro::Light;

namespace
{
// An unknown name fails the expectation, but the test goes on; the zero vector keeps the index −1
// from being used for a lookup.
Vector4f BuiltinVector(const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, index)) << name;
    return index >= 0 ? GetGfxDevice().GetBuiltinParamValues().GetVector(index) : Vector4f(0, 0, 0, 0);
}

// Reads the global keyword set at the moment of the call, so where it is called decides what it
// proves.
bool KeywordOn(const char* name)
{
    return GetEnabledShaderKeywords().IsEnabled(ShaderKeywordIndexForName(name));
}

// A camera at the origin looking along +z, with its shadow cull data.
struct CameraView
{
    Tavro::Camera* camera;
    // A snapshot taken when View ran. Turning the camera or changing the quality level afterwards
    // leaves it stale until SetupShadowCullData is called again.
    ShadowCullData data;
};

class ShadowTest : public ShadowFixture
{
protected:
    // The caps are written after the base SetUp, so its device setup cannot overwrite them, and
    // before the shader is made, so the shader meets the caps the test will run with.
    void SetUp() override
    {
        ShadowFixture::SetUp();
        GiveDepthTextures();
        m_Material = MakeMaterial(MakeShader(kShadowTestShader));
    }
    // Makes the camera current as well, because casters queued during shadow rendering are
    // attached to the current camera. The camera is not rotated yet, so the cull data describes a
    // view along +z.
    CameraView View(const Vector3f& position = Vector3f(0, 0, 0))
    {
        CameraView view;
        view.camera = MakeCamera(position);
        m_Manager->SetCurrentCamera(view.camera);
        SetupShadowCullData(*view.camera, view.camera->GetPosition(), view.data);
        return view;
    }
    Material* m_Material = nullptr;
};
} // namespace

TEST_F(ShadowTest, CasterVolumeNeverHasMoreThanTenPlanesAndHoldsTheView)
{
    CameraView view = View();
    // For directional cases the vector is the direction in which light travels, otherwise the
    // lamp's position. The last case is a borderline one: with a 60 degree field of view the view
    // is 0.577 × 10 wide to the left at depth 10, which puts the lamp exactly on the side plane.
    struct Case
    {
        const char* what;
        bool directional;
        Vector3f vector;
    } cases[] = {
        {"sun straight down", true, Vector3f(0, -1, 0)},
        {"sun against the view", true, Vector3f(0.3f, -0.2f, -1)},
        {"sun along the view", true, Normalize(Vector3f(0.1f, -0.3f, 1))},
        {"lamp behind the camera", false, Vector3f(1, 2, -5)},
        {"lamp inside the view", false, Vector3f(0, 0, 8)},
        {"lamp beyond the shadow distance", false, Vector3f(3, 4, 40)},
        {"lamp on the left plane", false, Vector3f(-0.5773503f * 10.0f, 0, 10)},
    };
    for (const Case& c : cases)
    {
        // Two spare slots let a count that is slightly too high fail the check below instead of
        // writing past the array.
        Plane planes[kMaxShadowCasterCullPlanes + 2];
        const int count = ComputeShadowCasterCullPlanes(view.data.shadowPlanes, view.data.clipToWorld, 1.0f,
                                                        view.data.shadowDistanceRatio, c.directional, c.vector,
                                                        planes);
        // Without a lower bound an empty result would pass, since the loop over the planes would
        // then check nothing.
        EXPECT_GE(count, 1) << c.what;
        EXPECT_LE(count, kMaxShadowCasterCullPlanes) << c.what;
        // A point well inside the view within the shadow distance lies
        // inside every plane: nothing there is culled.
        const Vector3f inside(0.2f, -0.1f, 6.0f);
        // The small negative tolerance absorbs rounding in planes built from the inverted camera
        // matrix.
        for (int i = 0; i < count; i++)
            EXPECT_GE(planes[i].GetDistanceToPoint(inside), -1e-3f) << c.what << " plane " << i;
    }
}

TEST_F(ShadowTest, ACasterBehindTheLightIsCulledAndOneBetweenLightAndViewIsKept)
{
    CameraView view = View();
    Plane planes[kMaxShadowCasterCullPlanes];
    // Light travels along +z, into the view: casters between the camera and
    // the view cast into it, casters beyond the shadow distance cannot.
    const int count = ComputeShadowCasterCullPlanes(view.data.shadowPlanes, view.data.clipToWorld, 1.0f,
                                                    view.data.shadowDistanceRatio, true, Vector3f(0, 0, 1), planes);
    // This box is behind the camera and outside the view, yet its shadow travels along +z into it.
    // Culling casters by the view frustum would lose that shadow.
    EXPECT_TRUE(AABBIntersectsPlanes(AABB(Vector3f(0, 0, -20), Vector3f(1, 1, 1)), planes, count));
    // The shadow distance is 20, and light moving along +z takes the shadow of a box at 60 further
    // away still.
    EXPECT_FALSE(AABBIntersectsPlanes(AABB(Vector3f(0, 0, 60), Vector3f(1, 1, 1)), planes, count));
}

TEST_F(ShadowTest, SphereOffsetFactorFollowsTheFieldOfView)
{
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, 0));
    // The expected values follow 0.4 × (1 − fov / 180): 60 degrees gives 0.4 × 2/3 = 0.2667.
    // Angles outside 0 to 180 behave like the nearer end, so 200 gives 0 and −30 gives 0.4.
    const struct
    {
        float fov, k;
    } cases[] = {{60.0f, 0.26666668f}, {0.0f, 0.4f}, {180.0f, 0.0f}, {200.0f, 0.0f}, {-30.0f, 0.4f}};
    for (const auto& c : cases)
    {
        camera->SetFov(c.fov);
        EXPECT_NEAR(c.k, GetShadowSphereOffsetFactor(*camera), 1e-6f) << c.fov;
    }
}

TEST_F(ShadowTest, CloseFitTestsTheFarPlaneAndStableFitTheSphere)
{
    CameraView close = View();
    EXPECT_EQ(0, close.data.useSphere);
    // Close fit has no sphere; the huge radius is what the data carries instead of a real one.
    EXPECT_EQ(1e15f, close.data.shadowSphereRadius);
    // At depth 19 the view is about 11 wide to each side, so this box at x = 15 is outside it. It
    // still counts as in range, because close fit looks at depth alone.
    EXPECT_TRUE(IsObjectWithinShadowRange(close.data, AABB(Vector3f(15, 0, 19), Vector3f(0.5f, 0.5f, 0.5f))));
    // The box begins at depth 20.5, just past the distance of 20.
    EXPECT_FALSE(IsObjectWithinShadowRange(close.data, AABB(Vector3f(0, 0, 21), Vector3f(0.5f, 0.5f, 0.5f))));

    Level().shadowProjection = 1;
    // The projection was changed after View had filled the data, so it has to be computed again.
    SetupShadowCullData(*close.camera, close.camera->GetPosition(), close.data);
    ASSERT_EQ(1, close.data.useSphere);
    // 60 degrees: the sphere sits 0.2667 d ahead with radius 0.7333 d.
    EXPECT_NEAR(20.0f * 0.26666668f, close.data.shadowSphereCenter.z, 1e-4f);
    // The centre lies at 5.33 and the radius is 14.67; together they reach exactly the shadow
    // distance of 20 straight ahead.
    EXPECT_NEAR(20.0f * 0.73333335f, close.data.shadowSphereRadius, 1e-4f);
    // The same box that close fit accepted: its nearest corner (14.5, 18.5) is about 19.6 away
    // from the centre, more than 14.67.
    EXPECT_FALSE(IsObjectWithinShadowRange(close.data, AABB(Vector3f(15, 0, 19), Vector3f(0.5f, 0.5f, 0.5f))));
    // Straight ahead the nearest face at 18.5 is 13.2 from the centre, so it is inside.
    EXPECT_TRUE(IsObjectWithinShadowRange(close.data, AABB(Vector3f(0, 0, 19), Vector3f(0.5f, 0.5f, 0.5f))));
}

TEST_F(ShadowTest, CastersNeedAShadowCasterPassAndTheirShadowFlag)
{
    CameraView view = View(Vector3f(0, 0, -10));
    Light* sun = MakeShadowLight(kLightTypeDirectional, Vector3f(0, 0, 0), Vector3f(60, 0, 0), 0.5f, 0.6f);
    // A shader with a lit pass alone and no fallback, so there is no shadow-caster pass to be
    // found.
    Material* noCaster = MakeMaterial(MakeShader(
        "Shader \"Test/NoCaster\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } } }"));
    MakeBox("caster", Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f), m_Material);
    MakeBox("no pass", Vector3f(1, 1, 0), Vector3f(0.5f, 0.5f, 0.5f), noCaster);
    MakeBox("not casting", Vector3f(-1, 1, 0), Vector3f(0.5f, 0.5f, 0.5f), m_Material)->SetCastShadows(false);

    std::vector<ShadowCasterEntry> casters;
    std::vector<ShadowCasterPass> passes;
    // The context holds pointers to the cull data and to both output lists, so all three must
    // outlive the culling call.
    ShadowCasterCullContext ctx;
    ctx.cullData = &view.data;
    ctx.casters = &casters;
    ctx.passes = &passes;
    ctx.layerMask = ~0u;
    CullQuery query;
    // The camera fills the whole query first, then its planes are replaced by the light's caster
    // volume. In the opposite order the camera's frustum would win, and casters outside the view
    // would be lost.
    view.camera->FillCullQuery(query, false);
    query.planeCount = ComputeLightShadowCullPlanes(view.data, *sun, query.planes);
    query.layerCullMode = kLayerCullNone;
    GetRendererScene().CullForView(query, CullDirectionalShadowCaster, &ctx, nullptr);
    // Asserted, because the lines below read the first entry.
    ASSERT_EQ(1u, casters.size());
    EXPECT_EQ(m_Boxes[0], casters[0].renderer);
    // With a single cascade only bit 0 can be set.
    EXPECT_EQ(1u, casters[0].mask);
    // The passes form a range whose end is exclusive; the test shader has one shadow-caster pass,
    // hence a length of 1.
    EXPECT_EQ(1u, casters[0].endPass - casters[0].firstPass);
    // Only the caster grew the bounds.
    EXPECT_EQ(Vector3f(-0.5f, 0.5f, -0.5f), ctx.casterBounds.GetMin());
    // Had either rejected box at x = ±1 been counted, the bounds would reach 1.5 to that side.
    EXPECT_EQ(Vector3f(0.5f, 1.5f, 0.5f), ctx.casterBounds.GetMax());
}

TEST_F(ShadowTest, SpotMapSizeFollowsItsScreenRectAndAClampedPreset)
{
    CameraView view = View(Vector3f(0, 0, -10));
    Light* spot = MakeShadowLight(kLightTypeSpot, Vector3f(0, 4, -2), Vector3f(60, 0, 0), 0.5f, 0.6f);
    MakeBox("caster", Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f), m_Material);
    // A flat slab that matches the usual plane; it is passed in directly, so no receiver object is
    // needed.
    const MinMaxAABB receivers(Vector3f(-5, -0.1f, -5), Vector3f(5, 0.1f, 5));
    // The window is 64 x 64; a light covering half of it at preset 3 gets
    // nextPow2(2 × 32) = 64. Presets outside 0..3, stored or from the
    // quality level, are clamped before they become a shift.
    const struct
    {
        // A light preset of −1 hands over to the quality level; any other value wins over it, as
        // the last case shows with 1 against 3. Preset 9 and quality 7 act as 3 and give 64, while
        // preset 1 shifts 64 down by two to 16.
        int lightPreset, qualityPreset, size;
    } cases[] = {{3, 0, 64}, {9, 0, 64}, {-1, 7, 64}, {-1, 1, 16}, {-1, -4, 16}, {1, 3, 16}};
    for (const auto& c : cases)
    {
        spot->GetShadowSettings().m_Resolution = c.lightPreset;
        Level().shadowResolution = c.qualityPreset;
        // Half the window in each direction, so 32 of 64 pixels.
        spot->SetScreenRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
        Matrix4x4f matrices[4];
        ShadowCascadeData cascades;
        RenderTexture* map = RenderShadowMaps(view.data, receivers, false, *spot, matrices, cascades);
        ASSERT_NE(nullptr, map) << c.lightPreset << " " << c.qualityPreset;
        EXPECT_EQ(c.size, map->GetWidth()) << c.lightPreset << " " << c.qualityPreset;
        EXPECT_EQ(kRTFormatDepth, map->GetColorFormat());
        // The map is taken off as the active target before it goes back to the pool, so later
        // drawing cannot land in a texture that has been handed out again.
        RenderTexture::SetActive(nullptr);
        GetRenderBufferManager().ReleaseTempBuffer(map);
    }
}

namespace
{
// What terrains do while a light's casters are gathered: queue a caster of
// their own for the current camera.
class QueuingTerrainHooks : public ShadowScriptingHooks
{
public:
    // Notes each call, then queues the caster for whichever camera is current; a test must make
    // its camera current and set the material before a map is rendered.
    void CullAllTerrainsShadowCaster(Light& light) override
    {
        lights.push_back(&light);
        Matrix4x4f placed;
        // The bounds are centred on the origin in local space, and this places the caster at y =
        // 1, above the receivers.
        placed.SetTranslate(Vector3f(0, 1, 0));
        AddIntermediateRenderer(ConstructIntermediateRenderer(placed, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)),
                                                              nullptr, PPtr<Object>(material), 0, true, false, 0),
                                GetRenderManager().GetCurrentCamera());
    }
    // One entry per call, so the length also tells how often the hook ran.
    std::vector<Light*> lights;
    Material* material = nullptr;
};
} // namespace

TEST_F(ShadowTest, TerrainsQueueCastersThatLastForOneLight)
{
    CameraView view = View(Vector3f(0, 0, -10));
    Light* sun = MakeShadowLight(kLightTypeDirectional, Vector3f(0, 0, 0), Vector3f(60, 0, 0), 0.5f, 0.6f);
    const MinMaxAABB receivers(Vector3f(-5, -0.1f, -5), Vector3f(5, 0.1f, 5));
    QueuingTerrainHooks hooks;
    hooks.material = m_Material;
    // The hooks object lives on this test's stack, so the earlier pointer is kept and put back at
    // the end; otherwise the global would refer to a dead object.
    ShadowScriptingHooks* installed = GetShadowScriptingHooks();
    SetShadowScriptingHooks(&hooks);
    // The baseline for the check that rendering a map leaves no queued renderer behind.
    const size_t queued = view.camera->GetIntermediateRenderers().size();
    // Two rounds make a leftover visible: a caster surviving the first would make the second count
    // 2 instead of 1.
    for (int round = 0; round < 2; round++)
    {
        Matrix4x4f matrices[4];
        ShadowCascadeData cascades;
        GetGfxDevice().GetStats().shadowCasters = 0;
        // The scene has no caster: the terrains' one makes the map.
        RenderTexture* map = RenderShadowMaps(view.data, receivers, false, *sun, matrices, cascades);
        ASSERT_NE(nullptr, map) << round;
        EXPECT_EQ(1, GetGfxDevice().GetStats().shadowCasters) << round;
        EXPECT_EQ(queued, view.camera->GetIntermediateRenderers().size()) << "dropped again, round " << round;
        RenderTexture::SetActive(nullptr);
        GetRenderBufferManager().ReleaseTempBuffer(map);
    }
    SetShadowScriptingHooks(installed);
    // One call per rendered map, and each time with the light being rendered.
    ASSERT_EQ(2u, hooks.lights.size());
    EXPECT_EQ(sun, hooks.lights[0]);
    EXPECT_EQ(sun, hooks.lights[1]);
}

TEST_F(ShadowTest, NoMapWithoutReceiversCastersOrDeviceSupport)
{
    CameraView view = View(Vector3f(0, 0, -10));
    Light* sun = MakeShadowLight(kLightTypeDirectional, Vector3f(0, 0, 0), Vector3f(60, 0, 0), 0.5f, 0.6f);
    const MinMaxAABB receivers(Vector3f(-5, -0.1f, -5), Vector3f(5, 0.1f, 5));
    Matrix4x4f matrices[4];
    ShadowCascadeData cascades;
    // Default-constructed bounds are empty and stand for having no receivers.
    EXPECT_EQ(nullptr, RenderShadowMaps(view.data, MinMaxAABB(), false, *sun, matrices, cascades));
    // Casters all beyond the shadow distance.
    MakeBox("far caster", Vector3f(0, 1, 60), Vector3f(0.5f, 0.5f, 0.5f), m_Material);
    // The camera at z = −10 sees shadows up to z = 10, and the light leans towards +z, so a caster
    // at 60 throws its shadow away from the view.
    EXPECT_EQ(nullptr, RenderShadowMaps(view.data, receivers, false, *sun, matrices, cascades));
    // A null result must not leave a texture taken, since the caller has nothing to return to the
    // pool.
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());

    EXPECT_TRUE(DeviceSupportsShadows());
    // One missing format is enough: the depth texture flag stays true and support is still denied.
    DeviceCaps.supportsRenderTextureFormat[kRTFormatDepth] = false;
    EXPECT_FALSE(DeviceSupportsShadows());
}

TEST_F(ShadowTest, DirectionalMapOnTheES2DeviceHasOneCascadeAndMapsReceiversIntoIt)
{
    // The camera sits 8 up and 8 back and is pitched 45 degrees, so it looks at the origin from
    // about 11.3 away, well within the distance of 20.
    CameraView view = View(Vector3f(0, 8, -8));
    view.camera->GetGameObject().QueryComponent<Tavro::Transform>()->SetRotation(
        EulerToQuaternion(Vector3f(45, 0, 0) * (3.14159265f / 180.0f)));
    SetupShadowCullData(*view.camera, view.camera->GetPosition(), view.data);
    Light* sun = MakeShadowLight(kLightTypeDirectional, Vector3f(0, 0, 0), Vector3f(60, 0, 0), 0.5f, 0.6f);
    // Four cascades are requested on purpose; this device must still render one.
    Level().shadowCascades = 4;
    MakeBox("caster", Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f), m_Material);
    const MinMaxAABB receivers(Vector3f(-5, -0.1f, -5), Vector3f(5, 0.1f, 5));
    Matrix4x4f matrices[4];
    ShadowCascadeData cascades;
    RenderTexture* map = RenderShadowMaps(view.data, receivers, false, *sun, matrices, cascades);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(1, cascades.cascadeCount);
    // nextPow2(64 × 3.8) = 256 at preset 3.
    EXPECT_EQ(256, map->GetWidth());
    EXPECT_EQ(256, map->GetHeight());
    // The counter also proves that the box was really drawn into the map, not just found.
    EXPECT_EQ(1, GetGfxDevice().GetStats().shadowCasters);
    // The receiver's middle lands inside the map, in front of the far plane.
    const Vector4f p = matrices[0].MultiplyVector4(Vector4f(0, 0, 0, 1));
    // Strict bounds: a value of exactly 0 or 1 would mean the point was pushed to the edge of the
    // map.
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.x, 1.0f);
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(p.y, 1.0f);
    EXPECT_GT(p.z, 0.0f);
    EXPECT_LT(p.z, 1.0f);
    // The caster lies nearer the light than the receiver below its shadow.
    const Vector4f top = matrices[0].MultiplyVector4(Vector4f(0, 1.5f, 0, 1));
    // Light comes from above, so a higher point is met earlier and has the smaller depth.
    EXPECT_LT(top.z, p.z);
    // The one tile is inset by a texel on every side.
    int viewport[4];
    // Rendering leaves the viewport of the last tile set, which is read here: an origin of 1 and
    // 256 − 2 × 1 = 254 in each direction.
    GetGfxDevice().GetViewport(viewport);
    EXPECT_EQ(1, viewport[0]);
    EXPECT_EQ(1, viewport[1]);
    EXPECT_EQ(254, viewport[2]);
    EXPECT_EQ(254, viewport[3]);
    // Matrices of cascades that are not used stay as they were constructed.
    EXPECT_EQ(Matrix4x4f(), matrices[1]);
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(map);
}

TEST_F(ShadowTest, ReceiverParametersOfA512Map)
{
    CameraView view = View();
    // Nothing is rendered into this texture; its size alone feeds the offsets.
    RenderTexture* map = GetRenderBufferManager().GetTempBuffer(512, 512, kDepthFormat24, kRTFormatDepth, 0, 1);
    ASSERT_NE(nullptr, map);
    Matrix4x4f matrices[4];
    matrices[0].SetTranslate(Vector3f(1, 2, 3));
    SetupShadowReceiverParams(0.75f, *view.camera, map, matrices, false);
    // Half a texel of a 512 map: 0.5 / 512 = 0.0009765625. The two vectors hold the diagonal
    // neighbours with opposite signs.
    EXPECT_EQ(Vector4f(0.0009765625f, -0.0009765625f, 0, 0), BuiltinVector("_ShadowOffsets1"));
    EXPECT_EQ(Vector4f(-0.0009765625f, 0.0009765625f, 0, 0), BuiltinVector("_ShadowOffsets2"));
    const Vector4f data = BuiltinVector("_LightShadowData");
    EXPECT_FLOAT_EQ(0.25f, data.x);
    // Close fit: radius = shadow distance, fade over its last fifth.
    EXPECT_FLOAT_EQ(1000.0f / 20.0f, data.y);
    // The fade covers 20 / 5 = 4 units and starts at 16. Distance × 1/4 − 4 is therefore 0 at 16
    // and 1 at 20.
    EXPECT_FLOAT_EQ(1.0f / 4.0f, data.z);
    EXPECT_FLOAT_EQ(-16.0f / 4.0f, data.w);
    int index = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("_World2Shadow", index));
    EXPECT_EQ(matrices[0], GetGfxDevice().GetBuiltinParamValues().GetMatrix(index));
    // With the last argument true, scale and offset are both 0, so the fade term stays 0 at any
    // distance.
    SetupShadowReceiverParams(0.75f, *view.camera, map, matrices, true);
    EXPECT_EQ(0.0f, BuiltinVector("_LightShadowData").z);
    EXPECT_EQ(0.0f, BuiltinVector("_LightShadowData").w);
    GetRenderBufferManager().ReleaseTempBuffer(map);
}

TEST_F(ShadowTest, KeywordsByLightTypeAndSoftness)
{
    // The keywords are global and carry over from call to call, so each step below also checks
    // that the previous choice was switched off.
    SetShadowsKeywords(kLightTypeSpot, kShadowsSoft, false, true);
    EXPECT_TRUE(KeywordOn("SHADOWS_DEPTH"));
    EXPECT_TRUE(KeywordOn("SHADOWS_SOFT"));
    EXPECT_FALSE(KeywordOn("SHADOWS_OFF"));
    EXPECT_FALSE(KeywordOn("SHADOWS_NATIVE"));
    SetShadowsKeywords(kLightTypePoint, kShadowsHard, false, true);
    EXPECT_TRUE(KeywordOn("SHADOWS_CUBE"));
    EXPECT_FALSE(KeywordOn("SHADOWS_DEPTH"));
    EXPECT_FALSE(KeywordOn("SHADOWS_SOFT"));
    // The split-sphere keyword depends on the stable fit in the quality level, not on an argument.
    Level().shadowProjection = 1;
    SetShadowsKeywords(kLightTypeDirectional, kShadowsHard, true, false);
    EXPECT_TRUE(KeywordOn("SHADOWS_SCREEN"));
    EXPECT_TRUE(KeywordOn("SHADOWS_SPLIT_SPHERES"));
    SetNoShadowsKeywords();
    EXPECT_TRUE(KeywordOn("SHADOWS_OFF"));
    EXPECT_FALSE(KeywordOn("SHADOWS_SCREEN"));
    EXPECT_FALSE(KeywordOn("SHADOWS_SPLIT_SPHERES"));
}

// The forward loop renders the main light's map before the receivers and
// draws the base pass of a receiver with the shadow keyword on.
class RecordingKeywordBox : public ShadowBoxRenderer
{
public:
    using ShadowBoxRenderer::ShadowBoxRenderer;
    // The keywords are sampled inside the draw, because the loop resets them afterwards and a
    // check after it would find them off.
    void Render(int subset, const ChannelBinding& channels) override
    {
        keywordOnDraw.push_back(KeywordOn("SHADOWS_DEPTH"));
        softOnDraw.push_back(KeywordOn("SHADOWS_SOFT"));
        ShadowBoxRenderer::Render(subset, channels);
    }
    // One entry per draw; softOnDraw has the same indices. Tests clear them between rounds.
    std::vector<bool> keywordOnDraw;
    std::vector<bool> softOnDraw;
};

TEST_F(ShadowTest, ForwardLoopShadowsReceiversOfTheMainLight)
{
    CameraView view = View(Vector3f(0, 8, -8));
    view.camera->GetGameObject().QueryComponent<Tavro::Transform>()->SetRotation(
        EulerToQuaternion(Vector3f(45, 0, 0) * (3.14159265f / 180.0f)));
    Light* sun = MakeShadowLight(kLightTypeDirectional, Vector3f(0, 0, 0), Vector3f(60, 0, 0), 0.5f, 0.6f);
    // The loop gives the base pass to the main light, so the test depends on the sun being it.
    ASSERT_EQ(sun, GetLightRegistry()->GetMainLight());
    ShadowBoxRenderer* caster = MakeBox("caster", Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f), m_Material);
    caster->SetReceiveShadows(false);
    // Lives on the stack and is not inserted into the scene, so it reaches the loop through the
    // visible list alone and has to be destroyed by this scope, not by the fixture.
    RecordingKeywordBox plane("plane", m_Draws, Vector3f(0, 0, 0), Vector3f(5, 0.05f, 5));
    plane.materials.push_back(PPtr<Object>(m_Material));
    plane.SetCastShadows(false);

    // The second round sets the distance to 0, which turns shadows off while everything else stays
    // the same.
    for (float distance : {20.0f, 0.0f})
    {
        Level().shadowDistance = distance;
        plane.keywordOnDraw.clear();
        GetGfxDevice().GetStats().ClearCounters();
        VisibleList visible = {caster->Visible(), plane.Visible()};
        RenderLoopState& state = *static_cast<RenderLoopState*>(view.camera->GetRenderLoopState());
        DoRenderLoop(state, kRenderPathForward, visible, false);
        // Exactly one draw: the base pass. A further additive pass for the sun would light the
        // plane twice.
        ASSERT_EQ(1u, plane.keywordOnDraw.size()) << distance;
        if (distance > 0.0f)
        {
            EXPECT_EQ(1, GetGfxDevice().GetStats().shadowCasters);
            EXPECT_TRUE(plane.keywordOnDraw[0]);
            // The receiver was drawn with the sun's strength.
            EXPECT_FLOAT_EQ(0.4f, BuiltinVector("_LightShadowData").x);
        }
        else
        {
            EXPECT_EQ(0, GetGfxDevice().GetStats().shadowCasters);
            EXPECT_FALSE(plane.keywordOnDraw[0]);
        }
        // Keywords are reset after the draws, and the map went back.
        EXPECT_TRUE(KeywordOn("SHADOWS_OFF"));
        EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    }
}

// A soft-shadowed sun under a soft-shadows quality level: the receiver
// samples the map softly only when the device can take soft shadows and
// the level asks for them; otherwise it draws with hard shadows.
TEST_F(ShadowTest, ForwardReceiversTakeSoftShadowsOnlyWhereDeviceAndLevelAllowThem)
{
    CameraView view = View(Vector3f(0, 8, -8));
    view.camera->GetGameObject().QueryComponent<Tavro::Transform>()->SetRotation(
        EulerToQuaternion(Vector3f(45, 0, 0) * (3.14159265f / 180.0f)));
    Light* sun = MakeShadowLight(kLightTypeDirectional, Vector3f(0, 0, 0), Vector3f(60, 0, 0), 0.5f, 0.6f);
    // MakeShadowLight gives hard shadows, so softness is asked for here; the cases then vary the
    // device and the level.
    sun->SetShadows(kShadowsSoft);
    ShadowBoxRenderer* caster = MakeBox("caster", Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f), m_Material);
    caster->SetReceiveShadows(false);
    RecordingKeywordBox plane("plane", m_Draws, Vector3f(0, 0, 0), Vector3f(5, 0.05f, 5));
    plane.materials.push_back(PPtr<Object>(m_Material));
    plane.SetCastShadows(false);

    struct Case
    {
        // The flag is negative: true means that the device cannot take soft shadows.
        bool softUnsupported;
        int levelShadows;
        bool soft;
    };
    const Case cases[] = {
        {false, 2, true},
        {true, 2, false}, // the ES 2.0 device
        {false, 1, false},
    };
    for (const Case& c : cases)
    {
        DeviceCaps.softShadowsUnsupported = c.softUnsupported;
        Level().shadows = c.levelShadows;
        plane.keywordOnDraw.clear();
        plane.softOnDraw.clear();
        VisibleList visible = {caster->Visible(), plane.Visible()};
        RenderLoopState& state = *static_cast<RenderLoopState*>(view.camera->GetRenderLoopState());
        DoRenderLoop(state, kRenderPathForward, visible, false);
        ASSERT_EQ(1u, plane.softOnDraw.size()) << c.softUnsupported << c.levelShadows;
        // Refusing softness must not drop the shadow: the depth keyword stays on in all three
        // cases.
        EXPECT_TRUE(plane.keywordOnDraw[0]) << c.softUnsupported << c.levelShadows;
        // The cast turns the proxy that std::vector<bool> returns into a plain bool that the macro
        // can compare and print.
        EXPECT_EQ(c.soft, bool(plane.softOnDraw[0])) << c.softUnsupported << c.levelShadows;
        EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    }
    // The caps are global, so the default is put back for whatever runs next.
    DeviceCaps.softShadowsUnsupported = false;
}

TEST_F(ShadowTest, ScreenSpaceCollectionOnlyWhereTheDeviceOffersIt)
{
    CameraView view = View(Vector3f(0, 8, -8));
    view.camera->GetGameObject().QueryComponent<Tavro::Transform>()->SetRotation(
        EulerToQuaternion(Vector3f(45, 0, 0) * (3.14159265f / 180.0f)));
    SetupShadowCullData(*view.camera, view.camera->GetPosition(), view.data);
    Light* sun = MakeShadowLight(kLightTypeDirectional, Vector3f(0, 0, 0), Vector3f(60, 0, 0), 0.5f, 0.6f);
    MakeBox("caster", Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f), m_Material);
    ShadowBoxRenderer plane("plane", m_Draws, Vector3f(0, 0, 0), Vector3f(5, 0.05f, 5));
    VisibleEntry planeEntry = plane.Visible();
    // The draw keeps a pointer to planeEntry, so the entry must stay alive through all three calls
    // below.
    std::vector<ShadowReceiverDraw> receivers = {{m_Material, m_Material->GetShader(), &planeEntry, 0, 1, 1, 1}};
    const MinMaxAABB bounds(Vector3f(-5, -0.1f, -5), Vector3f(5, 0.1f, 5));
    Matrix4x4f matrices[4];
    ShadowCascadeData cascades;

    // The ES devices: the receivers sample the map itself.
    RenderTexture* map = RenderLightShadowMap(view.data, *sun, matrices, cascades, bounds, receivers, false, false);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(kRTFormatDepth, map->GetColorFormat());
    // Without collection the function leaves shadows off; the keywords for sampling the map are
    // set later, when receivers are drawn.
    EXPECT_TRUE(KeywordOn("SHADOWS_OFF"));
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(map);

    // A device that collects: the receivers' collector passes draw into a
    // screen-sized texture, the map goes back to the pool.
    DeviceCaps.hasScreenSpaceShadows = true;
    // Cleared so that a record of the plane can come from the collection alone; the plane is not
    // in the scene and is therefore no caster.
    m_Draws.clear();
    RenderTexture* screen =
        RenderLightShadowMap(view.data, *sun, matrices, cascades, bounds, receivers, false, false);
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(kRTFormatARGB32, screen->GetColorFormat());
    // The window's width, not the 256 of a shadow map, which tells the two textures apart.
    EXPECT_EQ(64, screen->GetWidth());
    EXPECT_TRUE(KeywordOn("SHADOWS_SCREEN"));
    bool planeDrawn = false;
    for (const RecordedDraw& draw : m_Draws)
        planeDrawn = planeDrawn || draw.renderer == "plane";
    EXPECT_TRUE(planeDrawn);
    // One texture is still taken, the returned one; a higher count would mean that the map was
    // kept.
    EXPECT_EQ(1u, GetRenderBufferManager().GetTakenCount());
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(screen);

    // Soft shadows blur the collected texture into another one of the
    // window's size; the blur's offsets follow the eight taps.
    sun->SetShadows(kShadowsSoft);
    RenderTexture* blurred = RenderLightShadowMap(view.data, *sun, matrices, cascades, bounds, receivers, true, false);
    ASSERT_NE(nullptr, blurred);
    EXPECT_EQ(64, blurred->GetWidth());
    // The map and the unblurred texture both went back, so the caller has one texture to release
    // whichever way it was made.
    EXPECT_EQ(1u, GetRenderBufferManager().GetTakenCount());
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(blurred);
    DeviceCaps.hasScreenSpaceShadows = false;
}

TEST_F(ShadowTest, PointLightsRenderACubeOfPackedDistancesFaceByFace)
{
    CameraView view = View(Vector3f(0, 0, -10));
    Light* lamp = MakeShadowLight(kLightTypePoint, Vector3f(0, 3, 0), Vector3f(0, 0, 0), 0.5f, 0.6f);
    // The light covers the whole window, so the size is derived from 64 pixels.
    lamp->SetScreenRect(Rectf(0, 0, 1, 1));
    MakeBox("caster", Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f), m_Material);
    const MinMaxAABB receivers(Vector3f(-5, -0.1f, -5), Vector3f(5, 0.1f, 5));
    Matrix4x4f matrices[4];
    ShadowCascadeData cascades;
    GetGfxDevice().GetStats().ClearCounters();
    RenderTexture* map = RenderShadowMaps(view.data, receivers, false, *lamp, matrices, cascades);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(kTexDimCUBE, map->GetDimension());
    EXPECT_EQ(kRTFormatARGB32, map->GetColorFormat());
    // nextPow2(64) at preset 3, within the cube size.
    EXPECT_EQ(64, map->GetWidth());
    // The caster below the lamp lies in the −Y face's frustum only.
    EXPECT_EQ(1, GetGfxDevice().GetStats().shadowCasters);
    // The position with the inverse of the range 30, which lets a shader scale distances into 0 to
    // 1.
    EXPECT_EQ(Vector4f(0, 3, 0, 1.0f / 30.0f), BuiltinVector("_LightPositionRange"));
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(map);

    DeviceCaps.hasRenderToCubemap = false;
    // There is no fallback to another kind of map, and a null result leaves nothing to release.
    EXPECT_EQ(nullptr, RenderShadowMaps(view.data, receivers, false, *lamp, matrices, cascades));
}

TEST_F(ShadowTest, OtherDevicesSplitTheMapIntoCascadesAndStableFitKeepsSpheres)
{
    CameraView view = View(Vector3f(0, 8, -8));
    view.camera->GetGameObject().QueryComponent<Tavro::Transform>()->SetRotation(
        EulerToQuaternion(Vector3f(45, 0, 0) * (3.14159265f / 180.0f)));
    Level().shadowProjection = 1;
    SetupShadowCullData(*view.camera, view.camera->GetPosition(), view.data);
    Light* sun = MakeShadowLight(kLightTypeDirectional, Vector3f(0, 0, 0), Vector3f(60, 0, 0), 0.5f, 0.6f);
    MakeBox("caster", Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f), m_Material);
    const MinMaxAABB receivers(Vector3f(-5, -0.1f, -5), Vector3f(5, 0.1f, 5));
    // Any value other than the ES 2.0 one will do here; it lifts the limit of one cascade.
    m_Device->SetRenderer(kGfxRendererOpenGLES20 + 1);
    const struct
    {
        // Two cascades sit side by side as 128 × 128 tiles, hence half the height; four fill a 256
        // square as two rows of two.
        int cascades, width, height;
    } cases[] = {{1, 256, 256}, {2, 256, 128}, {4, 256, 256}};
    for (const auto& c : cases)
    {
        Level().shadowCascades = c.cascades;
        Matrix4x4f matrices[4];
        ShadowCascadeData cascades;
        RenderTexture* map = RenderShadowMaps(view.data, receivers, false, *sun, matrices, cascades);
        ASSERT_NE(nullptr, map) << c.cascades;
        EXPECT_EQ(c.cascades, cascades.cascadeCount);
        EXPECT_EQ(c.width, map->GetWidth()) << c.cascades;
        EXPECT_EQ(c.height, map->GetHeight()) << c.cascades;
        // Every used cascade has its split sphere; the split distances run
        // from the near clip to the shadow distance.
        for (int i = 0; i < c.cascades; i++)
            EXPECT_GT(cascades.splitSpheres[i].w, 0.0f) << c.cascades << " " << i;
        EXPECT_FLOAT_EQ(view.camera->GetNear(), cascades.splitDistances[0]);
        // There is one more distance than there are cascades, so the last edge is at the index of
        // the cascade count.
        EXPECT_FLOAT_EQ(20.0f, cascades.splitDistances[c.cascades]);
        // With several cascades each maps the receiver's middle into its own
        // tile of the map.
        if (c.cascades == 2)
        {
            const Vector4f first = matrices[0].MultiplyVector4(Vector4f(0, 0, 0, 1));
            const Vector4f second = matrices[1].MultiplyVector4(Vector4f(0, 0, 0, 1));
            // The left tile covers x from 0 to 0.5 and the right one from 0.5 to 1, so the same
            // point must land on different sides.
            EXPECT_LE(first.x, 0.5f);
            EXPECT_GE(second.x, 0.5f);
        }
        RenderTexture::SetActive(nullptr);
        GetRenderBufferManager().ReleaseTempBuffer(map);
    }
}

// The light registry's main light, per-object light selection with its
// fades, the spherical harmonics of a light, and the light's own clamps,
// cookie rules and light keywords.

#include <cmath>
#include <limits>

#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

using Tavro::Light;

namespace
{
class LightSelectionTest : public RenderLoopFixture
{
protected:
    // Culls the registered lights for a camera looking down +z at the origin.
    void CullFor(Tavro::Camera& camera)
    {
        ShadowCullData data;
        SetupShadowCullData(camera, camera.GetPosition(), data);
        GetLightRegistry()->BeginLightCulling(data);
    }
};

// Every ordered comparison with this value is false, so a clamp or a sort needs to deal with it
// expressly.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST_F(LightSelectionTest, EqualDirectionalLightsKeepTheFirstAsMainLight)
{
    Light* first = MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 1.0f);
    MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(first, GetLightRegistry()->GetMainLight());
    Light* brighter = MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 2.0f);
    EXPECT_EQ(brighter, GetLightRegistry()->GetMainLight());
    // No explicit refresh follows the setter: 0.5 is now below the first light's 1.0, and the next
    // query already has to return the first light again.
    brighter->SetIntensity(0.5f);
    EXPECT_EQ(first, GetLightRegistry()->GetMainLight());
    // The render mode outweighs brightness. At 8.0 this light is the strongest of the three, yet
    // as a not-important light it cannot be the main one.
    brighter->SetRenderMode(kLightRenderNotImportant);
    brighter->SetIntensity(8.0f);
    EXPECT_EQ(first, GetLightRegistry()->GetMainLight());
    // The second light of equal strength is still enabled, but the check asks only that a disabled
    // light is no longer returned.
    first->SetEnabled(false);
    EXPECT_NE(first, GetLightRegistry()->GetMainLight());
}

TEST_F(LightSelectionTest, ADirectionalLightWithACookieIsNeverTheMainLightButAPixelLight)
{
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    Texture2D* cookie = Object::Produce<Texture2D>();
    m_Assets.push_back(cookie);
    // At 8.0 against 2.0 the cookie light would win on brightness, so the plain light can become
    // the main light only through the cookie rule.
    Light* withCookie = MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 8.0f);
    withCookie->SetCookie(cookie);
    ASSERT_EQ(cookie, withCookie->GetCookie());
    Light* plain = MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 2.0f);
    std::vector<RecordedDraw> log;
    StandInRenderer renderer("object", log);
    VisibleEntry entry = Visible(renderer, Vector3f(0, 0, 0));
    CullFor(*camera);
    ForwardLightStorage storage;
    std::vector<LightScoreEntry> scratch;
    // The limit of one pixel light leaves just enough room for the cookie light. The main light
    // does not count against it.
    SelectForwardLights(*GetLightRegistry(), entry, false, false, false, 1, false, ColorRGBAf(0, 0, 0, 1), storage,
                        scratch);
    const ForwardObjectLights& record = storage.records[0];
    EXPECT_EQ(plain, record.mainLight);
    ASSERT_EQ(1, record.pixelLightCount);
    EXPECT_EQ(withCookie, storage.LightsOf(record)[0]);
    EXPECT_EQ(0, record.vertexLightCount);
    GetLightRegistry()->EndLightCulling();
}

TEST_F(LightSelectionTest, EveryImportantLightOnScreenIsAPixelLightHoweverMany)
{
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    std::vector<Light*> important;
    for (int i = 0; i < 10; i++)
    {
        // Intensities run from 1.0 to 5.5 in creation order. Sorting by brightness therefore
        // reverses the list, and result i is expected to be light 9 - i.
        important.push_back(MakeLight(kLightTypePoint, Vector3f(0, 0, 0), 1.0f + 0.5f * float(i)));
        important.back()->SetRenderMode(kLightRenderImportant);
    }
    std::vector<RecordedDraw> log;
    StandInRenderer renderer("object", log);
    VisibleEntry entry = Visible(renderer, Vector3f(0, 0, 0));
    CullFor(*camera);
    ForwardLightStorage storage;
    std::vector<LightScoreEntry> scratch;
    // The limit is 2 here, so eight of the ten lights are pixel lights purely because they are
    // marked important.
    SelectForwardLights(*GetLightRegistry(), entry, false, false, false, 2, false, ColorRGBAf(0, 0, 0, 1), storage,
                        scratch);
    const ForwardObjectLights& record = storage.records[0];
    ASSERT_EQ(10, record.pixelLightCount);
    EXPECT_EQ(0, record.vertexLightCount);
    // Brightest first.
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(important[size_t(9 - i)], storage.LightsOf(record)[i]) << i;
    GetLightRegistry()->EndLightCulling();
}

// The last vertex light fades around the index of the last light in use
// (pixel plus vertex lights), which need not be where the last vertex light
// was gathered: here the main light is gathered first.
TEST_F(LightSelectionTest, TheLastVertexLightFadesAroundTheCountOfLightsInUse)
{
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    Light* main = MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 8.0f);
    // One point light more than the four vertex lights a record is expected to hold, so the 0.25
    // light drops out in both cases below.
    const float intensities[5] = {4.0f, 3.0f, 1.0f, 0.5f, 0.25f};
    for (float intensity : intensities)
        MakeLight(kLightTypePoint, Vector3f(0, 0, 0), intensity);
    std::vector<RecordedDraw> log;
    StandInRenderer renderer("object", log);
    VisibleEntry entry = Visible(renderer, Vector3f(0, 0, 0));
    CullFor(*camera);
    struct Case
    {
        int maxPixelLights;
        int pixelLights, vertexLights;
        float vertexFade;
    };
    // With the main light at index 0 and the points sorted behind it, index 3 is the light of 1.0,
    // between 3.0 and 0.5. Its fade is its distance above the dimmer neighbour over the span of
    // both: 0.5 / 2.501, about 0.2.
    const Case cases[] = {
        // The pixel light 4 comes back in front of the vertex lights, which
        // were four already: the cap takes one off the index, 1 + 4 - 1 - 1.
        {1, 1, 4, (1.0f - 0.5f) / (3.0f - 0.5f + 0.001f)},
        // No pixel light: four vertex lights, index 3.
        {0, 0, 4, (1.0f - 0.5f) / (3.0f - 0.5f + 0.001f)},
    };
    for (const Case& c : cases)
    {
        ForwardLightStorage storage;
        std::vector<LightScoreEntry> scratch;
        SelectForwardLights(*GetLightRegistry(), entry, false, false, false, c.maxPixelLights, false,
                            ColorRGBAf(0, 0, 0, 1), storage, scratch);
        const ForwardObjectLights& record = storage.records[0];
        EXPECT_EQ(main, record.mainLight);
        EXPECT_EQ(c.pixelLights, record.pixelLightCount) << c.maxPixelLights;
        EXPECT_EQ(c.vertexLights, record.vertexLightCount) << c.maxPixelLights;
        EXPECT_FLOAT_EQ(c.vertexFade, record.lastVertexLightFade) << c.maxPixelLights;
    }
    GetLightRegistry()->EndLightCulling();
}

TEST_F(LightSelectionTest, PixelLightCutAndFadesFollowTheScores)
{
    // Four automatic point lights at the object's centre: their scores are
    // their intensities (white, no attenuation at distance 0).
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    const float intensities[4] = {5.0f, 4.0f, 2.0f, 0.5f};
    Light* lights[4];
    for (int i = 0; i < 4; i++)
        lights[i] = MakeLight(kLightTypePoint, Vector3f(0, 0, 0), intensities[i]);
    std::vector<RecordedDraw> log;
    StandInRenderer renderer("object", log);
    VisibleEntry entry = Visible(renderer, Vector3f(0, 0, 0));
    CullFor(*camera);

    struct Case
    {
        int maxPixelLights;
        int pixelLights;
        float pixelFade;
        std::vector<Light*> lights;
    };
    // The last of two pixel lights is the one of 4.0, between 5.0 and 2.0, so it fades to 2 /
    // 3.001, about 0.67. The 0.001 keeps the divisor above zero when both neighbours score the
    // same.
    const float fade = (4.0f - 2.0f) / (5.0f - 2.0f + 0.001f);
    // The light of 4.0 is listed twice in the first case, once as a faded pixel light and once as
    // a vertex light, which makes five entries from four lights. With a limit of 1 the last pixel
    // light has no brighter neighbour, so its fade stays 1 and nothing is listed twice.
    const Case cases[] = {
        // The second light is cut: it fades as a pixel light and comes back
        // as the first vertex light.
        {2, 2, fade, {lights[0], lights[1], lights[1], lights[2], lights[3]}},
        {1, 1, 1.0f, {lights[0], lights[1], lights[2], lights[3]}},
        {0, 0, 1.0f, {lights[0], lights[1], lights[2], lights[3]}},
    };
    for (const Case& c : cases)
    {
        ForwardLightStorage storage;
        std::vector<LightScoreEntry> scratch;
        SelectForwardLights(*GetLightRegistry(), entry, false, false, false, c.maxPixelLights, false,
                            ColorRGBAf(0, 0, 0, 1), storage, scratch);
        const ForwardObjectLights& record = storage.records[0];
        EXPECT_EQ(c.pixelLights, record.pixelLightCount) << c.maxPixelLights;
        EXPECT_FLOAT_EQ(c.pixelFade, record.lastPixelLightFade) << c.maxPixelLights;
        const int total = record.pixelLightCount + record.vertexLightCount;
        ASSERT_EQ(int(c.lights.size()), total) << c.maxPixelLights;
        for (int i = 0; i < total; i++)
            EXPECT_EQ(c.lights[size_t(i)], storage.LightsOf(record)[i]) << c.maxPixelLights << " light " << i;
        // All four lights are point lights, and with no directional light around the main light
        // stays null.
        EXPECT_EQ(nullptr, record.mainLight);
    }
    GetLightRegistry()->EndLightCulling();
}

TEST_F(LightSelectionTest, ImportantLightsAreAlwaysPixelLightsAndNotImportantOnesNever)
{
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    Light* dim = MakeLight(kLightTypePoint, Vector3f(0, 0, 0), 0.5f);
    dim->SetRenderMode(kLightRenderImportant);
    Light* bright = MakeLight(kLightTypePoint, Vector3f(0, 0, 0), 6.0f);
    bright->SetRenderMode(kLightRenderNotImportant);
    std::vector<RecordedDraw> log;
    StandInRenderer renderer("object", log);
    VisibleEntry entry = Visible(renderer, Vector3f(0, 0, 0));
    CullFor(*camera);
    ForwardLightStorage storage;
    std::vector<LightScoreEntry> scratch;
    // A limit of 0 separates the two rules: the important light of 0.5 still becomes a pixel
    // light, and the one of 6.0 stays a vertex light although it is twelve times brighter.
    SelectForwardLights(*GetLightRegistry(), entry, false, false, false, 0, false, ColorRGBAf(0, 0, 0, 1), storage,
                        scratch);
    const ForwardObjectLights& record = storage.records[0];
    ASSERT_EQ(1, record.pixelLightCount);
    EXPECT_EQ(dim, storage.LightsOf(record)[0]);
    ASSERT_EQ(1, record.vertexLightCount);
    // Vertex lights follow the pixel lights in the same array, so index 1 is the first vertex
    // light after the single pixel light.
    EXPECT_EQ(bright, storage.LightsOf(record)[1]);
    GetLightRegistry()->EndLightCulling();
}

TEST_F(LightSelectionTest, ACentredPointLightReachesOnlyTheConstantAndZonalTerms)
{
    Light* light = MakeLight(kLightTypePoint, Vector3f(0, 0, 0), 1.0f, 10.0f);
    std::vector<RecordedDraw> log;
    StandInRenderer renderer("object", log);
    VisibleEntry entry = Visible(renderer, Vector3f(0, 0, 0));
    float sh[27] = {};
    AddLightToSH(1.0f, entry, *light, sh);
    const float e2 = 0.75f;
    const float c = 2.0f * 2.956793f * light->AttenuateApprox(e2);
    // The light sits exactly at the object's centre, so there is no direction between them and the
    // terms built from direction components vanish. Term 0 is constant, and term 6 has the form z
    // * z - 1/3, which leaves -1/3 at z = 0. The light is white, so the three channels agree.
    for (int k = 0; k < 9; k++)
        for (int ch = 0; ch < 3; ch++)
        {
            float expected = 0.0f;
            if (k == 0)
                expected = c * 0.2820948f;
            if (k == 6)
                expected = c * 0.9461747f * (-1.0f / 3.0f);
            EXPECT_NEAR(expected, sh[k * 3 + ch], 1e-5f) << "coefficient " << k;
        }
}

TEST_F(LightSelectionTest, NotANumberNeverReachesTheSortedLights)
{
    Tavro::Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    Light* good = MakeLight(kLightTypePoint, Vector3f(0, 0, 0), 2.0f);
    Light* nanIntensity = MakeLight(kLightTypePoint, Vector3f(0, 0, 0), kNaN);
    // The setter has already turned the value into 0, and a light of zero intensity is then not
    // gathered. The next two lights carry the bad value in their position and colour instead,
    // where no such clamp is checked.
    EXPECT_EQ(0.0f, nanIntensity->GetIntensity());
    MakeLight(kLightTypePoint, Vector3f(kNaN, 0, 0), 3.0f);
    Light* nanColor = MakeLight(kLightTypePoint, Vector3f(0, 0, 0), 1.0f);
    nanColor->SetColor(ColorRGBAf(kNaN, 1, 1, 1));
    std::vector<RecordedDraw> log;
    StandInRenderer renderer("object", log);
    VisibleEntry entry = Visible(renderer, Vector3f(0, 0, 0));
    CullFor(*camera);
    std::vector<LightScoreEntry> gathered;
    // Looks at the gathered list itself, before it is split into pixel and vertex lights. One NaN
    // score in it would break the strict ordering that a sort relies on.
    GatherObjectLights(*GetLightRegistry(), entry, false, gathered);
    ASSERT_EQ(1u, gathered.size());
    EXPECT_EQ(good, gathered[0].light);
    GetLightRegistry()->EndLightCulling();
}

TEST_F(LightSelectionTest, SettersClampAsScriptsSeeThem)
{
    Light* light = MakeLight(kLightTypeSpot, Vector3f(0, 0, 0), 1.0f);
    // The second field is the expected value after clamping; the range and spot angle loops below
    // reuse it for their own results.
    struct Case
    {
        float in, intensity;
    };
    for (Case c : {Case{9.0f, 8.0f}, Case{-1.0f, 0.0f}, Case{kNaN, 0.0f}, Case{3.5f, 3.5f}})
    {
        light->SetIntensity(c.in);
        EXPECT_EQ(c.intensity, light->GetIntensity()) << c.in;
    }
    for (Case c : {Case{-5.0f, 0.0f}, Case{kNaN, 0.0f}, Case{7.0f, 7.0f}})
    {
        light->SetRange(c.in);
        EXPECT_EQ(c.intensity, light->GetRange()) << c.in;
    }
    // Zero is accepted as a range, but it makes the light invalid to render.
    light->SetRange(0.0f);
    EXPECT_FALSE(light->IsValidToRender());
    for (Case c : {Case{0.0f, 1.0f}, Case{180.0f, 179.0f}, Case{90.0f, 90.0f}})
    {
        light->SetSpotAngle(c.in);
        EXPECT_EQ(c.intensity, light->GetSpotAngle()) << c.in;
    }
    // The last case left the angle at 90 degrees, and the cotangent of half of that, 45 degrees,
    // is 1. This shows that the setter keeps the derived value up to date.
    EXPECT_NEAR(1.0f, light->GetSpotCotanHalfAngle(), 1e-5f);
    // A bias set past its range holds until the next consistency check.
    light->GetShadowSettings().m_Bias = 20.0f;
    // Changing the angle runs that check, which brings the bias down from 20 to 10 although the
    // angle itself has nothing to do with shadows.
    light->SetSpotAngle(30.0f);
    EXPECT_EQ(10.0f, light->GetShadowSettings().m_Bias);
}

TEST_F(LightSelectionTest, LinearColourSpaceConvertsTheFinalColourOnly)
{
    Light* light = MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 2.0f);
    // The colour space matters at the moment the colour is set: it is switched back before the
    // getters run, and the final colour still has to be the linear one.
    SetActiveColorSpace(1);
    light->SetColor(ColorRGBAf(0.5f, 1.0f, 0.0f, 0.5f));
    SetActiveColorSpace(0);
    EXPECT_EQ(0.5f, light->GetColor().r);
    // A gamma value of 0.5 is about 0.214 in linear space, and the intensity of 2 doubles it.
    // Green stays at 1 through the conversion and ends at 2, while alpha is scaled but not
    // converted: 0.5 * 2 = 1.
    EXPECT_NEAR(0.214f * 2.0f, light->GetFinalColor().r, 0.002f);
    EXPECT_FLOAT_EQ(2.0f, light->GetFinalColor().g);
    EXPECT_FLOAT_EQ(1.0f, light->GetFinalColor().a);
    EXPECT_EQ(0, light->GetLightTextureID());
    EXPECT_EQ(1, light->GetLightKeyword());
}

TEST_F(LightSelectionTest, FogOffGivesTheDeviceFarAwayFog)
{
    RenderSettings* settings = Object::Produce<RenderSettings>();
    m_Assets.push_back(settings);
    settings->Reset();
    settings->SetLinearFogStart(5.0f);
    settings->SetFogDensity(0.5f);
    int start = -1, end = -1, density = -1;
    FindBuiltinVectorParam("tavro_FogStart", start);
    FindBuiltinVectorParam("tavro_FogEnd", end);
    FindBuiltinVectorParam("tavro_FogDensity", density);
    // A reference, so the checks after SetFog see the new values without fetching them again.
    const BuiltinShaderParamValues& values = m_Device->GetBuiltinParamValues();
    // Start and density were set above, but while fog is off the device gets replacement values,
    // not those. The checks read different components on purpose-neutral indices such as x and w,
    // so a value present in x alone would not pass.
    EXPECT_EQ(10000.0f, values.vectors[start].x);
    EXPECT_EQ(20000.0f, values.vectors[end].w);
    EXPECT_EQ(0.0f, values.vectors[density].y);
    settings->SetFog(true);
    EXPECT_EQ(5.0f, values.vectors[start].x);
    // The end distance was never set in this test; 300 is what Reset leaves behind.
    EXPECT_EQ(300.0f, values.vectors[end].x);
    EXPECT_EQ(0.5f, values.vectors[density].z);
    settings->SetFogDensity(0.1f);
    // Exponential fog: density 0.1 over a distance of 10 gives 1 - exp(-1), about 0.632.
    EXPECT_NEAR(1.0f - std::exp(-1.0f), settings->GetFogFactor(10.0f), 1e-6f);
    settings->SetFog(false);
    EXPECT_EQ(0.0f, settings->GetFogFactor(10.0f));
}

TEST_F(LightSelectionTest, LightsSerializeAtVersionThreeInFieldOrder)
{
    Light* light = MakeLight(kLightTypeSpot, Vector3f(0, 0, 0), 3.0f, 7.0f);
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, light, SInt32(sizeof(Light)));
    light->TransferTypeTree(transfer);
    EXPECT_EQ(3, tree.m_Version);
    std::vector<std::string> children;
    for (const TypeTree& child : tree.m_Children)
        children.push_back(child.m_Name + ":" + child.m_Type);
    // The comparison covers name, type and order together, so moving, renaming or retyping a
    // serialized field of the light makes it fail.
    EXPECT_EQ((std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Type:int",
                                        "m_Color:ColorRGBA", "m_Intensity:float", "m_Range:float",
                                        "m_SpotAngle:float", "m_CookieSize:float", "m_Shadows:ShadowSettings",
                                        "m_Cookie:PPtr<Texture>", "m_DrawHalo:bool", "m_ActuallyLightmapped:bool",
                                        "m_Flare:PPtr<Flare>", "m_RenderMode:int", "m_CullingMask:BitField",
                                        "m_Lightmapping:int"}),
              children);
    EXPECT_EQ(2048, FindTypeTreeChildByPath(tree, "m_Shadows.m_Type")->m_MetaFlag & 2048);

    light->GetShadowSettings().m_Softness = 6.0f;
    light->SetCullingMask(0x30);
    const std::vector<UInt8> bytes = WriteObjectBytes(*light);
    // A newly produced light receives the original's values through the bytes alone, so the
    // getters below show what was both written and read back.
    Light* copy = Object::Produce<Light>();
    m_Assets.push_back(copy);
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    EXPECT_EQ(kLightTypeSpot, copy->GetType());
    EXPECT_EQ(3.0f, copy->GetIntensity());
    EXPECT_EQ(7.0f, copy->GetRange());
    EXPECT_EQ(6.0f, copy->GetShadowSettings().m_Softness);
    EXPECT_EQ(0x30u, copy->GetCullingMask());
}

TEST_F(LightSelectionTest, RenderSettingsReadTheOlderAmbientName)
{
    // Checks that the rename is registered, with the old name before the new one; no settings are
    // actually read here.
    EXPECT_TRUE(IsAllowedFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight"));
}

TEST_F(LightSelectionTest, VertexLightsFillConsecutiveSlotsUpToTheDevicesCount)
{
    Light* a = MakeLight(kLightTypePoint, Vector3f(0, 0, 0), 1.0f);
    Light* b = MakeLight(kLightTypePoint, Vector3f(1, 0, 0), 1.0f);
    Light* c = MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 1.0f);
    struct Case
    {
        int deviceSlots;
        std::vector<Light*> lights;
        std::vector<std::string> expected;
    };
    // The slot number passed to DisableLightsFrom equals the count of lights loaded. With two
    // slots and four lights, a and b are loaded, c and the second a are dropped, and switching off
    // starts at 2.
    const Case cases[] = {
        // Nulls take no slot; the slots after the last light are switched off.
        {8, {nullptr, a, nullptr, b}, {"LoadLight(0)", "LoadLight(1)", "DisableLightsFrom(2)"}},
        // Lights past the device's slots are left out, not loaded past them.
        {2, {a, b, c, a}, {"LoadLight(0)", "LoadLight(1)", "DisableLightsFrom(2)"}},
        {0, {a}, {"DisableLightsFrom(0)"}},
        {4, {}, {"DisableLightsFrom(0)"}},
    };
    for (const Case& t : cases)
    {
        DeviceCaps.maxLights = t.deviceSlots;
        m_Device->log.clear();
        SetupVertexLights(t.lights);
        std::vector<std::string> lights;
        // The device log holds other operations too, such as LoadAmbient. Keeping the entries that
        // start with one of these two names preserves the order of the calls under test.
        for (const std::string& op : m_Device->log)
            if (op.rfind("LoadLight(", 0) == 0 || op.rfind("DisableLightsFrom(", 0) == 0)
                lights.push_back(op);
        EXPECT_EQ(t.expected, lights) << "slots " << t.deviceSlots;
        // The ambient is loaded once per call even when there are no lights or no slots.
        EXPECT_EQ(1, m_Device->Count("LoadAmbient")) << "slots " << t.deviceSlots;
    }
}

// The light's screen rectangle from its clipped and projected volume, under
// a 90-degree view from the origin along -z with near plane 1: not clamped
// to the view, and a light around the eye measured from its part in front.
TEST_F(LightSelectionTest, TheScreenRectangleIsTheProjectedVolumeInFrontOfTheEye)
{
    Matrix4x4f worldToClip;
    worldToClip.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    struct Case
    {
        int type;
        Vector3f position;
        float range;
        Rectf expected;
    };
    const float ninth = 1.0f / 9.0f;
    // In this view a point lands at x / -z, and the screen position is half of that plus 0.5. The
    // light at z = -10 with range 1 is widest on its near face at z = -9, so it spans -1/9 to 1/9
    // and is 1/9 wide on screen. The one around the eye is cut at z = -1, where -2 to 2 becomes
    // -0.5 to 1.5, a width of 2.
    const Case cases[] = {
        {kLightTypeDirectional, Vector3f(0, 0, -10), 1.0f, Rectf(0, 0, 1, 1)},
        {kLightTypePoint, Vector3f(0, 0, -10), 1.0f, Rectf(0.5f - 0.5f * ninth, 0.5f - 0.5f * ninth, ninth, ninth)},
        // Right of the view: x from 11/11 to 13/9 in clip space.
        {kLightTypePoint, Vector3f(12, 0, -10), 1.0f,
         Rectf(1.0f, 0.5f - 0.5f * ninth, 0.5f * (13.0f / 9.0f - 1.0f), ninth)},
        // Around the eye: the cube's part beyond the near plane, from -2 to 2.
        {kLightTypePoint, Vector3f(0, 0, 0), 2.0f, Rectf(-0.5f, -0.5f, 2.0f, 2.0f)},
        // Wholly behind the eye: nothing.
        {kLightTypePoint, Vector3f(0, 0, 10), 1.0f, Rectf(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Light* light = MakeLight(c.type, c.position, 1.0f, c.range);
        const Rectf r = ComputeLightScreenRect(worldToClip, *light);
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " at " << c.position.x << ", " << c.position.z);
        EXPECT_NEAR(c.expected.x, r.x, 1e-3f);
        EXPECT_NEAR(c.expected.y, r.y, 1e-3f);
        EXPECT_NEAR(c.expected.width, r.width, 1e-3f);
        EXPECT_NEAR(c.expected.height, r.height, 1e-3f);
    }
}

TEST_F(LightSelectionTest, CookiesThatDoNotFitTheLightAreDroppedAndTheKeywordFollowsTheCookie)
{
    Texture2D* square = Object::Produce<Texture2D>();
    Texture2D* wide = Object::Produce<Texture2D>();
    Cubemap* cube = Object::Produce<Cubemap>();
    for (Texture* texture : {static_cast<Texture*>(square), static_cast<Texture*>(wide), static_cast<Texture*>(cube)})
    {
        texture->Reset();
        m_Assets.push_back(texture);
    }
    ASSERT_TRUE(square->InitTexture(64, 64, kTexFormatRGBA32, 0));
    ASSERT_TRUE(wide->InitTexture(128, 64, kTexFormatRGBA32, 0));
    ASSERT_TRUE(cube->InitTexture(64, 64, kTexFormatRGBA32, 0));
    const char* const kSquareError = "Spotlight cookies must be square (width and height must be equal)";
    struct Case
    {
        const char* what;
        int type;
        Texture* cookie;
        bool kept;
        bool squareError;
        int keyword, textureKind;
    };
    // A point light takes a cube map, a spot light a square 2D texture and a directional light a
    // 2D texture. A kept cookie moves the keyword from 3 to 4 for point lights and from 1 to 2 for
    // directional ones; spot lights stay at 0 either way.
    const Case cases[] = {
        {"point, 2D", kLightTypePoint, square, false, false, 3, kLightTexturePoint},
        {"point, cube", kLightTypePoint, cube, true, false, 4, kLightTexturePoint},
        {"spot, cube", kLightTypeSpot, cube, false, false, 0, kLightTextureSpot},
        {"spot, 128 x 64", kLightTypeSpot, wide, false, true, 0, kLightTextureSpot},
        {"spot, square", kLightTypeSpot, square, true, false, 0, kLightTextureSpot},
        {"directional, 2D", kLightTypeDirectional, square, true, false, 2, kLightTextureDirectionalCookie},
        {"directional, cube", kLightTypeDirectional, cube, false, false, 1, kLightTextureNone},
        {"directional, none", kLightTypeDirectional, nullptr, false, false, 1, kLightTextureNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Light* light = MakeLight(c.type, Vector3f(0, 0, 0), 1.0f);
        // Created anew for each case, so the count below covers the messages of this one SetCookie
        // call.
        ConsoleCapture console;
        light->SetCookie(c.cookie);
        EXPECT_EQ(c.kept ? c.cookie : nullptr, light->GetCookie());
        EXPECT_EQ(c.squareError ? 1u : 0u, console.Count(kSquareError)) << console.Text();
        // A texture of the wrong kind is dropped silently. The non-square spot cookie is the one
        // case that reports an error.
        if (!c.squareError)
        {
            EXPECT_EQ("", console.Text());
        }
        EXPECT_EQ(c.keyword, light->GetLightKeyword());
        EXPECT_EQ(c.textureKind, light->GetLightTextureKind());
        if (c.kept)
        {
            EXPECT_EQ(c.cookie->GetInstanceID(), light->GetLightTextureID());
        }
        else if (c.type == kLightTypeDirectional)
        {
            EXPECT_EQ(0, light->GetLightTextureID());
        }
        // The light outlives its loop round, so it is switched off before the next case adds
        // another.
        light->SetEnabled(false);
    }
}

// Halos, lens flares and projectors on the recording device: halo handles,
// fade bytes and strip vertices; flare atlas cells, fades and quads; the
// projector's queue, matrices and consistency rules.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Runtime/Camera/Effects/Flare.h"
#include "Runtime/Camera/Effects/HaloManager.h"
#include "Runtime/Camera/Effects/LightEffects.h"
#include "Runtime/Camera/Effects/Projector.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"

using Tavro::Camera;

namespace
{
// Adds the effect classes to those of the render loop tests, which are registered first.
void RegisterEffectsTestClasses()
{
    RegisterRenderLoopTestClasses();
    HaloManager::RegisterClass();
    Tavro::Halo::RegisterClass();
    Tavro::Projector::RegisterClass();
    Flare::RegisterClass();
    Tavro::LensFlare::RegisterClass();
    Tavro::FlareLayer::RegisterClass();
}

// Gives every test its own halo manager and connects the lights to the real halo and flare code.
class CameraEffectsTest : public RenderLoopFixture
{
protected:
    // Returns the function without calling it, so the fixture can choose the moment.
    void (*ClassRegistration())() override { return RegisterEffectsTestClasses; }
    void InitializeExtraClasses() override
    {
        Tavro::Halo::InitializeClass();
        Tavro::Projector::InitializeClass();
        Tavro::LensFlare::InitializeClass();
    }
    // The base comes first because the manager and the hooks are built on what it sets up.
    void SetUp() override
    {
        RenderLoopFixture::SetUp();
        m_Halos = Object::Produce<HaloManager>();
        m_Halos->Reset();
        m_Halos->OnAwake(0);
        SetContextManager(ManagerContext::kHaloManager, m_Halos);
        // From here on lights in the tests reach LightEffects; without it no halo entry would come
        // from a light.
        SetLightEffectSources(&GetLightEffectSources());
    }
    // Undoes SetUp in reverse. The light hook and the context entry are cleared before the manager
    // is freed, so nothing the base tears down afterwards can reach a dead pointer.
    void TearDown() override
    {
        SetLightEffectSources(nullptr);
        SetContextManager(ManagerContext::kHaloManager, nullptr);
        Object::DestroyAndFree(m_Halos);
        RenderLoopFixture::TearDown();
    }

    // Owned by the fixture: produced in SetUp and freed in TearDown.
    HaloManager* m_Halos = nullptr;
};
} // namespace

// Handles count up from 1, which leaves 0 free to mean no halo.
TEST_F(CameraEffectsTest, HaloHandlesGrowAndRemovalKeepsTheOrder)
{
    EXPECT_EQ(1, m_Halos->AddHalo());
    EXPECT_EQ(2, m_Halos->AddHalo());
    EXPECT_EQ(3, m_Halos->AddHalo());
    m_Halos->RemoveHalo(2);
    m_Halos->RemoveHalo(42); // no such handle: nothing changes
    // An assert rather than an expect, because the next lines index the list.
    ASSERT_EQ(2u, m_Halos->GetHalos().size());
    EXPECT_EQ(1, m_Halos->GetHalos()[0].handle);
    EXPECT_EQ(3, m_Halos->GetHalos()[1].handle);
    // The gap left by handle 2 is not filled: while entries remain, the next handle is one past
    // the last entry's, here 3 + 1.
    EXPECT_EQ(4, m_Halos->AddHalo());
    m_Halos->RemoveHalo(4);
    m_Halos->RemoveHalo(3);
    m_Halos->RemoveHalo(1);
    EXPECT_EQ(1, m_Halos->AddHalo()) << "with no entries left the handles start again";
    // The manager draws at queue 3000.
    bool registered = false;
    for (const auto& entry : m_Manager->GetQueueRenderables())
        registered |= entry.first == 3000 && entry.second == m_Halos;
    EXPECT_TRUE(registered);
}

// With radius 1 a halo is unlit at z = -1 and has its full colour from z = -2 on.
TEST_F(CameraEffectsTest, HaloColoursFadeOverTheLastRadiusBeforeTheCamera)
{
    const ColorRGBA32 color(200, 100, 50, 255);
    struct Case
    {
        float z;
        int scale; // f + 1: the bytes are multiplied by it and divided by 256
    };
    // Half way, at -1.5, the factor is 129, so red becomes 200 * 129 / 256 = 100 with the fraction
    // dropped. Factor 1 brings every byte to 0 and factor 256 leaves them unchanged.
    const Case cases[] = {{-1.0f, 1}, {-1.5f, 129}, {-1.999f, 256}, {-1.25f, 65}};
    for (const Case& c : cases)
    {
        const ColorRGBA32 faded = FadeHaloColor(color, c.z, 1.0f);
        EXPECT_EQ((200 * c.scale) >> 8, faded.r) << "z " << c.z;
        EXPECT_EQ((100 * c.scale) >> 8, faded.g) << "z " << c.z;
        EXPECT_EQ((255 * c.scale) >> 8, faded.a) << "z " << c.z;
    }
    // Exactly two radii away the packed colour must come back bit for bit, with no rounding loss.
    const ColorRGBA32 far = FadeHaloColor(color, -2.0f, 1.0f);
    EXPECT_EQ(color.GetUInt32(), far.GetUInt32());
}

// Three halos go in and one comes out, with its vertices at the start of the buffer.
TEST_F(CameraEffectsTest, HaloStripsSkipHalosBehindTheCameraOrOnHiddenLayers)
{
    Matrix4x4f view;
    view.SetIdentity();
    // The halo called behind is at z = -1.5, nearer than its radius of 2. The hidden one has layer
    // mask 4, which shares no bit with the mask 1 | 2 passed below.
    const int front = m_Halos->AddHalo(), behind = m_Halos->AddHalo(), hidden = m_Halos->AddHalo();
    m_Halos->UpdateHalo(front, Vector3f(1, 2, -10), ColorRGBA32(10, 20, 30, 255), 2.0f, 1);
    m_Halos->UpdateHalo(behind, Vector3f(0, 0, -1.5f), ColorRGBA32(10, 20, 30, 255), 2.0f, 1);
    m_Halos->UpdateHalo(hidden, Vector3f(0, 0, -10), ColorRGBA32(10, 20, 30, 255), 2.0f, 4);
    // Room for all three halos, although only one is expected, so a failure to skip does not write
    // past the end.
    std::vector<HaloVertex> strip(3 * HaloManager::kVerticesPerHalo);
    ASSERT_EQ(1, m_Halos->BuildHaloStrip(view, 1 | 2, strip.data()));
    // Hub raised by a third of the radius, both ends doubled.
    const Vector3f hub(1, 2, -10 + 0.333f * 2);
    for (int i : {0, 1, 3, 19, 20})
    {
        EXPECT_FLOAT_EQ(hub.z, strip[size_t(i)].position.z) << "vertex " << i;
        EXPECT_EQ(0.5f, strip[size_t(i)].uv[0]) << "vertex " << i;
    }
    struct Corner
    {
        int index;
        float x, y, u, v;
    };
    // The ring around the centre (1, 2) with radius 2: x is -1, 1 or 3 and y is 0, 2 or 4, with u
    // and v going from 0 to 1 across the square. Vertex 18 repeats vertex 2 to close the ring.
    const Corner corners[] = {{2, -1, 2, 0, 0.5f},  {4, -1, 0, 0, 0},   {6, 1, 0, 0.5f, 0}, {8, 3, 0, 1, 0},
                              {10, 3, 2, 1, 0.5f},  {12, 3, 4, 1, 1},   {14, 1, 4, 0.5f, 1}, {16, -1, 4, 0, 1},
                              {18, -1, 2, 0, 0.5f}};
    for (const Corner& c : corners)
    {
        const HaloVertex& v = strip[size_t(c.index)];
        EXPECT_EQ(c.x, v.position.x) << "vertex " << c.index;
        EXPECT_EQ(c.y, v.position.y) << "vertex " << c.index;
        EXPECT_EQ(-10.0f, v.position.z) << "vertex " << c.index;
        EXPECT_EQ(c.u, v.uv[0]) << "vertex " << c.index;
        EXPECT_EQ(c.v, v.uv[1]) << "vertex " << c.index;
        // The blue byte is untouched, as z = -10 lies beyond two radii, which is 4 here.
        EXPECT_EQ(30, v.color.b);
    }
}

// The component adds, moves and removes its manager entry by itself; the test never calls the
// manager to change anything.
TEST_F(CameraEffectsTest, AHaloComponentKeepsItsEntryWhereItsTransformIs)
{
    Tavro::GameObject* go = MakeObject("Glow", "Halo", Vector3f(1, 2, 3));
    Tavro::Halo* halo = go->QueryComponent<Tavro::Halo>();
    ASSERT_EQ(1u, m_Halos->GetHalos().size());
    EXPECT_EQ(halo->GetHandle(), m_Halos->GetHalos()[0].handle);
    // The size a halo component has when none is set.
    EXPECT_EQ(5.0f, m_Halos->GetHalos()[0].size);
    // Moving the transform alone must update the entry, with no frame or update call in between.
    go->QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(Vector3f(4, 5, 6), m_Halos->GetHalos()[0].position);
    // Disabling removes the entry and also resets the handle to 0, so a stale handle cannot later
    // name another halo's entry.
    halo->SetEnabled(false);
    EXPECT_TRUE(m_Halos->GetHalos().empty());
    EXPECT_EQ(0, halo->GetHandle());
}

// Checks the cell borders of the atlas layouts, inset by hx and hy so that neighbouring images do
// not bleed in.
TEST_F(CameraEffectsTest, FlareCellsFollowTheAtlasLayouts)
{
    // Two different insets, so that mixing up the axes shows.
    const float hx = 0.01f, hy = 0.02f;
    struct Case
    {
        int layout;
        UInt32 image;
        FlareUVCell cell;
    };
    // In each cell u0 is the right border and u1 the left. Layout 0 has image 0 across the top
    // half and smaller cells below: image 4 is column 1, row 1 of those, so u goes from 0.5 to 1
    // and t from 0.75 to 1. In layout 1 images 0 and 2 are inset only at u0 and t1, while image 6
    // is inset on all four sides.
    const Case cases[] = {
        {0, 0, {1 - hx, hx, hy, 0.5f - hy}},
        {0, 1, {0.5f - hx, hx, 0.5f + hy, 0.75f - hy}},
        {0, 4, {1 - hx, 0.5f + hx, 0.75f + hy, 1 - hy}},
        {1, 0, {1 - hx, 0, 0, 0.5f - hy}},
        {1, 2, {0.5f - hx, 0, 0.75f, 1 - hy}},
        {1, 6, {1 - hx, 0.75f + hx, 0.625f + hy, 0.75f - hy}},
        {2, 0, {1 - hx, hx, hy, 1 - hy}},
        // Layout 3, image 5: column 1, row 2 of a 2 × 2 grid, outside the
        // atlas (cells are not clamped).
        {3, 5, {1 - hx, 0.5f + hx, 1 + hy, 1.5f - hy}},
    };
    for (const Case& c : cases)
    {
        const FlareUVCell cell = ComputeFlareUVCell(c.layout, c.image, hx, hy);
        // Compared with a tolerance because the borders are sums of fractions that need not round
        // the same way.
        EXPECT_FLOAT_EQ(c.cell.u0, cell.u0) << "layout " << c.layout << " image " << c.image;
        EXPECT_FLOAT_EQ(c.cell.u1, cell.u1) << "layout " << c.layout << " image " << c.image;
        EXPECT_FLOAT_EQ(c.cell.t0, cell.t0) << "layout " << c.layout << " image " << c.image;
        EXPECT_FLOAT_EQ(c.cell.t1, cell.t1) << "layout " << c.layout << " image " << c.image;
    }
}

// Follows one entry through fading in, fading out, being ignored and being blocked. Each stage
// starts from the brightness the last one left, so the order matters.
TEST_F(CameraEffectsTest, FlareBrightnessFadesInInAThirdAndOutInTwoThirdsOfASecond)
{
    Camera* camera = MakeCamera(Vector3f(0, 0, 0));
    FlareManager& flares = GetFlareManager();
    flares.AddCamera(*camera);
    const int entry = flares.AddEntry();
    // No flare asset is needed, since only visibility is tested. The last two arguments are the
    // source's layer mask and the mask of layers it ignores.
    flares.UpdateEntry(entry, nullptr, Vector3f(0, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1, 6);
    for (int i = 0; i < 10; i++)
        flares.UpdateVisibility(*camera, 1.0f / 30.0f);
    EXPECT_NEAR(1.0f, flares.GetBrightness(*camera, entry), 1e-5f) << "ten frames of a thirtieth";
    // Behind the camera: fades out at half the speed.
    flares.UpdateEntry(entry, nullptr, Vector3f(0, 0, -10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1, 6);
    // Ten frames make a third of a second, half of the two thirds a full fade out takes, so 1
    // falls to 0.5.
    for (int i = 0; i < 10; i++)
        flares.UpdateVisibility(*camera, 1.0f / 30.0f);
    EXPECT_NEAR(0.5f, flares.GetBrightness(*camera, entry), 1e-5f);
    // A source on a layer of its own ignore mask never fades in.
    flares.UpdateEntry(entry, nullptr, Vector3f(0, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 2, 6);
    // Layer mask 2 is contained in the ignore mask 6, and the brightness neither rises nor falls:
    // a whole second passes and it is still 0.5.
    for (int i = 0; i < 30; i++)
        flares.UpdateVisibility(*camera, 1.0f / 30.0f);
    EXPECT_NEAR(0.5f, flares.GetBrightness(*camera, entry), 1e-5f);
    // A blocked ray fades it out.
    SetFlareRaycast([](const Vector3f&, const Vector3f&, float, UInt32) { return true; });
    flares.UpdateEntry(entry, nullptr, Vector3f(0, 0, 10), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 1, 6);
    // Twenty frames could take away 1.0 while only 0.5 is left, so this also shows that the
    // brightness stops at exactly 0.
    for (int i = 0; i < 20; i++)
        flares.UpdateVisibility(*camera, 1.0f / 30.0f);
    // The raycast is a global hook and would block flares in later tests if it stayed set.
    SetFlareRaycast(nullptr);
    EXPECT_EQ(0.0f, flares.GetBrightness(*camera, entry));
    flares.RemoveEntry(entry);
    EXPECT_EQ(entry, flares.AddEntry()) << "slots are reused";
    // A reused slot must not inherit the brightness of the entry that had it before.
    EXPECT_EQ(0.0f, flares.GetBrightness(*camera, entry));
    flares.RemoveEntry(entry);
    flares.RemoveCamera(*camera);
    // With both entry and camera gone the answer is -1, which cannot be mistaken for a dark flare.
    EXPECT_EQ(-1.0f, flares.GetBrightness(*camera, entry));
}

// Two elements give two quads of four vertices: one that scales with brightness and takes the
// light's colour, and one that does neither.
TEST_F(CameraEffectsTest, FlareQuadsAlongTheLineThroughTheScreenCentre)
{
    Flare* flare = Object::Produce<Flare>();
    m_Assets.push_back(flare);
    flare->Reset();
    // Keeps fog out of the colours, so that they depend only on the values set here.
    flare->SetUseFog(false);
    flare->GetElements().resize(2);
    FlareElement& zoomed = flare->GetElements()[0];
    // Position 0.5 puts the centre half way between the screen centre and the source: (4, 2)
    // becomes (2, 1).
    zoomed.m_Position = 0.5f;
    zoomed.m_Size = 10.0f;
    zoomed.m_Color = ColorRGBAf(1, 0.5f, 1, 1);
    FlareElement& fixed = flare->GetElements()[1];
    fixed.m_Zoom = false;
    fixed.m_UseLightColor = false;
    fixed.m_Color = ColorRGBAf(1, 1, 1, 1);
    FlareEntry entry;
    // No blue in the light, so an element that uses the light's colour must lose its own blue.
    entry.color = ColorRGBAf(1, 1, 0, 1);
    FlareVertex quads[8];
    const Vector3f p(4, 2, -10);
    ASSERT_EQ(8, FlareManager::BuildFlareQuads(*flare, p, 0.5f, entry, quads));
    // The zoomed element: h = size × z × brightness × 0.01, centred half way.
    const float h = 10.0f * -10.0f * 0.5f * 0.01f;
    // z is negative, so h is -0.5 and the first vertex lies at 2.5, 1.5.
    EXPECT_FLOAT_EQ(2.0f - h, quads[0].position.x);
    EXPECT_FLOAT_EQ(1.0f - h, quads[0].position.y);
    EXPECT_FLOAT_EQ(-10.0f, quads[0].position.z);
    // Light colour times element colour, then faded: (0.5, 0.25, 0, 0.5).
    EXPECT_EQ(128, quads[0].color.r);
    EXPECT_EQ(64, quads[0].color.g);
    EXPECT_EQ(0, quads[0].color.b);
    // The fixed element keeps its size as the flare fades; its own colour
    // times the brightness.
    const float fixedH = 0.5f * -10.0f * 0.01f;
    // The second quad starts at vertex 4. Its position was left at the default, which is the
    // source itself, so x is 4 + 0.05.
    EXPECT_FLOAT_EQ(4.0f - fixedH, quads[4].position.x);
    EXPECT_EQ(128, quads[4].color.a);
}

// The queue is chosen when the projector is added to the render manager, so each change of
// material or queue is followed by switching it off and on.
TEST_F(CameraEffectsTest, AProjectorOverOpaqueGeometryDrawsAfterIt)
{
    Tavro::GameObject* go = MakeObject("Projector", "Projector", Vector3f(0, 0, 0));
    Tavro::Projector* projector = go->QueryComponent<Tavro::Projector>();
    EXPECT_EQ(2501, projector->GetRegisteredQueue()) << "no material";
    const char kShader[] = "Shader \"Test/Projected\" { SubShader { Pass { } } }";
    Material* material = MakeMaterial(MakeShader(kShader), 2000);
    projector->SetMaterial(material);
    projector->SetEnabled(false);
    projector->SetEnabled(true);
    EXPECT_EQ(2501, projector->GetRegisteredQueue()) << "2000 is read as 2501";
    // Any queue other than 2000 is taken over unchanged.
    material->SetCustomRenderQueue(3100);
    projector->SetEnabled(false);
    EXPECT_EQ(-1, projector->GetRegisteredQueue());
    projector->SetEnabled(true);
    EXPECT_EQ(3100, projector->GetRegisteredQueue());
}

// The setters accept these values as they are; only the explicit CheckConsistency call corrects
// them.
TEST_F(CameraEffectsTest, ProjectorClipPlanesAndSizesAreKeptUsable)
{
    Tavro::GameObject* go = MakeObject("Projector", "Projector", Vector3f(0, 0, 0));
    Tavro::Projector* projector = go->QueryComponent<Tavro::Projector>();
    projector->SetNearClipPlane(0.0f);
    projector->SetFarClipPlane(0.0f);
    projector->SetFieldOfView(0.0f);
    projector->SetAspectRatio(-1e-10f);
    projector->CheckConsistency();
    // Near rises from 0 to 0.01, and far must then be at least 0.01 beyond it.
    EXPECT_FLOAT_EQ(0.01f, projector->GetNearClipPlane());
    EXPECT_FLOAT_EQ(0.02f, projector->GetFarClipPlane());
    // Zero counts as positive and becomes 1e-8, while the tiny negative aspect ratio keeps its
    // sign.
    EXPECT_FLOAT_EQ(1e-8f, projector->GetFieldOfView());
    EXPECT_FLOAT_EQ(-1e-8f, projector->GetAspectRatio());
    projector->SetOrthographic(true);
    projector->SetNearClipPlane(5.0f);
    // Far is 0.005 below near. It is pushed down to 5 - 0.01 and not up past near, so the
    // direction is kept.
    projector->SetFarClipPlane(4.995f);
    projector->CheckConsistency();
    EXPECT_FLOAT_EQ(4.99f, projector->GetFarClipPlane());
}

// Orthographic, so that the expected numbers can be worked out by hand.
TEST_F(CameraEffectsTest, ProjectorMatricesMapItsFrustumToTextureDistanceAndClipRanges)
{
    Tavro::GameObject* go = MakeObject("Projector", "Projector", Vector3f(0, 0, 0));
    Tavro::Projector* projector = go->QueryComponent<Tavro::Projector>();
    projector->SetOrthographic(true);
    projector->SetOrthographicSize(2.0f);
    projector->SetAspectRatio(1.0f);
    projector->SetNearClipPlane(1.0f);
    projector->SetFarClipPlane(11.0f);
    const Tavro::ProjectorMatrices m = projector->ComputeMatrices();
    // The projector looks along +z: a point 6 in front, 1 right and 1 up.
    Vector3f uv;
    // Size 2 maps x = 1 to 0.5 of the half width; halved that is 0.25, and with the shift 0.75.
    ASSERT_TRUE(m.projector.PerspectiveMultiplyPoint3(Vector3f(1, 1, 6), uv));
    EXPECT_FLOAT_EQ(0.75f, uv.x);
    EXPECT_FLOAT_EQ(0.75f, uv.y);
    const Vector3f distance = m.distance.MultiplyPoint3(Vector3f(1, 1, 6));
    EXPECT_FLOAT_EQ(6.0f / 11.0f, distance.x);
    // The point is 5 beyond the near plane in a range of 10. The distance above is measured from
    // the projector itself, not from near.
    const Vector3f clip = m.clip.MultiplyPoint3(Vector3f(1, 1, 6));
    EXPECT_FLOAT_EQ(0.5f, clip.x);
}

// Tells what was drawn from the matrix the callback leaves in the device, as each drawn renderer
// writes its own.
TEST_F(CameraEffectsTest, AProjectorDrawsOnlyWhatTheCameraAlsoSees)
{
    Camera* camera = MakeCamera(Vector3f(0, 0, 0));
    // The projector 50 in front of the camera, looking back at it.
    Tavro::GameObject* go = MakeObject("Projector", "Projector", Vector3f(0, 0, 50));
    // Half a turn about y, so the projector faces -z.
    go->QueryComponent<Tavro::Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f));
    Tavro::Projector* projector = go->QueryComponent<Tavro::Projector>();
    projector->SetMaterial(MakeMaterial(MakeShader("Shader \"Test/Projected\" { SubShader { Pass { } } }")));
    projector->SetOrthographic(true);
    projector->SetOrthographicSize(5.0f);
    // With the default far plane of 100 the projector at z = 50 reaches well past z = -10, so its
    // own frustum excludes neither box.
    Matrix4x4f seen, behind;
    seen.SetTranslate(Vector3f(0, 0, 10));
    behind.SetTranslate(Vector3f(0, 0, -10));
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Both lie inside the projector's frustum; only the first in the camera's.
    AddIntermediateRenderer(ConstructIntermediateRenderer(seen, box, nullptr, PPtr<Object>(), 0, true, true, 0), camera);
    AddIntermediateRenderer(ConstructIntermediateRenderer(behind, box, nullptr, PPtr<Object>(), 0, true, true, 0),
                            camera);
    int slot = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("_Projector", slot));
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // A known starting value, so a matrix written by the callback can be told from one left alone.
    values.GetWritableMatrix(slot).SetIdentity();
    m_Manager->SetCurrentCamera(camera);
    projector->RenderAtQueue(*camera);
    // The slot keeps the matrix of the last renderer drawn. The one behind the camera was added
    // second, so drawing it after the first would show here.
    const Matrix4x4f expected = projector->ComputeMatrices().projector * seen;
    for (int i = 0; i < 16; i++)
        EXPECT_FLOAT_EQ(expected[i], values.GetWritableMatrix(slot)[i]) << "element " << i;

    // Ignoring every layer projects onto nothing.
    values.GetWritableMatrix(slot).SetIdentity();
    // The query's layer mask is the inverse of this one, which is 0, so no entry can pass.
    projector->SetIgnoreLayers(0xFFFFFFFF);
    projector->RenderAtQueue(*camera);
    // Still the identity. A draw would have left about -0.1 in element 0 and 0.5 in element 12.
    EXPECT_EQ(1.0f, values.GetWritableMatrix(slot)[0]);
    EXPECT_EQ(0.0f, values.GetWritableMatrix(slot)[12]);
    // Both renderers were added to the camera's list by this test, so it empties the list itself.
    ClearIntermediateRenderers(camera->GetIntermediateRenderers());
}

// A renderer of the scene with two material slots in front of the camera
// and the projector looking back at it: the slot whose shader ignores
// projectors is skipped, the other drawn; a projector on a layer the camera
// does not render projects nothing.
TEST_F(CameraEffectsTest, AProjectorSkipsIgnoringSlotsAndLayersTheCameraDoesNotRender)
{
    Camera* camera = MakeCamera(Vector3f(0, 0, 0));
    Tavro::GameObject* go = MakeObject("Projector", "Projector", Vector3f(0, 0, 50));
    go->QueryComponent<Tavro::Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f));
    Tavro::Projector* projector = go->QueryComponent<Tavro::Projector>();
    projector->SetMaterial(MakeMaterial(MakeShader("Shader \"Test/Projected\" { SubShader { Pass { } } }")));
    projector->SetOrthographic(true);
    projector->SetOrthographicSize(5.0f);
    Material* plain = MakeMaterial(MakeShader("Shader \"Test/Plain\" { SubShader { Pass { } } }"));
    Material* ignoring = MakeMaterial(MakeShader(
        "Shader \"Test/Ignoring\" { SubShader { Tags { \"IgnoreProjector\" = \"True\" } Pass { } } }"));
    std::vector<RecordedDraw> draws;
    StandInRenderer renderer("slots", draws);
    // The ignoring material is both first and last, so stopping at the first one or looking only
    // at slot 0 would fail.
    renderer.materials = {PPtr<Object>(ignoring), PPtr<Object>(plain), PPtr<Object>(ignoring)};
    // The scene refers to a renderer on this function's stack, so the entry has to be erased
    // before returning.
    const SceneHandle handle =
        GetRendererScene().InsertEntry(&renderer, 0, AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)));
    m_Manager->SetCurrentCamera(camera);
    struct Case
    {
        const char* what;
        int projectorLayer;
        UInt32 cameraMask;
        std::vector<int> subsets;
    };
    // Subset 1 belongs to the plain material. The layer here is the projector's own. In the last
    // case the camera renders layer 5 alone and the draw still happens, because the receivers are
    // filtered by the projector's ignore layers and not by the camera's mask.
    const Case cases[] = {
        {"seen layer", 0, 0xFFFFFFFF, {1}},
        {"layer not rendered", 5, ~(1u << 5), {}},
        {"layer rendered again", 5, 1u << 5, {1}},
    };
    for (const Case& c : cases)
    {
        // The renderer appends to this list, so draws of the previous case must go first.
        draws.clear();
        go->SetLayer(c.projectorLayer);
        camera->SetCullingMask(c.cameraMask);
        projector->RenderAtQueue(*camera);
        std::vector<int> subsets;
        for (const RecordedDraw& draw : draws)
            subsets.push_back(draw.subset);
        // Comparing the whole list also catches extra draws and repeated ones.
        EXPECT_EQ(c.subsets, subsets) << c.what;
    }
    GetRendererScene().Erase(handle);
}

// Goes through the light's own setters, so it covers the path from the light over the hook to the
// halo manager.
TEST_F(CameraEffectsTest, ALightWithItsHaloOnKeepsAHaloEntryWhileEnabled)
{
    Tavro::Light* light = MakeLight(kLightTypePoint, Vector3f(1, 2, 3), 1.0f, 8.0f);
    // A light has no halo until asked for one.
    EXPECT_TRUE(m_Halos->GetHalos().empty());
    light->SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    light->SetDrawHalo(true);
    ASSERT_EQ(1u, m_Halos->GetHalos().size());
    // Refers to an element of the manager's list, so it is read only before the light is disabled
    // and the entry removed.
    const HaloEntry& entry = m_Halos->GetHalos()[0];
    // The render settings' default halo strength of 0.5, absent a level.
    EXPECT_EQ(4.0f, entry.size);
    EXPECT_EQ(Vector3f(1, 2, 3), entry.position);
    // The first check ties the entry to LightHaloColor, the second pins the bytes: k is 0.5, so
    // green is 0.25 * 255 + 0.5, cut to 64, and alpha is 128.
    EXPECT_EQ(LightHaloColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f), 1.0f, 0.5f).GetUInt32(), entry.color.GetUInt32());
    EXPECT_EQ(ColorRGBA32(128, 64, 32, 128).GetUInt32(), entry.color.GetUInt32());
    light->SetEnabled(false);
    EXPECT_TRUE(m_Halos->GetHalos().empty());
    // The draw halo setting survives disabling, so enabling alone brings the entry back.
    light->SetEnabled(true);
    EXPECT_EQ(1u, m_Halos->GetHalos().size());
    light->SetDrawHalo(false);
    EXPECT_TRUE(m_Halos->GetHalos().empty());
}

// Reads the shader sources from the source tree, so a syntax error in them fails here.
TEST_F(CameraEffectsTest, TheBuiltInHaloAndFlareShadersParse)
{
    for (const char* file : {"Internal-Halo.shader", "Internal-Flare.shader"})
    {
        std::ifstream in(std::string(TAVRO_SOURCE_DIR) + "/tools/DataBuild/Sources/Shaders/" + file);
        // Stream buffer iterators keep all white space. The extra parentheses stop the line from
        // being read as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened gives an empty text, which is reported here with its name
        // and not as a parse failure.
        ASSERT_FALSE(text.empty()) << file;
        Shader* shader = MakeShader(text);
        EXPECT_TRUE(shader->IsSupported()) << file;
        EXPECT_EQ(1, MakeMaterial(shader)->GetPassCount()) << file;
    }
}

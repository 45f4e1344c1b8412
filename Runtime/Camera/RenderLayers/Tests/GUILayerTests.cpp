// The GUI layer over stand-in elements with fixed screen rectangles: the
// registry's pending changes, the drawing order and culling mask, the
// camera's GUI step and the topmost-element hit test; and the screen
// rectangles of GUI textures and GUI texts.

#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include <cmath>
#include <limits>

#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/Shaders/Material.h"

using Tavro::Camera;
using Tavro::GameObject;
using Tavro::GUIElement;
using Tavro::GUILayer;
using Tavro::GUIText;
using Tavro::GUITexture;

namespace GUILayerTest
{
std::vector<InstanceID> gDrawn;

// An element whose screen rectangle is given, noting when it is drawn.
class StandInElement : public GUIElement
{
    REGISTER_DERIVED_CLASS(StandInElement, GUIElement)
public:
    StandInElement(MemLabelId label, ObjectCreationMode mode) : GUIElement(label, mode) {}
    void RenderElement(const Rectf&) override { gDrawn.push_back(GetInstanceID()); }
    // The camera rectangle is ignored, so a test can reason about hits from the numbers it passed
    // in alone.
    Rectf GetScreenRect(const Rectf&) override { return rect; }
    Rectf rect;
};
IMPLEMENT_CLASS(StandInElement, 201)
} // namespace GUILayerTest

using GUILayerTest::gDrawn;
using GUILayerTest::StandInElement;

namespace
{
// GUIElement is registered ahead of the three classes that derive from it; keep that order when
// adding another element type.
void RegisterGUILayerTestClasses()
{
    RegisterCameraTestClasses();
    Font::RegisterClass();
    Material::RegisterClass();
    GUIElement::RegisterClass();
    GUILayer::RegisterClass();
    GUITexture::RegisterClass();
    GUIText::RegisterClass();
    StandInElement::RegisterClass();
}

// Gives each test the registered GUI classes and an empty draw log, and clears the class-wide GUI
// state afterwards.
class GUILayerTest : public CameraFixture
{
protected:
    TestClassRegistration TestClasses() override { return RegisterGUILayerTestClasses; }
    void SetUp() override
    {
        CameraFixture::SetUp();
        GUILayer::InitializeClass();
        gDrawn.clear();
    }
    // The built-in font and the GUI texture material are held in static state that outlives a
    // test's objects, so both are dropped here and the next test starts without them.
    void TearDown() override
    {
        TextMeshGenerator2::FlushAll();
        CameraFixture::TearDown();
        GUIText::ForgetDefaultFont();
        GUITexture::CleanupClass();
        GUILayer::CleanupClass();
    }

    // A camera with a GUI layer, viewing the whole 1024 x 768 window.
    GUILayer* MakeLayerCamera()
    {
        // Kept in a member so that a test can change the camera, such as its culling mask, after
        // getting only the layer back.
        m_Camera = MakeCamera(0.0f);
        AddComponentByName(m_Camera->GetGameObject(), "GUILayer", nullptr);
        return m_Camera->GetGameObject().QueryComponent<GUILayer>();
    }

    StandInElement* MakeElement(const Rectf& rect, float z, int layer = 0)
    {
        const char* const components[] = {"Transform", nullptr};
        GameObject* go = CreateGameObjectWithComponents("Element", components);
        m_Objects.push_back(go);
        m_ObjectIDs[go] = go->GetInstanceID();
        go->SetLayer(layer);
        go->QueryComponent<Tavro::Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, z));
        StandInElement* element = Object::Produce<StandInElement>();
        element->rect = rect;
        go->AddComponentInternal(element);
        // Going off and then on gives a real change to enabled whichever state the element started
        // in, and that change is what puts it among the registry's pending additions.
        element->SetEnabled(false);
        element->SetEnabled(true);
        return element;
    }

    Camera* m_Camera = nullptr;
};

// For each element the last change wins. In "-b+a-a+b" element a ends with a removal and b with an
// addition, so two changes are pending and the result is {2}. Removing an element that was never
// added still counts as pending but leaves the set empty.
TEST_F(GUILayerTest, KeepsOnlyTheLastPendingChangeOfEachElementWithTheSameResult)
{
    struct Case
    {
        const char* changes; // per change: '+' add or '-' remove, of element a or b
        std::set<InstanceID> expected;
    };
    const Case cases[] = {
        {"+a-a", {}},          {"-a+a", {1}},   {"+a+b-a", {2}}, {"+a-a+a-a+a", {1}},
        {"-b+a-a+b", {2}},     {"+a+a", {1}},   {"-a", {}},
    };
    for (const Case& c : cases)
    {
        Tavro::GUIElementRegistry registry;
        size_t distinct = 0;
        std::set<char> seen;
        // Each change takes two characters, so a string needs an even length or the step would
        // pass its terminator.
        for (const char* p = c.changes; *p != '\0'; p += 2)
        {
            const InstanceID id = p[1] == 'a' ? 1 : 2;
            if (p[0] == '+')
                registry.Add(id);
            else
                registry.Remove(id);
            // The insertion succeeds only the first time a letter is seen, so distinct counts
            // elements and not changes: 1 for "+a-a+a-a+a".
            if (seen.insert(p[1]).second)
                ++distinct;
        }
        EXPECT_EQ(distinct, registry.GetPendingCount()) << c.changes;
        registry.ApplyPendingChanges();
        EXPECT_EQ(c.expected, registry.GetElements()) << c.changes;
        EXPECT_EQ(0u, registry.GetPendingCount());
    }
}

// No frame is rendered here, so nothing takes in the pending changes. The 2000 toggles and the
// ones made by MakeElement have to fold into one entry for the one element.
TEST_F(GUILayerTest, TogglingWhileNoLayerDrawsDoesNotGrowThePendingChanges)
{
    MakeLayerCamera();
    StandInElement* element = MakeElement(Rectf(0, 0, 10, 10), 0.0f);
    for (int frame = 0; frame < 1000; ++frame)
    {
        element->SetEnabled(false);
        element->SetEnabled(true);
    }
    EXPECT_EQ(1u, Tavro::GetGUIElementRegistry()->GetPendingCount());
}

// The elements are made with the highest z first, so drawing in order of creation would fail. The
// expected depths run -1, 0.5, 1, and the one at 0 is masked out.
TEST_F(GUILayerTest, DrawsByLocalZWithinTheCullingMaskWhenTheCameraRenders)
{
    GUILayer* layer = MakeLayerCamera();
    StandInElement* top = MakeElement(Rectf(0, 0, 10, 10), 1.0f);
    StandInElement* bottom = MakeElement(Rectf(0, 0, 10, 10), -1.0f);
    StandInElement* hidden = MakeElement(Rectf(0, 0, 10, 10), 0.0f, 5);
    StandInElement* ignored = MakeElement(Rectf(0, 0, 10, 10), 0.5f, 2);
    m_Camera->SetCullingMask(~(1u << 5));
    m_Manager->RenderScreenCameras();
    const std::vector<InstanceID> expected = {bottom->GetInstanceID(), ignored->GetInstanceID(), top->GetInstanceID()};
    EXPECT_EQ(expected, gDrawn) << "layer 2 is drawn, layer 5 is not in the mask";
    EXPECT_EQ(0, std::count(gDrawn.begin(), gDrawn.end(), hidden->GetInstanceID()));

    gDrawn.clear();
    layer->SetEnabled(false);
    m_Manager->RenderScreenCameras();
    EXPECT_TRUE(gDrawn.empty()) << "a disabled GUI layer draws nothing";
}

// Comparisons with NaN are false, so a plain less-than on depth gives no consistent order for a
// sort. The test mixes NaN among ordinary depths to check that the ordering copes with it.
TEST_F(GUILayerTest, ElementsWithANaNDepthDrawFirstAndTheRestKeepTheirOrder)
{
    MakeLayerCamera();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Enough elements for the sort to leave its small-range path.
    std::vector<std::pair<float, InstanceID>> byDepth;
    std::vector<InstanceID> undefinedDepth;
    for (int i = 0; i < 40; ++i)
    {
        // Every third i from 0 to 39 gives NaN, 14 in all, and leaves 26 real depths. As 7 and 40
        // share no factor, (i * 7) % 40 does not repeat: i = 1 gives 7 and i = 7 gives 9. There
        // are no ties, and depth order differs from creation order.
        const float z = i % 3 == 0 ? nan : float((i * 7) % 40);
        StandInElement* element = MakeElement(Rectf(0, 0, 10, 10), z);
        if (std::isnan(z))
            undefinedDepth.push_back(element->GetInstanceID());
        else
            byDepth.push_back({z, element->GetInstanceID()});
    }
    m_Manager->RenderScreenCameras();
    // Has to stop the test on failure, since the iterators and indices below run past the end of a
    // shorter log.
    ASSERT_EQ(40u, gDrawn.size());
    std::sort(byDepth.begin(), byDepth.end());
    // Compared as a set, because the order among the NaN elements themselves is left open.
    const std::set<InstanceID> first(gDrawn.begin(), gDrawn.begin() + std::ptrdiff_t(undefinedDepth.size()));
    EXPECT_EQ(std::set<InstanceID>(undefinedDepth.begin(), undefinedDepth.end()), first);
    for (size_t i = 0; i < byDepth.size(); ++i)
        EXPECT_EQ(byDepth[i].second, gDrawn[undefinedDepth.size() + i]) << i;
}

TEST_F(GUILayerTest, HitTestFindsTheTopmostCandidateOnHalfOpenRectangles)
{
    GUILayer* layer = MakeLayerCamera();
    StandInElement* low = MakeElement(Rectf(100, 100, 50, 50), 0.0f);
    StandInElement* high = MakeElement(Rectf(120, 120, 50, 50), 1.0f);
    // Covers the whole window at the largest z, so if layer 2 took part in hit tests it would be
    // the answer for the points inside the window.
    StandInElement* ignoreRaycast = MakeElement(Rectf(0, 0, 1024, 768), 9.0f, 2);
    (void)ignoreRaycast;
    // Takes the three new elements in; before this draw HitTest would find none of them.
    layer->RenderGUILayer();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x, y;
        GUIElement* expected;
    };
    // The low element spans 100 to 150 on both axes and the high one 120 to 170. The point 149.9,
    // 119 is thus just below the high one, while 150, 110 and 110, 150 sit on an outer edge of the
    // low one and miss the high one.
    const Case cases[] = {
        {100, 100, low},    // left and bottom edges are inside
        {149.9f, 119, low}, {150, 110, nullptr}, // the right edge is outside
        {110, 150, nullptr},                     // so is the top edge
        {130, 130, high},                        // both contain it: the larger z wins
        {1024, 10, nullptr},                     // outside the viewport
        {-1, 10, nullptr},  {nan, 110, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, layer->HitTest(Vector3f(c.x, c.y, 0.0f))) << c.x << ", " << c.y;
}

// HitTest works from the elements as of the last draw and does not apply pending changes itself,
// so a draw comes between each change and the result expected from it.
TEST_F(GUILayerTest, ElementsEnabledSinceTheLastDrawAreNotHitYet)
{
    GUILayer* layer = MakeLayerCamera();
    layer->RenderGUILayer();
    StandInElement* element = MakeElement(Rectf(0, 0, 100, 100), 0.0f);
    EXPECT_EQ(nullptr, layer->HitTest(Vector3f(10, 10, 0)));
    layer->RenderGUILayer();
    EXPECT_EQ(element, layer->HitTest(Vector3f(10, 10, 0)));
    element->SetEnabled(false);
    layer->RenderGUILayer();
    EXPECT_EQ(nullptr, layer->HitTest(Vector3f(10, 10, 0)));
}

TEST_F(GUILayerTest, GUITextureRectComesFromPositionScaleAndInset)
{
    struct Case
    {
        Vector3f position, scale;
        Rectf inset, expected;
    };
    // The second case has zero scale, so the inset alone gives the size: 160 - 32 = 128 and 240 -
    // 32 = 208 for the corner. In the third, y is 3 + 480 * 0.375 = 183 and the top edge 300 + 8 =
    // 308, so the height is 125.
    const Case cases[] = {
        {{0.5f, 0.5f, 0}, {1, 1, 1}, {0, 0, 0, 0}, {0, 0, 320, 480}},
        {{0.5f, 0.5f, 0}, {0, 0, 1}, {-32, -32, 64, 64}, {128, 208, 64, 64}},
        {{0.25f, 0.5f, 0}, {0.5f, 0.25f, 1}, {2, 3, 4, 5}, {2, 183, 164, 125}},
    };
    for (const Case& c : cases)
    {
        const char* const components[] = {"Transform", "GUITexture", nullptr};
        GameObject* go = CreateGameObjectWithComponents("Texture", components);
        m_Objects.push_back(go);
        m_ObjectIDs[go] = go->GetInstanceID();
        go->QueryComponent<Tavro::Transform>()->SetLocalPosition(c.position);
        go->QueryComponent<Tavro::Transform>()->SetLocalScale(c.scale);
        GUITexture* texture = go->QueryComponent<GUITexture>();
        texture->SetPixelInset(c.inset);
        // The camera rectangle starts at 50, 60 on purpose: the expected values hold only if that
        // corner is not added.
        const Rectf r = texture->GetScreenRect(Rectf(50, 60, 320, 480));
        EXPECT_FLOAT_EQ(c.expected.x, r.x);
        EXPECT_FLOAT_EQ(c.expected.y, r.y);
        EXPECT_FLOAT_EQ(c.expected.width, r.width);
        EXPECT_FLOAT_EQ(c.expected.height, r.height);
    }
}

TEST_F(GUILayerTest, PixelEdgesSnapHalvesUpward)
{
    // The negative halves tell this from rounding away from zero: -0.5 goes to 0 and -1.5 to -1,
    // where std::round would give -1 and -2.
    const float cases[][2] = {{10.5f, 11}, {-0.5f, 0}, {-1.5f, -1}, {10.49f, 10}, {-2.6f, -3}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], Tavro::SnapToPixel(c[0])) << c[0];
}

// A static font whose glyphs are 10 pixels wide and 12 high, lines 16 apart.
Font* MakeFixedFont()
{
    // The font is not put into the fixture's lists, so the caller has to destroy it.
    Font* font = Object::Produce<Font>();
    font->Reset();
    font->SetAsciiStartOffset(0);
    font->SetLineSpacing(16.0F);
    font->SetKerning(1.0F);
    font->SetPixelScale(0.1F);
    // Covers codes 32 to 127. The u values start at 0 and end at 0.95 + 0.01, so every glyph lies
    // inside the texture.
    for (int c = 32; c < 128; ++c)
    {
        CharacterInfo info;
        info.index = c;
        info.width = 10.0F;
        info.vert = Rectf(0.0F, 0.0F, 10.0F, -12.0F);
        info.uv = Rectf(0.01F * (c - 32), 0.0F, 0.01F, 0.1F);
        font->GetCharacterRects().push_back(info);
    }
    // Comes after all glyphs were added, so that the lookup covers them.
    font->RebuildLookup();
    return font;
}

TEST_F(GUILayerTest, GUITextRectIsPlacedInWholePixelsOfTheWindow)
{
    m_Manager->SetWindowRect(Rectf(0, 0, 320, 480));
    Font* font = MakeFixedFont();
    const char* const components[] = {"Transform", "GUIText", nullptr};
    GameObject* go = CreateGameObjectWithComponents("Text", components);
    m_Objects.push_back(go);
    m_ObjectIDs[go] = go->GetInstanceID();
    go->QueryComponent<Tavro::Transform>()->SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
    GUIText* text = go->QueryComponent<GUIText>();
    text->SetFont(PPtr<Font>(font));
    // Without a material the built-in font's would be needed, which these
    // tests do not have.
    Material* material = Object::Produce<Material>();
    text->SetMaterial(PPtr<Material>(material));
    // The fraction is there to test the rounding: 320 * 0.5 + 0.4 + 0.5 = 160.9, which floors to
    // 160.
    text->SetPixelOffset(Vector2f(0.4f, 0.0f));
    EXPECT_EQ(Rectf(0, 0, 0, 0), text->GetScreenRect(Rectf(0, 0, 320, 480))) << "no text, no rectangle";

    text->SetText("abcd");
    const Rectf upperLeft = text->GetScreenRect(Rectf(0, 0, 320, 480));
    EXPECT_FLOAT_EQ(160.0f, upperLeft.x) << "floor(160.9)";
    // Four glyphs of 10 pixels each.
    EXPECT_FLOAT_EQ(40.0f, upperLeft.width);
    EXPECT_GT(upperLeft.height, 0.0f);
    EXPECT_FLOAT_EQ(240.0f, upperLeft.y + upperLeft.height) << "anchored at its upper left corner";

    text->SetAlignment(1);
    const Rectf centred = text->GetScreenRect(Rectf(0, 0, 320, 480));
    EXPECT_FLOAT_EQ(upperLeft.x, centred.x) << "alignment moves the drawing, not the rectangle";
    text->SetAnchor(4);
    const Rectf middle = text->GetScreenRect(Rectf(0, 0, 320, 480));
    // Half of the 40-pixel width to the left of 160.
    EXPECT_FLOAT_EQ(140.0f, middle.x);

    // Scaled with the transform: the font's pixel scale times 0.05 per
    // pixel of the layout, in viewport units of the window.
    text->SetAnchor(0);
    text->SetPixelCorrect(false);
    const Rectf scaled = text->GetScreenRect(Rectf(0, 0, 320, 480));
    EXPECT_FLOAT_EQ(160.0f, scaled.x);
    // The layout's 40 pixels times 0.1 * 0.05 = 0.005 is 0.2 of the window's width, which is 64
    // pixels.
    EXPECT_FLOAT_EQ(40.0f * 0.005f * 320.0f, scaled.width);
    EXPECT_FLOAT_EQ(upperLeft.height * 0.005f * 480.0f, scaled.height);
    EXPECT_FLOAT_EQ(240.0f, scaled.y + scaled.height);
    // Both were produced directly by this test and are not in m_Objects, so they are destroyed
    // here.
    DestroyObjectImmediate(material, false);
    DestroyObjectImmediate(font, false);
}
} // namespace

// The render-loop dispatch and both loops on the recording device: the
// queue split, the sort orders, pass selection, additive passes per pixel
// light, queue renderables inside their phase, batching keys, replacement
// shaders and the level-of-detail fade.

#include "External/lumerka/Library/PropertySheet.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

#include <cmath>
#include <cstring>
#include <limits>

using Tavro::Light;

namespace
{
const char kPlainShader[] = "Shader \"Test/Plain\" { SubShader { Pass { } } }";
const char kForwardShader[] =
    "Shader \"Test/Forward\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } } "
    "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } } } }";
// Pass 0 is the plain vertex-lit pass and pass 1 the lightmapped one, so a pass index tells which
// of them was chosen.
const char kVertexShader[] =
    "Shader \"Test/Vertex\" { SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } } "
    "Pass { Tags { \"LightMode\" = \"VertexLM\" } } } }";

class QueueRecorder : public Renderable
{
public:
    QueueRecorder(std::vector<RecordedDraw>& log, const char* name = "renderable") : m_Log(log), m_Name(name) {}
    void RenderAtQueue(Tavro::Camera&) override { m_Log.push_back({m_Name, 0}); }

private:
    std::vector<RecordedDraw>& m_Log;
    // Only the pointer is kept, so the name has to outlive the recorder; the string literals used
    // here do.
    const char* m_Name;
};

class RenderLoopTest : public RenderLoopFixture
{
protected:
    void SetUp() override
    {
        RenderLoopFixture::SetUp();
        // Distances in the tests below are measured from z -10: an object at z 5 is 15 away and
        // has a squared distance of 225.
        m_Camera = MakeCamera(Vector3f(0, 0, -10));
        m_State = static_cast<RenderLoopState*>(m_Camera->GetRenderLoopState());
    }
    StandInRenderer& Renderer(const std::string& name, std::initializer_list<Material*> materials)
    {
        m_Renderers.emplace_back(new StandInRenderer(name, m_Draws));
        for (Material* material : materials)
            m_Renderers.back()->materials.push_back(PPtr<Object>(material));
        return *m_Renderers.back();
    }
    std::vector<std::string> DrawnNames() const
    {
        std::vector<std::string> names;
        for (const RecordedDraw& draw : m_Draws)
            names.push_back(draw.renderer);
        return names;
    }
    void TearDown() override
    {
        m_Renderers.clear();
        RenderLoopFixture::TearDown();
    }

    Tavro::Camera* m_Camera = nullptr;
    RenderLoopState* m_State = nullptr;
    // Declared before m_Renderers, so it is destroyed after the renderers that hold a reference to
    // it.
    std::vector<RecordedDraw> m_Draws;
    std::vector<std::unique_ptr<StandInRenderer>> m_Renderers;
};
} // namespace

TEST_F(RenderLoopTest, QueuesSplitAtTwoThousandFiveHundredAndEachSlotIsAnEntry)
{
    // Queue 2500 is the last opaque one and 2501 the first transparent one. The three slots
    // therefore split into two opaque entries, slots 0 and 2, and one transparent entry, slot 1.
    Shader* shader = MakeShader(kPlainShader);
    StandInRenderer& renderer =
        Renderer("three", {MakeMaterial(shader, 2500), MakeMaterial(shader, 2501), MakeMaterial(shader, 2000)});
    VisibleList visible = {Visible(renderer, Vector3f(0, 0, 5))};
    DoRenderLoop(*m_State, kRenderPathForward, visible, false);
    ASSERT_EQ(2u, m_State->opaque.size());
    ASSERT_EQ(1u, m_State->transparent.size());
    // The entry lists keep the order of the slots and are not themselves sorted: slot 0 with queue
    // 2500 stands before slot 2 with queue 2000, although slot 2 is drawn first.
    EXPECT_EQ(0, m_State->opaque[0].materialIndex);
    EXPECT_EQ(2, m_State->opaque[1].materialIndex);
    EXPECT_EQ(1, m_State->transparent[0].materialIndex);
    EXPECT_EQ(m_State->opaque[0].sortDistance, m_State->transparent[0].sortDistance);
    // The key is the negated squared distance: 5 - (-10) = 15, squared 225, so larger keys are
    // nearer.
    EXPECT_EQ(-225.0f, m_State->opaque[0].sortDistance);
    // Queue 2000 before 2500 in the opaque phase, then the transparent one.
    std::vector<int> subsets;
    for (const RecordedDraw& draw : m_Draws)
        subsets.push_back(draw.subset);
    EXPECT_EQ((std::vector<int>{2, 0, 1}), subsets);
}

TEST_F(RenderLoopTest, TransparentDrawsFarToNearAndOpaqueNearToFar)
{
    Shader* shader = MakeShader(kPlainShader);
    Material* glassA = MakeMaterial(shader, 3000);
    Material* glassB = MakeMaterial(shader, 3000);
    // All the solid objects share one material and queue, which leaves distance and fudge to
    // decide their order. The two glass objects differ in material but not in queue, so a sort by
    // material ahead of distance would show up here.
    Material* solid = MakeMaterial(shader, 2000);
    StandInRenderer& nearGlass = Renderer("near glass", {glassA});
    StandInRenderer& farGlass = Renderer("far glass", {glassB});
    StandInRenderer& nearSolid = Renderer("near solid", {solid});
    StandInRenderer& farSolid = Renderer("far solid", {solid});
    StandInRenderer& fudged = Renderer("fudged solid", {solid});
    // The squared distances are 100 for the near objects, 900 for the far ones and 29.95 * 29.95 =
    // 897.0025 for this one. With the fudge it counts as 902.0025, which is just past 900.
    fudged.fudge = 5.0f;
    // The fudged one is nearer than "far solid" by less than its fudge of 5
    // in the squared-distance key, so it sorts behind it.
    VisibleList visible = {Visible(nearGlass, Vector3f(0, 0, 0)), Visible(farGlass, Vector3f(0, 0, 20)),
                           Visible(farSolid, Vector3f(0, 0, 20)), Visible(nearSolid, Vector3f(0, 0, 0)),
                           Visible(fudged, Vector3f(0, 0, 19.95f))};
    DoRenderLoop(*m_State, kRenderPathForward, visible, false);
    EXPECT_EQ((std::vector<std::string>{"near solid", "far solid", "fudged solid", "far glass", "near glass"}),
              DrawnNames());
}

TEST_F(RenderLoopTest, OrthographicCamerasSortByViewDepthUnlessToldOtherwise)
{
    Shader* shader = MakeShader(kPlainShader);
    StandInRenderer& renderer = Renderer("one", {MakeMaterial(shader)});
    // The x offset of 3 is what separates the two measures: depth along the view ignores it, while
    // distance from the camera includes it.
    VisibleList visible = {Visible(renderer, Vector3f(3, 0, 5))};
    m_Camera->SetOrthographic(true);
    DoRenderLoop(*m_State, kRenderPathForward, visible, false);
    EXPECT_TRUE(m_State->sortByViewDepth);
    // Depth along the view is 5 - (-10) = 15, negated and not squared.
    EXPECT_FLOAT_EQ(-15.0f, m_State->opaque[0].sortDistance);
    // Sort mode 1 overrides the orthographic default, so the key goes back to the squared
    // distance, 3 * 3 + 15 * 15 = 234, negated. The second run also shows that the choice is made
    // anew for each loop.
    m_Camera->SetTransparencySortMode(1);
    DoRenderLoop(*m_State, kRenderPathForward, visible, false);
    EXPECT_FALSE(m_State->sortByViewDepth);
    EXPECT_FLOAT_EQ(-(9.0f + 225.0f), m_State->opaque[0].sortDistance);
}

TEST_F(RenderLoopTest, ThePrePassPathReportsOnceAndStillDrawsTransparentObjects)
{
    Shader* shader = MakeShader(kPlainShader);
    StandInRenderer& solid = Renderer("solid", {MakeMaterial(shader, 2000)});
    StandInRenderer& glass = Renderer("glass", {MakeMaterial(shader, 3000)});
    VisibleList visible = {Visible(solid, Vector3f(0, 0, 0)), Visible(glass, Vector3f(0, 0, 0))};
    // Has to exist before the loop runs in order to catch what the loop reports.
    ConsoleCapture console;
    DoRenderLoop(*m_State, kRenderPathPrePass, visible, false);
    EXPECT_EQ(1u, console.Count("Pre-pass rendering loop should never happen on this platform!"));
    EXPECT_TRUE(console.Contains("RenderLoopPrivate"));
    // Opaque objects are left out on this path, so the solid object has no draw while the
    // transparent phase runs as usual.
    EXPECT_EQ((std::vector<std::string>{"glass"}), DrawnNames());
}

TEST_F(RenderLoopTest, AdditivePassesDrawOncePerPixelLightInsideTheLightsRectangle)
{
    QualitySettings* quality = Object::Produce<QualitySettings>();
    // The fixture frees the settings in TearDown, which is why the context slot has to be set back
    // to null before the test ends.
    m_Assets.push_back(quality);
    quality->Reset();
    SetContextManager(ManagerContext::kQualitySettings, quality);
    // A limit of 4 leaves room for both lights below, so neither is dropped from the pixel lights
    // because of the quality level.
    quality->SetPixelLightCount(4);
    Material* material = MakeMaterial(MakeShader(kForwardShader));
    StandInRenderer& lit = Renderer("lit", {material});
    StandInRenderer& unlit = Renderer("unlit", {material});
    // The lights' culling mask is 1, which has bit 0 set and so reaches layer 0 alone. Layer 3
    // would need bit 3, a mask value of 8.
    unlit.layer = 3;
    Light* a = MakeLight(kLightTypePoint, Vector3f(0, 0, 0), 2.0f, 5.0f);
    Light* b = MakeLight(kLightTypePoint, Vector3f(0.5f, 0, 0), 1.0f, 5.0f);
    a->SetCullingMask(1u);
    b->SetCullingMask(1u);
    VisibleList visible = {Visible(lit, Vector3f(0, 0, 0)), Visible(unlit, Vector3f(0, 0, 1))};
    // Drops the calls made during set-up so that the counts below cover this one loop.
    m_Device->log.clear();
    DoRenderLoop(*m_State, kRenderPathForward, visible, false);
    SetContextManager(ManagerContext::kQualitySettings, nullptr);
    // Base passes first (first-pass bit), the additive pass twice for the
    // lit object; the object on another layer has no pixel lights.
    EXPECT_EQ((std::vector<std::string>{"lit", "unlit", "lit", "lit"}), DrawnNames());
    // One rectangle is set for each additive draw: two lights on one object give two. Scissoring
    // has to be off again afterwards, or later draws would be clipped to the last light's
    // rectangle.
    EXPECT_EQ(2, m_Device->Count("SetScissorRect"));
    EXPECT_FALSE(m_Device->IsScissorEnabled());
}

TEST_F(RenderLoopTest, ARenderersPropertyBlockOverridesEachOfItsDraws)
{
    QualitySettings* quality = Object::Produce<QualitySettings>();
    m_Assets.push_back(quality);
    quality->Reset();
    SetContextManager(ManagerContext::kQualitySettings, quality);
    quality->SetPixelLightCount(4);
    Material* material = MakeMaterial(MakeShader(kForwardShader));
    // A real MeshRenderer is used because the test is about how a renderer stores its property
    // block. It is given no mesh, so the checks count override calls and not draws.
    Tavro::MeshRenderer* renderer =
        MakeObject("Tinted", "MeshRenderer", Vector3f(0, 0, 0))->QueryComponent<Tavro::MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(PPtr<Object>(material), 0);
    MakeLight(kLightTypePoint, Vector3f(0, 0, 0), 2.0f, 5.0f);
    MakeLight(kLightTypePoint, Vector3f(0.5f, 0, 0), 1.0f, 5.0f);
    const int color = FastPropertyName("_Color").index;
    const int shine = FastPropertyName("_Shine").index;
    {
        // The inner scope ends the block's life before any loop runs, so a renderer that kept just
        // its address would be caught.
        MaterialPropertyBlock block;
        const float first[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        const float second[4] = {0.9f, 0.8f, 0.7f, 0.6f};
        block.AddPropertyVector(FastPropertyName::FromIndex(color), first);
        block.AddPropertyFloat(FastPropertyName::FromIndex(shine), 3.0f);
        // Adds the same name a second time with different values, to find out which entry a lookup
        // returns.
        block.AddPropertyVector(FastPropertyName::FromIndex(color), second);
        renderer->SetPropertyBlock(block);
    }
    VisibleList visible = {Visible(*renderer, Vector3f(0, 0, 0))};
    struct Case
    {
        bool withBlock;
        int overrides;
    };
    // The base pass and the additive pass for each of the two pixel lights.
    const Case cases[] = {{true, 3}, {false, 0}};
    // The case with the block has to run first, since ClearPropertyBlock removes it for good and
    // nothing sets it again.
    for (const Case& c : cases)
    {
        if (!c.withBlock)
            renderer->ClearPropertyBlock();
        m_Device->log.clear();
        // Cleared for each case, so that a pointer left by the previous loop cannot pass for one
        // set by this loop.
        m_Device->lastPropertyOverrides = nullptr;
        DoRenderLoop(*m_State, kRenderPathForward, visible, false);
        EXPECT_EQ(c.overrides, m_Device->Count("SetPropertyOverrides")) << "block " << c.withBlock;
        if (!c.withBlock)
        {
            EXPECT_EQ(nullptr, m_Device->lastPropertyOverrides);
            continue;
        }
        // The renderer's own copy (the block it was given is gone), the
        // later of two entries of a name winning.
        ASSERT_NE(nullptr, m_Device->lastPropertyOverrides);
        // Compares addresses: the device is handed the renderer's stored block itself, not another
        // copy made for the draw.
        EXPECT_EQ(renderer->GetPropertyBlock(), m_Device->lastPropertyOverrides);
        Vector4f value;
        ASSERT_TRUE(m_Device->lastPropertyOverrides->GetVector(color, value));
        EXPECT_EQ(Vector4f(0.9f, 0.8f, 0.7f, 0.6f), value);
        // A float read as a vector fills all four components, so 3 comes back as (3, 3, 3, 3).
        // Read as a float it stays a single 3.
        ASSERT_TRUE(m_Device->lastPropertyOverrides->GetVector(shine, value));
        EXPECT_EQ(Vector4f(3, 3, 3, 3), value);
        float single = 0;
        ASSERT_TRUE(m_Device->lastPropertyOverrides->GetFloat(shine, single));
        EXPECT_EQ(3.0f, single);
        Matrix4x4f matrix;
        // A lookup also has to match in kind: the colour exists as a vector but is not found as a
        // matrix, and a name that was never added is not found at all.
        EXPECT_FALSE(m_Device->lastPropertyOverrides->GetMatrix(color, matrix));
        EXPECT_FALSE(m_Device->lastPropertyOverrides->GetVector(FastPropertyName("_Absent").index, value));
    }
    SetContextManager(ManagerContext::kQualitySettings, nullptr);
}

TEST_F(RenderLoopTest, QueueRenderablesRunInsideTheirPhaseAfterTheirQueue)
{
    Shader* shader = MakeShader(kPlainShader);
    StandInRenderer& solid = Renderer("solid", {MakeMaterial(shader, 2000)});
    StandInRenderer& at2501 = Renderer("2501", {MakeMaterial(shader, 2501)});
    StandInRenderer& at3000 = Renderer("3000", {MakeMaterial(shader, 3000)});
    QueueRecorder projector(m_Draws);
    // The manager is given the address of a local object, so the test has to unregister it before
    // the object goes out of scope.
    m_Manager->RegisterQueueRenderable(&projector, 2501);
    // The entries are listed in the reverse of their queue order, so the expected order has to
    // come from sorting.
    VisibleList visible = {Visible(at3000, Vector3f(0, 0, 0)), Visible(at2501, Vector3f(0, 0, 0)),
                           Visible(solid, Vector3f(0, 0, 0))};
    DoRenderLoop(*m_State, kRenderPathForward, visible, false);
    EXPECT_EQ((std::vector<std::string>{"solid", "2501", "renderable", "3000"}), DrawnNames());
    m_Draws.clear();
    // Nothing transparent is visible this time. The renderable at queue 2501 still has to run, so
    // the transparent phase may not be skipped when it has no entries. This run also covers the
    // vertex-lit path.
    VisibleList onlySolid = {Visible(solid, Vector3f(0, 0, 0))};
    DoRenderLoop(*m_State, kRenderPathVertex, onlySolid, false);
    EXPECT_EQ((std::vector<std::string>{"solid", "renderable"}), DrawnNames());
    m_Manager->UnregisterQueueRenderable(&projector);
}

TEST_F(RenderLoopTest, ManyQueueRenderablesEachRunOnceInQueueOrder)
{
    // More renderables in a phase than the runner holds without allocating.
    Shader* shader = MakeShader(kPlainShader);
    StandInRenderer& solid = Renderer("solid", {MakeMaterial(shader, 2000)});
    StandInRenderer& glass = Renderer("glass", {MakeMaterial(shader, 3000)});
    const struct
    {
        const char* name;
        int queue;
    } kRenderables[] = {{"r2400", 2400}, {"r1000a", 1000}, {"r4000", 4000}, {"r2500", 2500}, {"r1000b", 1000},
                        {"r1500", 1500}, {"r2000", 2000}, {"r3500", 3500}, {"r2501", 2501}, {"r3000", 3000},
                        {"r4999", 4999}, {"r2600", 2600}};
    // Each recorder is a separate heap object, so the addresses given to the manager stay valid as
    // the vector grows.
    std::vector<std::unique_ptr<QueueRecorder>> recorders;
    for (const auto& entry : kRenderables)
    {
        recorders.emplace_back(new QueueRecorder(m_Draws, entry.name));
        // Registration is deliberately out of order. Of the twelve queues, six are at most 2500
        // and belong to the opaque phase, and the other six belong to the transparent one.
        m_Manager->RegisterQueueRenderable(recorders.back().get(), entry.queue);
    }
    VisibleList visible = {Visible(glass, Vector3f(0, 0, 0)), Visible(solid, Vector3f(0, 0, 0))};
    DoRenderLoop(*m_State, kRenderPathForward, visible, false);
    // Renderables of equal queue keep the order of their registration, r1000a before r1000b. The
    // phases meet between r2500 and r2501.
    const std::vector<std::string> expected = {"r1000a", "r1000b", "r1500", "r2000", "solid", "r2400", "r2500",
                                               "r2501", "r2600", "r3000", "glass", "r3500", "r4000", "r4999"};
    EXPECT_EQ(expected, DrawnNames());
    for (const std::unique_ptr<QueueRecorder>& recorder : recorders)
        m_Manager->UnregisterQueueRenderable(recorder.get());
}

TEST_F(RenderLoopTest, LevelOfDetailFadesBatchWithinOneSixteenth)
{
    // Both keys point at the same lights and differ in nothing but the fade, so the fade alone
    // decides the result.
    ForwardObjectLights lights = {};
    ForwardBatchKey a;
    a.lights = &lights;
    a.lodFade = 0.5f;
    struct Case
    {
        float fade;
        bool batches;
    };
    // One sixteenth is 0.0625. From 0.5, the fades 0.55 and 0.45 are 0.05 away and batch, one on
    // either side; 0.57 is 0.07 away and does not.
    for (Case c : {Case{0.55f, true}, Case{0.57f, false}, Case{0.45f, true}})
    {
        ForwardBatchKey b = a;
        b.lodFade = c.fade;
        EXPECT_EQ(c.batches, ForwardBatchKeyEquals(a, b)) << c.fade;
    }
    // A default key is not equal even to itself, so an entry compared with a key that was never
    // filled in starts a new batch.
    ForwardBatchKey none;
    EXPECT_FALSE(ForwardBatchKeyEquals(none, none));
}

TEST_F(RenderLoopTest, TheLodFadeKeywordIsOffOnlyForObjectsThatDoNotFade)
{
    const int keyword = ShaderKeywordIndexForName("ENABLE_LOD_FADE");
    // 0.999 is the value that means no fading, and it is also the default of Visible(). The
    // keyword is off for it, yet both arguments still reach z and w of the instance vector.
    SetLodFadeParams(*m_Device, 0.999f, 2.0f);
    EXPECT_FALSE(GetEnabledShaderKeywords().IsEnabled(keyword));
    EXPECT_EQ(Vector4f(0, 0, 0.999f, 2.0f), m_Device->GetBuiltinParamValues().instanceVectorValue);
    // The nearest case on the other side: 0.998 already counts as fading and turns the keyword on.
    SetLodFadeParams(*m_Device, 0.998f, 1.0f);
    EXPECT_TRUE(GetEnabledShaderKeywords().IsEnabled(keyword));
}

TEST_F(RenderLoopTest, ReplacementShadersPickTheirSubShaderByTag)
{
    Shader* replacement = MakeShader(
        "Shader \"Test/Replace\" { SubShader { Tags { \"Kind\" = \"A\" } Pass { } } "
        "SubShader { Tags { \"Kind\" = \"B\" } Pass { } Pass { } } }");
    Shader* kindB = MakeShader("Shader \"Test/B\" { SubShader { Tags { \"Kind\" = \"B\" } Pass { } } }");
    Shader* untagged = MakeShader(kPlainShader);
    StandInRenderer& b = Renderer("b", {MakeMaterial(kindB)});
    StandInRenderer& plain = Renderer("plain", {MakeMaterial(untagged)});
    // Its single slot is null, so there is no shader to read a tag from.
    StandInRenderer& empty = Renderer("empty", {nullptr});
    VisibleList visible = {Visible(b, Vector3f(0, 0, 0)), Visible(plain, Vector3f(0, 0, 0)),
                           Visible(empty, Vector3f(0, 0, 0))};
    // RenderWithReplacementShader takes no camera argument, so the current one has to be set
    // first. It is cleared at the end so that the manager does not keep pointing at a camera that
    // TearDown destroys.
    m_Manager->SetCurrentCamera(m_Camera);
    RenderWithReplacementShader(visible, replacement, "Kind");
    // Two passes of sub-shader 1 for the "B" object; the others lack the tag.
    EXPECT_EQ((std::vector<std::string>{"b", "b"}), DrawnNames());
    m_Draws.clear();
    RenderWithReplacementShader(visible, replacement, "");
    EXPECT_EQ(3u, m_Draws.size());
    m_Manager->SetCurrentCamera(nullptr);
}

TEST_F(RenderLoopTest, ReplacementEntriesDrawBySubShaderThenNearestFirst)
{
    Shader* replacement = MakeShader(
        "Shader \"Test/Replace\" { SubShader { Tags { \"Kind\" = \"A\" } Pass { } } "
        "SubShader { Tags { \"Kind\" = \"B\" } Pass { } } }");
    Material* kindA =
        MakeMaterial(MakeShader("Shader \"Test/A\" { SubShader { Tags { \"Kind\" = \"A\" } Pass { } } }"));
    Material* kindB =
        MakeMaterial(MakeShader("Shader \"Test/B\" { SubShader { Tags { \"Kind\" = \"B\" } Pass { } } }"));
    // The camera stands at z -10 looking along +z.
    StandInRenderer& nearB = Renderer("near B", {kindB});
    StandInRenderer& farA = Renderer("far A", {kindA});
    StandInRenderer& middleA = Renderer("middle A", {kindA});
    StandInRenderer& nearA = Renderer("near A", {kindA});
    VisibleList visible = {Visible(nearB, Vector3f(0, 0, -5)), Visible(farA, Vector3f(0, 0, 30)),
                           Visible(middleA, Vector3f(0, 0, 10)), Visible(nearA, Vector3f(0, 0, 0))};
    m_Manager->SetCurrentCamera(m_Camera);
    RenderWithReplacementShader(visible, replacement, "Kind");
    EXPECT_EQ((std::vector<std::string>{"near A", "middle A", "far A", "near B"}), DrawnNames());
    m_Manager->SetCurrentCamera(nullptr);
}

TEST_F(RenderLoopTest, VertexLitObjectsWithoutTheirLightmapDrawTheirVertexPass)
{
    Shader* shader = MakeShader(kVertexShader);
    // Transparent, so the pass list read below is the last phase's.
    StandInRenderer& renderer = Renderer("object", {MakeMaterial(shader, 3000)});
    // The object names a lightmap that does not exist, so its index alone must not select the
    // lightmapped pass.
    renderer.SetLightmapIndex(3);
    VisibleList visible = {Visible(renderer, Vector3f(0, 0, 0))};
    DoRenderLoop(*m_State, kRenderPathVertex, visible, false);
    // The list is overwritten by each phase and afterwards describes the last one that ran.
    const std::vector<PassEntry>& passes = m_State->vertexLit->GetPasses();
    ASSERT_EQ(1u, passes.size());
    // The low byte of the word is the pass index, and pass 0 is the one tagged "Vertex".
    EXPECT_EQ(0u, passes[0].word & 0xFF);
    EXPECT_EQ(1u, m_Draws.size());
    // The flag that marks vertex-lit drawing must not stay set once the loop has returned.
    EXPECT_FALSE(IsVertexLitDrawing());
}

// Lit by the same light, renderers of one material batch: only the first of
// a batch sets up its pass; a property block makes its renderer a batch of
// its own; a change of lightmap index between entries resets the device's
// cached buffers.
TEST_F(RenderLoopTest, VertexLitBatchesSetUpOncePerBatchAndResetOnALightmapChange)
{
    Material* material = MakeMaterial(MakeShader(kVertexShader));
    MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 1.0f);
    // Renderers are given this block by address, so it is declared outside the loop over the cases
    // and outlives its use there.
    MaterialPropertyBlock block;
    const float green[4] = {0, 1, 0, 1};
    block.AddPropertyVector(FastPropertyName("_Color"), green);
    struct Case
    {
        const char* what;
        int blockAt;            // index of the renderer with a property block, -1 none
        int lightmapAt;         // index of the renderer with lightmap index 3, -1 none
        int setUps, resets;     // pass set-ups, cached-buffer resets of the loop
    };
    // Resets: one as each of the two phases starts, one as the first key
    // takes its lightmap index, one per block applied, one per later change
    // of lightmap index (the renderer with index 3 sorts first).
    const Case cases[] = {
        {"one batch", -1, -1, 1, 3},
        {"a block in the middle", 1, -1, 3, 4},
        {"another lightmap index", -1, 2, 2, 4},
    };
    // With the block on r1, the batches are r0, r1 and r2: three set-ups, and 3 + 1 = 4 resets.
    // With the lightmap index on r2, that renderer comes first and r0 and r1 share a batch: two
    // set-ups and again 3 + 1 = 4 resets.
    for (const Case& c : cases)
    {
        // New renderers for every case, so that a block or lightmap index from the previous case
        // does not carry over.
        m_Renderers.clear();
        m_Draws.clear();
        VisibleList visible;
        for (int i = 0; i < 3; i++)
        {
            StandInRenderer& r = Renderer("r" + std::to_string(i), {material});
            if (i == c.blockAt)
                r.SetCustomProperties(&block);
            if (i == c.lightmapAt)
                r.SetLightmapIndex(3);
            // All three stand at the same place, so distance cannot separate them or change their
            // order.
            visible.push_back(Visible(r, Vector3f(0, 0, 0)));
        }
        m_Device->log.clear();
        DoRenderLoop(*m_State, kRenderPathVertex, visible, false);
        // Batching saves pass set-ups, not draws: every renderer is still drawn once in each case.
        EXPECT_EQ(3u, m_Draws.size()) << c.what;
        EXPECT_EQ(c.setUps, m_Device->Count("SetCombiners")) << c.what;
        EXPECT_EQ(c.resets, m_Device->Count("ResetCachedBuffers")) << c.what;
    }
}

// Statically batched objects draw pass by pass, one batch per pass; dynamic
// objects of a shader with two usable passes each start a batch of their own.
TEST_F(RenderLoopTest, VertexLitTwoPassObjectsBatchOnlyWhenStaticallyBatched)
{
    // Neither pass has a LightMode tag, and the vertex-lit path draws both of them.
    Material* material = MakeMaterial(MakeShader("Shader \"Test/TwoPass\" { SubShader { Pass { } Pass { } } }"));
    MakeLight(kLightTypeDirectional, Vector3f(0, 0, 0), 1.0f);
    struct Case
    {
        const char* what;
        int staticBatchIndex;
        int setUps;
    };
    // Two objects with two passes each make four draws. Static objects need one set-up for each
    // pass, so 2; dynamic ones need one for each draw, so 4.
    const Case cases[] = {{"static", 1, 2}, {"dynamic", 0, 4}};
    for (const Case& c : cases)
    {
        m_Renderers.clear();
        m_Draws.clear();
        VisibleList visible;
        for (const char* name : {"a", "b"})
        {
            StandInRenderer& r = Renderer(name, {material});
            r.staticBatchIndex = c.staticBatchIndex;
            visible.push_back(Visible(r, Vector3f(0, 0, 0)));
        }
        m_Device->log.clear();
        DoRenderLoop(*m_State, kRenderPathVertex, visible, false);
        // The draw order is the same in both cases, a and b with one pass and then a and b with
        // the other, so the set-up count is the only thing that tells them apart.
        EXPECT_EQ((std::vector<std::string>{"a", "b", "a", "b"}), DrawnNames()) << c.what;
        EXPECT_EQ(c.setUps, m_Device->Count("SetCombiners")) << c.what;
    }
}

TEST_F(RenderLoopTest, RenderersAtPositionsThatAreNotNumbersStillSortStrictly)
{
    Shader* shader = MakeShader(kPlainShader);
    Material* solid = MakeMaterial(shader, 2000);
    Material* glass = MakeMaterial(shader, 3000);
    // Any comparison with a NaN is false, which breaks the strict weak ordering std::sort requires
    // and makes its behaviour undefined. The loop therefore has to replace such a distance before
    // it sorts.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    VisibleList visible;
    for (int i = 0; i < 40; i++)
    {
        // Every third renderer, 14 of the 40, has a NaN position. Odd indices are solid and even
        // ones glass, so each phase gets 20 entries and NaN positions occur in both.
        StandInRenderer& renderer = Renderer(i % 3 == 0 ? "nan" : "number", {i % 2 ? solid : glass});
        visible.push_back(Visible(renderer, i % 3 == 0 ? Vector3f(nan, 0, 0) : Vector3f(0, 0, float(i))));
    }
    DoRenderLoop(*m_State, kRenderPathForward, visible, false);
    // No renderer is lost or drawn twice because of its position.
    EXPECT_EQ(40u, m_Draws.size());
    // Not a number sorts as the farthest: first among the transparent ones.
    for (const RenderObjectEntry& entry : m_State->transparent)
        EXPECT_FALSE(std::isnan(entry.sortDistance));
    // The transparent phase ran last, so these passes index into the transparent list, and the
    // first of them is the first one drawn. The check looks at the box's centre, because the sort
    // distance no longer shows the NaN.
    const std::vector<PassEntry>& passes = m_State->forward->GetPasses();
    ASSERT_FALSE(passes.empty());
    EXPECT_TRUE(std::isnan(m_State->transparent[size_t(passes[0].entryIndex)].visibleEntry->transform.worldBounds.GetCenter().x));
}

// "_Reflection" is the camera's rotation without its position, Y mirrored.
TEST_F(RenderLoopTest, TheReflectionMatrixIsTheCameraRotationWithYMirrored)
{
    Tavro::Transform* transform = m_Camera->GetGameObject().QueryComponent<Tavro::Transform>();
    // Position, rotation and scale all differ from their defaults, so that a translation or a
    // factor of 2 leaking into the matrix would fail the comparison.
    transform->SetPosition(Vector3f(5, 6, 7));
    transform->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    transform->SetLocalScale(Vector3f(2, 2, 2));
    // This call writes the global property, so it has to come before the block is read.
    m_Camera->PrepareRenderState(0);
    int count = 0;
    const float* block = Lumerka::GetGlobalProperties()->GetFloatBlock(FastPropertyName("_Reflection").index, count);
    ASSERT_NE(nullptr, block);
    ASSERT_EQ(16, count);
    // Negating column 1 mirrors Y. A turn about the Y axis leaves that axis alone, so the element
    // at row 1, column 1 goes from 1 to -1. The translation is zeroed afterwards.
    Matrix4x4f expected = transform->GetLocalToWorldMatrixNoScale();
    for (int row = 0; row < 4; row++)
        expected.Get(row, 1) = -expected.Get(row, 1);
    expected.SetPosition(Vector3f(0, 0, 0));
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(expected.GetPtr()[i], block[i], 1e-6f) << i;
}

// A skybox clear with a sky material clears depth and stencil only and
// then needs the sky: Camera.DoClear draws it, and a replacement-shader
// render, which draws no sky, clears colour too.
TEST_F(RenderLoopTest, ASkyboxClearDrawsTheSkyFromDoClearAndClearsColourUnderAReplacementShader)
{
    // The sky shader has a single pass, so drawing the sky shows up as exactly one draw.
    Material* sky = MakeMaterial(MakeShader("Shader \"Test/Sky1\" { SubShader { Pass { } } }"));
    Tavro::GameObject& go = m_Camera->GetGameObject();
    ASSERT_NE(nullptr, AddComponentByName(go, "Skybox", nullptr));
    go.QueryComponent<Tavro::Skybox>()->SetMaterial(sky);
    m_Camera->SetClearFlags(kCameraClearSkybox);

    m_Device->log.clear();
    m_Camera->DoClear();
    // The masks 6 and 7 differ in bit 0, the colour bit. Leaving colour uncleared is sound here
    // because the sky drawn next covers it.
    EXPECT_EQ(1, m_Device->Count("Clear(6)"));
    EXPECT_EQ(1, m_Device->Count("Draw("));

    Shader* replacement = MakeShader("Shader \"Test/Replace\" { SubShader { Pass { } } }");
    m_Device->log.clear();
    // The camera still has its skybox clear flag and its sky material; the replacement shader
    // alone changes the outcome. No renderer is visible, so a draw in the log could only be the
    // sky.
    m_Camera->Render(kRenderFlagStandalone | kRenderFlagSetTarget, replacement, std::string());
    EXPECT_EQ(1, m_Device->Count("Clear(7)"));
    EXPECT_EQ(0, m_Device->Count("Clear(6)"));
    EXPECT_EQ(0, m_Device->Count("Draw("));
}

namespace
{
// Keeps, for every drawn chunk, its vertices, the matrices loaded at the
// draw and the texture property the pass's first combiner stage samples.
class SkyRecordingDevice : public GfxDeviceRecording
{
public:
    struct DrawnChunk
    {
        std::vector<uint8_t> vertices;
        Matrix4x4f projection, view, world;
        int textureProperty = -1;
    };
    void SetCombiners(TextureCombinersHandle* combiners, const ShaderPropertySheet* sheet) override
    {
        // The base class is still called, so that its own recording of the call goes on as in the
        // other tests.
        GfxDeviceRecording::SetCombiners(combiners, sheet);
        // -1 stands for a pass without combiner stages, so a property index from an earlier pass
        // is not reported for it.
        m_Stage0 = combiners != nullptr && combiners->count > 0 ? combiners->stages[0].textureNameID : -1;
    }
    bool PrepareDraw(bool immediate) override
    {
        // Vertices and matrices are copied at this moment because later draws replace them on the
        // device. Immediate draws are left out, as their vertices are not in the chunk.
        if (!immediate)
            chunks.push_back({lastChunkVertices, QueryProjectionMatrix(), QueryViewMatrix(), QueryWorldMatrix(),
                              m_Stage0});
        return GfxDeviceRecording::PrepareDraw(immediate);
    }
    std::vector<DrawnChunk> chunks;

private:
    int m_Stage0 = -1;
};

class SkyboxTest : public RenderLoopTest
{
protected:
    GfxDevice* CreateDevice() override
    {
        // Both pointers name the same device: m_Device serves the checks on the log, as in the
        // base fixture, and m_Sky gives access to the recorded chunks.
        m_Sky = new SkyRecordingDevice();
        m_Sky->SetRenderer(kGfxRendererOpenGLES20);
        m_Device = m_Sky;
        return m_Sky;
    }
    SkyRecordingDevice* m_Sky = nullptr;
};
} // namespace

TEST_F(SkyboxTest, ASixPassSkyboxDrawsFaceFWithPassFInsideTheFarPlane)
{
    static const char* const kFaceTextures[6] = {"_FrontTex", "_BackTex", "_LeftTex",
                                                 "_RightTex", "_UpTex",   "_DownTex"};
    std::string text = "Shader \"Test/Sky6\" { SubShader { ";
    // One pass for each face, each sampling a different texture, so the recorded property tells
    // which pass drew a chunk.
    for (const char* name : kFaceTextures)
        text += std::string("Pass { SetTexture [") + name + "] { combine texture } } ";
    text += "} }";
    Material* sky = MakeMaterial(MakeShader(text));
    m_Camera->SetClearFlags(kCameraClearSkybox);
    // A far plane of 100 puts the sides of the sky cube 1000 away, well past where an ordinary
    // projection would clip them.
    m_Camera->SetFar(100.0f);
    m_Camera->PrepareRenderState(0);
    // Copies taken once PrepareRenderState has loaded the camera's matrices, for comparison after
    // the sky has replaced them.
    const Matrix4x4f projectionBefore = m_Device->QueryProjectionMatrix();
    const Matrix4x4f worldBefore = m_Device->QueryWorldMatrix();
    m_Device->log.clear();
    Tavro::Skybox::RenderSkybox(sky, *m_Camera);
    EXPECT_EQ(6, m_Device->Count("Draw("));
    ASSERT_EQ(6u, m_Sky->chunks.size());

    // Face f lies on the cube side whose axis and sign the pass order gives
    // (+z, -z, +x, -x, +y, -y), its corners in the order of their uvs.
    struct Face
    {
        // 0, 1 and 2 select x, y and z; the sign tells which of the two sides on that axis is
        // meant.
        int axis;
        float sign;
        float first[3];
    };
    const Face faces[6] = {{2, 1, {-1, 1, 1}},  {2, -1, {1, 1, -1}}, {0, 1, {1, 1, 1}},
                           {0, -1, {-1, 1, -1}}, {1, 1, {-1, 1, -1}}, {1, -1, {-1, -1, 1}}};
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const Vector3f eye = m_Camera->GetPosition();
    for (int f = 0; f < 6; f++)
    {
        const SkyRecordingDevice::DrawnChunk& chunk = m_Sky->chunks[size_t(f)];
        EXPECT_EQ(FastPropertyName(kFaceTextures[f]).index, chunk.textureProperty)
            << "face " << f << " is drawn by pass " << f;
        // Four corners with three position and two texture coordinates each: 4 * 5 * 4 bytes = 80.
        ASSERT_EQ(4u * 5u * sizeof(float), chunk.vertices.size()) << f;
        float v[4][5];
        std::memcpy(v, chunk.vertices.data(), sizeof(v));
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(faces[f].first[c], v[0][c]) << "face " << f << " corner 0, coordinate " << c;
        for (int i = 0; i < 4; i++)
        {
            EXPECT_EQ(faces[f].sign, v[i][faces[f].axis]) << "face " << f << " corner " << i;
            EXPECT_EQ(uvs[i][0], v[i][3]) << "face " << f << " corner " << i;
            EXPECT_EQ(uvs[i][1], v[i][4]) << "face " << f << " corner " << i;
        }
        // The cube at ten times the far plane around the eye, under the
        // infinitely far projection: every corner in front of the eye still
        // maps inside the depth range.
        EXPECT_FLOAT_EQ(1000.0f, chunk.world.Get(0, 0)) << f;
        EXPECT_FLOAT_EQ(1000.0f, chunk.world.Get(2, 2)) << f;
        // The cube is centred on the eye, so the sky does not shift as the camera moves.
        EXPECT_EQ(eye, chunk.world.GetPosition()) << f;
        EXPECT_FLOAT_EQ(-1.0f, chunk.projection[11]) << f;
        int inFront = 0;
        for (int i = 0; i < 4; i++)
        {
            const Vector4f clip = (chunk.projection * chunk.view * chunk.world)
                                      .MultiplyVector4(Vector4f(v[i][0], v[i][1], v[i][2], 1.0f));
            // A corner with w of 0 or less is not in front of the eye, and dividing by w would
            // give a meaningless depth.
            if (clip.w <= 0.0f)
                continue;
            ++inFront;
            EXPECT_GT(clip.z / clip.w, -1.0f) << "face " << f << " corner " << i;
            EXPECT_LT(clip.z / clip.w, 1.0f) << "face " << f << " corner " << i;
        }
        if (f == 0)
        {
            // Without this count the depth checks could pass by skipping every corner. All four
            // corners of the face straight ahead have to be tested.
            EXPECT_EQ(4, inFront) << "the camera looks at the +z face";
        }
    }
    // The device's matrices are back as they were.
    for (int i = 0; i < 16; i++)
    {
        // RenderSkybox loads a projection and a world matrix of its own, so it has to restore
        // both, or whatever is drawn next would use the sky's.
        EXPECT_EQ(projectionBefore[i], m_Device->QueryProjectionMatrix()[i]) << i;
        EXPECT_EQ(worldBefore[i], m_Device->QueryWorldMatrix()[i]) << i;
    }
    // A disabled Skybox component leaves the render settings' material.
    Tavro::GameObject& go = m_Camera->GetGameObject();
    ASSERT_NE(nullptr, AddComponentByName(go, "Skybox", nullptr));
    Tavro::Skybox* component = go.QueryComponent<Tavro::Skybox>();
    component->SetMaterial(sky);
    // An enabled component with a material supplies the sky. Once it is disabled the search moves
    // on to the render settings, and as this test gives them no material the result is null.
    EXPECT_EQ(sky, Tavro::FindSkyboxMaterial(*m_Camera));
    component->SetEnabled(false);
    EXPECT_EQ(nullptr, Tavro::FindSkyboxMaterial(*m_Camera));
}

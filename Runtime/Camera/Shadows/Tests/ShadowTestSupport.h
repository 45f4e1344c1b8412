/*
 * Puts boxes, lights and a quality level into a renderer scene so that shadow code can run on them
 * from end to end. The fixture first brings up the base fixture, then the render buffer pool and
 * the quality settings, and tears them down again after deleting its boxes. A box made by MakeBox
 * is found by caster culling through its scene entry, while a receiver reaches the render loop
 * through the entry that Visible returns, so a test decides both sides separately. The boxes write
 * to the fixture's one draw log. Much of the state is global (device caps, the quality slot,
 * keywords), so a test that changes it affects whatever runs next until it is set again.
 */
#pragma once

// Shadow casters and receivers for the shadow tests: a box renderer that
// sits in the renderer scene with its own placement and draws its box, a
// shader whose base and additive passes darken shadowed pixels by the
// light's strength, with a shadow-caster and a shadow-collector pass, and
// a fixture with shadows switched on in the quality level.

#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/Shadows/ForwardShadows.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

// One GLES text per program, compiled with and without the shadow keyword.
#define SHADOW_TEST_LIT_PROGRAM(KEYWORD, SAMPLE)                                                                 \
    "SubProgram \"gles \" { Keywords { \"" KEYWORD "\" } \"!!GLES\n"                                            \
    "#ifdef VERTEX\n"                                                                                            \
    "attribute vec4 _glesVertex;\n"                                                                              \
    "uniform mat4 glstate_matrix_mvp;\n"                                                                         \
    "uniform mat4 _Object2World;\n"                                                                              \
    "varying highp vec3 world;\n"                                                                                \
    "void main () { gl_Position = glstate_matrix_mvp * _glesVertex; world = (_Object2World * _glesVertex).xyz; }\n" \
    "#endif\n"                                                                                                   \
    "#ifdef FRAGMENT\n"                                                                                          \
    "uniform lowp vec4 _LightColor0;\n"                                                                          \
    "uniform highp mat4 _World2Shadow;\n"                                                                        \
    "uniform highp vec4 _LightShadowData;\n"                                                                     \
    "uniform highp sampler2D _ShadowMapTexture;\n"                                                               \
    "varying highp vec3 world;\n"                                                                                \
    "void main () {\n"                                                                                           \
    "  lowp float atten = 1.0;\n" SAMPLE "  gl_FragData[0] = vec4(_LightColor0.rgb * atten, 1.0);\n"             \
    "}\n"                                                                                                        \
    "#endif\n"                                                                                                   \
    "\" }\n"

#define SHADOW_TEST_SAMPLE                                                                                       \
    "  highp vec4 sc = _World2Shadow * vec4(world, 1.0);\n"                                                      \
    "  highp vec3 p = sc.xyz / sc.w;\n"                                                                          \
    "  highp float stored = texture2D(_ShadowMapTexture, p.xy).r;\n"                                             \
    "  if (stored < p.z - 0.002) atten = _LightShadowData.x;\n"

// The vertex program's text already holds both stages behind VERTEX and FRAGMENT, so the fragment
// programs are bare markers. Their keyword sets match those of the lit vertex programs, so both
// halves have a variant for either keyword.
#define SHADOW_TEST_EMPTY_FP                                                                                     \
    "Program \"fp\" { SubProgram \"gles \" { Keywords { \"SHADOWS_OFF\" } \"!!GLES\" }"                          \
    " SubProgram \"gles \" { Keywords { \"SHADOWS_DEPTH\" } \"!!GLES\" } }\n"

// The additive pass blends One One without depth writes, so its light adds to what the base pass
// left. The caster pass writes colour 0 because its useful output is depth. The collector pass
// writes a constant 1 and samples no map: it shows that a receiver was collected, not what shadow
// it got.
static const char kShadowTestShader[] =
    "Shader \"Test/ShadowReceiver\" {\n"
    "SubShader {\n"
    "  Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off\n"
    "    Program \"vp\" { " SHADOW_TEST_LIT_PROGRAM("SHADOWS_OFF", "") SHADOW_TEST_LIT_PROGRAM(
        "SHADOWS_DEPTH", SHADOW_TEST_SAMPLE) " }\n" SHADOW_TEST_EMPTY_FP "  }\n"
    "  Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Cull Off ZWrite Off Blend One One\n"
    "    Program \"vp\" { " SHADOW_TEST_LIT_PROGRAM("SHADOWS_OFF", "") SHADOW_TEST_LIT_PROGRAM(
        "SHADOWS_DEPTH", SHADOW_TEST_SAMPLE) " }\n" SHADOW_TEST_EMPTY_FP "  }\n"
    "  Pass { Name \"ShadowCaster\" Tags { \"LightMode\" = \"ShadowCaster\" } Cull Off\n"
    "    Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n"
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "void main () { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "void main () { gl_FragData[0] = vec4(0.0); }\n"
    "#endif\n"
    "\" } }\n"
    "    Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } }\n"
    "  }\n"
    "  Pass { Name \"ShadowCollector\" Tags { \"LightMode\" = \"ShadowCollector\" }\n"
    "    Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n"
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "void main () { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "void main () { gl_FragData[0] = vec4(1.0); }\n"
    "#endif\n"
    "\" } }\n"
    "    Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } }\n"
    "  }\n"
    "}\n"
    "Fallback Off\n"
    "}\n";

// A box with its own placement that draws its six faces.
class ShadowBoxRenderer : public StandInRenderer
{
public:
    // Extents are half sizes, and the placement is a pure translation. A box at (0, 1, 0) with
    // extents 0.5 therefore covers y from 0.5 to 1.5 in its world bounds.
    ShadowBoxRenderer(const std::string& name, std::vector<RecordedDraw>& log, const Vector3f& centre,
                      const Vector3f& extents)
        : StandInRenderer(name, log), m_Extents(extents)
    {
        m_TransformInfo.worldMatrix.SetTranslate(centre);
        m_TransformInfo.worldBounds = AABB(centre, extents);
        m_TransformInfo.localBounds = AABB(Vector3f(0, 0, 0), extents);
        // Matrix and bounds were written by hand just above; with the dirty marks at zero they
        // count as up to date and are not due for recomputing.
        m_TransformDirty = m_BoundsDirty = 0;
    }
    void Render(int subset, const ChannelBinding& channels) override
    {
        // The base class goes first so that the draw is in the log before any geometry is sent;
        // tests look there for the renderer's name.
        StandInRenderer::Render(subset, channels);
        GfxDevice& device = GetGfxDevice();
        const Vector3f& e = m_Extents;
        device.GLBegin(kPrimitiveQuads);
        for (int axis = 0; axis < 3; axis++)
            for (int side = -1; side <= 1; side += 2)
            {
                // The two axes that span the face follow cyclically: for axis 1 (y), u is 2 (z)
                // and v is 0 (x).
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                // The corners run around the square, since crossing order would fold the quad.
                // Both sides of an axis use the same order, so seen from outside one of the two
                // winds the other way; the lit and caster passes draw with Cull Off and show both.
                const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (const auto& c : corners)
                {
                    float p[3];
                    p[axis] = float(side) * e[axis];
                    p[u] = c[0] * e[u];
                    p[v] = c[1] * e[v];
                    device.GLVertex(p[0], p[1], p[2]);
                }
            }
        device.GLEnd();
    }
    // Builds by hand the entry that a render loop takes for a visible object. It keeps a plain
    // pointer to the box, so the box must outlive the list. A box that was not inserted into the
    // scene can be used too, and is then visible without being a caster candidate there.
    VisibleEntry Visible()
    {
        VisibleEntry entry;
        entry.renderer = this;
        entry.transform = GetTransformInfo();
        entry.sceneHandle = GetSceneHandle();
        return entry;
    }

private:
    // Half sizes used for drawing; they must agree with the bounds set in the constructor, or
    // culling and drawn geometry would differ.
    Vector3f m_Extents;
};

class ShadowFixture : public RenderLoopFixture
{
protected:
    // The base fixture comes first because the pool and the settings build on what it sets up.
    // Reset fills the quality levels before one of them is picked and changed.
    void SetUp() override
    {
        RenderLoopFixture::SetUp();
        InitializeRenderBufferManager();
        m_Quality = Object::Produce<QualitySettings>();
        m_Assets.push_back(m_Quality);
        m_Quality->Reset();
        SetContextManager(ManagerContext::kQualitySettings, m_Quality);
        QualitySetting& level = m_Quality->GetLevels()[size_t(m_Quality->GetCurrentIndex())];
        // 1 switches on hard shadows; a test that wants soft ones sets 2.
        level.shadows = 1;
        // Many expected numbers rest on this 20, such as the fade values and the radius of the
        // shadow sphere.
        level.shadowDistance = 20.0f;
        // 0 is the close fit, which tests against a far plane; 1 is the stable fit, which uses a
        // sphere.
        level.shadowProjection = 0;
        level.pixelLightCount = 1;
    }
    // Undoes SetUp from the end backwards. The boxes go while their materials and the draw log
    // still exist, and the quality slot is emptied before the base class tears down, so it cannot
    // keep pointing at a destroyed object.
    void TearDown() override
    {
        for (ShadowBoxRenderer* box : m_Boxes)
            delete box;
        m_Boxes.clear();
        SetContextManager(ManagerContext::kQualitySettings, nullptr);
        CleanupRenderBufferManager();
        SceneSettings::CleanupClass();
        RenderLoopFixture::TearDown();
    }
    // Pairs with SceneSettings::CleanupClass in TearDown; the two must stay together.
    void InitializeExtraClasses() override { SceneSettings::InitializeClass(); }

    // Looks the level up on each call. Cull data computed earlier does not follow a change made
    // here; call SetupShadowCullData again after changing distance or projection.
    QualitySetting& Level() { return m_Quality->GetLevels()[size_t(m_Quality->GetCurrentIndex())]; }

    // What a device with depth textures reports.
    static void GiveDepthTextures()
    {
        // These are global values and nothing here restores them. Call this after SetUp, as
        // ShadowTest does; a test on a real context leaves it out and keeps what the context
        // reported.
        DeviceCaps.hasRenderToTexture = true;
        DeviceCaps.shaderCaps = 30;
        DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        DeviceCaps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        DeviceCaps.hasNativeDepthTexture = true;
        DeviceCaps.hasRenderToCubemap = true;
        DeviceCaps.hasCubeMaps = true;
        DeviceCaps.npotSupport = 2;
        // The size limits lie above the map sizes that the tests expect, so those sizes come from
        // screen coverage and presets, not from clamping to the device.
        DeviceCaps.maxRenderTextureSize = 2048;
        DeviceCaps.maxCubeMapSize = 1024;
        DeviceCaps.maxTextureSize = 2048;
        DeviceCaps.videoMemoryMB = 256.0f;
    }

    // The fixture owns the box and deletes it in TearDown; callers borrow the pointer. The scene
    // receives the bounds as they are at this moment, and the handle it returns is stored in the
    // box so that Visible can pass it on.
    ShadowBoxRenderer* MakeBox(const char* name, const Vector3f& centre, const Vector3f& extents, Material* material)
    {
        ShadowBoxRenderer* box = new ShadowBoxRenderer(name, m_Draws, centre, extents);
        box->materials.push_back(PPtr<Object>(material));
        box->SetSceneHandle(GetRendererScene().InsertEntry(box, 0, box->GetTransformInfo().worldBounds));
        m_Boxes.push_back(box);
        return box;
    }

    // Takes the rotation in degrees and converts it to radians. A pitch of 60 turns +z into (0,
    // −0.87, 0.5), so the light falls steeply and leans towards +z.
    Tavro::Light* MakeShadowLight(int type, const Vector3f& position, const Vector3f& euler, float intensity,
                                  float strength)
    {
        // The range of 30 shows up again as 1/30 in the point light's shader data.
        Tavro::Light* light = MakeLight(type, position, intensity, 30.0f);
        Tavro::Transform* transform = light->GetGameObject().QueryComponent<Tavro::Transform>();
        transform->SetRotation(EulerToQuaternion(euler * (3.14159265f / 180.0f)));
        light->SetShadows(kShadowsHard);
        light->GetShadowSettings().m_Strength = strength;
        // 3 is the highest preset; −1 would leave the choice to the quality level.
        light->GetShadowSettings().m_Resolution = 3;
        // Set for every type for simplicity; it shapes the cone of spot lights, 60 degrees to each
        // side of the axis.
        light->SetSpotAngle(120.0f);
        return light;
    }

    QualitySettings* m_Quality = nullptr;
    // The boxes hold a reference to this log, so it must live as long as they do.
    std::vector<RecordedDraw> m_Draws;
    // Owned, in order of creation; tests rely on that order when they index it.
    std::vector<ShadowBoxRenderer*> m_Boxes;
};

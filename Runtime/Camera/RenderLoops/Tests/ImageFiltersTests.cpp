// A camera's image filters on the recording device: the order they run in,
// the buffers each reads and writes, the opaque chain between the loop's
// phases, the blits' refusals, and lights or cameras destroyed by a filter.

#include <gtest/gtest.h>

#include "Runtime/Camera/RenderLoops/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopTestSupport.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderViewServices.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::Camera;

namespace
{
// What one filter callback was handed. The tests only compare these pointers and never follow
// them, because by the time they look the temporaries may be back in the pool or the behaviour
// destroyed.
struct FilterCall
{
    Tavro::Behaviour* behaviour;
    Texture* source;
    RenderTexture* destination;
};

// Filled in call order. It lives at file scope because a filter's callback is a plain function
// with no fixture to reach; SetUp empties it for each test.
std::vector<FilterCall> gCalls;
// Optional hook that runs inside a filter. The tests' lambdas capture their own locals by
// reference, so TearDown drops the hook before anything else can call it.
std::function<void(Tavro::Behaviour*)> gDuringFilter;

// Logs the call before running the hook, so a hook that destroys the behaviour's own game object
// still leaves its entry behind. It draws nothing into the destination.
void RecordFilter(Tavro::Behaviour* behaviour, Texture* source, RenderTexture* destination)
{
    gCalls.push_back({behaviour, source, destination});
    if (gDuringFilter)
        gDuringFilter(behaviour);
}

// Two passes, so 0 and 1 are valid pass numbers and 2 is the first one past the end; the blit
// tests count on this.
const char kCopyShader[] = "Shader \"Test/Copy\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                           "SubShader { Pass { SetTexture [_MainTex] { combine texture } } "
                           "Pass { SetTexture [_MainTex] { combine texture } } } }";

// Records the texture units each immediate vertex was given.
class TapRecordingDevice : public GfxDeviceRecording
{
public:
    void GLMultiTexCoord(int unit, float x, float y, float) override
    {
        // Starts at -1, so "no unit was ever set" can be told apart from "only unit 0 was set".
        maxUnit = std::max(maxUnit, unit);
        coords.push_back({unit, x, y});
    }
    struct Coord
    {
        int unit;
        float x, y;
    };
    int maxUnit = -1;
    std::vector<Coord> coords;
};

// The current camera as the shell reports it to the render targets.
class CurrentCameraView : public RenderViewServices
{
public:
    RenderViewRect GetWindowRect() override { return RenderViewRect{0, 0, 64, 64}; }
    // Looks the camera up on each call instead of keeping a pointer, so a camera destroyed by a
    // filter is not held here. With no current camera it returns false and leaves the output as it
    // was.
    bool GetCurrentCameraPixelRect(CameraPixelRect& out) override
    {
        Camera* camera = GetRenderManager().GetCurrentCamera();
        if (camera == nullptr)
            return false;
        const Rectf r = camera->ComputePixelRect(true);
        out = CameraPixelRect{r.x, r.y, r.width, r.height};
        return true;
    }
    bool GetCurrentCameraWorldToCamera(Matrix4x4f&) override { return false; }
};

class ImageFiltersTest : public RenderLoopFixture
{
protected:
    void SetUp() override
    {
        RenderLoopFixture::SetUp();
        InitializeRenderBufferManager();
        DeviceCaps.hasRenderToTexture = true;
        DeviceCaps.npotSupport = 2;
        DeviceCaps.maxTexUnits = 4;
        DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        RenderTexture::SetEnabled(true);
        SetRenderViewServices(&m_View);
        gCalls.clear();
        gDuringFilter = nullptr;
    }
    // The order matters: the hook goes first, the base fixture next, and the buffer pool only
    // after it. The view services are unset before the fixture dies because they point at its
    // member m_View.
    void TearDown() override
    {
        gDuringFilter = nullptr;
        RenderLoopFixture::TearDown();
        CleanupRenderBufferManager();
        SetRenderViewServices(nullptr);
    }
    GfxDevice* CreateDevice() override
    {
        // m_Taps and m_Device are the same object. The derived pointer is kept to reach maxUnit
        // and coords, which the base type does not have.
        m_Taps = new TapRecordingDevice();
        m_Taps->SetRenderer(kGfxRendererOpenGLES20);
        m_Device = m_Taps;
        return m_Taps;
    }

    // A camera with `behaviours` extra behaviours on its game object.
    Camera* MakeFilterCamera(int behaviours)
    {
        // The list ends with a null entry, since only a bare pointer is passed on. Transform is
        // component 0 and Camera 1, so the extra behaviours start at index 2: three of them sit at
        // 2, 3 and 4.
        std::vector<const char*> components = {"Transform", "Camera"};
        for (int i = 0; i < behaviours; i++)
            components.push_back("Skybox");
        components.push_back(nullptr);
        Tavro::GameObject* go = CreateGameObjectWithComponents("Camera", components.data());
        m_Objects.push_back(go);
        Camera* camera = go->QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        return camera;
    }
    // The cast is unchecked, so the index must name a behaviour; 0 is the Transform and would not
    // do. The tests pass 2 and up.
    static Tavro::Behaviour* BehaviourAt(Camera* camera, int index)
    {
        return static_cast<Tavro::Behaviour*>(camera->GetGameObject().GetComponentPtrAtIndex(index));
    }
    // Builds a new value on each call. Removing a filter with a second value made from the same
    // arguments works because filters are matched by content, not by identity.
    static ImageFilter Filter(Tavro::Behaviour* behaviour, bool opaque = false)
    {
        ImageFilter filter;
        filter.behaviour = behaviour;
        filter.callback = RecordFilter;
        filter.opaque = opaque;
        return filter;
    }
    // The reference points into state reached through the camera, so it must not be used once a
    // filter has destroyed that camera.
    static RenderLoopState& State(Camera* camera)
    {
        return *static_cast<RenderLoopState*>(camera->GetRenderLoopState());
    }
    // The camera is made current first because CurrentCameraView takes the pixel rectangle from
    // the manager's current camera.
    void Render(Camera* camera)
    {
        m_Manager->SetCurrentCamera(camera);
        camera->Render(kRenderFlagSetTarget, nullptr, std::string());
    }

    TapRecordingDevice* m_Taps = nullptr;
    CurrentCameraView m_View;
};
} // namespace

TEST_F(ImageFiltersTest, FiltersRunInComponentOrderAndPingPongThroughOneNewTemporary)
{
    Camera* camera = MakeFilterCamera(3);
    // Enabled in reverse: the order on the game object still holds.
    for (int index : {4, 2, 3})
        camera->AddImageFilter(Filter(BehaviourAt(camera, index)));
    Render(camera);

    ASSERT_EQ(3u, gCalls.size());
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(BehaviourAt(camera, i + 2), gCalls[size_t(i)].behaviour) << "filter " << i;
    // The first reads what the camera drew and writes a new temporary; the
    // second writes back into the buffer the chain started from; the third
    // writes the camera's own target (the screen).
    Texture* first = gCalls[0].source;
    // The checks below compare pointers with each other, and two nulls would compare equal, so the
    // buffers must be shown to exist first.
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, gCalls[0].destination);
    EXPECT_NE(first, gCalls[0].destination);
    EXPECT_EQ(gCalls[0].destination, gCalls[1].source);
    EXPECT_EQ(first, gCalls[1].destination);
    EXPECT_EQ(first, gCalls[2].source);
    EXPECT_EQ(nullptr, gCalls[2].destination);
    // Every temporary went back to the pool.
    EXPECT_EQ(nullptr, State(camera).imageFilters.GetFirstTemp());
    EXPECT_EQ(nullptr, State(camera).imageFilters.GetSecondTemp());
    EXPECT_EQ(nullptr, camera->GetCurrentTarget());
}

TEST_F(ImageFiltersTest, OneFinalFilterReadsTheCameraImageAndWritesTheTarget)
{
    Camera* camera = MakeFilterCamera(1);
    camera->AddImageFilter(Filter(BehaviourAt(camera, 2)));
    RenderTexture* target = Object::Produce<RenderTexture>();
    m_Assets.push_back(target);
    target->Reset();
    target->SetWidth(64);
    target->SetHeight(64);
    target->OnAwake(4);
    camera->SetTargetTexture(target);
    Render(camera);
    ASSERT_EQ(1u, gCalls.size());
    ASSERT_NE(nullptr, gCalls[0].source);
    // Even a lone filter must not read the texture it writes, so the camera draws into a temporary
    // and the filter carries the image into the target.
    EXPECT_NE(static_cast<Texture*>(target), gCalls[0].source);
    EXPECT_EQ(target, gCalls[0].destination);
    // Removing the filter leaves the camera drawing straight into its target.
    camera->RemoveImageFilter(Filter(BehaviourAt(camera, 2)));
    // Forgets the first render's call, so the emptiness check speaks for the second render alone.
    gCalls.clear();
    Render(camera);
    EXPECT_TRUE(gCalls.empty());
    // Neither the camera nor the active render texture refers to the target any more when the
    // fixture is torn down.
    camera->SetTargetTexture(nullptr);
    RenderTexture::SetActive(nullptr);
}

TEST_F(ImageFiltersTest, AnOpaqueFilterRunsBetweenTheOpaqueAndTransparentPhases)
{
    Camera* camera = MakeFilterCamera(1);
    camera->AddImageFilter(Filter(BehaviourAt(camera, 2), true));
    EXPECT_TRUE(camera->HasOpaqueImageFilters());
    std::vector<RecordedDraw> draws;
    StandInRenderer opaque("opaque", draws), transparent("transparent", draws);
    // Queues 2000 and 3000 put the two materials on either side of the divide between the opaque
    // and transparent phases.
    Material* solid = MakeMaterial(MakeShader(kCopyShader), 2000);
    Material* glass = MakeMaterial(MakeShader(kCopyShader), 3000);
    opaque.materials = {PPtr<Object>(solid)};
    transparent.materials = {PPtr<Object>(glass)};
    size_t drawsBeforeFilter = 0;
    // Notes how many draws had been made when the filter ran; that count is the border between the
    // phases in the checks below.
    gDuringFilter = [&](Tavro::Behaviour*) { drawsBeforeFilter = draws.size(); };

    m_Manager->SetCurrentCamera(camera);
    // This test drives the loop itself instead of calling the camera's Render, so it asks for the
    // filter buffers explicitly. After this call the camera's target is the first temporary, not
    // the screen.
    camera->PrepareRenderState(kRenderFlagSetTarget | kRenderFlagPrepareFilters);
    RenderLoopState& state = State(camera);
    RenderTexture* first = state.imageFilters.GetFirstTemp();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, camera->GetCurrentTarget());
    VisibleList visible;
    // Both objects stand at the same place, so distance cannot decide their order; only the queues
    // can.
    visible.push_back(Visible(opaque, Vector3f(0, 0, 5)));
    visible.push_back(Visible(transparent, Vector3f(0, 0, 5)));
    DoRenderLoop(state, kRenderPathVertex, visible, false);

    ASSERT_EQ(1u, gCalls.size());
    EXPECT_EQ(first, gCalls[0].source);
    EXPECT_EQ(state.imageFilters.GetSecondTemp(), gCalls[0].destination);
    // Both phases must have drawn something, or the loop below would pass without having compared
    // one of them.
    ASSERT_GT(drawsBeforeFilter, 0u);
    ASSERT_GT(draws.size(), drawsBeforeFilter);
    for (size_t i = 0; i < draws.size(); i++)
        EXPECT_EQ(i < drawsBeforeFilter ? "opaque" : "transparent", draws[i].renderer) << "draw " << i;
    // The transparent phase goes on in the filtered buffer.
    EXPECT_EQ(state.imageFilters.GetSecondTemp(), camera->GetCurrentTarget());
    // The loop leaves the temporaries taken, as the check above shows, so they are handed back
    // here before TearDown cleans up the pool.
    state.imageFilters.ReleaseTemps();
}

TEST_F(ImageFiltersTest, ALightDestroyedByAnOpaqueFilterLeavesTheVisibleLightsAtOnce)
{
    Camera* camera = MakeFilterCamera(1);
    camera->AddImageFilter(Filter(BehaviourAt(camera, 2), true));
    Tavro::Light* light = MakeLight(kLightTypePoint, Vector3f(0, 0, 5), 1.0f, 100.0f);
    // Fetched while the light is alive; after the hook has run, the light can no longer be asked
    // for its game object.
    Tavro::GameObject* lightObject = &light->GetGameObject();
    // The starting values are wrong on purpose: 99 and 0 fail the checks for 0 and 1 if the hook
    // never runs.
    size_t visibleDuringFilter = 99, visibleBeforeFilter = 0;
    gDuringFilter = [&](Tavro::Behaviour*) {
        visibleBeforeFilter = GetLightRegistry()->GetVisibleLights().size();
        DestroyObjectImmediate(lightObject, false);
        visibleDuringFilter = GetLightRegistry()->GetVisibleLights().size();
    };
    std::vector<RecordedDraw> draws;
    StandInRenderer transparent("transparent", draws);
    // Nothing opaque is in the list, yet the opaque filter still has to run, and the forward loop
    // must then draw this object after the light is gone.
    transparent.materials = {PPtr<Object>(MakeMaterial(MakeShader(kCopyShader), 3000))};
    m_Manager->SetCurrentCamera(camera);
    camera->PrepareRenderState(kRenderFlagSetTarget | kRenderFlagPrepareFilters);
    VisibleList visible;
    visible.push_back(Visible(transparent, Vector3f(0, 0, 5)));
    DoRenderLoop(State(camera), kRenderPathForward, visible, false);
    // The hook has already destroyed this object, so its dangling pointer must leave the fixture's
    // list.
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), lightObject), m_Objects.end());
    EXPECT_EQ(1u, visibleBeforeFilter);
    EXPECT_EQ(0u, visibleDuringFilter);
    EXPECT_FALSE(draws.empty()) << "the transparent object still draws, without the light";
    State(camera).imageFilters.ReleaseTemps();
}

TEST_F(ImageFiltersTest, ACameraDestroyedByItsOwnFilterEndsItsRender)
{
    Camera* camera = MakeFilterCamera(2);
    camera->AddImageFilter(Filter(BehaviourAt(camera, 2)));
    camera->AddImageFilter(Filter(BehaviourAt(camera, 3)));
    Tavro::GameObject* go = &camera->GetGameObject();
    // Destroys the camera together with both filter behaviours while the camera's own Render is
    // still on the stack, so Render has to notice this and return without touching its members.
    gDuringFilter = [&](Tavro::Behaviour*) { DestroyObjectImmediate(go, false); };
    Render(camera);
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), go), m_Objects.end());
    // The second filter belonged to the destroyed camera and never ran.
    EXPECT_EQ(1u, gCalls.size());
    EXPECT_EQ(nullptr, m_Manager->GetCurrentCamera());
}

TEST_F(ImageFiltersTest, WithoutNonPowerOfTwoRenderTexturesTheErrorComesOnce)
{
    // Replaces the full support set in SetUp, before the camera first renders.
    DeviceCaps.npotSupport = 0;
    Camera* camera = MakeFilterCamera(1);
    camera->AddImageFilter(Filter(BehaviourAt(camera, 2)));
    ConsoleCapture console;
    Render(camera);
    // The second render shows that the message is not repeated each frame; the count below stays
    // at 1 over both.
    Render(camera);
    EXPECT_EQ(1u, console.Count("can't use image filters (npot-RT are not supported or RT are disabled completely)"));
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(ImageFiltersTest, BlitRefusalsDrawNothing)
{
    Material* material = MakeMaterial(MakeShader(kCopyShader));
    const Vector2f offsets[4] = {Vector2f(1, 0), Vector2f(-1, 0), Vector2f(0, 1), Vector2f(0, -1)};
    // One blit with the number of draws it should add. A null error means that the console is not
    // checked for that case.
    struct Case
    {
        const char* what;
        std::function<void()> blit;
        int draws;
        const char* error;
    };
    // With passes 0 and 1 in the shader, 2 and -2 lie just outside the accepted range, while -1
    // means every pass and gives 2 draws. Four taps also give 2 draws, not 8: the taps are texture
    // coordinates on one quad, drawn once per pass.
    const Case cases[] = {
        {"pass past the last", [&] { ImageFilters::BlitWithMaterial(nullptr, nullptr, *material, 2, true); }, 0,
         "Invalid pass number for Graphics.Blit"},
        {"pass below -1", [&] { ImageFilters::BlitWithMaterial(nullptr, nullptr, *material, -2, true); }, 0,
         "Invalid pass number for Graphics.Blit"},
        {"one pass", [&] { ImageFilters::BlitWithMaterial(nullptr, nullptr, *material, 1, true); }, 1, nullptr},
        {"every pass", [&] { ImageFilters::BlitWithMaterial(nullptr, nullptr, *material, -1, true); }, 2, nullptr},
        {"multi-tap without offsets", [&] { ImageFilters::BlitMultiTap(nullptr, nullptr, *material, 0, nullptr); },
         0, nullptr},
        {"multi-tap", [&] { ImageFilters::BlitMultiTap(nullptr, nullptr, *material, 4, offsets); }, 2, nullptr},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        // The device's record keeps growing over the cases, so each one is judged by the
        // difference. The console capture is new each time, so an earlier case's message cannot
        // satisfy a later one.
        const int before = m_Device->Count("Draw(");
        c.blit();
        EXPECT_EQ(c.draws, m_Device->Count("Draw(") - before) << c.what;
        if (c.error != nullptr)
        {
            EXPECT_TRUE(console.Contains(c.error)) << c.what;
        }
    }
}

TEST_F(ImageFiltersTest, ARefusedBlitPassStillLeavesTheDestinationActiveAndTheSourceSet)
{
    Material* material = MakeMaterial(MakeShader(kCopyShader));
    RenderTexture* destination = Object::Produce<RenderTexture>();
    m_Assets.push_back(destination);
    destination->Reset();
    destination->SetWidth(16);
    destination->SetHeight(16);
    destination->OnAwake(4);
    Texture2D* source = Object::Produce<Texture2D>();
    m_Assets.push_back(source);
    const FastPropertyName mainTex("_MainTex");
    // One pass number beyond each end of the valid range.
    for (int pass : {2, -2})
    {
        // Undoes what the previous round left, so the checks below can only be met by this round's
        // blit. Callers may rely on both effects even when the pass is refused.
        RenderTexture::SetActive(nullptr);
        material->SetTexture(mainTex, nullptr);
        ConsoleCapture console;
        ImageFilters::BlitWithMaterial(source, destination, *material, pass, true);
        EXPECT_TRUE(console.Contains("Invalid pass number for Graphics.Blit")) << pass;
        EXPECT_EQ(destination, RenderTexture::GetActive()) << pass;
        EXPECT_EQ(source, material->GetTexture(mainTex)) << pass;
    }
}

TEST_F(ImageFiltersTest, MultiTapOffsetsAreInSourceTexelsAndStopAtTheDeviceUnits)
{
    // Three offsets meet two units, so the third tap is dropped and the highest unit used is 1.
    DeviceCaps.maxTexUnits = 2;
    Material* material = MakeMaterial(MakeShader(kCopyShader));
    RenderTexture* source = Object::Produce<RenderTexture>();
    m_Assets.push_back(source);
    source->Reset();
    // Width and height differ so that mixing them up shows: the offset 2 in x must give 2/64 =
    // 0.03125, where dividing by the height would give 0.0625.
    source->SetWidth(64);
    source->SetHeight(32);
    source->OnAwake(4);
    const Vector2f offsets[3] = {Vector2f(2, 1), Vector2f(-1, 0), Vector2f(0, 3)};
    ImageFilters::BlitMultiTap(source, nullptr, *material, 3, offsets);
    EXPECT_EQ(1, m_Taps->maxUnit);
    ASSERT_GE(m_Taps->coords.size(), 2u);
    // The first corner (0, 0) of the first pass: unit 0 moved by (2, 1) texels.
    EXPECT_FLOAT_EQ(2.0f / 64.0f, m_Taps->coords[0].x);
    EXPECT_FLOAT_EQ(1.0f / 32.0f, m_Taps->coords[0].y);
    // The second entry is unit 1 at the same corner, because a vertex gets all its units before
    // the next one starts: -1/64 = -0.015625.
    EXPECT_FLOAT_EQ(-1.0f / 64.0f, m_Taps->coords[1].x);
}

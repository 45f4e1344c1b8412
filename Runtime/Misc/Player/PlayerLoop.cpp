#include "Runtime/Misc/Player/PlayerLoop.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "Platform/WebRequest/WWW.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/Threads/MainThreadReleases.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player/MouseEventDispatch.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool gInPlayerLoop = false;
bool gFrameLoopUnderWay = false;
bool gPresentPending = false;
bool gFirstFramePresented = false;
PlayerFrameStats gFrameStats;
GameCenterDeliveryFunction* gGameCenterDelivery = nullptr;
NativeMessageDeliveryFunction* gNativeMessageDelivery = nullptr;

void DeliverGameCenterCallbacks()
{
    if (gGameCenterDelivery != nullptr)
        gGameCenterDelivery();
}

uint64_t Ticks()
{
    using namespace std::chrono;
    return (uint64_t)duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Adds the scope's duration to one sum of the frame statistics.
class TimedInto
{
public:
    explicit TimedInto(uint64_t& sum) : m_Sum(sum), m_Start(Ticks()) {}
    ~TimedInto() { m_Sum += Ticks() - m_Start; }

private:
    uint64_t& m_Sum;
    uint64_t m_Start;
};

void RunDelayedCalls(int mask)
{
    TimedInto timed(gFrameStats.delayedCalls);
    GetDelayedCallManager().Update(mask);
}

// One pass of the animation manager over the list of the current step.
void UpdateAnimations()
{
    if (AnimationManager* animations = GetAnimationManagerPtr())
    {
        TimedInto timed(gFrameStats.animation);
        animations->Update();
    }
}

// The physics manager of the context, reached through the manager hooks:
// before the first fixed step of a frame, after each fixed step's fixed
// updates, after the fixed steps, before rendering and in a paused frame.
GameManager* PhysicsHooks()
{
    return dynamic_cast<GameManager*>(GetContextManager(ManagerContext::kPhysicsManager));
}

void RunFixedSteps()
{
    TimeManager& time = GetTimeManager();
    GameManager* physics = PhysicsHooks();
    // A paused world still finds what touches; what it finds waits for the
    // next fixed step.
    if (physics != nullptr && std::fabs(time.GetTimeScale()) < 1e-6f)
        physics->PausedTick();
    int count = 0;
    // No cap of its own: the time manager bounds how far the dynamic clock
    // runs ahead in one frame.
    while (time.StepFixedTime())
    {
        if (count == 0 && physics != nullptr)
            physics->FrameTick();
        // Listeners and sources take their velocities before the scripts'
        // FixedUpdate and the physics step move them.
        if (AudioManager* audio = GetAudioManagerPtr())
            audio->FixedUpdate();
        {
            TimedInto timed(gFrameStats.fixedBehaviourUpdate);
            Tavro::GetFixedBehaviourManager().Update();
        }
        // Animators that animate physics: their state pass, the keyframe
        // animations, the physics step, then their output pass.
        if (AnimatorManager::ListsExist())
        {
            TimedInto timed(gFrameStats.animation);
            AnimatorManager::PrepareFixedPass();
        }
        UpdateAnimations();
        if (physics != nullptr)
        {
            TimedInto timed(gFrameStats.physicsFixedSteps);
            physics->FixedUpdateTick();
        }
        if (AnimatorManager::ListsExist())
        {
            TimedInto timed(gFrameStats.animation);
            AnimatorManager::FinishFixedPass();
        }
        RunDelayedCalls(kDelayedCallFixedStep);
        count++;
    }
    gFrameStats.fixedStepCount = count;
    if (physics != nullptr)
        physics->LastFixedUpdateTick();
}
} // namespace

void SetPlayerFrameClock(FrameClockFunction* clock)
{
    SetTimeSinceStartupFunction(clock);
}

void SetGameCenterDeliveryFunction(GameCenterDeliveryFunction* deliver)
{
    gGameCenterDelivery = deliver;
}

void SetNativeMessageDeliveryFunction(NativeMessageDeliveryFunction* deliver)
{
    gNativeMessageDelivery = deliver;
}

PlayerFrameStats* GetPlayerFrameStats()
{
    return &gFrameStats;
}

void PlayerPresentFrame()
{
    if (IsGfxDevice())
        GetGfxDevice().PresentFrame();
    gPresentPending = false;
    memset(&gFrameStats, 0, sizeof(gFrameStats));
}

void PlayerFinishFrame(int frameFlag)
{
    if (frameFlag == 1 || (frameFlag == 0 && !gFirstFramePresented))
        PlayerPresentFrame();
    gFirstFramePresented = true;
}

void UpdateMouseInsideWindow()
{
    ScreenManager* screen = GetScreenManagerPtr();
    InputManager* input = GetInputManagerPtr();
    if (screen == nullptr || input == nullptr)
        return;
    const Vector2f& mouse = input->GetMousePosition();
    bool inside = mouse.x >= 0.0f && mouse.x <= float(screen->GetWidth()) && mouse.y >= 0.0f &&
                  mouse.y <= float(screen->GetHeight());
    screen->SetMouseInsideWindow(inside);
}

void PlayerRenderFrame(bool present)
{
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        if (!device.IsInsideFrame())
            device.BeginFrame();
        if (!device.IsDeviceUsable())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            device.RecoverDevice();
            return;
        }
    }
    // Without a device (the data tool, headless tools) nothing is drawn.
    RenderManager* cameras = IsGfxDevice() ? GetRenderManagerPtr() : nullptr;
    if (cameras != nullptr)
    {
        cameras->RenderTargetTextureCameras();
        cameras->RenderScreenCameras();
    }
    // The GUI paints above the cameras.
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->Repaint();
    DrawSoftwareCursor();
    gPresentPending = true;
    if (present)
    {
        if (IsGfxDevice())
            GetGfxDevice().EndFrame();
        PlayerPresentFrame();
    }
}

bool PlayerLoop(bool hostRenders, bool performRendering, PlayerFrameCallback* frameCallback)
{
    if (gInPlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    gInPlayerLoop = true;
    // From the second frame on the script runtime's warm-up routes the
    // console into the engine's log, out of the start-up's way.
    if (gFrameLoopUnderWay)
        RouteConsoleBesideTheFrameLoop();

    if (!hostRenders)
        UpdateMouseInsideWindow();
    const int frameFlag = IsGfxDevice() ? (GetGfxDevice().GetFrameFlag() ? 1 : 0) : 1;
    if (frameFlag == 0)
    {
        if (!hostRenders && gPresentPending)
            PlayerPresentFrame();
        GetGfxDevice().ClearStats();
    }

    gFrameStats.tempAllocatedBytes = GetMemoryManager().GetTempAllocatedBytes();
    TimeManager& time = GetTimeManager();
    time.Update();
    // What the transfers received since the last frame reaches the
    // downloads (and their web streams) here, in order.
    UpdateWebDownloads();
    TavroWebStream::UpdateAllWebStreams();
    // Downloads that managed finalizers let go of.
    ProcessPendingWWWReleases();
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->Update();
    // Renderers no camera saw last frame hear that they became invisible.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->EndFrameVisibility();
    if (RenderBufferManager* buffers = GetRenderBufferManagerPtr())
        buffers->GarbageCollect();
    TextMeshGenerator2::GarbageCollect();
    // Event records of collected managed events, outside every GUI pass.
    ReleasePendingGUIEventRecords();
    Texture2D::UploadPendingTextures();

    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
        input->ProcessInput();
    RunDelayedCalls(kDelayedCallStartOfFrame);

    RunFixedSteps();

    bool textFieldInputBefore = input != nullptr && input->GetTextFieldInput();
    if (GUIManager* gui = GetGUIManagerPtr())
        gui->ProcessQueuedEvents();
    PlayerSendMouseEvents();
    // The navigation step: scripts' Update sees this frame's agent positions.
    if (INavMeshManager* navigation = GetINavMeshManager())
        navigation->Update();

    {
        TimedInto timed(gFrameStats.behaviourUpdate);
        Tavro::GetBehaviourManager().Update();
    }
    RunDelayedCalls(kDelayedCallFramePass);
    // The animation pass (the animators' state pass, the keyframe
    // animations, the animators' output pass), and the curves and events
    // that scripts let go of.
    if (AnimatorManager::ListsExist())
    {
        TimedInto timed(gFrameStats.animation);
        AnimatorManager::PrepareUpdatePass();
    }
    UpdateAnimations();
    if (AnimatorManager::ListsExist())
    {
        TimedInto timed(gFrameStats.animation);
        AnimatorManager::FinishUpdatePass();
    }
    // Native memory of collected managed objects (curves, events, property
    // blocks, gradients, compute buffers).
    ProcessPendingMainThreadReleases();
    // The network manager receives, dispatches and sends its views' states,
    // then the master-server client runs.
    for (int slot : {int(ManagerContext::kNetworkManager), int(ManagerContext::kMasterServerInterface)})
        if (GameManager* manager = dynamic_cast<GameManager*>(GetContextManager(slot)))
            manager->NetworkUpdate();
    // Particle system jobs run from here to the renderer flush.
    Tavro::ParticleSystem::BeginUpdateAll();

    {
        TimedInto timed(gFrameStats.behaviourUpdate);
        Tavro::GetLateBehaviourManager().Update();
    }
    RunDelayedCalls(kDelayedCallFramePass);
    // Playback asked for during the frame starts here; then the 3D upkeep
    // and the kit's own update.
    if (AudioManager* audio = GetAudioManagerPtr())
        audio->Update();
    Tavro::ParticleEmitter::UpdateAllParticleEmitters();

    if (performRendering && IsGfxDevice() && GetGfxDevice().IsDeviceUsable())
    {
        if (GameManager* physics = PhysicsHooks())
            physics->WaitForSimulation();
    }
    // The particle jobs end after the physics wait, then the renderers take
    // their changes.
    Tavro::ParticleSystem::EndUpdateAll();
    FlushPendingRendererUpdates();
    if (frameCallback != nullptr)
        frameCallback->OnFrameStage();
    if (performRendering && IsGfxDevice() && GetGfxDevice().IsDeviceUsable())
    {
        TimedInto timed(gFrameStats.skinning);
        // The cloth scenes step in jobs; skinned cloths write into their
        // renderers' buffers, cloth renderers take the new states.
        if (GameManager* physics = PhysicsHooks())
            physics->PreRender();
        Tavro::SkinnedMeshRenderer::UpdateAllSkinnedMeshes(Tavro::SkinnedMeshRenderer::kSkinNormalPass);
    }
    // Messages that native code queued for the scripts (the purchase
    // bridge's answers and the like), after skinning.
    if (gNativeMessageDelivery != nullptr)
        gNativeMessageDelivery();
    Tavro::GetUpdateManager().Update();
    if (frameCallback != nullptr)
        frameCallback->OnFrameStage();

    if (performRendering)
    {
        if (IsGfxDevice() && GetGfxDevice().IsDeviceUsable())
            BaseVideoTexture::UpdateAll();
        TimedInto timed(gFrameStats.render);
        if (!hostRenders)
        {
            PlayerRenderFrame(false);
            RunDelayedCalls(kDelayedCallEndOfFrame);
            if (IsGfxDevice() && GetGfxDevice().IsInsideFrame())
                GetGfxDevice().EndFrame();
            PlayerFinishFrame(frameFlag);
        }
        else
        {
            RunDelayedCalls(kDelayedCallEndOfFrame);
        }
    }
    // Scene-wide one-frame draws were seen by every camera of this frame.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ClearIntermediateRenderers();
    // Resolution and full-screen requests of this frame's scripts take
    // effect before the next frame.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->Update();
    if (input != nullptr)
    {
        input->EndFrame();
        if (input->GetTextFieldInput() && !textFieldInputBefore)
            input->ResetInputAxes();
    }
    // Glyphs requested from here on count as used in the next frame.
    AdvanceFontUsageFrame();
    // One queued game-service result per frame reaches the scripts, after
    // the frame's input has ended.
    DeliverGameCenterCallbacks();
    if (frameFlag == 1 && IsGfxDevice())
        GetGfxDevice().ClearStats();

    gInPlayerLoop = false;
    gFrameLoopUnderWay = true;
    return true;
}

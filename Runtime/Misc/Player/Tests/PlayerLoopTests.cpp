#include "Runtime/Misc/Player/PlayerLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Deformation/Tests/SkinTestSupport.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Misc/Player/ScreenshotTiles.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Seconds shown to the loop. Frame moves it, and tests that call PlayerLoop with other flags add
// to it directly.
double gClock = 0.0;
double FakeClock()
{
    return gClock;
}

// Redirects the console into a memory buffer for as long as the object lives. open_memstream
// allocates and grows the buffer and brings m_Buffer and m_Size up to date only on a flush or
// close.
class ConsoleText
{
public:
    ConsoleText()
    {
        m_Stream = open_memstream(&m_Buffer, &m_Size);
        SetConsoleStream(m_Stream);
    }
    ~ConsoleText()
    {
        // The console lets go of the stream before it is closed, so nothing writes to a dead
        // stream. The buffer is freed last, because fclose still flushes into it and leaves it to
        // the caller.
        SetConsoleStream(nullptr);
        fclose(m_Stream);
        free(m_Buffer);
    }
    std::string Text()
    {
        fflush(m_Stream);
        // The length is given explicitly, so text that holds a zero byte is not cut short.
        return std::string(m_Buffer, m_Size);
    }

private:
    FILE* m_Stream;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
};

// Notes the fixed steps of the frame at the first callback stage, before the
// frame's present clears the statistics.
class StepCounter : public PlayerFrameCallback
{
public:
    void OnFrameStage() override
    {
        // The callback runs more than once a frame and only the first call records. The flag has
        // to be lowered before each frame, or later frames would add no entry.
        if (!seenThisFrame)
            counts.push_back(GetPlayerFrameStats()->fixedStepCount);
        seenThisFrame = true;
    }
    std::vector<int> counts;
    bool seenThisFrame = false;
};

// Notes the temporary memory the frame found in use.
class TempBytesReader : public PlayerFrameCallback
{
public:
    void OnFrameStage() override
    {
        // Nothing lowers this flag, so one reader serves one frame. The test makes a new one per
        // case and asserts seen before it reads bytes.
        if (!seen)
            bytes = GetPlayerFrameStats()->tempAllocatedBytes;
        seen = true;
    }
    uint64_t bytes = 0;
    bool seen = false;
};

class Reenter : public PlayerFrameCallback
{
public:
    // The inner call passes no callback, so even a loop that let it through would not recurse
    // without end.
    void OnFrameStage() override { PlayerLoop(false, true, nullptr); }
};

// One engine serves the whole suite, while the clock and the time manager are reset for each test.
// Managers made by one test can still be there in the next, so several tests look for an existing
// one before they make their own.
class PlayerLoopTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitializeEngine();
        BuildMessageHandler();
    }
    static void TearDownTestSuite() { CleanupEngine(); }
    void SetUp() override
    {
        // The clock stands at 0 and is installed before ResetTime, so the time manager starts from
        // it. The step counts expected in the tests rest on the fixed step of 0.02 s set here.
        gClock = 0.0;
        SetPlayerFrameClock(FakeClock);
        GetTimeManager().ResetTime();
        GetTimeManager().SetFixedDeltaTime(0.02f);
    }
    // Takes the hand-moved clock out again, so no later test runs on a time that nobody advances.
    void TearDown() override { SetPlayerFrameClock(nullptr); }

    void Frame(double seconds, PlayerFrameCallback* callback)
    {
        // The clock moves before the frame runs, so seconds is the time that frame finds elapsed
        // since the one before. 0.0 runs a frame on an unmoved clock.
        gClock += seconds;
        PlayerLoop(false, true, callback);
    }
};
} // namespace

TEST_F(PlayerLoopTest, FixedStepsFollowTheClockAndCatchUpTheRemainder)
{
    StepCounter counter;
    struct Step
    {
        double seconds;
        int fixedSteps;
    };
    // After the reset the first frame keeps time 0 and runs one fixed step,
    // the second moves time by one default step; then 0.05 s holds two
    // 0.02 s steps with 0.01 s left over, which the next 0.03 s catches up.
    const Step steps[] = {{0.0, 1}, {0.0, 1}, {0.05, 2}, {0.03, 2}, {0.001, 0}, {0.019, 1}};
    // The last two entries show that a remainder outlives a frame without steps. Nothing is left
    // after the 0.03 s; 0.001 s is too short for a step, and 0.019 s more brings the sum to 0.02
    // s, so one step runs.
    for (const Step& step : steps)
    {
        counter.seenThisFrame = false;
        Frame(step.seconds, &counter);
    }
    std::vector<int> expected;
    for (const Step& step : steps)
        expected.push_back(step.fixedSteps);
    // Comparing whole vectors also catches a frame whose callback did not run, since counts would
    // be an entry short.
    EXPECT_EQ(expected, counter.counts);
    // Six entries, six frames: a frame counts even when it holds no fixed step.
    EXPECT_EQ(6, GetTimeManager().GetFrameCount());
}

// Each frame asks how much of the main thread's temporary memory is in use.
TEST_F(PlayerLoopTest, EachFrameNotesTheTemporaryMemoryInUse)
{
    // The engine may already hold temporary memory, so the expected values are relative to this
    // reading, which has to come before the allocation.
    const size_t base = GetMemoryManager().GetTempAllocatedBytes();
    void* held = MemAllocate(3000, kMemTempAlloc, __FILE__, __LINE__);
    ASSERT_NE(nullptr, held);
    // The cases share held and depend on their order. The first frame finds base + 3000; the
    // second case frees the block before its frame and finds base again. With the rows swapped the
    // block would be gone too early.
    struct Case
    {
        bool holding;
        uint64_t bytes;
    } cases[] = {{true, base + 3000}, {false, base}};
    for (const Case& c : cases)
    {
        if (!c.holding)
            MemFree(held, kMemTempAlloc);
        TempBytesReader reader;
        Frame(0.02, &reader);
        ASSERT_TRUE(reader.seen);
        EXPECT_EQ(c.bytes, reader.bytes) << c.holding;
    }
}

TEST_F(PlayerLoopTest, ARecursiveCallIsRefusedAndTheRunningFrameGoesOn)
{
    Reenter reenter;
    ConsoleText console;
    Frame(0.02, &reenter);
    std::string text = console.Text();
    size_t first = text.find("PlayerLoop called recursively!");
    ASSERT_NE(std::string::npos, first);
    // Once per attempt: the callback runs twice in a frame.
    EXPECT_NE(std::string::npos, text.find("PlayerLoop called recursively!", first + 1));
    // Refused calls are not counted: one outer frame with two attempts leaves the count at 1.
    EXPECT_EQ(1, GetTimeManager().GetFrameCount());
    // The refusal left no frame half open.
    Frame(0.02, nullptr);
    EXPECT_EQ(2, GetTimeManager().GetFrameCount());
}

TEST_F(PlayerLoopTest, EachFrameCollectsTemporaryRenderBuffers)
{
    // The engine made the pool at start-up; a buffer released now is freed
    // by the frames, after fifteen of them.
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    ASSERT_NE(nullptr, buffers);
    // The pool needs a device and the render-to-texture capability to hand out a texture. The test
    // does not delete the device itself; DestroyGfxDevice ends it.
    GfxDeviceRecording* device = new GfxDeviceRecording();
    SetGfxDevice(device);
    DeviceCaps.hasRenderToTexture = true;
    RenderTexture* texture = buffers->GetTempBuffer(64, 64, 0, kRTFormatARGB32, 0, 1);
    ASSERT_NE(nullptr, texture);
    // Keeps the ID and not the pointer, because the texture is expected to be freed and only an ID
    // can still be looked up then.
    const InstanceID id = texture->GetInstanceID();
    buffers->ReleaseTempBuffer(texture);
    // Checks the limit from both sides: after kFramesBeforeRelease frames the buffer still exists,
    // and one frame more frees it.
    for (int frame = 0; frame < RenderBufferManager::kFramesBeforeRelease; ++frame)
        Frame(0.02, nullptr);
    EXPECT_NE(nullptr, LookUpObjectInIDMap(id));
    Frame(0.02, nullptr);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(id));
    DestroyGfxDevice();
}

// Text layouts are purged once unused for six frames; the frame's GUI steps
// run on the engine's GUI manager.
TEST_F(PlayerLoopTest, EachFrameDropsTextLayoutsUnusedForSixFrames)
{
    ASSERT_NE(nullptr, GetGUIManagerPtr()) << "made at engine start-up";
    // Layouts left by earlier tests would be counted too, so the cache is emptied first.
    TextMeshGenerator2::FlushAll();
    const UInt16 text[] = {'o', 'k'};
    UTF16Text value(text, 2);
    auto lookUp = [&]() { TextMeshGenerator2::Get(value, nullptr, 0, 0, 0, 16, 1, false, true, 0, 0); };
    // The second, identical request has to find the entry of the first, which is why the count
    // below is 1 and not 2.
    lookUp();
    lookUp();
    // Five frames leave the layout cached and the sixth drops it. A lookup in between would count
    // as a use and put off the purge.
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.02, nullptr);
    EXPECT_EQ(1u, TextMeshGenerator2::GetCachedCount());
    Frame(0.02, nullptr);
    EXPECT_EQ(0u, TextMeshGenerator2::GetCachedCount());
}

// At the start of each frame it renders itself, the loop tells the screen
// manager whether the pointer lies over the window, edges included.
TEST_F(PlayerLoopTest, TheMouseInsideFlagFollowsThePointer)
{
    InitScreenManager();
    GetScreenManager().SetWindowSize(100, 50);
    // Fills the slot only when it is empty, so a manager that is already there stays in use.
    if (GetInputManagerPtr() == nullptr)
        SetContextManager(ManagerContext::kInputManager, CreateDefaultManager(kInputManagerClassID));
    struct Case
    {
        float x, y;
        bool inside;
    };
    // In a window of 100 by 50 the corners (0, 0) and (100, 50) are inside, while 101 and 51 lie
    // one beyond. The -0.5 shows that fractions count: cut to an integer it would become 0 and
    // pass as inside.
    const Case cases[] = {{50, 25, true}, {0, 0, true},     {100, 50, true},  {-1, 10, false},
                          {10, 51, false}, {101, 0, false}, {20, -0.5f, false}};
    for (const Case& c : cases)
    {
        // The flag starts as the opposite of the expected value, so a frame that does not write it
        // fails the check.
        GetScreenManager().SetMouseInsideWindow(!c.inside);
        GetInputManager().SetMousePosition(Vector2f(c.x, c.y));
        Frame(0.02, nullptr);
        EXPECT_EQ(c.inside, GetScreenManager().GetMouseInsideWindow()) << c.x << "," << c.y;
    }
    ReleaseScreenManager();
}

// A paused player has no pointer over it: the pause clears the screen's
// mouse-inside flag, and the pause state goes back to running on resume.
TEST_F(PlayerLoopTest, PausingThePlayerTakesThePointerOffTheScreen)
{
    InitScreenManager();
    // Remembers who made the manager, so that the end of the test destroys only one made here.
    bool madeBuildSettings = GetBuildSettingsPtr() == nullptr;
    if (madeBuildSettings)
        SetContextManager(ManagerContext::kBuildSettings, CreateDefaultManager(kBuildSettingsClassID));
    // Raised first, because a false after the pause would otherwise prove nothing.
    GetScreenManager().SetMouseInsideWindow(true);
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    EXPECT_FALSE(GetScreenManager().GetMouseInsideWindow());
    SetPlayerPause(kPlayerRunning);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    // Sound pauses for every state but running, the stored-only one too.
    const bool madeAudio = GetAudioManagerPtr() == nullptr;
    if (madeAudio)
        SetContextManager(ManagerContext::kAudioManager, CreateDefaultManager(kAudioManagerClassID));
    if (AudioManager* audio = GetAudioManagerPtr())
    {
        // Neighbouring rows expect opposite values, so a pause call that did not reach the audio
        // manager would fail at the next row.
        const struct
        {
            int state;
            bool paused;
        } steps[] = {{kPlayerPausing, true}, {kPlayerRunning, false}, {kPlayerPaused, true}, {kPlayerRunning, false}};
        for (const auto& step : steps)
        {
            SetPlayerPause(step.state);
            EXPECT_EQ(step.paused, audio->GetPause()) << step.state;
        }
    }
    else
        ADD_FAILURE() << "no audio manager";
    if (madeAudio)
        Object::DestroyAndFree(GetContextManager(ManagerContext::kAudioManager));
    if (madeBuildSettings)
    {
        Object::DestroyAndFree(GetContextManager(ManagerContext::kBuildSettings));
        SetContextManager(ManagerContext::kBuildSettings, nullptr);
    }
    ReleaseScreenManager();
}

// The engine's start-up installs the colour-space query: linear rendering
// is granted only with a device that reads and writes sRGB.
TEST_F(PlayerLoopTest, TheActiveColourSpaceFollowsTheDevice)
{
    // The settings object is used directly and does not go into the manager slot. The dynamic_cast
    // gives null for an object of another type, which the assertion catches.
    PlayerSettings* settings = dynamic_cast<PlayerSettings*>(CreateDefaultManager(kPlayerSettingsClassID));
    ASSERT_NE(nullptr, settings);
    settings->m_ActiveColorSpace = 1;
    // The capabilities are shared by the whole process, so the old value is put back at the end.
    bool saved = DeviceCaps.hasSRGBReadWrite;
    DeviceCaps.hasSRGBReadWrite = true;
    EXPECT_EQ(0, settings->GetValidatedColorSpace()) << "no device";
    SetGfxDevice(new GfxDeviceRecording());
    // Set again after the device is installed, so whatever the installation leaves in the
    // capabilities does not decide the result.
    DeviceCaps.hasSRGBReadWrite = true;
    EXPECT_EQ(1, settings->GetValidatedColorSpace());
    DeviceCaps.hasSRGBReadWrite = false;
    EXPECT_EQ(0, settings->GetValidatedColorSpace());
    // The wish stays 1 while the validated answer falls to 0, so validation does not write back
    // into the setting.
    EXPECT_EQ(1, settings->GetDesiredColorSpace());
    DestroyGfxDevice();
    DeviceCaps.hasSRGBReadWrite = saved;
    DestroyObjectImmediate(settings, true);
}

// The preload decides the colour space before any device exists; the
// graphics start-up decides it again for the device it then has.
TEST_F(PlayerLoopTest, TheGraphicsStartUpStoresTheDevicesColourSpace)
{
    PlayerSettings* settings = dynamic_cast<PlayerSettings*>(CreateDefaultManager(kPlayerSettingsClassID));
    ASSERT_NE(nullptr, settings);
    Object* previous = GetContextManager(ManagerContext::kPlayerSettings);
    SetContextManager(ManagerContext::kPlayerSettings, settings);
    bool saved = DeviceCaps.hasSRGBReadWrite;
    // Only the first row ends in 1: linear is configured, a device exists, and it can do sRGB.
    // Each of the other rows takes away exactly one of these three conditions.
    struct Case
    {
        int configured;
        bool device, linearDevice;
        int active;
    } cases[] = {{1, true, true, 1}, {1, true, false, 0}, {0, true, true, 0}, {1, false, true, 0}};
    for (const Case& c : cases)
    {
        settings->m_ActiveColorSpace = c.configured;
        // Back to undecided, so each case shows what OnAwake decides and not what the case before
        // it stored.
        SetActiveColorSpace(kActiveColorSpaceUndecided);
        settings->OnAwake(1);
        EXPECT_EQ(0, GetActiveColorSpace()) << "decided at preload, without a device";
        if (c.device)
            SetGfxDevice(new GfxDeviceRecording());
        // In the last row the capability is on although there is no device, so the missing device
        // alone has to lead to 0.
        DeviceCaps.hasSRGBReadWrite = c.linearDevice;
        StoreDeviceColorSpace();
        EXPECT_EQ(c.active, GetActiveColorSpace()) << c.configured << c.device << c.linearDevice;
        // Runs in each case, so the next one goes through its preload without a device again.
        DestroyGfxDevice();
    }
    DeviceCaps.hasSRGBReadWrite = saved;
    SetActiveColorSpace(kActiveColorSpaceUndecided);
    // The old manager returns to the slot before the one made here is destroyed, so the slot does
    // not point at freed memory.
    SetContextManager(ManagerContext::kPlayerSettings, previous);
    DestroyObjectImmediate(settings, true);
}

// The cursor the scripts set is kept until the engine shuts down, which
// clears it with everything else.
TEST(PlayerPersistentManager, ReadsEachFileThroughTwoCacheBlocks)
{
    std::unique_ptr<PersistentManager> manager(CreatePlayerPersistentManager());
    ASSERT_NE(nullptr, manager.get());
    EXPECT_EQ(2, manager->GetMaxCacheBlocks());
}

// The navigation and terrain modules fill their slots when the engine starts
// and empty them at its clean-up; the colour space waits for the graphics.
TEST(PlayerModules, StartUpFillsTheModuleSlots)
{
    // The slots must be empty at first, or the checks after the start could be met by an earlier
    // engine. This needs every earlier start in the process to have been cleaned up.
    ASSERT_EQ(nullptr, GetINavMeshManager());
    ASSERT_EQ(nullptr, GetITerrainManager());
    InitializeEngine();
    // The cast gives null both for an empty slot and for an object of another type, so one check
    // covers the two.
    EXPECT_NE(nullptr, dynamic_cast<NavMeshManager*>(GetINavMeshManager()));
    EXPECT_NE(nullptr, dynamic_cast<TerrainManager*>(GetITerrainManager()));
    EXPECT_EQ(kActiveColorSpaceUndecided, GetActiveColorSpace());
    CleanupEngine();
    EXPECT_EQ(nullptr, GetINavMeshManager());
    EXPECT_EQ(nullptr, GetITerrainManager());
}

// The engine's start-up registers every class of the player once, with its
// parent and whether it has a factory. The device's camera texture (158) is
// added by the programs themselves (the shell and the desktop player).
TEST(PlayerClassRegistry, StartUpRegistersThePlayersClasses)
{
    // These are flags, joined with | in the table and compared as a whole, so an extra callback
    // fails just as a missing one does.
    const int kI = Object::kClassInitializeCallback;
    const int kP = Object::kClassPostInitializeCallback;
    const int kC = Object::kClassCleanupCallback;
    // The parent column holds the direct base and links the rows into a tree: SkinnedMeshRenderer
    // 137 leads to Renderer 25, Component 2, EditorExtension 18 and Object 0. The rows are sorted
    // by ID. A class added to the engine's start-up needs a row here, or the size check at the end
    // fails.
    struct Row
    {
        ClassID id;
        const char* name;
        ClassID parent; // -1: none
        bool isAbstract;
        int callbacks; // besides the register callback
    } rows[] = {
        {0, "Object", -1, true, 0},
        {1, "GameObject", 18, false, 0},
        {2, "Component", 18, false, 0},
        {3, "LevelGameManager", 9, true, 0},
        {4, "Transform", 2, false, 0},
        {5, "TimeManager", 6, false, 0},
        {6, "GlobalGameManager", 9, true, 0},
        {8, "Behaviour", 2, true, kI | kC},
        {9, "GameManager", 0, true, 0},
        {11, "AudioManager", 6, false, kI | kC},
        {12, "ParticleAnimator", 2, false, 0},
        {13, "InputManager", 6, false, 0},
        {15, "EllipsoidParticleEmitter", 88, false, 0},
        {17, "Pipeline", 2, false, 0},
        {18, "EditorExtension", 0, false, 0},
        {20, "Camera", 8, false, kI | kC},
        {21, "Material", 130, false, 0},
        {23, "MeshRenderer", 25, false, kI | kC},
        {25, "Renderer", 2, true, kI | kC},
        {26, "ParticleRenderer", 25, false, 0},
        {27, "Texture", 130, true, 0},
        {28, "Texture2D", 27, false, 0},
        {29, "SceneSettings", 3, false, kI | kC},
        {30, "RenderManager", 6, false, 0},
        {33, "MeshFilter", 2, false, kI | kC},
        {41, "OcclusionPortal", 2, false, 0},
        {43, "Mesh", 130, false, 0},
        {45, "Skybox", 8, false, 0},
        {47, "QualitySettings", 6, false, kI | kC},
        {48, "Shader", 49, false, 0},
        {49, "TextAsset", 130, false, 0},
        {52, "NotificationManager", 6, false, 0},
        {54, "Rigidbody", 2, false, kI | kC},
        {55, "PhysicsManager", 6, false, kI | kC},
        {56, "Collider", 2, true, kI | kC},
        {57, "Joint", 2, true, 0},
        {59, "HingeJoint", 57, false, 0},
        {64, "MeshCollider", 56, false, kI | kC},
        {65, "BoxCollider", 56, false, 0},
        {71, "AnimationManager", 6, false, 0},
        {72, "ComputeShader", 130, false, 0},
        {74, "AnimationClip", 207, false, kI | kC},
        {75, "ConstantForce", 8, false, 0},
        {76, "WorldParticleCollider", 2, false, 0},
        {78, "TagManager", 6, false, 0},
        {81, "AudioListener", 180, false, kI | kC},
        {82, "AudioSource", 180, false, kI | kC},
        {83, "AudioClip", 130, false, kI | kC},
        {84, "RenderTexture", 27, false, 0},
        {87, "MeshParticleEmitter", 88, false, 0},
        {88, "ParticleEmitter", 2, true, 0},
        {89, "Cubemap", 28, false, 0},
        {90, "Avatar", 130, false, 0},
        {91, "AnimatorController", 130, false, kI | kC},
        {92, "GUILayer", 8, false, kI | kC},
        {94, "ScriptMapper", 6, false, 0},
        {95, "Animator", 8, false, kI | kC},
        {96, "TrailRenderer", 25, false, kI | kC},
        {98, "DelayedCallManager", 6, false, 0},
        {102, "TextMesh", 2, false, kI | kC},
        {104, "RenderSettings", 3, false, kI | kP | kC},
        {108, "Light", 8, false, kI | kC},
        {109, "CGProgram", 49, false, 0},
        {111, "Animation", 8, false, kI | kC},
        {114, "MonoBehaviour", 8, false, kI | kC},
        {115, "MonoScript", 49, false, 0},
        {116, "MonoManager", 6, false, 0},
        {117, "Texture3D", 27, false, 0},
        {119, "Projector", 8, false, kI | kC},
        {120, "LineRenderer", 25, false, kI | kC},
        {121, "Flare", 130, false, 0},
        {122, "Halo", 8, false, kI | kC},
        {123, "LensFlare", 8, false, kI | kC},
        {124, "FlareLayer", 8, false, 0},
        {125, "HaloLayer", 8, false, 0},
        {126, "NavMeshLayers", 6, false, 0},
        {127, "HaloManager", 3, false, 0},
        {128, "Font", 130, false, kI | kC},
        {129, "PlayerSettings", 6, false, kI | kP | kC},
        {130, "NamedObject", 18, true, 0},
        {131, "GUITexture", 133, false, kI | kC},
        {132, "GUIText", 133, false, 0},
        {133, "GUIElement", 8, true, 0},
        {134, "PhysicMaterial", 130, false, kI | kC},
        {135, "SphereCollider", 56, false, 0},
        {136, "CapsuleCollider", 56, false, 0},
        {137, "SkinnedMeshRenderer", 25, false, kI | kC},
        {138, "FixedJoint", 57, false, 0},
        {140, "RaycastCollider", 56, false, kI | kC},
        {141, "BuildSettings", 6, false, 0},
        {142, "AssetBundle", 130, false, 0},
        {143, "CharacterController", 56, false, kI | kC},
        {144, "CharacterJoint", 57, false, 0},
        {145, "SpringJoint", 57, false, 0},
        {146, "WheelCollider", 56, false, kI | kC},
        {147, "ResourceManager", 6, false, 0},
        {148, "NetworkView", 8, false, kI | kC},
        {149, "NetworkManager", 6, false, kI | kC},
        {150, "PreloadData", 130, false, 0},
        {153, "ConfigurableJoint", 57, false, kI | kC},
        {154, "TerrainCollider", 56, false, kI | kC},
        {155, "MasterServerInterface", 6, false, 0},
        {156, "TerrainData", 130, false, kI | kC},
        {157, "LightmapSettings", 3, false, 0},
        {158, "WebCamTexture", 27, false, 0},
        {160, "InteractiveCloth", 183, false, 0},
        {161, "ClothRenderer", 25, false, 0},
        {163, "SkinnedCloth", 183, false, 0},
        {164, "AudioReverbFilter", 181, false, 0},
        {165, "AudioHighPassFilter", 181, false, 0},
        {166, "AudioChorusFilter", 181, false, 0},
        {167, "AudioReverbZone", 8, false, 0},
        {168, "AudioEchoFilter", 181, false, 0},
        {169, "AudioLowPassFilter", 181, false, 0},
        {170, "AudioDistortionFilter", 181, false, 0},
        {180, "AudioBehaviour", 8, true, 0},
        {181, "AudioFilter", 8, true, 0},
        {182, "WindZone", 8, false, 0},
        {183, "Cloth", 8, true, 0},
        {184, "SubstanceArchive", 130, false, kI | kC},
        {185, "ProceduralMaterial", 21, false, 0},
        {186, "ProceduralTexture", 27, false, 0},
        {191, "OffMeshLink", 2, false, 0},
        {192, "OcclusionArea", 2, false, kI | kC},
        {193, "Tree", 2, false, kI | kC},
        {194, "NavMesh", 130, false, 0},
        {195, "NavMeshAgent", 8, false, kI | kC},
        {196, "NavMeshSettings", 3, false, kI | kC},
        {197, "LightProbes", 130, false, kI | kC},
        {198, "ParticleSystem", 2, false, kI | kC},
        {199, "ParticleSystemRenderer", 25, false, 0},
        {205, "LODGroup", 2, false, kI | kC},
        {207, "Motion", 130, true, 0},
        {208, "NavMeshObstacle", 8, false, kI | kC},
        {220, "LightProbeGroup", 8, false, 0},
    };
    InitializeEngine();
    // Counts only the rows that are checked, because the one skipped below is not in the class map
    // after the engine's own start-up.
    size_t expected = 0;
    for (const Row& row : rows)
    {
        if (row.id == 158)
            continue;
        ++expected;
        const ObjectClassInfo* info = Object::ClassIDToClassInfo(row.id);
        ASSERT_NE(nullptr, info) << row.id << " " << row.name;
        EXPECT_EQ(row.name, info->className) << row.id;
        // A class without a parent is read as -1, which only the row of Object expects.
        EXPECT_EQ(row.parent, info->parent != nullptr ? info->parent->classID : -1) << row.id << " " << row.name;
        EXPECT_EQ(row.isAbstract, info->isAbstract) << row.id << " " << row.name;
        // The same column is checked twice, since a class here is abstract exactly when it has no
        // factory.
        EXPECT_EQ(row.isAbstract, info->factory == nullptr) << row.id << " " << row.name;
        EXPECT_EQ(row.id, Object::ClassNameToClassID(row.name));
        EXPECT_EQ(row.callbacks, Object::GetClassCallbackKinds(row.id)) << row.id << " " << row.name;
    }
    // Closes the table from the other side: a registered class without a row makes the map larger
    // than the count.
    EXPECT_EQ(expected, Object::GetClassMap().size());
    // The two values differ by one. The highest ID in the table is 220, and the maximum lies one
    // past it.
    EXPECT_EQ(221, Object::GetMaximumClassID());
    EXPECT_EQ(220, Object::GetHighestRegisteredClassID());
    CleanupEngine();
}

// The global managers come out of "mainData" in slot order, the audio
// manager's slot among them; a data set without them gets fresh managers,
// made in that order, so their run-time instance IDs fall slot by slot.
TEST(PlayerGlobalManagers, LoadInSlotOrder)
{
    InitializeEngine();
    {
        // The inner scope keeps the persistent manager alive until CleanupEngine has returned;
        // only then does the unique_ptr destroy it.
        std::unique_ptr<PersistentManager> persistent(CreatePlayerPersistentManager());
        std::string error;
        // No such file exists, so the managers are made afresh. That is a normal case and not a
        // failure, so no error text is expected.
        PlayerLoadGlobalManagers(error, "/nonexistent data folder/mainData");
        EXPECT_EQ("", error);
        // Objects made at run time get negative IDs that count down. Starting from 0, each manager
        // must therefore have a smaller ID than the one in the filled slot before it, and the
        // first must lie below 0.
        InstanceID previous = 0;
        int previousSlot = -1;
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; slot++)
        {
            Object* manager = GetContextManager(slot);
            // A slot with class ID -1 has no class to make a manager from and is passed over.
            // previousSlot then still names the last filled slot for the failure message.
            if (GetContextManagerClassID(slot) == -1)
                continue;
            ASSERT_NE(nullptr, manager) << slot;
            EXPECT_LT(manager->GetInstanceID(), previous) << "slot " << slot << " after slot " << previousSlot;
            previous = manager->GetInstanceID();
            previousSlot = slot;
        }
        EXPECT_NE(nullptr, GetContextManager(ManagerContext::kAudioManager));
        CleanupEngine();
    }
}

// The clean-up frees the list of message constants; the next start in the
// same process lists and numbers the built-in messages again.
TEST(PlayerMessages, TheCleanUpFreesTheMessageListAndALaterStartHasTheMessagesAgain)
{
    InitializeEngine();
    ASSERT_TRUE(MessageIdentifier::RegisteredMessagesListExists());
    // A copy, because the clean-up frees the list itself. Its entries are pointers to the message
    // constants, so the later comparison asks for the same constants in the same order.
    const std::vector<MessageIdentifier*> first = MessageIdentifier::GetRegisteredMessages();
    const int levelLoaded = kLevelWasLoaded.messageID;
    ASSERT_GE(levelLoaded, 0);
    CleanupEngine();
    EXPECT_FALSE(MessageIdentifier::RegisteredMessagesListExists());

    InitializeEngine();
    EXPECT_EQ(first, MessageIdentifier::GetRegisteredMessages());
    EXPECT_EQ(levelLoaded, kLevelWasLoaded.messageID);
    // Checks the handler's lookup by name as well, since the constant could carry the right number
    // while the name led elsewhere.
    EXPECT_EQ(levelLoaded, GetMessageHandler().MessageNameToIndex("OnLevelWasLoaded"));
    CleanupEngine();
}

namespace PlayerStartUpTest
{
// Registers its handler from its post-initialize callback, the last of the
// classes' start-up callbacks.
class PostInitializeListener : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(PostInitializeListener, Component)
public:
    PostInitializeListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    // Empty, because the test asks only whether a callback is registered and does not send the
    // message.
    static void OnLevelLoaded(void*, int, MessageData&) {}
    static void PostInitializeClass()
    {
        // Registers for the class's own ID, so 215 has to match IMPLEMENT_CLASS and the lookup in
        // the test.
        RegisterMessageCallback(ClassID(215), kLevelWasLoaded, OnLevelLoaded, kMessageParameterInt);
    }
};
IMPLEMENT_CLASS(PostInitializeListener, 215)

void RegisterPostInitializeListener()
{
    // After the register callback, only the post-initialize place is filled; the last place, the
    // clean-up callback, stays null.
    Object::RegisterClassCallbacks(215, PostInitializeListener::RegisterClass, nullptr,
                                   PostInitializeListener::PostInitializeClass, nullptr);
}
} // namespace PlayerStartUpTest

using namespace PlayerStartUpTest;

// The start-up without graphics numbers the messages but makes no job
// scheduler and builds no message handler. The graphics start-up makes the
// scheduler, which lives until the clean-up, and builds the handler once the
// classes' post-initialize callbacks have registered theirs.
TEST(PlayerGraphicsStartUp, MakesTheJobSchedulerAndBuildsTheMessageHandler)
{
    AddClassRegistrationArea(RegisterPostInitializeListener);
    // A scheduler left over from an earlier test would make the null check after the start fail
    // for an unrelated reason.
    DestroyJobScheduler();
    InitializeEngine();
    EXPECT_EQ(nullptr, GetJobSchedulerPtr());
    // With the message already numbered, the missing callback in the next check can only come from
    // the handler not being built, and not from an invalid index.
    ASSERT_GE(kTransformChanged.messageID, 0);
    EXPECT_FALSE(GetMessageHandler().HasMessageCallback(kLensFlareClassID, kTransformChanged.messageID));
    {
        std::unique_ptr<PersistentManager> persistent(CreatePlayerPersistentManager());
        ASSERT_TRUE(InitializeEngineGraphics());
        EXPECT_NE(nullptr, GetJobSchedulerPtr());
        EXPECT_TRUE(GetMessageHandler().HasMessageCallback(kLensFlareClassID, kTransformChanged.messageID));
        // This callback exists only once the post-initialize callbacks have run, so finding it
        // proves that the handler was built after them.
        EXPECT_TRUE(GetMessageHandler().HasMessageCallback(215, kLevelWasLoaded.messageID));
        CleanupEngine();
    }
    EXPECT_EQ(nullptr, GetJobSchedulerPtr());
}

namespace PlayerCleanUpTest
{
// What the engine's clean-up still has when the scene's game objects go and
// when the classes' clean-up callbacks run.
struct CleanUpSight
{
    // The flags start as false, so a hook that is not called looks like a manager that is already
    // gone, and the test fails in both cases.
    bool guiManagerWithTheScene = false;
    bool bufferManagerWithTheScene = false;
    bool heldBufferWithTheScene = false;
    bool bufferManagerAtTheClassCleanUp = false;
    bool cursorAtTheClassCleanUp = false;
};
// Global, because the class clean-up callback is static and the watcher no longer exists when the
// test reads the results.
CleanUpSight gCleanUpSight;

class CleanUpWatcher : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(CleanUpWatcher, Component)
public:
    CleanUpWatcher(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    void WillDestroyComponent() override
    {
        // Runs while the scene's objects are being destroyed. The buffer is looked up by its ID,
        // so one that was freed too early gives null instead of an access to dead memory.
        gCleanUpSight.guiManagerWithTheScene = GetGUIManagerPtr() != nullptr;
        gCleanUpSight.bufferManagerWithTheScene = GetRenderBufferManagerPtr() != nullptr;
        gCleanUpSight.heldBufferWithTheScene = LookUpObjectInIDMap(heldBuffer) != nullptr;
    }
    static void CleanupClass()
    {
        // Runs with the classes' clean-up, after the scene has gone. A texture ID of 0 stands for
        // no cursor.
        gCleanUpSight.bufferManagerAtTheClassCleanUp = GetRenderBufferManagerPtr() != nullptr;
        gCleanUpSight.cursorAtTheClassCleanUp = GetCurrentCursor().texture != 0;
    }
    InstanceID heldBuffer = 0;
};
IMPLEMENT_CLASS(CleanUpWatcher, 216)

void RegisterCleanUpWatcher()
{
    Object::RegisterClassCallbacks(216, CleanUpWatcher::RegisterClass, nullptr, nullptr, CleanUpWatcher::CleanupClass);
}
} // namespace PlayerCleanUpTest

using namespace PlayerCleanUpTest;

// The engine's clean-up destroys the scene while the render buffer manager
// and the GUI manager are there and the scene's temporary buffers live, and
// frees the two managers and the cursor's records after the classes' own
// clean-up.
TEST(PlayerCleanUp, TheSceneGoesBeforeTheManagersItReachesAndTheClassesBeforeTheCursor)
{
    AddClassRegistrationArea(RegisterCleanUpWatcher);
    InitializeEngine();
    BuildMessageHandler();
    InitializeGUIManager();
    GfxDeviceRecording* device = new GfxDeviceRecording();
    SetGfxDevice(device);
    DeviceCaps.hasRenderToTexture = true;
    Texture2D* cursor = Object::Produce<Texture2D>();
    cursor->Reset();
    SetCursor(cursor, 1.0f, 1.0f);
    const char* const components[] = {"Transform", nullptr};
    Tavro::GameObject* go = CreateGameObjectWithComponents("Watched", components);
    CleanUpWatcher* watcher = Object::Produce<CleanUpWatcher>();
    go->AddComponentInternal(watcher);
    // Taken and not released, so the buffer is still in use when the clean-up reaches the scene.
    RenderTexture* buffer = GetRenderBufferManager().GetTempBuffer(16, 16, 0, kRTFormatARGB32, 0, 1);
    ASSERT_NE(nullptr, buffer);
    watcher->heldBuffer = buffer->GetInstanceID();
    // Cleared just before the clean-up, so only hooks called by CleanupEngine can raise a flag.
    gCleanUpSight = CleanUpSight();

    CleanupEngine();
    // The device goes after the engine, so the render buffers are freed while a device is still
    // there.
    DestroyGfxDevice();
    EXPECT_TRUE(gCleanUpSight.guiManagerWithTheScene);
    EXPECT_TRUE(gCleanUpSight.bufferManagerWithTheScene);
    EXPECT_TRUE(gCleanUpSight.heldBufferWithTheScene);
    EXPECT_TRUE(gCleanUpSight.bufferManagerAtTheClassCleanUp);
    EXPECT_TRUE(gCleanUpSight.cursorAtTheClassCleanUp);
    // Together with the flags above, this places the end of both managers and of the cursor
    // between the classes' clean-up and the return of CleanupEngine.
    EXPECT_EQ(nullptr, GetGUIManagerPtr());
    EXPECT_EQ(nullptr, GetRenderBufferManagerPtr());
    EXPECT_EQ(0, GetCurrentCursor().texture);
}

TEST(PlayerCursor, TheEngineShutDownClearsTheCursor)
{
    InitializeEngine();
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    SetCursor(texture, 2.0f, 3.0f);
    // The cursor record holds the texture's instance ID and not a pointer, so a cleared cursor
    // reads as 0.
    EXPECT_EQ(texture->GetInstanceID(), GetCurrentCursor().texture);
    // Drawn every frame through the installed services; there is no GUI
    // drawing yet, so nothing reaches the device.
    PlayerRenderFrame(false);
    CleanupEngine();
    EXPECT_EQ(0, GetCurrentCursor().texture);
    EXPECT_EQ(0.0f, GetCurrentCursor().hotSpotX);
}

namespace
{
// A device whose frame reads back as grey pixels.
class GreyCaptureDevice : public GfxDeviceRecording
{
public:
    bool CaptureScreenshot(int, int, int width, int height, uint8_t* rgba) override
    {
        // Four bytes a pixel. The factors are widened to size_t before they are multiplied, so a
        // large image does not overflow int.
        std::fill(rgba, rgba + size_t(width) * size_t(height) * 4, uint8_t(128));
        return true;
    }
};
} // namespace

// The engine's clean-up does not return while a screenshot is still being
// written. The file is a pipe nobody reads yet, so the writer stays blocked
// until the reader below opens it, well after the clean-up began.
TEST(PlayerScreenshot, TheEngineCleanUpWaitsForTheScreenshotBeingWritten)
{
    // mkdtemp replaces the X characters in place, so the template has to be a writable array.
    char folder[] = "/tmp/tavro-shot-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string path = std::string(folder) + "/shot.png";
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));

    InitializeEngine();
    SetGfxDevice(new GreyCaptureDevice());
    // A fixed square of 4 by 4 pixels keeps the picture tiny and makes it independent of any
    // window.
    SetScreenshotRectFunction([](int out[4]) {
        out[0] = out[1] = 0;
        out[2] = out[3] = 4;
    });
    QueueScreenshotAtPath(path, 1);
    // Takes the queued screenshot while the device is still installed. After this only the writing
    // is left, so the device can go before the clean-up.
    UpdateCaptureScreenshot();
    SetScreenshotRectFunction(nullptr);

    // The flags are touched by both threads and are therefore atomic. The string needs no such
    // care, because the main thread reads it only after the join.
    std::atomic<bool> cleanedUp(false);
    std::atomic<bool> cleanedUpBeforeTheRead(false);
    std::string written;
    std::thread reader([&]() {
        // Gives the clean-up 200 ms in which it could return too early. If it does not wait for
        // the writer, cleanedUp is already true when this thread wakes.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Sampled before the pipe is opened: opening it releases the blocked writer, and from then
        // on the clean-up may rightly finish.
        cleanedUpBeforeTheRead = cleanedUp.load();
        FILE* file = fopen(path.c_str(), "rb");
        if (file == nullptr)
            return;
        char buffer[4096];
        size_t n;
        // fread returns 0 once the writer has closed its end, so the loop collects the whole file.
        while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
            written.append(buffer, n);
        fclose(file);
    });
    DestroyGfxDevice();
    CleanupEngine();
    cleanedUp = true;
    reader.join();
    WaitForScreenshotWriter();

    EXPECT_FALSE(cleanedUpBeforeTheRead);
    // Compares the first four bytes of the PNG signature. The escape \x89 ends before the P, since
    // P is no hexadecimal digit.
    EXPECT_EQ(std::string("\x89PNG", 4), written.substr(0, 4));
    // rmdir removes only an empty folder, so the pipe has to go first.
    unlink(path.c_str());
    rmdir(folder);
}

namespace
{
// Notes on the recording device's log where the frame reaches it.
class StageRecorder : public PlayerFrameCallback
{
public:
    // Keeps a reference, so the device must outlive the recorder. The tests hold recorders in an
    // inner scope that closes before DestroyGfxDevice.
    explicit StageRecorder(GfxDeviceRecording& device) : m_Device(device) {}
    void OnFrameStage() override { m_Device.log.push_back("frame callback"); }

private:
    GfxDeviceRecording& m_Device;
};

class RecordingVideoTexture : public BaseVideoTexture
{
public:
    explicit RecordingVideoTexture(GfxDeviceRecording& device)
        : BaseVideoTexture(kMemTexture, kCreateOnMainThread), m_Device(device)
    {
    }
    void Update() override { m_Device.log.push_back("video update"); }

private:
    GfxDeviceRecording& m_Device;
};
} // namespace

TEST_F(PlayerLoopTest, VideoTexturesUpdateAfterTheSecondCallbackAndBeforeRendering)
{
    GfxDeviceRecording* device = new GfxDeviceRecording();
    SetGfxDevice(device);
    {
        StageRecorder recorder(*device);
        RecordingVideoTexture video(*device);
        // The texture has to be playing for the frame to update it. The log is cleared afterwards,
        // so entries from the set-up do not count.
        video.Play();
        device->log.clear();
        Frame(0.02, &recorder);
        std::vector<std::string> order;
        // The device logs other calls as well. Keeping only the entries that matter here means
        // unrelated device work does not break the comparison.
        for (const std::string& entry : device->log)
            if (entry == "frame callback" || entry == "video update" || entry == "BeginFrame" || entry == "EndFrame")
                order.push_back(entry);
        const std::vector<std::string> expected = {"frame callback", "frame callback", "video update", "BeginFrame",
                                                   "EndFrame"};
        EXPECT_EQ(order, expected);

        // Nothing renders without performRendering, so no video update.
        device->log.clear();
        // Moves the clock and calls PlayerLoop directly, because Frame fixes performRendering to
        // true.
        gClock += 0.02;
        PlayerLoop(false, false, nullptr);
        EXPECT_EQ(device->Count("video update"), 0);
    }
    DestroyGfxDevice();
}

namespace
{
// Clears with their colours, so a frame's cameras can be told apart.
class ClearOrderDevice : public GfxDeviceRecording
{
public:
    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override
    {
        // Notes the red channel and passes the call on, so the base device still records it. Each
        // camera clears with a red of its own, so the list reads as the order of the cameras.
        reds.push_back(color[0]);
        GfxDeviceRecording::Clear(flags, color, depth, stencil);
    }
    std::vector<float> reds;
};

// The solid-colour clear is what makes a camera show up in the device's list of reds. The values
// used, 0.25, 0.5 and 0.75, are exact in a float, so the lists can be compared for equality.
Tavro::Camera* MakeFrameCamera(float depth, float red)
{
    const char* const components[] = {"Transform", "Camera", nullptr};
    Tavro::GameObject* go = CreateGameObjectWithComponents("Camera", components);
    Tavro::Camera* camera = go->QueryComponent<Tavro::Camera>();
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(red, 0, 0, 1));
    camera->SetDepth(depth);
    return camera;
}
} // namespace

// The render step renders the target-texture cameras, then the screen
// cameras; the scene-wide one-frame renderers of the frame are gone after
// it, and the scene's end-of-frame visibility runs at the next frame's start.
TEST_F(PlayerLoopTest, CamerasRenderInTheFrameLoopTargetsFirst)
{
    const bool hadManager = GetRenderManagerPtr() != nullptr;
    if (!hadManager)
        SetContextManager(ManagerContext::kRenderManager, CreateDefaultManager(kRenderManagerClassID));
    ClearOrderDevice* device = new ClearOrderDevice();
    SetGfxDevice(device);
    DeviceCaps.hasRenderToTexture = true;
    DeviceCaps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
    RenderTexture::SetEnabled(true);
    RenderTexture* target = Object::Produce<RenderTexture>();
    target->Reset();
    target->SetWidth(16);
    target->SetHeight(16);
    target->OnAwake(4);
    // The depths work against the expected order: by depth alone the screen camera at -10 would
    // come before the off-screen one at 10. Seeing 0.75 before 0.25 therefore proves that target
    // cameras go first whatever their depth.
    Tavro::Camera* screen = MakeFrameCamera(-10, 0.25f);
    Tavro::Camera* offscreen = MakeFrameCamera(10, 0.75f);
    offscreen->SetTargetTexture(target);

    // A one-frame renderer is added so that the empty list after the frame means it was removed,
    // and not that there was none.
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0, 0, 10));
    AddIntermediateRenderer(ConstructIntermediateRenderer(matrix, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), nullptr,
                                                          PPtr<Object>(), 0, true, true, 0),
                            nullptr);
    Frame(0.02, nullptr);
    EXPECT_EQ((std::vector<float>{0.75f, 0.25f}), device->reds);
    EXPECT_TRUE(GetRendererScene().GetIntermediateRenderers().empty());

    // The cameras go before the texture that one of them renders into.
    DestroyObjectImmediate(&screen->GetGameObject(), false);
    DestroyObjectImmediate(&offscreen->GetGameObject(), false);
    Object::DestroyAndFree(target);
    DestroyGfxDevice();
    if (!hadManager)
    {
        // The slot is emptied before the manager is freed, so nothing can reach a freed manager
        // through it.
        Object* manager = GetContextManager(ManagerContext::kRenderManager);
        SetContextManager(ManagerContext::kRenderManager, nullptr);
        Object::DestroyAndFree(manager);
    }
}

// A clip that moves x by one unit a second, played on a new game object.
static Animation* MakePlayingAnimation(const char* name, bool animatePhysics, std::vector<InstanceID>& made)
{
    const char* const components[] = {"Transform", "Animation", nullptr};
    Tavro::GameObject* go = CreateGameObjectWithComponents(name, components);
    // The IDs are stored with the object first and the clip second, so the caller can destroy them
    // in reverse order.
    made.push_back(go->GetInstanceID());
    AnimationClip* clip = Object::Produce<AnimationClip>();
    clip->SetName("slide");
    clip->SetWrapMode(kWrapModeLoop);
    Vector3Curve record;
    // Keys at 0 s and 10 s with values 0 and 10 and a slope of 1 on both sides make a straight
    // line, so x equals the clip's time: at 0.05 s it is 0.05. The test can then compare a
    // position with a time directly.
    KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)),
                                     KeyframeTpl<Vector3f>(10.0f, Vector3f(10, 0, 0))};
    for (auto& key : keys)
        key.inSlope = key.outSlope = Vector3f(1, 0, 0);
    record.curve.Assign(keys, keys + 2);
    clip->GetPositionCurves().push_back(record);
    clip->OnAwake(0);
    made.push_back(clip->GetInstanceID());
    Animation* animation = go->QueryComponent<Animation>();
    // Chooses the clock: true advances the animation in the fixed steps, false once per frame.
    animation->SetAnimatePhysics(animatePhysics);
    animation->AddClip(*clip);
    animation->Play("slide", 0);
    return animation;
}

TEST_F(PlayerLoopTest, AnimationsAdvanceInTheFixedStepsOrOncePerFrame)
{
    // As the player's global managers are made when "mainData" has none.
    const bool hadManager = GetContextManager(ManagerContext::kAnimationManager) != nullptr;
    if (!hadManager)
        SetContextManager(ManagerContext::kAnimationManager, CreateDefaultManager(kAnimationManagerClassID));
    std::vector<InstanceID> made;
    // The first two frames after a reset run one step each whatever the clock says. They are used
    // up here, so the step counts below follow from the seconds alone.
    Frame(0.0, nullptr);
    Frame(0.0, nullptr);
    Animation* perFrame = MakePlayingAnimation("per frame", false, made);
    Animation* perStep = MakePlayingAnimation("per step", true, made);
    ASSERT_TRUE(perFrame->GetManagerNode().IsInList());
    ASSERT_TRUE(perStep->GetManagerNode().IsInList());
    TimeManager& time = GetTimeManager();
    // The animations start at this moment and are measured from these marks. Frame time and fixed
    // time need one each, as they differ by the part of the clock not yet spent on steps.
    const double frameStart = time.GetCurTime(), stepStart = time.GetFixedTime();
    struct Step
    {
        double seconds;
        int fixedSteps;
    };
    // 0.05 s holds two 0.02 s steps, 0.001 s none.
    const Step steps[] = {{0.05, 2}, {0.001, 0}, {0.019, 1}};
    // Measured from the marks, frame time reads 0.05, 0.051 and 0.07, while fixed time reads 0.04,
    // 0.04 and 0.06. The second frame moves only the per-frame animation, and 0.01 s stays unspent
    // at the end.
    for (const Step& step : steps)
    {
        const double stepTimeBefore = perStep->GetState("slide")->GetTime();
        Frame(step.seconds, nullptr);
        EXPECT_NEAR(time.GetCurTime() - frameStart, perFrame->GetState("slide")->GetTime(), 1e-5);
        EXPECT_NEAR(time.GetFixedTime() - stepStart, perStep->GetState("slide")->GetTime(), 1e-5);
        EXPECT_NEAR(step.fixedSteps * 0.02, perStep->GetState("slide")->GetTime() - stepTimeBefore, 1e-5)
            << step.seconds << " s";
    }
    Tavro::GameObject& go = perFrame->GetGameObject();
    // The state's time could advance without the pose being applied, so the transform is checked
    // too.
    EXPECT_NEAR(perFrame->GetState("slide")->GetTime(), go.QueryComponent<Tavro::Transform>()->GetLocalPosition().x,
                1e-5);
    // Runs backwards with the test before the decrement, because an unsigned index cannot go below
    // zero. Each ID is looked up again, so an object that is already gone is skipped.
    for (size_t i = made.size(); i-- > 0;)
        if (Object* object = LookUpObjectInIDMap(made[i]))
            DestroyObjectImmediate(object, false);
    if (!hadManager)
    {
        Object* manager = GetContextManager(ManagerContext::kAnimationManager);
        SetContextManager(ManagerContext::kAnimationManager, nullptr);
        Object::DestroyAndFree(manager);
    }
}

namespace
{
// Notes the callback stages on the device's log and the skinning time the
// frame has spent by the second stage (before the present clears it).
class SkinStageRecorder : public PlayerFrameCallback
{
public:
    explicit SkinStageRecorder(GfxDeviceRecording& device) : m_Device(device) {}
    void OnFrameStage() override
    {
        m_Device.log.push_back("frame callback");
        // The counter is not reset, so a recorder takes its reading only in the first frame it is
        // used for.
        if (++stages == 2)
            skinningAtSecondStage = GetPlayerFrameStats()->skinning;
    }
    int stages = 0;
    uint64_t skinningAtSecondStage = 0;

private:
    GfxDeviceRecording& m_Device;
};
} // namespace

TEST_F(PlayerLoopTest, VisibleSkinnedMeshesAreSkinnedBetweenTheCallbacksIntoTheSkinningTime)
{
    SkinDevice* device = new SkinDevice();
    SetGfxDevice(device);
    {
        const char* const components[] = {"Transform", "SkinnedMeshRenderer", nullptr};
        Tavro::GameObject* go = CreateGameObjectWithComponents("Skinned", components);
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // One triangle whose three vertices hang with full weight on bone 0, which is just enough
        // to give the frame something to skin.
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 3);
        const UInt32 indices[3] = {0, 1, 2};
        mesh->SetIndices(indices, 3, 0, kTopologyTriangles, 0);
        const BoneInfluence skin[3] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                       {{1, 0, 0, 0}, {0, 0, 0, 0}}};
        mesh->SetBoneWeights(skin, 3);
        // One bind pose, matching the single bone handed to the renderer below.
        Matrix4x4f bind;
        bind.SetIdentity();
        mesh->SetBindposes(&bind, 1);
        Tavro::SkinnedMeshRenderer* renderer = go->QueryComponent<Tavro::SkinnedMeshRenderer>();
        renderer->SetMesh(PPtr<Mesh>(mesh));
        renderer->SetBones({PPtr<Tavro::Transform>(go->QueryComponent<Tavro::Transform>())});
        // The test has no camera that could bring the renderer into view, so it is marked visible
        // by hand; only visible ones are skinned.
        renderer->RendererBecameVisible();

        SkinStageRecorder recorder(*device);
        device->log.clear();
        Frame(0.02, &recorder);
        std::vector<std::string> order;
        for (const std::string& entry : device->log)
            if (entry == "frame callback" || entry == "StartSkinJobs(1)" || entry == "FinishSkinJobs" ||
                entry == "BeginFrame")
                order.push_back(entry);
        const std::vector<std::string> expected = {"frame callback", "StartSkinJobs(1)", "FinishSkinJobs",
                                                   "frame callback", "BeginFrame"};
        EXPECT_EQ(order, expected);
        // The time spent depends on the machine, so it is only required to be above zero.
        EXPECT_GT(recorder.skinningAtSecondStage, 0u);

        // Without rendering nothing is skinned.
        device->log.clear();
        gClock += 0.02;
        PlayerLoop(false, false, nullptr);
        EXPECT_EQ(0, device->Count("FinishSkinJobs"));
        // The object goes before the mesh that its renderer uses.
        DestroyObjectImmediate(go, false);
        Object::DestroyAndFree(mesh);
    }
    DestroyGfxDevice();
}

namespace
{
// The delivery function takes no arguments, so it reaches the log through this pointer. It is set
// before the function is installed and cleared after the function is removed.
GfxDeviceRecording* gDeliveryLog = nullptr;
void RecordGameCenterDelivery()
{
    gDeliveryLog->log.push_back("game center");
}
} // namespace

TEST_F(PlayerLoopTest, GameCenterResultsAreDeliveredOnceAfterRendering)
{
    GfxDeviceRecording* device = new GfxDeviceRecording();
    SetGfxDevice(device);
    gDeliveryLog = device;
    SetGameCenterDeliveryFunction(&RecordGameCenterDelivery);
    {
        StageRecorder recorder(*device);
        device->log.clear();
        Frame(0.02, &recorder);
        std::vector<std::string> order;
        for (const std::string& entry : device->log)
            if (entry == "frame callback" || entry == "game center" || entry == "BeginFrame" || entry == "EndFrame")
                order.push_back(entry);
        const std::vector<std::string> expected = {"frame callback", "frame callback", "BeginFrame", "EndFrame",
                                                   "game center"};
        EXPECT_EQ(order, expected);

        // Frames that draw nothing still deliver, once each.
        device->log.clear();
        gClock += 0.02;
        PlayerLoop(false, false, nullptr);
        gClock += 0.02;
        PlayerLoop(true, true, nullptr);
        // Two frames, two entries: delivery follows the frames of the loop and not those of the
        // device.
        EXPECT_EQ(device->Count("game center"), 2);
    }
    SetGameCenterDeliveryFunction(nullptr);
    gDeliveryLog = nullptr;
    DestroyGfxDevice();
}

TEST_F(PlayerLoopTest, TheFrameRunsTheNetworkStepOfTheNetworkManager)
{
    const bool hadManager = GetContextManager(ManagerContext::kNetworkManager) != nullptr;
    if (!hadManager)
        SetContextManager(ManagerContext::kNetworkManager, CreateDefaultManager(kNetworkManagerClassID));
    NetworkManager& network = GetNetworkManager();
    // With port 0 the system picks a free one, so the test does not collide with other programs.
    // The client asks the server's peer for the port it got.
    ASSERT_EQ(0, network.InitializeServer(4, 0, false));
    // A bare kit peer plays the client: only the frames answer it.
    NetworkKit::Peer client;
    ASSERT_TRUE(client.Startup(2, 1, 0));
    ASSERT_TRUE(client.Connect("127.0.0.1", network.GetPeer().LocalAddress().port, ""));
    bool initialised = false;
    // Ends as soon as the handshake is through and gives up after 400 frames. With a sleep of 2 ms
    // each, that is at least 0.8 s of real time before the test fails.
    for (int frame = 0; frame < 400 && !initialised; ++frame)
    {
        Frame(0.01, nullptr);
        // Empties the queue, since several packets can arrive between two frames. Each packet
        // belongs to the loop and is freed with its turn.
        while (std::unique_ptr<NetworkKit::Packet> packet = client.Receive())
        {
            if (packet->bytes[0] == NetworkKit::kIDConnectionRequestAccepted)
            {
                // The first byte of a packet names its kind. Once the connection is accepted, the
                // client sends its own init message; the server's reply to it depends on a later
                // frame reading that message.
                NetworkKit::BitStream init;
                init.WriteUInt8(kIDClientInit);
                init.WriteInt32(1);
                client.Send(init, NetworkKit::kHighPriority, NetworkKit::kReliableOrdered, 0, packet->sender, false);
            }
            // Stays true once set, so later packets in the same round do not undo it.
            initialised = initialised || packet->bytes[0] == kIDServerInit;
        }
        // The frame clock is moved by hand, but packets need real time to travel.
        NetworkKit::KitSleep(2);
    }
    EXPECT_TRUE(initialised);
    EXPECT_EQ(1, network.GetConnectionCount());
    // The connection is closed while the manager is still in its slot and alive.
    network.Disconnect(0, true);
    if (!hadManager)
    {
        Object* manager = GetContextManager(ManagerContext::kNetworkManager);
        SetContextManager(ManagerContext::kNetworkManager, nullptr);
        Object::DestroyAndFree(manager);
    }
}

// A super-size screenshot's tiles: each renders the screen cameras again
// with the projection shifted to the tile's fraction of the camera's own
// pixel, the textures with mip maps take the sharper bias meanwhile, and
// End gives the cameras back their computed projection (a script's own is
// dropped) and the textures their bias.
TEST_F(PlayerLoopTest, ScreenshotTilesShiftEachCameraAndPutEverythingBack)
{
    const bool hadManager = GetRenderManagerPtr() != nullptr;
    if (!hadManager)
        SetContextManager(ManagerContext::kRenderManager, CreateDefaultManager(kRenderManagerClassID));
    ClearOrderDevice* device = new ClearOrderDevice();
    SetGfxDevice(device);
    GetRenderManager().SetWindowRect(Rectf(0, 0, 200, 100));
    Tavro::Camera* camera = MakeFrameCamera(0, 0.5f);
    // A copy of the camera's own projection, taken before the scripted one replaces it. Both the
    // tile's shift and the final restore are measured against it.
    const Matrix4x4f computed = camera->GetProjectionMatrix();
    Matrix4x4f scripted = computed;
    // Doubling the first element makes the scripted matrix differ from the computed one, so the
    // check of element 0 below shows which of the two the tile starts from.
    scripted[0] *= 2.0f;
    camera->SetProjectionMatrix(scripted);
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    texture->InitTexture(8, 8, kTexFormatRGBA32);
    texture->SetMipMapBias(0.25f);

    ScreenshotTileRenderer& tiles = GetSceneScreenshotTiles();
    tiles.Begin(2);
    // The bias goes from 0.25 to -1.75. A lower bias selects larger mip levels, which suits a
    // picture with more pixels.
    EXPECT_FLOAT_EQ(0.25f - 2.0f, texture->GetMipMapBias());
    tiles.RenderTile(1, 0, 2);
    const Matrix4x4f& shifted = camera->GetProjectionMatrix();
    // Tile (1, 0) of 2: no shift across, half a pixel down of 100 pixels.
    EXPECT_FLOAT_EQ(computed[8], shifted[8]);
    // Clip space spans 2 units over the 100 pixels of height, so a pixel is 1/50 and half a pixel
    // is 0.5/50 = 0.01.
    EXPECT_FLOAT_EQ(computed[9] - 0.5f / 50.0f, shifted[9]);
    EXPECT_FLOAT_EQ(computed[0], shifted[0]);
    EXPECT_EQ((std::vector<float>{0.5f}), device->reds);
    tiles.End();
    // Implicit means that the camera computes its projection itself again, so the scripted matrix
    // is gone.
    EXPECT_TRUE(camera->IsImplicitProjection());
    EXPECT_FLOAT_EQ(computed[9], camera->GetProjectionMatrix()[9]);
    EXPECT_FLOAT_EQ(0.25f, texture->GetMipMapBias());

    Object::DestroyAndFree(texture);
    DestroyObjectImmediate(&camera->GetGameObject(), false);
    DestroyGfxDevice();
    if (!hadManager)
    {
        Object* manager = GetContextManager(ManagerContext::kRenderManager);
        SetContextManager(ManagerContext::kRenderManager, nullptr);
        Object::DestroyAndFree(manager);
    }
}

// The player enters its data folder: a relative path in the environment means
// a place from where it was started, so start-up makes it absolute first
// (even when it stops at once, as here, for a folder without "mainData").
TEST(PlayerEnvironment, RelativePathsAreResolvedFromTheStartingFolder)
{
    // Read before the start-up runs, because the expected paths are built from the folder the test
    // was started in.
    char start[4096];
    ASSERT_NE(nullptr, getcwd(start, sizeof(start)));
    // A relative value gains the starting folder and a slash in front, with its spaces kept, while
    // an absolute value has to come back unchanged.
    const struct
    {
        const char* name;
        const char* value;
        std::string expected;
    } cases[] = {
        {"HOME", "relative home", std::string(start) + "/relative home"},
        {"XDG_DATA_HOME", "data/home", std::string(start) + "/data/home"},
        {"XDG_CACHE_HOME", "/an/absolute/cache", "/an/absolute/cache"},
        {"TAVRO_DATA_HOME", "local profile", std::string(start) + "/local profile"},
        {"TMPDIR", "", ""},
    };
    std::vector<std::pair<std::string, std::string>> saved;
    for (const auto& c : cases)
    {
        // The pointer from getenv can become invalid at the next setenv, so the value is copied
        // into saved before the variable is changed.
        const char* before = getenv(c.name);
        // A string of one zero byte marks a variable that was not set. An environment value cannot
        // contain a zero byte, so the mark cannot be mistaken for a real value.
        saved.push_back({c.name, before != nullptr ? before : std::string(1, '\0')});
        setenv(c.name, c.value, 1);
    }
    EXPECT_FALSE(PlayerInitEngineNoGraphics("/nonexistent data folder", "/"));
    for (const auto& c : cases)
    {
        const char* now = getenv(c.name);
        EXPECT_EQ(c.expected, now != nullptr ? std::string(now) : std::string("(unset)")) << c.name;
    }
    for (const auto& variable : saved)
    {
        // A variable that did not exist is removed again, because giving it some value would leave
        // the environment changed for later tests.
        if (variable.second == std::string(1, '\0'))
            unsetenv(variable.first.c_str());
        else
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
    }
}

namespace
{
// Points at the running test's local log. The recorders write through it without a check, so it
// has to be set before any of them can be called.
std::vector<std::string>* gHookLog = nullptr;

// Stands in the physics manager's slot and notes the hooks it is called by.
class HookRecorder : public GlobalGameManager
{
public:
    HookRecorder() : GlobalGameManager(kMemBaseObject, kCreateOnMainThread) {}
    // Each hook writes the name of its place in the frame, so the sequence of entries is the order
    // in which the loop calls them.
    void FrameTick() override { gHookLog->push_back("before fixed steps"); }
    void FixedUpdateTick() override { gHookLog->push_back("fixed step"); }
    void LastFixedUpdateTick() override { gHookLog->push_back("after fixed steps"); }
    void PreRender() override { gHookLog->push_back("before rendering"); }
    void PausedTick() override { gHookLog->push_back("paused"); }
};

class HookStages : public PlayerFrameCallback
{
public:
    void OnFrameStage() override { gHookLog->push_back("frame callback"); }
};

void RecordNativeMessages()
{
    gHookLog->push_back("native messages");
}

// Notes when a resolution request is applied.
class RequestRecordingScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int width, int height, bool, int) override
    {
        // Logs the requested size and reports success without touching a window, so the entry
        // marks the moment the request is applied.
        gHookLog->push_back(FormatToString("resolution %dx%d", width, height));
        return true;
    }
};
} // namespace

TEST_F(PlayerLoopTest, PhysicsHooksNativeMessagesAndScreenRequestsRunAtTheirStepsOfTheFrame)
{
    std::vector<std::string> log;
    gHookLog = &log;
    SkinDevice* device = new SkinDevice();
    SetGfxDevice(device);
    // The manager found here returns to the slot at the end. That has to happen before the test
    // returns, because the recorder standing in for it lives on the stack.
    Object* physics = GetContextManager(ManagerContext::kPhysicsManager);
    HookRecorder recorder;
    SetContextManager(ManagerContext::kPhysicsManager, &recorder);
    const bool hadScreen = GetScreenManagerPtr() != nullptr;
    // An existing screen manager is released before the factory is set, so InitScreenManager makes
    // the recording one. The end of the test undoes this in the same way: release, reset the
    // factory, make it again if there was one.
    ReleaseScreenManager();
    SetScreenManagerFactory([]() -> ScreenManager* { return new RequestRecordingScreen(); });
    InitScreenManager();
    SetNativeMessageDeliveryFunction(&RecordNativeMessages);
    HookStages stages;

    const struct
    {
        const char* what;
        float timeScale;
        bool requestResolution;
        std::vector<std::string> expected;
    } frames[] = {
        {"two fixed steps", 1.0f, true,
         {"before fixed steps", "fixed step", "fixed step", "after fixed steps", "frame callback", "before rendering",
          "native messages", "frame callback", "resolution 320x200"}},
        {"paused", 0.0f, false,
         {"paused", "after fixed steps", "frame callback", "before rendering", "native messages", "frame callback"}},
    };
    for (const auto& frame : frames)
    {
        // A time scale of 0 pauses the frame. The paused hook then takes the place of the one
        // before the fixed steps and no step runs, though the hook after the steps is still
        // called.
        GetTimeManager().SetTimeScale(frame.timeScale);
        // After a reset the first two frames run one step each, whatever
        // the clock; then 0.05 s holds two steps of 0.02 s.
        GetTimeManager().ResetTime();
        Frame(0.0, nullptr);
        Frame(0.0, nullptr);
        // Requested only after the two warm-up frames, which would otherwise have applied it
        // already. The request then waits until after the second callback of the measured frame.
        if (frame.requestResolution)
            GetScreenManager().RequestResolution(320, 200, false, 60);
        log.clear();
        Frame(0.05, &stages);
        EXPECT_EQ(frame.expected, log) << frame.what;
    }
    // The time manager is shared with the other tests of the suite, and a scale left at 0 would
    // keep them paused.
    GetTimeManager().SetTimeScale(1.0f);

    SetNativeMessageDeliveryFunction(nullptr);
    ReleaseScreenManager();
    SetScreenManagerFactory(nullptr);
    if (hadScreen)
        InitScreenManager();
    SetContextManager(ManagerContext::kPhysicsManager, physics);
    DestroyGfxDevice();
    gHookLog = nullptr;
}

namespace
{
// Stands in the physics manager's slot and notes, at the wait for the
// simulation, whether the frame's particle jobs have ended yet: a stopped
// system without particles leaves the live list when they end.
class SimulationWaitRecorder : public GlobalGameManager
{
public:
    SimulationWaitRecorder() : GlobalGameManager(kMemBaseObject, kCreateOnMainThread) {}
    void WaitForSimulation() override
    {
        ++waits;
        const dynamic_array<Tavro::ParticleSystem*>& live = Tavro::ParticleSystem::GetLiveSystems();
        // Compares pointers only and does not touch the system. Each call overwrites the flag, so
        // the test also requires exactly one wait.
        systemLiveAtWait = std::find(live.begin(), live.end(), system) != live.end();
    }
    Tavro::ParticleSystem* system = nullptr;
    int waits = 0;
    bool systemLiveAtWait = false;
};
} // namespace

TEST_F(PlayerLoopTest, TheParticleJobsEndAfterTheWaitForThePhysicsSimulation)
{
    SetGfxDevice(new GfxDeviceRecording());
    Object* physics = GetContextManager(ManagerContext::kPhysicsManager);
    SimulationWaitRecorder recorder;
    SetContextManager(ManagerContext::kPhysicsManager, &recorder);
    const char* const components[] = {"Transform", "ParticleSystem", nullptr};
    Tavro::GameObject* go = CreateGameObjectWithComponents("Sparks", components);
    recorder.system = go->QueryComponent<Tavro::ParticleSystem>();
    // Play puts the system on the live list, and stopping it before any frame has run leaves it
    // listed without particles. In that state the end of its jobs takes it off the list.
    recorder.system->Play();
    recorder.system->Stop();
    ASSERT_EQ(0u, recorder.system->GetParticleCount());
    // A reference to the list itself, so the check after the frame sees its new content.
    const dynamic_array<Tavro::ParticleSystem*>& live = Tavro::ParticleSystem::GetLiveSystems();
    ASSERT_NE(live.end(), std::find(live.begin(), live.end(), recorder.system));

    Frame(0.02, nullptr);
    EXPECT_EQ(1, recorder.waits);
    EXPECT_TRUE(recorder.systemLiveAtWait);
    EXPECT_EQ(live.end(), std::find(live.begin(), live.end(), recorder.system));

    DestroyObjectImmediate(go, true);
    SetContextManager(ManagerContext::kPhysicsManager, physics);
    DestroyGfxDevice();
}

namespace
{
// Global, because the clean-up table holds functions without captures, which cannot reach a local
// log.
std::vector<std::string> gCleanupLog;
} // namespace

// The quit writes the saved settings once it is certain, and resets the
// touches at its end.
TEST_F(PlayerLoopTest, CleanUpSyncsTheSavedSettingsAndResetsTheTouches)
{
    gCleanupLog.clear();
    // Static, because the table is handed over by address and has to stay valid for as long as it
    // is installed.
    static const PlayerPlatformCleanup cleanup = {[]() { gCleanupLog.push_back("sync"); },
                                                  []() { gCleanupLog.push_back("reset touches"); }};
    SetPlayerPlatformCleanup(&cleanup);
    EXPECT_TRUE(PlayerCleanup(false, true));
    SetPlayerPlatformCleanup(nullptr);
    EXPECT_EQ((std::vector<std::string>{"sync", "reset touches"}), gCleanupLog);
    // Puts the pause state back to running for the tests that follow on the same engine.
    SetPlayerPause(kPlayerRunning);
}

namespace
{
std::vector<std::string> gQuitLog;

class QuitRecordingVideoTexture : public BaseVideoTexture
{
public:
    QuitRecordingVideoTexture() : BaseVideoTexture(kMemTexture, kCreateOnMainThread) {}
    void Update() override {}
    void Stop() override
    {
        // Logs first and then lets the base class stop the texture; without the base call it would
        // still count as playing.
        gQuitLog.push_back("video stopped");
        BaseVideoTexture::Stop();
    }
};

class QuitRecordingManager : public GlobalGameManager
{
public:
    // Stores only the pointer, so the name must outlive the manager; the test passes string
    // literals. One class stands in for both managers, and the name tells their entries apart.
    explicit QuitRecordingManager(const char* name)
        : GlobalGameManager(kMemBaseObject, kCreateOnMainThread), m_Name(name)
    {
    }
    void ApplicationQuit() override { gQuitLog.push_back(m_Name); }

private:
    const char* m_Name;
};
} // namespace

// A quit stops the playing videos first, and only then lets the multiplayer
// managers close their peers, the network manager before the master server.
TEST_F(PlayerLoopTest, QuitStopsVideoTexturesBeforeTheNetworkManagers)
{
    gQuitLog.clear();
    SetGfxDevice(new GfxDeviceRecording());
    Object* network = GetContextManager(ManagerContext::kNetworkManager);
    Object* masterServer = GetContextManager(ManagerContext::kMasterServerInterface);
    Object* playerSettings = GetContextManager(ManagerContext::kPlayerSettings);
    Object* input = GetContextManager(ManagerContext::kInputManager);
    // Only missing managers are made. A null here means that the slot already had its own, so
    // there is nothing to destroy later.
    Object* madeSettings = playerSettings == nullptr ? CreateDefaultManager(kPlayerSettingsClassID) : nullptr;
    Object* madeInput = input == nullptr ? CreateDefaultManager(kInputManagerClassID) : nullptr;
    if (madeSettings != nullptr)
        SetContextManager(ManagerContext::kPlayerSettings, madeSettings);
    if (madeInput != nullptr)
        SetContextManager(ManagerContext::kInputManager, madeInput);
    {
        // The recorders live in this scope, and the old managers return to their slots before it
        // closes, so no slot points at a destroyed recorder.
        QuitRecordingManager networkRecorder("network manager quit");
        QuitRecordingManager masterServerRecorder("master server quit");
        SetContextManager(ManagerContext::kNetworkManager, &networkRecorder);
        SetContextManager(ManagerContext::kMasterServerInterface, &masterServerRecorder);
        QuitRecordingVideoTexture video;
        video.Play();
        EXPECT_TRUE(PlayerCleanup(false, true));
        EXPECT_FALSE(video.IsPlaying());
        SetContextManager(ManagerContext::kNetworkManager, network);
        SetContextManager(ManagerContext::kMasterServerInterface, masterServer);
    }
    EXPECT_EQ((std::vector<std::string>{"video stopped", "network manager quit", "master server quit"}), gQuitLog);
    SetPlayerPause(kPlayerRunning);
    // The slots get their former content back, which may be null, before the managers made here
    // are destroyed.
    SetContextManager(ManagerContext::kPlayerSettings, playerSettings);
    SetContextManager(ManagerContext::kInputManager, input);
    if (madeSettings != nullptr)
        DestroyObjectImmediate(madeSettings, true);
    if (madeInput != nullptr)
        DestroyObjectImmediate(madeInput, true);
    DestroyGfxDevice();
}

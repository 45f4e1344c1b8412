/*
 * Runs device behaviour against a GfxDeviceRecording, whose log, call counts and readable state
 * show what each call did. The fixture tests get a fresh device installed as the global one, so a
 * call through m_Device and one through GetGfxDevice() reach the same object. The remaining tests
 * use no fixture: they check free functions, or install a factory and drive the global device's
 * life themselves. The factory and the device slot are global, so those tests set the factory
 * before relying on it.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"

namespace
{
// gtest builds a new fixture for each test, so texture names, counters and the log start from
// their initial values every time. The fixture has no delete for m_Device; the device's life ends
// through DestroyGfxDevice.
class RecordingDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Device = new GfxDeviceRecording();
        SetGfxDevice(m_Device);
    }
    void TearDown() override { DestroyGfxDevice(); }
    GfxDeviceRecording* m_Device = nullptr;
};
} // namespace

TEST_F(RecordingDeviceTest, TextureNamesStartAtElevenAndNeverRepeatAcrossThreads)
{
    EXPECT_EQ(m_Device->AllocTextureName(), 11);
    EXPECT_EQ(m_Device->AllocTextureName(), 12);

    // Deleting a texture does not give its name back: a re-created texture
    // gets a fresh name, so the two can never collide.
    m_Device->DeleteTextureName(12);
    // Both calls are made for name 12, to show that neither of them puts it back in circulation:
    // the next name is 13.
    m_Device->ReleaseTextureName(12);
    EXPECT_EQ(m_Device->AllocTextureName(), 13);

    // Each thread appends to its own vector, so the name counter is the only thing the threads
    // contend for.
    std::vector<int> names[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&names, t] {
            for (int i = 0; i < 500; ++i)
                names[t].push_back(GetGfxDevice().AllocTextureName());
        });
    // The vectors may be read only after every thread has been joined.
    for (std::thread& thread : threads)
        thread.join();
    std::vector<int> all;
    for (const std::vector<int>& list : names)
        all.insert(all.end(), list.begin(), list.end());
    // Sorting puts equal names side by side, where adjacent_find sees any repeat.
    std::sort(all.begin(), all.end());
    EXPECT_TRUE(std::adjacent_find(all.begin(), all.end()) == all.end());
    // 11, 12 and 13 are already taken, so 4 threads of 500 names should cover 14 to 2013. With
    // 2000 entries and no repeats, the right first and last values also prove that no name was
    // skipped.
    EXPECT_EQ(all.front(), 14);
    EXPECT_EQ(all.back(), 14 + 2000 - 1);
}

TEST_F(RecordingDeviceTest, RenderTargetSizeFitsUpToTheCapability)
{
    // The limit is inclusive and applies to each side by itself: 16 x 1025 fails although it has
    // far fewer pixels than 1024 x 1024.
    DeviceCaps.maxRenderTextureSize = 1024;
    EXPECT_TRUE(m_Device->FitsRenderTargetSize(1024, 1024));
    EXPECT_FALSE(m_Device->FitsRenderTargetSize(1025, 1024));
    EXPECT_FALSE(m_Device->FitsRenderTargetSize(16, 1025));
}

TEST_F(RecordingDeviceTest, StashAndUnstashRestoreCountersButNotTheTimerState)
{
    // The reference is taken once and read after the stash, the clear and the unstash, so GetStats
    // must keep returning the same live block.
    GfxDeviceStats& stats = m_Device->GetStats();
    stats.drawCalls = 5;
    stats.triangles = 40;
    stats.drawTime = 77;
    stats.frameTime = 0.5F;
    m_Device->StashStats();
    m_Device->ClearStats();
    EXPECT_EQ(stats.drawCalls, 0);
    EXPECT_EQ(stats.drawTime, 0u);
    EXPECT_EQ(stats.config[6], 49152); // the configuration block survives a clear
    // The timer starts after the stash, so an unstash that copied the whole block back would
    // overwrite the running flag checked at the end.
    m_Device->StartStatsTimer();
    m_Device->UnstashStats();
    EXPECT_EQ(stats.drawCalls, 5);
    EXPECT_EQ(stats.triangles, 40);
    EXPECT_EQ(stats.drawTime, 77u);
    EXPECT_FLOAT_EQ(stats.frameTime, 0.5F);
    EXPECT_TRUE(stats.timerRunning);
}

TEST_F(RecordingDeviceTest, WorldMatrixFlagsSplitIntoNormalizationAndMirroring)
{
    Matrix4x4f world;
    world.SetIdentity();
    world[12] = 3.0F;
    // 4 | 2 is logged as (2, 1): the low bits pass through as the normalization value and bit 4
    // becomes a mirroring flag of 0 or 1. A flag value of 1 gives (1, 0).
    m_Device->SetWorldMatrixWithFlags(world, 4 | 2);
    EXPECT_EQ(m_Device->log.back(), "SetNormalizeAndBackface(2, 1)");
    EXPECT_EQ(m_Device->QueryWorldMatrix()[12], 3.0F);
    m_Device->SetWorldMatrixWithFlags(world, 1);
    EXPECT_EQ(m_Device->log.back(), "SetNormalizeAndBackface(1, 0)");
}

TEST_F(RecordingDeviceTest, FadeVectorSetsOnlyTheInverseScale)
{
    m_Device->SetFadeVector(0.25F);
    const Vector4f& scale = m_Device->GetBuiltinParamValues().instanceVectorValue;
    EXPECT_EQ(scale, Vector4f(0.0F, 0.0F, 0.0F, 0.25F));
}

TEST_F(RecordingDeviceTest, FrameScopeOpensAFrameOnlyWhenNoneIsOpen)
{
    GfxFrameScope outer;
    outer.Begin();
    EXPECT_TRUE(m_Device->IsInsideFrame());
    GfxFrameScope inner;
    // A frame is already open here, so this Begin opens none and the matching End must leave the
    // outer frame alone. The counts of one BeginFrame and one EndFrame confirm it.
    inner.Begin();
    inner.End();
    EXPECT_TRUE(m_Device->IsInsideFrame()) << "the inner scope closed a frame it did not open";
    outer.End();
    EXPECT_FALSE(m_Device->IsInsideFrame());
    EXPECT_EQ(m_Device->Count("BeginFrame"), 1);
    EXPECT_EQ(m_Device->Count("EndFrame"), 1);
}

TEST_F(RecordingDeviceTest, EqualStateDescriptionsGiveTheSameObject)
{
    GfxBlendState a;
    a.srcBlend = kBlendSrcAlpha;
    GfxBlendState b = a;
    GfxBlendState c = a;
    c.reserved = 1; // all nine words count
    // a and b are separate objects with equal contents, so equal results mean the lookup goes by
    // value and not by address.
    EXPECT_EQ(m_Device->MakeBlendState(a), m_Device->MakeBlendState(b));
    EXPECT_NE(m_Device->MakeBlendState(a), m_Device->MakeBlendState(c));
    GfxDepthState depth;
    EXPECT_EQ(m_Device->MakeDepthState(depth), m_Device->MakeDepthState(depth));
}

TEST_F(RecordingDeviceTest, VertexBuffersAreListedUntilFreedAndRestoredInOrder)
{
    VBO* first = m_Device->NewVertexBuffer();
    VBO* second = m_Device->NewVertexBuffer();
    VBO* third = m_Device->NewVertexBuffer();
    EXPECT_EQ(m_Device->GetFirstVertexBuffer(), first);
    // Freeing the middle buffer must join its neighbours in both directions.
    m_Device->FreeVertexBuffer(second);
    EXPECT_EQ(first->m_ListNext, third);
    EXPECT_EQ(third->m_ListPrev, first);
    m_Device->RegisterVertexBuffer(first); // re-registering moves it to the end
    EXPECT_EQ(m_Device->GetFirstVertexBuffer(), third);
    EXPECT_EQ(third->m_ListNext, first);
    // Emptying the list from its tail and then its last member checks that the head falls back to
    // null.
    m_Device->FreeVertexBuffer(first);
    m_Device->FreeVertexBuffer(third);
    EXPECT_EQ(m_Device->GetFirstVertexBuffer(), nullptr);
}

TEST(GfxDeviceFunctions, DepthFormatFromBits)
{
    // Each pair is {bits, expected format}, chosen at the edges: 0 and below give 0, 1 to 16 give
    // 1, and 17 upwards give 2.
    const int cases[][2] = {{-1, 0}, {0, 0}, {1, 1}, {16, 1}, {17, 2}, {24, 2}, {32, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(DepthFormatFromBits(c[0]), c[1]) << c[0] << " bits";
}

TEST(GfxDeviceFunctions, DeviceProjectionMatrix)
{
    // The values 1 to 16 are all different, so an element taken from the wrong row or column shows
    // up.
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i + 1);
    const Matrix4x4f m(values);
    EXPECT_EQ(CalculateDeviceProjectionMatrix(m, true, true), m);

    // Elements are indexed column * 4 + row. Row 1 changes sign and row 2 becomes half of itself
    // plus half of row 3, which moves depth from -w..w to 0..w. In column 0, 2 becomes -2 and 3
    // becomes 0.5 * 3 + 0.5 * 4 = 3.5.
    const Matrix4x4f flipped = CalculateDeviceProjectionMatrix(m, false, true);
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ(flipped[column * 4 + 0], m[column * 4 + 0]);
        EXPECT_EQ(flipped[column * 4 + 1], -m[column * 4 + 1]);
        EXPECT_EQ(flipped[column * 4 + 2], 0.5F * m[column * 4 + 2] + 0.5F * m[column * 4 + 3]);
        EXPECT_EQ(flipped[column * 4 + 3], m[column * 4 + 3]);
    }
    EXPECT_EQ(CalculateDeviceProjectionMatrix(m, false, false)[1], m[1]);
}

TEST(GfxDeviceFunctions, InitializeUsesTheInstalledFactory)
{
    SetGfxDeviceFactory(nullptr);
    EXPECT_FALSE(InitializeGfxDevice());
    EXPECT_FALSE(IsGfxDevice());
    SetGfxDeviceFactory([]() -> GfxDevice* { return new GfxDeviceRecording(); });
    EXPECT_TRUE(InitializeGfxDevice());
    EXPECT_TRUE(IsGfxDevice());
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES20);
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDevice());
}

namespace
{
// Constructors add and destructors subtract, so a device that is replaced but not destroyed stays
// visible in the count.
int gLiveCountingDevices = 0;

class CountingDevice : public GfxDeviceRecording
{
public:
    CountingDevice() { ++gLiveCountingDevices; }
    ~CountingDevice() override { --gLiveCountingDevices; }
};
} // namespace

TEST(GfxDeviceFunctions, InitializingAgainReplacesTheDeviceWithoutLeakingIt)
{
    SetGfxDeviceFactory([]() -> GfxDevice* { return new CountingDevice(); });
    ASSERT_TRUE(InitializeGfxDevice());
    // The second call must destroy the first device; if it were leaked, the count would be 2.
    ASSERT_TRUE(InitializeGfxDevice());
    EXPECT_EQ(gLiveCountingDevices, 1);
    EXPECT_TRUE(IsGfxDevice());
    EXPECT_NE(dynamic_cast<CountingDevice*>(&GetGfxDevice()), nullptr);

    // A failed initialization still removes the previous device, so the count drops to 0 and no
    // stale device stays installed.
    SetGfxDeviceFactory(nullptr);
    EXPECT_FALSE(InitializeGfxDevice());
    EXPECT_EQ(gLiveCountingDevices, 0);
    EXPECT_FALSE(IsGfxDevice());
}

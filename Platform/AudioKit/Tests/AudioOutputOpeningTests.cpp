#include "Platform/AudioKit/AudioKit.h"

#include "Platform/SDL/SDLLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace AudioKit;

// The SDL output is searched for and opened on a thread of the kit's own:
// Init returns before it, GetOutput and Close wait for it. Under ctest each
// test runs in a process of its own, with SDL's audio not yet started.
namespace
{
uint64_t DSPClock(const System& system)
{
    uint32_t high = 0, low = 0;
    EXPECT_EQ(kOk, system.GetDSPClock(high, low));
    return (uint64_t(high) << 32) | low;
}

// True once the output has pulled a block, within a few seconds.
bool OutputPulls(const System& system)
{
    const uint64_t start = DSPClock(system);
    for (int i = 0; i < 5000; ++i)
    {
        if (DSPClock(system) > start)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

struct KitDeleter
{
    void operator()(System* system) const { system->Release(); }
};
typedef std::unique_ptr<System, KitDeleter> KitPtr;

KitPtr MakeKit(int output)
{
    System* system = nullptr;
    EXPECT_EQ(kOk, System::Create(system));
    if (system != nullptr)
    {
        EXPECT_EQ(kOk, system->SetOutput(output));
    }
    return KitPtr(system);
}
} // namespace

TEST(AudioKitDeviceOpening, ADetectedDeviceIsOpenedAndPulls)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    KitPtr kit = MakeKit(kOutputAutoDetect);
    ASSERT_EQ(kOk, kit->Init(32, 0, nullptr));
    int output = -1;
    ASSERT_EQ(kOk, kit->GetOutput(output));
    EXPECT_EQ(kOutputSDL, output);
    EXPECT_TRUE(OutputPulls(*kit));
}

TEST(AudioKitDeviceOpening, WithoutASoundDriverTheOutputIsSilentAtTheDevicePace)
{
    if (StartedSDL(SDL_INIT_AUDIO) != nullptr)
        GTEST_SKIP() << "SDL's audio was started by an earlier test of this process";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Detected or asked for by name, a device that cannot be had leaves the
    // silent output, which keeps the clock going.
    for (int asked : {kOutputAutoDetect, kOutputSDL})
    {
        KitPtr kit = MakeKit(asked);
        ASSERT_EQ(kOk, kit->Init(32, 0, nullptr));
        int output = -1;
        ASSERT_EQ(kOk, kit->GetOutput(output));
        EXPECT_EQ(kOutputNoSound, output) << "asked for output " << asked;
        EXPECT_TRUE(OutputPulls(*kit)) << "asked for output " << asked;
    }
}

TEST(AudioKitDeviceOpening, ClosingWhileTheDeviceIsSoughtWaitsForItAndStartsAgain)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    KitPtr kit = MakeKit(kOutputAutoDetect);
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_EQ(kOk, kit->Init(32, 0, nullptr));
        ASSERT_EQ(kOk, kit->Close());
        EXPECT_FALSE(kit->IsInitialized());
    }
    ASSERT_EQ(kOk, kit->Init(32, 0, nullptr));
    int output = -1;
    ASSERT_EQ(kOk, kit->GetOutput(output));
    EXPECT_EQ(kOutputSDL, output);
    EXPECT_TRUE(OutputPulls(*kit));
    // Released right after an Init, with the search still going on.
    KitPtr other = MakeKit(kOutputAutoDetect);
    ASSERT_EQ(kOk, other->Init(32, 0, nullptr));
}

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioOutput.h"

#include "Platform/SDL/SDLLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <string>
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

namespace
{
// A machine's file system under a temporary root, with the user's runtime and
// home folders inside it and no sound setting in the environment.
class SoundHost
{
public:
    SoundHost()
    {
        char pattern[] = "/tmp/soundhostXXXXXX";
        m_Root = mkdtemp(pattern);
        for (const char* name : {"SDL_AUDIODRIVER", "AUDIODEV", "AUDIODEVICE", "PULSE_SERVER", "PIPEWIRE_REMOTE",
                                 "ALSA_CONFIG_PATH", "JACK_DEFAULT_SERVER"})
            unsetenv(name);
        Make("/home/");
        Make("/xdg/");
        setenv("HOME", (m_Root + "/home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (m_Root + "/xdg").c_str(), 1);
    }
    ~SoundHost()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }

    // A path ending in '/' is a folder; any other a file, its folders made.
    void Make(const std::string& path)
    {
        std::string full = m_Root + path;
        std::filesystem::create_directories(full.substr(0, full.rfind('/')));
        if (full.back() != '/')
            std::ofstream(full.c_str()).put('\n');
    }
    const std::string& Root() const { return m_Root; }

private:
    std::string m_Root;
};
} // namespace

TEST(AudioKitDeviceOpening, AHostWithNothingToPlayToIsToldFromOneWithASoundServerOrDevice)
{
    struct Case
    {
        const char* made;        // under the root; null for none
        const char* environment; // a variable set to "1"; null for none
        bool expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, false},
        {"/dev/snd/controlC0", nullptr, false},
        {"/dev/snd/pcmC0D0c", nullptr, false}, // a capture node only
        {"/dev/snd/pcmC0D0p", nullptr, true},
        {"/dev/dsp", nullptr, true},
        {"/etc/asound.conf", nullptr, true},
        {"/run/pulse/native", nullptr, true},
        {"/dev/shm/jack_default_0_0", nullptr, true},
        {"/xdg/pulse/native", nullptr, true},
        {"/xdg/pipewire-0", nullptr, true},
        {"/home/.asoundrc", nullptr, true},
        {nullptr, "SDL_AUDIODRIVER", true},
        {nullptr, "PULSE_SERVER", true},
    };
    for (const Case& c : cases)
    {
        SoundHost host;
        if (c.made != nullptr)
            host.Make(c.made);
        if (c.environment != nullptr)
            setenv(c.environment, "1", 1);
        EXPECT_EQ(c.expected, HostMayHaveSoundOutput(host.Root()))
            << (c.made != nullptr ? c.made : "") << (c.environment != nullptr ? c.environment : "");
    }
}

TEST(AudioKitDeviceOpening, AHostWithNothingToPlayToDetectsTheSilentOutputWithoutStartingSDL)
{
    if (StartedSDL(SDL_INIT_AUDIO) != nullptr)
        GTEST_SKIP() << "SDL's audio was started by an earlier test of this process";
    if (HostMayHaveSoundOutput())
        GTEST_SKIP() << "this machine has a sound device or server";
    KitPtr kit = MakeKit(kOutputAutoDetect);
    int drivers = -1;
    ASSERT_EQ(kOk, kit->GetNumDrivers(drivers));
    EXPECT_EQ(0, drivers);
    ASSERT_EQ(kOk, kit->Init(32, 0, nullptr));
    int output = -1;
    ASSERT_EQ(kOk, kit->GetOutput(output));
    EXPECT_EQ(kOutputNoSound, output);
    EXPECT_TRUE(OutputPulls(*kit));
    EXPECT_EQ(nullptr, StartedSDL(SDL_INIT_AUDIO));
}

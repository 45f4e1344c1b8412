/*
 * The kit's effect units are checked by playing short signals through them and measuring the
 * written mix. Most tests use a WavSystem, whose blocks are mixed by the test's own Update calls,
 * so the results repeat exactly; the release test needs a mixer thread and takes a real-time
 * output instead. Expected values come from sox, from arithmetic on impulses and constant signals,
 * or from energy ratios. Process is the shared path: it encodes a signal, plays it through a group
 * with the given units and returns the left channel.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/TestSupport/AudioKitTestSupport.h"

using namespace AudioKit;
using namespace AudioKitTest;

namespace
{
// Equal to WavSystem's default rate, so a frame index in a source signal is the same index in the
// mix.
const int kRate = 44100;

// Four partials from 200 Hz to 12 kHz, at most 0.4 in magnitude: no effect
// below takes it past full scale, where sox would clip.
std::vector<float> Partials(float seconds)
{
    std::vector<float> out(size_t(seconds * kRate));
    const float frequencies[] = {200.0f, 1000.0f, 5000.0f, 12000.0f};
    for (size_t i = 0; i < out.size(); ++i)
        for (float f : frequencies)
            out[i] += 0.1f * std::sin(2.0f * 3.14159265f * f * float(i) / kRate);
    return out;
}

// A unit to create: its kit type and the pairs of parameter index and value to set. Parameters
// that are not listed keep the kit's defaults.
struct Unit
{
    int type;
    std::vector<std::pair<int, float>> parameters;
};

// Plays `signal` (mono) once through a group carrying `units` in order and
// returns the left channel of the mix, with the samples the kit decoded.
std::vector<float> Process(const std::vector<float>& signal, const std::vector<Unit>& units, float seconds,
                           std::vector<float>* decoded = nullptr, float groupVolume = 1.0f)
{
    WavSystem kit("dsp");
    Sound* sound = kit.MakeSound(EncodeWav(signal, kRate, 1));
    // Copied, because the kit and its sound are gone when Process returns. Comparing with these
    // samples keeps the WAV encoding out of the measured difference.
    if (decoded != nullptr)
        decoded->assign(sound->Frames(), sound->Frames() + sound->FrameCount());
    ChannelGroup* group = nullptr;
    EXPECT_EQ(kOk, kit->CreateChannelGroup("Effects", group));
    group->SetVolume(groupVolume);
    for (const Unit& unit : units)
    {
        DSP* dsp = nullptr;
        EXPECT_EQ(kOk, kit->CreateDSPByType(unit.type, dsp));
        for (const auto& parameter : unit.parameters)
            EXPECT_EQ(kOk, dsp->SetParameter(parameter.first, parameter.second));
        EXPECT_EQ(kOk, group->AddDSP(dsp));
    }
    Channel channel;
    // Started paused, so that nothing is mixed before the channel has joined the group and passes
    // through its units.
    EXPECT_EQ(kOk, kit->PlaySound(-1, sound, true, channel));
    channel.SetChannelGroup(group);
    channel.SetPaused(false);
    kit.Mix(seconds);
    WavFrames out = kit.Finish();
    std::vector<float> left(out.Frames());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = out.samples[i * size_t(out.channels)];
    return left;
}

// Schroeder's backward integral of the squared response, in dB; the decay
// time is the time from −5 dB to −25 dB, times three.
float DecayTime(const std::vector<float>& response, size_t first)
{
    std::vector<double> energy(response.size() - first);
    double sum = 0.0;
    // The index is compared before it is lowered, so the loop also ends properly when first is 0,
    // although size_t cannot go negative.
    for (size_t i = response.size(); i-- > first;)
    {
        sum += double(response[i]) * double(response[i]);
        energy[i - first] = sum;
    }
    // The first entry holds the energy of the whole response, so the curve starts at 0 dB and only
    // falls. The response must be longer than first.
    double total = energy[0];
    long t5 = -1, t25 = -1;
    for (size_t i = 0; i < energy.size(); ++i)
    {
        // −5 dB is reached when about 31.6 % of the energy is still to come, −25 dB at about 0.32
        // %. If these fall at frames 3675 and 18375, the result is 3 * 14700 / 44100 = 1 s. A
        // silent response makes this NaN, both comparisons fail and the function returns -1.
        double db = 10.0 * std::log10(energy[i] / total);
        if (t5 < 0 && db <= -5.0)
            t5 = long(i);
        if (t25 < 0 && db <= -25.0)
            t25 = long(i);
    }
    return t5 < 0 || t25 < 0 ? -1.0f : 3.0f * float(t25 - t5) / kRate;
}

// Sum of the squared samples from first to the end; a start after 0 leaves out the direct sound.
double Energy(const std::vector<float>& samples, size_t first)
{
    double sum = 0.0;
    for (size_t i = first; i < samples.size(); ++i)
        sum += double(samples[i]) * double(samples[i]);
    return sum;
}
} // namespace

// Each built-in unit against the sox effect of the same form, on the same
// decoded signal.
TEST(AudioKitDSP, UnitsMatchTheSoxEffects)
{
    // The units and the sox arguments must describe the same effect; tolerance is the largest
    // relative RMS difference allowed between the two outputs.
    struct Case
    {
        const char* name;
        std::vector<Unit> units;
        const char* sox;
        float tolerance;
    };
    const Case cases[] = {
        {"lowpass", {{kDSPTypeLowpass, {{0, 1000.0f}, {1, 2.0f}}}}, "lowpass -2 1000 2q", 1e-3f},
        {"highpass", {{kDSPTypeHighpass, {{0, 3000.0f}, {1, 1.0f}}}}, "highpass -2 3000 1q", 1e-3f},
        // A feedback echo equals sox's taps at 1, 2, 3 … delays with the
        // decay's powers, up to the window compared.
        {"echo",
         {{kDSPTypeEcho, {{0, 200.0f}, {1, 0.5f}, {3, 1.0f}, {4, 0.5f}}}},
         "echo 1 1 200 0.5 400 0.25 600 0.125 800 0.0625 1000 0.03125",
         1e-4f},
        {"distortion", {{kDSPTypeDistortion, {{0, 0.5f}}}}, "overdrive 10 0", 1e-3f},
        // A chorus without sweep: three taps on the delay.
        {"chorus",
         {{kDSPTypeChorus, {{0, 1.0f}, {1, 0.5f}, {2, 0.3f}, {3, 0.2f}, {4, 40.0f}, {6, 0.0f}}}},
         "chorus 1 1 40 0.5 0.1 0 -s 40 0.3 0.1 0 -s 40 0.2 0.1 0 -s",
         1e-4f},
        // Units run in the order they were added.
        {"distortion then lowpass",
         {{kDSPTypeDistortion, {{0, 0.5f}}}, {kDSPTypeLowpass, {{0, 2000.0f}, {1, 1.0f}}}},
         "overdrive 10 0 lowpass -2 2000 1q",
         1e-3f},
    };
    // The signal outlasts the 44 blocks that are mixed for one second, 45056 frames, so the sound
    // does not end inside the compared window.
    const std::vector<float> signal = Partials(1.1f);
    for (const Case& c : cases)
    {
        std::vector<float> decoded;
        std::vector<float> ours = Process(signal, c.units, 1.0f, &decoded);
        std::vector<float> reference = RunSox(decoded, kRate, 1, c.sox);
        // RelativeError looks only at the common length, so an empty or short reference would make
        // the comparison pass without testing anything.
        ASSERT_GT(reference.size(), size_t(kRate)) << c.name;
        // The window ends before the 6th echo (1.2 s) that sox leaves out.
        float error = RelativeError(ours, reference, 0, size_t(kRate));
        EXPECT_LT(error, c.tolerance) << c.name;
        // Guards against a unit that does nothing: its output has to differ from the input by more
        // than 1 %.
        EXPECT_GT(RelativeError(ours, decoded, 0, size_t(kRate)), 0.01f) << c.name << " changed the signal";
    }
}

TEST(AudioKitDSP, EchoRepeatsAfterItsDelayInSamples)
{
    // A single nonzero sample shows each repeat as one sample at an exact index.
    std::vector<float> impulse(kRate, 0.0f);
    impulse[100] = 0.5f;
    std::vector<float> decoded;
    std::vector<float> out =
        Process(impulse, {{kDSPTypeEcho, {{0, 250.0f}, {1, 0.5f}, {3, 1.0f}, {4, 0.8f}}}}, 0.8f, &decoded);
    const size_t delay = 11025; // 250 ms at 44.1 kHz
    // The peak is read from the decoded sound, because encoding may change 0.5 slightly.
    const float peak = decoded[100];
    EXPECT_FLOAT_EQ(peak, out[100]);
    // Parameter 4 scales the first repeat and parameter 1 each further one: 0.8 at frame 11125,
    // then 0.8 * 0.5 = 0.4 at frame 22150.
    EXPECT_NEAR(peak * 0.8f, out[100 + delay], 1e-6f);
    EXPECT_NEAR(peak * 0.4f, out[100 + 2 * delay], 1e-6f);
    // The neighbours of the repeat are exactly zero, so a delay off by one frame, or one spread
    // over two, fails here.
    EXPECT_EQ(0.0f, out[100 + delay - 1]);
    EXPECT_EQ(0.0f, out[100 + delay + 1]);
}

TEST(AudioKitDSP, BypassedUnitsAndParametersOutsideTheRange)
{
    std::vector<float> signal = Partials(0.3f);
    // The same signal through a group without units is the reference for the bypassed unit below.
    std::vector<float> plain = Process(signal, {}, 0.25f);
    WavSystem kit("bypass");
    Sound* sound = kit.MakeSound(EncodeWav(signal, kRate, 1));
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kOk, kit->CreateChannelGroup("Effects", group));
    DSP* dsp = nullptr;
    ASSERT_EQ(kOk, kit->CreateDSPByType(kDSPTypeLowpass, dsp));
    // A value too low, a NaN and an index the unit does not have are each refused. Reading the
    // cutoff back shows that a refused call leaves the old value in place.
    EXPECT_EQ(kErrInvalidParam, dsp->SetParameter(0, 5.0f));
    EXPECT_EQ(kErrInvalidParam, dsp->SetParameter(1, std::nanf("")));
    EXPECT_EQ(kErrInvalidParam, dsp->SetParameter(2, 1.0f));
    float cutoff = 0.0f;
    EXPECT_EQ(kOk, dsp->GetParameter(0, cutoff));
    EXPECT_EQ(5000.0f, cutoff) << "the type's default stays";
    DSP* unknown = nullptr;
    EXPECT_EQ(kErrInvalidParam, kit->CreateDSPByType(99, unknown));
    EXPECT_EQ(nullptr, unknown);
    // A cutoff of 200 Hz would dull three of the four partials, so a bypass that failed to work
    // could not go unnoticed.
    dsp->SetParameter(0, 200.0f);
    dsp->SetBypass(true);
    ASSERT_EQ(kOk, group->AddDSP(dsp));
    // Bypassing does not take the unit out of the chain, so it still counts.
    int count = 0;
    group->GetNumDSPs(count);
    EXPECT_EQ(1, count);
    Channel channel;
    kit->PlaySound(-1, sound, true, channel);
    channel.SetChannelGroup(group);
    channel.SetPaused(false);
    kit.Mix(0.25f);
    WavFrames out = kit.Finish();
    // The comparison is exact, not within a tolerance, as both mixes take the same path apart from
    // the bypassed unit. The factor 2 picks the left channel of the stereo mix.
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(plain[i], out.samples[i * 2]) << "a bypassed unit leaves every sample as it was, at " << i;
}

// The chain's output goes through the group's volume and its parents'.
TEST(AudioKitDSP, GroupVolumeScalesTheProcessedSignal)
{
    std::vector<float> signal = Partials(0.6f);
    std::vector<Unit> echo = {{kDSPTypeEcho, {{0, 100.0f}, {1, 0.5f}}}};
    std::vector<float> full = Process(signal, echo, 0.5f);
    std::vector<float> half = Process(signal, echo, 0.5f, nullptr, 0.5f);
    // Both runs mix the same number of blocks, so a difference in length is an error in itself.
    ASSERT_EQ(full.size(), half.size());
    // 97 has no common factor with the block length of 1024, so the checked frames fall at
    // changing places within the blocks.
    for (size_t i = 0; i < full.size(); i += 97)
        ASSERT_NEAR(full[i] * 0.5f, half[i], 1e-6f) << i;
}

namespace
{
// Shared by a test and the read callback. On a real-time output the callback runs on the mixer's
// thread, so calls and inside are atomic. The other fields are plain: the settings have to be in
// place before the unit joins a chain, and length and channels are read only where the test itself
// drives the mix.
struct CustomProbe
{
    std::atomic<int> calls{0};
    std::atomic<int> inside{0};
    uint32_t length = 0;
    int channels = 0;
    float gain = 2.0f;
    bool write = true;
    int sleepMs = 0;
};

// Marks its stay with inside and counts the call before clearing it, so whoever sees inside back
// at 0 also sees that call counted.
Result ProbeRead(DSPState* state, float* in, float* out, uint32_t length, int inChannels, int)
{
    void* data = nullptr;
    state->instance->GetUserData(data);
    CustomProbe& probe = *static_cast<CustomProbe*>(data);
    probe.inside = 1;
    probe.length = length;
    probe.channels = inChannels;
    // Without writing, the output buffer is left as the kit handed it over; the test then expects
    // the input to come through.
    if (probe.write)
        for (uint32_t i = 0; i < length * uint32_t(inChannels); ++i)
            out[i] = in[i] * probe.gain;
    // Stretches the stay in the unit, so that another thread can catch the mixer there.
    if (probe.sleepMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(probe.sleepMs));
    ++probe.calls;
    probe.inside = 0;
    return kOk;
}
} // namespace

TEST(AudioKitDSP, CustomUnitsRewriteOrPassTheBlock)
{
    // The first round doubles the block, the second leaves the output alone; both use the same
    // checks.
    for (bool write : {true, false})
    {
        std::vector<float> signal = Partials(0.3f);
        WavSystem kit("custom");
        Sound* sound = kit.MakeSound(EncodeWav(signal, kRate, 1));
        CustomProbe probe;
        probe.write = write;
        DSPDescription description;
        description.read = ProbeRead;
        description.userData = &probe;
        DSP* dsp = nullptr;
        ASSERT_EQ(kOk, kit->CreateDSP(description, dsp));
        ChannelGroup* master = nullptr;
        kit->GetMasterChannelGroup(master);
        ASSERT_EQ(kOk, master->AddDSP(dsp));
        Channel channel;
        kit->PlaySound(-1, sound, false, channel);
        kit.Mix(0.2f);
        // On the master group the unit gets whole blocks of the stereo mix, although the sound is
        // mono.
        EXPECT_EQ(1024u, probe.length);
        EXPECT_EQ(2, probe.channels);
        // 0.2 s are 8820 frames, which takes 9 blocks and so 9 calls.
        EXPECT_GT(probe.calls.load(), 5);
        WavFrames out = kit.Finish();
        const float* decoded = sound->Frames();
        // 8000 frames lie within both the 9216 mixed and the signal's 0.3 s. Doubling a peak of
        // 0.4 stays below full scale, so nothing is clipped.
        for (size_t i = 0; i < 8000; i += 31)
            ASSERT_FLOAT_EQ(decoded[i] * (write ? 2.0f : 1.0f), out.samples[i * 2]) << i;
    }
}

// On a real-time output the mixer runs on its own thread; release waits
// until it has left the unit.
TEST(AudioKitDSP, ReleaseReturnsOnceTheMixerHasLeftTheUnit)
{
    System* system = nullptr;
    System::Create(system);
    system->SetOutput(kOutputNoSound);
    ASSERT_EQ(kOk, system->Init(8, 0, nullptr));
    CustomProbe probe;
    // 20 ms in each call make it very likely that Release comes while the callback is running.
    probe.sleepMs = 20;
    DSPDescription description;
    description.read = ProbeRead;
    description.userData = &probe;
    DSP* dsp = nullptr;
    ASSERT_EQ(kOk, system->CreateDSP(description, dsp));
    ChannelGroup* master = nullptr;
    system->GetMasterChannelGroup(master);
    master->AddDSP(dsp);
    // The deadline turns a mixer that never calls the unit into a failed test instead of an
    // endless wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (probe.inside.load() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_EQ(1, probe.inside.load()) << "the mixer thread runs the unit";
    EXPECT_EQ(kOk, dsp->Release());
    // The callback clears inside on its way out, so a 1 here would mean that Release had returned
    // too early.
    EXPECT_EQ(0, probe.inside.load());
    int calls = probe.calls.load();
    // Three times the length of one call, enough for a unit that was still attached to be called
    // again.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(calls, probe.calls.load()) << "a released unit is never called again";
    system->Release();
}

TEST(AudioKitDSP, ReverbDecaysInItsDecayTimeWithTheTailEnergyOfItsLevel)
{
    std::vector<float> impulse(size_t(kRate) * 5, 0.0f);
    impulse[0] = 0.5f;
    // Parameter 3 is the decay time in seconds, parameter 7 the reverb level in hundredths of a
    // decibel. With parameters 0 and 5 at -10000 only the tail is heard, as the last check shows:
    // it finds zero energy once the level is down there too.
    auto reverb = [&](float decay, float level) {
        return Process(impulse,
                       {{kDSPTypeSFXReverb,
                         {{0, -10000.0f}, {1, 0.0f}, {2, 0.0f}, {3, decay}, {4, 1.0f}, {5, -10000.0f}, {6, 0.0f},
                          {7, level}, {8, 0.0f}}}},
                       4.5f);
    };
    for (float decay : {0.8f, 2.0f})
    {
        std::vector<float> out = reverb(decay, 0.0f);
        float measured = DecayTime(out, 0);
        // The measured time may be off by 15 %, which is 0.12 s for a decay of 0.8 s.
        EXPECT_NEAR(decay, measured, decay * 0.15f) << decay;
    }
    // +6.02 dB of reverb level is four times the tail energy.
    double base = Energy(reverb(1.0f, 0.0f), 0);
    // 602 stands for 6.02 dB, and 10^0.602 is about 4.
    double louder = Energy(reverb(1.0f, 602.0f), 0);
    EXPECT_GT(base, 0.0);
    EXPECT_NEAR(4.0, louder / base, 0.1);
    // The tail's energy is the level's square of the impulse's, within 3 dB.
    double impulseEnergy = 0.5 * 0.5 * (32767.0 / 32768.0) * (32767.0 / 32768.0);
    // Within 3 dB means between half and twice the impulse's energy.
    EXPECT_NEAR(0.0, 10.0 * std::log10(base / impulseEnergy), 3.0);
    EXPECT_EQ(0.0, Energy(reverb(1.0f, -10000.0f), 0)) << "reverb level off";
}

// Room LF cuts the reverb of low tones below the LF reference and leaves
// tones well above it.
TEST(AudioKitDSP, ReverbRoomLFCutsTheLowBandOnly)
{
    // The tone fills the first of two seconds and 1.5 s are mixed, so the energy covers the
    // sounding reverb and half a second of its decay. Each check divides by the same tone's energy
    // at a room LF of 0, which cancels the response the reverb has at that frequency anyway. A
    // full cut of 20 dB would leave 0.01 of the energy.
    auto tail = [](float frequency, float roomLF) {
        std::vector<float> tone(size_t(kRate) * 2, 0.0f);
        for (size_t i = 0; i < size_t(kRate); ++i)
            tone[i] = 0.4f * std::sin(2.0f * 3.14159265f * frequency * float(i) / kRate);
        std::vector<float> out =
            Process(tone,
                    {{kDSPTypeSFXReverb,
                      {{0, -10000.0f}, {1, 0.0f}, {2, 0.0f}, {3, 1.0f}, {4, 1.0f}, {5, -10000.0f}, {7, 0.0f},
                       {12, roomLF}, {13, 250.0f}}}},
                    1.5f);
        return Energy(out, 0);
    };
    // −20 dB of room LF: a 40 Hz tone's reverb loses most of its energy, a
    // 4 kHz tone's keeps it within half a decibel.
    EXPECT_LT(tail(40.0f, -2000.0f) / tail(40.0f, 0.0f), 0.1);
    // 0.88 to 1.12 is about half a decibel either way.
    EXPECT_NEAR(1.0, tail(4000.0f, -2000.0f) / tail(4000.0f, 0.0f), 0.12);
}

TEST(AudioKitDSP, ThreeDReverbFollowsTheListenersDistance)
{
    struct Case
    {
        float listenerX;
        double expectedShare; // of the tail energy heard within the minimum distance
    };
    // The reverb is full up to distance 2 and gone from 6 on. At 4 its gain is (6 - 4) / (6 - 2) =
    // 0.5, which is 0.25 of the energy. The case at distance 1 has to come first, because it sets
    // the energy that the others are divided by.
    const Case cases[] = {{1.0f, 1.0}, {4.0f, 0.25}, {10.0f, 0.0}};
    std::vector<float> impulse(size_t(kRate), 0.0f);
    impulse[0] = 0.5f;
    double full = 0.0;
    for (const Case& c : cases)
    {
        WavSystem kit("reverb3d");
        Sound* sound = kit.MakeSound(EncodeWav(impulse, kRate, 1));
        Reverb* reverb = nullptr;
        ASSERT_EQ(kOk, kit->CreateReverb(reverb));
        ReverbProperties properties; // a generic room
        ASSERT_EQ(kOk, reverb->SetProperties(properties));
        Vector at = {0.0f, 0.0f, 0.0f};
        ASSERT_EQ(kOk, reverb->Set3DAttributes(&at, 2.0f, 6.0f));
        // A minimum above the maximum is refused, and the distances set before stay in force for
        // the rest of the case.
        EXPECT_EQ(kErrInvalidParam, reverb->Set3DAttributes(&at, 6.0f, 2.0f));
        Vector listener = {c.listenerX, 0.0f, 0.0f};
        // The sound is played in 2D, so moving the listener changes only the reverb.
        kit->Set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
        Channel channel;
        kit->PlaySound(-1, sound, false, channel);
        kit.Mix(0.9f);
        WavFrames out = kit.Finish();
        std::vector<float> left(out.Frames());
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = out.samples[i * 2];
        // Starts at frame 1 to leave out the impulse itself, which is heard at frame 0 at any
        // distance.
        double tail = Energy(left, 1);
        if (c.listenerX == 1.0f)
            full = tail;
        ASSERT_GT(full, 0.0);
        EXPECT_NEAR(c.expectedShare, tail / full, 0.01) << c.listenerX;
    }
}

namespace
{
// Ignores its input and fills the block with a constant, so the gain applied later can be read
// from any single sample.
Result Generate(DSPState*, float*, float* out, uint32_t length, int inChannels, int)
{
    for (uint32_t i = 0; i < length * uint32_t(inChannels); ++i)
        out[i] = 0.25f;
    return kOk;
}
} // namespace

// A unit played as a channel's signal makes sound from silence; releasing
// the unit ends the channel.
TEST(AudioKitDSP, UnitPlaysAsAChannelsSignal)
{
    WavSystem kit("unitsignal");
    DSPDescription description;
    description.read = Generate;
    DSP* dsp = nullptr;
    ASSERT_EQ(kOk, kit->CreateDSP(description, dsp));
    ChannelGroup* master = nullptr;
    kit->GetMasterChannelGroup(master);
    Channel channel;
    ASSERT_EQ(kOk, kit->PlayDSP(-1, dsp, false, channel));
    channel.SetVolume(0.5f);
    kit.Mix(0.1f);
    bool playing = false;
    EXPECT_EQ(kOk, channel.IsPlaying(playing));
    EXPECT_TRUE(playing);
    // The unit is released while its channel still plays; from then on the channel's handle is
    // invalid.
    EXPECT_EQ(kOk, dsp->Release());
    EXPECT_EQ(kErrInvalidHandle, channel.IsPlaying(playing));
    // Mixing goes on after the release, so that the end of the file shows the silence that
    // follows.
    kit.Mix(0.1f);
    WavFrames out = kit.Finish();
    // 0.25 at a channel volume of 0.5 gives 0.125. Index 4001 is the right channel of frame 2000,
    // still within the 5120 frames mixed before the release.
    EXPECT_FLOAT_EQ(0.125f, out.samples[0]);
    EXPECT_FLOAT_EQ(0.125f, out.samples[4001]);
    EXPECT_EQ(0.0f, out.samples[out.samples.size() - 1]);
    DSP* chained = nullptr;
    WavSystem other("unitsignal2");
    ASSERT_EQ(kOk, other->CreateDSP(description, chained));
    other->GetMasterChannelGroup(master);
    // Once a unit belongs to a group's chain it cannot also be played as a channel's signal.
    master->AddDSP(chained);
    EXPECT_EQ(kErrInvalidParam, other->PlayDSP(-1, chained, false, channel)) << "a unit in a chain";
}

// A unit's channel set to 3D is attenuated by its distance like a sound's:
// 10 units away with a minimum distance of 1, a tenth; to the listener's
// right, panned right.
TEST(AudioKitDSP, AUnitPlayedIn3DFadesWithDistanceAndPans)
{
    // The expected levels start from the constant 0.25: a minimum distance of 1 at 10 units gives
    // 0.25 * 1 / 10 = 0.025. Straight ahead both sides get that level; at the far right the left
    // side gets nothing and the right side still 0.025.
    struct Case
    {
        const char* name;
        bool is3D;
        Vector position;
        float left, right;
    } cases[] = {
        {"2D: as it is", false, {0, 0, 10}, 0.25f, 0.25f},
        {"3D ahead", true, {0, 0, 10}, 0.025f, 0.025f},
        {"3D to the right", true, {10, 0, 0}, 0.0f, 0.025f},
    };
    for (const Case& c : cases)
    {
        WavSystem kit("unitsignal3d");
        DSPDescription description;
        description.read = Generate;
        DSP* dsp = nullptr;
        ASSERT_EQ(kOk, kit->CreateDSP(description, dsp));
        Channel channel;
        ASSERT_EQ(kOk, kit->PlayDSP(-1, dsp, false, channel));
        if (c.is3D)
        {
            ASSERT_EQ(kOk, channel.SetMode(kMode3D));
            ASSERT_EQ(kOk, channel.Set3DAttributes(&c.position, nullptr));
            ASSERT_EQ(kOk, channel.Set3DMinMaxDistance(1.0f, 1000.0f));
        }
        // This call mixes the first block, so mode, position and distances have to be set before
        // it.
        kit->Update();
        kit.Mix(0.1f);
        EXPECT_EQ(kOk, dsp->Release());
        WavFrames out = kit.Finish();
        ASSERT_EQ(2, out.channels);
        // Samples 2000 and 2001 are left and right of frame 1000, which lies in the first block of
        // 1024. The placement therefore has to hold from the start, not only after a later update.
        EXPECT_NEAR(c.left, out.samples[2000], 1e-5f) << c.name;
        EXPECT_NEAR(c.right, out.samples[2001], 1e-5f) << c.name;
    }
}

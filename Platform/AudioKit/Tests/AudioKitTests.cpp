#include "Platform/AudioKit/AudioKit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "Platform/AudioKit/AudioDecoders.h"
#include "Platform/AudioKit/AudioOutput.h"
#include "Platform/AudioKit/TestSupport/AudioKitTestSupport.h"
#include "Runtime/Allocator/TestSupport/AllocationProbe.h"

using namespace AudioKit;
using namespace AudioKitTest;

namespace
{
Channel Start(WavSystem& kit, Sound* sound, float volume = 1.0f)
{
    Channel channel;
    EXPECT_EQ(kOk, kit->PlaySound(-1, sound, true, channel));
    channel.SetVolume(volume);
    channel.SetPaused(false);
    return channel;
}
} // namespace

namespace
{
// A second of one tone per channel, each at its own frequency, so that a
// sample put in another channel's place or another frame's shows.
std::vector<float> ChannelTones(int channels)
{
    std::vector<float> samples(size_t(44100) * size_t(channels));
    for (size_t i = 0; i < 44100; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * size_t(channels) + size_t(c)] =
                0.5f * float(std::sin(2.0 * M_PI * 440.0 / double(c + 1) * double(i) / 44100.0));
    return samples;
}

std::vector<float> ChannelOf(const float* samples, size_t frames, int channels, int channel)
{
    std::vector<float> one(frames);
    for (size_t i = 0; i < frames; ++i)
        one[i] = samples[i * size_t(channels) + size_t(channel)];
    return one;
}
} // namespace

// Ogg Vorbis is read a packet of frames at a time and interleaved a block at
// a time; with five channels a packet's 1024 frames span two blocks. (Five:
// libvorbisenc low-passes the sixth channel of six as the LFE.)
TEST(AudioKit, DecodesWavAndOggToTheSameTonesOnEveryChannel)
{
    struct Case
    {
        const char* name;
        bool ogg;
        int channels;
    } cases[] = {
        {"WAV, mono", false, 1},
        {"Ogg, mono", true, 1},
        {"Ogg, stereo", true, 2},
        {"Ogg, five channels", true, 5},
    };
    WavSystem kit("decode");
    for (const Case& c : cases)
    {
        const std::vector<float> tones = ChannelTones(c.channels);
        Sound* sound = kit.MakeSound(c.ogg ? EncodeOgg(tones, 44100, c.channels) : EncodeWav(tones, 44100, c.channels));
        ASSERT_NE(nullptr, sound) << c.name;
        uint32_t frames = 0;
        sound->GetLength(frames, kTimeUnitPCM);
        EXPECT_NEAR(44100.0, double(frames), 1100.0) << c.name;
        float frequency = 0;
        int priority = 0;
        sound->GetDefaults(frequency, priority);
        EXPECT_EQ(44100.0f, frequency) << c.name;
        ASSERT_EQ(c.channels, sound->ChannelCount()) << c.name;
        for (int channel = 0; channel < c.channels; ++channel)
            EXPECT_LT(RelativeError(ChannelOf(sound->Frames(), frames, c.channels, channel),
                                    ChannelOf(tones.data(), 44100, c.channels, channel)),
                      0.05f)
                << c.name << ", channel " << channel;
    }
}

TEST(AudioKit, PitchTwoDoublesTheToneFrequency)
{
    for (float pitch : {1.0f, 2.0f})
    {
        WavSystem kit("pitch");
        Sound* sound = kit.MakeSound(EncodeWav(Tone(440.0f, 44100, 1, 2.0f), 44100, 1));
        Channel channel = Start(kit, sound);
        channel.SetFrequency(44100.0f * pitch);
        kit.Mix(0.5f);
        WavFrames out = kit.Finish();
        EXPECT_NEAR(440.0f * pitch, out.Frequency(0, 0, 20000), 5.0f) << pitch;
    }
}

TEST(AudioKit, MixSumsChannelsScaledByVolumeAndGroups)
{
    struct Case
    {
        float volumeA, volumeB, groupVolume, expectedRms;
    };
    const float toneRms = 0.5f / std::sqrt(2.0f);
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, toneRms}, {0.5f, 0.0f, 1.0f, toneRms * 0.5f},
        {0.5f, 0.5f, 1.0f, toneRms}, // the same tone twice, in phase
        {1.0f, 0.0f, 0.25f, toneRms * 0.25f},
    };
    for (const Case& c : cases)
    {
        WavSystem kit("mix");
        Sound* sound = kit.MakeSound(EncodeWav(Tone(441.0f, 44100, 1, 1.0f), 44100, 1));
        ChannelGroup* group = nullptr;
        ASSERT_EQ(kOk, kit->CreateChannelGroup("Group", group));
        group->SetVolume(c.groupVolume);
        Channel a = Start(kit, sound, c.volumeA);
        Channel b = Start(kit, sound, c.volumeB);
        a.SetChannelGroup(group);
        b.SetChannelGroup(group);
        kit.Mix(0.5f);
        WavFrames out = kit.Finish();
        EXPECT_NEAR(c.expectedRms, out.Rms(0, 0, 20000), 0.01f);
        EXPECT_NEAR(c.expectedRms, out.Rms(1, 0, 20000), 0.01f);
    }
}

TEST(AudioKit, PanMovesTheToneBetweenTheSides)
{
    const float toneRms = 0.5f / std::sqrt(2.0f);
    const float cases[][3] = {{-1.0f, toneRms, 0.0f}, {0.0f, toneRms, toneRms}, {1.0f, 0.0f, toneRms},
                              {0.5f, toneRms * 0.5f, toneRms}};
    for (const auto& c : cases)
    {
        WavSystem kit("pan");
        Channel channel = Start(kit, kit.MakeSound(EncodeWav(Tone(441.0f, 44100, 1, 1.0f), 44100, 1)));
        channel.SetPan(c[0]);
        kit.Mix(0.3f);
        WavFrames out = kit.Finish();
        EXPECT_NEAR(c[1], out.Rms(0, 0, 10000), 0.01f) << c[0];
        EXPECT_NEAR(c[2], out.Rms(1, 0, 10000), 0.01f) << c[0];
    }
}

TEST(AudioKit, LoopingChannelRunsSeamlesslyAndAOneShotEnds)
{
    // 100 periods of 441 Hz exactly fill the sound, so a seamless loop keeps
    // every period.
    WavSystem kit("loop");
    std::vector<uint8_t> bytes = EncodeWav(Tone(441.0f, 44100, 1, 10000.0f / 44100.0f), 44100, 1);
    Sound* sound = kit.MakeSound(bytes);
    Channel looping = Start(kit, sound);
    looping.SetMode(kModeLoopNormal);
    looping.SetPan(-1.0f);
    Channel once = Start(kit, sound);
    once.SetPan(1.0f);
    kit.Mix(1.0f);
    bool playing = true;
    EXPECT_EQ(kErrInvalidHandle, once.IsPlaying(playing)) << "an ended channel's handle is stale";
    EXPECT_FALSE(playing);
    EXPECT_EQ(kOk, looping.IsPlaying(playing));
    WavFrames out = kit.Finish();
    EXPECT_NEAR(441.0f, out.Frequency(0, 0, 40000), 2.0f);
    float worstJump = 0;
    for (size_t i = 1; i < 40000; ++i)
        worstJump = std::max(worstJump, std::fabs(out.samples[i * 2] - out.samples[(i - 1) * 2]));
    EXPECT_LT(worstJump, 0.5f * 2.0f * 3.1416f * 441.0f / 44100.0f + 0.002f) << "no click at the loop point";
    EXPECT_LT(out.Rms(1, 12000, 20000), 1e-4f);
}

TEST(AudioKit, DelayedStartBeginsOnItsSample)
{
    WavSystem kit("delay", 22050);
    std::vector<float> ones(22050, 0.5f);
    Sound* sound = kit.MakeSound(EncodeWav(ones, 22050, 1));
    Channel channel;
    ASSERT_EQ(kOk, kit->PlaySound(-1, sound, true, channel));
    kit.Mix(0.1f); // some clock has passed
    uint32_t high = 0, low = 0;
    kit->GetDSPClock(high, low);
    uint64_t start = ((uint64_t(high) << 32) | low) + 22050;
    ASSERT_EQ(kOk, channel.SetDelay(kDelayDSPClockStart, uint32_t(start >> 32), uint32_t(start)));
    channel.SetPaused(false);
    kit.Mix(1.5f);
    WavFrames out = kit.Finish();
    EXPECT_EQ(long(start), out.FirstSound(0));
}

TEST(AudioKit, StaleHandlesAndRefusedParameters)
{
    WavSystem kit("handles");
    Sound* sound = kit.MakeSound(EncodeWav(Tone(441.0f, 44100, 1, 1.0f), 44100, 1), kMode3D);
    Channel channel = Start(kit, sound);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Vector bad = {nan, 0, 0};
    Vector huge = {0, inf, 0};
    Vector fine = {1, 0, 0};
    EXPECT_EQ(kErrInvalidParam, channel.Set3DAttributes(&bad, nullptr));
    EXPECT_EQ(kErrInvalidParam, channel.Set3DAttributes(&fine, &huge));
    EXPECT_EQ(kErrInvalidParam, kit->Set3DListenerAttributes(0, &bad, nullptr, nullptr, nullptr));
    EXPECT_EQ(kOk, channel.Set3DAttributes(&fine, nullptr));
    kit.Mix(0.1f);
    EXPECT_EQ(kOk, channel.Stop());
    EXPECT_EQ(kErrInvalidHandle, channel.SetVolume(1.0f));
    EXPECT_EQ(kErrInvalidHandle, Channel().SetPaused(false));
    // The slot's next playback gets a new handle; the old one stays stale.
    Channel again = Start(kit, sound);
    bool paused = true;
    EXPECT_EQ(kOk, again.GetPaused(paused));
    EXPECT_EQ(kErrInvalidHandle, channel.GetPaused(paused));
    WavFrames out = kit.Finish();
    for (float v : out.samples)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(AudioKit, CorruptOrTruncatedBytesGiveAFormatError)
{
    WavSystem kit("corrupt");
    std::vector<float> tone = Tone(441.0f, 44100, 1, 0.2f);
    std::vector<uint8_t> wav = EncodeWav(tone, 44100, 1);
    std::vector<uint8_t> ogg = EncodeOgg(tone, 44100, 1);
    std::vector<std::vector<uint8_t>> inputs = {
        {'R', 'I', 'F', 'F', 1, 2}, std::vector<uint8_t>(wav.begin(), wav.begin() + 30),
        std::vector<uint8_t>(ogg.begin(), ogg.begin() + 40), {'O', 'g', 'g', 'S', 0, 0, 0, 0}, {0xFF, 0xFB, 0, 0},
        {1, 2, 3, 4, 5}};
    for (const std::vector<uint8_t>& bytes : inputs)
    {
        CreateSoundInfo info;
        info.data = bytes.data();
        info.length = uint32_t(bytes.size());
        Sound* sound = nullptr;
        Result result = kit->CreateSound(nullptr, kModeOpenMemory, &info, sound);
        EXPECT_TRUE(result == kErrFormat || result == kErrFileBad) << result;
        EXPECT_EQ(nullptr, sound);
    }
}

TEST(AudioKit, FileSectionsOutsideTheFileAreRefused)
{
    WavSystem kit("section");
    std::vector<uint8_t> wav = EncodeWav(Tone(441.0f, 44100, 1, 0.1f), 44100, 1);
    std::string path = kit.path + ".res";
    FILE* file = fopen(path.c_str(), "wb");
    fwrite("pad!", 1, 4, file);
    fwrite(wav.data(), 1, wav.size(), file);
    fclose(file);
    CreateSoundInfo info;
    info.fileOffset = 4;
    info.length = uint32_t(wav.size());
    Sound* sound = nullptr;
    EXPECT_EQ(kOk, kit->CreateSound(path.c_str(), kModeDefault, &info, sound));
    info.length = uint32_t(wav.size()) + 1;
    EXPECT_EQ(kErrFileBad, kit->CreateSound(path.c_str(), kModeDefault, &info, sound));
    info.fileOffset = 0xFFFFFFF0u;
    EXPECT_EQ(kErrFileBad, kit->CreateSound(path.c_str(), kModeDefault, &info, sound));
    remove(path.c_str());
}

TEST(AudioKit, AUnicodePathIsReadAsUTF16)
{
    WavSystem kit("unicode");
    std::vector<uint8_t> wav = EncodeWav(Tone(441.0f, 44100, 1, 0.1f), 44100, 1);
    // "<path>-\u00e9\u4e2d\U0001F3B5.wav": two-, three- and four-byte UTF-8.
    const std::string path = kit.path + "-\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xB5.wav";
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fwrite(wav.data(), 1, wav.size(), file);
    fclose(file);
    std::vector<uint16_t> wide;
    for (size_t i = 0; i < kit.path.size(); ++i)
        wide.push_back(uint16_t(uint8_t(kit.path[i])));
    for (uint16_t unit : {uint16_t('-'), uint16_t(0x00E9), uint16_t(0x4E2D), uint16_t(0xD83C), uint16_t(0xDFB5),
                          uint16_t('.'), uint16_t('w'), uint16_t('a'), uint16_t('v'), uint16_t(0)})
        wide.push_back(unit);
    Sound* sound = nullptr;
    EXPECT_EQ(kOk, kit->CreateSound(reinterpret_cast<const char*>(wide.data()), kModeUnicode, nullptr, sound));
    ASSERT_NE(nullptr, sound);
    uint32_t length = 0;
    sound->GetLength(length, kTimeUnitPCM);
    EXPECT_EQ(4410u, length);
    sound->Release();
    remove(path.c_str());
}

TEST(AudioKit, AllChannelsBusyStealsTheLeastImportant)
{
    WavSystem kit("steal");
    Sound* sound = kit.MakeSound(EncodeWav(Tone(441.0f, 44100, 1, 1.0f), 44100, 1));
    std::vector<Channel> channels;
    for (int i = 0; i < 100; ++i)
        channels.push_back(Start(kit, sound));
    for (int i = 0; i < 100; ++i)
        channels[size_t(i)].SetPriority(i == 7 ? 200 : 10);
    Channel extra;
    ASSERT_EQ(kOk, kit->PlaySound(-1, sound, false, extra));
    bool playing = false;
    EXPECT_EQ(kErrInvalidHandle, channels[7].IsPlaying(playing));
    EXPECT_EQ(kOk, channels[8].IsPlaying(playing));
    channels[7] = extra;
    for (Channel& c : channels)
        c.SetPriority(10);
    EXPECT_EQ(kErrChannelAlloc, kit->PlaySound(-1, sound, false, extra)) << "none less important than a new one";
}

TEST(AudioKit, WaveDataAndSpectrumOfTheWholeMix)
{
    WavSystem kit("spectrum");
    Start(kit, kit.MakeSound(EncodeWav(Tone(689.0625f, 44100, 1, 1.0f), 44100, 1)));
    kit.Mix(0.3f);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(kOk, kit->GetMasterChannelGroup(master));
    std::vector<float> wave(1024, 7.0f);
    ASSERT_EQ(kOk, master->GetWaveData(wave.data(), 1024, 0));
    float peak = 0;
    for (float v : wave)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(0.5f, peak, 0.01f);
    std::vector<float> spectrum(512, 0.0f);
    ASSERT_EQ(kOk, master->GetSpectrum(spectrum.data(), 512, 0, kWindowHanning));
    // 689.0625 Hz is band 16 of 512 over 0 to 22050 Hz.
    size_t loudest = size_t(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
    EXPECT_EQ(16u, loudest);
    // Requests the kit cannot serve leave the array untouched.
    std::vector<float> untouched(100, 3.0f);
    EXPECT_EQ(kErrInvalidParam, master->GetSpectrum(untouched.data(), 100, 0, kWindowRect));
    EXPECT_EQ(kErrInvalidParam, master->GetWaveData(untouched.data(), 100, 2));
    EXPECT_EQ(kErrInvalidParam, master->GetWaveData(untouched.data(), 100000, 0));
    for (float v : untouched)
        EXPECT_EQ(3.0f, v);
}

TEST(AudioKit, DopplerRaisesTheToneOfAnApproachingSource)
{
    float measured[2];
    for (int approaching = 0; approaching < 2; ++approaching)
    {
        WavSystem kit("doppler");
        Channel channel = Start(kit, kit.MakeSound(EncodeWav(Tone(441.0f, 44100, 1, 2.0f), 44100, 1), kMode3D));
        Vector position = {0, 0, 10};
        Vector velocity = {0, 0, approaching ? -34.0f : 34.0f}; // a tenth of the speed of sound
        channel.Set3DAttributes(&position, &velocity);
        channel.Set3DMinMaxDistance(100.0f, 1000.0f);
        kit->Update();
        kit.Mix(0.5f);
        WavFrames out = kit.Finish();
        measured[approaching] = out.Frequency(0, 2048, 16000);
    }
    EXPECT_NEAR(441.0f * 340.0f / 306.0f, measured[1], 6.0f);
    EXPECT_NEAR(441.0f * 340.0f / 374.0f, measured[0], 6.0f);
}

namespace
{
// A four-channel ProTracker module: one looping 32-byte sine sample, one
// pattern with a note at period 428 on the first channel's first row.
std::vector<uint8_t> TinyModule()
{
    std::vector<uint8_t> mod(1084 + 1024 + 32, 0);
    memcpy(mod.data(), "tone", 4);
    uint8_t* sample = &mod[20];
    sample[22] = 0, sample[23] = 16; // length in words
    sample[25] = 64;                 // volume
    sample[28] = 0, sample[29] = 16; // loop length in words
    mod[950] = 1;                    // one order
    mod[951] = 127;
    memcpy(&mod[1080], "M.K.", 4);
    uint8_t* note = &mod[1084];
    note[0] = (428 >> 8) & 0x0F;
    note[1] = 428 & 0xFF;
    note[2] = 1 << 4; // sample 1, no effect
    for (int i = 0; i < 32; ++i)
        mod[1084 + 1024 + size_t(i)] = uint8_t(int8_t(std::lround(100.0 * std::sin(2.0 * M_PI * i / 32.0))));
    return mod;
}
} // namespace

TEST(AudioKit, TrackerModulesRenderAtTheMixRate)
{
    WavSystem kit("tracker");
    std::vector<uint8_t> bytes = TinyModule();
    Sound* sound = kit.MakeSound(bytes);
    ASSERT_NE(nullptr, sound);
    int type = 0, format = 0, channels = 0, bits = 0;
    sound->GetFormat(type, format, channels, bits);
    EXPECT_EQ(kSoundTypeMOD, type);
    EXPECT_EQ(2, channels);
    uint32_t ms = 0;
    sound->GetLength(ms, kTimeUnitMs);
    EXPECT_NEAR(7680.0, double(ms), 150.0); // 64 rows at speed 6, tempo 125, and the last row's ring-out
    Start(kit, sound);
    kit.Mix(0.5f);
    WavFrames out = kit.Finish();
    // A 32-sample cycle at the PAL clock's rate for period 428.
    EXPECT_NEAR(7093789.2f / (2.0f * 428.0f) / 32.0f, out.Frequency(0, 2048, 16000), 3.0f);

    // Cut short it is no module at all.
    bytes.resize(1000);
    CreateSoundInfo info;
    info.data = bytes.data();
    info.length = uint32_t(bytes.size());
    info.suggestedSoundType = kSoundTypeMOD;
    Sound* truncated = nullptr;
    EXPECT_EQ(kErrFormat, kit->CreateSound(nullptr, kModeOpenMemory, &info, truncated));
    EXPECT_EQ(nullptr, truncated);
}

// A module of a few kilobytes that plays for twenty minutes (eight orders of
// one pattern at speed 31, tempo 32), and ten minutes and a second of raw
// 8 kHz PCM: neither fits a clip, and both are refused, the module before a
// sample of it is rendered.
TEST(AudioKit, SoundsLongerThanAClipHoldsAreRefused)
{
    std::vector<uint8_t> module = TinyModule();
    module[950] = 8;
    uint8_t* speed = &module[1084];
    speed[2] = uint8_t(speed[2] | 0x0F), speed[3] = 0x1F;
    uint8_t* tempo = &module[1088];
    tempo[2] = 0x0F, tempo[3] = 0x20;
    std::vector<uint8_t> raw(size_t(kMaxClipSeconds + 1) * 8000, 0x80);

    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* bytes;
        int type;
        uint32_t mode;
    } cases[] = {
        {"module", &module, kSoundTypeMOD, kModeOpenMemory},
        {"raw", &raw, kSoundTypeRaw, kModeOpenMemory | kModeOpenRaw},
    };
    WavSystem kit("long");
    for (const Case& c : cases)
    {
        CreateSoundInfo info;
        info.data = c.bytes->data();
        info.length = uint32_t(c.bytes->size());
        info.suggestedSoundType = c.type;
        info.format = kFormatPCM8;
        info.defaultFrequency = 8000;
        info.numChannels = 1;
        Sound* sound = nullptr;
        EXPECT_EQ(kErrSoundTooLong, kit->CreateSound(nullptr, c.mode, &info, sound)) << c.name;
        EXPECT_EQ(nullptr, sound) << c.name;
    }
    EXPECT_NE(nullptr, strstr(ErrorText(kErrSoundTooLong), "more than a clip holds"));
    EXPECT_EQ(kMaxClipSeconds * 44100 * 2, ClipSampleLimit(44100, 2));
    EXPECT_EQ(kMaxDecodedSamples, ClipSampleLimit(192000, 8));
    EXPECT_EQ(0u, ClipSampleLimit(0, 2));
}

namespace
{
// The streams the kit reports cut short, as its owner's system callback
// hears of them.
std::vector<std::pair<Sound*, Result>> gCutShort;

Result RecordCutShort(System*, int type, void* data1, void* data2)
{
    if (type == kCallbackStreamCutShort)
        gCutShort.push_back(std::make_pair(static_cast<Sound*>(data1), *static_cast<const Result*>(data2)));
    return kOk;
}

uint32_t FramesOf(const std::vector<uint8_t>& bytes, int type)
{
    DecodedSound decoded;
    EXPECT_EQ(kOk, DecodeSound(bytes.data(), bytes.size(), type, CreateSoundInfo(), decoded));
    return decoded.frames;
}
} // namespace

// A growing stream whose bytes decode to more than a clip holds keeps the
// clip's first ten minutes, though its file may still be arriving; one
// whose complete file does not decode keeps as much as decodes. Either is
// then complete at that length, its file closed, and its owner is told
// once, with the result a whole file of those bytes gives.
TEST(AudioKit, AStreamEndingShortOfItsFileKeepsWhatDecodesAndTellsItsOwnerOnce)
{
    // At 1 kHz ten minutes are 600000 frames of 16-bit WAV: 1.2 MB.
    const int rate = 1000;
    const std::vector<uint8_t> longWav = EncodeWav(Tone(50.0f, rate, 1, 700.0f), rate, 1);
    const size_t second = 2 * size_t(rate); // bytes, after the 44 of the head
    // A mono second of Ogg Vorbis chained to a stereo link, and a mono MPEG
    // second followed by stereo frames: a sound of one layout ends at the
    // other, with a format error. (Noise in later bytes is no such error:
    // both decoders end the sound at it.)
    const std::vector<uint8_t> monoOgg = EncodeOgg(Tone(440.0f, 44100, 1, 1.0f), 44100, 1);
    const std::vector<uint8_t> chained = ChainOgg(monoOgg, EncodeOgg(Tone(440.0f, 44100, 2, 1.0f), 44100, 2));
    const std::vector<uint8_t> mono = EncodeMp3(Tone(440.0f, 44100, 1, 1.0f), 44100, 1);
    const std::vector<uint8_t> stereo = EncodeMp3(Tone(440.0f, 44100, 2, 1.0f), 44100, 2);
    std::vector<uint8_t> changing = mono;
    changing.insert(changing.end(), stereo.begin(), stereo.end());

    // the bytes there at the start, and then -> the result, the frames kept
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* bytes;
        int type;
        size_t first, then;
        Result result;
        uint32_t frames;
    } cases[] = {
        {"too long, complete", &longWav, kSoundTypeWAV, 44 + 100 * second, longWav.size(), kErrSoundTooLong, 600000},
        {"too long, still arriving", &longWav, kSoundTypeWAV, 44 + 100 * second, 44 + 650 * second, kErrSoundTooLong,
         600000},
        {"Ogg, another layout after a second", &chained, kSoundTypeOggVorbis, monoOgg.size(), chained.size(),
         kErrFormat, FramesOf(monoOgg, kSoundTypeOggVorbis)},
        {"MPEG, another layout after a second", &changing, kSoundTypeMPEG, mono.size() / 2, changing.size(),
         kErrFormat, FramesOf(mono, kSoundTypeMPEG)},
    };
    ASSERT_EQ(600000u, ClipSampleLimit(rate, 1));
    for (const Case& c : cases)
    {
        WavSystem kit("cutshort");
        ASSERT_EQ(kOk, kit->SetCallback(RecordCutShort));
        gCutShort.clear();
        ArrivingFile file;
        file.whole = *c.bytes;
        file.arrived = c.first;
        CreateSoundInfo info = file.Info(c.type);
        Sound* sound = nullptr;
        ASSERT_EQ(kOk, kit->CreateSound(file.Name(), kModeCreateStream | kMode2D, &info, sound)) << c.name;
        ASSERT_TRUE(sound->IsGrowing()) << c.name;
        ASSERT_LE(sound->FrameCount(), c.frames) << c.name;
        Channel channel = Start(kit, sound);
        kit->Update();
        EXPECT_TRUE(gCutShort.empty()) << c.name;

        file.arrived = c.then;
        kit->Update();
        ASSERT_EQ(1u, gCutShort.size()) << c.name;
        EXPECT_EQ(sound, gCutShort[0].first) << c.name;
        EXPECT_EQ(c.result, gCutShort[0].second) << c.name;
        EXPECT_EQ(c.frames, sound->FrameCount()) << c.name;
        EXPECT_FALSE(sound->IsGrowing()) << c.name << ": the file is closed";
        // Complete at that length: a channel near its end ends there rather
        // than waiting for more, whatever else arrives.
        ASSERT_EQ(kOk, channel.SetPosition(c.frames - 10, kTimeUnitPCM)) << c.name;
        file.arrived = file.whole.size();
        for (int i = 0; i < 3; ++i)
            kit->Update();
        bool playing = true;
        channel.IsPlaying(playing);
        EXPECT_FALSE(playing) << c.name;
        EXPECT_EQ(1u, gCutShort.size()) << c.name << ": told once";
    }
}

// A module of a kilobyte, found by the audio fuzz target and kept in its
// regressions, whose song of eight minutes plays a little past the length
// libopenmpt reports: the samples reserved for that length fill and the
// vector grows. It grows no further than a clip holds, so no request made
// while it decodes passes the bytes of a clip's samples.
TEST(AudioKit, AModulePlayingPastItsLengthGrowsNoFurtherThanAClip)
{
    std::ifstream file(TAVRO_SOURCE_DIR "/fuzz/audio_decode/regressions/a-module-playing-past-its-length",
                       std::ios::binary);
    const std::vector<uint8_t> input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(input.size(), 1u);
    // The fuzz target's first byte picks the decoder; the module follows.
    DecodedSound decoded;
    Result result = kOk;
    size_t largest = 0;
    {
        AllocationProbe probe;
        result = DecodeSound(input.data() + 1, input.size() - 1, kSoundTypeMOD, CreateSoundInfo(), decoded);
        largest = probe.Largest();
    }
    const uint64_t limit = ClipSampleLimit(44100, 2);
    EXPECT_LE(uint64_t(largest), limit * sizeof(float));
    EXPECT_EQ(kOk, result);
    EXPECT_LE(uint64_t(decoded.samples.size()), limit);
    EXPECT_EQ(size_t(decoded.frames) * 2, decoded.samples.size());
}

TEST(AudioKit, TrackerFormatsAreKnownByTheirMagic)
{
    struct Case
    {
        size_t offset;
        const char* magic;
        int type;
    } cases[] = {
        {0, "IMPM", kSoundTypeIT},
        {0, "Extended Module: ", kSoundTypeXM},
        {44, "SCRM", kSoundTypeS3M},
        {1080, "M.K.", kSoundTypeMOD},
        {1080, "8CHN", kSoundTypeMOD},
        {1080, "16CH", kSoundTypeMOD},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes(2048, 0);
        memcpy(&bytes[c.offset], c.magic, strlen(c.magic));
        EXPECT_EQ(c.type, DetectSoundType(bytes.data(), bytes.size(), kSoundTypeUnknown)) << c.magic;
    }
}

TEST(AudioKit, ARateChangedEveryBlockStaysContinuous)
{
    WavSystem kit("ratechange");
    Channel channel = Start(kit, kit.MakeSound(EncodeWav(Tone(440.0f, 44100, 1, 2.0f), 44100, 1)));
    for (int block = 0; block < 40; ++block)
    {
        channel.SetFrequency(block % 2 || block >= 20 ? 66150.0f : 44100.0f);
        kit->Update();
    }
    WavFrames out = kit.Finish();
    // The steepest slope of a 660 Hz sine of amplitude 0.5 is about 0.047 a
    // frame; a voice restarted or skipped at a block edge jumps far more.
    float steepest = 0;
    for (size_t f = 1; f < out.Frames(); ++f)
        steepest = std::max(steepest, std::fabs(out.samples[f * 2] - out.samples[(f - 1) * 2]));
    EXPECT_LT(steepest, 0.06f);
    // A new rate is reached over one block; held, it carries the raised tone.
    EXPECT_NEAR(660.0f, out.Frequency(0, 1024 * 25, 1024 * 10), 5.0f);
}

TEST(AudioKitOutput, StoppingThePacedOutputEndsItsWaitForTheNextBlock)
{
    // Blocks of ten minutes: once the first is mixed the output waits for
    // the next, and Stop must end that wait rather than sit it out.
    std::unique_ptr<AudioOutput> output = CreateNoSoundOutput();
    ASSERT_TRUE(output->IsRealTime());
    std::atomic<int> mixed{0};
    ASSERT_TRUE(output->Start(1, 2, 600, 4, [&](float*, uint32_t frames) {
        EXPECT_EQ(600u, frames);
        mixed++;
    }));
    for (int i = 0; i < 5000 && mixed.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(1, mixed.load());
    output->Stop();
    EXPECT_EQ(1, mixed.load());
    // Stopping again, and destroying a stopped output, do nothing more.
    output->Stop();
    output.reset();
    EXPECT_EQ(1, mixed.load());
}

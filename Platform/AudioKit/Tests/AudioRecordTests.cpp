/*
 * Exercises recording from scripted drivers, and streams fed by a callback or by an arriving file,
 * with the mix advanced through Update calls. The expected figures take each Update as one block
 * of 1024 frames at 44100 Hz, so positions are computed rather than timed. The recording tests set
 * their drivers before reading the driver list, then create a sound, start, and compare what was
 * written into it. The stream tests look at the reader or channel while blocks run, then call
 * Finish for the mixed output. The read and seek callbacks share one global log, which their test
 * resets first.
 */
#include "Platform/AudioKit/AudioKit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "Platform/AudioKit/TestSupport/AudioKitTestSupport.h"

using namespace AudioKit;
using namespace AudioKitTest;

namespace
{
// A mono user sound to record into.
Sound* RecordSound(WavSystem& kit, int frequency, int format, int bytesPerSample, int seconds)
{
    CreateSoundInfo info;
    info.numChannels = 1;
    info.defaultFrequency = frequency;
    info.format = format;
    // Length is in bytes, not frames: 8000 Hz for 1 second at 2 bytes a sample gives 16000.
    info.length = uint32_t(frequency * seconds * bytesPerSample);
    Sound* sound = nullptr;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns one.
    EXPECT_EQ(kOk, kit->CreateSound(nullptr, kModeOpenUser | kModeSoftware | kMode2D, &info, sound));
    return sound;
}

// Reads the first `frames` frames back as floats in -1 to 1. It serves mono sounds of 16 or 8
// bits: the byte count leaves channels out, and any width but 16 is read as a signed byte.
std::vector<float> Samples(Sound* sound, uint32_t frames)
{
    void *first = nullptr, *second = nullptr;
    uint32_t firstLength = 0, secondLength = 0;
    int type = 0, format = 0, channels = 0, bits = 0;
    sound->GetFormat(type, format, channels, bits);
    std::vector<float> out;
    EXPECT_EQ(kOk, sound->Lock(0, frames * uint32_t(bits / 8), first, second, firstLength, secondLength));
    // Only the first part is read: a range from offset 0 that stays inside the sound does not wrap
    // into the second. Callers can compare the returned size with what they asked for.
    for (uint32_t i = 0; i < firstLength; i += uint32_t(bits / 8))
    {
        const uint8_t* at = static_cast<uint8_t*>(first) + i;
        // 16-bit samples are low byte first: bytes 0x00, 0x40 make 16384, which is 0.5. In 8 bits
        // the same level is 64 / 128.
        out.push_back(bits == 16 ? float(int16_t(at[0] | (at[1] << 8))) / 32768.0f : float(int8_t(at[0])) / 128.0f);
    }
    sound->Unlock(first, second, firstLength, secondLength);
    return out;
}
} // namespace

TEST(AudioKitRecord, TestDriversAreListedWithTheirCapsAndRange)
{
    WavSystem kit("record-list");
    RecordTestDriver a, b;
    a.name = "Desk";
    a.caps = kCapsPCM8 | kCapsPCMFloat;
    a.minFrequency = 11025;
    a.maxFrequency = 22050;
    // Both drivers share a name on purpose, so the count shows that equal names are not merged;
    // drivers are told apart by index.
    b.name = "Desk";
    ASSERT_EQ(kOk, kit->SetRecordTestDrivers({a, b}));
    int count = 0;
    ASSERT_EQ(kOk, kit->GetRecordNumDrivers(count));
    EXPECT_EQ(2, count);
    std::string name;
    EXPECT_EQ(kOk, kit->GetRecordDriverInfo(1, name));
    EXPECT_EQ("Desk", name);
    uint32_t caps = 0;
    int low = 0, high = 0;
    EXPECT_EQ(kOk, kit->GetRecordDriverCaps(0, caps, low, high));
    EXPECT_EQ(uint32_t(kCapsPCM8 | kCapsPCMFloat), caps);
    EXPECT_EQ(11025, low);
    EXPECT_EQ(22050, high);
    // With two drivers the valid indices are 0 and 1; 2 and -1 are the nearest values outside.
    EXPECT_EQ(kErrInvalidParam, kit->GetRecordDriverInfo(2, name));
    EXPECT_EQ(kErrInvalidParam, kit->GetRecordDriverCaps(-1, caps, low, high));
    // The list is fixed once it was read.
    EXPECT_EQ(kErrInitialized, kit->SetRecordTestDrivers({a}));
}

// The recording gets as many frames as the mixed time stands for at its
// rate, the file's samples in order, and ends when the sound is full.
TEST(AudioKitRecord, AWavFileIsRecordedAsFastAsTheMixRunsAndEndsAtTheSoundsEnd)
{
    WavSystem kit("record-wav");
    std::vector<float> tone = Tone(1000.0f, 8000, 1, 0.5f, 0.5f);
    std::string input = kit.path + ".input.wav";
    {
        std::vector<uint8_t> bytes = EncodeWav(tone, 8000, 1);
        // The temporary stream closes at the end of this statement, so the file is completely
        // written before the driver is given its path.
        std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    RecordTestDriver driver;
    driver.wavPath = input;
    kit->SetRecordTestDrivers({driver});
    Sound* sound = RecordSound(kit, 8000, kFormatPCM16, 2, 1);
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(kOk, kit->RecordStart(0, sound, false));
    for (int i = 0; i < 4; ++i)
        kit->Update();
    uint32_t position = 0;
    kit->GetRecordPosition(0, position);
    // 4 * 1024 * 8000 / 44100 is 743 in integer arithmetic: the frames recorded at 8000 Hz while
    // four blocks were mixed.
    EXPECT_EQ(4u * 1024u * 8000u / 44100u, position);
    std::vector<float> recorded = Samples(sound, position);
    ASSERT_EQ(size_t(position), recorded.size());
    // The half-second file loops past its end.
    for (uint32_t i = 0; i < position; ++i)
        ASSERT_NEAR(tone[i % tone.size()], recorded[i], 2e-4f) << i;
    bool recording = false;
    kit->IsRecording(0, recording);
    EXPECT_TRUE(recording);
    // Together with the first four this makes 44 blocks, or 8173 frames at 8000 Hz, just past the
    // 8000 the sound holds.
    for (int i = 0; i < 40; ++i)
        kit->Update();
    kit->IsRecording(0, recording);
    EXPECT_FALSE(recording) << "a full sound ends the recording";
    kit->GetRecordPosition(0, position);
    EXPECT_EQ(0u, position);
    remove(input.c_str());
}

TEST(AudioKitRecord, ALoopingRecordingWrapsAndAReleasedSoundStopsIt)
{
    WavSystem kit("record-loop");
    // A driver without a wavPath delivers a tone of its own, whose peak is checked below.
    kit->SetRecordTestDrivers({RecordTestDriver()});
    Sound* sound = RecordSound(kit, 8000, kFormatPCM8, 1, 1);
    ASSERT_EQ(kOk, kit->RecordStart(0, sound, true));
    for (int i = 0; i < 50; ++i)
        kit->Update();
    uint32_t position = 0;
    kit->GetRecordPosition(0, position);
    // 50 blocks stand for 9287 frames; the sound holds 8000, so the position has wrapped to 1287.
    EXPECT_EQ((50u * 1024u * 8000u / 44100u) % 8000u, position);
    // The tone is in the sound, in its 8-bit form.
    std::vector<float> recorded = Samples(sound, 8000);
    float peak = 0.0f;
    for (float v : recorded)
        peak = std::max(peak, std::fabs(v));
    // One 8-bit step is 1/128, about 0.008, so the tolerance allows little more than a single
    // step.
    EXPECT_NEAR(0.5f, peak, 0.01f);
    sound->Release();
    // Starts as true so that a call which left it unwritten would fail the check.
    bool recording = true;
    kit->IsRecording(0, recording);
    EXPECT_FALSE(recording);
    // A stream or a stereo sound cannot be recorded into.
    EXPECT_EQ(kErrInvalidParam, kit->RecordStart(0, nullptr, false));
    // One driver is listed, so index 3 is out of range, while the sound is of the kind the WAV
    // test records into.
    EXPECT_EQ(kErrInvalidParam, kit->RecordStart(3, RecordSound(kit, 8000, kFormatPCM16, 2, 1), false));
}

namespace
{
// What the stream's callbacks saw. They are plain functions without a context argument, so the log
// has to be global.
struct StreamLog
{
    std::vector<uint32_t> reads; // bytes asked per call
    std::vector<uint32_t> positions;
    // The next ramp value. It carries over between calls, so the ramp has no seam where one read
    // ends and another begins.
    float next = 0.0f;
};
StreamLog gStream;

// Fills the request with a mono float ramp, 4 bytes a sample: 0, 0.001, 0.002 and so on to about
// 0.5, then from 0 again. A seek does not reset it, since the ramp follows calls and not
// positions.
Result CountingRead(Sound*, void* data, uint32_t bytes)
{
    gStream.reads.push_back(bytes);
    float* samples = static_cast<float*>(data);
    for (uint32_t i = 0; i < bytes / 4; ++i)
    {
        samples[i] = gStream.next;
        gStream.next = gStream.next >= 0.5f ? 0.0f : gStream.next + 0.001f;
    }
    return kOk;
}

Result RecordPosition(Sound*, int, uint32_t position, int)
{
    gStream.positions.push_back(position);
    return kOk;
}
} // namespace

// A user stream is read as it plays, not at creation and never as a whole,
// and its reader hears of seeks and of the loop's wrap.
TEST(AudioKitRecord, AUserStreamIsReadWhileItPlays)
{
    gStream = StreamLog();
    WavSystem kit("user-stream");
    CreateSoundInfo info;
    info.numChannels = 1;
    info.defaultFrequency = 44100;
    info.format = kFormatPCMFloat;
    info.length = 44100 * 4; // one second
    info.pcmReadCallback = CountingRead;
    info.pcmSetPositionCallback = RecordPosition;
    Sound* sound = nullptr;
    ASSERT_EQ(kOk, kit->CreateSound(nullptr, kModeOpenUser | kModeCreateStream | kMode2D | kModeLoopNormal, &info, sound));
    EXPECT_TRUE(gStream.reads.empty()) << "nothing is read before playback";
    Channel channel;
    ASSERT_EQ(kOk, kit->PlaySound(-1, sound, false, channel));
    kit->Update();
    uint32_t read = 0;
    for (uint32_t bytes : gStream.reads)
    {
        EXPECT_LE(bytes, 16384u) << "pieces of the decode buffer's size";
        read += bytes / 4;
    }
    EXPECT_GE(read, 1024u);
    // 1024 frames is the block itself; 8192 is far below the 44100 of the whole sound, so reading
    // it all at once would fail here.
    EXPECT_LT(read, 8192u) << "only what the block and the lead need";
    // 61 blocks are 62464 frames, more than the 44100 of one pass, so the loop has wrapped once.
    for (int i = 0; i < 60; ++i)
        kit->Update(); // past the end of the looping second
    ASSERT_FALSE(gStream.positions.empty());
    EXPECT_EQ(0u, gStream.positions.back()) << "the wrap to the start";
    ASSERT_EQ(kOk, channel.SetPosition(22050, kTimeUnitPCM));
    // Checked before the next Update: the reader must hear of the seek within SetPosition itself.
    EXPECT_EQ(22050u, gStream.positions.back());
    kit->Update();
    WavFrames out = kit.Finish();
    // The mix carries the reader's ramp, sample for sample at the start.
    ASSERT_GT(out.Frames(), 100u);
    // The output is interleaved stereo, so f * 2 picks the left sample. 100 frames stay inside the
    // first block and below the ramp's reset.
    for (size_t f = 0; f < 100; ++f)
        ASSERT_NEAR(float(f) * 0.001f, out.samples[f * 2], 1e-4f) << f;
}

// A stream opened on a file that is still arriving plays what is there,
// waits at its end, and goes on once more has come.
TEST(AudioKitRecord, AStreamOfAnArrivingFileGrowsAndItsChannelWaits)
{
    WavSystem kit("growing");
    ArrivingFile download;
    download.whole = EncodeWav(Tone(1000.0f, 44100, 1, 1.0f, 0.5f), 44100, 1);
    CreateSoundInfo info = download.Info(kSoundTypeWAV);
    const char* name = download.Name();
    Sound* sound = nullptr;
    // With nothing arrived yet the answer is "not ready", and the same name and info can be opened
    // later.
    EXPECT_EQ(kErrNotReadyConnection, kit->CreateSound(name, kModeCreateStream | kMode2D, &info, sound));
    // 44 bytes of WAV header, then 11025 mono frames of 2 bytes each.
    download.arrived = 44 + 2 * 11025; // the head and a quarter second
    ASSERT_EQ(kOk, kit->CreateSound(name, kModeCreateStream | kMode2D, &info, sound));
    EXPECT_TRUE(sound->IsGrowing());
    uint32_t frames = 0;
    sound->GetLength(frames, kTimeUnitPCM);
    EXPECT_EQ(11025u, frames);
    Channel channel;
    ASSERT_EQ(kOk, kit->PlaySound(-1, sound, false, channel));
    for (int i = 0; i < 20; ++i) // 0.46 s: past what has arrived
        kit->Update();
    bool playing = false;
    channel.IsPlaying(playing);
    EXPECT_TRUE(playing) << "the channel waits for more";
    download.arrived = download.whole.size();
    // One Update after the data is complete must be enough to extend the length and end the
    // growing state.
    kit->Update();
    sound->GetLength(frames, kTimeUnitPCM);
    EXPECT_EQ(44100u, frames);
    EXPECT_FALSE(sound->IsGrowing()) << "complete: the file is closed";
    // The 33075 frames left need about 33 blocks, so 60 run well past the end.
    for (int i = 0; i < 60; ++i)
        kit->Update();
    channel.IsPlaying(playing);
    EXPECT_FALSE(playing) << "a complete sound ends";
    WavFrames out = kit.Finish();
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), or 0.3536.
    EXPECT_NEAR(0.3536f, out.Rms(0, 2048, 4096), 0.01f) << "what had arrived";
    // The first 11025 frames run out in the 11th block, and 20 blocks were mixed before the rest
    // came. Blocks 12 to 17, counted from 0, therefore lie wholly within the wait.
    EXPECT_EQ(0.0f, out.Rms(0, 12 * 1024, 6 * 1024)) << "silence while waiting";
    EXPECT_NEAR(0.3536f, out.Rms(0, 22 * 1024, 8192), 0.01f) << "the rest, as it came";
    EXPECT_NEAR(1000.0f, out.Frequency(0, 22 * 1024, 8192), 10.0f);
}

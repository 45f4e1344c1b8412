#pragma once

// Tones made in memory as WAV or Ogg Vorbis bytes, a file that arrives while
// the kit reads it, a kit system writing its mix to a WAV file without a
// device, and the measures the tests take of the written frames.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioEncoders.h"
#include "Platform/AudioKit/AudioKit.h"

namespace AudioKitTest
{

// Tones and their WAV and Ogg Vorbis bytes, as the data tool makes them.
using AudioKit::EncodeOgg;
using AudioKit::EncodeWav;
using AudioKit::Tone;

struct WavFrames
{
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    float Rms(int channel, size_t first, size_t count) const;
    // Dominant frequency from the zero crossings of one channel.
    float Frequency(int channel, size_t first, size_t count) const;
    // The first frame whose magnitude exceeds the threshold, or -1.
    long FirstSound(int channel, float threshold = 1e-4f) const;
    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};
WavFrames ReadWav(const std::string& path);

// Runs `samples` (interleaved, `channels` at `rate`) through the sox command
// line tool with the given effect arguments and returns its float output;
// fails the test when sox is missing (it is in scripts/packages.txt).
std::vector<float> RunSox(const std::vector<float>& samples, int rate, int channels, const std::string& effect);

// `samples` (interleaved, `channels` at `rate`) as MPEG layer 3 bytes made
// by the lame command line tool (constant 64 kbit/s, no tags); fails the
// test when lame is missing (it is in scripts/packages.txt).
std::vector<uint8_t> EncodeMp3(const std::vector<float>& samples, int rate, int channels);

// The Ogg Vorbis bytes `first` followed by `second` as the next link of a
// chained stream (its pages under another serial number), as a web radio
// stream goes on with its next track.
std::vector<uint8_t> ChainOgg(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second);

// The root-mean-square difference of two signals over their common length,
// relative to the RMS of `reference`.
float RelativeError(const std::vector<float>& actual, const std::vector<float>& reference, size_t first = 0,
                    size_t count = size_t(-1));

// A file that arrives while the kit reads it, as a download does: the kit's
// file callbacks over `whole`, of which the first `arrived` bytes are there.
// The kit hands its name back to the open callback: the file's address.
struct ArrivingFile
{
    std::vector<uint8_t> whole;
    size_t arrived = 0;
    const char* Name() const { return reinterpret_cast<const char*>(this); }
    // The creation record that reads this file, suggesting `type`.
    AudioKit::CreateSoundInfo Info(int type) const;
};

// A kit system on the non-real-time WAV writer at `rate`; Update mixes one
// 1024-frame block per call.
class WavSystem
{
public:
    explicit WavSystem(const std::string& name, int rate = 44100);
    ~WavSystem();
    AudioKit::System* operator->() { return system; }
    AudioKit::Sound* MakeSound(const std::vector<uint8_t>& bytes, uint32_t mode = AudioKit::kMode2D);
    void Mix(float seconds);
    // Closes the file and reads it back.
    WavFrames Finish();

    AudioKit::System* system = nullptr;
    std::string path;
    int rate;
};

} // namespace AudioKitTest

// audio_bench: the audio kit's costs.
//
// - KitDecodeOgg60s: 60 s of stereo Ogg Vorbis (made here with libvorbisenc)
//   decoded through the kit's sound creation; OggdecCommandLine runs Debian's
//   "oggdec" on the same file (skipped when it is not installed).
// - KitDecodeMp360s / Mpg123CommandLine: the same for 60 s of stereo MP3,
//   encoded here by Debian's "lame", against "mpg123 -w" (both skipped when
//   the tools are not installed).
// - Mix100Voices: 100 looping, resampled (pitch 1.1) 3D voices mixed
//   non-real-time, one 1024-frame block per iteration; items are voice
//   blocks, so the time per item is the cost of one voice for one block.
// - MemcpyVoiceBlock: copying the float bytes one voice contributes to a
//   block (1024 stereo frames), the floor a mixer is measured against.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/TestSupport/AudioKitTestSupport.h"

namespace
{
// The tone is generated and encoded on the first call only; later calls return the same vector.
// Both Ogg benchmarks call this before their timed loops, so the encoding is never measured and
// both decode identical bytes.
const std::vector<uint8_t>& SixtySecondsOfOgg()
{
    static const std::vector<uint8_t> bytes =
        AudioKitTest::EncodeOgg(AudioKitTest::Tone(440.0f, 44100, 2, 60.0f), 44100, 2);
    return bytes;
}

// The caller owns the system and must Release it. The output type is chosen before Init. With the
// non-real-time output no sound card paces the mix, so a block is mixed as fast as the code can.
AudioKit::System* MakeSystem()
{
    AudioKit::System* system = nullptr;
    AudioKit::System::Create(system);
    system->SetOutput(AudioKit::kOutputNoSoundNRT);
    // 100 channels is exactly what Mix100Voices plays at once; raise both together, or the extra
    // voices will have no channel of their own.
    system->Init(100, 0, nullptr);
    return system;
}

void KitDecodeOgg60s(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = SixtySecondsOfOgg();
    AudioKit::System* system = MakeSystem();
    for (auto _ : state)
    {
        AudioKit::CreateSoundInfo info;
        info.data = bytes.data();
        info.length = uint32_t(bytes.size());
        AudioKit::Sound* sound = nullptr;
        // The sound is read from memory, not from a named file, hence the null name and the data
        // and length in info. Disk access therefore stays out of the kit's time.
        if (system->CreateSound(nullptr, AudioKit::kModeOpenMemory, &info, sound) != AudioKit::kOk)
        {
            state.SkipWithError("decoding failed");
            break;
        }
        // Releasing inside the loop keeps memory flat over many iterations, so the cost of freeing
        // a decoded sound is part of the measured time.
        sound->Release();
    }
    system->Release();
    // Bytes are counted as compressed Ogg, not as decoded samples, so the byte rate can't be
    // compared directly with that of the MP3 benchmark.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(KitDecodeOgg60s)->Unit(benchmark::kMillisecond);

void OggdecCommandLine(benchmark::State& state)
{
    if (system("command -v oggdec > /dev/null 2>&1") != 0)
    {
        state.SkipWithError("oggdec is not installed");
        return;
    }
    // The process id in the name keeps two runs on one machine from overwriting each other's
    // files.
    std::string in = "/tmp/audio_bench_" + std::to_string(getpid()) + ".ogg";
    std::string out = in + ".wav";
    FILE* file = fopen(in.c_str(), "wb");
    fwrite(SixtySecondsOfOgg().data(), 1, SixtySecondsOfOgg().size(), file);
    fclose(file);
    std::string command = "oggdec -Q -o " + out + " " + in;
    // Each iteration starts a shell and the tool, reads the input and writes a WAV file, so this
    // row includes process and file costs that the kit's row doesn't have.
    for (auto _ : state)
        if (system(command.c_str()) != 0)
            state.SkipWithError("oggdec failed");
    remove(in.c_str());
    remove(out.c_str());
}
BENCHMARK(OggdecCommandLine)->Unit(benchmark::kMillisecond);

// "command -v" exits with 0 when the shell can find the tool, and its output is discarded so that
// it doesn't mix with the benchmark's report.
bool HasTool(const char* name)
{
    std::string command = std::string("command -v ") + name + " > /dev/null 2>&1";
    return system(command.c_str()) == 0;
}

// The path of 60 s of stereo MP3, or empty without "lame".
const std::string& SixtySecondsOfMp3()
{
    // The lambda runs once and its result is kept, a failure included: without "lame", or when
    // encoding fails, each later call returns the same empty path. The MP3 file stays on disk for
    // both MP3 benchmarks until main removes it.
    static const std::string path = [] {
        if (!HasTool("lame"))
            return std::string();
        std::string wav = "/tmp/audio_bench_" + std::to_string(getpid()) + "_in.wav";
        std::string mp3 = "/tmp/audio_bench_" + std::to_string(getpid()) + ".mp3";
        std::vector<uint8_t> bytes =
            AudioKitTest::EncodeWav(AudioKitTest::Tone(440.0f, 44100, 2, 60.0f), 44100, 2);
        FILE* file = fopen(wav.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        // At 128 kbit/s, 60 s come to about 128,000 * 60 / 8 = 960,000 bytes.
        std::string command = "lame --quiet -b 128 " + wav + " " + mp3;
        bool made = system(command.c_str()) == 0;
        remove(wav.c_str());
        return made ? mp3 : std::string();
    }();
    return path;
}

void KitDecodeMp360s(benchmark::State& state)
{
    const std::string& path = SixtySecondsOfMp3();
    if (path.empty())
    {
        state.SkipWithError("lame is not installed");
        return;
    }
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(path.c_str(), "rb"))
    {
        fseek(file, 0, SEEK_END);
        bytes.resize(size_t(ftell(file)));
        fseek(file, 0, SEEK_SET);
        // A short read empties the buffer, which the test for empty bytes in the timed loop then
        // reports as a failed decode instead of timing a truncated file.
        if (fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            bytes.clear();
        fclose(file);
    }
    AudioKit::System* system = MakeSystem();
    for (auto _ : state)
    {
        AudioKit::CreateSoundInfo info;
        info.data = bytes.data();
        info.length = uint32_t(bytes.size());
        AudioKit::Sound* sound = nullptr;
        if (bytes.empty() || system->CreateSound(nullptr, AudioKit::kModeOpenMemory, &info, sound) != AudioKit::kOk)
        {
            state.SkipWithError("decoding failed");
            break;
        }
        sound->Release();
    }
    system->Release();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(KitDecodeMp360s)->Unit(benchmark::kMillisecond);

void Mpg123CommandLine(benchmark::State& state)
{
    const std::string& path = SixtySecondsOfMp3();
    if (path.empty() || !HasTool("mpg123"))
    {
        state.SkipWithError("lame or mpg123 is not installed");
        return;
    }
    std::string out = path + ".wav";
    std::string command = "mpg123 -q -w " + out + " " + path;
    for (auto _ : state)
        if (system(command.c_str()) != 0)
            state.SkipWithError("mpg123 failed");
    remove(out.c_str());
}
BENCHMARK(Mpg123CommandLine)->Unit(benchmark::kMillisecond);

void Mix100Voices(benchmark::State& state)
{
    AudioKit::System* system = MakeSystem();
    std::vector<uint8_t> wav = AudioKitTest::EncodeWav(AudioKitTest::Tone(440.0f, 44100, 1, 2.0f), 44100, 1);
    AudioKit::CreateSoundInfo info;
    info.data = wav.data();
    info.length = uint32_t(wav.size());
    AudioKit::Sound* sound = nullptr;
    system->CreateSound(nullptr, AudioKit::kModeOpenMemory | AudioKit::kMode3D, &info, sound);
    for (int i = 0; i < 100; ++i)
    {
        AudioKit::Channel channel;
        // Voices start paused so that looping, pitch and position are all in place before the
        // first block is mixed.
        system->PlaySound(-1, sound, true, channel);
        // At pitch 1.1 the 2 s tone lasts about 1.8 s. Without looping the voices would run out
        // and later iterations would mix silence.
        channel.SetMode(AudioKit::kModeLoopNormal);
        channel.SetFrequency(44100.0f * 1.1f);
        // The voices form a grid of 10 by 10, with x from -5 to 4 and z from 1 to 10, so none sits
        // at the origin. Voice 37 gets x = 7 - 5 = 2 and z = 3 + 1 = 4.
        AudioKit::Vector position = {float(i % 10) - 5.0f, 0.0f, float(i / 10) + 1.0f};
        AudioKit::Vector velocity = {1.0f, 0.0f, -2.0f};
        channel.Set3DAttributes(&position, &velocity);
        channel.SetPaused(false);
    }
    for (auto _ : state)
        system->Update();
    system->Release();
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(Mix100Voices);

void MemcpyVoiceBlock(benchmark::State& state)
{
    // 1024 stereo frames are 2048 floats, or 8192 bytes.
    std::vector<float> from(2048, 0.25f), to(2048);
    for (auto _ : state)
    {
        memcpy(to.data(), from.data(), from.size() * sizeof(float));
        // These two calls make the compiler treat the copy as observed; otherwise it could drop a
        // memcpy whose result nobody reads.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(MemcpyVoiceBlock);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removal has to wait until the benchmarks have run, because both MP3 benchmarks read this
    // file.
    if (!SixtySecondsOfMp3().empty())
        remove(SixtySecondsOfMp3().c_str());
    return 0;
}

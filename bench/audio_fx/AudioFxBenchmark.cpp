// audio_fx_bench: the kit's DSP units against sox.
//
// - Kit/<effect>: 60 s of a stereo tone played through a channel group
//   carrying the unit, mixed non-real-time block by block (1024 frames); the
//   time is the whole mix, the voice included.
// - Sox/<effect>: the sox command line running the matching effect on the
//   same 60 s as raw floats (file in, file out; skipped without sox).
// - Kit/None: the same mix without a unit, the floor of the kit rows.
// - CustomUnitBlock / PassThroughUnitBlock: one mixed block through a custom
//   unit whose read callback copies its input, against the kit's bypassed
//   built-in unit. (A script filter adds the managed call to the custom
//   unit's cost; the scripting benchmarks time managed calls.)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/TestSupport/AudioKitTestSupport.h"

namespace
{
const int kRate = 44100;

const std::vector<float>& SixtySeconds()
{
    static const std::vector<float> samples = AudioKitTest::Tone(440.0f, kRate, 2, 60.0f, 0.3f);
    return samples;
}

struct Effect
{
    const char* name;
    int type;
    std::vector<std::pair<int, float>> parameters;
    const char* sox;
};

const Effect kEffects[] = {
    {"Lowpass", AudioKit::kDSPTypeLowpass, {{0, 1000.0f}}, "lowpass -2 1000 1q"},
    {"Highpass", AudioKit::kDSPTypeHighpass, {{0, 1000.0f}}, "highpass -2 1000 1q"},
    {"Echo", AudioKit::kDSPTypeEcho, {{0, 200.0f}, {1, 0.5f}}, "echo 1 1 200 0.5 400 0.25 600 0.125"},
    {"Distortion", AudioKit::kDSPTypeDistortion, {{0, 0.5f}}, "overdrive 10 0"},
    {"Chorus", AudioKit::kDSPTypeChorus, {}, "chorus 0.5 0.5 40 0.5 0.8 1.2 -s 40 0.5 0.8 1.2 -s 40 0.5 0.8 1.2 -s"},
    {"Reverb", AudioKit::kDSPTypeSFXReverb, {{1, 0.0f}, {3, 1.5f}}, "reverb 50"},
};

AudioKit::System* MakeSystem()
{
    AudioKit::System* system = nullptr;
    AudioKit::System::Create(system);
    system->SetOutput(AudioKit::kOutputNoSoundNRT);
    system->Init(8, 0, nullptr);
    return system;
}

void KitEffect(benchmark::State& state, int index)
{
    AudioKit::System* system = MakeSystem();
    std::vector<uint8_t> wav = AudioKitTest::EncodeWav(SixtySeconds(), kRate, 2);
    AudioKit::CreateSoundInfo info;
    info.data = wav.data();
    info.length = uint32_t(wav.size());
    AudioKit::Sound* sound = nullptr;
    system->CreateSound(nullptr, AudioKit::kModeOpenMemory, &info, sound);
    AudioKit::ChannelGroup* group = nullptr;
    system->CreateChannelGroup("Effect", group);
    if (index >= 0)
    {
        AudioKit::DSP* dsp = nullptr;
        system->CreateDSPByType(kEffects[index].type, dsp);
        for (const auto& parameter : kEffects[index].parameters)
            dsp->SetParameter(parameter.first, parameter.second);
        group->AddDSP(dsp);
    }
    const int blocks = 60 * kRate / 1024;
    std::vector<float> out(2048);
    for (auto _ : state)
    {
        AudioKit::Channel channel;
        system->PlaySound(-1, sound, false, channel);
        channel.SetChannelGroup(group);
        for (int b = 0; b < blocks; ++b)
            system->MixBlock(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
        channel.Stop();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * blocks * 1024);
    system->Release();
}

void SoxEffect(benchmark::State& state, int index)
{
    if (system("command -v sox > /dev/null 2>&1") != 0)
    {
        state.SkipWithError("sox is not installed");
        return;
    }
    std::string in = "/tmp/audio_fx_bench_" + std::to_string(getpid()) + ".f32";
    std::string out = in + ".out.f32";
    {
        std::ofstream file(in, std::ios::binary);
        file.write(reinterpret_cast<const char*>(SixtySeconds().data()),
                   std::streamsize(SixtySeconds().size() * sizeof(float)));
    }
    const std::string format = " -t raw -e floating-point -b 32 -L -r 44100 -c 2 ";
    std::string command = "sox -D -V1" + format + in + format + out + " " + kEffects[index].sox + " 2>/dev/null";
    for (auto _ : state)
        if (system(command.c_str()) != 0)
        {
            state.SkipWithError("sox failed");
            break;
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(SixtySeconds().size() / 2));
    remove(in.c_str());
    remove(out.c_str());
}

AudioKit::Result CopyThrough(AudioKit::DSPState*, float* in, float* out, uint32_t length, int channels, int)
{
    memcpy(out, in, size_t(length) * size_t(channels) * sizeof(float));
    return AudioKit::kOk;
}

void UnitBlock(benchmark::State& state, bool custom)
{
    AudioKit::System* system = MakeSystem();
    AudioKit::DSP* dsp = nullptr;
    if (custom)
    {
        AudioKit::DSPDescription description;
        description.read = CopyThrough;
        system->CreateDSP(description, dsp);
    }
    else
    {
        system->CreateDSPByType(AudioKit::kDSPTypeLowpass, dsp);
        dsp->SetBypass(true);
    }
    AudioKit::ChannelGroup* master = nullptr;
    system->GetMasterChannelGroup(master);
    master->AddDSP(dsp);
    std::vector<float> out(2048);
    for (auto _ : state)
    {
        system->MixBlock(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
    system->Release();
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Kit/None", KitEffect, -1)->Unit(benchmark::kMillisecond);
    for (int i = 0; i < int(sizeof(kEffects) / sizeof(kEffects[0])); ++i)
    {
        benchmark::RegisterBenchmark((std::string("Kit/") + kEffects[i].name).c_str(), KitEffect, i)
            ->Unit(benchmark::kMillisecond);
        // The work is sox's child process: wall time is the measure.
        benchmark::RegisterBenchmark((std::string("Sox/") + kEffects[i].name).c_str(), SoxEffect, i)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("CustomUnitBlock", UnitBlock, true);
    benchmark::RegisterBenchmark("PassThroughUnitBlock", UnitBlock, false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once

// The kit's output back ends: one interface, one file per back end. A
// real-time output pulls mixed blocks on its own thread through the mix
// function it is given; a non-real-time one is handed each block that
// System::Update mixes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace AudioKit
{

class AudioOutput
{
public:
    typedef std::function<void(float* out, uint32_t frames)> MixFunction;
    virtual ~AudioOutput() {}
    virtual bool IsRealTime() const = 0;
    // Real-time outputs start pulling here.
    virtual bool Start(int sampleRate, int channels, uint32_t blockFrames, int blockCount, MixFunction mix) = 0;
    virtual void Stop() = 0;
    // Non-real-time outputs receive each block here.
    virtual void Write(const float* frames, uint32_t count) { (void)frames, (void)count; }
};

// The devices SDL reports (0 when SDL's audio cannot start).
int CountSDLOutputDevices();
// Whether the machine has anything SDL's drivers could play to: a sound
// server's socket, an ALSA playback node or OSS device, an ALSA
// configuration of the system's or the user's, a JACK server, or a driver or
// server named in the environment. Without any of them SDL finds no device,
// after loading itself and the few dozen libraries it pulls in. Paths of the
// system are taken under root ("" for the machine's own).
bool HostMayHaveSoundOutput(const std::string& root = std::string());
std::string SDLOutputDeviceName(int index);
std::unique_ptr<AudioOutput> CreateSDLOutput();
// Mixes at real-time pace into nothing.
std::unique_ptr<AudioOutput> CreateNoSoundOutput();
// Non-real-time: keeps nothing.
std::unique_ptr<AudioOutput> CreateNoSoundNRTOutput();
// Writes 32-bit float WAV through libsndfile; real-time or not. Null when the
// file cannot be created.
std::unique_ptr<AudioOutput> CreateWavWriterOutput(const std::string& path, bool realTime, int sampleRate,
                                                   int channels);

} // namespace AudioKit

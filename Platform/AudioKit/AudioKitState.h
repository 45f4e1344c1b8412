#pragma once

// The inside of the kit's system object: the channel table, the groups, the
// listener, the settings and the output. Only the kit's own files see it.

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioOutput.h"
#include "Platform/AudioKit/AudioRecord.h"
#include "Platform/AudioKit/AudioResampler.h"

#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace AudioKit
{

const int kMaxChannels = 100;
const uint32_t kHistoryFrames = 16384;
const int kDefaultPriority = 128;

// The last frames a channel or the whole mix produced, for wave data and
// spectra: a ring per output channel.
struct OutputHistory
{
    std::vector<float> frames; // kHistoryFrames × channels, interleaved
    uint32_t write = 0;
    void Reset(int channels) { frames.assign(size_t(kHistoryFrames) * size_t(channels), 0.0f), write = 0; }
};

struct ChannelSlot
{
    uint32_t generation = 1;
    bool active = false;
    Sound* sound = nullptr;
    DSP* dsp = nullptr; // a unit playing as the channel's signal, in place of a sound
    double position = 0.0; // in source frames
    VoiceResamplerPtr resampler; // set on the first block at another rate
    bool paused = false;
    bool mute = false;
    float volume = 1.0f;
    float frequency = 44100.0f;
    float pan = 0.0f;
    int priority = kDefaultPriority;
    uint32_t mode = 0;
    uint64_t startClock = 0;
    uint64_t playOrder = 0;
    Vector position3D = {0, 0, 0};
    Vector velocity3D = {0, 0, 0};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float dopplerLevel = 1.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    ChannelGroup* group = nullptr;
    void* userData = nullptr;
    // Worked out by System::Update for 3D channels.
    float distanceGain = 1.0f;
    float pan3D = 0.0f;
    float dopplerRatio = 1.0f;
    OutputHistory history;
};

// One record driver's recording: where it writes in its sound and the mixed
// time it has been given frames for.
struct Recording
{
    Sound* sound = nullptr;
    bool loop = false;
    uint32_t position = 0;
    uint64_t clock = 0; // the DSP clock at the last pull
    uint64_t remainder = 0; // of (elapsed frames × frequency) / mix rate
    std::vector<float> pulled;
};

struct SystemState
{
    std::recursive_mutex lock;
    bool initialized = false;
    int output = kOutputAutoDetect;
    int activeOutput = kOutputAutoDetect;
    int driver = 0;
    int speakerMode = kSpeakerStereo;
    int sampleRate = 44100;
    int format = kFormatPCMFloat;
    int maxInputChannels = 6;
    int resampler = 1;
    uint32_t dspBufferLength = 1024;
    int dspBufferCount = 4;
    uint32_t streamBufferSize = 16384;
    int streamBufferUnit = kTimeUnitRawBytes;
    SystemCallback callback = nullptr;
    RolloffCallback rolloff = nullptr;
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    Vector listenerPosition = {0, 0, 0};
    Vector listenerVelocity = {0, 0, 0};
    Vector listenerForward = {0, 0, 1};
    Vector listenerUp = {0, 1, 0};
    uint64_t dspClock = 0;
    uint64_t playCounter = 0;
    int channelCount = kMaxChannels;
    ChannelSlot channels[kMaxChannels];
    std::list<std::unique_ptr<ChannelGroup>> groups;
    ChannelGroup* master = nullptr;
    std::list<std::unique_ptr<Sound>> sounds;
    std::list<std::unique_ptr<DSP>> dsps;
    std::list<std::unique_ptr<Reverb>> reverbs;
    // Mixing scratch: the groups that carry a chain, deepest first, and the
    // input the reverbs take.
    std::vector<ChannelGroup*> buses;
    std::vector<float> reverbInput;
    std::vector<float> reverbWork;
    std::vector<float> dspInput;
    std::vector<float> unitSignal;
    OutputHistory masterHistory;
    std::unique_ptr<AudioOutput> device;
    // The thread that finds and opens the SDL output (AudioSystem.cpp); its
    // lock lets one caller at a time wait for it.
    std::thread deviceOpener;
    std::mutex deviceOpenerLock;
    std::vector<float> scratch;
    std::vector<float> voiceInput; // one voice's converted frames, on the mixing thread
    bool recordDriversListed = false;
    std::vector<RecordTestDriver> recordTestDrivers;
    std::vector<std::unique_ptr<RecordDriver>> recordDrivers;
    std::vector<Recording> recordings; // one per driver
};

// A growing stream's file, kept open while it arrives.
struct Sound::GrowingFile
{
    CreateSoundInfo record;
    const char* name = nullptr;
    void* handle = nullptr;
    void* userData = nullptr;
    int type = kSoundTypeUnknown;
    std::vector<uint8_t> bytes;
    size_t decodedBytes = 0;
    ~GrowingFile()
    {
        if (handle != nullptr)
            record.fileClose(handle, userData);
    }
};

// Ends every recording into `sound` (the caller holds the lock).
void StopRecordingsOf(SystemState& s, const Sound* sound);

// The output channel count for a speaker mode: the kit mixes mono or stereo.
inline int OutputChannelsFor(int speakerMode)
{
    return speakerMode == kSpeakerMono ? 1 : 2;
}

} // namespace AudioKit

#pragma once

// Our audio kit: a software mixer with sounds, 100 channels, channel groups
// and 3D positioning, decoding through libsndfile (WAV, AIFF, raw),
// libvorbisfile (Ogg Vorbis) and libmpg123 (MPEG audio), and output through
// SDL2, a silent real-time output, or a non-real-time WAV writer where every
// System::Update mixes one DSP buffer (headless runs and tests).
//
// Mode bits, time units, sound types and result codes keep the values the
// engine's audio area passes and stores; the kit's own texts go with them.
//
// Threads: mixing runs on the output's thread (SDL's callback or the silent
// output's pacing thread) or, non-real-time, in Update on the caller's
// thread. 3D gains, the rolloff callback and doppler run in Update on the
// caller's thread. Every call takes the system's lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AudioKit
{

enum Result
{
    kOk = 0,
    kErrBadCommand = 2,
    kErrFileBad = 19,
    kErrFileCouldNotSeek = 20,
    kErrFileEOF = 22,
    kErrFileNotFound = 23,
    kErrFormat = 25,
    kErrInitialization = 31,
    kErrInitialized = 32,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrMemory = 43,
    kErrNeeds3D = 46,
    kErrNotReady = 50,
    kErrNotReadyConnection = 54,
    kErrOutputInit = 58,
    kErrUnsupported = 80,
    // The sound decodes to more than a clip holds (see AudioDecoders.h).
    kErrSoundTooLong = 81,
    kErrChannelAlloc = 12,
};
// The kit's sentence for a result code; "Unknown error." for codes above 95.
const char* ErrorText(int result);

// The kit's diagnostic output level. This build has no diagnostic output:
// every level answers kErrUnsupported.
Result Debug_SetLevel(uint32_t level);

// Sound and channel mode bits.
enum Mode : uint32_t
{
    kModeDefault = 0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeAccurateTime = 0x4000,
    kModeMpegSearch = 0x8000,
    kModeUnicode = 0x01000000,
    kModeIgnoreTags = 0x02000000,
    kMode3DCustomRolloff = 0x04000000,
    kModeOpenMemoryPoint = 0x10000000,
};

enum TimeUnit
{
    kTimeUnitMs = 1,
    kTimeUnitPCM = 2,
    kTimeUnitPCMBytes = 4,
    kTimeUnitRawBytes = 8,
};

enum SoundType
{
    kSoundTypeUnknown = 0,
    kSoundTypeAIFF = 2,
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
    kSoundTypeAudioQueue = 24,
};

enum SoundFormat
{
    kFormatNone = 0,
    kFormatPCM8 = 1,
    kFormatPCM16 = 2,
    kFormatPCM24 = 3,
    kFormatPCM32 = 4,
    kFormatPCMFloat = 5,
};

enum OutputType
{
    kOutputAutoDetect = 0,
    kOutputNoSound = 2,
    kOutputWavWriter = 3,
    kOutputNoSoundNRT = 4,
    kOutputWavWriterNRT = 5,
    kOutputSDL = 6,
};

enum SpeakerMode
{
    kSpeakerRaw = 0,
    kSpeakerMono = 1,
    kSpeakerStereo = 2,
    kSpeakerQuad = 3,
    kSpeakerSurround = 4,
    kSpeaker5Point1 = 5,
    kSpeaker7Point1 = 6,
    kSpeakerPrologic = 7,
};

enum FFTWindow
{
    kWindowRect = 0,
    kWindowTriangle,
    kWindowHamming,
    kWindowHanning,
    kWindowBlackman,
    kWindowBlackmanHarris,
    kWindowCount,
};

enum DelayType
{
    kDelayDSPClockStart = 1,
};

enum SystemCallbackType
{
    kCallbackDeviceListChanged = 0,
    // A growing stream ended short of its file (see CreateSoundInfo): data1
    // is the Sound, data2 points to the Result its file decoded to. Once per
    // stream, from System::Update, after the file was closed.
    kCallbackStreamCutShort = 1,
};

struct Vector
{
    float x, y, z;
};

// A record driver's capability bits: the sample formats it can deliver.
enum RecordCaps : uint32_t
{
    kCapsPCM8 = 0x08,
    kCapsPCM16 = 0x10,
    kCapsPCM24 = 0x20,
    kCapsPCM32 = 0x40,
    kCapsPCMFloat = 0x80,
};

// A record driver without a microphone: it feeds the WAV file's first
// channel (looping) when a path is given, else a sine tone.
struct RecordTestDriver
{
    std::string name = "Test Microphone";
    uint32_t caps = kCapsPCM16;
    int minFrequency = 8000;
    int maxFrequency = 48000;
    std::string wavPath;
    float toneFrequency = 440.0f;
    float toneAmplitude = 0.5f;
};

class System;
class Sound;
class ChannelGroup;
class DSP;
class Reverb;
struct SystemState;
struct ChannelSlot;
struct DSPProcessor;

// Built-in DSP unit types (the values the engine's filters store).
enum DSPType
{
    kDSPTypeUnknown = 0,
    kDSPTypeLowpass = 3,
    kDSPTypeHighpass = 5,
    kDSPTypeEcho = 6,
    kDSPTypeDistortion = 8,
    kDSPTypeChorus = 12,
    kDSPTypeSFXReverb = 17,
};

// What a custom unit's read callback gets: the unit and its user data.
struct DSPState
{
    DSP* instance;
};
// Reads `length` frames of `inChannels` interleaved floats from `in` and
// writes as many to `out`; runs on the mixing thread.
typedef Result (*DSPReadCallback)(DSPState* state, float* in, float* out, uint32_t length, int inChannels,
                                  int outChannels);
struct DSPDescription
{
    char name[32] = {};
    uint32_t version = 0;
    int channels = 0;
    DSPReadCallback read = nullptr;
    void* userData = nullptr;
};

// The I3DL2-style reverb properties: levels in millibels, times in seconds,
// frequencies in Hz, diffusion and density in percent.
struct ReverbProperties
{
    int instance = 0;
    int environment = -1;
    float envDiffusion = 1.0f;
    int room = -1000;
    int roomHF = -100;
    int roomLF = 0;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    float decayLFRatio = 1.0f;
    int reflections = -2602;
    float reflectionsDelay = 0.007f;
    int reverb = 200;
    float reverbDelay = 0.011f;
    float modulationTime = 0.25f;
    float modulationDepth = 0.0f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float diffusion = 100.0f;
    float density = 100.0f;
    uint32_t flags = 0x3F;
};
static_assert(sizeof(ReverbProperties) == 80, "the reverb record is twenty 4-byte fields");

// Fills `bytes` bytes of a user sound's data in its format (the PCM read
// callback); the set-position callback is told where playback seeks.
typedef Result (*SoundPCMReadCallback)(Sound* sound, void* data, uint32_t bytes);
typedef Result (*SoundPCMSetPositionCallback)(Sound* sound, int subsound, uint32_t position, int timeUnit);

// A file the kit reads through its owner's callbacks (a download): open
// gives the handle, the user data and the size as far as it is known; read
// gives at most `size` bytes from the current position (kErrFileEOF when
// fewer were there, kErrNotReadyConnection when none have arrived yet).
typedef Result (*FileOpenCallback)(const char* name, uint32_t& fileSize, void*& handle, void*& userData);
typedef Result (*FileReadCallback)(void* handle, void* buffer, uint32_t size, uint32_t& read, void* userData);
typedef Result (*FileSeekCallback)(void* handle, uint32_t position, void* userData);
typedef Result (*FileCloseCallback)(void* handle, void* userData);

// The creation record of a sound. A path names a file (UTF-8, or with
// kModeUnicode UTF-16 ending in a 16-bit zero); with kModeOpenMemory
// `data` holds `length` encoded bytes. `fileOffset`/`length` select a section
// of a file. Raw PCM (kModeOpenRaw, type 16) takes format, frequency and
// channel count from here.
struct CreateSoundInfo
{
    const void* data = nullptr;
    uint32_t length = 0;
    uint32_t fileOffset = 0;
    int suggestedSoundType = kSoundTypeUnknown;
    int format = kFormatNone;
    int defaultFrequency = 0;
    int numChannels = 0;
    void* userData = nullptr;
    // kModeOpenUser: a sound of `length` bytes of `format`, `numChannels`
    // and `defaultFrequency`, silent or filled by the read callback: at
    // creation, on the creating thread, for the whole length; with
    // kModeCreateStream instead piece by piece ahead of playback on the
    // mixing thread, the set-position callback told of every start, seek
    // and loop.
    SoundPCMReadCallback pcmReadCallback = nullptr;
    SoundPCMSetPositionCallback pcmSetPositionCallback = nullptr;
    // With all four set (and no kModeOpenMemory or kModeOpenUser), the
    // name is handed to `fileOpen` and the bytes come through the others.
    // A stream (kModeCreateStream) opened before the whole file is there
    // grows as the file does: System::Update reads what arrived, and a
    // channel that reaches its end waits there until the file is complete.
    // Bytes that decode to more than a clip holds, or complete bytes that
    // do not decode, end it early instead: it keeps a clip's worth, or as
    // much as decodes, is complete at that length, and the system callback
    // hears of it (kCallbackStreamCutShort). Bytes too long already when
    // the stream is created are refused, as the whole file is.
    FileOpenCallback fileOpen = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    FileCloseCallback fileClose = nullptr;
    // Bytes a stream decodes at a time (0: the kit's own); this kit decodes
    // its streams whole, so it only keeps the value.
    uint32_t decodeBufferSize = 0;
    // For the hardware decoder (type 24): 0 lets the kit choose hardware or
    // software, 1 keeps to software. This kit decodes in software always.
    int audioQueuePolicy = 0;
};

// A channel is a handle into the system's 100 channels: it stays valid while
// its playback lasts; afterwards every call on it returns kErrInvalidHandle.
// The default handle is none.
class Channel
{
public:
    Channel() = default;
    bool IsNone() const { return m_System == nullptr; }
    explicit operator bool() const { return m_System != nullptr; }
    bool operator==(const Channel& other) const
    {
        return m_System == other.m_System && m_Index == other.m_Index && m_Generation == other.m_Generation;
    }
    bool operator!=(const Channel& other) const { return !(*this == other); }

    Result Stop();
    Result SetPaused(bool paused);
    Result GetPaused(bool& paused) const;
    Result IsPlaying(bool& playing) const;
    Result SetVolume(float volume);
    Result GetVolume(float& volume) const;
    Result SetFrequency(float frequency);
    Result GetFrequency(float& frequency) const;
    Result SetPan(float pan);
    Result SetMute(bool mute);
    Result SetPriority(int priority);
    Result SetMode(uint32_t mode);
    Result GetMode(uint32_t& mode) const;
    Result SetPosition(uint32_t position, int timeUnit);
    Result GetPosition(uint32_t& position, int timeUnit) const;
    Result SetDelay(int delayType, uint32_t clockHigh, uint32_t clockLow);
    Result Set3DAttributes(const Vector* position, const Vector* velocity);
    // Either pointer may be null.
    Result Get3DAttributes(Vector* position, Vector* velocity) const;
    // Refuses a minimum above the maximum.
    Result Set3DMinMaxDistance(float minimum, float maximum);
    Result Get3DMinMaxDistance(float& minimum, float& maximum) const;
    Result Set3DDopplerLevel(float level);
    Result Set3DPanLevel(float level);
    Result Set3DSpread(float degrees);
    Result Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result SetChannelGroup(ChannelGroup* group);
    Result GetChannelGroup(ChannelGroup*& group) const;
    Result SetUserData(void* userData);
    Result GetUserData(void*& userData) const;
    Result GetCurrentSound(Sound*& sound) const;
    // The last mixed output of this channel, one output channel's samples.
    Result GetWaveData(float* samples, int count, int channel) const;
    Result GetSpectrum(float* spectrum, int count, int channel, int window) const;
    // The gain the distance attenuation gave at the last update (for tests).
    Result GetAudibility(float& gain) const;

private:
    friend class System;
    // The slot while this handle's playback lasts; the caller holds the lock.
    ChannelSlot* Resolve() const;
    Channel(System* system, uint32_t index, uint32_t generation)
        : m_System(system), m_Index(index), m_Generation(generation)
    {
    }
    System* m_System = nullptr;
    uint32_t m_Index = 0;
    uint32_t m_Generation = 0;
};

// A sound: decoded PCM owned by the system that made it.
class Sound
{
public:
    Result Release();
    Result GetFormat(int& type, int& format, int& channels, int& bits) const;
    Result GetDefaults(float& frequency, int& priority) const;
    Result GetMode(uint32_t& mode) const;
    Result SetMode(uint32_t mode);
    Result GetLength(uint32_t& length, int timeUnit) const;
    Result GetMemoryUsed(uint32_t& bytes) const;
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    // The sound's data in its own format from byte `offset` for `length`
    // bytes: one piece up to the end, and a second from the start when the
    // region runs past it. Unlock writes the pieces back.
    Result Lock(uint32_t offset, uint32_t length, void*& first, void*& second, uint32_t& firstLength,
                uint32_t& secondLength);
    Result Unlock(void* first, void* second, uint32_t firstLength, uint32_t secondLength);

    // A user sound whose read callback feeds it while it plays.
    bool IsUserStream() const { return m_StreamRead != nullptr; }
    // A stream whose file is still arriving: the open file and the bytes
    // read so far (the kit's own).
    bool IsGrowing() const { return m_Growing != nullptr; }
    struct GrowingFile;

    // For the mixer.
    const float* Frames() const { return m_Samples.data(); }
    uint32_t FrameCount() const { return m_Frames; }
    int ChannelCount() const { return m_Channels; }
    int Frequency() const { return m_Frequency; }

private:
    friend class System;
    friend class Channel;
    System* m_System = nullptr;
    int m_Type = kSoundTypeUnknown;
    int m_Format = kFormatNone;
    int m_Channels = 0;
    int m_Bits = 0;
    int m_Frequency = 0;
    uint32_t m_Frames = 0;
    uint32_t m_Mode = 0;
    uint32_t m_EncodedBytes = 0;
    void* m_UserData = nullptr;
    std::vector<float> m_Samples;
    std::vector<uint8_t> m_LockBuffer;
    uint32_t m_LockOffset = 0;

    // User streams (the caller holds the system's lock): frames are read
    // ahead of the playback position into the sound's own frames.
    void FillStream(double position, uint32_t needed, bool loop);
    void RestartStream(uint32_t position);
    SoundPCMReadCallback m_StreamRead = nullptr;
    SoundPCMSetPositionCallback m_StreamSetPosition = nullptr;
    uint32_t m_StreamCursor = 0; // the next frame to read
    uint32_t m_StreamAhead = 0; // frames read ahead of the playback position
    uint32_t m_StreamPlayed = 0; // the playback position at the last fill
    bool m_StreamStarted = false;
    std::vector<uint8_t> m_StreamBytes;
    std::shared_ptr<GrowingFile> m_Growing;
};

class ChannelGroup
{
public:
    Result Release();
    Result AddGroup(ChannelGroup* child);
    Result GetParentGroup(ChannelGroup*& parent) const;
    Result SetVolume(float volume);
    Result GetVolume(float& volume) const;
    Result SetPaused(bool paused);
    Result SetMute(bool mute);
    // Appends a unit to the end of this group's chain: everything mixed into
    // the group runs through its units in the order they were added, then
    // through the group's volume into its parent.
    Result AddDSP(DSP* dsp);
    Result GetNumDSPs(int& count) const;
    Result GetDSP(int index, DSP*& dsp) const;
    const std::string& GetName() const { return m_Name; }
    // The last mixed output below this group (only the master group keeps
    // one: the whole mix).
    Result GetWaveData(float* samples, int count, int channel) const;
    Result GetSpectrum(float* spectrum, int count, int channel, int window) const;
    // The product of the volumes up to the master group (0 when one is
    // muted); `paused` when one of them is paused.
    float EffectiveGain(bool& paused) const;

private:
    friend class System;
    friend class Channel;
    friend class DSP;
    System* m_System = nullptr;
    ChannelGroup* m_Parent = nullptr;
    std::string m_Name;
    float m_Volume = 1.0f;
    bool m_Paused = false;
    bool m_Mute = false;
    std::vector<DSP*> m_Chain;
    // Set per mixed block: where this group's signal goes and with what gain.
    std::vector<float> m_Bus;
};

// A DSP unit: one of the built-in effects or a custom unit with a read
// callback. It processes whatever reaches the group it sits in; Release and
// Remove return only once the mixer has left it.
class DSP
{
public:
    ~DSP();
    Result Release();
    // Takes the unit out of its group's chain (no effect when in none).
    Result Remove();
    Result SetBypass(bool bypass);
    Result GetBypass(bool& bypass) const;
    Result SetParameter(int index, float value);
    Result GetParameter(int index, float& value) const;
    Result GetNumParameters(int& count) const;
    Result GetType(int& type) const;
    Result GetUserData(void*& userData) const;
    Result SetUserData(void* userData);
    Result GetName(std::string& name) const;
    // The group whose chain holds the unit, or null.
    ChannelGroup* GetGroup() const { return m_Group; }

private:
    friend class System;
    friend class ChannelGroup;
    DSP();
    System* m_System = nullptr;
    int m_Type = kDSPTypeUnknown;
    std::string m_Name;
    bool m_Bypass = false;
    void* m_UserData = nullptr;
    DSPReadCallback m_Read = nullptr;
    ChannelGroup* m_Group = nullptr;
    std::unique_ptr<DSPProcessor> m_Processor;
};

// A 3D reverb: its properties are heard fully while the listener is within
// the minimum distance of its position, fading to nothing at the maximum
// distance. Every active reverb takes what is mixed into the master group.
class Reverb
{
public:
    ~Reverb();
    Result Release();
    Result Set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result Get3DAttributes(Vector& position, float& minDistance, float& maxDistance) const;
    Result SetProperties(const ReverbProperties& properties);
    Result GetProperties(ReverbProperties& properties) const;
    Result SetActive(bool active);
    Result GetActive(bool& active) const;

private:
    friend class System;
    Reverb();
    System* m_System = nullptr;
    Vector m_Position = {0, 0, 0};
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    bool m_Active = true;
    ReverbProperties m_Properties;
    std::unique_ptr<DSPProcessor> m_Processor;
};

// The gain for a 3D channel at a distance; called from System::Update.
typedef float (*RolloffCallback)(Channel channel, float distance);
typedef Result (*SystemCallback)(System* system, int type, void* data1, void* data2);

class System
{
public:
    static Result Create(System*& system);
    Result Release();

    // Before Init.
    Result GetNumDrivers(int& count);
    Result GetDriverInfo(int driver, std::string& name);
    Result GetDriverCaps(int driver, uint32_t& caps, int& speakerMode);
    Result SetDriver(int driver);
    Result SetOutput(int output);
    Result GetOutput(int& output) const;
    Result SetSpeakerMode(int mode);
    Result GetSpeakerMode(int& mode) const;
    Result SetSoftwareFormat(int sampleRate, int format, int outputChannels, int maxInputChannels, int resampler);
    Result GetSoftwareFormat(int& sampleRate, int& format, int& outputChannels, int& maxInputChannels,
                             int& resampler, int& bits) const;
    // Length of one mix block in frames (64 to 4096) and the count of blocks
    // the output queues.
    Result SetDSPBufferSize(uint32_t length, int count);
    Result GetDSPBufferSize(uint32_t& length, int& count) const;
    Result SetStreamBufferSize(uint32_t size, int timeUnit);
    Result GetStreamBufferSize(uint32_t& size, int& timeUnit) const;
    Result SetCallback(SystemCallback callback);
    Result Set3DRolloffCallback(RolloffCallback callback);
    Result Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result Get3DSettings(float& dopplerScale, float& distanceFactor, float& rolloffScale) const;
    // The WAV writers take the file path as `outputPath`.
    Result Init(int maxChannels, uint32_t flags, const char* outputPath);
    Result Close();
    bool IsInitialized() const;

    Result Update();
    Result GetDSPClock(uint32_t& high, uint32_t& low) const;
    Result Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up);
    Result Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                   Vector* up) const;

    Result CreateSound(const char* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound*& sound);
    // channelIndex -1: a free channel, stealing the least important one when
    // all are busy.
    Result PlaySound(int channelIndex, Sound* sound, bool paused, Channel& channel);
    // Plays a unit as a channel's signal: each block it rewrites silence (in
    // the output's channel layout) and the result plays like a sound that
    // never ends. The unit must be in no group's chain.
    Result PlayDSP(int channelIndex, DSP* dsp, bool paused, Channel& channel);
    Result CreateChannelGroup(const char* name, ChannelGroup*& group);
    Result CreateDSPByType(int type, DSP*& dsp);
    Result CreateDSP(const DSPDescription& description, DSP*& dsp);
    Result CreateReverb(Reverb*& reverb);
    Result GetMasterChannelGroup(ChannelGroup*& group);
    Result GetChannelsPlaying(int& count) const;

    // Recording. The drivers are SDL's capture devices unless test drivers
    // are set (before the first driver query); a recording writes mono
    // frames into a user sound from its start, wrapping when it loops and
    // ending at the sound's end otherwise.
    Result SetRecordTestDrivers(const std::vector<RecordTestDriver>& drivers);
    Result GetRecordNumDrivers(int& count);
    Result GetRecordDriverInfo(int driver, std::string& name);
    Result GetRecordDriverCaps(int driver, uint32_t& caps, int& minFrequency, int& maxFrequency);
    Result RecordStart(int driver, Sound* sound, bool loop);
    Result RecordStop(int driver);
    Result IsRecording(int driver, bool& recording);
    // The next frame the recording writes, within the sound.
    Result GetRecordPosition(int driver, uint32_t& position);

    // Mixes `frames` output frames into `out` (interleaved output channels)
    // as the output thread does; for the benchmark and the outputs.
    void MixBlock(float* out, uint32_t frames);

private:
    friend class Channel;
    friend class Sound;
    friend class ChannelGroup;
    friend class DSP;
    friend class Reverb;
    System();
    ~System();
    Result CreateUserSound(uint32_t mode, const CreateSoundInfo& record, Sound*& sound);
    // Waits for the SDL output's opening to end (the caller holds no lock).
    void WaitForDevice() const;
    // Mixing helpers (the caller holds the lock).
    static ChannelGroup* Route(ChannelGroup* group, float& gain);
    void RunChain(ChannelGroup& group, float* samples, uint32_t frames, int channels);
    void RunReverbs(float* mix, uint32_t frames, int channels);
    void MixUnitSignal(ChannelSlot& slot, float* bus, uint32_t frames, int channels, float groupGain, float beyond);
    void ListRecordDrivers();
    void PumpRecordings();
    void GrowSounds();
    std::unique_ptr<SystemState> m_State;
};

} // namespace AudioKit

/*
 * Turns encoded bytes, a section of a resource file, a web download or script-supplied samples
 * into kit sounds, and hands out channels to play them. CreateSound picks the source and
 * GetKitMode the way to open it; LoadSound keeps the result and reads its format back. A plain
 * sample shares one sound among its playbacks. Streams need a sound per playback: m_Instances
 * pools these, except for web and hardware streams, which are reopened each time. While the pool
 * has entries it owns the sounds, and m_Sound merely points at one of them.
 */
#include "Runtime/Audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <sys/stat.h>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/Utilities/Conversion.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Platform/WebRequest/WWW.h"

IMPLEMENT_CLASS(AudioClip, kAudioClipClassID)
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

namespace
{
const int kNotEditableFlag = 16;
const int kLoaded = 0;
const int kNotLoaded = 3;

// Consulted by GetKitMode for clips kept compressed in memory: a listed type is opened as a
// compressed sample, any other as a stream over the bytes.
bool IsCompressedSampleType(int type)
{
    switch (type)
    {
        case 2: case 9: case 10: case 12: case 13: case 17: case 20: case 21: case 22: return true;
        default: return false;
    }
}

// A subset of the list above. Types 2, 9, 20 and 22 are compressed samples too but do not get the
// accurate-time bit.
bool IsTrackerOrMpeg(int type)
{
    return type == 10 || type == 12 || type == 13 || type == 17 || type == 21;
}
} // namespace

// Expects the extension without its dot: "WAV" gives the WAV type, while ".wav" matches nothing
// and gives unknown.
int AudioTypeFromExtension(const std::string& extension)
{
    std::string lower = extension;
    // The unsigned char parameter matters, because tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "ogg")
        return AudioKit::kSoundTypeOggVorbis;
    if (lower == "mp2" || lower == "mp3")
        return AudioKit::kSoundTypeMPEG;
    if (lower == "wav")
        return AudioKit::kSoundTypeWAV;
    if (lower == "it")
        return AudioKit::kSoundTypeIT;
    if (lower == "xm")
        return AudioKit::kSoundTypeXM;
    if (lower == "s3m")
        return AudioKit::kSoundTypeS3M;
    if (lower == "mod")
        return AudioKit::kSoundTypeMOD;
    return AudioKit::kSoundTypeUnknown;
}

// Accepts just the types that InitStream does not refuse for a download.
bool AudioTypeIsKnownAndNotOgg(const std::string& extension)
{
    int type = AudioTypeFromExtension(extension);
    return type != AudioKit::kSoundTypeUnknown && type != AudioKit::kSoundTypeOggVorbis;
}

// Zero in m_Type and m_Format means not known yet; ReadSoundFormat fills them from the first sound
// opened.
AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_Frequency(0),
      m_Type(0),
      m_Format(0),
      m_Channels(0),
      m_3D(true),
      m_UseHardware(false),
      m_BitsPerSample(0),
      m_Stream(kDecompressOnLoad),
      m_StreamingOffset(0),
      m_StreamingSize(0),
      m_IsExternal(false),
      m_Sound(nullptr),
      m_LoadState(kNotLoaded),
      m_IsScriptClip(false),
      m_WebRequest(nullptr),
      m_WebStream(false),
      m_ScriptStream(false),
      m_ScriptLengthSamples(0)
{
}

AudioClip::~AudioClip()
{
    // Sounds go before the download: an open web sound's file handle holds the request pointer
    // without retaining it, and DropWebRequest may give up the last reference.
    ReleaseSounds();
    DropWebRequest();
}

template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // The fields pass through fixed-width locals and are copied back. When reading, this stores
    // the loaded values; when writing, it changes nothing.
    SInt32 format = m_Format, type = m_Type;
    transfer.TransferWithTypeString(format, "m_Format", "SInt32", kNotEditableFlag);
    transfer.TransferWithTypeString(type, "m_Type", "SInt32", kNotEditableFlag);
    m_Format = format;
    m_Type = type;
    transfer.Transfer(m_3D, "m_3D", kNotEditableFlag);
    transfer.Transfer(m_UseHardware, "m_UseHardware", kNotEditableFlag);
    // The two bools above take one byte each, so the stream is padded before the next integer.
    // Removing this would shift everything that follows in existing data.
    transfer.Align();
    SInt32 stream = m_Stream;
    transfer.TransferWithTypeString(stream, "m_Stream", "int", kNotEditableFlag);
    m_Stream = stream;
    if constexpr (TransferFunction::IsReading())
    {
        // For a streamed clip the section record replaces the byte array, so a true result must
        // end the read here. A false result means nothing was consumed and the ordinary array
        // follows.
        if (m_Stream == kStreamFromFile && ReadStreamedSection(transfer.GetCachedReader()))
            return;
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
    transfer.Align();
}

// True means the record was read, not that it was valid: after a bad record the path stays empty
// and the clip has no data. False is returned before any value is read.
bool AudioClip::ReadStreamedSection(CacheWrapReader& cache)
{
    // A streamed clip stores (size, offset) into the file's streaming image
    // in place of its bytes, when the file has such an image.
    cache.SetActiveResourceImage(kStreamingResourceImage);
    ResourceImage* image = cache.GetActiveResourceImage();
    // The active image is cleared straight after the lookup, so the reader does not keep it
    // selected for whatever is read next, even on the early return.
    cache.ClearActiveResourceImage();
    if (image == nullptr)
        return false;
    UInt32 size = 0, offset = 0;
    cache.ReadValue(size);
    cache.ReadValue(offset);
    m_AudioData.clear();
    m_StreamingPath.clear();
    m_StreamingSize = m_StreamingOffset = 0;
    if (cache.IsOutOfRange())
        return true;
    struct stat info;
    // The sum is made in 64 bits. In 32 bits, offset 4294967295 plus size 2 would wrap to 1 and
    // pass as inside the file.
    if (stat(image->GetPath().c_str(), &info) != 0 || UInt64(offset) + UInt64(size) > UInt64(info.st_size))
    {
        ErrorString("Audio clip '" + std::string(GetName()) + "': the streamed section (offset " +
                    std::to_string(offset) + ", size " + std::to_string(size) + ") lies outside '" +
                    image->GetPath() + "'");
        return true;
    }
    m_StreamingPath = image->GetPath();
    m_StreamingSize = size;
    m_StreamingOffset = offset;
    return true;
}

// Replaces the bytes without opening anything; a later LoadSound does that. Sounds made from the
// old bytes are released first, and m_Format returns to zero so that ReadSoundFormat takes the new
// sound's format.
void AudioClip::SetAudioData(const std::vector<UInt8>& bytes, int type, int loadKind, bool is3D)
{
    ReleaseSounds();
    m_AudioData = bytes;
    m_Type = type;
    m_Stream = loadKind;
    m_3D = is3D;
    m_Format = 0;
}

// Only records where the section lies. The file is opened by the next LoadSound or CreateChannel.
void AudioClip::SetStreamingSection(const std::string& path, UInt32 offset, UInt32 size)
{
    ReleaseSounds();
    m_Stream = kStreamFromFile;
    m_StreamingPath = path;
    m_StreamingOffset = offset;
    m_StreamingSize = size;
}

void AudioClip::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // With this bit set no sound is made here. A plain sample is then loaded by CreateChannel on
    // its first playback.
    if ((mode & 2) != 0)
        return;
    LoadSound();
}

UInt32 AudioClip::GetKitMode() const
{
    // Every kind, script clips included, takes the source's rolloff through
    // the custom-rolloff bit.
    UInt32 mode = AudioKit::kMode3DCustomRolloff | AudioKit::kModeMpegSearch | AudioKit::kModeSoftware |
                  AudioKit::kModeLoopNormal | (m_3D ? AudioKit::kMode3D : AudioKit::kMode2D);
    // The order of the cases decides: external wins over script, and script over a file section. A
    // clip marked kStreamFromFile whose file had no streaming image has an empty path, so it falls
    // to the memory case and is opened as a plain sample. Type 13 kept compressed in memory gets
    // the open-memory, compressed-sample and accurate-time bits.
    if (m_IsExternal)
        mode |= AudioKit::kModeCreateStream;
    else if (m_IsScriptClip)
        mode |= AudioKit::kModeOpenUser | (m_ScriptStream ? AudioKit::kModeCreateStream : 0u);
    else if (!m_StreamingPath.empty())
        mode |= AudioKit::kModeCreateStream;
    else if (m_Stream != kCompressedInMemory)
        mode |= AudioKit::kModeOpenMemory;
    else if (IsCompressedSampleType(m_Type))
        mode |= AudioKit::kModeOpenMemory | AudioKit::kModeCreateCompressedSample;
    else
        mode |= AudioKit::kModeOpenMemory | AudioKit::kModeCreateStream;
    if (IsTrackerOrMpeg(m_Type))
        mode |= AudioKit::kModeAccurateTime;
    return mode;
}

// The result borrows the pointer into m_AudioData, so it must be used before that vector changes.
// For a file section, the length and offset describe the section and no data pointer is given.
AudioKit::CreateSoundInfo AudioClip::FillCreateInfo() const
{
    AudioKit::CreateSoundInfo info;
    info.suggestedSoundType = m_Type;
    info.format = m_Format;
    info.length = UInt32(m_AudioData.size());
    info.data = m_AudioData.empty() ? nullptr : m_AudioData.data();
    info.defaultFrequency = m_Frequency;
    info.numChannels = m_Channels;
    info.userData = const_cast<AudioClip*>(this);
    if (!m_StreamingPath.empty())
    {
        info.data = nullptr;
        info.length = m_StreamingSize;
        info.fileOffset = m_StreamingOffset;
    }
    return info;
}

// Makes a new sound on each call and leaves m_Sound alone, so the caller must store or release the
// result. LoadSound uses it for the first sound, AcquireStreamInstance to enlarge the pool, and
// CreateChannel to reopen web and hardware streams.
AudioKit::Sound* AudioClip::CreateSound()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    if (m_IsExternal)
        return CreateWebSound();
    if (m_IsScriptClip)
        return CreateScriptSound();
    UInt32 mode = GetKitMode();
    if (!m_StreamingPath.empty())
    {
        // The section must lie inside the resource file; the kit checks it
        // against the file and refuses one that does not.
        AudioKit::Sound* sound = manager->CreateSound(m_StreamingPath.c_str(), mode, FillCreateInfo(), m_UseHardware);
        if (sound == nullptr)
            ErrorString("Audio clip '" + std::string(GetName()) + "' could not be streamed from '" + m_StreamingPath +
                        "': " + manager->GetLastErrorString());
        return sound;
    }
    if (m_AudioData.empty())
        return nullptr;
    AudioKit::Sound* sound = manager->CreateSound(nullptr, mode, FillCreateInfo(), m_UseHardware);
    // A stream keeps reading from the encoded bytes, and further playbacks open more streams over
    // them, so only a plain or compressed sample gives them up.
    if (!(mode & AudioKit::kModeCreateStream))
    {
        // The kit keeps its own decoded copy: the encoded bytes go.
        std::vector<UInt8>().swap(m_AudioData);
    }
    return sound;
}

// Needs a non-null m_Sound. A type or format already set is kept; channels, bits, frequency and
// the 3D flag are overwritten with what the sound reports.
void AudioClip::ReadSoundFormat()
{
    int type = 0, format = 0, channels = 0, bits = 0;
    m_Sound->GetFormat(type, format, channels, bits);
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    m_Channels = channels;
    m_BitsPerSample = bits;
    float frequency = 0.0f;
    int priority = 0;
    m_Sound->GetDefaults(frequency, priority);
    m_Frequency = int(frequency);
    UInt32 mode = 0;
    m_Sound->GetMode(mode);
    m_3D = (mode & AudioKit::kMode3D) != 0;
}

bool AudioClip::LoadSound()
{
    ReleaseSounds();
    m_Sound = CreateSound();
    if (m_Sound == nullptr)
        return false;
    m_LoadState = kLoaded;
    const bool stream = (GetKitMode() & AudioKit::kModeCreateStream) != 0;
    // The sound enters the pool with an empty channel, which marks it as free, so the first
    // playback uses it instead of opening a second stream.
    if (stream && !m_UseHardware && !m_WebStream)
        m_Instances.push_back(std::make_pair(m_Sound, AudioKit::Channel()));
    // Must come before the release below, since it reads from m_Sound.
    ReadSoundFormat();
    if (stream && m_UseHardware)
    {
        // Every playback opens its own hardware stream: this one only told
        // the format, and an unplayed clip holds no decoder.
        m_Sound->Release();
        m_Sound = nullptr;
    }
    return true;
}

// Releases each sound once. Pooled sounds include the one m_Sound points at, so m_Sound is
// released by itself only when the pool is empty. Calling this again does nothing, as the pool and
// the pointer are both cleared.
void AudioClip::ReleaseSounds()
{
    if (m_Instances.empty())
    {
        if (m_Sound != nullptr)
            m_Sound->Release();
    }
    else
    {
        for (auto& instance : m_Instances)
        {
            // The channel is stopped while the sound it plays still exists.
            instance.second.Stop();
            instance.first->Release();
        }
        m_Instances.clear();
    }
    m_Sound = nullptr;
}

bool AudioClip::ReloadIfDataDropped()
{
    // A sample's encoded bytes go once the kit has decoded them, and the
    // kit's copy went with the old kit: an asset clip reads its bytes back
    // from its file, whose reading loads the sound again.
    bool fromAssetBytes = !m_IsExternal && !m_IsScriptClip && m_StreamingPath.empty();
    PersistentManager* persistent = GetPersistentManagerInstance();
    // The reload may already have made the sound while the object awoke; LoadSound is called only
    // if it did not. Clips that keep their bytes, and script, web and file-section clips, skip the
    // reload and are reopened from what they hold.
    if (fromAssetBytes && m_AudioData.empty() && IsPersistent() && persistent != nullptr &&
        persistent->ReloadObjectFromDisk(this))
        return m_Sound != nullptr || LoadSound();
    return LoadSound();
}

bool AudioClip::ReadyToPlay()
{
    // Clips that are not external report ready even without a sound, since CreateChannel opens one
    // on demand.
    if (!m_IsExternal || m_LoadState == kLoaded)
        return true;
    // A clip made whole waits for the whole download.
    if (m_WebRequest == nullptr || (!m_WebStream && !m_WebRequest->IsDone()))
        return false;
    // A failed attempt, such as too few bytes downloaded so far, leaves the state at not loaded,
    // so the next call tries again.
    LoadSound();
    m_LoadState = m_Sound != nullptr ? kLoaded : kNotLoaded;
    return m_Sound != nullptr;
}

// Finds or makes a sound that no playback is using. Each stream has a single read position, so two
// overlapping playbacks cannot share one.
AudioKit::Channel AudioClip::AcquireStreamInstance()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return AudioKit::Channel();
    for (auto& instance : m_Instances)
    {
        m_Sound = instance.first;
        bool playing = false, paused = false;
        if (instance.second && (instance.second.IsPlaying(playing) == AudioKit::kOk && playing))
            continue;
        // A channel that still answers GetPaused is alive and may be resumed, so its sound is not
        // taken even though it is not playing. What remains are empty handles and those the kit no
        // longer answers for.
        if (instance.second && instance.second.GetPaused(paused) == AudioKit::kOk)
            continue;
        // A source still tied to the finished channel lets go of it before the sound is played on
        // a new one.
        if (AudioSource* previous = AudioSource::GetSourceFromChannel(instance.second))
            previous->DropChannel();
        // If this fails, the entry is left with an empty channel and the search moves on to the
        // next one.
        instance.second = manager->PlaySound(instance.first, true);
        if (instance.second)
            return instance.second;
    }
    // Nothing was free, so the pool grows by one. Three overlapping playbacks leave three sounds,
    // which later playbacks reuse until ReleaseSounds.
    AudioKit::Sound* sound = CreateSound();
    if (sound == nullptr)
        return AudioKit::Channel();
    AudioKit::Channel channel = manager->PlaySound(sound, true);
    if (!channel)
    {
        // The new sound is not in the pool yet, so nothing else would release it.
        sound->Release();
        return AudioKit::Channel();
    }
    m_Sound = sound;
    m_Instances.push_back(std::make_pair(sound, channel));
    return channel;
}

// Returns an empty channel when there is no manager or the sound cannot be opened or played.
AudioKit::Channel AudioClip::CreateChannel()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return AudioKit::Channel();
    AudioKit::Channel channel;
    if (!(GetKitMode() & AudioKit::kModeCreateStream))
    {
        // A plain sample is opened once and shared; this covers clips whose loading was skipped or
        // failed earlier.
        if (m_Sound == nullptr)
            LoadSound();
        channel = m_Sound != nullptr ? manager->PlaySound(m_Sound, true) : AudioKit::Channel();
    }
    else if (m_WebStream || m_UseHardware)
    {
        // A stream over a download, and a hardware stream, are opened anew
        // for every playback.
        if (m_Sound != nullptr)
            m_Sound->Release();
        m_Sound = CreateSound();
        channel = m_Sound != nullptr ? manager->PlaySound(m_Sound, true) : AudioKit::Channel();
    }
    else
        channel = AcquireStreamInstance();
    // The 2D or 3D mode is set on the channel itself, whichever branch made it.
    if (channel)
        channel.SetMode(m_3D ? AudioKit::kMode3D : AudioKit::kMode2D);
    return channel;
}

// Gives 0 when no sound is open, which includes a hardware stream that was loaded but not yet
// played. A length of 1500 ms gives 1.5.
float AudioClip::GetLengthSeconds() const
{
    UInt32 length = 0;
    if (m_Sound == nullptr || m_Sound->GetLength(length, AudioKit::kTimeUnitMs) != AudioKit::kOk)
        return 0.0f;
    return float(double(length) / 1000.0);
}

// Counts frames, not single values: GetData multiplies it by the channel count to get a size.
UInt32 AudioClip::GetSampleCount() const
{
    UInt32 length = 0;
    if (m_Sound == nullptr || m_Sound->GetLength(length, AudioKit::kTimeUnitPCM) != AudioKit::kOk)
        return 0;
    return length;
}

// The figure follows the requested load kind, m_Stream, rather than the mode the sound was opened
// with.
int AudioClip::GetRuntimeMemorySize() const
{
    UInt32 kitBytes = 0;
    if (m_Sound != nullptr)
        m_Sound->GetMemoryUsed(kitBytes);
    switch (m_Stream)
    {
        case kDecompressOnLoad: return int(kitBytes);
        case kStreamFromFile:
        {
            AudioManager* manager = GetAudioManagerPtr();
            UInt32 size = 0;
            int unit = 0;
            // For a file stream this is the system-wide buffer setting, the same for every clip,
            // or 0 without a system.
            if (manager != nullptr && manager->GetSystem() != nullptr)
                manager->GetSystem()->GetStreamBufferSize(size, unit);
            return int(size);
        }
        case kCompressedInMemory:
            // The vector's capacity is counted, not its size, since that is the memory it holds.
            if (m_Type == 9 || m_Type == 22)
                return int(m_AudioData.capacity());
            if (m_Type == AudioKit::kSoundTypeOggVorbis)
                return int(kitBytes + m_AudioData.capacity());
            return int(kitBytes);
        default: return 0;
    }
}

namespace
{
// Lock may hand back its range in two parts. Unlock needs the same four values again, so they are
// kept together.
struct LockedRegion
{
    void* first = nullptr;
    void* second = nullptr;
    UInt32 firstLength = 0;
    UInt32 secondLength = 0;
};
} // namespace

// Shared gate for GetData and SetData; the two words only complete the error text. A missing sound
// is refused without a message.
bool AudioClip::CanAccessSamples(const char* verb, const char* preposition, int offset)
{
    Object* context = this;
    if (m_Sound == nullptr)
        return false;
    UInt32 mode = 0;
    m_Sound->GetMode(mode);
    if (mode & AudioKit::kModeCreateStream)
    {
        ErrorStringObject(std::string("Cannot ") + verb + " data " + preposition + " streamed sample", context);
        return false;
    }
    // Both callers cast the offset to unsigned. Without this test, -1 would become 4294967295 and
    // wrap to some valid position.
    if (offset < 0)
    {
        ErrorStringObject(std::string("Cannot ") + verb + " data at a negative sample offset", context);
        return false;
    }
    return true;
}

// The destination must have room for frames times channels floats. On an early return it is left
// as it was.
void AudioClip::GetData(float* destination, UInt32 frames, int offset)
{
    Object* context = this;
    if (!CanAccessSamples("get", "from", offset))
        return;
    UInt32 total = GetSampleCount();
    if (total < frames)
    {
        char text[512];
        snprintf(text, sizeof(text), "Data longer than the AudioClip: %s. %i sample(s) copied", GetName(), int(total));
        WarningStringObject(text, context);
        frames = total;
    }
    int type = 0, format = 0, channels = 0, bits = 0;
    m_Sound->GetFormat(type, format, channels, bits);
    const UInt64 bytesPerSample = UInt64(BytesPerSampleOfFormat(format));
    const UInt64 byteCount = UInt64(frames) * UInt64(channels) * bytesPerSample;
    // The offset wraps at the clip's end: in a clip of 1000 frames, offset 1200 starts at frame
    // 200, which is byte 800 for two channels of two bytes. The max avoids a division by zero for
    // an empty clip.
    const UInt64 start = (UInt64(UInt32(offset)) % std::max<UInt64>(1, total)) * UInt64(channels) * bytesPerSample;
    // A format without a whole-byte sample size of at least one gives zero here, so the divisions
    // by bytesPerSample below are never reached with zero.
    if (byteCount == 0 || byteCount > 0xFFFFFFFFull)
        return;
    LockedRegion region;
    int result = m_Sound->Lock(UInt32(start), UInt32(byteCount), region.first, region.second, region.firstLength,
                               region.secondLength);
    if (result != AudioKit::kOk)
    {
        ErrorString(AudioKit::ErrorText(result));
        return;
    }
    // Guards the destination: more locked bytes than requested would convert into more floats than
    // it holds. The lock is still released below.
    if (UInt64(region.firstLength) + region.secondLength > byteCount)
    {
        char text[128];
        snprintf(text, sizeof(text), "Array can not hold the number of samples (%d)",
                 int(UInt64(region.firstLength) + region.secondLength - byteCount));
        WarningString(text);
    }
    else if (ConvertSamplesToFloat(format, region.first, region.firstLength, destination) && region.second != nullptr)
        ConvertSamplesToFloat(format, region.second, region.secondLength,
                              destination + region.firstLength / bytesPerSample);
    m_Sound->Unlock(region.first, region.second, region.firstLength, region.secondLength);
}

// The counterpart of GetData, with the same wrapping offset. Excess input frames are dropped from
// the end of the source.
void AudioClip::SetData(const float* source, UInt32 frames, int offset)
{
    Object* context = this;
    if (!CanAccessSamples("set", "on", offset))
        return;
    UInt32 total = GetSampleCount();
    if (total < frames)
    {
        char text[512];
        snprintf(text, sizeof(text), "Data too long to fit the audioclip: %s. %i sample(s) discarded", GetName(),
                 int(frames - total));
        WarningStringObject(text, context);
        frames = total;
    }
    int type = 0, format = 0, channels = 0, bits = 0;
    m_Sound->GetFormat(type, format, channels, bits);
    const UInt64 bytesPerSample = UInt64(BytesPerSampleOfFormat(format));
    const UInt64 byteCount = UInt64(frames) * UInt64(channels) * bytesPerSample;
    const UInt64 start = (UInt64(UInt32(offset)) % std::max<UInt64>(1, total)) * UInt64(channels) * bytesPerSample;
    if (byteCount == 0 || byteCount > 0xFFFFFFFFull)
        return;
    LockedRegion region;
    int result = m_Sound->Lock(UInt32(start), UInt32(byteCount), region.first, region.second, region.firstLength,
                               region.secondLength);
    if (result != AudioKit::kOk)
    {
        ErrorString(AudioKit::ErrorText(result));
        return;
    }
    // Counts here are in samples, so byte lengths are divided. With 400 bytes of four-byte samples
    // in the first part, the second continues at source[100].
    if (ConvertFloatToSamples(format, source, UInt32(region.firstLength / bytesPerSample), region.first) &&
        region.second != nullptr)
        ConvertFloatToSamples(format, source + region.firstLength / bytesPerSample,
                              UInt32(region.secondLength / bytesPerSample), region.second);
    m_Sound->Unlock(region.first, region.second, region.firstLength, region.secondLength);
}

namespace
{
// One reader and one position setter serve all script clips; the clip is passed as an argument.
AudioClip::ScriptClipReader gScriptClipReader = nullptr;
AudioClip::ScriptClipPositionSetter gScriptClipPositionSetter = nullptr;
// The clip sample array's capacity: larger reads are served in pieces.
const int kScriptReadPiece = 4096;
} // namespace

void AudioClip::SetScriptClipReader(ScriptClipReader reader)
{
    gScriptClipReader = reader;
}

void AudioClip::SetScriptClipPositionSetter(ScriptClipPositionSetter setter)
{
    gScriptClipPositionSetter = setter;
}

// Fills a kit buffer with floats from the reader, all channels counted together. A request for
// 10000 floats is served as 4096, 4096 and 1808, and a failed piece is silenced without affecting
// the others.
AudioKit::Result AudioClip::ScriptPCMReadCallback(AudioKit::Sound* sound, void* data, uint32_t bytes)
{
    AudioClip* clip = static_cast<AudioClip*>(sound->GetUserData());
    float* samples = static_cast<float*>(data);
    int count = int(bytes / sizeof(float));
    for (int at = 0; at < count; at += kScriptReadPiece)
    {
        int piece = std::min(kScriptReadPiece, count - at);
        // A reader that cannot run or throws leaves silence, never stale bytes.
        if (clip == nullptr || gScriptClipReader == nullptr || !gScriptClipReader(*clip, samples + at, piece))
            std::fill(samples + at, samples + at + piece, 0.0f);
    }
    return AudioKit::kOk;
}

AudioKit::Result AudioClip::ScriptPCMSetPositionCallback(AudioKit::Sound* sound, int subsound, uint32_t position,
                                                         int timeUnit)
{
    (void)subsound, (void)timeUnit;
    // The user data was set by CreateScriptSound, or by AdoptSound for a sound made elsewhere.
    AudioClip* clip = static_cast<AudioClip*>(sound->GetUserData());
    if (clip != nullptr && gScriptClipPositionSetter != nullptr)
        gScriptClipPositionSetter(*clip, int(position));
    return AudioKit::kOk;
}

// A refused call still releases the old sounds and changes the name, but leaves the other settings
// untouched.
bool AudioClip::InitScriptClip(const std::string& name, int lengthSamples, int channels, int frequency, bool is3D,
                               bool stream)
{
    ReleaseSounds();
    SetName(name.c_str());
    if (lengthSamples <= 0 || channels <= 0 || frequency <= 0)
    {
        ErrorString("AudioClip.Create: length, channels and frequency must be greater than zero (" +
                    std::to_string(lengthSamples) + ", " + std::to_string(channels) + ", " + std::to_string(frequency) +
                    ")");
        return false;
    }
    // Four bytes per float, computed in 64 bits. 300 million samples fit in mono at 1.2 billion
    // bytes, but in stereo 2.4 billion exceeds the limit.
    const UInt64 bytes = UInt64(lengthSamples) * UInt64(channels) * 4u;
    if (bytes > 0x7FFFFFFFull)
    {
        ErrorString("AudioClip.Create: a clip of " + std::to_string(lengthSamples) + " samples of " +
                    std::to_string(channels) + " channels is too large");
        return false;
    }
    // These fields must be set before CreateScriptSound, which reads the length, channels and
    // frequency, and through GetKitMode the script, stream and 3D flags.
    m_IsScriptClip = true;
    m_ScriptStream = stream;
    m_ScriptLengthSamples = lengthSamples;
    m_Channels = channels;
    m_Frequency = frequency;
    m_3D = is3D;
    m_Format = AudioKit::kFormatPCMFloat;
    m_BitsPerSample = 32;
    m_Sound = CreateScriptSound();
    if (m_Sound == nullptr)
        return false;
    // A streaming clip's first playback uses the sound made now.
    if (stream)
        m_Instances.push_back(std::make_pair(m_Sound, AudioKit::Channel()));
    ReadSoundFormat();
    return true;
}

AudioKit::Sound* AudioClip::CreateScriptSound()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return nullptr;
    AudioKit::CreateSoundInfo info;
    // InitScriptClip has limited this product to 0x7FFFFFFF, so the narrowing loses nothing.
    info.length = UInt32(UInt64(m_ScriptLengthSamples) * UInt64(m_Channels) * 4u);
    info.numChannels = m_Channels;
    info.defaultFrequency = m_Frequency;
    info.format = AudioKit::kFormatPCMFloat;
    info.userData = this;
    info.pcmReadCallback = ScriptPCMReadCallback;
    info.pcmSetPositionCallback = ScriptPCMSetPositionCallback;
    return manager->CreateSound(nullptr, GetKitMode(), info, false);
}

// Takes over a sound made elsewhere, which must not be null; ReleaseSounds will release it later.
// Its user data is pointed at this clip so that the script callbacks can find it.
bool AudioClip::AdoptSound(AudioKit::Sound* sound)
{
    ReleaseSounds();
    m_Sound = sound;
    m_LoadState = kLoaded;
    ReadSoundFormat();
    m_Sound->SetUserData(this);
    return true;
}

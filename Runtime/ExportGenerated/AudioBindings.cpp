// Internal calls of the audio classes: TavroEngine.AudioSettings,
// TavroEngine.AudioListener, TavroEngine.AudioSource, TavroEngine.AudioClip
// and TavroEngine.Microphone. Instance calls raise a NullReferenceException for a
// missing or destroyed receiver; audio operations themselves never throw
// and do nothing while the kit is not running.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Raises for a missing or destroyed source, yet its callers also test the result, because they
// must not go on with a null pointer if control returns after the raise. A new AudioSource call
// should follow the same pattern.
AudioSource* Source(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<AudioSource>(self);
}

AudioListener* Listener(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<AudioListener>(self);
}

AudioClip* Clip(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<AudioClip>(self);
}

// Gives 0 when there is no manager or no kit system. Besides the property getter, the rate setter
// compares against this value and AudioSource_Play scales its delay by it.
int OutputSampleRate()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return 0;
    // The kit reports the whole format in one call; only the rate is used and the other five
    // variables just receive the rest.
    int rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
    manager->GetSystem()->GetSoftwareFormat(rate, format, outputs, inputs, resampler, bits);
    return rate;
}

// A managed float[] as the kit's buffer; null when there is none.
float* ArrayData(ScriptingArrayPtr samples, int& count)
{
    // The count is set on every path, to 0 for a null array, so callers may use it without
    // initialising it. An empty array also gives a null pointer, which means a non-null result has
    // at least one float behind it.
    count = samples != nullptr ? GetScriptingArraySize(samples) : 0;
    return count > 0 ? static_cast<float*>(GetScriptingArrayStart(samples, sizeof(float))) : nullptr;
}

void LogDataRequestError(int result)
{
    // The kit refuses lengths and channels it cannot serve; the array is
    // left as it was.
    if (result != AudioKit::kOk)
        ErrorString(std::string("Audio data could not be read: ") + AudioKit::ErrorText(result));
}

// --- AudioSettings ---------------------------------------------------------

int AudioSettings_get_driverCaps()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Without a manager, stereo is reported, so a script still reads a valid mode.
    return manager != nullptr ? manager->GetDriverSpeakerMode() : AudioKit::kSpeakerStereo;
}

int AudioSettings_get_speakerMode()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSpeakerMode() : AudioKit::kSpeakerStereo;
}

void AudioSettings_set_speakerMode(int mode)
{
    // Without a manager the new mode is dropped silently; it is not remembered for later.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetSpeakerMode(mode);
}

int AudioSettings_get_outputSampleRate()
{
    return OutputSampleRate();
}

void AudioSettings_set_outputSampleRate(int rate)
{
    AudioManager* manager = GetAudioManagerPtr();
    // Setting the rate already in use returns early, because the change below shuts the audio down
    // and reloads it. Writing 44100 while the kit runs at 44100 therefore causes no interruption.
    if (manager == nullptr || manager->GetSystem() == nullptr || rate == OutputSampleRate())
        return;
    // The format is changed between Shutdown and Reload. Reload also runs after a refused rate, so
    // an invalid value from a script does not leave the manager shut down.
    manager->Shutdown();
    // The sample format is fixed to 16-bit PCM here; only the rate comes from the script.
    if (manager->GetSystem()->SetSoftwareFormat(rate, AudioKit::kFormatPCM16, 0, 6, 1) != AudioKit::kOk)
        ErrorString(FormatToString("%dHz is an invalid output samplerate for this platform", rate));
    // The kit starts again with the new rate, or with its previous one.
    manager->Reload();
}

void AudioSettings_SetDSPBufferSize(int bufferLength, int numBuffers)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    // Holds the length within 64 to 4096: 16 becomes 64, 10000 becomes 4096 and 1024 stays as it
    // is. The buffer count is not limited here, so an unsuitable one is left for the kit to
    // refuse.
    bufferLength = std::min(4096, std::max(64, bufferLength));
    // Same sequence as for the sample rate: stop, change the setting, start again.
    manager->Shutdown();
    // The message shows the length after clamping, so a script that asked for 16 reads 64 in the
    // log.
    if (manager->GetSystem()->SetDSPBufferSize(UInt32(bufferLength), numBuffers) != AudioKit::kOk)
        ErrorString(FormatToString("DSP ringbuffer of %d samples (x %d) is invalid for this platform", bufferLength,
                                   numBuffers));
    // Reached whether or not the kit took the new size.
    manager->Reload();
}

void AudioSettings_GetDSPBufferSize(int* bufferLength, int* numBuffers)
{
    *bufferLength = 0;
    *numBuffers = 0;
    // Both outputs are already 0 at this point, so a script reads 0 and 0 when there is no kit.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    // The kit reports the length as unsigned while the script expects an int, hence the local
    // variable and the conversion at the end. The buffer count needs no such step and is written
    // straight to the caller.
    UInt32 length = 0;
    int result = manager->GetSystem()->GetDSPBufferSize(length, *numBuffers);
    if (result != AudioKit::kOk)
        ErrorString(AudioKit::ErrorText(result));
    *bufferLength = int(length);
}

// --- AudioListener ---------------------------------------------------------

float AudioListener_get_volume()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Volume reads as 1 without a manager.
    return manager != nullptr ? manager->GetVolume() : 1.0f;
}

void AudioListener_set_volume(float volume)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetVolume(volume);
}

ScriptingBool AudioListener_get_pause()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Without a manager the listener reads as not paused.
    return manager != nullptr && manager->GetPause();
}

void AudioListener_set_pause(ScriptingBool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(pause != 0);
}

int AudioListener_get_velocityUpdateMode(ScriptingObjectPtr self)
{
    AudioListener* listener = Listener(self);
    // The 0 is only a placeholder result for a missing listener, where the conversion has already
    // raised the exception.
    return listener != nullptr ? listener->GetVelocityUpdateMode() : 0;
}

void AudioListener_set_velocityUpdateMode(ScriptingObjectPtr self, int mode)
{
    // The mode is passed on as the script gave it; no range check is made here.
    if (AudioListener* listener = Listener(self))
        listener->SetVelocityUpdateMode(mode);
}

void AudioListener_GetOutputDataHelper(ScriptingArrayPtr samples, int channel)
{
    AudioManager* manager = GetAudioManagerPtr();
    // These static calls have no receiver to raise for. With no manager or master group they
    // return quietly and the script's array keeps its old contents.
    if (manager == nullptr || manager->GetMasterGroup() == nullptr)
        return;
    int count = 0;
    // Points into the managed array itself, so the kit's samples land there without a copy back.
    // The length of the array decides how many values are requested.
    float* data = ArrayData(samples, count);
    // A null or empty array is not filtered out here: it reaches the kit as a null pointer with
    // count 0, and a refusal ends up in the log.
    LogDataRequestError(manager->GetMasterGroup()->GetWaveData(data, count, channel));
}

void AudioListener_GetSpectrumDataHelper(ScriptingArrayPtr samples, int channel, int window)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetMasterGroup() == nullptr)
        return;
    int count = 0;
    float* data = ArrayData(samples, count);
    // Channel and window go to the kit unchecked; an error code it returns for them is logged.
    LogDataRequestError(manager->GetMasterGroup()->GetSpectrum(data, count, channel, window));
}

// --- AudioSource -----------------------------------------------------------

#define SOURCE_FLOAT(NAME, GET, SET)                                                                                   \
    float AudioSource_get_##NAME(ScriptingObjectPtr self)                                                              \
    {                                                                                                                  \
        AudioSource* source = Source(self);                                                                            \
        return source != nullptr ? source->GET() : 0.0f;                                                               \
    }                                                                                                                  \
    void AudioSource_set_##NAME(ScriptingObjectPtr self, float value)                                                  \
    {                                                                                                                  \
        if (AudioSource* source = Source(self))                                                                        \
            source->SET(value);                                                                                        \
    }
// The bool form of the accessor pair. The setter turns any nonzero ScriptingBool into true, and
// the getter gives false when the source is missing.
#define SOURCE_BOOL(NAME, GET, SET)                                                                                    \
    ScriptingBool AudioSource_get_##NAME(ScriptingObjectPtr self)                                                      \
    {                                                                                                                  \
        AudioSource* source = Source(self);                                                                            \
        return source != nullptr && source->GET();                                                                     \
    }                                                                                                                  \
    void AudioSource_set_##NAME(ScriptingObjectPtr self, ScriptingBool value)                                          \
    {                                                                                                                  \
        if (AudioSource* source = Source(self))                                                                        \
            source->SET(value != 0);                                                                                   \
    }
// The int form. The cast in the getter lets the native method return an enum or another integer
// type, while the setter hands over the script's int unchanged, leaving the range to AudioSource.
#define SOURCE_INT(NAME, GET, SET)                                                                                     \
    int AudioSource_get_##NAME(ScriptingObjectPtr self)                                                                \
    {                                                                                                                  \
        AudioSource* source = Source(self);                                                                            \
        return source != nullptr ? int(source->GET()) : 0;                                                             \
    }                                                                                                                  \
    void AudioSource_set_##NAME(ScriptingObjectPtr self, int value)                                                    \
    {                                                                                                                  \
        if (AudioSource* source = Source(self))                                                                        \
            source->SET(value);                                                                                        \
    }

// Each line defines a getter and a setter. The first argument becomes part of the function names,
// so volume yields AudioSource_get_volume and AudioSource_set_volume, and SOURCE_ENTRY rebuilds
// the same names below. It must therefore match the managed property exactly, even where the
// native method is named differently, as with time and GetSecOffset.
SOURCE_FLOAT(volume, GetVolume, SetVolume)
SOURCE_FLOAT(pitch, GetPitch, SetPitch)
SOURCE_FLOAT(time, GetSecOffset, SetSecOffset)
SOURCE_FLOAT(panLevel, GetPanLevel, SetPanLevel)
SOURCE_FLOAT(dopplerLevel, GetDopplerLevel, SetDopplerLevel)
SOURCE_FLOAT(spread, GetSpread, SetSpread)
SOURCE_FLOAT(minDistance, GetMinDistance, SetMinDistance)
SOURCE_FLOAT(maxDistance, GetMaxDistance, SetMaxDistance)
SOURCE_FLOAT(pan, GetPan, SetPan)
SOURCE_BOOL(loop, GetLoop, SetLoop)
SOURCE_BOOL(mute, GetMute, SetMute)
SOURCE_BOOL(bypassEffects, GetBypassEffects, SetBypassEffects)
SOURCE_BOOL(playOnAwake, GetPlayOnAwake, SetPlayOnAwake)
SOURCE_BOOL(ignoreListenerVolume, GetIgnoreListenerVolume, SetIgnoreListenerVolume)
SOURCE_INT(priority, GetPriority, SetPriority)
SOURCE_INT(velocityUpdateMode, GetVelocityUpdateMode, SetVelocityUpdateMode)
SOURCE_INT(rolloffMode, GetRolloffMode, SetRolloffMode)

int AudioSource_get_timeSamples(ScriptingObjectPtr self)
{
    AudioSource* source = Source(self);
    // The native offset is converted to the int that the managed property uses.
    return source != nullptr ? int(source->GetSampleOffset()) : 0;
}

void AudioSource_set_timeSamples(ScriptingObjectPtr self, int samples)
{
    // Negative positions are raised to 0 before the conversion to unsigned; otherwise -1 would
    // become 4294967295.
    if (AudioSource* source = Source(self))
        source->SetSampleOffset(UInt32(std::max(0, samples)));
}

ScriptingObjectPtr AudioSource_get_clip(ScriptingObjectPtr self)
{
    AudioSource* source = Source(self);
    return source != nullptr ? GetOrCreateScriptingObject(source->GetAudioClip()) : nullptr;
}

void AudioSource_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // Only the receiver goes through the conversion that raises; the clip uses the plain one.
    if (AudioSource* source = Source(self))
        source->SetAudioClip(ScriptingObjectToObject<AudioClip>(clip));
}

void AudioSource_Play(ScriptingObjectPtr self, UInt64 delay)
{
    AudioSource* source = Source(self);
    if (source == nullptr)
        return;
    // The delay is given in samples at 44100 Hz; the kit counts output samples.
    // A script's delay near the 64-bit limit scaled up would convert undefined: it saturates.
    if (delay != 0)
    {
        // Scales by the ratio of the output rate to 44100. At an output rate of 22050 the ratio is
        // 0.5, so a delay of 44100, one second, becomes 22050 output samples, still one second. If
        // the output rate reads as 0, the delay becomes 0.
        const double scaled = double(delay) * (double(OutputSampleRate()) / 44100.0);
        // The literal is rounded to 2^64 as a double, the first value that no longer fits a
        // UInt64, so the comparison has to include equality. For example, a delay of 2^63 at an
        // output rate of 88200 doubles to exactly 2^64 and is replaced by the largest UInt64.
        // Smaller results lose their fraction.
        delay = scaled >= 18446744073709551615.0 ? ~UInt64(0) : UInt64(scaled);
    }
    // A delay of 0 skips the scaling and arrives here unchanged.
    source->Play(delay);
}

void AudioSource_INTERNAL_CALL_Stop(ScriptingObjectPtr self)
{
    if (AudioSource* source = Source(self))
        source->Stop();
}

void AudioSource_INTERNAL_CALL_Pause(ScriptingObjectPtr self)
{
    if (AudioSource* source = Source(self))
        source->Pause();
}

ScriptingBool AudioSource_get_isPlaying(ScriptingObjectPtr self)
{
    AudioSource* source = Source(self);
    // A missing source counts as not playing.
    return source != nullptr && source->IsPlaying();
}

void AudioSource_PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    // The source is resolved before the clip, so a missing receiver raises even when the clip is
    // missing too.
    AudioSource* source = Source(self);
    AudioClip* native = ScriptingObjectToObject<AudioClip>(clip);
    // A missing clip is ignored without an exception or a message: nothing is played.
    if (source != nullptr && native != nullptr)
        source->PlayOneShot(*native, volumeScale);
}

void AudioSource_GetOutputDataHelper(ScriptingObjectPtr self, ScriptingArrayPtr samples, int channel)
{
    AudioSource* source = Source(self);
    // Leaves before the array is looked at, so a missing source does not also log a data error.
    if (source == nullptr)
        return;
    int count = 0;
    float* data = ArrayData(samples, count);
    // As with the listener, the samples are written directly into the script's array and a refusal
    // is only logged, so the script cannot tell from the call itself whether the data is new.
    LogDataRequestError(source->GetOutputData(data, count, channel));
}

void AudioSource_GetSpectrumDataHelper(ScriptingObjectPtr self, ScriptingArrayPtr samples, int channel, int window)
{
    AudioSource* source = Source(self);
    if (source == nullptr)
        return;
    int count = 0;
    float* data = ArrayData(samples, count);
    // The array length is the number of spectrum values requested, and the kit decides whether it
    // can serve that many.
    LogDataRequestError(source->GetSpectrumData(data, count, channel, window));
}

// Retired: each access logs its message and changes nothing.
template<int Property>
float AudioSource_RetiredGet(ScriptingObjectPtr self);
// Property is an index into kRetiredMessages and selects the text that is logged.
template<int Property>
void AudioSource_RetiredSet(ScriptingObjectPtr self, float value);

// The order is tied to the template arguments in the registration table: 0 is minVolume, 1 is
// maxVolume and 2 is rolloffFactor. Reordering these texts without changing the table would log
// the wrong message.
const char* const kRetiredMessages[] = {
    "minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.",
    "maxVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.",
    "rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead.",
};

template<int Property>
float AudioSource_RetiredGet(ScriptingObjectPtr self)
{
    // The message appears only for a live source; for a missing one the exception takes its place.
    if (Source(self) != nullptr)
        ErrorString(kRetiredMessages[Property]);
    // The old value is not kept anywhere, so a script reads 0 even right after setting the
    // property.
    return 0.0f;
}

// The value parameter has no name because it is ignored, but it has to stay in the signature to
// match the managed setter.
template<int Property>
void AudioSource_RetiredSet(ScriptingObjectPtr self, float)
{
    if (Source(self) != nullptr)
        ErrorString(kRetiredMessages[Property]);
}

// --- AudioClip -------------------------------------------------------------

float AudioClip_get_length(ScriptingObjectPtr self)
{
    AudioClip* clip = Clip(self);
    return clip != nullptr ? clip->GetLengthSeconds() : 0.0f;
}

// First half of building a clip from a script: it makes a native clip without name, length or
// format, which AudioClip_Init_Internal then supplies through the wrapper returned here.
ScriptingObjectPtr AudioClip_Construct_Internal()
{
    AudioClip* clip = Object::Produce<AudioClip>();
    // Reset runs before the wrapper exists, so no script can get hold of the clip before that.
    clip->Reset();
    return GetOrCreateScriptingObject(clip);
}

void AudioClip_Init_Internal(ScriptingObjectPtr self, ScriptingStringPtr name, int lengthSamples, int channels,
                             int frequency, ScriptingBool is3D, ScriptingBool stream)
{
    // The channel count is narrowed to its low 16 bits, read as a signed number, and widened
    // again: 2 stays 2, while 65538 also arrives as 2. Length and frequency are passed on in full.
    if (AudioClip* clip = Clip(self))
        clip->InitScriptClip(ScriptingStringToStdString(name), lengthSamples, int(SInt16(channels)), frequency,
                             is3D != 0, stream != 0);
}

// frames = array length / channels; nothing while the clip has no channels.
void AudioClip_GetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int offsetSamples)
{
    AudioClip* clip = Clip(self);
    int count = 0;
    float* samples = ArrayData(data, count);
    // The channel test has to come before the division below, which would otherwise divide by
    // zero. A null or empty array ends the call here without a message.
    if (clip == nullptr || clip->GetChannels() <= 0 || samples == nullptr)
        return;
    // The division drops the remainder: 1000 floats for a stereo clip are 500 frames, and 7 floats
    // are 3 frames, with the last float outside the request. The offset is passed on as given.
    clip->GetData(samples, UInt32(count) / UInt32(clip->GetChannels()), offsetSamples);
}

void AudioClip_SetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int offsetSamples)
{
    AudioClip* clip = Clip(self);
    int count = 0;
    float* samples = ArrayData(data, count);
    // The same conditions as in GetData, so a clip without channels or an empty array leaves the
    // clip unchanged.
    if (clip == nullptr || clip->GetChannels() <= 0 || samples == nullptr)
        return;
    // Only whole frames are written: 7 floats for a stereo clip give 3 frames and the seventh
    // float is not used.
    clip->SetData(samples, UInt32(count) / UInt32(clip->GetChannels()), offsetSamples);
}

int AudioClip_get_samples(ScriptingObjectPtr self)
{
    AudioClip* clip = Clip(self);
    // The native count is converted to the int that the managed property uses; a missing clip
    // reads as 0.
    return clip != nullptr ? int(clip->GetSampleCount()) : 0;
}

int AudioClip_get_channels(ScriptingObjectPtr self)
{
    AudioClip* clip = Clip(self);
    return clip != nullptr ? clip->GetChannels() : 0;
}

int AudioClip_get_frequency(ScriptingObjectPtr self)
{
    AudioClip* clip = Clip(self);
    return clip != nullptr ? clip->GetFrequency() : 0;
}

ScriptingBool AudioClip_get_isReadyToPlay(ScriptingObjectPtr self)
{
    AudioClip* clip = Clip(self);
    // A missing clip reads as not ready, so a script polling this value does not go on to play it.
    return clip != nullptr && clip->ReadyToPlay();
}
// --- Microphone ------------------------------------------------------------

int MicrophoneID(AudioManager& manager, ScriptingStringPtr deviceName)
{
    // Turns a device name into the ID that the manager works with. A null name raises nothing here
    // and is looked up as an empty string. The Microphone calls that take a name go through this
    // function, so one name leads to the same lookup in each of them.
    return manager.GetMicrophoneDeviceID(deviceName != nullptr ? ScriptingStringToStdString(deviceName) : "");
}

ScriptingObjectPtr Microphone_Start(ScriptingStringPtr deviceName, ScriptingBool loop, int lengthSec, int frequency)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    AudioClip* clip = manager->StartRecord(MicrophoneID(*manager, deviceName), loop != 0, lengthSec, frequency);
    // If recording could not be started, the script gets null and has to check for it; nothing is
    // raised or logged here.
    return clip != nullptr ? GetOrCreateScriptingObject(clip) : nullptr;
}

void Microphone_End(ScriptingStringPtr deviceName)
{
    // The device is named again rather than passed as a clip, so a script should use the same name
    // here as in Start.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->EndRecord(MicrophoneID(*manager, deviceName));
}

ScriptingArrayPtr Microphone_get_devices()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Without a manager the array is built from an empty list, so scripts can treat this like a
    // machine with no devices.
    return StringVectorToScriptingArray(manager != nullptr ? manager->GetMicrophoneDevices()
                                                           : std::vector<std::string>());
}

ScriptingBool Microphone_IsRecording(ScriptingStringPtr deviceName)
{
    AudioManager* manager = GetAudioManagerPtr();
    // No manager means that nothing is recording.
    return manager != nullptr && manager->IsRecording(MicrophoneID(*manager, deviceName));
}

int Microphone_GetPosition(ScriptingStringPtr deviceName)
{
    AudioManager* manager = GetAudioManagerPtr();
    // Position 0 is also what a script reads without a manager, so 0 alone does not show that a
    // recording is running.
    return manager != nullptr ? manager->GetRecordPosition(MicrophoneID(*manager, deviceName)) : 0;
}

// The manager receives references to the caller's two ints and fills them directly, so both
// pointers must be valid.
void Microphone_GetDeviceCaps(ScriptingStringPtr deviceName, int* minFreq, int* maxFreq)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->GetDeviceCaps(MicrophoneID(*manager, deviceName), *minFreq, *maxFreq);
}
} // namespace

// Expands to two table entries, getter then setter. The second has no comma after it because the
// place of use supplies one. It works just as well for pairs written by hand, such as timeSamples
// and clip, as long as both functions follow the naming pattern; a property with only a getter
// needs an entry of its own, as isPlaying has.
#define SOURCE_ENTRY(NAME)                                                                                             \
    {"TavroEngine.AudioSource::get_" #NAME, (const void*)&AudioSource_get_##NAME},                                    \
    {                                                                                                                  \
        "TavroEngine.AudioSource::set_" #NAME, (const void*)&AudioSource_set_##NAME                                   \
    }

void RegisterAudioBindings()
{
    // The function addresses lose their types here, so nothing checks them against the managed
    // declarations; signatures on both sides must be changed together. The retired properties
    // share two templates, and the number in angle brackets picks the message, so get and set of
    // one property must carry the same number.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.AudioSettings::get_driverCaps", (const void*)&AudioSettings_get_driverCaps},
        {"TavroEngine.AudioSettings::get_speakerMode", (const void*)&AudioSettings_get_speakerMode},
        {"TavroEngine.AudioSettings::set_speakerMode", (const void*)&AudioSettings_set_speakerMode},
        {"TavroEngine.AudioSettings::get_outputSampleRate", (const void*)&AudioSettings_get_outputSampleRate},
        {"TavroEngine.AudioSettings::set_outputSampleRate", (const void*)&AudioSettings_set_outputSampleRate},
        {"TavroEngine.AudioSettings::SetDSPBufferSize", (const void*)&AudioSettings_SetDSPBufferSize},
        {"TavroEngine.AudioSettings::GetDSPBufferSize", (const void*)&AudioSettings_GetDSPBufferSize},
        {"TavroEngine.AudioListener::get_volume", (const void*)&AudioListener_get_volume},
        {"TavroEngine.AudioListener::set_volume", (const void*)&AudioListener_set_volume},
        {"TavroEngine.AudioListener::get_pause", (const void*)&AudioListener_get_pause},
        {"TavroEngine.AudioListener::set_pause", (const void*)&AudioListener_set_pause},
        {"TavroEngine.AudioListener::get_velocityUpdateMode", (const void*)&AudioListener_get_velocityUpdateMode},
        {"TavroEngine.AudioListener::set_velocityUpdateMode", (const void*)&AudioListener_set_velocityUpdateMode},
        {"TavroEngine.AudioListener::GetOutputDataHelper", (const void*)&AudioListener_GetOutputDataHelper},
        {"TavroEngine.AudioListener::GetSpectrumDataHelper", (const void*)&AudioListener_GetSpectrumDataHelper},
        SOURCE_ENTRY(volume),
        SOURCE_ENTRY(pitch),
        SOURCE_ENTRY(time),
        SOURCE_ENTRY(timeSamples),
        SOURCE_ENTRY(clip),
        SOURCE_ENTRY(loop),
        SOURCE_ENTRY(mute),
        SOURCE_ENTRY(bypassEffects),
        SOURCE_ENTRY(playOnAwake),
        SOURCE_ENTRY(ignoreListenerVolume),
        SOURCE_ENTRY(priority),
        SOURCE_ENTRY(velocityUpdateMode),
        SOURCE_ENTRY(panLevel),
        SOURCE_ENTRY(dopplerLevel),
        SOURCE_ENTRY(spread),
        SOURCE_ENTRY(minDistance),
        SOURCE_ENTRY(maxDistance),
        SOURCE_ENTRY(pan),
        SOURCE_ENTRY(rolloffMode),
        {"TavroEngine.AudioSource::get_isPlaying", (const void*)&AudioSource_get_isPlaying},
        {"TavroEngine.AudioSource::Play", (const void*)&AudioSource_Play},
        {"TavroEngine.AudioSource::INTERNAL_CALL_Stop", (const void*)&AudioSource_INTERNAL_CALL_Stop},
        {"TavroEngine.AudioSource::INTERNAL_CALL_Pause", (const void*)&AudioSource_INTERNAL_CALL_Pause},
        {"TavroEngine.AudioSource::PlayOneShot", (const void*)&AudioSource_PlayOneShot},
        {"TavroEngine.AudioSource::GetOutputDataHelper", (const void*)&AudioSource_GetOutputDataHelper},
        {"TavroEngine.AudioSource::GetSpectrumDataHelper", (const void*)&AudioSource_GetSpectrumDataHelper},
        {"TavroEngine.AudioSource::get_minVolume", (const void*)&AudioSource_RetiredGet<0>},
        {"TavroEngine.AudioSource::set_minVolume", (const void*)&AudioSource_RetiredSet<0>},
        {"TavroEngine.AudioSource::get_maxVolume", (const void*)&AudioSource_RetiredGet<1>},
        {"TavroEngine.AudioSource::set_maxVolume", (const void*)&AudioSource_RetiredSet<1>},
        {"TavroEngine.AudioSource::get_rolloffFactor", (const void*)&AudioSource_RetiredGet<2>},
        {"TavroEngine.AudioSource::set_rolloffFactor", (const void*)&AudioSource_RetiredSet<2>},
        {"TavroEngine.AudioClip::get_length", (const void*)&AudioClip_get_length},
        {"TavroEngine.AudioClip::get_samples", (const void*)&AudioClip_get_samples},
        {"TavroEngine.AudioClip::get_channels", (const void*)&AudioClip_get_channels},
        {"TavroEngine.AudioClip::get_frequency", (const void*)&AudioClip_get_frequency},
        {"TavroEngine.AudioClip::get_isReadyToPlay", (const void*)&AudioClip_get_isReadyToPlay},
        {"TavroEngine.AudioClip::GetData", (const void*)&AudioClip_GetData},
        {"TavroEngine.AudioClip::Construct_Internal", (const void*)&AudioClip_Construct_Internal},
        {"TavroEngine.AudioClip::Init_Internal", (const void*)&AudioClip_Init_Internal},
        {"TavroEngine.AudioClip::SetData", (const void*)&AudioClip_SetData},
        {"TavroEngine.Microphone::Start", (const void*)&Microphone_Start},
        {"TavroEngine.Microphone::End", (const void*)&Microphone_End},
        {"TavroEngine.Microphone::get_devices", (const void*)&Microphone_get_devices},
        {"TavroEngine.Microphone::IsRecording", (const void*)&Microphone_IsRecording},
        {"TavroEngine.Microphone::GetPosition", (const void*)&Microphone_GetPosition},
        {"TavroEngine.Microphone::GetDeviceCaps", (const void*)&Microphone_GetDeviceCaps},
    };
    RegisterInternalCalls(kCalls);
}

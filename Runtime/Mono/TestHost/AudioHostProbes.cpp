/*
 * Lets managed tests start the engine's audio manager, feed it test microphones and tone clips,
 * and step it by hand. SetTestMicrophones fills a list that only the next StartAudio hands to the
 * kit, so it has to be called first. StartAudio creates the manager in its context slot, and
 * UpdateAudio, StopAudio and ClipSampleArray then work on that one instance and do nothing useful
 * without it. CleanupAudioHost takes the manager down again, both on request and at the head of
 * each StartAudio.
 */
#include "Runtime/Mono/TestHost/AudioHostProbes.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/AudioKit/AudioEncoders.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ScriptSampleArrays.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

namespace
{
// Set by StartAudio and null again after CleanupAudioHost. StopAudio leaves it set, so a non-null
// pointer does not mean that output is still running.
AudioManager* gManager = nullptr;
// The record drivers the next StartAudio gives the kit.
std::vector<AudioKit::RecordTestDriver> gRecordDrivers;

// Appends the low bytes of the value, lowest first: 0x1234 with two bytes gives 0x34, 0x12. Higher
// bytes are dropped.
void PutLE(std::vector<UInt8>& out, UInt32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(UInt8(value >> (8 * i)));
}

// A 16-bit mono PCM WAV file of a sine tone at amplitude 0.5.
std::vector<UInt8> ToneWav(float frequency, float seconds, int rate)
{
    // The fraction of a frame is cut off: 0.5 seconds at 44100 gives 22050 frames.
    UInt32 frames = UInt32(seconds * float(rate));
    std::vector<UInt8> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // A RIFF size leaves out the first 8 bytes of the file: the other 36 header bytes plus 2 per
    // frame, so 44136 for 22050 frames.
    PutLE(out, 36 + frames * 2, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);
    PutLE(out, 1, 2);
    PutLE(out, UInt32(rate), 4);
    PutLE(out, UInt32(rate) * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, frames * 2, 4);
    for (UInt32 i = 0; i < frames; ++i)
    {
        // The phase comes from the frame index instead of a running sum, so rounding errors do not
        // build up over a long tone.
        double v = 0.5 * std::sin(2.0 * 3.14159265358979 * frequency * double(i) / rate);
        // Going through SInt16 and UInt16 keeps the two's complement bits of negative samples: -1
        // is stored as FF FF.
        PutLE(out, UInt32(UInt16(SInt16(std::lround(v * 32767.0)))), 2);
    }
    return out;
}

void StartAudio(ScriptingStringPtr wavPath)
{
    // A restart first removes the former manager, so the slot and gManager refer to one instance
    // at a time.
    CleanupAudioHost();
    AudioOutputChoice choice;
    choice.output = AudioKit::kOutputWavWriterNRT;
    choice.path = ScriptingStringToStdString(wavPath);
    choice.recordTestDrivers = gRecordDrivers;
    // The output choice and the context slot are both set before OnAwake runs on the new manager.
    SetAudioOutputChoice(choice);
    gManager = Object::Produce<AudioManager>();
    SetContextManager(ManagerContext::kAudioManager, gManager);
    gManager->OnAwake(0);
}

// Test microphones for the next StartAudio: one per name with its
// capability bits, recording the WAV file when a path is given, else a
// 440 Hz tone at amplitude 0.5.
void SetTestMicrophones(ScriptingArrayPtr names, ScriptingArrayPtr caps, ScriptingStringPtr inputWav)
{
    // The list is replaced, not extended; null or empty names leave no test microphones.
    gRecordDrivers.clear();
    const int count = names != nullptr ? GetScriptingArraySize(names) : 0;
    const int capsCount = caps != nullptr ? GetScriptingArraySize(caps) : 0;
    const int* capsData = capsCount > 0 ? static_cast<const int*>(GetScriptingArrayStart(caps, sizeof(int))) : nullptr;
    for (int i = 0; i < count; ++i)
    {
        AudioKit::RecordTestDriver driver;
        driver.name = ScriptingStringToStdString((ScriptingStringPtr)GetScriptingArrayObject(names, size_t(i)));
        // With three names and two caps, the third driver keeps the caps it was constructed with.
        if (i < capsCount)
            driver.caps = UInt32(capsData[i]);
        driver.wavPath = inputWav != nullptr ? ScriptingStringToStdString(inputWav) : "";
        driver.minFrequency = 8000;
        driver.maxFrequency = 48000;
        gRecordDrivers.push_back(driver);
    }
}

// Closes the WAV file; the manager stays, silent.
void StopAudio()
{
    if (gManager != nullptr)
        gManager->Shutdown();
}

// A count of zero or less, or a missing manager, makes this a no-op.
void UpdateAudio(int frames)
{
    for (int i = 0; i < frames && gManager != nullptr; ++i)
        gManager->Update();
}

ScriptingObjectPtr MakeToneClip(float frequency, float seconds, int rate, ScriptingBool is3D)
{
    AudioClip* clip = Object::Produce<AudioClip>();
    clip->SetName("Tone");
    clip->SetAudioData(ToneWav(frequency, seconds, rate), AudioKit::kSoundTypeWAV, AudioClip::kDecompressOnLoad,
                       is3D != 0);
    // The name and the sound data have to be in place before the clip awakes.
    clip->OnAwake(0);
    return GetOrCreateScriptingObject(clip);
}

// The Ogg Vorbis bytes of a mono sine tone at amplitude 0.5.
ScriptingArrayPtr OggTone(float frequency, float seconds, int rate)
{
    std::vector<UInt8> bytes = AudioKit::EncodeOgg(AudioKit::Tone(frequency, rate, 1, seconds), rate, 1);
    ScriptingArrayPtr array = NewScriptingArray(GetSystemByteClass(), bytes.size());
    if (array != nullptr && !bytes.empty())
        memcpy(GetScriptingArrayStart(array, 1), bytes.data(), bytes.size());
    return array;
}

// The manager's clip array of that length, as a clip's sample callback gets it.
ScriptingObjectPtr ClipSampleArray(int length)
{
    ScriptSampleArrays* arrays = gManager != nullptr ? gManager->GetScriptSampleArrays() : nullptr;
    return arrays != nullptr ? static_cast<ScriptingObjectPtr>(arrays->GetClipArray(length)) : nullptr;
}
} // namespace

// May be called at any time, also twice. The test microphones stay listed for a later StartAudio.
void CleanupAudioHost()
{
    if (gManager == nullptr)
        return;
    // The slot is emptied before the delete, so the context never points to a destroyed manager.
    SetContextManager(ManagerContext::kAudioManager, nullptr);
    DeleteObject(gManager);
    gManager = nullptr;
}

void RegisterAudioHostProbes()
{
    // The casts erase the function types, so the compiler cannot check them: a changed signature
    // here needs the same change in the managed declaration.
    static const InternalCallEntry kProbes[] = {
        {"TavroTest.AudioHost::StartAudio", (const void*)&StartAudio},
        {"TavroTest.AudioHost::StopAudio", (const void*)&StopAudio},
        {"TavroTest.AudioHost::UpdateAudio", (const void*)&UpdateAudio},
        {"TavroTest.AudioHost::MakeToneClip", (const void*)&MakeToneClip},
        {"TavroTest.AudioHost::ClipSampleArray", (const void*)&ClipSampleArray},
        {"TavroTest.AudioHost::SetTestMicrophones", (const void*)&SetTestMicrophones},
        {"TavroTest.AudioHost::OggTone", (const void*)&OggTone},
    };
    RegisterInternalCalls(kProbes);
}

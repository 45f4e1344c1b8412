#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The output devices changed: the first device is taken again; on failure
// the kit keeps its previous one.
AudioKit::Result TakeFirstDevice(AudioKit::System* system)
{
    int drivers = 0;
    AudioKit::Result result = system->GetNumDrivers(drivers);
    if (result != AudioKit::kOk)
        return result;
    if (drivers == 0)
        return AudioKit::kOk;
    result = system->SetDriver(0);
    if (result != AudioKit::kOk)
    {
        char text[512];
        snprintf(text, sizeof(text), "FMOD failed to initialize default device...(%s)", AudioKit::ErrorText(result));
        ErrorString(text);
    }
    return result;
}

// A web clip's stream that the kit cut short, its download decoding to more
// than a clip holds or not decoding to its end: the kit's sentence for the
// result, the one a download refused whole records, and how far the stream
// plays.
void LogStreamCutShort(AudioKit::Sound& sound, AudioKit::Result result)
{
    // The kit's file sounds are the web clips' (AudioClip::CreateWebSound),
    // each with its clip as its user data.
    const AudioClip* clip = static_cast<const AudioClip*>(sound.GetUserData());
    UInt32 length = 0;
    sound.GetLength(length, AudioKit::kTimeUnitMs);
    ErrorStringObject(FormatToString("Audio clip '%s' streams no further than %.1f s: %s",
                                     clip != nullptr ? clip->GetName() : "", double(length) / 1000.0,
                                     AudioKit::ErrorText(result)),
                      clip);
}
} // namespace

AudioKit::Result AudioManagerSystemCallback(AudioKit::System* system, int type, void* data1, void* data2)
{
    switch (type)
    {
        case AudioKit::kCallbackDeviceListChanged: return TakeFirstDevice(system);
        case AudioKit::kCallbackStreamCutShort:
            LogStreamCutShort(*static_cast<AudioKit::Sound*>(data1), *static_cast<const AudioKit::Result*>(data2));
            return AudioKit::kOk;
        default: return AudioKit::kOk;
    }
}

/*
 * Lists the recording devices and records from one into a sound that an AudioClip then adopts.
 * GetMicrophoneDevices gives each device a distinct name and fills the map from name to driver
 * index that GetMicrophoneDeviceID searches. StartRecord checks its arguments, has
 * CreateRecordSound build the buffer, starts the driver and wraps the sound in a clip. Listing and
 * starting need the microphone authorization; stopping and querying do not test for it.
 */
#include "Runtime/Audio/AudioManager.h"

#include <cstdint>
#include <cstdio>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The microphone's bit in the user's granted kinds.
const int kMicrophoneAuthorization = 2;
// Record driver names are read into a buffer of this size.
const size_t kDeviceNameBuffer = 255;

bool MicrophoneGranted()
{
    return GetUserAuthorizationManager().HasUserAuthorization(kMicrophoneAuthorization);
}

// The first sample format the driver offers, in this order of preference.
void RecordFormatFor(UInt32 caps, int& format, int& bytesPerSample)
{
    struct Choice
    {
        UInt32 bit;
        int format;
        int bytes;
    };
    static const Choice kChoices[] = {
        {AudioKit::kCapsPCM16, AudioKit::kFormatPCM16, 2}, {AudioKit::kCapsPCM8, AudioKit::kFormatPCM8, 1},
        {AudioKit::kCapsPCM24, AudioKit::kFormatPCM24, 3}, {AudioKit::kCapsPCM32, AudioKit::kFormatPCM32, 4},
        {AudioKit::kCapsPCMFloat, AudioKit::kFormatPCMFloat, 4},
    };
    for (const Choice& choice : kChoices)
        if (caps & choice.bit)
        {
            format = choice.format;
            bytesPerSample = choice.bytes;
            return;
        }
    // A driver that reports none of the listed formats is still tried with 16-bit samples, so the
    // caller has a size to calculate with.
    format = AudioKit::kFormatPCM16;
    bytesPerSample = 2;
}
} // namespace

std::vector<std::string> AudioManager::GetMicrophoneDevices()
{
    // Cleared ahead of the early returns, so a withdrawn authorization or a failed count leaves no
    // stale names behind.
    m_MicrophoneDevices.clear();
    std::vector<std::string> names;
    if (m_System == nullptr || !MicrophoneGranted())
        return names;
    int count = 0;
    if (m_System->GetRecordNumDrivers(count) != AudioKit::kOk || count <= 0)
        return names;
    for (int i = 0; i < count; ++i)
    {
        std::string name;
        m_System->GetRecordDriverInfo(i, name);
        // Keeps 254 bytes, which leaves room for a terminating zero in a buffer of 255.
        if (name.size() >= kDeviceNameBuffer)
            name.resize(kDeviceNameBuffer - 1);
        // Devices that share a name are told apart by a number.
        std::string unique = name;
        // Three devices called Mic become "Mic", "Mic 1" and "Mic 2". The number is added after
        // the trim, so such a name can exceed 254 bytes.
        for (int n = 1; m_MicrophoneDevices.count(unique) != 0; ++n)
            unique = name + " " + std::to_string(n);
        m_MicrophoneDevices[unique] = i;
        names.push_back(unique);
    }
    return names;
}

int AudioManager::GetMicrophoneDeviceID(const std::string& name)
{
    // The map is also empty when the last listing found nothing, and then each lookup lists the
    // devices again. An unknown name yields index 0.
    if (m_MicrophoneDevices.empty())
        GetMicrophoneDevices();
    auto found = m_MicrophoneDevices.find(name);
    return found != m_MicrophoneDevices.end() ? found->second : 0;
}

void AudioManager::GetDeviceCaps(int deviceID, int& minFrequency, int& maxFrequency)
{
    // Without a system the two outputs stay as the caller set them.
    if (m_System == nullptr)
        return;
    UInt32 caps = 0;
    int result = m_System->GetRecordDriverCaps(deviceID, caps, minFrequency, maxFrequency);
    if (result != AudioKit::kOk)
        LogKitError("Failed to get record driver caps", result);
}

AudioKit::Sound* AudioManager::CreateRecordSound(int deviceID, int lengthSeconds, int frequency)
{
    UInt32 caps = 0;
    int minFrequency = 0, maxFrequency = 0;
    int result = m_System->GetRecordDriverCaps(deviceID, caps, minFrequency, maxFrequency);
    if (result != AudioKit::kOk)
    {
        LogKitError("Failed to get record driver caps", result);
        return nullptr;
    }
    int format = 0, bytesPerSample = 0;
    RecordFormatFor(caps, format, bytesPerSample);
    // In 64 bits: an hour at a high rate overflows 32, and a wrapped size
    // would make a short sound that the recording then runs past.
    const uint64_t length = uint64_t(frequency) * uint64_t(lengthSeconds) * uint64_t(bytesPerSample);
    // An hour at 48000 Hz with 2 bytes a sample is 345,600,000 bytes and passes. An hour at 192000
    // Hz with 4 bytes is 2,764,800,000, above the limit of 2,147,483,647, and is refused.
    if (length > 0x7FFFFFFFull)
    {
        LogKitError("Failed to create sound clip for recording", AudioKit::kErrMemory);
        return nullptr;
    }
    AudioKit::CreateSoundInfo info;
    info.numChannels = 1;
    info.defaultFrequency = frequency;
    info.format = format;
    info.length = UInt32(length);
    AudioKit::Sound* sound = nullptr;
    const UInt32 mode = AudioKit::kModeOpenUser | AudioKit::kModeSoftware | AudioKit::kMode2D;
    result = m_System->CreateSound(nullptr, mode, &info, sound);
    if (result != AudioKit::kOk)
    {
        LogKitError("Failed to create sound clip for recording", result);
        return nullptr;
    }
    return sound;
}

AudioClip* AudioManager::StartRecord(int deviceID, bool loop, int lengthSeconds, int frequency)
{
    if (m_System == nullptr || !MicrophoneGranted())
        return nullptr;
    if (lengthSeconds <= 0)
    {
        ErrorString("Length of the recording must be greater than zero (0)");
        return nullptr;
    }
    if (frequency <= 0)
    {
        ErrorString("Frequency must be greater than zero (0)");
        return nullptr;
    }
    // The checks above have to come first: CreateRecordSound uses m_System untested and converts
    // the length and the rate to unsigned, where a negative number would turn huge.
    AudioKit::Sound* sound = CreateRecordSound(deviceID, lengthSeconds, frequency);
    if (sound == nullptr)
        return nullptr;
    int result = m_System->RecordStart(deviceID, sound, loop);
    if (result != AudioKit::kOk)
    {
        LogKitError("Starting Microphone failed", result);
        // No clip has the sound yet, so a failed start must release it here or it would leak.
        sound->Release();
        return nullptr;
    }
    AudioClip* clip = Object::Produce<AudioClip>();
    clip->Reset();
    clip->AdoptSound(sound);
    clip->SetName("Microphone");
    return clip;
}

bool AudioManager::EndRecord(int deviceID)
{
    return m_System != nullptr && m_System->RecordStop(deviceID) == AudioKit::kOk;
}

bool AudioManager::IsRecording(int deviceID)
{
    bool recording = false;
    return m_System != nullptr && m_System->IsRecording(deviceID, recording) == AudioKit::kOk && recording;
}

int AudioManager::GetRecordPosition(int deviceID)
{
    UInt32 position = 0;
    // Zero also stands for a failed query, so a caller cannot tell that from a recording at its
    // very start.
    if (m_System == nullptr || m_System->GetRecordPosition(deviceID, position) != AudioKit::kOk)
        return 0;
    return int(position);
}

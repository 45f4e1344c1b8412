// The first byte picks the decoder (its type hint), the rest are the encoded
// bytes; every input must end in a sound or a kit error, never a crash, and
// no allocation past a clip's limit (256 MB): the test suite replays
// regressions/ through this file with that limit (fuzz/replay).

#include <cstddef>
#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AudioKit::System* system = [] {
        AudioKit::System* made = nullptr;
        AudioKit::System::Create(made);
        made->SetOutput(AudioKit::kOutputNoSoundNRT);
        made->Init(100, 0, nullptr);
        return made;
    }();
    if (size < 2)
        return 0;
    static const int kTypes[] = {AudioKit::kSoundTypeWAV, AudioKit::kSoundTypeAIFF, AudioKit::kSoundTypeRaw,
                                 AudioKit::kSoundTypeOggVorbis, AudioKit::kSoundTypeMPEG, AudioKit::kSoundTypeIT,
                                 AudioKit::kSoundTypeMOD,       AudioKit::kSoundTypeS3M,  AudioKit::kSoundTypeXM};
    AudioKit::CreateSoundInfo info;
    info.data = data + 1;
    info.length = uint32_t(size - 1);
    info.suggestedSoundType = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
    info.format = AudioKit::kFormatPCM16;
    info.defaultFrequency = 22050;
    info.numChannels = 1 + data[0] / 5 % 2;
    uint32_t mode = AudioKit::kModeOpenMemory;
    if (info.suggestedSoundType == AudioKit::kSoundTypeRaw)
        mode |= AudioKit::kModeOpenRaw;
    AudioKit::Sound* sound = nullptr;
    if (system->CreateSound(nullptr, mode, &info, sound) == AudioKit::kOk)
    {
        AudioKit::Channel channel;
        if (system->PlaySound(-1, sound, false, channel) == AudioKit::kOk)
            system->Update();
        sound->Release();
    }
    return 0;
}

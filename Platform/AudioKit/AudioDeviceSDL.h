#pragma once

// The SDL side shared by the kit's output and its record drivers: the audio
// subsystem started once, and a device of 32-bit float samples opened and
// running.

#include <SDL2/SDL.h>

namespace AudioKit
{
inline bool StartSDLAudio()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        return true;
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// Null name: the default device. Returns 0 when SDL refuses the device.
inline SDL_AudioDeviceID OpenFloatAudioDevice(const char* name, bool capture, int frequency, int channels,
                                              int blockFrames, SDL_AudioCallback callback, void* user)
{
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = frequency;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Uint8(channels);
    wanted.samples = Uint16(blockFrames);
    wanted.callback = callback;
    wanted.userdata = user;
    SDL_AudioSpec obtained;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(name, capture ? 1 : 0, &wanted, &obtained, 0);
    if (device != 0)
        SDL_PauseAudioDevice(device, 0);
    return device;
}
} // namespace AudioKit

#pragma once

// The SDL side shared by the kit's output and its record drivers: the audio
// subsystem started once, and a device of 32-bit float samples opened and
// running.

#include "Platform/SDL/SDLLibrary.h"

namespace AudioKit
{
// SDL's table with its audio started, or null when SDL cannot be opened
// (logged where it is opened) or has no audio driver.
inline const SDLApi* StartSDLAudio()
{
    const SDLApi* sdl = LoadSDL();
    if (sdl == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(SDLSubSystemLock());
    if (sdl->SDL_WasInit(SDL_INIT_AUDIO) != 0)
        return sdl;
    return sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? sdl : nullptr;
}

// Null name: the default device. Returns 0 when SDL refuses the device.
inline SDL_AudioDeviceID OpenFloatAudioDevice(const SDLApi& sdl, const char* name, bool capture, int frequency,
                                              int channels, int blockFrames, SDL_AudioCallback callback, void* user)
{
    SDL_AudioSpec wanted = {};
    wanted.freq = frequency;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Uint8(channels);
    wanted.samples = Uint16(blockFrames);
    wanted.callback = callback;
    wanted.userdata = user;
    SDL_AudioSpec obtained;
    const SDL_AudioDeviceID device = sdl.SDL_OpenAudioDevice(name, capture ? 1 : 0, &wanted, &obtained, 0);
    if (device != 0)
        sdl.SDL_PauseAudioDevice(device, 0);
    return device;
}
} // namespace AudioKit
